#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_entity_proc_base.h"
#include "cad/kernel/dtb/qo_entity_proc_registry.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/figure/qo_fig_testing.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_internal.h"
#include "cad/kernel/search/record_range_checks.h"
#include "platform/win/system/input_state.h"

namespace {

const LinAttr kLine{1, 1, 1, 0, 0, 0};
const PntAttr kPoint{1, 1, 1};

// Layer 0 (active, scale 1), layer 1 (enabled, drawn at 1/2) and one database.
class SchFig : public ::testing::Test {
protected:
    void SetUp() override {
        ShowOnSheet(fig, DRect{{-1000, -1000}, {1000, 1000}});
        CQoLayer half;
        half.SetName("半分");
        half.SetCondition(2);
        half.SetScale(1, 2, 1, 2);
        fig.layerCtrl.Add(half, 1);
        fig.layerCtrl.SetActive(0);
        no = fig.dtbCtrl.Create("STANDARD DTB");
        fig.dtbCtrl.SetActiveDtbNo(no);
    }
    long Line(DPoint a, DPoint b, int layer = 0) { return fig.dtbCtrl.Write(no, layer, DtLine{a, b}, kLine); }
    long Point(DPoint p, int layer = 0) { return fig.dtbCtrl.Write(no, layer, p, kPoint); }
    long Arc(const DtArc& a) { return fig.dtbCtrl.Write(no, 0, a, kLine); }
    long Ellipse(const DtEllipse& e) { return fig.dtbCtrl.Write(no, 0, e, kLine); }
    long Poly(std::vector<DPoint> pts, std::uint16_t cond = 0) {
        const DtPolyLine pl{static_cast<std::int32_t>(pts.size()), pts.data(), cond};
        return fig.dtbCtrl.Write(no, 0, pl, kLine);
    }
    std::uint32_t Group(const std::function<void()>& children, std::uint32_t condition = 0) {
        std::uint32_t node = 0;
        fig.dtbCtrl.WriteNodeBegin(no, 0, "BaseModule::Group::G", condition, &node);
        children();
        fig.dtbCtrl.WriteNodeEnd(no, -1);
        return node;
    }
    std::vector<std::uint32_t> Hits(const CQoSch& sch) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < sch.GetSchElemCount(); ++i) {
            SchElem e{};
            sch.GetSchElem(i, &e);
            out.push_back(e.ElemNo);
        }
        return out;
    }
    SchElem Hit(const CQoSch& sch, int i) {
        SchElem e{nullptr, 0, -1};
        sch.GetSchElem(i, &e);
        return e;
    }

    CTestSettingsFig fig;
    int no = -1;
};

TEST_F(SchFig, PointSearchOrdersHitsByDistanceAndAccumulates) {
    const long far = Line({0, 3}, {10, 3});
    const long near = Line({0, 1}, {10, 1});
    const long point = Point({5, 2});
    Line({0, 50}, {10, 50});
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DPoint pick{5, 0};
    ASSERT_EQ(sch.SchElem(-1, &pick, 4.0), 1);
    sch.SortSchElemDist();
    EXPECT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(near), std::uint32_t(point),
                                                     std::uint32_t(far)}));
    EXPECT_DOUBLE_EQ(Hit(sch, 0).Dist, 1.0);
    EXPECT_DOUBLE_EQ(Hit(sch, 1).Dist, 2.0);
    // A second search without emptying the list keeps the first one's hits.
    const DPoint other{5, 50};
    ASSERT_EQ(sch.SchElem(-1, &other, 0.5), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 4);
    // Without entry the scan only measures.
    CQoSch measure(&fig, -1);
    measure.SetMode(0, 0);
    ASSERT_EQ(measure.SchElem(-1, &pick, 4.0), 1);
    EXPECT_EQ(measure.GetSchElemCount(), 0);
}

