// TExtGrid3: the string grid of the desktop programs. Cells of up to four CR LF
// separated lines, each with its own font, colour, alignment, height, position, editor
// colour, length limit and input mask, taken from a per-cell attribute record that the
// form fills through OnSetCellAtr; editing line by line with its own in-place editor or
// a window control (a combo box of the form) over the line; keyboard navigation between
// lines and cells with configurable wrapping; enter and leave notifications per line; a
// selection marker in the row header; optional own scroll-bar panels with jump buttons.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "desktop/common/controls/cell_line_grid.h"
#include "desktop/common/controls/ext_grid3_nav.h"
#include "desktop/common/controls/marker.h"
#include "platform/vcl/grids.h"
#include "platform/vcl/stdctrls.h"

class QScrollBar;
class QToolButton;
class TExtGrid3;

// The grid's in-place editor: one line of the current cell.
class TMLInplaceEdit : public QLineEdit {
public:
    explicit TMLInplaceEdit(TExtGrid3* Grid);
    // Places the editor over the current line and enters that line.
    void BoundsChanged();
    // The current line's text into the editor.
    void UpdateContents();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TExtGrid3* grid_;
    bool enterOnPlace_ = true;
};

using TCRLChangedEvent = std::function<void(QWidget* Sender, int ACol, int ARow, int ALine)>;
using TSetCellAtrEvent = std::function<void(QWidget* Sender, int ACol, int ARow, TCellAtr& ACellAtr)>;
using TSetWinCtrlEvent = std::function<void(QWidget* Sender, int ACol, int ARow, int ALine, vcl::TComboBox*& WinCtrl,
                                            QRect& ARect, bool& TextSet)>;

class TExtGrid3 : public TCellLineGrid {
public:
    explicit TExtGrid3(QWidget* Parent);
    ~TExtGrid3() override;

    void SetColCount(int Value);
    void SetRowCount(int Value);

    TSetCellAtrEvent OnSetCellAtr;
    TCRLChangedEvent OnCRLIn;
    TCRLChangedEvent OnCRLOut;
    vcl::TNotifyHandler OnReturn;
    vcl::TNotifyHandler OnEscape;
    vcl::TKeyEvent OnEditKeyDown;
    TSetWinCtrlEvent OnSetWinCtrl;
    // Never fired: the grid's clicks are its cells' lines.
    vcl::TNotifyHandler OnClick;

    QColor Color;
    QColor DefaultCellColor;
    QColor FixedColor;
    bool Ctl3D = true;
    TReturnDir ReturnDir = TReturnDir::rdReturn;
    TMoveOptions MoveOptions = moLoopRtn;
    bool SrchMoveVrt = false;
    bool SrchMoveHrz = false;
    bool SameCRLInCtrl = true;
    bool SaveCRLOutAtClick = false;
    QColor SelClrFcsB, SelClrFcsF, SelClrNFcsB, SelClrNFcsF;
    TMarkKind SelMarker() const { return selMarker_; }
    void SetSelMarker(TMarkKind Value);
    bool ExScrollBar() const { return exScrollBar_; }
    virtual void SetExScrollBar(bool Value);

    int CurLine = 0;
    int UpdateLock = 0;
    bool Modified = false;
    bool ChangedOnly = true;
    bool RightButtonClick = false;

    virtual void InitCellAtr(TCellAtr& Atr, int ACol, int ARow, bool Full);
    virtual void GetCellAtr(int ACol, int ARow, TCellAtr& Atr);
    virtual void GetCellLine(int ACol, int ARow, std::string& S, int Line);
    virtual void SetCellLine(int ACol, int ARow, const std::string& S, int Line);
    void SetCellText(int ACol, int ARow, const std::string& S);
    std::string GetCellText(int ACol, int ARow) const { return Cells(ACol, ARow); }
    // Moves to the cell; Line >= 0 also leaves the line entered last and makes Line
    // current.
    void MoveToCellLine(int ACol, int ARow, int Line);
    // Presses and releases the mouse button at the cell's top-left corner (the current
    // cell in place of a fixed one).
    void ClickCell(int ACol, int ARow);
    virtual void EditKeyDown(vcl::WORD& Key, vcl::TShiftState Shift);
    // Whether the grid selects the cell: the platform's answer within the limits and
    // the cell's own attributes.
    virtual bool SelectCell(int ACol, int ARow);
    int GetEditLimit() const;

