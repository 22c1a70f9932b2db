// Arrowheads and balloon leaders: scales and fixed sizes by the tip table, directions,
// the stored block with its older form, zooms, picking the balloon, and exploding special
// tips into geometry.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cad/kernel/dimension/qo_dim_tip_arrow.h"
#include "cad/kernel/dimension/qo_dim_tip_arrow_proc.h"
#include "cad/kernel/dimension/qo_dimension.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/edit/qo_arrange_proc.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_converter.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

struct Records {
    std::vector<CQoDtbRecord> all;
};
int Collect(std::uint32_t, CQoDtbRecord* rec, long data) {
    reinterpret_cast<Records*>(data)->all.push_back(*rec);
    return 0;
}

constexpr int kArrow = 1;    // an arrow-like shape: its base size is the arrow length
constexpr int kBalloon = 5;  // the balloon circle: its base size is the circle size

class TipArrow : public ::testing::Test {
protected:
    void SetUp() override {
        dtb = fig.dtbCtrl.Create(kStandardDtbName);
        ASSERT_GE(dtb, 0);
        fig.ClearUndo();
        const DSize arrow{2.0, 1.0};
        ASSERT_EQ(fig.tipInfoCtrl.SetTipSize(&arrow, 0), 1);
        ASSERT_EQ(fig.tipInfoCtrl.SetTipSize(5.0, 0), 1);
    }
    // A line record of the figure carrying the block under the arrowhead process.
    CQoDtbRecord Line(const DimTipArrowAttr& block, int tips, int tipe,
                      const char* name = "CQoDimTipArrowProc") {
        CQoDtbRecord rec;
        rec.SetFig(&fig);
        rec.SetEtype(kEtypeLine);
        const DtLine line{{0, 0}, {100, 0}};
        rec.SetDtLine(&line);
        rec.SetTip(tips, tipe);
        rec.SetEntityProc(name, &block, sizeof block);
        return rec;
    }
    // A balloon leader's polyline record (0,0)-(20,0)-(30,10) carrying the block.
    CQoDtbRecord BalloonLeader(const DimTipArrowAttr& block, int tips, int tipe) {
        CQoDtbRecord rec;
        rec.SetFig(&fig);
        rec.SetEtype(kEtypePolyLine);
        std::vector<DPoint> points{{0, 0}, {20, 0}, {30, 10}};
        DtPolyLine pl{static_cast<std::int32_t>(points.size()), points.data(), 0};
        rec.SetDtPolyLine(&pl);
        rec.SetTip(tips, tipe);
        rec.SetEntityProc("CQoDimBallLeaderProc", &block, sizeof block);
        return rec;
    }
    // Writes the record as the child of a dimension node, where it keeps its block.
    long WriteInNode(CQoDtbRecord* rec) {
        const int frame = fig.dtbCtrl.WriteNodeBegin(dtb, "BaseModule::Dimension::Test", 0, &node);
        const long elemNo = fig.dtbCtrl.Write(dtb, rec);
        fig.dtbCtrl.WriteNodeEnd(dtb, frame);
        return elemNo;
    }
    std::vector<CQoDtbRecord> Children() {
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(dtb, node, &rec), 0);
        Records list;
        rec.LoopChildLink(0x400, Collect, reinterpret_cast<long>(&list));
        return list.all;
    }
    static DimTipArrowAttr Block() {
        DimTipArrowAttr a{};
        a.Head.DimAttr = DIMATTR_DIM;
        a.Version = 20;
        a.DirectTips = a.DirectTipe = 1;
        a.ScaleTips = a.ScaleTipe = 1.0;
        return a;
    }
    static DimTipArrowAttr Stored(const CQoDtbRecord& rec, const char* name = "CQoDimTipArrowProc") {
        DimTipArrowAttr a{};
        EXPECT_EQ(rec.GetExAttr(name, &a), 1);
        return a;
    }

    CTestSettingsFig fig;
    int dtb = -1;
    CQoArrangeParam identity;
    std::uint32_t node = 0;
    CQoDimTipArrowProc proc;
};

TEST_F(TipArrow, DirectionsOutsideZeroToTwoAreIgnored) {
    CQoDimTipArrow tip(&fig);
    tip.SetDirectTip(3, 2);
    EXPECT_EQ(tip.GetDirectTips(), 1);
    EXPECT_EQ(tip.GetDirectTipe(), 2);
    tip.SetDirectTip(0, -1);
    EXPECT_EQ(tip.GetDirectTips(), 0);
    EXPECT_EQ(tip.GetDirectTipe(), 2);
}

