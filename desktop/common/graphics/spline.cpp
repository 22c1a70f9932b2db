/*
 * Solves for the knot coefficients once in TSpline::SetPoints, then evaluates a single cubic piece
 * per call of TSpline::Value. TSpline2D::SetPoints measures the distance along the points and
 * hands x and y, each as a function of that distance, to two TSpline objects. Both get the same
 * parameter values, so one s addresses one point of the curve.
 */
#include "desktop/common/graphics/spline.h"

#include <algorithm>

void TSpline::SetPoints(std::span<const TDblPoint> points, int count) {
    const int n = std::clamp(count, 0, static_cast<int>(points.size()));
    Count = n;
    X.assign(n, 0.0);
    Y.assign(n, 0.0);
    Z.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        X[i] = points[i].X;
        Y[i] = points[i].Y;
    }
    if (n < 3) return;  // with two knots both coefficients stay 0: a straight segment

    // Tridiagonal system of the natural spline, solved forward and back; h holds the
    // knot spacings, d first the slopes and then the eliminated diagonal.
    std::vector<double> h(n, 0.0);
    std::vector<double> d(n, 0.0);
    for (int i = 0; i <= n - 2; ++i) {
        h[i] = X[i + 1] - X[i];
        d[i + 1] = (Y[i + 1] - Y[i]) / h[i];
    }
    // d[1] must still be a slope here; the next line overwrites it with the diagonal. The loop
    // keeps the same order: Z[i + 1] takes its slopes before d[i + 1] changes.
    Z[1] = d[2] - d[1] - h[0] * Z[0];
    d[1] = 2 * (X[2] - X[0]);
    for (int i = 1; i <= n - 3; ++i) {
        const double t = h[i] / d[i];
        Z[i + 1] = d[i + 2] - d[i + 1] - Z[i] * t;
        d[i + 1] = 2 * (X[i + 2] - X[i]) - h[i] * t;
    }
    Z[n - 2] = Z[n - 2] - h[n - 2] * Z[n - 1];
    for (int i = n - 2; i >= 1; --i) Z[i] = (Z[i] - h[i] * Z[i + 1]) / d[i];
}

double TSpline::Value(double x) const {
    if (Count == 0) return 0;
    if (Count == 1) return Y[0];
    int i = 0;
    int j = Count - 1;
    // Finds the first knot at or right of x, else the last knot. Stepping back one then gives the
    // left end of the piece and keeps i + 1 in range: with X = {0, 1, 2} and x = 1.5, i ends at 2
    // and becomes 1.
    while (i < j) {
        const int k = (i + j) / 2;
        if (X[k] < x) {
            i = k + 1;
        } else {
            j = k;
        }
    }
    if (i > 0) --i;
    const double h = X[i + 1] - X[i];
    const double d = x - X[i];
    return ((((Z[i + 1] - Z[i]) * d / h + 3 * Z[i]) * d +
             ((Y[i + 1] - Y[i]) / h - (2 * Z[i] + Z[i + 1]) * h)) *
            d) +
           Y[i];
}

void TSpline2D::SetPoints(std::span<const TDblPoint> points, int count) {
    const int n = std::clamp(count, 0, static_cast<int>(points.size()));
    std::vector<TDblPoint> xs;
    std::vector<TDblPoint> ys;
    xs.reserve(n);
    ys.reserve(n);
    double s = 0;
    const TDblPoint* last = nullptr;
    for (int k = 0; k < n; ++k) {
        const TDblPoint& p = points[k];
        if (last != nullptr) {
            const double step = DblHypot(p.X - last->X, p.Y - last->Y);
            // A skipped point does not move last, so a run of tiny steps counts once it has led
            // far enough away.
            if (step <= 1e-10) continue;  // the same point again
            s += step;
        }
        xs.push_back({s, p.X});
        ys.push_back({s, p.Y});
        last = &p;
    }
    // A single point leaves s at 0, which must not become the divisor.
    if (xs.size() > 1) {
        const double total = s;
        for (size_t k = 1; k < xs.size(); ++k) {
            xs[k].X /= total;
            ys[k].X /= total;
        }
    }
    SplineX.SetPoints(xs, static_cast<int>(xs.size()));
    SplineY.SetPoints(ys, static_cast<int>(ys.size()));
}
