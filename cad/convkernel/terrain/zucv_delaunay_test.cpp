// The surface triangulation: both paths against qdelaunay, far from the origin, on
// cocircular grids, and the copy, cancel and circle-test rules.
#include "cad/convkernel/terrain/zucv_delaunay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/terrain/zucv_terrain_testing.h"
#include "cad/kernel/geom/sync_ui.h"

using terrain_testing::IndexTriangle;

namespace {

// Stops a run after a chosen number of checks. The counter drops after each comparison, so 5 lets
// five checks pass and cancels at the sixth, while 0 cancels at the very first; once it has run
// out, later checks go on cancelling.
class CancelAfter : public CQoSyncUI {
public:
    explicit CancelAfter(int queries) : m_left(queries) {}
    int IsCancel() override { return m_left-- <= 0 ? 1 : 0; }
    int ShowProgress(const char*, int) override { return 1; }
    int StepProgress(int pos) override {
        last = pos;
        return 1;
    }
    int last = -1;

private:
    int m_left;
};

// Twice the signed area of abc in plan, positive when the corners turn counter-clockwise; z plays
// no part. For (0, 0), (10, 0), (0, 10) it is 10 * 10 - 0 * 0 = 100, a triangle of area 50.
double Cross(const DPoint3D& a, const DPoint3D& b, const DPoint3D& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Every triangle has area, all turn the same way, and together they cover the convex
// hull once (their areas add up to the hull's area).
void ExpectValidTriangulation(const CZuCvDtDelaunay& s, double hullArea) {
    const CZuCvDelaunayCoordinates& p = s.GetCoordinates();
    double sum = 0.0;
    int turn = 0;
    for (int i = 0; i < s.GetTriangles().GetCount(); ++i) {
        const ZuCvTriangle& t = s.GetTriangles()[i];
        const double c = Cross(p[t.v[0]], p[t.v[1]], p[t.v[2]]);
        // Zero has to stop the check here, since the sign below would count it as clockwise.
        ASSERT_NE(c, 0.0) << "triangle " << i;
        const int sign = c > 0 ? 1 : -1;
        // The first triangle sets the turn for the rest, so either direction is accepted as long
        // as it is the same throughout.
        if (turn == 0) turn = sign;
        ASSERT_EQ(sign, turn) << "triangle " << i;
        sum += std::fabs(c) / 2.0;
    }
    // A gap makes the sum too small and an overlap too large. The tolerance scales with the hull:
    // for the grid below, 1.14e8 * 1e-9 is about 0.11, while a single triangle there has an area
    // of 125000.
    EXPECT_NEAR(sum, hullArea, hullArea * 1e-9);
}

}  // namespace

TEST(DelaunayTest, BothPathsMatchQdelaunayOnRandomSets) {
    // Random points hardly ever put four on one empty circle, so the Delaunay triangulation is
    // unique and can be compared triangle by triangle. The cocircular grid below has no single
    // answer and is checked by area instead.
    for (const char* args : {"50 D2 t1 B1000", "400 D2 t7 B1000", "1500 D2 t42 B5000", "1000 D2 t9 B1000000"}) {
        const std::vector<DPoint3D> points = terrain_testing::Rbox(args);
        const std::set<IndexTriangle> expected = terrain_testing::Qdelaunay(points);
        // An empty reference would also match a surface without triangles, so it must not pass for
        // a result.
        ASSERT_FALSE(expected.empty()) << args;
        for (int subdivision : {0, 1}) {
            CZuCvDtDelaunay s;
            terrain_testing::Load(s, points);
            // The set in the next check would hide a triangle made twice; comparing the returned
            // count with the size of the reference set shows it.
            EXPECT_EQ(s.MakeDelaunay(subdivision, nullptr), static_cast<int>(expected.size())) << args;
            EXPECT_EQ(terrain_testing::Triangles(s), expected) << args << " path " << subdivision;
        }
    }
}

// Plane coordinates of a national grid are about 1e8 mm; the triangles must not change.
TEST(DelaunayTest, FarFromTheOriginTheTrianglesStayTheSame) {
    const std::vector<DPoint3D> points = terrain_testing::Rbox("800 D2 t11 B2000");
    const std::set<IndexTriangle> expected = terrain_testing::Qdelaunay(points);
    // Near 1e8 neighbouring doubles lie about 1.5e-8 apart, but products of two such coordinates
    // reach 1e16, where the step is 2. A circle test on the raw coordinates would lose the small
    // differences that decide it. The reference comes from the unshifted points.
    for (const auto& [dx, dy] : {std::pair{1.0e8, 1.0e8}, std::pair{-1.2e8, 3.0e7}}) {
        CZuCvDtDelaunay s;
        terrain_testing::Load(s, points, dx, dy);
        EXPECT_EQ(s.MakeDelaunay(0, nullptr), static_cast<int>(expected.size()));
        EXPECT_EQ(terrain_testing::Triangles(s), expected) << dx;
    }
}

TEST(DelaunayTest, CocircularGridGivesAValidTriangulation) {
    for (const double origin : {0.0, 1.0e8}) {
        CZuCvDtDelaunay s;
        int i = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 25; ++x) s.GetCoordinates().Add(DPoint3D{origin + x * 500.0, origin + y * 500.0, -(i++) * 1.0});
        }
        // Each of the 24 by 19 cells splits into two triangles whichever diagonal is taken, 912 in
        // all. All four corners of a cell lie on one circle, so the diagonal itself is left open.
        EXPECT_EQ(s.MakeDelaunay(0, nullptr), 2 * 24 * 19);
        ExpectValidTriangulation(s, 24 * 500.0 * 19 * 500.0);
    }
}

