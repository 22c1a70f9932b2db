// Pixel rules of the raster back end: lines, shape boxes, fills, hatches, ROP2 and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/threads/test_processor_time.h"

namespace {

using platform::gdi::testing::DibDc;

constexpr COLORREF kBlack = 0, kWhite = 0xFFFFFF, kRed = 0x0000FF;

TEST(Lines, LeaveTheirLastPixelOut) {
    DibDc d(16, 4);
    MoveToEx(d.dc, 0, 1, nullptr);
    LineTo(d.dc, 10, 1);
    EXPECT_EQ(d.Picture(0, 1, 12, 2, kBlack), "##########..\n");
    POINT cur;
    GetCurrentPositionEx(d.dc, &cur);
    EXPECT_EQ(cur.x, 10);
}

TEST(Lines, APolylineTouchesEachPixelOnceSoXorTwiceRestores) {
    DibDc d(40, 40);
    SetROP2(d.dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
    HGDIOBJ old = SelectObject(d.dc, pen);
    const POINT zig[] = {{2, 2}, {30, 2}, {30, 30}, {2, 30}, {2, 2}, {20, 25}, {35, 5}};
    Polyline(d.dc, zig, 7);
    // Every joint is drawn once: the first pass leaves no pixel of the path white.
    EXPECT_EQ(d.At(30, 2), kBlack);
    EXPECT_EQ(d.At(30, 30), kBlack);
    Polyline(d.dc, zig, 7);
    EXPECT_EQ(d.Count(kWhite), 40 * 40);
    SelectObject(d.dc, old);
    DeleteObject(pen);
}

struct BoxCase {
    const char* name;
    bool nullPen;
    const char* picture;
};

class ShapeBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ShapeBoxes, RectangleExcludesRightAndBottom) {
    const BoxCase& c = GetParam();
    DibDc d(8, 6);
    HBRUSH red = CreateSolidBrush(kRed);
    SelectObject(d.dc, red);
    if (c.nullPen) SelectObject(d.dc, GetStockObject(NULL_PEN));
    Rectangle(d.dc, 1, 1, 6, 5);
    std::string pic;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const COLORREF p = d.At(x, y);
            pic += p == kBlack ? '#' : p == kRed ? 'r' : '.';
        }
        pic += '\n';
    }
    EXPECT_EQ(pic, c.picture);
    SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShapeBoxes,
                         ::testing::Values(BoxCase{"WithPen", false,
                                                   "........\n"
                                                   ".#####..\n"
                                                   ".#rrr#..\n"
                                                   ".#rrr#..\n"
                                                   ".#####..\n"
                                                   "........\n"},
                                           BoxCase{"NullPenOnePixelSmaller", true,
                                                   "........\n"
                                                   ".rrrr...\n"
                                                   ".rrrr...\n"
                                                   ".rrrr...\n"
                                                   "........\n"
                                                   "........\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, EllipseStaysInsideItsBox) {
    DibDc d(30, 30);
    Ellipse(d.dc, 5, 5, 25, 17);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (d.At(x, y) == kBlack) {
                EXPECT_GE(x, 5);
                EXPECT_LT(x, 25);
                EXPECT_GE(y, 5);
                EXPECT_LT(y, 17);
            }
    EXPECT_EQ(d.At(5, 11), kBlack);   // leftmost
    EXPECT_EQ(d.At(24, 11), kBlack);  // rightmost column is right - 1
    EXPECT_EQ(d.At(15, 5), kBlack);
    EXPECT_EQ(d.At(15, 16), kBlack);
}

TEST(Fills, AlternateShowsTheHoleWindingFillsIt) {
    const POINT pts[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const INT counts[] = {4, 4};
    for (int mode : {ALTERNATE, WINDING}) {
        DibDc d(24, 24);
        SelectObject(d.dc, GetStockObject(NULL_PEN));
        SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(d.dc, mode);
        PolyPolygon(d.dc, pts, counts, 2);
        EXPECT_EQ(d.At(2, 2), kBlack);
        EXPECT_EQ(d.At(10, 10), mode == ALTERNATE ? kWhite : kBlack) << mode;
        EXPECT_EQ(d.At(20, 10), kWhite);  // right edge excluded
    }
}

// Scans give the pixels whose centres the outlines hold, found pixel by pixel from the
// crossings at or left of each centre: for slanted outlines reaching far to both sides,
// for upright boxes (tall, stacked, nested) that scan as bands of rows, under both fill
// modes, and whether or not the scan keeps only the surface's columns.
TEST(Fills, ScansGiveThePixelsWhoseCentresAreInside) {
    using platform::gdi::PointF;
    using Contours = std::vector<std::vector<PointF>>;
    std::uint32_t seed = 12345;
    auto next = [&seed](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * (seed >> 8) / double(1 << 24);
    };
    Contours slanted, boxes;
    for (int k = 0; k < 120; ++k) {
        std::vector<PointF> c;
        const int n = 3 + k % 5;
        const double reach = k % 3 == 0 ? 1e6 : 60;
        for (int i = 0; i < n; ++i) c.push_back({next(-reach, 64 + reach), next(-10, 58)});
        slanted.push_back(std::move(c));
    }
    auto box = [&](double l, double t, double r, double b) {
        boxes.push_back({{l, t}, {r, t}, {r, b}, {l, b}});
    };
    for (int k = 0; k < 40; ++k) {
        const double l = next(-20, 80), t = next(-20, 60);
        box(l, t, l + next(0.2, 30), t + next(0.2, k % 2 ? 8 : 1e4));
    }
    box(10, 3.5, 20.25, 20), box(10, 20, 20.25, 30.5), box(12.5, 8, 14, 9.5);
    // Two far-reaching boxes of opposite turns: all their crossings lie off the surface
    // and cancel in both modes.
    box(-5e5, 1e-3, 5e5, 47.9);
    boxes.push_back({{-5e5, 1e-3}, {-5e5, 47.9}, {5e5, 47.9}, {5e5, 1e-3}});
    Contours both = slanted;
    both.insert(both.end(), boxes.begin(), boxes.end());
    for (const Contours* contours : {&boxes, &both})
        for (int mode : {ALTERNATE, WINDING}) {
            std::vector<std::vector<bool>> expected(48, std::vector<bool>(64, false));
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    int winding = 0, count = 0;
                    for (const auto& c : *contours)
                        for (std::size_t i = 0; i < c.size(); ++i) {
                            PointF a = c[i], b = c[(i + 1) % c.size()];
                            int dir = 1;
                            if (a.y > b.y) std::swap(a, b), dir = -1;
                            if (!(a.y <= py && py < b.y)) continue;
                            if (a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x) <= px)
                                winding += dir, ++count;
                        }
                    expected[y][x] = mode == WINDING ? winding != 0 : count % 2 == 1;
                }
            for (const auto& [xFirst, xLast] : {std::pair{INT_MIN, INT_MAX}, std::pair{0, 64}}) {
                std::vector<std::vector<bool>> rows(48, std::vector<bool>(64, false));
                int lastBottom = INT_MIN;
                platform::gdi::ScanPolygons(
                    *contours, mode,
                    [&](int top, int bottom, const std::vector<platform::gdi::Span>& spans) {
                        EXPECT_LE(lastBottom, top);
                        lastBottom = bottom;
                        for (int y = top; y < bottom; ++y)
                            for (const auto& [l, r] : spans)
                                for (int x = std::max(l, 0); x < std::min(r, 64); ++x) {
                                    EXPECT_FALSE(rows[y][x])
                                        << "pixel " << x << "," << y << " twice";
                                    rows[y][x] = true;
                                }
                    },
                    0, 48, xFirst, xLast);
                int differ = 0, set = 0;
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 64; ++x)
                        differ += rows[y][x] != expected[y][x], set += rows[y][x];
                EXPECT_EQ(differ, 0)
                    << (contours == &boxes ? "boxes" : "all") << " " << mode << " " << xFirst;
                EXPECT_GT(set, 64 * 48 / 10) << mode;
                EXPECT_LT(set, 64 * 48) << mode;
            }
        }
}

