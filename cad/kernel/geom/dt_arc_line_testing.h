// Test helpers for the arc-line chains: a chain class that opens the protected steps, chains
// from item lists, and the real shapes of testdata/arc_line_shapes.txt (bulge polylines of
// the librecad-data part library and of DXF files written by ezdxf, with ezdxf's arcs,
// lengths, boxes, signed areas and points on the shapes).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cad/kernel/geom/arc_line_shapes_testing.h"
#include "cad/kernel/geom/dt_arc_line.h"

namespace cad::geom::testing {

class TestChain : public CDtArcLine {
public:
    TestChain() = default;
    TestChain(const CDtArcLine& c) : CDtArcLine(c) {}
    using CDtArcLine::AddArc;
    using CDtArcLine::ArcToTangent;
    using CDtArcLine::CheckCrossAngle;
    using CDtArcLine::CheckCrossAngle2;
    using CDtArcLine::ClosseCloseDelete;
    using CDtArcLine::CutElem;
    using CDtArcLine::FindLengthElem;
    using CDtArcLine::FindSelfCrossElem;
    using CDtArcLine::GetNextIndex;
    using CDtArcLine::GetPrevIndex;
    using CDtArcLine::GetTangentAngle;
    using CDtArcLine::OffsetFirstCheck;
    using CDtArcLine::pFindCrossElem;
    using CDtArcLine::SetTipPointClosed;
    using CDtArcLine::SortCrossPoint;
    using CDtArcLine::TurnArcArray;
    using CDtArcLine::TurnArcArrayPack;
    using CDtArcLine::TurnArcPointAdd;
    using CDtArcLine::UpdateEndPoint;
    using _FindLength = CDtArcLine::_FindLength;
};

// A chain of the given items; a closed one keeps item 0's Radius for its closing piece.
inline TestChain Chain(std::initializer_list<ArcLine> items, bool closed = false) {
    TestChain c;
    for (const ArcLine& it : items) c.AddDt(it);
    if (closed) c.SetClose(1, items.begin()->Radius);
    return c;
}

// Item i of the chain.
inline ArcLine At(const CDtArcLine& c, int i) {
    ArcLine it;
    c.GetDt(i, &it);
    return it;
}

// The point of the circle of radius r about the origin at deg degrees.
inline DPoint OnCircle(double r, double deg) {
    return DPoint{r * std::cos(deg * M_PI / 180.0), r * std::sin(deg * M_PI / 180.0)};
}

inline void ExpectPoint(const DPoint& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// Two arcs on the circle about (cx, cy), running the same way.
inline void ExpectOneCircle(const DtArc& a, const DtArc& b, double cx, double cy) {
    ExpectPoint(a.Center, cx, cy);
    ExpectPoint(b.Center, cx, cy);
    EXPECT_EQ(a.R, b.R);
    EXPECT_EQ(a.Condition & kDtClockwise, b.Condition & kDtClockwise);
}

// The chain holds exactly these items (points and radii within 1e-9).
inline void ExpectItems(const CDtArcLine& c, const std::vector<ArcLine>& want) {
    ASSERT_EQ(c.GetCount(), static_cast<int>(want.size()));
    for (int i = 0; i < c.GetCount(); ++i) {
        const ArcLine it = At(c, i);
        EXPECT_NEAR(it.Point.x, want[i].Point.x, 1e-9) << "item " << i;
        EXPECT_NEAR(it.Point.y, want[i].Point.y, 1e-9) << "item " << i;
        EXPECT_NEAR(it.Radius, want[i].Radius, 1e-9) << "item " << i;
    }
}

// The shapes of this folder's testdata.
inline std::vector<Shape> LoadShapes() {
    return LoadArcLineShapes(VT_TESTDATA_DIR "/arc_line_shapes.txt");
}

// The shape as a chain: each bulge arc goes in through AddArc (split in two above a half
// circle), a closed shape is closed by SetClose on its repeated first point.
inline TestChain BuildChain(const Shape& sh) {
    TestChain c;
    c.AddPoint(&sh.vertices[0], 0.0);
    const std::size_t n = sh.vertices.size();
    for (std::size_t i = 0; i < sh.segments.size(); ++i) {
        const ShapeSegment& g = sh.segments[i];
        const DPoint end = sh.vertices[(i + 1) % n];
        if (!g.arc) {
            c.AddPoint(&end, 0.0);
            continue;
        }
        DtArc a{};
        a.Center = g.centre;
        a.R = g.r;
        if (g.bulge > 0.0) {
            a.As = g.a0;
            a.Ae = g.a1;
            a.Condition = 0;
        } else {
            a.As = g.a1;
            a.Ae = g.a0;
            a.Condition = kDtClockwise;
        }
        c.AddArc(&a);
        // AddArc writes the end from the angles; the vertex itself is the shape's.
        DPoint last;
        double r;
        c.GetPoint(c.GetCount() - 1, &last, &r);
        ExpectPoint(last, end.x, end.y, 1e-9);
        EXPECT_EQ(r, g.bulge > 0.0 ? -g.r : g.r);
        c.SetPoint(c.GetCount() - 1, &end, r);
    }
    if (sh.closed) c.SetClose(1, 0.0);
    return c;
}

}  // namespace cad::geom::testing
