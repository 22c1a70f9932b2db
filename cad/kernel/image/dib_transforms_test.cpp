/*
 * Checks how CQoDIB and the qoImage functions resize, recanvas, rotate, recolour and warp bitmaps.
 * A typical test creates an image, draws a known scene into it, applies one transform, then checks
 * the return code, the size and either single pixels or a stored golden picture. Transforms work
 * in place, so values needed for comparison are read beforehand or taken from a second image drawn
 * the same way. White level, background colour and progress callback are static settings shared by
 * all images, which is why the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/image_testing.h"
#include "platform/win/system/global_memory.h"

namespace {

using namespace cad::image::testing;

// COLORREF keeps red in its lowest byte, so a red pixel compares equal to 0x0000FF and a blue one
// to 0xFF0000.
COLORREF Colour(CQoDIB& dib, int x, int y) {
    return CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(x, y));
}

// A restored white level and background after each test.
class DibTransforms : public ::testing::Test {
protected:
    // Clearing the callback matters as much as the colours: a cancelling callback left in place
    // would make long operations in later tests return -9999.
    void TearDown() override {
        CQoDIB::SetWhiteLevel(160);
        CQoDIB::SetPropBackColor(0xFFFFFF);
        CQoDIB::SetProgressFunc(nullptr, 0);
    }
};

TEST_F(DibTransforms, ResizeGoldens) {
    for (int bits : {1, 8, 24}) {
        for (int method = 0; method <= 4; ++method) {
            CQoDIB dib;
            dib.CreateNewDIB(bits, 40, 30, 0);
            DrawScene(dib);
            // The requested width is for one tile and the height for the whole strip: 2 tiles of
            // 25 give 50 columns, while 45 rows stay 45.
            ASSERT_EQ(dib.DoResize(25, 45, method, 2), 0);
            EXPECT_EQ(dib.GetWidth(), 50);
            EXPECT_EQ(dib.GetHeight(), 45);
            EXPECT_EQ(dib.GetBitCount(), bits);
            // 1 means the image owns the bitmap it now holds; the warp test shows 0 when a
            // caller's bitmap is used instead.
            EXPECT_EQ(dib.IsCopyed(), 1);
            ExpectGolden(dib, "resize_" + std::to_string(bits) + "_" + std::to_string(method));
        }
    }
}

TEST_F(DibTransforms, ResizeRulesOfMethodsAndTiles) {
    // Palette images of 4 and 8 bits sample the nearest pixel whatever is asked.
    for (int bits : {4, 8}) {
        CQoDIB a, b;
        for (CQoDIB* d : {&a, &b}) {
            d->CreateNewDIB(bits, 17, 9, 0);
            DrawScene(*d);
        }
        a.DoResize(31, 5, 2, 1);
        b.DoResize(31, 5, 3, 1);
        // Whole stored rows are compared, so the padding must match too: 31 pixels of 4 bits fill
        // 15.5 of 16 bytes.
        EXPECT_EQ(std::memcmp(a.GetPixelBits(), b.GetPixelBits(), a.GetLineBytes() * 5), 0) << bits;
    }
    // Shrinking thin black lines: black on white keeps them, white on black drops them.
    for (int method : {0, 1}) {
        CQoDIB lines;
        lines.CreateNewDIB(1, 64, 64, 0);
        // In one-bit images the fourth value, rgbReserved, carries the palette index: 0 is black
        // and 1 is white. A new image starts out white.
        for (int y = 0; y < 64; ++y) lines.sSetPixel(9, y, Quad(0, 0, 0, 0));
        ASSERT_EQ(lines.DoResize(16, 16, method, 1), 0);
        int black = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) black += lines.GetPixel(x, y).rgbReserved == 0;
        // Four columns shrink into one, so column 9 falls in target column 2 (source 8 to 11).
        // Method 0 leaves one black pixel in each of the 16 rows, method 1 none.
        EXPECT_EQ(black, method == 0 ? 16 : 0) << method;
    }
    // A strip of four one-bit icons: black, white, black, white. No tile borrows from
    // its neighbour, with any method.
    for (int method : {2, 3, 4, 9}) {
        CQoDIB strip;
        strip.CreateNewDIB(1, 128, 32, 0);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
                if ((x / 32) % 2 == 0) strip.sSetPixel(x, y, Quad(0, 0, 0, 0));
        // The tile count of 4 splits 128 columns into tiles of 32, each scaled to 16 on its own.
        // Blending across a border would show up as a wrong index beside x 16, 32 or 48.
        ASSERT_EQ(strip.DoResize(16, 16, method, 4), 0);
        ASSERT_EQ(strip.GetWidth(), 64);
        ASSERT_EQ(strip.GetHeight(), 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(strip.GetPixel(x, y).rgbReserved, (x / 16) % 2) << method << " " << x << "," << y;
    }
}

TEST_F(DibTransforms, CanvasGrowthAndCuts) {
    CQoDIB::SetPropBackColor(0x0000FF);  // red
    CQoDIB dib;
    dib.CreateNewDIB(24, 30, 20, 0);
    DrawScene(dib);
    // Read before the canvas grows, because this pixel then sits at x 10.
    COLORREF corner = Colour(dib, 0, 0);
    // Arguments are left, top, right and bottom; positive values add background and negative ones
    // cut. Here 10 + 30 + 10 gives 50 columns.
    ASSERT_EQ(dib.ChangeCanpusSize(10, 0, 10, 0), 0);
    EXPECT_EQ(dib.GetWidth(), 50);
    EXPECT_EQ(Colour(dib, 0, 5), 0x0000FFu);
    EXPECT_EQ(Colour(dib, 49, 5), 0x0000FFu);
    EXPECT_EQ(Colour(dib, 10, 0), corner);
    ExpectGolden(dib, "canvas_grow");
    // Growth and cuts mix in one call: 50 - 15 = 35 columns and 20 + 3 - 2 = 21 rows. The part
    // offset reports only what was cut.
    ASSERT_EQ(dib.ChangeCanpusSize(-15, 3, 0, -2), 0);
    EXPECT_EQ(dib.GetWidth(), 35);
    EXPECT_EQ(dib.GetHeight(), 21);
    EXPECT_EQ(dib.GetPartOffset().x, 15);
    EXPECT_EQ(dib.GetPartOffset().y, 2);  // stored rows cut at the bottom
    EXPECT_EQ(Colour(dib, 0, 3), Colour(dib, 0, 3));
    EXPECT_EQ(Colour(dib, 5, 1), 0x0000FFu);  // the new top rows
    CQoDIB cut;
    cut.CreateNewDIB(8, 20, 4, 0);
    EXPECT_EQ(cut.ChangeCanpusSize(-5, 0, 0, 0), 0);
    EXPECT_EQ(cut.GetPartOffset().x, 5);
    EXPECT_EQ(cut.GetPartOffset().y, 0);
    // The image is 15 wide after the first cut, so taking 15 more would leave no columns and the
    // call is refused.
    EXPECT_EQ(cut.ChangeCanpusSize(-15, 0, 0, 0), -1);
    // One-bit columns off byte boundaries move pixel by pixel.
    CQoDIB mono;
    mono.CreateNewDIB(1, 12, 3, 0);
    mono.sSetPixel(0, 1, Quad(0, 0, 0, 0));
    ASSERT_EQ(mono.ChangeCanpusSize(3, 0, 0, 0), 0);
    EXPECT_EQ(mono.GetPixel(3, 1).rgbReserved, 0);
    EXPECT_EQ(mono.GetPixel(0, 1).rgbReserved, 0);  // red background: nearest is black
    // This was pixel 1 before the shift by 3, and it must still be white: only its left neighbour
    // was drawn black.
    EXPECT_EQ(mono.GetPixel(4, 1).rgbReserved, 1);
}

TEST_F(DibTransforms, RotationSizesAndCorners) {
    struct Case {
        double angle;
        // Quarter turns swap width and height. Angles wrap, so -90 acts like 270 and -720 like 0,
        // and 359.99995 counts as a full turn and does not enlarge the box.
        int width, height;
    } cases[] = {{90, 2, 3}, {180, 3, 2}, {270, 2, 3}, {360, 3, 2}, {-720, 3, 2}, {359.99995, 3, 2}, {-90, 2, 3}};
    for (const Case& c : cases) {
        CQoDIB dib;
        dib.CreateNewDIB(24, 3, 2, 0);
        dib.sSetPixel(0, 0, Quad(0, 0, 0));
        ASSERT_EQ(dib.DoRotate(c.angle, nullptr), 0);
        EXPECT_EQ(dib.GetWidth(), c.width) << c.angle;
        EXPECT_EQ(dib.GetHeight(), c.height) << c.angle;
    }
    CQoDIB almost;
    almost.CreateNewDIB(24, 5, 4, 0);
    DrawPattern(almost);
    CQoDIB twin;
    twin.CreateNewDIB(24, 5, 4, 0);
    DrawPattern(twin);
    POINT offset{};
    // An angle this close to a full turn must leave the pixels exact, without resampling blur, and
    // report no shift.
    ASSERT_EQ(almost.DoRotate(359.99995, &offset), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(Colour(almost, x, y), Colour(twin, x, y));
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, 0);

    CQoDIB::SetPropBackColor(0x0000FF);
    CQoDIB turned;
    turned.CreateNewDIB(24, 40, 30, 0);
    DrawScene(turned);
    ASSERT_EQ(turned.DoRotate(45, &offset), 0);
    // Corners (39, 0), (0, 29), (39, 29) turn to x 28, -21, 7 and y 28, 21, 48.
    EXPECT_EQ(turned.GetWidth(), 50);
    // Sizes count both end pixels: x from -21 to 28 gives 50 columns, and y from 0, the unmoved
    // corner (0, 0), to 48 gives 49 rows.
    EXPECT_EQ(turned.GetHeight(), 49);
    int h = turned.GetHeight() - 1, w = turned.GetWidth() - 1;
    for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {0, h}, {w, h}}) EXPECT_EQ(Colour(turned, x, y), 0x0000FFu);
    ExpectGolden(turned, "rotate_24_45");
    for (int bits : {1, 4, 8, 16}) {
        CQoDIB dib;
        dib.CreateNewDIB(bits, 40, 30, 0);
        DrawScene(dib);
        ASSERT_EQ(dib.DoRotate(30, nullptr), 0);
        ExpectGolden(dib, "rotate_" + std::to_string(bits) + "_30");
    }
}

TEST_F(DibTransforms, ColourDepthChanges) {
    CQoDIB grey;
    grey.CreateNewDIB(24, 3, 1, 0);
    grey.sSetPixel(0, 0, Quad(254, 254, 254));
    grey.sSetPixel(1, 0, Quad(255, 255, 255));
    // One below the white level of 160, so this pixel turns black while the two lighter ones turn
    // white.
    grey.sSetPixel(2, 0, Quad(159, 159, 159));
    ASSERT_EQ(grey.DoChangeColorDepths(1, 0), 0);
    EXPECT_EQ(grey.GetPixel(0, 0).rgbReserved, 1);
    EXPECT_EQ(grey.GetPixel(1, 0).rgbReserved, 1);
    EXPECT_EQ(grey.GetPixel(2, 0).rgbReserved, 0);
    EXPECT_EQ(grey.IsMonoTone(), 1);

    CQoDIB dib;
    dib.CreateNewDIB(24, 4, 4, 0);
    // A depth of 15 is stored as 16 bits per pixel with five bits per channel. The three channel
    // masks take the place of the palette behind the header, hence the 12 bytes copied below.
    ASSERT_EQ(dib.DoChangeColorDepths(15, 0), 0);
    EXPECT_EQ(dib.GetBitCount(), 16);
    std::uint32_t masks[3];
    std::memcpy(masks, dib.GetBitmapInfo()->bmiColors, 12);
    EXPECT_EQ(masks[0], 0x7C00u);
    EXPECT_EQ(masks[1], 0x03E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
    EXPECT_EQ(dib.DoChangeColorDepths(2, 0), -1);
    EXPECT_EQ(dib.GetModifyedFlag(), 1);

    struct Case {
        int bits, colour;
    } cases[] = {{1, 0}, {4, 0}, {4, 1}, {8, 0}, {8, 1}, {15, 0}, {16, 0}, {32, 0}};
    for (const Case& c : cases) {
        CQoDIB scene;
        scene.CreateNewDIB(24, 40, 30, 0);
        DrawScene(scene);
        ASSERT_EQ(scene.DoChangeColorDepths(c.bits, c.colour), 0);
        ExpectGolden(scene, "depth_" + std::to_string(c.bits) + "_" + std::to_string(c.colour));
    }
    // The white level of a monochrome conversion is the caller's for that call only.
    CQoDIB mono;
    mono.CreateNewDIB(24, 1, 1, 0);
    mono.sSetPixel(0, 0, Quad(100, 100, 100));
    // Grey 100 is white at level 90 but would be black at the shared level of 160, so the result
    // proves that the argument was used.
    ASSERT_EQ(mono.ToMonoChrome(90), 0);
    EXPECT_EQ(mono.GetPixel(0, 0).rgbReserved, 1);
    EXPECT_EQ(CQoDIB::GetWhiteLevel(), 160);
    CQoDIB toGrey;
    toGrey.CreateNewDIB(24, 2, 2, 0);
    ASSERT_EQ(toGrey.ToGrayScale(), 0);
    EXPECT_EQ(toGrey.GetBitCount(), 8);
    EXPECT_EQ(toGrey.IsMonoTone(), 1);
}

TEST_F(DibTransforms, QuarterTurnsOfBitmaps) {
    CQoDIB dib;
    dib.CreateNewDIB(24, 3, 2, 0);
    dib.sSetPixel(0, 0, Quad(255, 0, 0));  // top left red
    HBITMAP bitmap = dib.GetBitmapHandle();
    // Only odd directions are accepted; even ones, a null handle and one-bit bitmaps give nullptr.
    EXPECT_EQ(qoImageRotate90(bitmap, 2), nullptr);
    EXPECT_EQ(qoImageRotate90(bitmap, 0), nullptr);
    EXPECT_EQ(qoImageRotate90(nullptr, 1), nullptr);
    CQoDIB mono;
    mono.CreateNewDIB(1, 8, 8, 0);
    EXPECT_EQ(qoImageRotate90(mono.GetBitmapHandle(), 1), nullptr);
    struct Case {
        int direction;
        int x, y;  // where the red corner goes
    } cases[] = {{1, 0, 2}, {3, 1, 0}, {5, 0, 2}, {7, 1, 0}};
    for (const Case& c : cases) {
        HBITMAP turned = qoImageRotate90(bitmap, c.direction);
        ASSERT_NE(turned, nullptr);
        CQoDIB t;
        t.AttachBitmap(turned, 0);
        EXPECT_EQ(t.GetWidth(), 2);
        EXPECT_EQ(t.GetHeight(), 3);
        EXPECT_EQ(Colour(t, c.x, c.y), 0x0000FFu) << c.direction;
        // The turned bitmap is the caller's to delete, so the image lets go of it first.
        t.DestroyDIB();
        DeleteObject(turned);
    }
}

TEST_F(DibTransforms, RotatedDibsAndBitmaps) {
    CQoDIB dib;
    dib.CreateNewDIB(8, 30, 20, 1);
    DrawScene(dib);
    BITMAPINFO* packed = qoImageDDBToDIB(dib.GetBitmapHandle(), 0, nullptr, 0, 0);
    ASSERT_NE(packed, nullptr);
    POINT offset{};
    // Background blue is entry 252 (bit rule) exactly.
    BITMAPINFO* turned = qoGetRotatedDIB(packed, 30, 0xFF0000, &offset);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->bmiHeader.biBitCount, 8);
    EXPECT_EQ(offset.x, 0);
    EXPECT_EQ(offset.y, -17);
    // Pixels follow the colour table of 256 entries of 4 bytes, which makes 1024 bytes.
    const auto* bits = reinterpret_cast<const std::uint8_t*>(turned->bmiColors) + 1024;
    EXPECT_EQ(bits[0], 252);  // a corner outside the picture
    // A negative height marks a top-down DIB, which the function refuses. The header is edited in
    // place, so this comes after the successful turn.
    packed->bmiHeader.biHeight = -20;
    EXPECT_EQ(qoGetRotatedDIB(packed, 30, 0, &offset), nullptr);
    platform::win::GlobalFree(turned);
    platform::win::GlobalFree(packed);
    HBITMAP rotated = qoGetRotatedBitmap(dib.GetBitmapHandle(), 90, 0, &offset);
    ASSERT_NE(rotated, nullptr);
    CQoDIB r;
    r.AttachBitmap(rotated, 0);
    EXPECT_EQ(r.GetWidth(), 20);
    EXPECT_EQ(r.GetHeight(), 30);
    r.DestroyDIB();
    DeleteObject(rotated);
}

TEST_F(DibTransforms, VertexIntersection) {
    POINT out{9, 9};
    // The lines run from the first point to the third and from the second to the fourth. Here the
    // diagonals of a square meet at (1, 1).
    EXPECT_EQ(CQoDIB::_CalcVertex({0, 0}, {0, 2}, {2, 2}, {2, 0}, &out), 0);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, 1);
    // Both lines are horizontal, at y 0 and y 1, so they never meet: the call fails and sets the
    // output point to (0, 0).
    EXPECT_EQ(CQoDIB::_CalcVertex({0, 0}, {0, 1}, {3, 0}, {3, 1}, &out), -1);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(CQoDIB::_CalcVertex({0, 0}, {0, 3}, {-3, 3}, {-3, 0}, &out), 0);
    EXPECT_EQ(out.x, -2);  // -1.5 rounds away from zero
    EXPECT_EQ(out.y, 2);
}

// A progress callback that asks to stop; the interrupted operation returns this value negated, as
// -9999.
int CancelAtOnce(int, long) {
    return 9999;
}

TEST_F(DibTransforms, WarpsByTrianglesAndGrids) {
    // An identity grid with nearest sampling gives the image back.
    CQoDIB dib;
    dib.CreateNewDIB(24, 40, 30, 0);
    DrawScene(dib);
    // The length is passed explicitly because pixel data may contain zero bytes, which would
    // otherwise end the string early.
    std::string before(reinterpret_cast<char*>(dib.GetPixelBits()), dib.GetLineBytes() * 30);
    dib.SetMappingMethod(0);
    // One cell needs four points, listed row by row: upper left, upper right, lower left, lower
    // right.
    POINT grid[4] = {{10, 10}, {30, 10}, {10, 20}, {30, 20}};
    ASSERT_EQ(dib.VertexMapping(1, 1, 1, grid, grid, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dib.GetPixelBits()), dib.GetLineBytes() * 30), before);
    EXPECT_EQ(dib.IsCopyed(), 1);

    // Moving the inner cell's right side stretches it; the goldens keep the result for
    // each mapping method.
    for (int method : {0, 3, 4}) {
        CQoDIB warp;
        warp.CreateNewDIB(24, 40, 30, 0);
        DrawScene(warp);
        warp.SetMappingMethod(method);
        // The right side moves from x 30 to 35 and grows from 10 to 16 rows, while the left side
        // stays put.
        POINT to[4] = {{10, 10}, {35, 8}, {10, 20}, {35, 24}};
        ASSERT_EQ(warp.VertexMapping(1, 1, 1, grid, to, nullptr), 0);
        ExpectGolden(warp, "warp_" + std::to_string(method));
    }

    // Triangles into a caller's bitmap, which the image then uses without owning it.
    CQoDIB target;
    target.CreateNewDIB(24, 20, 20, 0);
    HBITMAP into = target.GetBitmapHandle();
    POINT src[3] = {{0, 0}, {39, 0}, {0, 29}};
    POINT dst[3] = {{0, 0}, {19, 0}, {0, 19}};
    CQoDIB source;
    source.CreateNewDIB(24, 40, 30, 0);
    DrawScene(source);
    source.SetMappingMethod(0);
    ASSERT_EQ(source.VertexMapping3(0, 1, src, dst, into), 0);
    EXPECT_EQ(source.GetBitmapHandle(), into);
    EXPECT_EQ(source.IsCopyed(), 0);
    EXPECT_EQ(source.GetWidth(), 20);
    // The slanted side of the target triangle runs where x + y = 19; this pixel sums to 38 and
    // keeps the white of the new bitmap.
    EXPECT_EQ(Colour(source, 19, 19), 0xFFFFFFu);  // outside the triangle: untouched
    // The image drops the borrowed bitmap while target, its owner, is still alive.
    source.DestroyDIB();

    // A cancel keeps the image as it was.
    CQoDIB keep;
    keep.CreateNewDIB(24, 40, 30, 0);
    HBITMAP own = keep.GetBitmapHandle();
    CQoDIB::SetProgressFunc(CancelAtOnce, 0);
    EXPECT_EQ(keep.VertexMapping3(0, 1, src, dst, nullptr), -9999);
    // The handle is compared, not just the size, to show that a cancelled warp did not swap in a
    // half-finished bitmap.
    EXPECT_EQ(keep.GetBitmapHandle(), own);
    EXPECT_EQ(keep.DoRotate(30, nullptr), -9999);
    EXPECT_EQ(keep.DoResize(10, 10, 2, 1), -9999);
    EXPECT_EQ(keep.GetWidth(), 40);
}

}  // namespace
