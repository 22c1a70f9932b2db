// Crossings of segments, infinite lines and arcs with the sides of a rectangle, and the
// checks of how an element lies against a rectangle.
//
// The sides are visited bottom, right, top, left, each directed counter-clockwise; a
// crossing at a side's end point counts on the next side only, so a corner is reported
// once. The output arrays hold every possible point: 4 for a segment or a line (one per
// side), 8 for an arc (two per side).
//
// Codes of the checks: 0 inside (border included), 1 outside and not reaching the
// rectangle, 2 both ends inside but leaving it between them, 3 exactly one end inside,
// 4 both ends outside but passing through it. A check first puts the caller's rectangle
// in order in place (Min below Max on both axes).
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

int qoCalCrossRectLine(const DRect* r, const DtLine* l, DPoint out[4]) noexcept;
int qoCalCrossRectStLine(const DRect* r, const StLine* s, DPoint out[4]) noexcept;
int qoCalCrossRectArc(const DRect* r, const DtArc* c, DPoint out[8]) noexcept;
int qoCalCrossRectEllipse(const DRect* r, const DtEllipse* e, DPoint out[8]) noexcept;

// 0 inside the closed rectangle (exact comparisons), 1 outside.
int qoCalRectCheckPoint(DRect* rect, const DPoint* p) noexcept;
// Codes 0, 1, 3 or 4 for the segment seg[0]-seg[1].
int qoCalRectCheckLine(DRect* rect, const DPoint seg[2]) noexcept;
int qoCalRectCheckArc(DRect* rect, const DtArc* arc) noexcept;
int qoCalRectCheckEllipse(DRect* rect, const DtEllipse* e) noexcept;
// The polyline is closed when Condition has bit 0x0001; it must have a point.
int qoCalRectCheckPolyLine(DRect* rect, const DtPolyLine* pl) noexcept;

}  // extern "C"
