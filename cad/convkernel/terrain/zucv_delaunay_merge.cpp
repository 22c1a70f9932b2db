// Merging another surface into this one and cutting this one along an outline. Both
// snap own points onto the other's, bring each mesh's vertexes onto the other's border,
// cut the own triangles that cross the other's boundary loops, classify every own
// triangle against the loops (islands and holes by depth) and then delete or keep.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/convkernel/terrain/zucv_surface_progress.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/polyline_array.h"

namespace {

using terrain_detail::Progress;

DPoint Plan(const DPoint3D& p) { return DPoint{p.x, p.y}; }

bool SamePoint(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

std::vector<DPoint> Corners(const CDtPolyLine& polygon) {
    std::vector<DPoint> out(static_cast<std::size_t>(polygon.GetCount()));
    for (int i = 0; i < polygon.GetCount(); ++i) polygon.GetPoint(i, &out[static_cast<std::size_t>(i)]);
    return out;
}

// The polygon's ear triangles as corner triples.
std::vector<std::array<DPoint, 3>> EarTriangles(const CDtPolyLine& polygon) {
    std::vector<std::array<DPoint, 3>> out;
    int count = 0;
    int* indexes = nullptr;
    if (polygon.ToTriangle(&count, &indexes) > 0 && indexes != nullptr) {
        const std::vector<DPoint> corners = Corners(polygon);
        for (int k = 0; k < count; ++k) {
            std::array<DPoint, 3> t;
            bool valid = true;
            for (int j = 0; j < 3; ++j) {
                const int i = indexes[3 * k + j];
                valid = valid && i >= 0 && i < static_cast<int>(corners.size());
                if (valid) t[static_cast<std::size_t>(j)] = corners[static_cast<std::size_t>(i)];
            }
            if (valid) out.push_back(t);
        }
    }
    std::free(indexes);
    return out;
}

bool Distinct(int a, int b, int c) { return a != b && b != c && a != c; }

// What an operation that is cancelled puts back.
struct SurfaceState {
    explicit SurfaceState(CZuCvDtDelaunay& s)
        : points(s.GetCoordinates()), virtuals(s.GetVirtualCoordinates()), triangles(s.GetTriangles()) {}
    int Restore(CZuCvDtDelaunay& s) const {
        s.GetCoordinates().CZuCvDtPoint3DArray::operator=(points);
        s.GetVirtualCoordinatesRef() = virtuals;
        s.GetTrianglesRef() = triangles;
        return 0;
    }
    CZuCvDtPoint3DArray points;
    CZuCvDtPoint3DArray virtuals;
    CZuCvTriangleArray triangles;
};

}  // namespace

int CZuCvDtDelaunay::GetLoop(CZuCvAutoDelIntArrays& loops) const { return m_aryTriangles.GetLoop(loops); }

void CZuCvDtDelaunay::GetLoopPolygon(const CIntArray& loop, CDtPolyLine& out) const {
    std::vector<DPoint> pts;
    for (INT_PTR i = 0; i < loop.GetCount(); ++i) pts.push_back(Plan(m_aryPoints[loop[i]]));
    if (pts.size() > 1 && loop[0] == loop[loop.GetCount() - 1]) pts.pop_back();
    out.SetDt(pts.data(), static_cast<int>(pts.size()), 1);
}

// ---- Snapping ----

int CZuCvDtDelaunay::BeforeMergeCheck(const CZuCvDtDelaunay& other, double tolerance) {
    const int n = m_aryPoints.GetCount();
    Progress progress(m_pSyncUI, "許容距離誤差の一致判定中");
    for (int i = n - 1; i >= 0; --i) {
        if (IsCancel()) return 0;
        MergeCheckVertex(i, other, tolerance);
        progress.Step(n - i, n);
    }
    return m_aryPoints.GetCount() > n ? 1 : 0;
}

void CZuCvDtDelaunay::MergeCheckVertex(int vertex, const CZuCvDtDelaunay& other, double tolerance) {
    const int near = other.m_aryPoints.FindDist2D(Plan(m_aryPoints[vertex]), tolerance);
    if (near < 0) return;
    const DPoint3D target = other.m_aryPoints[near];
    int h = m_aryPoints.FindDist2D(Plan(target), qoCalErrDistGet());
    if (h < 0) h = m_aryPoints.Add(target);
    if (h == vertex) return;
    const int m = m_aryPoints.GetCount();
    const int added = MoveVertex(vertex, h, tolerance);
    for (int k = 0; k < added; ++k) {
        if (IsCancel()) return;
        MergeCheckVertex(m + k, other, tolerance);
    }
}

int CZuCvDtDelaunay::MoveVertex(int from, int to, double radius) {
    CIntArray changed;
    m_aryTriangles.MoveVertex(from, to, changed);
    if (changed.GetCount() == 0) return 0;
    DtArc circle{};
    circle.Center = Plan(m_aryPoints[to]);
    circle.R = radius;
    circle.Ae = 360.0;
    circle.Condition = kDtFull;
    std::vector<int> dropped;
    int added = 0;
    for (INT_PTR i = 0; i < changed.GetCount(); ++i) added += AddCrossPointVertex(changed[i], &circle, changed, dropped);
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) m_aryTriangles.RemoveAt(*it);
    return added;
}

