/*
 * Keeps soil borders, their amounts and colours, and a master list in memory, and tells observers
 * about edits. A border gets a hashed 32-bit key when it is made; amounts and colours refer to
 * that key and not to a row, so inserting or removing a border needs no renumbering. The setters
 * of CZuCvBorders and CZuCvSoilMasterData change their vector first and then raise an event, whose
 * number comes from the ZuCvSoilFamily given at construction. Amounts are reached through a
 * station hash in two parallel lists that must grow and empty together. Typed text goes to the
 * active cell, where the row equal to the count stands for a new entry.
 */
#include "cad/convkernel/terrain/zucv_soil_data.h"

#include <cmath>
#include <cstdio>

#include "cad/convkernel/base/corvath_module.h"
#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/base/string_helpers.h"
#include "cad/convkernel/base/text_conv.h"
#include "cad/kernel/util/local_resource.h"
#include "cad/kernel/util/num_string.h"

// The values are matched to the members of ZuCvSoilFamily by position: nine texts, then ten event
// numbers from borderChanged (1) to masterFixed (27). A member added or moved in the struct must
// be added or moved here and in kZuCvSoilFamilyOld as well.
const ZuCvSoilFamily kZuCvSoilFamily = {"CZuCvAmountInfoArray::GetInfo nIndが範囲外",
                                        "CZuCvAmountInfoArray::GetAt nIndが範囲外",
                                        "CZuCvBorders::GetKey()でnIndexが範囲外！",
                                        "CZuCvBorders::SetActivePos() でNewPos.xが範囲外",
                                        "CZuCvBorders::SetTextToActiveCel()でm_ptActive.xが範囲外",
                                        "CZuCvSoilMasterData::GetMasterInfo nIndが範囲外",
                                        "CZuCvSoilMasterData::SetActiveMasterPos でNewPos.xが範囲外",
                                        "CZuCvSoilMasterData::SetActiveMaster() でインデックスが範囲外",
                                        "CZuCvBorderClassify::GetAt nIndが範囲外",
                                        1, 2, 3, 10, 22, 23, 24, 25, 26, 27};
// The numbers overlap with those of kZuCvSoilFamily but mean other events: 2 is borderChanged here
// and borderAdded there. An observer must therefore know which family its subject was built with.
const ZuCvSoilFamily kZuCvSoilFamilyOld = {"CZuCvAmountInfoArrayOld::GetInfo nIndが範囲外",
                                           "CZuCvAmountInfoArrayOld::GetAt nIndが範囲外",
                                           "CZuCvBordersOld::GetKey()でnIndexが範囲外！",
                                           "CZuCvBordersOld::SetActivePos() でNewPos.xが範囲外",
                                           "CZuCvBordersOld::SetTextToActiveCel()でm_ptActive.xが範囲外",
                                           "CZuCvSoilMasterDataOld::GetMasterInfo nIndが範囲外",
                                           "CZuCvSoilMasterDataOld::SetActiveMasterPos でNewPos.xが範囲外",
                                           "CZuCvSoilMasterDataOld::SetActiveMaster() でインデックスが範囲外",
                                           "CZuCvBorderClassifyOld::GetAt nIndが範囲外",
                                           2, 3, 4, 8, 20, 21, 22, 23, 24, 25};

namespace {

// Only reports; the calling method still has to return a fallback or leave early by itself.
void Diagnose(const char* text) { DebugAssert(0, text); }

// One clock shared by the border lists of both families. An empty function means the system time,
// which is why CreateNewKey tests it before the call; the reference lets SetKeyClockForTesting
// replace it.
std::function<std::time_t()>& KeyClock() {
    static std::function<std::time_t()> clock;
    return clock;
}

}  // namespace

CString CZuCvSoilDataStr::GetCorvathResStr(unsigned id) {
    CString text;
    CQoLocalResource::LoadString(CorvathDLL, id, text);
    return text;
}

// ---- Amount arrays ----

AmountInfo CZuCvAmountInfoArray::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        Diagnose(m_family->amountInfoRange);
        return AmountInfo{0.0, 0};
    }
    return m_infos[static_cast<std::size_t>(index)];
}

// The silent counterpart of the overload above: a bad index is an ordinary 0 here and raises no
// diagnostic, so it suits callers that probe. On 0 the target is left untouched.
int CZuCvAmountInfoArray::GetAt(int index, AmountInfo* out) const {
    if (out == nullptr || index < 0 || index >= GetCount()) return 0;
    *out = m_infos[static_cast<std::size_t>(index)];
    return 1;
}

