#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"

namespace {

using namespace cad::elem::testing;

constexpr long kA = 7;

int Connect(CQoElemArray* c, double x1, double y1, double x2, double y2, unsigned long flags = 1) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return c->ConnectDt(&l, kA, flags);
}

TEST(QoElemArrayConnect, LinesAfterALine) {
    CQoElemArray c;
    EXPECT_EQ(Connect(&c, 0, 0, 10, 0), 0);  // an empty chain: appended at index 0
    ASSERT_EQ(c.GetCount(), 1);

    // Starting where the last line ends: appended unchanged.
    EXPECT_EQ(Connect(&c, 10, 0, 10, 5), 1);
    ExpectLine(LineAt(c, 1), 10, 0, 10, 5);

    // Crossing lines are both cut at the crossing, without a bridge.
    CQoElemArray x;
    Connect(&x, 0, 0, 10, 0);
    EXPECT_EQ(Connect(&x, 8, -2, 8, 5), 1);
    ASSERT_EQ(x.GetCount(), 2);
    ExpectLine(LineAt(x, 0), 0, 0, 8, 0);
    ExpectLine(LineAt(x, 1), 8, 0, 8, 5);
    EXPECT_EQ(x.GetParam(1), kA);

    // Parallel and offset sideways: a bridge with the bridge bit.
    CQoElemArray p;
    Connect(&p, 0, 0, 10, 0);
    EXPECT_EQ(Connect(&p, 12, 1, 20, 1), 2);
    ASSERT_EQ(p.GetCount(), 3);
    ExpectLine(LineAt(p, 1), 10, 0, 12, 1);
    EXPECT_EQ(p.GetParam(1), kA | 0x80000000L);
    EXPECT_EQ(p.GetParam(2), kA);
}

TEST(QoElemArrayConnect, RetracingAndTurnedBridges) {
    // With the join bit a line running exactly back cancels the last one.
    CQoElemArray r;
    Connect(&r, 0, 0, 10, 0);
    EXPECT_EQ(Connect(&r, 10, 0, 0, 0), 0);
    EXPECT_EQ(r.GetCount(), 0);
    // Without it the line is simply appended.
    Connect(&r, 0, 0, 10, 0);
    EXPECT_EQ(Connect(&r, 10, 0, 0, 0, 0), 1);
    // Folding back inside the last line shortens it.
    CQoElemArray f;
    Connect(&f, 0, 0, 10, 0);
    EXPECT_EQ(Connect(&f, 10, 0, 4, 0), 0);
    ASSERT_EQ(f.GetCount(), 1);
    ExpectLine(LineAt(f, 0), 0, 0, 4, 0);

    // The crossing lies before the last line's start: a turned bridge.
    CQoElemArray t;
    Connect(&t, 0, 0, 10, 0);
    EXPECT_EQ(Connect(&t, -5, -5, -5, 5), 2);
    ASSERT_EQ(t.GetCount(), 3);
    ExpectLine(LineAt(t, 1), 10, 0, -5, -5);
    EXPECT_EQ(t.GetParam(1), kA | 0xC0000000L);
    // ... unless the new line starts on the last line's carrier: the last line is then
    // extended backwards and marked turned.
    CQoElemArray b;
    const DtLine first{{0, 0}, {10, 0}};
    b.AddDt(&first, 3);
    EXPECT_EQ(Connect(&b, -3, 0, -3, 5), 1);
    ASSERT_EQ(b.GetCount(), 2);
    ExpectLine(LineAt(b, 0), 0, 0, -3, 0);
    EXPECT_EQ(b.GetParam(0), 3 | 0xC0000000L);
    ExpectLine(LineAt(b, 1), -3, 0, -3, 5);
}

