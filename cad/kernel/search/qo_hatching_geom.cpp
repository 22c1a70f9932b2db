// The hatching's geometry: moving the boundary, loop extents, the crossings of a line
// with the boundary and the even-odd inside test that rests on them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <tuple>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/rectangles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching_internal.h"

using namespace qo_hatching;

namespace {

double Rad(double deg) { return deg * std::numbers::pi / 180.0; }
double Deg(double rad) { return rad * 180.0 / std::numbers::pi; }

// The tolerance applies to each axis separately, so two points match when both coordinate
// differences pass ZERO; joins between elements and crossings at element ends are recognised this
// way.
bool Same(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// The unbounded query line and the side of a point: 1 left, -1 right, 0 on it.
struct Query {
    DPoint p;
    // Must have length 1: Dist then gives a true signed distance, and CircleCross can step along
    // it by a length. GetCrossPoint builds it from a cosine and a sine.
    DPoint dir;
    double angle;
    // Cross product of the direction with the vector from p to q. With p at (0,0) and dir (1,0),
    // the point (3,2) gives 1*2 - 0*3 = 2, so it lies on the left at distance 2.
    double Dist(const DPoint& q) const { return dir.x * (q.y - p.y) - dir.y * (q.x - p.x); }
    int Side(const DPoint& q) const {
        // The tolerance test comes before the sign, so a point a hair off the line counts as on it
        // and an element ending there is treated as a vertex on the line.
        const double d = Dist(q);
        return ZERO(d) ? 0 : (d > 0 ? 1 : -1);
    }
    bool On(const DPoint& q) const { return Side(q) == 0; }
};

// What one boundary element offers the crossing count.
struct Piece {
    bool skip = false;  // lies along the line: passed over without touching the state
    // Where the element meets the line; Commit sorts out which of these are at its start, at its
    // end or in between.
    std::vector<DPoint> cands;
    DPoint start{}, end{};
    // Directions of travel in degrees at the two ends, following the element's own direction, so
    // the end of one piece and the start of the next can be compared at their join.
    double startTan = 0, endTan = 0;
    // The side of the line on which the element lies, as Side() gives it; two neighbours with
    // equal sides suggest a touch rather than a crossing.
    int side = 0;
};

bool AlongLine(double dir, double line) {
    // Parallel in either sense counts: against a line at 0, a direction of 0 differs by 0 and one
    // of 180 differs by 180, and both are accepted.
    const double d = qoCaAngleSub(line, dir);
    return ZERO(d) || ZERO(std::fabs(d) - 180.0);
}

// Whether a vertex between an element arriving in direction a0 and one leaving in a1
// counts as a crossing of the line at angle a2.
bool VertexCounts(double a0, double a1, double a2, bool sameSide) {
    // The arrival direction is turned round, so both angles point away from the vertex along their
    // element. A zero difference means the path doubles back on itself, and 180 means it runs
    // straight through.
    const double h = qoCaAngleSub(a0 - 180.0, a1);
    if (ZERO(h)) return AlongLine(a1, a2);
    // A straight passage counts as a crossing unless it runs along the line and both neighbours
    // lie on the same side, when the boundary only comes down to the line and returns.
    if (ZERO(std::fabs(h) - 180.0)) return !(AlongLine(a1, a2) && sameSide);
    if (sameSide && (AlongLine(a0, a2) || AlongLine(a1, a2))) return false;
    // The two rays bound a wedge, and the line crosses the boundary when one of its two directions
    // lies in it. Arriving at -45 and leaving at 45 gives rays at 135 and 45: a line at 0 misses
    // the wedge and only touches. Arriving at 45 and leaving at 135 gives rays at 225 and 135: the
    // direction 180 is between them, so it counts.
    double s = h < 0 ? a1 : a0 - 180.0;
    double e = h < 0 ? a0 - 180.0 : a1;
    qoCalArcAngle360(&s, &e);
    return RANGEANGLE(s, a2, e, 0, 0, 0) != 0 || RANGEANGLE(s, a2 - 180.0, e, 0, 0, 0) != 0;
}

Piece LinePiece(const Query& q, const DtLine& l) {
    Piece pc;
    pc.start = l.Start;
    pc.end = l.End;
    pc.startTan = pc.endTan = Deg(std::atan2(l.End.y - l.Start.y, l.End.x - l.Start.x));
    const int s0 = q.Side(l.Start);
    const int s1 = q.Side(l.End);
    // An end lying on the line says nothing about the side, so the other end decides. When the
    // ends are on opposite sides the start's side is kept, but the crossing is then inside the
    // segment and no vertex uses it.
    pc.side = s0 == 0 ? s1 : s0;
    if (s0 == 0 && s1 == 0) {
        pc.skip = true;
        return pc;
    }
    // No candidates, yet not a skip either: Commit must still see this piece so that a crossing
    // held from the previous element is settled.
    if (s0 != 0 && s0 == s1) return pc;
    // An end on the line is passed on as it is, not computed, so that Commit's comparison with
    // start or end is sure to recognise it as a vertex.
    if (s0 == 0) pc.cands.push_back(l.Start);
    else if (s1 == 0) pc.cands.push_back(l.End);
    else {
        const double d0 = q.Dist(l.Start);
        const double d1 = q.Dist(l.End);
        // The distances have opposite signs here and neither is near zero, so the divisor cannot
        // vanish. With d0 = 2 and d1 = -6, t = 2 / 8 = 0.25, a quarter of the way from Start.
        const double t = d0 / (d0 - d1);
        pc.cands.push_back(DPoint{l.Start.x + t * (l.End.x - l.Start.x), l.Start.y + t * (l.End.y - l.Start.y)});
    }
    return pc;
}

// The circle's crossings with the line: 0, 1 (touching) or 2 points.
int CircleCross(const Query& q, const DPoint& c, double r, DPoint out[2]) {
    const double h = q.Dist(c);
    // Projects the centre onto the line; foot is the point of the line nearest to it, and the
    // crossings lie evenly on both sides of foot.
    const double t = q.dir.x * (c.x - q.p.x) + q.dir.y * (c.y - q.p.y);
    const DPoint foot{q.p.x + t * q.dir.x, q.p.y + t * q.dir.y};
    // Touching is tested before the two other cases, so a rounding error in h cannot turn a
    // tangent into a miss or into two nearly equal points.
    if (ZERO(std::fabs(h) - r)) {
        out[0] = foot;
        return 1;
    }
    if (std::fabs(h) > r) return 0;
    // Half the chord by Pythagoras: r = 5 and h = 3 give w = 4. The root's argument is positive
    // because |h| > r has already returned.
    const double w = std::sqrt(r * r - h * h);
    out[0] = DPoint{foot.x - w * q.dir.x, foot.y - w * q.dir.y};
    out[1] = DPoint{foot.x + w * q.dir.x, foot.y + w * q.dir.y};
    return 2;
}

class Crossing {
public:
    // Collects the crossings of one loop at a time into out. A crossing at an element's end is
    // held back, because whether it counts depends on the next element; pieces must therefore
    // arrive in loop order, followed by EndLoop.
    Crossing(const Query& q, CDPointArray* out) : m_q(q), m_out(out) {}

    void BeginLoop() {
        m_pending = false;
        m_first = false;
    }

    void Commit(const Piece& pc) {
        // An element along the line leaves the held vertex in place, so the elements before and
        // after it are judged as if they met directly and the run along the line yields at most
        // one crossing.
        if (pc.skip) return;
        if (m_pending) {
            // The pieces are joined when they share the held point, or when both points are on the
            // line with only skipped elements between them. A piece without candidates is never
            // joined.
            const bool joined = !pc.cands.empty() && (Same(pc.start, m_pend) || (m_q.On(pc.start) && m_q.On(m_pend)));
            // An unjoined vertex is added without a test, since there is no neighbour to compare
            // it with; a joined one is added only if the boundary really changes sides there.
            if (!joined || VertexCounts(m_pendTan, pc.startTan, m_q.angle, pc.side == m_pendSide)) m_out->Add(m_pend);
            m_pending = false;
        }
        for (const DPoint& c : pc.cands) {
            // A crossing at the start belongs to the vertex with the preceding element, which
            // holds it as its end. For the loop's first element that predecessor is the last one,
            // handled in EndLoop. Adding it here would count the vertex twice.
            if (Same(c, pc.start)) continue;
            // Held rather than added: the direction and side at this end are kept until the next
            // piece that is not skipped shows how the boundary goes on.
            if (Same(c, pc.end)) {
                m_pending = true;
                m_pend = c;
                m_pendTan = pc.endTan;
                m_pendSide = pc.side;
                continue;
            }
            m_out->Add(c);
        }
        // Remembers the first piece that meets the line, not simply the first piece of the loop,
        // so a loop that begins with an element along the line can still be closed correctly in
        // EndLoop.
        if (!m_first && !pc.cands.empty()) {
            m_first = true;
            m_firstStart = pc.start;
            m_firstTan = pc.startTan;
            m_firstSide = pc.side;
        }
    }

    void EndLoop() {
        if (m_pending) {
            // The same judgement as in Commit, for the vertex where the loop's last element runs
            // into its first. Without it a loop starting on the line would lose or miscount that
            // crossing.
            const bool joined = m_first && (Same(m_firstStart, m_pend) || (m_q.On(m_firstStart) && m_q.On(m_pend)));
            if (!joined || VertexCounts(m_pendTan, m_firstTan, m_q.angle, m_firstSide == m_pendSide)) m_out->Add(m_pend);
        }
        // Clears the held vertex and the remembered first piece, so nothing carries over into the
        // next loop.
        BeginLoop();
    }

    // Adds a point with no vertex logic, for closed curves that have no end points to join.
    void Output(const DPoint& p) { m_out->Add(p); }

private:
    Query m_q;
    CDPointArray* m_out;
    bool m_pending = false;
    DPoint m_pend{};
    double m_pendTan = 0;
    int m_pendSide = 0;
    bool m_first = false;
    DPoint m_firstStart{};
    double m_firstTan = 0;
    int m_firstSide = 0;
};

void ArcPiece(const Query& q, const DtArc& a, Crossing* cross) {
    DPoint pts[2];
    const int n = CircleCross(q, a.Center, a.R, pts);
    // A full circle has no tips. The empty piece settles a vertex still held, then both crossings
    // are added; touching adds nothing, since the line does not enter the circle.
    if ((a.Condition & kDtFull) != 0) {
        cross->Commit(Piece{});
        if (n == 2) {
            cross->Output(pts[0]);
            cross->Output(pts[1]);
        }
        return;
    }
    const bool cw = (a.Condition & kDtClockwise) != 0;
    Piece pc;
    pc.start = DPoint{a.Center.x + a.R * std::cos(Rad(a.As)), a.Center.y + a.R * std::sin(Rad(a.As))};
    pc.end = DPoint{a.Center.x + a.R * std::cos(Rad(a.Ae)), a.Center.y + a.R * std::sin(Rad(a.Ae))};
    // The tangent is at right angles to the radius, turned in the direction of travel: at As = 0 a
    // counterclockwise arc sets off at 90 and a clockwise one at -90.
    pc.startTan = a.As + (cw ? -90.0 : 90.0);
    pc.endTan = a.Ae + (cw ? -90.0 : 90.0);
    pc.side = q.Side(a.Center);
    double s = 0;
    double e = 0;
    // The range test below needs its limits in counterclockwise order whichever way the arc runs;
    // the tangents above keep the real direction.
    qoCalArcAngleCCW(&a, &s, &e);
    for (int i = 0; i < n; ++i) {
        const double t = Deg(std::atan2(pts[i].y - a.Center.y, pts[i].x - a.Center.x));
        // The tips are accepted by position first, so a crossing exactly at an end does not depend
        // on how the angle range treats its limits.
        if (Same(pts[i], pc.start) || Same(pts[i], pc.end) || RANGEANGLE(s, t, e, a.R, 0, 1) != 0)
            pc.cands.push_back(pts[i]);
    }
    // A tangent point within the arc does not change sides and is dropped. At a tip it stays,
    // because the neighbouring element may carry on across the line.
    if (n == 1 && !pc.cands.empty() && !Same(pts[0], pc.start) && !Same(pts[0], pc.end)) pc.cands.clear();
    cross->Commit(pc);
}

void EllipsePiece(const Query& q, const DtEllipse& raw, Crossing* cross) {
    DtEllipse el;
    qoEllipseConvLS(&raw, &el);
    const CDtEllipse ce(el);
    const DtLine ql{q.p, DPoint{q.p.x + 100 * q.dir.x, q.p.y + 100 * q.dir.y}};
    DPoint pts[2];
    int n = CDtLine(ql).GetCrossPointEx(&el, pts);
    // Two crossings that coincide are a touch and are handled as the single point is, both for a
    // whole ellipse and for the tangent rule below.
    if (n == 2 && Same(pts[0], pts[1])) n = 1;
    Piece pc;
    if (ce.GetTipPoint(&pc.start, &pc.end) == 0) {
        // A whole ellipse crosses the line twice or touches it; no vertex to judge.
        cross->Commit(Piece{});
        if (n == 2) {
            cross->Output(pts[0]);
            cross->Output(pts[1]);
        }
        return;
    }
    StLine ts{};
    StLine te{};
    ce.GetTipTangentVector(&ts, &te);
    pc.startTan = ts.Angle;
    pc.endTan = te.Angle;
    pc.side = q.Side(el.Center);
    for (int i = 0; i < n; ++i)
        if (Same(pts[i], pc.start) || Same(pts[i], pc.end) || ce.IsOnLine(&pts[i], 0) != 0) pc.cands.push_back(pts[i]);
    // As for circular arcs: a touch away from the tips is no crossing, while one at a tip is left
    // for the vertex test.
    if (n == 1 && !pc.cands.empty() && !Same(pts[0], pc.start) && !Same(pts[0], pc.end)) pc.cands.clear();
    cross->Commit(pc);
}

void PolyPieces(const Query& q, const std::vector<DPoint>& pts, bool closed, Crossing* cross) {
    const std::size_t n = pts.size();
    // Each side is committed as a segment of its own, so the inner vertices of a polyline are
    // judged exactly like the joins between separate elements.
    for (std::size_t i = 0; i + 1 < n; ++i) cross->Commit(LinePiece(q, DtLine{pts[i], pts[i + 1]}));
    // With two points a closing side would only retrace the single segment, so it is added from
    // three points on.
    if (closed && n > 2) cross->Commit(LinePiece(q, DtLine{pts[n - 1], pts[0]}));
}

// The first and last points of an element that has end points.
bool Tips(const DtElement* e, int count, DPoint* s, DPoint* t) {
    // The result is false for a full circle, a whole ellipse, a closed polyline, a chain that
    // yields no points and the remaining kinds; s and t are then not to be used. count is the
    // number of elements from e to the end of the loop, passed on for reading a polyline's
    // continuations.
    return VisitDtElem(
        *e, DtElemCases{[&](const DtLine& l) {
                            *s = l.Start;
                            *t = l.End;
                            return true;
                        },
                        [&](const DtArc& a) {
                            if ((a.Condition & kDtFull) != 0) return false;
                            *s = DPoint{a.Center.x + a.R * std::cos(Rad(a.As)),
                                        a.Center.y + a.R * std::sin(Rad(a.As))};
                            *t = DPoint{a.Center.x + a.R * std::cos(Rad(a.Ae)),
                                        a.Center.y + a.R * std::sin(Rad(a.Ae))};
                            return true;
                        },
                        [&](const DtEllipse& el) { return CDtEllipse(el).GetTipPoint(s, t) != 0; },
                        [&](const DtPolyLine_First& head) {
                            std::vector<DPoint> pts;
                            if (ChainPoints(e, count, &pts) <= 0 || pts.empty()) return false;
                            if ((head.Condition & kDtPolyClosed) != 0) return false;
                            *s = pts.front();
                            *t = pts.back();
                            return true;
                        },
                        [](const auto&) { return false; }});
}

// Calls visit(elements, count) for each loop of the boundary: its work elements where it
// has them, else its own.
template <class Visit>
void EachLoop(const CQoHatching::Tables& t, Visit visit) {
    const DtElement* own = t.elems;
    const DtElement* work = t.work;
    for (int l = 0; l < t.info->nLoop; ++l) {
        const _HatchLoopNum& loop = t.loops[l];
        const bool useWork = loop.nWorkElem > 0 && work != nullptr;
        visit(useWork ? work : own, useWork ? loop.nWorkElem : loop.nElem);
        // Both pointers advance for every loop, whichever was visited, because own and work
        // elements are two separate runs with their own counts. With nElem 4, 3 and nWorkElem 0,
        // 5, the first loop visits own elements 0 to 3 and the second work elements 0 to 4.
        own += loop.nElem;
        if (work != nullptr) work += loop.nWorkElem;
    }
}

// A polyline of the boundary: its points, and whether it closes on itself.
struct BoundaryPoly {
    // A reference to the walker's local vector, so it holds only during the call that receives it;
    // keep a copy of the points if they are needed later.
    const std::vector<DPoint>& pts;
    bool closed;
};

// Hands piece every element of every loop as a DtLine, DtArc, DtEllipse or BoundaryPoly,
// and after the loop's elements the segment back to its first tip where the loop does not
// end there; then loopDone().
template <class Piece, class LoopDone>
void EachBoundaryPiece(const CQoHatching::Tables& t, Piece piece, LoopDone loopDone) {
    // In this template Piece names the type of the callback and hides the struct of the same name.
    EachLoop(t, [&](const DtElement* elems, int count) {
        bool haveTips = false;
        DPoint first{};
        DPoint last{};
        for (int i = 0; i < count; ++i) {
            const DtElement& e = elems[i];
            DPoint s;
            DPoint end;
            if (Tips(&e, count - i, &s, &end)) {
                // first is set once and last follows each element with tips, so afterwards they
                // span the loop. Elements without tips leave both untouched.
                if (!haveTips) first = s;
                last = end;
                haveTips = true;
            }
            VisitDtElem(
                e,
                DtElemCases{[&](const DtLine& l) { piece(l); }, [&](const DtArc& a) { piece(a); },
                            [&](const DtEllipse& el) { piece(el); },
                            [&](const DtPolyLine_First& head) {
                                std::vector<DPoint> pts;
                                if (ChainPoints(&e, count - i, &pts) > 0)
                                    piece(BoundaryPoly{pts, (head.Condition & kDtPolyClosed) != 0});
                            },
                            [](const auto&) {}});
        }
        // Lines from (0,0) to (10,0) and on to (10,5) leave last at (10,5) and first at (0,0), so
        // the segment between them is handed over. It comes before loopDone() so that it takes
        // part in the loop's final vertex test.
        if (haveTips && !Same(first, last)) piece(DtLine{last, first});
        loopDone();
    });
}

}  // namespace

int CQoHatching::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
    if (p == nullptr || out == nullptr) return 0;
    // Old contents go first, so after valid arguments out holds this query's crossings only, even
    // when the result is 0.
    out->RemoveAll();
    const Tables t = GetTables();
    Query q{*p, DPoint{std::cos(Rad(angle)), std::sin(Rad(angle))}, angle};
    Crossing cross(q, out);
    EachBoundaryPiece(
        t,
        DtElemCases{[&](const DtLine& l) { cross.Commit(LinePiece(q, l)); },
                    [&](const DtArc& a) { ArcPiece(q, a, &cross); },
                    [&](const DtEllipse& el) { EllipsePiece(q, el, &cross); },
                    [&](const BoundaryPoly& pl) { PolyPieces(q, pl.pts, pl.closed, &cross); }},
        [&] { cross.EndLoop(); });
    // Sorted along the line, the points alternate between entering and leaving. Coinciding points
    // are not removed here, since dropping one of two would upset the even-odd count.
    out->Sort(angle);
    // A line that passes through the area has to go in and come out, so fewer than two crossings
    // mean that nothing is covered.
    return out->GetCount() >= 2 ? 1 : 0;
}

