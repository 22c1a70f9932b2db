/*
 * Tests the crossings and the position checks with hand-worked cases on one 10 by 10 box, then
 * runs 400 random arcs and ellipses against an independent solution. That solution treats a side
 * as a parametrised segment, solves a quadratic for it and filters the roots by angle. The fixed
 * cases cover what the random run skips, such as tangent sides and arcs ending on the border.
 * Crossing functions read the constant box directly, while the checks need a writable rectangle
 * because they may reorder it.
 */
#include "cad/kernel/calc/rectangles.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/test_records.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr DRect kBox{{0, 0}, {10, 10}};

// MakeArc's last argument stays at its default here, so a full circle is given by its angles 0 and
// 360 alone; the random test passes kDtFull explicitly.
DtArc Arc(double cx, double cy, double r, double as, double ae) {
    return cad::calc::testing::MakeArc({cx, cy}, r, as, ae);
}

TEST(RectCross, SideOrderAndCorners) {
    DPoint out[8];
    // The slope is 0.5, so the line meets x = 10 at 7.5 and x = 0 at 2.5. The results follow the
    // side order, not the direction from start to end.
    const DtLine l{{-5, 0}, {15, 10}};
    ASSERT_EQ(qoCalCrossRectLine(&kBox, &l, out), 2);
    EXPECT_DOUBLE_EQ(out[0].x, 10);  // right side first
    EXPECT_DOUBLE_EQ(out[0].y, 7.5);
    EXPECT_DOUBLE_EQ(out[1].x, 0);
    EXPECT_DOUBLE_EQ(out[1].y, 2.5);
    // Touches the box only at (10, 10), the end of the right side and the start of the top one, so
    // just the top side may report it.
    const DtLine corner{{5, 15}, {15, 5}};
    ASSERT_EQ(qoCalCrossRectLine(&kBox, &corner, out), 1);
    EXPECT_DOUBLE_EQ(out[0].x, 10);
    EXPECT_DOUBLE_EQ(out[0].y, 10);
    // Lies on y = x, which would pass through two corners if extended; the result 0 shows that the
    // segment's ends are respected.
    const DtLine apart{{20, 20}, {30, 30}};
    EXPECT_EQ(qoCalCrossRectLine(&kBox, &apart, out), 0);

    // Passes through the start points of the bottom and top sides, so each of the two corners must
    // come out exactly once.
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
    // Each side is 5 from the centre, which gives a half chord of sqrt(36 - 25), about 3.32, and
    // so two points on each side: the full capacity of out.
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
    // The farthest corner is only about 7.07 from the centre, so the circle surrounds the box
    // without touching it; that counts as outside.
    const DtArc enclosing = Arc(5, 5, 20, 0, 360);
    EXPECT_EQ(qoCalRectCheckArc(&r, &enclosing), 1);
    const DtArc upper = Arc(5, 0, 5, 0, 180);
    EXPECT_EQ(qoCalRectCheckArc(&r, &upper), 0);
    // The ends (10, 0) and (0, 0) are still on the border, but the arc's top at y = 5 now rises
    // above the lower box.
    DRect low{{0, 0}, {10, 4}};
    EXPECT_EQ(qoCalRectCheckArc(&low, &upper), 2);
    const DtArc crossing = Arc(5, 5, 6, 0, 360);
    EXPECT_EQ(qoCalRectCheckArc(&r, &crossing), 4);
    // Both ends, (10, 7) and (10, 3), lie on the right side and the arc bulges inwards to x = 8,
    // so nothing leaves the closed box.
    const DtArc half = Arc(10, 5, 2, 90, 270);
    EXPECT_EQ(qoCalRectCheckArc(&r, &half), 0);
    // The start (12, 5) is outside and the end (10, 7) on the border, which counts as inside.
    const DtArc oneEnd = Arc(10, 5, 2, 0, 90);
    EXPECT_EQ(qoCalRectCheckArc(&r, &oneEnd), 3);
    const DtArc passing = Arc(5, -1, 3, 10, 170);  // both ends below, top inside
    EXPECT_EQ(qoCalRectCheckArc(&r, &passing), 4);

    std::vector<DPoint> pts = {{1, 1}, {5, 20}, {9, 1}};
    // The record keeps a pointer into pts, so it has to be rebuilt after each assignment to the
    // vector, which may move the points.
    DtPolyLine pl{3, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 2);
    // Closed, the same triangle is expected to give 4 instead of 2, even though two of its
    // vertices lie inside.
    pl.Condition = kDtPolyClosed;
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 4);
    pts = {{1, 1}, {5, 5}, {20, 5}};
    pl = DtPolyLine{3, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 3);
    pts = {{-5, -5}, {-5, 15}, {15, 15}};
    pl = DtPolyLine{3, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 1);  // around the box, never crossing it
    // The added segment runs from (15, 15) to (-5, -5) along the box's diagonal.
    pl.Condition = kDtPolyClosed;                   // the closing segment crosses
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 4);
    pts = {{20, 20}, {30, 30}};
    pl = DtPolyLine{2, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 1);
    pts = {{3, 3}};
    pl = DtPolyLine{1, pts.data(), 0};
    EXPECT_EQ(qoCalRectCheckPolyLine(&r, &pl), 0);
}

