// Soil amounts per search point for two kinds of soil classes ("borders"): area borders,
// whose amounts are areas and which carry a colour, and slope borders, whose amounts are
// lengths. The parts of the model that the current manager and the old one share live
// here: the records, the amount array, the border list and the symbol and name master
// list. The two families differ only in their event numbers and the class names of
// their diagnostics, which a ZuCvSoilFamily gives.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "cad/convkernel/base/mvc_observer.h"
#include "cad/convkernel/road/zucv_qo_array.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/point.h"
#include "platform/win/types.h"

// An amount (quiet NaN: no value) of the border with the key.
struct AmountInfo {
    double dAmount;
    std::uint32_t uKey;
};

struct BorderInfo {
    CString strSymbol;
    CString strName;
    std::uint32_t uKey = 0;
};

struct MasterInfo {
    CString strSymbol;
    CString strName;
};

// The colour of the area border with the key.
struct BorderClassify {
    std::uint32_t color = 0xFFFFFF;
    std::uint32_t uKey = 0;
};

// The column titles of a grid: symbol, name, amount.
struct SoilDrawSet {
    CString strSymbol;
    CString strName;
    CString strAmount;
};

// Event numbers and diagnostic texts of one family of soil classes; the texts name the
// family's own classes.
struct ZuCvSoilFamily {
    const char* amountInfoRange;    // amount array's GetInfo
    const char* amountAtRange;      // amount array's GetAt
    const char* borderKeyRange;     // borders' GetKey
    const char* borderPosRange;     // borders' SetActivePos
    const char* borderCellRange;    // borders' SetTextToActiveCel
    const char* masterInfoRange;    // master's GetMasterInfo
    const char* masterPosRange;     // master's SetActiveMasterPos
    const char* masterActiveRange;  // master's SetActiveMaster
    const char* classifyRange;      // border colours' GetAt
    int borderChanged;
    int borderAdded;
    int borderRemoved;
    int borderActiveCell;
    int masterInit;
    int masterStored;
    int masterAdded;
    int masterRemoved;
    int masterActiveCell;
    int masterFixed;
};
extern const ZuCvSoilFamily kZuCvSoilFamily;
extern const ZuCvSoilFamily kZuCvSoilFamilyOld;

// The column titles' defaults.
class CZuCvSoilDataStr {
public:
    CZuCvSoilDataStr() = default;
    CZuCvSoilDataStr(const CZuCvSoilDataStr&) = default;
    // The titles are constant: assigning changes nothing.
    CZuCvSoilDataStr& operator=(const CZuCvSoilDataStr&) { return *this; }

    static const char* GetZUCV_SOILTITLE_SYMBOL() { return "記号"; }
    static const char* GetZUCV_SOILTITLE_NAME() { return "名称"; }
    static const char* GetZUCV_SOILTITLE_AREAAMOUNT() { return "数量(m2)"; }
    static const char* GetZUCV_SOILTITLE_SLOPEAMOUNT() { return "数量(m)"; }
    static const char* GetZUCV_SOILTITLE_COLOR() { return "カラー"; }
    // String id of the converter kernel's language resources.
    static CString GetCorvathResStr(unsigned id);
};

// The amounts of one search point, one per border key that has one.
class CZuCvAmountInfoArray {
public:
    explicit CZuCvAmountInfoArray(const ZuCvSoilFamily& family = kZuCvSoilFamily) : m_family(&family) {}
    CZuCvAmountInfoArray(const CZuCvAmountInfoArray&) = default;
    CZuCvAmountInfoArray& operator=(const CZuCvAmountInfoArray&) = default;
    virtual ~CZuCvAmountInfoArray() = default;

    int GetCount() const { return static_cast<int>(m_infos.size()); }
    // A copy; {0, 0} outside.
    AmountInfo GetAt(int index) const;
    // 0 for a null pointer or an index outside, else 1 with the copy.
    int GetAt(int index, AmountInfo* out) const;
    AmountInfo* GetAtRefInfo(int index);
    void SetAt(int index, const AmountInfo& info) { m_infos.at(static_cast<std::size_t>(index)) = info; }
    int Add(const AmountInfo& info);
    void Insert(int index, const AmountInfo& info);
    void RemoveAt(int index) { m_infos.erase(m_infos.begin() + index); }
    void RemoveAll() { m_infos.clear(); }
    // The first index with the key, -1 when none.
    int FindIndex(std::uint32_t key) const;

private:
    const ZuCvSoilFamily* m_family;
    std::vector<AmountInfo> m_infos;
};

