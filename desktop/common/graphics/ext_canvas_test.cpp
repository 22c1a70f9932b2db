#include "desktop/common/graphics/ext_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "platform/gdi/device.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"
#include "platform/threads/test_processor_time.h"
#include "platform/vcl/printers.h"

using namespace platform::vcl;
using platform::gdi::Surface;

namespace {

// A printer-like page on pixel memory: a canvas set up as it is inside a print job.
struct Page {
    Surface surface;
    HDC dc;
    TCanvas canvas;
    TExtCanvas ext;
    explicit Page(int w = 400, int h = 200, int dpi = 600) : surface(w, h, 32, true), dc(nullptr) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) surface.Set(x, y, 0xFFFFFF);
        platform::gdi::DeviceDcOptions o;
        o.technology = DT_RASPRINTER;
        o.logPixels = dpi;
        o.horzRes = o.physicalWidth = w;
        o.vertRes = o.physicalHeight = h;
        dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
        canvas.SetHandle(dc);
        ext.State = 2;
        ext.SetOutputCanvas(&canvas);
        ext.ResetAttributes();
        ext.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
    }
    ~Page() {
        canvas.SetHandle(nullptr);
        DeleteDC(dc);
    }
    bool Ink(int x, int y) const { return surface.Get(x, y) != 0xFFFFFF; }
    int Inked() const {
        int n = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) n += Ink(x, y);
        return n;
    }
    int InkedRowsAt(int x) const {
        int n = 0;
        for (int y = 0; y < surface.Height(); ++y) n += Ink(x, y);
        return n;
    }
    std::string Row(int y, int x0, int x1) const {
        std::string s;
        for (int x = x0; x < x1; ++x) s += Ink(x, y) ? '#' : '.';
        return s;
    }
    bool SameAs(const Page& o) const {
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Get(x, y) != o.surface.Get(x, y)) return false;
        return true;
    }
};

}  // namespace

TEST(ExtCanvasMapping, UnitsScaleAndWidths) {
    Page page;
    page.ext.SetUnits(3);
    EXPECT_DOUBLE_EQ(page.ext.FactorX, 600 / 25.4);
    EXPECT_DOUBLE_EQ(page.ext.FactorY, 600 / 25.4);
    page.ext.SetUnits(1);
    EXPECT_DOUBLE_EQ(page.ext.FactorX, 60);
    EXPECT_DOUBLE_EQ(page.ext.FactorY, 100);
    // One pen-width unit is 1/300 inch: 2 device units at 600 dpi, whatever the units.
    EXPECT_DOUBLE_EQ(page.ext.WidthFactor, 2);
    page.ext.SetUnits(0);
    page.ext.SetScale(10);
    EXPECT_DOUBLE_EQ(page.ext.FactorX, 10);
    EXPECT_DOUBLE_EQ(page.ext.WidthFactor, 2);
    page.ext.SetScale(0.5);
    EXPECT_DOUBLE_EQ(page.ext.WidthFactor, 0.5);
}

TEST(ExtCanvasLines, WidthsAreExactAndScaleOnlyLogarithmically) {
    for (int width : {1, 2, 3, 4, 7}) {
        Page page;
        page.ext.SetPen(0, width, R2_COPYPEN, 0xFFFFFFFF);
        page.ext.Line(20, 100, 300, 100);
        EXPECT_EQ(page.InkedRowsAt(150), width) << width;
        // A slanted wide line stays as wide across its direction.
        Page slanted;
        slanted.ext.SetPen(0, width, R2_COPYPEN, 0xFFFFFFFF);
        slanted.ext.Line(20, 20, 20, 180);
        int cols = 0;
        for (int x = 0; x < 60; ++x) cols += slanted.Ink(x, 100);
        EXPECT_EQ(cols, width) << width;
    }
    Page scaled;
    scaled.ext.SetScale(10);
    scaled.ext.SetPen(0, 2, R2_COPYPEN, 0xFFFFFFFF);
    scaled.ext.Line(2, 10, 30, 10);
    EXPECT_EQ(scaled.InkedRowsAt(150), 4);
    EXPECT_FALSE(scaled.Ink(10, 100));
    EXPECT_TRUE(scaled.Ink(30, 100));
}

