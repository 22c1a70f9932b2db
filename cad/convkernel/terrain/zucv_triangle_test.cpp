// Triangles, edges, their arrays, boundary loops and the loop tree.
#include "cad/convkernel/terrain/zucv_triangle.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Copies into a std::vector so that one EXPECT_EQ compares length, order and values together.
std::vector<int> Values(const CIntArray& a) {
    std::vector<int> out;
    for (INT_PTR i = 0; i < a.GetCount(); ++i) out.push_back(a[i]);
    return out;
}

// Triangles keep the order of the list, so the triangle indexes expected below are positions in
// it.
CZuCvTriangleArray Array(std::initializer_list<ZuCvTriangle> list) {
    CZuCvTriangleArray a;
    for (const ZuCvTriangle& t : list) a.Add(t);
    return a;
}

// Exposes the loop splitting for its own table.
class LoopSplitter : public CZuCvTriangleArray {
public:
    // Takes a closed loop, its first vertex repeated at the end.
    static void Split(std::initializer_list<int> loop, CZuCvAutoDelIntArrays& out) {
        CIntArray a;
        for (int v : loop) a.Add(v);
        OptimizationLoop(a, out);
    }
};

}  // namespace

TEST(TriangleTest, EqualityEdgesAndIndexErrors) {
    EXPECT_EQ(ZuCvTriangle(1, 2, 3), ZuCvTriangle(3, 1, 2));
    // Swapping two corners reverses the winding, and the triangles still compare equal. Arrays are
    // stricter: the rotated (3,1,2) makes them differ.
    EXPECT_EQ(ZuCvTriangle(1, 2, 3), ZuCvTriangle(2, 1, 3));
    EXPECT_NE(ZuCvTriangle(1, 2, 3), ZuCvTriangle(1, 2, 4));
    EXPECT_TRUE(Array({{1, 2, 3}}) != Array({{3, 1, 2}}));
    EXPECT_TRUE(Array({{1, 2, 3}}) == Array({{1, 2, 3}}));

    const ZuCvTriangle t(4, 5, 6);
    // Edge i lies opposite corner i and runs from corner i+1 to corner i+2, wrapping round: edge 1
    // of (4,5,6) is (6,4).
    EXPECT_EQ(t.GetEdge(0), ZuCvEdge(5, 6));
    EXPECT_EQ(t.GetEdge(1), ZuCvEdge(6, 4));
    EXPECT_EQ(t.GetEdge(2), ZuCvEdge(4, 5));
    EXPECT_EQ(t.GetEdge(2).first, 4);
    // The error is thrown as a plain const char*, so a handler for std::exception would not catch
    // it.
    try {
        (void)t.GetEdge(3);
        ADD_FAILURE();
    } catch (const char* text) {
        EXPECT_EQ(std::string(text), "ZuCvTriangle::GetEdge()でインデックスエラー");
    }
    ZuCvTriangle u;
    EXPECT_THROW(u[-1] = 0, const char*);
}

TEST(TriangleTest, SortByDescendingZ) {
    CZuCvDtPoint3DArray points;
    points.Add(DPoint3D{0, 0, 1});
    points.Add(DPoint3D{0, 0, 3});
    points.Add(DPoint3D{0, 0, 2});
    ZuCvTriangle t(0, 1, 2);
    // The corners are indexes into points. Heights 1, 3, 2 belong to points 0, 1, 2, so the order
    // becomes 1, 2, 0.
    t.SortByDescendingZ(points);
    EXPECT_EQ(t.v[0], 1);
    EXPECT_EQ(t.v[1], 2);
    EXPECT_EQ(t.v[2], 0);
}

TEST(TriangleTest, IsInSideExcludesTheOutline) {
    const CDtPoint a(0, 0), b(4, 0), c(0, 4);
    EXPECT_EQ(CZuCvTriangleArray::IsInSide(a, b, c, CDtPoint(1, 1)), 1);
    // The same triangle with the opposite winding must give the same answer.
    EXPECT_EQ(CZuCvTriangleArray::IsInSide(c, b, a, CDtPoint(1, 1)), 1);
    EXPECT_EQ(CZuCvTriangleArray::IsInSide(a, b, c, CDtPoint(2, 0)), 0);
    EXPECT_EQ(CZuCvTriangleArray::IsInSide(a, b, c, CDtPoint(0, 0)), 0);
    EXPECT_EQ(CZuCvTriangleArray::IsInSide(a, b, c, CDtPoint(3, 3)), 0);
}

TEST(TriangleTest, RemoveOverlapDropsBothCopies) {
    CZuCvEdgeArray e;
    // (1,2) and (2,1) are one edge in opposite directions. Both go, and the four others keep their
    // order: the outline of two triangles joined along that edge.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 1}, {2, 1}, {1, 4}, {4, 2}})
        e.Add(ZuCvEdge(a, b));
    e.RemoveOverlap();
    ASSERT_EQ(e.GetCount(), 4);
    const std::vector<std::pair<int, int>> expected{{2, 3}, {3, 1}, {1, 4}, {4, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].first, expected[i].first);
        EXPECT_EQ(e[i].second, expected[i].second);
    }
    EXPECT_EQ(e.Find(ZuCvEdge(2, 4)), 3);
    EXPECT_EQ(e.Find(ZuCvEdge(1, 2)), -1);
}

