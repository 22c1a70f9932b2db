// Offset preparation of element chains: the inner corners and used-up arcs of lines, arcs,
// ellipses and the open and closed chains they form.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/calc/points.h"
#include "cad/kernel/elem/qo_elem_array.h"

namespace {

DtLine Line(double x0, double y0, double x1, double y1) {
    DtLine l{};
    l.Start = {x0, y0};
    l.End = {x1, y1};
    return l;
}

// The arc from p to q of radius r around c, clockwise when cw.
DtArc Arc(DPoint c, double r, DPoint p, DPoint q, bool cw) {
    CDtArc a;
    a.Center = c;
    a.R = r;
    a.Condition = cw ? kDtClockwise : 0;
    a.SetTipPoint(&p, &q);
    return a;
}

CQoElem ElemAt(const CQoElemArray& arr, int i) {
    CQoElem e;
    arr.GetElem(i, &e, nullptr);
    return e;
}

DPoint StartOf(const CQoElem& e) {
    DPoint s{}, t{};
    e.GetTipPoint(&s, &t);
    return s;
}
DPoint EndOf(const CQoElem& e) {
    DPoint s{}, t{};
    e.GetTipPoint(&s, &t);
    return t;
}

void ExpectPoint(const DPoint& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// Each element ends where the next one starts (closed chains round the end).
void ExpectConnected(const CQoElemArray& arr) {
    const int n = arr.GetCount();
    for (int i = 0; i + 1 < n || (arr.IsClose() && i < n); ++i) {
        const DPoint e = EndOf(ElemAt(arr, i));
        const DPoint s = StartOf(ElemAt(arr, (i + 1) % n));
        EXPECT_NEAR(cad::calc::Distance(e, s), 0.0, 1e-6) << "junction " << i;
    }
}

bool SameArrays(const CQoElemArray& a, const CQoElemArray& b) {
    if (a.GetCount() != b.GetCount() || a.IsClose() != b.IsClose()) return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (ElemAt(a, i) != ElemAt(b, i) || a.GetParam(i) != b.GetParam(i)) return false;
    return true;
}

// Down the y axis, then along the x axis: a left turn at the origin.
CQoElemArray Corner() {
    CQoElemArray arr;
    const DtLine a = Line(0, 10, 0, 0), b = Line(0, 0, 10, 0);
    arr.AddDt(&a, 11);
    arr.AddDt(&b, 22);
    return arr;
}

TEST(OffsetInitElem, NothingToDo) {
    CQoElemArray corner = Corner();
    const CQoElemArray before = corner;
    EXPECT_EQ(CQoElemArray::OffsetInit(&corner, 1e-12, -1), 1);
    EXPECT_TRUE(SameArrays(corner, before));
    // Offset to the outer side of the turn: nothing to prepare.
    EXPECT_EQ(CQoElemArray::OffsetInit(&corner, 2.0, 1), 1);
    EXPECT_TRUE(SameArrays(corner, before));

    CQoElemArray empty, one;
    EXPECT_EQ(CQoElemArray::OffsetInit(&empty, 2.0, 1), 1);
    EXPECT_EQ(empty.GetCount(), 0);
    const DtLine l = Line(0, 0, 5, 0);
    one.AddDt(&l, 0);
    EXPECT_EQ(CQoElemArray::OffsetInit(&one, 2.0, -1), 1);
    EXPECT_EQ(one.GetCount(), 1);

    // Straight on, within the angular tolerance of the radius.
    CQoElemArray straight;
    const DtLine s0 = Line(0, 0, 5, 0), s1 = Line(5, 0, 10, 1e-9);
    straight.AddDt(&s0, 0);
    straight.AddDt(&s1, 0);
    const CQoElemArray flat = straight;
    EXPECT_EQ(CQoElemArray::OffsetInit(&straight, 2.0, -1), 1);
    EXPECT_TRUE(SameArrays(straight, flat));
}

TEST(OffsetInitElem, InnerCornerGetsACornerArc) {
    CQoElemArray corner = Corner();
    EXPECT_EQ(CQoElemArray::OffsetInit(&corner, 2.0, -1), 1);
    ASSERT_EQ(corner.GetCount(), 3);
    const CQoElem a = ElemAt(corner, 0), f = ElemAt(corner, 1), b = ElemAt(corner, 2);
    ASSERT_TRUE(a.IsLine() && f.IsArc() && b.IsLine());
    ExpectPoint(EndOf(a), 0, 2);
    ExpectPoint(StartOf(b), 2, 0);
    EXPECT_NEAR(f.m_Arc.R, 2.0, 1e-9);
    ExpectPoint(f.m_Arc.Center, 2, 2);
    ExpectConnected(corner);
    // The corner arc takes the parameter of the element it stands before.
    EXPECT_EQ(corner.GetParam(0), 11);
    EXPECT_EQ(corner.GetParam(1), 22);
    EXPECT_EQ(corner.GetParam(2), 22);

    // A negative distance is the other side.
    CQoElemArray neg = Corner(), pos = Corner();
    CQoElemArray::OffsetInit(&neg, -2.0, 1);
    CQoElemArray::OffsetInit(&pos, 2.0, -1);
    EXPECT_TRUE(SameArrays(neg, pos));
}

TEST(OffsetInitElem, ElementShorterThanTheCornerArcBecomesAnArc) {
    // Along y = 1, down from (0, 1), then along the x axis, prepared by 2 to the left: the
    // corner arc would touch the short line beyond its start, so that line becomes the
    // radius-2 arc through its start touching the last line, centred at (sqrt 3, 2).
    CQoElemArray arr;
    const DtLine top = Line(-10, 1, 0, 1), a = Line(0, 1, 0, 0), b = Line(0, 0, 10, 0);
    arr.AddDt(&top, 7);
    arr.AddDt(&a, 1);
    arr.AddDt(&b, 2);
    EXPECT_EQ(CQoElemArray::OffsetInit(&arr, 2.0, -1), 1);
    ASSERT_EQ(arr.GetCount(), 3);
    const CQoElem arc = ElemAt(arr, 1), line = ElemAt(arr, 2);
    ASSERT_TRUE(ElemAt(arr, 0).IsLine());
    ASSERT_TRUE(arc.IsArc());
    ASSERT_TRUE(line.IsLine());
    EXPECT_NEAR(arc.m_Arc.R, 2.0, 1e-9);
    ExpectPoint(arc.m_Arc.Center, std::sqrt(3.0), 2.0);
    ExpectPoint(StartOf(arc), 0, 1);
    ExpectPoint(StartOf(line), std::sqrt(3.0), 0);
    ExpectConnected(arr);
    EXPECT_EQ(arr.GetParam(1), 1);
    EXPECT_EQ(arr.GetParam(2), 2);

    // As the first element of an open chain the arc is used up in turn: it goes, and the
    // line starts where it touched.
    CQoElemArray open;
    open.AddDt(&a, 1);
    open.AddDt(&b, 2);
    EXPECT_EQ(CQoElemArray::OffsetInit(&open, 2.0, -1), 1);
    ASSERT_EQ(open.GetCount(), 1);
    ExpectPoint(StartOf(ElemAt(open, 0)), std::sqrt(3.0), 0);
}

TEST(OffsetInitElem, NoCornerArcAtAnEllipseOrPolyline) {
    CQoElemArray arr;
    const DtLine a = Line(0, 10, 10, 0);
    CDtEllipse e;
    e.Center = {10, 5};
    e.Rs = 5;
    e.Rl = 2;
    e.Condition = 0;
    e.Angle = 90;
    e.As = 180;
    e.Ae = 270;
    arr.AddDt(&a, 0);
    arr.AddDt(&static_cast<const DtEllipse&>(e), 0);
    const CQoElemArray before = arr;
    EXPECT_EQ(CQoElemArray::OffsetInit(&arr, 1.0, -1), 1);
    EXPECT_TRUE(SameArrays(arr, before));

    CQoElemArray poly;
    const DPoint pts[3] = {{0, 0}, {10, 0}, {10, 10}};
    const DtLine down = Line(0, 10, 0, 0);
    poly.AddDt(&down, 0);
    poly.AddDt(pts, 3, 0, 0.0f, 0);
    const CQoElemArray polyBefore = poly;
    EXPECT_EQ(CQoElemArray::OffsetInit(&poly, 1.0, -1), 1);
    EXPECT_TRUE(SameArrays(poly, polyBefore));
}

// A 30 x 20 rectangle, counter-clockwise, its corners rounded with radius r.
CQoElemArray RoundedRect(double r) {
    CQoElemArray arr;
    const double w = 30, h = 20;
    const DtLine bottom = Line(r, 0, w - r, 0), right = Line(w, r, w, h - r), top = Line(w - r, h, r, h),
                 left = Line(0, h - r, 0, r);
    const DtArc c1 = Arc({w - r, r}, r, {w - r, 0}, {w, r}, false);
    const DtArc c2 = Arc({w - r, h - r}, r, {w, h - r}, {w - r, h}, false);
    const DtArc c3 = Arc({r, h - r}, r, {r, h}, {0, h - r}, false);
    const DtArc c4 = Arc({r, r}, r, {0, r}, {r, 0}, false);
    arr.AddDt(&bottom, 1);
    arr.AddDt(&c1, 2);
    arr.AddDt(&right, 3);
    arr.AddDt(&c2, 4);
    arr.AddDt(&top, 5);
    arr.AddDt(&c3, 6);
    arr.AddDt(&left, 7);
    arr.AddDt(&c4, 8);
    arr.SetClose(1);
    return arr;
}

TEST(OffsetInitElem, FilletsBelowTheDistanceBecomeArcsOfTheDistance) {
    CQoElemArray arr = RoundedRect(1.0);
    EXPECT_EQ(CQoElemArray::OffsetInit(&arr, 3.0, -1), 1);
    EXPECT_EQ(arr.IsClose(), 1);
    ASSERT_EQ(arr.GetCount(), 8);
    ExpectConnected(arr);
    const DPoint centres[4] = {{27, 3}, {27, 17}, {3, 17}, {3, 3}};
    int arcs = 0;
    for (int i = 0; i < arr.GetCount(); ++i) {
        const CQoElem e = ElemAt(arr, i);
        if (!e.IsArc()) continue;
        EXPECT_NEAR(e.m_Arc.R, 3.0, 1e-9);
        bool found = false;
        for (const DPoint& c : centres) found = found || cad::calc::Distance(c, e.m_Arc.Center) < 1e-6;
        EXPECT_TRUE(found) << e.m_Arc.Center.x << "," << e.m_Arc.Center.y;
        ++arcs;
    }
    EXPECT_EQ(arcs, 4);
    // Outwards the fillets grow: nothing changes.
    CQoElemArray out = RoundedRect(1.0);
    const CQoElemArray before = out;
    CQoElemArray::OffsetInit(&out, 3.0, 1);
    EXPECT_TRUE(SameArrays(out, before));
}

TEST(OffsetInitElem, OpenChainStartingWithAUsedUpArc) {
    // A counter-clockwise quarter arc of radius 1, then a line on to the right; offset by 2
    // to the left, where the arc's centre lies.
    CQoElemArray arr;
    const DtArc a = Arc({0, 1}, 1, {-1, 1}, {0, 0}, false);
    const DtLine l = Line(0, 0, 10, 0);
    arr.AddDt(&a, 5);
    arr.AddDt(&l, 6);
    EXPECT_EQ(CQoElemArray::OffsetInit(&arr, 2.0, -1), 1);
    // The arc is gone; the line starts where the radius-2 arc through the chain's start,
    // centred at (sqrt 3 - 1, 2), touches it.
    ASSERT_EQ(arr.GetCount(), 1);
    const CQoElem e = ElemAt(arr, 0);
    ASSERT_TRUE(e.IsLine());
    ExpectPoint(StartOf(e), std::sqrt(3.0) - 1.0, 0.0);
    ExpectPoint(EndOf(e), 10.0, 0.0);
    EXPECT_EQ(arr.GetParam(0), 6);

    // When the line is too short to be touched, the two merge into one arc of radius 2
    // through the chain's ends, carrying -1.
    CQoElemArray shortLine;
    const DtLine s = Line(0, 0, 0.5, 0);
    shortLine.AddDt(&a, 5);
    shortLine.AddDt(&s, 6);
    EXPECT_EQ(CQoElemArray::OffsetInit(&shortLine, 2.0, -1), 1);
    ASSERT_EQ(shortLine.GetCount(), 1);
    const CQoElem m = ElemAt(shortLine, 0);
    ASSERT_TRUE(m.IsArc());
    EXPECT_NEAR(m.m_Arc.R, 2.0, 1e-9);
    ExpectPoint(StartOf(m), -1.0, 1.0);
    ExpectPoint(EndOf(m), 0.5, 0.0);
    EXPECT_EQ(shortLine.GetParam(0), -1);
}

TEST(OffsetInitElem, HalfDiscOffsetPastItsRadiusIsEmptied) {
    // A counter-clockwise half circle of radius 2 over its diameter.
    CQoElemArray arr;
    const DtArc a = Arc({0, 0}, 2, {2, 0}, {-2, 0}, false);
    const DtLine d = Line(-2, 0, 2, 0);
    arr.AddDt(&a, 0);
    arr.AddDt(&d, 0);
    arr.SetClose(1);
    EXPECT_EQ(CQoElemArray::OffsetInit(&arr, 3.0, -1), 0);
    EXPECT_EQ(arr.GetCount(), 0);
    // Outwards it stays.
    CQoElemArray out;
    out.AddDt(&a, 0);
    out.AddDt(&d, 0);
    out.SetClose(1);
    EXPECT_EQ(CQoElemArray::OffsetInit(&out, 3.0, 1), 1);
    EXPECT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.IsClose(), 1);
}

}  // namespace