// A nearly flat triangle on the hull has a circumcircle that reaches past corners placed
// twenty box sizes out; such corners would take it away and leave the border short.
TEST(DelaunayTest, ThinTriangleOnTheHullIsKept) {
    struct Case {
        std::vector<DPoint3D> points;
        int triangles;
    };
    // In the first case point 1 lies 0.01 inside the edge from point 0 to point 2. The circle
    // through the three has a radius of about 500 * 500 / (2 * 0.01) = 1.25e7, some 12500 times
    // the box size of 1000.
    const Case cases[] = {
        {{{0, 0, 0}, {500, 0.01, -1}, {1000, 0, -2}, {500, 1000, -3}}, 3},
        {{{0, 0, 0}, {-0.01, 500, -1}, {0, 1000, -2}, {-300, 500, -3}}, 3},  // taller than wide
        {{{1.0e8, 1.0e8, 0}, {1.0e8 + 500, 1.0e8 - 0.001, -1}, {1.0e8 + 1000, 1.0e8, -2}, {1.0e8 + 500, 1.0e8 - 800, -3}}, 3},
    };
    for (const Case& c : cases) {
        CZuCvDtDelaunay s;
        terrain_testing::Load(s, c.points);
        EXPECT_EQ(s.MakeDelaunay(0, nullptr), c.triangles);
        // Point 1 lies just inside the hull edge 0-2, so the three triangles fan out around it;
        // {0, 1, 2} is the thin one that must survive.
        EXPECT_EQ(terrain_testing::Triangles(s), (std::set<IndexTriangle>{{0, 1, 2}, {0, 1, 3}, {1, 2, 3}}));
    }
}

