// Progressive dimensions: signed values on both sides of the origin, jogs that keep texts
// apart, the circle next to the origin, refused points that leave the node as it was, the
// dimension line kept off the points, a new setting carried into the existing parts, the
// four ways of deleting a point, and writing and reading back (the older layout included).
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_line_testing.h"
#include "cad/kernel/dimension/qo_dim_node_testing.h"
#include "cad/kernel/dimension/qo_dim_sr.h"
#include "cad/kernel/dimension/qo_dim_sr_part.h"
#include "cad/kernel/dimension/qo_dim_sr_part_proc.h"
#include "cad/kernel/dimension/qo_dim_sr_proc.h"
#include "cad/kernel/dimension/qo_dim_text.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// The setting: texts 2.5 high with a line space of 1 (one text line is 3.5 across the
// dimension line), the extension line 1 off its point and 2 beyond the dimension line, so
// that a point needs 7.75 between itself and the dimension line.
constexpr double kTextLine = 3.5;
constexpr double kPi = 3.141592653589793;

CQoDimSRPart* PartAt(CQoDimSR& node, double x) {
    POSITION pos = node.GetEntHeadPosition();
    while (pos != nullptr) {
        auto* part = dynamic_cast<CQoDimSRPart*>(node.GetEntNext(pos));
        if (part != nullptr && part->IsDeleteNext() == 0 && std::abs(part->GetSpecPoint().x - x) < 1e-9) return part;
    }
    return nullptr;
}

std::string TextOf(CQoDimSRPart* part) {
    CQoDimEntity* text = part != nullptr ? part->GetEntText() : nullptr;
    return text != nullptr ? std::string(text->GetText(nullptr, nullptr, nullptr, nullptr)) : "(none)";
}

std::vector<DPoint> LeaderOf(CQoDimSRPart* part) {
    std::vector<DPoint> out;
    CDtPolyLine pl;
    if (part == nullptr || part->GetEntLeader() == nullptr || part->GetEntLeader()->GetPolyLine(&pl) == 0) return out;
    for (int i = 0; i < pl.GetCount(); ++i) {
        DPoint p{};
        pl.GetPoint(i, &p);
        out.push_back(p);
    }
    return out;
}

void ExpectPoints(const std::vector<DPoint>& got, const std::vector<DPoint>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
    }
}

std::vector<double> SpecXs(CQoDimSR& node) {
    std::vector<double> xs;
    POSITION pos = node.GetEntHeadPosition();
    while (pos != nullptr)
        if (auto* part = dynamic_cast<CQoDimSRPart*>(node.GetEntNext(pos))) xs.push_back(part->GetSpecPoint().x);
    return xs;
}

class ProgressiveDimension : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        setting = DimLineSetting();
    }
    // The points along y = 0 (the first is the origin), the dimension line at y = 20.
    std::unique_ptr<CQoDimSR> Make(const std::vector<double>& xs, double angle = 0.0) {
        auto node = std::make_unique<CQoDimSR>(&fig);
        node->SetDimInfo(&setting);
        node->SetDimAngle(angle, 1);
        CDPointArray points;
        for (double x : xs) points.Add(DPoint{x, 0});
        EXPECT_EQ(node->MakeDimension(points, DPoint{0, 20}, nullptr), 1);
        return node;
    }
    long Store(CQoDimSR& node) {
        const long no = node.Write(&fig.dtbCtrl, dtb, 0);
        EXPECT_GT(no, 0);
        return no;
    }
    std::unique_ptr<CQoDimSR> Load(long no) {
        auto node = std::make_unique<CQoDimSR>(&fig);
        EXPECT_GE(node->Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(no)), 0);
        return node;
    }
    int DeletePart(CQoDimSR& node, double x) {
        CQoDimSRPart* part = PartAt(node, x);
        EXPECT_NE(part, nullptr);
        CQoDtbRecord rec;
        if (part == nullptr || fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(part->GetElemNo()), &rec) < 0) return -1;
        return fig.dtbCtrl.Delete(rec);
    }

    CTestSettingsFig fig;
    int dtb = -1;
    DimInfo setting{};
    CQoDimSRLeaderProc leaderProc;
};