// The area and the slope amounts of every search point, keyed by station hash; entry i
// of both belongs to the same search point. Owns the amount arrays.
class CZuCvSearchPointList {
public:
    CZuCvSearchPointList();
    virtual ~CZuCvSearchPointList() = default;
    // Two lists would own the same arrays.
    CZuCvSearchPointList(const CZuCvSearchPointList&) = delete;
    CZuCvSearchPointList& operator=(const CZuCvSearchPointList&) = delete;

    // New empty arrays under the hash: the index in the area list.
    int AddInfo(std::uint32_t hash);
    CZuCvAmountInfoArray* GetAreaInfo(std::uint32_t hash) const;
    CZuCvAmountInfoArray* GetSlopeInfo(std::uint32_t hash) const;
    CZuCvAmountInfoArray* GetAreaInfoRef(std::uint32_t hash) const { return GetAreaInfo(hash); }
    CZuCvAmountInfoArray* GetSlopeInfoRef(std::uint32_t hash) const { return GetSlopeInfo(hash); }
    int IsExistAreaData(std::uint32_t hash) const { return m_aryArea->GetIndex(hash) >= 0 ? 1 : 0; }
    int IsExistSlopeData(std::uint32_t hash) const { return m_arySlope->GetIndex(hash) >= 0 ? 1 : 0; }
    void Initialize();
    void Swap(CZuCvSearchPointList& other) noexcept {
        m_aryArea.swap(other.m_aryArea);
        m_arySlope.swap(other.m_arySlope);
    }

private:
    using Arrays = CZuCvAutoDelArray<CZuCvAmountInfoArray*, CZuCvAmountInfoArray*, std::uint32_t>;
    std::unique_ptr<Arrays> m_aryArea;
    std::unique_ptr<Arrays> m_arySlope;
};

// An ordered list of borders and the active cell of its grid (column 0 symbol, 1 name;
// the row equal to the count is the empty row for appending). Changes go to the parent
// subject as events.
class CZuCvBorders : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvBorders(CMVCEventSubject* parent, const ZuCvSoilFamily& family = kZuCvSoilFamily)
        : CMVCEventSubjectNotifier(parent), m_family(&family) {}

    int GetInfoCount() const { return static_cast<int>(m_infos.size()); }
    CString GetSymbol(int index) const;
    CString GetName(int index) const;
    // 0 outside.
    std::uint32_t GetKey(int index) const;
    int FindIndex(std::uint32_t key) const;

    // An empty border with the key (a new one when null): its index.
    int AddInfo(int notify, const std::uint32_t* key = nullptr);
    void InsertInfo(int index, int notify);
    void RemoveInfo(int index, int notify);
    void RemoveAllInfo(int notify);
    void SetSymbol(int index, const char* text, int notify);
    void SetName(int index, const char* text, int notify);

    CPoint GetActivePos() const { return m_ptActive; }
    // The position before the last accepted move (the event carries no pointer).
    CPoint GetPreviousActivePos() const { return m_ptPrevious; }
    void SetActivePos(const CPoint& pt, int notify);
    void SetTextToActiveCel(const char* text, int notify);
    void ChangeNextEditPos(int notify);

    // The clock of new keys (local time); a test sets a fixed one, null restores it.
    static void SetKeyClockForTesting(std::function<std::time_t()> clock);

private:
    CPoint GetNextDownPos(const CPoint& cell) const;
    void SetText(int index, const char* text, CString BorderInfo::*field, int notify);
    std::uint32_t CreateNewKey(const BorderInfo& last) const;
    void Raise(int id, int param) { OnZuCvSubjectEvent(static_cast<std::uint32_t>(id), param); }

    const ZuCvSoilFamily* m_family;
    std::vector<BorderInfo> m_infos;
    CPoint m_ptActive;
    CPoint m_ptPrevious;
};

