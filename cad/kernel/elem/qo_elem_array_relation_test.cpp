/*
 * Runs the relation functions of CQoElemArray on small outlines whose split positions can be
 * worked out by hand, then passes related pairs on to Morphing. The relation calls rewrite their
 * arguments in place, so the checks read the same arrays that were passed in, and a fresh array or
 * copy is needed wherever the unchanged input matters later. Morphing pairs elements by index,
 * which is why the square and the triangle go through RelationLength before they are blended. The
 * last test calls Morphing without that step, to pin down its results for mixed kinds, unequal
 * counts and an empty array.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"

namespace {

using namespace cad::elem::testing;

double Fraction(const CQoElemArray& a, int i, double total) { return ElemAt(a, i).GetLength() / total; }

TEST(QoElemArrayRelation, PointLikeArraysAreRepeatedOrCut) {
    CQoElemArray a, five = Lines({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, false);
    const DPoint p{1, 1}, q{2, 2}, r{3, 3};
    a.AddDt(&p, 1);
    a.AddDt(&q, 2);
    a.AddDt(&r, 3);
    // Copied before the first call, which grows a to five elements; the cutting case below needs
    // the three points.
    CQoElemArray cut(a);
    ASSERT_EQ(CQoElemArray::RelationPoint(a, five), 1);
    ASSERT_EQ(a.GetCount(), 5);
    // The last point is repeated with its parameter until the counts match, so index 4 is a copy
    // of index 2.
    ExpectPoint(ElemAt(a, 4).m_Point, 3, 3);
    EXPECT_EQ(a.GetParam(4), 3);
    CQoElemArray two = Lines({{0, 0}, {1, 0}, {2, 0}}, false);
    ASSERT_EQ(CQoElemArray::RelationPoint(cut, two), 1);
    EXPECT_EQ(cut.GetCount(), 2);
    CQoElemArray withLine = Lines({{0, 0}, {1, 0}}, false);
    // A line has length, so the call gives 0 before it changes any count.
    EXPECT_EQ(CQoElemArray::RelationPoint(withLine, five), 0);
}

TEST(QoElemArrayRelation, PerlnSplitsAtTheFeet) {
    CQoElemArray a = Lines({{0, 0}, {10, 0}}, false);
    CQoElemArray b = Lines({{0, 2}, {3, 2}, {7, 2}, {10, 2}}, false);
    // Only the inner ends of b are projected: (3, 2) and (7, 2) have their feet at 3 and 7, and
    // what is left of the line, 7 to 10, becomes the third piece.
    ASSERT_EQ(CQoElemArray::RelationPerln(a, b), 1);
    ASSERT_EQ(a.GetCount(), 3);
    ExpectLine(LineAt(a, 0), 0, 0, 3, 0);
    ExpectLine(LineAt(a, 1), 3, 0, 7, 0);
    ExpectLine(LineAt(a, 2), 7, 0, 10, 0);
    CQoElemArray two = Lines({{0, 0}, {1, 0}, {2, 0}}, false);
    // The first array must hold exactly one element; the refusal comes before the result is
    // assigned, so its two lines stay.
    EXPECT_EQ(CQoElemArray::RelationPerln(two, b), 0);
    EXPECT_EQ(two.GetCount(), 2);
}

TEST(QoElemArrayRelation, CircleIsOpenedAndSplitAtTheFeet) {
    CQoElemArray a;
    const DtArc full{{0, 0}, 5, 0, 360, kDtFull};
    a.AddDt(&full, 4);
    CQoElemArray b = Lines({{10, 0}, {0, 10}, {-10, 0}, {0, -10}}, true);
    // The circle opens towards b's start, at 0 degrees, and is cut at 90, 180 and 270. The fourth
    // side ends at b's start, which stops the walk, and the remaining 270 to 360 is added as the
    // last piece.
    ASSERT_EQ(CQoElemArray::RelationCircle(a, b), 1);
    ASSERT_EQ(a.GetCount(), 4);
    double total = 0.0;
    for (int i = 0; i < 4; ++i) {
        const CQoElem e = ElemAt(a, i);
        ASSERT_TRUE(e.IsArc());
        EXPECT_NEAR(e.m_Arc.GetOpenAngle(), 90.0, 1e-9) << i;
        total += e.GetLength();
    }
    EXPECT_NEAR(total, 2 * M_PI * 5, 1e-9);
    DPoint s{}, t{};
    ElemAt(a, 0).GetTipPoint(&s, &t);
    ExpectPoint(s, 5, 0);
    ExpectPoint(t, 0, 5);
}

TEST(QoElemArrayRelation, LengthFractions) {
    // Two squares of perimeter 4 and 8, both counter-clockwise: nothing to split.
    CQoElemArray small = Lines({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
    CQoElemArray big = Lines({{5, 5}, {7, 5}, {7, 7}, {5, 7}}, true);
    ASSERT_EQ(CQoElemArray::RelationLength(small, big), 1);
    EXPECT_EQ(small.GetCount(), 4);
    EXPECT_EQ(big.GetCount(), 4);

    // A square and a triangle: the sides are split until both cut the perimeter at the same
    // fractions (0, 1/4, 1/3, 1/2, 2/3, 3/4: six pieces).
    CQoElemArray square = Lines({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    CQoElemArray triangle = Lines({{10, 0}, {16, 0}, {13, 3 * std::sqrt(3.0)}}, true);
    // The first pair compares 4/16 with 6/18, so the triangle's side is cut at 18/4 = 4.5. Its
    // remaining 1.5 is 1/12 of the outline and next cuts the square's second side at 16/12.
    ASSERT_EQ(CQoElemArray::RelationLength(square, triangle), 1);
    ASSERT_EQ(square.GetCount(), 6);
    ASSERT_EQ(triangle.GetCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(Fraction(square, i, 16.0), Fraction(triangle, i, 18.0), 1e-9) << i;
    ExpectConnected(square, true);
    ExpectConnected(triangle, true);

    // Then the morph gives the inputs back at 0 and 1, and lies between them at 0.5.
    for (double t : {0.0, 1.0}) {
        const CQoElemArray& want = t == 0.0 ? square : triangle;
        CQoElemArray out;
        double largest = -1, smallest = -1;
        ASSERT_EQ(CQoElemArray::Morphing(square, triangle, t, &out, &largest, &smallest), 1);
        ASSERT_EQ(out.GetCount(), 6);
        for (int i = 0; i < 6; ++i) {
            const DtLine w = LineAt(want, i);
            ExpectLine(LineAt(out, i), w.Start.x, w.Start.y, w.End.x, w.End.y, 1e-9);
        }
        // Also fails if both outputs are left at their initial -1.
        EXPECT_GT(largest, smallest);
    }
    CQoElemArray half;
    CQoElemArray::Morphing(square, triangle, 0.5, &half, nullptr, nullptr);
    const DtLine s0 = LineAt(square, 0), t0 = LineAt(triangle, 0);
    ExpectLine(LineAt(half, 0), (s0.Start.x + t0.Start.x) / 2, (s0.Start.y + t0.Start.y) / 2,
               (s0.End.x + t0.End.x) / 2, (s0.End.y + t0.End.y) / 2);

    // Against a clockwise outline the second array is turned first.
    CQoElemArray ccw = Lines({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true);
    CQoElemArray cw = Lines({{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true);
    ASSERT_EQ(CQoElemArray::RelationLength(ccw, cw), 1);
    EXPECT_EQ(cw.GetDir(), ccw.GetDir());
}

TEST(QoElemArrayMorph, KindsAndDistances) {
    CQoElemArray a, b;
    const DPoint p{0, 0};
    const DtLine l{{2, 0}, {4, 0}};
    const DtArc arc{{0, 10}, 2, 0, 180, 0};
    const DtLine across{{2, 10}, {-2, 10}};
    // The parameters differ from b's zeros, so the checks below show that the result takes them
    // from the first array.
    a.AddDt(&p, 7);
    a.AddDt(&across, 8);
    a.AddDt(&arc, 9);
    b.AddDt(&l, 0);
    b.AddDt(&arc, 0);
    CQoElemArray out;
    ASSERT_EQ(CQoElemArray::Morphing(a, b, 0.0, &out, nullptr, nullptr), 1);
    ASSERT_EQ(out.GetCount(), 2);  // the third index exists in A only
    // A point against a line gives at t = 0 a line of zero length at the point.
    ExpectLine(LineAt(out, 0), 0, 0, 0, 0);
    EXPECT_EQ(out.GetParam(0), 7);
    // A line against an arc at 0.5: the arc through the halfway points.
    ASSERT_EQ(CQoElemArray::Morphing(a, b, 0.5, &out, nullptr, nullptr), 1);
    const CQoElem mid = ElemAt(out, 1);
    ASSERT_TRUE(mid.IsArc());
    EXPECT_EQ(out.GetParam(1), 8);
    DPoint s{}, e{};
    mid.GetTipPoint(&s, &e);
    ExpectPoint(s, 2, 10);
    ExpectPoint(e, -2, 10);
    // Halfway between the line's middle (0, 10) and the arc's top (0, 12).
    ExpectPoint(mid.m_Arc.GetMiddlePoint(), 0, 11);

    double largest = -1, smallest = -1;
    CQoElemArray::Morphing(b, b, 0.3, &out, &largest, &smallest);
    EXPECT_EQ(largest, 0.0);
    EXPECT_EQ(smallest, 0.0);
    CQoElemArray empty;
    CQoElemArray::Morphing(empty, b, 0.3, &out, &largest, &smallest);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(largest, 0.0);
    // With no pair to measure, the smallest distance stays at this huge value, so a caller must
    // not take it for a real distance.
    EXPECT_EQ(smallest, 1.7e308);

    // Two full circles, neither holding the other's centre, blend directly.
    CQoElemArray c1, c2;
    const DtArc f1{{0, 0}, 1, 0, 360, kDtFull}, f2{{10, 0}, 3, 0, 360, kDtFull};
    c1.AddDt(&f1, 0);
    c2.AddDt(&f2, 0);
    CQoElemArray::Morphing(c1, c2, 0.5, &out, &largest, nullptr);
    const CQoElem blended = ElemAt(out, 0);
    ExpectPoint(blended.m_Arc.Center, 5, 0);
    EXPECT_DOUBLE_EQ(blended.m_Arc.R, 2.0);
    // 10 is the distance between the centres; the start points (1, 0) and (13, 0) are 12 apart.
    EXPECT_DOUBLE_EQ(largest, 10.0);
}

}  // namespace
