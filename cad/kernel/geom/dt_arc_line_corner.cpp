// Corner arcs between two pieces of a path: two lines, a line and an arc, two arcs.
//
// Every overload moves both elements by r to side s; where the moved elements cross, the
// crossing is the centre of an ordinary corner arc (result 0). Otherwise a fixed series of
// fallback constructions is tried, and the flag word tells which element the corner arc
// uses up. The outputs are written as the constructions go, so a refused corner can leave
// them partly written; callers rely on that only through the result.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/circles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using cad::calc::ArcEndPoint;
using cad::calc::ArcStartPoint;
using cad::calc::Distance;

// A nonzero result of Compare counts as the same point here; the joint tests below all go through
// this.
bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// A circle record around c (no full bit: only Center and R count for the tests below).
CDtArc CircleAt(const DPoint& c, double r) {
    CDtArc k;
    k.Center = c;
    k.R = r;
    k.As = 0.0;
    k.Ae = 360.0;
    k.Condition = 0;
    return k;
}

// Bit 0 carries the direction of a corner arc and is set for a positive side only, so s of 0 or
// below gives 0.
std::uint16_t SideCondition(int s) { return static_cast<std::uint16_t>(s > 0 ? 1 : 0); }

// The foot of p on the segment: true when it lies on it (ends included).
bool FootOnLine(const DtLine& l, const DPoint& p, DPoint* foot, double* dist = nullptr) {
    DPoint f{};
    double d = 0.0;
    // A positive k means the foot lies beyond an end of the segment. It is still stored, so
    // callers can use the point even when the result is false. Only a negative k leaves foot as it
    // was.
    const int k = CDtLine(l).Perln(&p, &f, &d);
    if (k >= 0 && foot != nullptr) *foot = f;
    if (dist != nullptr) *dist = d;
    return k == 0;
}

bool FootOnArc(const DtArc& a, const DPoint& p, DPoint* foot, double* dist = nullptr) {
    DPoint f{};
    double d = 0.0;
    // Unlike the line version, foot is overwritten on every call, whatever k says, so a caller
    // that needs its old value must keep a copy.
    const int k = CDtArc(a).Perln(&p, &f, &d);
    if (foot != nullptr) *foot = f;
    if (dist != nullptr) *dist = d;
    return k == 0;
}

// A corner circle that swallows the near end of an element would cut the path off there, so most
// constructions below refuse a circle when this holds for the joint.
bool Inside(const DtArc& c, const DPoint& p) { return CDtArc(c).IsInSide(&p) != 0; }

int SideOf(const DtLine& l, const DPoint& p) { return CDtLine(l).Position(&p); }

CStLine Ray(const DPoint& p, double angle) { return CStLine(&p, angle); }

double AngleOf(const DtLine& l) { return CDtLine(l).GetAngle(); }

// Turning an element swaps its sides, so a side passed along with the turned copy has to be
// negated to mean the same place.
CDtLine Reversed(const DtLine& l) {
    CDtLine r(l);
    r.Turn();
    return r;
}

CDtArc Reversed(const DtArc& a) {
    CDtArc r(a);
    r.Turn();
    return r;
}

int Crossings(const DtArc& a, const DtArc& b, DPoint pts[2]) {
    return CDtArc(a).GetCrossPoint(&b, pts);
}
int Crossings(const DtLine& l, const DtArc& b, DPoint pts[2]) {
    return CDtLine(l).GetCrossPoint(&b, pts);
}
int Crossings(const DtArc& a, const DtLine& l, DPoint pts[2]) {
    return CDtArc(a).GetCrossPoint(&l, pts);
}

void SetTips(DtArc* arc, const DPoint& t0, const DPoint& t1) {
    CDtArc c(*arc);
    c.SetTipPoint(&t0, &t1);
    *arc = c;
}

// The result is an unbounded line in the arc's tangent direction, used below for side tests and
// for ahead or behind tests at an arc's end.
CStLine TangentAt(const DtArc& a, double angle) {
    StLine t{};
    CDtArc(a).GetTangentLine(angle, &t);
    return CStLine(&t);
}

// The first arc of radius r through p and q whose centre lies on side s of p -> q (or on
// it), copied whole.
int ThroughPointsOnSide(const DPoint& p, const DPoint& q, double r, int s, DtArc* out) {
    // Two centres usually fit, mirrored about pq: for p (0,0), q (6,0) and r 5 they are (3,4) and
    // (3,-4), and s picks one. When pq is exactly 2r long the centre lies on pq, the product is 0
    // and either s accepts it. On failure out is untouched.
    DtArc arcs[2]{};
    const int n = qoCalArcRPP(r, &p, &q, arcs);
    const CDtLine pq(&p, &q);
    for (int i = 0; i < n; ++i) {
        const DPoint c = arcs[i].Center;
        if (s * pq.Position(&c) >= 0) {
            *out = arcs[i];
            return 1;
        }
    }
    return 0;
}

// A circle of radius r through p touching the line l on side s: Center and R written.
int TangentCircleOnLine(const DPoint& p, DtArc* out, double r, const DtLine& l, int s) {
    // R is stored before anything is tested, so it changes even when 0 is returned, while Center
    // is written only on success.
    out->R = r;
    // The centre must be r away from the line and r away from p, so it is a crossing of the moved
    // line with a circle around p. For a line along the x axis, p (0,2) and r 5, the moved line is
    // y = 5 and the centres are (-4,5) and (4,5).
    CDtLine moved(l);
    moved.Offset(r, s);
    const CDtArc around = CircleAt(p, r);
    DPoint cand[2]{};
    const int n = moved.GetCrossPoint(&around, cand);
    DPoint foot = p;
    qoCalPerln(&l, &p, &foot, nullptr);
    // The two centres mirror each other about the perpendicular from p to the line, and s chooses
    // between them. Passing the reversed line with -s keeps the same moved line but takes the
    // other centre, which is how a corner ending at p is told from one starting at p.
    const CDtLine normal(&p, &foot);
    for (int i = 0; i < n; ++i) {
        if (s * normal.Position(&cand[i]) >= 0) {
            out->Center = cand[i];
            out->R = std::fabs(r);
            return 1;
        }
    }
    return 0;
}

