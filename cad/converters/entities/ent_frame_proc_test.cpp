// The drawing frame's processes: corner picking of a drawn frame only, resolving in place,
// the margin and layer checks, and the pen list that skips a frame that is not drawn.
#include "cad/converters/entities/ent_frame_proc.h"

#include <cstring>

#include "cad/converters/entities/ent_testing.h"
#include "cad/convkernel/entity/zucv_fig_conv_manager.h"
#include "cad/convkernel/drawing/zucv_layer.h"
#include "cad/convkernel/entity/zucv_frame_rec.h"
#include "cad/convkernel/stdcheck/zucv_std_check_info.h"
#include "cad/convkernel/stdcheck/zucv_std_check_set.h"
#include "cad/convkernel/stdcheck/zucv_std_frame.h"
#include "cad/convkernel/stdcheck/zucv_std_item.h"
#include "cad/convkernel/stdcheck/zucv_std_manager.h"
#include "cad/convkernel/stdcheck/zucv_std_master.h"
#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/search/qo_sch.h"

namespace {

// An A1 drawing (841 x 594, unit 1): margins left 20, right/top/bottom 10, extra left 5.
class FrameProcTest : public EntFigTest {
protected:
    void SetUp() override {
        EntFigTest::SetUp();
        proc_ = Registered<CZuCvFrameEntityProc>("CZuCvFrameEntityProc");
        check_ = Registered<CZuCvFrameStdCheckEntityProc>("CZuCvFrameStdCheckEntityProc");
        sub_ = Registered<CZuCvFrameSubEntityProc>("CZuCvFrameSubEntityProc");
        ASSERT_TRUE(proc_ && check_ && sub_);
    }

    CZuCvFrameRec Frame(std::int32_t draw, double left = 20) {
        const DRect area{{0, 0}, {841, 594}};
        fig_.GetFigInt()->SetArea(&area, 0);
        fig_.GetFigInt()->SetUnit(1.0, 0, nullptr);
        ZuCvFrameLineData frame{};
        frame.Version = kZuCvFrameVersion;
        frame.Left = left;
        frame.Right = frame.Top = frame.Bottom = 10;
        frame.Binding = 1;
        frame.BindingWidth = 5;
        frame.Draw = draw;
        fig_.GetZuCvExtraDataCtrl()->GetZuCvFrameDataEx()->SetFrameInfo(&frame);
        fig_.MakeFrameData();
        CZuCvFrameRec rec;
        EXPECT_EQ(fig_.GetFrameRecordEx(&rec, 0), 1);
        return rec;
    }

    // The frame layout item of the drawing kind.
    static CZuCvLayoutItem* InFrame(CZuCvLayoutList* layouts, const char* layer) {
        CZuCvLayoutItem* item = layouts->GetLayoutItem(layouts->Add());
        item->SetItemID("InFrame");
        item->SetLayerName(layer);
        return item;
    }