int CZuCvDtDelaunay::AddCrossPointVertex(int triangle, const DtArc* circle, CIntArray& /*changed*/,
                                         std::vector<int>& dropped) {
    if (Has(dropped, triangle)) return 0;
    const int before = m_aryPoints.GetCount();
    CDtPolyLine q;
    GetTrianglePolyLine(triangle, q);
    if (ZERO(q.GetArea())) {
        dropped.push_back(triangle);
        return 0;
    }
    const CZuCvDtPolyLine moved(q);
    CDPointArray collected;
    for (int m = m_aryTriangles.GetCount() - 1; m >= 0; --m) {
        if (m == triangle || Has(dropped, m)) continue;
        CDtPolyLine other;
        GetTrianglePolyLine(m, other);
        if (moved.IsInSidePolyVertex(other, 1)) {
            dropped.push_back(m);
            continue;
        }
        CDPointArray crossings;
        q.GetCrossPoint(other, &crossings);
        if (crossings.GetCount() == 0) continue;
        crossings.RemoveSameAll(1);
        for (int k = 0; k < crossings.GetCount(); ++k) collected.Add(crossings[k]);
        CDtPolyLineArray pieces;
        CZuCvDtPolyLine cut(other);
        cut.GetCuttedArea(q, pieces, 1);
        if (pieces.GetCount() > 0) {
            PolyToTriangleArea(pieces, triangle, m, circle);
        } else {
            CDtPolyLineArray split;
            cut.SubDivTriangle(crossings, split);
            if (split.GetCount() > 1) PolyToTriangleArea(split, triangle, m, circle);
        }
    }
    collected.RemoveSameAll(1);
    CDtPolyLineArray parts;
    CZuCvDtPolyLine(q).SubDivTriangle(collected, parts);
    if (parts.GetCount() > 1) PolyToTriangleArea(parts, triangle, triangle, circle);
    return m_aryPoints.GetCount() - before;
}

