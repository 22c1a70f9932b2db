// Spline: natural cubic splines. TSpline is y(x) through knots with strictly increasing x,
// TSpline2D a plane curve through points, parametrised by normalised chord length.
#pragma once

#include <span>
#include <vector>

#include "desktop/common/graphics/ext_math.h"

class TSpline {
public:
    // Takes the first count points as knots (their x must increase strictly) and
    // computes the coefficients; count is limited to the points given.
    void SetPoints(std::span<const TDblPoint> points, int count);
    // The spline at x; beyond either end the first or last piece is extrapolated. 0 with
    // no knots, the one knot's y with one.
    double Value(double x) const;

    int Count = 0;
    std::vector<double> X;
    std::vector<double> Y;
    // Per knot: the second derivative there, divided by 6 (0 at both ends).
    std::vector<double> Z;
};

class TSpline2D {
public:
    // Keeps the first point and every further point more than 1e-10 from the last one
    // kept; the parameter s runs from 0 at the first to 1 at the last kept point.
    void SetPoints(std::span<const TDblPoint> points, int count);
    double ValueX(double s) const { return SplineX.Value(s); }
    double ValueY(double s) const { return SplineY.Value(s); }

    TSpline SplineX;
    TSpline SplineY;
};
