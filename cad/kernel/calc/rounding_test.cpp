/*
 * Checks decimal rounding, the digit carry beneath it, and the conversion to text with the
 * truncation built on that. Most cases sit in tables of input and expected result. Rounding also
 * depends on the current error distance, so one value is rounded under two settings.
 */
#include "cad/kernel/calc/rounding.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/calc/tolerance.h"

namespace {

TEST(RoundPow10, DigitsAPersonExpects) {
    struct Case {
        double value;
        int power;
        double rounded;
    };
    // The added error distance explains the asymmetry: -2.675 becomes -2.674999 and rounds to
    // -2.67. For 700 at power 3 no digit is kept, but the dropped 7 carries into the leading zero
    // and gives 1000.
    const Case cases[] = {
        {2.675, -2, 2.68},
        {-2.675, -2, -2.67},
        {0.006, -2, 0.01},
        {0.004, -2, 0},
        {0.0004, -2, 0},
        {1234.5, 1, 1230},
        {1235, 1, 1240},
        {9.996, -2, 10},
        {12, 3, 0},
        {700, 3, 1000},
        {0.45, 0, 0},
        {0.5, 0, 1},
        {-1234.5678, -1, -1234.6},
        {1.23456789012345678, -20, 1.23456789012346},          // 15 digits at most
        {0.000123456789012345678, -20, 0.000123456789012346},  // significant ones
        {99999.5, 0, 100000},
    };
    for (const Case& c : cases) {
        double v = c.value;
        EXPECT_EQ(qoCalRoundPow10(&v, c.power), 1);
        EXPECT_DOUBLE_EQ(v, c.rounded) << c.value << " at " << c.power;
    }
    // With the error distance 1e-6 a place of 1e-7 gets nothing added: 1.00000005 stays
    // below the half.
    double v = 1.00000004999;
    qoCalRoundPow10(&v, -7);
    EXPECT_DOUBLE_EQ(v, 1.0);
    // Now the error distance lies below the place 1e-7 and is added: 1.00000005099 is past the
    // half and rounds up.
    CQoErrorDist scope(1e-9);
    v = 1.00000004999;
    qoCalRoundPow10(&v, -7);
    EXPECT_DOUBLE_EQ(v, 1.0000001);
}

TEST(RoundPow10, DigitCarry) {
    // The leading zero leaves room for the carry, as in qoCalRoundPow10; without it the result is
    // all zeros, as in the next case.
    char digits[] = "0999";
    EXPECT_EQ(qoCalDigitCarry(4, digits), 1);
    EXPECT_STREQ(digits, "1000");
    char all[] = "99";
    EXPECT_EQ(qoCalDigitCarry(2, all), 1);  // the carry runs out of digits
    EXPECT_STREQ(all, "00");
    // The 9 has already become 0 when the '.' stops the carry, so a result of 0 does not mean the
    // buffer is unchanged.
    char mixed[] = "1.9";
    EXPECT_EQ(qoCalDigitCarry(3, mixed), 0);
    char one[] = "18";
    EXPECT_EQ(qoCalDigitCarry(1, one), 1);
    EXPECT_STREQ(one, "28");
}

TEST(RoundPow10, TextAndTruncation) {
    struct Case {
        double value;
        const char* text;
    };
    // For -1e-16 all 14 decimals are zero, so the text trims to a lone zero and gets no sign.
    const Case cases[] = {
        {2.5, "2.5"},
        {-0.125, "-0.125"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.33333333333333"},
        // Below 1 the 15 significant digits are cut after the 14th decimal, not rounded there.
        {2.0 / 3, "0.66666666666666"},
        {0.1234567890123456, "0.12345678901234"},
        {0.000012345678901234567, "0.0000123456789"},
        {0.9999999999999999, "1"},
        {2.0 / 3 * 100, "66.6666666666667"},
        {-1e-16, "0"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
    };
    for (const Case& c : cases) {
        char out[40];
        ASSERT_EQ(qoCalDoubleText(c.value, out, sizeof out), 1);
        EXPECT_STREQ(out, c.text) << c.value;
    }
    // Three characters and the terminator fit, so "-12.75" is cut without rounding and still
    // returns 1.
    char small[4];
    qoCalDoubleText(-12.75, small, sizeof small);
    EXPECT_STREQ(small, "-12");
    EXPECT_EQ(qoCalDoubleText(1, small, 0), 0);
    EXPECT_EQ(qoCalDoubleText(1, nullptr, 4), 0);

    double v = 3.14159;
    EXPECT_EQ(qoCalTruncDecimals(&v, 2), 1);
    EXPECT_DOUBLE_EQ(v, 3.14);
    // Cutting the text moves a negative value towards zero.
    v = -2.999;
    qoCalTruncDecimals(&v, 1);
    EXPECT_DOUBLE_EQ(v, -2.9);
    v = 7.5;
    qoCalTruncDecimals(&v, 3);  // fewer decimals than asked for: unchanged
    EXPECT_DOUBLE_EQ(v, 7.5);
    EXPECT_EQ(qoCalTruncDecimals(&v, 0), 0);
    EXPECT_EQ(qoCalTruncDecimals(nullptr, 2), 0);
}

}  // namespace
