// Crossings of lines, circles and arcs. Every form has a plain version on the full
// circle or the infinite line and filtered versions that keep only the points on the
// segments and arc spans involved; filtering keeps the order.
//
// Point order: for a line and a circle, the first point is the crossing further along
// the direction from the line's first point to its second; for two circles, the first
// point lies on the right of the direction from the first centre to the second.
// Outputs given as DPoint out[2] must hold two points.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// 1 when the unnormalised cross product of the direction vectors is ZERO.
int qoCalParallel(const DtLine* a, const DtLine* b) noexcept;
// The crossing of the two infinite lines into out (zeroed first): 1, or 0 when they are
// parallel (|det| <= 1e-6, unnormalised) or share an end and run straight through it.
int qoCalIns2lext(const DtLine* a, const DtLine* b, DPoint* out) noexcept;
// 0 the segments cross at out, 1 the lines cross at out outside a segment, 2 no crossing.
int qoCalIns2l(const DtLine* a, const DtLine* b, DPoint* out) noexcept;
// Crossings of the two full circles: 0 (radius <= e, same centre, apart, nested), 1 the
// touching point on the line of centres, or 2.
int qoCalCross2Circle(const DtArc* c1, const DtArc* c2, DPoint out[2]) noexcept;
// Crossings on both arcs into out, their number into *count; returns 1.
int qoCalIns2c(const DtArc* a1, const DtArc* a2, DPoint out[2], int* count) noexcept;
// Crossings of the infinite line with the full circle: 0 (passes by e or more, or the
// line is degenerate), 1 (the foot of the perpendicular: touching), or 2.
int qoCalCrossLC(const DtLine* line, const DtArc* circle, DPoint out[2]) noexcept;
// Of qoCalCrossLC's points those on the segment and on the arc; returns 1.
int qoCalInslc(const DtLine* line, const DtArc* arc, DPoint out[2], int* count) noexcept;
// Of qoCalCrossLC's points those on the arc (the line infinite); returns 1.
int qoSbInslc(const DtLine* line, const DtArc* arc, DPoint out[2], int* count) noexcept;

}  // extern "C"

// Inner forms. Spans are counter-clockwise (start, end) pairs in degrees.

// qoCalIns2l on the segments a1-a2 and b1-b2.
int qoCalIns2lPoints(const DPoint* a1, const DPoint* a2, const DPoint* b1, const DPoint* b2,
                     DPoint* out) noexcept;
// Two circles about the centres of c1 and c2 with the radii r1, r2, restricted to the
// spans (0.0001-degree slack). 1 when nothing was computed (identical arcs, a radius
// <= 0), else 0 with *count; one point is written to both outputs.
int qoCalCrossArcSpans(const DtArc* c1, const DtArc* c2, double r1, double r2,
                       const double span1[2], const double span2[2], DPoint* out1, DPoint* out2,
                       int* count) noexcept;
// The infinite line p0-p1 and the circle: 0 with *count 1 (the point in both outputs) or
// 2; 1 when there is no crossing (count unwritten).
int qoCalCrossLineCircle(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                         DPoint* out1, DPoint* out2, int* count) noexcept;
// The candidates of qoCalCrossLineCircle with a flag each: 0 on the span (widened by
// EPD(r)) and on the segment p0-p1, 1 off the span, else qoCalPointOnSegment's result.
// One candidate is written to out1 only, two to both.
int qoCalCrossLineArc(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                      const double span[2], DPoint* out1, DPoint* out2, int* count,
                      int flags[2]) noexcept;
// The candidates with flag 0, compacted; none gives (0, 0) twice, one is written twice.
int qoCalCrossSegArc(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                     const double span[2], DPoint* out1, DPoint* out2, int* count) noexcept;
// Crossings of the infinite line with the circle on the span (widened by EPD(r)),
// compacted as qoCalCrossSegArc. 1 when r <= 0, else 0.
int qoCalCrossLineSpan(const DPoint* p0, const DPoint* p1, const DPoint* centre, double r,
                       const double span[2], DPoint* out1, DPoint* out2, int* count) noexcept;
