// Ellipse formulas written out from the definitions, for the tests to check the library
// against: the point of an eccentric angle, the implicit equation, the own frame and spans.
#pragma once

#include <cmath>

#include "cad/kernel/geom/records.h"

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

}  // namespace cad::calc::testing
