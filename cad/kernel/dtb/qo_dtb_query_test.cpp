/*
 * Checks the geometric queries of a record against small figures whose results can be worked out
 * by hand. Each test builds its records with the helpers of the testing header, calls a query, and
 * compares the answer code as well as the values written through pointers. Several tests reuse
 * their output variables from call to call, so a value check belongs to the call just before it
 * and the lines must keep their order. Kinds without the geometry asked for, mostly texts, are
 * included to pin down the failure answers, which differ between queries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/qo_dtb_record_testing.h"

namespace {

using namespace cad::dtb::testing;

// Compares with a tolerance, since the points come from floating-point trigonometry. `what` names
// the point in a failure message.
void ExpectPoint(DPoint got, DPoint want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(RecordQuery, TipPoints) {
    // Values no figure here produces, so that a failed call can be seen to leave them alone.
    DPoint s{9, 9};
    DPoint e{9, 9};
    // A closed polyline has no free ends, so it answers 0.
    EXPECT_EQ(Poly({{0, 0}, {1, 0}, {1, 1}}, true).GetTipPoint(&s, &e), 0);
    EXPECT_EQ(s.x, 9);
    EXPECT_EQ(Poly({{0, 0}, {1, 0}, {1, 1}}).GetTipPoint(&s, &e), 1);
    ExpectPoint(s, {0, 0}, "polyline start");
    ExpectPoint(e, {1, 1}, "polyline end");
    EXPECT_EQ(Poly({}).GetTipPoint(&s, &e), 0);
    // Radius 2 from 0 to 90 degrees ends at (0, 2).
    EXPECT_EQ(Arc(DtArc{{0, 0}, 2, 0, 90, 0}).GetTipPoint(&s, &e), 1);
    ExpectPoint(e, {0, 2}, "arc end");
    EXPECT_EQ(Text("A").GetTipPoint(&s, &e), 0);
    EXPECT_EQ(Line({0, 0}, {1, 0}).GetMiddlePoint(&s), 1);
    ExpectPoint(s, {0.5, 0}, "middle");
    // Even a polyline of a single segment has no middle point, unlike a line over the same points.
    EXPECT_EQ(Poly({{0, 0}, {1, 0}}).GetMiddlePoint(&s), 0);
}

TEST(RecordQuery, TipVectors) {
    struct Case {
        const char* name;
        CQoDtbRecord rec;
        DVector start, end;
    };
    std::vector<Case> cases;
    // A line's vector is the full difference of its ends, (4 - 1, 5 - 1), while arcs and ellipses
    // below give unit vectors.
    cases.push_back({"line", Line({1, 1}, {4, 5}), {3, 4}, {3, 4}});
    cases.push_back({"ccw arc", Arc(DtArc{{0, 0}, 2, 0, 90, 0}), {0, 1}, {-1, 0}});
    // The angles equal those of the case before; only the direction of travel differs, which
    // negates both vectors.
    cases.push_back({"cw arc", Arc(DtArc{{0, 0}, 2, 0, 90, kDtClockwise}), {0, -1}, {1, 0}});
    cases.push_back({"ellipse", Ellipse(DtEllipse{{0, 0}, 3, 1, 0, 0, 90, 0}), {0, 1}, {-1, 0}});
    cases.push_back({"open polyline", Poly({{0, 0}, {2, 0}, {2, 1}}), {2, 0}, {0, 1}});
    // A closed polyline has tip vectors although it has no tip points: the last one is the closing
    // segment from (2, 1) to (0, 0).
    cases.push_back({"closed polyline", Poly({{0, 0}, {2, 0}, {2, 1}}, true), {2, 0}, {-2, -1}});
    for (Case& c : cases) {
        DVector s{};
        DVector e{};
        EXPECT_EQ(c.rec.GetTipVector(&s, &e), 1) << c.name;
        EXPECT_NEAR(s.x, c.start.x, 1e-9) << c.name;
        EXPECT_NEAR(s.y, c.start.y, 1e-9) << c.name;
        EXPECT_NEAR(e.x, c.end.x, 1e-9) << c.name;
        EXPECT_NEAR(e.y, c.end.y, 1e-9) << c.name;
    }
    DVector v{};
    EXPECT_EQ(Text("A").GetTipVector(&v, &v), 0);
}

TEST(RecordQuery, Crossings) {
    std::vector<DPoint> pts;
    std::vector<int> kinds;
    const CQoDtbRecord line = Line({0, 0}, {4, 4});
    // A polyline far from the line: the boxes are apart.
    EXPECT_EQ(line.GetCrossPoint(Poly({{100, 0}, {101, 1}, {100, 2}}), pts), 0);
    EXPECT_TRUE(pts.empty());
    // The diagonal meets the first segment at (2, 2) and the end of the second at (4, 4), hence
    // two crossings.
    const CQoDtbRecord zigzag = Poly({{0, 4}, {4, 0}, {4, 4}});
    EXPECT_EQ(line.GetCrossPoint(zigzag, pts, &kinds), 2);
    ExpectPoint(pts[0], {2, 2}, "first crossing");
    EXPECT_EQ(kinds, (std::vector<int>{1, 1}));
    EXPECT_EQ(Text("A").GetCrossPoint(line, pts), -1);
    // The vector's size is no count of crossings: it is 4 here, though the last successful call
    // found 2. Only the returned number tells how many points are valid.
    EXPECT_EQ(pts.size(), 4u);
    // A text as the other record gives 0, while a text asked for its own crossings gives -1.
    EXPECT_EQ(line.GetCrossPoint(Text("A"), pts), 0);
    EXPECT_EQ(line.GetCrossPoint(Node(), pts), 0);

    // Two polylines: every crossing is of kind 1.
    const CQoDtbRecord comb = Poly({{1, -1}, {1, 5}, {3, 5}, {3, -1}});
    // The falling segment of the zigzag meets the comb's uprights at (1, 3) and (3, 1); its
    // upright at x = 4 passes the comb by.
    EXPECT_EQ(zigzag.GetCrossPoint(comb, pts, &kinds), 2);
    EXPECT_EQ(kinds, (std::vector<int>{1, 1}));
    // A polyline laid over itself is expected to report no crossing.
    EXPECT_EQ(zigzag.GetCrossPoint(zigzag, pts), 0);

    // Plain curves report every crossing of the full curves with its on-both flag.
    const CQoDtbRecord circle = Arc(DtArc{{0, 0}, 1, 0, 90, 0});
    // The line y = 0.5 cuts the full circle at x of about -0.866 and 0.866. Both are reported, but
    // only the right one lies on the quarter arc.
    EXPECT_EQ(Line({-2, 0.5}, {2, 0.5}).GetCrossPoint(circle, pts, &kinds), 2);
    ASSERT_EQ(kinds.size(), 2u);
    // The sum is tested rather than each flag, so the order of the two points does not matter.
    EXPECT_EQ(kinds[0] + kinds[1], 1);

    const StLine across{{0, 1}, 0};
    // The infinite line y = 1 meets the zigzag at (3, 1) and (4, 1).
    EXPECT_EQ(zigzag.GetCrossPoint(&across, pts), 2);
    EXPECT_EQ(Line({0, 0}, {0, 3}).GetCrossPoint(&across, pts), 1);
    ExpectPoint(pts[0], {0, 1}, "line and infinite line");
    EXPECT_EQ(Text("A").GetCrossPoint(&across, pts), -1);
}

TEST(RecordQuery, LengthsAndDistances) {
    EXPECT_NEAR(Arc(DtArc{{0, 0}, 2, 0, 90, 0}).GetLength(), M_PI, 1e-12);
    // Clockwise from 0 to 90 sweeps the other 270 degrees: 2 * 3π/2 = 3π.
    EXPECT_NEAR(Arc(DtArc{{0, 0}, 2, 0, 90, kDtClockwise}).GetLength(), 3 * M_PI, 1e-12);
    EXPECT_EQ(Line({0, 0}, {3, 4}).GetLength(), 5);
    EXPECT_EQ(Poly({{0, 0}, {3, 0}, {3, 4}}).GetLength(), 7);
    EXPECT_EQ(Point({1, 1}).GetLength(), 0);
    // The -1 separates kinds without a length from a point, whose length is truly 0.
    EXPECT_EQ(Node().GetLength(), -1);
    EXPECT_EQ(Text("A").GetLength(), -1);

    const DPoint p{0, 3};
    DtLine seg{};
    EXPECT_EQ(Node().GetDistance(&p, &seg), -1);
    EXPECT_EQ(Point({0, 0}).GetDistance(&p, &seg), 3);
    ExpectPoint(seg.Start, {0, 0}, "from the record's point");
    EXPECT_NEAR(Line({-1, 0}, {1, 0}).GetDistance(&p, &seg), 3, 1e-12);
    // The top of the half circle is (0, 1), so the distance from (0, 3) is 3 - 1 = 2.
    EXPECT_NEAR(Arc(DtArc{{0, 0}, 1, 0, 180, 0}).GetDistance(&p, &seg), 2, 1e-12);

    // Between records the segment starts on this record.
    const CQoDtbRecord line = Line({-1, 0}, {1, 0});
    // The lower half of the circle, whose lowest point (0, 4) is 4 above the line.
    const CQoDtbRecord arc = Arc(DtArc{{0, 5}, 1, 180, 360, 0});
    EXPECT_NEAR(line.GetDistance(arc, &seg), 4, 1e-9);
    ExpectPoint(seg.Start, {0, 0}, "line to arc");
    // The same pair the other way round must keep the distance and start the segment on the arc.
    EXPECT_NEAR(arc.GetDistance(line, &seg), 4, 1e-9);
    ExpectPoint(seg.Start, {0, 4}, "arc to line");
    const CQoDtbRecord ellipse = Ellipse(DtEllipse{{0, 5}, 2, 1, 0, 0, 360, kDtFull});
    EXPECT_NEAR(line.GetDistance(ellipse, &seg), 4, 1e-6);
    ExpectPoint(seg.Start, {0, 0}, "line to ellipse");
    const CQoDtbRecord poly = Poly({{-1, 7}, {1, 7}});
    EXPECT_NEAR(line.GetDistance(poly, &seg), 7, 1e-9);
    // The two are parallel, so many nearest pairs exist and only the y of the start is determined.
    EXPECT_NEAR(seg.Start.y, 0, 1e-9);
    EXPECT_NEAR(poly.GetDistance(line, &seg), 7, 1e-9);
    EXPECT_NEAR(seg.Start.y, 7, 1e-9);
    EXPECT_EQ(line.GetDistance(Text("A"), &seg), -1);

    DPoint foot;
    double dist = 0;
    EXPECT_EQ(line.Perln(line, &foot, &dist), -1);
    // Success is 0 here, not 1 as with the tip and tangent queries.
    EXPECT_EQ(line.Perln(Point({0.5, 2}), &foot, &dist), 0);
    ExpectPoint(foot, {0.5, 0}, "foot");
    EXPECT_EQ(Text("A").Perln(&p, &foot, &dist), -1);
}

TEST(RecordQuery, Position) {
    struct Case {
        const char* name;
        CQoDtbRecord rec;
        DPoint p;
        int want;
    };
    std::vector<Case> cases;
    const DtEllipse e{{0, 0}, 3, 1, 0, 0, 360, kDtFull};
    DtEllipse cw = e;
    cw.Condition |= kDtClockwise;
    // The sign follows the direction of travel: -1 is left and 1 is right. The inside lies left of
    // a counterclockwise ellipse and right of a clockwise one.
    cases.push_back({"inside a ccw ellipse", Ellipse(e), {0.5, 0}, -1});
    cases.push_back({"inside a cw ellipse", Ellipse(cw), {0.5, 0}, 1});
    cases.push_back({"outside a ccw ellipse", Ellipse(e), {5, 0}, 1});
    cases.push_back({"on the ellipse", Ellipse(e), {3, 0}, 0});
    cases.push_back({"left of a line", Line({0, 0}, {1, 0}), {0.5, 1}, -1});
    cases.push_back({"right of a line", Line({0, 0}, {1, 0}), {0.5, -1}, 1});
    // The nearest segment decides: (2.1, 1) lies left of the segment up from (2, 0).
    cases.push_back({"polyline", Poly({{0, 0}, {2, 0}, {2, 2}}), {1.9, 1}, -1});
    // A kind without sides answers 0, the same value as a point lying on the curve.
    cases.push_back({"text", Text("A"), {0, 0}, 0});
    for (const Case& c : cases) EXPECT_EQ(c.rec.Position(&c.p), c.want) << c.name;
    EXPECT_EQ(Line({0, 0}, {1, 0}).Position(nullptr), 0);
}

// An answer of 1 means equal. `reversed` admits a match run in the opposite direction, and
// `closedEqual` lets closed figures match whatever their start. Cases come in pairs where a flag
// changes the result.
TEST(RecordQuery, ValueCmp) {
    struct Case {
        const char* name;
        CQoDtbRecord a, b;
        int reversed, closedEqual, want;
    };
    std::vector<Case> cases;
    cases.push_back({"swapped line", Line({0, 0}, {1, 0}), Line({1, 0}, {0, 0}), 0, 0, 0});
    cases.push_back({"swapped line reversed", Line({0, 0}, {1, 0}), Line({1, 0}, {0, 0}), 1, 0, 1});
    // The circles differ only in their start angle, 0 against 90.
    cases.push_back({"full circles", Arc(DtArc{{0, 0}, 1, 0, 360, kDtFull}),
                     Arc(DtArc{{0, 0}, 1, 90, 450, kDtFull}), 0, 1, 1});
    // From 0 to 90 counterclockwise and from 90 to 0 clockwise cover the same quarter.
    cases.push_back({"reversed arc", Arc(DtArc{{0, 0}, 1, 0, 90, 0}),
                     Arc(DtArc{{0, 0}, 1, 90, 0, kDtClockwise}), 1, 0, 1});
    cases.push_back(
        {"other arc", Arc(DtArc{{0, 0}, 1, 0, 90, 0}), Arc(DtArc{{0, 0}, 1, 0, 80, 0}), 1, 1, 0});
    cases.push_back({"points", Point({1, 2}), Point({1, 2}), 0, 0, 1});
    // The kinds must agree: the same two points stored as line and polyline differ even with both
    // flags set.
    cases.push_back({"line and polyline", Line({0, 0}, {1, 0}), Poly({{0, 0}, {1, 0}}), 1, 1, 0});
    cases.push_back({"texts", Text("A"), Text("A"), 1, 1, 0});
    // A closed polyline may begin at another vertex and still be equal without either flag.
    cases.push_back({"closed rotated", Poly({{0, 0}, {1, 0}, {1, 1}}, true),
                     Poly({{1, 0}, {1, 1}, {0, 0}}, true), 0, 0, 1});
    cases.push_back({"closed reversed", Poly({{0, 0}, {1, 0}, {1, 1}}, true),
                     Poly({{1, 1}, {1, 0}, {0, 0}}, true), 1, 0, 1});
    cases.push_back({"open and closed", Poly({{0, 0}, {1, 0}, {1, 1}, {0, 0}}),
                     Poly({{0, 0}, {1, 0}, {1, 1}}, true), 0, 0, 0});
    // The open ring repeats its first point at the end where the other has the closed mark;
    // `closedEqual` makes the two the same.
    cases.push_back({"open ring as closed", Poly({{0, 0}, {1, 0}, {1, 1}, {0, 0}}),
                     Poly({{0, 0}, {1, 0}, {1, 1}}, true), 0, 1, 1});
    for (const Case& c : cases)
        EXPECT_EQ(c.a.ValueCmp(c.b, c.reversed, c.closedEqual), c.want) << c.name;
}

TEST(RecordQuery, TangentLines) {
    StLine t{};
    const DPoint mid{2, 0};
    EXPECT_EQ(Poly({{0, 0}, {2, 0}, {2, 2}}).GetTangentLine(&mid, &t), 1);
    EXPECT_NEAR(t.Angle, 45, 1e-9);
    ExpectPoint(t.Pos, mid, "through the vertex");
    const DPoint onFirst{1, 0};
    Poly({{0, 0}, {2, 0}, {2, 2}}).GetTangentLine(&onFirst, &t);
    EXPECT_NEAR(t.Angle, 0, 1e-9);
    const DPoint top{0, 1};
    EXPECT_EQ(Arc(DtArc{{0, 0}, 1, 0, 180, 0}).GetTangentLine(&top, &t), 1);
    // The tangent at the top may point either way, 0 or 180 degrees. Adding 360 keeps the value
    // positive before it is folded to 180.
    EXPECT_NEAR(std::fmod(t.Angle + 360, 180), 0, 1e-9);

    StLine s{};
    StLine e{};
    EXPECT_EQ(Poly({{0, 0}, {2, 0}, {2, 2}}, true).GetTipTangentLine(&s, &e), 1);
    EXPECT_NEAR(e.Angle, 225, 1e-9);  // the closing segment back to the start
    ExpectPoint(e.Pos, {0, 0}, "end of the closing segment");
    EXPECT_EQ(Text("A").GetTipTangentLine(&s, &e), 0);

    DPoint contact[2];
    const DPoint out{0, 2};
    EXPECT_EQ(Arc(DtArc{{0, 0}, 1, 0, 360, kDtFull}).GetTangentPoint(&out, contact), 1);
    // From distance 2 to a unit circle the contacts lie at y = 1 / 2. Both share this height, so
    // their order is irrelevant.
    EXPECT_NEAR(contact[0].y, 0.5, 1e-9);
    EXPECT_EQ(Line({0, 0}, {1, 0}).GetTangentPoint(&out, contact), 0);
}

// The sign of a path's turns through a record; tangent lines touching arcs decide by the
// side of the arc's centre.
TEST(RecordQuery, TurningDirection) {
    // The path comes up from below and meets `self` at the origin; it then leaves from (1, 0)
    // upwards (`left`) or back downwards (`right`).
    const CQoDtbRecord prev = Line({0, -1}, {0, 0});
    const CQoDtbRecord self = Line({0, 0}, {1, 0});
    const CQoDtbRecord left = Line({1, 0}, {1, 1});
    const CQoDtbRecord right = Line({1, 0}, {1, -1});
    const CQoDtbRecord bent = Line({0, 0}, {1, 1});
    // Arrives above the diagonal and leaves below it, so it changes sides like `left` does.
    const int l = bent.CheckCross(Line({-1, 0}, {0, 0}), nullptr, Line({1, 1}, {2, 1}), nullptr);
    const int r = self.CheckCross(prev, nullptr, left, nullptr);
    const int r2 = self.CheckCross(prev, nullptr, right, nullptr);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(r2, 1);
    EXPECT_EQ(l, -1);
    // Running straight on from the previous line: two lines cannot decide.
    EXPECT_EQ(self.CheckCross(Line({-1, 0}, {0, 0}), nullptr, left, nullptr), 0);
    // A text has no end point to take as the contact, so the call stops with -1.
    EXPECT_EQ(self.CheckCross(Text("A"), nullptr, left, nullptr), -1);

    const StLine along{{0, 0}, 0};
    const CQoDtbRecord above = Arc(DtArc{{0, 1}, 1, 180, 360, 0});
    const CQoDtbRecord below = Arc(DtArc{{0, -1}, 1, 0, 180, 0});
    // The sign itself is not fixed, only its relations: mirroring the arc or exchanging the
    // records must negate it.
    const int up = CQoDtbRecord::CheckCrossSub(self, &along, above, &along);
    EXPECT_EQ(up, -CQoDtbRecord::CheckCrossSub(self, &along, below, &along));
    EXPECT_EQ(CQoDtbRecord::CheckCrossSub(above, &along, self, &along), -up);
    EXPECT_EQ(CQoDtbRecord::CheckCrossSub(above, &along, Arc(DtArc{{0, 1}, 2, 0, 90, 0}), &along),
              0);  // concentric
    EXPECT_EQ(CQoDtbRecord::CheckCrossSub(self, &along, self, &along), 0);
}

TEST(RecordQuery, AreaAndRectangle) {
    EXPECT_EQ(Arc(DtArc{{0, 0}, 1, 0, 360, kDtFull | kDtArea}).IsArea(), 1);
    // A full circle is no area by itself; the area flag decides.
    EXPECT_EQ(Arc(DtArc{{0, 0}, 1, 0, 360, kDtFull}).IsArea(), 0);
    CQoDtbRecord filled = Poly({{0, 0}, {1, 0}, {1, 1}}, true);
    // The flag is set on the record's polyline directly, after the helper has built it.
    filled.RefDtPolyLine()->Condition |= kDtPolyArea;
    EXPECT_EQ(filled.IsArea(), 1);
    EXPECT_EQ(Line({0, 0}, {1, 0}).IsArea(), 0);

    DRect inside{{-1, -1}, {5, 5}};
    // 0 is the answer for a line inside the rectangle, and 1 below for a rectangle lying wholly
    // apart.
    EXPECT_EQ(Line({0, 0}, {1, 0}).CheckRect(&inside), 0);
    DRect apart{{10, 10}, {20, 20}};
    EXPECT_EQ(Line({0, 0}, {1, 0}).CheckRect(&apart), 1);
}

}  // namespace
