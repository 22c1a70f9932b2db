// Placed parts drawn by the view's drawing pass against golden images: a rotated placement
// with an uneven zoom, a nested one and one that forces pen and colour on its content,
// and the extent of each against its drawn pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/elem/qo_area_elem_array.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::DrawTestFig;
using platform::gdi::testing::DibDc;

constexpr int kW = 200, kH = 160;

LinAttr Colour(int c) {
    LinAttr a{};
    a.ColorNo = static_cast<std::uint16_t>(c + 1);
    return a;
}

_ArrangeExAttr At(std::uint32_t link, DPoint pos, double angle, DPoint zoom) {
    _ArrangeExAttr a{};
    a.Link = link;
    a.Pos = pos;
    a.Angle = angle;
    a.Zoom = zoom;
    return a;
}

struct Scene {
    DrawTestFig fig;
    CQoArrangeCtrl arrange{&fig};
    std::uint32_t placed[3] = {0, 0, 0};

    void Write(int layerScaleDenominator = 1) {
        CQoLayer base;
        base.SetName("base");
        base.SetCondition(2);
        base.SetScale(1, layerScaleDenominator, 0, 0);
        fig.layerCtrl.Add(base, 1);
        fig.layerCtrl.SetActive(1);
        CQoDtbCtrl& d = fig.dtbCtrl;
        const int no = arrange.GetDtbNo();
        // "L": an L of two lines; "N": "L" placed twice inside it.
        _ArrangeExAttr def = At(0, {0, 0}, 0, {1, 1});
        const std::uint32_t l = arrange.WriteBegin(no, 1, "BaseModule::Symbol::L", 0, &def, nullptr);
        d.Write(no, 1, DtLine{{0, 0}, {20, 0}}, Colour(1));
        d.Write(no, 1, DtLine{{0, 0}, {0, 10}}, Colour(2));
        arrange.WriteEnd(no);
        const std::uint32_t n = arrange.WriteBegin(no, 1, "BaseModule::Symbol::N", 0, &def, nullptr);
        for (double x : {0.0, 25.0}) {
            _ArrangeExAttr inner = At(l, {x, 0}, 0, {1, 1});
            arrange.WriteBegin(no, 1, "BaseModule::Symbol::L", 0, &inner, nullptr);
            arrange.WriteEnd(no);
        }
        arrange.WriteEnd(no);
        _ArrangeExAttr rotated = At(l, {40, 30}, 90, {2, 3});
        placed[0] = arrange.WriteBegin(fig.standard, 1, "BaseModule::Symbol::L", 0, &rotated, nullptr);
        arrange.WriteEnd(fig.standard);
        _ArrangeExAttr nested = At(n, {80, 100}, 0, {2, 2});
        placed[1] = arrange.WriteBegin(fig.standard, 1, "BaseModule::Symbol::N", 0, &nested, nullptr);
        arrange.WriteEnd(fig.standard);
        // Colour 6 and pen 3 forced on the whole part.
        _ArrangeExAttr2 forced{};
        forced.ExAttr = At(l, {150, 20}, 0, {1, 2});
        forced.ExAttr.Cond = SMBCOND_EXATTR2;
        forced.Pen = 3;
        forced.Color = 6;
        placed[2] = arrange.WriteBegin(fig.standard, 1, "BaseModule::Symbol::L", 0, &forced, nullptr);
        arrange.WriteEnd(fig.standard);
    }
};

// The box of the pixels drawn in other colours than the paper's and the white of the
// view's edge (device coordinates).
RECT InkBox(const DibDc& d) {
    RECT box{kW, kH, -1, -1};
    const auto* px = static_cast<const std::uint32_t*>(d.bits);
    const std::uint32_t paper = px[0];
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (px[y * kW + x] != paper && (px[y * kW + x] & 0xFFFFFF) != 0xFFFFFF) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    return box;
}

