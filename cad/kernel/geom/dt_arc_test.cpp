#include "cad/kernel/geom/dt_arc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/distances.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

CDtArc Arc(double cx, double cy, double r, double as, double ae, int full = 0, int cw = 0) {
    const DPoint c{cx, cy};
    return CDtArc(&c, r, as, ae, full, cw);
}

void ExpectPoint(const DPoint& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TEST(CDtArc, RecordAccessAndConstruction) {
    const CDtArc zero;
    EXPECT_EQ(zero.R, 0);
    EXPECT_EQ(zero.Condition, 0);
    CDtArc a = Arc(1, 2, 3, 10, 20, 1, 1);
    EXPECT_EQ(a.Condition, kDtFull | kDtClockwise);
    a.Condition = 0x0010 | kDtClockwise;
    EXPECT_EQ(a.IsArea(), 1);
    const DPoint c{0, 0};
    a.SetDt(&c, 1, 0, 90, 0, 0);  // the setter replaces the whole word
    EXPECT_EQ(a.Condition, 0);
    DPoint cc;
    double r, as, ae;
    int full = -1;
    a.GetDt(&cc, &r, &as, &ae, &full, nullptr);
    EXPECT_EQ(full, 0);
    EXPECT_EQ(ae, 90);

    const DPoint p1{1, 0}, p2{0, 1}, p3{-1, 0}, p4{2, 0};
    ASSERT_EQ(a.SetDt(&p1, &p2, &p3, 1), 1);
    EXPECT_NEAR(a.R, 1, 1e-12);
    EXPECT_EQ(a.Condition & kDtFull, kDtFull);
    EXPECT_EQ(a.SetDt(&p1, &p4, &(const DPoint&)DPoint{3, 0}, 0), 0);  // collinear
    ASSERT_EQ(a.SetDt(&p1, 90.0, &p3, 0), 1);                          // leaving (1, 0) upwards
    EXPECT_NEAR(a.R, 1, 1e-12);
    EXPECT_EQ(a.IsCCW(), 1);
    EXPECT_EQ(a.SetDt(&p1, 0.0, &p4, 0), 0);  // along the chord
}

TEST(CDtArc, SpanLengthTipsAndEquality) {
    const CDtArc cw = Arc(0, 0, 2, 90, 0, 0, 1);
    double s, e;
    cw.GetAngleCCW(&s, &e);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 90);
    EXPECT_NEAR(cw.GetLength(), M_PI, 1e-12);
    ExpectPoint(cw.GetMiddlePoint(), std::sqrt(2.0), std::sqrt(2.0));
    DPoint ts, te;
    ASSERT_EQ(cw.GetTipPoint(&ts, &te), 1);
    ExpectPoint(ts, 0, 2);  // the start tip is at As
    const CDtArc circle = Arc(0, 0, 2, 30, 30, 1);
    EXPECT_EQ(circle.GetTipPoint(&ts, &te), 0);
    EXPECT_NEAR(circle.GetLength(), 4 * M_PI, 1e-12);
    EXPECT_EQ(circle.IsZero(), 0);  // whatever its angles
    EXPECT_EQ(Arc(0, 0, 0, 0, 90).IsZero(), 1);
    EXPECT_EQ(Arc(0, 0, 1, 10, 10).IsZero(), 1);
    EXPECT_EQ(Arc(0, 0, 1, 0, 359.99999).IsCircle(1), 1);
    EXPECT_EQ(Arc(0, 0, 1, 0, 359.99999).IsCircle(0), 0);

    // Angles differing by less than asin(1e-6 / R), whatever the error distance.
    const CDtArc base = Arc(0, 0, 1, 10, 80);
    const double tol = std::asin(1e-6) * 180 / M_PI;
    EXPECT_EQ(base == Arc(0, 0, 1, 10 + 0.9 * tol, 80), 1);
    EXPECT_EQ(base == Arc(0, 0, 1, 10 + 1.1 * tol, 80), 0);
    EXPECT_EQ(base != Arc(0, 0, 1, 10 + 1.1 * tol, 80), 1);
    {
        CQoErrorDist wide(0.01);
        EXPECT_EQ(base == Arc(0, 0, 1, 10 + 1.1 * tol, 80), 0);
        EXPECT_EQ(base == Arc(0.005, 0, 1, 10, 80), 1);
    }
    EXPECT_EQ(base == Arc(0, 0, 1, 10, 80, 0, 1), 0);  // Condition differs
    // A tiny radius keeps a finite tolerance.
    {
        CQoErrorDist fine(1e-9);
        const CDtArc tiny = Arc(0, 0, 5e-7, 10, 80);
        EXPECT_EQ(tiny == Arc(0, 0, 5e-7, 10, 80), 1);
        EXPECT_EQ(tiny.IsCircle(1), 0);
    }
}

