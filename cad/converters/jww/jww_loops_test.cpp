// Self-crossing outlines: the crossings become vertices and the outline splits into simple
// loops.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cad/converters/jww/jww_document.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/geom/polyline_array.h"

namespace {

CDtPolyLine Outline(const std::vector<DPoint>& points) {
    CDtPolyLine pl(points.data(), static_cast<int>(points.size()), 1);
    return pl;
}

bool Holds(const CDtPolyLine& pl, DPoint p) { return pl.FindPoint(&p, 0, 1) >= 0; }

TEST(JwwLoops, BowTieGetsItsCrossingAndSplitsIntoTwoTriangles) {
    // Five points: the crossing of its two diagonals at (2, 2) is no vertex yet.
    const CDtPolyLine bow = Outline({{0, 0}, {4, 4}, {4, 2}, {4, 0}, {0, 4}});
    const CDtPolyLine crossed = CJwwData::InsertSelfCrossings(bow);
    ASSERT_EQ(crossed.GetCount(), 7);  // (2, 2) once in each crossing segment
    DPoint p{};
    crossed.GetPoint(1, &p);
    EXPECT_NEAR(p.x, 2, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    crossed.GetPoint(5, &p);
    EXPECT_NEAR(p.x, 2, 1e-12);
    CDtPolyLineArray loops;
    ASSERT_EQ(CJwwData::SplitLoops(crossed, &loops), 2);
    // Each loop is closed (ends where it starts) and holds the crossing.
    for (int i = 0; i < 2; ++i) {
        const CDtPolyLine& loop = *loops.GetPolyLine(i);
        DPoint first{}, last{};
        loop.GetPoint(0, &first);
        loop.GetPoint(loop.GetCount() - 1, &last);
        EXPECT_EQ(first.x, last.x);
        EXPECT_EQ(first.y, last.y);
        EXPECT_TRUE(Holds(loop, {2, 2}));
    }
    // The left loop is the triangle (0, 0), (2, 2), (0, 4).
    const CDtPolyLine& left = Holds(*loops.GetPolyLine(0), {0, 4}) ? *loops.GetPolyLine(0) : *loops.GetPolyLine(1);
    EXPECT_EQ(left.GetCount(), 4);
    EXPECT_TRUE(Holds(left, {0, 0}));
}

TEST(JwwLoops, OutlinesWithoutCrossingsStayAsTheyAre) {
    const CDtPolyLine hexagon = Outline({{0, 0}, {2, -1}, {4, 0}, {4, 2}, {2, 3}, {0, 2}});
    EXPECT_EQ(CJwwData::InsertSelfCrossings(hexagon).GetCount(), 6);
    // Found from several scan lines, the one loop is added once.
    CDtPolyLineArray loops;
    EXPECT_EQ(CJwwData::SplitLoops(hexagon, &loops), 1);
    EXPECT_EQ(loops.GetPolyLine(0)->GetCount(), 7);
}

TEST(JwwLoops, FlatOutlinesGiveNoLoop) {
    CDtPolyLineArray loops;
    EXPECT_EQ(CJwwData::SplitLoops(Outline({{0, 1}, {3, 1}, {5, 1}, {8, 1}, {9, 1}}), &loops), 0);
    EXPECT_EQ(CJwwData::SplitLoops(CDtPolyLine(), &loops), 0);
}

TEST(JwwLoops, SeveralCrossingsOfOneSegment) {
    // A zigzag crossed by its closing segment three times.
    const CDtPolyLine zigzag = Outline({{0, 0}, {2, 4}, {4, 0}, {6, 4}, {8, 0}, {8, 2}, {0, 2}});
    const CDtPolyLine crossed = CJwwData::InsertSelfCrossings(zigzag);
    EXPECT_EQ(crossed.GetCount(), 7 + 2 * 4);
    for (const DPoint p : {DPoint{1, 2}, DPoint{3, 2}, DPoint{5, 2}, DPoint{7, 2}}) EXPECT_TRUE(Holds(crossed, p));
    CDtPolyLineArray loops;
    // Two peaks above the closing segment, three pieces below it.
    EXPECT_EQ(CJwwData::SplitLoops(crossed, &loops), 5);
}

}  // namespace
