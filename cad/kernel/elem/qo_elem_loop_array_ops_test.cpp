// Nesting, directions, hole bridges, clipping, repeated offsets and morphing of loop arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"

namespace {

using cad::elem::testing::Lines;

CQoElemArray Square(double x0, double y0, double x1, double y1, bool cw = false) {
    std::vector<DPoint> p{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (cw) std::reverse(p.begin(), p.end());
    return Lines(p, true);
}

DRect Box(CQoElemArray& a) {
    DRect r{};
    a.ResetInfo(1);
    a.GetMaxRect(&r);
    return r;
}

TEST(QoElemLoopArrayOps, CheckPositionOfNestedSquares) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    loops.AddDt(Square(4, 4, 6, 6, true));
    loops.ResetInfo(4, -1);
    loops.CheckPosition(0);
    ASSERT_EQ(loops.GetCount(), 2);
    EXPECT_EQ(loops.GetDt(0)->m_nOuterLoop, -1);
    EXPECT_EQ(loops.GetDt(0)->m_nHoleCount, 1);
    EXPECT_EQ(loops.GetDt(1)->m_nOuterLoop, 0);
    EXPECT_EQ(loops.GetDt(1)->m_nHoleCount, 0);

    // Listed hole first: the outline is moved in front of it.
    CQoElemLoopArray swapped;
    swapped.AddDt(Square(4, 4, 6, 6, true));
    swapped.AddDt(Square(0, 0, 10, 10));
    swapped.ResetInfo(4, -1);
    swapped.CheckPosition(0);
    EXPECT_EQ(swapped.GetDt(0)->GetDirCache(), -1);
    EXPECT_EQ(swapped.GetDt(1)->m_nOuterLoop, 0);

    // Both running counter-clockwise, the inner one contradicts its place.
    CQoElemLoopArray both;
    both.AddDt(Square(0, 0, 10, 10));
    both.AddDt(Square(4, 4, 6, 6));
    both.ResetInfo(4, -1);
    both.CheckPosition(1);
    ASSERT_EQ(both.GetCount(), 1);
    EXPECT_EQ(Box(*both.GetDt(0)).Max.x, 10);
}

TEST(QoElemLoopArrayOps, CheckDirTurnsLoopsIntoTheDirectionOfTheirPlace) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10, true));  // an outline running clockwise
    CQoElemArray hole = Square(4, 4, 6, 6);      // a hole running counter-clockwise
    hole.m_nOuterLoop = 0;
    loops.AddDt(hole);
    ASSERT_EQ(loops.CheckDir(1, 1), 1);
    for (int i = 0; i < 2; ++i) {
        CQoElemArray& a = *loops.GetDt(i);
        EXPECT_EQ(a.CheckDir(), i == 0 ? -1 : 1);
        EXPECT_EQ(a.GetDirCache(), i == 0 ? -1 : 1);
        EXPECT_EQ(a.IsClose(), 1);
    }
    // keepStart: the first element stays first, reversed.
    const DtLine first = cad::elem::testing::LineAt(*loops.GetDt(0), 0);
    // (The clockwise square began with the top side, left to right.)
    EXPECT_EQ(first.Start.x, 10);
    EXPECT_EQ(first.Start.y, 10);
    EXPECT_EQ(first.End.x, 0);
    EXPECT_EQ(first.End.y, 10);
    // Without keepStart the whole chain turns.
    CQoElemLoopArray plain;
    plain.AddDt(Square(0, 0, 10, 10, true));
    plain.CheckDir(1, 0);
    const DtLine turned = cad::elem::testing::LineAt(*plain.GetDt(0), 0);
    EXPECT_EQ(turned.Start.x, 0);
    EXPECT_EQ(turned.Start.y, 10);
    EXPECT_EQ(turned.End.x, 0);
    EXPECT_EQ(turned.End.y, 0);
}

TEST(QoElemLoopArrayOps, RepeatedOffsetsOfASquare) {
    CQoElemLoopArray loops;
    const CQoElemArray square = Square(0, 0, 10, 10);
    ASSERT_EQ(loops.Offset(square, 0, 2, 0, 0), 2);
    const double sides[] = {6, 2};
    for (int i = 0; i < 2; ++i) {
        const DRect r = Box(*loops.GetDt(i));
        EXPECT_NEAR(r.Max.x - r.Min.x, sides[i], 1e-9);
        EXPECT_NEAR(r.Max.y - r.Min.y, sides[i], 1e-9);
        EXPECT_NEAR(r.Min.x, (10 - sides[i]) / 2, 1e-9);
        EXPECT_EQ(loops.GetDt(i)->m_nOuterLoop, i - 1);
        EXPECT_EQ(loops.GetDt(i)->m_nDepth, i);
    }
    // Limited to one generation.
    ASSERT_EQ(loops.Offset(square, 1, 2, -1, 0), 1);
    EXPECT_NEAR(Box(*loops.GetDt(0)).Max.x, 8, 1e-9);
    // No distance: nothing to repeat.
    EXPECT_EQ(loops.Offset(square, 0, 0, 0, 0), 0);
}

