// A small figure drawn through a view at two zooms against golden images: lines, arcs and
// ellipses cut at the view's edges, a painted polyline and a painted circle, tips and the
// grid's points and lines. VT_UPDATE_GOLDEN=1 writes the images anew.
#include <gtest/gtest.h>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_gdi.h"
#include "cad/kernel/view/qo_grid.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using platform::gdi::testing::DibDc;

constexpr int kW = 320, kH = 240;

// Translate calls this once per grid item. Kind 0 selects the point member of the geom union, and
// other kinds are read as a line.
int DrawGridItem(CQoGrid::GridTranslate* t, unsigned long user) {
    auto* v = reinterpret_cast<CQoView*>(user);
    if (t->kind == 0)
        v->DrawPoint(t->geom.point.x, t->geom.point.y, 4, 0, 1);
    else
        v->Draw(&t->geom.line, 8, 6, 1);
    return 1;
}

void DrawScene(CQoView& v) {
    v.DrawBack(7);
    const CQoGrid points(0, 0, DPoint{0, 0}, DPoint{20, 20}, 0, 0, 5, 5);
    points.Translate(&v, DrawGridItem, reinterpret_cast<unsigned long>(&v));
    const CQoGrid lines(0, 1, DPoint{0, 0}, DPoint{100, 100}, 30, 0, 5, 5);
    lines.Translate(&v, DrawGridItem, reinterpret_cast<unsigned long>(&v));
    // Both ends lie outside the area at either zoom, yet the line crosses it, entering at x = 0
    // near y = 69.
    v.DrawLine(-500, -40, 600, 200, 0, 0, 1);
    v.DrawLine(-30, 190, 400, 10, 1, 2, 3);
    v.DrawArc(160, 120, 150, 10, 300, 1, 4, 0, 1);
    // Reaches only x = 90, so it is absent from the zoomed image, whose left edge is near x = 136.
    v.DrawArc(0, 0, 90, 0, 90, 0, 2, 0, 2);
    v.DrawEllipse(300, 60, 90, 40, 20, 0, 360, 1, 5, 0, 1);
    CQoElemArray painted;
    // The closed outline crosses itself, so the image also pins how overlapping parts are filled.
    const DPoint star[5] = {{60, 60}, {120, 80}, {70, 120}, {90, 40}, {110, 120}};
    painted.AddDt(star, 5, kDtPolyClosed | kDtPolyArea, 0.0f, 0);
    const DtArc disc{{240, 180}, 25, 0, 360, static_cast<std::uint16_t>(kDtFull | kDtArea)};
    painted.AddDt(&disc, 0);
    const DRect box{{20, 150}, {70, 220}};
    painted.AddDt(&box, 0);
    v.DrawModal(3, 0, 1);
    v.Draw(painted, 0, painted.GetCount(), 3, 0, 1, 5);
    v.DrawModal(0, 0, 1);
    const DSize tip{14, 8};
    v.DrawTip(7, 0, 200, 40, 150, &tip, 5, 1);
    v.DrawTip(6, 0, 260, 120, 0, &tip, 5, 1);
    v.DrawTip(13 | 0x80, 0, 150, 200, 45, &tip, 5, 1);
}

// Returns void because the ASSERT macros need it; a failed one leaves only this call, and the
// caller goes on to the next image.
void DrawAt(double zoom, const char* name) {
    DibDc d(kW, kH);
    CQoView v{DefaultFigServices().GetViewImages()};
    const RECT dev{0, 0, kW - 1, kH - 1};
    // Same extents as dev, so the factor is 1 and world y = 0 falls on the bottom row, 239.
    const DRect area{{0, 0}, {kW - 1.0, kH - 1.0}};
    ASSERT_EQ(v.SetArea(&dev, &area, &area, 0), 1);
    // The given point becomes the centre: 2.5 shows 319 / 2.5 = 127.6 units across, x from 136.2
    // to 263.8.
    if (zoom != 1.0) { ASSERT_EQ(v.Zoom(zoom, 200.0, 100.0), 1); }
    ASSERT_EQ(v.DrawBegin(d.dc, 0), 1);
    DrawScene(v);
    v.DrawEnd();
    cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kW, kH, name);
}

TEST(ViewScene, FigureAtTwoZoomsMatchesTheGoldenImages) {
    DrawAt(1.0, "view_scene");
    DrawAt(2.5, "view_scene_zoomed");
}

}  // namespace
