/*
 * Checks CDtEllipse against answers got another way: a separate quadrature for lengths, a
 * numerical derivative for directions, and hand-worked points for the rest. The tests build their
 * ellipses through one helper and compare points through another, so angles are in degrees and
 * tolerances absolute throughout. Each test holds its own objects, but inside a test a point, flag
 * array or output record is often carried from one check to the next, so the order of statements
 * matters there. The random cases start from constant seeds and so repeat from run to run.
 */
#include "cad/kernel/geom/dt_ellipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_arc.h"

namespace {

// The centre is taken by value, so its address stays valid for the whole constructor call. It
// comes last here, unlike in the constructor, so that most callers can leave it at the origin.
CDtEllipse Ellipse(double rl, double rs, double angle, double as, double ae, int full = 0,
                   int cw = 0, DPoint c = {0, 0}) {
    return CDtEllipse(&c, rl, rs, angle, as, ae, full, cw);
}

void ExpectPoint(const DPoint& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// The arc length of (a cos t, b sin t) over [s, e] degrees by composite 5-point
// Gauss-Legendre quadrature on 400 panels (more for a slender ellipse, whose speed turns
// sharply near the ends of its long axis).
double ReferenceLength(double a, double b, double s, double e, int panels = 400) {
    // Nodes on [-1, 1], paired by index with the weights below. The weights sum to 2, so the
    // factor h / 2 in the loop makes a constant speed integrate to speed times panel width.
    static const double x[5] = {0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                0.9061798459386640};
    static const double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                0.2369268850561891, 0.2369268850561891};
    const double h = (e - s) / panels * M_PI / 180;
    double sum = 0;
    for (int p = 0; p < panels; ++p) {
        const double mid = s * M_PI / 180 + (p + 0.5) * h;
        for (int k = 0; k < 5; ++k) {
            const double t = mid + x[k] * h / 2;
            // The derivative of (a cos t, b sin t) is (-a sin t, b cos t); its length is the
            // speed, with t in radians.
            sum += w[k] * h / 2 * std::hypot(a * std::sin(t), b * std::cos(t));
        }
    }
    return sum;
}

TEST(CDtEllipse, ArcLengthAgainstQuadrature) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> len(0.5, 500), ang(0, 360), open(1, 360);
    for (int i = 0; i < 500; ++i) {
        const double rl = len(rng);
        const double rs = rl * std::uniform_real_distribution<double>(0.2, 1)(rng);
        // Kept in a local because both the start and the end need it. The end may pass 360, so
        // spans across the zero angle are covered too.
        const double as = ang(rng);
        const CDtEllipse e = Ellipse(rl, rs, ang(rng), as, as + open(rng), 0, i % 2);
        double s, t;
        // The reference integrates from a lower to a higher angle, so the clockwise cases (odd i)
        // must be turned into their counterclockwise span first.
        e.GetAngleCCW(&s, &t);
        const double want = ReferenceLength(rl, rs, s, t);
        EXPECT_NEAR(e.GetLength(), want, 1e-6) << i;
    }
    // Small and slender ellipses too: the stop is 1e-6 absolute.
    struct Slender {
        double rl, ratio, as, open;
    };
    // Rl, Rs / Rl, start and open angle. The fourth length is only about 0.001 (1 - cos 20) =
    // 6e-5, so there the absolute limit of 1e-6 allows an error of nearly 2 percent.
    const Slender slender[] = {{1, 0.01, 10, 200},
                               {0.05, 0.001, 170, 20},
                               {1, 0.001, 0, 360},
                               {0.001, 0.01, 0, 20},
                               {30, 0.001, 40, 300}};
    for (const Slender& c : slender) {
        const double want = ReferenceLength(c.rl, c.rl * c.ratio, c.as, c.as + c.open, 100000);
        EXPECT_NEAR(Ellipse(c.rl, c.rl * c.ratio, 0, c.as, c.as + c.open).GetLength(), want,
                    1e-6)
            << c.rl << " " << c.ratio << " " << c.open;
    }
    EXPECT_NEAR(Ellipse(1, 1, 0, 0, 90).GetLength(), M_PI / 2, 1e-6);
    // Half a degree is still integrated with 4 intervals and more.
    EXPECT_NEAR(Ellipse(3, 1, 0, 10, 10.5).GetLength(), ReferenceLength(3, 1, 10, 10.5), 1e-9);
    // A span below 0.004 degrees: one estimate over 4 intervals rather than nothing.
    EXPECT_NEAR(Ellipse(1000, 1000, 0, 0, 0.002).GetLength(), 1000 * 0.002 * M_PI / 180, 1e-9);
    double area = 0;
    ASSERT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonArea, 2, 1, 0, 360, &area), 1);
    EXPECT_NEAR(area, 2 * M_PI, 1e-6);  // pi a b
    EXPECT_EQ(CDtEllipse::Simpson(CDtEllipse::SimpsonLength, 2, 1, 90, 0, &area), 0);
    // The variable still held 2 pi from the integration above, so zero here shows that a refused
    // span (s > e) also clears the output.
    EXPECT_EQ(area, 0);
}

