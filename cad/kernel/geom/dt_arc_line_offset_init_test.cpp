#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using cad::geom::testing::At;
using cad::geom::testing::Chain;
using cad::geom::testing::ExpectItems;
using cad::geom::testing::TestChain;


TEST(OffsetInitConerArc, CasesAToD) {
    struct Case {
        const char* what;
        TestChain chain;
        double x;
        int side;
        std::vector<ArcLine> items;
    };
    const std::vector<Case> cases = {
        // D: an inner corner of two lines gets the quarter circle of radius x.
        {"inner corner, left", Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}}), 1, -1,
         {{{0, 0}, 0}, {{9, 0}, 0}, {{10, 1}, -1}, {{10, 10}, 0}}},
        {"inner corner, right", Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, -10}, 0}}), 1, 1,
         {{{0, 0}, 0}, {{9, 0}, 0}, {{10, -1}, 1}, {{10, -10}, 0}}},
        // An arc of radius 2 between lines, offset by 3 to its centre side: a bridge.
        {"collapsing arc between lines", Chain({{{-10, 0}, 0}, {{0, 0}, 0}, {{4, 0}, -2}, {{14, 0}, 0}}),
         3, -1, {{{-10, 0}, 0}, {{0, 0}, 0}, {{4, 0}, -3}, {{14, 0}, 0}}},
        // B: a collapsing arc, then a line turning in: one bridge touching both lines, whose
        // centre is where the lines' offsets meet.
        {"collapsing arc then a line", Chain({{{-10, 0}, 0}, {{0, 0}, 0}, {{2, 0}, -1}, {{2, 10}, 0}}),
         3, -1, {{{-10, 0}, 0}, {{-1, 0}, 0}, {{2, 3}, -3}, {{2, 10}, 0}}},
        // C: a line, then a collapsing arc.
        {"a line then a collapsing arc", Chain({{{0, 10}, 0}, {{0, 0}, 0}, {{2, 0}, -1}, {{12, 0}, 0}}),
         3, -1, {{{0, 10}, 0}, {{0, 3}, 0}, {{3, 0}, -3}, {{12, 0}, 0}}},
        // A: two collapsing arcs in a row whose joint lies inside the arc through their ends
        // stay two bridges.
        {"two collapsing arcs",
         Chain({{{-10, 0}, 0}, {{0, 0}, 0}, {{2, 0}, -1}, {{4, 0}, -1}, {{14, 0}, 0}}), 3, -1,
         {{{-10, 0}, 0}, {{0, 0}, 0}, {{2, 0}, -3}, {{4, 0}, -3}, {{14, 0}, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestChain c = k.chain;
        EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&c, k.x, k.side), 1);
        ExpectItems(c, k.items);
    }
}

TEST(OffsetInitConerArc, ChainsThatVanishOrStay) {
    TestChain one = Chain({{{1, 1}, 0}});
    EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&one, 1, 1), 1);
    EXPECT_EQ(one.GetCount(), 1);
    // A closed half circle over its chord, offset inwards by more than its radius.
    TestChain half = Chain({{{0, 0}, 0}, {{10, 0}, 5}}, true);
    EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&half, 6, 1), 1);
    EXPECT_EQ(half.GetCount(), 0);
    // A triangle whose inscribed circle (radius about 2.77) is smaller than the distance.
    TestChain tri = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{5, 8}, 0}}, true);
    EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&tri, 4, -1), 1);
    EXPECT_EQ(tri.GetCount(), 0);
    // The same triangle by 1: every corner gets its corner arc.
    TestChain small = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{5, 8}, 0}}, true);
    EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&small, 1, -1), 1);
    EXPECT_EQ(small.IsClose(), 1);
    ASSERT_EQ(small.GetCount(), 6);
    int arcs = 0;
    for (int i = 0; i < small.GetCount(); ++i) arcs += At(small, i).Radius == -1.0 ? 1 : 0;
    EXPECT_EQ(arcs, 3);
}

}  // namespace
