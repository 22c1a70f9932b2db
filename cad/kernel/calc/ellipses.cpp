/*
 * Computes points, angles, extents, line crossings and perpendicular feet of ellipses and elliptic
 * arcs. The lower-level functions mostly take full axis lengths a and b and a tilt c in degrees,
 * while the DtEllipse functions hold semi-axes, so these pass 2.0 * Rl and 2.0 * Rs after
 * qoEllipseConvLS has ordered the axes. Spans arrive as eccentric angles; wherever a point is
 * tested by its direction from the centre, the span is first turned into polar directions. Return
 * codes differ between the layers: several lower functions give 0 for success or "on the arc",
 * which the DtEllipse wrappers turn into 1.
 */
#include "cad/kernel/calc/ellipses.h"

#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polynomials.h"

using cad::calc::Distance;
using cad::calc::SamePoint;
using cad::calc::ToLocal;
using cad::calc::ToWorld;
using cad::calc::detail::kPi;

namespace {

constexpr DPoint kOrigin{0.0, 0.0};

// The direction in degrees of the local point of eccentric angle t.
double PolarOf(double a, double b, double t) {
    // Eccentric and polar angle agree only on the axes or when a equals b. With a = 4, b = 2 and t
    // = 45 the local point is (1.414, 0.707), whose direction is about 26.57 degrees.
    const DPoint local{a / 2.0 * cosd(t), b / 2.0 * sind(t)};
    return qoCalVecAngleRad(&kOrigin, &local) * 180.0 / kPi;
}

// The foot equation of the ellipse with semi-axes A and B for the point (x0, y0) of its
// first quadrant, in the eccentric angle t (radians): the offset from the point of t to
// p is normal to the curve, (p - q(t)) . q'(t) = 0, written as
// D sin t cos t - x0 A sin t + y0 B cos t with D = A^2 - B^2.
struct FootEquation {
    double A;
    double B;
    double x0;
    double y0;
    double D;

    double Value(double t) const {
        const double s = std::sin(t);
        const double c = std::cos(t);
        return D * s * c - x0 * A * s + y0 * B * c;
    }
    double Slope(double t) const {
        return D * std::cos(2.0 * t) - x0 * A * std::cos(t) - y0 * B * std::sin(t);
    }

    // The root between lo and hi, where the equation changes sign: Newton steps from
    // start, a bisection wherever a step would leave the shrinking bracket.
    double Root(double lo, double hi, double start) const {
        // Only the sign at lo is evaluated; the caller must guarantee the opposite sign at hi,
        // otherwise the bracket closes on a point that is no root. A start outside the open
        // interval is replaced by the midpoint, so a caller without a guess may pass such a value.
        const bool positiveAtLo = Value(lo) > 0.0;
        double t = (lo < start && start < hi) ? start : 0.5 * (lo + hi);
        for (int i = 0; i < 200; ++i) {
            const double v = Value(t);
            if (v == 0.0) return t;
            if ((v > 0.0) == positiveAtLo) {
                lo = t;
            } else {
                hi = t;
            }
            const double d = Slope(t);
            // A zero slope sets next to lo, which the following bracket test rejects, so that step
            // becomes a bisection instead of a division by zero.
            double next = d != 0.0 ? t - v / d : lo;
            if (!(lo < next && next < hi)) next = 0.5 * (lo + hi);
            // The second condition catches a bracket so narrow that no double lies strictly
            // between its ends. Without it the loop would go on to its 200-step limit with nothing
            // left to halve.
            if (std::fabs(next - t) <= 1e-15 || !(lo < next && next < hi)) return next;
            t = next;
        }
        return t;
    }
};

double FoldSpanEnd(double x) {
    x = cad::calc::NearTurn(x);
    while (x > 359.99999999) x -= 360.0;
    while (x < -359.99999999) x += 360.0;
    // Negative angles move up by a turn only after the loops, so -10 becomes 350, while 360 has
    // already been reduced to 0. Callers therefore see both ends of a full turn as the same value.
    if (x < 0.0) x += 360.0;
    return x;
}

}  // namespace

double qoCalVecAngleRad(const DPoint* from, const DPoint* to) noexcept {
    const double dx = to->x - from->x;
    const double dy = to->y - from->y;
    const double lim = 1e-7;
    // The tolerances are absolute and apply to each component. They give axis directions exact
    // values and keep rounding from flipping a direction across the 0 / 360 seam: dx = 1 with dy =
    // -5e-8 yields 0, not a value just below a full turn. Coinciding points also yield 0.
    if (std::fabs(dx) < lim && std::fabs(dy) < lim) return 0.0;
    if (dx > 0.0 && std::fabs(dy) < lim) return 0.0;
    if (std::fabs(dx) < lim && dy > 0.0) return 1.5707963267948966;
    if (dx < 0.0 && std::fabs(dy) < lim) return 3.141592653589793;
    if (std::fabs(dx) < lim && dy < 0.0) return 4.71238898038469;
    const double a = std::atan2(dy, dx);
    return a < 0.0 ? a + 6.283185307179586 : a;
}

