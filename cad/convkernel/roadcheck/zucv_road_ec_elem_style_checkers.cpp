/*
 * Each checker class tests one rule of how a road element is drawn and amends the elements that
 * break it. A DoCheck returns 0 as soon as a switch, flag or data type puts the element outside
 * its rule, calls StoreInfo once the element qualifies, and passes a finding to AddError.
 * DoRevision runs later from the attribute alone: it fetches the record again with GetDtbRecord,
 * changes it, and stores it through WriteBack or RemoveAttr. Titles and texts are built from
 * ErrorItemPlam only, so they need no access to the element.
 */
#include "cad/convkernel/roadcheck/zucv_road_ec_elem_style_checkers.h"

#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_cast.h"
#include "cad/convkernel/roadcheck/zucv_road_ec_check_option.h"
#include "cad/convkernel/roadcheck/zucv_road_rule.h"
#include "cad/convkernel/roadcheck/zucv_sxf_attr_road.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_hatching.h"

// CZuCvRoadECErrorItem asks IsKindOf for CZuCvRoadECElemCustomCheckerItem to choose the IsRevision
// and DoRevision overloads that take an attribute. A checker named here with another base would be
// amended through the overloads without one.
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNotNameChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemNameChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemClothoidChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemLayerChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemAttrColorChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemPointStyleChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemLineFillChecker, CZuCvRoadECElemCustomCheckerItem)
ROAD_CHECKER_IMPLEMENT_DYNCREATE(CZuCvRoadECElemLineTipChecker, CZuCvRoadECElemCustomCheckerItem)

CString CZuCvRoadECElemNotNameChecker::GetTitle(const ErrorItemPlam&) const {
    return "図形名称が正しくありません。";
}

// The category decides where a finding is counted: errors and questions (確認) have separate totals
// in the CSV report.
int CZuCvRoadECElemNotNameChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

// The text has three headed blocks divided by empty lines: the error, the automatic amendment and
// a hint for amending by hand. The middle block describes what DoRevision does, so the two have to
// change together.
CString CZuCvRoadECElemNotNameChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "道路属性で定義されていない図形名称が使用されています。",
                                 "",
                                 "●自動修正方法",
                                 "道路属性を削除します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性削除コマンドで属性を削除し、データ作図コマンドで適切な図形名称のデータを作成し直してください。"});
}

CString CZuCvRoadECElemClothoidChecker::GetTitle(const ErrorItemPlam&) const {
    return "クロソイドに属性が付加されています。";
}

int CZuCvRoadECElemClothoidChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemClothoidChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "クロソイドに属性が付加されています。",
                                 "",
                                 "●自動修正方法",
                                 "連続線(折線)に変換します。",
                                 "",
                                 "●手動修正ヒント",
                                 "線データ作図コマンドでデータを作成し直してください。"});
}

CString CZuCvRoadECElemLayerChecker::GetTitle(const ErrorItemPlam&) const {
    return "レイヤが異なっています。";
}

int CZuCvRoadECElemLayerChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemLayerChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "図形名称に対し、レイヤが適切ではありません。",
                                 "",
                                 "●自動修正方法",
                                 "図形名称に適したレイヤへ移動します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

CString CZuCvRoadECElemAttrColorChecker::GetTitle(const ErrorItemPlam&) const {
    return "線色が異なっています。";
}

int CZuCvRoadECElemAttrColorChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemAttrColorChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "図形名称に対し、線色が適切ではありません。",
                                 "",
                                 "●自動修正方法",
                                 "図形名称に適した線色に変更します。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

CString CZuCvRoadECElemLineFillChecker::GetTitle(const ErrorItemPlam&) const {
    return "折線、円弧、クロソイドが塗り有りになっています。";
}

int CZuCvRoadECElemLineFillChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemLineFillChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "塗り有りの設定ではSXF出力時にハッチングになるため、属性情報が欠落します。",
                                 "",
                                 "●自動修正方法",
                                 "塗り無しにします。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

CString CZuCvRoadECElemLineTipChecker::GetTitle(const ErrorItemPlam&) const {
    return "線分、折線、円弧、クロソイドに線端が設定されています。";
}

int CZuCvRoadECElemLineTipChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemLineTipChecker::GetTextInfo(const ErrorItemPlam&) const {
    return road_check::JoinLines({"●エラー情報",
                                 "線端有りの設定ではSXF出力時に線端が分解されるため、属性情報が正しく付加されません。",
                                 "",
                                 "●自動修正方法",
                                 "線端無しにします。",
                                 "",
                                 "●手動修正ヒント",
                                 "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

namespace {

// Wording for one data type that a figure name can require. The ROAD_DATA_NONE row serves names
// that accept a point, a line or an area, the same case as the default branch of the name
// checker's DoCheck.
struct NameText {
    int type;
    const char* title;
    const char* info;
};
constexpr NameText kNameTexts[] = {
    {ROAD_DATA_POINT, "点(マーカー)以外に属性が付加されています。",
     "この図形名称は点（マーカー）でなければなりません。"},
    {ROAD_DATA_LINE, "線分、連続線(折線)、円弧以外に属性が付加されています。",
     "この図形名称は線分、連続線(折線)、円弧でなければなりません。"},
    {ROAD_DATA_AREA, "エリアコントロール以外に属性が付加されています。",
     "この図形名称はエリアコントロールでなければなりません。"},
    {ROAD_DATA_NONE, "点(マーカー)、線分、連続線(折線)、円弧、エリアコントロール以外に属性が付加されています。",
     "この図形名称は点（マーカー）、線分、連続線(折線)、円弧、エリアコントロールでなければなりません。"},
};

// A type without a row gives null, which GetTitle and GetTextInfo turn into an empty string.
const NameText* FindNameText(int type) {
    for (const NameText& t : kNameTexts)
        if (t.type == type) return &t;
    return nullptr;
}

// The point style titles: the circle for 測点, the square for the others.
const char* PointStyleName(int nameIndex) {
    return nameIndex == ROAD_ELEM_STATION ? "○（サークル）" : "□（スクウェア）";
}

}  // namespace

CString CZuCvRoadECElemNameChecker::GetTitle(const ErrorItemPlam& plam) const {
    const NameText* t = FindNameText(plam.TypeForElemName);
    return t != nullptr ? CString(t->title) : CString();
}

int CZuCvRoadECElemNameChecker::GetKubun() const {
    return ROAD_KUBUN_ERROR;
}

CString CZuCvRoadECElemNameChecker::GetTextInfo(const ErrorItemPlam& plam) const {
    const NameText* t = FindNameText(plam.TypeForElemName);
    if (t == nullptr) return CString();
    return road_check::JoinLines({"●エラー情報", t->info, "", "●自動修正方法", "道路属性を削除します。", "",
                                  "●手動修正ヒント",
                                  "道路属性削除コマンドで属性を削除し、データ作図コマンドで適切な図形名称のデータを作成し直してください。"});
}

CString CZuCvRoadECElemPointStyleChecker::GetTitle(const ErrorItemPlam& plam) const {
    CString title;
    // PointStyleName returns a plain char pointer, as %s needs; a CString from another source
    // would have to go through GetString.
    title.Format("点スタイルが\"%s\"に設定されていません。", PointStyleName(plam.NameIndex));
    return title;
}

int CZuCvRoadECElemPointStyleChecker::GetKubun() const {
    return ROAD_KUBUN_QUESTION;
}

CString CZuCvRoadECElemPointStyleChecker::GetTextInfo(const ErrorItemPlam& plam) const {
    CString amend;
    amend.Format("点スタイルを\"%s\"に設定します。", PointStyleName(plam.NameIndex));
    const CString title = GetTitle(plam);
    // The GetString pointers lead into title and amend, so both strings must stay alive and
    // unchanged until JoinLines returns.
    return road_check::JoinLines({"●エラー情報", title.GetString(), "", "●自動修正方法", amend.GetString(), "",
                                  "●手動修正ヒント", "道路属性プロパティコマンドで適用ボタンを押してください。"});
}

namespace {

using road_check::DataKind;

// Asks one option through a pointer to member function. Without an option block the answer is 0,
// so a check that depends on a switch is then off.
int Switch(const RECElemCheckInfo& info, int (CZuCvRoadECCheckOption::*is)() const) {
    return info.Option != nullptr && (info.Option->*is)() ? 1 : 0;
}

// This and the next two helpers let the checks read an attribute that may be null: the caller gets
// a "nothing" value (kNoFigure, ROAD_ELEM_NONE, ROAD_DATA_NONE) instead of a null access.
std::uint64_t FlagsOf(const CZuCvRoadECAttr* attr) {
    return attr != nullptr ? attr->GetAttr()->Flags : road_flag::kNoFigure;
}

int NameIndexOf(const CZuCvRoadECAttr* attr) {
    return attr != nullptr ? attr->GetAttr()->NameIndex : ROAD_ELEM_NONE;
}

int DataTypeOf(const CZuCvRoadECAttr* attr) {
    return attr != nullptr ? attr->GetAttr()->DataType : ROAD_DATA_NONE;
}

// An arc whose geometry cannot be read counts as not full, so it stays subject to the colour and
// line end tests.
bool IsFullCircle(CQoDtbRecord* record) {
    CDtArc arc;
    return record->GetDtArc(&arc) != 0 && arc.IsCircle(1) != 0;
}

// The area-control hatching's information block, read in place; null for other elements.
_HatchInfo* AreaInfo(CQoDtbRecord* record) {
    if (DataKind(record) != ZUCV_DTYPE_HATCHING) return nullptr;
    _HatchInfo* info = CQoHatching::GetInfo(record, 1);
    // A hatching of another type than area control also gives null, and the colour check then
    // passes it without looking at its loops.
    return info != nullptr && info->Param.Type == CQoHatching::AreaControl ? info : nullptr;
}

// The colour number of the extended line attribute: 0 when it cannot be read.
// The element's extended line attribute, from its defaults: an element whose attribute
// cannot be read keeps them (colour number 0).
ZuCvLinAttr ExtendedLineAttr(CQoDtbRecord* record) {
    ZuCvLinAttr attr{};
    attr.TipInfo = kZuCvTipInfoDefault;
    CZuCvRecord::View(*record).GetZuCvLineAttr(&attr);
    return attr;
}

int LineColorNo(CQoDtbRecord* record) { return ExtendedLineAttr(record).Attr.ColorNo; }

// Removes the element's SXF attribute, writing it back.
int RemoveAttr(CQoDtbRecord* record) {
    return CZuCvRecord::View(*record).RemoveSxfAttr(0, 1);
}

}  // namespace

// ---- figure name ----------------------------------------------------------------------

int CZuCvRoadECElemNotNameChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckFormat)) return 0;
    const std::uint64_t flags = FlagsOf(info.Attr);
    // Only an element that has a road attribute and is flagged for its figure name goes on; a
    // usable name is left to the other checkers.
    if (!IsRoadAttr(flags) || (flags & road_flag::kBadFigureName) == 0) return 0;
    StoreInfo(info);
    // The name is looked up once more from the record. If it resolves after all, this checker
    // stays silent and CZuCvRoadECElemNameChecker uses the same lookup to test the element kind.
    if (CZuCvSxfAttrRoad().GetRoadFigureName(record) != ROAD_ELEM_NONE) return 0;
    return AddError(info.Attr, record);
}

