/*
 * Finds polynomial roots, in closed form up to degree 4 and by iteration for higher degrees. The
 * closed forms build on each other: the quartic solves a cubic to split itself into two
 * quadratics, or a quadratic in the square of the unknown, and qoPolySolve picks a solver by
 * degree. They write interleaved real and imaginary parts, while the iterative solver uses two
 * separate arrays and overwrites its coefficients. Nothing is kept between calls, and each solver
 * rejects a zero leading coefficient before dividing by it.
 */
#include "cad/kernel/calc/polynomials.h"

#include <algorithm>
#include <cmath>

namespace {

// The power 0.3333333333333333 of the absolute value, with the sign of x.
double CubeRoot(double x) {
    // pow gives NaN for a negative base with a fractional exponent, so the root is taken of the
    // absolute value and the sign put back afterwards.
    const double r = std::pow(std::fabs(x), 0.3333333333333333);
    return x < 0.0 ? -r : r;
}

void SetRoot(double* roots, int i, double re, double im) {
    roots[2 * i] = re;
    roots[2 * i + 1] = im;
}

}  // namespace

int qoPolyQuadratic(const double a[3], double roots[4]) noexcept {
    if (a[0] == 0.0) return -1;
    // With h as half the normalised middle coefficient the roots are -h +- sqrt(d). For 1, -3, 2:
    // h = -1.5 and d = 2.25 - 2 = 0.25, giving 2 and then 1. The larger root comes first, and the
    // quartic depends on that.
    const double h = a[1] / (2.0 * a[0]);
    const double d = h * h - a[2] / a[0];
    if (d > 0.0) {
        SetRoot(roots, 0, -h + std::sqrt(d), 0.0);
        SetRoot(roots, 1, -h - std::sqrt(d), 0.0);
        return 2;
    }
    if (d == 0.0) {
        SetRoot(roots, 0, -h, 0.0);
        SetRoot(roots, 1, -h, 0.0);
        return 2;
    }
    // A conjugate pair returns 0 but is still written, + imaginary part first. The quartic reads
    // these slots as well.
    SetRoot(roots, 0, -h, std::sqrt(-d));
    SetRoot(roots, 1, -h, -std::sqrt(-d));
    return 0;
}

void qoComplexSqrt(double re, double im, double out[2]) noexcept {
    // Handling a real input apart also keeps g, a divisor below, from being 0 when both parts are
    // 0.
    if (im == 0.0) {
        out[0] = re >= 0.0 ? std::sqrt(re) : 0.0;
        out[1] = re >= 0.0 ? 0.0 : std::sqrt(-re);
        return;
    }
    // Adding |re| rather than re avoids cancellation. For 0 - 2i, g = sqrt(2), so the root is 1 -
    // i.
    const double g = std::sqrt(std::hypot(re, im) + std::fabs(re));
    const double k = std::sqrt(0.5);
    if (re >= 0.0) {
        out[0] = g * k;
        out[1] = im * k / g;
    } else {
        // For a negative real part the larger component is the imaginary one. It takes the sign of
        // im, which leaves the real part non-negative.
        out[0] = k * std::fabs(im) / g;
        out[1] = im >= 0.0 ? g * k : -g * k;
    }
}

int qoPolyCubic(const double a[4], double roots[6]) noexcept {
    if (a[0] == 0.0) return -1;
    // Substituting x = y - s removes the square term and leaves y^3 - 3 q y - 2 r = 0, and the
    // sign of d tells the cases apart. For 1, -6, 11, -6: s = -2, q = 1/3, r = 0 and d = -1/27, so
    // there are three real roots.
    const double s = a[1] / (3.0 * a[0]);
    const double r = (s * (a[2] / a[0] - 2.0 * s * s) - a[3] / a[0]) / 2.0;
    const double q = s * s - a[2] / (3.0 * a[0]);
    const double d = r * r - q * q * q;
    if (d > 0.0) {
        // The sign is chosen so that r and sqrt(d) add up instead of cancelling. As d > 0, the sum
        // cannot be 0, and q / h stays defined.
        const double h = r > 0.0 ? CubeRoot(r + std::sqrt(d)) : CubeRoot(r - std::sqrt(d));
        const double l = h + q / h;
        const double im = std::sqrt(3.0) / 2.0 * (h - q / h);
        SetRoot(roots, 0, l - s, 0.0);
        SetRoot(roots, 1, -l / 2.0 - s, im);
        SetRoot(roots, 2, -l / 2.0 - s, -im);
        return 1;
    }
    if (d < 0.0) {
        // Here q^3 > r^2 >= 0, so q is positive and the root is real.
        const double h = std::sqrt(q);
        // r^2 < q^3 keeps the cosine inside [-1, 1] in exact arithmetic; rounding of
        // h * q can push it one ulp out, where acos would give NaN.
        const double theta = std::acos(std::clamp(r / (h * q), -1.0, 1.0));
        // The roots are not sorted: 1, -6, 11, -6 has theta = pi / 2 and yields 3, 1, 2.
        SetRoot(roots, 0, 2.0 * h * std::cos(theta / 3.0) - s, 0.0);
        SetRoot(roots, 1, 2.0 * h * std::cos((theta + 6.283185307179586) / 3.0) - s, 0.0);
        SetRoot(roots, 2, 2.0 * h * std::cos((theta + 12.566370614359172) / 3.0) - s, 0.0);
        return 3;
    }
    // d = 0 means q^3 = r^2: a simple root and a double one, or a triple root -s when r is 0 too.
    const double f = CubeRoot(r);
    SetRoot(roots, 0, 2.0 * f - s, 0.0);
    SetRoot(roots, 1, -f - s, 0.0);
    SetRoot(roots, 2, -f - s, 0.0);
    return 3;
}

