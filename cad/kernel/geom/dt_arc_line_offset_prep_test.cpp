#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using cad::geom::testing::At;
using cad::geom::testing::Chain;
using cad::geom::testing::TestChain;

const double kCos30 = std::sqrt(3.0) / 2.0;

// A straight run into a 30-degree corner at (0, 0) (turning left, the inner side) and on
// along +x: the piece into the corner is 10 long and lies 5 from the next piece at its start.
TestChain Corner30() {
    const DPoint a{10 * kCos30, 5};
    return Chain({{{a.x * 1.5, 7.5}, 0}, {a, 0}, {{0, 0}, 0}, {{20, 0}, 0}});
}

}  // namespace

TEST(OffsetInit, NothingToDoAndTheOtherSide) {
    TestChain c = Corner30();
    const TestChain before = c;
    EXPECT_EQ(CDtArcLine::OffsetInit(&c, 1e-9, -1, 0), 1);
    EXPECT_EQ(c == before, 1);
    TestChain one = Chain({{{0, 0}, 0}});
    EXPECT_EQ(CDtArcLine::OffsetInit(&one, 3, 1, 0), 1);
    TestChain neg = Corner30(), pos = Corner30();
    EXPECT_EQ(CDtArcLine::OffsetInit(&neg, -3, 1, 0), CDtArcLine::OffsetInit(&pos, 3, -1, 0));
    EXPECT_EQ(neg == pos, 1);
    EXPECT_NE(pos == before, 1);
}

TEST(OffsetInit, BridgesAtAThirtyDegreeCorner) {
    // Distance 3: the start lies 5 from the next piece, within twice the distance and past
    // it, so the piece becomes a bridge of radius 3 ending at the foot of its start.
    TestChain c = Corner30();
    EXPECT_EQ(CDtArcLine::OffsetInitConerPerln(&c, 3, -1), 1);
    ASSERT_EQ(c.GetCount(), 4);
    EXPECT_NEAR(At(c, 2).Point.x, 10 * kCos30, 1e-9);
    EXPECT_NEAR(At(c, 2).Point.y, 0, 1e-9);
    EXPECT_DOUBLE_EQ(At(c, 2).Radius, -3);
    // Distance 6: the start lies within the distance, so the piece is cut straight to the
    // foot; the band then reaches the piece before as well, which becomes the bridge.
    TestChain s = Corner30();
    CDtArcLine::OffsetInitConerPerln(&s, 6, -1);
    ASSERT_EQ(s.GetCount(), 3);
    EXPECT_NEAR(At(s, 1).Point.x, 15 * kCos30, 1e-9);
    EXPECT_NEAR(At(s, 1).Point.y, 0, 1e-9);
    EXPECT_DOUBLE_EQ(At(s, 1).Radius, -6);
    // Towards the outer side nothing changes.
    TestChain o = Corner30();
    const TestChain before = o;
    CDtArcLine::OffsetInitConerPerln(&o, 3, 1);
    EXPECT_EQ(o == before, 1);
}

TEST(OffsetInit, ShortChainsAndCirclesStay) {
    TestChain two = Chain({{{0, 0}, 0}, {{10, 0}, 0}});
    const TestChain twoBefore = two;
    CDtArcLine::OffsetInitConerPerln(&two, 3, 1);
    EXPECT_EQ(two == twoBefore, 1);
    TestChain circle = Chain({{{0, 0}, 5}, {{10, 0}, 5}}, true);
    const TestChain circleBefore = circle;
    CDtArcLine::OffsetInitConerPerln(&circle, 3, 1);
    EXPECT_EQ(circle == circleBefore, 1);
}

TEST(OffsetInit, AnArcUsedUpIsCutOut) {
    // A square with a small fillet at one corner, prepared for an inward offset wider than
    // the fillet: the fillet goes and its neighbours meet.
    TestChain c = Chain({{{0, 0}, 0}, {{9, 0}, 0}, {{10, 1}, -1}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    const int dir = c.CheckDir();
    ASSERT_EQ(dir, -1);
    EXPECT_EQ(CDtArcLine::OffsetInit(&c, 2, -1, 0), 1);
    EXPECT_EQ(c.IsClose(), 1);
    for (int i = 0; i < c.GetCount(); ++i)
        EXPECT_FALSE(std::fabs(At(c, i).Radius) > 0 && std::fabs(std::fabs(At(c, i).Radius) - 2) > 1e-9)
            << i << " keeps a radius that the offset uses up";
}
