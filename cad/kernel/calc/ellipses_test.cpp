#include "cad/kernel/calc/ellipses.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/test_records.h"

#include <cmath>
#include <random>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/rectangles.h"

namespace {

DtEllipse Ellipse(double rl, double rs, double angle = 0, double as = 0, double ae = 360,
                  std::uint16_t c = 0, DPoint centre = {0, 0}) {
    return cad::calc::testing::MakeEllipse(centre, rl, rs, angle, as, ae, c);
}

// Independent: how far p is off the ellipse's curve, measured on the implicit equation.
double Residual(const DtEllipse& e, const DPoint& p) {
    const double c = std::cos(e.Angle * M_PI / 180);
    const double s = std::sin(e.Angle * M_PI / 180);
    const double x = (p.x - e.Center.x) * c + (p.y - e.Center.y) * s;
    const double y = -(p.x - e.Center.x) * s + (p.y - e.Center.y) * c;
    return std::fabs(x * x / (e.Rl * e.Rl) + y * y / (e.Rs * e.Rs) - 1);
}

TEST(EllipseAngles, EccentricAnglesAndPoints) {
    const DtEllipse e = Ellipse(2, 1, 0, 0, 90, 0, {1, 1});
    double t = -1;
    const DPoint tip{3, 1};
    ASSERT_EQ(qoCalElpDeg(&e, &tip, &t), 1);
    EXPECT_NEAR(t, 0, 1e-12);
    const DtEllipse tall = Ellipse(1, 2, 0, 0, 90);  // stored with Rs > Rl
    const DPoint top{0, 2};
    ASSERT_EQ(qoCalElpDeg(&tall, &top, &t), 1);
    EXPECT_NEAR(t, 90, 1e-9);                              // in the caller's axes
    const DPoint onCurve{std::sqrt(2.0), std::sqrt(0.5)};  // eccentric angle 45
    const DtEllipse plain = Ellipse(2, 1);
    ASSERT_EQ(qoCalElpDeg(&plain, &onCurve, &t), 1);
    EXPECT_NEAR(t, 45, 1e-9);
    const DtEllipse flat = Ellipse(2, 0.0000001);
    EXPECT_EQ(qoCalElpDeg(&flat, &onCurve, &t), 0);

    DPoint ends[2];
    const DtEllipse cw = Ellipse(2, 1, 0, 90, 0, kDtClockwise);
    qoCalElpCd(&cw, ends);
    EXPECT_NEAR(ends[0].x, 0, 1e-12);  // the point at As first
    EXPECT_NEAR(ends[0].y, 1, 1e-12);
    DPoint p;
    qoCalElpCdEx(&(const DtEllipse&)Ellipse(2, 1, 90), 0, &p);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);

    const DPoint o{0, 0};
    const DPoint left{-1, 5e-8};
    const DPoint down{5e-8, -1};
    EXPECT_EQ(qoCalVecAngleRad(&o, &left), 3.141592653589793);
    EXPECT_EQ(qoCalVecAngleRad(&o, &down), 4.71238898038469);
    EXPECT_EQ(qoCalVecAngleRad(&o, &o), 0);
    const double zero[2] = {40, 40};
    EXPECT_EQ(qoCalElpChkAngleOut(&o, 0, zero, &left), 0);
}

TEST(EllipseOnArc, FocalTestAndTips) {
    const DtEllipse upper = Ellipse(2, 1, 30, 0, 180);
    DPoint p;
    qoCalElpCdEx(&upper, 60, &p);
    EXPECT_EQ(qoCalOnelp(&upper, &p), 1);
    qoCalElpCdEx(&upper, 240, &p);
    EXPECT_EQ(qoCalOnelp(&upper, &p), 0);
    const DPoint off{p.x * 1.01, p.y * 1.01};
    const DtEllipse turned = Ellipse(2, 1, 30);
    EXPECT_EQ(qoCalOnelp(&turned, &off), 0);
    // A tip counts even when the focal test misses it by more than 1e-6.
    DPoint ends[2];
    qoCalElpCd(&upper, ends);
    const DPoint nearTip{ends[0].x + 0.0000005, ends[0].y};
    EXPECT_EQ(qoCalOnelp(&upper, &nearTip), 1);
}

