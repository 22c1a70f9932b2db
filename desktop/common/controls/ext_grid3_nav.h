// The extended string grid's cell model and keyboard navigation, apart from any widget:
// the per-cell attribute record, the CR LF separated lines of a cell's text, and the
// target of a navigation key worked out from the grid's counts, options and the cells'
// attributes.
#pragma once

#include <QColor>
#include <QFont>
#include <QPen>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "desktop/common/controls/vcl_add_on.h"
#include "platform/vcl/controls.h"

enum class TReturnDir { rdReturn, rdRight, rdDown };

enum TMoveOption : unsigned { moLoopVert = 1u << 0, moLoopHorz = 1u << 1, moLoopRtn = 1u << 2, moLoopRtnS = 1u << 3 };
using TMoveOptions = unsigned;

inline constexpr int kMaxCellLines = 4;

// What the grid knows of one cell. The grid keeps three of these (editing, drawing,
// mouse and navigation); each owns its pens and fonts for the grid's life, and the
// form's handler changes their properties.
struct TCellAtr {
    std::uint8_t Purpose = 0;
    std::uint8_t Fixed = 0;  // 0 normal, 1 fixed, 2 normal painted as fixed
    bool CanSelect = true;
    int LineCount = 1;
    bool KeepFromBottom = true;
    std::array<std::uint8_t, kMaxCellLines> EditKind{};  // 0 editor, 1 window control, 2 not editable
    std::array<int, kMaxCellLines> LineHeight{1, 1, 1, 1};
    std::array<QColor, kMaxCellLines> EditColor;
    std::array<QColor, kMaxCellLines> TextColor;
    std::array<int, kMaxCellLines> MaxLength{};
    std::array<TKeyMask, kMaxCellLines> KeyMask{};
    std::array<std::string, kMaxCellLines> UserText;
    std::array<std::uint8_t, kMaxCellLines> Align{};  // 0 left, 1 right, 2 centred
    std::array<double, kMaxCellLines> LinePos{0, 1, 2, 3};
    bool CustomDraw = true;
    QColor CellColor;
    QPen RightPen;
    QPen BottomPen;
    std::array<QPen, 3> ExtraPens;
    std::array<QFont, kMaxCellLines> Fonts;

    bool Editable(int Line) const { return Line >= 0 && Line < LineCount && EditKind[static_cast<size_t>(Line)] != 2; }
};

// The Line-th CR LF separated part of a cell's text; empty when there are fewer parts.
std::string CellLineOf(const std::string& Text, int Line);
// The text with line Line replaced: always four parts joined by CR LF.
std::string WithCellLine(const std::string& Text, const std::string& S, int Line);
// The first Count lines, Line replaced by S, joined by CR LF (what the editor stores).
std::string JoinCellLines(const std::string& Text, const std::string& S, int Line, int Count);

// The line kept on a sideways move: its index from the top and the lines below it.
struct TLineMemory {
    int FromTop = 0;
    int Below = 3;
};

// The grid as navigation sees it. CellAtr fills the navigation record of a cell.
struct TNavGrid {
    int ColCount = 0;
    int RowCount = 0;
    int FixedCols = 1;
    int FixedRows = 1;
    int ColMax = -1;
    int RowMax = -1;
    int Col = 1;
    int Row = 1;
    int CurLine = 0;
    int VisibleRowCount = 1;
    bool Tabs = false;  // the grid's tab option
    TReturnDir ReturnDir = TReturnDir::rdReturn;
    TMoveOptions MoveOptions = moLoopRtn;
    bool SrchMoveVrt = false;
    bool SrchMoveHrz = false;
    std::function<void(int Col, int Row, TCellAtr& Atr)> CellAtr;
};

struct TNavResult {
    enum class Kind {
        None,      // not a navigation key: left to the editor
        Move,      // consumed: move to (Col, Row), line Line
        Sideways,  // consumed: leave the line, then move to (Col, Row) keeping line Line
        PutBack,   // nothing found: the editor goes back on the current cell and line
    };
    Kind What = Kind::None;
    int Col = -1;
    int Row = -1;
    int Line = -1;
};

// Where the key takes the grid. AtEdge tells whether a Left or Right key counts as a
// move (Ctrl held, the caret at that end of the text with nothing selected, all or
// nothing of the text present). Up and Down update the line memory on a hit.
TNavResult NavigateKey(const TNavGrid& Grid, TLineMemory& Memory, vcl::WORD Key, vcl::TShiftState Shift, bool AtEdge);
