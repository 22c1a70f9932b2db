// Serial linear dimensions: targets kept sorted and refused when they would measure
// nothing, chains built and read back through the database, shared extension lines drawn
// once, arrowheads along a chain of narrow and wide members, and the node's block.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_ext_line.h"
#include "cad/kernel/dimension/qo_dim_line.h"
#include "cad/kernel/dimension/qo_dim_line_proc.h"
#include "cad/kernel/dimension/qo_dim_node_testing.h"
#include "cad/kernel/dimension/qo_dim_serial.h"
#include "cad/kernel/dimension/qo_dim_serial_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"

namespace {

// The two arguments are the arrow shapes at the start and at the end of the dimension line, in the
// order in which Tips returns them.
DimInfo Setting(int tips, int tipe) {
    DimInfo info = DimLineSetting();
    info.Attr |= DIMINFO_NOJUNCTION;
    info.LineAttr.Tips = static_cast<std::uint8_t>(tips);
    info.LineAttr.Tipe = static_cast<std::uint8_t>(tipe);
    return info;
}

DtElement Point(double x, double y) { return DimPointTarget(x, y); }
DtElement Line(double x1, double y1, double x2, double y2) { return DimLineTarget(x1, y1, x2, y2); }

// A null line yields an empty list, so a comparison with an expected pair fails instead of the run
// crashing on the pointer.
std::vector<int> Tips(CQoDimEntity* line) {
    EXPECT_NE(dynamic_cast<CQoDimTipArrow*>(line), nullptr);
    if (line == nullptr) return {};
    return {line->GetTips(), line->GetTipe()};
}

class SerialDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        // The narrow switch is static and outlives a test, so it is put back here in case an
        // earlier test stopped halfway with it set.
        CQoDimLine::DisableNarrowProc(0);
    }
    // Gives a chain that has its settings and targets on the x axis but no members yet; the caller
    // still has to call MakeDimension. The coordinates may come in any order, because
    // AddElemAndSort puts them in place.
    std::unique_ptr<CQoDimLSerial> Chain(const std::vector<double>& xs, const DimInfo& setting) {
        auto node = std::make_unique<CQoDimLSerial>(&fig);
        node->SetDimInfo(&setting);
        for (double x : xs) EXPECT_GE(node->AddElemAndSort(Point(x, 0), 1), 0);
        return node;
    }

    CTestSettingsFig fig;
    int dtb = -1;
};

// AddElemAndSort returns the index at which the target ended up, or -1 when it is refused, so the
// expected values here also spell out the sort order along x.
TEST_F(SerialDimension, TargetsAreSortedAndUselessOnesRefused) {
    CQoDimLSerial node(&fig);
    EXPECT_EQ(node.AddElemAndSort(Point(20, 0), 1), 0);
    EXPECT_EQ(node.AddElemAndSort(Point(0, 5), 1), 0);  // sorts before the first
    // The list holds x = 0 and x = 20 by now, so 10 goes between them at index 1 and pushes 20 to
    // index 2.
    EXPECT_EQ(node.AddElemAndSort(Point(10, 3), 1), 1);
    EXPECT_EQ(node.GetElem(2).Elem.Point.x, 20);
    EXPECT_EQ(node.AddElemAndSort(Point(10, 3), 1), -1);       // the same target
    EXPECT_EQ(node.AddElemAndSort(Point(10, 9), 1), -1);       // the same place along the line
    EXPECT_EQ(node.GetElemCount(), 3);
    // A line target takes its place by its x as a point does: 30 comes after 0, 10 and 20, at
    // index 3.
    EXPECT_EQ(node.AddElemAndSort(Line(30, 0, 30, 10), 1), 3);
    EXPECT_EQ(node.AddElemAndSort(Point(30, 20), 1), -1);      // on a line target
    EXPECT_EQ(node.AddElemAndSort(Line(30, 12, 30, 14), 1), -1);  // collinear with it
    EXPECT_EQ(node.AddElemAndSort(Line(40, 0, 45, 10), 1), -1);   // not parallel
    DtElement arc{};
    arc.Kind = kDtElemArc;
    EXPECT_EQ(node.AddElemAndSort(arc, 1), -1);
    // An index past the end gives an empty element rather than a failure.
    EXPECT_EQ(node.GetElem(9).Kind, kDtElemEmpty);
    // SetElem turns down an arc as AddElemAndSort does, but reports it with 0 instead of -1.
    EXPECT_EQ(node.SetElem(0, arc), 0);
}

