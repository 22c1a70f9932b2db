// Connected adding of lines and arcs to the end of a chain, the merging of arcs of one
// circle and the approximation of an ellipse by arcs.
//
// In the adds, n is the item count, E the chain end (item n - 1) and B the item before it;
// the last piece runs from B to E. Each add restarts its case analysis after it drops the
// last piece, so one call may consume several trailing pieces. Points "near" each other
// are within 0.0001 on both axes (a fixed constant, not the error distance).
#include <cmath>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_ellipse.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

using cad::calc::Distance;

constexpr double kNear = 0.0001;
// Guide lines along a tangent only lend their direction.
constexpr double kGuide = 100.0;

// The limits are strict and per axis, so a diagonal offset of (0.00009, 0.00009) still counts as
// near although its length passes 0.0001.
bool Near(const DPoint& a, const DPoint& b, double tol = kNear) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}
bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// Angles are in degrees and a negative d steps backwards: p (0,0), angle 90 and d 5 give (0,5),
// and d -5 gives (0,-5).
DPoint Along(const DPoint& p, double angle, double d) {
    return DPoint{p.x + d * cosd(angle), p.y + d * sind(angle)};
}

double Dir(const DPoint& from, const DPoint& to) { return CDtPoint(to).GetAngle(&from); }

// X ahead of (1), level with (0) or behind (-1) p along the direction.
int FB(const DPoint& x, const DPoint& p, double angle) {
    return CStLine(&p, angle).PosFB(&x);
}

// The foot of p falls inside the segment at a distance below tol.
bool OnSegment(const DtLine& l, const DPoint& p, double tol) {
    DPoint foot{};
    double d = 0.0;
    return CDtLine(l).Perln(&p, &foot, &d) == 0 && d < tol;
}

// The foot of p falls inside the segment and its distance passes ZERO.
bool OnSegmentZero(const DtLine& l, const DPoint& p) {
    DPoint foot{};
    double d = 0.0;
    return CDtLine(l).Perln(&p, &foot, &d) == 0 && ZERO(d);
}

// The travel direction is the tangent, a quarter turn from the radius angle t: a counterclockwise
// arc at t = 0 heads to 90, a clockwise one to -90. The result is not brought into 0..360, so
// callers compare it through qoCaAngleSub or SAMEANGLE.
double Travel(const CDtArc& a, double t) { return a.IsCW() ? t - 90.0 : t + 90.0; }

// Works on a copy, so the flag that makes crossings count on the whole circle does not reach the
// caller's arc. As, Ae and the sense of travel stay as they were.
CDtArc FullCircle(const CDtArc& a) {
    CDtArc c(a);
    c.Condition = static_cast<std::uint16_t>(c.Condition | kDtFull);
    return c;
}

// Both lines are unbounded, so the crossing may lie behind either point. Callers check the side
// themselves, and false means there is no single crossing to use.
bool CrossInfinite(const DPoint& p1, double a1, const DPoint& p2, double a2, DPoint* x) {
    const CStLine s1(&p1, a1);
    const CStLine s2(&p2, a2);
    return s1.GetCrossPoint(&s2, x) != 0;
}

// The sign carries the sense of travel: clockwise is positive, counterclockwise negative. Zero is
// left to mark a straight piece.
double SignedRadius(const CDtArc& a) { return a.IsCW() ? a.R : -a.R; }

}  // namespace

// --- lines ----------------------------------------------------------------------------

