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
#include "cad/convkernel/terrain/zucv_triangle_cut.h"
#include "cad/kernel/calc/range_checks.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/geom/polyline_array.h"

namespace {

using terrain_detail::Progress;

DPoint Plan(const DPoint3D& p) { return DPoint{p.x, p.y}; }

bool SamePoint(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

bool Has(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// GetCount is read once for the size and each corner is filled in place, so the result has exactly
// one entry per polygon corner, and an empty polygon gives an empty list.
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
                // The index list holds three corner numbers per triangle, so triangle 2 reads
                // entries 6 to 8. One number out of range drops the whole triple, because a partly
                // filled one would pass on unset corners.
                const int i = indexes[3 * k + j];
                valid = valid && i >= 0 && i < static_cast<int>(corners.size());
                if (valid) t[static_cast<std::size_t>(j)] = corners[static_cast<std::size_t>(i)];
            }
            if (valid) out.push_back(t);
        }
    }
    // ToTriangle hands the index buffer over to its caller. It is released on every path, and free
    // accepts the null that stays when nothing was allocated.
    std::free(indexes);
    return out;
}

bool Distinct(int a, int b, int c) { return a != b && b != c && a != c; }

// What an operation that is cancelled puts back.
struct SurfaceState {
    // Takes full copies of both point arrays and the triangles, so it has to be built before the
    // first change to the surface. The sync object is not part of the state and stays as the
    // operation set it.
    explicit SurfaceState(CZuCvDtDelaunay& s)
        : points(s.GetCoordinates()), virtuals(s.GetVirtualCoordinates()), triangles(s.GetTriangles()) {}
    // Returns 0, the failure result of the operations, so that a caller can put the surface back
    // and leave in one return statement.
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

// Turns vertex numbers into plan points and drops a repeated closing vertex, since the polygon is
// set as closed: loop 4, 7, 9, 4 gives three corners. The size test also keeps an empty loop from
// being indexed.
void CZuCvDtDelaunay::GetLoopPolygon(const CIntArray& loop, CDtPolyLine& out) const {
    std::vector<DPoint> pts;
    for (INT_PTR i = 0; i < loop.GetCount(); ++i) pts.push_back(Plan(m_aryPoints[loop[i]]));
    if (pts.size() > 1 && loop[0] == loop[loop.GetCount() - 1]) pts.pop_back();
    out.SetDt(pts.data(), static_cast<int>(pts.size()), 1);
}

// ---- Snapping ----

int CZuCvDtDelaunay::BeforeMergeCheck(const CZuCvDtDelaunay& other, double tolerance) {
    // The count is fixed before the walk. Points that moves append are handled inside
    // MergeCheckVertex, so the outer loop visits just the vertexes that were there at the start.
    // The result tells whether points were added, not whether vertexes were moved, and a cancel is
    // something the caller has to ask for separately.
    const int n = m_aryPoints.GetCount();
    Progress progress(m_pSyncUI, "許容距離誤差の一致判定中");
    for (int i = n - 1; i >= 0; --i) {
        if (IsCancel()) return 0;
        MergeCheckVertex(i, other, tolerance);
        progress.Step(n - i, n);
    }
    return m_aryPoints.GetCount() > n ? 1 : 0;
}

// The points a move appends are checked next, depth first, each before the rest of its
// siblings; the walk keeps its own stack, as many points can come of many moves.
void CZuCvDtDelaunay::MergeCheckVertex(int vertex, const CZuCvDtDelaunay& other, double tolerance) {
    // A half-open range of vertex numbers still to be checked. The start vertex 5 is the range 5
    // to 6; a move that makes three points when 20 exist pushes 20 to 23, which is worked off
    // before the range below it continues.
    struct Pending {
        int next;
        int end;
    };
    std::vector<Pending> stack{{vertex, vertex + 1}};
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next >= top.end) {
            stack.pop_back();
            continue;
        }
        // The position is advanced before anything is pushed, because push_back may move the
        // stack's storage and top must not be used after it.
        const int v = top.next++;
        // The start vertex skips the query, as BeforeMergeCheck asked just before the call.
        if (v != vertex && IsCancel()) return;
        const int near = other.m_aryPoints.FindDist2D(Plan(m_aryPoints[v]), tolerance);
        if (near < 0) continue;
        const DPoint3D target = other.m_aryPoints[near];
        // An own vertex already at the target is reused, otherwise the target is added with the
        // other surface's height. Adding without the search would leave two vertexes at one place
        // and break the sharing of edges.
        int h = m_aryPoints.FindDist2D(Plan(target), qoCalErrDistGet());
        if (h < 0) h = m_aryPoints.Add(target);
        // The vertex already sits on its target. This is also what ends the walk for points that
        // have been snapped.
        if (h == v) continue;
        // Counted after the target may have been added, so the pushed range holds the points made
        // by cutting and not the target itself.
        const int m = m_aryPoints.GetCount();
        const int added = MoveVertex(v, h, tolerance);
        if (added > 0) stack.push_back(Pending{m, m + added});
    }
}

