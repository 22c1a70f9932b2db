// Edits of a surface one at a time: points inserted into a triangle or onto an edge, a
// triangle split at a point on its edge, triangles added on an outer edge, edge flips,
// and the rules that decide whether a triangle may be added or a vertex moved.
#include <algorithm>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_polyline.h"
#include "cad/convkernel/terrain/zucv_delaunay.h"
#include "cad/kernel/calc/tolerance.h"

namespace {

// Changes the points and triangles of a surface in place, or judges beforehand whether a change is
// allowed. GetShareEdgeTriangle and GetShareEdgeNeighbour turn the triangles beside an edge so
// that this edge comes first, and the edge split and the flip build on that order. An edited
// triangle keeps its index and further ones are appended. CheckVirtualTriangleRule and
// CheckMoveTriangleRule only answer; AddVirtualTriangle carries out an addition and does not ask
// the rule itself. The map grid is not updated by these edits.
DPoint Plan(const DPoint3D& p) { return DPoint{p.x, p.y}; }

int Contains(const CIntArray& list, int value) {
    for (INT_PTR i = 0; i < list.GetCount(); ++i) {
        if (list[i] == value) return 1;
    }
    return 0;
}

void AddOnce(CIntArray& list, int value) {
    if (!Contains(list, value)) list.Add(value);
}

// Equal within the kernel's distance tolerance.
bool SamePoint(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

// On the outline, or strictly inside, of the closed polygon.
bool InsideOrOn(const CDtPolyLine& polygon, const DPoint& p) { return polygon.IsOnLine(&p) || polygon.IsInSide(&p); }

}  // namespace

// Rotates the triangle so that the side nearest to p runs from v[0] to v[1] and v[2] is the corner
// opposite. Side k joins v[k] and v[k + 1], so side 2 of (a, b, c) gives (c, a, b); a rotation
// keeps the winding.
int CZuCvDtDelaunay::GetShareEdgeTriangle(int triangle, const DPoint& p, ZuCvTriangle& out) const {
    if (triangle < 0 || triangle >= m_aryTriangles.GetCount()) return 0;
    CDtPolyLine polygon;
    GetTrianglePolyLine(triangle, polygon);
    const int side = polygon.FindNearLine(&p, 0, nullptr, nullptr);
    if (side < 0 || side > 2) return 0;
    const ZuCvTriangle& t = m_aryTriangles[triangle];
    out = ZuCvTriangle(t.v[side], t.v[(side + 1) % 3], t.v[(side + 2) % 3]);
    return 1;
}

// The neighbour is the first other triangle holding both ends of the edge; an outer edge gives -1.
// Its own turn is chosen by p again, so p has to lie near the common edge for out to start with
// that edge.
int CZuCvDtDelaunay::GetShareEdgeNeighbour(int triangle, const DPoint& p, ZuCvTriangle& out) const {
    ZuCvTriangle own;
    if (!GetShareEdgeTriangle(triangle, p, own)) return -1;
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        if (i == triangle || !m_aryTriangles[i].IsVertex(own.v[0]) || !m_aryTriangles[i].IsVertex(own.v[1])) continue;
        return GetShareEdgeTriangle(i, p, out) ? i : -1;
    }
    return -1;
}

// The caller makes sure that the index is valid and that p lies inside: neither is tested. One
// triangle becomes three, each with n in place of one old corner.
int CZuCvDtDelaunay::AddInSideVertexCoord(int triangle, const CZuCvDtPoint3D& p) {
    // A copy, because the slot is overwritten next while the old corners are still needed for the
    // other two.
    const ZuCvTriangle t = m_aryTriangles[triangle];
    const int n = m_aryPoints.Add(p);
    m_aryTriangles[triangle] = ZuCvTriangle(n, t.v[1], t.v[2]);
    m_aryTriangles.Add(ZuCvTriangle(t.v[0], n, t.v[2]));
    m_aryTriangles.Add(ZuCvTriangle(t.v[0], t.v[1], n));
    return n;
}

