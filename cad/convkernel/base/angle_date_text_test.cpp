/*
 * Runs the angle, text base, fraction, scale and splitting functions over tables of inputs and
 * expected results, and streams the input into many checks so that a failing row can be told
 * apart. Where a debug assertion is expected, a DebugCapture collects its message for comparison.
 */
#include "cad/convkernel/base/angle_date_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cad/convkernel/base/convkernel_testing.h"

namespace {

TEST(AngleText, DegreesMinutesSecondsTexts) {
    const struct {
        double angle;
        int decimals, stay, roundFirst, wrap;
        const char *degrees, *minutes, *seconds;
    } cases[] = {
        {-0.5, 0, 0, 0, 0, "-0", "30", "0"},
        {359.999999, 2, -1, 0, 1, "0", "0", "0"},  // the seconds round to 60 and carry twice
        {359.999999, 2, -1, 0, 0, "360", "0", "0"},
        {12.5, 3, 3, 0, 1, "12", "30", "0.000"},
        {12.51, 2, -1, 0, 0, "12", "30", "36"},
        {-12.5, 1, 1, 0, 0, "-12", "30", "0.0"},
        {12.5172, 4, 0, 1, 0, "12", "31", "1"},  // rounded first: 12.5172 -> 31' 1.92"
        {725, 0, 0, 0, 1, "5", "0", "0"},
    };
    for (const auto& c : cases) {
        CString d, m, s;
        DecodeAngleDMSStr(c.angle, c.decimals, c.stay, d, m, s, c.roundFirst, c.wrap);
        EXPECT_STREQ(d, c.degrees) << c.angle;
        EXPECT_STREQ(m, c.minutes) << c.angle;
        EXPECT_STREQ(s, c.seconds) << c.angle;
    }
    // The blank after \xDF also ends the escape; a hex digit directly behind it would be read as
    // part of the code.
    EXPECT_STREQ(UIFormatDMSStr(12.5), "12 \xDF 30 ' 0.000 \"");
    EXPECT_STREQ(DecodeAngle60Str(30.5, 0, 0, "度", "分", "秒", 0, 0), "30度30分0秒");
}

// The last rows test the folding: -90 must act as 270, and full turns, even slightly overshot, as
// 0.
TEST(AngleText, TextBaseOfADirection) {
    const struct {
        double angle;
        int h, v;
    } cases[] = {{0, 0, 1},    {90, 1, 0},   {180, 2, 1},  {270, 1, 2},  {45, 0, 0},  {135, 2, 0},
                 {225, 2, 2},  {315, 0, 2},  {-90, 1, 2},  {360, 0, 1},  {-360, 0, 1}, {720.0000000001, 0, 1}};
    for (const auto& c : cases) {
        int h = -1, v = -1;
        GetTextBase(c.angle, h, v);
        EXPECT_EQ(h, c.h) << c.angle;
        EXPECT_EQ(v, c.v) << c.angle;
    }
    // Created after the loop, so the text compared below holds only the message of the NaN call.
    DebugCapture capture;
    int h = -1, v = -1;
    GetTextBase(std::numeric_limits<double>::quiet_NaN(), h, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(capture.text, "GetSegment() 方向判定不正!!!\n");
}

TEST(AngleText, FractionsBeyondTheMediantSearch) {
    const struct {
        double x;
        int result, numerator, denominator;
    } cases[] = {
        {0.375, 1, 3, 8},
        // Too large for the mediant search: the continued fraction gives it exactly.
        {2000000.5, 1, 4000001, 2},
        // The next convergent would leave 32 bits (6000000001 / 3000): the expansion stops
        // at the one before. The original wrapped it to a wrong fraction.
        {2000000.0 + 1.0 / 3000.0, 1, 2000000, 1},
        {3.0e9, 0, -1, -1},  // no convergent fits
        {-0.375, 0, -1, -1},
    };
    for (const auto& c : cases) {
        int n = -1, d = -1;
        EXPECT_EQ(FindFractionEx(c.x, n, d), c.result) << c.x;
        // Rows with result 0 carry -1 merely as filler; what the outputs hold after a failure is
        // not checked.
        if (c.result) {
            EXPECT_EQ(n, c.numerator) << c.x;
            EXPECT_EQ(d, c.denominator) << c.x;
        }
    }
}

TEST(AngleText, EqualScales) {
    const Scale a{1, 500}, b{2, 1000}, c{1, 600}, zero{0, 1};
    EXPECT_EQ(EqualScale(&a, &b), 1);
    EXPECT_EQ(EqualScale(&a, &c), 0);
    DebugCapture capture;
    EXPECT_EQ(EqualScale(&a, nullptr), 0);
    EXPECT_EQ(EqualScale(&zero, &a), 0);
    // The messages appear in call order: the null pointer first, then the scale whose first part
    // is 0.
    EXPECT_EQ(capture.text, "EqualScale()で引数がNULL\nEqualScale()で引数がZERO\n");
}

TEST(AngleText, SplitNeverCutsACharacter) {
    const struct {
        const char* text;
        const char* separators;
        std::vector<const char*> parts;
    } cases[] = {
        {"a  b", " ", {"a", "b"}},
        {",a,,b,", ",", {"a", "b"}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        // 表 is 95 5C and ソ 83 5C: "\" as a separator must not cut them.
        {"表\\ソ", "\\", {"表", "ソ"}},
        {"表ソ", "\\", {"表ソ"}},
        {"あ、い、う", "、", {"あ", "い", "う"}},
        {"", ",", {}},
    };
    for (const auto& c : cases) {
        CStringArray parts;
        // A wrong count must end the test here, because the loop below indexes the result by the
        // expected number of pieces.
        ASSERT_EQ(Split(c.text, c.separators, parts), static_cast<int>(c.parts.size())) << c.text;
        for (std::size_t i = 0; i < c.parts.size(); ++i) EXPECT_STREQ(parts.GetAt(static_cast<INT_PTR>(i)), c.parts[i]);
    }
}

}  // namespace
