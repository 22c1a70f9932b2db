#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/geom/dt_arc_line.h"
#include "cad/kernel/geom/dt_arc_line_testing.h"
#include "cad/kernel/geom/dt_point.h"

namespace {

using cad::geom::testing::ExpectPoint;

DtLine Line(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }

DtArc Arc(double cx, double cy, double r, double as, double ae, int cw) {
    const DPoint c{cx, cy};
    return CDtArc(&c, r, as, ae, 0, cw);
}

class Exposed : public CDtArcLine {
public:
    using CDtArcLine::CalCornerArcAngle;
};

// The corner arc touches both elements: its centre lies r from each tangent point and the
// tangent points are its tips.
void ExpectTouches(const DtArc& c, const DPoint tp[2], double r) {
    const DPoint centre = c.Center;
    EXPECT_NEAR(cad::calc::Distance(centre, tp[0]), r, 1e-9);
    EXPECT_NEAR(cad::calc::Distance(centre, tp[1]), r, 1e-9);
    const CDtArc a(c);
    ExpectPoint(a.GetPoint(a.As), tp[0].x, tp[0].y, 1e-9);
    ExpectPoint(a.GetPoint(a.Ae), tp[1].x, tp[1].y, 1e-9);
}

TEST(CornerArc, RefusesBadRadiusAndZeroLengthForEveryOverload) {
    const DtLine l1 = Line(-10, 0, 0, 0);
    const DtLine l2 = Line(0, 0, 0, 10);
    const DtLine point = Line(3, 3, 3, 3);
    const DtArc a = Arc(0, 0, 5, 0, 90, 0);
    for (double r : {0.0, 1e-7, -1.0}) {
        DtArc out{};
        DPoint tp[2]{};
        EXPECT_EQ(CDtArcLine::GetCornerArc(&l1, &l2, r, -1, &out, tp), -1) << r;
    }
    DtArc out{};
    DPoint tp[2]{};
    EXPECT_EQ(CDtArcLine::GetCornerArc(&l1, &point, 1.0, -1, &out, tp), -1);
    EXPECT_EQ(CDtArcLine::GetCornerArc(&point, &l2, 1.0, -1, &out, tp), -1);
    // An empty piece is 0 for the dispatcher, not -1.
    EXPECT_EQ(CDtArcLine::ElemConerArc(CDtLineArc(), CDtLineArc(a), 1.0, 1, &out, tp), 0);
    EXPECT_EQ(CDtArcLine::ElemPerln(CDtLineArc(), &tp[0], &tp[1], nullptr), -1);
}

TEST(CornerArc, TwoLines) {
    DtArc out{};
    DPoint tp[2]{};
    // A right-angle corner filleted on its inner (left) side.
    const DtLine l1 = Line(-10, 0, 0, 0);
    const DtLine l2 = Line(0, 0, 0, 10);
    ASSERT_EQ(CDtArcLine::GetCornerArc(&l1, &l2, 1.0, -1, &out, tp), 0);
    ExpectPoint(out.Center, -1, 1);
    ExpectPoint(tp[0], -1, 0);
    ExpectPoint(tp[1], 0, 1);
    EXPECT_EQ(out.Condition & 1, 0);
    EXPECT_DOUBLE_EQ(out.R, 1.0);
    ExpectTouches(out, tp, 1.0);

    // A radius larger than both lines: the arc through the two far ends uses both up.
    ASSERT_EQ(CDtArcLine::GetCornerArc(&l1, &l2, 20.0, -1, &out, tp), 3);
    ExpectPoint(tp[0], -10, 0);
    ExpectPoint(tp[1], 0, 10);
    EXPECT_NEAR(cad::calc::Distance(out.Center, tp[0]), 20.0, 1e-9);
    EXPECT_NEAR(cad::calc::Distance(out.Center, tp[1]), 20.0, 1e-9);

    // Opposite parallel lines a diameter apart: a half circle between the feet.
    struct Case {
        DtLine a, b;
        int flags;
        DPoint t0, t1;
    };
    const Case cases[] = {
        {Line(0, 0, 10, 0), Line(10, 2, 0, 2), 3, {0, 0}, {0, 2}},
        {Line(0, 0, 10, 0), Line(5, 2, -5, 2), 1, {0, 0}, {0, 2}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CDtArcLine::GetCornerArc(&c.a, &c.b, 1.0, -1, &out, tp), c.flags);
        ExpectPoint(tp[0], c.t0.x, c.t0.y);
        ExpectPoint(tp[1], c.t1.x, c.t1.y);
        ExpectPoint(out.Center, 0, 1);
    }
}

TEST(CornerArc, ArcThenLineAndLineThenArc) {
    DtArc out{};
    DPoint tp[2]{};
    // A counter-clockwise quarter arc ending at (10, 0) going up, then a line turning left.
    const DtArc a = Arc(0, 0, 10, 270, 360, 0);
    const DtLine l = Line(10, 0, 0, 10);
    ASSERT_EQ(CDtArcLine::GetCornerArc(&a, &l, 1.0, -1, &out, tp), 0);
    ExpectTouches(out, tp, 1.0);
    EXPECT_NEAR(cad::calc::Distance(a.Center, tp[0]), 10.0, 1e-9);
    EXPECT_EQ(CDtLine(l).IsOnLine(&tp[1], 0), 1);
    EXPECT_FALSE(CDtPoint::Compare(&tp[0], &tp[1]));

    // The mirrored order: the line first, then the arc leaving its end.
    const DtArc a2 = Arc(10, -10, 10, 180, 90, 1);
    const DtLine l3 = Line(-10, -20, 0, -10);
    ASSERT_EQ(CDtArcLine::GetCornerArc(&l3, &a2, 1.0, -1, &out, tp), 0);
    ExpectTouches(out, tp, 1.0);
    EXPECT_EQ(out.Condition & 1, 0);
    EXPECT_NEAR(cad::calc::Distance(a2.Center, tp[1]), 10.0, 1e-9);

    // An arc that the move would pass through its centre: a circle through its start
    // touching the line.
    const DtArc small = Arc(0, 0, 1, 270, 360, 0);
    const DtLine up = Line(1, 0, 1, 10);
    ASSERT_EQ(CDtArcLine::GetCornerArc(&small, &up, 2.0, -1, &out, tp), 1);
    ExpectPoint(out.Center, -1, -1 + std::sqrt(3.0));
    // The same for line then arc: through the arc's end, touching the reversed line.
    const DtLine in = Line(1, -10, 1, 0);
    const DtArc small2 = Arc(0, 0, 1, 0, 90, 0);
    EXPECT_EQ(CDtArcLine::GetCornerArc(&in, &small2, 2.0, -1, &out, tp), 2);
}

TEST(CornerArc, OfTwoCandidateCentresTheFirstAlongTheLineWins) {
    // A counter-clockwise arc of radius 10 ending near (10, 0), then a chord running back into
    // its circle: moved by 1 to the left both cross twice.
    const DPoint c{0, 0};
    const CDtArc a(&c, 10, 221.01779464787859, 221.01779464787859 + 139.56855811998594, 0, 0);
    const DtLine l{a.GetPoint(a.Ae), {0.4386356136152223, -10.657047058007894}};
    CDtArc am(a);
    ASSERT_EQ(am.Offset(1, -1), 1);
    CDtLine lm(l);
    lm.Offset(1, -1);
    DPoint pts[2];
    ASSERT_EQ(am.GetCrossPoint(&lm, pts), 2);
    auto ahead = [&](const DPoint& p) {
        return (p.x - l.Start.x) * (l.End.x - l.Start.x) + (p.y - l.Start.y) * (l.End.y - l.Start.y);
    };
    const DPoint first = ahead(pts[0]) < ahead(pts[1]) ? pts[0] : pts[1];
    const DPoint second = ahead(pts[0]) < ahead(pts[1]) ? pts[1] : pts[0];
    DtArc out{};
    DPoint tp[2]{};
    const DtArc arc = a;
    ASSERT_EQ(CDtArcLine::GetCornerArc(&arc, &l, 1.0, -1, &out, tp), 0);
    ExpectPoint(out.Center, first.x, first.y, 1e-9);
    EXPECT_GT(cad::calc::Distance(out.Center, second), 1.0);
}

TEST(CornerArc, TwoArcs) {
    DtArc out{};
    DPoint tp[2]{};
    // Two arcs meeting at a corner: an ordinary corner arc.
    const DtArc a1 = Arc(0, 0, 10, 270, 360, 0);
    const DtArc a2 = Arc(10, 10, 10, 270, 360, 0);
    ASSERT_EQ(CDtArcLine::GetCornerArc(&a1, &a2, 1.0, 1, &out, tp), 0);
    ExpectTouches(out, tp, 1.0);
    EXPECT_NEAR(cad::calc::Distance(a1.Center, tp[0]), 10.0, 1e-9);
    EXPECT_NEAR(cad::calc::Distance(a2.Center, tp[1]), 10.0, 1e-9);
    // On the other side the moved arcs miss each other and nothing fits.
    EXPECT_EQ(CDtArcLine::GetCornerArc(&a1, &a2, 1.0, -1, &out, tp), -1);

    // Concentric arcs of one radius never meet after the move.
    const DtArc b1 = Arc(0, 0, 5, 0, 90, 0);
    const DtArc b2 = Arc(0, 0, 5, 180, 270, 0);
    EXPECT_EQ(CDtArcLine::GetCornerArc(&b1, &b2, 1.0, 1, &out, tp), -1);
}

TEST(CornerArc, ArcsResolvedByAFallbackKeepTheCallersTangentPoints) {
    // Two arcs that do not meet, joined by the circle through their far ends.
    const DtArc a1 = Arc(0, 0, 1, 90, 180, 0);
    const DtArc a2 = Arc(3, 0, 1, 0, 90, 0);
    DtArc out{};
    DPoint tp[2] = {{123, 456}, {789, 12}};
    ASSERT_EQ(CDtArcLine::GetCornerArc(&a1, &a2, 2.0, -1, &out, tp), 3);
    ExpectPoint(tp[0], 123, 456);
    ExpectPoint(tp[1], 789, 12);
    EXPECT_DOUBLE_EQ(out.R, 2.0);
    const CDtArc c(out);
    ExpectPoint(c.GetPoint(c.As), 0, 1);
    ExpectPoint(c.GetPoint(c.Ae), 3, 1);
}

TEST(CornerArc, CalArcRPEDAndREPD) {
    const DtLine l = Line(0, 0, 10, 0);
    const DPoint p{5, 1};
    DtArc out{};
    // Circles of radius 1 through (5, 1) touching the line: the candidate centres (4, 1)
    // and (6, 1); the side picks the one beyond the perpendicular from p.
    ASSERT_EQ(CDtArcLine::CalArcRPED(1.0, &p, CDtLineArc(l), -1, &out), 1);
    ExpectPoint(out.Center, 6, 1);
    EXPECT_DOUBLE_EQ(out.R, 1.0);
    // Against the reversed line with the side negated, and the result turned.
    DtArc rev{};
    ASSERT_EQ(CDtArcLine::CalArcREPD(1.0, CDtLineArc(l), &p, -1, &rev), 1);
    ExpectPoint(rev.Center, 4, 1);
    EXPECT_EQ(rev.Condition & 1, 1);
    EXPECT_EQ(CDtArcLine::CalArcRPED(1.0, &p, CDtLineArc(), -1, &out), 0);
}

TEST(CornerArc, CalCornerArcAngleRefusesMoreThanAHalfCircle) {
    // A corner centred at the origin from the end of a line going down x = 1000 (centre on
    // its right: clockwise) to the start of the next line.
    const DtLine a = Line(1000, 10, 1000, 0);
    struct Case {
        double sweep;
        int result;
    };
    for (const Case c : {Case{90.0, 1}, Case{180.0 + 1e-8, 1}, Case{200.0, 0}}) {
        const DPoint start = cad::geom::testing::OnCircle(1000.0, -c.sweep);
        const DtLine b{start, {start.x - 1, start.y}};
        DtArc arc{};
        arc.R = 1000.0;
        ASSERT_EQ(Exposed::CalCornerArcAngle(&arc, &a, &b), c.result) << c.sweep;
        EXPECT_EQ(arc.Condition, 1);
        EXPECT_NEAR(arc.As, 0.0, 1e-9);
        if (c.sweep > 180.0 && c.result == 1) {
            EXPECT_DOUBLE_EQ(arc.Ae, arc.As + 180.0);
        }
    }
}

}  // namespace
