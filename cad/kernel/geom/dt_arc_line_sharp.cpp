// Sharp corner cutting: before an offset to one side, a vertex where the path turns by more
// than 90 degrees (1 degree between two arcs) towards that side, and whose neighbours'
// offsets would not meet, is moved onto the foot of a perpendicular so that the corner
// becomes blunt. Vertices between collinear lines and spikes that run straight back go too.
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"

namespace {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// Turns the radius direction at t by a quarter turn, to the left for a counter-clockwise arc: t =
// 0 gives 90, while a clockwise arc at t = 90 heads for 0.
double Travel(const CDtArc& a, double t) { return a.IsCW() ? t - 90.0 : t + 90.0; }

bool Crosses(const CDtLine& a, const DtLine& b) {
    DPoint p{};
    return a.GetCrossPoint(&b, &p) == 1;
}
bool Crosses(const CDtLine& a, const DtArc& b) {
    DPoint p[2];
    return a.GetCrossPoint(&b, p) >= 1;
}
bool Crosses(const CDtArc& a, const DtArc& b) {
    DPoint p[2];
    return a.GetCrossPoint(&b, p) >= 1;
}

CDtLine Ray(const DPoint& from, double angle, double length) {
    CDtLine l;
    l.SetDt(&from, angle, length);
    return l;
}

// The crossings of the infinite line through p at angle with the arc, ordered around its
// centre from As (reverse: against the arc's direction).
int CrossArc(const DPoint& p, double angle, const CDtArc& a, bool reverse, DPoint out[2]) {
    const CStLine s(&p, angle);
    const int n = s.GetCrossPoint(&a, out);
    const DPoint c = a.Center;
    const int cw = a.IsCW() ? 1 : 0;
    // Callers pass reverse for the arc before a vertex and not for the arc after it, so out[0] is
    // the crossing nearest the vertex. On a counter-clockwise arc from 0 to 180 crossed at 30 and
    // 150, the reverse order from 0 meets 150 first, the one next to the arc's end.
    CDPointArray::SortArray(out, n, &c, a.As, reverse ? 1 - cw : cw);
    return n;
}

}  // namespace

