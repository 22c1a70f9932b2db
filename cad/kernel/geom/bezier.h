// CBezierCurve3: one cubic Bezier segment in the plane, and the two services built on it:
// AddControlPoints makes a control polygon of whole cubic segments (3n + 1 points) from a
// run of points, and GenerateBezier3 flattens such a polygon into a polyline whose chord
// deviation from the curve stays within a tolerance (drawing units).
//
// Flags of both services: 0x1 closed (back to the first point), 0x2 smooth (joints made
// tangent-continuous by inserting points), 0x1000 complete (left-over points become a whole
// segment; GenerateBezier3 always completes), 0x2000 (GenerateBezier3) no closing straight
// piece after the last whole segment.
#pragma once

#include <vector>

#include "cad/kernel/calc/records.h"

class CDPointArray;

class CBezierCurve3 {
public:
    CBezierCurve3() noexcept;
    CBezierCurve3(double x0, double x1, double x2, double x3, double y0, double y1, double y2,
                  double y3) noexcept;
    // From the four points p[0] .. p[3].
    explicit CBezierCurve3(const DPoint* p) noexcept;
    CBezierCurve3(const CBezierCurve3&) noexcept = default;
    CBezierCurve3& operator=(const CBezierCurve3&) noexcept = default;

    // 1 when the four control points lie on one line (fixed tolerance 1e-6), else 0.
    int IsStraightLine() const noexcept { return straight; }
    // The Bernstein form at t, which may lie outside [0, 1].
    double GetX(double t) const noexcept;
    double GetY(double t) const noexcept;
    // The distance of the curve point at t2 from the chord between the points at t1 and
    // t3; -9999 when the angle at the middle point is acute (the curve folds back between
    // them); the chord's squared length when that is at most 1e-8.
    double GetError(double t1, double t2, double t3) const noexcept;

    // Rewrites pts in place into a control polygon and returns the new point count; pts
    // must have room for the points added (2n + 5 serve). n <= 2 comes back unchanged.
    static int AddControlPoints(int n, DPoint* pts, unsigned long flags) noexcept;
    // Flattens the control polygon `in` into `out` (emptied first); tol negative or ZERO
    // means 0.0001 of the polygon's length. Returns the number of points in out, -1 for an
    // empty input.
    static int GenerateBezier3(const CDPointArray& in, CDPointArray& out, unsigned long flags,
                               double tol);
    // The same into a vector that the caller keeps for many curves (emptied first, its room
    // kept): no room is zeroed and no point copied on the way.
    static int GenerateBezier3(const DPoint* in, int n, std::vector<DPoint>& out, unsigned long flags,
                               double tol);
    // The step a curve of the n defining points is drawn at: `step`, or where that is at
    // most 1e-9, half a percent of the points' box width and height together, and for a
    // Bezier polygon 0.005 of that again.
    static double StepOrDefault(const DPoint* p, int n, double step, bool bezier) noexcept;

    double X[4];
    double Y[4];
    int straight;
};
