#include <gtest/gtest.h>

#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"

namespace {

// What a placement holds besides its geometry is left aside: a parameter is a placement
// only where its translation, zoom or angle differs from the identity's beyond the error
// distance.
TEST(ArrangeParam, APlacementIsToldByItsGeometryAlone) {
    struct Case {
        const char* what;
        void (*change)(ArrangeParam&);
        int placement;
    };
    const Case cases[] = {
        {"the identity", [](ArrangeParam&) {}, 0},
        {"condition, layer, pen and colour",
         [](ArrangeParam& p) {
             p.Cond = SMBCOND_LAYER | SMBCOND_UNIT;
             p.LayNo = 3;
             p.Pen = 2;
             p.Color = 5;
             p.Unit = 10;
         },
         0},
        {"point on its base",
         [](ArrangeParam& p) {
             p.Pos = {5, 7};
             p.Base = {5, 7};
         },
         0},
        {"moved within the error distance", [](ArrangeParam& p) { p.Pos = {1e-9, -1e-9}; }, 0},
        {"zoomed within the error distance", [](ArrangeParam& p) { p.Zoom = {1 + 1e-9, 1}; }, 0},
        {"moved", [](ArrangeParam& p) { p.Pos = {0, 1}; }, 1},
        {"base off the point", [](ArrangeParam& p) { p.Base = {-2, 0}; }, 1},
        {"zoomed on one axis", [](ArrangeParam& p) { p.Zoom = {1, 2}; }, 1},
        {"turned", [](ArrangeParam& p) { p.Angle = 90; }, 1},
    };
    for (const Case& c : cases) {
        CQoArrangeParam p;
        c.change(p);
        EXPECT_EQ(CQoArrangeParam::IsPlacement(p), c.placement) << c.what;
    }
}

// Without an error distance nothing is near the identity, the identity itself included:
// its geometry is then compared like any other.
TEST(ArrangeParam, WithoutAnErrorDistanceEveryGeometryIsAPlacement) {
    const CQoErrorDist none(0);
    const CQoArrangeParam identity;
    EXPECT_EQ(CQoArrangeParam::IsPlacement(identity), 1);
    EXPECT_EQ(identity.IsValid(), 1);
    CQoArrangeParam moved;
    moved.Pos = {0, 1};
    EXPECT_EQ(CQoArrangeParam::IsPlacement(moved), 1);
}

}  // namespace
