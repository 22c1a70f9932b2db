#include "desktop/photocheck/ext_grid2.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/photocheck/grid_testing.h"
#include "platform/qt/screen_cursors.h"

namespace {

using ExtGrid2::TCellAtr;
using ExtGrid2::TExtGrid2;
using grid_testing::Key;

TEST(ExtGrid2Lines, LinesAreTheCRLFPartsOfTheCellAndAreWrittenAsFour) {
    TExtGrid2 grid(nullptr);
    struct Case {
        const char* cell;
        int line;
        const char* text;
    };
    for (const Case& c : {Case{"a\r\nb", 0, "a"}, Case{"a\r\nb", 1, "b"}, Case{"a\r\nb", 2, ""}, Case{"a", 3, ""},
                          Case{"\r\n\r\nc", 2, "c"}}) {
        grid.SetCells(1, 1, c.cell);
        EXPECT_EQ(grid.LineText(1, 1, c.line), c.text) << c.cell << " " << c.line;
    }
    grid.SetCells(1, 1, "x");
    grid.SetLineText(1, 1, "new", 2);
    EXPECT_EQ(grid.Cells(1, 1), "x\r\n\r\nnew\r\n");
    grid.SetLineText(1, 1, "y", 0);
    EXPECT_EQ(grid.Cells(1, 1), "y\r\n\r\nnew\r\n");
    grid.SetLineText(1, 1, "z", 4);  // no such line
    EXPECT_EQ(grid.Cells(1, 1), "y\r\n\r\nnew\r\n");
}

TEST(ExtGrid2Lines, DefaultsLimitsAndTheFormsAttributes) {
    TExtGrid2 grid(nullptr);
    EXPECT_EQ(grid.Options(), 25615u);
    EXPECT_EQ(grid.ColMax(), -1);
    grid.SetColCount(4);
    grid.SetRowCount(3);
    for (auto [set, want] : {std::pair{-5, -1}, {2, 2}, {99, 3}}) {
        grid.SetColMax(set);
        EXPECT_EQ(grid.ColMax(), want) << set;
    }
    grid.SetRowMax(99);
    EXPECT_EQ(grid.RowMax(), 2);
    TCellAtr a;
    grid.GetCellAtr(1, 1, a);
    EXPECT_EQ(a.LineCount, 1);
    EXPECT_EQ(a.Position[3], 3.0);
    EXPECT_EQ(a.CellColor, grid.DefaultCellColor);
    grid.OnSetCellAtr = [](QWidget*, int, int, TCellAtr& atr) { atr.LineCount = 9; };
    grid.GetCellAtr(0, 1, a);
    EXPECT_EQ(a.LineCount, 4);
    EXPECT_NE(a.CellColor, grid.DefaultCellColor);  // a fixed cell

    grid.SetColMax(2);
    EXPECT_TRUE(grid.SelectCell(2, 1));
    EXPECT_FALSE(grid.SelectCell(3, 1));
    EXPECT_FALSE(grid.SelectCell(0, 1));
    EXPECT_FALSE(grid.SelectCell(1, 0));
    grid.OnSelectCell = [](QWidget*, int c, int, bool& can) { can = c != 1; };
    EXPECT_FALSE(grid.SelectCell(1, 2));
}

// A shown form with a grid of 4 x 4 cells (one fixed row and column): (1,1) has two
// lines, (2,1) three, the others one.
struct GridForm : ::testing::Test {
    GridForm() {
        form.resize(420, 320);
        grid = new TExtGrid2(&form);
        grid->setGeometry(0, 0, 400, 300);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        grid->SetColWidth(1, 90);
        for (int r = 1; r < 4; ++r) grid->SetRowHeight(r, 4 * grid->LineUnit());
        grid->OnSetCellAtr = [](QWidget*, int c, int r, TCellAtr& a) {
            if (c == 1 && r == 1) a.LineCount = 2;
            if (c == 2 && r == 1) a.LineCount = 3;
        };
        grid->OnCRLIn = [this](QWidget*, int c, int r, int l) { log += "in " + Pos(c, r, l) + ";"; };
        grid->OnCRLOut = [this](QWidget*, int c, int r, int l) { log += "out " + Pos(c, r, l) + ";"; };
        grid->SetCells(1, 1, "first\r\nsecond");
        grid->SetCells(1, 2, "below");
    }
    static std::string Pos(int c, int r, int l) {
        return std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(l);
    }
    QLineEdit* Edit() const { return grid->Editor(); }
    std::string EditText() const { return Edit()->text().toStdString(); }
    // Shows the form, the grid focused.
    void Focus() {
        if (!form.isVisible()) {
            form.show();
            form.activateWindow();
            QApplication::processEvents();
        }
        if (Edit() && Edit()->hasFocus()) return;
        grid->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(Edit() && Edit()->isVisible() && Edit()->hasFocus());
    }
    // Where the grid stands: column, row and line.
    std::string At() const { return Pos(grid->Col(), grid->Row(), grid->CurrentLine()); }

