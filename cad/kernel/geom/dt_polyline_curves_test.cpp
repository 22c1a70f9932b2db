#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/geom/bezier.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/nurbs.h"
#include "cad/kernel/geom/polyline_testing.h"

namespace {

using cad::geom::testing::ExpectPoints;
using cad::geom::testing::PointsOf;

using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;

// A heap buffer handed out by the polyline, released as its callers do.
struct Owned {
    int* p = nullptr;
    ~Owned() { std::free(p); }
};

TEST(CDtPolyLineCurves, ArcsAndEllipsesAsChords) {
    const double c = std::sqrt(0.5);
    struct Case {
        DtArc arc;
        int n;
        int condition;
        std::vector<DPoint> want;
    };
    const Case cases[] = {
        {MakeArc({0, 0}, 1, 0, 90), 2, 0x0004, {{1, 0}, {c, c}, {0, 1}}},
        {MakeArc({0, 0}, 1, 90, 0, kDtClockwise), 2, 0x0004, {{0, 1}, {c, c}, {1, 0}}},
        {MakeArc({1, 1}, 2, 30, 30, kDtFull),
         4,
         0x0005,
         {{1 + 2 * std::cos(M_PI / 6), 2},
          {0, 1 + 2 * std::cos(M_PI / 6)},
          {1 - 2 * std::cos(M_PI / 6), 0},
          {2, 1 - 2 * std::cos(M_PI / 6)}}},
        // A whole turn without the full bit: the last point on the first, open.
        {MakeArc({0, 0}, 1, 0, 360), 2, 0x0004, {{1, 0}, {-1, 0}, {1, 0}}},
        {MakeArc({0, 0}, 1, 0, 360, kDtClockwise),
         4,
         0x0004,
         {{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}}},
    };
    for (const Case& k : cases) {
        CDtPolyLine pl;
        pl.SetDt(&k.arc, k.n);
        ExpectPoints(pl, k.want, 1e-12);
        EXPECT_EQ(pl.GetCondition(), k.condition);
    }
    // The open form keeps the Condition it had, less the closed bit.
    CDtPolyLine kept;
    kept.SetCondition(0x0803);
    const DtArc quarter = MakeArc({0, 0}, 1, 0, 90);
    kept.SetDt(&quarter, 3);
    EXPECT_EQ(kept.GetCondition(), 0x0806);
    kept.SetDt(&quarter, 0);
    EXPECT_EQ(kept.GetCount(), 4);

    CDtPolyLine el;
    const DtEllipse full = MakeEllipse({0, 0}, 2, 1, 0, 0, 360, kDtFull);
    el.SetDt(&full, 4);
    ExpectPoints(el, {{2, 0}, {0, 1}, {-2, 0}, {0, -1}});
    EXPECT_EQ(el.GetCondition(), 0x0005);
    // First radius the shorter: the points still lie on the same ellipse.
    const DtEllipse tall = MakeEllipse({1, 0}, 1, 2, 30, 0, 180);
    el.SetDt(&tall, 8);
    ASSERT_EQ(el.GetCount(), 9);
    for (const DPoint& p : PointsOf(el)) {
        const double a = 30 * M_PI / 180;
        const double u = (p.x - 1) * std::cos(a) + p.y * std::sin(a);
        const double v = -(p.x - 1) * std::sin(a) + p.y * std::cos(a);
        EXPECT_NEAR(u * u + v * v / 4, 1, 1e-12);
    }
    // The closed bit of the full ellipse before does not stay on the open arc.
    EXPECT_EQ(el.GetCondition(), 0x0004);
}

TEST(CDtPolyLineCurves, ConvertAddArcs) {
    const DtArc quarter = MakeArc({0, 0}, 2, 0, 90);
    const DPoint start{2, 0};
    CDtPolyLine chords(&start, 1, 0);
    EXPECT_EQ(chords.ConvertAdd(&quarter, 4, 0), 1);
    ASSERT_EQ(chords.GetCount(), 5);  // the shared first vertex once
    for (const DPoint& p : PointsOf(chords)) EXPECT_NEAR(std::hypot(p.x, p.y), 2, 1e-12);
    // Touching at the middles of the segments.
    CDtPolyLine touching;
    touching.ConvertAdd(&quarter, 3, 1);
    ASSERT_EQ(touching.GetCount(), 4);
    DtLine s;
    for (int i = 0; touching.GetDtLine(i, &s); ++i) {
        EXPECT_NEAR(std::hypot((s.Start.x + s.End.x) / 2, (s.Start.y + s.End.y) / 2), 2, 1e-12);
    }
    // Clockwise arcs walk clockwise from As.
    const DtArc cw = MakeArc({0, 0}, 1, 90, 0, kDtClockwise);
    CDtPolyLine down;
    down.ConvertAdd(&cw, 2, 0);
    ExpectPoints(down, {{0, 1}, {std::sqrt(0.5), std::sqrt(0.5)}, {1, 0}});
    EXPECT_EQ(down.ConvertAdd(&cw, 0, 0), 0);
    const DtArc point = MakeArc({0, 0}, 0, 0, 90);
    EXPECT_EQ(down.ConvertAdd(&point, 3, 0), 0);

    // By deviation: chords within dev of the arc, or on the circle of R + dev / 2.
    const DtArc big = MakeArc({1, -1}, 10, 20, 160);
    const double dev = 0.05;
    CDtPolyLine byDev;
    const int n = byDev.ConvertAdd(&big, dev, -1);
    ASSERT_GT(n, 1);
    EXPECT_EQ(byDev.GetCount(), n + 1);
    for (int i = 0; byDev.GetDtLine(i, &s); ++i) {
        const double mid = std::hypot((s.Start.x + s.End.x) / 2 - 1, (s.Start.y + s.End.y) / 2 + 1);
        EXPECT_LE(10 - mid, dev);
    }
    CDtPolyLine half;
    EXPECT_EQ(half.ConvertAdd(&big, dev, 0), n - 1);
    ASSERT_EQ(half.GetCount(), n + 1);
    for (const DPoint& p : PointsOf(half)) EXPECT_NEAR(std::hypot(p.x - 1, p.y + 1), 10.025, 1e-9);
    DPoint last;
    half.GetPoint(n, &last);
    EXPECT_NEAR(std::atan2(last.y + 1, last.x - 1) * 180 / M_PI, 160, 1e-9);
    EXPECT_EQ(half.ConvertAdd(&big, 0.0, 0), -1);
}

// An independent interpolating cubic spline: the four coefficients of every piece solved
// as one dense system (values at both knots, first and second derivatives continuous,
// natural or periodic ends).
struct DenseSpline {
    std::vector<double> t;
    std::vector<double> coef;  // 4 per piece: a, b, c, d of a + b s + c s^2 + d s^3