TEST_F(SerialDimension, TooFewTargetsBuildNothing) {
    const DimInfo setting = Setting(1, 1);
    auto one = Chain({0}, setting);
    EXPECT_EQ(one->MakeDimension(DPoint{0, 10}, 0, nullptr), 0);
    EXPECT_EQ(one->GetEntCount(), 0);
    CQoDimLSerial same(&fig);
    same.SetDimInfo(&setting);
    // The two targets differ in y only, so along the measured x direction their distance is 5 - 5
    // = 0 and no member can be made.
    EXPECT_EQ(same.MakeDimension(Point(5, 0), Point(5, 8), DPoint{0, 10}, 0, nullptr, nullptr), 0);
    EXPECT_EQ(same.GetEntCount(), 0);
}

TEST_F(SerialDimension, FourTargetsShareExtensionLinesAndReadBack) {
    const DimInfo setting = Setting(1, 1);
    // The targets are given out of order on purpose; the members must still run 0-10, 10-20 and
    // 20-30.
    auto node = Chain({30, 0, 20, 10}, setting);
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    ASSERT_EQ(node->GetDimensionCount(), 3);
    // Each inner extension line is drawn by the member on its left only.
    for (int i = 0; i < 3; ++i) {
        // With i = 1 the member spans 10 to 20: its first extension line exists but is hidden,
        // because member 0 already draws the one at 10.
        SCOPED_TRACE(i);
        ASSERT_NE(node->FindExtLine(i, 0), nullptr);
        ASSERT_NE(node->FindExtLine(i, 1), nullptr);
        EXPECT_EQ(node->FindExtLine(i, 0)->IsVisible(), i == 0 ? 1 : 0);
        EXPECT_EQ(node->FindExtLine(i, 1)->IsVisible(), 1);
        DtLine d{};
        ASSERT_TRUE(node->FindDimensionLine(i)->GetLine(&d));
        EXPECT_NEAR(d.Start.x, 10.0 * i, 1e-9);
        EXPECT_NEAR(d.End.x, 10.0 * i + 10, 1e-9);
        EXPECT_NEAR(d.Start.y, 10, 1e-9);
    }
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);

    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Dimension::LSerial");
    EXPECT_STREQ(rec.GetEntityProcName(), "CQoDimLSerialProc");
    std::uint32_t size = 0;
    // GetExAttr has two forms: one hands out the stored block with its size, the other reads it
    // into a DimLSerialAttr and returns 1 on success.
    CQoDimLSerialProc proc;
    ASSERT_NE(proc.GetExAttr(&rec, &size), nullptr);
    EXPECT_EQ(size, sizeof(DimLSerialAttr));
    DimLSerialAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    // The comparison is for equality, so a stray bit such as DIMATTR_INVALID would fail here too.
    EXPECT_EQ(attr.Settings.Head.DimAttr, DIMATTR_SERIAL | DIMATTR_TOPLEVEL);
    EXPECT_EQ(attr.Settings.Version, 30);
    EXPECT_EQ(attr.BuildEntCount, 3);
    EXPECT_EQ(attr.ELExtension, 2);

    CQoDimLSerial back(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
    EXPECT_EQ(back.GetDimensionCount(), 3);
    // Three members have six ends, but neighbours share two of them, which leaves four elements
    // recovered from the sub-dimensions.
    ASSERT_EQ(back.GetElemCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back.GetElem(i).Elem.Point.x, 10.0 * i, 1e-9) << i;
    EXPECT_NEAR(back.GetDrawPoint().y, 10, 1e-9);
    // The chain measures along x, so its extension lines stand at 90 degrees.
    EXPECT_NEAR(back.GetExtAngle(), 90, 1e-9);
    ASSERT_NE(back.GetDimInfo(), nullptr);
    EXPECT_EQ(back.GetDimInfo()->ELExtension, 2);
    // A linear dimension's record is refused as a serial one.
    CQoDimLine single(&fig);
    // The linear dimension is built and written properly, so that the refusal below comes from the
    // kind of record and not from a broken one.
    single.SetDimInfo(&setting);
    ASSERT_EQ(single.MakeDimension(DPoint{0, 0}, DPoint{5, 0}, DPoint{0, 5}, 0, nullptr, nullptr), 1);
    const long lineNo = single.Write(&fig.dtbCtrl, dtb, 0);
    CQoDimLSerial wrong(&fig);
    EXPECT_LT(wrong.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(lineNo)), 0);
}

