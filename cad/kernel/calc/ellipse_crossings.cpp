/*
 * Finds where a circle or circular arc meets an ellipse and where two ellipses meet, keeping the
 * points that lie in the angular spans of both. The extern "C" entries normalise their records and
 * pass plain numbers down. A pair of ellipses is stretched into an arc and an ellipse; that
 * problem then moves to a frame with the circle at the origin and the ellipse axis-parallel, where
 * the equations are solved. The solutions are turned back to the world, filtered by span and freed
 * of duplicates on the way up. No state is kept here between calls.
 */
#include "cad/kernel/calc/ellipse_crossings.h"

#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polynomials.h"

using cad::calc::ToLocal;
using cad::calc::ToWorld;

namespace {

constexpr DPoint kOrigin{0.0, 0.0};

// Two angles within 1e-8 degrees of each other, across the 0/360 seam too.
bool SameAngle(double a, double b) {
    double d = std::fabs(a - b);
    // 359.999999998 and 0.000000001 differ by almost 360, and the rest of the turn is 3e-9, so
    // they match. The inputs must lie within one turn of each other: beyond that d would go
    // negative and pass the test below.
    if (d > 180.0) d = 360.0 - d;
    return d < 1e-8;
}

}  // namespace

int qoCalCrossCircles(const DPoint* c1, double r1, const DPoint* c2, double r2,
                      DPoint out[2]) noexcept {
    const DPoint delta{c1->x - c2->x, c1->y - c2->y};
    const double d2 = delta.x * delta.x + delta.y * delta.y;
    if (d2 < 1e-12) return 0;
    const double d = std::sqrt(d2);
    // The root below is taken of ((r1 + r2)^2 - d2) * (d2 - (r1 - r2)^2), written differently.
    // Both conditions together keep the two factors positive; touching circles, where one factor
    // is about 0, are left to the cases further down.
    if (d - (r1 + r2) < -1e-6 && d - std::fabs(r1 - r2) > 1e-6) {
        const double h = r2 * r2 - r1 * r1 - d2;
        const double t = std::sqrt(4.0 * d2 * r1 * r1 - h * h);
        // The foot of the common chord on the line of centres; side is half the chord. For unit
        // circles about (0, 0) and (1, 0), delta is (-1, 0), h is -1 and t is sqrt(3), so base is
        // (0.5, 0) and out[0] is (0.5, -0.866).
        const DPoint base{c1->x + h / (2.0 * d2) * delta.x, c1->y + h / (2.0 * d2) * delta.y};
        const DPoint side{-delta.y * t / (2.0 * d2), delta.x * t / (2.0 * d2)};
        out[0] = DPoint{base.x + side.x, base.y + side.y};
        out[1] = DPoint{base.x - side.x, base.y - side.y};
        return 2;
    }
    if (d - (r1 + r2) > 1e-6 || d - std::fabs(r1 - r2) < -1e-6) return 0;
    if (std::fabs(r1 - r2) < 1e-12) {
        out[0] = DPoint{(c1->x + c2->x) / 2.0, (c1->y + c2->y) / 2.0};
    } else if (std::fabs(r1 + r2 - d) < 1e-6) {
        out[0] = DPoint{c2->x + r2 * delta.x / (r1 + r2), c2->y + r2 * delta.y / (r1 + r2)};
    } else {
        // One circle touches the other from inside. The sign of r1 - r2 covers both nestings:
        // radius 2 about (0, 0) and radius 1 about (1, 0) give 1 - 1 * (-1) / 1 = 2 for x, and
        // swapping the circles gives 0 - 2 * 1 / (-1) = 2 again.
        out[0] = DPoint{c2->x - r2 * delta.x / (r1 - r2), c2->y - r2 * delta.y / (r1 - r2)};
    }
    return 1;
}

