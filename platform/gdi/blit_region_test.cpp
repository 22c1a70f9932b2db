// Blits (ROP3, colour-mono conversion, stretch modes, alpha, transparency, masks),
// DIB sections and GetDIBits, regions and the map modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/region.h"
#include "platform/threads/test_processor_time.h"

namespace {

using platform::gdi::testing::DibDc;

constexpr COLORREF kBlack = 0, kWhite = 0xFFFFFF;

// Row bytes of a 5-pixel 24-bit DIB, padded to 4.
constexpr std::size_t Surface24Stride() {
    return 16;
}

struct RopCase {
    DWORD rop;
    COLORREF expected;  // pattern 0x0F0F0F, source 0x333333, destination 0x555555
};

TEST(Blits, Rop3CodesCombinePatternSourceAndDestination) {
    const RopCase cases[] = {
        {SRCCOPY, 0x333333},    {SRCPAINT, 0x777777},   {SRCAND, 0x111111},    {SRCINVERT, 0x666666},
        {SRCERASE, 0x222222},   {NOTSRCCOPY, 0xCCCCCC}, {NOTSRCERASE, 0x888888}, {MERGECOPY, 0x030303},
        {MERGEPAINT, 0xDDDDDD}, {PATCOPY, 0x0F0F0F},    {PATPAINT, 0xDFDFDF} /* P | ~S | D */,
        {PATINVERT, 0x5A5A5A},  {DSTINVERT, 0xAAAAAA},  {BLACKNESS, 0},         {WHITENESS, 0xFFFFFF},
        {0x00B8074A, 0x1D1D1D} /* PSDPxax: (D ^ P) & S ^ P */,
    };
    for (const RopCase& c : cases) {
        DibDc src(4, 4, 32, 0x333333), dst(4, 4, 32, 0x555555);
        HBRUSH pattern = CreateSolidBrush(0x0F0F0F);
        SelectObject(dst.dc, pattern);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.At(2, 2), c.expected) << std::hex << c.rop;
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pattern);
    }
}

TEST(Blits, SourceCopiesBetween24And32BitSurfacesKeepTheColours) {
    for (int from : {24, 32})
        for (int to : {24, 32}) {
            DibDc src(5, 3, from, 0x112233), dst(5, 3, to, 0x555555);
            SetPixelV(src.dc, 1, 1, 0x0000FF);
            SetPixelV(src.dc, 4, 2, 0xABCDEF);
            // One column and one row beyond the source: black there.
            ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 5, 3, src.dc, 1, 1, SRCCOPY));
            EXPECT_EQ(dst.At(0, 0), 0x0000FFu) << from << "->" << to;
            EXPECT_EQ(dst.At(3, 1), 0xABCDEFu) << from << "->" << to;
            EXPECT_EQ(dst.At(1, 0), 0x112233u) << from << "->" << to;
            EXPECT_EQ(dst.At(4, 0), kBlack) << from << "->" << to;
            EXPECT_EQ(dst.At(0, 2), kBlack) << from << "->" << to;
        }
}

TEST(Blits, ColourToMonoAndBack) {
    // Colour to mono: the source DC's background colour becomes 1 (white), all else 0.
    DibDc colour(4, 1, 32, 0x00FF00);
    SetPixelV(colour.dc, 1, 0, 0x0000FF);
    SetBkColor(colour.dc, 0x00FF00);
    DibDc mono(4, 1, 1, kBlack);
    BitBlt(mono.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.At(0, 0), kWhite);
    EXPECT_EQ(mono.At(1, 0), kBlack);
    // Mono to colour: 0 takes the destination's text colour, 1 its background colour.
    DibDc out(4, 1, 32, 0x123456);
    SetTextColor(out.dc, 0x0000FF);
    SetBkColor(out.dc, 0xFF0000);
    BitBlt(out.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.At(0, 0), 0xFF0000u);
    EXPECT_EQ(out.At(1, 0), 0x0000FFu);
}

