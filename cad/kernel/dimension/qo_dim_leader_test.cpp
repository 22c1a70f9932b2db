// Leader dimensions: the text line turned by where the text point lies, the last leg
// lengthened under a wide text, the extension line at the first segment, the node written
// and read back with its block, the older float blocks, zooms and the pick of the whole.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_leader.h"
#include "cad/kernel/dimension/qo_dim_leader_proc.h"
#include "cad/kernel/dimension/qo_dim_node_testing.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"

namespace {

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

double TextAngle(CQoDimLeader& node) {
    double angle = -1;
    node.FindDimText()->GetText(nullptr, nullptr, nullptr, &angle);
    return angle;
}

class LeaderDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
    }
    std::unique_ptr<CQoDimLeader> Leader(const DimInfo& setting = DimLeaderSetting()) {
        auto node = std::make_unique<CQoDimLeader>(&fig);
        node->SetDimInfo(&setting);
        return node;
    }
    // A leader with the text "A" to the right, written; its node record.
    CQoDtbRecord Written() {
        auto node = Leader();
        CDtPolyLine leader = DimPolyline({{0, 0}, {10, 10}});
        EXPECT_EQ(node->MakeDimension(leader, DPoint{15, 10}, "A", nullptr), 1);
        return Read(node->Write(&fig.dtbCtrl, dtb, 0));
    }
    CQoDtbRecord Read(long no) {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
        return rec;
    }

    CTestSettingsFig fig;
    int dtb = -1;
};

TEST_F(LeaderDimension, TheTextTurnsVerticalWellAboveOrBelowTheEnd) {
    struct Case {
        DPoint textPoint;
        double angle;
    } cases[] = {
        {{10, 30}, 90},   // straight above, farther than the text height
        {{10, -20}, 90},  // straight below
        {{10, 11}, 0},    // above but nearer than the text height
        {{30, 14}, 0},    // off to the side
        {{12, 30}, 90},   // within the band around the vertical
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textPoint.y);
        auto node = Leader();
        CDtPolyLine leader = DimPolyline({{0, 0}, {10, 10}});
        ASSERT_EQ(node->MakeDimension(leader, c.textPoint, "A", nullptr), 1);
        ASSERT_NE(node->FindDimText(), nullptr);
        EXPECT_EQ(TextAngle(*node), c.angle);
    }
    // A single vertex: the text follows the direction to the text point, kept readable by
    // the setting's angle mode.
    for (int mode : {0, 1}) {
        DimInfo setting = DimLeaderSetting();
        if (mode != 0) setting.Attr |= DIMINFO_ANGLEMODE;
        auto node = Leader(setting);
        CDtPolyLine one = DimPolyline({{0, 0}});
        const DPoint at{-std::cos(80 * 3.141592653589793 / 180) * 10, std::sin(80 * 3.141592653589793 / 180) * 10};
        ASSERT_EQ(node->MakeDimension(one, at, "A", nullptr), 1);
        EXPECT_NEAR(TextAngle(*node), mode != 0 ? 100 : -80, 1e-9) << mode;
    }
}