// Re-points the triangles from one vertex to the other, then repairs the overlaps this causes by
// cutting each changed triangle against the rest. Returns how many points the cuts appended; they
// stand together at the end of the point array, which MergeCheckVertex relies on for its range.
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
    // Triangles are only noted while cutting, since removing one at once would shift the numbers
    // held in changed and dropped. They go from the highest number down: 7, 3, 7 becomes 3, 7, and
    // removing 7 first leaves 3 valid. A number listed twice would delete an unrelated triangle.
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) m_aryTriangles.RemoveAt(*it);
    return added;
}

int CZuCvDtDelaunay::AddCrossPointVertex(int triangle, const DtArc* circle, CIntArray& /*changed*/,
                                         std::vector<int>& dropped) {
    // A triangle another moved one covered goes, and cuts nothing: cutting its neighbours
    // as well makes points that move again and cut again, and with a wide tolerance the
    // snapping never ends.
    if (Has(dropped, triangle)) return 0;
    const int before = m_aryPoints.GetCount();
    CDtPolyLine q;
    GetTrianglePolyLine(triangle, q);
    // The move has flattened this triangle to a line, so it covers nothing and cannot cut others.
    if (ZERO(q.GetArea())) {
        dropped.push_back(triangle);
        return 0;
    }
    const CZuCvDtPolyLine moved(q);
    CDPointArray collected;
    // Runs downwards because cutting appends pieces at the end; those are therefore not visited
    // again in this pass. Triangle numbers stay fixed meanwhile, as nothing is removed here.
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
            // The moved triangle is the source of the heights and triangle m is the slot that is
            // replaced, so the order of the two numbers matters.
            PolyToTriangleArea(pieces, triangle, m, circle);
        } else {
            // Cutting left no area pieces although the borders meet, so the triangle is divided at
            // the crossing points instead. A single part means there is nothing to divide, and the
            // triangle stays as it is.
            CDtPolyLineArray split;
            cut.SubDivTriangle(crossings, split);
            if (split.GetCount() > 1) PolyToTriangleArea(split, triangle, m, circle);
        }
    }
    // The moved triangle gets the same crossing points its neighbours were cut at, so both sides
    // of a shared border have the same vertexes. This comes last because the points of all
    // neighbours are needed at once.
    collected.RemoveSameAll(1);
    CDtPolyLineArray parts;
    CZuCvDtPolyLine(q).SubDivTriangle(collected, parts);
    if (parts.GetCount() > 1) PolyToTriangleArea(parts, triangle, triangle, circle);
    return m_aryPoints.GetCount() - before;
}

