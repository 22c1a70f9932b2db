/*
 * Tests the searches and geometric questions of an element array on small outlines whose answers
 * can be worked out by hand. Outline turns corner lists into arrays of lines, with or without the
 * closed flag, and the shared squares and L shape feed most tests. The cases cover direction,
 * closedness, crossing and nearest elements, inside tests, area codes and self crossings.
 * TestArray copies an array to reach protected searches, and one test goes on to cut a
 * self-crossing outline into loops.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_loop_array.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/point_array.h"

namespace {

// A closed outline of lines through the points.
CQoElemArray Outline(const std::vector<DPoint>& pts, bool close = true, bool lastGap = false) {
    CQoElemArray a;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The modulo joins the last corner back to the first, so the lines form a ring even when
        // the closed flag is left unset.
        DtLine l{pts[i], pts[(i + 1) % pts.size()]};
        // Moves the end of the last side by 0.5 in x, so that it misses the first corner and
        // CheckClose has a real gap to find.
        if (lastGap && i + 1 == pts.size()) l.End.x += 0.5;
        a.AddDt(&l, 0);
    }
    if (close) a.SetClose(1);
    return a;
}

const std::vector<DPoint> kSquareCcw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<DPoint> kSquareCw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// The corner at (5, 5) is the one that turns clockwise, which makes the L fail the convexity check
// while its direction stays counter-clockwise.
const std::vector<DPoint> kL = {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}};

}  // namespace

TEST(QoElemArrayQuery, CheckDirAndConvexity) {
    struct Case {
        std::vector<DPoint> pts;
        bool close;
        int convex, dir;
    } cases[] = {
        {kSquareCcw, true, 0, -1}, {kSquareCw, true, 0, 1}, {kSquareCcw, true, 1, -1},
        {kL, true, 0, -1},         {kL, true, 1, 0},
    };
    for (const Case& k : cases) {
        CQoElemArray a = Outline(k.pts, k.close);
        EXPECT_EQ(a.CheckDir(k.convex), k.dir) << k.pts.size() << " " << k.convex;
    }
    // Three sides of a square: the missing side counts as straight.
    CQoElemArray three;
    // The bottom side from (10, 0) to (0, 0) is left out. With it put back by CheckDir, four turns
    // of -90 total -360, which gives 1.
    for (int i = 0; i < 3; ++i) {
        const DtLine l{kSquareCw[i], kSquareCw[i + 1]};
        three.AddDt(&l, 0);
    }
    EXPECT_EQ(three.CheckDir(0), 1);
    // A circle made of two half arcs, counter-clockwise.
    CQoElemArray disc;
    const DtArc top{{0, 0}, 5, 0, 180, 0}, bottom{{0, 0}, 5, 180, 360, 0};
    disc.AddDt(&top, 0);
    disc.AddDt(&bottom, 0);
    // Both joints are smooth and both sweeps are +180, so the disc passes as convex with a total
    // of 360.
    EXPECT_EQ(disc.CheckDir(1), -1);
}

TEST(QoElemArrayQuery, CheckClose) {
    CQoElemArray gap = Outline(kSquareCcw, false, true);
    EXPECT_EQ(gap.CheckClose(1), 0);
    EXPECT_EQ(gap.IsClose(), 0);
    // Same corners without the gap and without the flag: the closedness must come from the end
    // points, and IsClose then shows that it was stored.
    CQoElemArray square = Outline(kSquareCcw, false);
    EXPECT_EQ(square.CheckClose(1), 1);
    EXPECT_EQ(square.IsClose(), 1);
    CQoElemArray none;
    EXPECT_EQ(none.CheckClose(0), 1);
    EXPECT_EQ(none.IsClose(), 1);
    CQoElemArray line;
    const DtLine l{{0, 0}, {1, 1}};
    line.AddDt(&l, 0);
    EXPECT_EQ(line.CheckClose(0), 0);
    CQoElemArray rect;
    const DRect r{{0, 0}, {1, 1}};
    rect.AddDt(&r, 0);
    EXPECT_EQ(rect.CheckClose(0), 1);
}

TEST(QoElemArrayQuery, FindCrossElemRejectsByExtentAndNearestPrefersTheFirst) {
    // Six lines, because the line search skips its extent test for arrays of four items or fewer.
    CQoElemArray a = Outline({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 5}});
    DRect r;
    a.GetMaxRect(&r);
    const StLine far{{100, 100}, 0};
    DPoint pts[CQoElem::kMaxCross];
    int n = -1;
    EXPECT_EQ(a.FindCrossElem(&far, pts, CQoElem::kMaxCross, &n, 0), -1);
    const StLine across{{5, 5}, 0};
    // Side 0 lies clear below y = 5. Side 1 ends on it at (10, 5), so a touch at an end point
    // counts as a crossing and index 1 is returned.
    EXPECT_EQ(a.FindCrossElem(&across, pts, CQoElem::kMaxCross, &n, 0), 1);
    EXPECT_EQ(n, 1);
    // (5, 5) is 5 from four sides; the first one met wins each way.
    const DPoint centre{5, 5};
    double d = 0;
    EXPECT_EQ(a.FindNearElem(&centre, 0, &d, nullptr, 0), 0);
    // Backwards from -1 begins at the last side, (0, 5) to (0, 0), which is also 5 away and so
    // wins the tie.
    EXPECT_EQ(a.FindNearElem(&centre, -1, &d, nullptr, 1), 5);
    EXPECT_DOUBLE_EQ(d, 5.0);
    DPoint foot;
    EXPECT_EQ(a.Perln(&centre, &foot, &d), 0);
    EXPECT_DOUBLE_EQ(foot.y, 0.0);
    EXPECT_EQ(CQoElemArray().GetDistance(&centre, nullptr), -1.0);
}

TEST(QoElemArrayQuery, InsideWithAndWithoutTheBoundary) {
    CQoElemArray a = Outline(kL);
    DRect r;
    a.GetMaxRect(&r);
    struct Case {
        DPoint p;
        int plain, withBoundary, withoutBoundary;
    } cases[] = {
        {{2, 2}, 1, 1, 1}, {{7, 7}, 0, 0, 0}, {{5, 7}, 0, 1, 0},
        {{7, 5}, 0, 1, 0}, {{5, 0}, 0, 1, 0}, {{-1, 3}, 0, 0, 0},
        {{10, 2}, 0, 1, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(a.IsInSide(&k.p, 1), k.withBoundary) << k.p.x << "," << k.p.y;
        EXPECT_EQ(a.IsInSide(&k.p, 0), k.withoutBoundary) << k.p.x << "," << k.p.y;
        if (k.plain == 1) { EXPECT_EQ(a.IsInSide(&k.p), 1); }
    }
    CQoElemArray open = Outline(kL, false);
    const DPoint in{2, 2};
    // An outline without the closed flag has no inside, even for a point its lines surround.
    EXPECT_EQ(open.IsInSide(&in), 0);
}

TEST(QoElemArrayQuery, CheckInseideAreaCodes) {
    CQoElemArray a = Outline(kSquareCcw);
    struct Case {
        CDtLine l;
        int detail, code;
    } lines[] = {
        {CDtLine(2, 2, 4, 4), 0, 1},   {CDtLine(12, 2, 14, 4), 0, 0}, {CDtLine(5, 5, 15, 5), 1, 3},
        {CDtLine(15, 5, 5, 5), 1, 4},  {CDtLine(0, 5, 10, 5), 1, 2},  {CDtLine(5, 5, 15, 5), 0, 2},
        {CDtLine(-5, 5, 15, 5), 1, 2}, {CDtLine(-5, 10, 15, 10), 1, 2},
    };
    for (const Case& k : lines) EXPECT_EQ(a.CheckInseideArea(k.l, k.detail), k.code) << k.l.Start.x;
    const DtArc crossing{{10, 5}, 2, 0, 360, kDtFull}, touching{{12, 5}, 2, 0, 360, kDtFull};
    EXPECT_EQ(a.CheckInseideArea(CDtArc(crossing), 1), 2);
    // The circle about (12, 5) with radius 2 touches the side x = 10 at one point from outside and
    // gets -1, neither crossing nor outside.
    EXPECT_EQ(a.CheckInseideArea(CDtArc(touching), 1), -1);
    // An arc from inside out over the top and back in: both ends inside.
    const DtArc bulge{{5, 8}, 4, 0, 180, 0};
    // The ends (9, 8) and (1, 8) are inside, while the top of the arc reaches y = 12, above the
    // side at y = 10.
    EXPECT_EQ(a.CheckInseideArea(CDtArc(bulge), 1), 5);
    const CDtRect inner(2, 2, 3, 3), across(8, 8, 12, 12), outside(20, 20, 30, 30);
    EXPECT_EQ(a.CheckInseideArea(inner, 0), 1);
    EXPECT_EQ(a.CheckInseideArea(across, 0), 2);
    EXPECT_EQ(a.CheckInseideArea(outside, 0), 0);
    // A chord from inside through the outline and back in: two crossings, ends inside.
    const std::vector<DPoint> dip = {{5, 5}, {5, 15}, {7, 15}, {7, 5}};
    const CDtPolyLine u(dip.data(), 4, 0);
    EXPECT_EQ(a.CheckInseideArea(u, 1), 5);
    const DtLine l{{1, 1}, {2, 2}};
    // An open outline encloses no area, so the answer is -1 even for a line that the closed square
    // reports as inside.
    EXPECT_EQ(Outline(kSquareCcw, false).CheckInseideArea(CQoElem(&l), 0), -1);
    EXPECT_EQ(a.CheckInseideArea(CQoElem(&l), 0), 1);
}

TEST(QoElemArrayQuery, CrossPointsOfArraysAppend) {
    CQoElemArray a = Outline(kSquareCcw);
    CQoElemArray b = Outline({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    CDPointArray out;
    EXPECT_EQ(a.GetCrossPoint(b, &out), 2);
    // The squares cross at (10, 5) and (5, 10). The second call returns 4 because it counts the
    // two points already in out, whereas the element form below returns just its own 2.
    EXPECT_EQ(a.GetCrossPoint(b, &out), 4);
    const DtLine l{{-5, 5}, {15, 5}};
    EXPECT_EQ(a.GetCrossPoint(CQoElem(&l), &out), 2);
}

// The protected searches opened for the tests.
class TestArray : public CQoElemArray {
public:
    // Works on a copy, so marking or testing it leaves the array it was made from unchanged.
    explicit TestArray(const CQoElemArray& a) : CQoElemArray(a) {}
    using CQoElemArray::CheckSelfCross;
    using CQoElemArray::FindCrossElemTurnDelete;
    using CQoElemArray::GetElemCount;
};

TEST(QoElemArrayQuery, SelfCrossings) {
    // A figure eight of four lines crosses itself once; a square never does.
    TestArray eight(Outline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}));
    CDPointArray pts;
    // A null list asks for the answer alone, without the crossing points.
    EXPECT_EQ(eight.CheckSelfCross(nullptr), 1);
    ASSERT_EQ(eight.CheckSelfCross(&pts), 1);
    ASSERT_GE(pts.GetCount(), 1);
    EXPECT_NEAR(pts[0].x, 5.0, 1e-9);
    EXPECT_NEAR(pts[0].y, 5.0, 1e-9);
    EXPECT_EQ(TestArray(Outline(kSquareCcw)).CheckSelfCross(&pts), 0);
    EXPECT_EQ(TestArray(Outline(kL)).CheckSelfCross(nullptr), 0);
    // A circle of two half arcs only meets itself at its joints.
    CQoElemArray disc;
    const DtArc top{{0, 0}, 5, 0, 180, 0}, bottom{{0, 0}, 5, 180, 360, 0};
    disc.AddDt(&top, 0);
    disc.AddDt(&bottom, 0);
    disc.SetClose(1);
    EXPECT_EQ(TestArray(disc).CheckSelfCross(nullptr), 0);
}

// A polyline holds its crossings like the lines it is made of: the figure eight with its
// first two sides as one polyline lists the crossing for both elements through it, as the
// eight of lines does, so that it can be cut into its two loops.
TEST(QoElemArrayQuery, SelfCrossingsThroughAPolyline) {
    const std::vector<DPoint> corners{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    CDPointArray lines, mixed;
    ASSERT_EQ(TestArray(Outline(corners)).CheckSelfCross(&lines), 1);
    CQoElemArray eight;
    // Three corners given as an open polyline cover the first two sides, so the crossing at (5, 5)
    // lies between the polyline's first segment and the line after it.
    eight.AddDt(corners.data(), 3, 0, 0.0f, 0);
    const DtLine across{corners[2], corners[3]}, back{corners[3], corners[0]};
    eight.AddDt(&across, 0);
    eight.AddDt(&back, 0);
    eight.SetClose(1);
    ASSERT_EQ(TestArray(eight).CheckSelfCross(&mixed), 1);
    ASSERT_EQ(mixed.GetCount(), lines.GetCount());
    for (int i = 0; i < mixed.GetCount(); ++i) {
        EXPECT_NEAR(mixed[i].x, 5.0, 1e-9) << i;
        EXPECT_NEAR(mixed[i].y, 5.0, 1e-9) << i;
    }
    const CQoElemArray ccw = Outline(kSquareCcw);
    CQoElemLoopArray loops;
    // The two loops run opposite ways: (5, 5), (10, 10), (10, 0) clockwise and (5, 5), (0, 10),
    // (0, 0) counter-clockwise. One loop is expected back, the counter-clockwise one.
    ASSERT_EQ(loops.SelfCrossDivide(eight, &ccw, 0, 0), 1);
    EXPECT_EQ(loops.GetDt(0)->CheckDir(), -1);
}

TEST(QoElemArrayQuery, TurnDeleteStopsAtTurnedPieces) {
    TestArray a(Outline(kSquareCcw));
    // Marks the right side. The cut at x = 5 meets the bottom side 0 and the top side 2, so a
    // search from side 1 has to get past the mark to reach side 2.
    a.SetParam(1, 0x40000000);
    const DtLine across{{5, -5}, {5, 15}};
    const CQoElem cut(&across);
    DPoint pts[CQoElem::kMaxCross];
    int n = 0;
    // With the last argument 1 the search stops at the marked side and gives -1; with 0 it goes on
    // and finds side 2. The distant line, which meets nothing, gives -2, so the two failures can
    // be told apart.
    EXPECT_EQ(a.FindCrossElemTurnDelete(cut, pts, CQoElem::kMaxCross, &n, 1, 1), -1);
    EXPECT_EQ(a.FindCrossElemTurnDelete(cut, pts, CQoElem::kMaxCross, &n, 1, 0), 2);
    const DtLine far{{50, 50}, {60, 60}};
    EXPECT_EQ(a.FindCrossElemTurnDelete(CQoElem(&far), pts, CQoElem::kMaxCross, &n, 0, 0), -2);
    EXPECT_EQ(a.GetElemCount(0x40000000, 0), 1);
    EXPECT_EQ(a.FindBackElem(0x40000000, -1), 1);
}
