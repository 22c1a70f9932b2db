// Crossings of circles, circular arcs and ellipses with ellipses and elliptic arcs (the
// crossings with lines are in ellipses.h). A circle is reduced to a quartic in the frame of
// the ellipse; a second ellipse to a circle by scaling the first ellipse's minor axis up to
// its major axis.
//
// Internal forms take an ellipse as its centre, full axis lengths a >= b, rotation c in
// degrees and a counter-clockwise eccentric span; an arc as centre, radius and its
// counter-clockwise span. Points come out in the order of the quartic's roots, filtered in
// place; outputs past the count are cleared unless a function says otherwise.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// The crossings of the circular arc with the elliptic arc (both restricted to their spans),
// at most 4; points with a coordinate of 1e50 or more dropped. 1, or 0 when the computation
// failed.
int qoCalInsce(const DtArc* arc, const DtEllipse* e, DPoint out[4], int* count) noexcept;
// The crossings of the two elliptic arcs, at most 4; 0 when they are the same ellipse or
// the computation failed, else 1.
int qoCalIns2e(const DtEllipse* e1, const DtEllipse* e2, DPoint out[4], int* count) noexcept;

}  // extern "C"

// The crossings of two full circles: 0, 1 (touching) or 2, out[0] left of the direction
// from c2 to c1.
int qoCalCrossCircles(const DPoint* c1, double r1, const DPoint* c2, double r2,
                      DPoint out[2]) noexcept;
// The circle of radius R about the origin and the axis-parallel ellipse about (X, Y) with
// semi-axes A >= B: the number of crossings (0 to 4, all four outputs cleared first), 0 with
// the outputs untouched for A < B, -1001 for A or R below 1e-6.
int qoCalCrossCircleElpLocal(double X, double Y, double A, double B, double R,
                             DPoint out[4]) noexcept;
// The circular arc (centre, r, arcSpan) and the elliptic arc; 0 with *count, -1 on failure.
int qoCalCrossArcElp(const DPoint* centre, double r, const double arcSpan[2], const DPoint* eCentre,
                     double a, double b, double c, const double eSpan[2], DPoint* out0,
                     DPoint* out1, DPoint* out2, DPoint* out3, short* count) noexcept;
// The points of pts[0 .. n-1] that are distinct (a later point whose squared distance is
// below e and whose eccentric angle is within 1e-8 degrees is the same), in order: their
// number, -1 for n outside 2..4 or an eccentric angle that cannot be computed.
int qoCalElpUniquePoints(const DPoint pts[], int n, const DPoint* eCentre, double c, double a,
                         double b, DPoint out[]) noexcept;
// The two elliptic arcs: 0 with *count (all four outputs mapped back to the world, the
// unused ones included), 1 for the same ellipse, -1 on failure.
int qoCalCrossElpElp(const DPoint* centre1, const DPoint* centre2, double a1, double a2, double b1,
                     double b2, double c1, double c2, const double span1[2], const double span2[2],
                     DPoint* out0, DPoint* out1, DPoint* out2, DPoint* out3, short* count) noexcept;
// The ellipse with its y coordinates multiplied by k: new centre, axes (major first),
// rotation and eccentric span. 0, or -1 for an axis not longer than e.
int qoCalElpScaleY(const DPoint* centre, double a, double b, double c, const double span[2],
                   double k, DPoint* outCentre, double* outA, double* outB, double* outC,
                   double outSpan[2]) noexcept;
// The axes (full lengths, major first) and rotation in [0, 360) of the ellipse with the
// conjugate semi-diameters centre-p and centre-q (Rytz's construction). -1 (all outputs 0)
// when they are parallel.
int qoCalElpFromConjugate(const DPoint* p, const DPoint* q, const DPoint* centre, double* major,
                          double* minor, double* rotation) noexcept;
