#include "cad/wexformat/model/wex_textbox.h"

#include <gtest/gtest.h>

namespace tallis {
namespace {

TCood P(double x, double y) {
    return MakeCood(x, y, 0);
}

TEST(WexTextBox, MeasureTextCountsCharactersAndEscapes) {
    // Height 30, width 20, spacing 10: ExtentX = 2 * units + 1 * gaps.
    const struct {
        const char* text;
        double extentX;
    } cases[] = {
        {"AB", 2.5},              // units 1.0, gaps 0.5
        {"", 0},                  // a blank without width
        {"^uA", 1.0},             // one character of 0.5, no gap left
        {"^x", 2.5},              // caret and x: two characters
        {"表", 2.0},              // a double-byte character counts 1.0
        {"A表", 3.5},             // 1.5 units, the gap after A
        {"A^b表", 2 * 1.5 + 0.5},  // ^b after a single-byte character: 1.0, gap 0.5
        {"表^b表", 2 * 1.5 + 1.0},  // after a double-byte one: 0.5, the earlier gap of 1.0
        {"A^BB", 2 * 0.625 + 0.5},  // ^B on a single-byte character: 0.125
        {"^cAB", 2 * 1.0 + 0.5},
        {"A^b", 1.0},             // an escape with nothing after it
    };
    for (const auto& c : cases) {
        double x = -1, y = -1;
        EXPECT_TRUE(MeasureText(c.text, 30, 20, 10, false, x, y)) << c.text;
        EXPECT_DOUBLE_EQ(x, c.extentX) << c.text;
        EXPECT_DOUBLE_EQ(y, 3) << c.text;
    }
    double x = 0, y = 0;
    EXPECT_TRUE(MeasureText("AB", 30, 20, 10, true, x, y));
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 3 * 1.0 + 0.5);
    EXPECT_FALSE(MeasureText(std::string_view("\0A", 2), 30, 20, 10, false, x, y));
    // Only the first 255 bytes count.
    EXPECT_TRUE(MeasureText(std::string(300, 'A'), 10, 10, 0, false, x, y));
    EXPECT_DOUBLE_EQ(x, 127.5);