// Gets the eccentric angle, not the direction, of p relative to the axis at tilt c. For a = 4, b =
// 2, c = 0 and p = (1.414, 0.707) the foot on the major axis is (1.414, 0), the stretched point is
// (1.414, 1.414) and the result is 45. Equal axes, or p on the major axis, need no stretching and
// use the plain direction. The result is not folded into one turn, and a degenerate axis returns
// -1 with *angle left alone.
int qoCalElpPointAngle(const DPoint* p, const DPoint* centre, double a, double b, double c,
                       double* angle) noexcept {
    const double e = qoCalErrDistGet();
    if (std::fabs(a) < e || std::fabs(b) < e) return -1;
    if (!ZERO(a - b)) {
        const DPoint axisEnd{centre->x + a / 2.0 * cosd(c), centre->y + a / 2.0 * sind(c)};
        DPoint foot{};
        double dist = 0.0;
        qoCalPerlnPoints(centre, &axisEnd, p, &foot, &dist);
        if (!ZERO(dist)) {
            // Stretch the offset from the major axis by a / b: the point of the circle on
            // the major axis with the same eccentric angle.
            const DPoint q{foot.x + a / b * (p->x - foot.x), foot.y + a / b * (p->y - foot.y)};
            *angle = atan2d(q.y - centre->y, q.x - centre->x) - c;
            return 0;
        }
    }
    *angle = atan2d(p->y - centre->y, p->x - centre->x) - c;
    return 0;
}

int qoCalElpPointAt(const DPoint* centre, double a, double b, double c, double t,
                    DPoint* out) noexcept {
    // The point is built as if the axes were parallel to x and y and then turned about the centre,
    // which keeps t measured from the tilted axis of length a.
    const DPoint onAxes{centre->x + a / 2.0 * cosd(t), centre->y + b / 2.0 * sind(t)};
    qoCalRotatePoint(centre, &onAxes, out, c);
    return 0;
}

int qoCalElpEndPoints(const DPoint* centre, double a, double b, double c, const double t[2],
                      DPoint out[2]) noexcept {
    qoCalElpPointAt(centre, a, b, c, t[0], &out[0]);
    qoCalElpPointAt(centre, a, b, c, t[1], &out[1]);
    return 0;
}

int qoCalElpFocusPoints(const DPoint* centre, double semiMajor, double semiMinor, double c,
                        DPoint* f1, DPoint* f2) noexcept {
    // Unlike its neighbours this takes semi-axes, and semiMajor must not be smaller than semiMinor
    // or the root is not a number. For 5 and 3 the foci lie 4 from the centre.
    const double f = std::sqrt(semiMajor * semiMajor - semiMinor * semiMinor);
    const DPoint axis{f * cosd(c), f * sind(c)};
    *f1 = DPoint{centre->x - axis.x, centre->y - axis.y};
    *f2 = DPoint{centre->x + axis.x, centre->y + axis.y};
    return 0;
}

int qoCalElpChkAngleOut(const DPoint* centre, double c, const double span[2],
                        const DPoint* p) noexcept {
    // The span must hold polar directions relative to the tilted axis, as PolarOf gives them,
    // because p is compared by its direction from the centre. Passing eccentric angles would
    // misjudge points near the ends of a flat ellipse's arc.
    double angle = qoCalVecAngleRad(centre, p) * 180.0 / kPi - c;
    // Coinciding ends count as the whole turn, so every direction is accepted.
    if (ZERO(span[1] - span[0])) return 0;
    return qoCalAngleCorrect(span[0], span[1], 0.0, &angle) ? 0 : 1;
}

