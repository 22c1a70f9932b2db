// The feedback object: cursor fixing (angle, length and rectangle constraints, the
// graduation step), the display elements of the straight-line kinds, and the XOR images
// drawn on a window's backing image, which a second drawing takes away byte for byte.
// VT_UPDATE_GOLDEN=1 writes the images anew.
#include "cad/kernel/view/qo_rubber.h"

#include "cad/kernel/elem/qo_elem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_draw_testing.h"
#include "cad/kernel/view/qo_view_ctrl_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"

namespace {

using platform::gdi::Surface;

constexpr int kW = 200, kH = 150;

// A figure with one view over a window whose backing image is white; world units are
// pixels with y up.
struct RubberScene {
    CTestViewFig fig;
    Surface surface{kW, kH, 32, true};
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4711));

    RubberScene() {
        // White, the fourth byte 0 as every drawing leaves it.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) surface.Set(x, y, 0xFFFFFF);
        platform::gdi::RegisterWindowSurface(window, &surface);
        auto* view = new CQoView(DefaultFigServices().GetViewImages());
        const RECT dev{0, 0, kW - 1, kH - 1};
        const DRect area{{0, 0}, {kW - 1.0, kH - 1.0}};
        view->SetArea(&dev, &area, &area, 0);
        view->SetWindow(window);
        fig.views.Add(view, 0);
    }
    ~RubberScene() { platform::gdi::UnregisterWindowSurface(window); }
    std::vector<unsigned char> Bytes() const {
        return {surface.Bits(), surface.Bits() + surface.ByteSize()};
    }
    // A repaint hides the image and a second one brings it back, byte for byte; an erase
    // leaves the blank window.
    void ExpectRedrawsRestore(CQoRubber& r, const std::vector<unsigned char>& blank) const {
        const auto shown = Bytes();
        EXPECT_NE(shown, blank);
        r.Disp(0);
        EXPECT_EQ(Bytes(), blank);
        r.Disp(0);
        EXPECT_EQ(Bytes(), shown);
        r.Erase();
        EXPECT_EQ(Bytes(), blank);
    }
    void ExpectGolden(const char* name) const {
        cad::kernel::view::testing::ExpectMatchesGolden(surface.Bits(), kW, kH, name);
    }
};

DPoint Fixed(DPoint p, int mode, DPoint base, double offset, double step, double length,
             double dist, unsigned long* snapped, double* angle, int* result) {
    *result =
        CQoRubber::FixLinePointEx(&p, mode, &base, offset, step, length, dist, snapped, angle);
    return p;
}

DPoint AtAngle(double deg, double r) {
    return {r * cosd(deg), r * sind(deg)};
}

TEST(RubberFix, AngleStepSnapsToTheNearestMultiple) {
    struct Case {
        double direction, snapped;
    } cases[] = {{22.4, 15}, {22.6, 30}, {337.4, 330}, {352.6, 360}, {0, 0}};
    for (const Case& c : cases) {
        unsigned long snapped = 0;
        double angle = -1;
        int result = 0;
        const DPoint p =
            Fixed(AtAngle(c.direction, 10), 3, {0, 0}, 0, 15, 0, 0, &snapped, &angle, &result);
        EXPECT_DOUBLE_EQ(angle, c.snapped) << c.direction;
        EXPECT_EQ(snapped, 1u);
        EXPECT_EQ(result, 1);
        // Projected on the snapped ray.
        const DPoint on = AtAngle(c.snapped, std::hypot(p.x, p.y));
        EXPECT_NEAR(p.x, on.x, 1e-9) << c.direction;
        EXPECT_NEAR(p.y, on.y, 1e-9) << c.direction;
    }
    // With a length the point lands at that distance on the ray; with an offset the grid turns.
    unsigned long snapped = 0;
    double angle = 0;
    int result = 0;
    DPoint p = Fixed(AtAngle(50, 3), 3, {1, 1}, 0, 45, 10, 0, &snapped, &angle, &result);
    EXPECT_NEAR(p.x, 1 + 10 * cosd(45), 1e-9);
    EXPECT_NEAR(p.y, 1 + 10 * sind(45), 1e-9);
    p = Fixed(AtAngle(14, 5), 3, {0, 0}, 10, 15, 0, 0, &snapped, &angle, &result);
    EXPECT_DOUBLE_EQ(angle, 0);
    EXPECT_NEAR(atan2d(p.y, p.x), 10, 1e-9);
}

