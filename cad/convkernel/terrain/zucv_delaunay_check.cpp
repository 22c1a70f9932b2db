// Soundness checks of a surface and the coarse map grid that narrows their pair tests.
#include <algorithm>
#include <cmath>
#include <utility>

#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// Tests whether a surface is sound and answers with a code for the first fault met.
// CheckIllegalTriangle runs the chain: no points, points sharing XY, a vertex on an edge, then for
// one triangle after another its area and its overlap with later triangles. To cut down the pairs,
// the bounding box of the points is divided into 32 by 32 cells, and m_mapMasks holds a column
// mask and a row mask per triangle, in triangle order. PointMask and NextCandidate use them to
// pick the triangles worth an exact test. EnsureMapInfo has to run before the masks are read.
constexpr int kMapSide = 32;

DPoint Plan(const DPoint3D& p) { return DPoint{p.x, p.y}; }

// s1 and s2 tell on which side of line ab the points c and d lie, t1 and t2 the same for a and b
// against line cd; two negative products mean a true crossing. For a (0,0), b (10,10), c (0,10), d
// (10,0) they are -100 and 100 both times. A shared end point makes a product zero, so neighbours
// meeting at a corner do not count as crossing here.
bool SegmentsCross(const DPoint& a, const DPoint& b, const DPoint& c, const DPoint& d) {
    const double s1 = (a.y - b.y) * (a.x - c.x) + (a.x - b.x) * (c.y - a.y);
    const double s2 = (a.y - b.y) * (a.x - d.x) + (a.x - b.x) * (d.y - a.y);
    const double t1 = (c.x - d.x) * (b.y - c.y) + (c.y - d.y) * (c.x - b.x);
    const double t2 = (c.x - d.x) * (a.y - c.y) + (c.y - d.y) * (c.x - a.x);
    if (ZEROSM(s1 * s2) && ZEROSM(t1 * t2)) return true;
    // An end of ab lying on cd gives a zero product above, so it is looked for separately. The
    // strict comparisons leave out ends that coincide with c or d, as sound neighbours have.
    for (const DPoint& p : {a, b}) {
        const bool betweenX = (c.x < p.x && p.x < d.x) || (d.x < p.x && p.x < c.x);
        const bool betweenY = (c.y < p.y && p.y < d.y) || (d.y < p.y && p.y < c.y);
        if (betweenX && betweenY && ZERO((c.y - d.y) * (p.x - c.x) - (p.y - c.y) * (c.x - d.x))) return true;
    }
    return false;
}

// Inside or on the outline (a corner counts as inside), by the side of each edge within
// the distance tolerance. Asking whether an edge crosses the segment from the centroid
// to the point misses the segments that pass exactly through a corner, and then takes
// the far corner of a neighbour sharing an edge for an inside point.
bool PointInTriangle(const DPoint& a, const DPoint& b, const DPoint& c, const DPoint& p) {
    bool below = false;
    bool above = false;
    for (const auto& [s, e] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
        const double length = std::hypot(e.x - s.x, e.y - s.y);
        if (length == 0.0) continue;
        // Dividing by the edge length turns the cross product into a distance, so the tolerance
        // means the same for short and long edges. Only a mix of signs rejects the point, which
        // makes the winding of the triangle irrelevant.
        const double side = ((e.x - s.x) * (p.y - s.y) - (e.y - s.y) * (p.x - s.x)) / length;
        below = below || ZEROSM(side);
        above = above || ZEROGR(side);
    }
    return !(below && above);
}

int Ask(CQoSyncUI* sync) { return sync != nullptr && sync->IsCancel() != 0 ? 1 : 0; }

// The position only moves forward: a value at or below nPos is dropped, so a check given a zero
// range reports nothing.
void Report(ProgressParam& progress, int position) {
    if (position > progress.nPos) {
        progress.refSyncUI().StepProgress(position);
        progress.nPos = position;
    }
}

}  // namespace

