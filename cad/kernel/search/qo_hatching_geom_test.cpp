// The hatching's boundary stretched inside a window, curves divided where they cross it,
// an elliptic boundary counted exactly, and loops taken from curve records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "cad/kernel/edit/qo_curve_proc.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/search/qo_hatching.h"

namespace {

constexpr double kTol = 1e-6;

DtElement ElemAt(const CQoHatching& h, int loop, int elem) {
    DtElement e{};
    EXPECT_EQ(h.GetLoopElem(loop, elem, &e), 1);
    return e;
}

DPoint ArcPoint(const DtArc& a, double angle) {
    const double r = angle * std::numbers::pi / 180;
    return DPoint{a.Center.x + a.R * std::cos(r), a.Center.y + a.R * std::sin(r)};
}

void ExpectPoint(const DPoint& got, DPoint want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
}

void ExpectPoints(const CDPointArray& got, const std::vector<DPoint>& want) {
    ASSERT_EQ(got.GetCount(), static_cast<int>(want.size()));
    for (int i = 0; i < got.GetCount(); ++i) {
        EXPECT_NEAR(got.GetAt(i).x, want[i].x, 1e-6) << i;
        EXPECT_NEAR(got.GetAt(i).y, want[i].y, 1e-6) << i;
    }
}

// A quarter disc: an arc from (10, 0) to (0, 10) about the origin and two radii, the
// arc's chord end at (10, 0).
void QuarterDisc(CQoHatching& h, bool elliptic) {
    if (elliptic) {
        const DtEllipse e{{0, 0}, 10, 5, 0, 0, 90, 0};
        h.AddLoop(&e);
    } else {
        const DtArc a{{0, 0}, 10, 0, 90, 0};
        h.AddLoop(&a);
    }
    const DtLine down{{0, elliptic ? 5.0 : 10.0}, {0, 0}};
    const DtLine across{{0, 0}, {10, 0}};
    h.AddLoop(&down);
    h.AddLoop(&across);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
}

TEST(HatchingStretch, OnlyWhatLiesInsideTheWindowMoves) {
    CQoHatching square;
    const DRect r{{0, 0}, {10, 10}};
    square.AddLoop(&r);
    // The window holds the corner (10, 10) only; its corners come in reverse order.
    const DRect window{{11, 11}, {9, 9}};
    const DPoint by{2, 3};
    ASSERT_EQ(square.MoveEx(&by, &window, 0), 1);
    EXPECT_EQ(ElemAt(square, 0, 0).Elem.Line.End.y, 10);  // (0, 0) to (0, 10): untouched
    ExpectPoint(ElemAt(square, 0, 1).Elem.Line.End, {12, 13}, "second side's end");
    ExpectPoint(ElemAt(square, 0, 2).Elem.Line.Start, {12, 13}, "third side's start");
    ExpectPoint(ElemAt(square, 0, 2).Elem.Line.End, {10, 0}, "third side's end");
    DRect area{};
    square.GetLoopArea(-1, &area);
    EXPECT_EQ(area.Max.x, 12);
    EXPECT_EQ(area.Max.y, 13);

    // An arc with one end in the window is stretched at that end.
    CQoHatching disc;
    QuarterDisc(disc, false);
    const DRect atStart{{9, -1}, {11, 1}};
    const DPoint right{1, 0};
    ASSERT_EQ(disc.MoveEx(&right, &atStart, 0), 1);
    const DtElement arc = ElemAt(disc, 0, 0);
    ASSERT_EQ(arc.Kind, kDtElemArc);
    ExpectPoint(ArcPoint(arc.Elem.Arc, arc.Elem.Arc.As), {11, 0}, "stretched start");
    ExpectPoint(ArcPoint(arc.Elem.Arc, arc.Elem.Arc.Ae), {0, 10}, "kept end");

    // An elliptic arc with one end inside becomes a circular arc through its ends and
    // the point of the ellipse farthest from its chord, stretched likewise.
    CQoHatching oval;
    QuarterDisc(oval, true);
    ASSERT_EQ(oval.MoveEx(&right, &atStart, 0), 1);
    const DtElement made = ElemAt(oval, 0, 0);
    ASSERT_EQ(made.Kind, kDtElemArc);
    DPoint tips[2] = {ArcPoint(made.Elem.Arc, made.Elem.Arc.As),
                      ArcPoint(made.Elem.Arc, made.Elem.Arc.Ae)};
    if (tips[0].x < tips[1].x) std::swap(tips[0], tips[1]);
    ExpectPoint(tips[0], {11, 0}, "stretched end");
    ExpectPoint(tips[1], {0, 5}, "kept end");

    // An end moved onto the other end leaves no arc to stretch: 0, and the element
    // keeps its geometry.
    for (const bool elliptic : {false, true}) {
        CQoHatching h;
        QuarterDisc(h, elliptic);
        const DPoint onto{-10, elliptic ? 5.0 : 10.0};
        EXPECT_EQ(h.MoveEx(&onto, &atStart, 0), 0) << elliptic;
        const DtElement kept = ElemAt(h, 0, 0);
        EXPECT_EQ(kept.Kind, elliptic ? kDtElemEllipse : kDtElemArc);
        if (!elliptic) {
            EXPECT_EQ(kept.Elem.Arc.R, 10);
        }
    }

    // Without a window it is a move; without an offset nothing.
    CQoHatching whole;
    QuarterDisc(whole, false);
    EXPECT_EQ(whole.MoveEx(&right, nullptr, 0), 1);
    EXPECT_NEAR(ElemAt(whole, 0, 0).Elem.Arc.Center.x, 1, kTol);
    EXPECT_EQ(whole.MoveEx(nullptr, &window, 0), 0);
}

TEST(HatchingDivision, ArcsEllipsesAndPolylinesSplitAtTheBoundary) {
    CQoHatching h;
    const DRect square{{0, 0}, {10, 10}};
    h.AddLoop(&square);
    CDPointArray pts;
    const double s = std::sqrt(11.0);  // 6 across a half side of 5

    // A half circle of radius 6 about the middle: its ends and four crossings, from its
    // start round to its end.
    const DtArc half{{5, 5}, 6, 0, 180, 0};
    ASSERT_EQ(h.GetCrossPoint(&half, &pts), 1);
    ExpectPoints(pts, {{11, 5}, {10, 5 + s}, {5 + s, 10}, {5 - s, 10}, {0, 5 + s}, {-1, 5}});
    // A whole circle has no ends.
    const DtArc circle{{5, 5}, 6, 0, 360, kDtFull};
    ASSERT_EQ(h.GetCrossPoint(&circle, &pts), 1);
    EXPECT_EQ(pts.GetCount(), 8);
    // No crossing: inside gives 1, outside 0, both with no points.
    const DtArc small{{5, 5}, 2, 0, 360, kDtFull};
    EXPECT_EQ(h.GetCrossPoint(&small, &pts), 1);
    EXPECT_EQ(pts.GetCount(), 0);
    const DtArc far{{40, 5}, 2, 0, 360, kDtFull};
    EXPECT_EQ(h.GetCrossPoint(&far, &pts), 0);
    EXPECT_EQ(pts.GetCount(), 0);

    // A flat ellipse across the square crosses the two upright sides twice each.
    const DtEllipse flat{{5, 5}, 8, 2, 0, 0, 360, kDtFull};
    ASSERT_EQ(h.GetCrossPoint(&flat, &pts), 1);
    ASSERT_EQ(pts.GetCount(), 4);
    const double dy = 2 * std::sqrt(1 - 25.0 / 64);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(std::fabs(pts.GetAt(i).y - 5), dy, 1e-6) << i;

    // An open polyline: its ends and crossings in its own order.
    DPoint bend[3] = {{-2, 5}, {5, 5}, {5, 12}};
    const DtPolyLine pl{3, bend, 0};
    ASSERT_EQ(h.GetCrossPoint(&pl, &pts), 1);
    ExpectPoints(pts, {{-2, 5}, {0, 5}, {5, 10}, {5, 12}});
    DPoint inside[2] = {{2, 2}, {3, 3}};
    const DtPolyLine shortOne{2, inside, 0};
    EXPECT_EQ(h.GetCrossPoint(&shortOne, &pts), 1);
    EXPECT_EQ(pts.GetCount(), 0);
    const DtPolyLine one{1, inside, 0};
    EXPECT_EQ(h.GetCrossPoint(&one, &pts), 0);
}

TEST(HatchingArea, EllipticBoundaryIsCountedExactly) {
    // Between two chords of a one-degree division but inside the ellipse.
    CQoHatching h;
    const DtEllipse e{{0, 0}, 10, 5, 0, 0, 360, kDtFull};
    h.AddLoop(&e);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const double t = 0.5 * std::numbers::pi / 180;
    const DPoint nearEdge{10 * std::cos(t) * 0.99999, 5 * std::sin(t) * 0.99999};
    EXPECT_EQ(h.PtInArea(&nearEdge, 0), 1);
    const DPoint beyond{10 * std::cos(t) * 1.00001, 5 * std::sin(t) * 1.00001};
    EXPECT_EQ(h.PtInArea(&beyond, 0), 0);
    CDPointArray pts;
    ASSERT_EQ(h.GetCrossPoint(&nearEdge, 0, &pts), 1);
    ASSERT_EQ(pts.GetCount(), 2);
    const double x = 10 * std::sqrt(1 - std::pow(nearEdge.y / 5, 2));
    EXPECT_NEAR(pts.GetAt(0).x, -x, 1e-9);
    EXPECT_NEAR(pts.GetAt(1).x, x, 1e-9);

    // The upper half of the ellipse closed by its diameter; the line through the
    // diameter's ends touches it there.
    CQoHatching half;
    const DtEllipse upper{{0, 0}, 10, 5, 0, 0, 180, 0};
    half.AddLoop(&upper);
    half.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const DPoint in{0, 2};
    const DPoint below{0, -1};
    const DPoint side{9.5, 1};
    EXPECT_EQ(half.PtInArea(&in, 0), 1);
    EXPECT_EQ(half.PtInArea(&below, 0), 0);
    EXPECT_EQ(half.PtInArea(&side, 0), 1);
}

TEST(HatchingLoops, CurveRecordsKeepTheirKind) {
    const DPoint four[] = {{0, 0}, {4, 6}, {8, 6}, {12, 0}};
    struct Case {
        int type;
        std::uint32_t flags;
        std::uint16_t curveBit;
    } cases[] = {{CQoCurveRec::kSpline, 0, 0x1000},
                 {CQoCurveRec::kBezier, CQoCurveRec::kBezierDouble, 0x2000},
                 {CQoCurveRec::kBezier, 0, 0x4000}};
    for (const Case& c : cases) {
        CQoCurveRec rec;
        ASSERT_GT(rec.SetCurveAttr(4, four, c.type, c.flags | CQoCurveRec::kClosed, 0.5), 0);
        ASSERT_GT(rec.MakePolyline(), 0);
        CQoHatching h;
        ASSERT_EQ(h.AddLoop(static_cast<const CQoDtbRecord*>(&rec)), 1) << c.type;
        h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
        const DtElement head = ElemAt(h, 0, 0);
        ASSERT_EQ(head.Kind, kDtElemPolyLineFirst);
        EXPECT_EQ(head.Elem.PolyLineFirst.Count, 4) << "the defining points";
        EXPECT_EQ(head.Elem.PolyLineFirst.Condition, c.curveBit | kDtPolyClosed) << c.type;
        EXPECT_FLOAT_EQ(head.Elem.PolyLineFirst.Curve, 0.5f);
        // The stored block gets the expanded curve as work elements.
        int size = 0;
        _HatchInfo* block = h.CreateInfo(&size);
        ASSERT_NE(block, nullptr);
        const CQoHatching::Tables t = CQoHatching::GetTables(block);
        EXPECT_GT(t.loops[0].nWorkElem, 0) << c.type;
        delete[] reinterpret_cast<std::uint8_t*>(block);
    }

    // A NURBS: the cubic Bezier control points of the curve where they can be made, else
    // its own points with no curve kind.
    CQoCurveRec::tDTPOLYLINE_NURBSATTR nurbs{};
    nurbs.Size = sizeof nurbs;
    std::memcpy(nurbs.Tag, "NRBS", 4);
    nurbs.Flags = CQoCurveRec::kNurbsPassPoints;
    nurbs.Order = 4;
    CQoCurveRec spline;
    ASSERT_GT(spline.SetCurveAttr(4, four, CQoCurveRec::kNurbs, 0, 0.5, &nurbs), 0);
    DPoint* control = nullptr;
    const int made = spline.MakeBezeir3(&control, nullptr);
    CQoHatching viaBezier;
    ASSERT_EQ(viaBezier.AddLoop(static_cast<const CQoDtbRecord*>(&spline)), 1);
    viaBezier.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    const DtElement head = ElemAt(viaBezier, 0, 0);
    if (made > 1) {
        EXPECT_EQ(head.Elem.PolyLineFirst.Count, made);
        EXPECT_EQ(head.Elem.PolyLineFirst.Condition, 0x2000);
        ExpectPoint(head.Elem.PolyLineFirst.Points[1], control[1], "second control point");
    } else {
        EXPECT_EQ(head.Elem.PolyLineFirst.Count, 4);
        EXPECT_EQ(head.Elem.PolyLineFirst.Condition, 0);
    }
    std::free(control);

    // The same through the curve attribute itself.
    CQoCurveRec rec;
    rec.SetCurveAttr(4, four, CQoCurveRec::kSpline, 0, 1.0);
    CQoHatching h;
    ASSERT_EQ(h.AddLoop(rec.GetCurveAttr()), 1);
    h.AddLoop(static_cast<const DtElement*>(nullptr), 0, -1, -1);
    EXPECT_EQ(ElemAt(h, 0, 0).Elem.PolyLineFirst.Condition, 0x1000);
    const CQoCurveRec::tDTPOLYLINE_EXCURVEATTR* none = nullptr;
    EXPECT_EQ(h.AddLoop(none), 0);
}

}  // namespace
