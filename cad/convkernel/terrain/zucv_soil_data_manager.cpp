#include "cad/convkernel/terrain/zucv_soil_data_manager.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "cad/convkernel/base/ext_registry.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_palette.h"
#include "cad/kernel/util/num_string.h"

namespace {

constexpr const char* kSection = "ZuCvCvlC\\AmountSoil";

CString EightDecimals(double value) {
    CQoNumString number(8, 8, 0);
    number.SetNum(value);
    return number;
}

}  // namespace

CZuCvSoilDataManager::CZuCvSoilDataManager()
    : m_pAreaBorders(new CZuCvBorders(this)), m_pSlopeBorders(new CZuCvBorders(this)),
      m_pMasterData(new CZuCvSoilMasterData(this)) {
    RegReadSetting();
}

CZuCvSoilDataManager::~CZuCvSoilDataManager() {
    RegWriteSetting();
    delete m_pMasterData;
    delete m_pSlopeBorders;
    delete m_pAreaBorders;
    DetachAll();
}

void CZuCvSoilDataManager::RegReadSetting() {
    CExtRegistry registry(kSection);
    m_AreaDrawSet.strSymbol = registry.ReadString("AreaSymbol", "");
    m_AreaDrawSet.strName = registry.ReadString("AreaName", "");
    m_AreaDrawSet.strAmount = registry.ReadString("AreaAmount", "");
    m_SlopeDrawSet.strSymbol = registry.ReadString("SlopeSymbol", "");
    m_SlopeDrawSet.strName = registry.ReadString("SlopeName", "");
    m_SlopeDrawSet.strAmount = registry.ReadString("SlopeAmount", "");
    m_strColorTitle = registry.ReadString("AreaColor", "");
}

void CZuCvSoilDataManager::RegWriteSetting() const {
    CExtRegistry registry(kSection);
    registry.WriteString("AreaSymbol", m_AreaDrawSet.strSymbol);
    registry.WriteString("AreaName", m_AreaDrawSet.strName);
    registry.WriteString("AreaAmount", m_AreaDrawSet.strAmount);
    registry.WriteString("SlopeSymbol", m_SlopeDrawSet.strSymbol);
    registry.WriteString("SlopeName", m_SlopeDrawSet.strName);
    registry.WriteString("SlopeAmount", m_SlopeDrawSet.strAmount);
    registry.WriteString("AreaColor", m_strColorTitle);
}

int CZuCvSoilDataManager::OnZuCvSubjectEvent(std::uint32_t id, std::int32_t param) {
    if (id <= 6) {
        m_bModify = 1;
    } else if (id == 7) {
        m_bModify = 0;
    }
    return CMVCEventSubject::OnZuCvSubjectEvent(id, param);
}

// ---- Search points ----

void CZuCvSoilDataManager::SetActiveSearchPointIndex(int index, int notify) {
    if (index < 0 || index >= GetSearchPointCount()) return;
    m_nActiveSearchPoint = index;
    m_nActiveAmount = 0;
    if (notify) OnZuCvSubjectEvent(14, index);
}

int CZuCvSoilDataManager::CheckedIndex(int index, const char* function) const {
    index = Resolve(index);
    if (index >= 0 && index < GetSearchPointCount()) return index;
    CString text;
    text.Format("CZuCvSoilDataManager::%s()でnIndexが不正な値", function);
    DebugAssert(0, text);
    return -1;
}

CString CZuCvSoilDataManager::GetSearchName(int index) const {
    index = CheckedIndex(index, "GetSearchName");
    return index >= 0 ? m_RosenData.GetStationPntName(index) : CString();
}

CString CZuCvSoilDataManager::GetDistance(int index) const {
    index = CheckedIndex(index, "GetDistance");
    return index >= 0 ? m_RosenData.GetDistance(index) : CString();
}

CString CZuCvSoilDataManager::GetRealDistance(int index) const {
    index = CheckedIndex(index, "GetRealDistance");
    return index >= 0 ? EightDecimals(m_RosenData.GetDistanceDouble(index)) : CString();
}

std::uint32_t CZuCvSoilDataManager::GetSPHashValue(int index) const {
    if (index < 0 || index >= GetSearchPointCount()) {
        DebugAssert(0, "CZuCvSoilDataManager::GetSPHashValue()でnIndexが不正な値");
        return 0;
    }
    return m_RosenData.GetHashValue(index);
}

void CZuCvSoilDataManager::GetSPFigureInfo(int& decimals, int& kept) const {
    GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_SP, decimals, kept);
}