int qoPolyQuartic(const double a[5], double roots[8]) noexcept {
    if (a[0] == 0.0) return -1;
    const double b = a[1] / a[0];
    const double c = a[2] / a[0];
    const double dc = a[3] / a[0];
    const double e = a[4] / a[0];
    const double s = b / 4.0;
    // Shifting by s = b / 4 removes the cubic term, leaving y^4 + p y^2 + q y + r. Roots are
    // stored as y until the loop at the end subtracts s.
    const double p = c - 3.0 * b * b / 8.0;
    const double q = dc + b * b * b / 8.0 - b * c / 2.0;
    const double r = -3.0 * s * s * s * s + c * s * s - dc * s + e;
    int result = 0;
    // True when q is 0, or when |q| is below 0.00001 and also negligible beside a nonzero p. The
    // linear term is then dropped.
    bool biquadratic =
        !(q != 0.0 && (std::fabs(q) >= 0.00001 || p == 0.0 || std::fabs(q / p) >= 1e-12));
    if (!biquadratic) {
        // The resolvent is (z - p)(z^2 - 4 r) = q^2. Any root z with z - p >= 0 makes the quartic
        // a difference of squares, (y^2 + z / 2)^2 - (k y - l)^2, whose two factors are q1 and q2.
        const double cubic[4] = {1.0, -p, -4.0 * r, 4.0 * p * r - q * q};
        double z3[6];
        qoPolyCubic(cubic, z3);
        double z = 0.0;
        bool found = false;
        // Stops at the first root with an imaginary part; the cubic stores its real roots ahead of
        // a complex pair.
        for (int i = 0; i < 3 && z3[2 * i + 1] == 0.0; ++i) {
            if (z3[2 * i] - p >= 0.0) {
                z = z3[2 * i];
                found = true;
                break;
            }
        }
        if (!found) return -2;
        const double k = std::sqrt(z - p);
        // k is the divisor for l, so a zero k is passed on to the biquadratic branch.
        if (k == 0.0) {
            biquadratic = true;
        } else {
            const double l = q / (2.0 * k);
            const double q1[3] = {1.0, k, z / 2.0 - l};
            const double q2[3] = {1.0, -k, z / 2.0 + l};
            double r1[4];
            double r2[4];
            const bool real1 = qoPolyQuadratic(q1, r1) == 2;
            const bool real2 = qoPolyQuadratic(q2, r2) == 2;
            // A real pair goes in front of a complex one, so with a result of 2 the real roots are
            // the first two.
            const double* firstPair = (!real1 && real2) ? r2 : r1;
            const double* secondPair = (!real1 && real2) ? r1 : r2;
            for (int i = 0; i < 4; ++i) {
                roots[i] = firstPair[i];
                roots[4 + i] = secondPair[i];
            }
            result = (real1 && real2) ? 4 : ((real1 || real2) ? 2 : 0);
        }
    }
    if (biquadratic) {
        // A quadratic in w = y^2. Its roots arrive with w1 >= w2, so w1 < 0 means that neither
        // gives a real y.
        const double quad[3] = {1.0, p, r};
        double w[4];
        if (qoPolyQuadratic(quad, w) == 2) {
            const double w1 = w[0];
            const double w2 = w[2];
            const double s1 = std::sqrt(std::fabs(w1));
            const double s2 = std::sqrt(std::fabs(w2));
            if (w1 >= 0.0) {
                SetRoot(roots, 0, s1, 0.0);
                SetRoot(roots, 1, -s1, 0.0);
            } else {
                SetRoot(roots, 0, 0.0, s1);
                SetRoot(roots, 1, 0.0, -s1);
            }
            if (w2 >= 0.0) {
                SetRoot(roots, 2, s2, 0.0);
                SetRoot(roots, 3, -s2, 0.0);
            } else {
                SetRoot(roots, 2, 0.0, s2);
                SetRoot(roots, 3, 0.0, -s2);
            }
            result = (w1 >= 0.0 && w2 >= 0.0) ? 4 : (w1 >= 0.0 ? 2 : 0);
        } else {
            double root[2];
            qoComplexSqrt(w[0], w[1], root);
            SetRoot(roots, 0, root[0], root[1]);
            SetRoot(roots, 1, -root[0], -root[1]);
            qoComplexSqrt(w[2], w[3], root);
            SetRoot(roots, 2, root[0], root[1]);
            SetRoot(roots, 3, -root[0], -root[1]);
            result = 0;
        }
    }
    for (int i = 0; i < 4; ++i) roots[2 * i] -= s;
    return result;
}

