#include "cad/kernel/search/qo_sch_loop_dtb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_group_sch_testing.h"

namespace {

using cad::search::testing::GroupFigure;

class SchLoopDtb : public GroupFigure {
protected:
    // The first element and the candidate of a corner case, each with its pick.
    struct Pair {
        const char* what;
        long first;
        DPoint firstPick;
        long k;
        DPoint pick;
    };
    void SetUp() override {
        GroupFigure::SetUp();
        ASSERT_GE(loop.Open(&fig), 0);
    }
    void TearDown() override { loop.Close(); }
    // Adds the figure's element n picked at p.
    int Add(long n, DPoint p) {
        CQoDtbRecord k = Read(n);
        return loop.ElemAdd(p, &k, 1);
    }
    int Check(long n, DPoint p) {
        CQoDtbRecord k = Read(n);
        int step = 1;
        const int r = loop.LoopElemCheck(&p, &k, step);
        checked = k;
        return r;
    }
    static DtLine LineOf(const CQoDtbRecord& rec) {
        DtLine l{};
        rec.GetDtLine(&l);
        return l;
    }
    DtLine Stored(int n) {
        CQoDtbRecord rec;
        EXPECT_GE(loop.Read(n, &rec, nullptr, nullptr, nullptr, nullptr), 0);
        return LineOf(rec);
    }
    // A solid line: the style of the trace's own pieces, which collinear lines must share
    // to merge.
    long SolidLine(DPoint a, DPoint b) {
        CQoDtbRecord rec;
        const DtLine l{a, b};
        rec.SetDtLine(&l);
        rec.SetLayNo(1);
        const LinAttr solid{1, 3, 0, 0, 0, 0};
        rec.SetLineAttr(&solid);
        return ctrl->Write(no, rec);
    }
    DtLine Current() { return loop.RefCurRecord() != nullptr ? LineOf(*loop.RefCurRecord()) : DtLine{}; }
    long Ellipse(const DtEllipse& e) {
        CQoDtbRecord rec;
        rec.SetDtEllipse(&e);
        return Write(rec);
    }
    static std::vector<DPoint> PointsOf(const CQoDtbRecord& rec) {
        CDtPolyLine pl;
        std::vector<DPoint> out;
        if (rec.GetDtPolyLine(&pl) == 0) return out;
        for (int i = 0; i < pl.GetCount(); ++i) {
            DPoint p{};
            pl.GetPoint(i, &p);
            out.push_back(p);
        }
        return out;
    }

