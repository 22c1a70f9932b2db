// Texts arranged into columns and rows by their rectangles on the paper.
#include "cad/convkernel/entity/zucv_text_chart_maker.h"

#include <gtest/gtest.h>

#include "cad/convkernel/model/zucv_fig.h"

namespace {

// A figure with texts in its standard database. The member order matters: dtb is looked up through
// fig, which must be constructed before it.
struct Chart {
    CZuCvFig fig;
    int dtb = fig.GetDtbCtrl()->FindName("STANDARD DTB");
    void Text(double x, double y, const char* text) {
        ChrInfo info{};
        info.Height = 4;
        info.Width = 2;
        fig.GetDtbCtrl()->Write(dtb, 0, DPoint{x, y}, info, text, 0);
    }
    // Collects, then arranges: CalcChart works on the lines SetData has just gathered.
    void Make(CZuCvTextChartMaker& maker) {
        maker.SetData(&fig, fig.GetDtbCtrl()->GetPtr(dtb), 0);
        maker.CalcChart();
    }
};

TEST(ZuCvTextChartMaker, SideBySideAndOneAboveTheOther) {
    Chart row;
    row.Text(0, 0, "AB");
    row.Text(20, 0, "CD");
    CZuCvTextChartMaker two;
    row.Make(two);
    EXPECT_EQ(two.GetColCount(), 2);
    EXPECT_EQ(two.GetRowCount(), 1);
    EXPECT_STREQ(two.GetText(0, 0).GetString(), "AB");
    EXPECT_STREQ(two.GetText(1, 0).GetString(), "CD");

    Chart column;
    column.Text(0, 0, "LOW");
    // The x offset of 1 keeps both texts in one column, while 10 units of height separate texts 4
    // high into two rows.
    column.Text(1, 10, "HIGH");
    CZuCvTextChartMaker tall;
    column.Make(tall);
    EXPECT_EQ(tall.GetColCount(), 1);
    EXPECT_EQ(tall.GetRowCount(), 2);
    EXPECT_STREQ(tall.GetText(0, 0).GetString(), "HIGH");  // row 0 is the upper one
    EXPECT_STREQ(tall.GetText(0, 1).GetString(), "LOW");
    ASSERT_NE(tall.GetItem(0, 1), nullptr);
    EXPECT_EQ(tall.GetItem(0, 1)->Row, 1);
    // Column 1 lies outside a chart of one column, hence null and not an empty cell.
    EXPECT_EQ(tall.GetItem(1, 0), nullptr);
    EXPECT_STREQ(tall.GetText(5, 5).GetString(), "");
}

TEST(ZuCvTextChartMaker, OverlappingTextsShareACellLeftToRight) {
    Chart c;
    // Written first and placed 0.5 higher, this text comes first in the row sort and takes the
    // cell. The expected LEFTRIGHT therefore proves that joining goes by horizontal centre, not by
    // writing or row order.
    c.Text(3, 0.5, "RIGHT");
    c.Text(0, 0, "LEFT");
    CZuCvTextChartMaker maker;
    c.Make(maker);
    EXPECT_EQ(maker.GetColCount(), 1);
    EXPECT_EQ(maker.GetRowCount(), 1);
    EXPECT_STREQ(maker.GetText(0, 0).GetString(), "LEFTRIGHT");
}

TEST(ZuCvTextChartMaker, NoTextsNoChart) {
    Chart c;
    LinAttr attr{};
    // A line is not a character record, so CollectText passes over it and both counts stay 0.
    c.fig.GetDtbCtrl()->Write(c.dtb, 0, DtLine{{0, 0}, {1, 1}}, attr);
    CZuCvTextChartMaker maker;
    c.Make(maker);
    EXPECT_EQ(maker.GetColCount(), 0);
    EXPECT_EQ(maker.GetRowCount(), 0);
    EXPECT_STREQ(maker.GetText(0, 0).GetString(), "");
    EXPECT_EQ(maker.GetItem(0, 0), nullptr);
}

}  // namespace
