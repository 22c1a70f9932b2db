// Contour segments of single triangles, their chaining and the height order.
#include "cad/convkernel/terrain/zucv_contour.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/terrain/zucv_delaunay.h"

namespace {

class ContourProbe : public CZuCvDtDelaunay {
public:
    static CZuCvDtLine3DArray Of(double interval, std::initializer_list<DPoint3D> corners) {
        CZuCvDtPoint3DArray points;
        for (const DPoint3D& p : corners) points.Add(p);
        CZuCvDtLine3DArray out;
        GetTriangleContour(interval, ZuCvTriangle(0, 1, 2), points, out);
        return out;
    }
};

CZuCvDtPoint3DArray Line(double z) {
    CZuCvDtPoint3DArray a;
    a.Add(DPoint3D{0, 0, z});
    a.Add(DPoint3D{1, 0, z});
    return a;
}

}  // namespace

TEST(ContourTest, SegmentsOfOneTriangle) {
    // Heights 0, 0, 2 with interval 1: level 2 touches the top only, level 1 crosses,
    // level 0 runs along the flat bottom edge.
    const CZuCvDtLine3DArray s = ContourProbe::Of(1.0, {{0, 0, 0}, {4, 0, 0}, {0, 4, 2}});
    ASSERT_EQ(s.GetCount(), 2);
    EXPECT_EQ(s[0].start.z, 1.0);
    EXPECT_NEAR(s[0].start.y, 2.0, 1e-12);
    EXPECT_NEAR(s[0].end.y, 2.0, 1e-12);
    EXPECT_EQ(s[1].start.z, 0.0);
    EXPECT_NEAR(std::fabs(s[1].start.x - s[1].end.x), 4.0, 1e-12);

    // A top at -0.5: the first level is -1.
    const CZuCvDtLine3DArray n = ContourProbe::Of(1.0, {{0, 0, -0.5}, {4, 0, -3}, {0, 4, -3}});
    ASSERT_GE(n.GetCount(), 1);
    EXPECT_EQ(n[0].start.z, -1.0);
    EXPECT_EQ(ContourProbe::Of(1.0, {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}}).GetCount(), 0);
}

TEST(ContourTest, AddAlignmentKeepsHeightOrder) {
    CZuCvContourArray a;
    EXPECT_EQ(a.AddAlignment(CZuCvDtPoint3DArray()), -1);
    EXPECT_EQ(a.AddAlignment(Line(3)), 0);
    EXPECT_EQ(a.AddAlignment(Line(1)), 0);
    EXPECT_EQ(a.AddAlignment(Line(2)), 1);
    CZuCvDtPoint3DArray second = Line(2);
    second[1].x = 9;
    EXPECT_EQ(a.AddAlignment(second), 2);  // after the earlier one of the same height
    ASSERT_EQ(a.GetCount(), 4);
    EXPECT_EQ(a.GetAt(0)[0].z, 1.0);
    EXPECT_EQ(a.GetAt(1)[1].x, 1.0);
    EXPECT_EQ(a.GetAt(2)[1].x, 9.0);
    EXPECT_EQ(a.GetAt(3)[0].z, 3.0);
}

TEST(ContourTest, SurfaceContoursChainAndClose) {
    // A pyramid: apex 10 at the centre of a square of height 0; level 5 is a closed
    // ring through the four triangles.
    CZuCvDtDelaunay s;
    for (const DPoint3D& p : {DPoint3D{0, 0, 0}, DPoint3D{10, 0, 0}, DPoint3D{10, 10, 0}, DPoint3D{0, 10, 0},
                              DPoint3D{5, 5, 10}})
        s.GetCoordinates().Add(p);
    ASSERT_EQ(s.MakeDelaunay(0, nullptr), 4);
    EXPECT_EQ(s.MakeContour(0.0), 0);
    EXPECT_EQ(s.MakeContour(-1.0), 0);
    ASSERT_GT(s.MakeContour(5.0), 0);
    const CZuCvContourArray& c = s.GetContours();
    int rings = 0;
    for (int i = 0; i < c.GetCount(); ++i) {
        const CZuCvDtPoint3DArray& line = c.GetAt(i);
        if (i > 0) { EXPECT_LE(c.GetAt(i - 1)[0].z, line[0].z); }
        if (line[0].z != 5.0) continue;
        ++rings;
        ASSERT_EQ(line.GetCount(), 5);
        EXPECT_NEAR(line[0].x, line[4].x, 1e-9);
        EXPECT_NEAR(line[0].y, line[4].y, 1e-9);
        // Every point lies on the linear surface: half way between the apex and the rim.
        for (int k = 0; k < line.GetCount(); ++k) {
            double z = 0.0;
            ASSERT_EQ(s.GetPointHeight(DPoint{line[k].x, line[k].y}, z), 1);
            EXPECT_NEAR(z, 5.0, 1e-9);
            EXPECT_NEAR(std::max(std::fabs(line[k].x - 5), std::fabs(line[k].y - 5)), 2.5, 1e-9);
        }
    }
    EXPECT_EQ(rings, 1);
}
