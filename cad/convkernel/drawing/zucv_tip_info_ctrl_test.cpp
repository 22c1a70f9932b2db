// The line-end shape control: kinds, default sizes and the arrow head.
#include "cad/convkernel/drawing/zucv_tip_info_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/convkernel/model/zucv_fig.h"
#include "cad/kernel/calc/trig.h"

namespace {

// The two tables together name the kinds 1 to 15 once each; 0 is neither, and 99 goes past the
// built-in kinds to the drawing's own.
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

// With the default size half the height is 1.25, so the side is the root of 56.25 + 1.5625, about
// 7.6034, and the half opening is atan(1.25 / 7.5), about 9.4623 degrees.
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

// Each ask answers for the sizes the drawing has then, also when drawings with other
// sizes were asked in between.
TEST(ZuCvTipInfoCtrl, ArrowHeadFollowsTheSizesOfEachAsk) {
    CZuCvFig first;
    CZuCvFig second;
    const DSize secondSize{4.0, 3.0};
    second.GetZuCvTipInfoCtrl()->SetTipSize(&secondSize, 0);
    struct Case {
        CZuCvFig* fig;
        DSize size;  // {0, 0}: as the drawing has it
    };
    // The drawings alternate so that a result kept from the last ask would show. The sizes 3 by 1
    // and 3 by -1 give the same length but opposite angles, so a comparison missing the sign would
    // fail.
    const Case cases[] = {
        {&first, {7.5, 2.5}}, {&second, {0, 0}}, {&first, {7.5, 2.5}},
        {&first, {3.0, 1.0}}, {&first, {3.0, -1.0}}, {&second, {0, 0}},
    };
    for (const Case& c : cases) {
        CZuCvTipInfoCtrl* tips = c.fig->GetZuCvTipInfoCtrl();
        // A width of 0 leaves the drawing's size as set before.
        if (c.size.cx != 0) tips->SetTipSize(&c.size, 0);
        DSize size{};
        tips->GetTipSize(&size);
        _ZuCvTip head{};
        double angle = 0;
        ASSERT_EQ(tips->GetZuCvTipInfo(&head, &angle), 1);
        // Exact equality is meant: the expectation makes the same calls on the same inputs.
        EXPECT_EQ(head.Length, std::hypot(size.cx, size.cy / 2)) << size.cx << " " << size.cy;
        EXPECT_EQ(angle, atan2d(size.cy / 2, size.cx)) << size.cx << " " << size.cy;
        EXPECT_EQ(head.Size, tips->GetTipSize());
    }
}

}  // namespace
