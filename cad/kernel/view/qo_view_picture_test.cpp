/*
 * Draws small two-colour bitmaps through CQoView::DrawPicture onto in-memory device contexts, then
 * checks single pixels, pixel counts and the entries left in the view's image cache. The fixture
 * maps world units to 200 x 150 device pixels, and its Draw helper brackets a picture with
 * DrawBegin and DrawEnd. One view serves all draws of a test, so an image cached under a (dtb,
 * elem) pair outlives the device context it was drawn on; tests either rely on that or drop the
 * cache between cases. World y runs up and device y down, so expected rows are counted from 150
 * downwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_image_stretch.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/metafile.h"

namespace {

using platform::gdi::testing::DibDc;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 24-bit picture whose left half is one colour and right half another.
struct TwoColourBitmap {
    HBITMAP handle = nullptr;
    // Points into the DIB section's own memory, so it is valid only until the handle is deleted.
    std::uint8_t* bits = nullptr;
    int width, height;
    TwoColourBitmap(int w, int h, COLORREF left, COLORREF right) : width(w), height(h) {
        BITMAPINFO info{};
        // The positive height makes the rows bottom-up, which has no effect here because all rows
        // are painted alike.
        info.bmiHeader = BITMAPINFOHEADER{40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<std::uint8_t*>(p);
        Paint(left, right);
    }
    ~TwoColourBitmap() { DeleteObject(handle); }
    // Rewrites the pixels in place and keeps the handle, so a test can change the source while the
    // view still holds an image made from it.
    void Paint(COLORREF left, COLORREF right) {
        // DIB rows are padded to 4 bytes: 10 pixels take 30 bytes, and (30 + 3) / 4 * 4 gives 32.
        const int stride = (width * 3 + 3) / 4 * 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = x < width / 2 ? left : right;
                std::uint8_t* q = bits + y * stride + 3 * x;
                // 24-bit DIB pixels are stored blue, green, red, the reverse of COLORREF's byte
                // order.
                q[0] = GetBValue(c), q[1] = GetGValue(c), q[2] = GetRValue(c);
            }
    }
};

// A 1-bit picture: index 0 on its left half, 1 on its right half, with its own two colours.
struct MonoBitmap {
    HBITMAP handle = nullptr;
    MonoBitmap(int w, int h, COLORREF c0, COLORREF c1) {
        // BITMAPINFO declares room for one palette entry, so this struct supplies the header
        // followed by the two that a 1-bit picture needs.
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD c[2];
        } info{{40, w, h, 1, 1, BI_RGB, 0, 0, 0, 2, 0},
               {{GetBValue(c0), GetGValue(c0), GetRValue(c0), 0}, {GetBValue(c1), GetGValue(c1), GetRValue(c1), 0}}};
        void* p = nullptr;
        handle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
        auto* bits = static_cast<std::uint8_t*>(p);
        // Rows of 1-bit pixels are padded to 32 bits: a width of 40 gives 71 / 32 * 4 = 8 bytes.
        const int stride = (w + 31) / 32 * 4;
        // Only the right half is set; the left keeps index 0 from the zeroed memory of a new
        // section. The leftmost pixel is the high bit, so x = 20 sets 0x08 in byte 2.
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x) bits[y * stride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    ~MonoBitmap() { DeleteObject(handle); }
};

// A view of 200 x 150 device pixels over the world (0, 0) - (200 / zoom, 150 / zoom).
class ViewPicture : public ::testing::Test {
protected:
    // The zoom is device pixels per world unit: 0.125 shows 1600 x 1200 units, 50 shows 4 x 3. It
    // can be called again in mid-test, and cached images stay with the view.
    void Zoom(double zoom) {
        const RECT device{0, 0, 200, 150};
        const DRect area{{0, 0}, {200 / zoom, 150 / zoom}};
        ASSERT_EQ(view.SetArea(&device, &area, &area, 0), 1);
    }
    void SetUp() override { Zoom(1); }
    // Returns DrawPicture's own result. DrawBegin is checked with EXPECT so that DrawEnd still
    // runs after a failure. The transparent colour is fixed at 0, so a test that needs another one
    // calls DrawPicture itself.
    int Draw(DibDc& dc, double x, double y, double w, double h, void* picture, unsigned long flags = 0,
             double angle = 0, int frameColour = -1, int colourWord = 0, long dtb = 1, long elem = 1) {
        EXPECT_EQ(view.DrawBegin(dc.dc, 0), 1);
        const int r = view.DrawPicture(dtb, elem, x, y, w, h, frameColour, colourWord, flags, picture, angle, 0, "");
        view.DrawEnd();
        return r;
    }
    CQoView view{DefaultFigServices().GetViewImages()};
};

}  // namespace

TEST_F(ViewPicture, NothingIsDrawnWhereThePictureCannotShow) {
    TwoColourBitmap bitmap(10, 10, kRed, kRed);
    struct Case {
        const char* what;
        double x, y, w, h;
    } cases[] = {
        {"narrower than 2 device pixels", 50, 50, 1.2, 40},
        {"wholly outside the area", 300, 50, 40, 40},
        {"below the area", 50, -100, 40, 40},
    };
    for (const Case& c : cases) {
        DibDc dc(201, 151);
        EXPECT_EQ(Draw(dc, c.x, c.y, c.w, c.h, bitmap.handle), 0) << c.what;
        // The device context is one pixel larger each way than the view's rectangle, and all of it
        // must still be white.
        EXPECT_EQ(dc.Count(kWhite), 201 * 151) << c.what;
    }
    // The loop's last DrawEnd has run, so the view has no device context to draw on here.
    EXPECT_EQ(view.DrawPicture(1, 1, 50, 50, 40, 40, -1, 0, 0, bitmap.handle, 0, 0, ""), 0) << "no DC";
}

TEST_F(ViewPicture, AnchorFlagsPlaceThePicture) {
    TwoColourBitmap bitmap(20, 20, kRed, kRed);
    struct Case {
        unsigned long flags;
        int left, top;  // device pixels of the picture's top-left corner
    } cases[] = {
        {0, 100, 55},                 // bottom left on the anchor (y up: top = 150 - 75 - 20)
        {1 | 4, 90, 65},              // centre
        {2 | 8, 80, 75},              // top right
    };
    // Two samples lie just inside opposite corners and two just outside the left and bottom edges.
    // The count of 400 = 20 x 20 then rules out missing or stray pixels elsewhere.
    for (const Case& c : cases) {
        DibDc dc(201, 151);
        EXPECT_EQ(Draw(dc, 100, 75, 20, 20, bitmap.handle, c.flags), 1) << c.flags;
        EXPECT_EQ(dc.At(c.left + 1, c.top + 1), kRed) << c.flags;
        EXPECT_EQ(dc.At(c.left + 18, c.top + 18), kRed) << c.flags;
        EXPECT_EQ(dc.At(c.left - 2, c.top + 10), kWhite) << c.flags;
        EXPECT_EQ(dc.At(c.left + 10, c.top + 22), kWhite) << c.flags;
        EXPECT_EQ(dc.Count(kRed), 400) << c.flags;
    }
}

TEST_F(ViewPicture, MonochromePicturesTakeTheirColours) {
    const COLORREF grey = RGB(128, 128, 128), yellow = RGB(255, 255, 0);
    // These two colours are static settings shared with other tests, so they are saved here and
    // put back at the end. The checks between are EXPECTs, which do not leave the test before that
    // happens.
    const COLORREF saved0 = CQoDIB::GetPropMono0Color(), saved1 = CQoDIB::GetPropMono1Color();
    CQoDIB::SetPropMono0Color(kRed);
    CQoDIB::SetPropMono1Color(yellow);
    struct Case {
        const char* what;
        unsigned long flags;
        COLORREF left, right;  // what the two halves show on a grey device
    } cases[] = {
        {"the image settings' two colours", 0, kRed, yellow},
        {"its own colours", 0x200, kBlue, kWhite},
        {"its own colours, white transparent", 0x200 | 0x400, kBlue, grey},
    };
    for (const Case& c : cases) {
        MonoBitmap bitmap(40, 40, kBlue, kWhite);
        DibDc dc(201, 151, 32, grey);
        EXPECT_EQ(view.DrawBegin(dc.dc, 0), 1);
        // White is handed over as the transparent colour in all three cases, but only flag 0x400
        // makes it take effect: the right half then shows the grey device.
        EXPECT_EQ(view.DrawPicture(1, 1, 50, 50, 40, 40, -1, 0, c.flags, bitmap.handle, 0, kWhite, ""), 1) << c.what;
        view.DrawEnd();
        EXPECT_EQ(dc.At(60, 80), c.left) << c.what;
        EXPECT_EQ(dc.At(80, 80), c.right) << c.what;
        // All cases draw as (1, 1), so the cache is emptied to keep one case's image from serving
        // the next.
        view.DeleteDispCache(-1, -1);
    }
    CQoDIB::SetPropMono0Color(saved0);
    CQoDIB::SetPropMono1Color(saved1);
}

TEST_F(ViewPicture, DisplayCachesAreDroppedByKey) {
    TwoColourBitmap bitmap(40, 40, kRed, kRed);
    // A second key of -1 stands for all entries of the first key. A first key of -1 or 0x10000
    // with 0 empties the cache, while -2 or an unknown key leaves it alone.
    struct Case {
        int first, second;
        int left;  // of the entries (1, 1), (1, 2), (2, 1)
    } cases[] = {{1, -1, 1}, {2, 1, 2}, {1, 2, 2}, {-1, 0, 0}, {-2, 0, 3}, {0x10000, 0, 0}, {3, -1, 3}};
    for (const Case& c : cases) {
        for (long dtb : {1, 2})
            for (long elem : {1, 2})
                if (dtb == 1 || elem == 1) {
                    DibDc dc(201, 151);
                    Draw(dc, 50, 50, 20, 20, bitmap.handle, 0, 0, -1, 0, dtb, elem);
                }
        // Draw's results are not checked above; this count shows that all three pictures were
        // cached before anything is deleted.
        ASSERT_EQ(view.GetImageStretch()->GetCount(), 3);
        view.DeleteDispCache(c.first, c.second);
        EXPECT_EQ(view.GetImageStretch()->GetCount(), c.left) << c.first << ", " << c.second;
        view.DeleteDispCache(-1, 0);
    }
}

TEST_F(ViewPicture, ARepaintReusesTheCachedImageAndRefreshRebuildsIt) {
    TwoColourBitmap bitmap(40, 40, kRed, kRed);
    {
        DibDc dc(201, 151);
        ASSERT_EQ(Draw(dc, 50, 50, 20, 20, bitmap.handle), 1);
        EXPECT_EQ(dc.At(60, 90), kRed);
    }
    ASSERT_EQ(view.GetImageStretch()->GetCount(), 1);
    // The source changes behind the cache's back: a repaint shows what was cached.
    bitmap.Paint(kBlue, kBlue);
    {
        DibDc dc(201, 151);
        ASSERT_EQ(Draw(dc, 50, 50, 20, 20, bitmap.handle), 1);
        EXPECT_EQ(dc.At(60, 90), kRed) << "the cached image, not a new stretch";
    }
    {
        DibDc dc(201, 151);
        ASSERT_EQ(Draw(dc, 50, 50, 20, 20, bitmap.handle, 0x10), 1);
        EXPECT_EQ(dc.At(60, 90), kBlue) << "flag 0x10 stretches the source again";
    }
    // The refresh replaced the entry under (1, 1) and did not add a second.
    EXPECT_EQ(view.GetImageStretch()->GetCount(), 1);
    view.DeleteDispCache(1, -1);
    EXPECT_EQ(view.GetImageStretch()->GetCount(), 0);
}

TEST_F(ViewPicture, PicturesGoIntoMetafilesToo) {
    TwoColourBitmap bitmap(40, 40, kRed, kBlue);
    for (int kind : {OBJ_ENHMETADC, OBJ_METADC}) {
        // An enhanced metafile's frame is in hundredths of a millimetre: 200 pixels at 96 dpi
        // become 200 * 2540 / 96, rounded to 5292.
        const RECT frame{0, 0, MulDiv(200, 2540, 96), MulDiv(150, 2540, 96)};
        HDC dc = kind == OBJ_ENHMETADC ? CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr) : CreateMetaFileA(nullptr);
        ASSERT_EQ(view.DrawBegin(dc, 0), 1);
        EXPECT_EQ(view.DrawPicture(1, 1, 50, 50, 40, 40, -1, 0, 0, bitmap.handle, 0, 0, ""), 1) << kind;
        view.DrawEnd();
        DibDc played(201, 151);
        if (kind == OBJ_ENHMETADC) {
            HENHMETAFILE emf = CloseEnhMetaFile(dc);
            const RECT all{0, 0, 200, 150};
            // Playing into 200 x 150 brings the frame back to the view's pixel size, so both kinds
            // of metafile can be checked at the same points.
            ASSERT_EQ(PlayEnhMetaFile(played.dc, emf, &all), 1);
            DeleteEnhMetaFile(emf);
        } else {
            HMETAFILE mf = CloseMetaFile(dc);
            ASSERT_EQ(PlayMetaFile(played.dc, mf), 1);
            DeleteMetaFile(mf);
        }
        // The picture covers x 50 to 90 and changes colour at 70; 45 lies just left of it.
        EXPECT_EQ(played.At(55, 80), kRed) << kind;
        EXPECT_EQ(played.At(85, 80), kBlue) << kind;
        EXPECT_EQ(played.At(45, 80), kWhite) << kind;
        view.DeleteDispCache(-1, -1);
    }
}

TEST_F(ViewPicture, AOneBitDeviceGetsAThresholdedCopy) {
    TwoColourBitmap bitmap(40, 40, kRed, RGB(230, 230, 230));
    // The device has only black and white, so neither of the picture's colours can appear as it
    // is.
    DibDc dc(201, 151, 1, kWhite, {{0, 0, 0, 0}, {255, 255, 255, 0}});
    ASSERT_EQ(Draw(dc, 50, 50, 40, 40, bitmap.handle), 1);
    EXPECT_EQ(dc.At(55, 80), RGB(0, 0, 0)) << "red lies below the threshold";
    EXPECT_EQ(dc.At(85, 80), kWhite);
}

TEST_F(ViewPicture, ATemporaryPictureLeavesNothingInTheCache) {
    TwoColourBitmap bitmap(40, 40, kRed, kRed);
    DibDc dc(201, 151);
    // The last two arguments are the cache keys: with a dtb of 0 the picture is drawn but not
    // kept.
    ASSERT_EQ(Draw(dc, 50, 50, 20, 20, bitmap.handle, 0, 0, -1, 0, 0, 1), 1);
    EXPECT_EQ(dc.At(60, 90), kRed);
    EXPECT_EQ(view.GetImageStretch()->GetCount(), 0);
}

TEST_F(ViewPicture, FrameOnlyFillsTheOutlineAndXorHatchesIt) {
    TwoColourBitmap bitmap(20, 20, kRed, kRed);
    // The ink is looked up in the view's own colour table, so the test does not depend on what
    // colour 2 is.
    const COLORREF ink = view.GetGdi()->GetColor(2);
    {
        DibDc dc(201, 151);
        EXPECT_EQ(Draw(dc, 100, 75, 20, 20, bitmap.handle, 0, 0, 0x10000, 2), 1);
        EXPECT_EQ(dc.Count(kRed), 0) << "no image in frame-only mode";
        EXPECT_EQ(dc.At(110, 65), ink) << "the outline is filled";
    }
    {
        DibDc dc(201, 151);
        EXPECT_EQ(Draw(dc, 100, 75, 20, 20, bitmap.handle, 0, 0, -1, 0x8000 | 2), 1);
        EXPECT_EQ(dc.Count(kRed), 0) << "no image in XOR mode";
        const int inked = 201 * 151 - dc.Count(kWhite);
        // A one-pixel outline of a 20 x 20 square has 4 * 19 = 76 pixels, so more than that must
        // be inked.
        EXPECT_GT(inked, 76) << "the 2-pixel frame and the hatch";
        EXPECT_LT(inked, 400) << "hatched, not filled";
        EXPECT_EQ(dc.At(90, 75), kWhite) << "nothing outside the picture";
    }
}

TEST_F(ViewPicture, AMarkedPictureIsDrawnThenHatched) {
    TwoColourBitmap bitmap(20, 20, kRed, kRed);
    DibDc dc(201, 151);
    EXPECT_EQ(Draw(dc, 100, 75, 20, 20, bitmap.handle, 0, 0, 0, 3), 1);
    const COLORREF ink = view.GetGdi()->GetColor(3);
    EXPECT_GT(dc.Count(kRed), 100);
    // One pixel of frame outside each edge widens 20 to 22, and each pixel in that square is
    // either picture or ink.
    EXPECT_GT(dc.Count(ink), 76);
    // The frame's 2-pixel pen runs on the outline, half of it outside.
    EXPECT_EQ(dc.Count(kRed) + dc.Count(ink), 22 * 22);
    // A point between the hatch lines, where the picture must still show.
    EXPECT_EQ(dc.At(110, 66), kRed);
}

TEST_F(ViewPicture, AVeryLargeBitmapIsDrawnFromItsQuarterCopy) {
    TwoColourBitmap bitmap(4000, 3000, kRed, kBlue);  // 36,000,000 bytes of pixels
    Zoom(0.125);  // 500 device pixels show the picture's 4000 world units
    DibDc dc(201, 151);
    ASSERT_EQ(Draw(dc, 0, 0, 4000, 3000, bitmap.handle), 1);
    // The reduced copy is filed under 0x10000 and a key made from the bitmap handle, apart from
    // the element's own entry at (1, 1).
    const tStrectchImage* copy = view.GetImageStretch()->Find(0x10000, QoStretchSourceKey(bitmap.handle));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Size.cx, 1000);
    EXPECT_EQ(copy->Size.cy, 750);
    EXPECT_EQ(copy->nStretchMode, COLORONCOLOR);
    // Pixel 100 is world x 800 at this zoom, inside the red half that ends at 2000.
    EXPECT_EQ(dc.At(100, 100), kRed);
    // At another zoom the picture is stretched again, from the same quarter copy.
    bitmap.Paint(kBlue, kBlue);
    Zoom(0.1);
    DibDc again(201, 151);
    ASSERT_EQ(Draw(again, 0, 0, 4000, 3000, bitmap.handle), 1);
    // At zoom 0.1 the whole picture would be 400 pixels wide, but only the 200 on the device are
    // stretched, plus margins.
    EXPECT_NEAR(view.GetImageStretch()->Find(1, 1)->Size.cx, 200, 10) << "the visible part with its margins";
    // The source is blue by now, so red can only come from the copy.
    EXPECT_EQ(again.At(100, 100), kRed) << "the copy made before";
    view.DeleteDispCache(0x10000, static_cast<int>(QoStretchSourceKey(bitmap.handle)));
    EXPECT_EQ(view.GetImageStretch()->Find(0x10000, QoStretchSourceKey(bitmap.handle)), nullptr);
}

TEST_F(ViewPicture, FarZoomsDrawPixelBoxesOrNothing) {
    TwoColourBitmap bitmap(2, 2, kRed, kBlue);
    Zoom(50);  // 4 world units across the device
    {
        DibDc dc(201, 151);
        EXPECT_EQ(Draw(dc, 1, 0.5, 2, 2, bitmap.handle), 1);
        // Each source pixel is 50 device pixels wide: the picture spans x 50 to 150 and changes
        // colour at 100.
        EXPECT_EQ(dc.At(60, 100), kRed);
        EXPECT_EQ(dc.At(140, 100), kBlue);
        EXPECT_EQ(view.GetImageStretch()->GetCount(), 0) << "boxes, not a stretched image";
    }
    Zoom(2000);
    {
        DibDc dc(201, 151);
        // One source pixel would now cover 2000 device pixels. Nothing is painted, yet the call
        // still returns 1.
        EXPECT_EQ(Draw(dc, 0, 0, 2, 2, bitmap.handle), 1);
        EXPECT_EQ(dc.Count(kWhite), 201 * 151);
    }
}

TEST_F(ViewPicture, ATurnedPictureTurnsCounterClockwiseAboutItsAnchor) {
    TwoColourBitmap bitmap(40, 20, kRed, kBlue);
    DibDc dc(201, 151);
    // Centred on (100, 75) and turned a quarter: the left half comes to lie below.
    ASSERT_EQ(Draw(dc, 100, 75, 40, 20, bitmap.handle, 1 | 4, 90), 1);
    EXPECT_EQ(dc.At(100, 85), kRed);
    EXPECT_EQ(dc.At(100, 65), kBlue);
    // This point lay inside the unturned picture, x 80 to 120; after the turn it spans only 90 to
    // 110.
    EXPECT_EQ(dc.At(115, 75), kWhite);
    EXPECT_EQ(dc.At(100, 93), kRed);
    // 40 x 20 = 800 pixels in the two pure colours: the quarter turn loses none and blends none.
    EXPECT_EQ(dc.Count(kRed) + dc.Count(kBlue), 800);
}
