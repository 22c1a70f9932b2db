#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using namespace cad::geom::testing;

std::vector<DPoint> Points(const CDtArcLine& c) {
    std::vector<DPoint> out;
    for (int i = 0; i < c.GetCount(); ++i) {
        DPoint p;
        c.GetPoint(i, &p, nullptr);
        out.push_back(p);
    }
    return out;
}

TEST(CDtArcLineBind, ContinuingLines) {
    TestChain c = Chain({{{0, 0}, 0}, {{5, 0}, 0}, {{10, 0}, 0}});
    c.Bind(0);
    ASSERT_EQ(c.GetCount(), 2);
    ExpectPoint(Points(c)[1], 10, 0);

    // A spike back along itself is joined only with reverse.
    TestChain spike = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{5, 0}, 0}});
    TestChain kept = spike;
    kept.Bind(0);
    EXPECT_EQ(kept, spike);
    spike.Bind(1);
    ASSERT_EQ(spike.GetCount(), 2);
    ExpectPoint(Points(spike)[1], 5, 0);
    // A spike that returns to its start goes entirely.
    TestChain retrace = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{0, 0}, 0}, {{0, 5}, 0}});
    retrace.Bind(1);
    ASSERT_EQ(retrace.GetCount(), 2);
    ExpectPoint(Points(retrace)[1], 0, 5);

    TestChain one = Chain({{{1, 1}, 0}});
    one.Bind(1);
    EXPECT_EQ(one.GetCount(), 1);
}

TEST(CDtArcLineBind, ArcsOfOneCircle) {
    // Two counter-clockwise quarters become a half circle; three become 270 degrees stored
    // as two halves.
    TestChain two = Chain({{OnCircle(1, 0), 0}, {OnCircle(1, 90), -1}, {OnCircle(1, 180), -1}});
    two.Bind(0);
    ASSERT_EQ(two.GetCount(), 2);
    EXPECT_NEAR(two.GetLength(), M_PI, 1e-9);
    TestChain three = Chain({{OnCircle(1, 0), 0},
                             {OnCircle(1, 90), -1},
                             {OnCircle(1, 180), -1},
                             {OnCircle(1, 270), -1}});
    three.Bind(0);
    ASSERT_EQ(three.GetCount(), 3);
    const DPoint mid = OnCircle(1, 135);
    ExpectPoint(Points(three)[1], mid.x, mid.y);
    EXPECT_NEAR(three.GetLength(), 1.5 * M_PI, 1e-9);

    // Quarters of different circles stay apart.
    TestChain apart = Chain({{OnCircle(1, 0), 0}, {OnCircle(1, 90), -1}, {{-1, 2}, -1}});
    apart.Bind(0);
    EXPECT_EQ(apart.GetCount(), 3);
}

TEST(CDtArcLineBind, ShortLinesOnAnArcsCircleAreAbsorbed) {
    // A quarter of radius 10, then a chord of 0.0017 that lies on the same circle.
    const DPoint tip = OnCircle(10, 90.01);
    TestChain c = Chain({{OnCircle(10, 0), 0}, {OnCircle(10, 90), -10}, {tip, 0}});
    c.Bind(0);
    ASSERT_EQ(c.GetCount(), 2);
    EXPECT_EQ(At(c, 1).Radius, -10.0);
    ExpectPoint(At(c, 1).Point, tip.x, tip.y, 1e-9);
    EXPECT_NEAR(c.GetLength(), 10 * 90.01 * M_PI / 180.0, 1e-9);
    // A longer line leaves the circle and stays.
    TestChain far = Chain({{OnCircle(10, 0), 0}, {OnCircle(10, 90), -10}, {{-1, 10}, 0}});
    far.Bind(0);
    EXPECT_EQ(far.GetCount(), 3);
}

