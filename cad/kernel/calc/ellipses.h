// One ellipse or elliptic arc: eccentric angles, points on it, the on-arc test, the feet of
// perpendiculars, tangent points of a direction, and its crossings with a line.
//
// The point of eccentric angle t is Center + R(Angle) (Rl cos t, Rs sin t). The exported
// functions first take the normal form (Rl >= Rs, qoEllipseConvLS); the internal forms
// take the centre, the full axis lengths a >= b (twice the semi-axes) and the rotation c
// in degrees, and a counter-clockwise eccentric span (start, end) where an arc is meant.
// Outputs given as DPoint out[2] must hold two points.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// The eccentric angle of p in the caller's axes (90 added back when the normal form
// exchanged them): 1, or 0 for an axis shorter than e.
int qoCalElpDeg(const DtEllipse* e, const DPoint* p, double* angle) noexcept;
// The points at the normal form's As and Ae, in that stored order; 1.
int qoCalElpCd(const DtEllipse* e, DPoint out[2]) noexcept;
// The point at eccentric angle t of the value as passed; 1.
int qoCalElpCdEx(const DtEllipse* e, double t, DPoint* out) noexcept;
// 1 when p is a tip or lies on the elliptic arc (focal distances within 1e-6).
int qoCalOnelp(const DtEllipse* e, const DPoint* p) noexcept;
// The crossings of the infinite line with the full ellipse; 0 when the line equation
// degenerates, else 1 with *count 0 to 2.
int qoCalInsleExt(const DtLine* line, const DtEllipse* e, DPoint out[2], int* count) noexcept;
// Of those, the ones on the segment and on the elliptic arc, packed from out[0].
int qoCalInsle(const DtLine* line, const DtEllipse* e, DPoint out[2], int* count) noexcept;
// The feet of the perpendiculars from p (1 or 2) and the distance to the first; -1 for a
// semi-axis at most e, -2 for an ellipse within e of a circle. Off the axes the nearest
// foot is solved on the foot equation from the quartic's root, so it lies on the curve.
// On failure the feet are zero and dist is not written.
int qoEllpsPer(const DPoint* p, const DtEllipse* e, DPoint feet[2], double* dist) noexcept;
// The corners of the arc's extent and, when points is not null, its four direction points
// (the two for the direction 90, then the two for 0); 1.
int qoCalElpMinMaxEx(const DtEllipse* e, DPoint* min, DPoint* max, DPoint points[4]) noexcept;
// The corners of the arc's extent from its four direction points; 0 (both corners zero)
// for an arc of zero span, else 1.
int qoCalElpMinMax(const DtEllipse* e, DPoint* min, DPoint* max) noexcept;

}  // extern "C"

// 0 and the eccentric angle of p from the major axis (not folded); -1 for |a| or |b| < e.
int qoCalElpPointAngle(const DPoint* p, const DPoint* centre, double a, double b, double c,
                       double* angle) noexcept;
int qoCalElpPointAt(const DPoint* centre, double a, double b, double c, double t,
                    DPoint* out) noexcept;
// qoCalElpPointAt for t[0] into out[0] and t[1] into out[1]; 0.
int qoCalElpEndPoints(const DPoint* centre, double a, double b, double c, const double t[2],
                      DPoint out[2]) noexcept;
// The foci on the major axis (turned by c), f1 on its negative side; semiMajor >= semiMinor.
// Returns 0.
int qoCalElpFocusPoints(const DPoint* centre, double semiMajor, double semiMinor, double c,
                        DPoint* f1, DPoint* f2) noexcept;
// 0 on the arc, 1 off it, -1 for an axis at most 1e-8.
int qoCalOnElpArc(const DPoint* centre, double a, double b, double c, const double span[2],
                  const DPoint* p) noexcept;
// 1 when the direction of p from centre, less c, lies outside span (a span of zero
// length admits every direction).
int qoCalElpChkAngleOut(const DPoint* centre, double c, const double span[2],
                        const DPoint* p) noexcept;
