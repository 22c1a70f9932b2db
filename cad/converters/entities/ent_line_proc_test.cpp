/*
 * Exercises the line type's element, property, standard-check and pass-point processes on small
 * lines whose results can be worked out by hand. The processes are fetched from the registry by
 * class name, so the tests also need the registration to work. Most tests take a line that
 * WriteLine has stored in the database, call one process on it, and then look either at the record
 * in memory or at what a fresh read of the database gives. The drawing test needs no stored line:
 * it hands a loose record to a recording view and inspects the calls. Steps within a test build on
 * each other, notably in the property and frame width tests.
 */
#include "cad/converters/entities/ent_line_proc.h"

#include "cad/converters/entities/ent_testing.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "cad/converters/records/zucv_element_rec.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/convkernel/model/zucv_model.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/kernel/dtb/color_info.h"
#include "cad/kernel/convert/qo_converter_testing.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/figure/qo_fig_manager.h"

namespace {

// Lends the tests a figure with a database, and the line process as the registry knows it. The
// tests share that registered process, so what varies between them has to come from the records.
class LineProcTest : public EntFigTest {
protected:
    // A converter line from (0, 0) to (10, 0) written to the standard database.
    CZuCvLineRec WriteLine(int tips = 0, int tipe = 0, DtLine line = {{0, 0}, {10, 0}}) {
        CZuCvLineRec rec;
        rec.InitZuCvRecord();
        rec.SetDtLine(&line);
        rec.SetTips(tips);
        rec.SetTipe(tipe);
        // The line is written and then read back so that the returned record carries its element
        // number; later tests use GetElemNo on it to find the stored copy again.
        const long no = fig_.GetDtbCtrl()->Write(dtb_, &rec);
        EXPECT_GT(no, 0);
        CZuCvLineRec back;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &back);
        return back;
    }

    CZuCvLineEntityProc* proc_ = Registered<CZuCvLineEntityProc>("CZuCvLineEntityProc");
};

TEST_F(LineProcTest, TypeCodesNameAndCompanions) {
    ASSERT_NE(proc_, nullptr);
    EXPECT_EQ(proc_->GetZuCvDType(), 3);
    EXPECT_EQ(proc_->GetEType(), 2);
    EXPECT_STREQ(proc_->GetName(nullptr), "線分");
    // Pointers are compared, not types: the getter has to hand out the very object that the
    // registry holds. The record argument may be null here.
    EXPECT_EQ(proc_->GetZuCvSubEntityProc(nullptr), Registered<CZuCvLineSubEntityProc>("CZuCvLineSubEntityProc"));
    EXPECT_EQ(proc_->GetZuCvPropertyEntityProc(nullptr),
              Registered<CZuCvLinePropertyEntityProc>("CZuCvLinePropertyEntityProc"));
    EXPECT_EQ(proc_->GetZuCvStdCheckEntityProc(nullptr),
              Registered<CZuCvLineStdCheckEntityProc>("CZuCvLineStdCheckEntityProc"));
}

TEST_F(LineProcTest, ParametricMoveToZeroLengthIsRefused) {
    CZuCvLineRec rec = WriteLine();
    const DPoint move{-10, 0};
    // The window encloses only the end point (10, 0), so only that end would move; shifted by -10
    // it lands on the start (0, 0). The move is refused and the end stays at x = 10.
    const DRect window{{9, -1}, {11, 1}};
    EXPECT_EQ(proc_->ParmRecord(&rec, &move, &window, 2, 0), 0);
    DtLine line{};
    rec.GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.End.x, 10);
}

TEST_F(LineProcTest, DivideSplitsTheTipsOrLeavesPlainCopies) {
    CZuCvLineRec rec = WriteLine(1, 2);
    CQoDtbRecord first, second;
    // The point lies 3 above the line and so does not divide it. Both outputs still have to be
    // filled, each with the full line from 0 to 10 and its original tips.
    const DPoint off{5, 3};
    EXPECT_EQ(proc_->Divide(rec, &off, &first, &second), 0);
    DtLine a{}, b{};
    first.GetDtLine(&a), second.GetDtLine(&b);
    EXPECT_DOUBLE_EQ(a.End.x, 10);
    EXPECT_DOUBLE_EQ(b.Start.x, 0);
    EXPECT_EQ(first.GetTipe(), 2);

    const DPoint on{4, 0};
    // Cutting at x = 4 gives 0 to 4 and 4 to 10. The outer tips stay (1 at the start, 2 at the
    // end), while the two new ends at the cut get 0, so that no arrow appears in the middle of the
    // former line.
    ASSERT_EQ(proc_->Divide(rec, &on, &first, &second), 1);
    first.GetDtLine(&a), second.GetDtLine(&b);
    EXPECT_DOUBLE_EQ(a.End.x, 4);
    EXPECT_DOUBLE_EQ(b.Start.x, 4);
    EXPECT_EQ(first.GetTips(), 1);
    EXPECT_EQ(first.GetTipe(), 0);
    EXPECT_EQ(second.GetTips(), 0);
    EXPECT_EQ(second.GetTipe(), 2);
}

