// The feedback object: binding, Set operations, the display pass and its redraw.
#include "cad/kernel/view/qo_rubber.h"

#include <cstring>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_dtb.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_filter.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/view/qo_view_ctrl.h"

VT_IMPLEMENT_DYNCREATE(CQoRubber, CQoDtbObject)

namespace {

// One end-cap request applies to both ends.
int TipRule(int word) {
    // Bits 0x0E00 hold the request for one end and 0xE000 the one for the other. With the upper
    // group empty, the lower is copied four places up: 0x0200 becomes 0x2200, while 0x2400 already
    // names both ends and stays as it is.
    if ((word & 0xE000) == 0) word |= (word & 0x0E00) << 4;
    return word;
}

}  // namespace

CQoRubber::CQoRubber() {
    Reset(0);
}

CQoRubber::~CQoRubber() {
    Reset(1);
}

// Reacts only to the figure this object is bound to and returns 0 for any other. Reset runs ahead
// of the base class call, so the feedback is erased before the figure is let go.
int CQoRubber::FigClose(CQoFig* fig) {
    if (fig == nullptr || fig != GetFig()) return 0;
    Reset(1);
    CQoDtbObject::FigClose(fig);
    return 1;
}

void CQoRubber::Reset(int erase) {
    if (erase != 0) {
        // Erasing comes before the fields below are cleared, because drawing finds its view
        // control through the figure and needs the view number and elements of the last display.
        Erase();
    } else {
        // Only this branch empties the three lists directly. After Reset(1), SetSpline clears all
        // of them for itself and SetPolyline clears the pass points.
        m_aPass.RemoveAll();
        m_aWeight.clear();
        m_aKnot.clear();
    }
    SetFig(nullptr);
    m_nViewNo = -1;
    m_nLayNo = -1;
    m_aMulti.clear();
    m_aMultiArc.clear();
    m_dPitch = 0;
    m_LastCursor = {kUnset, kUnset};
    m_nCrossSide = 0;
    m_nRadiusLine = -1;
    m_Poly.SetDt(static_cast<const DPoint*>(nullptr), 0, 0);
    m_nKind = kNone;
    m_P = Params{};
    // The value is -1 after a reset, the kind's number after a display pass, and 0 once Disp(1)
    // has erased.
    m_nShown = -1;
    m_nDispCount = 0;
    for (DtElement& e : m_aElem) e.Kind = kDtElemEmpty;
    m_uFix = 0;
    m_dSchDist = 0;
    // Display is switched back on here, so DispEnable(0) has to follow a setter that calls Reset,
    // such as SetArc or SetRect; made earlier, it is lost.
    m_bDispEnable = 1;
    m_dSnapAngle = m_dSnapLength = m_dCurAngle = m_dCurDist = 0;
    m_dCur[0] = kUnset;
    m_dCur[1] = m_dCur[2] = m_dCur[3] = 0;
}

// Hands back the former setting so that a caller can restore it. Switching off stops the drawing
// only: a display pass still fixes the point and builds elements, and Disp(int) still updates its
// shown flags.
int CQoRubber::DispEnable(int enable) {
    const int old = m_bDispEnable;
    m_bDispEnable = enable;
    return old;
}

// ---- Set operations ----

namespace {

// The database number is taken from the figure's active database at this moment and does not
// follow later changes. Disp compares it with the number it is given to decide whether the point
// needs converting. A null figure leaves the old number in place.
void BindFig(CQoRubber* rubber, CQoFig* fig) {
    rubber->SetFig(fig);
    if (fig != nullptr && fig->GetDtbCtrl() != nullptr)
        rubber->SetDtbNo(fig->GetDtbCtrl()->GetActiveDtbNo());
}

}  // namespace

void CQoRubber::SetLine(CQoFig* fig, const DPoint* start, int mode, double step, double length,
                        double width, int flags) {
    // The step travels in the angle parameter of SetLineEx, the offset and second width are zero,
    // and a cap asked for one end is spread to both.
    SetLineEx(fig, start, mode, 0.0, step, length, width, 0.0, TipRule(flags));
}

