/*
 * Pins the values a fresh item starts with, then checks the four orderings in both directions on
 * rectangles whose centres are easy to work out.
 */
#include "cad/convkernel/model/zucv_text_chart_item.h"

#include <gtest/gtest.h>

namespace {

TextMakeParam Item(double left, double bottom, double right, double top) {
    TextMakeParam item;
    item.Rect.SetDt(left, bottom, right, top);
    return item;
}

TEST(ZuCvTextChartItem, NewItemAndOrderingsByCentre) {
    const TextMakeParam fresh;
    EXPECT_EQ(fresh.ElemNo, -1);
    EXPECT_EQ(fresh.Col, -1);
    EXPECT_EQ(fresh.Row, -1);
    EXPECT_TRUE(fresh.Text.IsEmpty());
    EXPECT_NE(fresh.Rect.IsEmpty(), 0);

    // The centres are (1, 1), (5, 1) and (1, 6): left and right differ only in x, left and above
    // only in y, so each check depends on one axis.
    const TextMakeParam left = Item(0, 0, 2, 2), right = Item(4, 0, 6, 2), above = Item(0, 5, 2, 7);
    EXPECT_TRUE(LessCenterX(left, right));
    EXPECT_FALSE(LessCenterX(right, left));
    EXPECT_TRUE(GreaterCenterX(right, left));
    EXPECT_TRUE(LessCenterY(left, above));
    EXPECT_TRUE(GreaterCenterY(above, left));
    // Same horizontal centre (wider and narrower about x = 1): neither before the other.
    const TextMakeParam wide = Item(-1, 10, 3, 12);
    EXPECT_FALSE(LessCenterX(left, wide));
    EXPECT_FALSE(LessCenterX(wide, left));
    EXPECT_FALSE(GreaterCenterX(left, wide));
    EXPECT_FALSE(GreaterCenterX(wide, left));
}

}  // namespace