TEST(CDtArc, ChangingTheSpan) {
    CDtArc a = Arc(0, 0, 1, 30, 60);
    ASSERT_EQ(a.SetOpenAngle(-90, 0), 1);
    EXPECT_EQ(a.IsCW(), 1);  // clockwise from the same start
    EXPECT_NEAR(a.As, 30, 1e-12);
    EXPECT_NEAR(a.GetOpenAngle(), 90, 1e-12);
    CDtArc b = Arc(0, 0, 1, 30, 60);
    EXPECT_EQ(b.SetOpenAngle(400, 1), 0);  // changed all the same
    EXPECT_NE(b.As, 30);
    CDtArc c = Arc(0, 0, 1, 0, 90);
    EXPECT_EQ(c.SetLength(7, 0), 0);  // longer than the circle
    EXPECT_EQ(c.Ae, 90);
    ASSERT_EQ(c.SetLength(M_PI, 0), 1);
    EXPECT_NEAR(c.Ae, 180, 1e-9);

    // A full circle given only its start becomes a whole turn from there.
    CDtArc full = Arc(0, 0, 2, 0, 360, 1);
    const DPoint p{0, 2};
    ASSERT_EQ(full.SetTipPoint(&p, nullptr), 1);
    EXPECT_EQ(full.Condition & kDtFull, 0);
    ExpectPoint(full.GetPoint(full.As), 0, 2);
    EXPECT_NEAR(full.GetOpenAngle(), 360, 1e-9);
    CDtArc d = Arc(0, 0, 2, 0, 90);
    const DPoint q{-2, 0};
    d.SetTipPoint(nullptr, &q);
    EXPECT_NEAR(d.Ae, 180, 1e-12);

    struct Case {
        int cw, side;
        double d, r;
        int result;
    };
    const Case offsets[] = {
        {0, 1, 0.5, 1.5, 1}, {0, -1, 0.5, 0.5, 1}, {0, 0, 0.5, 1.5, 1},
        {1, 1, 0.5, 0.5, 1}, {1, -1, 0.5, 1.5, 1}, {0, -1, 3, 2, 0},
    };
    for (const Case& k : offsets) {
        CDtArc o = Arc(0, 0, 1, 0, 90, 0, k.cw);
        EXPECT_EQ(o.Offset(k.d, k.side), k.result);
        EXPECT_NEAR(o.R, k.r, 1e-12);
    }
    CDtArc through = Arc(0, 0, 1, 0, 90);
    through.Offset(3, -1);
    ExpectPoint(through.GetMiddlePoint(), -std::sqrt(2.0), -std::sqrt(2.0));  // opposite side
}

