/*
 * Finds the tangents from a point to a circle or an ellipse, and the common tangents of two
 * circles or two ellipses, as pairs of touching points. For a point and an ellipse, the feet of
 * perpendiculars from a focus give each tangent a second point, and the touching point is then
 * sought along that line in the ellipse's own frame. For two ellipses, each becomes a conic in the
 * slope and intercept of its tangents; the crossings of those two conics are the common tangents,
 * and are turned back into touching points.
 */
#include "cad/kernel/calc/tangents.h"

#include <cmath>

#include "cad/kernel/calc/ellipse_crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polynomials.h"

using cad::calc::Distance;
using cad::calc::ToLocal;
using cad::calc::ToWorld;

namespace {

constexpr DPoint kOrigin{0.0, 0.0};

// A point is delivered only with kOne. kFailed means the calculation could not be carried through,
// kNone that the line misses or cuts the ellipse.
enum class Touch { kFailed, kNone, kOne };

// Where the line through p and g (local frame of the ellipse with semi-axes A, B and foci
// (-f, 0), (f, 0)) touches the ellipse. Only a single point counts.
Touch TouchingPoint(const DPoint& p, const DPoint& g, double A, double B, double f, DPoint* out) {
    DPoint foot{};
    double delta = 0.0;
    qoCalPerlnPoints(&p, &g, &kOrigin, &foot, &delta);
    // Lines parallel to an axis are handled first: such a tangent touches at a vertex, and its
    // distance from the centre equals the semi-axis. With B = 3 the line y = 3 touches at (0, 3).
    const bool level = std::fabs(g.y - p.y) < 1e-8;
    const bool upright = std::fabs(g.x - p.x) < 1e-8;
    if (std::fabs(delta - B) <= 1e-6 && level) {
        *out = DPoint{0.0, foot.y >= 0.0 ? B : -B};
        return Touch::kOne;
    }
    if (std::fabs(delta - A) <= 1e-6 && upright) {
        *out = DPoint{foot.x >= 0.0 ? A : -A, 0.0};
        return Touch::kOne;
    }
    if (!upright && !level) {
        // A tangent seen from the point Q where it meets the major axis: the feet of the
        // foci split it so that Qx^2 - A^2 = s1 s2.
        const DPoint q{g.x - g.y * (g.x - p.x) / (g.y - p.y), 0.0};
        // Each s is the distance along the line from Q to the foot of one focus, by Pythagoras.
        // For A = 5, B = 3, f = 4 and Q = (10, 0), the product is 14 * 6 / 1.12 = 75, equal to 100
        // - 25.
        const DPoint foci[2] = {{-f, 0.0}, {f, 0.0}};
        double s[2];
        for (int i = 0; i < 2; ++i) {
            double d = 0.0;
            qoCalPerlnPoints(&p, &g, &foci[i], nullptr, &d);
            s[i] = std::sqrt((q.x - foci[i].x) * (q.x - foci[i].x) - d * d);
        }
        if (std::fabs(q.x * q.x - A * A - s[0] * s[1]) <= 1e-6) {
            // Scaling y by B / A turns the circle of radius A into the ellipse and leaves Q on the
            // axis in place, so tangents from Q stay tangents. In the example above the circle is
            // touched at (2.5, 4.33) and the ellipse at (2.5, 2.60).
            const DtArc auxiliary{kOrigin, A, 0.0, 360.0, kDtFull};
            DPoint onCircle[2];
            if (qoCalTangentLinePA(&q, &auxiliary, onCircle) == 2) {
                // The two candidates mirror each other in the major axis; only the one lying on
                // the given line is taken. If neither does, the general crossing below decides.
                for (const DPoint& c : onCircle) {
                    const DPoint t{c.x, c.y * B / A};
                    double d = 0.0;
                    qoCalPerlnPoints(&p, &g, &t, nullptr, &d);
                    if (d <= 1e-6) {
                        *out = t;
                        return Touch::kOne;
                    }
                }
            }
        }
    }
    // The general crossing of the line with x^2 / A^2 + y^2 / B^2 = 1.
    const double e = qoCalErrDistGet();
    DPoint x1;
    DPoint x2;
    if (upright) {
        const double X = p.x;
        // A scaled X^2 - A^2: positive when the line passes outside the ellipse, about zero at a
        // vertex, negative when there are two crossings.
        const double o = (X * X - A * A) * B * B * 4.0 * A * A;
        if (o >= 0.0) {
            if (o > 1e-6) return Touch::kNone;
            *out = DPoint{X, 0.0};
            return Touch::kOne;
        }
        x1 = DPoint{X, std::sqrt(-o) / (2.0 * A * A)};
        x2 = DPoint{X, -std::sqrt(-o) / (2.0 * A * A)};
    } else {
        // With y = u x + w the crossing becomes v x^2 + 2 beta x + w^2 / B^2 - 1 = 0, and rho is a
        // quarter of its discriminant. A rho from -1e-6 to 0 is taken as a double root, so a
        // tangent slightly displaced by rounding still counts.
        const double u = (g.y - p.y) / (g.x - p.x);
        const double w = p.y - u * p.x;
        const double v = u * u / (B * B) + 1.0 / (A * A);
        if (v == 0.0) return Touch::kFailed;
        const double rho = v - w * w / (A * A * B * B);
        const double beta = u * w / (B * B);
        if (rho < -1e-6) return Touch::kNone;
        if (rho <= 0.0) {
            const double x = -beta / v;
            *out = DPoint{x, u * x + w};
            return Touch::kOne;
        }
        const double a1 = (std::sqrt(rho) - beta) / v;
        if (a1 == 0.0) return Touch::kFailed;
        // The second root comes from the product of the roots, (w^2 / B^2 - 1) / v, which is why
        // a1 must not be zero.
        const double a2 = (w * w / (B * B) - 1.0) / (v * a1);
        x1 = DPoint{a1, u * a1 + w};
        x2 = DPoint{a2, u * a2 + w};
    }
    // Two crossings no farther apart than the error distance pass as one touching point; otherwise
    // the line is a secant.
    if (Distance(x1, x2) > e) return Touch::kNone;
    *out = x1;
    return Touch::kOne;
}

// -1 for a failed touching point, 0 for none or two, 1 with *out.
int TouchResult(Touch t) {
    return t == Touch::kFailed ? -1 : (t == Touch::kNone ? 0 : 1);
}

}  // namespace