// The views of a figure on a DIB: one drawing unit a pixel.
void DrawAll(DrawTestFig& fig, DibDc& d) {
    CQoViewCtrl& v = fig.viewCtrl;
    if (v.GetCount() == 0) {
        ASSERT_EQ(v.Add(nullptr, 0), 0);
        const RECT device{0, 0, kW - 1, kH - 1};
        const DRect area{{0, 0}, {kW - 1, kH - 1}};
        ASSERT_EQ(v.SetArea(0, &device, &area, &area, 0), 1);
    }
    ASSERT_EQ(v.DrawBegin(0, d.dc, 0), 1);
    v.DrawBack(0x10000);
    EXPECT_EQ(v.Draw(-1, 0, -1), 1);
    EXPECT_EQ(v.DrawEnd(), 1);
}

DRect ExtentOf(DrawTestFig& fig, std::uint32_t n) {
    CQoDtbRecord rec;
    DRect r{{1, 1}, {-1, -1}};
    EXPECT_GE(fig.dtbCtrl.Read(fig.standard, n, &rec), 0);
    CQoArrangeParam identity;
    EXPECT_EQ(CQoArrangeProc().GetMaxRect(&rec, &identity, 0, nullptr, &r), 1);
    return r;
}

// The box of the ink in device pixels against an extent in drawing units (y grows
// downwards on the device).
void ExpectInkBox(const RECT& ink, const DRect& r) {
    EXPECT_NEAR(ink.left, r.Min.x, 1);
    EXPECT_NEAR(ink.right, r.Max.x, 1);
    EXPECT_NEAR(kH - 1 - ink.bottom, r.Min.y, 1);
    EXPECT_NEAR(kH - 1 - ink.top, r.Max.y, 1);
}

TEST(ArrangeDraw, RotatedNestedAndForcedPlacementsMatchTheGoldenImageAndTheirExtents) {
    Scene s;
    s.Write();
    DibDc d(kW, kH);
    DrawAll(s.fig, d);
    cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kW, kH, "arrange_placements");

    // Each placement's extent, drawn alone, covers the same pixels' box.
    DRect all{{1, 1}, {-1, -1}};
    for (std::uint32_t n : s.placed) {
        const DRect r = ExtentOf(s.fig, n);
        if (all.Min.x > all.Max.x) all = r;
        all.Min.x = std::min(all.Min.x, r.Min.x);
        all.Min.y = std::min(all.Min.y, r.Min.y);
        all.Max.x = std::max(all.Max.x, r.Max.x);
        all.Max.y = std::max(all.Max.y, r.Max.y);
    }
    ExpectInkBox(InkBox(d), all);
}

}  // namespace

namespace {

// "C": a circle with a spoke; "R": "C" turned by 30 degrees beside an upright line; "R"
// placed with the uneven zoom (2, 1), which shears the turned circle into a slanted
// ellipse. "B": a square with its diagonals, placed with colour 6 and pen 3 forced on it
// and clipped to a smaller square whose outline it shows in colour 3.
struct SlantAndAreaScene {
    DrawTestFig fig;
    CQoArrangeCtrl arrange{&fig};
    std::uint32_t slanted = 0, clipped = 0;
    DRect clip{{125, 25}, {165, 65}};

