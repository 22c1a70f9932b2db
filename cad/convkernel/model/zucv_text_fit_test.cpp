// Text metrics and fitting: character counts, widths, offset codes and the fitting of a
// text into a box by its spacing mode.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_font_style.h"

namespace {

ChrInfo Info(double height, int fontNo) {
    ChrInfo info{};
    info.Height = height;
    info.Attr.FontNo = static_cast<std::uint8_t>(fontNo);
    return info;
}

ArrangeParam Identity() {
    ArrangeParam place{};
    place.Zoom = {1.0, 1.0};
    return place;
}

TEST(ZuCvTextFit, CharactersAndWidths) {
    EXPECT_EQ(CZuCvCadUtils::KLen("図面表AB"), 5);  // 表 has the trail byte 0x5C
    EXPECT_EQ(CZuCvCadUtils::KLen(""), 0);
    ChrInfo info{};
    info.Width = 2;
    info.Space = 1;
    EXPECT_DOUBLE_EQ(CZuCvCadUtils::GetTextWidth(nullptr, info, "図面表AB"), 8 * 2 + 4 * 1);
    EXPECT_DOUBLE_EQ(CZuCvCadUtils::GetTextWidth(nullptr, info, ""), 0);
}

TEST(ZuCvTextFit, OffsetCodes) {
    const struct {
        int code, vertical, first, second;
    } cases[] = {
        {0x21, 0, 1, 1}, {0x21, 1, 1, 1}, {0x03, 0, 0, 3}, {0x00, 0, 0, 0}, {0x10, 0, 0, 0},
        {0x30, 0, 2, 0}, {0x70, 0, 2, 0}, {0x32, 1, 0, 2}, {0x02, 1, 0, 0},
    };
    for (const auto& c : cases) {
        std::uint8_t first = 9, second = 9;
        CZuCvCadUtils::GetTextOffset(c.code, first, second, c.vertical);
        EXPECT_EQ(first, c.first) << c.code;
        EXPECT_EQ(second, c.second) << c.code;
    }
}

TEST(ZuCvTextFit, CalcTextWidthFillsTheTarget) {
    ChrInfo info = Info(10, 0);
    CZuCvCadUtils::CalcTextWidth(nullptr, info, "ABCD", 30, 0);
    EXPECT_DOUBLE_EQ(info.Width, 5);
    EXPECT_NEAR(info.Space, 10.0 / 3, 1e-6);

    info = Info(10, 0);
    info.Space = 7;
    CZuCvCadUtils::CalcTextWidth(nullptr, info, "ABCD", 12, 0);  // 20 wider than 12
    EXPECT_DOUBLE_EQ(info.Space, 0);
    EXPECT_DOUBLE_EQ(info.Width, 3);

    info = Info(10, 0);
    info.Width = 1.5;
    CZuCvCadUtils::CalcTextWidth(nullptr, info, "ABCD", 20, 0);  // already fits: unchanged
    EXPECT_DOUBLE_EQ(info.Width, 1.5);
}

TEST(ZuCvTextFit, WithoutAFontStyleOnlyTheWidthIsSet) {
    CZuCvFig fig;
    ChrInfo info = Info(4, 250);
    info.Attr.Vbase = 7;
    DPoint base{1, 1};
    CZuCvCadUtils::GetTextWidOffset(&fig, 0x05, 1, 30, base, info, "ABCDEFGHIJ", Identity());
    EXPECT_DOUBLE_EQ(info.Width, 2);
    EXPECT_EQ(info.Attr.Vbase, 7);
    EXPECT_DOUBLE_EQ(base.x, 1);
}

struct FitCase {
    int code, fit;
    double width;
    const char* text;
    double wantWidth, wantSpace, wantX;
    int wantHbase;
};

TEST(ZuCvTextFit, SpacingModesOfFitting) {
    CZuCvFig fig;
    const int font = GetGothicFontNo(&fig);
    ASSERT_GE(font, 0);
    CQoFontStyle* style = fig.GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(font));
    ASSERT_NE(style, nullptr);
    // Height 4 (half 2), ten single-byte characters into 30: n = 15 >= 10, spread 10 / 9.
    const double s = 10.0 / 9;
    const FitCase cases[] = {
        {0x04, 1, 30, "ABCDEFGHIJ", 2, s, 15, 1},                 // mode 1, left: centred, moved by W/2
        {0x08, 1, 30, "ABCDEFGHIJ", 2, 9 * s / 10, 15, 1},        // mode 2
        {0x0C, 1, 30, "ABCDEFGHIJ", 2, 9 * s / 11, 15, 1},        // mode 3
        {0x06, 1, 30, "ABCDEFGHIJ", 2, s, -15, 1},                // mode 1 from the right end
        {0x04, 1, 10, "ABCDEFGHIJ", 1, 0, 5, 1},                  // too long: narrowed to W / L
        {0x00, 1, 10, "ABCDEFGHIJ", 1, 0, 0, 0},                  // no mode, left: narrowed only
        {0x01, 1, 30, "ABCDEFGHIJ", 2, 0, 15, 1},                 // no mode, centre: moved by W/2
        {0x02, 1, 30, "ABCDEFGHIJ", 2, 0, 30, 2},                 // no mode, right: moved by W
        {0x04, 0, 30, "ABCDEFGHIJ", 2, 0, 0, 0},                  // without fitting
        {0x84, 1, 30, "ABCDEFGHIJKLMNOP", 2, 22.0 / 3, 15, 1},    // first quarter "ABCD" only
    };
    for (const FitCase& c : cases) {
        // A variable-pitch face takes its measured width where nothing narrows the text.
        double natural = 2;
        double ratio = 0;
        if (style->IsVariablePitch() != 0 &&
            CZuCvCadUtils::GetDetailTextRatio(c.text, style->GetFaceName(), 0, ratio) != 0) {
            natural = 4 * ratio;
        }
        ChrInfo info = Info(4, font);
        DPoint base{0, 0};
        CZuCvCadUtils::GetTextWidOffset(&fig, c.code, c.fit, c.width, base, info, c.text, Identity());
        SCOPED_TRACE(c.code);
        EXPECT_NEAR(info.Width, c.wantWidth == 2 ? natural : c.wantWidth, 1e-9);
        EXPECT_NEAR(info.Space, c.wantSpace, 1e-9);
        EXPECT_NEAR(base.x, c.wantX, 1e-9);
        EXPECT_NEAR(base.y, 0, 1e-9);
        EXPECT_EQ(info.Attr.Hbase, c.wantHbase);
    }
}

