/*
 * Builds the rounding arc between two lines, a line and an arc, or two arcs, into the record it is
 * called on. For a radius above e, two lines go to OffsetCorner, while a pair with an arc takes
 * the first circle from a tangent-circle routine that touches both elements and passes
 * FinishCandidate. For a smaller radius an arc is replaced by its tip tangent and the pair is
 * solved as two lines, through a given point. The arc runs from the first element to the second,
 * so their order matters.
 */
#include <cmath>

#include "cad/kernel/calc/calc.h"
#include "cad/kernel/calc/circles.h"
#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/st_line.h"

// The corner (fillet) arcs between lines and arcs. The tangent-circle constructions write at
// most this many candidates.
namespace {

constexpr int kCandidates = 32;

double DirectionTo(const DPoint& from, const DPoint& to) {
    return atan2d(to.y - from.y, to.x - from.x);
}

// The tangent line of arc a at its end tip (atEnd) or its start tip.
StLine TipTangent(const DtArc* a, bool atEnd) {
    StLine s;
    const CDtArc arc(*a);
    if (atEnd) {
        arc.GetTipTangentLine(nullptr, &s);
    } else {
        arc.GetTipTangentLine(&s, nullptr);
    }
    return s;
}

// The crossing of arc a with the full circle c when there is exactly one.
bool SingleCrossing(const CDtArc& c, const DtArc* a, DPoint* out) {
    DPoint pts[2];
    // Without flags, crossings off arc a are not counted. A tangent circle whose touching point
    // lies beyond a's tips therefore gives 0 and is passed over, and two crossings mean that the
    // circle cuts a instead of touching it.
    if (c.GetCrossPoint(a, pts) != 1) return false;
    *out = pts[0];
    return true;
}

// Candidate c, a full circle, run from t to u in the given direction: its end tangent must
// agree with dir within 90 degrees and its open angle must fit big.
bool FinishCandidate(CDtArc* c, const DPoint& t, const DPoint& u, bool clockwise, double dir,
                     int big) {
    const DPoint centre = c->Center;
    c->As = DirectionTo(centre, t);
    c->Ae = DirectionTo(centre, u);
    c->Condition = clockwise ? kDtClockwise : 0;
    c->Normalize();
    StLine end;
    c->GetTipTangentLine(nullptr, &end);
    // Where curves touch, their tangents agree or are opposite, so the difference is near 0 or
    // near 180 and the limit of 90 separates the two. An opposite tangent would make the path
    // double back at u.
    if (std::fabs(qoCaAngleSub(end.Angle, dir)) > 90.0) return false;
    const double w = c->GetOpenAngle();
    // A half circle, within the angular tolerance, suits either value of big. An open angle of 270
    // passes only with big set, one of 90 only with big zero.
    return (big != 0 ? w >= 180.0 : w <= 180.0) || ZEROANGLE(180.0 - w, c->R);
}

CDtArc FullCircle(const DtArc& candidate) {
    CDtArc c(candidate);
    // The whole circle is needed for the crossing tests, since the candidate's own angles could
    // hide a touching point. FinishCandidate or the caller sets the real angles and direction
    // afterwards.
    c.As = 0.0;
    c.Ae = 360.0;
    c.Condition = kDtFull;
    return c;
}

}  // namespace

int CDtArc::SetCornerArc(const StLine* l1, const StLine* l2, double r, int flip) noexcept {
    // A negative d counts as a turn to the right: side 1, the centre right of both lines and a
    // clockwise arc. Equal directions have no corner. For opposite directions the sign of d does
    // not settle the side, so it is taken from where l2's Pos lies.
    const double d = qoCaAngleSub(l1->Angle, l2->Angle);
    if (ZEROANGLE(d, r)) return 0;
    const CDtLine s1(*l1, 100.0);
    const CDtLine s2(*l2, 100.0);
    int side;
    if (ZEROANGLE(std::fabs(d) - 180.0, r)) {
        side = s1.Position(&l2->Pos);
    } else {
        side = d < 0.0 ? 1 : -1;
    }
    if (ZEROGR(r)) return OffsetCorner(&s1, &s2, r, flip != 0 ? -side : side);
    DtArc circles[kCandidates];
    // The arc through l1's Pos that touches both lines. The side follows from the turn alone here;
    // flip acts only in the branch with a given radius.
    const int n = qoCalArcPLL(&l1->Pos, &s1, &s2, circles);
    for (int i = 0; i < n; ++i) {
        const CDtArc c = FullCircle(circles[i]);
        const DPoint centre = c.Center;
        if (s1.Position(&centre) != side || s2.Position(&centre) != side) continue;
        DPoint p1[2];
        DPoint p2[2];
        int f1[2];
        int f2[2];
        if (s1.GetCrossPoint(static_cast<const DtArc*>(&c), p1, f1) <= 0) return 0;
        if (s2.GetCrossPoint(static_cast<const DtArc*>(&c), p2, f2) <= 0) return 0;
        *this = c;
        As = DirectionTo(centre, p1[0]);
        Ae = DirectionTo(centre, p2[0]);
        Condition = side > 0 ? kDtClockwise : 0;
        Normalize();
        return 1;
    }
    return 0;
}