// Special shapes are taken out before the general solution, because its formulas divide by B2 and
// by X, and its leading coefficient vanishes when A equals B. So the flat ellipse, the circular
// one and the one centred on the y axis each get their own branch, and their order matters: the y
// axis branch divides by A2 - B2 and relies on the circular case being gone.
int qoCalCrossCircleElpLocal(double X, double Y, double A, double B, double R,
                             DPoint out[4]) noexcept {
    if (A < 1e-6 || R < 1e-6) return -1001;
    if (A < B) return 0;
    for (int i = 0; i < 4; ++i) out[i] = kOrigin;
    int n = 0;
    if (B < 1e-6) {
        // A flat ellipse: the segment y = Y from X - A to X + A.
        const double h = R - std::fabs(Y);
        // The segment's line touches the circle at its top or bottom, so (0, Y) is the one
        // candidate, and it counts only if the segment reaches x = 0.
        if (std::fabs(h) < 1e-6) {
            if (X - A < 1e-6 && X + A > -1e-6) out[n++] = DPoint{0.0, Y};
            return n;
        }
        if (h <= -1e-6) return 0;
        const double w = std::sqrt(R * R - Y * Y);
        // The line y = Y cuts the circle at both w and -w, but the segment may hold only one. With
        // R = 1, Y = 0.6, X = 2.5 and A = 2, w is 0.8 and the segment runs from 0.5 to 4.5, so
        // -0.8 is dropped.
        for (const double x : {w, -w}) {
            if (X - A - x < 1e-6 && X + A - x > -1e-6) out[n++] = DPoint{x, Y};
        }
        return n;
    }
    if (std::fabs(A - B) < qoCalErrDistGet()) {
        const DPoint centre{X, Y};
        return qoCalCrossCircles(&kOrigin, R, &centre, A, out);
    }
    const double A2 = A * A;
    const double B2 = B * B;
    // Putting x^2 = R^2 - y^2 into the ellipse's equation leaves (A2 - B2) y^2 - 2 A2 Y y + F = 2
    // B2 X x. Both branches below start from this relation.
    const double F = X * X * B2 + Y * Y * A2 - A2 * B2 + R * R * B2;
    if (std::fabs(X) < 1e-6) {
        // With the ellipse centred on the y axis, x^2 drops out against the circle.
        const double delta = A2 * Y * A2 * Y - F * (A2 - B2);
        if (std::fabs(delta) < 1e-6) {
            // With X and Y both about 0, delta is B2 (A2 - R^2) (A2 - B2), so a vanishing delta
            // means R is about A and the circle touches the ends of the long axis.
            if (std::fabs(Y) < 1e-6) {
                out[0] = DPoint{A, 0.0};
                out[1] = DPoint{-A, 0.0};
                return 2;
            }
            // The fixed limit on delta also catches small figures whose double root lies
            // above the circle: no point there (its x would be the root of a negative).
            const double y = A2 * Y / (A2 - B2);
            const double j = R * R - y * y;
            if (j < -1e-10) return 0;
            // A j between -1e-10 and 0 is taken as rounding and gives x = 0. The two outputs then
            // coincide, and qoCalCrossArcElp reduces them to one.
            const double x = std::sqrt(std::max(0.0, j));
            out[0] = DPoint{x, y};
            out[1] = DPoint{-x, y};
            return 2;
        }
        if (delta < 0.0) return 0;
        for (const double sign : {1.0, -1.0}) {
            // Each root y gives two mirrored points, one on the axis, or none if it lies beyond
            // the circle. For Y = 0.3, A = 1, B = 0.9 and R = 1.2, delta is 0.005184 and the roots
            // are about 1.958 and 1.2: the first has j below 0, the second gives the single point
            // (0, 1.2).
            const double y = (A2 * Y + sign * std::sqrt(delta)) / (A2 - B2);
            const double j = R * R - y * y;
            if (std::fabs(j) < 1e-10) {
                out[n++] = DPoint{0.0, y};
            } else if (j > 0.0) {
                out[n++] = DPoint{std::sqrt(j), y};
                out[n++] = DPoint{-std::sqrt(j), y};
            }
        }
        return n;
    }
    // x as a quadratic in y from the difference of the two curves, then the circle.
    const double D = (A2 - B2) / (2.0 * B2 * X);
    const double E = -A2 * Y / (B2 * X);
    const double G = F / (2.0 * B2 * X);
    // The relation above reads x = D y^2 + E y + G; squaring it and adding y^2 - R^2 gives these
    // coefficients, highest power first.
    const double quartic[5] = {D * D, 2.0 * D * E, 2.0 * D * G + E * E + 1.0, 2.0 * E * G,
                               G * G - R * R};
    double roots[8];
    if (qoPolySolve(quartic, 4, roots) != 0) return 0;
    DPoint kept[4];
    double angle[4];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        // Roots come as pairs of real and imaginary part. A touching point is a double root, which
        // rounding can split into a conjugate pair with tiny imaginary parts, hence the tolerance
        // instead of a test for 0.
        if (std::fabs(roots[2 * i + 1]) > 1e-6) continue;
        const double y = roots[2 * i];
        // Taking x from the parabola fixes its sign, which the square root of R^2 - y^2 would
        // leave open.
        const double x = G + y * (D * y + E);
        bool same = false;
        const double t = atan2d(A * y / B, x);
        for (int j = 0; j < k && !same; ++j) {
            same = std::fabs(kept[j].y - y) < 1e-8 && SameAngle(angle[j], t);
        }
        if (same) continue;
        kept[k] = DPoint{x, y};
        angle[k] = t;
        ++k;
    }
    for (int i = 0; i < k; ++i) {
        const double x = kept[i].x;
        const double y = kept[i].y;
        // Both equations are tested again because a root is only approximate and squaring large
        // coefficients magnifies its error. The residuals are relative to the curve's size, so
        // 1e-6 means the same for small and large figures.
        if (std::fabs((x * x + y * y) / (R * R) - 1.0) > 1e-6) continue;
        if (std::fabs((y - Y) * (y - Y) / B2 + (x - X) * (x - X) / A2 - 1.0) > 1e-6) continue;
        out[n++] = kept[i];
    }
    return n;
}