int CQoHatching::PtInArea(const DPoint* p, int boundary) const {
    if (p == nullptr) return 0;
    const _HatchInfo* info = GetInfo();
    if (info->nLoop <= 0) return 0;
    const DRect& r = info->Area;
    // A cheap rejection by the stored extent, which relies on Area being kept up to date, as Apply
    // does after each transform.
    if (p->x < r.Min.x || p->x > r.Max.x || p->y < r.Min.y || p->y > r.Max.y) return 0;
    CDPointArray pts;
    if (GetCrossPoint(p, 0, &pts) == 0) return 0;
    for (int i = 0; i < pts.GetCount(); ++i) {
        const DPoint c = pts.GetAt(i);
        // A crossing at the point itself means it is on the boundary, and the caller chooses
        // through boundary whether that counts as inside. This must precede the comparison below,
        // where rounding would decide.
        if (ZERO(c.x - p->x)) return boundary != 0 ? 1 : 0;
        // The index of the first crossing to the right equals the number to the left, and odd
        // means inside. With crossings at x = 0, 4, 6 and 10, x = 2 stops at index 1 and is
        // inside; x = 5 stops at index 2 and lies in the hole.
        if (c.x > p->x) return i % 2 == 1 ? 1 : 0;
    }
    return 0;
}

