/*
 * Checks CQoGrid without drawing anything: a callback copies what a walk hands out into one list,
 * and the tests compare it with small grids worked out by hand. The list is a static shared by the
 * tests, so it is cleared before each walk whose items are examined. The cases go from the packed
 * stored form through points, lines and circles to the search for neighbouring grid points and the
 * density limit of a view.
 */
#include "cad/kernel/view/qo_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/kernel/figure/qo_fig_ctrl.h"
#include "cad/kernel/view/qo_view.h"

namespace {

std::vector<CQoGrid::GridTranslate>& Seen() {
    static std::vector<CQoGrid::GridTranslate> seen;
    return seen;
}

// Stores the item first and then decides, so a limit of 3 sees three items and the third one ends
// the walk. A limit of 0 never stops.
int Collect(CQoGrid::GridTranslate* t, unsigned long limit) {
    Seen().push_back(*t);
    return limit == 0 || Seen().size() < limit ? 1 : 0;
}

// Only for grids that hand out points: geom is a union, and its point member is read whatever the
// kind says.
std::vector<DPoint> Points(const CQoGrid& g, const DRect& r) {
    Seen().clear();
    EXPECT_EQ(g.Translate(&r, Collect, 0), 1);
    std::vector<DPoint> out;
    for (const auto& t : Seen()) out.push_back(t.geom.point);
    // Sorting frees the tests from the walk's order. x is compared after rounding to a millionth,
    // because a turned grid can give one column x values that differ in the last digits, and these
    // must still sort by y.
    std::sort(out.begin(), out.end(), [](const DPoint& a, const DPoint& b) {
        return std::round(a.x * 1e6) != std::round(b.x * 1e6) ? a.x < b.x : a.y < b.y;
    });
    return out;
}

TEST(Grid, StoredLayoutAndSeparators) {
    EXPECT_EQ(CQoGrid::LimitSeparatorNum(300), 255);
    EXPECT_EQ(CQoGrid::LimitSeparatorNum(-1), 0);
    CQoGrid g(1, 1, DPoint{1, 2}, DPoint{3, 4}, 30, 7, 300, 2);
    const tagDtGrid s = g.GetDtGrid();
    unsigned char bytes[52];
    std::memcpy(bytes, &s, 52);
    // Single bytes stand for whole numbers here, which relies on small values and little-endian
    // storage. Separator 300 was limited to 255 on the way in.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[6], 255);
    EXPECT_EQ(bytes[7], 2);
    double org;
    std::memcpy(&org, bytes + 8, 8);
    EXPECT_EQ(org, 1.0);
    EXPECT_EQ(bytes[48], 7);
    const CQoGrid back(s);
    EXPECT_EQ(back.dAngle, 30.0);
    EXPECT_EQ(CQoGrid().bSepX, 5);
}

TEST(Grid, PointsOfTheRectangularKinds) {
    const DRect r{{-1, -1}, {21, 11}};
    const CQoGrid g(0, 0, DPoint{0, 0}, DPoint{10, 5}, 0, 0, 5, 5);
    const auto pts = Points(g, r);
    ASSERT_EQ(pts.size(), 9u);  // x 0, 10, 20 by y 0, 5, 10
    EXPECT_EQ(Seen().front().family, 3);
    EXPECT_DOUBLE_EQ(pts.back().x, 20);
    EXPECT_DOUBLE_EQ(pts.back().y, 10);
    // 90 degrees gives the points of 0 degrees with the pitches exchanged.
    const CQoGrid turned(0, 0, DPoint{0, 0}, DPoint{5, 10}, 90, 0, 5, 5);
    const auto pts90 = Points(turned, r);
    ASSERT_EQ(pts90.size(), pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pts90[i].x, pts[i].x, 1e-9);
        EXPECT_NEAR(pts90[i].y, pts[i].y, 1e-9);
    }
    // A vertical second axis: the points of the slanted columns that lie inside.
    const CQoGrid slanted(1, 0, DPoint{0, 0}, DPoint{10, 5}, 45, 0, 5, 5);
    for (const DPoint& p : Points(slanted, r)) {
        // Solves p = i*u + j*v for u = (10 cos 45, 10 sin 45) and v = (0, 5). Both parts of u are
        // equal, so y - x leaves 5j; whole i and j mean a grid point.
        const double i = p.x / (10 * std::cos(M_PI / 4)), j = (p.y - p.x) / 5;
        EXPECT_NEAR(i, std::round(i), 1e-9);
        EXPECT_NEAR(j, std::round(j), 1e-9);
    }
    // A stopping callback ends the walk with 0; no callback or a zero pitch gives 0.
    Seen().clear();
    EXPECT_EQ(g.Translate(&r, Collect, 3), 0);
    EXPECT_EQ(Seen().size(), 3u);
    EXPECT_EQ(g.Translate(&r, nullptr, 0), 0);
    const CQoGrid flat(0, 0, DPoint{0, 0}, DPoint{0, 5}, 0, 0, 5, 5);
    EXPECT_EQ(flat.Translate(&r, Collect, 0), 0);
    const CQoGrid none(3, 0, DPoint{0, 0}, DPoint{1, 1}, 0, 0, 5, 5);
    EXPECT_EQ(none.Translate(&r, Collect, 0), 1);
}