TEST(Fills, HatchesTileFromTheBrushOriginAndRespectTheBackgroundMode) {
    struct HatchCase {
        int hatch;
        const char* row0to7;  // pixels (0..7, y) for y = 0..7 with an opaque red background
    };
    const HatchCase cases[] = {
        {HS_HORIZONTAL, "rrrrrrrr" "rrrrrrrr" "rrrrrrrr" "rrrrrrrr" "########" "rrrrrrrr" "rrrrrrrr" "rrrrrrrr"},
        {HS_VERTICAL, "rrrr#rrr" "rrrr#rrr" "rrrr#rrr" "rrrr#rrr" "rrrr#rrr" "rrrr#rrr" "rrrr#rrr" "rrrr#rrr"},
        {HS_FDIAGONAL, "#rrrrrrr" "r#rrrrrr" "rr#rrrrr" "rrr#rrrr" "rrrr#rrr" "rrrrr#rr" "rrrrrr#r" "rrrrrrr#"},
        {HS_BDIAGONAL, "rrrrrrr#" "rrrrrr#r" "rrrrr#rr" "rrrr#rrr" "rrr#rrrr" "rr#rrrrr" "r#rrrrrr" "#rrrrrrr"},
        {HS_CROSS, "rrrr#rrr" "rrrr#rrr" "rrrr#rrr" "rrrr#rrr" "########" "rrrr#rrr" "rrrr#rrr" "rrrr#rrr"},
        {HS_DIAGCROSS, "#rrrrrr#" "r#rrrr#r" "rr#rr#rr" "rrr##rrr" "rrr##rrr" "rr#rr#rr" "r#rrrr#r" "#rrrrrr#"},
    };
    for (const HatchCase& c : cases) {
        DibDc d(16, 16);
        HBRUSH b = CreateHatchBrush(c.hatch, kBlack);
        SetBkColor(d.dc, kRed);
        RECT r{0, 0, 16, 16};
        FillRect(d.dc, &r, b);
        std::string got;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) got += d.At(x, y) == kBlack ? '#' : d.At(x, y) == kRed ? 'r' : '?';
        EXPECT_EQ(got, c.row0to7) << c.hatch;
        EXPECT_EQ(d.At(8 + 4, 8 + 4), d.At(4, 4));  // the tile repeats every 8 pixels
        SetBkMode(d.dc, TRANSPARENT);
        FillRect(d.dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        FillRect(d.dc, &r, b);
        EXPECT_EQ(d.Count(kRed), 0);
        DeleteObject(b);
    }
}

