/*
 * These tests draw small figures from lines and arcs, run the loop search on them and check its
 * answers: return codes, number of fixed loops, areas and rectangles. The fixture puts one loop
 * searcher on top of one element search. A test draws first and searches afterwards, then reads
 * the result either from the current loop or from the fixed loops by index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cad/kernel/search/qo_group_sch_testing.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/search/qo_sch_loop.h"
#include "cad/kernel/view/qo_view.h"
#include "cad/kernel/view/qo_view_ctrl.h"

namespace {

using cad::search::testing::GroupFigure;

class Outline : public GroupFigure {
protected:
    void SetUp() override {
        GroupFigure::SetUp();
        sch = std::make_unique<CQoSch>(&fig, -1);
        ASSERT_EQ(loop.Init(sch.get(), 1, 0.0), 1);
    }
    // The loop was initialised with a raw pointer to the search, so it is reset while the search
    // still exists.
    void TearDown() override {
        loop.Reset();
        sch.reset();
    }
    // Draws four separate lines, not a polyline, so the search has to join them itself. The modulo
    // closes the ring: for i = 3 the line runs from c[3] back to c[0].
    void Square(DPoint at, double side) {
        const DPoint c[] = {at, {at.x + side, at.y}, {at.x + side, at.y + side}, {at.x, at.y + side}};
        for (int i = 0; i < 4; ++i) Line(c[i], c[(i + 1) % 4]);
    }
    // The area and rectangle of the n-th fixed loop.
    void Fixed(int index, double* area, DRect* rect) {
        // A failing ASSERT leaves this helper but not the calling test, so callers give area and
        // rect start values.
        CQoDtbRecord node;
        ASSERT_EQ(loop.GetNodeFixedLoop(index, &node), 1);
        ASSERT_EQ(CQoSchLoop::GetNodeInfoEx(&node, nullptr, nullptr, rect, nullptr, area), 1);
    }

    std::unique_ptr<CQoSch> sch;
    CQoSchLoop loop;
};

TEST_F(Outline, TheAreaAroundAPointIsLeftInTheCurrentLoop) {
    Square({0, 0}, 10);
    EXPECT_EQ(loop.AreaSch(&fig, no, 1, {5, 5}), 2);
    int dir = 0;
    std::uint32_t flags = 0;
    DRect rect{};
    double length = 0, area = 0;
    ASSERT_EQ(loop.GetCurLoopDtb().Analyze(&dir, &flags, &rect, &length, &area), 1);
    EXPECT_EQ(flags & CQoSchLoopDtb::kLoopClosed, CQoSchLoopDtb::kLoopClosed);
    EXPECT_NEAR(length, 40, 1e-6);
    // The sign is left open; the magnitude alone is 10 * 10.
    EXPECT_NEAR(std::fabs(area), 100, 1e-6);
    EXPECT_EQ(loop.GetCountFixedLoop(), 0);
    // Nothing closes around a point outside.
    EXPECT_EQ(loop.AreaSch(&fig, no, 1, {25, 5}), -5);
}

TEST_F(Outline, TwoSeparateSquaresGiveTwoOutlines) {
    Square({0, 0}, 10);
    Square({20, 0}, 5);
    EXPECT_EQ(loop.OutLineSch(&fig, no, 1, 0, 0), 2);
    // The fixed loops are expected in drawing order: index 0 is the square of side 10, index 1 the
    // one of side 5 starting at x = 20.
    ASSERT_EQ(loop.GetCountFixedLoop(), 2);
    double a0 = 0, a1 = 0;
    DRect r0{}, r1{};
    Fixed(0, &a0, &r0);
    Fixed(1, &a1, &r1);
    EXPECT_NEAR(a0, 100, 1e-6);
    EXPECT_NEAR(r0.Max.x, 10, 1e-6);
    EXPECT_NEAR(a1, 25, 1e-6);
    EXPECT_NEAR(r1.Min.x, 20, 1e-6);
}

TEST_F(Outline, ACircleInsideASquareIsNoOutlineButAnIsland) {
    Square({0, 0}, 10);
    Arc({5, 5}, 2, 0, 360, kDtFull);
    // The outline search fixes the square only: the circle lies inside it.
    EXPECT_EQ(loop.OutLineSch(&fig, no, 1, 0, 0), 2);
    ASSERT_EQ(loop.GetCountFixedLoop(), 1);
    double area = 0;
    DRect rect{};
    Fixed(0, &area, &rect);
    EXPECT_NEAR(area, 100, 1e-6);

    // Between the two: the square is the area, the circle its island.
    CQoSchLoop islands;
    ASSERT_EQ(islands.Init(sch.get(), 1, 0.0), 1);
    EXPECT_EQ(islands.AreaSch2(&fig, no, 1, {1, 5}, 0), 2);
    ASSERT_EQ(islands.GetCountFixedLoop(), 2);
    CQoDtbRecord node;
    ASSERT_EQ(islands.GetNodeFixedLoop(1, &node), 1);
    ASSERT_EQ(CQoSchLoop::GetNodeInfoEx(&node, nullptr, nullptr, &rect, nullptr, &area), 1);
    EXPECT_NEAR(area, M_PI * 4, 1e-3);  // measured on the circle's approximation
    // The circle's left edge is 5 - 2 = 3, which shows that loop 1 is the island and not the
    // square.
    EXPECT_NEAR(rect.Min.x, 3, 1e-6);
    islands.Reset();
}

TEST_F(Outline, ASecondIslandSearchInModeOneTakesTheAreaAway) {
    // A view on a window, so that the views' repaint shows in the window host.
    static int invalidated = 0;
    CQoView::WindowHost host;
    // The lambda captures nothing; it can count because invalidated is static.
    host.invalidate = [](HWND, const RECT*, int) { ++invalidated; };
    CQoView::SetWindowHost(host);
    CQoViewCtrl views;
    views.SetFig(&fig);
    fig.SetViewCtrl(&views);
    auto* view = new CQoView(DefaultFigServices().GetViewImages());
    views.Add(view, 0);
    view->SetWindow(reinterpret_cast<HWND>(1));

    Square({0, 0}, 10);
    Arc({5, 5}, 2, 0, 360, kDtFull);
    EXPECT_EQ(loop.AreaSch2(&fig, no, 1, {1, 5}, 1), 2);
    ASSERT_EQ(loop.GetCountFixedLoop(), 2);
    // Cleared here so that repaints from the first search do not satisfy the check below.
    invalidated = 0;
    EXPECT_EQ(loop.AreaSch2(&fig, no, 1, {1, 5}, 1), 2);
    EXPECT_EQ(loop.GetCountFixedLoop(), 0);
    // The loops taken away disappear from the views.
    EXPECT_GT(invalidated, 0);

    view->SetWindow(nullptr);
    views.Remove(-1);
    // The controller is local to this test while the figure belongs to the fixture, so the figure
    // must let go of it. The window host is set for the class as a whole and would otherwise carry
    // over into later tests.
    fig.SetViewCtrl(nullptr);
    CQoView::SetWindowHost(CQoView::WindowHost{});
}

TEST_F(Outline, ElementsThatNeverCloseGetAFrame) {
    Line({0, 0}, {10, 0});
    Line({0, 3}, {10, 5});
    EXPECT_EQ(loop.OutLineSch(&fig, no, 1, 0, 0), -5);
    EXPECT_EQ(loop.GetCountFixedLoop(), 0);
    // With the last argument 1 the same open lines yield a frame: it spans (0, 0) to (10, 5),
    // hence area 50 and top edge 5. The return value is 0 here, not the 2 of a closed outline.
    EXPECT_EQ(loop.OutLineSch(&fig, no, 1, 0, 1), 0);
    ASSERT_EQ(loop.GetCountFixedLoop(), 1);
    double area = 0;
    DRect rect{};
    Fixed(0, &area, &rect);
    EXPECT_NEAR(area, 50, 1e-6);
    EXPECT_NEAR(rect.Max.y, 5, 1e-6);
}

}  // namespace
