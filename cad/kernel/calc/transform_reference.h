// The transforms written out from their definitions, and the travel of arcs and elliptic
// arcs as points, for the tests to compare the library's transforms against.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "cad/kernel/calc/ellipse_reference.h"
#include "cad/kernel/calc/records.h"

namespace cad::calc::testing {

using PointMap = std::function<DPoint(const DPoint&)>;

// The travel of an arc or elliptic arc from its start tip: the signed sweep in degrees
// (negative clockwise), a whole turn for a full one.
inline double Sweep(double as, double ae, std::uint16_t condition) {
    const bool cw = (condition & kDtClockwise) != 0;
    if (condition & kDtFull) return cw ? -360 : 360;
    double d = std::fmod(cw ? as - ae : ae - as, 360.0);
    if (d <= 0) d += 360;
    return cw ? -d : d;
}

// Points of the arc from its start tip in its direction of travel, from the definition.
inline std::vector<DPoint> Travel(const DtArc& a, int n = 24) {
    std::vector<DPoint> pts;
    const double sweep = Sweep(a.As, a.Ae, a.Condition);
    for (int k = 0; k <= n; ++k) {
        const double t = (a.As + sweep * k / n) * M_PI / 180;
        pts.push_back({a.Center.x + a.R * std::cos(t), a.Center.y + a.R * std::sin(t)});
    }
    return pts;
}

inline std::vector<DPoint> Travel(const DtEllipse& e, int n = 24) {
    std::vector<DPoint> pts;
    const double sweep = Sweep(e.As, e.Ae, e.Condition);
    for (int k = 0; k <= n; ++k) pts.push_back(EllipseAt(e, e.As + sweep * k / n));
    return pts;
}

inline void ExpectSamePoints(const std::vector<DPoint>& got, const std::vector<DPoint>& want,
                             double tol, int i) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, tol) << i << " sample " << k;
        EXPECT_NEAR(got[k].y, want[k].y, tol) << i << " sample " << k;
    }
}

inline std::vector<DPoint> Mapped(std::vector<DPoint> pts, const PointMap& f) {
    for (DPoint& p : pts) p = f(p);
    return pts;
}

// The three transforms written out independently of the library.
inline PointMap Rotation(DPoint c, double deg) {
    const double k = std::cos(deg * M_PI / 180), s = std::sin(deg * M_PI / 180);
    return [=](const DPoint& p) {
        return DPoint{c.x + k * (p.x - c.x) - s * (p.y - c.y),
                      c.y + s * (p.x - c.x) + k * (p.y - c.y)};
    };
}
inline PointMap Reflection(const DtLine& axis) {
    const double dx = axis.End.x - axis.Start.x, dy = axis.End.y - axis.Start.y;
    const double l2 = dx * dx + dy * dy;
    return [=](const DPoint& p) {
        const double t = ((p.x - axis.Start.x) * dx + (p.y - axis.Start.y) * dy) / l2;
        const DPoint foot{axis.Start.x + t * dx, axis.Start.y + t * dy};
        return DPoint{2 * foot.x - p.x, 2 * foot.y - p.y};
    };
}
inline PointMap Scaling(DPoint base, DPoint f) {
    return [=](const DPoint& p) {
        return DPoint{base.x + f.x * (p.x - base.x), base.y + f.y * (p.y - base.y)};
    };
}

}  // namespace cad::calc::testing