TEST(CDtArc, Division) {
    DtArc p1{}, p2{};
    const CDtArc a = Arc(0, 0, 1, 0, 180);
    ASSERT_EQ(a.Divide(90.0, &p1, &p2), 1);
    EXPECT_NEAR(p1.Ae, 90, 1e-12);
    EXPECT_NEAR(p2.As, 90, 1e-12);
    EXPECT_NEAR(p2.Ae, 180, 1e-12);
    EXPECT_EQ(a.Divide(0.0, &p1, &p2), 0);    // at the start
    EXPECT_EQ(a.Divide(270.0, &p1, &p2), 0);  // off the span
    EXPECT_EQ(Arc(0, 0, 1, 0, 360, 1).Divide(90.0, &p1, &p2), 0);
    const CDtArc cw = Arc(0, 0, 1, 180, 0, 0, 1);
    ASSERT_EQ(cw.Divide(90.0, &p1, &p2), 1);
    EXPECT_NEAR(p1.As, 180, 1e-12);  // keeps its own start
    EXPECT_NEAR(p1.Ae, 90, 1e-12);
    EXPECT_EQ(p1.Condition, kDtClockwise);

    ASSERT_EQ(Arc(0, 0, 1, 0, 360, 1).Divide(&p1, &p2), 1);
    EXPECT_EQ(p1.Ae, 180);
    EXPECT_EQ(p2.Ae, 360);
    EXPECT_EQ(p2.Condition & kDtFull, 0);

    const DPoint mid{0, 1}, off{0, 2}, tip{1, 0};
    EXPECT_EQ(a.Divide(&mid, &p1, &p2), 1);
    EXPECT_EQ(a.Divide(&off, &p1, &p2), 0);
    EXPECT_EQ(a.Divide(&tip, &p1, &p2), 0);

    // Removing arcs: one inside leaves two pieces; one covering leaves none; one over the
    // start leaves the rest after it.
    const DtArc inner = Arc(0, 0, 1, 60, 120);
    ASSERT_EQ(a.Divide(&inner, &p1, &p2), 2);
    EXPECT_NEAR(p1.Ae, 60, 1e-9);
    EXPECT_NEAR(p2.As, 120, 1e-9);
    const DtArc cover = Arc(0, 0, 1, -10, 200);
    EXPECT_EQ(a.Divide(&cover, &p1, &p2), 0);
    const DtArc overStart = Arc(0, 0, 1, -30, 45);
    ASSERT_EQ(a.Divide(&overStart, &p1, &p2), 1);
    EXPECT_NEAR(p1.As, 45, 1e-9);
    EXPECT_NEAR(p1.Ae, 180, 1e-9);
    const DtArc fromCircle = Arc(0, 0, 1, 30, 60);
    ASSERT_EQ(Arc(0, 0, 1, 0, 360, 1).Divide(&fromCircle, &p1, &p2), 1);
    EXPECT_NEAR(CDtArc(p1).GetOpenAngle(), 330, 1e-9);
    // Both tips of a short arc inside o, the rest of the circle crossing it: what is left.
    const CDtArc big = Arc(0, 0, 1, 0, 300);
    const DtArc wrap = Arc(0, 0, 1, 250, 50);
    ASSERT_EQ(Arc(0, 0, 1, 0, 30).Divide(&wrap, &p1, &p2), 0);
    ASSERT_EQ(big.Divide(&wrap, &p1, &p2), 1);
    EXPECT_NEAR(p1.As, 50, 1e-9);
    EXPECT_NEAR(p1.Ae, 250, 1e-9);
}

