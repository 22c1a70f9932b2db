/*
 * Checks how regions are built from pixels, combined, moved and used to limit pasting, and how two
 * images are combined into a new bitmap. Regions are read back as lists of rectangles and turned
 * into text, so the expected value states the exact runs and a failure shows them. New images are
 * white, so the tests draw other colours on them and often use white as the colour left out.
 * Handles made by TranslateRGN, MakeCombinedBitmap and qoMakeBitmapMask are deleted by the tests,
 * while a region given to an image stays with that image.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/kernel/image/image_testing.h"

namespace {

using cad::image::testing::Quad;

std::vector<RECT> Rects(HRGN region) {
    // The first call asks for the size. The region must be valid, as the header is read without a
    // check.
    DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<std::uint8_t> data(size);
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    GetRegionData(region, size, rgn);
    const RECT* r = reinterpret_cast<const RECT*>(rgn->Buffer);
    return std::vector<RECT>(r, r + rgn->rdh.nCount);
}
std::string Text(const std::vector<RECT>& rects) {
    std::string s;
    for (const RECT& r : rects)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    return s;
}

const RGBQUAD kWhite = Quad(255, 255, 255);

TEST(DibRegions, TransparentRegionOfRuns) {
    CQoDIB dib;
    dib.CreateNewDIB(24, 8, 3, 0);
    for (int x = 2; x < 5; ++x) dib.sSetPixel(x, 1, Quad(0, 0, 0));
    ASSERT_EQ(dib.MakeTransparentRGN(kWhite, 0), 0);
    // Columns 2, 3 and 4 of row 1 form a run whose right and bottom edges are one past the last
    // pixel.
    EXPECT_EQ(Text(Rects(dib.GetTransparentRGN())), "(2,1,5,2)");

    // Columns 0 to 4: black, white, black, white, black.
    CQoDIB row;
    row.CreateNewDIB(24, 5, 1, 0);
    for (int x : {0, 2, 4}) row.sSetPixel(x, 0, Quad(0, 0, 0));
    ASSERT_EQ(row.MakeTransparentRGN(kWhite, 0), 0);
    EXPECT_EQ(Text(Rects(row.GetTransparentRGN())), "(0,0,1,1)(2,0,3,1)(4,0,5,1)");
    ASSERT_EQ(row.MakeTransparentRGN(kWhite, 1), 0);
    EXPECT_EQ(Text(Rects(row.GetTransparentRGN())), "(0,0,1,1)(2,0,5,1)");

    CQoDIB none;
    EXPECT_EQ(none.MakeTransparentRGN(kWhite, 0), -1);
}

TEST(DibRegions, AndRegionLimitsTheTransparentRegion) {
    CQoDIB dib;
    dib.CreateNewDIB(8, 10, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) dib.sSetPixel(x, y, Quad(0, 0, 0, 0));
    // The whole image is black, so the region comes out as the AND rectangle and nothing else. The
    // image now owns the handle.
    dib.SetAndRGN(CreateRectRgn(3, 1, 6, 3));
    ASSERT_EQ(dib.MakeTransparentRGN(kWhite, 0), 0);
    EXPECT_EQ(Text(Rects(dib.GetTransparentRGN())), "(3,1,6,3)");
    // Depth changes keep the transparent region and drop the AND region.
    ASSERT_EQ(dib.DoChangeColorDepths(24, 0), 0);
    EXPECT_NE(dib.GetTransparentRGN(), nullptr);
    EXPECT_EQ(dib.GetAndRGN(), nullptr);
}

TEST(DibRegions, CombiningAndMoving) {
    CQoDIB dib;
    dib.CreateNewDIB(8, 10, 10, 0);
    HRGN given = CreateRectRgn(0, 0, 4, 4);
    EXPECT_EQ(dib.CombineTransparentRGN(given, RGN_OR), 0);
    EXPECT_EQ(dib.GetTransparentRGN(), given);  // taken
    HRGN more = CreateRectRgn(2, 0, 8, 2);
    // A 4 x 4 square joined with a bar 2 high that reaches column 7 is L-shaped, hence complex;
    // cutting that with the bar gives the bar, a single rectangle.
    EXPECT_EQ(dib.CombineTransparentRGN(more, RGN_OR), 3);  // complex
    EXPECT_EQ(dib.CombineTransparentRGN(more, RGN_AND), 2);  // simple
    EXPECT_EQ(Text(Rects(dib.GetTransparentRGN())), "(2,0,8,2)");
    DeleteObject(more);
    HRGN moved = dib.TranslateRGN(POINT{2, 0}, 0, 1.0, POINT{10, 20});
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Text(Rects(moved)), "(10,20,16,22)");
    DeleteObject(moved);
    HRGN twice = dib.TranslateRGN(POINT{0, 0}, 0, 2.0, POINT{0, 0});
    RECT box;
    GetRgnBox(twice, &box);
    // The bar is 6 wide, so scale 2 gives 12.
    EXPECT_EQ(box.right - box.left, 12);
    DeleteObject(twice);
    CQoDIB empty;
    EXPECT_EQ(empty.TranslateRGN(POINT{0, 0}, 0, 1, POINT{0, 0}), nullptr);
}

TEST(DibRegions, PasteCutsNegativeOffsets) {
    CQoDIB base, source;
    base.CreateNewDIB(24, 10, 10, 0);
    source.CreateNewDIB(24, 5, 5, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) source.sSetPixel(x, y, Quad(10 * x, 10 * y, 0));
    ASSERT_EQ(base.PasteDIB(source, POINT{-2, -3}), 0);
    // The cut is (2, 3), so the corner shows source pixel (2, 3), and (2, 1) shows (4, 4).
    EXPECT_EQ(base.GetPixel(0, 0).rgbRed, 20);
    EXPECT_EQ(base.GetPixel(0, 0).rgbGreen, 30);
    EXPECT_EQ(base.GetPixel(2, 1).rgbRed, 40);
    EXPECT_EQ(base.GetPixel(3, 0).rgbBlue, 255);  // beyond the source: untouched
    // Cutting 5 columns from a source 5 wide leaves nothing to draw.
    EXPECT_EQ(base.PasteDIB(source, POINT{-5, 0}), -1);
    // With a transparent region only its pixels are drawn.
    CQoDIB keyed;
    keyed.CreateNewDIB(24, 4, 1, 0);
    keyed.sSetPixel(1, 0, Quad(0, 0, 0));
    keyed.MakeTransparentRGN(kWhite, 0);
    CQoDIB under;
    under.CreateNewDIB(24, 8, 2, 0);
    for (int x = 0; x < 8; ++x) under.sSetPixel(x, 1, Quad(0, 255, 0));
    // Column 1 of keyed lands on 3 + 1 = 4; columns 3 and 5 keep their green because the region
    // does not contain them.
    ASSERT_EQ(under.PasteDIB(keyed, POINT{3, 1}), 0);
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(under.GetPixel(4, 1)), 0u);        // black drawn
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(under.GetPixel(3, 1)), 0x00FF00u);  // white left out
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(under.GetPixel(5, 1)), 0x00FF00u);
}

TEST(DibRegions, CombinedBitmaps) {
    CQoDIB base, overlay;
    base.CreateNewDIB(24, 10, 6, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) base.sSetPixel(x, y, Quad(0, 0, 200));
    overlay.CreateNewDIB(24, 4, 4, 0);  // white, with a red pixel
    overlay.sSetPixel(1, 1, Quad(255, 0, 0));
    // Transparent white: the base shows around the red pixel.
    HBITMAP made = base.MakeCombinedBitmap(1, RECT{0, 0, 0, 0}, POINT{8, 3}, overlay, kWhite, 1.0, 0, nullptr);
    ASSERT_NE(made, nullptr);
    CQoDIB result;
    result.AttachBitmap(made, 0);
    EXPECT_EQ(result.GetWidth(), 2);  // the overlay's part on the base
    EXPECT_EQ(result.GetHeight(), 3);
    // COLORREF has blue in its third byte, so blue 200 reads as 0xC80000.
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(result.GetPixel(0, 0)), 0xC80000u);
    result.DestroyDIB();
    DeleteObject(made);
    made = base.MakeCombinedBitmap(1, RECT{0, 0, 0, 0}, POINT{2, 1}, overlay, kWhite, 1.0, 0, nullptr);
    result.AttachBitmap(made, 0);
    // Result coordinates start at the overlap's corner, (2, 1) in the base, so the overlay's red
    // pixel stays at (1, 1).
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(result.GetPixel(1, 1)), 0x0000FFu);
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(result.GetPixel(2, 2)), 0xC80000u);
    result.DestroyDIB();
    DeleteObject(made);
    // A polygon paints the base with the transparent colour where the overlay is clear.
    POINT square[4] = {{2, 1}, {6, 1}, {6, 5}, {2, 5}};
    made = base.MakeCombinedBitmap(1, RECT{0, 0, 0, 0}, POINT{2, 1}, overlay, Quad(0, 255, 0), 1.0, 4, square);
    // No overlay pixel is green, so each one hides the polygon beneath it.
    result.AttachBitmap(made, 0);
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(result.GetPixel(1, 1)), 0x0000FFu);
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(result.GetPixel(0, 0)), 0xFFFFFFu);  // overlay white is not transparent here
    result.DestroyDIB();
    DeleteObject(made);
    // Plain mode copies the overlay's part; nothing covered gives null.
    made = base.MakeCombinedBitmap(0, RECT{0, 0, 0, 0}, POINT{2, 1}, overlay, kWhite, 1.0, 0, nullptr);
    result.AttachBitmap(made, 0);
    EXPECT_EQ(result.GetWidth(), 4);
    EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(result.GetPixel(0, 0)), 0xFFFFFFu);
    result.DestroyDIB();
    DeleteObject(made);
    // The left edge 20 lies beyond the base width 10, so the overlap is empty.
    EXPECT_EQ(base.MakeCombinedBitmap(0, RECT{0, 0, 0, 0}, POINT{20, 20}, overlay, kWhite, 1.0, 0, nullptr), nullptr);
    // Scale 2: half the size.
    made = base.MakeCombinedBitmap(1, RECT{0, 0, 0, 0}, POINT{0, 0}, overlay, kWhite, 2.0, 0, nullptr);
    result.AttachBitmap(made, 0);
    EXPECT_EQ(result.GetWidth(), 2);
    EXPECT_EQ(result.GetHeight(), 2);
    result.DestroyDIB();
    DeleteObject(made);
}

TEST(DibRegions, BitmapMasks) {
    CQoDIB dib;
    dib.CreateNewDIB(24, 6, 4, 0);
    for (int x = 0; x < 6; ++x) dib.sSetPixel(x, 2, Quad(0, 0, 0));
    dib.sSetPixel(0, 0, Quad(9, 9, 9));
    // The part starts at (1, 1), so the black row 2 of the bitmap is row 1 of the mask; the pixel
    // at (0, 0) lies outside the part.
    HRGN mask = qoMakeBitmapMask(0, 0xFFFFFF, dib.GetBitmapHandle(), 1, 1, 3, 2);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(Text(Rects(mask)), "(0,1,3,2)");  // relative to the part's corner
    DeleteObject(mask);
    // The colour taken from the pixel at (x, y): everything but that pixel's colour.
    mask = qoMakeBitmapMask(0x10, 0, dib.GetBitmapHandle(), 0, 0, 0, 0);
    // Row 0 loses the key pixel (0, 0). Rows 1 to 3 give equal runs, one per row, which the region
    // joins into one rectangle.
    EXPECT_EQ(Text(Rects(mask)), "(1,0,6,1)(0,1,6,4)");
    DeleteObject(mask);
    EXPECT_EQ(qoMakeBitmapMask(0, 0, nullptr, 0, 0, 0, 0), nullptr);
}

}  // namespace