TEST_F(TipArrow, ScaleAllMultipliesOrSets) {
    const struct {
        double factor;
        int mode;
        int result;
        double s, e;
    } cases[] = {
        {2.0, 0, 1, 2.0, 3.0},  // multiplies (1, 1.5)
        {2.0, 1, 1, 2.0, 2.0},  // sets
        {0.0, 0, 0, 1.0, 1.5},  // a zero factor changes nothing
        {2.0, 7, 1, 1.0, 1.5},  // an unknown mode changes nothing
    };
    for (const auto& c : cases) {
        CQoDimTipArrow tip(&fig);
        tip.SetScaleTip(1.0, 1.5, 0);
        EXPECT_EQ(tip.SetScaleTipAll(c.factor, c.mode), c.result);
        EXPECT_DOUBLE_EQ(tip.GetScaleTips(), c.s);
        EXPECT_DOUBLE_EQ(tip.GetScaleTipe(), c.e);
    }
}

TEST_F(TipArrow, NodeScalesItsArrowheads) {
    CQoDimension node(&fig);
    auto* tip = new CQoDimTipArrow(&fig);
    tip->SetScaleTip(1.0, 1.5, 0);
    node.AddEntTail(tip, 0);
    EXPECT_EQ(node.SetScaleTipAll(2.0, 0), 1);
    EXPECT_DOUBLE_EQ(tip->GetScaleTipe(), 3.0);
    EXPECT_EQ(node.SetScaleTipAll(0.0, 0), 0);
}

TEST_F(TipArrow, FixedSizeGivesTheScaleOverTheBaseSize) {
    CQoDimTipArrow tip(&fig);
    tip.SetLine(DPoint{0, 0}, DPoint{50, 0}, 0);
    tip.SetTip(kArrow, kBalloon);
    // Size 3 on an arrow of length 2; size 10 on a circle of size 5.
    tip.SetSizeTip(3.0, 10.0, 1);
    tip.SetScaleTips(7.0, 0);  // the fixed size follows the scale ...
    EXPECT_DOUBLE_EQ(tip.GetSizeTips(), 14.0);
    tip.SetSizeTips(3.0, 1);  // ... and the size rules the scale
    EXPECT_DOUBLE_EQ(tip.GetScaleTips(), 1.5);
    EXPECT_DOUBLE_EQ(tip.GetScaleTipe(), 2.0);
    // Without keeping the fixed size only the scale is taken from it.
    CQoDimTipArrow loose(&fig);
    loose.SetLine(DPoint{0, 0}, DPoint{50, 0}, 0);
    loose.SetTip(kArrow, kArrow);
    loose.SetSizeTips(3.0, 0);
    EXPECT_EQ(loose.GetFlags(), 0u);
    EXPECT_DOUBLE_EQ(loose.GetScaleTips(), 1.5);
}

TEST_F(TipArrow, NewArrowheadsTakeTheProcessDefault) {
    const unsigned long flags = CQoDimTipArrow::m_dwStaticFlags;
    const double size = CQoDimTipArrow::m_dDefSize;
    CQoDimTipArrow::m_dDefSize = 2.5;
    CQoDimTipArrow::m_dwStaticFlags = 1;
    CQoDimTipArrow scaled(&fig);
    CQoDimTipArrow::m_dwStaticFlags = 2;
    CQoDimTipArrow sized(&fig);
    CQoDimTipArrow::m_dwStaticFlags = flags;
    CQoDimTipArrow::m_dDefSize = size;
    EXPECT_DOUBLE_EQ(scaled.GetScaleTips(), 2.5);
    EXPECT_EQ(scaled.GetFlags(), 0u);
    EXPECT_EQ(sized.GetFlags(), 3u);
    EXPECT_DOUBLE_EQ(sized.GetSizeTipe(), 2.5);
}

