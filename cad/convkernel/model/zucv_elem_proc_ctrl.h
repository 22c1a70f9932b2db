// Batch edits over the elements of a drawing, a database or a working set: colour
// exchanges, fills switched off, grouped symbols and hatchings broken up (or the
// hatchings deleted),
// SXF attributes stripped, the look scaled, and the preparation of
// elements for white-fill and numbered printing. CZuCvBaseProcCtrl holds the scope and
// walks it; CZuCvElemProcCtrl holds one batch's settings and applies them to every
// record, nodes entered.
#pragma once

#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "platform/mfc/array.h"
#include "platform/mfc/object.h"

class CQoDtb;
class CQoDtbRecord;
class CQoFig;
class CQoWorkDtb;

class CZuCvBaseProcCtrl : public CObject {
    VT_DECLARE_DYNCREATE(CZuCvBaseProcCtrl)

public:
    CZuCvBaseProcCtrl() = default;
    ~CZuCvBaseProcCtrl() override = default;

    // A null database: every database of the drawing. With the base-link flag the
    // records that the (temporary) database's entries refer to are walked. 1.
    int SetData(CQoFig* fig, CQoDtb* dtb, int baseLink);
    int SetData(CQoFig* fig) { return SetData(fig, nullptr, 0); }
    // The work database's drawing and database; 0 when it has no database.
    int SetData(CQoWorkDtb* work, int baseLink);

    CQoFig* GetFig() const { return m_pFig; }
    CQoDtb* GetDtb() const { return m_pDtb; }
    int GetBaseLink() const { return m_nBaseLink; }

protected:
    // The kernel loop's result: the last non-zero result of fn; a negative one stops the
    // walk. The scope is left as it was, so the control can walk again.
    int LoopData(DtbReadProc fn, long data, int withNodes);

    CQoFig* m_pFig = nullptr;
    CQoDtb* m_pDtb = nullptr;
    int m_nBaseLink = 0;
};

class CZuCvElemProcCtrl : public CZuCvBaseProcCtrl {
    VT_DECLARE_DYNCREATE(CZuCvElemProcCtrl)

public:
    CZuCvElemProcCtrl() = default;
    ~CZuCvElemProcCtrl() override = default;

    // Appends one pair: colour number oldNo becomes newNo (the first pair listed wins).
    void SetChangeColorNo(unsigned oldNo, unsigned newNo);
    void SetFillOff() { m_nFillOff = 1; }
    // Grouped hatchings (inside a group) are deleted when deleteHatching is non-zero.
    void SetRemoveGroupArrange(int deleteHatching);
    void SetForceRemoveSxfAttr() { m_nForceRemoveSxfAttr = 1; }

    // Applies the settings to every record of the scope, nodes included; 1 when the walk
    // succeeded.
    int DoProc();
    // The records' entity processes change their look by the x and y factors (line-end
    // sizes and the like); 0 unless both factors are above zero. 1 when the walk
    // succeeded.
    int DoZoomLook(DPoint zoom);
    // Hands each record and the list to its record sub-entity processes; 0 for an empty
    // list.
    int DoFillWhitePrint(const CUIntArray& list);
    // Fill elements of a colour at a listed zero-based palette index + 1 become white;
    // 0 for an empty list.
    int DoNumberRecPrint(const CUIntArray& list);
    // The new colour of a listed old colour: 1 with out set, else 0.
    int ExChangeColorNo(int color, int* out) const;
    // Replaces the hatching by the plain converter elements it resolves into (an area
    // control without its fill) in its own database, and deletes it: 1, 0 when it is no
    // readable hatching of a drawing.
    static int RemoveGroupHatching(CQoDtbRecord* rec);

    virtual int DoElemProc(std::uint32_t flags, CQoDtbRecord* rec);
    virtual int pColorProcRecord(CQoDtbRecord* rec);
    virtual int pFillProcRecord(CQoDtbRecord* rec);
    virtual int pArrangeProcRecord(CQoDtbRecord* rec);
    virtual int pSxfAttrProcRecord(CQoDtbRecord* rec);

protected:
    static int DoElemProcFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int FillWhiteFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int ZoomLookFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int NumberPrintFunc(std::uint32_t flags, CQoDtbRecord* rec, long data);
    int NumberRecPrint(CQoDtbRecord* rec);

    CUIntArray m_aOldColors;
    CUIntArray m_aNewColors;
    int m_nFillOff = 0;
    int m_nRemoveGroupArrange = 0;
    int m_nDeleteGroupHatching = 0;
    DPoint m_Zoom{1.0, 1.0};
    int m_nForceRemoveSxfAttr = 0;
    CUIntArray m_aWhitePrint;
    CUIntArray m_aNumberPrint;
};
