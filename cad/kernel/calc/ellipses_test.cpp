#include "cad/kernel/calc/ellipses.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/ellipse_reference.h"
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

// Randomised invariants: crossings lie on the line and the ellipse.
TEST(EllipseRandom, Crossings) {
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
    }
    EXPECT_GT(hits, 300);
}

// A nearly circular ellipse and a point close to its minor axis: the quartic's root lies
// far from the foot, whose (X, Y) then fell off the curve at about (-1.62, 1.55).
TEST(EllipseFeet, NearlyCircularPointByTheMinorAxis) {
    const DtEllipse e = Ellipse(4.6146966156000122, 4.395476321519487, 86.754070043222981, 0, 360,
                                kDtFull, {-0.50299878923592445, 1.4873060655009276});
    const DPoint p{-8.2086870541299284, 1.9219796216771616};
    DPoint feet[2];
    double d = -1;
    ASSERT_EQ(qoEllpsPer(&p, &e, feet, &d), 1);
    EXPECT_LT(Residual(e, feet[0]), 1e-12);
    EXPECT_NEAR(d, cad::calc::testing::NearestOnEllipse(e, 0, 360, p), 1e-9);
    EXPECT_NEAR(d, 3.3224620, 1e-6);
}

// Randomised: the nearest foot against the sampled curve, over every shape from nearly
// circular to flat and points anywhere, many of them close to the minor axis. Within
// 0.001 of a circle the foot is the point of the eccentric angle of p stretched to the
// curve, nearest only to within 1e-4.
TEST(EllipseFeet, RandomNearestFootAgainstSampling) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-10, 10), unit(0, 1), len(0.3, 6), ang(0, 360);
    int shortcut = 0;
    for (int i = 0; i < 1500; ++i) {
        double ratio;
        switch (i % 3) {
            case 0:
                ratio = 1 + std::pow(10.0, -5 * unit(rng));
                break;  // 1 + 1e-5 .. 2
            case 1:
                ratio = 1 + 0.1 * unit(rng);
                break;
            default:
                ratio = 1 + 4 * unit(rng);
                break;
        }
        const double a = len(rng);
        const double rot = ang(rng);
        const DPoint c{u(rng), u(rng)};
        // Stored either way round: the normal form exchanges the axes.
        const DtEllipse e = i % 4 == 0 ? Ellipse(a / ratio, a, rot, 0, 360, 0, c)
                                       : Ellipse(a, a / ratio, rot, 0, 360, 0, c);
        DPoint p{u(rng), u(rng)};
        if (i % 5 == 0) {
            // Just off the axis across Rl.
            const double x = 1e-3 * u(rng), y = u(rng);
            const double k = std::cos(rot * M_PI / 180), s = std::sin(rot * M_PI / 180);
            p = {c.x + k * x - s * y, c.y + s * x + k * y};
        }
        DPoint feet[2];
        double d = -1;
        const int n = qoEllpsPer(&p, &e, feet, &d);
        ASSERT_GE(n, 1) << i;
        EXPECT_LT(Residual(e, feet[0]), 1e-12) << i;
        EXPECT_NEAR(cad::calc::Distance(p, feet[0]), d, 1e-12) << i;
        const double truth = cad::calc::testing::NearestOnEllipse(e, 0, 360, p);
        const bool nearlyRound = ratio - 1 <= 0.001;
        shortcut += nearlyRound;
        EXPECT_GT(d, truth - 1e-9) << i;
        EXPECT_LT(d, truth + (nearlyRound ? 1e-4 : 1e-9)) << i;
    }
    EXPECT_GT(shortcut, 100);
}

// Every foot of the whole ellipse: on the curve, the offset to p normal to it, as many
// as the sampled foot equation changes sign, and among them the nearest and the farthest
// point of the curve.
TEST(EllipseFeet, AllFeetAgainstTheSampledFootEquation) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(-4, 4), unit(0, 1), len(0.5, 4), ang(0, 360);
    int four = 0;
    for (int i = 0; i < 600; ++i) {
        const double a = len(rng);
        const double b = a / (1 + 3 * unit(rng));
        const DtEllipse e = Ellipse(a, b, ang(rng), 0, 360, 0, {u(rng), u(rng)});
        DPoint p{u(rng), u(rng)};
        if (i % 10 == 0) p = e.Center;  // both axes: four feet at the ends of the axes
        if (i % 10 == 1) p = cad::calc::testing::EllipseAt(e, 90 * (i / 10 % 4));  // on an axis
        DPoint feet[4];
        const int n = cad::calc::EllipseFeet(p, e, feet);
        // The sign changes of (p - q(t)) . q'(t) over the sampled parameter.
        auto normal = [&](double t) {
            const DPoint q = cad::calc::testing::EllipseAt(e, t);
            const DPoint q2 = cad::calc::testing::EllipseAt(e, t + 1e-6);
            return (p.x - q.x) * (q2.x - q.x) + (p.y - q.y) * (q2.y - q.y);
        };
        int changes = 0;
        double far = 0;
        for (int k = 0; k < 7200; ++k) {
            // Offset by a fraction of a step so that no sample lands on a foot at an axis.
            const double t = (k + 0.37) / 20.0;
            if ((normal(t) > 0) != (normal(t + 0.05) > 0)) ++changes;
            const DPoint q = cad::calc::testing::EllipseAt(e, t);
            far = std::max(far, cad::calc::Distance(p, q));
        }
        ASSERT_EQ(n, changes) << i;
        four += n == 4;
        double nearest = 1e300, farthest = 0;
        for (int k = 0; k < n; ++k) {
            EXPECT_LT(Residual(e, feet[k]), 1e-12) << i;
            // In the own frame: the offset to p against the tangent (-Rl sin t, Rs cos t).
            const DPoint q = cad::calc::testing::OwnFrame(e, feet[k]);
            const DPoint own = cad::calc::testing::OwnFrame(e, p);
            const double t = std::atan2(q.y / e.Rs, q.x / e.Rl);
            const DPoint tangent{-e.Rl * std::sin(t), e.Rs * std::cos(t)};
            const DPoint off{own.x - q.x, own.y - q.y};
            EXPECT_LT(std::fabs(off.x * tangent.x + off.y * tangent.y),
                      1e-9 * std::hypot(tangent.x, tangent.y) * (1 + std::hypot(off.x, off.y)))
                << i;
            nearest = std::min(nearest, cad::calc::Distance(p, feet[k]));
            farthest = std::max(farthest, cad::calc::Distance(p, feet[k]));
        }
        EXPECT_NEAR(nearest, cad::calc::testing::NearestOnEllipse(e, 0, 360, p), 1e-9) << i;
        EXPECT_GE(farthest, far - 1e-9) << i;
        EXPECT_LT(farthest, far + 1e-4) << i;
    }
    EXPECT_GT(four, 50);
    const DtEllipse flat = Ellipse(1, 0.0000005);
    DPoint feet[4];
    EXPECT_EQ(cad::calc::EllipseFeet(DPoint{0.5, 0}, flat, feet), 0);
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