void CQoRubber::SetLine(CQoFig* fig, const DPoint* start, int mode, double angle, double length,
                        double width1, double width2, int flags) {
    // The flags go through unchanged here, so a cap requested for one end is not copied to the
    // other.
    SetLineEx(fig, start, mode, 0.0, angle, length, width1, width2, flags);
}

void CQoRubber::SetLineEx(CQoFig* fig, const DPoint* start, int mode, double offset, double angle,
                          double length, double width, int flags) {
    SetLineEx(fig, start, mode, offset, angle, length, width, 0.0, flags);
}

void CQoRubber::SetLineEx(CQoFig* fig, const DPoint* start, int mode, double offset, double angle,
                          double length, double width1, double width2, int flags) {
    // Erase is used and not Reset, since Reset would zero the search distance that mode 6 and
    // modes with bit 0x8000 keep at the end of this method.
    Erase();
    BindFig(this, fig);
    m_nKind = kLine;
    m_P = Params{};
    m_P.mode = static_cast<std::uint32_t>(mode);
    // Bit 0x20000 records that the line was given as a DtLine with an end point. It is stripped
    // from the caller's flags so that only the DtLine overload can set it.
    m_P.flags = static_cast<std::uint32_t>(flags) & ~0x20000u;
    if (start != nullptr) m_P.point = *start;
    m_P.offset = offset;
    m_P.angle = angle;
    m_P.length = length;
    m_P.width1 = width1;
    m_P.width2 = width2;
    if (mode != 6 && (mode & 0x8000) == 0) m_dSchDist = 0;
}

void CQoRubber::SetLineEx(CQoFig* fig, const DtLine* line, int mode, double offset, double angle,
                          double length, double width1, double width2, int flags) {
    // The point overload starts from fresh parameters and strips bit 0x20000, so the bit and the
    // end point can only be stored after it returns.
    SetLineEx(fig, line != nullptr ? &line->Start : nullptr, mode, offset, angle, length, width1,
              width2, flags);
    m_P.flags |= 0x20000u;
    if (line != nullptr) m_P.end = line->End;
    // Only the semi-automatic mode keeps its aperture here.
    m_dSchDist = mode == 6 ? m_dSchDist : 0.0;
}

void CQoRubber::SetStLine(CQoFig* fig, const StLine* line, int whole, int cross, int mode,
                          double step) {
    Erase();
    BindFig(this, fig);
    m_nKind = kStLine;
    m_P = Params{};
    m_P.mode = static_cast<std::uint32_t>(mode);
    // The meaning of these bits depends on m_nKind: 0x40000 stands for a whole line here, but for
    // a hidden first leg in SetLineL.
    m_P.flags = (whole != 0 ? 0x40000u : 0u) | (cross != 0 ? 0x80000u : 0u);
    if (line != nullptr) {
        m_P.point = line->Pos;
        m_P.angle2 = line->Angle;
    }
    // The step takes the angle field, and the line's own direction is in angle2.
    m_P.angle = step;
    if (mode != 6) m_dSchDist = 0;
}

void CQoRubber::SetLineL(CQoFig* fig, const DPoint* point, double angle1, double angle2,
                         double length1, double length2, int hideFirst) {
    Erase();
    BindFig(this, fig);
    m_nKind = kLineL;
    m_P = Params{};
    m_P.flags = hideFirst != 0 ? 0x40000u : 0u;
    if (point != nullptr) m_P.point = *point;
    m_P.angle = angle1;
    m_P.angle2 = angle2;
    m_P.length = length1;
    m_P.length2 = length2;
    m_dSchDist = 0;
}

void CQoRubber::SetRect(CQoFig* fig, const DPoint* base, double angle, double width, double height,
                        int mode) {
    SetRectArc(fig, base, angle, width, height, 0.0, mode);
    // The kind is changed last because SetRectArc resets the object and sets kRectArc. A plain
    // rectangle is thus the rounded one with radius 0, told apart by its kind alone.
    m_nKind = kRect;
}

