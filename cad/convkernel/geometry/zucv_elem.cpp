/*
 * Gives drawing elements quick box tests that rule out contact, and builds crossing, overlap,
 * containment and centre point on top of them. A 1 from a box test means certainly apart, while 0
 * means just that contact is possible and an exact test must decide. The public box tests set the
 * fine comparison slack and then call local helpers that rely on it being set. Containment and
 * centre point work on a closed chain made from the element, with a chord added where it is open.
 */
#include "cad/convkernel/geometry/zucv_elem.h"

#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include <cmath>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/util/num_string.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/dt_rect.h"

namespace {

// The box of a line per axis: the start gives the maximum when it is not below the end.
DRect LineBox(const DtLine& l) {
    // The axes are decided separately, so a corner can mix both ends: a line from (0, 5) to (3, 1)
    // gives Max (3, 5) and Min (0, 1).
    DRect r;
    if (ZEROOVER(l.Start.x - l.End.x)) {
        r.Max.x = l.Start.x;
        r.Min.x = l.End.x;
    } else {
        r.Max.x = l.End.x;
        r.Min.x = l.Start.x;
    }
    if (ZEROOVER(l.Start.y - l.End.y)) {
        r.Max.y = l.Start.y;
        r.Min.y = l.End.y;
    } else {
        r.Max.y = l.End.y;
        r.Min.y = l.Start.y;
    }
    return r;
}

int RectPoint(const DRect& r, const DPoint& p, double x) {
    // One side is enough to rule the point out. With Max.x = 10 and x = 0.5, a point at 10.6 gives
    // -0.1 and is apart, while one at 10.5 gives 0 and is not. Callers must have set the slack.
    return (ZEROSM(r.Max.x + x - p.x) || ZEROGR(r.Min.x - x - p.x) || ZEROSM(r.Max.y + x - p.y) ||
            ZEROGR(r.Min.y - x - p.y))
               ? 1
               : 0;
}

int RectLine(const DRect& r, const DtLine& l, double x) {
    // Both ends must be beyond the same side. A line from (8, 13) to (13, 8) misses the box 0 to
    // 10, but one end is above it and the other to its right, so the answer is 0 and the exact
    // test has to settle it.
    const DPoint& s = l.Start;
    const DPoint& t = l.End;
    return ((ZEROSM(r.Max.x + x - s.x) && ZEROSM(r.Max.x + x - t.x)) ||
            (ZEROGR(r.Min.x - x - s.x) && ZEROGR(r.Min.x - x - t.x)) ||
            (ZEROSM(r.Max.y + x - s.y) && ZEROSM(r.Max.y + x - t.y)) ||
            (ZEROGR(r.Min.y - x - s.y) && ZEROGR(r.Min.y - x - t.y)))
               ? 1
               : 0;
}

int RectRect(const DRect& r, const DRect& q, double x) {
    // Two boxes are apart as soon as they are separated along one axis; x widens the first box,
    // which amounts to allowing a gap of x between them.
    return (ZEROSM(r.Max.x + x - q.Min.x) || ZEROGR(r.Min.x - x - q.Max.x) || ZEROSM(r.Max.y + x - q.Min.y) ||
            ZEROGR(r.Min.y - x - q.Max.y))
               ? 1
               : 0;
}

// The box of a shape; false when it is empty.
bool Box(const CDtPolyLine* pl, CDtRect& r) {
    // Emptied first, because the shape's extent is judged afterwards by whether anything has been
    // put into the rectangle.
    r.Empty();
    pl->GetMaxRect(&r);
    return r.IsEmpty() == 0;
}

bool Box(const DtArc* a, CDtRect& r) {
    r.Empty();
    CDtArc(*a).GetMaxRect(&r);
    return r.IsEmpty() == 0;
}

}  // namespace

int CZuCvElem::IsAbsoluteNoCrossRectPoint(const DRect* r, const DPoint* p, double x) {
    // The slack is set here and not in RectPoint, so each public test needs this line before it
    // calls a helper.
    CErrDistKeep keep(kZuCvFineSlack);
    return RectPoint(*r, *p, x);
}

int CZuCvElem::IsAbsoluteNoCrossRectLine(const DRect* r, const DtLine* l, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectLine(*r, *l, x);
}

int CZuCvElem::IsAbsoluteNoCrossRectRect(const DRect* r, const DRect* q, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectRect(*r, *q, x);
}

int CZuCvElem::IsAbsoluteNoCrossPointLine(const DPoint* p, const DtLine* l, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    return RectPoint(LineBox(*l), *p, x);
}

