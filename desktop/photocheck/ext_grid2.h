// TExtGrid2: the string grid of the checker's standard forms. A cell holds up to four
// CR LF separated lines; each line has its own height, position, font, colours, edit
// limit and alignment, taken from a per-cell attribute record that the form fills
// through OnSetCellAtr. The grid edits one line at a time with its own in-place editor
// and reports entering and leaving a cell line (column, row, line).
//
// The names live in the namespace of their unit: the shared grid TExtGrid3 has a cell
// record and an in-place editor of the same names.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "desktop/common/controls/cell_line_grid.h"
#include "desktop/common/controls/ext_grid3_nav.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/stdctrls.h"

class QPainter;

namespace ExtGrid2 {

class TExtGrid2;

// What the grid knows of one cell, filled anew for each request.
struct TCellAtr {
    std::string Name;
    int LineCount = 1;  // 1 to 4
    std::array<int, kMaxCellLines> LineHeight{1, 1, 1, 1};  // in text lines
    std::array<QColor, kMaxCellLines> BkColor;              // the editor's background
    std::array<QColor, kMaxCellLines> FontColor;
    std::array<int, kMaxCellLines> EditLimit{};  // 0: no limit
    std::array<int, kMaxCellLines> Tag{};        // the form's own; the grid never reads it
    std::array<std::string, kMaxCellLines> Text;
    std::array<std::uint8_t, kMaxCellLines> Alignment{};  // 0 left, 1 right, 2 centred
    std::array<double, kMaxCellLines> Position{0, 1, 2, 3};  // top, in text lines
    std::array<QFont, kMaxCellLines> Font;
    QColor CellColor;
    bool DrawLines = true;
};

// The grid's in-place editor: one line of the current cell.
class TMLInplaceEdit : public QLineEdit {
public:
    explicit TMLInplaceEdit(TExtGrid2* Grid);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TExtGrid2* grid_;
    bool consumed_ = false;
};

using TCRLEvent = std::function<void(QWidget* Sender, int ACol, int ARow, int ALine)>;
using TSetCellAtrEvent = std::function<void(QWidget* Sender, int ACol, int ARow, TCellAtr& Atr)>;
// The form's own drawing of a cell, after the grid's.
using TDrawCellEvent = std::function<void(QWidget* Sender, int ACol, int ARow, const QRect& Rect, QPainter& Canvas)>;

class TExtGrid2 : public TCellLineGrid {
public:
    explicit TExtGrid2(QWidget* Parent);
    ~TExtGrid2() override;

    bool ReturnMove = false;
    bool CellRepaint = false;
    bool MoveArrow = false;  // kept for the forms; the grid never reads it
    bool ReturnRight = false;
    bool SameCRLInCtrl = false;
    // Writes a line back even when the cell's text stays the same.
    bool WriteAlways = false;
    // Set when the editor changed the text of a cell.
    bool Modified = false;
    TSetCellAtrEvent OnSetCellAtr;
    TSetCellAtrEvent OnSetCellMove;  // kept for the forms; the grid never calls it
    TCRLEvent OnCRLIn;
    TCRLEvent OnCRLOut;
    vcl::TNotifyHandler OnReturn;
    vcl::TNotifyHandler OnEscape;
    vcl::TKeyEvent OnEditKeyDown;
    TDrawCellEvent OnDrawCell;

    // The colour around the cells (the button face at creation).
    QColor Color() const { return color_; }
    void SetColor(const QColor& Value);
    QColor DefaultCellColor;

    virtual void InitCellAtr(TCellAtr& Atr, int ACol, int ARow);
    // The defaults, then OnSetCellAtr.
    virtual void GetCellAtr(int ACol, int ARow, TCellAtr& Atr);
    // The cell becomes its four lines with the line replaced.
    virtual void SetLineText(int ACol, int ARow, const std::string& Text, int Line);
    std::string LineText(int ACol, int ARow, int Line) const;

    int CurrentLine() const { return curLine_; }
    // Clamped to the cell's lines; a change leaves the old line and enters the new one.
    void SetCurrentLine(int Line);

    // Whether the cell can be selected: the form's OnSelectCell and the limits.
    bool SelectCell(int ACol, int ARow);
    // Makes the cell current when it can be selected.
    bool MoveToCell(int ACol, int ARow);
    // Posts a left-button press and release at the cell's top-left corner (at the
    // current cell for a fixed one).
    void ClickCell(int ACol, int ARow);

    TMLInplaceEdit* Editor() const { return editor_; }
    // The records for editing and for painting.
    const TCellAtr& InpAtr() const { return inp_; }
    const TCellAtr& DrawAtr() const { return draw_; }
    // One text line in pixels: the height of "0" in the grid's font plus 2.
    int LineUnit() const;

protected:
    friend class TMLInplaceEdit;
    void ShowEditor(const QString& Typed = {}) override;
    void HideEditor(bool Keep) override;
    void SetEditText(int Col, int Row, const std::string& Value) override;
    void DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) override;
    void paintEvent(QPaintEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The grid's keys: Escape and Return (also when they come from the editor).
    virtual void GridKeyDown(vcl::WORD& Key, vcl::TShiftState Shift);
    // The editor's keys, after OnEditKeyDown.
    virtual void EditKeyDown(vcl::WORD& Key, vcl::TShiftState Shift);
    void EnterCellLine(int ACol, int ARow, int Line);
    void LeaveCellLine();

private:
    bool GridActive() const;
    // The move to a cell known to be selectable.
    bool MoveSelected(int ACol, int ARow);
    // Puts the editor over the current line and enters it.
    void PlaceEditor();
    void EditorLostFocus();
    // Leaves the line and moves by rows or columns; false when there is no such cell.
    bool MoveRows(int Delta, int Line);
    bool MoveColumn(int Delta);

    QColor color_;
    QColor windowColor_;
    QColor fixedColor_;
    TCellAtr inp_, draw_;
    int curLine_ = 0;
    Pos entered_;
    Pos reported_;
    bool moving_ = false;
    bool mouseDown_ = false;
    bool internal_ = false;
    QPointer<TMLInplaceEdit> editor_;
};

}  // namespace ExtGrid2
