// The line-end shape control: kinds, default sizes and the arrow head.
#include "cad/convkernel/drawing/zucv_tip_info_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/model/zucv_fig.h"

namespace {

TEST(ZuCvTipInfoCtrl, KindsAsTabled) {
    CZuCvFig fig;
    CZuCvTipInfoCtrl* tips = fig.GetZuCvTipInfoCtrl();
    ASSERT_NE(tips, nullptr);
    const int arrows[] = {1, 2, 3, 7, 8, 10, 12};
    const int circles[] = {4, 5, 6, 9, 11, 13, 14, 15};
    for (int k : arrows) {
        EXPECT_EQ(tips->IsKindArrow(k), 1) << k;
        EXPECT_EQ(tips->IsKindCircle(k), 0) << k;
    }
    for (int k : circles) {
        EXPECT_EQ(tips->IsKindArrow(k), 0) << k;
        EXPECT_EQ(tips->IsKindCircle(k), 1) << k;
    }
    EXPECT_EQ(tips->IsKindArrow(0), 0);
    EXPECT_EQ(tips->IsKindCircle(0), 0);
    EXPECT_EQ(tips->IsKindArrow(99), 0);  // a user kind the drawing does not define
    EXPECT_EQ(tips->IsKindCircle(99), 0);
}

TEST(ZuCvTipInfoCtrl, DefaultSizesAndArrowHead) {
    CZuCvFig fig;
    fig.InitZuCvFig();
    CZuCvTipInfoCtrl* tips = fig.GetZuCvTipInfoCtrl();
    DSize size{};
    tips->GetTipSize(&size);
    EXPECT_DOUBLE_EQ(size.cx, 7.5);
    EXPECT_DOUBLE_EQ(size.cy, 2.5);
    EXPECT_DOUBLE_EQ(tips->GetTipSize(), 1.25);
    _ZuCvTip head{};
    double angle = 0;
    EXPECT_EQ(tips->GetZuCvTipInfo(&head, &angle), 1);
    EXPECT_NEAR(head.Length, std::sqrt(7.5 * 7.5 + 1.25 * 1.25), 1e-12);
    EXPECT_NEAR(head.Length, 7.6034, 1e-4);
    EXPECT_DOUBLE_EQ(head.Size, 1.25);
    EXPECT_NEAR(angle, 9.4623, 1e-4);
}

}  // namespace