// Colours put on a colour table take its nearest entry each, however they follow one
// another: runs of one colour, changes back and forth, black (the first asked) at the end.
TEST(Blits, ColoursOnAColourTableTakeTheNearestEntryEach) {
    const std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 200, 0}, {40, 180, 40, 0}};
    const COLORREF colours[] = {0xFFFFFF, 0xFFFFFF, 0x0000F0, 0x0000F0, 0x20B020, 0xFFFFFF, 0x0000F0, 0x101010, 0};
    constexpr int w = 9, h = 3;
    DibDc src(w, h, 32, kWhite), dst(w, h, 8, kWhite, table);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixelV(src.dc, x, y, colours[(x + 2 * y) % w]);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, w, h, src.dc, 0, 0, SRCCOPY));
    const COLORREF nearest[] = {0xFFFFFF, 0xFFFFFF, 0x0000C8, 0x0000C8, 0x28B428, 0xFFFFFF, 0x0000C8, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(dst.At(x, y), nearest[(x + 2 * y) % w]) << x << "," << y;
}

TEST(Blits, StretchModesDecideWhatShrinkingKeeps) {
    struct ModeCase {
        int mode;
        COLORREF expected;  // 2x1 source (black, white) shrunk onto one pixel
    };
    const ModeCase cases[] = {{BLACKONWHITE, kBlack}, {WHITEONBLACK, kWhite}, {COLORONCOLOR, kBlack},
                              {HALFTONE, RGB(128, 128, 128)}};
    for (const ModeCase& c : cases) {
        DibDc src(2, 1, 32, kWhite);
        SetPixelV(src.dc, 0, 0, kBlack);
        DibDc dst(1, 1, 32, 0x123456);
        SetStretchBltMode(dst.dc, c.mode);
        StretchBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
        EXPECT_EQ(dst.At(0, 0), c.expected) << c.mode;
    }
}

TEST(Blits, StretchEnlargesAndMirrors) {
    DibDc src(2, 1, 32, kWhite);
    SetPixelV(src.dc, 0, 0, kBlack);
    DibDc dst(4, 2, 32, 0x123456);
    StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Picture(0, 0, 4, 2, kBlack), "##..\n##..\n");
    StretchBlt(dst.dc, 3, 0, -4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.Picture(0, 0, 4, 2, kBlack), "..##\n..##\n");
}

// A stretch of colour bytes from within the source reads them in place; one that reaches
// past the source takes the general path, which gives black beyond it. A source whose
// last column is black, stretched whole, must therefore give what the same source without
// that column gives when the blit reaches one column past it. Its source copy onto the
// target moves the bytes, and must give what 0x00CC0000, the same operation under a code
// that only the general path takes, gives through a clip.
TEST(Blits, ColourStretchFromWithinTheSourceGivesTheGeneralPathsPixels) {
    constexpr int kW = 13, kH = 9;
    struct Target {
        int x, w;  // a negative width mirrors
    };
    for (int from : {24, 32})
        for (int to : {24, 32})
            for (int mode : {HALFTONE, COLORONCOLOR})
                for (const Target t : {Target{0, 5}, Target{4, -5}, Target{0, 17}}) {
                    DibDc whole(kW + 1, kH, from, 0), cut(kW, kH, from, 0);
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            const COLORREF c = RGB(x * 19 + y * 7, 255 - x * 11, (x * y * 29) & 0xFF);
                            SetPixelV(whole.dc, x, y, c);
                            SetPixelV(cut.dc, x, y, c);
                        }
                    DibDc a(17, 4, to, 0x123456), b(17, 4, to, 0x123456), c(17, 4, to, 0x123456);
                    HRGN clip = CreateRectRgn(1, 0, 12, 3);
                    for (DibDc* d : {&a, &b, &c}) {
                        SetStretchBltMode(d->dc, mode);
                        SelectClipRgn(d->dc, clip);
                    }
                    DeleteObject(clip);
                    ASSERT_TRUE(StretchBlt(a.dc, t.x, 0, t.w, 4, whole.dc, 0, 0, kW + 1, kH, SRCCOPY));
                    ASSERT_TRUE(StretchBlt(b.dc, t.x, 0, t.w, 4, cut.dc, 0, 0, kW + 1, kH, SRCCOPY));
                    ASSERT_TRUE(StretchBlt(c.dc, t.x, 0, t.w, 4, whole.dc, 0, 0, kW + 1, kH, 0x00CC0000));
                    const std::size_t bytes = static_cast<std::size_t>(to / 8 * 17 + 3) / 4 * 4 * 4;
                    EXPECT_EQ(std::memcmp(a.bits, b.bits, bytes), 0)
                        << from << "->" << to << " mode " << mode << " width " << t.w;
                    EXPECT_EQ(std::memcmp(a.bits, c.bits, bytes), 0)
                        << from << "->" << to << " mode " << mode << " width " << t.w;
                    // Below the clip the target keeps its fill.
                    const DibDc untouched(17, 4, to, 0x123456);
                    const std::size_t stride = bytes / 4;
                    EXPECT_EQ(std::memcmp(static_cast<const BYTE*>(a.bits) + 3 * stride,
                                          static_cast<const BYTE*>(untouched.bits) + 3 * stride, stride),
                              0);
                    // And the average itself: the second pixel of the 5-wide shrink spans
                    // columns 2-5 and rows 0-1 of the source.
                    if (mode == HALFTONE && t.w == 5) {
                        int r = 0, g = 0, bl = 0;
                        for (int y = 0; y < 2; ++y)
                            for (int x = 2; x < 5; ++x) {
                                const COLORREF p = whole.At(x, y);
                                r += GetRValue(p), g += GetGValue(p), bl += GetBValue(p);
                            }
                        EXPECT_EQ(a.At(1, 0), RGB((r + 3) / 6, (g + 3) / 6, (bl + 3) / 6)) << from << "->" << to;
                    }
                }
}

