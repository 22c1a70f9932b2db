#include "cad/kernel/calc/ellipse_distances.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/ellipse_reference.h"
#include "cad/kernel/calc/test_records.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/ellipses.h"

namespace {

using cad::calc::testing::Implicit;
using cad::calc::testing::InSpan;
using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;

DPoint At(const DtEllipse& e, double t) {
    return cad::calc::testing::EllipseAt(e, t);
}

// Distance from p to the arc, from its definition: radial when the direction lies on the
// span, else to the nearer tip.
double ToArc(const DtArc& a, const DPoint& p) {
    double s, e;
    qoCalArcAngleCCW(&a, &s, &e);
    const double dir = std::atan2(p.y - a.Center.y, p.x - a.Center.x) * 180 / M_PI;
    const double r = std::hypot(p.x - a.Center.x, p.y - a.Center.y);
    if (InSpan(s, e, dir)) return std::fabs(r - a.R);
    double best = 1e300;
    for (const double t : {s, e}) {
        const DPoint q{a.Center.x + a.R * std::cos(t * M_PI / 180),
                       a.Center.y + a.R * std::sin(t * M_PI / 180)};
        best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    }
    return best;
}

TEST(EllipseArcDistance, CrossingInsideAndOutside) {
    double d = -1;
    DtLine conn{};
    const DtEllipse e = MakeEllipse({0, 0}, 3, 1, 0, 0, 360, kDtFull);
    const DtArc crossing = MakeArc({3, 0}, 1, 0, 360, kDtFull);
    ASSERT_EQ(qoMesDistEC(&e, &crossing, &d, &conn), 1);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(conn.Start.x, conn.End.x);
    EXPECT_NEAR(Implicit(e, conn.Start), 0, 1e-9);
    // A circle above the ellipse: the nearest points are the tops, 1 apart.
    const DtArc above = MakeArc({0, 3}, 1, 0, 360, kDtFull);
    ASSERT_EQ(qoMesDistEC(&e, &above, &d, &conn), 1);
    EXPECT_NEAR(d, 1, 1e-9);
    EXPECT_NEAR(conn.Start.y, 1, 1e-9);  // from the ellipse
    EXPECT_NEAR(conn.End.y, 2, 1e-9);    // to the arc
    // A small circle inside the ellipse, off centre: measured by sampling the circle.
    const DtArc inside = MakeArc({1.5, 0}, 0.25, 0, 360, kDtFull);
    ASSERT_EQ(qoMesDistEC(&e, &inside, &d, &conn), 1);
    double sampled = 1e300;
    for (int k = 0; k < 36000; ++k) sampled = std::min(sampled, ToArc(inside, At(e, k / 100.0)));
    EXPECT_NEAR(d, sampled, 1e-6);
    EXPECT_NEAR(std::hypot(conn.End.x - conn.Start.x, conn.End.y - conn.Start.y), d, 1e-12);
}

// Randomised: against the distance of densely sampled ellipse points to the arc.
TEST(EllipseArcDistance, RandomAgainstSampling) {
    std::mt19937 rng(13);
    std::uniform_real_distribution<double> u(-6, 6), len(0.3, 2.5), ang(0, 360), open(30, 330);
    int measured = 0;
    for (int i = 0; i < 300; ++i) {
        const double es = ang(rng), as = ang(rng);
        const bool fullE = i % 3 == 0, fullA = i % 2 == 0;
        const DtEllipse e = MakeEllipse({u(rng), u(rng)}, len(rng), len(rng), ang(rng), es,
                                        fullE ? es + 360 : es + open(rng), fullE ? kDtFull : 0);
        const DtArc a = MakeArc({u(rng), u(rng)}, len(rng), as, fullA ? as + 360 : as + open(rng),
                                fullA ? kDtFull : 0);
        double d = -1;
        DtLine conn{};
        ASSERT_EQ(qoMesDistEC(&e, &a, &d, &conn), 1);
        double s, t;
        qoCalElpArcAngleCCW(&e, &s, &t);
        double sampled = 1e300;
        for (int k = 0; k <= 20000; ++k)
            sampled = std::min(sampled, ToArc(a, At(e, s + (t - s) * k / 20000)));
        if (d == 0) {
            EXPECT_LT(sampled, 1e-3) << i;
            continue;
        }
        ++measured;
        EXPECT_NEAR(d, sampled, 1e-5) << i;
        EXPECT_NEAR(std::hypot(conn.End.x - conn.Start.x, conn.End.y - conn.Start.y), d, 1e-9);
        EXPECT_NEAR(ToArc(a, conn.End), 0, 1e-9) << i;
        EXPECT_EQ(qoCalOnelp(&e, &conn.Start), 1) << i;
    }
    EXPECT_GT(measured, 150);
}

TEST(EllipseSampleDistance, NarrowsToTheNearestPoint) {
    // From the unit circle as an ellipse to the upper half of an ellipse far to the right.
    const DtEllipse a = MakeEllipse({0, 0}, 1.5, 1, 0, 0, 360, kDtFull);
    const DtEllipse b = MakeEllipse({6, 0}, 2, 1, 30, 0, 180);
    double d = -1;
    DtLine conn{};
    ASSERT_EQ(qoMesDistEESample(&a, &b, &d, &conn), 1);
    double sampled = 1e300;
    for (int i = 0; i <= 3600; ++i) {
        const DPoint p = At(a, i / 10.0);
        for (int j = 0; j <= 3600; ++j) {
            const DPoint q = At(b, j / 20.0);
            sampled = std::min(sampled, std::hypot(p.x - q.x, p.y - q.y));
        }
    }
    EXPECT_NEAR(d, sampled, 1e-5);
    EXPECT_LE(d, sampled + 1e-12);
    EXPECT_NEAR(Implicit(b, conn.End), 0, 1e-9);

    // The nearest point of the arc lies 2 degrees inside an end, so the end sample wins the
    // first pass: the interval beside the end is still searched.
    const DtEllipse flat = MakeEllipse({0, 0}, 1, 0.5, 0, 0, 360, kDtFull);
    for (const auto& [as, ae] : {std::pair{200.0, 272.0}, std::pair{268.0, 340.0}}) {
        const DtEllipse above = MakeEllipse({0, 10}, 8, 8, 0, as, ae);
        ASSERT_EQ(qoMesDistEESample(&flat, &above, &d, &conn), 1);
        EXPECT_NEAR(d, 1.5, 1e-6) << as;
        EXPECT_NEAR(conn.End.x, 0, 1e-3);
    }
}

// The least distance between the two elliptic arcs: a grid over both parameter ranges, and
// around each of its local minima a grid ten times finer, five times over.
double SampledDistance(const DtEllipse& a, const DtEllipse& b) {
    double as, ae, bs, be;
    qoCalElpArcAngleCCW(&a, &as, &ae);
    qoCalElpArcAngleCCW(&b, &bs, &be);
    const int n = 360;
    std::vector<double> grid((n + 1) * (n + 1));
    auto ta = [&](int i) { return as + (ae - as) * i / n; };
    auto tb = [&](int j) { return bs + (be - bs) * j / n; };
    for (int i = 0; i <= n; ++i) {
        const DPoint p = At(a, ta(i));
        for (int j = 0; j <= n; ++j) {
            const DPoint q = At(b, tb(j));
            grid[i * (n + 1) + j] = std::hypot(p.x - q.x, p.y - q.y);
        }
    }
    double best = 1e300;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const double g = grid[i * (n + 1) + j];
            bool local = true;
            for (int di = -1; di <= 1 && local; ++di) {
                for (int dj = -1; dj <= 1 && local; ++dj) {
                    const int x = i + di, y = j + dj;
                    if (x >= 0 && x <= n && y >= 0 && y <= n) local = grid[x * (n + 1) + y] >= g;
                }
            }
            if (!local) continue;
            double ci = ta(i), cj = tb(j), hi = (ae - as) / n, hj = (be - bs) / n;
            double here = g;
            for (int pass = 0; pass < 6; ++pass) {
                double ni = ci, nj = cj;
                for (int x = -20; x <= 20; ++x) {
                    const double t = std::clamp(ci + hi * x / 10, as, ae);
                    const DPoint p = At(a, t);
                    for (int y = -20; y <= 20; ++y) {
                        const double v = std::clamp(cj + hj * y / 10, bs, be);
                        const DPoint q = At(b, v);
                        const double d = std::hypot(p.x - q.x, p.y - q.y);
                        if (d < here) here = d, ni = t, nj = v;
                    }
                }
                ci = ni;
                cj = nj;
                hi /= 10;
                hj /= 10;
            }
            best = std::min(best, here);
        }
    }
    return best;
}

