// CQoDrag: the elements being moved, rotated or scaled, shown at the cursor while the
// user picks the target. Its rubber part (a line from the base point, or a rectangle for
// scaling) fixes the cursor; the drag part walks the dragged records or elements,
// transforms a copy of each and draws it in XOR into one view. A drawing pass refuses to
// draw while an image is shown, and an erasing pass draws the same copies again. Large
// sets are drawn in pieces: a drawing pass gives up when the mouse has moved on, and the
// matching erase stops after exactly as many elements.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "cad/kernel/view/qo_rubber.h"
#include "platform/win/types.h"

class CQoDtb;
class CQoDtbRecord;
struct DtbRecord;
using DtbLoopProc = int (*)(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                            long data);
class CQoElemArray;
class CQoSch;
class SchHost;
class CQoWorkDtb;

class CQoDrag : public CQoRubber {
    VT_DECLARE_DYNCREATE(CQoDrag)

public:
    enum DragKind { kDragNone = 0, kDragMove = 1, kDragRotate = 2, kDragScale = 3 };
    // Mode bits.
    static constexpr std::uint32_t kModeNoBreak = 0x10;
    static constexpr std::uint32_t kModeIgnoreMask = 0x20;
    static constexpr std::uint32_t kModeLayerCursor = 0x40;
    // A drawing pass looks at the mouse every this many elements.
    static constexpr int kBreakStep = 250;
    // Sets above this many elements go through the view's off-screen copy.
    static constexpr int kOffscreenCount = 500;

    CQoDrag();
    ~CQoDrag() override;

    int FigClose(CQoFig* fig) override;
    void Reset(int erase) override;

    void SetPrll(CQoFig* target, const DPoint* base, int mode, double step, double length);
    void SetRote(CQoFig* target, const DPoint* centre, double start, double step);
    void SetZoom(CQoFig* target, const DRect* rect, double width, double height, int rectMode,
                 int flag);

    // The dragged set; each form clears the others.
    void SetElem(CQoFig* fig, CQoDtb* dtb, int* numbers, int count);
    void SetElem(CQoWorkDtb& work, int flag);
    void SetElem(CQoElemArray* elems, int attributeFlag);
    // The hits of a search (not owned; it must outlive the drag or be replaced). Defined
    // with the search (search/qo_sch.cpp), which binds itself as the drag's host.
    void SetElem(CQoSch* search);
    // The element-number list of the first form (not copied), null when another form gives
    // the set.
    const int* GetElemNumbers() const { return m_pNumbers; }

    // The search's figure when a search gives the set, else the source figure.
    CQoFig* GetFigSrc() const;
    CQoFig* GetDispFig() const { return GetFig(); }
    CQoFig* GetFigTarget() const { return m_pFigTarget; }
    void SetFigTarget(CQoFig* fig) { m_pFigTarget = fig; }
    std::uint32_t GetMode() const { return m_uMode; }
    void SetMode(std::uint32_t mode) { m_uMode = mode; }
    int GetColor() const { return m_nColor; }
    void SetColor(int colour) { m_nColor = colour; }
    int GetViewNo() const { return m_nDragView; }
    int GetLayNo() const { return m_nDragLayer; }
    int GetDispType() const { return static_cast<int>(m_nDragKind); }
    int GetDrawCount() const { return m_nDrawCount; }
    void IncDrawCount(int n) { m_nDrawCount += n; }
    platform::win::POINT& RefCursorOld() { return m_OldCursor; }

    // One pass; point receives the fixed cursor in the caller's coordinates. Without an
    // erase a pass draws only when nothing is shown.
    int Disp(CQoFig* fig, int view, int layer, DPoint* point, int erase);
    int Disp(int erase);
    int Erase() { return Disp(1); }
    // Draws the image again after its window was repainted.
    int Draw();
    // 1 when the pass should stop here.
    int IsBreak();

protected:
    // The dragged set copied into a private figure in the display figure's units; null
    // when there is nothing to copy or the copy fails.
    CQoFig* OpenWork();
    void CloseWork();
    using ElemProc = int (*)(int index, const CQoElem& e, long attr, long data);
    int Disp2(CQoFig* fig, int view, int layer, DPoint* point, int erase);
    using RecordObjectProc = int (*)(std::uint32_t flags, CQoDtbRecord* rec, long data);
    // The walk of the dragged set with a record, a record-object (a temporary database's
    // base-link walk) and an element callback; the callback's stop ends it.
    int Walk(DtbLoopProc recordFn, RecordObjectProc recordObjectFn, ElemProc elemFn, long data);
    static int PrllFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                        long data);
    static int RoteFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                        long data);
    static int ZoomFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                        long data);
    // The same through a record object read whole by the walk (data: the drag object).
    static int PrllFunc2(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int RoteFunc2(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int ZoomFunc2(std::uint32_t flags, CQoDtbRecord* rec, long data);
    static int PrllElemFunc(int index, const CQoElem& e, long attr, long data);
    static int RoteElemFunc(int index, const CQoElem& e, long attr, long data);
    static int ZoomElemFunc(int index, const CQoElem& e, long attr, long data);
    // The record walk shared by the three kinds: nodes recurse into their children.
    int RecordFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                   DtbLoopProc self);
    // A record object handed by the walk of the source database: its record goes to fn,
    // and the object itself serves the process path as it stands.
    int RecordObjectFunc(std::uint32_t flags, CQoDtbRecord* rec, DtbLoopProc fn);
    // Records with an entity process: read, transformed and drawn by the process; false
    // when the plain copy must be drawn instead.
    bool DrawByProcess(CQoDtb* dtb, std::uint32_t n, const DPoint& recLayerScale);
    // The transformed copy drawn; recLayerScale is the scale of the record's own layer.
    void DrawCopy(DtbRecord* copy, const DPoint& recLayerScale, bool element);
    // The kind's transform through ops (a raw record or a record object); the result of
    // the last operation.
    template <class Ops>
    int Transform(Ops& ops, int layNo, const DPoint& recLayerScale, bool element) const;
    int ElemFunc(const CQoElem& e, long attr);

    CQoFig* m_pFigTarget = nullptr;
    int m_nDragLayer = -1;
    DPoint m_DragLayerScale{1, 1};
    DPoint m_DragCursor{0, 0};
    std::uint32_t m_uMode = 0;
    CQoFig* m_pFigDisp = nullptr;
    DPoint m_FixCursor{0, 0};
    int m_nDragView = -1;
    std::uint32_t m_nDragKind = kDragNone;
    DRect m_Base{};
    int m_nScaleFlag = 0;
    DPoint m_Factors{0, 0};
    CQoFig* m_pFigSrc = nullptr;
    CQoSch* m_pSch = nullptr;
    SchHost* m_pSchHost = nullptr;  // the same search as the host the drag walks
    CQoDtb* m_pDtbSrc = nullptr;
    int* m_pNumbers = nullptr;
    int m_nNumbers = 0;
    int m_bWorkDtb = 0;
    CQoElemArray* m_pElems = nullptr;
    int m_bElemAttr = 0;
    int m_nDrawCount = 0;
    int m_nShownCount = 0;
    platform::win::POINT m_OldCursor{0, 0};
    int m_nElemCount = 0;
    CQoFig* m_pFigWork = nullptr;
    CQoDtbRecord* m_pRecord = nullptr;
    // The record object a temporary database's walk has just read; null otherwise.
    CQoDtbRecord* m_pGiven = nullptr;  // owned; reads the records that have a process
};
