// A polyline for the tests of the distances to polyline values: its segments numbered and
// flagged as the polyline values number them (0x01 a segment, 0x10 the first, 0x20 the last;
// a closed polyline ends with the segment back to point 0, a closed single point has the
// segment from itself to itself).
#pragma once

#include <vector>

#include "cad/kernel/geom/records.h"

namespace cad::geom::testing {

struct TestPolyLine {
    std::vector<DPoint> points;
    bool closed = false;

    int GetDtLine(int i, DtLine* out) const {
        const int n = static_cast<int>(points.size());
        if (i < 0 || (!closed && i >= n - 1) || (closed && i >= n)) return 0;
        if (i == n - 1) {
            *out = DtLine{points[n - 1], points[0]};
            return 0x21 | (n == 1 ? 0x10 : 0);
        }
        *out = DtLine{points[i], points[i + 1]};
        return 1 | (i == 0 ? 0x10 : 0) | (!closed && i == n - 2 ? 0x20 : 0);
    }
};

}  // namespace cad::geom::testing