TEST(Blits, AlphaBlendTransparentBltAndMaskBlt) {
    DibDc src(2, 1, 32, 0x0000FF);
    SetPixelV(src.dc, 1, 0, 0x00FF00);
    DibDc dst(2, 1, 32, kWhite);
    AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
    EXPECT_EQ(dst.At(0, 0), RGB(255, 127, 127));

    DibDc t(2, 1, 32, kWhite);
    TransparentBlt(t.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, 0x00FF00);
    EXPECT_EQ(t.At(0, 0), 0x0000FFu);
    EXPECT_EQ(t.At(1, 0), kWhite);

    const unsigned char maskBits[2] = {0x80, 0};  // left pixel 1
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    DibDc m(2, 1, 32, kWhite);
    MaskBlt(m.dc, 0, 0, 2, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, BLACKNESS));
    EXPECT_EQ(m.At(0, 0), 0x0000FFu);
    EXPECT_EQ(m.At(1, 0), kBlack);
    DeleteObject(mask);
}

// A mask of many runs over a large surface: each pixel takes the foreground operation
// where the mask holds 1 and the background one elsewhere, the mask's offset and the part
// off the surface counted, and the blit is made at once (joined a row at a time, the
// mask's region copied itself each row: 12,000 rows took 9 s).
TEST(Blits, MaskBltOfALargeMaskTakesEachPixelsOperation) {
    constexpr int kWidth = 100, kHeight = 12000, kStride = (kWidth + 15) / 16 * 2;
    std::vector<unsigned char> bits(static_cast<std::size_t>(kStride) * kHeight);
    std::mt19937 random(11);
    for (unsigned char& b : bits) b = static_cast<unsigned char>(random());
    HBITMAP mask = CreateBitmap(kWidth, kHeight, 1, 1, bits.data());
    auto bit = [&](int x, int y) {
        return x < kWidth && y < kHeight && ((bits[static_cast<std::size_t>(y) * kStride + x / 8] >> (7 - x % 8)) & 1);
    };
    DibDc src(kWidth, kHeight, 32, 0x0000FF), dst(kWidth, kHeight, 32, kWhite);
    const double start = platform::threads::ProcessorSeconds();
    MaskBlt(dst.dc, -7, -5, kWidth, kHeight, src.dc, 0, 0, mask, 3, 2, MAKEROP4(SRCCOPY, BLACKNESS));
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    int wrong = 0;
    for (int y = 0; y < kHeight - 5; ++y)
        for (int x = 0; x < kWidth - 7; ++x)
            wrong += dst.At(x, y) != (bit(x + 7 + 3, y + 5 + 2) ? 0x0000FFu : kBlack);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(dst.At(kWidth - 1, kHeight - 1), kWhite);  // beyond the blit
    DeleteObject(mask);
}