void CZuCvDtDelaunay::PolyToTriangleArea(const CDtPolyLine& polygon, int source, const DtArc* circle,
                                         CZuCvTriangleArray* out) {
    const ZuCvTriangle s = source >= 0 && source < m_aryTriangles.GetCount() ? m_aryTriangles[source] : ZuCvTriangle();
    const bool hasSource = source >= 0 && source < m_aryTriangles.GetCount();
    for (const auto& corners : EarTriangles(polygon)) {
        if (circle != nullptr && qoCalCirCheckPoint(circle, &corners[0]) == 0 &&
            qoCalCirCheckPoint(circle, &corners[1]) == 0 && qoCalCirCheckPoint(circle, &corners[2]) == 0)
            continue;
        int v[3];
        for (int j = 0; j < 3; ++j) {
            const DPoint& c = corners[static_cast<std::size_t>(j)];
            int i = m_aryPoints.FindDist2D(c, qoCalErrDistGet());
            if (i < 0) i = m_aryPoints.Add(DPoint3D{c.x, c.y, 0.0});
            if (hasSource) {
                const DPoint3D a = m_aryPoints[s.v[0]];
                const DPoint3D b = m_aryPoints[s.v[1]];
                const DPoint3D d = m_aryPoints[s.v[2]];
                CZuCvDtPoint3D p(c, 0.0);
                if (p.InTriangle(&a, &b, &d) && CZuCvDtPoint3D::GetZ(a, b, d, p)) m_aryPoints[i] = p;
            }
            v[j] = i;
        }
        if (v[0] < 0 || v[1] < 0 || v[2] < 0) DebugAssert(0, "三角形IDが不正!!");
        if (!Distinct(v[0], v[1], v[2])) continue;
        if (out != nullptr) {
            out->Add(ZuCvTriangle(v[0], v[1], v[2]));
        } else {
            m_aryTriangles.Add(ZuCvTriangle(v[0], v[1], v[2]));
        }
    }
}

void CZuCvDtDelaunay::PolyToTriangleArea(const CDtPolyLineArray& pieces, int source, int target, const DtArc* circle) {
    CZuCvTriangleArray made;
    for (int i = 0; i < pieces.GetCount(); ++i) {
        if (const CDtPolyLine* piece = pieces.GetPolyLine(i)) PolyToTriangleArea(*piece, source, circle, &made);
    }
    if (made.GetCount() == 0) return;
    m_aryTriangles[target] = made[0];
    for (int i = 1; i < made.GetCount(); ++i) m_aryTriangles.Add(made[i]);
}

// ---- Vertexes onto each other's border ----

namespace {

// P is a corner of an outline that vanishes when the outline's straight runs are joined.
bool OnStraightRun(const DPoint& p, const std::vector<CDtPolyLine>& outlines) {
    for (const CDtPolyLine& outline : outlines) {
        if (outline.FindPoint(&p, 0, 0) < 0) continue;
        CDtPolyLine joined(outline);
        joined.BindLine();
        if (joined.FindPoint(&p, 0, 0) < 0) return true;
    }
    return false;
}

}  // namespace

void CZuCvDtDelaunay::AdjustVertex(CZuCvDtDelaunay& other, const std::vector<CDtPolyLine>& outlines, CIntArray& map) {
    Progress progress(m_pSyncUI, "重複した頂点を調整中");
    map.RemoveAll();
    const int count = other.m_aryPoints.GetCount();
    for (int k = 0; k < count; ++k) {
        if (IsCancel()) return;
        progress.Step(k + 1, count);
        const CZuCvDtPoint3D p(other.m_aryPoints[k]);
        if (AddVertexIfOnLine(p) != -1 || !OnStraightRun(Plan(p), outlines)) continue;
        const int triangle = FindTriangleInside(Plan(p));
        if (triangle < 0) {
            DebugAssert(0, "CZuCvDtDelaunay::AdjustVertex() AddInSideVertexCoord失敗！！");
            continue;
        }
        AddInSideVertexCoord(triangle, p);
    }
    for (const CDtPolyLine& outline : outlines) {
        if (IsCancel()) return;
        other.AddEdgePointFromOutLine(*this, outline);
    }
    for (int k = 0; k < other.m_aryPoints.GetCount(); ++k) {
        if (IsCancel()) return;
        const DPoint3D& p = other.m_aryPoints[k];
        int own = m_aryPoints.FindDist2D(Plan(p), qoCalErrDistGet());
        if (own >= 0) {
            m_aryPoints[own] = p;
        } else {
            own = m_aryPoints.Add(p);
        }
        map.Add(own);
    }
}

