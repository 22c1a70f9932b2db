#include "desktop/common/graphics/curve_pos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using platform::win::POINT;

constexpr double kPi = std::numbers::pi;

// The first point and every point Next() delivers, until it returns false.
std::vector<POINT> Walk(TCurvePos& c) {
    std::vector<POINT> points = {c.Pos};
    for (int guard = 0; guard < 100000 && c.Next(); ++guard) points.push_back(c.Pos);
    return points;
}

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

double Length(POINT a, POINT b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Every chord is short: at most 40 units plus the rounding of both ends.
void ExpectShortChords(const std::vector<POINT>& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_LE(Length(points[i - 1], points[i]), 40 + 1.5) << i;
    }
}

TEST(CurvePos, Divisions) {
    TBezierPos c;
    c.SetDivisions(7);
    EXPECT_EQ(c.Divisions, 7);
    c.SetDivisions(0);
    EXPECT_EQ(c.Divisions, 1);
    c.SetDivisions(-5);
    EXPECT_EQ(c.Divisions, 1);
    EXPECT_EQ(c.MaxStep, 40);
    EXPECT_DOUBLE_EQ(c.MinCos, std::cos(kPi / 180));
}

TEST(BezierPos, EvenlySpacedLineDeliversOnlyItsEnd) {
    TBezierPos c;
    c.Init({0, 0}, {10, 5}, {20, 10}, {30, 15});
    EXPECT_TRUE(Same(c.Pos, {0, 0}));
    ASSERT_TRUE(c.Next());
    EXPECT_TRUE(Same(c.Pos, {30, 15}));
    EXPECT_TRUE(c.Finished);
    EXPECT_FALSE(c.Next());
    EXPECT_TRUE(Same(c.Pos, {30, 15}));  // unchanged after the end
}

TEST(BezierPos, CurveInShortChords) {
    TBezierPos c;
    c.Init({0, 0}, {0, 300}, {300, 300}, {300, 0});
    EXPECT_EQ(c.Divisions, 1200);  // 300 + 300 + 2 * 300
    const std::vector<POINT> points = Walk(c);
    EXPECT_TRUE(Same(points.front(), {0, 0}));
    EXPECT_TRUE(Same(points.back(), {300, 0}));
    EXPECT_GT(points.size(), 20u);
    EXPECT_LT(points.size(), 300u);
    ExpectShortChords(points);
    // The points lie on the curve: x(t) = 900 t^2 - 600 t^3 and y = 900 t - 900 t^2 meet
    // at the top (150, 225) at t = 0.5.
    bool top = false;
    for (const POINT& p : points) top = top || (p.x >= 149 && p.x <= 151 && p.y >= 224);
    EXPECT_TRUE(top);
    for (const POINT& p : points) EXPECT_LE(p.y, 225);
}

// A curve of a file can be as long as it likes: its probe steps, one for each device
// unit of the control polygon, stop at 65536, and it still ends where it ends.
TEST(BezierPos, AnyLengthTakes65536StepsAtMost) {
    TBezierPos c;
    c.Init({-1000000000, 0}, {0, 1000000000}, {0, -1000000000}, {1000000000, 0});
    EXPECT_EQ(c.Divisions, 65536);
    const std::vector<POINT> points = Walk(c);
    EXPECT_TRUE(Same(points.back(), {1000000000, 0}));
    EXPECT_LE(points.size(), 65537u);
}

TEST(EllipseRdPos, ZeroRadiiFinishAfterOneStep) {
    TEllipseRdPos c;
    c.Init({5, 7}, 0, 0, 0, 2 * kPi, 0);
    EXPECT_EQ(c.Divisions, 1);
    EXPECT_TRUE(Same(c.Pos, {5, 7}));
    ASSERT_TRUE(c.Next());
    EXPECT_TRUE(Same(c.Pos, {5, 7}));
    EXPECT_FALSE(c.Next());
}

TEST(EllipseRdPos, CircleAndRotatedArc) {
    TEllipseRdPos c;
    c.Init({1000, 500}, 100, 100, 0, 2 * kPi, 0);
    EXPECT_EQ(c.Divisions, 942);  // round(2 * 100 * pi * 1.5)
    const std::vector<POINT> circle = Walk(c);
    EXPECT_TRUE(Same(circle.front(), {1100, 500}));
    EXPECT_TRUE(Same(circle.back(), {1100, 500}));
    for (const POINT& p : circle) {
        EXPECT_NEAR(std::hypot(p.x - 1000, p.y - 500), 100, 0.75);
    }
    ExpectShortChords(circle);
    // Chords within about 1 degree of their start tangent: a circle takes at least 120.
    EXPECT_GT(circle.size(), 120u);

    // Radii 100 and 50 turned by 90 degrees, the first quarter: from the top to the left.
    c.Init({0, 0}, 100, 50, 0, kPi / 2, kPi / 2);
    const std::vector<POINT> arc = Walk(c);
    EXPECT_TRUE(Same(arc.front(), {0, 100}));
    EXPECT_TRUE(Same(arc.back(), {-50, 0}));
    for (const POINT& p : arc) {
        const double u = p.y / 100.0;
        const double v = -p.x / 50.0;
        EXPECT_NEAR(u * u + v * v, 1, 0.03);
    }
}

TEST(SplinePos, ThroughPoints) {
    const POINT line[] = {{0, 0}, {100, 0}, {250, 0}};
    TSplinePos c;
    c.Init(line);
    EXPECT_EQ(c.Divisions, 375);  // 1.5 times the polyline length
    const std::vector<POINT> points = Walk(c);
    EXPECT_TRUE(Same(points.back(), {250, 0}));
    for (const POINT& p : points) EXPECT_EQ(p.y, 0);
    ExpectShortChords(points);
    for (size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].x, points[i - 1].x);

    const POINT bend[] = {{0, 0}, {100, 100}, {200, 0}};
    c.Init(bend);
    const std::vector<POINT> curve = Walk(c);
    EXPECT_TRUE(Same(curve.front(), {0, 0}));
    EXPECT_TRUE(Same(curve.back(), {200, 0}));
    bool passesKnot = false;
    for (const POINT& p : curve) passesKnot = passesKnot || Length(p, {100, 100}) <= 1.5;
    EXPECT_TRUE(passesKnot);
    ExpectShortChords(curve);

    const POINT single[] = {{3, 4}};
    c.Init(single);
    EXPECT_TRUE(Same(c.Pos, {3, 4}));
    ASSERT_TRUE(c.Next());
    EXPECT_TRUE(Same(c.Pos, {3, 4}));
    EXPECT_FALSE(c.Next());
}

}  // namespace
