#include "cad/wexformat/model/wex_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace tallis {
namespace {

TCood P(double x, double y) {
    return MakeCood(x, y, 0);
}

TWexRegionList VertexRegion(const std::vector<TCood>& points) {
    TWexRegionList r;
    for (const TCood& p : points) r.push_back(std::make_unique<TWexRegionPt>(p));
    r.push_back(std::make_unique<TWexRegionPt>(points.front()));
    return r;
}

// The rectangle as the figure operations pass it: five points, clockwise, closed.
std::vector<TCood> Rectangle(double x0, double y0, double x1, double y1) {
    return {P(x0, y0), P(x0, y1), P(x1, y1), P(x1, y0), P(x0, y0)};
}

std::vector<TCood> PointsOf(const TWexRegionList& region) {
    std::vector<TCood> points;
    for (const auto& e : region) {
        EXPECT_EQ(e->ElementKind, kRegionVertex);
        points.push_back(static_cast<const TWexRegionPt&>(*e).Point);
    }
    return points;
}

double AreaOf(const std::vector<TWexRegionList>& regions) {
    double area = 0;
    for (const auto& r : regions) {
        TCood c;
        area += RegionAreaCentroid(r, c);
    }
    return area;
}

const TWexRegionList kSquare = VertexRegion({P(0, 0), P(0, 10), P(10, 10), P(10, 0)});

TEST(WexClip, RegionInsideAPolygon) {
    std::vector<TWexRegionList> out;
    ClipRegionInPolygon(Rectangle(2, 2, 4, 5), out, kSquare);
    ASSERT_EQ(out.size(), 1u);
    const std::vector<TCood> inside = PointsOf(out[0]);
    ASSERT_EQ(inside.size(), 5u);
    EXPECT_EQ(inside[2].X, 4);
    EXPECT_EQ(inside[2].Y, 5);

    out.clear();
    ClipRegionInPolygon(Rectangle(20, 20, 30, 30), out, kSquare);
    EXPECT_TRUE(out.empty());

    // Across the right edge: two rectangle corners, two crossings, no square corner.
    ClipRegionInPolygon(Rectangle(5, 2, 15, 8), out, kSquare);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(AreaOf(out), 30, 1e-9);
    const std::vector<TCood> piece = PointsOf(out[0]);
    EXPECT_EQ(piece.size(), 5u);
    for (const TCood& p : piece) EXPECT_TRUE(p.X == 5 || p.X == 10) << p.X;

    // Over a corner: the square's corner is taken into the piece.
    out.clear();
    ClipRegionInPolygon(Rectangle(8, 8, 12, 12), out, kSquare);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(AreaOf(out), 4, 1e-9);

    // The whole square inside the rectangle.
    out.clear();
    ClipRegionInPolygon(Rectangle(-1, -1, 11, 11), out, kSquare);
    EXPECT_NEAR(AreaOf(out), 100, 1e-9);

    // A U-shaped region cut by a band across both arms gives two pieces.
    const TWexRegionList u = VertexRegion({P(0, 0), P(0, 10), P(3, 10), P(3, 3), P(7, 3), P(7, 10),
                                           P(10, 10), P(10, 0)});
    out.clear();
    ClipRegionInPolygon(Rectangle(-1, 5, 11, 8), out, u);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_NEAR(AreaOf(out), 18, 1e-9);
}

TEST(WexClip, CircleRegionsAndTheOutsideTwin) {
    TWexRegionList circle;
    circle.push_back(std::make_unique<TWexRegionCircle>(P(0, 0), 1));
    std::vector<TWexRegionList> out;
    ClipRegionInPolygon(Rectangle(0, -2, 2, 2), out, circle);
    ASSERT_EQ(out.size(), 1u);
    // The right half: the diameter, then the arc round.
    bool hasArc = false;
    for (const auto& e : out[0]) hasArc |= e->ElementKind == kRegionArc;
    EXPECT_TRUE(hasArc);
    EXPECT_TRUE(PointInRegion(P(0.5, 0), out[0], true));
    EXPECT_FALSE(PointInRegion(P(-0.5, 0), out[0], true));

    out.clear();
    ClipRegionOutPolygon(Rectangle(5, 2, 15, 8), out, kSquare);
    EXPECT_NEAR(AreaOf(out), 70, 1e-9);
    for (const auto& r : out) EXPECT_FALSE(PointInRegion(P(8, 5), r, true));

    // Wholly within the region the outside would be a hole: the region stays whole; a
    // region apart from the polygon stays whole too.
    for (const auto& rect : {Rectangle(2, 2, 4, 4), Rectangle(20, 20, 30, 30)}) {
        out.clear();
        ClipRegionOutPolygon(rect, out, kSquare);
        EXPECT_NEAR(AreaOf(out), 100, 1e-9);
    }
}

TEST(WexClip, DamagedRegionsEndTheWalks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TWexRegionList damaged[] = {
        VertexRegion({P(0, 0), P(0, 10), P(nan, nan), P(10, 0)}),
        VertexRegion({P(0, 0), P(10, 10), P(10, 0), P(0, 10)}),  // crossing itself
        VertexRegion({P(0, 0), P(0, 0), P(0, 10), P(0, 10), P(10, 10), P(10, 10)}),
    };
    for (const auto& region : damaged) {
        for (bool inside : {true, false}) {
            std::vector<TWexRegionList> out;
            if (inside)
                ClipRegionInPolygon(Rectangle(5, -5, 15, 15), out, region);
            else
                ClipRegionOutPolygon(Rectangle(5, -5, 15, 15), out, region);
            // Each piece is made of the crossings and the region's own elements at most.
            for (const auto& piece : out) EXPECT_LE(piece.size(), 2 * region.size() + 8);
        }
        std::vector<TSegmentPiece> pieces;
        ClipSegmentByRegion(P(-5, 5), P(15, 5), region, pieces);
        EXPECT_LE(pieces.size(), region.size());
        std::vector<TTrianglePiece> triangles;
        TriangulateRegion(region, triangles);
        EXPECT_LE(triangles.size(), region.size());
    }
}

TEST(WexClip, SegmentsClippedByARegion) {
    const struct {
        TCood p1, p2;
        std::vector<TSegmentPiece> pieces;
    } cases[] = {
        {P(-5, 5), P(15, 5), {{P(0, 5), P(10, 5)}}},
        {P(5, 5), P(15, 5), {{P(5, 5), P(10, 5)}}},
        {P(2, 5), P(8, 5), {{P(2, 5), P(8, 5)}}},
        {P(-5, 20), P(15, 20), {}},
        // Through a corner and along the diagonal.
        {P(-5, -5), P(15, 15), {{P(0, 0), P(10, 10)}}},
    };
    for (const auto& c : cases) {
        std::vector<TSegmentPiece> pieces;
        EXPECT_EQ(ClipSegmentByRegion(c.p1, c.p2, kSquare, pieces), c.pieces.empty() ? 0 : 1);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.p1.X << "," << c.p1.Y;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].Start.X, c.pieces[i].Start.X, 1e-9);
            EXPECT_NEAR(pieces[i].Start.Y, c.pieces[i].Start.Y, 1e-9);
            EXPECT_NEAR(pieces[i].End.X, c.pieces[i].End.X, 1e-9);
            EXPECT_NEAR(pieces[i].End.Y, c.pieces[i].End.Y, 1e-9);
        }
    }
    // A line through the notch of a U gives two pieces; one through a vertex it only
    // touches gives one.
    const TWexRegionList u = VertexRegion({P(0, 0), P(0, 10), P(3, 10), P(3, 3), P(7, 3), P(7, 10),
                                           P(10, 10), P(10, 0)});
    std::vector<TSegmentPiece> pieces;
    EXPECT_EQ(ClipSegmentByRegion(P(-1, 6), P(11, 6), u, pieces), 1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].End.X, 3, 1e-9);
    EXPECT_NEAR(pieces[1].Start.X, 7, 1e-9);
    const TWexRegionList diamond = VertexRegion({P(0, 0), P(-5, 5), P(0, 10), P(5, 5)});
    pieces.clear();
    EXPECT_EQ(ClipSegmentByRegion(P(-10, 5), P(10, 5), diamond, pieces), 1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].Start.X, -5, 1e-9);
    EXPECT_NEAR(pieces[0].End.X, 5, 1e-9);

    TWexRegionList circle;
    circle.push_back(std::make_unique<TWexRegionCircle>(P(0, 0), 1));
    pieces.clear();
    EXPECT_EQ(ClipSegmentByRegion(P(-3, 0), P(3, 0), circle, pieces), 1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].Start.X, -1, 1e-9);
}

