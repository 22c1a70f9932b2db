// The converter kernel's view control: fits, the area without the kernel's margin, the
// plausibility test, the layout paper drawn alone, and layer-state snapshots.
#include "cad/convkernel/drawing/zucv_view_ctrl.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/convkernel/base/zucv_consts.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/util/debug_output.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/mfc/wnd.h"

namespace {

// Gives the tests one active view, addressed as 0, over a device rectangle of 1020 by 510. The
// member order matters: views is initialised by calling into fig, so fig has to be declared first.
struct Viewed {
    CZuCvFig fig;
    CZuCvViewCtrl* views = fig.GetZuCvViewCtrl();
    Viewed() {
        views->Remove(-1);
        views->Add(new CZuCvView, 0);
        const RECT device{0, 0, 1020, 510};
        // 1000 by 500 has the same 2:1 ratio as the device rectangle, so fitting the area to the
        // device does not have to stretch either axis.
        const DRect area{{0, 0}, {1000, 500}};
        views->SetArea(0, &device, &area, &area, 0);
        views->SetActive(0);
    }
    // The flag 1 is needed where a fitted rectangle is not 2:1 like the device. The line element
    // below asks for 52 by 20.8, and the area adjusted to the device would not compare equal to
    // that.
    DRect Area() const {
        DRect r{};
        views->GetArea(0, nullptr, &r, nullptr, 1);  // as asked, before the device's aspect
        return r;
    }
};

// The edges are given as left, bottom, right, top, so Min takes the first two and Max the last
// two. The tolerance is absolute, which suits the small coordinates used here.
void ExpectRect(const DRect& r, double l, double b, double rt, double t) {
    EXPECT_NEAR(r.Min.x, l, 1e-6);
    EXPECT_NEAR(r.Min.y, b, 1e-6);
    EXPECT_NEAR(r.Max.x, rt, 1e-6);
    EXPECT_NEAR(r.Max.y, t, 1e-6);
}

// The limit itself still passes, and the first value beyond it on either axis and in either
// direction fails. 1.0000001e14 is 1e7 above the limit, far more than the spacing of doubles at
// that size, so the comparison is not blurred by rounding. A null rectangle counts as not
// plausible.
TEST(ZuCvViewCtrl, PlausibleAreas) {
    const struct {
        DRect r;
        int ok;
    } cases[] = {
        {{{0, 0}, {1e14, 1}}, 1},
        {{{-1e14, -1e14}, {1e14, 1e14}}, 1},
        {{{0, 0}, {1.0000001e14, 1}}, 0},
        {{{0, -1.0000001e14}, {1, 1}}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CZuCvViewCtrl::IsValidAreaSize(&c.r), c.ok);
    EXPECT_EQ(CZuCvViewCtrl::IsValidAreaSize(nullptr), 0);
}

// 102 by 51 keeps the device's 2:1 ratio, so the aspect adjustment cannot hide a margin left over:
// any such margin would move the edges away from 0, 0, 102, 51.
TEST(ZuCvViewCtrl, ResetAreaNoMarginShowsExactlyTheRectangle) {
    Viewed v;
    const DRect want{{0, 0}, {102, 51}};
    v.views->ResetAreaNoMargin(0, &want, 1);
    ExpectRect(v.Area(), 0, 0, 102, 51);
    DRect full{};
    // The fourth argument receives the full area, and null is passed for the results that are not
    // wanted.
    v.views->GetArea(0, nullptr, nullptr, &full, 0);
    ExpectRect(full, 0, 0, 102, 51);
}

// The fits run one after another on the same view. Only the point element depends on the area left
// by the step before it, so the rectangle has to be fitted first.
TEST(ZuCvViewCtrl, FitsOfRectangleElementAndFigure) {
    Viewed v;
    // The caller's rectangle is widened by 2 % of its extents on each side.
    DRect r{{0, 0}, {100, 50}};
    // A scale of 1 on both axes leaves the 2 % margin as the only change: 2 of 100 in x and 1 of
    // 50 in y, giving -2, -1 to 102, 51.
    DPoint one{1, 1};
    v.views->FitRect(&r, &one);
    ExpectRect(r, -2, -1, 102, 51);
    ExpectRect(v.Area(), -2, -1, 102, 51);

    // A point element keeps the area and zooms by 2 about the point.
    const auto shown = [&] {
        // Unlike Area(), this asks with flag 0 and gets the area as adjusted to the device, which
        // is what a zoom changes.
        DRect a{};
        v.views->GetArea(0, nullptr, &a, nullptr, 0);
        return a;
    };
    // Taken after FitRect, whose rectangle is 104 wide; halved about x = 10 that becomes 52, from
    // -16 to 36.
    const DRect before = shown();
    // A point has no extent, so a percentage of its box would give an empty area; this is why it
    // is handled by zooming.
    CQoDtbRecord point;
    const DPoint at{10, 20};
    point.SetDtPoint(&at);
    v.views->FitElem(&point, &one);
    const DRect after = shown();
    EXPECT_NEAR(after.Max.x - after.Min.x, (before.Max.x - before.Min.x) / 2, 1e-6);
    EXPECT_NEAR((after.Min.x + after.Max.x) / 2, 10, 1e-6);

    // A line element: its box widened by 2 %.
    CQoDtbRecord line;
    // 2 % of 50 is 1 and 2 % of 20 is 0.4, hence the expected -1, -0.4 to 51, 20.4.
    DtLine l{{0, 0}, {50, 20}};
    line.SetDtLine(&l);
    v.views->FitElem(&line, &one);
    ExpectRect(v.Area(), -1, -0.4, 51, 20.4);

    // The figure's extent, a vertical line: its height serves the horizontal margins.
    const int dtb = v.fig.GetDtbCtrl()->FindName("STANDARD DTB");
    LinAttr attr{};
    // The point and line records above were passed to FitElem but not written to the database, so
    // this line alone makes up the figure's extent.
    v.fig.GetDtbCtrl()->Write(dtb, 0, DtLine{{5, 0}, {5, 100}}, attr);
    // The extent is 0 wide and 100 high. Each margin is 0.1 of the height, that is 10: x runs from
    // -5 to 15 and y from -10 to 110.
    v.views->FitView(0, 0.1, 0.1, 0.1, 0.1);
    const DRect fitted = v.Area();
    EXPECT_NEAR(fitted.Min.x, 5 - 10, 1e-6);
    EXPECT_NEAR(fitted.Max.x, 5 + 10, 1e-6);
    EXPECT_NEAR(fitted.Min.y, -10, 1e-6);
    EXPECT_NEAR(fitted.Max.y, 110, 1e-6);
}

// Drawing the paper must leave no trace in the sheets. The conditions of all sheets are noted
// before the draw and compared one by one after it.
TEST(ZuCvViewCtrl, LayoutPaperDrawingPutsSheetConditionsBack) {
    Viewed v;
    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&v.fig);
    sheets->Add("平面図");
    sheets->Add("断面図");
    CZuCvSheet* hidden = sheets->GetAt(sheets->GetSheetCount(1) - 1);
    // With 0x200 already set on one sheet, simply clearing that bit on every sheet after the draw
    // would fail the comparison; each sheet has to get its own earlier value back.
    hidden->SetCondition(hidden->GetCondition() | 0x200);
    std::vector<std::uint32_t> before;
    for (int i = 0; i < sheets->GetSheetCount(1); ++i) before.push_back(sheets->GetAt(i)->GetCondition());
    v.views->ZuCvDraw(sheets->GetLayoutPaper()->GetDtbNo(), 0, -1);
    for (int i = 0; i < sheets->GetSheetCount(1); ++i) EXPECT_EQ(sheets->GetAt(i)->GetCondition(), before[static_cast<std::size_t>(i)]);
    // A database number that does not exist is answered with 0.
    EXPECT_EQ(v.views->ZuCvDraw(9999, 0, -1), 0);
}

// Saves the states of A, B and C, changes the set of layers, then loads. Layers are matched by
// name, so C gets its state back although removing B has shifted its index from 2 to 1.
TEST(ZuCvViewCtrl, LayerSnapshotsTraceWhatDidNotMatch) {
    Viewed v;
    CQoLayerCtrl* layers = v.fig.GetLayerCtrl();
    layers->Remove(-1);
    for (const char* name : {"A", "B", "C"}) {
        CZuCvLayer layer;
        layer.SetName(name);
        layer.SetCondition(2);
        layers->Add(layer, -1);
    }
    v.views->Save(0, "状態1");
    ASSERT_NE(v.fig.GetExtraDataCtrl()->GetData("状態1"), nullptr);
    // The snapshot is marked as not to be saved, so it stays out of the stored drawing.
    EXPECT_NE(v.fig.GetExtraDataCtrl()->GetData("状態1")->IsNoSave(), 0);

    // B goes, D comes; A and C change and get their saved states back.
    layers->Remove(1);
    // D is added after the snapshot was taken and so has no saved state to receive.
    CZuCvLayer d;
    d.SetName("D");
    layers->Add(d, -1);
    layers->GetLayer("A")->SetCondition(0);
    layers->GetLayer("C")->SetCondition(0);
    std::string trace;
    // The sink holds a reference to the local trace, so the old sink must be put back before this
    // test returns.
    auto old = cad::util::SetDebugSink([&](std::string_view text) { trace += text; });
    v.views->Load(0, "状態1", "test");
    v.views->Load(0, "無い", "none");
    cad::util::SetDebugSink(old);
    EXPECT_EQ(layers->GetLayer("A")->GetCondition(), 2);
    EXPECT_EQ(layers->GetLayer("C")->GetCondition(), 2);
    const auto count = [&](const std::string& s) {
        int n = 0;
        // Searching on from at + 1 counts every occurrence, so a message traced twice would be
        // noticed.
        for (std::size_t at = trace.find(s); at != std::string::npos; at = trace.find(s, at + 1)) ++n;
        return n;
    };
    // The two mismatches are reported separately: B is in the snapshot but no longer in the
    // figure, D is in the figure but not in the snapshot.
    EXPECT_EQ(count("レイヤ[B]が存在しません。"), 1);
    EXPECT_EQ(count("レイヤ[D]はレイヤ状態を適用していません。"), 1);
    EXPECT_EQ(count(ZuCvString(16324)), 0);
    // Loading a name that was not saved must not trace its label either.
    EXPECT_EQ(count("< none >"), 0);
}

TEST(ZuCvViewCtrl, LayoutPaperWithAxisCrossAndTextsMatchesTheGoldenImage) {
    constexpr int kW = 240, kH = 160;
    CZuCvFig fig;
    fig.InitZuCvFig();
    // A black paper: the axis cross takes its complement, white.
    ColorInfo colours{};
    fig.GetFigInt()->GetSaveColorInfo(&colours);
    // The low byte of the pen index selects the palette entry for the paper. The complement of
    // 0x000000 is 0xFFFFFF.
    colours.Palette[colours.SysPen[0].SysPenIndex & 0xFF] = 0x000000;
    fig.GetFigInt()->SetSaveColorInfo(&colours);
    fig.GetFigInt()->SetColorInfo(&colours);
    CZuCvViewCtrl* views = fig.GetZuCvViewCtrl();
    views->Remove(-1);
    views->Add(new CZuCvView, 0);
    CWnd window;
    ASSERT_TRUE(window.Create(nullptr, "図面"));
    // DrawAxis finds its view through the window handle, so the view has to be tied to this window
    // before drawing.
    views->SetWindow(0, reinterpret_cast<HWND>(window.GetSafeHwnd()));
    const RECT device{0, 0, kW - 1, kH - 1};
    // The area runs from -20, -20 to 219, 139, which is 239 by 159 like the device rectangle. One
    // drawing unit is thus one pixel, and the origin lies 20 units inside the area, where the axis
    // cross is visible.
    const DRect area{{-20, -20}, {kW - 21, kH - 21}};
    views->SetArea(0, &device, &area, &area, 0);

    CZuCvSheetCtrl* sheets = ZuCvSheetCtrl(&fig);
    CZuCvSheet* paper = sheets->GetLayoutPaper();
    ASSERT_NE(paper, nullptr);
    sheets->Add("平面図");  // placed by the paper, hidden while the paper draws
    const int dtb = paper->GetDtbNo();
    LinAttr attr{};
    attr.ColorNo = 3;
    const DPoint corners[] = {{0, 0}, {180, 0}, {180, 110}, {0, 110}};
    const int layer = fig.GetLayerCtrl()->GetActive();
    // The modulo closes the frame: for i = 3 the end point is corner 0 again.
    for (int i = 0; i < 4; ++i) fig.GetDtbCtrl()->Write(dtb, layer, DtLine{corners[i], corners[(i + 1) % 4]}, attr);
    ChrInfo info{};
    info.Height = 12;
    info.Width = 6;
    info.Attr.ColorNo = 5;
    fig.GetDtbCtrl()->Write(dtb, layer, DPoint{100, 12}, info, "平面図 S=1:100", 0);
    fig.GetDtbCtrl()->Write(dtb, layer, DPoint{100, 80}, info, "ABC", 0);

    platform::gdi::testing::DibDc d(kW, kH);
    ASSERT_EQ(views->DrawBegin(0, d.dc, 0), 1);
    views->DrawBack(0x10000);
    views->ZuCvDraw(dtb, 0, -1);
    views->DrawEnd();
    CDC dc(d.dc);
    // DrawAxis begins the view on the device context itself, so the earlier drawing has to be
    // ended first.
    views->DrawAxis(&window, &dc);
    cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kW, kH, "zucv_view_paper_axis");

    // Without the window's view nothing is drawn.
    CWnd other;
    ASSERT_TRUE(other.Create(nullptr, "別"));
    platform::gdi::testing::DibDc blank(kW, kH);
    CDC blankDc(blank.dc);
    views->DrawAxis(&other, &blankDc);
    EXPECT_EQ(blank.Count(0xFFFFFF), kW * kH);
    window.DestroyWindow();
    other.DestroyWindow();
}

}  // namespace