void CZuCvSoilDataManager::GetSoilFigureInfo(int& decimals, int& kept) const {
    GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_Soil, decimals, kept);
}

int CZuCvSoilDataManager::SetSoilFigureInfo(int decimals, int kept) {
    const int stored = GetZuCvRosenDataFigureSetting()->SetFigureInfo(RosenFigure_Soil, decimals, kept);
    if (stored) OnZuCvSubjectEvent(8, 0);
    return stored;
}

// ---- Borders ----

void CZuCvSoilDataManager::SetActiveBorders(int area, int notify) {
    m_nActiveBorder = area != 0 ? 1 : 0;
    if (notify) OnZuCvSubjectEvent(9, m_nActiveBorder);
}

// ---- Amounts ----

const CZuCvBorders* CZuCvSoilDataManager::BordersOf(AmountInfoType type) const {
    switch (type) {
    case AmountInfoArea:
        return m_pAreaBorders;
    case AmountInfoSlope:
        return m_pSlopeBorders;
    case AmountInfoActive:
        return GetActiveConstBorders();
    }
    return nullptr;
}

CZuCvAmountInfoArray* CZuCvSoilDataManager::GetInfoArray(int searchPoint, AmountInfoType type) const {
    const int index = Resolve(searchPoint);
    if (index < 0 || index >= GetSearchPointCount()) return nullptr;
    const std::uint32_t hash = m_RosenData.GetHashValue(index);
    switch (type) {
    case AmountInfoArea:
        return m_SearchPoints.IsExistAreaData(hash) ? m_SearchPoints.GetAreaInfo(hash) : nullptr;
    case AmountInfoSlope:
        return m_SearchPoints.IsExistSlopeData(hash) ? m_SearchPoints.GetSlopeInfo(hash) : nullptr;
    case AmountInfoActive:
        return GetInfoArray(searchPoint, m_nActiveBorder ? AmountInfoArea : AmountInfoSlope);
    }
    DebugAssert(0, "CZuCvSoilDataManager::GetInfoArray() で未定義のタイプ");
    return nullptr;
}

int CZuCvSoilDataManager::SetAmount(std::uint32_t key, const char* text, CZuCvAmountInfoArray& array) {
    ZuCvSoilStoreAmount(array, key, ZuCvSoilParseAmount(text));
    return 1;
}

CString CZuCvSoilDataManager::GetAmount(std::uint32_t key, const CZuCvAmountInfoArray* array, int digits) {
    int decimals = digits;
    int kept = digits;
    if (digits < 0 || digits > 8) {
        decimals = 1;
        kept = 1;
        GetZuCvRosenDataFigureSetting()->GetFigureInfo(RosenFigure_Soil, decimals, kept);
    }
    return ZuCvSoilAmountText(array, key, decimals, kept);
}

CString CZuCvSoilDataManager::GetRealAmount(std::uint32_t key, const CZuCvAmountInfoArray* array) {
    return GetAmount(key, array, 8);
}

// Nothing happens for the same amount again: both empty, or values within 1e-9.
void CZuCvSoilDataManager::StoreAmount(AmountInfoType type, int borderIndex, const char* text, int notify,
                                       int searchPoint) {
    const AmountInfoType kind = type == AmountInfoActive ? (m_nActiveBorder ? AmountInfoArea : AmountInfoSlope) : type;
    CZuCvAmountInfoArray* array = GetInfoArray(searchPoint, kind);
    const CZuCvBorders* borders = BordersOf(kind);
    if (array == nullptr || borderIndex < 0 || borderIndex >= borders->GetInfoCount()) return;
    const std::uint32_t key = borders->GetKey(borderIndex);
    const CString now = GetRealAmount(key, array);
    const CString next(text != nullptr ? text : "");
    if (now.IsEmpty() && next.IsEmpty()) return;
    if (!now.IsEmpty() && !next.IsEmpty()) {
        const CQoErrorDist fine(1e-9);
        if (ZERO(CQoNumString(now).GetDouble() - ZuCvSoilParseAmount(next))) return;
    }
    SetAmount(key, next, *array);
    if (notify) OnZuCvSubjectEvent(kind == AmountInfoArea ? 4 : 5, borderIndex);
}

void CZuCvSoilDataManager::SetAmount(int borderIndex, const char* text, int notify, int searchPoint) {
    StoreAmount(AmountInfoActive, borderIndex, text, notify, searchPoint);
}

void CZuCvSoilDataManager::SetArea(int borderIndex, const char* text, int notify, int searchPoint) {
    StoreAmount(AmountInfoArea, borderIndex, text, notify, searchPoint);
}

