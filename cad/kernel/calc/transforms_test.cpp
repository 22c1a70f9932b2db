#include "cad/kernel/calc/transforms.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/ellipse_reference.h"
#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/calc/transform_reference.h"

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

using cad::calc::testing::EllipseAt;
using cad::calc::testing::ExpectSamePoints;
using cad::calc::testing::Implicit;
using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;
using cad::calc::testing::Mapped;
using cad::calc::testing::PointMap;
using cad::calc::testing::Reflection;
using cad::calc::testing::Rotation;
using cad::calc::testing::Scaling;
using cad::calc::testing::Travel;

// Randomised: the travel of a rotated, mirrored or uniformly zoomed arc is the transformed
// travel of the original, so its points and its direction (a mirror turns the sweep) agree.
TEST(TransformArcs, RandomAgainstTransformedSamples) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> u(-8, 8), ang(-400, 400), open(5, 355), rad(0.2, 5);
    std::uniform_real_distribution<double> k(0.3, 3);
    for (int i = 0; i < 300; ++i) {
        const double as = ang(rng);
        const std::uint16_t cond = static_cast<std::uint16_t>((i % 3 == 0 ? kDtClockwise : 0) |
                                                              (i % 5 == 0 ? kDtFull : 0) | 0x0100);
        // Every tenth a whole turn by its angles alone.
        const double sweep = i % 10 == 1 ? 360 : i % 2 ? open(rng) : -open(rng);
        const DtArc a = MakeArc({u(rng), u(rng)}, rad(rng), as, as + sweep, cond);
        const std::vector<DPoint> before = Travel(a);

        const DPoint c{u(rng), u(rng)};
        const double turn = ang(rng);
        DtArc r = a;
        qoRoteDtArc(&c, turn, &r);
        EXPECT_EQ(r.Condition, a.Condition) << i;
        ExpectSamePoints(Travel(r), Mapped(before, Rotation(c, turn)), 1e-9, i);

        DtLine axis{{u(rng), u(rng)}, {u(rng), u(rng)}};
        DtArc m = a;
        qoMirrDtArc(&axis, &m);
        EXPECT_EQ(m.Condition, a.Condition ^ kDtClockwise) << i;
        EXPECT_NEAR(m.R, a.R, 1e-12);
        ExpectSamePoints(Travel(m), Mapped(before, Reflection(axis)), 1e-9, i);

        // A negative factor keeps its sign on R: the points stay right.
        const double f = i % 4 == 0 ? -k(rng) : k(rng);
        const DPoint factors{f, f};
        DtArc z = a;
        qoZoomDtArc(&c, &factors, &z);
        EXPECT_EQ(z.As, a.As);
        EXPECT_EQ(z.Ae, a.Ae);
        ExpectSamePoints(Travel(z), Mapped(before, Scaling(c, factors)), 1e-9, i);

        DtArc moved = a;
        qoPrllDtArc(&c, &moved);
        ExpectSamePoints(Travel(moved),
                         Mapped(before,
                                [&](const DPoint& p) {
                                    return DPoint{p.x + c.x, p.y + c.y};
                                }),
                         1e-12, i);
    }
}

TEST(TransformArcs, ZoomByUnequalFactorsTakesTheSmaller) {
    const DPoint base{1, 1};
    for (const auto& [f, r] : {std::pair{DPoint{2, 3}, 2.0}, std::pair{DPoint{3, 2}, 2.0},
                               std::pair{DPoint{-1, 2}, -1.0}}) {
        DtArc a = MakeArc({2, 3}, 1, 10, 80);
        qoZoomDtArc(&base, &f, &a);
        EXPECT_EQ(a.R, r);
        EXPECT_EQ(a.Center.x, 1 + f.x);
        EXPECT_EQ(a.Center.y, 1 + 2 * f.y);
        EXPECT_EQ(a.As, 10);
    }
    DtArc a = MakeArc({2, 3}, 1, 10, 80);
    const DPoint f{2, 2};
    qoZoomDtArc(nullptr, &f, &a);  // about the origin
    EXPECT_EQ(a.Center.x, 4);
    EXPECT_EQ(a.Center.y, 6);
}

