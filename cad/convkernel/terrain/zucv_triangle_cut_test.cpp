// A triangle cut by a loop's chain: the pieces cover it exactly, meet the chain's
// vertexes on its sides and become triangles without overlaps or slivers.
#include "cad/convkernel/terrain/zucv_triangle_cut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace terrain_detail {
namespace {

bool HasCorner(const std::vector<Ring>& pieces, const DPoint& p) {
    for (const Ring& ring : pieces)
        for (const DPoint& c : ring)
            if (std::hypot(c.x - p.x, c.y - p.y) < 1e-9) return true;
    return false;
}

TEST(TriangleCut, PiecesBetweenTheChainAndTheSides) {
    const std::array<DPoint, 3> t = {DPoint{0, 0}, DPoint{10, 0}, DPoint{0, 10}};
    struct Case {
        const char* what;
        std::vector<DPoint> chain;
        std::vector<double> areas;  // sorted
        std::vector<DPoint> corners;  // points some piece must have as a corner
    };
    const Case cases[] = {
        {"a chain that misses it", {{20, 20}, {30, 20}, {30, 30}}, {50}, {}},
        {"across two sides", {{-5, 2}, {4, 2}, {4, -5}, {-5, -5}}, {8, 42}, {{0, 2}, {4, 0}, {4, 2}}},
        // Its first side runs through the corner (0, 0), its vertex (5, 5) lies on the
        // long side.
        {"through a corner and on the long side", {{-2, -2}, {5, 5}, {-2, 12}}, {25, 25}, {{5, 5}}},
        {"a vertex touching a side from outside", {{3, -4}, {5, 0}, {7, -4}}, {50}, {{5, 0}}},
        {"a chain along a side", {{-1, 0}, {11, 0}, {11, -3}, {-1, -3}}, {50}, {}},
        {"an island inside", {{1, 1}, {3, 1}, {1, 3}}, {2, 48}, {{3, 1}}},
        {"a chain vertex inside", {{-1, 1}, {3, 3}, {-1, 5}}, {4.5, 45.5}, {{3, 3}, {0, 1.5}, {0, 4.5}}},
    };
    for (const Case& c : cases) {
        const std::vector<Ring> pieces = CutTriangleByChain(t, c.chain, 1e-6);
        std::vector<double> areas;
        for (const Ring& ring : pieces) areas.push_back(RingArea(ring));
        std::sort(areas.begin(), areas.end());
        ASSERT_EQ(areas.size(), c.areas.size()) << c.what;
        for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(areas[i], c.areas[i], 1e-9) << c.what;
        for (const DPoint& p : c.corners) EXPECT_TRUE(HasCorner(pieces, p)) << c.what << " " << p.x << "," << p.y;
        // Every piece splits into triangles that cover it and have area of their own.
        for (const Ring& ring : pieces) {
            double sum = 0.0;
            for (const auto& tri : SplitRing(ring)) {
                const double a = RingArea(Ring(tri.begin(), tri.end()));
                EXPECT_GT(a, 0.0) << c.what;
                sum += a;
            }
            EXPECT_NEAR(sum, RingArea(ring), 1e-9) << c.what;
        }
    }
    // A clockwise triangle is cut the same; one without area gives nothing.
    EXPECT_EQ(CutTriangleByChain({DPoint{0, 0}, DPoint{0, 10}, DPoint{10, 0}}, cases[1].chain, 1e-6).size(), 2u);
    EXPECT_TRUE(CutTriangleByChain({DPoint{0, 0}, DPoint{5, 5}, DPoint{10, 10}}, cases[1].chain, 1e-6).empty());
}

TEST(TriangleCut, RingsWithCornersOnStraightRunsSplitWithoutSlivers) {
    // A triangle whose sides carry several corners, and a notched ring.
    const Ring runs = {{0, 0}, {2, 0}, {5, 0}, {10, 0}, {5, 5}, {0, 10}, {0, 4}};
    const Ring notch = {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}};
    for (const Ring& ring : {runs, notch}) {
        double sum = 0.0;
        for (const auto& tri : SplitRing(ring)) {
            const double a = RingArea(Ring(tri.begin(), tri.end()));
            EXPECT_GT(a, 1e-9);
            sum += a;
        }
        EXPECT_NEAR(sum, RingArea(ring), 1e-9);
    }
    EXPECT_TRUE(SplitRing({{0, 0}, {1, 1}}).empty());
}

}  // namespace
}  // namespace terrain_detail
