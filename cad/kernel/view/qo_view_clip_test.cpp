// Clipping against the view's box, checked against dense sampling of the curves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "cad/kernel/calc/trig.h"
#include "cad/kernel/view/qo_view.h"

namespace {

// A view whose clip box is exactly (0, 0) - (100, 50).
struct BoxView : CQoView {
    BoxView() : CQoView(DefaultFigServices().GetViewImages()) {
        const RECT dev{0, 0, 200, 100};
        const DRect area{{0, 0}, {100, 50}};
        SetArea(&dev, &area, &area, 0);
    }
};

TEST(ViewClip, LinesTable) {
    BoxView v;
    struct Case {
        double x1, y1, x2, y2;
        int visible;
        double ex1, ey1, ex2, ey2;
    } cases[] = {
        {-50, 20, 150, 20, 1, 0, 20, 100, 20},     // across the whole box
        {10, 10, 90, 40, 1, 10, 10, 90, 40},       // inside
        {-20, 40, 10, 80, 0, 0, 0, 0, 0},          // outside the top-left corner
        {-10, -10, -5, 100, 0, 0, 0, 0, 0},        // all left
        {50, -25, 50, 75, 1, 50, 0, 50, 50},       // vertical through
        {-10, -5, 110, 55, 1, 0, 0, 100, 50},      // diagonal corner to corner
        {120, 25, 50, 25, 1, 100, 25, 50, 25},     // the end inside
    };
    for (const Case& c : cases) {
        DtLine in{{c.x1, c.y1}, {c.x2, c.y2}}, out{};
        ASSERT_EQ(v.ClipLine(&in, &out), c.visible) << c.x1 << "," << c.y1;
        if (!c.visible) continue;
        EXPECT_NEAR(out.Start.x, c.ex1, 1e-9);
        EXPECT_NEAR(out.Start.y, c.ey1, 1e-9);
        EXPECT_NEAR(out.End.x, c.ex2, 1e-9);
        EXPECT_NEAR(out.End.y, c.ey2, 1e-9);
    }
    EXPECT_EQ(v.ClipLine(nullptr, nullptr), 0);
}

bool Inside(double x, double y) { return x > 0 && x < 100 && y > 0 && y < 50; }

// Whether the angle (moved by turns) lies in one of the ranges, with a margin.
bool InRanges(double t, const double (*ranges)[2], int n, double margin) {
    for (int i = 0; i < n; ++i)
        for (int k = -2; k <= 2; ++k) {
            const double a = t + 360.0 * k;
            if (a >= ranges[i][0] - margin && a <= ranges[i][1] + margin) return true;
        }
    return false;
}

TEST(ViewClip, ArcRangesAgreeWithSampling) {
    BoxView v;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-60, 160), rad(5, 120), ang(0, 360);
    int checked = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const double cx = pos(rng), cy = pos(rng) / 2, r = rad(rng), s = ang(rng), e = s + ang(rng);
        double ranges[9][2], ranges2[9][2];
        int n = 0, n2 = 0;
        const int ok = v.ClipArc(cx, cy, r, s, e, ranges, &n);
        const int ok2 = v.ClipArc2(cx, cy, r, s, e, ranges2, &n2);
        EXPECT_EQ(ok, ok2);
        EXPECT_EQ(n, n2);
        // Every sampled point of the arc that lies well inside the box is in a range, and
        // every sample in a range lies inside the box or near its edge.
        for (int k = 0; k <= 720; ++k) {
            const double t = s + (e - s) * k / 720.0;
            const double x = cx + r * cosd(t), y = cy + r * sind(t);
            const bool in = Inside(x, y);
            const bool deep = x > 0.5 && x < 99.5 && y > 0.5 && y < 49.5;
            const bool covered = ok != 0 && InRanges(t, ranges2, n2, 1e-6);
            if (deep) { EXPECT_TRUE(covered) << trial << " t=" << t; }
            if (covered && !in) { EXPECT_TRUE(x > -0.5 && x < 100.5 && y > -0.5 && y < 50.5) << trial << " t=" << t; }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(ViewClip, ArcEdgeCases) {
    BoxView v;
    double ranges[9][2];
    int n = -1;
    // Angles that are not numbers give nothing rather than a walk of unknown quarters.
    EXPECT_EQ(v.ClipArc(50, 25, 10, std::nan(""), 90, ranges, &n), 0);
    EXPECT_EQ(v.ClipArc2(50, 25, 10, 0, INFINITY, ranges, &n), 0);
    // Wholly left of the box: nothing at once.
    EXPECT_EQ(v.ClipArc2(-50, 25, 10, 0, 360, ranges, &n), 0);
    EXPECT_EQ(n, 0);
    // A full circle cut by the right edge: one range through 180 degrees.
    ASSERT_EQ(v.ClipArc2(100, 25, 20, 0, 360, ranges, &n), 1);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(ranges[0][0], 90, 1e-9);
    EXPECT_NEAR(ranges[0][1], 270, 1e-9);
    // Cut by the left edge: the visible part spans 0 degrees and is joined into one range.
    ASSERT_EQ(v.ClipArc2(0, 25, 20, 0, 360, ranges, &n), 1);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(ranges[0][1] - ranges[0][0], 180, 1e-9);
    EXPECT_NEAR(std::fmod(ranges[0][0] + 360, 360), 270, 1e-9);
    // Inside: the arc as given. In path mode: the arc as given whatever the box.
    ASSERT_EQ(v.ClipArc2(50, 25, 10, 30, 60, ranges, &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(ranges[0][0], 30);
    v.BeginPath(1);
    ASSERT_EQ(v.ClipArc2(-500, 25, 10, 30, 60, ranges, &n), 1);
    EXPECT_DOUBLE_EQ(ranges[0][1], 60);
    v.EndPath(1);
    v.AbortPath(1);
    // The record form: one arc per range, clockwise and whole bits cleared.
    const DtArc full{{100, 25}, 20, 0, 0, static_cast<std::uint16_t>(kDtFull | kDtArea)};
    DtArc out[9];
    ASSERT_EQ(v.ClipArc(&full, out, &n), 1);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(out[0].Condition, kDtArea);
    EXPECT_NEAR(out[0].As, 90, 1e-6);
    EXPECT_NEAR(out[0].Ae, 270, 1e-6);
}

TEST(ViewClip, EllipseRangesAgreeWithSampling) {
    BoxView v;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(-40, 140), rad(5, 80), ang(0, 360);
    for (int trial = 0; trial < 300; ++trial) {
        const double cx = pos(rng), cy = pos(rng) / 2, rl = rad(rng), rs = rl * 0.6, rot = ang(rng);
        const double s = ang(rng), e = s + ang(rng);
        double ranges[9][2];
        int n = 0;
        const int ok = v.ClipEllipse(cx, cy, rl, rs, rot, s, e, ranges, &n);
        if (n == 0) {
            // Nothing visible: no sample lies well inside.
            for (int k = 0; k <= 720; ++k) {
                const double t = s + (e - s) * k / 720.0;
                const double u = rl * cosd(t), w = rs * sind(t);
                const double x = cx + cosd(rot) * u - sind(rot) * w, y = cy + sind(rot) * u + cosd(rot) * w;
                EXPECT_FALSE(x > 0.5 && x < 99.5 && y > 0.5 && y < 49.5) << trial << " t=" << t;
            }
            continue;
        }
        EXPECT_EQ(ok, 1) << trial;
        for (int k = 0; k <= 720; ++k) {
            const double t = s + (e - s) * k / 720.0;
            const double u = rl * cosd(t), w = rs * sind(t);
            const double x = cx + cosd(rot) * u - sind(rot) * w, y = cy + sind(rot) * u + cosd(rot) * w;
            const bool deep = x > 0.5 && x < 99.5 && y > 0.5 && y < 49.5;
            const bool covered = InRanges(t, ranges, n, 1e-6);
            if (deep) { EXPECT_TRUE(covered) << trial << " t=" << t; }
            if (covered) { EXPECT_TRUE(x > -0.5 && x < 100.5 && y > -0.5 && y < 50.5) << trial << " t=" << t; }
        }
    }
}

TEST(ViewClip, EllipseLeavingOnceGivesTwoRanges) {
    BoxView v;
    double ranges[9][2];
    int n = 0;
    // Both ends inside, the middle crosses out of the right edge.
    ASSERT_EQ(v.ClipEllipse(80, 25, 30, 15, 0, -60, 60, ranges, &n), 1);
    ASSERT_EQ(n, 2);
    EXPECT_DOUBLE_EQ(ranges[0][0], -60);
    EXPECT_DOUBLE_EQ(ranges[1][1], 60);
    EXPECT_NEAR(80 + 30 * cosd(ranges[0][1]), 100, 1e-6);

    // The rectangle reaches into the box's corner, the curve passes outside it: no range,
    // and no failure; the record form stores the count 0.
    n = -1;
    EXPECT_EQ(v.ClipEllipse(-10, -10, 12, 12, 0, 0, 360, ranges, &n), 1);
    EXPECT_EQ(n, 0);
    const DtEllipse outside{{-10, -10}, 12, 12, 0, 0, 0, kDtFull};
    DtEllipse out[9];
    n = -1;
    EXPECT_EQ(v.ClipEllipse(&outside, out, &n), 1);
    EXPECT_EQ(n, 0);
    // The bounding rectangle wholly outside fails.
    EXPECT_EQ(v.ClipEllipse(-100, -100, 12, 12, 0, 0, 360, ranges, &n), 0);
}

}  // namespace
