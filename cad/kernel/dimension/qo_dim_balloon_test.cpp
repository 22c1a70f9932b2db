// Balloons: the circle drawn as the leader's end tip with the setting's radius, the text
// in it, the node read back with its radius taken from the leader, zooms, and older
// leader dimensions with a circle part turned into balloons, all or nothing.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_balloon.h"
#include "cad/kernel/dimension/qo_dim_balloon_proc.h"
#include "cad/kernel/dimension/qo_dim_node_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// A leader part whose record never gets a process entry, as a damaged record has none.
class BareLeaderPart : public CQoDimEntity {
public:
    using CQoDimEntity::CQoDimEntity;
    CQoDimEntity* Clone() override { return new BareLeaderPart(*this); }
    int SetExAttrDataToRec() override { return 1; }
};

class BalloonDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
    }
    template <class T>
    std::unique_ptr<T> Node() {
        auto node = std::make_unique<T>(&fig);
        const DimInfo setting = DimLeaderSetting();
        node->SetDimInfo(&setting);
        return node;
    }
    // An older leader dimension: a leader line and a separate circle part at its end.
    std::unique_ptr<CQoDimLeader> OldLeader(CQoDimEntity* lead) {
        auto node = Node<CQoDimLeader>();
        CDtPolyLine line = DimPolyline({{0, 0}, {16, 17}});
        lead->SetPolyLine(line, DIMATTR_LEADER | DIMATTR_TEXTLINE);
        node->AddEntTail(lead, 1);
        auto* circle = new CQoDimEntity(&fig);
        circle->SetCircle(DPoint{20, 20}, 5, DIMATTR_BALLOON);
        node->AddEntTail(circle, 1);
        node->SetExAttrDataToRec();
        return node;
    }

    CTestSettingsFig fig;
    int dtb = -1;
};

TEST_F(BalloonDimension, TheCircleIsTheLeadersEndTipOfTheBalloonRadius) {
    auto node = Node<CQoDimBalloon>();
    EXPECT_EQ(node->IsBalloon(), 1);
    CDtPolyLine line = DimPolyline({{0, 0}, {20, 20}});
    ASSERT_EQ(node->MakeDimension(line, "12", nullptr), 1);
    ASSERT_EQ(node->GetEntCount(), 2);
    auto* lead = dynamic_cast<CQoDimBallLeader*>(node->FindLeader());
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->GetDimAttr(), DIMATTR_LEADER | DIMATTR_TEXTLINE);
    EXPECT_EQ(lead->GetTips(), 1);
    EXPECT_EQ(lead->GetTipe(), 5);
    EXPECT_EQ(lead->GetSizeTipe(), 5);
    EXPECT_NE(lead->GetFlags() & CQoDimTipArrow::kFixedEnd, 0u);
    DPoint base{};
    unsigned char hbase = 0, vbase = 0;
    double angle = -1;
    EXPECT_STREQ(node->FindDimText()->GetText(&base, &hbase, &vbase, &angle), "12");
    EXPECT_EQ(base.x, 20);
    EXPECT_EQ(base.y, 20);
    EXPECT_EQ(hbase, 1);
    EXPECT_EQ(vbase, 1);
    EXPECT_EQ(angle, 0);
    // No character style uses a line spacing here: the text in the circle has none.
    ChrInfo chr{};
    int style = 0;
    ASSERT_TRUE(node->FindDimText()->GetDtbRecord()->GetDtChar(&base, &chr, &style));
    EXPECT_EQ(chr.LineSpace, 0);

    // The arrowhead scales; the circle keeps its size.
    ASSERT_EQ(lead->SetScaleTipAll(2, 0), 1);
    EXPECT_EQ(lead->GetScaleTips(), 2);
    EXPECT_EQ(lead->GetSizeTipe(), 5);

    // Written, the balloon is picked on a circle of that radius around the leader's end.
    ASSERT_EQ(DimActiveLayer(fig), 1);
    ASSERT_GT(node->Write(&fig.dtbCtrl, dtb, 1), 0);
    EXPECT_EQ(DimPickWhole(fig, dtb, DPoint{25, 20}, 0.3).size(), 1u);
    EXPECT_EQ(DimPickWhole(fig, dtb, DPoint{27, 20}, 0.3).size(), 0u);

    ASSERT_EQ(node->MakeDimension(line, nullptr, nullptr), 1);
    EXPECT_EQ(node->GetEntCount(), 1);
    CDtPolyLine none;
    EXPECT_EQ(node->MakeDimension(none, "1", nullptr), 0);
    EXPECT_EQ(node->MakeDimension(line, DPoint{30, 20}, "1", nullptr), 0);
}