// Randomised: ellipses rotated and mirrored keep their travel; zoomed by any factors
// (oblique to the axes, unequal, negative) the travel is the zoomed travel at the same
// parameter steps, and each point of the image, zoomed back, satisfies the original's
// implicit equation.
TEST(TransformEllipses, RandomAgainstTransformedSamples) {
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> u(-8, 8), ang(-400, 400), open(5, 355), rad(0.2, 5);
    std::uniform_real_distribution<double> k(0.3, 3);
    for (int i = 0; i < 400; ++i) {
        const double as = ang(rng);
        const std::uint16_t cond = static_cast<std::uint16_t>((i % 3 == 0 ? kDtClockwise : 0) |
                                                              (i % 7 == 0 ? kDtFull : 0));
        // Every eighth ellipse lies along the axes, where the zoom takes its short paths.
        const double angle = i % 8 == 0 ? 90.0 * (i / 8 % 5) : ang(rng);
        const double sweep = i % 10 == 1 ? 360 : i % 2 ? open(rng) : -open(rng);
        const DtEllipse e =
            MakeEllipse({u(rng), u(rng)}, rad(rng), rad(rng), angle, as, as + sweep, cond);
        const std::vector<DPoint> before = Travel(e);

        const DPoint c{u(rng), u(rng)};
        const double turn = ang(rng);
        DtEllipse r = e;
        qoRoteDtEllipse(&c, turn, &r);
        EXPECT_EQ(r.Condition, e.Condition) << i;
        EXPECT_EQ(r.Angle, e.Angle + turn) << i;  // not folded
        ExpectSamePoints(Travel(r), Mapped(before, Rotation(c, turn)), 1e-9, i);

        const DtLine axis{{u(rng), u(rng)}, {u(rng), u(rng)}};
        DtEllipse m = e;
        qoMirrDtEllipse(&axis, &m);
        EXPECT_EQ(m.Condition, e.Condition ^ kDtClockwise) << i;
        EXPECT_GE(m.Rl, m.Rs) << i;  // written back long axis first
        ExpectSamePoints(Travel(m), Mapped(before, Reflection(axis)), 1e-9, i);

        const DPoint factors{(i % 4 == 1 ? -1 : 1) * k(rng), (i % 6 == 2 ? -1 : 1) * k(rng)};
        DtEllipse z = e;
        qoZoomDtEllipse(&c, &factors, &z);
        EXPECT_GE(z.Angle, 0) << i;
        EXPECT_LE(z.Angle, 360) << i;
        EXPECT_EQ((z.Condition ^ e.Condition) & kDtClockwise,
                  factors.x * factors.y < 0 ? kDtClockwise : 0)
            << i;
        const std::vector<DPoint> image = Travel(z);
        if ((e.Condition & kDtFull) || sweep == 360) {
            // A whole turn is written as 0 to 360: only the curve is comparable.
            EXPECT_EQ(z.As, 0) << i;
            EXPECT_EQ(z.Ae, 360) << i;
        } else {
            ExpectSamePoints(image, Mapped(before, Scaling(c, factors)), 1e-8, i);
        }
        const PointMap back = Scaling(c, {1 / factors.x, 1 / factors.y});
        for (const DPoint& p : image) EXPECT_NEAR(Implicit(e, back(p)), 0, 1e-9) << i;
    }
}

