/*
 * Checks the line class against small cases worked by hand: shaping and moving a line, its
 * relation to points and other lines, cutting and joining, crossings, and distances. The int
 * arguments select a variant of a method, so several tests call the same method with both values
 * and compare the results. Crossing calls come in two forms, one that reports points on both
 * elements and one that also reports points on their extensions and flags them. The distance tests
 * check the join as well, because its direction depends on the element measured against.
 */
#include "cad/kernel/geom/dt_line.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/test_records.h"

#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The ends are compared in order, so a line with the right ends but the opposite direction fails.
void ExpectLine(const DtLine& l, double x1, double y1, double x2, double y2) {
    EXPECT_NEAR(l.Start.x, x1, 1e-12);
    EXPECT_NEAR(l.Start.y, y1, 1e-12);
    EXPECT_NEAR(l.End.x, x2, 1e-12);
    EXPECT_NEAR(l.End.y, y2, 1e-12);
}

TEST(CDtLine, LengthAngleAndTips) {
    CDtLine l(0, 0, 1, 0);
    // With 0 the Start stays and the End moves; with 1 the End stays, so a length of 5 ending at
    // (1, 0) starts at (-4, 0).
    EXPECT_EQ(l.SetLength(5, 0), 1);
    ExpectLine(l, 0, 0, 5, 0);
    l = CDtLine(0, 0, 1, 0);
    l.SetLength(5, 1);
    ExpectLine(l, -4, 0, 1, 0);
    CDtLine zero(2, 2, 2, 2);
    // A line without length has no direction of its own and grows along +x, from (2, 2) to (3, 2).
    zero.SetLength(1, 0);
    ExpectLine(zero, 2, 2, 3, 2);
    EXPECT_EQ(CDtLine(0, 0, 0.0000005, 0.0000005).IsZero(), 1);
    StLine v;
    CDtLine(0, 0, -1, 0).GetVerticalLine(&v);
    EXPECT_EQ(v.Angle, 270);
    // The vertical is the line's angle plus 90, not folded back into one turn: 270 + 90 stays 360.
    CDtLine(0, 0, 0, -1).GetVerticalLine(&v);
    EXPECT_EQ(v.Angle, 360);
    const StLine s{{1, 1}, 90};
    ExpectLine(CDtLine(s, 2), 1, 1, 1, 3);
    DPoint start;
    double angle;
    double len;
    CDtLine(1, 1, 1, -2).GetDt(&start, &angle, &len);
    EXPECT_EQ(angle, 270);
    EXPECT_EQ(len, 3);
    CDtLine t(0, 0, 1, 1);
    const DPoint newEnd{4, 4};
    // A null tip leaves that end where it is.
    EXPECT_EQ(t.SetTipPoint(nullptr, &newEnd), 1);
    ExpectLine(t, 0, 0, 4, 4);
    EXPECT_EQ((CDtLine(0, 0, 1, 1) == DtLine{{0.0000005, 0}, {1, 1}}), 1);
    // Scaling the direction (1, 1) by (1, 2) gives atan(2), about 63.43 degrees; the last argument
    // 1 undoes the scale instead and gives atan(1/2), about 26.57.
    EXPECT_NEAR(CDtLine::ScaleAngle(45, DPoint{1, 2}, 0), 63.43494882292201, 1e-9);
    EXPECT_NEAR(CDtLine::ScaleAngle(45, DPoint{1, 2}, 1), 26.56505117707799, 1e-9);
    // At 90 degrees only the y factor acts: 2 * 3 = 6, and the x factor 5 has no part in it.
    EXPECT_NEAR(CDtLine::ScaleLength(2, 90, DPoint{5, 3}, 0), 6, 1e-12);
}

TEST(CDtLine, OffsetAndTransforms) {
    CDtLine l(0, 0, 10, 0);
    // For travel along +x, 0 moves the line to its right, y = -1, and -1 moves it to its left, y =
    // 1.
    EXPECT_EQ(l.Offset(1, 0), 1);
    ExpectLine(l, 0, -1, 10, -1);
    l = CDtLine(0, 0, 10, 0);
    l.Offset(1, -1);
    ExpectLine(l, 0, 1, 10, 1);
    CDtLine dot(3, 3, 3, 3);
    // A line without length has no side to move to, so the call answers 0 and changes nothing.
    EXPECT_EQ(dot.Offset(1, 0), 0);
    ExpectLine(dot, 3, 3, 3, 3);
    CDtLine m(1, 0, 2, 0);
    const DtLine axis{{0, 0}, {0, 1}};
    m.Mirr(&axis);
    ExpectLine(m, -1, 0, -2, 0);  // order kept, direction mirrored
    m *= DPoint{2, 3};
    ExpectLine(m, -2, 0, -4, 0);
    m.Turn();
    ExpectLine(m, -4, 0, -2, 0);
}

