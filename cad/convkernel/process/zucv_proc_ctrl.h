// The converter kernel's process controls over the kernel's (CQoProcCtrl).
//
// CZuCvCustomProcCtrl is the kernel's control with one per-record callback after the
// geometric edit; the sheet control expands arranged parts into sheets with it.
//
// CZuCvProcCtrl carries records between sheets: each sheet is a database with its own
// arrange parameter, and a record copied or moved "as it looks" is re-expressed from its
// sheet's parameter into the destination's, so that it keeps its place on the layout
// paper. The drawing frame, sheet-display and draw-database records never move. This
// control offers the look copy and move and the look transforms; the translation of edit
// parameters between sheets, pictures postponed to a second pass, SXF figure IDs and the
// attribute exchange with converter attributes are not part of it yet.
#pragma once

#include <cstdint>

#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_proc_ctrl.h"

class CQoDtb;
class CQoDtbRecord;
class CQoFig;

class CZuCvCustomProcCtrl : public CQoProcCtrl {
    VT_DECLARE_DYNCREATE(CZuCvCustomProcCtrl)

public:
    using CallBack = void (*)(CQoDtbRecord* rec, CQoProcCtrl* ctrl, long user);

    CZuCvCustomProcCtrl() { Reset(); }
    CZuCvCustomProcCtrl& operator=(const CZuCvCustomProcCtrl& other);
    ~CZuCvCustomProcCtrl() override = default;

    // Callback and user value cleared (the kernel's parameters stay).
    void Reset() {
        m_pCallBack = nullptr;
        m_lUser = 0;
    }
    // The kernel's move or copy with the callback after each record's geometric edit; the
    // callback stays until Reset or the next call. The kernel's result.
    int CallBackMove(CQoFig* fig, CQoDtb* dtb, CallBack fn, long user);
    int CallBackCopy(CQoFig* fig, CQoDtb* dtb, int count, CallBack fn, long user);

    int pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;

private:
    CallBack m_pCallBack = nullptr;
    long m_lUser = 0;
};

class CZuCvProcCtrl : public CQoProcCtrl {
    VT_DECLARE_DYNCREATE(CZuCvProcCtrl)

public:
    CZuCvProcCtrl() = default;
    ~CZuCvProcCtrl() override = default;

    // Moves and copies whose records keep their look: each is re-expressed from its
    // sheet's arrange parameter into that of the look sheet (or of the destination
    // database). The kernel's result.
    int MoveLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb);
    int CopyLook(CQoFig* fig, CQoDtb* sheet, CQoDtb* dtb, int count);

    // 1 when the two parameters place a drawing alike: scales (times 1000), base points
    // and angles equal within the kernel's tolerance.
    static int EqualArrangeParam(const ArrangeParam* a, const ArrangeParam* b);
    // The record re-expressed from one parameter into the other, in place (not written);
    // 0 when nothing was to be done.
    static int LookRecord(CQoDtbRecord* rec, const ArrangeParam* from, const ArrangeParam* to, unsigned long zoomFlags);
    static void LookArrangePoint(DPoint* point, const ArrangeParam* from, const ArrangeParam* to);

    int pMoveRecord(CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;
    int CopyProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;
    int MoveProc(std::uint32_t flags, CQoDtbRecord* rec, CQoProcCtrl* ctrl) override;

private:
    // The drawing frame and the sheet-display and draw-database nodes stay where they are.
    static bool IsFixedRecord(CQoDtbRecord* rec);

    CQoDtb* m_pLookSheet = nullptr;
    int m_bLook = 0;
};