int CQoHatching::GetLoopArea(int loop, DRect* rect) const {
    const Tables t = GetTables();
    if (rect == nullptr || t.info->nLoop <= 0 || loop >= t.info->nLoop) return 0;
    // A negative index asks for the extent of the whole boundary, taken from the stored record
    // rather than measured.
    if (loop < 0) {
        *rect = t.info->Area;
        return 1;
    }
    int at = 0;
    for (int i = 0; i < loop; ++i) at += t.loops[i].nElem;
    *rect = kEmptyRect;
    const int n = t.loops[loop].nElem;
    // Measures the loop's own elements, not its work elements. The remaining count goes along with
    // each element, as a polyline extends over the ones after it; a loop without elements yields
    // kEmptyRect.
    for (int i = 0; i < n; ++i) WidenByElement(rect, t.elems + at + i, n - i);
    return 1;
}

namespace {

// One transform of the boundary: its points (polyline points, the pattern's base) and its
// line, arc and ellipse elements. An arc or ellipse may change its kind (a zoom with
// unequal factors); false: the element cannot take the transform (the walk stops there).
struct Transform {
    virtual ~Transform() = default;
    virtual void Point(DPoint* p) const = 0;
    virtual bool Element(DtElement* e) const = 0;
};

// A transform that the calc library does kind by kind: its functions for a point, a
// line, an arc and an ellipse, each taking the transform's arguments before the record.
template <auto OnPoint, auto OnLine, auto OnArc, auto OnEllipse, class... Args>
class CalcTransform final : public Transform {
public:
    explicit CalcTransform(Args... args) : m_args(args...) {}
    void Point(DPoint* p) const override { Call(OnPoint, p); }
    bool Element(DtElement* e) const override {
        VisitDtElem(*e, DtElemCases{[this](DtLine& l) { Call(OnLine, &l); },
                                    [this](DtArc& a) { Call(OnArc, &a); },
                                    [this](DtEllipse& el) { Call(OnEllipse, &el); }, [](auto&) {}});
        return true;
    }

private:
    template <class Fn, class Rec>
    void Call(Fn fn, Rec* rec) const {
        std::apply([&](auto... a) { fn(a..., rec); }, m_args);
    }
    // Pointer arguments are stored as pointers, so what they point to must outlive the transform;
    // the callers use locals that live until Apply returns.
    std::tuple<Args...> m_args;
};

// Sets the element to an arc or an ellipse, its other bytes zero.
void SetCurve(DtElement* e, const DtArc& arc) {
    // Clearing comes before the assignment, so the curve passed in must not be the one inside this
    // same element; the callers pass separate copies.
    std::memset(&e->Elem, 0, sizeof e->Elem);
    e->Kind = kDtElemArc;
    e->Elem.Arc = arc;
}
void SetCurve(DtElement* e, const DtEllipse& el) {
    std::memset(&e->Elem, 0, sizeof e->Elem);
    e->Kind = kDtElemEllipse;
    e->Elem.Ellipse = el;
}

}  // namespace