TEST(CDtArc, Binding) {
    // Arcs of one circle through the library: meeting ones join, apart ones do not.
    CDtArc joined = Arc(0, 0, 1, 0, 90);
    const DtArc next = Arc(0, 0, 1, 90, 150);
    ASSERT_EQ(joined.Bind(&next, 1), 1);
    EXPECT_NEAR(joined.GetOpenAngle(), 150, 1e-9);
    CDtArc lone = Arc(0, 0, 1, 0, 90);
    const DtArc gap = Arc(0, 0, 1, 120, 150);
    EXPECT_EQ(lone.Bind(&gap, 1), 0);
    EXPECT_EQ(lone.Ae, 90);

    // Two arcs of one circle that close it.
    CDtArc a = Arc(0, 0, 1, 0, 180);
    const DtArc b = Arc(0, 0, 1, 180, 360);
    ASSERT_EQ(a.Bind2(&b, 0), 1);
    EXPECT_NEAR(a.GetOpenAngle(), 360, 1e-9);
    // Overlapping arcs do not join.
    CDtArc c = Arc(0, 0, 1, 0, 180);
    const DtArc overlap = Arc(0, 0, 1, 180, 200);
    const DtArc back = Arc(0, 0, 1, 180, 90);
    EXPECT_EQ(c.Bind2(&back, 0), 0);  // its end lies on this arc: they overlap
    EXPECT_EQ(c.Bind2(&overlap, 0), 1);
    EXPECT_NEAR(c.Ae, 200, 1e-9);
    CDtArc d = Arc(0, 0, 1, 0, 90);
    const DtArc apart = Arc(0, 0, 1, 100, 200);
    EXPECT_EQ(d.Bind2(&apart, 0), 0);
    const DtArc other = Arc(0, 0, 1.1, 90, 180);
    EXPECT_EQ(d.Bind2(&other, 0), 0);  // radii apart
    // Slightly different circles, a long piece continued by a short one.
    CDtArc e = Arc(0, 0, 1, 0, 90);
    const DtArc f = Arc(0, -0.000003, 1.000003, 90, 100);
    EXPECT_EQ(e.Bind2(&f, 0.0001), 1);
    EXPECT_NEAR(e.GetOpenAngle(), 100, 1e-3);
}

TEST(CDtArc, InsideTestsAndPositions) {
    const CDtArc circle = Arc(0, 0, 2, 0, 360, 1);
    const DtArc small = Arc(0.5, 0, 1, 0, 90);
    EXPECT_EQ(circle.IsInSide(&small), 1);
    const DtArc crossing = Arc(1.5, 0, 1, 0, 360);
    EXPECT_EQ(circle.IsInSide(&crossing), 0);
    const DtArc crossingArc = Arc(1.5, 0, 1, -30, 30);  // its middle lies outside
    EXPECT_EQ(circle.IsInSide(&crossingArc), 0);
    const DtArc insideArc = Arc(1.5, 0, 1, 120, 240);
    EXPECT_EQ(circle.IsInSide(&insideArc), 1);

    const CDtArc upper = Arc(0, 0, 2, 0, 180);
    const DPoint inSector{0.5, 1}, below{0.5, -1}, nearChord{0, 0.1}, centre{0, 0};
    EXPECT_EQ(upper.IsInSideArea(&inSector, 1), 1);
    EXPECT_EQ(upper.IsInSideArea(&below, 1), 0);
    EXPECT_EQ(upper.IsInSideArea(&centre, 1), 1);
    const CDtArc quarter = Arc(0, 0, 2, 0, 90);
    const DPoint beyondChord{0.5, 0.5};
    EXPECT_EQ(quarter.IsInSideArea(&beyondChord, 1), 1);  // in the sector
    EXPECT_EQ(quarter.IsInSideArea(&beyondChord, 0), 0);  // not in the segment
    EXPECT_EQ(Arc(0, 0, 2, 90, 0, 0, 1).IsInSideArea(&(const DPoint&)DPoint{1.3, 1.3}, 0), 1);
    EXPECT_EQ(upper.IsInSideArea(&nearChord, 0), 1);

    const DPoint outside{3, 0}, inside{1, 0};
    EXPECT_EQ(upper.Position(&outside), 1);  // right of a counter-clockwise arc
    EXPECT_EQ(upper.Position(&inside), -1);
    EXPECT_EQ(Arc(0, 0, 2, 180, 0, 0, 1).Position(&outside), -1);

    DPoint foot;
    double dist = 0;
    EXPECT_EQ(upper.Perln(&(const DPoint&)DPoint{0, 5}, &foot, &dist), 0);
    ExpectPoint(foot, 0, 2);
    EXPECT_NEAR(dist, 3, 1e-12);
    EXPECT_EQ(upper.Perln(&(const DPoint&)DPoint{0, -5}, &foot, nullptr), 1);
    EXPECT_EQ(upper.Perln(&centre, &foot, nullptr), 0);  // direction 0 from the centre
    ExpectPoint(foot, 2, 0);

    StLine t;
    upper.GetTangentLine(90, &t);
    EXPECT_EQ(t.Angle, 180);
    Arc(0, 0, 2, 180, 0, 0, 1).GetTangentLine(90, &t);
    EXPECT_EQ(t.Angle, 0);
    DRect box{{1, 1}, {-1, -1}};
    ASSERT_EQ(quarter.GetMaxRect(&box), 1);
    ExpectPoint(box.Min, 0, 0);
    ExpectPoint(box.Max, 2, 2);
}

