// The part definitions of a figure: every figure keeps them as the top-level arrange nodes
// of one element database of its own, "ARRANGE DTB". A definition's record number is what
// its placements store in Link, and a placement's node name must equal its definition's
// name for the link to count.
//
// CQoArrangeCtrl is a light object bound to a figure and that database (created on the
// first binding): it writes definitions and their attribute records, copies definitions
// between figures, finds them by name, redraws their placements and unlinks placements
// when the database closes. Callers construct one on the stack wherever they need it.
// CQoSymbolCtrl is the same controller with a symbol-flavoured interface.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_object.h"
#include "cad/kernel/dtb/qo_undo_rec.h"

class CQoAreaElemArray;
class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CQoFigInt;
class CString;

// Attribute records: the element kind attribute with a 32-bit code followed by the value.
inline constexpr int kArrangeAttrName = 1;
inline constexpr int kArrangeAttrNumber = 2;
inline constexpr int kArrangeAttrDesigner = 3;
inline constexpr int kArrangeAttrNote1 = 4;  // to 8: "Note[1]" to "Note[5]"

class CQoArrangeCtrl : public CQoDtbObject {
    VT_DECLARE_DYNCREATE(CQoArrangeCtrl)

public:
    CQoArrangeCtrl() = default;
    explicit CQoArrangeCtrl(CQoFig* fig);
    CQoArrangeCtrl(const CQoArrangeCtrl&) = default;
    CQoArrangeCtrl& operator=(const CQoArrangeCtrl&) = default;
    ~CQoArrangeCtrl() override = default;

    // Binds the figure's arrange database, creating it when missing.
    void SetFig(FigHost* host) override;
    int FigClose(CQoFig* fig) override;
    // For the bound database: every top-level placement of the figure's other databases
    // loses its link, since its definitions go with the database; 1. Else 0.
    int DtbClose(CQoDtb* dtb) override;

    // The first top-level node of that name (case-sensitive); 0 when none or unbound.
    std::uint32_t Find(const char* name) const;
    int Remove(std::uint32_t recNo);
    int Remove(const char* name);

    // Opens an arrange node in database dtbNo (a definition in the arrange database, a
    // placement elsewhere) and returns its record number, 0 on failure. A zoom of 0 or
    // below becomes 1 and SMBCOND_ARRANGEAREA without an area is dropped, in the caller's
    // attribute too.
    std::uint32_t WriteBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                             _ArrangeExAttr* attr, CQoAreaElemArray* area);
    std::uint32_t WriteBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                             _ArrangeExAttr2* attr, CQoAreaElemArray* area);
    int WriteEnd(int dtbNo);
    int WriteAttrString(int dtbNo, int code, const char* text);
    int WriteAttrData(int dtbNo, int code, const void* data, std::uint32_t size);

    // The text of the first attribute with that code of definition defNo; 1 found.
    int ReadAttrString(std::uint32_t defNo, int code, CString* out) const;
    // The same on any record; a placement without one answers for its definition (one
    // bearing the placement's name).
    int ReadAttrString(int dtbNo, std::uint32_t recNo, int code, CString* out) const;
    // Copies the stored bytes after the code into out and returns their count; -1 when
    // there is no such attribute or the value does not fit in capacity bytes; 0 when the
    // record cannot be read.
    int ReadAttrData(std::uint32_t defNo, int code, void* out, std::uint32_t capacity) const;
    // The figure's non-empty information strings, each with its code; 1.
    int AddAttrStrings(CQoFigInt* settings, int dtbNo);

    // A definition made of the whole database srcDtbNo of src (whose definitions come
    // first when src is another figure); its record number or 0.
    std::uint32_t Add(CQoFig* src, int srcDtbNo, int layNo, const char* name, unsigned long cond,
                      const _ArrangeExAttr* attr, CQoAreaElemArray* area);
    // Copies definition defNo of src's arrange database here; where the copy begins, or 0.
    std::uint32_t CopyDtbElem(CQoFig* src, std::uint32_t defNo);
    // Exchanges two top-level definitions; placements keep pointing at the numbers.
    int UpdateLink(std::uint32_t a, std::uint32_t b);
    // The content of newNo replaces that of oldNo, and newNo goes; views are redrawn.
    int Replace(std::uint32_t oldNo, std::uint32_t newNo);
    // Find(name); with a time only a definition older than it.
    std::uint32_t ExistData(const char* name, const platform::win::SYSTEMTIME* time) const;
    int ExistData(CQoFig* src, int useTime) const;
    // Refreshes the same-named (with useTime: the outdated) definitions from src in place;
    // the number replaced.
    int ReplaceData(CQoFig* src, int useTime);
    // Draws every placement of defNo in database dtbNo (every database when negative).
    int Draw(int dtbNo, std::uint32_t defNo, int color) const;

    // Removes the definitions no placement uses and relinks the placements (of every
    // database, the definitions' own included) to the compacted numbers. 1, or 0 for a
    // figure with child figures, which is left unchanged.
    int Pack();
    // Brings definitions to the drawing unit: a definition made in another unit has its
    // content zoomed and records the unit in Zoom with SMBCOND_UNIT; placements outside
    // the arrange database are left to the drawing's unit step. 1 when the walks ended.
    int SetUnitRecordAll(double unit);
    static int SetUnitRecord(unsigned long flags, CQoDtbRecord* rec, long context);
    static int SetUnitRecordTerm(unsigned long flags, CQoDtbRecord* rec, long context);
    static int SetUnitRecordChildZoom(unsigned long flags, CQoDtbRecord* rec, long context);

    // Lists the definitions and the nodes inside them on the debugger output.
    void DebugPrint() const;

    // An arrange node loses its link (in the record copy; the caller updates); 1, else 0.
    static int ArrangeLinkOff(CQoDtbRecord* rec);

