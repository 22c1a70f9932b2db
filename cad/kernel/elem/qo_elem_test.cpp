/*
 * Checks what a single element answers when it is empty, and how lines, arcs, rectangles, ellipses
 * and polylines are transformed, crossed, measured, offset, punched and used to sort points. The
 * small builders wrap raw geometry in a CQoElem, with angles in degrees. Calls such as Offset,
 * Mirr and Punch change the element in place, so a table case is copied before it is cut.
 */
#include "cad/kernel/elem/qo_elem.h"

#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/geom/point_array.h"

namespace {

CQoElem Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return CQoElem(&l);
}

CQoElem Arc(double cx, double cy, double r, double as, double ae, int cw = 0) {
    const DtArc a{{cx, cy}, r, as, ae, static_cast<std::uint16_t>(cw)};
    return CQoElem(&a);
}

CQoElem Rect(double x1, double y1, double x2, double y2) {
    const DRect r{{x1, y1}, {x2, y2}};
    return CQoElem(&r);
}

CQoElem Poly(const std::vector<DPoint>& pts, int closed) {
    CDtPolyLine pl(pts.data(), static_cast<int>(pts.size()), closed);
    return CQoElem(pl);
}

}  // namespace

TEST(QoElem, EmptyElementsAnswerNothing) {
    CQoElem e;
    EXPECT_EQ(e.IsEmpty(), 1);
    EXPECT_EQ(e.GetType(), -1);
    EXPECT_EQ(static_cast<const DtLine*>(e), nullptr);
    EXPECT_EQ(static_cast<const DtPolyLine*>(e), nullptr);
    EXPECT_EQ(e.GetLength(), 0.0);
    DRect r{{1, 1}, {-1, -1}};
    EXPECT_EQ(e.GetMaxRect(&r), 0);
    // The rectangle, given here with Min above Max, is left untouched when the element has no
    // extent to report.
    EXPECT_EQ(r.Max.x, -1.0);
    EXPECT_EQ(e.IsZero(), 1);
    EXPECT_EQ(CQoElem() == CQoElem(), 1);
    const DPoint p{0, 0};
    EXPECT_EQ(CQoElem() == CQoElem(&p), 0);
    DtElem item{};
    // These kind numbers are kept although the element still counts as empty, so GetType alone
    // does not tell whether there is geometry.
    for (int kind : {6, 7}) {
        CQoElem k;
        k.SetDt(kind, &item);
        EXPECT_EQ(k.GetType(), kind);
        EXPECT_EQ(k.IsEmpty(), 1);
    }
    // Empty keeps the geometry; an assignment releases the polyline's points.
    CQoElem pl = Poly({{0, 0}, {1, 0}, {1, 1}}, 0);
    pl.Empty();
    EXPECT_EQ(pl.IsEmpty(), 1);
    EXPECT_EQ(pl.m_PolyLine.GetCount(), 3);
    pl = Line(0, 0, 1, 1);
    EXPECT_EQ(pl.GetType(), kDtElemLine);
    EXPECT_EQ(pl.m_PolyLine.GetCount(), 0);
}

TEST(QoElem, RectanglesAndTangents) {
    EXPECT_EQ(Rect(2, 2, 2, 2).IsZero(), 1);
    EXPECT_EQ(Rect(0, 0, 1, 0).IsZero(), 0);
    CQoElem r = Rect(0, 0, 2, 1);
    const DPoint c{0, 0};
    r.Rote(&c, 30);
    // A rectangle stays parallel to the axes, so a turn by 30 degrees, like the mirroring in a
    // slanted line below, leaves it as it was.
    EXPECT_EQ(r.m_Rect.Max.x, 2.0);
    const DtLine slanted{{0, 0}, {1, 1}};
    r.Mirr(&slanted);
    EXPECT_EQ(r.m_Rect.Max.y, 1.0);
    const DtLine vertical{{5, 0}, {5, 1}};
    r.Mirr(&vertical);
    // Mirrored in x = 5, 0 goes to 10 and 2 goes to 8; the sides change places so that Min stays
    // below Max.
    EXPECT_DOUBLE_EQ(r.m_Rect.Min.x, 8.0);
    EXPECT_DOUBLE_EQ(r.m_Rect.Max.x, 10.0);

    CQoElem open = Poly({{0, 0}, {10, 0}, {10, 10}}, 0);
    StLine s, t;
    ASSERT_EQ(open.GetTipTangentLine(&s, &t), 1);
    EXPECT_DOUBLE_EQ(t.Angle, 90.0);
    CQoElem closed = Poly({{0, 0}, {10, 0}, {10, 10}}, 1);
    ASSERT_EQ(closed.GetTipTangentLine(&s, &t), 1);
    // The end tangent is that of the closing segment, from (10, 10) back to (0, 0).
    EXPECT_DOUBLE_EQ(t.Angle, 225.0);
    DPoint m;
    EXPECT_EQ(open.GetMiddlePoint(&m), 0);
}

