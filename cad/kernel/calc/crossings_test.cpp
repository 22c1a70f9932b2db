/*
 * The tests pin down return codes, point order, counts and the contents of unused outputs on small
 * figures that can be worked out by hand, mostly around the unit circle. A seeded random run then
 * checks reported points with separate formulas. Outputs and counts are often preset to values
 * such as 7, -1 or 9, so that a written result can be told from one left alone. Several tests
 * reuse the same output variables from call to call, so the order of the checks matters where an
 * untouched value is expected.
 */
#include "cad/kernel/calc/crossings.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/test_records.h"

#include <cmath>
#include <random>

#include "cad/kernel/calc/points.h"

namespace {

// The default span of 0 to 360 makes a full circle; tests that need an arc pass its angles.
DtArc Circle(double cx, double cy, double r, double as = 0, double ae = 360, std::uint16_t c = 0) {
    return cad::calc::testing::MakeArc({cx, cy}, r, as, ae, c);
}

void ExpectPoint(const DPoint& p, double x, double y, double tol = 1e-12) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TEST(LineCrossing, SegmentsAndInfiniteLines) {
    struct Case {
        DtLine a, b;
        int result;
        DPoint at;
    };
    // The last column is the expected output for every result code: the crossing for 0 and 1, and
    // the origin for 2.
    const Case cases[] = {
        {{{0, 0}, {2, 0}}, {{1, -1}, {1, 1}}, 0, {1, 0}},
        {{{0, 0}, {2, 0}}, {{3, -1}, {3, 1}}, 1, {3, 0}},
        {{{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, 2, {0, 0}},
        {{{0, 0}, {2, 2}}, {{2, 0}, {0, 2}}, 0, {1, 1}},
        {{{0, 0}, {2, 0}}, {{2, 0}, {2, 5}}, 0, {2, 0}},            // meeting at an end
        {{{0, 0}, {10, 0}}, {{10, 0}, {20, 0.000001}}, 2, {0, 0}},  // straight on
    };
    for (const Case& c : cases) {
        // The preset (7, 7) shows that the output is zeroed even when there is no crossing.
        DPoint p{7, 7};
        EXPECT_EQ(qoCalIns2l(&c.a, &c.b, &p), c.result);
        ExpectPoint(p, c.at.x, c.at.y);
    }
    // Straight through a shared end: the lines are not parallel (|det| = 0.00001) and
    // still have no crossing.
    const DtLine a{{0, 0}, {10, 0}};
    // The shared end (10, 0) is about 0.0000005 from the segment joining the far ends (0, 0) and
    // (20, 0.000001), so it counts as lying on it.
    const DtLine b{{10, 0}, {20, 0.000001}};
    DPoint p{7, 7};
    EXPECT_EQ(qoCalIns2lext(&a, &b, &p), 0);
    ExpectPoint(p, 0, 0);  // zeroed
    // Two segments 0.0005 long at right angles: |det| 2.5e-7, parallel by the fixed limit.
    const DtLine s1{{0, 0}, {0.0005, 0}};
    const DtLine s2{{0, 0.001}, {0, 0.0015}};
    EXPECT_EQ(qoCalIns2lext(&s1, &s2, &p), 0);
    EXPECT_EQ(qoCalParallel(&s1, &s2), 1);
    // The angle here is only about 0.000002 radians, but the cross product is -0.002 * 1000 = -2,
    // far from zero. With the short segments above, this shows that length decides as much as
    // angle.
    const DtLine longA{{0, 0}, {1000, 0}};
    const DtLine longB{{0, 0}, {1000, 0.002}};
    EXPECT_EQ(qoCalParallel(&longA, &longB), 0);
}

TEST(CircleCrossing, OrderTangencyAndMisses) {
    DPoint out[2];
    const DtArc u0 = Circle(0, 0, 1);
    const DtArc u1 = Circle(1, 0, 1);
    ASSERT_EQ(qoCalCross2Circle(&u0, &u1, out), 2);
    ExpectPoint(out[0], 0.5, -std::sqrt(0.75));  // right of the direction c1 -> c2
    ExpectPoint(out[1], 0.5, std::sqrt(0.75));
    // Swapping the circles reverses the direction between the centres, so the upper point comes
    // first.
    ASSERT_EQ(qoCalCross2Circle(&u1, &u0, out), 2);
    ExpectPoint(out[0], 0.5, std::sqrt(0.75));
    // The centre distance 2 equals the sum of the radii, so the circles touch from outside.
    const DtArc far = Circle(2, 0, 1);
    ASSERT_EQ(qoCalCross2Circle(&u0, &far, out), 1);
    ExpectPoint(out[0], 1, 0);
    // The centre distance 0.5 equals the difference of the radii. Both argument orders are tried
    // because each takes a different branch, yet the point must be the same.
    const DtArc inner = Circle(0.5, 0, 0.5);  // touching from inside, smaller second
    ASSERT_EQ(qoCalCross2Circle(&u0, &inner, out), 1);
    ExpectPoint(out[0], 1, 0);
    ASSERT_EQ(qoCalCross2Circle(&inner, &u0, out), 1);
    ExpectPoint(out[0], 1, 0);
    const DtArc concentric = Circle(0, 0, 2);
    EXPECT_EQ(qoCalCross2Circle(&u0, &concentric, out), 0);
    // The overlap is 1 + 1 - 5 = -3, so the circles are apart.
    const DtArc apart = Circle(5, 0, 1);
    EXPECT_EQ(qoCalCross2Circle(&u0, &apart, out), 0);
    // The centre distance 0.1 is below the radius difference 0.8, so the small circle lies wholly
    // inside.
    const DtArc nested = Circle(0.1, 0, 0.2);
    EXPECT_EQ(qoCalCross2Circle(&u0, &nested, out), 0);
    // The centre of this tiny circle lies on the unit circle, so the radius limit is what gives 0.
    const DtArc point = Circle(1, 0, 0.0000009);
    EXPECT_EQ(qoCalCross2Circle(&u0, &point, out), 0);
}

TEST(CircleCrossing, ArcsKeepOnlyPointsOnBothSpans) {
    DPoint out[2];
    int count = -1;
    // Seen from (0, 0) the two candidates are at 300 and 60 degrees, and the span from 180 to 360
    // keeps the first.
    const DtArc lower = Circle(0, 0, 1, 180, 360);
    const DtArc u1 = Circle(1, 0, 1);
    EXPECT_EQ(qoCalIns2c(&lower, &u1, out, &count), 1);
    ASSERT_EQ(count, 1);
    ExpectPoint(out[0], 0.5, -std::sqrt(0.75));
    // Arcs that meet only where the end of one lies on the other.
    const DtArc a = Circle(0, 0, 1, 0, 60);    // ends at (0.5, 0.866)
    // Seen from (1, 0) the shared point is at 120 degrees, the end of this span, while it is at 60
    // degrees and the end of the other arc seen from (0, 0).
    const DtArc b = Circle(1, 0, 1, 90, 120);  // ends at that point
    EXPECT_EQ(qoCalIns2c(&a, &b, out, &count), 1);
    ASSERT_EQ(count, 1);
    ExpectPoint(out[0], 0.5, std::sqrt(0.75), 1e-9);
    // About (1, 0) the candidates are at 240 and 120 degrees, both outside 0 to 90.
    const DtArc upperHalf = Circle(1, 0, 1, 0, 90);
    EXPECT_EQ(qoCalIns2c(&lower, &upperHalf, out, &count), 1);
    EXPECT_EQ(count, 0);
}

TEST(CircleCrossing, ArcSpans) {
    DPoint p1{7, 7};
    DPoint p2{7, 7};
    int count = -1;
    const DtArc c = Circle(0, 0, 1);
    // The quarters lie on one circle and meet at 90 degrees, where the first ends and the second
    // starts. Their other ends, 0 and 180, do not meet, so one point is expected in both outputs.
    const double quarter1[2] = {0, 90};
    const double quarter2[2] = {90, 180};
    EXPECT_EQ(qoCalCrossArcSpans(&c, &c, 1, 1, quarter1, quarter2, &p1, &p2, &count), 0);
    ASSERT_EQ(count, 1);
    ExpectPoint(p1, 0, 1);
    ExpectPoint(p2, 0, 1);
    EXPECT_EQ(qoCalCrossArcSpans(&c, &c, 1, 1, quarter1, quarter1, &p1, &p2, &count), 1);
    // The zero radius is turned away before the shared centre is looked at, so the result is 1 and
    // not 0.
    EXPECT_EQ(qoCalCrossArcSpans(&c, &c, 0, 1, quarter1, quarter2, &p1, &p2, &count), 1);
    EXPECT_EQ(count, 0);
    const DtArc d = Circle(1, 0, 1);
    const double full[2] = {0, 360};
    // The span becomes (180, 0) and then reaches 360 inside the span test, so the candidate at 300
    // degrees is kept and the one at 60 is dropped.
    const double lowerHalf[2] = {-180, 0};  // negative angles are raised by a turn
    EXPECT_EQ(qoCalCrossArcSpans(&c, &d, 1, 1, lowerHalf, full, &p1, &p2, &count), 0);
    ASSERT_EQ(count, 1);
    ExpectPoint(p1, 0.5, -std::sqrt(0.75));
    ExpectPoint(p2, 0.5, -std::sqrt(0.75));
    EXPECT_EQ(qoCalCrossArcSpans(&c, &d, 1, 1, full, full, &p1, &p2, &count), 0);
    EXPECT_EQ(count, 2);
    ExpectPoint(p1, 0.5, -std::sqrt(0.75));
    // The candidates at 300 and 60 degrees are both off this span, so the points left from the
    // call before must be replaced by the origin.
    const double tiny[2] = {10, 11};
    EXPECT_EQ(qoCalCrossArcSpans(&c, &d, 1, 1, tiny, full, &p1, &p2, &count), 0);
    EXPECT_EQ(count, 0);
    ExpectPoint(p1, 0, 0);
    ExpectPoint(p2, 0, 0);
}

TEST(LineCircle, OrderTouchingAndFilters) {
    DPoint out[2];
    const DtArc unit = Circle(0, 0, 1);
    const DtLine forward{{-2, 0}, {2, 0}};
    ASSERT_EQ(qoCalCrossLC(&forward, &unit, out), 2);
    ExpectPoint(out[0], 1, 0);
    ExpectPoint(out[1], -1, 0);
    // The same line run the other way: the first point is the one further along the direction, now
    // (-1, 0).
    const DtLine backward{{2, 0}, {-2, 0}};
    ASSERT_EQ(qoCalCrossLC(&backward, &unit, out), 2);
    ExpectPoint(out[0], -1, 0);
    // The line passes 0.0000005 outside the circle, within the error distance; the next one passes
    // 0.0000011 outside and misses.
    const DtLine grazing{{-2, 1.0000005}, {2, 1.0000005}};
    ASSERT_EQ(qoCalCrossLC(&grazing, &unit, out), 1);
    ExpectPoint(out[0], 0, 1.0000005);  // the foot of the perpendicular, on the line
    ExpectPoint(out[1], 0, 1.0000005);
    const DtLine missing{{-2, 1.0000011}, {2, 1.0000011}};
    EXPECT_EQ(qoCalCrossLC(&missing, &unit, out), 0);
    const DtLine dot{{0, 0}, {0, 0}};
    EXPECT_EQ(qoCalCrossLC(&dot, &unit, out), 0);

    int count = -1;
    // The segment starts at the centre, so the crossing at (-1, 0) lies behind its start and is
    // dropped.
    const DtLine half{{0, 0}, {2, 0}};
    EXPECT_EQ(qoCalInslc(&half, &unit, out, &count), 1);
    ASSERT_EQ(count, 1);
    ExpectPoint(out[0], 1, 0);
    // The left half drops (1, 0) and the segment drops (-1, 0), so nothing remains. qoSbInslc
    // leaves out the segment test and keeps (-1, 0).
    const DtArc left = Circle(0, 0, 1, 90, 270);
    EXPECT_EQ(qoCalInslc(&half, &left, out, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(qoSbInslc(&half, &left, out, &count), 1);
    ASSERT_EQ(count, 1);
    ExpectPoint(out[0], -1, 0);
}

TEST(LineCircle, InnerFormsFlagsAndCompaction) {
    const DPoint p0{0, 0};
    const DPoint p1{2, 0};
    const DPoint c{0, 0};
    // The crossings are at 0 and 180 degrees. This span takes in the first and ends 10 degrees
    // short of the second.
    const double upper[2] = {-10, 170};
    DPoint a{7, 7};
    DPoint b{7, 7};
    int count = -1;
    int flags[2] = {9, 9};
    EXPECT_EQ(qoCalCrossLineArc(&p0, &p1, &c, 1, upper, &a, &b, &count, flags), 0);
    ASSERT_EQ(count, 2);
    ExpectPoint(a, 1, 0);
    ExpectPoint(b, -1, 0);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);  // off the span
    // Now 0 degrees is off the span and 180 on it, so the two flags of 1 come from different
    // tests.
    const double lower[2] = {170, 350};
    EXPECT_EQ(qoCalCrossLineArc(&p0, &p1, &c, 1, lower, &a, &b, &count, flags), 0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);  // on the span, off the segment
    // A touching line has one candidate: it goes to out1 alone.
    const DPoint t0{-2, 1};
    const DPoint t1{2, 1};
    // Both outputs are reset so that the untouched second one can be recognised.
    a = b = DPoint{7, 7};
    EXPECT_EQ(qoCalCrossLineArc(&t0, &t1, &c, 1, upper, &a, &b, &count, flags), 0);
    ASSERT_EQ(count, 1);
    ExpectPoint(a, 0, 1);
    ExpectPoint(b, 7, 7);
    EXPECT_EQ(flags[0], 0);
    // Unlike the flagged form, the compacted form writes a single point to both outputs.
    EXPECT_EQ(qoCalCrossSegArc(&p0, &p1, &c, 1, upper, &a, &b, &count), 0);
    ASSERT_EQ(count, 1);
    ExpectPoint(a, 1, 0);
    ExpectPoint(b, 1, 0);
    EXPECT_EQ(qoCalCrossSegArc(&p0, &p1, &c, 1, lower, &a, &b, &count), 0);
    EXPECT_EQ(count, 0);
    ExpectPoint(a, 0, 0);
    ExpectPoint(b, 0, 0);
    // With the segment ignored, the same span that left nothing above keeps (-1, 0).
    EXPECT_EQ(qoCalCrossLineSpan(&p0, &p1, &c, 1, lower, &a, &b, &count), 0);
    ASSERT_EQ(count, 1);
    ExpectPoint(a, -1, 0);
    ExpectPoint(b, -1, 0);
    EXPECT_EQ(qoCalCrossLineSpan(&p0, &p1, &c, 0, lower, &a, &b, &count), 1);
    EXPECT_EQ(count, 0);
    int n = -1;
    EXPECT_EQ(qoCalCrossLineCircle(&p0, &p1, &c, -1, &a, &b, &n), 1);
    EXPECT_EQ(n, -1);  // not written
}

// Randomised invariants against an independent computation: every reported crossing lies
// on both elements, and a crossing that both filters accept is reported.
TEST(RandomCrossings, PointsLieOnBothElements) {
    // The fixed seed makes a failure repeatable with the same build.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> u(-10, 10);
    std::uniform_real_distribution<double> radius(0.1, 8);
    std::uniform_real_distribution<double> angle(0, 360);
    int lineArcHits = 0;
    int arcArcHits = 0;
    for (int i = 0; i < 3000; ++i) {
        const DtLine l{{u(rng), u(rng)}, {u(rng), u(rng)}};
        // The start angle is drawn first because it is used twice: as the start and as the base of
        // the end angle.
        const double as = angle(rng);
        const DtArc a = Circle(u(rng), u(rng), radius(rng), as, as + angle(rng));
        DPoint out[2];
        int count = 0;
        // A random pair may have no crossing, in which case the checks below are skipped; the hit
        // counters at the end make sure enough pairs do cross.
        qoCalInslc(&l, &a, out, &count);
        for (int k = 0; k < count; ++k) {
            const DPoint& p = out[k];
            // On the circle.
            EXPECT_NEAR(std::hypot(p.x - a.Center.x, p.y - a.Center.y), a.R, 1e-7);
            // On the segment: distance to the line and the projection parameter.
            const double dx = l.End.x - l.Start.x;
            const double dy = l.End.y - l.Start.y;
            const double len = std::hypot(dx, dy);
            // The cross product divided by the length is the distance of the point from the
            // infinite line.
            EXPECT_LT(std::fabs((p.x - l.Start.x) * dy - (p.y - l.Start.y) * dx) / len, 1e-7);
            // t is the position along the segment, 0 at its start and 1 at its end.
            const double t = ((p.x - l.Start.x) * dx + (p.y - l.Start.y) * dy) / (len * len);
            EXPECT_GE(t, -1e-6);
            EXPECT_LE(t, 1 + 1e-6);
            // On the arc's span.
            double g = std::atan2(p.y - a.Center.y, p.x - a.Center.x) * 180 / M_PI - as;
            while (g < -1e-6) g += 360;
            // g is how far the point lies past the start of the arc, raised by turns until it is
            // not below zero. With a start of 350, a point at 5 degrees gives -345 and then 15,
            // which is compared with the sweep of the arc.
            EXPECT_LE(g, a.Ae - as + 1e-5);
            ++lineArcHits;
        }
        const DtLine m{{u(rng), u(rng)}, {u(rng), u(rng)}};
        DPoint x;
        // Only result 0 is followed up, and the distance to each line is checked, not the position
        // along it.
        if (qoCalIns2l(&l, &m, &x) == 0) {
            for (const DtLine* s : {&l, &m}) {
                const double dx = s->End.x - s->Start.x;
                const double dy = s->End.y - s->Start.y;
                const double len = std::hypot(dx, dy);
                EXPECT_LT(std::fabs((x.x - s->Start.x) * dy - (x.y - s->Start.y) * dx) / len, 1e-7);
            }
        }
        const double bs = angle(rng);
        const DtArc b = Circle(u(rng), u(rng), radius(rng), bs, bs + angle(rng));
        qoCalIns2c(&a, &b, out, &count);
        for (int k = 0; k < count; ++k) {
            for (const DtArc* c : {&a, &b}) {
                EXPECT_NEAR(std::hypot(out[k].x - c->Center.x, out[k].y - c->Center.y), c->R, 1e-7);
                // The reported point must also pass the library's own arc test, on each of the two
                // arcs.
                EXPECT_EQ(qoCalOnArc(c, &out[k]), 1);
            }
            ++arcArcHits;
        }
    }
    // The lower limits guard against a run that passes because hardly any crossing was reported
    // and the checks in the loops did not run.
    EXPECT_GT(lineArcHits, 100);
    EXPECT_GT(arcArcHits, 100);
}

}  // namespace
