// The element search: configuration, the search shapes, the scan over the databases, the
// element callback with its node handling and hit registration, and the result lists.
#include "cad/kernel/search/qo_sch.h"

#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/dtb_etype.h"
#include "cad/kernel/calc/dtb_etype_set.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/search/qo_sch_internal.h"
#include "cad/kernel/view/qo_drag.h"
#include "platform/win/system/input_state.h"

// Finds the drawing elements that lie near, inside or across a given shape and keeps them as hits
// with their distances. A SchElem overload sets the layer scale, the shape, its distance function,
// a window and a segment map, then goes through RunSearch or directly to SchDtb, which walks the
// databases. The walk calls back for an element at a time: cheap rejections come first, then the
// exact distance, and nodes are judged through their children before a hit reaches the result
// list. Window, mode, scale, distance limit and figure sit in one module-wide state that all
// searches share, so they must be set before the walk starts. Result methods then read, sort,
// adjust or replay the collected hits.
VT_IMPLEMENT_DYNCREATE(CQoSch, CQoDtbObject)

// The drag is given its search here, where the search is known as the host the drag walks.
void CQoDrag::SetElem(CQoSch* search) {
    // The general overload runs first, so whatever it leaves in the two search pointers is
    // replaced by the assignments that follow.
    SetElem(nullptr, nullptr, nullptr, 0);
    m_pSch = search;
    m_pSchHost = search;
}

using cad::search::detail::PointsBox;
using cad::search::detail::SchContext;

// Built on the first call and shared by every search in the process: the search configured last is
// the one whose window, mode and scale the checks see.
SchModuleState& qoSchModuleState() {
    static SchModuleState state;
    return state;
}

// Index 0 reads the first element of the point and any other index the second. The point stores a
// handle id instead of a pointer, and the id may no longer resolve, so the pDtb returned here has
// to be tested for null.
SchElem SchPointGetElem(const SchPoint& point, int i) {
    const std::uint32_t id = i == 0 ? point.Dtb1 : point.Dtb2;
    const std::int32_t no = i == 0 ? point.ElemNo1 : point.ElemNo2;
    const double dist = i == 0 ? point.Dist1 : point.Dist2;
    return SchElem{CQoDtb::FromHandleId(id), static_cast<std::uint32_t>(no), dist};
}

// A null element clears the slot to zeros. An element without a database keeps its number and
// distance but gets handle id 0.
void SchPointSetElem(SchPoint* point, int i, const SchElem* elem) {
    const std::uint32_t id = elem != nullptr && elem->pDtb != nullptr ? elem->pDtb->GetHandleId() : 0;
    const std::int32_t no = elem != nullptr ? static_cast<std::int32_t>(elem->ElemNo) : 0;
    const double dist = elem != nullptr ? elem->Dist : 0.0;
    if (i == 0) {
        point->Dtb1 = id;
        point->ElemNo1 = no;
        point->Dist1 = dist;
    } else {
        point->Dtb2 = id;
        point->ElemNo2 = no;
        point->Dist2 = dist;
    }
}

namespace {

SchModuleState& Module() { return qoSchModuleState(); }

DPoint ToDPoint(const QoLayerScale& s) { return DPoint{s.x, s.y}; }

// Both axes must agree; a layer that matches in x alone counts as a different scale.
bool SameScale(const DPoint& a, const DPoint& b) {
    return EQSCALE(a.x, b.x) != 0 && EQSCALE(a.y, b.y) != 0;
}

// Moves all four sides outwards by d: the box (5,5)-(5,5) widened by 2 becomes (3,3)-(7,7), which
// is how a picked point turns into a search window.
DRect Widened(const DRect& r, double d) {
    return DRect{{r.Min.x - d, r.Min.y - d}, {r.Max.x + d, r.Max.y + d}};
}

// A layer in condition 1 that condition 2 would enable: snapped to, never hit.
bool SnapOnlyLayer(CQoLayerCtrl* lc, int layer) {
    CQoLayer* l = lc != nullptr ? lc->GetLayer(layer) : nullptr;
    // Only condition 1 is probed, which is also why the value written back below can be the
    // constant 1.
    if (l == nullptr || l->GetCondition() != 1) return false;
    // The layer is switched for the length of one IsEnabled question. Nothing may return between
    // this line and the restoring call, or the layer would stay switched on.
    l->SetCondition(2);
    const bool enabled = lc->IsEnabled(layer) != 0;
    l->SetCondition(1);
    return enabled;
}

// One bit for each side of the window the point lies beyond; 0 means inside, and points on the
// border count as inside. Two codes with a common bit lie beyond the same side, so the segment
// between them cannot touch the window. For the window (0,0)-(10,10), the points (-5,3) and
// (-2,20) give 1 and 9, which share bit 1.
int Outcode(const DRect& w, double x, double y) {
    int c = 0;
    if (x < w.Min.x) c |= 0x1;
    if (x > w.Max.x) c |= 0x2;
    if (y < w.Min.y) c |= 0x4;
    if (y > w.Max.y) c |= 0x8;
    return c;
}

// The search-window outcome of a wholly inside or wholly outside element.
bool SelectedSide(int allCodesAnd, bool allInside, std::uint32_t mode) {
    // A non-zero AND proves the element is wholly outside. A zero AND proves nothing: the codes 1
    // and 8 share no bit, yet the segment may pass by the corner, so such cases end in the final
    // true and go to the exact check.
    if (allCodesAnd != 0) return (mode & kSchModeOutside) != 0;
    if (allInside) return (mode & kSchModeInside) != 0;
    return true;
}

// The segment-map test: the element's cells and the window's share none.
int SegmapReject(const DtbRecord* rec, std::uint16_t window, bool rectSearch) {
    const std::uint16_t own = rec->Rec.Segmap;
    // A map of 0 on either side rejects nothing, which is how searches without a usable map switch
    // this test off. Otherwise one common bit is enough to pass: 0x0003 and 0x0006 share a cell,
    // 0x0003 and 0x0004 do not.
    if (own == 0 || window == 0 || (own & window) != 0) return 0;
    // The mode comes from the module state, not from a search object, so it must be in step with
    // the running search before the first element is tested.
    const std::uint32_t mode = Module().Mode;
    if (rectSearch) {
        // Apart from the window is outside: a selection of outside elements still needs
        // the exact check.
        if ((mode & kSchModeOutside) != 0) return 0;
        return (mode & kSchModeInside) != 0 ? kSchReasonInside : kSchReasonNoHit;
    }
    // For shapes other than a rectangle, arcs and ellipses go on to the exact check even when no
    // cell is shared. Other kinds do so only when centre mode and centre recognition are both set.
    const std::uint16_t etype = rec->Rec.Etype;
    const bool centres = (mode & kSchModeCenter) != 0 && (mode & kSchRecogCenter) != 0;
    return centres || etype == kEtypeArc || etype == kEtypeEllipse ? 0 : kSchReasonNoHit;
}

}  // namespace

// ---- construction and configuration -------------------------------------------------

CQoSch::CQoSch() {
    // Until the caller narrows them, both masks admit every element.
    m_maskElem.SetBitAllOn(1);
    m_maskDraw = m_maskElem;
    // Starts with an empty placement; LoopPtrDtb fills in the real one before each pass over a
    // database.
    m_ArrangeParam.Init(nullptr, nullptr, nullptr);
    // The module state is shared, so constructing a search resets scale, mode and figure for all
    // of them. Configure a search after the last construction, not before it.
    Module().Scale = DPoint{1.0, 1.0};
    Module().Mode = 0;
    Module().Fig = nullptr;
}

// The delegated constructor clears the module's figure, so the figure can only be set here, after
// it has run.
CQoSch::CQoSch(CQoFig* fig, int nDtbNo) : CQoSch() {
    Module().Fig = fig;
    SetFig(fig);
    SetDtbNo(nDtbNo);
}

CQoSch::~CQoSch() {
    // The text layout falls back on the last search's figure: never on one whose search is gone.
    if (Module().Fig == GetFig()) Module().Fig = nullptr;
    ResetSchPointElem();
    ResetSchPoint();
    ResetSchElem();
}

// Chooses the layer and, with it, the scale. -2 means no particular layer and gives unit scale, -1
// stands for the active layer, and other numbers take the scale of that layer. Without a layer
// controller, anything but -2 leaves the old layer and scale in place, which is why the searches
// test for the controller first.
void CQoSch::SetLayNo(int n) {
    if (n != -2) {
        CQoLayerCtrl* lc = GetLayerCtrl();
        if (lc == nullptr) return;
        if (n == -1) n = lc->GetActive();
        m_dptScale = ToDPoint(lc->GetScale(n));
        Module().Scale = m_dptScale;
    }
    m_nLayNo = n;
    // Reached with -2, and also when the active layer number itself is negative; both fall back to
    // unit scale.
    if (n < 0) {
        m_dptScale = DPoint{1.0, 1.0};
        Module().Scale = m_dptScale;
    }
}

