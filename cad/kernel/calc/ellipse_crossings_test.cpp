#include "cad/kernel/calc/ellipse_crossings.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/ellipse_reference.h"
#include "cad/kernel/calc/test_records.h"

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

// The eccentric angle of the point of e nearest in the stretched sense: atan2(y / Rs, x / Rl)
// in the ellipse's own frame, degrees.
double Eccentric(const DtEllipse& e, const DPoint& p) {
    const DPoint q = cad::calc::testing::OwnFrame(e, p);
    return std::atan2(q.y / e.Rs, q.x / e.Rl) * 180 / M_PI;
}

// Counts the sign changes of g along n + 1 samples k = 0 .. n where keep(k) holds; -1 when
// the sampling cannot decide (a near miss or a crossing next to an end of the range).
template <class G, class Keep>
int SignChanges(int n, G g, Keep keep) {
    std::vector<double> v(n + 1);
    for (int k = 0; k <= n; ++k) v[k] = g(k);
    int changes = 0;
    for (int k = 1; k <= n; ++k) {
        if ((v[k] > 0) != (v[k - 1] > 0)) {
            if (keep(k) != keep(k - 1)) return -1;  // crossing at an end of a span
            if (keep(k)) ++changes;
        } else if (k < n && std::fabs(v[k]) < 1e-2 && std::fabs(v[k]) <= std::fabs(v[k - 1]) &&
                   std::fabs(v[k]) <= std::fabs(v[k + 1]) && (v[k + 1] > 0) == (v[k] > 0)) {
            return -1;  // grazing
        }
    }
    return changes;
}

TEST(CircleCircle, CountsAndOrder) {
    struct Case {
        DPoint c1;
        double r1;
        DPoint c2;
        double r2;
        int count;
        DPoint first;
    };
    const Case cases[] = {
        {{0, 0}, 1, {2, 0}, 1, 1, {1, 0}},           // touching from outside: the midpoint
        {{0, 0}, 1, {0, 0}, 2, 0, {}},               // concentric
        {{0, 0}, 1, {5, 0}, 1, 0, {}},               // apart
        {{0, 0}, 2, {1, 0}, 1, 1, {2, 0}},           // touching from inside
        {{1, 0}, 1, {0, 0}, 2, 1, {2, 0}},           // the same, the other way round
        {{0, 0}, 1, {1, 0}, 1, 2, {0.5, -0.866}},    // left of the direction c2 -> c1
        {{0, 0}, 1, {0.2, 0}, 0.5, 0, {}},           // nested
        {{0, 0}, 1, {0, 1.5}, 1, 2, {0.661, 0.75}},  // left of (0, -1.5)
    };
    for (const Case& c : cases) {
        DPoint out[2] = {{9, 9}, {9, 9}};
        ASSERT_EQ(qoCalCrossCircles(&c.c1, c.r1, &c.c2, c.r2, out), c.count);
        if (c.count == 0) continue;
        EXPECT_NEAR(out[0].x, c.first.x, 1e-3);
        EXPECT_NEAR(out[0].y, c.first.y, 1e-3);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_NEAR(std::hypot(out[i].x - c.c1.x, out[i].y - c.c1.y), c.r1, 1e-6);
            EXPECT_NEAR(std::hypot(out[i].x - c.c2.x, out[i].y - c.c2.y), c.r2, 1e-6);
        }
    }
}