int qoCalElpUniquePoints(const DPoint pts[], int n, const DPoint* eCentre, double c, double a,
                         double b, DPoint out[]) noexcept {
    if (n < 2 || n > 4) return -1;
    double angle[4];
    for (int i = 0; i < n; ++i) {
        const int r = qoCalElpPointAngle(&pts[i], eCentre, a, b, c, &angle[i]);
        if (r != 0) return r;
    }
    const double e = qoCalErrDistGet();
    bool marked[4] = {true, true, true, true};
    for (int i = 0; i < n; ++i) {
        if (!marked[i]) continue;
        for (int j = i + 1; j < n; ++j) {
            const double dx = pts[j].x - pts[i].x;
            const double dy = pts[j].y - pts[i].y;
            // Closeness alone does not merge points. On semi-axes 2 and 1, (2, 0) and (2,
            // 0.0000001) are 1e-7 apart but differ by about 5.7e-6 degrees, so both stay. A
            // dropped point no longer serves as a reference for later ones.
            if (marked[j] && dx * dx + dy * dy < e && SameAngle(angle[i], angle[j])) {
                marked[j] = false;
            }
        }
    }
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (marked[i]) out[k++] = pts[i];
    }
    return k;
}

// Every failure returns before the outputs are written, with *count already 0. The arc's span is
// tested by polar angle about its centre, the ellipse's span by eccentric angle.
int qoCalCrossArcElp(const DPoint* centre, double r, const double arcSpan[2], const DPoint* eCentre,
                     double a, double b, double c, const double eSpan[2], DPoint* out0,
                     DPoint* out1, DPoint* out2, DPoint* out3, short* count) noexcept {
    *count = 0;
    const DPoint local = ToLocal(*centre, c, *eCentre);
    DPoint found[4];
    const int n = qoCalCrossCircleElpLocal(local.x, local.y, a / 2.0, b / 2.0, r, found);
    if (n < 0 || n > 4) return -1;
    DPoint kept[4];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const DPoint p = ToWorld(*centre, c, found[i]);
        if (qoCalAngleOutSpan(arcSpan[0], arcSpan[1], atan2d(p.y - centre->y, p.x - centre->x)) ==
            1) {
            continue;
        }
        // A flat ellipse has no usable eccentric angle, so eSpan is not applied to it and the
        // duplicate search below is skipped too.
        if (b / 2.0 >= 1e-6) {
            double t = 0.0;
            const int rc = qoCalElpPointAngle(&p, eCentre, a, b, c, &t);
            if (rc != 0) return rc;
            if (qoCalAngleOutSpan(eSpan[0], eSpan[1], t) == 1) continue;
        }
        kept[k++] = p;
    }
    DPoint result[4] = {kOrigin, kOrigin, kOrigin, kOrigin};
    int m = k;
    // qoCalElpUniquePoints rejects fewer than two points with -1, so none or one is copied
    // directly.
    if (k >= 2 && b / 2.0 >= 1e-6) {
        m = qoCalElpUniquePoints(kept, k, eCentre, c, a, b, result);
        if (m < 0) return m;
    } else {
        std::copy(kept, kept + k, result);
    }
    *out0 = result[0];
    *out1 = result[1];
    *out2 = result[2];
    *out3 = result[3];
    *count = static_cast<short>(m);
    return 0;
}

