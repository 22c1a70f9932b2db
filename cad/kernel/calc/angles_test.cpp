/*
 * Checks the angle functions against small tables of inputs and worked results, mostly at radius
 * 1, where the tolerance is about 0.0000573 degrees. Near misses on either side of that tolerance
 * show where two angles stop being equal. Functions that rewrite their arguments are run on
 * copies, so that a table row can still be printed when a check fails. The last three tests pass
 * huge or infinite angles, also through the tangent point and box functions, and chiefly ask that
 * the calls come back.
 */
#include "cad/kernel/calc/angles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/test_records.h"

namespace {

// The default radius of 1 sets the tolerance in degrees, so another radius moves the limits that
// the near-miss cases rely on.
DtArc Arc(double as, double ae, std::uint16_t condition = 0, double r = 1.0) {
    return cad::calc::testing::MakeArc({0, 0}, r, as, ae, condition);
}

// Takes a reference so that a temporary from Arc can be tested, whose address could not be taken
// directly.
int IsCircle(const DtArc& a) {
    return qoCalArcIsCircle(&a);
}

TEST(AngleComparisons, FoldingAndTolerance) {
    EXPECT_EQ(qoCaAngleSub(10, 350), -20);
    EXPECT_EQ(qoCaAngleSub(350, 10), 20);
    EXPECT_EQ(qoCaAngleSub(0, 540), 180);
    EXPECT_EQ(qoCaAngleSub(180, 0), -180);  // exactly -180 stays
    EXPECT_EQ(SAMEANGLE(0, 360, 1), 1);
    EXPECT_EQ(qoCalArcAngleIsSame(0, 360, 1), 0);
    EXPECT_EQ(PARALLELANGLE(30, 210, 1), 1);
    EXPECT_EQ(PARALLELANGLE(30, 120, 1), 0);
    EXPECT_EQ(PARALLELANGLE(30, 30.00001, 1), 1);
    EXPECT_EQ(INTERIORANGLE(0, 0), 180);
    EXPECT_EQ(INTERIORANGLE(0, 180), 0);
    EXPECT_EQ(INTERIORANGLE(0, 90), 90);
    EXPECT_EQ(ZEROANGLE(0.00005, 1), 1);  // EPD(1) is 0.0000573 degrees
    EXPECT_EQ(ZEROANGLE(0.00006, 1), 0);
}

// The result keeps start <= end by moving whole turns. 350 and 10 become -10 and 10, while a pair
// wholly below zero is raised: -30 and -10 give 330 and 350.
TEST(ArcAngle360, NormalForm) {
    struct Case {
        double s, e, ws, we;
        int changed;
    };
    // Equal input stays an empty span (10, 10), but ends that differ by whole turns become one
    // full turn: 370 and 10 give -350 and 10, and 20 and -700 give -340 and 20.
    const Case cases[] = {
        {350, 10, -10, 10, 1},   {10, 10, 10, 10, 0},       {370, 10, -350, 10, 1},
        {0, 730, 0, 10, 1},      {-30, -10, 330, 350, 1},   {0, 360, 0, 360, 0},
        {20, -700, -340, 20, 1}, {-400, -380, 320, 340, 1},
    };
    for (const Case& c : cases) {
        double s = c.s;
        double e = c.e;
        EXPECT_EQ(qoCalArcAngle360(&s, &e), c.changed) << c.s << " " << c.e;
        EXPECT_DOUBLE_EQ(s, c.ws) << c.s << " " << c.e;
        EXPECT_DOUBLE_EQ(e, c.we) << c.s << " " << c.e;
    }
}

// A gap of 0.00001 degrees to the whole turn is within the tolerance at radius 1 and closes the
// circle; a gap of 0.01 does not. The kDtFull bit decides by itself, even when both angles are 10.
TEST(ArcSpans, FullCircleTest) {
    EXPECT_EQ(IsCircle(Arc(0, 359.99999)), 1);
    EXPECT_EQ(IsCircle(Arc(0, 359.99)), 0);
    EXPECT_EQ(IsCircle(Arc(10, 10, kDtFull)), 1);
    DtEllipse el{};
    el.Rl = 2;
    el.Rs = 1;
    el.Ae = 359.99999;
    EXPECT_EQ(qoCalElpIsFull(&el), 1);
    el.Ae = 359.99;
    EXPECT_EQ(qoCalElpIsFull(&el), 0);
}

TEST(ArcSpans, CounterClockwiseFormAndRewrite) {
    struct Case {
        DtArc arc;
        int result;
        double s, e;    // counter-clockwise span
        double as, ae;  // qoCalArcAngle(0, ...)
    };
    // The clockwise arc 90 to 0 covers 0 to 90 counter-clockwise and is rewritten as 90 to 0. The
    // last two rows lack kDtFull and are circles by their span alone. For 200 to 560 clockwise the
    // end is folded to 200 and the start lies a turn below, at -160.
    const Case cases[] = {
        {Arc(90, 0, kDtClockwise), -1, 0, 90, 90, 0},
        {Arc(350, 10), 1, -10, 10, -10, 10},
        {Arc(30, 30, kDtFull), 0, -330, 30, -330, 30},
        {Arc(30, 30, kDtFull | kDtClockwise), 0, -330, 30, 30, -330},
        {Arc(0, 359.99999), 0, 0, 360, 0, 360},
        {Arc(200, 200 + 360, kDtClockwise), 0, -160, 200, 200, -160},
    };
    for (const Case& c : cases) {
        double s = 0;
        double e = 0;
        EXPECT_EQ(qoCalArcAngleCCW(&c.arc, &s, &e), c.result) << c.arc.As << " " << c.arc.Ae;
        EXPECT_NEAR(s, c.s, 1e-9) << c.arc.As << " " << c.arc.Ae;
        EXPECT_NEAR(e, c.e, 1e-9) << c.arc.As << " " << c.arc.Ae;
        // qoCalArcAngle rewrites the record in place, so it works on a copy of the constant row.
        DtArc a = c.arc;
        EXPECT_EQ(qoCalArcAngle(0, &a), c.result);
        EXPECT_NEAR(a.As, c.as, 1e-9);
        EXPECT_NEAR(a.Ae, c.ae, 1e-9);
        EXPECT_EQ(a.Condition, c.arc.Condition);
    }
    // With the flag set the start angle 30 is lost and the circle becomes 0 to 360. The extra bit
    // 0x0100 shows that Condition passes through whole.
    DtArc full = Arc(30, 30, kDtFull | 0x0100);
    EXPECT_EQ(qoCalArcAngle(1, &full), 0);
    EXPECT_EQ(full.As, 0);
    EXPECT_EQ(full.Ae, 360);
    EXPECT_EQ(full.Condition, kDtFull | 0x0100);

    // The elliptic forms use Rs as the radius of the tolerance and rewrite only As, Ae.
    DtEllipse el{};
    el.Rl = 5;
    el.Rs = 1;
    el.Angle = 33;
    el.As = 90;
    el.Ae = 0;
    el.Condition = kDtClockwise;
    double s;
    double e;
    EXPECT_EQ(qoCalElpArcAngleCCW(&el, &s, &e), -1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 90);
    // 450 is 90 plus one turn, so the span and its direction come out as before.
    el.As = 450;
    EXPECT_EQ(qoCalElpArcAngle(0, &el), -1);
    EXPECT_EQ(el.As, 90);
    EXPECT_EQ(el.Ae, 0);
    EXPECT_EQ(el.Angle, 33);
}

TEST(AngleCorrect, ShiftsSnapsOrRefuses) {
    struct Case {
        double lo, hi, angle;
        int result;
        double out;
    };
    // -359.99999 plus a turn is 0.00001, near enough to be set to exactly 0. 725 needs two turns,
    // since 365 is still above 360. The refused 180 must come back unchanged.
    const Case cases[] = {
        {0, 90, 450, 1, 90},      {0, 90, 180, 0, 180},
        {0, 90, 45, 1, 45},       {0, 90, -359.99999, 1, 0},  // snapped to lo within EPD(1)
        {0, 90, 90.00003, 1, 90}, {-360, 360, 725, 1, 5},
    };
    for (const Case& c : cases) {
        double a = c.angle;
        EXPECT_EQ(qoCalAngleCorrect(c.lo, c.hi, 1.0, &a), c.result) << c.angle;
        EXPECT_DOUBLE_EQ(a, c.out) << c.angle;
    }
}

// The arguments are start, tested angle, end. The range 350 to 10 runs through 0 and so holds 5.
// The end value 10 itself counts only when the range is inclusive.
TEST(RangeAngle, InclusiveAndExclusive) {
    EXPECT_EQ(RANGEANGLE(350, 5, 10, 1, 0, 0), 1);
    EXPECT_EQ(RANGEANGLE(10, 10, 20, 1, 0, 0), 0);
    EXPECT_EQ(RANGEANGLE(10, 10, 20, 1, 0, 1), 1);
    EXPECT_EQ(RANGEANGLE(10, 15, 20, 1, 1, 0), 0);  // reversed: 20 -> 10 the long way
    EXPECT_EQ(RANGEANGLE(10, 200, 20, 1, 1, 0), 1);
    EXPECT_EQ(RANGEANGLE(0, -350, 20, 1, 0, 0), 1);  // -350 folds to 10
    EXPECT_EQ(RANGEANGLE(0, 730, 20, 1, 0, 0), 1);
}

TEST(ArcAngleFold, OwnTolerance) {
    struct Case {
        int flag;
        double s, e;
        int result;
        double ws, we;
    };
    const Case cases[] = {
        {1, 30, 30, -1, 0, 360},  {0, 30, 30, -1, -330, 30},
        {0, -720, 90, 0, 0, 90},  // a negative whole multiple of 360 folds to 360
        {0, 350, 10, 0, -10, 10}, {0, 370, 20, 0, 10, 20},
    };
    // The inner fold and its exported form for the geometry types.
    for (auto* fold : {&qoCalArcAngleFold, &qoCalAnglePairCCW}) {
        // Both functions must give the same answers for the same rows. The braced list also needs
        // them to have one and the same signature.
        for (const Case& c : cases) {
            double s = c.s;
            double e = c.e;
            EXPECT_EQ(fold(c.flag, &s, &e, 1), c.result) << c.s << " " << c.e;
            EXPECT_EQ(s, c.ws) << c.s << " " << c.e;
            EXPECT_EQ(e, c.we) << c.s << " " << c.e;
        }
    }
    // The fold ignores the error distance: 0.00001 degrees apart is a full turn at r 1
    // (asin(0.0001) = 0.0057 degrees) whatever e is.
    CQoErrorDist tiny(1e-12);
    double s = 40;
    double e = 40.00001;
    EXPECT_EQ(qoCalArcAngleFold(0, &s, &e, 1), -1);
}

}  // namespace