int qoCalOnElpArc(const DPoint* centre, double a, double b, double c, const double span[2],
                  const DPoint* p) noexcept {
    double polar[2] = {PolarOf(a, b, span[0]), PolarOf(a, b, span[1])};
    if (a <= 1e-8 || b <= 1e-8) return -1;
    const bool alongX = a / 2.0 >= b / 2.0;
    // The sum of the distances to the two foci equals the major axis on the curve. With a = 10 and
    // b = 6 the foci are 4 from the centre, and the point (0, 3) gives 5 + 5 = 10. Either axis may
    // be the longer one here, hence the foci along y when b is larger. Returns 0 on the arc, 1 off
    // it and -1 for a degenerate axis.
    const double f =
        alongX ? std::sqrt(a * a / 4.0 - b * b / 4.0) : std::sqrt(b * b / 4.0 - a * a / 4.0);
    const double major = alongX ? a : b;
    DPoint f1 = alongX ? DPoint{centre->x - f, centre->y} : DPoint{centre->x, centre->y - f};
    DPoint f2 = alongX ? DPoint{centre->x + f, centre->y} : DPoint{centre->x, centre->y + f};
    if (!ZERO(c)) {
        qoCalRotatePoint(centre, &f1, &f1, c);
        qoCalRotatePoint(centre, &f2, &f2, c);
    }
    if (std::fabs(major - (Distance(*p, f1) + Distance(*p, f2))) >= 1e-6) return 1;
    qoCalArcAngleFold(1, &polar[0], &polar[1], a);
    return qoCalElpChkAngleOut(centre, c, polar, p);
}

int qoCalCrossLineElp(const DPoint* p1, const DPoint* p2, const DPoint* centre, double a, double b,
                      double c, DPoint* out1, DPoint* out2, short* count) noexcept {
    // Treats p1 and p2 as an unbounded line; trimming to a segment or an arc is left to the
    // callers. No crossing is still a success, with return 0, count 0 and both points at the
    // origin.
    const double e = qoCalErrDistGet();
    const double A = a / 2.0;
    const double B = b / 2.0;
    *out1 = *out2 = kOrigin;
    *count = 0;
    const DPoint q1{p1->x - centre->x, p1->y - centre->y};
    const DPoint q2{p2->x - centre->x, p2->y - centre->y};
    // Two crossings no further apart than the distance tolerance are reported as one, so a
    // near-tangent line does not yield a pair of practically equal points.
    auto settle = [&](const DPoint& w1, const DPoint& w2) {
        *out1 = w1;
        if (Distance(w1, w2) <= e) {
            *count = 1;
        } else {
            *out2 = w2;
            *count = 2;
        }
    };
    if (std::fabs(q1.x - q2.x) < 1e-8) {
        const double x = q1.x;
        const double th = c * kPi / 180.0;
        const double cs = std::cos(th);
        const double sn = std::sin(th);
        // Putting the fixed x into the tilted ellipse equation leaves w y^2 + beta y + rest = 0.
        // For A = 2, B = 1, c = 0 and x = 0, w is 4, beta is 0 and delta is 64, so y is 8 / 8 = 1
        // and -1.
        const double w = cs * cs * A * A + sn * sn * B * B;
        const double beta = 2.0 * sn * cs * (B * B - A * A) * x;
        const double delta =
            beta * beta - 4.0 * w * (x * x * (sn * sn * A * A + cs * cs * B * B) - A * A * B * B);
        if (delta > 0.0) {
            const double y1 = (std::sqrt(delta) - beta) / (2.0 * w);
            const double y2 = (-std::sqrt(delta) - beta) / (2.0 * w);
            settle(DPoint{centre->x + x, centre->y + y1}, DPoint{centre->x + x, centre->y + y2});
        } else if (std::fabs(delta) <= 1e-6) {
            // A discriminant this close to 0 is taken as tangency, but only if the line passes the
            // centre no further away than the larger semi-axis plus a small margin. The double
            // root is then -beta / (2 w).
            double d = 0.0;
            qoCalPerlnPoints(p1, p2, centre, nullptr, &d);
            if (d - 5.0 * e <= (A > B ? A : B)) {
                *out1 = DPoint{centre->x + x, centre->y - beta / (2.0 * w)};
                *count = 1;
            }
        }
        return 0;
    }
    // Turn the configuration so that the line runs horizontally.
    const double m = 180.0 - atan2d(p1->y - p2->y, p1->x - p2->x);
    DPoint t1;
    DPoint t2;
    qoCalRotatePoint(&kOrigin, &q1, &t1, m);
    qoCalRotatePoint(&kOrigin, &q2, &t2, m);
    // After the turn s is about 0, so the line can be written as y = s x + k whatever its first
    // direction was. Keeping s rather than assuming 0 carries the rounding of the rotation along.
    const double s = (t1.y - t2.y) / (t1.x - t2.x);
    const double k = t1.y - s * t1.x;
    const double phi = (m + c) * kPi / 180.0;
    // In the ellipse's own frame the line point at x is (K x + L, M x + N); inserting it into the
    // implicit equation gives O x^2 - P x + rest = 0. For the x axis with A = 2, B = 1 and no
    // tilt, O is 0.25, P is 0 and delta is 1, so x is 2 and -2.
    const double K = std::sin(phi) * s + std::cos(phi);
    const double L = std::sin(phi) * k;
    const double M = std::cos(phi) * s - std::sin(phi);
    const double N = std::cos(phi) * k;
    const double O = K * K / (A * A) + M * M / (B * B);
    const double P = -2.0 * (M * N / (B * B) + K * L / (A * A));
    const double delta = P * P - 4.0 * O * (L * L / (A * A) + N * N / (B * B) - 1.0);
    if (O == 0.0) return -1;
    auto back = [&](double x) {
        const DPoint turned{x, s * x + k};
        DPoint q;
        qoCalRotatePoint(&kOrigin, &turned, &q, -m);
        return DPoint{q.x + centre->x, q.y + centre->y};
    };
    if (delta > 0.0) {
        settle(back((P + std::sqrt(delta)) / (2.0 * O)), back((P - std::sqrt(delta)) / (2.0 * O)));
    } else if (std::fabs(delta) <= 1e-6) {
        // The near-tangent point is accepted only if it really lies on the whole ellipse, since a
        // small discriminant alone does not prove contact.
        const DPoint p = back(P / (2.0 * O));
        const double full[2] = {0.0, 360.0};
        if (qoCalOnElpArc(centre, a, b, c, full, &p) == 0) {
            *out1 = p;
            *count = 1;
        }
    }
    return 0;
}