TEST_F(SchFig, ToleranceRules) {
    // Exactly at the tolerance on one axis still hits a point; a segment end beyond the
    // foot must lie strictly inside it.
    Point({2, 0});
    Line({10, 0}, {20, 0});
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DPoint pick{0, 0};
    ASSERT_EQ(sch.SchElem(-1, &pick, 2.0), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 1);
    sch.ResetSchElem();
    const DPoint beforeLine{8, 0};
    ASSERT_EQ(sch.SchElem(-1, &beforeLine, 2.0), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 0);  // the line's end lies exactly at the tolerance
    sch.ResetSchElem();
    const DPoint nearEnd{8.5, 0};
    ASSERT_EQ(sch.SchElem(-1, &nearEnd, 2.0), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 1);
    EXPECT_DOUBLE_EQ(Hit(sch, 0).Dist, 1.5);
    // A tolerance of 0 behaves as 1e-6.
    const DPoint zero{0, 0};
    sch.SetDist(&zero);
    EXPECT_EQ(sch.GetDist().x, 1e-6);
    const DPoint negative{-3, 5};
    sch.SetDist(&negative);
    EXPECT_EQ(sch.GetDist().x, 1e-6);
    EXPECT_EQ(sch.GetDist().y, 5);
}

TEST_F(SchFig, FullHitListIsSuccess) {
    for (int i = 0; i < 10; ++i) Point({double(i) * 0.1, 0});
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DPoint pick{0.5, 0};
    EXPECT_EQ(sch.SchElem(-1, &pick, 2.0, 3), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 3);
    SchElem extra{nullptr, 1, 0};
    EXPECT_EQ(sch.SchElemEntry(&extra), 0);
}

TEST(SchCounters, IncSchElemNumAndSortTies) {
    CQoSch sch;
    const struct {
        int start, add, expect;
    } cases[] = {{120, 40, 50}, {100, 40, 140}, {0, 50, 50}, {10, 41, 50}, {10, 40, 50}, {10, 39, 49}};
    for (const auto& c : cases) {
        sch.SetSchElemNum(c.start);
        sch.IncSchElemNum(c.add);
        EXPECT_EQ(sch.GetSchElemNum(), c.expect) << c.start << "+" << c.add;
    }
    for (const std::uint32_t mode : {kSchModeTop, 0u}) {
        sch.ResetSchElem();
        sch.SetMode(mode);
        for (const std::uint32_t n : {3u, 9u, 7u}) {
            const SchElem e{nullptr, n, n == 9 ? 0.5 : 1.0};
            sch.SchElemEntry(&e);
        }
        sch.SortSchElemDist();
        SchElem a{}, b{}, c{};
        sch.GetSchElem(0, &a);
        sch.GetSchElem(1, &b);
        sch.GetSchElem(2, &c);
        EXPECT_EQ(a.ElemNo, 9u);
        EXPECT_EQ(b.ElemNo, mode != 0 ? 3u : 7u);
        EXPECT_EQ(c.ElemNo, mode != 0 ? 7u : 3u);
    }
    SchElem untouched{nullptr, 42, 0};
    EXPECT_EQ(sch.GetSchElem(5, &untouched), 0);
    EXPECT_EQ(untouched.ElemNo, 42u);
    EXPECT_EQ(sch.DeleteSchElem(1, 5), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 1);
}

TEST_F(SchFig, RectangleSelectsInsideOutsideCrossing) {
    const long inside = Line({1, 1}, {2, 2});
    const long crossing = Line({1, 1}, {20, 1});
    const long outside = Line({30, 30}, {40, 30});
    // Far enough to lie in other cells of the sheet's segment map than the window.
    const long far = Line({900, 900}, {950, 900});
    const long farPoly = Poly({{-900, -900}, {-950, -900}, {-950, -950}});
    const DRect window{{0, 0}, {10, 10}};
    const struct {
        std::uint32_t mode;
        std::vector<long> hits;
    } cases[] = {
        {kSchModeInside, {inside}},
        {kSchModeOutside, {outside, far, farPoly}},
        {kSchModeCross, {crossing}},
        {kSchModeInside | kSchModeCross, {inside, crossing}},
        {kSchModeInside | kSchModeOutside, {inside, outside, far, farPoly}},
        {kSchModeSelectMask, {inside, crossing, outside, far, farPoly}},
    };
    for (const auto& c : cases) {
        CQoSch sch(&fig, -1);
        sch.SetMode(kSchModeEntry | kSchModeTop | c.mode);
        ASSERT_EQ(sch.SchElem(-1, &window, 0.0), 1);
        std::vector<std::uint32_t> want;
        for (long n : c.hits) want.push_back(static_cast<std::uint32_t>(n));
        std::sort(want.begin(), want.end());
        std::vector<std::uint32_t> got = Hits(sch);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << std::hex << c.mode;
    }
}

