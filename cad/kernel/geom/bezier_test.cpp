#include "cad/kernel/geom/bezier.h"

#include <gtest/gtest.h>

#include <chrono>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/point_array.h"

namespace {

double Distance(DPoint a, DPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The curve point by de Casteljau's construction, independent of the Bernstein form.
DPoint Casteljau(const DPoint* p, double t) {
    DPoint q[4] = {p[0], p[1], p[2], p[3]};
    for (int r = 1; r < 4; ++r)
        for (int i = 0; i < 4 - r; ++i)
            q[i] = {(1 - t) * q[i].x + t * q[i + 1].x, (1 - t) * q[i].y + t * q[i + 1].y};
    return q[0];
}

CDPointArray Array(const std::vector<DPoint>& pts) {
    return CDPointArray(pts.data(), static_cast<int>(pts.size()));
}

std::vector<DPoint> Points(const CDPointArray& a) {
    std::vector<DPoint> v;
    for (int i = 0; i < a.GetCount(); ++i) v.push_back(a[i]);
    return v;
}

// The distance of p from the polyline.
double DistanceToPolyline(const std::vector<DPoint>& line, DPoint p) {
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const DPoint a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
        t = std::fmax(0, std::fmin(1, t));
        best = std::fmin(best, Distance(p, {a.x + t * dx, a.y + t * dy}));
    }
    return best;
}

TEST(CBezierCurve3, EvaluationStraightnessAndError) {
    const DPoint curved[4] = {{0, 0}, {1, 3}, {4, 3}, {6, -1}};
    const CBezierCurve3 c(curved);
    EXPECT_EQ(c.IsStraightLine(), 0);
    for (double t : {-0.5, 0.0, 0.25, 0.5, 1.0, 1.7}) {
        const DPoint e = Casteljau(curved, t);
        EXPECT_NEAR(c.GetX(t), e.x, 1e-12) << t;
        EXPECT_NEAR(c.GetY(t), e.y, 1e-12) << t;
    }
    // The x-first constructor takes the same points.
    const CBezierCurve3 same(0, 1, 4, 6, 0, 3, 3, -1);
    EXPECT_EQ(same.GetY(0.3), c.GetY(0.3));
    CBezierCurve3 copy;
    EXPECT_EQ(copy.GetX(0.5), 0);
    copy = c;
    EXPECT_EQ(copy.GetX(0.7), c.GetX(0.7));

    const DPoint line[4] = {{0, 0}, {1, 1}, {5, 5}, {2, 2}};
    EXPECT_EQ(CBezierCurve3(line).IsStraightLine(), 1);
    const DPoint nearly[4] = {{0, 0}, {1, 1}, {5, 5.00001}, {2, 2}};  // cross product 1e-5
    EXPECT_EQ(CBezierCurve3(nearly).IsStraightLine(), 0);

    // The flat arch (0,0) (0,1) (4,1) (4,0): its middle point (2, 0.75) lies 0.75 from the
    // chord from t = 0 to 1, inside the circle over the chord.
    const DPoint arch[4] = {{0, 0}, {0, 1}, {4, 1}, {4, 0}};
    const CBezierCurve3 a(arch);
    EXPECT_DOUBLE_EQ(a.GetError(0, 0.5, 1), 0.75);
    // Four times as high, the middle point (2, 3) lies outside that circle.
    const DPoint high[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    EXPECT_EQ(CBezierCurve3(high).GetError(0, 0.5, 1), -9999);
    // A chord of at most 1e-8 squared gives that square.
    const double dx = a.GetX(0.5 + 1e-6) - a.GetX(0.5), dy = a.GetY(0.5 + 1e-6) - a.GetY(0.5);
    EXPECT_DOUBLE_EQ(a.GetError(0.5, 0.5, 0.5 + 1e-6), dx * dx + dy * dy);
}

TEST(CBezierCurve3, AddControlPoints) {
    struct Case {
        const char* name;
        std::vector<DPoint> in;
        unsigned long flags;
        std::vector<DPoint> out;
    };
    const std::vector<Case> cases = {
        {"two points stay", {{0, 0}, {1, 1}}, 0x1003, {{0, 0}, {1, 1}}},
        {"three points completed",
         {{0, 0}, {2, 0}, {4, 0}},
         0x1000,
         {{0, 0}, {1, 0}, {3, 0}, {4, 0}}},
        {"no completion without the flag", {{0, 0}, {2, 0}, {4, 0}}, 0, {{0, 0}, {2, 0}, {4, 0}}},
        {"a trailing group of three",
         {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 2}, {6, 2}},
         0x1000,
         {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {3.5, 1}, {5, 2}, {6, 2}}},
        // The closing point is appended: 4 points, one whole segment.
        {"closed", {{0, 0}, {2, 0}, {2, 2}}, 0x1001, {{0, 0}, {2, 0}, {2, 2}, {0, 0}}},
        {"closed already",
         {{0, 0}, {2, 0}, {2, 2}, {0, 0}},
         0x1001,
         {{0, 0}, {2, 0}, {2, 2}, {0, 0}}},
        // Each bent joint gets a new joint half way from its previous control point and
        // becomes a control point; the count 9 is then brought to 13 by splitting the
        // quadratic at index 4 and then the one at index 7.
        {"smooth",
         {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 2}, {6, 2}, {7, 0}},
         0x1002,
         {{0, 0},
          {1, 1},
          {2, 1},
          {2.5, 0.5},
          {3, 0},
          {3.5, 1},
          {4, 1.5},
          {4.5, 2},
          {4.75, 2},
          {5.125, 2},
          {5.5, 2},
          {6, 2},
          {7, 0}}},
        // A straight joint needs no new point.
        {"smooth straight joint",
         {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 0}},
         0x1002,
         {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 0}}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        std::vector<DPoint> buf = t.in;
        buf.resize(2 * t.in.size() + 5);
        const int n =
            CBezierCurve3::AddControlPoints(static_cast<int>(t.in.size()), buf.data(), t.flags);
        ASSERT_EQ(n, static_cast<int>(t.out.size()));
        for (int i = 0; i < n; ++i) EXPECT_NEAR(Distance(buf[i], t.out[i]), 0, 1e-12) << i;
    }
}

