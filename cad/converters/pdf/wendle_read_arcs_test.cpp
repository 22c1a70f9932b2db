/*
 * Tests how RecoverArcs turns Bezier segments back into arcs, lines and points, and how
 * RoundCoords snaps values to a grid. Path collects points with their kinds, draws quarter circles
 * as Bezier curves, and passes both arrays to the converter. A recovered arc takes two entries
 * after its start point, the centre and then the end, so three entries stand for one arc. The
 * switches on the converter must be set before the call, since they choose between converting and
 * rounding.
 */
#include <cmath>
#include <vector>

#include "cad/converters/pdf/wendle.h"

namespace {

constexpr double kK = 0.5522847498;  // control distance of a quarter circle, per radius

// Both arrays run in parallel: kinds[i] says how pts[i] is reached, so they must grow and shrink
// together.
struct Path {
    std::vector<DPoint> pts;
    std::vector<std::int32_t> kinds;
    void Add(double x, double y, int kind) {
        pts.push_back({x, y});
        kinds.push_back(kind);
    }
    // A quarter arc around (cx, cy) from angle a0 (a multiple of 90 degrees) by sweep +-90.
    void Quarter(double cx, double cy, double r, int a0, int sweep) {
        const double s = sweep > 0 ? 1 : -1;
        const double t0 = a0 * M_PI / 180, t1 = (a0 + sweep) * M_PI / 180;
        const DPoint p0{cx + r * std::cos(t0), cy + r * std::sin(t0)};
        const DPoint p3{cx + r * std::cos(t1), cy + r * std::sin(t1)};
        // The start point itself is not added, so it must already be the last point of the path.
        // The control points lie on the tangents: for radius 10 around the origin from 0 by +90
        // they are (10, 5.523) and (5.523, 10), and the end is (0, 10).
        Add(p0.x - s * kK * r * std::sin(t0), p0.y + s * kK * r * std::cos(t0), CQoWendle::kPathBezier);
        Add(p3.x + s * kK * r * std::sin(t1), p3.y - s * kK * r * std::cos(t1), CQoWendle::kPathBezier);
        Add(p3.x, p3.y, CQoWendle::kPathBezier);
    }
    // RecoverArcs rewrites the arrays in place and returns the new count; the entries after it are
    // stale and are cut off.
    int Recover(const CQoWendle& w) {
        const int n = w.RecoverArcs(static_cast<int>(pts.size()), pts.data(), kinds.data());
        pts.resize(n);
        kinds.resize(n);
        return n;
    }
};

Path Circle(double cx, double cy, double r, int sweep) {
    Path p;
    p.Add(cx + r, cy, CQoWendle::kPathPoint);
    for (int q = 0; q < 4; ++q) p.Quarter(cx, cy, r, q * sweep, sweep);
    return p;
}

TEST(WendleReadArcs, FourBeziersOfACircleBecomeOneArc) {
    CQoWendle w;
    w.BezeirToArc = 1;
    for (int sweep : {90, -90}) {
        Path p = Circle(5, 5, 10, sweep);
        // The 13 points of four quarters shrink to start, centre and end. Both sweeps are expected
        // as counter-clockwise here, since a full circle covers the same points either way.
        ASSERT_EQ(p.Recover(w), 3) << sweep;
        EXPECT_NEAR(p.pts[0].x, 15, 1e-6);
        EXPECT_NEAR(p.pts[1].x, 5, 1e-6);
        EXPECT_NEAR(p.pts[1].y, 5, 1e-6);
        EXPECT_EQ(p.kinds[1], CQoWendle::kPathArcCCW);
        EXPECT_EQ(p.kinds[2], CQoWendle::kPathArcCCW);
    }
}

TEST(WendleReadArcs, SegmentsOneByOne) {
    CQoWendle w;
    w.BezeirToArc = 1;
    {
        Path p;  // two quarters of one circle: one arc pair
        p.Add(10, 0, CQoWendle::kPathPoint);
        p.Quarter(0, 0, 10, 0, 90);
        p.Quarter(0, 0, 10, 90, 90);
        ASSERT_EQ(p.Recover(w), 3);
        EXPECT_EQ(p.kinds[1], CQoWendle::kPathArcCCW);
        EXPECT_NEAR(p.pts[1].x, 0, 1e-3);
        EXPECT_NEAR(p.pts[2].x, -10, 1e-9);
    }
    {
        Path p;  // quarters of two circles stay two arcs
        p.Add(10, 0, CQoWendle::kPathPoint);
        p.Quarter(0, 0, 10, 0, 90);
        // This quarter starts at (0, 10), where the first one ended, but bends the other way to
        // (-10, 20), so the two cannot share a centre.
        p.Quarter(0, 20, 10, 270, -90);
        ASSERT_EQ(p.Recover(w), 5);
        EXPECT_EQ(p.kinds[1], CQoWendle::kPathArcCCW);
        EXPECT_EQ(p.kinds[3], CQoWendle::kPathArcCW);
    }
    {
        Path p;  // collinear control points: a line; a segment that goes nowhere: a point
        p.Add(0, 0, CQoWendle::kPathPoint);
        for (double x : {1, 2, 3}) p.Add(x, 0, CQoWendle::kPathBezier);
        for (int i = 0; i < 3; ++i) p.Add(3, 0, CQoWendle::kPathBezier);
        ASSERT_EQ(p.Recover(w), 3);
        EXPECT_EQ(p.kinds[1], CQoWendle::kPathLine);
        EXPECT_EQ(p.kinds[2], CQoWendle::kPathPoint);
    }
    {
        Path p;  // S-shaped: the control points on both sides of the chord
        p.Add(0, 0, CQoWendle::kPathPoint);
        p.Add(3, 5, CQoWendle::kPathBezier);
        p.Add(6, -5, CQoWendle::kPathBezier);
        p.Add(10, 0, CQoWendle::kPathBezier);
        const std::vector<DPoint> before = p.pts;
        // No arc fits a curve that crosses its chord, so the four points come back as they were.
        ASSERT_EQ(p.Recover(w), 4);
        EXPECT_EQ(p.kinds[3], CQoWendle::kPathBezier);
        EXPECT_EQ(p.pts[1].y, before[1].y);
    }
}

TEST(WendleReadArcs, RoundingPutsArcEndsOnTheGrid) {
    CQoWendle w;
    w.BezeirToArc = 1;
    w.RoundCoord = 1;
    w.RoundCoordStep = 0.01;
    Path p;
    p.Add(10.003, 0.004, CQoWendle::kPathPoint);
    p.Quarter(0.003, 0.004, 10, 0, 90);
    ASSERT_EQ(p.Recover(w), 3);
    // Only the ends, entries 0 and 2, have to lie on the grid; the centre between them need not.
    for (int i : {0, 2}) {
        EXPECT_NEAR(p.pts[i].x * 100, std::round(p.pts[i].x * 100), 1e-6);
        EXPECT_NEAR(p.pts[i].y * 100, std::round(p.pts[i].y * 100), 1e-6);
    }
    // The centre is recomputed on the same side of the chord, near the true one.
    EXPECT_NEAR(p.pts[1].x, 0.0, 0.02);
    EXPECT_NEAR(p.pts[1].y, 0.0, 0.02);
}

TEST(WendleReadArcs, RoundCoords) {
    CQoWendle w;
    double v = 1.37;
    EXPECT_EQ(w.RoundCoords(1, &v, 0), -1);  // off
    w.RoundCoord = 1;
    struct Case {
        double step, in, out;
    } cases[] = {
        {0.25, 1.37, 1.25}, {0.25, 1.38, 1.5}, {0.003, 0.0031, 1.0 / 333},  // the grid of 0.003 is 1/333
        // Steps above 1 are their own grid.
       
        {1, 2.5, 3}, {5, 12.4, 10}, {5, 12.6, 15}, {1000, 1600, 2000},
    };
    // A step below 1 is turned into a whole number of grid lines per unit: 0.25 gives 4, and 1.37
    // * 4 = 5.48 rounds to 5, which is 1.25. For 0.003 it is 333, not 333.33.
    for (const Case& c : cases) {
        w.RoundCoordStep = c.step;
        double x = c.in;
        EXPECT_EQ(w.RoundCoords(1, &x, 0), 0);
        EXPECT_NEAR(x, c.out, 1e-9) << c.step << " " << c.in;
    }
    w.RoundCoordStep = 0.5;
    DPoint pts[2] = {{0.2, 0.8}, {1.3, -0.3}};
    // With the last argument 1 the count is in points, so two points are four doubles in a row;
    // with 0 it is in single values.
    EXPECT_EQ(w.RoundCoords(2, &pts[0].x, 1), 0);
    EXPECT_EQ(pts[1].x, 1.5);
    EXPECT_EQ(pts[1].y, -0.5);
    EXPECT_EQ(w.RoundCoords(0, nullptr, 1), 0);
    // A step this small is refused with -1, even though rounding is on.
    w.RoundCoordStep = 1e-9;
    EXPECT_EQ(w.RoundCoords(1, &v, 0), -1);
}

}  // namespace
