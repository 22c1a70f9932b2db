/*
 * Checks the tables and helpers against sample values, including last entries, a width one
 * millimetre off and trail bytes that equal ASCII characters.
 */
#include "cad/wexformat/model/wex_types.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tallis {
namespace {

TEST(WexTypes, PaperKindsByWidth) {
    EXPECT_EQ(PaperKindByWidth(420), A3);
    EXPECT_EQ(PaperKindByWidth(1682), A2A);
    // 1189 is also the short side of 2A; A0 is found because only Width is compared.
    EXPECT_EQ(PaperKindByWidth(1189), A0);
    EXPECT_EQ(PaperKindByWidth(100), Zukei);
    EXPECT_FALSE(PaperKindByWidth(421));
    EXPECT_STREQ(kPaperTable[A4A].Name, "4A");
    EXPECT_EQ(kPaperTable[Zukei].Name, nullptr);
}

TEST(WexTypes, DefaultSurveySettings) {
    const TSurveySeting s = DefaultSurveySeting();
    EXPECT_EQ(s.KindNames[0], "なし");
    EXPECT_EQ(s.KindNames[9], "幅杭");
    EXPECT_EQ(s.KindPens[4], 1);
    EXPECT_EQ(s.KindShow[9], 1);
    // DefaultSurveySeting does not assign this; the 3 comes from the member initialiser in the
    // header.
    EXPECT_EQ(s.PointDisplay, 3);
    EXPECT_EQ(s.AreaDisplay, 0);
    const TTextSeting& point = s.PointLabelSettings[2];
    // Still 20 although the same label object was later raised to 30 for the area labels.
    EXPECT_EQ(point.Base.Height, 20);
    EXPECT_EQ(point.Base.FontName, "ＭＳ ゴシック");
    EXPECT_EQ(point.Alignment, 1);
    EXPECT_EQ(point.BackColor, 0xFFFFFF);
    const TTextSeting& area = s.AreaLabelSettings[3];
    EXPECT_EQ(area.Base.Width, 30);
    EXPECT_EQ(area.Alignment, 5);
    EXPECT_EQ(area.Base.Pen, 1);
}

TEST(WexTypes, NameTables) {
    // ftOleObj is 18, the last index, so a name missing earlier in the table would show here.
    EXPECT_STREQ(kFeatureTypeNames[ftOleObj], "OLEオブジェクト");
    EXPECT_STREQ(kGroupLetters[15], "F");
    EXPECT_STREQ(kDimKindNames[1], "縦　寸法");  // an ideographic space
    EXPECT_EQ(std::strlen(kDimKindNames[1]), 8u);  // four double-byte characters
    EXPECT_EQ(kDimKindTable[10], 10);
    EXPECT_STREQ(kDxfLineTypeNames[9], "CONTINUOUS");
    EXPECT_EQ(kPenLineWidths[8], 2.0);
    EXPECT_EQ(kSurveyUnitFactors[1], 304.8);
    EXPECT_EQ(kBitTable[7], 128);
}

TEST(WexTypes, ReplaceAllTextIgnoresLetterCaseOnly) {
    EXPECT_EQ(ReplaceAllText("A.JWW and a.jww", ".jww", ".sfc"), "A.sfc and a.sfc");
    // Inserted text is not scanned again: each of the three letters becomes two, giving six, and
    // the loop ends.
    EXPECT_EQ(ReplaceAllText("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
    // "表" is 95 5C: its trail byte is no backslash to replace.
    EXPECT_EQ(ReplaceAllText("表\\", "\\", "/"), "表/");
    // A trail byte in the letter range is no letter either: "ア" is 83 41.
    EXPECT_EQ(ReplaceAllText("アa", "a", "b"), "アb");
}

}  // namespace
}  // namespace tallis
