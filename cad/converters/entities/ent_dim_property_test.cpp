// The dimension property rows: which information rows a kind has, mixed values over a
// selection, a rebuild only for a changed value, and the unknown dimension's layer.
#include "cad/converters/entities/ent_dim_property.h"

#include <cstring>
#include <memory>
#include <vector>

#include "cad/converters/entities/ent_testing.h"
#include "cad/converters/records/records_testing.h"
#include "cad/convkernel/drawing/zucv_cpe_style.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/converters/records/zucv_dim_testing.h"
#include "cad/convkernel/entity/zucv_entity_block.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// Each helper stores a dimension through `fig_`'s controller and hands back a record read from
// `dtb_`, so the row code under test works on stored data. `Serial` gives a chain with a chosen
// digit count, `Radius` a single dimension, and `Digits` reads the count back.
class DimPropertyTest : public EntFigTest {
protected:
    CZuCvRecord Serial(int digits) {
        CZuCvDimLSerialRec node(&fig_);
        const long no = dim_testing::WriteChain(fig_, node, {0, 30, 50});
        // EXPECT rather than ASSERT, since gtest's fatal checks need a function returning void;
        // after a failed write the helper reports it and runs on.
        EXPECT_GT(no, 0);
        CZuCvRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
        std::unique_ptr<CQoDimension> dim(CreateDimTop(&rec));
        if (dim) {
            // The stored information is read first and only `Fpunder` replaced, so the chain keeps
            // its other settings when it is modified.
            DimInfo stored{};
            dim->GetDimInfo(&stored);
            stored.Fpunder = static_cast<std::int16_t>(digits);
            auto* serial = dynamic_cast<CZuCvDimLSerialRec*>(dim.get());
            EXPECT_NE(serial, nullptr);
            if (serial != nullptr) { EXPECT_EQ(serial->ZuCvModifyDimension(&stored, 1), 1); }
        }
        // `rec` was read before the chain was modified, so it is fetched again.
        return Reread(rec);
    }
    CZuCvRecord Radius() {
        CZuCvDimRadiusRec dim(&fig_);
        const DimInfo info = dim_testing::Setting();
        // The information and the target are set before `ZuCvMakeDimension`, which itself receives
        // only the point.
        dim.SetDimInfo(&info);
        const DtArc target{{0, 0}, 10, 0, 360, 2};
        dim.SetTarget(&target);
        EXPECT_EQ(dim.ZuCvMakeDimension(DPoint{30, 0}, nullptr), 1);
        const long no = dim.ZuCvWrite(fig_.GetDtbCtrl(), dtb_, 0);
        EXPECT_GT(no, 0);
        CZuCvRecord rec;
        fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec);
        return rec;
    }
    static CZuCvPropertyEntityProc* Proc(const char* name) { return Registered<CZuCvPropertyEntityProc>(name); }
    // Works on a fresh copy of the stored record, so it reports what was written, whatever the
    // caller's record holds. If no dimension can be created the result is 0, which matches neither
    // the 2 nor the 3 the tests expect.
    int Digits(const CZuCvRecord& rec) {
        CZuCvRecord back = Reread(rec);
        std::unique_ptr<CQoDimension> dim(CreateDimTop(&back));
        DimInfo info{};
        if (dim) dim->GetDimInfo(&info);
        return info.Fpunder;
    }
};

TEST_F(DimPropertyTest, ARadiusShowsOnlyTheRowsItHas) {
    CZuCvRecord rec = Radius();
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(Proc("CZuCvDimRadiusPropertyEntityProc")->DoProperty(&rec, &block), 1);
    // The information rows are consecutive from 20000, so row `id` is found at `at + (id -
    // 20000)`; 20009, for example, lies nine places after the first.
    const int at = block.FindItemKind(20000);
    ASSERT_GE(at, 0);
    ASSERT_EQ(block.GetAt(at + 6)->m_nKind, 20006);
    for (int id = 20001; id <= 20015; ++id) {
        const CZuCvEntityItem* item = block.GetAt(at + (id - 20000));
        ASSERT_EQ(item->m_nKind, id);
        // For 20006 only the position is checked, not whether it is enabled or has a value.
        if (id == 20006) continue;
        // Of the 14 rows compared, five must be live: 20009 to 20012 and 20015. The other nine
        // must be present but disabled and without a value.
        const bool has = (id >= 20009 && id <= 20012) || id == 20015;
        EXPECT_EQ(item->m_nEnable != 0, has) << id;
        EXPECT_EQ(item->m_nHasValue != 0, has) << id;
    }
}

