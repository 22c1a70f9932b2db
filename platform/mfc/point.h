// CPoint of the class library: a pair of 32-bit coordinates (column and row where the
// callers keep grid cells in it).
#pragma once

#include "platform/win/types.h"

struct CPoint {
    CPoint() = default;
    CPoint(platform::win::LONG px, platform::win::LONG py) : x(px), y(py) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }

    platform::win::LONG x = 0;
    platform::win::LONG y = 0;
};
