/*
 * Checks the polyline operations on small figures whose answers can be worked out by hand, and the
 * self-crossing check also against a plain comparison of all segment pairs on generated shapes.
 * Poly, Ring and PointArray build the inputs, and Points reads vertices back for comparison. The
 * overlap callbacks share the counter g_calls, which has to be reset before each counted scan.
 * Areas are compared by absolute value, since the sign depends on which way a ring turns.
 */
#include "cad/convkernel/geometry/zucv_dt_polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <utility>

#include "cad/kernel/geom/polyline_array.h"

#include <vector>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/convkernel/base/int_array.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/st_line.h"

namespace {

CZuCvDtPolyLine Poly(std::vector<DPoint> pts, int closed) {
    return CZuCvDtPolyLine(pts.data(), static_cast<int>(pts.size()), closed);
}

// The vector is sized first because GetPoint writes each vertex into a slot that must already
// exist.
std::vector<DPoint> Points(const CDtPolyLine& p) {
    std::vector<DPoint> out(static_cast<std::size_t>(p.GetCount()));
    for (int i = 0; i < p.GetCount(); ++i) p.GetPoint(i, &out[static_cast<std::size_t>(i)]);
    return out;
}

TEST(ZuCvDtPolyLine, OnLinePointAndSelfCross) {
    // Both checks run with 0.03. The vertex (5, 0.02) lies 0.02 from the first side, which does
    // not end there, so it counts as on a line, yet the two sides meeting at it stay above y = 0
    // and nothing crosses. In the figure eight the crossing at (5, 5) is no vertex, so the two
    // answers are reversed.
    const struct {
        const char* name;
        CZuCvDtPolyLine p;
        int onLine, selfCross;
    } cases[] = {
        {"square", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1), 0, 0},
        {"vertex near the first side", Poly({{0, 0}, {10, 0}, {10, 10}, {5, 0.02}}, 1), 1, 0},
        // The closing segment runs back over the only other one.
        {"two points closed", Poly({{0, 0}, {10, 0}}, 1), 1, 1},
        {"open, ending where it starts", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, 0), 0, 0},
        {"figure eight", Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0), 0, 1},
        {"folding back", Poly({{0, 0}, {10, 0}, {5, 0}}, 0), 1, 1},
        {"open, crossing its first segment at the end", Poly({{0, 0}, {10, 0}, {10, 10}, {5, -5}}, 0), 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.p.IsOnLinePoint(0.03), c.onLine) << c.name;
        EXPECT_EQ(c.p.IsSelfCross(0.03), c.selfCross) << c.name;
    }
}

// The self-crossing rule over every pair of segments, without any sweep: the answer that
// IsSelfCross must give.
int SelfCrossAllPairs(const CDtPolyLine& p, double d) {
    // Declared before any geometry so that the normalizing and all comparisons below happen while
    // it is in scope.
    CErrDistKeep keep(kZuCvFineSlack);
    CDtPolyLine c(p);
    // Normalizing and moving are done on the copy; the caller's polyline is const and is tested
    // again afterwards by IsSelfCross.
    c.Normalize();
    if (c.GetCount() <= 0) return 0;
    DPoint origin;
    // Moving the first vertex to the origin is what allows the constant (0, 0) further down to
    // stand for the start of the polyline.
    c.GetPoint(0, &origin);
    const DPoint shift{-origin.x, -origin.y};
    c.Prll(&shift);
    std::vector<DtLine> lines;
    std::vector<int> flags;
    DtLine l;
    // GetDtLine returns 0 past the last segment, which ends the loop; its other return values are
    // kept because the start-and-end exception below tests a bit of them.
    for (int i = 0, f; (f = c.GetDtLine(i, &l)) != 0; ++i) {
        lines.push_back(l);
        flags.push_back(f);
    }
    const DPoint first{0, 0};
    const int n = static_cast<int>(lines.size());
    // With no segment or a single one there is no pair, and the answer is 0.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            // Boxes that stay apart even when widened by d can neither cross nor overlap, so the
            // costlier tests are skipped.
            if (CZuCvElem::IsAbsoluteNoCrossLineLine(&lines[i], &lines[j], d)) continue;
            DPoint x;
            const bool cross = CDtLine(lines[i]).GetCrossPoint(&lines[j], &x) > 0;
            // Overlap is tested before neighbours are excused: (0,0), (10,0), (5,0) folds back on
            // itself, and its two neighbouring segments must give 1.
            if (!cross && CZuCvDtLine(lines[i]).IsOverlap(&lines[j], 0.0)) return 1;
            // Neighbouring segments meet at their common vertex, so a crossing point between them
            // is expected and does not count.
            if (!cross || j == i + 1) continue;
            // The first and the last segment may meet where the polyline returns to its start.
            // Both the flag bit and an end within d of the first vertex are required; without this
            // exception a plain square would be reported as crossing itself.
            if (i == 0 && (flags[j] & 0x20) != 0 && CZuCvDtPoint::IsSamePoint(&first, &lines[j].End, d)) continue;
            return 1;
        }
    return 0;
}

