// What the arc-length dimension tests share: arcs about the origin and points by polar
// coordinates.
#pragma once

#include <cmath>
#include <cstdint>

#include "cad/kernel/calc/records.h"

inline DtArc DimTestArc(double r, double as, double ae, std::uint16_t condition = 0) {
    DtArc a{};
    a.R = r;
    a.As = as;
    a.Ae = ae;
    a.Condition = condition;
    return a;
}

inline DPoint DimTestPolar(double r, double deg) {
    const double t = deg * 3.141592653589793 / 180.0;
    return DPoint{r * std::cos(t), r * std::sin(t)};
}
