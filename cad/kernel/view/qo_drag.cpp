// The drag feedback: the set given, the passes that draw and erase it, and the transforms
// of the copies.
#include "cad/kernel/view/qo_drag.h"

#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/record_transforms.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_work_dtb.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/figure/fig_services.h"
#include "cad/kernel/view/drag_copy.h"
#include "cad/kernel/view/sch_host.h"
#include "cad/kernel/view/qo_view_ctrl.h"
#include "platform/win/system/input_state.h"

// Draws a moving preview of a set of elements while the user moves, turns or scales them, and
// takes it off again. A Set call stores the kind of drag and its base, SetElem stores what is
// dragged, and Disp then runs alternate draw and erase passes through Disp2. Disp2 fixes the
// cursor, works out the factors and lets Walk hand over the records or free elements, which
// Transform changes as copies. An erase pass repeats the same walk, so the kind, base, set and
// cursor must stay unchanged between the two passes. The number drawn is shared state: it tells
// the passes apart and shows the erase pass where an interrupted draw stopped.
VT_IMPLEMENT_DYNCREATE(CQoDrag, CQoRubber)

namespace {

// These bits make up the mask that Disp2 gathers and hands to DrawSetLock.
constexpr unsigned kLockColour = 0x10;
constexpr unsigned kLockLayer = 0x4;
constexpr unsigned kLockWidth = 0x40;

// Without a figure, a layer control or a valid layer number the scale is 1 by 1, so callers can
// multiply and divide by the result without a special case. Layer -1 relies on this.
DPoint LayerScaleOf(const CQoFig* fig, int layer) {
    if (fig == nullptr || fig->GetLayerCtrl() == nullptr || layer < 0) return {1, 1};
    const QoLayerScale s = fig->GetLayerCtrl()->GetScale(layer);
    return {s.x, s.y};
}

// Turns shown coordinates into a layer's own by dividing each axis by its scale. Neither part of b
// may be zero.
DPoint Div(const DPoint& a, const DPoint& b) {
    return {a.x / b.x, a.y / b.y};
}

// The angle is in degrees, as cosd, sind and the start angle in m_Base.Max.x expect: from (0, 0)
// to (0, 5) it is 90.
double Direction(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// The three operations on an in-memory record.
struct RawOps {
    DtbRecord* rec;
    void SetLayNo(int layer) { rec->Rec.LayNo = static_cast<std::uint16_t>(layer); }
    int Prll(const DPoint& v) { return qoPrllDtbRecord(&v, rec); }
    int Rote(const DPoint* centre, double angle) { return qoRoteDtbRecord(centre, angle, rec); }
    int Zoom(const DPoint& base, const DPoint& f, int flag) {
        return qoZoomDtbRecord(&base, &f, flag, rec);
    }
};

// The same through the record object, whose process may refuse or do the work.
struct ObjectOps {
    CQoDtbRecord* rec;
    void SetLayNo(int layer) { rec->SetLayNo(layer); }
    int Prll(const DPoint& v) { return rec->MovePrll(&v); }
    int Rote(const DPoint* centre, double angle) { return rec->MoveRote(centre, angle); }
    int Zoom(const DPoint& base, const DPoint& f, int flag) {
        return rec->MoveZoom(&base, &f, static_cast<unsigned long>(flag));
    }
};

}  // namespace

CQoDrag::CQoDrag() : m_pRecord(new CQoDtbRecord) {
    m_nColor = 0x30001;
    Reset(0);
}

// An erase pass may walk the work figure, so the preview goes first and the figure is deleted
// after it.
CQoDrag::~CQoDrag() {
    Erase();
    CloseWork();
    delete m_pRecord;
}

// A host set in m_pSchHost takes precedence over m_pFigSrc.
CQoFig* CQoDrag::GetFigSrc() const {
    return m_pSchHost != nullptr ? m_pSchHost->GetSchFig() : m_pFigSrc;
}

// Builds a private figure, starting from a copy of the displayed one, and copies the dragged set
// into it in the displayed figure's units. m_pFigDisp must be set beforehand. On failure it
// returns null and leaves no work figure, and Disp then draws from the source itself.
CQoFig* CQoDrag::OpenWork() {
    CloseWork();
    CQoFig* src = GetFigSrc();
    if (src == nullptr || m_pFigDisp == nullptr) return nullptr;
    auto* work = dynamic_cast<CQoFig*>(VT_RUNTIME_CLASS(CQoFig)->CreateObject());
    if (work == nullptr) return nullptr;
    m_pFigWork = work;
    const CQoFigInt* from = src->GetFigInt();
    const CQoFigInt* to = m_pFigDisp->GetFigInt();
    // The factor is source unit over target unit: 1000 against 1 gives 1000. A missing figure
    // interior or a zero target unit leaves the sizes as they are.
    const double k = from != nullptr && to != nullptr && !ZERO(to->GetUnit())
                         ? from->GetUnit() / to->GetUnit()
                         : 1.0;
    work->Copy(*m_pFigDisp, 0x10790);
    // A move of nothing: the copy stays where it is, only its units change.
    const DPoint first = m_nDragKind == kDragScale ? DPoint{0, 0} : m_Base.Min;
    const DragSource source{m_pSchHost, m_pFigSrc, m_pDtbSrc, m_pNumbers, m_nNumbers, m_bWorkDtb};
    if (src->GetServices().GetDragCopy().CopyInto(source, *work, first, k) == 0) {
        CloseWork();
        return nullptr;
    }
    return m_pFigWork;
}

void CQoDrag::CloseWork() {
    delete m_pFigWork;
    m_pFigWork = nullptr;
}

// Erasing has to come first, since the erase pass still needs the kind, the base and the source
// pointers cleared below. The rubber's own Reset gets 0 because any erasing is already done by
// then.
void CQoDrag::Reset(int erase) {
    if (erase != 0) Erase();
    CQoRubber::Reset(0);
    m_nDragKind = kDragNone;
    m_Base = DRect{};
    m_nScaleFlag = 0;
    m_Factors = {0, 0};
    m_DragLayerScale = {0, 0};
    m_DragCursor = {0, 0};
    m_pFigTarget = m_pFigDisp = m_pFigSrc = nullptr;
    m_pSch = nullptr;
    m_pSchHost = nullptr;
    m_pDtbSrc = nullptr;
    m_pNumbers = nullptr;
    m_nNumbers = 0;
    m_bWorkDtb = 0;
    m_pElems = nullptr;
    m_bElemAttr = 0;
    m_uMode = 0;
    SetFig(nullptr);
    CQoRubber::m_nViewNo = -1;
    // The value -1 stands for no layer and no view; Disp refuses a negative view, and Disp2 leaves
    // the layer unlocked.
    m_nDragLayer = -1;
    m_nDragView = -1;
    m_nDrawCount = m_nShownCount = m_nElemCount = 0;
    m_OldCursor = {0, 0};
    CloseWork();
}

// Reacts only to the figure the preview is tied to. Reset gets 0, so nothing more is drawn into a
// figure that is closing.
int CQoDrag::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    Reset(0);
    CQoFigObject::FigClose(fig);
    SetFig(nullptr);
    return 1;
}