int CQoHatching::Apply(const void* op) {
    // op must point to an object deriving from Transform, as the type is lost on the way through
    // void*.
    const auto& tf = *static_cast<const Transform*>(op);
    const Tables t = GetTables();
    std::int64_t total = 0;
    for (int i = 0; i < t.info->nLoop; ++i) total += t.loops[i].nElem;
    // Points of the current polyline still to come in continuations; 64 bits, as a
    // file's count can be any 32-bit value.
    std::int64_t rest = 0;
    for (std::int64_t i = 0; i < total; ++i) {
        DtElement e;
        // The work is done on a copy that is written back only at the end, so an element that
        // refuses the transform keeps its old contents.
        std::memcpy(&e, &t.elems[i], sizeof e);
        // A head holds up to three points after its 16-byte count, a continuation four;
        // slots past the polyline's end are zero and stay so.
        const auto points = [&](bool head) {
            // The slot is viewed as four points. In a head the first of them covers the count's
            // bytes and must not be transformed, hence the index k + 1.
            DPoint pts[4];
            std::memcpy(pts, &e.Elem, sizeof pts);
            const std::int64_t count =
                head ? std::min(3, e.Elem.PolyLineFirst.Count) : std::min<std::int64_t>(4, rest);
            for (int k = 0; k < count; ++k) tf.Point(&pts[head ? k + 1 : k]);
            // A polyline of 9 points moves 3 in its head and leaves rest = 6; the continuations
            // then move 4 and 2. For a short polyline rest goes negative, which makes the loop for
            // a following continuation run zero times.
            rest = head ? std::int64_t{e.Elem.PolyLineFirst.Count} - 3 : std::max<std::int64_t>(rest - 4, 0);
            if (head)
                std::memcpy(reinterpret_cast<std::uint8_t*>(&e.Elem) + 16, &pts[1], 48);
            else
                std::memcpy(&e.Elem, pts, sizeof pts);
            return true;
        };
        const bool moved = DispatchDtElemKind(
            e.Kind, DtElemCases{[&](DtElemKind<kDtElemLine>) { return tf.Element(&e) != 0; },
                                [&](DtElemKind<kDtElemArc>) { return tf.Element(&e) != 0; },
                                [&](DtElemKind<kDtElemEllipse>) { return tf.Element(&e) != 0; },
                                [&](DtElemKind<kDtElemPolyLineFirst>) { return points(true); },
                                [&](DtElemKind<kDtElemPolyLineNext>) { return points(false); },
                                [](auto) { return true; }});
        // Ends the operation at once: elements already written keep their new position, and the
        // extent, work elements and pattern base are not updated.
        if (!moved) return 0;
        std::memcpy(&t.elems[i], &e, sizeof e);
    }
    // The extent is measured afresh rather than transformed, since a rotated box would no longer
    // fit the elements tightly.
    DRect area = kEmptyRect;
    for (std::int64_t i = 0; i < total; ++i) WidenByElement(&area, t.elems + i, static_cast<int>(total - i));
    t.info->Area = area;
    // Work elements do not follow a transform; they are rebuilt when the record is stored.
    DeleteWorkLoop();
    _HatchParam& prm = t.info->Param;
    // The fill data is reached by byte offset: the type selects which layout applies and so where
    // its base point lies. Types without a base point end here with success.
    auto* kind = reinterpret_cast<std::uint8_t*>(&prm) + offsetof(_HatchParam, Fill);
    std::size_t base = 0;
    if (prm.Type == Line) base = offsetof(_HatchLine, Base);
    else if (prm.Type == Line2) base = offsetof(_HatchSxfLine, Base);
    else if (prm.Type == Pattern || prm.Type == Pattern2) base = offsetof(_HatchPattern, Base);
    else return 1;
    DPoint b;
    std::memcpy(&b, kind + base, sizeof b);
    // Only the base point follows the transform; the other fill values are left as they are.
    tf.Point(&b);
    std::memcpy(kind + base, &b, sizeof b);
    return 1;
}