// The crossings of arcs and ellipses with the sides against a direct solution of each side's
// quadratic, the spans checked by angle; corners counted once. An arc's points come side by
// side, on each side the one farther along it first.
TEST(RectCross, ArcsAndEllipsesAgainstDirectSolution) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> u(-4, 14);
    std::uniform_real_distribution<double> angle(0, 360);
    std::uniform_real_distribution<double> radius(0.5, 8);
    // The first corner is repeated so that side + 1 is valid for the last side. The order must
    // match that of the tested functions, because arc points are compared index by index.
    const DPoint corners[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    int seen = 0;
    for (int i = 0; i < 400; ++i) {
        const bool ellipse = i % 2 == 1;
        const DPoint c{u(rng), u(rng)};
        const double rl = radius(rng);
        // The factor stays between 0.2 and 0.9, so the short semi-axis is always smaller than the
        // long one.
        const double rs = ellipse ? rl * (0.2 + 0.7 * std::fabs(std::sin(i))) : rl;
        const double turn = ellipse ? angle(rng) : 0;
        const double as = angle(rng);
        const double span = i % 3 == 0 ? 360 : angle(rng);
        const double r = turn * M_PI / 180;
        std::vector<DPoint> want;
        for (int side = 0; side < 4; ++side) {
            const DPoint a = corners[side];
            const DPoint b = corners[side + 1];
            // The side in the ellipse's frame, scaled to the unit circle: |p0 + t d| = 1.
            auto local = [&](const DPoint& q) {
                // The mapping is affine, so a parameter t found on the mapped side also gives the
                // point on the real side.
                const double x = q.x - c.x, y = q.y - c.y;
                return DPoint{(x * std::cos(r) + y * std::sin(r)) / rl,
                              (-x * std::sin(r) + y * std::cos(r)) / rs};
            };
            const DPoint p0 = local(a);
            const DPoint p1 = local(b);
            const DPoint d{p1.x - p0.x, p1.y - p0.y};
            const double qa = d.x * d.x + d.y * d.y;
            const double qb = 2 * (p0.x * d.x + p0.y * d.y);
            const double qc = p0.x * p0.x + p0.y * p0.y - 1;
            const double disc = qb * qb - 4 * qa * qc;
            if (disc < 0) continue;
            // The larger root comes first, which produces the order expected of arcs.
            for (const double sign : {1.0, -1.0}) {
                const double t = (-qb + sign * std::sqrt(disc)) / (2 * qa);
                if (t < 0 || t >= 1 - 1e-9) continue;  // the end counts on the next side
                const double g = std::atan2(p0.y + t * d.y, p0.x + t * d.x) * 180 / M_PI;
                // Adding 720 keeps the operand of fmod positive: g = -170 with as = 350 gives 200
                // degrees past the start.
                double off = std::fmod(g - as + 720, 360);
                if (off > span && span < 360) continue;
                want.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        DPoint out[8];
        int n;
        if (ellipse) {
            const DtEllipse e = cad::calc::testing::MakeEllipse(c, rl, rs, turn, as, as + span,
                                                                span == 360 ? kDtFull : 0);
            n = qoCalCrossRectEllipse(&kBox, &e, out);
        } else {
            const DtArc a =
                cad::calc::testing::MakeArc(c, rl, as, as + span, span == 360 ? kDtFull : 0);
            n = qoCalCrossRectArc(&kBox, &a, out);
        }
        // Grazing sides and points near a span end are left to the fixed cases.
        bool delicate = false;
        // Two expected points closer than 1e-4 mean a near tangency or a crossing close to a
        // corner, where rounding may change the count.
        for (const DPoint& w : want) {
            for (const DPoint& v : want)
                delicate = delicate || (&w != &v && std::hypot(w.x - v.x, w.y - v.y) < 1e-4);
        }
        if (delicate) continue;
        seen += n;
        // Must be fatal on a mismatch, since the loop below indexes want with k.
        ASSERT_EQ(n, int(want.size())) << i;
        for (int k = 0; k < n; ++k) {
            bool found = false;
            for (const DPoint& w : want)
                found = found || std::hypot(w.x - out[k].x, w.y - out[k].y) < 1e-7;
            EXPECT_TRUE(found) << i << " point " << k;
            if (!ellipse) {
                EXPECT_LT(std::hypot(want[k].x - out[k].x, want[k].y - out[k].y), 1e-7)
                    << "order " << i << " " << k;
            }
        }
    }
    // Keeps the test from passing on cases that mostly have no crossings; skipped cases add
    // nothing to the sum.
    EXPECT_GT(seen, 400);
}

}  // namespace