// The old preview is erased before any field changes, because the erase pass computes its copies
// again from the stored kind and base. A null base leaves m_Base.Min as it was.
void CQoDrag::SetPrll(CQoFig* target, const DPoint* base, int mode, double step, double length) {
    Erase();
    CQoRubber::SetLine(nullptr, base, mode, step, length, 0.0, 1);
    m_pFigTarget = target;
    m_nDragKind = kDragMove;
    if (base != nullptr) m_Base.Min = *base;
    m_nColor &= ~0x40000;
}

void CQoDrag::SetRote(CQoFig* target, const DPoint* centre, double start, double step) {
    Erase();
    // The sign of the step chooses the rubber's mode and its size is passed separately: 15 gives
    // mode 3 with 15, -15 gives mode 6 with 15, and a step of about zero gives mode 0.
    const int mode = ZEROANGLE(step, 1.0) ? 0 : (step > 0 ? 3 : 6);
    CQoRubber::SetLineEx(nullptr, centre, mode, start, std::fabs(step), 0.0, 0.0, 1);
    m_pFigTarget = target;
    m_nDragKind = kDragRotate;
    if (centre != nullptr) m_Base.Min = *centre;
    // For a rotation m_Base is not a rectangle: Min holds the centre and Max.x the start angle in
    // degrees, which Transform subtracts from the cursor's direction.
    m_Base.Max.x = start;
    m_uMode |= kModeLayerCursor;
    m_nColor &= ~0x40000;
}

// Keeps the whole rectangle as the base, since Disp2 measures the factors against its sides or its
// diagonal and Transform scales about its Min corner.
void CQoDrag::SetZoom(CQoFig* target, const DRect* rect, double width, double height, int rectMode,
                      int flag) {
    Erase();
    // The rubber's rectangle resets the whole object, the dragged set with it.
    CQoRubber::SetRect(nullptr, rect != nullptr ? &rect->Min : nullptr, 0.0, width, height,
                       rectMode);
    m_pFigTarget = target;
    m_nDragKind = kDragScale;
    if (rect != nullptr) m_Base = *rect;
    m_uMode |= kModeLayerCursor;
    m_nScaleFlag = flag;
    m_nColor &= ~0x40000;
}

