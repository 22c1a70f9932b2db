#include "cad/convkernel/geometry/zucv_dt_polyline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CZuCvDtPolyLine Poly(std::vector<DPoint> pts, int closed) {
    return CZuCvDtPolyLine(pts.data(), static_cast<int>(pts.size()), closed);
}

std::vector<DPoint> Points(const CDtPolyLine& p) {
    std::vector<DPoint> out(static_cast<std::size_t>(p.GetCount()));
    for (int i = 0; i < p.GetCount(); ++i) p.GetPoint(i, &out[static_cast<std::size_t>(i)]);
    return out;
}

TEST(ZuCvDtPolyLine, OnLinePointAndSelfCross) {
    const struct {
        const char* name;
        CZuCvDtPolyLine p;
        int onLine, selfCross;
    } cases[] = {
        {"square", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1), 0, 0},
        {"vertex near the first side", Poly({{0, 0}, {10, 0}, {10, 10}, {5, 0.02}}, 1), 1, 0},
        // The closing segment runs back over the only other one.
        {"two points closed", Poly({{0, 0}, {10, 0}}, 1), 1, 1},
        {"open, ending where it starts", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 0), 0, 0},
        {"figure eight", Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0), 0, 1},
        {"folding back", Poly({{0, 0}, {10, 0}, {5, 0}}, 0), 1, 1},
        {"open, crossing its first segment at the end", Poly({{0, 0}, {10, 0}, {10, 10}, {5, -5}}, 0), 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.p.IsOnLinePoint(0.03), c.onLine) << c.name;
        EXPECT_EQ(c.p.IsSelfCross(0.03), c.selfCross) << c.name;
    }
}

int g_calls = 0;
int Count(const DtLine* first, const DtLine* second, long user) {
    ++g_calls;
    EXPECT_EQ(user, 7);
    EXPECT_DOUBLE_EQ(first->Start.x, 0);
    EXPECT_DOUBLE_EQ(second->Start.x, 10);
    return 0;
}
int Stop(const DtLine*, const DtLine*, long) {
    ++g_calls;
    return -1;
}

TEST(ZuCvDtPolyLine, OverlapLoopCheck) {
    const CZuCvDtPolyLine p = Poly({{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 0);
    g_calls = 0;
    EXPECT_EQ(p.OverlapLoopCheck(Count, 7), 1);
    EXPECT_EQ(g_calls, 1);
    const CZuCvDtPolyLine twice = Poly({{0, 0}, {10, 0}, {5, 0}, {8, 0}}, 0);
    g_calls = 0;
    EXPECT_EQ(twice.OverlapLoopCheck(Stop, 0), 1);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(twice.IsSelfOverlap(), 1);
    EXPECT_EQ(Poly({{0, 0}, {10, 0}, {10, 10}}, 0).IsSelfOverlap(), 0);
}

TEST(ZuCvDtPolyLine, NearDuplicateVertices) {
    const struct {
        std::vector<DPoint> in;
        int result;
        std::vector<DPoint> out;
    } cases[] = {
        {{{0, 0}, {0.01, 0}, {0.02, 0}, {10, 0}}, 1, {{0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}, {10.01, 0}}, 1, {{0, 0}, {10.01, 0}}},
        {{{0, 0}, {0.01, 0}}, 0, {{0, 0}, {0.01, 0}}},
    };
    for (const auto& c : cases) {
        CZuCvDtPolyLine p = Poly(c.in, 0);
        EXPECT_EQ(p.OptimizeShortLengthLine(0.03), c.result);
        const auto got = Points(p);
        ASSERT_EQ(got.size(), c.out.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i].x, c.out[i].x) << i;
    }
    // A closed ring whose last vertex sits on its first.
    CZuCvDtPolyLine ring = Poly({{0, 0}, {10, 0}, {10, 10}, {0.01, 0}}, 1);
    EXPECT_EQ(ring.OptimizeShortLengthLine(0.03), 1);
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(ring.IsClose(), 1);
}

TEST(ZuCvDtPolyLine, ConversionsAndResampling) {
    CZuCvDtPolyLine p;
    const DtArc cw{{0, 0}, 10, 90, 0, kDtClockwise};
    p.ConvArc(&cw);
    EXPECT_EQ(p.GetCount(), 91);
    EXPECT_EQ(p.IsApprox(), 0);
    const DtArc circle{{0, 0}, 10, 0, 360, kDtFull};
    p.ConvArc(&circle);
    EXPECT_EQ(p.GetCount(), 360);
    const DtArc half{{0, 0}, 10, 0, 0.5, 0};
    p.ConvArc(&half);
    EXPECT_EQ(p.GetCount(), 2);
    const DtArc road{{0, 0}, 50, 0, 90, 0};
    p.RoadConvArc(&road);
    EXPECT_EQ(p.GetCount(), 4);

    CZuCvDtPolyLine line = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 0);
    EXPECT_EQ(line.OptimizePassCount(6), 0);
    EXPECT_EQ(line.GetCount(), 6);
    ASSERT_EQ(line.OptimizePassCount(4), 1);
    const auto got = Points(line);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_DOUBLE_EQ(got[1].x, 1.5);
    EXPECT_DOUBLE_EQ(got[2].x, 3.0);
    EXPECT_DOUBLE_EQ(got[3].x, 5.0);

    CZuCvDtPolyLine moved = Poly({{0, 0}, {1, 0}, {2, 0}}, 0);
    const DPoint onNeighbour{1, 0}, free{7, 7};
    EXPECT_EQ(moved.CanMovePass(2, &onNeighbour), 0);
    EXPECT_EQ(moved.GetCount(), 2);
    EXPECT_EQ(moved.CanMovePass(1, &free), 1);
    EXPECT_EQ(moved.CanMovePass(5, &free), 0);
    moved.RemoveAll();
    EXPECT_EQ(moved.GetCount(), 0);
}

