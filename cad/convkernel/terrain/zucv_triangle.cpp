/*
 * Implements the index-based parts of a triangulated surface: triangle and edge comparison, edge
 * lists, boundary loops and the containment tree. Edges match in either direction, and edge i lies
 * opposite corner i; the loop code relies on both. GetLoop works on a copy of the triangles:
 * ConnectTriangle uses up one edge-connected group at a time and grows a closed loop around it,
 * then OptimizationLoop splits that loop at repeated vertices and stores the pieces.
 */
#include "cad/convkernel/terrain/zucv_triangle.h"

#include <algorithm>
#include <cstring>
#include <utility>

bool ZuCvTriangle::operator==(const ZuCvTriangle& o) const {
    // Sorts copies, so neither triangle changes; (1,2,3) equals (3,1,2).
    int a[3] = {v[0], v[1], v[2]};
    int b[3] = {o.v[0], o.v[1], o.v[2]};
    std::sort(a, a + 3);
    std::sort(b, b + 3);
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

int& ZuCvTriangle::operator[](int i) {
    if (i < 0 || i > 2) throw static_cast<const char*>("ZuCvTriangle::operator []でインデックスエラー");
    return v[i];
}

int ZuCvTriangle::operator[](int i) const {
    if (i < 0 || i > 2) throw static_cast<const char*>("ZuCvTriangle::operator []でインデックスエラー");
    return v[i];
}

ZuCvEdge ZuCvTriangle::GetEdge(int i) const {
    if (i < 0 || i > 2) throw static_cast<const char*>("ZuCvTriangle::GetEdge()でインデックスエラー");
    // For i = 1 this gives (v[2], v[0]), which leaves out v[1].
    return ZuCvEdge(v[(i + 1) % 3], v[(i + 2) % 3]);
}

// Reorders the corners themselves, so edge numbers and the turning direction may change. Heights
// 1, 3, 2 become 3, 1, 2 after the first pass and 3, 2, 1 after the second.
void ZuCvTriangle::SortByDescendingZ(const CZuCvDtPoint3DArray& points) {
    for (int i = 0; i < 2; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            if (points[v[j]].z > points[v[i]].z) std::swap(v[i], v[j]);
        }
    }
}

int CZuCvEdgeArray::Find(const ZuCvEdge& e) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_edges[static_cast<std::size_t>(i)] == e) return i;
    }
    return -1;
}

void CZuCvEdgeArray::RemoveOverlap() {
    for (int i = GetCount() - 2; i >= 0; --i) {
        for (int j = GetCount() - 1; j > i; --j) {
            if (i >= GetCount()) break;
            if (m_edges[static_cast<std::size_t>(i)] == m_edges[static_cast<std::size_t>(j)]) {
                // The higher position goes first so that i is still valid for the second removal.
                RemoveAt(j);
                RemoveAt(i);
                // Two entries are gone, so j drops by two in all, counting the loop's own step.
                // For A B C A, i = 0 and j = 3 match; B C remains, and the scan goes on with B at
                // 0 against C at 1.
                --j;
            }
        }
    }
}

CZuCvTriangleArray& CZuCvTriangleArray::operator=(const CZuCvTriangleArray& o) {
    if (this != &o) {
        m_tris = o.m_tris;
        m_bArangeLoad = o.m_bArangeLoad;
    }
    return *this;
}

int CZuCvTriangleArray::Append(const CZuCvTriangleArray& o) {
    if (this == &o) {
        // Inserting a vector's own range into itself is not allowed, so appending to itself goes
        // through a copy.
        const std::vector<ZuCvTriangle> copy = o.m_tris;
        m_tris.insert(m_tris.end(), copy.begin(), copy.end());
    } else {
        m_tris.insert(m_tris.end(), o.m_tris.begin(), o.m_tris.end());
    }
    return 1;
}