// Replaces the whole set, whatever form the last one had. The pointers are kept as given, so the
// database and the array of numbers must outlive the drag. The zero element count makes the next
// pass count the set again.
void CQoDrag::SetElem(CQoFig* fig, CQoDtb* dtb, int* numbers, int count) {
    m_pFigSrc = fig;
    m_pSch = nullptr;
    m_pSchHost = nullptr;
    m_pDtbSrc = dtb;
    m_pNumbers = numbers;
    m_nNumbers = count;
    m_bWorkDtb = 0;
    m_pElems = nullptr;
    m_nElemCount = 0;
}

// A nonzero flag makes Walk treat the database as a CQoDtbTemp, so it must be given only with such
// a database.
void CQoDrag::SetElem(CQoWorkDtb& work, int flag) {
    SetElem(work.GetFig(), work.GetDtbTemp(), nullptr, 0);
    m_bWorkDtb = flag;
}

// The first overload clears the other sources; Walk would otherwise find one of them before it
// came to the free elements.
void CQoDrag::SetElem(CQoElemArray* elems, int attributeFlag) {
    SetElem(nullptr, nullptr, nullptr, 0);
    m_pElems = elems;
    m_bElemAttr = attributeFlag;
}

// ---- Passes ----

int CQoDrag::Disp(CQoFig* fig, int view, int layer, DPoint* point, int erase) {
    if (fig == nullptr || (m_pFigTarget != nullptr && m_pFigTarget != fig)) return 0;
    CQoFig* src = GetFigSrc();
    if ((src == nullptr && m_pElems == nullptr) || view < 0) return 0;
    // Free elements and the source's own figure need no second figure, so the pass runs on the
    // target directly.
    if (fig == src || m_pElems != nullptr) {
        const int r = Disp2(fig, view, layer, point, erase);
        // Disp2 forgets the figure and the view after an erase pass. Storing them again lets
        // Disp(int) repeat the pass later without being told where.
        m_nDragView = view;
        SetFig(fig);
        return r;
    }
    // Another figure: the source's elements through a temporary copy of the target's view.
    CQoViewCtrl* target = fig->GetViewCtrl();
    CQoView* shown = target != nullptr ? target->GetView(view) : nullptr;
    if (shown == nullptr) return 0;
    CQoViewCtrl* source = nullptr;
    // The work copy is made when the preview enters another figure, not on each pass: once SetFig
    // has stored the figure, this test fails. OpenWork reads m_pFigDisp as its target, so that is
    // set first.
    if (fig != GetFig() && fig != src) {
        m_pFigDisp = fig;
        OpenWork();
    }
    CQoFig* drawn = m_pFigWork != nullptr ? m_pFigWork : src;
    if (drawn->GetViewCtrl() == nullptr) return 0;
    source = drawn->GetViewCtrl();
    // Add returns an index, which GetAt and Remove also take, while Disp2 wants the view's number.
    // The temporary view is removed as soon as the pass ends.
    const int temp = source->Add(*shown, -1);
    if (temp < 0) return 0;
    const int r = Disp2(drawn, source->GetAt(temp)->GetNo(), layer, point, erase);
    source->Remove(temp);
    m_nDragView = view;
    SetFig(fig);
    return r;
}

int CQoDrag::Disp(int erase) {
    CQoFig* fig = GetFig();
    if (fig == nullptr) return 0;
    // Disp2 writes the fixed point back through its pointer, so it gets a local copy rather than
    // the member.
    DPoint cursor = m_DragCursor;
    return Disp(fig, m_nDragView, m_nDragLayer, &cursor, erase);
}

// Draws the preview again without erasing it. Clearing the shown count is what lets Disp2 accept a
// second draw pass; if nothing was shown there is nothing to repeat, and that counts as success.
int CQoDrag::Draw() {
    if (GetFig() == nullptr) return 0;
    if (m_nShownCount <= 0) return 1;
    m_nShownCount = 0;
    return Disp(0);
}

