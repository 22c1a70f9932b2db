/*
 * Checks the arc helpers against values that can be worked out by hand: division counts, trimming,
 * points along the arc, tip distances, shared angles, crossings and tangents. Most arcs lie around
 * the origin with small radii, which keeps the expected points and lengths easy to derive. The
 * crossing cases rest on the trimming, and the trimming on the division counts, so a changed count
 * also shows up there. The record form of the tangents is compared with the value forms instead of
 * with fixed numbers.
 */
#include "cad/convkernel/geometry/zucv_dt_arc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_point.h"
#include "cad/kernel/geom/point_array.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Exposes the protected steps for their own tables.
class ArcProbe : public CZuCvDtArc {
public:
    using CZuCvDtArc::CZuCvDtArc;
    using CZuCvDtArc::GetOverlapAngle;
};

// Centre at the origin, angles in degrees; by default the arc is open and runs counter-clockwise.
CZuCvDtArc Arc(double r, double as, double ae, int full = 0, int cw = 0) {
    const DPoint c{0, 0};
    return CZuCvDtArc(&c, r, as, ae, full, cw);
}

TEST(ZuCvDtArc, RoadDivideCounts) {
    const DPoint c{0, 0};
    const struct {
        CDtArc arc;
        int count;
    } cases[] = {
        {CDtArc(&c, 50, 0, 90, 0, 0), 3},       // marks at 45 and 90 (met exactly)
        {CDtArc(&c, 50, 0, 100, 0, 0), 3},      // stops at 135
        {CDtArc(&c, 50, 0, 360, 1, 0), 8},      // half length 157, A = 180
        {CDtArc(&c, 1000, 0, 360, 1, 0), 8},    // row 0, four segments per half
        {CDtArc(&c, 40000, 0, 12000.0 / 40000 * 180 / kPi, 0, 0), 5},  // row 1
        {CDtArc(&c, 500, 30, 30, 0, 0), 1},     // no length
    };
    for (const auto& t : cases) EXPECT_EQ(CZuCvDtArc::GetRoadDivideCount(&t.arc), t.count) << t.arc.R << " " << t.arc.Ae;
}

TEST(ZuCvDtArc, RoadDivideCountsOfAbsurdArcsStayBounded) {
    const DPoint c{0, 0};
    const double nan = std::nan("");
    const struct {
        CDtArc arc;
        int count;
    } cases[] = {
        {CDtArc(&c, 1e300, 0, 90, 0, 0), CZuCvDtArc::kMaxRoadDivideCount},
        {CDtArc(&c, 1e300, 0, 360, 1, 0), 2 * CZuCvDtArc::kMaxRoadDivideCount},
        {CDtArc(&c, 1e10, 0, 180, 0, 0), 628319},  // ceil(pi * 1e10 / 50000), under the bound
        {CDtArc(&c, nan, 0, 90, 0, 0), 1},
    };
    for (const auto& t : cases) EXPECT_EQ(CZuCvDtArc::GetRoadDivideCount(&t.arc), t.count) << t.arc.R;
}

TEST(ZuCvDtArc, DeleteTipOpensACircle) {
    CZuCvDtArc a = Arc(50, 30, 30, 1);
    ASSERT_EQ(CZuCvDtArc::GetRoadDivideCount(&a), 8);
    a.DeleteTip(&a, 1, 0);
    // Eight parts make steps of 45, so the start moves from 30 to 75. The end is the untouched
    // start plus a full turn, 30 + 360 = 390, and the full flag is gone.
    EXPECT_DOUBLE_EQ(a.As, 75);
    EXPECT_DOUBLE_EQ(a.Ae, 390);
    EXPECT_EQ(a.Condition & kDtFull, 0);
    CZuCvDtArc cw = Arc(50, 90, 0, 0, 1);  // clockwise quarter, 3 steps of 30
    cw.DeleteTip(&cw, 1, 1);
    // Clockwise the signs turn round: the start falls from 90 to 60 and the end rises from 0 to
    // 30.
    EXPECT_DOUBLE_EQ(cw.As, 60);
    EXPECT_DOUBLE_EQ(cw.Ae, 30);
}

