/*
 * Checks the point and line classifications, perpendicular feet, offsets, mirror images and
 * rotations against values worked out by hand, and the feet also against an independent projection
 * of random points. Several outputs that must stay untouched are preset to a marker such as 9 or
 * 0x7777 before the call and compared afterwards. Degenerate lines and a circle without radius are
 * included because their return codes differ between the functions.
 */
#include "cad/kernel/calc/points.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const DtLine kX{{0, 0}, {2, 0}};

TEST(OnLine, SegmentAndInfiniteLine) {
    // a and c miss the segment by 5e-7, inside the error distance, while b lies 0.1 past the end.
    const DPoint a{1, 0.0000005};
    const DPoint b{2.1, 0};
    const DPoint c{2.0000005, 0};
    const DPoint d{5, 0};
    EXPECT_EQ(qoCalOnlin(&kX, &a), 1);
    EXPECT_EQ(qoCalOnlin(&kX, &b), 0);
    EXPECT_EQ(qoCalOnlin2(&kX, &c), 1);
    // d lies past the end at x = 2 but on the infinite line.
    EXPECT_EQ(qoCalOnlinExt(&kX, &d), 1);
    EXPECT_EQ(qoCalOnlinExt(&kX, &(const DPoint&)DPoint{5, 0.1}), 0);
    const DtLine dot{{3, 3}, {3, 3}};
    EXPECT_EQ(qoCalOnlinExt(&dot, &d), 0);
    EXPECT_EQ(qoCalOffSeg(&kX.Start, &kX.End, &b), 1);
    EXPECT_EQ(qoCalOffSeg(&dot.Start, &dot.End, &d), 1);  // -1 from the inner test is off
}

TEST(Perpendicular, FootDistanceAndDegenerateLine) {
    DPoint foot{9, 9};
    double dist = 7;
    const DPoint p{1, 1};
    EXPECT_EQ(qoCalPerln(&kX, &p, &foot, &dist), 0);
    EXPECT_EQ(foot.x, 1);
    EXPECT_EQ(foot.y, 0);
    EXPECT_EQ(dist, 1);
    const DPoint q{3, 1};
    EXPECT_EQ(qoCalPerln(&kX, &q, &foot, &dist), 1);
    EXPECT_EQ(foot.x, 3);
    // The squared length 2.5e-9 is under the 1e-8 limit, although the two ends are distinct.
    const DtLine shortLine{{0, 0}, {0.00005, 0}};
    foot = DPoint{9, 9};
    EXPECT_EQ(qoCalPerln(&shortLine, &q, &foot, &dist), -1);
    EXPECT_EQ(dist, 0);
    EXPECT_EQ(foot.x, 9);  // not written
    EXPECT_EQ(qoCalPerln(&kX, &q, nullptr, nullptr), 1);
}

TEST(Perpendicular, RandomFeetAreTheNearestPointsOfTheLine) {
    // The fixed seed makes a failure repeatable with the same library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-100, 100);
    for (int i = 0; i < 2000; ++i) {
        const DtLine l{{u(rng), u(rng)}, {u(rng), u(rng)}};
        const DPoint p{u(rng), u(rng)};
        DPoint foot;
        double dist;
        const int r = qoCalPerln(&l, &p, &foot, &dist);
        ASSERT_NE(r, -1);
        // Independent: projection parameter along the line.
        const double dx = l.End.x - l.Start.x;
        const double dy = l.End.y - l.Start.y;
        // t comes from a dot product, where the code under test uses a cross product, so an error
        // in one is not copied by the other; 0 is Start and 1 is End.
        const double t = ((p.x - l.Start.x) * dx + (p.y - l.Start.y) * dy) / (dx * dx + dy * dy);
        const DPoint expected{l.Start.x + t * dx, l.Start.y + t * dy};
        EXPECT_NEAR(foot.x, expected.x, 1e-9);
        EXPECT_NEAR(foot.y, expected.y, 1e-9);
        EXPECT_NEAR(dist, cad::calc::Distance(p, expected), 1e-9);
        // Near an end the error distance decides between 0 and 1, so a narrow band around t = 0
        // and t = 1 is left unchecked.
        if (t > 1e-6 && t < 1 - 1e-6) {
            EXPECT_EQ(r, 0);
        }
        if (t < -1e-6 || t > 1 + 1e-6) {
            EXPECT_EQ(r, 1);
        }
        // No point of the line is nearer than the foot.
        for (double s : {t - 0.01, t + 0.01}) {
            const DPoint other{l.Start.x + s * dx, l.Start.y + s * dy};
            EXPECT_GE(cad::calc::Distance(p, other), dist);
        }
    }
}

TEST(Sides, LineAndCircle) {
    const DtLine l{{0, 0}, {1, 0}};
    int side = 9;
    EXPECT_EQ(qoCalPosln(&l, &(const DPoint&)DPoint{0, 1}, &side), 1);
    EXPECT_EQ(side, -1);
    EXPECT_EQ(qoCalPosln(&l, &(const DPoint&)DPoint{0, -1}, &side), 1);
    EXPECT_EQ(side, 1);
    // x = 7 is past the end of l, but sides are taken against the infinite line, and 9e-7 is
    // within the error distance.
    EXPECT_EQ(qoCalPosln(&l, &(const DPoint&)DPoint{7, 0.0000009}, &side), 1);
    EXPECT_EQ(side, 0);
    const DtLine dot{{1, 1}, {1.0000001, 1}};
    side = 9;
    EXPECT_EQ(qoCalPosln(&dot, &(const DPoint&)DPoint{0, 1}, &side), 0);
    EXPECT_EQ(side, 9);
    EXPECT_EQ(qoCalPoslnPoints(&dot.Start, &dot.End, &l.Start, &side), 1);

    DtArc unit{};
    unit.R = 1;
    int pos = 9;
    struct Case {
        DPoint p;
        int pos;
    };
    for (const Case& c : {Case{{0.5, 0}, -1}, Case{{1, 0}, 0}, Case{{2, 0}, 1}}) {
        EXPECT_EQ(qoCalPosar(&unit, &c.p, &pos), 1);
        EXPECT_EQ(pos, c.pos);
    }
    unit.R = 0;
    pos = 9;
    EXPECT_EQ(qoCalPosar(&unit, &l.End, &pos), 0);
    EXPECT_EQ(pos, 9);
}