void CQoRubber::SetRectArc(CQoFig* fig, const DPoint* base, double angle, double width,
                           double height, double radius, int mode) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kRectArc;
    if (base != nullptr) m_P.point = *base;
    m_P.angle = angle;
    // Width and height share the fields that hold the two line widths for kLine, so code reading
    // width1 or width2 must look at the kind first.
    m_P.width1 = width;
    m_P.width2 = height;
    m_P.radius = radius;
    m_P.mode = static_cast<std::uint32_t>(NormalizeRectMode(mode, width, height));
}

void CQoRubber::SetArc(CQoFig* fig, const DtArc* arc, int arcMode, double width, int mode) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kArc;
    // The word with the end caps goes into mode and arcMode into flags. Reset(1) has already put
    // the other parameters back to their defaults.
    m_P.mode = static_cast<std::uint32_t>(TipRule(mode));
    m_P.flags = static_cast<std::uint32_t>(arcMode);
    if (arc != nullptr) m_P.arc = *arc;
    m_P.width1 = width;
}

void CQoRubber::SetArc2p(CQoFig* fig, const DPoint* point, double radius, double start, double end,
                         double width, int mode) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kArc2p;
    m_P.mode = static_cast<std::uint32_t>(TipRule(mode));
    if (point != nullptr) m_P.point = *point;
    m_P.radius = radius;
    // The start and end angles of the arc are kept in angle and angle2.
    m_P.angle = start;
    m_P.angle2 = end;
    m_P.width1 = width;
}

void CQoRubber::SetArc3p(CQoFig* fig, const DPoint* p1, const DPoint* p2, double length,
                         double width, int mode) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kArc3p;
    m_P.mode = static_cast<std::uint32_t>(TipRule(mode));
    if (p1 != nullptr) m_P.point = *p1;
    if (p2 != nullptr) m_P.point2 = *p2;
    m_P.length = length;
    m_P.width1 = width;
}

void CQoRubber::SetArcTan(CQoFig* fig, const DPoint* point, double angle, double length,
                          double width, int mode) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kArcTan;
    m_P.mode = static_cast<std::uint32_t>(TipRule(mode));
    if (point != nullptr) m_P.point = *point;
    m_P.angle = angle;
    m_P.length = length;
    m_P.width1 = width;
}

void CQoRubber::SetEllipse(CQoFig* fig, const DtEllipse* ellipse, int mode) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kEllipse;
    m_P.mode = static_cast<std::uint32_t>(mode);
    if (ellipse != nullptr) m_P.ellipse = *ellipse;
}

void CQoRubber::SetEllipse2p(CQoFig* fig, const DtEllipse* ellipse, const DPoint* point, int mode) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kEllipse2p;
    m_P.mode = static_cast<std::uint32_t>(mode);
    if (ellipse != nullptr) m_P.ellipse = *ellipse;
    if (point != nullptr) m_P.point = *point;
}

void CQoRubber::SetBalloon(CQoFig* fig, const DPoint* point, double radius, int mode, double step,
                           double length) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kBalloon;
    m_P.mode = static_cast<std::uint32_t>(mode);
    if (point != nullptr) m_P.point = *point;
    m_P.radius = radius;
    m_P.angle = step;
    m_P.length = length;
    if (mode != 6) m_dSchDist = 0;
}

void CQoRubber::SetPolyline(CQoFig* fig, const DPoint* first, unsigned long flags) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kPolyline;
    m_P.mode = static_cast<std::uint32_t>(flags);
    // Points left from an earlier shape would otherwise come before the first one. A null first
    // point is allowed and leaves the list empty for AddPolylinePoint to fill.
    m_aPass.RemoveAll();
    if (first != nullptr) m_aPass.Add(first);
}

// Either pointer may be null and then leaves its part alone, so a call with two nulls just returns
// the number of stored points.
int CQoRubber::AddPolylinePoint(const DPoint* point, unsigned long* flags) {
    if (flags != nullptr) m_P.mode = static_cast<std::uint32_t>(*flags);
    if (point != nullptr) m_aPass.Add(point);
    return m_aPass.GetCount();
}