TEST(EllipseLine, OrderTangencyAndFilters) {
    const DtEllipse full = Ellipse(2, 1);
    const DtLine vertical{{0, -5}, {0, 5}};
    DPoint out[2];
    int count = -1;
    ASSERT_EQ(qoCalInsleExt(&vertical, &full, out, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(out[0].y, 1, 1e-12);  // the upper crossing first
    EXPECT_NEAR(out[1].y, -1, 1e-12);
    const DtEllipse upper = Ellipse(2, 1, 0, 0, 180);
    ASSERT_EQ(qoCalInsle(&vertical, &upper, out, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(out[0].y, 1, 1e-12);
    const DtLine horizontal{{-5, 0.5}, {5, 0.5}};
    ASSERT_EQ(qoCalInsleExt(&horizontal, &full, out, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(out[0].x, std::sqrt(3.0), 1e-12);  // met first going from End to Start
    const DtLine shortSeg{{-5, 0.5}, {0, 0.5}};
    ASSERT_EQ(qoCalInsle(&shortSeg, &full, out, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(out[0].x, -std::sqrt(3.0), 1e-12);
    const DtLine tangent{{-5, 1}, {5, 1}};
    ASSERT_EQ(qoCalInsleExt(&tangent, &full, out, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[1].x, 0);  // the second output cleared
    EXPECT_EQ(out[1].y, 0);
    const DtLine miss{{-5, 1.1}, {5, 1.1}};
    ASSERT_EQ(qoCalInsleExt(&miss, &full, out, &count), 1);
    EXPECT_EQ(count, 0);

    const double span[2] = {0, 90};
    const DPoint c{0, 0};
    DPoint a;
    DPoint b;
    short n = -1;
    EXPECT_EQ(
        qoCalCrossLineElpArc(&horizontal.Start, &horizontal.End, &c, 4, 2, 0, span, &a, &b, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(a.x, std::sqrt(3.0), 1e-12);
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(qoCalAngleOutSpan(350, 10, 5), 0);
    EXPECT_EQ(qoCalAngleOutSpan(350, 10, 20), 1);
    double s = 30;
    double e = 30;
    qoCalAngleSpanNorm(&s, &e);
    EXPECT_EQ(e - s, 360);
}

TEST(EllipseFeet, SpecialPointsAndQuartic) {
    DPoint feet[2];
    double d = -1;
    const DtEllipse e = Ellipse(3, 1, 90, 0, 360, 0, {1, 2});
    const DPoint centre = e.Center;
    ASSERT_EQ(qoEllpsPer(&centre, &e, feet, &d), 2);
    EXPECT_EQ(d, 1);
    EXPECT_NEAR(feet[0].x, 0, 1e-12);  // (0, 1) local, turned by 90
    EXPECT_NEAR(feet[0].y, 2, 1e-12);
    const DtEllipse flat = Ellipse(3, 1);
    const DPoint onAxis{0.1, 0};
    ASSERT_EQ(qoEllpsPer(&onAxis, &flat, feet, &d), 2);
    EXPECT_NEAR(feet[0].x, feet[1].x, 1e-12);
    EXPECT_NEAR(feet[0].y, -feet[1].y, 1e-12);
    EXPECT_EQ(qoEllpsPer(&onAxis, &(const DtEllipse&)Ellipse(1, 1.0000005), feet, &d), -2);
    EXPECT_EQ(qoEllpsPer(&onAxis, &(const DtEllipse&)Ellipse(1, 0.0000005), feet, &d), -1);
    EXPECT_EQ(feet[0].x, 0);
}

// Randomised invariants: crossings lie on the line and the ellipse; a foot is the nearest
// point of the ellipse (checked by sampling its curve).
TEST(EllipseRandom, CrossingsAndFeet) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-6, 6);
    std::uniform_real_distribution<double> angle(0, 360);
    int hits = 0;
    for (int i = 0; i < 1000; ++i) {
        const double rl = 1 + std::abs(u(rng));
        const double rs = 0.5 + std::abs(u(rng)) / 3;
        const DtEllipse e = Ellipse(rl, rs, angle(rng), 0, 360, 0, {u(rng), u(rng)});
        const DtLine l{{u(rng), u(rng)}, {u(rng), u(rng)}};
        DPoint out[2];
        int count = 0;
        if (qoCalInsleExt(&l, &e, out, &count)) {
            for (int k = 0; k < count; ++k) {
                EXPECT_LT(Residual(e, out[k]), 1e-6);
                const double dx = l.End.x - l.Start.x;
                const double dy = l.End.y - l.Start.y;
                EXPECT_LT(std::fabs((out[k].x - l.Start.x) * dy - (out[k].y - l.Start.y) * dx) /
                              std::hypot(dx, dy),
                          1e-6);
                ++hits;
            }
        }
        const DPoint p{u(rng), u(rng)};
        DPoint feet[2];
        double d = 0;
        if (qoEllpsPer(&p, &e, feet, &d) >= 1) {
            // The quartic's roots are not polished: the foot is close to the curve only.
            EXPECT_LT(Residual(e, feet[0]), 1e-4);
            EXPECT_NEAR(cad::calc::Distance(p, feet[0]), d, 1e-9);
            double sampled = 1e300;
            for (int k = 0; k < 3600; ++k) {
                DPoint q;
                qoCalElpCdEx(&e, k / 10.0, &q);
                sampled = std::min(sampled, cad::calc::Distance(p, q));
            }
            EXPECT_LE(d, sampled + 1e-9);
            EXPECT_GT(d, sampled - 0.01);
        }
    }
    EXPECT_GT(hits, 300);
}

TEST(EllipseDistances, PointAndLine) {
    double d;
    DtLine join;
    // The lower half of an ellipse: the first of the two feet lies off it, the second on.
    const DtEllipse lower = Ellipse(3, 1, 0, 180, 360);
    const DPoint onAxis{0.1, 0};
    qoMesDistEP(&lower, &onAxis, &d, &join);
    DPoint feet[2];
    double footDist;
    qoEllpsPer(&onAxis, &lower, feet, &footDist);
    EXPECT_NEAR(d, footDist, 1e-12);
    EXPECT_LT(join.Start.y, 0);
    EXPECT_EQ(join.End.x, 0.1);  // from the ellipse to the point
    // A circular ellipse is measured as its arc.
    const DtEllipse round = Ellipse(2, 2, 90, 0, 90);  // the arc from 90 to 180
    const DPoint right{5, 0};
    qoMesDistEP(&round, &right, &d, &join);
    EXPECT_NEAR(d, std::hypot(5, 2), 1e-12);
    EXPECT_NEAR(join.Start.y, 2, 1e-12);
    // Segment: through the ellipse, parallel below it, and beside an arc's end.
    const DtEllipse full = Ellipse(2, 1);
    const DtLine through{{-5, 0}, {5, 0}};
    qoMesDistEL(&full, &through, &d, &join);
    EXPECT_EQ(d, 0);
    const DtLine below{{-5, -3}, {5, -3}};
    qoMesDistEL(&full, &below, &d, &join);
    EXPECT_NEAR(d, 2, 1e-9);
    EXPECT_NEAR(join.Start.y, -1, 1e-9);  // the tangent point, from the ellipse
    EXPECT_NEAR(join.End.y, -3, 1e-9);
    const DtEllipse upper = Ellipse(2, 1, 0, 0, 180);
    qoMesDistEL(&upper, &below, &d, &join);
    EXPECT_NEAR(d, 3, 1e-9);  // from a tip (+-2, 0)
}

TEST(EllipseExtent, MinMaxAndRectangleChecks) {
    DPoint lo;
    DPoint hi;
    const DtEllipse full = Ellipse(3, 2, 0, 0, 360, 0, {1, 1});
    qoCalElpMinMaxEx(&full, &lo, &hi, nullptr);
    EXPECT_NEAR(lo.x, -2, 1e-12);
    EXPECT_NEAR(lo.y, -1, 1e-12);
    EXPECT_NEAR(hi.x, 4, 1e-12);
    EXPECT_NEAR(hi.y, 3, 1e-12);
    const DtEllipse quarter = Ellipse(3, 2, 0, 0, 90);
    qoCalElpMinMaxEx(&quarter, &lo, &hi, nullptr);
    EXPECT_NEAR(lo.x, 0, 1e-12);
    EXPECT_NEAR(lo.y, 0, 1e-12);
    EXPECT_NEAR(hi.x, 3, 1e-12);
    EXPECT_NEAR(hi.y, 2, 1e-12);

    DRect r{{-5, -5}, {5, 5}};
    EXPECT_EQ(qoCalRectCheckEllipse(&r, &full), 0);
    DRect small{{-1, -1}, {1, 1}};
    EXPECT_EQ(qoCalRectCheckEllipse(&small, &full), 4);
    DRect away{{10, 10}, {11, 11}};
    EXPECT_EQ(qoCalRectCheckEllipse(&away, &full), 1);
    DRect inside{{-0.5, -0.5}, {1.5, 1.5}};  // inside the ellipse: no crossing
    EXPECT_EQ(qoCalRectCheckEllipse(&inside, &full), 1);
    DRect low{{-5, -5}, {5, 1}};
    EXPECT_EQ(qoCalRectCheckEllipse(&low, &(const DtEllipse&)Ellipse(3, 2, 0, 0, 180)), 2);
    EXPECT_EQ(qoCalRectCheckEllipse(&low, &quarter), 3);
    const DtEllipse point = Ellipse(3, 2, 0, 40, 40);
    EXPECT_EQ(qoCalRectCheckEllipse(&r, &point), 0);
    DPoint x[8];
    EXPECT_EQ(qoCalCrossRectEllipse(&inside, &full, x), 0);
    EXPECT_EQ(qoCalCrossRectEllipse(&small, &full, x), 2);  // the left side and the corner (1, -1)
    DRect cut{{0, -5}, {5, 5}};
    EXPECT_EQ(qoCalCrossRectEllipse(&cut, &full, x), 2);
}

TEST(EllipseExtent, NamedRoutinesAndFoci) {
    const DPoint c{1, -1};
    DPoint f1, f2;
    ASSERT_EQ(qoCalElpFocusPoints(&c, 5, 3, 90, &f1, &f2), 0);
    EXPECT_NEAR(f1.x, 1, 1e-12);
    EXPECT_NEAR(f1.y, -5, 1e-12);  // on the negative side of the major axis
    EXPECT_NEAR(f2.y, 3, 1e-12);

    DPoint t[2];
    // d - c = 90: the ends of the long axis; d = c: the ends of the short axis.
    ASSERT_EQ(qoCalElpTangentPointDir(&c, 6, 2, 30, 120, t), 1);
    EXPECT_NEAR(std::hypot(t[0].x - c.x, t[0].y - c.y), 3, 1e-12);
    EXPECT_NEAR(t[0].x, c.x + 3 * cosd(30), 1e-12);
    ASSERT_EQ(qoCalElpTangentPointDir(&c, 6, 2, 30, 30, t), 1);
    EXPECT_NEAR(std::hypot(t[0].x - c.x, t[0].y - c.y), 1, 1e-12);
    EXPECT_NEAR(t[0].x + t[1].x, 2 * c.x, 1e-12);

    DPoint lo{9, 9}, hi{9, 9};
    const double quarter[2] = {0, 90};
    ASSERT_EQ(qoCalElpArcMinMax(&c, 6, 2, 0, quarter, &lo, &hi), 0);
    EXPECT_NEAR(lo.x, c.x, 1e-12);
    EXPECT_NEAR(lo.y, c.y, 1e-12);
    EXPECT_NEAR(hi.x, c.x + 3, 1e-12);
    EXPECT_NEAR(hi.y, c.y + 1, 1e-12);
    const double none[2] = {40, 40};
    ASSERT_EQ(qoCalElpArcMinMax(&c, 6, 2, 0, none, &lo, &hi), 1);
    EXPECT_EQ(lo.x, 0);
    EXPECT_EQ(hi.y, 0);
    const DtEllipse point = Ellipse(3, 1, 0, 40, 40);
    EXPECT_EQ(qoCalElpMinMax(&point, &lo, &hi), 0);
}

// Randomised: both extent routines against the bounding box of a dense sampling of the arc.
TEST(EllipseExtent, RandomArcsAgainstSampling) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> u(-4, 4), len(0.2, 3), ang(0, 360), open(1, 359);
    for (int i = 0; i < 300; ++i) {
        const double as = ang(rng);
        const std::uint16_t cond = i % 5 == 0 ? kDtClockwise : 0;
        const DtEllipse e =
            Ellipse(len(rng), len(rng), ang(rng), as, as + open(rng), cond, {u(rng), u(rng)});
        double s, t;
        qoCalElpArcAngleCCW(&e, &s, &t);
        DRect box{{1e300, 1e300}, {-1e300, -1e300}};
        for (int k = 0; k <= 20000; ++k) {
            DPoint p;
            qoCalElpCdEx(&e, s + (t - s) * k / 20000, &p);
            box.Min = {std::min(box.Min.x, p.x), std::min(box.Min.y, p.y)};
            box.Max = {std::max(box.Max.x, p.x), std::max(box.Max.y, p.y)};
        }
        DPoint lo, hi;
        ASSERT_EQ(qoCalElpMinMax(&e, &lo, &hi), 1);
        for (const auto& [got, want] : {std::pair{lo, box.Min}, std::pair{hi, box.Max}}) {
            EXPECT_NEAR(got.x, want.x, 1e-6) << i;
            EXPECT_NEAR(got.y, want.y, 1e-6) << i;
        }
        ASSERT_EQ(qoCalElpMinMaxEx(&e, &lo, &hi, nullptr), 1);
        EXPECT_NEAR(lo.x, box.Min.x, 1e-6) << i;
        EXPECT_NEAR(hi.y, box.Max.y, 1e-6) << i;
    }
}

}  // namespace