// The limit is a million turns, 3.6e8 degrees. 999999 turns and 10 degrees lie just below it, so
// this value is still folded by plain subtraction and must give 10.
TEST(Angles, FarAnglesFoldWithoutEndlessLoops) {
    // Found by fuzzing a stored ellipse: an angle of 1e164 folded by whole turns never
    // changed, and the loop never ended. Within a million turns every answer stays.
    EXPECT_DOUBLE_EQ(qoCaAngleSub(0.0, 725.0), 5.0);
    EXPECT_DOUBLE_EQ(qoCaAngleSub(0.0, 360.0 * 999999 + 10.0), 10.0);
    // At 1e164 neighbouring doubles lie far more than a turn apart, so only the range of the
    // answer can be checked.
    EXPECT_LE(std::fabs(qoCaAngleSub(0.0, 1.1520025643314044e+164)), 180.0);
    // fmod of an infinite angle is NaN, and every comparison with NaN is false, so both folding
    // loops stop at once.
    EXPECT_TRUE(std::isnan(qoCaAngleSub(0.0, HUGE_VAL)));
    const DPoint centre{0, 0};
    DPoint p1, p2;
    EXPECT_EQ(qoCalElpTangentPoints(&centre, 4, 2, 0, 1.1520025643314044e+164, &p1, &p2), 1);
    EXPECT_TRUE(std::isfinite(p1.x) && std::isfinite(p2.y));
    EXPECT_EQ(qoCalElpTangentPoints(&centre, 4, 2, 0, HUGE_VAL, &p1, &p2), 1);
}

