/*
 * Checks the conversions between scale space and layout space, the choice of drawing scales,
 * survey coordinates, and the placement of parts, with hand-worked numbers. The main path is
 * scale, then turn, then move, and the inverse functions are held to the same figures backwards.
 * Placements computed from two point pairs are checked by feeding their zoom, position and angle
 * back into the point conversion. The scale test sets the kernel's shared distance tolerance, and
 * the error paths are observed through captured debug text.
 */
#include "cad/convkernel/base/scale_layout.h"

#include <gtest/gtest.h>

#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"
#include "cad/kernel/geom/dt_rect.h"

namespace {

// Compares each coordinate with an absolute tolerance of 1e-9, since turns through sines and
// cosines seldom land on exact values.
void ExpectPoint(DPoint actual, DPoint expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(ScaleLayout, LayoutAndScaleSpacesAreInverse) {
    const DPoint scale{2, 0.5}, origin{10, -3};
    const DPoint p{7, 4};
    const DPoint layout = GetScaleToLayoutPoint(p, scale, origin, 30);
    // Scaled (14, 2), turned by 30 degrees, moved by the origin.
    ExpectPoint(layout, {cosd(30) * 14 - sind(30) * 2 + 10, cosd(30) * 2 + sind(30) * 14 - 3});
    // The two scale factors differ, so the way back holds only if it undoes the steps in reverse
    // order: move, turn, then scale.
    ExpectPoint(GetLayoutToScalePoint(layout, scale, origin, 30), p);
    DPoint points[2] = {{1, 0}, {0, 1}};
    // The array is converted in place; with unit scale and no move only the quarter turn remains.
    GetScaleToLayoutPoints(points, 2, {1, 1}, {0, 0}, 90);
    ExpectPoint(points[0], {0, 1});
    ExpectPoint(points[1], {-1, 0});
    // The distance 5 doubles to 10 under the scale 2; origin and angle must not affect a length.
    EXPECT_NEAR(GetScaleToLayoutDistance({0, 0}, {3, 4}, {2, 2}, {5, 5}, 45), 10, 1e-9);
}

TEST(ScaleLayout, NearestStandardScale) {
    const struct {
        double ratio;
        int result;
        Scale scale;
    } cases[] = {
        {1.0, 1, {1, 1}},      {0.95, 1, {1, 1}},      {137, 1, {1, 150}},    {1000.05, 1, {1, 1000}},
        {1500, 1, {1, 2000}},  {0.2, 1, {5, 1}},       {0.14, 1, {5, 1}},     {0.0004, 1, {2000, 1}},
        {0, 0, {-1, -1}},      {-3, 0, {-1, -1}},      {1e9, 0, {-1, -1}},
    };
    // A known tolerance is set first, so that the check inside the loop can notice a call that
    // leaves it changed.
    qoCalErrDistSet(1e-6);
    for (const auto& c : cases) {
        DebugCapture capture;
        // The start value 7:7 occurs in no expected result, which proves that a refused ratio
        // writes -1:-1 itself.
        Scale scale{7, 7};
        EXPECT_EQ(GetNearScale(c.ratio, scale), c.result) << c.ratio;
        EXPECT_EQ(scale.first, c.scale.first) << c.ratio;
        EXPECT_EQ(scale.second, c.scale.second) << c.ratio;
        EXPECT_EQ(qoCalErrDistGet(), 1e-6);  // the tolerance is put back
        // Debug text must appear exactly when the result is 0.
        EXPECT_EQ(capture.text.empty(), c.result == 1) << capture.text;
    }
}

TEST(ScaleLayout, FitScaleAndZeroScales) {
    // The width needs 42000 / 420 = 100 and the height only 10000 / 297, about 34; the larger
    // ratio decides. An empty extent or a sheet without height falls back to 1.
    EXPECT_EQ(GetFitScale(CDtRect(0, 0, 420, 297), CDtRect(0, 0, 42000, 10000)).second, 100);
    EXPECT_EQ(GetFitScale(CDtRect(0, 0, 420, 297), CDtRect()).second, 1);
    EXPECT_EQ(GetFitScale(CDtRect(0, 0, 420, 0), CDtRect(0, 0, 42000, 10000)).second, 1);
    const Scale zero{0, 100}, some{1, 100};
    EXPECT_EQ(IsZeroScale(&zero), 1);
    EXPECT_EQ(IsZeroScale(&some), 0);
    DebugCapture capture;
    EXPECT_EQ(IsZeroScale(nullptr), 0);
    EXPECT_EQ(capture.text, "IsZeroScale()で引数がNULL\n");
}

TEST(ScaleLayout, SurveyCoordinates) {
    // Mode 0 swaps the axes, so an angle becomes 90 minus itself, folded: 90 - 120 = -30 gives
    // 330. Mode 1 changes nothing.
    ExpectPoint(GetCoordinatePoint(DPoint{1, 2}, 0), {2, 1});
    ExpectPoint(GetCoordinatePoint(DPoint{1, 2}, 1), {1, 2});
    EXPECT_DOUBLE_EQ(GetCoordinateAngle(30.0, 0), 60);
    EXPECT_DOUBLE_EQ(GetCoordinateAngle(120.0, 0), 330);
    EXPECT_DOUBLE_EQ(GetCoordinateAngle(30.0, 1), 30);
    // This variant mirrors the angle instead, 360 - 30 = 330, and 0 has to stay 0 rather than
    // become 360.
    EXPECT_DOUBLE_EQ(GetCoordinateAngle2(30.0, 0), 330);
    EXPECT_DOUBLE_EQ(GetCoordinateAngle2(0.0, 0), 0);
}

TEST(ScaleLayout, PlacementFromTwoSurveyPoints) {
    ArrangeParam placement = CQoArrangeParam();
    // Survey points are in metres with the axes swapped: (0, 1) becomes (1000, 0) in millimetres
    // and matches the drawing point without turn or zoom.
    EXPECT_EQ(CalcConst2Point({0, 0}, {1000, 0}, {0, 0}, {0, 1}, &placement), 1);
    EXPECT_NEAR(placement.Angle, 0, 1e-9);
    ExpectPoint(placement.Zoom, {1, 1});
    ExpectPoint(placement.Pos, {0, 0});
    // 1 m north of the first survey point lands 500 mm right of the first drawing point.
    const DPoint a1{100, 100}, a2{600, 100}, b1{2, 3}, b2{3, 3};
    // The survey points become (3000, 2000) and (3000, 3000), a direction of 90 degrees, while the
    // drawing runs at 0; hence the turn of 270 and the zoom 500 / 1000.
    ASSERT_EQ(CalcConst2Point(a1, a2, b1, b2, &placement), 1);
    EXPECT_NEAR(placement.Angle, 270, 1e-9);
    ExpectPoint(placement.Zoom, {0.5, 0.5});
    ExpectPoint(GetScaleToLayoutPoint({3000, 2000}, placement.Zoom, placement.Pos, placement.Angle), a1);
    ExpectPoint(GetScaleToLayoutPoint({3000, 3000}, placement.Zoom, placement.Pos, placement.Angle), a2);
    // Coinciding drawing points define no direction, so no placement results.
    EXPECT_EQ(CalcConst2Point(a1, a1, b1, b2, &placement), 0);
}

TEST(ScaleLayout, PointsBetweenPlacedParts) {
    ArrangeParam from = CQoArrangeParam();
    from.Pos = {10, 0};
    from.Angle = 90;
    from.Zoom = {2, 2};
    const ArrangeParam identity = CQoArrangeParam();
    // (1, 0) is zoomed to (2, 0), turned to (0, 2) and moved to (10, 2).
    ExpectPoint(TranslateArrangeLayoutPoint({1, 0}, &from), {10, 2});
    // The second argument is the placement the point comes from, the third the one it is expressed
    // in.
    ExpectPoint(TranslateArrangePoint({10, 2}, &identity, &from), {1, 0});
    DRect rect{{0, 0}, {1, 1}};
    TranslateArrangeLayoutRect(&rect, &from);
    // The corners are translated, not reordered: the minimum lands right of the maximum.
    ExpectPoint(rect.Min, {10, 0});
    ExpectPoint(rect.Max, {8, 2});
}

TEST(ScaleLayout, RecordsThatForbidAMoveStayAsTheyAre) {
    const DPoint scale{2, 2}, base{1, 1};
    CQoDtbRecord fixed = cad::dtb::testing::Line({1, 1}, {3, 1});
    fixed.ConditionON(0x20000);  // no rotation
    // The flag refuses the whole conversion: the scaling is not applied on its own either.
    EXPECT_EQ(GetLayoutToScaleRec(&fixed, scale, base, 90), 0);
    DtLine line{};
    fixed.GetDtLine(&line);
    ExpectPoint(line.End, {3, 1});
    CQoDtbRecord free = cad::dtb::testing::Line({1, 1}, {3, 1});
    ASSERT_EQ(GetLayoutToScaleRec(&free, scale, base, 90), 1);
    free.GetDtLine(&line);
    // About the base: the end 2 right of it turns to 2 below and halves to 1 below.
    ExpectPoint(line.Start, {1, 1});
    ExpectPoint(line.End, {1, 0});
}

}  // namespace