TEST(CDtArcLineBind, ArcSpikesWithReverse) {
    // Up a quarter and back down the same quarter: one arc reversed is no join of two
    // arcs, so the spike stays.
    TestChain back = Chain({{OnCircle(10, 0), 0}, {OnCircle(10, 90), -10}, {OnCircle(10, 0), 10}});
    back.Bind(1);
    EXPECT_EQ(back.GetCount(), 3);
    // Up a quarter and back down past the start: the path is the clockwise quarter below.
    TestChain past =
        Chain({{OnCircle(10, 0), 0}, {OnCircle(10, 90), -10}, {OnCircle(10, 270), 10}});
    TestChain same = past;
    same.Bind(0);
    EXPECT_EQ(same.GetCount(), 3);  // directions differ: nothing without reverse
    past.Bind(1);
    ASSERT_EQ(past.GetCount(), 2);
    ExpectPoint(Points(past)[1], 0, -10);
    EXPECT_NEAR(past.GetLength(), 5 * M_PI, 1e-9);
    DtArc a;
    ASSERT_NE(past.GetDtArc(0, &a), 0);
    EXPECT_EQ(a.Condition & kDtClockwise, kDtClockwise);
}

TEST(CDtArcLineBind, ClosedSquareWithAnExtraVertex) {
    const TestChain inner =
        Chain({{{0, 0}, 0}, {{5, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    for (int reverse : {0, 1}) {
        TestChain c = inner;
        c.Bind(reverse);
        EXPECT_EQ(c.GetCount(), 4) << reverse;
        EXPECT_NEAR(c.GetLength(), 40.0, 1e-12);
    }
    // The extra vertex as item 0: only the seam with reverse removes it.
    const TestChain seam =
        Chain({{{5, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}, {{0, 0}, 0}}, true);
    TestChain keep = seam;
    keep.Bind(0);
    EXPECT_EQ(keep.GetCount(), 5);
    TestChain drop = seam;
    drop.Bind(1);
    ASSERT_EQ(drop.GetCount(), 4);
    ExpectPoint(Points(drop)[0], 0, 0);
    EXPECT_NEAR(drop.GetLength(), 40.0, 1e-12);
    EXPECT_EQ(drop.IsClose(), 1);
    // An extra vertex just before the seam: the closing piece takes the last one over.
    TestChain last =
        Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}, {{0, 5}, 0}}, true);
    last.Bind(0);
    EXPECT_EQ(last.GetCount(), 4);
    EXPECT_NEAR(last.GetLength(), 40.0, 1e-12);
}

TEST(CDtArcLineBind, RealShapesSplitAndBoundAgain) {
    for (const auto& sh : LoadShapes()) {
        const TestChain original = BuildChain(sh);
        TestChain bound = original;
        bound.Bind(0);
        EXPECT_EQ(bound.GetCount(), original.GetCount()) << sh.name;
        // Every piece cut at its middle, then bound again.
        TestChain split = original;
        const int pieces = original.IsClose() ? original.GetCount() : original.GetCount() - 1;
        for (int k = pieces - 1; k >= 0; --k) {
            CDtLineArc piece;
            ASSERT_NE(split.GetDt(k, &piece), 0);
            DPoint mid;
            piece.GetMiddlePoint(&mid);
            ASSERT_EQ(TestChain::CutElem(&split, k, &mid, 1), 1) << sh.name << k;
        }
        ASSERT_GT(split.GetCount(), original.GetCount());
        split.Bind(0);
        EXPECT_NEAR(split.GetLength(), sh.length, 1e-9 * sh.length) << sh.name;
        // An arc above a half circle that is joined again from quarters keeps the middle
        // item of its first join, and a circle is closed at the seam in three pieces.
        bool bigArc = original.IsCircle() != 0;
        for (const auto& g : sh.segments) {
            if (g.arc && std::fmod(g.a1 - g.a0 + 720.0, 360.0) > 180.0) bigArc = true;
        }
        if (bigArc) {
            EXPECT_LE(split.GetCount(), original.GetCount() + 1) << sh.name;
        } else {
            EXPECT_EQ(split.GetCount(), original.GetCount()) << sh.name;
        }
        for (const DPoint& p : sh.samples) {
            EXPECT_LT(split.GetDistance(&p, nullptr), 1e-6) << sh.name;
        }
    }
}

}  // namespace
