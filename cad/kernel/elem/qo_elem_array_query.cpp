// Queries over an element array: direction of travel, closedness, tips, element and
// parameter searches, the next element crossing a line or an element, the vertex crossing
// test and the nearest element.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line_pieces.h"
#include "cad/kernel/geom/st_line.h"

namespace {

// One step of the walk round an outline: where it leaves and arrives (travel directions),
// its own signed turning (an arc's sweep, negative clockwise), and for curves the radius
// that sets the angular tolerance and whether it runs clockwise.
struct Step {
    double StartDir;
    double EndDir;
    double Sweep;
    double Radius;
    bool Curve;
    bool Cw;
};

// A line too short in both x and y has no usable direction and adds no step, so its neighbours
// meet directly and no false corner enters the turning sum.
void AddLineStep(std::vector<Step>* steps, const DPoint& a, const DPoint& b) {
    if (ZERO(b.x - a.x) && ZERO(b.y - a.y)) return;
    const double d = CDtLine(&a, &b).GetAngle();
    steps->push_back(Step{d, d, 0.0, 0.0, false, false});
}

// Appends the steps of one element in travel order. Curves add one step, a polyline one for each
// segment that has length, and the remaining kinds, rectangles among them, add none.
void AddElementSteps(const CQoElem& e, std::vector<Step>* steps) {
    VisitDtElem(
        e, DtElemCases{
               [steps](const CDtLine& l) { AddLineStep(steps, l.Start, l.End); },
               [steps](const CDtArc& a) {
                   if (ZERO(a.R)) return;
                   const bool cw = a.IsCW() != 0;
                   const double open = a.GetOpenAngle();
                   // The open angle is taken without sign and the clockwise flag supplies it. A
                   // counter-clockwise arc from 0 to 180 degrees leaves heading 90, arrives
                   // heading 270 and has a sweep of +180.
                   steps->push_back(Step{cad::geom::pieces::ArcTravel(a, a.As),
                                         cad::geom::pieces::ArcTravel(a, a.Ae), cw ? -open : open,
                                         a.R, true, cw});
               },
               [steps](const CDtEllipse& el) {
                   StLine s, t;
                   if (ZERO(el.Rl) || !el.GetTipTangentLine(&s, &t)) return;
                   const bool cw = el.IsCW() != 0;
                   const double open = el.GetOpenAngle();
                   // The long radius Rl stands in for the radius of an ellipse, both for angular
                   // tolerance and when two curves are compared at a cusp.
                   steps->push_back(Step{s.Angle, t.Angle, cw ? -open : open, el.Rl, true, cw});
               },
               [steps](const CDtPolyLine& pl) {
                   DtLine seg;
                   for (int i = 0; pl.GetDtLine(i, &seg); ++i)
                       AddLineStep(steps, seg.Start, seg.End);
               },
               [](const auto&) {}});
}

}  // namespace

