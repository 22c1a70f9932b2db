// Section properties of the area that a loop array bounds: area, centroid, moments of
// inertia about the centroidal and principal axes, section moduli and radii of gyration.
#include <algorithm>
#include <cmath>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A quotient of a zero divisor is 0: an area without extent has no moduli or radii.
double Quotient(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// Far and near distances from the axes through the origin to the sides of the extent.
void Distances(CQoElemLoopArray& loops, double* xFar, double* xNear, double* yFar, double* yNear) {
    DRect r{};
    if (!loops.GetMaxRect(&r)) {
        *xFar = *xNear = *yFar = *yNear = 0.0;
        return;
    }
    *xFar = std::max(std::fabs(r.Min.x), std::fabs(r.Max.x));
    *xNear = std::min(std::fabs(r.Min.x), std::fabs(r.Max.x));
    *yFar = std::max(std::fabs(r.Min.y), std::fabs(r.Max.y));
    *yNear = std::min(std::fabs(r.Min.y), std::fabs(r.Max.y));
}

}  // namespace

int CQoElemLoopArray::Analize(_QoSPInfo* info, double* raw) {
    const CQoElemArray::Section t = SumSections();
    if (raw != nullptr) {
        raw[0] = t.Ix;
        raw[1] = t.Iy;
        raw[2] = t.Ixy;
    }
    const double A = t.Area;
    _QoSPInfo& o = *info;
    o = _QoSPInfo{};
    o.Area = A;
    o.Length = t.Length;
    o.Sx = t.Sx;
    o.Sy = t.Sy;
    const double xc = Quotient(t.Sy, A), yc = Quotient(t.Sx, A);
    o.CenterX = xc;
    o.CenterY = yc;
    const double ix = t.Ix - A * yc * yc, iy = t.Iy - A * xc * xc, ixy = t.Ixy - A * xc * yc;
    o.Ix = ix;
    o.Iy = iy;
    o.Ixy = ixy;

    double th;
    if (std::fabs(iy - ix) < 0.001) th = std::fabs(ixy) < 0.001 ? 0.0 : kPi / 4.0;
    else th = std::atan(2.0 * ixy / (iy - ix)) / 2.0;
    if (4.0 * ixy * std::sin(2.0 * th) - 2.0 * (ix - iy) * std::cos(2.0 * th) > 0.001) th += kPi / 2.0;
    if (ZEROANGLE(th, 0.0)) th = 0.0;
    if (th > kPi / 2.0) th -= kPi;
    o.AngleRad = th;
    o.AngleDeg = th * 180.0 / kPi;
    const double J = std::sqrt((ix - iy) * (ix - iy) + 4.0 * ixy * ixy);
    o.I1 = (ix + iy) / 2.0 + J / 2.0;
    o.I2 = (ix + iy) / 2.0 - J / 2.0;

    CQoElemLoopArray moved(*this);
    const DPoint shift{-xc, -yc};
    moved.Prll(&shift);
    moved.ResetInfo(1, -1);
    Distances(moved, &o.ExFar, &o.ExNear, &o.EyFar, &o.EyNear);
    if (std::fabs(o.AngleDeg) < 0.001) {
        o.E2Far = o.ExFar;
        o.E2Near = o.ExNear;
        o.E1Far = o.EyFar;
        o.E1Near = o.EyNear;
    } else {
        const DPoint origin{0.0, 0.0};
        moved.Rote(&origin, -o.AngleDeg);
        moved.ResetInfo(1, -1);
        Distances(moved, &o.E2Far, &o.E2Near, &o.E1Far, &o.E1Near);
    }
    o.ZxNear = Quotient(ix, o.EyNear);
    o.ZxFar = Quotient(ix, o.EyFar);
    o.ZyNear = Quotient(iy, o.ExNear);
    o.ZyFar = Quotient(iy, o.ExFar);
    o.Z1Near = Quotient(o.I1, o.E1Near);
    o.Z1Far = Quotient(o.I1, o.E1Far);
    o.Z2Near = Quotient(o.I2, o.E2Near);
    o.Z2Far = Quotient(o.I2, o.E2Far);
    auto radius = [A](double i) { return A != 0.0 && i / A >= 0.0 ? std::sqrt(i / A) : 0.0; };
    o.Rx = radius(ix);
    o.Ry = radius(iy);
    o.R1 = radius(o.I1);
    o.R2 = radius(o.I2);
    // Without an area there is no centroid to measure from.
    return A != 0.0 ? 1 : 0;
}