// The first estimate within 1e-6 of the one before is the result, as it stands. For
// 1e-4 t^4 over [0, 4] degrees Simpson's error is 0.5333 h^4 (times 1e-4 pi / 180): the
// estimates over 4 and 8 intervals differ by 8.7e-7, so the one over 8 is taken.
TEST(CDtEllipse, SimpsonStopsAtTheFirstEstimateWithin1e6) {
    // The lambda captures nothing, which lets it convert to the plain function pointer Simpson
    // takes. A quartic is the lowest power that Simpson's rule does not integrate exactly.
    auto quartic = [](double a, double, double t, double* v) {
        *v = a * t * t * t * t;
        return 1;
    };
    double out = 0;
    ASSERT_EQ(CDtEllipse::Simpson(quartic, 1e-4, 0, 0, 4, &out), 1);
    // 204.8 = 4^5 / 5 is the exact integral and 0.5333 / 16 the error at h = 0.5. Scaled, that
    // error is about 5.8e-8, far above 1e-13, so one halving more or less would fail here.
    EXPECT_NEAR(out, 1e-4 * (204.8 + 0.5333333333333 / 16) * M_PI / 180, 1e-13);
}

TEST(CDtEllipse, SettingTheLength) {
    CDtEllipse e = Ellipse(2, 1, 30, 0, 90);
    const double whole = ReferenceLength(2, 1, 0, 360);
    EXPECT_EQ(e.SetLength(whole + 1, 0), 0);
    EXPECT_EQ(e.IsFull(1), 1);  // opened to a whole turn first
    // A fresh ellipse, since the refused call has already opened e. The quarter is about 2.42
    // long, so a length of 3 makes the arc grow and the 1 below makes it shrink.
    CDtEllipse f = Ellipse(2, 1, 30, 0, 90);
    ASSERT_EQ(f.SetLength(3, 0), 1);
    EXPECT_NEAR(f.GetLength(), 3, 1e-6);
    EXPECT_NEAR(f.As, 0, 1e-12);  // the start stays
    CDtEllipse g = Ellipse(2, 1, 30, 0, 90);
    ASSERT_EQ(g.SetLength(1, 1), 1);
    EXPECT_NEAR(g.Ae, 90, 1e-12);  // the end stays
}