TEST_F(TipArrow, TypedBlockVersionsAndSizesReadAsScales) {
    DimTipArrowAttr fixed = Block();
    fixed.SizeFlags = 1;
    fixed.SizeTips = 3.0;
    fixed.ScaleTips = 9.0;  // stale: the size wins on reading
    CQoDtbRecord rec = Line(fixed, kArrow, kArrow);
    DimTipArrowAttr out{};
    ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
    EXPECT_DOUBLE_EQ(out.ScaleTips, 1.5);

    DimTipArrowAttr old = Block();
    old.Version = 10;
    old.ScaleTips = 4.0;
    rec = Line(old, kArrow, kArrow);
    ASSERT_EQ(proc.GetExAttr(&rec, &out), 1);
    EXPECT_EQ(out.Version, 20u);
    EXPECT_DOUBLE_EQ(out.ScaleTips, 1.0);  // version 10 reads as the defaults

    DimTipArrowAttr other = Block();
    other.Version = 15;
    rec = Line(other, kArrow, kArrow);
    EXPECT_EQ(proc.GetExAttr(&rec, &out), 0);

    // A block cut short reads as invalid, never past its end.
    CQoDtbRecord shortRec;
    shortRec.SetEtype(kEtypeLine);
    const DimTipArrowAttr full = Block();
    shortRec.SetEntityProc("CQoDimTipArrowProc", &full, 24);
    ASSERT_EQ(proc.GetExAttr(&shortRec, &out), 1);
    EXPECT_NE(out.Head.DimAttr & DIMATTR_INVALID, 0u);
}

TEST_F(TipArrow, SettersOfTheProcess) {
    CQoDtbRecord rec = Line(Block(), kArrow, kArrow);
    EXPECT_EQ(proc.SetDirect(&rec, 3, 2), 1);
    DimTipArrowAttr a = Stored(rec);
    EXPECT_EQ(a.DirectTips, 1);
    EXPECT_EQ(a.DirectTipe, 2);
    EXPECT_EQ(proc.SetSize(&rec, 3.0, 0.0), 1);
    a = Stored(rec);
    EXPECT_EQ(a.SizeFlags, 1u);
    EXPECT_DOUBLE_EQ(a.ScaleTips, 1.5);
    EXPECT_EQ(proc.SetScale(&rec, 2.0, -1.0), 1);
    a = Stored(rec);
    EXPECT_DOUBLE_EQ(a.SizeTips, 4.0);  // the fixed size follows
    EXPECT_DOUBLE_EQ(a.ScaleTipe, 1.0);

    CQoDtbRecord bare;
    bare.SetEtype(kEtypeLine);
    EXPECT_EQ(proc.SetDirect(&bare, 2, 2), 0);
}

TEST_F(TipArrow, ZoomThatScalesShapesScalesFixedSizes) {
    DimTipArrowAttr a = Block();
    a.SizeFlags = 1;
    a.SizeTips = 3.0;
    CQoDtbRecord rec = Line(a, kArrow, kArrow);
    const DPoint origin{0, 0};
    const DPoint factors{2.0, 4.0};
    ASSERT_NE(proc.ZoomRecord(&rec, &origin, &factors, 1), 0);
    EXPECT_DOUBLE_EQ(Stored(rec).SizeTips, 6.0);
    ASSERT_NE(proc.ZoomRecord(&rec, &origin, &factors, 0), 0);
    EXPECT_DOUBLE_EQ(Stored(rec).SizeTips, 6.0);
}

TEST_F(TipArrow, OlderBlocksAreRewritten) {
    DimTipArrowAttr old = Block();
    old.Version = 10;
    old.DirectTipe = 2;
    old.ScaleTipe = 1.4;
    old.SizeFlags = 0xFFFF;  // beyond the older layout: dropped
    CQoDtbRecord rec = Line(old, kArrow, 0);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    DimTipArrowAttr n = Stored(rec);
    EXPECT_EQ(n.Version, 20u);
    EXPECT_EQ(n.DirectTipe, 2);
    EXPECT_DOUBLE_EQ(n.ScaleTipe, 1.4);
    EXPECT_EQ(n.SizeFlags, 0u);
    EXPECT_EQ(proc.TranslateRecord(&rec), 0);  // current: nothing to do

    // An old balloon kept its size as its end scale: it becomes the fixed size of a
    // circle (code 5 when the record names none).
    CQoDimBallLeaderProc balloon;
    old.ScaleTipe = 2.0;
    CQoDtbRecord leader = Line(old, 0, 0, "CQoDimBallLeaderProc");
    ASSERT_EQ(balloon.TranslateRecord(&leader), 1);
    n = Stored(leader, "CQoDimBallLeaderProc");
    EXPECT_EQ(n.SizeFlags, 2u);
    EXPECT_DOUBLE_EQ(n.SizeTipe, 10.0);
}

