// The converter kernel's symbol process control: a symbol is a drawing of its own that
// other drawings place; the control decides whether a target drawing's definition of the
// symbol is older than the symbol file, and copies a placed symbol's definition out as
// plain elements.
#pragma once

#include <cstdint>
#include <string>

#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/util/path_string.h"

class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;
class CUIntArray;
class CZuCvFig;
class CZuCvRecord;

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
    // Replaces the placed symbol by its elements, placed, scaled and rotated as the
    // placement says (with the extended placement's pen and colour), on the layer given
    // (0xFFFF keeps the elements' own), and deletes the placed symbol: 1. A negative code
    // with the drawing unchanged: kBadLayer for a layer the drawing does not have, else
    // the code of ExpandSymbolRecord.
    static int RemoveGroupSymbol(CQoDtbRecord* record, int layer);
    static constexpr int kBadLayer = -3;

    // Defines the symbol in the target's part library when it is not there yet (found by
    // name) and places it in database dtbNo: the placed record's element number, 0 when
    // the write failed. Without a name the symbol drawing's "Name", "Note[1]" or file
    // name names it.
    std::uint32_t WriteSymbolElem(CZuCvFig* target, int dtbNo, const char* name);
    // The symbol drawing's elements, moved to the placement, as one group node in database
    // dtbNo: the node's element number, 0 when it cannot be written.
    std::uint32_t WriteGroupElem(CZuCvFig* target, int dtbNo);
    // The symbol drawing's elements into the work set: layer exchanged, the origin moved
    // to (0, 0), zoomed and turned by the placement; with resolve the placed parts are
    // resolved first.
    void GetResolveDtb(CQoWorkDtb* out, int resolve, int removeGroupArrange);
    // The library's definition replaces definition number `definition` of the target
    // (placements in the symbol drawing brought up to date first): the replace result, 0
    // for the symbol drawing itself or definition 0.
    int SymbolReplace(CZuCvFig* target, unsigned long definition);
    // A converter symbol record whose definition the drawing no longer holds is deleted:
    // the delete result, else 0.
    static int RemoveNonuseSymbol(CZuCvRecord* record);

    CQoFig* GetSymbolFig() const { return m_pSymbolFig; }
    CQoFig* GetTargetFig() const { return m_pTargetFig; }

protected:
    virtual void InitSymbolCtrl();

private:
    // "BaseModule::Figure::" followed by the name, or by the symbol drawing's "Name",
    // "Note[1]" or file name without extension.
    CString SymbolName(const char* name) const;
    // "BaseModule::Group::部品::" followed by the symbol drawing's "Name", "Note[1]" or
    // file name.
    CString GroupName() const;
    // The symbol drawing's "Name", else "Note[1]", else its file name without extension.
    CString FigureName() const;
    // The placement block of a definition: base point the symbol's origin, zoom its unit.
    void DefinitionBlock(_ArrangeExAttr* block) const;
    // The symbol file's time stamp and path, when there is a file.
    void SourceStamp(_ArrangeExAttr* block) const;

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
