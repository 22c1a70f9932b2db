/*
 * Compares CCalcSpline with reference curves computed here. Curves through fit points are checked
 * against a complete cubic spline solved by plain elimination, and curves from control points
 * against a B-spline evaluated by recursion. The other tests pin the return codes, the rules for
 * weights and the state after Clear. The curve tests set the inputs, run CalcBezier, assert its
 * code and only then read the control polygon.
 */
#include "cad/kernel/geom/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double Distance(DPoint a, DPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Takes a copy, because the object's array is valid only until its next CalcBezier or Clear. After
// Clear the pointer is null and the count 0, which gives an empty vector.
std::vector<DPoint> Result(const CCalcSpline& s) {
    const DPoint* p = s.GetBezierPoint();
    return std::vector<DPoint>(p, p + s.GetBezeirCount());
}

DPoint BezierAt(const DPoint* p, double t) {
    const double u = 1 - t;
    const double b[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
    DPoint e{0, 0};
    for (int i = 0; i < 4; ++i) {
        e.x += b[i] * p[i].x;
        e.y += b[i] * p[i].y;
    }
    return e;
}

// The complete cubic spline through the points with the end derivatives s and e, in the
// chord-length parameter, by the classical C2 conditions on the derivatives at the nodes
// (dense elimination), written as Bezier segments.
std::vector<DPoint> CompleteSpline(const std::vector<DPoint>& f, DPoint s, DPoint e) {
    const int m = static_cast<int>(f.size());
    std::vector<double> h(m - 1);
    for (int i = 0; i + 1 < m; ++i) h[i] = Distance(f[i], f[i + 1]);
    std::vector<DPoint> d(m);
    d[0] = s;
    d[m - 1] = e;
    // Only the derivatives at the m - 2 inner points are unknown, and row r belongs to point r +
    // 1. Two points leave k at 0: nothing is solved and the end derivatives alone shape the
    // segment.
    const int k = m - 2;
    std::vector<std::vector<double>> a(k, std::vector<double>(k, 0));
    std::vector<DPoint> r(k);
    for (int i = 1; i <= m - 2; ++i) {
        const int row = i - 1;
        // The chord lengths enter crosswise: the derivative before the node is weighted by the
        // chord after it, and the other way round. For (0, 0), (1, 1), (2, 0) both chords are
        // sqrt(2), so the factors are sqrt(2), 4 sqrt(2), sqrt(2) and the right-hand side, before
        // the end derivatives are taken off, is (6, 0).
        const double c0 = h[i], c1 = 2 * (h[i - 1] + h[i]), c2 = h[i - 1];
        DPoint rhs{
            3 * (h[i] * (f[i].x - f[i - 1].x) / h[i - 1] + h[i - 1] * (f[i + 1].x - f[i].x) / h[i]),
            3 * (h[i] * (f[i].y - f[i - 1].y) / h[i - 1] +
                 h[i - 1] * (f[i + 1].y - f[i].y) / h[i])};
        if (i - 1 == 0) {
            rhs.x -= c0 * s.x;
            rhs.y -= c0 * s.y;
        } else {
            a[row][row - 1] = c0;
        }
        a[row][row] = c1;
        if (i + 1 == m - 1) {
            rhs.x -= c2 * e.x;
            rhs.y -= c2 * e.y;
        } else {
            a[row][row + 1] = c2;
        }
        r[row] = rhs;
    }
    // No row exchange is needed: the diagonal term 2 * (h[i - 1] + h[i]) exceeds the sum of the
    // others in its row, so no pivot becomes 0 while neighbouring points differ.
    for (int c = 0; c < k; ++c)
        for (int row = c + 1; row < k; ++row) {
            const double q = a[row][c] / a[c][c];
            for (int j = c; j < k; ++j) a[row][j] -= q * a[c][j];
            r[row].x -= q * r[c].x;
            r[row].y -= q * r[c].y;
        }
    for (int row = k - 1; row >= 0; --row) {
        DPoint v = r[row];
        for (int j = row + 1; j < k; ++j) {
            v.x -= a[row][j] * d[j + 1].x;
            v.y -= a[row][j] * d[j + 1].y;
        }
        d[row + 1] = {v.x / a[row][row], v.y / a[row][row]};
    }
    std::vector<DPoint> out;
    for (int i = 0; i + 1 < m; ++i) {
        out.push_back(f[i]);
        // A cubic's inner control point lies a third of the span along the end derivative. With
        // chord 5 and derivative (0, 1) at (0, 0) it is (0, 5/3).
        out.push_back({f[i].x + h[i] * d[i].x / 3, f[i].y + h[i] * d[i].y / 3});
        out.push_back({f[i + 1].x - h[i] * d[i + 1].x / 3, f[i + 1].y - h[i] * d[i + 1].y / 3});
    }
    out.push_back(f[m - 1]);
    return out;
}

// The cubic B-spline (weights w, or 1) by the recursive basis.
double Basis(const std::vector<double>& u, int i, int p, double t) {
    if (p == 0) {
        if (u[i] <= t && t < u[i + 1]) return 1;
        // The last non-empty span also takes its right end; otherwise all bases would be 0 at the
        // final knot and Spline would divide by 0.
        return t == u.back() && u[i] < u[i + 1] && u[i + 1] == u.back() ? 1 : 0;
    }
    double v = 0;
    if (u[i + p] > u[i]) v += (t - u[i]) / (u[i + p] - u[i]) * Basis(u, i, p - 1, t);
    if (u[i + p + 1] > u[i + 1])
        v += (u[i + p + 1] - t) / (u[i + p + 1] - u[i + 1]) * Basis(u, i + 1, p - 1, t);
    return v;
}

DPoint Spline(const std::vector<DPoint>& c, const std::vector<double>& w,
              const std::vector<double>& u, double t) {
    double x = 0, y = 0, sum = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const double b = Basis(u, static_cast<int>(i), 3, t) * (w.empty() ? 1 : w[i]);
        x += b * c[i].x;
        y += b * c[i].y;
        sum += b;
    }
    return {x / sum, y / sum};
}