void CZuCvDtDelaunay::PolyToTriangleArea(const CDtPolyLine& polygon, int source, const DtArc* circle,
                                         CZuCvTriangleArray* out) {
    // A copy and not a reference: without an out array the triangles made below are added to
    // m_aryTriangles itself, which may move its storage.
    const ZuCvTriangle s = source >= 0 && source < m_aryTriangles.GetCount() ? m_aryTriangles[source] : ZuCvTriangle();
    const bool hasSource = source >= 0 && source < m_aryTriangles.GetCount();
    for (const auto& corners : EarTriangles(polygon)) {
        // With a circle given, an ear triangle is skipped when all three corners answer 0 to the
        // circle test; one other answer is enough to keep it. A null circle keeps them all.
        if (circle != nullptr && qoCalCirCheckPoint(circle, &corners[0]) == 0 &&
            qoCalCirCheckPoint(circle, &corners[1]) == 0 && qoCalCirCheckPoint(circle, &corners[2]) == 0)
            continue;
        int v[3];
        for (int j = 0; j < 3; ++j) {
            const DPoint& c = corners[static_cast<std::size_t>(j)];
            int i = m_aryPoints.FindDist2D(c, qoCalErrDistGet());
            if (i < 0) i = m_aryPoints.Add(DPoint3D{c.x, c.y, 0.0});
            // A corner inside the source triangle takes the height of that triangle's plane, and
            // this overwrites an existing vertex as well as a new one. Corners outside it are left
            // as found or added.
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
        // Corners closer than the tolerance end up as one vertex, and such a triangle has no area
        // left.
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
    // With nothing made the target stays untouched. Otherwise the first triangle takes over its
    // slot and the rest are appended: three made for target 8 give slot 8 and two new ones at the
    // end. No other triangle changes its number, which the callers' lists depend on.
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
        // In the outline (0,0), (5,0), (10,0), (10,10) the point (5,0) is lost by joining and
        // answers true, while (10,0) is a real corner and stays.
        if (joined.FindPoint(&p, 0, 0) < 0) return true;
    }
    return false;
}

}  // namespace

// Works in three passes: the other's points go onto own edges, the crossings of own edges with the
// outlines go into the other surface, and at last each point of the other gets an own vertex.
// Afterwards map[k] is the own number of the other's vertex k. After a cancel the map may be
// short, so callers ask IsCancel before using it.
void CZuCvDtDelaunay::AdjustVertex(CZuCvDtDelaunay& other, const std::vector<CDtPolyLine>& outlines, CIntArray& map) {
    Progress progress(m_pSyncUI, "重複した頂点を調整中");
    map.RemoveAll();
    const int count = other.m_aryPoints.GetCount();
    for (int k = 0; k < count; ++k) {
        if (IsCancel()) return;
        progress.Step(k + 1, count);
        const CZuCvDtPoint3D p(other.m_aryPoints[k]);
        // A point that lies on an own edge is finished by the first call. Of the others, only
        // those on a straight run of an outline are put into the triangle around them.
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
        // The roles are swapped here: the other surface is the one being changed, and this surface
        // only supplies the edges.
        other.AddEdgePointFromOutLine(*this, outline);
    }
    // The count is read anew, as the pass before may have added border points to the other
    // surface, and these need map entries too.
    for (int k = 0; k < other.m_aryPoints.GetCount(); ++k) {
        if (IsCancel()) return;
        const DPoint3D& p = other.m_aryPoints[k];
        int own = m_aryPoints.FindDist2D(Plan(p), qoCalErrDistGet());
        if (own >= 0) {
            // The other's point replaces the own one with its height, so along a common border the
            // other surface decides the height.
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
            // A crossing at an outline corner needs no new point, since a vertex is there already.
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
            // The height comes from the triangle being split, so the new vertex lies in its plane
            // and the shape of the surface does not change.
            if (!CZuCvDtPoint3D::GetZ(m_aryPoints[f.v[0]], m_aryPoints[f.v[1]], m_aryPoints[f.v[2]], q)) {
                DebugAssert(0, "CZuCvDtDelaunay::AddEdgePointFromOutLine() 高さ取得に失敗！！");
                continue;
            }
            // A second vertex at the same place would split off a triangle without area.
            if (m_aryPoints.FindDist2D(c, qoCalErrDistGet()) >= 0) continue;
            const int n = m_aryPoints.Add(q);
            // The split needs the point to lie on the edge between the first two corners of f. For
            // f = 4, 7, 9 and new vertex 12 the slot becomes 4, 12, 9 and 12, 7, 9 is appended,
            // both with the turning direction of f.
            m_aryTriangles[l] = ZuCvTriangle(f.v[0], n, f.v[2]);
            m_aryTriangles.Add(ZuCvTriangle(n, f.v[1], f.v[2]));
        }
    }
}

