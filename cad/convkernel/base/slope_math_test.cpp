/*
 * Checks the numeric functions with small figures that can be verified by hand: 3-4-5 triangles
 * for slopes, a circle about (1, 0), and directions at multiples of 45 degrees. Related functions
 * are tested in both directions, so a change to one conversion shows up against its partner.
 * Outputs often start with a value that no correct result has, which reveals whether a failing
 * call left them alone. Special attention goes to limits such as vertical angles, carries at 60
 * and points on one line.
 */
#include "cad/convkernel/base/slope_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The pair 1.2344999997 and 1.2344995 encloses the bias: the first is close enough to the half to
// go up, the second is not.
TEST(SlopeMath, Fnd45RoundsHalfAwayFromZeroBeyondThe32BitRange) {
    const struct {
        double x;
        int k;
        double expected;
    } cases[] = {
        {2.345, 2, 2.35}, {-2.345, 2, -2.35}, {0.5, 0, 1.0}, {-0.5, 0, -1.0}, {1.2344999997, 3, 1.235}, {1.2344995, 3, 1.234},
        // The original truncated through a 32-bit integer: these overflowed.
        {3000000000.4, 0, 3000000000.0}, {-3000000000.6, 0, -3000000001.0}, {123456789.126, 2, 123456789.13},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ExMt_fnd45(c.x, c.k), c.expected) << c.x << " " << c.k;
}

TEST(SlopeMath, SlopeConversions) {
    EXPECT_DOUBLE_EQ(ExMt_GetCrossFromHorizon_UpDown(200, 5), 2.5);
    // A zero distance or rise gives 0 here, not infinity.
    EXPECT_DOUBLE_EQ(ExMt_GetCrossFromHorizon_UpDown(0, 5), 0);
    EXPECT_DOUBLE_EQ(ExMt_GetGradientFromHorizon_UpDown(100, 5), 20);
    EXPECT_DOUBLE_EQ(ExMt_GetGradientFromHorizon_UpDown(100, 0), 0);
    EXPECT_DOUBLE_EQ(ExMt_GetHorizonFromUpDown_Cross(5, 2.5), 200);
    EXPECT_DOUBLE_EQ(ExMt_GetHorizonFromUpDown_Gradient(5, 20), 100);
    EXPECT_DOUBLE_EQ(ExMt_GetUpDownFromHorizon_Cross(200, 2.5), 5);
    EXPECT_DOUBLE_EQ(ExMt_GetAngleFromHorizon_UpDown(3, 4), 5);
    // A slope 1 : 0.75 of length 5 rises 4 over 3; a negative gradient falls.
    EXPECT_NEAR(ExMt_GetHorizonFromAngle_Gradient(5, 0.75), 3, 1e-12);
    EXPECT_NEAR(ExMt_GetUpDownFromAngle_Gradient(5, 0.75), 4, 1e-12);
    EXPECT_NEAR(ExMt_GetUpDownFromAngle_Gradient(5, -0.75), -4, 1e-12);
    // 75 percent is a triangle of 100, 75 and 125, so a length of 5 covers 4 and rises 3.
    EXPECT_NEAR(ExMt_GetHorizonFromAngle_Cross(5, 75), 4, 1e-12);
    EXPECT_NEAR(ExMt_GetUpDownFromAngle_Cross(5, 75), 3, 1e-12);
    EXPECT_DOUBLE_EQ(ExMt_GetHorizonFromAngle_UpDown(5, 4), 3);
    EXPECT_DOUBLE_EQ(ExMt_GetUpDownFromHorizon_Angle(3, 5), 4);
}