void CZuCvSoilDataManager::SetSlope(int borderIndex, const char* text, int notify, int searchPoint) {
    StoreAmount(AmountInfoSlope, borderIndex, text, notify, searchPoint);
}

int CZuCvSoilDataManager::SetActiveAmount(const char* text, int notify) {
    if (GetActiveConstBorders()->GetInfoCount() == 0) return 0;
    SetAmount(m_nActiveAmount, text, notify, -1);
    return 1;
}

CString CZuCvSoilDataManager::AmountText(AmountInfoType type, int borderIndex, int searchPoint, int digits) const {
    const CZuCvBorders* borders = BordersOf(type);
    const CZuCvAmountInfoArray* array = GetInfoArray(searchPoint, type);
    if (array == nullptr || borderIndex < 0 || borderIndex >= borders->GetInfoCount()) return CString();
    return GetAmount(borders->GetKey(borderIndex), array, digits);
}

CString CZuCvSoilDataManager::GetAmount(int borderIndex, int searchPoint) const {
    return AmountText(AmountInfoActive, borderIndex, searchPoint, -1);
}
CString CZuCvSoilDataManager::GetArea(int borderIndex, int searchPoint) const {
    return AmountText(AmountInfoArea, borderIndex, searchPoint, -1);
}
CString CZuCvSoilDataManager::GetSlope(int borderIndex, int searchPoint) const {
    return AmountText(AmountInfoSlope, borderIndex, searchPoint, -1);
}
CString CZuCvSoilDataManager::GetRealAmount(int borderIndex, int searchPoint) const {
    return AmountText(AmountInfoActive, borderIndex, searchPoint, 8);
}

const AmountInfo* CZuCvSoilDataManager::AmountInfoOf(AmountInfoType type, int borderIndex, int searchPoint) const {
    const CZuCvBorders* borders = BordersOf(type);
    CZuCvAmountInfoArray* array = GetInfoArray(searchPoint, type);
    if (array == nullptr || borderIndex < 0 || borderIndex >= borders->GetInfoCount()) return nullptr;
    const int at = array->FindIndex(borders->GetKey(borderIndex));
    return at >= 0 ? array->GetAtRefInfo(at) : nullptr;
}

const AmountInfo* CZuCvSoilDataManager::GetAreaAmountInfo(int borderIndex, int searchPoint) const {
    return AmountInfoOf(AmountInfoArea, borderIndex, searchPoint);
}

const AmountInfo* CZuCvSoilDataManager::GetSlopeAmountInfo(int borderIndex, int searchPoint) const {
    return AmountInfoOf(AmountInfoSlope, borderIndex, searchPoint);
}

void CZuCvSoilDataManager::RemoveAllAmount(int notify) {
    for (int i = 0; i < GetSearchPointCount(); ++i) {
        for (AmountInfoType type : {AmountInfoArea, AmountInfoSlope}) {
            if (CZuCvAmountInfoArray* array = GetInfoArray(i, type)) array->RemoveAll();
        }
    }
    m_nActiveAmount = -1;
    if (notify) OnZuCvSubjectEvent(8, m_nActiveSearchPoint);
}

void CZuCvSoilDataManager::SetActiveAmountIndex(int index, int notify) {
    const int previous = m_nActiveAmount;
    m_nActiveAmount = index;
    if (index < GetActiveConstBorders()->GetInfoCount() && notify)
        OnZuCvSubjectEvent(m_nActiveBorder ? 12 : 13, previous);
}

void CZuCvSoilDataManager::DoNextAmount(int notify) {
    if (m_nActiveAmount + 1 >= GetActiveConstBorders()->GetInfoCount()) return;
    SetActiveAmountIndex(m_nActiveAmount + 1, notify);
}

CString CZuCvSoilDataManager::GetTextFromPos(int isArea, const CPoint& pt) const {
    const CZuCvBorders* borders = isArea ? m_pAreaBorders : m_pSlopeBorders;
    switch (pt.x) {
    case 0:
        return borders->GetSymbol(pt.y);
    case 1:
        return borders->GetName(pt.y);
    case 2:
        return isArea ? GetArea(pt.y, -1) : GetSlope(pt.y, -1);
    default:
        DebugAssert(0, "CZuCvSoilDataManager::GetTextFromPos()でpoint.xが無効な値");
        return CString();
    }
}

// ---- Colours ----