// A circle of radius r through p touching the arc a on side s: Center and R written.
int TangentCircleOnArc(const DPoint& p, DtArc* out, double r, const DtArc& a, int s) {
    CDtArc moved(a);
    // An offset that eats up the whole radius leaves no arc to touch. This return comes before out
    // is written.
    if (moved.Offset(r, s) == 0 || ZERO(moved.R)) return 0;
    out->R = r;
    const CDtArc around = CircleAt(p, r);
    DPoint cand[2]{};
    const int n = moved.GetCrossPoint(&around, cand);
    DPoint foot = p;
    CDtArc(a).Perln(&p, &foot, nullptr);
    const CDtLine normal(&p, &foot);
    for (int i = 0; i < n; ++i) {
        // The test is strict, unlike the one for lines: a centre exactly on the normal is refused,
        // not accepted for both sides.
        if (normal.Position(&cand[i]) == s) {
            out->Center = cand[i];
            return 1;
        }
    }
    return 0;
}

// The crossing test of the lines-that-do-not-meet case: k crosses the moved line and its
// first crossing lies on side s of the ray through base.
bool CrossesOnSide(const DtArc& k, const DtLine& moved, const DPoint& base, double angle, int s) {
    DPoint pts[2]{};
    // Only the first crossing is judged; a second one on the wanted side does not count.
    if (Crossings(k, moved, pts) < 1) return false;
    return Ray(base, angle).Position(&pts[0]) == s;
}

// Whether the corner of two lines that do not meet uses up one of them ("own"): own's
// near end lies next to the other line's near end, with the circle of radius r around that
// end deciding. ownFar/ownNear are own's ends away from and next to the corner, otherNear
// and otherFar the other line's; movedTip is the moved own line's far end; the ray through
// rayBase with rayAngle tells the side of a crossing.
enum class UsedUp { kYes, kNo, kCornerFound };

UsedUp DecideUsedUp(const DtLine& own, const DtLine& other, const DtLine& ownMoved,
                    const DtLine& otherMoved, const DPoint& ownFar, const DPoint& ownNear,
                    const DPoint& otherNear, const DPoint& otherFar, const DPoint& movedTip,
                    const DPoint& rayBase, double rayAngle, double r, int s) {
    // First shortcut: the other line starts on side s of own and the moved far end is already
    // within r of that start, so nothing of own is left to carry the corner.
    CDtArc k = CircleAt(otherNear, r);
    if (SideOf(own, otherNear) == s && Inside(k, movedTip)) return UsedUp::kYes;
    DPoint foot{};
    double dist = 0.0;
    // Any one of these keeps own: its near end has a foot on the other line, the gap is too wide
    // for a circle 2r across, the moved far end is outside the circle, or the circle still cuts
    // the moved line on side s.
    if (FootOnLine(other, ownNear, &foot, &dist) || ZEROGR(dist - 2.0 * r) ||
        !Inside(k, movedTip) || CrossesOnSide(k, ownMoved, rayBase, rayAngle, s))
        return UsedUp::kNo;
    if (!FootOnLine(other, ownFar, nullptr)) return UsedUp::kYes;
    // The same circle is tried around the other line's far end, because own's far end does have a
    // foot on that line and could still meet it further along.
    k.Center = otherFar;
    if (CrossesOnSide(k, ownMoved, rayBase, rayAngle, s)) return UsedUp::kNo;
    // The moved far end has already passed the other moved line and has its foot on it. The caller
    // then returns this line's flag at once, without the later corrections.
    if (SideOf(otherMoved, movedTip) != s && FootOnLine(otherMoved, movedTip, nullptr))
        return UsedUp::kCornerFound;
    return UsedUp::kYes;
}

}  // namespace

// --- two lines ------------------------------------------------------------------------

