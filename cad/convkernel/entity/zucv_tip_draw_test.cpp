// Tips drawn with a record's own sizes: the unit arrow under which the kernel draws them,
// the control put back afterwards, substitutes for degenerate angles, and the sizes
// scaled with the record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/convkernel/entity/zucv_entity_proc.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "cad/convkernel/model/zucv_fig.h"
#include <algorithm>

namespace {

using cad::kernel::view::testing::RecordingFigure;
using cad::kernel::view::testing::RecordingView;

// A process that keeps one record's tip sizes in itself.
class TipProc : public CZuCvEntityProc {
public:
    // The start sizes are 5, the end sizes 3 and the half angle 30 degrees. Because the two ends
    // differ, a result of 10 or 3 tells which end it was computed from.
    _ZuCvTipInfo info{5, 5, 3, 3, 30};
    // The record argument is ignored, so every record handed to this process gets the same sizes,
    // and a test changes them through info instead of writing converter data.
    int GetZuCvTipInfo(CZuCvRecord*, _ZuCvTipInfo* out) override {
        *out = info;
        return 1;
    }
    int SetZuCvTipInfo(CZuCvRecord*, _ZuCvTipInfo* in) override {
        info = *in;
        return 1;
    }
    using CZuCvEntityProc::SegMapCheck;
};

// Notes the tip control's sizes whenever the kernel draws a tip.
struct SizeNotingView : RecordingView {
    // Must be set before the first tip is drawn, since DrawTip uses it without a check; TipDrawing
    // does so before it adds the view.
    CQoTipInfoCtrl* tips = nullptr;
    std::vector<DSize> sizes;
    int DrawTip(int kind, int direction, double x, double y, double angle, const DSize* size, double radius,
                int fill) override {
        // The sizes have to be read during the call: the process puts the control back when it is
        // done, so a look at the control afterwards would show the old values again.
        DSize now{};
        tips->GetTipSize(&now);
        sizes.push_back(now);
        return RecordingView::DrawTip(kind, direction, x, y, angle, size, radius, fill);
    }
};

struct TipDrawing {
    RecordingFigure r;
    SizeNotingView* view = new SizeNotingView;
    TipDrawing() {
        // Slot 0 is emptied first so that the noting view can take that number and drawing reaches
        // its DrawTip.
        r.fig.viewCtrl.Remove(0);
        view->tips = &r.fig.tips;
        r.fig.viewCtrl.Add(view, 0);
        const RECT device{0, 0, r.dc.width - 1, r.dc.height - 1};
        const DRect shown{{0, 0}, {400, 400}};
        r.fig.viewCtrl.SetArea(0, &device, &shown, &shown, 0);
        // These values differ from the sizes expected while a tip is drawn, so
        // ExpectControlUnchanged fails if the process leaves its own sizes behind.
        const DSize size{7.5, 2.5};
        r.fig.tips.SetTipSize(&size, 0);
        r.fig.tips.SetTipSize(1.25, 0);
        r.AddLayer(0, "0");
    }
    // Builds a line record in layer terms of this figure; by default it runs from (100, 100) to
    // (200, 100), well inside the shown 400 by 400 area. Both tip kinds are cut to 8 bits, so they
    // must stay below 256.
    CQoDtbRecord Line(int tips, int tipe, double x1 = 100, double y1 = 100, double x2 = 200, double y2 = 100) {
        CQoDtbRecord rec;
        rec.SetFig(&r.fig);
        DtLine l{{x1, y1}, {x2, y2}};
        rec.SetDtLine(&l);
        LinAttr attr{};
        attr.ColorNo = 2;
        attr.Tips = static_cast<std::uint8_t>(tips);
        attr.Tipe = static_cast<std::uint8_t>(tipe);
        rec.SetLineAttr(&attr);
        return rec;
    }
    void ExpectControlUnchanged() {
        DSize size{};
        r.fig.tips.GetTipSize(&size);
        EXPECT_DOUBLE_EQ(size.cx, 7.5);
        EXPECT_DOUBLE_EQ(size.cy, 2.5);
        EXPECT_DOUBLE_EQ(r.fig.tips.GetTipSize(), 1.25);
    }
};

TEST(ZuCvTipDraw, DrawsUnderAUnitArrowAndPutsTheControlBack) {
    TipDrawing d;
    TipProc proc;
    CQoDtbRecord rec = d.Line(1, 0);
    ASSERT_EQ(proc.DrawTip(&rec, &d.r.fig.viewCtrl, 2), 1);
    ASSERT_FALSE(d.view->sizes.empty());
    // Barbs of length 1 at 30 degrees to either side reach cos 30 = 0.866 along the line and 2 *
    // sin 30 = 1 across it, whatever the size of 5 in info.
    EXPECT_NEAR(d.view->sizes[0].cx, std::cos(30 * M_PI / 180), 1e-6);  // the control keeps floats
    EXPECT_NEAR(d.view->sizes[0].cy, 1.0, 1e-6);
    EXPECT_EQ(d.view->Count('L'), 1);
    d.ExpectControlUnchanged();
    // The kinds are read back because the record passed in is not const: drawing must leave its
    // start and end kinds as they were.
    EXPECT_EQ(rec.GetTips(), 1);
    EXPECT_EQ(rec.GetTipe(), 0);

    // No tips: nothing drawn, 0; kinds the control does not know: drawn plainly.
    CQoDtbRecord plain = d.Line(0, 0);
    EXPECT_EQ(proc.DrawTip(&plain, &d.r.fig.viewCtrl, 2), 0);
    // Dropping the earlier calls makes the count below refer to the unknown kind alone.
    d.view->calls.clear();
    CQoDtbRecord unknown = d.Line(99, 0);
    EXPECT_NE(proc.DrawTip(&unknown, &d.r.fig.viewCtrl, 2), 0);
    EXPECT_EQ(d.view->Count('L'), 1);
}

// At a half angle of 90 degrees both barbs lie in one straight line across the end, so the tip is
// expected as a plain segment and not as a kernel tip.
TEST(ZuCvTipDraw, AStraightArrowBecomesASegmentAcrossItsEnd) {
    TipDrawing d;
    TipProc proc;
    proc.info.ArrowAngle = 90;
    CQoDtbRecord rec = d.Line(1, 0);
    ASSERT_EQ(proc.DrawTip(&rec, &d.r.fig.viewCtrl, 2), 1);
    EXPECT_TRUE(d.view->sizes.empty());  // the kernel draws no tip at that end
    ASSERT_EQ(d.view->Count('L'), 2);
    // The line itself is recorded first and the substitute second, so the order of the two drawing
    // calls is part of what is tested.
    const auto& seg = d.view->calls[1];
    // Length 2 s = 10 across the line at its start (100, 100).
    EXPECT_NEAR(std::hypot(seg.a - seg.x, seg.b - seg.y), 10, 1e-9);
    EXPECT_NEAR((seg.x + seg.a) / 2, 100, 1e-9);
    EXPECT_NEAR((seg.y + seg.b) / 2, 100, 1e-9);
    // Equal x values with the midpoint at (100, 100) pin the segment to the points (100, 95) and
    // (100, 105), in either order.
    EXPECT_NEAR(seg.x, seg.a, 1e-9);
    d.ExpectControlUnchanged();
    EXPECT_EQ(rec.GetTips(), 1);

    // The end without a tip gets no substitute, whatever its scale.
    TipDrawing e;
    // The angle is still 90 here, so the start gets the substitute while the end keeps its own
    // kind 4.
    CQoDtbRecord both = e.Line(1, 4);
    ASSERT_EQ(proc.DrawTip(&both, &e.r.fig.viewCtrl, 2), 1);
    EXPECT_EQ(e.view->Count('L'), 2);
    // The circle is drawn once, at the line's own end: the substitute carries no shape.
    EXPECT_EQ(e.view->sizes.size(), 1u);
}

TEST(ZuCvTipDraw, NegativeHalfAngleSwapsOpenArrowsForTheDrawingOnly) {
    TipDrawing d;
    TipProc proc;
    proc.info.ArrowAngle = -30;
    // Different kinds at the two ends show the swap: 2 and 3 on the record must arrive at the view
    // as 3 and 2. The view stores the tip kind of a 'T' call in count.
    CQoDtbRecord rec = d.Line(2, 3);
    std::vector<int> kinds;
    ASSERT_EQ(proc.DrawTip(&rec, &d.r.fig.viewCtrl, 2), 1);
    for (const auto& c : d.view->calls) {
        if (c.kind == 'T') kinds.push_back(c.count);
    }
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], 3);
    EXPECT_EQ(kinds[1], 2);
    EXPECT_EQ(rec.GetTips(), 2);
    EXPECT_EQ(rec.GetTipe(), 3);
    ASSERT_FALSE(d.view->sizes.empty());
    // The negative angle must not reach the control as a negative width.
    EXPECT_GT(d.view->sizes[0].cy, 0);
    d.ExpectControlUnchanged();
}

