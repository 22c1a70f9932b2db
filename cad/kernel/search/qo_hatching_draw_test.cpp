// Hatchings drawn into a view: the six brushes and a blended fill against golden images,
// the hatch lines where the pitches put them, stored counts and colours out of range,
// pitches too fine for the extent, and the view controller left as it was on every path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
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

TEST(HatchingDraw, TypeColoursWithoutALineColourDrawNoLines) {
    Recorded r;
    CQoHatching h;
    const _HatchParam p = LineParam({2}, {0}, {0, 0});
    h.SetParam(&p);
    const DRect square{{0, 0}, {10, 10}};
    h.AddLoop(&square);
    h.SetLoopAttr(-1, nullptr, 1);
    int colours[16] = {};
    colours[1] = -1;
    r.fig.viewCtrl.TypeDrawBegin(1, colours);
    EXPECT_EQ(r.Draw(h), 1);
    EXPECT_EQ(r.HatchY(4).size(), 0u) << "neither lines nor outlines";
    colours[1] = 3;
    r.fig.viewCtrl.TypeDrawBegin(1, colours);
    EXPECT_EQ(r.Draw(h), 1);
    const std::vector<double> y = r.HatchY(4);
    EXPECT_EQ(y.size(), 6u);
    // After the path's four edges, the lines in the type colour.
    int seen = 0;
    for (const auto& call : r.view->calls) {
        if (call.kind == 'L' && seen++ >= 4) {
            EXPECT_EQ(call.colour & 0xFF, 3);
        }
    }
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

// A pattern definition of lines in colour 1 in the figure's arrange database.
std::uint32_t WritePattern(DrawTestFig& fig, int layer, const char* name,
                           const std::vector<DtLine>& lines) {
    CQoArrangeCtrl arrange(&fig);
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr def{};
    def.Zoom = DPoint{1, 1};
    const std::string full = std::string("BaseModule::Symbol::Hatching::") + name;
    const std::uint32_t n = arrange.WriteBegin(no, layer, full.c_str(), 0, &def, nullptr);
    LinAttr ink{};
    ink.ColorNo = 2;
    for (const DtLine& l : lines) fig.dtbCtrl.Write(no, layer, l, ink);
    arrange.WriteEnd(no);
    return n;
}

// A pattern hatching of the definition, lengths as stored, with its two tiling vectors.
_HatchParam PatternParam(std::uint32_t type, std::uint32_t pattern, std::uint32_t layer,
                         DPoint base, _HatchPitch columns, _HatchPitch rows) {
    _HatchParam p{};
    p.Type = type;
    p.Option = 1;
    p.Layer = layer;
    _HatchPattern pat{};
    pat.PatternNo = static_cast<std::int32_t>(pattern);
    pat.Base = base;
    pat.Zoom = DPoint{1, 1};
    pat.Pitch[0] = columns;
    pat.Pitch[1] = rows;
    std::memcpy(&p.Pattern, &pat, sizeof pat);
    return p;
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
    const std::uint32_t tile = WritePattern(c.fig, 0, "Dot", {DtLine{{0, 0}, {0.001, 0.001}}});
    ASSERT_GT(tile, 0u);
    const _HatchParam pp =
        PatternParam(CQoHatching::Pattern, tile, 0xFFFF, {0, 0}, {0.002, 0}, {0.002, 90});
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
    ElemMask mask;

    explicit ViewState(CQoViewCtrl& v)
        : lock(v.DrawGetLock()),
          layer(v.DrawGetLayer()),
          pathValid(v.IsValidPath(1)),
          pathMode(v.IsPathMode(1)) {
        v.GetArrangeParam(&placement);
        v.GetFigInt()->GetDrawMask().GetElemMask(&mask);
    }
    bool operator==(const ViewState& o) const {
        return std::memcmp(&placement, &o.placement, sizeof placement) == 0 && lock == o.lock &&
               layer == o.layer && pathValid == o.pathValid && pathMode == o.pathMode &&
               std::memcmp(&mask, &o.mask, sizeof mask) == 0;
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

    CQoHatching tiles;
    const _HatchParam pp =
        PatternParam(CQoHatching::Pattern, WritePattern(c.fig, 0, "Dot", {DtLine{{0, 0}, {1, 1}}}),
                     0xFFFF, {0, 0}, {5, 0}, {5, 90});
    tiles.SetParam(&pp);
    AddHoledSquare(tiles, 5, 5, 30);
    // Pens and colours the mask leaves out: the pattern opens them while it tiles.
    c.fig.figInt.GetDrawMask().SetPenOFF(7, 0);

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
    EXPECT_EQ(tiles.Draw(&v, -1), 1);
    EXPECT_TRUE(ViewState(v) == before) << "pattern";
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

namespace {

// Hatching nodes of every line and pattern kind drawn by the figure's drawing pass
// through their entity process.
TEST(HatchingDraw, NodesOfEachKindDrawnByTheDrawingPass) {
    constexpr int kSide = 96;
    Canvas c(kSide, kSide);
    CQoLayer base;
    base.SetName("base");
    base.SetCondition(2);
    c.fig.layerCtrl.Add(base, 1);
    c.fig.layerCtrl.SetActive(1);
    CQoDtbCtrl& d = c.fig.dtbCtrl;
    // The pattern: a plus sign of two short lines about its origin.
    const std::uint32_t plus =
        WritePattern(c.fig, 1, "Plus", {DtLine{{-2, 0}, {2, 0}}, DtLine{{0, -2}, {0, 2}}});
    ASSERT_GT(plus, 0u);

    auto pattern = [&](std::uint32_t type, DPoint at, DPoint origin) {
        const _HatchParam p = PatternParam(type, plus, 1, origin, {8, 0}, {8, 60});
        CQoHatching h;
        h.SetParam(&p);
        AddHoledSquare(h, at.x, at.y, 40);
        const _HatchAttr frame = Colour(3);
        h.SetLoopAttr(0, &frame, 1);
        EXPECT_GT(h.Build(&d, c.fig.standard, 0, 1), 0) << type;
    };
    pattern(CQoHatching::Pattern, {4, 52}, {0, 0});
    pattern(CQoHatching::Pattern2, {52, 52}, {59, 59});

    _HatchParam lines = LineParam({3, 1}, {45}, {0, 0});
    lines.Layer = 1;
    CQoHatching l;
    l.SetParam(&lines);
    AddHoledSquare(l, 4, 4, 40);
    EXPECT_GT(l.Build(&d, c.fig.standard, 0, 1), 0);

    _HatchParam sxf{};
    sxf.Type = CQoHatching::Line2;
    sxf.Option = 1;
    sxf.Layer = 1;
    _HatchSxfLine s{};
    s.nLine = 2;
    s.Line[0] = _HatchSxfAttr{Colour(4), 5, 0, {0, 0}};
    s.Line[1] = _HatchSxfAttr{Colour(5), 4, 90, {1, 0}};
    std::memcpy(&sxf.SxfLine, &s, sizeof s);
    CQoHatching x;
    x.SetParam(&sxf);
    AddHoledSquare(x, 52, 4, 40);
    EXPECT_GT(x.Build(&d, c.fig.standard, 0, 1), 0);

    ASSERT_EQ(c.v.DrawBegin(0, c.dc.dc, 0), 1);
    c.v.DrawBack(0x10000);
    EXPECT_EQ(c.v.Draw(-1, 0, -1), 1);
    c.v.DrawEnd();
    cad::kernel::view::testing::ExpectMatchesGolden(c.dc.bits, kSide, kSide, "hatching_nodes");
}

}  // namespace

namespace {

// A pattern hatching inside a part turned by 30 degrees, placed with the uneven zoom
// (2, 1): the placements shear, so only the arrange chain maps them.
void DrawShearedPattern(DibDc& dc, int tileMode) {
    Canvas c(dc.width, dc.height);
    CQoDtbCtrl& d = c.fig.dtbCtrl;
    const std::uint32_t plus =
        WritePattern(c.fig, -1, "Plus", {DtLine{{-1, 0}, {1, 0}}, DtLine{{0, -1}, {0, 1}}});
    CQoArrangeCtrl arrange(&c.fig);
    const int no = arrange.GetDtbNo();
    _ArrangeExAttr def{};
    def.Zoom = DPoint{1, 1};
    const std::uint32_t part =
        arrange.WriteBegin(no, -1, "BaseModule::Symbol::C", 0, &def, nullptr);
    CQoHatching h;
    const _HatchParam p = PatternParam(CQoHatching::Pattern, plus, 0xFFFF, {0, 0}, {4, 0}, {4, 90});
    h.SetParam(&p);
    const DRect square{{-12, -12}, {12, 12}};
    h.AddLoop(&square);
    EXPECT_GT(h.Build(&d, no, 0, 0), 0);
    arrange.WriteEnd(no);
    const std::uint32_t turned =
        arrange.WriteBegin(no, -1, "BaseModule::Symbol::R", 0, &def, nullptr);
    _ArrangeExAttr inner = def;
    inner.Link = part;
    inner.Angle = 30;
    arrange.WriteBegin(no, -1, "BaseModule::Symbol::C", 0, &inner, nullptr);
    arrange.WriteEnd(no);
    arrange.WriteEnd(no);
    _ArrangeExAttr outer = def;
    outer.Link = turned;
    outer.Pos = DPoint{48, 32};
    outer.Zoom = DPoint{2, 1};
    arrange.WriteBegin(c.fig.standard, -1, "BaseModule::Symbol::R", 0, &outer, nullptr);
    arrange.WriteEnd(c.fig.standard);

    const int use = CQoViewCtrl::SetUseOcfArrange(1);
    const int mode = CQoViewCtrl::GetOcfHatchingMode();
    CQoViewCtrl::SetOcfHatchingMode(tileMode);
    ASSERT_EQ(c.v.DrawBegin(0, dc.dc, 0), 1);
    c.v.DrawBack(0x10000);
    EXPECT_EQ(c.v.Draw(-1, 0, -1), 1);
    c.v.DrawEnd();
    CQoViewCtrl::SetOcfHatchingMode(mode);
    CQoViewCtrl::SetUseOcfArrange(use);
}

TEST(HatchingDraw, PatternTilesInAShearedPartFollowTheArrangeChain) {
    DibDc tiles(96, 64);
    DrawShearedPattern(tiles, 1);
    cad::kernel::view::testing::ExpectMatchesGolden(tiles.bits, 96, 64, "hatching_sheared_tiles");
    // Without tile positioning the tiles keep their shape; the pattern still shows.
    DibDc plain(96, 64);
    DrawShearedPattern(plain, 0);
    EXPECT_NE(std::memcmp(tiles.bits, plain.bits, 96 * 64 * 4), 0);
    EXPECT_LT(plain.Count(0), 96 * 64);
}

}  // namespace

namespace {

TEST(HatchingDraw, AStoredPolylineLongerThanItsLoopIsPassedOver) {
    Canvas c(40, 40);
    CQoHatching h;
    const _HatchParam p = FillParam(0, 4);
    h.SetParam(&p);
    DPoint five[5] = {{5, 5}, {35, 5}, {35, 35}, {20, 38}, {5, 35}};
    const DtPolyLine outline{5, five, kDtPolyClosed};
    h.AddLoop(&outline);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const long node = h.Build(&c.fig.dtbCtrl, c.fig.standard, 0, 0);
    ASSERT_GT(node, 0);
    CQoDtbRecord rec;
    ASSERT_GE(c.fig.dtbCtrl.Read(c.fig.standard, static_cast<std::uint32_t>(node), &rec), 0);
    CQoHatching drawn(&rec);
    ASSERT_EQ(drawn.IsAttached(), 1);
    EXPECT_EQ(c.Draw(drawn), 1);
    const int filled = 40 * 40 - c.dc.Count(0xFFFFFF);
    EXPECT_GT(filled, 500);

    // The head now claims a thousand points, and the chunks they take, in a loop of two
    // chunks.
    std::uint32_t size = 0;
    auto* block =
        static_cast<std::uint8_t*>(const_cast<void*>(rec.GetExAttr("CQoHatchingProc", &size)));
    ASSERT_NE(block, nullptr);
    const std::int32_t claimed[2] = {1000, (1000 + 4) / 4};
    std::memcpy(block + 343 + 47 + 4, claimed, sizeof claimed);
    CQoHatching damaged(&rec);
    ASSERT_EQ(damaged.IsAttached(), 1);
    Canvas fresh(40, 40);
    EXPECT_EQ(fresh.Draw(damaged), 0) << "no path: nothing to fill";
    EXPECT_EQ(fresh.dc.Count(0xFFFFFF), 40 * 40);
}

}  // namespace

namespace {

TEST(HatchingDraw, ACycleOfOnePixelFillsSolidInTheLineColour) {
    Canvas c(32, 32);
    CQoHatching h;
    const _HatchParam p = LineParam({1}, {30}, {0, 0});
    h.SetParam(&p);
    AddHoledSquare(h, 2, 2, 27);
    EXPECT_EQ(c.Draw(h), 1);
    // Every pixel of the area in one colour, the island open.
    const COLORREF ink = c.dc.At(4, 4);
    EXPECT_NE(ink, 0xFFFFFFu);
    for (int x = 3; x < 10; ++x) EXPECT_EQ(c.dc.At(x, 6), ink) << x;
    EXPECT_EQ(c.dc.At(15, 15), 0xFFFFFFu);
}

TEST(HatchingDraw, TilesWithoutPitchesTouchAtThePatternsExtent) {
    Recorded r;
    const std::uint32_t box = WritePattern(r.fig, 0, "Box", {DtLine{{0, 0}, {3, 2}}});
    CQoHatching h;
    const _HatchParam p = PatternParam(CQoHatching::Pattern, box, 0xFFFF, {0, 0}, {0, 0}, {0, 90});
    h.SetParam(&p);
    const DRect square{{0, 0}, {10, 10}};
    h.AddLoop(&square);
    EXPECT_EQ(r.Draw(h), 1);
    // After the path's four edges, one line a tile, on the grid of the extent 3 by 2.
    int seen = 0;
    int tiles = 0;
    for (const auto& call : r.view->calls) {
        if (call.kind != 'L' || seen++ < 4) continue;
        ++tiles;
        EXPECT_NEAR(std::remainder(call.x, 3.0), 0, 1e-9) << call.x;
        EXPECT_NEAR(std::remainder(call.y, 2.0), 0, 1e-9) << call.y;
        EXPECT_NEAR(call.a - call.x, 3, 1e-9);
    }
    // Columns -3 to 12 and rows -2 to 10 cover the square widened by one tile.
    EXPECT_EQ(tiles, 6 * 7);
}

}  // namespace

namespace {

// Lengths as stored follow the zoom of the part they are placed in; paper lengths are
// divided by the figure scale and keep their spacing.
TEST(HatchingDraw, StoredPitchesFollowThePartsZoom) {
    for (const std::uint32_t option : {1u, 0u}) {
        Recorded r;
        ASSERT_EQ(r.fig.figInt.SetFigScale(1, 2, 0, nullptr), 1);
        CQoArrangeCtrl arrange(&r.fig);
        const int no = arrange.GetDtbNo();
        _ArrangeExAttr def{};
        def.Zoom = DPoint{1, 1};
        const std::uint32_t part =
            arrange.WriteBegin(no, -1, "BaseModule::Symbol::H", 0, &def, nullptr);
        _HatchParam p = LineParam({1}, {0}, {0, 0});
        p.Option = option;
        CQoHatching h;
        h.SetParam(&p);
        const DRect square{{0, 0}, {4, 4}};
        h.AddLoop(&square);
        EXPECT_GT(h.Build(&r.fig.dtbCtrl, no, 0, 0), 0);
        arrange.WriteEnd(no);
        _ArrangeExAttr thrice = def;
        thrice.Link = part;
        thrice.Zoom = DPoint{3, 3};
        arrange.WriteBegin(r.fig.standard, -1, "BaseModule::Symbol::H", 0, &thrice, nullptr);
        arrange.WriteEnd(r.fig.standard);

        r.view->calls.clear();
        ASSERT_EQ(r.fig.viewCtrl.DrawBegin(0, r.dc.dc, 0), 1);
        r.fig.viewCtrl.Draw(-1, 0, -1);
        r.fig.viewCtrl.DrawEnd();
        // The hatch lines after the path's four edges: three apart under the zoom, or two on
        // a figure of scale one half.
        const std::vector<double> y = r.HatchY(4);
        ASSERT_GE(y.size(), 3u) << option;
        const double scale = r.fig.figInt.GetFigScale(nullptr, nullptr);
        ASSERT_NE(scale, 1.0);
        for (std::size_t i = 1; i < y.size(); ++i)
            EXPECT_NEAR(y[i] - y[i - 1], option != 0 ? 3.0 : 1.0 / scale, 1e-9) << option;
    }
}

}  // namespace

namespace {

_HatchParam SxfParam(int nLine) {
    _HatchParam p{};
    p.Type = CQoHatching::Line2;
    p.Option = 1;
    p.Layer = 0xFFFF;
    _HatchSxfLine s{};
    s.nLine = nLine;
    for (int i = 0; i < 4; ++i)
        s.Line[i] = _HatchSxfAttr{Colour(i + 1), 2.0 + i, 30.0 * i, {0.5 * i, 0}};
    std::memcpy(&p.SxfLine, &s, sizeof s);
    return p;
}

TEST(HatchingDraw, SxfFamilyCountsAreClampedAndTypeColoursApply) {
    const DRect square{{0, 0}, {10, 10}};
    auto lines = [&](int nLine, int typeColour) {
        Recorded r;
        CQoHatching h;
        const _HatchParam p = SxfParam(nLine);
        h.SetParam(&p);
        h.AddLoop(&square);
        if (typeColour != 0) {
            int colours[16] = {};
            colours[1] = typeColour;
            r.fig.viewCtrl.TypeDrawBegin(1, colours);
        }
        EXPECT_EQ(r.Draw(h), 1) << nLine;
        return r.HatchY(4);
    };
    const std::vector<double> four = lines(4, 0);
    EXPECT_GT(four.size(), lines(3, 0).size());
    EXPECT_EQ(lines(0x7FFFFFFF, 0), four);
    EXPECT_TRUE(lines(0, 0).empty());
    EXPECT_TRUE(lines(-5, 0).empty());
    EXPECT_TRUE(lines(4, -1).empty()) << "no colour for the lines' type";
    EXPECT_EQ(lines(4, 2), four);
}

}  // namespace