TEST(CBezierCurve3, AddControlPointsSmoothClosedGivesWholeTangentSegments) {
    for (int n = 3; n <= 9; ++n) {
        SCOPED_TRACE(n);
        std::vector<DPoint> buf(2 * n + 5);
        for (int i = 0; i < n; ++i)
            buf[i] = {std::cos(i * 2.4) * (3 + i), std::sin(i * 2.4) * (3 + i)};
        const int count = CBezierCurve3::AddControlPoints(n, buf.data(), 0x1003);
        ASSERT_LE(count, 2 * n + 5);
        EXPECT_EQ((count - 1) % 3, 0);
        EXPECT_NEAR(Distance(buf[0], buf[count - 1]), 0, 1e-12);
        // Every inner joint lies on the line of its two control points.
        for (int j = 3; j + 1 < count; j += 3) {
            const DPoint a = buf[j - 1], m = buf[j], b = buf[j + 1];
            EXPECT_NEAR((b.x - a.x) * (m.y - a.y) - (b.y - a.y) * (m.x - a.x), 0, 0.001) << j;
        }
    }
}

TEST(CBezierCurve3, GenerateBezier3SmallInputs) {
    CDPointArray out;
    out.Add(DPoint{9, 9});
    EXPECT_EQ(CBezierCurve3::GenerateBezier3(CDPointArray(), out, 0, 0), -1);
    EXPECT_EQ(out.GetCount(), 0);
    const std::vector<DPoint> two = {{0, 0}, {3, 4}};
    EXPECT_EQ(CBezierCurve3::GenerateBezier3(Array(two), out, 0, 0), 2);
    EXPECT_EQ(out[1].y, 4);
    // Fewer than three distinct points: those points.
    const std::vector<DPoint> repeated = {{0, 0}, {0, 0}, {3, 4}, {3, 4}, {3, 4}};
    EXPECT_EQ(CBezierCurve3::GenerateBezier3(Array(repeated), out, 0, 0), 2);
    EXPECT_EQ(out[1].x, 3);
    // Three collinear points: one straight segment, its two ends.
    const std::vector<DPoint> collinear = {{0, 0}, {2, 1}, {4, 2}};
    ASSERT_EQ(CBezierCurve3::GenerateBezier3(Array(collinear), out, 0, 0), 2);
    EXPECT_EQ(Distance(out[1], {4, 2}), 0);
}

