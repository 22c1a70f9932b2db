#include "cad/kernel/calc/distances.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/ellipse_reference.h"
#include "cad/kernel/calc/test_records.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/points.h"

namespace {

DtArc Arc(double cx, double cy, double r, double as, double ae, std::uint16_t c = 0) {
    return cad::calc::testing::MakeArc({cx, cy}, r, as, ae, c);
}

TEST(DistPoint, ToSegment) {
    const DtLine l{{0, 0}, {10, 0}};
    struct Case {
        DPoint p;
        double dist;
        DPoint to;
    };
    const Case cases[] = {
        {{5, 3}, 3, {5, 0}},
        {{-3, 4}, 5, {0, 0}},
        {{13, -4}, 5, {10, 0}},
    };
    for (const Case& c : cases) {
        double d = -1;
        DtLine join{};
        EXPECT_EQ(qoMesDistPL(&c.p, &l, &d, &join), 1);
        EXPECT_DOUBLE_EQ(d, c.dist);
        EXPECT_EQ(join.Start.x, c.p.x);
        EXPECT_DOUBLE_EQ(join.End.x, c.to.x);
        EXPECT_DOUBLE_EQ(join.End.y, c.to.y);
    }
    // Degenerate: to Start, join not written.
    const DtLine dot{{1, 1}, {1.00001, 1}};
    const DPoint p{4, 5};
    double d = -1;
    DtLine join{{9, 9}, {9, 9}};
    qoMesDistPL(&p, &dot, &d, &join);
    EXPECT_DOUBLE_EQ(d, 5);
    EXPECT_EQ(join.Start.x, 9);
}

TEST(DistPoint, ToArc) {
    const DtArc quarter = Arc(0, 0, 2, 0, 90);
    double d;
    DtLine join;
    const DPoint centre{0, 0};
    qoMesDistPC(&centre, &quarter, &d, &join);
    EXPECT_EQ(d, 2);
    EXPECT_NEAR(join.End.x, 2, 1e-15);  // the tip at As
    const DPoint inSpan{3, 3};
    qoMesDistPC(&inSpan, &quarter, &d, &join);
    EXPECT_NEAR(d, std::sqrt(18.0) - 2, 1e-12);
    EXPECT_NEAR(join.End.x, std::sqrt(2.0), 1e-12);
    const DPoint below{3, -1};
    qoMesDistPC(&below, &quarter, &d, &join);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(join.End.x, 2, 1e-12);
    // A span crossing 0: the direction 350 is found as -10.
    const DtArc across = Arc(0, 0, 1, 340, 20);
    const DPoint p{2 * std::cos(-10 * M_PI / 180), 2 * std::sin(-10 * M_PI / 180)};
    qoMesDistPC(&p, &across, &d, &join);
    EXPECT_NEAR(d, 1, 1e-12);
}

TEST(DistLines, CodesAndJoins) {
    struct Case {
        DtLine a, b;
        int code;
        double dist;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 2, 0},  // crossing
        {{{0, 0}, {2, 0}}, {{2, 0}, {2, 3}}, 4, 0},  // end to end
        {{{0, 0}, {2, 0}}, {{1, 0}, {1, 3}}, 3, 0},  // T-junction
        {{{0, 0}, {4, 0}}, {{2, 0}, {6, 0}}, 3, 0},  // collinear overlap
        {{{0, 0}, {2, 0}}, {{2, 0}, {5, 0}}, 4, 0},  // collinear, meeting end to end
        {{{0, 0}, {2, 0}}, {{3, 1}, {3, 5}}, 1, std::sqrt(2.0)},
        {{{0, 0}, {4, 0}}, {{1, 1}, {3, 1}}, 1, 1},
    };
    for (const Case& c : cases) {
        double d = -1;
        DtLine join{};
        EXPECT_EQ(qoMesDistLL(&c.a, &c.b, &d, &join), c.code) << c.b.Start.x;
        EXPECT_NEAR(d, c.dist, 1e-12);
        EXPECT_NEAR(cad::calc::Distance(join.Start, join.End), c.dist, 1e-12);
    }
    // The join runs from a to b.
    const DtLine a{{0, 0}, {4, 0}};
    const DtLine b{{1, 1}, {3, 1}};
    double d;
    DtLine join;
    qoMesDistLL(&a, &b, &d, &join);
    EXPECT_EQ(join.Start.y, 0);
    EXPECT_EQ(join.End.y, 1);
}