TEST_F(SchFig, NodesAsWholes) {
    const std::uint32_t half = Group([&] {
        Line({1, 1}, {2, 2});
        Line({30, 30}, {40, 30});
    });
    const std::uint32_t whole = Group([&] { Line({3, 3}, {4, 4}); });
    Group([&] { Line({5, 5}, {6, 6}); }, kElemHidden);
    const DRect window{{0, 0}, {10, 10}};
    CQoSch sch(&fig, -1);
    sch.SetMode(kSchModeEntry | kSchModeTop | kSchModeInside);
    ASSERT_EQ(sch.SchElem(-1, &window, 0.0), 1);
    EXPECT_EQ(Hits(sch), (std::vector<std::uint32_t>{whole}));
    // Crossing selection takes the node with a child outside too; the hidden one never.
    sch.ResetSchElem();
    sch.SetMode(kSchModeEntry | kSchModeTop | kSchModeInside | kSchModeCross);
    ASSERT_EQ(sch.SchElem(-1, &window, 0.0), 1);
    std::vector<std::uint32_t> got = Hits(sch);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::uint32_t>{half, whole}));
    // A point search hits a node at its nearest child.
    CQoSch pick(&fig, -1);
    pick.SetMode(0, kSchModeEntry | kSchModeTop);
    const DPoint p{3.5, 3.6};
    ASSERT_EQ(pick.SchElem(-1, &p, 0.5), 1);
    ASSERT_EQ(pick.GetSchElemCount(), 1);
    EXPECT_EQ(Hit(pick, 0).ElemNo, whole);
    EXPECT_NEAR(Hit(pick, 0).Dist, 0.1 / std::sqrt(2.0), 1e-9);
}

TEST_F(SchFig, TreeCheckSpreadsChildrenBehindTheirNode) {
    std::uint32_t inner = 0;
    long leaf = 0;
    const std::uint32_t outer = Group([&] {
        inner = Group([&] { leaf = Line({0, 1}, {10, 1}); });
    });
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry | kSchModeTop | kSchModeTree);
    // A tree registered at one distance; a search that adds nothing spreads it by level.
    for (const std::uint32_t n : {outer, inner, std::uint32_t(leaf)}) {
        const SchElem e{fig.dtbCtrl.GetPtr(no), n, 1.0};
        sch.SchElemEntry(&e);
    }
    const DPoint nowhere{900, 900};
    ASSERT_EQ(sch.SchElem(-1, &nowhere, 0.1), 1);
    const double t = 0.01 * fig.figInt.GetErrorDist();
    EXPECT_DOUBLE_EQ(Hit(sch, 0).Dist, 1.0);
    EXPECT_DOUBLE_EQ(Hit(sch, 1).Dist, 1.0 + t * 1);
    EXPECT_DOUBLE_EQ(Hit(sch, 2).Dist, 1.0 + t * 1 + t * 2);  // behind the moved father
    // Without the top-level bit a father not behind its child moves behind it.
    CQoSch plain(&fig, -1);
    plain.SetMode(0, kSchModeEntry | kSchModeTree);
    for (const auto& [n, d] : {std::pair{outer, 0.5}, std::pair{inner, 2.0}}) {
        const SchElem e{fig.dtbCtrl.GetPtr(no), n, d};
        plain.SchElemEntry(&e);
    }
    ASSERT_EQ(plain.SchElem(-1, &nowhere, 0.1), 1);
    EXPECT_DOUBLE_EQ(Hit(plain, 0).Dist, 2.0 + t);
}

TEST_F(SchFig, LayerAtAnotherScale) {
    // Drawn at 1/2: stored (4, 0) lies at (2, 0) on the sheet.
    const long scaled = Point({4, 0}, 1);
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DPoint pick{2, 0};
    ASSERT_EQ(sch.SchElem(-1, &pick, 0.1), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 0);  // another scale than the active layer's
    ASSERT_EQ(sch.SchElem(-2, &pick, 0.1), 1);
    EXPECT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(scaled)}));
    // Searching on the scaled layer itself takes the pick in its own units.
    sch.ResetSchElem();
    const DPoint own{4, 0};
    ASSERT_EQ(sch.SchElem(1, &own, 0.1), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 1);
}

