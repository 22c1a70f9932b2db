/*
 * Feeds pairs of lines, arcs and ellipses to the qoBind functions and compares the returned code
 * and, where that is 0, the joined element. The line and arc tests run tables over an output
 * filled beforehand, so that a refused join can be seen to leave it unchanged. The ellipse test
 * joins two other descriptions of the same ellipse to one arc and expects the result in the first
 * one's angles. Steps after a table reuse values left by earlier steps, so their order matters.
 */
#include "cad/kernel/calc/binding.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/test_records.h"

namespace {

TEST(BindLine, Codes) {
    const double tol = 0.000001;
    // joined is read only when code is 0, so the refused rows leave it empty.
    struct Case {
        int sameDir;
        DtLine a, b;
        int code;
        DtLine joined;
    };
    // Several pairs appear twice with only sameDir changed. (0,0)-(6,0) with (10,0)-(4,0) joins to
    // 0..10 when direction is free and gives 2 when it is not; the exact reverse gives 0 and 3.
    const Case cases[] = {
        {0, {{0, 0}, {6, 0}}, {{4, 0}, {10, 0}}, 0, {{0, 0}, {10, 0}}},  // overlap
        {0, {{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}, 0, {{0, 0}, {10, 0}}},  // meeting
        {0, {{0, 0}, {10, 0}}, {{2, 0}, {3, 0}}, 0, {{0, 0}, {10, 0}}},  // contained
        {0, {{0, 0}, {6, 0}}, {{10, 0}, {4, 0}}, 0, {{0, 0}, {10, 0}}},  // reversed, turned
        {1, {{0, 0}, {6, 0}}, {{10, 0}, {4, 0}}, 2, {}},
        {1, {{0, 0}, {6, 0}}, {{6, 0}, {0, 0}}, 3, {}},
        {0, {{0, 0}, {6, 0}}, {{6, 0}, {0, 0}}, 0, {{0, 0}, {6, 0}}},
        {0, {{0, 0}, {5, 0}}, {{6, 0}, {10, 0}}, 1, {}},  // a gap
        {0, {{0, 0}, {5, 0}}, {{4, 1}, {10, 1}}, 1, {}},  // another line
        {0, {{1, 1}, {1, 1}}, {{0, 0}, {1, 0}}, 1, {}},   // degenerate a
        {0, {{0, 0}, {5, 0}}, {{3, 0}, {10, 0}}, 0, {{0, 0}, {10, 0}}},
        {1, {{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}, 3, {}},
        {0, {{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}, 0, {{0, 0}, {10, 0}}},
        {1, {{0, 0}, {5, 0}}, {{8, 0}, {3, 0}}, 2, {}},
        {0, {{0, 0}, {5, 0}}, {{8, 0}, {3, 0}}, 0, {{0, 0}, {8, 0}}},
        {0, {{0, 0}, {5, 0}}, {{3, 2 * tol}, {8, 2 * tol}}, 1, {}},  // 2 tol off the line
    };
    for (const Case& c : cases) {
        DtLine out{{7, 7}, {7, 7}};
        EXPECT_EQ(qoBindLine(c.sameDir, &c.a, &c.b, tol, &out), c.code) << c.b.Start.x;
        if (c.code == 0) {
            // The joined rows lie on the x axis, so x alone tells whether the right ends were
            // chosen and in which direction out runs.
            EXPECT_NEAR(out.Start.x, c.joined.Start.x, 1e-12);
            EXPECT_NEAR(out.End.x, c.joined.End.x, 1e-12);
        } else {
            EXPECT_EQ(out.Start.x, 7);
        }
    }
    // An end off the line within tol is moved onto it.
    const DtLine a{{0, 0}, {6, 0}};
    // Half the tolerance of 0.001 off a's line, so the join succeeds, and the new end takes a's y
    // of 0 instead of 0.0005.
    const DtLine b{{4, 0.0005}, {10, 0.0005}};
    DtLine out;
    EXPECT_EQ(qoBindLine(0, &a, &b, 0.001, &out), 0);
    EXPECT_EQ(out.End.x, 10);
    EXPECT_EQ(out.End.y, 0);
    DtLine l{{1, 2}, {3, 4}};
    // Reversing exchanges whole points: (1,2)-(3,4) becomes (3,4)-(1,2), hence Start.x 3 and End.y
    // 2.
    qoInvdLine(&l);
    EXPECT_EQ(l.Start.x, 3);
    EXPECT_EQ(l.End.y, 2);
}

using cad::calc::testing::MakeArc;
using cad::calc::testing::MakeEllipse;

TEST(BindArc, Codes) {
    const double tol = 0.000001;
    struct Case {
        int sameDir;
        DtArc a, b;
        int code;
        double as, ae;
        std::uint16_t condition;
    };
    const std::uint16_t cw = kDtClockwise;
    // In the closing row b runs from 180 through 360 to 20, overlapping a's 0..200 at both ends.
    // The result is then 0..360 with Condition 0, whereas a full b passes on its kDtFull.
    const Case cases[] = {
        {0, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2, 60, 180), 0, 0, 180, 0},
        {0, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2, 90, 180), 0, 0, 180, 0},
        {0, MakeArc({0, 0}, 2, 60, 180), MakeArc({0, 0}, 2, 0, 90), 0, 0, 180, 0},
        {0, MakeArc({0, 0}, 2, 0, 200), MakeArc({0, 0}, 2, 180, 20), 0, 0, 360, 0},  // closes
        {0, MakeArc({0, 0}, 2, 0, 180), MakeArc({0, 0}, 2, 30, 60), 0, 0, 180, 0},   // holds b
        {0, MakeArc({0, 0}, 2, 30, 60), MakeArc({0, 0}, 2, 0, 180), 0, 0, 180, 0},   // inside b
        {0, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2, 120, 180), 1, 0, 0, 0},    // a gap
        {0, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2, 90, 0, cw), 3, 0, 0, 0},
        {1, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2, 90, 0, cw), 3, 0, 0, 0},
        {1, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2, 180, 60, cw), 2, 0, 0, 0},
        // A clockwise a: the result runs clockwise too.
        {0, MakeArc({0, 0}, 2, 90, 0, cw), MakeArc({0, 0}, 2, 60, 180), 0, 180, 0, cw},
        {0, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2, 0, 360, kDtFull), 0, 0, 360, kDtFull},
        {0, MakeArc({0, 0}, 2, 0, 90), MakeArc({2e-6, 0}, 2, 60, 180), 1, 0, 0, 0},
        {0, MakeArc({0, 0}, 2, 0, 90), MakeArc({0, 0}, 2.00001, 60, 180), 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DtArc out = MakeArc({7, 7}, 7, 7, 7);
        EXPECT_EQ(qoBindArc(c.sameDir, &c.a, &c.b, tol, &out), c.code) << c.b.As << " " << c.b.Ae;
        if (c.code != 0) {
            // No input has radius 7, so a 7 here means the refused join did not write its result.
            EXPECT_EQ(out.R, 7);
            continue;
        }
        EXPECT_NEAR(out.As, c.as, 1e-9) << c.b.As << " " << c.b.Ae;
        EXPECT_NEAR(out.Ae, c.ae, 1e-9) << c.b.As << " " << c.b.Ae;
        EXPECT_EQ(out.Condition, c.condition) << c.b.As << " " << c.b.Ae;
    }
    DtArc a = MakeArc({0, 0}, 2, 0, 90);
    const DtArc b = MakeArc({0, 0}, 2, 60, 180);
    // out is a itself, which works only while both inputs are read before anything is written.
    EXPECT_EQ(qoBindArc(0, &a, &b, tol, &a), 0);
    EXPECT_NEAR(a.Ae, 180, 1e-9);
    // a now holds the joined 0..180. Two reversals set and clear the clockwise bit, and the angles
    // stay as they are.
    qoInvdArc(&a);
    EXPECT_EQ(a.Condition, kDtClockwise);
    EXPECT_NEAR(a.Ae, 180, 1e-9);
    qoInvdArc(&a);
    EXPECT_EQ(a.Condition, 0);
}

