/*
 * Checks the segment walk first, then the crossings, feet, midpoints and lengths built on it.
 * Fixed cases pin down what rounding would blur: shared vertices, tangent arcs, full output arrays
 * and segments too short for a perpendicular. Two randomised tests then compare feet, lengths and
 * line crossings with parametric formulas worked out in the test itself, skipping inputs that fall
 * too near a segment's end. Most expected values rely on walk order, so results are compared by
 * index rather than as sets.
 */
#include "cad/kernel/calc/polylines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "cad/kernel/calc/test_records.h"

namespace {

// The record only borrows the vector's storage: pts must outlive it and must not grow while it is
// in use. One vector can back both a closed and an open polyline, since closure is just the
// Condition flag and the first point is not repeated at the end.
DtPolyLine Poly(std::vector<DPoint>& pts, bool closed) {
    DtPolyLine pl;
    pl.Count = static_cast<int>(pts.size());
    pl.Points = pts.data();
    pl.Condition = closed ? kDtPolyClosed : 0;
    return pl;
}

// Keeps the segment by value, so checks made after the walk do not depend on how long the pointer
// handed to the callback stays valid.
struct Seen {
    int index;
    unsigned flags;
    DtLine segment;
};

// The result is never negative, so it cannot end the walk, and it differs for each segment, so the
// walk's own result shows which call came last: 103 after four segments.
int Record(int index, unsigned flags, const DtLine* segment, void* ctx) {
    static_cast<std::vector<Seen>*>(ctx)->push_back({index, flags, *segment});
    return index + 100;
}

TEST(PolyLineWalk, SegmentsAndFlags) {
    struct Case {
        int points;
        bool closed;
        std::vector<unsigned> flags;
    };
    // A lone segment is both first and last, hence 0x10 + 0x20 = 0x30. Two points marked closed
    // give two segments, there and back, while a single point gives none even when closed.
    const Case cases[] = {
        {1, false, {}},
        {1, true, {}},
        {2, false, {0x30}},
        {4, false, {0x10, 0, 0x20}},
        {2, true, {0x110, 0x120}},
        {4, true, {0x110, 0x100, 0x100, 0x120}},
    };
    for (const Case& c : cases) {
        std::vector<DPoint> pts;
        for (int i = 0; i < c.points; ++i) pts.push_back({double(i), double(i * i)});
        const DtPolyLine pl = Poly(pts, c.closed);
        std::vector<Seen> seen;
        const int result = qoPolyLineLoop(&pl, Record, &seen);
        ASSERT_EQ(seen.size(), c.flags.size()) << c.points << c.closed;
        EXPECT_EQ(result, seen.empty() ? 0 : int(seen.size()) - 1 + 100);
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].index, int(i));
            EXPECT_EQ(seen[i].flags, c.flags[i]) << c.points << c.closed << i;
            EXPECT_EQ(seen[i].segment.Start.x, pts[i].x);
            // The modulo makes the closing segment end at point 0: with 4 points, i = 3 expects
            // pts[0]. An open polyline never reaches the wrap, as its last i is size - 2. The x
            // values are all different, so x alone identifies a point.
            EXPECT_EQ(seen[i].segment.End.x, pts[(i + 1) % pts.size()].x);
        }
    }
    // A negative result stops the walk and is returned.
    std::vector<DPoint> pts{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const DtPolyLine pl = Poly(pts, false);
    int calls = 0;
    // A lambda without captures converts to the plain callback pointer, so the counter has to
    // travel through ctx. Segments 0 and 1 are visited and segment 2 is not, which gives the two
    // calls.
    auto stop = [](int index, unsigned, const DtLine*, void* ctx) {
        ++*static_cast<int*>(ctx);
        return index == 1 ? -7 : 0;
    };
    EXPECT_EQ(qoPolyLineLoop(&pl, stop, &calls), -7);
    EXPECT_EQ(calls, 2);
}

// Brackets the error distance from both sides: the last point lies 1e-7 from p and is accepted,
// while far lies about 1e-5 from its nearest candidates and is rejected. A start past the end
// finds nothing.
TEST(PolyLineWalk, FindPoint) {
    const DPoint pts[] = {{0, 0}, {1, 1}, {2, 2}, {1, 1.0000001}};
    const DPoint p{1, 1};
    EXPECT_EQ(qoFindPoint(0, &p, pts, 4), 1);
    EXPECT_EQ(qoFindPoint(-5, &p, pts, 4), 1);
    EXPECT_EQ(qoFindPoint(2, &p, pts, 4), 3);  // within the error distance
    EXPECT_EQ(qoFindPoint(9, &p, pts, 4), -1);
    const DPoint far{1, 1.00001};
    EXPECT_EQ(qoFindPoint(0, &far, pts, 4), -1);
}

