/*
 * Checks the plane-geometry helpers through their public functions, against values that can be
 * worked out by hand from simple lines and circles. Points builds an input list in global memory;
 * Fit runs one whole fitting and copies the segments out, so its callers compare plain vectors and
 * release nothing. Coordinates that the fitting should hand on unchanged are compared exactly,
 * computed ones mostly within a small tolerance.
 */
#include "cad/arcfit/line_arc_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// Owns the pairs of one input list. GPTR gives a fixed block, so the returned handle is itself the
// pointer, and 16 bytes hold the two doubles of a pair. The destructor releases the block, so an
// object must not be copied: two lists would then hold the same block.
struct Points {
    QoadPointList list{};
    explicit Points(const std::vector<std::pair<double, double>>& xy) {
        list.count = list.capacity = static_cast<std::int32_t>(xy.size());
        list.points = static_cast<double*>(platform::win::GlobalAlloc(platform::win::GPTR, xy.size() * 16));
        for (std::size_t i = 0; i < xy.size(); ++i) {
            list.points[2 * i] = xy[i].first;
            list.points[2 * i + 1] = xy[i].second;
        }
    }
    ~Points() { qoadFreePointList(&list); }
};

// Copies the segments out before the list is released, so the result outlives both lists. The
// checks are EXPECT_ and not ASSERT_ because a fatal assertion returns without a value and
// compiles only in a void function.
std::vector<QoadSegment> Fit(int mode, double tolerance, const std::vector<std::pair<double, double>>& xy) {
    Points points(xy);
    QoadSegmentList* segments = qoadNewSegmentList();
    EXPECT_NE(qoadFitArcsToPoints(mode, tolerance, &points.list, nullptr, segments), 0);
    std::vector<QoadSegment> out(static_cast<std::size_t>(segments->count));
    for (std::int32_t i = 0; i < segments->count; ++i) EXPECT_TRUE(QoadReadSegment(segments, i, &out[i]));
    qoadFreeSegmentList(segments);
    return out;
}

// Gives steps + 1 points counter-clockwise from (r, 0) to (0, r): 45 steps make 46 points 2
// degrees apart. The product with kPi comes first, so the division by steps is done in doubles; i
// / steps on its own would be an integer division.
std::vector<std::pair<double, double>> QuarterCircle(double r, int steps) {
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i <= steps; ++i) {
        const double a = kPi / 2 * i / steps;
        xy.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return xy;
}

TEST(PerpendicularFoot, FootDistanceAndWhereItLies) {
    struct Case {
        double a[2], b[2], p[2];
        int result;
        double foot[2], distance;
    };
    // The result follows (foot - a) . (foot - b): the first foot gives 4 * (4 - 10) = -24 and so
    // 0, the second 12 * (12 - 10) = 24 and so 1. In the last case |b - a|^2 is 2.5e-7, below the
    // 1e-6 limit.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {4, 3}, 0, {4, 0}, 3},      // on the segment
        {{0, 0}, {10, 0}, {12, -2}, 1, {12, 0}, 2},   // beyond the end
        {{0, 0}, {0, 10}, {-5, -1}, 1, {0, -1}, 5},   // before the start, vertical line
        {{1, 1}, {1.0005, 1}, {3, 3}, -1, {0, 0}, 0},  // the ends coincide
    };
    for (const Case& c : cases) {
        // The distance starts at -1 so that the last case, which expects 0, shows that it is set
        // even when no foot is.
        double foot[2] = {0, 0}, distance = -1;
        EXPECT_EQ(qoadPerpendicularFoot(c.a, c.b, c.p, foot, &distance), c.result);
        EXPECT_NEAR(distance, c.distance, 1e-12);
        if (c.result >= 0) {
            EXPECT_NEAR(foot[0], c.foot[0], 1e-12);
            EXPECT_NEAR(foot[1], c.foot[1], 1e-12);
        }
    }
}