    vcl::TForm form;
    TExtGrid2* grid;
    std::string log;
};

TEST_F(GridForm, UpAndDownWalkTheLinesAndCrossIntoTheNeighbouringCells) {
    Focus();
    EXPECT_EQ(log, "in 1,1,0;");
    EXPECT_EQ(EditText(), "first");
    EXPECT_EQ(Edit()->selectedText(), "first");
    Key(Edit(), Qt::Key_Down);
    EXPECT_EQ(At(), "1,1,1");
    EXPECT_EQ(EditText(), "second");
    // The editor covers the line: one text line down, one line of the font high.
    const QRect cell = grid->CellRect(1, 1);
    EXPECT_EQ(Edit()->geometry().top(), cell.top() + grid->LineUnit());
    EXPECT_EQ(Edit()->width(), cell.width());
    Key(Edit(), Qt::Key_Down);
    EXPECT_EQ(At(), "1,2,0");
    EXPECT_EQ(EditText(), "below");
    // Up from the first line lands on the last line of the cell above.
    Key(Edit(), Qt::Key_Up);
    EXPECT_EQ(At(), "1,1,1");
    Key(Edit(), Qt::Key_Up);
    Key(Edit(), Qt::Key_Up);  // nothing above the first data row
    EXPECT_EQ(At(), "1,1,0");
    EXPECT_EQ(log, "in 1,1,0;out 1,1,0;in 1,1,1;out 1,1,1;in 1,2,0;out 1,2,0;in 1,1,1;out 1,1,1;in 1,1,0;");
    // With Ctrl the rows move and the line is kept as far as the cell has it.
    Key(Edit(), Qt::Key_Down);
    Key(Edit(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(At(), "1,2,0");
    Key(Edit(), Qt::Key_Down, Qt::ControlModifier);
    Key(Edit(), Qt::Key_Down);
    Key(Edit(), Qt::Key_Down);  // the last row: nowhere to go
    EXPECT_EQ(At(), "1,3,0");
    EXPECT_TRUE(Edit()->hasFocus());
}

TEST_F(GridForm, WithoutSameCRLInCtrlEveryEntryIsReported) {
    Focus();
    grid->SetEditorMode(true);  // placed again on the same line
    grid->SetEditorMode(true);
    EXPECT_EQ(log, "in 1,1,0;in 1,1,0;in 1,1,0;");  // shown, then placed twice
    log.clear();
    Key(Edit(), Qt::Key_Down);
    Key(Edit(), Qt::Key_Up);
    EXPECT_EQ(log, "out 1,1,0;in 1,1,1;out 1,1,1;in 1,1,0;");
}

TEST_F(GridForm, WithSameCRLInCtrlOnlyALineLeftOrAnotherLineIsReported) {
    grid->SameCRLInCtrl = true;
    Focus();
    grid->SetEditorMode(true);
    grid->SetEditorMode(true);
    EXPECT_EQ(log, "in 1,1,0;");
    Key(Edit(), Qt::Key_Down);
    grid->SetEditorMode(true);
    EXPECT_EQ(log, "in 1,1,0;out 1,1,0;in 1,1,1;");
    // Leaving the grid leaves the line and hides the editor; coming back enters it.
    log.clear();
    auto* other = new QLineEdit(&form);
    other->setGeometry(405, 0, 10, 10);
    other->show();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(log, "out 1,1,1;");
    EXPECT_FALSE(Edit()->isVisible());
    Focus();
    EXPECT_EQ(log, "out 1,1,1;in 1,1,1;");
}

TEST_F(GridForm, ReturnLeavesTheLineAndMovesOnlyWhenAsked) {
    Focus();
    log.clear();
    Key(Edit(), Qt::Key_Return);
    EXPECT_EQ(log, "out 1,1,0;");
    EXPECT_EQ(At(), "1,1,0");
    int returns = 0;
    grid->OnReturn = [&](QWidget*) { ++returns; };
    grid->ReturnMove = true;
    Focus();
    const char* walk[] = {"1,1,1", "2,1,0", "2,1,1", "2,1,2", "3,1,0", "1,2,0", "2,2,0", "3,2,0", "1,3,0", "2,3,0",
                          "3,3,0", "3,3,0"};
    for (const char* want : walk) {
        Key(Edit(), Qt::Key_Return);
        EXPECT_EQ(At(), want);
    }
    EXPECT_EQ(returns, 12);
    // Escape goes to the form when it asks for it.
    bool escaped = false;
    grid->OnEscape = [&](QWidget*) { escaped = true; };
    Key(Edit(), Qt::Key_Escape);
    EXPECT_TRUE(escaped);
}

TEST_F(GridForm, SidewaysKeysMoveByColumnsWithinTheLimits) {
    Focus();
    int asked = 0;
    grid->OnSelectCell = [&](QWidget*, int, int, bool&) { ++asked; };
    Key(Edit(), Qt::Key_Down);  // line 1 of (1,1)
    Key(Edit(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(At(), "2,1,1");
    EXPECT_EQ(asked, 1);  // the form is asked once a move
    Key(Edit(), Qt::Key_Left, Qt::ControlModifier);
    Key(Edit(), Qt::Key_Left, Qt::ControlModifier);  // no data column further left
    EXPECT_EQ(At(), "1,1,1");
    grid->ReturnRight = true;
    grid->ReturnMove = true;  // Return goes right, not down the lines
    Key(Edit(), Qt::Key_Return);
    EXPECT_EQ(At(), "2,1,1");
    grid->SetColMax(2);
    Key(Edit(), Qt::Key_Return);
    EXPECT_EQ(At(), "2,1,1");
    // A plain arrow moves the caret, and the cell only from that end of the text.
    grid->SetColMax(-1);
    grid->SetCells(3, 1, "abc");
    Key(Edit(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(At(), "3,1,0");
    Edit()->setCursorPosition(1);
    Key(Edit(), Qt::Key_Left);
    EXPECT_EQ(Edit()->cursorPosition(), 0);
    EXPECT_EQ(At(), "3,1,0");
    Key(Edit(), Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridForm, EditingALineRebuildsTheCellFromItsLines) {
    grid->SetCells(1, 1, "a\r\nb\r\nbeyond");
    Focus();
    Key(Edit(), Qt::Key_Down);
    Key(Edit(), Qt::Key_End);
    grid_testing::Type(Edit(), "x");
    EXPECT_EQ(grid->Cells(1, 1), "a\r\nbx");
    EXPECT_TRUE(grid->Modified);
    // Shift+Return, with the caret at the end and nothing selected, selects nothing;
    // else it selects all. It moves nowhere.
    Key(Edit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Edit()->selectedText(), "");
    Edit()->setCursorPosition(1);
    Key(Edit(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Edit()->selectedText(), "bx");
    // Without the editor always shown, a character typed on the grid opens it.
    grid->SetOptions(grid->Options() & ~vcl::goAlwaysShowEditor);
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(Edit()->isVisible());
    grid_testing::Type(grid, "z");
    EXPECT_TRUE(Edit()->isVisible());
    EXPECT_EQ(grid->Cells(1, 1), "a\r\nz");
    EXPECT_EQ(At(), "1,1,1");
}

TEST_F(GridForm, APressChoosesTheLineAndTheLimitsKeepTheSelection) {
    Focus();
    const QRect cell = grid->CellRect(1, 1);
    // The second line of the current cell, below its editor.
    grid_testing::Click(grid->viewport(), QPoint(cell.left() + 5, cell.top() + grid->LineUnit() * 3 / 2));
    EXPECT_EQ(At(), "1,1,1");
    EXPECT_EQ(EditText(), "second");
    EXPECT_TRUE(Edit()->hasFocus());
    EXPECT_EQ(log, "in 1,1,0;out 1,1,0;in 1,1,1;");
    grid->SetRowMax(2);
    grid_testing::Click(grid->viewport(), grid->CellRect(2, 3).center());
    EXPECT_EQ(At(), "1,1,1");
    grid_testing::Click(grid->viewport(), grid->CellRect(2, 2).center());
    EXPECT_EQ(At(), "2,2,0");
    grid->ClickCell(3, 1);
    QApplication::processEvents();
    EXPECT_EQ(At(), "3,1,0");
}

TEST(ExtGrid2Painting, ACellWithTwoLinesShowsExactlyTwoLines) {
    TExtGrid2 grid(nullptr);
    grid.SetColWidth(0, 20);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    grid.setFont(font);
    grid.resize(200, 120);
    grid.SetScrollBars(vcl::TScrollStyle::ssNone);
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetColWidth(1, 150);
    grid.SetRowHeight(1, 4 * grid.LineUnit());
    grid.SetCells(1, 1, "MMMM\r\nMMMM\r\nMMMM\r\nMMMM");
    grid.OnSetCellAtr = [](QWidget*, int c, int r, TCellAtr& a) {
        if (c != 1 || r != 1) return;
        a.LineCount = 2;
        a.CellColor = Qt::white;
        a.FontColor = {Qt::black, Qt::blue, Qt::black, Qt::black};
    };
    const QImage shot = grid.grab().toImage();
    const QRect cell = grid.CellRect(1, 1).translated(grid.viewport()->pos());
    // Dark pixels of a colour in each band of one text line across the cell.
    auto inkIn = [&](int band, bool blue) {
        int n = 0;
        for (int y = cell.top() + band * grid.LineUnit(); y < cell.top() + (band + 1) * grid.LineUnit(); ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x) {
                const QColor p(shot.pixel(x, y));
                if (p.red() < 90 && p.green() < 90 && (blue ? p.blue() > 160 : p.blue() < 90)) ++n;
            }
        return n;
    };
    EXPECT_GT(inkIn(0, false), 0);
    EXPECT_EQ(inkIn(0, true), 0);
    EXPECT_GT(inkIn(1, true), 0);
    EXPECT_EQ(inkIn(1, false), 0);
    for (int band : {2, 3})
        for (int y = cell.top() + band * grid.LineUnit(); y < cell.top() + (band + 1) * grid.LineUnit(); ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x)
                ASSERT_EQ(QColor(shot.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
}

// The program's row and column move cursors: drawn as arrows up and down, and left and
// right, and shown over the fixed cells while moving rows or columns is on.
TEST_F(GridForm, TheMoveCursorsShowOverTheFixedCellsWhileMovingIsOn) {
    const int rowIndex = CursorRowMove();
    const int colIndex = CursorColMove();
    ASSERT_GE(rowIndex, 256);
    ASSERT_GE(colIndex, 256);
    ASSERT_NE(rowIndex, colIndex);
    const QCursor row = platform::qt::ScreenCursor(rowIndex);
    const QCursor col = platform::qt::ScreenCursor(colIndex);
    const QImage rowImage = row.pixmap().toImage();
    const QImage colImage = col.pixmap().toImage();
    ASSERT_EQ(rowImage.size(), QSize(32, 32));
    ASSERT_EQ(colImage.size(), QSize(32, 32));
    EXPECT_EQ(row.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(col.hotSpot(), QPoint(16, 16));
    // Tips at the top and bottom for rows, at the left and right for columns.
    for (QPoint tip : {QPoint(16, 4), QPoint(16, 28)}) {
        EXPECT_EQ(QColor::fromRgba(rowImage.pixel(tip)), QColor(Qt::black)) << tip.x() << "," << tip.y();
        EXPECT_EQ(qAlpha(colImage.pixel(tip)), 0) << tip.x() << "," << tip.y();
    }
    for (QPoint tip : {QPoint(4, 16), QPoint(28, 16)}) {
        EXPECT_EQ(QColor::fromRgba(colImage.pixel(tip)), QColor(Qt::black)) << tip.x() << "," << tip.y();
        EXPECT_EQ(qAlpha(rowImage.pixel(tip)), 0) << tip.x() << "," << tip.y();
    }

    QWidget* view = grid->viewport();
    auto moveTo = [&](int c, int r) {
        grid_testing::Mouse(view, QEvent::MouseMove, grid->CellRect(c, r).center());
        return view->testAttribute(Qt::WA_SetCursor) ? view->cursor().pixmap().toImage() : QImage();
    };
    EXPECT_TRUE(moveTo(0, 2).isNull());  // moving is off
    grid->SetOptions(grid->Options() | platform::vcl::goRowMoving | platform::vcl::goColMoving);
    EXPECT_EQ(moveTo(0, 2), rowImage);
    EXPECT_EQ(view->cursor().hotSpot(), QPoint(16, 16));
    EXPECT_EQ(moveTo(2, 0), colImage);
    EXPECT_TRUE(moveTo(2, 2).isNull());
    EXPECT_TRUE(moveTo(0, 0).isNull());
}

}  // namespace