void qoCalAngleSpanNorm(double* start, double* end) noexcept {
    double s = FoldSpanEnd(*start);
    double e = FoldSpanEnd(*end);
    // Equal ends mean a full turn, not an empty arc. Otherwise the end is lifted above the start,
    // and a span running past 360 is moved down a turn: 350 and 10 become 350..370 and then
    // -10..10. Start may thus be negative, while the end does not exceed 360.
    if (std::fabs(e - s) < 1e-8) {
        e = s + 360.0;
    } else if (s > e) {
        e += 360.0;
    }
    if (e > 360.0) {
        s -= 360.0;
        e -= 360.0;
    }
    *start = s;
    *end = e;
}

int qoCalAngleOutSpan(double start, double end, double angle) noexcept {
    angle = FoldSpanEnd(angle);
    qoCalAngleSpanNorm(&start, &end);
    // Tries the angle one turn lower and then one turn higher, as a normalised span may begin
    // below 0. On -10..10 the angle 355 becomes -5 and is inside, while 200 goes to -160, returns
    // to 200 and is outside. Returns 0 for inside, with 1e-8 of slack at both ends.
    if (angle > end + 1e-8) angle -= 360.0;
    if (start - 1e-8 > angle) angle += 360.0;
    return angle > end + 1e-8 ? 1 : 0;
}

int qoCalCrossLineElpArc(const DPoint* p1, const DPoint* p2, const DPoint* centre, double a,
                         double b, double c, const double span[2], DPoint* out1, DPoint* out2,
                         short* count) noexcept {
    const double polar[2] = {PolarOf(a, b, span[0]), PolarOf(a, b, span[1])};
    if (qoCalCrossLineElp(p1, p2, centre, a, b, c, out1, out2, count) != 0) return -1;
    DPoint* outs[2] = {out1, out2};
    // out1 and out2 are both the source and the destination, so survivors are collected apart and
    // written back after the loop. They keep their order, and unused places become the origin.
    DPoint kept[2] = {kOrigin, kOrigin};
    short n = 0;
    for (int i = 0; i < *count; ++i) {
        const DPoint& p = *outs[i];
        const double dir = atan2d(p.y - centre->y, p.x - centre->x) - c;
        if (qoCalAngleOutSpan(polar[0], polar[1], dir) == 0) kept[n++] = p;
    }
    *out1 = kept[0];
    *out2 = kept[1];
    *count = n;
    return 0;
}