// Sums the corner turns and arc sweeps once round the outline, counter-clockwise positive. A
// simple loop totals +360 or -360, stored and returned as -1 for counter-clockwise and 1 for
// clockwise; a figure eight can cancel to 0. With convex set, bends both ways also give 0. An L
// shape has five turns of +90 and one of -90: still 360, so -1 without convex and 0 with it. A
// result of 0 leaves m_nDir as it was.
int CQoElemArray::CheckDir(int convex) {
    std::vector<Step> steps;
    CQoElem e;
    DPoint first{}, last{};
    bool haveFirst = false, haveLast = false;
    for (int i = 0; i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr)) continue;
        AddElementSteps(e, &steps);
        DPoint s, t;
        if (e.GetTipPoint(&s, &t)) {
            if (!haveFirst) first = s;
            haveFirst = true;
            last = t;
            haveLast = true;
        }
    }
    // An open array is judged as if a straight side closed it.
    if (!m_nClose && haveFirst && haveLast) AddLineStep(&steps, last, first);
    if (steps.empty()) return 0;
    double total = 0.0;
    int reference = 0;
    bool convexBroken = false;
    // The first real bend sets the reference sign and a later bend the other way breaks convexity.
    // Straight joints pass 0 and are ignored.
    auto sign = [&](int s) {
        if (s == 0 || convex == 0) return;
        if (reference == 0) reference = s;
        else if (s != reference) convexBroken = true;
    };
    const std::size_t n = steps.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Step& cur = steps[k];
        // Step 0 is paired with the last step, so the joint at the start point is counted too. A
        // lone full circle is its own predecessor: its joint turns 0 and its sweep gives the 360.
        const Step& prev = steps[(k + n - 1) % n];
        const double r = cur.Curve ? cur.Radius : prev.Radius;
        const double turn = qoCaAngleSub(prev.EndDir, cur.StartDir);
        // At a reversal the computed turn may come out as +180 or -180 through rounding alone, and
        // the wrong sign would shift the total by 360. The sign is therefore taken from the
        // curves.
        if (qoCalArcAngleIsSame(std::fabs(turn), 180.0, r)) {
            // A cusp: the curvature on either side tells which way the path turned round.
            double add = 0.0;
            // Opposite senses at a cusp put both centres on the same side, so the larger radius is
            // the outer curve. A clockwise arc of radius 1 followed by a counter-clockwise one of
            // radius 3 turns +180. Otherwise the sense of the current curve decides, then that of
            // the previous one; two lines doubling back add 0.
            if (cur.Curve && prev.Curve && prev.Cw != cur.Cw)
                add = prev.Cw ? (prev.Radius < cur.Radius ? 180.0 : -180.0)
                              : (prev.Radius >= cur.Radius ? 180.0 : -180.0);
            else if (cur.Curve) add = cur.Cw ? 180.0 : -180.0;
            else if (prev.Curve) add = prev.Cw ? 180.0 : -180.0;
            total += add;
            sign(add > 0.0 ? 1 : add < 0.0 ? -1 : 0);
        } else {
            total += turn;
            // A joint within tolerance of straight does not count as a bend for convexity, but its
            // small turn still goes into the total.
            sign(qoCalArcAngleIsSame(turn, 0.0, r) ? 0 : (turn > 0.0 ? 1 : -1));
        }
        if (cur.Curve) {
            total += cur.Sweep;
            sign(cur.Cw ? -1 : 1);
        }
        if (convexBroken) return 0;
    }
    if (qoCalArcAngleIsSame(total, 0.0, 0.0)) return 0;
    m_nDir = total < 0.0 ? 1 : -1;
    return m_nDir;
}

// Runs CheckDir just while no direction is stored, so a change to the outline shows here once
// m_nDir is back at 0.
int CQoElemArray::GetDir() { return m_nDir != 0 ? m_nDir : CheckDir(0); }

// A single full ellipse counts as well as a full arc. A circle made of two half arcs does not,
// since the array must hold one item.
int CQoElemArray::IsCircle() const {
    if (GetCount() == 0) return 0;
    CQoElem e;
    if (!GetElem(0, &e, nullptr)) return 0;
    // The whole array must be that one element (a polyline would take several items).
    if (GetCount() > 1) return 0;
    if (e.IsArc()) return e.m_Arc.IsCircle(1);
    if (e.IsEllipse()) return e.m_Ellipse.IsFull(1);
    return 0;
}

