#include "cad/kernel/calc/binding.h"

#include <gtest/gtest.h>

namespace {

TEST(BindLine, Codes) {
    const double tol = 0.000001;
    struct Case {
        int sameDir;
        DtLine a, b;
        int code;
        DtLine joined;
    };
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
    };
    for (const Case& c : cases) {
        DtLine out{{7, 7}, {7, 7}};
        EXPECT_EQ(qoBindLine(c.sameDir, &c.a, &c.b, tol, &out), c.code) << c.b.Start.x;
        if (c.code == 0) {
            EXPECT_NEAR(out.Start.x, c.joined.Start.x, 1e-12);
            EXPECT_NEAR(out.End.x, c.joined.End.x, 1e-12);
        } else {
            EXPECT_EQ(out.Start.x, 7);
        }
    }
    // An end off the line within tol is moved onto it.
    const DtLine a{{0, 0}, {6, 0}};
    const DtLine b{{4, 0.0005}, {10, 0.0005}};
    DtLine out;
    EXPECT_EQ(qoBindLine(0, &a, &b, 0.001, &out), 0);
    EXPECT_EQ(out.End.x, 10);
    EXPECT_EQ(out.End.y, 0);
    DtLine l{{1, 2}, {3, 4}};
    qoInvdLine(&l);
    EXPECT_EQ(l.Start.x, 3);
    EXPECT_EQ(l.End.y, 2);
}

}  // namespace