    CQoSchLoopDtb loop;
    CQoDtbRecord checked;
};

void ExpectPoint(const DPoint& p, DPoint want) {
    EXPECT_NEAR(p.x, want.x, 1e-6);
    EXPECT_NEAR(p.y, want.y, 1e-6);
}

void ExpectPoints(const std::vector<DPoint>& pts, const std::vector<DPoint>& want) {
    ASSERT_EQ(pts.size(), want.size());
    for (std::size_t i = 0; i < pts.size(); ++i) ExpectPoint(pts[i], want[i]);
}

void ExpectLine(const DtLine& l, DtLine want) {
    EXPECT_NEAR(l.Start.x, want.Start.x, 1e-9);
    EXPECT_NEAR(l.Start.y, want.Start.y, 1e-9);
    EXPECT_NEAR(l.End.x, want.End.x, 1e-9);
    EXPECT_NEAR(l.End.y, want.End.y, 1e-9);
}

TEST_F(SchLoopDtb, FourOverhangingLinesCloseASquare) {
    const long a = Line({-2, 0}, {12, 0}), b = Line({10, -2}, {10, 12}), c = Line({12, 10}, {-2, 10}),
               d = Line({0, 12}, {0, -2});
    EXPECT_EQ(Add(a, {1, 0}), 0);
    EXPECT_EQ(Add(b, {10, 5}), 0);
    EXPECT_EQ(Add(c, {5, 10}), 0);
    // The last side crosses the first one: both are cut there and the loop is closed.
    EXPECT_EQ(Add(d, {0, 5}), 0);
    ASSERT_EQ(loop.GetCount(), 4);
    ExpectLine(Stored(1), {{0, 0}, {10, 0}});
    ExpectLine(Stored(2), {{10, 0}, {10, 10}});
    ExpectLine(Stored(3), {{10, 10}, {0, 10}});
    ExpectLine(Stored(4), {{0, 10}, {0, 0}});
    EXPECT_EQ(loop.IsLoopFirstPoint(Current().End), 1);
    // Every stored piece names the element it was cut from.
    EXPECT_EQ(loop.LoopFindElemNoCheck(no, static_cast<int>(c)), 1);
    CQoDtbRecord last;
    ASSERT_EQ(loop.GetLastElem(last), 1);
    EXPECT_EQ(last.GetLineAttr()->Tipe, CQoSchLoopDtb::kTipCurrent);
}

TEST_F(SchLoopDtb, FirstElementIsOrientedByThePick) {
    const long a = Line({0, 0}, {10, 0});
    EXPECT_EQ(Add(a, {9, 0}), 0);
    ExpectLine(Current(), {{10, 0}, {0, 0}});
    EXPECT_EQ(loop.IsLoopFirstPoint({10, 0}), 1);

    // Polylines: an open one picked near its far end is reversed; a closed one starts at
    // the segment picked.
    const long open = Poly({{0, 0}, {10, 0}, {10, 10}}), closed = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    struct Case {
        long n;
        DPoint pick;
        DPoint start;
    } cases[] = {{open, {1, 0.5}, {0, 0}}, {open, {10.5, 8}, {10, 10}}, {closed, {10.5, 3}, {10, 0}}};
    for (const Case& t : cases) {
        loop.Reset();
        ASSERT_EQ(Add(t.n, t.pick), 0);
        // Point 0: a closed polyline has no tips.
        CDtPolyLine pl;
        ASSERT_NE(loop.RefCurRecord()->GetDtPolyLine(&pl), 0);
        DPoint s{};
        pl.GetPoint(0, &s);
        EXPECT_NEAR(s.x, t.start.x, 1e-9) << t.pick.x;
        EXPECT_NEAR(s.y, t.start.y, 1e-9) << t.pick.x;
    }
}

// The corner rules after a line (0, 0)-(10, 0) picked at its start.
TEST_F(SchLoopDtb, PairRulesAfterALine) {
    const long first = Line({0, 0}, {10, 0});
    const long crossing = Line({8, -5}, {8, 5}), beyond = Line({12, -5}, {12, 5});
    const long onward = SolidLine({10, 0}, {20, 0}), dashed = Line({10, 0}, {20, 0});
    const long back = Line({4, 0}, {7, 0});
    const long halfCircle = Arc({5, 0}, 3, 0, 180);
    // Leaves the line's end upwards; its circle meets the line's carrier again at (20, 0).
    const long leaving = Arc({15, 0}, 5, 180, 90, kDtClockwise);
    // Leaves the line's end upwards and comes down on the line again at (4, 0).
    const long recrossing = Arc({7, 0}, 3, 0, 180);
    struct Case {
        const char* what;
        long k;
        DPoint pick;
        std::uint32_t condition;
        int result;
        DPoint currentEnd;
    } cases[] = {
        {"crossing", crossing, {8, 3}, 1, 0, {8, 0}},
        {"extension refused", beyond, {12, 3}, 1, -2, {10, 0}},
        {"extension", beyond, {12, 3}, 1 | CQoSchLoopDtb::kExtend, 0, {12, 0}},
        {"nearer circle crossing", halfCircle, {7, 2}, 1, 0, {8, 0}},
        {"other circle crossing", halfCircle, {3, 2}, 1, 0, {2, 0}},
        {"arc leaving the end", leaving, {11.5, 3.5}, 1, 0, {10, 0}},
        {"arc leaving the end, extension",
         leaving,
         {11.5, 3.5},
         1 | CQoSchLoopDtb::kExtend,
         0,
         {10, 0}},
        {"arc back over the line, picked near the end", recrossing, {9.6, 1.5}, 1, 0, {10, 0}},
        {"arc back over the line, picked near its return", recrossing, {4.4, 1.5}, 1, 0, {4, 0}},
        {"collinear merge", onward, {15, 0}, 1, 1, {20, 0}},
        {"collinear of another style", dashed, {15, 0}, 1, 0, {10, 0}},
        {"collinear kept apart", onward, {15, 0}, 1 | CQoSchLoopDtb::kNoMerge, 0, {10, 0}},
        {"overlap refused", back, {5, 0}, 1, -3, {10, 0}},
        {"overlap accepted", back, {5, 0}, 1 | CQoSchLoopDtb::kAcceptOverlap, 0, {10, 0}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        loop.Reset();
        loop.SetCondition(t.condition);
        ASSERT_EQ(Add(first, {1, 0}), 0);
        EXPECT_EQ(Check(t.k, t.pick), t.result);
        ExpectLine(Current(), {{0, 0}, t.currentEnd});
        // The current element is marked over an accepted overlap.
        const std::uint8_t tipe = loop.RefCurRecord()->GetLineAttr()->Tipe;
        if ((t.condition & CQoSchLoopDtb::kAcceptOverlap) != 0) {
            EXPECT_EQ(tipe, CQoSchLoopDtb::kTipOverlap);
        }
    }
    // The cut candidate starts at the corner and keeps the side of the pick.
    loop.Reset();
    loop.SetCondition(1);
    ASSERT_EQ(Add(first, {1, 0}), 0);
    ASSERT_EQ(Check(crossing, {8, -3}), 0);
    ExpectLine(LineOf(checked), {{8, 0}, {8, -5}});
}

TEST_F(SchLoopDtb, AFullEllipseClosesByItself) {
    CQoDtbRecord rec;
    const DtEllipse e{{0, 0}, 6, 3, 30, 0, 360, kDtFull};
    rec.SetDtEllipse(&e);
    const long n = Write(rec);
    EXPECT_EQ(Add(n, {6, 0}), 2);
    EXPECT_EQ(loop.GetCount(), 1);
    EXPECT_EQ(Check(n, {6, 0}), 2);
}

TEST_F(SchLoopDtb, ALineMeetsAnEllipseAtTheCrossingNearerThePick) {
    CQoDtbRecord rec;
    const DtEllipse e{{0, 0}, 6, 3, 0, 0, 360, kDtFull};
    rec.SetDtEllipse(&e);
    const long ellipse = Write(rec);
    const long line = Line({-10, 0}, {0, 0});
    ASSERT_EQ(Add(line, {-9, 0}), 0);
    // The line runs into the ellipse at (-6, 0); the part towards the pick remains.
    EXPECT_EQ(Check(ellipse, {-5, 2}), 0);
    ExpectLine(Current(), {{-10, 0}, {-6, 0}});
    DPoint ks{}, ke{};
    ASSERT_NE(checked.GetTipPoint(&ks, &ke), 0);
    EXPECT_NEAR(ks.x, -6, 1e-9);
    EXPECT_NEAR(ks.y, 0, 1e-9);
    EXPECT_GT(checked.GetLength(), 0.0);
}

TEST_F(SchLoopDtb, ARefusedCandidateLeavesTheCurrentElementAsItWas) {
    loop.SetCondition(1 | CQoSchLoopDtb::kExtend);
    const std::vector<std::pair<DtLine, DPoint>> trace{
        {{{0, 0}, {10, 0}}, {1, 0}},  {{{10, 0}, {10, 10}}, {10, 5}}, {{{10, 10}, {4, 10}}, {7, 10}},
        {{{4, 10}, {4, 5}}, {4, 7}}, {{{4, 5}, {8, 5}}, {6, 5}}};
    for (const auto& [l, pick] : trace) ASSERT_EQ(Add(Line(l.Start, l.End), pick), 0);
    // Reaching x = 12 would lengthen the current side across the second one.
    const long beyond = Line({12, 2}, {12, 4});
    EXPECT_EQ(Add(beyond, {12, 3}), -4);
    ExpectLine(Current(), {{4, 5}, {8, 5}});
    EXPECT_EQ(loop.GetCount(), 5);
    ExpectLine(Stored(5), {{4, 5}, {8, 5}});
    // The trace goes on from where it was.
    EXPECT_EQ(Add(Line({8, 5}, {8, 2}), {8, 3}), 0);
    ExpectLine(Stored(5), {{4, 5}, {8, 5}});
}

TEST_F(SchLoopDtb, StepBackRestoresTheSourceExtent) {
    const long a = Line({0, 0}, {10, 0}), b = Line({8, -5}, {8, 5});
    ASSERT_EQ(Add(a, {1, 0}), 0);
    ASSERT_EQ(Add(b, {8, 3}), 0);
    ExpectLine(Stored(1), {{0, 0}, {8, 0}});
    EXPECT_EQ(loop.ElemBack(1, 1), 0);
    EXPECT_EQ(loop.GetCount(), 1);
    ExpectLine(Current(), {{0, 0}, {10, 0}});
    ExpectLine(Stored(1), {{0, 0}, {10, 0}});
    // Past the first element the loop is empty.
    EXPECT_EQ(loop.ElemBack(1, 1), 0);
    EXPECT_EQ(loop.RefCurRecord(), nullptr);
}

TEST_F(SchLoopDtb, BindListAndPassPoints) {
    SchElem e{ctrl->GetPtr(no), 3, 0.0};
    EXPECT_EQ(loop.AddBindElem(e), 0);
    EXPECT_EQ(loop.FindBindElem(e), 0);
    EXPECT_EQ(loop.FindBindElem(SchElem{ctrl->GetPtr(no), 4, 0.0}), -1);
    EXPECT_EQ(loop.DelBindElem(-1), 1);
    EXPECT_EQ(loop.GetBindElemCount(), 0);

    const long a = Line({0, 0}, {10, 0});
    ASSERT_EQ(Add(a, {1, 0}), 0);
    EXPECT_EQ(loop.PassPointAdd(1, {10, 0}), 1);  // already there: nothing added
    EXPECT_EQ(loop.GetCount(), 1);
    EXPECT_EQ(loop.PassPointAdd(1, {10, 5}), 0);
    EXPECT_EQ(loop.GetCount(), 2);
    ExpectLine(Current(), {{10, 0}, {10, 5}});
    EXPECT_EQ(loop.RefCurRecord()->GetLineAttr()->Style, 1);
}

TEST_F(SchLoopDtb, AGapIsBridgedByAConnectingLine) {
    const long a = Line({0, 0}, {10, 0}), apart = Line({12, 2}, {12, 8});
    ASSERT_EQ(Add(a, {1, 0}), 0);
    EXPECT_EQ(Add(apart, {12, 5}), -2);  // without bridging
    EXPECT_EQ(loop.GetCount(), 1);
    loop.SetCondition(1 | CQoSchLoopDtb::kBridge);
    // The bridge runs to the candidate's end nearer to the pick.
    EXPECT_EQ(Add(apart, {12, 6}), 0);
    ASSERT_EQ(loop.GetCount(), 3);
    ExpectLine(Stored(2), {{10, 0}, {12, 8}});
    ExpectLine(Stored(3), {{12, 8}, {12, 2}});
    CQoDtbRecord bridge;
    int dtb = 0, elem = -1;
    ASSERT_GE(loop.Read(2, &bridge, nullptr, &dtb, &elem, nullptr), 0);
    EXPECT_EQ(bridge.GetLineAttr()->Style, 1);
    EXPECT_EQ(elem, 0);  // drawn by the search itself
    // The stored piece of the candidate is found by its source and start tangent.
    CQoDtbRecord piece = Read(apart);
    EXPECT_EQ(loop.LoopFindElem(piece), 0);
    const DtLine reversed{{12, 8}, {12, 2}};
    piece.SetDtLine(&reversed);
    EXPECT_EQ(loop.LoopFindElem(piece), 1);
    EXPECT_EQ(loop.LoopFindElemNoCheck(no, static_cast<int>(apart)), 1);
}

TEST_F(SchLoopDtb, ARefusalAfterABridgeKeepsTheBridgeAsTheCurrentElement) {
    loop.SetCondition(1 | CQoSchLoopDtb::kBridge);
    const std::vector<std::pair<DtLine, DPoint>> trace{
        {{{0, 0}, {10, 0}}, {1, 0}}, {{{10, 0}, {10, 10}}, {10, 5}}, {{{10, 10}, {4, 10}}, {7, 10}},
        {{{4, 10}, {4, 2}}, {4, 7}}};
    for (const auto& [l, pick] : trace) ASSERT_EQ(Add(Line(l.Start, l.End), pick), 0);
    // The bridge to the candidate crosses the second side: the candidate is refused, and
    // the bridge already stored stays the current element.
    EXPECT_EQ(Add(Line({14, 5}, {14, 8}), {14, 5.5}), -4);
    ASSERT_EQ(loop.GetLastRecNo(), 5);
    ExpectLine(Stored(5), {{4, 2}, {14, 5}});
    ExpectLine(Current(), {{4, 2}, {14, 5}});
    EXPECT_EQ(loop.IsLoopFirstPoint({0, 0}), 1);
}

// The corner rules after the quarter arc about (0, 0) of radius 5 from (5, 0) to (0, 5).
TEST_F(SchLoopDtb, PairRulesAfterAnArc) {
    const long quarter = Arc({0, 0}, 5, 0, 90);
    const long chord = Line({3, -1}, {3, 8}), beyond = Line({-3, -8}, {-3, 8});
    const long crossingArc = Arc({0, 10}, 6, 180, 360), sameCircle = Arc({0, 0}, 5, 0, 360, kDtFull);
    const double up = std::atan2(4.0, 3.0) * 180 / M_PI;
    const double meet = std::atan2(4.45, std::sqrt(25 - 4.45 * 4.45)) * 180 / M_PI;
    struct Case {
        const char* what;
        long k;
        DPoint pick;
        std::uint32_t condition;
        int result;
        double endAngle;
    } cases[] = {
        {"line across the arc", chord, {3, 7}, 1, 0, up},
        {"line beyond the arc", beyond, {-3, 6}, 1, -2, 90},
        {"line reached by the circle", beyond, {-3, 6}, 1 | CQoSchLoopDtb::kExtend, 0, 180 - up},
        {"crossing arc", crossingArc, {4.2, 5.8}, 1, 0, meet},
        {"the same circle merges", sameCircle, {-5, 0}, 1, 1, 360},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        loop.Reset();
        loop.SetCondition(t.condition);
        ASSERT_EQ(Add(quarter, {5, 0.5}), 0);
        EXPECT_EQ(Check(t.k, t.pick), t.result);
        DtArc c{};
        ASSERT_EQ(loop.RefCurRecord()->GetDtArc(&c), 1);
        EXPECT_NEAR(c.As, 0.0, 1e-9);
        EXPECT_NEAR(c.Ae, t.endAngle, 1e-6);
        if (t.result == 0) {
            // The candidate starts where the arc now ends.
            DPoint ks{}, ce{};
            checked.GetTipPoint(&ks, nullptr);
            loop.RefCurRecord()->GetTipPoint(nullptr, &ce);
            EXPECT_NEAR(ks.x, ce.x, 1e-6);
            EXPECT_NEAR(ks.y, ce.y, 1e-6);
        }
    }
}

// The corner rules where a polyline meets the current element; the first element is
// picked at its start.
TEST_F(SchLoopDtb, PairRulesWithPolylines) {
    const long line = Line({0, 0}, {10, 0});
    const long poly = Poly({{0, 0}, {10, 0}, {10, 10}});
    const long crossingPoly = Poly({{8, -5}, {8, 5}, {15, 5}});
    const long leavingPoly = Poly({{10, 0}, {10, 5}, {15, 5}});
    const long apartPoly = Poly({{12, 3}, {12, 8}, {18, 8}});
    const long across = Poly({{5, 5}, {15, 5}, {15, 8}});
    const long highLine = Line({5, 14}, {15, 14});
    const long farPoly = Poly({{5, 8}, {15, 8}, {15, 12}}), shortPoly = Poly({{0, 0}, {10, 0}, {10, 5}});
    const long lowArc = Arc({10, 10}, 3, 200, 340);
    const long quarter = Arc({0, 0}, 5, 0, 90), upright = Poly({{3, 3}, {3, 8}, {8, 8}});
    constexpr std::uint32_t kExtend = 1 | CQoSchLoopDtb::kExtend;
    struct Case : Pair {
        std::uint32_t condition;
        int result;
        std::vector<DPoint> current;  // the current element's points afterwards
        std::vector<DPoint> cut;      // the candidate's points afterwards
    } cases[] = {
        {{"line, crossing polyline", line, {1, 0}, crossingPoly, {8, 3}}, 1, 0, {{0, 0}, {8, 0}},
         {{8, 0}, {8, 5}, {15, 5}}},
        {{"line, polyline leaving its end", line, {1, 0}, leavingPoly, {10, 3}}, 1, 0, {{0, 0}, {10, 0}},
         {{10, 0}, {10, 5}, {15, 5}}},
        {{"line, polyline apart", line, {1, 0}, apartPoly, {12, 3.5}}, 1, -2, {{0, 0}, {10, 0}}, {}},
        // The first segment's backward extension reaches the line; its first point moves.
        {{"line, polyline reached backwards", line, {1, 0}, apartPoly, {12, 3.5}}, kExtend, 0, {{0, 0}, {12, 0}},
         {{12, 0}, {12, 8}, {18, 8}}},
        {{"polyline, crossing polyline", poly, {1, 0}, across, {13, 5}}, 1, 0, {{0, 0}, {10, 0}, {10, 5}},
         {{10, 5}, {15, 5}, {15, 8}}},
        {{"polyline, polyline apart", shortPoly, {1, 0}, farPoly, {6, 8}}, 1, -2, {{0, 0}, {10, 0}, {10, 5}}, {}},
        // The last segment and the candidate's first segment both reach their crossing.
        {{"polyline, polyline reached", shortPoly, {1, 0}, farPoly, {6, 8}}, kExtend, 0, {{0, 0}, {10, 0}, {10, 8}},
         {{10, 8}, {15, 8}, {15, 12}}},
        {{"polyline, crossing arc", poly, {1, 0}, lowArc, {11, 7.5}}, 1, 0, {{0, 0}, {10, 0}, {10, 7}},
         {{10, 7}, {10 + 3 * std::cos(340 * M_PI / 180), 10 + 3 * std::sin(340 * M_PI / 180)}}},
        {{"arc, crossing polyline", quarter, {5, 0.5}, upright, {3, 6}}, 1, 0, {{5, 0}, {3, 4}},
         {{3, 4}, {3, 8}, {8, 8}}},
        {{"polyline, line beyond", poly, {1, 0}, highLine, {12, 14}}, 1, -2, {{0, 0}, {10, 0}, {10, 10}}, {}},
        // The last segment is lengthened up to the line.
        {{"polyline, line reached", poly, {1, 0}, highLine, {12, 14}}, kExtend, 0, {{0, 0}, {10, 0}, {10, 14}},
         {{10, 14}, {15, 14}}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        loop.Reset();
        loop.SetCondition(t.condition);
        ASSERT_EQ(Add(t.first, t.firstPick), 0);
        EXPECT_EQ(Check(t.k, t.pick), t.result);
        const CQoDtbRecord& cur = *loop.RefCurRecord();
        DPoint cs{}, ce{};
        if (cur.IsLineType() || cur.IsArcType()) {
            cur.GetTipPoint(&cs, &ce);
            ExpectPoints({cs, ce}, t.current);
        } else {
            ExpectPoints(PointsOf(cur), t.current);
        }
        if (t.result != 0) continue;
        if (checked.IsLineType() || checked.IsArcType()) {
            DPoint ks{}, ke{};
            checked.GetTipPoint(&ks, &ke);
            ExpectPoints({ks, ke}, t.cut);
        } else {
            ExpectPoints(PointsOf(checked), t.cut);
        }
    }
}

TEST_F(SchLoopDtb, APolylineClosesTheLoopAcrossTheFirstElement) {
    ASSERT_EQ(Add(Line({0, 0}, {10, 0}), {1, 0}), 0);
    ASSERT_EQ(Add(Line({10, 0}, {10, 10}), {10, 5}), 0);
    ASSERT_EQ(Add(Line({10, 10}, {0, 10}), {5, 10}), 0);
    // Its last segment crosses the first side at (2, 0): both are cut there.
    const long hook = Poly({{0, 10}, {0, 5}, {2, 5}, {2, -3}});
    EXPECT_EQ(Add(hook, {0, 7}), 0);
    CQoDtbRecord stored;
    ASSERT_GE(loop.Read(4, &stored, nullptr, nullptr, nullptr, nullptr), 0);
    ExpectPoints(PointsOf(stored), {{0, 10}, {0, 5}, {2, 5}, {2, 0}});
    ExpectPoints(PointsOf(*loop.RefCurRecord()), {{0, 10}, {0, 5}, {2, 5}, {2, 0}});
    ExpectLine(Stored(1), {{2, 0}, {10, 0}});
    ExpectPoint(loop.GetLoopFirst(), {2, 0});
    EXPECT_EQ(loop.IsLoopFirstPoint({2, 0}), 1);
}

// Ellipse corners: over the carriers only under the extension mode; a candidate ending
// within the error distance of the current end is joined there.
TEST_F(SchLoopDtb, PairRulesWithEllipses) {
    const long shortLine = Line({-10, 0}, {-8, 0});
    const long leftHalf = Ellipse({{0, 0}, 6, 3, 0, 90, 270, 0});
    const long line = Line({0, 0}, {10, 0});
    // Its start (10.005, 0) misses the line's end by less than 0.01.
    const long nearly = Ellipse({{10.005, 3}, 3, 2, 90, 180, 360, 0});
    const long rightHalf = Ellipse({{0, 0}, 6, 3, 0, 270, 90, 0});
    const long chordLine = Line({3, -5}, {3, 5});
    const double y = 3 * std::sqrt(0.75);
    struct Case : Pair {
        std::uint32_t condition;
        double errDist;
        int result;
        DPoint currentEnd;
        DPoint cutStart;
    } cases[] = {
        {{"line short of an ellipse", shortLine, {-9.5, 0}, leftHalf, {-5, 2}}, 1, 0, -2, {-8, 0}, {}},
        {{"line reaching the ellipse", shortLine, {-9.5, 0}, leftHalf, {-5, 2}}, 1 | CQoSchLoopDtb::kExtend, 0, 0,
         {-6, 0}, {-6, 0}},
        {{"ellipse ending apart", line, {1, 0}, nearly, {11, -1}}, 1, 0, -2, {10, 0}, {}},
        {{"ellipse ending at the line's end", line, {1, 0}, nearly, {11, -1}}, 1, 0.01, 0, {10, 0}, {10, 0}},
        {{"ellipse, line across it", rightHalf, {0.5, -3}, chordLine, {3, 4}}, 1, 0, 0, {3, y}, {3, y}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        loop.Reset();
        loop.SetCondition(t.condition);
        loop.SetErrDist(t.errDist > 0 ? t.errDist : qoCalErrDistGet());
        ASSERT_EQ(Add(t.first, t.firstPick), 0);
        EXPECT_EQ(Check(t.k, t.pick), t.result);
        DPoint ce{};
        ASSERT_NE(loop.RefCurRecord()->GetTipPoint(nullptr, &ce), 0);
        ExpectPoint(ce, t.currentEnd);
        if (t.result != 0) continue;
        DPoint ks{};
        ASSERT_NE(checked.GetTipPoint(&ks, nullptr), 0);
        EXPECT_NEAR(ks.x, t.cutStart.x, 1e-2);
        EXPECT_NEAR(ks.y, t.cutStart.y, 1e-2);
    }
    loop.SetErrDist(qoCalErrDistGet());
}

// An arc and an ellipse meet where they cross on both: the current one ends and the
// candidate starts at a point of both.
TEST_F(SchLoopDtb, ArcsAndEllipsesMeetWhereTheyCross) {
    const DtEllipse small{{5, 5}, 3, 2, 0, 0, 360, kDtFull};
    const DtEllipse right{{0, 0}, 6, 3, 0, 270, 90, 0};
    const DtArc circle{{6, 0}, 2, 90, 270, 0};
    auto onEllipse = [](const DtEllipse& e, const DPoint& p) {
        const double u = (p.x - e.Center.x) / e.Rl, v = (p.y - e.Center.y) / e.Rs;
        return u * u + v * v;
    };
    struct Case : Pair {
        const DtEllipse* ellipse;  // the point lies on it
        DPoint centre;             // and this far from the centre
        double radius;
    } cases[] = {
        {{"arc, ellipse", Arc({0, 0}, 5, 0, 90), {5, 0.5}, Ellipse(small), {3, 6}}, &small, {0, 0}, 5},
        {{"ellipse, arc", Ellipse(right), {0.5, -3}, Arc(circle.Center, circle.R, circle.As, circle.Ae),
         {5, 2}}, &right, {6, 0}, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        loop.Reset();
        ASSERT_EQ(Add(t.first, t.firstPick), 0);
        EXPECT_EQ(Check(t.k, t.pick), 0);
        DPoint ce{}, ks{};
        ASSERT_NE(loop.RefCurRecord()->GetTipPoint(nullptr, &ce), 0);
        ASSERT_NE(checked.GetTipPoint(&ks, nullptr), 0);
        ExpectPoint(ks, ce);
        EXPECT_NEAR(onEllipse(*t.ellipse, ce), 1.0, 1e-6);
        EXPECT_NEAR(std::hypot(ce.x - t.centre.x, ce.y - t.centre.y), t.radius, 1e-6);
        // Of the two crossings, the one nearer to the pick.
        EXPECT_GT(ce.y, 0.0);
    }
}

TEST_F(SchLoopDtb, ALoopStartedFromAPoint) {
    const long line = Line({0, 0}, {10, 0});
    // The element is cut at the point's foot towards the pick; a connecting line from the
    // point becomes the first element, unless bit 0x2.
    ASSERT_EQ(loop.StartPointAdd(1, {5, -3}), 0);
    EXPECT_EQ(Add(line, {8, 0}), 0);
    ASSERT_EQ(loop.GetCount(), 2);
    ExpectLine(Stored(1), {{5, -3}, {5, 0}});
    ExpectLine(Stored(2), {{5, 0}, {10, 0}});
    EXPECT_EQ(loop.IsLoopFirstPoint({5, -3}), 1);

    loop.Reset();
    loop.SetCondition(1 | CQoSchLoopDtb::kNoLineFromPoint);
    ASSERT_EQ(loop.StartPointAdd(1, {5, -3}), 0);
    EXPECT_EQ(Add(line, {2, 0}), 0);
    ASSERT_EQ(loop.GetCount(), 1);
    ExpectLine(Stored(1), {{5, 0}, {0, 0}});
}

// A full circle entered from a point is the current element; the next corner gives it an
// end, and its direction comes from the side of the pick.
TEST_F(SchLoopDtb, AFullCircleAsTheCurrentElement) {
    const long circle = Arc({0, 0}, 5, 0, 360, kDtFull);
    const long across = Line({-8, 0}, {8, 0});
    struct Case {
        DPoint pick;
        double length;
    } cases[] = {{{6, -0.5}, 2 * M_PI * 5 / 4}, {{6, 0.5}, 2 * M_PI * 5 * 3 / 4}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.pick.y);
        loop.Reset();
        loop.SetCondition(1);
        ASSERT_EQ(loop.StartPointAdd(1, {0, -8}), 0);
        ASSERT_EQ(Add(circle, {5, 0}), 0);
        ASSERT_TRUE(loop.RefCurRecord()->IsArcType());
        EXPECT_EQ(Check(across, t.pick), 0);
        DPoint cs{}, ce{};
        ASSERT_NE(loop.RefCurRecord()->GetTipPoint(&cs, &ce), 0);
        ExpectPoint(cs, {0, -5});
        ExpectPoint(ce, {5, 0});
        EXPECT_NEAR(loop.RefCurRecord()->GetLength(), t.length, 1e-6);
        ExpectLine(LineOf(checked), {{5, 0}, {8, 0}});
    }
}

TEST_F(SchLoopDtb, AnOpenTraceEndsAtAPoint) {
    EXPECT_EQ(loop.EndPointAdd(1, {6, 3}), -1);
    const long line = Line({0, 0}, {10, 0});
    ASSERT_EQ(Add(line, {1, 0}), 0);
    EXPECT_EQ(loop.EndPointAdd(1, {6, 3}), 0);
    ASSERT_EQ(loop.GetCount(), 2);
    ExpectLine(Stored(1), {{0, 0}, {6, 0}});
    ExpectLine(Stored(2), {{6, 0}, {6, 3}});
    // Bit 0x20 only moves the end.
    loop.Reset();
    loop.SetCondition(1 | CQoSchLoopDtb::kEndMoveOnly);
    ASSERT_EQ(Add(line, {1, 0}), 0);
    EXPECT_EQ(loop.EndPointAdd(1, {6, 3}), 0);
    ASSERT_EQ(loop.GetCount(), 1);
    ExpectLine(Stored(1), {{0, 0}, {6, 0}});
}

TEST(SchLoopDtbExtend, APolylineEndMeetsALineBeyondOrOnItself) {
    const DPoint pts[] = {{0, 0}, {10, 0}, {10, 5}};
    struct Case {
        const char* what;
        DtLine line;
        int found;
        DPoint corner;
        DPoint last;
    } cases[] = {
        // The last segment lengthened up to the line; the caller moves the end there.
        {"lengthened", {{5, 8}, {15, 8}}, 1, {10, 8}, {10, 5}},
        // The line lies across the last segment: the polyline ends on it.
        {"shortened", {{5, 3}, {15, 3}}, 1, {10, 3}, {10, 3}},
        // A line behind the last segment's start is never reached by it.
        {"behind", {{5, -3}, {15, -3}}, 0, {}, {10, 5}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        CDtPolyLine c(pts, 3, 0);
        CDtLine l(t.line);
        CDPointArray out;
        const DPoint pick{12, t.line.Start.y};
        ASSERT_EQ(CQoSchLoopDtb::LoopElemCheckExtendEnable(&pick, &c, &l, &out), t.found);
        if (t.found != 0) {
            EXPECT_NEAR(out.GetAt(0).x, t.corner.x, 1e-9);
            EXPECT_NEAR(out.GetAt(0).y, t.corner.y, 1e-9);
        }
        DPoint last{};
        c.GetPoint(2, &last);
        EXPECT_NEAR(last.x, t.last.x, 1e-9);
        EXPECT_NEAR(last.y, t.last.y, 1e-9);
    }
    // A pick near the line's end turns the line round.
    CDtPolyLine c(pts, 3, 0);
    CDtLine l(DtLine{{15, 8}, {5, 8}});
    CDPointArray out;
    const DPoint pick{6, 8};
    EXPECT_EQ(CQoSchLoopDtb::LoopElemCheckExtendEnable(&pick, &c, &l, &out), 1);
    EXPECT_DOUBLE_EQ(l.Start.x, 5.0);
}

}  // namespace
