// Where a point lies against a line, a segment, a circle or an arc; perpendicular feet;
// parallel offset of a segment, mirror images and rotations. Sides are taken along the
// direction of travel: -1 left, 0 on the element (within the error distance e), 1 right;
// against a circle -1 inside, 0 on it, 1 outside.
#pragma once

#include <cmath>

#include "cad/kernel/calc/records.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"

namespace cad::calc {

// Both coordinate differences below the error distance.
inline bool SamePoint(const DPoint& a, const DPoint& b) noexcept {
    return ZERO(a.x - b.x) && ZERO(a.y - b.y);
}
inline double Distance(const DPoint& a, const DPoint& b) noexcept {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}
// The point of the circle about c with radius r at the angle a (degrees).
inline DPoint PointAtAngle(const DPoint& c, double r, double a) noexcept {
    return DPoint{c.x + r * cosd(a), c.y + r * sind(a)};
}
inline DPoint ArcStartPoint(const DtArc& arc) noexcept {
    return PointAtAngle(arc.Center, arc.R, arc.As);
}
inline DPoint ArcEndPoint(const DtArc& arc) noexcept {
    return PointAtAngle(arc.Center, arc.R, arc.Ae);
}

}  // namespace cad::calc

extern "C" {

int qoCalOnlin(const DtLine* line, const DPoint* p) noexcept;
int qoCalOnlin2(const DtLine* line, const DPoint* p) noexcept;
// 1 when p lies on the infinite line (side 0); 0 for a side or a degenerate line.
int qoCalOnlinExt(const DtLine* line, const DPoint* p) noexcept;
int qoCalOnCircle(const DtArc* circle, const DPoint* p) noexcept;
// On the circle, and at a tip or within the counter-clockwise span widened by EPD(R).
int qoCalOnArc(const DtArc* arc, const DPoint* p) noexcept;
// Foot of the perpendicular on the infinite line and the distance from it (dist set to 0
// first; either output may be null): -1 when the squared length is at most 1e-8 (foot not
// written), 0 when the foot lies on the segment, 1 when beyond an end.
int qoCalPerln(const DtLine* line, const DPoint* p, DPoint* foot, double* dist) noexcept;
// 1 with *side written, 0 for a line shorter than e.
int qoCalPosln(const DtLine* line, const DPoint* p, int* side) noexcept;
// 1 with *pos written, 0 when R <= 0; the arc's angles are not looked at.
int qoCalPosar(const DtArc* circle, const DPoint* p, int* pos) noexcept;
// The segment moved by dist: to the right for side 1, to the left for -1 (side is a
// factor). 0 for a degenerate segment (out not written).
int qoCalPalds(const DtLine* line, double dist, int side, DtLine* out) noexcept;
// Mirror image of p in the infinite line; a degenerate line mirrors nothing (out = p).
int qoCalVmpnt(const DtLine* line, const DPoint* p, DPoint* out) noexcept;
// out = p turned about centre by angle degrees counter-clockwise; returns 0.
int qoCalRvpnt(const DPoint* centre, const DPoint* p, DPoint* out, double angle) noexcept;
// out = the arc turned about centre; a span of 0 or 360 (within 1e-7) becomes 0..360.
// out's Condition is not written. Returns 1.
int qoCalRvarc(const DtArc* arc, const DPoint* centre, double angle, DtArc* out) noexcept;

}  // extern "C"

// Some callers hand the infinite line whose Pos is the centre of the turn.
inline int qoCalRvpnt(const StLine* s, const DPoint* p, DPoint* out, double angle) noexcept {
    const DPoint centre = s->Pos;
    return qoCalRvpnt(&centre, p, out, angle);
}

// The inner forms: 0 for success, 1 where the exported form reports 0.
int qoCalOffSeg(const DPoint* a, const DPoint* b, const DPoint* p) noexcept;
int qoCalPerlnPoints(const DPoint* a, const DPoint* b, const DPoint* p, DPoint* foot,
                     double* dist) noexcept;
int qoCalPoslnPoints(const DPoint* a, const DPoint* b, const DPoint* p, int* side) noexcept;
int qoCalPosCircle(const DPoint* centre, double r, const DPoint* p, int* pos) noexcept;
int qoCalRotatePoint(const DPoint* centre, const DPoint* p, DPoint* out, double angle) noexcept;