// A plain source copy between 32-bit surfaces must give exactly what the general path
// gives: 0x00CC0000 is the same operation under a code that only the general path takes.
// Sources carry a fourth byte that every copy clears.
TEST(Blits, PlainSourceCopyGivesTheGeneralPathsPixels) {
    struct Case {
        const char* what;
        int x, y, w, h, xs, ys;
        bool clip, ontoItself;
    };
    const Case cases[] = {
        {"offsets and a clip of two boxes", 2, 1, 8, 5, 3, 2, true, false},
        {"cut by the device's edges", -3, -2, 13, 11, 1, 1, false, false},
        {"reaching past the source", 4, 3, 9, 7, 6, 4, false, false},
        {"starting left of and above the source", 1, 1, 6, 5, -2, -1, true, false},
        {"onto itself, overlapping", 1, 1, 6, 4, 0, 0, false, true},
        {"onto itself with a clip", 2, 0, 7, 6, 1, 1, true, true},
    };
    constexpr int kW = 11, kH = 7, kSrcW = 13, kSrcH = 9;
    auto paint = [](DibDc& d) {
        auto* p = static_cast<std::uint32_t*>(d.bits);
        for (int i = 0; i < d.width * d.height; ++i) p[i] = 0xA5000000u | ((static_cast<std::uint32_t>(i) * 2654435761u) >> 8);
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> results[2];
        const DWORD rops[2] = {SRCCOPY, 0x00CC0000};
        for (int k = 0; k < 2; ++k) {
            DibDc src(kSrcW, kSrcH, 32), dst(kW, kH, 32, 0x123456);
            paint(src);
            if (c.ontoItself) paint(dst);
            if (c.clip) {
                HRGN clip = CreateRectRgn(0, 0, 4, 3);
                HRGN second = CreateRectRgn(6, 2, 10, 6);
                CombineRgn(clip, clip, second, RGN_OR);
                SelectClipRgn(dst.dc, clip);
                DeleteObject(second);
                DeleteObject(clip);
            }
            ASSERT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, c.ontoItself ? dst.dc : src.dc, c.xs, c.ys, rops[k]));
            const auto* p = static_cast<const std::uint32_t*>(dst.bits);
            results[k].assign(p, p + kW * kH);
        }
        EXPECT_EQ(results[0], results[1]) << c.what;
    }

    // And what both give: the source where the clip lets it through, the rest untouched.
    DibDc src(kSrcW, kSrcH, 32), dst(kW, kH, 32, 0x123456);
    paint(src);
    HRGN clip = CreateRectRgn(0, 0, 4, 3);
    SelectClipRgn(dst.dc, clip);
    DeleteObject(clip);
    BitBlt(dst.dc, 2, 1, 8, 5, src.dc, 3, 2, SRCCOPY);
    const auto* from = static_cast<const std::uint32_t*>(src.bits);
    const auto* to = static_cast<const std::uint32_t*>(dst.bits);
    EXPECT_EQ(to[1 * kW + 3], from[(1 - 1 + 2) * kSrcW + (3 - 2 + 3)] & 0xFFFFFFu);
    EXPECT_EQ(to[0 * kW + 3], 0x563412u);  // above the blit: the fill's raw value
    EXPECT_EQ(to[2 * kW + 5], 0x563412u);  // outside the clip
}

TEST(Bitmaps, OversizedBitmapsAreRefused) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 100000, 100000), nullptr);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 100000, 100000, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    DeleteDC(dc);
}

TEST(Bitmaps, DibSectionsAndGetDIBitsOfEveryDepth) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        DibDc d(5, 3, bpp, kBlack);
        SetPixelV(d.dc, 4, 2, kWhite);
        DIBSECTION ds;
        HBITMAP bm = static_cast<HBITMAP>(GetCurrentObject(d.dc, OBJ_BITMAP));
        ASSERT_EQ(GetObjectA(bm, sizeof ds, &ds), static_cast<int>(sizeof ds)) << bpp;
        EXPECT_EQ(ds.dsBm.bmBitsPixel, bpp);
        EXPECT_EQ(ds.dsBm.bmBits, d.bits);
        // Read back as a 24-bit bottom-up DIB: the white pixel is in the first row.
        std::vector<unsigned char> info(sizeof(BITMAPINFO) + 256 * 4);
        auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
        bi->bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<unsigned char> rows(Surface24Stride() * 3);
        ASSERT_EQ(GetDIBits(d.dc, bm, 0, 3, rows.data(), bi, DIB_RGB_COLORS), 3) << bpp;
        EXPECT_EQ(rows[4 * 3], 255) << bpp;
        EXPECT_EQ(rows[0], 0) << bpp;
    }
}