// Where the foot of the text point is the leader's last vertex, no second vertex of the
// same place is appended: the last leg would have no direction.
TEST_F(LeaderDimension, AFootOnTheLastVertexAddsNoVertex) {
    auto node = Leader();
    CDtPolyLine leader = DimPolyline({{0, 0}, {10, 10}});
    ASSERT_EQ(node->MakeDimension(leader, DPoint{10, 11}, nullptr, nullptr), 1);
    CQoDimEntity* line = node->FindLeader();
    ASSERT_NE(line, nullptr);
    CDtPolyLine drawn;
    ASSERT_TRUE(line->GetPolyLine(&drawn));
    EXPECT_EQ(drawn.GetCount(), 2);
    EXPECT_EQ(line->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
}

TEST_F(LeaderDimension, AWideTextLengthensTheLastLeg) {
    auto node = Leader();
    CDtPolyLine leader = DimPolyline({{0, 0}, {10, 10}});
    ASSERT_EQ(node->MakeDimension(leader, DPoint{12, 10.5}, "ABCDEFGH", nullptr), 1);
    ASSERT_EQ(node->GetEntCount(), 2);
    CQoDimEntity* line = node->FindLeader();
    ASSERT_NE(dynamic_cast<CQoDimTipArrow*>(line), nullptr);
    EXPECT_EQ(line->GetDimAttr(), DIMATTR_LEADER | DIMATTR_TEXTLINE);
    EXPECT_EQ(line->GetTips(), 1);
    EXPECT_EQ(line->GetTipe(), 0);
    CDtPolyLine drawn;
    ASSERT_TRUE(line->GetPolyLine(&drawn));
    ASSERT_EQ(drawn.GetCount(), 3);
    DRect box{};
    double flat = 0;
    ASSERT_TRUE(node->FindDimText()->GetTextRect(&box, &flat, fig.GetFontStyleCtrl()));
    DPoint end{};
    drawn.GetPoint(2, &end);
    EXPECT_NEAR(end.x - 10, box.Max.x - box.Min.x, 1e-9);
    EXPECT_NEAR(end.y, 10, 1e-9);
    // The text ends at the lengthened end, running back over the leg.
    DPoint base{};
    unsigned char hbase = 0, vbase = 9;
    node->FindDimText()->GetText(&base, &hbase, &vbase, nullptr);
    EXPECT_NEAR(base.x, end.x, 1e-9);
    EXPECT_EQ(hbase, 2);
    EXPECT_EQ(vbase, 0);

    // A text point behind the end: the leg runs backwards and the text starts there.
    auto back = Leader();
    CDtPolyLine again = DimPolyline({{0, 0}, {10, 10}});
    ASSERT_EQ(back->MakeDimension(again, DPoint{-40, 10}, "A", nullptr), 1);
    back->FindDimText()->GetText(&base, &hbase, &vbase, nullptr);
    EXPECT_EQ(hbase, 0);
    EXPECT_NEAR(base.x, -40, 1e-9);
}

TEST_F(LeaderDimension, WithoutATextOnlyTheLeaderLine) {
    auto node = Leader();
    CDtPolyLine leader = DimPolyline({{0, 0}, {10, 10}});
    ASSERT_EQ(node->MakeDimension(leader, DPoint{10, 10}, nullptr, nullptr), 1);
    ASSERT_EQ(node->GetEntCount(), 1);
    EXPECT_EQ(node->FindLeader()->GetPolyLineCount(), 2);
    // A text point elsewhere still lands the leg, but no part carries a text.
    ASSERT_EQ(node->MakeDimension(leader, DPoint{20, 12}, nullptr, nullptr), 1);
    ASSERT_EQ(node->GetEntCount(), 1);
    EXPECT_EQ(node->FindLeader()->GetPolyLineCount(), 3);
    EXPECT_EQ(node->FindLeader()->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
    CDtPolyLine none;
    EXPECT_EQ(node->MakeDimension(none, DPoint{0, 0}, "A", nullptr), 0);
}

TEST_F(LeaderDimension, TheExtensionLineIsBuiltOnceAtTheFirstSegment) {
    auto node = Leader();
    CDtPolyLine leader = DimPolyline({{0, 0}, {10, 0}, {10, 10}});
    ASSERT_EQ(node->MakeDimension(leader, DPoint{20, 10}, "A", nullptr), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(node->AddExtLine(DPoint{3, -10 - i * 5.0}), 1);
        ASSERT_EQ(node->GetEntCount(), 3);
        CQoDimEntity* ext = node->FindExtLine(0);
        ASSERT_NE(ext, nullptr);
        DtLine l{};
        ASSERT_TRUE(ext->GetLine(&l));
        // Perpendicular to the first segment at its first vertex, from the point's level
        // (less the gap) to beyond the leader.
        EXPECT_NEAR(l.Start.x, 0, 1e-9);
        EXPECT_NEAR(l.End.x, 0, 1e-9);
        EXPECT_NEAR(l.Start.y, -10 - i * 5.0 + 1, 1e-9);
        EXPECT_NEAR(l.End.y, 2, 1e-9);
    }
    CQoDimLeader bare(&fig);
    EXPECT_EQ(bare.AddExtLine(DPoint{0, 0}), 0);
}

TEST_F(LeaderDimension, WritesItsBlockAndReadsBack) {
    auto node = Leader();
    CDtPolyLine leader = DimPolyline({{0, 0}, {10, 10}});
    ASSERT_EQ(node->MakeDimension(leader, DPoint{15, 30}, "注記", nullptr), 1);
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDtbRecord rec = Read(no);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Dimension::Leader");
    EXPECT_STREQ(rec.GetEntityProcName(), "CQoDimLeaderProc");
    EXPECT_EQ(rec.GetCondition() & 0x20400000u, 0x20400000u);
    std::uint32_t size = 0;
    CQoDimLeaderProc proc;
    const auto* stored = static_cast<const std::uint8_t*>(proc.GetExAttr(&rec, &size));
    ASSERT_NE(stored, nullptr);
    const std::vector<std::uint8_t> golden = FromHex(
        "00100100" "00000000" "1e000000"                                    // head, version 30
        "0000000000000440" "0000000000000440" "000000000000d03f"            // height, width, space
        "0000000000000000" "0000000000000000" "000000000000f03f"            // slope, slant, line space
        "0000000000000000"                                                  // ChrAttr
        "0000" "0200"                                                       // style, decimals
        "0000000001010000"                                                  // LinAttr, tips 1 and 1
        "03000000"                                                          // Attr
        "0000000000001440"                                                  // Ballrad 5
        "0000");                                                            // DigitsZero
    ASSERT_EQ(golden.size(), 94u);
    EXPECT_EQ(std::vector<std::uint8_t>(stored, stored + size), golden);
    EXPECT_STREQ(proc.GetName(&rec), "引出し寸法");

    std::unique_ptr<CQoDimEntity> object(proc.CreateDimObject(&rec));
    auto* back = dynamic_cast<CQoDimLeader*>(object.get());
    ASSERT_NE(back, nullptr);
    ASSERT_GE(back->Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back->IsBalloon(), 0);
    ASSERT_EQ(back->GetEntCount(), 2);
    ASSERT_NE(back->GetDimInfo(), nullptr);
    EXPECT_EQ(back->GetDimInfo()->Ballrad, 5);
    EXPECT_EQ(back->GetDimInfo()->CharInfo.Height, 2.5);
    EXPECT_EQ(TextAngle(*back), 90);
    EXPECT_STREQ(back->FindDimText()->GetText(nullptr, nullptr, nullptr, nullptr), "注記");
    // The text of a leader is no part-side record.
    EXPECT_EQ(back->FindDimText()->GetDtbRecord()->GetCondition() & 0x100000u, 0u);
    // It reads back whole, so a save keeps it a leader dimension.
    auto* nodes = static_cast<CQoDimensionProc*>(qoGetEntityProcRegistry().GetEntityProc("CQoDimensionProc"));
    ASSERT_NE(nodes, nullptr);
    nodes->OnPreFigSave(&fig, "");
    EXPECT_STREQ(Read(no).GetEntityProcName(), "CQoDimLeaderProc");
}

TEST_F(LeaderDimension, OlderBlocksReadAndAreRewritten) {
    CQoDtbRecord rec = Written();
    CQoDimLeaderProc proc;
    DimLeaderAttr current{};
    ASSERT_EQ(proc.GetExAttr(&rec, &current), 1);

    for (std::int32_t version : {1, 10}) {
        SCOPED_TRACE(version);
        DimLeaderAttrOld old{};
        old.Settings.Head = current.Settings.Head;
        old.Settings.Version = version;
        old.Settings.Height = 3.5f;
        old.Settings.Fpunder = 3;
        old.Ballrad = 4.5f;
        old.DigitsZero = 1;
        rec.SetEntityProc("CQoDimLeaderProc", &old, sizeof old);
        DimLeaderAttr read{};
        ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
        EXPECT_EQ(read.Settings.Version, 10);
        EXPECT_EQ(read.Settings.CharInfo.Height, 3.5);
        EXPECT_EQ(read.Ballrad, 4.5);
        EXPECT_EQ(read.DigitsZero, version == 1 ? 3 : 1);
        // The loader rewrites it as the current block of 94 bytes.
        ASSERT_EQ(proc.TranslateRecord(&rec), 1);
        std::uint32_t size = 0;
        proc.GetExAttr(&rec, &size);
        EXPECT_EQ(size, 94u);
        ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
        EXPECT_EQ(read.Settings.Version, 30);
        EXPECT_EQ(read.Ballrad, 4.5);
    }
    // Blocks too short for their layout read as invalid; unknown versions not at all.
    DimLeaderAttrOld old{};
    old.Settings.Head = current.Settings.Head;
    old.Settings.Version = 10;
    rec.SetEntityProc("CQoDimLeaderProc", &old, 60);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    DimLeaderAttr read{};
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_NE(read.Settings.Head.DimAttr & DIMATTR_INVALID, 0u);
    rec.SetEntityProc("CQoDimLeaderProc", &current, 90);
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_NE(read.Settings.Head.DimAttr & DIMATTR_INVALID, 0u);
    DimLeaderAttr future = current;
    future.Settings.Version = 0;
    rec.SetEntityProc("CQoDimLeaderProc", &future, sizeof future);
    EXPECT_EQ(proc.GetExAttr(&rec, &read), 0);
}

TEST_F(LeaderDimension, AZoomScalesTheTextSettingButNotTheBalloonRadius) {
    CQoDtbRecord rec = Written();
    CQoDimLeaderProc proc;
    DPoint uneven{2, 3};
    EXPECT_EQ(proc.GetZoomScale(&rec, &uneven), 1);
    EXPECT_EQ(uneven.y, 3);
    const DPoint centre{0, 0}, factors{2, 2};
    proc.ZoomRecord(&rec, &centre, &factors, 1);
    DimLeaderAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_EQ(attr.Settings.Head.DimAttr & DIMATTR_INVALID, 0u);
    EXPECT_EQ(attr.Settings.CharInfo.Height, 5);
    EXPECT_EQ(attr.Ballrad, 5);
}

TEST_F(LeaderDimension, APickOnTheLeaderLineFindsTheWholeLeader) {
    auto node = Leader();
    CDtPolyLine leader = DimPolyline({{0, 0}, {10, 10}});
    ASSERT_EQ(node->MakeDimension(leader, DPoint{30, 10}, "A", nullptr), 1);
    ASSERT_EQ(DimActiveLayer(fig), 1);
    const long no = node->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);
    const std::vector<SchElem> hits = DimPickWhole(fig, dtb, DPoint{5, 5.2}, 0.5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].ElemNo, static_cast<std::uint32_t>(no));
    EXPECT_LT(hits[0].Dist, 0.5);
}

}  // namespace