// Tells a pass whether to stop, looking only at multiples of kBreakStep. A nonzero shown count
// means an erase pass, which stops where the draw pass did. If the step were 10 and drawing broke
// off at 20, erasing would also end at 20. A draw pass stops once the mouse has moved from where
// it was at the start, unless kModeNoBreak is set.
int CQoDrag::IsBreak() {
    if (m_nDrawCount < 1 || m_nDrawCount % kBreakStep != 0) return 0;
    if (m_nShownCount > 0) return m_nDrawCount >= m_nShownCount ? 1 : 0;
    if ((m_uMode & kModeNoBreak) != 0) return 0;
    platform::win::POINT now{0, 0};
    if (platform::win::GetCursorPos(&now) == 0) now = {0, 0};
    // A stored position of (-1, -1) means none is known yet, so the present one is taken and the
    // pass goes on.
    if (m_OldCursor.x == -1 && m_OldCursor.y == -1) {
        m_OldCursor = now;
        return 0;
    }
    return now.x != m_OldCursor.x || now.y != m_OldCursor.y ? 1 : 0;
}

int CQoDrag::Disp2(CQoFig* fig, int view, int layer, DPoint* point, int erase) {
    if (fig == nullptr || (m_pFigTarget != nullptr && m_pFigTarget != fig)) return 0;
    // Draw and erase must alternate: a second draw is refused while something is shown, and an
    // erase while nothing is.
    if (erase == 0 && m_nShownCount > 0) return 0;
    if (erase != 0 && m_nShownCount <= 0) return 0;
    m_nDrawCount = 0;
    if (m_nDragKind == kDragNone) return 0;
    CQoViewCtrl* ctrl = fig->GetViewCtrl();
    if (ctrl == nullptr) return 0;

    // The position comes packed as two 16-bit halves, x in the low one. They are read as signed
    // because screens left of or above the main one have negative coordinates.
    const DWORD pos = platform::win::GetMessagePos();
    m_OldCursor = {static_cast<std::int16_t>(pos & 0xFFFF),
                   static_cast<std::int16_t>((pos >> 16) & 0xFFFF)};
    m_DragLayerScale = {1, 1};
    m_pFigDisp = fig;
    m_nDragLayer = layer;
    m_FixCursor = m_DragCursor = point != nullptr ? *point : m_DragCursor;
    DPoint cursorScale{1, 1};
    if ((m_uMode & kModeLayerCursor) != 0) {
        cursorScale = LayerScaleOf(fig, layer);
        m_FixCursor = {m_FixCursor.x * cursorScale.x, m_FixCursor.y * cursorScale.y};
        // The scaled cursor is stored together with layer -1, so a later Disp(int) finds a scale
        // of 1 and does not scale twice. With a cursor of 10 and a scale of 2 it keeps 20, and 20
        // is used again on the repeat.
        m_DragCursor = m_FixCursor;
        m_nDragLayer = -1;
    }
    unsigned lock = 0;
    if (m_nDragLayer >= 0) {
        m_DragLayerScale = LayerScaleOf(fig, m_nDragLayer);
        ctrl->DrawSetLayer(m_nDragLayer);
        lock |= kLockLayer;
        m_FixCursor = {m_FixCursor.x * m_DragLayerScale.x, m_FixCursor.y * m_DragLayerScale.y};
    }
    const int changed = Fix(&m_FixCursor);
    // The caller gets the fixed point back in the units it came in. At most one of the two scales
    // differs from 1, since the cursor mode above sets the layer to -1.
    if (point != nullptr) *point = Div(Div(m_FixCursor, m_DragLayerScale), cursorScale);

    if (m_nDragKind != kDragScale && changed != 0 && IsSemiAutoAngle() != 0 &&
        !ZERO(GetSchDist())) {
        // This must precede the colour test below, because DrawSetColor receives m_nColor with the
        // bit in it. The Set calls clear the bit for the next drag.
        m_nColor |= 0x40000;
        lock |= kLockWidth;
    }
    const bool systemColour = (m_nColor & 0x10000) != 0;
    if (systemColour) {
        ctrl->DrawSetColor(m_nColor, 0);
        lock |= kLockColour;
    }
    // The count has to be known before DrawBegin, whose flag depends on it. SetElem sets it to
    // zero, so later passes over the same set skip this walk.
    if (m_nElemCount == 0) {
        // Counted once per set: a node counts its children, every other record one.
        static constexpr DtbLoopProc countRec = [](std::uint32_t, CQoDtb* dtb, std::uint32_t,
                                                   const DtbRecord* rec, long data) -> int {
            auto* self = reinterpret_cast<CQoDrag*>(data);
            if (rec->Rec.Etype == kEtypeNode) {
                std::uint32_t n = 0;
                dtb->LoopPtrChildLink(
                    0, 0xFFFF, rec,
                    [](std::uint32_t, CQoDtb*, std::uint32_t, const DtbRecord*,
                       long counter) -> int {
                        ++*reinterpret_cast<std::uint32_t*>(counter);
                        return 0;
                    },
                    reinterpret_cast<long>(&n));
                self->m_nElemCount += static_cast<int>(n);
            } else {
                ++self->m_nElemCount;
            }
            return 0;
        };
        auto countElem = [](int, const CQoElem&, long, long data) -> int {
            ++reinterpret_cast<CQoDrag*>(data)->m_nElemCount;
            return 0;
        };
        // This lambda captures nothing, so that it can be passed as a plain function pointer. It
        // can still name countRec because that is a static constant.
        auto countObject = [](std::uint32_t flags, CQoDtbRecord* rec, long data) -> int {
            return reinterpret_cast<CQoDrag*>(data)->RecordObjectFunc(flags, rec, countRec);
        };
        Walk(countRec, countObject, countElem, reinterpret_cast<long>(this));
    }
    ctrl->DrawBegin(view, nullptr, m_nElemCount > kOffscreenCount ? 0x10000u : 0u);
    if (m_nDragLayer >= 0 || systemColour) ctrl->DrawSetLock(1, lock);
    // The value -1 means the setting was not touched. It is switched off after the pass only if
    // the call here reported 0.
    const int ignoreBefore = (m_uMode & kModeIgnoreMask) != 0 ? ctrl->SetIgnoreDrawMask(1) : -1;

    if (m_nDragKind == kDragRotate) {
        const DPoint& c = m_Base.Min;
        // A cursor on the centre has no direction. A point ten tolerances away along the start
        // angle takes its place, so the rotation comes out as zero instead of jumping.
        if (ZERO(m_FixCursor.x - c.x) && ZERO(m_FixCursor.y - c.y)) {
            const double d = 10 * qoCalErrDistGet();
            m_FixCursor = {c.x + d * cosd(m_Base.Max.x), c.y + d * sind(m_Base.Max.x)};
        }
    } else if (m_nDragKind == kDragScale) {
        const DPoint& a = m_Base.Min;
        const DPoint& b = m_Base.Max;
        // With a width given, each axis gets its own factor: for a base from 10 to 30 and a cursor
        // at 40 it is 30 / 20 = 1.5. A side of no length keeps factor 1.
        if (!ZERO(m_P.width1) || !ZERO(m_P.width2)) {
            const auto factor = [](double c, double p, double q) {
                return ZERO(q - p) ? 1.0 : std::fabs((c - p) / (q - p));
            };
            m_Factors = {factor(m_FixCursor.x, a.x, b.x), factor(m_FixCursor.y, a.y, b.y)};
        } else {
            // Otherwise one factor serves both axes, the cursor's distance from Min over the
            // diagonal: for a base from (0, 0) to (3, 4) and a cursor at (6, 8) it is 10 / 5 = 2.
            // A base without size counts as length 1.
            double diagonal = std::hypot(b.x - a.x, b.y - a.y);
            if (ZERO(diagonal)) diagonal = 1;
            const double f = std::hypot(m_FixCursor.x - a.x, m_FixCursor.y - a.y) / diagonal;
            m_Factors = {f, f};
        }
    }
    switch (m_nDragKind) {
        case kDragMove:
            Walk(PrllFunc, PrllFunc2, PrllElemFunc, reinterpret_cast<long>(this));
            break;
        case kDragRotate:
            Walk(RoteFunc, RoteFunc2, RoteElemFunc, reinterpret_cast<long>(this));
            break;
        default:
            Walk(ZoomFunc, ZoomFunc2, ZoomElemFunc, reinterpret_cast<long>(this));
            break;
    }

    ctrl->DrawSetLock(0, kLockColour);
    ctrl->DrawEnd();
    if (ignoreBefore == 0) ctrl->SetIgnoreDrawMask(0);

    if (erase != 0) {
        SetFig(nullptr);
        m_nShownCount = 0;
        m_nDragView = -1;
    } else {
        SetFig(fig);
        // This may be less than the whole set if IsBreak ended the walk; the erase pass uses it as
        // its limit.
        m_nShownCount = m_nDrawCount;
        m_nDragView = view;
    }
    return 1;
}