TEST(ZuCvDtPolyLine, SelfCrossAgreesWithEveryPairTried) {
    // Long simple stars, stars with two vertices swapped, waves that run back over
    // themselves, and short walks on a grid (shared vertices, touching and overlapping
    // segments), open and closed.
    std::mt19937 random(20261229);
    // Drawn from a generator with a fixed seed, so the round number in a failure message is enough
    // to find the shape again.
    std::uniform_real_distribution<double> radius(50.0, 100.0), unit(0.0, 1.0);
    std::uniform_int_distribution<int> gridStep(-2, 2);
    int answers[2] = {0, 0};
    for (int round = 0; round < 120; ++round) {
        const int kind = round % 4;
        // Grid walks get 3 to 32 vertices; the other kinds take 40, 300 and 1200 in turn, changing
        // every four rounds. Round 4, for example, uses 300.
        const int n = kind == 3 ? 3 + round % 30 : std::vector<int>{40, 300, 1200}[(round / 4) % 3];
        std::vector<DPoint> pts;
        for (int i = 0; i < n; ++i) {
            // The random part is below half a step, so the angles keep rising and an unswapped
            // star cannot cross itself. With 40 vertices the step is 9 degrees and the shift stays
            // under 4.5.
            const double t = 2.0 * M_PI * (i + 0.5 * unit(random)) / n;
            if (kind == 3) {
                const DPoint last = pts.empty() ? DPoint{0, 0} : pts.back();
                // Steps of -2 to 2 on both axes can also be (0, 0), which puts duplicate vertices
                // into the walk.
                pts.push_back({last.x + gridStep(random), last.y + gridStep(random)});
            } else if (kind == 2) {  // two wavy turns side by side, and crossed when closed
                // The angle runs through two turns while t runs through one. A turn later the
                // radius is larger by 3 * pi - 4 * sin(7t), at least about 5.4, so the two turns
                // stay apart; the closing segment, from radius near 119 back to 100, has to pass
                // through the turn between them.
                const double r = 100.0 + 3.0 * t + 2.0 * std::sin(7.0 * t);
                pts.push_back({r * std::cos(2.0 * t), r * std::sin(2.0 * t)});
            } else {
                const double r = radius(random);
                pts.push_back({r * std::cos(t), r * std::sin(t)});
            }
        }
        // The second index is at most n / 3 + 5, which is in range because this kind has at least
        // 40 vertices.
        if (kind == 1) std::swap(pts[static_cast<std::size_t>(n / 3)], pts[static_cast<std::size_t>(n / 3 + 1 + round % 5)]);
        for (const int closed : {0, 1}) {
            const CZuCvDtPolyLine p(pts.data(), n, closed);
            // Every third round uses no tolerance at all, so the exact case is compared too.
            const double d = round % 3 == 0 ? 0.0 : 0.5;
            const int expected = SelfCrossAllPairs(p, d);
            // The expected answer, 0 or 1, serves directly as the index of its counter.
            ++answers[expected];
            EXPECT_EQ(p.IsSelfCross(d), expected) << "round " << round << " closed " << closed << " d " << d;
        }
    }
    // Of the 240 comparisons, more than 50 must fall on each answer; otherwise agreement could
    // come from shapes that all give the same result.
    EXPECT_GT(answers[0], 50);
    EXPECT_GT(answers[1], 50);
}

// A global, because the callback is a plain function pointer whose one piece of caller data is the
// number user.
int g_calls = 0;
// Also checks what the scan hands over: the caller's number unchanged, and the earlier segment
// (starting at x = 0) before the later one (starting at x = 10).
int Count(const DtLine* first, const DtLine* second, long user) {
    ++g_calls;
    EXPECT_EQ(user, 7);
    EXPECT_DOUBLE_EQ(first->Start.x, 0);
    EXPECT_DOUBLE_EQ(second->Start.x, 10);
    return 0;
}
// Its negative return asks the scan to stop after the first pair.
int Stop(const DtLine*, const DtLine*, long) {
    ++g_calls;
    return -1;
}