int qoCalElpFromConjugate(const DPoint* p, const DPoint* q, const DPoint* centre, double* major,
                          double* minor, double* rotation) noexcept {
    const DPoint u{p->x - centre->x, p->y - centre->y};
    const DPoint v{q->x - centre->x, q->y - centre->y};
    if (std::fabs(u.x * v.y - u.y * v.x) < 1e-6) {
        *major = *minor = *rotation = 0.0;
        return -1;
    }
    double big;
    double small;
    double r;
    // Perpendicular conjugate semi-diameters are the axes themselves. A circle always lands here,
    // which keeps w or h below from being 0.
    if (std::fabs(u.x * v.x + u.y * v.y) < 1e-6) {
        big = 2.0 * std::hypot(u.x, u.y);
        small = 2.0 * std::hypot(v.x, v.y);
        r = atan2d(u.y, u.x);
    } else {
        // Rytz: u turned by 90 degrees, S the midpoint of its end and q; the circle about S
        // through the centre meets the line through them at the ends of the axes' lines.
        const DPoint s{centre->x + (-u.y + v.x) / 2.0, centre->y + (u.x + v.y) / 2.0};
        const double h = std::hypot(s.x - centre->x, s.y - centre->y);
        const double w = std::hypot(q->x - s.x, q->y - s.y);
        const DPoint x{s.x + h * (q->x - s.x) / w, s.y + h * (q->y - s.y) / w};
        big = 2.0 * (h + w);
        // h and w are half the sum and half the difference of the semi-axes, or the reverse if q
        // follows p the other way round; fabs covers both. Semi-axes 3 and 1 give 2 and 1, so big
        // is 6 and small is 2.
        small = 2.0 * std::fabs(w - h);
        r = atan2d(x.y - centre->y, x.x - centre->x);
        double turns = std::trunc(r / 360.0);
        if (r < 0.0) turns -= 1.0;
        r -= 360.0 * turns;
    }
    if (small > big) {
        std::swap(small, big);
        // Only the perpendicular branch can get here, as h + w is never below |w - h|. With u =
        // (0, 1) and v = (-3, 0) the lengths 2 and 6 are swapped and the rotation goes from 90 to
        // 180.
        r += 90.0;
    }
    *major = big;
    *minor = small;
    *rotation = r;
    return 0;
}

int qoCalElpScaleY(const DPoint* centre, double a, double b, double c, const double span[2],
                   double k, DPoint* outCentre, double* outA, double* outB, double* outC,
                   double outSpan[2]) noexcept {
    const double e = qoCalErrDistGet();
    if (a <= e || b <= e) return -1;
    auto scaled = [k](const DPoint& p) { return DPoint{p.x, p.y * k}; };
    // Scaling along y destroys the right angle between the axes but keeps them conjugate, so their
    // scaled ends still determine the new ellipse.
    const double conjugate[2] = {0.0, 90.0};
    DPoint ends[2];
    qoCalElpEndPoints(centre, a, b, c, conjugate, ends);
    const DPoint p = scaled(ends[0]);
    const DPoint q = scaled(ends[1]);
    const DPoint sc = scaled(*centre);
    double na = 0.0;
    double nb = 0.0;
    double nc = 0.0;
    qoCalElpFromConjugate(&p, &q, &sc, &na, &nb, &nc);
    *outCentre = sc;
    *outA = na;
    *outB = nb;
    *outC = nc;
    DPoint tips[2];
    qoCalElpEndPoints(centre, a, b, c, span, tips);
    const DPoint t0 = scaled(tips[0]);
    const DPoint t1 = scaled(tips[1]);
    qoCalElpPointAngle(&t0, &sc, na, nb, nc, &outSpan[0]);
    return qoCalElpPointAngle(&t1, &sc, na, nb, nc, &outSpan[1]);
}