TEST(ZuCvDtArc, DividePoints) {
    CDPointArray pts;
    // A chord of 2.5 is longer than the diameter of 2, so no point can be placed.
    EXPECT_EQ(Arc(1, 0, 360, 1).GetDividePoints(2.5, &pts), 0);
    ASSERT_EQ(Arc(1, 0, 360, 1).GetDividePoints(1.0, &pts), 1);
    ASSERT_EQ(pts.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // The first point is already one step of 60 degrees away from the start, hence i + 1.
        EXPECT_NEAR(pts[i].x, std::cos((i + 1) * kPi / 3), 1e-9) << i;
        EXPECT_NEAR(pts[i].y, std::sin((i + 1) * kPi / 3), 1e-9) << i;
    }
    // A quarter arc cut into four parts has three inner points.
    ASSERT_EQ(Arc(2, 0, 90).GetDividePoints(4, &pts), 1);
    ASSERT_EQ(pts.GetCount(), 3);
    EXPECT_NEAR(pts[1].x, std::sqrt(2.0), 1e-9);
    EXPECT_EQ(Arc(2, 0, 90).GetDividePoints(1, &pts), 0);
}

TEST(ZuCvDtArc, TipsAndNearness) {
    EXPECT_EQ(Arc(1, 0, 360, 1).IsSameSEPoint(1), 0);
    // The gap between the tips is 2 * sin(0.05 degrees), about 0.00175, which lies between the two
    // limits tried.
    EXPECT_EQ(Arc(1, 0, 359.9).IsSameSEPoint(0.002), 1);
    EXPECT_EQ(Arc(1, 0, 359.9).IsSameSEPoint(0.001), 0);
    const CZuCvDtArc q = Arc(10, 0, 90);
    const DPoint end{0, 10}, mid{10 / std::sqrt(2.0), 10 / std::sqrt(2.0)}, out{0, 12};
    EXPECT_EQ(q.IsTip(&end), 1);
    EXPECT_EQ(q.IsTip(&mid), 0);
    // The point (0, 12) is exactly 2 from the tip (0, 10), so it sits on the limit; the two
    // IsUpper calls then differ only in whether the limit itself counts.
    EXPECT_EQ(q.IsTip(&out, 2), 1);
    EXPECT_EQ(q.IsUpper(&out, 2, 1), 1);
    EXPECT_EQ(q.IsUpper(&out, 2, 0), 0);
}

TEST(ZuCvDtArc, OverlapAngles) {
    double first = 0, second = 0;
    ArcProbe a(Arc(10, 350, 10)), b(Arc(10, 355, 5));
    ASSERT_EQ(a.GetOverlapAngle(&b, &first, &second), 1);
    // Both arcs straddle 0 degrees, so this covers the joining of the two halves into one span.
    EXPECT_NEAR(first, 10, 1e-9);
    ArcProbe c(Arc(10, 0, 90)), d(Arc(10, 45, 135));
    ASSERT_EQ(c.GetOverlapAngle(&d, &first, &second), 1);
    EXPECT_NEAR(first, 45, 1e-9);
    // Clockwise arcs are compared as their counter-clockwise turn.
    ArcProbe e(Arc(10, 135, 45, 0, 1));
    ASSERT_EQ(c.GetOverlapAngle(&e, &first, &second), 1);
    EXPECT_NEAR(first, 45, 1e-9);

    const CZuCvDtArc r10 = Arc(10, 0, 30), r1002 = Arc(10.02, 0, 30);
    const struct {
        double x;
        int overlap;
    } cases[] = {{0.03, 1}, {5, 1}, {6, 0}, {0.01, 0}};
    for (const auto& t : cases) EXPECT_EQ(r10.IsOverlap(&r1002, t.x), t.overlap) << t.x;
    EXPECT_EQ(r10.IsOverlap(&c, 0), 1);
    const CZuCvDtArc other = Arc(10, 90, 180);
    // Equal circles are not enough: the arcs 0 to 30 and 90 to 180 share no angle.
    EXPECT_EQ(r10.IsOverlap(&other, 0), 0);
}