TEST(QoElem, CrossingsKeepToTheBuffer) {
    DPoint pts[CQoElem::kMaxCross];
    const DtLine miss{{0, 5}, {1, 5}};
    pts[0] = DPoint{42, 42};
    EXPECT_EQ(Line(0, 0, 10, 0).GetCrossPoint(&miss, pts, CQoElem::kMaxCross), 0);
    EXPECT_EQ(pts[0].x, 42.0);
    // A diagonal through two corners: each corner found by both of its edges.
    const DtLine diagonal{{-1, -1}, {11, 11}};
    EXPECT_EQ(Rect(0, 0, 10, 10).GetCrossPoint(&diagonal, pts, CQoElem::kMaxCross), 4);
    // Ten segments all cut: the polyline stops at four.
    std::vector<DPoint> zig;
    for (int i = 0; i <= 10; ++i) zig.push_back(DPoint{double(i), i % 2 ? 1.0 : -1.0});
    const DtLine axis{{-1, 0}, {20, 0}};
    EXPECT_EQ(Poly(zig, 0).GetCrossPoint(&axis, pts, CQoElem::kMaxCross), 4);
    // A short buffer is never overrun.
    DPoint two[2] = {{7, 7}, {7, 7}};
    EXPECT_EQ(Rect(0, 0, 10, 10).GetCrossPoint(&diagonal, two, 2), 2);
    CDPointArray out;
    // The array form is not held to the buffer's limit, and all ten crossings come back.
    EXPECT_EQ(Poly(zig, 0).GetCrossPoint(Line(-1, 0, 20, 0), &out), 10);
}

TEST(QoElem, DistancesAndTangentAngles) {
    DtLine link;
    const DPoint inside{3, 4};
    // The distance is to the outline, not the area: the point is inside, and the left side is
    // nearest at 3.
    EXPECT_DOUBLE_EQ(Rect(0, 0, 10, 10).GetDistance(&inside, &link), 3.0);
    const DPoint edge{10, 4};
    EXPECT_NEAR(Rect(0, 0, 10, 10).GetDistance(&edge, &link), 0.0, 1e-12);
    const DPoint p{2, 2};
    EXPECT_EQ(CQoElem(&p).GetDistance(&p, &link), 0.0);
    EXPECT_EQ(link.Start.x, 2.0);
    EXPECT_EQ(link.End.y, 2.0);
    // -360 stands for no tangent and -1 below for no distance, since 0 is a valid answer to both.
    EXPECT_EQ(CQoElem(&p).GetTangentAngle(&p), -360.0);
    EXPECT_EQ(CQoElem().GetDistance(&p, nullptr), -1.0);
    const DPoint top{0, 5};
    EXPECT_NEAR(Arc(0, 0, 5, 0, 180).GetTangentAngle(&top), 180.0, 1e-9);
}

TEST(QoElem, OffsettingAnEllipseLeavesAPolyline) {
    struct Case {
        double as, ae;
        int points;
        std::uint16_t condition;
    } cases[] = {{0, 90, 17, 0}, {0, 180, 33, 0}, {0, 360, 65, 0}, {0, 360, 64, kDtFull}};
    // A quarter takes 16 steps, so 90 degrees gives 17 points and 360 gives 65. With kDtFull the
    // closing point is not repeated, which leaves 64.
    for (const Case& k : cases) {
        const DtEllipse el{{0, 0}, 10, 5, 0, k.as, k.ae, k.condition};
        CQoElem e(&el);
        e.Offset(1, 1);
        EXPECT_EQ(e.GetType(), kDtElemPolyLine) << k.ae;
        EXPECT_EQ(e.m_PolyLine.GetCount(), k.points) << k.ae;
    }
    // Past the small radius the offset fails, and the kind stays a polyline all the same.
    const DtEllipse thin{{0, 0}, 10, 1, 0, 0, 90, 0};
    CQoElem e(&thin);
    e.Offset(50, 1);
    EXPECT_EQ(e.GetType(), kDtElemPolyLine);
}