// Returns and stores whether the outline is closed. A stored 1 is returned at once, while a stored
// 0 is worked out again on each call. With full set, every joint is tested; otherwise just the
// last end against the first start, so a gap between middle elements goes unnoticed. An empty
// array counts as closed.
int CQoElemArray::CheckClose(int full) {
    if (m_nClose) return 1;
    CQoElem last;
    int li = -1;
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetElem(i, &last, nullptr)) {
            li = i;
            break;
        }
    int closed = 0;
    if (li < 0) {
        closed = 1;
    } else if (li == 0) {
        // A lone element closes by itself: an arc or ellipse when full, a rectangle in any case, a
        // polyline when its tips coincide or it has none. A line or another kind stays open.
        closed = VisitDtElem(
            last, DtElemCases{[](const CDtArc& a) { return static_cast<int>(a.IsCircle(1)); },
                              [](const CDtRect&) { return 1; },
                              [](const CDtEllipse& el) { return static_cast<int>(el.IsFull(1)); },
                              [&last](const CDtPolyLine&) {
                                  DPoint s, t;
                                  return !last.GetTipPoint(&s, &t) || CDtPoint::Compare(&s, &t) ? 1
                                                                                                : 0;
                              },
                              [](const auto&) { return 0; }});
    } else {
        DPoint lastEnd;
        if (last.GetTipPoint(nullptr, &lastEnd)) {
            CQoElem e;
            if (full) {
                closed = 1;
                // Starting from the end of the last element makes the first comparison test the
                // closing joint; the following ones test each start against the end before it. An
                // element without tips breaks the chain.
                DPoint prevEnd = lastEnd;
                for (int i = 0; i <= li && closed; ++i) {
                    if (!GetElem(i, &e, nullptr)) continue;
                    DPoint s, t;
                    if (!e.GetTipPoint(&s, &t) || !CDtPoint::Compare(&s, &prevEnd)) closed = 0;
                    prevEnd = t;
                }
            } else {
                DPoint s;
                closed = GetElem(0, &e, nullptr) && e.GetTipPoint(&s, nullptr) && CDtPoint::Compare(&s, &lastEnd)
                             ? 1
                             : 0;
            }
        } else {
            // An element without tips at the end closes the array unless a real element
            // stands before it.
            closed = 1;
            CQoElem e;
            for (int i = li - 1; i >= 0; --i)
                if (GetElem(i, &e, nullptr)) {
                    // The nearest readable element before the last one decides alone: a point
                    // keeps the array closed, anything else opens it.
                    closed = e.IsPoint();
                    break;
                }
        }
    }
    m_nClose = closed;
    return closed;
}

// The start comes from item 0 and the end from the last item that GetElem can read, found from the
// back. When both are asked for, the return value is that of the end.
int CQoElemArray::GetTipPoint(DPoint* start, DPoint* end) const {
    CQoElem e;
    int r = 0;
    if (start != nullptr) {
        if (!GetElem(0, &e, nullptr)) return 0;
        r = e.GetTipPoint(start, nullptr);
        if (end == nullptr) return r;
    }
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetElem(i, &e, nullptr)) return e.GetTipPoint(nullptr, end);
    return 0;
}

// Chooses its two elements just as GetTipPoint does and returns their tangent lines; here too the
// end's result is the one returned when both are wanted.
int CQoElemArray::GetTipTangentLine(StLine* start, StLine* end) const {
    CQoElem e;
    int r = 0;
    if (start != nullptr) {
        if (!GetElem(0, &e, nullptr)) return 0;
        r = e.GetTipTangentLine(start, nullptr);
        if (end == nullptr) return r;
    }
    for (int i = GetCount() - 1; i >= 0; --i)
        if (GetElem(i, &e, nullptr)) return e.GetTipTangentLine(nullptr, end);
    return 0;
}

int CQoElemArray::GetOnLineElem(const DPoint* p, CQoElem* out, int from) const {
    // A quick refusal by the stored extent, widened by the distance tolerance so that a point just
    // off an outermost element is still tested. An empty extent says nothing, so every element is
    // then searched.
    if (!m_rcExtent.IsEmpty()) {
        CDtRect r(m_rcExtent);
        const double e = qoCalErrDistGet();
        r.Inflate(e, e);
        if (!r.Check(p)) return -1;
    }
    CQoElem e;
    for (int i = std::max(from, 0); i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr) || !e.IsOnLine(p, 0)) continue;
        if (out != nullptr) *out = e;
        return i;
    }
    return -1;
}

int CQoElemArray::FindElem(const CQoElem& want, int from) const {
    CQoElem e;
    for (int i = std::max(from, 0); i < GetCount(); ++i)
        if (GetElem(i, &e, nullptr) && e == want) return i;
    return -1;
}

int CQoElemArray::FindElem(long mask, int from) const {
    // The parameters are scanned slot by slot without GetElem, and one bit in common with the mask
    // is enough for a match.
    for (int i = std::max(from, 0); i < GetCount(); ++i)
        if ((m_params[i] & mask) != 0) return i;
    return -1;
}

int CQoElemArray::FindBackElem(long mask, int from) const {
    // A start outside the array, such as -1, means the last item. On an empty array this becomes
    // -1, the loop does not run and the result is -1.
    if (from < 0 || from >= GetCount()) from = GetCount() - 1;
    for (int i = from; i >= 0; --i)
        if ((m_params[i] & mask) != 0) return i;
    return -1;
}