// The pointer goes straight into the vector, so changes through it are stored at once. It must not
// be kept across Add, Insert, RemoveAt or RemoveAll, which can move or destroy the record.
AmountInfo* CZuCvAmountInfoArray::GetAtRefInfo(int index) {
    if (index < 0 || index >= GetCount()) {
        Diagnose(m_family->amountAtRange);
        return nullptr;
    }
    return &m_infos[static_cast<std::size_t>(index)];
}

int CZuCvAmountInfoArray::Add(const AmountInfo& info) {
    m_infos.push_back(info);
    return GetCount() - 1;
}

// Precondition: index lies between 0 and the count, where the count itself appends. Unlike in
// CZuCvBorders::InsertInfo, the range is the caller's duty.
void CZuCvAmountInfoArray::Insert(int index, const AmountInfo& info) {
    m_infos.insert(m_infos.begin() + index, info);
}

int CZuCvAmountInfoArray::FindIndex(std::uint32_t key) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_infos[static_cast<std::size_t>(i)].uKey == key) return i;
    }
    return -1;
}

// Null and empty text give NaN and not 0, because 0 is a real amount and must stay distinct from
// "nothing entered". The text is converted in a copy, so the caller's string stays as typed: "１２"
// is read as "12".
double ZuCvSoilParseAmount(const char* text) {
    CString work(text != nullptr ? text : "");
    if (work.IsEmpty()) return std::nan("");
    ReplaceWideToHalfStrEx(work);
    return CQoNumString(work).GetDouble();
}

// Add accepts a key twice, so going through this function is what keeps one record per key.
// Storing NaN does not remove the record; it stays with its key and is then shown as empty and
// left out of the XML.
void ZuCvSoilStoreAmount(CZuCvAmountInfoArray& array, std::uint32_t key, double value) {
    const int at = array.FindIndex(key);
    if (at >= 0) {
        array.SetAt(at, AmountInfo{value, key});
    } else {
        array.Add(AmountInfo{value, key});
    }
}

// Passing decimals as both the precision and the number of places to keep is what preserves
// trailing places. ZuCvSoilAmountText passes a separate second value for the same purpose.
CString ZuCvSoilNumberText(double value, int decimals) {
    CQoNumString number(decimals, decimals, 0);
    number.SetNum(value);
    return number;
}

// A null array, a key without a record and a NaN amount all give the same empty text, so the
// caller cannot tell them apart from the result.
CString ZuCvSoilAmountText(const CZuCvAmountInfoArray* array, std::uint32_t key, int decimals, int kept) {
    if (array == nullptr) return CString();
    const int at = array->FindIndex(key);
    if (at < 0) return CString();
    const double value = array->GetAt(at).dAmount;
    if (std::isnan(value)) return CString();
    CString out;
    if (decimals < 1) {
        // The value is rounded before formatting because "%0.0f" alone resolves exact halves to
        // the even neighbour by default: 2.5 would print as 2. After DoubleRounds the format only
        // has to print a whole number.
        out.Format("%0.0f", CQoNumString::DoubleRounds(value, 0));
        return out;
    }
    CQoNumString number(decimals, kept, 0);
    number.SetNum(value);
    return number;
}

// ---- Search points ----

CZuCvSearchPointList::CZuCvSearchPointList() : m_aryArea(std::make_unique<Arrays>()), m_arySlope(std::make_unique<Arrays>()) {
    // AddInfo hands over arrays made with new and nothing else here deletes them, so both lists
    // must own their elements before the first one is added.
    m_aryArea->SetAutoDelete(1);
    m_arySlope->SetAutoDelete(1);
}

// Both lists get an entry under the same hash in one call, which keeps equal indexes for one
// search point. Adding to only one of them would shift all later pairs, and the assertion catches
// that.
int CZuCvSearchPointList::AddInfo(std::uint32_t hash) {
    const int area = m_aryArea->Add(new CZuCvAmountInfoArray, hash);
    const int slope = m_arySlope->Add(new CZuCvAmountInfoArray, hash);
    if (area != slope) DebugAssert(0, "CZuCvSearchPointList::AddInfo()でIndex数が異なっている");
    return area;
}

