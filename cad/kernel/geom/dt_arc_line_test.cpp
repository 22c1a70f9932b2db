#include "cad/kernel/geom/dt_arc_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "cad/kernel/geom/dt_arc_line_testing.h"
#include "platform/mfc/exceptions.h"

namespace {

using namespace cad::geom::testing;

TEST(CalArcPPA, ChordsRadiiAndSides) {
    const DPoint s{0, 0};
    const DPoint e{2, 0};
    DtArc out{{7, 7}, 7, 7, 7, 7};
    EXPECT_EQ(CDtArcLine::CalArcPPA(&s, &e, 0.0, &out), 0);
    EXPECT_EQ(CDtArcLine::CalArcPPA(&s, &s, 3.0, &out), 0);
    EXPECT_EQ(CDtArcLine::CalArcPPA(&s, &e, 0.9, &out), 0);  // no arc of that radius
    EXPECT_EQ(out.R, 7.0);                                   // untouched by every refusal

    ASSERT_EQ(CDtArcLine::CalArcPPA(&s, &e, 1.0, &out), 1);
    ExpectPoint(out.Center, 1, 0);
    EXPECT_EQ(out.R, 1.0);
    EXPECT_NEAR(CDtArc(out).GetOpenAngle(), 180.0, 1e-9);
    ASSERT_EQ(CDtArcLine::CalArcPPA(&s, &e, 1.0 + 0.4e-6, &out), 1);
    EXPECT_EQ(out.R, 1.0);  // chord and diameter within e: exactly the half circle

    ASSERT_EQ(CDtArcLine::CalArcPPA(&s, &e, 5.0, &out), 1);
    EXPECT_LT(out.Center.y, 0.0);  // right of the travel
    EXPECT_EQ(out.Condition, kDtClockwise);
    EXPECT_LE(out.Ae, out.As);
    ASSERT_EQ(CDtArcLine::CalArcPPA(&s, &e, -5.0, &out), 1);
    EXPECT_GT(out.Center.y, 0.0);
    EXPECT_EQ(out.Condition, 0);
    EXPECT_LE(out.As, out.Ae);
}

TEST(CalArcPPA, TipsAreTheTwoPointsAndTheArcIsTheShortOne) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    std::uniform_real_distribution<double> grow(0.0, 3.0);
    for (int i = 0; i < 500; ++i) {
        const DPoint s{coord(rng), coord(rng)};
        const DPoint e{coord(rng), coord(rng)};
        const double half = std::hypot(e.x - s.x, e.y - s.y) / 2.0;
        const double r = (half + grow(rng)) * (i % 2 ? 1.0 : -1.0);
        DtArc a;
        ASSERT_EQ(CDtArcLine::CalArcPPA(&s, &e, r, &a), 1);
        const CDtArc arc(a);
        DPoint ts, te;
        ASSERT_EQ(arc.GetTipPoint(&ts, &te), 1);
        ExpectPoint(ts, s.x, s.y, 1e-8);
        ExpectPoint(te, e.x, e.y, 1e-8);
        EXPECT_LE(arc.GetOpenAngle(), 180.0 + 1e-9);
        EXPECT_EQ(arc.IsCW(), r > 0 ? 1 : 0);
        EXPECT_NEAR(arc.R, std::fabs(r), 1e-12);
    }
}

TEST(CDtArcLine, EmptyChain) {
    const CDtArcLine c;
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetLength(), 0.0);
    DPoint p;
    EXPECT_EQ(c.GetTipPoint(&p, &p), 0);
    DRect r{{1, 2}, {3, 4}};
    EXPECT_EQ(c.GetMaxRect(&r), 0);
    EXPECT_EQ(r.Max.y, 4.0);
    DtLine l;
    DtArc a;
    ArcLine i1, i2;
    EXPECT_EQ(c.GetDtLine(0, &l), 0);
    EXPECT_EQ(c.GetDtArc(0, &a), 0);
    EXPECT_EQ(c.GetDt(0, &i1, &i2), 0);
    EXPECT_STREQ(c.GetRuntimeClass()->m_lpszClassName, "CDtArcLine");
    CObject* made = CDtArcLine::kRuntimeClass.CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(VT_RUNTIME_CLASS(CDtArcLine)));
    delete made;
}