    TMLInplaceEdit* Editor() const { return editor_; }
    vcl::TComboBox* WinCtrl() const { return winCtrl_; }
    // The three records, for the form's inspection: editing, drawing, navigation.
    const TCellAtr& EditAtr() const { return atr_[0]; }
    const TCellAtr& DrawAtr() const { return atr_[1]; }

    // Line geometry in the grid's font: the top of a line at LinePos, and the
    // editor's height for a line LineHeight text lines high.
    int LineTop(double LinePos) const;
    int EditorHeight(int LineHeight) const;

    // Hides and shows the native bar; shows it with its arrows enabled only when it has
    // a range.
    void ResetScrollBar(Qt::Orientation Bar);
    void UpdateScrollBar(Qt::Orientation Bar);
    // The scroll-bar panels (null while none are made).
    QWidget* HorzPanel() const { return panels_[0].panel; }
    QWidget* VertPanel() const { return panels_[1].panel; }
    virtual void LayoutExScrollBars();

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
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void scrollContentsBy(int dx, int dy) override;
    // A press on another control cancels the grid's mode: the line is left.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    virtual void WinCtrlKeyDown(QWidget* Sender, vcl::WORD& Key, vcl::TShiftState Shift);
    virtual void WinCtrlChange(QWidget* Sender);
    virtual void WinCtrlExit(QWidget* Sender);
    void PaintCell(QPainter& Painter, int Col, int Row, const QRect& Rect, bool Selected);
    void EnterCellLine(int ACol, int ARow, int Line);
    void LeaveCellLine();

private:
    struct Panel {
        QWidget* panel = nullptr;
        QScrollBar* bar = nullptr;
        QToolButton* first = nullptr;
        QToolButton* last = nullptr;
    };
    void FocusChanged(QWidget* Old, QWidget* Now);
    // The editor reports losing the focus to a press into the grid: the line is left and
    // the editor hidden.
    void EditorFocusLost(Qt::FocusReason Reason);
    bool Ours(const QWidget* W) const;
    void RestoreWinCtrl();
    void HideWinCtrl();
    void RepaintCell(int ACol, int ARow);
    bool CellAt(const QPoint& At, int& ACol, int& ARow) const;
    void PlaceEditorAtCurrent();
    TNavGrid NavGrid();
    void MakePanels();
    void UpdateExScrollBar(int Which);

    TMarkKind selMarker_ = mkNone;
    bool exScrollBar_ = false;
    std::array<TCellAtr, 3> atr_;
    Pos entered_;
    Pos crlIn_;
    Pos winCtrlPos_;
    TLineMemory memory_;
    bool internal_ = false;
    bool keyConsumed_ = false;
    bool leftDown_ = false;
    bool painting_ = false;
    bool suppressMarker_ = false;
    QPointer<TMLInplaceEdit> editor_;
    QPointer<vcl::TComboBox> winCtrl_;
    vcl::TKeyEvent savedKeyDown_;
    vcl::TNotifyHandler savedChange_, savedExit_;
    std::array<Panel, 2> panels_;
    QMetaObject::Connection focusWatch_;
    vcl::TScrollStyle savedScrollBars_ = vcl::TScrollStyle::ssBoth;
};

// The numbers of the row and column moving cursors in the screen's cursor table,
// registered at start-up (0 when the program has no such cursor).
int CursorRowMove();
int CursorColMove();