int CDtArc::OffsetCorner(const DtLine* p, const DtLine* q, double r, int s) noexcept {
    DtLine m1 = *p;
    DtLine m2 = *q;
    const int dir = s >= 0 ? 1 : -1;
    // A point at distance r from both lines is where their parallels at distance r cross. With p
    // from (0,0) to (10,0), q from (10,0) to (10,10), r = 2 and s = -1, the parallels y = 2 and x
    // = 8 give the centre (8,2), the feet (8,0) and (10,2), and a counter-clockwise arc from -90
    // to 0 degrees.
    if (!qoCalOffsetLine(&m1, r, dir) || !qoCalOffsetLine(&m2, r, dir)) return 0;
    *static_cast<DtArc*>(this) = DtArc{};
    R = r;
    DPoint centre;
    // The record has been cleared and R set by now, so a caller that gets 0 here no longer has its
    // former arc.
    if (qoCalIns2l(&m1, &m2, &centre) == 2) return 0;
    Center = centre;
    Condition = s > 0 ? kDtClockwise : 0;
    DPoint f1;
    DPoint f2;
    qoCalPerln(p, &centre, &f1, nullptr);
    qoCalPerln(q, &centre, &f2, nullptr);
    As = DirectionTo(centre, f1);
    Ae = DirectionTo(centre, f2);
    Normalize();
    return 1;
}

int CDtArc::SetCornerArc(const DtLine* p, const DtLine* q, double r, int flip) noexcept {
    const CStLine s1(p);
    CStLine s2(q);
    const double d = qoCaAngleSub(s1.Angle, s2.Angle);
    if (ZEROANGLE(d, r)) return 0;
    int side;
    if (ZEROANGLE(std::fabs(d) - 180.0, r)) {
        side = s1.Position(&q->End);
    } else {
        side = d < 0.0 ? 1 : -1;
    }
    if (ZEROGR(r)) {
        if (!OffsetCorner(p, q, r, flip != 0 ? -side : side)) return 0;
        const DPoint ts = GetPoint(As);
        const DPoint te = GetPoint(Ae);
        // OffsetCorner works on the unbounded lines, so a radius too large for the segments puts a
        // touching point outside p or q. Such an arc is refused, though the record already holds
        // it.
        if (!CDtLine(*p).IsOnLine(&ts, 0) || !CDtLine(*q).IsOnLine(&te, 0)) return 0;
        Normalize();
        return 1;
    }
    DtArc circles[kCandidates];
    const int n = qoCalArcPLL(&p->End, p, q, circles);
    // With Pos at q's end, the PosFB test below turns down a touching point that lies past the end
    // of q.
    s2.Pos = q->End;
    const CDtLine segP(*p);
    const CDtLine segQ(*q);
    for (int i = 0; i < n; ++i) {
        const CDtArc c = FullCircle(circles[i]);
        const DPoint centre = c.Center;
        if (s1.Position(&centre) != side || s2.Position(&centre) != side) continue;
        *this = c;
        Condition = side > 0 ? kDtClockwise : 0;
        DPoint onP[2];
        DPoint onQ[2];
        if (segP.GetCrossPoint(static_cast<const DtArc*>(&c), onP) <= 0) return 0;
        if (s1.PosFB(&onP[0]) < 0) continue;
        As = DirectionTo(centre, onP[0]);
        if (segQ.GetCrossPoint(static_cast<const DtArc*>(&c), onQ) <= 0) return 0;
        if (s2.PosFB(&onQ[0]) > 0) continue;
        Ae = DirectionTo(centre, onQ[0]);
        Normalize();
        return 1;
    }
    return 0;
}

