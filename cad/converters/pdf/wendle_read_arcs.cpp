// Arcs and circles recovered from the Bezier curves by which PDF and Illustrator files
// draw them, and the snapping of coordinates to the rounding step.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/kernel/calc/arcs.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/circles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/bezier.h"

namespace {

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
// The sign tells on which side of the line from o to a the point b lies. The size divided by the
// length of that line is b's distance from it.
double Cross(const DPoint& o, const DPoint& a, const DPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
bool IsArc(std::int32_t kind) { return kind == CQoWendle::kPathArcCW || kind == CQoWendle::kPathArcCCW; }

}  // namespace

int CQoWendle::RoundCoords(int count, double* values, int points) const {
    if (!RoundCoord || RoundCoordStep < 1e-8) return -1;
    if (count <= 0 || values == nullptr) return 0;
    const int n = points ? 2 * count : count;
    const double k = std::floor(1.0 / RoundCoordStep);
    for (int i = 0; i < n; ++i) {
        // Steps of 1 and below keep their grid of 1/k; a coarser step is its own grid
        // (k would be 0 there).
        values[i] = k >= 1.0 ? std::floor(k * values[i] + 0.5) / k
                             : std::floor(values[i] / RoundCoordStep + 0.5) * RoundCoordStep;
    }
    return 0;
}

// Rewrites the path in place and returns its new length. pts[0] is the start, a Bezier curve takes
// three entries (two controls and the end), and an arc takes two of the same kind: centre, then
// end. The passes depend on their order: curves become arcs, then coordinates are rounded, then
// neighbouring arcs are joined.
int CQoWendle::RecoverArcs(int n, DPoint* pts, std::int32_t* kinds) const {
    if (n <= 1 || pts == nullptr || kinds == nullptr) return n;
    const double d = BezeirToArcDelta != 0.0 ? BezeirToArcDelta : 0.001;
    const double e = RoundCoord ? 2.0 * RoundCoordStep : 0.001;
    const bool rounding = RoundCoord && RoundCoordStep > 0.0;
    auto roundPoint = [&](DPoint& p) { RoundCoords(1, &p.x, 1); };
    auto roundValue = [&](double& v) { RoundCoords(1, &v, 0); };

    // A whole circle drawn as one closed run of three or more curves.
    const int a = (n - 1) / 3;
    // Four quarter curves give n = 13 and a = 4. The run must close within d and its control
    // polygons must be equally long, since the mean of the start points is the centre only when
    // they are evenly spread.
    if (a >= 3 && std::all_of(kinds + 1, kinds + n, [](std::int32_t k) { return k == kPathBezier; })) {
        auto polygon = [&](int k) {
            return Dist(pts[3 * k], pts[3 * k + 1]) + Dist(pts[3 * k + 1], pts[3 * k + 2]) +
                   Dist(pts[3 * k + 2], pts[3 * k + 3]);
        };
        bool circle = Dist(pts[0], pts[n - 1]) <= d;
        const double l0 = polygon(0);
        for (int k = 1; circle && k < a; ++k) circle = std::fabs(polygon(k) - l0) <= d;
        if (circle) {
            DPoint c{0, 0};
            for (int k = 0; k < a; ++k) {
                c.x += pts[3 * k].x / a;
                c.y += pts[3 * k].y / a;
            }
            const double r0 = Dist(pts[3 * 0], c);
            const double inner = Dist(pts[1], c);
            double sum = 0;
            for (int k = 0; circle && k < a; ++k) {
                const double rk = Dist(pts[3 * k], c);
                circle = std::fabs(rk - r0) <= d && std::fabs(Dist(pts[3 * k + 1], c) - inner) <= d &&
                         std::fabs(Dist(pts[3 * k + 2], c) - inner) <= d;
                sum += rk;
            }
            if (circle) {
                double r = sum / a;
                // Centre and radius are rounded before the start is built from them, so the start
                // lies on the rounded circle. It is the point at angle 0, not the old pts[0].
                if (rounding) {
                    roundPoint(c);
                    roundValue(r);
                }
                pts[0] = {c.x + r, c.y};
                pts[1] = c;
                kinds[1] = kPathArcCCW;
                pts[2] = {c.x + r, c.y};
                kinds[2] = kPathArcCCW;
                return 3;
            }
        }
    }

    // Segment by segment. Output never overtakes input, so the arrays are rewritten in
    // place; a run's points are copied first because its output lands on them.
    int q = 1;
    for (int f = 1; f < n;) {
        if (kinds[f] != kPathBezier) {
            if (q < f) {
                pts[q] = pts[f];
                kinds[q] = kinds[f];
            }
            ++q;
            ++f;
            continue;
        }
        int g = f;
        while (g < n && kinds[g] == kPathBezier) ++g;
        const std::vector<DPoint> run(pts + f - 1, pts + g);  // the start, then the run
        const int segments = (g - f) / 3;
        auto put = [&](const DPoint& p, std::int32_t kind) {
            pts[q] = p;
            kinds[q] = kind;
            ++q;
        };
        for (int h = 0; h < segments; ++h) {
            const DPoint b0 = run[3 * h], b1 = run[3 * h + 1], b2 = run[3 * h + 2], b3 = run[3 * h + 3];
            const double s1 = Dist(b0, b1), s2 = Dist(b1, b2), s3 = Dist(b2, b3), c = Dist(b3, b0);
            // A chord as long as the control polygon means the curve is straight within e. It
            // becomes a line, or a point when the chord itself is no longer than e.
            if (std::fabs(c - (s1 + s2 + s3)) <= e) {
                if (c <= e)
                    put(b0, kPathPoint);
                else
                    put(b3, kPathLine);
                continue;
            }
            const double cross1 = Cross(b0, b3, b1), cross2 = Cross(b0, b3, b2);
            DtArc arc{};
            // Both controls must lie on the same side of the chord, which excludes S-shaped
            // curves, and the end legs must be about equal. For a quarter circle of radius 10 both
            // legs are about 5.52 and both cross products about -55.2, so their product is
            // positive. The chord test comes before the division by c.
            bool isArc = cross1 * cross2 > 0 && !(s1 > d && std::fabs(s1 - s3) > 10 * d) && s2 > d &&
                         c * c > 1e-8 && std::fabs(cross1) / c >= 3 * e;
            if (isArc) {
                const DPoint bez[4] = {b0, b1, b2, b3};
                const CBezierCurve3 curve(bez);
                const DPoint mid{curve.GetX(0.5), curve.GetY(0.5)};
                isArc = qoCalArc3p(&b0, &mid, &b3, &arc) != 0;
                const double tol = 30 * std::min(d, 0.001 * arc.R);
                // The arc is laid through the start, middle and end, so it fits there by
                // construction. A deviation shows at the quarter points. With d = 0.01 and R = 2
                // they may be 30 * 0.002 = 0.06 off the circle.
                for (double t : {0.25, 0.75}) {
                    if (!isArc) break;
                    const DPoint p{curve.GetX(t), curve.GetY(t)};
                    isArc = std::fabs(Dist(p, arc.Center) - arc.R) <= tol &&
                            qoCalChkAngle(&arc, atan2d(p.y - arc.Center.y, p.x - arc.Center.x)) != 0;
                }
            }
            if (!isArc) {
                put(b1, kPathBezier);
                put(b2, kPathBezier);
                put(b3, kPathBezier);
                continue;
            }
            const std::int32_t kind = (arc.Condition & 1) ? kPathArcCW : kPathArcCCW;
            // Index q - 2 holds the previous arc's centre and q - 1 its end, which is why q must
            // be at least 3. When this curve continues that arc, the centres are averaged and the
            // end moves on to b3, so no new entries are written.
            if (q >= 3 && kinds[q - 2] == kind && kinds[q - 1] == kind) {
                const DPoint p = pts[q - 2];
                const double lim = std::min(d, 0.001 * arc.R);
                if (Dist(arc.Center, p) <= 50 * lim && arc.R - Dist(pts[q - 1], p) <= 15 * lim) {
                    pts[q - 2] = {(arc.Center.x + p.x) / 2, (arc.Center.y + p.y) / 2};
                    pts[q - 1] = b3;
                    continue;
                }
            }
            put(arc.Center, kind);
            put(b3, kind);
        }
        f = g;
    }

    if (rounding) {
        for (int i = 0; i < q;) {
            if (IsArc(kinds[i]) && i + 1 < q && kinds[i + 1] == kinds[i] && i >= 1) {
                // The radius is taken before the end moves. The arc's start, pts[i - 1], was
                // already rounded in an earlier turn.
                double r = Dist(pts[i + 1], pts[i]);
                roundValue(r);
                roundPoint(pts[i + 1]);
                const double u = Dist(pts[i - 1], pts[i + 1]);
                if (u < BezeirToArcDelta) {
                    roundPoint(pts[i]);
                } else if (u >= 0.05 * r) {
                    DtArc found[2]{};
                    // Moving the ends takes them off the old circle, so the centre is solved again
                    // from the radius and both rounded ends. Two solutions lie on opposite sides
                    // of the chord, and the one on the old centre's side keeps the arc's shape.
                    // With no solution the centre stays as it was.
                    const int m = qoCalArcRPP(r, &pts[i - 1], &pts[i + 1], found);
                    if (m == 1) {
                        pts[i] = found[0].Center;
                    } else if (m >= 2) {
                        const DtLine chord{pts[i - 1], pts[i + 1]};
                        int oldSide = 0, side = 0;
                        qoCalPosln(&chord, &pts[i], &oldSide);
                        const DPoint first = found[0].Center;
                        qoCalPosln(&chord, &first, &side);
                        pts[i] = side == oldSide ? first : DPoint(found[1].Center);
                    }
                } else {
                    roundPoint(pts[i]);
                }
                i += 2;
            } else if (kinds[i] == kPathBezier) {
                int j = i;
                while (j < q && kinds[j] == kPathBezier) ++j;
                // Just the last point of the run is rounded; the control points and inner joints
                // keep their exact values.
                roundPoint(pts[j - 1]);
                i = j;
            } else {
                roundPoint(pts[i]);
                ++i;
            }
        }
    }

    // Neighbouring arcs of one circle become one.
    for (int i = 1; i + 1 < q;) {
        if (!(IsArc(kinds[i]) && kinds[i + 1] == kinds[i])) {
            ++i;
            continue;
        }
        while (i + 3 < q && kinds[i + 2] == kinds[i] && kinds[i + 3] == kinds[i]) {
            const double d1 = Dist(pts[i], pts[i + 2]);
            const double l1 = Dist(pts[i + 1], pts[i]);
            const double l2 = Dist(pts[i + 1], pts[i + 2]);
            if (d1 > e || std::fabs(l1 - l2) > e) break;
            // With i = 1 the entries centre, end, centre, end become the first centre and the
            // second end, and q drops by 2. Since i stays, a third arc of the same circle is
            // joined as well.
            std::copy(pts + i + 3, pts + q, pts + i + 1);
            std::copy(kinds + i + 3, kinds + q, kinds + i + 1);
            q -= 2;
        }
        // Arcs are pairs, so the step is two; a single step would take an end for a centre.
        i += 2;
    }
    return q;
}