TEST(CCalcSpline, FitPointsGiveTheCompleteSpline) {
    const std::vector<DPoint> fit = {{0, 0}, {3, 4}, {7, 5}, {10, 1}, {12, 6}, {15, 0}};
    CCalcSpline s;
    s.SetFitPoints(6, const_cast<DPoint*>(fit.data()));
    DPoint t0{0, 1}, t1{1, -1};
    s.SetTangentVector(&t0, &t1);
    ASSERT_EQ(s.CalcBezier(), 0);
    const std::vector<DPoint> got = Result(s);
    // Only the direction of a tangent counts: (1, -1) must act as the unit vector (sqrt(0.5),
    // -sqrt(0.5)), while (0, 1) has length 1 already.
    const std::vector<DPoint> want = CompleteSpline(fit, {0, 1}, {std::sqrt(0.5), -std::sqrt(0.5)});
    ASSERT_EQ(got.size(), 3u * (6 - 1) + 1);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(Distance(got[i], want[i]), 0, 1e-9) << i;
    // A second run reuses the knots and control points.
    ASSERT_EQ(s.CalcBezier(), 0);
    // Point 4 is the first inner control point of the second segment, so it depends on the solved
    // derivative; the joint at 3 is just a fit point.
    EXPECT_NEAR(Distance(Result(s)[4], want[4]), 0, 1e-9);
}

TEST(CCalcSpline, DerivedTangents) {
    // Three points on the parabola y = 2x - x^2: the tangent at each end is the parabola's.
    const std::vector<DPoint> fit = {{0, 0}, {1, 1}, {2, 0}};
    CCalcSpline s;
    s.SetFitPoints(3, const_cast<DPoint*>(fit.data()));
    ASSERT_EQ(s.CalcBezier(), 0);
    const std::vector<DPoint> got = Result(s);
    ASSERT_EQ(got.size(), 7u);
    // The parabola's slope is 2 at x = 0 and -2 at x = 2, and (1, 2) has length sqrt(5).
    const double r = std::sqrt(5.0);
    const std::vector<DPoint> want = CompleteSpline(fit, {1 / r, 2 / r}, {1 / r, -2 / r});
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(Distance(got[i], want[i]), 0, 1e-9) << i;

    // Two points: the tangents run along the chord, the curve is the segment.
    const std::vector<DPoint> two = {{1, 1}, {4, 5}};
    CCalcSpline line;
    line.SetFitPoints(2, const_cast<DPoint*>(two.data()));
    ASSERT_EQ(line.CalcBezier(), 0);
    const std::vector<DPoint> seg = Result(line);
    ASSERT_EQ(seg.size(), 4u);
    // The chord (3, 4) has length 5 and direction (0.6, 0.8); a third of the way along it from (1,
    // 1) lies (2, 7/3).
    EXPECT_NEAR(Distance(seg[1], {2, 7.0 / 3}), 0, 1e-12);
    EXPECT_NEAR(Distance(seg[2], {3, 11.0 / 3}), 0, 1e-12);
}