TEST(ZuCvDtPolyLine, OverlapLoopCheck) {
    // The first two segments share the stretch from x = 5 to 10; the third stands at a right angle
    // to them, which leaves one pair.
    const CZuCvDtPolyLine p = Poly({{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 0);
    g_calls = 0;
    EXPECT_EQ(p.OverlapLoopCheck(Count, 7), 1);
    EXPECT_EQ(g_calls, 1);
    // All three segments lie on one line and overlap pairwise, so an unstopped scan would find
    // more than one pair. The result 1 shows that the pair at which the callback stops is still
    // counted.
    const CZuCvDtPolyLine twice = Poly({{0, 0}, {10, 0}, {5, 0}, {8, 0}}, 0);
    g_calls = 0;
    EXPECT_EQ(twice.OverlapLoopCheck(Stop, 0), 1);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(twice.IsSelfOverlap(), 1);
    EXPECT_EQ(Poly({{0, 0}, {10, 0}, {10, 10}}, 0).IsSelfOverlap(), 0);
}

TEST(ZuCvDtPolyLine, NearDuplicateVertices) {
    // With d = 0.03, the second row shows that the final vertex wins over a close one before it:
    // (10, 0) goes and (10.01, 0) stays. The third shows that two vertices are left alone however
    // close they are.
    const struct {
        std::vector<DPoint> in;
        int result;
        std::vector<DPoint> out;
    } cases[] = {
        {{{0, 0}, {0.01, 0}, {0.02, 0}, {10, 0}}, 1, {{0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}, {10.01, 0}}, 1, {{0, 0}, {10.01, 0}}},
        {{{0, 0}, {0.01, 0}}, 0, {{0, 0}, {0.01, 0}}},
    };
    for (const auto& c : cases) {
        CZuCvDtPolyLine p = Poly(c.in, 0);
        EXPECT_EQ(p.OptimizeShortLengthLine(0.03), c.result);
        const auto got = Points(p);
        // Asserted rather than expected, since the loop below indexes both lists by the size of
        // one. Comparing x is enough because y is 0 throughout.
        ASSERT_EQ(got.size(), c.out.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i].x, c.out[i].x) << i;
    }
    // A closed ring whose last vertex sits on its first.
    CZuCvDtPolyLine ring = Poly({{0, 0}, {10, 0}, {10, 10}, {0.01, 0}}, 1);
    // The last vertex is 0.01 from the first, so closeness is also judged across the closing
    // segment, and the ring must remain closed after losing it.
    EXPECT_EQ(ring.OptimizeShortLengthLine(0.03), 1);
    EXPECT_EQ(ring.GetCount(), 3);
    EXPECT_EQ(ring.IsClose(), 1);
}

TEST(ZuCvDtPolyLine, ConversionsAndResampling) {
    CZuCvDtPolyLine p;
    // From 90 down to 0 degrees clockwise gives 90 segments and therefore 91 vertices.
    const DtArc cw{{0, 0}, 10, 90, 0, kDtClockwise};
    p.ConvArc(&cw);
    EXPECT_EQ(p.GetCount(), 91);
    EXPECT_EQ(p.IsApprox(), 0);
    const DtArc circle{{0, 0}, 10, 0, 360, kDtFull};
    // A circle has as many vertices as segments, 360, because the closing segment returns to the
    // first vertex without repeating it.
    p.ConvArc(&circle);
    EXPECT_EQ(p.GetCount(), 360);
    // Half a degree holds no whole degree, so the minimum of one segment applies and two vertices
    // result.
    const DtArc half{{0, 0}, 10, 0, 0.5, 0};
    p.ConvArc(&half);
    EXPECT_EQ(p.GetCount(), 2);
    const DtArc road{{0, 0}, 50, 0, 90, 0};
    // The road rule yields 4 vertices for this quarter turn, where one segment per degree would
    // yield 91.
    p.RoadConvArc(&road);
    EXPECT_EQ(p.GetCount(), 4);

    CZuCvDtPolyLine line = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 0);
    EXPECT_EQ(line.OptimizePassCount(6), 0);
    EXPECT_EQ(line.GetCount(), 6);
    // Four points over six vertices fit a step of 6 / 4 = 1.5 positions: 0, 1.5 and 3. The fourth
    // would fall at 4.5 but is replaced by the last vertex, 5.
    ASSERT_EQ(line.OptimizePassCount(4), 1);
    const auto got = Points(line);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_DOUBLE_EQ(got[1].x, 1.5);
    EXPECT_DOUBLE_EQ(got[2].x, 3.0);
    EXPECT_DOUBLE_EQ(got[3].x, 5.0);

    CZuCvDtPolyLine moved = Poly({{0, 0}, {1, 0}, {2, 0}}, 0);
    const DPoint onNeighbour{1, 0}, free{7, 7};
    // Moving vertex 2 onto vertex 1 makes the two coincide, so one vanishes and the result is 0
    // although the move has been made. The polyline then has two vertices, and index 1 in the next
    // call is its end.
    EXPECT_EQ(moved.CanMovePass(2, &onNeighbour), 0);
    EXPECT_EQ(moved.GetCount(), 2);
    EXPECT_EQ(moved.CanMovePass(1, &free), 1);
    EXPECT_EQ(moved.CanMovePass(5, &free), 0);
    moved.RemoveAll();
    EXPECT_EQ(moved.GetCount(), 0);
}