    CZuCvFrameEntityProc* proc_ = nullptr;
    CZuCvFrameStdCheckEntityProc* check_ = nullptr;
    CZuCvFrameSubEntityProc* sub_ = nullptr;
};

TEST_F(FrameProcTest, IdentityAndCompanions) {
    CZuCvFrameRec rec = Frame(1);
    EXPECT_STREQ(proc_->GetName(&rec), "外枠");
    EXPECT_EQ(proc_->GetZuCvDType(), 10);
    EXPECT_EQ(proc_->GetDataType(&rec), 10);
    EXPECT_EQ(proc_->GetRecordType(&rec), 0);
    EXPECT_EQ(proc_->GetZuCvSubEntityProc(&rec), sub_);
    EXPECT_EQ(proc_->GetZuCvStdCheckEntityProc(&rec), check_);
    DRect extent{{1, 2}, {3, 4}};
    EXPECT_EQ(proc_->GetMaxRect(&rec, nullptr, 0, nullptr, &extent), 1);
    EXPECT_DOUBLE_EQ(extent.Max.x, 3);
    int hit = -1;
    const DRect window{{0, 0}, {900, 900}};
    EXPECT_EQ(proc_->DistCheckRect(&window, &rec, nullptr, nullptr, nullptr, &hit), 1);
    EXPECT_EQ(hit, 0x10);
}

TEST_F(FrameProcTest, CornersArePickedOnlyOnADrawnFrame) {
    CZuCvFrameRec rec = Frame(1);
    CQoSch sch(&fig_, dtb_);
    const DPoint reach{2, 2};
    sch.SetDist(&reach);
    sch.SetMode(0x80);
    // The extra left margin moves the left side: 0 + 20 + 5.
    const DPoint nearTopLeft{25.5, 584};
    double distance = -1;
    int hit = -1;
    EXPECT_EQ(proc_->DistCheckPoint(&nearTopLeft, &rec, nullptr, &sch, &distance, &hit), 0);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(distance, 0);
    ASSERT_EQ(sch.GetSchPointCount(), 1);
    SchPoint point{};
    sch.GetSchPoint(0, &point);
    EXPECT_EQ(point.Kind, 128);
    EXPECT_DOUBLE_EQ(point.Point.x, 25);
    EXPECT_DOUBLE_EQ(point.Point.y, 584);
    const DPoint middle{400, 300};
    EXPECT_EQ(proc_->DistCheckPoint(&middle, &rec, nullptr, &sch, &distance, &hit), 0);
    EXPECT_EQ(hit, 0x10);

    CZuCvFrameRec hidden = Frame(0);
    CQoSch other(&fig_, dtb_);
    other.SetDist(&reach);
    other.SetMode(0x80);
    EXPECT_EQ(proc_->DistCheckPoint(&nearTopLeft, &hidden, nullptr, &other, &distance, &hit), 0);
    EXPECT_EQ(hit, 0x10);
    EXPECT_EQ(other.GetSchPointCount(), 0);
}

TEST_F(FrameProcTest, ATinyFrameGivesTwoCornersInOnePick) {
    CZuCvFrameRec rec = Frame(1);
    CQoSch sch(&fig_, dtb_);
    const DPoint reach{1000, 2};  // reaches both bottom corners
    sch.SetDist(&reach);
    sch.SetMode(0x80);
    const DPoint bottom{400, 10};
    double distance = -1;
    int hit = -1;
    proc_->DistCheckPoint(&bottom, &rec, nullptr, &sch, &distance, &hit);
    EXPECT_EQ(sch.GetSchPointCount(), 2);
}

TEST_F(FrameProcTest, ResolvingAHiddenFrameInPlaceDeletesIt) {
    CZuCvFrameRec rec = Frame(0);
    EXPECT_EQ(proc_->Resolve(&rec, nullptr, fig_.GetDtbCtrl(), rec.GetDtbNo()), 1);
    CZuCvFrameRec after;
    EXPECT_EQ(fig_.GetFrameRecordEx(&after, 0), 0);
}

TEST_F(FrameProcTest, ResolvingADrawnFrameInPlaceLeavesItsPolyline) {
    CZuCvFrameRec rec = Frame(1);
    const std::uint32_t no = rec.GetElemNo();
    EXPECT_EQ(proc_->Resolve(&rec, nullptr, fig_.GetDtbCtrl(), rec.GetDtbNo()), 1);
    CZuCvRecord back;
    fig_.GetDtbCtrl()->Read(rec.GetDtbNo(), no, &back);
    EXPECT_FALSE(back.IsDelete());
    EXPECT_EQ(back.IsZuCvFrameRec(), 0);
    EXPECT_NE(back.GetDtPolyLine(), nullptr);
}

TEST_F(FrameProcTest, PenListSkipsAFrameThatIsNotDrawn) {
    CZuCvFrameRec rec = Frame(1);
    rec.SetColorNo(4);
    CZuCvFigConvPenAttrList list;
    EXPECT_EQ(sub_->GetPenColorArray(&rec, &list), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetPenAttr(0)->GetColorNo(), 4);
    CZuCvFrameRec hidden = Frame(0);
    CZuCvFigConvPenAttrList none;
    EXPECT_EQ(sub_->GetPenColorArray(&hidden, &none), 0);
    EXPECT_EQ(none.GetCount(), 0);
    int index = 0;
    EXPECT_EQ(sub_->UpdatePen(&hidden, &list, &index), 0);
    EXPECT_EQ(index, 0);
}

TEST_F(FrameProcTest, MarginCheckReportsTheFirstFailingSide) {
    struct Case {
        std::uint32_t left, right, top, bottom;
        int pass;
    };
    // Frame margins: left 20 (extra 5 not counted), others 10.
    const Case cases[] = {
        {20, 10, 10, 10, 1},  // equal passes
        {21, 10, 10, 10, 0},  // the extra left margin does not help
        {20, 11, 11, 10, 0},  // two failing sides, one error
    };
    for (const Case& c : cases) {
        CZuCvFrameRec rec = Frame(1);
        CZuCvStdCheckSet set;
        set.SetStdCheckFrameSet({0, 0, 0, 1});
        CZuCvFlame def;
        def.SetLeftSpace(c.left);
        def.SetRightSpace(c.right);
        def.SetTopSpace(c.top);
        def.SetBottomSpace(c.bottom);
        CZuCvStdErrorKind errors;
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(&rec);
        group.SetStdCheckSet(&set);
        group.SetFlame(&def);
        group.SetStdErrorKind(&errors);
        EXPECT_EQ(check_->CheckFrameSpace(&group), c.pass) << c.left << " " << c.right;
        ASSERT_EQ(errors.GetErrorInfoCount(), 1 - c.pass);
        if (c.pass == 0) {
            EXPECT_EQ(errors.GetErrorInfo(0)->GetErrorKind(), 26);
            EXPECT_EQ(errors.GetElemKind(), 10);
        }
    }
}

TEST_F(FrameProcTest, WidthCheckComparesTheFramePensWidth) {
    CZuCvFrameRec rec = Frame(1);
    ColorInfo colours{};
    fig_.GetFigInt()->GetColorInfo(&colours);
    colours.Pen[2].PenWidth = 0.5f;
    fig_.GetFigInt()->SetColorInfo(&colours);
    rec.SetPen(2);
    fig_.GetDtbCtrl()->Update(rec);
    CZuCvLineWidth widths;
    widths.Add(0.25);
    widths.Add(0.5);
    CZuCvStdCheckSet set;
    set.SetStdCheckFrameSet({0, 1, 0, 0});
    for (std::uint32_t number : {2u, 1u}) {
        CZuCvFlame def;
        def.SetLineWidth(number);
        CZuCvStdErrorKind errors;
        CZuCvStdCheckItemGroup group;
        group.SetDtbRecord(&rec);
        group.SetStdCheckSet(&set);
        group.SetFlame(&def);
        group.SetLineWidth(&widths);
        group.SetStdErrorKind(&errors);
        const int pass = number == 2 ? 1 : 0;
        EXPECT_EQ(check_->CheckFrameWidth(&group), pass);
        ASSERT_EQ(errors.GetErrorInfoCount(), 1 - pass);
        if (pass == 0) {
            EXPECT_EQ(errors.GetErrorInfo(0)->GetErrorKind(), 24);
        }
    }
}

TEST_F(FrameProcTest, LayerCheckReportsAMissingFrameLayer) {
    CZuCvFrameRec rec = Frame(1);
    CZuCvLayoutList layouts;
    InFrame(&layouts, "TTL-FRAME");
    CZuCvStdPlanCheckInfo plan;
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetLayoutList(&layouts);
    group.SetStdPlanCheckInfo(&plan);
    EXPECT_EQ(check_->CheckFrameLayer(&group), 0);
    ASSERT_EQ(plan.GetErrorCount(), 1);
    EXPECT_EQ(plan.GetErrorComment(0)->GetPlanErrorKind(), 27);
    EXPECT_STREQ(plan.GetErrorComment(0)->GetPlanErrorComment(), "外枠のレイヤが TTL-FRAME ではありません。");
    CZuCvLayoutList empty;
    group.SetLayoutList(&empty);
    EXPECT_EQ(check_->CheckFrameLayer(&group), 1);
}

TEST_F(FrameProcTest, LayerAmendMovesTheFrameToTheFrameLayerOrMakesIt) {
    CZuCvFrameRec rec = Frame(1);
    CZuCvLayoutList layouts;
    CZuCvLayoutItem* item = InFrame(&layouts, "FRM");
    CZuCvLayerCtrl* layers = fig_.GetZuCvLayerCtrl();
    ASSERT_NE(layers, nullptr);
    CZuCvStdCheckItemGroup group;
    group.SetDtbRecord(&rec);
    group.SetLayoutList(&layouts);
    group.SetLayerCtrl(layers);
    // A layer of the name is used as it stands.
    CZuCvLayer own;
    own.SetName("FRM");
    const int at = layers->Add(own, 0xFFFF);
    ASSERT_GE(at, 0);
    const int number = layers->GetAt(at)->GetNo();
    const int count = layers->GetCount();
    EXPECT_EQ(check_->AmendFrameLayer(&group), 1);
    EXPECT_EQ(layers->GetCount(), count);
    EXPECT_EQ(static_cast<int>(Reread(rec).GetLayNo()), number);
    // None of the name: one is made, "-" the delimiter while no standard is selected.
    item->SetLayerName("OTHER");
    EXPECT_EQ(check_->AmendFrameLayer(&group), 1);
    const CZuCvLayer* made = layers->GetZuCvLayer("C-OTHER");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(layers->GetCount(), count + 1);
    EXPECT_EQ(Reread(rec).GetLayNo(), made->GetNo());

    // The record's own drawing selects the standard whose delimiter the new name takes.
    ZuCvStdData selection{};
    std::strcpy(selection.SelectStd, "A01\\12\\3\\");
    fig_.GetZuCvExtraDataCtrl()->GetZuCvStdDataEx()->SetSelectStd(&selection);
    CZuCvStdItem* std = GetStdManager()->GetStdMaster()->GetSelectStd(&fig_);
    ASSERT_NE(std, nullptr);
    const CString kept = std->GetDelimit();
    std->SetDelimit("_");
    item->SetLayerName("THIRD");
    EXPECT_EQ(check_->AmendFrameLayer(&group), 1);
    std->SetDelimit(kept);
    EXPECT_NE(layers->GetZuCvLayer("C_THIRD"), nullptr);
    EXPECT_EQ(layers->GetZuCvLayer("C-THIRD"), nullptr);
}

}  // namespace
