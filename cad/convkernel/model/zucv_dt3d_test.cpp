/*
 * Checks the 3D points, boxes, vectors, point arrays and line arrays on small inputs whose results
 * can be worked out by hand. Two helpers carry the array tests: one builds an array from a literal
 * list, the other compares an array with the expected points, index by index. Point comparisons go
 * through the tolerant equality, while single coordinates are compared as doubles. Many tests
 * reuse a value that an earlier step changed, so the order of statements inside a test matters.
 */
#include "cad/convkernel/model/zucv_dt3d.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/int_array.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

CZuCvDtPoint3DArray Array(std::initializer_list<DPoint3D> pts) {
    CZuCvDtPoint3DArray a;
    for (const auto& p : pts) a.Add(p);
    return a;
}

void ExpectPoints(const CZuCvDtPoint3DArray& a, std::initializer_list<DPoint3D> expected) {
    // Indexes are unchecked, so a wrong count must end the helper before GetAt runs past the end.
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.GetCount(), static_cast<int>(expected.size()));
    int i = 0;
    for (const auto& e : expected) {
        EXPECT_TRUE(CZuCvDtPoint3D(a.GetAt(i)) == e) << i << ": " << a.GetAt(i).x << " " << a.GetAt(i).y << " " << a.GetAt(i).z;
        ++i;
    }
}

TEST(Dt3D, EmptyBoxTakesItsFirstPointOnBothSides) {
    CZuCvDtRect3D box;
    EXPECT_EQ(box.IsEmpty(), 1);
    EXPECT_TRUE(box == CZuCvDtRect3D());
    // A box of points below zero: an empty maximum of +1.7e-308 would stay at the origin.
    box.OR({-5, -6, -7});
    EXPECT_EQ(box.IsEmpty(), 0);
    EXPECT_DOUBLE_EQ(box.max.x, -5);
    EXPECT_DOUBLE_EQ(box.max.z, -7);
    EXPECT_DOUBLE_EQ(box.min.y, -6);
    // Each axis widens on its own: from -5, -6, -7 this point lowers min.x to -8 and raises max.y
    // to 0 and max.z to -1, while max.x and min.z stay.
    box.OR({-8, 0, -1});
    EXPECT_DOUBLE_EQ(box.min.x, -8);
    EXPECT_DOUBLE_EQ(box.max.x, -5);
    EXPECT_DOUBLE_EQ(box.max.y, 0);
    EXPECT_DOUBLE_EQ(box.max.z, -1);
    EXPECT_DOUBLE_EQ(box.min.z, -7);

    CZuCvDtPoint3DArray none, one = Array({{1, 2, 3}});
    EXPECT_EQ(box.SetDt(none), 0);
    // Earlier the box reached from -8 to -5 in x; 1, 2, 3 on both sides shows that none of this
    // survives SetDt.
    ASSERT_EQ(box.SetDt(one), 1);
    EXPECT_EQ(box.IsEmpty(), 0);
    EXPECT_TRUE((box.min == DPoint3D{1, 2, 3}));
    EXPECT_TRUE((box.max == DPoint3D{1, 2, 3}));
    CZuCvDtPoint3DArray three = Array({{1, 5, 0}, {-1, 2, 4}, {3, -2, 1}});
    box.SetDt(three);
    EXPECT_TRUE(box == CZuCvDtRect3D({-1, -2, 0}, {3, 5, 4}));
    EXPECT_TRUE((box.CenterPoint3D() == DPoint3D{1, 1.5, 2}));
}

