/*
 * Exercises a polygon built from several contours by painting it on small in-memory surfaces and
 * reading the pixels back. Points gather through Add, and a closing Add(nullptr, 0) ends each
 * contour before the polygon is filled, outlined, turned into a region or used as a clip. Expected
 * results come from hand-picked pixels or from regions that GDI builds out of the same points. The
 * metafile case has no pixels to read, so it inspects the recorded GDI calls instead.
 */
#include "cad/kernel/view/qo_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cad/kernel/view/qo_view_ctrl_testing.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/recording.h"
#include "platform/threads/test_processor_time.h"

namespace {

using platform::gdi::testing::DibDc;

// An untouched surface reads as kWhite throughout, so the tests take any other colour as proof
// that a pixel was painted.
constexpr COLORREF kBlack = 0, kWhite = 0xFFFFFF;

// The corner order sets the contour's orientation, which WINDING fills depend on and ALTERNATE
// fills ignore. The closing call keeps the next square's points from running on into this contour.
void AddSquare(CQoPolygon& p, int l, int t, int r, int b, bool reverse = false) {
    const POINT cw[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    const POINT ccw[4] = {{l, t}, {l, b}, {r, b}, {r, t}};
    p.Add(reverse ? ccw : cw, 4);
    p.Add(nullptr, 0);
}

TEST(PolygonContours, AddKeepsTheFirstCallsPointsAndSkipsRepeatsAfterIt) {
    CQoPolygon p;
    const POINT first[3] = {{0, 0}, {0, 0}, {10, 0}};
    // The first call stores its points as given, so the doubled (0, 0) counts twice. The next call
    // offers (10, 0), equal to the last stored point, and the count stays at 3.
    EXPECT_EQ(p.Add(first, 3), 3);
    const POINT again[1] = {{10, 0}};
    EXPECT_EQ(p.Add(again, 1), 3);
    const POINT more[1] = {{10, 10}};
    EXPECT_EQ(p.Add(more, 1), 4);
    EXPECT_EQ(p.Add(nullptr, 0), 0);
    EXPECT_TRUE(p.IsValid());
}

TEST(PolygonContours, AShortContourIsDroppedAndTheNextStaysAligned) {
    CQoPolygon p;
    const POINT two[2] = {{0, 0}, {5, 5}};
    p.Add(two, 2);
    // Two points enclose nothing, so closing reports -1 and takes them out again. If they stayed
    // behind, the square added next would start at (0, 0) and hold six points.
    EXPECT_EQ(p.Add(nullptr, 0), -1);
    EXPECT_FALSE(p.IsValid());
    AddSquare(p, 1, 1, 4, 4);
    ASSERT_EQ(p.GetContourCount(), 1);
    EXPECT_EQ(p.GetPoints().size(), 4u);
    EXPECT_EQ(p.GetPoints()[0].x, 1);
    p.Remove();
    EXPECT_EQ(p.GetContourCount(), 0);
    EXPECT_TRUE(p.GetPoints().empty());
}

TEST(PolygonContours, HoleShowsWithAlternateAndFillsWithWindingOfTheSameOrientation) {
    for (int mode : {ALTERNATE, WINDING}) {
        CQoPolygon p;
        AddSquare(p, 0, 0, 20, 20);
        // Both squares run the same way, so (10, 10) has a winding number of 2 and WINDING fills
        // it. A ray from there crosses two edges, an even number, so ALTERNATE leaves a hole.
        AddSquare(p, 5, 5, 15, 15);
        DibDc d(24, 24);
        SelectObject(d.dc, GetStockObject(NULL_PEN));
        SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
        EXPECT_EQ(p.DrawFill(d.dc, -1, mode, 0), 1);
        EXPECT_EQ(d.At(2, 2), kBlack);
        EXPECT_EQ(d.At(10, 10), mode == ALTERNATE ? kWhite : kBlack);
        // One contour by index, and an index beyond the closed contours draws nothing.
        DibDc one(24, 24);
        SelectObject(one.dc, GetStockObject(BLACK_BRUSH));
        EXPECT_EQ(p.DrawFill(one.dc, 1, mode, 0), 1);
        EXPECT_EQ(one.At(2, 2), kWhite);
        EXPECT_EQ(one.At(10, 10), kBlack);
        DibDc none(24, 24);
        // The return value is 1 although nothing is painted, so it does not tell whether any
        // contour matched the index.
        EXPECT_EQ(p.DrawFill(none.dc, 2, mode, 0), 1);
        EXPECT_EQ(none.Count(kWhite), 24 * 24);
    }
}

TEST(PolygonContours, TransparentFillsBlendOnlyWithSolidBrushes) {
    CQoPolygon p;
    AddSquare(p, 2, 2, 12, 12);
    DibDc d(16, 16);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(d.dc, GetStockObject(NULL_PEN));
    SelectObject(d.dc, blue);
    p.DrawFill(d.dc, -1, ALTERNATE, 128);
    // Red and green keep 128 of the white background's 255 because the brush adds none of either.
    // Blue is 255 in both brush and background and so does not change.
    EXPECT_EQ(d.At(6, 6), RGB(128, 128, 255));
    EXPECT_EQ(d.At(13, 13), kWhite);
    // A hatched brush cannot blend: the fill is opaque.
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlack);
    DibDc h(16, 16);
    SelectObject(h.dc, GetStockObject(NULL_PEN));
    SelectObject(h.dc, hatch);
    SetBkMode(h.dc, TRANSPARENT);
    p.DrawFill(h.dc, -1, ALTERNATE, 128);
    // A blend over white would give grey here; pure black shows that the hatch line went on
    // opaque.
    EXPECT_EQ(h.At(4, 4), kBlack);
    // GDI does not delete a brush while it is selected into a DC, so stock brushes replace both
    // before DeleteObject.
    SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(h.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
    DeleteObject(hatch);
}

// On an enhanced metafile the blended box keeps to the device area of the view that draws
// on it; with no view on the metafile, to the reference device's size.
TEST(PolygonContours, ABlendOnAMetafileKeepsToTheDeviceAreaOfItsView) {
    CQoPolygon p;
    AddSquare(p, -20, -20, 400, 300);
    const auto blended = [&](HDC dc) {
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(dc, blue);
        // Drops what earlier steps recorded, so the search below finds only the blend made by this
        // DrawFill.
        platform::gdi::ClearRecordedCalls(dc);
        EXPECT_EQ(p.DrawFill(dc, -1, ALTERNATE, 128), 1);
        SelectObject(dc, old);
        DeleteObject(blue);
        // The first four recorded arguments are the destination's left, top, width and height.
        // With no AlphaBlend recorded the result is empty and the comparison fails.
        for (const platform::gdi::RecordedCall& c : platform::gdi::RecordedCalls(dc))
            if (c.name == "AlphaBlend") return std::vector<long long>(c.args.begin(), c.args.begin() + 4);
        return std::vector<long long>{};
    };
    platform::gdi::RecordingOptions o;
    o.objectType = OBJ_ENHMETADC;
    HDC dc = platform::gdi::CreateRecordingDC(o);
    // The polygon starts at -20 on both axes, but the box starts at 0 and ends at the polygon's
    // edge or the device's, whichever comes first.
    const long long w = std::min(400, GetDeviceCaps(dc, HORZRES)), h = std::min(300, GetDeviceCaps(dc, VERTRES));
    EXPECT_EQ(blended(dc), (std::vector<long long>{0, 0, w, h}));
    ManagedViewFig figure;
    CQoView& view = figure.View(1);
    // The right and bottom edges are inclusive: 10 to 109 is 100 pixels wide and 5 to 84 is 80
    // high, the size expected of the second blend.
    const RECT device{10, 5, 109, 84};
    const DRect area{{0, 0}, {100, 80}};
    ASSERT_EQ(view.SetArea(&device, &area, &area, 0), 1);
    ASSERT_EQ(view.DrawBegin(dc, 0), 1);
    EXPECT_EQ(blended(dc), (std::vector<long long>{10, 5, 100, 80}));
    view.DrawEnd();
    DeleteDC(dc);
}

TEST(PolygonContours, DrawFrameOutlinesStoredPointsWithoutClosing) {
    CQoPolygon p;
    const POINT open[3] = {{1, 1}, {8, 1}, {8, 8}};
    p.Add(open, 3);
    p.Add(nullptr, 0);
    DibDc d(10, 10);
    EXPECT_EQ(p.DrawFrame(d.dc, -1), 1);
    EXPECT_EQ(d.At(4, 1), kBlack);
    EXPECT_EQ(d.At(4, 4), kWhite);  // the diagonal back to the start is not drawn
}

TEST(PolygonContours, SelectClipKeepsTheContoursUnderAScalingMap) {
    CQoPolygon p;
    AddSquare(p, 1, 1, 7, 7);
    DibDc d(40, 40);
    SetMapMode(d.dc, MM_ANISOTROPIC);
    SetWindowExtEx(d.dc, 3, 3, nullptr);
    SetViewportExtEx(d.dc, 4, 4, nullptr);
    // At a scale of 4/3 the edges 1 and 7 fall between pixels. The stored points must still come
    // back in their exact logical values after SelectClip.
    const std::vector<POINT> before = p.GetPoints();
    ASSERT_EQ(p.SelectClip(d.dc, 1, ALTERNATE, RGN_COPY), 1);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(p.GetPoints()[i].x, before[i].x);
        EXPECT_EQ(p.GetPoints()[i].y, before[i].y);
    }
    SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
    // 30 logical units are 40 pixels, so the brush would cover the whole surface and only the clip
    // can keep a pixel white.
    PatBlt(d.dc, 0, 0, 30, 30, PATCOPY);
    p.SelectClip(d.dc, 0, ALTERNATE, RGN_COPY);
    // GetClipBox answers in logical units, so MM_TEXT is restored first to make the right edge
    // read 40 and not 30.
    SetMapMode(d.dc, MM_TEXT);
    EXPECT_EQ(d.At(5, 5), kBlack);    // inside (1..7 logical = 1.33..9.33 device)
    EXPECT_EQ(d.At(15, 15), kWhite);  // outside the clip
    RECT box;
    EXPECT_EQ(GetClipBox(d.dc, &box), SIMPLEREGION);  // switched off again
    EXPECT_EQ(box.right, 40);
    // Coordinates beyond 130000 refuse clipping.
    CQoPolygon huge;
    AddSquare(huge, 0, 0, 200000, 10);
    EXPECT_EQ(huge.SelectClip(d.dc, 1, ALTERNATE, RGN_COPY), 0);
}

// A zigzag over the 260,000 rows a clip may span, crossing a small surface: the clip it
// makes within the DC's own, under the identity and a scaling map, and the pixels its
// see-through fill blends, are the polygon's pixels there, and a zigzag of 1,000 edges
// clips and fills at once (its region over all its rows took 5 s).
TEST(PolygonContours, AClipAndAFillReachingFarOffTheSurfaceAreMadeOverItsClipBox) {
    auto zigzag = [](int edges) {
        CQoPolygon p;
        std::vector<POINT> points;
        // The points alternate between rows -129000 and 129000, just inside the 130000 limit,
        // while x stays within -3 to 67 around the 64-pixel surface. The first three are (-3,
        // -129000), (34, 129000) and (0, -129000).
        for (int i = 0; i <= edges; ++i) points.push_back({i * 37 % 71 - 3, i % 2 != 0 ? 129000 : -129000});
        p.Add(points.data(), static_cast<int>(points.size()));
        p.Add(nullptr, 0);
        return p;
    };
    for (int scaled = 0; scaled < 2; ++scaled) {
        CQoPolygon p = zigzag(16);
        DibDc d(64, 48);
        if (scaled != 0) {
            SetMapMode(d.dc, MM_ANISOTROPIC);
            SetWindowExtEx(d.dc, 3, 3, nullptr);
            SetViewportExtEx(d.dc, 4, 4, nullptr);
        }
        HRGN own = CreateRectRgn(2, 3, 60, 45);
        SelectClipRgn(d.dc, own);
        for (int mode : {RGN_AND, RGN_DIFF}) {
            ASSERT_EQ(p.SelectClip(d.dc, 1, ALTERNATE, mode), 1) << mode;
            std::vector<POINT> device = p.GetPoints();
            // Clip regions are in device units, so the reference polygon is converted before its
            // region is made.
            LPtoDP(d.dc, device.data(), static_cast<int>(device.size()));
            HRGN made = CreateRectRgn(0, 0, 0, 0);
            HRGN expected = CreatePolygonRgn(device.data(), static_cast<int>(device.size()), ALTERNATE);
            ASSERT_EQ(GetClipRgn(d.dc, made), 1);
            // The operand order matters for RGN_DIFF: the result is the DC's own region minus the
            // polygon.
            CombineRgn(expected, own, expected, mode);
            EXPECT_TRUE(EqualRgn(made, expected)) << scaled << " " << mode;
            // Turning the clip off must bring back the DC's own region, since the next mode is
            // again compared with a result built from it.
            p.SelectClip(d.dc, 0, ALTERNATE, mode);
            DeleteObject(made);
            DeleteObject(expected);
        }
        DeleteObject(own);
    }
    {
        CQoPolygon p = zigzag(16);
        DibDc d(64, 48);
        SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
        EXPECT_EQ(p.DrawFill(d.dc, -1, ALTERNATE, 128), 1);
        HRGN expected = p.CreateRgn(ALTERNATE);
        int wrong = 0, blended = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool changed = d.At(x, y) != kWhite;
                // Counts pixels where being painted and lying inside the polygon's region
                // disagree, in either direction.
                wrong += changed != (PtInRegion(expected, x, y) != 0);
                blended += changed;
            }
        EXPECT_EQ(wrong, 0);
        // Of 3072 pixels, more than 300 must be painted and more than 300 left alone, so neither
        // an empty nor a full surface can pass.
        EXPECT_GT(blended, 300);
        EXPECT_LT(blended, 64 * 48 - 300);
        DeleteObject(expected);
    }
    CQoPolygon p = zigzag(1000);
    DibDc d(64, 48);
    SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
    const double start = platform::threads::ProcessorSeconds();
    ASSERT_EQ(p.SelectClip(d.dc, 1, ALTERNATE, RGN_AND), 1);
    p.SelectClip(d.dc, 0, ALTERNATE, RGN_AND);
    EXPECT_EQ(p.DrawFill(d.dc, -1, ALTERNATE, 128), 1);
    EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0);
    // Rules out a fast time that was reached by painting next to nothing.
    EXPECT_GT(64 * 48 - d.Count(kWhite), 300);
}

TEST(PolygonContours, InvalidPolygonsDrawNothing) {
    CQoPolygon p;
    DibDc d(4, 4);
    EXPECT_EQ(p.DrawFill(d.dc, -1, ALTERNATE, 0), 0);
    EXPECT_EQ(p.DrawFrame(d.dc, -1), 0);
    EXPECT_EQ(p.CreateRgn(ALTERNATE), nullptr);
    AddSquare(p, 0, 0, 2, 2);
    // The polygon is valid by now, so this 0 comes from the null DC alone.
    EXPECT_EQ(p.DrawFill(nullptr, -1, ALTERNATE, 0), 0);
    HRGN r = p.CreateRgn(WINDING);
    EXPECT_TRUE(PtInRegion(r, 1, 1));
    // The region from CreateRgn belongs to the caller.
    DeleteObject(r);
}

}  // namespace