TEST_F(SchFig, FilledArcInsideItsAreaHasItsRealDistance) {
    // A filled arc from 30 to 330 degrees of radius 10: the disc less the cap beyond the
    // chord at x = 10 cos 30. (8.5, 0) is inside it, within 2 of the circle but off the
    // sweep and near neither tip: its distance is the one to the chord.
    const long arc = Arc(DtArc{{0, 0}, 10, 30, 330, kDtArea});
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DPoint pick{8.5, 0};
    ASSERT_EQ(sch.SchElem(-1, &pick, 2.0), 1);
    ASSERT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(arc)}));
    EXPECT_NEAR(Hit(sch, 0).Dist, 10 * std::cos(M_PI / 6) - 8.5, 1e-9);
}

TEST_F(SchFig, EllipseSearchHitsOnlyPointsOnIt) {
    const long on = Point({4, 0});
    Point({0, 0});
    Point({1, 1});
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DtEllipse e{{0, 0}, 4, 2, 0, 0, 360, kDtFull};
    ASSERT_EQ(sch.SchElem(-1, &e, 0.1), 1);
    EXPECT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(on)}));
}

TEST_F(SchFig, SegmentPathRayAndArcDistances) {
    const long vertical = Line({4, -5}, {4, 5});
    const long behind = Line({-4, -5}, {-4, 5});
    const long far = Line({13, 5}, {13, -5});
    const long onArc = Point({0, 2});
    const long text = fig.dtbCtrl.Write(no, 0, DPoint{20, 0}, ChrInfo{2, 2, 0, 0, 0, 2, {}}, "A", 0);
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DtLine seg{{0, 0}, {10, 0}};
    ASSERT_EQ(sch.SchElem(-1, &seg, 0.1), 1);
    EXPECT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(vertical)}));
    EXPECT_DOUBLE_EQ(Hit(sch, 0).Dist, 4.0);

    // The first segment (length 10) misses, the second touches 3 from its start.
    sch.ResetSchElem();
    std::vector<DPoint> path{{0, 20}, {10, 20}, {10, 0}, {16, 0}};
    const DtPolyLine pl{4, path.data(), 0};
    ASSERT_EQ(sch.SchElem(-1, &pl, 0.1), 1);
    std::vector<std::uint32_t> got = Hits(sch);
    ASSERT_EQ(got, (std::vector<std::uint32_t>{std::uint32_t(far)}));
    EXPECT_DOUBLE_EQ(Hit(sch, 0).Dist, 10 + 20 + 3);

    // The ray from the origin to +x: never behind, never a text.
    sch.ResetSchElem();
    const StLine ray{{0, 0}, 0};
    ASSERT_EQ(sch.SchElem(-1, &ray, 0.1), 1);
    got = Hits(sch);
    EXPECT_NE(std::find(got.begin(), got.end(), std::uint32_t(vertical)), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), std::uint32_t(behind)), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), std::uint32_t(text)), got.end());

    // 90 degrees after the start of a counter-clockwise arc of radius 2.
    sch.ResetSchElem();
    const DtArc a{{0, 0}, 2, 0, 180, 0};
    ASSERT_EQ(sch.SchElem(-1, &a, 0.1), 1);
    ASSERT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(onArc)}));
    EXPECT_NEAR(Hit(sch, 0).Dist, M_PI, 1e-9);
}

// A node process that asks for the pass to restart after it once, and counts.
class CTestRestartProc : public CQoEntityProc {
    VT_DECLARE_DYNCREATE(CTestRestartProc)

public:
    int DistCheckPoint(const DPoint*, CQoDtbRecord*, const DPoint*, SchHost* host, double* dist,
                       int* bits) override {
    CQoSch* const sch = SearchOf(host);
        ++asked;
        ArrangeParam moved{};
        sch->GetArrangeParam(&moved);
        moved.Pos = DPoint{100, 0};  // a placement that the restart must drop again
        sch->SetArrangeParam(&moved);
        *dist = 0.25;
        *bits |= kSchReasonRestart;
        return 1;
    }
    static inline int asked = 0;
};
VT_IMPLEMENT_DYNCREATE(CTestRestartProc, CQoEntityProc)
static CQoEntityProcRuntime g_restartProc(VT_RUNTIME_CLASS(CTestRestartProc));

