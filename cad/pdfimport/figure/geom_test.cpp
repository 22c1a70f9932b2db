// The geometry helpers against GEOS answers (testdata/geom_cases.txt, made by
// geom_cases.py through shapely) and arcs against sampled ellipses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/figure/geom.h"

namespace {

// The results are not brought into one range: straight along negative y gives 3π/2, while the
// diagonal (1, -1) gives -π/4. The axis directions and the point case are compared exactly, so a
// change in how they are computed shows here even when it only moves the last bit.
TEST(Geometry, LineAngles) {
    EXPECT_EQ(GetLineAngle(0, 0, 0, -1), 4.71238898038469);
    EXPECT_EQ(GetLineAngle(0, 0, 0, 1), 1.5707963267948966);
    EXPECT_EQ(GetLineAngle(0, 0, -1, 0), 3.141592653589793);
    EXPECT_EQ(GetLineAngle(3, 3, 3, 3), 0.0);
    EXPECT_NEAR(GetLineAngle(0, 0, 1, -1), -0.7853981633974483, 1e-15);
}

TEST(Geometry, PointsOnSegments) {
    struct Case {
        double px, py;
        int on;
    };
    // Between the ends by the product of the distances to them (0.009 squared is within
    // the tolerance, 0.011 squared is not), then within 0.01 of the segment's angle.
    for (const Case& c : {Case{5, 0, 1}, Case{5, 0.00005, 1}, Case{5, 0.009, 1}, Case{5, 0.011, 0}, Case{11, 0, 0},
                          Case{-0.00005, 0, 1}, Case{10.00009, 0.00009, 1}, Case{-1, 0, 0}})
        EXPECT_EQ(IsPointOnSegment(0, 0, 10, 0, c.px, c.py, 0.0001), c.on) << c.px << "," << c.py;
    // The upright segment runs from y -5 to 5 and so holds (5, 0) as the flat one does. In the
    // next check it starts at y 1, which leaves the point on the first segment alone.
    EXPECT_EQ(SegmentsHoldPoint(0, 0, 10, 0, 5, -5, 5, 5, 5, 0, 0.0001), 3);
    EXPECT_EQ(SegmentsHoldPoint(0, 0, 10, 0, 5, 1, 5, 5, 5, 0, 0.0001), 1);
    double x = 0, y = 0;
    EXPECT_EQ(IntersectLines(&x, 0, 0, 10, 0, 0, 1, 10, 1, 0.0001, &y), -1);
    // Both lines are vertical, so the parallel answer must come without dividing by a zero x
    // extent.
    EXPECT_EQ(IntersectLines(&x, 0, 0, 0, 10, 5, 5, 5, 9, 0.0001, &y), -1);
    EXPECT_EQ(IntersectLines(&x, 0, 0, 10, 10, 0, 10, 10, 0, 0.0001, &y), 3);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
    // The lines y = x and x + y = 10 do meet, at (5, 5), but the first segment ends at x 1 and the
    // second spans x 9 to 10. The answer is therefore 0, not the -1 kept for parallel lines.
    EXPECT_EQ(IntersectLines(&x, 0, 0, 1, 1, 10, 0, 9, 1, 0.0001, &y), 0);
}

struct Reference {
    // A segment row holds the two ends, the point and the expected 0 or 1, seven numbers in all. A
    // crossing row holds four segment ends and then the expected x and y, ten numbers.
    std::vector<std::vector<double>> segments, crossings;
    struct Polygon {
        std::string name;
        std::vector<double> xy;
        // Each row is x, y and the expected class: 0 outside, 1 inside, 2 on the boundary.
        std::vector<std::vector<double>> points;
    };
    std::vector<Polygon> polygons;
};

// Reads one record per line, chosen by its leading tag. The order of lines matters, because a pt
// line belongs to the last poly line before it and is dropped if there is none. A file that cannot
// be opened gives an empty Reference, not an error, so the caller has to check the sizes.
Reference Load() {
    Reference r;
    std::ifstream in(VT_TESTDATA_DIR "/geom_cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        std::vector<double> v;
        if (tag == "poly") {
            Reference::Polygon p;
            int n = 0;
            words >> p.name >> n;
            // The count is in points, and each has two coordinates. Numbers absent from a short
            // line stay 0 and do not shrink the polygon.
            p.xy.resize(2 * static_cast<std::size_t>(n));
            for (double& d : p.xy) words >> d;
            r.polygons.push_back(p);
            continue;
        }
        for (double d; words >> d;) v.push_back(d);
        if (tag == "seg") r.segments.push_back(v);
        else if (tag == "cross") r.crossings.push_back(v);
        else if (tag == "pt" && !r.polygons.empty()) r.polygons.back().points.push_back(v);
    }
    return r;
}

TEST(Geometry, AgreesWithGeos) {
    const Reference r = Load();
    // Without these size checks an absent file would leave the loops below nothing to run over,
    // and the test would pass having compared nothing.
    ASSERT_GE(r.segments.size(), 60u) << "geom_cases.txt is missing or short";
    ASSERT_EQ(r.polygons.size(), 4u);
    for (const auto& s : r.segments)
        EXPECT_EQ(IsPointOnSegment(s[0], s[1], s[2], s[3], s[4], s[5], 0.0001), static_cast<int>(s[6]))
            << s[0] << " " << s[1] << " " << s[2] << " " << s[3] << " / " << s[4] << " " << s[5];
    for (const auto& c : r.crossings) {
        double x = 0, y = 0;
        EXPECT_EQ(IntersectLines(&x, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], 0.0001, &y), 3);
        EXPECT_NEAR(x, c[8], 1e-6);
        EXPECT_NEAR(y, c[9], 1e-6);
    }
    for (const auto& p : r.polygons) {
        Cwbposlist list;
        Cwbflagposlist flagged;
        // The same vertices go into both list types, the first with flag 6 and the rest with 2, so
        // the two polygon functions have to give the same class for every point.
        for (std::size_t i = 0; i + 1 < p.xy.size(); i += 2) {
            list.AddPoint(p.xy[i], p.xy[i + 1]);
            flagged.AddPoint(i == 0 ? 6 : 2, p.xy[i], p.xy[i + 1]);
        }
        for (const auto& pt : p.points) {
            EXPECT_EQ(PointInPolygon(pt[0], pt[1], list), static_cast<int>(pt[2])) << p.name << " " << pt[0] << "," << pt[1];
            EXPECT_EQ(PointInFlagPolygon(pt[0], pt[1], flagged), static_cast<int>(pt[2])) << p.name;
        }
        // Counting after all the points have been asked about shows a vertex left behind by any
        // one of the calls.
        EXPECT_EQ(list.GetCount() * 2, static_cast<int>(p.xy.size()));  // the closing point is gone again
        EXPECT_EQ(flagged.GetCount() * 2, static_cast<int>(p.xy.size()));
    }
    Cwbposlist empty;
    EXPECT_EQ(PointInPolygon(0, 0, empty), 0);
}