int CZuCvElem::IsAbsoluteNoCrossPointPoly(const DPoint* p, const CDtPolyLine* pl, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    // A polyline without a box has nothing to touch, so it counts as apart.
    return Box(pl, r) ? RectPoint(r, *p, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPointArc(const DPoint* p, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(a, r) ? RectPoint(r, *p, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossLineLine(const DtLine* l, const DtLine* m, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    // Requiring both ends of m beyond one side of l's box is the same as comparing the two boxes,
    // so no box for m is needed and the order of the lines does not matter.
    return RectLine(LineBox(*l), *m, x);
}

int CZuCvElem::IsAbsoluteNoCrossLinePoly(const DtLine* l, const CDtPolyLine* pl, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    // The polyline supplies the box and the line is tested by its ends; an empty polyline is apart
    // from any line.
    return Box(pl, r) ? RectLine(r, *l, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossLineArc(const DtLine* l, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r;
    return Box(a, r) ? RectLine(r, *l, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPolyPoly(const CDtPolyLine* p, const CDtPolyLine* q, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    // If either box is empty the answer is 1, and the helper is not given an empty rectangle.
    return (Box(p, r) && Box(q, s)) ? RectRect(r, s, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossPolyArc(const CDtPolyLine* p, const DtArc* a, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(p, r) && Box(a, s)) ? RectRect(r, s, x) : 1;
}

int CZuCvElem::IsAbsoluteNoCrossArcArc(const DtArc* a, const DtArc* b, double x) {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect r, s;
    return (Box(a, r) && Box(b, s)) ? RectRect(r, s, x) : 1;
}

// ---- The element ----

int CZuCvElem::GetDtElement(DtElement* out) const {
    *out = DtElement{};
    // The kind is filled in before the visit, so it is set even for an element without a shape,
    // where the result is 0.
    out->Kind = GetType();
    // The case chosen by the element's kind fills the matching member of out->Elem; readers must
    // look at Kind before they use one of them.
    return VisitDtElem(Elem(), DtElemCases{[&](const CDtPoint& p) {
                                               out->Elem.Point = p;
                                               return 1;
                                           },
                                           [&](const CDtLine& l) {
                                               out->Elem.Line = l;
                                               return 1;
                                           },
                                           [&](const CDtArc& a) {
                                               out->Elem.Arc = a;
                                               return 1;
                                           },
                                           [&](const CDtRect& r) {
                                               out->Elem.Rect = r;
                                               return 1;
                                           },
                                           [&](const CDtEllipse& e) {
                                               out->Elem.Ellipse = e;
                                               return 1;
                                           },
                                           [&](const CDtPolyLine& pl) {
                                               out->Elem.PolyLine = *pl.GetDtPolyLine();
                                               return 1;
                                           },
                                           [](DtNoElem) { return 0; }});
}

int CZuCvElem::GetMaxRect(DRect* out) const {
    // Needed for the line case, since LineBox compares coordinates under the current slack.
    CErrDistKeep keep(kZuCvFineSlack);
    return VisitDtElem(
        Elem(),
        DtElemCases{[out](const CDtLine& l) {
                        *out = LineBox(l);
                        return 1;
                    },
                    [out](const CDtArc& a) { return static_cast<int>(a.GetMaxRect(out)); },
                    [out](const CDtPolyLine& pl) { return static_cast<int>(pl.GetMaxRect(out)); },
                    [](const auto&) {
                        // *out is left as it was here. IsAbsoluteNoCrossElem depends on this: the
                        // rectangle it passes in stays empty and is then read as apart.
                        DebugAssert(0, "an element kind without a box here");
                        return 0;
                    }});
}

int CZuCvElem::IsAbsoluteNoCrossElem(const CQoElem& e, double x) const {
    // Wrapping e in this class gives access to its kind and its shape members in the same way as
    // for this element.
    const CZuCvElem other(e);
    const int a = GetType(), b = other.GetType();
    // Pairs with a line go to the specialised tests, which take the line first; the mirrored cases
    // therefore swap the arguments instead of needing functions of their own.
    if (a == kDtElemLine && b == kDtElemLine) return IsAbsoluteNoCrossLineLine(&m_Line, &other.m_Line, x);
    if (a == kDtElemLine && b == kDtElemPolyLine) return IsAbsoluteNoCrossLinePoly(&m_Line, &other.m_PolyLine, x);
    if (a == kDtElemPolyLine && b == kDtElemLine) return IsAbsoluteNoCrossLinePoly(&other.m_Line, &m_PolyLine, x);
    if (a == kDtElemLine && b == kDtElemArc) return IsAbsoluteNoCrossLineArc(&m_Line, &other.m_Arc, x);
    if (a == kDtElemArc && b == kDtElemLine) return IsAbsoluteNoCrossLineArc(&other.m_Line, &m_Arc, x);
    CDtRect r, q;
    // A kind without a box leaves its rectangle empty: apart.
    GetMaxRect(&r);
    // The return values are not used, as the emptiness of the rectangles carries the same
    // information.
    other.GetMaxRect(&q);
    CErrDistKeep keep(kZuCvFineSlack);
    if (r.IsEmpty() || q.IsEmpty()) return 1;
    return RectRect(r, q, x);
}

// Kinds other than line, arc and polyline answer 0, meaning contact is not ruled out. This differs
// from the element test above, where a kind without a box counts as apart.
int CZuCvElem::IsAbsoluteNoCrossPoint(const DPoint* p, double x) const {
    return VisitDtElem(
        Elem(),
        DtElemCases{[&](const CDtLine& l) { return IsAbsoluteNoCrossPointLine(p, &l, x); },
                    [&](const CDtArc& a) { return IsAbsoluteNoCrossPointArc(p, &a, x); },
                    [&](const CDtPolyLine& pl) { return IsAbsoluteNoCrossPointPoly(p, &pl, x); },
                    [](const auto&) { return 0; }});
}

int CZuCvElem::IsCross(const CQoElem& e, int flag, double x) const {
    // Elements whose boxes are further apart than x are settled here, before any kind is looked
    // at. For a line with an arc, or two arcs, this is the one place where x has an effect,
    // because their exact tests do not receive it.
    if (IsAbsoluteNoCrossElem(e, x)) return 0;
    const CZuCvElem other(e);
    const int a = GetType(), b = other.GetType();
    if (a == kDtElemLine && b == kDtElemLine) return CZuCvDtLine(m_Line).IsCross(&other.m_Line, flag, x);
    if (a == kDtElemLine && b == kDtElemArc) return CZuCvDtLine(m_Line).IsCross(&other.m_Arc, flag);
    // The arc class has its own test against a line, so this pair is not turned round as it is in
    // the box test.
    if (a == kDtElemArc && b == kDtElemLine) return CZuCvDtArc(m_Arc).IsCross(&other.m_Line, flag);
    if (a == kDtElemArc && b == kDtElemArc) return CZuCvDtArc(m_Arc).IsCross(&other.m_Arc, flag);
    // Reached by pairs that include a polyline, among others, once their boxes come close enough;
    // the answer is then 0.
    DebugAssert(0, "a pair of element kinds without a crossing test");
    return 0;
}

// The kind of this element selects the class that does the work, and that class sorts out the kind
// of e. The slack set here stays in force during the whole call.
int CZuCvElem::IsOverlap(const CQoElem& e, double x) const {
    CErrDistKeep keep(kZuCvFineSlack);
    return VisitDtElem(
        Elem(),
        DtElemCases{[&](const CDtLine& l) { return CZuCvDtLine(l).IsOverlap(e, x); },
                    [&](const CDtArc& a) { return CZuCvDtArc(a).IsOverlap(e, x); },
                    [&](const CDtPolyLine& pl) { return CZuCvDtPolyLine(pl).IsOverlap(e, x); },
                    [](const auto&) {
                        DebugAssert(0, "an element kind without an overlap test");
                        return 0;
                    }});
}

// Expects an empty chain, since it adds to whatever is there. A closed element goes in alone; a
// point or rectangle also gets no chord. For a half circle from (10, 0) to (-10, 0) the chord runs
// from (-10, 0) back to (10, 0).
void CZuCvElem::MakeElemArray(CQoElemArray& chain) const {
    chain.AddElem(*this, 0);
    // An open element is closed by the chord from its end back to its start.
    const auto chord = [&chain](const DPoint& s, const DPoint& e) {
        // Running from the end to the start continues the direction of the element, so the chain
        // can be followed round as one loop.
        const DtLine back{e, s};
        chain.AddDt(&back, 0);
    };
    VisitDtElem(Elem(), DtElemCases{[&](const CDtLine& l) { chord(l.Start, l.End); },
                                    [&](const CDtArc& a) {
                                        // A full circle is already closed, and a chord would add a
                                        // segment of no length.
                                        if (a.IsCircle(1)) return;
                                        DPoint s, e;
                                        a.GetTipPoint(&s, &e);
                                        chord(s, e);
                                    },
                                    [&](const CDtEllipse&) {
                                        DPoint s, e;
                                        // Without tips, or with both tips at the same point, there
                                        // is no gap to close.
                                        if (GetTipPoint(&s, &e) && !CDtPoint::Compare(&s, &e))
                                            chord(s, e);
                                    },
                                    [&](const CDtPolyLine& pl) {
                                        DPoint s, e;
                                        // An open polyline that ends where it starts is treated
                                        // like a closed one, so no zero-length chord enters the
                                        // chain.
                                        if (!pl.IsClose() && pl.GetTipPoint(&s, &e) &&
                                            !CDtPoint::Compare(&s, &e))
                                            chord(s, e);
                                    },
                                    [](const auto&) {}});
    // Set for all kinds and after the last element, when the chain is complete.
    chain.SetClose(1);
}

int CZuCvElem::IsInside(const DPoint* p, int onCounts) const {
    // An open element is tested as the area between it and its chord. A point on that chord
    // therefore counts as on the boundary too, although the element does not pass through it.
    CQoElemArray chain;
    MakeElemArray(chain);
    // The boundary is asked first when it counts, so a point on it does not depend on how the
    // inside test treats the edge.
    if (onCounts && chain.IsOnLine(p)) return 1;
    return chain.IsInSide(p, onCounts);
}

int CZuCvElem::GetAnalizePoint(DPoint* out) const {
    // A point, a line and a two-point polyline are answered at once (0 or 1); any other
    // element by the centroid of its closed chain (-1 here).
    const int direct =
        VisitDtElem(Elem(), DtElemCases{[out](const CDtPoint& p) {
                                            *out = p;
                                            return 1;
                                        },
                                        [&](const CDtLine&) { return GetMiddlePoint(out); },
                                        [out](const CDtPolyLine& pl) {
                                            // Two vertices enclose no area, so a centroid would
                                            // fail; the middle of the first segment is used
                                            // instead, also when the polyline is closed. More
                                            // vertices give -1 and go on to the chain.
                                            if (pl.GetCount() > 2) return -1;
                                            DtLine first;
                                            // A polyline with a single vertex or none has no first
                                            // segment, which is reported as failure.
                                            if (pl.GetDtLine(0, &first) == 0) return 0;
                                            *out = CDtLine(first).GetMiddlePoint();
                                            return 1;
                                        },
                                        [](const auto&) { return -1; }});
    // A direct 0 is a final answer as well; -1 alone leads on to the chain.
    if (direct >= 0) return direct;
    CQoElemArray chain;
    MakeElemArray(chain);
    // Starts at the origin so that the distance check below reads defined values even if the
    // analysis fails without setting the point.
    DPoint c{0, 0};
    double length = 0.0, area = 0.0;
    // Success also needs a positive area: an element that runs straight back along its chord
    // encloses nothing and gives 0.
    int result = chain.Analize(&length, &area, &c, nullptr, nullptr) && ZEROGR(area) ? 1 : 0;
    if (std::fabs(c.x) > 100000.0 || std::fabs(c.y) > 100000.0) {
        // Far map coordinates: the sums are taken near the origin and moved back.
        const DPoint shift{-CQoNumString::DoubleRounds(c.x, 0), -CQoNumString::DoubleRounds(c.y, 0)};
        // The shift is the first centroid rounded to whole units. For a centroid of (350000.4,
        // 120000.7) it is (-350000, -120001), and the second pass then works around (0.4, -0.3),
        // where the products in the sums are small and lose fewer digits.
        CQoElemArray moved;
        for (int i = 0; i < chain.GetCount(); ++i) {
            CQoElem e;
            chain.GetElem(i, &e, nullptr);
            e.Prll(&shift);
            moved.AddElem(e, 0);
        }
        // The new list does not take over the closed state of the old one, so it is set again
        // before the analysis.
        moved.SetClose(1);
        // Replaces the first result completely, so the answer for far coordinates rests on the
        // second pass.
        result = moved.Analize(&length, &area, &c, nullptr, nullptr) && ZEROGR(area) ? 1 : 0;
        // The shift is negative for positive coordinates, so subtracting it moves the point back:
        // 0.4 + 350000 = 350000.4.
        c.x -= shift.x;
        c.y -= shift.y;
    }
    *out = c;
    // The point has been stored even when the result is 0, so callers must check the result before
    // they use it.
    return result;
}
