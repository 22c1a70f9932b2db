/*
 * Checks the library's entries against results worked out separately: a recursive B-spline basis,
 * the Bernstein form, a circle's radius and hand-computed knots and tangents. Each test fills a
 * Nurbs through the Set entries, calls one operation, and compares the returned buffer or the
 * fields read back with what Evaluate gives at the same parameter. Nurbs releases the fields and
 * Owned the returned buffers when they go out of scope, so a test that stops early at a failed
 * ASSERT still frees them. The order is set before a curve is evaluated, converted or elevated,
 * because it fixes how many knots the points need.
 */
#include "platform/family/qo2DNurbs/qo2DNurbs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Point = Qo2DNurbsPoint;

// A curve object as the kernel holds it.
struct Nurbs {
    // The braces zero the fields before Create sees them, as the kernel does. Pass a Nurbs by
    // reference: a copy would hold the same array pointers, and both destructors would release
    // them.
    Qo2DNurbsFields f{};
    Nurbs() { qo2DNurbs_Create(&f); }
    ~Nurbs() { qo2DNurbs_Destroy(&f); }
};

// Malloc buffers handed out by the library, released as its callers do.
template <class T>
struct Owned {
    // Starts as null because some calls write nothing when they fail, and free accepts null. As
    // with Nurbs, a copy would free the same buffer twice.
    T* p = nullptr;
    ~Owned() { std::free(p); }
};

// The B-spline basis by its recursive definition, independent of de Boor's algorithm; the
// last non-empty span is closed at its end so that u = the end of the range counts.
double Basis(const std::vector<double>& u, int i, int p, double t) {
    // Degree 0 is 1 on one half-open span, so a parameter that falls on an inner knot counts for
    // the span to its right and not for both. The recursion reads up to u[i + p + 1], so i may be
    // at most u.size() - p - 2.
    if (p == 0) {
        if (u[i] <= t && t < u[i + 1]) return 1.0;
        // With knots 0 0 0 1 1 1 and t = 1 no half-open span contains t; this closes span 2, from
        // 0 to 1, which is the one non-empty span ending at the last knot. Without it all basis
        // values at the curve's end would be 0 and Evaluate would divide 0 by 0.
        const double end = u.back();
        if (t == end && u[i] < u[i + 1] && u[i + 1] == end) return 1.0;
        return 0.0;
    }
    double v = 0.0;
    // A term over coinciding knots is dropped, which is the usual convention of counting 0/0 as 0.
    // Repeated end knots make such terms common.
    if (u[i + p] > u[i]) v += (t - u[i]) / (u[i + p] - u[i]) * Basis(u, i, p - 1, t);
    if (u[i + p + 1] > u[i + 1])
        v += (u[i + p + 1] - t) / (u[i + p + 1] - u[i + 1]) * Basis(u, i + 1, p - 1, t);
    return v;
}

// Sums the weighted points and divides by the summed weights, which is the rational form; with all
// weights 1 the sum is 1 inside the range. It needs ctrl.size() + order knots, one weight per
// point, and t within [u(k-1), u(n)], where positive weights keep the sum above 0.
Point Evaluate(const std::vector<Point>& ctrl, const std::vector<double>& w,
               const std::vector<double>& knots, int order, double t) {
    double x = 0, y = 0, sum = 0;
    for (std::size_t i = 0; i < ctrl.size(); ++i) {
        const double b = Basis(knots, static_cast<int>(i), order - 1, t) * w[i];
        x += b * ctrl[i].x;
        y += b * ctrl[i].y;
        sum += b;
    }
    return {x / sum, y / sum};
}

// The curve that the fields hold, read back through the library's accessors.
struct Held {
    std::vector<Point> ctrl;
    std::vector<double> w;
    std::vector<double> knots;
    int order = 0;
};

// Copies the malloc buffers into vectors, so the result outlives them and any later change to the
// fields. Call it only on a curve with control points: EXPECT_EQ records a failure but does not
// return, so a count of -1 would reach the assigns below.
Held Read(const Qo2DNurbsFields* f) {
    Owned<Point> pts;
    Owned<double> w, k;
    const int n = qo2DNurbs_GetControlPoints(f, &pts.p);
    EXPECT_EQ(qo2DNurbs_GetWeights(f, &w.p), n);
    const int nk = qo2DNurbs_GetKnots(f, &k.p);
    Held h;
    h.order = qo2DNurbs_GetOrder(f);
    EXPECT_EQ(nk, n + h.order);
    h.ctrl.assign(pts.p, pts.p + n);
    h.w.assign(w.p, w.p + n);
    h.knots.assign(k.p, k.p + nk);
    return h;
}

double Distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// An empty w becomes a null pointer, which stands for weights of 1. The ASSERT macros return from
// this helper alone, so after a failure here the calling test goes on.
void SetCurve(Nurbs& c, int order, const std::vector<Point>& pts, const std::vector<double>& w,
              const std::vector<double>& knots) {
    qo2DNurbs_SetOrder(&c.f, order);
    ASSERT_EQ(qo2DNurbs_SetControlPoints(&c.f, static_cast<int>(pts.size()), pts.data(),
                                         w.empty() ? nullptr : w.data()),
              1);
    ASSERT_EQ(qo2DNurbs_SetKnots(&c.f, static_cast<int>(knots.size()), knots.data()), 1);
    ASSERT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 1);
}

// The unit circle as a rational quadratic: nine control points on the square, the corners
// weighted 1/sqrt(2), knots doubled at the quarters.
void SetCircle(Nurbs& c, double r) {
    // A quarter circle as a rational quadratic needs the cosine of half its angle, cos 45 degrees,
    // as its middle weight. Halfway through the first quarter x is r(0.25 + 0.5h) / (0.5 + 0.5h),
    // about 0.7071r, and y is the same, so the point has radius r.
    const double h = std::sqrt(0.5);
    SetCurve(c, 3, {{r, 0}, {r, r}, {0, r}, {-r, r}, {-r, 0}, {-r, -r}, {0, -r}, {r, -r}, {r, 0}},
             {1, h, 1, h, 1, h, 1, h, 1}, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1});
}

TEST(Qo2DNurbsEvaluation, CircleSamplesLieOnTheCircle) {
    Nurbs c;
    SetCircle(c, 7.5);
    Owned<Point> out;
    const int n = qo2DNurbs_MakePolyline(&c.f, 16, &out.p);
    ASSERT_EQ(n, 4 * 16 + 1);  // four spans of 16 samples and the start
    for (int i = 0; i < n; ++i) EXPECT_NEAR(std::hypot(out.p[i].x, out.p[i].y), 7.5, 1e-12) << i;
    EXPECT_NEAR(Distance(out.p[0], {7.5, 0}), 0, 1e-15);
    // Sample 0 is the start and each span adds 16, so index 16 is the end of the first span at u =
    // 0.25. The doubled knot there makes the curve touch control point 2.
    EXPECT_NEAR(Distance(out.p[16], {0, 7.5}), 0, 1e-14);
    EXPECT_NEAR(Distance(out.p[n - 1], {7.5, 0}), 0, 1e-14);
    EXPECT_EQ(qo2DNurbs_IsSingleWeight(&c.f), 0);
}