// Splits the triangles on both sides, otherwise n would lie on an edge of the neighbour. Square
// (0,0), (10,0), (0,10), (10,10) with triangles (0,1,2) and (1,3,2), point (5,5): t is (1,2,0), m
// is (2,1,3), n is 4, and the result is (1,4,0), (4,2,0), (2,4,3), (4,1,3).
int CZuCvDtDelaunay::AddOnEdgeVertexCoord(int triangle, const CZuCvDtPoint3D& p) {
    const DPoint at = Plan(p);
    ZuCvTriangle t;
    if (!GetShareEdgeTriangle(triangle, at, t)) return -1;
    ZuCvTriangle m;
    const int neighbour = GetShareEdgeNeighbour(triangle, at, m);
    // Nearest does not mean on the edge, so this is tested separately, and before the first
    // change: a -1 leaves the surface as it was.
    if (!CDtLine(m_aryPoints.GetLine(t.v[0], t.v[1])).IsOnLine(&at, 0)) return -1;
    const int n = m_aryPoints.Add(p);
    m_aryTriangles[triangle] = ZuCvTriangle(t.v[0], n, t.v[2]);
    m_aryTriangles.Add(ZuCvTriangle(n, t.v[1], t.v[2]));
    if (neighbour >= 0) {
        m_aryTriangles[neighbour] = ZuCvTriangle(m.v[0], n, m.v[2]);
        m_aryTriangles.Add(ZuCvTriangle(n, m.v[1], m.v[2]));
    }
    return n;
}

// A vertex already within the distance tolerance takes over p, height included, instead of getting
// a second point beside it. The result is the vertex index, or -1 when p is in no triangle or not
// on an edge.
int CZuCvDtDelaunay::AddVertexIfOnLine(const CZuCvDtPoint3D& p) {
    const int near = m_aryPoints.FindDist2D(Plan(p), qoCalErrDistGet());
    if (near >= 0) {
        m_aryPoints[near] = p;
        return near;
    }
    const int triangle = FindTriangleInside(Plan(p));
    return triangle < 0 ? -1 : AddOnEdgeVertexCoord(triangle, p);
}

// Replaces the common edge by the other diagonal of the two triangles. In the square of (0,1,2)
// and (1,3,2), edge 1-2 gives way to 0-3: (1,0,3) and (2,0,3). The neighbour's index is handed out
// even if the flip is then refused with 0.
int CZuCvDtDelaunay::DoSwapShareEdge(int triangle, const DPoint& p, int* neighbour) {
    if (neighbour != nullptr) *neighbour = -1;
    ZuCvTriangle t;
    if (!GetShareEdgeTriangle(triangle, p, t)) return 0;
    ZuCvTriangle m;
    const int other = GetShareEdgeNeighbour(triangle, p, m);
    if (other < 0) return 0;
    if (neighbour != nullptr) *neighbour = other;
    const CDtLine now(m_aryPoints.GetLine(t.v[0], t.v[1]));
    const CDtLine next(m_aryPoints.GetLine(t.v[2], m.v[2]));
    const DPoint a = Plan(m_aryPoints[t.v[0]]);
    const DPoint b = Plan(m_aryPoints[t.v[1]]);
    // An end of the old edge lying on the new one would leave a triangle without area.
    if (next.IsOnLine(&a, 0) || next.IsOnLine(&b, 0)) return 0;
    DPoint cross{};
    // Where the diagonals do not meet, the four corners form no convex shape and the flipped
    // triangles would overlap.
    if (!now.GetCrossPoint(&next, &cross)) return 0;
    m_aryTriangles[triangle] = ZuCvTriangle(t.v[0], t.v[2], m.v[2]);
    m_aryTriangles[other] = ZuCvTriangle(t.v[1], t.v[2], m.v[2]);
    return 1;
}

