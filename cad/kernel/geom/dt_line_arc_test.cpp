/*
 * Exercises a piece that is empty, a line or an arc, with the kind read back through GetEtype as
 * 0, 1 or 2. The first test assigns kinds over one another and checks which part changes, the
 * second sends queries to an empty piece, and the third checks line and arc pieces against worked
 * geometry. m_Line and m_Arc exist side by side, so the kind and not their contents decides which
 * one counts.
 */
#include "cad/kernel/geom/dt_line_arc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Angles are in degrees: Arc(0, 0, 5, 0, 90) is the quarter from (5, 0) to (0, 5).
CDtArc Arc(double cx, double cy, double r, double as, double ae, int cw = 0) {
    const DPoint c{cx, cy};
    return CDtArc(&c, r, as, ae, 0, cw);
}

TEST(CDtLineArc, KindsAndTheUntouchedOtherPart) {
    const CDtArc arc = Arc(0, 0, 2, 0, 90);
    const CDtLine line(0, 0, 5, 0);
    CDtLineArc la;
    EXPECT_EQ(la.GetEtype(), 0);
    la = static_cast<const DtArc&>(arc);
    EXPECT_EQ(la.GetEtype(), 2);
    EXPECT_EQ(la.IsArc(), 1);
    la = static_cast<const DtLine&>(line);
    EXPECT_EQ(la.GetEtype(), 1);
    EXPECT_EQ(la.IsLine(), 1);
    EXPECT_EQ(la.IsArc(), 0);
    // The arc part still holds the old arc, but the piece is no arc any more.
    EXPECT_EQ(la.m_Arc.R, 2.0);
    // The pointer conversion gives null unless the kind matches, so its result doubles as a check
    // of the kind.
    EXPECT_EQ(static_cast<const DtArc*>(la), nullptr);
    ASSERT_NE(static_cast<const DtLine*>(la), nullptr);
    EXPECT_EQ(static_cast<const DtLine*>(la)->End.x, 5.0);

    // A copy takes the kind and only the part the kind names.
    CDtLineArc target(static_cast<const DtArc&>(Arc(9, 9, 9, 0, 10)));
    // target holds radius 9 and la still carries a left-over radius 2; reading 9 afterwards shows
    // that the left-over arc did not travel along.
    target = la;
    EXPECT_EQ(target.GetEtype(), 1);
    EXPECT_EQ(target.m_Arc.R, 9.0);
    CDtLineArc empty;
    target = empty;
    EXPECT_EQ(target.GetEtype(), 0);
    EXPECT_EQ(target.m_Line.End.x, 5.0);
}

TEST(CDtLineArc, EmptyPieceAnswersEveryQueryWithItsDefault) {
    CDtLineArc e;
    DPoint p{1, 1};
    DPoint pts[2];
    DtLine link{};
    StLine s;
    const DtLine l{{0, 0}, {1, 0}};
    const DtArc a = Arc(0, 0, 1, 0, 90);
    EXPECT_EQ(e.GetTipPoint(&p, &p), 0);
    EXPECT_EQ(e.GetTipTangentLine(&s, &s), 0);
    // 0 would be a real direction, that of a horizontal line, so the empty piece answers -360.
    EXPECT_EQ(e.GetTangentAngle(&p), -360.0);
    EXPECT_EQ(e.SetStartPoint(&p), 0);
    EXPECT_EQ(e.SetEndPoint(&p), 0);
    EXPECT_EQ(e.GetMiddlePoint(&p), 0);
    EXPECT_EQ(e.IsOnLine(&p, 0), 0);
    EXPECT_EQ(e.Position(&p), 0);
    EXPECT_EQ(e.GetCrossPoint(&l, pts), 0);
    EXPECT_EQ(e.GetCrossPoint(&a, pts), 0);
    EXPECT_EQ(e.GetCrossPoint(CDtLineArc(l), pts), 0);
    EXPECT_EQ(e.GetDistance(&p, &link), 0.0);
    EXPECT_EQ(e.GetDistance(&l, &link), 0.0);
    EXPECT_EQ(e.GetDistance(CDtLineArc(a), &link), 0.0);
    EXPECT_EQ(e.Perln(&p, &p, nullptr), -1);
    EXPECT_EQ(e.GetLength(), 0.0);
    EXPECT_EQ(e.Offset(1.0, 1), 0);
    CDtLineArc a1;
    CDtLineArc a2;
    EXPECT_EQ(e.Divide(&p, &a1, &a2), 0);
    // A line or an arc asked about an empty other piece answers the same.
    EXPECT_EQ(CDtLineArc(l).GetCrossPoint(e, pts), 0);
    EXPECT_EQ(CDtLineArc(a).GetDistance(e, &link), 0.0);
}