bool CZuCvTriangleArray::operator==(const CZuCvTriangleArray& o) const {
    if (m_tris.size() != o.m_tris.size()) return false;
    // Compares raw memory, so corner order counts here, unlike in ZuCvTriangle's own comparison.
    // This works because a triangle is just three ints; a member with padding or a pointer would
    // break it.
    return m_tris.empty() || std::memcmp(m_tris.data(), o.m_tris.data(), m_tris.size() * sizeof(ZuCvTriangle)) == 0;
}

int CZuCvTriangleArray::FindEdge(const CZuCvTriangleArray& in, ZuCvEdge e, int& triangle, int& edge) const {
    for (int t = 0; t < in.GetCount(); ++t) {
        for (int k = 0; k < 3; ++k) {
            if (in[t].GetEdge(k) == e) {
                triangle = t;
                edge = k;
                return 1;
            }
        }
    }
    return 0;
}

int CZuCvTriangleArray::GetEdges(CZuCvEdgeArray& out) {
    out.RemoveAll();
    // Either direction is one edge: a set of sorted pairs finds repeats at once.
    std::vector<std::pair<int, int>> seen;
    seen.reserve(m_tris.size() * 3);
    for (const ZuCvTriangle& t : m_tris) {
        for (int k = 0; k < 3; ++k) {
            const ZuCvEdge e = t.GetEdge(k);
            seen.emplace_back(std::min(e.first, e.second), std::max(e.first, e.second));
        }
    }
    std::vector<std::pair<int, int>> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    std::vector<char> taken(sorted.size(), 0);
    // Entry i of seen is edge i % 3 of triangle i / 3, so walking seen keeps the triangle order.
    // lower_bound gives equal pairs the same slot, so only the first is output, in its own
    // direction. Triangles (0,1,2) and (2,1,3) give five edges: entry 5, pair (1,2), meets the
    // slot taken by entry 0.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const auto it = std::lower_bound(sorted.begin(), sorted.end(), seen[i]);
        const std::size_t at = static_cast<std::size_t>(it - sorted.begin());
        if (taken[at]) continue;
        taken[at] = 1;
        const ZuCvTriangle& t = m_tris[i / 3];
        out.Add(t.GetEdge(static_cast<int>(i % 3)));
    }
    return out.GetCount();
}

void CZuCvTriangleArray::MoveVertex(int from, int to, CIntArray& changed) {
    changed.RemoveAll();
    int i = 0;
    while (i < GetCount()) {
        ZuCvTriangle& t = m_tris[static_cast<std::size_t>(i)];
        bool hit = false;
        for (int& v : t.v) {
            if (v == from) {
                v = to;
                hit = true;
            }
        }
        if (hit && (t.v[0] == t.v[1] || t.v[1] == t.v[2] || t.v[0] == t.v[2])) {
            RemoveAt(i);
            // The next triangle has moved into position i, so i must not advance. Positions
            // already in changed are lower and stay right. Moving 2 to 3 in (1,2,3), (2,4,5)
            // removes the first and reports the second at 0.
            continue;
        }
        if (hit) changed.Add(i);
        ++i;
    }
}

int CZuCvTriangleArray::IsInSide(const CDtPoint& a, const CDtPoint& b, const CDtPoint& c, const CDtPoint& p) {
    // Each value tells on which side of one edge p lies. Equal signs mean inside for either
    // turning direction, and a zero, with p on an edge line, counts as outside. For (0,0), (4,0),
    // (0,4) and p (1,1) they are 4, 8 and 4.
    const double c1 = (b.x - a.x) * (p.y - b.y) - (b.y - a.y) * (p.x - b.x);
    const double c2 = (c.x - b.x) * (p.y - c.y) - (c.y - b.y) * (p.x - c.x);
    const double c3 = (a.x - c.x) * (p.y - a.y) - (a.y - c.y) * (p.x - a.x);
    if (c1 > 0.0 && c2 > 0.0 && c3 > 0.0) return 1;
    if (c1 < 0.0 && c2 < 0.0 && c3 < 0.0) return 1;
    return 0;
}

