#include "cad/kernel/calc/rectangles.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/test_records.h"

#include <vector>

namespace {

constexpr DRect kBox{{0, 0}, {10, 10}};

DtArc Arc(double cx, double cy, double r, double as, double ae) {
    return cad::calc::testing::MakeArc({cx, cy}, r, as, ae);
}

TEST(RectCross, SideOrderAndCorners) {
    DPoint out[8];
    const DtLine l{{-5, 0}, {15, 10}};
    ASSERT_EQ(qoCalCrossRectLine(&kBox, &l, out), 2);
    EXPECT_DOUBLE_EQ(out[0].x, 10);  // right side first
    EXPECT_DOUBLE_EQ(out[0].y, 7.5);
    EXPECT_DOUBLE_EQ(out[1].x, 0);
    EXPECT_DOUBLE_EQ(out[1].y, 2.5);
    const DtLine corner{{5, 15}, {15, 5}};
    ASSERT_EQ(qoCalCrossRectLine(&kBox, &corner, out), 1);
    EXPECT_DOUBLE_EQ(out[0].x, 10);
    EXPECT_DOUBLE_EQ(out[0].y, 10);
    const DtLine apart{{20, 20}, {30, 30}};
    EXPECT_EQ(qoCalCrossRectLine(&kBox, &apart, out), 0);

    const StLine diagonal{{0, 0}, 45};
    ASSERT_EQ(qoCalCrossRectStLine(&kBox, &diagonal, out), 2);
    EXPECT_NEAR(out[0].x, 0, 1e-12);
    EXPECT_NEAR(out[1].x, 10, 1e-12);
    const StLine through{{0, 5}, 0};
    ASSERT_EQ(qoCalCrossRectStLine(&kBox, &through, out), 2);
    EXPECT_DOUBLE_EQ(out[0].x, 10);  // right side, then left
    EXPECT_DOUBLE_EQ(out[1].x, 0);

    const DtArc small = Arc(5, 5, 1, 0, 360);
    EXPECT_EQ(qoCalCrossRectArc(&kBox, &small, out), 0);
    const DtArc touching = Arc(5, 5, 5, 0, 360);
    ASSERT_EQ(qoCalCrossRectArc(&kBox, &touching, out), 4);
    EXPECT_NEAR(out[0].x, 5, 1e-9);  // bottom
    EXPECT_NEAR(out[0].y, 0, 1e-9);
    EXPECT_NEAR(out[1].x, 10, 1e-9);  // right
    const DtArc wide = Arc(5, 5, 6, 0, 360);
    EXPECT_EQ(qoCalCrossRectArc(&kBox, &wide, out), 8);
}

TEST(RectCheck, PointsAndLines) {
    DRect reversed{{10, 10}, {0, 0}};
    const DPoint mid{5, 5};
    EXPECT_EQ(qoCalRectCheckPoint(&reversed, &mid), 0);
    EXPECT_EQ(reversed.Min.x, 0);  // put in order in place
    EXPECT_EQ(reversed.Max.y, 10);
    DRect r = kBox;
    const DPoint edge{10, 3};
    EXPECT_EQ(qoCalRectCheckPoint(&r, &edge), 0);
    struct Case {
        DPoint a, b;
        int code;
    };
    const Case cases[] = {
        {{1, 1}, {9, 9}, 0},    {{1, 1}, {19, 9}, 3},
        {{-1, 5}, {11, 5}, 4},  {{-1, 1}, {30, 12}, 4},  // midpoint outside, two sides crossed
        {{6, 14}, {16, 4}, 3},                           // touching the corner (10, 10) only
        {{-5, 15}, {5, 25}, 1},
    };
    for (const Case& c : cases) {
        const DPoint seg[2] = {c.a, c.b};
        EXPECT_EQ(qoCalRectCheckLine(&r, seg), c.code) << c.a.x << " " << c.a.y;
    }
}

TEST(RectCheck, ArcsAndPolylines) {
    DRect r = kBox;
    const DtArc enclosing = Arc(5, 5, 20, 0, 360);
    EXPECT_EQ(qoCalRectCheckArc(&r, &enclosing), 1);
    const DtArc upper = Arc(5, 0, 5, 0, 180);
    EXPECT_EQ(qoCalRectCheckArc(&r, &upper), 0);
    DRect low{{0, 0}, {10, 4}};
    EXPECT_EQ(qoCalRectCheckArc(&low, &upper), 2);
    const DtArc crossing = Arc(5, 5, 6, 0, 360);
    EXPECT_EQ(qoCalRectCheckArc(&r, &crossing), 4);
    const DtArc half = Arc(10, 5, 2, 90, 270);
    EXPECT_EQ(qoCalRectCheckArc(&r, &half), 0);
    const DtArc oneEnd = Arc(10, 5, 2, 0, 90);
    EXPECT_EQ(qoCalRectCheckArc(&r, &oneEnd), 3);
    const DtArc passing = Arc(5, -1, 3, 10, 170);  // both ends below, top inside
    EXPECT_EQ(qoCalRectCheckArc(&r, &passing), 4);

    std::vector<DPoint> pts = {{1, 1}, {5, 20}, {9, 1}};
    DtPolyLine pl{3, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 2);
    pl.Condition = kDtPolyClosed;
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 4);
    pts = {{1, 1}, {5, 5}, {20, 5}};
    pl = DtPolyLine{3, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 3);
    pts = {{-5, -5}, {-5, 15}, {15, 15}};
    pl = DtPolyLine{3, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 1);  // around the box, never crossing it
    pl.Condition = kDtPolyClosed;                   // the closing segment crosses
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 4);
    pts = {{20, 20}, {30, 30}};
    pl = DtPolyLine{2, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 1);
    pts = {{3, 3}};
    pl = DtPolyLine{1, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 0);
}

}  // namespace
