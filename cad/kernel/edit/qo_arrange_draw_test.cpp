// Placed parts drawn by the view's drawing pass against golden images: a rotated placement
// with an uneven zoom, a nested one and one that forces pen and colour on its content,
// and the extent of each against its drawn pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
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

    void Write() {
        CQoLayer base;
        base.SetName("base");
        base.SetCondition(2);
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

TEST(ArrangeDraw, RotatedNestedAndForcedPlacementsMatchTheGoldenImageAndTheirExtents) {
    Scene s;
    s.Write();
    CQoViewCtrl& v = s.fig.viewCtrl;
    ASSERT_EQ(v.Add(nullptr, 0), 0);
    const RECT device{0, 0, kW - 1, kH - 1};
    const DRect area{{0, 0}, {kW - 1, kH - 1}};  // one drawing unit a pixel
    ASSERT_EQ(v.SetArea(0, &device, &area, &area, 0), 1);
    DibDc d(kW, kH);
    ASSERT_EQ(v.DrawBegin(0, d.dc, 0), 1);
    v.DrawBack(0x10000);
    EXPECT_EQ(v.Draw(-1, 0, -1), 1);
    EXPECT_EQ(v.DrawEnd(), 1);
    cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kW, kH, "arrange_placements");

    // Each placement's extent, drawn alone, covers the same pixels' box.
    CQoArrangeParam identity;
    DRect all{{1, 1}, {-1, -1}};
    for (std::uint32_t n : s.placed) {
        CQoDtbRecord rec;
        ASSERT_GE(s.fig.dtbCtrl.Read(s.fig.standard, n, &rec), 0);
        DRect r{{1, 1}, {-1, -1}};
        ASSERT_EQ(CQoArrangeProc().GetMaxRect(&rec, &identity, 0, nullptr, &r), 1);
        if (all.Min.x > all.Max.x) all = r;
        all.Min.x = std::min(all.Min.x, r.Min.x);
        all.Min.y = std::min(all.Min.y, r.Min.y);
        all.Max.x = std::max(all.Max.x, r.Max.x);
        all.Max.y = std::max(all.Max.y, r.Max.y);
    }
    const RECT ink = InkBox(d);
    // Drawing y grows downwards on the device.
    EXPECT_NEAR(ink.left, all.Min.x, 1);
    EXPECT_NEAR(ink.right, all.Max.x, 1);
    EXPECT_NEAR(kH - 1 - ink.bottom, all.Min.y, 1);
    EXPECT_NEAR(kH - 1 - ink.top, all.Max.y, 1);
}

}  // namespace
