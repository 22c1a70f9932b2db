// Trigonometry in degrees, the unit of every angle of the CAD kernel (counter-clockwise
// from +x). Nothing is snapped: sind(180) is the sine of pi in doubles; callers compare
// through the predicates of tolerance.h.
#pragma once

#include <cmath>

#include "cad/kernel/calc/tolerance.h"

extern "C" {

inline double sind(double a) noexcept {
    return std::sin(a * cad::calc::detail::kPi / 180.0);
}
inline double cosd(double a) noexcept {
    return std::cos(a * cad::calc::detail::kPi / 180.0);
}
inline double tand(double a) noexcept {
    return std::tan(a * cad::calc::detail::kPi / 180.0);
}

// 0 outside [-1, 1] (exact bounds).
inline double asind(double x) noexcept {
    if (x < -1.0 || x > 1.0) return 0.0;
    return std::asin(x) * 180.0 / cad::calc::detail::kPi;
}
inline double acosd(double x) noexcept {
    if (x < -1.0 || x > 1.0) return 0.0;
    return std::acos(x) * 180.0 / cad::calc::detail::kPi;
}
inline double atand(double x) noexcept {
    return std::atan(x) * 180.0 / cad::calc::detail::kPi;
}

// Direction of the vector (x, y) in [0, 360): y first, as the C library's atan2; 0 for
// the exact zero vector. A direction a hair below +x (a negative angle nearer 0 than half
// a unit in the last place of 360) would round up to 360: it is the largest double below.
inline double atan2d(double y, double x) noexcept {
    if (x == 0.0 && y == 0.0) return 0.0;
    const double a = std::atan2(y, x) * 180.0 / cad::calc::detail::kPi;
    if (!(a < 0.0)) return a;
    const double turned = a + 360.0;
    return turned < 360.0 ? turned : std::nextafter(360.0, 0.0);
}

}  // extern "C"
