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

// Each point alone, and all of them together, as the test of every edge finds it.
void ExpectEachPointAsEveryEdgeFindsIt(const Points& polygon, const Points& points, int round) {
    for (const Cfigtosxfcalcpoint& p : points)
        ASSERT_EQ(figtosxf_containment(polygon, {p}), InsideByEveryEdge(polygon, p) ? 1 : 2)
            << round << ": " << p.x << " " << p.y;
    const std::vector<bool> inside = figtosxf_insidepoints(polygon, points);
    ASSERT_EQ(inside.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k)
        ASSERT_EQ(inside[k], InsideByEveryEdge(polygon, points[k])) << round << ": " << points[k].x << " " << points[k].y;
}

// A comb: teeth of `count` edges going up and down between heights 0 and 1,000 from x =
// 100 to 1,100, closed over three corners below. Peaks at 100 + (2k + 1) w, valleys at
// 100 + 2k w, for w = 1,000 / count.
Points Comb(int count) {
    Points comb;
    for (int i = 0; i <= count; ++i) comb.emplace_back(100 + 1000.0 * i / count, i % 2 ? 1000 : 0);
    comb.insert(comb.end(), {{1100, -100}, {100, -100}});
    return comb;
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

TEST(FigToSxfGeometry, ContainmentOfManyPointsAtOnceAnswersAsEveryEdge) {
    const double inf = std::numeric_limits<double>::infinity();
    std::mt19937 random(11);
    auto pick = [&](const Points& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 120; ++round) {
        Points polygon;
        switch (round % 4) {
            case 0: polygon = Comb(3 + static_cast<int>(random() % 300)); break;
            case 1: {  // crossing itself, long edges over every height and width
                const int corners = 3 + static_cast<int>(random() % 200);
                for (int i = 0; i < corners; ++i) polygon.emplace_back(random() % 1000, random() % 1000);
                break;
            }
            case 2: {  // a wavy outline of short edges
                const int corners = 3 + static_cast<int>(random() % 400);
                for (int i = 0; i < corners; ++i) {
                    const double a = 6.283185307179586 * i / corners, r = 400 + 60 * std::sin(17 * a);
                    polygon.emplace_back(500 + r * std::cos(a), 500 + r * std::sin(a));
                }
                break;
            }
            default: {  // corners at the ends of the numbers, and some at no place
                const int corners = 3 + static_cast<int>(random() % 60);
                const double values[] = {0, 1, -1, 1e200, -1e200, 1e-300, 1e300, inf, -inf, 5, 10};
                for (int i = 0; i < corners; ++i)
                    polygon.emplace_back(random() % 3 ? double(random() % 20) : values[random() % 11],
                                         random() % 3 ? double(random() % 20) : values[random() % 11]);
                break;
            }
        }
        const double scale = round % 4 == 3 ? 20 : 1100;
        std::uniform_real_distribution<double> coordinate(-0.1 * scale, scale);
        Points points;
        const int count = 50 + static_cast<int>(random() % 600);
        for (int i = 0; i < count; ++i) {
            const Cfigtosxfcalcpoint a = pick(polygon), b = pick(polygon);
            const double t = (random() % 5) / 4.0;
            switch (random() % 6) {
                case 0: points.emplace_back(coordinate(random), coordinate(random)); break;
                case 1: points.emplace_back(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)); break;
                case 2: points.emplace_back(a.x, coordinate(random)); break;
                case 3: points.emplace_back(coordinate(random), a.y); break;  // at a corner's height
                case 4: points.emplace_back(a.x + 0.000009 * (random() % 3), a.y - 0.000011 * (random() % 2)); break;
                default: points.emplace_back(random() % 2 ? -inf : coordinate(random), coordinate(random)); break;
            }
        }
        ExpectEachPointAsEveryEdgeFindsIt(polygon, points, round);
    }
}

TEST(FigToSxfGeometry, ContainmentOfEdgesSpanningEveryHeightTakesNoTimeOfTheirProduct) {
    // Every edge of the comb spans the heights of every point: 1.6 Gi point-edge pairs.
    constexpr int kTeeth = 40000;
    const Points comb = Comb(kTeeth);
    Points points;
    for (int k = 0; k < kTeeth; ++k) {
        const double width = 1000.0 / kTeeth, y = 1 + 998.0 * k / kTeeth;
        points.emplace_back(100 + (k % 2 ? 2 * (k / 2) + 1 : 2 * (k / 2)) * width, y);  // a peak's or a valley's
    }
    const double start = platform::threads::ProcessorSeconds();
    const std::vector<bool> inside = figtosxf_insidepoints(comb, points);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 0.5);
    for (int k = 0; k < kTeeth; ++k) ASSERT_EQ(inside[k], k % 2 == 1) << k;
    for (int k = 0; k < 100; ++k) ASSERT_EQ(inside[k], InsideByEveryEdge(comb, points[k])) << k;
    EXPECT_EQ(figtosxf_containment(comb, points), 3);
}