// A part whose process asks for a restart; the search of (0, 0) that it answers, with
// the sorted hits.
class SchRestart : public SchFig {
protected:
    std::uint32_t Part() {
        std::uint32_t part = 0;
        fig.dtbCtrl.WriteNodeBegin(no, 0, "BaseModule::Symbol::S", kElemEntityProc, &part);
        fig.dtbCtrl.WriteNodeEnd(no, -1);
        CQoDtbRecord rec;
        EXPECT_GE(fig.dtbCtrl.Read(no, part, &rec), 0);
        rec.SetEntityProc("CTestRestartProc", nullptr, 0);
        EXPECT_GT(fig.dtbCtrl.Update(no, part, rec), 0);
        return part;
    }
    std::vector<std::uint32_t> Search() {
        CTestRestartProc::asked = 0;
        CQoSch sch(&fig, -1);
        sch.SetMode(0, kSchModeEntry);
        const DPoint pick{0, 0};
        EXPECT_EQ(sch.SchElem(-1, &pick, 0.5), 1);
        EXPECT_EQ(CTestRestartProc::asked, 1);
        std::vector<std::uint32_t> got = Hits(sch);
        std::sort(got.begin(), got.end());
        return got;
    }
    std::uint32_t Count() { return fig.dtbCtrl.GetPtr(no)->GetRecordCount(); }
};

TEST_F(SchRestart, ResumesAfterTheNodeWithTheFigurePlacement) {
    const long before = Point({0, 0});
    const std::uint32_t node = Part();
    const long after = Point({0, 0.1});  // the last record
    ASSERT_EQ(static_cast<std::uint32_t>(after), Count());
    EXPECT_EQ(Search(), (std::vector<std::uint32_t>{std::uint32_t(before), node, std::uint32_t(after)}));
}

TEST_F(SchRestart, AfterTheLastButOneRecordStillScansTheLast) {
    // A part grouped after it was placed: the group (one cell) follows its child and a
    // point follows the group as the last record. The part's restart resumes after the
    // group, where only that point is left.
    const std::uint32_t part = Part();
    const std::uint32_t group = Group([] {});
    const long last = Point({0, 0.1});
    ASSERT_EQ(fig.dtbCtrl.InsertLink(no, group, -1, part), 1);
    ASSERT_EQ(group + 1, static_cast<std::uint32_t>(last));
    ASSERT_EQ(static_cast<std::uint32_t>(last), Count());
    // Without the top-level bit the part registers as a child too.
    EXPECT_EQ(Search(), (std::vector<std::uint32_t>{part, group, std::uint32_t(last)}));
}

int MoveCursorAt(CQoSch* sch, CQoDtb*, std::uint32_t, const DtbRecord*) {
    if (sch->GetSchElemNum() == 50) platform::win::SetCursorPosition(77, 88);
    return 1;
}

TEST_F(SchFig, CursorMoveBreaksTheSearch) {
    for (int i = 0; i < 150; ++i) Point({0, double(i) * 0.001});
    platform::win::SetCursorPosition(5, 5);
    platform::win::SetMessagePosition(5, 5);
    CQoSch sch(&fig, -1);
    sch.SetSchElemEntryCheckFunc(MoveCursorAt);
    sch.SetMode(0, kSchModeEntry | kSchModeBreak);
    const DPoint pick{0, 0};
    EXPECT_EQ(sch.SchElem(-1, &pick, 1.0), 0);
    EXPECT_GT(sch.GetSchElemCount(), 0);
    EXPECT_LT(sch.GetSchElemCount(), 150);
    // Without the break bit the same move changes nothing.
    platform::win::SetCursorPosition(5, 5);
    CQoSch steady(&fig, -1);
    steady.SetSchElemEntryCheckFunc(MoveCursorAt);
    steady.SetMode(0, kSchModeEntry);
    EXPECT_EQ(steady.SchElem(-1, &pick, 1.0), 1);
    EXPECT_EQ(steady.GetSchElemCount(), 150);
    platform::win::ResetInputState();
}