TEST(ZuCvTipDraw, SizesFollowAZoomAndLinesBesideTheAreaAreSkipped) {
    TipDrawing d;
    TipProc proc;
    CQoDtbRecord rec = d.Line(1, 0);
    // Only the x factor takes part: 5 becomes 10 and 3 becomes 6 under the factor 2, the y factor
    // 3 shows nowhere, and the angle is not scaled.
    EXPECT_EQ(proc.ChangeZoomLook(&rec, DPoint{2, 3}), 1);
    EXPECT_DOUBLE_EQ(proc.info.StartArrow, 10);
    EXPECT_DOUBLE_EQ(proc.info.StartCircle, 10);
    EXPECT_DOUBLE_EQ(proc.info.EndArrow, 6);
    EXPECT_DOUBLE_EQ(proc.info.EndCircle, 6);
    EXPECT_DOUBLE_EQ(proc.info.ArrowAngle, 30);

    // The first line ends at x = -10, wholly left of the area; the second has both ends outside
    // but runs through it at y = 100, so a check of the end points alone would give the wrong
    // answer.
    CQoDtbRecord left = d.Line(0, 0, -50, 100, -10, 200);
    CQoDtbRecord across = d.Line(0, 0, -50, 100, 500, 100);
    EXPECT_EQ(TipProc::SegMapCheck(&left, &d.r.fig.viewCtrl), 0);
    EXPECT_EQ(TipProc::SegMapCheck(&across, &d.r.fig.viewCtrl), 1);
    EXPECT_EQ(TipProc::SegMapCheck(static_cast<const DtLine*>(nullptr), &d.r.fig.viewCtrl), 0);
}