void CZuCvDtDelaunay::CreateMapInfo() {
    CDPointArray plan;
    m_aryPoints.GetPoint2DArray(plan);
    CDtRect box;
    plan.GetMaxRect(&box);
    if (plan.GetCount() == 0) box = CDtRect();
    const double w = box.Width();
    const double h = box.Height();
    m_mapCells.clear();
    m_mapMasks.clear();
    m_mapCells.reserve(kMapSide * kMapSide);
    double left = box.Min.x;
    for (int i = 0; i < kMapSide; ++i) {
        // The last column and row take the box limit itself. Adding w / 32 repeatedly can round to
        // just below it, and a point on the far border would then fall in no cell.
        const double right = i == kMapSide - 1 ? box.Max.x : left + w / kMapSide;
        double bottom = box.Min.y;
        for (int j = 0; j < kMapSide; ++j) {
            const double top = j == kMapSide - 1 ? box.Max.y : bottom + h / kMapSide;
            m_mapCells.push_back(MapCell{left, bottom, right, top, i, j});
            bottom = top;
        }
        left = right;
    }
}

// Appends the mask of one triangle. The position in m_mapMasks is the triangle's index, so calls
// have to follow the order of m_aryTriangles.
void CZuCvDtDelaunay::AddTriangleMapInfo(ZuCvTriangle t) {
    double minX = m_aryPoints[t.v[0]].x;
    double maxX = minX;
    double minY = m_aryPoints[t.v[0]].y;
    double maxY = minY;
    for (int v : t.v) {
        minX = std::min(minX, m_aryPoints[v].x);
        maxX = std::max(maxX, m_aryPoints[v].x);
        minY = std::min(minY, m_aryPoints[v].y);
        maxY = std::max(maxY, m_aryPoints[v].y);
    }
    MapMask mask{0, 0};
    for (const MapCell& c : m_mapCells) {
        // Touching counts as overlap, so a box ending on a cell border marks the cells on both
        // sides. With cells 10 wide from 0, a box from x 5 to 25 marks columns 0, 1 and 2, mask
        // 0b111.
        if (c.maxX < minX || maxX < c.minX || c.maxY < minY || maxY < c.minY) continue;
        // One bit per column and row: 32 cells a side use shifts 0 to 31, all that a 32-bit
        // unsigned holds. A larger kMapSide needs a wider mask.
        mask.columns |= 1u << c.column;
        mask.rows |= 1u << c.row;
    }
    m_mapMasks.push_back(mask);
}

void CZuCvDtDelaunay::CreateTrianglMapInfo() {
    m_mapMasks.clear();
    m_mapMasks.reserve(static_cast<std::size_t>(m_aryTriangles.GetCount()));
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) AddTriangleMapInfo(m_aryTriangles[i]);
}

void CZuCvDtDelaunay::CreateDelaunayMapInfo() {
    CreateMapInfo();
    CreateTrianglMapInfo();
}

// A mask list that does not hold one entry per triangle was built for other triangles:
// it is rebuilt rather than read past its end.
void CZuCvDtDelaunay::EnsureMapInfo() const {
    // Just the counts are compared. An edit that keeps the number of triangles, such as an edge
    // flip, is not noticed here and needs its own call of CreateDelaunayMapInfo.
    if (m_mapCells.size() == static_cast<std::size_t>(kMapSide * kMapSide) &&
        m_mapMasks.size() == static_cast<std::size_t>(m_aryTriangles.GetCount()))
        return;
    // A const check may therefore still write m_mapCells and m_mapMasks.
    const_cast<CZuCvDtDelaunay*>(this)->CreateDelaunayMapInfo();
}

// The first cell found is enough for a point on a border, because the triangle masks include every
// cell their box touches. A point outside the grid gets empty masks, which match no triangle.
CZuCvDtDelaunay::MapMask CZuCvDtDelaunay::PointMask(const DPoint& p) const {
    for (const MapCell& c : m_mapCells) {
        if (c.minX <= p.x && p.x <= c.maxX && c.minY <= p.y && p.y <= c.maxY) return MapMask{1u << c.column, 1u << c.row};
    }
    return MapMask{0, 0};
}

