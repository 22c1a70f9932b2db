// The representative 3D point of a point array.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/model/zucv_dt3d.h"

namespace {

TEST(ZuCvDtPoint3DArray, TheAnalysisPointLiesOnTheSurfaceInsideTheOutline) {
    // A tilted plane z = 2x + 3y over a pentagon.
    CZuCvDtPoint3DArray points;
    for (const DPoint p : {DPoint{0, 0}, DPoint{10, 0}, DPoint{12, 6}, DPoint{5, 10}, DPoint{-2, 6}})
        points.Add(DPoint3D{p.x, p.y, 2 * p.x + 3 * p.y});
    DPoint3D out{};
    ASSERT_EQ(points.GetAnalyze3DPoint(out), 1);
    EXPECT_GT(out.x, -2);
    EXPECT_LT(out.x, 12);
    EXPECT_GT(out.y, 0);
    EXPECT_LT(out.y, 10);
    EXPECT_NEAR(out.z, 2 * out.x + 3 * out.y, 1e-9);

    // No outline to stand in: nothing, and the answer is NaN.
    for (const auto& plan : {std::vector<DPoint>{}, std::vector<DPoint>{{0, 0}, {1, 0}, {2, 0}}}) {
        CZuCvDtPoint3DArray flat;
        for (const DPoint p : plan) flat.Add(DPoint3D{p.x, p.y, 1});
        DPoint3D none{};
        EXPECT_EQ(flat.GetAnalyze3DPoint(none), 0);
        EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));
    }
}

}  // namespace
