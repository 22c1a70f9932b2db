#include "desktop/common/graphics/ext_math.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Unary {
    double x;
    double want;
};

TEST(ExtMath, CleanDbl) {
    const Unary cases[] = {
        {0, 0},
        {0.1 + 0.2, 0.3},
        {1e-12, 1e-12},                           // 23 decimal places at 1e-10 or less
        {123456.789012345678, 123456.78901235},   // 14 significant digits
        {0.123456789012345678, 0.1234567890123},  // 13 below 1
        {-0.123456789012345678, -0.1234567890123},
        {1000, 1000},                        // an exact power of ten
        {10000000000000.5, 10000000000000},  // ties go to even
        {10000000000001.5, 10000000000002},
        {1e300, 1e300},
    };
    for (const Unary& c : cases) EXPECT_EQ(CleanDbl(c.x), c.want) << c.x;
    EXPECT_EQ(CleanDbl(kInf), kInf);
    EXPECT_TRUE(std::isnan(CleanDbl(kNaN)));
}

TEST(ExtMath, RoundHalfAway) {
    // Up to 4e-7 below a half still rounds away from zero; the result is the low 32 bits
    // of the 64-bit value, and 0 outside 64 bits.
    const std::pair<double, std::int32_t> cases[] = {
        {-2.5, -3}, {2.5, 3},  {2.4999997, 3},    {-2.4999997, -3}, {2.4999995, 2},
        {0, 0},     {-0.4, 0}, {4294967301.0, 5}, {1e300, 0},       {kNaN, 0},
    };
    for (const auto& [x, want] : cases) EXPECT_EQ(RoundHalfAway(x), want) << x;
}

TEST(ExtMath, DecimalRounding) {
    struct Case {
        int digits;
        double x;
        double half;   // RoundHalfToDigits
        double trunc;  // RoundToDigits
        double floor;  // FloorToDigits
    };
    const Case cases[] = {
        {2, 2.675, 2.68, 2.67, 2.67},  // 267.49999999999997 is cleaned before it is cut
        {2, -2.675, -2.68, -2.67, -2.68},
        {2, 2.678, 2.68, 2.67, 2.67},
        {2, -2.678, -2.68, -2.67, -2.68},
        {0, -0.5, -1, 0, -1},
        {1, 0.3, 0.3, 0.3, 0.3},  // the product 2.9999999999999996 is cleaned to 3
        {3, 1.0005, 1.001, 1, 1},
        {-1, 15, 20, 10, 10},  // a negative count rounds to tens
        {-2, 149.99, 100, 100, 100},
        {0, 2.9999999, 3, 2, 3},  // floor: within 4e-7 of the next unit counts as it
        {0, 2.9999995, 3, 2, 2},
        {0, -2.0000001, -2, -2, -3},  // floor: plain for negative values
        {0, -2, -2, -2, -2},
        {1, -0.05, -0.1, 0, -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " to " << c.digits << " digits");
        EXPECT_EQ(RoundHalfToDigits(c.digits, c.x), c.half);
        EXPECT_EQ(RoundToDigits(c.digits, c.x), c.trunc);
        EXPECT_EQ(FloorToDigits(c.digits, c.x), c.floor);
    }
    // Values beyond the 64-bit range keep their magnitude.
    EXPECT_EQ(RoundHalfToDigits(2, 1e20), 1e20);
    EXPECT_EQ(RoundToDigits(2, -1e20), -1e20);
}

TEST(ExtMath, CompareDbl) {
    struct Case {
        int digits;
        double a, b;
        int want;
    };
    const Case cases[] = {
        {2, 1.004, 1.0049, 0},  // difference below 0.001
        {2, 1.000, 1.002, -1},
        {2, 1.002, 1.000, 1},
        {-3, 1.05, 1.0, 0},  // a negative count is 0: tolerance 0.1
        {0, 1.05, 1.0, 0},
        {1, 1.05, 1.0, 1},
        {3, -1.0, -1.0, 0},
        {0, 2.0, 2.1, -1},  // not below the tolerance 0.1 (the difference is 0.1000000000000001)
        // The tolerance is the double 0.1 (0.1 + 5.6e-18): a difference of 0.1 + 4.6e-18
        // is below it, though above the exact 0.1.
        {0, 0.1, 1e-18, 0},
        {2, 0.001, 1e-20, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareDbl(c.digits, c.a, c.b), c.want) << c.a << " vs " << c.b;
    }
}

TEST(ExtMath, SmallHelpers) {
    EXPECT_EQ(DblSign(0.0), 0.0);
    EXPECT_EQ(DblSign(-0.0), 0.0);
    EXPECT_EQ(DblSign(5.5), 1.0);
    EXPECT_EQ(DblSign(-1e-300), -1.0);
    EXPECT_EQ(DblHypot(3, 4), 5);
    EXPECT_DOUBLE_EQ(DblHypot(1e200, 1e200), std::numbers::sqrt2 * 1e200);  // no overflow inside
    EXPECT_EQ(DblMin(1, 2), 1);
    EXPECT_EQ(DblMin(2, 1), 1);
    EXPECT_TRUE(std::signbit(DblMin(-0.0, 0.0)));  // a on a tie
    EXPECT_FALSE(std::signbit(DblMin(0.0, -0.0)));
}

TEST(ExtMath, RotatePoint) {
    double x = 0.1;
    double y = -7.3;
    RotatePoint(x, y, 0);
    EXPECT_EQ(std::memcmp(&x, "\x9a\x99\x99\x99\x99\x99\xb9\x3f", 8), 0);  // 0.1 bit for bit
    EXPECT_EQ(y, -7.3);

    x = 1;
    y = 0;
    RotatePoint(x, y, std::numbers::pi / 2);  // counter-clockwise
    EXPECT_NEAR(x, 0, 1e-15);
    EXPECT_NEAR(y, 1, 1e-15);

    x = 2;
    y = 1;
    RotatePoint(x, y, -std::numbers::pi / 2);
    EXPECT_NEAR(x, 1, 1e-15);
    EXPECT_NEAR(y, -2, 1e-15);
}

TEST(ExtMath, DblPower) {
    EXPECT_EQ(DblPower(10, 3), 1000);
    EXPECT_EQ(DblPower(10, 22), 1e22);  // exact by repeated multiplication
    EXPECT_EQ(DblPower(10, -3), 0.001);
    EXPECT_EQ(DblPower(10, 0), 1);
    EXPECT_EQ(DblPower(kNaN, 0), 1);
    EXPECT_EQ(DblPower(-2, 3), -8);
    EXPECT_EQ(DblPower(10, 5000), kInf);
    EXPECT_EQ(DblPower(10, -5000), 0);
    EXPECT_EQ(DblPower(2, 1e9), kInf);  // a huge count does not loop
    EXPECT_NEAR(DblPower(2, 0.5), std::numbers::sqrt2, 1e-15);
    EXPECT_TRUE(std::isnan(DblPower(-8, 1.0 / 3)));

    // The floating-point environment is reset to round-to-nearest, flags cleared.
    std::fesetround(FE_UPWARD);
    std::feraiseexcept(FE_INEXACT);
    DblPower(10, 2);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_FALSE(std::fetestexcept(FE_INEXACT));
}

}  // namespace