TEST(CDtArcLine, PieceFlags) {
    struct Case {
        int items;
        bool closed;
        int index;
        int flags;
    } cases[] = {
        {2, false, 0, 0x31}, {2, false, 1, 0},    {2, true, 0, 0x11},  {2, true, 1, 0x21},
        {1, true, 0, 0x31},  {4, false, 1, 0x01}, {4, false, 2, 0x21}, {4, false, 3, 0},
        {4, true, 3, 0x21},  {4, true, -1, 0},    {4, true, 4, 0},
    };
    for (const Case& c : cases) {
        TestChain chain;
        for (int i = 0; i < c.items; ++i)
            chain.AddPoint(&(const DPoint&)DPoint{i * 1.0, i * i * 1.0}, 0);
        if (c.closed) chain.SetClose(1, 0.0);
        if (c.items == 1 && c.closed) {
            // SetClose does nothing below two items: build the single-item closed chain by
            // closing two and cutting one.
            chain.AddPoint(&(const DPoint&)DPoint{5, 5}, 0);
            chain.SetClose(1, 0.0);
            chain.DelDt(1);
        }
        ArcLine a, b;
        EXPECT_EQ(chain.GetDt(c.index, &a, &b), c.flags) << c.items << c.closed << c.index;
        if (c.closed && c.index == c.items - 1 && c.flags != 0) {
            ExpectPoint(b.Point, 0, 0);  // the closing piece ends at item 0
        }
    }
}

TEST(CDtArcLine, ItemAccessRaisesOnBadIndices) {
    TestChain c = Chain({{{0, 0}, 0}, {{1, 0}, 0}});
    ArcLine it;
    EXPECT_THROW(c.GetDt(2, &it), CInvalidArgException);
    EXPECT_THROW(c.GetDt(-1, &it), CInvalidArgException);
    EXPECT_THROW(c.SetDt(-1, ArcLine{}), CInvalidArgException);
    EXPECT_THROW(c.Remove(1, 2), CInvalidArgException);
    EXPECT_THROW(c.SetCount(-1), CInvalidArgException);
    EXPECT_EQ(c.GetCount(), 2);
    c.SetDt(3, ArcLine{{7, 7}, 1});  // grows with zero items
    ASSERT_EQ(c.GetCount(), 4);
    c.GetDt(2, &it);
    EXPECT_EQ(it.Point.x, 0.0);
    EXPECT_EQ(it.Radius, 0.0);
    c.InsertDt(-1, ArcLine{{9, 9}, 0});  // appends
    c.InsertDt(1, ArcLine{{8, 8}, 0});
    ASSERT_EQ(c.GetCount(), 6);
    c.GetDt(1, &it);
    EXPECT_EQ(it.Point.x, 8.0);
    c.GetDt(5, &it);
    EXPECT_EQ(it.Point.x, 9.0);
    c.Remove(-1, 0);
    EXPECT_EQ(c.GetCount(), 0);
}

TEST(CDtArcLine, AddArcAppendsOneOrTwoItems) {
    struct Case {
        double as, ae;
        int cw;
        int items;
    } cases[] = {{0, 180, 0, 1}, {90, 0, 1, 1}, {0, 270, 0, 2}, {90, -180, 1, 2}};
    for (const Case& k : cases) {
        TestChain c;
        const DPoint centre{1, 1};
        const CDtArc arc(&centre, 2, k.as, k.ae, 0, k.cw);
        DPoint start;
        arc.GetTipPoint(&start, nullptr);
        c.AddPoint(&start, 0);
        ASSERT_EQ(c.AddArc(&arc), k.items);
        ASSERT_EQ(c.GetCount(), 1 + k.items);
        DPoint p;
        double r;
        c.GetPoint(c.GetCount() - 1, &p, &r);
        EXPECT_EQ(r, k.cw ? 2.0 : -2.0);
        EXPECT_NEAR(c.GetLength(), arc.GetLength(), 1e-9);
        if (k.items == 2) {
            c.GetPoint(1, &p, &r);
            const DPoint m = arc.GetMiddlePoint();
            ExpectPoint(p, m.x, m.y);
        }
    }
    TestChain c;
    const DtArc zero{{0, 0}, 0, 0, 90, 0};
    EXPECT_EQ(c.AddArc(&zero), 0);
    EXPECT_EQ(c.GetCount(), 0);
}