TEST(QoElem, PunchCases) {
    struct Case {
        CQoElem me, cutter;
        int result;
        DtLine line, rest;
    };
    // The result tells which part went: 0 none, 1 the start, 2 the end, 3 all, 4 the middle, which
    // leaves the first piece in the element and the last in rest. The cutter may run either way,
    // as (5, 0)-(-1, 0) shows.
    const Case lines[] = {
        {Line(0, 0, 10, 0), Line(2, 0, 5, 0), 4, {{0, 0}, {2, 0}}, {{5, 0}, {10, 0}}},
        {Line(0, 0, 10, 0), Line(5, 0, -1, 0), 1, {{5, 0}, {10, 0}}, {}},
        {Line(0, 0, 10, 0), Line(12, 0, 8, 0), 2, {{0, 0}, {8, 0}}, {}},
        {Line(0, 0, 10, 0), Line(-1, 0, 11, 0), 3, {}, {}},
        {Line(0, 0, 10, 0), Line(2, 1, 5, 1), 0, {{0, 0}, {10, 0}}, {}},
    };
    for (const Case& k : lines) {
        CQoElem me = k.me, rest;
        ASSERT_EQ(me.Punch(k.cutter, &rest), k.result);
        if (k.result == 3) {
            EXPECT_EQ(me.IsEmpty(), 1);
            continue;
        }
        EXPECT_EQ(CDtLine(k.line) == me.m_Line, 1) << k.result;
        if (k.result == 4) { EXPECT_EQ(CDtLine(k.rest) == rest.m_Line, 1); }
    }
    CQoElem arc = Arc(0, 0, 5, 0, 180), rest;
    ASSERT_EQ(arc.Punch(Arc(0, 0, 5, 60, 90), &rest), 4);
    EXPECT_NEAR(arc.m_Arc.As, 0, 1e-9);
    EXPECT_NEAR(arc.m_Arc.Ae, 60, 1e-9);
    EXPECT_NEAR(rest.m_Arc.As, 90, 1e-9);
    EXPECT_NEAR(rest.m_Arc.Ae, 180, 1e-9);
    CQoElem other = Arc(0, 0, 5, 0, 180);
    EXPECT_EQ(other.Punch(Line(0, 0, 1, 1), &rest), 0);
    // Arcs must lie on the same circle to cut; radius 6 against 5 changes nothing.
    EXPECT_EQ(other.Punch(Arc(0, 0, 6, 60, 90), &rest), 0);
    EXPECT_NEAR(other.m_Arc.Ae, 180, 1e-12);
    // A cutter over both ends takes all of it; one over the start only cuts the start.
    CQoElem wide = Arc(0, 0, 5, 0, 270);
    EXPECT_EQ(wide.Punch(Arc(0, 0, 5, 200, 30), &rest), 3);
    EXPECT_EQ(wide.IsEmpty(), 1);
    CQoElem start = Arc(0, 0, 5, 0, 270);
    // The cutter runs through 0 degrees, from 300 to 30. The end at 270 lies outside it, so 30 to
    // 270 is left.
    ASSERT_EQ(start.Punch(Arc(0, 0, 5, 300, 30), &rest), 1);
    EXPECT_NEAR(start.m_Arc.As, 30, 1e-9);
}

TEST(QoElem, SortingAlongAPolylineDropsStrayPoints) {
    CQoElem pl = Poly({{0, 0}, {10, 0}, {10, 10}}, 0);
    CDPointArray pts;
    for (DPoint p : {DPoint{10, 7}, DPoint{3, 0}, DPoint{5, 5}, DPoint{10, 2}, DPoint{1, 0}}) pts.Add(p);
    // Points are put in the order of travel along the chain. (5, 5) lies on no segment and is
    // removed, so five points become four.
    ASSERT_EQ(pl.Sort(pts), 1);
    ASSERT_EQ(pts.GetCount(), 4);
    EXPECT_EQ(pts[0].x, 1.0);
    EXPECT_EQ(pts[1].x, 3.0);
    EXPECT_EQ(pts[2].y, 2.0);
    EXPECT_EQ(pts[3].y, 7.0);
}