TEST(CircleEllipseLocal, InvalidFlatAndAxisCases) {
    DPoint out[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(qoCalCrossCircleElpLocal(0, 0, 5e-7, 1e-7, 1, out), -1001);
    EXPECT_EQ(qoCalCrossCircleElpLocal(0, 0, 2, 1, 5e-7, out), -1001);
    EXPECT_EQ(qoCalCrossCircleElpLocal(0, 0, 1, 2, 1.5, out), 0);
    EXPECT_EQ(out[0].x, 7);  // untouched when the axes come in the wrong order
    // A flat ellipse is the segment y = 0.6 from -2 to 2: it meets the unit circle twice.
    ASSERT_EQ(qoCalCrossCircleElpLocal(0, 0.6, 2, 1e-7, 1, out), 2);
    EXPECT_NEAR(out[0].x, 0.8, 1e-12);
    EXPECT_NEAR(out[1].x, -0.8, 1e-12);
    EXPECT_EQ(out[2].x, 0);  // cleared
    // ... and only once when it reaches from 0.5 to 4.5.
    ASSERT_EQ(qoCalCrossCircleElpLocal(2.5, 0.6, 2, 1e-7, 1, out), 1);
    EXPECT_NEAR(out[0].x, 0.8, 1e-12);
    // Centred on the y axis inside the circle, touching it at the top: one point.
    ASSERT_EQ(qoCalCrossCircleElpLocal(0, 0.3, 1, 0.9, 1.2, out), 1);
    EXPECT_NEAR(out[0].x, 0, 1e-12);
    EXPECT_NEAR(out[0].y, 1.2, 1e-12);
    // A small ellipse above a small circle: the discriminant is below the fixed limit 1e-6
    // though the curves are apart; no point (rather than the root of a negative number).
    EXPECT_EQ(qoCalCrossCircleElpLocal(0, 0.1, 0.02, 0.01, 0.05, out), 0);
}

TEST(ArcEllipse, FixedCases) {
    DPoint out[4];
    int count = -1;
    // A circle of radius Rl about the centre touches the ellipse at the ends of its axis,
    // each once.
    const DtEllipse e = MakeEllipse({1, 2}, 3, 1, 0, 0, 360, kDtFull);
    const DtArc circle = MakeArc({1, 2}, 3, 0, 360, kDtFull);
    ASSERT_EQ(qoCalInsce(&circle, &e, out, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(out[0].x, 4, 1e-9);
    EXPECT_NEAR(out[0].y, 2, 1e-9);
    EXPECT_NEAR(out[1].x, -2, 1e-9);
    // The upper half of the same circle meets the full ellipse nowhere but at those ends.
    const DtEllipse flat = MakeEllipse({0, 0}, 4, 1, 30, 0, 360, kDtFull);
    const DtArc upper = MakeArc({0, 0}, 2, 0, 180);
    ASSERT_EQ(qoCalInsce(&upper, &flat, out, &count), 1);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i) EXPECT_GT(out[i].y, 0);
    // A circular ellipse is crossed as a circle.
    const DtEllipse round = MakeEllipse({1, 0}, 1, 1, 0, 0, 360, kDtFull);
    const DtArc unit = MakeArc({0, 0}, 1, 0, 360, kDtFull);
    ASSERT_EQ(qoCalInsce(&unit, &round, out, &count), 1);
    EXPECT_EQ(count, 2);
}

// Randomised: every crossing lies on both curves and on both spans, and the number agrees
// with the sign changes of the circle's equation sampled along the elliptic arc.
TEST(ArcEllipse, RandomAgainstSampling) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> u(-3, 3), len(0.3, 3), ang(0, 360), open(20, 340);
    int compared = 0;
    for (int i = 0; i < 600; ++i) {
        const double rl = len(rng), rs = len(rng);
        const double es = ang(rng);
        const bool fullE = i % 3 == 0;
        const DtEllipse e = MakeEllipse({u(rng), u(rng)}, rl, rs, ang(rng), es,
                                        fullE ? es + 360 : es + open(rng), fullE ? kDtFull : 0);
        const double as = ang(rng);
        const bool fullA = i % 4 == 0;
        const DtArc a = MakeArc({u(rng), u(rng)}, len(rng) * 1.5, as,
                                fullA ? as + 360 : as + open(rng), fullA ? kDtFull : 0);
        DPoint out[4];
        int count = 0;
        ASSERT_EQ(qoCalInsce(&a, &e, out, &count), 1);
        double aS, aE, eS, eE;
        qoCalArcAngleCCW(&a, &aS, &aE);
        qoCalElpArcAngleCCW(&e, &eS, &eE);
        for (int k = 0; k < count; ++k) {
            EXPECT_NEAR(std::hypot(out[k].x - a.Center.x, out[k].y - a.Center.y), a.R, 1e-6);
            EXPECT_NEAR(Implicit(e, out[k]), 0, 1e-6);
            EXPECT_EQ(qoCalOnelp(&e, &out[k]), 1);
            EXPECT_TRUE(InSpan(
                aS, aE, std::atan2(out[k].y - a.Center.y, out[k].x - a.Center.x) * 180 / M_PI));
        }
        // Sampling: sign changes of |P(t) - centre| - R along the elliptic arc, kept where
        // the arc's span holds the direction.
        const int n = 20000;
        auto p = [&](int k) { return At(e, eS + (eE - eS) * k / n); };
        const int changes = SignChanges(
            n, [&](int k) { return std::hypot(p(k).x - a.Center.x, p(k).y - a.Center.y) - a.R; },
            [&](int k) {
                return InSpan(aS, aE,
                              std::atan2(p(k).y - a.Center.y, p(k).x - a.Center.x) * 180 / M_PI);
            });
        if (changes < 0) continue;
        EXPECT_EQ(count, changes) << i;
        ++compared;
    }
    EXPECT_GT(compared, 400);
}

TEST(EllipseEllipse, FixedCases) {
    DPoint out[4];
    int count = -1;
    const DtEllipse arc = MakeEllipse({1, 1}, 2, 1, 20, 10, 200);
    EXPECT_EQ(qoCalIns2e(&arc, &arc, out, &count), 0);  // the same ellipse
    EXPECT_EQ(count, 0);
    const DtEllipse wide = MakeEllipse({0, 0}, 2, 1, 0, 0, 360, kDtFull);
    const DtEllipse tall = MakeEllipse({0, 0}, 1, 2, 0, 0, 360, kDtFull);
    ASSERT_EQ(qoCalIns2e(&wide, &tall, out, &count), 1);
    ASSERT_EQ(count, 4);
    const double v = 2 / std::sqrt(5.0);  // x^2/4 + y^2 = 1 and x^2 + y^2/4 = 1
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(std::fabs(out[k].x), v, 1e-9);
        EXPECT_NEAR(std::fabs(out[k].y), v, 1e-9);
    }
    // Touching from inside at the ends of the long axis.
    const DtEllipse inner = MakeEllipse({0, 0}, 2, 0.5, 0, 0, 360, kDtFull);
    ASSERT_EQ(qoCalIns2e(&wide, &inner, out, &count), 1);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(std::fabs(out[0].x), 2, 1e-6);
    EXPECT_NEAR(std::fabs(out[1].x), 2, 1e-6);
}

