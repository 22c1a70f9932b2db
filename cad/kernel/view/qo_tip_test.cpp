// Line-end tips: the mark data of the shapes, drawing them (golden image) and the points
// where elements enter a tip. VT_UPDATE_GOLDEN=1 writes the image anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <cstring>
#include <vector>

#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/recording.h"

namespace {

using platform::gdi::testing::DibDc;

std::vector<DPoint> PolyOf(const MarkData& m, int slot) {
    const auto* p = reinterpret_cast<const DPoint*>(reinterpret_cast<const unsigned char*>(&m.items[slot]) + 16);
    return std::vector<DPoint>(p, p + m.items[slot].PolyLineFirst.Count);
}

void ExpectPoints(const std::vector<DPoint>& got, const std::vector<DPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    }
}

TEST(Tips, ShapesAndResults) {
    MarkData m;
    const DSize size{10, 4};
    ASSERT_EQ(CQoView::GetTipData(7, 0, 0, 0, 0, 1, &size, 0, &m), 1);
    ASSERT_EQ(m.count, 1);
    EXPECT_EQ(m.kinds[0], 6);
    EXPECT_EQ(m.items[0].PolyLineFirst.Condition & 1, 1);
    ExpectPoints(PolyOf(m, 0), {{10, 2}, {0, 0}, {10, -2}});
    ASSERT_EQ(CQoView::GetTipData(7, 1, 0, 0, 0, 1, &size, 0, &m), 1);
    ExpectPoints(PolyOf(m, 0), {{-10, -2}, {0, 0}, {-10, 2}});
    // Bit 0x40 reverses the direction again.
    ASSERT_EQ(CQoView::GetTipData(7 | 0x40, 1, 0, 0, 0, 1, &size, 0, &m), 1);
    ExpectPoints(PolyOf(m, 0), {{10, 2}, {0, 0}, {10, -2}});

    const DSize flat{10, 0};
    EXPECT_EQ(CQoView::GetTipData(1, 0, 0, 0, 0, 1, &flat, 0, &m), 0);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(CQoView::GetTipData(9, 0, 0, 0, 0, 1, &size, 0, &m), 0);

    EXPECT_EQ(CQoView::GetTipData(6, 0, 0, 0, 0, 1, &size, 3, &m), 2);
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(CQoView::GetTipData(6, 0, 0, 0, 0, 0, &size, 3, &m), 1);
    ASSERT_EQ(m.count, 2);
    EXPECT_DOUBLE_EQ(m.items[1].Arc.R, 1.5);
    EXPECT_EQ(m.items[1].Arc.Condition, kDtFull);

    ASSERT_EQ(CQoView::GetTipData(13, 0, 0, 0, 0, 1, &size, 1, &m), 1);
    ASSERT_EQ(m.count, 2);  // four points take two slots
    EXPECT_EQ(m.kinds[1], 7);
    ExpectPoints(PolyOf(m, 0), {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}});

    EXPECT_EQ(CQoView::GetTipData(5, 0, 0, 0, 0, 1, &size, 1, &m), 3);
    EXPECT_EQ(CQoView::GetTipData(12, 0, 0, 0, 0, 1, &size, 1, &m), 3);
    EXPECT_EQ(CQoView::GetTipData(0, 0, 0, 0, 0, 1, &size, 1, &m), 1);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(CQoView::GetTipData(20, 0, 0, 0, 0, 1, &size, 1, &m), 1);
    // Shape 8 for conversion: the outline and its half-size copy about (6.25, 0), as the
    // tip is longer than wide (m = 10 / 4 / 2).
    ASSERT_EQ(CQoView::GetTipData(8, 0, 0, 0, 0, 0, &size, 0, &m), 1);
    ASSERT_EQ(m.count, 2);
    ExpectPoints(PolyOf(m, 1), {{8.125, 1}, {3.125, 0}, {8.125, -1}});
}

// Keeps the polylines that reach the slot, so that the fixed size can be measured.
struct TipRecorder : CQoView {
    TipRecorder() : CQoView(DefaultFigServices().GetViewImages()) {}
    std::vector<std::vector<DPoint>> polys;
    int DrawPoly(const DPoint* p, int n, int, int, int, int) override {
        polys.emplace_back(p, p + n);
        return 1;
    }
};

TEST(Tips, FixedSizeFollowsTheFactorAndTheWidth) {
    TipRecorder v;
    const RECT dev{0, 0, 200, 200};
    const DRect area{{0, 0}, {100, 100}};
    ASSERT_EQ(v.SetArea(&dev, &area, &area, 0), 1);
    ASSERT_DOUBLE_EQ(v.GetFactor(), 2.0);
    DibDc d(201, 201);
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    v.DrawModal(0, 0, 3);
    const DSize size{3, 4};  // a diagonal of 5 becomes (16 + 2) / 2 = 9 world units
    EXPECT_EQ(v.DrawTip(7 | 0x80, 0, 50, 50, 0, &size, 0, 0), 1);
    ASSERT_EQ(v.polys.size(), 1u);
    EXPECT_NEAR(v.polys[0][0].x, 50 + 9 * 0.6, 1e-9);
    EXPECT_NEAR(v.polys[0][0].y, 50 + 9 * 0.8 / 2, 1e-9);
    // While a path is recorded nothing is added to it.
    v.BeginPath(1);
    EXPECT_EQ(v.DrawTip(7, 0, 50, 50, 0, &size, 0, 1), 1);
    EXPECT_EQ(v.polys.size(), 1u);
    v.EndPath(1);
    v.AbortPath(1);
    const DSize none{0, 0};
    EXPECT_EQ(v.DrawTip(7, 0, 50, 50, 0, &none, 0, 1), 0);
    v.DrawEnd();
}