TEST_F(SchFig, NoLayerControllerFailsAndResultsLoop) {
    const long a = Line({0, 0}, {1, 0});
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    ASSERT_EQ(sch.SchElem(-1), 1);
    EXPECT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(a)}));
    int seen = 0;
    auto count = [](std::uint32_t, CQoDtbRecord* rec, long p) {
        *reinterpret_cast<int*>(p) += rec->GetDtbRecordPtr()->Rec.Etype == kEtypeLine ? 1 : 100;
        return 1;
    };
    EXPECT_EQ(sch.SchElemLoopRead(0, count, reinterpret_cast<long>(&seen)), 1);
    EXPECT_EQ(seen, 1);
}

// A figure with databases but no layers.
class CNoLayerFig : public CQoFig {
public:
    CNoLayerFig() : CQoFig(NoControllers{}, DefaultFigServices()) {
        m_pDtbCtrl = &dtbCtrl;
        dtbCtrl.SetFig(this);
    }
    ~CNoLayerFig() { m_pDtbCtrl = nullptr; }
    CQoDtbCtrl dtbCtrl;
};

TEST(SchNoLayers, SearchesNeedingALayerFail) {
    CNoLayerFig fig;
    const int no = fig.dtbCtrl.Create("STANDARD DTB");
    fig.dtbCtrl.Write(no, 0, DPoint{0, 0}, kPoint);
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DPoint pick{0, 0};
    EXPECT_EQ(sch.SchElem(-1, &pick, 1.0), 0);
    EXPECT_EQ(sch.SchElem(-2, &pick, 1.0), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 1);
}

}  // namespace

namespace {

TEST_F(SchFig, PolylineSelfCrossingIsSnapped) {
    // A bow tie: its segments (0, 0)-(10, 10) and (10, 0)-(0, 10) cross at (5, 5).
    const long bow = Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry | kSchRecogCross);
    const DPoint pick{5.2, 4.9};
    ASSERT_EQ(sch.SchElem(-1, &pick, 0.5), 1);
    ASSERT_GE(sch.GetSchPointCount(), 1);
    SchPoint first{};
    sch.GetSchPoint(0, &first);
    EXPECT_EQ(first.Kind, kSchKindCross);
    EXPECT_NEAR(first.Point.x, 5, 1e-9);
    EXPECT_NEAR(first.Point.y, 5, 1e-9);
    EXPECT_EQ(first.ElemNo1, bow);
    EXPECT_EQ(first.ElemNo2, bow);
}

TEST_F(SchFig, TextsByTheirLaidOutOutline) {
    const ChrInfo info{4, 3, 0, 0, 0, 6, {}};
    const long text = fig.dtbCtrl.Write(no, 0, DPoint{10, 10}, info, "ABC", 0);
    DPoint corners[4];
    const DPoint unit{1, 1};
    const DPoint base{10, 10};
    ASSERT_EQ(qoGetRectChar(&unit, &base, &info, "ABC", corners), 1);
    const DRect box = cad::search::detail::PointsBox(corners, 4);
    EXPECT_NEAR(box.Min.x, 10, 1e-9);
    EXPECT_GT(box.Max.x, 15);  // three characters 3 wide
    EXPECT_NEAR(box.Max.y - box.Min.y, 4, 1.0);
    // The outline against rectangles: inside, crossing, outside.
    const double one[2]{1, 1};
    DRect all{{0, 0}, {100, 100}};
    DRect half{{0, 0}, {box.Min.x + 1, 100}};
    DRect apart{{50, 50}, {60, 60}};
    EXPECT_EQ(qoCalRectCheckChar(&all, one, &base, &info, "ABC"), 0);
    EXPECT_GT(qoCalRectCheckChar(&half, one, &base, &info, "ABC"), 1);
    EXPECT_EQ(qoCalRectCheckChar(&apart, one, &base, &info, "ABC"), 1);
    // A pick inside the text's area hits it at 0; one beside it does not.
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    const DPoint inside{(box.Min.x + box.Max.x) / 2, (box.Min.y + box.Max.y) / 2};
    ASSERT_EQ(sch.SchElem(-1, &inside, 0.1), 1);
    ASSERT_EQ(Hits(sch), (std::vector<std::uint32_t>{std::uint32_t(text)}));
    EXPECT_EQ(Hit(sch, 0).Dist, 0);
    sch.ResetSchElem();
    const DPoint beside{box.Max.x + 5, inside.y};
    ASSERT_EQ(sch.SchElem(-1, &beside, 0.1), 1);
    EXPECT_EQ(sch.GetSchElemCount(), 0);
    // A rectangle search selects it inside.
    CQoSch rect(&fig, -1);
    rect.SetMode(kSchModeEntry | kSchModeTop | kSchModeInside);
    const DRect around{{box.Min.x - 1, box.Min.y - 1}, {box.Max.x + 1, box.Max.y + 1}};
    ASSERT_EQ(rect.SchElem(-1, &around, 0.0), 1);
    EXPECT_EQ(Hits(rect), (std::vector<std::uint32_t>{std::uint32_t(text)}));
}

}  // namespace