int CQoHatching::Move(const DPoint* offset) {
    if (offset == nullptr) return 0;
    // Nothing to move, so the elements and the work elements stay untouched and the call still
    // succeeds.
    if (ZERO(offset->x) && ZERO(offset->y)) return 1;
    const DPoint d = *offset;
    const CalcTransform<qoPrllDtPoint, qoPrllDtLine, qoPrllDtArc, qoPrllDtEllipse, const DPoint*>
        tf(&d);
    return Apply(&tf);
}

int CQoHatching::Rotate(const DPoint* centre, double angle) {
    if (centre == nullptr) return 0;
    if (ZERO(angle)) return 1;
    const DPoint c = *centre;
    const CalcTransform<qoRoteDtPoint, qoRoteDtLine, qoRoteDtArc, qoRoteDtEllipse, const DPoint*,
                        double>
        tf(&c, angle);
    return Apply(&tf);
}

int CQoHatching::Zoom(const DPoint* centre, const DPoint* factors) {
    if (factors == nullptr) return 0;
    if (ZERO(factors->x - 1) && ZERO(factors->y - 1)) return 1;
    struct : Transform {
        DPoint c;
        DPoint f;
        void Point(DPoint* p) const override { qoZoomDtPoint(&c, &f, p); }
        bool Element(DtElement* e) const override {
            // A line, and an arc zoomed by equal factors, keep their kind; unequal factors
            // make a circular arc elliptic.
            DtEllipse el{};
            const bool kept = VisitDtElem(
                *e, DtElemCases{[this](DtLine& l) {
                                    qoZoomDtLine(&c, &f, &l);
                                    return true;
                                },
                                [&](DtArc& arc) {
                                    // With unequal factors the arc is restated as an ellipse with
                                    // both radii R and axis angle 0, which leaves its start and
                                    // end angles valid, and goes on to the ellipse zoom below.
                                    if (EQSCALE(f.x, f.y) == 0) {
                                        el = DtEllipse{arc.Center, arc.R,  arc.R,        0,
                                                       arc.As,     arc.Ae, arc.Condition};
                                        return false;
                                    }
                                    qoZoomDtArc(&c, &f, &arc);
                                    return true;
                                },
                                [&](DtEllipse& own) {
                                    // Copied out of the element because SetCurve clears that
                                    // storage before writing the result.
                                    el = own;
                                    return false;
                                },
                                [](auto&) { return true; }});
            if (kept) return true;
            qoZoomDtEllipse(&c, &f, &el);
            // An ellipse may come out with equal radii and is then stored as an arc. Its angles
            // are measured from its own axis, so the axis angle is added: Angle 30 with As 10 and
            // Ae 100 becomes an arc from 40 to 130.
            if (ZERO(el.Rl - el.Rs)) {
                DtArc arc{el.Center, el.Rl, el.Angle + el.As, el.Angle + el.Ae, el.Condition};
                qoCalArcAngle(1, &arc);
                SetCurve(e, arc);
            } else {
                SetCurve(e, el);
            }
            return true;
        }
    } tf;
    // Without a centre the zoom is about the origin.
    tf.c = centre != nullptr ? *centre : DPoint{0, 0};
    tf.f = *factors;
    return Apply(&tf);
}