int qoCalElpTangentPoints(const DPoint* centre, double a, double b, double c, double d,
                          DPoint* out1, DPoint* out2) noexcept {
    *out1 = *out2 = kOrigin;
    d = cad::calc::NearTurn(d);
    while (d > 360.00000001) d -= 360.0;
    while (d < -1e-8) d += 360.0;
    const double A = a / 2.0;
    const double B = b / 2.0;
    const double rel = d - c;
    DPoint q1;
    DPoint q2;
    if (std::fabs(std::fabs(rel) - 90.0) < 1e-8) {
        q1 = DPoint{A, 0.0};
        q2 = DPoint{-A, 0.0};
    } else {
        // A tangent of local slope k touches at (-k A^2 / r, B^2 / r) and at the opposite point.
        // For A = 2, B = 1 and k = 1, r is 2.236 and the first point is (-1.789, 0.447). A
        // direction at right angles to the major axis has no finite slope and is answered above
        // with the axis tips. Success here is 1, not 0.
        const double k = tand(rel);
        const double r = std::sqrt(B * B + k * k * A * A);
        q1 = DPoint{-k * A * A / r, B * B / r};
        q2 = DPoint{k * A * A / r, -B * B / r};
    }
    *out1 = ToWorld(*centre, c, q1);
    *out2 = ToWorld(*centre, c, q2);
    return 1;
}

int qoCalElpArcDirPoints(const DPoint* centre, double a, double b, double c, const double span[2],
                         double d, DPoint out[2]) noexcept {
    out[0] = out[1] = kOrigin;
    if (d > 360.00000001) {
        d -= 360.0;
    } else if (d < -1e-8) {
        d += 360.0;
    }
    // Everything up to the last two lines happens in the ellipse's own frame, with the tips and
    // the candidate points relative to an untilted ellipse at the origin. The tips come from the
    // eccentric span; polar holds the same ends as directions for the on-arc test.
    const DPoint tips[2] = {{a / 2.0 * cosd(span[0]), b / 2.0 * sind(span[0])},
                            {a / 2.0 * cosd(span[1]), b / 2.0 * sind(span[1])}};
    double polar[2] = {qoCalVecAngleRad(&kOrigin, &tips[0]) * 180.0 / kPi,
                       qoCalVecAngleRad(&kOrigin, &tips[1]) * 180.0 / kPi};
    qoCalArcAngleFold(1, &polar[0], &polar[1], a);
    if (c >= 360.0) {
        c -= 360.0;
    } else if (c <= -360.0) {
        c += 360.0;
    }
    const double rel = d - c;
    const double ar = std::fabs(rel);
    const double A = a / 2.0;
    const double B = b / 2.0;
    DPoint q[2];
    if (std::fabs(ar - 90.0) < 1e-8 || std::fabs(ar - 270.0) < 1e-8) {
        q[0] = DPoint{A, 0.0};
        q[1] = DPoint{-A, 0.0};
    } else if (ar < 1e-8 || std::fabs(ar - 180.0) < 1e-8) {
        q[0] = DPoint{0.0, B};
        q[1] = DPoint{0.0, -B};
    } else {
        qoCalElpTangentPoints(&kOrigin, a, b, 0.0, rel, &q[0], &q[1]);
    }
    for (DPoint& p : q) {
        if (!qoCalElpChkAngleOut(&kOrigin, 0.0, polar, &p)) continue;
        // Replace it by the tip nearer across the direction (the end tip on a tie).
        double offset[2];
        for (int i = 0; i < 2; ++i) {
            DPoint turned;
            // Turning by -rel lays the tangent direction along x, so the remaining y difference is
            // the tip's distance across that direction.
            qoCalRotatePoint(&p, &tips[i], &turned, -rel);
            offset[i] = std::fabs(turned.y - p.y);
        }
        p = offset[0] < offset[1] ? tips[0] : tips[1];
    }
    out[0] = ToWorld(*centre, c, q[0]);
    out[1] = ToWorld(*centre, c, q[1]);
    return 0;
}