TEST(CDtLine, RelationsAndParallel) {
    const CDtLine x(0, 0, 10, 0);
    const DtLine crossing{{5, -1}, {5, 1}};
    const DtLine touching{{5, 0}, {5, 1}};
    const DtLine right{{1, -1}, {3, -2}};
    // Crossing and merely touching both answer 0; a segment wholly on the right of the travel
    // answers 1.
    EXPECT_EQ(x.Position(&crossing), 0);
    EXPECT_EQ(x.Position(&touching), 0);
    EXPECT_EQ(x.Position(&right), 1);
    const DPoint far{20, 0};
    // (20, 0) is 10 past the End: off the segment, but on its infinite line, which the second
    // argument 1 selects.
    EXPECT_EQ(x.IsOnLine(&far, 0), 0);
    EXPECT_EQ(x.IsOnLine(&far, 1), 1);
    const DtLine steep{{0, 0}, {1000, 0.000002}};
    const DtLine gentle{{0, 0}, {1, 0.0000005}};
    // The angle alone does not decide. The first pair differs by only 2e-9 radians but drifts
    // 0.000002 apart over its length of 1000 and fails; the second differs by 5e-7 radians but
    // drifts only 0.0000005 and passes.
    EXPECT_EQ(CDtLine(0, 0, 1000, 0).IsParallel(&steep), 0);
    EXPECT_EQ(CDtLine(0, 0, 1, 0).IsParallel(&gentle), 1);
    const DtLine back{{5, 5}, {-5, 5}};
    // Opposite directions still count as parallel.
    EXPECT_EQ(x.IsParallel(&back), 1);
    const StLine diag{{0, 0}, 45};
    EXPECT_EQ(CDtLine(0, 0, 1, 1).IsParallel(&diag), 1);
    EXPECT_EQ(x.IsParallel(&diag), 0);
}