void CQoRubber::SetMultiLine(CQoFig* fig, const DPoint* base, int flags) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kMultiLine;
    m_P.flags = static_cast<std::uint32_t>(flags);
    if (base != nullptr) {
        // For this kind mode only tells whether a base point was given; AddLine tests it before
        // using m_P.point.
        m_P.mode = 1;
        m_P.point = *base;
    }
}

int CQoRubber::AddLine(const DPoint* start, int mode, double angle, double length) {
    MultiLine entry{};
    entry.mode = static_cast<std::uint32_t>(mode);
    if (start != nullptr) entry.start = *start;
    // A start off the base point in both directions points away from it.
    if (m_P.mode != 0 && !ZERO(entry.start.x - m_P.point.x) && !ZERO(entry.start.y - m_P.point.y))
        angle = atan2d(entry.start.y - m_P.point.y, entry.start.x - m_P.point.x);
    entry.angle = angle;
    entry.length = length;
    m_aMulti.push_back(entry);
    return GetMultiLineCount() - 1;
}

void CQoRubber::SetMultiArc(CQoFig* fig) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kMultiArc;
}

int CQoRubber::AddArc(const DtArc* arc, int mode) {
    MultiArc entry{};
    entry.mode = static_cast<std::uint32_t>(mode);
    if (arc != nullptr) entry.arc = *arc;
    m_aMultiArc.push_back(entry);
    // The new entry's index is returned, the same one that reads the arc back through GetDispData.
    return static_cast<int>(m_aMultiArc.size()) - 1;
}

void CQoRubber::SetSpline(CQoFig* fig, const DPoint* p1, const DPoint* p2, unsigned long attribute,
                          double pitch) {
    Reset(1);
    BindFig(this, fig);
    m_nKind = kSpline;
    m_P = Params{};
    m_dPitch = pitch;
    m_P.splineAttr = attribute;
    // Pass points, weights and knots are emptied together so that none of them outlives the spline
    // it was given for.
    m_aPass.RemoveAll();
    m_aWeight.clear();
    m_aKnot.clear();
    if (p1 != nullptr) m_aPass.Add(p1);
    if (p2 != nullptr) m_aPass.Add(p2);
}

// Null arguments keep the current values, so the attribute or pitch can be changed without adding
// a point.
void CQoRubber::AddSplinePass(const DPoint* point, unsigned long* attribute, double* pitch) {
    if (attribute != nullptr) m_P.splineAttr = *attribute;
    if (pitch != nullptr) m_dPitch = *pitch;
    if (point != nullptr) m_aPass.Add(point);
}

int CQoRubber::SetSplineMoveIndex(int index) {
    const int old = m_P.moveIndex;
    // A negative index changes nothing and so serves to ask for the current one.
    if (index >= 0) m_P.moveIndex = index;
    return old;
}

unsigned long CQoRubber::SetSplineAttr(unsigned long attribute) {
    const unsigned long old = m_P.splineAttr;
    // A value with the sign bit of long set, such as -1 converted to unsigned, only queries the
    // attribute. SetNurbsOrder has no such guard and stores what it gets.
    if (static_cast<long>(attribute) >= 0) m_P.splineAttr = attribute;
    return old;
}

int CQoRubber::SetNurbsOrder(int order) {
    const int old = m_P.nurbsOrder;
    m_P.nurbsOrder = order;
    return old;
}

int CQoRubber::SetTangent(const DPoint* start, const DPoint* end) {
    if (start != nullptr) m_P.tangent[0] = *start;
    if (end != nullptr) m_P.tangent[1] = *end;
    return 1;
}

int CQoRubber::GetTangent(DPoint* start, DPoint* end) const {
    if (start != nullptr) *start = m_P.tangent[0];
    if (end != nullptr) *end = m_P.tangent[1];
    return 1;
}