// A code whose fitted part is empty (bit 7 on a text of fewer than four bytes, or an
// empty text) spreads by nothing in every mode, written or vertical.
TEST(ZuCvTextFit, AnEmptyFittedPartSpreadsByNothing) {
    CZuCvFig fig;
    const int font = GetGothicFontNo(&fig);
    for (const int option : {0, 1}) {
        for (const int code : {0x84, 0x88, 0x8C, 0x08}) {
            ChrInfo info = Info(4, font);
            info.Attr.Option = static_cast<std::uint8_t>(option);
            DPoint base{0, 0};
            CZuCvCadUtils::GetTextWidOffset(&fig, code, 1, 30, base, info, code == 0x08 ? "" : "ABC", Identity());
            SCOPED_TRACE(code + 0x100 * option);
            EXPECT_EQ(info.Space, 0.0);
            EXPECT_FALSE(std::isnan(info.Width));
        }
    }
}

TEST(ZuCvTextFit, VerticalWritingTurnsTheSlope) {
    CZuCvFig fig;
    const int font = GetGothicFontNo(&fig);
    ChrInfo info = Info(4, font);
    info.Attr.Option = 1;
    DPoint base{0, 0};
    CZuCvCadUtils::GetTextWidOffset(&fig, 0x21, 0, 30, base, info, "ABC", Identity());
    EXPECT_DOUBLE_EQ(info.Slope, 90);
    EXPECT_EQ(info.Attr.Vbase, 1);
    EXPECT_EQ(info.Attr.Hbase, 1);
    // Mode 1 into 30 with Height 4: three characters of 4, spread (30 - 12) / 2 = 9.
    info = Info(4, font);
    info.Attr.Option = 1;
    CZuCvCadUtils::GetTextWidOffset(&fig, 0x04, 1, 30, base, info, "ABC", Identity());
    EXPECT_DOUBLE_EQ(info.Space, 9);
    EXPECT_DOUBLE_EQ(info.Slope, 90);
}

TEST(ZuCvTextFit, DetailRatioIsMeasured) {
    double ratio = -1;
    EXPECT_EQ(CZuCvCadUtils::GetDetailTextRatio("", "ＭＳ ゴシック", 0, ratio), 0);
    EXPECT_DOUBLE_EQ(ratio, -1);
    ASSERT_EQ(CZuCvCadUtils::GetDetailTextRatio("ABCD", "ＭＳ ゴシック", 0, ratio), 1);
    // A half-width letter of a Gothic face is about half as wide as the line is high.
    EXPECT_GT(ratio, 0.3);
    EXPECT_LT(ratio, 0.7);
}

}  // namespace