extern "C" {

// Treats the arc as a full circle and ignores its angles. A point inside or on the circle gives 0.
// With radius 3 at the origin and p = (5, 0), s is 4 and the touching points are (1.8, -2.4) and
// (1.8, 2.4).
int qoCalTangentLinePA(const DPoint* p, const DtArc* circle, DPoint out[2]) noexcept {
    const DtArc c = *circle;
    const DPoint v{p->x - c.Center.x, p->y - c.Center.y};
    const double d2 = v.x * v.x + v.y * v.y;
    const double r = c.R;
    if (d2 - r * r <= 0.0) return 0;
    const double s = std::sqrt(d2 - r * r);
    const DPoint w{v.y, -v.x};
    const double k = r / d2;
    out[0] = DPoint{c.Center.x + k * (r * v.x + s * w.x), c.Center.y + k * (r * v.y + s * w.y)};
    out[1] = DPoint{c.Center.x + k * (r * v.x - s * w.x), c.Center.y + k * (r * v.y - s * w.y)};
    return 2;
}

// Start lies on the first circle and End on the second. The outer tangents come first, then the
// inner ones if they exist; the result is 0, 2 or 4.
int qoCalTangentLine2A(const DtArc* c1, const DtArc* c2, DtLine out[4]) noexcept {
    const DtArc a = *c1;
    const DtArc b = *c2;
    const double r1 = a.R;
    const double r2 = b.R;
    if (r1 <= 0.0 || r2 <= 0.0) return 0;
    const DPoint d{b.Center.x - a.Center.x, b.Center.y - a.Center.y};
    if (ZERO(d.x) && ZERO(d.y)) return 0;
    const double d2 = d.x * d.x + d.y * d.y;
    const double dist = std::sqrt(d2);
    // One circle lies wholly inside the other. Together with the test for outer, which rejects
    // circles touching from within, this leaves only pairs that have two outer tangents.
    if (dist + r1 < r2 || dist + r2 < r1) return 0;
    const double outer = d2 - (r1 - r2) * (r1 - r2);
    if (ZERO(outer)) return 0;
    const DPoint w{d.y, -d.x};
    // n is the unit normal of a tangent; the touching points lie at r n from the centres,
    // on the same side for the outer tangents and on opposite sides for the inner ones.
    auto line = [&](double k, double l, double sign, double farSide) {
        const DPoint n{(k * d.x + sign * l * w.x) / d2, (k * d.y + sign * l * w.y) / d2};
        return DtLine{{a.Center.x + r1 * n.x, a.Center.y + r1 * n.y},
                      {b.Center.x + farSide * r2 * n.x, b.Center.y + farSide * r2 * n.y}};
    };
    const double l = std::sqrt(std::fabs(outer));
    out[0] = line(r1 - r2, l, 1.0, 1.0);
    out[1] = line(r1 - r2, l, -1.0, 1.0);
    // The squared length of an inner tangent. It is not positive when the circles overlap or touch
    // from outside, and then only the outer pair is returned. Radii 3 and 1 at distance 5 give 25
    // - 16 = 9, so inner tangents of length 3.
    const double inner = d2 - (r1 + r2) * (r1 + r2);
    if (inner <= 0.0) return 2;
    const double s = std::sqrt(inner);
    out[2] = line(r1 + r2, s, 1.0, -1.0);
    out[3] = line(r1 + r2, s, -1.0, -1.0);
    return 4;
}

}  // extern "C"