// An endless line that passes through a rectangle must cross one of its diagonals, so two
// crossings replace four edge tests. For an extent from (0, 0) to (10, 10) the line y = 5 meets
// both and y = 100 neither. False rules a crossing out; true merely allows one, which is also the
// answer for an empty extent.
bool CQoElemArray::ExtentMeets(const StLine* s) const {
    if (m_rcExtent.IsEmpty()) return true;
    CDtRect r(m_rcExtent);
    const double e = qoCalErrDistGet();
    r.Inflate(e, e);
    const CStLine line(s);
    const DtLine d1{r.Min, r.Max};
    const DtLine d2{DPoint{r.Min.x, r.Max.y}, DPoint{r.Max.x, r.Min.y}};
    DPoint p;
    return line.GetCrossPoint(&d1, &p) > 0 || line.GetCrossPoint(&d2, &p) > 0;
}

bool CQoElemArray::ExtentMeets(const CQoElem& el) const {
    if (m_rcExtent.IsEmpty()) return true;
    DRect box{{1.0, 1.0}, {-1.0, -1.0}};
    // An element that gives no rectangle cannot be ruled out, so the caller goes on to the full
    // search.
    if (!el.GetMaxRect(&box)) return true;
    CDtRect r(box);
    const double e = qoCalErrDistGet();
    r.Inflate(e, e);
    return m_rcExtent.IsOverlap(r, 1) != 0;
}

int CQoElemArray::FindCrossElem(const StLine* s, DPoint* pts, int capacity, int* count, int from) const {
    return FindCrossElem(s, pts, capacity, count, from, nullptr);
}

// Finds the first element from the given index on that meets the line, returns its index and
// copies at most capacity of its points; -1 and a count of 0 mean none. When a list is given it
// must be in ascending order, because the start position is found by binary search.
int CQoElemArray::FindCrossElem(const StLine* s, DPoint* pts, int capacity, int* count, int from,
                                const std::vector<int>* only) const {
    if (count != nullptr) *count = 0;
    if (GetCount() > 4 && !ExtentMeets(s)) return -1;
    const CStLine line(s);
    // A segment whose two ends lie clearly on one side of the line cannot cross it: the
    // common case of a long outline, decided without the full crossing.
    const double dx = cosd(s->Angle), dy = sind(s->Angle);
    // Four times the distance tolerance leaves a margin: a segment near the line goes to the full
    // crossing instead of being skipped on a rounding error.
    const double clear = 4.0 * qoCalErrDistGet();
    CQoElem e;
    DPoint found[CQoElem::kMaxCross];
    // Only the listed indices, when a list is given.
    std::size_t pos = only != nullptr ? std::lower_bound(only->begin(), only->end(), std::max(from, 0)) - only->begin() : 0;
    // Past the end of the list this returns GetCount(), which ends the loop below.
    auto at = [&](std::size_t k) { return k < only->size() ? (*only)[k] : GetCount(); };
    for (int i = only != nullptr ? at(pos) : std::max(from, 0); i < GetCount(); i = only != nullptr ? at(++pos) : i + 1) {
        const int kind = m_kinds[i];
        int n = 0;
        if (kind == kDtElemLine) {
            const DtLine l = m_items[i].Line;
            // a and b are signed distances of the two ends from the line, since (dx, dy) has
            // length 1. For a horizontal line through (5, 5), the segment (0, 0) to (10, 0) gives
            // 5 and 5, so it is skipped.
            const double a = (l.Start.x - s->Pos.x) * dy - (l.Start.y - s->Pos.y) * dx;
            const double b = (l.End.x - s->Pos.x) * dy - (l.End.y - s->Pos.y) * dx;
            if ((a > clear && b > clear) || (a < -clear && b < -clear)) continue;
            n = line.GetCrossPoint(&l, found);
        } else {
            if (!GetElem(i, &e, nullptr)) continue;
            VisitDtElem(e, DtElemCases{[&](const CDtPoint& p) {
                                           if (line.Position(&p) == 0) {
                                               found[0] = p;
                                               n = 1;
                                           }
                                       },
                                       [&](const CDtRect& r) {
                                           // The search stops at the first edge that is met, so a
                                           // line running through a rectangle reports the points
                                           // of that edge and not those of the far one.
                                           for (int k = 0; k < 4 && n == 0; ++k) {
                                               DtLine edge;
                                               r.GetDtLine(k, &edge);
                                               n = line.GetCrossPoint(&edge, found);
                                           }
                                       },
                                       [](const CDtLine&) {}, [](DtNoElem) {},
                                       [&](const auto&) {
                                           n = e.GetCrossPoint(s, found, CQoElem::kMaxCross);
                                       }});
        }
        if (n <= 0) continue;
        const int kept = std::min(n, capacity);
        for (int k = 0; k < kept; ++k) pts[k] = found[k];
        if (count != nullptr) *count = kept;
        return i;
    }
    return -1;
}

