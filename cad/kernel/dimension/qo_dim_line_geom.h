// Small geometry steps shared by the linear dimension's builders and its text placement.
#pragma once

#include <cmath>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace dimline {

inline constexpr double kDeg = 3.141592653589793 / 180.0;

inline DPoint PointAt(const CDtPolyLine& pl, int i) {
    DPoint p{};
    pl.GetPoint(i, &p);
    return p;
}

// The direction of (x, y) in [0, 360).
inline double AngleOf(double x, double y) {
    double a = std::atan2(y, x) / kDeg;
    if (a < 0) a += 360.0;
    return a;
}

// The line through p in direction angle (unit length).
inline CDtLine Through(const DPoint& p, double angle) {
    return CDtLine(p.x, p.y, p.x + std::cos(angle * kDeg), p.y + std::sin(angle * kDeg));
}

}  // namespace dimline