TEST(Qo2DNurbsEvaluation, AgreesWithTheRecursiveBasis) {
    struct Case {
        const char* name;
        int order;
        std::vector<Point> ctrl;
        std::vector<double> w;
        std::vector<double> knots;
    };
    const std::vector<Case> cases = {
        // A cubic Bezier curve: one span, compared with the Bernstein form below as well.
        {"bezier", 4, {{0, 0}, {1, 3}, {4, 3}, {6, -1}}, {}, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"rational non-uniform cubic",
         4,
         {{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, -2}, {8, 0}, {9, 4}},
         {1, 0.5, 2, 1, 3, 0.7, 1},
         {0, 0, 0, 0, 0.1, 0.45, 0.5, 2, 2, 2, 2}},
        // Not clamped: the curve runs over [u(k-1), u(n)] only.
        {"unclamped quadratic",
         3,
         {{0, 0}, {2, 5}, {4, -1}, {7, 2}, {9, 0}},
         {},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"double inner knot",
         4,
         {{0, 0}, {1, 2}, {2, 2}, {3, 0}, {4, 1}, {5, 0}},
         {},
         {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        Nurbs c;
        SetCurve(c, t.order, t.ctrl, t.w, t.knots);
        const std::vector<double> w = t.w.empty() ? std::vector<double>(t.ctrl.size(), 1) : t.w;
        Owned<Point> out;
        const int n = qo2DNurbs_MakePolyline(&c.f, 7, &out.p);
        ASSERT_GT(n, 1);
        // The samples are evenly spaced over each non-empty span of the range.
        std::vector<double> params;
        // Rebuilds the parameters the library must have used, from the case's own knots. The range
        // covers spans p to count - 1, and empty ones add nothing: the unclamped quadratic has
        // spans 2 to 4, hence 1 + 3 * 7 = 22 samples, while the double inner knot leaves two spans
        // out of three, hence 15.
        const int p = t.order - 1;
        const int count = static_cast<int>(t.ctrl.size());
        params.push_back(t.knots[p]);
        for (int s = p; s < count; ++s)
            for (int j = 1; j <= 7 && t.knots[s + 1] > t.knots[s]; ++j)
                params.push_back(t.knots[s] + (t.knots[s + 1] - t.knots[s]) * j / 7);
        ASSERT_EQ(n, static_cast<int>(params.size()));
        for (int i = 0; i < n; ++i) {
            const Point e = Evaluate(t.ctrl, w, t.knots, t.order, params[i]);
            EXPECT_NEAR(Distance(out.p[i], e), 0, 1e-12) << "sample " << i;
        }
        // Compares pointers, not text. It works because t refers to the element inside cases, so
        // only the first case holds the same pointer.
        if (t.name == cases[0].name) {
            for (int i = 0; i < n; ++i) {
                // With knots of only 0 and 1 the parameter is already the Bezier parameter, and
                // with weights of 1 no division is needed.
                const double u = params[i], v = 1 - u;
                const double b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
                Point e{0, 0};
                for (int j = 0; j < 4; ++j) {
                    e.x += b[j] * t.ctrl[j].x;
                    e.y += b[j] * t.ctrl[j].y;
                }
                EXPECT_NEAR(Distance(out.p[i], e), 0, 1e-12) << "Bernstein " << i;
            }
        }
    }
}

TEST(Qo2DNurbsEvaluation, DefaultKnotsAreClampedUniform) {
    Nurbs c;
    const std::vector<Point> ctrl = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
    qo2DNurbs_SetOrder(&c.f, 3);
    ASSERT_EQ(qo2DNurbs_SetControlPoints(&c.f, 5, ctrl.data(), nullptr), 1);
    ASSERT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 1);
    Owned<double> k;
    // Five points of order 3 need 5 + 3 = 8 knots: three at each end, and two between them that
    // cut [0, 1] into three equal spans.
    ASSERT_EQ(qo2DNurbs_GetKnots(&c.f, &k.p), 8);
    const double expected[8] = {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(k.p[i], expected[i]);
    EXPECT_EQ(qo2DNurbs_IsSingleWeight(&c.f), 1);
    EXPECT_EQ(qo2DNurbs_GetType(&c.f), 1);
}

TEST(Qo2DNurbsEvaluation, InvalidCurvesGiveNothing) {
    const std::vector<Point> ctrl = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    const double decreasing[] = {0, 0, 0, 1, 0.5, 1, 1};
    const double wrongCount[] = {0, 0, 0, 1, 1, 1};
    const double flat[] = {1, 1, 1, 1, 1, 1, 1};
    const double negative[] = {1, -1, 1, 1};
    {
        Nurbs c;
        qo2DNurbs_SetOrder(&c.f, 3);
        qo2DNurbs_SetControlPoints(&c.f, 4, ctrl.data(), nullptr);
        EXPECT_EQ(qo2DNurbs_SetKnots(&c.f, 7, decreasing), 0);
        EXPECT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 1);  // the refused knots were not taken
        // SetKnots judges only the values, so six non-decreasing knots are accepted. It is
        // IsValidNurbs that finds the count wrong, as four points of order 3 need seven.
        EXPECT_EQ(qo2DNurbs_SetKnots(&c.f, 6, wrongCount), 1);
        EXPECT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 0);
        // A non-null marker, so that the null check below shows that the failing call wrote the
        // pointer itself.
        Point* out = reinterpret_cast<Point*>(1);
        EXPECT_EQ(qo2DNurbs_MakePolyline(&c.f, 8, &out), 0);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(qo2DNurbs_MakeBezeir(&c.f, &out, nullptr), -1);
        EXPECT_EQ(qo2DNurbs_UpNurbsOrder(&c.f, 1), 0);
        // The count is right this time, but the range from u(2) to u(4) runs from 1 to 1.
        EXPECT_EQ(qo2DNurbs_SetKnots(&c.f, 7, flat), 1);
        EXPECT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 0);  // an empty parameter range
    }
    {
        Nurbs c;
        qo2DNurbs_SetOrder(&c.f, 5);  // above the point count
        qo2DNurbs_SetControlPoints(&c.f, 4, ctrl.data(), nullptr);
        EXPECT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 0);
        // Back to an order that fits four points, so that the weight of -1 is the only thing left
        // to make the curve invalid.
        qo2DNurbs_SetOrder(&c.f, 3);
        qo2DNurbs_SetControlPoints(&c.f, 4, ctrl.data(), negative);
        EXPECT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 0);
    }
    Nurbs empty;
    EXPECT_EQ(qo2DNurbs_IsValidNurbs(&empty.f), 0);
    EXPECT_EQ(qo2DNurbs_GetType(&empty.f), 0);
    EXPECT_EQ(qo2DNurbs_SetControlPoints(&empty.f, 0, ctrl.data(), nullptr), 0);
}

