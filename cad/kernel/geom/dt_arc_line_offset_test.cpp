#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using cad::geom::testing::At;
using cad::geom::testing::Chain;
using cad::geom::testing::TestChain;

class OffsetChain : public TestChain {
public:
    OffsetChain() = default;
    OffsetChain(const CDtArcLine& c) : TestChain(c) {}
    using CDtArcLine::m_pOffsetSrc;
    using CDtArcLine::TurnArcCrossPoint;
    using CDtArcLine::TurnArcDelete;
    using CDtArcLine::TurnArcDeleteStartPoint;
};

void ExpectItems(const CDtArcLine& c, int closed, const std::vector<ArcLine>& want) {
    EXPECT_EQ(c.IsClose(), closed);
    cad::geom::testing::ExpectItems(c, want);
}

TEST(ChainOffset, TooFewItemsAndCircles) {
    OffsetChain out;
    EXPECT_EQ(out.Offset(Chain({{{1, 1}, 0}}), 1, 1, 1), 0);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(out.Offset(TestChain(), 1, 1, 1), 0);
    EXPECT_EQ(out.m_pOffsetSrc, nullptr);

    // A clockwise circle of radius 5 about (5, 0): its left side grows, its right shrinks.
    const TestChain circle = Chain({{{0, 0}, 5}, {{10, 0}, 5}}, true);
    EXPECT_EQ(out.Offset(circle, 1, -1, 1), 1);
    ExpectItems(out, 1, {{{-1, 0}, 6}, {{11, 0}, 6}});
    EXPECT_EQ(out.m_pOffsetSrc, nullptr);
    EXPECT_EQ(out.Offset(circle, 6, 1, 1), 0);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(out.m_pOffsetSrc, nullptr);
}

TEST(ChainOffset, CornersOfTwoLines) {
    const TestChain corner = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
    struct Case {
        const char* what;
        int side, flags;
        std::vector<ArcLine> items;
    };
    const std::vector<Case> cases = {
        {"outer, rounded", 1, 1, {{{0, -1}, 0}, {{10, -1}, 0}, {{11, 0}, -1}, {{11, 10}, 0}}},
        {"outer, sharp", 1, 0, {{{0, -1}, 0}, {{11, -1}, 0}, {{11, 10}, 0}}},
        {"inner, rounded", -1, 1, {{{0, 1}, 0}, {{9, 1}, 0}, {{9, 10}, 0}}},
        {"inner, sharp", -1, 0, {{{0, 1}, 0}, {{9, 1}, 0}, {{9, 10}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffsetChain out;
        EXPECT_EQ(out.Offset(corner, 1, c.side, c.flags), 1);
        ExpectItems(out, 0, c.items);
    }
}

TEST(ChainOffset, TinyCornerArcsGiveWayWithTheirFlag) {
    // A turn of 0.1 degree to the left, offset to the right (its outer side) by 1: the corner
    // arc opens 0.1 degree, below the smallest corner arc of 0.3 degrees.
    const double t = 0.1 * M_PI / 180.0;
    const TestChain bend = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10 + 10 * std::cos(t), 10 * std::sin(t)}, 0}});
    OffsetChain plain, tiny;
    ASSERT_EQ(plain.Offset(bend, 1, 1, 0x01), 1);
    ASSERT_EQ(tiny.Offset(bend, 1, 1, 0x81), 1);
    int arcs = 0;
    for (int i = 0; i < plain.GetCount(); ++i) arcs += At(plain, i).Radius != 0.0 ? 1 : 0;
    EXPECT_EQ(arcs, 1);
    EXPECT_EQ(tiny.GetCount(), 3);
    for (int i = 0; i < tiny.GetCount(); ++i) EXPECT_EQ(At(tiny, i).Radius, 0.0) << i;
}

