// TGhostControl: lets a form edit chosen cells of a string grid with another control (an
// edit box, a combo box, a panel holding one): the control is laid over the current
// cell when that cell is haunted, takes the cell's text (one line of it for the
// multi-line grids TExtGrid2 and TExtGrid3), gives its text back, and moves the grid's
// selection with the keys typed in it. The form calls FollowGrid after the grid's
// selection or scroll position changed and KeyDown from the control's key events.
// The grid and the controls are watched: one that is destroyed is forgotten.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/vcl/controls.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/rtl/object.h"
#include "platform/vcl/rtl/strings.h"

class TGhostControl : public vcl::TComponent {
public:
    using TTextEvent = std::function<void(TGhostControl* Sender, std::string& Text)>;
    using TSetTextEvent = std::function<void(TGhostControl* Sender, const std::string& Text)>;
    using TControlEvent = std::function<void(TGhostControl* Sender, QWidget*& Control)>;
    using TNotifyEvent = std::function<void(TGhostControl* Sender)>;

    explicit TGhostControl(vcl::TComponent* AOwner);

    bool Enabled = true;
    vcl::TStringGrid* StringGrid() const { return grid_; }
    void SetStringGrid(vcl::TStringGrid* Value) { grid_ = Value; }
    QWidget* WinControl() const { return control_; }
    // Setting the control hides it.
    void SetWinControl(QWidget* Value);
    // Column and row numbers; a first entry of -1 stands for every one.
    vcl::TStringList HauntCols;
    vcl::TStringList HauntRows;
    int NumLines = 1;
    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* Value) { focusControl_ = Value; }

    TTextEvent OnGCGetText;
    TSetTextEvent OnGCSetText;
    TControlEvent OnGCGetWC;
    TControlEvent OnGCSetFC;
    TNotifyEvent OnEmerged;
    TNotifyEvent OnHidden;

    // Which keys move the control; all on at creation.
    bool ReturnMoves = true;
    bool LeftMoves = true;
    bool RightMoves = true;
    bool UpMoves = true;
    bool DownMoves = true;

    // 2 for a TExtGrid2, 3 for a TExtGrid3, 0 for any other grid (or none).
    int GridKind() const;
    bool IsHaunted(int ACol, int ARow) const;
    // Places the control on a haunted cell; otherwise hides it.
    void ShowAt(int ACol, int ARow, int Line);
    void FollowGrid();
    void HideOverlay();
    void KeyDown(vcl::WORD& Key, vcl::TShiftState Shift);
    // The whole cell for a plain grid or one line per cell; else the line.
    std::string CellText(int ACol, int ARow, int Line) const;
    void SetCellText(int ACol, int ARow, const std::string& Text, int Line);
    std::string ControlText() const;
    void SetControlText(const std::string& Text);
    // Hides the control and selects the cell in the grid.
    void MoveTo(int ACol, int ARow);

    // The cell shown (-1 when none) and its line.
    int ShownCol() const { return col_; }
    int ShownRow() const { return row_; }
    int Line() const { return line_; }

private:
    // The control that takes the focus and the text: the one OnGCSetFC names, the focus
    // control, or the overlay (its first child when it holds others).
    QWidget* TextControl() const;
    void Place(int ACol, int ARow, int Line);
    // MoveTo, the control's text kept in the line left and Line remembered.
    void MoveToLine(int ACol, int ARow, int Line);
    void Hide();
    // The control's text into the line of the cell shown.
    void StoreText();
    // One text line over a multi-line cell, in pixels.
    int LineStep() const;
    bool CaretAtEnd(bool Right) const;
    void CaretToEnd(bool Right);

    QPointer<vcl::TStringGrid> grid_;
    QPointer<QWidget> control_;
    QPointer<QWidget> focusControl_;
    int col_ = -1;
    int row_ = -1;
    int line_ = 0;
    int leftCol_ = -1;
    int topRow_ = -1;
};