TEST(PolyLineWalk, LengthAndMiddles) {
    std::vector<DPoint> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const DtPolyLine closed = Poly(square, true);
    EXPECT_DOUBLE_EQ(qoCalGetLengthPolyLine(&closed), 4);
    DPoint mid[5];
    // mid[3] belongs to the closing segment from (0, 1) back to (0, 0), so its midpoint (0, 0.5)
    // shows that the closing segment is walked too.
    ASSERT_EQ(qoCalMiddlePolyLine(&closed, mid, 5), 4);
    EXPECT_EQ(mid[3].x, 0);
    EXPECT_EQ(mid[3].y, 0.5);
    EXPECT_EQ(qoCalMiddlePolyLine(&closed, mid, 2), 2);
    const DtPolyLine open = Poly(square, false);
    EXPECT_DOUBLE_EQ(qoCalGetLengthPolyLine(&open), 3);

    // One point has no segment even when flagged closed. The line l runs straight through (3, 3),
    // so the 0 crossings come from the missing segment and not from a miss.
    std::vector<DPoint> one{{3, 3}};
    const DtPolyLine dot = Poly(one, true);
    const DtLine l{{0, 0}, {5, 5}};
    DPoint out[4];
    EXPECT_EQ(qoCalGetLengthPolyLine(&dot), 0);
    EXPECT_EQ(qoCalMiddlePolyLine(&dot, out, 4), 0);
    EXPECT_EQ(qoCalCrossPolyLineL(&dot, &l, out, 4), 0);
}