TEST(ChainOffset, ReversalsAndTurnedArcs) {
    OffsetChain out;
    // Straight back at (10, 0): with sharp corners a cap line a distance beyond the vertex.
    const TestChain back = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{5, 0}, 0}});
    EXPECT_EQ(out.Offset(back, 1, 1, 0), 1);
    ExpectItems(out, 0, {{{0, -1}, 0}, {{11, -1}, 0}, {{11, 1}, 0}, {{5, 1}, 0}});

    // A dip of radius 0.5 offset by 1 to its inner side: in sharp mode its chord is offset,
    // in rounded mode the circles of the distance about its ends form the corner.
    const TestChain dip = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{11, 0}, -0.5}, {{20, 0}, 0}});
    EXPECT_EQ(out.Offset(dip, 1, -1, 0), 1);
    ExpectItems(out, 0, {{{0, 1}, 0}, {{10, 1}, 0}, {{11, 1}, 0}, {{20, 1}, 0}});
    EXPECT_EQ(out.Offset(dip, 1, -1, 1), 1);
    ExpectItems(out, 0,
                {{{0, 1}, 0}, {{10, 1}, 0}, {{10.5, std::sqrt(0.75)}, 1}, {{11, 1}, 1}, {{20, 1}, 0}});
    // On its outer side the dip grows and the lines are trimmed to it.
    EXPECT_EQ(out.Offset(dip, 1, 1, 1), 1);
    const double x = std::sqrt(1.25);
    ExpectItems(out, 0, {{{0, -1}, 0}, {{10.5 - x, -1}, 0}, {{10.5 + x, -1}, -1.5}, {{20, -1}, 0}});

    // Two items: returned as they are, open and without loop removal.
    EXPECT_EQ(out.Offset(Chain({{{0, 0}, 0}, {{10, 0}, 0}}), 1, 1, 1), 1);
    ExpectItems(out, 0, {{{0, -1}, 0}, {{10, -1}, 0}});
}

TEST(ChainOffset, ClosedShapes) {
    OffsetChain out;
    const TestChain square =
        Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    EXPECT_EQ(out.Offset(square, 1, -1, 1), 1);
    ExpectItems(out, 1, {{{1, 1}, 0}, {{9, 1}, 0}, {{9, 9}, 0}, {{1, 9}, 0}});
    EXPECT_EQ(out.Offset(square, 1, 1, 0), 1);
    ExpectItems(out, 1, {{{-1, -1}, 0}, {{11, -1}, 0}, {{11, 11}, 0}, {{-1, 11}, 0}});
    EXPECT_EQ(out.Offset(square, 1, 1, 1), 1);
    ExpectItems(out, 1,
                {{{0, -1}, -1}, {{10, -1}, 0}, {{11, 0}, -1}, {{11, 10}, 0}, {{10, 11}, -1},
                 {{0, 11}, 0}, {{-1, 10}, -1}, {{-1, 0}, 0}});
    // Inwards by more than half its width nothing is left.
    EXPECT_EQ(out.Offset(square, 6, -1, 1), 0);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(out.m_pOffsetSrc, nullptr);

    // A closed chain of two pieces: a half circle over its chord.
    const TestChain half = Chain({{{0, 0}, 0}, {{10, 0}, 5}}, true);
    EXPECT_EQ(out.Offset(half, 1, 1, 1), 1);
    const double x = std::sqrt(15.0);
    ExpectItems(out, 1, {{{5 - x, 1}, 0}, {{5 + x, 1}, 4}});
}

TEST(ChainOffset, TurnArcDeleteOnAnEmptyListLeavesTheChain) {
    OffsetChain c(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}}));
    TestChain::TurnArcArray().RemoveAll();
    EXPECT_EQ(c.TurnArcDelete(), 1);
    EXPECT_EQ(c.GetCount(), 3);

    // An open chain whose first recorded vertex is item 2 and whose piece 0 crosses nothing
    // later: the spur of the first two items goes.
    OffsetChain spur(Chain({{{0, 0}, 0}, {{5, 0}, 0}, {{4, 1}, 0}, {{4, 10}, 0}, {{0, 20}, 0}}));
    TestChain::TurnArcArray().Add(2);
    EXPECT_EQ(spur.TurnArcDelete(), 1);
    EXPECT_EQ(spur.GetCount(), 3);
    EXPECT_EQ(TestChain::TurnArcArray().GetSize(), 0);

    // A detour that forms a loop across the path: cut at the crossing, which becomes a
    // vertex.
    OffsetChain loop(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 5}, 0}, {{5, 5}, 0}, {{5, -5}, 0},
                            {{5, -10}, 0}}));
    TestChain::TurnArcArray().Add(2);
    EXPECT_EQ(loop.TurnArcDelete(), 1);
    ASSERT_EQ(loop.GetCount(), 4);
    EXPECT_NEAR(At(loop, 1).Point.x, 5, 1e-9);
    EXPECT_NEAR(At(loop, 1).Point.y, 0, 1e-9);
    EXPECT_EQ(loop.CheckSelfCross(nullptr), 0);

    // One recorded vertex and no crossing for it: the whole chain goes.
    OffsetChain lost(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 5}, 0}, {{20, 5}, 0}, {{20, 10}, 0},
                            {{30, 10}, 0}}));
    TestChain::TurnArcArray().Add(3);
    EXPECT_EQ(lost.TurnArcDelete(), 0);
    EXPECT_EQ(lost.GetCount(), 0);
}