TEST_F(TipArrow, OldBalloonInsideAPlacedPartTakesThePlacementsScale) {
    // The part "Mark" is shown in the standard database at twice its size ...
    _ArrangeExAttr placement{};
    placement.Zoom = DPoint{2.0, 2.0};
    CQoDtbRecord shown;
    shown.SetEtype(kEtypeNode);
    shown.SetDtNode("BaseModule::Symbol::Mark");
    shown.SetEntityProc("CQoArrangeProc", &placement, sizeof placement);
    ASSERT_GT(fig.dtbCtrl.Write(dtb, &shown), 0);
    // ... and defined, with a balloon in a dimension, in the arrange database.
    const int parts = fig.dtbCtrl.Create("ARRANGE DTB");
    ASSERT_GE(parts, 0);
    std::uint32_t symbol = 0, dimension = 0;
    const int outer = fig.dtbCtrl.WriteNodeBegin(parts, "BaseModule::Symbol::Mark", 0, &symbol);
    const int inner = fig.dtbCtrl.WriteNodeBegin(parts, "BaseModule::Dimension::Balloon", 0, &dimension);
    DimTipArrowAttr old = Block();
    old.Version = 10;
    old.ScaleTipe = 2.0;
    CQoDtbRecord leader = Line(old, 0, kBalloon, "CQoDimBallLeaderProc");
    const long elemNo = fig.dtbCtrl.Write(parts, &leader);
    fig.dtbCtrl.WriteNodeEnd(parts, inner);
    fig.dtbCtrl.WriteNodeEnd(parts, outer);
    ASSERT_GT(elemNo, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(parts, static_cast<std::uint32_t>(elemNo), &rec), 0);
    rec.SetEntityProc("CQoDimBallLeaderProc", &old, sizeof old);
    CQoDimBallLeaderProc balloon;
    ASSERT_EQ(balloon.TranslateRecord(&rec), 1);
    EXPECT_DOUBLE_EQ(Stored(rec, "CQoDimBallLeaderProc").SizeTipe, 5.0);  // 2 x 5 on paper, halved
}

TEST_F(TipArrow, DrawingTurnsReversedTipsOnlyMeanwhile) {
    CQoDtbRecord rec = Line(Block(), kArrow, kArrow);
    double scales[2] = {1.0, 1.0};
    CQoViewCtrl view(&fig);
    CQoDimTipArrowProc::DrawWithTips(&view, &rec, -1, scales, 1, 1);
    EXPECT_EQ(rec.GetTips(), kArrow);
    EXPECT_EQ(rec.GetTipe(), kArrow);
    // Entities draw nothing without tips.
    CQoDimTipArrow tip(&fig);
    tip.SetLine(DPoint{0, 0}, DPoint{10, 0}, 0);
    tip.SetTip(0, 0);
    EXPECT_EQ(tip.Draw(&view), 0);
    EXPECT_EQ(tip.Draw(nullptr), 0);
}

TEST_F(TipArrow, PatternedBalloonLeaderIsDrawnInParts) {
    CQoDimBallLeaderProc balloon;
    DimTipArrowAttr a = Block();
    a.SizeFlags = DIMINFO_BALLOONSTYLE;
    CQoDtbRecord rec = BalloonLeader(a, kArrow, kBalloon);
    rec.SetLineStyle(2);
    CQoViewCtrl view(&fig);
    EXPECT_EQ(balloon.DrawElem(&rec, &view, -1), 1);
    // Whatever was changed for the drawing is back.
    EXPECT_EQ(rec.GetPolyLineCount(), 3);
    EXPECT_EQ(rec.GetTips(), kArrow);
    EXPECT_EQ(rec.GetTipe(), kBalloon);
    rec.SetTip(0, 0);
    EXPECT_EQ(balloon.DrawElem(&rec, &view, -1), 0);
}

