// Loop measures and distance points over the fixed loops of a loop search: a circle's
// area and length, a square with a hole, and points at equal parts of a square.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "cad/converters/records/zucv_sch_loop.h"
#include "cad/convkernel/entity/zucv_record.h"
#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_sch.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/search/qo_loop.h"
#include "cad/kernel/search/qo_loop_array.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class LoopMeasures : public ::testing::Test {
protected:
    void SetUp() override {
        ctrl = fig.GetDtbCtrl();
        dtb = ctrl->FindName("STANDARD DTB");
        sch = std::make_unique<CQoSch>(&fig, dtb);
        ASSERT_EQ(loop.Init(sch.get(), 1, 0), 1);
        ASSERT_GE(loop.GetDtbNoFixedLoop(), 0);
    }
    // Loops written as the search fixes them.
    long Square(double x0, double y0, double side, bool ccw = true) {
        std::vector<DPoint> c{{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
        if (!ccw) std::reverse(c.begin(), c.end());
        CQoElemArray square;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const DtLine l{c[i], c[(i + 1) % c.size()]};
            square.AddDt(&l, 0);
        }
        square.SetClose(1);
        return loop.WriteDtbFix(1, square, nullptr, 0);
    }
    long Circle(double r) {
        CQoElemArray circle;
        const DtArc arc{{0, 0}, r, 0, 360, 2};
        circle.AddDt(&arc, 0);
        circle.SetClose(1);
        return loop.WriteDtbFix(1, circle, nullptr, 0);
    }

    CZuCvFig fig;
    CQoDtbCtrl* ctrl = nullptr;
    int dtb = -1;
    std::unique_ptr<CQoSch> sch;
    CZuCvSchLoop loop;
};

TEST_F(LoopMeasures, CircleOfRadiusOne) {
    ASSERT_GT(Circle(1), 0);
    ASSERT_EQ(loop.GetCountFixedLoop(), 1);
    EXPECT_NEAR(CZuCvSearchLoopCalculator::GetSearchLoopArea(&loop, nullptr), kPi, 1e-9);
    EXPECT_NEAR(CZuCvSearchLoopCalculator::GetSearchLoopLength(&loop, nullptr), 2 * kPi, 1e-9);
}

TEST_F(LoopMeasures, SquareWithAHole) {
    ASSERT_GT(Square(0, 0, 10), 0);
    ASSERT_GT(Square(3, 3, 4, false), 0);
    ASSERT_EQ(loop.GetCountFixedLoop(), 2);
    EXPECT_NEAR(CZuCvSearchLoopCalculator::GetSearchLoopArea(&loop, nullptr), 100 - 16, 1e-9);
}

TEST_F(LoopMeasures, AreaTermsOfOneTurn) {
    const DtArc ccw{{2, 3}, 1, 0, 360, 2};
    EXPECT_NEAR(CZuCvSearchLoopCalculator::GetArea_Arc(ccw), -kPi, 1e-9);
    const DtArc half{{0, 0}, 1, 0, 180, 0};
    // The half circle and its diameter back close the half disc.
    EXPECT_NEAR(CZuCvSearchLoopCalculator::GetArea_Arc(half) +
                    CZuCvSearchLoopCalculator::GetArea_Line(DtLine{{-1, 0}, {1, 0}}),
                -kPi / 2, 1e-9);
    const DtEllipse ellipse{{0, 0}, 2, 1, 30, 0, 360, 2};
    EXPECT_NEAR(CZuCvSearchLoopCalculator::GetArea_Ellipse(ellipse), -2 * kPi, 1e-6);
}

