/*
 * Checks the grid's current-cell movement, in-place editing and fixed-count handling through its
 * public interface. Synthetic key events go straight to the grid or its editor, so moves, typing
 * and committing run through the real handlers. The fixture gives the first two tests a shown grid
 * of ten columns by twenty rows; the last test uses a subclass that records painted cells and is
 * rendered by grab() without being shown.
 */
#include "platform/vcl/grids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <set>
#include <utility>

namespace platform::vcl {
namespace {

void Press(QWidget* w, Qt::Key key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
}

struct GridTest : ::testing::Test {
    GridTest() {
        grid.resize(200, 120);
        grid.SetColCount(10);
        grid.SetRowCount(20);
        grid.SetDefaultColWidth(40);
        grid.SetDefaultRowHeight(20);
        grid.show();
        grid.setFocus();
        // Lets Qt deliver the pending show and layout events, so the visible-cell counts rest on
        // the real viewport size.
        QApplication::processEvents();
    }
    TStringGrid grid{nullptr};
};

TEST_F(GridTest, ArrowsMoveTheCurrentCellWithinTheScrollableCellsAndScrollIt) {
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    Press(&grid, Qt::Key_Left);  // the fixed column is never current
    EXPECT_EQ(grid.Col(), 1);
    // Eight steps from column 1 reach 9, the last of ten; ten columns of 40 cannot fit in 200
    // pixels, so the origin must move.
    for (int i = 0; i < 8; ++i) Press(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 9);
    EXPECT_GT(grid.LeftCol(), 1);
    EXPECT_LE(grid.Col(), grid.LeftCol() + grid.VisibleColCount() - 1);
    std::vector<std::pair<int, int>> asked;
    grid.OnSelectCell = [&](QWidget*, int c, int r, bool& can) {
        asked.emplace_back(c, r);
        can = r != 3;
    };
    Press(&grid, Qt::Key_Down);
    Press(&grid, Qt::Key_Down);  // refused
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{9, 2}, {9, 3}}));
}

TEST_F(GridTest, CellsAreEditedInPlaceOnlyWithTheEditingOption) {
    grid.SetCells(1, 1, "old");
    Press(&grid, Qt::Key_F2);
    EXPECT_FALSE(grid.EditorMode());
    grid.SetOptions(grid.Options() | goEditing);
    std::vector<std::string> set;
    grid.OnSetEditText = [&](QWidget*, int, int, const std::string& v) { set.push_back(v); };
    Press(&grid, Qt::Key_A, "a");  // typing starts the editor with the character
    ASSERT_TRUE(grid.EditorMode());
    EXPECT_EQ(grid.InplaceEditor()->geometry(), grid.CellRect(1, 1));
    // The b lands after the a because a character that opened the editor is not selected.
    Press(grid.InplaceEditor(), Qt::Key_B, "b");
    Press(grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), "ab");
    Press(&grid, Qt::Key_F2);
    Press(grid.InplaceEditor(), Qt::Key_X, "x");
    Press(grid.InplaceEditor(), Qt::Key_Escape);  // dropped
    EXPECT_EQ(grid.Cells(1, 1), "ab");
    Press(&grid, Qt::Key_F2);
    // F2 selects the whole text; End drops the selection so that c is appended instead of
    // replacing ab.
    Press(grid.InplaceEditor(), Qt::Key_End);
    Press(grid.InplaceEditor(), Qt::Key_C, "c");
    grid.SetOptions(grid.Options() & ~goEditing);  // the editor closes, keeping its text
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 1), "abc");
    // Only the two kept edits are reported; the one ended by Escape is not.
    EXPECT_EQ(set, (std::vector<std::string>{"ab", "abc"}));
}

// Records the cells it draws.
struct DrawnGrid : TStringGrid {
    DrawnGrid() : TStringGrid(nullptr) {}
    std::set<std::pair<int, int>> drawn;

protected:
    void DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) override {
        drawn.emplace(Col, Row);
        TStringGrid::DrawCell(Painter, Col, Row, Rect);
    }
};

TEST(GridFixedCounts, ANewCountMovesTheOriginAndTheCurrentCellSoColumnZeroShows) {
    DrawnGrid grid;
    grid.resize(300, 120);
    grid.SetColCount(3);
    grid.SetRowCount(4);
    grid.SetDefaultColWidth(60);
    grid.SetDefaultRowHeight(20);
    grid.FixedCols = 0;
    EXPECT_EQ(grid.FixedCols, 0);
    EXPECT_EQ(grid.LeftCol(), 0);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.CellRect(0, 1), QRect(0, 21, 60, 20));
    grid.grab();
    EXPECT_TRUE(grid.drawn.count({0, 0}));  // the header of column 0
    EXPECT_TRUE(grid.drawn.count({0, 1}));
    // Clicking column 0 makes it current; a fixed row added later keeps it shown.
    grid.MoveCell(2, 3);
    // A new row count resets the column as well, so the current cell goes from (2, 3) to (0, 2).
    grid.FixedRows = 2;
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(0, 2));
    grid.FixedCols = -1;  // taken as none
    EXPECT_EQ(grid.FixedCols, 0);
    grid.FixedCols = 1;
    EXPECT_EQ(QPoint(grid.LeftCol(), grid.Col()), QPoint(1, 1));
}

}  // namespace
}  // namespace platform::vcl