TEST_F(TipArrow, BalloonIsPickedOnItsCircle) {
    CQoDimBallLeaderProc balloon;
    CQoDtbRecord rec = BalloonLeader(Block(), 0, kBalloon);
    CQoSch sch(&fig, dtb);
    const DPoint pick{0.5, 0.5};
    sch.SetDist(&pick);
    const struct {
        DPoint at;
        int hit;
    } cases[] = {
        {{35, 10}, 1},   // on the circle of radius 5 around the leader's end
        {{30, 15.3}, 1}, // within the pick distance of it
        {{30, 10}, 0},   // the balloon's centre
        {{10, 0}, 0},    // on the leader, far from the balloon
    };
    for (const auto& c : cases) {
        double distance = -1;
        int flags = -1;
        EXPECT_EQ(balloon.DistCheckPoint(&c.at, &rec, nullptr, &sch, &distance, &flags), c.hit)
            << c.at.x << "," << c.at.y;
        if (c.hit != 0) {
            EXPECT_EQ(distance, 0.0);
            EXPECT_EQ(flags, 0);
        } else {
            EXPECT_EQ(flags, 16);
        }
    }
    // On a layer of scale 2 the search's pick is twice the record's coordinates: the
    // balloon around (30, 10) has its circle through (65, 20) there, on paper radius 5.
    const DPoint layerScale{2.0, 2.0};
    const struct {
        DPoint at;
        int hit;
    } scaled[] = {
        {{65, 20}, 1},
        {{60, 25}, 1},
        {{35, 10}, 0},  // the unscaled circle
        {{60, 20}, 0},  // the centre
    };
    for (const auto& c : scaled) {
        double distance = -1;
        int flags = -1;
        EXPECT_EQ(balloon.DistCheckPoint(&c.at, &rec, &layerScale, &sch, &distance, &flags), c.hit)
            << "scaled " << c.at.x << "," << c.at.y;
    }
    DRect box{{1, 1}, {0, 0}};
    ASSERT_EQ(balloon.GetMaxRect(&rec, nullptr, 0, nullptr, &box), 1);
    EXPECT_DOUBLE_EQ(box.Max.x, 35.0);
    EXPECT_DOUBLE_EQ(box.Max.y, 15.0);
    EXPECT_DOUBLE_EQ(box.Min.y, 0.0);
}

TEST_F(TipArrow, ReversedTipsExplodeIntoGeometry) {
    DimTipArrowAttr reversed = Block();
    reversed.DirectTipe = 2;
    CQoDtbRecord written = Line(reversed, 0, 7);  // a filled arrow at the end, turned round
    const long elemNo = WriteInNode(&written);
    ASSERT_GT(elemNo, 0);
    CQoDtbRecord rec;
    ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(elemNo), &rec), 0);
    ASSERT_EQ(proc.Resolve(&rec, &identity, &fig.dtbCtrl, dtb), 1);
    Records out{Children()};
    ASSERT_GE(out.all.size(), 2u);
    EXPECT_EQ(out.all[0].GetEtype(), kEtypeLine);
    EXPECT_EQ(out.all[0].GetTipe(), 0);  // the line lost its tip ...
    EXPECT_EQ(out.all[0].IsExAttrEmpty(), 1);
    DRect tipBox{{1e9, 1e9}, {-1e9, -1e9}};
    for (std::size_t i = 1; i < out.all.size(); ++i) {  // ... which stands as geometry
        EXPECT_EQ(out.all[i].GetTips() + out.all[i].GetTipe(), 0);
        ASSERT_EQ(out.all[i].GetEtype(), kEtypePolyLine);  // the filled arrow's outline
        DtPolyLine pl{};
        out.all[i].GetDtPolyLine(&pl);
        for (int k = 0; k < pl.Count; ++k) {
            tipBox.Min.x = std::min(tipBox.Min.x, pl.Points[k].x);
            tipBox.Max.x = std::max(tipBox.Max.x, pl.Points[k].x);
        }
    }
    // Turned round, the arrow of length 2 points out of the line's end.
    EXPECT_NEAR(tipBox.Min.x, 100.0, 1e-9);
    EXPECT_NEAR(tipBox.Max.x, 102.0, 1e-9);
}

// In place, under a placement of scale 2, a paper size of 8 is 4 in the part's units,
// unless the placement scales shapes itself.
TEST_F(TipArrow, FixedSizeTipsExplodedInPlaceKeepTheirPaperSize) {
    const struct {
        const char* what;
        std::uint32_t cond;
        double minX;  // the filled arrow at the line's end (100, 0), length 2 at scale 1
    } cases[] = {{"placement of scale 2", 0, 96.0}, {"placement scaling shapes", SMBCOND_ZOOMCHAR, 92.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DimTipArrowAttr fixed = Block();
        fixed.SizeFlags = CQoDimTipArrow::kFixedEnd;
        fixed.SizeTipe = 8.0;
        CQoDtbRecord written = Line(fixed, 0, 7);
        const long elemNo = WriteInNode(&written);
        ASSERT_GT(elemNo, 0);
        CQoDtbRecord rec;
        ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(elemNo), &rec), 0);
        CQoArrangeParam placed;
        placed.Zoom = DPoint{2.0, 2.0};
        placed.Cond = c.cond;
        ASSERT_EQ(proc.Resolve(&rec, &placed, &fig.dtbCtrl, dtb), 1);
        Records out{Children()};
        ASSERT_GE(out.all.size(), 2u);
        double minX = 1e9;
        for (std::size_t i = 1; i < out.all.size(); ++i) {
            DtPolyLine pl{};
            if (out.all[i].GetDtPolyLine(&pl) == 0) continue;
            for (int k = 0; k < pl.Count; ++k) minX = std::min(minX, pl.Points[k].x);
        }
        EXPECT_NEAR(minX, c.minX, 1e-9);
    }
}