// The GDI calls of a filled triangle tip drawn on a recording DC of a kind.
std::vector<std::string> TipCalls(int objectType) {
    platform::gdi::RecordingOptions o;
    o.width = 100;
    o.height = 100;
    o.objectType = objectType;
    HDC dc = platform::gdi::CreateRecordingDC(o);
    std::vector<std::string> names;
    {
        CQoView v{DefaultFigServices().GetViewImages()};
        const RECT dev{0, 0, 99, 99};
        const DRect area{{0, 0}, {99, 99}};
        v.SetArea(&dev, &area, &area, 0);
        v.DrawBegin(dc, 0);
        const DSize size{30, 20};
        v.DrawTip(8, 0, 50, 50, 0, &size, 0, 1);
        v.DrawEnd();
        for (const auto& c : platform::gdi::RecordedCalls(dc)) names.push_back(c.name);
    }
    DeleteDC(dc);
    return names;
}

TEST(Tips, MetafilesGetOutlinesOnly) {
    const auto display = TipCalls(OBJ_DC), metafile = TipCalls(OBJ_ENHMETADC);
    ASSERT_FALSE(display.empty());
    ASSERT_FALSE(metafile.empty());
    EXPECT_NE(display, metafile);
    auto has = [](const std::vector<std::string>& v, const char* name) {
        return std::find(v.begin(), v.end(), name) != v.end();
    };
    bool displayFills = false;
    for (const char* fill : {"Polygon", "PolyPolygon", "FillRgn", "PaintRgn", "FillPath", "StrokeAndFillPath"}) {
        EXPECT_FALSE(has(metafile, fill)) << fill;
        displayFills = displayFills || has(display, fill);
    }
    EXPECT_TRUE(displayFills);
}

TEST(Tips, AllShapesMatchTheGoldenImage) {
    constexpr int kCell = 60, kW = kCell * 8, kH = kCell * 4;
    DibDc d(kW, kH);
    CQoView v{DefaultFigServices().GetViewImages()};
    const RECT dev{0, 0, kW - 1, kH - 1};
    const DRect area{{0, 0}, {kW - 1.0, kH - 1.0}};
    ASSERT_EQ(v.SetArea(&dev, &area, &area, 0), 1);
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    const DSize size{24, 12};
    for (int shape = 0; shape < 16; ++shape) {
        const double x = (shape % 8) * kCell + 30, y = kH - ((shape / 8) * kCell + 30);
        v.DrawModal(0, 0, 1);
        v.DrawTip(shape, 0, x, y, 30, &size, 8, 1);
        // The same shape at a fixed size, reversed, in the lower half.
        v.DrawModal(4, 0, 1);
        v.DrawTip(shape | 0x80, 1, x, y - 2 * kCell, 0, &size, 8, 1);
    }
    v.DrawEnd();
    cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kW, kH, "view_tips");
    // The filled dot (shape 6) is ink at its centre; the plain circle (shape 4) is not.
    EXPECT_EQ(d.At(6 * kCell + 30, 30), 0u);
    EXPECT_EQ(d.At(4 * kCell + 30, 30), 0xFFFFFFu);
}

TEST(Tips, CrossPointsOfElementsWithTheOutline) {
    MarkData m;
    const DSize size{10, 4};
    // A closed triangle at the end (10, 0) of a line from the origin, pointing back.
    ASSERT_EQ(CQoView::GetTipData(7, 1, 10, 0, 0, 1, &size, 0, &m), 1);
    CQoMarkData mark(&m);
    const DtLine line{{0, 0}, {10, 0}};
    DPoint p{};
    ASSERT_EQ(mark.GetCrossPoint(1, &line, &p), 1);
    EXPECT_NEAR(p.x, 0, 1e-9);  // the base of the triangle lies at x = 0 (farthest from the tip)
    // A circle of radius 2 at the start of an arc.
    ASSERT_EQ(CQoView::GetTipData(4, 0, 10, 0, 90, 1, &size, 2, &m), 1);
    mark = &m;
    const DtArc arc{{0, 0}, 10, 0, 90, 0};
    ASSERT_EQ(mark.GetCrossPoint(0, &arc, &p), 1);
    EXPECT_NEAR(std::hypot(p.x - 10, p.y), 2, 1e-9);
    EXPECT_GT(p.y, 0);
    const DPoint pts[3] = {{10, 0}, {10, 10}, {20, 10}};
    const DtPolyLine poly{3, const_cast<DPoint*>(pts), 0};
    ASSERT_EQ(mark.GetCrossPoint(0, &poly, &p), 1);
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 2, 1e-9);
    const DtLine far{{50, 50}, {60, 50}};
    EXPECT_EQ(mark.GetCrossPoint(0, &far, &p), 0);
}

}  // namespace
