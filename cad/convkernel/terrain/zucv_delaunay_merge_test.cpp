// Merging surfaces and cutting a surface along an outline: the results stay valid
// triangulations, cover what they should, and carry the right heights.
#include "cad/convkernel/terrain/zucv_delaunay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "cad/convkernel/terrain/zucv_terrain_testing.h"
#include "cad/kernel/geom/sync_ui.h"

namespace {

// A grid of points from (x0, y0), n by n, step apart, all at height z.
CZuCvDtDelaunay Grid(double x0, double y0, int n, double step, double z) {
    CZuCvDtDelaunay s;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) s.GetCoordinates().Add(DPoint3D{x0 + i * step, y0 + j * step, z});
    }
    EXPECT_GT(s.MakeDelaunay(0, nullptr), 0);
    return s;
}

// The surface with only the points its triangles use, as a saved and reloaded surface
// holds them: merging and cutting leave points behind that no triangle uses any more,
// and the validity check looks at every point.
int CheckUsedPart(const CZuCvDtDelaunay& s) {
    CZuCvDtDelaunay used;
    std::vector<int> index(static_cast<std::size_t>(s.GetCoordinates().GetCount()), -1);
    for (int i = 0; i < s.GetTriangles().GetCount(); ++i) {
        ZuCvTriangle t = s.GetTriangles()[i];
        for (int& v : t.v) {
            int& mapped = index[static_cast<std::size_t>(v)];
            if (mapped < 0) mapped = used.GetCoordinates().Add(s.GetCoordinates()[v]);
            v = mapped;
        }
        used.GetTrianglesRef().Add(t);
    }
    return used.CheckIllegalTriangle(nullptr);
}

double TriangleArea(const CZuCvDtDelaunay& s, int i) {
    const ZuCvTriangle& t = s.GetTriangles()[i];
    const DPoint3D& a = s.GetCoordinates()[t.v[0]];
    const DPoint3D& b = s.GetCoordinates()[t.v[1]];
    const DPoint3D& c = s.GetCoordinates()[t.v[2]];
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

double CoveredArea(const CZuCvDtDelaunay& s) {
    double sum = 0.0;
    for (int i = 0; i < s.GetTriangles().GetCount(); ++i) sum += TriangleArea(s, i);
    return sum;
}

DPoint Centroid(const CZuCvDtDelaunay& s, int i) {
    const ZuCvTriangle& t = s.GetTriangles()[i];
    DPoint c{0, 0};
    for (int v : t.v) {
        c.x += s.GetCoordinates()[v].x / 3.0;
        c.y += s.GetCoordinates()[v].y / 3.0;
    }
    return c;
}

double HeightAt(const CZuCvDtDelaunay& s, double x, double y) {
    double z = std::nan("");
    EXPECT_EQ(s.GetPointHeight(DPoint{x, y}, z), 1) << x << "," << y;
    return z;
}

CDtPolyLine Square(double x0, double y0, double x1, double y1) {
    const DPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    CDtPolyLine p;
    p.SetDt(corners, 4, 1);
    return p;
}

class CancelAfter : public CQoSyncUI {
public:
    explicit CancelAfter(int queries) : m_left(queries) {}
    int IsCancel() override {
        ++m_asked;
        return m_left-- <= 0 ? 1 : 0;
    }
    int Asked() const { return m_asked; }
    int ShowProgress(const char*, int) override { return 1; }
    int StepProgress(int) override { return 1; }

private:
    int m_left;
    int m_asked = 0;
};

}  // namespace

// The other surface's corners fall between the own grid points, so own triangles are
// cut along its border.
TEST(DelaunayMergeTest, MergeInsideReplacesTheCoveredTriangles) {
    CZuCvDtDelaunay own = Grid(0, 0, 11, 10, 0);
    const CZuCvDtDelaunay other = Grid(33, 33, 5, 8.5, 1000);
    ASSERT_EQ(own.MergeDelaunay(other, 0.1, nullptr), 1);
    EXPECT_EQ(CheckUsedPart(own), 0);
    EXPECT_NEAR(CoveredArea(own), 10000.0, 1e-6);
    EXPECT_DOUBLE_EQ(HeightAt(own, 50, 50), 1000.0);
    EXPECT_DOUBLE_EQ(HeightAt(own, 10, 10), 0.0);
    EXPECT_DOUBLE_EQ(HeightAt(own, 90, 50), 0.0);
    // Every triangle lies wholly inside the other's square or wholly outside it.
    const CDtPolyLine border = Square(33, 33, 67, 67);
    for (int i = 0; i < own.GetTriangles().GetCount(); ++i) {
        const DPoint c = Centroid(own, i);
        const bool inside = border.IsInSide(&c) != 0;
        for (int v : own.GetTriangles()[i].v) EXPECT_EQ(own.GetCoordinates()[v].z == 1000.0 || !inside, true) << i;
    }
}

