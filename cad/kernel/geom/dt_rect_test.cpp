/*
 * Checks CDtRect with small figures whose results can be worked out by hand, from construction and
 * set operations through the Check codes and transforms to the clips of segments, lines, arcs and
 * elliptic arcs. Clip results are asserted by count first, because entries of out beyond that
 * count are not written. Offsets of 0.0000005 and 0.00001 probe the two sides of the error
 * distance. The tests share only constant data and helpers that build or compare figures, so they
 * can run in any order.
 */
#include "cad/kernel/geom/dt_rect.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/test_records.h"

#include <cmath>

#include "cad/kernel/calc/tolerance.h"

namespace {

// Constant because several tests use it; those that modify a rectangle work on a copy.
const CDtRect kUnit(0, 0, 1, 1);

// Compares corner by corner without sorting, so it can also verify rectangles whose Min lies above
// Max and, with the ends passed as Min and Max, directed segments.
void ExpectRect(const DRect& r, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(r.Min.x, x0, 1e-9);
    EXPECT_NEAR(r.Min.y, y0, 1e-9);
    EXPECT_NEAR(r.Max.x, x1, 1e-9);
    EXPECT_NEAR(r.Max.y, y1, 1e-9);
}

TEST(CDtRect, ConstructionAndEmptiness) {
    ExpectRect(CDtRect(5, 1, 2, 7), 2, 1, 5, 7);
    ExpectRect(CDtRect(2, 7, 5, 1), 2, 1, 5, 7);
    CDtRect r;
    EXPECT_EQ(r.IsEmpty(), 1);
    EXPECT_EQ(r.Min.x, 1.7e308);
    // The extra parentheses are needed because the preprocessor would split the macro argument at
    // the commas inside the braces.
    EXPECT_EQ((CDtRect(DRect{{1, 1}, {-1, -1}}).IsEmpty()), 1);
    // Max.x is below Min.x, but by less than the error distance, so this does not count as empty.
    EXPECT_EQ((CDtRect(DRect{{1, 0}, {1 - 0.0000005, 1}}).IsEmpty()), 0);
    EXPECT_EQ(r.IsZero(), 1);
    EXPECT_EQ(CDtRect(0, 0, 0.0000005, 0.0000005).IsZero(), 1);
    // One small side is not enough: the height is 1.
    EXPECT_EQ(CDtRect(0, 0, 0.0000005, 1).IsZero(), 0);
    // Built from a DRect because that constructor copies the corners as they are; the one with
    // four numbers would already have sorted them.
    CDtRect n(DRect{{3, 4}, {1, 2}});
    n.Normalize();
    ExpectRect(n, 1, 2, 3, 4);
    DtLine edge{};
    EXPECT_EQ(kUnit.GetDtLine(4, &edge), 0);
    ASSERT_EQ(kUnit.GetDtLine(2, &edge), 1);
    EXPECT_EQ(edge.Start.x, 1);  // the top runs right to left
    EXPECT_EQ(edge.End.x, 0);
    EXPECT_EQ(kUnit.TopLeft().y, 1);
}

TEST(CDtRect, UnionAndIntersection) {
    CDtRect r;
    EXPECT_EQ((r.OR(DPoint{3, 4})), 1);
    ExpectRect(r, 3, 4, 3, 4);
    // Repeating the same point changes no coordinate, hence 0.
    EXPECT_EQ((r.OR(DPoint{3, 4})), 0);
    EXPECT_EQ((r.OR(DPoint{1, 9})), 1);
    ExpectRect(r, 1, 4, 3, 9);
    CDtRect u;
    u |= kUnit;
    ExpectRect(u, 0, 0, 1, 1);

    CDtRect a = kUnit;
    // The gap of 0.0000005 is within the error distance, so the intersection succeeds although its
    // Min.x ends up above Max.x. IsEmpty uses the same tolerance and agrees.
    EXPECT_EQ((a.AND(DRect{{1.0000005, 0}, {2, 1}})), 1);
    ExpectRect(a, 1.0000005, 0, 1, 1);
    EXPECT_EQ(a.IsEmpty(), 0);
    CDtRect b = kUnit;
    // A gap of 0.00001 is too wide, and the failed call must leave b as it was.
    EXPECT_EQ((b.AND(DRect{{1.00001, 0}, {2, 1}})), 0);
    ExpectRect(b, 0, 0, 1, 1);
    const CDtRect apart = kUnit & DRect{{2, 0}, {3, 1}};
    EXPECT_EQ(apart.Min.x, 1.7e308);
    EXPECT_EQ((kUnit.IsOverlap(DRect{{1, 0}, {2, 1}}, 0)), 1);
    EXPECT_EQ((kUnit.IsOverlap(DRect{{1, 0}, {2, 1}}, 1)), 1);
    EXPECT_EQ((kUnit.IsOverlap(DRect{{1, 0}, {2, 1}}, -1)), 0);
    // Mode 0 compares without tolerance, so even this tiny gap separates the rectangles; mode 1
    // bridges it.
    EXPECT_EQ((kUnit.IsOverlap(DRect{{1.0000005, 0}, {2, 1}}, 0)), 0);
    EXPECT_EQ((kUnit.IsOverlap(DRect{{1.0000005, 0}, {2, 1}}, 1)), 1);
}

TEST(CDtRect, Checks) {
    struct Case {
        DtLine l;
        int code;
    };
    const Case lines[] = {
        {{{-1, 0.5}, {2, 0.5}}, 4},  {{{0.5, 0.5}, {2, 0.5}}, 2}, {{{2, 0.5}, {0.5, 0.5}}, 3},
        {{{0.2, 0.2}, {0.8, 1}}, 1}, {{{2, 2}, {3, 3}}, 0},
    };
    for (const Case& c : lines) EXPECT_EQ(kUnit.Check(&c.l), c.code) << c.l.Start.x;
    DPoint corners[4];
    kUnit.GetPoint(corners);
    // The corners lie on the boundary, which counts as inside.
    EXPECT_EQ(kUnit.Check(corners, 4, 1), 1);
    EXPECT_EQ(kUnit.Check(corners, 0, 1), 0);
    // Goes up through the top edge and comes back, so both ends are inside while the middle point
    // is not.
    const DPoint open[3] = {{0.5, 0.5}, {0.5, 3}, {0.6, 0.5}};
    EXPECT_EQ(kUnit.Check(open, 3, 0), 5);
    EXPECT_EQ(kUnit.Check(open, 3, 1), 4);
    const DPoint outIn[2] = {{3, 0.5}, {0.5, 0.5}};
    EXPECT_EQ(kUnit.Check(outIn, 2, 0), 3);
    const DRect inner{{0.2, 0.2}, {0.4, 0.4}};
    const DRect overlapping{{0.5, 0.5}, {2, 2}};
    const DRect away{{3, 3}, {4, 4}};
    EXPECT_EQ(kUnit.Check(&inner), 1);
    EXPECT_EQ(kUnit.Check(&overlapping), 4);
    EXPECT_EQ(kUnit.Check(&away), 0);

    const CDtRect big(0, 0, 10, 10);
    // The upper half circle from (10, 0) over (5, 5) to (0, 0). It fits under a top edge at 10,
    // but with the top at 4 it leaves between two ends that are inside.
    DtArc a{};
    a.Center = DPoint{5, 0};
    a.R = 5;
    a.As = 0;
    a.Ae = 180;
    EXPECT_EQ(big.Check(&a), 1);
    EXPECT_EQ(CDtRect(0, 0, 10, 4).Check(&a), 5);
    a.Center = DPoint{10, 5};
    a.R = 2;
    a.As = 0;
    a.Ae = 90;  // starts outside at (12, 5), ends inside at (10, 7)
    EXPECT_EQ(big.Check(&a), 3);
    a.As = 90;
    a.Ae = 0;
    a.Condition = kDtClockwise;  // the same arc from (10, 7) to (12, 5)
    EXPECT_EQ(big.Check(&a), 2);
    a.Center = DPoint{50, 50};
    EXPECT_EQ(big.Check(&a), 0);
    // The cast to a const reference makes it possible to take the address of a temporary, which
    // lives until the call is over.
    EXPECT_EQ((kUnit.IsOnLine(&(const DPoint&)DPoint{1, 0.3})), 1);
    EXPECT_EQ((kUnit.IsOnLine(&(const DPoint&)DPoint{0.5, 0.3})), 0);
}

TEST(CDtRect, DistanceAndTransforms) {
    const CDtRect r(0, 0, 2, 4);
    DtLine join{};
    const DPoint c = r.CenterPoint();
    // From the centre (1, 2) the bottom and top are 2 away and the right and left edges 1, so the
    // tie between the last two decides the join.
    EXPECT_EQ(r.GetDistance(&c, &join), 1);
    EXPECT_EQ(join.End.x, 2);  // the right edge comes before the left one
    CDtRect d(0, 0, 4, 4);
    d.Deflate(1, 1);
    ExpectRect(d, -1, -1, 5, 5);
    d = CDtRect(0, 0, 4, 4);
    d.Deflate(-1, -1);
    ExpectRect(d, 1, 1, 3, 3);
    // The four amounts are left, top, right and bottom: from 1 to 3 on both axes, x becomes 1 - 1
    // to 3 + 3 and y becomes 1 - 4 to 3 + 2.
    d.Inflate(1, 2, 3, 4);
    ExpectRect(d, 0, -3, 6, 5);
    CDtRect z(1, 1, 2, 2);
    // The factor -1 mirrors x about the origin: 1 and 2 become -1 and -2, which leaves Min.x above
    // Max.x.
    z.Zoom(DPoint{-1, 1}, nullptr);
    ExpectRect(z, -1, 1, -2, 2);  // not normalised
    z *= 2.0;
    ExpectRect(z, -2, 2, -4, 4);
    // Angles are in degrees, so this moves up by 1.
    z.Move(90, 1);
    ExpectRect(z, -2, 3, -4, 5);
}

TEST(CDtRect, PointMapAndSegmentClip) {
    const CDtRect r(0, 0, 4, 4);
    EXPECT_EQ(CDtRect::PointMap(&r, -1, 5), 0x9);
    EXPECT_EQ((r.PointMap(&(const DPoint&)DPoint{4, 4})), 0);
    DtLine out{};
    const DtLine across{{-2, 1}, {6, 3}};
    // The slope is 1/4: y is 1.5 where the segment enters at x = 0 and 2.5 where it leaves at x =
    // 4.
    ASSERT_EQ(r.Clip(&across, &out), 1);
    ExpectRect(DRect{out.Start, out.End}, 0, 1.5, 4, 2.5);
    const DtLine back{{6, 3}, {-2, 1}};
    ASSERT_EQ(r.Clip(&back, &out), 1);
    EXPECT_NEAR(out.Start.x, 4, 1e-12);  // keeps its direction
    // Both ends are above the top edge, so this is rejected before any cut is made.
    const DtLine miss{{-2, 5}, {1, 8}};
    EXPECT_EQ(r.Clip(&miss, &out), 0);
    const DtLine inside{{1, 1}, {2, 2}};
    ASSERT_EQ(r.Clip(&inside, &out), 1);
    ExpectRect(DRect{out.Start, out.End}, 1, 1, 2, 2);
    const DtLine cornerMiss{{-1, 3}, {1, 6}};  // crosses x = 0 above the box
    EXPECT_EQ(r.Clip(&cornerMiss, &out), 0);
}

TEST(CDtRect, InfiniteLineClip) {
    const CDtRect r(-1, -1, 1, 1);
    DtLine out{};
    const StLine x{{0, 0}, 0};
    ASSERT_EQ(r.Clip(&x, &out), 1);
    EXPECT_EQ(out.Start.x, -1);
    EXPECT_EQ(out.End.x, 1);
    // The same line in the opposite direction must give the same chord with its ends exchanged.
    const StLine back{{0, 0}, 180};
    ASSERT_EQ(r.Clip(&back, &out), 1);
    EXPECT_EQ(out.Start.x, 1);
    EXPECT_EQ(out.End.x, -1);
    EXPECT_EQ(CDtRect().Clip(&x, &out), 0);
    const StLine far{{0, 5}, 0};
    EXPECT_EQ(r.Clip(&far, &out), 0);
}

// Radius 1 about the origin makes the expected angles easy to derive: an edge at y = 0.5 cuts at
// 30 and 150 degrees, one at x = 0.5 at 60 and 300.
DtArc Circle(double as, double ae, std::uint16_t c = 0) {
    return cad::calc::testing::MakeArc({0, 0}, 1, as, ae, c);
}

TEST(CDtRect, ArcClip) {
    struct Case {
        CDtRect r;
        DtArc arc;
        int n;
        // The expected ends describe the first piece only; they are ignored where n is 0.
        double as, ae;
    };
    const Case cases[] = {
        {CDtRect(-5, -5, 5, 5), Circle(0, 360, kDtFull), 1, 0, 360},
        {CDtRect(0, -5, 5, 5), Circle(0, 360), 1, -90, 90},
        {CDtRect(-5, 0.5, 5, 5), Circle(0, 360), 1, 30, 150},
        {CDtRect(-5, -5, 0.5, 5), Circle(45, 135), 1, 60, 135},
        {CDtRect(-5, -5, 0.5, 5), Circle(135, 45, kDtClockwise), 1, 135, 60},
        {CDtRect(1, -5, 5, 5), Circle(0, 360), 0, 0, 0},  // touching from outside
        {CDtRect(2, 2, 5, 5), Circle(0, 360), 0, 0, 0},   // box corners beyond
        // The first quadrant only touches the top edge at its start: no empty piece there.
        {CDtRect(-5, -5, 5, 0), Circle(0, 270), 1, 180, 270},
    };
    for (const Case& c : cases) {
        DtArc out[5];
        // The array overload takes the capacity, 5, from the type of out.
        const int n = c.r.Clip(&c.arc, out);
        ASSERT_EQ(n, c.n) << c.r.Min.x << " " << c.r.Min.y;
        if (n == 0) continue;
        EXPECT_NEAR(out[0].As, c.as, 1e-6);
        EXPECT_NEAR(out[0].Ae, c.ae, 1e-6);
        EXPECT_EQ(out[0].Condition & kDtFull, 0);
        EXPECT_EQ(out[0].Condition & kDtClockwise, c.arc.Condition & kDtClockwise);
    }
    // Two pieces: a thin horizontal band cuts the circle into a right and a left part,
    // in counter-clockwise order of their spans.
    const CDtRect band(-5, -0.5, 5, 0.5);
    DtArc out[5];
    ASSERT_EQ(band.Clip(&(const DtArc&)Circle(0, 360), out), 2);
    // The part right of the centre is found as 0 to 30 and about 330 to 360, and joined across 0
    // into one piece.
    EXPECT_NEAR(out[0].As, -30, 2e-6);
    EXPECT_NEAR(out[0].Ae, 30, 1e-6);
    EXPECT_NEAR(out[1].As, 150, 1e-6);
    EXPECT_NEAR(out[1].Ae, 210, 2e-6);  // the edge angle is truncated toward zero
    // The capacity is respected.
    DtArc one[2];
    // A marker in the entry after the allowed one shows whether the call writes beyond its
    // capacity.
    one[1].R = 77;
    EXPECT_EQ(band.Clip(&(const DtArc&)Circle(0, 360), one, 1), 1);
    EXPECT_EQ(one[1].R, 77);
    // The type of out selects the arc overload, since a null pointer alone would fit the others as
    // well.
    EXPECT_EQ(band.Clip(nullptr, out, 5), 0);
}

}  // namespace

