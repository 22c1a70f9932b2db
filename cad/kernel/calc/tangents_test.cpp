/*
 * Checks the tangent routines against geometry worked out independently of them. Fixed cases pin
 * exact counts, touching points and the degenerate inputs. Loops over random circles and ellipses
 * then test the two properties that make a line a tangent: its touching point lies on the curve,
 * and its direction there agrees with the curve. LineDistance supplies the second check for
 * circles and TangentSine for ellipses, while Implicit supplies the first for ellipses. The random
 * generators have fixed seeds, and counters at the end of the ellipse loops make sure that enough
 * cases were really judged.
 */
#include "cad/kernel/calc/tangents.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/ellipse_reference.h"
#include "cad/kernel/calc/test_records.h"

#include <cmath>
#include <random>

namespace {

using cad::calc::testing::Implicit;
using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;
using cad::calc::testing::OwnFrame;

// Distance of p from the infinite line through the segment.
double LineDistance(const DtLine& l, const DPoint& p) {
    // The cross product of the segment and the vector to p, divided by the segment's length. The
    // ends must differ, or the division is 0 / 0. For the line from (0, -1) to (3, -1) and p at
    // the origin it gives |0 - 1 * 3| / 3 = 1.
    const double dx = l.End.x - l.Start.x, dy = l.End.y - l.Start.y;
    return std::fabs((p.x - l.Start.x) * dy - (p.y - l.Start.y) * dx) / std::hypot(dx, dy);
}

// The sine of the angle between the line from a to t and the ellipse's tangent at t: 0 for
// a tangent, computed from the gradient of the implicit equation.
double TangentSine(const DtEllipse& e, const DPoint& t, const DPoint& a) {
    // Both points go into the ellipse's own frame first, because the gradient (x / Rl^2, y / Rs^2)
    // holds just for axes along x and y. The gradient is normal to the curve, so the cosine of its
    // angle with the line is the sine of the line's angle with the tangent. t and a must be
    // different points, or the length of v is 0.
    const DPoint q = OwnFrame(e, t);
    const DPoint w = OwnFrame(e, a);
    const double gx = q.x / (e.Rl * e.Rl), gy = q.y / (e.Rs * e.Rs);
    const double vx = w.x - q.x, vy = w.y - q.y;
    return std::fabs(gx * vx + gy * vy) / (std::hypot(gx, gy) * std::hypot(vx, vy));
}

TEST(TangentCircle, FromPoint) {
    DPoint out[2];
    // The arc spans 0 to 90 degrees, yet one expected touching point lies below the x axis, so
    // this also pins that the angles play no part. From distance 2 the touching points have x =
    // R^2 / d = 1 / 2 and y = +-sqrt(1 - 0.25).
    const DtArc unit = MakeArc({0, 0}, 1, 0, 90);
    const DPoint p{2, 0};
    ASSERT_EQ(qoCalTangentLinePA(&p, &unit, out), 2);
    EXPECT_NEAR(out[0].x, 0.5, 1e-12);
    EXPECT_NEAR(out[0].y, -std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(out[1].y, std::sqrt(0.75), 1e-12);
    const DtArc two = MakeArc({1, 1}, 2, 0, 360);
    for (const DPoint q : {DPoint{1, 3}, DPoint{1.5, 1}}) {  // on and inside the circle
        EXPECT_EQ(qoCalTangentLinePA(&q, &two, out), 0);
    }
}

// The fixed circles pin the order of the results as well as their values: the outer tangents come
// first, the lower one before the upper for centres along +x, and the crossing ones fill places 2
// and 3.
TEST(TangentCircle, CommonTangents) {
    DtLine out[4];
    const DtArc a = MakeArc({0, 0}, 1, 0, 360);
    const DtArc b = MakeArc({3, 0}, 1, 0, 360);
    ASSERT_EQ(qoCalTangentLine2A(&a, &b, out), 4);
    EXPECT_NEAR(out[0].Start.x, 0, 1e-12);
    EXPECT_NEAR(out[0].Start.y, -1, 1e-12);
    EXPECT_NEAR(out[0].End.x, 3, 1e-12);
    EXPECT_NEAR(out[0].End.y, -1, 1e-12);
    EXPECT_NEAR(out[1].Start.y, 1, 1e-12);
    EXPECT_NEAR(out[1].End.y, 1, 1e-12);
    for (int i = 2; i < 4; ++i) EXPECT_LT(out[i].Start.y * out[i].End.y, 0);  // crossing
    // The distance 2 equals 1 + 1, so the circles touch at (1, 0). The two crossing tangents would
    // fall together there and are not returned.
    const DtArc near = MakeArc({2, 0}, 1, 0, 360);
    EXPECT_EQ(qoCalTangentLine2A(&a, &near, out), 2);
    struct Case {
        DtArc c1, c2;
    };
    const Case none[] = {
        {MakeArc({0, 0}, 0, 0, 360), b},                             // zero radius
        {MakeArc({0, 0}, -1, 0, 360), b},                            // negative radius
        {a, MakeArc({0, 0}, 2, 0, 360)},                             // concentric
        {MakeArc({0, 0}, 3, 0, 360), MakeArc({0.5, 0}, 1, 0, 360)},  // nested
        {MakeArc({0, 0}, 3, 0, 360), MakeArc({2, 0}, 1, 0, 360)},    // touching inside
    };
    for (const Case& c : none) EXPECT_EQ(qoCalTangentLine2A(&c.c1, &c.c2, out), 0);

    // Randomised: every line touches both circles at its ends.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-5, 5), r(0.1, 3);
    for (int i = 0; i < 300; ++i) {
        const DtArc c1 = MakeArc({u(rng), u(rng)}, r(rng), 0, 360);
        const DtArc c2 = MakeArc({u(rng), u(rng)}, r(rng), 0, 360);
        const int n = qoCalTangentLine2A(&c1, &c2, out);
        const double d = std::hypot(c2.Center.x - c1.Center.x, c2.Center.y - c1.Center.y);
        // The count follows from the centre distance alone. With radii 1 and 2, a distance of 4
        // gives 4 tangents, 2 gives 2, and 0.5 gives 0 because one circle lies inside the other.
        const int expected = d > c1.R + c2.R ? 4 : (d > std::fabs(c1.R - c2.R) ? 2 : 0);
        ASSERT_EQ(n, expected);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(std::hypot(out[k].Start.x - c1.Center.x, out[k].Start.y - c1.Center.y),
                        c1.R, 1e-9);
            EXPECT_NEAR(std::hypot(out[k].End.x - c2.Center.x, out[k].End.y - c2.Center.y), c2.R,
                        1e-9);
            // An end on the circle could still belong to a secant. The centre lying exactly one
            // radius from the whole line rules that out.
            EXPECT_NEAR(LineDistance(out[k], c1.Center), c1.R, 1e-9);
            EXPECT_NEAR(LineDistance(out[k], c2.Center), c2.R, 1e-9);
        }
    }
}

TEST(TangentEllipse, FromPoint) {
    DPoint t1, t2;
    // A point on the auxiliary circle (radius 2) but outside the ellipse.
    const DPoint centre{0, 0};
    // The record takes semi-axes 2 and 1, while qoCalTangentLinePE below takes the full axes 4 and
    // 2.
    const DtEllipse e = MakeEllipse(centre, 2, 1, 0, 0, 360);
    // The chord of contact from (0, 2) is y = 0.5, so the touching points are (+-1.73, 0.5), about
    // 3.46 apart. The bound of 1 further down therefore fails if the same tangent comes back
    // twice.
    const DPoint onAux{0, 2};
    ASSERT_EQ(qoCalTangentLinePE(&onAux, &centre, 4, 2, 0, &t1, &t2), 2);
    for (const DPoint& t : {t1, t2}) {
        EXPECT_NEAR(Implicit(e, t), 0, 1e-9);
        EXPECT_LT(TangentSine(e, t, onAux), 1e-6);
    }
    EXPECT_GT(std::fabs(t1.x - t2.x), 1);  // the two different tangents
    const DPoint inside{0.5, 0.2};
    EXPECT_EQ(qoCalTangentLinePE(&inside, &centre, 4, 2, 0, &t1, &t2), 0);

    std::mt19937 rng(23);
    std::uniform_real_distribution<double> u(-6, 6), len(0.3, 3), ang(0, 360);
    int found = 0;
    for (int i = 0; i < 500; ++i) {
        double rl = len(rng), rs = len(rng);
        // The routine requires a >= b, so the lengths are put in order before the record and the
        // full axes are made from them.
        if (rl < rs) std::swap(rl, rs);
        const DtEllipse el = MakeEllipse({u(rng), u(rng)}, rl, rs, ang(rng), 0, 360);
        const DPoint p{u(rng), u(rng)};
        const DPoint c = el.Center;
        const int n = qoCalTangentLinePE(&p, &c, 2 * rl, 2 * rs, el.Angle, &t1, &t2);
        // Inside the ellipse both 0 and -1 are acceptable answers, hence the test that the result
        // is not 2 instead of a test for 0.
        if (Implicit(el, p) < 0) {
            EXPECT_NE(n, 2);
            continue;
        }
        if (Implicit(el, p) < 1e-3) continue;  // too near the curve to judge
        ASSERT_EQ(n, 2) << i;
        ++found;
        for (const DPoint& t : {t1, t2}) {
            EXPECT_NEAR(Implicit(el, t), 0, 1e-7) << i;
            EXPECT_LT(TangentSine(el, t, p), 1e-6) << i;
        }
        // Both points could pass the checks above and still be one tangent reported twice.
        EXPECT_GT(std::hypot(t1.x - t2.x, t1.y - t2.y), 1e-6);
    }
    // Points inside or close to the curve are skipped, so without this bound the loop could pass
    // having tested next to nothing.
    EXPECT_GT(found, 200);
}

TEST(TangentEllipse, Conics) {
    double k[6];
    const DtEllipse e = MakeEllipse({1, -2}, 3, 1, 35, 0, 360);
    ASSERT_EQ(qoCalElpConic(&e, k), 0);
    // Nine points from the parametric form, turned by 35 degrees and moved to the centre, must
    // satisfy the general equation. This ties the signs of the xy, x and y coefficients to the
    // direction of rotation.
    for (double t = 0; t < 360; t += 40) {
        const double c = std::cos(35 * M_PI / 180), s = std::sin(35 * M_PI / 180);
        const double lx = 3 * std::cos(t * M_PI / 180), ly = std::sin(t * M_PI / 180);
        const double x = 1 + c * lx - s * ly, y = -2 + s * lx + c * ly;
        EXPECT_NEAR(k[0] * x * x + k[1] * y * y + k[2] * x * y + k[3] * x + k[4] * y + k[5], 0,
                    1e-9);
    }
    // Two circles of radius 1 about (0, 0) and (1, 0): x^2 + y^2 - 1 and x^2 + y^2 - 2x.
    const double two[12] = {1, 1, 0, 0, 0, -1, 1, 1, 0, -2, 0, 0};
    short n = 0;
    double y[4], x[4];
    // Eliminating x^2 leaves no y^2 either: the quartic degenerates.
    EXPECT_EQ(qoCalCrossConics(two, &n, y, x), -1);
    // x^2 + y^2 = 4 and x^2 / 9 + y^2 = 1 (scaled by 9): (+-3 sqrt(3/8), +-sqrt(5/8)).
    const double pair[12] = {1, 1, 0, 0, 0, -4, 1, 9, 0, 0, 0, -9};
    // Subtracting the second conic from the first leaves 8 y^2 + 0.5 xy - 0.3 x - 5 = 0, which
    // still contains x and so gives x for a known y. For the pair above, the difference is 8 y^2 -
    // 5 = 0, without x, and the elimination has nothing to solve for.
    const double wide[12] = {1, 9, 0.5, 0, 0, -9, 1, 1, 0, 0.3, 0, -4};
    ASSERT_EQ(qoCalCrossConics(pair, &n, y, x), -1);  // symmetric: o y + w vanishes
    ASSERT_EQ(qoCalCrossConics(wide, &n, y, x), 0);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        // Each point is put back into both equations, so neither the number of solutions nor their
        // order is fixed here.
        for (const double* c : {wide, wide + 6}) {
            EXPECT_NEAR(c[0] * x[i] * x[i] + c[1] * y[i] * y[i] + c[2] * x[i] * y[i] + c[3] * x[i] +
                            c[4] * y[i] + c[5],
                        0, 1e-7);
        }
    }
}