// Only the attribute is removed; the drawn element stays in the figure.
int CZuCvRoadECElemNotNameChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    return RemoveAttr(&record);
}

// Finds the figure name's index, derives the data type that name requires, and asks CZuCvRoadRule
// whether the record is of that type.
int CZuCvRoadECElemNameChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAttrElem)) return 0;
    const std::uint64_t flags = FlagsOf(info.Attr);
    if (!IsRoadAttr(flags)) return 0;
    StoreInfo(info);
    // For a flagged name the stored index is not used; the record is asked instead, so a name that
    // still resolves is tested here and one that does not is reported by
    // CZuCvRoadECElemNotNameChecker.
    const int index = (flags & road_flag::kBadFigureName) != 0 ? CZuCvSxfAttrRoad().GetRoadFigureName(record)
                                                                : NameIndexOf(info.Attr);
    // An index outside the table of names has no required data type, so nothing can be said about
    // the element.
    if (index == ROAD_ELEM_NONE || index >= ROAD_ELEM_COUNT) return 0;
    CZuCvRoadRule rule;
    bool suits = false;
    switch (GetRoadElemNameDataType(index)) {
    case ROAD_DATA_LINE:
        suits = rule.IsLineData(record, index, 0) != 0;
        break;
    case ROAD_DATA_POINT:
        suits = rule.IsPointData(record) != 0;
        break;
    case ROAD_DATA_AREA:
        suits = rule.IsAreaData(record) != 0;
        break;
    default:  // 斜面対策工: any road data
        // One match out of the three is enough; the element is reported only when it is neither
        // point, line nor area data.
        suits = rule.IsPointData(record) || rule.IsLineData(record, index, 0) || rule.IsAreaData(record);
        break;
    }
    return suits ? 0 : AddError(info.Attr, record);
}

int CZuCvRoadECElemNameChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    return RemoveAttr(&record);
}

// ---- clothoid -------------------------------------------------------------------------

int CZuCvRoadECElemClothoidChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAttrElem)) return 0;
    // IsRoadElemName also demands a usable figure name, so an element already flagged for its
    // attribute or name gets no further finding here.
    if (!IsRoadElemName(FlagsOf(info.Attr)) || DataTypeOf(info.Attr) != ROAD_DATA_LINE) return 0;
    StoreInfo(info);
    return DataKind(record) == road_check::kDataKindClothoid ? AddError(info.Attr, record) : 0;
}

// The entity procedure turns the record into a polyline in memory, and WriteBack then stores it.
// If there is no procedure or the conversion fails, the method returns 0 before anything is
// written.
int CZuCvRoadECElemClothoidChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    CZuCvEntityProc* proc = CZuCvRecord::View(record).GetZuCvEntityProc();
    if (proc == nullptr || !proc->ConvertPolyline(&record)) return 0;
    return road_check::WriteBack(m_pFig, &record);
}

// ---- layer ----------------------------------------------------------------------------

int CZuCvRoadECElemLayerChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAttrLayer)) return 0;
    if (!IsRoadElemName(FlagsOf(info.Attr)) || NameIndexOf(info.Attr) == ROAD_ELEM_NONE) return 0;
    StoreInfo(info);
    // The figure, its layer control and the layer itself can each be missing. In all three cases
    // the element is passed over, since there is no layer to compare.
    auto* ctrl = info.Fig != nullptr ? ZuCvCast<CZuCvLayerCtrl>(info.Fig->GetLayerCtrl()) : nullptr;
    CZuCvLayer* layer = ctrl != nullptr ? ctrl->GetZuCvLayer(info.Attr->GetLayNo()) : nullptr;
    if (layer == nullptr) return 0;
    // The comparison is by figure name, not by layer number: every layer that GetRoadElemNameIndex
    // maps to the element's name is accepted.
    return CZuCvRoadRule().GetRoadElemNameIndex(layer) != NameIndexOf(info.Attr) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemLayerChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record) || NameIndexOf(attr) == ROAD_ELEM_NONE) return 0;
    // Without a layer for the name the element stays where it is.
    const int layer = CZuCvRoadRule().GetLayerNo(NameIndexOf(attr), m_pFig, 1);
    if (layer < 0) return 0;
    // This changes the record only; the element moves in the figure when WriteBack stores it.
    record.SetLayNo(layer);
    return road_check::WriteBack(m_pFig, &record);
}

// ---- colour ---------------------------------------------------------------------------

int CZuCvRoadECElemAttrColorChecker::AgreeRGB(int nameIndex, CQoFig* fig, int colorNo) {
    // The result is 1 only when both numbers are valid and their palette entries are equal. If
    // colours 3 and 12 hold the same RGB value, an element in 12 agrees with a standard of 3.
    const int standard = CZuCvRoadRule().GetColorNo(nameIndex, fig, 0);
    // Colour numbers count from 1 and the palette from 0, so number 7 reads Palette[6] and number
    // 256 reads Palette[255]. Numbers such as 0 or 257 would read outside the palette; they give 0
    // here, which DoCheck takes as a wrong colour.
    if (standard < 1 || colorNo < 1 || colorNo > 256 || standard > 256 || fig == nullptr ||
        fig->GetFigInt() == nullptr)
        return 0;
    ColorInfo colors{};
    fig->GetFigInt()->GetColorInfo(&colors);
    return colors.Palette[standard - 1] == colors.Palette[colorNo - 1] ? 1 : 0;
}

int CZuCvRoadECElemAttrColorChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckAttrColor)) return 0;
    const int index = NameIndexOf(info.Attr);
    if (!IsRoadElemName(FlagsOf(info.Attr)) || index == ROAD_ELEM_NONE) return 0;
    StoreInfo(info);
    // Starting from true means that a kind without a case below, or a hatching that is not an area
    // control, is not reported.
    bool agrees = true;
    switch (DataKind(record)) {
    case ZUCV_DTYPE_POINT: {
        // Zeroed first, so that an attribute left unfilled has colour number 0, which AgreeRGB
        // refuses.
        PntAttr attr{};
        record->GetPointAttr(&attr);
        agrees = AgreeRGB(index, info.Fig, attr.ColorNo) != 0;
        break;
    }
    case ZUCV_DTYPE_LINE:
    case ZUCV_DTYPE_POLYLINE:
    case road_check::kDataKindClothoid:
        agrees = AgreeRGB(index, info.Fig, LineColorNo(record)) != 0;
        break;
    case ZUCV_DTYPE_ARC:
        // A full circle passes whatever its colour; only an open arc is compared.
        agrees = IsFullCircle(record) || AgreeRGB(index, info.Fig, LineColorNo(record)) != 0;
        break;
    case ZUCV_DTYPE_HATCHING:
        if (_HatchInfo* area = AreaInfo(record)) {
            const CQoHatching::Tables tables = CQoHatching::GetTables(area);
            // The loop ends at the first boundary whose colour differs, since one is enough for a
            // finding.
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(area->nLoop) && agrees; ++i)
                agrees = AgreeRGB(index, info.Fig, tables.loops[i].Attr.ColorNo) != 0;
        }
        break;
    default:
        break;
    }
    return agrees ? 0 : AddError(info.Attr, record);
}

// Sets the standard colour in the place where DoCheck reads it for that kind: the point attribute,
// the extended line attribute or the loops of the area control.
int CZuCvRoadECElemAttrColorChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record) || NameIndexOf(attr) == ROAD_ELEM_NONE) return 0;
    const int colour = CZuCvRoadRule().GetColorNo(NameIndexOf(attr), m_pFig, 1);
    // A negative number means that there is no colour to set, so the record is left alone and the
    // amendment counts as not done.
    if (colour < 0) return 0;
    switch (DataKind(&record)) {
    case ZUCV_DTYPE_POINT:
        record.SetColorNo(colour);
        break;
    case ZUCV_DTYPE_LINE:
    case ZUCV_DTYPE_POLYLINE:
    case ZUCV_DTYPE_ARC:
    case road_check::kDataKindClothoid: {
        // The whole attribute goes back, as the colour test reads it.
        ZuCvLinAttr line = ExtendedLineAttr(&record);
        line.Attr.ColorNo = static_cast<std::uint16_t>(colour);
        CZuCvRecord::View(record).SetZuCvLineAttr(&line);
        break;
    }
    case ZUCV_DTYPE_HATCHING:
        if (_HatchInfo* area = AreaInfo(&record)) {
            const CQoHatching::Tables tables = CQoHatching::GetTables(area);
            // All loops are set, not just the differing one, because DoCheck stops at the first
            // difference and does not say which loop it was. The tables lead into the record's own
            // block, so WriteBack stores these changes with the record.
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(area->nLoop); ++i)
                tables.loops[i].Attr.ColorNo = static_cast<std::uint16_t>(colour);
        }
        break;
    default:
        // For any other kind nothing was changed, so the method leaves before WriteBack and
        // reports no amendment.
        return 0;
    }
    return road_check::WriteBack(m_pFig, &record);
}

// ---- point style ----------------------------------------------------------------------

int CZuCvRoadECElemPointStyleChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!Switch(info, &CZuCvRoadECCheckOption::IsCheckPointStyle)) return 0;
    const int index = NameIndexOf(info.Attr);
    if (!IsRoadElemName(FlagsOf(info.Attr))) return 0;
    // Only these three names have their point style tested; other point data passes with whatever
    // style it has.
    if (index != ROAD_ELEM_DISTANCE_SIGN && index != ROAD_ELEM_STATION && index != ROAD_ELEM_SLOPE_WORK) return 0;
    // Both tests are needed: the first looks at what is drawn, the second at what the attribute
    // says the data is. 斜面対策工, for one, may also be a line or an area.
    if (DataKind(record) != ZUCV_DTYPE_POINT || DataTypeOf(info.Attr) != ROAD_DATA_POINT) return 0;
    StoreInfo(info);
    return record->GetPointStyle() != CZuCvRoadRule::GetPointStyle(index) ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemPointStyleChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    // The kind is tested again because the record is read anew here, and only a point may be given
    // a point style.
    if (!GetDtbRecord(attr, &record) || DataKind(&record) != ZUCV_DTYPE_POINT) return 0;
    record.SetPointStyle(CZuCvRoadRule::GetPointStyle(NameIndexOf(attr)));
    return road_check::WriteBack(m_pFig, &record);
}

// ---- fill and line ends ---------------------------------------------------------------

int CZuCvRoadECElemLineFillChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    // Unlike the checks above, this one and the line end check ask no option switch, so they apply
    // to every line element with a usable road name.
    if (!IsRoadElemName(FlagsOf(info.Attr)) || DataTypeOf(info.Attr) != ROAD_DATA_LINE) return 0;
    StoreInfo(info);
    const int kind = DataKind(record);
    // A plain line segment is not tested for fill; the title names only polylines, arcs and
    // clothoids.
    if (kind != ZUCV_DTYPE_POLYLINE && kind != ZUCV_DTYPE_ARC && kind != road_check::kDataKindClothoid) return 0;
    return record->IsFillElem() ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemLineFillChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    if (!GetDtbRecord(attr, &record)) return 0;
    // The value 0 turns the fill off in the record, which has to be written back to take effect.
    CZuCvRecord::View(record).SetZuCvFillElem(0);
    return road_check::WriteBack(m_pFig, &record);
}

int CZuCvRoadECElemLineTipChecker::DoCheck(const RECElemCheckInfo& info, CQoDtbRecord* record) {
    if (!IsRoadElemName(FlagsOf(info.Attr)) || DataTypeOf(info.Attr) != ROAD_DATA_LINE) return 0;
    StoreInfo(info);
    const int kind = DataKind(record);
    // Plain line segments are included here, unlike in the fill check, because they can carry line
    // ends too.
    if (kind != ZUCV_DTYPE_LINE && kind != ZUCV_DTYPE_POLYLINE && kind != ZUCV_DTYPE_ARC &&
        kind != road_check::kDataKindClothoid)
        return 0;
    // A closed polyline or clothoid has no free ends, so any end setting on it is ignored. If the
    // geometry cannot be read, the element is treated as open and still tested.
    if (kind == ZUCV_DTYPE_POLYLINE || kind == road_check::kDataKindClothoid) {
        CDtPolyLine poly;
        if (record->GetDtPolyLine(&poly) && poly.IsClose()) return 0;
    }
    // A full circle has no ends either.
    if (kind == ZUCV_DTYPE_ARC && IsFullCircle(record)) return 0;
    LinAttr attr{};
    if (!record->GetLineAttr(&attr)) return 0;
    // The conditional applies to the whole "or": an end mark at the start, at the finish or at
    // both gives a single finding.
    return attr.Tips != 0 || attr.Tipe != 0 ? AddError(info.Attr, record) : 0;
}

int CZuCvRoadECElemLineTipChecker::DoRevision(CZuCvRoadECAttr* attr) {
    CQoDtbRecord record;
    LinAttr line{};
    // The present attribute is read first so that colour and the other line settings go back
    // unchanged with the two ends cleared. If it cannot be read, nothing is written, as a zeroed
    // attribute would overwrite them.
    if (!GetDtbRecord(attr, &record) || !record.GetLineAttr(&line)) return 0;
    line.Tips = 0;
    line.Tipe = 0;
    record.SetLineAttr(&line);
    return road_check::WriteBack(m_pFig, &record);
}
