/*
 * Holds soil data in the older form: an ordered list of search points, each with its own name,
 * distance, area amounts and slope amounts, read from and written to a tree settings file. The
 * list owns the points through bare pointers; the manager adjusts the active point after an
 * insertion, removal or move and then raises a numbered event if asked. Setters work on the active
 * point, so loading and saving make each point active in turn. Amounts are stored under border
 * keys, so the borders must be there before the amounts.
 */
#include "cad/convkernel/terrain/zucv_soil_data_old.h"

#include <utility>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/tree_ini.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/util/path_string.h"

// ---- Search points ----

CString CZuCvSearchPointOld::GetDistance() const { return std::isnan(m_dDistance) ? CString() : ZuCvSoilNumberText(m_dDistance, 1); }

void CZuCvSearchPointOld::SetDistance(double distance) {
    // A distance that ZEROSM accepts is refused and the previous one stays. The text form below
    // refuses only values under zero, so "0" is stored there.
    if (ZEROSM(distance)) return;
    m_dDistance = distance;
}

void CZuCvSearchPointOld::SetDistance(const char* text) {
    const CString value(text != nullptr ? text : "");
    if (value.IsEmpty()) {
        // NaN stands for "no distance", and GetDistance turns it back into an empty text. Null and
        // empty text both end here, which makes this the way to clear a distance.
        m_dDistance = std::nan("");
        return;
    }
    const double d = CQoNumString(value).GetDouble();
    if (d < 0.0) return;
    m_dDistance = d;
}

POSITION CZuCvSearchPointListOld::CreateTail() { return m_list.AddTail(new CZuCvSearchPointOld); }

POSITION CZuCvSearchPointListOld::InsertData(POSITION position) {
    if (position == nullptr) {
        DebugAssert(0, "CZuCvSearchPointListOld::InsertData psInsがNULL");
        return nullptr;
    }
    return m_list.InsertBefore(position, new CZuCvSearchPointOld);
}

POSITION CZuCvSearchPointListOld::InsertData(int index) {
    // The place behind the last point has no position to insert before, so it is handled as an
    // append. With three points, index 3 appends, while 4 finds no position and gives null with
    // the diagnostic.
    if (index == GetDataCount()) return CreateTail();
    return InsertData(m_list.FindIndex(index));
}

CZuCvSearchPointOld* CZuCvSearchPointListOld::GetData(POSITION position) const {
    if (position == nullptr) {
        DebugAssert(0, "CZuCvSearchPointListOld::GetData psDataがNULL");
        return nullptr;
    }
    return static_cast<CZuCvSearchPointOld*>(m_list.GetAt(position));
}

CZuCvSearchPointOld* CZuCvSearchPointListOld::GetData(int index) const {
    if (index < 0 || index >= GetDataCount()) {
        DebugAssert(0, "CZuCvSearchPointListOld::GetData nIndが範囲外");
        return nullptr;
    }
    return GetData(m_list.FindIndex(index));
}

// Exchanges the two pointers and leaves the list nodes where they are. A point obtained from
// GetData stays valid, but a POSITION kept from before now leads to the other point.
int CZuCvSearchPointListOld::ReplaceData(int a, int b) {
    const POSITION pa = m_list.FindIndex(a);
    const POSITION pb = m_list.FindIndex(b);
    if (pa == nullptr || pb == nullptr) return 0;
    void* first = m_list.GetAt(pa);
    m_list.SetAt(pa, m_list.GetAt(pb));
    m_list.SetAt(pb, first);
    return 1;
}

int CZuCvSearchPointListOld::RemoveData(int index) {
    const POSITION position = m_list.FindIndex(index);
    if (position == nullptr) return 0;
    // The list holds untyped pointers and does not destroy what they point to, so the point is
    // deleted here, before its node goes.
    delete static_cast<CZuCvSearchPointOld*>(m_list.GetAt(position));
    m_list.RemoveAt(position);
    return 1;
}