// Checks that the held curve passes through pts at their chord-length parameters and
// leaves and arrives along the unit tangents s and e.
void ExpectInterpolates(const Qo2DNurbsFields* f, const std::vector<Point>& pts, Point s, Point e) {
    const Held h = Read(f);
    // Accumulates chord lengths, then divides by the total to reach [0, 1]. For (-1, 1), (0, 0),
    // (1, 1) both chords are sqrt(2), giving 0, 0.5 and 1. At least two points must differ, or the
    // total is 0.
    std::vector<double> t(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) t[i] = t[i - 1] + Distance(pts[i], pts[i - 1]);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point c = Evaluate(h.ctrl, h.w, h.knots, h.order, t[i] / t.back());
        EXPECT_NEAR(Distance(c, pts[i]), 0, 1e-9) << "pass point " << i;
    }
    // The derivative at a clamped end points along the first or last leg of the polygon.
    const std::size_t n = h.ctrl.size();
    const Point d0{h.ctrl[1].x - h.ctrl[0].x, h.ctrl[1].y - h.ctrl[0].y};
    const Point d1{h.ctrl[n - 1].x - h.ctrl[n - 2].x, h.ctrl[n - 1].y - h.ctrl[n - 2].y};
    // The cross product of 0 makes the leg parallel to the tangent, and the positive dot product
    // rules out the opposite direction, which the cross product alone would let through.
    EXPECT_NEAR(d0.x * s.y - d0.y * s.x, 0, 1e-9);
    EXPECT_GT(d0.x * s.x + d0.y * s.y, 0);
    EXPECT_NEAR(d1.x * e.y - d1.y * e.x, 0, 1e-9);
    EXPECT_GT(d1.x * e.x + d1.y * e.y, 0);
}

TEST(Qo2DNurbsInterpolation, PassesThroughItsPointsWithTheEndTangents) {
    const std::vector<Point> pts = {{0, 0}, {3, 4}, {7, 5}, {10, 1}, {12, 6}, {15, 0}};
    // Six pass points allow orders up to 8. Six positions and two tangents make eight conditions,
    // so the conversion gives eight control points for each of these orders.
    for (int order : {3, 4, 5, 6}) {
        SCOPED_TRACE(order);
        Nurbs c;
        qo2DNurbs_SetOrder(&c.f, order);
        const Point s{0, 2};  // straight up, not unit: only its direction counts
        const Point e{1, -1};
        ASSERT_EQ(qo2DNurbs_SetPassPoints(&c.f, 6, pts.data(), &s, &e), 1);
        EXPECT_EQ(qo2DNurbs_GetType(&c.f), 2);
        // Pass points alone cannot be evaluated; the curve becomes valid only through the
        // conversion below.
        EXPECT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 0);
        ASSERT_EQ(qo2DNurbs_PassPointsToControlPoints(&c.f), 8);
        EXPECT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 1);
        ExpectInterpolates(&c.f, pts, {0, 1}, {std::sqrt(0.5), -std::sqrt(0.5)});
        Point ts, te;
        // The conversion replaces the points but keeps the end tangents, held as unit directions.
        EXPECT_EQ(qo2DNurbs_GetTangentVector(&c.f, &ts, &te), 1);
        EXPECT_NEAR(ts.y, 1, 1e-15);
        EXPECT_NEAR(te.x, std::sqrt(0.5), 1e-15);
    }
}

