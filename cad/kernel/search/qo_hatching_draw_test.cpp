// Hatchings drawn into a view: the six brushes and a blended fill against golden images,
// the hatch lines where the pitches put them, stored counts and colours out of range,
// pitches too fine for the extent, and the view controller left as it was on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/edit/qo_arrange_ctrl.h"
#include "cad/kernel/search/qo_hatching.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_draw_testing.h"

namespace {

using cad::kernel::view::testing::DrawTestFig;
using cad::kernel::view::testing::RecordingView;
using platform::gdi::testing::DibDc;

_HatchAttr Colour(int c) {
    return _HatchAttr{0, static_cast<std::uint16_t>(c + 1), 0, 0, 0};
}

_HatchParam FillParam(int brush, int colour, int transparency = 0) {
    _HatchParam p{};
    p.Type = CQoHatching::Fill;
    p.Layer = 0xFFFF;
    _HatchFill f{};
    f.Attr = Colour(colour);
    f.Type = brush;
    f.Transparency = static_cast<std::uint8_t>(transparency);
    std::memcpy(&p.Fill, &f, sizeof f);
    return p;
}

_HatchParam LineParam(std::vector<double> pitches, std::vector<double> angles, DPoint base) {
    _HatchParam p{};
    p.Type = CQoHatching::Line;
    p.Option = 1;  // lengths as stored
    p.Layer = 0xFFFF;
    _HatchLine l{};
    l.Attr = Colour(1);
    l.Base = base;
    l.nPitch = static_cast<std::int32_t>(pitches.size());
    for (std::size_t i = 0; i < pitches.size() && i < 4; ++i) l.Pitch[i] = pitches[i];
    l.nAngle = static_cast<std::int32_t>(angles.size());
    for (std::size_t i = 0; i < angles.size() && i < 4; ++i) l.Angle[i] = angles[i];
    std::memcpy(&p.Line, &l, sizeof l);
    return p;
}

// A square with a square island; the even-odd rule leaves the island open.
void AddHoledSquare(CQoHatching& h, double x, double y, double size) {
    const DRect outer{{x, y}, {x + size, y + size}};
    const double m = size / 3;
    const DRect island{{x + m, y + m}, {x + size - m, y + size - m}};
    h.AddLoop(&outer);
    h.AddLoop(&island);
}

// A figure with one view over a DIB, one drawing unit a pixel (or area across the view).
struct Canvas {
    DrawTestFig fig;
    DibDc dc;
    CQoViewCtrl& v = fig.viewCtrl;

