// CZuCvDimElemRule: how the parts of a converter dimension are classified. One immutable,
// process-wide table object answers which line-like parts a dimension has (the rows, in a
// fixed order that every caller indexes by), whether each shows a start and an end tip,
// which converter data type a dimension record's process name stands for, and which
// converter sub-entity process belongs to a part's kernel process. Two tree walks stamp
// every record of one dimension with its data type and sheet number, or with its
// sub-entity process.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "cad/kernel/dimension/qo_dimension.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/object.h"

class CQoDtbRecord;

// Rows of the dimension-line table, by number.
enum ZuCvDimLineRow : int {
    kZuCvDimRowLine = 0,          // dimension line with both tips
    kZuCvDimRowRadiusLine = 1,    // dimension line of a radius, end tip only
    kZuCvDimRowExtLine1 = 2,
    kZuCvDimRowExtLine2 = 3,
    kZuCvDimRowExtDLine1 = 4,     // first extended dimension line, start tip
    kZuCvDimRowExtDLine1End = 5,  // the same of angular serial dimensions, end tip
    kZuCvDimRowExtDLine2 = 6,
    kZuCvDimRowExtDLineFree = 7,  // on neither side
    kZuCvDimRowLeader = 8,
    kZuCvDimRowLeader2 = 9,
};

class CZuCvDimElemRule : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvDimElemRule)

public:
    CZuCvDimElemRule();
    ~CZuCvDimElemRule() override;
    CZuCvDimElemRule(const CZuCvDimElemRule&) = delete;
    CZuCvDimElemRule& operator=(const CZuCvDimElemRule&) = delete;

    int GetDimLineFlagCount() const { return static_cast<int>(LineRows.size()); }
    // A row outside the table throws CInvalidArgException.
    int GetDimLineFlag(int row) const { return Row(row).Flag; }
    int GetDimLineNotFlag(int row) const { return Row(row).NotFlag; }
    int GetDimLineTips(int row) const { return Row(row).Tips; }
    int GetDimLineTipe(int row) const { return Row(row).Tipe; }

    // The part of dim that the row stands for, or null.
    CQoDimEntity* FindZuCvDimLine(CQoDimension* dim, int row) const;
    // The first valid text of dim, or null.
    CQoDimEntity* FindZuCvDimText(CQoDimension* dim) const;

    // Data type and sheet number into the records; 1, or 0 at the first failure.
    int SetBaseInfo(CQoDimEntity* entity, int dataType, int sheetNo) const;
    int SetBaseInfo(CQoDimension* dim, int sheetNo) const;
    // The whole dimension that holds the record; a negative sheet number takes the
    // record's own.
    int SetBaseInfo(CQoDtbRecord* rec, int sheetNo) const;
    // Sub-entity processes into the records; 1, or 0 at the first failure.
    int SetSubEntity(CQoDimEntity* entity, const char* name) const;
    int SetSubEntity(CQoDimension* dim) const;
    int SetSubEntity(CQoDtbRecord* rec) const;

    // The data type of a dimension process name, -1 when it has no row.
    int GetDimDataType(const char* name) const;
    // The sub-entity process of a kernel part process name, "" when it has no row.
    CString GetDimSubEntity(const char* name) const;

protected:
    int AddDimLineFlag(int flag, int notFlag, int tips, int tipe);
    int AddDimDataType(const char* name, int dataType);
    int AddDimSubEntity(const char* kernelName, const char* subEntityName);

private:
    struct LineRow {
        int Flag;
        int NotFlag;
        int Tips;
        int Tipe;
    };
    struct DataTypeRow {
        std::string Name;
        int DataType;
    };
    struct SubEntityRow {
        std::string KernelName;
        std::string SubEntityName;
    };
    const LineRow& Row(int row) const;
    // Stamps the dimension and its children (and theirs, one level down) with stamp; the
    // walk of both tree forms.
    template <class Stamp>
    static int WalkDimension(CQoDimension* dim, Stamp stamp);

    std::vector<std::unique_ptr<LineRow>> LineRows;
    std::vector<std::unique_ptr<DataTypeRow>> DataTypeRows;
    std::vector<std::unique_ptr<SubEntityRow>> SubEntityRows;
};

// The process-wide rule; never null.
CZuCvDimElemRule* GetZuCvDimElemRule();

// Hands f each part of dim that a row of the rule stands for and that is a Part, in row
// order. An f that answers bool stops the walk with true; whether it was stopped.
template <class Part, class F>
bool ForEachZuCvDimLine(CQoDimension* dim, F&& f) {
    const CZuCvDimElemRule* rule = GetZuCvDimElemRule();
    for (int row = 0; row < rule->GetDimLineFlagCount(); ++row) {
        auto* part = dynamic_cast<Part*>(rule->FindZuCvDimLine(dim, row));
        if (part == nullptr) continue;
        if constexpr (std::is_void_v<std::invoke_result_t<F&, Part*>>)
            f(part);
        else if (f(part))
            return true;
    }
    return false;
}

// The same over the child dimensions (spans) of a serial dimension, span by span.
template <class Part, class F>
bool ForEachZuCvSpanLine(CQoDimension* serial, F&& f) {
    for (POSITION pos = serial->GetEntHeadPosition(); pos != nullptr;) {
        auto* span = dynamic_cast<CQoDimension*>(serial->GetEntNext(pos));
        if (span != nullptr && ForEachZuCvDimLine<Part>(span, f)) return true;
    }
    return false;
}