// ---- The containment tree and the cut ----

void CZuCvDtDelaunay::GetParentChildRelated(const CZuCvAutoDelIntArrays& loops, CTreeData& tree) const {
    // Children left from an earlier call would refer to positions in another set of loops.
    tree.RemoveAllChild();
    for (int i = 0; i < loops.GetCount(); ++i) {
        CDtPolyLine polygon;
        GetLoopPolygon(*loops[i], polygon);
        GetChildRelated(loops, i, polygon, tree);
    }
}

// Puts one loop at its place whatever the order the loops come in. If a known loop contains it
// (state 3), the search goes on below that one; known loops it contains itself (state 2) are moved
// under it; otherwise it becomes a sibling.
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
    // A node stores the loop's position plus one, so each reader subtracts one again: loop 0 is
    // stored as 1.
    CTreeData* added = node.GetChild(node.AddChild(loop + 1));
    // The inner loops are hung under the new node before they are taken out of this one. Removal
    // runs from the back so that the smaller positions in the list stay right.
    for (int i : inside) added->SetChildNode(*node.GetChild(i));
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) node.RemoveChild(*it, 0);
}

void CZuCvDtDelaunay::PolyToTriangleArea(const CDtPolyLineArray& pieces, const CZuCvDtDelaunay& other,
                                         const CIntArray& map, CZuCvTriangleArray* out, const CIntArray* loop,
                                         const ZuCvTriangle* cut) {
    static const char* const kCornerFaults[3] = {"CZuCvDtDelaunay::PolyToTriangleArea() Triangle.Aが不正！！",
                                                 "CZuCvDtDelaunay::PolyToTriangleArea() Triangle.Bが不正！！",
                                                 "CZuCvDtDelaunay::PolyToTriangleArea() Triangle.Cが不正！！"};
    const auto mapped = [&](int k) { return k >= 0 && k < map.GetCount() ? static_cast<int>(map[k]) : -1; };
    // The vertex of a corner: the other's vertex there (as this surface numbers it), an
    // own vertex there, else a new own point at the other's height. The pieces' corners
    // are the loop's vertexes and the cut triangle's corners: those are asked first.
    const auto vertexAt = [&](const DPoint& c) {
        for (INT_PTR i = 0; loop != nullptr && i < loop->GetCount(); ++i) {
            const int k = (*loop)[i];
            if (mapped(k) >= 0 && SamePoint(Plan(other.m_aryPoints[k]), c)) return mapped(k);
        }
        for (int j = 0; cut != nullptr && j < 3; ++j)
            if (SamePoint(Plan(m_aryPoints[cut->v[j]]), c)) return cut->v[j];
        for (int k = 0; k < other.m_aryPoints.GetCount(); ++k)
            if (mapped(k) >= 0 && SamePoint(Plan(other.m_aryPoints[k]), c)) return mapped(k);
        const int own = m_aryPoints.FindDist2D(c, qoCalErrDistGet());
        if (own >= 0) return own;
        double z = 0.0;
        // Outside the other surface there is no height to take, so no vertex is made, and the
        // triangle that asked for it is left out while the rest of the piece goes on.
        if (!other.GetPointHeight(c, z)) return -1;
        return m_aryPoints.Add(DPoint3D{c.x, c.y, z});
    };
    for (int i = 0; i < pieces.GetCount(); ++i) {
        const CDtPolyLine* piece = pieces.GetPolyLine(i);
        if (piece == nullptr) continue;
        for (const auto& corners : terrain_detail::SplitRing(Corners(*piece))) {
            int v[3];
            for (int j = 0; j < 3; ++j) {
                v[j] = vertexAt(corners[static_cast<std::size_t>(j)]);
                if (v[j] < 0) DebugAssert(0, kCornerFaults[j]);
            }
            if (v[0] < 0 || v[1] < 0 || v[2] < 0) {
                DebugAssert(0, "三角形IDが不正!!");
                continue;
            }
            if (Distinct(v[0], v[1], v[2]) && out != nullptr) out->Add(ZuCvTriangle(v[0], v[1], v[2]));
        }
    }
}