int CQoRubber::SetNurbsWeightArray(int n, const double* values) {
    // Both ends of the range test the same condition, so a null pointer or a count of zero or less
    // gives an empty range and clears the list. The knot setter works alike.
    m_aWeight.assign(values != nullptr && n > 0 ? values : nullptr,
                     values != nullptr && n > 0 ? values + n : nullptr);
    return 1;
}

int CQoRubber::SetNurbsKnotsArray(int n, const double* values) {
    m_aKnot.assign(values != nullptr && n > 0 ? values : nullptr,
                   values != nullptr && n > 0 ? values + n : nullptr);
    return 1;
}

int CQoRubber::SetWeightAndKnot(int, int i, double weight, double knot) {
    // The knot lies nurbsOrder places after the weight's index: with order 4, index 0 writes
    // weight 0 and knot 4, and index -1 writes knot 3 and no weight. The order must therefore be
    // set first. Positions outside either list are skipped silently, and the result is 0 in every
    // case.
    const long k = static_cast<long>(i) + m_P.nurbsOrder;
    if (k >= 0 && k < static_cast<long>(m_aKnot.size()))
        m_aKnot[static_cast<std::size_t>(k)] = knot;
    if (i >= 0 && i < static_cast<int>(m_aWeight.size()))
        m_aWeight[static_cast<std::size_t>(i)] = weight;
    return 0;
}

// ---- Display ----

DPoint CQoRubber::LayerScale() const {
    CQoFig* fig = GetFig();
    if (fig == nullptr || fig->GetLayerCtrl() == nullptr || m_nLayNo < 0) return {1, 1};
    const CQoLayer* layer = fig->GetLayerCtrl()->GetLayer(m_nLayNo);
    if (layer == nullptr) return {1, 1};
    const QoLayerScale s = layer->GetScale();
    // Each axis falls back to 1 on its own, so a layer scale of (0, 2) is used as (1, 2).
    return {s.x > 0 ? s.x : 1.0, s.y > 0 ? s.y : 1.0};
}

CQoViewCtrl* CQoRubber::BeginDraw() {
    CQoFig* fig = GetFig();
    CQoViewCtrl* ctrl = fig != nullptr ? fig->GetViewCtrl() : nullptr;
    if (ctrl == nullptr) return nullptr;
    const DPoint scale = LayerScale();
    // The view control's placement is set from this object's database and layer scale before
    // anything is drawn, so elements can stay in the database's own coordinates.
    ctrl->RefArrangeParam()->Init(fig, GetDtb(), &scale);
    ctrl->DrawSetLayer(m_nLayNo < 0 ? -2 : 0);
    // Colour number 0 gives the fixed value 0x30001; others are shifted down by one and tagged, so
    // 3 becomes 0x20002. The colour is worked out anew at every start, which loses an emphasis bit
    // set since the last one.
    m_nColor = m_Attr.ColorNo == 0 ? 0x30001 : ((m_Attr.ColorNo - 1) | 0x20000);
    ctrl->DrawSetModal(0, m_nViewNo, m_nLayNo, -1, -1, -1);
    return ctrl;
}

void CQoRubber::DrawElem(CQoViewCtrl* ctrl, int index, int colour) {
    const DtElement& e = m_aElem[index];
    // Each element is wrapped with m_Attr in a record that lives only for the Draw call. Kinds
    // without a case of their own fall to the empty handler, which lets Disp(int) run over unused
    // slots.
    VisitDtElem(e, DtElemCases{[&](const DtLine& l) {
                                   const DtbRecLine rec{m_Attr, l};
                                   ctrl->Draw(&rec, colour, -1, 1, nullptr);
                               },
                               [&](const DtArc& arc) {
                                   const DtbRecArc rec{m_Attr, arc};
                                   ctrl->Draw(&rec, colour, -1, 1, nullptr);
                               },
                               [&](const DtEllipse& el) {
                                   const DtbRecEllipse rec{m_Attr, el};
                                   ctrl->Draw(&rec, colour, -1, 1, nullptr);
                               },
                               [&](const DtPolyLine& pl) {
                                   DtbRecPolyLine rec{};
                                   rec.Attr = m_Attr;
                                   rec.PolyLine = pl;
                                   ctrl->Draw(&rec, colour, -1, 1, nullptr);
                               },
                               [](const auto&) {}});
}

