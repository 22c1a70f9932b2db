/*
 * Checks the point class with values that can be worked out by hand: equality with tolerance,
 * arithmetic and layout, transforms, and distances and sides against other elements. The
 * arithmetic test carries one point through several steps, so its later numbers depend on the
 * earlier ones.
 */
#include "cad/kernel/geom/dt_point.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CDtPoint, EqualityWithinTheErrorDistance) {
    EXPECT_EQ((CDtPoint(0, 0) == DPoint{0.0000005, -0.0000005}), 1);
    // The limit itself is already outside: a difference of 0.000001 makes two points, while
    // 0.0000009 below still makes one.
    EXPECT_EQ((CDtPoint(0, 0) == DPoint{0.000001, 0}), 0);
    EXPECT_EQ((CDtPoint(0, 0) != DPoint{0.000001, 0}), 1);
    const DPoint a{1, 1};
    const DPoint b{1, 1.0000009};
    EXPECT_EQ(CDtPoint::Compare(&a, &b), 1);
}

TEST(CDtPoint, ArithmeticAndLayout) {
    CDtPoint p(1, 2);
    const DPoint* raw = p;
    // The conversion gives the object's own address, so a point can be passed wherever its record
    // is expected.
    EXPECT_EQ(static_cast<const void*>(raw), static_cast<const void*>(&p));
    EXPECT_EQ((p + DPoint{1, 1}).y, 3);
    EXPECT_EQ((p * 2.0).x, 2);
    EXPECT_EQ((p * DPoint{3, 4}).y, 8);
    EXPECT_EQ((p / DPoint{2, 4}).y, 0.5);
    p -= DPoint{1, 2};
    EXPECT_EQ(p.x, 0);
    // p is (0, 0) here, becomes (2, 3), and then (2, 5) after moving 2 upwards.
    p.Offset(DSize{2, 3});
    EXPECT_EQ(p.y, 3);
    p.Move(90, 2);
    EXPECT_NEAR(p.x, 2, 1e-15);
    EXPECT_EQ(p.y, 5);
}

TEST(CDtPoint, Transforms) {
    CDtPoint p(1, 0);
    const DPoint origin{0, 0};
    p.Rote(&origin, 90);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    CDtPoint z(1, 1);
    const DPoint f{2, 3};
    z.Zoom(&f, nullptr);
    EXPECT_EQ(z.x, 2);
    EXPECT_EQ(z.y, 3);
    CDtPoint fixed(1, 1);
    const DPoint base{1, 1};
    // The base of a scale stays where it is, and here it is the point itself.
    fixed.Zoom(&f, &base);
    EXPECT_EQ(fixed.x, 1);
    EXPECT_EQ(fixed.y, 1);
    CDtPoint m(1, 0);
    const StLine diagonal{{0, 0}, 45};
    // Mirroring on the 45 degree line through the origin swaps x and y.
    m.Mirr(&diagonal);
    EXPECT_NEAR(m.x, 0, 1e-12);
    EXPECT_NEAR(m.y, 1, 1e-12);
}

TEST(CDtPoint, MeasuresAndSides) {
    const CDtPoint o(0, 0);
    const DPoint from{1, 1};
    EXPECT_EQ(o.GetAngle(&from), 225);
    EXPECT_EQ(o.GetAngle(&o), 0);
    const DtLine unit{{0, 0}, {1, 0}};
    EXPECT_EQ(CDtPoint(0, 1).Position(&unit), -1);
    EXPECT_EQ(CDtPoint(0, -1).Position(&unit), 1);
    const DtLine dot{{2, 2}, {2, 2}};
    EXPECT_EQ(CDtPoint(0, -1).Position(&dot), 0);  // no answer for a zero-length line
    DtArc circle{};
    circle.R = 1;
    EXPECT_EQ(CDtPoint(0, 0.5).Position(&circle), -1);
    EXPECT_EQ(CDtPoint(0, 2).Position(&circle), 1);
    // Reversing the travel swaps left and right, so the same two points change sign.
    circle.Condition = kDtClockwise;
    EXPECT_EQ(CDtPoint(0, 0.5).Position(&circle), 1);
    EXPECT_EQ(CDtPoint(0, 2).Position(&circle), -1);
    circle.R = 0;
    EXPECT_EQ(CDtPoint(0, 2).Position(&circle), 0);

    DPoint foot;
    double dist = -1;
    // The foot (5, 0) lies beyond the unit segment, hence 1, but foot and distance are written all
    // the same.
    EXPECT_EQ(CDtPoint(5, 5).Perln(&unit, &foot, &dist), 1);
    EXPECT_EQ(foot.x, 5);
    EXPECT_EQ(foot.y, 0);
    EXPECT_EQ(dist, 5);
    const DtLine ten{{0, 0}, {10, 0}};
    EXPECT_EQ(CDtPoint(5, 5).Perln(&ten, nullptr, nullptr), 0);

    DtLine join;
    // The foot would fall at x = -3, off the segment, so the distance goes to the end (0, 0): a
    // 3-4-5 triangle.
    EXPECT_EQ(CDtPoint(-3, 4).GetDistance(&ten, &join), 5);
    EXPECT_EQ(join.End.x, 0);
    const CDtPoint mid(5, 3);
    EXPECT_EQ(mid.GetDistance(&ten, nullptr), 3);
    DtArc arc{};
    arc.R = 1;
    arc.Ae = 90;
    EXPECT_NEAR(CDtPoint(3, 0).GetDistance(&arc, &join), 2, 1e-12);
    EXPECT_EQ(join.Start.x, 3);  // from the point to the arc
    EXPECT_EQ(CDtPoint::GetDistance(&from, &o), std::sqrt(2.0));

    // Min above Max marks an empty rectangle, so the point replaces both corners; plain growing
    // would have kept Min.x at 1.
    DRect r{{1, 1}, {-1, -1}};
    EXPECT_EQ(CDtPoint(5, 7).GetMaxRect(&r), 1);
    EXPECT_EQ(r.Min.x, 5);
    EXPECT_EQ(r.Max.y, 7);
}

}  // namespace

namespace {

TEST(CDtPoint, DistanceToAnEllipse) {
    DtEllipse e{};
    e.Rl = 3;
    e.Rs = 1;
    e.Ae = 360;
    DtLine join;
    EXPECT_NEAR(CDtPoint(0, 3).GetDistance(&e, &join), 2, 1e-12);
    EXPECT_NEAR(join.Start.y, 1, 1e-12);  // from the ellipse
    EXPECT_EQ(join.End.y, 3);
}

}  // namespace