TEST(TransformEllipses, ZoomFlipsAlongTheAxes) {
    struct Case {
        double angle;
        DPoint f;
        double wantAngle;
        bool toggled;
        double wantAs, wantAe;
    };
    // Angle 0 by (-1, 1): mirrored across the y axis, As and Ae become 360 less themselves.
    // Angle 30 by (-1, -1): a half turn, nothing but Angle changes.
    const Case cases[] = {
        {0, {-1, 1}, 180, true, 340, 300},
        {30, {-1, -1}, 210, false, 20, 60},
        {90, {2, 3}, 90, false, 20, 60},  // across the zoom: Rl by 3, Rs by 2
    };
    for (const Case& c : cases) {
        DtEllipse e = MakeEllipse({1, 1}, 2, 1, c.angle, 20, 60);
        qoZoomDtEllipse(nullptr, &c.f, &e);
        EXPECT_NEAR(e.Angle, c.wantAngle, 1e-12) << c.angle;
        EXPECT_EQ((e.Condition & kDtClockwise) != 0, c.toggled) << c.angle;
        EXPECT_NEAR(e.As, c.wantAs, 1e-12) << c.angle;
        EXPECT_NEAR(e.Ae, c.wantAe, 1e-12) << c.angle;
        EXPECT_NEAR(e.Center.x, c.f.x, 1e-12);
        EXPECT_NEAR(e.Center.y, c.f.y, 1e-12);
    }
    DtEllipse e = MakeEllipse({0, 0}, 2, 1, 90, 20, 60);
    const DPoint f{2, 3};
    qoZoomDtEllipse(nullptr, &f, &e);
    EXPECT_EQ(e.Rl, 6);
    EXPECT_EQ(e.Rs, 2);
    // A full ellipse zoomed obliquely stays a whole turn, 0 to 360.
    DtEllipse full = MakeEllipse({0, 0}, 2, 1, 30, 45, 405, kDtFull);
    EXPECT_EQ(qoZoomDtEllipse(nullptr, &f, &full), 0);
    EXPECT_EQ(full.As, 0);
    EXPECT_EQ(full.Ae, 360);
}

// The start tip of this arc lands on the far end of the image's long axis, where rounding
// puts the cosine of its eccentric angle just below -1: still 180, not 0.
TEST(TransformEllipses, TipAtTheFarEndOfTheLongAxis) {
    const double as = 79.702232932194548;
    const DtEllipse e = MakeEllipse({0, 0}, 1.8786228220620804, 3.1397898748095896,
                                    25.192969474652767, as, as + 90);
    const DPoint f{1.5274409654837902, 2.3456961633568985};
    DtEllipse z = e;
    qoZoomDtEllipse(nullptr, &f, &z);
    const DPoint start = EllipseAt(z, z.As);
    const DPoint want = Scaling({0, 0}, f)(EllipseAt(e, as));
    EXPECT_NEAR(start.x, want.x, 1e-9);
    EXPECT_NEAR(start.y, want.y, 1e-9);
}

TEST(TransformPolylines, EveryPointCountKept) {
    DPoint pts[3] = {{1, 0}, {2, 0}, {2, 1}};
    DtPolyLine pl{3, pts, kDtPolyClosed};
    const DPoint ofs{1, 2};
    qoPrllDtPolyLine(&ofs, &pl);
    EXPECT_EQ(pts[2].x, 3);
    EXPECT_EQ(pts[2].y, 3);
    const DPoint origin{0, 0};
    qoRoteDtPolyLine(&origin, 90, &pl);
    EXPECT_NEAR(pts[0].x, -2, 1e-12);
    EXPECT_NEAR(pts[0].y, 2, 1e-12);
    const DPoint f{-1, 2};
    qoZoomDtPolyLine(&origin, &f, &pl);
    EXPECT_NEAR(pts[0].x, 2, 1e-12);
    EXPECT_NEAR(pts[0].y, 4, 1e-12);
    const DtLine xAxis{{0, 0}, {1, 0}};
    qoMirrDtPolyLine(&xAxis, &pl);
    EXPECT_NEAR(pts[0].y, -4, 1e-12);
    EXPECT_EQ(pl.Count, 3);
    EXPECT_EQ(pl.Points, pts);
    // Only the first count points of an array.
    DPoint arr[3] = {{1, 1}, {1, 1}, {1, 1}};
    qoZoomPointArray(nullptr, &f, arr, 2);
    EXPECT_EQ(arr[1].x, -1);
    EXPECT_EQ(arr[2].x, 1);
}

