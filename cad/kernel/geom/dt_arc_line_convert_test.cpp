#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

using namespace cad::geom::testing;

// Points on the circle about c with radius r from angle a0 to a1 (degrees), n chords.
std::vector<DPoint> Sampled(DPoint c, double r, double a0, double a1, int n) {
    std::vector<DPoint> out;
    for (int i = 0; i <= n; ++i) {
        const double t = (a0 + (a1 - a0) * i / n) * M_PI / 180.0;
        out.push_back(DPoint{c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    return out;
}

CDtPolyLine Poly(const std::vector<DPoint>& pts, int closed = 0) {
    return CDtPolyLine(pts.data(), static_cast<int>(pts.size()), closed);
}

double RadiusOf(const CDtArcLine& c, int i) {
    DPoint p;
    double r;
    c.GetPoint(i, &p, &r);
    return r;
}

TEST(CDtArcLineConvert, AddsPolylinePoints) {
    const std::vector<DPoint> pts{{0, 0}, {1, 0}, {1, 1}};
    TestChain c;
    c.AddDt(Poly(pts));
    EXPECT_EQ(c.GetCount(), 3);
    c.AddDt(Poly(pts, 1));
    ASSERT_EQ(c.GetCount(), 7);  // a closed polyline repeats its first point
    DPoint p;
    c.GetPoint(6, &p, nullptr);
    ExpectPoint(p, 0, 0, 0);
    EXPECT_EQ(c.IsClose(), 0);
}

TEST(CDtArcLineConvert, SampledArcsBecomeArcItems) {
    TestChain c;
    ASSERT_EQ(c.Convert(Poly(Sampled({1, 2}, 5, 0, 180, 12)), 1e-9, 0.0), 1);
    ASSERT_EQ(c.GetCount(), 2);
    EXPECT_NEAR(RadiusOf(c, 1), -5.0, 1e-9);  // counter-clockwise
    EXPECT_NEAR(c.GetLength(), 5 * M_PI, 1e-9);

    ASSERT_EQ(c.Convert(Poly(Sampled({0, 0}, 3, 90, -180, 18)), 1e-9, 0.0), 1);
    EXPECT_GE(c.GetCount(), 3);  // 270 degrees take at least two arcs
    EXPECT_NEAR(c.GetLength(), 3 * 1.5 * M_PI, 1e-9);
    for (int i = 1; i < c.GetCount(); ++i) EXPECT_NEAR(RadiusOf(c, i), 3.0, 1e-9);

    ASSERT_EQ(c.Convert(Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3.5, 0}}), 1e-9, 0.0), 1);
    ASSERT_EQ(c.GetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(RadiusOf(c, i), 0.0);

    EXPECT_EQ(c.Convert(CDtPolyLine(), 1e-9, 0.0), 0);
    EXPECT_EQ(c.Convert(CDtPolyLine(), 1e-9, 10.0), 0);
    const DPoint one{1, 1};
    EXPECT_EQ(c.Convert(CDtPolyLine(&one, 1, 0), 1e-9, 10.0), 0);  // no segment
    EXPECT_EQ(c.Convert(CDtPolyLine(&one, 1, 0), 1e-9, 0.0), 1);
    EXPECT_EQ(c.GetCount(), 1);
}

TEST(CDtArcLineConvert, ToleranceDecidesWhatLiesOnOneCircle) {
    std::vector<DPoint> pts = Sampled({0, 0}, 10, 0, 120, 8);
    pts[4].x += 1e-5;  // off the circle by 1e-5
    TestChain c;
    ASSERT_EQ(c.Convert(Poly(pts), 0.0, 0.0), 1);  // the error distance, 1e-6
    EXPECT_GT(c.GetCount(), 2);
    ASSERT_EQ(c.Convert(Poly(pts), 1e-4, 0.0), 1);
    EXPECT_EQ(c.GetCount(), 2);
}

TEST(CDtArcLineConvert, AngleLimitKeepsCornersAndSpacing) {
    // A quarter about the origin, then a clockwise quarter about (10, 10): a sharp corner at
    // (0, 10).
    std::vector<DPoint> pts = Sampled({0, 0}, 10, 0, 90, 6);
    const std::vector<DPoint> second = Sampled({10, 10}, 10, 180, 90, 6);
    pts.insert(pts.end(), second.begin() + 1, second.end());
    TestChain c;
    ASSERT_EQ(c.Convert(Poly(pts), 1e-9, 30.0), 1);
    ASSERT_EQ(c.GetCount(), 3);  // the corner is stored once
    DPoint corner;
    c.GetPoint(1, &corner, nullptr);
    ExpectPoint(corner, 0, 10);
    EXPECT_NEAR(RadiusOf(c, 1), -10.0, 1e-9);
    EXPECT_NEAR(RadiusOf(c, 2), 10.0, 1e-9);
    EXPECT_NEAR(c.GetLength(), 10 * M_PI, 1e-9);

    // Points of one circle, the last segment six times as long as the others: fitted as one
    // arc without a limit, never across that segment with one.
    const std::vector<DPoint> uneven{
        Sampled({0, 0}, 10, 0, 0, 1)[0], Sampled({0, 0}, 10, 10, 10, 1)[0],
        Sampled({0, 0}, 10, 20, 20, 1)[0], Sampled({0, 0}, 10, 80, 80, 1)[0]};
    ASSERT_EQ(c.Convert(Poly(uneven), 1e-9, 0.0), 1);
    EXPECT_EQ(c.GetCount(), 2);
    ASSERT_EQ(c.Convert(Poly(uneven), 1e-9, 45.0), 1);
    ASSERT_EQ(c.GetCount(), 3);
    EXPECT_EQ(RadiusOf(c, 2), 0.0);
}

TEST(CDtArcLineConvert, ClosedPolylines) {
    // A closed 12-gon on a circle: two half circles, closed.
    std::vector<DPoint> ring = Sampled({5, 5}, 2, 0, 360, 12);
    ring.pop_back();
    TestChain c;
    ASSERT_EQ(c.Convert(Poly(ring, 1), 1e-9, 0.0), 1);
    EXPECT_EQ(c.IsClose(), 1);
    EXPECT_EQ(c.GetCount(), 2);
    EXPECT_EQ(c.IsCircle(), 1);
    EXPECT_NEAR(c.GetLength(), 4 * M_PI, 1e-9);

    // Closing through the last window: an arc of at most a half circle over the last point
    // back to point 0 is the closing piece.
    TestChain t;
    ASSERT_EQ(t.Convert(Poly({{0, 0}, {4, 0}, {8, 0}, {6, 3}}, 1), 1e-9, 0.0), 1);
    EXPECT_EQ(t.IsClose(), 1);
    ASSERT_EQ(t.GetCount(), 3);
    EXPECT_NEAR(RadiusOf(t, 0), -std::hypot(4.0, 0.5), 1e-9);
    // Only point 0 left after the last window: still closed, with a straight closing piece.
    TestChain s;
    ASSERT_EQ(s.Convert(Poly({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 1), 1e-9, 0.0), 1);
    EXPECT_EQ(s.IsClose(), 1);
    EXPECT_EQ(s.GetCount(), 5);
    EXPECT_EQ(RadiusOf(s, 0), 0.0);
    EXPECT_NEAR(s.GetLength(), 4 + std::sqrt(8.0), 1e-9);
    // With an angle limit the chain stays open and ends at point 0.
    TestChain open;
    ASSERT_EQ(open.Convert(Poly(ring, 1), 1e-9, 45.0), 1);
    EXPECT_EQ(open.IsClose(), 0);
    DPoint a, b;
    ASSERT_EQ(open.GetTipPoint(&a, &b), 1);
    ExpectPoint(a, b.x, b.y);

    // A chain that is closed already gets the same closing piece as a new one: the closing
    // arc of the last window, the arc grown up to point 0, the straight closing piece.
    const CDtPolyLine closing[] = {Poly({{0, 0}, {4, 0}, {8, 0}, {6, 3}}, 1), Poly(ring, 1),
                                   Poly({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 1)};
    for (const CDtPolyLine& pl : closing) {
        TestChain fresh;
        ASSERT_EQ(fresh.Convert(pl, 1e-9, 0.0), 1);
        TestChain reused = Chain({{{9, 9}, 0}, {{10, 9}, 0}, {{10, 10}, 0}}, true);
        ASSERT_EQ(reused.Convert(pl, 1e-9, 0.0), 1);
        EXPECT_EQ(reused, fresh) << pl.GetCount();
        EXPECT_NEAR(reused.GetLength(), fresh.GetLength(), 1e-12) << pl.GetCount();
    }
}

TEST(CDtArcLineConvert, RealShapesSampledAndFittedAgain) {
    for (const auto& sh : LoadShapes()) {
        const TestChain chain = BuildChain(sh);
        // The shape as a polyline: each line by its ends, each arc by eight chords.
        std::vector<DPoint> pts;
        CDtLineArc piece;
        for (int k = 0; chain.GetDt(k, &piece) != 0; ++k) {
            DPoint s;
            piece.GetTipPoint(&s, nullptr);
            DPoint start;
            chain.GetPoint(k, &start, nullptr);
            pts.push_back(start);
            if (!piece.IsArc()) continue;
            double a0, a1;
            piece.m_Arc.GetAngleCCW(&a0, &a1);
            for (int i = 1; i < 8; ++i) {
                const double t =
                    piece.m_Arc.IsCW() ? a1 - (a1 - a0) * i / 8 : a0 + (a1 - a0) * i / 8;
                pts.push_back(piece.m_Arc.GetPoint(t));
            }
        }
        if (!sh.closed) {
            DPoint end;
            chain.GetTipPoint(nullptr, &end);
            pts.push_back(end);
        }
        TestChain fitted;
        ASSERT_EQ(fitted.Convert(Poly(pts, sh.closed ? 1 : 0), 1e-7, 30.0), 1) << sh.name;
        EXPECT_NEAR(fitted.GetLength(), sh.length, 1e-6 * sh.length) << sh.name;
        for (const DPoint& v : sh.vertices) {
            EXPECT_LT(fitted.GetDistance(&v, nullptr), 1e-9) << sh.name;
        }
        for (const DPoint& p : sh.samples) {
            EXPECT_LT(fitted.GetDistance(&p, nullptr), 1e-6) << sh.name;
        }
        // Every arc came back as an arc: no more items than the shape had pieces plus the
        // splits of arcs above a half circle and the repeated start of a closed one.
        EXPECT_LE(fitted.GetCount(), chain.GetCount() + 2) << sh.name;
    }
}

}  // namespace
