/*
 * Checks the small helpers against tables of inputs and results, and with them the row size, page
 * box and page matrix functions of the page and image records. The cases sit on the edges: ties in
 * rounding, names without digits, a double-byte character ending in a backslash byte, and a page
 * turned by 90 degrees.
 */
#include "cad/pdfimport/pipeline/pdfhelpers.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/pdf/pdfcolor.h"
#include "cad/pdfimport/pdf/pdfpage.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"

namespace {

TEST(PageHelpers, SmallRoutinesByTable) {
    Cwstring joined;
    for (const char* folder : {"C:\\a", "C:\\a\\"}) {
        ASSERT_EQ(PathJoin(folder, &joined, "x.prop"), 0);
        EXPECT_STREQ(joined.GetText(), "C:\\a\\x.prop");
    }
    PathJoin(nullptr, &joined, "x.prop");
    EXPECT_STREQ(joined.GetText(), ".\\x.prop");
    // Under Shift-JIS "表" ends in 0x5C: it is no separator.
    ASSERT_GE(LoadJapaneseLocale().first, 0);
    // The locale has to be loaded before this call, since the character length decides whether
    // 0x5C stands alone.
    PathJoin("\x95\x5C", &joined, "x");
    EXPECT_STREQ(joined.GetText(), "\x95\x5C\\x");
    EXPECT_EQ(PathJoin("a", nullptr, "x"), -11);

    // 134 leaves 44 over 90 and falls back; -136 leaves -46 and moves on to -180.
    const std::pair<double, double> angles[] = {{89.9, 90}, {-46, -90}, {44, 0}, {45, 90}, {-45, -90}, {134, 90}, {-136, -180}};
    for (auto [in, out] : angles) EXPECT_EQ(RoundToRightAngle(in), out) << in;

    // "G1F" is read as hexadecimal and "g31" as decimal, and both give 31.
    const std::pair<const char*, long> glyphs[] = {{"G1F", 31}, {"g31", 31}, {"Gx", 0}, {"glyph", 0}, {"G", 0}, {"g", 0}, {nullptr, 0}};
    for (auto [name, number] : glyphs) EXPECT_EQ(ParseGlyphNumber(name), number) << (name ? name : "null");

    EXPECT_EQ(CompareFontNames("ABCDEF+Arial", "Arial"), 0);
    // Without its prefix the second name is "Arial-Bold"; the shorter name sorts first.
    EXPECT_EQ(CompareFontNames("Arial", "XYZ+Arial-Bold"), -1);
    EXPECT_EQ(IsDecimalDigits(""), 1);
    EXPECT_EQ(IsDecimalDigits("12a"), 0);
    EXPECT_EQ(IsHexDigits("0aF9"), 1);
    EXPECT_EQ(IsHexDigits("0g"), 0);

    unsigned char bytes[] = {0x00, 0xF0, 0x5A};
    InvertBytes(3, bytes);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x0F);
    EXPECT_EQ(bytes[2], 0xA5);
}

TEST(PageHelpers, ImageRowBytesByColourSpaceKind) {
    EXPECT_EQ(ImageRowBytes(1, 10, 8, nullptr), 30);
    EXPECT_EQ(ImageRowBytes(2, 10, 1, nullptr), 2);
    EXPECT_EQ(ImageRowBytes(6, 3, 8, nullptr), 12);
    // 5 samples of 4 bits are 20 bits, rounded up to 3 bytes.
    EXPECT_EQ(ImageRowBytes(3, 5, 4, nullptr), 3);
    EXPECT_EQ(ImageRowBytes(5, 10, 8, nullptr), -23);
    EXPECT_EQ(ImageRowBytes(8, 10, 8, nullptr), -23);
}

TEST(PageHelpers, PageBoxAndMatrixFollowTheRotation) {
    Cpdfpage page;
    page.m_mediabox = new double[4]{0, 0, 600, 400};
    page.m_cropbox = new double[4]{-10, 20, 700, 380};
    page.m_rotate = 90;
    ASSERT_EQ(PageBoxSize(&page), 0);
    // The crop box is cut to the media box: -10 becomes 0 and 700 becomes 600.
    EXPECT_EQ(page.m_cropbox[0], 0);
    EXPECT_EQ(page.m_cropbox[1], 20);
    EXPECT_EQ(page.m_cropbox[2], 600);
    EXPECT_EQ(page.m_cropbox[3], 380);
    EXPECT_EQ(page.m_pagearea[2], 360);  // exchanged by the quarter turn
    EXPECT_EQ(page.m_pagearea[3], 600);
    double m[6];
    ASSERT_EQ(PageMatrix(&page, m), 0);
    // The crop box's corners land on the rotated page's corners.
    auto map = [&](double x, double y) { return std::pair{m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]}; };
    // The page is 360 wide and 600 high after the turn, so these are two opposite corners.
    EXPECT_EQ(map(0, 20), (std::pair<double, double>{0, 600}));
    EXPECT_EQ(map(600, 380), (std::pair<double, double>{360, 0}));
}

}  // namespace