TEST(TransformArcs, ParametricEditOfATip) {
    // A full circle is refused and left as it is.
    DtArc full = MakeArc({0, 0}, 1, 0, 360, kDtFull);
    const DPoint ofs{0.5, 0.5};
    EXPECT_EQ(qoParmDtArc(&ofs, 1, &full), 0);
    EXPECT_EQ(full.R, 1);
    EXPECT_EQ(full.Condition, kDtFull);
    // The upper half circle from (2, 0) to (-2, 0), its end moved to (-2, 2): the new arc
    // keeps the height 2 over its new chord, on the same side, and the high bits.
    for (const std::uint16_t dir : {std::uint16_t{0}, kDtClockwise}) {
        DtArc a = dir ? MakeArc({0, 0}, 2, 180, 0, 0x0110 | kDtClockwise)
                      : MakeArc({0, 0}, 2, 0, 180, 0x0110);
        const int end = dir ? 0 : 1;  // the tip at (-2, 0)
        const DPoint move{0, 2};
        ASSERT_EQ(qoParmDtArc(&move, end, &a), 1);
        EXPECT_EQ(a.Condition & ~0x3, 0x0110);
        EXPECT_EQ(a.Condition & kDtClockwise, dir);
        const DtLine chord{{2, 0}, {-2, 2}};
        double s = a.As, e = a.Ae;
        if (dir) std::swap(s, e);
        while (e < s) e += 360;
        const double mid = (s + e) / 2 * M_PI / 180;
        const DPoint m{a.Center.x + a.R * std::cos(mid), a.Center.y + a.R * std::sin(mid)};
        const double dx = chord.End.x - chord.Start.x, dy = chord.End.y - chord.Start.y;
        const double h =
            ((m.x - chord.Start.x) * dy - (m.y - chord.Start.y) * dx) / std::hypot(dx, dy);
        EXPECT_NEAR(std::fabs(h), 2, 1e-9);
        EXPECT_LT(m.y, 5);  // still bulging away from the centre side of the old one
        EXPECT_GT(m.y, 1);
        for (const DPoint& p : {chord.Start, chord.End})
            EXPECT_NEAR(std::hypot(p.x - a.Center.x, p.y - a.Center.y), a.R, 1e-9);
    }
    DtLine l{{0, 0}, {1, 1}};
    qoParmDtLine(&ofs, 0, &l);
    EXPECT_EQ(l.Start.x, 0.5);
    qoParmDtLine(&ofs, 7, &l);
    EXPECT_EQ(l.End.y, 1.5);
}

TEST(Transforms, PointsAndLines) {
    DtLine l{{1, 0}, {2, 0}};
    const DPoint ofs{1, 2};
    qoPrllDtLine(&ofs, &l);
    EXPECT_EQ(l.Start.x, 2);
    EXPECT_EQ(l.End.y, 2);
    const DPoint origin{0, 0};
    DPoint p{1, 0};
    EXPECT_EQ(qoRoteDtPoint(&origin, 90, &p), &p);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    DtLine r{{1, 0}, {2, 0}};
    qoRoteDtLine(&origin, 180, &r);
    EXPECT_NEAR(r.End.x, -2, 1e-15);
    const DPoint f{2, 3};
    DPoint z{1, 1};
    qoZoomDtPoint(nullptr, &f, &z);
    EXPECT_EQ(z.x, 2);
    EXPECT_EQ(z.y, 3);
    const DPoint base{1, 1};
    DPoint fixed{1, 1};
    qoZoomDtPoint(&base, &f, &fixed);
    EXPECT_EQ(fixed.x, 1);
    EXPECT_EQ(fixed.y, 1);
    DtLine zl{{2, 2}, {3, 3}};
    qoZoomDtLine(&base, &f, &zl);
    EXPECT_EQ(zl.Start.x, 3);
    EXPECT_EQ(zl.End.y, 7);
    const DtLine axis{{0, 0}, {1, 1}};
    DtLine m{{1, 0}, {2, 0}};
    qoMirrDtLine(&axis, &m);
    EXPECT_NEAR(m.Start.x, 0, 1e-15);
    EXPECT_NEAR(m.Start.y, 1, 1e-15);
    EXPECT_NEAR(m.End.y, 2, 1e-15);
}

}  // namespace