void CZuCvDtDelaunay::AddEdgePointFromOutLine(CZuCvDtDelaunay& source, const CDtPolyLine& outline) {
    CZuCvEdgeArray edges;
    CZuCvTriangleArray(source.m_aryTriangles).GetEdges(edges);
    if (edges.GetCount() == 0) {
        DebugAssert(0, "CZuCvDtDelaunay::AddEdgePointFromOutLine() Edgeがない！！");
        return;
    }
    for (int e = 0; e < edges.GetCount(); ++e) {
        const DtLine segment = source.m_aryPoints.GetLine(edges[e].first, edges[e].second);
        CDPointArray crossings;
        outline.GetCrossPoint(&segment, &crossings);
        for (int k = 0; k < crossings.GetCount(); ++k) {
            const DPoint c = crossings[k];
            if (outline.FindPoint(&c, 0, 1) >= 0) continue;
            const int l = FindTriangleInside(c);
            if (l < 0) {
                DebugAssert(0, "CZuCvDtDelaunay::AddEdgePointFromOutLine() 線上点なのに三角形が見つからない！！");
                continue;
            }
            ZuCvTriangle f;
            if (!GetShareEdgeTriangle(l, c, f)) {
                DebugAssert(0, "CZuCvDtDelaunay::AddEdgePointFromOutLine() 三角形の取得に失敗！！");
                continue;
            }
            CZuCvDtPoint3D q(c, 0.0);
            if (!CZuCvDtPoint3D::GetZ(m_aryPoints[f.v[0]], m_aryPoints[f.v[1]], m_aryPoints[f.v[2]], q)) {
                DebugAssert(0, "CZuCvDtDelaunay::AddEdgePointFromOutLine() 高さ取得に失敗！！");
                continue;
            }
            if (m_aryPoints.FindDist2D(c, qoCalErrDistGet()) >= 0) continue;
            const int n = m_aryPoints.Add(q);
            m_aryTriangles[l] = ZuCvTriangle(f.v[0], n, f.v[2]);
            m_aryTriangles.Add(ZuCvTriangle(n, f.v[1], f.v[2]));
        }
    }
}

// ---- The containment tree and the cut ----

void CZuCvDtDelaunay::GetParentChildRelated(const CZuCvAutoDelIntArrays& loops, CTreeData& tree) const {
    tree.RemoveAllChild();
    for (int i = 0; i < loops.GetCount(); ++i) {
        CDtPolyLine polygon;
        GetLoopPolygon(*loops[i], polygon);
        GetChildRelated(loops, i, polygon, tree);
    }
}

void CZuCvDtDelaunay::GetChildRelated(const CZuCvAutoDelIntArrays& loops, int loop, const CDtPolyLine& polygon,
                                      CTreeData& node) const {
    std::vector<int> inside;
    for (int i = 0; i < node.GetChildCount(); ++i) {
        CTreeData* child = node.GetChild(i);
        CDtPolyLine known;
        GetLoopPolygon(*loops[child->GetData() - 1], known);
        const int state = GetOverlapStatePoly(known, polygon);
        if (state == 3) {
            GetChildRelated(loops, loop, polygon, *child);
            return;
        }
        if (state == 2) inside.push_back(i);
    }
    CTreeData* added = node.GetChild(node.AddChild(loop + 1));
    for (int i : inside) added->SetChildNode(*node.GetChild(i));
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) node.RemoveChild(*it, 0);
}

// Every triangle with the edge a-b is split at v on that edge; the halves keep the turn.
void CZuCvDtDelaunay::SplitEdgeAt(int a, int b, int v) {
    const int count = m_aryTriangles.GetCount();
    for (int i = 0; i < count; ++i) {
        const ZuCvTriangle t = m_aryTriangles[i];
        for (int k = 0; k < 3; ++k) {
            const int p = t.v[k];
            const int q = t.v[(k + 1) % 3];
            if (!((p == a && q == b) || (p == b && q == a))) continue;
            const int r = t.v[(k + 2) % 3];
            m_aryTriangles[i] = ZuCvTriangle(p, v, r);
            m_aryTriangles.Add(ZuCvTriangle(v, q, r));
            break;
        }
    }
}