int CQoHatching::Mirror(const DtLine* axis) {
    if (axis == nullptr) return 0;
    const DtLine ax = *axis;
    const CalcTransform<qoMirrDtPoint, qoMirrDtLine, qoMirrDtArc, qoMirrDtEllipse, const DtLine*>
        tf(&ax);
    return Apply(&tf);
}

namespace {

// A circular arc through the elliptic arc's ends and its farthest point from the chord,
// so that one end can be stretched as an arc's.
bool EllipseAsArc(const DtEllipse& el, DtArc* out) {
    DPoint s;
    DPoint e;
    // A whole ellipse has no chord and cannot be converted.
    if (CDtEllipse(el).GetTipPoint(&s, &e) == 0) return false;
    const double turn = atan2d(e.y - s.y, e.x - s.x);
    DtEllipse flat = el;
    // Turning the curve about its start makes the chord horizontal, so the farthest point from it
    // can be read off the bounding box.
    qoRoteDtEllipse(&s, -turn, &flat);
    DPoint end = e;
    qoRoteDtPoint(&s, -turn, &end);
    DRect box = kEmptyRect;
    CDtEllipse(flat).GetMaxRect(&box);
    DPoint top{s.x + (end.x - s.x) / 2, box.Min.y};
    // A lower box edge at chord height means the curve bulges upwards. For a chord from (0,0) to
    // (10,0) and a box from 0 to 3 in y, the third point is (5,3).
    if (ZERO(box.Min.y - s.y)) top.y = box.Max.y;
    if (qoCalArc3p(&s, &top, &end, out) == 0) return false;
    qoRoteDtArc(&s, turn, out);
    return true;
}

// Which tip of the arc to move: the one at the inside end of the original element.
int InsideTip(const DtArc& arc, const DPoint& start, bool startInside) {
    // The arc built through three points may start at either end of the original, so its start is
    // compared first. If the original start is inside but the arc begins at the other end, the
    // answer is 1, the arc's end.
    const bool atStart = Same(cad::calc::ArcStartPoint(arc), start);
    return atStart == startInside ? 0 : 1;
}

}  // namespace

int CQoHatching::MoveEx(const DPoint* offset, const DRect* rect, int) {
    if (offset == nullptr) return 0;
    // Without a rectangle everything moves. With one, only what lies inside follows, and elements
    // reaching across its edge are stretched.
    if (rect == nullptr) return Move(offset);
    struct : Transform {
        DPoint d;
        DRect r;
        bool Inside(const DPoint& p) const {
            DRect box = r;
            return qoCalRectCheckPoint(&box, &p) == 0;
        }
        void Point(DPoint* p) const override {
            // Applies to polyline points and the pattern's base as well, since Apply sends them
            // through here: each moves only if it is inside itself.
            if (Inside(*p)) qoPrllDtPoint(&d, p);
        }
        bool Element(DtElement* e) const override {
            DRect box = r;
            DtArc stretched{};  // an elliptic arc with one end inside, as the arc stretched there
            bool replace = false;
            const bool ok = VisitDtElem(
                *e, DtElemCases{
                        [this](DtLine& l) {
                            // Each end is tested on its own, so a line with one end inside
                            // stretches, and one with both ends inside moves as a whole.
                            Point(&l.Start);
                            Point(&l.End);
                            return true;
                        },
                        [&](DtArc& a) {
                            const int code = qoCalRectCheckArc(&box, &a);
                            // Codes 0 and 2 move the arc whole, 3 moves only the tip that is
                            // inside, and other codes leave it where it is. If the stretch fails,
                            // the false result stops the walk in Apply.
                            if (code == 0 || code == 2)
                                qoPrllDtArc(&d, &a);
                            else if (code == 3)
                                return qoParmDtArc(&d, Inside(cad::calc::ArcStartPoint(a)) ? 0 : 1,
                                                   &a) != 0;
                            return true;
                        },
                        [&](DtEllipse& el) {
                            const int code = qoCalRectCheckEllipse(&box, &el);
                            if (code == 0 || code == 2) qoPrllDtEllipse(&d, &el);
                            if (code != 3) return true;
                            DPoint start;
                            CDtEllipse(el).GetTipPoint(&start, nullptr);
                            // Stretching one end needs a circular arc, so the elliptic arc is
                            // replaced by its approximation and the element changes kind.
                            if (!EllipseAsArc(el, &stretched)) return false;
                            replace = true;
                            return qoParmDtArc(&d, InsideTip(stretched, start, Inside(start)),
                                               &stretched) != 0;
                        },
                        [](auto&) { return true; }});
            // The replacement waits until the visit is over, because it overwrites the record the
            // visitor refers to.
            if (ok && replace) SetCurve(e, stretched);
            return ok;
        }
    } tf;
    tf.d = *offset;
    tf.r = *rect;
    return Apply(&tf);
}

