#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"
#include "cad/kernel/geom/dt_ellipse.h"

namespace {

using cad::geom::testing::At;
using cad::geom::testing::Chain;
using cad::geom::testing::ExpectItems;
using cad::geom::testing::ExpectPoint;
using cad::geom::testing::OnCircle;
using cad::geom::testing::TestChain;

std::vector<int> TurnList() {
    std::vector<int> out;
    const CArray<int, int>& list = TestChain::TurnArcArray();
    for (int i = 0; i < static_cast<int>(list.GetSize()); ++i) out.push_back(list.GetAt(i));
    return out;
}


DtArc Arc(double cx, double cy, double r, double as, double ae, int cw) {
    const DPoint c{cx, cy};
    return CDtArc(&c, r, as, ae, 0, cw);
}

TEST(AddDtLine, EmptyChainAndRestart) {
    TestChain c = Chain({{{1, 1}, 0}}, false);
    c.SetClose(1);
    c.Remove(-1, 0);
    CDtLine l(0, 0, 10, 0);
    EXPECT_EQ(c.AddDtLine(l, 1, 0, 1, 0.0), 1);
    EXPECT_EQ(c.IsClose(), 0);
    ExpectItems(c, {{{0, 0}, 0}, {{10, 0}, 0}});

    TestChain z;
    CDtLine point(3, 3, 3, 3);
    EXPECT_EQ(z.AddDtLine(point, 1, 0, 1, 0.0), 0);
    ExpectItems(z, {{{3, 3}, 0}});

    // A line starting at B replaces the last piece; on two items it starts the chain anew.
    TestChain three = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
    CDtLine fromB(10, 0, 20, 5);
    EXPECT_EQ(three.AddDtLine(fromB, 1, 0, 1, 0.0), 1);
    ExpectItems(three, {{{0, 0}, 0}, {{10, 0}, 0}, {{20, 5}, 0}});
    TestChain two = Chain({{{0, 0}, 0}, {{10, 0}, 0}});
    CDtLine fromStart(0, 0, 0, 7);
    EXPECT_EQ(two.AddDtLine(fromStart, 1, 0, 1, 0.0), 1);
    ExpectItems(two, {{{0, 0}, 0}, {{0, 7}, 0}});
}

TEST(AddDtLine, JoinsAfterALine) {
    struct Case {
        const char* what;
        DtLine line;
        int joinMode, cutBack;
        double cornerDist;
        int result;
        std::vector<ArcLine> items;
        std::vector<int> turns;
    };
    const std::vector<Case> cases = {
        {"crossing beyond both ends, prolonged", {{12, 2}, {12, 10}}, 1, 0, 0.0, 1,
         {{{0, 0}, 0}, {{12, 0}, 0}, {{12, 10}, 0}}, {}},
        {"crossing beyond both ends, plain", {{12, 2}, {12, 10}}, 0, 0, 0.0, 1,
         {{{0, 0}, 0}, {{10, 0}, 0}, {{12, 2}, 0}, {{12, 10}, 0}}, {}},
        {"crossing on the new line", {{12, -2}, {12, 10}}, 0, 0, 0.0, 1,
         {{{0, 0}, 0}, {{12, 0}, 0}, {{12, 10}, 0}}, {}},
        {"crossing past the new line's end", {{12, 10}, {12, 2}}, 1, 0, 0.0, 1,
         {{{0, 0}, 0}, {{10, 0}, 0}, {{12, 10}, 0}, {{12, 2}, 0}}, {2}},
        {"crossing before the last line", {{-5, 5}, {-5, 10}}, 1, 0, 0.0, 1,
         {{{0, 0}, 0}, {{10, 0}, 0}, {{-5, 5}, 0}, {{-5, 10}, 0}}, {2}},
        {"chamfer", {{20, 5}, {20, 15}}, 1, 0, 1.0, 1,
         {{{0, 0}, 0}, {{11, 0}, 0}, {{20, 4}, 0}, {{20, 15}, 0}}, {}},
        {"chamfer keeping the start", {{20, 5}, {20, 15}}, 3, 0, 1.0, 1,
         {{{0, 0}, 0}, {{11, 0}, 0}, {{20, 5}, 0}, {{20, 15}, 0}}, {}},
        {"continuing straight on", {{10, 0}, {15, 0}}, 1, 0, 0.0, 1,
         {{{0, 0}, 0}, {{10, 0}, 0}, {{15, 0}, 0}}, {}},
        {"parallel offset, plain join", {{12, 1}, {20, 1}}, 0, 0, 0.0, 1,
         {{{0, 0}, 0}, {{10, 0}, 0}, {{12, 1}, 0}, {{20, 1}, 0}}, {2}},
    };
    for (const Case& k : cases) {
        TestChain::TurnArcArray().RemoveAll();
        TestChain c = Chain({{{0, 0}, 0}, {{10, 0}, 0}});
        CDtLine l(k.line);
        EXPECT_EQ(c.AddDtLine(l, k.joinMode, k.cutBack, 1, k.cornerDist), k.result) << k.what;
        SCOPED_TRACE(k.what);
        ExpectItems(c, k.items);
        EXPECT_EQ(TurnList(), k.turns);
    }
}

TEST(AddDtLine, RunningBackCutsBackOnlyWithCutBack) {
    TestChain c = Chain({{{-5, 0}, 0}, {{0, 0}, 0}, {{10, 0}, 0}});
    CDtLine back(10, 0, 0, 0);
    EXPECT_EQ(c.AddDtLine(back, 1, 1, 1, 0.0), 0);
    ExpectItems(c, {{{-5, 0}, 0}, {{0, 0}, 0}});

    TestChain d = Chain({{{-5, 0}, 0}, {{0, 0}, 0}, {{10, 0}, 0}});
    CDtLine back2(10, 0, 0, 0);
    EXPECT_EQ(d.AddDtLine(back2, 1, 0, 1, 0.0), 1);
    ExpectItems(d, {{{-5, 0}, 0}, {{0, 0}, 0}, {{10, 0}, 0}, {{0, 0}, 0}});
}

TEST(AddDtLine, JoinsAfterAnArc) {
    // The last piece: a counter-clockwise quarter of the circle of radius 5 about the origin
    // from (5, 0) to (0, 5).
    auto quarter = [] { return Chain({{{5, 0}, 0}, {{0, 5}, -5}}); };
    {
        // The new line cuts the arc: the arc is trimmed to the crossing.
        TestChain c = quarter();
        CDtLine l(-5, 3, 5, 3);
        l.Turn();
        EXPECT_EQ(c.AddDtLine(l, 1, 0, 1, 0.0), 1);
        ASSERT_EQ(c.GetCount(), 3);
        ExpectPoint(At(c, 1).Point, 4, 3);
        EXPECT_EQ(At(c, 1).Radius, -5);
        ExpectPoint(At(c, 2).Point, -5, 3);
    }
    {
        // A line further on along the end tangent: the tangent is drawn to the crossing.
        TestChain::TurnArcArray().RemoveAll();
        TestChain c = quarter();
        CDtLine l(-10, 10, -10, 20);
        EXPECT_EQ(c.AddDtLine(l, 1, 0, 1, 0.0), 1);
        ExpectItems(c, {{{5, 0}, 0}, {{0, 5}, -5}, {{-10, 5}, 0}, {{-10, 20}, 0}});
        EXPECT_TRUE(TurnList().empty());
    }
    {
        // Without tangentOnly the arc is prolonged along its circle to the new line.
        TestChain c = quarter();
        CDtLine l(-5, 10, -5, 20);
        l.Turn();
        l.Turn();
        EXPECT_EQ(c.AddDtLine(l, 1, 0, 0, 0.0), 1);
        ASSERT_EQ(c.GetCount(), 3);
        ExpectPoint(At(c, 1).Point, -5, 0);
        EXPECT_EQ(At(c, 1).Radius, -5);
        ExpectPoint(At(c, 2).Point, -5, 20);
    }
}

TEST(AddDtArc, EmptyChainAndHalfSplits) {
    TestChain c;
    CDtArc big(Arc(0, 0, 5, 0, 270, 0));
    EXPECT_EQ(c.AddDtArc(big, 1, 0, 1, 0.0), 1);
    ASSERT_EQ(c.GetCount(), 3);
    ExpectPoint(At(c, 0).Point, 5, 0);
    EXPECT_EQ(At(c, 0).Radius, 0);
    ExpectPoint(At(c, 1).Point, OnCircle(5, 135).x, OnCircle(5, 135).y);
    EXPECT_EQ(At(c, 1).Radius, -5);
    ExpectPoint(At(c, 2).Point, 0, -5);
    EXPECT_EQ(At(c, 2).Radius, -5);

    // Appended after a line ending at its start: stored as two items, result 2.
    TestChain d = Chain({{{-10, 0}, 0}, {{0, 0}, 0}});
    CDtArc more(Arc(0, 5, 5, 270, 180, 0));
    EXPECT_EQ(d.AddDtArc(more, 1, 0, 1, 0.0), 2);
    EXPECT_EQ(d.GetCount(), 4);
    ExpectPoint(At(d, 3).Point, -5, 5);

    // A start within 0.001 of the line's end (but not 0.0001) is snapped onto it.
    TestChain e = Chain({{{-10, 0}, 0}, {{0, 0}, 0}});
    CDtArc close(Arc(0.0005, 5, 5, 270, 360, 0));
    EXPECT_EQ(e.AddDtArc(close, 1, 0, 1, 0.0), 1);
    ASSERT_EQ(e.GetCount(), 3);
    ExpectPoint(At(e, 1).Point, 0, 0, 0.0);
}

TEST(AddDtArc, CutBackOnTheSameCircle) {
    // The chain ends with a counter-clockwise quarter; the new arc runs back clockwise.
    const DPoint at45 = OnCircle(5, 45);
    TestChain c = Chain({{{5, 0}, 0}, {{0, 5}, -5}});
    CDtArc back(Arc(0, 0, 5, 90, 45, 1));
    EXPECT_EQ(c.AddDtArc(back, 1, 1, 1, 0.0), 0);
    ExpectItems(c, {{{5, 0}, 0}, {at45, -5}});

    TestChain d = Chain({{{5, 0}, 0}, {{0, 5}, -5}});
    CDtArc back2(Arc(0, 0, 5, 90, 45, 1));
    EXPECT_EQ(d.AddDtArc(back2, 1, 0, 1, 0.0), 1);
    ExpectItems(d, {{{5, 0}, 0}, {{0, 5}, -5}, {at45, 5}});
}

TEST(AddDtArc, JoinsAfterALine) {
    {
        // The line crosses the new arc once: both are trimmed to the crossing.
        TestChain c = Chain({{{-10, 0}, 0}, {{5, 0}, 0}});
        CDtArc a(Arc(5, 3, 5, 270 - 60, 360, 0));
        EXPECT_EQ(c.AddDtArc(a, 1, 0, 1, 0.0), 1);
        ASSERT_EQ(c.GetCount(), 3);
        ExpectPoint(At(c, 1).Point, 1, 0);
        ExpectPoint(At(c, 2).Point, 10, 3);
        EXPECT_EQ(At(c, 2).Radius, -5);
        // Crossing it twice leaves the line whole and connects to the arc's start.
        TestChain::TurnArcArray().RemoveAll();
        TestChain twice = Chain({{{-10, 0}, 0}, {{10, 0}, 0}});
        CDtArc b(Arc(5, 3, 5, 270 - 60, 360, 0));
        const DPoint p = b.GetPoint(b.As);
        EXPECT_EQ(twice.AddDtArc(b, 1, 0, 1, 0.0), 1);
        ExpectItems(twice, {{{-10, 0}, 0}, {{10, 0}, 0}, {p, 0}, {{10, 3}, -5}});
        EXPECT_EQ(TurnList(), std::vector<int>{2});
    }
    {
        // A gap to an arc further on: a connector, recorded in the turn point list, when
        // only plain joins are allowed.
        TestChain::TurnArcArray().RemoveAll();
        TestChain c = Chain({{{-10, 0}, 0}, {{0, 0}, 0}});
        CDtArc a(Arc(20, 10, 5, 180, 90, 1));
        EXPECT_EQ(c.AddDtArc(a, 0, 0, 1, 0.0), 1);
        ExpectItems(c, {{{-10, 0}, 0}, {{0, 0}, 0}, {{15, 10}, 0}, {{20, 15}, 5}});
        EXPECT_EQ(TurnList(), std::vector<int>{2});
        // With joins allowed the line runs on to the crossing with the arc's start tangent.
        TestChain::TurnArcArray().RemoveAll();
        TestChain d = Chain({{{-10, 0}, 0}, {{0, 0}, 0}});
        CDtArc b(Arc(20, 10, 5, 315, 405, 0));
        const DPoint p = b.GetPoint(b.As);
        EXPECT_EQ(d.AddDtArc(b, 1, 0, 1, 0.0), 1);
        ASSERT_EQ(d.GetCount(), 4);
        ExpectPoint(At(d, 1).Point, p.x - p.y, 0);
        ExpectPoint(At(d, 2).Point, p.x, p.y);
        EXPECT_EQ(At(d, 2).Radius, 0);
        ExpectPoint(At(d, 3).Point, 20 + 5 * std::sqrt(0.5), 10 + 5 * std::sqrt(0.5));
        EXPECT_EQ(At(d, 3).Radius, -5);
        EXPECT_TRUE(TurnList().empty());
    }
}

TEST(BindArc, MergesArcsOfOneCircle) {
    const double r = -5;
    TestChain c = Chain({{OnCircle(5, 0), 0},
                         {OnCircle(5, 90), r},
                         {OnCircle(5, 180), r},
                         {OnCircle(5, 270), r},
                         {OnCircle(5, 359), r}});
    c.BindArc();
    ASSERT_EQ(c.GetCount(), 3);
    ExpectPoint(At(c, 1).Point, OnCircle(5, 180).x, OnCircle(5, 180).y, 1e-9);
    EXPECT_EQ(At(c, 1).Radius, r);
    ExpectPoint(At(c, 2).Point, OnCircle(5, 359).x, OnCircle(5, 359).y, 1e-9);

    // A line between two arcs of one circle keeps them apart.
    TestChain d = Chain({{OnCircle(5, 0), 0},
                         {OnCircle(5, 45), r},
                         {OnCircle(5, 90), 0},
                         {OnCircle(5, 135), r}});
    d.BindArc();
    EXPECT_EQ(d.GetCount(), 4);

    // Clockwise thirds: the run passes 180 degrees, so its first half circle is emitted from
    // the run's start and the rest merged on.
    TestChain e = Chain({{OnCircle(5, 0), 0},
                         {OnCircle(5, -120), 5},
                         {OnCircle(5, -240), 5},
                         {OnCircle(5, -350), 5}});
    e.BindArc();
    ASSERT_EQ(e.GetCount(), 3);
    ExpectPoint(At(e, 1).Point, OnCircle(5, 180).x, OnCircle(5, 180).y, 1e-9);
    EXPECT_EQ(At(e, 1).Radius, 5);
    ExpectPoint(At(e, 2).Point, OnCircle(5, 10).x, OnCircle(5, 10).y, 1e-9);
}

TEST(DivideEllipse, FullEllipseClosesWithItem0) {
    DtEllipse el{};
    el.Center = DPoint{0, 0};
    el.Rl = 10;
    el.Rs = 5;
    el.Angle = 0;
    el.As = 0;
    el.Ae = 360;
    el.Condition = kDtFull;
    TestChain c;
    EXPECT_EQ(c.DivideEllipse(el, 8), 1);
    EXPECT_EQ(c.IsClose(), 1);
    EXPECT_EQ(c.GetCount(), 8);
    EXPECT_LT(At(c, 0).Radius, 0.0);
    // Every vertex lies on the ellipse.
    for (int i = 0; i < c.GetCount(); ++i) {
        const DPoint p = At(c, i).Point;
        EXPECT_NEAR(p.x * p.x / 100 + p.y * p.y / 25, 1.0, 1e-9) << i;
    }
    // A flat ellipse whose steps turn by 90 degrees or more gets three arcs per step.
    el.Rs = 0.5;
    TestChain flat;
    flat.DivideEllipse(el, 4);
    EXPECT_GT(flat.GetCount(), 4);
}

}  // namespace