// A file's points and tolerance can ask for millions of points: a segment measures at
// most 65,536 chords, so that many points at the most come, appended in linear time (the
// array's step of at most 1024 points copied them over and over), and the curve still
// ends on its last point. The eight points asked for 8.2 million points (1.1 s, half a
// minute in the fuzz target under the sanitizers).
TEST(CBezierCurve3, GenerateBezier3MeasuresAtMost65536ChordsASegment) {
    struct Case {
        std::vector<DPoint> pts;
        unsigned long flags;
        double tol;
        int most;
    };
    const Case cases[] = {
        {{{0, 0}, {1e6, 3e6}, {4e6, 3e6}, {6e6, -1e6}}, 0, 2e-6, 65536 + 2},
        {{{0.001, 1e9}, {1e9, 37}, {2, 0}, {2, 1e-10}, {0.5, 1e9}, {1e9, 3.7}, {3.7, -1e6}, {1.37e-7, 100}},
         3,
         1e-4,
         6 * 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pts.size());
        CDPointArray out;
        const auto start = std::chrono::steady_clock::now();
        const int n = CBezierCurve3::GenerateBezier3(Array(c.pts), out, c.flags, c.tol);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        EXPECT_GT(n, 10000);
        EXPECT_LE(n, c.most);
        EXPECT_EQ(out.GetCount(), n);
    }
    CDPointArray open;
    const int n = CBezierCurve3::GenerateBezier3(Array(cases[0].pts), open, 0, 2e-6);
    EXPECT_EQ(Distance(open[n - 1], cases[0].pts[3]), 0);
}

// The finest curves that drawings ask for (a tolerance of 5e-9 of the curve's size, some
// 25,000 chords a segment) are followed within the tolerance to their end: the bound on
// chords cuts none of them short.
TEST(CBezierCurve3, GenerateBezier3FollowsAFineToleranceOnALargeCurveWhole) {
    const std::vector<DPoint> pts = {{0, 0}, {1e6, 3e6}, {4e6, 3e6}, {6e6, -1e6}, {7e6, -3e6}, {1e7, 0}, {9e6, 4e6}};
    const double tol = 0.05;
    CDPointArray out;
    const int n = CBezierCurve3::GenerateBezier3(Array(pts), out, 0, tol);
    ASSERT_GT(n, 20000);
    const std::vector<DPoint> line = Points(out);
    EXPECT_EQ(Distance(line.back(), pts[6]), 0);
    for (int seg = 0; seg < 2; ++seg)
        for (int i = 0; i <= 200; ++i) {
            const DPoint c = Casteljau(&pts[3 * seg], i / 200.0);
            ASSERT_LT(DistanceToPolyline(line, c), 4 * tol) << seg << " " << i;
        }
}

TEST(CBezierCurve3, GenerateBezier3FollowsTheCurveWithinTheTolerance) {
    const std::vector<DPoint> pts = {{0, 0},    {10, 30}, {40, 30}, {60, -10},
                                     {70, -30}, {100, 0}, {90, 40}};
    for (double tol : {0.5, 0.05, 0.001}) {
        SCOPED_TRACE(tol);
        CDPointArray out;
        const int n = CBezierCurve3::GenerateBezier3(Array(pts), out, 0, tol);
        ASSERT_GT(n, 4);
        const std::vector<DPoint> line = Points(out);
        EXPECT_EQ(Distance(line.front(), pts[0]), 0);
        EXPECT_EQ(Distance(line.back(), pts[6]), 0);
        // The curve stays near the polyline (the last piece of a segment runs on to its end
        // unmeasured, by less than one step), and every output point lies on the curve.
        for (int seg = 0; seg < 2; ++seg)
            for (int i = 0; i <= 400; ++i) {
                const DPoint c = Casteljau(&pts[3 * seg], i / 400.0);
                EXPECT_LT(DistanceToPolyline(line, c), 4 * tol) << seg << " " << i;
            }
        for (const DPoint& p : line) {
            double best = 1e300;
            for (int seg = 0; seg < 2; ++seg)
                for (int i = 0; i <= 4000; ++i)
                    best = std::fmin(best, Distance(p, Casteljau(&pts[3 * seg], i / 4000.0)));
            EXPECT_LT(best, 0.05);
        }
        // A finer tolerance never gives fewer points.
        CDPointArray finer;
        EXPECT_GE(CBezierCurve3::GenerateBezier3(Array(pts), finer, 0, tol / 10), n);
    }
    // A tolerance of 0 means 0.0001 of the polygon's length.
    double length = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) length += Distance(pts[i], pts[i - 1]);
    CDPointArray byDefault, explicitTol;
    CBezierCurve3::GenerateBezier3(Array(pts), byDefault, 0, 0);
    CBezierCurve3::GenerateBezier3(Array(pts), explicitTol, 0, 0.0001 * length);
    EXPECT_EQ(Points(byDefault).size(), Points(explicitTol).size());
    // A caller's own completion flag changes nothing: the left-over group of six points
    // is completed once.
    const std::vector<DPoint> six(pts.begin(), pts.end() - 1);
    CDPointArray completed, plain;
    CBezierCurve3::GenerateBezier3(Array(six), completed, 0x1000, 0);
    CBezierCurve3::GenerateBezier3(Array(six), plain, 0, 0);
    EXPECT_EQ(Distance(plain[plain.GetCount() - 1], six.back()), 0);
    ASSERT_EQ(completed.GetCount(), plain.GetCount());
    for (int i = 0; i < completed.GetCount(); ++i) EXPECT_EQ(Distance(completed[i], plain[i]), 0);
}