TEST(DistLineArc, CodesAndDistances) {
    const DtArc circle = Arc(0, 0, 1, 0, 360);
    struct Case {
        DtLine l;
        int code;
        double dist;
    };
    const Case cases[] = {
        {{{-2, 1}, {2, 1}}, 3, 0},      // tangent
        {{{-2, 0.5}, {2, 0.5}}, 2, 0},  // through
        {{{0, -2}, {0, -1}}, 3, 0},     // ends on the circle
        {{{1, -2}, {1, 0}}, 4, 0},      // ends at the circle's start point (angle 0)
        {{{-2, 3}, {2, 3}}, 1, 2},     {{{0, 0}, {0.5, 0}}, 1, 0.5},  // inside
    };
    for (const Case& c : cases) {
        double d = -1;
        DtLine join{};
        EXPECT_EQ(qoMesDistLC(&c.l, &circle, &d, &join), c.code) << c.l.Start.y;
        EXPECT_NEAR(d, c.dist, 1e-12);
    }
    // A half arc whose end is nearest.
    const DtArc upper = Arc(0, 0, 1, 0, 180);
    const DtLine below{{-2, -2}, {2, -2}};
    double d;
    DtLine join;
    EXPECT_EQ(qoMesDistLC(&below, &upper, &d, &join), 1);
    EXPECT_NEAR(d, 2, 1e-12);
    EXPECT_NEAR(join.Start.y, -2, 1e-12);  // from the line to the arc
    EXPECT_NEAR(join.End.y, 0, 1e-12);
}

// The measured distance is the least distance between the elements: no sampled pair is
// nearer, and the join really links points of both.
TEST(DistRandom, NearestAgainstSampling) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(-10, 10);
    std::uniform_real_distribution<double> angle(0, 360);
    for (int i = 0; i < 300; ++i) {
        const DtLine l{{u(rng), u(rng)}, {u(rng), u(rng)}};
        const double as = angle(rng);
        const DtArc a = Arc(u(rng), u(rng), 0.5 + std::fabs(u(rng)) / 2, as, as + angle(rng));
        double d;
        DtLine join;
        qoMesDistLC(&l, &a, &d, &join);
        double sampled = 1e300;
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            const DPoint p{l.Start.x + t * (l.End.x - l.Start.x),
                           l.Start.y + t * (l.End.y - l.Start.y)};
            for (int m = 0; m <= 200; ++m) {
                const double g = (as + (a.Ae - as) * m / 200.0) * M_PI / 180;
                sampled = std::min(sampled, std::hypot(p.x - a.Center.x - a.R * std::cos(g),
                                                       p.y - a.Center.y - a.R * std::sin(g)));
            }
        }
        EXPECT_LE(d, sampled + 1e-9);
        EXPECT_GT(d, sampled - 0.2);
        EXPECT_NEAR(cad::calc::Distance(join.Start, join.End), d, 1e-9);
        EXPECT_NEAR(cad::calc::Distance(join.End, a.Center), a.R, 1e-7);

        const DPoint p{u(rng), u(rng)};
        qoMesDistPL(&p, &l, &d, &join);
        for (int k = 0; k <= 100; ++k) {
            const double t = k / 100.0;
            const DPoint q{l.Start.x + t * (l.End.x - l.Start.x),
                           l.Start.y + t * (l.End.y - l.Start.y)};
            EXPECT_LE(d, cad::calc::Distance(p, q) + 1e-9);
        }
    }
}