TEST(ZuCvDtArc, CrossingsTrimTheJoint) {
    // Radius 10 over 90 degrees gives three divisions, so trimming the end leaves 0 to 60 degrees
    // in the cases with flag 1.
    const CZuCvDtArc q = Arc(10, 0, 90);
    // A line leaving the arc's end point: a joint, not a crossing, when it follows the arc.
    const DtLine fromEnd{{0, 10}, {-5, 10}};
    EXPECT_EQ(q.IsCross(&fromEnd, 0), 1);
    EXPECT_EQ(q.IsCross(&fromEnd, 1), 0);
    // This line meets the arc at 45 degrees, inside the part that is left after trimming.
    const DtLine through{{0, 0}, {20, 20}};
    EXPECT_EQ(q.IsCross(&through, 1), 1);
    const CZuCvDtArc next = Arc(10, 90, 180);
    EXPECT_EQ(q.IsCross(&next, 1), 0);
    EXPECT_EQ(q.IsCross(&next, 0), 1);  // the shared tip
    // The arc of 115 degrees also has three divisions, so its start moves by 38.3 to 58.3; the
    // first arc ends at 60, and the short stretch between them still counts.
    const CZuCvDtArc overlapping = Arc(10, 20, 135);  // still shared after both trims
    EXPECT_EQ(q.IsCross(&overlapping, 1), 1);
    // The line form: an arc that follows a segment starting where it ends.
    const CZuCvDtLine l(20, 10, 10, 0);
    const CZuCvDtArc after = Arc(10, 0, 90);
    EXPECT_EQ(l.IsCross(&after, 1), 0);
    EXPECT_EQ(l.IsCross(&after, 0), 1);
}

}  // namespace

// The record form answers as the value forms for each pair of arc and ellipse records,
// and 0 for any other kind.
TEST(ZuCvDtArc, TangentsOfRecords) {
    const DtArc a{{0, 0}, 1, 0, 360, kDtFull}, b{{5, 0}, 2, 0, 360, kDtFull};
    const DtEllipse e{{0, 6}, 3, 1, 0, 0, 360, kDtFull}, f{{8, 6}, 2, 1, 30, 0, 360, kDtFull};
    CQoDtbRecord ra, rb, re, rf, rl;
    ra.SetDtArc(&a);
    rb.SetDtArc(&b);
    re.SetDtEllipse(&e);
    rf.SetDtEllipse(&f);
    const DtLine line{{0, 0}, {1, 1}};
    rl.SetDtLine(&line);

    DtLine want[4], got[4];
    // The calls in this table are used for their counts only; each overwrites want, so want is
    // filled again before the points are compared.
    const struct {
        const CQoDtbRecord *first, *second;
        int expected;
    } cases[] = {
        {&ra, &rb, CZuCvDtArc(a).TangentLine(&b, want)},
        {&ra, &re, CZuCvDtArc(a).TangentLine(&e, want)},
        {&re, &ra, CZuCvDtEllipse(e).TangentLine(&a, want)},
        {&re, &rf, CZuCvDtEllipse(e).TangentLine(&f, want)},
        {&ra, &rl, 0},
        {&rl, &re, 0},
        {&ra, nullptr, 0},
    };
    for (const auto& c : cases) {
        const int n = CZuCvDtArc::TangentLine(c.first, c.second, got);
        EXPECT_EQ(n, c.expected) << (&c - cases);
        if (c.first != &rl && c.second != &rl && c.second != nullptr) {
            EXPECT_GT(n, 0) << (&c - cases);
        }
    }
    // The circles have radii 1 and 2 and centres 5 apart, so they lie apart and have two outer and
    // two inner tangents.
    ASSERT_EQ(CZuCvDtArc::TangentLine(&ra, &rb, got), 4);
    CZuCvDtArc(a).TangentLine(&b, want);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CDtPoint::Compare(&got[i].Start, &want[i].Start), 1) << i;
        EXPECT_EQ(CDtPoint::Compare(&got[i].End, &want[i].End), 1) << i;
    }
}