int qoCalElpArcMinMax(const DPoint* centre, double a, double b, double c, const double span[2],
                      DPoint* min, DPoint* max) noexcept {
    *min = *max = kOrigin;
    if (ZERO(span[0] - span[1])) return 1;
    DPoint dir[4];
    // Tangents at 90 degrees touch at the leftmost and rightmost points, those at 0 at the lowest
    // and highest. Points off the arc have already been swapped for a tip, so the four bound the
    // arc. For semi-axes 2 and 1 over 0..90, (-2, 0) becomes (0, 1) and (0, -1) becomes (2, 0),
    // giving the box (0, 0) to (2, 1).
    qoCalElpArcDirPoints(centre, a, b, c, span, 90.0, &dir[0]);
    qoCalElpArcDirPoints(centre, a, b, c, span, 0.0, &dir[2]);
    DPoint lo = dir[0];
    DPoint hi = dir[0];
    for (const DPoint& p : dir) {
        lo = DPoint{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = DPoint{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
    }
    *min = lo;
    *max = hi;
    return 0;
}

DPoint cad::calc::ToLocal(const DPoint& centre, double c, const DPoint& p) noexcept {
    const DPoint rel{p.x - centre.x, p.y - centre.y};
    DPoint q;
    qoCalRotatePoint(&kOrigin, &rel, &q, -c);
    return q;
}

DPoint cad::calc::ToWorld(const DPoint& centre, double c, const DPoint& q) noexcept {
    DPoint p;
    qoCalRotatePoint(&kOrigin, &q, &p, c);
    return DPoint{p.x + centre.x, p.y + centre.y};
}

// Finds the feet on the whole curve; the arc's span is not consulted, so a caller interested in an
// arc must filter them. Returns 0 for a degenerate axis and otherwise 2 to 4, and feet must have
// room for four.
int cad::calc::EllipseFeet(const DPoint& p, const DtEllipse& e, DPoint feet[4]) noexcept {
    DtEllipse n;
    qoEllipseConvLS(&e, &n);
    const double eps = qoCalErrDistGet();
    const double A = n.Rl;
    const double B = n.Rs;
    if (A <= eps || B <= eps) return 0;
    const DPoint local = ToLocal(n.Center, n.Angle, p);
    const double x0 = std::fabs(local.x);
    const double y0 = std::fabs(local.y);
    const double D = A * A - B * B;
    const FootEquation eq{A, B, x0, y0, D};
    double t[4];
    int count = 0;
    // The exact zero tests matter: the general branch needs both coordinates nonzero for its sign
    // changes and for the division by x0 * A.
    if (x0 == 0.0) {
        // The equation factors into cos t (D sin t + y0 B).
        t[count++] = kPi / 2.0;
        t[count++] = 1.5 * kPi;
        // The two extra feet exist only while the sine stays within 1. At equality both angles are
        // 1.5 pi, repeating the foot already stored. A circle has D = 0 and keeps just the two
        // axis feet, even for its centre.
        if (D > 0.0 && y0 * B <= D) {
            const double s = std::asin(y0 * B / D);
            t[count++] = kPi + s;
            t[count++] = 2.0 * kPi - s;
        }
    } else if (y0 == 0.0) {
        // sin t (D cos t - x0 A).
        t[count++] = 0.0;
        t[count++] = kPi;
        if (D > 0.0 && x0 * A <= D) {
            const double c = std::acos(x0 * A / D);
            t[count++] = c;
            t[count++] = 2.0 * kPi - c;
        }
    } else {
        // Divided by sin t cos t the equation falls strictly on the first quadrant and rises
        // strictly on the third, one root each; on the fourth it is concave with its peak
        // where tan^3 t = -y0 B / (x0 A), two roots when that peak lies above 0.
        t[count++] = eq.Root(0.0, kPi / 2.0, kPi / 4.0);
        t[count++] = eq.Root(kPi, 1.5 * kPi, 1.25 * kPi);
        const double peak = 2.0 * kPi - std::atan(std::cbrt(y0 * B / (x0 * A)));
        // The undivided equation has the opposite sign to the divided one here, since sin t cos t
        // is negative on this quadrant. It is positive at both ends (x0 A and y0 B), so a value
        // below 0 at the peak brackets one root on each side. The second quadrant is skipped
        // because all three terms are negative there.
        if (eq.Value(peak) < 0.0) {
            t[count++] = eq.Root(1.5 * kPi, peak, 0.0);
            t[count++] = eq.Root(peak, 2.0 * kPi, 0.0);
        }
    }
    const double sx = local.x < 0.0 ? -1.0 : 1.0;
    const double sy = local.y < 0.0 ? -1.0 : 1.0;
    for (int i = 0; i < count; ++i) {
        feet[i] =
            ToWorld(n.Center, n.Angle, DPoint{sx * A * std::cos(t[i]), sy * B * std::sin(t[i])});
    }
    return count;
}

// Meaningful only when both semi-axes agree, as Rl alone becomes the radius. On a circle the
// eccentric angle plus the tilt is the world direction: a start of 0 with a tilt of 30 becomes 30.
DtArc cad::calc::CircularEllipseArc(const DtEllipse& n) noexcept {
    DtArc arc;
    arc.Center = n.Center;
    arc.R = n.Rl;
    arc.As = n.As + n.Angle;
    arc.Ae = n.Ae + n.Angle;
    arc.Condition = n.Condition;
    qoCalArcAngle(1, &arc);
    return arc;
}

extern "C" {

int qoCalElpMinMax(const DtEllipse* e, DPoint* min, DPoint* max) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    const DPoint centre = n.Center;
    double span[2];
    qoCalElpArcAngleCCW(&n, &span[0], &span[1]);
    return qoCalElpArcMinMax(&centre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, span, min, max) == 0 ? 1 : 0;
}

int qoCalElpMinMaxEx(const DtEllipse* e, DPoint* min, DPoint* max, DPoint points[4]) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    const DPoint centre = n.Center;
    const double a = 2.0 * n.Rl;
    const double b = 2.0 * n.Rs;
    double span[2];
    qoCalElpArcAngleCCW(&n, &span[0], &span[1]);
    DPoint dir[4];
    qoCalElpArcDirPoints(&centre, a, b, n.Angle, span, 90.0, &dir[0]);
    qoCalElpArcDirPoints(&centre, a, b, n.Angle, span, 0.0, &dir[2]);
    if (points != nullptr) {
        for (int i = 0; i < 4; ++i) points[i] = dir[i];
    }
    // Starting from the arc's real end points makes the box right even when no tangent point lies
    // on the span; the tangent points can then only widen it.
    DPoint ends[2];
    qoCalElpEndPoints(&centre, a, b, n.Angle, span, ends);
    DPoint lo{std::fmin(ends[0].x, ends[1].x), std::fmin(ends[0].y, ends[1].y)};
    DPoint hi{std::fmax(ends[0].x, ends[1].x), std::fmax(ends[0].y, ends[1].y)};
    for (const DPoint& p : dir) {
        const DPoint local = ToLocal(centre, n.Angle, p);
        double m = atan2d(local.y * a, local.x * b);
        if (span[0] < 0.0) m -= 360.0;
        if (m < span[0]) m += 360.0;
        if (m > span[1]) continue;
        lo = DPoint{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = DPoint{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
    }
    *min = lo;
    *max = hi;
    return 1;
}

int qoCalElpDeg(const DtEllipse* e, const DPoint* p, double* angle) noexcept {
    DtEllipse n;
    const int exchanged = qoEllipseConvLS(e, &n);
    const DPoint centre = n.Center;
    double t = 0.0;
    if (qoCalElpPointAngle(p, &centre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, &t) != 0) return 0;
    *angle = exchanged ? t + 90.0 : t;
    return 1;
}

int qoCalElpCd(const DtEllipse* e, DPoint out[2]) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    const DPoint centre = n.Center;
    qoCalElpPointAt(&centre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, n.As, &out[0]);
    qoCalElpPointAt(&centre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, n.Ae, &out[1]);
    return 1;
}

int qoCalElpCdEx(const DtEllipse* e, double t, DPoint* out) noexcept {
    // Does not order the axes, so t counts from Rl even where that is the shorter one.
    const DtEllipse v = *e;
    *out = ToWorld(v.Center, v.Angle, DPoint{v.Rl * cosd(t), v.Rs * sind(t)});
    return 1;
}

int qoCalOnelp(const DtEllipse* e, const DPoint* p) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    DPoint ends[2];
    qoCalElpCd(&n, ends);
    // The ends are compared as points first, so that rounding in the angle test cannot reject a
    // tip of the arc.
    if (SamePoint(*p, ends[0]) || SamePoint(*p, ends[1])) return 1;
    double span[2];
    qoCalElpArcAngleCCW(&n, &span[0], &span[1]);
    const DPoint centre = n.Center;
    return qoCalOnElpArc(&centre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle, span, p) == 0 ? 1 : 0;
}

int qoCalInsleExt(const DtLine* line, const DtEllipse* e, DPoint out[2], int* count) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    const DPoint centre = n.Center;
    short k = 0;
    const int r = qoCalCrossLineElp(&line->Start, &line->End, &centre, 2.0 * n.Rl, 2.0 * n.Rs,
                                    n.Angle, &out[0], &out[1], &k);
    *count = k;
    return r == 0 ? 1 : 0;
}

