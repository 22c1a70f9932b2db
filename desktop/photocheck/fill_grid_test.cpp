#include "desktop/photocheck/fill_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <vector>

#include "desktop/photocheck/grid_testing.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/messages.h"

namespace {

const QColor kCell(200, 230, 200);
const QColor kLine(255, 0, 0);

// A grid of three 40-pixel columns (one fixed) and a fixed row of 20 pixels over data
// rows of alternating heights, filled by the component in colours of its own.
struct FilledGrid : ::testing::Test {
    FilledGrid() {
        form.resize(240, 330);
        grid = new vcl::TStringGrid(&form);
        grid->setGeometry(0, 0, 200, 300);
        grid->SetScrollBars(vcl::TScrollStyle::ssNone);
        grid->SetColCount(3);
        grid->SetRowCount(5);
        for (int c = 0; c < 3; ++c) grid->SetColWidth(c, 40);
        grid->SetRowHeight(0, 20);
        for (int r = 1; r < 5; ++r) grid->SetRowHeight(r, r % 2 ? 12 : 24);
        fill.SetStringGrid(grid);
        fill.SetCellColor(kCell);
        fill.SetLineColor(kLine);
        form.show();
        QApplication::processEvents();
    }
    QImage Shot() const { return grid->grab().toImage(); }
    // From the widget's picture to the client area's coordinates.
    QPoint Client(QPoint At) const { return At + grid->viewport()->pos(); }
    // The rows of fill-line pixels down a column of the picture, below a client y.
    std::vector<int> LinesDown(const QImage& shot, int x, int fromY) const {
        std::vector<int> ys;
        for (int y = Client({0, fromY}).y(); y < Client({0, grid->viewport()->height()}).y(); ++y)
            if (QColor(shot.pixel(Client({x, 0}).x(), y)) == kLine) ys.push_back(y);
        return ys;
    }
    static int CellPixels(const QImage& shot, const QColor& colour = kCell) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (QColor(shot.pixel(x, y)) == colour) ++n;
        return n;
    }

    vcl::TForm form;
    vcl::TStringGrid* grid;
    TFillGrid fill{nullptr};
};

TEST_F(FilledGrid, BlankRowsRepeatTheGridsRowHeightsDownToTheBottom) {
    const QImage shot = Shot();
    const QRect last = grid->CellRect(1, 4);
    const std::vector<int> lines = LinesDown(shot, last.center().x(), last.bottom() + 2);
    ASSERT_GE(lines.size(), 6u);
    // Each blank row's bottom edge, one pixel of line between the rows.
    std::vector<int> heights;
    int top = Client({0, last.top() + last.height() + 1}).y();
    for (int y : lines) {
        heights.push_back(y - top);
        top = y + 1;
    }
    for (size_t i = 0; i < heights.size(); ++i) EXPECT_EQ(heights[i], i % 2 ? 24 : 12) << i;
    // Inside, the cell colour; in the fixed column, the fixed pattern.
    const QPoint inside = Client({last.center().x(), last.bottom() + 8});
    EXPECT_EQ(QColor(shot.pixel(inside)), kCell);
    EXPECT_EQ(QColor(shot.pixel(Client({20, last.bottom() + 8}))), grid->palette().color(QPalette::Button));
    // The fill reaches the bottom of the client area.
    EXPECT_GE(lines.back(), Client({0, grid->viewport()->height() - 25}).y());
}

TEST_F(FilledGrid, BlankColumnsRepeatTheDataColumnsBesideTheFixedRow) {
    fill.SetDefaultRowHeight(30);
    const QImage shot = Shot();
    const QRect head = grid->CellRect(2, 0);
    const int right = head.left() + head.width() + 1;  // the first blank column
    // Beside the fixed row a fixed cell, beside a data row a blank one, 40 pixels wide.
    EXPECT_EQ(QColor(shot.pixel(Client({right + 20, head.center().y()}))), grid->palette().color(QPalette::Button));
    const int y = Client({0, grid->CellRect(1, 2).center().y()}).y();
    std::vector<int> xs;
    for (int x = Client({right, 0}).x(); x < Client({grid->viewport()->width(), 0}).x(); ++x)
        if (QColor(shot.pixel(x, y)) == kLine) xs.push_back(x);
    ASSERT_GE(xs.size(), 1u);
    EXPECT_EQ(xs[0], Client({right + 40, 0}).x());
    // Below the last row the blank rows take the default height.
    const QRect last = grid->CellRect(1, 4);
    const std::vector<int> lines = LinesDown(shot, last.center().x(), last.bottom() + 2);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1] - lines[0], 31);
}

TEST_F(FilledGrid, RowsThatFillTheGridLeaveNothingToFill) {
    grid->SetRowCount(40);
    grid->SetColWidth(2, 200);  // the last column is cut: no blank columns either
    EXPECT_EQ(CellPixels(Shot()), 0);
    grid->SetRowCount(2);
    EXPECT_GT(CellPixels(Shot()), 0);
}

TEST_F(FilledGrid, NothingIsFilledWhileARowIsDraggedByItsFixedCell) {
    grid->SetOptions(grid->Options() | vcl::goRowMoving);
    const QPoint fixedCell = grid->CellRect(0, 2).center();
    grid_testing::Mouse(grid->viewport(), QEvent::MouseButtonPress, fixedCell);
    EXPECT_TRUE(fill.Moving());
    EXPECT_EQ(CellPixels(Shot()), 0);
    // The request to fill again waits for the drag too.
    vcl::SendMessage(grid, TFillGrid::WM_FILLCELLS, 0, 0);
    EXPECT_EQ(CellPixels(Shot()), 0);
    grid_testing::Mouse(grid->viewport(), QEvent::MouseButtonRelease, fixedCell);
    EXPECT_FALSE(fill.Moving());
    EXPECT_GT(CellPixels(Shot()), 0);
    // A press on a data cell starts no drag.
    grid_testing::Mouse(grid->viewport(), QEvent::MouseButtonPress, grid->CellRect(1, 2).center());
    EXPECT_FALSE(fill.Moving());
}

TEST_F(FilledGrid, AGridThatGoesIsForgottenAndAnotherCanBeServed) {
    auto* other = new vcl::TStringGrid(&form);
    other->setGeometry(0, 0, 100, 100);
    other->SetScrollBars(vcl::TScrollStyle::ssNone);
    other->SetRowCount(2);
    fill.SetStringGrid(other);
    EXPECT_EQ(CellPixels(Shot()), 0);  // the first grid is no longer filled
    EXPECT_GT(CellPixels(other->grab().toImage()), 0);
    delete other;
    EXPECT_EQ(fill.StringGrid(), nullptr);
    fill.SetCellColor(Qt::blue);
    fill.SetStringGrid(grid);
    EXPECT_EQ(fill.StringGrid(), grid);
    EXPECT_GT(CellPixels(Shot(), Qt::blue), 0);
}

}  // namespace