TEST(SampleEllipseArc, WholeAndPartialRanges) {
    const double centre[2] = {5, -5};
    QoadPointList list{};
    // A whole turn with no tolerance: 72 steps and the first point again.
    ASSERT_EQ(qoadSampleEllipseArc(10, 10, centre, 0, 0, 0, 360, &list), 1);
    ASSERT_EQ(list.count, 73);
    EXPECT_EQ(list.points[0], list.points[2 * 72]);
    EXPECT_EQ(list.points[1], list.points[2 * 72 + 1]);
    // A partial arc: every 5 degrees, the last point at the end angle.
    ASSERT_EQ(qoadSampleEllipseArc(10, 10, centre, 0, 0, 0, 100, &list), 1);
    ASSERT_EQ(list.count, 21);
    EXPECT_NEAR(list.points[2 * 20], 5 + 10 * std::cos(100 * kPi / 180), 1e-12);
    EXPECT_NEAR(list.points[2 * 1 + 1], -5 + 10 * std::sin(5 * kPi / 180), 1e-12);
    // The larger semi-axis lies along the rotated x axis.
    ASSERT_EQ(qoadSampleEllipseArc(4, 8, centre, 90, 0, 0, 0, &list), 1);
    // Equal start and end angles give a single point. The semi-axes come as 4, 8, yet the 8 lies
    // along the axis turned by 90 degrees, so the point is (5, -5 + 8) = (5, 3).
    ASSERT_EQ(list.count, 1);
    EXPECT_NEAR(list.points[0], 5, 1e-12);
    EXPECT_NEAR(list.points[1], 3, 1e-12);
    // The tolerance sets the steps: trunc((2 pi 10 + 0.999) / 1) = 63.
    ASSERT_EQ(qoadSampleEllipseArc(10, 5, centre, 0, 1, 0, 360, &list), 1);
    EXPECT_EQ(list.count, 64);
    qoadFreePointList(&list);
    EXPECT_EQ(list.points, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST(FitArcsToPoints, CollinearPointsGiveOneLine) {
    const auto segments = Fit(0, 0.1, {{0, 0}, {1, 1}, {2, 2}, {5, 5}});
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].type, kQoadLineSegment);
    EXPECT_EQ(segments[0].endX, 5);
    EXPECT_EQ(segments[0].endY, 5);
}

TEST(FitArcsToPoints, QuarterCircleGivesOneArcTurningItsWay) {
    const auto points = QuarterCircle(10, 45);
    auto segments = Fit(0, 0.1, points);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].type, kQoadArcSegment);
    EXPECT_EQ(segments[0].direction, 0);
    EXPECT_NEAR(segments[0].radius, 10, 1e-9);
    EXPECT_NEAR(segments[0].startAngle, 0, 1e-9);
    EXPECT_NEAR(segments[0].endAngle, 90, 1e-9);

    // The same points backwards: the angles follow the way of travel, so the arc now starts at 90
    // and its direction becomes 1.
    segments = Fit(0, 0.1, std::vector(points.rbegin(), points.rend()));
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].direction, 1);
    EXPECT_NEAR(segments[0].startAngle, 90, 1e-9);
}

TEST(CircleThroughThreePoints, CentreRadiusAndAnglesInTheOrderThatPassesTheMiddle) {
    struct Case {
        double first[2], middle[2], last[2];
        std::int32_t result;
        double cx, cy, radius, from, to;
    };
    // The angles come in counter-clockwise order. In the second case the way from 0 to 180 would
    // pass (0, 10), so they are given as 180, 0, whose way runs over 270 and meets the middle
    // point (0, -10).
    const Case cases[] = {
        {{10, 0}, {0, 10}, {-10, 0}, 0, 0, 0, 10, 0, 180},   // counter-clockwise
        {{10, 0}, {0, -10}, {-10, 0}, 0, 0, 0, 10, 180, 0},  // clockwise: from the last
        {{0, 0}, {1, 1}, {2, 2}, 1, 0, 0, 0, 0, 0},
        // The cross product is 5e-7: as good as collinear, however round the points lie.
        {{0.0005, 0}, {0, 0.0005}, {-0.0005, 0}, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double centre[2] = {-1, -1}, radius = -1, angles[2] = {-1, -1};
        ASSERT_EQ(qoCalArc3pCenter(c.first, c.middle, c.last, centre, &radius, angles), c.result);
        if (c.result != 0) {
            EXPECT_EQ(radius, -1);  // nothing written
            EXPECT_EQ(centre[0], -1);
            continue;
        }
        EXPECT_NEAR(centre[0], c.cx, 1e-9);
        EXPECT_NEAR(centre[1], c.cy, 1e-9);
        EXPECT_NEAR(radius, c.radius, 1e-9);
        EXPECT_NEAR(angles[0], c.from, 1e-9);
        EXPECT_NEAR(angles[1], c.to, 1e-9);
    }
    // Points that make no circle make no arc: three on a circle of radius 0.0005 stay two
    // lines, though an arc through them would keep within the tolerance.
    const auto segments = Fit(0, 0.0001, {{0.0005, 0}, {0, 0.0005}, {-0.0005, 0}});
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].type, kQoadLineSegment);
    EXPECT_EQ(segments[1].type, kQoadLineSegment);
}