TEST_F(LineProcTest, ControlBalanceTipInfoAndExplanation) {
    // The ends differ by 4 in both directions, so the balance point is the middle (4, 6) and the
    // length is the root of 32, about 5.657, which two decimals show as 5.66.
    CZuCvLineRec rec = WriteLine(0, 0, {{2, 4}, {6, 8}});
    DPoint points[2]{};
    EXPECT_EQ(proc_->GetControlCount(&rec), 2u);
    EXPECT_EQ(proc_->GetControlPoints(&rec, points), 2u);
    EXPECT_DOUBLE_EQ(points[1].y, 8);
    DPoint balance{};
    ASSERT_EQ(proc_->GetBalancePoint(&rec, &balance), 1);
    EXPECT_DOUBLE_EQ(balance.x, 4);
    EXPECT_DOUBLE_EQ(balance.y, 6);

    _ZuCvTipInfo tip{1, 2, 3, 4, 30};
    ASSERT_EQ(proc_->SetZuCvTipInfo(&rec, &tip), 1);
    _ZuCvTipInfo back{};
    ASSERT_EQ(proc_->GetZuCvTipInfo(&rec, &back), 1);
    EXPECT_DOUBLE_EQ(back.EndCircle, 4);
    EXPECT_DOUBLE_EQ(back.ArrowAngle, 30);
    // A record without the converter's line data has no tip sizes to give, and the getter reports
    // this with 0.
    CZuCvRecord plain;
    EXPECT_EQ(proc_->GetZuCvTipInfo(&plain, &back), 0);

    ZuCvExpFigure format{};
    format.Data[0] = 2;  // two decimals
    CString text;
    ASSERT_EQ(proc_->GetExplanation(&rec, format, format, 0, 0, 0, &text), 1);
    EXPECT_STREQ(text.GetString(), "長さ 5.66mm");
    EXPECT_EQ(proc_->GetExplanation(nullptr, format, format, 0, 0, 0, &text), 0);
}

TEST_F(LineProcTest, PropertyGroupOrderPluralDropAndApply) {
    auto* prop = Registered<CZuCvLinePropertyEntityProc>("CZuCvLinePropertyEntityProc");
    ASSERT_NE(prop, nullptr);
    // The ends differ by 3 and 4, which makes the length exactly 5.
    CZuCvLineRec rec = WriteLine(0, 0, {{1, 2}, {4, 6}});
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(prop->DoProperty(&rec, &block), 1);
    const int at = block.FindItemKind(50100);
    ASSERT_GE(at, 0);
    // The rows stand in the order in which the items must follow the group header. That order
    // matters beyond display: the edits further down address the items by their offset from the
    // header.
    const struct {
        int id, kind, flags;
        const char* name;
        double value;
    } rows[] = {
        {50101, -20, 0x100, "要素長", 5}, {50102, -21, 0, "始点 X", 1}, {50103, -22, 0, "始点 Y", 2},
        {50104, -21, 0, "終点 X", 4},     {50105, -22, 0, "終点 Y", 6},
    };
    EXPECT_EQ(block.GetAt(at)->m_nFlag, 0x10);
    EXPECT_STREQ(block.GetAt(at)->m_strLabel.GetString(), "線データ");
    for (int i = 0; i < 5; ++i) {
        const CZuCvEntityItem* item = block.GetAt(at + 1 + i);
        EXPECT_EQ(item->m_nKind, rows[i].id);
        EXPECT_EQ(item->m_nType, rows[i].kind);
        EXPECT_EQ(item->m_nFlag, rows[i].flags);
        EXPECT_STREQ(item->m_strLabel.GetString(), rows[i].name);
        double value = 0;
        ASSERT_EQ(item->GetValue(&value), 1);
        EXPECT_DOUBLE_EQ(value, rows[i].value);
    }

    // The length is only shown; a disabled coordinate is not applied.
    block.GetAt(at + 1)->SetValue(99.0);
    // Offsets 2 and 3 are the start's X and Y, offset 5 the end's Y. Start Y is disabled and keeps
    // 2, end X at offset 4 is not touched and keeps 4, so the line becomes (-1, 2) to (4, 16).
    block.GetAt(at + 2)->SetValue(-1.0);
    block.GetAt(at + 3)->SetValue(-2.0);
    block.GetAt(at + 3)->m_nEnable = 0;
    block.GetAt(at + 5)->SetValue(16.0);
    ASSERT_EQ(prop->ModifyRecord(&rec, &block), 1);
    // Reading the record afresh shows that ModifyRecord wrote the change to the database and did
    // not merely alter the record passed in.
    CZuCvRecord stored;
    fig_.GetDtbCtrl()->Read(dtb_, rec.GetElemNo(), &stored);
    DtLine line{};
    stored.GetDtLine(&line);
    EXPECT_DOUBLE_EQ(line.Start.x, -1);
    EXPECT_DOUBLE_EQ(line.Start.y, 2);
    EXPECT_DOUBLE_EQ(line.End.x, 4);
    EXPECT_DOUBLE_EQ(line.End.y, 16);

    // A second record drops the first one's group and adds none.
    CZuCvLineRec other = WriteLine();
    // The block is deliberately not initialised again, since the second call has to find the first
    // record's group in it.
    ASSERT_EQ(prop->DoProperty(&other, &block), 1);
    EXPECT_LT(block.FindItemKind(50100), 0);
    EXPECT_LT(block.FindItemKind(50102), 0);
}