TEST_F(SerialDimension, MovingTheLineAndFindingMembersByPoint) {
    auto node = Chain({0, 10, 20}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    POSITION first = nullptr, second = nullptr;
    // The return value is the number of members found at the point: one inside a member, two on a
    // shared extension line, with the second position filled in for the latter.
    EXPECT_EQ(node->FindDimension(DPoint{5, 3}, &first, &second), 1);
    EXPECT_EQ(node->GetEntAt(first), node->FindDimension(0));
    EXPECT_EQ(node->FindDimension(DPoint{10, 3}, &first, &second), 2);  // the shared line
    EXPECT_EQ(node->GetEntAt(second), node->FindDimension(1));
    // The return value tells whether the point lies within the chain, and the code tells where: 0
    // before the first target, 4 inside the second member, 6 past the last target.
    int code = -1;
    EXPECT_EQ(node->CheckPointPosition(DPoint{17, 0}, &code), 1);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(node->CheckPointPosition(DPoint{-3, 0}, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(node->CheckPointPosition(DPoint{25, 0}, &code), 0);
    EXPECT_EQ(code, 6);

    // Only the distance across the measuring direction counts: the new line goes to y = -8, while
    // the x of 3 leaves the members' ends at 0, 10 and 20.
    ASSERT_EQ(node->ModifyDimension(DPoint{3, -8}), 1);
    for (int i = 0; i < 2; ++i) {
        DtLine d{};
        ASSERT_TRUE(node->FindDimensionLine(i)->GetLine(&d));
        EXPECT_NEAR(d.Start.y, -8, 1e-9);
        EXPECT_NEAR(d.Start.x, 10.0 * i, 1e-9);
    }
    EXPECT_EQ(node->GetDrawPoint().y, -8);
    // The rebuilt chain must still leave the joint at x = 10 to the left member.
    EXPECT_EQ(node->FindExtLine(1, 0)->IsVisible(), 0);
}

TEST_F(SerialDimension, NewSettingRebuildsKeepingArrowsAndAffixes) {
    auto node = Chain({0, 10, 20}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    // Shape 3 differs from the setting's 1, so the check below can tell kept arrows from those
    // taken from the setting.
    node->FindDimensionLine(1)->SetTip(3, 3);
    auto* text = dynamic_cast<CQoDimText*>(node->FindDimText(1));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->ModifyPrefix("約"), 1);
    // The chain is written before the changes so that the rebuilds replace parts that already have
    // records, which the last write then has to clear away.
    ASSERT_GT(node->Write(&fig.dtbCtrl, dtb, 0), 0);

    DimInfo wider = Setting(1, 1);
    wider.ELOffset = 4;
    // Keeping comes first: the pass with 0 puts the arrows back to the setting's {1, 1}, after
    // which there would be nothing left to keep.
    for (int keep : {1, 0}) {
        SCOPED_TRACE(keep);
        ASSERT_EQ(node->ModifyDimension(wider, keep), 1);
        ASSERT_EQ(node->GetDimensionCount(), 2);
        EXPECT_EQ(node->GetDimInfo()->ELOffset, 4);
        EXPECT_EQ(Tips(node->FindDimensionLine(1)), keep == 1 ? (std::vector<int>{3, 3}) : (std::vector<int>{1, 1}));
        // The text is looked up anew because a rebuild replaces the parts, and the earlier pointer
        // belongs to the chain before it. The prefix survives both passes, unlike the arrows.
        auto* now = dynamic_cast<CQoDimText*>(node->FindDimText(1));
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now->GetPrefix(), "約");
        DtLine ext{};
        ASSERT_TRUE(node->FindExtLine(0, 0)->GetLine(&ext));
        EXPECT_NEAR(ext.Start.y, 4, 1e-9);  // the new gap from the measured point
        EXPECT_EQ(node->FindExtLine(1, 0)->IsVisible(), 0);
    }
    // The replaced parts go at the next write; the chain reads back whole.
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    CQoDimLSerial back(&fig);
    // Reading back checks that no replaced part is still linked to the chain: two members are
    // expected, not the old ones as well, and no invalid mark.
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back.GetDimensionCount(), 2);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
}

TEST_F(SerialDimension, NeighboursDisagreeingOnTheirSharedTargetTakeTheDrawnOne) {
    auto node = Chain({0, 10, 20}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    auto* hidden = dynamic_cast<CQoDimExtLine*>(node->FindExtLine(1, 0));
    ASSERT_NE(hidden, nullptr);
    // The case depends on the edited line being the hidden one; if it were drawn, its base would
    // be the one to win.
    ASSERT_EQ(hidden->IsVisible(), 0);
    DimExtLineAttr attr{};
    hidden->GetExtLineAttr(&attr);
    // The right member now claims (10,-3) for the shared target while the left one, whose line is
    // drawn, keeps (10,0). The written record holds both, and only reading it back settles the
    // matter.
    attr.Base.Point = DPoint{10, -3};
    hidden->SetExtLineAttr(attr);
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);

    CQoDimLSerial back(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
    ASSERT_EQ(back.GetDimensionCount(), 2);
    auto* second = dynamic_cast<CQoDimLine*>(back.FindDimension(1));
    ASSERT_NE(second, nullptr);
    // Both the member's own base and the chain's element list are checked, since a repair of only
    // one would leave them at odds.
    const DtElement shared = second->GetBaseElem(0);
    EXPECT_EQ(shared.Elem.Point.x, 10);
    EXPECT_EQ(shared.Elem.Point.y, 0);
    ASSERT_EQ(back.GetElemCount(), 3);
    EXPECT_EQ(back.GetElem(1).Elem.Point.y, 0);
}

TEST_F(SerialDimension, StretchedMembersPushOrSwallowTheirNeighbours) {
    // Flattens the chain to start and end x of each member in order, so a chain of 0-10 and 10-35
    // gives {0, 10, 10, 35}.
    auto spans = [](CQoDimLSerial& node) {
        std::vector<double> out;
        for (int i = 0; i < node.GetDimensionCount(); ++i) {
            DtLine d{};
            EXPECT_TRUE(node.FindDimensionLine(i)->GetLine(&d));
            out.push_back(d.Start.x);
            out.push_back(d.End.x);
        }
        return out;
    };
    const DimInfo setting = Setting(1, 1);
    struct Case {
        const char* name;
        double to;
        int moveOthers;
        std::vector<double> spans;
    };
    // The member dragged is the second one, 10 to 20. At 25 its neighbour shrinks to 25-30; at 35
    // it has passed 30 and the neighbour has no length left; with the others moving, the end goes
    // 2 to the right and the neighbour becomes 22-32.
    const Case cases[] = {
        {"the neighbour gives way", 25, 0, {0, 10, 10, 25, 25, 30}},
        {"the neighbour is swallowed", 35, 0, {0, 10, 10, 35}},
        {"the others follow", 22, 1, {0, 10, 10, 22, 22, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stretching changes the chain, so each case starts from a fresh one.
        auto node = Chain({0, 10, 20, 30}, setting);
        ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
        // StretchDimension wants a position in the entity list, so the member found by index is
        // turned into one by FindEnt.
        ASSERT_EQ(node->StretchDimension(node->FindEnt(node->FindDimension(1), nullptr),
                                         DPoint{c.to, 0}, 0, c.moveOthers),
                  1);
        const std::vector<double> got = spans(*node);
        ASSERT_EQ(got.size(), c.spans.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.spans[i], 1e-9) << i;
        // Two numbers describe a member and n members have n + 1 targets: six numbers give 6 / 2 +
        // 1 = 4, and the swallowed case gives 4 / 2 + 1 = 3.
        EXPECT_EQ(node->GetElemCount(), static_cast<int>(c.spans.size() / 2 + 1));
    }
}

TEST_F(SerialDimension, LineTargetsTurnIntoPoints) {
    CQoDimLSerial node(&fig);
    const DimInfo setting = Setting(1, 1);
    node.SetDimInfo(&setting);
    ASSERT_GE(node.AddElemAndSort(Line(0, -10, 0, -2), 1), 0);  // the line ends below the dimension line
    ASSERT_GE(node.AddElemAndSort(Point(10, 0), 1), 0);
    ASSERT_GE(node.AddElemAndSort(Line(20, -5, 20, 30), 1), 0);  // it crosses the dimension line
    ASSERT_EQ(node.MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    ASSERT_EQ(CQoDimLSerial::LineToPoint(&node), 1);
    struct Want {
        int index;
        double x, y;
    };
    // The first line stops at y = -2, short of the dimension line at y = 10, so its nearer end
    // (0,-2) becomes the point. The third runs from -5 to 30 and is met at (20,10). The point
    // target stays as it was.
    for (const Want& w : {Want{0, 0, -2}, Want{1, 10, 0}, Want{2, 20, 10}}) {
        SCOPED_TRACE(w.index);
        const DtElement e = node.GetElem(w.index);
        EXPECT_EQ(e.Kind, kDtElemPoint);
        EXPECT_NEAR(e.Elem.Point.x, w.x, 1e-9);
        EXPECT_NEAR(e.Elem.Point.y, w.y, 1e-9);
    }
    auto* last = dynamic_cast<CQoDimLine*>(node.FindDimension(1));
    ASSERT_NE(last, nullptr);
    // The conversion has to reach the member's own base as well as the chain's element list.
    EXPECT_EQ(last->GetBaseElem(1).Kind, kDtElemPoint);
}

TEST_F(SerialDimension, AddedTargetsExtendTheChain) {
    // The chain starts as the single member 0-20, and the three additions split it, extend it to
    // the left and extend it to the right.
    auto node = Chain({0, 20}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    ASSERT_EQ(node->AddDimension(DPoint{10, 0}, nullptr), 1);   // in the middle
    ASSERT_EQ(node->AddDimension(DPoint{-10, 0}, nullptr), 1);  // before the head
    ASSERT_EQ(node->AddDimension(DPoint{35, 0}, nullptr), 1);   // after the tail
    // A target at a place already taken adds nothing and returns 0, so the count below stays at
    // four members.
    EXPECT_EQ(node->AddDimension(DPoint{35, 0}, nullptr), 0);
    ASSERT_EQ(node->GetDimensionCount(), 4);
    const double ends[][2] = {{-10, 0}, {0, 10}, {10, 20}, {20, 35}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        DtLine d{};
        ASSERT_TRUE(node->FindDimensionLine(i)->GetLine(&d));
        EXPECT_NEAR(d.Start.x, ends[i][0], 1e-9);
        EXPECT_NEAR(d.End.x, ends[i][1], 1e-9);
        // The member that led the chain before -10 was added must have given up drawing its first
        // extension line at 0, which the new head's second line now covers.
        EXPECT_EQ(node->FindExtLine(i, 0)->IsVisible(), i == 0 ? 1 : 0);
    }
}

// Members 0-1 and 31-32 are too short for their texts, 1-31 is not.
TEST_F(SerialDimension, OpenTipsAlongNarrowAndWideMembers) {
    // The three lists hold the expected start and end shapes of the members 0-1, 1-31 and 31-32,
    // in the form that Tips returns.
    struct Case {
        int tips, tipe;
        std::vector<int> first, middle, last;
    };
    const Case cases[] = {
        {5, 5, {5, 5}, {5, 5}, {0, 5}},  // the open shape on both ends of narrow ends
        {5, 1, {5, 0}, {5, 1}, {0, 5}},  // only the chain's ends show it
        {1, 1, {0, 0}, {1, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The trace label joins the two shapes as digits: 5 and 1 show as 51.
        SCOPED_TRACE(c.tips * 10 + c.tipe);
        auto node = Chain({0, 1, 31, 32}, Setting(c.tips, c.tipe));
        ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
        ASSERT_EQ(node->GetDimensionCount(), 3);
        // Members of length 1 are narrow and the one of length 30 is not; the arrow expectations
        // below rest on that split.
        EXPECT_NE(node->FindDimension(0)->GetDimAttr() & DIMATTR_NARROW, 0u);
        EXPECT_EQ(node->FindDimension(1)->GetDimAttr() & DIMATTR_NARROW, 0u);
        EXPECT_NE(node->FindDimension(2)->GetDimAttr() & DIMATTR_NARROW, 0u);
        EXPECT_EQ(Tips(node->FindDimensionLine(0)), c.first);
        EXPECT_EQ(Tips(node->FindDimensionLine(1)), c.middle);
        EXPECT_EQ(Tips(node->FindDimensionLine(2)), c.last);
        // Narrow ends carry the dimension line on outwards.
        EXPECT_NE(node->FindExtDimensionLine(0, 0), nullptr);
        // The second argument picks the side: 0 for the outward line at the first member's start,
        // 1 for the one at the last member's end.
        EXPECT_NE(node->FindExtDimensionLine(2, 1), nullptr);
    }
}

// A narrow member at a chain's end carries its text on the dimension line carried on
// outwards: the text stands at that line's end.
TEST_F(SerialDimension, NarrowEndsCarryTheirTextsOnTheLineCarriedOutwards) {
    auto node = Chain({0, 1, 31, 32}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    // Each pair names a member and the side on which it faces out of the chain: member 0 at its
    // start, member 2 at its end.
    for (const auto& [member, second] : {std::pair{0, 0}, std::pair{2, 1}}) {
        SCOPED_TRACE(member);
        CQoDimEntity* carried = node->FindExtDimensionLine(member, second);
        ASSERT_NE(carried, nullptr);
        EXPECT_NE(carried->GetDimAttr() & DIMATTR_TEXTLINE, 0u);
        DtLine line{};
        ASSERT_TRUE(carried->GetLine(&line));
        DPoint base{};
        unsigned char hbase = 0, vbase = 0;
        double angle = 0;
        // GetText fills in the base point, both alignments and the angle, but only the base point
        // matters here, as it has to coincide with the end of the carried line.
        node->FindDimText(member)->GetText(&base, &hbase, &vbase, &angle);
        EXPECT_NEAR(base.x, line.End.x, 1e-9);
        EXPECT_NEAR(base.y, line.End.y, 1e-9);
    }
}

TEST_F(SerialDimension, BlockVersions) {
    auto node = Chain({0, 10}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CQoDimLSerialProc proc;
    DimLSerialAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);

    // A version-1 block in the float layout reads with Fpunder as DigitsZero.
    DimLSerialAttrOld old{};
    // The head is taken from the valid current block, so that only the layout and the version
    // differ from it.
    old.Settings.Head = attr.Settings.Head;
    old.Settings.Version = 1;
    old.Settings.Height = 3.5f;
    old.Settings.Fpunder = 3;
    old.ELOffset = 1.5f;
    // The block is put into the record directly, because SetExAttr would store it in the current
    // layout.
    rec.SetEntityProc("CQoDimLSerialProc", &old, sizeof old);
    DimLSerialAttr read{};
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Settings.Version, 1);
    // 3.5 and 1.5 have exact float representations, so widening them to double loses nothing and
    // the comparison can be exact.
    EXPECT_EQ(read.Settings.CharInfo.Height, 3.5);
    EXPECT_EQ(read.ELOffset, 1.5);
    EXPECT_EQ(read.DigitsZero, 3);
    // Writing replaces it by the current block.
    ASSERT_EQ(proc.SetExAttr(&rec, &attr), 1);
    // The size is asked for again because it shows which layout the record now holds.
    std::uint32_t size = 0;
    proc.GetExAttr(&rec, &size);
    EXPECT_EQ(size, sizeof(DimLSerialAttr));
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Settings.Version, 30);

    // Unknown versions and short blocks.
    DimLSerialAttr future = attr;
    // Version 31 is one above the current 30. The read reports failure with 0 but still hands over
    // the version it found.
    future.Settings.Version = 31;
    rec.SetEntityProc("CQoDimLSerialProc", &future, sizeof future);
    EXPECT_EQ(proc.GetExAttr(&rec, &read), 0);
    EXPECT_EQ(read.Settings.Version, 31);
    // The block claims the current version yet holds only 40 bytes. Reading it counts as done, and
    // the invalid bit in the result is what tells the caller that data was cut off.
    rec.SetEntityProc("CQoDimLSerialProc", &attr, 40);
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_NE(read.Settings.Head.DimAttr & DIMATTR_INVALID, 0u);

    // The loader widens a float block.
    rec.SetEntityProc("CQoDimLSerialProc", &old, sizeof old);
    // GetExAttr above converted the old block only in the result, which still said version 1.
    // TranslateRecord changes the record itself, so size and version are both current afterwards
    // while ELOffset keeps its value.
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    proc.GetExAttr(&rec, &size);
    EXPECT_EQ(size, sizeof(DimLSerialAttr));
    ASSERT_EQ(proc.GetExAttr(&rec, &read), 1);
    EXPECT_EQ(read.Settings.Version, 30);
    EXPECT_EQ(read.ELOffset, 1.5);
}

TEST_F(SerialDimension, SingleArrowMeasuresOneTargetAndRestoresNarrowProcessing) {
    const DtLine ref{{0, -5}, {0, 5}};
    // Both states of the switch are tried, since always resetting it to 0 after the build would
    // pass with the first alone.
    for (int before : {0, 1}) {
        SCOPED_TRACE(before);
        CQoDimLine::DisableNarrowProc(before);
        CQoDimLSerial node(&fig);
        const DimInfo setting = Setting(1, 1);
        node.SetDimInfo(&setting);
        ASSERT_EQ(node.MakeDimSArrow(ref, Point(20, 0), DPoint{0, 10}, 0, nullptr, nullptr), 1);
        EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), before);
        EXPECT_NE(node.GetDimAttr() & DIMATTR_SARROW, 0u);
        ASSERT_EQ(node.GetDimensionCount(), 1);
        EXPECT_NE(node.FindDimension(0)->GetDimAttr() & DIMATTR_SARROW, 0u);
        // The arrow sits at the target only; the placement end has no extension line.
        EXPECT_EQ(Tips(node.FindDimensionLine(0)), (std::vector<int>{0, 1}));
        EXPECT_EQ(node.FindExtLine(0, 0)->IsVisible(), 0);
        EXPECT_EQ(node.FindExtLine(0, 1)->IsVisible(), 1);
        // The missing arrow at the placement end is also recorded in the chain's settings, not
        // just on the dimension line.
        EXPECT_EQ(node.GetDimInfo()->LineAttr.Tips, 0);
        DPoint measured{};
        // Index 1 is the second end of the member, where the target lies; the first end is only
        // the placement point.
        EXPECT_EQ(node.GetMesPointIndex(&measured), 1);
        EXPECT_EQ(measured.x, 20);
        // The text sits half its width in from the placement end, not in the middle.
        DRect box{};
        // The line runs from 0 to 20. Text starting at x = 0 and ending before 10 stays in the
        // first half, whereas centred text would straddle 10.
        ASSERT_TRUE(node.FindDimText(0)->GetTextRect(&box, nullptr, fig.GetFontStyleCtrl()));
        EXPECT_NEAR(box.Min.x, 0, 1e-6);
        EXPECT_LT(box.Max.x, 10);

        // A short single arrow is never narrow; a failed build restores the state as well.
        CQoDimLSerial shortOne(&fig);
        // The length of 1 is the one that makes a chain member narrow in the arrow test above.
        shortOne.SetDimInfo(&setting);
        ASSERT_EQ(shortOne.MakeDimSArrow(ref, Point(1, 0), DPoint{0, 10}, 0, nullptr, nullptr), 1);
        EXPECT_EQ(shortOne.FindDimension(0)->GetDimAttr() & DIMATTR_NARROW, 0u);
        ASSERT_TRUE(shortOne.FindDimText(0)->GetTextRect(&box, nullptr, fig.GetFontStyleCtrl()));
        EXPECT_NEAR((box.Min.x + box.Max.x) / 2, 0.5, 1e-6);  // too long for the line: centred
        CQoDimLSerial failed(&fig);
        failed.SetDimInfo(&setting);
        // Target and placement point both have x = 0, the same as the reference line, so there is
        // no length to measure and the build fails.
        EXPECT_EQ(failed.MakeDimSArrow(ref, Point(0, 20), DPoint{0, 20}, 0, nullptr, nullptr), 0);
        EXPECT_EQ(CQoDimLine::IsDisableNarrowProc(), before);
    }
    CQoDimLine::DisableNarrowProc(0);
}

TEST_F(SerialDimension, DeletingTheMiddleMemberSplitsTheChain) {
    auto node = Chain({0, 10, 20, 30}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    ASSERT_GT(no, 0);
    // The record numbers are taken while the chain is whole, because the members are looked up by
    // index and the deletion changes the chain.
    const unsigned long middle = node->FindDimension(1)->GetElemNo();
    const unsigned long last = node->FindDimension(2)->GetElemNo();
    CQoDimLineProc lineProc;
    ASSERT_EQ(lineProc.DeleteNode(node.get(), middle, nullptr), 1);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(last), &rec), 0);
    // A changed father shows that the remaining member's record no longer hangs under the chain.
    EXPECT_NE(rec.GetDtbRecordPtr()->Rec.Link.Father, static_cast<std::uint32_t>(no));
    // The last member, now alone, draws the extension line it shared.
    CQoDimLine back(&fig);
    // Reading it as a plain linear dimension works only if the split left it complete in itself.
    // Its first line was hidden before, as the deleted neighbour drew it.
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, last), 0);
    EXPECT_TRUE(back.FindExtLine(0)->IsVisible());
}

TEST_F(SerialDimension, SingleArrowRecordsRefuseUnevenZooms) {
    auto node = Chain({0, 10}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    // Setting the bit by hand on an ordinary chain is enough here, since the calls below work on
    // the written record and its attributes.
    node->SetDimAttr(node->GetDimAttr() | DIMATTR_SARROW);
    const long no = node->Write(&fig.dtbCtrl, dtb, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CQoDimLSerialProc proc;
    EXPECT_STREQ(proc.GetName(&rec), "片矢寸法");
    DPoint even{2, 2}, uneven{2, 3};
    // Equal factors pass with 1. Unequal ones return 0 and are evened out in place to the x
    // factor: {2, 3} becomes {2, 2}.
    EXPECT_EQ(proc.GetZoomScale(&rec, &even), 1);
    EXPECT_EQ(proc.GetZoomScale(&rec, &uneven), 0);
    EXPECT_EQ(uneven.x, 2);
    EXPECT_EQ(uneven.y, 2);
    const DPoint centre{0, 0}, factors{1, 2};
    // Zooming anyway by 1 and 2 does not stretch the dimension quietly; the record comes back
    // marked invalid.
    proc.ZoomRecord(&rec, &centre, &factors, 1);
    DimLSerialAttr attr{};
    ASSERT_EQ(proc.GetExAttr(&rec, &attr), 1);
    EXPECT_NE(attr.Settings.Head.DimAttr & DIMATTR_INVALID, 0u);
}

// A single-arrow chain has one member, so index 0 is its whole text; the null arguments leave out
// the position outputs.
CString MemberText(CQoDimLSerial& node) {
    return node.FindDimText(0)->GetText(nullptr, nullptr, nullptr, nullptr);
}

TEST_F(SerialDimension, SingleArrowTextMeasuresFromTheReferenceLine) {
    const DtLine ref{{0, -5}, {0, 5}};
    // The reference line stands at x = 0, the placement point at 5 and the target at 20, so the
    // two ways of measuring give 20 - 5 = 15 and 20 - 0 = 20.
    struct Case {
        bool param;
        const char* shown;
    } cases[] = {
        {false, "15"},  // the member alone spans the placement point to the target
        {true, "20"},   // the parameter text takes the distance from the reference line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CQoDimLSerial node(&fig);
        const DimInfo setting = Setting(1, 1);
        node.SetDimInfo(&setting);
        CQoDimParamText text;
        text.SetText(nullptr, "L=", nullptr);
        ASSERT_EQ(node.MakeDimSArrow(ref, Point(20, 0), DPoint{5, 10}, 0, nullptr, c.param ? &text : nullptr), 1);
        const std::string shown = c.param ? std::string("L=") + c.shown : std::string(c.shown);
        EXPECT_STREQ(MemberText(node), shown.c_str());
        // A new setting rebuilds it measuring from the same reference.
        DimInfo wider = setting;
        // The rebuild gets only a new setting, so the same text afterwards shows that the chain
        // kept the reference and the prefix itself.
        wider.ELOffset = 4;
        ASSERT_EQ(node.ModifyDimension(wider, 1), 1);
        ASSERT_EQ(node.GetDimensionCount(), 1);
        EXPECT_STREQ(MemberText(node), shown.c_str());
        // The measured point can be left out when only the index is wanted.
        EXPECT_EQ(node.GetMesPointIndex(nullptr), 1);
    }
}

TEST_F(SerialDimension, DraggingASingleArrowMovesItsFreeEndOrItsTarget) {
    const DtLine ref{{0, -5}, {0, 5}};
    // The parameter text is passed even though it is empty: with it the value is taken from the
    // reference line at x = 0, which is why it can differ from the length of the dimension line.
    auto make = [&]() {
        auto node = std::make_unique<CQoDimLSerial>(&fig);
        const DimInfo setting = Setting(1, 1);
        node->SetDimInfo(&setting);
        CQoDimParamText text;
        EXPECT_EQ(node->MakeDimSArrow(ref, Point(20, 0), DPoint{0, 10}, 0, nullptr, &text), 1);
        return node;
    };
    struct Case {
        DPoint to;
        // As the cases use it, 1 drags the free end and 0 the target, while 4 lets the side on
        // which the point falls decide, overriding the 1 in the value 5.
        unsigned long flags;
        int result;
        double start, end;  // the dimension line afterwards
        const char* shown;
    } cases[] = {
        {{-5, 3}, 1, 1, -5, 20, "20"},   // the free end follows, the value stays
        {{30, 0}, 0, 1, 0, 30, "30"},    // the target moves: measured again from the reference
        {{-20, 0}, 0, 0, 0, 20, "20"},   // a target beyond the free end is refused
        {{40, 0}, 1, 0, 0, 20, "20"},    // a free end beyond the target is refused
        {{40, 0}, 5, 1, 0, 40, "40"},    // unless the side decides: then the target moves
        {{-8, 0}, 4, 1, -8, 20, "20"},   // beyond the free end the side moves the free end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.x + c.flags * 100);
        auto node = make();
        // For the first case the line grows to -5 up to 20, a length of 25, yet the text stays at
        // 20 because the target has not moved from the reference.
        EXPECT_EQ(node->StretchDimSArrow(c.to, c.flags), c.result);
        ASSERT_EQ(node->GetDimensionCount(), 1);
        DtLine d{};
        ASSERT_TRUE(node->FindDimensionLine(0)->GetLine(&d));
        EXPECT_NEAR(d.Start.x, c.start, 1e-9);
        EXPECT_NEAR(d.End.x, c.end, 1e-9);
        // The drag points lie at other heights, such as y = 3, but the dimension line must stay at
        // 10.
        EXPECT_NEAR(d.Start.y, 10, 1e-9);
        EXPECT_STREQ(MemberText(*node), c.shown);
        DPoint measured{};
        EXPECT_EQ(node->GetMesPointIndex(&measured), 1);
        EXPECT_NEAR(measured.x, c.end, 1e-9);
        // The draw point follows the free end, so a later rebuild starts from where the drag left
        // it; in the refused cases it stays at 0.
        EXPECT_NEAR(node->GetDrawPoint().x, c.start, 1e-9);
        // Only the measured side shows its extension line and the target's arrow.
        EXPECT_EQ(node->FindExtLine(0, 0)->IsVisible(), 0);
        // The arrow pair must survive the drag even when the free end was the one that moved.
        EXPECT_EQ(Tips(node->FindDimensionLine(0)), (std::vector<int>{0, 1}));
    }
}

TEST_F(SerialDimension, APickOnAMemberFindsTheWholeChain) {
    auto node = Chain({0, 10, 20}, Setting(1, 1));
    ASSERT_EQ(node->MakeDimension(DPoint{0, 10}, 0, nullptr), 1);
    ASSERT_EQ(DimActiveLayer(fig), 1);
    const long no = node->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);
    // Through the search, as an edit command picks: the chain is the one hit.
    const DPoint pick{15, 10.1};
    // The pick lies over the second member, 0.1 above the dimension line at y = 10 and well within
    // the reach of 0.5. The single hit must carry the chain's record number, not the member's.
    const std::vector<SchElem> hits = DimPickWhole(fig, dtb, pick, 0.5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].ElemNo, static_cast<std::uint32_t>(no));
    EXPECT_NEAR(hits[0].Dist, 0.1, 1e-9);

    // The check itself: the whole-dimension mark only when the command asks for wholes.
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CQoDimLSerialProc proc;
    // The same point is checked straight against the record's proc, so a failure here and not
    // above separates the check from the search around it.
    ExpectWholeHitOnlyForWholeCommands(proc, fig, dtb, rec, pick);
}

}  // namespace
