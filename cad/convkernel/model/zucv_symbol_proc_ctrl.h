// The converter kernel's symbol process control: a symbol is a drawing of its own that
// other drawings place; the control decides whether a target drawing's definition of the
// symbol is older than the symbol file, and copies a placed symbol's definition out as
// plain elements.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/util/path_string.h"

class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;
class CUIntArray;
class CZuCvFig;

class CZuCvSymbolProcCtrl {
public:
    CZuCvSymbolProcCtrl() { CZuCvSymbolProcCtrl::InitSymbolCtrl(); }
    CZuCvSymbolProcCtrl(const CZuCvSymbolProcCtrl&) = default;
    CZuCvSymbolProcCtrl& operator=(const CZuCvSymbolProcCtrl&) = default;
    virtual ~CZuCvSymbolProcCtrl() = default;

    // The symbol drawing (not owned) and its document's path.
    void SetData(CZuCvFig* symbol);
    // The work database's drawing, with its database as the symbol's elements.
    void SetData(CQoWorkDtb* work, int value);
    void SetArrangeParam(const ArrangeParam& place) { m_Arrange = place; }
    void SetSizeMode(int mode) { m_nSizeMode = mode; }

    // 1 when the target holds a definition of this symbol older than the symbol file,
    // or an older copy of a definition the symbol drawing holds; *defNo (when given) gets
    // the outdated definition's number or 0. 0 for the symbol drawing itself, and when
    // the symbol file cannot be read (the output is then left alone).
    int IsSymbolReplace(CZuCvFig* target, unsigned long* defNo);

    // Loop step: appends the child's element number; 0 so that the loop goes on.
    static int ChildElemNoArray(std::uint32_t flags, CQoDtbRecord* child, long array);
    // Copies the elements of the placed symbol's definition, untransformed, into the
    // target database: 1, -2 without an arrangement attribute, -20 when the definition
    // cannot be read.
    static int ExpandSymbolRecord(CQoDtbRecord* record, CQoFig* target, CQoDtb* targetDtb);

    CQoFig* GetSymbolFig() const { return m_pSymbolFig; }
    CQoFig* GetTargetFig() const { return m_pTargetFig; }

protected:
    virtual void InitSymbolCtrl();

private:
    CQoFig* m_pSymbolFig = nullptr;
    CQoDtb* m_pSourceDtb = nullptr;
    int m_nSourceValue = 0;
    CQoArrangeParam m_Arrange;
    int m_nSizeMode = 0;
    CQoPathString m_strSymbolPath;
    CQoFig* m_pTargetFig = nullptr;
};

// The drawing that holds the placed-part definitions of a drawing: its father, or itself
// without one (or when the kernel marks the father link as not sharing definitions).
CQoFig* GetArrangeHolderFig(CQoFig* fig);