namespace {

TEST_F(SchFig, NodeModeResumesAfterAnExcludedNode) {
    // The command type forbids moving and lets top-level wholes through (0x100000): the
    // group may not move, so it is registered as a whole and the pass resumes after it.
    // Every element is registered once.
    const long first = Line({1, 1}, {2, 2});
    const long before = Line({1, 2}, {2, 3});
    const std::uint32_t node = Group([&] { Line({3, 3}, {4, 4}); }, kElemNoMove);
    const long after = Line({5, 5}, {6, 6});
    CQoSch sch(&fig, -1);
    sch.SetCmdType(kElemNoMove | 0x100000);
    sch.SetMode(kSchModeEntry | kSchModeNode | kSchModeInside);
    const DRect window{{0, 0}, {10, 10}};
    ASSERT_EQ(sch.SchElem(-1, &window, 0.0), 1);
    std::vector<std::uint32_t> got = Hits(sch);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::uint32_t>{std::uint32_t(first), std::uint32_t(before), node,
                                               std::uint32_t(after)}));
}

}  // namespace

namespace {

TEST_F(SchFig, AreaAndCircleSelectByInsideAndCrossing) {
    const long in = Point({5, 5});
    const long crossing = Line({5, 5}, {15, 5});
    const long out = Point({50, 50});
    CQoElemArray area;
    const DRect square{{0, 0}, {10, 10}};
    area.AddDt(&square, 0);
    area.CheckClose(0);
    ASSERT_NE(area.IsClose(), 0);
    const DtCircle circle{{5, 5}, 5};
    for (const bool byArea : {true, false}) {
        for (const auto& [mode, want] :
             {std::pair{kSchModeInside, std::vector<long>{in}},
              std::pair{kSchModeInside | kSchModeCross, std::vector<long>{in, crossing}},
              std::pair{kSchModeOutside, std::vector<long>{out}}}) {
            CQoSch sch(&fig, -1);
            sch.SetMode(kSchModeEntry | kSchModeTop | mode);
            ASSERT_EQ(byArea ? sch.SchElem(-1, &area, 0.0) : sch.SchElem(-1, &circle, 0.0), 1);
            std::vector<std::uint32_t> got = Hits(sch);
            std::sort(got.begin(), got.end());
            std::vector<std::uint32_t> expect(want.begin(), want.end());
            EXPECT_EQ(got, expect) << byArea << " " << std::hex << mode;
        }
    }
}

}  // namespace

namespace {

TEST_F(SchFig, FastElementSearchIgnoresLayersAndEntersNodes) {
    long child = 0;
    const std::uint32_t group = Group([&] { child = Line({4, -1}, {4, 1}); });
    const long scaled = Line({6, -1}, {6, 1}, 1);
    Line({20, -1}, {20, 1});
    CQoDtbRecord seg;
    seg.SetEtype(kEtypeLine);
    const DtLine l{{0, 0}, {10, 0}};
    seg.SetDtLine(&l);
    CQoSch sch(&fig, -1);
    sch.SetMode(0, kSchModeEntry);
    ASSERT_EQ(sch.SchElem2(-1, seg, 0.1), 1);
    std::vector<std::uint32_t> got = Hits(sch);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::uint32_t>{group, std::uint32_t(child), std::uint32_t(scaled)}));
    // The element search proper keeps to the active layer's scale; the group's child
    // registers as it is found (no top-level bit).
    CQoSch plain(&fig, -1);
    plain.SetMode(0, kSchModeEntry);
    ASSERT_EQ(plain.SchElem(-1, static_cast<const DtbRecord*>(seg), 0.1), 1);
    EXPECT_EQ(Hits(plain), (std::vector<std::uint32_t>{std::uint32_t(child), group}));
}

}  // namespace