int CDtArc::SetCornerArc(const DtArc* a, const DtLine* l, double r, int big) noexcept {
    if (!ZEROGR(r)) {
        // The arc is replaced by its tangent at the end tip, the point the corner arc then has to
        // pass through.
        const StLine t = TipTangent(a, true);
        const CStLine s(l);
        return SetCornerArc(&t, &s, r, big);
    }
    DtArc circles[kCandidates];
    const int n = qoCalArcRLA(r, l, a, circles);
    CStLine s(l);
    s.Pos = l->End;
    const double dir = CDtLine(*l).GetAngle();
    for (int i = 0; i < n; ++i) {
        CDtArc c = FullCircle(circles[i]);
        DPoint t;
        if (!SingleCrossing(c, a, &t)) continue;
        CDtArc trimmed(*a);
        // Cutting a copy of the arc at t makes its end tangent the direction of travel at t. The
        // centre's side of that tangent gives the direction in which the corner arc leaves without
        // a kink: right is clockwise.
        trimmed.SetTipPoint(nullptr, &t);
        const StLine tangent = TipTangent(&trimmed, true);
        const DPoint centre = c.Center;
        const bool cw = CStLine(&tangent).Position(&centre) >= 0;
        DPoint u[2];
        if (s.GetCrossPoint(static_cast<const DtArc*>(&c), u) <= 0 || s.PosFB(&u[0]) > 0) continue;
        if (!FinishCandidate(&c, t, u[0], cw, dir, big)) continue;
        *this = c;
        Normalize();
        return 1;
    }
    return 0;
}

int CDtArc::SetCornerArc(const DtLine* l, const DtArc* a, double r, int big) noexcept {
    const CStLine s1(l);
    const StLine t = TipTangent(a, false);
    if (!ZEROGR(r)) return SetCornerArc(&s1, &t, r, big);
    DtArc circles[kCandidates];
    const int n = qoCalArcRLA(r, l, a, circles);
    for (int i = 0; i < n; ++i) {
        CDtArc c = FullCircle(circles[i]);
        DPoint start[2];
        // Exactly one crossing means that the line is touched; two would mean that the circle cuts
        // it.
        if (s1.GetCrossPoint(static_cast<const DtArc*>(&c), start) != 1) continue;
        if (s1.PosFB(&start[0]) < 0) continue;
        const DPoint centre = c.Center;
        const bool cw = s1.Position(&centre) >= 0;
        DPoint u;
        if (!SingleCrossing(c, a, &u)) continue;
        if (!FinishCandidate(&c, start[0], u, cw, t.Angle, big)) continue;
        *this = c;
        Normalize();
        return 1;
    }
    return 0;
}

int CDtArc::SetCornerArc(const DtArc* a1, const DtArc* a2, double r, int flip, int big) noexcept {
    const StLine t2 = TipTangent(a2, false);
    if (!ZEROGR(r)) {
        const StLine t1 = TipTangent(a1, true);
        return SetCornerArc(&t1, &t2, r, big);
    }
    DtArc circles[kCandidates];
    const int n = qoCalArcRAA(r, a1, a2, circles);
    const CDtArc first(*a1);
    const DPoint c1 = first.Center;
    for (int i = 0; i < n; ++i) {
        CDtArc c = FullCircle(circles[i]);
        DPoint t;
        if (!SingleCrossing(c, a1, &t)) continue;
        // The travel direction at t is the radius direction turned by 90 degrees: with t at 0
        // degrees it is 90 on a counter-clockwise arc and -90 on a clockwise one.
        const double along = DirectionTo(c1, t) + (first.IsCW() ? -90.0 : 90.0);
        const CStLine tangent(&t, along);
        const DPoint centre = c.Center;
        const bool cw = tangent.Position(&centre) >= 0;
        // flip fixes the direction of the corner arc here: nonzero accepts only clockwise
        // candidates, zero only counter-clockwise ones.
        if (cw != (flip != 0)) continue;
        DPoint u;
        if (!SingleCrossing(c, a2, &u)) continue;
        if (!FinishCandidate(&c, t, u, cw, t2.Angle, big)) continue;
        *this = c;
        Normalize();
        return 1;
    }
    return 0;
}

int CDtArc::SetCornerArc(const DtArc* a1, const DtArc* a2, double r, int big) noexcept {
    const CDtArc first(*a1);
    const CDtArc second(*a2);
    // The points at Ae and As, where the tangents T1 and T2 touch: a full circle has no
    // tips of its own (GetTipPoint writes nothing for it).
    const DPoint end = first.GetPoint(first.Ae);
    const DPoint start = second.GetPoint(second.As);
    int flip;
    // When a1 ends where a2 starts, the turn between the tangents there decides, by the same sign
    // rule as for two lines. Otherwise the corner arc takes the direction of a2.
    if (ZERO(end.x - start.x) && ZERO(end.y - start.y)) {
        const StLine t1 = TipTangent(a1, true);
        const StLine t2 = TipTangent(a2, false);
        flip = qoCaAngleSub(t1.Angle, t2.Angle) < 0.0 ? 1 : 0;
    } else {
        flip = second.IsCW();
    }
    return SetCornerArc(a1, a2, r, flip, big);
}