    EXPECT_EQ(FitCharSpacing("A", 30, 20, 10, false), 0);
    // "AB" with units 1.0 and gaps 0.5 at width 20 fills 10 mm with a spacing of 160.
    EXPECT_EQ(FitCharSpacing("AB", 30, 20, 10, false), 160);
    EXPECT_EQ(FitCharSpacing("AB", 30, 20, 10, true), 140);
    // (2.125 - 2) / 0.5 * 10 = 2.5 rounds to 2 (ties to even).
    EXPECT_EQ(FitCharSpacing("AB", 30, 20, 2.125, false), 2);
}

TEST(WexTextBox, FramesAndCentres) {
    // "AB" at height 30, width 20, spacing 10: 2.5 x 3.
    TTextFrame f{};
    EXPECT_TRUE(CalcTextBox(P(1, 1), "AB", 30, 0, 20, 10, 1, false, f));
    EXPECT_NEAR(f[2].X, 3.5, 1e-12);
    EXPECT_NEAR(f[2].Y, 4, 1e-12);
    const struct {
        int align;
        TCood q0;
    } placed[] = {{1, P(1, 1)},    {2, P(-0.25, 1)}, {3, P(-1.5, 1)},   {4, P(1, -0.5)},  {5, P(-0.25, -0.5)},
                  {6, P(-1.5, -0.5)}, {7, P(1, -2)},   {8, P(-0.25, -2)}, {9, P(-1.5, -2)}};
    for (const auto& c : placed) {
        TTextFrame g{};
        ASSERT_TRUE(CalcTextBox(P(1, 1), "AB", 30, 0, 20, 10, c.align, false, g));
        EXPECT_NEAR(g[0].X, c.q0.X, 1e-12) << c.align;
        EXPECT_NEAR(g[0].Y, c.q0.Y, 1e-12) << c.align;
        EXPECT_NEAR(g[2].X - g[0].X, 2.5, 1e-12) << c.align;
        EXPECT_NEAR(g[2].Y - g[0].Y, 3, 1e-12) << c.align;
        // The centre from the base point is the frame's middle.
        TCood centre;
        TextCentreFromAlign(P(1, 1), c.align, centre, 3, 2.5, 0);
        EXPECT_NEAR(centre.X, g[0].X + 1.25, 1e-12) << c.align;
        EXPECT_NEAR(centre.Y, g[0].Y + 1.5, 1e-12) << c.align;
    }
    // Turned a quarter: the base line runs up.
    EXPECT_TRUE(CalcTextBox(P(0, 0), "AB", 30, kPi2, 20, 10, 1, false, f));
    EXPECT_NEAR(f[1].X, 0, 1e-12);
    EXPECT_NEAR(f[1].Y, 2.5, 1e-12);
    EXPECT_NEAR(f[3].X, -3, 1e-12);
    // An unknown code leaves the frame alone.
    TTextFrame untouched{P(7, 7), P(7, 7), P(7, 7), P(7, 7)};
    EXPECT_TRUE(CalcTextBox(P(0, 0), "AB", 30, 0, 20, 10, 0, false, untouched));
    EXPECT_EQ(untouched[0].X, 7);

    TTextSeting setting;
    setting.Base.Height = 30;
    setting.Base.Width = 20;
    setting.Base.Spacing = 10;
    setting.Alignment = 9;
    TCood centre;
    EXPECT_TRUE(TextCentre(P(0, 0), "AB", setting, centre, 0));
    EXPECT_NEAR(centre.X, -1.25, 1e-12);
    EXPECT_NEAR(centre.Y, -1.5, 1e-12);
}

TEST(WexTextBox, AlignmentPointsAndCodes) {
    const struct {
        int align;
        bool vertical;
        TCood point;
    } cases[] = {
        {1, false, P(0, 0)}, {2, false, P(2, 0)}, {3, false, P(4, 0)}, {4, false, P(0, 0.5)},
        {5, false, P(2, 0.5)}, {6, false, P(4, 0.5)}, {7, false, P(0, 1)}, {8, false, P(2, 1)},
        {9, false, P(4, 1)}, {1, true, P(4, 0)}, {2, true, P(4.5, 0)}, {3, true, P(5, 0)},
        {4, true, P(2, 0)}, {5, true, P(4.5, 2)}, {6, true, P(5, 2)}, {7, true, P(0, 0)},
        {8, true, P(0.5, 0)}, {9, true, P(1, 0)},
    };
    for (const auto& c : cases) {
        TCood point = P(99, 99);
        TextAlignPoint(P(0, 0), P(4, 0), c.align, point, c.vertical, 1, 0);
        EXPECT_NEAR(point.X, c.point.X, 1e-12) << c.align << c.vertical;
        EXPECT_NEAR(point.Y, c.point.Y, 1e-12) << c.align << c.vertical;
    }
    const int directions[] = {8, 5, 6, 7, 4, 8, 0, 3, 2, 1, 8};
    for (int a = 0; a <= 10; ++a) EXPECT_EQ(AlignCodeToDirection(a), directions[a]) << a;
    const int horizontal[] = {1, 1, 2, 3, 6, 9, 8, 7, 4, 5};
    const int vertical[] = {7, 7, 4, 1, 2, 3, 6, 9, 8, 5};
    for (int c = 0; c <= 9; ++c) {
        EXPECT_EQ(ConvertAlignCode(c, false), horizontal[c]) << c;
        EXPECT_EQ(ConvertAlignCode(c, true), vertical[c]) << c;
    }
    EXPECT_EQ(ConvertAlignCode(12, false), 12);
}

}  // namespace
}  // namespace tallis
