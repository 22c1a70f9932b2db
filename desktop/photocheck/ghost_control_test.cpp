/*
 * Checks the overlay first without a window, on the haunting lists and the cell text, and then in
 * a shown form driven by key presses. OverlayForm builds that form and connects the edit box's
 * keys to KeyDown and OnHidden back to FollowGrid, so a move that hides the control brings it up
 * again on the new cell. The tests read the result from the control's position as column, row and
 * line, from its text and from the grid's cells.
 */
#include "desktop/photocheck/ghost_control.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/photocheck/ext_grid2.h"
#include "desktop/photocheck/grid_testing.h"
#include "platform/vcl/stdctrls.h"

namespace {

using grid_testing::Key;

void SetList(vcl::TStringList& List, std::initializer_list<const char*> Entries) {
    List.Clear();
    for (const char* e : Entries) List.Add(e);
}

TEST(GhostControlHaunting, TheListsNameTheCellsAndMinusOneStandsForAll) {
    TGhostControl ghost(nullptr);
    // Asked before the lists have entries, so it also covers the guard that keeps the first entry
    // from being read in an empty list.
    EXPECT_FALSE(ghost.IsHaunted(1, 1));  // both lists empty
    SetList(ghost.HauntRows, {"-1"});
    SetList(ghost.HauntCols, {"2"});
    struct Case {
        int col, row;
        bool haunted;
    };
    // With rows "-1" and columns "2", column 2 matches in row 1 and row 7 alike, while columns 1
    // and 3 match in no row.
    for (const Case& c : {Case{2, 1, true}, Case{2, 7, true}, Case{1, 1, false}, Case{3, 2, false}})
        EXPECT_EQ(ghost.IsHaunted(c.col, c.row), c.haunted) << c.col << "," << c.row;
    SetList(ghost.HauntRows, {"1", "x", "3"});  // an unreadable entry counts as 0
    SetList(ghost.HauntCols, {"-1", "4"});
    // Row 0 is haunted through the entry "x", and row 2 is in no entry. Column 5 passes because -1
    // stands first in the column list.
    for (const Case& c : {Case{5, 1, true}, Case{5, 0, true}, Case{5, 3, true}, Case{5, 2, false}})
        EXPECT_EQ(ghost.IsHaunted(c.col, c.row), c.haunted) << c.col << "," << c.row;
    ghost.HauntCols.Clear();
    EXPECT_FALSE(ghost.IsHaunted(5, 1));
    EXPECT_EQ(ghost.GridKind(), 0);
}

TEST(GhostControlHaunting, CellTextIsALineOfAMultiLineGridAndTheWholeCellOtherwise) {
    vcl::TStringGrid plain(nullptr);
    ExtGrid2::TExtGrid2 grid2(nullptr);
    TExtGrid3 grid3(nullptr);
    struct Case {
        vcl::TStringGrid* grid;
        int kind;
        int lines;
        const char* line1;
        const char* written;
    };
    for (const Case& c : {Case{&plain, 0, 2, "a\r\nb", "x"}, Case{&grid2, 2, 1, "a\r\nb", "x"},
                          Case{&grid2, 2, 2, "b", "x\r\nb\r\n\r\n"}, Case{&grid3, 3, 2, "b", "x\r\nb\r\n\r\n"}}) {
        TGhostControl ghost(nullptr);
        ghost.SetStringGrid(c.grid);
        ghost.NumLines = c.lines;
        // Set again for each case, because grid2 is used twice and the case before has overwritten
        // the cell.
        c.grid->SetCells(1, 1, "a\r\nb");
        EXPECT_EQ(ghost.GridKind(), c.kind);
        EXPECT_EQ(ghost.CellText(1, 1, 1), c.line1) << c.kind << " " << c.lines;
        ghost.SetCellText(1, 1, "x", 0);
        EXPECT_EQ(c.grid->Cells(1, 1), c.written) << c.kind << " " << c.lines;
    }
}

// A shown form with a plain grid of 4 x 4 cells, every data cell haunted by an edit box
// that the form wires as it would: its keys to the component, and the control following
// the grid whenever it is hidden.
template <class Grid>
struct OverlayForm {
    OverlayForm() {
        form.resize(420, 320);
        grid = new Grid(&form);
        grid->setGeometry(10, 10, 400, 300);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        // Each data cell holds its column followed by its row, so cell 2,1 reads "21" and a wrong
        // cell shows at once in the text.
        for (int c = 1; c < 4; ++c)
            for (int r = 1; r < 4; ++r) grid->SetCells(c, r, std::to_string(c) + std::to_string(r));
        edit = new vcl::TEdit(&form);
        ghost.SetStringGrid(grid);
        ghost.SetWinControl(edit);
        SetList(ghost.HauntCols, {"-1"});
        SetList(ghost.HauntRows, {"-1"});
        edit->OnKeyDown = [this](QWidget*, vcl::WORD& k, vcl::TShiftState s) { ghost.KeyDown(k, s); };
        // MoveToLine leaves the control hidden and ends here; with follow on, FollowGrid lays it
        // over the cell the grid has moved to.
        ghost.OnHidden = [this](TGhostControl* g) {
            ++hidden;
            if (follow) g->FollowGrid();
        };
        ghost.OnEmerged = [this](TGhostControl*) { ++emerged; };
        // The form has to be shown and active before the grid can take the focus, and FollowGrid
        // needs the grid, the control or no widget to have it. The last call brings the control up
        // for the first time.
        form.show();
        form.activateWindow();
        QApplication::processEvents();
        grid->setFocus();
        QApplication::processEvents();
        ghost.FollowGrid();
    }
    // The cell the control stands on, with its line.
    std::string At() const {
        return std::to_string(ghost.ShownCol()) + "," + std::to_string(ghost.ShownRow()) + "," +
               std::to_string(ghost.Line());
    }
    std::string Text() const { return edit->Text(); }