// The angle is that of the ray, not the ellipse's parameter. At 45 degrees x equals y, so x²/100 +
// x²/25 = 1 gives x = √20 = 4.472, where the parametric point would be (7.07, 3.54). 450 has to
// wrap to 90, and -270 lands there too.
TEST(Geometry, RadialPoints) {
    struct Case {
        int angle;
        double x, y;
    };
    for (const Case& c : {Case{0, 10, 0}, Case{90, 0, -5}, Case{180, -10, 0}, Case{270, 0, 5}, Case{-90, 0, 5},
                          Case{-270, 0, -5}, Case{450, 0, -5}, Case{45, 4.472135955, -4.472135955},
                          Case{-45, 4.472135955, 4.472135955}, Case{135, -4.472135955, -4.472135955}}) {
        Cwbpos p;
        GetEllipseRadialPoint(0, 0, 10, 5, c.angle, &p);
        EXPECT_NEAR(p.x, c.x, 1e-8) << c.angle;
        EXPECT_NEAR(p.y, c.y, 1e-8) << c.angle;
    }
}

TEST(Geometry, ArcSplitting) {
    int kinds[5], quadrants[5];
    double angles[10];
    struct Case {
        double start, end;
        std::vector<double> pieces;  // kind, quadrant, start, end
    };
    // Equal angles mean a full turn: from 30 the pieces are 30 to 90, three whole quadrants and 0
    // to 30, which is what makes five the maximum. Negative angles are brought up by 360, so -90
    // to 0 comes out as 270 to 360, with the end written as 360 and not 0.
    for (const Case& c : {Case{0, 360, {1, 1, 0, 90, 1, 2, 90, 180, 1, 3, 180, 270, 1, 4, 270, 360}},
                          Case{10, 100, {2, 1, 10, 90, 2, 2, 90, 100}},
                          Case{30, 30, {2, 1, 30, 90, 1, 2, 90, 180, 1, 3, 180, 270, 1, 4, 270, 360, 2, 1, 0, 30}},
                          Case{20, 40, {2, 1, 20, 40}}, Case{-90, 0, {1, 4, 270, 360}}}) {
        const int n = SplitArcByQuadrant(kinds, quadrants, c.start, c.end, angles);
        std::vector<double> got;
        for (int i = 0; i < n; ++i) got.insert(got.end(), {double(kinds[i]), double(quadrants[i]), angles[2 * i], angles[2 * i + 1]});
        EXPECT_EQ(got, c.pieces) << c.start << " " << c.end;
    }
}