    Canvas(int w, int h, DRect area = {}) : dc(w, h) {
        EXPECT_EQ(v.Add(nullptr, 0), 0);
        const RECT device{0, 0, w - 1, h - 1};
        if (area.Max.x <= area.Min.x) area = DRect{{0, 0}, {double(w - 1), double(h - 1)}};
        EXPECT_EQ(v.SetArea(0, &device, &area, &area, 0), 1);
    }
    // Draws inside a pass; the draw layer is set as the drawing pass sets it per record.
    int Draw(CQoHatching& h, int colour = -1) {
        EXPECT_EQ(v.DrawBegin(0, dc.dc, 0), 1);
        v.DrawSetLayer(0);
        const int r = h.Draw(&v, colour);
        v.DrawEnd();
        return r;
    }
};

TEST(HatchingDraw, SixBrushesAndSolidMatchTheGolden) {
    Canvas c(204, 32);
    CQoHatching h;
    // Solid, then brushes 1 (horizontal) to 6 (diagonal cross), each square holed.
    for (int brush = 0; brush <= 6; ++brush) {
        h.RemoveLoop(-1, -1);
        const _HatchParam p = FillParam(brush, 4);
        h.SetParam(&p);
        AddHoledSquare(h, 2 + brush * 29, 2, 27);
        EXPECT_EQ(c.Draw(h), 1) << brush;
    }
    cad::kernel::view::testing::ExpectMatchesGolden(c.dc.bits, 204, 32, "hatching_brushes");
}

TEST(HatchingDraw, TransparentFillBlendsAndAForcedColourIsOpaque) {
    Canvas c(64, 32);
    CQoHatching bar;
    const _HatchParam solid = FillParam(0, 1);
    bar.SetParam(&solid);
    const DRect stripe{{0, 12}, {63, 19}};
    bar.AddLoop(&stripe);
    c.Draw(bar);

    // Half transparent over the stripe on the left; the same fill in a forced system
    // colour on the right stays opaque.
    CQoHatching left;
    const _HatchParam blended = FillParam(0, 4, 128);
    left.SetParam(&blended);
    AddHoledSquare(left, 2, 2, 27);
    EXPECT_EQ(c.Draw(left), 1);
    CQoHatching right;
    right.SetParam(&blended);
    AddHoledSquare(right, 34, 2, 27);
    EXPECT_EQ(c.Draw(right, 0x10000), 1);
    cad::kernel::view::testing::ExpectMatchesGolden(c.dc.bits, 64, 32, "hatching_alpha");
    // The blend is neither the stripe's colour nor the fill's.
    const COLORREF stripeColour = c.dc.At(31, 15);
    const COLORREF blend = c.dc.At(4, 15);
    EXPECT_NE(blend, stripeColour);
    EXPECT_NE(blend, c.dc.At(4, 4));
    EXPECT_EQ(c.dc.At(36, 15), c.dc.At(36, 4));
}

// The hatch lines that reach the view, in drawing order, after the loops' own edges.
struct Recorded {
    DrawTestFig fig;
    DibDc dc{48, 48};
    RecordingView* view = new RecordingView;

