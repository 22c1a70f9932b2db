#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"
#include "cad/kernel/geom/point_array.h"

namespace {

using cad::geom::testing::At;
using cad::geom::testing::Chain;
using cad::geom::testing::ExpectPoint;
using cad::geom::testing::TestChain;

class Inside : public TestChain {
public:
    Inside(const CDtArcLine& c) : TestChain(c) {}
    using CDtArcLine::FindFirstCrossElem;
    using CDtArcLine::FindLastCrossElem;
    using CDtArcLine::FindLastCrossElemAfterDelete;
};

TestChain Square(bool ccw) {
    return ccw ? Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true)
               : Chain({{{0, 0}, 0}, {{0, 10}, 0}, {{10, 10}, 0}, {{10, 0}, 0}}, true);
}

DPoint Ray3(double t) {
    return DPoint{t * std::cos(3.0 * M_PI / 180.0), t * std::sin(3.0 * M_PI / 180.0)};
}

TEST(ChainInside, PointsAndVerticesOnTheRay) {
    const TestChain sq = Square(true);
    struct Case {
        DPoint p;
        int inside;
    };
    for (const Case c : {Case{{5, 5}, 1}, Case{{15, 5}, 0}, Case{{-1, 5}, 0}, Case{{5, -3}, 0}})
        EXPECT_EQ(sq.IsInSide(&c.p), c.inside) << c.p.x << "," << c.p.y;

    // The 3-degree line through p passes exactly through a vertex V. Where the chain crosses
    // there, V counts once; where it only touches, not at all.
    const DPoint v = Ray3(10);
    const TestChain crossing =
        Chain({{{v.x + 5, v.y - 10}, 0}, {v, 0}, {{v.x + 5, v.y + 10}, 0}}, true);
    const DPoint p = Ray3(12);
    EXPECT_EQ(crossing.IsInSide(&p), 1);
    CDPointArray pts;
    const DPoint origin{0, 0};
    EXPECT_EQ(crossing.GetCrossPoint(&origin, 3.0, &pts), 2);
    const TestChain touching =
        Chain({{{v.x - 5, v.y + 5}, 0}, {v, 0}, {{v.x + 5, v.y + 5}, 0}, {{v.x, v.y + 20}, 0}},
              true);
    EXPECT_EQ(touching.GetCrossPoint(&origin, 3.0, &pts), 0);

    // An open chain crossed an odd number of times is inside of nothing.
    const TestChain open = Chain({{{0, -5}, 0}, {{0, 5}, 0}});
    const DPoint right{3, 0};
    EXPECT_EQ(open.IsInSide(&right), 0);
}

TEST(ChainInside, LinesAndArcsAgainstTheArea) {
    // A square whose top edge bulges outwards as a half circle.
    const TestChain dome = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, -5}}, true);
    const DtLine fromVertex{{0, 0}, {5, 5}};
    const DtLine acrossEdge{{5, 5}, {15, 5}};
    const DtLine tangentAbove{{-5, 15}, {7, 15}};
    EXPECT_EQ(dome.CheckInseideArea(&fromVertex), 1);
    EXPECT_EQ(dome.CheckInseideArea(&acrossEdge), 0);
    EXPECT_EQ(dome.CheckInseideArea(&tangentAbove), -1);
    const DPoint c{5, 5};
    const CDtArc inner(&c, 2, 0, 90, 0, 0);
    const CDtArc across(&c, 6, 0, 90, 0, 0);
    const DPoint far{30, 30};
    const CDtArc outside(&far, 2, 0, 90, 0, 0);
    EXPECT_EQ(dome.CheckInseideArea(&inner), 1);
    EXPECT_EQ(dome.CheckInseideArea(&across), 0);
    EXPECT_EQ(dome.CheckInseideArea(&outside), -1);
}

TEST(ChainInside, SelfCrossings) {
    CDPointArray pts;
    // A figure eight: one crossing, reported once for each passage of the path through it
    // (the order in which a division at the crossings meets it).
    const TestChain eight = Chain({{{0, 0}, 0}, {{10, 10}, 0}, {{10, 0}, 0}, {{0, 10}, 0}}, true);
    EXPECT_EQ(eight.CheckSelfCross(&pts), 1);
    ASSERT_EQ(pts.GetCount(), 2);
    ExpectPoint(pts.GetAt(0), 5, 5);
    ExpectPoint(pts.GetAt(1), 5, 5);
    EXPECT_EQ(eight.CheckSelfCross(nullptr), 1);
    EXPECT_EQ(Square(true).CheckSelfCross(&pts), 0);
    EXPECT_EQ(pts.GetCount(), 0);
    const TestChain circle = Chain({{{0, 0}, 5}, {{10, 0}, 5}}, true);
    EXPECT_EQ(circle.CheckSelfCross(&pts), 0);
    // A path that runs through one of its own vertices crosses itself there; one that only
    // touches a vertex does not.
    const TestChain through =
        Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{5, 5}, 0}, {{5, -5}, 0}, {{8, -5}, 0}});
    EXPECT_EQ(through.CheckSelfCross(&pts), 1);
    ASSERT_EQ(pts.GetCount(), 2);
    ExpectPoint(pts.GetAt(0), 5, 0);
    const TestChain touch = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{5, 5}, 0}, {{5, 0}, 0}, {{2, 5}, 0}});
    EXPECT_EQ(touch.CheckSelfCross(&pts), 0);
    // A line leaving an arc's end and cutting back through the arc: neighbours that meet a
    // second time.
    const TestChain hook = Chain({{{0, 0}, 0}, {{10, 0}, -5}, {{2, -6}, 0}});
    EXPECT_EQ(hook.CheckSelfCross(&pts), 1);
    ASSERT_EQ(pts.GetCount(), 2);
    EXPECT_NEAR(cad::calc::Distance(pts.GetAt(0), DPoint{5, 0}), 5.0, 1e-9);
    // The same line leaving the arc outwards does not come back.
    const TestChain away = Chain({{{0, 0}, 0}, {{10, 0}, -5}, {{14, -6}, 0}});
    EXPECT_EQ(away.CheckSelfCross(nullptr), 0);
    // The points follow the chain: piece by piece, and along each piece.
    const TestChain zig = Chain({{{0, 0}, 0}, {{20, 0}, 0}, {{15, 5}, 0}, {{15, -5}, 0}, {{5, -5}, 0},
                                 {{5, 5}, 0}});
    EXPECT_EQ(zig.CheckSelfCross(&pts), 1);
    ASSERT_EQ(pts.GetCount(), 4);
    ExpectPoint(pts.GetAt(0), 5, 0);
    ExpectPoint(pts.GetAt(1), 15, 0);
    ExpectPoint(pts.GetAt(2), 15, 0);
    ExpectPoint(pts.GetAt(3), 5, 0);
}