// Each axis is held at 1e-6 or more, and null means that minimum on both: (0, 0.5) becomes (1e-6,
// 0.5). A zero limit thus never reaches the distance functions through this setter.
void CQoSch::SetDist(const DPoint* d) {
    m_dptDist = d == nullptr ? DPoint{1e-6, 1e-6}
                             : DPoint{std::max(d->x, 1e-6), std::max(d->y, 1e-6)};
    Module().Dist = m_dptDist;
}

void CQoSch::SetMode(std::uint32_t dwCmdType, std::uint32_t dwMode) {
    m_dwCmdType = dwCmdType;
    m_dwMode = dwMode;
    // A mode that names no selection side is given the inside bit, since SelectedSide would
    // otherwise drop elements that lie wholly within the window. GetMode therefore can return one
    // bit more than was set.
    if ((dwMode & kSchModeSelectMask) == 0) m_dwMode |= kSchModeInside;
    // The quick rejections read the module's copy, so both copies have to change together.
    Module().Mode = m_dwMode;
}

void CQoSch::GetMode(std::uint32_t* dwCmdType, std::uint32_t* dwMode) const {
    if (dwCmdType != nullptr) *dwCmdType = m_dwCmdType;
    if (dwMode != nullptr) *dwMode = m_dwMode;
}

// IsSchBreak looks at the cursor only at exact multiples of 100, so a large step must not jump
// across one. A step that would pass the next multiple of 50 sets the counter to 50 instead: from
// 130, adding 20 gives 150, while adding 30 gives 50.
void CQoSch::IncSchElemNum(int n) {
    const int toNext = 50 - m_nSchElemNum % 50;
    if (n > toNext)
        m_nSchElemNum = 50;
    else
        m_nSchElemNum += n;
}

// The pointer must not be null. The cached translate flag is refreshed with the parameters because
// ElemCheck uses it to place a record.
void CQoSch::SetArrangeParam(const ArrangeParam* p) {
    m_ArrangeParam = *p;
    m_bArrangeMoves = m_ArrangeParam.IsTranslate();
}

// Remembers the controller's answers by layer number, so a scan asks about a layer once instead of
// once per element. SchDtb empties the table at the start, so layer changes between searches are
// seen but changes during a scan are not. The layer must be a real number, not 0xFFFF or negative.
// A later call may grow the table, so do not hold the reference across calls.
const CQoSch::LayerAnswer& CQoSch::AskLayer(CQoLayerCtrl* lc, int layer) {
    const auto i = static_cast<std::size_t>(layer);
    if (i >= m_aryLayerAnswer.size()) m_aryLayerAnswer.resize(i + 1, LayerAnswer{0, 0, 0, {1.0, 1.0}});
    LayerAnswer& a = m_aryLayerAnswer[i];
    if (a.known == 0) {
        a.known = 1;
        a.target = static_cast<std::int8_t>(lc->IsTarget(layer) != 0);
        // The active layer counts as shown even when IsEnabled says no.
        a.shown = static_cast<std::int8_t>(lc->IsActive(layer) != 0 || lc->IsEnabled(layer) != 0);
        a.scale = ToDPoint(lc->GetScale(layer));
    }
    return a;
}

void CQoSch::SetElemMask(const CQoElemMask& mask) { m_maskElem = mask; }
// Null leaves the present mask unchanged; it does not reset it to admit all elements.
void CQoSch::SetElemMask(const ElemMask* mask) {
    if (mask != nullptr) m_maskElem = *mask;
}
void CQoSch::GetElemMask(ElemMask* out) const {
    if (out != nullptr) m_maskElem.GetElemMask(out);
}
// A scan that has a figure overwrites this mask with the figure's own draw mask, so a mask set
// here decides only when there is no figure.
void CQoSch::SetDrawMask(const CQoElemMask& mask) { m_maskDraw = mask; }
void CQoSch::SetDrawMask(const ElemMask* mask) {
    if (mask != nullptr) m_maskDraw = *mask;
}
void CQoSch::GetDrawMask(ElemMask* out) const {
    if (out != nullptr) m_maskDraw.GetElemMask(out);
}

// ---- shapes -------------------------------------------------------------------------

void CQoSch::SetPoint(const DPoint* p) { m_pSchData = p; }

// Gives the copy kept by the point search, already multiplied by the layer scale, and not the
// pointer stored by SetPoint.
int CQoSch::GetPoint(DPoint* out) const {
    if (out == nullptr) return 0;
    *out = m_dptSchPoint;
    return 1;
}

// Keeps the caller's pointer, not a copy, so the line must stay alive while a search uses it. The
// two ends are copied as the tips.
void CQoSch::SetLine(const DtLine* l) {
    m_pSchData = l;
    if (l == nullptr) return;
    m_dptTip[0] = l->Start;
    m_dptTip[1] = l->End;
}

// The shape is held as an untyped pointer, and the distance function serves as its type tag. The
// cast is valid only after that function has been compared, so a getter asked for a different kind
// of shape returns 0.
int CQoSch::GetLine(DtLine* out) const {
    if (out == nullptr || m_pSchData == nullptr ||
        (m_pfnDistCheck != LineDistCheck && m_pfnDistCheck != StLineDistCheck))
        return 0;
    *out = *static_cast<const DtLine*>(m_pSchData);
    return 1;
}

void CQoSch::SetArc(const DtArc* a) {
    m_pSchData = a;
    if (a == nullptr) return;
    // The plain arc is viewed through the class that carries the arithmetic, which relies on the
    // class adding nothing to the layout of DtArc.
    const auto& arc = reinterpret_cast<const CDtArc&>(*a);
    arc.GetTipPoint(&m_dptTip[0], &m_dptTip[1]);
}

// Arc and circle searches share this getter because a circle is searched as a full arc. The circle
// search clears the shape when it ends, so afterwards this returns 0.
int CQoSch::GetArc(DtArc* out) const {
    if (out == nullptr || m_pSchData == nullptr ||
        (m_pfnDistCheck != ArcDistCheck && m_pfnDistCheck != CirDistCheck))
        return 0;
    *out = *static_cast<const DtArc*>(m_pSchData);
    return 1;
}

void CQoSch::SetEllipse(const DtEllipse* e) {
    if (e == nullptr) {
        m_pSchData = nullptr;
        return;
    }
    // The converted ellipse is stored in the object and the shape pointer refers to it, so the
    // caller's ellipse is not needed after this call.
    qoEllipseConvLS(e, &m_dtEllipse);
    m_pSchData = &m_dtEllipse;
    cad::search::detail::EllipseTips(m_dtEllipse, &m_dptTip[0], &m_dptTip[1]);
}

int CQoSch::GetEllipse(DtEllipse* out) const {
    if (out == nullptr || m_pSchData == nullptr || m_pfnDistCheck != EllipseDistCheck) return 0;
    *out = *static_cast<const DtEllipse*>(m_pSchData);
    return 1;
}

void CQoSch::SetPolyLine(const DtPolyLine* p) {
    m_pSchData = p;
    // An empty polyline is still stored as the shape, but the tips keep their former values,
    // because there is no first point to read.
    if (p == nullptr || p->Count <= 0) return;
    m_dptTip[0] = p->Points[0];
    // A closed polyline has no free end, so both tips fall on its first point; an open one uses
    // its first and last points.
    m_dptTip[1] = (p->Condition & kDtPolyClosed) != 0 ? p->Points[0] : p->Points[p->Count - 1];
}

int CQoSch::GetPolyLine(DtPolyLine* out) const {
    if (out == nullptr || m_pSchData == nullptr || m_pfnDistCheck != PolyLineDistCheck) return 0;
    *out = *static_cast<const DtPolyLine*>(m_pSchData);
    return 1;
}

void CQoSch::SetRect(const DRect* r) {
    if (r == nullptr) {
        m_pSchData = nullptr;
        return;
    }
    // Copied, so the caller's rectangle may go away; GetRect reads this copy as well.
    m_rectSch = *r;
    m_pSchData = &m_rectSch;
}

int CQoSch::GetRect(DRect* out) const {
    if (out == nullptr || m_pfnDistCheck != RectDistCheck) return 0;
    *out = m_rectSch;
    return 1;
}

// Held by pointer and never deleted here; the array stays the caller's and must outlive the
// search.
void CQoSch::SetElemArray(CQoElemArray* a) { m_pSchData = a; }

CQoElemArray* CQoSch::GetElemArray() const {
    if (m_pfnDistCheck != ElemArrayDistCheck) return nullptr;
    // The pointer was stored from a non-const array, so removing const only restores its original
    // type.
    return static_cast<CQoElemArray*>(const_cast<void*>(m_pSchData));
}

// A callback set here replaces the built-in one for later searches. Its top-level flag counts only
// while the callback is not null; without one the scan covers the top level.
void CQoSch::SetCustamFunc(DtbLoopProc fn, long lParam, int bTop) {
    m_pfnCustam = fn;
    m_lCustamParam = lParam;
    m_bCustamTop = bTop;
}

void CQoSch::GetCustamFunc(DtbLoopProc* fn, long* lParam, int* bTop) const {
    if (fn != nullptr) *fn = m_pfnCustam;
    if (lParam != nullptr) *lParam = m_lCustamParam;
    if (bTop != nullptr) *bTop = m_bCustamTop;
}

