#include "cad/kernel/search/qo_sch_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/kernel/search/qo_group_sch_testing.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"
#include "platform/win/system/input_state.h"

namespace {

using cad::search::testing::GroupFigure;

class SchArea : public GroupFigure {
protected:
    void SetUp() override {
        GroupFigure::SetUp();
        sch = std::make_unique<CQoSch>(&fig, no);
        ASSERT_GE(loop.Open(&fig), 0);
        area.SetLoopDtb(&loop);
        area.SetSch(sch.get());
    }
    void TearDown() override {
        platform::win::ResetInputState();
        loop.Close();
    }
    long Circle(DPoint c, double r) { return Arc(c, r, 0, 360, kDtFull); }
    // Copies the figure's elements and searches around p.
    int Search(DPoint p, int mode = 0) {
        EXPECT_EQ(area.SetTarget(&fig, -1), 1);
        area.CopyTarget(&fig, no, -1, &extent, nullptr, 1);
        return area.AreaSch(-1, p, mode);
    }
    // The figure elements the loop was traced from, sorted.
    std::vector<int> Sources() {
        std::vector<int> out;
        for (int n = 1; n <= loop.GetCount(); ++n) {
            int d = -1, e = 0;
            if (loop.GetBaseLink(n, &d, &e, nullptr) != 0) {
                EXPECT_EQ(d, no);
                out.push_back(e);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    double Length() {
        double len = 0;
        DRect r{};
        int dir = 0;
        std::uint32_t flags = 0;
        loop.Analyze(&dir, &flags, &r, &len, nullptr);
        closed = flags;
        return len;
    }

    std::unique_ptr<CQoSch> sch;
    CQoSchLoopDtb loop;
    CQoSchArea area;
    MaxRectInfo extent{};
    std::uint32_t closed = 0;
};

TEST_F(SchArea, SquareOfLinesLinksTheFourSources) {
    const long a = Line({0, 0}, {10, 0}), b = Line({10, 0}, {10, 10}), c = Line({10, 10}, {0, 10}),
               d = Line({0, 10}, {0, 0});
    ASSERT_EQ(Search({5, 5}), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{int(a), int(b), int(c), int(d)}));
    EXPECT_NEAR(Length(), 40.0, 1e-9);
    EXPECT_EQ(closed, CQoSchLoopDtb::kLoopClosed);
    EXPECT_EQ(loop.GetCount(), 4);
    // The copy's extent covers the four lines.
    EXPECT_NEAR(extent.Rect.Min.x, 0, 1e-9);
    EXPECT_NEAR(extent.Rect.Max.y, 10, 1e-9);
}

TEST_F(SchArea, OverhangingSidesAreCutAtTheirCrossings) {
    Line({-2, 0}, {12, 0});
    Line({10, -2}, {10, 12});
    Line({12, 10}, {-2, 10});
    Line({0, 12}, {0, -2});
    ASSERT_EQ(Search({5, 5}), 2);
    EXPECT_EQ(loop.GetCount(), 4);
    EXPECT_NEAR(Length(), 40.0, 1e-9);
    DRect r{};
    int dir = 0;
    std::uint32_t flags = 0;
    double len = 0, areaOf = 0;
    loop.Analyze(&dir, &flags, &r, &len, &areaOf);
    EXPECT_NEAR(r.Min.x, 0, 1e-9);
    EXPECT_NEAR(r.Max.x, 10, 1e-9);
    EXPECT_NEAR(std::fabs(areaOf), 100.0, 1e-6);
}

TEST_F(SchArea, CirclesAndOpenShapes) {
    // Inside one circle: the circle alone.
    const long c = Circle({0, 0}, 10);
    ASSERT_EQ(Search({2, 1}), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{int(c)}));
    EXPECT_NEAR(Length(), 2 * 3.141592653589793 * 10, 1e-6);

    // Between concentric circles, left of the centre: the inner one is met first and does
    // not hold the point; the outer one does.
    const long inner = Circle({0, 0}, 5);
    ASSERT_EQ(Search({-7, 0}), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{int(c)}));
    // Inside the inner one it is the inner one.
    ASSERT_EQ(Search({1, 1}), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{int(inner)}));
}

TEST_F(SchArea, HalfDiscOfAnArcAndALine) {
    const long arc = Arc({0, 0}, 10, 0, 180);
    const long line = Line({-12, 0}, {12, 0});
    ASSERT_EQ(Search({0, 5}), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{int(arc), int(line)}));
    EXPECT_NEAR(Length(), 20 + 3.141592653589793 * 10, 1e-6);
    EXPECT_EQ(closed, CQoSchLoopDtb::kLoopClosed);
    // Below the line nothing closes.
    EXPECT_EQ(Search({0, -5}), -5);
}

TEST_F(SchArea, OpenUGivesNothing) {
    Line({0, 0}, {10, 0});
    Line({0, 0}, {0, 10});
    Line({10, 0}, {10, 10});
    EXPECT_EQ(Search({5, 5}), -5);
    EXPECT_EQ(loop.GetCount(), 0);
}