TEST(CCalcSpline, ControlPointsAreSampledSpanBySpan) {
    // Six control points, three spans: each Bezier segment must be the B-spline's own piece
    // over its span (knots: the control polygon's cumulative lengths, clamped).
    const std::vector<DPoint> c = {{0, 0}, {3, 4}, {7, 4}, {10, 0}, {14, 3}, {18, 3}};
    std::vector<double> u(10, 0);
    double len[6] = {0};
    for (int j = 1; j < 6; ++j) len[j] = len[j - 1] + Distance(c[j - 1], c[j]);
    // The cumulative lengths are 0, 5, 9, 14, 19, 23, so the knots are 0 four times, 5, 9, and 23
    // four times. The spans run from 0 to 5, 5 to 9 and 9 to 23.
    u[4] = len[1];
    u[5] = len[2];
    for (int i = 6; i < 10; ++i) u[i] = len[5];
    for (bool weighted : {false, true}) {
        SCOPED_TRACE(weighted);
        const std::vector<double> w =
            weighted ? std::vector<double>{1, 2, 0.5, 3, 1, 1} : std::vector<double>{};
        CCalcSpline s;
        s.SetControlPoints(6, const_cast<DPoint*>(c.data()));
        if (weighted) {
            ASSERT_EQ(s.SetWeight(6, const_cast<double*>(w.data())), 0);
        }
        ASSERT_EQ(s.CalcBezier(), 0);
        const std::vector<DPoint> got = Result(s);
        ASSERT_EQ(got.size(), 10u);
        for (int seg = 0; seg < 3; ++seg)
            for (double t : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
                // Four points fix a cubic, so without weights agreement at these parameters proves
                // the whole piece equal. A weighted piece is rational and is matched only at these
                // four samples.
                const DPoint e = Spline(c, w, u, u[3 + seg] + t * (u[4 + seg] - u[3 + seg]));
                EXPECT_NEAR(Distance(BezierAt(&got[3 * seg], t), e), 0, 1e-9) << seg << " " << t;
            }
    }
}

// Four control points leave no inner knot, so the clamped B-spline is one Bezier segment with the
// same control points.
TEST(CCalcSpline, FourControlPointsAreTheirOwnBezier) {
    const std::vector<DPoint> c = {{0, 0}, {1, 3}, {4, 3}, {6, -1}};
    CCalcSpline s;
    s.SetControlPoints(4, const_cast<DPoint*>(c.data()));
    ASSERT_EQ(s.CalcBezier(), 0);
    const std::vector<DPoint> got = Result(s);
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Distance(got[i], c[i]), 0, 1e-12) << i;

    // Weights equal to the uniform weight are no weights; a weight of 0 is the uniform one.
    double same[4] = {1, 2, 2, 1};
    double zeros[4] = {0, 0, 0, 0};
    CCalcSpline a, b, z;
    for (CCalcSpline* x : {&a, &b, &z}) {
        x->SetControlPoints(4, const_cast<DPoint*>(c.data()));
        x->SetWeight(2.0);
    }
    b.SetWeight(4, same);
    z.SetWeight(4, zeros);
    ASSERT_EQ(a.CalcBezier(), 0);
    ASSERT_EQ(b.CalcBezier(), 0);
    ASSERT_EQ(z.CalcBezier(), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Distance(Result(a)[i], Result(b)[i]), 0);
        EXPECT_EQ(Distance(Result(a)[i], Result(z)[i]), 0);
    }
    // The rational curve is sampled: the segment passes through its points at 1/3 and 2/3.
    const std::vector<double> w = {1, 2, 2, 1};
    const std::vector<double> u = {0, 0, 0, 0, 1, 1, 1, 1};
    for (double t : {1.0 / 3, 2.0 / 3})
        EXPECT_NEAR(Distance(BezierAt(Result(a).data(), t), Spline(c, w, u, t)), 0, 1e-12);
    // The weights must visibly bend the curve: at t = 1/3 the point moves from about (1.56, 1.96)
    // to (1.73, 2.38), which needs a different inner control point.
    EXPECT_GT(Distance(Result(a)[1], c[1]), 0.1);
}