namespace {

class OpenArray : public CQoElemArray {
public:
    using CQoElemArray::BindCheck;
    using CQoElemArray::BindCheckFunc;
    using CQoElemArray::Sort;
};

TEST(OffsetInitElem, BindCheckStopsAtTheLimitAndAtElementsOffTheArc) {
    // Arcs of radius 10 around the origin and a chord.
    CQoElemArray arr;
    const DtArc arc = Arc({0, 0}, 10, {10, 0}, {0, 10}, false);
    const DtArc onIt = Arc({0, 0}, 10, {0, 10}, {-10, 0}, false);
    const DtLine chord = Line(-10, 0, 0, -10);  // its middle is 10 - 5 sqrt 2 from the arc
    const DtLine near = Line(-10, 0, -10, -0.01);
    arr.AddDt(&arc, 0);
    arr.AddDt(&onIt, 0);
    arr.AddDt(&chord, 0);
    // The first arc extended on to three quarters, as the binding walk holds it.
    const DtArc extended = Arc({0, 0}, 10, {10, 0}, {0, -10}, false);
    OpenArray::BindCheck check(&arr, extended, 0.1, 0, 2);
    const long user = reinterpret_cast<long>(&check);
    EXPECT_EQ(arr.LoopElem(&OpenArray::BindCheckFunc, user), -100);
    check.Limit = 3;
    EXPECT_EQ(arr.LoopElem(&OpenArray::BindCheckFunc, user), -1);
    EXPECT_EQ(OpenArray::BindCheckFunc(0, CQoElem(&near), 0, user), 0);
    const DPoint p{3, 3};
    EXPECT_EQ(OpenArray::BindCheckFunc(0, CQoElem(&p), 0, user), 0);
    const OpenArray::BindCheck copy = check;
    EXPECT_EQ(copy.Limit, 3);
    EXPECT_NEAR(copy.Arc.R, 10.0, 0.0);
}

TEST(OffsetInitElem, SortAlongLinesAndArcsOnly) {
    CDPointArray pts;
    for (DPoint p : {DPoint{0, 10}, DPoint{10, 0}, DPoint{-10, 0}}) pts.Add(p);
    // Counter-clockwise from 0 degrees: (10, 0), (0, 10), (-10, 0).
    const DtArc arc = Arc({0, 0}, 10, {10, 0}, {-10, 0}, false);
    OpenArray::Sort(&pts, CQoElem(&arc));
    ExpectPoint(pts[0], 10, 0);
    ExpectPoint(pts[1], 0, 10);
    ExpectPoint(pts[2], -10, 0);
    // Along a line running in -x.
    const DtLine l = Line(20, 0, -20, 0);
    OpenArray::Sort(&pts, CQoElem(&l));
    EXPECT_GT(pts[0].x, pts[1].x - 1e-9);
    EXPECT_GT(pts[1].x, pts[2].x);
    // Another kind leaves them.
    CDtRect r;
    r.Min = {-1, -1};
    r.Max = {1, 1};
    const CDPointArray before = pts;
    OpenArray::Sort(&pts, CQoElem(&static_cast<const DRect&>(r)));
    for (int i = 0; i < 3; ++i) ExpectPoint(pts[i], before[i].x, before[i].y);
}

}  // namespace