TEST_F(LoopMeasures, EqualPartsOfASquare) {
    ASSERT_GT(Square(0, 0, 1), 0);
    CZuCvCalcDistPoint points;
    EXPECT_EQ(points.Calculate(&loop, 4), 3);
    ASSERT_EQ(points.GetCount(), 3);
    const DPoint expected[] = {{1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(points.GetAt(i).x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(points.GetAt(i).y, expected[i].y, 1e-9) << i;
    }
    EXPECT_THROW(points.GetAt(3), std::out_of_range);
    EXPECT_EQ(CZuCvSearchLoopCalculator::GetLoopTipPoint(nullptr, nullptr, nullptr), 0);
}

TEST_F(LoopMeasures, ShortLinesLeaveSkipPoints) {
    ASSERT_GT(Square(0, 0, 1), 0);
    CZuCvCalcDistPoint points;
    EXPECT_EQ(points.Calculate(&loop, 1.5, 0), 2);  // at 1.5 and 3 along the loop
    EXPECT_NEAR(points.GetAt(0).y, 0.5, 1e-9);
    EXPECT_NEAR(points.GetAt(1).x, 0, 1e-9);
    EXPECT_NEAR(points.GetAt(1).y, 1, 1e-9);
    // The first side is shorter than the pitch: it gets no point, its middle a skip point.
    EXPECT_GE(points.GetSkipCount(), 1);
    EXPECT_NEAR(points.GetSkipAt(0).x, 0.5, 1e-9);
}

}  // namespace

namespace {

class LoopCleanUp : public LoopMeasures {
protected:
    // The live records of the loops that are not loop nodes.
    std::vector<CZuCvRecord> Elements() {
        std::vector<CZuCvRecord> out;
        const int d = loop.GetDtbNoFixedLoop();
        for (long n = 1; n <= ctrl->GetRecordCount(d); ++n) {
            CZuCvRecord rec;
            if (ctrl->Read(d, static_cast<std::uint32_t>(n), &rec) >= 0 && !rec.IsDelete() &&
                CZuCvSchLoop::IsLoopNode(&rec) == 0)
                out.push_back(rec);
        }
        return out;
    }
};

TEST_F(LoopCleanUp, LinesOfALoopJoinIntoOnePolylineAndShortSegmentsLeaveIt) {
    // A square whose right side has a step of 0.001 at its foot.
    const std::vector<DPoint> c{{0, 0}, {10, 0}, {10, 0.001}, {10, 10}, {0, 10}};
    CQoElemArray square;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const DtLine l{c[i], c[(i + 1) % c.size()]};
        square.AddDt(&l, 0);
    }
    square.SetClose(1);
    ASSERT_GT(loop.WriteDtbFix(1, square, nullptr, 0), 0);
    EXPECT_EQ(loop.IsShortLengthLine(0.01), 0);  // lines are not looked at

    ASSERT_EQ(loop.LineToPolyline(5, nullptr), 1);
    std::vector<CZuCvRecord> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(elements[0].IsPolyLineType());
    EXPECT_EQ(elements[0].GetLayNo(), 5);
    CDtPolyLine joined;
    ASSERT_NE(elements[0].GetDtPolyLine(&joined), 0);
    EXPECT_EQ(joined.GetCount(), 6);
    EXPECT_EQ(loop.IsShortLengthLine(0.01), 1);
    EXPECT_EQ(loop.IsShortLengthLine(1e-4), 0);

    EXPECT_EQ(loop.OptimizeShortLengthLine(0.01, 1e-6), 1);
    EXPECT_EQ(loop.IsShortLengthLine(0.01), 0);
    EXPECT_EQ(loop.OptimizeShortLengthLine(0.01, 1e-6), 0);  // nothing left to do
    EXPECT_EQ(loop.IsSelfCross(1e-6), 0);
}

}  // namespace

