#include "platform/sxf/sfc_syntax.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/sxf/sxf_structs.h"

namespace platform::sxf {
namespace {

// How SFC numbers were written before: the C library's "%.6f", and "%.*f" with 15
// significant digits for angles. The files written must not change by a digit.
std::string PrintfLength(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.6f", value);
    return buffer;
}

std::string PrintfAngle(double value) {
    const double magnitude = std::fabs(value);
    int integerDigits = 1;
    if (magnitude >= 1) integerDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = integerDigits >= 15 ? 0 : 15 - integerDigits;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Values that show a rounding fault: exact halves at the last written digit (q / 2^(d+1)
// with q odd is a tie at d decimals), their neighbours one step either side, signed
// zeros, the extremes of the type, whole numbers past 2^53, and random values over
// thirty decades of both signs.
std::vector<double> Values() {
    std::vector<double> v = {0.0,     -0.0,    1e-9,    -1e-9,   5e-7,     -5e-7,   4.9999999e-7, 0.5,
                             -0.5,    1.5,     2.5,     -2.5,    0.0000015, 0.0000025, 123.4564995, 1e15,
                             1e15 - 0.5, 999999999999999.5, 1e16 + 2, 9007199254740993.0, 1e22, 1e300,
                             -1e300,  DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, 5e-324, -5e-324, 2.83464566,
                             841.0 / 2.83464566, -1189.0 / 2.83464566, 359.99999999999997, 0.1, 0.2, 0.3};
    for (int d = 1; d <= 16; ++d) {
        for (int q = 1; q < 400; q += 2) {
            const double tie = std::ldexp(q, -(d + 1));
            for (double x : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e9)}) {
                v.push_back(x);
                v.push_back(-x);
                v.push_back(x + 1000);
            }
        }
    }
    std::mt19937_64 random(20261230);
    std::uniform_real_distribution<double> exponent(-12, 18), unit(0, 1);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::pow(10.0, exponent(random));
        v.push_back(unit(random) < 0.5 ? -x : x);
    }
    return v;
}

TEST(SfcNumbers, LengthsAndAnglesHaveTheDigitsOfTheCLibrary) {
    for (double x : Values()) {
        ASSERT_EQ(FormatLength(x), PrintfLength(x)) << std::hexfloat << x;
        ASSERT_EQ(FormatAngle(x), PrintfAngle(x)) << std::hexfloat << x;
    }
    EXPECT_EQ(FormatLength(-0.0), "-0.000000");
    EXPECT_EQ(FormatLength(-1e-9), "-0.000000");
    EXPECT_EQ(FormatLength(1.0 / 128), "0.007812");  // a tie goes to the even digit
    EXPECT_EQ(FormatLength(3.0 / 128), "0.023438");
    EXPECT_EQ(FormatAngle(90.0), "90.0000000000000");
    EXPECT_EQ(FormatLength(1e300).size(), 301u + 7u);
}

TEST(SfcNumbers, LengthsKeepEveryDigitAtTheEdgesOfTheirWidth) {
    // Each count of whole digits from one to nine, a carry through all of them, signs on
    // values that round to zero, and the products next to 10^14, whose rounding gives a
    // ninth whole digit.
    const struct {
        double value;
        const char* written;
    } cases[] = {
        {0.0, "0.000000"},
        {-0.0, "-0.000000"},
        {-4e-7, "-0.000000"},
        {4.9999999e-7, "0.000000"},
        {5.0000001e-7, "0.000001"},
        {0.0000125, "0.000013"},
        {9.9999994, "9.999999"},
        {9.9999996, "10.000000"},
        {-99.9999996, "-100.000000"},
        {999.9999996, "1000.000000"},
        {1234.5, "1234.500000"},
        {10203.040506, "10203.040506"},
        {-987654.3210987, "-987654.321099"},
        {999999.9999996, "1000000.000000"},
        {1000000.0000001, "1000000.000000"},
        {0.001002, "0.001002"},
        {12345678.000001, "12345678.000001"},
        {99999999.999999, "99999999.999999"},
        {99999999.9999996, "100000000.000000"},
        {-99999999.9999999, "-100000000.000000"},
        {100000000.0, "100000000.000000"},
        {123456789.5, "123456789.500000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLength(c.value), c.written) << c.written;
        EXPECT_EQ(PrintfLength(c.value), c.written) << c.written;
        PolylineStruct line{};
        line.number = 2;
        line.x = line.y = {c.value, 1.0};
        std::string out, error;
        ASSERT_TRUE(WriteSfcArguments(Item::Polyline, &line, out, error)) << error;
        EXPECT_EQ(out, "'0','0','0','0','2','(" + std::string(c.written) + ",1.000000)','(" + c.written + ",1.000000)'");
        // A single length, in the default mode and in another.
        for (int mode : {FE_TONEAREST, FE_UPWARD}) {
            LineStruct segment{1, 2, 3, 4, c.value, -0.5, 1e300, 7.0};
            ASSERT_EQ(std::fesetround(mode), 0);
            out.clear();
            const bool written = WriteSfcArguments(Item::Line, &segment, out, error);
            const std::string expected = "'1','2','3','4','" + PrintfLength(c.value) + "','" + PrintfLength(-0.5) +
                                         "','" + PrintfLength(1e300) + "','" + PrintfLength(7.0) + "'";
            std::fesetround(FE_TONEAREST);
            ASSERT_TRUE(written) << error;
            EXPECT_EQ(out, expected) << mode;
        }
    }
}

TEST(SfcNumbers, AnotherRoundingModeIsTheCLibrarysToo) {
    const double values[] = {1.0 / 128, -1.0 / 128, 0.1, -0.1, 2.83464566, 1e-7, -1e-7, 123456.0000005};
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (double x : values) {
            EXPECT_EQ(FormatLength(x), PrintfLength(x)) << mode << " " << x;
            EXPECT_EQ(FormatAngle(x), PrintfAngle(x)) << mode << " " << x;
        }
        std::fesetround(FE_TONEAREST);
    }
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const std::string up = FormatLength(1e-7);
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(up, "0.000001");
}

TEST(SfcNumbers, ListsOfLengthsAreWrittenInTheFeatureArguments) {
    // A polyline's coordinate lists take the same digits as single lengths.
    PolylineStruct line{};
    line.layer = 1, line.color = 2, line.type = 3, line.line_width = 4, line.number = 3;
    line.x = {0.0000005, -0.0, 1.0 / 128};
    line.y = {1e7 + 0.25, -2.5e-7, 12.3456785};
    std::string out = "polyline_feature(", error;
    ASSERT_TRUE(WriteSfcArguments(Item::Polyline, &line, out, error)) << error;
    EXPECT_EQ(out, "polyline_feature('1','2','3','4','3','(" + PrintfLength(0.0000005) + ",-0.000000,0.007812)','(" +
                       PrintfLength(1e7 + 0.25) + "," + PrintfLength(-2.5e-7) + "," + PrintfLength(12.3456785) + ")'");
    // A value far longer than the others between them, and a list in another rounding
    // mode, whose digits the C library gives.
    const std::vector<double> values = {1.5, -1e300, 123456789.25, 0.1, 1e14, -0.0000025, 7.0};
    for (int mode : {FE_TONEAREST, FE_UPWARD}) {
        line.number = static_cast<std::int32_t>(values.size());
        line.x = line.y = values;
        ASSERT_EQ(std::fesetround(mode), 0);
        std::string expected = "'(";
        for (std::size_t i = 0; i < values.size(); ++i) expected += (i ? "," : "") + PrintfLength(values[i]);
        expected += ")'";
        out.clear();
        const bool written = WriteSfcArguments(Item::Polyline, &line, out, error);
        std::fesetround(FE_TONEAREST);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(out, "'1','2','3','4','7'," + expected + "," + expected) << mode;
    }
}

TEST(SfcTexts, BackslashesAreDoubledOutsideDoubleByteCharactersAndAHalfCharacterFails) {
    // 0x83 0x5C is a double-byte character whose trail byte is a backslash: kept as it is.
    TextStruct text{};
    text.layer = 1, text.color = 2, text.font = 3, text.b_pnt = 1, text.direct = 1;
    std::snprintf(text.str, sizeof text.str, "%s", "a\\b\x83\x5c\\");
    std::string out, error;
    ASSERT_TRUE(WriteSfcArguments(Item::Text, &text, out, error)) << error;
    const std::string quoted = "'1','2','3',\\'a\\\\b\x83\x5c\\\\\\',";
    EXPECT_EQ(out.substr(0, quoted.size()), quoted);
    std::snprintf(text.str, sizeof text.str, "%s", "ab\x83");
    out = "kept";
    EXPECT_FALSE(WriteSfcArguments(Item::Text, &text, out, error));
    EXPECT_NE(error.find("2 バイト文字の途中で終わっています"), std::string::npos) << error;
    EXPECT_EQ(out, "kept") << "nothing of the struct is left";
}

}  // namespace
}  // namespace platform::sxf