TEST(WexClip, Triangulation) {
    std::vector<TTrianglePiece> pieces;
    EXPECT_EQ(TriangulateRegion(kSquare, pieces), 1);
    ASSERT_EQ(pieces.size(), 2u);
    double area = 0;
    for (const auto& t : pieces) {
        EXPECT_EQ(t.Kind, 0);
        EXPECT_EQ(t.Points[3].X, t.Points[2].X);
        area += TriangleArea(CoodDistance(t.Points[0], t.Points[1]), CoodDistance(t.Points[1], t.Points[2]),
                             CoodDistance(t.Points[2], t.Points[0]));
    }
    EXPECT_NEAR(area, 100, 1e-9);

    pieces.clear();
    const TWexRegionList ccw = VertexRegion({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    EXPECT_EQ(TriangulateRegion(ccw, pieces), 0);

    pieces.clear();
    TWexRegionList circle;
    circle.push_back(std::make_unique<TWexRegionCircle>(P(1, 2), 3));
    EXPECT_EQ(TriangulateRegion(circle, pieces), 1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Kind, 101);
    EXPECT_EQ(pieces[0].Points[1].X, 3);
    EXPECT_EQ(pieces[0].Points[1].Y, 1);
    EXPECT_EQ(pieces[0].Points[3].X, k2Pi);
    EXPECT_EQ(pieces[0].Points[3].Y, 100);

    // A clockwise arc gives a circular piece beside the triangles of its chord polygon.
    TWexRegionList half;
    half.push_back(std::make_unique<TWexRegionPt>(P(1, 0)));
    half.push_back(std::make_unique<TWexRegionPt>(P(-1, 0)));
    half.push_back(std::make_unique<TWexRegionArc>(P(0, 0), P(-1, 0), P(1, 0), 1, 2));
    half.push_back(std::make_unique<TWexRegionPt>(P(1, 0)));
    pieces.clear();
    EXPECT_EQ(TriangulateRegion(half, pieces), 1);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.back().Kind, 101);
    EXPECT_DOUBLE_EQ(pieces.back().Points[3].X, kPi);
    EXPECT_EQ(pieces.back().Points[3].Y, 5);
}

// Random star-shaped polygons against GEOS (testdata/polygon_cases.py).
TEST(WexClip, RandomPolygonsAgreeWithGeos) {
    std::ifstream in(VT_TESTDATA_DIR "/polygon_cases.txt");
    ASSERT_TRUE(in) << "polygon_cases.txt is missing";
    std::vector<TCood> poly;
    int polygons = 0, points = 0, clips = 0;
    std::string line;
    auto relative = [](double a, double b) { return std::fabs(a - b) / std::max(1.0, std::fabs(b)); };
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "poly") {
            int n = 0;
            s >> n;
            poly.assign(static_cast<std::size_t>(n), TCood{});
            for (TCood& p : poly) s >> p.X >> p.Y;
            ++polygons;
            std::vector<TTrianglePiece> pieces;
            EXPECT_EQ(TriangulateRegion(VertexRegion(poly), pieces), 1) << line;
            double sum = 0;
            for (const auto& t : pieces)
                sum += std::fabs((t.Points[1].X - t.Points[0].X) * (t.Points[2].Y - t.Points[0].Y) -
                                 (t.Points[2].X - t.Points[0].X) * (t.Points[1].Y - t.Points[0].Y)) / 2;
            EXPECT_LT(relative(sum, PolygonArea(poly, false, 1)), 1e-9) << line;
        } else if (kind == "area") {
            double area, cx, cy;
            s >> area >> cx >> cy;
            EXPECT_LT(relative(PolygonArea(poly, false, 1), area), 1e-9) << polygons;
            TCood c;
            EXPECT_LT(relative(PolygonCentroid(poly, static_cast<int>(poly.size()), c), area), 1e-9);
            EXPECT_NEAR(c.X, cx, 1e-9 * std::max(1.0, std::fabs(cx))) << polygons;
            EXPECT_NEAR(c.Y, cy, 1e-9 * std::max(1.0, std::fabs(cy))) << polygons;
        } else if (kind == "pt") {
            TCood q;
            int expected;
            s >> q.X >> q.Y >> expected;
            EXPECT_EQ(PointInPolygon(q, poly, static_cast<int>(poly.size())), expected) << polygons;
            EXPECT_EQ(PointInRegion(q, VertexRegion(poly), true), expected == 2) << polygons;
            ++points;
        } else if (kind == "clip") {
            double x0, y0, x1, y1, area;
            s >> x0 >> y0 >> x1 >> y1 >> area;
            std::vector<TWexRegionList> out;
            ClipRegionInPolygon(Rectangle(x0, y0, x1, y1), out, VertexRegion(poly));
            EXPECT_LT(std::fabs(AreaOf(out) - area) / std::max(1.0, area), 1e-9) << "polygon " << polygons;
            // The outside twin keeps the rest.
            std::vector<TWexRegionList> rest;
            ClipRegionOutPolygon(Rectangle(x0, y0, x1, y1), rest, VertexRegion(poly));
            // A rectangle wholly within the polygon would leave a hole: the region stays.
            const bool hole = std::fabs((x1 - x0) * (y1 - y0) - area) < 1e-9 * area;
            const double outside = PolygonArea(poly, false, 1) - (hole ? 0 : area);
            EXPECT_LT(std::fabs(AreaOf(rest) - outside) / std::max(1.0, outside), 1e-9) << "polygon " << polygons;
            ++clips;
        }
    }
    EXPECT_GE(polygons, 250);
    EXPECT_GE(points, 1000);
    EXPECT_GE(clips, 250);
}

}  // namespace
}  // namespace tallis

