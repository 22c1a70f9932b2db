// Ellipse formulas written out from the definitions, for the tests to check the library
// against: the point of an eccentric angle, the implicit equation, the own frame and spans.
#pragma once

#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/records.h"

namespace cad::calc::testing {

// p in the ellipse's own frame (centre at the origin, Rl along x).
inline DPoint OwnFrame(const DtEllipse& e, const DPoint& p) {
    const double c = std::cos(e.Angle * M_PI / 180), s = std::sin(e.Angle * M_PI / 180);
    return {(p.x - e.Center.x) * c + (p.y - e.Center.y) * s,
            -(p.x - e.Center.x) * s + (p.y - e.Center.y) * c};
}

// The point of eccentric angle t (degrees).
inline DPoint EllipseAt(const DtEllipse& e, double t) {
    const double c = std::cos(e.Angle * M_PI / 180), s = std::sin(e.Angle * M_PI / 180);
    const double x = e.Rl * std::cos(t * M_PI / 180), y = e.Rs * std::sin(t * M_PI / 180);
    return {e.Center.x + c * x - s * y, e.Center.y + s * x + c * y};
}

// x^2 / Rl^2 + y^2 / Rs^2 - 1 in the own frame: 0 on the curve, negative inside.
inline double Implicit(const DtEllipse& e, const DPoint& p) {
    const DPoint q = OwnFrame(e, p);
    return q.x * q.x / (e.Rl * e.Rl) + q.y * q.y / (e.Rs * e.Rs) - 1;
}

// Is the angle a (degrees) on the counter-clockwise span s..e?
inline bool InSpan(double s, double e, double a) {
    if (e - s >= 360 - 1e-9) return true;
    const double rel = std::fmod(std::fmod(a - s, 360) + 360, 360);
    return rel <= e - s + 1e-7;
}

// The least distance from p to the curve over the parameters s..e (degrees, s <= e): a
// dense sampling, then a golden-section search on the two intervals beside the nearest
// sample, which the distance is unimodal on at this density.
inline double NearestOnEllipse(const DtEllipse& e, double s, double t, const DPoint& p,
                               int n = 4000) {
    auto dist = [&](double a) {
        const DPoint q = EllipseAt(e, a);
        return std::hypot(q.x - p.x, q.y - p.y);
    };
    int k = 0;
    double best = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = dist(s + (t - s) * i / n);
        if (d < best) best = d, k = i;
    }
    double lo = s + (t - s) * std::max(k - 1, 0) / n;
    double hi = s + (t - s) * std::min(k + 1, n) / n;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int i = 0; i < 100; ++i) {
        const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (dist(a) < dist(b)) {
            hi = b;
        } else {
            lo = a;
        }
    }
    return std::min(best, dist((lo + hi) / 2));
}

}  // namespace cad::calc::testing