// Hands the set to whichever callback fits its form. The order of the tests matters: the work
// figure comes first because it already holds the set in the target's units, and free elements
// come last.
int CQoDrag::Walk(DtbLoopProc recordFn, RecordObjectProc recordObjectFn, CQoDrag::ElemProc elemFn,
                  long data) {
    if (m_pFigWork != nullptr && m_pFigWork->GetDtbCtrl() != nullptr)
        return m_pFigWork->GetDtbCtrl()->DtbLoopPtr(0x101, 0, 0x3F, recordFn, data);
    if (m_pSchHost != nullptr) return m_pSchHost->SchElemLoopPtr(recordFn, data);
    if (m_pDtbSrc != nullptr) {
        // A temporary database is walked by its base links, the records read whole.
        if (m_bWorkDtb != 0)
            return static_cast<CQoDtbTemp*>(m_pDtbSrc)->LoopBaseLinkRead(kLoopFullRead,
                                                                          recordObjectFn, data, 1);
        // No list of numbers means the whole database.
        if (m_pNumbers == nullptr || m_nNumbers <= 0)
            return m_pDtbSrc->LoopPtr(kLoopTopLevel, 0xFFFF, recordFn, data);
        return m_pDtbSrc->LoopPtr(kLoopTopLevel, reinterpret_cast<const std::uint32_t*>(m_pNumbers),
                                  m_nNumbers, recordFn, data);
    }
    if (m_pFigSrc != nullptr && m_pFigSrc->GetDtbCtrl() != nullptr)
        return m_pFigSrc->GetDtbCtrl()->DtbLoopPtr(0x101, 0, 0x3F, recordFn, data);
    if (m_pElems != nullptr) return m_pElems->LoopElem(elemFn, data);
    return 0;
}

