// Local surface edits: points onto edges, flips, splits, triangles on outer edges and
// the rules for adding a triangle and moving a vertex.
#include "cad/convkernel/terrain/zucv_delaunay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Tri {
    int a, b, c;
};

CZuCvDtDelaunay Surface(const std::vector<DPoint3D>& points, const std::vector<Tri>& triangles) {
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : points) s.GetCoordinates().Add(p);
    for (const Tri& t : triangles) s.GetTrianglesRef().Add(ZuCvTriangle(t.a, t.b, t.c));
    return s;
}

// The square 0..10 split along 0-2.
CZuCvDtDelaunay Square() {
    return Surface({{0, 0, 0}, {10, 0, 10}, {10, 10, 20}, {0, 10, 30}}, {{0, 1, 2}, {0, 2, 3}});
}

// The square with a centre vertex 4 and four triangles around it.
CZuCvDtDelaunay Fan() {
    return Surface({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 0}}, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
}

double Area(const CZuCvDtDelaunay& s, int i) {
    const ZuCvTriangle& t = s.GetTriangles()[i];
    const DPoint3D& a = s.GetCoordinates()[t.v[0]];
    const DPoint3D& b = s.GetCoordinates()[t.v[1]];
    const DPoint3D& c = s.GetCoordinates()[t.v[2]];
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

// Every triangle has area and together they cover the given area once.
void ExpectCover(const CZuCvDtDelaunay& s, double area) {
    double sum = 0.0;
    for (int i = 0; i < s.GetTriangles().GetCount(); ++i) {
        EXPECT_GT(Area(s, i), 1e-9) << i;
        sum += Area(s, i);
    }
    EXPECT_NEAR(sum, area, 1e-9);
}

bool HasEdge(const CZuCvDtDelaunay& s, int a, int b) {
    for (int i = 0; i < s.GetTriangles().GetCount(); ++i) {
        if (s.GetTriangles()[i].IsVertex(a) && s.GetTriangles()[i].IsVertex(b)) return true;
    }
    return false;
}

}  // namespace

TEST(DelaunayEditTest, AddVertexIfOnLine) {
    struct Case {
        DPoint3D p;
        int index;
        int points;
        int triangles;
    };
    const Case cases[] = {
        {{5, 0, 5}, 4, 5, 3},        // outer edge: one triangle becomes two
        {{5, 5, 15}, 4, 5, 4},       // inner edge: two become four
        {{10, 0, 99}, 1, 4, 2},      // on a vertex: its height is overwritten
        {{7, 3, 1}, -1, 4, 2},       // inside, off the nearest side
        {{20, 20, 1}, -1, 4, 2},     // outside the surface
    };
    for (const Case& c : cases) {
        CZuCvDtDelaunay s = Square();
        EXPECT_EQ(s.AddVertexIfOnLine(c.p), c.index) << c.p.x << "," << c.p.y;
        EXPECT_EQ(s.GetCoordinates().GetCount(), c.points);
        EXPECT_EQ(s.GetTriangles().GetCount(), c.triangles);
        ExpectCover(s, 100.0);
        if (c.index >= 0) { EXPECT_EQ(s.GetCoordinates()[c.index].z, c.p.z); }
    }
}

TEST(DelaunayEditTest, DoSwapShareEdge) {
    CZuCvDtDelaunay convex = Square();
    int neighbour = -2;
    EXPECT_EQ(convex.DoSwapShareEdge(0, DPoint{5, 5}, &neighbour), 1);
    EXPECT_EQ(neighbour, 1);
    EXPECT_TRUE(HasEdge(convex, 1, 3));
    EXPECT_FALSE(HasEdge(convex, 0, 2));
    ExpectCover(convex, 100.0);

    // The diagonals 0-2 and 1-3 of this quadrilateral do not cross.
    CZuCvDtDelaunay concave = Surface({{0, 0, 0}, {10, 0, 0}, {3, 3, 0}, {0, 10, 0}}, {{0, 1, 2}, {0, 2, 3}});
    EXPECT_EQ(concave.DoSwapShareEdge(0, DPoint{1.5, 1.5}, &neighbour), 0);
    EXPECT_EQ(neighbour, 1);
    EXPECT_TRUE(HasEdge(concave, 0, 2));

    CZuCvDtDelaunay outer = Square();
    EXPECT_EQ(outer.DoSwapShareEdge(0, DPoint{5, -1}, &neighbour), 0);  // bottom edge: no neighbour
    EXPECT_EQ(neighbour, -1);
    EXPECT_TRUE(outer.GetTriangles() == Square().GetTriangles());
}

