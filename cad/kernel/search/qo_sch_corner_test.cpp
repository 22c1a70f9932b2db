// The corners of the area search between the current element and a candidate, traced to
// the left.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/kernel/elem/qo_elem.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/search/qo_sch_corner.h"

namespace {

constexpr int kLeft = -1;
constexpr double kPi = 3.14159265358979323846;

CQoElem Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return CQoElem(&l);
}

CQoElem Arc(double cx, double cy, double r, double as, double ae, std::uint16_t condition = 0) {
    const DtArc a{{cx, cy}, r, as, ae, condition};
    return CQoElem(&a);
}

CQoElem PolyLine(std::vector<DPoint> pts) {
    CDtPolyLine pl(pts.data(), static_cast<int>(pts.size()), 0);
    return CQoElem(pl);
}

void ExpectStart(const CQoElem& e, double x, double y) {
    DPoint s{}, t{};
    ASSERT_NE(e.GetTipPoint(&s, &t), 0);
    EXPECT_NEAR(s.x, x, 1e-9);
    EXPECT_NEAR(s.y, y, 1e-9);
}

TEST(CornerInfo, LineAfterLine) {
    const struct {
        const char* what;
        CQoElem candidate;
        DPoint corner;
        double pos, turn;
        int side;
        DPoint end;  // of the cut candidate
    } cases[] = {
        {"turns left at the end", Line(10, 0, 10, 5), {10, 0}, 10, 90, -1, {10, 5}},
        {"turns right at the end: L", Line(10, 0, 10, -5), {10, 0}, 10, -90, 1, {10, -5}},
        {"reversed onto the end", Line(10, 5, 10, 0), {10, 0}, 10, 90, -1, {10, 5}},
        {"crossing: its left part", Line(5, -5, 5, 5), {5, 0}, 5, 90, -1, {5, 5}},
        {"beyond the end", Line(12, -5, 12, 5), {12, 0}, 12, 90, -1, {12, 5}},
        {"crossing to the right only: 2L - d", Line(5, 0, 3, -5), {5, 0}, 15, 0, 1, {3, -5}},
        {"straight on", Line(10, 0, 20, 0), {10, 0}, 10, 0, 0, {20, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQoElem cand = c.candidate;
        CornerInfo info{};
        ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &cand, &info), 1);
        EXPECT_NEAR(info.Point.x, c.corner.x, 1e-9);
        EXPECT_NEAR(info.Point.y, c.corner.y, 1e-9);
        EXPECT_NEAR(info.Pos, c.pos, 1e-9);
        if (c.turn != 0) {
            EXPECT_NEAR(info.Turn, c.turn, 1e-9);
        }
        EXPECT_EQ(info.Side, c.side);
        EXPECT_EQ(info.Radius, 0);
        ExpectStart(cand, c.corner.x, c.corner.y);
        DPoint s{}, e{};
        cand.GetTipPoint(&s, &e);
        EXPECT_NEAR(e.x, c.end.x, 1e-9);
        EXPECT_NEAR(e.y, c.end.y, 1e-9);
    }
}

TEST(CornerInfo, LinesWithoutCorner) {
    const struct {
        const char* what;
        CQoElem candidate;
    } cases[] = {
        {"parallel, not through the end", Line(0, 3, 10, 3)},
        {"crossing at the current start", Line(0, 0, 0, 5)},
        {"running back over the current line", Line(10, 0, 4, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CQoElem cand = c.candidate;
        CornerInfo info{};
        EXPECT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &cand, &info), 0);
        EXPECT_EQ(info.Pos, CornerInfo::kNoCorner);
    }
}

// A full circle crossed twice: the first crossing along the line wins and the circle
// becomes an arc from there that leaves to the traced side.
TEST(CornerInfo, CircleCrossedTwiceOpensAtTheFirstCrossing) {
    CQoElem cand = Arc(5, 0, 2, 0, 360, kDtFull);
    CornerInfo info{};
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &cand, &info), 1);
    EXPECT_NEAR(info.Point.x, 3, 1e-9);
    EXPECT_NEAR(info.Pos, 3, 1e-9);
    EXPECT_EQ(info.Side, kLeft);
    EXPECT_NEAR(info.Turn, 90, 1e-9) << "it leaves upwards";
    EXPECT_NEAR(std::fabs(info.Radius), 2, 1e-9);
    ExpectStart(cand, 3, 0);
}

