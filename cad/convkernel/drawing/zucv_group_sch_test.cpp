// Selection by line, polygon and pick with polyline segments, and the cutting search into
// the sheets' work databases.
#include "cad/convkernel/drawing/zucv_group_sch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/convkernel/drawing/zucv_search_testing.h"
#include "cad/convkernel/drawing/zucv_sheet.h"
#include "cad/convkernel/drawing/zucv_work_dtb_list.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/dtb/qo_dtb_temp.h"
#include "cad/kernel/figure/qo_layer.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/view/qo_sch_codes.h"

namespace {

constexpr LinAttr kTips{1, 3, 2, 3, 5, 0};  // line-end shapes 3 at the start, 5 at the end

class GroupSch : public ::testing::Test {
protected:
    void SetUp() override {
        paper = convkernel_testing::SearchablePaper(fig);
        sheets = ZuCvSheetCtrl(&fig);
    }
    long Write(CQoDtb* dtb, CQoDtbRecord& rec) {
        rec.SetLayNo(1);
        rec.SetLineAttr(&kTips);
        return fig.GetDtbCtrl()->Write(dtb->GetDtbNo(), rec);
    }
    long Line(CQoDtb* dtb, DPoint a, DPoint b) {
        CQoDtbRecord rec;
        const DtLine l{a, b};
        rec.SetDtLine(&l);
        return Write(dtb, rec);
    }
    long Poly(CQoDtb* dtb, const std::vector<DPoint>& points, bool closed) {
        CDtPolyLine pl(points.data(), static_cast<int>(points.size()), closed ? 1 : 0);
        CQoDtbRecord rec;
        rec.SetDtPolyLine(pl);
        return Write(dtb, rec);
    }
    // The group's entries: element number and segment (-1 whole).
    std::vector<std::pair<int, int>> Entries(CZuCvGroupSch& g) {
        std::vector<std::pair<int, int>> out;
        CQoWorkDtb* group = g.GetDtb();
        const int count = group->GetDtbTemp() != nullptr ? static_cast<int>(group->GetDtbTemp()->GetRecordCount()) : 0;
        for (int i = 1; i <= count; ++i) {
            CQoDtbRecord rec;
            int own = 0, d = -1, e = 0, step = 0;
            if (group->Read(i, &rec, &own, &d, &e, &step) < 0 || rec.IsDelete() != 0 || d < 0) continue;
            out.emplace_back(e, CZuCvGroupSch::GetExAttrExtendPolyIndex(&rec));
        }
        return out;
    }
    using Entries_t = std::vector<std::pair<int, int>>;

    CZuCvFig fig;
    CZuCvSheetCtrl* sheets = nullptr;
    CZuCvSheet* paper = nullptr;
};

TEST_F(GroupSch, ALineSelectsAndTogglesElements) {
    const long line = Line(paper, {0, 0}, {0, 10});
    CZuCvGroupSch g;
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    const DtLine pick{{-5, 5}, {5, 5}};
    ASSERT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &pick, 1, 0), 1);
    EXPECT_EQ(Entries(g), (Entries_t{{static_cast<int>(line), -1}}));
    // Without the toggle the second pass keeps it; with it the element leaves again.
    g.ZuCvSchLine(&sch, &fig, -1, &pick, 0, 0);
    EXPECT_EQ(Entries(g), (Entries_t{{static_cast<int>(line), -1}}));
    g.ZuCvSchLine(&sch, &fig, -1, &pick, 1, 0);
    EXPECT_TRUE(Entries(g).empty());
}