namespace {

void AddPoints(const DPoint* pts, int n, CDPointArray* out) {
    for (int i = 0; i < n; ++i) out->Add(pts[i]);
}

// Every crossing of the curve with every element of every loop and each loop's closing
// segment. The cutter (one curve to divide at the boundary) takes each record, a polyline
// as a CDtPolyLine, and the array to add its crossings to.
template <class Cutter>
void CutBoundary(const CQoHatching::Tables& t, const Cutter& cut, CDPointArray* out) {
    EachBoundaryPiece(t,
                      DtElemCases{[&](const BoundaryPoly& poly) {
                                      // A single point has no side to cross.
                                      if (poly.pts.size() < 2) return;
                                      const CDtPolyLine pl(poly.pts.data(),
                                                           static_cast<int>(poly.pts.size()),
                                                           poly.closed ? 1 : 0);
                                      cut(pl, out);
                                  },
                                  [&](const auto& rec) { cut(rec, out); }},
                      [] {});
}

// A segment, arc or ellipse: each value class crosses the kinds alike.
template <class Shape, class Raw>
struct CurveCutter {
    Shape shape;
    template <class Rec>
    void operator()(const Rec& r, CDPointArray* out) const {
        // Two different conics meet in at most four points, so the buffer holds the crossings with
        // any line, arc or ellipse.
        DPoint pts[4];
        AddPoints(pts, shape.GetCrossPoint(&r, pts), out);
    }
    void operator()(const CDtPolyLine& p, CDPointArray* out) const {
        CDPointArray pts;
        const Raw raw = shape;
        p.GetCrossPoint(&raw, &pts);
        for (int i = 0; i < pts.GetCount(); ++i) out->Add(pts.GetAt(i));
    }
};
using LineCutter = CurveCutter<CDtLine, DtLine>;
using ArcCutter = CurveCutter<CDtArc, DtArc>;
using EllipseCutter = CurveCutter<CDtEllipse, DtEllipse>;

struct PolyCutter {
    CDtPolyLine pl;
    template <class Rec>
    void operator()(const Rec& r, CDPointArray* out) const {
        // The crossing call is an argument, so it has filled m_pts before Append runs; Append
        // ignores the count it returns and reads the array itself.
        Append(pl.GetCrossPoint(&r, &m_pts), out);
    }
    void operator()(const CDtPolyLine& p, CDPointArray* out) const {
        Append(pl.GetCrossPoint(p, &m_pts), out);
    }

private:
    void Append(int, CDPointArray* out) const {
        for (int i = 0; i < m_pts.GetCount(); ++i) out->Add(m_pts.GetAt(i));
    }
    // Mutable because CutBoundary takes the cutter as const; it is only a buffer between the call
    // and Append.
    mutable CDPointArray m_pts;
};

// Both ends beyond one edge of the extent (region codes left 1, right 2, below 4, above 8).
bool AllBeyondOneEdge(const DRect& r, std::initializer_list<DPoint> pts) {
    // Each point clears the edges it is not beyond. For an extent of 0 to 10, (12,5) and (15,20)
    // share the right edge and are rejected; (-1,5) and (5,12) share none, so the full test still
    // has to run.
    unsigned common = 0xF;
    for (const DPoint& p : pts)
        common &= (p.x < r.Min.x ? 1u : 0u) | (p.x > r.Max.x ? 2u : 0u) | (p.y < r.Min.y ? 4u : 0u) |
                  (p.y > r.Max.y ? 8u : 0u);
    return common != 0;
}

}  // namespace

int CQoHatching::GetCrossPoint(const DtLine* line, CDPointArray* out) const {
    if (line == nullptr || out == nullptr) return 0;
    out->RemoveAll();
    const Tables t = GetTables();
    if (t.info->nLoop <= 0) return 0;
    if (AllBeyondOneEdge(t.info->Area, {line->Start, line->End})) return 0;
    LineCutter cut;
    cut.shape = CDtLine(*line);
    CutBoundary(t, cut, out);
    // A line that never meets the boundary is wholly inside or wholly outside, so its midpoint
    // answers for all of it. A result of 1 with out empty thus means completely inside.
    if (out->GetCount() == 0) {
        const DPoint mid{(line->Start.x + line->End.x) / 2, (line->Start.y + line->End.y) / 2};
        return PtInArea(&mid, 0);
    }
    // With the ends included, neighbouring points in out bound the pieces into which the boundary
    // divides the line.
    out->Add(line->Start);
    out->Add(line->End);
    // A crossing at a corner is reported by both elements there, and an end may lie on the
    // boundary; such repeats would give pieces of no length.
    out->RemoveSameAll(1);
    out->Sort(atan2d(line->End.y - line->Start.y, line->End.x - line->Start.x));
    return 1;
}

int CQoHatching::GetCrossPoint(const DtArc* arc, CDPointArray* out) const {
    if (arc == nullptr || out == nullptr) return 0;
    out->RemoveAll();
    const Tables t = GetTables();
    if (t.info->nLoop <= 0) return 0;
    const DPoint c = arc->Center;
    const double r = arc->R;
    // The outermost points of the full circle stand for the arc: if all are beyond one edge, so is
    // every part of it.
    if (AllBeyondOneEdge(t.info->Area, {{c.x - r, c.y}, {c.x + r, c.y}, {c.x, c.y - r}, {c.x, c.y + r}})) return 0;
    ArcCutter cut;
    cut.shape = CDtArc(*arc);
    CutBoundary(t, cut, out);
    if (out->GetCount() == 0) {
        const DPoint mid = cut.shape.GetMiddlePoint();
        return PtInArea(&mid, 0);
    }
    DPoint s;
    DPoint e;
    // A full circle has no ends to add, so its pieces are bounded by crossings alone.
    if (cut.shape.GetTipPoint(&s, &e) != 0) {
        out->Add(s);
        out->Add(e);
    }
    out->RemoveSameAll(1);
    // Ordered round the centre from the arc's start in its own direction, so the pieces follow one
    // another as the arc is drawn.
    out->Sort(&c, arc->As, (arc->Condition & kDtClockwise) != 0 ? 1 : 0);
    return 1;
}

int CQoHatching::GetCrossPoint(const DtEllipse* ellipse, CDPointArray* out) const {
    if (ellipse == nullptr || out == nullptr) return 0;
    out->RemoveAll();
    const Tables t = GetTables();
    if (t.info->nLoop <= 0) return 0;
    EllipseCutter cut;
    cut.shape = CDtEllipse(*ellipse);
    CutBoundary(t, cut, out);
    if (out->GetCount() == 0) {
        const DPoint mid = cut.shape.GetMiddlePoint();
        return PtInArea(&mid, 0);
    }
    const DPoint c = ellipse->Center;
    DPoint s;
    DPoint e;
    double from = ellipse->Angle;
    if (cut.shape.GetTipPoint(&s, &e) != 0) {
        out->Add(s);
        out->Add(e);
        // The order starts at the start tip's direction as seen from the centre, as the points are
        // placed round it too; a whole ellipse starts from its axis instead.
        from = atan2d(s.y - c.y, s.x - c.x);
    }
    out->RemoveSameAll(1);
    out->Sort(&c, from, (ellipse->Condition & kDtClockwise) != 0 ? 1 : 0);
    return 1;
}