int CDtArcLine::GetCornerArc(const DtLine* pl1, const DtLine* pl2, double r, int s, DtArc* arc,
                             DPoint tp[2]) {
    const DtLine L1 = *pl1;
    const DtLine L2 = *pl2;
    // The radius has to be positive and both lines need a direction. These refusals come before
    // arc and tp are touched.
    if (ZERO(r) || r < 0.0) return -1;
    if (CDtLine(L1).IsZero() || CDtLine(L2).IsZero()) return -1;
    DtLine M1 = L1;
    DtLine M2 = L2;
    qoCalOffsetLine(&M1, r, s);
    qoCalOffsetLine(&M2, r, s);
    *arc = DtArc{};
    arc->R = r;
    arc->Condition = SideCondition(s);
    DPoint centre{};
    // The centre of a corner arc is r away from both lines, so it is where the moved lines cross.
    // For (0,0)-(10,0) and (10,0)-(10,10) with r 2 on the inner side, they are y = 2 and x = 8,
    // giving centre (8,2) and tips (8,0) and (10,2).
    const int k = qoCalIns2l(&M1, &M2, &centre);
    arc->Center = centre;

    // Parallel lines have no single crossing, so the arc is built from the outer ends instead.
    // Take (2,0)-(10,0) and (10,4)-(0,4) with r 2: the start of the first has its foot (2,4) on
    // the second, the end of the second has none on the first, so flags is 1, the tips are (2,0)
    // and (2,4) and the centre is (2,2).
    if (k == 2) {
        double d = 0.0;
        int flags = 0;
        if (FootOnLine(L2, L1.Start, &tp[1], &d)) flags += 1;
        if (FootOnLine(L1, L2.End, &tp[0])) flags += 2;
        if (flags == 1) tp[0] = L1.Start;
        if (flags == 2) tp[1] = L2.End;
        if (flags == 3) {
            tp[0] = L1.Start;
            tp[1] = L2.End;
        }
        // Neither outer end faces the other line. For opposite directions only the order of the
        // ends along the lines decides, and the return comes before the arc gets its tips.
        if (flags == 0) {
            if (std::fabs(qoCaAngleSub(AngleOf(M1), AngleOf(M2))) > 90.0) {
                if (Ray(M1.End, AngleOf(L1)).PosFB(&L2.End) >= 0) return 2;
                return Ray(M2.End, AngleOf(L2)).PosFB(&L1.Start) < 0 ? -1 : 1;
            }
            // Lines running the same way can only form a corner if they share the joint, and not
            // when the joint lies on the chord between the outer ends, since the path is then
            // straight.
            if (!Same(L1.End, L2.Start)) return -1;
            if (CDtLine(&L1.Start, &L2.End).IsOnLine(&L1.End, 0)) return -1;
            tp[0] = L1.Start;
            tp[1] = L2.End;
        }
        // At a distance of exactly 2r the chord is a diameter and the centre its midpoint. The
        // loop below wants a centre strictly on side s and would refuse that one.
        if (ZERO(2.0 * r - d)) {
            arc->Center = DPoint{(tp[0].x + tp[1].x) / 2.0, (tp[0].y + tp[1].y) / 2.0};
        } else {
            DtArc arcs[2]{};
            const int n = qoCalArcRPP(r, &tp[0], &tp[1], arcs);
            const CDtLine chord(&tp[0], &tp[1]);
            int found = -1;
            for (int i = 0; i < n && found < 0; ++i) {
                const DPoint c = arcs[i].Center;
                if (chord.Position(&c) == s) found = i;
            }
            if (found < 0) return -1;
            arc->Center = arcs[found].Center;
        }
        SetTips(arc, tp[0], tp[1]);
        return flags;
    }

    // The lines cross (k 0: on both moved segments, 1: outside one of them).
    DtLine D = L1;
    DtLine E = L2;
    // A small gap on side s is closed by moving both near ends to the crossing of the lines. With
    // (0,0)-(8,0), (10,2)-(10,10) and r 2 the crossing is (10,0), ahead of the first start and
    // before the second end, so D ends and E starts there. The pair then counts as touching
    // further down.
    if (!Same(L1.End, L2.Start) && ZEROOVER(2.0 * r - Distance(L1.End, L2.Start)) &&
        SideOf(D, L2.Start) == s && SideOf(E, L1.End) == s) {
        DPoint f{};
        if (CDtLine(D).GetCrossPointEx(&E, &f) && Ray(D.Start, AngleOf(L1)).PosFB(&f) > 0 &&
            Ray(E.End, AngleOf(L2)).PosFB(&f) < 0) {
            D.End = f;
            E.Start = f;
        }
    }
    int flags = 0;
    // Feet outside a line are still written to tp, so both angles can be computed either way; the
    // flag bit records which line the foot missed.
    if (!FootOnLine(D, centre, &tp[0])) flags += 1;
    arc->As = atan2d(tp[0].y - centre.y, tp[0].x - centre.x);
    if (!FootOnLine(E, centre, &tp[1])) flags += 2;
    arc->Ae = atan2d(tp[1].y - centre.y, tp[1].x - centre.x);
    // With the centre on both moved segments the arc is complete, and flags is 0 when both feet
    // fall on their lines.
    if (k == 0) return flags;

    // The lines touch, but at least one is too short for the ordinary arc. First comes a circle
    // through both outer ends, then one that uses up only the shorter line.
    if (Same(D.End, E.Start)) {
        DtArc through{};
        if (ThroughPointsOnSide(L1.Start, L2.End, r, s, &through)) {
            DPoint f0{}, f1{};
            const DPoint c = through.Center;
            // A foot that is exactly the outer end counts as off the line, because the circle then
            // has no touching point further in. Only when this holds for both lines are both used
            // up.
            const bool offD = !FootOnLine(D, c, &f0) || (f0.x == D.Start.x && f0.y == D.Start.y);
            const bool offE = !FootOnLine(E, c, &f1) || (f1.x == E.End.x && f1.y == E.End.y);
            *arc = through;
            if (offD && offE) {
                tp[0] = L1.Start;
                tp[1] = L2.End;
                SetTips(arc, tp[0], tp[1]);
                return 3;
            }
        }
        // The shorter line is the one given up. The circle runs through its outer end and touches
        // the longer line.
        if (CDtLine(E).GetLength() < CDtLine(D).GetLength()) {
            if (TangentCircleOnLine(L2.End, arc, r, Reversed(L1), -s)) {
                tp[1] = L2.End;
                // arc may have been replaced by the circle through both outer ends, Condition
                // included, so the direction bit is set again.
                if (s >= 0) arc->Condition |= 1;
                const DPoint c = arc->Center;
                // The touching point must lie on the remaining line and the joint must stay
                // outside the circle. If this fails, the circle through two end points is not
                // tried: that branch runs only when no touching circle exists at all.
                if (FootOnLine(D, c, &tp[0]) && !Inside(*arc, L2.Start)) {
                    SetTips(arc, tp[0], tp[1]);
                    return 2;
                }
            } else if (ThroughPointsOnSide(L1.End, L2.End, r, s, arc) &&
                       !Inside(*arc, L2.Start)) {
                if (s >= 0) arc->Condition |= 1;
                tp[0] = L1.End;
                tp[1] = L2.End;
                DPoint pts[2]{};
                // A single crossing means the arc meets the short line at its outer end only; a
                // second one would cut through it.
                if (Crossings(E, *arc, pts) == 1) return 2;
            }
        } else {
            // The same construction with the roles swapped: the first line is given up, its start
            // is a tip, and the circle touches the second line.
            if (TangentCircleOnLine(L1.Start, arc, r, L2, s)) {
                tp[0] = L1.Start;
                const DPoint c = arc->Center;
                if (FootOnLine(E, c, &tp[1]) && !Inside(*arc, L1.End)) {
                    SetTips(arc, tp[0], tp[1]);
                    return 1;
                }
            } else if (ThroughPointsOnSide(L1.Start, L2.Start, r, s, arc) &&
                       !Inside(*arc, L1.End)) {
                if (s >= 0) arc->Condition |= 1;
                tp[0] = L1.Start;
                tp[1] = L2.Start;
                DPoint pts[2]{};
                if (Crossings(D, *arc, pts) == 1) return 1;
            }
        }
        return -1;
    }

    // The lines do not meet: decide which of them the corner uses up.
    flags = 3;
    const UsedUp first = DecideUsedUp(D, L2, M1, M2, L1.Start, L1.End, L2.Start, L2.End, M1.Start,
                                      L1.Start, AngleOf(L1), r, s);
    if (first == UsedUp::kCornerFound) return 1;
    // Bit 1 stands for the first line and bit 2 for the second, in the flags and in the results of
    // all overloads.
    if (first == UsedUp::kNo) flags &= ~1;
    const UsedUp second = DecideUsedUp(E, L1, M2, M1, L2.End, L2.Start, L1.End, L1.Start, M2.End,
                                       L2.Start, AngleOf(L2), r, s);
    if (second == UsedUp::kCornerFound) return 2;
    if (second == UsedUp::kNo) flags &= ~2;
    if ((flags & 1) && !Same(L2.Start, L1.End)) {
        if (TangentCircleOnLine(L2.Start, arc, r, Reversed(L1), s)) {
            const DPoint c = arc->Center;
            // A touching point on the first line shows that it still has room for the corner, so
            // it is not used up after all.
            if (FootOnLine(L1, c, &tp[0])) flags &= ~1;
        }
    }
    if ((flags & 2) && !Same(L1.End, L2.Start)) {
        if (TangentCircleOnLine(L1.End, arc, r, L2, s)) {
            const DPoint c = arc->Center;
            if (FootOnLine(L2, c, &tp[1])) flags &= ~2;
        }
    }
    // When the gap can be spanned by the circle's diameter, a last pair of circles is tried: from
    // the first line to the outer end of the second, then from the outer end of the first to the
    // second line. Success sets the bit of the line whose outer end was used, even if it was
    // cleared above.
    if (ZEROOVER(2.0 * r - Distance(L1.End, L2.Start))) {
        if (CalArcREPD(r, CDtLineArc(L1), &L2.End, s, arc) == 1 && !Inside(*arc, L2.Start) &&
            !Inside(*arc, L1.End)) {
            tp[1] = L2.End;
            const DPoint c = arc->Center;
            FootOnLine(L1, c, &tp[0]);
            // The helper gives a usable Center and R only, so direction and tips have to be set
            // here, Condition first.
            arc->Condition = SideCondition(s);
            SetTips(arc, tp[0], tp[1]);
            flags |= 2;
        } else if (CalArcRPED(r, &L1.Start, CDtLineArc(L2), s, arc) == 1 &&
                   !Inside(*arc, L2.Start) && !Inside(*arc, L1.End)) {
            tp[0] = L1.Start;
            const DPoint c = arc->Center;
            FootOnLine(L2, c, &tp[1]);
            arc->Condition = SideCondition(s);
            SetTips(arc, tp[0], tp[1]);
            flags |= 1;
        }
    }
    // 0 is reserved for an ordinary corner, so running out of constructions without a flag is
    // reported as -1.
    return flags != 0 ? flags : -1;
}

