#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/polyline_testing.h"

namespace {

using cad::geom::testing::ExpectPoints;
using cad::geom::testing::PointsOf;
using cad::geom::testing::PolylineDistance;

struct Exposed : CDtPolyLine {
    using CDtPolyLine::CDtPolyLine;
    using CDtPolyLine::CutSharpCorner;
    using CDtPolyLine::SetTipPointClosed;
};

Exposed P(std::initializer_list<DPoint> pts, int closed = 0) {
    return Exposed(pts.begin(), static_cast<int>(pts.size()), closed);
}

TEST(CDtPolyLineEdit, ConnectDt) {
    struct Case {
        std::vector<DPoint> start;
        DtLine line;
        int fold;
        int result;
        std::vector<DPoint> want;
    };
    const Case cases[] = {
        {{}, {{0, 0}, {1, 0}}, 0, 0, {{0, 0}, {1, 0}}},
        {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, 0, 2, {{0, 0}, {1, 0}, {1, 1}}},
        // Folding back: to A, inside the last segment; without fold it is appended.
        {{{0, 0}, {2, 0}}, {{2, 0}, {0, 0}}, 1, -1, {{0, 0}}},
        {{{0, 0}, {2, 0}}, {{2, 0}, {1, 0}}, 1, -1, {{0, 0}, {1, 0}}},
        {{{0, 0}, {2, 0}}, {{2, 0}, {0, 0}}, 0, 2, {{0, 0}, {2, 0}, {0, 0}}},
        // The line starts at A: B goes, and the line continues from A.
        {{{5, 5}, {0, 0}, {2, 0}}, {{0, 0}, {0, 5}}, 0, 2, {{5, 5}, {0, 0}, {0, 5}}},
        // The infinite lines meet: ahead of A (B moves), behind A (appended), ahead of E
        // (S and E appended), at E (absorbed).
        {{{0, 0}, {2, 0}}, {{3, 1}, {3, 3}}, 1, 2, {{0, 0}, {3, 0}, {3, 3}}},
        {{{0, 0}, {2, 0}}, {{-1, 1}, {-1, 3}}, 1, 3, {{0, 0}, {2, 0}, {-1, 0}, {-1, 3}}},
        {{{0, 0}, {2, 0}}, {{3, -3}, {3, -1}}, 1, 3, {{0, 0}, {3, 0}, {3, -3}, {3, -1}}},
        {{{0, 0}, {2, 0}}, {{3, 2}, {3, 0}}, 1, -1, {{0, 0}, {3, 0}}},
        // Parallel: off the line a bridge; on it folding back or running on.
        {{{0, 0}, {2, 0}}, {{3, 1}, {5, 1}}, 1, 3, {{0, 0}, {2, 0}, {3, 1}, {5, 1}}},
        {{{0, 0}, {2, 0}}, {{3, 0}, {1, 0}}, 1, -1, {{0, 0}, {1, 0}}},
        {{{0, 0}, {2, 0}}, {{3, 0}, {5, 0}}, 1, 2, {{0, 0}, {2, 0}, {5, 0}}},
        {{{0, 0}, {2, 0}}, {{3, 0}, {1, 0}}, 0, 3, {{0, 0}, {2, 0}, {3, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        CDtPolyLine pl(c.start.data(), static_cast<int>(c.start.size()), 0);
        EXPECT_EQ(pl.ConnectDt(&c.line, c.fold), c.result) << c.line.Start.x << " " << c.line.End.x;
        ExpectPoints(pl, c.want);
    }
}

TEST(CDtPolyLineEdit, OffsetOfOpenAndClosedPolylines) {
    CDtPolyLine open = P({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(open.Offset(1, -1), 1);
    ExpectPoints(open, {{0, 1}, {9, 1}, {9, 10}});
    CDtPolyLine square = P({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    square.Offset(1, -1);
    ExpectPoints(square, {{1, 1}, {9, 1}, {9, 9}, {1, 9}});
    EXPECT_EQ(square.IsClose(), 1);
    square.Offset(2, 1);
    ExpectPoints(square, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
    // Side 0 offsets to the right like side 1, also at a sharp turn to the left, which lies
    // away from that side and is no corner to cut.
    CDtPolyLine right = P({{0, 0}, {10, 0}, {0, 1}});
    CDtPolyLine zero = right;
    right.Offset(1, 1);
    zero.Offset(1, 0);
    ASSERT_EQ(zero.GetCount(), 3);
    ExpectPoints(zero, PointsOf(right));
}

// The real outlines: an offset and the offset back to the other side give the outline again,
// and the offset keeps its distance from the outline when sampled.
TEST(CDtPolyLineEdit, OffsetsOfRealShapesKeepTheirDistance) {
    const auto shapes = cad::geom::testing::LoadFixturePolylines();
    ASSERT_EQ(shapes.size(), 4u);
    for (const auto& [name, f] : shapes) {
        const double d = name == "star" ? 0.2 : 0.05;
        // The offset drops straight middle points (the S-curve's arcs meet in one).
        CDtPolyLine straightened = f.Make();
        straightened.Bind(1);
        const std::vector<DPoint> expected = PointsOf(straightened);
        for (int side : {-1, 1}) {
            CDtPolyLine off = f.Make();
            off.Offset(d, side);
            EXPECT_EQ(off.GetCount(), static_cast<int>(expected.size())) << name;
            EXPECT_EQ(off.IsClose(), f.closed);
            const std::vector<DPoint> o = PointsOf(off);
            const std::size_t n = o.size();
            for (std::size_t i = 0; i + (f.closed ? 0 : 1) < n; ++i) {
                const DPoint& a = o[i];
                const DPoint& b = o[(i + 1) % n];
                for (int k = 0; k <= 10; ++k) {
                    const DPoint s{a.x + (b.x - a.x) * k / 10, a.y + (b.y - a.y) * k / 10};
                    const double dist = PolylineDistance(s, f.points, f.closed);
                    EXPECT_GE(dist, d * (1 - 1e-9)) << name << " side " << side << " seg " << i;
                    if (k == 5) {
                        EXPECT_NEAR(dist, d, 1e-9) << name << " side " << side << " seg " << i;
                    }
                }
            }
            off.Offset(d, -side);
            ExpectPoints(off, expected, 1e-9);
        }
    }
}

TEST(CDtPolyLineEdit, CutSharpCorner) {
    // A spike and its return go without counting as a cut.
    Exposed spike = P({{0, 0}, {5, 0}, {0, 0}, {0, 5}});
    EXPECT_EQ(Exposed::CutSharpCorner(&spike, 1, -1), 0);
    ExpectPoints(spike, {{0, 0}, {0, 5}});
    // A sharp inner corner moves to the foot of the perpendicular from the next point.
    Exposed moved = P({{0, 0}, {10, 0}, {5, 1}});
    EXPECT_EQ(Exposed::CutSharpCorner(&moved, 1, -1), 1);
    ExpectPoints(moved, {{0, 0}, {4.8, 0}, {5, 1}}, 1e-9);
    // Turning away from the offset side, or not sharp: left alone.
    Exposed away = P({{0, 0}, {10, 0}, {5, 1}});
    EXPECT_EQ(Exposed::CutSharpCorner(&away, 1, 1), 0);
    EXPECT_EQ(away.GetCount(), 3);
    // Too sharp for the perpendicular of the next point: the corner goes.
    Exposed gone = P({{0, 0}, {10, 0}, {0, 1}});
    EXPECT_EQ(Exposed::CutSharpCorner(&gone, 1, -1), 1);
    ExpectPoints(gone, {{0, 0}, {0, 1}});
    // Straight middle points go; a closed polyline is walked over its closing corners and
    // stays closed, also when it is too short to have corners.
    Exposed closed = P({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    EXPECT_EQ(Exposed::CutSharpCorner(&closed, 1, -1), 0);
    ExpectPoints(closed, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(closed.IsClose(), 1);
    Exposed point = P({{1, 1}}, 1);
    EXPECT_EQ(Exposed::CutSharpCorner(&point, 1, -1), 0);
    ExpectPoints(point, {{1, 1}});
    EXPECT_EQ(point.IsClose(), 1);
}

TEST(CDtPolyLineEdit, DivideAtAPoint) {
    const CDtPolyLine pl = P({{0, 0}, {10, 0}, {10, 10}});
    struct Case {
        DPoint p;
        int result;
        std::vector<DPoint> before;
        std::vector<DPoint> after;
    };
    const Case cases[] = {
        {{10, 0}, 1, {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}},
        {{4, 0}, 1, {{0, 0}, {4, 0}}, {{4, 0}, {10, 0}, {10, 10}}},
        {{10, 4}, 1, {{0, 0}, {10, 0}, {10, 4}}, {{10, 4}, {10, 10}}},
        {{5, 5}, 0, {{0, 0}, {10, 0}, {10, 10}}, {}},  // on no segment
    };
    for (const Case& c : cases) {
        CDtPolyLine before;
        CDtPolyLine after;
        EXPECT_EQ(pl.Divide(&c.p, &before, &after), c.result) << c.p.x << " " << c.p.y;
        ExpectPoints(before, c.before);
        ExpectPoints(after, c.after);
    }
    // At a tip, or on a closed polyline: nothing happens.
    CDtPolyLine before = P({{7, 7}, {8, 8}});
    CDtPolyLine after = P({{7, 7}, {8, 8}});
    const DPoint tip{0, 0};
    EXPECT_EQ(pl.Divide(&tip, &before, &after), 0);
    const DPoint mid{5, 0};
    EXPECT_EQ(P({{0, 0}, {10, 0}, {10, 10}}, 1).Divide(&mid, &before, &after), 0);
    ExpectPoints(before, {{7, 7}, {8, 8}});
    ExpectPoints(after, {{7, 7}, {8, 8}});
}

TEST(CDtPolyLineEdit, DivideByAStretch) {
    const CDtPolyLine open = P({{0, 0}, {10, 0}, {10, 10}});
    struct Case {
        std::vector<DPoint> part;
        int result;
        std::vector<DPoint> out1;
        std::vector<DPoint> out2;
    };
    const Case openCases[] = {
        {{{2, 0}, {5, 0}}, 2, {{0, 0}, {2, 0}}, {{5, 0}, {10, 0}, {10, 10}}},
        {{{5, 0}, {2, 0}}, 2, {{0, 0}, {2, 0}}, {{5, 0}, {10, 0}, {10, 10}}},  // reversed
        {{{5, 0}, {10, 0}, {10, 5}}, 2, {{0, 0}, {5, 0}}, {{10, 5}, {10, 10}}},
        {{{0, 0}, {10, 0}}, 1, {{10, 0}, {10, 10}}, {}},
        {{{10, 5}, {10, 10}}, 1, {{0, 0}, {10, 0}, {10, 5}}, {}},
        {{{0, 0}, {10, 0}, {10, 10}}, 0, {}, {}},
        {{{3, 3}, {5, 5}}, 0, {}, {}},  // not along it
    };
    for (const Case& c : openCases) {
        CDtPolyLine out1;
        CDtPolyLine out2;
        const CDtPolyLine part(c.part.data(), static_cast<int>(c.part.size()), 0);
        EXPECT_EQ(open.Divide(part, &out1, &out2), c.result) << c.part[0].x;
        ExpectPoints(out1, c.out1);
        ExpectPoints(out2, c.out2);
    }
    const CDtPolyLine square = P({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    const Case closedCases[] = {
        {{{2, 0}, {5, 0}}, 1, {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 0}}, {}},
        {{{5, 0}, {10, 0}, {10, 5}}, 1, {{10, 5}, {10, 10}, {0, 10}, {0, 0}, {5, 0}}, {}},
        // Across point 0 (the end segment before the start segment).
        {{{0, 5}, {0, 0}, {5, 0}}, 1, {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, {}},
        {{{5, 0}, {2, 0}}, 0, {}, {}},  // against the loop's direction
    };
    for (const Case& c : closedCases) {
        CDtPolyLine out1;
        CDtPolyLine out2;
        const CDtPolyLine part(c.part.data(), static_cast<int>(c.part.size()), 0);
        EXPECT_EQ(square.Divide(part, &out1, &out2), c.result) << c.part[0].x;
        ExpectPoints(out1, c.out1);
        EXPECT_EQ(out1.IsClose(), 0);
    }
    CDtPolyLine out1;
    CDtPolyLine out2;
    EXPECT_EQ(square.Divide(square, &out1, &out2), 0);  // both closed
}

// Dividing the real S-curve at a point and taking the part after away again leaves the
// part before.
TEST(CDtPolyLineEdit, DivideRoundTripOnARealShape) {
    const auto shapes = cad::geom::testing::LoadFixturePolylines();
    const CDtPolyLine pl = shapes.at("scurve").Make();
    for (int seg : {0, 20, 40, 64}) {
        DtLine s;
        ASSERT_NE(pl.GetDtLine(seg, &s), 0);
        const DPoint p{(s.Start.x * 2 + s.End.x) / 3, (s.Start.y * 2 + s.End.y) / 3};
        CDtPolyLine before;
        CDtPolyLine after;
        ASSERT_EQ(pl.Divide(&p, &before, &after), 1) << seg;
        EXPECT_EQ(before.GetCount() + after.GetCount(), pl.GetCount() + 2);
        CDtPolyLine rest;
        CDtPolyLine none;
        EXPECT_EQ(pl.Divide(after, &rest, &none), 1) << seg;
        ExpectPoints(rest, PointsOf(before));
        EXPECT_EQ(pl.Divide(before, &rest, &none), 1) << seg;
        ExpectPoints(rest, PointsOf(after));
    }
}

TEST(CDtPolyLineEdit, BindForAndBind) {
    // q follows pl across its closing segment: pl unchanged.
    Exposed ring = P({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    EXPECT_EQ(CDtPolyLine::BindFor(&ring, P({{1, 1}, {0, 1}, {0, 0}, {1, 0}})), 1);
    ExpectPoints(ring, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(CDtPolyLine::BindFor(&ring, P({{1, 1}, {0, 1}, {5, 5}})), 0);
    Exposed open = P({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(CDtPolyLine::BindFor(&open, P({{1, 0}, {2, 0}, {3, 0}, {3, 1}})), 1);
    ExpectPoints(open, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}});
    EXPECT_EQ(CDtPolyLine::BindFor(&open, P({{9, 9}, {1, 0}})), 0);
    EXPECT_EQ(CDtPolyLine::BindFor(&open, CDtPolyLine()), 0);
    // The first point is looked for exactly.
    EXPECT_EQ(CDtPolyLine::BindFor(&open, P({{3.0000001, 1}, {4, 1}})), 0);

    CDtPolyLine a = P({{0, 0}, {1, 0}});
    const CDtPolyLine reversed = P({{2, 0}, {1, 0}});
    EXPECT_EQ(a.Bind(reversed, 1), 0);
    ExpectPoints(a, {{0, 0}, {1, 0}});
    EXPECT_EQ(a.Bind(reversed, 0), 1);
    ExpectPoints(a, {{0, 0}, {1, 0}, {2, 0}});
    // Bound onto the other polyline, whose flag bits the result takes.
    CDtPolyLine b = P({{1, 0}, {2, 0}});
    CDtPolyLine before = P({{-1, 0}, {0, 0}, {1, 0}});
    before.SetCondition(0x0806);
    EXPECT_EQ(b.Bind(before, 1), 1);
    ExpectPoints(b, {{-1, 0}, {0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(b.GetCondition(), 0x0006);
    EXPECT_EQ(b.Bind(P({{7, 7}, {8, 8}}), 0), 0);
}

TEST(CDtPolyLineEdit, SetTipPoint) {
    struct Case {
        std::vector<DPoint> start;
        int closed;
        const DPoint* s;
        const DPoint* e;
        int result;
        std::vector<DPoint> want;
        int condition;
    };
    const DPoint p5_0{5, 0};
    const DPoint p10_0{10, 0};
    const DPoint p10_5{10, 5};
    const DPoint p0_5{0, 5};
    const DPoint p0_0{0, 0};
    const DPoint off{50, 50};
    const std::vector<DPoint> l{{0, 0}, {10, 0}, {10, 10}};
    const std::vector<DPoint> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Case cases[] = {
        {l, 0, &p5_0, &p10_5, 1, {{5, 0}, {10, 0}, {10, 5}}, 0x0806},
        {l, 0, &p10_0, nullptr, 1, {{10, 0}, {10, 10}}, 0x0806},
        {l, 0, nullptr, &p10_0, 1, {{0, 0}, {10, 0}}, 0x0806},
        {l, 0, &off, nullptr, 0, {{50, 50}}, 0x0806},
        // Closed: opened at the point, only the area and approximation bits kept; at point
        // 0 only the closed bit goes.
        {sq, 1, &p10_5, nullptr, 1, {{10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}}, 0x0006},
        {sq, 1, &p0_5, nullptr, 1, {{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, 0x0006},
        {sq, 1, &p0_0, nullptr, 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0x0806},
        {sq, 1, &p10_5, &p0_5, 1, {{10, 5}, {10, 10}, {0, 10}, {0, 5}}, 0x0006},
    };
    for (const Case& c : cases) {
        CDtPolyLine pl(c.start.data(), static_cast<int>(c.start.size()), c.closed);
        pl.SetCondition(pl.GetCondition() | 0x0806);
        EXPECT_EQ(pl.SetTipPoint(c.s, c.e), c.result);
        ExpectPoints(pl, c.want);
        EXPECT_EQ(pl.GetCondition(), c.condition);
    }
    Exposed ring = P({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    EXPECT_EQ(ring.SetTipPointClosed(&p10_5), 1);
    EXPECT_EQ(ring.IsClose(), 0);
    EXPECT_EQ(ring.GetCount(), 6);
}

}  // namespace