TEST(DelaunayMergeTest, MergeDisjointAppendsAndRemovesNothing) {
    CZuCvDtDelaunay own = Grid(0, 0, 6, 10, 0);
    const CZuCvDtDelaunay other = Grid(200, 0, 4, 10, 500);
    const int ownTriangles = own.GetTriangles().GetCount();
    ASSERT_EQ(own.MergeDelaunay(other, 0.1, nullptr), 1);
    EXPECT_EQ(own.GetTriangles().GetCount(), ownTriangles + other.GetTriangles().GetCount());
    EXPECT_EQ(CheckUsedPart(own), 0);
    EXPECT_NEAR(CoveredArea(own), 2500.0 + 900.0, 1e-6);
    EXPECT_DOUBLE_EQ(HeightAt(own, 215, 15), 500.0);
}

// Own vertexes within the tolerance of the other's are moved onto them first.
TEST(DelaunayMergeTest, NearVertexesAreSnappedOntoTheOthers) {
    CZuCvDtDelaunay own = Grid(0, 0, 11, 10, 0);
    CZuCvDtDelaunay other;
    for (const DPoint3D& p : {DPoint3D{40.3, 40.2, 7}, DPoint3D{60, 40.5, 7}, DPoint3D{50, 61, 7}})
        other.GetCoordinates().Add(p);
    ASSERT_EQ(other.MakeDelaunay(0, nullptr), 1);
    ASSERT_EQ(own.MergeDelaunay(other, 1.0, nullptr), 1);
    EXPECT_EQ(CheckUsedPart(own), 0);
    EXPECT_NEAR(CoveredArea(own), 10000.0, 1e-6);
    for (int i = 0; i < own.GetTriangles().GetCount(); ++i) {
        for (int v : own.GetTriangles()[i].v) {
            const DPoint3D& p = own.GetCoordinates()[v];
            EXPECT_FALSE((p.x == 40 && p.y == 40) || (p.x == 60 && p.y == 40)) << "unsnapped vertex in triangle " << i;
        }
    }
    EXPECT_DOUBLE_EQ(HeightAt(own, 50, 45), 7.0);
}

// The other surface is a ring: inside its hole the own triangles stay.
TEST(DelaunayMergeTest, AHoleInTheOtherSurfaceKeepsTheOwnTriangles) {
    CZuCvDtDelaunay own = Grid(0, 0, 11, 10, 0);
    CZuCvDtDelaunay ring;
    // Outer square 15..85 (0-3), inner square 35..65 (4-7).
    for (const DPoint3D& p : {DPoint3D{15, 15, 300}, DPoint3D{85, 15, 300}, DPoint3D{85, 85, 300}, DPoint3D{15, 85, 300},
                              DPoint3D{35, 35, 300}, DPoint3D{65, 35, 300}, DPoint3D{65, 65, 300}, DPoint3D{35, 65, 300}})
        ring.GetCoordinates().Add(p);
    for (int k = 0; k < 4; ++k) {
        const int a = k;
        const int b = (k + 1) % 4;
        ring.GetTrianglesRef().Add(ZuCvTriangle(a, b, 4 + b));
        ring.GetTrianglesRef().Add(ZuCvTriangle(a, 4 + b, 4 + a));
    }
    ASSERT_EQ(own.MergeDelaunay(ring, 0.1, nullptr), 1);
    EXPECT_EQ(CheckUsedPart(own), 0);
    EXPECT_NEAR(CoveredArea(own), 10000.0, 1e-6);
    EXPECT_DOUBLE_EQ(HeightAt(own, 50, 50), 0.0);
    EXPECT_DOUBLE_EQ(HeightAt(own, 25, 50), 300.0);
    EXPECT_DOUBLE_EQ(HeightAt(own, 5, 5), 0.0);
}