// ---- searches -----------------------------------------------------------------------

void CQoSch::SetWindow(const DRect& r) { Module().Window = r; }

// The figure's error distance, which the scan makes the calculation tolerance.
static double FigTolerance(const CQoSch& sch) {
    const CQoFigInt* fi = sch.GetFigInt();
    // Without a figure the current tolerance stays in force.
    return fi != nullptr ? fi->GetErrorDist() : qoCalErrDistGet();
}

int CQoSch::RunSearch(int nLayNo, double dDist, std::uint32_t nMax, int bTop, DtbLoopProc fn,
                      long lParam) {
    m_nSchElemMax = nMax;
    DPoint d{dDist, dDist};
    // Asked without a point, this yields the database whose zoom applies, or -1 when all databases
    // are searched. With -1 the distance goes on undivided.
    const int no = GetSchPointDtbNo(nullptr);
    CQoDtbCtrl* dc = GetDtbCtrl();
    CQoDtb* dtb = dc != nullptr && no >= 0 ? dc->GetPtr(no) : nullptr;
    if (dtb != nullptr) {
        ArrangeParam ap{};
        dtb->GetArrangeParam(&ap);
        // The limit is brought into the units of the zoomed database: a distance of 1 at zoom 2
        // becomes 0.5. An axis with zoom 0 is left alone to avoid dividing by zero.
        if (ap.Zoom.x != 0.0) d.x /= ap.Zoom.x;
        if (ap.Zoom.y != 0.0) d.y /= ap.Zoom.y;
    }
    return SchDtb(nLayNo, &d, bTop, fn, lParam);
}

int CQoSch::RunSearch(int nLayNo, double dDist, std::uint32_t nMax) {
    return RunSearch(nLayNo, dDist, nMax, m_pfnCustam != nullptr ? m_bCustamTop : 1, m_pfnCustam,
                     m_lCustamParam);
}

// Searches around a point. Null or a missing layer controller returns 0 before any state is
// changed.
int CQoSch::SchElem(int nLayNo, const DPoint* p, double dDist, std::uint32_t nMax) {
    if (p == nullptr) return 0;
    if (nLayNo != -2 && GetLayerCtrl() == nullptr) return 0;
    const double saved = qoCalErrDistGet();
    // The window below is widened with the current tolerance, so the figure's value has to be in
    // place before it is built. It also stays in force for FindPoint, and only then is the
    // caller's value restored.
    qoCalErrDistSet(FigTolerance(*this));
    SetLayNo(nLayNo);
    m_nSchPointMax = nMax;
    m_pfnDistCheck = PointDistCheck;
    // The point is taken to world units with the layer scale: (3,4) on a layer of scale 2 is
    // searched at (6,8). ElemCheck scales the elements in the same way for this kind of search.
    m_dptSchPoint = DPoint{p->x * m_dptScale.x, p->y * m_dptScale.y};
    m_pSchData = &m_dptSchPoint;
    m_dptTip[0] = m_dptTip[1] = m_dptSchPoint;
    const DRect pick{m_dptSchPoint, m_dptSchPoint};
    SetWindow(Widened(pick, dDist + qoCalErrDistGet()));
    const CQoFigInt* fi = GetFigInt();
    const DRect seg = Widened(pick, dDist);
    // The box already carries the layer scale, so the map is requested with -2, the number
    // SetLayNo treats as unit scale. Without a figure the map is 0 and rejects nothing.
    m_wSegmap = fi != nullptr ? fi->GetSegmap(&seg, -2) : 0;
    // Setting the mode to its own value adds the default selection bit if none is set and copies
    // the result to the module state.
    SetMode(m_dwCmdType, m_dwMode);
    const int ok = RunSearch(nLayNo, dDist, nMax);
    // Snap points are worked out from the candidates the scan has just gathered, so this has to
    // follow a successful scan.
    if (ok != 0) FindPoint(1);
    qoCalErrDistSet(saved);
    return ok;
}