TEST(ProgressiveDimensionAngle, IsFoldedIntoAHalfTurnOnlyWhenAsked) {
    const struct {
        double angle;
        int normalise;
        double want;
    } cases[] = {{200, 1, 20}, {180, 1, 0}, {360, 1, 0}, {-360, 1, 0}, {-30, 1, 150}, {90, 1, 90}, {200, 0, 200}};
    for (const auto& c : cases) {
        CQoDimSR node;
        node.SetDimAngle(c.angle, c.normalise);
        EXPECT_NEAR(node.GetDimAngle(), c.want, 1e-9) << c.angle << " " << c.normalise;
    }
}

TEST_F(ProgressiveDimension, PointsOnBothSidesCarrySignedValues) {
    auto node = Make({0, 30, -30});
    EXPECT_EQ(SpecXs(*node), (std::vector<double>{-30, 0, 30}));
    ASSERT_EQ(node->GetPointCount(), 3);
    EXPECT_EQ(node->GetPoint(0).x, -30);
    EXPECT_EQ(TextOf(PartAt(*node, 0)), " 0");
    EXPECT_EQ(TextOf(PartAt(*node, 30)), " 30");
    EXPECT_EQ(TextOf(PartAt(*node, -30)), "-30");
    EXPECT_EQ(PartAt(*node, 0)->GetDimAttr() & DIMATTR_FIRST, DIMATTR_FIRST);
    EXPECT_EQ(PartAt(*node, 0)->GetEntArrow(), nullptr);
    EXPECT_EQ(PartAt(*node, -30)->GetEntLeader()->GetSide(), -1);
    EXPECT_EQ(PartAt(*node, 30)->GetEntLeader()->GetSide(), 1);
    EXPECT_EQ(PartAt(*node, 0)->GetEntLeader()->GetSide(), 0);
    // The extension line starts 1 off its point and reaches 2 beyond the dimension line.
    ExpectPoints(LeaderOf(PartAt(*node, 30)), {{30, 1}, {30, 20}});
    DtLine arrow{};
    ASSERT_TRUE(PartAt(*node, 30)->GetEntArrow()->GetLine(&arrow));
    EXPECT_NEAR(arrow.Start.x, 0, 1e-9);
    EXPECT_NEAR(arrow.End.x, 30, 1e-9);
    EXPECT_NEAR(arrow.End.y, 18, 1e-9);
    EXPECT_EQ(PartAt(*node, 30)->GetEntArrow()->IsVisible(), 0);  // no arrows without Attr bit 5
    DPoint base{};
    double angle = 0;
    PartAt(*node, 30)->GetEntText()->GetText(&base, nullptr, nullptr, &angle);
    EXPECT_NEAR(base.y, 20.625, 1e-9);  // a quarter character beyond the dimension line
    EXPECT_NEAR(angle, 90, 1e-9);

    setting.Attr |= DIMINFO_SR_NOSIGN;
    auto bare = Make({0, 30, -30});
    EXPECT_EQ(TextOf(PartAt(*bare, 0)), "0");
    EXPECT_EQ(TextOf(PartAt(*bare, -30)), "30");
    setting.Attr = (setting.Attr & ~DIMINFO_SR_NOSIGN) | DIMINFO_SR_ARROW | DIMINFO_SR_NOORIGIN;
    auto arrows = Make({0, 30});
    EXPECT_EQ(PartAt(*arrows, 0)->GetEntText()->IsVisible(), 0);
    EXPECT_EQ(PartAt(*arrows, 30)->GetEntArrow()->IsVisible(), 1);
}

