#include "cad/convkernel/geometry/zucv_pair_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using zucv_geometry::XSpan;

std::set<std::pair<int, int>> Collect(const std::vector<XSpan>& spans, double margin, bool path) {
    std::set<std::pair<int, int>> pairs;
    const auto take = [&](int a, int b) {
        EXPECT_LT(a, b);
        EXPECT_TRUE(pairs.insert({a, b}).second) << a << "," << b << " twice";
        return false;
    };
    if (path)
        zucv_geometry::SweepPathPairs(
            static_cast<int>(spans.size()), [&](int k) { return spans[static_cast<std::size_t>(k)]; }, margin, take);
    else
        zucv_geometry::SweepPairs(spans, margin, take);
    return pairs;
}

std::vector<XSpan> Walk(std::mt19937& random, int n, double maxTurn, bool grid) {
    std::uniform_real_distribution<double> turn(-maxTurn, maxTurn), step(0.0, 3.0);
    std::uniform_int_distribution<int> gridStep(0, 3), gridLength(0, 2);
    std::vector<XSpan> spans;
    double x = 0, y = 0, angle = 0;
    for (int i = 0; i < n; ++i) {
        double nx, ny;
        if (grid) {  // whole steps along the axes: equal edges, spans of no width, spans alike
            const int dir = gridStep(random), length = gridLength(random);
            nx = x + (dir == 0 ? length : dir == 2 ? -length : 0);
            ny = y + (dir == 1 ? length : dir == 3 ? -length : 0);
        } else {
            angle += turn(random);
            const double length = i % 97 == 5 ? 0.0 : step(random);  // a few points
            nx = x + length * std::cos(angle);
            ny = y + length * std::sin(angle);
        }
        spans.push_back({std::fmin(x, nx), std::fmax(x, nx), std::fmin(y, ny), std::fmax(y, ny)});
        x = nx;
        y = ny;
    }
    return spans;
}

TEST(PairSweep, APathSweepFindsTheSamePairsAsTheSweep) {
    // Walks that fold back at every step, that sweep round in long runs which cross one
    // another, and that step on a grid, of lengths around the tree's leaf size and far
    // beyond it, with margins from none to wide.
    std::mt19937 random(20261229);
    const struct {
        const char* name;
        double maxTurn;
        bool grid;
    } walks[] = {{"folding", 2.5, false}, {"sweeping", 0.15, false}, {"grid", 0.0, true}};
    for (const auto& walk : walks)
        for (const int n : {1, 2, 7, 8, 9, 17, 64, 500, 3000}) {
            for (const double margin : {0.0, 0.05, 1.0}) {
                const std::vector<XSpan> spans = Walk(random, n, walk.maxTurn, walk.grid);
                EXPECT_EQ(Collect(spans, margin, true), Collect(spans, margin, false))
                    << walk.name << " " << n << " " << margin;
            }
        }
}

TEST(PairSweep, AStopEndsThePathSweepWithTrue) {
    std::vector<XSpan> spans;
    for (int i = 0; i < 100; ++i) spans.push_back({double(i), double(i + 1), 0.0, 1.0});
    int calls = 0;
    const auto at = [&](int k) { return spans[static_cast<std::size_t>(k)]; };
    EXPECT_TRUE(zucv_geometry::SweepPathPairs(100, at, 0.0, [&](int a, int b) {
        ++calls;
        return a == 40 && b == 41;
    }));
    EXPECT_LT(calls, 99);  // the neighbours after the stop are not tried
    EXPECT_FALSE(zucv_geometry::SweepPathPairs(100, at, 0.0, [](int, int) { return false; }));
}

}  // namespace