// --- arc then line --------------------------------------------------------------------

int CDtArcLine::GetCornerArc(const DtArc* pa, const DtLine* pl, double r, int s, DtArc* arc,
                             DPoint tp[2]) {
    const CDtArc A(*pa);
    const CDtLine L(*pl);
    // The start of the arc is its far end and its end is the one next to the corner; in the
    // line-then-arc overload it is the other way round.
    const DPoint aStart = ArcStartPoint(A);
    const DPoint aEnd = ArcEndPoint(A);
    const std::uint16_t cond = SideCondition(s);
    CDtArc Am(A);
    // Moving the arc inwards by its radius or more leaves nothing to cross; that case skips to the
    // single attempt at the bottom.
    if (Am.Offset(r, s) != 0 && !ZERO(Am.R)) {
        CDtLine Lm(L);
        Lm.Offset(r, s);
        DPoint pts[2]{};
        const int n = Crossings(Am, Lm, pts);
        if (n > 0) {
            // The moved arc can cross the moved line twice. Sorting along the line's direction
            // makes pts[0] depend on the path and not on the order in which the crossings were
            // found.
            CDPointArray::SortArray(pts, n, L.GetAngle());
            CDtArc c = CircleAt(pts[0], r);
            c.Condition = cond;
            DPoint t0{}, t1{};
            FootOnArc(A, c.Center, &t0);
            // A line of no length has no usable foot, so a horizontal line through its point is
            // cut with the corner circle to get a tip. Without a crossing the line is reported as
            // used up, before arc is written.
            if (L.IsZero()) {
                DPoint q[2]{};
                if (CStLine(&L.Start, 0.0).GetCrossPointEx(&c, q) < 1) return 2;
                t1 = q[0];
            } else {
                FootOnLine(L, c.Center, &t1);
            }
            c.SetTipPoint(&t0, &t1);
            // Tips that coincide would make an arc of no extent, or a full turn, so the corner is
            // refused.
            if (Same(t0, t1)) return -1;
            tp[0] = t0;
            tp[1] = t1;
            *arc = c;
            return 0;
        }
        DPoint cross[2]{};
        // Attempt 1: a circle through the arc's start touching the line.
        if (TangentCircleOnLine(aStart, arc, r, L, s) && !Inside(*arc, L.Start) &&
            !Inside(*arc, aEnd) && FootOnLine(L, arc->Center, &tp[1])) {
            arc->Condition = cond;
            tp[0] = aStart;
            SetTips(arc, tp[0], tp[1]);
            // The arc's own start is the one crossing expected. A second would mean that the
            // corner arc cuts through the element it replaces.
            if (Crossings(A, *arc, cross) == 1) return 1;
        }
        // Attempt 2: a circle through the line's end touching the arc.
        if (TangentCircleOnArc(L.End, arc, r, Reversed(A), -s) && !Inside(*arc, L.Start) &&
            FootOnArc(A, arc->Center, &tp[0])) {
            arc->Condition = cond;
            tp[1] = L.End;
            SetTips(arc, tp[0], tp[1]);
            if (Crossings(L, *arc, cross) == 1) return 2;
        }
        // Attempt 3: through both far ends.
        if (ThroughPointsOnSide(aStart, L.End, r, s, arc) && !Inside(*arc, aEnd) &&
            !Inside(*arc, L.Start)) {
            arc->Condition = cond;
            tp[0] = aStart;
            tp[1] = L.End;
            SetTips(arc, tp[0], tp[1]);
            if (Crossings(A, *arc, cross) == 1 && Crossings(L, *arc, cross) == 1) return 3;
        }
        // The centres r away from the arc's start that lie on the moved line are looked at again,
        // this time keeping only one that is not ahead of the start in the tangent direction.
        CDtArc K = CircleAt(aStart, r);
        CStLine G = TangentAt(A, A.As);
        int w = 0;
        if (Crossings(K, Lm, pts) >= 1 && G.PosFB(&pts[0]) <= 0) {
            CDtArc c = CircleAt(pts[0], r);
            c.Condition = cond;
            if (Crossings(A, c, cross) < 2) {
                w = 1;
                if (!FootOnLine(L, pts[0], &tp[1])) return -1;
                tp[0] = aStart;
                c.SetTipPoint(&tp[0], &tp[1]);
                *arc = c;
            }
        } else {
            CDtArc atEnd = CircleAt(aEnd, r);
            // No such centre, and the moved line's end lies within r of an end of the arc: the
            // line is too short to take part.
            if (Inside(K, Lm.End) || Inside(atEnd, Lm.End)) w = 2;
        }
        K.Center = L.End;
        G = Ray(L.End, L.GetAngle());
        int flags = w;
        if (Crossings(K, Am, pts) >= 1 && G.PosFB(&pts[0]) >= 0) {
            // R already holds r here, because the first attempt stores it before it tests
            // anything, so Inside compares with the right circle.
            arc->Center = pts[0];
            if (!Inside(*arc, L.Start)) {
                if (!FootOnArc(A, pts[0], &tp[0])) return -1;
                tp[1] = L.End;
                SetTips(arc, tp[0], tp[1]);
                return 2;
            }
        } else {
            const DPoint mStart = ArcStartPoint(Am);
            CDtArc atStart = CircleAt(L.Start, r);
            if (Inside(K, mStart) || Inside(atStart, mStart)) flags = w + 1;
        }
        // With a gap between the elements, a flag only stands if the near end of the other element
        // lies on side s; otherwise the corner does not turn towards it.
        if (!Same(aEnd, L.Start)) {
            if (TangentAt(A, A.Ae).Position(&L.Start) != s) flags &= ~1;
            if (Ray(L.Start, L.GetAngle()).Position(&aEnd) != s) flags &= ~2;
        }
        return flags != 0 ? flags : -1;
    }
    // The moved arc has vanished, so the only choice left is a circle through the arc's start that
    // touches the line. It fills Center and R only; tp and the angles are not set.
    return TangentCircleOnLine(aStart, arc, r, L, s) ? 1 : -1;
}