// Cuts the triangle from one corner to newVertex on the opposite side, so both halves contain
// vertex. That newVertex lies there is not tested.
int CZuCvDtDelaunay::FoldTriangle(int triangle, int vertex, int newVertex, CIntArray* result) {
    if (result != nullptr) result->RemoveAll();
    // A negative index stands for nothing to fold: success with an empty result, so
    // AddVirtualTriangle carries on.
    if (triangle < 0 || vertex < 0) return 1;
    if (triangle >= m_aryTriangles.GetCount()) {
        DebugAssert(0, "CZuCvDtDelaunay::AddVirtualTriangleで不正な分割三角形情報が渡されました");
        return 0;
    }
    const ZuCvTriangle t = m_aryTriangles[triangle];
    const int a = t.v[0];
    const int b = t.v[1];
    const int c = t.v[2];
    ZuCvTriangle kept;
    ZuCvTriangle added;
    if (vertex == a) {
        kept = ZuCvTriangle(a, b, newVertex);
        added = ZuCvTriangle(a, newVertex, c);
    } else if (vertex == b) {
        kept = ZuCvTriangle(a, b, newVertex);
        added = ZuCvTriangle(b, newVertex, c);
    } else if (vertex == c) {
        kept = ZuCvTriangle(a, newVertex, c);
        added = ZuCvTriangle(c, newVertex, b);
    } else {
        DebugAssert(0, "CZuCvDtDelaunay::AddVirtualTriangleで不正な分割三角形情報が渡されました。分割頂点が三角形に含まれていない");
        return 0;
    }
    m_aryTriangles[triangle] = kept;
    const int second = m_aryTriangles.Add(added);
    if (result != nullptr) {
        result->Add(triangle);
        result->Add(second);
    }
    return 1;
}

// A failure after the apex was appended or a triangle split would leave the surface half
// edited; it goes back to how it was.
int CZuCvDtDelaunay::AddVirtualTriangle(const AddTriangleParam& param, int& pointAdded, CIntArray* newTriangles) {
    if (newTriangles != nullptr) newTriangles->RemoveAll();
    pointAdded = 0;
    const int count = m_aryPoints.GetCount();
    if (param.first == param.second || param.first < 0 || param.second < 0 || param.first >= count ||
        param.second >= count) {
        DebugAssert(0, "CZuCvDtDelaunay::AddVirtualTriangleで不正な辺を渡されました");
        return 0;
    }
    const CZuCvDtPoint3DArray pointsBefore(m_aryPoints);
    const CZuCvDtPoint3DArray virtualBefore(m_aryVirtualPoints);
    const CZuCvTriangleArray trianglesBefore(m_aryTriangles);
    // Goes back to the copies taken before the first change. Every failure below has to leave
    // through here.
    const auto fail = [&] {
        m_aryPoints.CZuCvDtPoint3DArray::operator=(pointsBefore);
        m_aryVirtualPoints = virtualBefore;
        m_aryTriangles = trianglesBefore;
        pointAdded = 0;
        if (newTriangles != nullptr) newTriangles->RemoveAll();
        return 0;
    };
    CDPointArray plan;
    m_aryPoints.GetPoint2DArray(plan);
    const DPoint apex = Plan(param.apex);
    // An apex that coincides with a vertex reuses it and pointAdded stays 0. Otherwise the point
    // enters both the surface and the list of virtual points.
    int k = plan.Find(&apex, 0, 1);
    if (k < 0) {
        k = m_aryPoints.Add(param.apex);
        m_aryVirtualPoints.Add(param.apex);
        pointAdded = 1;
    }
    if (param.pFoldTriangle != nullptr && param.pFoldVertex != nullptr) {
        CIntArray folded;
        if (!FoldTriangle(*param.pFoldTriangle, *param.pFoldVertex, k, &folded)) return fail();
        if (newTriangles != nullptr) {
            for (INT_PTR i = 0; i < folded.GetCount(); ++i) newTriangles->Add(folded[i]);
        }
    }
    // Vertices lying on the new sides would end up on an edge of a single large triangle. They are
    // triangulated together with the edge ends and the apex in a separate surface, and its
    // triangles are taken over.
    if (param.pOnLineVertexes != nullptr && param.pOnLineVertexes->GetCount() > 0) {
        CIntArray vertexes;
        // Duplicates are dropped because they would put two points with the same XY into the work
        // surface.
        for (INT_PTR i = 0; i < param.pOnLineVertexes->GetCount(); ++i) AddOnce(vertexes, (*param.pOnLineVertexes)[i]);
        AddOnce(vertexes, param.first);
        AddOnce(vertexes, param.second);
        AddOnce(vertexes, k);
        CZuCvDtDelaunay work;
        for (INT_PTR i = 0; i < vertexes.GetCount(); ++i) {
            if (vertexes[i] < 0 || vertexes[i] >= m_aryPoints.GetCount()) return fail();
            work.m_aryPoints.Add(m_aryPoints[vertexes[i]]);
        }
        if (work.MakeDelaunay(0, nullptr) <= 0) {
            DebugAssert(0, "CZuCvDtDelaunay::AddVirtualTriangle() 線上点のみで三角網が作れない");
            return fail();
        }
        for (int i = 0; i < work.m_aryTriangles.GetCount(); ++i) {
            ZuCvTriangle t;
            for (int c = 0; c < 3; ++c) {
                // The work surface has its own numbering, so corners are matched back by their
                // point. One without a match undoes the whole edit.
                t.v[c] = m_aryPoints.Find(work.m_aryPoints[work.m_aryTriangles[i].v[c]]);
                if (t.v[c] < 0) return fail();
            }
            const int added = m_aryTriangles.Add(t);
            if (newTriangles != nullptr) newTriangles->Add(added);
        }
        return 1;
    }
    const int added = m_aryTriangles.Add(ZuCvTriangle(param.first, param.second, k));
    if (newTriangles != nullptr) newTriangles->Add(added);
    return 1;
}