    vcl::TForm form;
    Grid* grid;
    vcl::TEdit* edit;
    // Declared after form, so it is destroyed before the form and the widgets in it.
    TGhostControl ghost{nullptr};
    bool follow = true;
    int hidden = 0;
    int emerged = 0;
};

TEST(GhostControlKeys, TheControlCoversTheCellAndRightTakesTheCaretToTheEndFirst) {
    OverlayForm<vcl::TStringGrid> f;
    ASSERT_TRUE(f.edit->isVisible());
    EXPECT_EQ(f.At(), "1,1,0");
    EXPECT_EQ(f.Text(), "11");
    EXPECT_TRUE(f.edit->hasFocus());
    EXPECT_EQ(f.edit->selectedText(), "11");
    EXPECT_EQ(f.emerged, 1);
    const QRect cell = f.grid->CellRect(1, 1);
    // The edit box is a child of the form, so the cell's corner is mapped from the viewport to the
    // form before the two are compared.
    EXPECT_EQ(f.edit->geometry().topLeft(), f.grid->viewport()->mapTo(&f.form, cell.topLeft()));
    EXPECT_EQ(f.edit->width(), cell.width());

    // The text has 6 characters with the caret at 2: the first Right moves the caret to 6, the
    // second finds it at the end and goes to column 2.
    f.edit->SetText("typed ");
    f.edit->setCursorPosition(2);
    Key(f.edit, Qt::Key_Right);
    EXPECT_EQ(f.edit->cursorPosition(), 6);
    EXPECT_EQ(f.At(), "1,1,0");
    Key(f.edit, Qt::Key_Right);
    EXPECT_EQ(f.At(), "2,1,0");
    EXPECT_EQ(f.grid->Col(), 2);
    EXPECT_EQ(f.Text(), "21");
    EXPECT_EQ(f.grid->Cells(1, 1), "typed");  // given back, trimmed
    // With Ctrl the column changes at once; Left stops at the first data column.
    f.edit->setCursorPosition(1);
    Key(f.edit, Qt::Key_Left, Qt::ControlModifier);
    // Column 1 is the first data column, so this second press changes nothing.
    Key(f.edit, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(f.At(), "1,1,0");
    // Shift alone leaves the key to the edit box.
    vcl::WORD key = vcl::VK_RIGHT;
    // Called directly, because the key value shows whether the component used it: it would be 0
    // then.
    f.ghost.KeyDown(key, vcl::ssShift);
    EXPECT_EQ(key, vcl::VK_RIGHT);
    f.ghost.RightMoves = false;
    // Ctrl skips the caret test but not the RightMoves switch.
    Key(f.edit, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(f.At(), "1,1,0");
}

TEST(GhostControlKeys, ReturnWalksTheCellsAndStaysOnTheLastOne) {
    OverlayForm<vcl::TStringGrid> f;
    // Three data columns in three rows: Return goes along a row, then to column 1 of the next, and
    // the ninth press stays on 3,3.
    const char* walk[] = {"2,1,0", "3,1,0", "1,2,0", "2,2,0", "3,2,0", "1,3,0", "2,3,0", "3,3,0", "3,3,0"};
    for (const char* want : walk) {
        Key(f.edit, Qt::Key_Return);
        EXPECT_EQ(f.At(), want);
    }
    EXPECT_TRUE(f.edit->isVisible());
    EXPECT_EQ(f.Text(), "33");
    f.edit->SetText("last");
    Key(f.edit, Qt::Key_Return);
    EXPECT_EQ(f.grid->Cells(3, 3), "last");
    // The control was hidden and shown again on the same cell, so this text has been read back
    // from the grid.
    EXPECT_EQ(f.Text(), "last");
    // Down and Up move by rows; Up stops at the first data row.
    Key(f.edit, Qt::Key_Up);
    EXPECT_EQ(f.At(), "3,2,0");
    Key(f.edit, Qt::Key_Up);
    Key(f.edit, Qt::Key_Up);
    EXPECT_EQ(f.At(), "3,1,0");
    Key(f.edit, Qt::Key_Down);
    EXPECT_EQ(f.At(), "3,2,0");
}

TEST(GhostControlKeys, PageKeysScrollByTheVisibleRows) {
    OverlayForm<vcl::TStringGrid> f;
    f.grid->SetRowCount(40);
    QApplication::processEvents();
    const int page = f.grid->VisibleRowCount();
    // Keeps row 1 + page well inside the 40 rows, so the row reached is not cut to the last one.
    ASSERT_LT(page, 30);
    Key(f.edit, Qt::Key_PageDown);
    EXPECT_EQ(f.grid->Row(), 1 + page);
    EXPECT_EQ(f.grid->TopRow(), 1 + page);
    EXPECT_EQ(f.ghost.ShownRow(), 1 + page);
    EXPECT_TRUE(f.edit->isVisible());
    Key(f.edit, Qt::Key_PageUp);
    // The first press returns to row 1; the second finds the first data row and leaves everything
    // in place.
    Key(f.edit, Qt::Key_PageUp);
    EXPECT_EQ(f.grid->Row(), 1);
    EXPECT_EQ(f.grid->TopRow(), 1);
}

TEST(GhostControlKeys, OverAMultiLineGridTheControlTakesOneLineAtATime) {
    OverlayForm<ExtGrid2::TExtGrid2> f;
    for (int r = 1; r < 4; ++r) f.grid->SetRowHeight(r, 2 * f.grid->LineUnit());
    f.grid->SetCells(1, 1, "top\r\nbottom");
    f.grid->OnSetCellAtr = [](QWidget*, int, int, ExtGrid2::TCellAtr& a) { a.LineCount = 2; };
    f.ghost.NumLines = 2;
    f.grid->setFocus();
    QApplication::processEvents();
    f.ghost.FollowGrid();
    EXPECT_EQ(f.ghost.GridKind(), 2);
    ASSERT_EQ(f.At(), "1,1,0");
    EXPECT_EQ(f.Text(), "top");
    const int top = f.edit->y();
    Key(f.edit, Qt::Key_Down);
    EXPECT_EQ(f.At(), "1,1,1");
    EXPECT_EQ(f.Text(), "bottom");
    EXPECT_EQ(f.edit->y(), top + f.grid->LineUnit());
    f.edit->SetText(" changed ");
    Key(f.edit, Qt::Key_Down);  // to line 0 of the cell below
    EXPECT_EQ(f.At(), "1,2,0");
    EXPECT_EQ(f.grid->Row(), 2);
    EXPECT_EQ(f.grid->Cells(1, 1), "top\r\nchanged\r\n\r\n");
    Key(f.edit, Qt::Key_Up);  // to the last line of the cell above
    EXPECT_EQ(f.At(), "1,1,1");
    EXPECT_EQ(f.Text(), "changed");
    Key(f.edit, Qt::Key_Return);  // the last line: on to the next column
    EXPECT_EQ(f.At(), "2,1,0");
}

TEST(GhostControlRemoval, AControlOrGridThatGoesIsForgotten) {
    OverlayForm<vcl::TStringGrid> f;
    delete f.edit;
    EXPECT_EQ(f.ghost.WinControl(), nullptr);
    vcl::WORD key = vcl::VK_RETURN;
    // With no control there is nothing to store, but Return still moves the grid from column 1 to
    // column 2.
    f.ghost.KeyDown(key, 0);
    f.ghost.FollowGrid();
    f.ghost.ShowAt(2, 2, 0);
    EXPECT_EQ(f.ghost.ControlText(), "");
    // A cell that is not haunted hides the control and says so.
    SetList(f.ghost.HauntCols, {"3"});
    const int hidden = f.hidden;
    // The grid stands in column 2, which is no longer haunted. With follow on, the handler would
    // call FollowGrid, which raises OnHidden again and so on without end; with it off, one call is
    // counted.
    f.follow = false;
    f.ghost.ShowAt(2, 2, 0);
    EXPECT_EQ(f.hidden, hidden + 1);
    delete f.grid;
    EXPECT_EQ(f.ghost.StringGrid(), nullptr);
    f.ghost.FollowGrid();
    // Without a grid this just sets the recorded cell and raises OnHidden.
    f.ghost.MoveTo(1, 1);
    EXPECT_EQ(f.ghost.CellText(1, 1, 0), "");
}

}  // namespace