TEST(CDtArc, CrossingsWithFlags) {
    DPoint pts[4];
    int flags[4] = {-1, -1, -1, -1};
    const CDtArc upper = Arc(0, 0, 1, 0, 180);
    const DtLine vertical{{0.5, -5}, {0.5, 5}};
    EXPECT_EQ(upper.GetCrossPoint(&vertical, pts), 1);
    ASSERT_EQ(upper.GetCrossPoint(&vertical, pts, flags), 2);
    EXPECT_EQ(flags[0] + flags[1], 1);
    EXPECT_EQ(upper.GetCrossPointEx(&vertical, pts), 2);

    const DtArc lower = Arc(1, 0, 1, 180, 360);
    EXPECT_EQ(upper.GetCrossPoint(&lower, pts), 0);
    ASSERT_EQ(upper.GetCrossPoint(&lower, pts, flags), 2);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(upper.GetCrossPointEx(&lower, pts), 2);

    DtEllipse e{};
    e.Center = {0, 0};
    e.Rl = 2;
    e.Rs = 0.5;
    e.As = 0;
    e.Ae = 90;
    ASSERT_EQ(upper.GetCrossPoint(&e, pts), 1);
    EXPECT_GT(pts[0].x, 0);
    ASSERT_EQ(upper.GetCrossPoint(&e, pts, flags), 4);
    EXPECT_EQ(flags[0] + flags[1] + flags[2] + flags[3], 1);
    EXPECT_EQ(upper.GetCrossPointEx(&e, pts), 4);
    DPoint touch[2];
    EXPECT_EQ(upper.GetTangentPoint(&(const DPoint&)DPoint{0, 2}, touch), 2);
    // Distances: from the other element to this arc, but from this arc to another arc.
    DtLine seg{};
    EXPECT_NEAR(upper.GetDistance(&(const DPoint&)DPoint{0, 3}, &seg), 2, 1e-12);
    EXPECT_EQ(seg.Start.y, 3);
    const DtArc far = Arc(0, 5, 1, 0, 360, 1);
    EXPECT_NEAR(upper.GetDistance(&far, &seg), 3, 1e-12);
    EXPECT_NEAR(seg.Start.y, 1, 1e-12);
    EXPECT_NEAR(seg.End.y, 4, 1e-12);
    e.Center = {0, 4};
    // The quarter from (2, 4) to (0, 4.5) is nearest at its start tip.
    EXPECT_NEAR(upper.GetDistance(&e, &seg), std::sqrt(20.0) - 1, 1e-6);
    ExpectPoint(seg.Start, 2, 4, 1e-6);  // from the ellipse
}