    Recorded() {
        EXPECT_EQ(fig.viewCtrl.Add(view, 0), 0);
        const RECT device{0, 0, 47, 47};
        const DRect area{{-4, -4}, {20, 20}};
        EXPECT_EQ(fig.viewCtrl.SetArea(0, &device, &area, &area, 0), 1);
    }
    int Draw(CQoHatching& h) {
        view->calls.clear();
        EXPECT_EQ(fig.viewCtrl.DrawBegin(0, dc.dc, 0), 1);
        fig.viewCtrl.DrawSetLayer(0);
        const int r = h.Draw(&fig.viewCtrl, -1);
        fig.viewCtrl.DrawEnd();
        return r;
    }
    std::vector<double> HatchY(int edges) const {
        std::vector<double> y;
        int seen = 0;
        for (const auto& call : view->calls)
            if (call.kind == 'L' && seen++ >= edges) y.push_back(call.y);
        return y;
    }
};

TEST(HatchingDraw, PitchesCycleFromTheBase) {
    Recorded r;
    CQoHatching h;
    const _HatchParam p = LineParam({2, 1}, {0}, {0, 0.5});
    h.SetParam(&p);
    const DRect square{{0, 0}, {10, 10}};
    h.AddLoop(&square);
    EXPECT_EQ(r.Draw(h), 1);
    const std::vector<double> want{-2.5, -0.5, 0.5, 2.5, 3.5, 5.5, 6.5, 8.5, 9.5};
    const std::vector<double> got = r.HatchY(4);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(HatchingDraw, StoredCountsBeyondTheArraysAreClamped) {
    // Counts past four draw what four give; none of the pitches or angles is read beyond
    // its array.
    Recorded four;
    CQoHatching a;
    const _HatchParam p4 = LineParam({1, 2, 3, 4}, {0, 30, 60, 90}, {0, 0});
    a.SetParam(&p4);
    const DRect square{{0, 0}, {10, 10}};
    a.AddLoop(&square);
    ASSERT_EQ(four.Draw(a), 1);

    Recorded many;
    CQoHatching b;
    _HatchParam pm = p4;
    _HatchLine l;
    std::memcpy(&l, &pm.Line, sizeof l);
    l.nPitch = 9;
    l.nAngle = 0x7FFFFFFF;
    std::memcpy(&pm.Line, &l, sizeof l);
    b.SetParam(&pm);
    b.AddLoop(&square);
    ASSERT_EQ(many.Draw(b), 1);
    EXPECT_EQ(many.view->calls.size(), four.view->calls.size());

    // No pitch draws nothing and says so; no angle leaves nothing to draw.
    l.nPitch = 0;
    std::memcpy(&pm.Line, &l, sizeof l);
    b.SetParam(&pm);
    EXPECT_EQ(many.Draw(b), 0);
    l.nPitch = 2;
    l.nAngle = -3;
    std::memcpy(&pm.Line, &l, sizeof l);
    b.SetParam(&pm);
    EXPECT_EQ(many.Draw(b), 1);
    EXPECT_EQ(many.HatchY(4).size(), 0u);
}

TEST(HatchingDraw, ColourNumbersBeyondTheMaskAreNotDrawn) {
    Canvas c(32, 32);
    CQoHatching h;
    _HatchParam p = FillParam(0, 4);
    _HatchFill f;
    std::memcpy(&f, &p.Fill, sizeof f);
    f.Attr.ColorNo = 300;
    std::memcpy(&p.Fill, &f, sizeof f);
    h.SetParam(&p);
    const DRect square{{2, 2}, {29, 29}};
    h.AddLoop(&square);
    const _HatchAttr outline{0, 1000, 0, 0, 0};
    h.SetLoopAttr(-1, &outline, 1);
    EXPECT_EQ(c.Draw(h), 1);
    EXPECT_EQ(c.dc.Count(0xFFFFFF), 32 * 32);
}

TEST(HatchingDraw, PitchesTooFineForTheExtentDrawNothing) {
    // A view of 0.0064 units: a pitch of 0.0005 is five pixels, but the hatching's extent
    // of 1000 units would take two million lines.
    Canvas c(64, 48, DRect{{0, 0}, {0.0064, 0.0048}});
    CQoHatching h;
    const _HatchParam p = LineParam({0.0005}, {0}, {0, 0});
    h.SetParam(&p);
    const DRect huge{{-500, -500}, {500, 500}};
    h.AddLoop(&huge);
    EXPECT_EQ(c.Draw(h), 0);

    // The same for pattern tiles two thousandths apart.
    CQoArrangeCtrl arrange(&c.fig);
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr def{};
    def.Zoom = DPoint{1, 1};
    const std::uint32_t tile =
        arrange.WriteBegin(no, 0, "BaseModule::Symbol::Hatching::Dot", 0, &def, nullptr);
    c.fig.dtbCtrl.Write(no, 0, DtLine{{0, 0}, {0.001, 0.001}}, LinAttr{});
    arrange.WriteEnd(no);
    ASSERT_GT(tile, 0u);
    _HatchParam pp{};
    pp.Type = CQoHatching::Pattern;
    pp.Option = 1;
    pp.Layer = 0xFFFF;
    _HatchPattern pat{};
    pat.PatternNo = static_cast<std::int32_t>(tile);
    pat.Zoom = DPoint{1, 1};
    pat.Pitch[0] = _HatchPitch{0.002, 0};
    pat.Pitch[1] = _HatchPitch{0.002, 90};
    std::memcpy(&pp.Pattern, &pat, sizeof pat);
    CQoHatching tiles;
    tiles.SetParam(&pp);
    tiles.AddLoop(&huge);
    EXPECT_EQ(c.Draw(tiles), 0);
}

// What a draw must leave as it found it.
struct ViewState {
    ArrangeParam placement;
    unsigned lock;
    int layer;
    int pathValid;
    int pathMode;

    explicit ViewState(CQoViewCtrl& v)
        : lock(v.DrawGetLock()),
          layer(v.DrawGetLayer()),
          pathValid(v.IsValidPath(1)),
          pathMode(v.IsPathMode(1)) {
        v.GetArrangeParam(&placement);
    }
    bool operator==(const ViewState& o) const {
        return std::memcmp(&placement, &o.placement, sizeof placement) == 0 && lock == o.lock &&
               layer == o.layer && pathValid == o.pathValid && pathMode == o.pathMode;
    }
};

TEST(HatchingDraw, EveryPathLeavesTheViewAsItWas) {
    Canvas c(40, 40);
    CQoHatching fill;
    const _HatchParam pf = FillParam(3, 2);
    fill.SetParam(&pf);
    AddHoledSquare(fill, 5, 5, 30);
    CQoHatching culled;
    culled.SetParam(&pf);
    const DRect left{{-100, 5}, {-60, 30}};
    culled.AddLoop(&left);
    CQoHatching zeroPitch;
    const _HatchParam pz = LineParam({0}, {45}, {0, 0});
    zeroPitch.SetParam(&pz);
    AddHoledSquare(zeroPitch, 5, 5, 30);
    zeroPitch.SetLoopAttr(-1, nullptr, 1);
    CQoHatching lines;
    const _HatchParam pl = LineParam({3}, {45, 135}, {1, 1});
    lines.SetParam(&pl);
    AddHoledSquare(lines, 5, 5, 30);
    CQoHatching area;
    _HatchParam pa = pf;
    pa.Type = CQoHatching::AreaControl;
    area.SetParam(&pa);
    AddHoledSquare(area, 5, 5, 30);

    CQoViewCtrl& v = c.v;
    ASSERT_EQ(v.DrawBegin(0, c.dc.dc, 0), 1);
    v.DrawSetLayer(0);
    // A placement in force, a locked colour and a path of the caller's open around it.
    CQoArrangeParam& p = *v.RefArrangeParam();
    p.Pos = DPoint{1, 2};
    p.Zoom = DPoint{1, 1};
    p.Level = 1;
    v.DrawSetLock(1, CQoViewCtrl::kLockColor);
    v.BeginPath(1);
    const DRect own{{0, 0}, {10, 10}};
    v.Draw(&own, -1, -1, -1);
    v.EndPath(1);
    const ViewState before(v);
    ASSERT_EQ(before.pathValid, 1);

    EXPECT_EQ(fill.Draw(&v, -1), 1);
    EXPECT_TRUE(ViewState(v) == before) << "fill";
    EXPECT_EQ(culled.Draw(&v, -1), 0);
    EXPECT_TRUE(ViewState(v) == before) << "culled";
    EXPECT_EQ(zeroPitch.Draw(&v, -1), 0);
    EXPECT_TRUE(ViewState(v) == before) << "zero pitch";
    EXPECT_EQ(lines.Draw(&v, -1), 1);
    EXPECT_TRUE(ViewState(v) == before) << "lines";
    const int frame = CQoHatching::SetACFrameForceColor(-2);
    const int fillColour = CQoHatching::SetACFillForceColor(-2);
    EXPECT_EQ(area.Draw(&v, -1), 1);
    EXPECT_TRUE(ViewState(v) == before) << "area control";
    CQoHatching::SetACFrameForceColor(frame);
    CQoHatching::SetACFillForceColor(fillColour);
    v.DrawEnd();
}

TEST(HatchingDraw, AreaControlOutlinesTakeTheForcedColour) {
    Canvas c(40, 40);
    CQoHatching area;
    _HatchParam p = FillParam(0, 4);
    p.Type = CQoHatching::AreaControl;
    _HatchFill f;
    std::memcpy(&f, &p.Fill, sizeof f);
    f.Option = 1;  // outlines only
    std::memcpy(&p.Fill, &f, sizeof f);
    area.SetParam(&p);
    AddHoledSquare(area, 5, 5, 30);
    const int old = CQoHatching::SetACFrameForceColor(3);
    EXPECT_EQ(c.Draw(area), 1);
    CQoHatching::SetACFrameForceColor(old);
    // Both loops outlined, though neither is marked as shown.
    const COLORREF ink = c.dc.At(5, 20);
    EXPECT_NE(ink, 0xFFFFFFu);
    EXPECT_EQ(c.dc.At(15, 20), ink);
    EXPECT_EQ(c.dc.At(10, 20), 0xFFFFFFu);
}

}  // namespace