namespace {

TEST_F(LoopMeasures, ComposedPointsOfASquareAndACircle) {
    CDPointArray points;
    EXPECT_EQ(loop.GetComposedPoints(&points), 0);
    ASSERT_GT(Square(0, 0, 10), 0);
    ASSERT_EQ(loop.GetComposedPoints(&points), 1);
    const std::vector<DPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    ASSERT_EQ(points.GetSize(), static_cast<int>(square.size()));
    for (int i = 0; i < points.GetSize(); ++i) {
        EXPECT_NEAR(points[i].x, square[i].x, 1e-12) << i;
        EXPECT_NEAR(points[i].y, square[i].y, 1e-12) << i;
    }

    CZuCvSchLoop circle;
    ASSERT_EQ(circle.Init(sch.get(), 1, 0), 1);
    CQoElemArray ring;
    const DtArc arc{{0, 0}, 1, 0, 360, 2};
    ring.AddDt(&arc, 0);
    ring.SetClose(1);
    ASSERT_GT(circle.WriteDtbFix(1, ring, nullptr, 0), 0);
    ASSERT_EQ(circle.GetComposedPoints(&points), 1);
    EXPECT_GE(points.GetSize(), 37);  // 36 parts of 10 degrees
    for (int i = 0; i < points.GetSize(); ++i)
        EXPECT_NEAR(std::hypot(points[i].x, points[i].y), 1, 1e-9) << i;
}

}  // namespace
namespace {

class LoopLook : public LoopMeasures {
protected:
    // A loop of one arc (closed by its chord) or one whole circle.
    long Arc(double sweep) {
        CQoElemArray ring;
        if (sweep >= 360) {
            const DtArc arc{{0, 0}, 1, 0, 360, 2};
            ring.AddDt(&arc, 0);
        } else {
            const DtArc arc{{0, 0}, 1, 0, sweep, 0};
            ring.AddDt(&arc, 0);
            const DtLine chord{{std::cos(sweep * kPi / 180), std::sin(sweep * kPi / 180)}, {1, 0}};
            ring.AddDt(&chord, 0);
        }
        ring.SetClose(1);
        return loop.WriteDtbFix(1, ring, nullptr, 0);
    }
    CQoArrangeParam identity;
};

TEST_F(LoopLook, ArcsThatTurnElliptic) {
    // Stretched along X the arcs are no arcs any more: sixteen pieces a whole quarter turn,
    // at least sixteen.
    CQoArrangeParam stretch;
    stretch.Zoom = {2, 1};
    struct Case {
        double sweep;
        int pieces;
    };
    for (const Case& c : {Case{89, 16}, Case{180, 16}, Case{360, 48}}) {
        loop.Init(sch.get(), 1, 0);
        ASSERT_GT(Arc(c.sweep), 0);
        CZuCvRecord node;
        ASSERT_NE(loop.GetNodeFixedLoop(loop.GetCountFixedLoop() - 1, &node), 0);
        CQoLoop look;
        ASSERT_EQ(CZuCvSchLoop::CreateLoopLook(&node, &look, &stretch, &identity, 0), 1);
        CQoLoop plain;
        ASSERT_EQ(CZuCvSchLoop::CreateLoopLook(&node, &plain, &identity, &identity, 0), 1);
        // The plain loop keeps the arc as one item (a whole circle as two halves); the
        // stretched one has the division's pieces in its place.
        EXPECT_EQ(look.GetCount() - plain.GetCount(), c.pieces - (c.sweep >= 360 ? 2 : 1)) << c.sweep;
        DRect r{};
        look.GetMaxRect(&r);
        EXPECT_NEAR(r.Max.x, 2, 1e-6) << c.sweep;
    }
}

TEST_F(LoopLook, TranslateLoopArraySortsOutlineAndHole) {
    ASSERT_GT(Square(0, 0, 10), 0);
    ASSERT_GT(Square(3, 3, 4, false), 0);
    CQoArrangeParam moved;
    moved.Pos = {100, 50};
    CQoLoopArray loops;
    ASSERT_EQ(loop.TranslateLoopArray(&loops, &moved, &identity, 0), 1);
    ASSERT_EQ(loops.GetCount(), 2);
    int outlines = 0;
    for (int i = 0; i < loops.GetCount(); ++i) {
        DRect r{};
        loops.GetDt(i)->GetMaxRect(&r);
        EXPECT_GE(r.Min.x, 100 - 1e-9);
        EXPECT_GE(r.Min.y, 50 - 1e-9);
        outlines += loops.GetDt(i)->IsOutLoop();
    }
    EXPECT_EQ(outlines, 1);
    EXPECT_NEAR(CZuCvSearchLoopCalculator::GetLoopArrayLength(&loops), 40 + 16, 1e-9);
    // A node without a database behind it makes no loop.
    CZuCvRecord loose;
    CQoLoop none;
    EXPECT_EQ(CZuCvSchLoop::CreateLoopLook(&loose, &none, &identity, &identity, 0), 0);
}

}  // namespace