TEST_F(ProgressiveDimension, TextsWithinOneLineOfTheirNeighbourJog) {
    auto node = Make({0, 30, 32, 50});
    CQoDimSRPart* near = PartAt(*node, 32);
    EXPECT_NEAR(near->GetDrawPoint().x, 30 + kTextLine, 1e-9);
    EXPECT_NE(near->GetEntLeader()->GetDimAttr() & DIMATTR_NARROW, 0u);
    // Up the extension line, across to one text line beyond the neighbour, up to the line.
    ExpectPoints(LeaderOf(near), {{32, 1}, {32, 13.5}, {33.5, 16}, {33.5, 20}});
    EXPECT_NEAR(PartAt(*node, 50)->GetDrawPoint().x, 50, 1e-9);
    EXPECT_EQ(PartAt(*node, 50)->GetEntLeader()->GetDimAttr() & DIMATTR_NARROW, 0u);
    // A point within one line of the origin moves off the origin's text.
    EXPECT_EQ(node->AddDimension(DPoint{-1, 0}), 1);
    EXPECT_NEAR(PartAt(*node, -1)->GetDrawPoint().x, -kTextLine, 1e-9);

    setting.ELExtension = 0;
    auto flat = Make({0, 30, 32});
    ExpectPoints(LeaderOf(PartAt(*flat, 32)), {{32, 1}, {32, 17.5}, {33.5, 20}});
}

TEST_F(ProgressiveDimension, TheCircleStaysOnTheSegmentsNextToTheOrigin) {
    for (int used : {1, 0}) {
        SCOPED_TRACE(used);
        fig.tipInfoCtrl.SetTipUsedFlag(used != 0 ? 0xFFFFu : 0u);
        auto node = Make({0, 30, -30});
        EXPECT_EQ(PartAt(*node, 30)->GetEntArrow()->GetTips(), used != 0 ? 4 : 0);
        EXPECT_EQ(PartAt(*node, -30)->GetEntArrow()->GetTips(), used != 0 ? 4 : 0);
        ASSERT_EQ(node->AddDimension(DPoint{10, 0}), 1);
        EXPECT_EQ(PartAt(*node, 10)->GetEntArrow()->GetTips(), used != 0 ? 4 : 0);
        EXPECT_EQ(PartAt(*node, 30)->GetEntArrow()->GetTips(), 0);
        DtLine arrow{};
        ASSERT_TRUE(PartAt(*node, 30)->GetEntArrow()->GetLine(&arrow));
        EXPECT_NEAR(arrow.Start.x, 10, 1e-9);  // the segment now starts at the new point
    }
}

TEST_F(ProgressiveDimension, RefusedPointsLeaveTheNodeAsItWas) {
    CQoDimSR empty(&fig);
    empty.SetDimInfo(&setting);
    EXPECT_EQ(empty.AddDimension(DPoint{10, 0}), 0);

    auto node = Make({0, 30});
    const struct {
        DPoint p;
        const char* why;
    } refused[] = {{{30, 5}, "the level of a point already measured"},
                   {{10, 25}, "beyond the dimension line"},
                   {{10, 20}, "on the dimension line"},
                   {{10, 15}, "too near the dimension line for its text"}};
    for (const auto& r : refused) {
        EXPECT_EQ(node->AddDimension(r.p), 0) << r.why;
        EXPECT_EQ(node->GetPointCount(), 2) << r.why;
        EXPECT_EQ(SpecXs(*node), (std::vector<double>{0, 30})) << r.why;
    }
    // The new point fits, but the part beyond it can no longer be laid out: nothing stays.
    auto tight = Make({0, 30});
    DimInfo wide = setting;
    wide.ELOffset = 15;
    tight->SetDimInfo(&wide);
    EXPECT_EQ(tight->AddDimension(DPoint{10, -10}), 0);
    EXPECT_EQ(SpecXs(*tight), (std::vector<double>{0, 30}));
    EXPECT_EQ(tight->GetPointCount(), 2);
    EXPECT_EQ(tight->GetDimAttr() & DIMATTR_INVALID, 0u);
    ExpectPoints(LeaderOf(PartAt(*tight, 30)), {{30, 1}, {30, 20}});
}