TEST_F(LineProcTest, PassPointEdits) {
    auto* sub = Registered<CZuCvLineSubEntityProc>("CZuCvLineSubEntityProc");
    ASSERT_NE(sub, nullptr);
    CZuCvLineRec rec = WriteLine();
    const struct {
        DPoint from, to;
        int result;
    } moves[] = {
        {{0, 0}, {0, 0}, 0},    // no move
        {{0, 0}, {10, 0}, 0},   // onto the other end
        {{0, 0}, {-5, 1}, 1},   // the start
        {{10, 0}, {12, 3}, 1},  // the end
        {{5, 0}, {5, 5}, 0},    // not an end point
    };
    for (const auto& m : moves) EXPECT_EQ(sub->CanMovePass(&rec, &m.from, &m.to), m.result) << m.to.x;
    int dummy = 0;
    EXPECT_EQ(sub->CanDeletePass(&rec, &moves[0].from, &dummy, &dummy, &dummy), 0);
    EXPECT_EQ(sub->DeletePass(&rec, 0, 0, 0), 0);

    int index = -1;
    // The point is 1 off the line and is still accepted. Index 1 is the place between start and
    // end, which agrees with the order start, point, end that AddPass builds.
    const DPoint near{5, 1};
    ASSERT_EQ(sub->CanAddPass(&rec, &near, &index, nullptr, nullptr), 1);
    EXPECT_EQ(index, 1);

    CZuCvLineRec tipped = WriteLine(1, 3);
    // Four different sizes make a mix-up visible: after the change to a polyline the start circle
    // must still be 6, the second value.
    _ZuCvTipInfo tip{5, 6, 7, 8, 20};
    ASSERT_EQ(proc_->SetZuCvTipInfo(&tipped, &tip), 1);
    ASSERT_EQ(sub->AddPass(&tipped, &near, 0, 0, 0), 1);
    EXPECT_EQ(tipped.GetEtype(), 0x20);
    EXPECT_EQ(tipped.GetPolyLineCount(), 3);
    EXPECT_EQ(tipped.GetTips(), 1);
    EXPECT_EQ(tipped.GetTipe(), 3);
    CZuCvPolylineRec poly(tipped);
    ASSERT_EQ(poly.IsZuCvPolylineRec(), 1);
    EXPECT_DOUBLE_EQ(poly.GetZuCvPolylineData()->TipInfo.StartCircle, 6);
}