TEST(RubberFix, InvalidStepsZeroDistanceAndAxisModes) {
    unsigned long snapped = 7;
    double angle = -1;
    int result = 9;
    for (double step : {0.0, 190.0, -15.0}) {
        const DPoint p = Fixed({3, 4}, 3, {0, 0}, 0, step, 0, 0, &snapped, &angle, &result);
        EXPECT_EQ(result, 0) << step;
        EXPECT_EQ(snapped, 0u);
        EXPECT_DOUBLE_EQ(p.x, 3);
        EXPECT_DOUBLE_EQ(p.y, 4);
    }
    // Semi-automatic without an aperture: free direction, a length still fixes the distance.
    DPoint p = Fixed({3, 4}, 6, {0, 0}, 0, 15, 10, 0, &snapped, &angle, &result);
    EXPECT_EQ(snapped, 0u);
    EXPECT_EQ(result, 1);
    EXPECT_NEAR(p.x, 6, 1e-12);
    EXPECT_NEAR(p.y, 8, 1e-12);
    // Semi-automatic with an aperture: a point far from the snapped ray stays free.
    p = Fixed(AtAngle(7, 100), 6, {0, 0}, 0, 15, 0, 2, &snapped, &angle, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(snapped, 0u);
    EXPECT_NEAR(atan2d(p.y, p.x), 7, 1e-9);
    p = Fixed(AtAngle(14.5, 100), 6, {0, 0}, 0, 15, 0, 2, &snapped, &angle, &result);
    EXPECT_EQ(result, 1);
    EXPECT_NEAR(atan2d(p.y, p.x), 15, 1e-9);
    // Horizontal with a length, cursor left of the base.
    p = Fixed({-3, 7}, 1, {10, 2}, 0, 0, 5, 0, &snapped, &angle, &result);
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 2);
    EXPECT_DOUBLE_EQ(angle, 180);
    EXPECT_EQ(snapped, 1u);
    p = Fixed({4, -9}, 2, {1, 2}, 0, 0, 0, 0, &snapped, &angle, &result);
    EXPECT_DOUBLE_EQ(p.x, 1);
    EXPECT_DOUBLE_EQ(p.y, -9);
    EXPECT_DOUBLE_EQ(angle, 270);
    // Fixed angle: the ray is turned toward the cursor's side.
    p = Fixed({-10, -1}, 4, {0, 0}, 0, 0, 0, 0, &snapped, &angle, &result);
    EXPECT_NEAR(p.x, -10, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);
    p = Fixed({-10, -1}, 4, {0, 0}, 0, 0, 4, 0, &snapped, &angle, &result);
    EXPECT_NEAR(p.x, -4, 1e-12);
    EXPECT_EQ(snapped, 0u);
}

TEST(RubberFix, RectangleModesAreNormalisedAndSidesFixed) {
    EXPECT_EQ(CQoRubber::NormalizeRectMode(0x40000, 10, 5), 0x140000);
    EXPECT_EQ(CQoRubber::NormalizeRectMode(0, 10, 5), 0x110000);
    EXPECT_EQ(CQoRubber::NormalizeRectMode(0x220000, 0, 0), 0x110000);
    EXPECT_EQ(CQoRubber::NormalizeRectMode(0x410001, 0, 0), 0x220001);
    EXPECT_EQ(CQoRubber::NormalizeRectMode(0x2, 0, 0), 0x2);
    // Size mode with one side given: the along coordinate is fixed, half of it centred.
    DPoint p{30, 7};
    const DPoint base{0, 0};
    CQoRubber::FixRectPoint(&p, 0x20100, &base, 0, 10, 0);
    EXPECT_NEAR(p.x, 5, 1e-12);
    EXPECT_NEAR(p.y, 7, 1e-12);
    p = {30, 7};
    CQoRubber::FixRectPoint(&p, 0x100, &base, 90, 10, 0);
    EXPECT_NEAR(p.x, 30, 1e-12);
    EXPECT_NEAR(p.y, 10, 1e-12);
    // Aspect mode: the smaller side grows to the ratio.
    p = {10, 2};
    CQoRubber::FixRectPoint(&p, 0, &base, 0, 4, 2);
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 5, 1e-12);
}