TEST(QoElemLoopArrayOps, RepeatedOffsetsSplitAtANarrowWaist) {
    // Two 10 x 10 rooms joined by a corridor 2 wide: the first inward offset by 1.5 falls
    // into two loops, each offset on by itself.
    const CQoElemArray dumbbell =
        Lines({{0, 0}, {10, 0}, {10, 4}, {14, 4}, {14, 0}, {24, 0}, {24, 10}, {14, 10}, {14, 6}, {10, 6}, {10, 10}, {0, 10}},
              true);
    CQoElemLoopArray loops;
    const int n = loops.Offset(dumbbell, 0, 1.5, 0, 0);
    ASSERT_GE(n, 2);
    int roots = 0;
    for (int i = 0; i < n; ++i) roots += loops.GetDt(i)->m_nOuterLoop == -1;
    EXPECT_EQ(roots, 2);
    for (int i = 0; i < n; ++i) {
        const DRect r = Box(*loops.GetDt(i));
        EXPECT_TRUE(r.Max.x <= 10 || r.Min.x >= 14) << i;
    }
}

TEST(QoElemLoopArrayOps, ClipAdd) {
    const CQoElemArray clip = Square(0, 0, 10, 10);
    struct Case {
        std::vector<DPoint> subject;
        bool closed;
        int outside;
        int result;
        int pieces;
    };
    const Case cases[] = {
        {{{-5, 5}, {15, 5}}, false, 0, 1, 1},            // through: the middle piece
        {{{-5, 5}, {15, 5}}, false, 1, 2, 2},            // through: the two ends
        {{{5, 5}, {15, 5}}, false, 0, 1, 1},             // one crossing: the part from inside
        {{{5, 5}, {15, 5}}, false, 1, 1, 1},             // one crossing: the part outside
        {{{2, 2}, {3, 3}}, false, 0, 1, 1},              // no crossing, inside: whole
        {{{12, 2}, {13, 3}}, false, 0, 0, 0},            // no crossing, outside: nothing
        {{{20, 20}, {30, 20}, {30, 30}}, true, 0, 0, 0}, // closed and away: nothing
        {{{-5, 4}, {15, 4}, {15, 6}, {-5, 6}}, true, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject[0].x + c.subject[0].y * 100);
        CQoElemLoopArray loops;
        EXPECT_EQ(loops.ClipAdd(clip, Lines(c.subject, c.closed), c.outside), c.result);
        EXPECT_EQ(loops.GetCount(), c.pieces);
    }
    CQoElemLoopArray loops;
    loops.ClipAdd(clip, Lines({{-5, 5}, {15, 5}}, false), 0);
    const DtLine inner = cad::elem::testing::LineAt(*loops.GetDt(0), 0);
    EXPECT_NEAR(inner.Start.x, 0, 1e-9);
    EXPECT_NEAR(inner.End.x, 10, 1e-9);
    CQoElemArray empty;
    EXPECT_EQ(loops.ClipAdd(clip, empty, 0), 0);
    EXPECT_EQ(loops.ClipAdd(empty, clip, 0), 1);
}

TEST(QoElemLoopArrayOps, LoopSewBridgesAHoleToItsOutline) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    loops.AddDt(Square(4, 4, 6, 6, true));
    loops.ResetInfo(4, -1);
    loops.CheckPosition(0);
    ASSERT_EQ(loops.LoopSew(), 1);
    EXPECT_EQ(loops.GetDt(1), nullptr);
    CQoElemArray& sewn = *loops.GetDt(0);
    // The hole starts at (4, 6); the outline opened at the foot (4, 10), the bridge down
    // to (4, 6), the hole.
    ASSERT_EQ(sewn.GetCount(), 4 + 1 + 1 + 4);
    DPoint s, e;
    sewn.GetTipPoint(&s, &e);
    EXPECT_NEAR(s.x, 4, 1e-9);
    EXPECT_NEAR(s.y, 10, 1e-9);
    const DtLine bridge = cad::elem::testing::LineAt(sewn, 5);
    EXPECT_NEAR(bridge.Start.y, 10, 1e-9);
    EXPECT_NEAR(bridge.End.y, 6, 1e-9);
    EXPECT_NEAR(e.x, 4, 1e-9);
    EXPECT_NEAR(e.y, 6, 1e-9);
}