    DenseSpline(const std::vector<double>& knots, const std::vector<double>& v, bool periodic)
        : t(knots) {
        const int n = static_cast<int>(t.size()) - 1;
        const int m = 4 * n;
        std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
        int row = 0;
        auto put = [&](int piece, double s, int deriv, double sign) {
            const double pw[4][4] = {
                {1, s, s * s, s * s * s}, {0, 1, 2 * s, 3 * s * s}, {0, 0, 2, 6 * s}, {0, 0, 0, 6}};
            for (int k = 0; k < 4; ++k) a[row][4 * piece + k] += sign * pw[deriv][k];
        };
        for (int j = 0; j < n; ++j) {
            const double h = t[j + 1] - t[j];
            put(j, 0, 0, 1);
            a[row++][m] = v[j];
            put(j, h, 0, 1);
            a[row++][m] = v[j + 1];
        }
        for (int j = 0; j + 1 < n; ++j) {
            const double h = t[j + 1] - t[j];
            for (int deriv = 1; deriv <= 2; ++deriv) {
                put(j, h, deriv, 1);
                put(j + 1, 0, deriv, -1);
                ++row;
            }
        }
        const double hl = t[n] - t[n - 1];
        if (periodic) {
            for (int deriv = 1; deriv <= 2; ++deriv) {
                put(n - 1, hl, deriv, 1);
                put(0, 0, deriv, -1);
                ++row;
            }
        } else {
            put(0, 0, 2, 1);
            ++row;
            put(n - 1, hl, 2, 1);
            ++row;
        }
        for (int c = 0; c < m; ++c) {
            int p = c;
            for (int r = c + 1; r < m; ++r) {
                if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
            }
            std::swap(a[c], a[p]);
            for (int r = 0; r < m; ++r) {
                if (r == c) continue;
                const double f = a[r][c] / a[c][c];
                for (int k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
            }
        }
        coef.resize(m);
        for (int c = 0; c < m; ++c) coef[c] = a[c][m] / a[c][c];
    }

    double At(double u) const {
        int j = 0;
        while (j + 2 < static_cast<int>(t.size()) && u > t[j + 1]) ++j;
        const double s = u - t[j];
        return coef[4 * j] + s * (coef[4 * j + 1] + s * (coef[4 * j + 2] + s * coef[4 * j + 3]));
    }
};

// Every input point comes out in order, and the points between them are the independent
// spline at the parameters k * step / L for k = 1, 2, ...
void CheckSpline(const std::vector<DPoint>& in, bool closed, double step) {
    CDPointArray p(in.data(), static_cast<int>(in.size()));
    CDtPolyLine pl;
    ASSERT_EQ(pl.GenerateSpline(p, closed ? 0x8001 : 0, step), 1);
    EXPECT_EQ(pl.GetCondition(), closed ? 0x0007 : 0x0004);
    std::vector<DPoint> ring = in;
    if (closed) ring.push_back(in[0]);
    std::vector<double> t{0};
    for (std::size_t j = 1; j < ring.size(); ++j) {
        t.push_back(t.back() + std::hypot(ring[j].x - ring[j - 1].x, ring[j].y - ring[j - 1].y));
    }
    const double length = t.back();
    for (double& v : t) v /= length;
    std::vector<double> xs;
    std::vector<double> ys;
    for (const DPoint& q : ring) {
        xs.push_back(q.x);
        ys.push_back(q.y);
    }
    const DenseSpline sx(t, xs, closed);
    const DenseSpline sy(t, ys, closed);
    std::size_t knot = 0;
    DPoint lastKnot = in[0];
    int k = 1;
    auto sample = [&](int i) {
        const double u = i * step / length;
        return DPoint{sx.At(u), sy.At(u)};
    };
    // A sample on the knot before it is left out.
    auto skipOnKnot = [&]() {
        for (DPoint e = sample(k); std::hypot(e.x - lastKnot.x, e.y - lastKnot.y) < 1e-6;
             e = sample(++k)) {
        }
    };
    for (const DPoint& q : PointsOf(pl)) {
        if (knot < in.size() && q.x == in[knot].x && q.y == in[knot].y) {
            lastKnot = in[knot++];
            continue;
        }
        skipOnKnot();
        const DPoint e = sample(k++);
        EXPECT_NEAR(q.x, e.x, 1e-9) << k;
        EXPECT_NEAR(q.y, e.y, 1e-9) << k;
    }
    EXPECT_EQ(knot, in.size());
    skipOnKnot();
    EXPECT_EQ(k, static_cast<int>(length / step) - 1);
}

TEST(CDtPolyLineCurves, SplineAgreesWithAnIndependentComputation) {
    CheckSpline({{0, 0}, {3, 2}, {5, -1}, {9, 1}, {10, 4}}, false, 0.1);
    CheckSpline({{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, true, 0.2);
    CheckSpline({{0, 0}, {4, 0}}, true, 0.05);  // two points and the ring's closing one
    // The real outline of the star, taken as a ring of defining points.
    const auto shapes = cad::geom::testing::LoadFixturePolylines();
    CheckSpline(shapes.at("star").points, true, 0.3);
}

TEST(CDtPolyLineCurves, SplineSamplingAndFailures) {
    const DPoint two[] = {{0, 0}, {4, 0}};
    CDtPolyLine pl;
    ASSERT_EQ(pl.GenerateSpline(CDPointArray(two, 2), 0, 1.0), 1);
    // The last regular sample (at 3) gives way to the end point.
    ExpectPoints(pl, {{0, 0}, {1, 0}, {2, 0}, {4, 0}});
    EXPECT_EQ(pl.GenerateSpline(CDPointArray(two, 2), 0, 0.0), 0);
    EXPECT_EQ(pl.GetCount(), 0);
    EXPECT_EQ(pl.GenerateSpline(CDPointArray(two, 2), 0, 2.5), 0);  // one step only
    // A step that asks for more than 65536 samples a defining point makes none (a file's
    // step of 1e-7 on a line of 4 asked for 40 million points).
    EXPECT_EQ(pl.GenerateSpline(CDPointArray(two, 2), 0, 1e-7), 0);
    EXPECT_EQ(pl.GenerateSpline(CDPointArray(two, 2), 0, 1.0 / 65536), 0);  // 262,144
    ASSERT_EQ(pl.GenerateSpline(CDPointArray(two, 2), 0, 1.0 / 32768), 1);  // 131,072
    EXPECT_EQ(pl.GetCount(), 2 * 65536);
    const DPoint same[] = {{1, 1}, {1, 1.0000001}, {1, 1}};
    EXPECT_EQ(pl.GenerateSpline(CDPointArray(same, 3), 0, 0.1), 0);
    EXPECT_EQ(pl.GenerateSpline(CDPointArray(two, 1), 1, 0.1), 0);

    // The kind form: two points as they are, a default step from the points' box.
    CDtPolyLine kinds;
    kinds.SetCondition(0x0800);
    EXPECT_EQ(kinds.GenerateSpline(CDPointArray(two, 2), 1, 0.0, 0), 1);
    ExpectPoints(kinds, {{0, 0}, {4, 0}});
    EXPECT_EQ(kinds.GetCondition(), 0x0800);
    EXPECT_EQ(kinds.GenerateSpline(CDPointArray(two, 1), 0, 1.0, 0), 0);
    const DPoint bent[] = {{0, 0}, {10, 0}, {10, 10}, {4, 12}};
    const CDPointArray p(bent, 4);
    CDtPolyLine byDefault;
    CDtPolyLine byStep;
    ASSERT_EQ(byDefault.GenerateSpline(p, 0, 0.0, 0), 1);
    ASSERT_EQ(byStep.GenerateSpline(p, 0, 22 * 0.005), 1);  // (width + height) * 0.005
    EXPECT_EQ(byDefault == byStep, 1);
    EXPECT_GT(byDefault.GetCount(), 200);
    ASSERT_EQ(byDefault.GenerateSpline(p, 3, 1e-10, 1), 1);
    ASSERT_EQ(byStep.GenerateBezier3(p, 3, 22 * 0.005 * 0.005), 1);
    EXPECT_EQ(byDefault == byStep, 1);
}

TEST(CDtPolyLineCurves, BezierCurves) {
    const DPoint ctrl[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, -2}, {7, -2}, {8, 0}};
    const CDPointArray p(ctrl, 7);
    CDPointArray direct;
    ASSERT_GT(CBezierCurve3::GenerateBezier3(p, direct, 0, 0.001), 0);
    CDtPolyLine pl;
    pl.SetCondition(0x0800);
    ASSERT_EQ(pl.GenerateBezier3(p, 0x8000, 0.001), 1);
    ASSERT_EQ(pl.GetCount(), direct.GetCount());
    for (int i = 0; i < direct.GetCount(); ++i) {
        DPoint q;
        pl.GetPoint(i, &q);
        EXPECT_EQ(q.x, direct[i].x);
        EXPECT_EQ(q.y, direct[i].y);
    }
    EXPECT_EQ(pl.GetCondition(), 0x0006);
    ASSERT_EQ(pl.GenerateBezier3(p, 1, 0.001), 1);
    EXPECT_EQ(pl.GetCondition(), 0x0005);
    EXPECT_EQ(pl.GenerateBezier3(CDPointArray(), 0, 0.001), 0);
    EXPECT_EQ(pl.GetCount(), 0);
}

TEST(CDtPolyLineCurves, ApproximatePolylinesOfEachKind) {
    const DPoint pts[] = {{0, 0}, {3, 2}, {5, -1}, {9, 1}};
    CDtPolyLine pl;
    CDtPolyLine direct;
    ASSERT_EQ(
        pl.MakeApproximatePolyline(4, pts, 0, 0.1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
        1);
    direct.GenerateSpline(CDPointArray(pts, 4), 0, 0.1, 0);
    EXPECT_EQ(pl == direct, 1);
    ASSERT_EQ(
        pl.MakeApproximatePolyline(4, pts, 1, 0.1, 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
        1);
    direct.GenerateSpline(CDPointArray(pts, 4), 1, 0.1, 1);
    EXPECT_EQ(pl == direct, 1);
    EXPECT_EQ(
        pl.MakeApproximatePolyline(4, pts, 0, 0.1, 3, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
        0);
}

namespace nurbs = cad::geom::nurbs_testing;

TEST(CDtPolyLineCurves, NurbsPolylineWithoutTheLibrary) {
    nurbs::ResetLibrary("NoSuchNurbs.dll");
    ASSERT_EQ(CQo2DNurbs::IsEnable(), 0);
    // The local stand-in hands the control points back: the polyline is the control
    // polygon; the first point appended for a closed curve lies on the closing segment and
    // goes again.
    const DPoint ctrl[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    CDtPolyLine pl;
    ASSERT_EQ(pl.MakeApproximatePolyline(4, ctrl, 0x8001, 0.1, 2, 0, 4, 0, nullptr, nullptr,
                                         nullptr, nullptr),
              1);
    ExpectPoints(pl, {{0, 0}, {1, 2}, {3, 2}, {4, 0}});
    EXPECT_EQ(pl.GetCondition(), 0x0007);
    // Collinear middle points go.
    const DPoint line[] = {{0, 0}, {1, 0}, {2, 0}, {2, 5}};
    ASSERT_EQ(pl.MakeApproximatePolyline(4, line, 0, 0.1, 2, 0x10, 3, 0, nullptr, nullptr, nullptr,
                                         nullptr),
              1);
    ExpectPoints(pl, {{0, 0}, {2, 0}, {2, 5}});
    EXPECT_EQ(pl.GetCondition(), 0x0004);
}

TEST(CDtPolyLineCurves, NurbsPolylineWithTheLibrary) {
    nurbs::ResetLibrary("qo2DNurbs.dll");
    ASSERT_EQ(CQo2DNurbs::IsEnable(), 1);
    // A circle of radius 3 as a rational quadratic; the second sampling follows the step.
    const double h = std::sqrt(0.5);
    const DPoint ctrl[] = {{3, 0},   {3, 3},  {0, 3},  {-3, 3}, {-3, 0},
                           {-3, -3}, {0, -3}, {3, -3}, {3, 0}};
    const double w[] = {1, h, 1, h, 1, h, 1, h, 1};
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    CDtPolyLine pl;
    ASSERT_EQ(
        pl.MakeApproximatePolyline(9, ctrl, 1, 0.1, 2, 0x40, 3, 12, w, knots, nullptr, nullptr), 1);
    EXPECT_EQ(pl.GetCondition(), 0x0005);
    for (const DPoint& p : PointsOf(pl)) EXPECT_NEAR(std::hypot(p.x, p.y), 3, 1e-12);
    // The first sampling, 10 per span, and the number the step asks for.
    CQo2DNurbs curve;
    curve.SetOrder(3);
    curve.SetControlPoints(9, ctrl, w);
    curve.SetKnots(12, knots);
    DPoint* first = nullptr;
    const int m = curve.MakePolyline(10, &first);
    ASSERT_EQ(m, 41);
    double shortest = 1e300;
    for (int i = 1; i < m; ++i) {
        shortest = std::fmin(shortest,
                             std::hypot(first[i].x - first[i - 1].x, first[i].y - first[i - 1].y));
    }
    std::free(first);
    const int k = static_cast<int>(10 * shortest / 0.1 + 0.5) + 1;
    EXPECT_GT(k, 10);
    EXPECT_EQ(pl.GetCount(), 4 * k);  // the repeated first point lies on the closing segment

    // Pass points with end tangents: the curve runs through every pass point.
    const DPoint pass[] = {{0, 0}, {2, 3}, {5, 3}, {7, 0}};
    const DPoint s{0, 1};
    const DPoint e{0, -1};
    ASSERT_EQ(pl.MakeApproximatePolyline(4, pass, 0, 0.0, 2, 0x30, 4, 0, nullptr, nullptr, &s, &e),
              1);
    EXPECT_GT(pl.GetCount(), 20);
    for (const DPoint& q : pass) EXPECT_LT(pl.GetDistance(&q, nullptr), 1e-3) << q.x;
    DtLine seg;
    pl.GetDtLine(0, &seg);
    EXPECT_NEAR(seg.Start.x, 0, 1e-12);
    EXPECT_NEAR(seg.End.x, 0, 0.05 * std::fabs(seg.End.y));  // leaves straight up
    nurbs::ResetLibrary("NoSuchNurbs.dll");
}

// A stored polyline as one head item with its points running on inline.
std::vector<unsigned char> StoredHead(const std::vector<DPoint>& pts, std::uint16_t condition,
                                      float curve) {
    const int n = static_cast<int>(pts.size());
    std::vector<unsigned char> bytes(16 + 16 * pts.size() + 64, 0);
    DtPolyLine_First head{};
    head.Count = n;
    head.Items = static_cast<std::uint32_t>((n + 1 + 3) / 4);
    head.Condition = condition;
    head.Curve = curve;
    std::memcpy(bytes.data(), &head, 16);
    std::memcpy(bytes.data() + 16, pts.data(), 16 * pts.size());
    return bytes;
}

// The same as a run of element records: a kind 6 record and its kind 7 records.
std::vector<DtElement> StoredElements(const std::vector<DPoint>& pts, std::uint16_t condition,
                                      float curve) {
    const int n = static_cast<int>(pts.size());
    const int items = (n + 1 + 3) / 4;
    std::vector<DtElement> recs(static_cast<std::size_t>(items));
    std::memset(recs.data(), 0, recs.size() * sizeof(DtElement));
    const std::vector<unsigned char> head = StoredHead(pts, condition, curve);
    std::size_t next = 0;
    for (int r = 0; r < items; ++r) {
        unsigned char* rec = reinterpret_cast<unsigned char*>(&recs[r]);
        const std::int32_t kind = r == 0 ? kDtElemPolyLineFirst : kDtElemPolyLineNext;
        std::memcpy(rec, &kind, 4);
        if (r == 0) std::memcpy(rec + 4, head.data(), 16);
        const std::size_t room = r == 0 ? 3 : 4;
        for (std::size_t i = 0; i < room && next < pts.size(); ++i, ++next) {
            std::memcpy(rec + 4 + (r == 0 ? 16 : 0) + 16 * i, &pts[next], 16);
        }
    }
    return recs;
}

TEST(CDtPolyLineCurves, StoredPolylines) {
    const std::vector<DPoint> pts{{0, 0},  {4, 0},   {5, 3},   {2, 5}, {-1, 3},
                                  {-3, 1}, {-2, -1}, {-1, -2}, {0, -1}};
    CDtPolyLine spline;
    ASSERT_EQ(spline.GenerateSpline(CDPointArray(pts.data(), 9), 1, 0.5), 1);
    ASSERT_EQ(spline.GetCondition(), 0x0005);
    const std::vector<unsigned char> head = StoredHead(pts, 0x1005, 0.5f);
    const std::vector<DtElement> recs = StoredElements(pts, 0x1005, 0.5f);
    ASSERT_EQ(recs.size(), 3u);
    for (int generate : {0, 1}) {
        const auto* h = reinterpret_cast<const DtPolyLine_First*>(head.data());
        const CDtPolyLine fromHead(h, generate);
        const CDtPolyLine fromRecords(recs.data(), generate);
        if (generate) {
            EXPECT_EQ(fromHead == spline, 1);
            EXPECT_EQ(fromRecords == spline, 1);
        } else {
            EXPECT_EQ(fromHead.GetCondition(), 0x1005);
            ExpectPoints(fromHead, pts);
            EXPECT_EQ(fromRecords == fromHead, 1);
        }
    }
    // A Bezier curve (bit 0x1000 clear) with the smoothing flag and the area bit.
    const std::vector<DtElement> bezier = StoredElements(pts, 0x2002, 0.01f);
    CDtPolyLine direct;
    direct.GenerateSpline(CDPointArray(pts.data(), 9), 0x8002, 0.01f, 1);
    EXPECT_EQ(CDtPolyLine(bezier.data(), 1) == direct, 1);
    EXPECT_EQ(direct.GetCondition(), 0x0006);
    // Only a polyline head is read.
    CDtPolyLine untouched(pts.data(), 2, 0);
    untouched.SetDt(&bezier[1], 1);
    EXPECT_EQ(untouched.GetCount(), 2);
    untouched.SetDt(static_cast<const DtElement*>(nullptr), 1);
    EXPECT_EQ(untouched.GetCount(), 2);
    EXPECT_EQ(CDtPolyLine(&bezier[1], 0).GetCount(), 0);
}

TEST(CDtPolyLineCurves, RecordRunsThatDoNotFitTheirHeadAreRefused) {
    const std::vector<DPoint> pts{{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}, {-3, 1}, {-2, -1}, {-1, -2}, {0, -1}};
    // A head that claims more points than its item count holds.
    std::vector<DtElement> recs = StoredElements(pts, 0, 0.0f);
    std::int32_t many = 40;
    std::memcpy(reinterpret_cast<unsigned char*>(&recs[0]) + 4, &many, 4);
    CDtPolyLine kept(pts.data(), 2, 0);
    kept.SetDt(recs.data(), 0);
    EXPECT_EQ(kept.GetCount(), 2);
    // A run whose last record is not a continuation record.
    recs = StoredElements(pts, 0, 0.0f);
    const std::int32_t line = kDtElemLine;
    std::memcpy(&recs[2], &line, 4);
    EXPECT_EQ(CDtPolyLine(recs.data(), 0).GetCount(), 0);
    // The whole run reads as before.
    EXPECT_EQ(CDtPolyLine(StoredElements(pts, 0, 0.0f).data(), 0).GetCount(), 9);
}

TEST(CDtPolyLineCurves, TrianglesOfSmallPolygons) {
    struct Case {
        std::vector<DPoint> pts;
        int result;
        std::vector<int> triangles;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, {0, 1, 2, 0, 2, 3}},
        {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2, {3, 2, 1, 3, 1, 0}},  // clockwise
        {{{0, 0}, {1, 1}, {2, 2}}, 0, {}},
        {{{0, 0}, {1, 1}}, -1, {}},
        // A notch: the reflex corner at (2, 1) is never an ear tip.
        {{{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}}, 3, {1, 2, 3, 3, 4, 0, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        const CDtPolyLine pl(c.pts.data(), static_cast<int>(c.pts.size()), 1);
        int count = 99;
        Owned tri;
        tri.p = reinterpret_cast<int*>(0x1);
        EXPECT_EQ(pl.ToTriangle(&count, &tri.p), c.result);
        EXPECT_EQ(count, c.result < 0 ? 0 : c.result);
        if (c.triangles.empty()) {
            EXPECT_EQ(tri.p, nullptr);
            continue;
        }
        ASSERT_NE(tri.p, nullptr);
        EXPECT_EQ(std::vector<int>(tri.p, tri.p + 3 * count), c.triangles);
    }
}

// The triangles of the real outlines cover them: n - 2 triangles whose areas add up to the
// polygon's area, each turning the polygon's way.
TEST(CDtPolyLineCurves, TriangleAreasAddUpOnRealShapes) {
    const auto shapes = cad::geom::testing::LoadFixturePolylines();
    for (const auto& [name, f] : shapes) {
        if (!f.closed) continue;
        const CDtPolyLine pl = f.Make();
        int count = 0;
        Owned tri;
        const int n = static_cast<int>(f.points.size());
        ASSERT_EQ(pl.ToTriangle(&count, &tri.p), n - 2) << name;
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            const DPoint& a = f.points[tri.p[3 * i]];
            const DPoint& b = f.points[tri.p[3 * i + 1]];
            const DPoint& c = f.points[tri.p[3 * i + 2]];
            const double area = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
            EXPECT_GT(area, 0) << name << " " << i;
            sum += area;
        }
        EXPECT_NEAR(sum, pl.GetArea(), 1e-9 * pl.GetArea()) << name;
        // Listed the other way round, the triangles refer to the reversed list and still
        // turn counter-clockwise.
        CDtPolyLine reversed = pl;
        reversed.Turn();
        Owned back;
        ASSERT_EQ(reversed.ToTriangle(&count, &back.p), n - 2) << name;
        double backSum = 0;
        const std::vector<DPoint> r = PointsOf(reversed);
        for (int i = 0; i < count; ++i) {
            const DPoint& a = r[back.p[3 * i]];
            const DPoint& b = r[back.p[3 * i + 1]];
            const DPoint& c = r[back.p[3 * i + 2]];
            backSum += ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
        }
        EXPECT_NEAR(backSum, -reversed.GetArea(), 1e-9 * pl.GetArea()) << name;
    }
}

}  // namespace
