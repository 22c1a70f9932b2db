/*
 * Checks the polygon and region functions on small shapes whose answers can be worked out by hand:
 * unit squares, half discs, an L and an arrow. Several shapes are given both open and closed, or
 * in both directions, to pin down that the answer does not depend on that. The orientation and
 * merge tests change their lists in place and then look at single elements, so the order of
 * elements is part of what they fix.
 */
#include "cad/wexformat/model/wex_polygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tallis {
namespace {

TCood P(double x, double y) {
    return MakeCood(x, y, 0);
}

// A region of vertices, the first repeated at the end.
TWexRegionList VertexRegion(const std::vector<TCood>& points) {
    TWexRegionList r;
    for (const TCood& p : points) r.push_back(std::make_unique<TWexRegionPt>(p));
    r.push_back(std::make_unique<TWexRegionPt>(points.front()));
    return r;
}

TEST(WexPolygon, PointInOpenAndClosedSquares) {
    const std::vector<TCood> open{P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
    std::vector<TCood> closed = open;
    closed.push_back(P(0, 0));
    // The cases cover the interior, an edge, two corners and points outside; each must give the
    // same answer for the open and the closed list.
    const struct {
        TCood p;
        int answer;
    } cases[] = {{P(0.5, 0.5), 2}, {P(1, 0.5), 1}, {P(2, 0.5), 0}, {P(0, 0), 1},
                 {P(1, 1), 1},     {P(0.5, -0.1), 0}, {P(0.99, 0.99), 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(PointInPolygon(c.p, open, 4), c.answer) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(PointInPolygon(c.p, closed, 5), c.answer) << c.p.X << "," << c.p.Y;
    }
    EXPECT_TRUE(IsInsidePolygon(P(0.5, 0.5), closed));
    EXPECT_FALSE(IsInsidePolygon(P(1, 0.5), closed));
    EXPECT_FALSE(IsInsidePolygon(P(0.5, 0.5), std::vector<TCood>{}));
    EXPECT_TRUE(IsInOrOnPolygon(P(1, 0.5), closed, 5));
    // Count limits the points used: the first three make a triangle.
    EXPECT_EQ(PointInPolygon(P(0.2, 0.8), closed, 3), 0);

    // A point on a vertical edge's X counts that edge on the half-open side only: at
    // X = 0 the left edge (0,1)-(0,0) has no X range, the bottom and top edges count from
    // their left ends.
    EXPECT_TRUE(PolygonWinding(P(0, 0.5), closed, 5));
    // At X = 1 neither horizontal edge counts, since their ranges end before 1, so the sum is 0
    // although the point lies on the boundary just as (0, 0.5) does.
    EXPECT_FALSE(PolygonWinding(P(1, 0.5), closed, 5));
}

TEST(WexPolygon, RegionsOfCirclesAndArcs) {
    TWexRegionList circle;
    circle.push_back(std::make_unique<TWexRegionCircle>(P(0, 0), 2));
    // The point is 5e-7 beyond the radius and passes through the tolerance even with Strict; 0.001
    // beyond is outside.
    EXPECT_TRUE(PointInRegion(P(2 + 0.0000005, 0), circle, true));
    EXPECT_FALSE(PointInRegion(P(2.001, 0), circle, false));
    TCood c;
    EXPECT_DOUBLE_EQ(RegionAreaCentroid(circle, c), 4 * kPi);
    EXPECT_EQ(c.X, 0);

    // The upper half disc, clockwise: along the diameter to the left, then round.
    TWexRegionList half;
    half.push_back(std::make_unique<TWexRegionPt>(P(1, 0)));
    half.push_back(std::make_unique<TWexRegionPt>(P(-1, 0)));
    half.push_back(std::make_unique<TWexRegionArc>(P(0, 0), P(-1, 0), P(1, 0), 1, 2));
    half.push_back(std::make_unique<TWexRegionPt>(P(1, 0)));
    // These three also fix which half the clockwise arc covers: (0, 0.9) is under it, (0, -0.1) is
    // below the diameter, and (0.8, 0.8) is about 1.13 from the centre.
    EXPECT_TRUE(PointInRegion(P(0, 0.9), half, true));
    EXPECT_FALSE(PointInRegion(P(0, -0.1), half, true));
    EXPECT_FALSE(PointInRegion(P(0.8, 0.8), half, true));
    EXPECT_FALSE(PointInRegion(P(0.5, 0), half, false));  // on an edge: not inside
    // 12 chords over the half circle.
    const double area = RegionAreaCentroid(half, c);
    // Each chord spans 15 degrees and makes a triangle of area sin(pi/12) / 2 with the centre, and
    // 12 of them give 6 * sin(pi/12).
    EXPECT_NEAR(area, 6 * std::sin(kPi / 12), 1e-12);
    EXPECT_NEAR(c.X, 0, 1e-12);
    // The exact half disc has its centroid at 4 / (3 * pi), about 0.424; the chords shift it
    // slightly, hence the wide tolerance.
    EXPECT_NEAR(c.Y, 4 / (3 * kPi), 5e-3);

    const std::vector<TCood> square{P(-2, -2), P(-2, 2), P(2, 2), P(2, -2), P(-2, -2)};
    EXPECT_TRUE(ArcInsidePolygon(P(0, 0), P(1, 0), square, 5, 0, kPi, 1));
    EXPECT_FALSE(ArcInsidePolygon(P(0, 0), P(1, 0), square, 5, 0, kPi, 2.5));  // crosses x = 2
    // This arc spans x = 4 to 6 and crosses no edge, so the false answer comes from the test point
    // alone.
    EXPECT_FALSE(ArcInsidePolygon(P(5, 0), P(6, 0), square, 5, 0, kPi, 1));
}

TEST(WexPolygon, AreasAndCentroids) {
    const std::vector<TCood> square{P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    std::vector<TCood> closed = square;
    closed.push_back(P(0, 0));
    EXPECT_DOUBLE_EQ(PolygonArea(square, false, 1), 100);
    // Scale enters squared: 100 / (10 * 10) = 1.
    EXPECT_DOUBLE_EQ(PolygonArea(square, false, 10), 1);
    EXPECT_DOUBLE_EQ(PolygonArea(closed, false, 1), 100);
    EXPECT_DOUBLE_EQ(PolygonArea(square, true, 1), 100);
    EXPECT_EQ(PolygonArea(std::vector<TCood>{P(1, 1)}, false, 1), 0);

    // Running the square backwards makes the triangle areas negative, which exercises the other
    // side of the centroid sum; the returned area must stay positive.
    std::vector<TCood> reversed(square.rbegin(), square.rend());
    for (const auto& points : {square, reversed}) {
        // Starting from values other than 0 shows that the function overwrites the centroid it is
        // given.
        TCood c{9, 9, 9};
        EXPECT_DOUBLE_EQ(PolygonCentroid(points, 4, c), 100);
        EXPECT_DOUBLE_EQ(c.X, 5);
        EXPECT_DOUBLE_EQ(c.Y, 5);
    }
    // An L shape: the two squares' centroids weighted by their areas.
    const std::vector<TCood> l{P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)};
    TCood c;
    // The triangles from the origin have areas 1, 0.5, 0.5 and 1. Their centroids' X values,
    // weighted by these, sum to 2.5, and 2.5 / 3 = 5 / 6.
    EXPECT_DOUBLE_EQ(PolygonCentroid(l, 6, c), 3);
    EXPECT_DOUBLE_EQ(c.X, 5.0 / 6);
    EXPECT_DOUBLE_EQ(c.Y, 5.0 / 6);

    // Survey areas add their terms with three and six decimals.
    EXPECT_EQ(SurveyPolygonArea(std::vector<TCood>{P(0, 0), P(1, 1)}, 1), 0);
    const std::vector<TCood> survey{P(0.0001, 0), P(10.0004, 0), P(10.0004, 10), P(0.0001, 10)};
    // The width 10.0003 is rounded to 10.000 before it is multiplied, giving 100; the plain sum in
    // the next check keeps 100.003.
    EXPECT_NEAR(SurveyPolygonArea(survey, 1), 100, 1e-9);
    EXPECT_NEAR(PolygonArea(survey, false, 1), 100.003, 1e-9);

    TCood centre;
    // Halfway between -1 and 7 is 3, whereas the mean of the three values would also be 3; the Y
    // range 2 to 4 gives 3 from an array of another length.
    ArraysBoxCentre(std::vector<double>{3, -1, 7}, std::vector<double>{2, 4}, centre);
    EXPECT_EQ(centre.X, 3);
    EXPECT_EQ(centre.Y, 3);
}

TEST(WexPolygon, OrientationBecomesClockwise) {
    const std::vector<TCood> ccw{P(0, 0), P(10, 0), P(10, 10), P(0, 10)};
    const std::vector<TCood> cw{P(0, 0), P(0, 10), P(10, 10), P(10, 0)};
    std::vector<TCood> points = ccw;
    // The first point stays and the others turn round: (0,0), (0,10), (10,10), (10,0).
    OrientPolyline(points);
    EXPECT_EQ(points[0].X, 0);
    EXPECT_EQ(points[1].X, 0);
    EXPECT_EQ(points[1].Y, 10);
    EXPECT_EQ(points[3].X, 10);
    EXPECT_EQ(points[3].Y, 0);
    points = cw;
    OrientPolyline(points);
    EXPECT_EQ(points[1].Y, 10);
    EXPECT_EQ(SurveyPolygonOrientation(ccw), 0);
    EXPECT_EQ(SurveyPolygonOrientation(cw), 2);
    EXPECT_EQ(SurveyPolygonOrientation(std::vector<TCood>{}), 2);
    // A concave outline: an arrow pointing right, counter-clockwise.
    const std::vector<TCood> arrow{P(0, 0), P(5, 2), P(0, 4), P(2, 2)};
    // The probe leaves (2.5, 1) up and to the left, passes just right of the notch at (2, 2) and
    // meets only the edge from (5, 2) to (0, 4): one crossing.
    EXPECT_EQ(SurveyPolygonOrientation(arrow), 0);

    TWexRegionList region = VertexRegion(ccw);
    OrientRegion(region);
    EXPECT_EQ(static_cast<TWexRegionPt&>(*region[1]).Point.Y, 10);
    // The repeated last point is outside the reversed range, so the region still ends where it
    // starts.
    EXPECT_EQ(static_cast<TWexRegionPt&>(*region[4]).Point.X, 0);

    // A counter-clockwise half disc: the arc among the reversed elements is turned round.
    TWexRegionList half;
    half.push_back(std::make_unique<TWexRegionPt>(P(-1, 0)));
    half.push_back(std::make_unique<TWexRegionPt>(P(1, 0)));
    half.push_back(std::make_unique<TWexRegionArc>(P(0, 0), P(1, 0), P(-1, 0), 1, 0));
    half.push_back(std::make_unique<TWexRegionPt>(P(-1, 0)));
    // The list vertex, vertex, arc, vertex becomes vertex, arc, vertex, vertex, and the arc now
    // leads from (-1, 0) over the top to (1, 0).
    OrientRegion(half);
    ASSERT_EQ(half[1]->ElementKind, kRegionArc);
    const auto& arc = static_cast<TWexRegionArc&>(*half[1]);
    EXPECT_EQ(arc.Direction, 2);
    EXPECT_EQ(arc.StartPoint.X, -1);
    EXPECT_EQ(static_cast<TWexRegionPt&>(*half[2]).Point.X, 1);
    EXPECT_TRUE(PointInRegion(P(0, 0.5), half, true));

    // Already clockwise: left alone.
    TWexRegionList same = VertexRegion(cw);
    OrientRegion(same);
    EXPECT_EQ(static_cast<TWexRegionPt&>(*same[1]).Point.Y, 10);
}

TEST(WexPolygon, MergeAlongASharedEdgeAndUniquePoints) {
    // Two clockwise unit squares side by side share the edge x = 1 in opposite directions.
    TWexRegionList left = VertexRegion({P(0, 0), P(0, 1), P(1, 1), P(1, 0)});
    const TWexRegionList right = VertexRegion({P(1, 0), P(1, 1), P(2, 1), P(2, 0)});
    // The match is Target's edge (1,1)-(1,0), which the right square runs the other way; its
    // points (2,1) and (2,0) go in between, so 5 elements become 7.
    EXPECT_EQ(MergeRegionAtEdge(left, right), 1);
    std::vector<TCood> merged;
    for (const auto& e : left) merged.push_back(static_cast<TWexRegionPt&>(*e).Point);
    EXPECT_DOUBLE_EQ(PolygonArea(merged, false, 1), 2);
    ASSERT_EQ(merged.size(), 7u);
    EXPECT_EQ(merged[3].X, 2);
    EXPECT_EQ(merged[3].Y, 1);
    EXPECT_EQ(merged[4].X, 2);
    EXPECT_EQ(merged[4].Y, 0);

    TWexRegionList apart = VertexRegion({P(5, 5), P(5, 6), P(6, 6)});
    // No point is shared, so Target must come back with its 4 elements unchanged.
    EXPECT_EQ(MergeRegionAtEdge(apart, right), 0);
    EXPECT_EQ(apart.size(), 4u);

    TWexRegionList withArc;
    // Only the arc's start point is compared with Target. It equals the second vertex (5, 6), so
    // the copy lands at index 2.
    withArc.push_back(std::make_unique<TWexRegionArc>(P(0, 0), P(5, 6), P(6, 5), 1, 2));
    EXPECT_EQ(MergeRegionAtEdge(apart, withArc), 1);
    EXPECT_EQ(apart[2]->ElementKind, kRegionArc);

    std::vector<TCood> list{P(1, 1)};
    // A distance of 1e-7 counts as the same point, while 1e-5 below is far enough to be added.
    AddPointUnique(P(1.0000001, 1), list);
    EXPECT_EQ(list.size(), 1u);
    AddPointUnique(P(1.00001, 1), list);
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace tallis