TEST(DelaunayMergeTest, ExtractCutsAlongTheOutline) {
    struct Case {
        int removeInside;
        double area;
        bool centroidsInside;
    };
    const CDtPolyLine outline = Square(25, 25, 75, 75);
    for (const Case& c : {Case{1, 7500.0, false}, Case{0, 2500.0, true}}) {
        for (int subdivision : {0, 1}) {
            CZuCvDtDelaunay s = Grid(0, 0, 11, 10, 0);
            ASSERT_EQ(s.ExtractDelaunay(outline, c.removeInside, 0.1, subdivision, nullptr), 1);
            EXPECT_EQ(CheckUsedPart(s), 0);
            EXPECT_NEAR(CoveredArea(s), c.area, 1e-6) << c.removeInside;
            for (int i = 0; i < s.GetTriangles().GetCount(); ++i) {
                const DPoint p = Centroid(s, i);
                EXPECT_EQ(outline.IsInSide(&p) != 0, c.centroidsInside) << i;
            }
        }
    }
}

// A refused or cancelled operation leaves the surface as it was.
TEST(DelaunayMergeTest, RefusalAndCancelChangeNothing) {
    const CZuCvDtDelaunay original = Grid(0, 0, 11, 10, 0);
    const DPoint flat[3] = {{10, 10}, {50, 50}, {90, 90}};
    CDtPolyLine line;
    line.SetDt(flat, 3, 1);
    CZuCvDtDelaunay s = original;
    EXPECT_EQ(s.ExtractDelaunay(line, 1, 0.1, 0, nullptr), 0);
    EXPECT_TRUE(s.GetTriangles() == original.GetTriangles());

    // Cancel at spread points of each run: how many cancel queries a whole run makes
    // is counted first.
    const CZuCvDtDelaunay other = Grid(33, 33, 5, 8.5, 1000);
    const auto merge = [&](CZuCvDtDelaunay& s, CQoSyncUI* sync) { return s.MergeDelaunay(other, 0.1, sync); };
    const auto cut = [](CZuCvDtDelaunay& s, CQoSyncUI* sync) {
        return s.ExtractDelaunay(Square(25, 25, 75, 75), 1, 0.1, 0, sync);
    };
    for (const auto& run : {std::function<int(CZuCvDtDelaunay&, CQoSyncUI*)>(merge),
                            std::function<int(CZuCvDtDelaunay&, CQoSyncUI*)>(cut)}) {
        CZuCvDtDelaunay whole = original;
        CancelAfter counter(1 << 30);
        ASSERT_EQ(run(whole, &counter), 1);
        const int queries = counter.Asked();
        ASSERT_GT(queries, 10);
        for (int at : {0, 1, queries / 3, queries / 2, queries - 1}) {
            CZuCvDtDelaunay s = original;
            CancelAfter cancel(at);
            EXPECT_EQ(run(s, &cancel), 0) << at;
            EXPECT_TRUE(s.GetCoordinates() == original.GetCoordinates()) << at;
            EXPECT_TRUE(s.GetTriangles() == original.GetTriangles()) << at;
        }
    }
}