int qoCalInsle(const DtLine* line, const DtEllipse* e, DPoint out[2], int* count) noexcept {
    int n = 0;
    const int ok = qoCalInsleExt(line, e, out, &n);
    // Drop, first from the back, the crossings off the segment and then those off the arc.
    auto dropIf = [&](auto off) {
        // The second point goes first, so the shift after dropping the first one moves up only a
        // point that has passed the same test. With one point left the shift copies an entry
        // beyond the count, which callers must ignore.
        if (n == 2 && off(out[1])) n = 1;
        if (n > 0 && off(out[0])) {
            --n;
            out[0] = out[1];
        }
    };
    dropIf([&](const DPoint& p) { return qoCalPointOnSegment(&line->Start, &line->End, &p) != 0; });
    dropIf([&](const DPoint& p) { return qoCalOnelp(e, &p) == 0; });
    *count = n;
    return ok;
}

// Returns the number of nearest feet, 1 or 2, or a negative code with both feet at the origin and
// *dist unset: -1 for a degenerate axis, -2 for axes equal within the tolerance, where the major
// axis has no definite direction. With one foot, feet[1] stays at the origin.
int qoEllpsPer(const DPoint* p, const DtEllipse* e, DPoint feet[2], double* dist) noexcept {
    feet[0] = feet[1] = kOrigin;
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    const double eps = qoCalErrDistGet();
    const double A = n.Rl;
    const double B = n.Rs;
    if (A <= eps || B <= eps) return -1;
    if (A - B <= eps) return -2;
    const DPoint local = ToLocal(n.Center, n.Angle, *p);
    const double x = local.x;
    const double y = local.y;
    DPoint f[2];
    double d = 0.0;
    int count = 1;
    if (std::hypot(x, y) < eps) {
        f[0] = DPoint{0.0, B};
        f[1] = DPoint{0.0, -B};
        d = B;
        count = 2;
    } else if (std::fabs(x) < eps) {
        f[0] = DPoint{0.0, y >= 0.0 ? B : -B};
        d = std::fabs(B - std::fabs(y));
    } else if (std::fabs(A / B - 1.0) <= 0.001) {
        // For axes within a thousandth of each other the eccentric angle of p stands in for that
        // of the foot, an approximation that avoids dividing by the tiny A^2 - B^2.
        const double t = atan2d(A * y / B, x);
        f[0] = DPoint{A * cosd(t), B * sind(t)};
        d = Distance(local, f[0]);
    } else if (std::fabs(y) < eps) {
        // A point far enough inside on the major axis has two mirrored feet nearer than the tip.
        // For A = 2, B = 1 and x = 1, X is 1.333, Y is 0.745 and d is 0.816, against 1 to the tip.
        // At x = 1.6, X would be 2.133, beyond A, so the tip is the foot.
        const double X = x * A * A / (A * A - B * B);
        if (A > std::fabs(X)) {
            const double Y = std::sqrt(A * A - X * X) * B / A;
            f[0] = DPoint{X, Y};
            f[1] = DPoint{X, -Y};
            d = std::sqrt((X - x) * (X - x) + Y * Y);
            count = 2;
        } else {
            f[0] = DPoint{x >= 0.0 ? A : -A, 0.0};
            d = std::fabs(A - std::fabs(x));
        }
    } else {
        const double x0 = std::fabs(x);
        const double y0 = std::fabs(y);
        const double P = A * A;
        const double Q = B * B;
        const double D = P - Q;
        // Eliminating Y from the ellipse equation and the normal condition leaves this quartic in
        // the foot's X, highest power first. Only a real root between 0 and A with Y above 0
        // belongs to the same quadrant as (x0, y0).
        const double quartic[5] = {-D * D / P, 2.0 * x0 * D, -(x0 * x0 * P - D * D + y0 * y0 * Q),
                                   -2.0 * P * x0 * D, x0 * x0 * P * P};
        double roots[8];
        // Where the solver fails or no root qualifies, the search starts in the middle of
        // the quadrant: the foot exists all the same.
        double start = kPi / 4.0;
        if (qoPolySolve(quartic, 4, roots) == 0) {
            for (int i = 0; i < 4; ++i) {
                const double X = roots[2 * i];
                if (std::fabs(roots[2 * i + 1]) >= 1e-15 || !(0.0 < X && X < A)) continue;
                // Where the normal at the foot meets the major axis.
                const double r = X * (1.0 - Q / P);
                const double Y = (X - r) / (x0 - r) * y0;
                if (Y > 0.0) {
                    start = std::atan2(Y * A, X * B);
                    break;
                }
            }
        }
        // The quartic is ill-conditioned for nearly circular ellipses and points near the
        // minor axis: its root can be far off the foot, and its (X, Y) off the curve. So the
        // root only starts the solve of the foot equation on the quadrant, where the foot
        // is its one root.
        const FootEquation foot{A, B, x0, y0, D};
        // Both coordinates are nonzero in this branch, so the equation is y0 B > 0 at 0 and -x0 A
        // < 0 at pi / 2, which is the sign change Root relies on.
        const double t = foot.Root(0.0, kPi / 2.0, start);
        const double X = A * std::cos(t);
        const double Y = B * std::sin(t);
        f[0] = DPoint{x < 0.0 ? -X : X, y < 0.0 ? -Y : Y};
        d = std::hypot(x0 - X, y0 - Y);
    }
    for (int i = 0; i < count; ++i) feet[i] = ToWorld(n.Center, n.Angle, f[i]);
    *dist = d;
    return count;
}

}  // extern "C"
