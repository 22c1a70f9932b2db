/*
 * Checks the three arc constructions on arcs small enough to work out by hand, running both ways
 * round. Refused input is tested with records filled beforehand, which shows what a failing call
 * overwrites and what it leaves. A random run then checks qoCalArc3p against the point helpers and
 * qoCalOnArc.
 */
#include "cad/kernel/calc/arcs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/test_records.h"
#include "cad/kernel/calc/trig.h"

namespace {

TEST(Arc3p, DirectionCentreAndCollinearPoints) {
    DtArc a;
    const DPoint right{1, 0};
    const DPoint top{0, 1};
    const DPoint left{-1, 0};
    // The same three points are taken in both orders: the upper half circle must run 0 to 180 and
    // then 180 to 0 clockwise.
    ASSERT_EQ(qoCalArc3p(&right, &top, &left, &a), 1);
    EXPECT_NEAR(a.Center.x, 0, 1e-15);
    EXPECT_NEAR(a.Center.y, 0, 1e-15);
    EXPECT_NEAR(a.R, 1, 1e-15);
    EXPECT_NEAR(a.As, 0, 1e-12);
    EXPECT_NEAR(a.Ae, 180, 1e-12);
    EXPECT_EQ(a.Condition, 0);
    ASSERT_EQ(qoCalArc3p(&left, &top, &right, &a), 1);
    EXPECT_NEAR(a.As, 180, 1e-12);
    EXPECT_NEAR(a.Ae, 0, 1e-12);
    EXPECT_EQ(a.Condition, kDtClockwise);

    // The last point within e of the first: the tip test at Ae finds p1 there whichever
    // way the points turn, so the arc is marked clockwise and runs from p3 back to p1.
    const DPoint origin{0, 0};
    const DPoint far{10, 0};
    const DPoint above{0, 0.0000005};
    // The cross product here is 5e-6, above the 1e-6 limit, so the points still count as a proper
    // arc.
    ASSERT_EQ(qoCalArc3p(&origin, &far, &above, &a), 1);
    EXPECT_EQ(a.Condition, kDtClockwise);
    EXPECT_EQ(a.As, atan2d(above.y - a.Center.y, above.x - a.Center.x));
    EXPECT_EQ(a.Ae, atan2d(origin.y - a.Center.y, origin.x - a.Center.x));
    EXPECT_EQ(qoCalOnArc(&a, &far), 1);

    // Filled with a non-zero pattern first, so that a byte the call did not clear shows up.
    std::memset(static_cast<void*>(&a), 0x5A, sizeof a);
    const DPoint m{0.5, 0};
    EXPECT_EQ(qoCalArc3p(&left, &m, &right, &a), 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&a);
    for (size_t i = 0; i < sizeof a; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(Arc3p, RandomArcsPassThroughTheirPointsInTheirOrder) {
    // The fixed seed repeats the same points on each run.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-50, 50);
    for (int i = 0; i < 1000; ++i) {
        const DPoint p1{u(rng), u(rng)};
        const DPoint p2{u(rng), u(rng)};
        const DPoint p3{u(rng), u(rng)};
        DtArc a;
        if (qoCalArc3p(&p1, &p2, &p3, &a) == 0) continue;
        for (const DPoint* p : {&p1, &p2, &p3}) {
            // The tolerance grows with the radius, because nearly collinear points give very large
            // circles.
            EXPECT_NEAR(cad::calc::Distance(a.Center, *p), a.R, 1e-6 * (1 + a.R));
        }
        // As is the direction of p1, Ae that of p3, and p2 lies on the arc between.
        EXPECT_LT(cad::calc::Distance(cad::calc::ArcStartPoint(a), p1), 1e-6 * (1 + a.R));
        EXPECT_LT(cad::calc::Distance(cad::calc::ArcEndPoint(a), p3), 1e-6 * (1 + a.R));
        // This fixes the direction: the rest of the circle has the same centre and ends but misses
        // p2.
        EXPECT_EQ(qoCalOnArc(&a, &p2), 1);
    }
}

TEST(ArcVec, TangentAtTheStart) {
    DtArc a{};
    const DPoint p1{0, 0};
    const DPoint p2{0, 2};
    // The chord stands at 90 degrees to the tangent, so the radius is half its length, 1, and the
    // centre is (0, 1). The opposite tangent gives the same circle run clockwise.
    ASSERT_EQ(qoCalArcVec(&p1, 0, &p2, &a), 1);
    EXPECT_NEAR(a.Center.x, 0, 1e-15);
    EXPECT_NEAR(a.Center.y, 1, 1e-15);
    EXPECT_NEAR(a.R, 1, 1e-15);
    EXPECT_NEAR(a.As, 270, 1e-12);
    EXPECT_NEAR(a.Ae, 90, 1e-12);
    EXPECT_EQ(a.Condition, 0);
    ASSERT_EQ(qoCalArcVec(&p1, 180, &p2, &a), 1);
    EXPECT_NEAR(a.Center.x, 0, 1e-15);
    EXPECT_NEAR(a.Center.y, 1, 1e-15);
    EXPECT_EQ(a.Condition, kDtClockwise);

    DtArc kept{};
    // 42 marks a field that must survive a refusal, while Condition loses all its bits. The points
    // are 0.0005 apart, below the limit of 0.001.
    kept.R = 42;
    kept.Condition = 0x0013;
    const DPoint near{0.0005, 0};
    EXPECT_EQ(qoCalArcVec(&p1, 90, &near, &kept), 0);
    EXPECT_EQ(kept.R, 42);
    EXPECT_EQ(kept.Condition, 0);
    const DPoint ahead{5, 0};
    EXPECT_EQ(qoCalArcVec(&p1, 0, &ahead, &kept), 0);  // tangent along the chord
}

TEST(Arc2Vec, CentreOnBothNormals) {
    DtArc a{};
    const DPoint p1{1, 0};
    const DPoint p2{0, 1};
    // The normals run along the x and y axes and meet at the origin. Reversing both tangents keeps
    // the centre and turns the arc clockwise.
    ASSERT_EQ(qoCalArc2Vec(&p1, 90, &p2, 180, &a), 1);
    EXPECT_NEAR(a.Center.x, 0, 1e-12);
    EXPECT_NEAR(a.Center.y, 0, 1e-12);
    EXPECT_NEAR(a.R, 1, 1e-12);
    EXPECT_NEAR(qoCaAngleSub(a.As, 0), 0, 1e-9);  // 0 or 360 by rounding
    EXPECT_NEAR(a.Ae, 90, 1e-9);
    EXPECT_EQ(a.Condition, 0);
    ASSERT_EQ(qoCalArc2Vec(&p1, 270, &p2, 0, &a), 1);
    EXPECT_EQ(a.Condition, kDtClockwise);
    // Parallel normals: the crossing of the normals is written as it comes, zeroed.
    DtArc kept = cad::calc::testing::MakeArc({4, 5}, 3, 10, 20, kDtClockwise);
    EXPECT_EQ(qoCalArc2Vec(&p1, 45, &p2, 45, &kept), 0);
    EXPECT_EQ(kept.Center.x, 0);
    EXPECT_EQ(kept.Center.y, 0);
    EXPECT_EQ(kept.R, 3);
    EXPECT_EQ(kept.As, 10);
    EXPECT_EQ(kept.Condition, kDtClockwise);
}

}  // namespace