TEST(ExtCanvasLines, PatternPhaseRunsOnFromLineToLineTo) {
    constexpr std::uint32_t dotted = 0xF0F0F0F0;
    Page once, pieces, broken;
    for (Page* p : {&once, &pieces, &broken}) p->ext.SetPen(0, 1, R2_COPYPEN, dotted);
    once.ext.Line(10, 50, 40, 50);
    pieces.ext.Line(10, 50, 20, 50);
    pieces.ext.LineTo(33, 50);
    pieces.ext.LineTo(40, 50);
    broken.ext.Line(10, 50, 20, 50);
    broken.ext.MoveTo(21, 50);
    broken.ext.LineTo(40, 50);
    EXPECT_EQ(once.Row(50, 10, 40), "####....####....####....####..");
    EXPECT_EQ(pieces.Row(50, 10, 40), once.Row(50, 10, 40));
    // A move to a new place starts the pattern afresh.
    EXPECT_EQ(broken.Row(50, 10, 40), "####....##.####....####....###");
}

// A line of a drawing can reach any distance off the page: its dashes are drawn near the
// page only, the phase counted on through the rest (eight hundred million units are a
// whole number of the pattern's periods of 8).
TEST(ExtCanvasLines, ALineFarOffThePageDrawsWhatShowsQuickly) {
    constexpr std::uint32_t dotted = 0xF0F0F0F0;
    Page near, far;
    for (Page* p : {&near, &far}) p->ext.SetPen(0, 1, R2_COPYPEN, dotted);
    near.ext.Line(10, 50, 40, 50);
    const double start = platform::threads::ProcessorSeconds();
    far.ext.Line(10 - 8e8, 50, 40, 50);
    far.ext.Line(40, 60, 1e9, 60);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    EXPECT_EQ(far.Row(50, 10, 40), near.Row(50, 10, 40));
    EXPECT_EQ(far.Row(60, 40, 72), "####....####....####....####....");
}

TEST(ExtCanvasLines, ClosedPathsHoldWholePeriods) {
    Page page;
    page.ext.SetPen(0, 1, R2_COPYPEN, 0xFF00FF00);
    // 300 units round: 9.375 periods of 32 before fitting.
    page.ext.Rectangle(10, 10, 110, 60);
    EXPECT_EQ(page.ext.DashIndex, 0);
    EXPECT_NEAR(page.ext.DashUsed, 0, 1e-9);
    EXPECT_DOUBLE_EQ(page.ext.PatternUnit, 1);
    // The pattern starts and ends with a dash and a gap at the first corner.
    EXPECT_TRUE(page.Ink(10, 10));
    EXPECT_FALSE(page.Ink(10, 11));

    // The same path left open runs its phase on from the line before.
    Page open;
    open.ext.SetPen(0, 1, R2_COPYPEN, 0xFF00FF00);
    open.ext.Line(5, 100, 10, 100);
    const TDblPoint pts[] = {{10, 100}, {50, 100}};
    open.ext.Polyline(pts);
    EXPECT_EQ(open.Row(100, 5, 30), "########........########.");
}

TEST(ExtCanvasLines, CirclesArcsAndCurves) {
    constexpr std::uint32_t dashDot = 0xFE38FE38;
    Page full, sweep0;
    for (Page* p : {&full, &sweep0}) p->ext.SetPen(0, 3, R2_COPYPEN, dashDot);
    full.ext.Circle(200, 100, 60);
    sweep0.ext.ArcSweep(200, 100, 60, 1.0, 0);
    EXPECT_GT(full.Inked(), 500);
    EXPECT_TRUE(sweep0.SameAs(full));

    // Equal radii make the ellipse a circle.
    Page ellipse;
    ellipse.ext.SetPen(0, 3, R2_COPYPEN, dashDot);
    ellipse.ext.Ellipse(200, 100, 60, 60, 0.3);
    EXPECT_TRUE(ellipse.SameAs(full));

    Page five, four;
    const TDblPoint pts[] = {{10, 10}, {100, 190}, {200, 10}, {300, 190}, {390, 10}};
    five.ext.PolyBezier(pts);
    EXPECT_EQ(five.Inked(), 0);
    four.ext.SetPen(0, 3, R2_COPYPEN, 0xFF00FF00);
    four.ext.PolyBezier(std::span<const TDblPoint>(pts, 4));
    EXPECT_GT(four.Inked(), 200);

    // A no-colour pen draws no outline, the fill still draws.
    Page filled;
    filled.ext.SetPen(clNone, 1, R2_COPYPEN, 0xFFFFFFFF);
    filled.ext.SetFill(0x0000FF, bsSolid);
    filled.ext.Circle(200, 100, 40);
    EXPECT_EQ(filled.surface.Get(200, 100), 0x0000FFu);
    EXPECT_EQ(filled.surface.Get(200, 59), 0xFFFFFFu);
}