TEST(Dt3D, SortsAndTolerantRanges) {
    CZuCvDtPoint3DArray a = Array({{3, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    a.SortByX(1);
    ExpectPoints(a, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    a.SortByX(0);
    ExpectPoints(a, {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}});

    CZuCvDtPoint3DArray b = Array({{1, 1, 3}, {1, 1, 2}, {0, 5, 0}});
    std::vector<ZuCvIndexRange> groups;
    // x puts (0,5,0) first, then z orders the two points at (1,1). They form the range 1 to 3,
    // last excluded; the lone point gets no group.
    b.SortByXYZ(&groups);
    ExpectPoints(b, {{0, 5, 0}, {1, 1, 2}, {1, 1, 3}});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].first, 1);
    EXPECT_EQ(groups[0].last, 3);

    // Within the tolerance counts as the same x.
    CZuCvDtPoint3DArray c = Array({{0, 0, 0}, {1, 0, 0}, {1 + 5e-7, 0, 0}, {2, 0, 0}});
    // Only x of the key counts, so its 9s are ignored. The search needs input sorted by x, which
    // this array already is.
    const ZuCvIndexRange r = c.EqualXRange({1, 9, 9}, nullptr);
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.last, 3);

    CZuCvDtPoint3DArray d = Array({{1, 0, 1}, {5, 0, 0}, {0, 3, 0}, {1, 0, 2}});
    DPoint centre{0, 0};
    EXPECT_EQ(d.SortArray(nullptr), -1);
    EXPECT_EQ(d.SortArray(&centre), 0);
    // Plan distances are 5, 3, 1 and 1. The two points at distance 1 are expected with the higher
    // z first, the reverse of their input order.
    ExpectPoints(d, {{5, 0, 0}, {0, 3, 0}, {1, 0, 2}, {1, 0, 1}});
}

TEST(Dt3D, DuplicateRemoval) {
    CZuCvDtPoint3DArray a = Array({{0, 0, 5}, {0, 0, 7}, {1, 0, 0}});
    a.RemoveSameXY();
    // Which of the heights 5 and 7 remains is left open, because the sort is not stable.
    ASSERT_EQ(a.GetCount(), 2);
    EXPECT_TRUE((CZuCvDtPoint3D(a[1]) == DPoint3D{1, 0, 0}));

    const DPoint3D A{0, 0, 0}, B{1, 1, 1};
    CZuCvDtPoint3DArray n = Array({A, A, B, B, A});
    // Only neighbours are compared, so the last A stays although it equals the first.
    n.Normalize();
    ExpectPoints(n, {A, B, A});

    CZuCvDtPoint3DArray s = Array({{4, 4, 0}, {0, 0, 1}, {2, 2, 0}, {4, 4 + 1e-7, 9}});
    CIntArray same;
    // Points 0 and 3 differ by 1e-7 in y and by 9 in z; height plays no part, and the indexes
    // refer to the unsorted array.
    EXPECT_EQ(s.GetSameXY(same), 2);
    EXPECT_EQ(same[0], 0);
    EXPECT_EQ(same[1], 3);
    EXPECT_EQ(s.CheckSameXY(), 1);
    EXPECT_EQ(n.CheckSameXY(), 1);
    EXPECT_EQ(Array({{0, 0, 0}, {1, 0, 0}}).CheckSameXY(), 0);

    CZuCvDtLine3DArray lines;
    lines.Add({{0, 0, 0}, {1, 1, 0}});
    lines.Add({{1, 1, 5}, {0, 0, 5}});  // the same in plan, reversed
    lines.Add({{0, 0, 0}, {2, 2, 0}});
    lines.Add({{0, 0, 1}, {1, 1, 1}});
    // Copied before the removal, so that both ways of removing start from the same four lines.
    CZuCvDtLine3DArray sorted(lines);
    lines.RemoveSame2DLine();
    ASSERT_EQ(lines.GetCount(), 2);
    EXPECT_DOUBLE_EQ(lines[1].end.x, 2);
    // The range variant relies on this order. The reversed line starts at x 1, outside the start
    // range of the line it duplicates, so it has to be found through its other end.
    sorted.SortByStartX();
    sorted.RemoveSame2DLine_SortStartX();
    EXPECT_EQ(sorted.GetCount(), 2);
}