TEST(Pixels, ThirtyTwoBitDrawingKeepsTheFourthByteZero) {
    DibDc d(4, 1);
    auto* px = static_cast<unsigned char*>(d.bits);
    px[3] = 0xAB;
    SetPixelV(d.dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(px[0], 3);
    EXPECT_EQ(px[1], 2);
    EXPECT_EQ(px[2], 1);
    EXPECT_EQ(px[3], 0);
}

// A run of one raw value sets exactly what SetRaw sets pixel by pixel, at every depth,
// from and to any pixel, the row's other bits and its padding untouched.
TEST(Pixels, RawSpansSetWhatEachPixelWould) {
    for (int bpp : {1, 4, 8, 16, 24, 32})
        for (int l : {0, 1, 7, 8, 13})
            for (int r : {l, l + 1, 9, 16, 24, 37})
                for (std::uint32_t v : {0u, 1u, 0x5Au, 0xFFFFFFu}) {
                    if (r < l) continue;
                    platform::gdi::Surface span(37, 2, bpp, true), each(37, 2, bpp, true);
                    for (std::size_t i = 0; i < span.ByteSize(); ++i)
                        span.Bits()[i] = each.Bits()[i] = static_cast<BYTE>(i * 37 + 11);
                    span.SetRawSpan(1, l, r, v);
                    for (int x = l; x < r; ++x) each.SetRaw(x, 1, v);
                    ASSERT_TRUE(std::equal(span.Bits(), span.Bits() + span.ByteSize(), each.Bits()))
                        << bpp << " bits, " << l << "-" << r << ", " << v;
                }
}

TEST(Pixels, IndexedDibsTakeTheNearestPaletteEntry) {
    const std::vector<RGBQUAD> pal{{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}, {0, 255, 0, 0}};
    for (int bpp : {4, 8}) {
        DibDc d(4, 2, bpp, kWhite, pal);
        SetPixelV(d.dc, 1, 1, RGB(250, 10, 10));
        EXPECT_EQ(d.At(1, 1), RGB(255, 0, 0)) << bpp;
        EXPECT_EQ(d.At(0, 0), kWhite);
    }
    DibDc mono(9, 1, 1, kBlack);
    SetPixelV(mono.dc, 8, 0, RGB(200, 200, 200));
    EXPECT_EQ(mono.At(8, 0), kWhite);
    EXPECT_EQ(static_cast<unsigned char*>(mono.bits)[1], 0x80);
}

// A palette keeps its entries and is selected into a DC; the true-colour devices here
// map none of it.
TEST(Palettes, SelectedAndRealizedOnATrueColourDevice) {
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } two{{0x300, 2, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}}};
    HPALETTE palette = CreatePalette(&two.head);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 2u);
    PALETTEENTRY second{};
    EXPECT_EQ(GetPaletteEntries(palette, 1, 5, &second), 1u);
    EXPECT_EQ(second.peBlue, 6);
    two.head.palVersion = 0x200;
    EXPECT_EQ(CreatePalette(&two.head), nullptr);
    two.head.palVersion = 0x300;
    two.head.palNumEntries = 0;
    EXPECT_EQ(CreatePalette(&two.head), nullptr);

    platform::gdi::testing::DibDc d(4, 4);
    HPALETTE first = SelectPalette(d.dc, palette, 0);
    EXPECT_EQ(first, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(d.dc), 0u);
    EXPECT_EQ(SelectPalette(d.dc, first, 0), palette);
    EXPECT_EQ(SelectPalette(d.dc, nullptr, 0), nullptr);
    EXPECT_EQ(RealizePalette(nullptr), static_cast<UINT>(GDI_ERROR));
    EXPECT_EQ(DeleteObject(palette), 1);
}

TEST(Clipping, ClipRegionsCombineAndGetClipBoxAnswersInLogicalUnits) {
    DibDc d(40, 40);
    HRGN a = CreateRectRgn(0, 0, 20, 20);
    EXPECT_EQ(SelectClipRgn(d.dc, a), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(d.dc, 5, 5, 10, 10), COMPLEXREGION);
    RECT box;
    GetClipBox(d.dc, &box);
    EXPECT_EQ(box.right, 20);
    SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
    PatBlt(d.dc, 0, 0, 40, 40, PATCOPY);
    EXPECT_EQ(d.At(7, 7), CLR_INVALID);  // outside the clip, as GetPixel answers there
    SelectClipRgn(d.dc, nullptr);
    EXPECT_EQ(d.At(2, 2), kBlack);
    EXPECT_EQ(d.At(7, 7), kWhite);
    EXPECT_EQ(d.At(25, 25), kWhite);
    SetMapMode(d.dc, MM_ANISOTROPIC);
    SetWindowExtEx(d.dc, 2, 2, nullptr);
    SetViewportExtEx(d.dc, 1, 1, nullptr);
    GetClipBox(d.dc, &box);
    EXPECT_EQ(box.right, 80);  // 40 pixels at two units each
    DeleteObject(a);
}