TEST(QoElemArrayConnect, ArcsAndFullCircles) {
    // An arc running back over the previous arc on the same circle merges into it: -1.
    CQoElemArray c;
    const DtArc e{{0, 0}, 5, 0, 90, 0};
    c.AddDt(&e, 9);
    const DtArc back{{0, 0}, 5, 90, 45, kDtClockwise};
    EXPECT_EQ(c.ConnectDt(&back, kA, 1), -1);
    ASSERT_EQ(c.GetCount(), 1);
    const CQoElem merged = ElemAt(c, 0);
    ASSERT_TRUE(merged.IsArc());
    EXPECT_NEAR(merged.m_Arc.Ae, 45.0, 1e-9);
    EXPECT_EQ(c.GetParam(0), 0);

    // A full circle after a line it crosses twice: the line ends at the first crossing
    // along it and the circle becomes a whole turn starting there.
    CQoElemArray f;
    Connect(&f, -10, 0, 10, 0);
    const DtArc full{{0, 0}, 5, 0, 360, kDtFull};
    EXPECT_EQ(f.ConnectDt(&full, kA, 1), 1);
    ASSERT_EQ(f.GetCount(), 2);
    ExpectLine(LineAt(f, 0), -10, 0, -5, 0);
    const CQoElem turn = ElemAt(f, 1);
    ASSERT_TRUE(turn.IsArc());
    DPoint s{}, t{};
    ASSERT_EQ(turn.GetTipPoint(&s, &t), 1);
    ExpectPoint(s, -5, 0, 1e-9);
    EXPECT_NEAR(turn.m_Arc.GetOpenAngle(), 360.0, 1e-6);

    // A full circle that does not meet the last line cannot be joined.
    CQoElemArray m;
    Connect(&m, -10, 20, 10, 20);
    EXPECT_EQ(m.ConnectDt(&full, kA, 1), -1);
    EXPECT_EQ(m.GetCount(), 1);

    // An arc after a line that it meets at the line's end: appended.
    CQoElemArray j;
    Connect(&j, -10, -5, 0, -5);
    const DtArc up{{0, 0}, 5, 270, 360, 0};
    EXPECT_EQ(j.ConnectDt(&up, kA, 1), 1);
}

// Curves that neither meet nor touch are joined at the crossing of their tangents: the end
// tangent of the last arc and the start tangent of the new curve, both bridges plain.
TEST(QoElemArrayConnect, CurvesJoinedAtTheirTangentsCrossing) {
    const DtArc last{{0, 0}, 5, 0, 90, 0};  // ends at (0, 5) heading for -x
    const DtArc arc{{-10, 10}, 5, 0, 90, 0};  // starts at (-5, 10) heading for +y
    const DtEllipse el{{-10, 10}, 5, 5, 0, 0, 90, 0};
    for (int kind = 0; kind < 2; ++kind) {
        SCOPED_TRACE(kind == 0 ? "arc" : "ellipse");
        CQoElemArray c;
        c.AddDt(&last, 0);
        EXPECT_EQ(kind == 0 ? c.ConnectDt(&arc, kA, 1) : c.ConnectDt(&el, kA, 1), 3);
        ASSERT_EQ(c.GetCount(), 4);
        ExpectLine(LineAt(c, 1), 0, 5, -5, 5, 1e-9);
        ExpectLine(LineAt(c, 2), -5, 5, -5, 10, 1e-9);
        EXPECT_EQ(c.GetParam(1), kA | 0x80000000L);
        EXPECT_EQ(c.GetParam(2), kA | 0x80000000L);
        EXPECT_EQ(c.GetParam(3), kA);
    }
    // An arc whose start turns straight back against the last arc's end: a turned bridge.
    CQoElemArray t;
    t.AddDt(&last, 0);
    const DtArc back{{-3, 10}, 2, 270, 360, 0};  // starts at (-3, 8) heading for +x
    EXPECT_EQ(t.ConnectDt(&back, kA, 1), 2);
    ASSERT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.GetParam(1), kA | 0xC0000000L);
}