TEST(ChainInside, CrossingsOfTwoChains) {
    const TestChain a = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
    const TestChain b = Chain({{{5, -5}, 0}, {{5, 5}, 0}});
    CDPointArray pts, dist;
    EXPECT_EQ(a.GetCrossPoint(b, &pts, &dist), 1);
    ExpectPoint(pts.GetAt(0), 5, 0);
    ExpectPoint(dist.GetAt(0), 5, 0);
    const TestChain c = Chain({{{15, 5}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(a.GetCrossPoint(c, &pts, &dist), 1);
    ExpectPoint(dist.GetAt(0), 15, 0);

    // Vertex on vertex: two paths that pass through each other at a shared vertex cross
    // there once; two that meet there and turn back to one side only touch.
    const TestChain p = Chain({{{-5, -5}, 0}, {{0, 0}, 0}, {{5, 5}, 0}});
    const TestChain q = Chain({{{-5, 5}, 0}, {{0, 0}, 0}, {{5, -5}, 0}});
    EXPECT_EQ(p.GetCrossPoint(q, &pts, nullptr), 1);
    ExpectPoint(pts.GetAt(0), 0, 0);
    EXPECT_EQ(CDtArcLine::CrossCheckEndPoint(p, 0, q, 1), 1);
    const TestChain v = Chain({{{-5, 5}, 0}, {{0, 0}, 0}, {{-1, 5}, 0}});
    EXPECT_EQ(p.GetCrossPoint(v, &pts, nullptr), 0);
    EXPECT_EQ(CDtArcLine::CrossCheckEndPoint(p, 0, v, 1), 0);
    EXPECT_EQ(CDtArcLine::CrossCheckEndPoint(p, 0, v, 0), 0);
}

TEST(ChainInside, Direction) {
    EXPECT_EQ(Square(true).CheckDir(), -1);
    EXPECT_EQ(Square(false).CheckDir(), 1);
    // A clockwise half circle over its chord.
    const TestChain half = Chain({{{0, 0}, 0}, {{10, 0}, 5}}, true);
    EXPECT_EQ(half.CheckDir(), 1);
    // A closed chain whose pieces cannot be read has no direction.
    EXPECT_EQ(TestChain().CheckDir(), 0);
}

TEST(ChainInside, FirstAndLastCrossingPieces) {
    const Inside zig(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}, {{0, 20}, 0},
                            {{10, 20}, 0}}));
    const DtLine cut{{5, -5}, {5, 25}};
    DPoint pts[4];
    int n = -1;
    EXPECT_EQ(zig.FindFirstCrossElem(&cut, pts, 4, &n, 0, -1, -1), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(zig.FindFirstCrossElem(&cut, pts, 4, &n, 0, -1, 0), 2);
    EXPECT_EQ(zig.FindLastCrossElem(&cut, pts, 4, &n, -1, 0, -1), 4);
    EXPECT_EQ(zig.FindLastCrossElem(&cut, pts, 4, &n, 3, 3, -1), -1);
    EXPECT_EQ(n, 0);
    // The piece overload orders its points along the piece; a small buffer takes fewer.
    const Inside ring(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true));
    const CDtLineArc down(DtLine{{5, 15}, {5, -5}});
    EXPECT_EQ(ring.FindFirstCrossElem(down, pts, 4, &n, 0, -1, -1), 0);
    ExpectPoint(pts[0], 5, 0);
    const CDtLineArc slant(DtLine{{-1, 5}, {11, 5}});
    DPoint one[1] = {{99, 99}};
    EXPECT_EQ(ring.FindFirstCrossElem(slant, one, 1, &n, 0, -1, -1), 1);
    EXPECT_EQ(n, 1);

    // Cutting behind the last piece that crosses: piece 3 is the last, items 0 to 4 stay.
    Inside cut2(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}, {{10, 20}, 0},
                       {{20, 20}, 0}, {{20, 30}, 0}}));
    const DtLine across{{5, -5}, {5, 25}};
    EXPECT_EQ(cut2.FindLastCrossElemAfterDelete(&across, -1), 1);
    EXPECT_EQ(cut2.GetCount(), 5);
    ExpectPoint(At(cut2, 4).Point, 10, 20);
    const DtLine nowhere{{50, 0}, {50, 1}};
    EXPECT_EQ(cut2.FindLastCrossElemAfterDelete(&nowhere, -1), 0);
    EXPECT_EQ(cut2.GetCount(), 5);
}

}  // namespace
