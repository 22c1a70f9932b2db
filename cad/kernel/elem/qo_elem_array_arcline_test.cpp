/*
 * Exercises the conversion of points, polylines and ellipses into arcs and lines, and the merging
 * and splitting of array elements. Each test builds its input in memory or from a file of
 * outlines, runs SetArcLine, ConvertAL, BindArc, Bind or Resolve, then checks the return value,
 * the element count and the geometry. The return value and the count are checked separately
 * because a call can report success and add nothing. Expected radii, centres and angles come from
 * the shapes that were sampled, so the results are measured against known geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"
#include "cad/kernel/geom/dt_arc_line_offset_testing.h"

namespace {

using namespace cad::elem::testing;

// The points run counter-clockwise from (r, 0) and the first is not repeated at the end: 36 points
// step by 10 degrees and stop at 350. The last edge therefore exists only if the polyline built
// from them is closed.
std::vector<DPoint> CirclePoints(int n, double r) {
    std::vector<DPoint> pts;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        pts.push_back(DPoint{r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

TEST(QoElemArrayArcLine, SampledCircleBecomesOneFullCircle) {
    const std::vector<DPoint> pts = CirclePoints(36, 10.0);
    CDtPolyLine pl;
    pl.SetDt(pts.data(), 36, 1);
    CQoElemArray a;
    ASSERT_EQ(a.SetArcLine(pl, 0.01, 0.0, 0, 1.7e308, 0), 1);
    // Asserted rather than expected, since ElemAt(a, 0) needs an element to read.
    ASSERT_EQ(a.GetCount(), 1);
    CQoElem c = ElemAt(a, 0);
    ASSERT_TRUE(c.IsArc());
    EXPECT_TRUE(c.m_Arc.IsCircle(1));
    ExpectPoint(c.m_Arc.Center, 0, 0, 1e-9);
    EXPECT_NEAR(c.m_Arc.R, 10.0, 1e-9);
    EXPECT_FALSE(c.m_Arc.IsCW());
    // The end angle is kept a full turn from the start instead of being reduced to it, so a full
    // circle stays distinct from an arc of zero sweep.
    EXPECT_DOUBLE_EQ(c.m_Arc.Ae, c.m_Arc.As + 360.0);

    // Clockwise points close the other way round: the end angle lies a turn before the start.
    std::vector<DPoint> cw(pts.rbegin(), pts.rend());
    pl.SetDt(cw.data(), 36, 1);
    // The array still holds the first circle here, so the count of 1 also shows that SetArcLine
    // replaces earlier contents.
    ASSERT_EQ(a.SetArcLine(pl, 0.01, 0.0, 0, 1.7e308, 0), 1);
    ASSERT_EQ(a.GetCount(), 1);
    c = ElemAt(a, 0);
    EXPECT_TRUE(c.m_Arc.IsCW());
    EXPECT_DOUBLE_EQ(c.m_Arc.Ae, c.m_Arc.As - 360.0);
    EXPECT_NEAR(c.m_Arc.GetOpenAngle(), 360.0, 1e-9);

    // The same points as a closed polyline element through ConvertAL.
    CQoElemArray chain, out;
    chain.AddDt(pts.data(), 36, kDtPolyClosed, 0.0f, 5);
    ASSERT_EQ(chain.ConvertAL(&out, 0.01, 0.0, 0.0, 0.0, 0, 1.7e308, 0), 1);
    ASSERT_EQ(out.GetCount(), 1);
    c = ElemAt(out, 0);
    ASSERT_TRUE(c.IsArc());
    EXPECT_TRUE(c.m_Arc.IsCircle(1));
    EXPECT_NEAR(c.m_Arc.R, 10.0, 1e-9);
}

// A closed polyline with corners is fitted piece by piece between them, round from corner
// to corner: a half circle (sampled) closed by its diameter comes back as one arc and one
// line, also when the polyline starts inside the half circle.
TEST(QoElemArrayArcLine, ClosedPolylineIsFittedBetweenItsCorners) {
    std::vector<DPoint> half;
    // Thirteen points 15 degrees apart, from (2, 0) to (-2, 0). The diameter has no points of its
    // own; it is the edge from the last point back to the first.
    for (int i = 0; i <= 12; ++i) {
        const double a = M_PI * i / 12;
        half.push_back(DPoint{2 * std::cos(a), 2 * std::sin(a)});
    }
    for (int start : {0, 5}) {
        SCOPED_TRACE(start);
        std::vector<DPoint> pts(half.begin() + start, half.end());
        // With start 5 the order is points 5 to 12, then 0 to 4. The diameter becomes an inner
        // edge and the closing edge, from 4 to 5, falls inside the arc, so the fit has to carry on
        // across the seam.
        pts.insert(pts.end(), half.begin(), half.begin() + start);
        CQoElemArray chain, out;
        chain.AddDt(pts.data(), static_cast<unsigned long>(pts.size()), kDtPolyClosed, 0.0f, 0);
        // Neighbouring chords turn by 15 degrees and the two ends of the diameter by 97.5, so the
        // 30.0 passed here lies between a sampled joint and a real corner.
        ASSERT_EQ(chain.ConvertAL(&out, 1e-3, 0.0, 30.0, 0.0, 0, 1.7e308, 0), 1);
        ASSERT_EQ(out.GetCount(), 2);
        CQoElem e;
        int arcs = 0;
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(out.GetElem(i, &e, nullptr), 1);
            if (!e.IsArc()) continue;
            ++arcs;
            EXPECT_NEAR(e.m_Arc.R, 2.0, 1e-9);
            EXPECT_NEAR(e.m_Arc.GetOpenAngle(), 180.0, 1e-9);
        }
        EXPECT_EQ(arcs, 1);
        ExpectConnected(out, true, 1e-9);
    }
}

TEST(QoElemArrayArcLine, CollinearPointsStayLines) {
    std::vector<DPoint> pts;
    for (int i = 0; i <= 5; ++i) pts.push_back(DPoint{double(i), 0});
    CDtPolyLine pl;
    pl.SetDt(pts.data(), 6, 0);
    CQoElemArray a;
    // Six points in an open polyline give five lines: the fit neither turns a straight run into an
    // arc nor joins its pieces. Joining collinear lines is what Bind does in a later test.
    ASSERT_EQ(a.SetArcLine(pl, 0.01, 0.0, 0, 1.7e308, 0), 1);
    ASSERT_EQ(a.GetCount(), 5);
    for (int i = 0; i < 5; ++i) ExpectLine(LineAt(a, i), i, 0, i + 1, 0);
    CDtPolyLine empty;
    EXPECT_EQ(a.SetArcLine(empty, 0.01, 0.0, 0, 1.7e308, 0), 0);
}

TEST(QoElemArrayArcLine, EllipseByThreePointArcs) {
    // t = 1e-6 asks for 144 arcs a turn: a full ellipse gives 142 arcs, none above 90 degrees.
    CQoElemArray chain, out;
    const DtEllipse el{{0, 0}, 20, 10, 30, 0, 360, kDtFull};
    chain.AddDt(&el, 0);
    ASSERT_EQ(chain.ConvertAL(&out, 1e-6, 0.0, 0.0, 0.0, 0, 1.7e308, 0), 1);
    EXPECT_EQ(out.GetCount(), 142);
    ExpectConnected(out, true, 1e-6);
    const CDtEllipse ell(el);
    for (int i = 0; i < out.GetCount(); ++i) {
        const CQoElem e = ElemAt(out, i);
        ASSERT_TRUE(e.IsArc());
        // The middle of each arc is measured because ends lying on the ellipse would say nothing
        // about how far the arc bulges from it.
        const DPoint mid = e.m_Arc.GetMiddlePoint();
        EXPECT_LT(ell.GetDistance(&mid, nullptr), 1e-3);
    }
    // m <= 2 for a full ellipse adds nothing.
    CQoElemArray few;
    EXPECT_EQ(few.SetArcLine(&el, 2), 1);
    EXPECT_EQ(few.GetCount(), 0);
}

TEST(QoElemArrayArcLine, BindArcBindAndResolve) {
    CQoElemArray arcs;
    const DtArc a1{{0, 0}, 5, 0, 45, 0}, a2{{0, 0}, 5, 45, 120, 0};
    arcs.AddDt(&a1, 1);
    arcs.AddDt(&a2, 2);
    // The return is 0 even though two arcs become one (sweeps 45 + 75 = 120), so the count has to
    // show the merge. The merged arc keeps the parameter of the first.
    EXPECT_EQ(arcs.BindArc(0.0), 0);
    ASSERT_EQ(arcs.GetCount(), 1);
    EXPECT_NEAR(ElemAt(arcs, 0).m_Arc.GetOpenAngle(), 120.0, 1e-9);
    EXPECT_EQ(arcs.GetParam(0), 1);

    // With a tolerance a run of arcs and lines near one arc becomes that arc.
    CQoElemArray run;
    // The radii differ by 0.0005, well within the 0.01 passed to BindArc.
    const DtArc b1{{0, 0}, 10, 0, 30, 0}, b2{{0, 0}, 10.0005, 30, 60, 0};
    run.AddDt(&b1, 3);
    run.AddDt(&b2, 4);
    EXPECT_EQ(run.BindArc(0.01), 1);
    ASSERT_EQ(run.GetCount(), 1);
    EXPECT_NEAR(ElemAt(run, 0).m_Arc.GetOpenAngle(), 60.0, 0.01);

    CQoElemArray lines = Lines({{0, 0}, {1, 0}, {2, 0}, {2, 1}}, false);
    // The two collinear lines along y = 0 join into one from (0, 0) to (2, 0); the line up to (2,
    // 1) stays separate.
    EXPECT_EQ(lines.Bind(1), 1);
    ASSERT_EQ(lines.GetCount(), 2);
    ExpectLine(LineAt(lines, 0), 0, 0, 2, 0);
    CQoElemArray single = Lines({{0, 0}, {1, 0}}, false);
    EXPECT_EQ(single.Bind(1), 0);

    CQoElemArray square;
    const std::vector<DPoint> sq = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    square.AddDt(sq.data(), 4, kDtPolyClosed, 0.0f, 9);
    EXPECT_EQ(square.Resolve(), 1);
    ASSERT_EQ(square.GetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(square.GetParam(i), 9);
    // The fourth line is the closing edge, which the point list does not spell out. Like the
    // others it carries the polyline's parameter 9.
    ExpectLine(LineAt(square, 3), 0, 4, 0, 0);
}

// The arcs of real outlines (librecad-data and ezdxf, ../../geom/testdata/offset_shapes.txt)
// sampled as chords come back as arcs of their circles, and nothing strays from the outline
// by more than the tolerance. Lines longer than the chords are kept as they are.
TEST(QoElemArrayArcLine, SampledArcsOfRealOutlinesComeBack) {
    using namespace cad::geom::testing;
    const std::vector<Outline> outlines = LoadOutlines(VT_TESTDATA_DIR "/../../geom/testdata/offset_shapes.txt");
    // Without this, a file that loads few or no outlines would let the loop pass with almost
    // nothing tested.
    ASSERT_GE(outlines.size(), 10u);
    constexpr double kTol = 1e-3;
    int matched = 0;
    for (const Outline& o : outlines) {
        SCOPED_TRACE(o.name);
        const TestChain src = ToChain(o);
        CQoElemArray arr;
        arr.Copy(src);
        CQoElemArray sampled;
        std::vector<CDtArc> arcs;
        double longestChord = 0.0;
        CQoElem e;
        for (int i = 0; i < arr.GetCount(); ++i) {
            ASSERT_EQ(arr.GetElem(i, &e, nullptr), 1);
            if (!e.IsArc()) {
                sampled.AddElem(e, 0);
                continue;
            }
            const CDtArc a(e.m_Arc);
            arcs.push_back(a);
            const double open = a.GetOpenAngle();
            // Even a full circle turns only 15 degrees between chords at this count, below the
            // 20.0 given to ConvertAL.
            constexpr int kChords = 24;
            DPoint prev = a.GetPoint(a.As);
            for (int k = 1; k <= kChords; ++k) {
                // The open angle carries no direction, so a clockwise arc has to step down from
                // its start angle.
                const double t = a.IsCW() ? a.As - open * k / kChords : a.As + open * k / kChords;
                const DPoint p = a.GetPoint(t);
                const DtLine l{prev, p};
                sampled.AddDt(&l, 0);
                longestChord = std::max(longestChord, CDtLine(l).GetLength());
                prev = p;
            }
        }
        CQoElemArray out;
        // The factor 1.001 keeps the longest chord itself under the length limit despite rounding.
        ASSERT_EQ(sampled.ConvertAL(&out, kTol, longestChord * 1.001, 20.0, 0.0, 0, 1.7e308, 0), 1);
        TestChain back;
        out.ConvertArcLine(&back);
        for (const DPoint& p : Samples(back)) EXPECT_LT(src.GetDistance(&p, nullptr), kTol + 1e-9) << p.x << "," << p.y;
        for (const CDtArc& a : arcs) {
            if (a.GetOpenAngle() < 20.0) continue;
            bool found = false;
            for (int i = 0; i < out.GetCount() && !found; ++i) {
                if (!out.GetElem(i, &e, nullptr) || !e.IsArc()) continue;
                const DPoint c1 = e.m_Arc.Center, c2 = a.Center;
                // Only radius and centre are compared, so an arc that comes back in several pieces
                // or reversed still counts as found.
                found = std::fabs(e.m_Arc.R - a.R) < kTol && CDtPoint::GetDistance(&c1, &c2) < kTol;
            }
            EXPECT_TRUE(found) << "arc around " << a.Center.x << "," << a.Center.y << " R " << a.R;
            matched += found ? 1 : 0;
        }
    }
    // Arcs under 20 degrees are skipped above, so this total proves that enough arcs were really
    // compared.
    EXPECT_GT(matched, 10);
}

}  // namespace