// A clip path reaching far off the surface (a box sheared to a hundred million rows, a
// line from twenty million rows above) clips the surface as the path's fill covers it,
// and is scanned over the surface's rows and columns only: each slanted edge made a band
// a row over the two million rows regions take (50 to 150 ms a clip). The path's region
// is the clip's. A metafile's DC keeps the whole clip and region, as its records may be
// played back anywhere.
TEST(Clipping, AClipPathReachingFarOffTheSurfaceIsScannedOverItOnly) {
    const std::vector<std::vector<POINT>> paths = {
        {{0, 100}, {1300, 79}, {81001300, -134217728}, {81000000, -134217728}},
        {{1300, -20000000}, {60, 47}, {0, 47}},
        {{-5, 60}, {58, -134217728}, {70, 20}, {-3000000, 5000000}},
    };
    auto path = [](HDC dc, const std::vector<POINT>& points) {
        BeginPath(dc);
        Polygon(dc, points.data(), static_cast<int>(points.size()));
        EndPath(dc);
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        DibDc clipped(64, 48), filled(64, 48);
        SelectObject(clipped.dc, GetStockObject(BLACK_BRUSH));
        SelectObject(filled.dc, GetStockObject(BLACK_BRUSH));
        const double start = platform::threads::ProcessorSeconds();
        for (int k = 0; k < 40; ++k) {
            path(clipped.dc, paths[i]);
            ASSERT_TRUE(SelectClipPath(clipped.dc, RGN_COPY)) << i;
        }
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0) << i;
        PatBlt(clipped.dc, 0, 0, 64, 48, PATCOPY);
        path(filled.dc, paths[i]);
        FillPath(filled.dc);
        EXPECT_EQ(clipped.Picture(0, 0, 64, 48, kBlack), filled.Picture(0, 0, 64, 48, kBlack)) << i;
        EXPECT_GT(filled.Count(kBlack), 64) << i;
        EXPECT_GT(filled.Count(kWhite), 64) << i;
        // The region of the path is the clip's.
        path(filled.dc, paths[i]);
        HRGN made = PathToRegion(filled.dc), clip = CreateRectRgn(0, 0, 0, 0);
        ASSERT_EQ(GetClipRgn(clipped.dc, clip), 1);
        EXPECT_TRUE(EqualRgn(made, clip)) << i;
        DeleteObject(made);
        DeleteObject(clip);
    }
    const RECT frame{0, 0, 1000, 1000};
    HDC recording = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    path(recording, paths[1]);
    ASSERT_TRUE(SelectClipPath(recording, RGN_COPY));
    HRGN kept = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(recording, kept), 1);
    path(recording, paths[1]);
    HRGN whole = PathToRegion(recording);
    for (HRGN r : {kept, whole}) {
        RECT box;
        GetRgnBox(r, &box);
        EXPECT_LT(box.top, -1000000);
        EXPECT_GT(box.right, 100);
        DeleteObject(r);
    }
    DeleteEnhMetaFile(CloseEnhMetaFile(recording));
}

}  // namespace

namespace {

// Solid lines on 32 bits that lie wholly on the surface and inside a rectangular clip
// skip the test of each pixel; on 24 bits every pixel is tested. Both must give the same
// picture, at the clip's and the surface's edges too.
TEST(Lines, SolidLinesOnTheSurfaceMatchThePixelByPixelWalk) {
    constexpr int kW = 97, kH = 61;
    struct Clip {
        const char* name;
        RECT box;  // left == right: no clip
    };
    for (const Clip& c : {Clip{"none", {0, 0, 0, 0}}, Clip{"inside", {13, 7, 71, 48}}, Clip{"edges", {0, 0, kW, kH}},
                          Clip{"over", {-5, 20, kW + 9, kH + 3}}}) {
        DibDc fast(kW, kH, 32), walked(kW, kH, 24);
        if (c.box.left != c.box.right) {
            HRGN rect = CreateRectRgn(c.box.left, c.box.top, c.box.right, c.box.bottom);
            SelectClipRgn(fast.dc, rect);
            SelectClipRgn(walked.dc, rect);
            DeleteObject(rect);
        }
        unsigned seed = 7;
        auto next = [&](int range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
        };
        for (int i = 0; i < 400; ++i) {
            // Ends up to 12 pixels off the surface, so that some lines cross its edges.
            POINT zig[3];
            for (POINT& p : zig) p = {next(kW + 24) - 12, next(kH + 24) - 12};
            HPEN pen = CreatePen(PS_SOLID, i % 5 == 0 ? 0 : 1, RGB(next(256), next(256), next(256)));
            for (DibDc* d : {&fast, &walked}) {
                HGDIOBJ old = SelectObject(d->dc, pen);
                if (i % 2 == 0) {
                    Polyline(d->dc, zig, 3);
                } else {
                    MoveToEx(d->dc, zig[0].x, zig[0].y, nullptr);
                    LineTo(d->dc, zig[1].x, zig[1].y);
                }
                SelectObject(d->dc, old);
            }
            DeleteObject(pen);
        }
        SelectClipRgn(fast.dc, nullptr);
        SelectClipRgn(walked.dc, nullptr);
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += fast.At(x, y) != walked.At(x, y);
        EXPECT_EQ(differ, 0) << c.name;
        EXPECT_LT(fast.Count(kWhite), kW * kH * 3 / 4) << c.name;
    }
}

// PolyDraw in MM_TEXT takes each point to its pixel by the origins' offset; a mapping of
// scale 1 through MM_ANISOTROPIC takes the general way. Both must draw the same pixels,
// with figures closed and left open, far points, dashes, XOR and wide pens.
TEST(Lines, PolyDrawInTextModeMatchesTheMappedWay) {
    constexpr int kW = 80, kH = 60;
    struct Pen {
        int style, width, rop2;
    };
    const POINT pts[] = {{5, 5},    {70, 9},   {40, 50},      {5, 5},   {60, 40},       {75, 55},
                         {-3, 30},  {20, 20},  {2000000000, 21}, {30, 58}, {-1500000000, -7}, {44, 1}};
    const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE, PT_MOVETO, PT_LINETO, PT_LINETO,
                          PT_LINETO, PT_MOVETO, PT_LINETO,                   PT_LINETO, PT_LINETO, PT_LINETO};
    for (const Pen& pen : {Pen{PS_SOLID, 1, R2_COPYPEN}, Pen{PS_DOT, 1, R2_COPYPEN}, Pen{PS_SOLID, 0, R2_XORPEN},
                           Pen{PS_SOLID, 3, R2_COPYPEN}}) {
        DibDc text(kW, kH), mapped(kW, kH);
        SetMapMode(mapped.dc, MM_ANISOTROPIC);
        SetWindowExtEx(mapped.dc, 7, 7, nullptr);
        SetViewportExtEx(mapped.dc, 7, 7, nullptr);
        HPEN h = CreatePen(pen.style, pen.width, RGB(200, 30, 90));
        for (DibDc* d : {&text, &mapped}) {
            SetWindowOrgEx(d->dc, 3, -2, nullptr);
            SetViewportOrgEx(d->dc, -1, 4, nullptr);
            SetROP2(d->dc, pen.rop2);
            HGDIOBJ old = SelectObject(d->dc, h);
            MoveToEx(d->dc, 50, 30, nullptr);
            ASSERT_TRUE(PolyDraw(d->dc, pts, types, 12));
            SelectObject(d->dc, old);
        }
        DeleteObject(h);
        POINT a{}, b{};
        GetCurrentPositionEx(text.dc, &a);
        GetCurrentPositionEx(mapped.dc, &b);
        EXPECT_EQ(a.x, 44);
        EXPECT_EQ(b.x, 44);
        const auto* p = static_cast<const unsigned char*>(text.bits);
        const auto* q = static_cast<const unsigned char*>(mapped.bits);
        EXPECT_TRUE(std::equal(p, p + 4 * kW * kH, q)) << pen.style << " " << pen.width;
        EXPECT_LT(text.Count(kWhite), kW * kH - 100) << pen.style << " " << pen.width;
    }
}

