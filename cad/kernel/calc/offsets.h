// Parallel offsets of lines and arcs, and the normal form of an ellipse (Rl >= Rs). A
// side below 0 is the left of the direction of travel, 0 or above the right; an arc
// travels counter-clockwise unless its Condition has bit 0x0001.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// Moves l by dist to the side; 0 (l unchanged) for a line of ZERO length, else 1.
int qoCalOffsetLine(DtLine* l, double dist, int side) noexcept;
// The same into out, l unchanged; out is not written for a line of ZERO length.
int qoOffsetLine(const DtLine* l, double dist, int side, DtLine* out) noexcept;
// Changes R; 0 when the offset passed through the Center (the arc then turned by 180).
int qoCalOffsetArc(DtArc* c, double dist, int side) noexcept;
// 1 when the radii were exchanged (Angle + 90, angles - 90, normalised), 0 for a copy.
int qoEllipseConvLS(const DtEllipse* in, DtEllipse* out) noexcept;

}  // extern "C"