// Every Bezier point sampled along each segment lies on the ellipse.
double WorstDeviation(double cx, double cy, double rx, double ry, const Cwbpos* p, int n) {
    double worst = 0;
    for (int s = 0; s < n; ++s)
        for (int k = 0; k <= 20; ++k) {
            const double t = k / 20.0, u = 1 - t;
            const double x = u * u * u * p[4 * s].x + 3 * u * u * t * p[4 * s + 1].x + 3 * u * t * t * p[4 * s + 2].x +
                             t * t * t * p[4 * s + 3].x;
            const double y = u * u * u * p[4 * s].y + 3 * u * u * t * p[4 * s + 1].y + 3 * u * t * t * p[4 * s + 2].y +
                             t * t * t * p[4 * s + 3].y;
            // Dividing by the radii maps the ellipse onto the unit circle, so the distance from 1
            // is a relative error and one limit serves ellipses of any size.
            const double r = std::hypot((x - cx) / rx, (y - cy) / ry);
            worst = std::max(worst, std::fabs(r - 1));
        }
    return worst;
}

TEST(Geometry, ArcsBecomeBezierSegments) {
    Cwbpos p[kArcMaxPoints];
    ASSERT_EQ(ArcToBezier(0, 0, 1, 1, 0, 360, 0, p), 4);
    // With y down the arc from 0 to 90 degrees climbs from (1, 0) to (0, -1). The control points
    // leave the ends along the tangents, 0.55364 of the radius away.
    const double first[4][2] = {{1, 0}, {1, -0.55364}, {0.55364, -1}, {0, -1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(p[k].x, first[k][0], 1e-5) << k;
        EXPECT_NEAR(p[k].y, first[k][1], 1e-5) << k;
    }
    EXPECT_LT(WorstDeviation(0, 0, 1, 1, p, 4), 1e-3);

    struct Case {
        double rx, ry, start, end;
        int pieces;
    };
    // The piece counts follow from the quadrant borders crossed: 10 to 100 crosses 90 and gives
    // two, 200 to 215 stays in one, and 300 to 45 passes 360 and gives two.
    for (const Case& c : {Case{10, 4, 0, 360, 4}, Case{10, 4, 30, 30, 5}, Case{3, 8, 10, 100, 2}, Case{6, 6, 200, 215, 1},
                          Case{5, 2, 300, 45, 2}}) {
        const int n = ArcToBezier(50, 20, c.rx, c.ry, c.start, c.end, 0, p);
        EXPECT_EQ(n, c.pieces) << c.rx << " " << c.start;
        EXPECT_LE(n, kArcMaxPieces);
        EXPECT_LT(WorstDeviation(50, 20, c.rx, c.ry, p, n), 2e-3) << c.rx << " " << c.ry << " " << c.start;
        // The ends lie on the radial of the start and end angles (y down).
        const double a = c.start * 3.141592653589793 / 180;
        // Turns the ray angle into the ellipse's parameter, since tan t = tan a · rx / ry. For
        // radii 10 and 4 at 30 degrees this is atan2(5, 3.464), about 55.3 degrees.
        const double t = std::atan2(std::sin(a) * c.rx, std::cos(a) * c.ry);
        EXPECT_NEAR(p[0].x, 50 + c.rx * std::cos(t), 1e-4);
        EXPECT_NEAR(p[0].y, 20 - c.ry * std::sin(t), 1e-4);
    }
    // Nothing to follow without an x radius.
    EXPECT_EQ(ArcToBezier(0, 0, 0, 0, 0, 0, 0, p), 0);
    // A zero x radius alone is enough for no points, even with a usable y radius.
    EXPECT_EQ(ArcToBezier(0, 0, 0, 5, 0, 90, 0, p), 0);
    EXPECT_EQ(ArcToBezier(0, 0, 0, 0, 10, 90, 0, p), 0);
    // A zero y radius follows the circle of the x radius.
    ASSERT_EQ(ArcToBezier(0, 0, 2, 0, 0, 90, 0, p), 1);
    // The quarter arc ends straight above the centre, so -2 shows that the x radius took the place
    // of the zero y radius.
    EXPECT_NEAR(p[3].y, -2, 1e-6);
}

}  // namespace
