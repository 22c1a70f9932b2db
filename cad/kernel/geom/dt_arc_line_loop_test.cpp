/*
 * Checks walking, searching and dividing chains, mostly on small ones whose lengths and distances
 * can be worked out by hand. The walk tests pass callbacks to LoopElem and judge it by what these
 * leave behind the user pointer and by the value that comes back. The divide tests compare the
 * lengths of both parts with the whole, first on a line-arc-line chain and then on loaded shapes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using namespace cad::geom::testing;

struct Seen {
    int flags;
    int ordinal;
    int kind;
    double length;
};

// Needs a std::vector<Seen> behind user. It appends, so a test clears the vector between walks,
// and its 0 lets the walk run to the end.
int Record(int flags, int ordinal, const CDtLineArc& piece, void* user) {
    static_cast<std::vector<Seen>*>(user)->push_back(
        Seen{flags, ordinal, piece.GetEtype(), piece.GetLength()});
    return 0;
}

TEST(CDtArcLineLoop, HandsOutEveryPiece) {
    std::vector<Seen> seen;
    // A single item forms no piece, so the callback never runs.
    EXPECT_EQ(Chain({{{0, 0}, 0}}).LoopElem(0, Record, &seen), 0);
    EXPECT_TRUE(seen.empty());

    const TestChain square = Chain({{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}, {{0, 1}, 0}}, true);
    EXPECT_EQ(square.LoopElem(0, Record, &seen), 0);
    ASSERT_EQ(seen.size(), 4u);
    // Closing the square adds a fourth piece from (0,1) back to (0,0), and that one carries the
    // last flag 0x20.
    EXPECT_EQ(seen[0].flags, 0x10);
    EXPECT_EQ(seen[1].flags, 0);
    EXPECT_EQ(seen[3].flags, 0x20);
    EXPECT_EQ(seen[3].ordinal, 3);
    seen.clear();
    EXPECT_EQ(square.LoopElem(0, Record, &seen, 2), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].ordinal, 0);  // ordinals count the pieces handed out
    EXPECT_EQ(seen[0].flags, 0);
    seen.clear();
    EXPECT_EQ(square.LoopElem(0, Record, &seen, 4), 0);
    EXPECT_TRUE(seen.empty());
}

TEST(CDtArcLineLoop, MergesArcsOfOneCircle) {
    // A full circle stored as two half circles.
    const TestChain circle = Chain({{{1, 0}, -1}, {{-1, 0}, -1}}, true);
    std::vector<Seen> seen;
    // The first half circle absorbs the second, so the one piece is both first and last: 0x10 |
    // 0x20 = 0x30.
    circle.LoopElem(1, Record, &seen);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, 2);
    EXPECT_EQ(seen[0].flags, 0x30);
    EXPECT_NEAR(seen[0].length, 2 * M_PI, 1e-9);
    seen.clear();
    circle.LoopElem(0, Record, &seen);
    EXPECT_EQ(seen.size(), 2u);
}

// Returns 1 and 2 for the first two calls, then -7 to break off.
int StopAtThird(int, int ordinal, const CDtLineArc&, void*) {
    return ordinal == 2 ? -7 : ordinal + 1;
}

TEST(CDtArcLineLoop, CallbacksStopTheWalk) {
    const TestChain c = Chain({{{0, 0}, 0}, {{1, 0}, 0}, {{3, 0}, 0}, {{6, 0}, 0}, {{10, 0}, 0}});
    EXPECT_EQ(c.LoopElem(0, StopAtThird, nullptr), -7);
    // From piece 2 on only two of the four pieces remain, so ordinal 2 is never reached and the
    // results are 1, then 2.
    EXPECT_EQ(c.LoopElem(0, StopAtThird, nullptr, 2), 2);  // the last nonzero result
    TestChain::_FindLength rec{2.5, -1};
    EXPECT_EQ(c.LoopElem(0, TestChain::FindLengthElem, &rec), -100);
    EXPECT_EQ(rec.Ordinal, 2);  // the first piece longer than 2.5
    // No piece is longer than 100, so the preset -1 survives.
    TestChain::_FindLength none{100.0, -1};
    EXPECT_EQ(c.LoopElem(0, TestChain::FindLengthElem, &none), 0);
    EXPECT_EQ(none.Ordinal, -1);
    TestChain out;
    EXPECT_EQ(TestChain::OffsetFirstCheck(c, 1.0, 1, &out), 1);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(CDtArcLineLoop, PointSearches) {
    const TestChain c = Chain({{{0, 0}, 0}, {{5, 0}, 0}, {{5, 5}, 0}, {{0, 5}, 0}, {{0, 1}, 0}});
    // The point is off the vertex by 1e-9: too far for the exact search, near enough for the
    // tolerant one.
    const DPoint nearly{5 + 1e-9, 0};
    EXPECT_EQ(c.Find(&nearly, 0, 0), -1);
    EXPECT_EQ(c.Find(&nearly, 0, 1), 1);
    EXPECT_EQ(c.Find(&nearly, -3, 1), 1);
    // The match is item 1, which lies before the start.
    EXPECT_EQ(c.Find(&nearly, 2, 1), -1);
    EXPECT_EQ(c.Find(&nearly, 9, 1), -1);

    double d = -1;
    const DPoint p{4, 4};
    EXPECT_EQ(c.FindNear(&p, 0, &d), 2);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-12);
    // The same item 2 as above, but given relative to the start; Find returns an index into the
    // whole chain instead.
    EXPECT_EQ(c.FindNear(&p, 2, nullptr), 0);  // counted from the start item
    const DPoint q{1, 2};
    EXPECT_EQ(c.FindNear(&q, 3, &d), 1);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-12);
    EXPECT_EQ(c.FindNear(&p, 5, nullptr), -1);

    // Two pieces at practically the same distance: the earlier one.
    const DPoint mid{2.5, 2.5};
    DtLine link;
    // All four pieces are 2.5 away from the middle, so the start alone decides which one is found.
    EXPECT_EQ(c.FindNearElem(&mid, 0, &d, &link), 0);
    EXPECT_NEAR(d, 2.5, 1e-12);
    EXPECT_EQ(c.FindNearElem(&mid, 1, &d, nullptr), 1);
    EXPECT_EQ(c.FindNearElem(&mid, 9, &d, nullptr), -1);
    DPoint foot;
    const DPoint below{3, -2};
    EXPECT_EQ(c.Perln(&below, &foot, &d), 0);
    ExpectPoint(foot, 3, 0);
    EXPECT_NEAR(d, 2.0, 1e-12);
}

TEST(CDtArcLineLoop, DivideAtVerticesAndInsidePieces) {
    // A line, then the upper half of the unit circle round (2,0), then a line.
    const TestChain c = Chain({{{-5, 0}, 0}, {{1, 0}, 0}, {{3, 0}, 1.0}, {{6, 0}, 0}});
    TestChain a, b;
    const DPoint vertex{1, 0};
    ASSERT_EQ(c.Divide(&vertex, &a, &b), 1);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_NEAR(a.GetLength() + b.GetLength(), c.GetLength(), 1e-9);

    const DPoint top{2, 1};
    // The cut falls inside the arc, which becomes piece 1 of a and piece 0 of b. Both quarters
    // must still lie on the circle round (2,0).
    ASSERT_EQ(c.Divide(&top, &a, &b), 1);
    ASSERT_EQ(a.GetCount(), 3);
    DtArc first, second;
    ASSERT_NE(a.GetDtArc(1, &first), 0);
    ASSERT_NE(b.GetDtArc(0, &second), 0);
    ExpectOneCircle(first, second, 2, 0);
    EXPECT_NEAR(CDtArc(first).GetOpenAngle(), 90.0, 1e-9);

    const DPoint tip{6, 0};
    // The extra point gives a four items, a count that would change if the refused division below
    // emptied it.
    a.AddPoint(&tip, 0);
    EXPECT_EQ(c.Divide(&tip, &a, &b), 0);
    EXPECT_EQ(a.GetCount(), 4);  // untouched
    const DPoint off{0, 7};
    // The point lies on no piece, so a becomes a copy of the chain and b ends up empty.
    ASSERT_EQ(c.Divide(&off, &a, &b), 1);
    EXPECT_EQ(a, TestChain(c));
    EXPECT_EQ(b.GetCount(), 0);
    TestChain closed = c;
    closed.SetClose(1, 0.0);
    // The point lies on an arc of the chain, yet a closed chain is not divided.
    EXPECT_EQ(closed.Divide(&top, &a, &b), 0);
}

TEST(CDtArcLineLoop, RealShapesDivideAtTheirPoints) {
    for (const auto& sh : LoadShapes()) {
        if (sh.closed) continue;
        const TestChain c = BuildChain(sh);
        // The first and last samples are left out, since Divide returns 0 for a point on a tip of
        // the chain.
        for (std::size_t i = 1; i + 1 < sh.samples.size(); i += 3) {
            TestChain a, b;
            ASSERT_EQ(c.Divide(&sh.samples[i], &a, &b), 1);
            // The result 1 alone does not show that the point was found on the chain; a filled
            // second part does.
            ASSERT_GT(b.GetCount(), 0) << sh.name << i;
            EXPECT_NEAR(a.GetLength() + b.GetLength(), sh.length, 1e-9) << sh.name << i;
            DPoint end, start;
            a.GetTipPoint(nullptr, &end);
            b.GetTipPoint(&start, nullptr);
            ExpectPoint(end, sh.samples[i].x, sh.samples[i].y, 1e-12);
            ExpectPoint(start, sh.samples[i].x, sh.samples[i].y, 1e-12);
        }
    }
}

}  // namespace