TEST(DistArcs, CodesAndDistances) {
    struct Case {
        DtArc a, b;
        int code;
        double dist;
    };
    const Case cases[] = {
        {Arc(0, 0, 1, 0, 360), Arc(1.5, 0, 1, 0, 360), 2, 0},  // crossing circles
        {Arc(0, 0, 1, 0, 360), Arc(3, 0, 2, 0, 360), 3, 0},    // tangent from outside
        {Arc(0, 0, 3, 0, 360), Arc(-1, 0, 2, 0, 360), 3, 0},   // tangent from inside
        {Arc(0, 0, 3, 0, 360), Arc(1, 0, 2, 0, 360), 4, 0},    // ... at both circles' angle 0
        {Arc(0, 0, 1, 0, 90), Arc(1, 1, 1, 180, 270), 4, 0},   // ends meet at (0, 1) and (1, 0)
        // The circles cross at the start of the first arc, inside the second: not a touch.
        {Arc(0, 0, 1, 0, 90), Arc(1, -1, 1, 0, 180), 2, 0},
        {Arc(0, 0, 2, 0, 360), Arc(0, 0, 5, 0, 360), 1, 3},  // concentric full circles
        {Arc(0, 0, 2, 0, 90), Arc(0, 0, 5, 45, 135), 1, 3},  // concentric, overlapping spans
        {Arc(0, 0, 2, 0, 90), Arc(0, 0, 5, 90, 180), 1, 3},  // concentric, end to start
        {Arc(0, 0, 1, 0, 360), Arc(5, 0, 1, 0, 360), 1, 3},
        // From a tip of the first to the second's circle.
        {Arc(0, 0, 1, 90, 270), Arc(5, 0, 1, 90, 270), 1, std::sqrt(26.0) - 1},
    };
    for (const Case& c : cases) {
        double d = -1;
        DtLine join{};
        EXPECT_EQ(qoMesDistCC(&c.a, &c.b, &d, &join), c.code) << c.b.Center.x << " " << c.b.R;
        EXPECT_NEAR(d, c.dist, 1e-12) << c.b.Center.x << " " << c.b.R;
        EXPECT_NEAR(cad::calc::Distance(join.Start, join.End), c.dist, 1e-12);
    }
    // The join runs from the first arc to the second.
    const DtArc a = Arc(0, 0, 1, 0, 360);
    const DtArc b = Arc(5, 0, 1, 0, 360);
    double d;
    DtLine join;
    qoMesDistCC(&a, &b, &d, &join);
    EXPECT_NEAR(join.Start.x, 1, 1e-12);
    EXPECT_NEAR(join.End.x, 4, 1e-12);
}

// An elliptic arc sampled densely, for the checks below.
std::vector<DPoint> SampleEllipse(const DtEllipse& e, int n) {
    const double rot = e.Angle * M_PI / 180;
    double s = e.As;
    double t = e.Ae;
    if (e.Condition & kDtClockwise) std::swap(s, t);
    while (t <= s) t += 360;
    if (e.Condition & kDtFull) t = s + 360;
    std::vector<DPoint> pts;
    for (int k = 0; k <= n; ++k) {
        const double g = (s + (t - s) * k / n) * M_PI / 180;
        const double x = e.Rl * std::cos(g);
        const double y = e.Rs * std::sin(g);
        pts.push_back({e.Center.x + x * std::cos(rot) - y * std::sin(rot),
                       e.Center.y + x * std::sin(rot) + y * std::cos(rot)});
    }
    return pts;
}

double NearestSample(const std::vector<DPoint>& pts, const DPoint& p) {
    double best = 1e300;
    for (const DPoint& q : pts) best = std::min(best, cad::calc::Distance(p, q));
    return best;
}

TEST(DistEllipse, ToPoint) {
    // On the major axis the two feet are mirror images: the second lies on the lower half
    // arc, where the first does not, and is nearer than either tip.
    const DtEllipse lower = cad::calc::testing::MakeEllipse({0, 0}, 3, 1, 0, 180, 360);
    const DPoint p{0.1, 0};
    double d;
    DtLine join;
    qoMesDistEP(&lower, &p, &d, &join);
    const double x = 0.1 * 9 / 8;
    EXPECT_NEAR(d, std::hypot(x - 0.1, std::sqrt(9 - x * x) / 3), 1e-9);
    EXPECT_LT(join.Start.y, 0);
    EXPECT_EQ(join.End.x, p.x);
    // The nearest foot of the whole ellipse, (0, 1), lies off the lower arc, but the foot
    // (0, -1) inside it is nearer than the tips (about 3 away).
    const DtEllipse bottom = cad::calc::testing::MakeEllipse({0, 0}, 3, 1, 0, 190, 350);
    const DPoint above{0, 0.5};
    qoMesDistEP(&bottom, &above, &d, &join);
    EXPECT_NEAR(d, 1.5, 1e-12);
    EXPECT_NEAR(join.Start.x, 0, 1e-12);
    EXPECT_NEAR(join.Start.y, -1, 1e-12);
    // Equal radii: exactly the arc's measure, the join turned round.
    const DtEllipse round = cad::calc::testing::MakeEllipse({1, 1}, 2, 2, 30, 0, 90);
    const DtArc arc = Arc(1, 1, 2, 30, 120);
    const DPoint q{-3, 0.5};
    double de;
    double dc;
    DtLine je;
    DtLine jc;
    qoMesDistEP(&round, &q, &de, &je);
    qoMesDistPC(&q, &arc, &dc, &jc);
    EXPECT_EQ(de, dc);
    EXPECT_EQ(je.Start.x, jc.End.x);
    EXPECT_EQ(je.End.y, jc.Start.y);
}

