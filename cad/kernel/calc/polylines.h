// A polyline segment by segment: the walk over its segments, and its crossings with
// lines, infinite lines, arcs, ellipses and other polylines, the perpendicular feet from a
// point, the segments' midpoints and the total length, all built on the walk.
//
// Segments run from point 0 on; a closed polyline (Condition bit 0x0001) ends with the
// segment from its last point back to point 0. A segment carries the flags 0x10 when it is
// the first, 0x20 when it is the last and 0x100 on every segment of a closed polyline.
// Output arrays belong to the caller, who gives their capacity max; every function stops as
// soon as its array is full and writes nothing for a max below 1.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// Called for each segment with its index and flags; a negative result ends the walk.
typedef int (*qoPolyLineLoopCallback)(int index, unsigned flags, const DtLine* segment, void* ctx);

// 0 for fewer than 2 points (the callback is not called); else the value the last callback
// called returned.
int qoPolyLineLoop(const DtPolyLine* pl, qoPolyLineLoopCallback callback, void* ctx) noexcept;

// The index of the first point from start on (a negative start counts as 0) within the
// error distance of p, else -1.
int qoFindPoint(int start, const DPoint* p, const DPoint* array, int count) noexcept;

// The crossing points, in walk order, each written once (a point within the error distance
// of one already written is dropped); the number written.
int qoCalCrossPolyLineL(const DtPolyLine* pl, const DtLine* l, DPoint* out, int max) noexcept;
int qoCalCrossPolyLineSL(const DtPolyLine* pl, const StLine* sl, DPoint* out, int max) noexcept;
int qoCalCrossPolyLineA(const DtPolyLine* pl, const DtArc* c, DPoint* out, int max) noexcept;
int qoCalCrossPolyLineE(const DtPolyLine* pl, const DtEllipse* e, DPoint* out, int max) noexcept;
// For each segment of pl the crossings of other with it, appended as they come: only the
// points found for one segment are checked for repeats, so a crossing at a vertex of pl is
// written once for each of its two segments.
int qoCalCrossPolyLineP(const DtPolyLine* pl, const DtPolyLine* other, DPoint* out,
                        int max) noexcept;

// The foot of the perpendicular from p on each segment with its distance, in walk order; with
// onSegmentOnly nonzero only the feet on their segment count. A segment shorter than 1e-4
// has no perpendicular: its foot is its start point, at that point's distance. The number of
// feet written.
int qoCalOnLinePolyLine(const DtPolyLine* pl, int onSegmentOnly, const DPoint* p, DPoint* feet,
                        double* dists, int max) noexcept;
// The midpoint of each segment, in walk order; their number.
int qoCalMiddlePolyLine(const DtPolyLine* pl, DPoint* out, int max) noexcept;
// The sum of the segment lengths, the closing segment included; 0 for fewer than 2 points.
double qoCalGetLengthPolyLine(const DtPolyLine* pl) noexcept;

}  // extern "C"