TEST(BindEllipse, SameEllipseAnyWayRound) {
    const double tol = 0.000001;
    // The second is the same ellipse turned by 180 degrees: its angles 200..300 are the
    // first's 20..120.
    const DtEllipse a = MakeEllipse({1, 2}, 4, 2, 30, 0, 90);
    // In a's angles b covers 20..120, which overlaps 0..90, so the joined arc is 0..120.
    const DtEllipse b = MakeEllipse({1, 2}, 4, 2, 210, 200, 300);
    DtEllipse out{};
    ASSERT_EQ(qoBindEllipse(0, &a, &b, tol, &out), 0);
    EXPECT_EQ(out.Angle, 30);
    EXPECT_EQ(out.Rl, 4);
    EXPECT_EQ(out.Rs, 2);
    EXPECT_NEAR(out.As, 0, 1e-9);
    EXPECT_NEAR(out.Ae, 120, 1e-9);
    // Stored with the axes exchanged: in the normal form Angle 210 and -120..-30, which is
    // 60..150 of the first.
    const DtEllipse tall = MakeEllipse({1, 2}, 2, 4, 120, -30, 60);
    // 60..150 overlaps a's 0..90 from 60 on, giving 0..150. The changed end also shows that out
    // was written afresh.
    ASSERT_EQ(qoBindEllipse(0, &a, &tall, tol, &out), 0);
    EXPECT_EQ(out.Angle, 30);
    EXPECT_NEAR(out.As, 0, 1e-9);
    EXPECT_NEAR(out.Ae, 150, 1e-9);
    struct Refused {
        DtEllipse b;
        int code;
    };
    // Each of the first four rows departs from a joinable pair in one respect: 75 is 45 degrees
    // from a's direction, neither equal nor opposite, and 120..200 starts 30 degrees past a's end.
    // The last row is a run backwards, which gives 3 even with sameDirection 0.
    const Refused refused[] = {
        {MakeEllipse({1, 2}, 4, 2.1, 30, 60, 120), 1},  // another Rs
        {MakeEllipse({1, 2}, 4, 2, 75, 60, 120), 1},    // another direction
        {MakeEllipse({1, 2}, 4.1, 2, 30, 60, 120), 1},  // another Rl
        {MakeEllipse({1, 2}, 4, 2, 30, 120, 200), 1},   // apart
        {MakeEllipse({1, 2}, 4, 2, 30, 90, 0, kDtClockwise), 3},
    };
    for (const Refused& r : refused) EXPECT_EQ(qoBindEllipse(0, &a, &r.b, tol, &out), r.code);
}

}  // namespace