TEST(FarCoordinates, DrawTheirVisiblePartQuickly) {
    DibDc d(50, 50);
    SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
    // A line, a fill and a blit reaching a billion pixels away: only the device is walked.
    MoveToEx(d.dc, -1000000000, 10, nullptr);
    LineTo(d.dc, 1000000000, 10);
    EXPECT_EQ(d.At(25, 10), 0u);
    const POINT huge[3] = {{-2000000000, 30}, {2000000000, 30}, {0, 2000000000}};
    Polygon(d.dc, huge, 3);
    EXPECT_EQ(d.At(25, 40), 0u);
    EXPECT_EQ(d.At(25, 20), 0xFFFFFFu);
    DibDc src(2, 2, 32, 0x0000FF);
    StretchBlt(d.dc, -1000000, -1000000, 2000000, 1000010, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(d.At(5, 5), 0x0000FFu);
    EXPECT_EQ(d.At(5, 20), 0xFFFFFFu);  // below the blit, untouched
    // A region filled over four billion rows walks the device's rows only.
    HRGN tall = CreateRectRgn(40, -2000000000, 45, 2000000000);
    FillRgn(d.dc, tall, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DeleteObject(tall);
    EXPECT_EQ(d.At(42, 20), 0u);
    EXPECT_EQ(d.At(46, 20), 0xFFFFFFu);
    // The dash phase runs on through the part cut off.
    DibDc a(64, 4), b(64, 4);
    HPEN dash = CreatePen(PS_DASH, 1, 0);
    SelectObject(a.dc, dash);
    SelectObject(b.dc, dash);
    MoveToEx(a.dc, -100000, 1, nullptr);
    LineTo(a.dc, 60, 1);
    MoveToEx(b.dc, -100000 + 24 * 4000, 1, nullptr);  // a whole number of periods further on
    LineTo(b.dc, 60, 1);
    EXPECT_EQ(a.Picture(0, 1, 64, 2, 0), b.Picture(0, 1, 64, 2, 0));
    SelectObject(a.dc, GetStockObject(BLACK_PEN));
    SelectObject(b.dc, GetStockObject(BLACK_PEN));
    DeleteObject(dash);
}

// A pen of a file can be of any width: its round joins and ends share a bounded number of
// points, where each of them took 4096 (2,000 joins of a pen two million pixels wide
// took seconds to widen and fill).
TEST(WidePens, RoundJoinsOfAnyWidthDrawQuickly) {
    DibDc d(50, 50);
    HPEN wide = CreatePen(PS_SOLID, 2000000, 0);
    SelectObject(d.dc, wide);
    std::vector<POINT> zigzag;
    for (int i = 0; i < 2000; ++i) zigzag.push_back({i % 2 ? 40 : 10, 10 + i % 30});
    const double start = platform::threads::ProcessorSeconds();
    Polyline(d.dc, zigzag.data(), static_cast<int>(zigzag.size()));
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    EXPECT_EQ(d.At(0, 0), 0u);
    EXPECT_EQ(d.At(49, 49), 0u);
    SelectObject(d.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

// Round ends and joins that miss the surface are left out and those that cover it drawn as
// it: the pixels stay those of the whole outline, which a larger surface that holds every
// disc in part shows around the same window (pixels read in logical coordinates). Lone
// discs are swept across the surface's edge and corner under XOR, each one's pixels
// telling.
TEST(WidePens, EndsAndJoinsOffOrOverTheSurfaceKeepTheirPixels) {
    constexpr int kW = 40, kH = 30;
    const std::vector<POINT> line{{5, 5},      {35, 8},    {20, 25}, {-300, 10},
                                  {-300, 200}, {20, -400}, {60, 15}, {1200, 900},
                                  {38, 29},    {-30, -20}, {44, 33}};
    for (int width : {7, 61, 301, 1001}) {
        const int h = width / 2;
        const int margin = 3 * h / 4 + 20;  // no disc covers the larger surface
        DibDc small(kW, kH), large(kW + 2 * margin, kH + 2 * margin);
        SetViewportOrgEx(large.dc, margin, margin, nullptr);
        HPEN pen = CreatePen(PS_SOLID, width, RGB(200, 30, 90));
        for (DibDc* d : {&small, &large}) {
            HGDIOBJ old = SelectObject(d->dc, pen);
            Polyline(d->dc, line.data(), static_cast<int>(line.size()));
            Polyline(d->dc, line.data() + 3, 2);  // two ends only, both off the surface
            SetROP2(d->dc, R2_XORPEN);
            for (int k = -4; k <= kW + 12; ++k) {
                const POINT left[2] = {{k - h, kH / 2}, {k - h, kH / 2}};
                const POINT corner[2] = {{(k - h) * 7 / 10, (k - h) * 7 / 10},
                                         {(k - h) * 7 / 10, (k - h) * 7 / 10}};
                Polyline(d->dc, left, 2);
                Polyline(d->dc, corner, 2);
            }
            SelectObject(d->dc, old);
        }
        DeleteObject(pen);
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += small.At(x, y) != large.At(x, y);
        EXPECT_EQ(differ, 0) << width;
        EXPECT_LT(small.Count(kWhite), kW * kH) << width;
    }
}

// A form repeats a box thousands of times with a pen far wider than the sheet: each of its
// joins reached or covered the sheet with thousands of points.
TEST(WidePens, RepeatedBoxesOfAPenWiderThanTheSurfaceDrawQuickly) {
    DibDc d(48, 32);
    HPEN wide = CreatePen(PS_SOLID, 110000, 0);
    SelectObject(d.dc, wide);
    SelectObject(d.dc, GetStockObject(NULL_BRUSH));
    const double start = platform::threads::ProcessorSeconds();
    // Corners whose discs cross the sheet, then boxes whose discs cover it.
    for (int i = 0; i < 2000; ++i) Rectangle(d.dc, -54980 + i % 7, 10, -54980, 20);
    for (int i = 0; i < 2000; ++i) Rectangle(d.dc, 2 + i % 7, 1, 40000 + i, 60);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    EXPECT_EQ(d.Count(0), 48 * 32);
    SelectObject(d.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
}

}  // namespace

namespace {

// The miter limit is DC state: saved and restored with the DC, and never below 1.
TEST(GdiState, MiterLimit) {
    HDC dc = CreateCompatibleDC(nullptr);
    float limit = 0;
    ASSERT_TRUE(GetMiterLimit(dc, &limit));
    EXPECT_EQ(limit, 10.0f);
    const int saved = SaveDC(dc);
    float old = 0;
    EXPECT_TRUE(SetMiterLimit(dc, 2.5f, &old));
    EXPECT_EQ(old, 10.0f);
    EXPECT_FALSE(SetMiterLimit(dc, 0.5f, nullptr));
    GetMiterLimit(dc, &limit);
    EXPECT_EQ(limit, 2.5f);
    RestoreDC(dc, saved);
    GetMiterLimit(dc, &limit);
    EXPECT_EQ(limit, 10.0f);
    DeleteDC(dc);
}

}  // namespace

namespace {

// An extended pen answers GetObject with its EXTLOGPEN and dash entries.
TEST(GdiState, ExtendedPenObject) {
    const LOGBRUSH brush{BS_SOLID, RGB(1, 2, 3), 0};
    const DWORD dashes[] = {6, 2, 1};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 4, &brush, 3, dashes);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_EXTPEN));
    const int size = GetObjectA(pen, 0, nullptr);
    EXPECT_EQ(size, static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + 3 * sizeof(DWORD)));
    std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
    ASSERT_EQ(GetObjectA(pen, size, buffer.data()), size);
    const auto* ext = reinterpret_cast<const EXTLOGPEN*>(buffer.data());
    EXPECT_EQ(ext->elpPenStyle, static_cast<DWORD>(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT));
    EXPECT_EQ(ext->elpWidth, 4u);
    EXPECT_EQ(ext->elpColor, RGB(1, 2, 3));
    EXPECT_EQ(ext->elpNumEntries, 3u);
    EXPECT_EQ(ext->elpStyleEntry[2], 1u);
    EXPECT_EQ(GetObjectA(pen, size - 1, buffer.data()), 0);
    DeleteObject(pen);
    // A cosmetic pen stays a LOGPEN.
    HPEN plain = CreatePen(PS_DASH, 1, RGB(9, 9, 9));
    EXPECT_EQ(GetObjectA(plain, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
    DeleteObject(plain);
}

}  // namespace

namespace {

// A geometric pen's dash entries are logical units: under a mapping of ten logical units
// to a pixel, 180 on and 60 off draw 18 pixels on and 6 off, thin or wide.
TEST(GdiState, GeometricUserStyleDashesScaleWithTheMapping) {
    for (DWORD width : {0u, 30u}) {
        platform::gdi::testing::DibDc d(100, 20);
        SetMapMode(d.dc, MM_ANISOTROPIC);
        SetWindowExtEx(d.dc, 10, 10, nullptr);
        SetViewportExtEx(d.dc, 1, 1, nullptr);
        const LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
        const DWORD dashes[] = {180, 60};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, width, &brush, 2, dashes);
        HGDIOBJ old = SelectObject(d.dc, pen);
        MoveToEx(d.dc, 0, 100, nullptr);
        LineTo(d.dc, 900, 100);
        SelectObject(d.dc, old);
        DeleteObject(pen);
        SetMapMode(d.dc, MM_TEXT);
        std::string row;
        for (int x = 0; x < 50; ++x) row += d.At(x, 10) == RGB(0, 0, 0) ? '#' : '.';
        EXPECT_EQ(row, "##################......##################......##") << width;
    }
}

}  // namespace

// A line walked only inside a box gives the pixels of the whole walk that lie in it, in
// the same order: segments across, along and beyond the box's sides, steep and flat,
// and ones from the ends of the coordinate range.
TEST(Lines, AWalkInsideABoxKeepsTheWholeWalksPixelsThere) {
    using platform::gdi::WalkLine;
    using platform::gdi::WalkLineWithin;
    using Pixels = std::vector<std::pair<int, int>>;
    auto check = [](POINT a, POINT b, RECT box) {
        Pixels whole, within;
        WalkLine(a, b, [&](int x, int y) {
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) whole.push_back({x, y});
        });
        WalkLineWithin(a, b, box, [&](int x, int y) { within.push_back({x, y}); });
        EXPECT_EQ(within, whole) << a.x << "," << a.y << " " << b.x << "," << b.y;
    };
    const RECT box{10, 20, 74, 68};
    const POINT ends[] = {{0, 0},    {100, 90}, {42, 44},  {9, 67},   {74, 20},  {-5, 44},   {42, 200},
                          {11, 21},  {73, 67},  {10, 19},  {75, 68},  {42, -37}, {300, 45},  {-200, -100}};
    for (const POINT& a : ends)
        for (const POINT& b : ends) check(a, b, box);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> near(-150, 250);
    for (int i = 0; i < 4000; ++i) check({near(random), near(random)}, {near(random), near(random)}, box);
    // Long lines are checked inside boxes at their two ends.
    for (const auto& [a, b] : {std::pair<POINT, POINT>{{0, 0}, {100000000, 33}}, {{5, 7}, {-3, 20000000}}}) {
        check(a, b, RECT{-4, -4, 40, 60});
        check(a, b, RECT{b.x - 40, b.y - 50, b.x + 3, b.y + 3});
    }
}