TEST_F(DimPropertyTest, DifferingDigitsShowMixedAndStay) {
    CZuCvRecord a = Serial(2), b = Serial(3);
    ASSERT_EQ(Digits(a), 2);
    ASSERT_EQ(Digits(b), 3);
    auto* proc = Proc("CZuCvDimLSerialPropertyEntityProc");
    CZuCvEntityBlock block;
    block.Init(&fig_);
    // Both records go into the same block, which merges them: digits 2 and 3 disagree, so row
    // 20009 ends up without a value.
    ASSERT_EQ(proc->DoProperty(&a, &block), 1);
    ASSERT_EQ(proc->DoProperty(&b, &block), 1);
    const int at = block.FindItemKind(20009);
    ASSERT_GE(at, 0);
    EXPECT_EQ(block.GetAt(at)->m_nHasValue, 0);
    EXPECT_NE(block.GetAt(block.FindItemKind(20003))->m_nHasValue, 0);  // the same in both
    // The block is applied unedited; a row without a value must leave each record's own digits
    // alone.
    ASSERT_EQ(proc->ModifyRecord(&a, &block), 1);
    ASSERT_EQ(proc->ModifyRecord(&b, &block), 1);
    EXPECT_EQ(Digits(a), 2);
    EXPECT_EQ(Digits(b), 3);
}

TEST_F(DimPropertyTest, TheDimensionIsRebuiltOnlyForAChangedValue) {
    CZuCvRecord rec = Serial(2);
    auto* proc = Proc("CZuCvDimLSerialPropertyEntityProc");
    // Returns how many records one edit adds to `dtb_`, the sign of a rebuild. The block is filled
    // from the current record each time, so the unit row is the only one that can differ.
    const auto apply = [&](int unitIndex) {
        CZuCvEntityBlock block;
        block.Init(&fig_);
        EXPECT_EQ(proc->DoProperty(&rec, &block), 1);
        block.GetItem(20012)->SetValue(unitIndex);
        const int before = fig_.GetDtbCtrl()->GetRecordCount(dtb_);
        EXPECT_EQ(proc->ModifyRecord(&rec, &block), 1);
        // `rec` is captured by reference, so the next call and the final unit check start from the
        // modified dimension.
        rec = Reread(rec);
        return fig_.GetDtbCtrl()->GetRecordCount(dtb_) - before;
    };
    CZuCvEntityBlock shown;
    shown.Init(&fig_);
    ASSERT_EQ(proc->DoProperty(&rec, &shown), 1);
    int current = -1;
    ASSERT_NE(shown.GetItem(20012)->GetValue(&current), 0);
    // Writing back the value already shown must add no records at all.
    EXPECT_EQ(apply(current), 0);
    // Relies on the chain starting with a unit index other than 2; index 2 then reads back as a
    // unit of 1000.
    EXPECT_GT(apply(2), 0);
    std::unique_ptr<CQoDimension> dim(CreateDimTop(&rec));
    auto* serial = dynamic_cast<CZuCvDimLSerialRec*>(dim.get());
    ASSERT_NE(serial, nullptr);
    EXPECT_DOUBLE_EQ(serial->GetUnit(), 1000.0);
}

TEST_F(DimPropertyTest, ALeaderHasNoInformationRows) {
    // The record is a serial chain, so the missing rows come from the leader proc's kind code,
    // 106, and not from the data.
    CZuCvRecord rec = Serial(2);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(Proc("CZuCvDimLeaderPropertyEntityProc")->DoProperty(&rec, &block), 1);
    EXPECT_LT(block.FindItemKind(20000), 0);
    EXPECT_LT(block.FindItemKind(20009), 0);
}

TEST_F(DimPropertyTest, AnUnknownDimensionKeepsNoLayerOfItsOwn) {
    auto* proc = Proc("CZuCvDimUnknownPropertyEntityProc");
    CZuCvRecord node;
    node.SetDtNode("BaseModule::Dimension::Unknown");
    // A layer other than 0xFFFF goes in, so the value expected at the end cannot simply be the one
    // set here.
    node.SetLayNo(5);
    CZuCvRecord rec = Stored(node);
    CZuCvEntityBlock block;
    block.Init(&fig_);
    ASSERT_EQ(proc->DoProperty(&rec, &block), 1);
    ASSERT_NE(block.GetItem(402), nullptr);
    EXPECT_NE(block.GetItem(402)->m_nFlag & 0x100, 0);
    ASSERT_EQ(proc->ModifyRecord(&rec, &block), 1);
    EXPECT_EQ(Reread(rec).GetLayNo(), 0xFFFFu);
}

