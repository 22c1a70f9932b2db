// The geometry the SXF output classifies shapes with: curves flattened to points, and
// where a point list lies against a polygon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "cad/pdfimport/pipeline/figtosxfshapes.h"
#include "platform/threads/test_processor_time.h"

namespace {

using Points = std::vector<Cfigtosxfcalcpoint>;

Points Flatten(Cfigtosxfcalcpoint p0, Cfigtosxfcalcpoint p1, Cfigtosxfcalcpoint p2, Cfigtosxfcalcpoint p3) {
    Points out;
    figtosxf_flattenbezier(p0, p1, p2, p3, &out);
    return out;
}

// Every edge against the point: whether the banded test must count it inside.
bool InsideByEveryEdge(const Points& polygon, Cfigtosxfcalcpoint p) {
    auto zero = [](double v) { return std::fabs(v) <= 0.00001 ? 0.0 : v; };
    p = {zero(p.x), zero(p.y)};
    bool corner = false;
    for (const Cfigtosxfcalcpoint& c : polygon) corner = corner || c.IsEqual(p);
    bool in = false, edge = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; n >= 3 && i < n; j = i++) {
        const Cfigtosxfcalcpoint& a = polygon[i];
        const Cfigtosxfcalcpoint& b = polygon[j];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        const double t = std::clamp(len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0, 0.0, 1.0);
        edge = edge || std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= 0.00001;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return !corner && n >= 3 && (edge || in);
}

// Each point alone, as the test of every edge finds it: 1 inside, 2 outside.
void ExpectEachPointAsEveryEdgeFindsIt(const Points& polygon, const Points& points, int round) {
    for (const Cfigtosxfcalcpoint& p : points)
        ASSERT_EQ(figtosxf_containment(polygon, {p}), InsideByEveryEdge(polygon, p) ? 1 : 2)
            << round << ": " << p.x << " " << p.y;
}

}  // namespace

TEST(FigToSxfGeometry, ACurveGetsAPointPerFiveUnitsBetweenItsFloorAndCeiling) {
    struct Case {
        double far;               // the x of the second control point; the others lie near 0
        std::size_t lowest, highest;
    } cases[] = {
        {1, 11, 12},              // short: 10 steps of 0.1 (11 as they add up), then the end
        {500, 200, 205},          // a control polygon of ~1,000 units: one point per 5
        {1e4, 4000, 4010},        // ~20,000 units, just under the ceiling: still one per 5
        {1e9, 4097, 4097},        // beyond it: 4,096 steps, then the end
        {5e38, 4097, 4097},       // a step of 1e-38 no longer moved t past 1e-22
        {std::numeric_limits<double>::infinity(), 4097, 4097},
        {std::numeric_limits<double>::quiet_NaN(), 11, 12},
    };
    for (const Case& c : cases) {
        const Points out = Flatten({0, 0}, {1, 1}, {c.far, 2}, {3, 3});
        EXPECT_GE(out.size(), c.lowest) << c.far;
        EXPECT_LE(out.size(), c.highest) << c.far;
        EXPECT_EQ(out.back().x, 3) << c.far;
    }
}

TEST(FigToSxfGeometry, CurvesBeyondAFigureBlockOfPointsGiveTheirFloorAlone) {
    Cfigtosxfcalcpointlist list;
    Cwbflagposlist path;
    path.AddPoint(6, 0, 0);
    for (int i = 0; i < 1200; ++i) {
        path.AddPoint(4, 1, 1);
        path.AddPoint(4, 1e9, 2);
        path.AddPoint(4, 3, 3);
    }
    list.AddSubpath(path);
    // 64 MiB of points is 4 Mi of them; after that each curve adds its 11.
    const std::size_t budget = (std::size_t{64} << 20) / sizeof(Cfigtosxfcalcpoint);
    EXPECT_LE(list.points.size(), budget + 4097 + 1200 * 11);
    EXPECT_GT(list.points.size(), budget);
}

TEST(FigToSxfGeometry, ContainmentAnswersAsATestOfEveryPointAgainstEveryEdge) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Points square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        Points polygon, points;
        int state;
    } cases[] = {
        {square, {{5, 5}, {1, 9}}, 1},
        {square, {{5, 5}, {15, 5}}, 3},
        {square, {{15, 5}, {-1, -1}}, 2},
        {square, {{0, 0}, {10, 10}}, 2},                // corners count as outside
        {square, {{5, 0.000005}, {10.000001, 5}}, 1},   // on an edge within the tolerance
        {square, {}, 4},
        {{{0, 0}, {1, 1}}, {{0.5, 0.5}}, 2},            // no polygon of two corners
        {square, {{nan, 5}, {5, inf}, {-inf, 5}, {inf, 5}}, 2},
        {{{0, 0}, {10, 0}, {10, inf}, {0, 10}}, {{5, 5}, {5, 1e300}}, 2},  // its edges to infinity cross nothing
        // Edges to a corner of no place cross nothing: only the point on the left edge is in.
        {{{0, 0}, {nan, 0}, {10, 10}, {0, 10}}, {{5, 5}, {2, 8}, {0, 5}}, 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(figtosxf_containment(c.polygon, c.points), c.state) << i;
        ExpectEachPointAsEveryEdgeFindsIt(c.polygon, c.points, static_cast<int>(i));
    }
    // Random polygons, crossing themselves, with points on their corners and edges and at
    // scales where rounding is larger than the tolerance.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const double scale = std::pow(10.0, static_cast<int>(random() % 16) - 3);
        std::uniform_real_distribution<double> coordinate(-scale, scale);
        Points polygon, points;
        const int corners = 3 + static_cast<int>(random() % 40);
        for (int i = 0; i < corners; ++i) polygon.emplace_back(coordinate(random), coordinate(random));
        for (int i = 0; i < 60; ++i) {
            const Cfigtosxfcalcpoint& a = polygon[random() % corners];
            const Cfigtosxfcalcpoint& b = polygon[random() % corners];
            const double t = (random() % 3) / 2.0;
            switch (random() % 3) {
                case 0: points.emplace_back(coordinate(random), coordinate(random)); break;
                case 1: points.emplace_back(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)); break;
                default: points.emplace_back(a.x, coordinate(random)); break;
            }
        }
        ExpectEachPointAsEveryEdgeFindsIt(polygon, points, round);
    }
}

TEST(FigToSxfGeometry, ContainmentOfLongFlattenedCurvesTakesNoTimeOfTheirProduct) {
    // Outlines of curves at their ceiling: 1 Gi point-edge pairs, 10 s point by edge.
    // Each inner curve runs half a unit above an outer one: its points fall on both sides
    // of the outer outline, which a test of every pair (10 s) also finds.
    Points outer, inner;
    for (int i = 0; i < 8; ++i) {
        figtosxf_flattenbezier({0, double(i)}, {1, i + 1.0}, {1e9, i + 2.0}, {3, i + 3.0}, &outer);
        figtosxf_flattenbezier({0, i + 0.5}, {1, i + 1.5}, {1e9, i + 2.5}, {3, i + 3.5}, &inner);
    }
    const double start = platform::threads::ProcessorSeconds();
    EXPECT_EQ(figtosxf_containment(outer, inner), 3);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 0.5);
}