// Under an inverting operation the fill leaves the outline's pixels to the pen; an outline
// reaching far off the surface had each of its pixels walked and sorted (x = 10^8: 24 s,
// 2 GB). Drawn twice, every pixel is inverted an even number of times.
TEST(Lines, AnInvertingShapeReachingFarOffTheSurfaceDrawsQuickly) {
    for (int rop2 : {R2_NOTXORPEN, R2_XORPEN}) {
        DibDc d(64, 48);
        SetROP2(d.dc, rop2);
        const POINT polygon[] = {{2, 2}, {2000000000, 20}, {20, 40}, {2, 30}};
        const double start = platform::threads::ProcessorSeconds();
        Polygon(d.dc, polygon, 4);
        const int changed = 64 * 48 - d.Count(kWhite);
        Polygon(d.dc, polygon, 4);
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0) << rop2;
        EXPECT_GT(changed, 100) << rop2;
        EXPECT_EQ(d.Count(kWhite), 64 * 48) << rop2;
    }
}

// The outline's pixels as a region are those of its walk, one by one, inside the box.
TEST(Lines, AnOutlinesPixelsInsideABoxAreItsWalksPixels) {
    using platform::gdi::Region;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> near(-40, 120);
    const RECT box{0, 0, 80, 60};
    for (int round = 0; round < 200; ++round) {
        std::vector<POINT> points;
        for (int i = 0; i < 2 + round % 9; ++i) points.push_back({near(random), near(random)});
        if (round % 3 == 0) points.push_back({near(random) * 1000, near(random)});  // long and flat
        std::vector<RECT> pixels;
        for (std::size_t i = 1; i < points.size(); ++i)
            platform::gdi::WalkLine(points[i - 1], points[i], [&](int x, int y) {
                if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) pixels.push_back({x, y, x + 1, y + 1});
            });
        ASSERT_TRUE(platform::gdi::LinePixels(points, box) == Region::FromRects(pixels)) << round;
    }
}