int CZuCvSearchPointListOld::RemoveAllData() {
    int all = 1;
    // Runs from the end, so the indexes still to come do not shift. The result is 1 when each
    // removal worked, and also for an empty list.
    for (int i = GetDataCount() - 1; i >= 0; --i) all &= RemoveData(i);
    return all;
}

// ---- The manager ----

namespace {

// The fields are in the same order as in the newer family, but the numbers differ: here the active
// kind is kept (1), and the events are kind 5, colour 2, colour row 9, amount rows 10 and 11, draw
// setting 26. An observer written for one family cannot read the other's events.
const ZuCvSoilManagerFamily kFamily = {"CZuCvSoilDataManagerOld::GetTextFromPos()でpoint.xが無効な値",
                                       "CZuCvSoilDataManagerOld::GetTitleStr()でnSubIndexが不正",
                                       "ZuCvCvlC\\AmountSoilOld", 1, 5, 2, 9, 10, 11, 26};

}  // namespace

CZuCvSoilDataManagerOld::CZuCvSoilDataManagerOld() : CZuCvSoilManagerBase(kFamily) {
    m_pAreaBorders = new CZuCvBordersOld(this);
    m_pSlopeBorders = new CZuCvBordersOld(this);
    m_pMasterData = new CZuCvSoilMasterDataOld(this);
    m_Colors = CZuCvBorderColors(kZuCvSoilFamilyOld);
    RegReadSetting();
}

POSITION CZuCvSoilDataManagerOld::AddSearchPoint(int notify) {
    const POSITION position = m_SearchPoints.CreateTail();
    if (position == nullptr) {
        DebugAssert(0, "CZuCvSearchPointListOld::CreateTail newが失敗");
        return nullptr;
    }
    // The new point becomes the active one. LoadFromDataFile depends on this, since the name,
    // distance and amounts it sets next go to the active point.
    m_nActiveSearchPoint = GetSearchPointCount() - 1;
    m_nActiveAmount = 0;
    if (notify) OnZuCvSubjectEvent(13, m_nActiveSearchPoint);
    return position;
}

POSITION CZuCvSoilDataManagerOld::InsertSearchPoint(int index, int notify) {
    // A negative index means "before the active point". If none is active it is still -1 after
    // this and the call is refused; an index equal to the count appends.
    if (index < 0) index = m_nActiveSearchPoint;
    if (index < 0 || index > GetSearchPointCount()) return nullptr;
    const POSITION position = m_SearchPoints.InsertData(index);
    if (position == nullptr) {
        DebugAssert(0, "CZuCvSearchPointListOld::InsertData newが失敗");
        return nullptr;
    }
    m_nActiveSearchPoint = index;
    m_nActiveAmount = 0;
    if (notify) OnZuCvSubjectEvent(13, index);
    return position;
}

int CZuCvSoilDataManagerOld::RemoveSearchPoint(int index, int notify) {
    if (index < 0) index = m_nActiveSearchPoint;
    if (!m_SearchPoints.RemoveData(index)) return 0;
    // The point that moved into the gap becomes active, or the new last one if the end was
    // removed. With three points, removing index 1 leaves 1 active and removing index 2 also gives
    // 1; removing a sole point gives -1.
    m_nActiveSearchPoint = index < GetSearchPointCount() ? index : index - 1;
    m_nActiveAmount = 0;
    // The event carries the index the point had before removal, not the new active index. From
    // RemoveSearchPointAll it carries -1.
    if (notify) OnZuCvSubjectEvent(14, index);
    return 1;
}

int CZuCvSoilDataManagerOld::RemoveSearchPointAll(int notify) {
    const int all = m_SearchPoints.RemoveAllData();
    m_nActiveSearchPoint = -1;
    m_nActiveAmount = -1;
    if (notify) OnZuCvSubjectEvent(14, -1);
    return all;
}