TEST(CornerInfo, ArcNearTheLineGivesNoCorner) {
    CQoElem cand = Arc(5, 3, 2, 200, 340);  // its lowest point at y 1
    CornerInfo info{};
    EXPECT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &cand, &info), 0);
    EXPECT_EQ(info.Pos, CornerInfo::kNoCorner);
}

TEST(CornerInfo, ArcCandidateAtTheEnd) {
    // A counter-clockwise quarter leaving the end upwards, a clockwise one downwards.
    CQoElem up = Arc(10, 5, 5, 270, 360);
    CornerInfo info{};
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &up, &info), 1);
    EXPECT_NEAR(info.Pos, 10, 1e-9);
    EXPECT_NEAR(info.Turn, 0, 1e-9) << "tangent to the line";
    EXPECT_EQ(info.Side, kLeft) << "its centre lies left";
    EXPECT_NEAR(info.Radius, 5, 1e-9);
}

TEST(CornerInfo, LineAfterArcAndPolylineAfterLine) {
    // From the end of a counter-clockwise quarter at (0, 5) straight on to the left.
    CQoElem line = Line(0, 5, -5, 5);
    CornerInfo info{};
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Arc(0, 0, 5, 0, 90), &line, &info), 1);
    EXPECT_NEAR(info.Pos, 5 * kPi / 2, 1e-6) << "the arc length to the corner";
    EXPECT_NEAR(info.Turn, 0, 1e-9);

    CQoElem pl = PolyLine({{10, 0}, {10, 5}, {15, 5}});
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &pl, &info), 1);
    EXPECT_NEAR(info.Pos, 10, 1e-9);
    EXPECT_NEAR(info.Turn, 90, 1e-9);
    EXPECT_EQ(info.Side, kLeft);
    ExpectStart(pl, 10, 0);

    // A polyline crossed in a segment: the part leaving to the left.
    CQoElem crossed = PolyLine({{5, -5}, {5, 5}, {8, 5}});
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &crossed, &info), 1);
    EXPECT_NEAR(info.Pos, 5, 1e-9);
    EXPECT_EQ(info.Side, kLeft);
    ExpectStart(crossed, 5, 0);
    DPoint s{}, e{};
    crossed.GetTipPoint(&s, &e);
    EXPECT_NEAR(e.x, 8, 1e-9);
}

TEST(CornerInfo, FullEllipseCandidate) {
    const DtEllipse full{{5, 0}, 3, 1, 0, 0, 360, kDtFull};
    CQoElem cand(&full);
    CornerInfo info{};
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Line(0, 0, 10, 0), &cand, &info), 1);
    EXPECT_NEAR(info.Point.x, 2, 1e-9);
    EXPECT_NEAR(info.Pos, 2, 1e-9);
    EXPECT_NEAR(info.Turn, 90, 1e-6) << "it leaves upwards";
    EXPECT_EQ(info.Side, kLeft);
    EXPECT_NEAR(info.Radius, 3, 1e-9) << "the major radius";
    ExpectStart(cand, 2, 0);
}

TEST(CornerInfo, ArcAfterArcAndFullCircleCurrent) {
    // Continuing on the same circle beyond the current end.
    CQoElem next = Arc(0, 0, 5, 90, 180);
    CornerInfo info{};
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Arc(0, 0, 5, 0, 90), &next, &info), 1);
    EXPECT_NEAR(info.Pos, 5 * kPi / 2, 1e-6);
    EXPECT_NEAR(info.Turn, 0, 1e-9);
    EXPECT_EQ(info.Side, kLeft);
    EXPECT_NEAR(info.Radius, 5, 1e-9);

    // A line through a full circle that starts at (5, 0): the start counts as its end, so
    // the far crossing at (-5, 0) comes first, half way round.
    CQoElem line = Line(-10, 0, 10, 0);
    ASSERT_EQ(CQoSchAreaCorner::LoopElemCornerInfo(kLeft, Arc(0, 0, 5, 0, 360, kDtFull), &line, &info), 1);
    EXPECT_NEAR(info.Point.x, -5, 1e-9);
    EXPECT_NEAR(info.Pos, 5 * kPi, 1e-6);
    EXPECT_EQ(info.Side, kLeft);
    ExpectStart(line, -5, 0);
    DPoint s{}, e{};
    line.GetTipPoint(&s, &e);
    EXPECT_NEAR(e.x, 10, 1e-9) << "the part leaving into the circle";
}

}  // namespace