TEST(OnArc, TipsAndSpan) {
    DtArc a{};
    a.R = 1;
    a.As = 0;
    a.Ae = 90;
    // On the circle but at 180 degrees, outside the span 0..90.
    EXPECT_EQ(qoCalOnArc(&a, &(const DPoint&)DPoint{-1, 0}), 0);
    EXPECT_EQ(qoCalOnArc(&a, &(const DPoint&)DPoint{0, 1}), 1);
    EXPECT_EQ(qoCalOnArc(&a, &(const DPoint&)DPoint{0.6, 0.8}), 1);
    // The angle fits, but the distance from the centre is about 1.008.
    EXPECT_EQ(qoCalOnArc(&a, &(const DPoint&)DPoint{0.6, 0.81}), 0);
    EXPECT_EQ(qoCalOnCircle(&a, &(const DPoint&)DPoint{-0.6, -0.8}), 1);
    // A tip counts even where the angle test with a tiny tolerance would miss it.
    DtArc big{};
    big.R = 1e6;
    big.As = 10;
    big.Ae = 20;
    const DPoint tip = cad::calc::ArcEndPoint(big);
    EXPECT_EQ(qoCalOnArc(&big, &tip), 1);
}

TEST(Moves, OffsetMirrorRotate) {
    DtLine out{};
    EXPECT_EQ(qoCalPalds(&(const DtLine&)DtLine{{0, 0}, {1, 0}}, 2, 1, &out), 1);
    EXPECT_NEAR(out.Start.x, 0, 1e-15);
    EXPECT_EQ(out.Start.y, -2);
    EXPECT_EQ(out.End.x, 1);
    EXPECT_EQ(out.End.y, -2);
    EXPECT_EQ(qoCalPalds(&(const DtLine&)DtLine{{0, 0}, {1, 0}}, 2, -1, &out), 1);
    EXPECT_EQ(out.End.y, 2);
    EXPECT_EQ(qoCalPalds(&(const DtLine&)DtLine{{5, 5}, {5, 5}}, 2, 1, &out), 0);

    DPoint m;
    EXPECT_EQ(qoCalVmpnt(&(const DtLine&)DtLine{{0, 0}, {1, 1}}, &(const DPoint&)DPoint{1, 0}, &m),
              1);
    EXPECT_NEAR(m.x, 0, 1e-15);
    EXPECT_NEAR(m.y, 1, 1e-15);
    EXPECT_EQ(qoCalVmpnt(&(const DtLine&)DtLine{{3, 3}, {3, 3}}, &(const DPoint&)DPoint{1, 0}, &m),
              1);
    EXPECT_EQ(m.x, 1);  // a degenerate line mirrors nothing
    EXPECT_EQ(m.y, 0);

    const DPoint origin{0, 0};
    DPoint r;
    EXPECT_EQ(qoCalRvpnt(&origin, &(const DPoint&)DPoint{1, 0}, &r, 90), 0);
    EXPECT_NEAR(r.x, 0, 1e-15);
    EXPECT_NEAR(r.y, 1, 1e-15);
    // Only Pos is used, as the centre; (2,1) turned by 180 about (1,1) lands on (0,1).
    const StLine s{{1, 1}, 0};
    EXPECT_EQ(qoCalRvpnt(&s, &(const DPoint&)DPoint{2, 1}, &r, 180), 0);
    EXPECT_NEAR(r.x, 0, 1e-15);
    EXPECT_NEAR(r.y, 1, 1e-15);
}

TEST(Moves, RotateArc) {
    const DPoint origin{0, 0};
    struct Case {
        double as, ae, angle, was, wae;
    };
    // 350..380 by 20 passes 360 and loses a turn, -350..-300 by -20 passes -360 and gains one,
    // spans of 0 and 360 give 0..360, and an angle of 5e-8 counts as no turn at all.
    const Case cases[] = {
        {350, 380, 20, 10, 40},     {0, 360, 20, 0, 360},         {30, 30, 20, 0, 360},
        {-350, -300, -20, -10, 40}, {10, 20, 0.00000005, 10, 20},
    };
    for (const Case& c : cases) {
        DtArc a{};
        a.Center = DPoint{1, 0};
        a.R = 2;
        a.As = c.as;
        a.Ae = c.ae;
        DtArc out{};
        out.Condition = 0x7777;
        EXPECT_EQ(qoCalRvarc(&a, &origin, c.angle, &out), 1);
        EXPECT_DOUBLE_EQ(out.As, c.was);
        EXPECT_DOUBLE_EQ(out.Ae, c.wae);
        EXPECT_EQ(out.R, 2);
        EXPECT_EQ(out.Condition, 0x7777);  // not written
    }
    DtArc a{};
    a.Center = DPoint{1, 0};
    a.R = 2;
    // As stays 0 from the initialiser, so this is a quarter arc whose centre (1,0) must move to
    // (0,1).
    a.Ae = 90;
    DtArc out{};
    qoCalRvarc(&a, &origin, 90, &out);
    EXPECT_NEAR(out.Center.x, 0, 1e-15);
    EXPECT_NEAR(out.Center.y, 1, 1e-15);
}

}  // namespace
