// Tangent lines: from a point to a circle or an ellipse, and the common tangents of two
// circles or two ellipses. A tangent from a point is returned as its touching point; a
// common tangent as the DtLine from its touching point on the first curve to the one on
// the second.
#pragma once

#include "cad/kernel/calc/records.h"

extern "C" {

// The touching points of the two tangents from p to the circle (Center and R of the arc,
// angles ignored): 2, or 0 when p is not outside the circle.
int qoCalTangentLinePA(const DPoint* p, const DtArc* circle, DPoint out[2]) noexcept;
// Common tangents of the two circles: 4 (the outer two, then the two crossing between the
// circles), 2 (outer only: the circles overlap or touch from outside) or 0 (a radius of 0
// or less, concentric, nested, or touching from inside).
int qoCalTangentLine2A(const DtArc* c1, const DtArc* c2, DtLine out[4]) noexcept;
// Common tangents of the two ellipses, 0 to 4; tangents whose touching points lie within
// 0.001 of each other (ellipses touching there) are left out.
int qoCalTangentLine2E(const DtEllipse* e1, const DtEllipse* e2, DtLine out[4]) noexcept;

}  // extern "C"

// The touching points of the two tangents from p to the ellipse given by centre, full axes
// a >= b and rotation c: 2, 0 when there are none (p not outside the ellipse), -1 when a
// touching point cannot be computed.
int qoCalTangentLinePE(const DPoint* p, const DPoint* centre, double a, double b, double c,
                       DPoint* t1, DPoint* t2) noexcept;
// The same for the ellipse e in its long-axis-first form, given with its full axes a, b and
// rotation: the form the value classes call.
inline int qoCalElpTangentFromPoint(const DPoint* p, const DtEllipse* e, double a, double b,
                                    double rot, DPoint* t1, DPoint* t2) noexcept {
    const DPoint centre = e->Center;
    return qoCalTangentLinePE(p, &centre, a, b, rot, t1, t2);
}
// P x^2 + Q y^2 + R xy + S x + T y + U = 0 of the ellipse (its semi-axes Rl, Rs); 0.
int qoCalElpConic(const DtEllipse* e, double out[6]) noexcept;
// The common points of two conics (x^2, y^2, xy, x, y, 1 each) by eliminating x^2 and
// solving the quartic in y: the solver's status (0 success) with *count points, or -1 when
// the elimination degenerates.
int qoCalCrossConics(const double conics[12], short* count, double y[4], double x[4]) noexcept;