TEST(TangentEllipse, CommonTangents) {
    DtLine out[4];
    // Two equal ellipses side by side: the outer tangents are y = +-1, then two crossing.
    const DtEllipse a = MakeEllipse({0, 0}, 2, 1, 0, 0, 360);
    const DtEllipse b = MakeEllipse({6, 0}, 2, 1, 0, 0, 360);
    const int n = qoCalTangentLine2E(&a, &b, out);
    ASSERT_EQ(n, 4);
    int outer = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(Implicit(a, out[i].Start), 0, 1e-7);
        EXPECT_NEAR(Implicit(b, out[i].End), 0, 1e-7);
        EXPECT_LT(TangentSine(a, out[i].Start, out[i].End), 1e-6);
        EXPECT_LT(TangentSine(b, out[i].End, out[i].Start), 1e-6);
        // Equal heights at both ends mark an outer tangent of this symmetric pair. Counting them
        // avoids relying on the order of the results; a crossing tangent touches the two ellipses
        // on opposite sides of the x axis.
        if (std::fabs(out[i].Start.y - out[i].End.y) < 1e-9) {
            ++outer;
            EXPECT_NEAR(std::fabs(out[i].Start.y), 1, 1e-9);
        } else {
            EXPECT_LT(out[i].Start.y * out[i].End.y, 0);
        }
    }
    EXPECT_EQ(outer, 2);
    // Touching at (2, 0): the tangent there is dropped, the two outer ones stay.
    const DtEllipse touching = MakeEllipse({4, 0}, 2, 1, 0, 0, 360);
    EXPECT_EQ(qoCalTangentLine2E(&a, &touching, out), 2);

    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-8, 8), len(0.3, 2), ang(0, 360);
    int checked = 0;
    for (int i = 0; i < 200; ++i) {
        // The two lengths are not sorted here, so Rl may be the shorter one, unlike in the point
        // test above.
        const DtEllipse e1 = MakeEllipse({u(rng), u(rng)}, len(rng), len(rng), ang(rng), 0, 360);
        const DtEllipse e2 = MakeEllipse({u(rng), u(rng)}, len(rng), len(rng), ang(rng), 0, 360);
        const double d = std::hypot(e2.Center.x - e1.Center.x, e2.Center.y - e1.Center.y);
        // Requiring twice the sum of the longest semi-axes keeps the ellipses clear of each other
        // at any rotation, so exactly four common tangents exist. With longest semi-axes of 2 and
        // 1.5 the centres must be at least 7 apart.
        if (d < 2 * (std::max(e1.Rl, e1.Rs) + std::max(e2.Rl, e2.Rs))) continue;  // well apart
        const int m = qoCalTangentLine2E(&e1, &e2, out);
        EXPECT_EQ(m, 4) << i;
        for (int k = 0; k < m; ++k) {
            EXPECT_NEAR(Implicit(e1, out[k].Start), 0, 1e-6) << i;
            EXPECT_NEAR(Implicit(e2, out[k].End), 0, 1e-6) << i;
            EXPECT_LT(TangentSine(e1, out[k].Start, out[k].End), 1e-6) << i;
            EXPECT_LT(TangentSine(e2, out[k].End, out[k].Start), 1e-6) << i;
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

}  // namespace
