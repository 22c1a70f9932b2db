#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using cad::geom::testing::At;
using cad::geom::testing::Chain;
using cad::geom::testing::ExpectPoint;
using cad::geom::testing::TestChain;

TEST(CutSharpCorner, CleansCollinearPointsAndSpikes) {
    TestChain two = Chain({{{0, 0}, 0}, {{10, 0}, 0}});
    EXPECT_EQ(CDtArcLine::CutSharpCorner(&two, 1, -1), 0);
    EXPECT_EQ(two.GetCount(), 2);

    TestChain straight = Chain({{{0, 0}, 0}, {{5, 0}, 0}, {{10, 0}, 0}});
    EXPECT_EQ(CDtArcLine::CutSharpCorner(&straight, 1, -1), 0);
    ASSERT_EQ(straight.GetCount(), 2);
    ExpectPoint(At(straight, 1).Point, 10, 0);

    TestChain spike = Chain({{{-5, 0}, 0}, {{0, 0}, 0}, {{0, 10}, 0}, {{0, 0}, 0}, {{5, 1}, 0}});
    CDtArcLine::CutSharpCorner(&spike, 1, -1);
    ASSERT_EQ(spike.GetCount(), 3);
    ExpectPoint(At(spike, 1).Point, 0, 0);
    ExpectPoint(At(spike, 2).Point, 5, 1);
}

TEST(CutSharpCorner, BluntsCornersTurningTowardsTheSide) {
    // A 150-degree left turn onto a short piece whose offset cannot meet the first one's.
    const DPoint end{10 + std::cos(150 * M_PI / 180), std::sin(150 * M_PI / 180)};
    TestChain c = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {end, 0}});
    EXPECT_EQ(CDtArcLine::CutSharpCorner(&c, 1, -1), 1);
    ASSERT_EQ(c.GetCount(), 3);
    // The vertex moves to where the perpendicular of the short piece through its end meets
    // the first piece.
    ExpectPoint(At(c, 1).Point, end.x - end.y * std::tan(30 * M_PI / 180), 0);
    // Turning away from the side: left as it is.
    TestChain away = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {end, 0}});
    EXPECT_EQ(CDtArcLine::CutSharpCorner(&away, 1, 1), 0);
    ExpectPoint(At(away, 1).Point, 10, 0);
    // A long second piece: the offsets meet, nothing is cut.
    const DPoint far{10 + 8 * std::cos(150 * M_PI / 180), 8 * std::sin(150 * M_PI / 180)};
    TestChain long2 = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {far, 0}});
    EXPECT_EQ(CDtArcLine::CutSharpCorner(&long2, 1, -1), 0);

    // A closed chain is opened for the work and closed again.
    TestChain closed = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {end, 0}, {{0, 5}, 0}}, true);
    CDtArcLine::CutSharpCorner(&closed, 1, -1);
    EXPECT_EQ(closed.IsClose(), 1);
    EXPECT_EQ(closed.GetCount(), 4);
}

}  // namespace