TEST_F(ProgressiveDimension, TheDimensionLineStaysOffThePoints) {
    auto node = Make({0, 30});
    ASSERT_EQ(node->AddDimension(DPoint{-20, 5}), 1);
    DPoint out{};
    // The band of the points runs from y = 0 to 5, widened by 7.75 at both ends.
    EXPECT_EQ(node->CheckDrawPoint(DPoint{10, 8}, &out), 2);
    EXPECT_NEAR(out.y, 12.75, 1e-9);
    EXPECT_EQ(node->CheckDrawPoint(DPoint{10, -3}, &out), 2);
    EXPECT_NEAR(out.y, -7.75, 1e-9);
    EXPECT_EQ(node->CheckDrawPoint(DPoint{10, 30}, &out), 1);
    EXPECT_NEAR(out.y, 30, 1e-9);

    ASSERT_EQ(node->MoveDrawPoint(DPoint{10, 30}), 1);
    EXPECT_NEAR(node->GetDrawPoint().y, 30, 1e-9);
    for (double x : {-20.0, 0.0, 30.0}) EXPECT_NEAR(PartAt(*node, x)->GetDrawPoint().y, 30, 1e-9) << x;
    EXPECT_EQ(TextOf(PartAt(*node, -20)), "-20");
    // Laying a part out again where it already is changes nothing.
    CQoDimSRPart* part = PartAt(*node, 30);
    EXPECT_EQ(part->MoveDrawPoint(node->GetDrawPoint(), PartAt(*node, 0)->GetDrawPoint(), nullptr, 0), 3);

    // Below the points the extension lines turn round.
    ASSERT_EQ(node->MoveDrawPoint(DPoint{10, -30}), 1);
    ExpectPoints(LeaderOf(PartAt(*node, 30)), {{30, -1}, {30, -30}});
    EXPECT_EQ(TextOf(PartAt(*node, 30)), " 30");
}

TEST_F(ProgressiveDimension, APartMovesAlone) {
    auto node = Make({0, 30});
    CQoDimSRPart* part = PartAt(*node, 30);
    ASSERT_EQ(part->MoveDrawPoint(DPoint{0, 30}, 0, nullptr), 1);
    ExpectPoints(LeaderOf(part), {{30, 1}, {30, 30}});
    DtLine arrow{};
    ASSERT_TRUE(part->GetEntArrow()->GetLine(&arrow));
    EXPECT_NEAR(arrow.End.y, 28, 1e-9);
    // Beyond its measured point the part turns over.
    ASSERT_EQ(part->MoveDrawPoint(DPoint{0, -30}, 0, nullptr), 1);
    ExpectPoints(LeaderOf(part), {{30, -1}, {30, -30}});
    ASSERT_TRUE(part->GetEntArrow()->GetLine(&arrow));
    EXPECT_NEAR(arrow.End.y, -28, 1e-9);
    DPoint base{};
    part->GetEntText()->GetText(&base, nullptr, nullptr, nullptr);
    EXPECT_NEAR(base.y, -30.625, 1e-9);
    EXPECT_EQ(part->MoveDrawPoint(DPoint{0, -3}, 0, nullptr), 0);  // too near its point

    // Mode 1: a text already clear of p only has its segment start at p ...
    auto other = Make({0, 30});
    part = PartAt(*other, 30);
    EXPECT_EQ(part->MoveDrawPoint(DPoint{10, 5}, 1, nullptr), 2);
    ASSERT_TRUE(part->GetEntArrow()->GetLine(&arrow));
    EXPECT_NEAR(arrow.Start.x, 10, 1e-9);
    EXPECT_NEAR(part->GetDrawPoint().x, 30, 1e-9);
    // ... while a text within one line of p moves one line beyond it.
    EXPECT_EQ(part->MoveDrawPoint(DPoint{28, 5}, 1, nullptr), 1);
    EXPECT_NEAR(part->GetDrawPoint().x, 28 + kTextLine, 1e-9);
    EXPECT_EQ(LeaderOf(part).size(), 4u);
    EXPECT_EQ(PartAt(*other, 0)->MoveDrawPoint(DPoint{28, 5}, 1, nullptr), 0);  // not the origin
}