void CQoRubber::DrawAll(CQoViewCtrl* ctrl, int colour) {
    // Colour and style go in as modal settings ahead of a single Draw for the first m_nDispCount
    // elements, where DrawElem passes a record and a colour for each.
    ctrl->DrawSetModal(static_cast<unsigned>(-1), -1, -1, colour, m_Attr.Style, 1);
    ctrl->Draw(m_aElem, m_nDispCount, -1, -1, -1);
}

void CQoRubber::AddElem(int type, const DtElem& elem) {
    // When the slots are full the element is dropped without notice, so m_nDispCount cannot pass
    // kElemCount through this method.
    if (m_nDispCount >= kElemCount) return;
    m_aElem[m_nDispCount].Kind = type;
    m_aElem[m_nDispCount].Elem = elem;
    ++m_nDispCount;
}

void CQoRubber::AddLineElem(const DPoint& a, const DPoint& b) {
    // A line is kept if its ends differ by more than the tolerance in at least one direction. A
    // NaN difference never counts as more. A skipped line takes no slot, so the following elements
    // move down by one index.
    if (!(std::fabs(a.x - b.x) > qoCalErrDistGet() || std::fabs(a.y - b.y) > qoCalErrDistGet()))
        return;
    DtElem e{};
    e.Line = DtLine{a, b};
    AddElem(kDtElemLine, e);
}

int CQoRubber::Disp(CQoFig* fig, int view, int dtbNo, int layNo, DPoint* point) {
    // The old feedback is erased while its view number and elements are still in place; both are
    // overwritten below.
    Erase();
    for (DtElement& e : m_aElem) e.Kind = kDtElemEmpty;
    if (fig == nullptr || fig != GetFig() || point == nullptr) return 0;
    m_nLayNo = layNo;
    m_nViewNo = view;
    // The point moves into the own database's placement for fixing, and back.
    CQoDtbCtrl* dtbs = fig->GetDtbCtrl();
    // Conversion is needed only when the point belongs to a database other than the bound one.
    const CQoDtb* other = dtbNo != GetDtbNo() && dtbs != nullptr ? dtbs->GetPtr(dtbNo) : nullptr;
    CQoArrangeParam otherParam, ownParam;
    if (other != nullptr) {
        otherParam.Init(fig, other, nullptr);
        ownParam.Init(fig, GetDtb(), nullptr);
        // The point leaves the other database's placement first and then enters the own one. After
        // fixing, the two steps run in the opposite order with the directions swapped.
        otherParam.Translate(point, nullptr, 0);
        ownParam.Translate(point, nullptr, 1);
    }
    m_nDispCount = 0;
    m_nRadiusLine = -1;
    // The result is not checked: without a view control the point is still fixed and the elements
    // are still built, so GetDispData can deliver them.
    BeginDraw();
    const int changed = Fix(point);
    // Copied before the point is converted back. The builders need it in the own database's
    // coordinates, while the caller gets the fixed point in those of dtbNo.
    const DPoint cursor = *point;
    if (other != nullptr) {
        ownParam.Translate(point, nullptr, 0);
        otherParam.Translate(point, nullptr, 1);
    }
    switch (m_nKind) {
        case kLine:
            BuildLine(changed, cursor);
            break;
        case kRect:
            BuildRect(cursor);
            break;
        case kRectArc:
            BuildRectArc(cursor);
            break;
        case kBalloon:
            BuildBalloon(changed, cursor);
            break;
        case kPolyline:
            BuildPolyline(cursor);
            break;
        case kStLine:
            BuildStLine(changed, cursor);
            break;
        case kArc:
            BuildArc(cursor);
            break;
        case kArc2p:
            BuildArc2p(cursor);
            break;
        case kArc3p:
            BuildArc3p(cursor);
            break;
        case kArcTan:
            BuildArcTan(cursor);
            break;
        case kEllipse2p:
            BuildEllipse2p(cursor);
            break;
        case kMultiArc:
            BuildMultiArc(cursor);
            break;
        case kSpline:
            BuildSpline(cursor);
            break;
        case kEllipse:
            BuildEllipse(cursor);
            break;
        case kMultiLine:
            BuildMultiLine(cursor);
            break;
        case kLineL:
            BuildLineL(cursor);
            break;
        default:
            break;
    }
    m_nShown = static_cast<int>(m_nKind);
    return 1;
}