TEST(CDtLineArc, ForwardsToTheLineOrTheArc) {
    const CDtLineArc line(DtLine{{0, 0}, {10, 0}});
    const CDtLineArc arc(static_cast<const DtArc&>(Arc(0, 0, 5, 0, 90)));
    const DPoint above{5, 3};
    EXPECT_EQ(line.Position(&above), -1);  // left of the travel
    EXPECT_NEAR(line.GetLength(), 10.0, 1e-12);
    EXPECT_NEAR(arc.GetLength(), 5.0 * M_PI / 2.0, 1e-12);
    const DPoint onArc{5 * std::cos(M_PI / 4), 5 * std::sin(M_PI / 4)};
    EXPECT_NEAR(arc.GetTangentAngle(&onArc), 135.0, 1e-9);
    EXPECT_NEAR(line.GetTangentAngle(&onArc), 0.0, 1e-12);

    // The crossing of the two pieces goes through the other's kind.
    DPoint pts[2];
    const CDtLineArc chord(DtLine{{0, 4}, {10, 4}});
    // The line y = 4 meets the circle of radius 5 at x = 3 and x = -3; the second lies outside the
    // span of 0 to 90 degrees and off the chord.
    ASSERT_EQ(arc.GetCrossPoint(chord, pts), 1);
    EXPECT_NEAR(pts[0].y, 4.0, 1e-12);
    EXPECT_NEAR(pts[0].x, 3.0, 1e-9);

    CDtLineArc a;
    CDtLineArc b;
    const DPoint mid{5, 0};
    ASSERT_EQ(line.Divide(&mid, &a, &b), 1);
    EXPECT_EQ(a.GetEtype(), 1);
    EXPECT_EQ(b.m_Line.Start.x, 5.0);
    ASSERT_EQ(arc.Divide(&onArc, &a, &b), 1);
    EXPECT_EQ(a.GetEtype(), 2);
    EXPECT_NEAR(a.m_Arc.Ae, 45.0, 1e-9);
    EXPECT_NEAR(b.m_Arc.As, 45.0, 1e-9);
    // A failed division leaves the outputs as they were.
    const DPoint off{5, 5};
    // (5, 5) is about 7.07 from the centre, so it is not on the arc of radius 5.
    EXPECT_EQ(arc.Divide(&off, &a, &b), 0);
    EXPECT_NEAR(b.m_Arc.As, 45.0, 1e-9);

    StLine ts;
    StLine te;
    ASSERT_EQ(arc.GetTipTangentLine(&ts, &te), 1);
    // Travel is counter-clockwise, so each tangent is the tip's own angle plus 90: 0 gives 90 and
    // 90 gives 180.
    EXPECT_NEAR(ts.Angle, 90.0, 1e-12);
    EXPECT_NEAR(te.Angle, 180.0, 1e-12);
    CDtLineArc moved = line;
    const DPoint s{2, 0};
    EXPECT_EQ(moved.SetStartPoint(&s), 1);
    EXPECT_NEAR(moved.GetLength(), 8.0, 1e-12);
}

}  // namespace