TEST_F(ProgressiveDimension, TextsOnAShelfFromAnOlderFigure) {
    auto node = Make({0, 30});
    // The origin's extension line runs on under its text.
    CQoDimSRLeader* old = PartAt(*node, 0)->GetEntLeader();
    old->SetTextOnShelf(1);
    const DPoint shelfEnd{0, 25};
    old->AddPointPolyLine(&shelfEnd);
    auto back = Load(Store(*node));
    EXPECT_EQ(back->GetTextOnShelf(), 1);
    ASSERT_EQ(back->AddDimension(DPoint{60, 0}), 1);
    CQoDimSRPart* shelf = PartAt(*back, 60);
    EXPECT_EQ(shelf->GetTextOnShelf(), 1);
    const std::vector<DPoint> leader = LeaderOf(shelf);
    ASSERT_EQ(leader.size(), 3u);
    EXPECT_NEAR(leader[2].x, 60, 1e-9);
    EXPECT_GT(leader[2].y, 20 + 2.5);  // the shelf runs on along the text
    EXPECT_EQ(shelf->GetEntText()->GetTextVBase(), 0);
    // Laid out again, the part starts without the shelf.
    ASSERT_EQ(back->MoveDrawPoint(DPoint{0, 25}), 1);
    EXPECT_EQ(LeaderOf(PartAt(*back, 60)).size(), 2u);
}

TEST_F(ProgressiveDimension, PointsSlideAlongTheirExtensionLines) {
    auto node = Make({0, 30});
    ASSERT_EQ(node->MoveSpecPoint(DPoint{7, -10}, 0), 1);
    ExpectPoints(LeaderOf(PartAt(*node, 30)), {{30, -10}, {30, 20}});
    EXPECT_NEAR(node->GetBasePoint().y, -10, 1e-9);
    // Too near the dimension line for every part: none moves.
    EXPECT_EQ(node->MoveSpecPoint(DPoint{7, 15}, 0), 0);
    EXPECT_NEAR(PartAt(*node, 0)->GetSpecPoint().y, -10, 1e-9);
    EXPECT_NEAR(node->GetBasePoint().y, -10, 1e-9);
}

TEST_F(ProgressiveDimension, ANewSettingIsCarriedIntoTheStoredParts) {
    auto node = Make({0, 30, 32});
    Store(*node);
    const unsigned long before = PartAt(*node, 32)->GetEntLeader()->GetElemNo();
    DimInfo bigger = setting;
    bigger.CharInfo.Height = 5;
    bigger.Attr |= DIMINFO_SR_NOSIGN;
    ASSERT_EQ(node->ModifyDimension(bigger, 1), 1);
    EXPECT_EQ(PartAt(*node, 32)->GetEntLeader()->GetElemNo(), before);
    EXPECT_NEAR(PartAt(*node, 32)->GetDrawPoint().x, 30 + 5 + 1, 1e-9);
    EXPECT_EQ(TextOf(PartAt(*node, 30)), "30");
    EXPECT_EQ(node->GetDimInfo()->CharInfo.Height, 5);
    ASSERT_EQ(node->Update(&fig.dtbCtrl), 1);
    auto back = Load(static_cast<long>(node->GetElemNo()));
    EXPECT_NEAR(PartAt(*back, 32)->GetDrawPoint().x, 36, 1e-9);
    EXPECT_EQ(TextOf(PartAt(*back, 32)), "32");
    ExpectPoints(LeaderOf(PartAt(*back, 32)), LeaderOf(PartAt(*node, 32)));
}