// An unknown hash counts as a caller's error and asserts, besides giving null. Code that does not
// know whether the hash is present should ask IsExistAreaData first. The result stays owned by the
// list.
CZuCvAmountInfoArray* CZuCvSearchPointList::GetAreaInfo(std::uint32_t hash) const {
    const int index = m_aryArea->GetIndex(hash);
    if (index < 0) {
        DebugAssert(0, "CZuCvSearchPointList::GetAreaInfo()でuHashが不正な値");
        return nullptr;
    }
    return m_aryArea->GetAt(index);
}

CZuCvAmountInfoArray* CZuCvSearchPointList::GetSlopeInfo(std::uint32_t hash) const {
    const int index = m_arySlope->GetIndex(hash);
    if (index < 0) {
        DebugAssert(0, "CZuCvSearchPointList::GetSlopeInfo()でuHashが不正な値");
        return nullptr;
    }
    return m_arySlope->GetAt(index);
}

// Both lists are emptied together to keep their indexes in step. Pointers obtained earlier from
// GetAreaInfo or GetSlopeInfo are invalid afterwards.
void CZuCvSearchPointList::Initialize() {
    m_aryArea->RemoveAll();
    m_arySlope->RemoveAll();
}

// ---- Borders ----

void CZuCvBorders::SetKeyClockForTesting(std::function<std::time_t()> clock) { KeyClock() = std::move(clock); }

// An index outside gives an empty text without a diagnostic, unlike GetKey. A grid can thus ask
// for the append row, whose index equals the count, and gets an empty cell.
CString CZuCvBorders::GetSymbol(int index) const {
    return index >= 0 && index < GetInfoCount() ? m_infos[static_cast<std::size_t>(index)].strSymbol : CString();
}

CString CZuCvBorders::GetName(int index) const {
    return index >= 0 && index < GetInfoCount() ? m_infos[static_cast<std::size_t>(index)].strName : CString();
}

std::uint32_t CZuCvBorders::GetKey(int index) const {
    if (index < 0 || index >= GetInfoCount()) {
        Diagnose(m_family->borderKeyRange);
        return 0;
    }
    return m_infos[static_cast<std::size_t>(index)].uKey;
}

// AddInfo takes a given key without looking for duplicates; if a key occurs twice, the first
// border wins here.
int CZuCvBorders::FindIndex(std::uint32_t key) const {
    for (int i = 0; i < GetInfoCount(); ++i) {
        if (m_infos[static_cast<std::size_t>(i)].uKey == key) return i;
    }
    return -1;
}

// The key hashes the time, the count and the last border. Two borders made within one
// second can meet the same text (after a removal, or next to a key read from a file), and
// amounts of one would then belong to both: the text is hashed again until the key is
// free.
std::uint32_t CZuCvBorders::CreateNewKey(const BorderInfo& last) const {
    const std::time_t now = KeyClock() ? KeyClock()() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d_%H:%M:%S", &local);
    CString text;
    // With two borders, the last having symbol "A", name "Sand" and key 7, the text is the time
    // stamp followed by "2ASand7". The casts are needed because Format takes variable arguments,
    // which undergo no conversion to a C string.
    text.Format("%s%d%s%s%d", stamp, GetInfoCount(), static_cast<const char*>(last.strSymbol),
                static_cast<const char*>(last.strName), static_cast<int>(last.uKey));
    std::uint32_t key = GetZuCvHash32(text);
    // Each retry starts again from the first text, giving "…#1", then "…#2", so the texts differ
    // on every pass until a key is found that no border in this list has.
    for (int again = 1; FindIndex(key) >= 0; ++again) {
        CString retry;
        retry.Format("%s#%d", static_cast<const char*>(text), again);
        key = GetZuCvHash32(retry);
    }
    return key;
}

int CZuCvBorders::AddInfo(int notify, const std::uint32_t* key) {
    BorderInfo info;
    // The key is made before the new border is stored, so the count and the last border in the
    // hash are those of the old list. back() on an empty vector is undefined, hence the blank
    // BorderInfo for the first one. A given key is used unchanged, which loading from XML needs to
    // keep the amounts linked.
    info.uKey = key != nullptr ? *key : CreateNewKey(GetInfoCount() > 0 ? m_infos.back() : BorderInfo{});
    m_infos.push_back(info);
    const int index = GetInfoCount() - 1;
    if (notify) Raise(m_family->borderAdded, index);
    return index;
}