std::uint32_t CZuCvSoilDataManager::GetBorderColor(int index) const {
    if (index < 0 || index >= m_pAreaBorders->GetInfoCount()) return 0xFFFFFF;
    return m_Colors.Get(m_pAreaBorders->GetKey(index));
}

void CZuCvSoilDataManager::SetBorderColor(int index, std::uint32_t color, int notify) {
    if (index == m_pAreaBorders->GetInfoCount()) m_pAreaBorders->AddInfo(1, nullptr);
    if (index < 0 || index >= m_pAreaBorders->GetInfoCount()) return;
    m_Colors.Set(m_pAreaBorders->GetKey(index), color);
    if (notify) OnZuCvSubjectEvent(1, index);
}

void CZuCvSoilDataManager::SetActiveBorderColorIndex(int index, int notify) {
    if (index < 0 || index > m_pAreaBorders->GetInfoCount()) return;
    m_pAreaBorders->SetActivePos(CPoint(m_pAreaBorders->GetActivePos().x, index), 0);
    if (notify) OnZuCvSubjectEvent(11, index);
}

int CZuCvSoilDataManager::CheckColorPalette(CQoFig* figure) {
    if (figure == nullptr || figure->GetFigInt() == nullptr) return 0;
    ColorInfo info;
    figure->GetFigInt()->GetSaveColorInfo(&info);
    std::uint32_t palette[256];
    std::memcpy(palette, &info.Palette, sizeof palette);
    int replaced = 0;
    for (int i = 0; i < m_Colors.GetCount(); ++i) {
        const BorderClassify item = m_Colors.GetAt(i);
        if (CZuCvCadUtils::GetColorToNo(figure, item.color, 0) > 0) continue;
        int index = 0;
        qoFindPaletteIndex(palette, item.color, &index, 0);
        if (index < 0 || index > 255) continue;
        m_Colors.SetAt(i, palette[index]);
        ++replaced;
        const int border = m_pAreaBorders->FindIndex(item.uKey);
        if (border >= 0) OnZuCvSubjectEvent(1, border);
    }
    return replaced;
}

// ---- Titles and state ----

CString CZuCvSoilDataManager::GetTitleStr(int isArea, int sub) const {
    const SoilDrawSet& set = isArea ? m_AreaDrawSet : m_SlopeDrawSet;
    switch (sub) {
    case 0:
        return set.strSymbol.IsEmpty() ? CString(CZuCvSoilDataStr::GetZUCV_SOILTITLE_SYMBOL()) : set.strSymbol;
    case 1:
        return set.strName.IsEmpty() ? CString(CZuCvSoilDataStr::GetZUCV_SOILTITLE_NAME()) : set.strName;
    case 2:
        if (!set.strAmount.IsEmpty()) return set.strAmount;
        return isArea ? CZuCvSoilDataStr::GetZUCV_SOILTITLE_AREAAMOUNT() : CZuCvSoilDataStr::GetZUCV_SOILTITLE_SLOPEAMOUNT();
    default:
        DebugAssert(0, "CZuCvSoilDataManager::GetTitleStr()でnSubIndexが不正");
        return CString();
    }
}

void CZuCvSoilDataManager::SetActiveDrawSetting(const SoilDrawSet& set, int notify) {
    (m_nActiveBorder ? m_AreaDrawSet : m_SlopeDrawSet) = set;
    if (notify) OnZuCvSubjectEvent(28, 0);
}

void CZuCvSoilDataManager::RemoveAllSoilData() {
    m_pAreaBorders->RemoveAllInfo(0);
    m_pSlopeBorders->RemoveAllInfo(0);
    m_SearchPoints.Initialize();
    m_Colors.RemoveAll();
    m_nActiveAmount = -1;
}

void CZuCvSoilDataManager::TakeSoilData(CZuCvSoilDataManager& loaded) {
    m_RosenData = loaded.m_RosenData;
    m_SearchPoints.Swap(loaded.m_SearchPoints);
    std::swap(m_pAreaBorders, loaded.m_pAreaBorders);
    std::swap(m_pSlopeBorders, loaded.m_pSlopeBorders);
    for (auto [borders, owner] : {std::pair{m_pAreaBorders, this}, std::pair{m_pSlopeBorders, this},
                                  std::pair{loaded.m_pAreaBorders, &loaded}, std::pair{loaded.m_pSlopeBorders, &loaded}}) {
        borders->Detach();
        borders->Attach(owner);
    }
    std::swap(m_Colors, loaded.m_Colors);
    m_nActiveSearchPoint = loaded.m_nActiveSearchPoint;
    m_nActiveAmount = loaded.m_nActiveAmount;
}