TEST_F(ProgressiveDimension, WritesAndReadsBackThroughTheFigure) {
    // Points along 30 degrees, the dimension line 20 off them.
    auto node = std::make_unique<CQoDimSR>(&fig);
    node->SetDimInfo(&setting);
    node->SetDimAngle(30, 1);
    const DPoint along{std::cos(kPi / 6), std::sin(kPi / 6)}, off{-along.y, along.x};
    CDPointArray points;
    for (double t : {0.0, 30.0, 32.0, -30.0}) points.Add(DPoint{t * along.x, t * along.y});
    ASSERT_EQ(node->MakeDimension(points, DPoint{20 * off.x, 20 * off.y}, nullptr), 1);
    ASSERT_EQ(node->GetPointCount(), 4);
    const long no = Store(*node);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Dimension::SR");
    EXPECT_STREQ(rec.GetEntityProcName(), "CQoDimSRProc");
    EXPECT_EQ(rec.GetCondition() & DIMCOND_NODE, DIMCOND_NODE);
    CQoDimSRPart* origin = PartAt(*node, 0);
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(origin->GetElemNo()), &rec), 0);
    EXPECT_STREQ(rec.GetDtNode(), "BaseModule::Dimension::SRPart");
    EXPECT_EQ(rec.GetCondition() & DIMCOND_FIXEDNODE, DIMCOND_FIXEDNODE);
    std::uint32_t size = 0;
    ASSERT_NE(rec.GetExAttr("CQoDimSRPartProc", &size), nullptr);
    EXPECT_EQ(size, sizeof(DimSRPartAttr));
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(origin->GetEntLeader()->GetElemNo()), &rec), 0);
    ASSERT_NE(rec.GetExAttr("CQoDimSRLeaderProc", &size), nullptr);
    EXPECT_EQ(size, sizeof(DimSRLeaderAttr));

    auto back = Load(no);
    EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
    EXPECT_NEAR(back->GetDimAngle(), 30, 1e-9);
    EXPECT_NEAR(back->GetExtAngle(), 90, 1e-9);
    EXPECT_NEAR(back->GetDrawPoint().x, node->GetDrawPoint().x, 1e-9);
    EXPECT_NEAR(back->GetDrawPoint().y, node->GetDrawPoint().y, 1e-9);
    ASSERT_EQ(back->GetPointCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back->GetPoint(i).x, node->GetPoint(i).x, 1e-9) << i;
    EXPECT_EQ(SpecXs(*back), SpecXs(*node));
    EXPECT_EQ(back->GetDimInfo()->ELOffset, 1);
    EXPECT_EQ(back->GetDimInfo()->ELExtension, 2);
    EXPECT_EQ(back->GetDimInfo()->CharInfo.LineSpace, 1);
    const double jogged = 32 * along.x;
    EXPECT_EQ(TextOf(PartAt(*back, jogged)), " 32");
    EXPECT_EQ(LeaderOf(PartAt(*back, jogged)).size(), 4u);
    ExpectPoints(LeaderOf(PartAt(*back, jogged)), LeaderOf(PartAt(*node, jogged)));
    // A point added after the read is laid out as before it.
    const DPoint far{60 * along.x, 60 * along.y};
    ASSERT_EQ(back->AddDimension(far), 1);
    ASSERT_EQ(node->AddDimension(far), 1);
    ExpectPoints(LeaderOf(PartAt(*back, far.x)), LeaderOf(PartAt(*node, far.x)));
}

