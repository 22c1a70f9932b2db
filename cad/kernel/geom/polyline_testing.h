// Helpers of the polyline tests, and the fixtures of real polylines: testdata/polylines.txt,
// written by testdata/make_polylines.py from a DXF drawing (outlines with bulge arcs
// flattened to points). Each block is "name closed count" followed by count lines "x y".
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cad/kernel/geom/dt_polyline.h"

namespace cad::geom::testing {

struct FixturePolyline {
    std::vector<DPoint> points;
    int closed = 0;

    CDtPolyLine Make() const {
        return CDtPolyLine(points.data(), static_cast<int>(points.size()), closed);
    }
};

// A missing, empty or cut-off fixture file fails the calling test: a test that loops
// over the shapes would otherwise pass with none.
inline std::map<std::string, FixturePolyline> LoadFixturePolylines() {
    const char* path = VT_TESTDATA_DIR "/polylines.txt";
    std::map<std::string, FixturePolyline> out;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return out;
    }
    std::string name;
    int closed = 0;
    int count = 0;
    while (in >> name >> closed >> count) {
        FixturePolyline& f = out[name];
        f.closed = closed;
        for (int i = 0; i < count; ++i) {
            DPoint p;
            if (!(in >> p.x >> p.y)) {
                ADD_FAILURE() << path << ": " << name << " ends after " << i << " of " << count
                              << " points";
                return out;
            }
            f.points.push_back(p);
        }
    }
    if (!in.eof()) ADD_FAILURE() << path << ": unreadable text after " << out.size() << " shapes";
    if (out.empty()) ADD_FAILURE() << path << " holds no shapes";
    return out;
}

inline std::vector<DPoint> PointsOf(const CDtPolyLine& pl) {
    std::vector<DPoint> v(static_cast<std::size_t>(pl.GetCount()));
    for (int i = 0; i < pl.GetCount(); ++i) pl.GetPoint(i, &v[i]);
    return v;
}

inline void ExpectPoints(const CDtPolyLine& pl, const std::vector<DPoint>& want,
                         double tol = 1e-12) {
    const std::vector<DPoint> got = PointsOf(pl);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, tol) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, tol) << "point " << i;
    }
}

// The distance from p to the segment (a, b), computed on its own.
inline double SegmentDistance(const DPoint& p, const DPoint& a, const DPoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The least of those over the segments of the points, the closing one when closed.
inline double PolylineDistance(const DPoint& p, const std::vector<DPoint>& pts, int closed) {
    const std::size_t n = pts.size();
    double d = 1e300;
    for (std::size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        d = std::fmin(d, SegmentDistance(p, pts[i], pts[(i + 1) % n]));
    }
    return d;
}

}  // namespace cad::geom::testing
