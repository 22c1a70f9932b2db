// A triangle cut by the chain of a surface's boundary loop into the pieces between the
// chain and the triangle's sides, and pieces split into triangles. Merging and cutting
// surfaces take these pieces in place of the triangles that a loop crosses: the loop's
// vertexes already lie on the triangles' sides where it crosses them, so the pieces of
// neighbouring triangles meet at the same points.
#pragma once

#include <array>
#include <vector>

#include "cad/kernel/calc/records.h"

namespace terrain_detail {

// A piece: its corners counter-clockwise, the closing corner not repeated.
using Ring = std::vector<DPoint>;

// The area of the ring: positive when its corners run counter-clockwise.
double RingArea(const Ring& ring);

// The pieces into which the closed chain (its last point joins its first) cuts the
// triangle. Points nearer than eps are one point; a chain vertex on a side becomes a
// corner of the pieces on that side, also where the chain only touches it. A chain that
// misses the triangle leaves one piece, the triangle itself. Linear in the chain, with
// the chain's parts inside the triangle few.
std::vector<Ring> CutTriangleByChain(const std::array<DPoint, 3>& triangle, const std::vector<DPoint>& chain,
                                     double eps);

// The piece as triangles of its corners: ears cut off one by one, corners on a straight
// run included; no triangle without area. Empty for a ring of fewer than three corners.
std::vector<std::array<DPoint, 3>> SplitRing(const Ring& ring);

}  // namespace terrain_detail