TEST(TriangleTest, FindEdgeGetEdgesAndMoveVertex) {
    CZuCvTriangleArray a = Array({{0, 1, 2}, {2, 1, 3}, {3, 4, 2}});
    int tri = -1;
    int edge = -1;
    // Triangle 1 holds (2,1) in that very direction as its edge 2, but the search ignores
    // direction and stops at triangle 0, whose edge 0 is (1,2).
    EXPECT_EQ(a.FindEdge(a, ZuCvEdge(2, 1), tri, edge), 1);
    EXPECT_EQ(tri, 0);
    EXPECT_EQ(edge, 0);
    // The 9 is a marker: a failed search must leave tri as it was.
    tri = edge = 9;
    EXPECT_EQ(a.FindEdge(a, ZuCvEdge(0, 4), tri, edge), 0);
    EXPECT_EQ(tri, 9);

    CZuCvEdgeArray edges;
    // Three triangles have nine edges; (1,2) and (2,3) are each shared by two and listed once,
    // which leaves seven.
    EXPECT_EQ(a.GetEdges(edges), 7);
    EXPECT_EQ(edges[0], ZuCvEdge(1, 2));
    EXPECT_EQ(edges[3].first, 1);  // (2,1,3): edge 0 is (1,3)
    EXPECT_EQ(edges[3].second, 3);

    CIntArray changed;
    // The survivor (3,4,2) never held vertex 1, so no index is reported as changed.
    a.MoveVertex(1, 2, changed);  // (0,1,2) and (2,1,3) collapse
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_TRUE(changed.GetCount() == 0);
    CZuCvTriangleArray b = Array({{0, 1, 2}, {1, 3, 4}, {5, 6, 7}});
    b.MoveVertex(1, 9, changed);
    EXPECT_EQ(Values(changed), (std::vector<int>{0, 1}));
    EXPECT_EQ(b[1].v[0], 9);
}

TEST(TriangleTest, LoopsOfTriangleGroups) {
    CZuCvAutoDelIntArrays loops;
    // Four rim vertices plus the repeated first make five entries.
    EXPECT_EQ(Array({{0, 1, 2}, {2, 1, 3}}).GetLoop(loops), 1);
    EXPECT_EQ(loops[0]->GetCount(), 5);
    EXPECT_EQ((*loops[0])[0], (*loops[0])[4]);

    EXPECT_EQ(Array({{0, 1, 2}, {2, 3, 4}}).GetLoop(loops), 2);  // corner contact only
    EXPECT_EQ(loops[0]->GetCount(), 4);
    EXPECT_EQ(loops[1]->GetCount(), 4);

    // A fan of four triangles around vertex 0 gives one loop around its rim.
    EXPECT_EQ(Array({{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}).GetLoop(loops), 1);
    // Vertex 0 is absent because every spoke is shared by two triangles and so is no boundary.
    EXPECT_EQ(Values(*loops[0]), (std::vector<int>{2, 3, 4, 1, 2}));
}

TEST(TriangleTest, OptimizationLoopSplitsARepeatedVertex) {
    CZuCvAutoDelIntArrays loops;
    LoopSplitter::Split({1, 2, 3, 1, 4, 5, 1}, loops);
    ASSERT_EQ(loops.GetCount(), 2);
    // The part after the repeated vertex 1 comes out first, then the part before it.
    EXPECT_EQ(Values(*loops[0]), (std::vector<int>{1, 4, 5, 1}));
    EXPECT_EQ(Values(*loops[1]), (std::vector<int>{1, 2, 3, 1}));
    CZuCvAutoDelIntArrays none;
    // Going to 2 and straight back encloses nothing, so no loop is produced.
    LoopSplitter::Split({1, 2, 1}, none);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(TriangleTest, TreeOwnsItsChildren) {
    CTreeData root(7);
    const int a = root.AddChild(1);
    auto* node = new CTreeData(2);
    root.SetChildNode(*node);
    node->AddChild(3);
    EXPECT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(a)->GetData(), 1);
    // The level counts steps from the root: 3 hangs below node, which hangs below root.
    EXPECT_EQ(node->GetChild(0)->GetLevel(), 2);
    EXPECT_EQ(node->GetParentConst(), &root);
    EXPECT_THROW(root.GetChild(5), std::out_of_range);
    // Index 1 is node, added after child a. With 0 as the second argument it stays alive, and the
    // caller must delete it.
    root.RemoveChild(1, 0);  // handed back undeleted
    EXPECT_EQ(node->GetChildCount(), 1);
    delete node;
    EXPECT_EQ(root.GetChildCount(), 1);
}