int CDtArcLine::AddDtLine(CDtLine& line, int joinMode, int cutBack, int tangentOnly,
                          double cornerDist) {
    // A positive corner distance switches off the prolonging of a last arc round its circle, so
    // that the corner is formed on the arc's end tangent. The result is 1 when the line's end was
    // appended and 0 when the line was used up by shortening or dropping pieces, or had nothing to
    // add.
    if (ZEROGR(cornerDist)) tangentOnly = 1;
    const double cd = cornerDist;
    // Appends the end only. Before calling it, each case must have left the chain ending where the
    // new line is to begin, because line.Start is not read here.
    auto finish = [&]() {
        AddPoint(&line.End, 0.0);
        return 1;
    };
    // Reads line.Start at the time of the call, so a case that has already moved the start gets
    // its connection to the moved point.
    auto connector = [&]() {
        TurnArcPointAdd(&line.Start);
        return finish();
    };
    // A single remaining point bounds no piece, so it goes too and the next pass starts an empty
    // chain. Two items become none, three become two.
    auto dropLast = [&]() {
        RemoveItem(GetCount() - 1);
        if (GetCount() == 1) RemoveItem(0);
    };
    for (;;) {
        const int n = GetCount();
        // s and e are copies taken once per pass. A later change to line.Start reaches the case
        // analysis only after a restart.
        const DPoint s = line.Start;
        const DPoint e = line.End;
        if (n < 2) {
            m_nClose = 0;
            AddPoint(&s, 0.0);
            if (ZERO(line.GetLength())) return 0;
            AddPoint(&e, 0.0);
            return 1;
        }
        // Copies, not references: B and E are still used after their items have been removed or
        // overwritten.
        const DPoint E = Item(n - 1).Point;
        const DPoint B = Item(n - 2).Point;
        // The line leaves from where the last piece began, so it replaces that piece. Chain
        // (0,0),(5,0) with a line (0,0) to (0,5) is emptied and rebuilt as (0,0),(0,5). In a
        // longer chain only E goes, and B keeps the radius of the piece that ends there.
        if (Near(s, B)) {
            RemoveItem(n - 1);
            if (n == 2) {
                RemoveItem(0);
                continue;
            }
            return finish();
        }
        // A piece keeps its radius on its end item and is fetched by the index of its start item,
        // hence n - 1 and n - 2. A radius from which no arc can be built makes the piece count as
        // straight.
        const bool lastIsArc = Item(n - 1).Radius != 0.0 && [&] {
            DtArc probe{};
            return GetDtArc(n - 2, &probe) != 0;
        }();
        // The line comes back to B from somewhere other than E, so the last piece is dropped and
        // nothing is added. A line that starts at E and returns to B is left to the retrace case
        // below, where cutBack decides.
        if (Near(e, B) && !lastIsArc && !Near(s, E)) {
            dropLast();
            return 0;
        }
        const double dirLine = line.GetAngle();
        // Q is where a cut corner meets the new line: cd before its start on the backward
        // prolongation, or the start itself in mode 3.
        const DPoint Q = joinMode == 3 ? s : Along(s, dirLine, -cd);
        // A chamfer: the last line prolonged to E2, a straight piece to Q, then the line.
        auto chamfer = [&](const DtLine& lastProlonged, const DPoint& E2, const DPoint& q,
                           bool secondTest) {
            // N is the new line together with its lead-in from q. If the prolonged last piece
            // already meets it, that crossing becomes a plain corner and no slanted piece is
            // needed.
            const CDtLine N(&q, &e);
            DPoint x2{};
            if (CDtLine(lastProlonged).GetCrossPoint(&N, &x2) == 1) {
                Item(n - 1) = ArcLine{x2, 0.0};
                line.Start = x2;
                return finish();
            }
            DPoint foot{};
            // The two prolongations overlap side by side and the gap is shorter than both
            // together, so prolonging would run forward and then back. E and s are linked directly
            // instead.
            if (secondTest && CDtLine(lastProlonged).Perln(&q, &foot, nullptr) == 0 &&
                N.Perln(&E2, &foot, nullptr) == 0 && ZEROGR(2.0 * cd - Distance(s, E))) {
                AddPoint(&s, 0.0);
                return finish();
            }
            // With cd 1, chain (0,0),(10,0) and line (15,5) to (15,10) become
            // (0,0),(11,0),(15,4),(15,10). E is replaced, not kept, so the prolongation stays one
            // piece with the last line.
            Item(n - 1) = ArcLine{E2, 0.0};
            AddPoint(&q, 0.0);
            line.Start = q;
            return finish();
        };

        if (!lastIsArc) {
            const CDtLine L(&B, &E);
            // A last piece without length has no direction for the tests below, so it is dropped
            // before GetAngle is used.
            if (ZERO(L.GetLength())) {
                dropLast();
                continue;
            }
            // E lies on the new line, so the part of the line before E is not needed. Without
            // cutBack the line simply continues from E, even when it runs back over the last
            // piece.
            if (OnSegmentZero(line, E)) {
                line.Start = E;
                if (cutBack == 0) return finish();
                if (Near(B, e)) {
                    dropLast();
                    return 0;
                }
                // The retrace goes past the whole last piece. What is left starts at B and is
                // matched again, so it can eat into earlier pieces too.
                if (OnSegmentZero(line, B)) {
                    line.Start = B;
                    dropLast();
                    continue;
                }
                // The retrace stops inside the last piece, which is shortened: chain (0,0),(10,0)
                // with a line (10,0) to (4,0) becomes (0,0),(4,0), and 0 is returned.
                if (L.IsOnLine(&e, 0)) {
                    Item(n - 1).Point = e;
                    return 0;
                }
                return finish();
            }
            const double dirL = L.GetAngle();
            DPoint X{};
            if (L.GetCrossPointEx(&line, &X)) {
                if (ZEROGR(cd)) {
                    const DPoint E2 = Along(E, dirL, cd);
                    return chamfer(DtLine{B, E2}, E2, Q, true);
                }
                // Trimming to the crossing would leave no last piece. It is dropped, and the
                // restart uses mode 0 so that the pieces before it are not prolonged to a far
                // crossing.
                if (Same(X, B)) {
                    dropLast();
                    joinMode = 0;
                    line.Start = X;
                    continue;
                }
                // A crossing that is not ahead of B would turn the last piece round. The test
                // against e further down does the same for the new line.
                if (FB(X, B, dirL) != 1) return connector();
                if (ZERO(Distance(X, e)) && joinMode == 0) {
                    Item(n - 1) = ArcLine{X, 0.0};
                    return 0;
                }
                if (FB(X, e, dirLine) != -1) return connector();
                // Mode 0 accepts the corner only if it lies on one of the two pieces, other modes
                // prolong both. Chain (0,0),(10,0) with a line (12,3) to (12,8) gives the corner
                // (12,0) in mode 1, but keeps (10,0) and goes straight to (12,3) in mode 0.
                if (joinMode != 0 || L.IsOnLine(&X, 0) || line.IsOnLine(&X, 0)) {
                    line.Start = X;
                    Item(n - 1) = ArcLine{X, 0.0};
                    return finish();
                }
                AddPoint(&s, 0.0);
                return finish();
            }
            // Parallel lines.
            if (line.IsOnLine(&E, 1)) {
                // Both pieces lie on one line, so going straight to e also covers any gap between
                // E and s. An end that falls back on B would fold the chain onto its own start, so
                // that case takes the connector.
                if (Same(e, B)) return connector();
                AddPoint(&e, 0.0);
                return 1;
            }
            if (ZEROGR(cd)) {
                const DPoint E2 = Along(E, dirL, cd);
                // Only the added stretch E to E2 is tested for a crossing here, and the overlap
                // test is off. The lead-in is measured back from s even in mode 3.
                return chamfer(DtLine{E, E2}, E2, Along(s, dirLine, -cd), false);
            }
            if (joinMode == 0) return connector();
            // The new line starts further on, at a side offset: a straight step from E to s joins
            // the two.
            if (FB(s, E, dirL) == 1) {
                AddPoint(&s, 0.0);
                return finish();
            }
            const bool sOnL = OnSegment(L, s, kNear);
            const bool eOnLine = OnSegment(line, E, kNear);
            // The pieces overlap within 0.0001. Removing E lets one straight piece run from B to
            // the new end. When only one of the tests holds, either the last piece is cut back to
            // s or the new line goes on from E.
            if (sOnL && eOnLine) {
                RemoveItem(n - 1);
                return finish();
            }
            if (sOnL) {
                Item(n - 1) = ArcLine{s, 0.0};
                return finish();
            }
            if (eOnLine) return finish();
            AddPoint(&s, 0.0);
            return finish();
        }

        // The last piece is an arc.
        CDtArc A;
        // A is a copy of the last piece. Changing it does not alter the chain until an item is
        // written or the arc is added again.
        GetDtArc(n - 2, &A);
        const DPoint centre = A.Center;
        const double a = Travel(A, A.Ae);
        if (Near(s, E)) {
            if (ZERO(line.GetLength())) return 0;
            line.Start = E;
            return finish();
        }
        DPoint pts[2]{};
        int m = A.GetCrossPoint(&line, pts);
        if (m > 0) {
            // The order runs from the arc's end back against its travel, so the first crossing
            // cuts off the least of the arc. The circle case below passes the opposite flag,
            // because there the arc is prolonged beyond its end.
            CDPointArray::SortArray(pts, m, &centre, A.Ae, A.IsCW() ? 0 : 1);
            const DPoint X = pts[0];
            if (Same(X, e)) {
                Item(n - 1).Point = X;
                return 0;
            }
            // An angle over 90 means that e lies behind X, so a line trimmed to X would run
            // backwards.
            if (std::fabs(qoCaAngleSub(dirLine, Dir(X, e))) > 90.0) return connector();
            line.Start = X;
            // Moving only the point keeps the item's radius, so the shortened piece stays on the
            // same circle. If X is B nothing of the arc is left, and the line is matched with the
            // piece before it.
            if (!Same(B, X)) {
                Item(n - 1).Point = X;
                return finish();
            }
            dropLast();
            continue;
        }
        const CDtArc circle = FullCircle(A);
        // The arc is prolonged round its circle to the first crossing that is not past the line's
        // end. It is then removed and added again through AddArc, since its opening has grown.
        if (joinMode != 0 && tangentOnly == 0) {
            DPoint all[2]{};
            const int k = line.GetCrossPointEx(&circle, all);
            int kept = 0;
            for (int i = 0; i < k; ++i)
                if (FB(all[i], e, dirLine) != 1) pts[kept++] = all[i];
            if (kept > 0) {
                CDPointArray::SortArray(pts, kept, &centre, A.Ae, A.IsCW());
                const DPoint X = pts[0];
                line.Start = X;
                A.SetTipPoint(nullptr, &X);
                RemoveItem(n - 1);
                if (AddArc(&A) < 1) return 0;
                return finish();
            }
        }
        // Tangent join along the last arc's end tangent.
        const DPoint T = A.GetPoint(A.Ae);
        DPoint Xp{};
        // If the line runs parallel to the end tangent there is no crossing, and the foot of s on
        // the tangent serves as the corner.
        if (!CrossInfinite(T, a, s, dirLine, &Xp)) CStLine(&T, a).Perln(&s, &Xp, nullptr);
        if (Same(Xp, T)) return finish();
        if (std::fabs(qoCaAngleSub(dirLine, Dir(Xp, e))) > 90.0) return connector();
        // The corner lies ahead of the arc's end, so the tangent can be followed to it. It is cut
        // only if the tangent stretch is longer than cd, otherwise t2 would overshoot the corner.
        if (std::fabs(qoCaAngleSub(a, Dir(T, Xp))) < 90.0) {
            if (ZEROGR(cd) && ZEROGR(Distance(T, Xp) - cd)) {
                const DPoint t2 = Along(T, a, cd);
                AddPoint(&t2, 0.0);
                AddPoint(&Q, 0.0);
                line.Start = Q;
                return finish();
            }
            // The guide starts at the arc's end, so the nested call takes its near-start branch
            // and just appends Xp. It gets a corner distance of 0 and therefore cuts no corner of
            // its own.
            CDtLine guide(&T, &Xp);
            if (AddDtLine(guide, 1, 0, 1, 0.0) < 1) return 0;
            line.Start = Xp;
            return finish();
        }
        {
            // The tangent corner lies behind the arc's end. The line is prolonged backwards
            // instead, and sorting along the reversed direction puts the crossing nearest to s
            // first.
            DPoint all[2]{};
            const int k = line.GetCrossPointEx(&circle, all);
            int kept = 0;
            for (int i = 0; i < k; ++i)
                if (FB(all[i], s, dirLine) != 1) pts[kept++] = all[i];
            if (kept > 0) {
                CDPointArray::SortArray(pts, kept, dirLine - 180.0);
                Item(n - 1).Point = pts[0];
                line.Start = pts[0];
                return finish();
            }
        }
        // The arc's end lies beside the line within 0.0001, so the chain simply goes on to the
        // line's end. The next case is the reverse: the line starts beside the arc, and the arc's
        // end moves to the foot.
        if (OnSegment(line, T, kNear)) {
            DPoint foot{};
            line.Perln(&T, &foot, nullptr);
            line.Start = foot;
            return finish();
        }
        {
            DPoint foot{};
            double d = 0.0;
            if (A.Perln(&s, &foot, &d) == 0 && d < kNear) {
                Item(n - 1).Point = foot;
                return finish();
            }
        }
        return connector();
    }
}

