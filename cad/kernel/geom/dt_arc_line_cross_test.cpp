#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using namespace cad::geom::testing;

// The upper half of the unit circle, clockwise from (-1, 0) to (1, 0).
TestChain UpperHalf() {
    return Chain({{{-1, 0}, 0}, {{1, 0}, 1.0}});
}

TEST(CDtArcLineDirection, SquaresOpenChainsAndEmptyChains) {
    TestChain square = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    EXPECT_EQ(square.CheckDir2(), -1);
    square.Turn();
    EXPECT_EQ(square.CheckDir2(), 1);
    const TestChain open = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}});
    EXPECT_EQ(open.CheckDir2(), -1);
    EXPECT_EQ(open.IsClose(), 0);
    const TestChain empty;
    EXPECT_EQ(empty.CheckDir2(), 0);
    EXPECT_EQ(empty.IsClose(), 0);
    // Out and straight back along a line turns by nothing.
    EXPECT_EQ(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{0, 0}, 0}}).CheckDir2(), 0);
}

TEST(CDtArcLineDirection, TurningBackCountsOnlyAfterAnArc) {
    // A counter-clockwise quarter arc, then a line straight back along its last chord:
    // the arc tells the turn round; the same path of chords has none.
    const double s = std::sqrt(0.5);
    const TestChain arc = Chain({{{1, 0}, 0}, {{0, 1}, -1.0}, {{s, s}, 0}});
    EXPECT_EQ(arc.CheckDir2(), 1);
    const TestChain chords = Chain({{{1, 0}, 0}, {{s, s}, 0}, {{0, 1}, 0}, {{s, s}, 0}});
    EXPECT_EQ(chords.CheckDir2(), 0);
    CDtArcLine::_OffsetAngleInc inc{0.0, 0.0};
    const StLine back{{0, 0}, 180.0};
    CDtArcLine::OffsetAngleInc(&inc, &back);
    EXPECT_EQ(inc.AngleSum, 0.0);  // a reversal adds nothing
    EXPECT_EQ(inc.LastAngle, 180.0);
    const StLine left{{0, 0}, 90.0};
    CDtArcLine::OffsetAngleInc(&inc, &left);
    EXPECT_EQ(inc.AngleSum, -90.0);
}

TEST(CDtArcLineDirection, RealShapesTurnAsTheirAreaSays) {
    for (const auto& sh : LoadShapes()) {
        if (!sh.closed) continue;
        TestChain c = BuildChain(sh);
        const int expected = sh.area > 0 ? -1 : 1;
        EXPECT_EQ(c.CheckDir2(), expected) << sh.name;
        c.Turn();
        EXPECT_EQ(c.CheckDir2(), -expected) << sh.name;
    }
}

