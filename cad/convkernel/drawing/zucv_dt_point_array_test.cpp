#include "cad/convkernel/drawing/zucv_dt_point_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/geom/dt_line.h"

namespace {

CZuCvDtPointArray Points(std::vector<DPoint> pts) {
    CZuCvDtPointArray a;
    for (const auto& p : pts) a.Add(p);
    return a;
}

TEST(ZuCvDtPointArray, SelfOverlap) {
    const struct {
        std::vector<DPoint> pts;
        int overlap;
    } cases[] = {
        {{{0, 0}, {5, 0}}, 1},  // the third of the triple is the first again
        {{{0, 0}, {5, 0}, {9, 0}}, 1},
        {{{9, 0}, {0, 0}, {5, 0}}, 1},
        {{{0, 0}, {5, 0}, {0, 5}}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Points(c.pts).IsSelfOverlap(), c.overlap) << c.pts.size();
}

TEST(ZuCvDtPointArray, SortByDistanceWithTieBreaks) {
    const DPoint base{0, 0};
    CZuCvDtPointArray one = Points({{3, 3}});
    EXPECT_EQ(one.Sort(&base, 0), 0);
    CZuCvDtPointArray two = Points({{9, 9}, {1, 1}});
    ASSERT_EQ(two.Sort(&base, 0), 1);
    EXPECT_DOUBLE_EQ(two[0].x, 1);
    const struct {
        int flags;
        double firstX;
    } ties[] = {{1, -3}, {0, 3}, {2, -3}};
    for (const auto& t : ties) {
        CZuCvDtPointArray a = Points({{3, 4}, {-3, 4}});
        a.Sort(&base, t.flags);
        EXPECT_DOUBLE_EQ(a[0].x, t.firstX) << t.flags;
    }
    CZuCvDtPointArray many = Points({{5, 0}, {1, 0}, {0, 3}, {-2, 0}});
    many.Sort(&base, 0);
    const double expected[] = {1, -2, 0, 5};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(many[i].x, expected[i]) << i;
}

TEST(ZuCvDtPointArray, OnLinePoints) {
    const CZuCvDtPointArray a = Points({{1, 0}, {5, 1}, {20, 0}, {3, 0}});
    const CDtLine line(0, 0, 10, 0);
    CDPointArray out;
    out.Add(DPoint{7, 7});
    ASSERT_EQ(a.GetOnLinePoints(line, out, 0), 2);
    EXPECT_DOUBLE_EQ(out[1].x, 3);
    EXPECT_EQ(a.GetOnLinePoints(line, out, 1), 3);
    EXPECT_EQ(CZuCvDtPointArray().GetOnLinePoints(line, out, 1), 0);
    EXPECT_EQ(out.GetCount(), 0);
}

}  // namespace