// Decides whether the triangle first, apex, second may be added. With triangle (0,0), (10,0),
// (0,10) and its edge from (10,0) to (0,10), an apex at (10,10) passes, while (2,2) fails because
// it lies inside the triangle. The edge indexes must be valid. After a 0, onLine may be partly
// filled.
int CZuCvDtDelaunay::CheckVirtualTriangleRule(const ZuCvEdge& edge, const DPoint& apex, CIntArray* onLine) {
    if (onLine != nullptr) onLine->RemoveAll();
    const DPoint first = Plan(m_aryPoints[edge.first]);
    const DPoint second = Plan(m_aryPoints[edge.second]);
    if (CDtLine(&first, &second).IsOnLine(&apex, 1)) return 0;
    CZuCvDtDelaunay work;
    for (const DPoint& p : {first, apex, second}) work.m_aryPoints.Add(DPoint3D{p.x, p.y, 0.0});
    if (work.MakeDelaunay(0, nullptr) <= 0) return 0;

    const DPoint corners[3] = {first, apex, second};
    CDtPolyLine candidate;
    candidate.SetDt(corners, 3, 1);
    CDtPolyLine newSides;
    // Left open: only the two new sides are tested for crossings, since the existing edge
    // naturally touches its own triangle.
    newSides.SetDt(corners, 3, 0);
    const CDtLine c(&first, &apex);
    const CDtLine d(&apex, &second);
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        const ZuCvTriangle& t = m_aryTriangles[i];
        CDtPolyLine outline;
        GetTrianglePolyLine(i, outline);
        if (t.IsVertex(edge.first) && t.IsVertex(edge.second)) {
            int third = t.v[0];
            for (int v : t.v) {
                if (v != edge.first && v != edge.second) third = v;
            }
            const DPoint q = Plan(m_aryPoints[third]);
            // On the triangle that already uses this edge, the apex has to lie on the far side. If
            // either triangle holds the other's third corner, both are on the same side.
            if (InsideOrOn(outline, apex) || InsideOrOn(candidate, q)) return 0;
        }
        for (int v : t.v) {
            const DPoint q = Plan(m_aryPoints[v]);
            if (!candidate.IsOnLine(&q) && candidate.IsInSide(&q)) return 0;
        }
        CDPointArray crossings;
        outline.GetCrossPoint(newSides, &crossings);
        // Runs backwards because RemoveAt shifts the entries behind it.
        for (int k = crossings.GetCount() - 1; k >= 0; --k) {
            if (SamePoint(crossings[k], first) || SamePoint(crossings[k], second)) crossings.RemoveAt(k);
        }
        for (int s = 0; s < 3; ++s) {
            const int ends[2] = {t.v[s], t.v[(s + 1) % 3]};
            const CDtLine side(m_aryPoints.GetLine(ends[0], ends[1]));
            const auto drop = [&crossings](const DPoint& p) {
                for (int k = crossings.GetCount() - 1; k >= 0; --k) {
                    if (SamePoint(crossings[k], p)) crossings.RemoveAt(k);
                }
            };
            // Contacts at the apex or at a vertex on a new side are allowed and struck from the
            // list. What is left afterwards is a real crossing and refuses the triangle.
            if (side.IsOnLine(&apex, 0)) drop(apex);
            for (int v : ends) {
                const DPoint q = Plan(m_aryPoints[v]);
                if (!c.IsOnLine(&q, 0) && !d.IsOnLine(&q, 0)) continue;
                drop(q);
                if (onLine != nullptr && v != edge.first && v != edge.second) AddOnce(*onLine, v);
            }
        }
        if (crossings.GetCount() > 0) return 0;
    }
    if (onLine != nullptr) {
        for (INT_PTR k = onLine->GetCount() - 1; k >= 0; --k) {
            // An apex placed on an existing vertex is a corner of the new triangle, not a point
            // along its sides.
            if (SamePoint(Plan(m_aryPoints[(*onLine)[k]]), apex)) onLine->RemoveAt(k);
        }
    }
    return 1;
}

