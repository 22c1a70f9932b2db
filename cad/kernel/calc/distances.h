// Shortest distances between points, segments and arcs, with the segment joining the two
// nearest points (Start on the first-named element, End on the second; may be null).
// When the elements cross, dist is 0 and both ends of the joining segment are the first
// crossing. The first of equally near candidates wins.
//
// Codes of qoMesDistLL, qoMesDistLC and qoMesDistCC: 1 apart, 2 crossing, 3 touching (the
// crossing on an end of one element only, or tangent), 4 the crossing on an end of both.
// Two arcs touch only when their circles are tangent: a crossing at the end of one arc
// only is code 2.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// To the foot when it falls on the segment, else to the nearer end (Start on a tie); a
// segment shorter than 1e-4 measures to Start and leaves conn unwritten. Returns 1.
int qoMesDistPL(const DPoint* p, const DtLine* l, double* dist, DtLine* conn) noexcept;
// From the centre: R, joined to the tip at As. Returns 1.
int qoMesDistPC(const DPoint* p, const DtArc* c, double* dist, DtLine* conn) noexcept;
int qoMesDistLL(const DtLine* a, const DtLine* b, double* dist, DtLine* conn) noexcept;
int qoMesDistLC(const DtLine* l, const DtArc* c, double* dist, DtLine* conn) noexcept;
// Concentric arcs are measured along a direction both reach (a shared end angle), else
// between their ends.
int qoMesDistCC(const DtArc* a, const DtArc* b, double* dist, DtLine* conn) noexcept;
// From the ellipse or elliptic arc to p (join from the ellipse): the nearest of its tips
// and of the feet of perpendiculars (up to four) that lie on the arc; an ellipse within e
// of a circle is measured as its arc. 1.7e308 when no candidate was found. Returns 1.
int qoMesDistEP(const DtEllipse* e, const DPoint* p, double* dist, DtLine* conn) noexcept;
// From the ellipse or elliptic arc to the segment (join from the ellipse). Returns 1.
int qoMesDistEL(const DtEllipse* e, const DtLine* l, double* dist, DtLine* conn) noexcept;

}  // extern "C"