TEST(CCalcSpline, Failures) {
    const std::vector<DPoint> three = {{0, 0}, {1, 1}, {2, 0}};
    CCalcSpline s;
    EXPECT_EQ(s.CalcBezier(), -1);
    s.SetControlPoints(3, const_cast<DPoint*>(three.data()));
    EXPECT_EQ(s.CalcBezier(), -4);  // too few control points, and no fit points

    CCalcSpline one;
    one.SetFitPoints(1, const_cast<DPoint*>(three.data()));
    EXPECT_EQ(one.CalcBezier(), -10);

    // A knot vector too short for the control points.
    const std::vector<DPoint> c = {{0, 0}, {1, 3}, {4, 3}, {6, -1}, {8, 0}};
    // Six knots fall short in both cases below: five control points need 5 + 4 = 9, and three fit
    // points need 3 + 6 = 9.
    double knots[6] = {0, 0, 0, 0, 1, 1};
    CCalcSpline shortKnots;
    shortKnots.SetControlPoints(5, const_cast<DPoint*>(c.data()));
    shortKnots.SetKnotVectors(6, knots);
    EXPECT_EQ(shortKnots.CalcBezier(), -12);
    EXPECT_EQ(shortKnots.GetBezeirCount(), 0);
    // Too short for interpolating the fit points.
    CCalcSpline shortFit;
    shortFit.SetFitPoints(3, const_cast<DPoint*>(three.data()));
    shortFit.SetKnotVectors(6, knots);
    EXPECT_EQ(shortFit.CalcBezier(), -5);
}

TEST(CCalcSpline, WeightsBelongToTheirControlPoints) {
    const std::vector<DPoint> c = {{0, 0}, {1, 3}, {4, 3}, {6, -1}, {8, 0}, {9, 2}};
    double w[4] = {1, 5, 5, 1};
    CCalcSpline s;
    EXPECT_EQ(s.SetWeight(4, w), -1);  // no control points yet: none held
    s.SetControlPoints(4, const_cast<DPoint*>(c.data()));
    EXPECT_EQ(s.SetWeight(4, w), 0);
    EXPECT_EQ(s.SetWeight(3, w), -1);  // the old weights are gone as well
    ASSERT_EQ(s.CalcBezier(), 0);
    EXPECT_NEAR(Distance(Result(s)[1], c[1]), 0, 1e-12);  // unweighted: its own Bezier
    // Weights of four points do not weigh six new ones.
    CCalcSpline moved, plain;
    moved.SetControlPoints(4, const_cast<DPoint*>(c.data()));
    ASSERT_EQ(moved.SetWeight(4, w), 0);
    moved.SetControlPoints(6, const_cast<DPoint*>(c.data()));
    plain.SetControlPoints(6, const_cast<DPoint*>(c.data()));
    ASSERT_EQ(moved.CalcBezier(), 0);
    ASSERT_EQ(plain.CalcBezier(), 0);
    ASSERT_EQ(moved.GetBezeirCount(), plain.GetBezeirCount());
    for (int i = 0; i < plain.GetBezeirCount(); ++i)
        EXPECT_EQ(Distance(Result(moved)[i], Result(plain)[i]), 0);

    s.Clear();
    // Clear leaves no result and no input, so CalcBezier again has nothing to work on.
    EXPECT_EQ(s.GetBezeirCount(), 0);
    EXPECT_EQ(s.GetBezierPoint(), nullptr);
    EXPECT_EQ(s.CalcBezier(), -1);
}

}  // namespace
