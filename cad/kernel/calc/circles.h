// Circles from three conditions. Each letter of a name is one condition, in the order of the
// arguments: C a centre, R a radius, S a start point (x, y) with a tangent direction in
// degrees, P a point the circle passes through, L a line it touches (the infinite line
// through Start and End), A a circle it touches (Center and R of the arc; its angles are not
// looked at). The letters are sorted C, R, S, P, L, A: a caller with elements of several
// kinds sorts them the same way (points before lines before arcs) to pick the member.
//
// Results are DtArc records written one after another from out[0]; the return value is their
// number, and out must hold the member's largest count (given with each one). Only Center
// and R carry a result: the records are zeroed, except those built through three points,
// which are full circles (As 0, Ae 360, Condition 2). A line whose ends coincide, a circle
// whose R is ZERO (or negative), two coinciding points and, for the R members, a radius that
// is ZERO or negative give 0. Where several constructions contribute, their results come in
// the order of the constructions, duplicates (centre within e on both axes and the same
// radius) dropped after the first.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// 1, or 0 when the radius is ZERO; the record is written either way.
int qoCalArcCP(const DPoint* centre, const DPoint* p, DtArc* out) noexcept;
// 1, or 0 when the centre lies on the line.
int qoCalArcCL(const DPoint* centre, const DtLine* line, DtArc* out) noexcept;
// 0 to 2: the centre on the circle gives one circle of twice its radius, the same centre the
// circle itself, a centre inside radii r - d then r + d, outside d - r then d + r.
int qoCalArcCA(const DPoint* centre, const DtArc* circle, DtArc* out) noexcept;
// Always 1: the circle on the diameter p1-p2.
int qoCalArcPP(const DPoint* p1, const DPoint* p2, DtArc* out) noexcept;
// 0 or 1: the circle leaving (start[0], start[1]) in the direction start[2] through p.
int qoCalArcSP(const double start[3], const DPoint* p, DtArc* out) noexcept;
// 0 or 1; collinear points give 0 and a zeroed record.
int qoCalArcPPP(const DPoint* p1, const DPoint* p2, const DPoint* p3, DtArc* out) noexcept;
// 0 to 2.
int qoCalArcPPL(const DPoint* p1, const DPoint* p2, const DtLine* line, DtArc* out) noexcept;
int qoCalArcPPA(const DPoint* p1, const DPoint* p2, const DtArc* circle, DtArc* out) noexcept;
int qoCalArcPLL(const DPoint* p, const DtLine* l1, const DtLine* l2, DtArc* out) noexcept;
// 0 to 14.
int qoCalArcPLA(const DPoint* p, const DtLine* line, const DtArc* circle, DtArc* out) noexcept;
// 0 to 14 (at most 4 distinct circles exist; the bound is that of its reduction).
int qoCalArcPAA(const DPoint* p, const DtArc* c1, const DtArc* c2, DtArc* out) noexcept;
// 0 to 4: the inscribed and escribed circles, or two between parallel lines.
int qoCalArcLLL(const DtLine* l1, const DtLine* l2, const DtLine* l3, DtArc* out) noexcept;
// 0 to 12.
int qoCalArcLLA(const DtLine* l1, const DtLine* l2, const DtArc* circle, DtArc* out) noexcept;
// 0 to 32 (at most 8 distinct circles exist).
int qoCalArcLAA(const DtLine* line, const DtArc* c1, const DtArc* c2, DtArc* out) noexcept;
int qoCalArcAAA(const DtArc* c1, const DtArc* c2, const DtArc* c3, DtArc* out) noexcept;
// 0 to 2.
int qoCalArcRPP(double r, const DPoint* p1, const DPoint* p2, DtArc* out) noexcept;
// 0 to 4.
int qoCalArcRPL(double r, const DPoint* p, const DtLine* line, DtArc* out) noexcept;
int qoCalArcRPA(double r, const DPoint* p, const DtArc* circle, DtArc* out) noexcept;
// 0 to 4: the crossings of the lines offset by r, in the order of the sides (+,+), (-,+),
// (+,-), (-,-) of (l1, l2), + being the right of a line's direction.
int qoCalArcRLL(double r, const DtLine* l1, const DtLine* l2, DtArc* out) noexcept;
// 0 to 32 (at most 8 distinct circles exist).
int qoCalArcRLA(double r, const DtLine* line, const DtArc* circle, DtArc* out) noexcept;
int qoCalArcRAA(double r, const DtArc* c1, const DtArc* c2, DtArc* out) noexcept;

}  // extern "C"