// Same search for an element in place of a line. The extent is tested whatever the number of
// items, and the points go straight into pts.
int CQoElemArray::FindCrossElem(const CQoElem& el, DPoint* pts, int capacity, int* count, int from) const {
    if (count != nullptr) *count = 0;
    if (!ExtentMeets(el)) return -1;
    CQoElem e;
    for (int i = std::max(from, 0); i < GetCount(); ++i) {
        if (!GetElem(i, &e, nullptr)) continue;
        const int n = e.GetCrossPoint(el, pts, capacity);
        if (n <= 0) continue;
        if (count != nullptr) *count = n;
        return i;
    }
    return -1;
}

// Tells whether the path really crosses line s at a vertex (1) or merely touches it or cannot be
// decided (0). It looks from next onwards for the first direction that leaves the line, then
// compares the side the path came from with the side it goes to. inSign is the arriving side to
// use when inDir runs along s.
int CQoElemArray::CheckCrossAngle(double inDir, const DPoint*, const StLine* s, int inSign, int next) const {
    const int n = GetCount();
    if (n == 0) return 0;
    double outDir = 0.0, tol = 0.0;
    int outSign = 0;
    bool found = false;
    CQoElem e;
    int i = next;
    // At most n slots are visited, so a closed outline lying wholly along the line ends the walk
    // instead of circling. An open one ends at its last element.
    for (int visited = 0; visited < n && !found; ++visited, ++i) {
        if (i >= n) {
            if (!m_nClose) return 0;
            i = 0;
        }
        if (!GetElem(i, &e, nullptr)) continue;
        // True where the crossing is decided without a direction out (a lone closed line
        // parallel to the crossing line).
        const bool parallelLoop =
            VisitDtElem(e, DtElemCases{[&](const CDtLine& l) {
                                           if (l.IsParallel(s)) return m_nClose && n == 1;
                                           outDir = l.GetAngle();
                                           found = true;
                                           return false;
                                       },
                                       [&](const CDtArc& a) {
                                           outDir = cad::geom::pieces::ArcTravel(a, a.As);
                                           tol = a.R;
                                           // An arc that starts along s has no side by direction,
                                           // so its bend supplies one: 1 for clockwise, -1 for
                                           // counter-clockwise, which curves to the left of its
                                           // travel.
                                           outSign = a.IsCW() ? 1 : -1;
                                           found = true;
                                           return false;
                                       },
                                       [&](const CDtEllipse& el) {
                                           StLine t;
                                           if (!el.GetTipTangentLine(&t, nullptr)) return false;
                                           outDir = t.Angle;
                                           tol = el.Rl;
                                           outSign = el.IsCW() ? 1 : -1;
                                           found = true;
                                           return false;
                                       },
                                       [&](const CDtRect& r) {
                                           // Edges 0 and 1 are at right angles, so two tries are
                                           // enough to find one not parallel to s.
                                           for (int k = 0; k < 2 && !found; ++k) {
                                               DtLine edge;
                                               r.GetDtLine(k, &edge);
                                               if (CDtLine(edge).IsParallel(s)) continue;
                                               outDir = CDtLine(edge).GetAngle();
                                               found = true;
                                           }
                                           return false;
                                       },
                                       [&](const CDtPolyLine& pl) {
                                           DtLine seg;
                                           for (int k = 0; !found && pl.GetDtLine(k, &seg); ++k) {
                                               if (CDtLine(seg).IsParallel(s)) continue;
                                               outDir = CDtLine(seg).GetAngle();
                                               found = true;
                                           }
                                           return false;
                                       },
                                       [](const auto&) { return false; }});
        if (parallelLoop) return 0;
    }
    if (!found) return 0;
    // Turns an angle difference into a side. Along the line the given side is used, and against it
    // the opposite, because the same bend then leads to the other side.
    auto sideOf = [tol](double d, int same) {
        if (qoCalArcAngleIsSame(d, 0.0, tol)) return same;
        if (qoCalArcAngleIsSame(std::fabs(d), 180.0, tol)) return -same;
        return d > 0.0 ? -1 : 1;
    };
    // The two differences are taken in opposite order so that both sides use one scale. With s at
    // 0 degrees, arriving at 90 gives 1 (from below); leaving at 90 gives -1 (above), a crossing,
    // while leaving at 270 gives 1, a touch.
    const int in = sideOf(qoCaAngleSub(inDir, s->Angle), inSign);
    const int out = sideOf(qoCaAngleSub(s->Angle, outDir), outSign);
    return in != out ? 1 : 0;
}