TEST(CDtEllipse, AnglesPointsAndFoci) {
    const CDtEllipse e = Ellipse(2, 1, 90, 0, 180, 0, 0, {1, 1});
    DPoint p;
    e.GetPoint(90, &p);
    // In the own frame the point is (0, 1); turned by 90 degrees it is (-1, 0), and the centre (1,
    // 1) brings it to (0, 1).
    ExpectPoint(p, 0, 1);
    EXPECT_NEAR(e.GetAngle(&p), 90, 1e-9);
    e.GetPoint(-30, &p);
    EXPECT_NEAR(e.GetAngle(&p), 330, 1e-9);  // raised into [0, 360)
    // -360 cannot be mistaken for a parameter, as valid ones are not negative. Callers must test
    // for it before using the angle.
    EXPECT_EQ(Ellipse(2, 0.0000001, 0, 0, 90).GetAngle(&p), -360);
    EXPECT_EQ(e.IsBetweenAngle(100), 1);
    EXPECT_EQ(e.IsBetweenAngle(200), 0);
    ExpectPoint(e.GetMiddlePoint(), 0, 1);

    DPoint f1, f2;
    EXPECT_EQ(Ellipse(2, 2, 0, 0, 90, 0, 0, {3, 4}).GetFocusPoint(&f1, &f2), 0);
    ExpectPoint(f1, 3, 4);
    ExpectPoint(f2, 3, 4);
    // Stored with Rs > Rl: the foci lie on the long axis (the own y axis here).
    ASSERT_EQ(Ellipse(3, 5, 0, 0, 90).GetFocusPoint(&f1, &f2), 1);
    // The focal distance is sqrt(25 - 9) = 4.
    ExpectPoint(f1, 0, -4);
    ExpectPoint(f2, 0, 4);

    DPoint ts, te;
    EXPECT_EQ(Ellipse(2, 1, 0, 0, 360, 1).GetTipPoint(&ts, &te), 0);
    ASSERT_EQ(Ellipse(2, 1, 0, 90, 0, 0, 1).GetTipPoint(&ts, nullptr), 1);
    ExpectPoint(ts, 0, 1);
    EXPECT_EQ(Ellipse(0, 0, 0, 0, 90).IsZero(), 1);
    // Equal angles give no span, but the full bit makes this a whole ellipse, so it is not zero.
    EXPECT_EQ(Ellipse(2, 1, 0, 5, 5, 1).IsZero(), 0);

    DtArc arc{};
    ASSERT_EQ(Ellipse(2, 2, 30, 0, 90, 0, 0, {1, 0}).NormalizeArc(&arc), 1);
    EXPECT_EQ(arc.R, 2);
    // An arc has no axis angle of its own, so the ellipse's 30 degrees go into both ends: 0 and 90
    // become 30 and 120.
    EXPECT_NEAR(arc.As, 30, 1e-12);
    EXPECT_NEAR(arc.Ae, 120, 1e-12);
    EXPECT_EQ(Ellipse(2, 1, 30, 0, 90).NormalizeArc(&arc), 0);

    // The angle at which a radius of 2 moves by 1e-6, about 2.9e-5 degrees. The two checks below
    // sit just inside and just outside it.
    const double tol = std::asin(1e-6 / 2) * 180 / M_PI;
    EXPECT_EQ(e == Ellipse(2, 1, 90 + 0.9 * tol, 0, 180, 0, 0, {1, 1}), 1);
    EXPECT_EQ(e == Ellipse(2, 1, 90 + 1.1 * tol, 0, 180, 0, 0, {1, 1}), 0);
}

TEST(CDtEllipse, TangentVectors) {
    DPoint p;
    double dir = 0;
    ASSERT_EQ(Ellipse(3, 1, 0, 0, 90, 0, 0, {1, 2}).GetTangentVector(0, &p, &dir), 1);
    ExpectPoint(p, 4, 2);
    EXPECT_EQ(dir, 90);
    Ellipse(3, 1, 0, 0, 90, 0, 1).GetTangentVector(0, &p, &dir);
    EXPECT_EQ(dir, 270);  // clockwise travel
    EXPECT_EQ(Ellipse(0, 1, 0, 0, 90).GetTangentVector(0, &p, &dir), 0);
    // Against the numerical derivative, for stored forms with either axis the longer.
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> len(0.5, 4), ang(0, 360);
    for (int i = 0; i < 100; ++i) {
        const CDtEllipse e = Ellipse(len(rng), len(rng), ang(rng), 0, 360, 0, i % 2);
        const double t = ang(rng);
        ASSERT_EQ(e.GetTangentVector(t, &p, &dir), 1);
        DPoint q, a, b;
        e.GetPoint(t, &q);
        ExpectPoint(p, q.x, q.y);
        e.GetPoint(t - 1e-5, &a);
        e.GetPoint(t + 1e-5, &b);
        double travel = std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI;
        // The difference above follows rising t, while a clockwise ellipse is travelled towards
        // falling t.
        if (e.IsCW()) travel += 180;
        // Sine and cosine of the difference are free of 360-degree wraps. The sine alone would
        // also accept the opposite direction, which the cosine rules out.
        EXPECT_NEAR(std::sin((dir - travel) * M_PI / 180), 0, 1e-6);
        EXPECT_GT(std::cos((dir - travel) * M_PI / 180), 0);
    }
    StLine s, en;
    ASSERT_EQ(Ellipse(2, 1, 0, 0, 90).GetTipTangentLine(&s, &en), 1);
    EXPECT_EQ(s.Angle, 90);
    ExpectPoint(en.Pos, 0, 1);
    EXPECT_NEAR(en.Angle, 180, 1e-9);

    DPoint touch[2];
    const CDtEllipse tall = Ellipse(1, 2, 0, 0, 360);
    // The cast gives the temporary an address. It lives only to the end of this statement, so the
    // pointer must not be kept. The tangents touch at y = 1, x = +-sqrt(3) / 2.
    EXPECT_EQ(tall.GetTangentLine(&(const DPoint&)DPoint{0, 4}, touch), 1);
    for (const DPoint& t : touch) EXPECT_NEAR(t.x * t.x + t.y * t.y / 4, 1, 1e-9);
    EXPECT_EQ(tall.GetTangentLine(&(const DPoint&)DPoint{0, 1}, touch), 0);  // inside
    ASSERT_EQ(tall.GetTangentPoint(0, touch), 1);
    // The absolute value leaves open whether the top or the bottom point comes first.
    EXPECT_NEAR(std::fabs(touch[0].y), 2, 1e-9);  // a horizontal tangent at the top
}

