// Arcs from points and tangent directions. As is always the direction of the first point
// seen from the centre and Ae that of the last, so Condition (0 counter-clockwise, 1
// clockwise; other bits cleared) alone tells the way the arc runs.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// The arc from p1 through p2 to p3; 0 (and a zeroed record) for points that are collinear
// within the fixed threshold 1e-6 on the cross product.
int qoCalArc3p(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* arc) noexcept;
// The arc leaving p1 in the direction tangent and ending at p2; 0 when the points are at
// most 0.001 apart or the tangent runs within sin 0.001 of the chord (then only Condition
// is written, as 0).
int qoCalArcVec(const DPoint* p1, double tangent, const DPoint* p2, DtArc* arc) noexcept;
// The arc whose centre lies on the normals at p1 and p2; 0 when they are parallel (then
// only Center is written, as (0, 0)). R is the distance to p1.
int qoCalArc2Vec(const DPoint* p1, double tangent1, const DPoint* p2, double tangent2,
                 DtArc* arc) noexcept;

}  // extern "C"