// Walks the inner vertices once, handling each by the kinds of its two pieces (line or arc), and
// edits the chain in place. The result counts only vertices moved or dropped as sharp corners;
// removing collinear points and spikes leaves it unchanged, so a straight three-point chain
// shrinks to two items and returns 0.
int CDtArcLine::CutSharpCorner(CDtArcLine* chain, double distance, int side) {
    CDtArcLine& c = *chain;
    if (c.m_nClose && c.GetCount() > 1) c.SetClose(0);
    if (c.GetCount() < 3) return 0;
    int cuts = 0;
    auto perp = [side](double angle) { return side < 0 ? angle + 90.0 : angle - 90.0; };
    int guard = 0;
    // Each change steps g back so that the same position is examined again, and a move does not
    // shorten the chain, so the item count alone would not bound the loop. Three items allow 40
    // steps.
    const int limit = 8 * c.GetCount() + 16;
    for (int g = 1; g < c.GetCount() - 1 && guard < limit; ++g, ++guard) {
        const DPoint prev = c.Item(g - 1).Point;
        const DPoint at = c.Item(g).Point;
        const DPoint next = c.Item(g + 1).Point;
        CDtArc before, after;
        // An item's Radius belongs to the piece that arrives at it, so item g describes piece g -
        // 1 and item g + 1 describes piece g. A radius from which no arc can be built is treated
        // as a line.
        const bool arcBefore = c.Item(g).Radius != 0.0 && c.GetDtArc(g - 1, &before) != 0;
        const bool arcAfter = c.Item(g + 1).Radius != 0.0 && c.GetDtArc(g, &after) != 0;
        // The changing steps: drop vertex g, or move it; then look at position g again.
        auto drop = [&](bool straighten) {
            c.RemoveItem(g);
            // After the removal, item g is the former next vertex. Its piece now starts at prev,
            // where the old radius would describe a different arc.
            if (straighten) c.Item(g).Radius = 0.0;
            ++cuts;
            --g;
        };
        // straightItem names the item whose arriving piece no longer fits its radius once the
        // vertex has moved; -1 keeps both radii.
        auto move = [&](const DPoint& p, int straightItem) {
            c.Item(g).Point = p;
            if (straightItem >= 0) c.Item(straightItem).Radius = 0.0;
            ++cuts;
            --g;
        };

        if (!arcBefore && !arcAfter) {
            const CDtLine D1(&prev, &at);
            const CDtLine D2(&at, &next);
            const double K = D1.GetAngle();
            const double J = D2.GetAngle();
            const double T = qoCaAngleSub(K, J);
            if (ZEROANGLE(T, distance)) {
                c.RemoveItem(g);
                --g;
                continue;
            }
            if (ZEROANGLE(180.0 - std::fabs(T), distance)) {
                // The path returns exactly to prev, so the tip and the repeated point both go;
                // removing the tip alone would leave a zero-length piece.
                if (ZERO(D1.Start.x - D2.End.x) && ZERO(D1.Start.y - D2.End.y)) {
                    c.RemoveItem(g);
                    c.RemoveItem(g);
                    --g;
                    continue;
                }
                // The legs overlap but differ in length. Only the tip goes: (0, 0), (10, 0), (4,
                // 0) becomes (0, 0), (4, 0).
                if (D1.IsOnLine(&D2.End, 0) || D2.IsOnLine(&D1.Start, 0)) {
                    c.RemoveItem(g);
                    --g;
                    continue;
                }
            }
            // T is positive for a left turn. Heading 0 then 150 gives T = 150: with side -1 (left)
            // the product is -150 and the corner is examined, with side 1 it is skipped.
            if (std::fabs(T) <= 90.0 || side * T > 0.0) continue;
            // Laid backwards from the vertex so that the extra length extends beyond prev, then
            // turned to run with the path again, because the offset side depends on the direction
            // of travel.
            CDtLine O = Ray(at, K - 180.0, D1.GetLength() + distance);
            O.Turn();
            O.Offset(distance, side);
            CDtLine N = Ray(at, J, D2.GetLength() + distance);
            N.Offset(distance, side);
            if (Crosses(O, N)) continue;
            DPoint P{};
            // For (0, 0), (10, 0) and a unit piece at 150 degrees ending at (9.134, 0.5), the
            // perpendicular meets the first piece at x = 8.845. The turn there is only 60 degrees,
            // so the next look leaves it alone.
            if (CStLine(&D2.End, perp(J)).GetCrossPoint(&D1, &P) == 1) {
                if (Same(P, prev)) {
                    drop(false);
                } else if (!Same(P, at)) {
                    move(P, -1);
                }
                continue;
            }
            // The mirrored attempt, for a first piece too short to be reached: the perpendicular
            // at its start is taken to the second piece.
            if (CStLine(&D1.Start, perp(K)).GetCrossPoint(&D2, &P) != 1) continue;
            if (Same(P, next)) {
                drop(false);
            } else if (!Same(P, at)) {
                move(P, -1);
            }
            continue;
        }

        if (!arcBefore && arcAfter) {
            const CDtLine D1(&prev, &at);
            const double K = D1.GetAngle();
            const double T = qoCaAngleSub(K, Travel(after, after.As));
            if (std::fabs(T) <= 90.0 || side * T > 0.0) continue;
            CDtLine O = Ray(D1.Start, K, D1.GetLength() + distance);
            O.Offset(distance, side);
            CDtArc V(after);
            if (V.Offset(distance, side) == 0 || Crosses(O, V)) continue;
            const DPoint E = V.GetPoint(V.Ae);
            const double tangent = Travel(V, V.Ae);
            // Prolongs the offset arc along its end tangent; if this extension meets the offset
            // line, the corner is left as it is.
            const CDtLine N = Ray(E, tangent, distance);
            if (Crosses(N, O)) continue;
            DPoint P{};
            if (CStLine(&E, perp(tangent)).GetCrossPoint(&D1, &P) == 1) {
                if (Same(P, prev)) {
                    drop(true);
                } else if (!Same(P, at)) {
                    // P lies on the line, off the arc's circle, so the piece after it becomes
                    // straight.
                    move(P, g + 1);
                }
                continue;
            }
            DPoint pts[2];
            if (CrossArc(D1.Start, perp(K), after, false, pts) == 0) continue;
            if (Same(pts[0], next)) {
                drop(true);
            } else if (!Same(pts[0], at)) {
                // Here the vertex slides along the arc itself, which is shortened and keeps its
                // radius.
                move(pts[0], -1);
            }
            continue;
        }

        if (arcBefore && !arcAfter) {
            const CDtLine D2(&at, &next);
            const double J = D2.GetAngle();
            const double T = qoCaAngleSub(Travel(before, before.Ae), J);
            if (std::fabs(T) <= 90.0 || side * T > 0.0) continue;
            CDtArc U(before);
            if (U.Offset(distance, side) == 0) continue;
            CDtLine N = Ray(D2.Start, J, D2.GetLength() + distance);
            N.Offset(distance, side);
            if (Crosses(N, U)) continue;
            DPoint pts[2];
            DPoint P{};
            DPoint compared{};
            if (CrossArc(D2.Start, perp(J), before, true, pts) > 0) {
                P = pts[0];
                compared = prev;
            } else {
                const DPoint E = U.GetPoint(U.As);
                const double tangent = Travel(U, U.As);
                const CDtLine O = Ray(E, tangent - 180.0, distance);
                if (Crosses(O, N)) continue;
                if (CStLine(&E, perp(tangent)).GetCrossPoint(&D2, &P) != 1) continue;
                // P now lies on the line after the vertex, so the point it may coincide with is
                // next instead of prev.
                compared = next;
            }
            if (Same(P, compared)) {
                drop(true);
            } else if (!Same(P, at)) {
                move(P, g);
            }
            continue;
        }

        // Two arcs.
        const double T = qoCaAngleSub(Travel(before, before.Ae), Travel(after, after.As));
        if (std::fabs(T) <= 1.0 || side * T > 0.0) continue;
        CDtArc U(before);
        if (U.Offset(distance, side) == 0) continue;
        CDtArc V(after);
        if (V.Offset(distance, side) != 0) continue;
        const DPoint uEnd = U.GetPoint(U.Ae);
        const DPoint vStart = V.GetPoint(V.As);
        // Offsets that cross or already join end to end need no cut.
        if (Crosses(U, V) || Same(uEnd, vStart)) continue;
        const DPoint E = V.GetPoint(V.Ae);
        const double vTangent = Travel(V, V.Ae);
        const CDtLine N = Ray(E, vTangent, distance);
        if (Crosses(N, U)) continue;
        DPoint pts[2];
        if (CrossArc(E, perp(vTangent), before, true, pts) > 0) {
            if (Same(pts[0], prev)) {
                drop(true);
            } else if (!Same(pts[0], at)) {
                // The new vertex lies on the first arc, which keeps its radius; the second is
                // straightened. The fallback below does the reverse, moving along the second arc
                // and straightening the first.
                move(pts[0], g + 1);
            }
            continue;
        }
        const DPoint E2 = U.GetPoint(U.As);
        const double uTangent = Travel(U, U.As);
        const CDtLine O = Ray(E2, uTangent - 180.0, distance);
        if (Crosses(O, N)) continue;
        if (CrossArc(E2, perp(uTangent), after, false, pts) == 0) continue;
        if (Same(pts[0], next)) {
            drop(true);
        } else if (!Same(pts[0], at)) {
            move(pts[0], g);
        }
    }
    c.CheckClose();
    return cuts;
}