TEST(Dt3D, JoinAtEitherEnd) {
    CZuCvDtPoint3DArray empty;
    const ZuCvDtLine3D line{{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(empty.Join(&line), 0);

    CZuCvDtPoint3DArray a = Array({{1, 0, 0}, {2, 0, 0}});
    // The line's end meets the array's first point, so only the line's start is added, in front.
    ASSERT_EQ(a.Join(&line), 1);
    ExpectPoints(a, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const ZuCvDtLine3D away{{5, 5, 5}, {6, 6, 6}};
    EXPECT_EQ(a.Join(&away), 0);

    const struct {
        CZuCvDtPoint3DArray other;
        std::initializer_list<DPoint3D> expected;
    } cases[] = {
        // The other ends where this starts: its points go in front.
        {Array({{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}}), {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        // The other starts where this starts: reversed in front.
        {Array({{0, 0, 0}, {-1, 0, 0}}), {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {Array({{1, 0, 0}, {2, 0, 0}}), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {Array({{3, 0, 0}, {1, 0, 0}}), {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}},
    };
    for (const auto& c : cases) {
        // Join changes the array, so each case needs a fresh one.
        CZuCvDtPoint3DArray b = Array({{0, 0, 0}, {1, 0, 0}});
        ASSERT_EQ(b.Join(c.other), 1);
        ExpectPoints(b, c.expected);
    }
    CZuCvDtPoint3DArray b = Array({{0, 0, 0}, {1, 0, 0}});
    // A single point is refused even though it coincides with the start of the array.
    EXPECT_EQ(b.Join(Array({{0, 0, 0}})), 0);
}

TEST(Dt3D, MovesThatChangeNothingAnswerZero) {
    CZuCvDtPoint3DArray a = Array({{1, 0, 3}});
    const DPoint zero{0, 0}, centre{0, 0}, offset{1, 2};
    EXPECT_EQ(a.Prll(&zero), 0);
    EXPECT_EQ(a.Prll(nullptr), 0);
    EXPECT_EQ(a.Rote(&centre, 720), 0);
    EXPECT_EQ(a.Rote(nullptr, 90), 0);
    ExpectPoints(a, {{1, 0, 3}});
    // The turn takes (1,0) to (0,1) and the shift by (1,2) gives (1,3); z stays 3. Shifting first
    // would end at (-2,2).
    EXPECT_EQ(a.Rote(&centre, 90), 1);
    EXPECT_EQ(a.Prll(&offset), 1);
    ExpectPoints(a, {{1, 3, 3}});
}

TEST(Dt3D, PlanesCrossingsAndTriangles) {
    CZuCvDtPoint3D q(5, 5, 99);
    // All three points lie on the plan line y = x, so no height can be derived and q keeps 99.
    EXPECT_EQ(CZuCvDtPoint3D::GetZ({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, q), 0);
    EXPECT_DOUBLE_EQ(q.z, 99);
    // The plane is z = 1 + x + 2y, which gives 16 at (5,5).
    ASSERT_EQ(CZuCvDtPoint3D::GetZ({0, 0, 1}, {10, 0, 11}, {0, 10, 21}, q), 1);
    EXPECT_NEAR(q.z, 1 + 5 + 10, 1e-12);

    const DPoint3D a{0, 0, 0}, b{10, 0, 10};
    const DPoint p{4, -1}, r{4, 1};
    DPoint3D out;
    ASSERT_EQ(CZuCvDtPoint3D::GetCrossPoint(&a, &b, &p, &r, &out), 1);
    EXPECT_NEAR(out.z, 4, 1e-12);
    const DPoint far1{40, -1}, far2{40, 1};
    // x = 40 meets only the extension of a-b, which ends at x = 10.
    EXPECT_EQ(CZuCvDtPoint3D::GetCrossPoint(&a, &b, &far1, &far2, &out), 0);
    const DPoint3D c{0, 10, 5};
    CZuCvDtPoint3DArray crossings;
    EXPECT_EQ(CZuCvDtPoint3D::GetCrossPoint(&a, &b, &c, &p, &r, crossings), 1);
    const DPoint h1{-1, 2}, h2{20, 2};
    // The line y = 2 crosses b-c at x = 8 and c-a at x = 0. The crossing left by the previous call
    // is emptied first.
    EXPECT_EQ(CZuCvDtPoint3D::GetCrossPoint(&a, &b, &c, &h1, &h2, crossings), 2);

    const struct {
        DPoint3D p;
        int inside;
    } cases[] = {{{1, 1, 0}, 1}, {{5, 0, 0}, 1}, {{0, 0, 0}, 1}, {{6, 6, 0}, 0}, {{-1, 1, 0}, 0}};
    // The slanted edge is x + y = 10, so (6,6) falls outside, while the edge point (5,0) and the
    // corner (0,0) count as inside.
    for (const auto& t : cases) EXPECT_EQ(CZuCvDtPoint3D(t.p).InTriangle(&a, &b, &c), t.inside) << t.p.x << " " << t.p.y;
    // Clockwise corners work the same.
    EXPECT_EQ(CZuCvDtPoint3D(1, 1, 0).InTriangle(&a, &c, &b), 1);
}

TEST(Dt3D, PointsInsideAnOutline) {
    const DPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const CDtPolyLine area(square, 4, 1);
    const CZuCvDtPoint3DArray pts = Array({{5, 5, 100}, {10, 5, 0}, {20, 5, 0}, {1, 1, -3}});
    CIntArray inside;
    ASSERT_EQ(pts.GetInsidePoints(area, 0, inside), 2);
    EXPECT_EQ(inside[1], 3);
    // Mode 1 adds the outline point (10,5). Index 1 now stands where 3 stood, so the result list
    // is refilled, not extended.
    ASSERT_EQ(pts.GetInsidePoints(area, 1, inside), 3);
    EXPECT_EQ(inside[1], 1);
}

TEST(Dt3D, VectorDirections) {
    const ZuCvDtVector3D x1{1, 0, 0}, xm2{-2, 0, 0}, x2{2, 0, 0}, y1{0, 1, 0};
    // Opposite vectors are parallel but do not point the same way, hence 0 here and 1 from
    // IsParallel.
    EXPECT_EQ(CZuCvDtVector3D::CmpDir(&x1, &xm2), 0);
    EXPECT_EQ(CZuCvDtVector3D::CmpDir(&x1, &x2), 1);
    EXPECT_EQ(CZuCvDtVector3D::CmpDir(&x1, &y1), 0);
    EXPECT_EQ(CZuCvDtVector3D(x1).IsParallel(&xm2), 1);
    const CZuCvDtVector3D n(CZuCvDtPoint3D(0, 0, 0), CZuCvDtPoint3D(1, 0, 0), CZuCvDtPoint3D(0, 1, 0));
    EXPECT_TRUE((n == ZuCvDtVector3D{0, 0, 1}));
    CZuCvDtVector3D tiny(ZuCvDtVector3D{1e-8, 0, 0});
    // A length of 1e-8 is within the tolerance, so the result is the zero vector and not (1,0,0).
    EXPECT_TRUE((tiny.Normalize() == ZuCvDtVector3D{0, 0, 0}));
    CZuCvDtVector3D v(ZuCvDtVector3D{3, 0, 4});
    // Read before Normalize, which changes v itself: 3/5 and 4/5 give 0.6 and 0.8.
    EXPECT_DOUBLE_EQ(v.GetLength(), 5);
    EXPECT_TRUE((v.Normalize() == ZuCvDtVector3D{0.6, 0, 0.8}));
    const DPoint3D far{3, 4, 12};
    // The full distance is the root of 9 + 16 + 144; the plan distance leaves out the 144.
    EXPECT_DOUBLE_EQ(CZuCvDtPoint3D(0, 0, 0).GetDistance(&far), 13);
    EXPECT_DOUBLE_EQ(CZuCvDtPoint3D(0, 0, 0).GetDistanceH(&far), 5);
    EXPECT_DOUBLE_EQ(CZuCvDtPoint3D(0, 0, 2).GetDistanceV(&far), 10);
}

}  // namespace
