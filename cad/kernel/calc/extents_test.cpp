/*
 * Checks the growing of bounding rectangles by points, lines and arcs, and of a box aligned to a
 * turned frame. Growth works in place and depends on what the rectangle held before, so each check
 * begins with fresh corners, empty or hand-made. The arc cases run as a table through one
 * comparison with a small tolerance.
 */
#include "cad/kernel/calc/extents.h"

#include <gtest/gtest.h>

#include "cad/kernel/calc/test_records.h"

namespace {

constexpr DRect kStart{{1, 1}, {-1, -1}};

DtArc Arc(double r, double as, double ae, std::uint16_t c = 0) {
    return cad::calc::testing::MakeArc({0, 0}, r, as, ae, c);
}

void ExpectRect(const DRect& r, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(r.Min.x, x0, 1e-12);
    EXPECT_NEAR(r.Min.y, y0, 1e-12);
    EXPECT_NEAR(r.Max.x, x1, 1e-12);
    EXPECT_NEAR(r.Max.y, y1, 1e-12);
}

TEST(Extents, PointsAndLines) {
    DRect r = kStart;
    const DPoint p{3, 4};
    qoComPmnx(&r, &p);
    ExpectRect(r, 3, 4, 3, 4);
    // Emptiness is a comparison of the x values, not a subtraction, so limits this large do not
    // overflow.
    DRect huge{{1.7e308, 1.7e308}, {-1.7e308, -1.7e308}};
    qoComPmnx(&huge, &p);
    ExpectRect(huge, 3, 4, 3, 4);
    // Only x decides emptiness: Max.y below Min.y is grown as it stands.
    DRect odd{{0, 5}, {1, 2}};
    const DPoint q{0.5, 3};
    qoComPmnx(&odd, &q);
    ExpectRect(odd, 0, 3, 1, 3);
    DRect l = kStart;
    const DtLine line{{2, -1}, {-3, 7}};
    qoComLmnx(&l, &line);
    ExpectRect(l, -3, -1, 2, 7);
}

TEST(Extents, Arcs) {
    struct Case {
        DtArc arc;
        double x0, y0, x1, y1;
    };
    // The span 350 to 10 reaches x = 1 at 0 degrees, and -100 to -80 reaches y = -1 at 270, both
    // between the tips.
    const Case cases[] = {
        {Arc(2, 0, 360), -2, -2, 2, 2},
        {Arc(2, 30, 30, kDtFull), -2, -2, 2, 2},
        {Arc(1, 0, 90), 0, 0, 1, 1},
        {Arc(1, 90, 0, kDtClockwise), 0, 0, 1, 1},
        {Arc(1, 350, 10), 0.98480775301220802, -0.17364817766693, 1, 0.17364817766693},
        {Arc(1, 45, 135), -0.70710678118654746, 0.70710678118654746, 0.70710678118654757, 1},
        {Arc(1, -100, -80), -0.17364817766693, -1, 0.17364817766693, -0.98480775301220802},
    };
    for (const Case& c : cases) {
        DRect r = kStart;
        qoComAmnx(&r, &c.arc);
        ExpectRect(r, c.x0, c.y0, c.x1, c.y1);
    }
}

TEST(Extents, TurnedFrame) {
    DPoint corners[2] = {{0, 0}, {1, 1}};
    const DPoint p{2, 3};
    qoComPmnx2(corners, &p, 0);
    EXPECT_EQ(corners[1].x, 2);
    EXPECT_EQ(corners[1].y, 3);
    // A box in the frame turned by 90 degrees: the point beyond its far corner along the
    // turned x axis (world +y) moves that corner.
    DPoint turned[2] = {{0, 0}, {-1, 1}};  // local (0,0)-(1,1)
    const DPoint q{-0.5, 3};               // local (3, 0.5)
    // The local box grows to (0,0)-(3,1), and its far corner (3, 1) turned back by 90 degrees is
    // (-1, 3).
    qoComPmnx2(turned, &q, 90);
    EXPECT_NEAR(turned[0].x, 0, 1e-12);
    EXPECT_NEAR(turned[0].y, 0, 1e-12);
    EXPECT_NEAR(turned[1].x, -1, 1e-12);
    EXPECT_NEAR(turned[1].y, 3, 1e-12);
}

}  // namespace