// --- arcs -----------------------------------------------------------------------------

int CDtArcLine::AddDtArc(CDtArc& arc, int joinMode, int cutBack, int tangentOnly,
                         double cornerDist) {
    const bool zero = ZERO(arc.GetLength()) != 0;
    if (ZEROGR(cornerDist)) tangentOnly = 1;
    const double cd = cornerDist;
    if (arc.IsCircle(1) && !zero) arc.Normalize();
    auto finish = [&]() { return AddArc(&arc); };
    auto setStart = [&](const DPoint& p) { arc.SetTipPoint(&p, nullptr); };
    auto dropLast = [&]() {
        RemoveItem(GetCount() - 1);
        if (GetCount() == 1) RemoveItem(0);
    };
    // A separate line object is needed because AddDtLine moves the start of the line it is given.
    // The corner distance is 0, so these helper lines are not cut again.
    auto addLine = [&](const DPoint& from, const DPoint& to, int mode) {
        CDtLine l(&from, &to);
        return AddDtLine(l, mode, 0, 1, 0.0);
    };
    for (;;) {
        const int n = GetCount();
        const double R = arc.R;
        const DPoint centre = arc.Center;
        // These values follow the arc's start, which setStart can move, so they are computed
        // afresh on each pass. fC is the direction of travel at the start and bC points backwards
        // out of it.
        const DPoint P = arc.GetPoint(arc.As);
        const DPoint S = P;
        const DPoint F = arc.GetPoint(arc.Ae);
        const double sweep = arc.GetOpenAngle();
        const double fC = Travel(arc, arc.As);
        const double bC = fC + 180.0;
        auto connector = [&]() {
            TurnArcPointAdd(&P);
            return finish();
        };
        if (n < 2) {
            m_nClose = 0;
            AddPoint(&P, 0.0);
            if (zero) return 0;
            const double v = SignedRadius(arc);
            // Two end points and a signed radius do not tell a short arc from the long one, so a
            // sweep over 180 is stored as two pieces: 270 degrees becomes twice 135. A sweep
            // within tolerance of 180 stays whole.
            if (sweep > 180.0 && !qoCalArcAngleIsSame(sweep, 180.0, R)) {
                const DPoint mid = arc.GetMiddlePoint();
                AddPoint(&mid, v);
            }
            AddPoint(&F, v);
            return 1;
        }
        if (zero) return 0;
        const DPoint E = Item(n - 1).Point;
        const DPoint B = Item(n - 2).Point;
        if (Near(S, B)) {
            RemoveItem(n - 1);
            if (n == 2) {
                RemoveItem(0);
                continue;
            }
            return finish();
        }
        CDtArc A;
        const bool lastIsArc = Item(n - 1).Radius != 0.0 && GetDtArc(n - 2, &A) != 0;

        if (lastIsArc) {
            const double r = Item(n - 1).Radius;
            const DPoint T = E;
            const double fA = Travel(A, A.Ae);
            const DPoint aCentre = A.Center;
            if (ZERO(R)) {
                if (A.IsOnLine(&centre, 1)) {
                    Item(n - 1).Point = centre;
                    return 0;
                }
                AddPoint(&centre, 0.0);
                return 1;
            }
            if (Near(S, E)) {
                // An arc that leaves E on the same circle but in the opposite sense runs back over
                // the last piece. As with lines, it can cancel the piece, pass beyond it or
                // shorten it, depending on where F and B lie.
                const bool oneCircle = ZERO(A.R - R) && Near(aCentre, centre);
                if (oneCircle && A.IsCW() != arc.IsCW()) {
                    if (cutBack != 0 && Near(F, B)) {
                        dropLast();
                        return 0;
                    }
                    if (arc.IsOnLine(&B, 0)) {
                        if (cutBack == 0) return finish();
                        // The start moves to B before the piece is dropped. If the arc also ends
                        // at B nothing is left to add, otherwise the rest is matched with the
                        // piece before.
                        setStart(B);
                        dropLast();
                        if (Same(F, B)) return 0;
                        continue;
                    }
                    if (cutBack != 0 && A.IsOnLine(&F, 0)) {
                        Item(n - 1).Point = F;
                        return 0;
                    }
                }
                setStart(E);
                // Snapping the start to E can shift the opening of a nearly full circle slightly,
                // so an opening within tolerance of 360 is set to exactly 360.
                if (qoCalArcAngleIsSame(360.0 - arc.GetOpenAngle(), 0.0, R))
                    arc.SetOpenAngle(360.0, 0);
                return finish();
            }
            DPoint pts[2]{};
            const int m = A.GetCrossPoint(&arc, pts);
            if (m == 2) return connector();
            // One crossing trims both arcs to it. It is skipped when it is both the new arc's end
            // and the last arc's start, as trimming there would use up both arcs. Two crossings
            // give no clear corner and take the connector.
            if (m == 1 && !(Same(pts[0], F) && Same(pts[0], B))) {
                const DPoint X = pts[0];
                setStart(X);
                A.SetTipPoint(nullptr, &X);
                RemoveItem(n - 1);
                if (AddArc(&A) < 1) return 0;
                // The last arc was trimmed to nothing. Its item is removed and the new arc is
                // matched with what precedes it, in mode 0.
                if (ZEROANGLE(A.GetOpenAngle(), A.R)) {
                    RemoveItem(GetCount() - 1);
                    joinMode = 0;
                    continue;
                }
                return finish();
            }

            // The tangent join after an arc.
            auto tangentJoin = [&]() -> int {
                // The last arc ends heading exactly against the travel of the new one, so the
                // tangents are parallel and give no corner. With equal headings a straight link
                // works only if P lies on the end tangent. Otherwise nothing is added and 0 is
                // returned.
                if (SAMEANGLE(fA, bC, R)) return connector();
                if (SAMEANGLE(fA, bC + 180.0, R)) {
                    if (CStLine(&T, fA).IsOnLine(&P)) {
                        AddPoint(&P, 0.0);
                        return finish();
                    }
                    return 0;
                }
                DPoint Xt{};
                if (!CrossInfinite(T, fA, P, fC, &Xt)) return 0;
                // The corner must lie ahead of T and behind P, otherwise one of the two tangent
                // pieces would run against its arc.
                if (std::fabs(qoCaAngleSub(fC, Dir(Xt, P))) >= 90.0 ||
                    std::fabs(qoCaAngleSub(fA, Dir(T, Xt))) >= 90.0)
                    return connector();
                auto twoLines = [&]() {
                    addLine(T, Xt, joinMode);
                    if (addLine(Xt, P, joinMode) >= 1) return finish();
                    return connector();
                };
                if (!ZEROGR(cd)) return twoLines();
                // The corner is cut only when the tangent from T is longer than cd. Both cut
                // points lie cd from their arcs: t2 after T and p2 before P.
                if (ZEROGR(Distance(T, Xt) - cd)) {
                    const DPoint t2 = Along(T, fA, cd);
                    const DPoint p2 = Along(P, bC, cd);
                    addLine(T, t2, joinMode);
                    addLine(t2, p2, joinMode);
                    if (addLine(p2, P, joinMode) >= 1) return finish();
                    return connector();
                }
                const CDtArc c1 = FullCircle(A);
                const CDtArc c2 = FullCircle(arc);
                DPoint all[2]{};
                const int k = c1.GetCrossPointEx(&c2, all);
                int found = -1;
                for (int i = 0; i < k; ++i) {
                    // A crossing that is both the new arc's end and the last arc's start would
                    // close the two arcs on themselves, so it does not count as a way round.
                    if (Same(all[i], F) && Same(all[i], B)) continue;
                    const bool behindStart =
                        FB(all[i], A.GetPoint(A.As), Travel(A, A.As)) == -1 ||
                        A.IsOnLine(&all[i], 0);
                    const bool aheadEnd = FB(all[i], F, Travel(arc, arc.Ae)) == 1 ||
                                          arc.IsOnLine(&all[i], 0);
                    if (behindStart && aheadEnd) {
                        found = i;
                        break;
                    }
                }
                if (found >= 0) {
                    // The way round the circles: A prolonged to the crossing and the new
                    // arc from there.
                    CDtArc longer(A);
                    longer.SetTipPoint(nullptr, &all[found]);
                    CDtArc from(arc);
                    from.SetTipPoint(&all[found], nullptr);
                    // The length of the way round is what the last arc gains plus the new arc
                    // measured from the crossing. If the two tangents together are longer, the
                    // arcs themselves are joined.
                    const double round = longer.GetLength() - A.GetLength() + from.GetLength();
                    // The nested call clears tangentOnly so that circle crossings are allowed. Its
                    // corner distance of 0 makes tangentJoin return before this comparison, so the
                    // call does not repeat itself.
                    if (ZEROGR(Distance(T, Xt) + Distance(Xt, P) - round))
                        return AddDtArc(arc, joinMode, cutBack, 0, 0.0);
                }
                return twoLines();
            };
            auto chamferJoin = [&]() -> int {
                const DPoint mEnd = Along(T, fA, cd);
                const CDtLine M(&T, &mEnd);
                const DPoint nStart = Along(P, fC, -cd);
                const CDtLine N(&nStart, &P);
                DPoint x2{};
                if (M.GetCrossPoint(&N, &x2) == 1) {
                    AddPoint(&x2, 0.0);
                    AddPoint(&P, 0.0);
                    return finish();
                }
                DPoint foot{};
                if (M.Perln(&nStart, &foot, nullptr) == 0 && N.Perln(&mEnd, &foot, nullptr) == 0 &&
                    ZEROGR(2.0 * cd - Distance(P, E))) {
                    AddPoint(&P, 0.0);
                    return finish();
                }
                AddPoint(&mEnd, 0.0);
                AddPoint(&nStart, 0.0);
                AddPoint(&P, 0.0);
                return finish();
            };

            if (arc.IsOnLine(&E, 0)) {
                setStart(E);
                return finish();
            }
            if (A.IsOnLine(&S, 0)) {
                Item(n - 1).Point = S;
                return finish();
            }
            if (joinMode == 0) {
                if (ZERO(aCentre.x - centre.x) && ZERO(aCentre.y - centre.y) && ZERO(A.R - R) &&
                    arc.IsOnLine(&E, 1)) {
                    // The new arc continues the circle of the last one, so it is prolonged back to
                    // E. The copy leaves the caller's arc unchanged.
                    CDtArc copy(arc);
                    copy.SetTipPoint(&E, nullptr);
                    return AddArc(&copy);
                }
                return tangentJoin();
            }
            if (tangentOnly != 0) return tangentJoin();
            if (arc.IsOnLine(&E, 1)) {
                setStart(E);
                return finish();
            }
            // A stored piece may not exceed half a circle, so an arc that grows past 180 needs one
            // more item. From 120 to 200 degrees, midpointSplit gives two pieces of 100, while
            // without it E stays as the divider and the pieces are 120 and 80.
            auto prolongTo = [&](const DPoint& X, bool midpointSplit) {
                const double before = A.GetOpenAngle();
                A.SetTipPoint(nullptr, &X);
                const double after = A.GetOpenAngle();
                const bool wasHalf = midpointSplit
                                         ? (before < 180.0 || qoCalArcAngleIsSame(before, 180.0, A.R))
                                         : ZEROUNDER(before - 180.0);
                const bool isMore = midpointSplit
                                        ? (after > 180.0 && !qoCalArcAngleIsSame(after, 180.0, A.R))
                                        : ZEROGR(after - 180.0);
                if (wasHalf && isMore) {
                    if (midpointSplit) Item(n - 1).Point = A.GetMiddlePoint();
                    AddPoint(&X, r);
                } else {
                    Item(n - 1).Point = X;
                }
            };
            if (A.IsOnLine(&S, 1)) {
                prolongTo(S, false);
                return finish();
            }
            const CDtArc c1 = FullCircle(A);
            const CDtArc c2 = FullCircle(arc);
            DPoint all[2]{};
            const int k = c1.GetCrossPointEx(&c2, all);
            int chosen = -1;
            bool chosenStrict = false;
            for (int i = 0; i < k; ++i) {
                if (Same(all[i], F) || Same(all[i], B)) continue;
                const bool aheadA = FB(all[i], T, fA) == 1;
                const bool behindNew = FB(all[i], P, fC) == -1;
                if (!((aheadA || A.IsOnLine(&all[i], 0)) && (behindNew || arc.IsOnLine(&all[i], 0))))
                    continue;
                const bool strict = aheadA && behindNew;
                // A crossing that prolongs both arcs beats one that trims either of them. Among
                // equals the one nearest to E wins.
                if (chosen < 0 || (strict && !chosenStrict) ||
                    (strict == chosenStrict && Distance(all[i], E) < Distance(all[chosen], E))) {
                    chosen = i;
                    chosenStrict = strict;
                }
            }
            if (chosen >= 0) {
                const DPoint X = all[chosen];
                setStart(X);
                prolongTo(X, true);
                return finish();
            }
            return ZEROGR(cd) ? chamferJoin() : tangentJoin();
        }

        // The last piece is a line.
        const CDtLine L(&B, &E);
        const double dirL = L.GetAngle();
        if (ZERO(L.GetLength())) {
            dropLast();
            joinMode = 0;
            continue;
        }
        if (ZERO(R)) {
            if (L.IsOnLine(&centre, 1)) {
                Item(n - 1).Point = centre;
                return 0;
            }
            AddPoint(&centre, 0.0);
            return 1;
        }
        const bool nearFull = arc.IsCircle(1) != 0;
        // The tolerance here is 0.001, wider than the usual one. Nearly full circles are left out,
        // because a small shift of the start past the end would turn almost 360 degrees into
        // almost 0.
        if (Near(S, E, 0.001) && !nearFull) {
            setStart(E);
            return finish();
        }
        DPoint pts[2]{};
        int count = 0;
        if (arc.IsOnLine(&E, 0)) {
            if (nearFull) return finish();
            pts[0] = E;
            count = 1;
        } else {
            const CDtArc circle = FullCircle(arc);
            DPoint all[2]{};
            const int k = L.GetCrossPointEx(&circle, all);
            DPoint onSeg[2]{};
            int m = 0;
            for (int i = 0; i < k; ++i)
                if (L.IsOnLine(&all[i], 0)) onSeg[m++] = all[i];
            // Crossings on the last line itself are preferred. Only mode 0 falls back to those on
            // its prolongation, while other modes leave the list empty and go on to the joining
            // cases below. Either way a crossing must also lie on the arc as given.
            const DPoint* pool = onSeg;
            int poolN = m;
            if (m == 0) {
                pool = all;
                poolN = joinMode == 0 ? k : 0;
            }
            for (int i = 0; i < poolN; ++i)
                if (arc.IsOnLine(&pool[i], 0)) pts[count++] = pool[i];
            CDPointArray::SortArray(pts, count, dirL);
        }
        auto beforeCrosses = [&]() {
            // Tells whether the last line could be dropped because the piece before it already
            // meets the arc. That piece starts at item n - 3, so at least three items are needed.
            if (n < 3) return false;
            CDtLineArc before;
            if (GetDt(n - 3, &before) == 0) return false;
            DPoint q[2]{};
            return before.GetCrossPoint(static_cast<const DtArc*>(&arc), q) > 0;
        };
        if (count > 0) {
            const DPoint X0 = pts[0];
            // The arc meets the line right at its start, so nothing of the line remains and the
            // arc is matched again from B.
            if (Same(X0, B)) {
                dropLast();
                setStart(B);
                continue;
            }
            // The crossing lies ahead of B, so trimming keeps the line's direction. With two
            // crossings it is not clear which part of the arc to keep, hence the connector.
            if (SAMEANGLE(Dir(B, X0), dirL, L.GetLength())) {
                if (count == 2) return connector();
                setStart(X0);
                Item(n - 1) = ArcLine{X0, 0.0};
                return finish();
            }
            if (beforeCrosses()) {
                RemoveItem(n - 1);
                return AddDtArc(arc, 0, cutBack, 1, 0.0);
            }
            return connector();
        }
        if (joinMode == 0) return connector();
        if (tangentOnly == 0) {
            if (arc.IsOnLine(&E, 1)) {
                setStart(E);
                return finish();
            }
            if (L.IsOnLine(&P, 1)) {
                Item(n - 1).Point = P;
                return finish();
            }
            const CDtArc circle = FullCircle(arc);
            DPoint all[2]{};
            const int k = L.GetCrossPointEx(&circle, all);
            int kept = 0;
            for (int i = 0; i < k; ++i)
                if (FB(all[i], B, dirL) != -1) pts[kept++] = all[i];
            if (kept > 0) {
                // The sort runs from the arc's start against its travel, so the chosen crossing
                // needs the shortest prolongation of the arc. Crossings behind B were left out, as
                // they would reverse the line.
                CDPointArray::SortArray(pts, kept, &centre, arc.As, arc.IsCW() ? 0 : 1);
                setStart(pts[0]);
                Item(n - 1) = ArcLine{pts[0], 0.0};
                return finish();
            }
        }
        if (ZEROGR(cd)) {
            const DPoint mEnd = Along(E, dirL, cd);
            const CDtLine M(&E, &mEnd);
            const DPoint nStart = Along(P, fC, -cd);
            const CDtLine N(&nStart, &P);
            DPoint x2{};
            // M is the line's prolongation and N the straight lead-in to the arc. If they meet, or
            // the line itself meets N, their crossing is the corner. Failing that, the first point
            // where M meets the arc is taken.
            bool found = M.GetCrossPoint(&N, &x2) == 1 || L.GetCrossPoint(&N, &x2) == 1;
            if (!found) {
                DPoint q[2]{};
                const int k = M.GetCrossPoint(&arc, q);
                if (k > 0) {
                    CDPointArray::SortArray(q, k, dirL);
                    x2 = q[0];
                    found = true;
                }
            }
            if (found) {
                Item(n - 1) = ArcLine{x2, 0.0};
                AddPoint(&P, 0.0);
                return finish();
            }
            DPoint foot{};
            if (L.Perln(&nStart, &foot, nullptr) == 0 && N.Perln(&E, &foot, nullptr) == 0 &&
                ZEROGR(2.0 * cd - Distance(P, E))) {
                AddPoint(&P, 0.0);
                return finish();
            }
            // With cd 1, a line (0,0) to (10,0) and an arc that starts upwards at (15,5) give
            // (0,0),(11,0),(15,4),(15,5) and then the arc.
            Item(n - 1) = ArcLine{mEnd, 0.0};
            AddPoint(&nStart, 0.0);
            AddPoint(&P, 0.0);
            return finish();
        }
        // The tangent join after a line.
        DPoint Xt{};
        if (!CrossInfinite(P, bC, B, dirL, &Xt)) return 0;
        if (std::fabs(qoCaAngleSub(dirL, Dir(B, Xt))) >= 90.0) {
            // The tangent corner lies behind B, so the last line would have to reverse. If the
            // piece before it meets the arc, the line is dropped and the arc is tried against that
            // piece.
            if (beforeCrosses()) {
                RemoveItem(n - 1);
                continue;
            }
            return connector();
        }
        if (std::fabs(qoCaAngleSub(bC, Dir(P, Xt))) < 90.0) {
            const DPoint g0 = Along(P, bC, kGuide);
            // The guide ends at P along the arc's start tangent. Adding it in mode 1 moves the
            // chain's corner to Xt and its end to P, so the next pass finds the arc starting at
            // the chain end.
            CDtLine G(&g0, &P);
            if (AddDtLine(G, 1, 0, 1, 0.0) < 1) return 0;
            continue;
        }
        return connector();
    }
}