TEST(CDtLine, Divide) {
    const CDtLine l(0, 0, 10, 0);
    DtLine a{};
    DtLine b{};
    const DPoint nearStart{0.0000005, 0};
    // A point within the error distance of an end would leave a piece without length, so nothing
    // is divided.
    EXPECT_EQ(l.Divide(&nearStart, &a, &b), 0);
    const DPoint five{5, 0};
    EXPECT_EQ(l.Divide(&five, &a, &b), 1);
    ExpectLine(a, 0, 0, 5, 0);
    ExpectLine(b, 5, 0, 10, 0);
    EXPECT_EQ(l.Divide(&a, &b), 1);
    ExpectLine(b, 5, 0, 10, 0);
    struct Case {
        DtLine cut;
        int pieces;
        DtLine first, second;
    };
    const Case cases[] = {
        {{{3, 0}, {6, 0}}, 2, {{0, 0}, {3, 0}}, {{6, 0}, {10, 0}}},
        {{{6, 0}, {3, 0}}, 2, {{0, 0}, {3, 0}}, {{6, 0}, {10, 0}}},
        {{{-1, 0}, {4, 0}}, 1, {{4, 0}, {10, 0}}, {}},
        {{{8, 0}, {12, 0}}, 1, {{0, 0}, {8, 0}}, {}},
        {{{-1, 0}, {11, 0}}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        // Both outputs are cleared so that a result of the case before cannot pass for this one.
        a = b = DtLine{};
        EXPECT_EQ(l.Divide(&c.cut, &a, &b), c.pieces);
        if (c.pieces >= 1) ExpectLine(a, c.first.Start.x, 0, c.first.End.x, 0);
        if (c.pieces == 2) ExpectLine(b, c.second.Start.x, 0, c.second.End.x, 0);
    }
}

TEST(CDtLine, Bind) {
    CDtLine a(0, 0, 4, 0);
    const DtLine longer{{10, 0}, {3, 0}};
    // The lines share the stretch from 3 to 4; 0 accepts such an overlap and joins both into 0 to
    // 10.
    EXPECT_EQ(a.Bind(&longer, 0), 1);
    ExpectLine(a, 10, 0, 0, 0);  // in the longer line's direction
    CDtLine b(0, 0, 4, 0);
    // With 1 the same overlap is refused and the line stays as it was, while the pair below, which
    // shares just the end (4, 0), is joined.
    EXPECT_EQ(b.Bind(&longer, 1), 0);
    ExpectLine(b, 0, 0, 4, 0);
    CDtLine c(0, 0, 4, 0);
    const DtLine same{{4, 0}, {8, 0}};  // equal lengths: the other counts as longer
    EXPECT_EQ(c.Bind(&same, 1), 1);
    ExpectLine(c, 0, 0, 8, 0);
    const DtLine apart{{5, 0}, {8, 0}};
    CDtLine d(0, 0, 4, 0);
    // The gap from 4 to 5 keeps the lines apart even with 0.
    EXPECT_EQ(d.Bind(&apart, 0), 0);
}

TEST(CDtLine, Crossings) {
    const CDtLine l(0, 0, 1, 0);
    const DtLine v{{2, -1}, {2, 1}};
    DPoint p{};
    // The lines meet at (2, 0), which is 1 past the End of l. Without a flag that is no crossing;
    // with one the point is reported and the flag set to 0.
    EXPECT_EQ(l.GetCrossPoint(&v, &p), 0);
    int on = 7;
    EXPECT_EQ(l.GetCrossPoint(&v, &p, &on), 1);
    EXPECT_EQ(p.x, 2);
    EXPECT_EQ(on, 0);
    const DtLine parallel{{0, 1}, {1, 1}};
    EXPECT_EQ(l.GetCrossPoint(&parallel, &p, &on), 0);
    EXPECT_EQ(l.GetCrossPointEx(&v, &p), 1);

    DtArc arc{};
    arc.R = 1;
    arc.As = 0;
    arc.Ae = 180;
    const CDtLine through(-2, 0.5, 0.5, 0.5);
    DPoint pts[2];
    ASSERT_EQ(through.GetCrossPoint(&arc, pts), 1);  // (-0.866, 0.5) only: the other is past End
    EXPECT_NEAR(pts[0].x, -std::sqrt(0.75), 1e-12);
    int flags[2] = {9, 9};
    // With flags the full circle and the infinite line are used, so x = 0.866 is reported too,
    // flagged 0 because the line ends at 0.5.
    ASSERT_EQ(through.GetCrossPoint(&arc, pts, flags), 2);
    EXPECT_NEAR(pts[0].x, std::sqrt(0.75), 1e-12);  // further along the line first
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(through.GetCrossPointEx(&arc, pts), 2);
    // Both crossings lie on this segment, but the arc covers only the upper half circle, so
    // neither is flagged as on both.
    const CDtLine below(-2, -0.5, 2, -0.5);
    ASSERT_EQ(below.GetCrossPoint(&arc, pts, flags), 2);
    EXPECT_EQ(flags[0], 0);  // off the span
    EXPECT_EQ(flags[1], 0);
    arc.R = 0;
    EXPECT_EQ(below.GetCrossPoint(&arc, pts, flags), 0);
}

TEST(CDtLine, Distances) {
    const CDtLine l(0, 0, 10, 0);
    DtLine join;
    const DPoint p{5, 2};
    EXPECT_EQ(l.GetDistance(&p, &join), 2);
    EXPECT_EQ(join.Start.y, 2);  // from the point
    const DtLine other{{2, 3}, {8, 1}};
    // The nearest spot is the end (8, 1) of the other line, 1 above this one.
    EXPECT_DOUBLE_EQ(l.GetDistance(&other, &join), 1);
    EXPECT_EQ(join.Start.y, 0);  // from this line
    DtArc c{};
    c.Center = DPoint{5, 5};
    c.R = 2;
    c.Ae = 360;
    // The centre is 5 above the line and the radius is 2, which leaves 3, and the join ends at (5,
    // 3).
    EXPECT_NEAR(l.GetDistance(&c, &join), 3, 1e-12);
    EXPECT_NEAR(join.End.y, 3, 1e-12);
}

}  // namespace