TEST(CDtArcLineCross, PiecesCrossedByLinesArcsAndEllipses) {
    const TestChain c = Chain({{{-5, 0}, 0}, {{-1, 0}, 0}, {{1, 0}, 1.0}, {{5, 0}, 0}});
    const DtLine chord{{-2, 0.5}, {2, 0.5}};
    DPoint pts[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    int count = -1;
    EXPECT_EQ(c.FindCrossElem(&chord, 0, pts, 4, &count), 1);
    EXPECT_EQ(count, 2);
    // The capacity bounds what is written.
    DPoint one[2] = {{9, 9}, {9, 9}};
    EXPECT_EQ(c.FindCrossElem(&chord, 0, one, 1, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(one[1].x, 9.0);
    EXPECT_EQ(c.FindCrossElem(&chord, 2, pts, 4, &count), -1);
    EXPECT_EQ(count, 0);
    const DtLine vertical{{3, -1}, {3, 1}};
    EXPECT_EQ(c.FindCrossElem(&vertical, 0, pts, 4, nullptr), 2);
    ExpectPoint(pts[0], 3, 0);

    const DtEllipse el{{3, 0}, 1, 0.5, 0, 0, 360, kDtFull};
    EXPECT_EQ(c.FindCrossElem(&el, 0, pts, 4, &count), 2);
    EXPECT_EQ(count, 2);

    const DtArc circle{{0, 2}, 1.5, 0, 360, kDtFull};
    EXPECT_EQ(c.FindCrossElem(&circle, 0, pts, 4, &count), 1);
    EXPECT_EQ(count, 2);
}

TEST(CDtArcLineCross, TouchingArcTipsCount) {
    // Piece 0: the upper half; the arc continues it on the same circle below: no crossing,
    // but the first piece's end touches the arc.
    const TestChain c = UpperHalf();
    const DtArc below{{0, 0}, 1, 0, 270, kDtClockwise};
    DPoint pts[2];
    const int n = c.GetCrossPointElem(0, &below, pts, 2);
    ASSERT_GE(n, 1);
    ExpectPoint(pts[0], 1, 0);
    const DtArc apart{{0, 5}, 1, 0, 360, kDtFull};
    EXPECT_EQ(c.GetCrossPointElem(0, &apart, pts, 2), 0);
    EXPECT_EQ(c.GetCrossPointElem(3, &apart, pts, 2), 0);
}

TEST(CDtArcLineCross, TangentsAreTouchesNotCrossings) {
    const TestChain c = UpperHalf();
    DPoint pts[4];
    int count = 0;
    const DtLine tangent{{-2, 1}, {2, 1}};
    EXPECT_EQ(c.FindSelfCrossElem(&tangent, 0, pts, 4, &count), -1);
    const DtLine secant{{-2, 0.5}, {2, 0.5}};
    EXPECT_EQ(c.FindSelfCrossElem(&secant, 0, pts, 4, &count), 0);
    EXPECT_EQ(count, 2);
    // A line piece tangent to the arc is skipped too.
    const TestChain line = Chain({{{-2, 1}, 0}, {{2, 1}, 0}});
    const DtArc top{{0, 0}, 1, 0, 180, 0};
    EXPECT_EQ(line.FindSelfCrossElem(&top, 0, pts, 4, &count), -1);
    // Two arcs count where their circles cross twice, with the points on both: one such
    // point is still a crossing.
    const DtArc overlap{{0, 1}, 1, 180, 270, 0};
    EXPECT_EQ(c.FindSelfCrossElem(&overlap, 0, pts, 4, &count), 0);
    EXPECT_EQ(count, 1);
    ExpectPoint(pts[0], -std::sqrt(0.75), 0.5);
    // Tangent circles only touch.
    const DtArc tangentArc{{0, 2}, 1, 180, 360, 0};
    EXPECT_EQ(c.FindSelfCrossElem(&tangentArc, 0, pts, 4, &count), -1);
    const DtArc through{{0, 1}, 1, 150, 390, 0};
    EXPECT_EQ(c.FindSelfCrossElem(&through, 0, pts, 4, &count), 0);
    EXPECT_EQ(count, 2);

    // A ray tangent to the arc counts only at the arc's end.
    const DPoint from{-3, 1};
    EXPECT_EQ(c.pFindCrossElem(&from, 0.0, 0, pts, 4, &count), -1);
    const DPoint low{-3, 0.5};
    EXPECT_EQ(c.pFindCrossElem(&low, 0.0, 0, pts, 4, &count), 0);
    EXPECT_EQ(count, 2);
    const DPoint under{1, -3};
    EXPECT_EQ(c.pFindCrossElem(&under, 90.0, 0, pts, 4, &count), 0);
    EXPECT_EQ(count, 1);
    ExpectPoint(pts[0], 1, 0);
    // The whole line through the point counts, also behind it.
    const DPoint ahead{3, 0.5};
    EXPECT_EQ(c.pFindCrossElem(&ahead, 0.0, 0, pts, 4, &count), 0);
}

TEST(CDtArcLineCross, IndexHelpersAndTangents) {
    TestChain open = Chain({{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}});
    EXPECT_EQ(open.GetNextIndex(2), 0);
    EXPECT_EQ(open.GetNextIndex(0), 1);
    EXPECT_EQ(open.GetPrevIndex(0), -1);
    EXPECT_EQ(open.GetPrevIndex(2), 1);
    TestChain closed = open;
    closed.SetClose(1, 0.0);
    EXPECT_EQ(closed.GetNextIndex(2), 0);
    EXPECT_EQ(closed.GetPrevIndex(0), 2);

    const TestChain c = UpperHalf();
    DtArc a;
    ASSERT_NE(c.GetDtArc(0, &a), 0);
    StLine t[2];
    EXPECT_EQ(c.ArcToTangent(0, &a, t), 1);
    ExpectPoint(t[0].Pos, -1, 0);
    EXPECT_NEAR(std::fmod(t[0].Angle + 720.0, 360.0), 90.0, 1e-9);  // leaves upwards
    EXPECT_NEAR(std::fmod(t[1].Angle + 720.0, 360.0), 270.0, 1e-9);
}

TEST(CDtArcLineCross, DistanceFromAPoint) {
    const TestChain square = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    DtLine link;
    const DPoint p{5, -3};
    EXPECT_NEAR(square.GetDistance(&p, &link), 3.0, 1e-12);
    ExpectPoint(link.End, 5, 0);
    const DPoint q{-2, 5};
    EXPECT_NEAR(square.GetDistance(&q, nullptr), 2.0, 1e-12);  // the closing piece
    EXPECT_EQ(TestChain().GetDistance(&p, &link), 1.7e308);
    const DPoint centre{0, 0};
    EXPECT_NEAR(UpperHalf().GetDistance(&centre, nullptr), 1.0, 1e-12);
}

TEST(CDtArcLineCross, CrossingOrTouchingAtAVertexOfTheChain) {
    // The chain has its vertex p = (0,0); the other path runs along the x axis.
    const DPoint p{0, 0};
    const TestChain through = Chain({{{-5, -5}, 0}, {{0, 0}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(through.CheckCrossAngle(45.0, &p, 0, &p, 0.0, 1), 1);
    const TestChain vee = Chain({{{-5, 5}, 0}, {{0, 0}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(vee.CheckCrossAngle(315.0, &p, 0, &p, 0.0, 1), 0);
    // A departure along the other path is passed over.
    const TestChain along = Chain({{{-5, -5}, 0}, {{0, 0}, 0}, {{3, 0}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(along.CheckCrossAngle(45.0, &p, 0, &p, 0.0, 1), 1);
    const TestChain alongBack = Chain({{{-5, -5}, 0}, {{0, 0}, 0}, {{3, 0}, 0}, {{5, -5}, 0}});
    EXPECT_EQ(alongBack.CheckCrossAngle(45.0, &p, 0, &p, 0.0, 1), 0);
    // A closed chain of lines all parallel to the other path has no departure: a touch.
    const TestChain flat = Chain({{{0, 0}, 0}, {{5, 0}, 0}}, true);
    EXPECT_EQ(flat.CheckCrossAngle(0.0, &p, 0, &p, 0.0, 0), 0);
    EXPECT_EQ(flat.CheckCrossAngle(0.0, &p, 0, &p, 0.0, -1), 0);
}

TEST(CDtArcLineCross, CrossingDecisionAgainstAnotherChain) {
    // This chain's piece 0 runs along the x axis through (0,0).
    const TestChain axis = Chain({{{-10, 0}, 0}, {{10, 0}, 0}});
    const DPoint p{0, 0};
    // p strictly inside a piece of the other chain: a crossing without any angle test.
    const TestChain diagonal = Chain({{{-5, -5}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(axis.CheckCrossAngle2(diagonal, &p, 0, 0), 1);
    // At a vertex of the other chain: it crosses or bounces off the axis.
    const TestChain through = Chain({{{-5, -5}, 0}, {{0, 0}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(axis.CheckCrossAngle2(through, &p, 1, 0), 1);
    EXPECT_EQ(axis.CheckCrossAngle2(through, &p, 0, 0), 1);
    const TestChain vee = Chain({{{-5, 5}, 0}, {{0, 0}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(axis.CheckCrossAngle2(vee, &p, 1, 0), 0);
    // An open chain that starts or ends at p does not cross.
    const TestChain starts = Chain({{{0, 0}, 0}, {{5, 5}, 0}});
    EXPECT_EQ(axis.CheckCrossAngle2(starts, &p, 0, 0), 0);
    const TestChain ends = Chain({{{5, 5}, 0}, {{0, 0}, 0}});
    EXPECT_EQ(axis.CheckCrossAngle2(ends, &p, 1, 0), 0);
    // A closed chain arriving at its item 0 through its closing piece.
    const TestChain diamond = Chain({{{0, 0}, 0}, {{5, 5}, 0}, {{0, 10}, 0}, {{-5, 5}, 0}}, true);
    EXPECT_EQ(axis.CheckCrossAngle2(diamond, &p, 0, 0), 0);
    const TestChain bow = Chain({{{0, 0}, 0}, {{5, 5}, 0}, {{5, -5}, 0}, {{-5, -5}, 0}}, true);
    EXPECT_EQ(axis.CheckCrossAngle2(bow, &p, 0, 0), 1);
}

TEST(CDtArcLineCross, SelfCrossingAtAVertex) {
    const DPoint p{0, 0};
    // Arriving along +x at (0,0) and leaving along +x, across the vertical piece 4.
    const TestChain across =
        Chain({{{-5, 0}, 0}, {{0, 0}, 0}, {{5, 0}, 0}, {{5, 5}, 0}, {{0, 5}, 0}, {{0, -5}, 0}});
    EXPECT_EQ(across.CheckCrossAngle(0.0, &p, 1, 4), 1);
    // Leaving back to the left of the vertical piece: a touch.
    const TestChain back =
        Chain({{{-5, 0}, 0}, {{0, 0}, 0}, {{-5, 3}, 0}, {{0, 5}, 0}, {{0, -5}, 0}});
    EXPECT_EQ(back.CheckCrossAngle(0.0, &p, 1, 3), 0);
    EXPECT_EQ(back.CheckCrossAngle(0.0, &p, 3, 3), 0);
    EXPECT_EQ(back.CheckCrossAngle(0.0, &p, 1, 9), 0);
    // Through the middle of an arc piece: the arc's circle bounds the window.
    const TestChain arc =
        Chain({{{-5, 0}, 0}, {{0, 0}, 0}, {{5, 0}, 0}, {{1, 1}, 0}, {{1, -1}, -1.0}});
    EXPECT_EQ(arc.CheckCrossAngle(0.0, &p, 1, 3), 1);
    // Leaving back along the arrival turns round on the same side of the arc.
    EXPECT_EQ(arc.CheckCrossAngle(180.0, &p, 1, 3), 0);
}

}  // namespace