// --- line then arc --------------------------------------------------------------------

int CDtArcLine::GetCornerArc(const DtLine* pl, const DtArc* pa, double r, int s, DtArc* arc,
                             DPoint tp[2]) {
    const CDtLine L(*pl);
    const CDtArc A(*pa);
    const DPoint aStart = ArcStartPoint(A);
    const DPoint aEnd = ArcEndPoint(A);
    const std::uint16_t cond = SideCondition(s);
    CDtArc Am(A);
    if (Am.Offset(r, s) != 0 && !ZERO(Am.R)) {
        CDtLine Lm(L);
        Lm.Offset(r, s);
        DPoint pts[2]{};
        const int n = Crossings(Am, Lm, pts);
        if (n > 0) {
            const DPoint centre = A.Center;
            // Sorted around the arc's centre from its start angle in its own direction, so pts[0]
            // is the crossing reached first when travelling along the arc.
            CDPointArray::SortArray(pts, n, &centre, A.As, A.IsCW());
            CDtArc c = CircleAt(pts[0], r);
            c.Condition = cond;
            DPoint t0{}, t1{};
            if (L.IsZero()) {
                DPoint q[2]{};
                if (CStLine(&L.Start, 0.0).GetCrossPointEx(&c, q) < 1) return 1;
                t0 = q[0];
            } else {
                FootOnLine(L, c.Center, &t0);
            }
            FootOnArc(A, c.Center, &t1);
            c.SetTipPoint(&t0, &t1);
            if (Same(t0, t1)) return -1;
            tp[0] = t0;
            tp[1] = t1;
            *arc = c;
            return 0;
        }
        DPoint cross[2]{};
        // The attempts run in the order of the arc-then-line overload with the roles swapped: give
        // up the line, then the arc, then both. Each one overwrites arc and tp, so a later one
        // does not build on an earlier one.
        if (TangentCircleOnArc(L.Start, arc, r, A, s) && !Inside(*arc, L.End) &&
            FootOnArc(A, arc->Center, &tp[1])) {
            arc->Condition = cond;
            tp[0] = L.Start;
            SetTips(arc, tp[0], tp[1]);
            if (Crossings(L, *arc, cross) == 1) return 1;
        }
        if (TangentCircleOnLine(aEnd, arc, r, Reversed(L), -s) && !Inside(*arc, L.End) &&
            !Inside(*arc, aStart) && FootOnLine(L, arc->Center, &tp[0])) {
            arc->Condition = cond;
            tp[1] = aEnd;
            SetTips(arc, tp[0], tp[1]);
            if (Crossings(A, *arc, cross) == 1) return 2;
        }
        if (ThroughPointsOnSide(L.Start, aEnd, r, s, arc) && !Inside(*arc, L.End) &&
            !Inside(*arc, aStart)) {
            arc->Condition = cond;
            tp[0] = L.Start;
            tp[1] = aEnd;
            SetTips(arc, tp[0], tp[1]);
            if (Crossings(A, *arc, cross) == 1 && Crossings(L, *arc, cross) == 1) return 3;
        }
        CDtArc K = CircleAt(L.Start, r);
        int w = 0;
        // A centre at or behind the line's start means that the whole line is used up; the circle
        // then runs from that start to its foot on the arc.
        if (Crossings(K, Am, pts) >= 1 && Ray(L.Start, L.GetAngle()).PosFB(&pts[0]) <= 0) {
            arc->Center = pts[0];
            if (!Inside(*arc, L.End)) {
                tp[0] = L.Start;
                if (!FootOnArc(A, pts[0], &tp[1])) return -1;
                SetTips(arc, tp[0], tp[1]);
                return 1;
            }
        } else {
            const DPoint mEnd = ArcEndPoint(Am);
            CDtArc atEnd = CircleAt(L.End, r);
            if (Inside(K, mEnd) || Inside(atEnd, mEnd)) w = 2;
        }
        K.Center = aEnd;
        CStLine G = TangentAt(A, A.Ae);
        int flags = w;
        if (Crossings(K, Lm, pts) >= 1 && G.PosFB(&pts[0]) >= 0) {
            CDtArc c = CircleAt(pts[0], r);
            c.Condition = cond;
            if (Crossings(A, c, cross) <= 1) {
                if (!FootOnLine(L, pts[0], &tp[0])) return -1;
                tp[1] = aEnd;
                c.SetTipPoint(&tp[0], &tp[1]);
                *arc = c;
                // This replaces whatever w contributed: a finished circle through the arc's end
                // outweighs the earlier guess.
                flags = 2;
            }
        } else {
            CDtArc atStart = CircleAt(aStart, r);
            // w is 0 or 2 here, so adding 1 sets the line's bit and gives 1 or 3.
            if (Inside(K, Lm.Start) || Inside(atStart, Lm.Start)) flags = w + 1;
        }
        if (!Same(aStart, L.End)) {
            if (Ray(L.End, L.GetAngle()).Position(&aStart) != s) flags &= ~1;
            if (TangentAt(A, A.As).Position(&L.End) != s) flags &= ~2;
        }
        return flags != 0 ? flags : -1;
    }
    DPoint tips[2]{};
    if (A.GetTipPoint(&tips[0], &tips[1]) && TangentCircleOnLine(aEnd, arc, r, Reversed(L), -s))
        return 2;
    return -1;
}

