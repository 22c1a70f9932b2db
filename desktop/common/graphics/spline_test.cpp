/*
 * Checks TSpline against numbers worked by hand and against a second solver, and TSpline2D for its
 * chord-length parameter and its dropping of repeated points. ReferenceSpline solves a full matrix
 * for the second derivatives, while TSpline solves a three-band system for a sixth of them, so the
 * two share no formula by which a slip could cancel out. They are compared at the knots, between
 * them and outside.
 */
#include "desktop/common/graphics/spline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Natural cubic spline by the textbook route: second derivatives M from the full linear
// system (Gaussian elimination), then the value from the symmetric form of each piece.
struct ReferenceSpline {
    std::vector<TDblPoint> p;
    std::vector<double> m;

    explicit ReferenceSpline(std::vector<TDblPoint> points) : p(std::move(points)) {
        const size_t n = p.size();
        std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
        // The first and last rows say m = 0, the natural end condition; column n holds the
        // right-hand side. At least two points are needed, since Value reads p[i + 1].
        a[0][0] = 1;
        a[n - 1][n - 1] = 1;
        for (size_t i = 1; i + 1 < n; ++i) {
            const double h0 = p[i].X - p[i - 1].X;
            const double h1 = p[i + 1].X - p[i].X;
            a[i][i - 1] = h0;
            a[i][i] = 2 * (h0 + h1);
            a[i][i + 1] = h1;
            a[i][n] = 6 * ((p[i + 1].Y - p[i].Y) / h1 - (p[i].Y - p[i - 1].Y) / h0);
        }
        // No row exchange is needed: with increasing x an inner diagonal 2 * (h0 + h1) outweighs
        // h0 + h1, the rest of its row, so no pivot becomes 0.
        for (size_t c = 0; c < n; ++c) {
            for (size_t r = c + 1; r < n; ++r) {
                const double f = a[r][c] / a[c][c];
                for (size_t k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
            }
        }
        m.assign(n, 0.0);
        // Back substitution from the last row up; the test r-- > 0 lets the unsigned index end
        // after row 0.
        for (size_t r = n; r-- > 0;) {
            double s = a[r][n];
            for (size_t k = r + 1; k < n; ++k) s -= a[r][k] * m[k];
            m[r] = s / a[r][r];
        }
    }

    double Value(double x) const {
        // i stops at the last piece, so x outside the knots uses an outer piece, as in
        // TSpline::Value. An inner knot belongs to the piece on its left.
        size_t i = 0;
        while (i + 2 < p.size() && x > p[i + 1].X) ++i;
        const double h = p[i + 1].X - p[i].X;
        const double l = p[i + 1].X - x;
        const double r = x - p[i].X;
        return m[i] * l * l * l / (6 * h) + m[i + 1] * r * r * r / (6 * h) +
               (p[i].Y / h - m[i] * h / 6) * l + (p[i + 1].Y / h - m[i + 1] * h / 6) * r;
    }
};

TEST(Spline, FewKnots) {
    TSpline s;
    EXPECT_EQ(s.Value(3), 0);
    s.SetPoints({}, 0);
    EXPECT_EQ(s.Count, 0);
    EXPECT_EQ(s.Value(3), 0);

    const TDblPoint one[] = {{2, 7}};
    s.SetPoints(one, 1);
    EXPECT_EQ(s.Value(-100), 7);
    EXPECT_EQ(s.Value(100), 7);

    // Two knots: the straight line through them, extrapolated beyond both.
    const TDblPoint two[] = {{1, 1}, {3, 5}};
    s.SetPoints(two, 2);
    EXPECT_EQ(s.Z, (std::vector<double>{0, 0}));
    EXPECT_EQ(s.Value(2), 3);
    EXPECT_EQ(s.Value(0), -1);
    EXPECT_EQ(s.Value(4), 7);

    // The count limits the knots taken.
    s.SetPoints(two, 1);
    EXPECT_EQ(s.Count, 1);
    // The second knot of the previous call must be gone: at x = 3 the line gave 5, the single knot
    // gives 1.
    EXPECT_EQ(s.Value(3), 1);
}

TEST(Spline, ThreeKnotsByHand) {
    // M1 = 6 (slope1 - slope0) / (2 (h0 + h1)) = -3, so Z1 = -0.5; S(0.5) = 0.6875.
    const TDblPoint knots[] = {{0, 0}, {1, 1}, {2, 0}};
    TSpline s;
    s.SetPoints(knots, 3);
    // Exact comparison holds because the steps are exact in binary: the slope difference -1 - 1 =
    // -2 is divided by the diagonal 2 * (2 - 0) = 4.
    EXPECT_EQ(s.Z, (std::vector<double>{0, -0.5, 0}));
    EXPECT_DOUBLE_EQ(s.Value(0.5), 0.6875);
    EXPECT_DOUBLE_EQ(s.Value(1.5), 0.6875);
    EXPECT_DOUBLE_EQ(s.Value(1), 1);
}

TEST(Spline, MatchesTheTextbookNaturalSpline) {
    // The spacings run unevenly from 0.25 to 3, so taking the wrong neighbour's h would show.
    const std::vector<TDblPoint> knots = {{0, 3}, {0.5, -1}, {2, 4}, {2.25, 4.5}, {4, 0}, {7, 2}};
    TSpline s;
    s.SetPoints(knots, static_cast<int>(knots.size()));
    const ReferenceSpline ref(knots);
    for (size_t i = 0; i < knots.size(); ++i) {
        EXPECT_NEAR(s.Z[i], ref.m[i] / 6, 1e-12) << i;
        EXPECT_NEAR(s.Value(knots[i].X), knots[i].Y, 1e-12) << i;
    }
    // 0.125 is exact in binary, so x meets the knots exactly and the last pass is at 7.
    for (double x = 0; x <= 7; x += 0.125) EXPECT_NEAR(s.Value(x), ref.Value(x), 1e-11) << x;
    // Beyond the ends the outer pieces go on.
    EXPECT_NEAR(s.Value(-0.5), ref.Value(-0.5), 1e-11);
    EXPECT_NEAR(s.Value(8), ref.Value(8), 1e-11);
}

TEST(Spline2D, ChordLengthParameter) {
    const TDblPoint points[] = {{0, 0}, {3, 4}, {3, 10}};  // legs of 5 and 6
    TSpline2D c;
    c.SetPoints(points, 3);
    ASSERT_EQ(c.SplineX.Count, 3);
    EXPECT_EQ(c.SplineX.X, (std::vector<double>{0, 5.0 / 11, 1}));
    EXPECT_EQ(c.SplineY.X, c.SplineX.X);
    EXPECT_EQ(c.SplineY.Y, (std::vector<double>{0, 4, 10}));
    EXPECT_DOUBLE_EQ(c.ValueX(5.0 / 11), 3);
    EXPECT_DOUBLE_EQ(c.ValueY(1), 10);
}

TEST(Spline2D, RepeatedPointsCountOnce) {
    // 1e-11 away is the same point; 1e-9 away is a point of its own.
    const TDblPoint points[] = {{0, 0}, {0, 0}, {1e-11, 0}, {10, 0}};
    TSpline2D c;
    c.SetPoints(points, 4);
    EXPECT_EQ(c.SplineX.Count, 2);
    EXPECT_DOUBLE_EQ(c.ValueX(0.5), 5);
    const TDblPoint close[] = {{10, 0}, {10, 1e-9}};
    c.SetPoints(close, 2);
    EXPECT_EQ(c.SplineY.Count, 2);

    // All three collapse to one knot at s = 0, and the curve answers with that point for whatever
    // s.
    const TDblPoint same[] = {{4, -2}, {4, -2}, {4, -2}};
    c.SetPoints(same, 3);
    EXPECT_EQ(c.SplineX.Count, 1);
    EXPECT_EQ(c.ValueX(0), 4);
    EXPECT_EQ(c.ValueY(0.7), -2);
}

}  // namespace
