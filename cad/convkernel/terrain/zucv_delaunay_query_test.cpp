// Heights, profiles and plan predicates of a surface.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/terrain/zucv_delaunay.h"

namespace {

// Two triangles over the square 0..10 with heights x + 2y, split along (0,0)-(10,10).
CZuCvDtDelaunay Plane() {
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : {DPoint3D{0, 0, 0}, DPoint3D{10, 0, 10}, DPoint3D{10, 10, 30}, DPoint3D{0, 10, 20}})
        s.GetCoordinates().Add(p);
    // Triangle 0 is the half below the diagonal and triangle 1 the half above it; the tests rely
    // on these indices.
    s.GetTrianglesRef().Add(ZuCvTriangle(0, 1, 2));
    s.GetTrianglesRef().Add(ZuCvTriangle(0, 2, 3));
    return s;
}

}  // namespace

TEST(SurfaceQueryTest, HeightsAtSampledPoints) {
    const CZuCvDtDelaunay s = Plane();
    struct Case {
        DPoint p;
        int found;
        double z;
    };
    // Expected heights follow from x + 2y: (1,7) gives 1 + 14 = 15. The points cover both
    // interiors, the diagonal, a corner and an outer side. The last one is off the surface and
    // must leave the preset -99 unchanged.
    const Case cases[] = {
        {{2, 1}, 1, 4}, {{1, 7}, 1, 15}, {{5, 5}, 1, 15}, {{10, 0}, 1, 10}, {{0, 5}, 1, 10}, {{11, 5}, 0, -99},
    };
    for (const Case& c : cases) {
        double z = -99;
        EXPECT_EQ(s.GetPointHeight(c.p, z), c.found) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(z, c.z, 1e-9);
    }
    EXPECT_EQ(s.FindTriangleInside(DPoint{5, 5}), 0);  // on the shared edge: the first
    EXPECT_EQ(s.FindTriangleInside(DPoint{1, 7}), 1);
    EXPECT_EQ(s.FindTriangleInside(DPoint{-1, 7}), -1);
    // These are the corners of triangle 1 in another order than it was built with, so the match
    // must not depend on corner order.
    const DPoint3D corners[3] = {{10, 10, 30}, {0, 0, 0}, {0, 10, 20}};
    EXPECT_EQ(s.FindTriangle(corners), 1);
}

TEST(SurfaceQueryTest, ProfileOnlyWhereTheSectionRunsOverTriangles) {
    CZuCvDtDelaunay s = Plane();
    // From outside (-5, 5) to inside (5, 5): crossings at x = 0 and the diagonal, and the end.
    const int n = s.MakeXSection(CDtPoint(-5, 5), CDtPoint(5, 5));
    // The diagonal is met at (5,5), which is also the section's end, so that point is found more
    // than once and must appear only once in the profile.
    ASSERT_EQ(n, 2);
    // Distances count from the section's start at x = -5, so the outer side at x = 0 is at 5, with
    // height 0 + 2*5 = 10.
    EXPECT_NEAR(s.GetXSections()[0].x, 5.0, 1e-9);
    EXPECT_NEAR(s.GetXSections()[0].y, 10.0, 1e-9);
    EXPECT_NEAR(s.GetXSections()[1].x, 10.0, 1e-9);
    EXPECT_NEAR(s.GetXSections()[1].y, 15.0, 1e-9);
    // Wholly inside: starts at distance 0.
    ASSERT_GE(s.MakeXSection(CDtPoint(2, 1), CDtPoint(8, 1)), 2);
    EXPECT_EQ(s.GetXSections()[0].x, 0.0);
    EXPECT_NEAR(s.GetXSections()[0].y, 4.0, 1e-9);
}

TEST(SurfaceQueryTest, EdgeOverlapAreaAndCloseState) {
    struct Case {
        DtLine a, b;
        int answer;
    };
    // In order: a partial overlap, two lines meeting at one tip, the same line reversed, and
    // parallel lines apart.
    const Case cases[] = {
        {{{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, 2},
        {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, 0},
        {{{0, 0}, {1, 1}}, {{1, 1}, {0, 0}}, 1},
        {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CZuCvDtDelaunay::IsEdgeOverlap(CDtLine(c.a), CDtLine(c.b)), c.answer);

    EXPECT_EQ(CZuCvDtDelaunay::HasTriangleArea(CDtPoint(0, 0), CDtPoint(1, 1), CDtPoint(2, 2)), 0);
    // The heights differ, but in plan the three points are in line, so there is no area.
    EXPECT_EQ(CZuCvDtDelaunay::HasTriangleArea(DPoint3D{0, 0, 1}, DPoint3D{1, 1, 5}, DPoint3D{2, 2, 9}), 0);
    EXPECT_EQ(CZuCvDtDelaunay::HasTriangleArea(CDtPoint(0, 0), CDtPoint(1, 0), CDtPoint(0, 1)), 1);

    // Four triangles around point 0 form a closed ring with the rim 1-2-3-4.
    CZuCvDtDelaunay fan;
    for (const DPoint3D& p : {DPoint3D{0, 0, 0}, DPoint3D{1, 0, 0}, DPoint3D{0, 1, 0}, DPoint3D{-1, 0, 0}, DPoint3D{0, -1, 0}})
        fan.GetCoordinates().Add(p);
    for (const ZuCvTriangle& t : {ZuCvTriangle(0, 1, 2), ZuCvTriangle(0, 2, 3), ZuCvTriangle(0, 3, 4), ZuCvTriangle(0, 4, 1)})
        fan.GetTrianglesRef().Add(t);
    EXPECT_EQ(fan.GetCloseState(0), 1);
    CZuCvTriangleArray aroundBorder;
    aroundBorder.Add(ZuCvTriangle(0, 1, 2));
    aroundBorder.Add(ZuCvTriangle(0, 4, 1));
    // Seen from point 1 the opposite edges are 2-0 and 0-4. Point 0 is counted twice but 2 and 4
    // once, so the ring is open.
    EXPECT_EQ(fan.GetCloseState(1, &aroundBorder), 0);
    // The neighbours share sides and the triangle itself is in the list; neither may count as an
    // overlap.
    EXPECT_EQ(fan.IsTriangleOverlap(ZuCvTriangle(0, 1, 2)), 0);
    // Point 0 is a corner of triangle 0, which is not reported as lying on an edge.
    EXPECT_EQ(fan.IsVertexOnEdge(0, 0), 0);
}

TEST(SurfaceQueryTest, TrianglesAgainstALoop) {
    const CZuCvDtDelaunay s = Plane();
    const DPoint big[4] = {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}};
    // The side at x = 5 passes through the bottom edge and the diagonal of triangle 0.
    const DPoint cut[4] = {{5, -1}, {11, -1}, {11, 11}, {5, 11}};
    const DPoint away[4] = {{20, 20}, {30, 20}, {30, 30}, {20, 30}};
    CDtPolyLine loop;
    loop.SetDt(big, 4, 1);
    EXPECT_EQ(s.GetTrianglesInOut(loop, 0), CZuCvDtDelaunay::LoopInside);
    loop.SetDt(cut, 4, 1);
    EXPECT_EQ(s.GetTrianglesInOut(loop, 0), CZuCvDtDelaunay::LoopCrossing);
    loop.SetDt(away, 4, 1);
    EXPECT_EQ(s.GetTrianglesInOut(loop, 0), CZuCvDtDelaunay::LoopOutside);
    EXPECT_EQ(s.GetTriangleCondition(loop, 0, 1), CZuCvDtDelaunay::LoopOutside);
}