// An index equal to the count is accepted and appends. The key is still derived from the last
// border in the list, not from the neighbour of the insertion place.
void CZuCvBorders::InsertInfo(int index, int notify) {
    if (index < 0 || index > GetInfoCount()) return;
    BorderInfo info;
    info.uKey = CreateNewKey(GetInfoCount() > 0 ? m_infos.back() : BorderInfo{});
    m_infos.insert(m_infos.begin() + index, info);
    if (notify) Raise(m_family->borderAdded, index);
}

// Amounts and colours live in other containers and keep their records under the removed key;
// readers must check with FindIndex whether a key still has a border. The event comes after the
// erase, so its index already denotes the border that followed, if there was one.
void CZuCvBorders::RemoveInfo(int index, int notify) {
    if (index < 0 || index >= GetInfoCount()) return;
    m_infos.erase(m_infos.begin() + index);
    if (notify) Raise(m_family->borderRemoved, index);
}

void CZuCvBorders::RemoveAllInfo(int notify) {
    m_infos.clear();
    m_ptActive = CPoint(0, 0);
    // The index -1 tells observers that the whole list was emptied and not a single row.
    if (notify) Raise(m_family->borderRemoved, -1);
}

// A non-empty text in the append row makes the border first; an equal text changes
// nothing.
void CZuCvBorders::SetText(int index, const char* text, CString BorderInfo::*field, int notify) {
    const CString value(text != nullptr ? text : "");
    // The added event goes out even when notify is 0, so observers learn of the new row in any
    // case; notify only governs the change event further down. Empty text in the append row makes
    // no border.
    if (!value.IsEmpty() && index == GetInfoCount()) AddInfo(1, nullptr);
    if (index < 0 || index >= GetInfoCount()) return;
    // The reference is taken only after the possible AddInfo, as growing the vector can move its
    // elements and would leave an earlier reference dangling.
    CString& stored = m_infos[static_cast<std::size_t>(index)].*field;
    if (stored == value) return;
    stored = value;
    if (notify) Raise(m_family->borderChanged, index);
}

void CZuCvBorders::SetSymbol(int index, const char* text, int notify) { SetText(index, text, &BorderInfo::strSymbol, notify); }

void CZuCvBorders::SetName(int index, const char* text, int notify) { SetText(index, text, &BorderInfo::strName, notify); }

void CZuCvBorders::SetActivePos(const CPoint& pt, int notify) {
    // The row may equal the count, since that is the append row: with two borders, rows 0 to 2 are
    // valid. A refused move leaves both the active and the previous position as they were.
    if (pt.x < 0 || pt.x > 1 || pt.y < 0 || pt.y > GetInfoCount()) {
        Diagnose(m_family->borderPosRange);
        return;
    }
    m_ptPrevious = m_ptActive;
    m_ptActive = pt;
    if (notify) Raise(m_family->borderActiveCell, 0);
}

// Stores the text and then moves on. With two borders and the cell (0, 2), the text "A" first
// makes a third border, so the move leads to (0, 3), the new append row. Empty text there adds
// nothing, and the move leads to (1, 0) instead.
void CZuCvBorders::SetTextToActiveCel(const char* text, int notify) {
    if (m_ptActive.x == 0) {
        SetSymbol(m_ptActive.y, text, notify);
    } else if (m_ptActive.x == 1) {
        SetName(m_ptActive.y, text, notify);
    } else {
        Diagnose(m_family->borderCellRange);
        return;
    }
    ChangeNextEditPos(notify);
}

void CZuCvBorders::ChangeNextEditPos(int notify) { SetActivePos(GetNextDownPos(m_ptActive), notify); }

// Runs down the symbol column including the append row, then down the name column, and stops at
// its end. With two borders: (0, 0), (0, 1), (0, 2), (1, 0), (1, 1), (1, 2), and then (1, 2)
// again.
CPoint CZuCvBorders::GetNextDownPos(const CPoint& cell) const {
    if (cell.y + 1 <= GetInfoCount()) return CPoint(cell.x, cell.y + 1);
    if (cell.x == 0) return CPoint(1, 0);
    return cell;
}

// ---- Master data ----

MasterInfo CZuCvSoilMasterData::GetMasterInfo(int index) const {
    MasterInfo info;
    if (!GetMasterInfo(index, &info)) Diagnose(m_family->masterInfoRange);
    return info;
}