TEST(ZuCvDtPolyLine, ShortTipsNearnessAndOthers) {
    // The last segment is 0.01 long, which is short for 0.03 but not for 0.001.
    const CZuCvDtPolyLine p = Poly({{0, 0}, {10, 0}, {10, 0.01}}, 0);
    EXPECT_EQ(p.IsShortLengthLine(0.03), 1);
    EXPECT_EQ(p.IsShortLengthLine(0.001), 0);
    const DPoint nearEnd{10, 0.02}, nearMiddle{5, 0.5}, farAway{50, 50};
    EXPECT_EQ(p.IsTip(&nearEnd, 0.02), 1);
    EXPECT_EQ(p.IsTip(&nearMiddle, 0.02), 0);
    // The point is exactly 0.5 from the first segment, so orEqual alone decides between these two
    // answers.
    EXPECT_EQ(p.IsUpper(&nearMiddle, 0.5, 1), 1);
    EXPECT_EQ(p.IsUpper(&nearMiddle, 0.5, 0), 0);
    EXPECT_EQ(p.IsUpper(&farAway, 1, 1), 0);
    const DtLine along{{4, 0}, {6, 0}}, across{{5, -1}, {5, 1}}, apart{{0, 5}, {10, 5}};
    EXPECT_EQ(p.IsOverlap(&along, 0), 1);
    EXPECT_EQ(p.IsOverlap(&across, 0), 0);
    EXPECT_EQ(p.IsCross(&across), 1);
    EXPECT_EQ(p.IsCross(&apart), 0);
    // q runs along the first segment from 2 to 3 and then leaves it, so it both overlaps and
    // crosses; r lies on the same line but begins 10 units past the end, so it does neither.
    const CZuCvDtPolyLine q = Poly({{2, 0}, {3, 0}, {3, 3}}, 0), r = Poly({{20, 0}, {30, 0}}, 0);
    EXPECT_EQ(p.IsOverlap(&q, 0), 1);
    EXPECT_EQ(p.IsOverlap(&r, 0), 0);
    EXPECT_EQ(p.IsCross(&q), 1);
    EXPECT_EQ(p.IsCross(&r), 0);

    // At height y the gap between the two is 1 + y, so a width of 3 fits once, at y = 2, from (0,
    // 2) to (3, 2).
    const CZuCvDtPolyLine left = Poly({{0, 0}, {0, 10}}, 0), right = Poly({{1, 0}, {11, 10}}, 0);
    CList<double, double> widths;
    widths.AddTail(3);
    CList<DtLine, const DtLine&> out;
    EXPECT_EQ(left.GetSegmentLine(right, widths, out), 1);
}

}  // namespace