TEST(QoElemLoopArrayOps, MorphingBetweenTwoSquares) {
    const CQoElemArray from = Square(0, 0, 10, 10), to = Square(2, 2, 8, 8);
    CQoElemLoopArray loops;
    ASSERT_EQ(loops.Morphing(from, to, 0, 4), 1);
    ASSERT_EQ(loops.GetCount(), 3);
    EXPECT_NEAR(Box(*loops.GetDt(0)).Min.x, 0.5, 1e-9);
    EXPECT_NEAR(Box(*loops.GetDt(2)).Min.x, 1.5, 1e-9);
    CQoElemLoopArray few;
    EXPECT_EQ(few.Morphing(from, to, 0, 100.0), 1);
    EXPECT_EQ(few.GetCount(), 0);
    EXPECT_EQ(few.Morphing(from, to, 0, 0.0), 0);
}

}  // namespace

namespace {

// Every element of the path starts where the one before it ends.
void ExpectConnected(const CQoElemArray& path) {
    DPoint prevEnd{};
    CQoElem e;
    for (int i = 0; i < path.GetCount(); ++i) {
        ASSERT_EQ(path.GetElem(i, &e, nullptr), 1);
        DPoint s, t;
        ASSERT_EQ(e.GetTipPoint(&s, &t), 1);
        if (i > 0) {
            EXPECT_NEAR(s.x, prevEnd.x, 1e-6) << i;
            EXPECT_NEAR(s.y, prevEnd.y, 1e-6) << i;
        }
        prevEnd = t;
    }
}

int HatchLinesIn(const CQoElemArray& path) {
    int n = 0;
    for (int i = 0; i < path.GetCount(); ++i) n += path.GetParam(i) != 0;
    return n;
}

TEST(QoElemLoopArrayOps, SewHatchingJoinsTheLinesIntoOnePath) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    const DPoint base{0, 1};
    {
        CQoElemArray lines, path;
        const DtLine one{{0, 5}, {10, 5}};
        lines.AddDt(&one, 0);
        int start = -1;
        ASSERT_EQ(CQoElemLoopArray::SewHatching(loops, lines, 2, &path, &start, 0), 1);
        ASSERT_EQ(path.GetCount(), 1);
        EXPECT_EQ(path.GetParam(0), (1 << 16) + 1);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(lines.GetCount(), 0);
    }
    CQoElemArray lines, path;
    loops.Hatching(&base, 2, 0, &lines);
    ASSERT_EQ(lines.GetCount(), 5);
    int start = -1;
    ASSERT_EQ(CQoElemLoopArray::SewHatching(loops, lines, 2, &path, &start, 0), 1);
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(HatchLinesIn(path), 5);
    // Line, side piece of length 2, line, ...: a zigzag 5 x 10 + 4 x 2 long.
    EXPECT_EQ(path.GetCount(), 9);
    path.ResetInfo(2);
    EXPECT_NEAR(path.GetLength(), 58, 1e-6);
    ExpectConnected(path);
    CQoElemArray none;
    EXPECT_EQ(CQoElemLoopArray::SewHatching(loops, none, 2, &path, &start, 0), 0);
}

// A pitch or extent out of all proportion (from a damaged file) would scan for ever,
// crossing nothing: more than 65536 scan lines an element are not scanned.
TEST(QoElemLoopArrayOps, HatchingScansAtMost65536LinesAnElement) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    const DPoint base{0, 0};
    const auto start = std::chrono::steady_clock::now();
    CQoElemArray fine, none;
    EXPECT_EQ(loops.Hatching(&base, 10.0 / 200000, 0, &fine), 1);  // 200,000 lines of 262,144
    EXPECT_EQ(fine.GetCount(), 199999);
    EXPECT_EQ(loops.Hatching(&base, 10.0 / 300000, 0, &none), 0);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

TEST(QoElemLoopArrayOps, SewHatchingAroundAHole) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    loops.AddDt(Square(3, 3, 7, 7, true));
    const DPoint base{0, 1};
    CQoElemArray lines, path;
    loops.Hatching(&base, 2, 0, &lines);
    ASSERT_EQ(lines.GetCount(), 6);
    int start = -1;
    EXPECT_EQ(CQoElemLoopArray::SewHatching(loops, lines, 2, &path, &start, 0), 1);
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(HatchLinesIn(path), 6);
    ExpectConnected(path);
    // Four full lines, the two halves of the hole's row (3 each), four side pieces of 2
    // and the way round the hole's upper half (2 + 4 + 2).
    path.ResetInfo(2);
    EXPECT_NEAR(path.GetLength(), 40 + 6 + 8 + 8, 1e-6);
}

}  // namespace