// --- two arcs -------------------------------------------------------------------------

int CDtArcLine::GetCornerArc(const DtArc* pa1, const DtArc* pa2, double r, int s, DtArc* arc,
                             DPoint tp[2]) {
    const CDtArc A1(*pa1);
    const CDtArc A2(*pa2);
    const std::uint16_t cond = SideCondition(s);
    const CStLine G1 = TangentAt(A1, A1.Ae);
    const CStLine G2 = TangentAt(A2, A2.As);
    CDtArc M1(A1), M2(A2);
    // f marks the moved arcs that vanished, bit 1 for the first and bit 2 for the second. Every
    // later use of M1 or M2 has to check its bit first.
    int f = 0;
    if (M1.Offset(r, s) == 0 || ZERO(M1.R)) f |= 1;
    if (M2.Offset(r, s) == 0 || ZERO(M2.R)) f |= 2;
    DPoint pts[2]{};
    if (f == 0) {
        const int n = Crossings(M1, M2, pts);
        if (n > 0) {
            const DPoint centre = A2.Center;
            // The reference angle is put one degree before the start, against the direction of
            // travel. For a counter-clockwise arc starting at 30 it is 29, so a crossing that
            // rounding puts at 29.9999 sorts as 0.9999 along and not as almost a full turn.
            CDPointArray::SortArray(pts, n, &centre, A2.IsCW() ? A2.As + 1.0 : A2.As - 1.0,
                                    A2.IsCW());
            CDtArc c = CircleAt(pts[0], r);
            c.Condition = cond;
            DPoint t0{}, t1{};
            FootOnArc(A1, c.Center, &t0);
            FootOnArc(A2, c.Center, &t1);
            if (Same(t0, t1)) return -1;
            c.SetTipPoint(&t0, &t1);
            tp[0] = t0;
            tp[1] = t1;
            *arc = c;
            return 0;
        }
    }
    DPoint s1{}, e1{}, s2{}, e2{};
    if (!A1.GetTipPoint(&s1, &e1) || !A2.GetTipPoint(&s2, &e2)) return -1;
    // Two arcs of one circle have no corner between them.
    if (ZERO(A1.R - A2.R) && Same(A1.Center, A2.Center)) return -1;
    DPoint cross[2]{};
    if (!Same(e1, s2)) {
        DPoint ms1{}, me1{}, ms2{}, me2{};
        if (f == 0 && M1.GetTipPoint(&ms1, &me1) && M2.GetTipPoint(&ms2, &me2)) {
            // Tells whether the other arc runs alongside: both its moved tips have their feet on
            // the moved arc, and each is inside or outside just as before the move. The offset
            // then changed nothing in how the arcs lie, and no corner is made.
            auto covered = [](const CDtArc& moved, const CDtArc& orig, const DPoint& mt0,
                              const DPoint& mt1, const DPoint& t0, const DPoint& t1) {
                DPoint foot{};
                return moved.Perln(&mt0, &foot, nullptr) == 0 &&
                       moved.Perln(&mt1, &foot, nullptr) == 0 &&
                       (moved.IsInSide(&mt0) != 0) == (orig.IsInSide(&t0) != 0) &&
                       (moved.IsInSide(&mt1) != 0) == (orig.IsInSide(&t1) != 0);
            };
            if (covered(M1, A1, ms2, me2, s2, e2)) return -1;
            if (covered(M2, A2, ms1, me1, s1, e1)) return -1;
        }
        // The constructions work on a local circle, so a refused one leaves arc alone. The
        // successful ones hand back the tips through arc only and do not write tp.
        CDtArc c = CircleAt(DPoint{0.0, 0.0}, r);
        if (TangentCircleOnArc(s1, &c, r, A2, s) && !Inside(c, e1) && !Inside(c, s2) &&
            Crossings(A1, c, cross) == 1 && Crossings(A2, c, pts) == 1) {
            // The single crossing with the second arc is the touching point, so it serves as the
            // other tip.
            c.Condition = cond;
            c.SetTipPoint(&s1, &pts[0]);
            *arc = c;
            return 1;
        }
        if (TangentCircleOnArc(e2, &c, r, Reversed(A1), -s) && !Inside(c, e1) && !Inside(c, s2) &&
            Crossings(A1, c, pts) == 1 && Crossings(A2, c, cross) == 1) {
            c.Condition = cond;
            c.SetTipPoint(&pts[0], &e2);
            *arc = c;
            return 2;
        }
        if (ThroughPointsOnSide(s1, e2, r, s, &c)) {
            c.SetTipPoint(&s1, &e2);
            if (!Inside(c, e1) && !Inside(c, s2) && Crossings(A1, c, cross) == 1 &&
                Crossings(A2, c, pts) == 1) {
                *arc = c;
                return 3;
            }
        }
    }
    int flags = 0;
    if (!(f & 1)) {
        // If the moved start of the first arc is no farther than r from the second arc, the whole
        // first arc lies within reach of the corner and is used up. The second arc is judged by
        // its moved end.
        const DPoint ms1 = ArcStartPoint(M1);
        double d = 0.0;
        if (FootOnArc(A2, ms1, nullptr, &d) && ZEROOVER(r - d)) flags |= 1;
    }
    if (!(f & 2)) {
        const DPoint me2 = ArcEndPoint(M2);
        double d = 0.0;
        if (FootOnArc(A1, me2, nullptr, &d) && ZEROOVER(r - d)) flags |= 2;
    }
    if (!Same(e1, s2)) {
        if (G1.Position(&s2) != s) flags &= ~1;
        if (G2.Position(&e1) != s) flags &= ~2;
    }
    // Up to here neither arc nor tp has been written, so the caller gets the flag alone.
    if (flags != 0) return flags;
    CDtArc K = CircleAt(e2, r);
    const CStLine Ge2 = TangentAt(A2, A2.Ae);
    if (!(f & 1) && Crossings(K, M1, pts) >= 1 && Ge2.PosFB(&pts[0]) >= 0) {
        CDtArc c = CircleAt(pts[0], r);
        c.Condition = cond;
        if (Crossings(A2, c, cross) < 2) {
            // This does not return yet: the circle through the first arc's start is still tried,
            // and if it works it replaces arc and tp and returns 1.
            flags = 2;
            if (!FootOnArc(A1, pts[0], &tp[0])) return -1;
            tp[1] = e2;
            c.SetTipPoint(&tp[0], &tp[1]);
            *arc = c;
        }
    } else if (!(f & 1) && Inside(K, ArcStartPoint(M1))) {
        flags |= 1;
    }
    K.Center = s1;
    const CStLine Gs1 = TangentAt(A1, A1.As);
    if (!(f & 2) && Crossings(K, M2, pts) >= 1 && Gs1.PosFB(&pts[0]) <= 0) {
        CDtArc c = CircleAt(pts[0], r);
        c.Condition = cond;
        // A second crossing would cut through the first arc, so the result falls back to what the
        // half above found.
        if (Crossings(A1, c, cross) > 1) return flags != 0 ? flags : -1;
        tp[0] = s1;
        if (!FootOnArc(A2, pts[0], &tp[1])) return -1;
        c.SetTipPoint(&tp[0], &tp[1]);
        *arc = c;
        return 1;
    }
    if (!(f & 2) && Inside(K, ArcEndPoint(M2))) flags |= 2;
    return flags != 0 ? flags : -1;
}

