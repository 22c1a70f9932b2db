/*
 * Keeps area and slope amounts of soil borders for the stations of a route and hands them out as
 * text. Callers name a station by position and a border by row; GetInfoArray goes from the
 * position through the station's hash to its amount array, and the border list turns the row into
 * the key the amount is stored under. Setters meet in StoreAmount, text getters in AmountText.
 * m_nActiveSearchPoint and m_nActiveBorder fill in what a caller leaves open. Changes are
 * announced through OnZuCvSubjectEvent, which updates the modified flag before passing the event
 * on.
 */
#include "cad/convkernel/terrain/zucv_soil_data_manager.h"

#include <cmath>
#include <utility>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/road/zucv_rosen_setting.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/num_string.h"

namespace {

// Diagnostics, registry section, whether the active kind is kept, then the events: kind
// set, colour set, colour row, amount row (area, slope), draw setting.
const ZuCvSoilManagerFamily kFamily = {"CZuCvSoilDataManager::GetTextFromPos()でpoint.xが無効な値",
                                       "CZuCvSoilDataManager::GetTitleStr()でnSubIndexが不正",
                                       "ZuCvCvlC\\AmountSoil", 0, 9, 1, 11, 12, 13, 28};

}  // namespace

CZuCvSoilDataManager::CZuCvSoilDataManager() : CZuCvSoilManagerBase(kFamily) {
    m_pAreaBorders = new CZuCvBorders(this);
    m_pSlopeBorders = new CZuCvBorders(this);
    m_pMasterData = new CZuCvSoilMasterData(this);
    RegReadSetting();
}

int CZuCvSoilDataManager::OnZuCvSubjectEvent(std::uint32_t id, std::int32_t param) {
    // The flag is settled before the event is forwarded, so an observer that asks IsModifyData
    // while handling it sees the new state. Ids from 8 up leave the flag as it is.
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
    // The row selection belongs to the station shown, so it returns to the first row. An index out
    // of range changes neither.
    m_nActiveAmount = 0;
    if (notify) OnZuCvSubjectEvent(14, index);
}

int CZuCvSoilDataManager::CheckedIndex(int index, const char* function) const {
    // Resolve comes first, so -1 passes when a station is active and fails when none is. With
    // three stations, 0 to 2 come back unchanged, while 3 gives the diagnostic and -1.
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
    return index >= 0 ? ZuCvSoilNumberText(m_RosenData.GetDistanceDouble(index), 8) : CString();
}

std::uint32_t CZuCvSoilDataManager::GetSPHashValue(int index) const {
    // Unlike the getters above, this one does not resolve -1 to the active station: -1 is an error
    // here and yields 0.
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
    // Announced only when the setting accepted the figures. Event 8 does not touch m_bModify, so
    // changing the digits alone does not mark the data modified.
    if (stored) OnZuCvSubjectEvent(8, 0);
    return stored;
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
    // Amounts hang on the station's hash, not on its position, so the position is translated on
    // each call.
    const std::uint32_t hash = m_RosenData.GetHashValue(index);
    switch (type) {
    case AmountInfoArea:
        // Existence is asked first, so a station without an array of this kind gives null. No
        // array is created here, and StoreAmount then drops the amount.
        return m_SearchPoints.IsExistAreaData(hash) ? m_SearchPoints.GetAreaInfo(hash) : nullptr;
    case AmountInfoSlope:
        return m_SearchPoints.IsExistSlopeData(hash) ? m_SearchPoints.GetSlopeInfo(hash) : nullptr;
    case AmountInfoActive:
        // A non-zero m_nActiveBorder means area, whereas AmountInfoArea is 0 and AmountInfoSlope
        // is 1. The flag must therefore be mapped like this and never cast to the enum.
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
    // Digits from 0 to 8 are used as given for both figures; anything else, such as the -1 from
    // GetArea, asks for the user's soil figures. The 1 and 1 hold only if GetFigureInfo leaves its
    // outputs alone.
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
    // The active kind is settled once, so that the array, the border list and the event number
    // below all speak of the same kind.
    const AmountInfoType kind = type == AmountInfoActive ? (m_nActiveBorder ? AmountInfoArea : AmountInfoSlope) : type;
    CZuCvAmountInfoArray* array = GetInfoArray(searchPoint, kind);
    const CZuCvBorders* borders = BordersOf(kind);
    if (array == nullptr || borderIndex < 0 || borderIndex >= borders->GetInfoCount()) return;
    const std::uint32_t key = borders->GetKey(borderIndex);
    // The comparison uses the 8-digit text, not the display text. With one decimal shown, 1.24 and
    // 1.21 could look alike and a real change would be lost.
    const CString now = GetRealAmount(key, array);
    const CString next(text != nullptr ? text : "");
    if (now.IsEmpty() && next.IsEmpty()) return;
    if (!now.IsEmpty() && !next.IsEmpty()) {
        // The object is not used by name, but it must live while ZERO runs, since it sets the
        // tolerance. With 1.5 stored, the text "1.50" differs by 0 and returns without an event.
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
    // The 1 returned below says only that the active kind has borders. StoreAmount may still
    // ignore the row or find the amount unchanged.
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
    // A border without a stored amount has no entry in the array, so null here can mean "no
    // amount" as well as a bad row or station.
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
            // The arrays are emptied but stay in place, so amounts can be stored for these
            // stations again.
            if (CZuCvAmountInfoArray* array = GetInfoArray(i, type)) array->RemoveAll();
        }
    }
    m_nActiveAmount = -1;
    if (notify) OnZuCvSubjectEvent(8, m_nActiveSearchPoint);
}

// Raises no event of its own and leaves the modified flag alone; a caller that wants observers to
// know must tell them.
void CZuCvSoilDataManager::RemoveAllSoilData() {
    m_pAreaBorders->RemoveAllInfo(0);
    m_pSlopeBorders->RemoveAllInfo(0);
    m_SearchPoints.Initialize();
    m_Colors.RemoveAll();
    m_nActiveAmount = -1;
}

// The route is copied while the soil parts are swapped, so the loaded manager ends up with this
// one's old borders, amounts and colours. The modified flag is not taken over and no event is
// raised here.
void CZuCvSoilDataManager::TakeSoilData(CZuCvSoilDataManager& loaded) {
    m_RosenData = loaded.m_RosenData;
    m_SearchPoints.Swap(loaded.m_SearchPoints);
    std::swap(m_pAreaBorders, loaded.m_pAreaBorders);
    std::swap(m_pSlopeBorders, loaded.m_pSlopeBorders);
    // Each border list was built with the manager it belongs to, and swapping the pointers does
    // not change that link. All four are attached anew; otherwise the lists now held here would
    // still be tied to the loaded manager.
    for (auto [borders, owner] : {std::pair{m_pAreaBorders, this}, std::pair{m_pSlopeBorders, this},
                                  std::pair{loaded.m_pAreaBorders, &loaded}, std::pair{loaded.m_pSlopeBorders, &loaded}}) {
        borders->Detach();
        borders->Attach(owner);
    }
    std::swap(m_Colors, loaded.m_Colors);
    m_nActiveSearchPoint = loaded.m_nActiveSearchPoint;
    m_nActiveAmount = loaded.m_nActiveAmount;
}