TEST(RubberFix, GraduationStepFollowsTheAperture) {
    CQoRubber r;
    struct Case {
        double dist, step, in, out;
    } cases[] = {
        {10, 10, 123.4, 120}, {1, 1, 1.6, 2}, {0.02, 0.01, 0.1234, 0.12}, {300, 1000, 2600, 3000}};
    for (const Case& c : cases) {
        r.SetSchDist(c.dist);
        double v = c.in;
        EXPECT_DOUBLE_EQ(r.FixDistance(&v), c.step) << c.dist;
        EXPECT_NEAR(v, c.out, 1e-9) << c.dist;
    }
    for (double off : {0.0, 300000.0}) {
        r.SetSchDist(off);
        double v = 1.5;
        EXPECT_DOUBLE_EQ(r.FixDistance(&v), -1);
        EXPECT_DOUBLE_EQ(v, 1.5);
    }
}

TEST(Rubber, StateAfterConstructionAndReset) {
    RubberScene s;
    CQoRubber r;
    EXPECT_EQ(r.GetDispType(), 0);
    EXPECT_EQ(r.GetViewNo(), -1);
    EXPECT_EQ(r.GetCurValue(1), CQoRubber::kUnset);
    const DPoint a{1, 1}, b{2, 2};
    r.SetPolyline(&s.fig, &a, 0);
    r.AddPolylinePoint(&b, nullptr);
    r.Reset(1);
    EXPECT_EQ(r.GetPassArray()->GetCount(), 2);
    r.Reset(0);
    EXPECT_EQ(r.GetPassArray()->GetCount(), 0);
    // A foreign figure: nothing drawn, 0.
    CTestViewFig other;
    DPoint p{5, 5};
    r.SetLine(&s.fig, &a, 0, 0, 0, 0, 0);
    EXPECT_EQ(r.Disp(&other, 0, -1, &p), 0);
    EXPECT_EQ(r.FigClose(&other), 0);
    EXPECT_EQ(r.FigClose(&s.fig), 1);
    EXPECT_EQ(r.GetFig(), nullptr);
}

TEST(Rubber, LineImageIsXorAndTwoRedrawsRestoreTheBuffer) {
    RubberScene s;
    const auto blank = s.Bytes();
    CQoRubber r;
    const DPoint start{20, 20};
    r.SetLine(&s.fig, &start, 0, 0, 0, 0, 0);
    DPoint p{150, 100};
    ASSERT_EQ(r.Disp(&s.fig, 0, -1, &p), 1);
    const auto shown = s.Bytes();
    EXPECT_NE(shown, blank);
    ASSERT_EQ(r.Disp(0), 1);
    EXPECT_EQ(s.Bytes(), blank);
    ASSERT_EQ(r.Disp(0), 1);
    EXPECT_EQ(s.Bytes(), shown);
    // A new cursor point erases the old image first.
    DPoint q{60, 130};
    r.Disp(&s.fig, 0, -1, &q);
    r.Erase();
    EXPECT_EQ(s.Bytes(), blank);
    // A foreign figure leaves the previous image erased.
    r.Disp(&s.fig, 0, -1, &p);
    CTestViewFig other;
    EXPECT_EQ(r.Disp(&other, 0, -1, &q), 0);
    EXPECT_EQ(s.Bytes(), blank);
}

DtLine ElemLine(const CQoRubber& r, int i) {
    DtElement e{};
    EXPECT_EQ(r.GetDispData(i, &e), 1);
    EXPECT_EQ(e.Kind, kDtElemLine) << i;
    return e.Elem.Line;
}