TEST(CDtArcLine, TransformsScaleAndMirrorTheRadii) {
    TestChain c = Chain({{{0, 0}, 0}, {{2, 0}, 1.0}, {{2, 2}, -1.0}});
    TestChain twice = c;
    twice *= 2.0;
    ExpectPoint(At(twice, 1).Point, 4, 0);
    EXPECT_EQ(At(twice, 1).Radius, 2.0);
    twice /= 2.0;
    EXPECT_EQ(twice, c);

    TestChain z = c;
    const DPoint f{2, 3};
    const DPoint base{1, 1};
    z.Zoom(&f, &base);
    ExpectPoint(At(z, 2).Point, 3, 4);
    EXPECT_EQ(At(z, 2).Radius, -2.0);

    TestChain m = c;
    const StLine axis{{0, 0}, 90};
    m.Mirr(&axis);
    ExpectPoint(At(m, 1).Point, -2, 0);
    EXPECT_EQ(At(m, 1).Radius, -1.0);
    EXPECT_EQ(At(m, 2).Radius, 1.0);
    EXPECT_NEAR(m.GetLength(), c.GetLength(), 1e-9);

    TestChain t = c;
    const DPoint centre{0, 0};
    t.Rote(&centre, 90);
    ExpectPoint(At(t, 1).Point, 0, 2);
    EXPECT_EQ(At(t, 1).Radius, 1.0);
    const DPoint v{1, -1};
    t += v;
    t -= v;
    t.Prll(&v);
    ExpectPoint(At(t, 0).Point, 1, -1);

    // Equality compares bits: -0.0 is not 0.0.
    TestChain a = Chain({{{0, 0}, 0}, {{1, 0}, 0}});
    TestChain b = Chain({{{-0.0, 0}, 0}, {{1, 0}, 0}});
    EXPECT_NE(a, b);
    EXPECT_EQ(a, TestChain(a));
    b.SetClose(1, 0.0);
    a.SetPoint(0, &(const DPoint&)DPoint{-0.0, 0}, 0.0);
    EXPECT_NE(a, b);  // the close flags differ
}

TEST(CDtArcLine, LengthBoxAndTangents) {
    // A half circle bulging up (counter-clockwise from (2,0) to (0,0)), then a line back.
    TestChain c = Chain({{{0, 0}, 0}, {{2, 0}, 0}, {{0, 0}, -1.0}});
    EXPECT_NEAR(c.GetLength(), 2.0 + M_PI, 1e-12);
    DRect r{{1, 1}, {-1, -1}};
    ASSERT_EQ(c.GetMaxRect(&r), 1);
    EXPECT_NEAR(r.Max.y, 1.0, 1e-12);
    EXPECT_NEAR(r.Min.y, 0.0, 1e-12);
    DRect fromOne{{1, 1}, {-1, -1}};
    ASSERT_EQ(c.GetMaxRect(&fromOne, 1), 1);
    EXPECT_NEAR(fromOne.Min.x, 0.0, 1e-12);
    EXPECT_NEAR(c.GetTangentAngle(1, 0), 90.0, 1e-9);   // leaves (2,0) upwards
    EXPECT_NEAR(c.GetTangentAngle(1, 1), 270.0, 1e-9);  // arrives at (0,0) downwards
    EXPECT_EQ(c.GetTangentAngle(5, 0), 0.0);
    StLine s, e;
    EXPECT_EQ(c.GetTipTangentLine(&s, &e), 1);
    EXPECT_NEAR(s.Angle, 0.0, 1e-12);
    EXPECT_NEAR(e.Angle, 270.0, 1e-9);
}

TEST(CDtArcLine, MergedArcsOfOneCircle) {
    // Four quarter arcs of the unit circle round the origin, counter-clockwise, then a line.
    TestChain c =
        Chain({{{1, 0}, 0}, {{0, 1}, -1}, {{-1, 0}, -1}, {{0, -1}, -1}, {{1, 0}, -1}, {{3, 0}, 0}});
    int i = 0;
    DtArc a;
    ASSERT_EQ(c.GetDtArc(&i, &a), 0x11);  // pieces 0 to 2; the closing quarter adds no bits
    EXPECT_EQ(i, 3);
    const CDtArc full(a);
    EXPECT_EQ(full.IsCircle(0), 1);
    EXPECT_NEAR(full.GetLength(), 2 * M_PI, 1e-9);
    EXPECT_NEAR(std::fabs(full.Ae - full.As), 360.0, 1e-9);

    // Two quarters then a quarter of another circle: the index rests on the last merged one.
    TestChain d = Chain({{{1, 0}, 0}, {{0, 1}, -1}, {{-1, 0}, -1}, {{-2, 1}, -1}});
    i = 0;
    ASSERT_EQ(d.GetDtArc(&i, &a), 0x11);
    EXPECT_EQ(i, 1);
    EXPECT_NEAR(CDtArc(a).GetOpenAngle(), 180.0, 1e-9);
    i = 3;
    EXPECT_EQ(d.GetDtArc(&i, &a), 0);
    CDtLineArc piece;
    i = 0;
    ASSERT_EQ(d.GetDt(&i, &piece), 0x11);
    EXPECT_EQ(piece.GetEtype(), 2);
    i = 5;
    EXPECT_EQ(c.GetDt(&i, &piece), 0);
    EXPECT_EQ(c.GetDt(4, &piece), 0x21);
    EXPECT_EQ(piece.GetEtype(), 1);
}