TEST(ZuCvDtPolyLine, ShortTipsNearnessAndOthers) {
    const CZuCvDtPolyLine p = Poly({{0, 0}, {10, 0}, {10, 0.01}}, 0);
    EXPECT_EQ(p.IsShortLengthLine(0.03), 1);
    EXPECT_EQ(p.IsShortLengthLine(0.001), 0);
    const DPoint nearEnd{10, 0.02}, nearMiddle{5, 0.5}, farAway{50, 50};
    EXPECT_EQ(p.IsTip(&nearEnd, 0.02), 1);
    EXPECT_EQ(p.IsTip(&nearMiddle, 0.02), 0);
    EXPECT_EQ(p.IsUpper(&nearMiddle, 0.5, 1), 1);
    EXPECT_EQ(p.IsUpper(&nearMiddle, 0.5, 0), 0);
    EXPECT_EQ(p.IsUpper(&farAway, 1, 1), 0);
    const DtLine along{{4, 0}, {6, 0}}, across{{5, -1}, {5, 1}}, apart{{0, 5}, {10, 5}};
    EXPECT_EQ(p.IsOverlap(&along, 0), 1);
    EXPECT_EQ(p.IsOverlap(&across, 0), 0);
    EXPECT_EQ(p.IsCross(&across), 1);
    EXPECT_EQ(p.IsCross(&apart), 0);
    const CZuCvDtPolyLine q = Poly({{2, 0}, {3, 0}, {3, 3}}, 0), r = Poly({{20, 0}, {30, 0}}, 0);
    EXPECT_EQ(p.IsOverlap(&q, 0), 1);
    EXPECT_EQ(p.IsOverlap(&r, 0), 0);
    EXPECT_EQ(p.IsCross(&q), 1);
    EXPECT_EQ(p.IsCross(&r), 0);

    const CZuCvDtPolyLine left = Poly({{0, 0}, {0, 10}}, 0), right = Poly({{1, 0}, {11, 10}}, 0);
    CList<double, double> widths;
    widths.AddTail(3);
    CList<DtLine, const DtLine&> out;
    EXPECT_EQ(left.GetSegmentLine(right, widths, out), 1);
}

}  // namespace