TEST(ZuCvTipDraw, ResolvedTipsBecomeElementsSizedByTheRecord) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    const int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    TipProc proc;
    CZuCvRecord rec;
    rec.SetFig(&fig);
    rec.InitZuCvBaseInfo();
    DtLine l{{0, 0}, {100, 0}};
    rec.SetDtLine(&l);
    LinAttr attr{};
    attr.ColorNo = 3;
    attr.Tipe = 2;
    attr.FillNo = 0x2005;
    rec.SetLineAttr(&attr);
    // The count before the call marks where the new elements begin: they are the records from
    // before + 1 to after.
    const long before = fig.GetDtbCtrl()->GetRecordCount(dtb);
    ASSERT_EQ(proc.ResolveTip(&rec, nullptr, fig.GetDtbCtrl(), dtb), 1);
    EXPECT_EQ(rec.GetTips(), 0);
    EXPECT_EQ(rec.GetTipe(), 0);
    EXPECT_EQ(rec.GetLineAttr()->FillNo, 0x2005);
    const long after = fig.GetDtbCtrl()->GetRecordCount(dtb);
    ASSERT_GT(after, before);
    // The end arrow is 3 long: every written point lies within about 3 of the end.
    double farthest = 0;
    for (long n = before + 1; n <= after; ++n) {
        CQoDtbRecord piece;
        if (fig.GetDtbCtrl()->Read(dtb, static_cast<std::uint32_t>(n), &piece) < 0) continue;
        DPoint s{}, e{};
        piece.GetTipPoint(&s, &e);
        // Distances are taken from (100, 0), the end of the line that carries the tip. The
        // farthest point must come out near 3, the end size; the start size 5 would break the
        // upper bound of 3.5.
        for (const DPoint& p : {s, e}) farthest = std::max(farthest, std::hypot(p.x - 100, p.y));
        // The written pieces must not carry tips themselves, or they would be drawn with arrows of
        // their own.
        EXPECT_EQ(piece.GetTips(), 0);
        EXPECT_EQ(piece.GetTipe(), 0);
    }
    EXPECT_GT(farthest, 2.5);
    EXPECT_LT(farthest, 3.5);

    // A plain kernel record has no converter data: nothing happens.
    CQoDtbRecord plain;
    plain.SetFig(&fig);
    plain.SetDtLine(&l);
    EXPECT_EQ(proc.ResolveTip(&plain, nullptr, fig.GetDtbCtrl(), dtb), 0);
}

}  // namespace