TEST(CDtEllipse, InsideTestsAndFeet) {
    const CDtEllipse upper = Ellipse(3, 1, 0, 0, 180);
    const DPoint in{0.5, 0.5}, out{0, 2}, low{0.5, -0.5}, centre{0, 0};
    EXPECT_EQ(upper.IsInSide(&in), 1);
    EXPECT_EQ(upper.IsInSide(&out), 0);
    EXPECT_EQ(upper.IsInSideArea(&in, 1), 1);
    EXPECT_EQ(upper.IsInSideArea(&low, 1), 0);
    // The centre lies on the chord between the tips (3, 0) and (-3, 0), so with f = 1 the border
    // counts as inside.
    EXPECT_EQ(upper.IsInSideArea(&centre, 1), 1);
    EXPECT_EQ(upper.IsInSideArea(&in, 0), 1);
    EXPECT_EQ(upper.IsInSideArea(&low, 0), 0);
    // The same arc stored clockwise, and with unnormalised angles.
    EXPECT_EQ(Ellipse(3, 1, 0, 180, 0, 0, 1).IsInSideArea(&in, 1), 1);
    EXPECT_EQ(Ellipse(3, 1, 0, 180, 0, 0, 1).IsInSideArea(&low, 1), 0);
    EXPECT_EQ(Ellipse(3, 1, 0, 360, 540).IsInSideArea(&in, 1), 1);
    EXPECT_EQ(Ellipse(3, 1, 0, 0, 360, 1).IsInSideArea(&low, 1), 1);

    // From a point on the major axis the first foot lies below the axis, off the upper
    // arc; the second one is taken.
    DPoint foot;
    double dist = 0;
    const DPoint onAxis{0.1, 0};
    ASSERT_EQ(upper.Perln(&onAxis, &foot, &dist), 0);
    EXPECT_GT(foot.y, 0);
    EXPECT_NEAR(foot.x * foot.x / 9 + foot.y * foot.y, 1, 1e-9);
    const DPoint below{1, -3};
    EXPECT_EQ(upper.Perln(&below, &foot, nullptr), 1);
    EXPECT_LT(foot.y, 0);
    // A circle answers through its arc.
    const CDtEllipse round = Ellipse(2, 2, 90, 0, 90);  // the arc from 90 to 180
    ASSERT_EQ(round.Perln(&(const DPoint&)DPoint{-5, 5}, &foot, &dist), 0);
    ExpectPoint(foot, -std::sqrt(2.0), std::sqrt(2.0));

    // An inverted box, because the call only widens what it is given. Every side has to move, so
    // the final values come from the arc alone.
    DRect box{{1, 1}, {-1, -1}};
    ASSERT_EQ(upper.GetMaxRect(&box), 1);
    ExpectPoint(box.Min, -3, 0);
    ExpectPoint(box.Max, 3, 1);
}