// A converter expands an arrowhead's tip as the arrowhead draws it: at its own scale, and
// turned round when reversed; a plain one as the views build it.
TEST_F(TipArrow, ConvertersExpandTipsAsTheArrowheadDrawsThem) {
    struct Case {
        const char* what;
        double scale;
        int direct;
        double minX, maxX;  // the filled arrow of length 2 at the line's end (100, 0)
    } cases[] = {
        {"plain", 1, 1, 98, 100}, {"twice the size", 2, 1, 96, 100}, {"turned round", 1, 2, 100, 102}};
    for (const Case& c : cases) {
        DimTipArrowAttr block = Block();
        block.ScaleTipe = c.scale;
        block.DirectTipe = c.direct;
        CQoDtbRecord written = Line(block, 0, 7);
        const long elemNo = WriteInNode(&written);
        ASSERT_GT(elemNo, 0) << c.what;
        CQoDtbRecord rec;
        ASSERT_GE(fig.dtbCtrl.Read(dtb, static_cast<std::uint32_t>(elemNo), &rec), 0);
        CQoElemArray out;
        ASSERT_GT(CQoConverter::ExpandElemTip(rec, 1, &out), 0) << c.what;
        DRect box{};
        ASSERT_EQ(out.GetMaxRect(&box), 1) << c.what;
        EXPECT_NEAR(box.Min.x, c.minX, 1e-9) << c.what;
        EXPECT_NEAR(box.Max.x, c.maxX, 1e-9) << c.what;
    }
}

TEST_F(TipArrow, PlainTipsExplodeUnchanged) {
    CQoDtbRecord rec = Line(Block(), kArrow, kArrow);
    ASSERT_GT(WriteInNode(&rec), 0);
    ASSERT_EQ(proc.Resolve(&rec, &identity, &fig.dtbCtrl, dtb), 1);
    Records out{Children()};
    ASSERT_EQ(out.all.size(), 1u);
    EXPECT_EQ(out.all[0].GetTips(), kArrow);
    EXPECT_EQ(out.all[0].GetTipe(), kArrow);
    EXPECT_EQ(out.all[0].IsExAttrEmpty(), 1);
}

TEST_F(TipArrow, EntityRoundTripsItsBlock) {
    CQoDimTipArrow tip(&fig);
    tip.SetLine(DPoint{0, 0}, DPoint{40, 0}, 0);
    tip.SetTip(kArrow, kArrow);
    tip.SetDirectTip(2, 0);
    tip.SetSizeTipe(4.0, 1);
    const int frame = fig.dtbCtrl.WriteNodeBegin(dtb, "BaseModule::Dimension::Test", 0, &node);
    const int elemNo = tip.Write(&fig.dtbCtrl, dtb, 0);
    fig.dtbCtrl.WriteNodeEnd(dtb, frame);
    ASSERT_GT(elemNo, 0);
    CQoDimTipArrow back(&fig);
    ASSERT_GE(back.Read(&fig.dtbCtrl, dtb, static_cast<unsigned long>(elemNo)), 0);
    EXPECT_EQ(back.GetDirectTips(), 2);
    EXPECT_EQ(back.GetDirectTipe(), 0);
    EXPECT_DOUBLE_EQ(back.GetScaleTipe(), 2.0);
    EXPECT_EQ(back.GetDtbRecord()->GetCondition() & DIMCOND_PART, DIMCOND_PART);
    // An invalid arrowhead stores only its head and version.
    back.SetDimAttr(DIMATTR_DIM | DIMATTR_INVALID);
    DimTipArrowAttr a{};
    back.GetTipArrowAttr(&a);
    EXPECT_EQ(a.Version, 20u);
    EXPECT_EQ(a.DirectTips, 0);
    EXPECT_EQ(a.ScaleTipe, 0.0);
}

}  // namespace