TEST_F(GroupSch, TwoAdjacentSegmentsOfAPolylineAreNeverBothSelected) {
    // A zigzag: segments 0 (0,0)-(10,10), 1 (10,10)-(20,0), 2 (20,0)-(30,10).
    const int poly = static_cast<int>(Poly(paper, {{0, 0}, {10, 10}, {20, 0}, {30, 10}}, false));
    CZuCvGroupSch g;
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    // Crossing segments 0, 1 and 2 in that order: 0 and 2 are kept, 1 lies between them.
    const DtLine across{{-5, 5}, {35, 5}};
    ASSERT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &across, 1, 1), 1);
    EXPECT_EQ(Entries(g), (Entries_t{{poly, 0}, {poly, 2}}));
    // Through the vertex (10, 10): both neighbours at one point, only the first in line
    // order would be taken, and it is taken already.
    CZuCvGroupSch vertex;
    const DtLine down{{10, 20}, {10, 5}};
    vertex.ZuCvSchLine(&sch, &fig, -1, &down, 1, 1);
    const Entries_t one = Entries(vertex);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].first, poly);

    // Toggling twice restores the selection: segment 1 only, a neighbour of 0 and 2, is
    // refused; the whole line again turns 0 and 2 off and 1 on, and once more back.
    const Entries_t before = Entries(g);
    const DtLine second{{15, 8}, {15, -8}};
    g.ZuCvSchLine(&sch, &fig, -1, &second, 1, 1);
    EXPECT_EQ(Entries(g), before);
    g.ZuCvSchLine(&sch, &fig, -1, &across, 1, 1);
    EXPECT_EQ(Entries(g), (Entries_t{{poly, 1}}));
    g.ZuCvSchLine(&sch, &fig, -1, &across, 1, 1);
    EXPECT_EQ(Entries(g), before);

    // A polygon over the segments selects the polyline whole.
    const DPoint box[] = {{-1, -1}, {31, -1}, {31, 11}, {-1, 11}};
    const DtPolyLine around{4, const_cast<DPoint*>(box), kDtPolyClosed};
    g.ZuCvSchPoly(&sch, &fig, -1, &around, 0);
    const Entries_t whole = Entries(g);
    EXPECT_NE(std::find(whole.begin(), whole.end(), std::pair{poly, -1}), whole.end());
    EXPECT_EQ(std::count_if(whole.begin(), whole.end(), [](const auto& e) { return e.second >= 0; }), 0);
}

TEST_F(GroupSch, PickedSegmentsOfAClosedPolylineRespectTheRing) {
    const int poly = static_cast<int>(Poly(paper, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true));
    CZuCvGroupSch g;
    const DPoint last{0, 5};   // segment 3, back to the first point
    const DPoint first{5, 0};  // segment 0, its neighbour across the ring
    const DPoint middle{10, 5};
    EXPECT_EQ(g.AddElementExtend(&fig, paper->GetDtbNo(), static_cast<std::uint32_t>(poly), &last, 1), 1);
    g.AddElementExtend(&fig, paper->GetDtbNo(), static_cast<std::uint32_t>(poly), &first, 1);
    EXPECT_EQ(Entries(g), (Entries_t{{poly, 3}}));
    g.AddElementExtend(&fig, paper->GetDtbNo(), static_cast<std::uint32_t>(poly), &middle, 1);
    Entries_t two = Entries(g);
    std::sort(two.begin(), two.end());
    EXPECT_EQ(two, (Entries_t{{poly, 1}, {poly, 3}}));
    EXPECT_EQ(CZuCvGroupSch::FindPolyLineLine(g.GetDtb(), paper->GetDtbNo(), static_cast<std::uint32_t>(poly), 1) > 0, true);
    // Picked again with the toggle: the segment leaves.
    g.AddElementExtend(&fig, paper->GetDtbNo(), static_cast<std::uint32_t>(poly), &middle, 1);
    EXPECT_EQ(Entries(g), (Entries_t{{poly, 3}}));

    // A plain element picked again without the toggle stays selected.
    const long line = Line(paper, {50, 0}, {60, 0});
    const DPoint on{55, 0};
    EXPECT_EQ(g.AddElementExtend(&fig, paper->GetDtbNo(), static_cast<std::uint32_t>(line), &on, 0), 1);
    EXPECT_EQ(g.AddElementExtend(&fig, paper->GetDtbNo(), static_cast<std::uint32_t>(line), &on, 0), 1);
    EXPECT_EQ(Entries(g).size(), 2u);
}

TEST_F(GroupSch, ALineAnswersWhetherTheSelectionChanged) {
    const long first = Line(paper, {0, 0}, {0, 10});
    const long second = Line(paper, {20, 0}, {20, 10});
    CZuCvGroupSch g;
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside);
    const DtLine pick{{-5, 5}, {5, 5}};
    const DtLine nothing{{-5, 50}, {5, 50}};
    EXPECT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &nothing, 0, 0), 1);  // an empty selection: always 1
    EXPECT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &pick, 0, 0), 1);
    // The same line again without the toggle hits, but nothing changes.
    EXPECT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &pick, 0, 0), 0);
    EXPECT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &nothing, 0, 0), 0);
    const DtLine both{{-5, 5}, {25, 5}};
    EXPECT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &both, 0, 0), 1);
    EXPECT_EQ(Entries(g), (Entries_t{{static_cast<int>(first), -1}, {static_cast<int>(second), -1}}));
    EXPECT_EQ(g.ZuCvSchLine(&sch, &fig, -1, &pick, 1, 0), 1);  // toggled off
    EXPECT_EQ(Entries(g), (Entries_t{{static_cast<int>(second), -1}}));
}