TEST_F(BalloonDimension, BalloonLeadersFixTheCircleAndTakeTheDefaultForTheArrow) {
    const unsigned long flags = CQoDimTipArrow::m_dwStaticFlags;
    const double size = CQoDimTipArrow::m_dDefSize;
    struct Case {
        unsigned long statics;
        unsigned long flags;
        double scaleTips, sizeTips;
    } cases[] = {
        {0, CQoDimTipArrow::kFixedEnd, 1, 0},
        {1, CQoDimTipArrow::kFixedEnd, 3, 0},
        {2, CQoDimTipArrow::kFixedStart | CQoDimTipArrow::kFixedEnd, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statics);
        CQoDimTipArrow::m_dwStaticFlags = c.statics;
        CQoDimTipArrow::m_dDefSize = 3;
        CQoDimBallLeader lead(&fig);
        EXPECT_EQ(lead.GetDimAttr(), DIMATTR_LEADER);
        EXPECT_EQ(lead.GetFlags(), c.flags);
        EXPECT_EQ(lead.GetScaleTips(), c.scaleTips);
        EXPECT_EQ(lead.GetSizeTips(), c.sizeTips);
        EXPECT_EQ(lead.GetSizeTipe(), 0);
    }
    CQoDimTipArrow::m_dwStaticFlags = flags;
    CQoDimTipArrow::m_dDefSize = size;

    // A scale of the circle becomes its size through the tip table.
    CQoDimBallLeader lead(&fig);
    lead.SetFlags(0);
    ASSERT_EQ(lead.SetScaleTipe(2, 0), 1);
    EXPECT_NE(lead.GetFlags() & CQoDimTipArrow::kFixedEnd, 0u);
    EXPECT_DOUBLE_EQ(lead.GetSizeTipe(), 2 * CQoDimTipArrow::BaseTipSize(fig.GetTipInfoCtrl(), 5));
    EXPECT_EQ(lead.SetScaleTipe(-1, 0), 0);
}

TEST_F(BalloonDimension, ReadingTakesTheRadiusFromTheLeader) {
    auto node = Node<CQoDimBalloon>();
    CDtPolyLine line = DimPolyline({{0, 0}, {20, 20}});
    ASSERT_EQ(node->MakeDimension(line, "3", nullptr), 1);
    static_cast<CQoDimTipArrow*>(node->FindLeader())->SetSizeTipe(7, 1);
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Dimension::Balloon");
    EXPECT_STREQ(rec.GetEntityProcName(), "CQoDimBalloonProc");
    CQoDimBalloonProc proc;
    EXPECT_STREQ(proc.GetName(&rec), "バルーン(番号)");
    DimLeaderAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.Ballrad, 5);

    std::unique_ptr<CQoDimEntity> object(proc.CreateDimObject(&rec));
    auto* back = dynamic_cast<CQoDimBalloon*>(object.get());
    ASSERT_NE(back, nullptr);
    ASSERT_GE(back->Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back->IsBalloon(), 1);
    EXPECT_EQ(back->GetDimInfo()->Ballrad, 7);
    ASSERT_NE(dynamic_cast<CQoDimBallLeader*>(back->FindLeader()), nullptr);

    // A zoom scales the radius by the smaller factor, keeping the circle round.
    const DPoint centre{0, 0}, factors{3, 2};
    proc.ZoomRecord(&rec, &centre, &factors, 1);
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.Ballrad, 10);
}

