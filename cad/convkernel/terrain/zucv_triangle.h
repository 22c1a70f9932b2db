// The value types and containers of a triangulated surface: triangles and edges as vertex
// indexes, their arrays, the boundary loops of a set of triangles and the tree that
// orders loops by containment. Coordinates come in only where a caller passes them.
//
// Edge i of a triangle is the edge opposite vertex i: (second, third), (third, first),
// (first, second). Index errors of a triangle throw a `const char*` text.
#pragma once

#include <vector>

#include "cad/convkernel/base/int_array.h"
#include "cad/convkernel/model/zucv_dt3d.h"
#include "cad/convkernel/road/zucv_qo_array.h"
#include "cad/kernel/geom/dt_point.h"
#include "platform/mfc/object.h"

// Equal in either direction.
inline bool operator==(const ZuCvEdge& a, const ZuCvEdge& b) {
    return (a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first);
}
inline bool operator!=(const ZuCvEdge& a, const ZuCvEdge& b) { return !(a == b); }

struct ZuCvTriangle {
    ZuCvTriangle() : v{0, 0, 0} {}
    ZuCvTriangle(int first, int second, int third) : v{first, second, third} {}

    int IsVertex(int index) const { return v[0] == index || v[1] == index || v[2] == index ? 1 : 0; }
    // The same three indexes in any order.
    bool operator==(const ZuCvTriangle& o) const;
    bool operator!=(const ZuCvTriangle& o) const { return !(*this == o); }
    int& operator[](int i);
    int operator[](int i) const;
    ZuCvEdge GetEdge(int i) const;
    // Heights descending; equal heights keep their order.
    void SortByDescendingZ(const CZuCvDtPoint3DArray& points);

    int v[3];
};

using CZuCvAutoDelIntArrays = CZuCvAutoDelArray<CIntArray*, CIntArray*, int>;

class CZuCvEdgeArray : public CObject {
public:
    int GetCount() const { return static_cast<int>(m_edges.size()); }
    ZuCvEdge& operator[](int i) { return m_edges[static_cast<std::size_t>(i)]; }
    const ZuCvEdge& operator[](int i) const { return m_edges[static_cast<std::size_t>(i)]; }
    ZuCvEdge GetAt(int i) const { return m_edges[static_cast<std::size_t>(i)]; }
    int Add(const ZuCvEdge& e) {
        m_edges.push_back(e);
        return GetCount() - 1;
    }
    void RemoveAt(int index, int count = 1) { m_edges.erase(m_edges.begin() + index, m_edges.begin() + index + count); }
    void RemoveAll() { m_edges.clear(); }
    // The first equal edge (either direction), -1 when none.
    int Find(const ZuCvEdge& e) const;
    // Removes both copies of every edge that occurs twice.
    void RemoveOverlap();

private:
    std::vector<ZuCvEdge> m_edges;
};

class CZuZipXmlDocument;

class CZuCvTriangleArray : public CObject {
public:
    CZuCvTriangleArray() = default;
    CZuCvTriangleArray(const CZuCvTriangleArray& o) : CObject(), m_tris(o.m_tris), m_bArangeLoad(o.m_bArangeLoad) {}
    CZuCvTriangleArray& operator=(const CZuCvTriangleArray& o);

    int GetCount() const { return static_cast<int>(m_tris.size()); }
    ZuCvTriangle& operator[](int i) { return m_tris[static_cast<std::size_t>(i)]; }
    const ZuCvTriangle& operator[](int i) const { return m_tris[static_cast<std::size_t>(i)]; }
    ZuCvTriangle GetAt(int i) const { return m_tris[static_cast<std::size_t>(i)]; }
    const ZuCvTriangle* GetData() const { return m_tris.data(); }
    int Add(const ZuCvTriangle& t) {
        m_tris.push_back(t);
        return GetCount() - 1;
    }
    int Append(const CZuCvTriangleArray& o);
    // The caller passes a valid range.
    void RemoveAt(int index, int count = 1) { m_tris.erase(m_tris.begin() + index, m_tris.begin() + index + count); }
    void RemoveAll() { m_tris.clear(); }
    void Reserve(int count) { m_tris.reserve(static_cast<std::size_t>(count)); }
    // Same triangles in the same order, each with the same vertex order.
    bool operator==(const CZuCvTriangleArray& o) const;
    bool operator!=(const CZuCvTriangleArray& o) const { return !(*this == o); }

    // One "Face" per triangle, its corners as 1-based positions in order (vertex
    // indexes); 0 without triangles.
    int GetValue(CZuZipXmlDocument& part, const std::vector<int>& order) const;
    // Reads the faces against the point ids; 0 at the first bad face (those before stay).
    int SetValue(CZuZipXmlDocument& part, const std::vector<int>& ids);

    int GetIsArangeLoad() const { return m_bArangeLoad; }
    void SetIsArangeLoad(int on) { m_bArangeLoad = on; }

    // The first triangle of `in` with an edge equal to e and that edge's number: 1, else
    // 0 with the outputs untouched.
    int FindEdge(const CZuCvTriangleArray& in, ZuCvEdge e, int& triangle, int& edge) const;
    // Every edge once, triangle by triangle, edges 0, 1, 2; their number.
    int GetEdges(CZuCvEdgeArray& out);
    // Replaces `from` by `to`; triangles that then repeat an index are removed; `changed`
    // gets the positions (after the removals) of the other changed triangles.
    void MoveVertex(int from, int to, CIntArray& changed);
    // 1 when p lies strictly inside abc.
    static int IsInSide(const CDtPoint& a, const CDtPoint& b, const CDtPoint& c, const CDtPoint& p);
    // The boundary loops of the edge-connected groups, split where a loop passes a vertex
    // twice; their number. The loops are owned by `loops`.
    int GetLoop(CZuCvAutoDelIntArrays& loops) const;

protected:
    static void ConnectTriangle(CZuCvTriangleArray& triangles, CIntArray& loop);
    static void OptimizationLoop(const CIntArray& loop, CZuCvAutoDelIntArrays& loops);

private:
    std::vector<ZuCvTriangle> m_tris;
    int m_bArangeLoad = 0;
};

// A tree node holding an int (a vertex loop's pointer as the callers use it); it owns its
// children. Copies share the children and are not offered.
class CTreeData {
public:
    explicit CTreeData(int data = 0, CTreeData* parent = nullptr) : m_nData(data), m_pParent(parent) {}
    CTreeData(const CTreeData&) = delete;
    CTreeData& operator=(const CTreeData&) = delete;
    virtual ~CTreeData() { RemoveAllChild(); }

    int GetData() const { return m_nData; }
    const CTreeData* GetParentConst() const { return m_pParent; }
    int GetLevel() const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // An index outside the children raises std::out_of_range.
    CTreeData* GetChild(int i) { return m_children.at(static_cast<std::size_t>(i)); }
    const CTreeData* GetChildConst(int i) const { return m_children.at(static_cast<std::size_t>(i)); }
    int AddChild(int data);
    // Takes ownership of the node.
    int SetChildNode(CTreeData& node);
    // With destroy 0 the node is handed back undeleted.
    void RemoveChild(int index, int destroy);
    void RemoveAllChild();

private:
    int m_nData;
    std::vector<CTreeData*> m_children;
    CTreeData* m_pParent;
};