// A picked element goes before the first entry of a database not before its own whose
// element number is greater than its own; an entry of a later database with a smaller
// element number stays in front.
TEST_F(GroupSch, APickedElementGoesBeforeTheFirstEntryWithAGreaterElementNumber) {
    CZuCvSheet* plan = sheets->GetSheet(sheets->Add("PLAN"));
    CZuCvSheet* low = paper->GetDtbNo() < plan->GetDtbNo() ? paper : plan;
    CZuCvSheet* high = low == paper ? plan : paper;
    const long early = Line(high, {0, 0}, {10, 0});
    long late = 0;
    while (late <= early) late = Line(low, {0, 20}, {10, 20});
    CZuCvGroupSch g;
    const DPoint on{5, 0}, onLate{5, 20};
    ASSERT_EQ(g.AddElementExtend(&fig, high->GetDtbNo(), static_cast<std::uint32_t>(early), &on, 0), 1);
    ASSERT_EQ(g.AddElementExtend(&fig, low->GetDtbNo(), static_cast<std::uint32_t>(late), &onLate, 0), 1);
    EXPECT_EQ(Entries(g), (Entries_t{{static_cast<int>(early), -1}, {static_cast<int>(late), -1}}));
    // A smaller element number of the same database goes in front.
    const long before = Line(high, {0, 40}, {10, 40});
    CZuCvGroupSch h;
    const DPoint onBefore{5, 40};
    ASSERT_EQ(h.AddElementExtend(&fig, high->GetDtbNo(), static_cast<std::uint32_t>(before), &onBefore, 0), 1);
    ASSERT_EQ(h.AddElementExtend(&fig, high->GetDtbNo(), static_cast<std::uint32_t>(early), &on, 0), 1);
    EXPECT_EQ(Entries(h), (Entries_t{{static_cast<int>(early), -1}, {static_cast<int>(before), -1}}));
}

TEST_F(GroupSch, TextsCrossedByALineAreHitByTheirNode) {
    const auto text = [&](DPoint at) {
        ChrInfo info{};
        info.Height = 5;
        info.Width = 5;
        return fig.GetDtbCtrl()->Write(paper->GetDtbNo(), 1, at, info, "ABC");
    };
    const long alone = text({10, 10});
    std::uint32_t node = 0;
    fig.GetDtbCtrl()->WriteNodeBegin(paper->GetDtbNo(), 1, "BaseModule::Group::T", 0, &node);
    text({100, 10});
    fig.GetDtbCtrl()->WriteNodeEnd(paper->GetDtbNo(), -2);
    const auto hits = [&](DtLine line) {
        CZuCvGroupSch g;
        CQoSch sch(&fig, -1);
        sch.ResetSchElem();
        g.SchLineElemChar(&sch, &fig, -1, &line);
        std::vector<std::uint32_t> out;
        for (const SchElem& h : sch.GetDataSchElem()) out.push_back(h.ElemNo);
        return out;
    };
    EXPECT_EQ(hits({{0, 12}, {300, 12}}), (std::vector<std::uint32_t>{static_cast<std::uint32_t>(alone), node}));
    EXPECT_EQ(hits({{12, 11}, {12.5, 11.5}}), std::vector<std::uint32_t>{static_cast<std::uint32_t>(alone)});  // inside
    EXPECT_TRUE(hits({{0, 500}, {300, 500}}).empty());
}

class CutSearch : public GroupSch {
protected:
    struct Piece {
        DPoint start, end;
        int tips, tipe, kind;
        double length;
    };
    std::vector<Piece> Pieces(CQoWorkDtb* work) {
        std::vector<Piece> out;
        const int count = work->GetDtbTemp() != nullptr ? static_cast<int>(work->GetDtbTemp()->GetRecordCount()) : 0;
        for (int n = 1; n <= count; ++n) {
            CQoDtbRecord rec;
            int own = 0, d = -1, e = 0, step = 0;
            if (work->Read(n, &rec, &own, &d, &e, &step) < 0 || rec.IsDelete() != 0) continue;
            Piece p{};
            rec.GetTipPoint(&p.start, &p.end);
            rec.GetTip(&p.tips, &p.tipe);
            p.kind = rec.GetEtype();
            p.length = rec.GetLength();
            out.push_back(p);
        }
        return out;
    }
};

