#include "desktop/common/controls/gradate_panel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "desktop/common/controls/cell_size_control.h"
#include "platform/vcl/rtl/convert.h"

namespace {

QImage Filled(int w, int h, TGradationType type, const QColor& start, const QColor& end) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(1, 2, 3));
    QPainter p(&image);
    GradientFill(p, QRect(0, 0, w, h), start, type, end);
    return image;
}

TEST(GradientFill, SideToCentreStepsInFromBothSides) {
    const QImage ten = Filled(10, 3, TGradationType::gtHorzSideToCenter, QColor(0, 100, 250), QColor(250, 100, 0));
    const int steps[] = {0, 1, 2, 3, 5, 5, 3, 2, 1, 0};
    for (int x = 0; x < 10; ++x) {
        const QColor c = ten.pixelColor(x, 1);
        EXPECT_EQ(c.red(), 50 * steps[x]) << x;
        EXPECT_EQ(c.green(), 100) << x;
        EXPECT_EQ(c.blue(), 250 - 50 * steps[x]) << x;
    }
    const QImage tall = Filled(3, 10, TGradationType::gtVertSideToCenter, Qt::black, QColor(250, 250, 250));
    for (int y = 0; y < 10; ++y) EXPECT_EQ(tall.pixelColor(0, y).red(), 50 * steps[y]) << y;
    // One pixel across: nothing is drawn.
    EXPECT_EQ(Filled(1, 4, TGradationType::gtHorzSideToCenter, Qt::red, Qt::blue).pixelColor(0, 2), QColor(1, 2, 3));
    EXPECT_EQ(Filled(4, 1, TGradationType::gtVertSideToCenter, Qt::red, Qt::blue).pixelColor(2, 0), QColor(1, 2, 3));
    EXPECT_EQ(Filled(0, 4, TGradationType::gtLeftToRight, Qt::red, Qt::blue).width(), 0);
}

TEST(GradientFill, StripsRunFromStartToEndAcrossTheWholeRectangle) {
    // 512 wide: strip i covers columns 2i and 2i + 1 in colour i / 255 of the way.
    const QImage wide = Filled(512, 2, TGradationType::gtLeftToRight, QColor(0, 255, 10), QColor(255, 0, 10));
    for (int x : {0, 1, 2, 255, 256, 510, 511}) {
        const int i = x / 2;
        EXPECT_EQ(wide.pixelColor(x, 1).red(), i) << x;
        EXPECT_EQ(wide.pixelColor(x, 1).green(), 255 - i) << x;
    }
    // Fewer pixels than strips: the strips fall on rounded positions, each pixel gets one.
    const QImage narrow = Filled(3, 20, TGradationType::gtTopToBottom, Qt::black, Qt::white);
    for (int y = 0; y < 20; ++y) EXPECT_NE(narrow.pixelColor(1, y), QColor(1, 2, 3)) << y;
    // Row 0 is strip 6's, the only one over it (strips 0 to 5 round to nothing); row 19
    // strip 249's, as strips 250 to 255 round to nothing.
    EXPECT_EQ(narrow.pixelColor(1, 0).red(), 6);
    EXPECT_EQ(narrow.pixelColor(1, 19).red(), 249);
}

TEST(GradatePanel, TheGradientFillsTheFrameUpToItsInnerEdge) {
    vcl::TForm form;
    auto* panel = new TGradatePanel(&form);
    panel->setGeometry(0, 0, 80, 30);
    panel->SetBevelOuter(vcl::TBevelCut::bvRaised);
    panel->BevelInner = vcl::TBevelCut::bvLowered;
    panel->BevelWidth = 2;
    panel->BorderWidth = 3;
    panel->SetStartColor(QColor(0, 160, 0));
    panel->SetEndColor(QColor(0, 0, 250));
    panel->SetGradatationType(TGradationType::gtLeftToRight);
    const QImage shot = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int inset = 2 + 3 + 2;
    const QImage inner =
        Filled(80 - 2 * inset, 30 - 2 * inset, TGradationType::gtLeftToRight, QColor(0, 160, 0), QColor(0, 0, 250));
    EXPECT_EQ(shot.copy(inset, inset, inner.width(), inner.height()), inner);
    // The border ring, between the bevels, is in the start colour on every side.
    for (QPoint at : {QPoint(2, 15), QPoint(77, 15), QPoint(40, 2), QPoint(40, 27), QPoint(4, 4), QPoint(75, 25)})
        EXPECT_EQ(shot.pixelColor(at), QColor(0, 160, 0)) << at.x() << "," << at.y();
    // The bevels are not: the outer one is there beside it.
    EXPECT_NE(shot.pixelColor(0, 15), QColor(0, 160, 0));
    EXPECT_NE(shot.pixelColor(6, 15), shot.pixelColor(7, 15));
}

