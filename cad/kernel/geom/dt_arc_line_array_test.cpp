/*
 * Exercises a container that owns chains of line and arc pieces: adding and removing entries,
 * closing a chain by a repeated point, dividing a chain into two sets, and queries over several
 * chains. The ownership test uses a chain type whose destructor bumps a shared counter, resets
 * that counter first and compares it after the deleting steps. The geometry tests use small shapes
 * whose points and areas can be worked out by hand.
 */
#include "cad/kernel/geom/dt_arc_line_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/geom/dt_arc_line_testing.h"

namespace {

using cad::geom::testing::At;
using cad::geom::testing::Chain;
using cad::geom::testing::ExpectPoint;

// The area of a chain of straight pieces (shoelace), closed or not.
double PolygonArea(const CDtArcLine& c) {
    double a = 0.0;
    const int n = c.GetCount();
    for (int i = 0; i < n; ++i) {
        const DPoint p = At(c, i).Point;
        // The modulo pairs the last corner with corner 0, so an open chain is measured as if it
        // were closed. Counter-clockwise corners give a positive area, clockwise ones a negative
        // area; Radius is ignored.
        const DPoint q = At(c, (i + 1) % n).Point;
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}

// Counts the chains it destroys, so the tests see each deleted exactly once.
int g_destroyed = 0;

class CountedChain : public CDtArcLine {
public:
    ~CountedChain() override { ++g_destroyed; }
};

class CountingArray : public CDtArcLineArray {
public:
    using CDtArcLineArray::AddPoint;
protected:
    // AddDt gets its new chain from here, so the array's own copies are counted too. Add hands c
    // over to the array, so the caller must not delete it.
    CDtArcLine* Create() override {
        CDtArcLine* c = new CountedChain;
        Add(c);
        return c;
    }
};

TEST(CDtArcLineArray, OwnsEachChainOnce) {
    g_destroyed = 0;
    {
        CountingArray arr;
        CDtArcLine* first = new CountedChain;
        EXPECT_EQ(arr.Add(first), 0);
        EXPECT_EQ(arr.Add(first), 0);  // already held: still one entry, one owner
        EXPECT_EQ(arr.GetCount(), 1);
        const int k = arr.AddDt(Chain({{{0, 0}, 0}, {{1, 0}, 0}}));
        EXPECT_EQ(k, 1);
        EXPECT_EQ(arr.GetArcLine(1)->GetCount(), 2);
        arr.AddDt(Chain({{{0, 0}, 0}}));
        EXPECT_THROW(arr.GetArcLine(3), CInvalidArgException);
        EXPECT_THROW(arr.GetArcLine(-1), CInvalidArgException);
        // This chain lives on the stack, so Destroy may delete a pointer only after finding it
        // among the entries.
        CountedChain stranger;
        arr.Destroy(&stranger);  // not an entry: nothing happens
        EXPECT_EQ(arr.GetCount(), 3);
        arr.Destroy(first);
        EXPECT_EQ(g_destroyed, 1);
        // Destroying first moved the others down: index 0 is now the two-item chain and index 1
        // the single-item one.
        arr.Remove(0);
        EXPECT_EQ(g_destroyed, 2);
        EXPECT_EQ(arr.GetCount(), 1);
        arr.NormalizeAll();  // the single-item chain goes
        EXPECT_EQ(arr.GetCount(), 0);
        EXPECT_EQ(g_destroyed, 3);
        arr.AddDt(Chain({{{0, 0}, 0}, {{1, 0}, 0}}));
    }
    EXPECT_EQ(g_destroyed, 5);  // the array's last chain and the stranger
}

TEST(CDtArcLineArray, AddPointClosesAtTheFirstPoint) {
    CDtArcLine one = Chain({{{2, 2}, 0}});
    const DPoint same{2, 2};
    // One item has no piece to close, so repeating its point neither adds an item nor closes the
    // chain.
    CountingArray::AddPoint(&one, &same, 3.0);
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.IsClose(), 0);
    CDtArcLine two = Chain({{{0, 0}, 0}, {{10, 0}, 0}});
    const DPoint back{0, 0};
    // With two items, coming back to the first point closes the chain instead of adding a third
    // item, and 5.0 goes to item 0, which holds the closing piece's Radius.
    CountingArray::AddPoint(&two, &back, 5.0);
    EXPECT_EQ(two.GetCount(), 2);
    EXPECT_EQ(two.IsClose(), 1);
    EXPECT_EQ(At(two, 0).Radius, 5.0);
}

// The stretches between cuts go to a and b in turn, beginning with a: cuts at (4,0) and (10,3)
// give a the first and last stretch and b the middle one.
TEST(CDtArcLineArray, CrossDivide2) {
    struct Case {
        const char* what;
        std::vector<DPoint> cuts;
        std::vector<std::vector<DPoint>> a, b;
        // Points still in the list afterwards. A used cut is taken out, so a cutting that stops
        // early leaves the failing point and those behind it.
        int left;
    };
    const std::vector<Case> cases = {
        {"one cut", {{4, 0}}, {{{0, 0}, {4, 0}}}, {{{4, 0}, {10, 0}, {10, 5}}}, 0},
        {"no cut", {}, {{{0, 0}, {10, 0}, {10, 5}}}, {}, 0},
        {"the first piece's start is no cut", {{0, 0}, {4, 0}}, {{{0, 0}, {10, 0}, {10, 5}}}, {}, 2},
        {"a point on no piece stops the cutting", {{4, 0}, {50, 50}, {10, 3}},
         {{{0, 0}, {4, 0}}}, {{{4, 0}, {10, 0}, {10, 5}}}, 2},
        {"two cuts", {{4, 0}, {10, 3}}, {{{0, 0}, {4, 0}}, {{10, 3}, {10, 5}}},
         {{{4, 0}, {10, 0}, {10, 3}}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CDtArcLine c = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 5}, 0}});
        CDPointArray pts;
        for (const DPoint& p : k.cuts) pts.Add(p);
        CDtArcLineArray a, b;
        ASSERT_EQ(CDtArcLineArray::CrossDivide2(&a, &b, &c, &pts), 1);
        EXPECT_EQ(pts.GetCount(), k.left);
        auto expect = [](const CDtArcLineArray& arr, const std::vector<std::vector<DPoint>>& want) {
            // A failed ASSERT leaves only this lambda, not the test. The size checks come first
            // because the loops index want by the chain's own counts.
            ASSERT_EQ(arr.GetCount(), static_cast<int>(want.size()));
            for (int i = 0; i < arr.GetCount(); ++i) {
                const CDtArcLine& got = *arr.GetArcLine(i);
                ASSERT_EQ(got.GetCount(), static_cast<int>(want[i].size())) << "chain " << i;
                for (int j = 0; j < got.GetCount(); ++j)
                    ExpectPoint(At(got, j).Point, want[i][j].x, want[i][j].y);
            }
        };
        expect(a, k.a);
        expect(b, k.b);
    }
    CDtArcLine empty;
    CDPointArray none;
    CDtArcLineArray a, b;
    EXPECT_EQ(CDtArcLineArray::CrossDivide2(&a, &b, &empty, &none), 0);
}

