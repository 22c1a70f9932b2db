/*
 * Checks the section properties that CQoElemArray computes for closed outlines of lines and arcs,
 * and the conversion of such chains to CDtArcLine. Square builds a closed test outline and Measure
 * collects what Analize writes into one Props, so most tests compare those fields with closed
 * formulas. The subtraction and damaged-arc tests call AnalizeSum directly. Outlines are built in
 * path order with AddDt and marked closed with SetClose.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Both directions start at the corner (x0, y0); the clockwise one visits the other three corners
// in reverse, so the same region is bounded either way. The modulo leads the fourth side back to
// the first corner.
CQoElemArray Square(double x0, double y0, double side, bool ccw) {
    std::vector<DPoint> p = {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
    if (!ccw) p = {p[0], p[3], p[2], p[1]};
    CQoElemArray a;
    for (int i = 0; i < 4; ++i) {
        const DtLine l{p[i], p[(i + 1) % 4]};
        a.AddDt(&l, 0);
    }
    a.SetClose(1);
    return a;
}

struct Props {
    double length = 0, area = 0, ixy = 0;
    // The centroid starts at -99 so that a test can tell a centroid that was left alone from one
    // computed as 0.
    DPoint centroid{-99, -99}, moments{};
    int result = 0;
};

Props Measure(const CQoElemArray& a) {
    Props p;
    p.result = a.Analize(&p.length, &p.area, &p.centroid, &p.moments, &p.ixy);
    return p;
}

}  // namespace

TEST(QoElemArrayArea, SquareEitherWay) {
    for (bool ccw : {true, false}) {
        const Props p = Measure(Square(0, 0, 10, ccw));
        EXPECT_EQ(p.result, 1);
        EXPECT_DOUBLE_EQ(p.length, 40.0);
        EXPECT_DOUBLE_EQ(p.area, 100.0);
        EXPECT_DOUBLE_EQ(p.centroid.x, 5.0);
        EXPECT_DOUBLE_EQ(p.centroid.y, 5.0);
        // About the axes: b h^3 / 3.
        EXPECT_NEAR(p.moments.x, 10.0 * 1000.0 / 3.0, 1e-9);
        EXPECT_NEAR(p.ixy, 100.0 * 25.0, 1e-9);
    }
}

TEST(QoElemArrayArea, DiscFromTwoHalfCircles) {
    const double R = 5, cx = 3, cy = -2;
    CQoElemArray disc;
    // The second arc starts at 180 degrees, where the first ends, so the two close the circle
    // without a line.
    const DtArc top{{cx, cy}, R, 0, 180, 0}, bottom{{cx, cy}, R, 180, 360, 0};
    disc.AddDt(&top, 0);
    disc.AddDt(&bottom, 0);
    disc.SetClose(1);
    const Props p = Measure(disc);
    const double A = kPi * R * R;
    EXPECT_NEAR(p.length, 2 * kPi * R, 1e-9);
    EXPECT_NEAR(p.area, A, 1e-9);
    EXPECT_NEAR(p.centroid.x, cx, 1e-9);
    EXPECT_NEAR(p.centroid.y, cy, 1e-9);
    // A disc has pi R^4 / 4 about its own centre; moving the axis adds A times the squared offset,
    // here 25 pi * 4.
    EXPECT_NEAR(p.moments.x, kPi * R * R * R * R / 4 + A * cy * cy, 1e-7);
    EXPECT_NEAR(p.moments.y, kPi * R * R * R * R / 4 + A * cx * cx, 1e-7);
    EXPECT_NEAR(p.ixy, A * cx * cy, 1e-7);
}

TEST(QoElemArrayArea, CircularSegmentOf120DegreesIsExact) {
    // The segment about the +y axis: arc from 30 to 150 degrees and its chord.
    const double R = 4;
    // Half the opening angle in radians. With R = 4, J is about 1.228, the area about 9.83 and the
    // centroid height about 2.82.
    const double h = 60 * kPi / 180;
    CQoElemArray seg;
    const DtArc arc{{0, 0}, R, 30, 150, 0};
    const DPoint a{R * std::cos(kPi / 6), R * std::sin(kPi / 6)}, b{-a.x, a.y};
    seg.AddDt(&arc, 0);
    const DtLine chord{b, a};
    seg.AddDt(&chord, 0);
    seg.SetClose(1);
    const Props p = Measure(seg);
    const double J = 2 * h - std::sin(2 * h);
    const double A = R * R * J / 2;
    const double d = 4 * R * std::pow(std::sin(h), 3) / (3 * J);
    EXPECT_NEAR(p.area, A, 1e-9);
    EXPECT_NEAR(p.centroid.x, 0.0, 1e-9);
    EXPECT_NEAR(p.centroid.y, d, 1e-9);
    // Integrate x^2 and y^2 over the segment numerically as the reference.
    double rx = 0, ry = 0;
    // Midpoint rule over 4000 strips between chord and arc. The reference is itself approximate,
    // hence the wider tolerance of 1e-5 below.
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const double x = -a.x + (i + 0.5) * (2 * a.x) / n;
        const double top = std::sqrt(R * R - x * x), bot = a.y;
        rx += (top * top * top - bot * bot * bot) / 3 * (2 * a.x / n);
        ry += x * x * (top - bot) * (2 * a.x / n);
    }
    EXPECT_NEAR(p.moments.x, rx, 1e-5);
    EXPECT_NEAR(p.moments.y, ry, 1e-5);
    EXPECT_NEAR(p.ixy, 0.0, 1e-9);
}

TEST(QoElemArrayArea, InwardArcSubtractsItsSegment) {
    // A square whose top side bulges inwards by a half circle of radius 2.
    CQoElemArray a;
    const DtLine l1{{0, 0}, {10, 0}}, l2{{10, 0}, {10, 10}}, l3{{10, 10}, {7, 10}}, l4{{3, 10}, {0, 10}},
        l5{{0, 10}, {0, 0}};
    a.AddDt(&l1, 0);
    a.AddDt(&l2, 0);
    a.AddDt(&l3, 0);
    // The last field 1 makes the arc clockwise: from (7, 10) through (5, 8) to (3, 10), which
    // takes half of pi * 4 from the square.
    const DtArc inward{{5, 10}, 2, 0, 180, 1};
    a.AddDt(&inward, 0);
    a.AddDt(&l4, 0);
    a.AddDt(&l5, 0);
    a.SetClose(1);
    const Props p = Measure(a);
    EXPECT_NEAR(p.area, 100 - kPi * 2, 1e-9);
}

TEST(QoElemArrayArea, SquareWithAHoleBySubtraction) {
    CQoElemArray::Section outer, hole;
    Square(0, 0, 10, true).AnalizeSum(&outer);
    Square(2, 3, 4, false).AnalizeSum(&hole);
    const double area = outer.Area - hole.Area;
    EXPECT_DOUBLE_EQ(area, 84.0);
    // Sy is the moment taken with x. The hole spans x from 2 to 6, so its centre is at 4 and it
    // contributes 16 * 4.
    EXPECT_NEAR((outer.Sy - hole.Sy) / area, (500.0 - 16 * 4) / 84.0, 1e-12);
    // The hole spans y from 3 to 7, hence 7^3 - 3^3 = 343 - 27.
    EXPECT_NEAR(outer.Ix - hole.Ix, 10000.0 / 3 - (4 * (343.0 - 27.0) / 3), 1e-9);
}

TEST(QoElemArrayArea, ZeroAreaLeavesTheCentroid) {
    CQoElemArray flat;
    // The way back cancels the area but not the length, which counts both passes.
    const DtLine there{{0, 0}, {10, 0}}, back{{10, 0}, {0, 0}};
    flat.AddDt(&there, 0);
    flat.AddDt(&back, 0);
    flat.SetClose(1);
    const Props p = Measure(flat);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.area, 0.0);
    EXPECT_DOUBLE_EQ(p.length, 20.0);
    EXPECT_EQ(p.centroid.x, -99.0);
    EXPECT_EQ(Measure(CQoElemArray()).result, 0);
}

TEST(QoElemArrayConvert, ChainsFromElements) {
    CDtArcLine square;
    ASSERT_EQ(Square(0, 0, 10, true).ConvertArcLine(&square), 1);
    EXPECT_EQ(square.GetCount(), 4);
    EXPECT_EQ(square.IsClose(), 1);

    CQoElemArray ellipse;
    const DtEllipse full{{0, 0}, 10, 5, 30, 0, 360, kDtFull};
    ellipse.AddDt(&full, 0);
    CDtArcLine arcs;
    ASSERT_EQ(ellipse.ConvertArcLine(&arcs), 1);
    EXPECT_EQ(arcs.GetCount(), 48);
    EXPECT_EQ(arcs.IsClose(), 1);

    CQoElemArray rect;
    const DRect r{{0, 0}, {4, 3}};
    rect.AddDt(&r, 0);
    CDtArcLine sides;
    // SetClose is not called for the rectangle, yet its four sides must come out closed.
    rect.ConvertArcLine(&sides);
    EXPECT_EQ(sides.GetCount(), 4);
    EXPECT_EQ(sides.IsClose(), 1);
    EXPECT_DOUBLE_EQ(sides.GetLength(), 14.0);
}

TEST(QoElemArrayArea, DamagedAndHugeArcsEndTheWalk) {
    // Arcs as a damaged figure file may hold them: a radius that is no number, and one
    // far beyond any drawing. Neither may keep the walk going for ever.
    for (const double r : {std::nan(""), 1e20}) {
        CQoElemArray a;
        const DtArc arc{{0, 0}, r, 0, 180, 0};
        const DtLine chord{{-r, 0}, {r, 0}};
        a.AddDt(&arc, 0);
        a.AddDt(&chord, 0);
        a.SetClose(1);
        CQoElemArray::Section s;
        // Only the return value is checked, since no area is meaningful for these radii.
        EXPECT_EQ(a.AnalizeSum(&s), 1) << r;
    }
    // The half disc of radius 1e6 keeps its area with the pieces bounded.
    CQoElemArray half;
    const double R = 1e6;
    const DtArc arc{{0, 0}, R, 0, 180, 0};
    const DtLine chord{{-R, 0}, {R, 0}};
    half.AddDt(&arc, 0);
    half.AddDt(&chord, 0);
    half.SetClose(1);
    // The tolerance is relative: 1000 against an area of about 1.57e12.
    EXPECT_NEAR(Measure(half).area, kPi * R * R / 2, 1e-9 * R * R);
}