// Two boxes share a cell exactly when they share a column and a row, so both masks must meet. This
// can let through triangles that do not touch, but drops none whose boxes do. Callers continue
// with k + 1 until -1.
int CZuCvDtDelaunay::NextCandidate(const MapMask& m, int from) const {
    for (int k = std::max(from, 0); k < static_cast<int>(m_mapMasks.size()); ++k) {
        if ((m_mapMasks[static_cast<std::size_t>(k)].columns & m.columns) != 0 &&
            (m_mapMasks[static_cast<std::size_t>(k)].rows & m.rows) != 0)
            return k;
    }
    return -1;
}

int CZuCvDtDelaunay::CheckSameXYVertex(CIntArray& out) const { return m_aryPoints.GetSameXY(out); }

// The three lists run in parallel. A vertex is entered at most once, with the first triangle by
// index and the nonzero value IsVertexOnEdge gave for it.
int CZuCvDtDelaunay::CheckVertexOnEdge(CIntArray& vertexes, CIntArray& triangles, CIntArray& edges) const {
    vertexes.RemoveAll();
    triangles.RemoveAll();
    edges.RemoveAll();
    for (int v = 0; v < m_aryPoints.GetCount(); ++v) {
        for (int t = 0; t < m_aryTriangles.GetCount(); ++t) {
            const int bit = IsVertexOnEdge(v, t);
            if (bit == 0) continue;
            vertexes.Add(v);
            triangles.Add(t);
            edges.Add(bit);
            break;
        }
    }
    return static_cast<int>(vertexes.GetCount());
}

int CZuCvDtDelaunay::CheckVertexOnEdge_old() const {
    for (int v = 0; v < m_aryPoints.GetCount(); ++v) {
        for (int t = 0; t < m_aryTriangles.GetCount(); ++t) {
            if (IsVertexOnEdge(v, t) != 0) return 1;
        }
    }
    return 0;
}

int CZuCvDtDelaunay::CheckVertexOnEdge(CQoSyncUI* sync) const {
    EnsureMapInfo();
    for (int v = 0; v < m_aryPoints.GetCount(); ++v) {
        if (Ask(sync)) return LoadCancelled;
        const MapMask m = PointMask(Plan(m_aryPoints[v]));
        for (int k = NextCandidate(m, 0); k >= 0; k = NextCandidate(m, k + 1)) {
            if (IsVertexOnEdge(v, k) != 0) return LoadVertexOnEdge;
        }
    }
    return LoadSound;
}

// Pairs are tried in both orders, since a triangle holding another entirely is seen only from the
// outer one. Each i is listed once, at its first hit.
int CZuCvDtDelaunay::CheckOverlapTriangle(CIntArray& out) const {
    out.RemoveAll();
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        CDtPolyLine polygon;
        GetTrianglePolyLine(i, polygon);
        const CZuCvDtPolyLine p(polygon);
        for (int j = 0; j < m_aryTriangles.GetCount(); ++j) {
            if (j == i) continue;
            CDPointArray corners;
            for (int v : m_aryTriangles[j].v) corners.Add(Plan(m_aryPoints[v]));
            CIntArray inside;
            if (GetTriangleCondition(polygon, 0, j) != 0 || p.GetInsidePoints(corners, 1, inside) == 3) {
                out.Add(i);
                break;
            }
        }
    }
    return static_cast<int>(out.GetCount());
}

int CZuCvDtDelaunay::CheckTriangleEdgeIllegal(const CDtPolyLine& polygon, int triangle) const {
    const CZuCvDtPolyLine p(polygon);
    int same = 0;
    for (int k = 0; k < 3; ++k) {
        const DtLine edge = GetEdgeLine(triangle, k);
        if (p.IsCrossPenetrate(edge)) return 1;
        // One common edge is what sound neighbours have. A second one means both triangles have
        // the same three corners.
        if (IsEdgeOverlap(polygon, CDtLine(edge)) == OverlapSameEdge && ++same == 2) return 1;
    }
    CDPointArray corners;
    for (int v : m_aryTriangles[triangle].v) corners.Add(Plan(m_aryPoints[v]));
    CIntArray inside;
    return p.GetInsidePoints(corners, 0, inside) > 0 ? 1 : 0;
}

