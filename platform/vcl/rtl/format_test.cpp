#include "platform/vcl/rtl/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vcl = platform::vcl;
using vcl::Format;

TEST(Format, Integers) {
    EXPECT_EQ(Format("%d", 5), "5");
    EXPECT_EQ(Format("%3.3d", 5), "005");
    EXPECT_EQ(Format("%.3d", -5), "-005");
    EXPECT_EQ(Format("%5d|%-5d|", -42, 42), "  -42|42   |");
    EXPECT_EQ(Format("%03d", 5), "  5");  // no zero flag: width pads with blanks
    EXPECT_EQ(Format("%D", 5), "5");
    EXPECT_EQ(Format("%x %.4x %X", 255, 255, 0xABC), "FF 00FF ABC");
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%x", std::int64_t{-1}), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%d", 4000000000u), "4000000000");
    EXPECT_EQ(Format("%d", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(Format, FloatsRoundHalfAwayFromZero) {
    struct Case {
        const char* fmt;
        double value;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"%f", 1.5, "1.50"},
        {"%.0f", 2.5, "3"},
        {"%.0f", -2.5, "-3"},
        {"%.2f", 0.125, "0.13"},
        {"%.2f", 2.675, "2.67"},  // 2.67499999999999982 as a double
        {"%8.3f", 3.14159, "   3.142"},
        {"%.3f", 0.0005, "0.001"},
        {"%.1f", 99.96, "100.0"},
        {"%.2f", 1e-10, "0.00"},
        {"%f", 123456789.0, "123456789.00"},
        {"%e", 1234.5, "1.23450000000000E+003"},
        {"%.3e", -0.000123456, "-1.23E-004"},
        {"%.2e", 0.0, "0.0E+000"},
        {"%g", 0.1, "0.1"},
        {"%g", 1e20, "1E20"},
        {"%g", 123456789012345678.0, "1.23456789012346E17"},
        {"%.3g", 0.00012345, "0.000123"},
        {"%n", 1234567.891, "1,234,567.89"},
        {"%.0n", 512.0, "512"},
        {"%.1n", -1536.0 / 1024, "-1.5"},
        {"%f", nan, "NAN"},
        {"%f", -inf, "-INF"},
        {"%g", inf, "INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.fmt, c.value), c.expected) << c.fmt << " " << c.value;
}

TEST(Format, TextsIndexesAndStars) {
    EXPECT_EQ(Format("%s|%.2s|%5s|%-4s|", "abc", "abc", "ab", "ab"), "abc|ab|   ab|ab  |");
    // Precision never cuts a double-byte character in two.
    EXPECT_EQ(Format("%.3s", "a表x"), "a表");
    EXPECT_EQ(Format("%.2s", "a表x"), "a");
    EXPECT_EQ(Format("%s%s", 'x', std::string("y")), "xy");
    EXPECT_EQ(Format("表%s%%", "x"), "表x%");
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format("%*d|%-*.*d|", 4, 7, 5, 2, 7), "   7|07   |");
    EXPECT_EQ(Format("no arguments"), "no arguments");
}

TEST(Format, WrongOrMissingArgumentsRaise) {
    EXPECT_THROW(Format("%d", 1.5), vcl::EConvertError);
    EXPECT_THROW(Format("%f", 1), vcl::EConvertError);
    EXPECT_THROW(Format("%s", 5), vcl::EConvertError);
    EXPECT_THROW(Format("%d %d", 5), vcl::EConvertError);
    EXPECT_THROW(Format("%k", 1), vcl::EConvertError);
    EXPECT_THROW(Format("%5", 1), vcl::EConvertError);
    try {
        Format("%d", "x");
    } catch (const vcl::EConvertError& e) {
        EXPECT_EQ(e.Message, "Format '%d' invalid or incompatible with argument");
    }
}

TEST(Format, FloatToStrAndIntegers) {
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.0, "0"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-2.5e-7, "-2.5E-7"},
        {123456.7, "123456.7"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(vcl::FloatToStr(c.value), c.expected) << c.value;
    EXPECT_EQ(vcl::IntToStr(-5), "-5");
    EXPECT_EQ(vcl::IntToHex(255, 4), "00FF");
    EXPECT_EQ(vcl::IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(vcl::IntToHex(std::int64_t{-2}, 1), "FFFFFFFFFFFFFFFE");
}