TEST_F(SchArea, TwoSquaresAndAnIsland) {
    const long a = Line({0, 0}, {10, 0}), b = Line({10, 0}, {10, 10}), c = Line({10, 10}, {0, 10}),
               d = Line({0, 10}, {0, 0});
    const long e = Line({20, 0}, {30, 0}), f = Line({30, 0}, {30, 10}), g = Line({30, 10}, {20, 10}),
               h = Line({20, 10}, {20, 0});
    ASSERT_EQ(Search({25, 5}), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{int(e), int(f), int(g), int(h)}));
    // Between the squares nothing closes around the point: the right square does not hold it.
    EXPECT_EQ(Search({15, 5}), -5);
    // A circle inside the left square: around the point beside it the square is the area.
    Circle({5, 5}, 2);
    ASSERT_EQ(Search({1, 5}), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{int(a), int(b), int(c), int(d)}));
    // Outline mode takes the first closed loop met, the circle.
    ASSERT_EQ(Search({1, 5}, 2), 2);
    EXPECT_EQ(loop.GetCount(), 1);
}

// In outline mode a line met at its upper end heads down from the hit point: the search
// starts again from half its height.
TEST_F(SchArea, OutlineModeRestartsBelowACornerHit) {
    Line({10, -10}, {10, 10});
    Line({10, 10}, {20, 0});
    Line({20, 0}, {10, -10});
    ASSERT_EQ(Search({5, 10}, 1), 2);
    EXPECT_EQ(loop.GetCount(), 3);
    EXPECT_NEAR(Length(), 20 + 2 * std::sqrt(200.0), 1e-6);
    EXPECT_EQ(closed, CQoSchLoopDtb::kLoopClosed);
}

TEST_F(SchArea, EscapeCancelsTheCopyAndTheTrace) {
    Line({0, 0}, {10, 0});
    Line({10, 0}, {10, 10});
    Line({10, 10}, {0, 10});
    Line({0, 10}, {0, 0});
    ASSERT_EQ(area.SetTarget(&fig, -1), 1);
    area.CopyTarget(&fig, no, -1, nullptr, nullptr, 1);
    platform::win::SetKeyDown(platform::win::VK_ESCAPE, true);
    EXPECT_EQ(area.AreaSch(-1, {5, 5}, 0), 3);
    EXPECT_EQ(loop.GetCount(), 0);
    // During the copy it empties the copy.
    EXPECT_EQ(area.CopyTarget(&fig, no, -1, nullptr, nullptr, 1), -27);
    EXPECT_EQ(area.GetSchDtb()->GetCount(), 0);
}

// Two elements met at the same distance: the one whose way up lies more to the left goes
// first. Both lines start at the hit point (10, 5); the steeper one leans left.
TEST_F(SchArea, TiedHitsTakeTheLeftmostWayUp) {
    const long steep = Line({10, 5}, {9, 15}), flat = Line({10, 5}, {20, 10});
    Line({9, 15}, {0, 15});
    Line({0, 15}, {0, 0});
    Line({0, 0}, {10, 0});
    Line({10, 0}, {10, 5});
    Line({20, 10}, {20, 0});
    ASSERT_EQ(Search({5, 5}), 2);
    const std::vector<int> s = Sources();
    EXPECT_NE(std::find(s.begin(), s.end(), int(steep)), s.end());
    EXPECT_EQ(std::find(s.begin(), s.end(), int(flat)), s.end());
}

// A trace that runs into a piece it has already taken away from its start is a dead end:
// backed out, not reported as a cancel. Square with a stub hanging below its corner (0, 0);
// the trace is started on the stub and forced along the bottom side.
TEST_F(SchArea, RunningIntoItselfIsADeadEnd) {
    Line({0, -10}, {0, 0});
    Line({0, 0}, {10, 0});
    Line({10, 0}, {10, 10});
    Line({10, 10}, {0, 10});
    Line({0, 10}, {0, 0});
    for (const bool escape : {false, true}) {
        ASSERT_EQ(area.SetTarget(&fig, -1), 1);
        area.CopyTarget(&fig, no, -1, nullptr, nullptr, 1);
        CQoWorkDtb* copy = area.GetSchDtb();
        CQoDtbRecord stub, bottom;
        ASSERT_GE(copy->Read(1, &stub, nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_GE(copy->Read(2, &bottom, nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(loop.StartPointAdd(1, {0, -5}), 0);
        ASSERT_EQ(loop.ElemAdd({0, -4.9}, &stub, 1), 0);
        ASSERT_EQ(loop.ElemAdd({5, 0}, &bottom, 1), 0);
        platform::win::SetKeyDown(platform::win::VK_ESCAPE, escape);
        EXPECT_EQ(area.AutoGoRoundLeft(1), escape ? 3 : -5) << escape;
        loop.Reset();
    }
}

TEST_F(SchArea, CopySplitsPolylinesAndCopyingIsRefused) {
    Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    ASSERT_EQ(area.SetTarget(&fig, -1), 1);
    MaxRectInfo info = MaxRectInfo::Empty();
    area.CopyTarget(&fig, no, -1, &info, nullptr, 1);
    EXPECT_EQ(area.GetSchDtb()->GetCount(), 4);
    EXPECT_NEAR(info.Rect.Max.x, 10, 1e-9);
    // The sides of the polyline trace its square; every piece links to the polyline.
    ASSERT_EQ(area.AreaSch(-1, {5, 5}, 0), 2);
    EXPECT_EQ(Sources(), (std::vector<int>{1, 1, 1, 1}));
    static_assert(!std::is_copy_constructible_v<CQoSchArea> && !std::is_copy_assignable_v<CQoSchArea>);
}

}  // namespace