// The tip scales a style gives: a balloon style sets both from its first scale on other
// kinds, and a balloon keeps its second scale under a style that is no balloon style.
TEST_F(DimPropertyTest, TipScalesFollowTheBalloonRules) {
    CZuCvRecord top = Serial(2);
    CZuCvRecord tip;
    // Tip arrows lie two levels below the chain's top record. The first match is kept, as a
    // nonzero element number stops later ones from replacing it; the null check must come before
    // `strcmp`.
    for (const CZuCvRecord& span : records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, top.GetElemNo()))
        for (const CZuCvRecord& part : records_testing::LiveChildren(*fig_.GetDtbCtrl(), dtb_, span.GetElemNo()))
            if (tip.GetElemNo() == 0 && part.GetEntityProcName() != nullptr &&
                std::strcmp(part.GetEntityProcName(), "CQoDimTipArrowProc") == 0)
                tip = part;
    ASSERT_NE(tip.GetElemNo(), 0u);
    auto* arrowProc = dynamic_cast<CQoDimTipArrowProc*>(tip.GetQoEntityProc(0));
    ASSERT_NE(arrowProc, nullptr);
    struct Case {
        const char* kind;
        bool balloonStyle;
        double want1, want2;  // scales after, the arrow starting at (0.5, 0.7)
    };
    for (const Case c : {Case{"CZuCvDimLSerialPropertyEntityProc", false, 2.0, 0.7},
                         Case{"CZuCvDimLSerialPropertyEntityProc", true, 2.0, 2.0},
                         Case{"CZuCvDimBalloonPropertyEntityProc", false, 2.0, 0.7}}) {
        // Every case restarts from the stored arrow at (0.5, 0.7). Neither number equals the
        // style's 2.0, so a scale that was set can be told from one that stayed.
        CZuCvRecord arrow = Reread(tip);
        ASSERT_NE(arrowProc->SetScale(&arrow, 0.5, 0.7), 0);
        CZuCvCPEStyle style;
        style.GetETip()->SetScale1(2.0);
        style.GetETip()->SetTips(1);
        style.GetETip()->SetBalloonFlag(c.balloonStyle ? 1 : 0);
        auto* proc = Registered<CZuCvDimPropertyEntityProc>(c.kind);
        ASSERT_NE(proc, nullptr);
        EXPECT_NE(proc->ApplyCPETipScale(arrowProc, &arrow, &style), 0) << c.kind << c.balloonStyle;
        DimTipArrowAttr attr{};
        ASSERT_EQ(arrowProc->GetExAttr(&arrow, &attr), 1);
        EXPECT_DOUBLE_EQ(attr.ScaleTips, c.want1) << c.kind << c.balloonStyle;
        EXPECT_DOUBLE_EQ(attr.ScaleTipe, c.want2) << c.kind << c.balloonStyle;
    }
    // Collected from a dimension: the tip part of the style.
    CZuCvCPEStyle taken;
    EXPECT_EQ(Registered<CZuCvPropertyEntityProc>("CZuCvDimLSerialPropertyEntityProc")->GetCPEStyle(&top, &taken), 1);
    EXPECT_EQ(taken.GetETip()->IsBalloon(), 0);
}

// A balloon's style takes its end scale as the second scale, its end kind left out.
TEST_F(DimPropertyTest, ABalloonStyleKeepsTheEndScale) {
    CZuCvDimBalloonRec dim(&fig_);
    DimInfo info = dim_testing::Setting();
    // The start and end kinds differ, 1 and 5, so that the collected end kind shows which of the
    // two was used.
    info.LineAttr.Tips = 1;
    info.LineAttr.Tipe = 5;
    info.Ballrad = 5;
    dim.SetDimInfo(&info);
    std::vector<DPoint> points{{0, 0}, {20, 10}};
    CDtPolyLine lead(points.data(), 2, 0);
    ASSERT_EQ(dim.ZuCvMakeDimension(lead, "1", nullptr), 1);
    int arrows = 0;
    // `GetEntNext` also advances `pos`, so it has to run once per pass, even for entities that are
    // not arrows. The scales are set before `ZuCvWrite` so that they reach the stored records.
    for (POSITION pos = dim.GetEntHeadPosition(); pos != nullptr;)
        if (auto* arrow = dynamic_cast<CQoDimTipArrow*>(dim.GetEntNext(pos))) {
            arrow->SetScaleTips(0.4, 0);
            arrow->SetScaleTipe(4.0, 0);
            ++arrows;
        }
    // Without an arrow the scales 0.4 and 4.0 would never have been set, and the checks below
    // would mean nothing.
    ASSERT_GT(arrows, 0);
    const long no = dim.ZuCvWrite(fig_.GetDtbCtrl(), dtb_, 0);
    ASSERT_GT(no, 0);
    CZuCvRecord rec;
    ASSERT_GE(fig_.GetDtbCtrl()->Read(dtb_, static_cast<std::uint32_t>(no), &rec), 0);
    CZuCvCPEStyle taken;
    ASSERT_EQ(Proc("CZuCvDimBalloonPropertyEntityProc")->GetCPEStyle(&rec, &taken), 1);
    const CZuCvCPETipStyle* tip = taken.GetETip();
    EXPECT_EQ(tip->IsBalloon(), 1);
    unsigned char tips = 0, tipe = 0;
    double scale1 = 0, scale2 = 0;
    // The getters' results are asserted first, so a value the style lacks is not mistaken for the
    // zero each variable starts with.
    ASSERT_NE(tip->GetTips(tips), 0);
    ASSERT_NE(tip->GetTipe(tipe), 0);
    ASSERT_NE(tip->GetScale1(scale1), 0);
    ASSERT_NE(tip->GetScale2(scale2), 0);
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(tipe, 1);  // the start kind stands for the end
    EXPECT_DOUBLE_EQ(scale1, 0.4);
    EXPECT_DOUBLE_EQ(scale2, 4.0);
}

}  // namespace