// ---- Records ----

int CQoDrag::RecordObjectFunc(std::uint32_t flags, CQoDtbRecord* rec, DtbLoopProc fn) {
    m_pGiven = rec;
    const int r = fn(flags, m_pDtbSrc, 0, rec->GetDtbRecordPtr(), reinterpret_cast<long>(this));
    m_pGiven = nullptr;
    return r;
}

int CQoDrag::PrllFunc2(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return reinterpret_cast<CQoDrag*>(data)->RecordObjectFunc(flags, rec, PrllFunc);
}

int CQoDrag::RoteFunc2(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return reinterpret_cast<CQoDrag*>(data)->RecordObjectFunc(flags, rec, RoteFunc);
}

int CQoDrag::ZoomFunc2(std::uint32_t flags, CQoDtbRecord* rec, long data) {
    return reinterpret_cast<CQoDrag*>(data)->RecordObjectFunc(flags, rec, ZoomFunc);
}

// Handles one record for all three kinds of drag. A node is neither drawn nor counted; its
// children come back through the same callback, given as self. The break test precedes the count,
// so the count equals the records already handled when a pass stops.
int CQoDrag::RecordFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                        DtbLoopProc self) {
    if (rec->Rec.Etype == kEtypeNode)
        return dtb->LoopPtrChildLink(flags, 0xFFFF, rec, self, reinterpret_cast<long>(this));
    if (IsBreak() != 0) return -1;
    ++m_nDrawCount;
    CQoViewCtrl* ctrl = m_pFigDisp != nullptr ? m_pFigDisp->GetViewCtrl() : nullptr;
    if (ctrl == nullptr) return -1;
    CQoFig* source = m_pFigWork != nullptr ? m_pFigWork : GetFigSrc();
    ctrl->RefArrangeParam()->Init(source, dtb, nullptr);
    const DPoint s2 = LayerScaleOf(source, rec->Rec.LayNo);
    // A record drawn by its own process needs either a number to read it by or the object itself;
    // with neither, the plain copy is drawn.
    if ((rec->Rec.Condition & kElemEntityProc) != 0 && (n != 0 || m_pGiven != nullptr)) {
        if (DrawByProcess(dtb, n, s2)) return 0;
    }
    // A deep copy, so that the transform never touches the database's own points.
    CQoDtbRecord copy(*rec);
    DrawCopy(copy.GetDtbRecordPtr(), s2, false);
    return 0;
}

// Returns true when the record is dealt with, even by skipping it, and false when the caller
// should draw the plain copy. The work is done on m_pRecord, so neither the given object nor the
// database is changed.
bool CQoDrag::DrawByProcess(CQoDtb* dtb, std::uint32_t n, const DPoint& s2) {
    if (m_pGiven != nullptr) {
        *m_pRecord = *m_pGiven;
    } else {
        CQoFig* source = m_pFigWork != nullptr ? m_pFigWork : GetFigSrc();
        CQoDtbCtrl* dtbs = source != nullptr ? source->GetDtbCtrl() : nullptr;
        if (dtbs == nullptr) return false;
        // Read wants the database's index, while the walk supplies only its pointer, so the index
        // is searched for.
        int no = -1;
        for (int i = 0; i < dtbs->GetDtbCount(); ++i)
            if (dtbs->GetPtr(i) == dtb) no = i;
        // An unreadable record is passed by.
        if (no < 0 || dtbs->Read(no, n, m_pRecord) == 0) return true;
    }
    CQoEntityProc* proc = m_pRecord->GetQoEntityProc(0);
    if (proc == nullptr) return false;
    ObjectOps ops{m_pRecord};
    const int moved = Transform(ops, m_pRecord->GetDtbRecordPtr()->Rec.LayNo, s2, false);
    // A move the record refuses shows the plain copy; the other kinds let the process draw
    // what the transform left.
    if (m_nDragKind == kDragMove && moved == 0) return false;
    return proc->DrawElem(m_pRecord, m_pFigDisp->GetViewCtrl(), -1) != 0;
}