TEST(CDtArc, MovingTheTips) {
    CDtArc a = Arc(0, 0, 2, 0, 90);
    const DPoint down{0, -2};
    ASSERT_EQ(a.GapTipPoint(nullptr, &down), 1);
    EXPECT_EQ(a.R, 2);
    EXPECT_EQ(a.IsCCW(), 1);
    ExpectPoint(a.GetPoint(a.As), 2, 0);
    ExpectPoint(a.GetPoint(a.Ae), 0, -2);
    // A chord longer than the diameter: the half circle over it.
    CDtArc b = Arc(0, 0, 2, 0, 90);
    const DPoint far{-5, 0};
    ASSERT_EQ(b.GapTipPoint(nullptr, &far), 1);
    ExpectPoint(b.Center, -1.5, 0);
    EXPECT_EQ(b.R, 3.5);
    EXPECT_NEAR(b.GetOpenAngle(), 180, 1e-9);
    CDtArc full = Arc(0, 0, 2, 0, 360, 1);
    EXPECT_EQ(full.GapTipPoint(&down, nullptr), 0);
    CDtArc c = Arc(0, 0, 2, 0, 90);
    const DPoint start{2, 0};
    EXPECT_EQ(c.GapTipPoint(nullptr, &start), 0);  // the new chord has no length
}

// The corner arc touches the first element at its start tip and the second at its end tip.
void ExpectTouching(const CDtArc& c, const DtArc* first, const DtArc* second) {
    const DPoint ts = c.GetPoint(c.As);
    const DPoint te = c.GetPoint(c.Ae);
    for (const auto& [a, p] : {std::pair{first, ts}, std::pair{second, te}}) {
        if (a == nullptr) continue;
        EXPECT_NEAR(std::hypot(p.x - a->Center.x, p.y - a->Center.y), a->R, 1e-9);
        const double d = std::hypot(c.Center.x - a->Center.x, c.Center.y - a->Center.y);
        EXPECT_TRUE(std::fabs(d - (a->R + c.R)) < 1e-9 ||
                    std::fabs(d - std::fabs(a->R - c.R)) < 1e-9);
    }
}

TEST(CDtArc, CornerArcsOfLines) {
    CDtArc c;
    // A right turn and a left turn with r = 1: a quarter arc inside the corner.
    const DtLine p{{-5, 0}, {0, 0}};
    const DtLine right{{0, 0}, {0, -5}};
    const DtLine left{{0, 0}, {0, 5}};
    ASSERT_EQ(c.SetCornerArc(&p, &right, 1, 0), 1);
    EXPECT_EQ(c.IsCW(), 1);
    ExpectPoint(c.Center, -1, -1);
    ExpectPoint(c.GetPoint(c.As), -1, 0);  // on p
    ExpectPoint(c.GetPoint(c.Ae), 0, -1);  // on q
    EXPECT_NEAR(c.GetOpenAngle(), 90, 1e-9);
    ASSERT_EQ(c.SetCornerArc(&p, &left, 1, 0), 1);
    EXPECT_EQ(c.IsCCW(), 1);
    ExpectPoint(c.Center, -1, 1);
    ExpectPoint(c.GetPoint(c.Ae), 0, 1);
    // Too big a radius for the segments: the tips fall off them.
    EXPECT_EQ(c.SetCornerArc(&p, &right, 8, 0), 0);
    // r = 0 with p ending before the corner: the arc touching p at its end, tangent to q.
    const DtLine shortP{{-5, 0}, {-2, 0}};
    ASSERT_EQ(c.SetCornerArc(&shortP, &right, 0, 0), 1);
    ExpectPoint(c.Center, -2, -2);
    EXPECT_NEAR(c.R, 2, 1e-9);
    ExpectPoint(c.GetPoint(c.As), -2, 0);
    ExpectPoint(c.GetPoint(c.Ae), 0, -2);
    EXPECT_EQ(c.IsCW(), 1);
    const DtLine along{{1, 0}, {4, 0}};
    EXPECT_EQ(c.SetCornerArc(&p, &along, 1, 0), 0);  // the same direction

    // Infinite lines: the same direction gives nothing; a U-turn takes its side from the
    // second line's base point.
    const StLine l1{{0, 0}, 0};
    const StLine same{{0, 3}, 360};
    EXPECT_EQ(c.SetCornerArc(&l1, &same, 1, 0), 0);
    const StLine backAbove{{5, 2}, 180};
    ASSERT_EQ(c.SetCornerArc(&l1, &backAbove, 0, 0), 1);
    ExpectPoint(c.Center, 0, 1);
    EXPECT_EQ(c.IsCCW(), 1);
    EXPECT_NEAR(c.GetOpenAngle(), 180, 1e-9);
    const StLine backBelow{{5, -2}, 180};
    ASSERT_EQ(c.SetCornerArc(&l1, &backBelow, 0, 0), 1);
    ExpectPoint(c.Center, 0, -1);
    EXPECT_EQ(c.IsCW(), 1);
    // flip takes the arc on the other side of the turn.
    const StLine down{{0, 0}, 270};
    const StLine from{{-5, 0}, 0};
    ASSERT_EQ(c.SetCornerArc(&from, &down, 1, 0), 1);
    ExpectPoint(c.Center, -1, -1);
    ASSERT_EQ(c.SetCornerArc(&from, &down, 1, 1), 1);
    ExpectPoint(c.Center, 1, 1);
    EXPECT_EQ(c.IsCCW(), 1);
}