// The point of vertex v becomes a corner of the triangles around it: the index of the
// corner there (v, or a vertex already at that place), -1 outside the triangles.
int CZuCvDtDelaunay::InsertVertexAt(int v) {
    const DPoint p = Plan(m_aryPoints[v]);
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        for (int corner : m_aryTriangles[i].v) {
            if (SamePoint(Plan(m_aryPoints[corner]), p)) return corner;
        }
    }
    const int triangle = FindTriangleInside(p);
    if (triangle < 0) return -1;
    const ZuCvTriangle t = m_aryTriangles[triangle];
    for (int k = 0; k < 3; ++k) {
        const int a = t.v[k];
        const int b = t.v[(k + 1) % 3];
        if (CDtLine(m_aryPoints.GetLine(a, b)).IsOnLine(&p, 0)) {
            SplitEdgeAt(a, b, v);
            return v;
        }
    }
    m_aryTriangles[triangle] = ZuCvTriangle(v, t.v[1], t.v[2]);
    m_aryTriangles.Add(ZuCvTriangle(t.v[0], v, t.v[2]));
    m_aryTriangles.Add(ZuCvTriangle(t.v[0], t.v[1], v));
    return v;
}

// The first own edge that the segment crosses away from the ends of both: 1 with the
// edge and the crossing.
int CZuCvDtDelaunay::FindSegmentCrossing(const CDtLine& segment, ZuCvEdge& edge, DPoint& at) const {
    const double e = qoCalErrDistGet();
    const double loX = std::min(segment.Start.x, segment.End.x) - e;
    const double hiX = std::max(segment.Start.x, segment.End.x) + e;
    const double loY = std::min(segment.Start.y, segment.End.y) - e;
    const double hiY = std::max(segment.Start.y, segment.End.y) + e;
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        // Triangles whose box misses the segment's cannot be crossed by it.
        const ZuCvTriangle& t = m_aryTriangles[i];
        double minX = m_aryPoints[t.v[0]].x, maxX = minX, minY = m_aryPoints[t.v[0]].y, maxY = minY;
        for (int c = 1; c < 3; ++c) {
            minX = std::min(minX, m_aryPoints[t.v[c]].x);
            maxX = std::max(maxX, m_aryPoints[t.v[c]].x);
            minY = std::min(minY, m_aryPoints[t.v[c]].y);
            maxY = std::max(maxY, m_aryPoints[t.v[c]].y);
        }
        if (maxX < loX || minX > hiX || maxY < loY || minY > hiY) continue;
        for (int k = 0; k < 3; ++k) {
            const ZuCvEdge candidate = m_aryTriangles[i].GetEdge(k);
            const CDtLine side(m_aryPoints.GetLine(candidate.first, candidate.second));
            DPoint x{};
            if (!side.GetCrossPoint(&segment, &x)) continue;
            const DPoint ends[4] = {side.Start, side.End, segment.Start, segment.End};
            bool nearEnd = false;
            for (const DPoint& end : ends) nearEnd = nearEnd || std::hypot(end.x - x.x, end.y - x.y) <= e;
            if (nearEnd) continue;
            edge = candidate;
            at = x;
            return 1;
        }
    }
    return 0;
}