TEST(DelaunayEditTest, FoldTriangle) {
    struct Case {
        int triangle, vertex;
        int answer;
        std::vector<Tri> after;
    };
    // Triangle 0 is (0, 1, 2); the new vertex 4 lies on the edge opposite the vertex.
    const Case cases[] = {
        {0, 0, 1, {{0, 1, 4}, {0, 2, 3}, {0, 4, 2}}},
        {0, 1, 1, {{0, 1, 4}, {0, 2, 3}, {1, 4, 2}}},
        {0, 2, 1, {{0, 4, 2}, {0, 2, 3}, {2, 4, 1}}},
        {0, 3, 0, {{0, 1, 2}, {0, 2, 3}}},   // not a vertex of the triangle
        {5, 0, 0, {{0, 1, 2}, {0, 2, 3}}},   // no such triangle
        {-1, 0, 1, {{0, 1, 2}, {0, 2, 3}}},  // nothing to do
    };
    for (const Case& c : cases) {
        CZuCvDtDelaunay s = Square();
        s.GetCoordinates().Add(DPoint3D{5, 5, 0});
        CIntArray result;
        result.Add(9);
        EXPECT_EQ(s.FoldTriangle(c.triangle, c.vertex, 4, &result), c.answer) << c.triangle << " " << c.vertex;
        ASSERT_EQ(s.GetTriangles().GetCount(), static_cast<int>(c.after.size()));
        for (int i = 0; i < s.GetTriangles().GetCount(); ++i) {
            const ZuCvTriangle& t = s.GetTriangles()[i];
            EXPECT_EQ((std::vector<int>{t.v[0], t.v[1], t.v[2]}), (std::vector<int>{c.after[i].a, c.after[i].b, c.after[i].c}));
        }
        EXPECT_EQ(result.GetCount(), c.answer == 1 && c.triangle >= 0 ? 2 : 0);
    }
}

TEST(DelaunayEditTest, CheckVirtualTriangleRule) {
    struct Case {
        DPoint apex;
        int answer;
    };
    for (const Case& c : {Case{{5, -5}, 1}, Case{{5, 5}, 0}, Case{{20, 0}, 0}, Case{{5, -0.0}, 0}, Case{{0, 0}, 0}}) {
        CZuCvDtDelaunay s = Square();
        CIntArray onLine;
        EXPECT_EQ(s.CheckVirtualTriangleRule(ZuCvEdge{0, 1}, c.apex, &onLine), c.answer) << c.apex.x << "," << c.apex.y;
        EXPECT_EQ(onLine.GetCount(), 0);
    }
    // A triangle below the edge whose corner 3 lies on the new side 0-apex; corner 6
    // inside the new triangle refuses it.
    CZuCvDtDelaunay s = Surface({{0, 0, 0}, {10, 0, 0}, {5, 10, 0}, {2.5, -5, 0}, {-5, -5, 0}, {0, -10, 0}},
                                {{0, 1, 2}, {3, 4, 5}});
    CIntArray onLine;
    ASSERT_EQ(s.CheckVirtualTriangleRule(ZuCvEdge{0, 1}, DPoint{5, -10}, &onLine), 1);
    ASSERT_EQ(onLine.GetCount(), 1);
    EXPECT_EQ(onLine[0], 3);

    int added = 0;
    CIntArray created;
    CZuCvDtDelaunay::AddTriangleParam param;
    param.first = 0;
    param.second = 1;
    param.apex = CZuCvDtPoint3D(5, -10, 7);
    param.pOnLineVertexes = &onLine;
    ASSERT_EQ(s.AddVirtualTriangle(param, added, &created), 1);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(created.GetCount(), 2);  // split at vertex 3
    for (INT_PTR i = 0; i < created.GetCount(); ++i) {
        const ZuCvTriangle& t = s.GetTriangles()[created[i]];
        EXPECT_TRUE(t.IsVertex(3) || t.IsVertex(0)) << i;
        EXPECT_GT(Area(s, created[i]), 0.0);
    }
    EXPECT_NEAR(Area(s, created[0]) + Area(s, created[1]), 50.0, 1e-9);

    CZuCvDtDelaunay blocked = s;
    blocked.GetCoordinates().Add(DPoint3D{5, -3, 0});
    blocked.GetCoordinates().Add(DPoint3D{6, -3, 0});
    blocked.GetCoordinates().Add(DPoint3D{5, -2, 0});
    blocked.GetTrianglesRef().RemoveAll();
    blocked.GetTrianglesRef().Add(ZuCvTriangle(0, 1, 2));
    blocked.GetTrianglesRef().Add(ZuCvTriangle(7, 8, 9));
    EXPECT_EQ(blocked.CheckVirtualTriangleRule(ZuCvEdge{0, 1}, DPoint{5, -10}, nullptr), 0);
}