TEST_F(ProgressiveDimension, APickOnAnyPartFindsTheWholeDimension) {
    auto node = Make({0, 30});
    ASSERT_EQ(DimActiveLayer(fig), 1);
    const long no = node->Write(&fig.dtbCtrl, dtb, 1);
    ASSERT_GT(no, 0);
    const std::vector<SchElem> hits = DimPickWhole(fig, dtb, DPoint{30.2, 10}, 0.5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].ElemNo, static_cast<std::uint32_t>(no));
    EXPECT_LT(hits[0].Dist, 0.5);
    EXPECT_TRUE(DimPickWhole(fig, dtb, DPoint{15, 10}, 0.5).empty());

    // The check itself marks the hit as whole only when the command asks for wholes.
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(no), &rec), 0);
    CQoDimSRProc proc;
    const DPoint pick{30.2, 10};
    ExpectWholeHitOnlyForWholeCommands(proc, fig, dtb, rec, pick);
}

TEST_F(ProgressiveDimension, DeletingPoints) {
    // The only part stays.
    auto single = Make({0});
    const long singleNo = Store(*single);
    EXPECT_EQ(DeletePart(*single, 0), 0);
    EXPECT_EQ(Load(singleNo)->GetPointCount(), 1);

    // Another part goes, and the rest is laid out again: 32 no longer jogs.
    auto node = Make({0, 30, 32, 2});
    const long no = Store(*node);
    EXPECT_NEAR(PartAt(*node, 2)->GetDrawPoint().x, kTextLine, 1e-9);
    EXPECT_EQ(DeletePart(*node, 30), 1);
    auto back = Load(no);
    EXPECT_EQ(SpecXs(*back), (std::vector<double>{0, 2, 32}));
    EXPECT_NEAR(PartAt(*back, 32)->GetDrawPoint().x, 32, 1e-9);

    // The origin is hidden instead, and its neighbour no longer keeps clear of its text.
    EXPECT_EQ(DeletePart(*back, 0), 0);
    back = Load(no);
    ASSERT_EQ(back->GetPointCount(), 3);
    CQoDimSRPart* origin = PartAt(*back, 0);
    EXPECT_EQ(origin->IsVisible(), 0);
    EXPECT_EQ(origin->GetEntText()->IsVisible(), 0);
    EXPECT_NEAR(PartAt(*back, 2)->GetDrawPoint().x, 2, 1e-9);
    EXPECT_EQ(TextOf(PartAt(*back, 32)), " 32");  // still counted from the hidden origin
    // A point across the hidden origin keeps one text line from its neighbour.
    ASSERT_EQ(back->AddDimension(DPoint{-1, 0}), 1);
    EXPECT_NEAR(PartAt(*back, -1)->GetDrawPoint().x, 2 - kTextLine, 1e-9);
    EXPECT_EQ(TextOf(PartAt(*back, -1)), "-1");
    // Moving the dimension line keeps them so.
    ASSERT_EQ(back->MoveDrawPoint(DPoint{0, 30}), 1);
    EXPECT_NEAR(PartAt(*back, -1)->GetDrawPoint().x, 2 - kTextLine, 1e-9);
    EXPECT_NEAR(PartAt(*back, -1)->GetDrawPoint().y, 30, 1e-9);
    EXPECT_NEAR(PartAt(*back, 2)->GetDrawPoint().x, 2, 1e-9);

    // With every other part hidden, the last one shown takes the whole dimension along.
    auto pair = Make({0, 30});
    const long pairNo = Store(*pair);
    EXPECT_EQ(DeletePart(*pair, 0), 0);
    pair = Load(pairNo);
    EXPECT_EQ(DeletePart(*pair, 30), 1);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(pairNo), &rec), 0);
    EXPECT_NE(rec.IsDelete(), 0);
}

