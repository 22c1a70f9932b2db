// Shortest distances from an ellipse or elliptic arc to a circular arc and to another
// ellipse, with the segment joining the two nearest points (Start on the first-named
// element, End on the second; may be null). When the elements cross, dist is 0 and both
// ends of the joining segment are the first crossing. Candidates start from 1.7e308 and a
// later one wins only when strictly nearer.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// 0 when no candidate was found (dist is then 1.7e308), else 1.
int qoMesDistEC(const DtEllipse* e, const DtArc* c, double* dist, DtLine* conn) noexcept;
// Ellipses whose axes are equal within e are measured as their arcs. Returns 1.
int qoMesDistEE(const DtEllipse* a, const DtEllipse* b, double* dist, DtLine* conn) noexcept;

}  // extern "C"

// From ellipse a to the curve of elliptic arc b by sampling b at 13 points and narrowing
// the range around the nearest to a sixth (to a twelfth at an end of an open arc) until it
// is below 0.1 degrees. A nearer stretch between two coarse samples that lose to another
// one is not found. Returns 1.
int qoMesDistEESample(const DtEllipse* a, const DtEllipse* b, double* dist, DtLine* conn) noexcept;