// A chord whose error equals the tolerance is within it, one a unit in the last place
// above is beyond: at the first chord (0 to the step of 0.01) that decides whether the
// step stays (the next point at 0.01) or halves (the next point at 0.005), at every scale.
TEST(CBezierCurve3, GenerateBezier3TakesAChordExactlyAtTheTolerance) {
    const std::vector<std::vector<DPoint>> curves = {
        {{0, 0}, {1, 3}, {4, 3}, {6, -1}},
        {{0, 0}, {0.01, 0.03}, {0.04, 0.03}, {0.06, -0.01}},
        {{0, 0}, {0.37, 1.11}, {1.48, 1.11}, {2.22, -0.37}},
        {{0, 0}, {1e6, 3e6}, {4e6, 3e6}, {6e6, -1e6}},
    };
    for (const std::vector<DPoint>& pts : curves) {
        SCOPED_TRACE(pts[1].y);
        const CBezierCurve3 c(pts.data());
        const double atTol = c.GetError(0, 0.005, 0.01);
        ASSERT_GT(c.GetError(0, 0.01, 0.02), std::nextafter(atTol, 1e300));
        const struct {
            double tol;
            double next;
        } cases[] = {{atTol, 0.01}, {std::nextafter(atTol, 1e300), 0.01}, {std::nextafter(atTol, 0.0), 0.005}};
        for (const auto& k : cases) {
            CDPointArray out;
            ASSERT_GT(CBezierCurve3::GenerateBezier3(Array(pts), out, 0, k.tol), 2);
            EXPECT_EQ(out[1].x, c.GetX(k.next)) << k.tol;
            EXPECT_EQ(out[1].y, c.GetY(k.next)) << k.tol;
        }
    }
}

// The step search on one open segment, plainly from the curve's own evaluation: the
// points where the chords start, each (GetX, GetY) at its parameter, and the chord test
// GetError within the tolerance.
std::vector<DPoint> PlainStepSearch(const CBezierCurve3& c, double tol) {
    auto measure = [&](double a, double b) {
        const double e = c.GetError(a, (a + b) / 2, b);
        return e == -9999 ? -1 : e <= tol ? 0 : 1;
    };
    std::vector<DPoint> pts = {{c.X[0], c.Y[0]}};
    double a = 0, h = 0.01, b = 0.01;
    while (b < 1) {
        int e = measure(a, b);
        int k = 0;
        bool finished = false;
        while (e == 0) {
            if (b + h >= 1) {
                finished = true;
                break;
            }
            b += h;
            e = measure(a, b);
            ++k;
        }
        if (finished) break;
        if (e < 0) b = a + h * (k / 2 + 2);
        if (b >= 1) break;
        if (k > 0) {
            a = b - h;
            pts.push_back({c.GetX(a), c.GetY(a)});
            b = a + h;
        } else {
            if (h / 2 < 1e-7) break;
            h /= 2;
            b = a + h;
        }
    }
    pts.push_back({c.X[3], c.Y[3]});
    return pts;
}