namespace {

// The nearest-element walk: measure(e, &link) gives an element's distance (negative: none)
// and its link; among distances within e of each other the first one met stays.
template <class Measure>
int NearestElem(const CQoElemArray& a, int from, int backwards, double* dist, DtLine* foot,
                Measure measure) {
    double best = 1.7e308;
    int index = -1;
    DtLine bestFoot{};
    CQoElem e;
    auto consider = [&](int i) {
        if (!a.GetElem(i, &e, nullptr)) return;
        DtLine link{};
        const double d = measure(e, &link);
        if (d < 0.0) return;
        // A new element wins just when it is nearer by more than the tolerance, which keeps the
        // result steady against rounding and dependent on the search direction for ties.
        if (ZEROGR(best - d)) {
            best = d;
            index = i;
            bestFoot = link;
        }
    };
    if (backwards) {
        if (from < 0 || from >= a.GetCount()) from = a.GetCount() - 1;
        for (int i = from; i >= 0; --i) consider(i);
    } else {
        for (int i = std::max(from, 0); i < a.GetCount(); ++i) consider(i);
    }
    if (index >= 0) {
        // dist and foot are written just when an element was found; otherwise the caller's values
        // stay.
        if (dist != nullptr) *dist = best;
        if (foot != nullptr) *foot = bestFoot;
    }
    return index;
}

}  // namespace

int CQoElemArray::FindNearElem(const DPoint* p, int from, double* dist, DtLine* foot, int backwards) const {
    return NearestElem(*this, from, backwards, dist, foot, [p](const CQoElem& e, DtLine* link) {
        const double d = e.GetDistance(p, link);
        // The foot line runs from the point to the element's nearest point, whichever way
        // the value class writes it.
        if (!CDtPoint::Compare(&link->Start, p) && CDtPoint::Compare(&link->End, p))
            *link = DtLine{link->End, link->Start};
        return d;
    });
}

// The link is handed on in the direction in which GetDistance wrote it; no ends are swapped here
// as they are for a point.
int CQoElemArray::FindNearElem(const CQoElem& o, int from, double* dist, DtLine* foot, int backwards) const {
    return NearestElem(*this, from, backwards, dist, foot,
                       [&o](const CQoElem& e, DtLine* link) { return e.GetDistance(o, link); });
}

double CQoElemArray::GetDistance(const DPoint* p, DtLine* foot) const {
    double d = -1.0;
    return FindNearElem(p, 0, &d, foot, 0) >= 0 ? d : -1.0;
}

double CQoElemArray::GetDistance(const CQoElem& e, DtLine* foot) const {
    double d = -1.0;
    return FindNearElem(e, 0, &d, foot, 0) >= 0 ? d : -1.0;
}

// Relies on FindNearElem turning the link to start at p, which makes foot.End the point on the
// element. For (5, 5) in a square with its bottom side first from (0, 0) to (10, 0), that is (5,
// 0).
int CQoElemArray::Perln(const DPoint* p, DPoint* out, double* dist) const {
    DtLine foot{};
    const int i = FindNearElem(p, 0, dist, &foot, 0);
    if (i >= 0 && out != nullptr) *out = foot.End;
    return i;
}