TEST(SlopeMath, PolynomialsAndReduction) {
    const double c[] = {1, 2, 3};
    // Evaluated from the highest coefficient: 3, then 3 * 2 + 2 = 8, then 8 * 2 + 1 = 17.
    EXPECT_DOUBLE_EQ(ExMt_Poly(2, c, 3), 17);
    // With one coefficient the result is that constant, whatever x is.
    EXPECT_DOUBLE_EQ(ExMt_Poly(12345, c, 1), 1);
    int a = 99, b = 99;
    EXPECT_EQ(ExMt_Reduction(6, -4, a, b), 1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(ExMt_Reduction(0, 5, a, b), 0);
    // Still 3 from the call before, since a zero argument leaves the outputs untouched.
    EXPECT_EQ(a, 3);
    Scale reduced{};
    EXPECT_EQ(ExMt_Reduction(Scale{10, 1000}, reduced), 1);
    EXPECT_EQ(reduced.first, 1);
    EXPECT_EQ(reduced.second, 100);
}

// p1 and p2 stay at (0, 0) and (2, 0) while p3 moves through the branches: general position on
// either side, on the line, and above each end. Swapping the side of p3 keeps the centre and
// changes only the direction.
TEST(SlopeMath, CircleThroughThreePoints) {
    const struct {
        DPoint p3;
        int result;
        DPoint centre;
        double radius;
        int direction;
    } cases[] = {
        {{1, 1}, 1, {1, 0}, 1, 0},
        {{1, -1}, 1, {1, 0}, 1, 1},
        {{3, 0}, 0, {}, 0, 0},        // on the line
        {{0, 2}, 1, {1, 1}, std::sqrt(2.0), 0},  // right angle at p1
        {{2, 2}, 1, {1, 1}, std::sqrt(2.0), 0},  // right angle at p2
    };
    const DPoint p1{0, 0}, p2{2, 0};
    for (const auto& c : cases) {
        DPoint centre{};
        double radius = 0;
        int direction = -1;
        ASSERT_EQ(ExMt_Arc(&p1, &p2, &c.p3, &centre, &radius, &direction), c.result) << c.p3.x << "," << c.p3.y;
        // A failed call sets no outputs, so there is nothing further to compare.
        if (!c.result) continue;
        EXPECT_NEAR(centre.x, c.centre.x, 1e-9);
        EXPECT_NEAR(centre.y, c.centre.y, 1e-9);
        EXPECT_NEAR(radius, c.radius, 1e-9);
        EXPECT_EQ(direction, c.direction);
    }
    // A rotated frame: the circle of radius 5 about (10, 10).
    const DPoint q1{15, 10}, q2{10, 15}, q3{5, 10};
    DPoint centre{};
    double radius = 0;
    int direction = -1;
    // q1 and q3 are the ends of a diameter, so the right angle is at q2; the chord from q1 to q2
    // runs at 135 degrees, which tests the turn into the local frame and back.
    ASSERT_EQ(ExMt_Arc(&q1, &q2, &q3, &centre, &radius, &direction), 1);
    EXPECT_NEAR(centre.x, 10, 1e-9);
    EXPECT_NEAR(centre.y, 10, 1e-9);
    EXPECT_NEAR(radius, 5, 1e-9);
    EXPECT_EQ(direction, 0);
    // The third point is off the x axis, so this is refused for p1 equal to p2 and not for lying
    // on the line.
    EXPECT_EQ(ExMt_Arc(&p1, &p1, &q3, &centre, &radius, &direction), 0);
}

// 12.51 leaves 0.51 * 60 = 30.6 minutes, and the 0.6 becomes 36 seconds. For -30.25 only the
// degrees are negative.
TEST(SlopeMath, DegreesMinutesSeconds) {
    const struct {
        double x;
        int degrees, minutes;
        double seconds;
    } cases[] = {
        {30.5, 30, 30, 0}, {-30.25, -30, 15, 0}, {10.9999999999999, 11, 0, 0},  // seconds carried
        {12.51, 12, 30, 36}, {-0.5, 0, 30, 0},
    };
    for (const auto& c : cases) {
        int d = 0, m = 0;
        double s = -1;
        DecodeAngle60(c.x, d, m, s);
        EXPECT_EQ(d, c.degrees) << c.x;
        EXPECT_EQ(m, c.minutes) << c.x;
        // Seconds are compared with a tolerance because the fraction of x is multiplied by 3600 in
        // all, along with its rounding error.
        EXPECT_NEAR(s, c.seconds, 1e-6) << c.x;
    }
    double angle = 0;
    // The original gave -29.75: the minutes take the sign of the degrees.
    EncodeAngle60(-30, 15, 0, angle);
    EXPECT_DOUBLE_EQ(angle, -30.25);
    EncodeAngle60(30, 30, 36, angle);
    EXPECT_DOUBLE_EQ(angle, 30.51);
}

TEST(SlopeMath, AnglesAsSlopes) {
    double n = -1;
    EXPECT_EQ(DecodeAngleSlope(45, n), 1);
    EXPECT_NEAR(n, 1, 1e-12);
    EXPECT_EQ(DecodeAngleSlope(90, n), 1);
    // Exactly 0, as the vertical case assigns it instead of computing a reciprocal.
    EXPECT_EQ(n, 0);
    // A fresh marker: the two horizontal angles that follow must leave it in place. -360 reaches
    // the check as 360, the upper end of the fold.
    n = 7;
    EXPECT_EQ(DecodeAngleSlope(180, n), 0);
    EXPECT_EQ(DecodeAngleSlope(-360, n), 0);
    EXPECT_EQ(n, 7);
    EXPECT_DOUBLE_EQ(EncodeAngleSlope(0), 90);
    EXPECT_NEAR(EncodeAngleSlope(1), 45, 1e-12);
    double percent = 0;
    EXPECT_EQ(DecodeAnglePerSlope(270, percent), 0);
    EXPECT_EQ(DecodeAnglePerSlope(45, percent), 1);
    EXPECT_NEAR(percent, 100, 1e-9);
    EXPECT_NEAR(EncodeAnglePerSlope(100), 45, 1e-12);
}

TEST(SlopeMath, FoldsAndBisectors) {
    EXPECT_DOUBLE_EQ(ZuAnglePlusMinus360(-370), -10);
    EXPECT_DOUBLE_EQ(ZuAnglePlusMinus360(370), 10);
    // Negative whole turns fold to 360 and positive ones to 0; callers have to accept both.
    EXPECT_DOUBLE_EQ(ZuAngleFold360(-360), 360);
    EXPECT_DOUBLE_EQ(ZuAngleFold360(720), 0);
    EXPECT_DOUBLE_EQ(ZuAngleFold360(-90), 270);
    // Both orders must find the bisector across 0, not the opposite one at 180.
    EXPECT_NEAR(GetEdgeAngle(350, 10), 0, 1e-9);
    EXPECT_NEAR(GetEdgeAngle(10, 350), 0, 1e-9);
    // Opposite directions have two bisectors; the one a quarter turn counter-clockwise from the
    // first is expected.
    EXPECT_NEAR(GetEdgeAngle(0, 180), 90, 1e-9);
    const DPoint p1{10, 0}, p2{0, 10}, q{0, 0};
    EXPECT_NEAR(GetEdgeAngle(&p1, &p2, &q), 45, 1e-9);
}

TEST(SlopeMath, OpeningBetweenTwoLines) {
    const DtLine x{{0, 0}, {10, 0}};  // 0 degrees
    const DtLine y{{0, 0}, {0, 10}};  // 90 degrees
    const DtLine onX{{20, 0}, {30, 0}};
    const DtLine parallel{{0, 5}, {10, 5}};
    const struct {
        const DtLine* l1;
        const DtLine* l2;
        DPoint p;
        int expected;
    } cases[] = {
        {&x, &y, {-5, -5}, 1},   // seen from p, the crossing lies between the two directions
        {&x, &y, {5, 5}, 0},
        {&x, &y, {0, 0}, 1},     // p is the crossing
        {&x, &onX, {3, 7}, 1},   // both on one line
        {&x, &parallel, {3, 7}, 0},
    };
    // From (5, 5) the crossing lies at 225 degrees, outside 0 to 90, although the point is itself
    // between the two drawn segments.
    for (const auto& c : cases) EXPECT_EQ(IsOpeningLine(c.l1, c.l2, &c.p), c.expected) << c.p.x << "," << c.p.y;
}

TEST(SlopeMath, MarkerNaNAndBits) {
    EXPECT_EQ(IsQNaN(GetQNaN()), 1);
    double marker = 0;
    GetQNaN(marker);
    std::uint64_t bits;
    // The marker is compared by its bits, since a NaN is unequal even to itself.
    std::memcpy(&bits, &marker, sizeof bits);
    EXPECT_EQ(bits, 0xFFF8000000000001ull);
    const std::uint64_t defaultNaN = 0xFFF8000000000000ull;
    double processorNaN;
    std::memcpy(&processorNaN, &defaultNaN, sizeof processorNaN);
    // A NaN from ordinary arithmetic must not pass for "no value", and neither must infinity.
    EXPECT_EQ(IsQNaN(processorNaN), 0);
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(IsQNaN(infinity), 0);
    EXPECT_EQ(BitCount(0xFFFFFFFFu), 32);
    EXPECT_EQ(BitCount(0), 0);
    EXPECT_EQ(BitCount(0x80000001u), 2);
    EXPECT_EQ(MajorVersion(6020), 6);
    EXPECT_EQ(MajorVersion(-6020), -6);
}

}  // namespace