// Dashes that cannot reach a small surface are left out, those that can are drawn as on
// a large one: thin and wide pens, segments at many angles running far past the edges.
TEST(ExtCanvasLines, DashesOfASmallSurfaceAreThoseOfALargeOne) {
    for (int width : {1, 6}) {
        Page small(40, 30), large(400, 300);
        for (Page* p : {&small, &large}) {
            p->ext.SetPen(0, width, R2_COPYPEN, 0xF0F0F0F0);
            const double fx = p->ext.FactorX, fy = p->ext.FactorY;
            for (int i = 0; i < 24; ++i) {
                const double angle = i * 0.27, cx = 5 + i % 5 * 7, cy = 3 + i % 4 * 8;
                const double dx = 3000 * std::cos(angle), dy = 3000 * std::sin(angle);
                p->ext.Line((cx - dx) / fx, (cy - dy) / fy, (cx + dx) / fx, (cy + dy) / fy);
            }
        }
        int inked = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(small.Ink(x, y), large.Ink(x, y)) << width << ": " << x << "," << y;
                inked += small.Ink(x, y);
            }
        EXPECT_GT(inked, 100) << width;
    }
}

// A circle of a drawing can be of any size: a dashed one ten million pixels round that
// crosses the page draws the dashes that show there, quickly (each of its dashes was
// drawn before).
TEST(ExtCanvasLines, AHugeDashedCircleDrawsWhatShowsQuickly) {
    Page page;
    page.ext.SetPen(0, 1, R2_COPYPEN, 0xF0F0F0F0);
    const double r = 1e7 / page.ext.LengthFactor;
    const double start = platform::threads::ProcessorSeconds();
    page.ext.Circle(200 / page.ext.FactorX - r, 100 / page.ext.FactorY, r);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    // Through (200, 100) the circle runs down the page: dashes of four pixels and gaps.
    const int inked = page.InkedRowsAt(200);
    EXPECT_GT(inked, 80);
    EXPECT_LT(inked, 120);
    EXPECT_EQ(page.Inked(), inked);
}

// A dashed circle of radius 0 has a pattern of no length: it draws nothing, at once (its
// walk went round the empty dashes ten million times, a few hundredths of a second each),
// and a dashed line after it draws as it does alone.
TEST(ExtCanvasLines, DashedCirclesOfNoRadiusCostNothing) {
    Page page, alone;
    for (Page* p : {&page, &alone}) p->ext.SetPen(0, 1, R2_COPYPEN, 0xFF00FF00);
    const double start = platform::threads::ProcessorSeconds();
    for (int i = 0; i < 100; ++i) page.ext.Circle(100 / page.ext.FactorX, 100 / page.ext.FactorY, 0);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    EXPECT_EQ(page.Inked(), 0);
    for (Page* p : {&page, &alone}) p->ext.Line(10 / p->ext.FactorX, 50 / p->ext.FactorY, 390 / p->ext.FactorX, 50 / p->ext.FactorY);
    EXPECT_GT(page.Inked(), 100);
    EXPECT_TRUE(page.SameAs(alone));
}

TEST(ExtCanvasLines, PathsOfAnyLengthDrawWhole) {
    Page page;
    std::vector<TDblPoint> zigzag;
    for (int i = 0; i < 5000; ++i) zigzag.push_back({10 + i * 0.07, i % 2 ? 20.0 : 30.0});
    zigzag.push_back({380, 150});
    page.ext.Polyline(zigzag);
    EXPECT_TRUE(page.Ink(369, 85) || page.Ink(370, 85) || page.Ink(371, 85));
    EXPECT_EQ(page.ext.CurDevX, 380);

    Page spline;
    std::vector<TDblPoint> wave;
    for (int i = 0; i <= 3000; ++i) wave.push_back({10 + i * 0.12, 100 + 60 * std::sin(i * 0.01)});
    spline.ext.Spline(wave);
    int inkedNearEnd = 0;
    for (int y = 0; y < 200; ++y) inkedNearEnd += spline.Ink(369, y);
    EXPECT_GT(inkedNearEnd, 0);
}

TEST(ExtCanvasMarkers, LayersDrawInTheirColours) {
    Page page;
    page.ext.Markers = {"001002010000001"};  // one square of size 10, pen colour0, fill colour1
    page.ext.SelectMarker(0, 0x000000, 5, 1, 0x00FF00, clNone);
    page.ext.DrawMarker(100, 100);
    // Half-side = 10 * 5 / 50 = 1... scaled by the length factor 1: 1 unit.
    EXPECT_EQ(page.surface.Get(100, 100), 0x000000u);
    page.ext.Markers = {"001002050000001"};
    page.ext.SelectMarker(0, 0x000000, 5, 1, 0x00FF00, clNone);
    page.ext.DrawMarker(200, 100);
    EXPECT_EQ(page.surface.Get(200, 100), 0x00FF00u);
    EXPECT_EQ(page.surface.Get(200, 95), 0x000000u);
    EXPECT_FALSE(page.Ink(200, 93));
}