// The symbol and name pairs from which border names are taken.
class CZuCvSoilMasterData : public CMVCEventSubjectNotifier {
public:
    explicit CZuCvSoilMasterData(CMVCEventSubject* parent, const ZuCvSoilFamily& family = kZuCvSoilFamily)
        : CMVCEventSubjectNotifier(parent), m_family(&family) {}

    int GetMasterInfoCount() const { return static_cast<int>(m_infos.size()); }
    // Empty outside.
    CString GetMasterSymbol(int index) const { return GetMasterInfo(index).strSymbol; }
    CString GetMasterName(int index) const { return GetMasterInfo(index).strName; }
    int AddMasterInfo(int notify);
    void InsertMasterInfo(int index, int notify);
    void SetMasterSymbol(int index, const char* text, int notify);
    void SetMasterName(int index, const char* text, int notify);
    void RemoveMasterInfo(int index, int notify);
    CPoint GetActiveMasterPos() const { return m_ptActive; }
    void SetActiveMasterPos(const CPoint& pt, int notify);
    void SetActiveMaster(const char* text, int notify);
    void FixedMaterData();
    void InitMasterInfo() { Raise(m_family->masterInit, 0); }
    void RemoveAllMasterInfo() { m_infos.clear(); }

private:
    MasterInfo GetMasterInfo(int index) const;
    int GetMasterInfo(int index, MasterInfo* out) const;
    void SetMasterInfo(int index, const MasterInfo& info, int notify);
    void Raise(int id, int param) { OnZuCvSubjectEvent(static_cast<std::uint32_t>(id), param); }

    const ZuCvSoilFamily* m_family;
    std::vector<MasterInfo> m_infos;
    CPoint m_ptActive;
};

// The colours of area borders by key.
class CZuCvBorderColors {
public:
    explicit CZuCvBorderColors(const ZuCvSoilFamily& family = kZuCvSoilFamily) : m_family(&family) {}
    // 0xFFFFFF when the key has none.
    std::uint32_t Get(std::uint32_t key) const;
    void Set(std::uint32_t key, std::uint32_t color);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // {0xFFFFFF, 0} outside.
    BorderClassify GetAt(int index) const;
    void SetAt(int index, std::uint32_t color) { m_items.at(static_cast<std::size_t>(index)).color = color; }
    void RemoveAll() { m_items.clear(); }

private:
    const ZuCvSoilFamily* m_family;
    std::vector<BorderClassify> m_items;
};

// Amounts as stored and shown: an empty text is NaN; full-width digits are made
// half-width before parsing.
double ZuCvSoilParseAmount(const char* text);
// The {value, key} record replaces the one with the key or is appended.
void ZuCvSoilStoreAmount(CZuCvAmountInfoArray& array, std::uint32_t key, double value);
// The value with all the decimals kept.
CString ZuCvSoilNumberText(double value, int decimals);
// The amount with decimals (keeping at least `kept`), empty for NaN or a missing key.
CString ZuCvSoilAmountText(const CZuCvAmountInfoArray* array, std::uint32_t key, int decimals, int kept);

class CZuTreeIni;

// Shared by both managers: the border items of a soil data file (the real children of the
// section, in order) and the master file. Gives each border's item name, which is also
// the name of its amount row below every search point.
std::vector<CString> ZuCvSoilReadBorders(CZuTreeIni& ini, const char* section, CZuCvBorders& borders,
                                         const std::function<void(int, std::uint32_t)>& setColor);
void ZuCvSoilWriteBorders(CZuTreeIni& ini, const char* section, const CZuCvBorders& borders,
                          const std::function<std::uint32_t(int)>& color);
// Calls visit with the path of every item below the section, in file order; 0 when the
// section is missing.
int ZuCvSoilForEachItem(CZuTreeIni& ini, const char* section, const std::function<void(const CString& path)>& visit);
// Calls store(border, text) for every non-empty value of the key in the border's row
// (rows[border]) below the search point's item.
void ZuCvSoilReadAmounts(CZuTreeIni& ini, const CString& item, const std::vector<CString>& rows, const char* key,
                         const std::function<void(int, const CString&)>& store);
int ZuCvSoilLoadMasterFile(const char* path, CZuCvSoilMasterData& master);
int ZuCvSoilSaveMasterFile(const char* path, const CZuCvSoilMasterData& master);