// Only computes the pieces and leaves the surface alone. The loop's numbers belong to the other
// surface, so its points are read there, while the triangle's corners are own points. Returns 0
// when there are no pieces.
int CZuCvDtDelaunay::CutTriangleByLoop(int triangle, const CIntArray& loop, const CZuCvDtDelaunay& other,
                                       CDtPolyLineArray& pieces) const {
    pieces.RemoveAll();
    const ZuCvTriangle& t = m_aryTriangles[triangle];
    const std::array<DPoint, 3> corners = {Plan(m_aryPoints[t.v[0]]), Plan(m_aryPoints[t.v[1]]),
                                           Plan(m_aryPoints[t.v[2]])};
    std::vector<DPoint> chain;
    for (INT_PTR i = 0; i < loop.GetCount(); ++i) chain.push_back(Plan(other.m_aryPoints[loop[i]]));
    if (chain.size() > 1 && loop[0] == loop[loop.GetCount() - 1]) chain.pop_back();
    for (const terrain_detail::Ring& ring : terrain_detail::CutTriangleByChain(corners, chain, qoCalErrDistGet())) {
        CDtPolyLine piece;
        piece.SetDt(ring.data(), static_cast<int>(ring.size()), 1);
        pieces.AddDt(piece);
    }
    return pieces.GetCount();
}

void CZuCvDtDelaunay::DoCutCrossTriangles(const CZuCvDtDelaunay& other, const CZuCvAutoDelIntArrays& loops,
                                          const CTreeData& node, const CIntArray& triangles, const CIntArray& map) {
    // Pieces a loop leaves are cut by the loops after it too: two loops can cross one
    // triangle.
    CIntArray listed;
    listed.Copy(triangles);
    for (int c = 0; c < node.GetChildCount(); ++c) {
        const CTreeData& child = *node.GetChildConst(c);
        const CIntArray& loop = *loops[child.GetData() - 1];
        CDtPolyLine polygon;
        other.GetLoopPolygon(loop, polygon);
        CIntArray states;
        GetTrianglesInOut(polygon, 0, listed, states);
        CIntArray next;
        // States exist just for the triangles listed before this loop's pieces are appended, so
        // the count is frozen here. With three listed and one cut into four, the next sibling loop
        // gets six to classify.
        const INT_PTR count = listed.GetCount();
        for (INT_PTR k = 0; k < count; ++k) {
            if (IsCancel()) return;
            const int t = listed[k];
            switch (states[k]) {
            case LoopOutside:
                break;
            case LoopInside:
                next.Add(t);
                break;
            case LoopCrossing: {
                CDtPolyLineArray pieces;
                CZuCvTriangleArray made;
                const ZuCvTriangle before = m_aryTriangles[t];
                if (CutTriangleByLoop(t, loop, other, pieces) > 0)
                    PolyToTriangleArea(pieces, other, map, &made, &loop, &before);
                // All pieces go on to the loops nested in this one, whichever side they lie on;
                // the classification there sorts them out. The first piece keeps number t, so t is
                // right both with and without a cut.
                next.Add(t);
                if (made.GetCount() == 0) {
                    DebugAssert(0, "CZuCvDtDelaunay::DoCutCrossTriangles() 分割した三角形の総数が0");
                    break;
                }
                m_aryTriangles[t] = made[0];
                for (int i = 1; i < made.GetCount(); ++i) {
                    const int added = m_aryTriangles.Add(made[i]);
                    next.Add(added);
                    listed.Add(added);
                }
                break;
            }
            default:
                DebugAssert(0, "CZuCvDtDelaunay::GetTrianglesConditionで不正なTriangleLoopCondition");
                break;
            }
        }
        // Nested loops see only triangles inside or across this loop, which spares testing the
        // ones that cannot reach them.
        if (next.GetCount() > 0) DoCutCrossTriangles(other, loops, child, next, map);
        if (IsCancel()) return;
    }
}

