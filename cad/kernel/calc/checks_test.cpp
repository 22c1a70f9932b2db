#include "cad/kernel/calc/checks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/tolerance.h"

namespace {

TEST(PointOnSegment, EndsLineAndDegenerateSegments) {
    const DPoint a{0, 0};
    const DPoint b{2, 0};
    struct Case {
        DPoint q;
        int expected;
    };
    const Case cases[] = {
        {{1, 0.0000005}, 0},          {{2.1, 0}, 1},      {{2.0000005, 0}, 0},
        {{-0.0000005, 0.0000005}, 0}, {{1, 0.000002}, 1}, {{-0.5, 0}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(qoCalPointOnSegment(&a, &b, &c.q), c.expected) << c.q.x;
    const DPoint tiny{0.0000004, 0};
    const DPoint nearEnd{0.0000009, 0};
    const DPoint away{1, 1};
    EXPECT_EQ(qoCalPointOnSegment(&a, &tiny, &nearEnd), 0);  // within e of an end
    EXPECT_EQ(qoCalPointOnSegment(&a, &tiny, &away), -1);
}

TEST(AngleSpan, ChkdegrAndArcs) {
    EXPECT_EQ(qoCalChkdegr(350, 10, 0, 1), 1);
    EXPECT_EQ(qoCalChkdegr(10, 350, 0, 1), 0);
    EXPECT_EQ(qoCalChkdegr(10, 350, 10 - 0.00005, 1), 1);  // widened by EPD(1)
    EXPECT_EQ(qoCalChkdegr(10, 350, 10 - 0.0001, 1), 0);
    EXPECT_EQ(qoCalChkdegr(0, 359.99999, 180, 1), 1);
    EXPECT_EQ(qoCalChkdegr(0, 90, 450, 1), 1);
    EXPECT_EQ(qoCalChkdegr(0, 90, -270, 1), 1);
    EXPECT_EQ(qoCalAngleOutOfRange(0, 90, 100, 1), 1);
    // Angles any number of turns out fold exactly (at 1e19 a turn was lost in the rounding
    // and the fold never ended): 1e19 lies at 280 degrees.
    EXPECT_EQ(qoCalChkdegr(0, 90, 45 + 360.0 * 1e12, 1), 1);
    EXPECT_EQ(qoCalChkdegr(270, 290, 1e19, 1), 1);
    EXPECT_EQ(qoCalChkdegr(0, 90, 1e19, 1), 0);
    EXPECT_EQ(qoCalChkdegr(270, 290, -1e19, 1), 0);  // -1e19 lies at 80
    EXPECT_EQ(qoCalChkdegr(0, 90, -1e19, 1), 1);
    // Spans far out are brought near exactly: 1e300 degrees left 1e284 of rounding after
    // its whole turns were taken off, and the fold of the angle towards it never ended.
    const double far = std::fmod(1e300, 360.0);
    EXPECT_EQ(qoCalChkdegr(1e300, 1e300, far, 1), 1);
    EXPECT_EQ(qoCalChkdegr(1e300, 1e300, far + 180, 1), 0);
    EXPECT_EQ(qoCalChkdegr(-1e300, -1e300, 360 - far, 1), 1);
    DtArc cw{};
    cw.R = 1;
    cw.As = 90;
    cw.Ae = 0;
    cw.Condition = kDtClockwise;
    EXPECT_EQ(qoCalChkAngle(&cw, 45), 1);
    EXPECT_EQ(qoCalChkAngle(&cw, 135), 0);
    cw.Condition = kDtClockwise | kDtFull;
    EXPECT_EQ(qoCalChkAngle(&cw, 135), 1);
}

TEST(RectOutSide, ApartTouchingAndEmpty) {
    const DRect a{{0, 0}, {1, 1}};
    struct Case {
        DRect b;
        int expected;
    };
    const Case cases[] = {
        {{{1, 0}, {2, 1}}, 0},          // sharing an edge
        {{{1.0000001, 0}, {2, 1}}, 1},  // exact comparisons
        {{{0, 2}, {1, 3}}, 1},         {{{0.5, 0.5}, {0.6, 0.6}}, 0},
        {{{1, 1}, {-1, -1}}, 0},    // empty
        {{{0.5, 3}, {0.6, 2}}, 1},  // y read in order: 2..3 is apart
        {{{0.5, 1}, {0.6, 0}}, 0},
    };
    for (const Case& c : cases) {
        const DRect b = c.b;
        EXPECT_EQ(qoCalRectOutSide(&a, &b), c.expected) << b.Min.x << " " << b.Min.y;
        EXPECT_EQ(qoCalRectOutSide(&b, &a), c.expected);
        EXPECT_EQ(b.Min.y, c.b.Min.y);  // the caller's value is not reordered
    }
}

}  // namespace