TEST(DelaunayMergeTest, LoopsAndTheirContainmentTree) {
    CZuCvDtDelaunay ring;
    for (const DPoint3D& p : {DPoint3D{0, 0, 0}, DPoint3D{30, 0, 0}, DPoint3D{30, 30, 0}, DPoint3D{0, 30, 0},
                              DPoint3D{10, 10, 0}, DPoint3D{20, 10, 0}, DPoint3D{20, 20, 0}, DPoint3D{10, 20, 0},
                              DPoint3D{100, 0, 0}, DPoint3D{110, 0, 0}, DPoint3D{105, 10, 0}})
        ring.GetCoordinates().Add(p);
    for (int k = 0; k < 4; ++k) {
        const int b = (k + 1) % 4;
        ring.GetTrianglesRef().Add(ZuCvTriangle(k, b, 4 + b));
        ring.GetTrianglesRef().Add(ZuCvTriangle(k, 4 + b, 4 + k));
    }
    ring.GetTrianglesRef().Add(ZuCvTriangle(8, 9, 10));
    CZuCvAutoDelIntArrays loops;
    ASSERT_EQ(ring.GetLoop(loops), 3);
    CTreeData tree;
    ring.GetParentChildRelated(loops, tree);
    ASSERT_EQ(tree.GetChildCount(), 2);  // the ring's outer border and the lone triangle
    int withHole = 0;
    for (int i = 0; i < 2; ++i) {
        const CTreeData* child = tree.GetChildConst(i);
        if (child->GetChildCount() == 1) {
            ++withHole;
            EXPECT_EQ(child->GetChildConst(0)->GetChildCount(), 0);
            EXPECT_EQ(child->GetChildConst(0)->GetLevel(), 2);
        }
    }
    EXPECT_EQ(withHole, 1);

    // A triangle in the hole is outside the ring, one on the ring inside, one across its
    // outer border crossing; one across the hole's border stays inside.
    CZuCvDtDelaunay probe;
    for (const DPoint3D& p : {DPoint3D{12, 12, 0}, DPoint3D{18, 12, 0}, DPoint3D{15, 18, 0}, DPoint3D{2, 2, 0},
                              DPoint3D{8, 2, 0}, DPoint3D{5, 8, 0}, DPoint3D{28, 5, 0}, DPoint3D{35, 5, 0},
                              DPoint3D{35, 10, 0}, DPoint3D{5, 15, 0}, DPoint3D{15, 15, 0}, DPoint3D{5, 17, 0}})
        probe.GetCoordinates().Add(p);
    for (const ZuCvTriangle& t : {ZuCvTriangle(0, 1, 2), ZuCvTriangle(3, 4, 5), ZuCvTriangle(6, 7, 8), ZuCvTriangle(9, 10, 11)})
        probe.GetTrianglesRef().Add(t);
    CIntArray conditions;
    probe.GetTrianglesCondition(ring, nullptr, conditions);
    ASSERT_EQ(conditions.GetCount(), 4);
    EXPECT_EQ(conditions[0], 1);
    EXPECT_EQ(conditions[1], 2);
    EXPECT_EQ(conditions[2], 3);
    EXPECT_EQ(conditions[3], 2);
}

// Random point sets: a small surface laid over the middle of a larger one.
TEST(DelaunayMergeTest, RandomSurfacesMergeIntoAValidOne) {
    for (const auto& [ownArgs, otherArgs] : {std::pair{"300 D2 t3 B1000", "60 D2 t4 B200"},
                                             std::pair{"500 D2 t8 B1000", "120 D2 t9 B350"}}) {
        CZuCvDtDelaunay own;
        terrain_testing::Load(own, terrain_testing::Rbox(ownArgs));
        ASSERT_GT(own.MakeDelaunay(0, nullptr), 0);
        for (int i = 0; i < own.GetCoordinates().GetCount(); ++i) own.GetCoordinates()[i].z = 0.0;
        CZuCvDtDelaunay other;
        terrain_testing::Load(other, terrain_testing::Rbox(otherArgs));
        ASSERT_GT(other.MakeDelaunay(0, nullptr), 0);
        for (int i = 0; i < other.GetCoordinates().GetCount(); ++i) other.GetCoordinates()[i].z = 1000.0;
        const double area = CoveredArea(own);
        ASSERT_EQ(own.MergeDelaunay(other, 1.0, nullptr), 1) << ownArgs;
        EXPECT_EQ(CheckUsedPart(own), 0) << ownArgs;
        EXPECT_NEAR(CoveredArea(own), area, area * 1e-9) << ownArgs;
        EXPECT_DOUBLE_EQ(HeightAt(own, 0, 0), 1000.0) << ownArgs;
    }
}

// A hexagon cut out of a random surface, and the surface with a hexagonal hole.
TEST(DelaunayMergeTest, RandomSurfaceCutByAHexagon) {
    CZuCvDtDelaunay source;
    terrain_testing::Load(source, terrain_testing::Rbox("400 D2 t17 B1000"));
    ASSERT_GT(source.MakeDelaunay(0, nullptr), 0);
    const double total = CoveredArea(source);
    std::vector<DPoint> corners;
    for (int k = 0; k < 6; ++k) corners.push_back(DPoint{400 * std::cos(k * M_PI / 3 + 0.1), 400 * std::sin(k * M_PI / 3 + 0.1)});
    CDtPolyLine hexagon;
    hexagon.SetDt(corners.data(), 6, 1);
    const double inside = std::fabs(hexagon.GetArea());
    for (const auto& [removeInside, area] : {std::pair{0, inside}, std::pair{1, total - inside}}) {
        CZuCvDtDelaunay s = source;
        ASSERT_EQ(s.ExtractDelaunay(hexagon, removeInside, 0.1, 0, nullptr), 1);
        EXPECT_EQ(CheckUsedPart(s), 0) << removeInside;
        EXPECT_NEAR(CoveredArea(s), area, total * 1e-9) << removeInside;
    }
}