TEST(Qo2DNurbsInterpolation, DerivesMissingTangents) {
    // Three points on the parabola y = x^2 at equal chords from (0, 0): the derived start
    // tangent is the parabola's own at that end.
    const std::vector<Point> sym = {{-1, 1}, {0, 0}, {1, 1}};
    Nurbs c;
    qo2DNurbs_SetOrder(&c.f, 4);
    const Point zero{0, 0};
    // A zero start and a null end cover both ways of asking for a derived tangent.
    ASSERT_EQ(qo2DNurbs_SetPassPoints(&c.f, 3, sym.data(), &zero, nullptr), 1);
    ASSERT_EQ(qo2DNurbs_PassPointsToControlPoints(&c.f), 5);
    const double r = std::sqrt(5.0);
    // The slope of y = x^2 is -2 at x = -1 and 2 at x = 1, so the unit directions are (1, -2) and
    // (1, 2) over sqrt(5).
    ExpectInterpolates(&c.f, sym, {1 / r, -2 / r}, {1 / r, 2 / r});

    // Two points: both tangents along the chord; a repeated point is passed once.
    const std::vector<Point> two = {{1, 1}, {1, 1}, {4, 5}};
    Nurbs d;
    qo2DNurbs_SetOrder(&d.f, 4);
    ASSERT_EQ(qo2DNurbs_SetPassPoints(&d.f, 3, two.data(), nullptr, nullptr), 1);
    // The repeated point collapses, leaving two distinct points and so 2 + 2 = 4 control points.
    // The chord (3, 4) of length 5 gives the direction (0.6, 0.8) at both ends.
    ASSERT_EQ(qo2DNurbs_PassPointsToControlPoints(&d.f), 4);
    ExpectInterpolates(&d.f, {{1, 1}, {4, 5}}, {0.6, 0.8}, {0.6, 0.8});
}

TEST(Qo2DNurbsInterpolation, OrderTwoJoinsThePointsAndBadInputFails) {
    const std::vector<Point> pts = {{0, 0}, {2, 0}, {2, 3}};
    Nurbs c;
    qo2DNurbs_SetOrder(&c.f, 2);
    ASSERT_EQ(qo2DNurbs_SetPassPoints(&c.f, 3, pts.data(), nullptr, nullptr), 1);
    ASSERT_EQ(qo2DNurbs_PassPointsToControlPoints(&c.f), 3);
    Owned<Point> out;
    // Two legs of two samples each, plus the start, make five points. Sampling is even within each
    // span, so index 1 is the middle of the first leg although the legs differ in length.
    ASSERT_EQ(qo2DNurbs_MakePolyline(&c.f, 2, &out.p), 5);
    EXPECT_NEAR(Distance(out.p[1], {1, 0}), 0, 1e-15);
    EXPECT_NEAR(Distance(out.p[2], {2, 0}), 0, 1e-15);
    EXPECT_NEAR(Distance(out.p[4], {2, 3}), 0, 1e-15);

    Nurbs high;  // order 5 needs at least 3 pass points
    qo2DNurbs_SetOrder(&high.f, 5);
    qo2DNurbs_SetPassPoints(&high.f, 2, pts.data(), nullptr, nullptr);
    EXPECT_EQ(qo2DNurbs_PassPointsToControlPoints(&high.f), -1);
    EXPECT_EQ(qo2DNurbs_GetType(&high.f), 2);  // nothing changed

    Nurbs single;
    qo2DNurbs_SetOrder(&single.f, 4);
    // Order 4 would be allowed for two pass points (2 + 2), so the failure comes from both being
    // the same point, which leaves fewer than two to interpolate.
    const std::vector<Point> same = {{1, 1}, {1, 1}};
    qo2DNurbs_SetPassPoints(&single.f, 2, same.data(), nullptr, nullptr);
    EXPECT_EQ(qo2DNurbs_PassPointsToControlPoints(&single.f), -1);

    Nurbs none;
    EXPECT_EQ(qo2DNurbs_PassPointsToControlPoints(&none.f), -1);
}