TEST_F(BalloonDimension, ALeaderWithACirclePartBecomesABalloon) {
    auto* lead = new CQoDimTipArrow(&fig);
    auto source = OldLeader(lead);
    lead->SetTip(3, 0);
    CQoDimBalloon balloon(&fig);
    ASSERT_EQ(balloon.ImportDimLeader(*source), 1);
    EXPECT_EQ(balloon.IsBalloon(), 1);
    EXPECT_STREQ(balloon.GetDtbRecord()->GetDtNode(), "BaseModule::Dimension::Balloon");
    EXPECT_STREQ(balloon.GetDtbRecord()->GetEntityProcName(), "CQoDimBalloonProc");
    auto* ball = dynamic_cast<CQoDimBallLeader*>(balloon.FindLeader());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetTips(), 3);
    EXPECT_EQ(ball->GetTipe(), 5);
    EXPECT_EQ(ball->GetSizeTipe(), 5);
    // The leader now ends in the circle's centre, and the circle part goes.
    CDtPolyLine line;
    ASSERT_TRUE(ball->GetPolyLine(&line));
    DPoint end{};
    line.GetPoint(line.GetCount() - 1, &end);
    EXPECT_EQ(end.x, 20);
    EXPECT_EQ(end.y, 20);
    ASSERT_NE(balloon.GetEntHead(DIMATTR_BALLOON, 0), nullptr);
    EXPECT_EQ(balloon.GetEntHead(DIMATTR_BALLOON, 0)->IsDeleteNext(), 1);
    EXPECT_EQ(balloon.FindBalloon(), nullptr);

    auto plain = Node<CQoDimLeader>();
    CDtPolyLine again = DimPolyline({{0, 0}, {5, 5}});
    ASSERT_EQ(plain->MakeDimension(again, DPoint{9, 5}, "A", nullptr), 1);
    EXPECT_EQ(balloon.ImportDimLeader(*plain), 0);
}

TEST_F(BalloonDimension, AConversionThatFailsLateLeavesTheBalloonAsItWas) {
    auto source = OldLeader(new BareLeaderPart(&fig));
    auto balloon = Node<CQoDimBalloon>();
    CDtPolyLine line = DimPolyline({{0, 0}, {30, 30}});
    ASSERT_EQ(balloon->MakeDimension(line, "7", nullptr), 1);
    const CString nameBefore = balloon->GetDtbRecord()->GetDtNode();

    // The leader part cannot be made a balloon leader: the very last step fails.
    EXPECT_EQ(balloon->ImportDimLeader(*source), 0);
    ASSERT_EQ(balloon->GetEntCount(), 2);
    EXPECT_EQ(balloon->GetEntHead(DIMATTR_BALLOON, 0), nullptr);
    EXPECT_STREQ(balloon->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "7");
    auto* ball = dynamic_cast<CQoDimBallLeader*>(balloon->FindLeader());
    ASSERT_NE(ball, nullptr);
    CDtPolyLine kept;
    ASSERT_TRUE(ball->GetPolyLine(&kept));
    DPoint end{};
    kept.GetPoint(kept.GetCount() - 1, &end);
    EXPECT_EQ(end.x, 30);
    EXPECT_STREQ(balloon->GetDtbRecord()->GetDtNode(), nameBefore);
    // The source is untouched as well.
    EXPECT_EQ(source->FindBalloon()->IsDeleteNext(), 0);
    EXPECT_STREQ(source->GetDtbRecord()->GetEntityProcName(), "CQoDimLeaderProc");
}

}  // namespace