namespace {

DtEllipse Ellipse(double rl, double rs, double angle, double as, double ae, std::uint16_t c = 0) {
    return cad::calc::testing::MakeEllipse({0, 0}, rl, rs, angle, as, ae, c);
}

TEST(CDtRect, EllipseCheckAndClip) {
    const CDtRect big(-5, -5, 5, 5);
    const DtEllipse full = Ellipse(3, 2, 30, 0, 360, kDtFull);
    EXPECT_EQ(big.Check(&full), 1);
    EXPECT_EQ(CDtRect(-1, -1, 1, 1).Check(&full), 0);  // inside the ellipse, never reached
    EXPECT_EQ(CDtRect(0, -5, 5, 5).Check(&full), 4);
    // The top edge at y = 1 lies between the two ends, so the elliptic arc starts inside and
    // finishes outside; the reversed arc below swaps the roles.
    const DtEllipse quarter = Ellipse(3, 2, 0, 0, 90);  // from (3, 0) to (0, 2)
    EXPECT_EQ(CDtRect(-5, -5, 5, 1).Check(&quarter), 2);
    const DtEllipse back = Ellipse(3, 2, 0, 90, 0, kDtClockwise);  // from (0, 2) to (3, 0)
    EXPECT_EQ(CDtRect(-5, -5, 5, 1).Check(&back), 3);

    // A turned box inside returns the own span in canonical form.
    DtEllipse out[5];
    // The span crosses 0, so it comes back as -10 to 10 rather than 350 to 10.
    const DtEllipse arc = Ellipse(3, 2, 30, 350, 10);
    ASSERT_EQ(big.Clip(&arc, out), 1);
    EXPECT_NEAR(out[0].As, -10, 1e-9);
    EXPECT_NEAR(out[0].Ae, 10, 1e-9);
    EXPECT_EQ(out[0].Angle, 30);
    // The right half plane keeps the part of an unrotated ellipse with x >= 1.5, the
    // eccentric angles -60 .. 60: unlike arcs, the pieces are not joined across the
    // ellipse's own start.
    const DtEllipse e = Ellipse(3, 2, 0, 0, 360, kDtFull);
    ASSERT_EQ(CDtRect(1.5, -5, 5, 5).Clip(&e, out), 2);
    EXPECT_NEAR(out[0].As, 0, 1e-9);
    // 3 cos 60 = 1.5, the position of the left edge.
    EXPECT_NEAR(out[0].Ae, 60, 1e-9);
    EXPECT_NEAR(out[1].As, 300, 1e-9);
    EXPECT_NEAR(out[1].Ae, 360, 1e-9);
    EXPECT_EQ(out[0].Condition & kDtFull, 0);
    // A band through the middle: three pieces in order of their parameters.
    ASSERT_EQ(CDtRect(-5, -1, 5, 1).Clip(&e, out), 3);
    // 2 sin 30 = 1, the top edge of the band; the other limits follow by symmetry.
    EXPECT_NEAR(out[0].Ae, 30, 1e-9);
    EXPECT_NEAR(out[1].As, 150, 1e-9);
    EXPECT_NEAR(out[1].Ae, 210, 1e-9);
    EXPECT_NEAR(out[2].As, 330, 1e-9);
    // A clockwise ellipse gets its pieces with As and Ae exchanged.
    const DtEllipse cw = Ellipse(3, 2, 0, 360, 0, kDtClockwise | kDtFull);
    ASSERT_EQ(CDtRect(1.5, -5, 5, 5).Clip(&cw, out), 2);
    EXPECT_NEAR(out[0].As, 60, 1e-9);
    EXPECT_NEAR(out[0].Ae, 0, 1e-9);
    EXPECT_EQ(CDtRect(10, 10, 20, 20).Clip(&e, out), 0);
    DtEllipse one[2];
    one[1].Rl = 77;
    EXPECT_EQ(CDtRect(-5, -1, 5, 1).Clip(&e, one, 1), 1);
    EXPECT_EQ(one[1].Rl, 77);
}

}  // namespace
