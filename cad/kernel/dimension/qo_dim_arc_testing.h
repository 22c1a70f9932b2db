// What the angular dimension tests share: points by angle and radius around the origin, and
// stored blocks as hex text.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>

#include "cad/kernel/calc/records.h"

inline DPoint DimArcPoint(double angle, double r) {
    constexpr double kDeg = 3.141592653589793 / 180.0;
    return DPoint{r * std::cos(angle * kDeg), r * std::sin(angle * kDeg)};
}

// Lower-case hex, two digits a byte, in storage order.
inline std::string DimBlockHex(const void* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}