TEST(DelaunayTest, SmallSetsAndDuplicates) {
    struct Case {
        std::vector<DPoint3D> points;
        int subdivision;
        int triangles;
        int points_left;
    };
    // Positions are compared in plan only: (10, 0, 2) and (10, 0, 9) count as one, and one of them
    // leaves the array. Collinear points give no triangle but all stay.
    const Case cases[] = {
        {{{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, 0, 1, 3},
        {{{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, 1, 1, 3},
        {{{0, 0, 1}, {5, 5, 2}, {10, 10, 3}}, 0, 0, 3},   // collinear
        {{{0, 0, 1}, {5, 5, 2}, {10, 10, 3}}, 1, 0, 3},   // degenerate box
        {{{0, 0, 1}, {10, 0, 2}}, 0, 0, 2},
        {{{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 0, 9}}, 0, 1, 3},  // same plan position
        {{{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 0, 9}}, 1, 1, 3},
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0, 2, 4},  // four on one circle
    };
    for (const Case& c : cases) {
        CZuCvDtDelaunay s;
        for (const DPoint3D& p : c.points) s.GetCoordinates().Add(p);
        EXPECT_EQ(s.MakeDelaunay(c.subdivision, nullptr), c.triangles);
        // The run edits the surface's own point array, so the count has to be read after it.
        EXPECT_EQ(s.GetCoordinates().GetCount(), c.points_left);
    }
}

TEST(DelaunayTest, SubdivisionKeepsTheFirstOfAMergedPosition) {
    CZuCvDtDelaunay s;
    // Farthest from the centre goes first; of the two at (10, 0) the higher.
    for (const DPoint3D& p : {DPoint3D{0, 0, 1}, DPoint3D{10, 0, 2}, DPoint3D{0, 10, 3}, DPoint3D{10, 0, 9}, DPoint3D{4, 4, 5}})
        s.GetCoordinates().Add(p);
    // (4, 4) lies inside the triangle of the other three positions, since 4 + 4 < 10, and so
    // splits it into three.
    EXPECT_EQ(s.MakeDelaunay(1, nullptr), 3);
    ASSERT_EQ(s.GetCoordinates().GetCount(), 4);
    // The run may reorder the points, so the merged one is found by its x. Counting the hits keeps
    // the test from passing when no point at x = 10 is left.
    int at10 = 0;
    for (int i = 0; i < 4; ++i) {
        if (s.GetCoordinates()[i].x != 10.0) continue;
        EXPECT_EQ(s.GetCoordinates()[i].z, 9.0);
        ++at10;
    }
    EXPECT_EQ(at10, 1);
}

TEST(DelaunayTest, InCircleCountsThePointOnTheCircleAndIsExactFarOut) {
    struct Case {
        DPoint3D a, b, c, q;
        int inside;
    };
    const double o = 1.0e8;
    // The circle through (0, 0), (2, 0) and (0, 2) has its centre at (1, 1) and a radius of
    // sqrt(2). So (2, 2) lies on it and counts as inside, while (3, 3), at twice that distance,
    // does not. At 1e8 a shift of 1e-7 is only about seven steps of a double, yet it has to change
    // the answer.
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, 1},    // on the circle
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 1, 0}, 1},
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {3, 3, 0}, 0},
        {{0, 2, 0}, {2, 0, 0}, {0, 0, 0}, {1, 1, 0}, 1},    // clockwise
        {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {1, 0, 0}, 0},    // collinear
        {{o, o, 0}, {o + 2, o, 0}, {o, o + 2, 0}, {o + 2, o + 2, 0}, 1},
        {{o, o, 0}, {o + 2, o, 0}, {o, o + 2, 0}, {o + 2.0000001, o + 2, 0}, 0},
        {{o, o, 0}, {o + 2, o, 0}, {o, o + 2, 0}, {o + 1.9999999, o + 2, 0}, 1},
        // A sliver far out: a small cross product, yet not collinear.
        {{o, o, 0}, {o + 1000, o + 0.001, 0}, {o + 2000, o, 0}, {o + 1000, o - 100, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(CZuCvDtDelaunay::InCircle(c.a, c.b, c.c, c.q), c.inside) << c.q.x;
}

TEST(DelaunayTest, CopyAndAssignmentCopyPointsAndTriangles) {
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : {DPoint3D{0, 0, 1}, DPoint3D{10, 0, 2}, DPoint3D{0, 10, 3}, DPoint3D{9, 9, 4}})
        s.GetCoordinates().Add(p);
    // The filter, the height limit and the virtual point are set on the source so that the checks
    // below can show a copy does not take them over.
    s.SetZeroFilter(1);
    const double low = 5.0;
    s.SetHeightRangeMin(&low);
    ASSERT_EQ(s.MakeDelaunay(0, nullptr), 2);
    // Added after the run because MakeDelaunay empties the virtual list.
    s.GetVirtualCoordinatesRef().Add(DPoint3D{1, 1, 1});

    const CZuCvDtDelaunay copy(s);
    CZuCvDtDelaunay assigned;
    // A point already in the target shows that assignment replaces the contents and does not
    // append to them.
    assigned.GetCoordinates().Add(DPoint3D{7, 7, 7});
    assigned = s;
    // The cast gives both list elements the same pointer type, without which the loop's list type
    // could not be deduced.
    for (const CZuCvDtDelaunay* t : {&copy, static_cast<const CZuCvDtDelaunay*>(&assigned)}) {
        EXPECT_TRUE(t->GetCoordinates() == s.GetCoordinates());
        EXPECT_TRUE(t->GetTriangles() == s.GetTriangles());
    }
    EXPECT_EQ(copy.GetVirtualCoordinates().GetCount(), 0);
    EXPECT_EQ(copy.IsZeroFilterOn(), 0);
    double z = 0.0;
    EXPECT_EQ(copy.GetHeightRangeMin(z), 0);
    EXPECT_EQ(s.GetHeightRangeMin(z), 1);
    EXPECT_EQ(z, 5.0);
}