TEST(Rubber, PointOfAnotherDatabaseIsFixedInTheOwnPlacement) {
    RubberScene s;
    const int own = s.fig.dtbs.Create("PART");
    const int other = s.fig.dtbs.Create("SHEET");
    ASSERT_GE(own, 0);
    ASSERT_GE(other, 0);
    CQoArrangeParam placed;
    placed.Pos = {50, 0};
    s.fig.dtbs.GetPtr(own)->SetArrangeParam(&placed);
    s.fig.dtbs.SetActiveDtbNo(own);
    CQoRubber r;
    const DPoint start{0, 0};
    r.SetLine(&s.fig, &start, 1, 0, 0, 0, 0);
    ASSERT_EQ(r.GetDtbNo(), own);
    DPoint p{80, 30};
    ASSERT_EQ(r.Disp(&s.fig, 0, other, -1, &p), 1);
    // Horizontal through the part's start point, handed back in the sheet's coordinates.
    EXPECT_NEAR(p.x, 80, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    const DtLine shown = ElemLine(r, 1);
    EXPECT_NEAR(shown.End.x, 30, 1e-9);
    EXPECT_NEAR(shown.End.y, 0, 1e-9);
    r.Erase();
}

TEST(Rubber, DoubleLineEdgesFollowTheBaseEdge) {
    RubberScene s;
    CQoRubber r;
    const DPoint start{0, 50};
    DPoint p{100, 50};
    // No width: one line at index 1, no caps even when asked.
    r.SetLine(&s.fig, &start, 0, 0, 0, 0, 0x0200);
    r.Disp(&s.fig, 0, -1, &p);
    DtElement e{};
    r.GetDispData(0, &e);
    EXPECT_EQ(e.Kind, kDtElemEmpty);
    EXPECT_DOUBLE_EQ(ElemLine(r, 1).End.x, 100);
    r.GetDispData(3, &e);
    EXPECT_EQ(e.Kind, kDtElemEmpty);
    // One width 10, base edge 0: element 0 is the entered line, element 2 lies 10 right.
    r.SetLine(&s.fig, &start, 0, 0, 0, 10, 0);
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_DOUBLE_EQ(ElemLine(r, 0).Start.y, 50);
    EXPECT_DOUBLE_EQ(ElemLine(r, 2).Start.y, 40);
    // Widths 3 and 5, base edge 2, centre line: 2 entered, 1 five left, 0 eight left.
    r.SetLine(&s.fig, &start, 0, 0.0, 0.0, 3.0, 5.0, 0x10102);
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_DOUBLE_EQ(ElemLine(r, 2).Start.y, 50);
    EXPECT_DOUBLE_EQ(ElemLine(r, 1).Start.y, 55);
    EXPECT_DOUBLE_EQ(ElemLine(r, 0).Start.y, 58);
    // An end cap request applies to both ends.
    r.SetLine(&s.fig, &start, 0, 0, 0, 10, 0x0201);
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_EQ(r.GetDispDataCount(), 5);
    r.GetDispData(3, &e);
    EXPECT_EQ(e.Kind, kDtElemArc);
    EXPECT_DOUBLE_EQ(e.Elem.Arc.R, 5);
    r.Erase();
}

TEST(Rubber, RectangleCornersAndDegenerateSides) {
    RubberScene s;
    CQoRubber r;
    const DPoint base{10, 10};
    r.SetRect(&s.fig, &base, 0, 0, 0, 0);
    DPoint p = base;
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_EQ(r.GetDispDataCount(), 0);
    p = {60, 10};
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_EQ(r.GetDispDataCount(), 2);
    p = {60, 40};
    r.Disp(&s.fig, 0, -1, &p);
    DPoint c[4];
    ASSERT_EQ(r.GetDispData(c), 1);
    EXPECT_DOUBLE_EQ(c[1].x, 60);
    EXPECT_DOUBLE_EQ(c[1].y, 10);
    EXPECT_DOUBLE_EQ(c[3].x, 10);
    EXPECT_DOUBLE_EQ(c[3].y, 40);
    EXPECT_DOUBLE_EQ(r.GetCurValue(1), 50);
    EXPECT_DOUBLE_EQ(r.GetCurValue(2), 30);
    // Centred on the base point.
    r.SetRect(&s.fig, &base, 0, 0, 0, 1);
    r.Disp(&s.fig, 0, -1, &p);
    ASSERT_EQ(r.GetDispData(c), 1);
    EXPECT_DOUBLE_EQ(c[0].x, -40);
    EXPECT_DOUBLE_EQ(c[0].y, -20);
    EXPECT_DOUBLE_EQ(r.GetCurValue(1), 100);
    // A rounded rectangle too small for its radius shows the plain one.
    r.SetRectArc(&s.fig, &base, 0, 0, 0, 2, 0);
    p = {20, 13};
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_EQ(r.GetDispDataCount(), 4);
    r.Erase();
    // Corners turn the way the sides do: drawn to the upper left the sides run west and
    // then north, a right turn, and each corner arc runs clockwise inside its corner.
    r.SetRectArc(&s.fig, &base, 0, 0, 0, 2, 0);
    p = {-10, 20};
    r.Disp(&s.fig, 0, -1, &p);
    DtElement corner{};
    ASSERT_EQ(r.GetDispData(1, &corner), 1);
    ASSERT_EQ(corner.Kind, kDtElemArc);
    EXPECT_EQ(corner.Elem.Arc.Condition & 1, 1);
    EXPECT_NEAR(corner.Elem.Arc.Center.x, -8, 1e-9);
    EXPECT_NEAR(corner.Elem.Arc.Center.y, 12, 1e-9);
    EXPECT_NEAR(corner.Elem.Arc.As, 270, 1e-9);
    EXPECT_NEAR(corner.Elem.Arc.Ae, 180, 1e-9);
    r.Erase();
}

TEST(Rubber, GraduatedRectangleSizesRoundAndShowTheirGuides) {
    RubberScene s;
    const auto blank = s.Bytes();
    CQoRubber r;
    const DPoint base{10, 10};
    r.SetRect(&s.fig, &base, 0, 0, 0, 0x8000);
    r.SetSchDist(10);
    DPoint p{57, 33};
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_NEAR(p.x, 60, 1e-9);
    EXPECT_NEAR(p.y, 30, 1e-9);
    EXPECT_EQ(r.GetFixInfo(nullptr), CQoRubber::kFixRuler | CQoRubber::kFixLength);
    EXPECT_DOUBLE_EQ(r.GetCurValue(1), 50);
    EXPECT_DOUBLE_EQ(r.GetCurValue(2), 20);
    // The width guide at the base's height, the height guide at the point's along place.
    EXPECT_DOUBLE_EQ(ElemLine(r, 0).End.x, 60);
    s.ExpectRedrawsRestore(r, blank);
    // Results by kind: no arc from a rectangle, its elements as kernel elements.
    r.Disp(&s.fig, 0, -1, &p);
    DtArc arc{};
    EXPECT_EQ(r.GetDispData(1, &arc), 0);
    CQoElem elem;
    ASSERT_EQ(r.GetDispData(2, &elem), 1);
    EXPECT_EQ(elem.GetType(), kDtElemLine);
    EXPECT_EQ(r.GetDispData(7, &elem), 0);
    r.Erase();
}

TEST(Rubber, ArcBandsAndArcEditing) {
    RubberScene s;
    CQoRubber r;
    // A band whose inner edge would have no radius shows the outer edge only.
    const DPoint a{100, 75};
    r.SetArc2p(&s.fig, &a, 4, 0, 90, 10, 1);
    DPoint p{150, 75};
    r.Disp(&s.fig, 0, -1, &p);
    DtElement e{};
    r.GetDispData(0, &e);
    EXPECT_EQ(e.Kind, kDtElemEmpty);
    r.GetDispData(2, &e);
    ASSERT_EQ(e.Kind, kDtElemArc);
    EXPECT_DOUBLE_EQ(e.Elem.Arc.R, 9);
    // Equal angles give a full circle; an arc length beyond the circumference too.
    r.SetArc2p(&s.fig, &a, 0, 30, 30, 0, 0);
    r.Disp(&s.fig, 0, -1, &p);
    DtArc arc{};
    ASSERT_EQ(r.GetDispData(&arc), 1);
    EXPECT_EQ(arc.Condition, 2);
    const DPoint p1{50, 75}, p2{100, 125};
    r.SetArc3p(&s.fig, &p1, &p2, 1000, 0, 0);
    r.Disp(&s.fig, 0, -1, &p);
    ASSERT_EQ(r.GetDispData(&arc), 1);
    EXPECT_NEAR(std::fabs(arc.Ae - arc.As), 360, 1e-9);
    // Start-angle editing onto the end angle turns the arc into a full circle.
    const DtArc edit{{100, 75}, 20, 0, 90, 0};
    r.SetArc(&s.fig, &edit, 1, 0, 0);
    DPoint q{100, 120};
    r.Disp(&s.fig, 0, -1, &q);
    ASSERT_EQ(r.GetDispData(&arc), 1);
    EXPECT_NE(arc.Condition & 2, 0);
    EXPECT_DOUBLE_EQ(r.GetCurValue(2), arc.As);
    r.Erase();
}

TEST(Rubber, GraduatedArcRadiusWithCapsRedrawsEachPartOnce) {
    RubberScene s;
    const auto blank = s.Bytes();
    CQoRubber r;
    const DtArc arc{{100, 40}, 30, 20, 160, 0};
    r.SetArc(&s.fig, &arc, 0x8000, 10, 0x2000);
    r.SetSchDist(10);
    DPoint p{100, 92};
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_NE(r.GetFixInfo(nullptr) & CQoRubber::kFixRuler, 0u);
    EXPECT_DOUBLE_EQ(r.GetCurValue(1), 50);
    DtElement cap{};
    ASSERT_EQ(r.GetDispData(3, &cap), 1);
    EXPECT_EQ(cap.Kind, kDtElemArc);
    s.ExpectRedrawsRestore(r, blank);
}

TEST(Rubber, SplinePassPointFollowsTheCursorAndIsPutBack) {
    RubberScene s;
    CQoRubber r;
    const DPoint a{20, 20}, c{180, 20};
    r.SetSpline(&s.fig, &a, nullptr, 0, 2);
    const DPoint b{100, 60};
    r.AddSplinePass(&b, nullptr, nullptr);
    r.AddSplinePass(&c, nullptr, nullptr);
    EXPECT_EQ(r.SetSplineMoveIndex(2), 0);
    DPoint p{100, 120};
    r.Disp(&s.fig, 0, -1, &p);
    const CDtPolyLine* curve = r.GetDispDataSpline();
    ASSERT_NE(curve, nullptr);
    ASSERT_GT(curve->GetCount(), 3);
    double nearest = 1e9;
    for (int i = 0; i < curve->GetCount(); ++i)
        nearest = std::min(nearest, std::hypot((*curve)[i].x - p.x, (*curve)[i].y - p.y));
    EXPECT_LT(nearest, 1.5);
    EXPECT_DOUBLE_EQ((*curve)[0].x, 20);
    ASSERT_EQ(r.GetPassArray()->GetCount(), 3);
    EXPECT_DOUBLE_EQ((*r.GetPassArray())[1].y, 60);
    s.ExpectGolden("rubber_spline");
    r.Erase();
}

TEST(Rubber, EllipseEditing) {
    RubberScene s;
    const auto blank = s.Bytes();
    CQoRubber r;
    const DtEllipse el{{100, 75}, 60, 30, 0, 0, 360, 2};
    // The long radius onto the short one: nothing shown, the value still reported.
    r.SetEllipse(&s.fig, &el, 0);
    DPoint p{130, 90};
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_EQ(r.GetDispDataCount(), 0);
    EXPECT_DOUBLE_EQ(r.GetCurValue(1), 30);
    EXPECT_EQ(s.Bytes(), blank);
    // The end angle follows the cursor.
    const DtEllipse half{{100, 75}, 60, 30, 0, 0, 180, 0};
    r.SetEllipse(&s.fig, &half, 4);
    p = {100, 20};
    r.Disp(&s.fig, 0, -1, &p);
    DtEllipse got{};
    ASSERT_EQ(r.GetDispData(&got), 1);
    EXPECT_NEAR(got.Ae, 270, 1e-6);
    s.ExpectGolden("rubber_ellipse_edit");
    // A graduated long radius: the radius line and its ruler, redrawn once each.
    r.SetEllipse(&s.fig, &el, 0x8000);
    r.SetSchDist(10);
    p = {151, 80};
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_DOUBLE_EQ(r.GetCurValue(1), 50);
    EXPECT_NE(r.GetFixInfo(nullptr) & CQoRubber::kFixRuler, 0u);
    s.ExpectRedrawsRestore(r, blank);
}

TEST(Rubber, PolylineSegmentsToTheCursor) {
    RubberScene s;
    CQoRubber r;
    const DPoint a{10, 10};
    DPoint p{50, 50};
    r.SetPolyline(&s.fig, &a, 1);
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_EQ(r.GetDispDataCount(), 2);
    // No points: the empty polyline alone, nothing to the cursor.
    r.SetPolyline(&s.fig, nullptr, 0);
    const auto blank = s.Bytes();
    r.Disp(&s.fig, 0, -1, &p);
    EXPECT_EQ(r.GetDispDataCount(), 1);
    EXPECT_EQ(s.Bytes(), blank);
}

TEST(Rubber, MultiLineEntriesFollowTheCursor) {
    RubberScene s;
    const auto blank = s.Bytes();
    CQoRubber r;
    const DPoint base{100, 75}, above{100, 120}, off{130, 105};
    r.SetMultiLine(&s.fig, &base, 0);
    // Straight above the base point the given angle stays; off in both directions it
    // points away from the base.
    EXPECT_EQ(r.AddLine(&above, 0, 10, 0), 0);
    EXPECT_EQ(r.AddLine(&off, 0, 10, 0), 1);
    DPoint p{100, 95};
    r.Disp(&s.fig, 0, -1, &p);
    ASSERT_EQ(r.GetDispDataCount(), 2);
    DtLine l{};
    ASSERT_EQ(r.GetDispData(0, &l), 1);
    EXPECT_NEAR(l.End.x, 100 + 20 * cosd(10), 1e-9);
    ASSERT_EQ(r.GetDispData(1, &l), 1);
    EXPECT_NEAR(l.End.x, 100 + 20 * cosd(45), 1e-9);
    EXPECT_NEAR(l.End.y, 75 + 20 * sind(45), 1e-9);
    s.ExpectRedrawsRestore(r, blank);
}

TEST(Rubber, GraduatedLengthSnapsAndDrawsARuler) {
    RubberScene s;
    const auto blank = s.Bytes();
    CQoRubber r;
    const DPoint start{10, 20};
    r.SetLine(&s.fig, &start, 0x8000, 0, 0, 0, 0);
    r.SetSchDist(10);
    DPoint p{131, 21};
    r.Disp(&s.fig, 0, -1, &p);
    const unsigned long flags = r.GetFixInfo(nullptr);
    EXPECT_NE(flags & CQoRubber::kFixRuler, 0u);
    EXPECT_NE(flags & CQoRubber::kFixLength, 0u);
    double angle = 0, dist = 0;
    r.GetCurInfo(&angle, &dist);
    EXPECT_NEAR(dist, 120, 1e-9);
    s.ExpectGolden("rubber_ruler");
    r.Erase();
    EXPECT_EQ(s.Bytes(), blank);
}

TEST(Rubber, RulerOfMoreThanAThousandStepsDrawsNothing) {
    RubberScene s;
    const auto blank = s.Bytes();
    const DtLine line{{0, 10}, {190, 10}};
    CQoRubber::DispLineGraduate(&s.fig, 0, -1, 0x30001, &line, 0.1, 4, -1, 1, 0);
    EXPECT_EQ(s.Bytes(), blank);
    CQoRubber::DispLineGraduate(&s.fig, 0, -1, 0x30001, &line, 10, 4, -1, 1, 0);
    EXPECT_NE(s.Bytes(), blank);
}

TEST(Rubber, RulerLabelsEveryFifthTickOnTheGivenSide) {
    cad::kernel::view::testing::RecordingFigure f;
    CQoViewCtrl& v = f.fig.viewCtrl;
    const DtLine line{{10, 100}, {130, 100}};
    for (int side : {1, -1}) {
        f.view->calls.clear();
        ASSERT_EQ(v.DrawBegin(0, f.dc.dc, 0), 1);
        CQoRubber::DispLineGraduate(&f.fig, 0, -1, 0x30001, &line, 10, 4, side, 0, 0);
        v.DrawEnd();
        std::vector<std::string> labels;
        int ticks = 0;
        for (const auto& call : f.view->calls) {
            // The ticks come first, then the labels with their strokes.
            if (call.kind == 'L' && labels.empty()) ++ticks;
            if (call.kind == 'X') {
                labels.push_back(call.text);
                // Beside the line, three half ticks (6) away on the label side.
                EXPECT_NEAR(call.y, 100 - side * 6, 1e-9) << call.text;
            }
        }
        EXPECT_EQ(labels, (std::vector<std::string>{"50", "100"}));
        EXPECT_EQ(ticks, 12);
    }
}

// Each kind over one scene; the image must equal its golden and vanish again on erase.
TEST(Rubber, KindsDrawTheirGoldens) {
    struct Case {
        const char* name;
        void (*set)(CQoRubber&, CQoFig*);
        DPoint cursor;
    } cases[] = {
        {"rubber_line_caps",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{30, 40};
             r.SetLine(f, &a, 0, 0, 0, 20, 0x2100 | 0x0400);
         },
         {160, 110}},
        {"rubber_double_line",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{20, 120};
             r.SetLine(f, &a, 0, 0.0, 0.0, 8.0, 16.0, 0x18100);
         },
         {180, 30}},
        {"rubber_rect",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{100, 75};
             r.SetRect(f, &a, 20, 0, 0, 1);
         },
         {160, 110}},
        {"rubber_rect_arc",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{20, 20};
             r.SetRectArc(f, &a, 0, 0, 0, 15, 0);
         },
         {180, 130}},
        {"rubber_rect_chamfer",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{20, 20};
             r.SetRectArc(f, &a, 0, 0, 0, 15, 0x2000);
         },
         {180, 130}},
        {"rubber_balloon",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{20, 20};
             r.SetBalloon(f, &a, 25, 0, 0, 0);
         },
         {130, 90}},
        {"rubber_polyline",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{20, 20}, b{80, 120}, c{120, 40};
             r.SetPolyline(f, &a, 1);
             r.AddPolylinePoint(&b, nullptr);
             r.AddPolylinePoint(&c, nullptr);
         },
         {180, 100}},
        {"rubber_st_line",
         [](CQoRubber& r, CQoFig* f) {
             const StLine l{{60, 50}, 0};
             r.SetStLine(f, &l, 0, 1, 0, 0);
         },
         {150, 100}},
        {"rubber_multi_line",
         [](CQoRubber& r, CQoFig* f) {
             r.SetMultiLine(f, nullptr, 0);
             const DPoint a{20, 20}, b{20, 130};
             r.AddLine(&a, 0, 0, 0);
             r.AddLine(&b, 4, 0, 0);
         },
         {150, 80}},
        {"rubber_multi_line_base",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint base{100, 75};
             r.SetMultiLine(f, &base, 0);
             const DPoint a{110, 85}, b{90, 75};
             r.AddLine(&a, 0, 0, 0);
             r.AddLine(&b, 0, 180, 30);
         },
         {140, 110}},
        {"rubber_arc_band",
         [](CQoRubber& r, CQoFig* f) {
             const DtArc arc{{100, 60}, 30, 20, 160, 0};
             r.SetArc(f, &arc, 0, 12, 0x2100 | 0x0400);
         },
         {100, 110}},
        {"rubber_arc_2p",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{40, 75};
             r.SetArc2p(f, &a, 0, 90, 90, 0, 0);
         },
         {160, 75}},
        {"rubber_arc_3p",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{30, 40}, b{100, 120};
             r.SetArc3p(f, &a, &b, 0, 0, 0);
         },
         {170, 40}},
        {"rubber_arc_tan",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{30, 40};
             r.SetArcTan(f, &a, 90, 0, 10, 0x0200);
         },
         {150, 60}},
        {"rubber_ellipse_2p",
         [](CQoRubber& r, CQoFig* f) {
             const DtEllipse el{{0, 0}, 0, 0.5, 0, 0, 360, 2};
             const DPoint a{30, 40};
             r.SetEllipse2p(f, &el, &a, 0x102);
         },
         {170, 100}},
        {"rubber_multi_arc",
         [](CQoRubber& r, CQoFig* f) {
             r.SetMultiArc(f);
             const DtArc a{{100, 75}, 20, 0, 90, 0}, b{{100, 75}, 40, 180, 270, 0};
             r.AddArc(&a, 0);
             r.AddArc(&b, 2);
         },
         {150, 40}},
        {"rubber_line_l",
         [](CQoRubber& r, CQoFig* f) {
             const DPoint a{20, 20};
             r.SetLineL(f, &a, 0, 90, 0, 0, 0);
         },
         {150, 120}},
    };
    for (const Case& c : cases) {
        RubberScene s;
        const auto blank = s.Bytes();
        CQoRubber r;
        c.set(r, &s.fig);
        DPoint p = c.cursor;
        ASSERT_EQ(r.Disp(&s.fig, 0, -1, &p), 1) << c.name;
        EXPECT_NE(s.Bytes(), blank) << c.name;
        s.ExpectGolden(c.name);
        r.Erase();
        EXPECT_EQ(s.Bytes(), blank) << c.name;
    }
}

}  // namespace