// Makes the loop of the other surface a chain of own edges: its vertexes become own
// corners and every own edge it crosses is split where it crosses, so that no own
// triangle lies across the loop afterwards.
// Makes the loop of the other surface a chain of own edges: its vertexes become own
// corners and every own edge it crosses is split where it crosses, so that no own
// triangle lies across the loop afterwards. A crossing that is no vertex of the other
// surface is added to its border as well (map grows with it), so that neither mesh has
// a vertex on the other's edge.
void CZuCvDtDelaunay::ConformToLoop(CZuCvDtDelaunay& other, const CIntArray& loop, CIntArray& map) {
    const int n = static_cast<int>(loop.GetCount());
    for (int i = 0; i < n; ++i) {
        if (IsCancel()) return;
        if (loop[i] >= map.GetCount() || map[loop[i]] < 0) continue;
        const int corner = InsertVertexAt(map[loop[i]]);
        if (corner >= 0) map[loop[i]] = corner;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const DPoint3D a = other.m_aryPoints[loop[i]];
        const DPoint3D b = other.m_aryPoints[loop[i + 1]];
        const CDtLine segment(a.x, a.y, b.x, b.y);
        // Each split removes one crossing for good; the bound only guards against a
        // crossing that the tolerance keeps finding again.
        for (int guard = 4 * m_aryTriangles.GetCount() + 16; guard > 0; --guard) {
            if (IsCancel()) return;
            ZuCvEdge edge(0, 0);
            DPoint x{};
            if (!FindSegmentCrossing(segment, edge, x)) break;
            int v = m_aryPoints.FindDist2D(x, qoCalErrDistGet());
            if (v < 0) {
                double z = 0.0;
                if (!other.GetPointHeight(x, z)) GetPointHeight(x, z);
                v = m_aryPoints.Add(DPoint3D{x.x, x.y, z});
            }
            SplitEdgeAt(edge.first, edge.second, v);
            if (other.m_aryPoints.FindDist2D(x, qoCalErrDistGet()) < 0 && map.GetCount() == other.m_aryPoints.GetCount()) {
                const int k = other.m_aryPoints.Add(m_aryPoints[v]);
                map.Add(v);
                other.InsertVertexAt(k);
            }
        }
    }
}

void CZuCvDtDelaunay::DoCutCrossTriangles(CZuCvDtDelaunay& other, const CZuCvAutoDelIntArrays& loops,
                                          const CTreeData& node, CIntArray& map) {
    for (int c = 0; c < node.GetChildCount(); ++c) {
        if (IsCancel()) return;
        const CTreeData& child = *node.GetChildConst(c);
        ConformToLoop(other, *loops[child.GetData() - 1], map);
        DoCutCrossTriangles(other, loops, child, map);
    }
}

void CZuCvDtDelaunay::GetTrianglesCondition(const CZuCvDtDelaunay& other, const CTreeData* tree,
                                            CIntArray& conditions) const {
    Progress progress(m_pSyncUI, "不要になった三角形を削除中");
    conditions.RemoveAll();
    const int count = m_aryTriangles.GetCount();
    CIntArray all;
    for (int i = 0; i < count; ++i) {
        conditions.Add(0);
        all.Add(i);
        progress.Step(i + 1, count);
    }
    // The tree's data are positions in the other's loops, which come out the same on
    // every call.
    CZuCvAutoDelIntArrays loops;
    other.GetLoop(loops);
    CTreeData built;
    if (tree == nullptr) {
        other.GetParentChildRelated(loops, built);
        tree = &built;
    }
    GetTrianglesCondition(other, loops, *tree, all, conditions);
}

void CZuCvDtDelaunay::GetTrianglesCondition(const CZuCvDtDelaunay& other, const CZuCvAutoDelIntArrays& loops,
                                            const CTreeData& node, const CIntArray& triangles,
                                            CIntArray& conditions) const {
    const bool even = node.GetLevel() % 2 == 0;
    for (INT_PTR k = 0; k < triangles.GetCount(); ++k) conditions[triangles[k]] = even ? 1 : 2;
    for (int c = 0; c < node.GetChildCount(); ++c) {
        const CTreeData& child = *node.GetChildConst(c);
        CDtPolyLine polygon;
        other.GetLoopPolygon(*loops[child.GetData() - 1], polygon);
        CIntArray states;
        GetTrianglesInOut(polygon, 0, triangles, states);
        CIntArray next;
        for (INT_PTR k = 0; k < triangles.GetCount(); ++k) {
            const int t = triangles[k];
            switch (states[k]) {
            case LoopOutside:
                break;
            case LoopInside:
                conditions[t] = even ? 2 : 1;
                next.Add(t);
                break;
            case LoopCrossing:
                if (conditions[t] != 2) conditions[t] = 3;
                break;
            default:
                DebugAssert(0, "CZuCvDtDelaunay::GetTrianglesConditionで不正なTriangleLoopCondition");
                break;
            }
        }
        if (next.GetCount() > 0) GetTrianglesCondition(other, loops, child, next, conditions);
    }
}