// The values a and b are full axis lengths and are halved here; c is the angle of the ellipse.
// Returns 2 with both touching points, 0 when there is no such pair and -1 when a touching point
// fails; t1 and t2 are written only with 2.
int qoCalTangentLinePE(const DPoint* p, const DPoint* centre, double a, double b, double c,
                       DPoint* t1, DPoint* t2) noexcept {
    const double A = a / 2.0;
    const double B = b / 2.0;
    const DPoint local = ToLocal(*centre, c, *p);
    DPoint f1;
    DPoint f2;
    qoCalElpFocusPoints(&kOrigin, A, B, 0.0, &f1, &f2);
    const double f = f2.x;
    const double d1 = Distance(local, f1);
    const double d2 = Distance(local, f2);
    // The foot of the perpendicular from a focus to a tangent lies on the auxiliary circle
    // and on the circle over the segment from the point to that focus.
    auto feet = [&](const DPoint& focus, double half, DPoint out[2]) {
        const DPoint mid{(local.x + focus.x) / 2.0, (local.y + focus.y) / 2.0};
        return qoCalCrossCircles(&kOrigin, A, &mid, half, out);
    };
    const bool nearSecond = d2 < d1;
    DPoint g[2];
    // From a point inside or on the ellipse the two circles do not cross twice, so there is no
    // pair of tangents.
    if (feet(nearSecond ? f2 : f1, (nearSecond ? d2 : d1) / 2.0, g) != 2) return 0;
    int pos = 0;
    qoCalPosCircle(&kOrigin, A, &local, &pos);
    DPoint q1;
    DPoint q2;
    int r1;
    int r2;
    // A foot that coincides with the point defines no line. This happens when the point lies on
    // the auxiliary circle: it is then the near focus's foot on one tangent and the far focus's
    // foot on the other. Taking the remaining foot of each focus therefore yields both tangents
    // once.
    if (pos != 0) {
        r1 = TouchResult(TouchingPoint(local, g[0], A, B, f, &q1));
        r2 = TouchResult(TouchingPoint(local, g[1], A, B, f, &q2));
    } else {
        // The point is one of the feet itself: take the other, and one of the far focus.
        r1 = TouchResult(
            TouchingPoint(local, Distance(local, g[0]) < 1e-6 ? g[1] : g[0], A, B, f, &q1));
        DPoint h[2];
        if (feet(nearSecond ? f1 : f2, (nearSecond ? d1 : d2) / 2.0, h) != 2) return 0;
        r2 = TouchResult(
            TouchingPoint(local, Distance(local, h[0]) < 1e-6 ? h[1] : h[0], A, B, f, &q2));
    }
    // A failure on either tangent outranks a missing one.
    if (r1 < 0 || r2 < 0) return -1;
    if (r1 == 0 || r2 == 0) return 0;
    *t1 = ToWorld(*centre, c, q1);
    *t2 = ToWorld(*centre, c, q2);
    return 2;
}

