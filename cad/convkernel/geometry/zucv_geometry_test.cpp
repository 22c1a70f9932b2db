/*
 * Exercises the error distance scope first, then the point, separation and line checks that work
 * under it. Many cases sit exactly on a limit or 2e-6 beside it, twice the fine slack, so a
 * changed comparison or slack shows up as a flipped answer. Tables hold the expected values next
 * to the input, and the failure messages print the input to tell the rows apart.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/convkernel/base/convkernel_testing.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/geom/dt_polyline.h"

namespace {

// A new thread has no override of its own, so it reports the default. The join completes the write
// before seen is read.
double SeenOnAnotherThread() {
    double seen = 0.0;
    std::thread([&seen] { seen = qoCalErrDistGet(); }).join();
    return seen;
}

TEST(ErrDistKeep, RestoresNestedAndStaysOnItsThread) {
    const double processDefault = SeenOnAnotherThread();
    // Differs from both scope values below, so the later check can tell a restored value from a
    // default or a leftover one.
    CQoErrorDist caller(0.25);
    {
        CErrDistKeep outer(1e-6);
        EXPECT_DOUBLE_EQ(qoCalErrDistGet(), 1e-6);
        {
            CErrDistKeep inner(0.5);
            EXPECT_DOUBLE_EQ(qoCalErrDistGet(), 0.5);
        }
        EXPECT_DOUBLE_EQ(qoCalErrDistGet(), 1e-6);
        // Another thread still sees its own value while this scope is open.
        EXPECT_DOUBLE_EQ(SeenOnAnotherThread(), processDefault);
    }
    EXPECT_DOUBLE_EQ(qoCalErrDistGet(), 0.25);
    const CZuCvDtPoint a(0, 0);
    const DPoint b{3, 0};
    // The results are ignored on purpose: only the error distance after the calls counts, which
    // must still be the caller's 0.25.
    a.IsSamePoint(&b, 3);
    a.IsFarPoint(&b, 3);
    EXPECT_DOUBLE_EQ(qoCalErrDistGet(), 0.25);
}

TEST(ErrDistKeep, ScopesOnManyThreadsDoNotRace) {
    std::vector<std::thread> threads;
    // One slot per thread, sized before any thread starts, so the counters need no lock and do not
    // move.
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong] {
            // Each thread has its own value, 0.001 to 0.008, so a value leaking in from another
            // thread would be noticed.
            const double mine = 0.001 * (t + 1);
            CQoErrorDist own(mine);
            for (int i = 0; i < 2000; ++i) {
                CErrDistKeep keep(1e-6);
                // Exact comparison is right here, as the value is only stored and read back, not
                // calculated.
                if (qoCalErrDistGet() != 1e-6) ++wrong[t];
                const CZuCvDtPoint a(0, 0);
                const DPoint b{1, 0};
                a.IsSamePoint(&b, 1);
            }
            if (qoCalErrDistGet() != mine) ++wrong[t];
        });
    // The counters may be read only after the joins.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << t;
}

TEST(ZuCvDtPoint, SameAndFarOverlapOnlyAtExactlyD) {
    const CZuCvDtPoint a(0, 0);
    const struct {
        double at;
        // At exactly 3 both answers are 1. With 2e-6 more or less the difference exceeds the slack
        // of 1e-6 and only one of them holds.
        int same, far;
    } cases[] = {{3.0, 1, 1}, {3.0 + 2e-6, 0, 1}, {3.0 - 2e-6, 1, 0}};
    for (const auto& c : cases) {
        const DPoint b{c.at, 0};
        EXPECT_EQ(a.IsSamePoint(&b, 3), c.same) << c.at;
        EXPECT_EQ(a.IsFarPoint(&b, 3), c.far) << c.at;
    }
}

TEST(ZuCvDtPoint, TipAndNearnessOfRecords) {
    CQoDtbRecord line, arc, poly, text;
    line.SetEtype(kEtypeLine);
    const DtLine l{{0, 0}, {10, 0}};
    line.SetDtLine(&l);
    arc.SetEtype(kEtypeArc);
    const DtArc a{{0, 0}, 10, 0, 90, 0};
    arc.SetDtArc(&a);
    poly.SetEtype(kEtypePolyLine);
    const DPoint pts[] = {{0, 0}, {5, 5}, {10, 0}};
    poly.SetDtPolyLine(CDtPolyLine(pts, 3, 0));
    text.SetEtype(kEtypeChar);
    text.SetDtCharString("A");
    // The first point is 0.01 from (10,0), which is an end of the line, the arc and the polyline
    // alike. The second is 0.01 above the line's middle but about 5 from the arc.
    const CZuCvDtPoint nearEnd(10.01, 0), nearMiddle(5, 0.01);
    EXPECT_EQ(nearEnd.IsTip(&line, 0.02), 1);
    EXPECT_EQ(nearMiddle.IsTip(&line, 0.02), 0);
    EXPECT_EQ(nearMiddle.IsUpper(&line, 0.02, 0), 1);
    EXPECT_EQ(nearEnd.IsTip(&arc, 0.02), 1);
    EXPECT_EQ(nearMiddle.IsUpper(&arc, 0.02, 1), 0);
    EXPECT_EQ(nearEnd.IsTip(&poly, 0.02), 1);
    // The polyline's inner corner (5,5) is 0.01 away, within the 0.02 allowed.
    EXPECT_EQ(CZuCvDtPoint(5, 5.01).IsUpper(&poly, 0.02, 1), 1);
    // A text record and a null record both answer 0; the capture takes the diagnostics, which are
    // checked together at the end.
    DebugCapture quiet;
    EXPECT_EQ(nearEnd.IsTip(&text, 1), 0);
    EXPECT_EQ(nearEnd.IsUpper(&text, 1, 1), 0);
    EXPECT_EQ(nearEnd.IsTip(nullptr, 1), 0);
    EXPECT_FALSE(quiet.text.empty());
}

TEST(ZuCvElem, SeparationTests) {
    const DRect r{{0, 0}, {10, 10}};
    // 2e-6 past the edge is more than the slack, so it counts as outside until a clearance of 1
    // moves the side out to 11.
    const DPoint onEdge{10, 5}, justOut{10 + 2e-6, 5};
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectPoint(&r, &onEdge, 0), 0);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectPoint(&r, &justOut, 0), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectPoint(&r, &justOut, 1), 0);
    // Ends left of and above the box: never apart, even though the line misses it.
    const DtLine corner{{-5, 8}, {2, 20}};
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectLine(&r, &corner, 0), 0);
    // Both ends are 2 above the box: a clearance of 1 leaves a gap, while a clearance of 2 just
    // reaches the line and gives 0.
    const DtLine above{{-5, 12}, {20, 12}};
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectLine(&r, &above, 1), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectLine(&r, &above, 2), 0);
    const DRect q{{12, 0}, {20, 5}};
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectRect(&r, &q, 1), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossRectRect(&r, &q, 2), 0);

    // The gap is 8 - 5 = 3. The backwards line has the ends of right swapped and must give the
    // same answer, which depends on its box being put in order.
    const DtLine left{{0, 0}, {5, 0}}, right{{8, 0}, {12, 0}}, backwards{{12, 0}, {8, 0}};
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossLineLine(&left, &right, 2), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossLineLine(&left, &right, 3), 0);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossLineLine(&backwards, &left, 2), 1);
    const DPoint p{7, 0};
    // The point is 1 from the nearer end at x = 8, so 0.5 separates and 1 does not.
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossPointLine(&p, &backwards, 0.5), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossPointLine(&p, &backwards, 1), 0);

    CDtPolyLine empty;
    const DtArc arc{{0, 0}, 1, 0, 90, 0};
    // Even a huge clearance finds nothing to touch in a polyline without points.
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossPointPoly(&p, &empty, 1e9), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossPolyArc(&empty, &arc, 1e9), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossLinePoly(&left, &empty, 1e9), 1);
    // About 0.29 from the arc but within its box, so the answer is 0: the box test cannot tell
    // that the curve misses the point.
    const DPoint origin{0.5, 0.5};
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossPointArc(&origin, &arc, 0), 0);
    const DtArc farArc{{100, 100}, 1, 0, 90, 0};
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossArcArc(&arc, &farArc, 1), 1);
    EXPECT_EQ(CZuCvElem::IsAbsoluteNoCrossLineArc(&left, &farArc, 1), 1);
}

TEST(ZuCvDtLine, Overlap) {
    const struct {
        DtLine l, m;
        double x;
        int overlap;
    } cases[] = {
        {{{0, 0}, {5, 0}}, {{5, 0}, {9, 0}}, 0, 0},          // collinear, sharing one end
        {{{0, 0}, {5, 0}}, {{4.5, 0}, {9, 0}}, 0, 1},        // sharing a part of 0.5
        {{{0, 0}, {5, 0}}, {{5, 0}, {0, 0}}, 0, 1},          // the same, reversed
        {{{0, 0}, {10, 0}}, {{0, 0.02}, {10, 0.02}}, 0.03, 1},  // parallel 0.02 apart
        {{{0, 0}, {10, 0}}, {{0, 0.02}, {10, 0.02}}, 0.01, 0},
        {{{0, 0}, {10, 0}}, {{5, -1}, {5, 1}}, 0, 0},        // a plain crossing is no overlap
        {{{0, 0}, {10, 0}}, {{2, 0.02}, {3, 0.02}}, 0.03, 1},  // short part alongside the middle
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CZuCvDtLine(c.l).IsOverlap(&c.m, c.x), c.overlap) << c.m.Start.x << " " << c.x;
        // Overlap must not depend on which line is asked, so each row is run both ways.
        EXPECT_EQ(CZuCvDtLine(c.m).IsOverlap(&c.l, c.x), c.overlap) << "swapped " << c.m.Start.x << " " << c.x;
    }
    // Uses the third row, the reversed line, by its index; rows added above it would change what
    // is tested here.
    EXPECT_EQ(CZuCvDtLine(DtLine{{0, 0}, {5, 0}}).IsSame(&cases[2].m), 1);

    CDtPolyLine pl;
    // The last segment only touches the line at (4,0), a single point, and the segment before it
    // passes y = 0 at about x = 7.7, beyond the line's end at 5.
    for (const DPoint& p : {DPoint{20, 20}, DPoint{20, 30}, DPoint{4, -9}, DPoint{4, 0}}) pl.AddPoint(&p);
    EXPECT_EQ(CZuCvDtLine(DtLine{{0, 0}, {5, 0}}).IsOverlap(&pl, 0), 0);
    // The added segment from (4,0) to (2,0) lies on the line for a length of 2, which turns the
    // answer to 1.
    const DPoint more{2, 0};
    pl.AddPoint(&more);
    EXPECT_EQ(CZuCvDtLine(DtLine{{0, 0}, {5, 0}}).IsOverlap(&pl, 0), 1);
}

TEST(ZuCvDtLine, CrossAndChainJoints) {
    const CZuCvDtLine l(0, 0, 10, 0);
    const DtLine next{{10, 0}, {10, 5}};
    EXPECT_EQ(l.IsCross(&next, 0, 0), 1);  // meeting end to end
    EXPECT_EQ(l.IsCross(&next, 1, 0), 0);  // a chain's own joint
    const DtLine back{{10, 0}, {4, 0}};
    EXPECT_EQ(l.IsCross(&back, 1, 0), 1);  // folding back over itself
    const DtLine across{{5, -1}, {5, 1}}, apart{{5, 1}, {5, 2}};
    EXPECT_EQ(l.IsCross(&across, 1, 0), 1);
    EXPECT_EQ(l.IsCross(&apart, 0, 0), 0);
    // With d = 0.1, folding back by 0.5 is a cross, folding back by 0.05 is not, and a start 0.05
    // off the end still counts as the joint.
    const struct {
        DtLine m;
        int cross;
    } joints[] = {{{{10, 0}, {9.5, 0}}, 1}, {{{10, 0}, {9.95, 0}}, 0}, {{{10.05, 0}, {10.05, 3}}, 0}};
    for (const auto& j : joints) EXPECT_EQ(l.IsCross(&j.m, 1, 0.1), j.cross) << j.m.End.x;
    // The joint lies farther than d apart: judged as at d = 0.
    const DtLine gap{{10.5, 0}, {3, 0}};
    EXPECT_EQ(l.IsCross(&gap, 1, 0.1), 1);
}

TEST(ZuCvDtLine, TipsAnglesAndNearness) {
    const CZuCvDtLine l(0, 0, 10, 0);
    // The tiny slope gives an angle just under 360 degrees, so the comparison has to wrap around
    // at 0. The reversed line shows that opposite directions count as the same angle.
    const DtLine reversed{{10, 0}, {0, 0}}, almost{{0, 0}, {10, -1.7e-8}}, steep{{0, 0}, {1, 1}};
    EXPECT_EQ(l.IsSameAngle(&reversed), 1);
    EXPECT_EQ(l.IsSameAngle(&almost), 1);  // 0 and 359.9999999 degrees
    EXPECT_EQ(l.IsSameAngle(&steep), 0);
    // The first point is exactly 2 from the line, so the last argument of IsUpper decides whether
    // the limit itself counts.
    const DPoint onD{5, 2}, tip{10, 0}, mid{5, 0}, nearTip{10.5, 0};
    EXPECT_EQ(l.IsUpper(&onD, 2, 1), 1);
    EXPECT_EQ(l.IsUpper(&onD, 2, 0), 0);
    EXPECT_EQ(l.IsTip(&tip), 1);
    EXPECT_EQ(l.IsTip(&mid), 0);
    EXPECT_EQ(l.IsTip(&nearTip, 0.5), 1);
    EXPECT_EQ(l.IsNoTipOnLine(&mid), 1);
    EXPECT_EQ(l.IsNoTipOnLine(&tip), 0);
    // A length equal to the limit is still short.
    EXPECT_EQ(l.IsShortLength(10), 1);
    EXPECT_EQ(l.IsShortLength(9.99), 0);
    // Does not touch l: only the right angle between the directions matters, not where the lines
    // lie.
    const DtLine up{{3, 3}, {3, 8}};
    EXPECT_EQ(l.IsVertical(&up), 1);
    EXPECT_EQ(l.IsVertical(&steep), 0);
    EXPECT_EQ(l.IsHorizon(), 1);
}

TEST(ZuCvDtLine, SegmentLinesBetweenTwoLines) {
    // At height y the distance between the lines, measured along x, is 1 + y. Width 3 therefore
    // fits at y = 2 and width 5 at y = 4, and each result ends on m at x = 3 and x = 5.
    const CZuCvDtLine l(0, 0, 0, 10), m(1, 0, 11, 10);
    CList<double, double> widths;
    widths.AddTail(3);
    widths.AddTail(5);
    CList<DtLine, const DtLine&> out;
    ASSERT_EQ(l.GetSegmentLine(m, widths, out), 2);
    const DtLine first = out.GetHead(), second = out.GetTail();
    EXPECT_NEAR(first.Start.y, 2, 1e-9);
    EXPECT_NEAR(first.End.x, 3, 1e-9);
    EXPECT_NEAR(second.Start.y, 4, 1e-9);
    EXPECT_NEAR(second.End.x, 5, 1e-9);
    CList<double, double> wide;
    // A width of 20 would need y = 19, past the ends at 10, so nothing is appended and out keeps
    // its two earlier lines.
    wide.AddTail(20);
    EXPECT_EQ(l.GetSegmentLine(m, wide, out), 0);
    EXPECT_EQ(out.GetCount(), 2);
}

}  // namespace