int CZuCvDtDelaunay::IsIllegal(const CDtPolyLine& polygon, int /*mode*/, int triangle) const {
    if (CheckTriangleEdgeIllegal(polygon, triangle)) return 1;
    const ZuCvTriangle& t = m_aryTriangles[triangle];
    const CDtPoint a(Plan(m_aryPoints[t.v[0]])), b(Plan(m_aryPoints[t.v[1]])), c(Plan(m_aryPoints[t.v[2]]));
    for (int i = 0; i < polygon.GetCount(); ++i) {
        DPoint q{};
        polygon.GetPoint(i, &q);
        // The call above looks for corners of the triangle inside the polygon; this is the
        // reverse, for a polygon corner inside the triangle.
        if (CZuCvTriangleArray::IsInSide(a, b, c, CDtPoint(q))) return 1;
    }
    return 0;
}

int CZuCvDtDelaunay::IsIllegal(int first, int second) const {
    const ZuCvTriangle& s = m_aryTriangles[first];
    const ZuCvTriangle& t = m_aryTriangles[second];
    for (int i = 0; i < 3; ++i) {
        const DtLine e = GetEdgeLine(first, i);
        for (int j = 0; j < 3; ++j) {
            const DtLine f = GetEdgeLine(second, j);
            if (SegmentsCross(e.Start, e.End, f.Start, f.End)) return 1;
        }
    }
    const auto allIn = [this](const ZuCvTriangle& outer, const ZuCvTriangle& inner) {
        const DPoint a = Plan(m_aryPoints[outer.v[0]]);
        const DPoint b = Plan(m_aryPoints[outer.v[1]]);
        const DPoint c = Plan(m_aryPoints[outer.v[2]]);
        for (int v : inner.v) {
            if (!PointInTriangle(a, b, c, Plan(m_aryPoints[v]))) return false;
        }
        return true;
    };
    // Catches what no edge crossing shows: a triangle lying within another, or the same triangle
    // listed twice. Corners on the outline count as inside, so for neighbours with a common edge
    // the far corner decides.
    return allIn(s, t) || allIn(t, s) ? 1 : 0;
}

int CZuCvDtDelaunay::CheckIllegalTriangle(ProgressParam* progress) const {
    if (m_aryPoints.GetCount() == 0) return LoadNoPoints;
    if (m_aryPoints.CheckSameXY()) return LoadSameXY;
    CQoSyncUI* sync = progress != nullptr ? progress->pSyncUI : nullptr;
    // Kept from before the first Report, which overwrites nPos. With nPos 10 and nRange 30 the
    // second step is 10 + 20 = 30; taken from the updated nPos it would be 40.
    const int start = progress != nullptr ? progress->nPos : 0;
    const int range = progress != nullptr ? progress->nRange : 0;
    if (progress != nullptr) {
        if (Ask(sync)) return LoadCancelled;
        Report(*progress, start + range / 3);
    }
    const int onEdge = CheckVertexOnEdge(sync);
    if (onEdge != LoadSound) return onEdge;
    if (progress != nullptr) {
        if (Ask(sync)) return LoadCancelled;
        Report(*progress, start + (2 * range) / 3);
    }
    EnsureMapInfo();
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        if (Ask(sync)) return LoadCancelled;
        if (!HasTriangleArea(i)) return LoadNoArea;
        const MapMask m = m_mapMasks[static_cast<std::size_t>(i)];
        // Starting at i + 1 visits each pair once and never compares a triangle with itself.
        for (int j = NextCandidate(m, i + 1); j >= 0; j = NextCandidate(m, j + 1)) {
            if (IsIllegal(i, j)) return LoadOverlap;
        }
    }
    if (progress != nullptr) {
        if (Ask(sync)) return LoadCancelled;
        Report(*progress, start + range);
    }
    return LoadSound;
}

int CZuCvDtDelaunay::CheckIllegalTriangle_old() const {
    if (m_aryPoints.CheckSameXY()) return 1;
    if (CheckVertexOnEdge_old()) return 1;
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        if (!HasTriangleArea(i)) return 1;
        CDtPolyLine polygon;
        GetTrianglePolyLine(i, polygon);
        for (int j = i + 1; j < m_aryTriangles.GetCount(); ++j) {
            if (IsIllegal(polygon, 0, j)) return 1;
        }
    }
    return 0;
}