// The flattening lands on the very doubles of the curve's own evaluation, chord for chord:
// stored polylines keep their bytes however the points are computed. Random segments at
// several scales, folded ones included, parabolas whose chord error meets the tolerance
// exactly, a long chain, and a pen stroke's curve in millimetres with the kernel's fine
// step.
TEST(CBezierCurve3, GenerateBezier3GivesTheBitsOfThePlainStepSearch) {
    std::mt19937 random(20261229);
    std::uniform_real_distribution<double> unit(-1, 1);
    struct Case {
        std::vector<DPoint> pts;
        double tol;
    };
    std::vector<Case> cases;
    const double mm = 25.4 / 72;
    cases.push_back({{{1 * mm, 0}, {2 * mm, 1 * mm}, {3 * mm, 2 * mm}, {4 * mm, 0}}, 5 * mm * 0.000025});
    for (double scale : {0.5, 1.0, 37.0, 1e4})
        for (double fine : {1e-2, 1e-3, 1e-5})
            for (int i = 0; i < 12; ++i) {
                std::vector<DPoint> pts;
                for (int j = 0; j < 4; ++j) pts.push_back({scale * unit(random), scale * unit(random)});
                cases.push_back({pts, scale * fine});
            }
    // Parabolas with their vertex half way along the first chord, whose error is then all
    // of the bound the search may take without measuring the chord: the tolerance at that
    // error and a unit in the last place either side, near the origin and far from it.
    for (int j : {0, 2})
        for (double offset : {0.0, 1e4}) {
            const double h = 0.01 / (1 << j), k = 3;
            const DPoint q1{1, -h / 2 * k}, q2{2, k * (1 - h)};
            std::vector<DPoint> pts = {{0, 0},
                                       {2 * q1.x / 3, 2 * q1.y / 3},
                                       {q2.x + 2 * (q1.x - q2.x) / 3, q2.y + 2 * (q1.y - q2.y) / 3},
                                       q2};
            for (DPoint& p : pts) p = {p.x + offset, p.y + offset};
            const double atTol = CBezierCurve3(pts.data()).GetError(0, h / 2, h);
            for (double tol : {atTol, std::nextafter(atTol, 0.0), std::nextafter(atTol, 1.0)}) cases.push_back({pts, tol});
        }
    // A chain of ten segments: each segment's search in turn, the joints once.
    std::vector<DPoint> chain;
    for (int j = 0; j < 31; ++j) chain.push_back({37 * unit(random), 37 * unit(random)});
    cases.push_back({chain, 0.037});
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.pts[1].x << " " << k.tol);
        ASSERT_EQ(ZERO(k.tol), 0);  // a tolerance the search takes as given
        std::vector<DPoint> want;
        for (std::size_t j = 0; j + 3 < k.pts.size(); j += 3) {
            const CBezierCurve3 c(&k.pts[j]);
            ASSERT_EQ(c.IsStraightLine(), 0);
            const std::vector<DPoint> segment = PlainStepSearch(c, k.tol);
            want.insert(want.end(), segment.begin(), j + 4 < k.pts.size() ? segment.end() - 1 : segment.end());
        }
        CDPointArray out;
        CBezierCurve3::GenerateBezier3(Array(k.pts), out, 0, k.tol);
        const std::vector<DPoint> got = Points(out);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].x, want[i].x) << i;
            ASSERT_EQ(got[i].y, want[i].y) << i;
        }
    }
}

TEST(CBezierCurve3, GenerateBezier3Joints) {
    // Two straight segments: each appends both ends, the shared joint comes twice.
    const std::vector<DPoint> straight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    CDPointArray out;
    ASSERT_EQ(CBezierCurve3::GenerateBezier3(Array(straight), out, 0, 0), 4);
    EXPECT_EQ(out[1].x, 3);
    EXPECT_EQ(out[2].x, 3);
    EXPECT_EQ(out[3].x, 6);

    // Closed with the last point unlike the first: the first point is appended, so the
    // outline curves back to it (its closing point is not repeated).
    const std::vector<DPoint> open3 = {{0, 0}, {10, 10}, {20, 0}};
    ASSERT_GT(CBezierCurve3::GenerateBezier3(Array(open3), out, 0x1, 0.01), 3);
    const std::vector<DPoint> closed = Points(out);
    EXPECT_EQ(Distance(closed.front(), {0, 0}), 0);
    EXPECT_GT(Distance(closed.back(), {0, 0}), 0);
    std::vector<DPoint> ring = closed;
    ring.push_back(closed.front());
    const DPoint ctrl[4] = {{0, 0}, {10, 10}, {20, 0}, {0, 0}};
    for (int i = 0; i <= 40; ++i)
        EXPECT_LT(DistanceToPolyline(ring, Casteljau(ctrl, i / 40.0)), 0.02);

    // One point after the last whole segment: an open outline ends there.
    const std::vector<DPoint> tail = {{0, 0}, {0, 4}, {4, 4}, {4, 0}, {8, -3}};
    ASSERT_GT(CBezierCurve3::GenerateBezier3(Array(tail), out, 0, 0.01), 3);
    const std::vector<DPoint> t = Points(out);
    EXPECT_EQ(Distance(t[t.size() - 2], {4, 0}), 0);  // the joint, once
    EXPECT_EQ(Distance(t.back(), {8, -3}), 0);
    // 0x2000: no straight piece to it.
    CBezierCurve3::GenerateBezier3(Array(tail), out, 0x2000, 0.01);
    EXPECT_EQ(Distance(out[out.GetCount() - 1], {4, 0}), 0);
    // Closed: the trailing point is the first point, left to the closed polyline.
    const std::vector<DPoint> square = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    CBezierCurve3::GenerateBezier3(Array(square), out, 0x1, 0.01);
    EXPECT_EQ(Distance(out[out.GetCount() - 1], {4, 0}), 0);
}

