/*
 * Checks the line splitting and the key navigation on plain data, with no widget. The main test
 * runs a table of key presses, each against a new copy of the grid from Fixture, and compares the
 * kind of result and the target cell and line. Two further tests cover what the table does not:
 * that the Enter walk ends when it comes round to its start, and how the line memory passes from a
 * vertical move to the sideways moves after it.
 */
#include "desktop/common/controls/ext_grid3_nav.h"

#include <gtest/gtest.h>

namespace {

using K = TNavResult::Kind;
constexpr vcl::WORD kPgUp = 0x21;
constexpr vcl::WORD kPgDn = 0x22;

TEST(ExtGrid3Lines, CellLinesAreTheCrLfPartsAndAlwaysWriteFour) {
    EXPECT_EQ(CellLineOf("a\r\nb", 0), "a");
    EXPECT_EQ(CellLineOf("a\r\nb", 1), "b");
    EXPECT_EQ(CellLineOf("a\r\nb", 3), "");
    EXPECT_EQ(CellLineOf("", 0), "");
    EXPECT_EQ(WithCellLine("", "x", 1), "\r\nx\r\n\r\n");
    // The fifth part "e" is lost, since the result is cut to four lines as well as padded to four.
    EXPECT_EQ(WithCellLine("a\r\nb\r\nc\r\nd\r\ne", "x", 3), "a\r\nb\r\nc\r\nx");
    // The editor stores only the cell's own lines.
    EXPECT_EQ(JoinCellLines("a\r\nb\r\nc", "x", 0, 2), "x\r\nb");
}

// Columns 1-3 and rows 1-3 beside one fixed row and column. (2,2) cannot be selected;
// (1,1) has three lines, the middle one not editable; (3,1) has two, the first not
// editable.
TNavGrid Fixture() {
    TNavGrid g;
    g.ColCount = 4;
    g.RowCount = 4;
    // More than the three rows there are, so a page key is held at the first or last row: from row
    // 1 down, min(1 + 5, 3) gives 3.
    g.VisibleRowCount = 5;
    // The default would let Enter wrap to the next row; with no options set, a case wraps only
    // when its own setup asks for it.
    g.MoveOptions = 0;
    // Only the exceptions are set. The other cells keep the record's defaults: selectable, with
    // one editable line.
    g.CellAtr = [](int c, int r, TCellAtr& a) {
        if (c == 2 && r == 2) a.CanSelect = false;
        if (c == 1 && r == 1) {
            a.LineCount = 3;
            a.EditKind[1] = 2;
        }
        if (c == 3 && r == 1) {
            a.LineCount = 2;
            a.EditKind[0] = 2;
        }
    };
    return g;
}

TEST(ExtGrid3Navigation, KeysOptionsAndEdgesGiveTheTargetCellAndLine) {
    struct Case {
        const char* what;
        int col, row, line;
        vcl::WORD key;
        vcl::TShiftState shift;
        bool edge;
        // Runs after the position is set and just before the key, to change the options or limits
        // of that case's own grid.
        std::function<void(TNavGrid&)> setup;
        K kind;
        int toCol, toRow, toLine;
    };
    auto none = [](TNavGrid&) {};
    auto opts = [](TMoveOptions o) { return [o](TNavGrid& g) { g.MoveOptions = o; }; };
    const Case cases[] = {
        {"down skips a not editable line", 1, 1, 0, vcl::VK_DOWN, 0, false, none, K::Move, 1, 1, 2},
        {"down leaves the cell at its last line", 1, 1, 2, vcl::VK_DOWN, 0, false, none, K::Move, 1, 2, 0},
        {"up enters a cell from its last line", 1, 2, 0, vcl::VK_UP, 0, false, none, K::Move, 1, 1, 2},
        {"up skips a not editable line", 1, 1, 2, vcl::VK_UP, 0, false, none, K::Move, 1, 1, 0},
        {"ctrl down skips the current cell", 1, 1, 0, vcl::VK_DOWN, vcl::ssCtrl, false, none, K::Move, 1, 2, 0},
        {"down passes an unselectable cell", 2, 1, 0, vcl::VK_DOWN, 0, false, none, K::Move, 2, 3, 0},
        {"down searches the row, left first", 2, 1, 0, vcl::VK_DOWN, 0, false,
         [](TNavGrid& g) { g.SrchMoveVrt = true; }, K::Move, 1, 2, 0},
        {"down at the last row stops", 3, 3, 0, vcl::VK_DOWN, 0, false, none, K::PutBack, 3, 3, 0},
        {"down wraps into the next column", 2, 3, 0, vcl::VK_DOWN, 0, false, opts(moLoopVert), K::Move, 3, 1, 1},
        {"up wraps into the previous column", 2, 1, 0, vcl::VK_UP, 0, false, opts(moLoopVert), K::Move, 1, 3, 0},
        {"up never wraps into a fixed column", 1, 1, 0, vcl::VK_UP, 0, false, opts(moLoopVert), K::PutBack, 1, 1, 0},
        {"right inside the text is the editor's", 1, 2, 0, vcl::VK_RIGHT, 0, false, none, K::None, -1, -1, -1},
        {"right at the edge passes an unselectable cell", 1, 2, 0, vcl::VK_RIGHT, 0, true, none, K::Sideways, 3, 2, 0},
        {"ctrl right moves from inside the text", 1, 2, 0, vcl::VK_RIGHT, vcl::ssCtrl, false, none, K::Sideways, 3, 2, 0},
        {"right searches the column, up first", 1, 2, 0, vcl::VK_RIGHT, 0, true,
         [](TNavGrid& g) { g.SrchMoveHrz = true; }, K::Sideways, 2, 1, 0},
        {"right at the row's end stops", 3, 2, 0, vcl::VK_RIGHT, 0, true, none, K::PutBack, 3, 2, 0},
        {"right wraps into the next row", 3, 2, 0, vcl::VK_RIGHT, 0, true, opts(moLoopHorz), K::Sideways, 1, 3, 0},
        {"left wraps into the previous row", 1, 2, 0, vcl::VK_LEFT, 0, true, opts(moLoopHorz), K::Sideways, 3, 1, 1},
        {"left never wraps above the fixed row", 1, 1, 0, vcl::VK_LEFT, 0, true, opts(moLoopHorz), K::PutBack, 1, 1, 0},
        {"tab moves with the tab option", 1, 2, 0, vcl::VK_TAB, 0, false,
         [](TNavGrid& g) { g.Tabs = true; }, K::Sideways, 3, 2, 0},
        {"shift tab moves back", 3, 2, 0, vcl::VK_TAB, vcl::ssShift, false,
         [](TNavGrid& g) { g.Tabs = true; }, K::Sideways, 1, 2, 0},
        {"tab without the option is not navigation", 1, 2, 0, vcl::VK_TAB, 0, false, none, K::None, -1, -1, -1},
        {"enter goes to the next line of the cell", 1, 1, 0, vcl::VK_RETURN, 0, false, none, K::Move, 1, 1, 2},
        {"enter takes a cell's first editable line", 2, 1, 0, vcl::VK_RETURN, 0, false, none, K::Move, 3, 1, 1},
        {"enter stops at the row's end", 3, 1, 1, vcl::VK_RETURN, 0, false, none, K::PutBack, 3, 1, 1},
        {"enter goes on in the next row", 3, 1, 1, vcl::VK_RETURN, 0, false, opts(moLoopRtn), K::Move, 1, 2, 0},
        {"enter passes an unselectable cell", 1, 2, 0, vcl::VK_RETURN, 0, false, none, K::Move, 3, 2, 0},
        {"enter stops after the last row", 3, 3, 0, vcl::VK_RETURN, 0, false, opts(moLoopRtn), K::PutBack, 3, 3, 0},
        {"enter wraps to the first row", 3, 3, 0, vcl::VK_RETURN, 0, false, opts(moLoopRtnS), K::Move, 1, 1, 0},
        {"enter rightwards is right at any caret", 1, 2, 0, vcl::VK_RETURN, 0, false,
         [](TNavGrid& g) { g.ReturnDir = TReturnDir::rdRight; }, K::Sideways, 3, 2, 0},
        {"enter downwards is down, ctrl ignored", 1, 2, 0, vcl::VK_RETURN, vcl::ssCtrl, false,
         [](TNavGrid& g) { g.ReturnDir = TReturnDir::rdDown; }, K::Move, 1, 3, 0},
        {"a column beyond ColMax is never a target", 2, 1, 0, vcl::VK_RIGHT, 0, true,
         [](TNavGrid& g) { g.ColMax = 2; }, K::PutBack, 2, 1, 0},
        {"a row beyond RowMax is never a target", 1, 2, 0, vcl::VK_DOWN, 0, false,
         [](TNavGrid& g) { g.RowMax = 2; }, K::PutBack, 1, 2, 0},
        {"page down to the last row", 1, 1, 0, kPgDn, 0, false, none, K::Move, 1, 3, 0},
        {"page down steps back over an unselectable cell", 2, 1, 0, kPgDn, 0, false,
         [](TNavGrid& g) { g.VisibleRowCount = 1; }, K::Move, 2, 1, 0},
        {"page up takes the last editable line", 3, 3, 0, kPgUp, 0, false, none, K::Move, 3, 1, 1},
        {"page up keeps an editable current line", 1, 3, 0, kPgUp, 0, false, none, K::Move, 1, 1, 0},
        {"other keys are the editor's", 1, 2, 0, vcl::VK_HOME, 0, false, none, K::None, -1, -1, -1},
    };
    for (const Case& c : cases) {
        TNavGrid g = Fixture();
        g.Col = c.col;
        g.Row = c.row;
        g.CurLine = c.line;
        c.setup(g);
        // A new memory for each case, 0 from the top and 3 below, so that no vertical case can
        // change the line a later sideways case expects.
        TLineMemory memory;
        const TNavResult r = NavigateKey(g, memory, c.key, c.shift, c.edge);
        EXPECT_EQ(r.What, c.kind) << c.what;
        // For K::None the expected cell and line are the -1 defaults of TNavResult, while PutBack
        // repeats the starting position.
        EXPECT_EQ(r.Col, c.toCol) << c.what;
        EXPECT_EQ(r.Row, c.toRow) << c.what;
        EXPECT_EQ(r.Line, c.toLine) << c.what;
    }
}

TEST(ExtGrid3Navigation, EnterWithWrapStopsOnReturningToTheStart) {
    TNavGrid g = Fixture();
    g.MoveOptions = moLoopRtnS;
    // Only the starting cell can be selected, and its single line is already current. Enter passes
    // the eight other cells, wrapping from (3,3) to (1,1), and must stop on meeting (2,2) again;
    // without that check the loop would not end.
    g.CellAtr = [](int c, int r, TCellAtr& a) { a.CanSelect = c == 2 && r == 2; };
    g.Col = 2;
    g.Row = 2;
    TLineMemory memory;
    const TNavResult r = NavigateKey(g, memory, vcl::VK_RETURN, 0, false);
    EXPECT_EQ(r.What, K::PutBack);
    EXPECT_EQ(r.Col, 2);
    EXPECT_EQ(r.Row, 2);
}

TEST(ExtGrid3Navigation, SidewaysMovesKeepTheRememberedLine) {
    // Row 1: four lines, two lines (kept from the bottom), three lines (kept from the top).
    TNavGrid g = Fixture();
    g.CellAtr = [](int c, int, TCellAtr& a) {
        a.LineCount = c == 1 ? 4 : c == 2 ? 2 : 3;
        // Columns 1 and 2 count the kept line from the bottom and column 3 from the top, so moving
        // right from column 1 and then from column 2 tests both rules with one memory.
        a.KeepFromBottom = c != 3;
    };
    g.Col = 1;
    g.Row = 1;
    g.CurLine = 0;
    TLineMemory memory;
    // Down into line 1 of four remembers 1 from the top and 2 below.
    const TNavResult down = NavigateKey(g, memory, vcl::VK_DOWN, 0, false);
    // The sideways checks below build on this move, so the test stops here if it fails.
    ASSERT_EQ(down.Line, 1);
    EXPECT_EQ(memory.FromTop, 1);
    EXPECT_EQ(memory.Below, 2);
    // NavigateKey does not change the grid it is given, so the test applies the move itself, as it
    // does with Col further down.
    g.CurLine = 1;
    EXPECT_EQ(NavigateKey(g, memory, vcl::VK_RIGHT, 0, true).Line, 0);  // 2 - 1 - 2, at least 0
    g.Col = 2;
    // The memory is still 1 and 2 because a sideways move only reads it; column 3 takes min(1, 3 -
    // 1) = 1.
    EXPECT_EQ(NavigateKey(g, memory, vcl::VK_RIGHT, 0, true).Line, 1);  // from the top
    memory = TLineMemory{3, 0};
    EXPECT_EQ(NavigateKey(g, memory, vcl::VK_RIGHT, 0, true).Line, 2);  // at most the last line
    // Going back to column 2, nothing below means its last line, 2 - 1 - 0 = 1, whatever the index
    // from the top says.
    g.Col = 3;
    EXPECT_EQ(NavigateKey(g, memory, vcl::VK_LEFT, 0, true).Line, 1);  // the bottom line of two
    // A preferred line that is not editable gives way to the next candidate.
    g.CellAtr = [](int c, int, TCellAtr& a) {
        // This handler replaces the earlier one, so KeepFromBottom is back at its default of true
        // in each column.
        a.LineCount = 3;
        if (c == 2) a.EditKind[2] = 2;
    };
    g.Col = 1;
    memory = TLineMemory{2, 0};
    EXPECT_EQ(NavigateKey(g, memory, vcl::VK_RIGHT, 0, true).Line, 1);
}

}  // namespace
