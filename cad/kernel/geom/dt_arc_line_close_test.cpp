/*
 * Checks the edits that work on a whole chain: closing and opening, reversing, appending and
 * inserting, the circle test, finding the piece under a point and cutting to new end points. Small
 * hand-made chains pin down single items, above all where a Radius goes when a closing piece
 * becomes a last piece or the reverse. Loaded shapes then check what must survive an edit, such as
 * length, direction and the sample points on the curve.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using namespace cad::geom::testing;

TEST(CDtArcLineClose, SetCloseAndCheckClose) {
    TestChain ring = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 0}, 4.0}});
    ring.SetClose(1, 0.0);
    EXPECT_EQ(ring.IsClose(), 1);
    ASSERT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(At(ring, 0).Radius, 4.0);  // the removed item's Radius shapes the closing piece

    TestChain arc = Chain({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}});
    // The ends lie apart, so the chain keeps its three items and the given radius goes to item 0.
    // Its positive sign makes the closing arc clockwise.
    arc.SetClose(1, 5.0);
    ASSERT_EQ(arc.GetCount(), 3);
    DtArc closing;
    ASSERT_EQ(arc.GetDtArc(2, &closing), 0x21);
    EXPECT_EQ(closing.Condition, kDtClockwise);
    EXPECT_EQ(closing.R, 5.0);
    arc.SetClose(1, 7.0);  // already closed: nothing
    EXPECT_EQ(At(arc, 0).Radius, 5.0);
    // Opening adds a copy of item 0 at the end, hence four items, and the 5.0 moves there with it.
    arc.SetClose(0, 0.0);
    EXPECT_EQ(arc.IsClose(), 0);
    ASSERT_EQ(arc.GetCount(), 4);
    EXPECT_EQ(At(arc, 3).Radius, 5.0);
    EXPECT_EQ(At(arc, 3).Point.x, 0.0);
    EXPECT_EQ(At(arc, 0).Radius, 0.0);

    TestChain one = Chain({{{1, 1}, 0}});
    one.SetClose(1, 2.0);
    EXPECT_EQ(one.IsClose(), 0);

    // The gap of 1e-7 is within the point tolerance, so the ends count as one point and -3.0 moves
    // to item 0. The second call finds the chain closed and changes nothing.
    TestChain meets = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 1e-7}, -3.0}});
    EXPECT_EQ(meets.CheckClose(), 1);
    EXPECT_EQ(meets.GetCount(), 3);
    EXPECT_EQ(At(meets, 0).Radius, -3.0);
    EXPECT_EQ(meets.CheckClose(), 1);
    EXPECT_EQ(Chain({{{0, 0}, 0}, {{0, 0}, 0}}).CheckClose(), 0);  // 3 items needed
    EXPECT_EQ(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{5, 5}, 0}, {{1, 0}, 0}}).CheckClose(), 0);
}

TEST(CDtArcLineClose, TurnReversesAndTwiceIsTheIdentity) {
    // The radii 0, 1, 0, -1 turn into 0, 1, 0, -1 again: each is negated and also moves to the
    // other end of its piece, so the last arc's -1 arrives at item 1 as 1.
    const TestChain open = Chain({{{0, 0}, 0}, {{2, 0}, 1.0}, {{2, 2}, 0}, {{4, 2}, -1.0}});
    TestChain t = open;
    t.Turn();
    ExpectPoint(At(t, 0).Point, 4, 2);
    EXPECT_EQ(At(t, 0).Radius, 0.0);
    EXPECT_EQ(At(t, 1).Radius, 1.0);  // the last arc, reversed
    EXPECT_EQ(At(t, 3).Radius, -1.0);
    EXPECT_NEAR(t.GetLength(), open.GetLength(), 1e-12);
    t.Turn();
    EXPECT_EQ(t, open);

    const TestChain closed = Chain({{{0, 0}, 2.0}, {{4, 0}, 0}, {{4, 4}, -3.0}}, true);
    t = closed;
    t.Turn();
    ExpectPoint(At(t, 0).Point, 0, 0);  // item 0 keeps its point
    ExpectPoint(At(t, 1).Point, 4, 4);
    EXPECT_EQ(At(t, 1).Radius, -2.0);  // the closing arc, now piece 0
    // Negating the straight piece's 0 gives -0.0, which compares equal to 0.
    EXPECT_EQ(At(t, 0).Radius, -0.0);
    EXPECT_NEAR(t.GetLength(), closed.GetLength(), 1e-12);
    // Turning only copies points and flips signs, without rounding, so the second turn can be
    // compared exactly.
    t.Turn();
    EXPECT_EQ(t, closed);
}

TEST(CDtArcLineClose, RealShapesTurned) {
    for (const auto& sh : LoadShapes()) {
        const TestChain c = BuildChain(sh);
        TestChain t = c;
        t.Turn();
        EXPECT_NEAR(t.GetLength(), sh.length, 1e-9 * sh.length) << sh.name;
        for (const DPoint& p : sh.samples) EXPECT_EQ(t.IsOnLine(&p), 1) << sh.name;
        // Only an open chain has two separate tips to swap. They are copied, not computed, hence
        // the tolerance of 0.
        if (!sh.closed) {
            DPoint s, e, ts, te;
            c.GetTipPoint(&s, &e);
            t.GetTipPoint(&ts, &te);
            ExpectPoint(ts, e.x, e.y, 0);
            ExpectPoint(te, s.x, s.y, 0);
        }
        EXPECT_EQ(t.IsCircle(), c.IsCircle()) << sh.name;
        t.Turn();
        EXPECT_EQ(t, c) << sh.name;
    }
}

TEST(CDtArcLineClose, CopyInsertAndAppend) {
    TestChain a = Chain({{{0, 0}, 0}, {{5, 0}, 0}});
    const TestChain b = Chain({{{5, 0}, 0}, {{5, 5}, -3.0}});
    TestChain copy = a;
    copy.SetClose(1, 0);
    TestChain assigned;
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    // The target was a closed copy, so this also checks that replacing the content leaves nothing
    // of the old state behind.
    assigned.SetDt(a);
    EXPECT_EQ(assigned, a);

    EXPECT_EQ(a.Append(b), 1);
    ASSERT_EQ(a.GetCount(), 3);  // the junction once
    EXPECT_EQ(At(a, 2).Radius, -3.0);
    const TestChain before = a;
    // One closed chain on either side is enough for a refusal, so both orders are tried, and a
    // must come out unchanged.
    EXPECT_EQ(a.Append(copy), 0);
    EXPECT_EQ(a, before);
    EXPECT_EQ(copy.Append(b), 0);
    TestChain empty;
    EXPECT_EQ(empty.Append(b), 1);
    EXPECT_EQ(empty.GetCount(), 2);
    // Three items are added to the same three. The size must be taken before the list grows for
    // the junction to be found.
    EXPECT_EQ(a.Append(a), 1);  // onto itself: the junction (5,5)-(0,0) differs
    EXPECT_EQ(a.GetCount(), 6);

    TestChain ins = Chain({{{0, 0}, 0}, {{9, 9}, 0}});
    // Inserting at 1 puts both items of b between the two old ones, so (9,9) moves from index 1 to
    // 3.
    ins.Insert(1, b);
    ASSERT_EQ(ins.GetCount(), 4);
    ExpectPoint(At(ins, 1).Point, 5, 0);
    ExpectPoint(At(ins, 3).Point, 9, 9);
    ins.AddDt(b);
    EXPECT_EQ(ins.GetCount(), 6);
}

TEST(CDtArcLineClose, CircleTest) {
    // The points are 2 apart, twice the Radius, so these are two half circles with the same
    // direction.
    EXPECT_EQ(Chain({{{1, 0}, 1}, {{-1, 0}, 1}}, true).IsCircle(), 1);
    // With opposite signs the second arc runs back over the same upper half, so the path does not
    // go round.
    EXPECT_EQ(Chain({{{1, 0}, 1}, {{-1, 0}, -1}}, true).IsCircle(), 0);
    // Two straight pieces of no length over one repeated point are no circle.
    TestChain dot = Chain({{{1, 1}, 0}, {{2, 1}, 0}}, true);
    // Moves item 1 onto item 0. The cast makes it possible to take the temporary's address; it
    // lives until the end of the statement, long enough for the call.
    dot.SetPoint(1, &(const DPoint&)DPoint{1, 1}, 0.0);
    ASSERT_EQ(dot.GetCount(), 2);
    EXPECT_EQ(dot.IsCircle(), 0);
    const TestChain quarters = Chain({{OnCircle(2, 0), -2},
                                      {OnCircle(2, 90), -2},
                                      {OnCircle(2, 180), -2},
                                      {OnCircle(2, 270), -2}},
                                     true);
    EXPECT_EQ(quarters.IsCircle(), 1);
    // The same circle as an open chain: five items, the last repeating the first point. Without
    // that item, as in the next chain, the ends lie apart and the test fails despite the common
    // centre.
    const TestChain openCircle = Chain({{OnCircle(2, 0), 0},
                                        {OnCircle(2, 90), -2},
                                        {OnCircle(2, 180), -2},
                                        {OnCircle(2, 270), -2},
                                        {OnCircle(2, 0), -2}});
    EXPECT_EQ(openCircle.IsCircle(), 1);
    const TestChain threeQuarters = Chain({{OnCircle(2, 0), 0},
                                           {OnCircle(2, 90), -2},
                                           {OnCircle(2, 180), -2},
                                           {OnCircle(2, 270), -2}});
    EXPECT_EQ(threeQuarters.IsCircle(), 0);
    EXPECT_EQ(Chain({{{0, 0}, 0}, {{1, 0}, 0}}).IsCircle(), 0);
    // Item 1 has Radius 0, so the first quarter is a straight chord, and one line is enough to
    // rule out a circle.
    const TestChain withLine = Chain(
        {{OnCircle(2, 0), 0}, {OnCircle(2, 90), 0}, {OnCircle(2, 180), -2}, {OnCircle(2, 270), -2}},
        true);
    EXPECT_EQ(withLine.IsCircle(), 0);
}

TEST(CDtArcLineClose, PiecesHoldingAPoint) {
    const TestChain c = Chain({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}});
    CDtLineArc piece;
    const DPoint p{4, 2};
    EXPECT_EQ(c.GetOnLineElem(&p, &piece, 0), 1);
    EXPECT_EQ(piece.GetEtype(), 1);
    const DPoint corner{4, 0};
    // The corner lies on pieces 0 and 1. The search reports the first one from its start index on,
    // so starting at 1 finds the later piece.
    EXPECT_EQ(c.GetOnLineElem(&corner, nullptr, 0), 0);
    EXPECT_EQ(c.GetOnLineElem(&corner, nullptr, 1), 1);
    const DPoint off{2, 2};
    EXPECT_EQ(c.GetOnLineElem(&off, nullptr, 0), -1);
    EXPECT_EQ(c.IsOnLine(&p), 1);
    EXPECT_EQ(c.IsOnLine(&off), 0);
}

TEST(CDtArcLineClose, SetTipPointCutsTheChain) {
    const TestChain c =
        Chain({{{0, 0}, 0}, {{2, 0}, 0}, {{4, 0}, 0}, {{6, 0}, 0}, {{8, 0}, 0}, {{10, 0}, 0}});
    TestChain inside = c;
    // Pieces 0-2 and 2-4 miss the point and go; piece 4-6 is cut at 5, leaving 5, 6, 8 and 10.
    const DPoint s{5, 0};
    EXPECT_EQ(inside.SetTipPoint(&s, nullptr), 1);
    ASSERT_EQ(inside.GetCount(), 4);
    ExpectPoint(At(inside, 0).Point, 5, 0);
    ExpectPoint(At(inside, 1).Point, 6, 0);

    TestChain atEnd = c;
    // The point is the end of piece 0, so item 0 is dropped rather than moved onto its neighbour.
    const DPoint two{2, 0};
    EXPECT_EQ(atEnd.SetTipPoint(&two, nullptr), 1);
    ASSERT_EQ(atEnd.GetCount(), 5);
    ExpectPoint(At(atEnd, 0).Point, 2, 0);

    TestChain both = c;
    const DPoint e{7, 0};
    EXPECT_EQ(both.SetTipPoint(&s, &e), 1);
    ASSERT_EQ(both.GetCount(), 3);
    ExpectPoint(At(both, 2).Point, 7, 0);
    EXPECT_NEAR(both.GetLength(), 2.0, 1e-12);
    // Two items left: cut, but reported as 0.
    TestChain shortCut = c;
    // Both cuts fall in the piece from 4 to 6, which leaves just 5 and 5.5.
    const DPoint e2{5.5, 0};
    EXPECT_EQ(shortCut.SetTipPoint(&s, &e2), 0);
    EXPECT_EQ(shortCut.GetCount(), 2);
    TestChain tiny = Chain({{{0, 0}, 0}});
    EXPECT_EQ(tiny.SetTipPoint(nullptr, &e), 0);

    // An end on an arc keeps its Radius: the piece stays on its circle.
    TestChain arc = Chain({{{-5, 0}, 0}, {OnCircle(1, 180), 0}, {OnCircle(1, 0), 1.0}});
    // The half circle runs clockwise over the top from (-1,0) to (1,0). Cutting it at 90 degrees
    // leaves a quarter about the same centre.
    const DPoint top = OnCircle(1, 90);
    EXPECT_EQ(arc.SetTipPoint(nullptr, &top), 1);
    DtArc a;
    ASSERT_NE(arc.GetDtArc(1, &a), 0);
    ExpectPoint(a.Center, 0, 0);
    EXPECT_NEAR(CDtArc(a).GetOpenAngle(), 90.0, 1e-9);
}

TEST(CDtArcLineClose, OpeningAClosedChainAtAPoint) {
    // A closed D: a line along the x axis, then the upper half circle back.
    const TestChain d = Chain({{{-1, 0}, -1.0}, {{1, 0}, 0}}, true);
    TestChain atItem = d;
    // This point is item 0, so no piece is cut: the item is repeated at the end and takes the
    // arc's Radius along.
    const DPoint start{-1, 0};
    EXPECT_EQ(atItem.SetTipPointClosed(&start), 1);
    EXPECT_EQ(atItem.IsClose(), 0);
    ASSERT_EQ(atItem.GetCount(), 3);
    EXPECT_EQ(At(atItem, 0).Radius, 0.0);
    EXPECT_EQ(At(atItem, 2).Radius, -1.0);

    TestChain onArc = d;
    const DPoint top = OnCircle(1, 90);
    // The top lies inside the closing arc. The open chain runs top, (-1,0), (1,0), top, so the
    // arc's two quarters become its first and last pieces.
    EXPECT_EQ(onArc.SetTipPointClosed(&top), 1);
    ASSERT_EQ(onArc.GetCount(), 4);
    DtArc first, last;
    ASSERT_EQ(onArc.GetDtArc(0, &first), 0x11);
    ASSERT_EQ(onArc.GetDtArc(2, &last), 0x21);
    ExpectOneCircle(first, last, 0, 0);
    EXPECT_NEAR(onArc.GetLength(), d.GetLength(), 1e-9);

    TestChain off = d;
    const DPoint away{0, 5};
    EXPECT_EQ(off.SetTipPointClosed(&away), 0);
    EXPECT_EQ(off, d);
    // Through SetTipPoint: opened at the start, cut at the end as an open chain.
    TestChain cut = d;
    const DPoint right{1, 0};
    // Opened at the top, the chain ends with the quarter from (1,0) back up. The end point is that
    // piece's start, so the quarter goes, leaving a quarter of pi/2 and the line of 2.
    EXPECT_EQ(cut.SetTipPoint(&top, &right), 1);
    EXPECT_NEAR(cut.GetLength(), 2.0 + M_PI / 2.0, 1e-9);
}

TEST(CDtArcLineClose, RealShapesOpenedAtTheirPoints) {
    for (const auto& sh : LoadShapes()) {
        if (!sh.closed) continue;
        const TestChain c = BuildChain(sh);
        // Every fifth sample is used, each on a fresh copy because the call opens the chain.
        for (std::size_t i = 0; i < sh.samples.size(); i += 5) {
            TestChain o = c;
            ASSERT_EQ(o.SetTipPointClosed(&sh.samples[i]), 1) << sh.name << i;
            EXPECT_EQ(o.IsClose(), 0);
            DPoint s, e;
            ASSERT_EQ(o.GetTipPoint(&s, &e), 1);
            ExpectPoint(s, sh.samples[i].x, sh.samples[i].y, 0);
            // Both ends must be exactly the given point, and the checks below show that length and
            // direction are kept.
            ExpectPoint(e, sh.samples[i].x, sh.samples[i].y, 0);
            EXPECT_NEAR(o.GetLength(), sh.length, 1e-9 * sh.length) << sh.name << i;
            EXPECT_EQ(o.CheckDir2(), c.CheckDir2()) << sh.name << i;
        }
    }
}

}  // namespace