CQoViewCtrl* CQoRubber::DrawCtrl() const {
    CQoFig* fig = GetFig();
    // A null result means that nothing is to be drawn, whether display is off, no figure is bound
    // or the figure has no view control.
    return m_bDispEnable != 0 && fig != nullptr ? fig->GetViewCtrl() : nullptr;
}

int CQoRubber::ElemColor(int index) const {
    // For a line with mode bit 0x8000 and at least one non-zero width, only the reference line may
    // keep the emphasis bit 0x40000. With both widths zero, every element keeps the colour as it
    // is.
    if (m_nKind == kLine && (m_P.mode & 0x8000) != 0 && !(ZERO(m_P.width1) && ZERO(m_P.width2)) &&
        index != ReferenceLine())
        return m_nColor & ~0x40000;
    return m_nColor;
}

int CQoRubber::Disp(int erase) {
    if (GetFig() == nullptr || m_nViewNo < 0) return 0;
    // BeginDraw recomputes m_nColor without this bit, so it is saved first and put back
    // afterwards; otherwise the redraw would use another colour than the first drawing.
    const int emphasis = m_nColor & 0x40000;
    CQoViewCtrl* ctrl = BeginDraw();
    m_nColor |= emphasis;
    if (m_nKind == kMultiLine) {
        for (int i = 0; i < GetMultiLineCount(); ++i) {
            if (m_aMulti[i].shown == 0) continue;
            if (ctrl != nullptr && m_bDispEnable != 0) DrawMultiLine(ctrl, i);
            // The flag is updated even with display off, so an erased entry is passed over until
            // something marks it as shown again.
            m_aMulti[i].shown = erase == 0 ? 1 : 0;
        }
        if (ctrl != nullptr && m_bDispEnable != 0) DrawBaseCircle(ctrl);
    } else if (m_nKind == kMultiArc) {
        for (MultiArc& e : m_aMultiArc) {
            if (e.shown == 0) continue;
            if (ctrl != nullptr && m_bDispEnable != 0) DrawArcRec(ctrl, e.disp);
            e.shown = erase == 0 ? 1 : 0;
        }
    } else if (ctrl != nullptr && m_bDispEnable != 0) {
        if ((m_uFix & kFixRuler) != 0) DrawRulers();
        for (int i = 0; i < kElemCount; ++i) {
            // Slot 0 of a polyline has its own colour, 0x30003, and is left out altogether when
            // mode bit 0x2 is set.
            if (m_nKind == kPolyline && i == 0) {
                if ((m_P.mode & 0x2) == 0) DrawElem(ctrl, i, 0x30003);
                continue;
            }
            // The size guides and the radius line are drawn with their rulers.
            if (i >= 8 && i <= 10 && (m_nKind == kRect || m_nKind == kRectArc)) continue;
            if ((m_nKind == kArc || m_nKind == kEllipse) && i == m_nRadiusLine &&
                (m_uFix & kFixRuler) != 0)
                continue;
            DrawElem(ctrl, i, ElemColor(i));
        }
    }
    if (erase != 0) {
        m_nShown = 0;
        // With the view number at -1, a further call returns 0 at the top until a new display pass
        // names a view, so the same feedback is not erased twice.
        m_nViewNo = -1;
    }
    return 1;
}

// ---- Results ----

int CQoRubber::GetDispDataCount() const {
    return m_nKind == kMultiLine || m_nKind == kMultiArc ? GetMultiLineCount() : m_nDispCount;
}