// Writes the coefficients of x^2, y^2, xy, x, y and 1, in that order, for the ellipse's equation
// set to zero. Centred at the origin with semi-axes 5 and 3 and angle 0 it gives 9, 25, 0, 0, 0,
// -225. Always returns 0.
int qoCalElpConic(const DtEllipse* e, double out[6]) noexcept {
    const DtEllipse v = *e;
    const double x0 = v.Center.x;
    const double y0 = v.Center.y;
    const double a2 = v.Rl * v.Rl;
    const double b2 = v.Rs * v.Rs;
    const double cs = cosd(v.Angle);
    const double sn = sind(v.Angle);
    const double s2 = sind(2.0 * v.Angle);
    const double P = cs * cs * b2 + sn * sn * a2;
    const double Q = cs * cs * a2 + sn * sn * b2;
    const double u = sn * y0 + cs * x0;
    const double w = sn * x0 - cs * y0;
    out[0] = P;
    out[1] = Q;
    out[2] = s2 * (b2 - a2);
    out[3] = s2 * y0 * (a2 - b2) - 2.0 * x0 * P;
    out[4] = s2 * x0 * (a2 - b2) - 2.0 * y0 * Q;
    out[5] = b2 * u * u + a2 * w * w - a2 * b2;
    return 0;
}

// Takes two conics in the coefficient order of qoCalElpConic, one after the other. Eliminating x^2
// makes x a quotient in y, and putting that into the first conic leaves a quartic in y. On any
// nonzero return count is 0, although some entries of y and x may have been written.
int qoCalCrossConics(const double conics[12], short* count, double y[4], double x[4]) noexcept {
    *count = 0;
    const double* c1 = conics;
    const double* c2 = conics + 6;
    const double A1 = c1[0], B1 = c1[1], C1 = c1[2], D1 = c1[3], E1 = c1[4], F1 = c1[5];
    const double A2 = c2[0];
    // A2 * first - A1 * second has no x^2: x (o y + w) = -r y^2 + u y + l.
    const double o = A2 * C1 - A1 * c2[2];
    const double r = A2 * B1 - A1 * c2[1];
    const double w = A2 * D1 - A1 * c2[3];
    const double u = -(A2 * E1 - A1 * c2[4]);
    const double l = -(A2 * F1 - A1 * c2[5]);
    // The first conic times (o y + w)^2, with N = n2 y^2 + n1 y + n0 the numerator of x.
    const double n2 = -r, n1 = u, n0 = l;
    const double d1 = o, d0 = w;
    // This is the quartic's leading coefficient. Near zero the degree drops and the division below
    // would blow up, so the caller gets -1.
    const double tau = B1 * o * o + A1 * r * r - C1 * o * r;
    if (std::fabs(tau) < 1e-8) return -1;
    double quartic[5] = {
        A1 * n2 * n2 + B1 * d1 * d1 + C1 * n2 * d1,
        2.0 * A1 * n2 * n1 + 2.0 * B1 * d1 * d0 + C1 * (n2 * d0 + n1 * d1) + D1 * n2 * d1 +
            E1 * d1 * d1,
        A1 * (n1 * n1 + 2.0 * n2 * n0) + B1 * d0 * d0 + C1 * (n1 * d0 + n0 * d1) +
            D1 * (n2 * d0 + n1 * d1) + 2.0 * E1 * d1 * d0 + F1 * d1 * d1,
        2.0 * A1 * n1 * n0 + C1 * n0 * d0 + D1 * (n1 * d0 + n0 * d1) + E1 * d0 * d0 +
            2.0 * F1 * d1 * d0,
        A1 * n0 * n0 + D1 * n0 * d0 + F1 * d0 * d0,
    };
    for (double& k : quartic) k /= tau;
    double re[4];
    double im[4];
    const int status = qoPolyBairstow(4, quartic, 1e-8, re, im);
    if (status != 0) return status;
    short n = 0;
    for (int i = 0; i < 4; ++i) {
        // Complex roots are no real crossings. A double root stays as two entries.
        if (std::fabs(im[i]) >= 1e-6) continue;
        const double den = o * re[i] + w;
        // Here x cannot be obtained by division, and the whole crossing is given up, not just this
        // root.
        if (std::fabs(den) < 1e-6) return -1;
        y[n] = re[i];
        x[n] = (-r * re[i] * re[i] + u * re[i] + l) / den;
        ++n;
    }
    *count = n;
    return status;
}