int CZuCvDtDelaunay::AddDelaunay(const CZuCvDtDelaunay& other, const CIntArray& map) {
    for (int i = 0; i < other.m_aryTriangles.GetCount(); ++i) {
        const ZuCvTriangle& t = other.m_aryTriangles[i];
        m_aryTriangles.Add(ZuCvTriangle(map[t.v[0]], map[t.v[1]], map[t.v[2]]));
    }
    return 1;
}

// ---- The two operations ----

int CZuCvDtDelaunay::CutAlongLoops(const CZuCvDtDelaunay& other, double tolerance, CZuCvDtDelaunay& d, CIntArray& map,
                                   CIntArray& conditions) {
    BeforeMergeCheck(other, tolerance);
    if (IsCancel()) return 0;
    d.m_aryPoints.CZuCvDtPoint3DArray::operator=(other.m_aryPoints);
    d.m_aryTriangles = other.m_aryTriangles;
    CZuCvAutoDelIntArrays loops;
    d.GetLoop(loops);
    std::vector<CDtPolyLine> polygons(static_cast<std::size_t>(loops.GetCount()));
    for (int i = 0; i < loops.GetCount(); ++i) d.GetLoopPolygon(*loops[i], polygons[static_cast<std::size_t>(i)]);
    AdjustVertex(d, polygons, map);
    if (IsCancel()) return 0;
    d.GetLoop(loops);
    CTreeData tree;
    d.GetParentChildRelated(loops, tree);
    DoCutCrossTriangles(d, loops, tree, map);
    if (IsCancel()) return 0;
    GetTrianglesCondition(d, &tree, conditions);
    return 1;
}

// A cancelled merge or cut would leave a surface half changed; it is put back as it was.
int CZuCvDtDelaunay::MergeDelaunay(const CZuCvDtDelaunay& other, double tolerance, CQoSyncUI* sync) {
    SetSyncUI(sync);
    const SurfaceState before(*this);
    CZuCvDtDelaunay d;
    CIntArray map;
    CIntArray conditions;
    if (!CutAlongLoops(other, tolerance, d, map, conditions)) return before.Restore(*this);
    Progress progress(m_pSyncUI, "合成処理中");
    const int count = m_aryTriangles.GetCount();
    for (int i = count - 1; i >= 0; --i) {
        if (IsCancel()) return before.Restore(*this);
        progress.Step(count - i - 1, count);
        if (conditions[i] == 2) m_aryTriangles.RemoveAt(i);
    }
    return AddDelaunay(d, map);
}

int CZuCvDtDelaunay::ExtractDelaunay(const CDtPolyLine& outline, int removeInside, double tolerance, int useSubdivision,
                                     CQoSyncUI* sync) {
    if (ZERO(outline.GetArea())) return 0;
    CZuCvDtDelaunay e;
    for (int i = 0; i < outline.GetCount(); ++i) {
        DPoint p{};
        outline.GetPoint(i, &p);
        double z = 0.0;
        if (GetPointHeight(p, z)) e.m_aryPoints.Add(DPoint3D{p.x, p.y, z});
    }
    SetSyncUI(sync);
    const SurfaceState before(*this);
    if (e.MakeDelaunay(useSubdivision, sync) < 0) return before.Restore(*this);
    CZuCvDtDelaunay d;
    CIntArray map;
    CIntArray conditions;
    if (!CutAlongLoops(e, tolerance, d, map, conditions)) return before.Restore(*this);
    if (removeInside != 0) {
        for (int i = m_aryTriangles.GetCount() - 1; i >= 0; --i) {
            if (conditions[i] == 2) m_aryTriangles.RemoveAt(i);
        }
    } else {
        CZuCvTriangleArray kept;
        for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
            if (conditions[i] == 2) kept.Add(m_aryTriangles[i]);
        }
        m_aryTriangles = kept;
    }
    return 1;
}