// A new curve whose only crossing with the last arc is its own end vanishes: an arc
// leaves the last arc whole (0), an ellipse cuts it there first (0).
TEST(QoElemArrayConnect, CurveEndingOnTheLastArc) {
    const double h = 5.0 * std::sqrt(2.0);  // (h, h) lies at 45 degrees on the last arc
    const DtArc last{{0, 0}, 10, 0, 90, 0};
    const DtArc arc{{h + 10, h}, 10, 90, 180, 0};  // from (h + 10, h + 10) to (h, h)
    const DtEllipse el{{h + 10, h}, 10, 10, 0, 90, 180, 0};
    struct Case {
        const char* name;
        bool ellipse;
        double lastEnd;
    } cases[] = {{"arc", false, 90.0}, {"ellipse", true, 45.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CQoElemArray c;
        c.AddDt(&last, 9);
        EXPECT_EQ(k.ellipse ? c.ConnectDt(&el, kA, 1) : c.ConnectDt(&arc, kA, 1), 0);
        ASSERT_EQ(c.GetCount(), 1);
        const CQoElem e = ElemAt(c, 0);
        ASSERT_TRUE(e.IsArc());
        EXPECT_NEAR(e.m_Arc.Ae, k.lastEnd, 1e-6);
        EXPECT_EQ(c.GetParam(0), 9);
    }
}

// An arc that only grazes the last line (5e-6 off, within ten error distances) still meets
// it: the crossings of an arc with a line are taken with a wider tolerance.
TEST(QoElemArrayConnect, ArcGrazingALineMeetsIt) {
    CQoElemArray c;
    Connect(&c, -10, 0, 10, 0);
    const DtArc graze{{0, 5.000005}, 5, 180, 360, 0};  // from (-5, 5) down to the line and up
    EXPECT_EQ(c.ConnectDt(&graze, kA, 1), 1);
    ASSERT_EQ(c.GetCount(), 2);
    const DtLine cut = LineAt(c, 0);
    EXPECT_NEAR(cut.End.x, 0.0, 0.02);
    EXPECT_NEAR(cut.End.y, 0.0, 1e-5);
    DPoint s{}, t{};
    ElemAt(c, 1).GetTipPoint(&s, &t);
    EXPECT_NEAR(s.x, cut.End.x, 1e-5);
    EXPECT_EQ(qoCalErrDistGet(), 1e-6);  // the wider tolerance ended with the call
}

TEST(QoElemArrayConnect, ElemDispatchesByKind) {
    CQoElemArray c;
    const DPoint p{1, 1};
    EXPECT_EQ(c.ConnectElem(CQoElem(&p), kA), -1);
    const DRect r{{0, 0}, {1, 1}};
    EXPECT_EQ(c.ConnectElem(CQoElem(&r), kA), -1);
    EXPECT_EQ(c.GetCount(), 0);
    const DtLine l{{0, 0}, {1, 0}};
    EXPECT_EQ(c.ConnectElem(CQoElem(&l), kA), 0);
    const DtEllipse el{{2, 0}, 1, 0.5, 0, 180, 360, 0};
    EXPECT_EQ(c.ConnectElemEx(CQoElem(&el), kA, 1), 1);
    EXPECT_EQ(c.GetCount(), 2);
}

// A line that retraces a long chain removes one element after the other; this runs as a
// loop, so the depth of the chain does not matter.
TEST(QoElemArrayConnect, LongRetracedChainDoesNotRecurse) {
    CQoElemArray c;
    constexpr int kCount = 200000;
    for (int i = 0; i < kCount; ++i) {
        const DtLine l{{double(i), 0}, {double(i + 1), 0}};
        c.AddDt(&l, 0);
    }
    EXPECT_EQ(Connect(&c, kCount, 0, -1, 0), 0);
    ASSERT_EQ(c.GetCount(), 1);
    ExpectLine(LineAt(c, 0), 0, 0, -1, 0);
}

}  // namespace