void CZuCvSoilDataManagerOld::SetActiveSearchPointIndex(int index, int notify) {
    if (index < 0 || index >= GetSearchPointCount()) return;
    m_nActiveSearchPoint = index;
    m_nActiveAmount = 0;
    if (notify) OnZuCvSubjectEvent(12, index);
}

int CZuCvSoilDataManagerOld::MoveUpActiveSearchPoint(int notify) {
    if (m_nActiveSearchPoint <= 0) return 0;
    if (!m_SearchPoints.ReplaceData(m_nActiveSearchPoint, m_nActiveSearchPoint - 1)) return 0;
    // The active index follows the point to its new place, so the same point stays active, and the
    // event carries the new index. The selected amount row is kept, unlike when another point is
    // selected.
    --m_nActiveSearchPoint;
    if (notify) OnZuCvSubjectEvent(15, m_nActiveSearchPoint);
    return 1;
}

int CZuCvSoilDataManagerOld::MoveDownActiveSearchPoint(int notify) {
    if (m_nActiveSearchPoint < 0 || m_nActiveSearchPoint + 1 >= GetSearchPointCount()) return 0;
    if (!m_SearchPoints.ReplaceData(m_nActiveSearchPoint, m_nActiveSearchPoint + 1)) return 0;
    ++m_nActiveSearchPoint;
    if (notify) OnZuCvSubjectEvent(16, m_nActiveSearchPoint);
    return 1;
}

void CZuCvSoilDataManagerOld::SetSearchName(const char* name, int notify, int notify2) {
    CZuCvSearchPointOld* point = GetSearchPointCount() > 0 && m_nActiveSearchPoint >= 0 ? Active() : nullptr;
    if (point == nullptr) return;
    point->SetSearchName(name);
    // The two flags are independent: 17 names the point that changed, 18 carries no index.
    if (notify) OnZuCvSubjectEvent(17, m_nActiveSearchPoint);
    if (notify2) OnZuCvSubjectEvent(18, 0);
}

CString CZuCvSoilDataManagerOld::GetSearchName(int index) const {
    if (index == -1) index = m_nActiveSearchPoint;
    // Checked here because GetData would raise a diagnostic; an index out of range simply gives an
    // empty text.
    if (index < 0 || index >= GetSearchPointCount()) return CString();
    return m_SearchPoints.GetData(index)->GetSearchName();
}

// The event comes also when the distance was refused.
void CZuCvSoilDataManagerOld::SetDistance(double distance, int notify) {
    CZuCvSearchPointOld* point = m_nActiveSearchPoint >= 0 && m_nActiveSearchPoint < GetSearchPointCount() ? Active() : nullptr;
    if (point == nullptr) return;
    point->SetDistance(distance);
    if (notify) OnZuCvSubjectEvent(19, m_nActiveSearchPoint);
}

void CZuCvSoilDataManagerOld::SetDistance(const char* text, int notify) {
    CZuCvSearchPointOld* point = m_nActiveSearchPoint >= 0 && m_nActiveSearchPoint < GetSearchPointCount() ? Active() : nullptr;
    if (point == nullptr) return;
    point->SetDistance(text);
    if (notify) OnZuCvSubjectEvent(19, m_nActiveSearchPoint);
}

CString CZuCvSoilDataManagerOld::GetDistance(int index) const {
    if (index == -1) index = m_nActiveSearchPoint;
    if (index < 0 || index >= GetSearchPointCount()) return CString();
    return m_SearchPoints.GetData(index)->GetDistance();
}

// ---- Amounts ----