TEST(EllipseEllipse, RandomAgainstSampling) {
    std::mt19937 rng(47);
    std::uniform_real_distribution<double> u(-2, 2), len(0.4, 3), ang(0, 360), open(20, 340);
    int compared = 0;
    for (int i = 0; i < 500; ++i) {
        const double s1 = ang(rng), s2 = ang(rng);
        const bool full1 = i % 3 == 0, full2 = i % 2 == 0;
        const DtEllipse a = MakeEllipse({u(rng), u(rng)}, len(rng), len(rng), ang(rng), s1,
                                        full1 ? s1 + 360 : s1 + open(rng), full1 ? kDtFull : 0);
        const DtEllipse b = MakeEllipse({u(rng), u(rng)}, len(rng), len(rng), ang(rng), s2,
                                        full2 ? s2 + 360 : s2 + open(rng), full2 ? kDtFull : 0);
        DPoint out[4];
        int count = 0;
        ASSERT_EQ(qoCalIns2e(&a, &b, out, &count), 1);
        for (int k = 0; k < count; ++k) {
            EXPECT_NEAR(Implicit(a, out[k]), 0, 1e-6) << i;
            EXPECT_NEAR(Implicit(b, out[k]), 0, 1e-6) << i;
            EXPECT_EQ(qoCalOnelp(&a, &out[k]), 1) << i;
            EXPECT_EQ(qoCalOnelp(&b, &out[k]), 1) << i;
        }
        double aS, aE, bS, bE;
        qoCalElpArcAngleCCW(&a, &aS, &aE);
        qoCalElpArcAngleCCW(&b, &bS, &bE);
        const int n = 20000;
        auto p = [&](int k) { return At(a, aS + (aE - aS) * k / n); };
        const int changes = SignChanges(
            n, [&](int k) { return Implicit(b, p(k)); },
            [&](int k) { return InSpan(bS, bE, Eccentric(b, p(k))); });
        if (changes < 0) continue;
        EXPECT_EQ(count, changes) << i;
        ++compared;
    }
    EXPECT_GT(compared, 300);
}

