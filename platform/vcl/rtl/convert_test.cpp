/*
 * Checks the conversions through tables of text, expected value and expected Code, then the StrTo
 * forms built on them. Failing texts matter as much as numbers: their Code must name the byte
 * where reading stopped, and the value must be 0.
 */
#include "platform/vcl/rtl/convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/vcl/rtl/exceptions.h"

namespace vcl = platform::vcl;

TEST(Convert, ValOfFloatsGivesTheFailingPosition) {
    struct Case {
        const char* text;
        long double value;
        int code;
    };
    const Case cases[] = {
        {"12.5", 12.5L, 0}, {"  -1.5e3", -1500, 0}, {"+.5", 0.5L, 0},
        {"12.", 12, 0},     {"1E+2", 100, 0},       {"", 0, 1},
        {"abc", 0, 1},      {"12.5x", 0, 5},        {"12 ", 0, 3},
        {"-", 0, 2},        {"1e", 0, 3},           {"1e+", 0, 4},
        {".", 0, 2},        {"1.2.3", 0, 4},        {"1,5", 0, 2},
    };
    for (const Case& c : cases) {
        // Neither start value is an expected result in this table, so a Val that left one unset
        // would fail the case.
        long double value = -1;
        int code = -1;
        vcl::Val(c.text, value, code);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Overflow of long double is no syntax error: Code is 0 and the value infinite.
    long double huge = 0;
    int code = -1;
    vcl::Val("1e5000", huge, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(std::isinf(huge));
}

TEST(Convert, ValOfIntegers) {
    struct Case {
        const char* text;
        std::int32_t value;
        int code;
    };
    // The entries around 2147483647 and $FFFFFFFF pin both limits: going beyond is refused at the
    // tenth byte, the digit that overflows.
    const Case cases[] = {
        {"42", 42, 0},
        {" -7", -7, 0},
        {"$FF", 255, 0},
        {"0x1f", 31, 0},
        {"$FFFFFFFF", -1, 0},
        {"2147483647", 2147483647, 0},
        {"-2147483648", INT32_MIN, 0},
        {"2147483648", 0, 10},
        {"$1FFFFFFFF", 0, 10},
        {"12 ", 0, 3},
        {"", 0, 1},
        {"-", 0, 2},
        {"1.0", 0, 2},
    };
    for (const Case& c : cases) {
        std::int32_t value = -1;
        int code = -1;
        vcl::Val(c.text, value, code);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    std::int64_t wide = 0;
    int code = -1;
    // The magnitude is one above INT64_MAX, so it passes only through the wider limit for negative
    // decimals.
    vcl::Val("-9223372036854775808", wide, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(wide, INT64_MIN);
}

TEST(Convert, StrToIntAndFloatWithDefaultsAndErrors) {
    EXPECT_EQ(vcl::StrToInt("  12"), 12);
    EXPECT_EQ(vcl::StrToIntDef("12a", -1), -1);
    // Too large for 32 bits, so a narrower reading would give the default 0.
    EXPECT_EQ(vcl::StrToInt64Def("9000000000", 0), 9000000000);
    EXPECT_EQ(vcl::StrToFloat(" 2.5 "), 2.5);
    EXPECT_EQ(vcl::StrToFloatDef("1e400", 7), 7);  // beyond double
    EXPECT_EQ(vcl::StrToFloatDef("", 7), 7);
    try {
        vcl::StrToInt("表");
        FAIL();
    } catch (const vcl::EConvertError& e) {
        EXPECT_EQ(e.Message, "'表' is not a valid integer value");
    }
    EXPECT_THROW(vcl::StrToFloat("1,5"), vcl::EConvertError);
    EXPECT_THROW(vcl::StrToInt64("x"), vcl::EConvertError);
}