// The solvers' counts of real roots are dropped: 0 means only that the roots were written, even if
// all are complex.
int qoPolySolve(const double* a, int degree, double* roots) noexcept {
    int r = -1;
    switch (degree) {
        case 1:
            if (a[0] == 0.0) return -1;
            SetRoot(roots, 0, -a[1] / a[0], 0.0);
            return 0;
        case 2:
            r = qoPolyQuadratic(a, roots);
            break;
        case 3:
            r = qoPolyCubic(a, roots);
            break;
        case 4:
            r = qoPolyQuartic(a, roots);
            break;
        default:
            return -1;
    }
    return r < 0 ? -1 : 0;
}

namespace {

// The two roots of x^2 + b x + c into slots i and i + 1.
void QuadraticFactorRoots(double b, double c, double* re, double* im, int i) {
    const double d = b * b - 4.0 * c;
    if (d >= 0.0) {
        re[i] = (-b + std::sqrt(d)) / 2.0;
        re[i + 1] = (-b - std::sqrt(d)) / 2.0;
        im[i] = im[i + 1] = 0.0;
    } else {
        re[i] = re[i + 1] = -b / 2.0;
        im[i] = std::sqrt(-d) / 2.0;
        im[i + 1] = -std::sqrt(-d) / 2.0;
    }
}

}  // namespace

int qoPolyBairstow(int degree, double a[], double tolerance, double re[], double im[]) noexcept {
    if (degree <= 1 || tolerance <= 0.0 || a[0] == 0.0) return 999;
    // Measured once on the original coefficients, so the tolerance keeps its scale while a
    // shrinks. It is above 0 because a[0] is not 0.
    double m = 0.0;
    for (int k = 0; k <= degree; ++k) m = std::max(m, std::fabs(a[k]));
    // The factor accepted j-th owns the root slots degree - 2 - 2j and the one after; its
    // (r, t) waits in the second slot until the roots are written.
    int n = degree;
    for (int j = 0; n >= 3; ++j, n -= 2) {
        double r = 1.0;
        double t = 1.0;
        bool accepted = false;
        for (int iteration = 0; iteration < 100 && !accepted; ++iteration) {
            // b_k = a_k - r b_(k-1) - t b_(k-2), and the same division of b into c; only
            // the last values of both are needed for the Newton step.
            double b1 = 0.0, b2 = 0.0;  // b_(k-1), b_(k-2)
            double c1 = 0.0, c2 = 0.0, c3 = 0.0;
            for (int k = 0; k <= n; ++k) {
                const double b = a[k] - r * b1 - t * b2;
                b2 = b1;
                b1 = b;
                if (k < n) {
                    const double c = b - r * c1 - t * c2;
                    c3 = c2;
                    c2 = c1;
                    c1 = c;
                }
            }
            // Now b1 = b_n, b2 = b_(n-1), c1 = c_(n-1), c2 = c_(n-2), c3 = c_(n-3).
            const double bn = b1;
            const double bn1 = b2;
            const double det = c2 * c2 - c1 * c3;
            // No Newton step exists for a zero determinant, so the pair is moved by 1 and tried
            // again. This uses up an iteration like any other.
            if (det == 0.0) {
                r += 1.0;
                t += 1.0;
            } else {
                r += (bn1 * c2 - bn * c3) / det;
                t += (bn * c2 - bn1 * c1) / det;
            }
            // bn and bn1 were computed for the pair before the step, so the pair kept is one step
            // further on than the one that left this remainder.
            if ((std::fabs(bn + r * bn1) + std::fabs(bn1)) / m > tolerance) continue;
            accepted = true;
            // Deflate in place by the factor that is kept, so that its roots and those of
            // the quotient belong to one factorisation.
            for (int k = 1; k <= n - 2; ++k) {
                // Ascending order matters: a[k - 1] and a[k - 2] must already be quotient
                // coefficients. Dividing 1, -6, 11, -6 by x^2 - 3 x + 2 gives a[1] = -6 + 3 = -3,
                // the factor x - 3.
                a[k] -= r * a[k - 1] + (k >= 2 ? t * a[k - 2] : 0.0);
            }
            re[degree - 1 - 2 * j] = r;
            im[degree - 1 - 2 * j] = t;
        }
        if (!accepted) return 2;
    }
    if (n == 2) {
        QuadraticFactorRoots(a[1] / a[0], a[2] / a[0], re, im, 0);
    } else {
        // An odd degree leaves a linear factor.
        re[0] = -a[1] / a[0];
        im[0] = 0.0;
    }
    // Each stored pair is passed by value before its slots are overwritten. For degree 5, n is 1,
    // and the pairs waiting in slots 2 and 4 fill slots 1 to 2 and 3 to 4.
    for (int i = n; i < degree; i += 2) QuadraticFactorRoots(re[i + 1], im[i + 1], re, im, i);
    return 0;
}