// Every call stores the amount and, with notify, raises the event: the old family has
// no change detection.
void CZuCvSoilDataManagerOld::StoreAmount(int area, int borderIndex, const char* text, int notify) {
    if (m_nActiveSearchPoint < 0 || m_nActiveSearchPoint >= GetSearchPointCount()) return;
    CZuCvSearchPointOld* point = Active();
    const CZuCvBorders* borders = area ? m_pAreaBorders : m_pSlopeBorders;
    if (borderIndex < 0 || borderIndex >= borders->GetInfoCount()) return;
    // Each point carries its own two arrays, so no hash lookup is needed here. Only the row is
    // translated, into the key of the border.
    CZuCvAmountInfoArrayOld* array = area ? point->GetAreaInfo() : point->GetSlopeInfo();
    ZuCvSoilStoreAmount(*array, borders->GetKey(borderIndex), ZuCvSoilParseAmount(text));
    if (notify) OnZuCvSubjectEvent(area ? 6 : 7, borderIndex);
}

void CZuCvSoilDataManagerOld::SetAmount(int borderIndex, const char* text, int notify) {
    StoreAmount(m_nActiveBorder, borderIndex, text, notify);
}
void CZuCvSoilDataManagerOld::SetArea(int borderIndex, const char* text, int notify) {
    StoreAmount(1, borderIndex, text, notify);
}
void CZuCvSoilDataManagerOld::SetSlope(int borderIndex, const char* text, int notify) {
    StoreAmount(0, borderIndex, text, notify);
}

int CZuCvSoilDataManagerOld::SetActiveAmount(const char* text, int notify) {
    if (GetActiveConstBorders()->GetInfoCount() == 0) return 0;
    SetAmount(m_nActiveAmount, text, notify);
    return 1;
}

CString CZuCvSoilDataManagerOld::AmountText(int area, int borderIndex, int searchPoint) const {
    if (searchPoint == -1) searchPoint = m_nActiveSearchPoint;
    if (searchPoint < 0 || searchPoint >= GetSearchPointCount()) return CString();
    CZuCvSearchPointOld* point = m_SearchPoints.GetData(searchPoint);
    const CZuCvBorders* borders = area ? m_pAreaBorders : m_pSlopeBorders;
    if (borderIndex < 0 || borderIndex >= borders->GetInfoCount()) return CString();
    // The old family shows amounts with fixed figures of 1 and 1 and does not ask the figure
    // setting.
    return ZuCvSoilAmountText(area ? point->GetAreaInfo() : point->GetSlopeInfo(), borders->GetKey(borderIndex), 1, 1);
}

CString CZuCvSoilDataManagerOld::GetAmount(int borderIndex, int searchPoint) const {
    return AmountText(m_nActiveBorder, borderIndex, searchPoint);
}
CString CZuCvSoilDataManagerOld::GetArea(int borderIndex, int searchPoint) const {
    return AmountText(1, borderIndex, searchPoint);
}
CString CZuCvSoilDataManagerOld::GetSlope(int borderIndex, int searchPoint) const {
    return AmountText(0, borderIndex, searchPoint);
}

// ---- Files ----