int CZuCvTriangleArray::GetLoop(CZuCvAutoDelIntArrays& loops) const {
    loops.RemoveAll();
    CZuCvTriangleArray work(*this);
    // Each pass removes at least one triangle from the copy, so the loop ends.
    while (work.GetCount() > 0) {
        CIntArray loop;
        ConnectTriangle(work, loop);
        OptimizationLoop(loop, loops);
    }
    return loops.GetCount();
}

void CZuCvTriangleArray::ConnectTriangle(CZuCvTriangleArray& triangles, CIntArray& loop) {
    const ZuCvTriangle first = triangles[0];
    loop.RemoveAll();
    loop.Add(first.v[0]);
    loop.Add(first.v[1]);
    loop.Add(first.v[2]);
    // The first vertex is repeated at the end so that the closing side is tested like the others.
    loop.Add(first.v[0]);
    triangles.RemoveAt(0);
    int j = 0;
    while (j + 1 < loop.GetCount()) {
        int triangle = -1;
        int edge = -1;
        const ZuCvEdge e(loop[j], loop[j + 1]);
        if (triangles.FindEdge(triangles, e, triangle, edge)) {
            // The found triangle's corner opposite the shared edge goes between the edge's ends. j
            // stays, because the new side j, j + 1 may have a neighbour too. With (0,1,2) and
            // (2,1,3), side 1-2 turns 0 1 2 0 into 0 1 3 2 0.
            loop.InsertAt(j + 1, triangles[triangle].v[edge]);
            triangles.RemoveAt(triangle);
            continue;
        }
        ++j;
    }
}

void CZuCvTriangleArray::OptimizationLoop(const CIntArray& loop, CZuCvAutoDelIntArrays& loops) {
    const int count = static_cast<int>(loop.GetCount());
    // Three entries or fewer, such as 1 2 1, run out and back along one edge and enclose nothing,
    // so they are dropped.
    if (count <= 3) return;
    for (int i = 0; i <= count - 2; ++i) {
        // The search stops before the last entry, which repeats the first by design. In 0 1 2 1 3
        // 0 the vertex 1 recurs at k = 3, giving outer 0 1 3 0 and inner 1 2 1.
        const int k = i + 1 <= count - 2 ? loop.Find(loop[i], i + 1, count - 2) : -1;
        if (k < 0) continue;
        CIntArray outer;
        for (int m = 0; m <= i; ++m) outer.Add(loop[m]);
        for (int m = k + 1; m < count; ++m) outer.Add(loop[m]);
        OptimizationLoop(outer, loops);
        CIntArray inner;
        for (int m = i; m <= k; ++m) inner.Add(loop[m]);
        OptimizationLoop(inner, loops);
        return;
    }
    loops.SetAutoDelete(1);
    // The loop passed in may be a caller's local, so a heap copy is handed over for the array to
    // delete.
    auto* copy = new CIntArray;
    copy->Copy(loop);
    loops.Add(copy, loops.GetCount());
}

int CTreeData::GetLevel() const {
    int level = 0;
    for (const CTreeData* p = m_pParent; p != nullptr; p = p->m_pParent) ++level;
    return level;
}

int CTreeData::AddChild(int data) {
    m_children.push_back(new CTreeData(data, this));
    return GetChildCount() - 1;
}

// The node must come from new, since this parent will delete it, and must not remain in another
// parent's list.
int CTreeData::SetChildNode(CTreeData& node) {
    node.m_pParent = this;
    m_children.push_back(&node);
    return GetChildCount() - 1;
}

void CTreeData::RemoveChild(int index, int destroy) {
    CTreeData* child = m_children.at(static_cast<std::size_t>(index));
    // Deleting a child also deletes its whole subtree through the destructor.
    if (destroy != 0) delete child;
    m_children.erase(m_children.begin() + index);
}

void CTreeData::RemoveAllChild() {
    // Going from the end keeps the remaining indexes valid while entries are erased.
    for (int i = GetChildCount() - 1; i >= 0; --i) RemoveChild(i, 1);
}