TEST(CDtArc, CornerArcsWithArcs) {
    CDtArc c;
    // A circle of radius 5 running clockwise down towards the x axis, then the axis.
    const DtArc a = Arc(0, 0, 5, 135, -30, 0, 1);
    const DtLine l{{6, 0}, {10, 0}};
    ASSERT_EQ(c.SetCornerArc(&a, &l, 1, 0), 1);
    EXPECT_EQ(c.R, 1);
    ExpectPoint(c.Center, std::sqrt(35.0), 1);
    ExpectTouching(c, &a, nullptr);
    EXPECT_NEAR(c.GetPoint(c.Ae).y, 0, 1e-9);  // ends on the line
    EXPECT_EQ(c.IsCCW(), 1);
    // The same corner travelled the other way: line first, then the arc.
    const DtLine back{{10, 0}, {6, 0}};
    const DtArc ccw = Arc(0, 0, 5, -30, 135);
    ASSERT_EQ(c.SetCornerArc(&back, &ccw, 1, 0), 1);
    ExpectPoint(c.Center, std::sqrt(35.0), 1);
    EXPECT_NEAR(c.GetPoint(c.As).y, 0, 1e-9);
    ExpectTouching(c, nullptr, &ccw);
    EXPECT_EQ(c.IsCW(), 1);

    // Two arcs meeting in a smooth turn to the left at (2, 0), and apart.
    const DtArc a1 = Arc(0, 0, 2, 180, 0, 0, 1);  // ends at (2, 0) heading down
    const DtArc a2 = Arc(4, 0, 2, 180, 270);      // starts there heading down
    ASSERT_EQ(c.SetCornerArc(&a1, &a2, 0.5, 0), 1);
    EXPECT_EQ(c.R, 0.5);
    ExpectTouching(c, &a1, &a2);
    EXPECT_EQ(c.IsCCW(), 1);  // flip from the (left) turn at the touching point
    // Apart: the side follows the second arc's direction. a2 runs over the bottom of the
    // circle about (0, 4) either way.
    const DtArc top = Arc(0, 0, 2, 180, 0, 0, 1);
    const DtArc ccwAbove = Arc(0, 4, 2, 180, 0);
    const DtArc cwAbove = Arc(0, 4, 2, 0, 180, 0, 1);
    ASSERT_EQ(c.SetCornerArc(&top, &ccwAbove, 1, 0), 1);
    ExpectPoint(c.Center, 0, 3);
    EXPECT_EQ(c.IsCCW(), 1);
    ExpectTouching(c, &top, &ccwAbove);
    ASSERT_EQ(c.SetCornerArc(&top, &cwAbove, 1, 0), 1);
    ExpectPoint(c.Center, 0, 1);
    EXPECT_EQ(c.IsCW(), 1);
    ExpectTouching(c, &top, &cwAbove);

    // A full circle as the first arc meets the second at its point at Ae: a right turn
    // there (heading west, then north) takes the clockwise corner, as for the open arc.
    const DtArc turnTo = Arc(-3, 5, 3, 0, 90);  // starts at (0, 5) heading north
    const DtArc open = Arc(0, 0, 5, 0, 90);
    const DtArc full = Arc(0, 0, 5, -270, 90, 1);
    ASSERT_EQ(c.SetCornerArc(&full, &turnTo, 1, 0), 1);
    EXPECT_EQ(c.IsCW(), 1);
    CDtArc fromOpen;
    ASSERT_EQ(fromOpen.SetCornerArc(&open, &turnTo, 1, 0), 1);
    EXPECT_EQ(c == fromOpen, 1);
}

}  // namespace

