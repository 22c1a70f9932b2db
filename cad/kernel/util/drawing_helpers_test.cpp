#include "cad/kernel/util/drawing_helpers.h"

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib_dc_testing.h"

using platform::gdi::testing::DibDc;

namespace {

// The shade at pixel p of a 600-pixel bar: n = 500, bands of 7 from n towards the edge,
// each colour part c - c * k^2 / n^2 with k the band's distance from n, rounded up to
// whole bands; before the last band (at 10) black.
COLORREF ExpectedShade(int p, COLORREF colour) {
    const int n = 500, step = 7, lastBand = 10;
    if (p >= n) return colour;
    if (p < lastBand) return RGB(0, 0, 0);
    const long long k = static_cast<long long>((n - p + step - 1) / step) * step;
    auto part = [&](int c) { return static_cast<BYTE>(c - c * k * k / (n * n)); };
    return RGB(part(GetRValue(colour)), part(GetGValue(colour)), part(GetBValue(colour)));
}

TEST(DrawingHelpers, ShadingPixelForPixel) {
    const COLORREF colour = RGB(200, 150, 90);
    for (int vertical : {0, 1}) {
        DibDc bar(vertical ? 3 : 600, vertical ? 600 : 3, 32, RGB(1, 2, 3));
        const RECT rect{0, 0, bar.width, bar.height};
        EXPECT_EQ(qoDrawShading(bar.dc, &rect, vertical, colour), 1);
        int wrong = 0;
        for (int p = 0; p < 600; ++p) {
            COLORREF got = vertical ? bar.At(1, p) : bar.At(p, 1);
            if (got != ExpectedShade(p, colour)) ++wrong, ADD_FAILURE() << vertical << " at " << p;
            if (wrong > 5) break;
        }
    }
    // Six pixels: n = 5, bands of 1 at 4, 3 and 2, black before them.
    DibDc tiny(6, 1, 32, RGB(1, 2, 3));
    const RECT rect{0, 0, 6, 1};
    qoDrawShading(tiny.dc, &rect, 0, RGB(255, 255, 255));
    const BYTE expected[6] = {0, 0, 164, 215, 245, 255};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(tiny.At(x, 0), RGB(expected[x], expected[x], expected[x])) << x;
    EXPECT_EQ(qoDrawShading(nullptr, &rect, 0, 0), 1);
}

TEST(DrawingHelpers, SaveAndRestoreScreen) {
    HDC screen = GetDC(nullptr);
    const RECT area{10, 20, 40, 35};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(screen, &area, red);
    HBITMAP saved = qoSaveBMP(&area);
    ASSERT_NE(saved, nullptr);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(screen, &area, blue);
    EXPECT_EQ(GetPixel(screen, 12, 22), RGB(0, 0, 255));
    EXPECT_EQ(qoRestoreBMP(saved, &area), 1);
    EXPECT_EQ(GetPixel(screen, 12, 22), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 39, 34), RGB(255, 0, 0));
    EXPECT_EQ(GetObjectType(saved), 0u);  // deleted
    EXPECT_EQ(qoRestoreBMP(nullptr, &area), 0);
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseDC(nullptr, screen);
}

TEST(DrawingHelpers, TipBoxStaysOnTheScreen) {
    HDC screen = GetDC(nullptr);
    const int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    RECT box{};
    ASSERT_EQ(qoNaviDrawTips(nullptr, 100, 100, "図面 A-1", &box), 1);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 120);
    const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    EXPECT_GT(boxWidth, 8);
    EXPECT_GT(boxHeight, 4);
    // At the screen's corner: left to the screen's edge, and above the point.
    RECT corner{};
    ASSERT_EQ(qoNaviDrawTips(nullptr, width - 5, height - 5, "図面 A-1", &corner), 1);
    EXPECT_EQ(corner.right, width);
    EXPECT_EQ(corner.right - corner.left, boxWidth);
    EXPECT_EQ(corner.bottom, height - 5 - 2);
    EXPECT_EQ(corner.bottom - corner.top, boxHeight);
    EXPECT_EQ(qoNaviDrawTips(nullptr, 0, 0, nullptr, &corner), 0);

    // Drawn: the box's border and background on the screen.
    const RECT clear{0, 0, 300, 200};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(screen, &clear, white);
    DeleteObject(white);
    RECT small{};
    ASSERT_EQ(qoNaviDrawTips(nullptr, 10, 10, "x", &small), 1);
    ASSERT_EQ(qoNaviDrawTips(nullptr, 10, 10, "x", nullptr), 1);
    const int middle = (small.left + small.right) / 2;
    EXPECT_EQ(GetPixel(screen, middle, small.top), RGB(0, 0, 0));      // the border
    EXPECT_EQ(GetPixel(screen, small.left + 1, small.top + 3), RGB(255, 255, 225));  // inside
    EXPECT_EQ(GetPixel(screen, middle, small.top - 1), RGB(255, 255, 255));  // outside kept
    ReleaseDC(nullptr, screen);
}

TEST(DrawingHelpers, TransparentBlt) {
    // Source 2 x 2: magenta is transparent.
    const COLORREF magenta = RGB(255, 0, 255);
    DibDc source(2, 2, 32, magenta);
    SetPixel(source.dc, 0, 0, RGB(0, 128, 0));
    SetPixel(source.dc, 1, 1, RGB(0, 0, 200));

    DibDc screenLike(4, 4, 32, RGB(255, 255, 255));
    EXPECT_NE(qoTransparentBlt(screenLike.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, magenta), 0);
    EXPECT_EQ(screenLike.At(1, 1), RGB(0, 128, 0));
    EXPECT_EQ(screenLike.At(3, 3), RGB(0, 0, 200));
    EXPECT_EQ(screenLike.At(3, 0), RGB(255, 255, 255));  // kept
    EXPECT_EQ(screenLike.Count(magenta), 0);

    // A printer copies plainly: no host profile asks for the masked copy.
    DibDc printer(4, 4, 32, RGB(255, 255, 255));
    platform::gdi::LookupDc(printer.dc)->technology = DT_RASPRINTER;
    EXPECT_NE(qoTransparentBlt(printer.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, magenta), 0);
    EXPECT_EQ(printer.At(3, 0), magenta);
    EXPECT_EQ(printer.At(0, 0), RGB(0, 128, 0));
}

}  // namespace