TEST(ChainOffset, DetoursFromTheStartOfAClosedChainAreCut) {
    // The detour starts at item 0 and its second piece crosses the closing piece that leads
    // into it: the loop (0, 0) - (0, 10) - (5, 5) goes and the closing piece ends at the
    // crossing.
    OffsetChain bow(Chain({{{0, 0}, 0}, {{0, 10}, 0}, {{10, 0}, 0}, {{10, 10}, 0}}, true));
    TestChain::TurnArcArray().RemoveAll();
    TestChain::TurnArcArray().Add(0);
    EXPECT_EQ(bow.TurnArcDelete(), 1);
    ExpectItems(bow, 1, {{{5, 5}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
    EXPECT_EQ(TestChain::TurnArcArray().GetSize(), 0);

    // Closed sources of lines and arcs whose rounded offsets leave such a detour, or a
    // single item after the closing corner: an offset or a clean failure, never an index
    // out of range.
    struct Case {
        const char* what;
        TestChain source;
        double distance;
        int side;
        int result;
    };
    const std::vector<Case> cases = {
        {"detour over the start",
         Chain({{{73, 14}, 0}, {{51, 81}, 43.228641196189827}, {{48, 69}, 0},
                {{80, 72}, 21.473670657773461}}, true),
         20.380096352284884, 1, 1},
        {"detour over the start, arcs only",
         Chain({{{3, 62}, 0}, {{36, 95}, -124.16881149667292}, {{19, 42}, 31.236081445069182},
                {{56, 98}, 35.555438098784713}}, true),
         27.405660624504662, 1, 1},
        {"one item left, right side",
         Chain({{{47, 87}, 0}, {{14, 77}, 0}, {{45, 99}, 19.674950006772175}}, true),
         29.059699475935705, 1, 0},
        {"one item left, left side",
         Chain({{{39, 50}, 0}, {{38, 30}, 0}, {{43, 55}, -15.316629161803903}}, true),
         20.101851083957825, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffsetChain out;
        int r = -1;
        EXPECT_NO_THROW(r = out.Offset(c.source, c.distance, c.side, 1));
        EXPECT_EQ(r, c.result);
        if (c.result == 0) {
            EXPECT_EQ(out.GetCount(), 0);
        } else {
            EXPECT_EQ(out.IsClose(), 1);
            EXPECT_GE(out.GetCount(), 2);
            EXPECT_EQ(out.CheckSelfCross(nullptr), 0);
        }
        EXPECT_EQ(TestChain::TurnArcArray().GetSize(), 0);
    }
}

TEST(ChainOffset, ADetourCutAcrossAClosingArcKeepsItsCircle) {
    // Three detours; the first one's piece 2 runs back across the closing arc, found by the
    // search that wraps over the end of the chain. The cut keeps the closing piece on its
    // own circle, ending at the crossing.
    for (double r : {8.0, -8.0}) {
        SCOPED_TRACE(r);
        const TestChain source = Chain({{{0, 0}, r}, {{10, 0}, 0}, {{10, 10}, 0}, {{-5, 5}, 0},
                                        {{-5, 20}, 0}, {{-4, 20}, 0}, {{-3, 15}, 0}, {{-2, 10}, 0}},
                                       true);
        CDtArc closing;
        ASSERT_NE(source.GetDtArc(7, &closing), 0);
        OffsetChain c(source);
        TestChain::TurnArcArray().RemoveAll();
        for (int entry : {2, 4, 6}) TestChain::TurnArcArray().Add(entry);
        EXPECT_EQ(c.TurnArcDelete(), 1);
        ASSERT_EQ(c.GetCount(), 6);
        EXPECT_EQ(c.IsClose(), 1);
        const ArcLine first = At(c, 0);
        EXPECT_EQ(first.Radius, r);
        EXPECT_NEAR(std::hypot(first.Point.x - closing.Center.x, first.Point.y - closing.Center.y), 8.0, 1e-9);
        EXPECT_NEAR(At(c, 5).Point.x, -2, 1e-12);
        EXPECT_NEAR(At(c, 5).Point.y, 10, 1e-12);
        EXPECT_EQ(TestChain::TurnArcArray().GetSize(), 0);
    }
}

TEST(ChainOffset, TurnArcCrossPointAndStartPoint) {
    // Piece 3 runs back across piece 0: the crossing is found from both sides.
    OffsetChain loop(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 5}, 0}, {{5, 5}, 0}, {{5, -5}, 0}}));
    DPoint p{};
    int after = -2, before = -2;
    EXPECT_EQ(loop.TurnArcCrossPoint(3, &p, &after, &before), 1);
    EXPECT_NEAR(p.x, 5, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(before, 3);
    EXPECT_EQ(loop.TurnArcCrossPoint(-1, &p, &after, &before), 0);

    // A closed chain whose start runs into a loop: trimmed back to the first self-crossing.
    OffsetChain start(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{5, 10}, 0}, {{5, -5}, 0}},
                            true));
    TestChain::TurnArcArray().RemoveAll();
    TestChain::TurnArcArray().Add(5);
    EXPECT_EQ(start.TurnArcDeleteStartPoint(0), 1);
    EXPECT_EQ(start.IsClose(), 1);
    cad::geom::testing::ExpectItems(start, {{{5, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{5, 10}, 0}});
    EXPECT_EQ(TestChain::TurnArcArray().GetSize(), 0);
    TestChain::TurnArcArray().Add(4);
    EXPECT_THROW(start.TurnArcDeleteStartPoint(3), CInvalidArgException);
    TestChain::TurnArcArray().RemoveAll();
}