namespace {

// The members hand the record to the flat transforms: base and factors in their places,
// an infinite mirror line by its guide.
TEST(CDtArc, Transforms) {
    const CDtArc a = Arc(1, 0, 2, 0, 90);
    const DPoint base{1, 1};
    const DPoint f{3, 3};
    CDtArc z = a;
    z.Zoom(&f, &base);
    ExpectPoint(z.Center, 1, -2);
    EXPECT_EQ(z.R, 6);
    CDtArc r = a;
    r.Rote(&base, 90);
    ExpectPoint(r.Center, 2, 1);
    EXPECT_NEAR(r.As, 90, 1e-12);
    EXPECT_NEAR(r.Ae, 180, 1e-12);
    // Across y = 1: the centre to (1, 2), the start tip (3, 0) to (3, 2), now clockwise.
    const StLine level{{-5, 1}, 0};
    CDtArc m = a;
    m.Mirr(&level);
    ExpectPoint(m.Center, 1, 2);
    EXPECT_EQ(m.IsCW(), 1);
    DPoint ts, te;
    ASSERT_EQ(m.GetTipPoint(&ts, &te), 1);
    ExpectPoint(ts, 3, 2);
    ExpectPoint(te, 1, 0);
    const DtLine guide{{0, 1}, {7, 1}};
    CDtArc g = a;
    g.Mirr(&guide);
    EXPECT_EQ(g == m, 1);
}

TEST(CDtArc, DistanceToAPolyline) {
    const CDtArc upper = Arc(0, 0, 1, 0, 180);
    DtLine seg{{7, 7}, {7, 7}};
    const DPoint single{0, 3};
    EXPECT_EQ(upper.GetDistance(CDtPolyLine(&single, 1, 0), &seg), -1);
    EXPECT_EQ(upper.GetDistance(CDtPolyLine(), &seg), -1);
    EXPECT_EQ(seg.Start.x, 7);
    // The closing segment of the triangle is the nearest: from it to the arc's top.
    const DPoint tri[] = {{-3, 2}, {3, 5}, {3, 2}};
    const CDtPolyLine closed(tri, 3, 1);
    EXPECT_NEAR(upper.GetDistance(closed, &seg), 1, 1e-12);
    ExpectPoint(seg.Start, 0, 2);
    ExpectPoint(seg.End, 0, 1);
    // Against the direct minimum over the segments of the open form.
    const CDtPolyLine open(tri, 3, 0);
    double direct = 1e300;
    DtLine s;
    for (int i = 0; open.GetDtLine(i, &s); ++i) {
        double d;
        qoMesDistLC(&s, &upper, &d, nullptr);
        direct = std::fmin(direct, d);
    }
    EXPECT_DOUBLE_EQ(upper.GetDistance(open, nullptr), direct);
    EXPECT_GT(direct, 2);  // without the closing segment
}

}  // namespace