TEST(PolyLineCross, VerticesCapacityAndPolylines) {
    // A zigzag crossed by y = 0.5 on three segments; the line through its vertex (1, 1).
    std::vector<DPoint> zig{{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    const DtPolyLine pl = Poly(zig, false);
    const DtLine across{{-1, 0.5}, {4, 0.5}};
    DPoint out[4] = {};
    ASSERT_EQ(qoCalCrossPolyLineL(&pl, &across, out, 4), 3);
    EXPECT_DOUBLE_EQ(out[0].x, 0.5);
    EXPECT_DOUBLE_EQ(out[2].x, 2.5);
    // The vertical line meets (1, 1) as the end of the first segment and again as the start of the
    // second. The repeat is dropped, which leaves one point.
    const DtLine throughVertex{{1, -1}, {1, 3}};
    ASSERT_EQ(qoCalCrossPolyLineL(&pl, &throughVertex, out, 4), 1);
    EXPECT_DOUBLE_EQ(out[0].y, 1);
    // Full after the first point: one written, nothing past it.
    DPoint one[2] = {{}, {9, 9}};
    // The 9s in the second element are a marker: they must survive a call whose capacity is 1.
    EXPECT_EQ(qoCalCrossPolyLineL(&pl, &across, one, 1), 1);
    EXPECT_DOUBLE_EQ(one[0].x, 0.5);
    EXPECT_EQ(one[1].x, 9);
    EXPECT_EQ(qoCalCrossPolyLineL(&pl, &across, one, 0), 0);
    EXPECT_EQ(one[0].x, 0.5);

    // The other polyline crosses at the vertex (1, 1) shared by two segments of pl: written
    // for each of them.
    std::vector<DPoint> vee{{0.5, 2}, {1, 1}, {1.5, 2}};
    const DtPolyLine other = Poly(vee, false);
    ASSERT_EQ(qoCalCrossPolyLineP(&pl, &other, out, 4), 2);
    EXPECT_DOUBLE_EQ(out[0].x, 1);
    EXPECT_DOUBLE_EQ(out[1].x, 1);

    // The infinite line through (0, 0.5) at angle 0 is y = 0.5 again, so it gives the same three
    // crossings, at x = 0.5, 1.5 and 2.5.
    const StLine sl{{0, 0.5}, 0};
    ASSERT_EQ(qoCalCrossPolyLineSL(&pl, &sl, out, 4), 3);
    EXPECT_DOUBLE_EQ(out[1].x, 1.5);
}

TEST(PolyLineCross, ArcsAndEllipses) {
    std::vector<DPoint> square{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    const DtPolyLine pl = Poly(square, true);
    // A circle of radius 2 touches each side once; radius 2.5 crosses each twice.
    DPoint out[8];
    // The circle touches the sides at their midpoints, where each tangency must come out as one
    // point and not as a close pair.
    const DtArc touching = cad::calc::testing::MakeArc({0, 0}, 2, 0, 360);
    EXPECT_EQ(qoCalCrossPolyLineA(&pl, &touching, out, 8), 4);
    // At distance 2 from the centre the half chord is sqrt(2.5 * 2.5 - 2 * 2) = 1.5, so each side
    // is met at -1.5 and 1.5 along it. The eight points fill out exactly.
    const DtArc crossing = cad::calc::testing::MakeArc({0, 0}, 2.5, 0, 360);
    EXPECT_EQ(qoCalCrossPolyLineA(&pl, &crossing, out, 8), 8);
    // The upper half keeps the two points on the top side, (-1.5, 2) and (1.5, 2), and the upper
    // one on each vertical side, (-2, 1.5) and (2, 1.5).
    const DtArc upper = cad::calc::testing::MakeArc({0, 0}, 2.5, 0, 180);
    EXPECT_EQ(qoCalCrossPolyLineA(&pl, &upper, out, 8), 4);
    for (int i = 0; i < 4; ++i) EXPECT_GT(out[i].y, 0);
    // An ellipse stored with Rs > Rl is taken in its normal form.
    const DtEllipse e = cad::calc::testing::MakeEllipse({0, 0}, 1, 3, 0, 0, 360);
    // The curve is x^2 + y^2 / 9 = 1. It stays within |x| <= 1 and so misses the vertical sides,
    // and it meets y = 2 and y = -2 at x = +-sqrt(5) / 3, about 0.745.
    ASSERT_EQ(qoCalCrossPolyLineE(&pl, &e, out, 8), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(std::fabs(out[i].y), 2, 1e-9);
        EXPECT_NEAR(out[i].x * out[i].x + out[i].y * out[i].y / 9, 1, 1e-9);
    }
}

TEST(PolyLineFeet, OnSegmentOnlyAndShortSegments) {
    // The middle segment is 1e-5 long, below the 1e-4 limit, so its start point stands in for the
    // foot.
    std::vector<DPoint> pts{{0, 0}, {4, 0}, {4, 0.00001}, {4, 4}};
    const DtPolyLine pl = Poly(pts, false);
    const DPoint p{6, 2};
    DPoint feet[3];
    double dists[3];
    // Every segment: beyond the first's end, the short one's start, on the last.
    ASSERT_EQ(qoCalOnLinePolyLine(&pl, 0, &p, feet, dists, 3), 3);
    EXPECT_DOUBLE_EQ(feet[0].x, 6);
    EXPECT_DOUBLE_EQ(dists[0], 2);
    EXPECT_EQ(feet[1].x, 4);
    EXPECT_EQ(feet[1].y, 0);
    EXPECT_DOUBLE_EQ(dists[1], std::hypot(2, 2));
    EXPECT_DOUBLE_EQ(feet[2].y, 2);
    EXPECT_DOUBLE_EQ(dists[2], 2);
    // Only the last segment contains its foot, (4, 2). The first segment's foot at x = 6 lies past
    // its end at x = 4, and the short segment's start does not count either.
    ASSERT_EQ(qoCalOnLinePolyLine(&pl, 1, &p, feet, dists, 3), 1);
    EXPECT_DOUBLE_EQ(feet[0].x, 4);
    EXPECT_DOUBLE_EQ(feet[0].y, 2);
    EXPECT_EQ(qoCalOnLinePolyLine(&pl, 0, &p, feet, dists, 1), 1);
}

// The feet, their distances and the length against a projection computed here.
TEST(PolyLineFeet, RandomAgainstDirectProjection) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-10, 10);
    int onSegment = 0;
    for (int trial = 0; trial < 300; ++trial) {
        // Sizes run from 2 to 7 points. Since odd trials are the closed ones, closed polylines
        // have 3, 5 or 7 points and open ones 2, 4 or 6, so at most 7 feet go into the arrays of
        // 8.
        std::vector<DPoint> pts(2 + trial % 6);
        for (DPoint& q : pts) q = {u(rng), u(rng)};
        const bool closed = trial % 2 == 1;
        const DtPolyLine pl = Poly(pts, closed);
        const DPoint p{u(rng), u(rng)};
        std::vector<DPoint> wantAll;
        std::vector<double> distAll;
        std::vector<DPoint> wantOn;
        std::vector<double> distOn;
        double length = 0;
        bool nearEnd = false;
        const size_t segments = closed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            const DPoint a = pts[i];
            const DPoint b = pts[(i + 1) % pts.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            // t is the position of the foot along the segment, 0 at a and 1 at b. For a = (0, 0),
            // b = (4, 0) and p = (6, 2) it is 24 / 16 = 1.5, so the foot (6, 0) lies beyond b.
            const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
            const DPoint f{a.x + t * dx, a.y + t * dy};
            const double d = std::hypot(p.x - f.x, p.y - f.y);
            length += std::hypot(dx, dy);
            wantAll.push_back(f);
            distAll.push_back(d);
            nearEnd = nearEnd || std::fabs(t) < 1e-6 || std::fabs(t - 1) < 1e-6;
            if (t > 0 && t < 1) {
                wantOn.push_back(f);
                distOn.push_back(d);
            }
        }
        // Checked before the skip below, because the length does not depend on where the feet
        // fall.
        EXPECT_NEAR(qoCalGetLengthPolyLine(&pl), length, 1e-9) << trial;
        if (nearEnd) continue;  // feet at a segment's end are left to the fixed cases
        DPoint feet[8];
        double dists[8];
        for (const bool only : {false, true}) {
            const std::vector<DPoint>& want = only ? wantOn : wantAll;
            const std::vector<double>& dist = only ? distOn : distAll;
            const int n = qoCalOnLinePolyLine(&pl, only ? 1 : 0, &p, feet, dists, 8);
            ASSERT_EQ(n, int(want.size())) << trial << " " << only;
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(feet[i].x, want[i].x, 1e-9) << trial;
                EXPECT_NEAR(feet[i].y, want[i].y, 1e-9) << trial;
                EXPECT_NEAR(dists[i], dist[i], 1e-9) << trial;
            }
        }
        onSegment += int(wantOn.size());
    }
    EXPECT_GT(onSegment, 100);  // the random points reach feet on segments, not only beyond
}