// Samples the held curve with the independent evaluator at m points per unit of the range.
std::vector<Point> Sample(const Held& h, int m) {
    // Gives m + 1 points, evenly spaced over the whole range with both ends included. The range
    // comes from the held knots, so an unclamped curve is sampled only where its basis is
    // complete.
    const int p = h.order - 1;
    const double a = h.knots[p];
    const double b = h.knots[h.ctrl.size()];
    std::vector<Point> out;
    for (int i = 0; i <= m; ++i)
        out.push_back(Evaluate(h.ctrl, h.w, h.knots, h.order, a + (b - a) * i / m));
    return out;
}

TEST(Qo2DNurbsElevation, KeepsTheCurve) {
    struct Case {
        int order;
        int by;
        std::vector<Point> ctrl;
        std::vector<double> w;
        std::vector<double> knots;
    };
    const double h = std::sqrt(0.5);
    const std::vector<Case> cases = {
        {3,
         1,
         {{5, 0}, {5, 5}, {0, 5}, {-5, 5}, {-5, 0}},
         {1, h, 1, h, 1},
         {0, 0, 0, 1, 1, 2, 2, 2}},
        {4,
         2,
         {{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, -2}, {8, 0}},
         {1, 2, 1, 0.5, 1, 1},
         {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}},
        {2, 3, {{0, 0}, {4, 0}, {4, 4}}, {}, {0, 0, 0.5, 1, 1}},
        {3, 1, {{0, 0}, {2, 5}, {4, -1}, {7, 2}, {9, 0}}, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& t : cases) {
        // The trace number joins order and raise, so order 4 raised by 2 shows as 42. The first
        // and last cases both show as 31.
        SCOPED_TRACE(t.order * 10 + t.by);
        Nurbs c;
        SetCurve(c, t.order, t.ctrl, t.w, t.knots);
        // Taken before the call, since UpNurbsOrder replaces the curve inside the same fields.
        // Comparing sample i with sample i demands more than an equal shape: each point must also
        // stay at the same relative parameter.
        const std::vector<Point> before = Sample(Read(&c.f), 50);
        ASSERT_EQ(qo2DNurbs_UpNurbsOrder(&c.f, t.by), t.order + t.by);
        EXPECT_EQ(qo2DNurbs_GetOrder(&c.f), t.order + t.by);
        ASSERT_EQ(qo2DNurbs_IsValidNurbs(&c.f), 1);
        const std::vector<Point> after = Sample(Read(&c.f), 50);
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(Distance(before[i], after[i]), 0, 1e-12) << i;
    }
    Nurbs c;
    SetCircle(c, 1);
    // A raise of 0 is refused even though the circle is valid, and the order must stay as it was.
    EXPECT_EQ(qo2DNurbs_UpNurbsOrder(&c.f, 0), 0);
    EXPECT_EQ(qo2DNurbs_GetOrder(&c.f), 3);
}

TEST(Qo2DNurbsBezier, PiecesReproduceTheCurve) {
    // A rational cubic over three spans, the middle one at a double knot, and the
    // unclamped quadratic: each Bezier piece j over its span [a, b] must give the curve at
    // a + (b - a) s for its own parameter s.
    struct Case {
        int order;
        std::vector<Point> ctrl;
        std::vector<double> w;
        std::vector<double> knots;
    };
    const std::vector<Case> cases = {
        {4,
         {{0, 0}, {1, 2}, {3, 3}, {5, 1}, {6, -2}, {8, 0}},
         {1, 2, 1, 0.5, 1, 3},
         {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}},
        {4,
         {{0, 0}, {1, 2}, {2, 2}, {3, 0}, {4, 1}, {5, 0}},
         {},
         {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}},
        {3, {{0, 0}, {2, 5}, {4, -1}, {7, 2}, {9, 0}}, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& t : cases) {
        Nurbs c;
        SetCurve(c, t.order, t.ctrl, t.w, t.knots);
        const std::vector<double> w = t.w.empty() ? std::vector<double>(t.ctrl.size(), 1) : t.w;
        Owned<Point> pts;
        Owned<double> bw;
        const int n = qo2DNurbs_MakeBezeir(&c.f, &pts.p, &bw.p);
        const int d = t.order - 1;
        std::vector<double> breaks;  // the distinct knots of the range
        // Walks u(d) to u(n) and keeps each value once, as a repeated knot bounds no piece of its
        // own. For the double knot it reads 0, 0.5, 0.5, 1 and keeps three breaks, so two pieces
        // and 2 * 3 + 1 = 7 points.
        for (std::size_t i = d; i <= t.ctrl.size(); ++i)
            if (breaks.empty() || t.knots[i] > breaks.back()) breaks.push_back(t.knots[i]);
        const int pieces = static_cast<int>(breaks.size()) - 1;
        ASSERT_EQ(n, pieces * d + 1);
        for (int j = 0; j < pieces; ++j) {
            // Both ends of s are tested, so an inner break is checked twice, as the end of one
            // piece and the start of the next; the two share the control point between them.
            for (int k = 0; k <= 10; ++k) {
                const double s = k / 10.0;
                double x = 0, y = 0, sum = 0, bin = 1;
                for (int i = 0; i <= d; ++i) {
                    // Builds the binomial coefficient from the one before it; for d = 3 the values
                    // are 1, 3, 3, 1. Multiplying before dividing keeps each step a whole number.
                    if (i > 0) bin = bin * (d - i + 1) / i;
                    const double b =
                        bin * std::pow(s, i) * std::pow(1 - s, d - i) * bw.p[j * d + i];
                    x += b * pts.p[j * d + i].x;
                    y += b * pts.p[j * d + i].y;
                    sum += b;
                }
                const double u = breaks[j] + (breaks[j + 1] - breaks[j]) * s;
                const Point e = Evaluate(t.ctrl, w, t.knots, t.order, u);
                EXPECT_NEAR(Distance({x / sum, y / sum}, e), 0, 1e-12) << j << " " << s;
            }
        }
    }
}

TEST(Qo2DNurbsQueries, LinesTangentsAndTheClassTable) {
    // The last two points are out of order along the line, so the end of the list is not the
    // farthest point from the first.
    const Point line[] = {{0, 0}, {1, 1}, {3, 3}, {2, 2}};
    // The middle point lies about 7.1e-6 from the diagonal, just beyond the tolerance of 1e-6.
    const Point bent[] = {{0, 0}, {1, 1.00001}, {3, 3}};
    const Point dot[] = {{2, 2}, {2, 2}};
    EXPECT_EQ(qo2DNurbs_IsCreateLine(4, line), 1);
    EXPECT_EQ(qo2DNurbs_IsCreateLine(3, bent), 0);
    EXPECT_EQ(qo2DNurbs_IsCreateLine(2, dot), 0);
    EXPECT_EQ(qo2DNurbs_IsCreateLine(1, line), 0);

    Nurbs c;
    // SetOrder returns the previous order, which is 0 on a new curve.
    EXPECT_EQ(qo2DNurbs_SetOrder(&c.f, 4), 0);
    EXPECT_EQ(qo2DNurbs_SetOrder(&c.f, 3), 4);
    Point s, e;
    EXPECT_EQ(qo2DNurbs_GetTangentVector(&c.f, &s, &e), 0);
    const Point pts[] = {{0, 0}, {1, 0}, {2, 1}};
    const Point up{0, 3};
    qo2DNurbs_SetPassPoints(&c.f, 3, pts, &up, nullptr);
    // A null output is skipped, and the start tangent alone is enough for a result of 1.
    EXPECT_EQ(qo2DNurbs_GetTangentVector(&c.f, &s, nullptr), 1);
    EXPECT_EQ(s.y, 1.0);
    EXPECT_EQ(qo2DNurbs_DeleteContents(&c.f), 0);
    EXPECT_EQ(qo2DNurbs_GetType(&c.f), 0);
    // DeleteContents drops the points and tangents but leaves the order, so the curve can be
    // refilled without setting it again.
    EXPECT_EQ(qo2DNurbs_GetOrder(&c.f), 3);
    EXPECT_EQ(qo2DNurbs_GetTangentVector(&c.f, &s, &e), 0);

    EXPECT_EQ(qo2DNurbs_IsEnable(), 1);
    EXPECT_EQ(qo2DNurbs_ClassTable.fieldsSize, static_cast<int>(sizeof(Qo2DNurbsFields)));
    // The table's slots must follow the enum's order, since an address is found by its index
    // alone.
    EXPECT_EQ(qo2DNurbs_ClassTable.entries[kQo2DNurbsMakePolyline],
              reinterpret_cast<void*>(&qo2DNurbs_MakePolyline));
    EXPECT_NE(qo2DNurbs_GetInstance(), nullptr);
}

}  // namespace