int CQoRubber::GetDispData(int index, DtElement* out) const {
    if (out == nullptr || index < 0 || index >= GetDispDataCount()) return 0;
    if (m_nKind == kMultiLine) {
        *out = {kDtElemLine, {}};
        out->Elem.Line = m_aMulti[static_cast<std::size_t>(index)].disp;
        return 1;
    }
    if (m_nKind == kMultiArc) {
        *out = {kDtElemArc, {}};
        out->Elem.Arc = m_aMultiArc[static_cast<std::size_t>(index)].disp;
        return 1;
    }
    *out = m_aElem[index];
    return 1;
}

int CQoRubber::GetDispData(int index, DtLine* out) const {
    if (out == nullptr || index < 0) return 0;
    if (m_nKind == kMultiLine) {
        if (index >= GetMultiLineCount()) return 0;
        *out = m_aMulti[index].disp;
        return 1;
    }
    if (index >= kElemCount) return 0;
    // The index is checked against the slot count and not against m_nDispCount. Unused slots are
    // turned away by their kind, since every display pass starts by marking them all empty.
    if ((m_nKind != kLine && m_nKind != kBalloon) || m_aElem[index].Kind != kDtElemLine) return 0;
    *out = m_aElem[index].Elem.Line;
    return 1;
}

int CQoRubber::GetDispData(int index, DtArc* out) const {
    if (out == nullptr || index < 0) return 0;
    if (m_nKind == kMultiArc) {
        if (index >= static_cast<int>(m_aMultiArc.size())) return 0;
        *out = m_aMultiArc[static_cast<std::size_t>(index)].disp;
        return 1;
    }
    // This range test relies on the arc kinds standing together in the enumeration from kArc to
    // kArcTan; a kind inserted between them would be accepted too.
    if (m_nKind < kArc || m_nKind > kArcTan || index >= kElemCount) return 0;
    const DtElement& e = m_aElem[index];
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (e.Kind != kDtElemArc || !(e.Elem.Arc.R > 0)) return 0;
    *out = e.Elem.Arc;
    return 1;
}

int CQoRubber::GetDispData(int index, CQoElem* out) const {
    DtElement e{};
    if (out == nullptr) return 0;
    if (m_nKind == kMultiArc) {
        if (index < 0 || index >= static_cast<int>(m_aMultiArc.size())) return 0;
        out->Empty();
        const DtArc arc = m_aMultiArc[static_cast<std::size_t>(index)].disp;
        out->SetDt(&arc);
        return 1;
    }
    // On failure the caller's element is left untouched, because it is emptied only after the data
    // has been fetched.
    if (GetDispData(index, &e) == 0) return 0;
    out->Empty();
    // A kind outside this range leaves the element empty while the result is still 1, so success
    // alone does not promise geometry.
    if (e.Kind >= kDtElemPoint && e.Kind <= kDtElemPolyLine) out->SetDt(e.Kind, &e.Elem);
    return 1;
}

int CQoRubber::GetDispData(DtEllipse* out) const {
    // The ellipse is read from slot 0 and exists only after a display pass has built it.
    if (out == nullptr || (m_nKind != kEllipse && m_nKind != kEllipse2p) || m_nDispCount <= 0 ||
        m_aElem[0].Kind != kDtElemEllipse)
        return 0;
    *out = m_aElem[0].Elem.Ellipse;
    return 1;
}

int CQoRubber::GetDispData(DPoint* corners) const {
    if (corners == nullptr || m_nKind != kRect || m_nDispCount < 4) return 0;
    // All four kinds are checked before the first corner is written, so a refusal leaves the
    // caller's array unchanged. The array needs room for four points, and each corner is the start
    // of one side.
    for (int i = 0; i < 4; ++i)
        if (m_aElem[i].Kind != kDtElemLine) return 0;
    for (int i = 0; i < 4; ++i) corners[i] = m_aElem[i].Elem.Line.Start;
    return 1;
}
