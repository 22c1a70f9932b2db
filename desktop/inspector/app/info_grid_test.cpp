#include "desktop/inspector/app/info_grid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStandardItemModel>

namespace {

TEST(InfoGridTest, NeedLevels) {
    struct Case {
        int Need;
        std::int32_t Mode;
        bool Empty, Needed;
        int Level;
    };
    const Case cases[] = {
        {1, 0, false, false, 0},      {1, 0x400, true, false, 1}, {1, 0x400, true, true, 0},
        {1, 0x400, false, false, 0},  {2, 0, false, true, 2},     {2, 0, false, false, 3},
        {3, 0x400, true, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedLevel(c.Need, c.Mode, c.Empty, c.Needed), c.Level) << c.Need << " " << c.Mode;
}

TEST(InfoGridTest, MarksAndTheirColours) {
    const TMark empty = MarkOf(0, false);
    EXPECT_EQ(empty.Background, QColor(255, 0, 0));
    EXPECT_EQ(empty.Text, QColor(Qt::white));
    EXPECT_STREQ(empty.Mark, "◎");
    // A value gives the optional colours; the mark stays.
    const TMark filled = MarkOf(0, true);
    EXPECT_EQ(filled.Background, QColor(255, 255, 192));
    EXPECT_EQ(filled.Text, QColor(Qt::black));
    EXPECT_STREQ(filled.Mark, "◎");
    EXPECT_STREQ(MarkOf(3, false).Mark, "○");
    EXPECT_EQ(MarkOf(1, false).Background, QColor(153, 204, 255));
    EXPECT_STREQ(MarkOf(8, false).Mark, "◎");
    EXPECT_STREQ(MarkOf(4, false).Mark, "△");
}

// The mark cell is painted at the right end of the field's caption column.
TEST(InfoGridTest, TheMarkCellIsPainted) {
    TInfoGridView view;
    view.resize(400, 200);
    TInfoGridRow category;
    category.IsCategory = true;
    category.Caption = "工事情報";
    TInfoGridRow field;
    field.Depth = 1;
    field.Caption = "工事名称";
    field.Level = 0;
    view.SetRows({category, field});
    view.show();
    const QImage image = view.viewport()->grab().toImage();
    const QRect rect = view.visualRect(view.Model->index(0, 0, view.Model->index(0, 0)));
    ASSERT_TRUE(rect.isValid());
    const QColor cell = image.pixelColor(rect.right() - 2, rect.top() + 2);
    EXPECT_EQ(cell, QColor(255, 0, 0));
}

}  // namespace