TEST(CDtEllipse, TipsAndDivision) {
    CDtEllipse e = Ellipse(2, 1, 0, 0, 180);
    DPoint p;
    e.GetPoint(90, &p);
    DtEllipse p1{}, p2{};
    ASSERT_EQ(e.Divide(&p, &p1, &p2), 1);
    EXPECT_NEAR(p1.Ae, 90, 1e-9);
    EXPECT_NEAR(p2.As, 90, 1e-9);
    DPoint tip;
    e.GetPoint(0, &tip);
    EXPECT_EQ(e.Divide(&tip, &p1, &p2), 1);  // a tip is not rejected
    EXPECT_EQ(Ellipse(2, 1, 0, 0, 360, 1).Divide(&p, &p1, &p2), 0);
    ASSERT_EQ(Ellipse(2, 1, 0, 0, 360, 1).Divide(&p1, &p2), 1);
    EXPECT_EQ(p1.Ae, 180);
    EXPECT_EQ(p2.Ae, 360);

    const DtEllipse inner = Ellipse(2, 1, 0, 60, 120);
    ASSERT_EQ(e.Divide(&inner, &p1, &p2), 2);
    EXPECT_NEAR(p1.Ae, 60, 1e-9);
    EXPECT_NEAR(p2.As, 120, 1e-9);
    const DtEllipse cover = Ellipse(2, 1, 0, -10, 200);
    // The span -10 to 200 covers all of 0 to 180, so nothing is left; 0 is a valid count here.
    EXPECT_EQ(e.Divide(&cover, &p1, &p2), 0);
    ASSERT_EQ(Ellipse(2, 1, 0, 0, 360, 1).Divide(&inner, &p1, &p2), 1);
    EXPECT_NEAR(CDtEllipse(p1).GetOpenAngle(), 300, 1e-9);

    // A full ellipse given one tip becomes a whole turn from there.
    CDtEllipse full = Ellipse(2, 1, 0, 0, 360, 1);
    // p is still the point of parameter 90 from above, so the turn starts there.
    ASSERT_EQ(full.SetTipPoint(&p, nullptr), 1);
    EXPECT_EQ(full.Condition & kDtFull, 0);
    EXPECT_NEAR(full.GetOpenAngle(), 360, 1e-9);
    const DPoint degenerate{1, 1};
    CDtEllipse flat = Ellipse(2, 0.0000001, 0, 0, 90);
    EXPECT_EQ(flat.SetTipPoint(&degenerate, nullptr), 0);
    EXPECT_EQ(flat.As, 0);  // unchanged

    CDtEllipse joined = Ellipse(2, 1, 20, 0, 90);
    const DtEllipse next = Ellipse(2, 1, 20, 90, 200);
    ASSERT_EQ(joined.Bind(&next, 1), 1);
    EXPECT_NEAR(joined.GetOpenAngle(), 200, 1e-9);
    const DtEllipse other = Ellipse(2, 1.5, 20, 90, 200);
    EXPECT_EQ(joined.Bind(&other, 1), 0);

    CDtEllipse s = Ellipse(2, 1, 0, 0, 90);
    // The sign of the angle sets the direction; the open angle read back is positive.
    ASSERT_EQ(s.SetOpenAngle(-90, 0), 1);
    EXPECT_EQ(s.IsCW(), 1);
    EXPECT_NEAR(s.GetOpenAngle(), 90, 1e-12);
}

