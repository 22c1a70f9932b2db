// The three small tests that the position, crossing and range operations rest on:
// point on a segment, angle on an arc's span, and rectangles apart.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// 1 when angle lies on the arc's counter-clockwise span widened by EPD(R) at both ends.
int qoCalChkAngle(const DtArc* c, double angle) noexcept;
// 1 when angle lies on the counter-clockwise span start -> end widened by EPD(r); a span
// of more than 360 - EPD(r) holds every angle.
int qoCalChkdegr(double start, double end, double angle, double r) noexcept;
// 1 when the rectangles are apart on some axis (exact; touching is not apart); 0 when
// either is empty (Max.x < Min.x). A rectangle with Max.y < Min.y is read with its y
// values exchanged, the caller's value unchanged.
int qoCalRectOutSide(const DRect* a, const DRect* b) noexcept;

}  // extern "C"

// 0 when q lies on the segment p1-p2 (within e of an end, or within e of the line and
// between the ends), 1 when it does not, -1 for a segment shorter than e that q is not
// near.
int qoCalPointOnSegment(const DPoint* p1, const DPoint* p2, const DPoint* q) noexcept;
// The negation of qoCalChkdegr.
int qoCalAngleOutOfRange(double start, double end, double angle, double r) noexcept;
// The same with the tolerance t = EPD(r) computed by the caller.
int qoCalAngleOutOfRangeWithin(double start, double end, double angle, double t) noexcept;
