// Small readers shared by the loop operations: the tips of a chain and its piece count.
// Points compare within the current error distance.
#pragma once

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace loop_points {

inline bool Same(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

inline DPoint FirstPoint(const CDtArcLine& c) {
    DPoint p{};
    c.GetPoint(0, &p, nullptr);
    return p;
}

inline DPoint LastPoint(const CDtArcLine& c) {
    DPoint p{};
    c.GetPoint(c.GetCount() - 1, &p, nullptr);
    return p;
}

// The pieces of an open chain, or of a closed one with its closing piece.
inline int PieceCount(const CDtArcLine& c) { return c.IsClose() != 0 ? c.GetCount() : c.GetCount() - 1; }

}  // namespace loop_points