TEST_F(LineProcTest, FrameLineWidthCheck) {
    auto* check = Registered<CZuCvLineStdCheckEntityProc>("CZuCvLineStdCheckEntityProc");
    ASSERT_NE(check, nullptr);
    ColorInfo colors{};
    fig_.GetFigInt()->GetColorInfo(&colors);
    // The line's width comes from its pen, so pen 1 is given 0.35 in the figure's colour table. As
    // a float widened to double this is not exactly 0.35, so the match at the end of the test
    // cannot rest on exact equality with the list's value.
    colors.Pen[1].PenWidth = 0.35f;
    fig_.GetFigInt()->SetColorInfo(&colors);
    CZuCvLineRec rec = WriteLine();
    rec.SetPen(1);

    CZuCvStdCheckSet set;
    set.GetStdCheckFrameSet()->FrameLineWidth = 1;
    CZuCvFlame frame;
    // The frame's width is a position in the list counted from 1: 2 asks for 0.7 and fails the
    // 0.35 line, 1 asks for 0.35 and passes.
    frame.SetLineWidth(2);  // the second width of the list
    CZuCvLineWidth widths;
    widths.Add(0.35);
    widths.Add(0.7);
    CZuCvStdErrorKind errors;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetFrame(1);
    group.SetStdCheckSet(&set);
    group.SetLineWidth(&widths);
    group.SetStdErrorKind(&errors);

    EXPECT_EQ(check->CheckLineWidth(&group), 1);  // no frame definition: passes
    group.SetFlame(&frame);
    EXPECT_EQ(check->CheckLineWidth(&group), 0);
    // Exactly one error also proves that the earlier passing check added none.
    ASSERT_EQ(errors.GetErrorInfoCount(), 1);
    EXPECT_EQ(errors.GetErrorInfo(0)->GetErrorKind(), 24);
    // The frame is changed without being handed to the group again, and the result follows, so the
    // group refers to the caller's frame, which has to outlive it.
    frame.SetLineWidth(1);
    EXPECT_EQ(check->CheckLineWidth(&group), 1);
}

TEST_F(LineProcTest, ResolveInPlaceOrUnderANode) {
    CZuCvLineRec plain = WriteLine();
    const std::uint32_t plainNo = plain.GetElemNo();
    ASSERT_EQ(proc_->Resolve(&plain, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
    CZuCvRecord back;
    ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, plainNo, &back), 0);
    // Losing the process name is what makes the record plain; it keeps its number and stays a
    // line.
    EXPECT_EQ(back.GetEntityProcName(), nullptr);
    EXPECT_EQ(back.GetEtype(), 2);

    CZuCvLineRec tipped = WriteLine(0, 2);
    ASSERT_EQ(proc_->Resolve(&tipped, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
    // The node took the line's place; its first child is the bare line.
    const int count = fig_.GetDtbCtrl()->GetRecordCount(dtb_);
    bool found = false;
    // Element numbers start at 1. Numbers that cannot be read or are marked deleted are passed
    // over, since resolving can leave such gaps.
    for (int n = 1; n <= count; ++n) {
        CZuCvRecord node;
        if (fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(n), &node) < 0 || node.IsDelete()) continue;
        if (node.IsNodeType() == 0 || CString(node.GetDtNode()) != "BaseModule::Group::LineRec") continue;
        found = true;
        CZuCvRecord child;
        ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, node.GetLinkChild(), &child), 0);
        EXPECT_EQ(child.GetEtype(), 2);
        EXPECT_EQ(child.GetTips(), 0);
        EXPECT_EQ(child.GetTipe(), 0);
    }
    EXPECT_TRUE(found);
}

}  // namespace

namespace {

TEST(LineSigns, BothEndsAreMarkedWithTheGivenMarker) {
    auto* proc = Registered<CZuCvLineEntityProc>("CZuCvLineEntityProc");
    ASSERT_NE(proc, nullptr);
    cad::kernel::view::testing::RecordingFigure r;
    CZuCvLineRec rec;
    rec.InitZuCvRecord();
    const DtLine line{{10, 20}, {30, 40}};
    rec.SetDtLine(&line);
    ASSERT_EQ(proc->DrawSignAttr(&rec, &r.fig.viewCtrl, 5, 7, 2), 1);
    ASSERT_EQ(r.view->Count('D'), 2);
    const auto& first = r.view->calls[0];
    // The marks fall on the raw end points, so the recording figure's sheet brings in neither
    // scaling nor turning.
    EXPECT_DOUBLE_EQ(first.x, 10);
    EXPECT_DOUBLE_EQ(first.y, 20);
    EXPECT_EQ(first.colour, 5);          // the first value is the colour
    EXPECT_DOUBLE_EQ(first.a, 7);        // the second the size
    EXPECT_EQ(first.count, 2);
    EXPECT_DOUBLE_EQ(r.view->calls[1].x, 30);
    CZuCvRecord plain;
    EXPECT_EQ(proc->DrawSignAttr(&plain, &r.fig.viewCtrl, 5, 7, 2), 0);
}

}  // namespace