// The crossings with a line against a direct computation on each segment.
TEST(PolyLineCross, RandomAgainstDirectSolution) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int trial = 0; trial < 300; ++trial) {
        // Between 2 and 8 points give at most 8 segments, each crossing a line once at most, so 16
        // slots are never filled and capacity plays no part here.
        std::vector<DPoint> pts(2 + trial % 7);
        for (DPoint& q : pts) q = {u(rng), u(rng)};
        const bool closed = trial % 2 == 0;
        const DtPolyLine pl = Poly(pts, closed);
        const DtLine l{{u(rng), u(rng)}, {u(rng), u(rng)}};
        std::vector<DPoint> want;
        std::vector<DPoint> wantInfinite;
        const size_t segments = closed ? pts.size() : pts.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            const DPoint a = pts[i];
            const DPoint b = pts[(i + 1) % pts.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double ex = l.End.x - l.Start.x, ey = l.End.y - l.Start.y;
            // Cross product of the two directions, 0 when they are parallel. Near-parallel pairs
            // are skipped because it is the divisor for both parameters.
            const double den = dx * ey - dy * ex;
            if (std::fabs(den) < 1e-9) continue;
            // t runs along the segment and s along l. For a segment from (0, 0) to (2, 0) and l
            // from (1, -1) to (1, 3), den = 8, t = 4 / 8 = 0.5 and s = 2 / 8 = 0.25, which both
            // give the point (1, 0).
            const double t = ((l.Start.x - a.x) * ey - (l.Start.y - a.y) * ex) / den;
            const double s = ((l.Start.x - a.x) * dy - (l.Start.y - a.y) * dx) / den;
            if (t < 1e-6 || t > 1 - 1e-6) continue;  // vertices are left to the fixed cases
            // A point met again (where the polyline crosses itself on the line) is kept once.
            auto once = [](std::vector<DPoint>& v, DPoint q) {
                for (const DPoint& k : v) {
                    if (std::hypot(k.x - q.x, k.y - q.y) < 1e-6) return;
                }
                v.push_back(q);
            };
            once(wantInfinite, {a.x + t * dx, a.y + t * dy});
            // The bounded line also needs s between its ends, whereas the infinite one above
            // accepts any s.
            if (s > 1e-6 && s < 1 - 1e-6) once(want, {a.x + t * dx, a.y + t * dy});
        }
        DPoint out[16];
        const int n = qoCalCrossPolyLineL(&pl, &l, out, 16);
        ASSERT_EQ(n, int(want.size())) << trial;
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(out[i].x, want[i].x, 1e-9);
            EXPECT_NEAR(out[i].y, want[i].y, 1e-9);
        }
        // Same start and direction as l, with the angle in degrees, so the two queries differ only
        // in whether the line has ends.
        const StLine sl{l.Start, std::atan2(l.End.y - l.Start.y, l.End.x - l.Start.x) * 180 / M_PI};
        const int m = qoCalCrossPolyLineSL(&pl, &sl, out, 16);
        ASSERT_EQ(m, int(wantInfinite.size())) << trial;
        for (int i = 0; i < m; ++i) {
            EXPECT_NEAR(out[i].x, wantInfinite[i].x, 1e-9);
            EXPECT_NEAR(out[i].y, wantInfinite[i].y, 1e-9);
        }
    }
}

}  // namespace
