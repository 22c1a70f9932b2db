#include "cad/kernel/calc/polynomials.h"

#include <cmath>

namespace {

// The power 0.3333333333333333 of the absolute value, with the sign of x.
double CubeRoot(double x) {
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
    SetRoot(roots, 0, -h, std::sqrt(-d));
    SetRoot(roots, 1, -h, -std::sqrt(-d));
    return 0;
}

void qoComplexSqrt(double re, double im, double out[2]) noexcept {
    if (im == 0.0) {
        out[0] = re >= 0.0 ? std::sqrt(re) : 0.0;
        out[1] = re >= 0.0 ? 0.0 : std::sqrt(-re);
        return;
    }
    const double g = std::sqrt(std::hypot(re, im) + std::fabs(re));
    const double k = std::sqrt(0.5);
    if (re >= 0.0) {
        out[0] = g * k;
        out[1] = im * k / g;
    } else {
        out[0] = k * std::fabs(im) / g;
        out[1] = im >= 0.0 ? g * k : -g * k;
    }
}

int qoPolyCubic(const double a[4], double roots[6]) noexcept {
    if (a[0] == 0.0) return -1;
    const double s = a[1] / (3.0 * a[0]);
    const double r = (s * (a[2] / a[0] - 2.0 * s * s) - a[3] / a[0]) / 2.0;
    const double q = s * s - a[2] / (3.0 * a[0]);
    const double d = r * r - q * q * q;
    if (d > 0.0) {
        const double h = r > 0.0 ? CubeRoot(r + std::sqrt(d)) : CubeRoot(r - std::sqrt(d));
        const double l = h + q / h;
        const double im = std::sqrt(3.0) / 2.0 * (h - q / h);
        SetRoot(roots, 0, l - s, 0.0);
        SetRoot(roots, 1, -l / 2.0 - s, im);
        SetRoot(roots, 2, -l / 2.0 - s, -im);
        return 1;
    }
    if (d < 0.0) {
        const double h = std::sqrt(q);
        const double theta = std::acos(r / (h * q));
        SetRoot(roots, 0, 2.0 * h * std::cos(theta / 3.0) - s, 0.0);
        SetRoot(roots, 1, 2.0 * h * std::cos((theta + 6.283185307179586) / 3.0) - s, 0.0);
        SetRoot(roots, 2, 2.0 * h * std::cos((theta + 12.566370614359172) / 3.0) - s, 0.0);
        return 3;
    }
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
    const double p = c - 3.0 * b * b / 8.0;
    const double q = dc + b * b * b / 8.0 - b * c / 2.0;
    const double r = -3.0 * s * s * s * s + c * s * s - dc * s + e;
    int result = 0;
    bool biquadratic =
        !(q != 0.0 && (std::fabs(q) >= 0.00001 || p == 0.0 || std::fabs(q / p) >= 1e-12));
    if (!biquadratic) {
        const double cubic[4] = {1.0, -p, -4.0 * r, 4.0 * p * r - q * q};
        double z3[6];
        qoPolyCubic(cubic, z3);
        double z = 0.0;
        bool found = false;
        for (int i = 0; i < 3 && z3[2 * i + 1] == 0.0; ++i) {
            if (z3[2 * i] - p >= 0.0) {
                z = z3[2 * i];
                found = true;
                break;
            }
        }
        if (!found) return -2;
        const double k = std::sqrt(z - p);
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
