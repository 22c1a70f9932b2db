// Spline expansion: a SPLINE with its data (qoadGetSplineData) evaluated as a rational
// B-spline, rewritten as a chain of cubic Bezier segments and sampled adaptively into a
// point group within a tolerance; qoadExpSpline then fits the points with lines and arcs
// and hands them out framed by records of kinds 902 and 903. x and y only.
//
// Knots are made when a spline has none (from the chord lengths of its fit or control
// points), and control points from fit points by global cubic interpolation with end
// tangents. Sampling always ends: the step is bounded below.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/arcfit/line_arc_fit.h"
#include "cad/dxfdwg/qoad_convert.h"
#include "cad/dxfdwg/qoad_types.h"

using PGroup = QoadPointTable;

extern "C" {
// spline: a SPLINE record with its data; it is rewritten where knots or control points
// are made. tolerance 0: automatic. 1 when the point group has points.
std::int32_t qoadSplineToPGroup(QoadRecord* spline, PGroup* out, double tolerance);
// 1 (or the callback's last answer) when done; 0 with the last error (112, 200, 100) on
// failure or when the callback refused a record.
std::int32_t qoadExpSpline(QoadCtrl* control, std::int32_t resolve, QoadRecord* spline, QoadOutput output,
                           void* user);
void qoadDeletePGroup(PGroup* group);
void qoadCubicBernstein(double t, double out[4]);
}

namespace qoad {

// The fitting tolerance the last expansion set (a fifth of its tolerance).
double SplineFitTolerance();
// The knot vector from the fit points (mode 0) or the control points (mode 1).
bool MakeKnotVector(QoadRecord* spline, int mode);
bool MakeCtrlPoint(QoadRecord* spline);
// One cubic Bezier segment: x0..x3, y0..y3.
struct Bezier {
    double x[4], y[4];
    double X(double t) const;
    double Y(double t) const;
};
double qoadBezierMidDeviation(const Bezier& segment, double t0, double tm, double t1);
// The chain's points (3n + 1) sampled within the tolerance.
PGroup qoadBezierToPGroup(const std::vector<double>& xs, const std::vector<double>& ys, double tolerance);

}  // namespace qoad