TEST(Grid, LinesCoverTheRectangle) {
    const DRect r{{0, 0}, {30, 20}};
    const CQoGrid g(0, 1, DPoint{0, 0}, DPoint{10, 10}, 0, 0, 5, 5);
    Seen().clear();
    ASSERT_EQ(g.Translate(&r, Collect, 0), 1);
    int verticals = 0, horizontals = 0;
    for (const auto& t : Seen()) {
        EXPECT_EQ(t.kind, 1);
        if (t.family == 1) {
            EXPECT_NEAR(t.geom.line.Start.x, t.geom.line.End.x, 1e-9);
            // Lines beyond the rectangle are allowed but not counted. Columns 0, 10, 20 and 30
            // make 4, rows 0, 10 and 20 make 3.
            verticals += t.geom.line.Start.x >= -1e-9 && t.geom.line.Start.x <= 30 + 1e-9;
        } else {
            horizontals += t.geom.line.Start.y >= -1e-9 && t.geom.line.Start.y <= 20 + 1e-9;
        }
    }
    EXPECT_EQ(verticals, 4);
    EXPECT_EQ(horizontals, 3);
}

TEST(Grid, PolarLinesCirclesAndRefusedPitch) {
    const DRect r{{-10, -10}, {10, 10}};
    auto count = [&](const CQoGrid& g, int kind) {
        Seen().clear();
        EXPECT_EQ(g.Translate(&r, Collect, 0), 1);
        return std::count_if(Seen().begin(), Seen().end(), [&](const auto& t) { return t.kind == kind; });
    };
    EXPECT_EQ(count(CQoGrid(2, 1, DPoint{0, 0}, DPoint{90, 5}, 0, 0, 5, 5), 1), 4);
    EXPECT_EQ(count(CQoGrid(2, 1, DPoint{0, 0}, DPoint{0.5, 5}, 0, 0, 5, 5), 1), 1);
    EXPECT_EQ(count(CQoGrid(2, 1, DPoint{0, 0}, DPoint{90, 5}, 0, 0, 5, 5), 2), 3);  // radii 0, 5, 10 < 14.1
    // The list still holds the walk of the last count, and its third item must be a circle for arc
    // to be the union member in use.
    EXPECT_EQ(Seen()[2].geom.arc.Condition, kDtFull);
    const CQoGrid zero(2, 1, DPoint{0, 0}, DPoint{90, 0}, 0, 0, 5, 5);
    EXPECT_EQ(zero.Translate(&r, Collect, 0), 0);
    const CQoGrid negative(2, 0, DPoint{0, 0}, DPoint{90, -1}, 0, 0, 5, 5);
    EXPECT_EQ(negative.Translate(&r, Collect, 0), 0);
}

TEST(Grid, FindPointXYAndDensityInAView) {
    const CQoGrid g(0, 0, DPoint{0, 0}, DPoint{10, 10}, 0, 0, 5, 5);
    DPoint out[9];
    const DPoint on{20, 30}, in{23, 34}, back{-23, -34}, origin{0, 0};
    EXPECT_EQ(g.FindPointXY(&on, out), 9);
    EXPECT_DOUBLE_EQ(out[0].x, 10);
    EXPECT_DOUBLE_EQ(out[8].y, 40);
    ASSERT_EQ(g.FindPointXY(&in, out), 4);
    EXPECT_DOUBLE_EQ(out[0].x, 20);
    EXPECT_DOUBLE_EQ(out[0].y, 30);
    EXPECT_DOUBLE_EQ(out[3].x, 30);
    EXPECT_DOUBLE_EQ(out[3].y, 40);
    // Cells behind the origin must be found by rounding down, not toward zero: -23 lies between
    // -30 and -20, -34 between -40 and -30.
    ASSERT_EQ(g.FindPointXY(&back, out), 4);
    EXPECT_DOUBLE_EQ(out[0].x, -30);
    EXPECT_DOUBLE_EQ(out[3].y, -30);
    EXPECT_EQ(g.FindPointXY(&origin, out), 9);
    // Just short of a line behind the origin: the three lines about that line.
    const DPoint nearBehind{-19.9999999999, 5};
    // x counts as lying on -20, which gives three columns, while y 5 lies between rows 0 and 10.
    // Columns vary slowest, so each fills two slots.
    ASSERT_EQ(g.FindPointXY(&nearBehind, out), 6);
    EXPECT_DOUBLE_EQ(out[0].x, -30);
    EXPECT_DOUBLE_EQ(out[2].x, -20);
    EXPECT_DOUBLE_EQ(out[4].x, -10);

    CQoView v{DefaultFigServices().GetViewImages()};
    const RECT dev{0, 0, 100, 100};
    const DRect area{{0, 0}, {100, 100}};
    ASSERT_EQ(v.SetArea(&dev, &area, &area, 0), 1);
    // Area and device rectangle are both 100 wide, so a pitch of 6 is about 6 pixels and is
    // refused, while 7 is walked.
    const CQoGrid dense(0, 0, DPoint{0, 0}, DPoint{6, 6}, 0, 0, 5, 5);
    EXPECT_EQ(dense.IsTranslate(&v), 0);
    EXPECT_EQ(dense.Translate(&v, Collect, 0), 0);
    const CQoGrid sparse(0, 0, DPoint{0, 0}, DPoint{7, 7}, 0, 0, 5, 5);
    EXPECT_EQ(sparse.IsTranslate(&v), 1);
    Seen().clear();
    EXPECT_EQ(sparse.Translate(&v, Collect, 0), 1);
    // The multiples of 7 from 0 to 98 are 15 on each axis.
    EXPECT_EQ(Seen().size(), 15u * 15u);
}

}  // namespace