namespace {

CDPointArray PointArray(std::vector<DPoint> pts) {
    CDPointArray a;
    for (const auto& p : pts) a.Add(p);
    return a;
}

TEST(ZuCvDtPolyLineRegion, PointsInsideOnAndOutside) {
    const CZuCvDtPolyLine square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    const CDPointArray pts = PointArray({{5, 5}, {10, 10}, {5, 0}, {20, 5}, {1, 9}});
    // Starting at -1 shows that all three counters are set by the call and not added to.
    int inside = -1, outside = -1, on = -1;
    square.GetStatusPointCount(pts, inside, outside, on);
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(on, 2);
    EXPECT_EQ(outside, 1);
    CIntArray indexes;
    ASSERT_EQ(square.GetInsidePoints(pts, 0, indexes), 2);
    EXPECT_EQ(indexes[1], 4);
    // The same index list is used again. Its entry 1 is now 1, where the previous call had left 4,
    // so the list is refilled and not appended to.
    ASSERT_EQ(square.GetInsidePoints(pts, 1, indexes), 4);
    EXPECT_EQ(indexes[1], 1);

    // The second triangle has a side along the bottom of the square; that side's midpoint (5, 0)
    // is on the boundary, so the answer depends on onCounts.
    const CZuCvDtPolyLine inner = Poly({{2, 2}, {8, 2}, {8, 8}}, 1), edge = Poly({{0, 0}, {10, 0}, {5, 5}}, 1);
    EXPECT_EQ(square.IsInSidePoly(inner, 0), 1);
    EXPECT_EQ(square.IsInSidePoly(edge, 0), 0);
    EXPECT_EQ(square.IsInSidePoly(edge, 1), 1);
    EXPECT_EQ(square.IsInSidePolyVertex(edge, 1), 1);
    EXPECT_EQ(square.IsInSidePolyVertex(edge, 0), 0);
    EXPECT_EQ(square.IsInSidePoly(Poly({{5, 5}}, 0), 1), 0);
    EXPECT_EQ(square.IsOnlineAllPoints(PointArray({{0, 3}, {10, 10}})), 1);
    EXPECT_EQ(square.IsOnlineAllPoints(PointArray({{0, 3}, {5, 5}})), 0);
    EXPECT_EQ(square.IsZuOnLine(CDtLine(2, 0, 7, 0)), 1);
    // Both ends are on the boundary but on different sides, and one segment has to hold them both.
    EXPECT_EQ(square.IsZuOnLine(CDtLine(2, 0, 10, 3)), 0);
    EXPECT_EQ(square.IsZuOnLine(Poly({{3, 0}, {10, 0}, {10, 4}}, 0)), 1);
}

TEST(ZuCvDtPolyLineRegion, Penetration) {
    const CZuCvDtPolyLine square = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
    // The lines at angle 0 are horizontal. At y = -1 and y = 0 no vertex of the square lies below
    // the line, so there is no penetration; at y = 5 there are vertices on both sides.
    const DPoint low{0, -1}, onEdge{0, 0};
    EXPECT_EQ(square.IsCrossPenetrate(CStLine(&low, 0)), 0);
    EXPECT_EQ(square.IsCrossPenetrate(CStLine(&onEdge, 0)), 0);
    const DPoint mid{0, 5};
    EXPECT_EQ(square.IsCrossPenetrate(CStLine(&mid, 0)), 1);
    EXPECT_EQ(square.IsOverlapLine(CStLine(&onEdge, 0)), 1);
    EXPECT_EQ(square.IsOverlapLine(CStLine(&mid, 0)), 0);
    EXPECT_EQ(square.IsCrossPenetrate(DtLine{{-5, 5}, {15, 5}}), 1);
    EXPECT_EQ(square.IsCrossPenetrate(DtLine{{-5, 0}, {15, 0}}), 0);  // along a side
    EXPECT_EQ(square.IsCrossPenetrate(DtLine{{-5, 15}, {15, 15}}), 0);
    // The first segment enters through the corner (10, 10) and ends inside at (5, 5); the second
    // leaves through the top at (5, 10).
    EXPECT_EQ(square.IsCrossPenetrate(Poly({{20, 20}, {5, 5}, {5, 20}}, 0)), 1);
}

TEST(ZuCvDtPolyLineRegion, BindSelfCrossPointsAndTriangles) {
    CZuCvDtPolyLine a = Poly({{0, 0}, {1, 0}, {2, 0}}, 0);
    // The shared run (1, 0), (2, 0) is taken once, so 3 + 3 vertices become 4.
    ASSERT_EQ(a.ZuBind(Poly({{1, 0}, {2, 0}, {3, 0}}, 0), 1), 1);
    ASSERT_EQ(a.GetCount(), 4);
    CZuCvDtPolyLine b = Poly({{0, 0}, {1, 0}, {2, 0}}, 0);
    // The run is shared in opposite order, which noTurn forbids. The refusal must leave b as it
    // was, because the next call binds the same polyline.
    EXPECT_EQ(b.ZuBind(Poly({{3, 0}, {2, 0}, {1, 0}}, 0), 1), 0);
    ASSERT_EQ(b.ZuBind(Poly({{3, 0}, {2, 0}, {1, 0}}, 0), 0), 1);
    const auto got = Points(b);
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(got[static_cast<std::size_t>(i)].x, i);

    const DPoint eight[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    CDPointArray out;
    ASSERT_EQ(CZuCvDtPolyLine::ZuGetSelfCrossPoint(eight, 4, 0, out), 1);
    EXPECT_DOUBLE_EQ(out[0].x, 5);
    EXPECT_DOUBLE_EQ(out[0].y, 5);
    // The first three vertices give two neighbouring segments, and their common vertex is not
    // reported as a crossing.
    EXPECT_EQ(CZuCvDtPolyLine::ZuGetSelfCrossPoint(eight, 3, 0, out), 0);

    CZuCvDtPolyLine tri = Poly({{0, 0}, {10, 0}, {0, 10}}, 1);
    CDtPolyLine first, second;
    EXPECT_EQ(tri.SubDivTriangle(DPoint{10, 0}, first, second), 0);
    ASSERT_EQ(tri.SubDivTriangle(DPoint{5, 0}, first, second), 1);
    const auto f = Points(first), s = Points(second);
    // Each half starts at the vertex opposite the split side, then takes one end of that side,
    // then the split point. The halves therefore turn in opposite directions.
    const std::vector<DPoint> ef{{0, 10}, {0, 0}, {5, 0}}, es{{0, 10}, {10, 0}, {5, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(f[static_cast<std::size_t>(i)].x, ef[static_cast<std::size_t>(i)].x) << i;
        EXPECT_DOUBLE_EQ(f[static_cast<std::size_t>(i)].y, ef[static_cast<std::size_t>(i)].y) << i;
        EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(i)].x, es[static_cast<std::size_t>(i)].x) << i;
        EXPECT_DOUBLE_EQ(s[static_cast<std::size_t>(i)].y, es[static_cast<std::size_t>(i)].y) << i;
    }
}

}  // namespace