namespace {

// Centred on the origin: Ellipse(2, 1, 0, 180) is an upper half reaching 2 along x and 1 along y.
DtEllipse Ellipse(double rl, double rs, double as, double ae, std::uint16_t c = 0) {
    return cad::calc::testing::MakeEllipse({0, 0}, rl, rs, 0, as, ae, c);
}

TEST(CDtLine, EllipseCrossingsAndDistance) {
    const DtEllipse upper = Ellipse(2, 1, 0, 180);
    const CDtLine v(0, -5, 0, 5);
    DPoint pts[2];
    // The full ellipse is met at y = 1 and y = -1, but only the first is within 0 to 180 degrees.
    ASSERT_EQ(v.GetCrossPoint(&upper, pts), 1);
    EXPECT_NEAR(pts[0].y, 1, 1e-12);
    int on[2] = {9, 9};
    ASSERT_EQ(v.GetCrossPoint(&upper, pts, on), 2);  // the full ellipse, flagged
    EXPECT_EQ(on[0], 1);
    EXPECT_EQ(on[1], 0);
    EXPECT_EQ(v.GetCrossPointEx(&upper, pts), 2);
    const CDtLine shortV(0, 0, 0, 5);
    // (0, -1) is off the span and also before the Start of this shorter line, yet it is still
    // reported, with flag 0.
    ASSERT_EQ(CDtLine::GetCrossPointLE(&shortV, &upper, pts, on), 2);
    EXPECT_EQ(on[0], 1);
    EXPECT_EQ(on[1], 0);
    DtLine join;
    const CDtLine below(-5, -3, 5, -3);
    // The nearest spots of the upper half are its ends at y = 0, hence 3; the full ellipse would
    // reach down to y = -1 and give 2.
    EXPECT_NEAR(below.GetDistance(&upper, &join), 3, 1e-9);
    EXPECT_NEAR(join.End.y, -3, 1e-9);  // from the ellipse to this line
}

}  // namespace

namespace {

TEST(CDtLine, SideOfAnArc) {
    const DtArc circle = cad::calc::testing::MakeArc({0, 0}, 1, 0, 90);
    struct Case {
        DtLine l;
        int side;
    };
    const Case cases[] = {
        {{{-5, 0.5}, {5, 0.5}}, 0},  // through the full circle, off the arc's span too
        {{{-5, -0.5}, {5, -0.5}}, 0}, {{{-5, 1}, {5, 1}}, 0},  // touching
        {{{-5, 3}, {5, 3}}, 1},  // the start point (1, 0) lies right of it
        {{{5, 3}, {-5, 3}}, -1},      {{{3, -5}, {3, 5}}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CDtLine(c.l).Position(&circle), c.side) << c.l.Start.y;
}

CDtPolyLine Poly(const std::vector<DPoint>& pts, int closed) {
    return CDtPolyLine(pts.data(), static_cast<int>(pts.size()), closed);
}

TEST(CDtLine, DistanceToAPolyline) {
    const CDtLine l(0, 0, 10, 0);
    DtLine join{{7, 7}, {7, 7}};
    // One open point, like no points at all, makes no segment: the answer is -1 and join keeps its
    // 7.
    EXPECT_EQ(l.GetDistance(Poly({{3, 3}}, 0), &join), -1);
    EXPECT_EQ(l.GetDistance(Poly({}, 1), &join), -1);
    EXPECT_EQ(join.Start.x, 7);
    // A single closed point has the segment to itself.
    EXPECT_DOUBLE_EQ(l.GetDistance(Poly({{3, 3}}, 1), &join), 3);
    // The closing segment of the triangle is the nearest; the open one lacks it.
    const std::vector<DPoint> tri{{2, 5}, {8, 4}, {4, 1}};
    EXPECT_DOUBLE_EQ(l.GetDistance(Poly(tri, 1), &join), 1);
    EXPECT_DOUBLE_EQ(join.Start.x, 4);
    EXPECT_DOUBLE_EQ(join.End.y, 1);
    // Repeating the first point spells out the closing segment, so this open polyline follows the
    // same path as the closed triangle.
    const CDtPolyLine open = Poly({{2, 5}, {8, 4}, {4, 1}, {2, 5}}, 0);
    const CDtPolyLine bent = Poly({{4, 2}, {6, 2}, {5, 3}}, 0);
    // Two segments equally near: the first one's join.
    EXPECT_DOUBLE_EQ(l.GetDistance(bent, &join), 2);
    EXPECT_DOUBLE_EQ(join.End.x, 4);
    // Against the direct minimum over the segments.
    double direct = 1e300;
    DtLine seg;
    // GetDtLine returns 0 past the last segment, which ends the walk.
    for (int i = 0; open.GetDtLine(i, &seg); ++i) {
        double d;
        qoMesDistLL(&l, &seg, &d, nullptr);
        direct = std::min(direct, d);
    }
    EXPECT_DOUBLE_EQ(l.GetDistance(open, nullptr), direct);
}

}  // namespace