protected:
    // Creates "ARRANGE DTB" and binds it; its number or -1.
    int Create(CQoFig* fig);

private:
    std::uint32_t WriteBeginData(int dtbNo, int layNo, const char* name, unsigned long cond,
                                 _ArrangeExAttr* attr, std::uint32_t attrSize,
                                 CQoAreaElemArray* area);
    int ArrangeDtbNo() const;
};

class CQoSymbolCtrl : public CQoArrangeCtrl {
    VT_DECLARE_DYNCREATE(CQoSymbolCtrl)

public:
    CQoSymbolCtrl() = default;
    explicit CQoSymbolCtrl(CQoFig* fig) : CQoArrangeCtrl(fig) {}
    CQoSymbolCtrl(const CQoSymbolCtrl&) = default;
    CQoSymbolCtrl& operator=(const CQoSymbolCtrl&) = default;
    ~CQoSymbolCtrl() override = default;

    std::uint32_t AddSymbol(CQoFig* src, int srcDtbNo, const char* name, unsigned long cond,
                            const _ArrangeExAttr* attr);
    // Without an attribute a plain node without process.
    std::uint32_t WriteSymbolBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                                   _ArrangeExAttr* attr);
    std::uint32_t WriteSymbolBegin(int dtbNo, int layNo, const char* name, unsigned long cond,
                                   _ArrangeExAttr2* attr);
    // The innermost open node of dtbNo is "BaseModule::Symbol::" + name (any, when null).
    int IsSymbolBegin(int dtbNo, const char* name) const;
    int WriteSymbolEnd(int dtbNo);
    int WriteSymbolAttrString(int dtbNo, int code, const char* text);
    int ReadSymbolAttrString(std::uint32_t defNo, int code, CString* out) const;
    int ReadSymbolAttrString(int dtbNo, std::uint32_t recNo, int code, CString* out) const;
};

// An undo record whose redo clears a database's segment map for one record (0: the whole
// database); its undo does nothing.
class CQoUndoClearSegmap : public CQoUndoRec {
    VT_DECLARE_DYNCREATE(CQoUndoClearSegmap)

public:
    CQoUndoClearSegmap() { SetStatus(3); }
    CQoUndoClearSegmap(const CQoUndoClearSegmap&) = default;
    CQoUndoClearSegmap& operator=(const CQoUndoClearSegmap&) = default;
    ~CQoUndoClearSegmap() override = default;

    void Serialize(CArchive& ar) override;
    int DoUndo() override { return 1; }
    // 0 without a database controller.
    int DoRedo() override;

    std::uint32_t m_dwRecNo = 0;
};
