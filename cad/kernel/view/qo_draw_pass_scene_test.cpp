// A figure written through the element database and drawn by the pass at two zooms
// against golden images: lines in several colours, arcs, ellipses, filled polylines,
// line-end tips, a group node that hands its layer to its children, a layer at twice the
// scale, and the grid, origin mark and frame. VT_UPDATE_GOLDEN=1 writes the images anew.
#include <gtest/gtest.h>

#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::DrawTestFig;
using platform::gdi::testing::DibDc;

constexpr int kW = 480, kH = 340;

LinAttr Attr(int colour, int tips = 0, int tipe = 0, int fill = 0) {
    LinAttr a{};
    a.ColorNo = static_cast<std::uint16_t>(colour + 1);
    a.Tips = static_cast<std::uint8_t>(tips);
    a.Tipe = static_cast<std::uint8_t>(tipe);
    a.FillNo = static_cast<std::uint16_t>(fill);
    return a;
}

void WriteFigure(DrawTestFig& fig) {
    CQoLayer base, twice;
    base.SetName("base");
    base.SetCondition(2);
    twice.SetName("twice");
    twice.SetCondition(2);
    twice.SetScale(2, 1, 2, 1);
    fig.layerCtrl.Add(base, 1);
    fig.layerCtrl.Add(twice, 2);
    fig.layerCtrl.SetActive(1);

    CQoDtbCtrl& d = fig.dtbCtrl;
    const int s = fig.standard;
    d.Write(s, 1, DtLine{{20, 20}, {400, 60}}, Attr(1));
    d.Write(s, 1, DtLine{{20, 280}, {200, 150}}, Attr(2, 1, 3));
    d.Write(s, 1, DtLine{{-50, 100}, {500, 120}}, Attr(3));  // runs off the sheet
    d.Write(s, 1, DtArc{{120, 200}, 60, 30, 240, 0}, Attr(4, 2, 2));
    d.Write(s, 1, DtArc{{330, 220}, 40, 0, 360, static_cast<std::uint16_t>(kDtFull | kDtArea)}, Attr(5, 0, 0, 7));
    d.Write(s, 1, DtEllipse{{300, 110}, 70, 30, 25, 0, 200, 0}, Attr(6, 1, 1));
    DPoint star[5] = {{170, 40}, {230, 70}, {180, 100}, {200, 30}, {225, 100}};
    d.Write(s, 1, DtPolyLine{5, star, static_cast<std::uint16_t>(kDtPolyClosed | kDtPolyArea)}, Attr(1, 0, 0, 3));
    DPoint zigzag[5] = {{40, 150}, {70, 180}, {100, 150}, {130, 180}, {160, 150}};
    d.Write(s, 1, DtPolyLine{5, zigzag, 0}, Attr(2, 5, 7));
    // A group on layer 2 that hands its layer (twice the scale) to its children.
    d.WriteNodeBegin(s, 2, "BaseModule::Group::twice", 0x4000);
    d.Write(s, 1, DtLine{{140, 10}, {200, 30}}, Attr(4));
    d.Write(s, 1, DtArc{{170, 60}, 12, 0, 360, kDtFull}, Attr(3));
    d.WriteNodeEnd(s, -1);

    FigCtrl& c = *fig.figInt.RefFigCtrl();
    c.Info.OrgPoint = DPoint{60, 60};
    c.Grid = tagDtGrid{0, 0x2, 5, 5, {0, 0}, {20, 20}, 0, 0};
    c.DrawInfo.DrawMask |= 0x1 | 0x2 | 0x4 | 0x8;
}

void DrawAt(double zoom, const char* name) {
    DrawTestFig fig;
    WriteFigure(fig);
    CQoViewCtrl& v = fig.viewCtrl;
    ASSERT_EQ(v.Add(nullptr, 0), 0);
    const RECT device{0, 0, kW - 1, kH - 1};
    const DRect area{{-20, -20}, {440, 310}};
    ASSERT_EQ(v.SetArea(0, &device, &area, &area, 0), 1);
    if (zoom != 1.0) {
        ASSERT_EQ(v.Zoom(0, zoom, 330.0, 180.0), 1);
    }
    DibDc d(kW, kH);
    ASSERT_EQ(v.DrawBegin(0, d.dc, 0), 1);
    v.DrawBack(0x10000);
    v.DrawGrid(0x10000 | 8, 0x10000 | 2);
    EXPECT_EQ(v.Draw(-1, 0, -1), 1);
    v.DrawOrg(0x10000 | 1);
    v.DrawFrame(0x10000 | 4);
    EXPECT_EQ(v.DrawEnd(), 1);
    cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kW, kH, name);
}

TEST(DrawPassScene, FigureAtTwoZoomsMatchesTheGoldenImages) {
    DrawAt(1.0, "draw_pass_scene");
    DrawAt(2.5, "draw_pass_scene_zoomed");
}

}  // namespace