int qoCalCrossElpElp(const DPoint* centre1, const DPoint* centre2, double a1, double a2, double b1,
                     double b2, double c1, double c2, const double span1[2], const double span2[2],
                     DPoint* out0, DPoint* out1, DPoint* out2, DPoint* out3,
                     short* count) noexcept {
    const double e = qoCalErrDistGet();
    const double dx = centre2->x - centre1->x;
    const double dy = centre2->y - centre1->y;
    // This return, like the one after a failed scaling, comes before *count is written, so the
    // caller must set it beforehand.
    if (std::fabs(a1 - a2) < e && std::fabs(b1 - b2) < e && std::fabs(c1 - c2) < e &&
        dx * dx + dy * dy <= e) {
        return 1;
    }
    // The second ellipse in the frame of the first, stretched along y until the first is
    // the circle of radius a1 / 2; eccentric angles of the first are then polar angles.
    const DPoint local = ToLocal(*centre1, c1, *centre2);
    // With semi-axes 2 and 1 crossed by 1 and 2, k is 2: the second becomes 1 by 4 and meets the
    // circle of radius 2 at y = 1.789, which divided by k gives 0.894.
    const double k = a1 / b1;
    DPoint sc;
    double sa = 0.0;
    double sb = 0.0;
    double sr = 0.0;
    double sspan[2];
    if (qoCalElpScaleY(&local, a2, b2, c2 - c1, span2, k, &sc, &sa, &sb, &sr, sspan) == -1) {
        return -1;
    }
    if (qoCalCrossArcElp(&kOrigin, a1 / 2.0, span1, &sc, sa, sb, sr, sspan, out0, out1, out2, out3,
                         count) == -1) {
        return -1;
    }
    for (DPoint* p : {out0, out1, out2, out3}) *p = ToWorld(*centre1, c1, DPoint{p->x, p->y / k});
    return 0;
}

extern "C" {

int qoCalInsce(const DtArc* arc, const DtEllipse* e, DPoint out[4], int* count) noexcept {
    const DtArc a = *arc;
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    double arcSpan[2];
    double eSpan[2];
    qoCalArcAngleCCW(&a, &arcSpan[0], &arcSpan[1]);
    // The span is read from the normalised copy, so that its angles and the axis lengths passed on
    // belong to the same form.
    qoCalElpArcAngleCCW(&n, &eSpan[0], &eSpan[1]);
    const DPoint centre = a.Center;
    const DPoint eCentre = n.Center;
    short k = 0;
    const int r = qoCalCrossArcElp(&centre, a.R, arcSpan, &eCentre, 2.0 * n.Rl, 2.0 * n.Rs, n.Angle,
                                   eSpan, &out[0], &out[1], &out[2], &out[3], &k);
    // An overflowing quartic leaves points of huge magnitude.
    int m = k;
    for (int i = 0; i < m;) {
        // A NaN coordinate fails these comparisons and is dropped as well. After a removal i stays
        // put, since the next point has moved into its place.
        if (std::fabs(out[i].x) < 1e50 && std::fabs(out[i].y) < 1e50) {
            ++i;
            continue;
        }
        for (int j = i; j < 3; ++j) out[j] = out[j + 1];
        out[3] = kOrigin;
        --m;
    }
    *count = m;
    return r == 0 ? 1 : 0;
}

int qoCalIns2e(const DtEllipse* e1, const DtEllipse* e2, DPoint out[4], int* count) noexcept {
    DtEllipse n1;
    DtEllipse n2;
    qoEllipseConvLS(e1, &n1);
    qoEllipseConvLS(e2, &n2);
    double span1[2];
    double span2[2];
    qoCalElpArcAngleCCW(&n1, &span1[0], &span1[1]);
    qoCalElpArcAngleCCW(&n2, &span2[0], &span2[1]);
    const DPoint c1 = n1.Center;
    const DPoint c2 = n2.Center;
    short k = 0;
    const int r =
        qoCalCrossElpElp(&c1, &c2, 2.0 * n1.Rl, 2.0 * n2.Rl, 2.0 * n1.Rs, 2.0 * n2.Rs, n1.Angle,
                         n2.Angle, span1, span2, &out[0], &out[1], &out[2], &out[3], &k);
    *count = k;
    // The same ellipse twice also gives 0, with *count 0 because k was preset.
    return r == 0 ? 1 : 0;
}

}  // extern "C"