TEST(CDtArcLineArray, ClosedChainsAndFigureEight) {
    // A closed chain with an arc, cut nowhere: the same closed chain comes back.
    const CDtArcLine ring = Chain({{{0, 0}, -5}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true);
    CDtArcLine copy(ring);
    CDPointArray none;
    CDtArcLineArray a, b;
    ASSERT_EQ(CDtArcLineArray::CrossDivide2(&a, &b, &copy, &none), 1);
    ASSERT_EQ(a.GetCount(), 1);
    EXPECT_EQ(b.GetCount(), 0);
    // The closing piece has Radius -5 over a distance of 10, a half circle, so equality also shows
    // that item 0's Radius survived.
    EXPECT_TRUE(*a.GetArcLine(0) == ring);

    // A figure eight divides at its crossing into two loops that hold its whole area.
    CDtArcLine eight = Chain({{{0, 0}, 0}, {{10, 10}, 0}, {{10, 0}, 0}, {{0, 10}, 0}}, true);
    CDtArcLineArray odd;
    // The diagonals cross at (5,5). The second argument picks which of the two loops the array
    // receives, and the same chain serves both calls.
    EXPECT_EQ(odd.SelfCrossDivide(&eight, 1), 1);
    CDtArcLineArray even;
    EXPECT_EQ(even.SelfCrossDivide(&eight, 0), 1);
    const CDtArcLine& l1 = *odd.GetArcLine(0);
    const CDtArcLine& l2 = *even.GetArcLine(0);
    EXPECT_EQ(l1.IsClose(), 1);
    EXPECT_EQ(l2.IsClose(), 1);
    EXPECT_EQ(l1.CheckSelfCross(nullptr), 0);
    EXPECT_EQ(l2.CheckSelfCross(nullptr), 0);
    EXPECT_NEAR(std::fabs(PolygonArea(l1)) + std::fabs(PolygonArea(l2)), 50.0, 1e-9);
    // Each loop is a triangle with base 10 and height 5, so 25 in area. They run in opposite
    // directions, so their signed areas cancel.
    EXPECT_NEAR(PolygonArea(l1), -PolygonArea(l2), 1e-9);
}

TEST(CDtArcLineArray, InsideOfSeveralChains) {
    CDtArcLineArray arr;
    arr.AddDt(Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 10}, 0}}, true));
    arr.AddDt(Chain({{{3, 3}, 0}, {{7, 3}, 0}, {{7, 7}, 0}, {{3, 7}, 0}}, true));
    struct Case {
        DPoint p;
        int inside;
    };
    // The squares are nested: (5,5) lies in both and counts as outside, like a hole, while (1,5)
    // and (8.5,1) lie in the outer one alone.
    for (const Case c : {Case{{1, 5}, 1}, Case{{5, 5}, 0}, Case{{20, 5}, 0}, Case{{8.5, 1}, 1}})
        EXPECT_EQ(arr.IsInSide(&c.p), c.inside) << c.p.x << "," << c.p.y;
    // The box starts inverted, Min above Max. With 1 as the second argument the result is the
    // inner square's box, 3 to 7, without the outer chain's 0 to 10.
    DRect box{{1, 1}, {-1, -1}};
    EXPECT_EQ(arr.GetMaxRect(&box, 1), 1);
    ExpectPoint(box.Min, 3, 3);
    ExpectPoint(box.Max, 7, 7);
    const DPoint shift{1, 2};
    arr.Prll(&shift);
    ExpectPoint(At(*arr.GetArcLine(1), 0).Point, 4, 5);
}

}  // namespace