TEST(CDtEllipse, CrossingsWithFlags) {
    DPoint pts[4];
    // Starting at -1 lets an entry that was never written spoil the sums below.
    int flags[4] = {-1, -1, -1, -1};
    const CDtEllipse upper = Ellipse(2, 1, 0, 0, 180);
    const DtLine vertical{{1, -5}, {1, 5}};
    EXPECT_EQ(upper.GetCrossPoint(&vertical, pts), 1);
    ASSERT_EQ(upper.GetCrossPoint(&vertical, pts, flags), 2);
    EXPECT_EQ(flags[0] + flags[1], 1);
    EXPECT_EQ(upper.GetCrossPointEx(&vertical, pts), 2);

    const DtArc circle = CDtArc(&(const DPoint&)DPoint{0, 0}, 1.5, 0, 90, 0, 0);
    // The full curves meet where x^2 = 5/3 and y^2 = 7/12, once in each quadrant; the circle's arc
    // holds only the first.
    ASSERT_EQ(upper.GetCrossPoint(&circle, pts), 1);
    EXPECT_GT(pts[0].x, 0);
    ASSERT_EQ(upper.GetCrossPoint(&circle, pts, flags), 4);
    EXPECT_EQ(flags[0] + flags[1] + flags[2] + flags[3], 1);
    EXPECT_EQ(upper.GetCrossPointEx(&circle, pts), 4);

    const DtEllipse tall = Ellipse(1, 2, 0, 180, 360);  // the lower half
    EXPECT_EQ(upper.GetCrossPoint(&tall, pts), 0);
    ASSERT_EQ(upper.GetCrossPoint(&tall, pts, flags), 4);
    // The crossings are at x^2 = y^2 = 0.8. The upper two miss the lower half of tall and the
    // lower two miss upper, so none lies on both.
    EXPECT_EQ(flags[0] + flags[1] + flags[2] + flags[3], 0);
    EXPECT_EQ(upper.GetCrossPointEx(&tall, pts), 4);

    double d = upper.GetDistance(&(const DPoint&)DPoint{0, 3}, nullptr);
    EXPECT_NEAR(d, 2, 1e-9);
    d = upper.GetDistance(&circle, nullptr);
    EXPECT_EQ(d, 0);
    // To another ellipse the joining segment runs from that ellipse to this one.
    const DtEllipse above = Ellipse(2, 1, 0, 0, 360, 1, 0, {0, 5});
    DtLine join{};
    EXPECT_NEAR(upper.GetDistance(&above, &join), 3, 1e-6);
    EXPECT_NEAR(join.Start.y, 4, 1e-6);
    EXPECT_NEAR(join.End.y, 1, 1e-6);
}

}  // namespace

namespace {

TEST(CDtEllipse, Transforms) {
    const CDtEllipse e = Ellipse(2, 1, 0, 0, 90, 0, 0, {1, 0});
    const DPoint base{1, 1};
    const DPoint f{2, 3};
    CDtEllipse z = e;
    z.Zoom(&f, &base);
    // x = 1 + 0 * 2 = 1 and y = 1 - 1 * 3 = -2. With Angle 0 the radii simply take the x and y
    // factors.
    ExpectPoint(z.Center, 1, -2);
    EXPECT_EQ(z.Rl, 4);
    EXPECT_EQ(z.Rs, 3);
    CDtEllipse r = e;
    r.Rote(&base, 90);
    ExpectPoint(r.Center, 2, 1);
    EXPECT_EQ(r.Angle, 90);
    // Across y = 1: the start tip (3, 0) to (3, 2), now clockwise.
    const StLine level{{-5, 1}, 0};
    CDtEllipse m = e;
    m.Mirr(&level);
    ExpectPoint(m.Center, 1, 2);
    EXPECT_EQ(m.IsCW(), 1);
    DPoint ts, te;
    ASSERT_EQ(m.GetTipPoint(&ts, &te), 1);
    ExpectPoint(ts, 3, 2);
    ExpectPoint(te, 1, 1);
    const DtLine guide{{0, 1}, {7, 1}};
    CDtEllipse g = e;
    g.Mirr(&guide);
    // Only the line itself counts, not where the guide starts or how long it is.
    EXPECT_EQ(g == m, 1);

    // Scale: 0 once the radii agree.
    struct Case {
        double rl, rs;
        DPoint f;
        int result;
    };
    // A result of 0 means the image is a circle, not a failure: radii 2 and 1 under (1, 2) both
    // become 2.
    for (const Case& c : {Case{1, 1, {2, 2}, 0}, Case{1, 1, {2, 1}, 1}, Case{2, 1, {1, 2}, 0},
                          Case{2, 1, {2, 2}, 1}}) {
        CDtEllipse s = Ellipse(c.rl, c.rs, 0, 0, 360, 1);
        EXPECT_EQ(CDtEllipse::Scale(&s, c.f), c.result) << c.rl << c.f.x;
        EXPECT_NEAR(s.Rl, c.rl * c.f.x, 1e-12);
        CDtEllipse t = Ellipse(c.rl, c.rs, 0, 0, 360, 1);
        t *= c.f;
        EXPECT_EQ(t == s, 1);
    }
}

}  // namespace
