#include "cad/kernel/calc/transforms.h"

#include <gtest/gtest.h>

namespace {

TEST(Transforms, PointsAndLines) {
    DtLine l{{1, 0}, {2, 0}};
    const DPoint ofs{1, 2};
    qoPrllDtLine(&ofs, &l);
    EXPECT_EQ(l.Start.x, 2);
    EXPECT_EQ(l.End.y, 2);
    const DPoint origin{0, 0};
    DPoint p{1, 0};
    EXPECT_EQ(qoRoteDtPoint(&origin, 90, &p), &p);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    DtLine r{{1, 0}, {2, 0}};
    qoRoteDtLine(&origin, 180, &r);
    EXPECT_NEAR(r.End.x, -2, 1e-15);
    const DPoint f{2, 3};
    DPoint z{1, 1};
    qoZoomDtPoint(nullptr, &f, &z);
    EXPECT_EQ(z.x, 2);
    EXPECT_EQ(z.y, 3);
    const DPoint base{1, 1};
    DPoint fixed{1, 1};
    qoZoomDtPoint(&base, &f, &fixed);
    EXPECT_EQ(fixed.x, 1);
    EXPECT_EQ(fixed.y, 1);
    DtLine zl{{2, 2}, {3, 3}};
    qoZoomDtLine(&base, &f, &zl);
    EXPECT_EQ(zl.Start.x, 3);
    EXPECT_EQ(zl.End.y, 7);
    const DtLine axis{{0, 0}, {1, 1}};
    DtLine m{{1, 0}, {2, 0}};
    qoMirrDtLine(&axis, &m);
    EXPECT_NEAR(m.Start.x, 0, 1e-15);
    EXPECT_NEAR(m.Start.y, 1, 1e-15);
    EXPECT_NEAR(m.End.y, 2, 1e-15);
}

}  // namespace
