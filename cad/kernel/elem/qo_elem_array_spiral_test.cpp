#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cad/kernel/elem/qo_elem_array.h"
#include "cad/kernel/elem/qo_elem_array_testing.h"

namespace {

using namespace cad::elem::testing;

const std::vector<DPoint> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// The distance of a line parallel to a side of the square from that side.
double SideOffset(const DtLine& l) {
    if (std::fabs(l.Start.x - l.End.x) < 1e-9) return std::min(l.Start.x, 10.0 - l.Start.x);
    return std::min(l.Start.y, 10.0 - l.Start.y);
}

TEST(QoElemArraySpiral, SquareOfSideTen) {
    const CQoElemArray square = Lines(kSquare, true);
    CQoElemArray path;
    ASSERT_EQ(path.Spiral(square, 1.0), 1);
    ASSERT_GT(path.GetCount(), 8);
    ExpectConnected(path, false);
    std::set<long> laps;
    for (int i = 0; i < path.GetCount(); ++i) {
        const DtLine l = LineAt(path, i);
        const bool vertical = std::fabs(l.Start.x - l.End.x) < 1e-9;
        const bool horizontal = std::fabs(l.Start.y - l.End.y) < 1e-9;
        EXPECT_TRUE(vertical || horizontal) << "element " << i;
        const double off = SideOffset(l);
        EXPECT_NEAR(off, std::round(off), 1e-9) << "element " << i;
        laps.insert(std::lround(off));
        for (const DPoint& p : {l.Start, l.End}) {
            EXPECT_GE(p.x, -1e-9);
            EXPECT_LE(p.x, 10 + 1e-9);
            EXPECT_GE(p.y, -1e-9);
            EXPECT_LE(p.y, 10 + 1e-9);
        }
    }
    EXPECT_GE(laps.size(), 4u);  // the square itself and at least three laps inside
    // The path ends with the square's own sides, once round.
    double onSquare = 0.0;
    for (int i = path.GetCount() - 1; i >= 0; --i) {
        const DtLine l = LineAt(path, i);
        if (SideOffset(l) > 1e-9) break;
        onSquare += CDtLine(l).GetLength();
    }
    EXPECT_NEAR(onSquare, 40.0, 1e-9);
    // Nothing crosses: elements meet only at their ends.
    for (int i = 0; i < path.GetCount(); ++i)
        for (int j = i + 1; j < path.GetCount(); ++j) {
            const CQoElem a = ElemAt(path, i), b = ElemAt(path, j);
            DPoint pts[CQoElem::kMaxCross], as{}, ae{}, bs{}, be{};
            a.GetTipPoint(&as, &ae);
            b.GetTipPoint(&bs, &be);
            const int n = a.GetCrossPoint(b, pts, CQoElem::kMaxCross);
            for (int k = 0; k < n; ++k) {
                const bool atEnds = CDtPoint::Compare(&pts[k], &as) || CDtPoint::Compare(&pts[k], &ae);
                EXPECT_TRUE(atEnds) << i << " crosses " << j << " at " << pts[k].x << "," << pts[k].y;
            }
        }
}

TEST(QoElemArraySpiral, RefusedLoopsAndSpacings) {
    const CQoElemArray square = Lines(kSquare, true);
    CQoElemArray path;
    // A spacing within the error distance never moves inwards.
    EXPECT_EQ(path.Spiral(square, 0.0), 0);
    EXPECT_EQ(path.Spiral(square, 1e-9), 0);
    EXPECT_EQ(path.GetCount(), 0);
    // An open outline has no direction.
    EXPECT_EQ(path.Spiral(Lines(kSquare, false), 1.0), 0);
    EXPECT_EQ(path.GetCount(), 0);
    // A tiny spacing ends after at most the loop's size over the spacing laps.
    CQoElemArray fine;
    EXPECT_EQ(fine.Spiral(square, 0.01), 1);
    EXPECT_LE(fine.GetCount(), 4 * (10 / 0.01 + 2) + 8);
}

// An arc of radius at most x offset towards its centre turns over: it leaves the ring and no
// later lap holds it.
TEST(QoElemArraySpiral, ElementThatTurnsOverIsDropped) {
    CQoElemArray loop;
    const DtLine bottom{{0, 0}, {10, 0}}, right{{10, 0}, {10, 10}}, top{{10, 10}, {1, 10}};
    const DtArc corner{{1, 9}, 1, 90, 180, 0};
    const DtLine left{{0, 9}, {0, 0}};
    loop.AddDt(&bottom, 1);
    loop.AddDt(&right, 2);
    loop.AddDt(&top, 3);
    loop.AddDt(&corner, 4);
    loop.AddDt(&left, 5);
    loop.SetClose(1);
    CQoElemArray path;
    ASSERT_EQ(path.Spiral(loop, 1.5), 1);
    int arcs = 0;
    CQoElem e;
    for (int i = 0; i < path.GetCount(); ++i)
        if (path.GetElem(i, &e, nullptr) && e.IsArc()) ++arcs;
    EXPECT_EQ(arcs, 1);  // only the loop's own corner, at the end
}

}  // namespace
