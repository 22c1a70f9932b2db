/*
 * Checks the shape code, the line and arc counts and the two sizes that CQoElemArray::Pattern
 * gives for an outline. Corner lists, some made by Turned or Regular, become arrays, and Classify
 * packs the answers into one Result. The first test runs polygons mostly from a table; the second
 * builds shapes with arcs element by element and also covers outlines that get no shape. In the
 * polygon codes the tens digit is the number of sides and the units digit the kind, 0 meaning no
 * special form.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"

namespace {

using namespace cad::elem::testing;

struct Result {
    int code, lines, arcs;
    double size1, size2;
};

Result Classify(const CQoElemArray& a) {
    // Value-initialising r starts the counts and sizes at zero, so an output that Pattern left
    // alone would read as 0 rather than as garbage.
    Result r{};
    r.code = a.Pattern(&r.lines, &r.arcs, &r.size1, &r.size2);
    return r;
}

std::vector<DPoint> Turned(std::vector<DPoint> pts, double deg) {
    const double c = std::cos(deg * M_PI / 180.0), s = std::sin(deg * M_PI / 180.0);
    // The new point is built whole from the old x and y before it is assigned, so y never uses an
    // already turned x. Positive angles turn counter-clockwise about the origin.
    for (DPoint& p : pts) p = DPoint{c * p.x - s * p.y, s * p.x + c * p.y};
    return pts;
}

// Walks n - 1 sides from the origin, turning the heading by 360/n after each; the closing side is
// left to the outline built from the points. Regular(3, 2) gives (0, 0), (2, 0) and about (1,
// 1.732).
std::vector<DPoint> Regular(int n, double side) {
    std::vector<DPoint> pts{{0, 0}};
    for (int i = 1; i < n; ++i) {
        const double a = 2.0 * M_PI * (i - 1) / n;
        pts.push_back(DPoint{pts.back().x + side * std::cos(a), pts.back().y + side * std::sin(a)});
    }
    return pts;
}

TEST(QoElemArrayPattern, Polygons) {
    struct Case {
        const char* name;
        std::vector<DPoint> pts;
        int code, lines;
        // A rectangle's sizes must not depend on its first side: the second case starts down a
        // side of length 2 and still expects 4, 2. The right triangle expects its legs 3 and 4,
        // not the hypotenuse 5.
        double size1, size2;
    } cases[] = {
        {"rectangle from its bottom", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 42, 4, 4, 2},
        {"rectangle from its left side", {{0, 2}, {0, 0}, {4, 0}, {4, 2}}, 42, 4, 4, 2},
        {"square turned 30 degrees", Turned({{0, 0}, {3, 0}, {3, 3}, {0, 3}}, 30), 41, 4, 3, 3},
        {"rhombus", {{0, 0}, {2, 0}, {3, std::sqrt(3.0)}, {1, std::sqrt(3.0)}}, 43, 4, 2, 2},
        {"parallelogram", {{0, 0}, {4, 0}, {5, 2}, {1, 2}}, 44, 4, 4, std::sqrt(5.0)},
        {"trapezoid", {{0, 0}, {6, 0}, {4, 2}, {1, 2}}, 45, 4, 0, 0},
        {"quadrilateral", {{0, 0}, {6, 0}, {4, 2}, {1, 3}}, 40, 4, 0, 0},
        {"right triangle", {{0, 0}, {3, 0}, {0, 4}}, 32, 3, 3, 4},
        {"equilateral triangle", Regular(3, 2), 31, 3, 2, 0},
        {"isosceles triangle", {{0, 0}, {4, 0}, {2, 5}}, 33, 3, 0, 0},
        {"right isosceles triangle", {{0, 0}, {2, 0}, {0, 2}}, 34, 3, 2, 2},
        {"triangle", {{0, 0}, {6, 0}, {1, 3}}, 30, 3, 0, 0},
        {"regular hexagon", Regular(6, 2), 61, 6, 2, 0},
        {"regular pentagon", Regular(5, 1.5), 51, 5, 1.5, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Result r = Classify(Lines(k.pts, true));
        EXPECT_EQ(r.code, k.code);
        EXPECT_EQ(r.lines, k.lines);
        EXPECT_EQ(r.arcs, 0);
        EXPECT_NEAR(r.size1, k.size1, 1e-9);
        EXPECT_NEAR(r.size2, k.size2, 1e-9);
    }
    std::vector<DPoint> longer = Regular(6, 2);
    // Moving three neighbouring corners by 0.5 stretches two opposite sides from 2 to 2.5 and
    // keeps every angle at 120 degrees, so equal angles alone must not make the hexagon regular.
    longer[1].x += 0.5;
    longer[2].x += 0.5;
    longer[3].x += 0.5;
    EXPECT_EQ(Classify(Lines(longer, true)).code, 60);
    const Result eleven = Classify(Lines(Regular(11, 1), true));
    // Eleven sides get no shape code, yet their count is still reported, unlike the open outline
    // in the next test.
    EXPECT_EQ(eleven.code, 0);
    EXPECT_EQ(eleven.lines, 11);
    // A side split in two counts as one, and a polyline as its sides.
    CQoElemArray split = Lines({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {0, 2}}, true);
    EXPECT_EQ(Classify(split).code, 42);
    CQoElemArray poly;
    const std::vector<DPoint> sq = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    poly.AddDt(sq.data(), 4, kDtPolyClosed, 0.0f, 0);
    EXPECT_EQ(Classify(poly).code, 41);
}

TEST(QoElemArrayPattern, ArcShapesAndRefusals) {
    CQoElemArray circle;
    const DtArc full{{1, 1}, 5, 0, 360, kDtFull};
    circle.AddDt(&full, 0);
    Result r = Classify(circle);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.arcs, 1);
    EXPECT_EQ(r.lines, 0);
    EXPECT_DOUBLE_EQ(r.size1, 5);

    CQoElemArray segment;
    const DtArc top{{0, 0}, 3, 0, 180, 0};
    const DtLine diameter{{-3, 0}, {3, 0}};
    segment.AddDt(&top, 0);
    segment.AddDt(&diameter, 0);
    r = Classify(segment);
    EXPECT_EQ(r.code, 2);
    EXPECT_DOUBLE_EQ(r.size1, 3);

    auto sector = [](DPoint centreEnd) {
        CQoElemArray s;
        const DtLine a{{0, 0}, {2, 0}};
        const DtArc q{{0, 0}, 2, 0, 90, 0};
        const DtLine b{{0, 2}, centreEnd};
        s.AddDt(&a, 0);
        s.AddDt(&q, 0);
        s.AddDt(&b, 0);
        const DtLine back{centreEnd, {0, 0}};
        // Compare gives 0 for points that differ, so the extra line is added just when the second
        // side stops short of the centre. With (0.5, 0.5) the outline still closes but has a
        // fourth element and a bend.
        if (CDtPoint::Compare(&centreEnd, &a.Start) == 0) s.AddDt(&back, 0);
        return s;
    };
    EXPECT_EQ(Classify(sector({0, 0})).code, 3);
    r = Classify(sector({0.5, 0.5}));
    EXPECT_EQ(r.code, 0);

    // A slot: two half circles and two lines; a rounded rectangle with one radius, then two.
    CQoElemArray slot;
    const DtLine s1{{0, 0}, {4, 0}}, s2{{4, 2}, {0, 2}};
    const DtArc h1{{4, 1}, 1, 270, 90, 0}, h2{{0, 1}, 1, 90, 270, 0};
    slot.AddDt(&s1, 0);
    slot.AddDt(&h1, 0);
    slot.AddDt(&s2, 0);
    slot.AddDt(&h2, 0);
    r = Classify(slot);
    EXPECT_EQ(r.code, 4);
    // The slot's sizes are its overall length, 4 plus a radius of 1 at each end, and its height 2.
    // The rounded rectangle below shares code 4 but reports its corner radius as the first size.
    EXPECT_NEAR(r.size1, 6, 1e-9);
    EXPECT_NEAR(r.size2, 2, 1e-9);

    // r2 applies to the bottom right corner alone; the other three keep radius 1, so rounded(2)
    // has mixed radii and expects a first size of 0.
    auto rounded = [](double r2) {
        CQoElemArray a;
        const double w = 10, h = 6, r1 = 1;
        const DtLine b{{r1, 0}, {w - r2, 0}}, rt{{w, r2}, {w, h - r1}}, t{{w - r1, h}, {r1, h}}, l{{0, h - r1}, {0, r1}};
        const DtArc c1{{w - r2, r2}, r2, 270, 360, 0}, c2{{w - r1, h - r1}, r1, 0, 90, 0},
            c3{{r1, h - r1}, r1, 90, 180, 0}, c4{{r1, r1}, r1, 180, 270, 0};
        a.AddDt(&b, 0);
        a.AddDt(&c1, 0);
        a.AddDt(&rt, 0);
        a.AddDt(&c2, 0);
        a.AddDt(&t, 0);
        a.AddDt(&c3, 0);
        a.AddDt(&l, 0);
        a.AddDt(&c4, 0);
        return a;
    };
    r = Classify(rounded(1));
    EXPECT_EQ(r.code, 4);
    EXPECT_DOUBLE_EQ(r.size1, 1);
    r = Classify(rounded(2));
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.size1, 0);

    // Open outlines, and outlines holding an ellipse, have no shape and no counts.
    r = Classify(Lines({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, false));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.lines, 0);
    CQoElemArray withEllipse;
    // The half ellipse runs from (2, 0) to (-2, 0) and the line joins those ends, so it is the
    // ellipse and not a gap that denies the outline its shape and counts.
    const DtEllipse el{{0, 0}, 2, 1, 0, 0, 180, 0};
    const DtLine closing{{-2, 0}, {2, 0}};
    withEllipse.AddDt(&el, 0);
    withEllipse.AddDt(&closing, 0);
    r = Classify(withEllipse);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.lines, 0);
    EXPECT_EQ(r.arcs, 0);
}

}  // namespace