    explicit SlantAndAreaScene(double outerAngle = 0) {
        CQoDtbCtrl& d = fig.dtbCtrl;
        const int no = arrange.GetDtbNo();
        _ArrangeExAttr def = At(0, {0, 0}, 0, {1, 1});
        const std::uint32_t c = arrange.WriteBegin(no, -1, "BaseModule::Symbol::C", 0, &def, nullptr);
        d.Write(no, -1, DtArc{{0, 0}, 12, 0, 360, kDtFull}, Colour(1));
        d.Write(no, -1, DtLine{{0, 0}, {24, 0}}, Colour(2));
        arrange.WriteEnd(no);
        const std::uint32_t r = arrange.WriteBegin(no, -1, "BaseModule::Symbol::R", 0, &def, nullptr);
        _ArrangeExAttr turned = At(c, {0, 0}, 30, {1, 1});
        arrange.WriteBegin(no, -1, "BaseModule::Symbol::C", 0, &turned, nullptr);
        arrange.WriteEnd(no);
        d.Write(no, -1, DtLine{{-20, -15}, {-20, 15}}, Colour(4));
        arrange.WriteEnd(no);
        const std::uint32_t b = arrange.WriteBegin(no, -1, "BaseModule::Symbol::B", 0, &def, nullptr);
        d.Write(no, -1, DtLine{{0, 0}, {60, 0}}, Colour(1));
        d.Write(no, -1, DtLine{{60, 0}, {60, 60}}, Colour(1));
        d.Write(no, -1, DtLine{{60, 60}, {0, 60}}, Colour(1));
        d.Write(no, -1, DtLine{{0, 60}, {0, 0}}, Colour(1));
        d.Write(no, -1, DtLine{{0, 0}, {60, 60}}, Colour(2));
        d.Write(no, -1, DtLine{{0, 60}, {60, 0}}, Colour(2));
        arrange.WriteEnd(no);

        _ArrangeExAttr zoomed = At(r, {55, 100}, outerAngle, {2, 1});
        slanted = arrange.WriteBegin(fig.standard, -1, "BaseModule::Symbol::R", 0, &zoomed, nullptr);
        arrange.WriteEnd(fig.standard);

        CQoAreaElemArray area;
        const DPoint corners[5] = {clip.Min, {clip.Max.x, clip.Min.y}, clip.Max, {clip.Min.x, clip.Max.y}, clip.Min};
        for (int i = 0; i < 4; ++i) {
            const DtLine side{corners[i], corners[i + 1]};
            area.AddDt(&side, 0);
        }
        area.EndArea();
        area.m_nVisible = 1;
        area.m_nValue[0] = 4u << 8;  // pen 0, colour 3, line style 0
        _ArrangeExAttr2 forced{};
        forced.ExAttr = At(b, {115, 15}, 0, {1, 1});
        forced.ExAttr.Cond = SMBCOND_EXATTR2 | SMBCOND_ARRANGEAREA;
        forced.Pen = 3;
        forced.Color = 6;
        clipped = arrange.WriteBegin(fig.standard, -1, "BaseModule::Symbol::B", 0, &forced, &area);
        arrange.WriteEnd(fig.standard);
    }
};

}  // namespace

TEST(ArrangeDraw, SlantedAndAreaClippedPlacementsMatchTheGoldenImageAndTheirExtents) {
    const int use = CQoViewCtrl::SetUseOcfArrange(1);
    {
        SlantAndAreaScene s;
        DibDc d(kW, kH);
        DrawAll(s.fig, d);
        cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kW, kH, "arrange_slant_area");
    }
    // Each drawn alone covers its extent's box; the clipped part's extent is its outline,
    // which it shows.
    for (const bool slanted : {true, false}) {
        SlantAndAreaScene s;
        ASSERT_NE(s.fig.dtbCtrl.Delete(s.fig.standard, slanted ? s.clipped : s.slanted), 0);
        DibDc alone(kW, kH);
        DrawAll(s.fig, alone);
        ExpectInkBox(InkBox(alone), ExtentOf(s.fig, slanted ? s.slanted : s.clipped));
        if (slanted) continue;
        const DRect r = ExtentOf(s.fig, s.clipped);
        EXPECT_NEAR(r.Min.x, s.clip.Min.x, 1e-9);
        EXPECT_NEAR(r.Max.y, s.clip.Max.y, 1e-9);
    }
    CQoViewCtrl::SetUseOcfArrange(use);
}

TEST(ArrangeDraw, TheExtentOfATurnedShearedPartHoldsItsDrawing) {
    const int use = CQoViewCtrl::SetUseOcfArrange(1);
    SlantAndAreaScene s(25);
    ASSERT_NE(s.fig.dtbCtrl.Delete(s.fig.standard, s.clipped), 0);
    DibDc d(kW, kH);
    DrawAll(s.fig, d);
    CQoViewCtrl::SetUseOcfArrange(use);
    const RECT ink = InkBox(d);
    const DRect r = ExtentOf(s.fig, s.slanted);
    EXPECT_LE(r.Min.x, ink.left + 1);
    EXPECT_GE(r.Max.x, ink.right - 1);
    EXPECT_LE(r.Min.y, kH - 1 - ink.bottom + 1);
    EXPECT_GE(r.Max.y, kH - 1 - ink.top - 1);
}