// A cancelled run leaves the points it was given (sorted), without the construction
// points, and no triangles.
TEST(DelaunayTest, CancelLeavesNoConstructionPoints) {
    for (int subdivision : {0, 1}) {
        // 0 stops the run at its first check, 5 lets it get under way before it stops.
        for (int queries : {0, 5}) {
            CZuCvDtDelaunay s;
            const std::vector<DPoint3D> points = terrain_testing::Rbox("40 D2 t5 B100");
            terrain_testing::Load(s, points);
            CancelAfter cancel(queries);
            EXPECT_EQ(s.MakeDelaunay(subdivision, &cancel), -1);
            EXPECT_EQ(s.GetTriangles().GetCount(), 0);
            EXPECT_EQ(s.GetCoordinates().GetCount(), 40);
            // The input stays within 100 of the origin, so a larger x would give away a
            // construction corner left among the points.
            for (int i = 0; i < s.GetCoordinates().GetCount(); ++i) EXPECT_LE(std::fabs(s.GetCoordinates()[i].x), 100.0);
        }
    }
}

TEST(DelaunayTest, VirtualPointsAreDroppedBeforeTriangulating) {
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : {DPoint3D{0, 0, 1}, DPoint3D{10, 0, 2}, DPoint3D{0, 10, 3}, DPoint3D{50, 50, 4}})
        s.GetCoordinates().Add(p);
    s.GetVirtualCoordinatesRef().Add(DPoint3D{50, 50, 4});
    // The surface point at (50, 50) goes because the virtual list holds the same one. Had it
    // stayed, the four points would give two triangles.
    EXPECT_EQ(s.MakeDelaunay(0, nullptr), 1);
    EXPECT_EQ(s.GetCoordinates().GetCount(), 3);
    EXPECT_EQ(s.GetVirtualCoordinates().GetCount(), 0);
}

TEST(DelaunayTest, MoveTriangleVtxMovesTheVirtualCopy) {
    CZuCvDtDelaunay s;
    s.GetCoordinates().Add(DPoint3D{0, 0, 1});
    s.GetCoordinates().Add(DPoint3D{5, 5, 2});
    s.GetVirtualCoordinatesRef().Add(DPoint3D{5, 5, 2});
    // The vertex is number 1 in the surface but number 0 in the virtual list, so its copy has to
    // be found by value, not by index. The new position has no z, and the vertex keeps its height
    // of 2.
    EXPECT_EQ(s.MoveTriangleVtx(1, DPoint{7, 8}), 1);
    EXPECT_EQ(s.GetCoordinates()[1].x, 7.0);
    EXPECT_EQ(s.GetCoordinates()[1].z, 2.0);
    EXPECT_EQ(s.GetVirtualCoordinates()[0].y, 8.0);
}
