// Soundness codes of surfaces: our own triangulations, crafted faults, progress and a
// grid that no longer matches the triangles.
#include <gtest/gtest.h>

#include <vector>

#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/convkernel/terrain/zucv_terrain_testing.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// Pins the numeric codes of CheckIllegalTriangle on triangulations made by MakeDelaunay and on
// small hand-made surfaces. Surface builds the latter together with their grid, while Recorder
// notes the reported positions and never cancels.
class Recorder : public CQoSyncUI {
public:
    int IsCancel() override { return 0; }
    int StepProgress(int pos) override {
        steps.push_back(pos);
        return 1;
    }
    std::vector<int> steps;
};

// Triangles name points by their place in the first list. The grid is built last, when both lists
// are complete, because it holds one mask per triangle.
CZuCvDtDelaunay Surface(std::initializer_list<DPoint3D> points, std::initializer_list<ZuCvTriangle> triangles) {
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : points) s.GetCoordinates().Add(p);
    for (const ZuCvTriangle& t : triangles) s.GetTrianglesRef().Add(t);
    s.CreateDelaunayMapInfo();
    return s;
}

}  // namespace

TEST(SurfaceCheckTest, OwnTriangulationsAreSound) {
    for (int subdivision : {0, 1}) {
        CZuCvDtDelaunay s;
        terrain_testing::Load(s, terrain_testing::Rbox("300 D2 t21 B1000"));
        ASSERT_GT(s.MakeDelaunay(subdivision, nullptr), 0);
        s.CreateDelaunayMapInfo();
        EXPECT_EQ(s.CheckIllegalTriangle(nullptr), 0);
        EXPECT_EQ(s.CheckIllegalTriangle_old(), 0);
    }
    CZuCvDtDelaunay grid;
    for (int y = 0; y < 12; ++y) {
        // Products of raw coordinates near 1.0e8 reach 1.0e16, beyond the 2^53 up to which a
        // double holds every integer, so the checks have to work on differences here.
        for (int x = 0; x < 12; ++x) grid.GetCoordinates().Add(DPoint3D{1.0e8 + x * 100.0, 1.0e8 + y * 100.0, 1.0 * x});
    }
    // 12 points a side make 11 by 11 squares of two triangles each, 242 in all.
    ASSERT_EQ(grid.MakeDelaunay(0, nullptr), 2 * 11 * 11);
    grid.CreateDelaunayMapInfo();
    EXPECT_EQ(grid.CheckIllegalTriangle(nullptr), 0);
}

TEST(SurfaceCheckTest, CraftedFaultsGiveTheirCodes) {
    const DPoint3D a{0, 0, 0}, b{10, 0, 0}, c{0, 10, 0}, d{10, 10, 0};
    struct Case {
        CZuCvDtDelaunay surface;
        int code;
    };
    // Each surface reaches its code only by passing the earlier checks. In the first case giving
    // 65, point 4 lies between 3 and 5 on its own triangle's edge, yet the answer is the missing
    // area and not 33. The last case has no crossing edges, so containment alone gives 129.
    Case cases[] = {
        {Surface({}, {}), 257},
        {Surface({a, b, c, {10, 0, 5}}, {ZuCvTriangle(0, 1, 2)}), 17},
        {Surface({a, b, c, d, {5, 5, 0}}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(1, 3, 2)}), 33},  // on the shared edge
        {Surface({a, b, c, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(3, 4, 5)}), 65},
        {Surface({a, b, c, {20, 20, 0}, {30, 20, 0}}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(3, 4, 4)}), 65},
        {Surface({a, b, c, d}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(2, 1, 0)}), 129},  // listed twice
        {Surface({a, b, c, {8, 8, 0}}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(0, 1, 3)}), 129},
        {Surface({a, b, c, d}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(1, 3, 2)}), 0},  // shared edge
        // Neighbours whose far corner is seen from the other's centroid through a corner.
        {Surface({{60, 15, 0}, {60, 10, 0}, {55, 15, 0}, {65, 35, 0}}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(2, 0, 3)}), 0},
        {Surface({a, b, c, {2, 2, 0}, {3, 2, 0}, {2, 3, 0}}, {ZuCvTriangle(0, 1, 2), ZuCvTriangle(3, 4, 5)}), 129},  // within
    };
    for (const Case& cs : cases) EXPECT_EQ(cs.surface.CheckIllegalTriangle(nullptr), cs.code);
}

TEST(SurfaceCheckTest, ProgressSharesItsRange) {
    CZuCvDtDelaunay s = Surface({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {ZuCvTriangle(0, 1, 2)});
    Recorder sync;
    ProgressParam progress(sync);
    progress.nPos = 10;
    progress.nRange = 30;
    EXPECT_EQ(s.CheckIllegalTriangle(&progress), 0);
    // Thirds of the range on top of the starting 10, and nPos is left at the end of the range.
    EXPECT_EQ(sync.steps, (std::vector<int>{20, 30, 40}));
    EXPECT_EQ(progress.nPos, 40);
}

// Triangles added after the grid was built are still compared.
TEST(SurfaceCheckTest, AStaleGridIsRebuilt) {
    CZuCvDtDelaunay s = Surface({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {8, 8, 0}}, {ZuCvTriangle(0, 1, 2)});
    // Leaves two triangles against one mask, which makes the next check rebuild the grid.
    s.GetTrianglesRef().Add(ZuCvTriangle(0, 1, 3));
    EXPECT_EQ(s.CheckIllegalTriangle(nullptr), 129);
    EXPECT_EQ(s.CheckVertexOnEdge(nullptr), 0);
    // Points on one vertical line give a box of zero width, and there are no triangles to compare.
    CZuCvDtDelaunay line = Surface({{5, 0, 0}, {5, 1, 0}, {5, 2, 0}}, {});
    EXPECT_EQ(line.CheckIllegalTriangle(nullptr), 0);
}