namespace tallis {
namespace {

// The upper half of the disc of radius 10, clockwise: the diameter to the left, then the
// arc back over the top.
TWexRegionList HalfDisc() {
    TWexRegionList r;
    r.push_back(std::make_unique<TWexRegionPt>(MakeCood(10, 0, 0)));
    r.push_back(std::make_unique<TWexRegionPt>(MakeCood(-10, 0, 0)));
    r.push_back(std::make_unique<TWexRegionArc>(MakeCood(0, 0, 0), MakeCood(-10, 0, 0), MakeCood(10, 0, 0), 10, 2));
    r.push_back(std::make_unique<TWexRegionPt>(MakeCood(10, 0, 0)));
    return r;
}

TEST(WexClip, RegionsWithArcsKeepTheArcPieces) {
    // A band over the top crosses the arc twice: the piece is closed by an arc.
    std::vector<TWexRegionList> out;
    ClipRegionInPolygon(Rectangle(-2, 5, 2, 15), out, HalfDisc());
    ASSERT_EQ(out.size(), 1u);
    bool hasArc = false;
    for (const auto& e : out[0]) hasArc |= e->ElementKind == kRegionArc;
    EXPECT_TRUE(hasArc);
    TCood c;
    // The exact area is 19.73171; the arc's 12 chords take off 12 * 50 * (f - sin f)
    // with f = 2 * asin(0.2) / 12.
    EXPECT_NEAR(RegionAreaCentroid(out[0], c), 19.727931, 1e-6);
    EXPECT_TRUE(PointInRegion(MakeCood(0, 9, 0), out[0], true));
    EXPECT_FALSE(PointInRegion(MakeCood(0, 4, 0), out[0], true));
    EXPECT_FALSE(PointInRegion(MakeCood(0, 10.5, 0), out[0], true));

    // From below the diameter to above the arc: the band's part of the half disc.
    out.clear();
    ClipRegionInPolygon(Rectangle(-2, -5, 2, 15), out, HalfDisc());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(RegionAreaCentroid(out[0], c), 39.727931, 1e-6);
    EXPECT_TRUE(PointInRegion(MakeCood(1, 0.5, 0), out[0], true));
    EXPECT_FALSE(PointInRegion(MakeCood(1, -0.5, 0), out[0], true));

    // The outside twin of the band over the top: the two sides of the half disc.
    out.clear();
    ClipRegionOutPolygon(Rectangle(-2, 5, 2, 15), out, HalfDisc());
    double outside = 0;
    for (const auto& r : out) outside += RegionAreaCentroid(r, c);
    EXPECT_NEAR(outside, 50 * kPi - 19.73171, 0.5);
    for (const auto& r : out) EXPECT_FALSE(PointInRegion(MakeCood(0, 9, 0), r, true));

    // Segments through the half disc: its line crosses the arc and the diameter.
    std::vector<TSegmentPiece> pieces;
    EXPECT_EQ(ClipSegmentByRegion(MakeCood(-20, 6, 0), MakeCood(20, 6, 0), HalfDisc(), pieces), 1);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NEAR(pieces[0].Start.X, -8, 1e-9);
    EXPECT_NEAR(pieces[0].End.X, 8, 1e-9);
}

}  // namespace
}  // namespace tallis