TEST(Regions, CombineRgnTable) {
    struct CombineCase {
        int mode;
        int kind;
        RECT box;
        bool at5x5, at15x5;
    };
    const CombineCase cases[] = {
        {RGN_AND, SIMPLEREGION, {10, 0, 20, 10}, false, true},
        {RGN_OR, SIMPLEREGION, {0, 0, 30, 10}, true, true},
        {RGN_XOR, COMPLEXREGION, {0, 0, 30, 10}, true, false},
        {RGN_DIFF, SIMPLEREGION, {0, 0, 10, 10}, true, false},
        {RGN_COPY, SIMPLEREGION, {0, 0, 20, 10}, true, true},
    };
    for (const CombineCase& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 20, 10), b = CreateRectRgn(10, 0, 30, 10), out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        RECT box;
        GetRgnBox(out, &box);
        EXPECT_EQ(box.left, c.box.left) << c.mode;
        EXPECT_EQ(box.right, c.box.right) << c.mode;
        EXPECT_EQ(PtInRegion(out, 5, 5), c.at5x5) << c.mode;
        EXPECT_EQ(PtInRegion(out, 15, 5), c.at15x5) << c.mode;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
    HRGN empty = CreateRectRgn(0, 0, 0, 0), a = CreateRectRgn(0, 0, 5, 5), b = CreateRectRgn(10, 10, 15, 15);
    EXPECT_EQ(CombineRgn(empty, a, b, RGN_AND), NULLREGION);
    DeleteObject(empty);
    DeleteObject(a);
    DeleteObject(b);
}

// A region of many rectangles is their union as one joined at a time would make it, and
// is made at once: a clip of 36,000 rectangles took 20 s. Rectangles in a region's own
// order (its own, and pixels of rows, touching and alike from row to row) are the same.
TEST(Regions, ManyRectanglesJoinAsOneAtATime) {
    using platform::gdi::Region;
    std::mt19937 random(5);
    std::uniform_int_distribution<int> at(-20, 60), side(0, 12);
    for (int round = 0; round < 50; ++round) {
        std::vector<RECT> rects;
        Region oneByOne;
        for (int i = 0; i < 1 + round * 3; ++i) {
            const int x = at(random), y = at(random);
            rects.push_back({x, y, x + side(random), y + side(random)});
            oneByOne = Region::Combine(oneByOne, Region::FromRect(rects.back().left, rects.back().top,
                                                                  rects.back().right, rects.back().bottom), RGN_OR);
        }
        ASSERT_TRUE(Region::FromRects(rects) == oneByOne) << round;
        ASSERT_TRUE(Region::FromRects(oneByOne.Rects()) == oneByOne) << round;
        std::vector<RECT> pixels;
        Region pixelByPixel;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                if (y % 4 == 3 || (random() % 3 != 0 && round % 2 == 0) || x == round % 16) {
                    pixels.push_back({x, y, x + 1, y + 1});
                    pixelByPixel = Region::Combine(pixelByPixel, Region::FromRect(x, y, x + 1, y + 1), RGN_OR);
                }
        ASSERT_TRUE(Region::FromRects(pixels) == pixelByPixel) << round;
    }
    std::vector<RECT> rows;
    for (int y = 0; y < 40000; ++y) rows.push_back({y % 7, y, y % 7 + 3, y + 1});
    const double start = platform::threads::ProcessorSeconds();
    const Region joined = Region::FromRects(rows);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    EXPECT_EQ(joined.Bands().size(), 40000u);
}

