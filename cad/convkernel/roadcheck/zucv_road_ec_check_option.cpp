/*
 * Keeps the road check's settings in two places: the on/off switches in the registry, shared by
 * all drawings, and the check period in the road setting block of one drawing. The constructors
 * look up that block once, and Read and Write skip the dates when there is none. The small static
 * accessors at the end read or write the registry on each call, apart from the load flag, which
 * lives only in memory.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/bindings/zu_tollary.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_extra_data.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/figure/qo_fig_manager.h"

namespace {

constexpr char kOptionSection[] = "ZuCvRoadC\\RoadCheckSettingDlg";
constexpr char kSettingSection[] = "ZuCvRoadC\\RoadSettingDlg";
constexpr char kLauncherSection[] = "ZuCvRoadC\\RoadDrawLauncherDlg";

// The position in this table is the index into m_Switches, so the order must match the numbering
// of the switches. The texts are also the stored registry names: renaming one makes Read miss the
// saved value and fall back to on.
constexpr const char* kValueNames[CZuCvRoadECCheckOption::kSwitchCount] = {
    "Sheet",         "Layer",        "AttrFormat",   "AttrElem",      "AttrLayer",    "AttrColor",    "Date",
    "Coord",         "PointStyle",   "PointOverlap", "PointCoord",    "LineShort",    "LineSelfcross",
    "LineOverlap",   "AreaShort",    "AreaSelfcross", "AreaLoopElem", "AreaOverlap",  "DouroShokusai",
    "DouroOverlap",
};

CZuCvExtraData* RoadSettingOf(CQoFig* fig) {
    auto* zfig = ZuCvFig(fig);
    if (zfig == nullptr || zfig->GetZuCvExtraDataCtrl() == nullptr) return nullptr;
    return zfig->GetZuCvExtraDataCtrl()->GetZuCvRoadSettingDataEx();
}

// Packs a date so that integer order is calendar order: 5 March 2024 gives 20240305. The time of
// day is ignored.
int DateInt(const platform::win::SYSTEMTIME& t) {
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

LoadAppCond g_nLoadAppFlag = 0;

}  // namespace

CZuCvRoadECCheckOption::CZuCvRoadECCheckOption() : m_pRoadSetting(RoadSettingOf(qoGetFigActive())) {}

CZuCvRoadECCheckOption::CZuCvRoadECCheckOption(CQoFig* fig) : m_pRoadSetting(RoadSettingOf(fig)) {}

int CZuCvRoadECCheckOption::Read() {
    CExtRegistry reg(kOptionSection);
    // A switch that was never saved counts as on.
    for (int i = 0; i < kSwitchCount; ++i) m_Switches[i] = reg.ReadBoolean(kValueNames[i], 1);
    if (m_pRoadSetting == nullptr) return 1;
    m_StartDate = m_pRoadSetting->GetStartDate();
    m_EndDate = m_pRoadSetting->GetEndDate();
    // Year 0 marks a start date that was never set, and the start of the period from GetKoukiS
    // takes its place. It must not lie after the end: with a start of 20240401 and an end of
    // 20240331, the start becomes 20240331. An end date that is all zero compares as 0, so the
    // start then becomes zero as well.
    if (m_StartDate.wYear == 0) {
        platform::win::SYSTEMTIME start{};
        GetZuTollary()->GetKoukiS(start);
        m_StartDate = start;
        m_EndDate = m_pRoadSetting->GetEndDate();
        if (DateInt(m_StartDate) > DateInt(m_EndDate)) m_StartDate = m_EndDate;
    }
    return 1;
}

int CZuCvRoadECCheckOption::Write() {
    CExtRegistry reg(kOptionSection);
    for (int i = 0; i < kSwitchCount; ++i) reg.WriteBoolean(kValueNames[i], m_Switches[i]);
    // A start date that Read filled in is stored in the drawing here, so the next Read finds a
    // year and no longer derives it.
    if (m_pRoadSetting != nullptr) {
        m_pRoadSetting->SetStartDate(m_StartDate);
        m_pRoadSetting->SetEndDate(m_EndDate);
    }
    return 1;
}

void CZuCvRoadECCheckOption::SetAllCheck(int on) {
    for (int& s : m_Switches) s = on;
}

int CZuCvRoadECCheckOption::HasNeedReviseDataCheck() const {
    return IsCheckAreaOverlap() || IsCheckDouroShokusai() || IsCheckDouroOverlap() ? 1 : 0;
}

int CZuCvRoadRegInfo::IsShowTooltip() { return CExtRegistry(kSettingSection).ReadBoolean("ToolTip", 0); }
void CZuCvRoadRegInfo::SetShowTooltip(int on) { CExtRegistry(kSettingSection).WriteBoolean("ToolTip", on); }
int CZuCvRoadRegInfo::IsCheckShowMessage() { return CExtRegistry(kSettingSection).ReadBoolean("ShowMsg", 0); }
void CZuCvRoadRegInfo::SetCheckShowMessage(int on) { CExtRegistry(kSettingSection).WriteBoolean("ShowMsg", on); }
// The launcher is shown unless switched off, while the other three settings default to 0.
int CZuCvRoadRegInfo::IsShowLauncherDlg() { return CExtRegistry(kLauncherSection).ReadBoolean("Show", 1); }
void CZuCvRoadRegInfo::SetShowLauncherDlg(int on) { CExtRegistry(kLauncherSection).WriteBoolean("Show", on); }
int CZuCvRoadRegInfo::IsShowLauncherArc() { return CExtRegistry(kLauncherSection).ReadBoolean("ArcCmd", 0); }
void CZuCvRoadRegInfo::SetShowLauncherArc(int on) { CExtRegistry(kLauncherSection).WriteBoolean("ArcCmd", on); }

// The flag is one value for the whole process, starts at 0 and is not saved.
LoadAppCond CZuCvRoadStaticInfo::IsLoadApp() { return g_nLoadAppFlag; }
void CZuCvRoadStaticInfo::SetLoadAppFlag(LoadAppCond cond) { g_nLoadAppFlag = cond; }

// Without a setting block the zeroed data stands, so sheet 0 is looked up. The result is 0 when
// there is no sheet control, the sheet does not exist or it is the layout paper; sheetNo is then
// left as the caller set it.
int GetRoadDrawSheet(CQoFig* fig, int& sheetNo) {
    ZuCvRoadSettingData data{};
    data.Version = kZuCvRoadSettingVersion;
    if (CZuCvExtraData* block = RoadSettingOf(fig)) block->GetData(&data);
    CZuCvSheetCtrl* sheets = fig != nullptr ? ZuCvSheetCtrl(fig) : nullptr;
    if (sheets == nullptr) return 0;
    CZuCvSheet* sheet = sheets->GetSheet(data.SheetNo);
    if (sheet == nullptr || sheet == sheets->GetLayoutPaper()) return 0;
    sheetNo = data.SheetNo;
    return 1;
}
