/*
 * Pins down the behaviour of the plane geometry helpers with small hand-checked cases. Each test
 * stands alone: it builds points with P, calls helpers that mostly return a code and write their
 * result through a reference, and compares both. Exact comparison is used where a helper must
 * return a clean value, and a small tolerance where rounding is expected.
 */
#include "cad/wexformat/model/wex_geometry.h"

#include <gtest/gtest.h>

namespace tallis {
namespace {

TCood P(double x, double y, double z = 0) {
    return MakeCood(x, y, z);
}

TEST(WexGeometry, DirectionsAndExactPolarOffsets) {
    // Angles run counter-clockwise in one positive turn, so (1, -1) gives 7π/4 and not -π/4. The
    // point (0.0000001, 5) must give π/2 itself: its true angle is about 2e-8 smaller, far more
    // than EXPECT_DOUBLE_EQ allows. Coincident points give 0.
    const struct {
        TCood to;
        double angle;
    } angles[] = {{P(-1, 0), kPi},         {P(0, -1), k3Pi2}, {P(1, -1), 7 * kPi / 4},
                  {P(0.0000001, 5), kPi2}, {P(0, 0), 0},      {P(-1, 1), 3 * kPi / 4},
                  {P(-1, -1), 5 * kPi / 4}, {P(2, 1), std::atan(0.5)}};
    for (const auto& c : angles)
        EXPECT_DOUBLE_EQ(CoodAngle(P(0, 0), c.to), c.angle) << c.to.X << "," << c.to.Y;

    TCood q;
    // Equality is exact on purpose. In floating point cos(π/2) is about 6e-17, so a plain 2 * cos
    // would leave a tiny X and fail; the quarter turns need their own handling.
    PolarToCood(q, 2, kPi2);
    EXPECT_EQ(q.X, 0);
    EXPECT_EQ(q.Y, 2);
    PolarToCood(q, 3, kPi);
    EXPECT_EQ(q.X, -3);
    EXPECT_EQ(q.Y, 0);
    PolarToCood(q, 1, k3Pi2 + k2Pi);  // reduced once to the exact constant
    EXPECT_EQ(q.X, 0);
    EXPECT_EQ(q.Y, -1);
    PolarToCood(q, 0, 1.234);
    EXPECT_EQ(q.X, 0);
    EXPECT_EQ(q.Y, 0);

    // Counter-clockwise from the second argument to the third, around the first. Swapping the two
    // arms gives the rest of the turn, 3π/2.
    EXPECT_DOUBLE_EQ(AngleBetween(P(0, 0), P(1, 0), P(0, 1)), kPi2);
    EXPECT_DOUBLE_EQ(AngleBetween(P(0, 0), P(0, 1), P(1, 0)), k3Pi2);
    EXPECT_DOUBLE_EQ(ProjectedLength(P(0, 0), P(3, 4), 0), 3);
    // The projected length has no sign: -5 along the direction comes back as 5.
    EXPECT_DOUBLE_EQ(ProjectedLength(P(0, 0), P(-5, 0), 0), 5);
}

TEST(WexGeometry, ComparisonsAndPositionsOnSegments) {
    // The tolerance lies between 0.00005 and 0.0002.
    EXPECT_TRUE(SameCood(P(0, 0), P(0.00005, 0)));
    EXPECT_FALSE(SameCood(P(0, 0), P(0.0002, 0)));
    // SameCood looks at X and Y alone; SameCood3D also tells heights apart.
    EXPECT_TRUE(SameCood(P(0, 0, 0), P(0, 0, 5)));
    EXPECT_FALSE(SameCood3D(P(0, 0, 0), P(0, 0, 5)));
    // 1 means the same ends in the same order, 2 the same ends reversed, 0 a differing end.
    EXPECT_EQ(SameSegment(P(0, 0), P(1, 1), P(0, 0), P(1, 1)), 1);
    EXPECT_EQ(SameSegment(P(0, 0), P(1, 1), P(1, 1), P(0, 0)), 2);
    EXPECT_EQ(SameSegment(P(0, 0), P(1, 1), P(1, 0), P(0, 0)), 0);

    // An end point counts only when withEnds is set. Points slightly off the line still count:
    // 0.00005 beside the vertical segment passes, while (2, 2.1), about 0.07 from the diagonal,
    // does not. The last row runs its segment backwards.
    const struct {
        TCood p, a, b;
        bool withEnds, on;
    } onSegment[] = {
        {P(5, 0), P(0, 0), P(10, 0), false, true},
        {P(0, 0), P(0, 0), P(10, 0), false, false},
        {P(0, 0), P(0, 0), P(10, 0), true, true},
        {P(5, 2), P(5, -1), P(5, 1), false, false},
        {P(5.00005, 0), P(5, -1), P(5, 1), false, true},
        {P(2, 2), P(0, 0), P(4, 4), false, true},
        {P(2, 2.1), P(0, 0), P(4, 4), false, false},
        {P(11, 0), P(0, 0), P(10, 0), false, false},
        {P(2, 2), P(4, 4), P(0, 0), false, true},
    };
    for (const auto& c : onSegment)
        EXPECT_EQ(PointOnSegment(c.p, c.a, c.b, c.withEnds), c.on) << c.p.X << "," << c.p.Y;

    // 0 is on the segment, ends included; 1 is before the first point, 2 beyond the second, and -1
    // off the line.
    EXPECT_EQ(CollinearPosition(P(5, 0), P(0, 0), P(10, 0)), 0);
    EXPECT_EQ(CollinearPosition(P(10, 0), P(0, 0), P(10, 0)), 0);
    EXPECT_EQ(CollinearPosition(P(12, 0), P(0, 0), P(10, 0)), 2);
    EXPECT_EQ(CollinearPosition(P(-3, 0), P(0, 0), P(10, 0)), 1);
    EXPECT_EQ(CollinearPosition(P(5, 1), P(0, 0), P(10, 0)), -1);

    // Looking from the first point to the second, the left side gives 0 and the right side 2. A
    // point on the line but behind the start, (-5, 0), also gives 2.
    EXPECT_EQ(SideOfLine(P(5, -1), P(0, 0), P(10, 0)), 2);
    EXPECT_EQ(SideOfLine(P(5, 1), P(0, 0), P(10, 0)), 0);
    EXPECT_EQ(SideOfLine(P(-5, 0), P(0, 0), P(10, 0)), 2);
    EXPECT_TRUE(IsNearSegment(P(5, 0.05), P(0, 0), P(10, 0), 0.1));
    EXPECT_FALSE(IsNearSegment(P(5, 0.5), P(0, 0), P(10, 0), 0.1));
    // Only 0.05 from the endless line, but 2 past the segment's end, so it is not near.
    EXPECT_FALSE(IsNearSegment(P(12, 0.05), P(0, 0), P(10, 0), 0.1));
}

TEST(WexGeometry, TriangleHeightTellsWhetherTheFootFallsOnTheBase) {
    // The arguments after h are the base and then the apex's distances to the base's first and
    // second end. The result tells whether the foot lies on the base; in the obtuse case below h
    // is still written.
    double h = -1;
    // Apex (5, 3) over the base (0,0)-(10,0).
    EXPECT_TRUE(TriangleHeight(h, 10, CoodDistance(P(5, 3), P(0, 0)), CoodDistance(P(5, 3), P(10, 0))));
    EXPECT_NEAR(h, 3, 1e-12);
    // Apex (13, 4), beyond the second end: the angle there is obtuse.
    EXPECT_FALSE(TriangleHeight(h, 10, CoodDistance(P(13, 4), P(0, 0)), CoodDistance(P(13, 4), P(10, 0))));
    EXPECT_NEAR(h, 4, 1e-9);
    // A right angle at the second end.
    EXPECT_TRUE(TriangleHeight(h, 3, 5, 4));
    EXPECT_EQ(h, 4);
    // The apex on the base, and a base that is a point.
    EXPECT_TRUE(TriangleHeight(h, 10, 4, 6));
    EXPECT_EQ(h, 0);
    // With a base of length 0 both distances must agree, and they are then the height; 2 and 3
    // cannot both hold.
    EXPECT_TRUE(TriangleHeight(h, 0, 2, 2));
    EXPECT_EQ(h, 2);
    EXPECT_FALSE(TriangleHeight(h, 0, 2, 3));
    EXPECT_FALSE(TriangleHeight(h, 10, 0, 3));
    EXPECT_DOUBLE_EQ(TriangleArea(3, 4, 5), 6);
}

TEST(WexGeometry, PointConstruction) {
    TCood q = P(1, 2, 3);
    // Z takes the Y factor: 3 * 10 = 30.
    ScaleCood(q, 2, 10);
    EXPECT_EQ(q.X, 2);
    EXPECT_EQ(q.Y, 20);
    EXPECT_EQ(q.Z, 30);

    MidCood(P(0, 0, 2), P(4, 2, 4), q);
    EXPECT_EQ(q.X, 2);
    EXPECT_EQ(q.Y, 1);
    EXPECT_EQ(q.Z, 3);

    // A quarter turn about (1, 1) takes (2, 1) to (1, 2). Neither the source's Z of 7 nor the 3
    // left in q survives.
    RotateCoodAbout(P(1, 1), P(2, 1, 7), q, kPi2);
    EXPECT_NEAR(q.X, 1, 1e-15);
    EXPECT_NEAR(q.Y, 2, 1e-15);
    EXPECT_EQ(q.Z, 0);

    LocalOffsetPoint(P(1, 1), q, 2, 3, 0);
    EXPECT_NEAR(q.X, 3, 1e-15);
    EXPECT_NEAR(q.Y, 4, 1e-15);

    TCood q1, q2;
    OffsetSegment(P(0, 0, 1), P(10, 0, 2), q1, q2, 2);  // 2 to the left
    EXPECT_NEAR(q1.Y, 2, 1e-15);
    EXPECT_NEAR(q2.X, 10, 1e-15);
    EXPECT_EQ(q2.Z, 2);

    TCood b = P(10, 0, 10);
    // b is both the direction and the result. A negative distance goes behind the start, and Z
    // follows the distance in plan: -5 / 10 of the rise of 10 is -5.
    PointAlong(P(0, 0, 0), b, -5);
    EXPECT_NEAR(b.X, -5, 1e-15);
    EXPECT_DOUBLE_EQ(b.Z, -5);

    // The odd start values make a foot that was never written show up. Z is interpolated along the
    // base, 3 / 10 of 10.
    TCood f = P(99, 99);
    PerpendicularFoot(P(3, 5), P(0, 0, 0), P(10, 0, 10), f);
    EXPECT_NEAR(f.X, 3, 1e-12);
    EXPECT_NEAR(f.Y, 0, 1e-12);
    EXPECT_NEAR(f.Z, 3, 1e-12);

    TCood m = P(3, 5, 1);
    // Z changes sign along with the side, but a point already on the axis is left alone, Z
    // included.
    MirrorCood(P(0, 0), P(10, 0), m);
    EXPECT_NEAR(m.X, 3, 1e-12);
    EXPECT_NEAR(m.Y, -5, 1e-12);
    EXPECT_NEAR(m.Z, -1, 1e-12);
    TCood onLine = P(4, 0, 1);
    MirrorCood(P(0, 0), P(10, 0), onLine);
    EXPECT_EQ(onLine.Z, 1);  // unchanged

    TCood p = P(3, 4);
    ProjectOntoDirection(P(0, 0), p, 0);
    EXPECT_NEAR(p.X, 3, 1e-12);
    EXPECT_NEAR(p.Y, 0, 1e-12);

    TCood w = P(0, 0, 9);
    // The weights 1 and 3 put the point a quarter of the way along, 10 * 1 / 4 = 2.5. Z is not
    // touched.
    WeightedPoint(P(0, 0), P(10, 10), w, 1, 3);
    EXPECT_EQ(w.X, 2.5);
    EXPECT_EQ(w.Z, 9);
}

TEST(WexGeometry, BoxesGrowByPointsAndBoxes) {
    TBoundsRect box;
    // The last argument starts the box afresh from this point. TopLeft holds the smallest X and
    // the largest Y, BottomRight the opposite, so Y grows upwards.
    ExtendBox(P(1, 1, 5), box, true);
    EXPECT_EQ(box.TopLeft.Z, 5);
    ExtendBox(P(-2, 3), box, false);
    ExtendBox(P(4, -1), box, false);
    EXPECT_EQ(box.TopLeft.X, -2);
    EXPECT_EQ(box.TopLeft.Y, 3);
    EXPECT_EQ(box.BottomRight.X, 4);
    EXPECT_EQ(box.BottomRight.Y, -1);
    TBoundsRect other{P(-5, 0), P(0, -7)};
    UniteBox(other, box, false);
    EXPECT_EQ(box.TopLeft.X, -5);
    EXPECT_EQ(box.BottomRight.Y, -7);
    EXPECT_EQ(box.TopLeft.Y, 3);
}

TEST(WexGeometry, SegmentIntersectionCodes) {
    // 0: the crossing lies on both segments; 1: on neither; 2: on the first only; 3: on the second
    // only; 4: parallel, with q still at the origin. For codes 1 to 3 q is where the extended
    // lines meet.
    const struct {
        TCood a1, a2, b1, b2;
        int code;
        TCood q;
    } cases[] = {
        {P(0, 0), P(2, 2), P(0, 2), P(2, 0), 0, P(1, 1)},
        {P(0, 0), P(1, 1), P(3, 0), P(2, 1), 1, P(1.5, 1.5)},
        {P(0, 1), P(4, 1), P(2, 0), P(2, 0.5), 2, P(2, 1)},
        {P(2, 0), P(2, 0.5), P(0, 1), P(4, 1), 3, P(2, 1)},
        {P(0, 0), P(1, 1), P(0, 1), P(1, 2), 4, P(0, 0)},
        {P(0, 0), P(4, 0), P(0, 1), P(4, 1), 4, P(0, 0)},
        {P(1, -1), P(1, 1), P(0, 0), P(3, 0), 0, P(1, 0)},
        {P(0, 0), P(6, 3), P(5, -1), P(5, 1), 2, P(5, 2.5)},
        {P(0, 0), P(2, 1), P(5, -1), P(5, 1), 1, P(5, 2.5)},
        {P(0, 0), P(1, 2), P(3, 0), P(4, -1), 2, P(1, 2)},
    };
    for (const auto& c : cases) {
        TCood q = P(0, 0);
        EXPECT_EQ(SegmentIntersection(q, c.a1, c.a2, c.b1, c.b2), c.code)
            << c.a1.X << "," << c.a1.Y << " " << c.b1.X << "," << c.b1.Y;
        EXPECT_NEAR(q.X, c.q.X, 1e-12);
        EXPECT_NEAR(q.Y, c.q.Y, 1e-12);
    }
    // Z follows the first segment when it has one, else the second.
    TCood q;
    SegmentIntersection(q, P(0, 0, 0), P(2, 2, 4), P(0, 2, 8), P(2, 0, 8));
    EXPECT_NEAR(q.Z, 2, 1e-12);
    SegmentIntersection(q, P(0, 0), P(2, 2), P(0, 2, 8), P(2, 0, 0));
    EXPECT_NEAR(q.Z, 4, 1e-12);

    double v = 0;
    // The line is X = 1, limited to the Y range in the last two arguments. Code 3 is a crossing on
    // the segment but outside the range (1 is not in 3 to 5), 1 is outside both, 4 is parallel.
    EXPECT_EQ(CrossAxisLine(v, 0, 0, 2, 2, 1, 0, 5), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(CrossAxisLine(v, 0, 0, 2, 2, 1, 1.00005, 5), 0);  // snapped onto the range's end
    EXPECT_EQ(v, 1.00005);
    EXPECT_EQ(CrossAxisLine(v, 0, 0, 2, 2, 1, 3, 5), 3);
    EXPECT_EQ(CrossAxisLine(v, 2, 0, 3, 2, 1, 3, 5), 1);
    EXPECT_EQ(CrossAxisLine(v, 2, 0, 2, 2, 1, 0, 5), 4);
    EXPECT_EQ(CrossAxisLineSwapped(v, 0, 0, 2, 2, 1, 0, 5), 0);
    EXPECT_EQ(v, 1);
}

TEST(WexGeometry, AffineFit) {
    const std::vector<TCood> sources{P(0, 0), P(10, 0), P(0, 10), P(3, 7)};
    std::vector<TCood> targets;
    // A pure shift: the linear part must come out as the identity, with the shift in E and F.
    for (const TCood& s : sources) targets.push_back(P(s.X + 5, s.Y - 2));
    TAffineCoefficients c;
    FitAffine(sources, targets, c);
    EXPECT_NEAR(c.A, 1, 1e-12);
    EXPECT_NEAR(c.B, 0, 1e-12);
    EXPECT_NEAR(c.C, 0, 1e-12);
    EXPECT_NEAR(c.D, 1, 1e-12);
    EXPECT_NEAR(c.E, 5, 1e-12);
    EXPECT_NEAR(c.F, -2, 1e-12);

    // A rotation by 90 degrees: X' = -y, Y' = x, so B = -1 and C (stored negated) = -1.
    targets.clear();
    for (const TCood& s : sources) targets.push_back(P(-s.Y, s.X));
    FitAffine(sources, targets, c);
    EXPECT_NEAR(c.A, 0, 1e-12);
    EXPECT_NEAR(c.B, -1, 1e-12);
    EXPECT_NEAR(c.C, -1, 1e-12);
    EXPECT_NEAR(c.D, 0, 1e-12);

    // Three points on one line do not determine an affine map, so the coefficients must keep their
    // old values.
    TAffineCoefficients unchanged{7, 7, 7, 7, 7, 7};
    FitAffine({P(0, 0), P(1, 1), P(2, 2)}, {P(0, 0), P(1, 1), P(2, 2)}, unchanged);
    EXPECT_EQ(unchanged.A, 7);
    EXPECT_EQ(unchanged.F, 7);
}

}  // namespace
}  // namespace tallis