TEST(EllipseEllipseDistance, CrossingCircularAndGeneral) {
    double d = -1;
    DtLine conn{};
    const DtEllipse wide = MakeEllipse({0, 0}, 2, 1, 0, 0, 360, kDtFull);
    const DtEllipse tall = MakeEllipse({0, 0}, 1, 2, 0, 0, 360, kDtFull);
    ASSERT_EQ(qoMesDistEE(&wide, &tall, &d, &conn), 1);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(conn.Start.x, conn.End.x);
    // Equal radii: measured as the arcs, here concentric full circles.
    const DtEllipse r2 = MakeEllipse({1, 1}, 2, 2, 30, 0, 360, kDtFull);
    const DtEllipse r5 = MakeEllipse({1, 1}, 5, 5, 0, 0, 360, kDtFull);
    ASSERT_EQ(qoMesDistEE(&r2, &r5, &d, &conn), 1);
    EXPECT_NEAR(d, 3, 1e-12);
    // Only the first circular: the joining segment still runs from the first to the second.
    const DtEllipse round = MakeEllipse({0, 5}, 1, 1, 0, 0, 360, kDtFull);
    ASSERT_EQ(qoMesDistEE(&round, &wide, &d, &conn), 1);
    EXPECT_NEAR(d, 3, 1e-9);
    EXPECT_NEAR(conn.Start.y, 4, 1e-9);
    EXPECT_NEAR(conn.End.y, 1, 1e-9);
    ASSERT_EQ(qoMesDistEE(&wide, &round, &d, &conn), 1);
    EXPECT_NEAR(conn.Start.y, 1, 1e-9);
    EXPECT_NEAR(conn.End.y, 4, 1e-9);

    std::mt19937 rng(19);
    std::uniform_real_distribution<double> u(-6, 6), len(0.3, 2.5), ang(0, 360), open(30, 330);
    // The sampling of the second arc starts from 13 points: a nearer stretch between two
    // samples that both lose to another one is missed, so a few cases may measure more
    // than the true distance, never less.
    int measured = 0;
    int agreed = 0;
    for (int i = 0; i < 60; ++i) {
        const double s1 = ang(rng), s2 = ang(rng);
        const DtEllipse a = MakeEllipse({u(rng), u(rng)}, len(rng), len(rng), ang(rng), s1,
                                        i % 3 == 0 ? s1 + 360 : s1 + open(rng));
        const DtEllipse b = MakeEllipse({u(rng), u(rng)}, len(rng), len(rng), ang(rng), s2,
                                        i % 2 == 0 ? s2 + 360 : s2 + open(rng));
        ASSERT_EQ(qoMesDistEE(&a, &b, &d, &conn), 1);
        const double sampled = SampledDistance(a, b);
        if (d == 0) {
            EXPECT_LT(sampled, 1e-3) << i;
            continue;
        }
        ++measured;
        EXPECT_GT(d, sampled - 1e-7) << i;
        if (std::fabs(d - sampled) <= 1e-6) ++agreed;
        EXPECT_NEAR(std::hypot(conn.End.x - conn.Start.x, conn.End.y - conn.Start.y), d, 1e-9);
        EXPECT_NEAR(Implicit(a, conn.Start), 0, 1e-9) << i;
        EXPECT_NEAR(Implicit(b, conn.End), 0, 1e-9) << i;
    }
    EXPECT_GT(measured, 30);
    EXPECT_GE(agreed, measured - 2);
}

}  // namespace
