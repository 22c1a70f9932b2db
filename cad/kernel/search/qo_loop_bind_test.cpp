/*
 * Binds, cuts and offsets loops of lines and arcs and checks the results by area, length, point
 * count and flags. Small helpers build the input loops on the heap; a test either holds such a
 * loop in a unique_ptr or hands it to an array through AddDt and does not delete it itself.
 * Expected areas come from hand sums for squares and circles, and from GEOS for random shapes. The
 * random tests also count their comparisons, so that skipped cases cannot let them pass unnoticed.
 * An outline runs counter-clockwise with direction -1 and a hole clockwise with +1, and points and
 * direction have to agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/search/qo_loop_array.h"
#include "cad/kernel/search/qo_loop_geos_testing.h"

namespace {

using loop_testing::SignedArea;

// The direction is stored as given and not worked out from the points, so the caller must pass one
// that matches their turn. A radius of 0 makes a straight piece, and SetClose without a radius
// makes the closing piece straight too.
CQoLoop* Polygon(const std::vector<DPoint>& pts, int dir) {
    auto* l = new CQoLoop;
    for (const DPoint& p : pts) l->AddPoint(&p, 0.0);
    l->SetClose(1);
    l->ResetInfo(3);
    l->SetDir(dir);
    return l;
}

// Counter-clockwise (an outline, -1) or clockwise (a hole, +1).
CQoLoop* Square(double x0, double y0, double size, int dir = -1) {
    std::vector<DPoint> pts{{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    // Exchanging the second and fourth corners reverses the turn but keeps the start: (0, 0), (10,
    // 0), (10, 10), (0, 10) becomes (0, 0), (0, 10), (10, 10), (10, 0).
    if (dir > 0) std::swap(pts[1], pts[3]);
    return Polygon(pts, dir);
}

TEST(LoopBind, TwoOverlappingOutlinesGiveTheirUnion) {
    std::unique_ptr<CQoLoop> a(Square(0, 0, 10)), b(Square(5, 5, 10));
    CQoLoopArray out;
    ASSERT_EQ(CQoLoopArray::LoopBind(a.get(), b.get(), &out), 1);
    const CQoLoop& u = out[0];
    EXPECT_EQ(u.IsClose(), 1);
    EXPECT_NE(u.GetFlags() & CQoLoop::kBindOut, 0u);
    EXPECT_NE(u.GetFlags() & CQoLoop::kBindSame, 0u);
    EXPECT_EQ(u.GetDir(), -1);
    // 100 + 100 less the shared 5 x 5 gives 175. The sign counts here: a union that ran clockwise
    // would give -175.
    EXPECT_NEAR(SignedArea(u), 175.0, 1e-9);
    // Three corners of each square lie outside the other one, and the crossings (10, 5) and (5,
    // 10) make up the 8.
    EXPECT_EQ(u.GetCount(), 8);
    // The crossing lists are cleared again.
    EXPECT_TRUE(a->GetCrossInfo().empty());
    EXPECT_TRUE(b->GetCrossInfo().empty());
}

// A circle as a loop of two half arcs, counter-clockwise.
CQoLoop* Circle(DPoint c, double r) {
    auto* l = new CQoLoop;
    const DPoint a{c.x + r, c.y}, b{c.x - r, c.y};
    l->AddPoint(&a, -r);
    l->AddPoint(&b, -r);
    // The second half arc is the closing piece, so its radius has to be given here; without it the
    // loop would close with a straight line.
    l->SetClose(1, -r);
    l->ResetInfo(3);
    l->SetDir(-1);
    return l;
}

TEST(LoopBind, TwoOverlappingCirclesGiveTheirUnion) {
    // Each pair of half arcs meets in one of the two crossings.
    for (const DPoint centre : {DPoint{6, 0}, DPoint{3, 4}}) {
        SCOPED_TRACE(centre.x);
        std::unique_ptr<CQoLoop> a(Circle({0, 0}, 5)), b(Circle(centre, 5));
        CDPointArray crossings;
        // For the centre (6, 0) the crossings are (3, 4), on both upper halves, and (3, -4), on
        // both lower ones.
        EXPECT_EQ(a->GetCrossPoint(*b, &crossings, nullptr), 2);
        CQoLoopArray out;
        ASSERT_EQ(CQoLoopArray::LoopBind(a.get(), b.get(), &out), 1);
        ASSERT_EQ(out.GetCount(), 1);
        // Both areas come from arcs cut into chords of at most half a degree, so most of the
        // sampling error cancels. The relative tolerance covers the rest, since the sample points
        // of the bound loop need not be those of the two circles.
        const double expected = loop_testing::Union(loop_testing::ToPolygon(*a), loop_testing::ToPolygon(*b)).Area();
        EXPECT_NEAR(std::fabs(SignedArea(out[0])), expected, 1e-4 * expected);
    }
}

TEST(LoopBind, AHoleAcrossAnOutlineCutsANotch) {
    std::unique_ptr<CQoLoop> outline(Square(0, 0, 10)), hole(Square(8, 3, 4, 1));
    CQoLoopArray out;
    ASSERT_EQ(CQoLoopArray::LoopBind(outline.get(), hole.get(), &out), 1);
    EXPECT_EQ(out[0].IsClose(), 1);
    // The hole spans x 8 to 12 and y 3 to 7, of which 2 x 4 lies within the outline: 100 - 8 = 92.
    // The part of the hole beyond x = 10 must add nothing.
    EXPECT_NEAR(std::fabs(SignedArea(out[0])), 92.0, 1e-9);
    EXPECT_EQ(out[0].GetFlags() & CQoLoop::kBindOut, 0u);
    // The area alone would not show where the cut was made, so one point in the notch and one in
    // the remaining body are tested as well.
    const DPoint inNotch{9, 5}, kept{5, 5};
    EXPECT_EQ(out[0].IsInSide(&inNotch), 0);
    EXPECT_EQ(out[0].IsInSide(&kept), 1);
}

TEST(LoopBind, LoopsThatDoNotCrossGiveNothing) {
    std::unique_ptr<CQoLoop> a(Square(0, 0, 10)), apart(Square(20, 0, 5)), inside(Square(2, 2, 3));
    CQoLoopArray out;
    // A loop left over from earlier shows that LoopBind empties its output even when it finds
    // nothing to bind and returns 0.
    out.AddDt(Square(50, 50, 1));
    EXPECT_EQ(CQoLoopArray::LoopBind(a.get(), apart.get(), &out), 0);
    EXPECT_EQ(out.GetCount(), 0);
    // A loop wholly inside the other does not cross it either, so nesting gives the same answer as
    // lying apart.
    EXPECT_EQ(CQoLoopArray::LoopBind(a.get(), inside.get(), &out), 0);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(LoopBind, PiecesOfOneCrossingJoinOnlyThroughTheSecondPass) {
    // Two squares with one crossing each way: nothing to join, so the output stays as it was.
    std::unique_ptr<CQoLoop> a(Square(0, 0, 10)), b(Square(10, 10, 5));
    CQoLoopArray out;
    // The squares share just the corner point (10, 10).
    EXPECT_EQ(CQoLoopArray::LoopBind2(a.get(), b.get(), &out), 0);
    EXPECT_EQ(out.GetCount(), 0);

    // A chain whose end runs back onto its own second piece closes there.
    CQoLoop tail;
    for (const DPoint& p : std::vector<DPoint>{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 0}}) tail.AddPoint(&p, 0);
    EXPECT_EQ(CQoLoopArray::LoopBind2_CheckClose(&tail), 1);
    // The end (5, 0) lies in the middle of the side from (0, 0) to (10, 0). The stretch before it
    // is dropped, which leaves (5, 0), (10, 0), (10, 10) and (5, 10), an area of 5 x 10 = 50.
    ASSERT_EQ(tail.GetCount(), 4);
    EXPECT_NEAR(std::fabs(SignedArea(tail)), 50.0, 1e-9);
}

TEST(LoopBind, ElementCrossingsLeaveOutTouchesAndTips) {
    std::unique_ptr<CQoLoop> sq(Square(0, 0, 10));
    CDPointArray pts;
    const DtLine through{{-5, 5}, {15, 5}}, fromEdge{{0, 5}, {5, 5}};
    // The line passes x = 0 and x = 10 at y = 5, with both tips outside the square.
    EXPECT_EQ(CQoLoopArray::LoopBind2_ElemCross(&through, sq.get(), &pts), 2);
    // This line starts on the left side and ends inside. A tip resting on a side is no crossing.
    // The same point array is passed again, so the result has to count this call alone.
    EXPECT_EQ(CQoLoopArray::LoopBind2_ElemCross(&fromEdge, sq.get(), &pts), 0);
    // Arcs centred on a corner cross the two edges where the edges pass through the circle.
    const DtArc wide{{10, 0}, 5, 45, 225, 0}, short_{{10, 0}, 5, 100, 170, 0}, within{{5, 5}, 2, 0, 90, 0};
    // Running from 45 to 225 degrees, the arc passes (10, 5) at 90 degrees and (5, 0) at 180
    // degrees, and both of its tips lie outside the square.
    EXPECT_EQ(CQoLoopArray::LoopBind2_ElemCross(&wide, sq.get(), &pts), 2);
    // Between 100 and 170 degrees the arc stays inside, short of both of those points. The next
    // arc, of radius 2 about the middle, reaches no side at all.
    EXPECT_EQ(CQoLoopArray::LoopBind2_ElemCross(&short_, sq.get(), &pts), 0);
    EXPECT_EQ(CQoLoopArray::LoopBind2_ElemCross(&within, sq.get(), &pts), 0);
}

TEST(CrossLoopBind, BindsCrossingOutlinesAndSkipsMarkedLoops) {
    CQoLoopArray arr;
    arr.AddDt(Square(0, 0, 10));
    arr.AddDt(Square(30, 0, 10));
    arr.AddDt(Square(5, 5, 10));
    ASSERT_EQ(arr.CrossLoopBind(nullptr, 0.0), 1);
    // The first and third squares become one loop and the second stays as it is, so three loops
    // turn into two.
    ASSERT_EQ(arr.GetCount(), 2);
    double areas = 0;
    for (int i = 0; i < 2; ++i) areas += std::fabs(SignedArea(arr[i]));
    // The union gives 175 and the lone square 100. Summing both keeps the test free of the order
    // in which the loops end up.
    EXPECT_NEAR(areas, 275.0, 1e-9);

    CQoLoopArray marked;
    marked.AddDt(Square(0, 0, 10));
    marked.AddDt(Square(5, 5, 10));
    // These two squares would bind if they were not marked, as the first part of the test shows.
    for (int i = 0; i < 2; ++i) marked[i].SetFlags(CQoLoop::kNoCrossLoopBind);
    EXPECT_EQ(marked.CrossLoopBind(nullptr, 0.0), 0);
    EXPECT_EQ(marked.GetCount(), 2);

    CQoLoopArray none;
    // With an empty set of bound loops nothing replaces loops 0 and 1, so they must not be taken
    // out.
    EXPECT_EQ(marked.AddBindLoop(&none, 0, 1), 0);
    EXPECT_EQ(marked.GetCount(), 2);
}

TEST(DeleteXor, EqualSetsLeaveNothing) {
    CQoLoopArray a, b, out;
    a.AddDt(Square(0, 0, 10));
    a.AddDt(Square(20, 0, 5));
    b.AddDt(Square(20, 0, 5, 1));  // the same outline, run the other way
    b.AddDt(Square(0, 0, 10));
    // The result 1 means that the call succeeded and not that loops are left. Neither the order of
    // the loops in the sets nor the way a loop runs may keep equal outlines from cancelling.
    ASSERT_EQ(out.DeleteXor(a, b), 1);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(DeleteXor, ASharedEdgeIsCutOutAndUntouchedLoopsKeepTheirOrder) {
    CQoLoopArray a, b, out;
    a.AddDt(Square(40, 0, 5));
    a.AddDt(Square(0, 0, 10));
    a.AddDt(Square(60, 0, 5));
    b.AddDt(Square(10, 2, 10));  // shares x = 10 from y 2 to 10 with the second square
    ASSERT_EQ(out.DeleteXor(a, b), 1);
    // The output holds what is left of the first set; the rest of b's square is not added to it.
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out[0].GetSrcIndex(), 0);
    EXPECT_EQ(out[0].IsClose(), 1);
    EXPECT_EQ(out[2].GetSrcIndex(), 2);
    EXPECT_EQ(out[2].IsClose(), 1);
    const CQoLoop& cut = out[1];
    EXPECT_EQ(cut.GetSrcIndex(), 1);
    EXPECT_EQ(cut.IsClose(), 0);
    // The perimeter 40 less the shared 8 leaves 32. The chain starts at (10, 10), where the shared
    // run ends, goes round by (0, 10), (0, 0) and (10, 0), and stops at (10, 2).
    EXPECT_NEAR(cut.GetLength(), 32.0, 1e-9);
    DPoint s{}, e{};
    cut.GetTipPoint(&s, &e);
    EXPECT_NEAR(s.x, 10.0, 1e-9);
    EXPECT_NEAR(s.y, 10.0, 1e-9);
    EXPECT_NEAR(e.x, 10.0, 1e-9);
    EXPECT_NEAR(e.y, 2.0, 1e-9);
}

TEST(DeleteXor, TargetsOpenAtAPointAndTheLookAheadFindsTheNextContact) {
    CQoLoopArray arr;
    arr.AddDt(Square(0, 0, 10));
    const DPoint onEdge{10, 5}, nowhere{50, 50};
    int at = -1;
    // The -1 skips no loop and the last argument is the index at which the search starts. A closed
    // loop that is hit is opened at the point, so that it then begins there, and it keeps its
    // index 0.
    CQoLoop* t = arr.FindDeleteTargetLoop(&onEdge, &at, -1, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(t->IsClose(), 0);
    DPoint s{};
    t->GetPoint(0, &s, nullptr);
    EXPECT_EQ(s.x, 10.0);
    EXPECT_EQ(s.y, 5.0);
    EXPECT_EQ(arr.FindDeleteTargetLoop(&nowhere, &at, -1, 0), nullptr);
    EXPECT_EQ(arr.FindDeleteTargetLoop(&onEdge, &at, 0, 0), nullptr);  // skipped, nothing further

    // Dividing an open chain in its middle appends the rest, which begins at the point.
    const DPoint mid{0, 5};
    // The chain now runs from (10, 5) round to (10, 5) again. Cutting it at (0, 5) leaves the part
    // over the top at index 0 and appends the part over (0, 0) and (10, 0) at index 1.
    CQoLoop* rest = arr.FindDeleteTargetLoop(&mid, &at, -1, 0);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(arr.GetCount(), 2);
    rest->GetPoint(0, &s, nullptr);
    EXPECT_EQ(s.x, 0.0);
    EXPECT_EQ(s.y, 5.0);
    // A search from the second chain comes round to the first.
    const DPoint top{5, 10};
    // The point (5, 10) lies on the chain at index 0 while the search starts at 1, so it is found
    // only if the search wraps. The chain is divided once more and the rest is appended at index
    // 2.
    ASSERT_NE(arr.FindDeleteTargetLoop(&top, &at, -1, 1), nullptr);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(arr.GetCount(), 3);

    std::unique_ptr<CQoLoop> l(Square(0, 0, 10)), d(Square(10, 0, 10));
    int i = -1;
    DPoint p{};
    // The squares share the side x = 10, and the bottom side of l ends on it at (10, 0).
    EXPECT_EQ(CQoLoopArray::FindNextPoint(*l, *d, 0, 0.0, &i, &p), 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(p.x, 10.0);
}

// The areas are added with their signs, so clockwise loops are subtracted as holes and an outline
// that came out the wrong way round makes the comparison fail. An empty output gives 0.
double OffsetArea(const CQoLoopArray& out) {
    double a = 0;
    for (int i = 0; i < out.GetCount(); ++i) a += SignedArea(out[i]);
    return a;
}

TEST(LoopOffset, SquareOutwardsRoundAndInwards) {
    CQoLoopArray src;
    src.AddDt(Square(0, 0, 10));
    CQoLoopArray out;
    ASSERT_EQ(src.Offset(&out, 1.0, 1, 1), 1);
    ASSERT_EQ(out.GetCount(), 1);
    // Growing by 1 adds four strips of 10 x 1 and four quarter circles of radius 1: 100 + 40 + pi.
    // The wider tolerance allows for the sampled arcs.
    EXPECT_NEAR(OffsetArea(out), 140.0 + M_PI, 1e-3);
    EXPECT_EQ(out[0].GetSrcIndex(), 0);
    EXPECT_EQ(out[0].GetDir(), -1);
    // The distance stays positive and the third argument chooses the side, here inwards: 8 x 8 =
    // 64. The output is used again without clearing, so each call has to replace its contents.
    ASSERT_EQ(src.Offset(&out, 1.0, -1, 1), 1);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_NEAR(OffsetArea(out), 64.0, 1e-9);
    ASSERT_EQ(src.Offset(&out, 1.0, 1, 0), 1);  // sharp corners
    ASSERT_EQ(out.GetCount(), 1);
    // Sharp corners fill the whole 12 x 12 square.
    EXPECT_NEAR(OffsetArea(out), 144.0, 1e-9);
    // Too far inwards: nothing is left.
    EXPECT_EQ(src.Offset(&out, 6.0, -1, 1), 0);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(LoopOffset, ACircleGrowsAndShrinksOnItsCentre) {
    CQoLoopArray src;
    auto* c = new CQoLoop;
    const DPoint a{5, 0}, b{-5, 0};
    c->AddPoint(&a, -5.0);
    c->AddPoint(&b, -5.0);
    c->SetClose(1, -5.0);
    c->ResetInfo(3);
    c->SetDir(-1);
    src.AddDt(c);
    struct Case {
        double d;
        int side;
        double area;
    } cases[] = {{1.0, 1, M_PI * 36}, {2.0, -1, M_PI * 9}};
    for (const Case& k : cases) {
        CQoLoopArray out;
        ASSERT_EQ(src.Offset(&out, k.d, k.side, 1), 1) << k.d;
        ASSERT_EQ(out.GetCount(), 1);
        EXPECT_NEAR(OffsetArea(out), k.area, 1e-4 * k.area) << k.d;  // arcs sampled
        EXPECT_EQ(out[0].IsCircle(), 1);
    }
    CQoLoopArray out;
    // A distance of 6 is more than the radius, so the circle vanishes instead of turning inside
    // out.
    EXPECT_EQ(src.Offset(&out, 6.0, -1, 1), 0);
}

TEST(LoopOffset, ProtectedLoopsPassAndShortOnesMakeNothing) {
    CQoLoopArray src;
    src.AddDt(Square(0, 0, 10));
    src[0].ConditionON(1);
    auto* dot = new CQoLoop;
    const DPoint p{50, 50};
    dot->AddPoint(&p, 0);
    src.AddDt(dot);
    src.AddDt(Square(20, 0, 10));
    CQoLoopArray out;
    // The protected square goes through as it is, the loop of one point makes nothing, and the
    // last square shrinks to 8 x 8. The source indexes 0 and 2 show that they count places in src
    // and not in the output.
    ASSERT_EQ(src.Offset(&out, 1.0, -1, 1), 1);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out[0].GetSrcIndex(), 0);
    EXPECT_NEAR(SignedArea(out[0]), 100.0, 1e-9);  // unchanged
    EXPECT_EQ(out[1].GetSrcIndex(), 2);
    EXPECT_NEAR(SignedArea(out[1]), 64.0, 1e-9);
}

TEST(LoopOffset, ACrossingOpenChainKeepsEveryPieceOfItsOffset) {
    // The chain crosses itself, so its sense is undecided: no piece may be dropped for
    // running the wrong way.
    CQoLoopArray src;
    auto* l = new CQoLoop;
    for (const DPoint& p : std::vector<DPoint>{{0, 0}, {10, 0}, {10, 10}, {3, 10}, {3, -5}}) l->AddPoint(&p, 0);
    src.AddDt(l);
    // The test needs a chain without a sense: its last piece, at x = 3, crosses the first one at
    // (3, 0). If CheckDir found a turn here, the case below would not be reached.
    ASSERT_EQ(src[0].CDtArcLine::CheckDir(), 0);
    CQoLoopArray out;
    ASSERT_EQ(src.Offset(&out, 1.0, 1, 1), 1);
    ASSERT_EQ(out.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(out[i].GetFlags() & CQoLoop::kKeep, 0u) << i;
        EXPECT_NE(out[i].GetFlags() & CQoLoop::kDivide, 0u) << i;
        EXPECT_EQ(out[i].GetSrcIndex(), 0);
    }
}

TEST(LoopOffset, AnOutlineWithAHoleShrinksAroundIt) {
    CQoLoopArray src;
    src.AddDt(Square(0, 0, 20));
    src.AddDt(Square(8, 8, 4, 1));
    // The nesting is entered by hand, as nothing here works it out: the hole names loop 0 as its
    // outline, and the outline counts one hole.
    src[1].SetInclude(0);
    src[0].SetIncludeCount(1);
    CQoLoopArray out;
    // Inwards refers to the material between the two loops, so the outline shrinks while the hole
    // grows.
    ASSERT_EQ(src.Offset(&out, 1.0, -1, 1), 1);
    ASSERT_EQ(out.GetCount(), 2);
    // 18 x 18 less the hole grown by 1 with round corners.
    EXPECT_NEAR(std::fabs(SignedArea(out[0])) - std::fabs(SignedArea(out[1])), 324.0 - (16 + 16 + M_PI), 1e-3);
    EXPECT_EQ(out[1].GetInclude(), 0);
    // Inwards far enough, the hole swallows the outline.
    EXPECT_EQ(src.Offset(&out, 5.0, -1, 1), 0);
}

// Random star-shaped polygons, counter-clockwise.
std::vector<std::vector<DPoint>> RandomStars(int count, unsigned seed, double rmin, double rmax) {
    // A fixed seed repeats the same sequence of draws on each run. The order of the draws matters
    // as well: one more or one fewer changes every polygon after it.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> radius(rmin, rmax), shift(-3.0, 3.0);
    std::vector<std::vector<DPoint>> out;
    for (int k = 0; k < count; ++k) {
        // The corner count runs from 5 to 13. The angles rise in equal steps of at most 72 degrees
        // about the centre, so the sides cannot cross whatever radii are drawn, and the turn is
        // counter-clockwise.
        const int n = 5 + k % 9;
        const DPoint c{shift(rng), shift(rng)};
        std::vector<DPoint> pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * M_PI * i / n;
            const double r = radius(rng);
            pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        out.push_back(pts);
    }
    return out;
}

// The polygon grown (d > 0) or shrunk by d with round corners.
double GeosBufferArea(const std::vector<DPoint>& pts, double d) {
    return loop_testing::Buffer(loop_testing::ToPolygon(pts), d).Area();
}

TEST(LoopOffset, RandomPolygonsAgreeWithGeosBuffers) {
    int compared = 0;
    for (const auto& pts : RandomStars(40, 115, 4.0, 8.0)) {
        CQoLoopArray src;
        src.AddDt(Polygon(pts, -1));
        // Round corners: sharp ones follow the chain offset's own corner rules, which no
        // miter reproduces.
        for (const double d : {0.3, -0.3, 1.5, -1.5, 3.0, -2.5}) {
            CQoLoopArray out;
            // One source serves all six distances, so Offset has to leave it unchanged. The sign
            // of d becomes the side, and the distance itself is passed as positive.
            ASSERT_EQ(src.Offset(&out, std::fabs(d), d > 0 ? 1 : -1, 1), 1);
            const double want = GeosBufferArea(pts, d);
            EXPECT_NEAR(OffsetArea(out), want, 2e-3 * want) << pts.size() << " points, distance " << d;
            ++compared;
        }
    }
    // 40 polygons with 6 distances each.
    EXPECT_EQ(compared, 240);
}

TEST(LoopOffset, OutlinesShrunkPastTheirWidthLeaveNothing) {
    // Outlines of lines and arcs (counter-clockwise) whose chain offsets closed with a detour
    // from their first item, or with a single item after the closing corner.
    struct Case {
        const char* what;
        std::vector<ArcLine> items;  // item 0's Radius shapes the closing piece
        double distance;
    };
    const std::vector<Case> cases = {
        {"detour over the start",
         {{{71, 62}, 0}, {{35, 50}, 0}, {{35, 49}, 0.9555906791675578}, {{18, 46}, 0},
          {{47, 7}, 168.89489787165007}, {{51, 33}, 0}, {{57, 28}, 12.104950338968205},
          {{60, 37}, 0}, {{65, 36}, -3.8414653208350198}},
         23.57169105180197},
        {"one item after the closing corner",
         {{{64, 64}, 0}, {{37, 57}, 0}, {{42, 43}, -19.719424258083091},
          {{75, 44}, -20.176352819411093}},
         24.234753360141024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loop = new CQoLoop;
        for (const ArcLine& it : c.items) loop->AddPoint(&it.Point, it.Radius);
        // The closing piece takes the radius of item 0; in both cases listed that radius is 0, a
        // straight line.
        loop->SetClose(1, c.items[0].Radius);
        loop->ResetInfo(3);
        loop->SetDir(-1);
        // GEOS has to confirm first that nothing is left at this distance, otherwise an empty
        // output would prove nothing.
        ASSERT_NEAR(loop_testing::Buffer(loop_testing::ToPolygon(*loop), -c.distance).Area(), 0.0, 1e-9);
        CQoLoopArray src;
        src.AddDt(loop);
        CQoLoopArray out;
        // What the call returns is not tested; it must finish without an exception and leave the
        // output empty.
        EXPECT_NO_THROW(src.Offset(&out, c.distance, -1, 1));
        EXPECT_EQ(out.GetCount(), 0);
    }
}

TEST(LoopOffset, NeighboursGrownIntoEachOtherAreBoundAsGeosDoes) {
    // Two rectangles a gap apart that the offset closes; the taller one passes the other's
    // top and bottom, so each corner arc of the smaller one crosses a straight side.
    struct Case {
        DRect left, right;
    } cases[] = {
        {{{0, 0}, {10, 6}}, {{12, -5}, {20, 12}}},
        {{{0, -6}, {8, 14}}, {{10.5, 0}, {18, 7}}},
        {{{-3, 1}, {4, 5}}, {{6.2, -4}, {9, 11}}},
    };
    auto rect = [](const DRect& r) {
        // The corners run counter-clockwise from the lower left, to match the direction -1 passed
        // to Polygon.
        return std::vector<DPoint>{{r.Min.x, r.Min.y}, {r.Max.x, r.Min.y}, {r.Max.x, r.Max.y}, {r.Min.x, r.Max.y}};
    };
    for (const Case& c : cases) {
        CQoLoopArray src;
        src.AddDt(Polygon(rect(c.left), -1));
        src.AddDt(Polygon(rect(c.right), -1));
        const loop_testing::Geometry left = loop_testing::ToPolygon(rect(c.left));
        const loop_testing::Geometry right = loop_testing::ToPolygon(rect(c.right));
        const loop_testing::Geometry grown = loop_testing::Buffer(loop_testing::Collect({&left, &right}), 1.5);
        // The gaps are 2, 2.5 and 2.2, each less than the 2 x 1.5 = 3 by which the two sides
        // approach, so the grown rectangles must form one piece.
        ASSERT_EQ(grown.Parts(), 1);
        CQoLoopArray out;
        ASSERT_EQ(src.Offset(&out, 1.5, 1, 1), 1);
        ASSERT_EQ(out.GetCount(), 1) << c.left.Max.x;
        EXPECT_NEAR(OffsetArea(out), grown.Area(), 1e-3 * grown.Area()) << c.left.Max.x;
        EXPECT_NE(out[0].GetFlags() & CQoLoop::kBindOut, 0u);
    }
}

TEST(LoopBind, RandomOverlappingPolygonsBindToTheirGeosUnion) {
    const auto stars = RandomStars(40, 113, 3.0, 6.0);
    int compared = 0;
    for (std::size_t k = 0; k + 1 < stars.size(); k += 2) {
        std::unique_ptr<CQoLoop> a(Polygon(stars[k], -1)), b(Polygon(stars[k + 1], -1));
        const loop_testing::Geometry u = loop_testing::Union(loop_testing::ToPolygon(stars[k]), loop_testing::ToPolygon(stars[k + 1]));
        // The comparison looks at out[0] alone, so a union that encloses a hole or falls into
        // several parts is left out.
        if (!u.OneOutline()) continue;
        // Without a crossing one star lies within the other, and LoopBind would rightly return 0.
        if (a->IsCross(*b) == 0) continue;
        CQoLoopArray out;
        ASSERT_EQ(CQoLoopArray::LoopBind(a.get(), b.get(), &out), 1) << k;
        EXPECT_NEAR(SignedArea(out[0]), u.Area(), 1e-6 * u.Area()) << k;
        ++compared;
    }
    // There are at most 20 pairs. The bound keeps the two filters above from emptying the test.
    EXPECT_GT(compared, 10);
}

TEST(LoopBind, RandomHolesAcrossOutlinesCutTheirGeosDifference) {
    const auto stars = RandomStars(40, 119, 3.0, 6.0);
    int compared = 0;
    for (std::size_t k = 0; k + 1 < stars.size(); k += 2) {
        std::vector<DPoint> hole = stars[k + 1];
        std::reverse(hole.begin(), hole.end());  // clockwise
        std::unique_ptr<CQoLoop> a(Polygon(stars[k], -1)), b(Polygon(hole, 1));
        // GEOS accepts rings in either turn, so the star can be passed here without being
        // reversed.
        const loop_testing::Geometry d = loop_testing::Difference(loop_testing::ToPolygon(stars[k]), loop_testing::ToPolygon(stars[k + 1]));
        // A hole that splits the outline in two, or lies wholly within it, gives no single outline
        // to compare with.
        if (!d.OneOutline() || a->IsCross(*b) == 0) continue;
        CQoLoopArray out;
        ASSERT_EQ(CQoLoopArray::LoopBind(a.get(), b.get(), &out), 1) << k;
        EXPECT_NEAR(std::fabs(SignedArea(out[0])), d.Area(), 1e-6 * d.Area()) << k;
        ++compared;
    }
    EXPECT_GT(compared, 5);
}

TEST(DeleteXor, RandomSharedRunsAreCutOutExactly) {
    // B runs along m edges of A and closes far outside it: one open chain is left, A's
    // boundary less those edges.
    int compared = 0;
    for (const auto& pts : RandomStars(20, 114, 4.0, 8.0)) {
        const int n = static_cast<int>(pts.size());
        // The shared run begins at corner k and covers 1 to n - 2 edges, so at least two edges of
        // A remain. With compared = 7, n is 12, k is 7 and m is 8: the run goes from corner 7 past
        // 11 and on to corner 3.
        const int k = compared % n, m = 1 + compared % (n - 2);
        std::vector<DPoint> run;
        double shared = 0;
        for (int i = 0; i <= m; ++i) {
            run.push_back(pts[(k + i) % n]);
            if (i > 0) shared += std::hypot(run[i].x - run[i - 1].x, run[i].y - run[i - 1].y);
        }
        const DPoint mid{(run.front().x + run.back().x) / 2, (run.front().y + run.back().y) / 2};
        run.push_back({mid.x * 40, mid.y * 40});
        CQoLoopArray a, b, out;
        a.AddDt(Polygon(pts, -1));
        b.AddDt(Polygon(run, 0));
        ASSERT_EQ(out.DeleteXor(a, b), 1);
        ASSERT_EQ(out.GetCount(), 1) << compared;
        EXPECT_EQ(out[0].IsClose(), 0);
        // a[0] is measured after the call, so DeleteXor must have left its input whole for the
        // perimeter to be right.
        EXPECT_NEAR(out[0].GetLength(), a[0].GetLength() - shared, 1e-9) << compared;
        ++compared;
    }
    EXPECT_EQ(compared, 20);
}

}  // namespace