TEST(ArrangeDraw, ExtentsLeaveOutPlacementsOnLayersBelowTheAskedCondition) {
    Scene s;
    s.Write();
    CQoLayer hidden;
    hidden.SetName("hidden");
    hidden.SetCondition(0);
    s.fig.layerCtrl.Add(hidden, 2);
    _ArrangeExAttr a = At(s.arrange.Find("BaseModule::Symbol::L"), {10, 10}, 0, {1, 1});
    const std::uint32_t n = s.arrange.WriteBegin(s.fig.standard, 2, "BaseModule::Symbol::L", 0, &a, nullptr);
    s.arrange.WriteEnd(s.fig.standard);
    CQoDtbRecord rec;
    ASSERT_GE(s.fig.dtbCtrl.Read(s.fig.standard, n, &rec), 0);
    CQoArrangeParam identity;
    DRect r{};
    EXPECT_EQ(CQoArrangeProc().GetMaxRect(&rec, &identity, 1, nullptr, &r), 0);
    EXPECT_EQ(CQoArrangeProc().GetMaxRect(&rec, &identity, 0, nullptr, &r), 1);
    EXPECT_DOUBLE_EQ(r.Max.x, 30);
    // The active layer counts whatever its condition.
    s.fig.layerCtrl.SetActive(2);
    EXPECT_EQ(CQoArrangeProc().GetMaxRect(&rec, &identity, 1, nullptr, &r), 1);
}

TEST(ArrangeDraw, TheNestedTransformDrawsWhatTheSinglePlacementDraws) {
    // Mode 2 sends every placement through the nested transform, also on a scaled layer.
    Scene s;
    s.Write(2);
    DibDc single(kW, kH), nested(kW, kH);
    DrawAll(s.fig, single);
    const int use = CQoViewCtrl::SetUseOcfArrange(2);
    DrawAll(s.fig, nested);
    CQoViewCtrl::SetUseOcfArrange(use);
    const RECT ink = InkBox(single);
    EXPECT_GT(ink.right, ink.left);
    EXPECT_EQ(std::memcmp(single.bits, nested.bits, std::size_t{kW} * kH * 4), 0);
}

TEST(ArrangeDraw, APartThatIgnoresLayerScalesGivesTheLayerBackToTheOuterPart) {
    Scene s;
    s.Write();
    _ArrangeExAttr a = At(s.arrange.Find("BaseModule::Symbol::L"), {10, 10}, 0, {1, 1});
    a.Cond = SMBCOND_NOSCALE;
    const std::uint32_t n = s.arrange.WriteBegin(s.fig.standard, 1, "BaseModule::Symbol::L", 0, &a, nullptr);
    s.arrange.WriteEnd(s.fig.standard);
    CQoDtbRecord rec;
    ASSERT_GE(s.fig.dtbCtrl.Read(s.fig.standard, n, &rec), 0);
    CQoViewCtrl& v = s.fig.viewCtrl;
    ASSERT_EQ(v.Add(nullptr, 0), 0);
    DibDc d(kW, kH);
    ASSERT_EQ(v.DrawBegin(0, d.dc, 0), 1);
    // An outer part has put its content on layer 1 and locked it.
    v.DrawSetLayer(1);
    v.DrawSetLock(v.DrawGetLock() | CQoViewCtrl::kLockLayer);
    const unsigned lock = v.DrawGetLock();
    EXPECT_EQ(CQoArrangeProc().DrawElem(&rec, &v, -1), 1);
    EXPECT_EQ(v.DrawGetLayer(), 1);
    EXPECT_EQ(v.DrawGetLock(), lock);
    v.DrawEnd();
}