// Randomised: the distance from an elliptic arc, nearly circular to flat, to a point is
// the least distance over the sampled arc, and the join starts on the arc.
TEST(DistRandom, EllipsesAgainstSampling) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-10, 10), unit(0, 1);
    std::uniform_real_distribution<double> angle(0, 360);
    std::uniform_real_distribution<double> major(0.5, 5);
    for (int i = 0; i < 400; ++i) {
        const double as = angle(rng);
        const bool full = i % 3 == 0;
        const double a = major(rng);
        // 1 + 1e-5 up to 5 times as long as wide.
        const double b = a / (i % 2 ? 1 + std::pow(10.0, -5 * unit(rng)) : 1 + 4 * unit(rng));
        const DtEllipse e = cad::calc::testing::MakeEllipse({u(rng), u(rng)}, a, b, angle(rng), as,
                                                            as + angle(rng), full ? kDtFull : 0);
        const std::vector<DPoint> pts = SampleEllipse(e, 4000);
        double s = e.As;
        double t = e.Ae;
        while (t <= s) t += 360;
        if (full) t = s + 360;
        const DPoint p{u(rng), u(rng)};
        double d;
        DtLine join;
        qoMesDistEP(&e, &p, &d, &join);
        EXPECT_NEAR(d, cad::calc::testing::NearestOnEllipse(e, s, t, p), 1e-9) << i;
        EXPECT_EQ(qoCalOnelp(&e, &join.Start), 1) << i;
        EXPECT_EQ(join.End.x, p.x);
        EXPECT_NEAR(cad::calc::Distance(join.Start, join.End), d, 1e-9);

        if (!full) continue;
        const DtLine l{{u(rng), u(rng)}, {u(rng), u(rng)}};
        qoMesDistEL(&e, &l, &d, &join);
        double sampled = 1e300;
        for (const DPoint& q : pts) {
            double dq;
            qoMesDistPL(&q, &l, &dq, nullptr);
            sampled = std::min(sampled, dq);
        }
        EXPECT_LE(d, sampled + 1e-9) << i;
        EXPECT_GT(d, sampled - 0.01) << i;
        EXPECT_NEAR(cad::calc::Distance(join.Start, join.End), d, 1e-9);
        EXPECT_NEAR(NearestSample(pts, join.Start), 0, 0.01) << i;
    }
}

TEST(DistRandom, ArcsAgainstSampling) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-10, 10);
    std::uniform_real_distribution<double> angle(0, 360);
    auto arc = [&](int i) {
        const double as = angle(rng);
        return Arc(u(rng), u(rng), 0.5 + std::fabs(u(rng)) / 2, as, as + angle(rng),
                   i % 4 == 0 ? kDtClockwise : 0);
    };
    auto sample = [](const DtArc& a) {
        double s = a.As;
        double t = a.Ae;
        if (a.Condition & kDtClockwise) std::swap(s, t);
        while (t <= s) t += 360;
        std::vector<DPoint> pts;
        for (int k = 0; k <= 300; ++k) {
            const double g = (s + (t - s) * k / 300) * M_PI / 180;
            pts.push_back({a.Center.x + a.R * std::cos(g), a.Center.y + a.R * std::sin(g)});
        }
        return pts;
    };
    for (int i = 0; i < 200; ++i) {
        const DtArc a = arc(i);
        const DtArc b = arc(i + 1);
        const std::vector<DPoint> pa = sample(a);
        const std::vector<DPoint> pb = sample(b);
        double sampled = 1e300;
        for (const DPoint& p : pa) sampled = std::min(sampled, NearestSample(pb, p));
        double d;
        DtLine join;
        const int code = qoMesDistCC(&a, &b, &d, &join);
        EXPECT_LE(d, sampled + 1e-9) << i;
        EXPECT_GT(d, sampled - 0.1) << i;
        EXPECT_EQ(code == 1, d > 0) << i;
        EXPECT_NEAR(cad::calc::Distance(join.Start, join.End), d, 1e-9);
        EXPECT_NEAR(cad::calc::Distance(join.Start, a.Center), a.R, 1e-7);
        EXPECT_NEAR(cad::calc::Distance(join.End, b.Center), b.R, 1e-7);
    }
}

}  // namespace