// The adds move the start of their argument, so they get copies and the piece stays as it was. A
// piece that is neither line nor arc is skipped, and the results of the adds are not passed on.
void CDtArcLine::AddDt(const CDtLineArc& piece) {
    if (piece.IsLine()) {
        CDtLine l(piece.m_Line);
        AddDtLine(l, 1, 0, 1, 0.0);
    } else if (piece.IsArc()) {
        CDtArc a(piece.m_Arc);
        AddDtArc(a, 1, 0, 1, 0.0);
    }
}

// --- merging arcs -----------------------------------------------------------------------

void CDtArcLine::BindArc() {
    // The result is built in a separate chain and copied over at the end, so an early return
    // leaves this chain unchanged.
    CDtArcLine out;
    // A closed chain has one more piece, from the last item back to the first. The merging does
    // not wrap round, so arcs that meet at item 0 are not tried together.
    const int pieces = m_nClose != 0 ? GetCount() : GetCount() - 1;
    for (int i = 0; i < pieces; ++i) {
        CDtLineArc piece;
        if (GetDt(i, &piece) == 0) continue;
        if (piece.IsLine()) {
            CDtLine l(piece.m_Line);
            out.AddDtLine(l, 1, 0, 1, 0.0);
            continue;
        }
        CDtArc A(piece.m_Arc);
        // An arc of 180 degrees is already the largest storable piece, so it is passed on without
        // looking ahead.
        if (!qoCalArcAngleIsSame(A.GetOpenAngle(), 180.0, A.R)) {
            while (i + 1 < pieces) {
                CDtLineArc next;
                if (GetDt(i + 1, &next) == 0 || !next.IsArc()) break;
                // The merge is tried on a copy, so a next arc that does not fit leaves A as it was
                // and is handled as a piece of its own.
                CDtArc merged(A);
                if (merged.Bind2(&next.m_Arc, 0.0) == 0) break;
                A = merged;
                ++i;
                const double open = A.GetOpenAngle();
                if (qoCalArcAngleIsSame(open, 180.0, A.R)) break;
                if (open > 180.0) {
                    // Emit the first half circle and keep merging the rest.
                    CDtArc half(A);
                    // Counterclockwise arcs of 120 and 100 degrees from angle 0 merge to 220. The
                    // half from 0 to 180 goes out and A keeps 180 to 220, which may still take in
                    // further arcs.
                    half.Ae = A.IsCW() ? A.As - 180.0 : A.As + 180.0;
                    if (out.AddDtArc(half, 1, 0, 1, 0.0) == 0) return;
                    A.As = half.Ae;
                }
            }
        }
        if (out.AddDtArc(A, 1, 0, 1, 0.0) == 0) return;
    }
    // The new chain was built open piece by piece, so its closing has to be settled before the
    // flag is copied.
    out.CheckClose();
    m_Items.Copy(out.m_Items);
    m_nClose = out.m_nClose;
}