namespace {

using platform::gdi::DashReach;
using platform::gdi::DashRuns;
using platform::gdi::PointF;

// Dashes are cut only where they can show: a segment of any length across a small
// surface gives the few runs that lie on it (one run a dash was cut over its whole
// length, and past 2^53 dashes the cutting no longer advanced), and without a surface a
// stroke still gives a bounded number of runs.
TEST(DashedPens, ASegmentOfAnyLengthIsCutOnlyWhereItShows) {
    const DashReach reach{-3, -3, 67, 19};
    struct Case {
        const char* what;
        PointF a, b;
        std::vector<int> dashes;
        int longest;  // the longest dash
    };
    const Case cases[] = {
        {"10^300 pixels across", {-1e300, 5}, {1e300, 5}, {4, 4}, 4},
        {"2^54 dashes to the surface", {-std::ldexp(1.0, 55), 5}, {60, 5}, {1, 1}, 1},
        {"from the surface to 10^300", {10, 10}, {1e300, 1e300}, {3, 2, 1}, 3},
        {"2^60 pixels down across", {30, std::ldexp(1.0, 60)}, {30, -std::ldexp(1.0, 60)}, {2, 5}, 2},
    };
    for (const Case& c : cases) {
        const double start = platform::threads::ProcessorSeconds();
        const auto runs = DashRuns({c.a, c.b}, false, c.dashes, &reach);
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 0.1) << c.what;
        EXPECT_GT(runs.size(), 3u) << c.what;
        EXPECT_LT(runs.size(), 100u) << c.what;
        int longest = 0;
        for (const auto& run : runs) {
            ASSERT_EQ(run.size(), 2u) << c.what;
            for (const PointF& p : run)
                EXPECT_TRUE(reach.Near(p, 1e-9)) << c.what << ": " << p.x << "," << p.y;
            // The cut keeps the line where it is.
            const double dx = run[1].x - run[0].x, dy = run[1].y - run[0].y;
            EXPECT_NEAR(dx * (c.b.y - c.a.y) - dy * (c.b.x - c.a.x), 0, 1e-6 * std::hypot(c.b.x - c.a.x, c.b.y - c.a.y))
                << c.what;
            longest = std::max(longest, static_cast<int>(std::lround(std::hypot(dx, dy))));
        }
        EXPECT_EQ(longest, c.longest) << c.what;
    }
    // Nowhere to cut to: the runs stop growing and the rest is drawn whole.
    const double start = platform::threads::ProcessorSeconds();
    const auto runs = DashRuns({{0, 5}, {1e300, 5}, {1e300, 1e300}}, false, {3, 3}, nullptr);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    EXPECT_LE(runs.size(), (std::size_t{1} << 18) + 1);
    EXPECT_NEAR(runs.front().back().x, 3, 1e-9);
    EXPECT_EQ(runs.back().back().y, 1e300);
}