int CQoSch::SchElem(int nLayNo, const DRect* r, double dDist, std::uint32_t nMax) {
    if (r == nullptr) return 0;
    if (nLayNo != -2 && GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_nSchPointMax = nMax;
    m_pfnDistCheck = RectDistCheck;
    // The corners may come in any order; they are sorted before scaling, so (10,0) and (0,5) give
    // (0,0)-(10,5). Outcode relies on Min being no greater than Max.
    m_rectSch = DRect{{std::min(r->Min.x, r->Max.x) * m_dptScale.x,
                       std::min(r->Min.y, r->Max.y) * m_dptScale.y},
                      {std::max(r->Min.x, r->Max.x) * m_dptScale.x,
                       std::max(r->Min.y, r->Max.y) * m_dptScale.y}};
    m_pSchData = &m_rectSch;
    // Unlike the curve searches, the window is not widened: it is the selection border itself, and
    // a margin would make elements just outside count as inside.
    SetWindow(m_rectSch);
    const CQoFigInt* fi = GetFigInt();
    m_wSegmap = fi != nullptr ? fi->GetSegmap(&m_rectSch, -2) : 0;
    return RunSearch(nLayNo, dDist, nMax);
}

// The line-like searches switch crossing selection with the top-level bit.
static std::uint32_t CrossFromTop(std::uint32_t mode) {
    // The callers store the result in m_dwMode, so the crossing bit stays changed after the search
    // and shows in GetMode.
    return (mode & kSchModeTop) != 0 ? mode | kSchModeCross : mode & ~kSchModeCross;
}

// The line is used as given, without the layer scale. To match this, ElemCheck compares elements
// at unit scale and rejects layers whose scale differs from the search's.
int CQoSch::SchElem(int nLayNo, const DtLine* l, double dDist, std::uint32_t nMax) {
    if (l == nullptr) return 0;
    if (nLayNo != -2 && GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = LineDistCheck;
    SetLine(l);
    // The two ends are read as an array of two points, which needs Start and End to lie next to
    // each other in DtLine.
    const DRect box = PointsBox(&l->Start, 2);
    SetWindow(Widened(box, dDist + FigTolerance(*this)));
    const CQoFigInt* fi = GetFigInt();
    m_wSegmap = fi != nullptr ? fi->GetSegmap(l, m_nLayNo) : 0;
    m_dwMode = CrossFromTop(m_dwMode);
    return RunSearch(nLayNo, dDist, nMax);
}

// Searches along an infinite line given by a point and an angle in degrees. The no-layer number -2
// is refused here.
int CQoSch::SchElem(int nLayNo, const StLine* l, double dDist, std::uint32_t nMax) {
    if (l == nullptr || nLayNo == -2) return 0;
    if (GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = StLineDistCheck;
    // A second point one unit along the direction turns the line into a segment: angle 0 at (2,3)
    // gives the segment from (2,3) to (3,3).
    m_dtLineWork = DtLine{l->Pos, {l->Pos.x + std::cos(l->Angle * M_PI / 180.0),
                                   l->Pos.y + std::sin(l->Angle * M_PI / 180.0)}};
    SetLine(&m_dtLineWork);
    const double reach = dDist + FigTolerance(*this);
    // A slanted line can reach any place, so its window stays open on all sides; only horizontal
    // and vertical lines can be narrowed to a strip.
    DRect w{{-kSchNoDist, -kSchNoDist}, {kSchNoDist, kSchNoDist}};
    // fmod keeps the sign of its argument, so negative results are shifted up: -90 and 270 both
    // become 90.
    double a = std::fmod(l->Angle, 180.0);
    if (a < 0) a += 180.0;
    const double tol = FigTolerance(*this);
    // An angle just under 180 is as horizontal as one just over 0, so both ends of the range are
    // tested.
    if (std::fabs(a) < tol || std::fabs(a - 180.0) < tol) {
        w.Min.y = l->Pos.y - reach;
        w.Max.y = l->Pos.y + reach;
    } else if (std::fabs(a - 90.0) < tol) {
        w.Min.x = l->Pos.x - reach;
        w.Max.x = l->Pos.x + reach;
    }
    SetWindow(w);
    // With no cells to compare, the segment-map test passes all elements on to the distance check.
    m_wSegmap = 0;
    m_dwMode = CrossFromTop(m_dwMode);
    const int ok = RunSearch(nLayNo, dDist, nMax);
    m_pSchData = nullptr;  // the segment lived for this call only
    return ok;
}

int CQoSch::SchElem(int nLayNo, const DtArc* a, double dDist, std::uint32_t nMax) {
    if (a == nullptr || nLayNo == -2) return 0;
    if (GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = ArcDistCheck;
    SetArc(a);
    DRect box{};
    // The window follows the box the arc reports for itself, widened by the reach and the
    // tolerance so that near misses within the limit stay in.
    reinterpret_cast<const CDtArc&>(*a).GetMaxRect(&box);
    SetWindow(Widened(box, dDist + FigTolerance(*this)));
    const CQoFigInt* fi = GetFigInt();
    m_wSegmap = fi != nullptr ? fi->GetSegmap(a, m_nLayNo) : 0;
    m_dwMode = CrossFromTop(m_dwMode);
    return RunSearch(nLayNo, dDist, nMax);
}

int CQoSch::SchElem(int nLayNo, const DtCircle* c, double dDist, std::uint32_t nMax) {
    if (c == nullptr) return 0;
    if (nLayNo != -2 && GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = CirDistCheck;
    // A full counter-clockwise arc in world units; the radius takes the smaller factor.
    m_dtArcWork = DtArc{{c->Center.x * m_dptScale.x, c->Center.y * m_dptScale.y},
                        c->R * std::min(m_dptScale.x, m_dptScale.y), 0.0, 360.0, kDtFull};
    SetArc(&m_dtArcWork);
    const DRect box{{m_dtArcWork.Center.x - m_dtArcWork.R, m_dtArcWork.Center.y - m_dtArcWork.R},
                    {m_dtArcWork.Center.x + m_dtArcWork.R, m_dtArcWork.Center.y + m_dtArcWork.R}};
    SetWindow(Widened(box, dDist + FigTolerance(*this)));
    m_wSegmap = 0;
    const int ok = RunSearch(nLayNo, dDist, nMax);
    // The arc was a work copy for this call; clearing the pointer makes GetArc answer 0
    // afterwards.
    m_pSchData = nullptr;
    return ok;
}

int CQoSch::SchElem(int nLayNo, const DtEllipse* e, double dDist, std::uint32_t nMax) {
    if (e == nullptr || nLayNo == -2) return 0;
    if (GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = EllipseDistCheck;
    SetEllipse(e);
    DRect box{};
    // If the extent cannot be calculated, a square of half side Rl around the centre takes its
    // place.
    if (qoCalElpMinMaxEx(&m_dtEllipse, &box.Min, &box.Max, nullptr) == 0)
        box = DRect{{m_dtEllipse.Center.x - m_dtEllipse.Rl, m_dtEllipse.Center.y - m_dtEllipse.Rl},
                    {m_dtEllipse.Center.x + m_dtEllipse.Rl, m_dtEllipse.Center.y + m_dtEllipse.Rl}};
    SetWindow(Widened(box, dDist + FigTolerance(*this)));
    const CQoFigInt* fi = GetFigInt();
    m_wSegmap = fi != nullptr ? fi->GetSegmap(&m_dtEllipse, m_nLayNo) : 0;
    m_dwMode = CrossFromTop(m_dwMode);
    return RunSearch(nLayNo, dDist, nMax);
}

int CQoSch::SchElem(int nLayNo, const DtPolyLine* p, double dDist, std::uint32_t nMax) {
    if (p == nullptr || p->Count <= 0) return 0;
    // The flag selects between two searches: the polygon as an area, or the polyline as a line. An
    // area search works in world units, accepts -2 and leaves the crossing bit alone; a line
    // search does none of these.
    const bool polygon = m_bPolygonAreaCheck != 0;
    if (nLayNo == -2 && !polygon) return 0;
    if (nLayNo != -2 && GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = PolyLineDistCheck;
    const DtPolyLine* shape = p;
    if (polygon) {
        // The points are scaled in a copy, so the caller's polyline is not altered. The work
        // polyline points into this vector, which therefore must not change size until the scan is
        // over.
        m_aryPolyWork.assign(p->Points, p->Points + p->Count);
        for (DPoint& q : m_aryPolyWork) {
            q.x *= m_dptScale.x;
            q.y *= m_dptScale.y;
        }
        m_dtPolyWork = DtPolyLine{p->Count, m_aryPolyWork.data(), p->Condition};
        shape = &m_dtPolyWork;
    }
    SetPolyLine(shape);
    SetWindow(Widened(PointsBox(shape->Points, shape->Count), dDist + FigTolerance(*this)));
    const CQoFigInt* fi = GetFigInt();
    m_wSegmap = polygon || fi == nullptr ? 0 : fi->GetSegmap(shape, m_nLayNo);
    if (!polygon) m_dwMode = CrossFromTop(m_dwMode);
    const int ok = RunSearch(nLayNo, dDist, nMax);
    if (polygon) m_pSchData = nullptr;
    return ok;
}

int CQoSch::SchElem(int nLayNo, CQoElemArray* a, double dDist, std::uint32_t nMax) {
    if (a == nullptr) return 0;
    // A closed array bounds an area and may be searched without a layer; an open one is treated as
    // a line, needs a layer and gets the crossing bit further down.
    const bool closed = a->IsClose() != 0;
    if (nLayNo == -2 && !closed) return 0;
    if (nLayNo != -2 && GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = ElemArrayDistCheck;
    m_pSchData = a;
    DRect box{};
    a->GetMaxRect(&box);
    SetWindow(box);
    m_wSegmap = 0;
    if (!closed) m_dwMode |= kSchModeCross;
    return RunSearch(nLayNo, dDist, nMax);
}

int CQoSch::SchElem(int nLayNo, const DtbRecord* rec, double dDist, std::uint32_t) {
    if (rec == nullptr) return 0;
    const std::uint32_t all = 0xFFFFFFFF;
    const DtbRecKind& k = rec->Kind;
    DPoint tip{};
    // An element without length has no direction to search along, so its one position is searched
    // as a point instead.
    if (cad::search::detail::ZeroLengthEnd(rec, &tip)) return SchElem(nLayNo, &tip, dDist, all);
    // The record's own geometry becomes the search shape. Kinds other than line, arc, ellipse and
    // polyline return 0 without a scan.
    return DispatchEtype(rec->Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypeLine>) {
            const DtLine l = k.Line.Line;
            return SchElem(nLayNo, &l, dDist, all);
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            const DtArc a = k.Arc.Arc;
            return SchElem(nLayNo, &a, dDist, all);
        } else if constexpr (IsEtype<Tag, kEtypeEllipse>) {
            const DtEllipse e = k.Ellipse.Ellipse;
            return SchElem(nLayNo, &e, dDist, all);
        } else if constexpr (IsEtype<Tag, kEtypePolyLine>) {
            const DtPolyLine p = k.PolyLine.PolyLine;
            return SchElem(nLayNo, &p, dDist, all);
        } else {
            return 0;
        }
    });
}

// Searches without a shape: with no distance function, an element that passes the masks and layer
// tests is a hit at distance 0.
int CQoSch::SchElem(int nLayNo) {
    if (nLayNo != -2 && GetLayerCtrl() == nullptr) return 0;
    SetLayNo(nLayNo);
    m_pfnDistCheck = nullptr;
    m_pSchData = nullptr;
    m_nSchElemMax = 0xFFFFFFFF;
    // All bits set share a cell with any non-zero map, so the segment-map test rejects nothing.
    m_wSegmap = 0xFFFF;
    SetWindow(DRect{{-kSchNoDist, -kSchNoDist}, {kSchNoDist, kSchNoDist}});
    return SchDtb(nLayNo, nullptr, m_pfnCustam != nullptr ? m_bCustamTop : 1, m_pfnCustam,
                  m_lCustamParam);
}

int CQoSch::SchElem2(int nLayNo, const DtbRecord* rec, double dDist, std::uint32_t nMax) {
    DtbLoopProc fn = nullptr;
    long param = 0;
    int top = 1;
    GetCustamFunc(&fn, &param, &top);
    double best = 1e16;
    SchContext ctx{this, &best, 0};
    // The simpler check travels through the custom-callback slot, so the normal SchElem path can
    // be reused. The old callback is saved before and put back after the search. The context lives
    // on this stack frame, which is long enough because the scan ends before the function returns.
    SetCustamFunc(EasyElemCheckCallBack, reinterpret_cast<long>(&ctx), 0);
    const int ok = SchElem(nLayNo, rec, dDist, nMax);
    SetCustamFunc(fn, param, top);
    return ok;
}

// ---- the scan -----------------------------------------------------------------------

int CQoSch::SchDtb(int nLayNo, const DPoint* pDist, int bTop, DtbLoopProc fn, long lParam) {
    const double saved = qoCalErrDistGet();
    qoCalErrDistSet(FigTolerance(*this));
    // Repeated here because the shared scale may have been changed since the caller set it.
    SetLayNo(nLayNo);
    m_nSchElemNum = 0;
    const auto pos = platform::win::GetMessagePos();
    // The message position packs x in the low and y in the high 16 bits, both signed. Going
    // through a 16-bit signed type keeps positions left of or above the main screen negative:
    // 0xFFFB becomes -5.
    m_ptCursorOld.x = static_cast<std::int16_t>(pos & 0xFFFF);
    m_ptCursorOld.y = static_cast<std::int16_t>((pos >> 16) & 0xFFFF);
    Module().Mode = m_dwMode;
    Module().Fig = GetFig();
    m_dwSchCond = 0;
    // Layer answers from an earlier search may be out of date, so the scan starts with none.
    m_aryLayerAnswer.clear();
    SetDist(pDist);
    if (CQoFigInt* fi = GetFigInt(); fi != nullptr) m_maskDraw = fi->GetDrawMask();
    // ElemCheck tests the draw mask before the callback tests the element mask. A condition the
    // element mask asks for has to be admitted by the draw mask too, or such elements would be
    // dropped too early.
    if (m_maskElem.TestCondition(2, 0) != 0) m_maskDraw.SetConditionON(2, 0);

    double best = 1e16;
    SchContext ctx{this, &best, 0};
    // Without a callback the built-in check is used and the walk is held to the top level, because
    // that check goes down into nodes by itself.
    if (fn == nullptr) {
        fn = ElemCheckCallBack;
        bTop = 1;
        lParam = reinterpret_cast<long>(&ctx);
    }
    const int r = LoopPtrElem(bTop, fn, lParam);
    // A full result list ends the walk early but is still a success; other negative results are
    // not.
    const int ok = r >= 0 || r == kSchFull ? 1 : 0;
    // Comparing children with fathers needs the complete list, so this waits until the walk is
    // done.
    if (ok != 0 && (m_dwMode & kSchModeEntry) != 0 && (m_dwMode & kSchModeTree) != 0)
        TreeCheckSchElem();
    qoCalErrDistSet(saved);
    return ok;
}

// Walks one database, in several passes if needed. A callback that returns kSchRestart has left
// its element number in m_nRestartNo, and the next pass begins one after it: a restart asked for
// at element 7 continues at 8. The first pass begins at 1.
int CQoSch::LoopPtrDtb(CQoDtb* dtb, std::uint32_t flags, DtbLoopProc fn, long lParam,
                       int ownParam) {
    m_nRestartNo = 0;
    for (;;) {
        // The placement is rebuilt for each pass, so a new pass does not depend on what the
        // previous one left there.
        m_ArrangeParam.Init(GetFig(), ownParam != 0 ? dtb : nullptr, nullptr);
        m_bArrangeMoves = m_ArrangeParam.IsTranslate();
        ++m_nRestartNo;
        const int r = dtb->LoopPtr(flags, 0xFFFF, fn, lParam, m_nRestartNo);
        if (r != kSchRestart) return r;
        // The pass resumes after the node that asked; the last record counts too.
        if (m_nRestartNo >= dtb->GetRecordCount()) return 0;
    }
}

int CQoSch::LoopPtrElem(int bTop, DtbLoopProc fn, long lParam) {
    const std::uint32_t flags = (bTop != 0 ? kLoopTopLevel : 0) |
                                (m_pfnSchElemEntryCheck != nullptr ? kLoopFullRead : 0);
    // A search bound to one database looks at that one alone and ignores the controller's list.
    if (CQoDtb* dtb = GetDtb(); dtb != nullptr) {
        if (dtb->IsRecog() == 0) return 0;
        return LoopPtrDtb(dtb, flags, fn, lParam, 0);
    }
    CQoDtbCtrl* dc = GetDtbCtrl();
    if (dc == nullptr) return 0;
    const bool all = (m_dwMode & kSchModeAllDtb) != 0;
    const int activeNo = dc->GetActiveDtbNo();
    ArrangeParam activeParam{};
    if (CQoDtb* active = dc->GetPtr(activeNo); active != nullptr) active->GetArrangeParam(&activeParam);
    int result = 0;
    for (int no = 0; no < dc->GetDtbCount(); ++no) {
        CQoDtb* dtb = dc->GetPtr(no);
        if (dtb == nullptr || dtb->IsRecog() == 0) continue;
        // Without the all-databases bit, the active database is still joined by those that share
        // its arrangement, since they are placed alike. Databases placed differently are skipped.
        if (!all && no != activeNo) {
            ArrangeParam own{};
            dtb->GetArrangeParam(&own);
            if (CQoArrangeParam(own) != activeParam) continue;
        }
        result = LoopPtrDtb(dtb, flags, fn, lParam, all ? 1 : 0);
        // A negative result, which includes a full list, stops the remaining databases as well.
        if (result < 0) return result;
    }
    return result;
}

// Lets the user interrupt a long search by moving the mouse. The cursor is read at every hundredth
// counted element to keep the cost low, and only when the break bit is set.
int CQoSch::IsSchBreak() {
    if ((m_dwMode & kSchModeBreak) == 0 || m_nSchElemNum % 100 != 0) return 0;
    platform::win::POINT p{};
    if (platform::win::GetCursorPos(&p) == 0) return 0;
    // (-1,-1) means no position is known yet, so the first look records one and cannot itself
    // report a movement.
    if (m_ptCursorOld.x == -1 && m_ptCursorOld.y == -1) {
        m_ptCursorOld = p;
        return 0;
    }
    return p.x != m_ptCursorOld.x || p.y != m_ptCursorOld.y ? 1 : 0;
}

// ---- the element callback -----------------------------------------------------------

int CQoSch::ElemCheckCallBack(std::uint32_t flags, CQoDtb* dtb, std::uint32_t elemNo,
                              const DtbRecord* rec, long context) {
    auto* ctx = reinterpret_cast<SchContext*>(context);
    CQoSch* sch = ctx->sch;
    ++sch->m_nSchElemNum;
    if (sch->IsSchBreak() != 0) return kSchBreak;
    // A top-level element apart from the window's cells is out whatever the other filters
    // say, and nothing reads its reasons: rejected before any of them.
    if (rec->Rec.Level == 0 && rec->Rec.Etype != kEtypeNode &&
        (rec->Rec.Condition & kElemEntityProc) == 0 &&
        SegmapReject(rec, sch->m_wSegmap, sch->m_pfnDistCheck == RectDistCheck) != 0)
        return 0;
    ::SchElem cand{dtb, elemNo, kSchNoDist};
    const std::uint32_t mode = sch->m_dwMode;

    // An element with a process is read into the shared work record and judged there; any other is
    // used where it lies. From here on, r is the record that counts.
    const DtbRecord* r = rec;
    CQoEntityProc* proc = nullptr;
    if ((rec->Rec.Condition & kElemEntityProc) != 0) {
        CQoDtbCtrl* dc = sch->GetDtbCtrl();
        if (dc == nullptr || dc->Read(dtb->GetDtbNo(), elemNo, &sch->m_recWork) < 0) return 2;
        proc = sch->m_recWork.GetQoEntityProc(0);
        r = sch->m_recWork;
    }
    // Nested processes reuse the work record: keep what registration needs.
    const RecHead head = r->Rec;
    const bool node = head.Etype == kEtypeNode;
    const bool top = head.Level == 0;

    DPoint scale{1.0, 1.0};
    // 0 means the element passed; any other value is a reason. A node is not dropped at once for a
    // reason, because its children may still matter for snapping.
    int c = sch->ElemCheck(&cand, r, proc, &scale, reinterpret_cast<long>(sch));
    ctx->bits |= c;
    bool snapOnlyNode = false;
    if (c != 0) {
        // A child that fails the selection settles the matter for its whole node when neither
        // crossing nor node mode is set. Clearing the best distance discards hits among earlier
        // siblings, and the reject code ends the sibling walk.
        if (!top && (c & kSchReasonSelect) != 0 && (mode & (kSchModeCross | kSchModeNode)) == 0) {
            *ctx->best = kSchNoDist;
            return kSchChildReject;
        }
        // The node lies on a layer that is snapped to but not hit. Its children are still walked
        // so they can supply snap candidates, and the node then returns without being registered.
        if (c == kSchReasonLayer && (mode & kSchModeSnapHidden) != 0 && node &&
            head.LayNo != 0xFFFF)
            snapOnlyNode = SnapOnlyLayer(sch->GetLayerCtrl(), head.LayNo);
    }
    // This mask comes after ElemCheck, which has already stored the snap candidate. An element
    // barred by this mask can therefore still be snapped to.
    if ((mode & kSchModeEntry) != 0 && (sch->m_ArrangeParam.Cond & cad::search::detail::kPlacementNoMask) == 0) {
        int ok = 0;
        if (proc == nullptr || proc->MaskTest(&sch->m_recWork, sch->m_maskElem, &ok) == 0)
            ok = sch->m_maskElem & r;
        if (ok == 0) {
            c |= kSchReasonElemMask;
            ctx->bits |= kSchReasonElemMask;
        }
    }

    // The upper bits of the command type name the element conditions to leave out; the lower half
    // and the sign bit take no part.
    const std::uint32_t excl = sch->m_dwCmdType & 0x7FFF0000;
    int result = 0;
    bool setHere = false;
    bool restart = false;
    if (node) {
        if ((head.Condition & kElemHidden) != 0) return 2;
        // While this flag is set, the children are checked but not registered. Only the node that
        // set it clears it again, so an excluded node nested in another does not lift the outer
        // exclusion.
        if ((c != 0 || (head.Condition & excl) != 0) && (sch->m_dwSchCond & kSchCondExcluded) == 0) {
            sch->m_dwSchCond |= kSchCondExcluded;
            setHere = true;
        }
        bool answered = false;
        // The process may settle the whole node. If it does, the children are not walked here, and
        // a distance still at kSchNoDist means it found no hit.
        if (proc != nullptr) {
            answered = sch->DistCheckProcCall(&sch->m_recWork, proc, &scale, &cand.Dist,
                                              &ctx->bits) != 0;
            if (answered) {
                if (setHere) sch->m_dwSchCond &= ~kSchCondExcluded;
                if (cand.Dist == kSchNoDist) {
                    ctx->bits |= kSchReasonNoHit;
                    return 0;
                }
                if ((ctx->bits & kSchReasonRestart) != 0) {
                    ctx->bits = 0;
                    result = 0;
                    sch->m_nRestartNo = elemNo;
                    restart = true;
                }
            }
        }
        if (!answered) {
            // The process may have written a distance before declining, so the value is reset
            // before the children are asked.
            cand.Dist = kSchNoDist;
            // The children come from the node's own full record.
            DtbRecord* nodeRec = const_cast<DtbRecord*>(rec);
            CQoDtbRecord own;
            if (proc != nullptr) {
                // The children's callbacks read into the same work record, so the node's record is
                // copied first; otherwise its child links could be overwritten in mid-walk.
                own = sch->m_recWork;
                nodeRec = own.GetDtbRecordPtr();
            }
            // The children's verdict is the node's own: a node none (or, selecting wholes,
            // not all) of whose children was hit is not registered.
            const int rc = NodeChildCheck(flags, dtb, elemNo, nodeRec, sch, &cand.Dist, &c);
            ctx->bits |= c;
            if (setHere) sch->m_dwSchCond &= ~kSchCondExcluded;
            if (rc < 0 && rc != kSchRestart) {
                // A rejected child makes this node a miss but does not end the outer walk. Other
                // negative codes, such as a full list, are passed straight up.
                if (rc != kSchChildReject) return rc;
                ctx->bits |= kSchReasonNoHit;
                return 0;
            }
            if (cand.Dist == kSchNoDist) {
                ctx->bits |= kSchReasonNoHit;
                return 0;
            }
            result = rc;
            // The restart is taken over here only when no outer node is excluded. Otherwise the
            // code stays in result and goes up to the node that holds the exclusion.
            if ((sch->m_dwSchCond & kSchCondExcluded) == 0 && rc == kSchRestart) {
                ctx->bits = 0;
                result = 0;
                sch->m_nRestartNo = elemNo;
                restart = true;
            }
            // With crossing selection one hit child is enough, so these reasons, left by children
            // that missed, must not count against the node that contains this one.
            if ((mode & kSchModeCross) != 0) ctx->bits &= ~0x710;
        }
        if (snapOnlyNode) return 0;
    }
    // Turns an ordinary return into a restart if one was requested; negative codes take
    // precedence, so a stop is never turned into another pass.
    auto finish = [&](int value) { return restart && value >= 0 ? kSchRestart : value; };

    if (c != 0 || (head.Condition & kElemHidden) != 0) return finish(result);
    // Recorded before the exclusion and entry tests, so a node can receive a distance from
    // children that are not registered themselves.
    if (cand.Dist < *ctx->best) *ctx->best = cand.Dist;
    // An excluded condition ends here, except for top-level elements when the command type carries
    // 0x100000; those go on to the level rules.
    if ((head.Condition & excl) != 0 && !(top && (excl & 0x100000) != 0)) return finish(result);
    if ((sch->m_dwSchCond & kSchCondExcluded) != 0 || (mode & kSchModeEntry) == 0)
        return finish(result);
    // The caller's check is asked last, so it sees only elements that have met the other
    // conditions, and 0 from it vetoes the hit.
    if (sch->m_pfnSchElemEntryCheck != nullptr &&
        sch->m_pfnSchElemEntryCheck(sch, dtb, elemNo, r) == 0)
        return finish(result);

    switch (mode & kSchModeLevelMask) {
        case kSchModeTop:
            if (!top) return finish(result);
            if (sch->SchElemEntry(&cand) == 0) return kSchFull;
            break;
        case kSchModeNode:
            // In node mode a node is registered only in the two wanted cases; elements that are
            // not nodes are entered directly.
            if (node) {
                const bool wanted = (top && (excl & 0x100000) != 0 && setHere) ||
                                    (sch->m_dwCmdType != 0 && restart);
                if (wanted && sch->SchElemEntry(&cand) == 0) return kSchFull;
                if (setHere) {
                    // Resume after this node rather than from a stale restart number.
                    sch->m_nRestartNo = elemNo;
                    return kSchRestart;
                }
                return finish(result);
            }
            if (sch->SchElemEntry(&cand) == 0) return kSchFull;
            break;
        default:
            // A node that raised the exclusion itself is not registered by the remaining level
            // modes.
            if (setHere) return finish(result);
            if (node && !top && (mode & kSchModeTop) != 0 && (mode & 0xC0000) == 0)
                return finish(result);
            if (sch->SchElemEntry(&cand) == 0) return kSchFull;
            break;
    }
    return finish(result);
}

// Runs the tests for one element, from draw mask and layer to the exact distance, and returns 0 or
// the first reason that stops it. For a node only mask and layer are tested, because its distance
// comes from its children. The scale to compare at is handed back through scaleOut.
int CQoSch::ElemCheck(::SchElem* cand, const DtbRecord* rec, CQoEntityProc* proc,
                      DPoint* scaleOut, long search) {
    CQoSch* s = reinterpret_cast<CQoSch*>(search);
    const CQoArrangeParam& ap = m_ArrangeParam;
    const std::uint32_t gmode = Module().Mode;
    const std::uint16_t etype = rec->Rec.Etype;
    *scaleOut = DPoint{1.0, 1.0};

    if ((ap.Cond & cad::search::detail::kPlacementNoMask) == 0) {
        int ok = 0;
        if (proc == nullptr || proc->MaskTest(&s->m_recWork, m_maskDraw, &ok) == 0)
            ok = m_maskDraw & rec;
        if (ok == 0) return kSchReasonDrawMask;
    }
    int layer = rec->Rec.LayNo;
    // The placement's layer replaces the element's own when the placement says so, or when the
    // element has none. It may be 0xFFFF too, which the tests below treat as no layer.
    if ((ap.Cond & SMBCOND_LAYER) != 0 || layer == 0xFFFF) layer = ap.LayNo;
    CQoLayerCtrl* lc = GetLayerCtrl();

    if (etype == kEtypeNode) {
        if ((rec->Rec.Condition & kElemNoLayerScale) == 0 && layer != 0xFFFF && lc != nullptr)
            *scaleOut = ToDPoint(lc->GetScale(layer));
        if (lc == nullptr || layer == 0xFFFF) return 0;
        // Target layers matter only to a command: with a command type of zero, apart from the top
        // bit, any layer qualifies.
        if ((m_dwCmdType & 0x7FFFFFFF) != 0 && lc->IsTarget(layer) == 0) return kSchReasonLayer;
        if (lc->IsActive(layer) == 0 && lc->IsEnabled(layer) == 0) return kSchReasonLayer;
        return 0;
    }

    if (proc == nullptr) {
        if (const int r = SegmapReject(rec, s->m_wSegmap, m_pfnDistCheck == RectDistCheck); r != 0)
            return r;
    }

    int noted = 0;
    if (lc != nullptr) {
        const LayerAnswer* known = layer != 0xFFFF ? &s->AskLayer(lc, layer) : nullptr;
        if ((m_dwCmdType & 0x7FFFFFFF) != 0 && known != nullptr && known->target == 0)
            return kSchReasonLayer;
        if (known != nullptr && known->shown == 0) {
            if ((gmode & kSchModeSnapHidden) != 0 && m_pfnDistCheck == PointDistCheck &&
                SnapOnlyLayer(lc, layer))
                noted = kSchReasonLayer;
            else
                return kSchReasonLayer;
        }
        const DPoint own = known != nullptr ? known->scale : DPoint{1.0, 1.0};
        if (s->m_dptScale.x > 0.0 && s->m_dptScale.y > 0.0) *scaleOut = own;
        if (s->m_nLayNo != -2) {
            // A search tied to a layer cannot compare elements drawn at another scale, so they are
            // rejected here.
            if (layer != 0xFFFF && !SameScale(own, s->m_dptScale)) return kSchReasonScale;
            const bool scaled = m_pfnDistCheck == PointDistCheck || m_pfnDistCheck == RectDistCheck ||
                                m_pfnDistCheck == CirDistCheck ||
                                (m_pfnDistCheck == PolyLineDistCheck && s->m_bPolygonAreaCheck != 0);
            // Point, rectangle, circle and polygon shapes were taken to world units, so elements
            // must be scaled as well. The other shapes were left in layer units: at scale 2, an
            // element point (3,4) is compared as (6,8) in a point search but as (3,4) in a line
            // search.
            if (!scaled) *scaleOut = DPoint{1.0, 1.0};
        }
    }
    if (((rec->Rec.Condition | ap.Cond) & kElemNoLayerScale) != 0 || layer == 0xFFFF)
        *scaleOut = DPoint{1.0, 1.0};

    if (m_pfnDistCheck != nullptr) {
        cad::search::detail::PlacedRecord placed(proc != nullptr ? s->m_recWork : rec, ap,
                                                 m_bArrangeMoves != 0, *scaleOut);
        int answered = 0;
        if (proc != nullptr) {
            int bits = 0;
            // The process is asked before the general calculation. If it answers, its distance and
            // reasons stand and both checks below are skipped.
            answered = DistCheckProcCall(placed.Object(&s->m_recWork), proc, scaleOut, &cand->Dist, &bits);
            if (answered != 0 && bits != 0) return bits;
        }
        if (answered == 0) {
            // The window of an infinite line can be open on all sides, which would class elements
            // as wholly inside and drop them when the inside bit is missing. The quick check is
            // therefore left out for it.
            if (m_pfnDistCheck != StLineDistCheck && QuickWindowCheck(placed.Get(), scaleOut) == 0)
                return kSchReasonNoHit;
            const int c = m_pfnDistCheck(m_pSchData, placed.Get(), scaleOut, &cand->Dist, s);
            if (c != 0) return c;
        }
    } else {
        cand->Dist = 0.0;
    }

    // Gathers snap candidates, independently of whether the element is later registered.
    // Characters, hidden elements and elements of databases not on display are left out, point
    // elements need tip recognition, and the list stops at m_nSchPointMax.
    const std::uint32_t recog = m_dwMode & kSchModeRecogMask;
    if ((s->m_dwSchCond & kSchCondNoCandidate) == 0 && layer != 0xFFFF && etype != kEtypeChar &&
        (rec->Rec.Condition & kElemHidden) == 0 && recog != 0x1 && recog != kSchRecogGrid &&
        (etype != kEtypePoint || (m_dwMode & kSchRecogTip) != 0) && cand->pDtb != nullptr &&
        cand->pDtb->IsDisplay() != 0 && s->m_arySchPointElem.size() < s->m_nSchPointMax)
        s->m_arySchPointElem.push_back(*cand);
    return noted;
}

// Compares the element's corner points with the window before the exact distance is calculated. 1
// sends the element on, 0 drops it; an undecided element is always sent on.
int CQoSch::QuickWindowCheck(const DtbRecord* rec, const DPoint* scale) const {
    const DRect& w = Module().Window;
    const std::uint32_t mode = Module().Mode;
    const double sx = scale->x;
    const double sy = scale->y;
    return DispatchEtype(rec->Rec.Etype, [&](auto tag) {
        using Tag = decltype(tag);
        if constexpr (IsEtype<Tag, kEtypePoint>) {
            const DPoint p = rec->Kind.Point.Point;
            // A point is either inside or outside, so the selection bits alone decide.
            const int code = Outcode(w, p.x * sx, p.y * sy);
            return SelectedSide(code, code == 0, mode) ? 1 : 0;
        } else if constexpr (IsEtype<Tag, kEtypeLine>) {
            const DtLine l = rec->Kind.Line.Line;
            const int a = Outcode(w, l.Start.x * sx, l.Start.y * sy);
            const int b = Outcode(w, l.End.x * sx, l.End.y * sy);
            return SelectedSide(a & b, a == 0 && b == 0, mode) ? 1 : 0;
        } else if constexpr (IsEtype<Tag, kEtypeArc>) {
            const DtArc a = rec->Kind.Arc.Arc;
            int all = 0xF;
            bool inside = true;
            // Bit 0 of i picks the x side and bit 1 the y side, giving the four corners of the
            // full circle's box. The arc lies within that box, so a box wholly inside or beyond
            // one side settles the arc too; the swept angle is not needed.
            for (int i = 0; i < 4; ++i) {
                const double x = (a.Center.x + ((i & 1) != 0 ? a.R : -a.R)) * sx;
                const double y = (a.Center.y + ((i & 2) != 0 ? a.R : -a.R)) * sy;
                const int code = Outcode(w, x, y);
                all &= code;
                inside = inside && code == 0;
            }
            return SelectedSide(all, inside, mode) ? 1 : 0;
        } else {
            // Other kinds have no quick test here and go to the exact check.
            return 1;
        }
    });
}

int CQoSch::NodeChildCheck(std::uint32_t flags, CQoDtb* dtb, std::uint32_t, const DtbRecord* rec,
                           CQoSch* sch, double* pDist, int* pBits) {
    // The children get a context of their own, so their distances and reasons stay apart from
    // those of the node's siblings.
    double best = kSchNoDist;
    SchContext ctx{sch, &best, 0};
    // Children lie below the top level: the top-level filter of the outer walk is dropped.
    const int r = dtb->LoopPtrChildLink(flags & ~kLoopTopLevel, 0xFFFF, rec, ElemCheckCallBack,
                                        reinterpret_cast<long>(&ctx));
    if (best == kSchNoDist) *pBits |= kSchReasonNoHit;
    const std::uint32_t mode = sch->m_dwMode;
    const DistCheckFunc f = sch->m_pfnDistCheck;
    // When whole elements are selected by an area, a single child that missed makes the node a
    // miss, even if others were hit. Crossing mode lifts this rule.
    if ((f == RectDistCheck || f == CirDistCheck || f == PolyLineDistCheck) &&
        (mode & kSchModeTop) != 0 && (mode & (kSchModeInside | kSchModeOutside)) != 0 &&
        (mode & kSchModeCross) == 0 && (ctx.bits & kSchReasonNoHit) != 0)
        *pBits |= kSchReasonNoHit;
    *pDist = best;
    return r;
}

// A shorter check for SchElem2: no layer, scale or draw-mask tests, no descent into nodes and no
// snap candidates. Masked, hidden and excluded elements are still kept out.
int CQoSch::EasyElemCheckCallBack(std::uint32_t, CQoDtb* dtb, std::uint32_t elemNo,
                                  const DtbRecord* rec, long context) {
    auto* ctx = reinterpret_cast<SchContext*>(context);
    CQoSch* sch = ctx->sch;
    ++sch->m_nSchElemNum;
    if (sch->IsSchBreak() != 0) return kSchBreak;
    const DtbRecord* r = rec;
    if ((rec->Rec.Condition & kElemEntityProc) != 0) {
        CQoDtbCtrl* dc = sch->GetDtbCtrl();
        if (dc == nullptr || dc->Read(dtb->GetDtbNo(), elemNo, &sch->m_recWork) < 0) return 2;
        r = sch->m_recWork;
    }
    ::SchElem cand{dtb, elemNo, kSchNoDist};
    const std::uint32_t mode = sch->m_dwMode;
    const int c = sch->ElemCheck2(&cand, r, reinterpret_cast<long>(sch));
    ctx->bits |= c;
    if (c != 0) {
        if (r->Rec.Level > 0 && (c & kSchReasonSelect) != 0 && (mode & 0x420000) == 0) {
            *ctx->best = kSchNoDist;
            return kSchChildReject;
        }
        return 0;
    }
    if ((mode & kSchModeEntry) != 0 && (sch->m_ArrangeParam.Cond & cad::search::detail::kPlacementNoMask) == 0 &&
        (sch->m_maskElem & r) == 0) {
        ctx->bits |= kSchReasonElemMask;
        return 0;
    }
    if ((r->Rec.Condition & kElemHidden) != 0) return 0;
    if (cand.Dist < *ctx->best) *ctx->best = cand.Dist;
    if ((r->Rec.Condition & (sch->m_dwCmdType & 0x7FFF0000)) != 0 ||
        (sch->m_dwSchCond & kSchCondExcluded) != 0 || (mode & kSchModeEntry) == 0)
        return 0;
    if (sch->m_pfnSchElemEntryCheck != nullptr &&
        sch->m_pfnSchElemEntryCheck(sch, dtb, elemNo, r) == 0)
        return 0;
    return sch->SchElemEntry(&cand) == 0 ? kSchFull : 0;
}

int CQoSch::ElemCheck2(::SchElem* cand, const DtbRecord* rec, long search) {
    CQoSch* s = reinterpret_cast<CQoSch*>(search);
    if (rec->Rec.Etype == kEtypeNode) return 0;
    if ((rec->Rec.Condition & kElemEntityProc) == 0) {
        if (const int r = SegmapReject(rec, s->m_wSegmap, m_pfnDistCheck == RectDistCheck); r != 0)
            return r;
    }
    if (m_pfnDistCheck == nullptr) {
        cand->Dist = 0.0;
        return 0;
    }
    // Elements are compared at unit scale, since this path does not look at layers or placement.
    const DPoint unit{1.0, 1.0};
    if (m_pfnDistCheck != StLineDistCheck && QuickWindowCheck(rec, &unit) == 0) return kSchReasonNoHit;
    return m_pfnDistCheck(m_pSchData, rec, &unit, &cand->Dist, s);
}

// Hands the shape to the process method for its kind. The distance function tells which kind the
// untyped pointer holds, so the two must be set together, as the SchElem overloads do. A result of
// 0 means the process gave no answer, and the caller does the work itself.
int CQoSch::DistCheckProcCall(CQoDtbRecord* rec, CQoEntityProc* proc, const DPoint* scale,
                              double* pDist, int* pBits) {
    if (proc == nullptr) return 0;
    const DistCheckFunc f = m_pfnDistCheck;
    const void* shape = m_pSchData;
    if (f == PointDistCheck)
        return proc->DistCheckPoint(static_cast<const DPoint*>(shape), rec, scale, this, pDist, pBits);
    if (f == RectDistCheck)
        return proc->DistCheckRect(static_cast<const DRect*>(shape), rec, scale, this, pDist, pBits);
    // Both line searches store a DtLine, so the process is not told whether the line is a segment
    // or infinite.
    if (f == LineDistCheck || f == StLineDistCheck)
        return proc->DistCheckLine(static_cast<const DtLine*>(shape), rec, scale, this, pDist, pBits);
    if (f == ArcDistCheck)
        return proc->DistCheckArc(static_cast<const DtArc*>(shape), rec, scale, this, pDist, pBits);
    if (f == CirDistCheck)
        return proc->DistCheckCir(static_cast<const DtArc*>(shape), rec, scale, this, pDist, pBits);
    if (f == EllipseDistCheck)
        return proc->DistCheckEllipse(static_cast<const DtEllipse*>(shape), rec, scale, this, pDist,
                                      pBits);
    if (f == PolyLineDistCheck)
        return proc->DistCheckPolyLine(static_cast<const DtPolyLine*>(shape), rec, scale, this, pDist,
                                       pBits);
    if (f == ElemArrayDistCheck)
        return proc->DistCheckElemArray(static_cast<CQoElemArray*>(const_cast<void*>(shape)), rec,
                                        scale, this, pDist, pBits);
    // Reached when the search has no shape, where the distance function is null.
    return proc->DistCheckAll(rec, scale, this, pDist, pBits);
}

// ---- results ------------------------------------------------------------------------

int CQoSch::SchElemEntry(const ::SchElem* e) {
    // 0 means the list has no room, which the callbacks turn into kSchFull. With a limit of 3, the
    // scan ends when a fourth hit arrives, not at the third.
    if (e == nullptr || m_arySchElem.size() >= m_nSchElemMax) return 0;
    m_arySchElem.push_back(*e);
    return 1;
}

int CQoSch::GetSchElem(int i, ::SchElem* out) const {
    if (out == nullptr || i < 0 || i >= GetSchElemCount()) return 0;
    *out = m_arySchElem[static_cast<std::size_t>(i)];
    return 1;
}

// The count is cut to what is there: with 5 hits, deleting 10 from index 3 removes the last two. A
// bad index or a count below 1 changes nothing.
int CQoSch::DeleteSchElem(int i, int n) {
    if (i < 0 || i >= GetSchElemCount() || n <= 0) return 0;
    const auto first = m_arySchElem.begin() + i;
    m_arySchElem.erase(first, first + std::min(n, GetSchElemCount() - i));
    return 1;
}

int CQoSch::GetSchPoint(int i, SchPoint* out) const {
    if (out == nullptr || i < 0 || i >= GetSchPointCount()) return 0;
    *out = m_arySchPoint[static_cast<std::size_t>(i)];
    return 1;
}

int CQoSch::DelSchPoint(int i) {
    if (i < 0 || i >= GetSchPointCount()) return 0;
    m_arySchPoint.erase(m_arySchPoint.begin() + i);
    return 1;
}

int CQoSch::GetSchPointElem(int i, ::SchElem* out) const {
    if (out == nullptr || i < 0 || i >= GetSchPointElemCount()) return 0;
    *out = m_arySchPointElem[static_cast<std::size_t>(i)];
    return 1;
}

// Takes the first answer available: the database of the point's first element if its handle still
// resolves, then the search's own number if above 0, then the active database. An all-databases
// search has no single answer and gives -1.
int CQoSch::GetSchPointDtbNo(const SchPoint* point) const {
    if (point != nullptr) {
        if (const CQoDtb* d = CQoDtb::FromHandleId(point->Dtb1); d != nullptr) return d->GetDtbNo();
    }
    if (GetDtbNo() > 0) return GetDtbNo();
    if ((m_dwMode & kSchModeAllDtb) != 0) return -1;
    CQoDtbCtrl* dc = GetDtbCtrl();
    return dc != nullptr ? dc->GetActiveDtbNo() : -1;
}

int CQoSch::CompareSchElem(const ::SchElem& l, const ::SchElem& r) const {
    if (l.Dist < r.Dist) return -1;
    if (l.Dist > r.Dist) return 1;
    // Equal distances are ordered by element number, the lower one first in top-level mode and the
    // higher one first otherwise. The result is never 0, but the sort asks only for less than 0,
    // so an element is never placed before itself.
    if ((m_dwMode & kSchModeTop) != 0) return l.ElemNo < r.ElemNo ? -1 : 1;
    return l.ElemNo > r.ElemNo ? -1 : 1;
}

void CQoSch::SortSchElemDist() {
    if (m_arySchElem.size() < 2) return;
    std::sort(m_arySchElem.begin(), m_arySchElem.end(),
              [this](const ::SchElem& a, const ::SchElem& b) { return CompareSchElem(a, b) < 0; });
}

int CQoSch::FindElemNoSchElem(int i, CQoDtb* dtb, std::uint32_t elemNo) const {
    const int n = GetSchElemCount();
    // Looks after i first, then from i back to the start. The callback registers a node after its
    // children, so a father usually stands further on. An index of -1 searches the whole list
    // forwards.
    for (int j = i + 1; j < n; ++j)
        if (m_arySchElem[j].pDtb == dtb && m_arySchElem[j].ElemNo == elemNo) return j;
    for (int j = std::min(i, n - 1); j >= 0; --j)
        if (m_arySchElem[j].pDtb == dtb && m_arySchElem[j].ElemNo == elemNo) return j;
    return -1;
}

void CQoSch::TreeCheckSchElem() {
    // One hundredth of the tolerance: enough to order two hits, too little to matter as a
    // distance.
    const double t = 0.01 * qoCalErrDistGet();
    for (int i = 0; i < GetSchElemCount(); ++i) {
        ::SchElem& child = m_arySchElem[i];
        const CellRecord* cell = child.pDtb != nullptr ? child.pDtb->GetCPtr(child.ElemNo) : nullptr;
        // Father number 0 means the element belongs to no node, so there is nothing to compare.
        if (cell == nullptr || cell->First.Rec.Link.Father == 0) continue;
        const int j = FindElemNoSchElem(i, child.pDtb, cell->First.Rec.Link.Father);
        if (j < 0) continue;
        ::SchElem& father = m_arySchElem[j];
        if ((m_dwMode & kSchModeTop) != 0) {
            // In top-level mode a child level with its father is moved behind it, further for
            // deeper levels. With t at 0.0001, a child of level 2 whose father is at 5 gets
            // 5.0002, so sorting puts the father first.
            if (ZERO(child.Dist - father.Dist) != 0)
                m_arySchElem[i].Dist = father.Dist + t * cell->First.Rec.Level;
        } else if (father.Dist <= child.Dist) {
            // In the other modes the child comes first: a father at 3 with a child at 5 is moved
            // to 5.0001.
            father.Dist = child.Dist + t;
        }
    }
}

// Reads each hit and passes it to the callback. The last non-zero answer is returned, and a
// negative one ends the loop.
int CQoSch::SchElemLoopRead(std::uint32_t dwFlags, LoopReadFunc fn, long lParam) {
    CQoDtbCtrl* dc = GetDtbCtrl();
    if (fn == nullptr || dc == nullptr) return 0;
    int result = 0;
    // Walks a copy, so the callback may delete or add hits without disturbing the loop.
    for (const ::SchElem& e : std::vector<::SchElem>(m_arySchElem)) {
        if (e.pDtb == nullptr) return -1;
        CQoDtbRecord rec((dwFlags & kLoopFullRead) != 0 ? 0u : 2u);
        const int read = dc->Read(e.pDtb->GetDtbNo(), e.ElemNo, &rec);
        // This read result skips the one hit; any other negative result gives up the whole loop.
        if (read == -3) continue;
        if (read < 0) return -1;
        const int v = fn(dwFlags, &rec, lParam);
        if (v != 0) result = v;
        if (v < 0) break;
    }
    return result;
}

// Like SchElemLoopRead, but hands out the stored cell where that is enough, without reading a
// record. The pointers passed to the callback should not be kept after it returns.
int CQoSch::SchElemLoopPtr(DtbLoopProc fn, long lParam) {
    if (fn == nullptr) return 0;
    int result = 0;
    for (const ::SchElem& e : std::vector<::SchElem>(m_arySchElem)) {
        const CellRecord* cell = e.pDtb != nullptr ? e.pDtb->GetPtr(e.ElemNo) : nullptr;
        if (cell == nullptr) return -1;
        // Cells carrying this status bit are passed over without a call.
        if ((cell->Head.Status & kCellNext) != 0) continue;
        const std::uint16_t etype = cell->First.Rec.Etype;
        int v = 0;
        // A node is handed on as its first cell; the other kinds with a variable part are
        // read whole.
        if (HasVariablePartEtype(etype) && etype != kEtypeNode) {
            CQoDtbRecord full;
            // A failed read ends the loop and its code is returned, replacing any result the
            // callback gave earlier.
            const int read = e.pDtb->GetRecord(e.ElemNo, full.GetDtbRecordPtr());
            if (read < 0) return read;
            v = fn(0, e.pDtb, e.ElemNo, full, lParam);
        } else {
            v = fn(0, e.pDtb, e.ElemNo, reinterpret_cast<const DtbRecord*>(cell), lParam);
        }
        if (v != 0) result = v;
        if (v < 0) break;
    }
    return result;
}