TEST_F(ProgressiveDimension, TheOlderLayoutIsConverted) {
    for (int marked : {1, 0}) {
        SCOPED_TRACE(marked);
        auto node = Make({0, 30, 50});
        // The older layout: no origin mark, every part with a dimension-line segment, and
        // leaders whose base lies elsewhere on the dimension line.
        CQoDimSRPart* origin = PartAt(*node, 0);
        origin->SetDimAttr(origin->GetDimAttr() & ~static_cast<unsigned long>(DIMATTR_FIRST));
        auto arrow = std::make_unique<CQoDimTipArrow>(&fig);
        arrow->SetLine(DPoint{-10, 18}, DPoint{0, 18}, DIMATTR_DIM);
        origin->AddEntTail(arrow.release(), 1);
        for (double x : {0.0, 30.0, 50.0}) {
            CQoDimSRLeader* leader = PartAt(*node, x)->GetEntLeader();
            leader->SetAttrPoints(1, leader->GetSpecPoint(), leader->GetFootPoint(), DPoint{-10, 20},
                                  x == 0 ? DPoint{0, 20} : leader->GetDirPoint());
        }
        if (marked != 0) node->SetDimAttr(node->GetDimAttr() | DIMATTR_OLDFORMAT);
        const long no = Store(*node);
        // Their blocks held floats; loading the figure rewrites them.
        std::vector<unsigned long> leaders;
        for (double x : {0.0, 30.0, 50.0}) leaders.push_back(PartAt(*node, x)->GetEntLeader()->GetElemNo());
        for (unsigned long elemNo : leaders) {
            CQoDtbRecord rec;
            ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(elemNo), &rec), 0);
            DimSRLeaderAttr now{};
            ASSERT_EQ(leaderProc.GetExAttr(&rec, &now), 1);
            DimSRLeaderAttrOld old{};
            now.Version = 10;
            std::memcpy(old.Fields, &now, sizeof old.Fields);
            old.Width = static_cast<float>(now.Width);
            old.ELExtension = static_cast<float>(now.ELExtension);
            old.ELOffset = static_cast<float>(now.ELOffset);
            ASSERT_NE(rec.SetEntityProc("CQoDimSRLeaderProc", &old, sizeof old), 0);
            ASSERT_EQ(leaderProc.TranslateRecord(&rec), 1);
            ASSERT_GT(fig.dtbCtrl.UpdateRecord(rec, 0, 1), 0);
        }

        auto back = Load(no);
        if (marked == 0) {
            EXPECT_NE(back->GetDimAttr() & DIMATTR_INVALID, 0u);
            continue;
        }
        EXPECT_EQ(back->GetDimAttr() & DIMATTR_INVALID, 0u);
        CQoDimSRPart* first = PartAt(*back, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first->GetDimAttr() & DIMATTR_FIRST, 0u);
        EXPECT_NEAR(back->GetDrawPoint().y, 20, 1e-9);
        EXPECT_NEAR(back->GetDrawPoint().x, 0, 1e-9);
        DtLine reduced{};
        ASSERT_TRUE(first->FindDimensionLine()->GetLine(&reduced));
        EXPECT_NEAR(CDtLine(reduced).GetLength(), 0, 1e-9);
        EXPECT_NEAR(PartAt(*back, 30)->GetEntLeader()->GetBasePoint().x, 0, 1e-9);
        // A part's base is the dimension's draw point, not its origin, so that the next
        // re-layout runs along the dimension line.
        EXPECT_NEAR(PartAt(*back, 30)->GetBasePoint().y, back->GetDrawPoint().y, 1e-9);
        EXPECT_NE(back->GetBasePoint().y, back->GetDrawPoint().y);
        ASSERT_EQ(back->Update(&fig.dtbCtrl), 1);
        // Stored in the current layout, it reads back as a current one.
        auto again = Load(no);
        EXPECT_EQ(again->GetDimAttr() & DIMATTR_INVALID, 0u);
        EXPECT_EQ(SpecXs(*again), (std::vector<double>{0, 30, 50}));
        EXPECT_NEAR(PartAt(*again, 30)->GetDimAngle(), 0, 1e-9);
        EXPECT_EQ(TextOf(PartAt(*again, 50)), " 50");
    }
}

}  // namespace