extern "C" {

int qoCalTangentLine2E(const DtEllipse* e1, const DtEllipse* e2, DtLine out[4]) noexcept {
    DtEllipse n[2];
    qoEllipseConvLS(e1, &n[0]);
    qoEllipseConvLS(e2, &n[1]);
    // The first centre becomes the origin for the calculation and is added back to each touching
    // point at the end.
    const DPoint origin = n[0].Center;
    for (DtEllipse& v : n) v.Center = DPoint{v.Center.x - origin.x, v.Center.y - origin.y};
    // A tangent is y = m x + k; a vertical common tangent has no such form, so the pair is
    // turned and tried again.
    for (const double phi : {0.0, 45.0, 60.0}) {
        // Starts from the unturned ellipses on each try, so the angles do not add up. Centre and
        // axis angle turn together, which moves the pair as one rigid figure.
        DtEllipse t[2] = {n[0], n[1]};
        double conic[2][6];
        double lines[12];
        for (int i = 0; i < 2; ++i) {
            DPoint c = t[i].Center;
            qoCalRotatePoint(&kOrigin, &c, &c, phi);
            t[i].Center = c;
            t[i].Angle += phi;
            double* k = conic[i];
            qoCalElpConic(&t[i], k);
            // The limits in qoCalCrossConics are absolute, so the coefficients are first brought
            // to a common size regardless of the ellipse's dimensions.
            const double scale = std::fabs(k[0]) >= std::fabs(k[1]) ? k[0] : k[1];
            for (int j = 0; j < 6; ++j) k[j] /= scale;
            const double P = k[0], Q = k[1], R = k[2], S = k[3], T = k[4], U = k[5];
            // Putting y = m x + k into the ellipse gives a quadratic in x, and a tangent makes its
            // discriminant zero. That condition is again a conic, with m in the role of x and k in
            // that of y, stored in the same coefficient order. For the unit circle it reads 4 m^2
            // - 4 k^2 + 4 = 0, so k^2 = 1 + m^2.
            double* m = lines + 6 * i;
            m[0] = T * T - 4.0 * Q * U;
            m[1] = R * R - 4.0 * P * Q;
            m[2] = 4.0 * Q * S - 2.0 * R * T;
            m[3] = 2.0 * S * T - 4.0 * R * U;
            m[4] = 2.0 * R * S - 4.0 * P * T;
            m[5] = S * S - 4.0 * P * U;
        }
        short count = 0;
        double ks[4];
        double ms[4];
        // The intercepts are passed as y and the slopes as x, matching the rows above. A failed
        // solution and an empty one both lead to the next angle.
        if (qoCalCrossConics(lines, &count, ks, ms) != 0 || count == 0) continue;
        DtLine found[4];
        for (int j = 0; j < count; ++j) {
            DPoint touch[2];
            for (int i = 0; i < 2; ++i) {
                const double P = conic[i][0], Q = conic[i][1], R = conic[i][2];
                const double S = conic[i][3], T = conic[i][4];
                const double m = ms[j];
                const double k = ks[j];
                // For a tangent the quadratic in x has a double root, so x is minus the linear
                // coefficient over twice the leading one. If that is near zero the function ends
                // with 0; out is still untouched, because the lines are collected in found first.
                const double den = 2.0 * (P + R * m + Q * m * m);
                if (std::fabs(den) < 1e-8) return 0;
                const double x = -(S + T * m + R * k + 2.0 * Q * m * k) / den;
                DPoint q{x, m * x + k};
                qoCalRotatePoint(&kOrigin, &q, &q, -phi);
                touch[i] = DPoint{q.x + origin.x, q.y + origin.y};
            }
            found[j] = DtLine{touch[0], touch[1]};
        }
        int written = 0;
        for (int j = 0; j < count; ++j) {
            // Touching points this close together do not define a direction, as where the ellipses
            // touch each other. Such lines are dropped and the others are packed to the front of
            // out.
            if (Distance(found[j].Start, found[j].End) > 0.001) out[written++] = found[j];
        }
        return written;
    }
    return 0;
}

}  // extern "C"