// The three record callbacks differ only in passing themselves on for a node's children; the
// change itself is chosen by m_nDragKind in Transform.
int CQoDrag::PrllFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                      long data) {
    return reinterpret_cast<CQoDrag*>(data)->RecordFunc(flags, dtb, n, rec, PrllFunc);
}

int CQoDrag::RoteFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                      long data) {
    return reinterpret_cast<CQoDrag*>(data)->RecordFunc(flags, dtb, n, rec, RoteFunc);
}

int CQoDrag::ZoomFunc(std::uint32_t flags, CQoDtb* dtb, std::uint32_t n, const DtbRecord* rec,
                      long data) {
    return reinterpret_cast<CQoDrag*>(data)->RecordFunc(flags, dtb, n, rec, ZoomFunc);
}

// Applies the current drag to one record through either kind of operations. The cursor and base
// are in shown units, the record in its layer's own, so points are divided by a layer scale first.
// The result is that of the last operation, or 0 for a kind without one.
template <class Ops>
int CQoDrag::Transform(Ops& ops, int layNo, const DPoint& s2, bool element) const {
    const DPoint& c = m_FixCursor;
    const DPoint& b = m_Base.Min;
    const double a0 = m_Base.Max.x;
    const bool layer = m_nDragLayer >= 0;
    const DPoint s1 = layer ? m_DragLayerScale : s2;
    // Elements are in the drawing's own units: no layer scale applies to them.
    const DPoint sr = element ? DPoint{1, 1} : s2;
    switch (m_nDragKind) {
        case kDragMove: {
            if (layer) ops.SetLayNo(m_nDragLayer);
            // With no drag layer, a scale of 2, a base at x = 10 and a cursor at x = 30, the
            // record moves by 15 - 5 = 10 of its own units, which shows as 20.
            const DPoint v{c.x / s1.x - b.x / sr.x, c.y / s1.y - b.y / sr.y};
            return ops.Prll(v);
        }
        case kDragRotate: {
            const DPoint centre = Div(b, sr);
            if (!layer) {
                const DPoint s3 = element ? DPoint{1, 1} : LayerScaleOf(m_pFigDisp, layNo);
                return ops.Rote(&centre, Direction(centre, Div(c, s3)) - a0);
            }
            // The record is brought to the origin, turned there and set down at the base in the
            // drag layer's scale. Two different scales can meet here, so one turn about a fixed
            // centre would not do.
            ops.Prll({-centre.x, -centre.y});
            double angle = Direction(b, c) - a0;
            // Unequal scales change directions: (10, 10) divided by (1, 2) is (10, 5), so 45
            // degrees becomes about 26.6. Both the cursor's direction and the start angle are
            // therefore converted before subtracting.
            if (!element && std::fabs(s2.x - s2.y) >= 1e-6)
                angle = Direction({0, 0}, Div({c.x - b.x, c.y - b.y}, s2)) -
                        CDtLine::ScaleAngle(a0, s2, 1);
            ops.Rote(nullptr, angle);
            return ops.Prll(Div(b, s1));
        }
        case kDragScale:
            // Only the base point needs dividing by the scale; the factors are ratios and hold in
            // any units.
            return ops.Zoom(Div(b, sr), m_Factors, m_nScaleFlag);
        default:
            return 0;
    }
}

// Changes the record in place, so callers must pass a scratch copy. A transform that fails is not
// checked for, and the record is drawn as it then stands.
void CQoDrag::DrawCopy(DtbRecord* copy, const DPoint& s2, bool element) {
    RawOps ops{copy};
    Transform(ops, copy->Rec.LayNo, s2, element);
    // Shown in every view, whatever segments the record keeps.
    copy->Rec.Segmap = 0;
    CQoViewCtrl* ctrl = m_pFigDisp != nullptr ? m_pFigDisp->GetViewCtrl() : nullptr;
    if (ctrl != nullptr) ctrl->Draw(copy, -1, nullptr);
}

// ---- Free elements ----