// Gives one value per own triangle, at the triangle's own number: 1 for outside the other surface,
// 2 for covered by it, 3 for lying across its border. Without a tree it builds one from the
// other's loops; a tree passed in must come from those same loops.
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
    // Depth decides between land and hole. The root is level 0 and means outside, an outer border
    // is level 1 and means covered, a hole in it is level 2 and means outside again. A triangle in
    // a hole thus goes from 1 to 2 and back to 1 on the way down.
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
                // A triangle already counted as covered keeps its 2, so one that lies across a
                // hole's border is treated as covered and not as crossing.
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

// Adds triangles only; AdjustVertex has put the vertexes in place before. The map needs an entry
// for each vertex the other's triangles use.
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
    // The other surface is const and has to stay unchanged, yet its border needs extra points, so
    // everything from here on works on a copy.
    d.m_aryPoints.CZuCvDtPoint3DArray::operator=(other.m_aryPoints);
    d.m_aryTriangles = other.m_aryTriangles;
    CZuCvAutoDelIntArrays loops;
    d.GetLoop(loops);
    std::vector<CDtPolyLine> polygons(static_cast<std::size_t>(loops.GetCount()));
    for (int i = 0; i < loops.GetCount(); ++i) d.GetLoopPolygon(*loops[i], polygons[static_cast<std::size_t>(i)]);
    AdjustVertex(d, polygons, map);
    if (IsCancel()) return 0;
    // The loops are read again because AdjustVertex has put new vertexes on the borders, and lists
    // taken before it would miss them. The tree stores positions in this new set.
    d.GetLoop(loops);
    CTreeData tree;
    d.GetParentChildRelated(loops, tree);
    // Listed after AdjustVertex, which can split own triangles and so raise their count.
    CIntArray all;
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) all.Add(i);
    DoCutCrossTriangles(d, loops, tree, all, map);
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
    // Going backwards keeps conditions[i] in step with triangle i while others are removed.
    // Triangles marked 1 or 3 stay.
    for (int i = count - 1; i >= 0; --i) {
        if (IsCancel()) return before.Restore(*this);
        progress.Step(count - i - 1, count);
        if (conditions[i] == 2) m_aryTriangles.RemoveAt(i);
    }
    // The other's triangles come last, since conditions knows nothing of them. Vertexes no
    // triangle uses any more remain in the point array.
    return AddDelaunay(d, map);
}

int CZuCvDtDelaunay::ExtractDelaunay(const CDtPolyLine& outline, int removeInside, double tolerance, int useSubdivision,
                                     CQoSyncUI* sync) {
    // Refuses a flat outline before anything is touched, so there is nothing to put back.
    if (ZERO(outline.GetArea())) return 0;
    CZuCvDtDelaunay e;
    for (int i = 0; i < outline.GetCount(); ++i) {
        DPoint p{};
        outline.GetPoint(i, &p);
        double z = 0.0;
        // Corners take their height from this surface, and a corner where it has none is left out.
        // The cut then follows the borders of the surface built from these points, not the outline
        // itself.
        if (GetPointHeight(p, z)) e.m_aryPoints.Add(DPoint3D{p.x, p.y, z});
    }
    SetSyncUI(sync);
    const SurfaceState before(*this);
    if (e.MakeDelaunay(useSubdivision, sync) < 0) return before.Restore(*this);
    CZuCvDtDelaunay d;
    CIntArray map;
    CIntArray conditions;
    if (!CutAlongLoops(e, tolerance, d, map, conditions)) return before.Restore(*this);
    // Unlike in a merge, the helper surface is never added; it only decides which own triangles
    // go. For a square from 25 to 75 in a surface from 0 to 100, removing the inside leaves an
    // area of 7500 and keeping it leaves 2500. A triangle marked 3 counts as outside in both
    // cases.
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