// The form into a kept vector gives the array form's points and count: the vector starts
// with another curve's points, more of them than the next curve makes.
TEST(CBezierCurve3, GenerateBezier3IntoAKeptVectorGivesTheArrayFormsPoints) {
    const std::vector<std::vector<DPoint>> inputs = {
        {{0, 0}, {1, 3}, {2, -1}, {3, 0.5}, {4, 6}, {5, 1}, {7, 2}},  // two segments
        {{0, 0}, {1, 3}, {2, -1}, {3, 0.5}, {4, 2}},                  // a trailing point
        {{0, 0}, {0, 4}, {4, 4}, {4, 0}},
        {{5, 5}, {5, 5}, {5, 5.0000001}, {5, 5}},                     // too few distinct points
        {{1, 1}, {2, 2}},
        {{1e12, 1e12}, {1e12 + 3, 1e12 + 7}, {1e12 + 9, 1e12 + 2}, {1e12 + 12, 1e12}},
    };
    std::vector<DPoint> kept;
    CDPointArray big;
    CBezierCurve3::GenerateBezier3(Array({{0, 0}, {30, 90}, {60, -90}, {90, 0}}), big, 0, 1e-4);
    for (const unsigned long flags : {0x0UL, 0x1UL, 0x2UL, 0x3UL, 0x2000UL})
        for (const double tol : {0.0, 1e-3, 0.2})
            for (const std::vector<DPoint>& in : inputs) {
                SCOPED_TRACE(testing::Message() << "flags " << flags << " tol " << tol << " points " << in.size());
                kept.assign(static_cast<const DPoint*>(big), static_cast<const DPoint*>(big) + big.GetCount());
                ASSERT_GT(kept.size(), 100u);
                CDPointArray out;
                const int want = CBezierCurve3::GenerateBezier3(Array(in), out, flags, tol);
                ASSERT_EQ(CBezierCurve3::GenerateBezier3(in.data(), static_cast<int>(in.size()), kept, flags, tol), want);
                ASSERT_EQ(static_cast<int>(kept.size()), out.GetCount());
                for (int i = 0; i < out.GetCount(); ++i) {
                    ASSERT_EQ(kept[static_cast<std::size_t>(i)].x, out[i].x) << i;
                    ASSERT_EQ(kept[static_cast<std::size_t>(i)].y, out[i].y) << i;
                }
            }
    EXPECT_EQ(CBezierCurve3::GenerateBezier3(nullptr, 0, kept, 0, 0.1), -1);
    EXPECT_TRUE(kept.empty());
}

TEST(CBezierCurve3, GenerateBezier3EndsOnCurvesItCannotMeasure) {
    // Far from the origin the rounding of the chord error exceeds the tolerance at every
    // step; a curve with a non-finite point has no measurable error at all. Both finish.
    const std::vector<DPoint> far = {
        {1e12, 1e12}, {1e12 + 3, 1e12 + 7}, {1e12 + 9, 1e12 + 2}, {1e12 + 12, 1e12}};
    CDPointArray out;
    EXPECT_GE(CBezierCurve3::GenerateBezier3(Array(far), out, 0, 1e-6), 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<DPoint> broken = {{0, 0}, {1, nan}, {3, 1}, {4, 0}};
    EXPECT_GE(CBezierCurve3::GenerateBezier3(Array(broken), out, 0, 0), 2);
    // Coordinates whose squares overflow (found by fuzzing a stored polyline): the step
    // search took millions of points; such a segment stays its chord.
    const std::vector<DPoint> huge = {
        {4.869e242, 5.79e77}, {1.4e-135, 5.79e77}, {0, 0}, {8.9e-308, 9e-308}, {1, 2}};
    EXPECT_LE(CBezierCurve3::GenerateBezier3(Array(huge), out, 3, 4.869e238), 16);
}

}  // namespace
