/*
 * Checks the measuring of a loop and its inside tests against shapes whose results can be worked
 * out by hand. Most cases draw elements into a figure and pick them into the loop database; the
 * turning cases write records straight into it, so that reversals and crossings can be set up
 * exactly. Analyze then reports direction, closure, extent, length and area, while the last two
 * tests ask IsInSide about points and elements. The loop is opened on the fixture's figure before
 * a test and closed after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/geom/dt_arc.h"
#include "cad/kernel/search/qo_group_sch_testing.h"
#include "cad/kernel/search/qo_sch_loop_dtb.h"

namespace {

using cad::search::testing::GroupFigure;

// The slope of a line at 3 degrees, used to place test points so that such a line through them
// meets a corner of the square.
const double kTan3 = std::tan(3.0 * 3.141592653589793 / 180.0);

class SchLoopAnalyze : public GroupFigure {
protected:
    void SetUp() override {
        // The figure must be set up before the loop can be opened on it.
        GroupFigure::SetUp();
        ASSERT_GE(loop.Open(&fig), 0);
    }
    void TearDown() override { loop.Close(); }
    // Picks figure element n at p with step 1, and returns the trace result, 0 for a loop still
    // reported open.
    int Add(long n, DPoint p) {
        CQoDtbRecord k = Read(n);
        return loop.ElemAdd(p, &k, 1);
    }
    // The square (0, 0)-(10, 10) picked side by side, counter-clockwise or clockwise.
    void Square(bool clockwise) {
        const long a = Line({0, 0}, {10, 0}), b = Line({10, 0}, {10, 10}), c = Line({10, 10}, {0, 10}),
                   d = Line({0, 10}, {0, 0});
        if (clockwise) {
            // The first pick lies near (0, 0), the end where the trace is to begin, so side d is
            // walked upwards although it was drawn downwards. The later picks sit at mid-side,
            // where the connection gives the direction.
            ASSERT_EQ(Add(d, {0, 1}), 0);
            ASSERT_EQ(Add(c, {5, 10}), 0);
            ASSERT_EQ(Add(b, {10, 5}), 0);
            ASSERT_EQ(Add(a, {5, 0}), 0);
        } else {
            ASSERT_EQ(Add(a, {1, 0}), 0);
            ASSERT_EQ(Add(b, {10, 5}), 0);
            ASSERT_EQ(Add(c, {5, 10}), 0);
            // Even the side that completes the square is expected to return 0; closure shows up
            // later, in the flags from Analyze.
            ASSERT_EQ(Add(d, {0, 5}), 0);
        }
        ASSERT_EQ(loop.GetCount(), 4);
    }
    struct Result {
        int ok, direction;
        std::uint32_t flags;
        DRect rect;
        double length, area;
    };
    Result Analyze() {
        Result r{};
        // Passing the area too makes the test cover the separate reading of the elements.
        r.ok = loop.Analyze(&r.direction, &r.flags, &r.rect, &r.length, &r.area);
        return r;
    }

    CQoSchLoopDtb loop;
};

TEST_F(SchLoopAnalyze, FourPickedLinesCloseASquare) {
    Square(false);
    const Result r = Analyze();
    EXPECT_EQ(r.ok, 1);
    // Four left turns of 90 sum to 360, and a positive sum is direction -1.
    EXPECT_EQ(r.direction, -1);
    EXPECT_EQ(r.flags, CQoSchLoopDtb::kLoopClosed);
    EXPECT_NEAR(r.length, 40.0, 1e-9);
    // The sign of the area is left open; the size alone is tested.
    EXPECT_NEAR(std::fabs(r.area), 100.0, 1e-9);
    EXPECT_NEAR(r.rect.Min.x, 0.0, 1e-9);
    EXPECT_NEAR(r.rect.Min.y, 0.0, 1e-9);
    EXPECT_NEAR(r.rect.Max.x, 10.0, 1e-9);
    EXPECT_NEAR(r.rect.Max.y, 10.0, 1e-9);
}

TEST_F(SchLoopAnalyze, TheSameSquareTracedClockwise) {
    Square(true);
    const Result r = Analyze();
    // The sides run at 90, 0, -90 and 180, four right turns that sum to -360.
    EXPECT_EQ(r.direction, 1);
    EXPECT_EQ(r.flags, CQoSchLoopDtb::kLoopClosed);
    EXPECT_NEAR(r.length, 40.0, 1e-9);
}

TEST_F(SchLoopAnalyze, OpenTraceAndEmptyLoop) {
    Result empty = Analyze();
    EXPECT_EQ(empty.ok, 0);
    EXPECT_EQ(empty.direction, 0);
    EXPECT_EQ(empty.flags, 0u);
    EXPECT_EQ(empty.length, 0.0);
    // The rectangle keeps its inverted corners when nothing was added, which is how an empty
    // extent is recognised.
    EXPECT_GT(empty.rect.Min.x, empty.rect.Max.x);
    // Three sides turn left twice: counter-clockwise, not closed, and no closing turn.
    const long a = Line({0, 0}, {10, 0}), b = Line({10, 0}, {10, 10}), c = Line({10, 10}, {0, 10});
    ASSERT_EQ(Add(a, {1, 0}), 0);
    ASSERT_EQ(Add(b, {10, 5}), 0);
    ASSERT_EQ(Add(c, {5, 10}), 0);
    const Result r = Analyze();
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.flags, 0u);
    EXPECT_EQ(r.direction, -1);
    EXPECT_NEAR(r.length, 30.0, 1e-9);
}

TEST_F(SchLoopAnalyze, AFullCircleTurnsByItsDirection) {
    for (const std::uint16_t cond : {std::uint16_t{kDtFull}, std::uint16_t{kDtFull | kDtClockwise}}) {
        // The second pass needs an empty loop, or the first circle would count in its turning and
        // length.
        loop.Reset();
        loop.Erase(0);
        const long c = Arc({0, 0}, 5, 0, 360, cond);
        // Any result that is not a refusal will do, as the trace may report a circle as open or
        // closed.
        ASSERT_GE(Add(c, {5, 0}), 0);
        const Result r = Analyze();
        EXPECT_EQ(r.direction, (cond & kDtClockwise) != 0 ? 1 : -1) << cond;
        // The circumference 2 * pi * 5, the same for both directions.
        EXPECT_NEAR(r.length, 10.0 * 3.141592653589793, 1e-6);
    }
}

// Loops written straight into the database, element by element in trace order.
TEST_F(SchLoopAnalyze, TurningOfArcsReversalsAndCrossings) {
    const double pi = 3.141592653589793;
    struct Piece {
        // Selects which of the two shapes below is written; the other stays zeroed.
        bool arc;
        DtLine l;
        DtArc a;
    };
    const auto L = [](DPoint s, DPoint e) { return Piece{false, {s, e}, {}}; };
    // Arcs share the centre (0, 0) and radius 5, so lines joining them start or end at (5, 0) or
    // (-5, 0).
    const auto A = [](double as, double ae, std::uint16_t c) { return Piece{true, {}, {{0, 0}, 5, as, ae, c}}; };
    const struct {
        const char* what;
        std::vector<Piece> pieces;
        int direction;
        std::uint32_t flags;
        double length;
    } cases[] = {
        {"half disc", {A(0, 180, 0), L({-5, 0}, {5, 0})}, -1, CQoSchLoopDtb::kLoopClosed, 5 * pi + 10},
        {"figure eight", {L({0, 0}, {10, 10}), L({10, 10}, {10, 0}), L({10, 0}, {0, 10}), L({0, 10}, {0, 0})}, 0,
         CQoSchLoopDtb::kLoopClosed, 20 + 20 * std::sqrt(2.0)},
        {"back along a line", {L({0, 0}, {10, 0}), L({10, 0}, {5, 0}), L({5, 0}, {5, 5})}, 1, 0, 20},
        // The half turn back after a clockwise arc cancels the arc's turning.
        {"back after an arc", {A(0, 180, kDtClockwise), L({-5, 0}, {-5, -5})}, 0, 0, 5 * pi + 5},
    };
    for (const auto& c : cases) {
        // Reopening gives each case a fresh loop, since records of the case before would join its
        // walk.
        loop.Close();
        ASSERT_GE(loop.Open(&fig), 0);
        for (const Piece& p : c.pieces) {
            CQoDtbRecord rec;
            if (p.arc) {
                rec.SetDtArc(&p.a);
            } else {
                rec.SetDtLine(&p.l);
            }
            ASSERT_GT(loop.Write(&rec, -1, 0, 1), 0) << c.what;
        }
        const Result r = Analyze();
        EXPECT_EQ(r.direction, c.direction) << c.what;
        EXPECT_EQ(r.flags, c.flags) << c.what;
        EXPECT_NEAR(r.length, c.length, 1e-6) << c.what;
    }
}

TEST_F(SchLoopAnalyze, ArcTangentsFollowTheDirectionOfTravel) {
    CDtArc a;
    const DtArc quarter{{0, 0}, 2, 0, 90, 0};
    a.SetDt(&quarter);
    StLine t[2];
    EXPECT_EQ(CQoSchLoopDtb::ArcToTangent(a, t), 1);
    EXPECT_NEAR(t[0].Pos.x, 2.0, 1e-12);
    EXPECT_NEAR(t[0].Angle, 90.0, 1e-12);
    EXPECT_NEAR(t[1].Pos.y, 2.0, 1e-12);
    EXPECT_NEAR(t[1].Angle, 180.0, 1e-12);
    // The same angles travelled clockwise: the start tangent flips from 90 to -90, and is not
    // turned into 270.
    a.Condition = kDtClockwise;
    CQoSchLoopDtb::ArcToTangent(a, t);
    EXPECT_NEAR(t[0].Angle, -90.0, 1e-12);
}

TEST_F(SchLoopAnalyze, PointsInsideOutsideAndOnTheRayThroughVertices) {
    Square(false);
    const struct {
        const char* what;
        DPoint p;
        int inside;
    } cases[] = {
        {"centre", {5, 5}, 1},
        {"near a side", {9.9, 0.1}, 1},
        {"left", {-1, 5}, 0},
        {"right", {11, 5}, 0},
        {"above", {5, 11}, 0},
        // The ray passes the loop's first vertex (0, 0) from one side to the other.
        {"ray through the first corner", {5, 5 * kTan3}, 1},
        // The ray only touches the corner (10, 0): counted zero or twice.
        {"ray touching a corner", {15, 5 * kTan3}, 0},
        // The ray passes the corner (10, 10) between two sides.
        {"ray through a middle corner", {5, 10 - 5 * kTan3}, 1},
    };
    // The corner cases guard against counting a shared vertex wrongly: one crossing too many or
    // too few would swap inside and outside.
    for (const auto& c : cases) {
        DPoint p = c.p;
        EXPECT_EQ(loop.IsInSide(&p), c.inside) << c.what;
    }
}

TEST_F(SchLoopAnalyze, ElementsInsideAndCrossing) {
    Square(false);
    CQoDtbRecord rec;
    const struct {
        const char* what;
        DtLine l;
        int flag0, flag1;
    } lines[] = {
        {"inside", {{2, 2}, {8, 3}}, 1, 1},
        {"outside", {{12, 2}, {18, 3}}, 0, 0},
        {"crossing", {{5, 5}, {15, 5}}, 0, 1},
    };
    for (const auto& c : lines) {
        rec.SetDtLine(&c.l);
        EXPECT_EQ(loop.IsInSide(rec, 0), c.flag0) << c.what;
        EXPECT_EQ(loop.IsInSide(rec, 1), c.flag1) << c.what;
    }
    // A full circle has no start: its middle point is tested.
    CQoDtbRecord circle;
    const DtArc inner{{5, 5}, 2, 0, 360, kDtFull};
    circle.SetDtArc(&inner);
    EXPECT_EQ(loop.IsInSide(circle, 0), 1);
    // Radius 6 reaches past the sides, 5 away from the centre, but not to the corners at about
    // 7.07, so the circle crosses the square though its centre lies inside.
    const DtArc outer{{5, 5}, 6, 0, 360, kDtFull};
    circle.SetDtArc(&outer);
    EXPECT_EQ(loop.IsInSide(circle, 0), 0);
    EXPECT_EQ(loop.IsInSide(circle, 1), 1);
}

}  // namespace