TEST(EllipseConstruction, ConjugateDiametersAndScaling) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> len(0.5, 4), ang(0, 360), u(-3, 3);
    for (int i = 0; i < 200; ++i) {
        double rl = len(rng), rs = len(rng);
        if (rl < rs) std::swap(rl, rs);
        if (rl - rs < 1e-3) continue;
        const DtEllipse e = MakeEllipse({u(rng), u(rng)}, rl, rs, ang(rng), 0, 360);
        const double t = ang(rng);
        const DPoint p = At(e, t), q = At(e, t + 90);  // conjugate semi-diameters
        const DPoint c = e.Center;
        double major, minor, rot;
        ASSERT_EQ(qoCalElpFromConjugate(&p, &q, &c, &major, &minor, &rot), 0);
        EXPECT_NEAR(major, 2 * rl, 1e-9);
        EXPECT_NEAR(minor, 2 * rs, 1e-9);
        EXPECT_GE(rot, 0);
        EXPECT_LT(rot, 360);
        EXPECT_NEAR(std::sin((rot - e.Angle) * M_PI / 180), 0, 1e-6);  // along the major axis

        // Scaling y by k: the points of the new ellipse at the new span's ends are the old
        // arc's ends scaled, and old points scaled lie on it.
        const double k = 0.5 + len(rng);
        const double span[2] = {t, t + 100};
        DPoint nc;
        double na, nb, nr, nspan[2];
        ASSERT_EQ(qoCalElpScaleY(&c, 2 * rl, 2 * rs, e.Angle, span, k, &nc, &na, &nb, &nr, nspan),
                  0);
        EXPECT_GE(na, nb);
        const DtEllipse scaled = MakeEllipse(nc, na / 2, nb / 2, nr, 0, 360);
        for (double s = 0; s < 360; s += 30) {
            const DPoint o = At(e, s);
            EXPECT_NEAR(Implicit(scaled, {o.x, o.y * k}), 0, 1e-9);
        }
        const DPoint start = At(scaled, nspan[0]);
        EXPECT_NEAR(start.x, p.x, 1e-9);
        EXPECT_NEAR(start.y, p.y * k, 1e-9);
    }
    const DPoint o{0, 0}, a{1, 1}, b{2, 2};
    double major = 9, minor = 9, rot = 9;
    EXPECT_EQ(qoCalElpFromConjugate(&a, &b, &o, &major, &minor, &rot), -1);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(rot, 0);
    // Perpendicular semi-diameters with the shorter first: the axes come out major first.
    const DPoint shortAxis{0, 1}, longAxis{-3, 0};
    ASSERT_EQ(qoCalElpFromConjugate(&shortAxis, &longAxis, &o, &major, &minor, &rot), 0);
    EXPECT_EQ(major, 6);
    EXPECT_EQ(minor, 2);
    EXPECT_EQ(rot, 180);
    double span[2] = {0, 90};
    DPoint nc;
    double na, nb, nr, ns[2];
    EXPECT_EQ(qoCalElpScaleY(&o, 2, 0.0000005, 0, span, 2, &nc, &na, &nb, &nr, ns), -1);
}

TEST(EllipseCrossingUnique, DuplicatesByDistanceAndAngle) {
    const DPoint c{0, 0};
    const DPoint pts[4] = {{2, 0}, {2, 0.0000001}, {0, 1}, {2, 0}};
    DPoint out[4];
    ASSERT_EQ(qoCalElpUniquePoints(pts, 4, &c, 0, 4, 2, out), 3);
    EXPECT_EQ(out[1].y, 0.0000001);  // near but at a different eccentric angle: kept
    EXPECT_EQ(out[2].y, 1);
    EXPECT_EQ(qoCalElpUniquePoints(pts, 1, &c, 0, 4, 2, out), -1);
    EXPECT_EQ(qoCalElpUniquePoints(pts, 5, &c, 0, 4, 2, out), -1);
    EXPECT_EQ(qoCalElpUniquePoints(pts, 2, &c, 0, 4, 0.0000001, out), -1);
}

}  // namespace