namespace {

CDtPolyLine Ring(std::initializer_list<DPoint> pts) {
    CDtPolyLine p;
    for (const DPoint& q : pts) p.AddPoint(&q);
    p.SetClose(1);
    return p;
}

TEST(ZuCvDtPolyLineRegions, CuttingARegionByAnother) {
    const CZuCvDtPolyLine square(Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The cutter reaches past the square above, below and to the right, so the cut is the line x =
    // 5 and both parts have area 50.
    const CDtPolyLine right = Ring({{5, -1}, {15, -1}, {15, 11}, {5, 11}});
    for (int outside : {0, 1}) {
        CDtPolyLineArray pieces;
        ASSERT_EQ(square.GetCuttedArea(right, pieces, outside), 1) << outside;
        ASSERT_EQ(pieces.GetCount(), 1) << outside;
        const CDtPolyLine& piece = *pieces.GetPolyLine(0);
        EXPECT_NEAR(std::fabs(piece.GetArea()), 50, 1e-9) << outside;
        // The box starts inside out, so that the first point taken in can set both corners.
        DRect box{{1e308, 1e308}, {-1e308, -1e308}};
        piece.GetMaxRect(&box);
        EXPECT_NEAR(outside ? box.Max.x : box.Min.x, 5, 1e-9) << outside;
    }

    const CDtPolyLine hole = Ring({{2, 2}, {4, 2}, {4, 4}, {2, 4}});
    CDtPolyLineArray inside, ring;
    ASSERT_EQ(square.GetCuttedArea(hole, inside, 0), 1);
    ASSERT_EQ(inside.GetCount(), 1);
    EXPECT_NEAR(std::fabs(inside.GetPolyLine(0)->GetArea()), 4, 1e-9);
    // The ring comes back as one closed polyline of area 100 - 4 = 96, not as an outline with a
    // separate hole.
    ASSERT_EQ(square.GetCuttedArea(hole, ring, 1), 1);
    ASSERT_EQ(ring.GetCount(), 1);
    EXPECT_NEAR(std::fabs(ring.GetPolyLine(0)->GetArea()), 96, 1e-9);

    // A region meeting in one corner only, a region of no area and an open path are refused.
    CDtPolyLineArray none;
    EXPECT_EQ(square.GetCuttedArea(Ring({{10, 10}, {20, 10}, {20, 20}, {10, 20}}), none, 0), 0);
    EXPECT_EQ(square.GetCuttedArea(Ring({{0, 0}, {5, 0}, {10, 0}}), none, 0), 0);
    // Opening it is enough to have it refused, because its ends (5, -1) and (15, 11) are different
    // points.
    CDtPolyLine open = Ring({{5, -1}, {15, -1}, {15, 11}});
    open.SetClose(0);
    EXPECT_EQ(square.GetCuttedArea(open, none, 0), 0);
    EXPECT_EQ(none.GetCount(), 0);
}

}  // namespace

namespace {

TEST(ZuCvDtPolyLine, TriangleSplitAtManyPoints) {
    CZuCvDtPolyLine tri = Poly({{0, 0}, {10, 0}, {0, 10}}, 1);
    CDPointArray points;
    // A vertex and a point off the triangle are passed over; (5, 0) given twice cannot
    // split again and leaves the list as it was.
    for (const DPoint& p : {DPoint{0, 0}, DPoint{5, 0}, DPoint{5, 5}, DPoint{20, 20}, DPoint{5, 0}}) points.Add(p);
    CDtPolyLineArray triangles;
    // Has to exist before the split so that messages written during the call are collected.
    DebugCapture diagnostics;
    ASSERT_EQ(tri.SubDivTriangle(points, triangles), 1);
    EXPECT_FALSE(diagnostics.text.empty());
    ASSERT_EQ(triangles.GetCount(), 3);
    // The split at (5, 0) gives two triangles of 25. The point (5, 5) lies on the slanted side,
    // which belongs to the second of them, so that one becomes two of 12.5.
    std::vector<double> areas;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(triangles.GetPolyLine(i)->GetCount(), 3) << i;
        areas.push_back(std::fabs(triangles.GetPolyLine(i)->GetArea()));
    }
    EXPECT_DOUBLE_EQ(areas[0], 25);  // (0,10)-(0,0)-(5,0), kept in place
    EXPECT_DOUBLE_EQ(areas[1], 12.5);
    EXPECT_DOUBLE_EQ(areas[2], 12.5);