TEST(Angles, AnAngleFarFromItsRangeIsCorrectedWithoutEndlessLoops) {
    double angle = 1.1520025643314044e+164;
    qoCalAngleCorrect(0.0, 90.0, 1.0, &angle);  // returns; the answer is the rounding's
    angle = -1e200;
    qoCalAngleCorrect(10.0, 20.0, 1.0, &angle);
    // 2170 degrees is six turns and 10, an ordinary angle that must still be corrected exactly.
    angle = 370.0 + 360.0 * 5;
    EXPECT_EQ(qoCalAngleCorrect(0.0, 90.0, 1.0, &angle), 1);
    EXPECT_DOUBLE_EQ(angle, 10.0);
}

// Whatever span such angles stand for, an arc of radius 1 about the origin cannot leave -1 to 1.
// That is why outer bounds are checked and no exact box.
TEST(Angles, TheBoxOfAnArcWithDamagedAnglesIsFound) {
    DRect box{{1e300, 1e300}, {-1e300, -1e300}};
    const DtArc arc{{0, 0}, 1.0, -1e200, 1e200, 0};
    qoComAmnx(&box, &arc);  // returned: the span was held to one turn
    EXPECT_LE(box.Max.x, 1.0 + 1e-9);
    EXPECT_GE(box.Min.x, -1.0 - 1e-9);
    // Far up a step of 90 degrees no longer changes the angle: a start of 3e26 is
    // brought near as well.
    DRect far{{1e300, 1e300}, {-1e300, -1e300}};
    const DtArc up{{0, 0}, 1.0, 3.0288314898804568e+26, 6.9522661687887631e+274, 0};
    qoComAmnx(&far, &up);
    EXPECT_LE(far.Max.y, 1.0 + 1e-9);
    EXPECT_GE(far.Min.y, -1.0 - 1e-9);
}