// Direction of to - from in radians in [0, 2 pi), components below 1e-7 snapped.
double qoCalVecAngleRad(const DPoint* from, const DPoint* to) noexcept;
// The two points of the full ellipse whose tangent has direction d, each replaced by the
// arc's tip nearer across d when its direction from the centre lies off the arc; returns 0.
int qoCalElpArcDirPoints(const DPoint* centre, double a, double b, double c, const double span[2],
                         double d, DPoint out[2]) noexcept;
// The infinite line p1-p2 and the full ellipse: 0 with *count 0 to 2 (unused outputs
// cleared), -1 when the turned line's quadratic degenerates. A vertical line gives the
// upper crossing first; any other line the one met first going from p2 toward p1.
int qoCalCrossLineElp(const DPoint* p1, const DPoint* p2, const DPoint* centre, double a, double b,
                      double c, DPoint* out1, DPoint* out2, short* count) noexcept;
// The same restricted to the eccentric span; crossings off it removed, the rest packed.
int qoCalCrossLineElpArc(const DPoint* p1, const DPoint* p2, const DPoint* centre, double a,
                         double b, double c, const double span[2], DPoint* out1, DPoint* out2,
                         short* count) noexcept;
// Folds a span into 0..360 (a span under 1e-8 becomes a whole turn).
void qoCalAngleSpanNorm(double* start, double* end) noexcept;
// 1 when angle lies outside the span (1e-8-degree slack).
int qoCalAngleOutSpan(double start, double end, double angle) noexcept;
// The two points of the full ellipse whose tangent has direction d (degrees); 1.
int qoCalElpTangentPoints(const DPoint* centre, double a, double b, double c, double d,
                          DPoint* out1, DPoint* out2) noexcept;
// The least and greatest corners over the four direction points of the arc for the
// directions 90 and 0: 0, or 1 (both corners cleared) for a span of ZERO length.
int qoCalElpArcMinMax(const DPoint* centre, double a, double b, double c, const double span[2],
                      DPoint* min, DPoint* max) noexcept;

// The same three routines under the names the value classes use.
inline int qoCalElpTangentPointDir(const DPoint* centre, double a, double b, double c, double d,
                                   DPoint out[2]) noexcept {
    return qoCalElpTangentPoints(centre, a, b, c, d, &out[0], &out[1]);
}
inline int qoCalElpArcExtremePoints(const DPoint* centre, double a, double b, double c,
                                    const double span[2], double d, DPoint out[2]) noexcept {
    return qoCalElpArcDirPoints(centre, a, b, c, span, d, out);
}
inline int qoCalElpArcExtent(const DPoint* centre, double a, double b, double c,
                             const double span[2], DPoint* min, DPoint* max) noexcept {
    return qoCalElpArcMinMax(centre, a, b, c, span, min, max);
}

namespace cad::calc {

// The local frame of an ellipse with this centre and rotation c (degrees): R(-c)(p - centre),
// and back: R(c) q + centre.
DPoint ToLocal(const DPoint& centre, double c, const DPoint& p) noexcept;
DPoint ToWorld(const DPoint& centre, double c, const DPoint& q) noexcept;
// Every foot of a perpendicular from p to the whole ellipse (2, 3 or 4 of them, a foot of
// a double root possibly twice; 4 when p lies inside the evolute), in world coordinates,
// found on the foot equation itself rather than the quartic; 0 for a semi-axis at most e.
int EllipseFeet(const DPoint& p, const DtEllipse& e, DPoint feet[4]) noexcept;
// An ellipse of normal form n whose axes are equal within e, as the arc it draws: its
// Center, R = Rl, As + Angle and Ae + Angle, its Condition, a whole turn as 0..360.
DtArc CircularEllipseArc(const DtEllipse& n) noexcept;

}  // namespace cad::calc