int CQoHatching::GetCrossPoint(const DtPolyLine* polyline, CDPointArray* out) const {
    if (polyline == nullptr || out == nullptr || polyline->Count < 2 || polyline->Points == nullptr) return 0;
    out->RemoveAll();
    const Tables t = GetTables();
    if (t.info->nLoop <= 0) return 0;
    PolyCutter cut;
    cut.pl = CDtPolyLine(polyline);
    CutBoundary(t, cut, out);
    const int n = polyline->Count;
    if (out->GetCount() == 0) {
        DtLine seg;
        // Takes a segment near the middle: 5 points give index 1, and 2 or 3 points give 0, with
        // max keeping the index from going negative.
        if (cut.pl.GetDtLine(std::max(n / 2 - 1, 0), &seg) == 0) return 0;
        const DPoint mid{(seg.Start.x + seg.End.x) / 2, (seg.Start.y + seg.End.y) / 2};
        return PtInArea(&mid, 0);
    }
    // A closed polyline has no free ends, so only an open one contributes its first and last
    // points.
    if ((polyline->Condition & kDtPolyClosed) == 0) {
        out->Add(polyline->Points[0]);
        out->Add(polyline->Points[n - 1]);
    }
    out->RemoveSameAll(1);
    out->Sort(cut.pl.GetDtPolyLine(), 1);
    return 1;
}

int CQoHatching::PtDistLoop(const DPoint* p, const DPoint* tol, DPoint* nearest, double* dist) const {
    if (p == nullptr || tol == nullptr) return 0;
    const Tables t = GetTables();
    if (t.info->nLoop <= 0) return 0;
    // The larger tolerance is the starting limit, and each hit lowers it. The comparison is
    // strict, so a point at exactly that distance is not found.
    double best = std::max(tol->x, tol->y);
    bool found = false;
    DPoint hit{};
    auto offer = [&](const DPoint& q) {
        const double d = std::hypot(q.x - p->x, q.y - p->y);
        if (d < best) {
            best = d;
            hit = q;
            found = true;
        }
    };
    EachLoop(t, [&](const DtElement* elems, int count) {
        for (int i = 0; i < count; ++i) {
            const DtElement& e = elems[i];
            if (e.Kind == kDtElemPolyLineFirst) {
                std::vector<DPoint> poly;
                ChainPoints(&e, count - i, &poly);
                // Every vertex of a polyline is offered, not just its ends; other elements offer
                // only their nearer tip. The distance is to these points and not to the curve
                // between them.
                for (const DPoint& q : poly) offer(q);
                continue;
            }
            DPoint s;
            DPoint end;
            // Full circles and whole ellipses have no tips and offer nothing, and continuation
            // elements are passed over because their head has already given their points.
            if (!Tips(&e, count - i, &s, &end)) continue;
            // The nearer end; the end point when both are equally far.
            const double ds = std::hypot(s.x - p->x, s.y - p->y);
            const double de = std::hypot(end.x - p->x, end.y - p->y);
            offer(ds < de ? s : end);
        }
    });
    if (!found) return 0;
    if (nearest != nullptr) *nearest = hit;
    if (dist != nullptr) *dist = best;
    return 1;
}

int CQoHatching::Arrange(const ArrangeParam* param) {
    if (param == nullptr) return 0;
    const CQoArrangeParam p(param);
    if (p.IsTranslate() == 0) return 1;
    const DPoint zoom = p.Zoom;
    const DPoint origin{0, 0};
    // The order matters: unequal factors act along the unrotated axes, and the move comes last so
    // that its offset is neither scaled nor turned.
    Zoom(&origin, &zoom);
    Rotate(&origin, p.Angle);
    const DPoint pos = p.Pos;
    const DPoint base = p.Base;
    const DPoint offset{pos.x - base.x, pos.y - base.y};
    Move(&offset);
    return 1;
}

int CQoHatching::GetLoopElem(int loop, CQoElemArray& out) const {
    // Emptied before the index is checked, so an index out of range leaves an empty array along
    // with the result 0.
    out.Remove(-1, 1);
    const Tables t = GetTables();
    if (loop < 0 || loop >= t.info->nLoop) return 0;
    int at = 0;
    for (int i = 0; i < loop; ++i) at += t.loops[i].nElem;
    const int n = t.loops[loop].nElem;
    for (int i = 0; i < n; ++i) {
        const DtElement& e = t.elems[at + i];
        VisitDtElem(
            e, DtElemCases{[&](const DtPolyLine_First& head) {
                               std::vector<DPoint> pts;
                               // A head delivers its whole chain as one polyline, and the
                               // continuations fall to the empty last case. A chain that yields no
                               // points is left out without failing the loop.
                               if (ChainPoints(&e, n - i, &pts) <= 0 || pts.empty()) return;
                               out.AddDt(pts.data(), static_cast<unsigned long>(pts.size()),
                                         head.Condition, head.Curve, 0);
                           },
                           [&](const DtLine& l) { out.AddDt(&l, 0); },
                           [&](const DtArc& a) { out.AddDt(&a, 0); },
                           [&](const DtEllipse& el) { out.AddDt(&el, 0); }, [](const auto&) {}});
    }
    out.CheckClose(0);
    out.ResetInfo(7);
    return 1;
}

int CQoHatching::GetLoopArray(CQoElemLoopArray& out) const {
    out.RemoveAll();
    const int loops = GetInfo()->nLoop;
    for (int i = 0; i < loops; ++i) {
        CQoElemArray loop;
        if (GetLoopElem(i, loop) == 0) return 0;
        out.AddDt(loop);
    }
    // The checks run once all loops are in the array, and a hatching without loops skips them and
    // still returns 1.
    if (out.GetCount() > 0) {
        out.CheckPosition(0);
        out.CheckDir(0, 1);
    }
    return 1;
}
