/*
 * Checks CStLine against small hand-worked cases and, for the distances to arcs and ellipses,
 * against a brute-force sampling of the curve. Most fixed cases use the x axis pointing right as
 * the line, so left is above, ahead is larger x, and expected values can be read off the
 * coordinates. Many operations answer twice, by return value and through an output point, array or
 * join segment, and the cases compare both. Shapes and output variables are reused and altered
 * between calls, so the order of statements within a test matters.
 */
#include "cad/kernel/geom/st_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"

namespace {

TEST(CStLine, SidesAndEquality) {
    const CStLine x;
    const DPoint above{3, 2};
    const DPoint below{3, -2};
    const DPoint behind{-1, 5};
    EXPECT_EQ(x.Position(&above), -1);
    EXPECT_EQ(x.Position(&below), 1);
    EXPECT_EQ(x.PosFB(&behind), -1);
    // The point is 0.0000009 off the line, still within e, so its side is 0. It also lies behind
    // Pos, which does not matter for being on the line.
    EXPECT_EQ((x.IsOnLine(&(const DPoint&)DPoint{-7, 0.0000009})), 1);
    const DPoint origin{0, 0};
    // 450 and 90 differ by a full turn and compare equal, while 270 is the same set of points run
    // the other way and compares unequal.
    const CStLine up450(&origin, 450);
    const StLine up90{{0, 0}, 90};
    const StLine down{{0, 0}, 270};
    EXPECT_EQ(up450 == &up90, 1);
    EXPECT_EQ(up450 == &down, 0);
    const StLine elsewhere{{0, 1}, 450};
    EXPECT_EQ(up450 != &elsewhere, 1);  // another point of the same line is unequal
}

TEST(CStLine, MovesAndParallel) {
    CStLine l;
    // The move goes in the direction Angle - side 90: side 1 on the x axis gives -90 degrees, so
    // Pos drops to y = -2. Offset changes the line in place, hence the fresh line before the next
    // case.
    l.Offset(2, 1);
    EXPECT_NEAR(l.Pos.y, -2, 1e-15);
    l = CStLine();
    l.Offset(2, 0);
    EXPECT_NEAR(l.Pos.y, -2, 1e-15);
    l = CStLine();
    l.Offset(2, -1);
    EXPECT_NEAR(l.Pos.y, 2, 1e-15);
    // The angle tolerance shrinks with the length. At distance 10, 0.0001 degrees moves a point by
    // about 1.7e-5, too much, while 0.000001 degrees moves it by about 1.7e-7, which passes.
    EXPECT_EQ(CStLine().IsParallel(179.9999, 10), 0);
    EXPECT_EQ(CStLine().IsParallel(180.000001, 10), 1);
    EXPECT_EQ(CStLine().IsParallel(-0.0000001, 10), 1);
    // Unequal factors rebuild the line from its scaled guide.
    CStLine d;
    d.Angle = 45;
    const DPoint f{1, 2};
    d.Zoom(&f, nullptr);
    // The guide direction (1, 1) becomes (1, 2) after scaling, and atan(2 / 1) is 63.4349 degrees.
    EXPECT_NEAR(d.Angle, 63.43494882292201, 1e-9);
    CStLine e;
    e.Angle = 45;
    const DPoint same{2, 2};
    e.Zoom(&same, nullptr);
    // Compared exactly, because equal factors leave Angle untouched instead of recomputing it from
    // two points.
    EXPECT_EQ(e.Angle, 45);
    CStLine m;
    const DtLine axis{{0, 0}, {1, 1}};
    m.Mirr(&axis);
    EXPECT_NEAR(m.Angle, 90, 1e-9);
    CStLine r;
    const DPoint c{1, 0};
    r.Rote(&c, 400);
    EXPECT_EQ(r.Angle, 400);  // not folded
}

TEST(CStLine, CrossingsWithDirection) {
    const CStLine x;
    const DtLine behind{{-3, -1}, {-3, 1}};
    DPoint p{};
    EXPECT_EQ(x.GetCrossPoint(&behind, &p), 1);
    // The crossing at x = -3 lies behind Pos, so dir 1 rejects it, yet the point still holds the
    // crossing afterwards.
    EXPECT_EQ(x.GetCrossPoint(&behind, &p, 1), 0);
    EXPECT_EQ(p.x, -3);
    EXPECT_EQ(x.GetCrossPoint(&behind, &p, -1), 1);
    const DtLine shortSeg{{-3, 1}, {-3, 2}};
    EXPECT_EQ(x.GetCrossPoint(&shortSeg, &p), 0);
    EXPECT_EQ(p.x, -3);  // written even off the segment
    // The Ex form ignores the extent of the segment: its line meets the x axis at (-3, 0) although
    // the segment itself starts at y = 1.
    EXPECT_EQ(x.GetCrossPointEx(&shortSeg, &p), 1);
    DtArc circle{};
    circle.Center = DPoint{1, 0};
    circle.R = 2;
    circle.Ae = 360;
    DPoint pts[2];
    ASSERT_EQ(x.GetCrossPoint(&circle, pts), 2);
    // The circle about (1, 0) with radius 2 meets the axis at x = -1 and x = 3. With a dir filter
    // the survivor is packed into pts[0], whichever crossing it was.
    ASSERT_EQ(x.GetCrossPoint(&circle, pts, 1), 1);
    EXPECT_NEAR(pts[0].x, 3, 1e-12);
    ASSERT_EQ(x.GetCrossPoint(&circle, pts, -1), 1);
    EXPECT_NEAR(pts[0].x, -1, 1e-12);
    // Now a quarter arc from 0 to 90 degrees. The crossing at x = 3 is its start tip and still
    // counts; the one at x = -1 sits at 180 degrees and is found only by the Ex form.
    circle.Ae = 90;
    EXPECT_EQ(x.GetCrossPoint(&circle, pts), 1);
    EXPECT_EQ(x.GetCrossPointEx(&circle, pts), 2);
    const StLine vertical{{4, 4}, 90};
    EXPECT_EQ(x.GetCrossPoint(&vertical, &p), 1);
    EXPECT_NEAR(p.x, 4, 1e-12);
    const StLine parallel{{0, 4}, 180};
    EXPECT_EQ(x.GetCrossPoint(&parallel, &p), 0);
}

TEST(CStLine, PolylineCrossingsCountAVertexOnlyWhenPassing) {
    const CStLine x;
    struct Case {
        std::vector<DPoint> pts;
        std::uint16_t condition;
        std::vector<double> xs;
    };
    // Expected x values are in the order of the segments, not sorted: in the first closed case 2.5
    // precedes 1, because the passage through point 0 is settled only by the closing segment.
    const Case cases[] = {
        {{{0, 1}, {1, 0}, {2, 1}}, 0, {}},    // touching at a vertex
        {{{0, 1}, {1, 0}, {2, -1}}, 0, {1}},  // passing through it
        {{{0, 1}, {1, -1}, {2, 1}}, 0, {0.5, 1.5}},
        {{{0, 1}, {1, 0}, {2, 0}, {3, -1}}, 0, {1}},  // along the line, then across
        {{{0, 1}, {1, 0}}, 0, {}},                    // ends on the line
        {{{1, 0}, {2, 1}, {3, -1}, {2, -1}}, kDtPolyClosed, {2.5, 1}},  // closing at point 0
        {{{1, 0}, {2, 1}, {3, 1}}, kDtPolyClosed, {}},                  // point 0 only touched
    };
    for (const Case& c : cases) {
        DtPolyLine pl{static_cast<std::int32_t>(c.pts.size()), const_cast<DPoint*>(c.pts.data()),
                      c.condition};
        DPoint out[8];
        const int n = x.GetCrossPoint2(&pl, out, 8, 0);
        ASSERT_EQ(n, static_cast<int>(c.xs.size())) << c.pts.size();
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(out[i].x, c.xs[i], 1e-12);
            EXPECT_NEAR(out[i].y, 0, 1e-12);
        }
        CDPointArray arr;
        // The array starts with a foreign point, so a size equal to n shows that the result
        // replaces the old contents rather than being appended.
        arr.Add(DPoint{9, 9});
        EXPECT_EQ(x.GetCrossPoint2(&pl, &arr), n);
        EXPECT_EQ(arr.GetSize(), n);
        if (n > 0) { EXPECT_NEAR(arr.GetAt(0).x, c.xs[0], 1e-12); }
    }
    // The buffer form never writes past its capacity.
    const std::vector<DPoint> zigzag = {{0, 1}, {1, -1}, {2, 1}, {3, -1}, {4, 1}};
    // The zigzag crosses four times, at x = 0.5, 1.5, 2.5 and 3.5. With capacity 2 the result is
    // the number written, not the number found, and the 7 in out[2] must survive.
    DtPolyLine pl{5, const_cast<DPoint*>(zigzag.data()), 0};
    DPoint out[3] = {{7, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(x.GetCrossPoint2(&pl, out, 2, 0), 2);
    EXPECT_EQ(out[2].x, 7);
    const DtPolyLine single{1, const_cast<DPoint*>(zigzag.data()), 0};
    EXPECT_EQ(x.GetCrossPoint2(&single, out, 2, 0), 0);
}

TEST(CStLine, DistancesAndClipping) {
    const CStLine x;
    DtLine join;
    const DPoint p{3, 4};
    EXPECT_EQ(x.GetDistance(&p, &join), 4);
    EXPECT_EQ(join.Start.x, 3);
    EXPECT_EQ(join.Start.y, 0);
    // The ends are 5 and 3 away from the line, so the nearer one, (2, 3), supplies both the
    // distance and the End of the join.
    const DtLine seg{{1, 5}, {2, 3}};
    EXPECT_EQ(x.GetDistance(&seg, &join), 3);
    EXPECT_EQ(join.End.x, 2);
    const DtLine across{{1, -1}, {1, 1}};
    EXPECT_EQ(x.GetDistance(&across, &join), 0);
    EXPECT_EQ(join.Start.x, 1);

    const DRect r{{-5, -1}, {5, 1}};
    DtLine out{};
    ASSERT_EQ(x.Clipping(&r, &out), 1);
    EXPECT_EQ(out.Start.x, -5);
    EXPECT_EQ(out.End.x, 5);
    const DPoint origin{0, 0};
    // Same line, opposite direction: the clipped segment runs along the line, so Start and End
    // swap.
    ASSERT_EQ(CStLine(&origin, 180).Clipping(&r, &out), 1);
    EXPECT_EQ(out.Start.x, 5);
    EXPECT_EQ(out.End.x, -5);
    const DPoint onTop{0, 1};
    EXPECT_EQ(CStLine(&onTop, 0).Clipping(&r, &out), 1);
    // A line on the border counts as inside, but 1e-7 above it already misses, so the rectangle is
    // not widened by the e that Position allows.
    const DPoint justAbove{0, 1.0000001};
    EXPECT_EQ(CStLine(&justAbove, 0).Clipping(&r, &out), 0);
    EXPECT_EQ(CStLine(&origin, 270).Clipping(&r, &out), 1);
    EXPECT_EQ(out.Start.y, 1);
    EXPECT_EQ(out.End.y, -1);
    ASSERT_EQ(CStLine(&origin, 191).Clipping(&r, &out), 1);  // oblique: ordered along the line
    EXPECT_GT(out.Start.x, out.End.x);
    // Through a single corner: a segment of length 0 at that corner.
    const DRect unit{{-1, -1}, {1, 1}};
    // The line x + y = 2 touches the square only at (1, 1), so both ends of the result must fall
    // on that corner.
    const DPoint corner{1, 1};
    ASSERT_EQ(CStLine(&corner, 135).Clipping(&unit, &out), 1);
    EXPECT_NEAR(out.Start.x, 1, 1e-12);
    EXPECT_NEAR(out.End.x, 1, 1e-12);
    EXPECT_NEAR(out.End.y, 1, 1e-12);
    const DPoint far{0, 50};
    EXPECT_EQ(CStLine(&far, 10).Clipping(&r, &out), 0);
}

}  // namespace

namespace {

TEST(CStLine, EllipseCrossings) {
    DtEllipse e{};
    e.Center = DPoint{1, 0};
    e.Rl = 2;
    e.Rs = 1;
    e.As = 90;
    e.Ae = 270;  // the left half
    // The full ellipse meets the axis at x = -1 (180 degrees) and x = 3 (0 degrees); the left half
    // keeps only the first.
    const CStLine x;
    DPoint pts[2];
    ASSERT_EQ(x.GetCrossPoint(&e, pts), 1);
    EXPECT_NEAR(pts[0].x, -1, 1e-12);
    EXPECT_EQ(x.GetCrossPoint(&e, pts, 1), 0);  // behind Pos
    EXPECT_EQ(x.GetCrossPointEx(&e, pts), 2);
    ASSERT_EQ(x.GetCrossPointEx(&e, pts, 1), 1);
    EXPECT_NEAR(pts[0].x, 3, 1e-12);
}

}  // namespace

namespace {

using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;

TEST(CStLine, DistanceToAnArc) {
    const DPoint origin{0, 0};
    const CStLine x(&origin, 0);
    struct Case {
        DtArc a;
        double dist;
        DtLine join;
    };
    // For the half circles about (2, 3), the lower half contains the point (2, 2) facing the line,
    // giving 3 - 1 = 2. The upper half does not, its tips (3, 3) and (1, 3) tie, and the start tip
    // wins with distance 3.
    const Case cases[] = {
        {MakeArc({0, 0.5}, 1, 0, 360), 0, {{std::sqrt(0.75), 0}, {}}},  // crossing
        {MakeArc({2, 3}, 1, 180, 360), 2, {{2, 0}, {2, 2}}},            // facing the line
        {MakeArc({2, 3}, 1, 0, 180), 3, {{3, 0}, {3, 3}}},              // facing away: a tip
        {MakeArc({2, -3}, 1, 90, 180, kDtClockwise), 2, {{2, 0}, {2, -2}}},
    };
    for (const Case& c : cases) {
        DtLine join{};
        EXPECT_NEAR(x.GetDistance(&c.a, &join), c.dist, 1e-12) << c.a.As;
        EXPECT_NEAR(join.Start.x, c.join.Start.x, 1e-12) << c.a.As;
        if (c.dist > 0) { EXPECT_NEAR(join.End.y, c.join.End.y, 1e-12) << c.a.As; }
    }
}

TEST(CStLine, DistanceToAPolyline) {
    const DPoint origin{0, 0};
    const CStLine x(&origin, 0);
    // The sevens are sentinels: a single open point has no segment, so the call must leave the
    // join untouched.
    DtLine join{{7, 7}, {7, 7}};
    const DPoint single{1, 1};
    EXPECT_EQ(x.GetDistance(CDtPolyLine(&single, 1, 0), &join), 1.7e308);
    EXPECT_EQ(join.Start.x, 7);
    const DPoint tri[] = {{1, 4}, {3, 2}, {5, 3}};
    EXPECT_DOUBLE_EQ(x.GetDistance(CDtPolyLine(tri, 3, 1), &join), 2);
    EXPECT_DOUBLE_EQ(join.End.x, 3);
    const DPoint across[] = {{1, 4}, {3, -2}};
    EXPECT_EQ(x.GetDistance(CDtPolyLine(across, 2, 0), &join), 0);
}

// Against a dense sampling of the curve: no sampled point lies nearer, and the join links
// the curve and the line. With and without join the ellipse gives the same distance.
TEST(CStLine, ArcAndEllipseDistancesAgainstSampling) {
    // The fixed seed repeats the same shapes on each run, so the index printed by a failure
    // identifies the shape.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-10, 10);
    std::uniform_real_distribution<double> angle(0, 360);
    for (int i = 0; i < 300; ++i) {
        const DPoint pos{u(rng), u(rng)};
        const CStLine line(&pos, angle(rng));
        const double rad = line.Angle * M_PI / 180;
        // Perpendicular distance as the cross product with the line's unit direction, computed
        // without CStLine so that the reference stays independent.
        auto distance = [&](const DPoint& q) {
            return std::fabs((q.y - pos.y) * std::cos(rad) - (q.x - pos.x) * std::sin(rad));
        };
        const double as = angle(rng);
        const bool ellipse = i % 2 == 0;
        const double rl = 0.5 + std::fabs(u(rng)) / 2;
        // The second radius may exceed the first, so neither can be assumed to be the longer. For
        // arcs both are equal and the turn is 0, which lets one sampling loop serve both shapes.
        const double rs = ellipse ? 0.3 + std::fabs(u(rng)) / 4 : rl;
        const double turn = ellipse ? angle(rng) : 0;
        const DPoint c{u(rng), u(rng)};
        const double span = angle(rng);
        double sampled = 1e300;
        for (int k = 0; k <= 4000; ++k) {
            const double t = (as + span * k / 4000) * M_PI / 180;
            const double ex = rl * std::cos(t), ey = rs * std::sin(t);
            const double r = turn * M_PI / 180;
            sampled = std::min(sampled, distance({c.x + ex * std::cos(r) - ey * std::sin(r),
                                                  c.y + ex * std::sin(r) + ey * std::cos(r)}));
        }
        DtLine join{};
        double d;
        if (ellipse) {
            const DtEllipse e = MakeEllipse(c, rl, rs, turn, as, as + span);
            d = line.GetDistance(&e, &join);
            EXPECT_NEAR(line.GetDistance(&e, nullptr), d, 1e-9) << i;
        } else {
            const DtArc a = MakeArc(c, rl, as, as + span);
            d = line.GetDistance(&a, &join);
            // For an arc the join ends on the curve, so its End must be at distance rl from the
            // centre.
            EXPECT_NEAR(std::hypot(join.End.x - c.x, join.End.y - c.y), rl, 1e-9) << i;
        }
        if (sampled < 0.02) continue;  // crossing or grazing: left to the fixed cases
        // The sampled minimum can only overestimate the true one, so the upper bound is tight and
        // the lower one leaves room for the gaps between samples.
        EXPECT_LE(d, sampled + 1e-9) << i;
        EXPECT_GT(d, sampled - 1e-3) << i;
        EXPECT_NEAR(std::hypot(join.End.x - join.Start.x, join.End.y - join.Start.y), d, 1e-9);
    }
}

}  // namespace
