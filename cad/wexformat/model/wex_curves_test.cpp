/*
 * Pins down the results of the curve geometry functions with small cases that can be checked by
 * hand, mostly on the unit circle and on an ellipse of radius 2 and flatness 0.5 about the origin.
 * Many of the functions take points by reference and overwrite them, so the tests check the
 * returned code and then the points, including points that must stay as they were. The tests share
 * no state beyond two small helpers and can run in any order.
 */
#include "cad/wexformat/model/wex_curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallis {
namespace {

TCood P(double x, double y) {
    return MakeCood(x, y, 0);
}

// The tolerance is absolute, and 0 demands the exact value, which is how a test shows that a point
// was not touched.
void ExpectAt(const TCood& p, double x, double y, double tolerance = 1e-3) {
    EXPECT_NEAR(p.X, x, tolerance);
    EXPECT_NEAR(p.Y, y, tolerance);
}

TEST(WexCurves, ClipSegmentToCircleCodes) {
    // Half the chord that y = 0.5 cuts from the unit circle: sqrt(1 - 0.25) = 0.866.
    const double h = std::sqrt(0.75);
    // Codes: 3 when both ends are moved onto the circle, 1 or 2 when only P1 or only P2 is, 5 when
    // both lie inside and stay, 0 for a miss with both ends kept. Code 4 is a tangent: P1 becomes
    // the touching point and P2 keeps its place.
    const struct {
        TCood p1, p2;
        int code;
        TCood q1, q2;
    } cases[] = {
        {P(-2, 0.5), P(2, 0.5), 3, P(-h, 0.5), P(h, 0.5)},
        {P(0, 0), P(2, 0), 2, P(0, 0), P(1, 0)},
        {P(2, 0), P(0, 0), 1, P(1, 0), P(0, 0)},
        {P(-2, 1), P(2, 1), 4, P(0, 1), P(2, 1)},
        {P(-0.5, 0), P(0.5, 0.1), 5, P(-0.5, 0), P(0.5, 0.1)},
        {P(-2, 2), P(2, 2), 0, P(-2, 2), P(2, 2)},
        {P(2, 0), P(3, 0), 0, P(2, 0), P(3, 0)},       // the foot lies beyond the segment
        {P(-3, 0), P(3, 0), 3, P(-1, 0), P(1, 0)},     // through the centre
        {P(0.5, 0.5), P(0.5, 3), 2, P(0.5, 0.5), P(0.5, h)},
    };
    for (const auto& c : cases) {
        // The call overwrites its ends, so it gets copies of the table's constant points.
        TCood p1 = c.p1, p2 = c.p2;
        EXPECT_EQ(ClipSegmentToCircle(p1, p2, P(0, 0), 1), c.code) << c.p1.X << "," << c.p1.Y;
        ExpectAt(p1, c.q1.X, c.q1.Y);
        ExpectAt(p2, c.q2.X, c.q2.Y);
    }

    // The stretching variant: a segment inside ends on the circle, one outside with its
    // line crossing the circle beyond it gets its nearer end moved.
    TCood p1 = P(-0.5, 0), p2 = P(0.5, 0);
    // The code is 5 as in the clipping variant, but here both ends move outwards, from x = -0.5
    // and 0.5 to -1 and 1.
    EXPECT_EQ(ExtendSegmentToCircle(p1, p2, P(0, 0), 1), 5);
    ExpectAt(p1, -1, 0);
    ExpectAt(p2, 1, 0);
    p1 = P(2, 0), p2 = P(3, 0);
    // 31 means P1 was the nearer end and moved, from (2, 0) to (1, 0); 32 below says the same of
    // P2.
    EXPECT_EQ(ExtendSegmentToCircle(p1, p2, P(0, 0), 1), 31);
    ExpectAt(p1, 1, 0);
    p1 = P(-3, 0), p2 = P(-2, 0);
    EXPECT_EQ(ExtendSegmentToCircle(p1, p2, P(0, 0), 1), 32);
    ExpectAt(p2, -1, 0);
    p1 = P(2, 1), p2 = P(3, 1);
    // The line y = 1 touches at (0, 1), outside the segment's x range of 2 to 3, and still P1 is
    // moved there.
    EXPECT_EQ(ExtendSegmentToCircle(p1, p2, P(0, 0), 1), 4);
    ExpectAt(p1, 0, 1);

    p1 = P(0.2, 0.5), p2 = P(0.3, 0.5);
    // The points only define an endless line: a piece from x = 0.2 to 0.3 yields crossings at -h
    // and h, P1 taking the one that comes first in the direction from P1 to P2. The code is the
    // number of points found.
    EXPECT_EQ(LineCircleIntersection(p1, p2, P(0, 0), 1), 2);
    ExpectAt(p1, -h, 0.5);
    ExpectAt(p2, h, 0.5);
    p1 = P(0.2, 1), p2 = P(0.3, 1);
    EXPECT_EQ(LineCircleIntersection(p1, p2, P(0, 0), 1), 1);
    ExpectAt(p1, 0, 1);
    p1 = P(0.2, 2), p2 = P(0.3, 2);
    EXPECT_EQ(LineCircleIntersection(p1, p2, P(0, 0), 1), 0);
}

TEST(WexCurves, ArcsKeepOnlyThePointsInTheirRange) {
    const double h = std::sqrt(0.75);
    // The upper half circle.
    TCood p1 = P(-2, 0.5), p2 = P(2, 0.5);
    EXPECT_EQ(ClipSegmentToArc(p1, p2, P(0, 0), 0, kPi, 1), 3);
    p1 = P(-2, -0.5), p2 = P(2, -0.5);
    // The crossings lie at 210 and 330 degrees, both outside 0 to 180.
    EXPECT_EQ(ClipSegmentToArc(p1, p2, P(0, 0), 0, kPi, 1), 0);
    // Only the right quarter: P1's point lies outside it.
    p1 = P(-2, 0.5), p2 = P(2, 0.5);
    // The crossing at (-h, 0.5) lies at 150 degrees, outside the quarter, so P1 keeps its old
    // place and only P2 is reported.
    EXPECT_EQ(ClipSegmentToArc(p1, p2, P(0, 0), 0, kPi2, 1), 2);
    ExpectAt(p1, -2, 0.5);
    ExpectAt(p2, h, 0.5);
    // Both ends inside the circle: the ends on the arc count.
    p1 = P(1, 0), p2 = P(0, 0.5);
    EXPECT_EQ(ClipSegmentToArc(p1, p2, P(0, 0), 0, kPi2, 1), 1);

    p1 = P(0.1, 0.5), p2 = P(0.2, 0.5);
    EXPECT_EQ(LineArcIntersection(p1, p2, P(0, 0), 0, kPi2, 1), 1);
    ExpectAt(p1, h, 0.5);  // always in P1
    // This function only counts crossings and hands back no points, so it can be called with
    // temporaries.
    EXPECT_EQ(SegmentArcCrossings(P(-2, 0.5), P(2, 0.5), P(0, 0), 0, kPi, 1), 2);
    EXPECT_EQ(SegmentArcCrossings(P(-2, 0.5), P(2, 0.5), P(0, 0), 0, kPi2, 1), 1);
    EXPECT_EQ(SegmentArcCrossings(P(0, 0), P(0.5, 0), P(0, 0), 0, kPi2, 1), 0);

    // Ranges through angle 0, full turns and the tolerance at the ends.
    EXPECT_TRUE(InArcRange(P(1, 0), P(0, 0), k3Pi2, kPi2));
    EXPECT_FALSE(InArcRange(P(-1, 0), P(0, 0), k3Pi2, kPi2));
    // Equal start and end angles mean the full turn, not an empty range.
    EXPECT_TRUE(InArcRange(P(-1, 0), P(0, 0), 1, 1));
    TCood beyond;
    // The point lies 5e-7 rad past the end angle 1, which the range check still accepts.
    PolarOffset(P(0, 0), beyond, 1, 1 + 0.0000005);
    EXPECT_TRUE(InArcRange(beyond, P(0, 0), 0.5, 1));
    EXPECT_FALSE(InArcRangeStrict(P(0, 1), P(0, 0), 0.5, kPi2));  // the end itself
    EXPECT_TRUE(InArcRange(P(0, 1), P(0, 0), 0.5, kPi2));
    EXPECT_TRUE(InArcRangeStrict(P(1, 0), P(0, 0), k3Pi2, kPi2));
}

TEST(WexCurves, CircleCircleIntersectionCodes) {
    // The value (9, 9) occurs in no result, so finding it afterwards proves that an output was not
    // written.
    TCood q1 = P(9, 9), q2 = P(9, 9);
    // Centres 3 apart with radii 1 + 1 = 2 are too far away and give -1; at distance 2 they touch,
    // which gives 0 and the point in q1.
    EXPECT_EQ(CircleCircleIntersection(q1, q2, P(0, 0), P(3, 0), 1, 1), -1);
    EXPECT_EQ(CircleCircleIntersection(q1, q2, P(0, 0), P(2, 0), 1, 1), 0);
    ExpectAt(q1, 1, 0, 1e-12);
    EXPECT_EQ(CircleCircleIntersection(q1, q2, P(0, 0), P(1, 0), 1, 1), 2);
    ExpectAt(q1, 0.5, 0.866);
    ExpectAt(q2, 0.5, -0.866);
    q1 = q2 = P(9, 9);
    // A circle inside the other also gives 0 (distance 0.5 is below 3 - 1), so the code alone does
    // not tell this from touching. Here q1 stays as it was.
    EXPECT_EQ(CircleCircleIntersection(q1, q2, P(0, 0), P(0.5, 0), 3, 1), 0);
    ExpectAt(q1, 9, 9, 0);  // no point
    // Coinciding centres have a code of their own, also when the radii differ.
    EXPECT_EQ(CircleCircleIntersection(q1, q2, P(0, 0), P(0, 0), 3, 1), 3);
    // The larger circle given second: the points still lie left and right of the
    // direction from its centre.
    EXPECT_EQ(CircleCircleIntersection(q1, q2, P(1, 0), P(0, 0), 0.8, 1), 2);
    // The larger circle is centred at (0, 0) and looks along +X, so its left is +Y: the points are
    // (0.68, 0.733) and (0.68, -0.733).
    EXPECT_GT(q1.Y, 0);

    // On input ref chooses between the two possible centres, on output it holds the result. Half
    // the chord is 1, so the centres lie sqrt(2 - 1) = 1 above and below it, and (0, -5) selects
    // the lower.
    TCood ref = P(0, -5);
    EXPECT_TRUE(ArcCentreFromEnds(P(-1, 0), P(1, 0), ref, std::sqrt(2.0)));
    ExpectAt(ref, 0, -1, 1e-12);
    ref = P(0, -5);
    // A radius of 0.5 cannot span a chord of half length 1; ref is then left alone.
    EXPECT_FALSE(ArcCentreFromEnds(P(-1, 0), P(1, 0), ref, 0.5));
    ExpectAt(ref, 0, -5, 0);
}

TEST(WexCurves, BoxesOfArcsAndEllipses) {
    // Y grows upwards, so topLeft holds the smallest X and the largest Y. An axis direction inside
    // the arc pushes the box out to the full radius: from 45 to 135 degrees the top is 1, taken at
    // 90, and not the sqrt(0.5) of the ends.
    const struct {
        double start, end;
        TCood topLeft, bottomRight;
    } arcs[] = {
        {0, kPi2, P(0, 1), P(1, 0)},
        {kPi2, 0, P(-1, 1), P(1, -1)},
        {kPi4, 3 * kPi4, P(-std::sqrt(0.5), 1), P(std::sqrt(0.5), std::sqrt(0.5))},
        {kPi, k2Pi - 0.5, P(-1, 0), P(std::cos(0.5), -1)},
        {k3Pi2 + 0.2, kPi2, P(0, 1), P(1, std::sin(k3Pi2 + 0.2))},
    };
    for (const auto& c : arcs) {
        TBoundsRect box;
        ArcBox(P(0, 0), box, c.start, c.end, 1);
        ExpectAt(box.TopLeft, c.topLeft.X, c.topLeft.Y, 1e-12);
        ExpectAt(box.BottomRight, c.bottomRight.X, c.bottomRight.Y, 1e-12);
    }
    TBoundsRect box;
    CircleBox(P(1, 2), box, 3);
    ExpectAt(box.TopLeft, -2, 5, 0);
    ExpectAt(box.BottomRight, 4, -1, 0);

    // Eight samples: T = 0 .. 6 and 2*pi; the sample at T = 2 lies short of the left
    // extreme.
    EllipseBox(P(0, 0), box, 0, 0.5, 2);
    EXPECT_NEAR(box.BottomRight.X, 2, 1e-12);
    // The leftmost sample is T = 3, giving 2 * cos(3) = -1.98 and not -2; the topmost is T = 2,
    // giving sin(2) = 0.909 and not 1.
    EXPECT_NEAR(box.TopLeft.X, 2 * std::cos(3.0), 1e-12);
    EXPECT_NEAR(box.TopLeft.Y, std::sin(2.0), 1e-12);
}

TEST(WexCurves, EllipseAnglesAndParameters) {
    EXPECT_NEAR(EllipseAngleToParam(kPi2, 2, 0.5), kPi2, 1e-9);
    EXPECT_EQ(EllipseAngleToParam(0, 2, 0.5), 0);
    EXPECT_NEAR(EllipseAngleToParam(k3Pi2, 2, 0.5), k3Pi2, 1e-9);
    EXPECT_NEAR(EllipseAngleToParam(kPi, 2, 0.5), kPi, 1e-12);
    // The argument order differs from EllipseAngleToParam: flatness, radius, parameter. The result
    // is atan(0.5 * tan(pi/4)).
    EXPECT_NEAR(EllipseParamToAngle(0.5, 2, kPi4), std::atan(0.5), 1e-12);
    // The two directions are each other's inverse.
    for (double t : {0.3, 1.2, 2.5, 3.6, 5.9}) {
        // The values of t reach all four quadrants, which a bare arctangent could not tell apart.
        const double a = EllipseParamToAngle(0.4, 3, t);
        EXPECT_NEAR(EllipseAngleToParam(a, 3, 0.4), t, 1e-9) << t;
    }

    TCood q;
    // In the ellipse's own axes the point is (0, 1); the quarter turn makes it (-1, 0) and the
    // centre (1, 1) shifts it to (0, 1).
    EllipsePoint(P(1, 1), q, kPi2, 2, kPi2, 0.5);  // the minor axis, turned a quarter
    ExpectAt(q, 0, 1, 1e-12);
    EllipsePointAtAngle(P(0, 0), q, 0.5, 0, 2, kPi2);
    ExpectAt(q, 0, 1, 1e-9);
    // The angle is measured in the drawing, not from the major axis: the turned major axis points
    // to pi/2, so the radius there is 2 and not 1.
    EXPECT_NEAR(EllipseRadiusAtAngle(P(0, 0), 0.5, kPi2, 2, kPi2), 2, 1e-9);
    EXPECT_TRUE(PointInEllipse(P(1.99, 0), P(0, 0), 0, 0.5, 2));
    EXPECT_FALSE(PointInEllipse(P(0, 1.01), P(0, 0), 0, 0.5, 2));
    TCood o;
    // The index counts eighths of a turn, so 2 stands for 90 degrees and 1 for 45.
    OctantPoint(P(0, 0), 2, o, 0, 0.5, 2);
    ExpectAt(o, 0, 1, 1e-9);
    OctantPoint(P(0, 0), 1, o, 0, 1, 2);
    ExpectAt(o, std::sqrt(2.0), std::sqrt(2.0), 1e-12);
}

TEST(WexCurves, ClipSegmentToEllipseCodes) {
    // The ellipse of radius 2 and flatness 0.5 about (0,0), turned and not.
    for (double rotation : {0.0, 0.7}) {
        // Lets the cases be written in the ellipse's own axes; turning about the origin is enough
        // because the ellipse is centred there.
        auto local = [&](double x, double y) {
            TCood q;
            RotateCood(P(x, y), q, rotation);
            return q;
        };
        const double y = std::sqrt(1 - 0.25);  // at x = 1: 1 * sqrt(1 - 1/4)
        TCood p1 = local(1, -3), p2 = local(1, 3);
        EXPECT_EQ(ClipSegmentToEllipse(p1, p2, P(0, 0), rotation, 0.5, 2), 3) << rotation;
        TCood e1 = local(1, -y), e2 = local(1, y);
        ExpectAt(p1, e1.X, e1.Y, 1e-9);
        ExpectAt(p2, e2.X, e2.Y, 1e-9);

        // At y = 0.5 the ellipse has x = -2 * sqrt(1 - 0.25) = -sqrt(3); P2 lies inside and stays.
        p1 = local(-5, 0.5), p2 = local(0, 0.5);
        EXPECT_EQ(ClipSegmentToEllipse(p1, p2, P(0, 0), rotation, 0.5, 2), 1);
        const TCood e3 = local(-std::sqrt(3.0), 0.5);
        ExpectAt(p1, e3.X, e3.Y, 1e-9);

        p1 = local(-3, 1), p2 = local(3, 1);
        EXPECT_EQ(ClipSegmentToEllipse(p1, p2, P(0, 0), rotation, 0.5, 2), 4);
        const TCood top = local(0, 1);
        ExpectAt(p1, top.X, top.Y, 1e-9);

        p1 = local(-0.5, 0), p2 = local(0.5, 0.1);
        EXPECT_EQ(ClipSegmentToEllipse(p1, p2, P(0, 0), rotation, 0.5, 2), 5);
        p1 = local(3, -3), p2 = local(4, 3);
        EXPECT_EQ(ClipSegmentToEllipse(p1, p2, P(0, 0), rotation, 0.5, 2), 0);
    }
    // A slanted line through both ends of the minor and major axes' quarter.
    TCood p1 = P(3, -0.5), p2 = P(-1, 1.5);
    // The line is y = 1 - x/2, which meets the ellipse at (2, 0) and (0, 1).
    EXPECT_EQ(ClipSegmentToEllipse(p1, p2, P(0, 0), 0, 0.5, 2), 3);
    ExpectAt(p1, 2, 0, 1e-9);
    ExpectAt(p2, 0, 1, 1e-9);
    // Restricted to the arc from pi/4 to pi: the end at (2, 0) is outside it.
    p1 = P(3, -0.5), p2 = P(-1, 1.5);
    EXPECT_EQ(ClipSegmentToEllipseArc(p1, p2, P(0, 0), kPi4, kPi, 0, 0.5, 2), 2);
    ExpectAt(p1, 3, -0.5, 0);
    ExpectAt(p2, 0, 1, 1e-9);
    EXPECT_TRUE(InEllipseArcRange(P(0, 1), P(0, 0), 0, kPi4, kPi));
    EXPECT_TRUE(InEllipseArcRange(P(1, 0.1), P(0, 0), 0, k3Pi2, kPi4));
    // Range angles count from the turned major axis: with a quarter turn (0, 1) lies at angle 0,
    // outside pi/4 to pi.
    EXPECT_FALSE(InEllipseArcRange(P(0, 1), P(0, 0), kPi2, kPi4, kPi));
}

TEST(WexCurves, EllipseArcVertices) {
    TWexRegionList list;
    // Equal angles are refused here, unlike in InArcRange, where they mean a full turn.
    EXPECT_FALSE(AddEllipseArcPoints(list, P(0, 0), 0, true, 0, 0.5, 1, 1, 2));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(AddEllipseArcPoints(list, P(0, 0), 0, true, 0, 0.5, 0, kPi2, 2));
    // Must be an ASSERT, since front() and back() on an empty list would be undefined.
    ASSERT_EQ(list.size(), 100u);
    ExpectAt(static_cast<TWexRegionPt&>(*list.front()).Point, 2, 0, 1e-12);
    ExpectAt(static_cast<TWexRegionPt&>(*list.back()).Point, 0, 1, 1e-12);
    list.clear();
    EXPECT_TRUE(AddEllipseArcPoints(list, P(0, 0), 2, false, 0, 0.5, 0, kPi2, 2));
    // This call walks the arc the other way, ending at (2, 0), and adds one vertex fewer.
    ASSERT_EQ(list.size(), 99u);
    ExpectAt(static_cast<TWexRegionPt&>(*list.back()).Point, 2, 0, 1e-12);
    // Through angle 0: from 3*pi/2 to pi/2 the points pass (2, 0).
    list.clear();
    EXPECT_TRUE(AddEllipseArcPoints(list, P(0, 0), 0, true, 0, 0.5, k3Pi2, kPi2, 2));
    // A walk the wrong way round, through pi, would never reach a positive X worth noting, so one
    // point near (2, 0) settles the direction.
    bool passesRight = false;
    for (const auto& e : list) passesRight |= static_cast<TWexRegionPt&>(*e).Point.X > 1.99;
    EXPECT_TRUE(passesRight);
}

TEST(WexCurves, ArcHelpersAndClothoids) {
    TCood m;
    ArcMidPoint(P(0, 0), m, 1, 0, kPi);
    ExpectAt(m, 0, 1, 1e-12);
    // The plain mean of 3*pi/2 and pi/2 is pi, the opposite side; the end must first be taken a
    // full turn further.
    ArcMidPoint(P(0, 0), m, 1, k3Pi2, kPi2);  // through angle 0
    ExpectAt(m, 1, 0, 1e-12);
    EXPECT_DOUBLE_EQ(ArcLength(2, kPi), 2 * kPi);
    EXPECT_DOUBLE_EQ(ArcLengthToAngle(2, 2 * kPi), kPi);

    // Starts with non-zero values so that the zeros below prove all three coordinates are written.
    TCood q{1, 1, 1};
    ClothoidPoint(q, 0, 100);
    EXPECT_EQ(q.X, 0);
    EXPECT_EQ(q.Y, 0);
    EXPECT_EQ(q.Z, 0);
    // At the end of a clothoid of length 100 with R = 100 there: the Fresnel integrals
    // (mpmath) give X = 97.52876882003, Y = 16.37140473757.
    ClothoidPoint(q, 100, 100);
    // The heading at the end is 100 / (2 * 100) = 0.5 rad; the first series terms, 100 * (1 -
    // 0.25/10) = 97.5 and 100 * 0.5/3 = 16.7, confirm the size of both values.
    EXPECT_NEAR(q.X, 97.52876882003, 1e-9);
    EXPECT_NEAR(q.Y, 16.37140473757, 1e-9);
}

}  // namespace
}  // namespace tallis