int CQoDrag::ElemFunc(const CQoElem& e, long attr) {
    CQoDtbRecord record;
    DtbRecord* rec = record.GetDtbRecordPtr();
    rec->Cell = CellHead{};
    rec->Rec = RecHead{};
    std::vector<DPoint> points;
    // Stays null for a point, whose attributes are kept in a different place in the record.
    LinAttr* a = nullptr;
    const bool made = VisitDtElem(
        e, DtElemCases{[&](const CDtPoint& p) {
                           rec->Rec.Etype = kEtypePoint;
                           rec->Kind.Point.Point = p;
                           return true;
                       },
                       [&](const CDtLine& l) {
                           rec->Rec.Etype = kEtypeLine;
                           rec->Kind.Line.Line = l;
                           a = &rec->Kind.Line.Attr;
                           return true;
                       },
                       [&](const CDtArc& arc) {
                           rec->Rec.Etype = kEtypeArc;
                           rec->Kind.Arc.Arc = arc;
                           a = &rec->Kind.Arc.Attr;
                           return true;
                       },
                       [&](const CDtEllipse& el) {
                           rec->Rec.Etype = kEtypeEllipse;
                           rec->Kind.Ellipse.Ellipse = el;
                           a = &rec->Kind.Ellipse.Attr;
                           return true;
                       },
                       [&](const CDtRect& r) {
                           // A closed polyline through the four corners.
                           points = {r.Min, {r.Max.x, r.Min.y}, r.Max, {r.Min.x, r.Max.y}};
                           rec->Rec.Etype = kEtypePolyLine;
                           rec->Kind.PolyLine.PolyLine.Condition = 1;
                           a = &rec->Kind.PolyLine.Attr;
                           return true;
                       },
                       [&](const CDtPolyLine& pl) {
                           const DtPolyLine& p = *pl.GetDtPolyLine();
                           // A negative count is taken as zero, since it would give an invalid
                           // range.
                           points.assign(p.Points, p.Points + std::max(p.Count, 0));
                           rec->Rec.Etype = kEtypePolyLine;
                           rec->Kind.PolyLine.PolyLine.Condition = p.Condition;
                           a = &rec->Kind.PolyLine.Attr;
                           return true;
                       },
                       [](DtNoElem) { return false; }});
    if (!made) return 0;
    if (!points.empty()) {
        rec->Kind.PolyLine.PolyLine.Count = static_cast<std::int32_t>(points.size());
        // The record only borrows the local vector's array. The pointers must be taken out again
        // before the record is destroyed, on the break path as well.
        rec->Kind.PolyLine.PolyLine.Points = points.data();
        rec->Points.Count = static_cast<std::uint32_t>(points.size());
        rec->Points.Ptr = points.data();
        rec->Points.Capacity = 0;
        DRect box{};
        qoComPointArrayMnx(points.data(), static_cast<std::uint32_t>(points.size()), &box);
        rec->Kind.PolyLine.Rect = box;
    }
    // The word holds the pen in its low 8 bits, the colour in the next 16 and the style in the top
    // 8: 0x02000301 gives pen 1, colour 3 and style 2.
    if (m_bElemAttr != 0) {
        const auto word = static_cast<std::uint32_t>(attr);
        const auto pen = static_cast<std::uint8_t>(word & 0xFF);
        const auto colour = static_cast<std::uint16_t>((word >> 8) & 0xFFFF);
        const auto style = static_cast<std::uint8_t>(word >> 24);
        if (a != nullptr) {
            a->Pen = pen;
            a->ColorNo = colour;
            a->Style = style;
        } else {
            rec->Kind.Point.Attr = {pen, colour, style};
        }
    }
    if (IsBreak() != 0) {
        rec->Points = {};
        return -1;
    }
    ++m_nDrawCount;
    // Free elements belong to no layer, hence the scale of 1 and the flag that keeps Transform
    // from applying one.
    DrawCopy(rec, {1, 1}, true);
    // The points are ours, not the record's.
    rec->Points = {};
    rec->Kind.PolyLine.PolyLine.Points = nullptr;
    return 0;
}

// The three element callbacks do the same work, as Transform reads the kind from m_nDragKind.
int CQoDrag::PrllElemFunc(int, const CQoElem& e, long attr, long data) {
    return reinterpret_cast<CQoDrag*>(data)->ElemFunc(e, attr);
}

int CQoDrag::RoteElemFunc(int, const CQoElem& e, long attr, long data) {
    return reinterpret_cast<CQoDrag*>(data)->ElemFunc(e, attr);
}

int CQoDrag::ZoomElemFunc(int, const CQoElem& e, long attr, long data) {
    return reinterpret_cast<CQoDrag*>(data)->ElemFunc(e, attr);
}