TEST(ChainOffset, TwoPieceSourcesAndTheSourcePointer) {
    // A lens of two arcs of radius 8 offset inwards by more than it can take: no crash, no
    // dangling source, and nothing half-closed left behind.
    OffsetChain out;
    const TestChain lens = Chain({{{0, 0}, 8}, {{10, 0}, 8}}, true);
    for (int flags : {0, 1}) {
        const int r = out.Offset(lens, 9, 1, flags);
        EXPECT_EQ(out.m_pOffsetSrc, nullptr);
        if (r == 1 && out.IsClose()) {
            EXPECT_GE(out.GetCount(), 2);
        }
    }
}

}  // namespace

namespace {

// The enclosed area of a closed chain of straight pieces.
double PolygonArea(const CDtArcLine& c) {
    double twice = 0.0;
    const int n = c.GetCount();
    for (int i = 0; i < n; ++i) {
        const DPoint a = At(c, i).Point, b = At(c, (i + 1) % n).Point;
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

TEST(ChainOffset, ArcsShrunkToAPointLeaveNoSpike) {
    // A 10 x 10 square, counter-clockwise, whose closing piece is a corner arc of radius 1,
    // offset inwards by 1: the arc becomes the corner (1, 1) of the inner square.
    const TestChain rounded = Chain({{{1, 0}, -1}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}, {{0, 1}, 0}}, true);
    for (int flags : {1, 0x10}) {
        TestChain out;
        ASSERT_EQ(out.Offset(rounded, 1.0, -1, flags), 1) << flags;
        EXPECT_EQ(out.IsClose(), 1);
        EXPECT_EQ(out.CheckSelfCross(nullptr), 0);
        for (int i = 0; i < out.GetCount(); ++i) EXPECT_EQ(At(out, i).Radius, 0.0) << flags << " item " << i;
        EXPECT_NEAR(PolygonArea(out), 64.0, 1e-9) << flags;
    }
}

}  // namespace