TEST(DelaunayEditTest, AddVirtualTriangleOnAnOuterEdge) {
    CZuCvDtDelaunay s = Square();
    int added = -1;
    CIntArray created;
    CZuCvDtDelaunay::AddTriangleParam param;
    param.first = 0;
    param.second = 1;
    param.apex = CZuCvDtPoint3D(5, -5, 3);
    ASSERT_EQ(s.AddVirtualTriangle(param, added, &created), 1);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(s.GetCoordinates().GetCount(), 5);
    EXPECT_EQ(s.GetVirtualCoordinates().GetCount(), 1);
    ASSERT_EQ(created.GetCount(), 1);
    EXPECT_TRUE(s.GetTriangles()[created[0]] == ZuCvTriangle(0, 1, 4));
    ExpectCover(s, 125.0);

    // An apex on an existing point adds no point.
    CZuCvDtDelaunay t = Square();
    t.GetCoordinates().Add(DPoint3D{5, -5, 0});
    param.apex = CZuCvDtPoint3D(5, -5, 9);
    ASSERT_EQ(t.AddVirtualTriangle(param, added, &created), 1);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(t.GetCoordinates().GetCount(), 5);
    EXPECT_EQ(t.GetVirtualCoordinates().GetCount(), 0);
}

// A refusal after the apex was appended leaves the surface as it was.
TEST(DelaunayEditTest, AddVirtualTriangleRefusalChangesNothing) {
    int badTriangle = 7;
    int vertex = 0;
    int triangleOne = 1;  // (0, 2, 3)
    int notInIt = 1;
    struct Case {
        int first, second;
        int* fold;
        int* foldVertex;
    };
    for (const Case& c : {Case{0, 0, nullptr, nullptr}, Case{0, 9, nullptr, nullptr}, Case{0, 1, &badTriangle, &vertex},
                          Case{0, 1, &triangleOne, &notInIt}}) {
        CZuCvDtDelaunay s = Square();
        int added = -1;
        CIntArray created;
        CZuCvDtDelaunay::AddTriangleParam param;
        param.first = c.first;
        param.second = c.second;
        param.apex = CZuCvDtPoint3D(5, -5, 3);
        param.pFoldTriangle = c.fold;
        param.pFoldVertex = c.foldVertex;
        EXPECT_EQ(s.AddVirtualTriangle(param, added, &created), 0);
        EXPECT_EQ(added, 0);
        EXPECT_EQ(created.GetCount(), 0);
        EXPECT_TRUE(s.GetCoordinates() == Square().GetCoordinates());
        EXPECT_TRUE(s.GetTriangles() == Square().GetTriangles());
        EXPECT_EQ(s.GetVirtualCoordinates().GetCount(), 0);
    }
}

TEST(DelaunayEditTest, CheckMoveTriangleRule) {
    struct Case {
        int vertex;
        DPoint to;
        int answer;
    };
    const Case cases[] = {
        {4, {6, 5}, 1},     // a little inside its ring
        {4, {15, 5}, 0},    // across the ring: triangles fold over
        {4, {10, 0}, 0},    // onto another point
        {4, {5, 5}, 0},     // where it is
        {9, {1, 1}, 0},     // no such vertex
        {1, {11, -1}, 1},   // an outer corner outwards
        {1, {3, 8}, 0},     // an outer corner into the other triangles
    };
    for (const Case& c : cases) {
        CZuCvDtDelaunay s = Fan();
        CIntArray around;
        EXPECT_EQ(s.CheckMoveTriangleRule(c.vertex, c.to, &around), c.answer) << c.vertex << " " << c.to.x;
        EXPECT_TRUE(s.GetCoordinates() == Fan().GetCoordinates());
        if (c.vertex == 4 && c.answer == 1) { EXPECT_EQ(around.GetCount(), 4); }
    }
}