TEST(CellSizeControl, SizesInCharactersAndPixelsAndSharesTheCornerHeading) {
    vcl::TForm form;
    auto* grid = new vcl::TStringGrid(&form);
    grid->SetColCount(4);
    grid->SetRowCount(3);
    TCellSizeControl sizes(&form);
    sizes.EachColChars().Add("24");
    sizes.EachColChars().Add("-50");
    sizes.EachRowLines().Add("2");
    sizes.EachRowLines().Add("0");
    sizes.EachRowLines().Add("-7");
    sizes.FixedColStrings().Add("角");
    sizes.FixedColStrings().Add("一");
    sizes.SetStringGrid(grid);
    const int zero = vcl::TextWidth(grid->font(), "0");
    EXPECT_EQ(grid->ColWidths(0), vcl::TextWidth(grid->font(), std::string(24, '0')) + 4);
    EXPECT_EQ(grid->ColWidths(1), 50);
    EXPECT_EQ(grid->ColWidths(2), vcl::TextWidth(grid->font(), std::string(10, '0')) + 4);
    EXPECT_GT(grid->ColWidths(2), 10 * zero - 10);
    EXPECT_EQ(grid->DefaultColWidth(), grid->ColWidths(3));
    const int line = QFontMetrics(grid->font()).height() + 2;
    EXPECT_EQ(grid->RowHeights(0), 2 * line + 2);
    EXPECT_EQ(grid->RowHeights(1), line + 2);  // the default of one line
    EXPECT_EQ(grid->RowHeights(2), 7);
    // The corner heading is shared: an empty row list takes it, a change to either
    // reaches the other and the cell.
    EXPECT_EQ(sizes.FixedRowStrings().Count(), 1);
    EXPECT_EQ(grid->Cells(1, 0), "一");
    sizes.FixedRowStrings().Put(0, "隅");
    EXPECT_EQ(sizes.FixedColStrings().Get(0), "隅");
    EXPECT_EQ(grid->Cells(0, 0), "隅");
    sizes.FixedRowStrings().Add("行");
    EXPECT_EQ(grid->Cells(0, 1), "行");
    // Defaults of 0 are fixed pixel sizes; changing a list resizes at once.
    sizes.SetDefaultColChars(0);
    EXPECT_EQ(grid->ColWidths(3), 64);
    sizes.SetDefaultRowLines(0);
    EXPECT_EQ(grid->RowHeights(1), 24);
    sizes.EachColChars().Put(1, "0");
    EXPECT_EQ(grid->ColWidths(1), 64);
    // A code that is no integer is the conversion error.
    EXPECT_THROW(sizes.EachColChars().Put(0, "wide"), vcl::EConvertError);
}

TEST(CellSizeControl, KeepsItsValuesUntilAGridIsSetAndForgetsAGridThatGoes) {
    TCellSizeControl sizes;
    sizes.EachColChars().Add("-33");
    sizes.SetDefaultColChars(-20);
    auto* grid = new vcl::TStringGrid(nullptr);
    sizes.SetStringGrid(grid);
    EXPECT_EQ(grid->ColWidths(0), 33);
    EXPECT_EQ(grid->ColWidths(1), 20);
    delete grid;
    EXPECT_EQ(sizes.StringGrid(), nullptr);
    sizes.EachColChars().Add("5");  // nothing to size, nothing fails
}

}  // namespace