// Copies the triangles in two groups, keeping their order; withIndexes runs parallel to with. New
// entries are appended to without, and CheckMoveTriangleRule hands in an empty one.
void CZuCvDtDelaunay::SeparateTriangles(int vertex, CZuCvTriangleArray& with, CZuCvTriangleArray& without,
                                        CIntArray* withIndexes) const {
    with.RemoveAll();
    if (withIndexes != nullptr) withIndexes->RemoveAll();
    for (int i = 0; i < m_aryTriangles.GetCount(); ++i) {
        if (m_aryTriangles[i].IsVertex(vertex)) {
            with.Add(m_aryTriangles[i]);
            if (withIndexes != nullptr) withIndexes->Add(i);
        } else {
            without.Add(m_aryTriangles[i]);
        }
    }
}

int CZuCvDtDelaunay::CheckMoveTriangleRule(int vertex, const DPoint& to, CIntArray* around) {
    if (vertex < 0 || vertex >= m_aryPoints.GetCount()) return 0;
    for (int i = 0; i < m_aryPoints.GetCount(); ++i) {
        // The vertex itself is compared as well, so a move to where it already stands, within
        // tolerance, is refused.
        if (SamePoint(Plan(m_aryPoints[i]), to)) return 0;
    }
    DPoint3D& moved = m_aryPoints[vertex];
    const DPoint3D before = moved;
    moved.x = to.x;
    moved.y = to.y;
    // The vertex sits at its new place while the tests run, since they read m_aryPoints. Wrapping
    // them in a lambda brings each return past the restoring line below, so the surface is
    // unchanged whatever the answer.
    const int answer = [&] {
        CZuCvTriangleArray with;
        CZuCvTriangleArray without;
        SeparateTriangles(vertex, with, without, around);
        const int closed = GetCloseState(vertex, &with);
        for (int i = 0; i < with.GetCount(); ++i) {
            if (!HasTriangleArea(with[i].v[0], with[i].v[1], with[i].v[2])) return 0;
        }
        for (int i = 0; i < with.GetCount(); ++i) {
            if (IsTriangleOverlap(with[i], &with)) return 0;
        }
        // With a nonzero close state, the triangles around the vertex are tested only among
        // themselves. The tests that follow compare them with the untouched triangles.
        if (closed) return 1;
        if (FindTriangleInside(to, &without) >= 0) return 0;
        for (int i = 0; i < with.GetCount(); ++i) {
            if (IsTriangleOverlap(with[i], &without)) return 0;
        }
        for (int i = 0; i < with.GetCount(); ++i) {
            for (int k = 0; k < 3; ++k) {
                const ZuCvEdge e = with[i].GetEdge(k);
                // Only edges that end at the moved vertex have changed place; the opposite edge
                // stays where it was and needs no test.
                if ((e.first == vertex || e.second == vertex) && IsEdgeOverlap(e, &without) != 0) return 0;
            }
        }
        return 1;
    }();
    m_aryPoints[vertex] = before;
    return answer;
}