int CZuCvSoilMasterData::GetMasterInfo(int index, MasterInfo* out) const {
    if (out == nullptr || index < 0 || index >= GetMasterInfoCount()) return 0;
    *out = m_infos[static_cast<std::size_t>(index)];
    return 1;
}

int CZuCvSoilMasterData::AddMasterInfo(int notify) {
    m_infos.emplace_back();
    const int index = GetMasterInfoCount() - 1;
    if (notify) Raise(m_family->masterAdded, index);
    return index;
}

void CZuCvSoilMasterData::InsertMasterInfo(int index, int notify) {
    if (index < 0 || index > GetMasterInfoCount()) return;
    m_infos.insert(m_infos.begin() + index, MasterInfo{});
    if (notify) Raise(m_family->masterAdded, index);
}

void CZuCvSoilMasterData::SetMasterInfo(int index, const MasterInfo& info, int notify) {
    if (index < 0 || index >= GetMasterInfoCount()) return;
    m_infos[static_cast<std::size_t>(index)] = info;
    if (notify) Raise(m_family->masterStored, index);
}

// Changes a copy and stores the whole entry through SetMasterInfo, so there is one place that
// raises the stored event. Unlike in CZuCvBorders::SetText, an equal text still raises it.
void CZuCvSoilMasterData::SetMasterSymbol(int index, const char* text, int notify) {
    if (index < 0 || index >= GetMasterInfoCount()) return;
    MasterInfo info = m_infos[static_cast<std::size_t>(index)];
    info.strSymbol = text != nullptr ? text : "";
    SetMasterInfo(index, info, notify);
}

void CZuCvSoilMasterData::SetMasterName(int index, const char* text, int notify) {
    if (index < 0 || index >= GetMasterInfoCount()) return;
    MasterInfo info = m_infos[static_cast<std::size_t>(index)];
    info.strName = text != nullptr ? text : "";
    SetMasterInfo(index, info, notify);
}

void CZuCvSoilMasterData::RemoveMasterInfo(int index, int notify) {
    if (index < 0 || index >= GetMasterInfoCount()) return;
    m_infos.erase(m_infos.begin() + index);
    if (notify) Raise(m_family->masterRemoved, index);
}

void CZuCvSoilMasterData::SetActiveMasterPos(const CPoint& pt, int notify) {
    // Only the column is checked. A row outside the list is dealt with in SetActiveMaster, which
    // returns without storing.
    if (pt.x < 0 || pt.x >= 2) {
        Diagnose(m_family->masterPosRange);
        return;
    }
    m_ptActive = pt;
    if (notify) Raise(m_family->masterActiveCell, 0);
}

void CZuCvSoilMasterData::SetActiveMaster(const char* text, int notify) {
    const CString value(text != nullptr ? text : "");
    // As with borders, text in the append row makes the entry first and reports it regardless of
    // notify. The active cell stays where it is, unlike after SetTextToActiveCel.
    if (!value.IsEmpty() && m_ptActive.y == GetMasterInfoCount()) AddMasterInfo(1);
    MasterInfo info;
    if (!GetMasterInfo(m_ptActive.y, &info)) return;
    if (m_ptActive.x == 0) {
        info.strSymbol = value;
    } else if (m_ptActive.x == 1) {
        info.strName = value;
    } else {
        Diagnose(m_family->masterActiveRange);
    }
    SetMasterInfo(m_ptActive.y, info, notify);
}

void CZuCvSoilMasterData::FixedMaterData() {
    m_ptActive = CPoint(0, 0);
    Raise(m_family->masterFixed, 0);
}

// ---- Colours ----

std::uint32_t CZuCvBorderColors::Get(std::uint32_t key) const {
    for (const BorderClassify& item : m_items) {
        if (item.uKey == key) return item.color;
    }
    return 0xFFFFFF;
}

// Replacing an existing record keeps one colour per key. No check is made that a border with the
// key exists, and white is stored like any other colour.
void CZuCvBorderColors::Set(std::uint32_t key, std::uint32_t color) {
    for (BorderClassify& item : m_items) {
        if (item.uKey == key) {
            item.color = color;
            return;
        }
    }
    m_items.push_back(BorderClassify{color, key});
}

BorderClassify CZuCvBorderColors::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        Diagnose(m_family->classifyRange);
        return BorderClassify{};
    }
    return m_items[static_cast<std::size_t>(index)];
}