TEST(FitArcsToPoints, LinesOnlyStayWithinHalfTheTolerance) {
    const auto points = QuarterCircle(10, 90);
    const auto segments = Fit(1, 0.1, points);
    ASSERT_GT(segments.size(), 1u);
    std::size_t k = 0;
    for (const QoadSegment& s : segments) {
        ASSERT_EQ(s.type, kQoadLineSegment);
        EXPECT_EQ(s.startX, points[k].first);
        // Every point the line stands for lies within half the tolerance of it.
        const double a[2] = {s.startX, s.startY}, b[2] = {s.endX, s.endY};
        // Finds the end of the line among the points by its x alone, which works because x falls
        // strictly from point to point on this quarter circle. k then stands on that end point,
        // where the next line must start, so a gap in the chain would show.
        for (++k; k < points.size() && points[k].first != s.endX; ++k) {
            const double p[2] = {points[k].first, points[k].second};
            double foot[2], d;
            qoadPerpendicularFoot(a, b, p, foot, &d);
            EXPECT_LT(d, 0.05);
        }
    }
    EXPECT_EQ(segments.back().endY, points.back().second);
}

TEST(FitArcsToPoints, FewerThanTwoPointsFail) {
    Points one({{1, 1}});
    QoadSegmentList* segments = qoadNewSegmentList();
    EXPECT_EQ(qoadFitArcsToPoints(0, 0.1, &one.list, nullptr, segments), 0);
    EXPECT_EQ(segments->count, 0);
    qoadFreeSegmentList(segments);
}

TEST(DxfNames, AnglesInDegrees) {
    struct Case {
        double dy, dx, angle;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {-1, 1, 315}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_NEAR(qoadCalcAngle(c.dy, c.dx), c.angle, 1e-12) << c.dy << " " << c.dx;
    EXPECT_NEAR(qoadSinDeg(30), 0.5, 1e-15);
    EXPECT_NEAR(qoadCosDeg(60), 0.5, 1e-15);
}

TEST(DxfNames, ArcDirectionByTheMiddlePoint) {
    const double centre[2] = {0, 0};
    // In the first four checks the first and last points lie opposite each other, so both ways
    // round are 180 degrees and only the middle point decides.
    const double east[2] = {1, 0}, north[2] = {0, 1}, west[2] = {-1, 0}, south[2] = {0, -1};
    EXPECT_EQ(qoadArcDirection(east, centre, west, north), 0);  // over the top: counter-clockwise
    EXPECT_EQ(qoadArcDirection(east, centre, west, south), 1);  // under: clockwise
    EXPECT_EQ(qoadArcDirection(north, centre, south, west), 0);
    EXPECT_EQ(qoadArcDirection(north, centre, south, east), 1);
    EXPECT_EQ(qoadArcDirection(east, centre, east, east), 0);  // all three the same
    EXPECT_EQ(qoadArcDirection(east, centre, east, north), 0);  // first and last one: counter-clockwise
}

TEST(DxfNames, SamplingMoreThanATurnStaysInsideItsTable) {
    // A range of more than 360 degrees that is not a whole turn: every step is held, the
    // last point lies at the end angle.
    const double centre[2] = {0, 0};
    QoadPointTable table{};
    ASSERT_EQ(qoadSampleEllipse(5, 10, centre, 0, 0, 0, 725, &table), 1);
    ASSERT_LE(table.count, table.capacity);
    EXPECT_EQ(table.count, 146);  // 0, 5, ..., 725
    // The radii were given as 5, 10, yet the larger goes with the cosine and so lies along x.
    EXPECT_NEAR(table.points[2 * 145], 10 * std::cos(725 * kPi / 180), 1e-12);
    EXPECT_NEAR(table.points[2 * 145 + 1], 5 * std::sin(725 * kPi / 180), 1e-12);
    qoadClearPointTable(&table);
    EXPECT_EQ(table.points, nullptr);
}

TEST(DxfNames, FitThroughThePieceTable) {
    Points points(QuarterCircle(10, 45));
    QoadPieceTable* pieces = qoadCreatePieceTable();
    ASSERT_EQ(qoadFitLinesArcs(0, 0.1, &points.list, pieces), 1);
    ASSERT_EQ(pieces->count, 1);
    // The piece as a reader of the block finds it: the kind, the direction, the radius.
    const auto* bytes = static_cast<const unsigned char*>(platform::win::GlobalLock(pieces->block));
    std::int32_t kind, direction;
    double radius;
    std::memcpy(&kind, bytes, 4);
    std::memcpy(&direction, bytes + 4, 4);
    std::memcpy(&radius, bytes + 24, 8);
    platform::win::GlobalUnlock(pieces->block);
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(direction, 0);
    EXPECT_NEAR(radius, 10, 1e-9);
    qoadFreePieceTable(pieces);
}

}  // namespace