int CDtArcLine::ArcThroughPointsOnSide(const DPoint* p, const DPoint* q, double r, int s,
                                       DtArc* out) {
    return ThroughPointsOnSide(*p, *q, r, s, out);
}

// --- dispatchers and the public constructions -------------------------------------------

int CDtArcLine::ElemConerArc(const CDtLineArc& e1, const CDtLineArc& e2, double r, int s,
                             DtArc* arc, DPoint tp[2]) {
    // An empty element returns 0 without writing arc or tp. That is also the value of an ordinary
    // corner, so the result alone does not tell the two apart.
    if (e1.GetEtype() == CDtLineArc::kEmpty || e2.GetEtype() == CDtLineArc::kEmpty) return 0;
    if (e1.IsLine() && e2.IsLine()) return GetCornerArc(&e1.m_Line, &e2.m_Line, r, s, arc, tp);
    if (e1.IsLine()) return GetCornerArc(&e1.m_Line, &e2.m_Arc, r, s, arc, tp);
    if (e2.IsLine()) return GetCornerArc(&e1.m_Arc, &e2.m_Line, r, s, arc, tp);
    return GetCornerArc(&e1.m_Arc, &e2.m_Arc, r, s, arc, tp);
}

int CDtArcLine::ElemPerln(const CDtLineArc& e, const DPoint* p, DPoint* foot, double* dist) {
    if (e.IsLine()) return e.m_Line.Perln(p, foot, dist);
    if (e.IsArc()) return e.m_Arc.Perln(p, foot, dist);
    return -1;
}

