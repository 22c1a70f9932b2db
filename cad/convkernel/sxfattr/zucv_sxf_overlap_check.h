// The cells of the SXF overlap check. Elements can only duplicate each other when they
// lie in one database, on one layer, under one parent, have one record data type and
// nearly the same reference point; one CZuCvSXFOverlapCheck holds the snapshots of such
// elements, and a cell also looks into its neighbour cells for elements whose reference
// points lie near a cell border.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "cad/kernel/calc/dtb_record.h"
#include "platform/mfc/object.h"

class CQoSyncUI;
class CZuCvFig;

// The snapshot of one element that the cells keep and the checker items compare field by
// field: the record head and the first 74 bytes of kind data keep the in-memory record's
// byte layout, without gaps.
// The kind data of an in-memory element record.
using DataArea = DtbRecKind;

struct VT_PACKED OverlapParam {
    std::int32_t nDtbNo;
    std::int32_t nElemNo;
    std::int32_t nDataType;
    ::RecHead RecHead;
    DataArea Data;
};
static_assert(sizeof(OverlapParam) == 110);
static_assert(offsetof(OverlapParam, nElemNo) == 4 && offsetof(OverlapParam, nDataType) == 8 &&
              offsetof(OverlapParam, RecHead) == 12 && offsetof(OverlapParam, Data) == 36);
static_assert(sizeof(RecHead) == 24 && sizeof(DataArea) == 74);

// One group of duplicated elements. paryElemNos is owned by the list that holds the group.
struct OverlapResultParam {
    int nDtbNo = 0;
    int nLayNo = 0;
    int nFatherNo = 0;
    int nDataType = 0;
    std::vector<unsigned int>* paryElemNos = nullptr;
};

// A list of groups; clearing or destroying it frees every group's element array.
class COverlapResultArray : public CObject {
public:
    COverlapResultArray() = default;
    COverlapResultArray(const COverlapResultArray&) = delete;
    COverlapResultArray& operator=(const COverlapResultArray&) = delete;
    ~COverlapResultArray() override { RemoveAll(); }

    int Add(const OverlapResultParam& group) {
        m_groups.push_back(group);
        return static_cast<int>(m_groups.size()) - 1;
    }
    int GetSize() const { return static_cast<int>(m_groups.size()); }
    // An index outside the list raises std::out_of_range.
    OverlapResultParam& GetAt(int index) { return m_groups.at(static_cast<std::size_t>(index)); }
    const OverlapResultParam& GetAt(int index) const { return m_groups.at(static_cast<std::size_t>(index)); }
    void RemoveAll();

private:
    std::vector<OverlapResultParam> m_groups;
};

// The comparison of two elements of one record data type; the converter records library
// registers one class per data type. Created by run-time class.
class CZuCvSXFCheckerItem : public CObject {
public:
    // Nonzero when `second` duplicates `first` in the drawing; both have one data type.
    virtual int IsOverlap(CZuCvFig* fig, OverlapParam* first, OverlapParam* second) = 0;
};

class CZuCvSXFOverlapCheck;

// The cells of one check in creation order, found by their 64-bit code; owns the cells.
class CZuCvSXFOverlapCheckList {
public:
    CZuCvSXFOverlapCheck* Find(std::int64_t code) const;
    // Adds the cell under the code and takes it over.
    CZuCvSXFOverlapCheck* Add(std::int64_t code, std::unique_ptr<CZuCvSXFOverlapCheck> cell);
    int GetSize() const { return static_cast<int>(m_cells.size()); }
    CZuCvSXFOverlapCheck* GetAt(int index) const { return m_cells.at(static_cast<std::size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<CZuCvSXFOverlapCheck>> m_cells;
    std::unordered_map<std::int64_t, CZuCvSXFOverlapCheck*> m_byCode;
};

class CZuCvSXFOverlapCheck : public CObject {
public:
    // `fatherNo` is the parent number of the walk that collected the cell's elements: the
    // cell code and the neighbour lookups both use it.
    explicit CZuCvSXFOverlapCheck(CZuCvFig* fig, int fatherNo = 0) : m_pFig(fig), m_nFatherNo(fatherNo) {}

    void Add(OverlapParam element) { m_aryParams.push_back(element); }
    const std::vector<OverlapParam>& GetOverlapParams() const { return m_aryParams; }
    void SetCheckerItem(CZuCvSXFCheckerItem* item) { m_pItem = item; }
    CZuCvSXFCheckerItem* GetCheckerItem() const { return m_pItem; }
    int GetFatherNo() const { return m_nFatherNo; }

    // Appends the cell's duplicate groups to `results`: the number of groups now in the
    // results, 0 without an item, -1 when the sync object reports cancellation.
    int DoCheck(COverlapResultArray* results, CQoSyncUI* sync, const CZuCvSXFOverlapCheckList* cells);

    // The reference point of an element by its data type; (0, 0) for types without one.
    static DPoint GetOverlapFilterKey(int dataType, const DataArea& data);
    // The cell code of "%d:%d:%d:%d:%.0f:%.0f" (x and y are whole numbers already).
    static std::int64_t GetOverlapCheckerKey(int dtbNo, int layNo, int fatherNo, int dataType, double x, double y);
    // The reference point scaled by the arrangement zoom of the element's database; the
    // point unscaled when the drawing lacks that database.
    static DPoint GetScaledKey(CZuCvFig* fig, const OverlapParam& element);
    // Near a cell border: the fraction of |v| lies within 0.49 to 0.51.
    static int IsLimitArea(double value);
    // The whole number next to v that v was not rounded to.
    static double GetNeighborValue(double value);

private:
    int DoCheckSub(OverlapParam element, OverlapResultParam* group);
    CZuCvSXFOverlapCheck* GetNeighbor(const OverlapParam& element, double x, double y,
                                      const CZuCvSXFOverlapCheckList* cells) const;
    CZuCvSXFOverlapCheck* GetXNeighborChecker(const OverlapParam& element, const DPoint* p,
                                              const CZuCvSXFOverlapCheckList* cells) const;
    CZuCvSXFOverlapCheck* GetYNeighborChecker(const OverlapParam& element, const DPoint* p,
                                              const CZuCvSXFOverlapCheckList* cells) const;
    CZuCvSXFOverlapCheck* GetXYNeighborChecker(const OverlapParam& element, const DPoint* p,
                                               const CZuCvSXFOverlapCheckList* cells) const;

    std::vector<OverlapParam> m_aryParams;
    CZuCvSXFCheckerItem* m_pItem = nullptr;
    CZuCvFig* m_pFig = nullptr;
    int m_nFatherNo = 0;
};
