/*
 * Checks line and arc offsets on both sides and the exchange of an ellipse's radii. Return values
 * are tested together with the fields, since a 0 means something different in each routine:
 * nothing moved, an arc turned through its Center, or a plain copy.
 */
#include "cad/kernel/calc/offsets.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Offsets, Lines) {
    struct Case {
        int side;
        double dist, y;
    };
    // Travel is along +x, so left is +y; a negative distance swaps the sides, which takes side -1
    // with -2 to y = -2.
    for (const Case& c : {Case{-1, 2, 2}, Case{1, 2, -2}, Case{0, 2, -2}, Case{-1, -2, -2}}) {
        DtLine l{{0, 0}, {10, 0}};
        EXPECT_EQ(qoCalOffsetLine(&l, c.dist, c.side), 1);
        EXPECT_EQ(l.Start.y, c.y);
        EXPECT_EQ(l.End.y, c.y);
        EXPECT_EQ(l.Start.x, 0);
        EXPECT_EQ(l.End.x, 10);
    }
    // A length of 1e-7 counts as ZERO, so the line must stay where it is.
    DtLine zero{{1, 1}, {1.0000001, 1}};
    EXPECT_EQ(qoCalOffsetLine(&zero, 2, 1), 0);
    EXPECT_EQ(zero.Start.y, 1);
    const DtLine l{{0, 0}, {0, 10}};
    DtLine out{{9, 9}, {9, 9}};
    EXPECT_EQ(qoOffsetLine(&l, 3, 1, &out), 1);
    EXPECT_EQ(out.Start.x, 3);  // right of +y is +x
    EXPECT_EQ(l.Start.x, 0);
    out = DtLine{{9, 9}, {9, 9}};
    EXPECT_EQ(qoOffsetLine(&zero, 3, 1, &out), 0);
    EXPECT_EQ(out.Start.x, 9);
}

TEST(Offsets, Arcs) {
    struct Case {
        std::uint16_t condition;
        int side;
        double dist;
        int result;
        double r, as, ae;
    };
    // Dist 7 against R 5 passes the Center and turns 10 and 80 into 190 and 260, while dist 5
    // stops at R 0 and still reports 1.
    const Case cases[] = {
        {0, 1, 2, 1, 7, 10, 80},
        {0, -1, 2, 1, 3, 10, 80},
        {0, -1, 7, 0, 2, 190, 260},
        {0, -1, 5, 1, 0, 10, 80},
        {kDtClockwise, 1, 2, 1, 3, 10, 80},
        {kDtClockwise, -1, 2, 1, 7, 10, 80},
    };
    for (const Case& c : cases) {
        DtArc a{};
        a.R = 5;
        a.As = 10;
        a.Ae = 80;
        a.Condition = c.condition;
        EXPECT_EQ(qoCalOffsetArc(&a, c.dist, c.side), c.result);
        EXPECT_EQ(a.R, c.r);
        EXPECT_EQ(a.As, c.as);
        EXPECT_EQ(a.Ae, c.ae);
    }
}

TEST(Offsets, EllipseNormalForm) {
    DtEllipse e{};
    e.Center = DPoint{1, 2};
    e.Rl = 2;
    e.Rs = 3;
    e.Angle = 0;
    e.As = 0;
    e.Ae = 360;
    e.Condition = 0x0110;
    DtEllipse out{};
    EXPECT_EQ(qoEllipseConvLS(&e, &out), 1);
    EXPECT_EQ(out.Rl, 3);
    EXPECT_EQ(out.Rs, 2);
    EXPECT_EQ(out.Angle, 90);
    EXPECT_EQ(out.As, -90);
    EXPECT_EQ(out.Ae, 270);
    EXPECT_EQ(out.Condition, 0x0110);
    EXPECT_EQ(out.Center.y, 2);
    e.Angle = 300;  // 390 is brought back into -360 .. 360
    e.As = 100;
    e.Ae = 200;
    EXPECT_EQ(qoEllipseConvLS(&e, &out), 1);
    EXPECT_EQ(out.Angle, 30);
    EXPECT_EQ(out.As, 10);
    EXPECT_EQ(out.Ae, 110);
    // Equal radii already are the normal form, so the result must match the input byte for byte.
    e.Rl = 3;
    EXPECT_EQ(qoEllipseConvLS(&e, &out), 0);
    EXPECT_EQ(0, std::memcmp(&e, &out, sizeof e));
}

}  // namespace