namespace {

TEST(QoElemLoopArrayOps, SewHatchingOfAUAndOfTwoOutlinesApart) {
    // A U: the walk climbs one arm, comes down its inner side and climbs the other.
    CQoElemLoopArray loops;
    loops.AddDt(Lines({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}}, true));
    const DPoint base{0, 0.5};
    CQoElemArray lines, path;
    loops.Hatching(&base, 2, 0, &lines);
    ASSERT_EQ(lines.GetCount(), 2 + 2 * 3);
    const double before = qoCalErrDistGet();
    int start = -1;
    EXPECT_EQ(CQoElemLoopArray::SewHatching(loops, lines, 2, &path, &start, 0), 1);
    EXPECT_EQ(qoCalErrDistGet(), before);
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(HatchLinesIn(path), 8);
    ExpectConnected(path);

    // Two outlines apart: the second one's lines are sewn as a group, which no line of the
    // path reaches, so it is dropped; the widened error distance holds for that step only.
    CQoElemLoopArray apart;
    apart.AddDt(Square(0, 0, 10, 10));
    apart.AddDt(Square(20, 0, 30, 10));
    lines.Remove(-1, 0);
    path.Remove(-1, 0);
    apart.Hatching(&base, 2, 0, &lines);
    ASSERT_EQ(lines.GetCount(), 10);
    EXPECT_EQ(CQoElemLoopArray::SewHatching(apart, lines, 2, &path, &start, 0), 1);
    EXPECT_EQ(qoCalErrDistGet(), before);
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(HatchLinesIn(path), 5);
}

}  // namespace

namespace {

TEST(QoElemLoopArrayOps, CheckPositionOfALoopStartingOnItsOutline) {
    // The hole starts on the outline's left side: it is judged from just inside itself.
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 10, 10));
    loops.AddDt(Lines({{0, 4}, {0, 6}, {2, 6}, {2, 4}}, true));
    loops.ResetInfo(4, -1);
    loops.CheckPosition(1);
    ASSERT_EQ(loops.GetCount(), 2);
    EXPECT_EQ(loops.GetDt(1)->m_nOuterLoop, 0);
    EXPECT_EQ(loops.GetDt(0)->m_nHoleCount, 1);
}

TEST(QoElemLoopArrayOps, LoopSewOfTwoHoles) {
    CQoElemLoopArray loops;
    loops.AddDt(Square(0, 0, 20, 10));
    loops.AddDt(Square(3, 3, 6, 6, true));
    loops.AddDt(Square(13, 3, 16, 6, true));
    loops.ResetInfo(4, -1);
    loops.CheckPosition(0);
    ASSERT_EQ(loops.GetDt(0)->m_nHoleCount, 2);
    ASSERT_EQ(loops.LoopSew(), 1);
    // Both holes end up in the outline, each reached by its bridge; the one spliced in
    // the middle stays listed, the one appended last is taken out.
    EXPECT_NE(loops.GetDt(1), nullptr);
    EXPECT_EQ(loops.GetDt(2), nullptr);
    CQoElemArray& sewn = *loops.GetDt(0);
    sewn.ResetInfo(2);
    // The outline (60), both holes (12 each), the way there and back (3 each) from the
    // left side to the first hole and the bridge of 4 from the top to the second.
    EXPECT_NEAR(sewn.GetLength(), 60 + 24 + 6 + 4, 1e-6);
    ExpectConnected(sewn);
}

}  // namespace

namespace {

TEST(QoElemLoopArrayOps, SewHatchingInsideACircle) {
    CQoElemArray circle;
    const DtArc c{{0, 0}, 5, 0, 360, kDtFull};
    circle.AddDt(&c, 0);
    circle.SetClose(1);
    CQoElemLoopArray loops;
    loops.AddDt(circle);
    const DPoint base{0, 0.5};
    CQoElemArray lines, path;
    loops.Hatching(&base, 2, 0, &lines);
    ASSERT_EQ(lines.GetCount(), 5);
    int start = -1;
    EXPECT_EQ(CQoElemLoopArray::SewHatching(loops, lines, 2, &path, &start, 0), 1);
    EXPECT_EQ(lines.GetCount(), 0);
    EXPECT_EQ(HatchLinesIn(path), 5);
    ExpectConnected(path);
    // Line, arc, line, ...: the pieces between the lines are the short arcs on the side
    // where each line ends, and no bridge is needed.
    ASSERT_EQ(path.GetCount(), 9);
    for (int i = 0; i < path.GetCount(); ++i) {
        CQoElem e;
        path.GetElem(i, &e, nullptr);
        EXPECT_EQ(e.GetType(), i % 2 == 0 ? kDtElemLine : kDtElemArc) << i;
        if (e.IsArc()) { EXPECT_LT(e.GetLength(), 5.0) << i; }
        EXPECT_EQ(path.GetParam(i) & CQoElemArray::kBridge, 0) << i;
    }
}

}  // namespace