// The corner starts at p and ends on the element. Only Center and R are produced; direction and
// tips are up to the caller.
int CDtArcLine::CalArcRPED(double r, const DPoint* p, const CDtLineArc& e, int s, DtArc* arc) {
    if (e.IsLine()) return TangentCircleOnLine(*p, arc, r, e.m_Line, s);
    if (e.IsArc()) return TangentCircleOnArc(*p, arc, r, e.m_Arc, s);
    return 0;
}

int CDtArcLine::CalArcREPD(double r, const CDtLineArc& e, const DPoint* p, int s, DtArc* arc) {
    // Travelled backwards, a corner from the element to p is one from p to the element. Turning
    // the element swaps its sides, hence -s, and the finished arc is turned back to run forwards.
    CDtLineArc rev(e);
    rev.Turn();
    if (CalArcRPED(r, p, rev, -s, arc) == 0) return 0;
    CDtArc turned(*arc);
    turned.Turn();
    *arc = turned;
    return 1;
}

// --- corner arc angles ------------------------------------------------------------------

namespace {

// Condition, As and Ae of a centred corner arc from the first element's end point to the
// second's start point, its direction decided by the side of its centre on the line.
int FinishCornerAngle(DtArc* c, const DtLine& sideLine, const DPoint& from, const DPoint& to) {
    // Center and R must be filled in beforehand. Condition is replaced as a whole, so other bits
    // in it are lost.
    const DPoint centre = c->Center;
    c->Condition = static_cast<std::uint16_t>(SideOf(sideLine, centre) > 0 ? 1 : 0);
    c->As = CDtPoint(from).GetAngle(&centre);
    c->Ae = CDtPoint(to).GetAngle(&centre);
    double s = 0.0, e = 0.0;
    qoCalArcAngleCCW(c, &s, &e);
    // A corner arc spans at most a half circle. Around (8,2) from (8,0) to (10,2) the short way is
    // 90 degrees and is accepted; the other direction gives 270 and is refused, with the angles
    // already written.
    if (e - s <= 180.0) return 1;
    // A half circle that comes out slightly too large is set to exactly 180 degrees. Ae is not
    // brought back into one turn: As 200 gives 380.
    if (qoCalArcAngleIsSame(180.0, e - s, c->R)) {
        c->Ae = c->As + 180.0;
        return 1;
    }
    return 0;
}

}  // namespace

int CDtArcLine::CalCornerArcAngle(DtArc* c, const DtLine* a, const DtLine* b) {
    return FinishCornerAngle(c, *a, a->End, b->Start);
}

int CDtArcLine::CalCornerArcAngle(DtArc* c, const DtLine* a, const DtArc* b) {
    return FinishCornerAngle(c, *a, a->End, ArcStartPoint(*b));
}

int CDtArcLine::CalCornerArcAngle(DtArc* c, const DtArc* a, const DtLine* b) {
    // The side is judged on the second element here, as it is the one that is a line.
    return FinishCornerAngle(c, *b, ArcEndPoint(*a), b->Start);
}

int CDtArcLine::CalCornerArcAngle(DtArc* c, const DtArc* a, const DtArc* b) {
    const CDtArc second(*b);
    const DPoint start = ArcStartPoint(second);
    CDtLine guide;
    // With no line at hand, the second arc's direction of travel at its start is used: a
    // counter-clockwise arc starting at angle 0 heads towards 90, a clockwise one towards -90. The
    // line serves for the side test only.
    guide.SetDt(&start, second.IsCW() ? second.As - 90.0 : second.As + 90.0, 100.0);
    return FinishCornerAngle(c, guide, ArcEndPoint(*a), start);
}

int CDtArcLine::CalCornerArcAngle(DtArc* c, const CDtLineArc& a, const CDtLineArc& b) {
    if (a.GetEtype() == CDtLineArc::kEmpty || b.GetEtype() == CDtLineArc::kEmpty) return 0;
    if (a.IsLine() && b.IsLine()) return CalCornerArcAngle(c, &a.m_Line, &b.m_Line);
    if (a.IsLine()) return CalCornerArcAngle(c, &a.m_Line, &b.m_Arc);
    if (b.IsLine()) return CalCornerArcAngle(c, &a.m_Arc, &b.m_Line);
    return CalCornerArcAngle(c, &a.m_Arc, &b.m_Arc);
}