TEST(Regions, PolygonRegionsAndExtCreateRegionWithATransform) {
    const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 1, 1));
    EXPECT_FALSE(PtInRegion(t, 8, 8));
    // The data round trip, then doubled and moved by an XFORM.
    const DWORD size = GetRegionData(t, 0, nullptr);
    std::vector<unsigned char> data(size);
    ASSERT_EQ(GetRegionData(t, size, reinterpret_cast<RGNDATA*>(data.data())), size);
    HRGN same = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data()));
    EXPECT_TRUE(EqualRgn(t, same));
    const XFORM twice{2, 0, 0, 2, 100, 0};
    HRGN big = ExtCreateRegion(&twice, size, reinterpret_cast<RGNDATA*>(data.data()));
    RECT small, box;
    GetRgnBox(t, &small);
    GetRgnBox(big, &box);
    EXPECT_EQ(box.left, 100 + 2 * small.left);
    EXPECT_EQ(box.right, 100 + 2 * small.right);
    EXPECT_EQ(box.bottom, 2 * small.bottom);
    EXPECT_TRUE(PtInRegion(big, 101, 17));  // row 8 of the triangle starts at x 0, doubled
    // A count beyond the bytes given is refused.
    reinterpret_cast<RGNDATA*>(data.data())->rdh.nCount += 1;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data())), nullptr);
    DeleteObject(t);
    DeleteObject(same);
    DeleteObject(big);
}

// Under a turning, shearing or mirroring transform the region of a region's data is the
// union of its rectangles turned, each taking the pixels whose centres it holds: the same
// as joining them one at a time, rectangles that overlap, touch or are given back to
// front among them, and a region of 20,000 rectangles is made at once (joined one at a
// time, each copied the region so far: 8,000 took 2.4 s).
TEST(Regions, ExtCreateRegionTurnsEveryRectangleAtOnce) {
    using platform::gdi::PointF;
    using platform::gdi::Region;
    std::mt19937 random(7);
    auto data = [](const std::vector<RECT>& rects) {
        std::vector<unsigned char> bytes(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATA*>(bytes.data());
        header->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                       static_cast<DWORD>(rects.size() * sizeof(RECT)), {0, 0, 0, 0}};
        std::memcpy(header->Buffer, rects.data(), rects.size() * sizeof(RECT));
        return bytes;
    };
    std::vector<RECT> rects;
    for (int i = 0; i < 300; ++i) {
        const LONG x = static_cast<LONG>(random() % 60), y = static_cast<LONG>(random() % 60);
        const LONG w = static_cast<LONG>(random() % 20), h = static_cast<LONG>(random() % 9);
        rects.push_back(i % 5 == 0 ? RECT{x + w, y + h, x, y} : RECT{x, y, x + w, y + h});
    }
    rects.push_back({10, 70, 20, 75});
    rects.push_back({20, 70, 30, 75});  // touching the one before
    for (const XFORM& xf : {XFORM{0.8f, 0.6f, -0.6f, 0.8f, 30.25f, -7.5f}, XFORM{1, 0.5f, 0, 1, 0, 0},
                            XFORM{-1.5f, 0.25f, 0.3f, 2, 200, 3}}) {
        std::vector<unsigned char> bytes = data(rects);
        HRGN made = ExtCreateRegion(&xf, static_cast<DWORD>(bytes.size()), reinterpret_cast<RGNDATA*>(bytes.data()));
        ASSERT_NE(made, nullptr);
        auto map = [&](double x, double y) {
            return PointF{x * xf.eM11 + y * xf.eM21 + xf.eDx, x * xf.eM12 + y * xf.eM22 + xf.eDy};
        };
        Region joined;
        for (const RECT& r : rects)
            joined = Region::Combine(
                joined,
                Region::FromPolygons({{map(r.left, r.top), map(r.right, r.top), map(r.right, r.bottom),
                                       map(r.left, r.bottom)}},
                                     WINDING),
                RGN_OR);
        const std::vector<RECT> expected = joined.Rects();
        std::vector<unsigned char> back = data(expected);
        HRGN oneByOne = ExtCreateRegion(nullptr, static_cast<DWORD>(back.size()), reinterpret_cast<RGNDATA*>(back.data()));
        EXPECT_TRUE(EqualRgn(made, oneByOne)) << xf.eM11;
        EXPECT_GT(expected.size(), 100u);
        DeleteObject(made);
        DeleteObject(oneByOne);
    }
    std::vector<RECT> many;
    for (int y = 0; y < 20000; ++y) many.push_back({y % 13, y, y % 13 + 5, y + 1});
    std::vector<unsigned char> bytes = data(many);
    const XFORM turn{0.8f, 0.6f, -0.6f, 0.8f, 0, 0};
    const double start = platform::threads::ProcessorSeconds();
    HRGN made = ExtCreateRegion(&turn, static_cast<DWORD>(bytes.size()), reinterpret_cast<RGNDATA*>(bytes.data()));
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    RECT box;
    EXPECT_EQ(GetRgnBox(made, &box), COMPLEXREGION);
    EXPECT_GT(box.bottom - box.top, 15000);
    DeleteObject(made);
}