// Borders that run along own edges and through own corners: the triangles a border only
// touches at a corner are cut at it as well, and none is left lying across the border.
TEST(DelaunayMergeTest, BordersThroughOwnCornersAndAlongOwnEdges) {
    struct Case {
        const char* what;
        std::vector<DPoint> outline;
    };
    const Case cases[] = {
        {"a square on the grid lines", {{20, 20}, {80, 20}, {80, 80}, {20, 80}}},
        {"a diamond through grid points", {{50, 10}, {90, 50}, {50, 90}, {10, 50}}},
        {"a triangle from a grid point", {{30, 30}, {85, 45}, {45, 85}}},
    };
    for (const Case& c : cases) {
        CZuCvDtDelaunay own = Grid(0, 0, 11, 10, 0);
        CZuCvDtDelaunay other;
        for (const DPoint& p : c.outline) other.GetCoordinates().Add(DPoint3D{p.x, p.y, 1000});
        other.GetCoordinates().Add(DPoint3D{50, 50, 1000});
        ASSERT_GT(other.MakeDelaunay(0, nullptr), 0) << c.what;
        ASSERT_EQ(own.MergeDelaunay(other, 0.1, nullptr), 1) << c.what;
        EXPECT_EQ(CheckUsedPart(own), 0) << c.what;
        EXPECT_NEAR(CoveredArea(own), 10000.0, 1e-6) << c.what;
        EXPECT_DOUBLE_EQ(HeightAt(own, 50, 52), 1000.0) << c.what;
        EXPECT_DOUBLE_EQ(HeightAt(own, 3, 97), 0.0) << c.what;
        CDtPolyLine border;
        border.SetDt(c.outline.data(), static_cast<int>(c.outline.size()), 1);
        for (int i = 0; i < own.GetTriangles().GetCount(); ++i) {
            const DPoint centre = Centroid(own, i);
            const bool inside = border.IsInSide(&centre) != 0;
            for (int v : own.GetTriangles()[i].v)
                EXPECT_TRUE(own.GetCoordinates()[v].z == 1000.0 || !inside) << c.what << " triangle " << i;
        }
    }
}

// Random points of the rbox options around (50, 50) at height 1000, triangulated.
static bool RaisedRandomSurface(const char* options, CZuCvDtDelaunay* out) {
    terrain_testing::Load(*out, terrain_testing::Rbox(options));
    for (int i = 0; i < out->GetCoordinates().GetCount(); ++i) {
        DPoint3D& p = out->GetCoordinates()[i];
        p = DPoint3D{p.x + 50, p.y + 50, 1000};
    }
    return out->MakeDelaunay(0, nullptr) > 0;
}

// A tolerance near the grid's spacing snaps many vertexes at once; the points the moves
// make stay few, and the merge ends.
TEST(DelaunayMergeTest, SnappingWithAWideToleranceEnds) {
    CZuCvDtDelaunay own = Grid(0, 0, 11, 10, 0);
    CZuCvDtDelaunay other;
    ASSERT_TRUE(RaisedRandomSurface("30 D2 t15 B20", &other));
    ASSERT_EQ(own.MergeDelaunay(other, 8.0, nullptr), 1);
    EXPECT_LT(own.GetCoordinates().GetCount(), 10 * (121 + 30));
}

// Random points over a grid, with tolerances that snap more and more grid vertexes onto
// them first.
TEST(DelaunayMergeTest, SnappingKeepsTheSurfaceValid) {
    for (double tolerance : {0.5, 2.0, 4.0}) {
        CZuCvDtDelaunay own = Grid(0, 0, 11, 10, 0);
        CZuCvDtDelaunay other;
        ASSERT_TRUE(RaisedRandomSurface("40 D2 t5 B20", &other));
        ASSERT_EQ(own.MergeDelaunay(other, tolerance, nullptr), 1);
        EXPECT_EQ(CheckUsedPart(own), 0) << tolerance;
        EXPECT_NEAR(CoveredArea(own), 10000.0, 1e-6) << tolerance;
        EXPECT_DOUBLE_EQ(HeightAt(own, 50, 50), 1000.0) << tolerance;
    }
}