    CDPointArray none;
    // The list still holds three triangles from before. A count of 1 shows that it is emptied
    // first and that without points the whole triangle is returned.
    ASSERT_EQ(tri.SubDivTriangle(none, triangles), 1);
    EXPECT_EQ(triangles.GetCount(), 1);
}

// The using declaration makes the protected static function callable from the test.
struct TipProbe : CZuCvDtPolyLine {
    using CZuCvDtPolyLine::FindPolyTipPointWithOtherTipNearer;
};

TEST(ZuCvDtPolyLine, PolylineWithTheNearerOtherTip) {
    CDtPolyLineArray list;
    list.AddDt(Poly({{0, 0}, {5, 0}}, 0));          // other tip (5, 0)
    list.AddDt(Poly({{3, 3}, {1, 1}, {0, 0}}, 0));  // other tip (3, 3)
    list.AddDt(Poly({{0, 0}, {4, 1}, {5, 2}}, 1));  // closed: never taken
    list.AddDt(Poly({{0, 0}, {5, 2}}, 0));          // as near to (5, 1) as the first
    const DPoint p{0, 0};
    // The tips (5, 0) and (5, 2) are both 1 away from (5, 1), so the earlier entry wins. The
    // expected value is the list's own element, compared by address.
    EXPECT_EQ(TipProbe::FindPolyTipPointWithOtherTipNearer(list, p, DPoint{5, 1}), list.GetPolyLine(0));
    EXPECT_EQ(TipProbe::FindPolyTipPointWithOtherTipNearer(list, p, DPoint{3, 4}), list.GetPolyLine(1));
    // The closed entry before it also ends at (5, 2), so taking closed polylines would return the
    // wrong element here.
    EXPECT_EQ(TipProbe::FindPolyTipPointWithOtherTipNearer(list, p, DPoint{5, 3}), list.GetPolyLine(3));
    EXPECT_EQ(TipProbe::FindPolyTipPointWithOtherTipNearer(list, DPoint{9, 9}, p), nullptr);
}

}  // namespace