// --- ellipses ---------------------------------------------------------------------------

int CDtArcLine::DivideEllipse(const DtEllipse& el, int count) {
    m_Items.RemoveAll();
    m_nClose = 0;
    const CDtEllipse e(el);
    const bool full = (e.Condition & kDtFull) != 0;
    // count is a divisor and must be positive. The step is an angle measured counterclockwise, and
    // sign turns it round for a clockwise ellipse.
    double step = 360.0 / count;
    if (!full) {
        double s = 0.0, t = 0.0;
        qoCalElpArcAngleCCW(&el, &s, &t);
        step = (t - s) / count;
    }
    const double sign = e.IsCW() ? -1.0 : 1.0;
    // A full ellipse with count 8 has points 0 to 7, and its eighth span is the closing one below.
    // An open one needs its end as well: 0 to 90 degrees with count 3 gives points at 0, 30, 60
    // and 90.
    const int last = full ? count - 1 : count;
    std::vector<DPoint> pts(static_cast<std::size_t>(last) + 1);
    std::vector<double> dirs(pts.size());
    for (int i = 0; i <= last; ++i)
        e.GetTangentVector(e.As + i * step * sign, &pts[static_cast<std::size_t>(i)],
                           &dirs[static_cast<std::size_t>(i)]);
    int result = 1;
    // Each span starts in the ellipse's own tangent direction at its first point, not in the
    // direction in which the previous arc ended, so deviations do not add up along the chain.
    auto span = [&](int i, const DPoint& to) {
        const DPoint from = pts[static_cast<std::size_t>(i - 1)];
        CDtArc a;
        if (qoCalArcVec(&from, dirs[static_cast<std::size_t>(i - 1)], &to, a) == 0) {
            // A straight step; the chain keeps its start point even when it is the first.
            if (GetCount() == 0) AddPoint(&from, 0.0);
            AddPoint(&to, 0.0);
            result = 0;
            return;
        }
        if (a.GetOpenAngle() < 90.0) {
            AddDtArc(a, 1, 0, 1, 0.0);
            return;
        }
        // An arc of 90 degrees or more is too coarse, so the same stretch is divided again into
        // three. The full flag must be cleared, or the nested call would go round the whole
        // ellipse.
        DtEllipse part = el;
        part.Condition = static_cast<std::uint16_t>(part.Condition & ~kDtFull);
        part.As = e.As + (i - 1) * step * sign;
        part.Ae = e.As + i * step * sign;
        CDtArcLine sub;
        if (sub.DivideEllipse(part, 3) == 0) result = 0;
        if (GetCount() == 0) {
            *this = sub;
        } else {
            Append(sub);
        }
    };
    for (int i = 1; i <= last; ++i) span(i, pts[static_cast<std::size_t>(i)]);
    if (full) {
        CDtArc closing;
        const DPoint from = pts.back();
        if (qoCalArcVec(&from, dirs.back(), &pts[0], closing) != 0) {
            // The closing arc ends at item 0, and a piece keeps its radius on its end item. No
            // point is added, and the close flag makes the piece from the last item to the first
            // count.
            Item(0).Radius = SignedRadius(closing);
            m_nClose = 1;
        }
    }
    return result;
}