TEST(CDtArcLine, NormalizeRemovesRepeatedPoints) {
    TestChain c = Chain({{{0, 0}, 0}, {{0, 1e-7}, 0}, {{5, 0}, 0}, {{5, 0}, 0}, {{5, 5}, 0}});
    c.Normalize();
    EXPECT_EQ(c.GetCount(), 3);
    // A closed chain whose last point repeats its first: the last Radius goes to item 0.
    TestChain d = Chain({{{0, 0}, 0}, {{5, 0}, 0}, {{5, 5}, 0}, {{1, 1}, 3.0}}, true);
    d.SetPoint(3, &(const DPoint&)DPoint{0, 0}, 3.0);
    d.Normalize();
    ASSERT_EQ(d.GetCount(), 3);
    EXPECT_EQ(At(d, 0).Radius, 3.0);
    TestChain same = Chain({{{1, 1}, 0}, {{1, 1}, 0}, {{2, 2}, 0}}, true);
    same.SetPoint(2, &(const DPoint&)DPoint{1, 1}, 0);
    same.Normalize();
    EXPECT_EQ(same.GetCount(), 0);
}

TEST(CDtArcLine, DelMiniDataRemovesShortPieces) {
    // An arc of radius 0.6 over a chord of 1, a short line and a long line.
    TestChain c = Chain({{{0, 0}, 0}, {{1, 0}, -0.6}, {{1.05, 0}, 0}, {{10, 0}, 0}});
    TestChain keepArcs = c;
    EXPECT_EQ(keepArcs.DelMiniData(0.1, 0.0), 1);  // the short line only
    ASSERT_EQ(keepArcs.GetCount(), 3);
    ExpectPoint(At(keepArcs, 1).Point, 1.025, 0);  // the line's middle, keeping the arc's radius
    EXPECT_EQ(At(keepArcs, 1).Radius, -0.6);
    DtArc a;
    EXPECT_NE(keepArcs.GetDtArc(0, &a), 0);

    // With a smallest radius of 0.6 the arc is straightened, then kept: its chord is long.
    TestChain straight = c;
    EXPECT_EQ(straight.DelMiniData(0.1, 0.6), 1);
    EXPECT_EQ(At(straight, 1).Radius, 0.0);
    // ... and removed when its chord is at most the shortest length; the piece that then
    // starts at the moved point is not looked at again.
    TestChain gone = c;
    EXPECT_EQ(gone.DelMiniData(1.0, 0.6), 1);
    ASSERT_EQ(gone.GetCount(), 3);
    ExpectPoint(At(gone, 0).Point, 0.5, 0);
    // A smallest radius of 0 straightens nothing.
    TestChain none = c;
    EXPECT_EQ(none.DelMiniData(1.0, 0.0), 1);
    EXPECT_EQ(At(none, 1).Radius, -0.6);

    // A short closing piece is merged into item 0.
    TestChain closed = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}, {{0, 0.05}, 0}}, true);
    EXPECT_EQ(closed.DelMiniData(0.1, 0.0), 1);
    ASSERT_EQ(closed.GetCount(), 3);
    ExpectPoint(At(closed, 0).Point, 0, 0.025);
    EXPECT_EQ(closed.IsClose(), 1);
}