namespace {

TEST_F(LineProcTest, ResolvedNodeHoldsTheBareLineItself) {
    CZuCvLineRec tipped = WriteLine(0, 2);
    const std::uint32_t no = tipped.GetElemNo();
    ASSERT_EQ(proc_->Resolve(&tipped, nullptr, fig_.GetDtbCtrl(), dtb_), 1);
    CZuCvRecord old;
    const int read = fig_.GetDtbCtrl()->Read(dtb_, no, &old);
    // Either outcome is accepted for the old number, unreadable or marked deleted; what matters is
    // that the tipped line is no longer live beside its node.
    EXPECT_TRUE(read < 0 || old.IsDelete() != 0);
    bool bare = false;
    for (const auto& node : Live()) {
        CString name;
        if (node.IsNodeType() == 0 || node.GetDtNode(name) == 0 || name != "BaseModule::Group::LineRec") continue;
        // Walks the whole chain of children, as the tip shapes hang beside the line. A link of 0
        // ends it, and a failed read breaks off because the next link would then be unknown.
        for (std::uint32_t link = node.GetLinkChild(); link != 0;) {
            CZuCvRecord child;
            if (fig_.GetDtbCtrl()->Read(dtb_, link, &child) < 0) break;
            DtLine l{};
            if (child.GetDtLine(&l) != 0 && l.Start.x == 0 && l.End.x == 10 && l.Start.y == 0 && l.End.y == 0) bare = true;
            link = child.GetLinkNext();
        }
    }
    EXPECT_TRUE(bare);
}

}  // namespace

namespace {

TEST_F(LineProcTest, AZoomThatScalesSizesScalesTheLineEndSizesByX) {
    struct Case {
        const char* what;
        unsigned long flags;
        double arrow, circle;
    };
    // The factors 2 and 3 differ so that the one in use shows: sizes 5 and 3 become 10 and 6 by X,
    // where Y would give 15 and 9. Bit 1 asks for the sizes to be zoomed and 0x1000 overrules it;
    // the end point moves to 20 in all three cases and the angle stays 30.
    const Case cases[] = {
        {"sizes zoomed", 1, 10, 6},
        {"sizes kept by flag 0x1000", 1 | 0x1000, 5, 3},
        {"points only", 0, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new line because ZoomRecord changes the record it is given.
        CZuCvLineRec rec = WriteLine(1, 1);
        _ZuCvTipInfo tip{5, 3, 5, 3, 30};
        ASSERT_EQ(proc_->SetZuCvTipInfo(&rec, &tip), 1);
        const DPoint base{0, 0}, scale{2, 3};
        ASSERT_EQ(proc_->ZoomRecord(&rec, &base, &scale, c.flags), 1);
        DtLine line{};
        rec.GetDtLine(&line);
        EXPECT_DOUBLE_EQ(line.End.x, 20);
        _ZuCvTipInfo back{};
        ASSERT_EQ(proc_->GetZuCvTipInfo(&rec, &back), 1);
        EXPECT_DOUBLE_EQ(back.StartArrow, c.arrow);
        EXPECT_DOUBLE_EQ(back.StartCircle, c.circle);
        EXPECT_DOUBLE_EQ(back.EndArrow, c.arrow);
        EXPECT_DOUBLE_EQ(back.EndCircle, c.circle);
        EXPECT_DOUBLE_EQ(back.ArrowAngle, 30);
    }
}

TEST_F(LineProcTest, ConvertingThroughAConverterResolvesTheLineInPlace) {
    cad::convert::testing::FakeConverter converter("Test", ".tst");
    CZuCvLineRec kept = WriteLine();
    proc_->OnFigConvert(&kept, nullptr, "x.tst");  // no converter: nothing happens
    CZuCvRecord back;
    ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, kept.GetElemNo(), &back), 0);
    EXPECT_STREQ(back.GetEntityProcName(), "CZuCvLineEntityProc");

    proc_->OnFigConvert(&kept, &converter, "x.tst");
    ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, kept.GetElemNo(), &back), 0);
    // The same number is still live, so the plain line replaced the old record in place and no
    // node was made.
    EXPECT_EQ(back.IsDelete(), 0);
    EXPECT_EQ(back.GetEntityProcName(), nullptr);
    EXPECT_EQ(back.GetEtype(), 2);
}

}  // namespace