// The pattern runs on over what is cut away by that part's length: a wide dashed line that
// starts eight million pixels off, or leaves the surface and comes back from that far,
// draws the pixels of one a whole number of periods shorter that is walked dash by dash.
TEST(DashedPens, ThePatternRunsOnExactlyOverWhatIsCutAway) {
    const LOGBRUSH brush{BS_SOLID, kBlack, 0};
    for (DWORD caps : {DWORD{PS_ENDCAP_FLAT}, DWORD{PS_ENDCAP_ROUND}, DWORD{PS_ENDCAP_SQUARE | PS_JOIN_MITER}}) {
        const DWORD dashes[] = {5, 3, 2, 6};  // a period of 16
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | caps, 3, &brush, 4, dashes);
        auto draw = [&](int far) {
            auto d = std::make_unique<DibDc>(64, 24);
            HGDIOBJ old = SelectObject(d->dc, pen);
            MoveToEx(d->dc, -16 * far - 7, 6, nullptr);
            LineTo(d->dc, 50, 6);
            // Out of the surface and back, up and down.
            const POINT out[] = {{10, 20}, {10, -16 * far + 20}, {25, -16 * far + 20}, {25, 16 * far}, {40, 16 * far},
                                 {40, 12}};
            Polyline(d->dc, out, 6);
            SelectObject(d->dc, old);
            return d;
        };
        const auto walked = draw(5);
        const std::string expected = walked->Picture(0, 0, 64, 24, kBlack);
        EXPECT_GT(walked->Count(kBlack), 100) << caps;
        for (int far : {300, 500000}) {
            const auto cut = draw(far);
            EXPECT_EQ(cut->Picture(0, 0, 64, 24, kBlack), expected) << caps << ", " << far;
        }
        DeleteObject(pen);
    }
}

// Lines, curves, ellipses and outlines that reach far off the surface with a wide dashed
// pen draw their dashes on it at once: each was cut into a run a dash over its whole
// length, hundreds of millions of them.
TEST(DashedPens, FarShapesDrawTheirDashesOnTheSurfaceQuickly) {
    const LOGBRUSH brush{BS_SOLID, kBlack, 0};
    const DWORD dashes[] = {4, 3};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &brush, 2, dashes);
    DibDc d(96, 64);
    SelectObject(d.dc, pen);
    SelectObject(d.dc, GetStockObject(NULL_BRUSH));
    const double start = platform::threads::ProcessorSeconds();
    MoveToEx(d.dc, -2000000000, 4, nullptr);
    LineTo(d.dc, 2000000000, 4);
    // A curve from and to two billion pixels off, an ellipse, a polygon and a rectangle
    // whose edges cross the surface.
    const POINT curve[] = {{-2000000000, 16}, {-2000000000, 16}, {2000000000, 16}, {2000000000, 16}};
    PolyBezier(d.dc, curve, 4);
    Ellipse(d.dc, -2000000000, 28, 2000000000, 2000000000);
    const POINT polygon[] = {{-2000000000, 40}, {2000000000, 40}, {2000000000, 2000000000}};
    Polygon(d.dc, polygon, 3);
    Rectangle(d.dc, -2000000000, 52, 2000000000, 2000000000);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    SelectObject(d.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    // Each row shows dashes: ink and gaps both.
    for (int y : {4, 16, 28, 40, 52}) {
        int ink = 0;
        for (int x = 0; x < 96; ++x) ink += d.At(x, y) == kBlack;
        EXPECT_GT(ink, 20) << y;
        EXPECT_LT(ink, 80) << y;
    }
}

}  // namespace