TEST_F(CutSearch, ARectangleCutKeepsTheWantedSide) {
    CZuCvSheet* plan = sheets->GetSheet(sheets->Add("PLAN"));
    plan->SetScale(1, 2, 1, 2);  // half size on the paper
    // On the paper the line runs from (-10, 5) to (30, 5) through the window 0..20.
    Line(plan, {-20, 10}, {60, 10});
    CZuCvWorkDtbList list;
    CZuCvGroupSch g;
    g.AttachDtbs(&list);
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside | kSchModeAllDtb);
    const DRect window{{0, 0}, {20, 20}};
    ASSERT_EQ(g.ZuCvSchRectCut(&sch, &fig, -1, &window, 0), 1);
    std::vector<Piece> pieces = Pieces(list.GetPtr(plan->GetDtbNo()));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].length, 40, 1e-6);  // the middle, in the sheet's own units
    EXPECT_EQ(pieces[0].tips, 0);
    EXPECT_EQ(pieces[0].tipe, 0);
    // A second cut is refused while the list holds pieces.
    EXPECT_EQ(g.ZuCvSchRectCut(&sch, &fig, -1, &window, 0), 0);

    CZuCvWorkDtbList outer;
    CZuCvGroupSch o;
    o.AttachDtbs(&outer);
    CQoSch outside(&fig, -1);
    outside.SetMode(kSchModeTop | kSchModeInside | kSchModeAllDtb | kSchModeOutside);
    ASSERT_EQ(o.ZuCvSchRectCut(&outside, &fig, -1, &window, 0), 1);
    pieces = Pieces(outer.GetPtr(plan->GetDtbNo()));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].tips + pieces[1].tips, 3);  // each outer piece keeps its own end
    EXPECT_EQ(pieces[0].tipe + pieces[1].tipe, 5);

    // A polygon given with its first point repeated is refused.
    CZuCvWorkDtbList refused;
    CZuCvGroupSch r;
    r.AttachDtbs(&refused);
    const DPoint repeated[] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    const DtPolyLine bad{4, const_cast<DPoint*>(repeated), kDtPolyClosed};
    EXPECT_EQ(r.ZuCvSchPolyCut(&sch, &fig, -1, &bad, 0), 0);
    CZuCvGroupSch none;
    EXPECT_EQ(none.ZuCvSchRectCut(&sch, &fig, -1, &window, 0), 0);  // no list attached
}

TEST_F(CutSearch, ACircleCrossedTwiceGivesOneArc) {
    CQoDtbRecord circle;
    const DtArc c{{10, 0}, 5, 0, 360, 0};
    circle.SetDtArc(&c);
    Write(paper, circle);
    CZuCvWorkDtbList list;
    CZuCvGroupSch g;
    g.AttachDtbs(&list);
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeTop | kSchModeInside | kSchModeAllDtb);
    const DRect window{{0, -20}, {10, 20}};  // the left half
    ASSERT_EQ(g.ZuCvSchRectCut(&sch, &fig, -1, &window, 0), 1);
    const std::vector<Piece> pieces = Pieces(list.GetPtr(paper->GetDtbNo()));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].kind, kEtypeArc);
    EXPECT_NEAR(pieces[0].length, M_PI * 5, 1e-6);
}

TEST(ZuCvMargins, TheShapeComesBack) {
    DRect r{{0, 0}, {10, 10}};
    {
        CZuCvRectMargin grow(&r, 0);
        EXPECT_DOUBLE_EQ(r.Min.x, -0.0001);
        EXPECT_DOUBLE_EQ(r.Max.y, 10.0001);
    }
    EXPECT_DOUBLE_EQ(r.Min.x, 0);
    const DPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    CDtPolyLine poly(square, 4, 1);
    {
        CZuCvPolyMargin shrink(&poly, 1);
        EXPECT_GT(poly.GetDtPolyLine()->Points[0].x, 0);  // inwards
    }
    EXPECT_DOUBLE_EQ(poly.GetDtPolyLine()->Points[0].x, 0);
    CDtPolyLine open(square, 4, 0);
    {
        CZuCvPolyMargin untouched(&open, 1);
        EXPECT_DOUBLE_EQ(open.GetDtPolyLine()->Points[0].x, 0);
    }
}

}  // namespace
