/*
 * Checks cutting, restarting, shortening and reversing of element chains on shapes whose results
 * can be worked out by hand. The cases build an open row of unit lines, a closed square or a short
 * mixed chain, run one operation and compare element counts and end points. Calls that must fail
 * are covered too, with a look at what they leave behind. Outputs are reused from one call to the
 * next, so the checks also rely on each call emptying them first.
 */
#include <gtest/gtest.h>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"

namespace {

using namespace cad::elem::testing;

// Five unit lines along x when left open. The square below, when closed, has four sides of 10 and
// so a perimeter of 40.
const std::vector<DPoint> kFive = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
const std::vector<DPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(QoElemArrayDivide, AtOnePoint) {
    const CQoElemArray c = Lines(kFive, false);
    CQoElemArray a, b;
    for (const DPoint p : {DPoint{0, 0}, DPoint{5, 0}}) EXPECT_EQ(c.Divide(&p, &a, &b), 0);
    const DPoint p{2.5, 0};
    ASSERT_EQ(c.Divide(&p, &a, &b), 1);
    ASSERT_EQ(a.GetCount(), 3);
    ASSERT_EQ(b.GetCount(), 3);
    ExpectLine(LineAt(a, 2), 2, 0, 2.5, 0);
    ExpectLine(LineAt(b, 0), 2.5, 0, 3, 0);
    ExpectLine(LineAt(b, 2), 4, 0, 5, 0);
    // At an element's end the element stays whole on A's side.
    const DPoint q{2, 0};
    ASSERT_EQ(c.Divide(&q, &a, &b), 1);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(b.GetCount(), 3);
}

TEST(QoElemArrayDivide, BetweenTwoPoints) {
    const CQoElemArray c = Lines(kFive, false);
    const DPoint p1{1.5, 0}, p2{3.5, 0};
    CQoElemArray a, b;
    ASSERT_EQ(c.Divide(&p1, &p2, &a, &b), 1);
    ASSERT_EQ(a.GetCount(), 2);
    ExpectLine(LineAt(a, 1), 1, 0, 1.5, 0);
    ASSERT_EQ(b.GetCount(), 2);
    ExpectLine(LineAt(b, 0), 3.5, 0, 4, 0);
    // Without B: the part between the points.
    ASSERT_EQ(c.Divide(&p1, &p2, &a, nullptr), 1);
    // The pieces are 1.5 to 2, 2 to 3 and 3 to 3.5.
    ASSERT_EQ(a.GetCount(), 3);
    ExpectLine(LineAt(a, 0), 1.5, 0, 2, 0);
    ExpectLine(LineAt(a, 2), 3, 0, 3.5, 0);
    // Both points in one element: B stays empty, and the piece between them alone.
    const DPoint q1{2.2, 0}, q2{2.7, 0};
    ASSERT_EQ(c.Divide(&q1, &q2, &a, &b), 1);
    EXPECT_EQ(b.GetCount(), 0);
    ASSERT_EQ(c.Divide(&q1, &q2, &a, nullptr), 1);
    ASSERT_EQ(a.GetCount(), 1);
    ExpectLine(LineAt(a, 0), 2.2, 0, 2.7, 0);
}

TEST(QoElemArrayDivide, SetLoopStart) {
    CQoElemArray sq = Lines(kSquare, true);
    const DPoint mid{10, 5};
    ASSERT_EQ(sq.SetLoopStart(&mid), 1);
    EXPECT_EQ(sq.IsClose(), 1);
    // Five, not four, because the side holding the point is now split between the first and last
    // place.
    ASSERT_EQ(sq.GetCount(), 5);
    ExpectLine(LineAt(sq, 0), 10, 5, 10, 10);
    ExpectLine(LineAt(sq, 1), 10, 10, 0, 10);
    ExpectLine(LineAt(sq, 3), 0, 0, 10, 0);
    ExpectLine(LineAt(sq, 4), 10, 0, 10, 5);
    const DPoint off{20, 20};
    EXPECT_EQ(sq.SetLoopStart(&off), 0);
    EXPECT_EQ(sq.GetCount(), 5);

    // A single full circle starts at the point and carries the parameter -1.
    CQoElemArray circle;
    const DtArc full{{0, 0}, 5, 0, 360, kDtFull};
    circle.AddDt(&full, 3);
    const DPoint top{0, 5};
    ASSERT_EQ(circle.SetLoopStart(&top), 1);
    const CQoElem c = ElemAt(circle, 0);
    ExpectPoint(c.m_Arc.GetPoint(c.m_Arc.As), 0, 5);
    EXPECT_TRUE(c.m_Arc.IsCircle(1));
    EXPECT_EQ(circle.GetParam(0), -1);
}

TEST(QoElemArrayDivide, SetLoopEndAndTipPoints) {
    CQoElemArray c = Lines(kFive, false);
    const DPoint e{3.5, 0};
    ASSERT_EQ(c.SetLoopEnd(&e), 1);
    ASSERT_EQ(c.GetCount(), 4);
    ExpectLine(LineAt(c, 3), 3, 0, 3.5, 0);

    CQoElemArray t = Lines(kFive, false);
    const DPoint s{1.5, 0}, f{3, 0};
    ASSERT_EQ(t.SetTipPoint(&s, &f), 1);
    // The start drops the first line and trims the second to 1.5 to 2. The end is then met from
    // the back on the line from 3 to 4, which starts there and is removed with all behind it,
    // leaving two.
    ASSERT_EQ(t.GetCount(), 2);
    ExpectLine(LineAt(t, 0), 1.5, 0, 2, 0);
    ExpectLine(LineAt(t, 1), 2, 0, 3, 0);
    const DPoint none{9, 9};
    EXPECT_EQ(t.SetTipPoint(&none, nullptr), 0);
}

TEST(QoElemArrayDivide, Shorten) {
    CQoElemArray c = Lines(kSquare, true);
    CQoElemArray copy(c);
    // One more than the perimeter of 40, so the call fails and the copy keeps its four sides.
    EXPECT_EQ(copy.Shorten(41.0), 0);
    EXPECT_EQ(copy.GetCount(), 4);
    ASSERT_EQ(copy.Shorten(15.0), 1);
    ASSERT_EQ(copy.GetCount(), 2);
    ExpectLine(LineAt(copy, 1), 10, 0, 10, 5);

    copy = c;
    ASSERT_EQ(copy.Shorten(-15.0), 1);
    ASSERT_EQ(copy.GetCount(), 3);
    ExpectLine(LineAt(copy, 2), 10, 10, 5, 10);
    copy = c;
    ASSERT_EQ(copy.Shorten(-10.0), 1);
    // Exactly one side is taken off, so the last side goes and no other is cut.
    EXPECT_EQ(copy.GetCount(), 3);

    EXPECT_EQ(c.Shorten(0.0), 1);
    EXPECT_EQ(c.GetCount(), 0);
}

TEST(QoElemArrayDivide, CutOff) {
    const CQoElemArray sq = Lines(kSquare, true);
    const DPoint p{5, 0};
    CQoElemArray a;
    ASSERT_EQ(sq.CutOff(&p, 10.0, &a), 1);
    ASSERT_EQ(a.GetCount(), 2);
    ExpectLine(LineAt(a, 0), 5, 0, 10, 0);
    ExpectLine(LineAt(a, 1), 10, 0, 10, 5);
    // Backwards: the reversed chain from p.
    ASSERT_EQ(sq.CutOff(&p, -10.0, &a), 1);
    ASSERT_EQ(a.GetCount(), 2);
    // The reversed square restarts at (5, 0) with the half side back to (0, 0); the remaining 5
    // come from the side up to (0, 10).
    ExpectLine(LineAt(a, 0), 5, 0, 0, 0);
    EXPECT_EQ(sq.CutOff(&p, 50.0, &a), 0);
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(QoElemArrayDivide, TurnReversesElementsAndDirection) {
    CQoElemArray c;
    const DtLine l{{-5, -5}, {5, -5}};
    // The arc starts at (5, -5), where the line ends, and runs counterclockwise through (10, 0) to
    // (5, 5). Reversed, it must come first and be clockwise.
    const DtArc arc{{5, 0}, 5, 270, 90, 0};
    c.AddDt(&l, 1);
    c.AddDt(&arc, 2);
    const int dir = c.CheckDir(0);
    CQoElemArray t;
    ASSERT_EQ(CQoElemArray::Turn(c, &t), 1);
    ASSERT_EQ(t.GetCount(), 2);
    const CQoElem first = ElemAt(t, 0);
    ASSERT_TRUE(first.IsArc());
    EXPECT_TRUE(first.m_Arc.IsCW());
    EXPECT_EQ(t.GetParam(0), 2);
    ExpectLine(LineAt(t, 1), 5, -5, -5, -5);
    EXPECT_EQ(t.GetParam(1), 1);
    EXPECT_EQ(t.GetDir(), -dir);
    c.Turn();
    EXPECT_TRUE(ElemAt(c, 0).IsArc());
}

}  // namespace