TEST(Mapping, LPtoDPPerMapMode) {
    struct MapCase {
        int mode;
        POINT logical;
        POINT device;  // 96 dpi, viewport origin (10, 20)
    };
    const MapCase cases[] = {
        {MM_TEXT, {100, 50}, {110, 70}},       {MM_LOMETRIC, {254, 254}, {106, -76}},
        {MM_HIMETRIC, {2540, -2540}, {106, 116}}, {MM_LOENGLISH, {100, 100}, {106, -76}},
        {MM_HIENGLISH, {1000, 500}, {106, -28}}, {MM_TWIPS, {1440, 720}, {106, -28}},
    };
    for (const MapCase& c : cases) {
        DibDc d(2, 2);
        SetMapMode(d.dc, c.mode);
        SetViewportOrgEx(d.dc, 10, 20, nullptr);
        POINT p = c.logical;
        LPtoDP(d.dc, &p, 1);
        EXPECT_EQ(p.x, c.device.x) << c.mode;
        EXPECT_EQ(p.y, c.device.y) << c.mode;
        DPtoLP(d.dc, &p, 1);
        EXPECT_NEAR(p.x, c.logical.x, 20) << c.mode;
    }
    // Isotropic: the larger viewport extent shrinks to keep units square.
    DibDc d(2, 2);
    SetMapMode(d.dc, MM_ISOTROPIC);
    SetWindowExtEx(d.dc, 100, 100, nullptr);
    SetViewportExtEx(d.dc, 400, -200, nullptr);
    SIZE vp;
    GetViewportExtEx(d.dc, &vp);
    EXPECT_EQ(vp.cx, 200);
    EXPECT_EQ(vp.cy, -200);
    // The world transform applies first in the advanced mode.
    DibDc w(2, 2);
    EXPECT_FALSE(SetWorldTransform(w.dc, nullptr));
    SetGraphicsMode(w.dc, GM_ADVANCED);
    const XFORM rot{0, 1, -1, 0, 5, 0};
    SetWorldTransform(w.dc, &rot);
    POINT q{10, 0};
    LPtoDP(w.dc, &q, 1);
    EXPECT_EQ(q.x, 5);
    EXPECT_EQ(q.y, 10);
    EXPECT_EQ(SetGraphicsMode(w.dc, GM_COMPATIBLE), 0);  // refused with a transform set
}

TEST(DeviceContexts, SaveDCRestoresStateAndQueriesAnswerPerKind) {
    DibDc d(2, 2);
    const int level = SaveDC(d.dc);
    SetROP2(d.dc, R2_XORPEN);
    SetMapMode(d.dc, MM_LOMETRIC);
    SaveDC(d.dc);
    SetBkMode(d.dc, TRANSPARENT);
    EXPECT_TRUE(RestoreDC(d.dc, level));
    EXPECT_EQ(GetROP2(d.dc), R2_COPYPEN);
    EXPECT_EQ(GetMapMode(d.dc), MM_TEXT);
    EXPECT_EQ(GetBkMode(d.dc), OPAQUE);
    EXPECT_FALSE(RestoreDC(d.dc, 1));

    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
    EXPECT_EQ(GetObjectType(d.dc), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, HORZRES) * 254 / 960);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(GetObjectType(screen), 0u);

    OSVERSIONINFOA v{sizeof(OSVERSIONINFOA), 0, 0, 0, 0, {}};
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(MulDiv(7, 3, 2), 11);
    EXPECT_EQ(MulDiv(-7, 3, 2), -11);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(DeviceContexts, ABitmapSitsInOneMemoryDcAtATimeAndIsNotDeletedThere) {
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(a, 4, 4);
    HGDIOBJ old = SelectObject(a, bm);
    EXPECT_NE(old, nullptr);
    EXPECT_EQ(SelectObject(b, bm), nullptr);
    EXPECT_FALSE(DeleteObject(bm));
    SelectObject(a, old);
    EXPECT_TRUE(DeleteObject(bm));
    EXPECT_EQ(GetObjectType(bm), 0u);
    DeleteDC(a);
    DeleteDC(b);
}

}  // namespace