int CZuCvSoilDataManagerOld::SaveToDataFile(const char* path, const char* fileName) {
    CZuTreeIni ini;
    ini.WriteInteger("HEADERINFO", "FILEVERTION", 100);
    ini.WriteString("HEADERINFO", "FILENAME", fileName != nullptr ? fileName : "Default");
    ini.WriteInteger("HEADERINFO", "ACTIVEINDEX", m_nActiveSearchPoint);
    // Only the area borders are written with colours; the slope borders get no colour source.
    ZuCvSoilWriteBorders(ini, "DKUBORDER", *m_pAreaBorders, [this](int index) { return GetBorderColor(index); });
    ZuCvSoilWriteBorders(ini, "NRGBORDER", *m_pSlopeBorders, nullptr);
    const int active = m_nActiveSearchPoint;
    for (int i = 0; i < GetSearchPointCount(); ++i) {
        // GetArea and GetSlope below are called without a search point and so read the active one.
        // It is moved along silently, without events.
        SetActiveSearchPointIndex(i, 0);
        CString base;
        base.Format("SEARCHPOINT\\%d\\BASEINFO", i);
        ini.WriteString(base, "SEARCHNAME", GetSearchName(i));
        ini.WriteString(base, "DISTANCE", GetDistance(i));
        for (int j = 0; j < m_pAreaBorders->GetInfoCount(); ++j) {
            CString row;
            // Area and slope amounts share the row item and differ only in the value name. For
            // point 2, "SEARCHPOINT\2\0" holds Area for the first area border and Slope for the
            // first slope border, although the two borders are unrelated.
            row.Format("SEARCHPOINT\\%d\\%d", i, j);
            ini.WriteString(row, "Area", GetArea(j));
        }
        for (int j = 0; j < m_pSlopeBorders->GetInfoCount(); ++j) {
            CString row;
            row.Format("SEARCHPOINT\\%d\\%d", i, j);
            ini.WriteString(row, "Slope", GetSlope(j));
        }
    }
    // Assigned directly because SetActiveSearchPointIndex refuses -1, which is the value to
    // restore when no point was active.
    m_nActiveSearchPoint = active;
    return ini.SaveToFile(path);
}

// A file that cannot be read, or holds no search points, leaves the model as it was.
int CZuCvSoilDataManagerOld::LoadFromDataFile(const char* path) {
    if (path == nullptr || !CQoPathString(path).IsFileExist()) return 0;
    CZuTreeIni ini;
    // Each test that can refuse the file stands before the first removal; past this line the old
    // data are gone.
    if (!ini.LoadFromFile(path) || ini.GetPathItem("SEARCHPOINT") == nullptr) return 0;
    m_pAreaBorders->RemoveAllInfo(0);
    m_pSlopeBorders->RemoveAllInfo(0);
    m_SearchPoints.RemoveAllData();
    m_Colors.RemoveAll();
    m_nActiveSearchPoint = -1;
    // Each border's amounts stand in the row of its own item's name.
    const std::vector<CString> areaRows = ZuCvSoilReadBorders(
        ini, "DKUBORDER", *m_pAreaBorders, [this](int index, std::uint32_t color) { SetBorderColor(index, color, 0); });
    // Both border lists must be complete before the search points are read, because StoreAmount
    // drops a row that has no border yet.
    const std::vector<CString> slopeRows = ZuCvSoilReadBorders(ini, "NRGBORDER", *m_pSlopeBorders, nullptr);
    ZuCvSoilForEachItem(ini, "SEARCHPOINT", [&](const CString& base) {
        // Raises event 13 for each point while the steps below stay silent, so the event goes out
        // before the point has its name, distance and amounts.
        AddSearchPoint(1);
        const CString info = base + "\\BASEINFO";
        SetSearchName(ini.ReadString(info, "SEARCHNAME", ""), 0, 0);
        SetDistance(ini.ReadString(info, "DISTANCE", ""), 0);
        ZuCvSoilReadAmounts(ini, base, areaRows, "Area",
                            [&](int j, const CString& text) { StoreAmount(1, j, text, 0); });
        ZuCvSoilReadAmounts(ini, base, slopeRows, "Slope",
                            [&](int j, const CString& text) { StoreAmount(0, j, text, 0); });
    });
    int active = ini.ReadInteger("HEADERINFO", "ACTIVEINDEX", 0);
    // With three points, a stored 5 gives the diagnostic and becomes 0. A stored 0 with no points
    // is out of range too but passes silently.
    if (active < 0 || active >= GetSearchPointCount()) {
        if (active != 0) DebugAssert(0, "CZuCvSoilDataManagerOld::LoadFromDataFile() でACTIVEINDEXが範囲外！");
        active = 0;
    }
    // Also without search points: the file's index, out of range, becomes 0.
    m_nActiveSearchPoint = active;
    // The loop left the last point active; both the point and the row are now set to their final
    // values, without an event.
    m_nActiveAmount = 0;
    return 1;
}