TEST(CDtArcLine, UpdateEndPointKeepsOrDropsThePiece) {
    TestChain c = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
    const DPoint ahead{5, 0};
    EXPECT_EQ(TestChain::UpdateEndPoint(&c, 0, &ahead), 1);
    ExpectPoint(At(c, 1).Point, 5, 0);
    const DPoint behind{-1, 0};
    EXPECT_EQ(TestChain::UpdateEndPoint(&c, 0, &behind), 0);  // behind the start: items 1 and 0 go
    EXPECT_EQ(c.GetCount(), 1);

    // An arc whose new end flips its direction is dropped; one that keeps it is kept.
    TestChain a = Chain({{{0, 0}, 0}, {{2, 0}, 0}, {{4, 0}, 1.5}});
    const DPoint near{4, 0.1};
    EXPECT_EQ(TestChain::UpdateEndPoint(&a, 1, &near), 1);
    const DPoint far{20, 0};
    EXPECT_EQ(TestChain::UpdateEndPoint(&a, 1, &far), 0);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(TestChain::UpdateEndPoint(&a, 5, &far), 1);  // no such piece
}

TEST(CDtArcLine, CutElemAndSortCrossPoint) {
    TestChain c = Chain({{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, 0}});
    DPoint pts[] = {{7, 0}, {0, 0}, {3, 0}, {5, 1}, {10, 0}};
    TestChain::SortCrossPoint(&c, 0, pts, 5);
    EXPECT_EQ(pts[0].x, 0.0);
    EXPECT_EQ(pts[4].x, 10.0);
    EXPECT_EQ(TestChain::CutElem(&c, 0, pts, 5), 2);  // tips and the point off the line skipped
    ASSERT_EQ(c.GetCount(), 5);
    ExpectPoint(At(c, 1).Point, 3, 0);
    ExpectPoint(At(c, 2).Point, 7, 0);
    EXPECT_EQ(TestChain::CutElem(&c, 9, pts, 5), 0);

    // Cut points of an arc take its signed radius and stay on its circle.
    TestChain a = Chain({{{-1, 0}, 0}, {{1, 0}, 1.0}});
    const double s = std::sqrt(0.5);
    DPoint on[] = {{s, s}, {-s, s}};
    TestChain::SortCrossPoint(&a, 0, on, 2);
    ExpectPoint(on[0], -s, s);  // clockwise from (-1,0) over the top
    EXPECT_EQ(TestChain::CutElem(&a, 0, on, 2), 2);
    ASSERT_EQ(a.GetCount(), 4);
    EXPECT_EQ(At(a, 2).Radius, 1.0);
    EXPECT_NEAR(a.GetLength(), M_PI, 1e-9);
}

TEST(CDtArcLine, ClosseCloseDeleteCutsBackToTheLastSelfCrossing) {
    // A lead-in from (-5,0), a square from (0,0) round to (2,-2) crossing the first side at
    // (2,0).
    TestChain c =
        Chain({{{-5, 0}, 0}, {{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}, {{2, 4}, 0}, {{2, -2}, 0}});
    c.ClosseCloseDelete();
    ASSERT_EQ(c.GetCount(), 5);
    ExpectPoint(At(c, 0).Point, 2, 0);
    ExpectPoint(At(c, 4).Point, 2, 0);
    EXPECT_EQ(c.IsClose(), 0);
    EXPECT_NEAR(c.GetLength(), 2 + 4 + 2 + 4, 1e-9);

    // Without a self-crossing everything but the first piece goes.
    TestChain open = Chain({{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 0}});
    open.ClosseCloseDelete();
    EXPECT_EQ(open.GetCount(), 1);
}

TEST(CDtArcLine, RealShapesLengthsAndBoxes) {
    for (const auto& sh : LoadShapes()) {
        const TestChain c = BuildChain(sh);
        EXPECT_EQ(c.IsClose(), sh.closed ? 1 : 0) << sh.name;
        EXPECT_NEAR(c.GetLength(), sh.length, 1e-9 * sh.length) << sh.name;
        DRect r{{1, 1}, {-1, -1}};
        ASSERT_EQ(c.GetMaxRect(&r), 1);
        EXPECT_NEAR(r.Min.x, sh.box.Min.x, 1e-9) << sh.name;
        EXPECT_NEAR(r.Min.y, sh.box.Min.y, 1e-9) << sh.name;
        EXPECT_NEAR(r.Max.x, sh.box.Max.x, 1e-9) << sh.name;
        EXPECT_NEAR(r.Max.y, sh.box.Max.y, 1e-9) << sh.name;
    }
}

}  // namespace
