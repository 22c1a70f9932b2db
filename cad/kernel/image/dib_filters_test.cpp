/*
 * Runs the point filters, turns, edge finding, thinning, expansion and fill of CQoDIB on small
 * images and compares the outcome pixel by pixel. One-bit images are drawn from rows of text and
 * read back as text, so a failure prints as a picture. Where an image must stay the same or come
 * back after two calls, a copy of its raw bytes is taken first. The progress callback is static
 * state shared by the images, so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/image/image_testing.h"

namespace {

using cad::image::testing::Quad;

// A one-bit image from rows of text, top row first: '#' black (index 0), '.' white.
void FromText(CQoDIB& dib, const std::vector<std::string>& rows) {
    // The first row sets the width, so rows must hold at least one string and the strings should
    // be equally long: sSetPixel refuses pixels beyond the width.
    dib.CreateNewDIB(1, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            dib.sSetPixel(static_cast<int>(x), static_cast<int>(y), Quad(0, 0, 0, rows[y][x] == '#' ? 0 : 1));
}
std::vector<std::string> ToText(CQoDIB& dib) {
    std::vector<std::string> rows;
    for (int y = 0; y < std::abs(dib.GetHeight()); ++y) {
        std::string row;
        for (int x = 0; x < dib.GetWidth(); ++x) row += dib.GetPixel(x, y).rgbReserved ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}
std::string Bits(CQoDIB& dib) {
    // The copy takes whole stored rows, padding included, and stays as it was while a filter
    // changes the image.
    return std::string(reinterpret_cast<const char*>(dib.GetPixelBits()),
                       dib.GetLineBytes() * std::abs(dib.GetHeight()));
}

TEST(DibFilters, MedianRemovesAnIsolatedPixelAndKeepsABorder) {
    CQoDIB dib;
    FromText(dib, {"##......",
                   "##......",
                   "##...#..",
                   "##......",
                   "##......"});
    // In a three by three window the pixel at (5, 2) is one black among eight white and loses. At
    // (1, 2) six of nine are black, at (2, 2) three of nine, so the border stays between columns 1
    // and 2.
    ASSERT_EQ(dib.DoDifference(0, 0), 0);
    EXPECT_EQ(ToText(dib), (std::vector<std::string>{"##......", "##......", "##......",
                                                    "##......", "##......"}));
    EXPECT_EQ(dib.GetModifyedFlag(), 0);
}

TEST(DibFilters, PointOperationsOnChannels) {
    // For these types an argument of 50 leaves the channels alone, while the ends 0 and 101 drive
    // them to one value.
    struct Case {
        int type, a;
        int expected;  // -1: unchanged
    } cases[] = {{4, 50, -1}, {4, 0, 0}, {4, 101, 255}, {5, 50, -1}, {5, 101, 255}, {6, 50, -1}, {6, 0, 0}};
    for (const Case& c : cases) {
        CQoDIB dib;
        dib.CreateNewDIB(24, 6, 4, 0);
        cad::image::testing::DrawPattern(dib);
        std::string before = Bits(dib);
        ASSERT_EQ(dib.DoDifference(c.type, c.a), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const std::uint8_t* p = dib.GetPixelBits() + dib.GetLineBytes() * y + 3 * x;
                const std::uint8_t* q = reinterpret_cast<const std::uint8_t*>(before.data()) +
                                        dib.GetLineBytes() * y + 3 * x;
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(p[ch], c.expected < 0 ? q[ch] : c.expected) << c.type << "/" << c.a;
            }
    }
    CQoDIB mono;
    mono.CreateNewDIB(1, 8, 8, 0);
    for (int type : {4, 5, 6}) EXPECT_EQ(mono.DoDifference(type, 50), -2);
}

TEST(DibFilters, PaletteImagesChangeTheirTableOnlyWhenGrey) {
    CQoDIB colour;
    colour.CreateNewDIB(8, 4, 4, 1);
    EXPECT_EQ(colour.DoDifference(5, 30), -2);
    EXPECT_EQ(colour.DoDifference(0, 0), -2);
    EXPECT_EQ(colour.DoDifference(20, 0), 0);  // turning needs no grey table
    CQoDIB grey;
    grey.CreateNewDIB(8, 4, 4, 0);
    grey.sSetPixel(1, 1, Quad(0, 0, 0, 100));
    std::string before = Bits(grey);
    ASSERT_EQ(grey.DoDifference(4, 0), 0);
    EXPECT_EQ(Bits(grey), before);
    EXPECT_EQ(grey.GetBitmapInfo()->bmiColors[200].rgbRed, 0);
    // The section's own table changed with it.
    CQoDIB copy;
    copy.AttachBitmap(grey.GetBitmapHandle(), 1);
    // Pixel (0, 0) still has the index 255 of a new white image; it reads as black through the
    // table taken from the bitmap.
    EXPECT_EQ(copy.GetPixel(0, 0).rgbRed, 0);
}

TEST(DibFilters, TurnsAndMirrorsUndoThemselves) {
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        CQoDIB dib;
        // Thirteen pixels end inside a byte at 1 and 4 bits, so a mirror that swapped whole bytes
        // would fail; seven rows leave a middle row that stays in place when turned.
        dib.CreateNewDIB(bits, 13, 7, 0);
        cad::image::testing::DrawPattern(dib);
        std::string before = Bits(dib);
        RGBQUAD corner = dib.GetPixel(0, 0);
        ASSERT_EQ(dib.DoDifference(20, 0), 0);
        // RGBQUAD has no comparison operator; the COLORREF form also carries rgbReserved, so
        // palette indexes are compared too.
        EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(0, 6)), CQoDIB::RGBQUADtoCOLORREF(corner));
        ASSERT_EQ(dib.DoDifference(20, 0), 0);
        EXPECT_EQ(Bits(dib), before) << bits;
        ASSERT_EQ(dib.DoDifference(21, 0), 0);
        EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(12, 0)), CQoDIB::RGBQUADtoCOLORREF(corner));
        ASSERT_EQ(dib.DoDifference(21, 0), 0);
        EXPECT_EQ(Bits(dib), before) << bits;
        ASSERT_EQ(dib.DoReverseData(), 0);
        EXPECT_NE(Bits(dib), before);
        ASSERT_EQ(dib.DoReverseData(), 0);
        EXPECT_EQ(Bits(dib), before);
    }
    CQoDIB empty;
    EXPECT_EQ(empty.DoDifference(0, 0), -1);
}

TEST(DibFilters, NoiseChangesAboutTheAskedShare) {
    CQoDIB dib;
    dib.CreateNewDIB(8, 100, 100, 0);
    ASSERT_EQ(dib.DoDifference(50, 30), 0);
    int changed = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) changed += dib.GetPixel(x, y).rgbReserved != 255;
    // 30 percent of 10000 pixels is 3000. With independent draws the standard deviation is about
    // 46, so limits 500 away leave room for chance.
    EXPECT_GT(changed, 2500);
    EXPECT_LT(changed, 3500);
}

TEST(DibFilters, EdgesOfABlackSquare) {
    CQoDIB dib;
    FromText(dib, {"..........",
                   "..........",
                   "..######..",
                   "..######..",
                   "..######..",
                   "..######..",
                   "..######..",
                   "..######..",
                   "..........",
                   ".........."});
    // (1, 1) touches one black pixel, (2, 2), and stays white, which cuts the outline's corners;
    // (3, 3) has eight black neighbours and turns white.
    ASSERT_EQ(dib.DoEdgeDetect(), 0);
    // White with two or more black neighbours turns black, black keeps its colour where
    // two or more neighbours are white: an outline two pixels wide.
    EXPECT_EQ(ToText(dib), (std::vector<std::string>{
                               "..........",
                               "..######..",
                               ".########.",
                               ".##....##.",
                               ".##....##.",
                               ".##....##.",
                               ".##....##.",
                               ".########.",
                               "..######..",
                               ".........."}));
    EXPECT_EQ(dib.GetModifyedFlag(), 1);
    CQoDIB grey;
    grey.CreateNewDIB(8, 4, 4, 0);
    EXPECT_EQ(grey.DoEdgeDetect(), -1);
    EXPECT_EQ(grey.DoExpansion(), -1);
    EXPECT_EQ(grey.DoThinning(0), -1);
}

TEST(DibFilters, ExpansionGrowsBlackIntoUnbackedWhite) {
    CQoDIB dib;
    FromText(dib, {".....",
                   ".#.#.",
                   ".#.#.",
                   ".#.#.",
                   "....."});
    // The rows above and below (2, 2) have black in columns 1 and 3, so it is filled. Above (2, 1)
    // lies row 0, white throughout, so that pixel stays white.
    ASSERT_EQ(dib.DoExpansion(), 0);
    // Only the white pixel with black above, below and beside it turns black; the
    // others keep a full white row of three above or below.
    EXPECT_EQ(ToText(dib), (std::vector<std::string>{".....", ".#.#.", ".###.", ".#.#.", "....."}));
    CQoDIB single;
    FromText(single, {".....", ".....", "..#..", ".....", "....."});
    std::string before = Bits(single);
    ASSERT_EQ(single.DoExpansion(), 0);
    EXPECT_EQ(Bits(single), before);
}

TEST(DibFilters, ThinningLeavesLinesOnePixelWide) {
    for (int type : {0, 1}) {
        std::vector<std::string> rows(11, std::string(50, '.'));
        for (int y = 3; y < 8; ++y)
            for (int x = 5; x < 45; ++x) rows[y][x] = '#';
        rows[1][2] = '#';  // a single pixel stays
        CQoDIB dib;
        FromText(dib, rows);
        ASSERT_EQ(dib.DoThinning(type), 0);
        std::vector<std::string> out = ToText(dib);
        EXPECT_EQ(out[1][2], '#') << type;
        int blackColumns = 0;
        // The bar covers columns 5 to 44 and rows 3 to 7. Three columns at each end are skipped,
        // as thinning may shape the ends differently, which leaves 42 - 8 = 34 columns to check.
        for (int x = 8; x < 42; ++x) {
            int inColumn = 0;
            for (int y = 2; y < 9; ++y) inColumn += out[y][x] == '#';
            EXPECT_EQ(inColumn, 1) << "type " << type << " column " << x;
            blackColumns += inColumn > 0;
        }
        EXPECT_EQ(blackColumns, 34);
        EXPECT_EQ(dib.GetModifyedFlag(), 1);
    }
}

TEST(DibFilters, ConnectivityNumber) {
    // x[0] is the pixel, x[1] to x[8] its neighbours in order round it. The expected values equal
    // the sum over k = 1, 3, 5, 7 of x[k] minus x[k] * x[k+1] * x[k+2], with x[9] read as x[1]:
    // for x1 x2 x3 set, 0 from k = 1 and 1 from k = 3.
    struct Case {
        int x[9];
        int expected;
    } cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{1, 1, 0, 0, 0, 0, 0, 0, 0}, 1},
        {{1, 1, 0, 0, 0, 1, 0, 0, 0}, 2},   // x1 and x5: two sides
        {{1, 1, 1, 1, 0, 0, 0, 0, 0}, 1},   // x1 x2 x3 joined
        {{1, -1, 0, 0, 0, 1, 0, 1, 0}, 3},  // -1 counts as foreground
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        int x[9];
        std::memcpy(x, c.x, sizeof x);
        EXPECT_EQ(CQoDIB::connect4(x), c.expected);
    }
}

int CancelAtOnce(int, long) {
    return 9999;
}

TEST(DibFilters, CancelLeavesTheImage) {
    CQoDIB dib;
    FromText(dib, {"........", "..####..", "..####..", "........"});
    std::string before = Bits(dib);
    CQoDIB::SetProgressFunc(CancelAtOnce, 0);
    EXPECT_EQ(dib.DoDifference(1, 0), -9999);
    EXPECT_EQ(dib.DoEdgeDetect(), -9999);
    EXPECT_EQ(dib.DoThinning(0), -9999);
    EXPECT_EQ(dib.DoThinning(1), -9999);
    // The callback is static and would cancel work in later tests. The checks before this line use
    // EXPECT and not ASSERT, so it is reached even when one of them fails.
    CQoDIB::SetProgressFunc(nullptr, 0);
    EXPECT_EQ(Bits(dib), before);
}

TEST(DibFilters, PaintFillFillsTheConnectedArea) {
    CQoDIB dib;
    dib.CreateNewDIB(24, 9, 5, 0);
    for (int y = 0; y < 5; ++y) dib.sSetPixel(4, y, Quad(0, 0, 0));  // a wall
    ASSERT_EQ(dib.DoPaintFill(1, 1, Quad(255, 0, 0)), 0);
    EXPECT_EQ(dib.GetPixel(0, 4).rgbRed, 255);
    EXPECT_EQ(dib.GetPixel(0, 4).rgbGreen, 0);
    EXPECT_EQ(dib.GetPixel(4, 2).rgbRed, 0);    // the wall
    EXPECT_EQ(dib.GetPixel(6, 2).rgbGreen, 255);  // beyond it, still white
    EXPECT_EQ(dib.DoPaintFill(9, 0, Quad(255, 0, 0)), -1);
    EXPECT_EQ(dib.DoPaintFill(-1, 0, Quad(255, 0, 0)), -1);
    CQoDIB empty;
    EXPECT_EQ(empty.DoPaintFill(0, 0, Quad(255, 0, 0)), -1);
    // On a palette image the brush takes the nearest entry.
    CQoDIB mono;
    mono.CreateNewDIB(1, 4, 4, 0);
    // (20, 20, 20) is 3 * 20 * 20 = 1200 from black and 3 * 235 * 235 = 165675 from white, so the
    // fill uses index 0.
    ASSERT_EQ(mono.DoPaintFill(0, 0, Quad(20, 20, 20)), 0);
    EXPECT_EQ(mono.GetPixel(3, 3).rgbReserved, 0);
}

}  // namespace
