/*
 * Runs a string grid whose cells hold up to four text lines, each edited by itself in an inline
 * editor or a combo box. Cell looks and rules come from defaults that OnSetCellAtr may change;
 * atr_[0] describes the current cell, atr_[1] the one being painted, atr_[2] serves presses and
 * navigation. Keys of both editors meet in EditKeyDown, MoveToCellLine places the editor, and
 * EnterCellLine and LeaveCellLine report the line through OnCRLIn and OnCRLOut. While internal_ is
 * set, the grid's own changes neither enter nor leave a line.
 */
#include "desktop/common/controls/ext_grid3.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "desktop/common/system/form_utils.h"
#include "platform/qt/qt_text.h"

namespace {

// The system colours the grid paints with, from the widget's palette.
QColor Sys(const QWidget* w, QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active) {
    return w->palette().color(group, role);
}

// The text height of "0" in the font: the font's line height, as text heights count.
int ZeroHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

}  // namespace

// ---- TMLInplaceEdit -------------------------------------------------------------------

TMLInplaceEdit::TMLInplaceEdit(TExtGrid3* Grid) : QLineEdit(Grid->viewport()), grid_(Grid) {
    setFrame(false);
    // QLineEdit emits textEdited for the user's edits but not for setText, so filling the editor
    // from the cell does not write back to it.
    QObject::connect(this, &QLineEdit::textEdited, this, [this] {
        if (!grid_->leftDown_) grid_->SetEditText(grid_->Col(), grid_->Row(), platform::qt::FromQString(text()));
    });
}

// Lays the editor over the current line of the current cell and, where enterOnPlace_ is set,
// enters that line. It reads atr_[0], which must describe the current cell by then.
void TMLInplaceEdit::BoundsChanged() {
    TExtGrid3& g = *grid_;
    if (!(g.Options() & vcl::goEditing)) {
        hide();
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const TCellAtr& atr = g.atr_[0];
    const int line = std::clamp(g.CurLine, 0, kMaxCellLines - 1);
    const int t = g.LineTop(atr.LinePos[static_cast<size_t>(line)]);
    const int h = g.EditorHeight(atr.LineHeight[static_cast<size_t>(line)]);
    const QRect cell = g.CellRect(g.Col(), g.Row());
    // An empty rectangle means that the cell is not in view, so there is no place for the editor.
    if (cell.isEmpty()) {
        g.viewport()->update();
        hide();
        setEnabled(false);
        return;
    }
    setGeometry(cell.left(), cell.top() + t, cell.width(), h);
    show();
    g.RepaintCell(g.Col(), g.Row());
    if (enterOnPlace_) g.EnterCellLine(g.Col(), g.Row(), g.CurLine);
}

void TMLInplaceEdit::UpdateContents() {
    TExtGrid3& g = *grid_;
    g.CurLine = std::min(g.CurLine, g.atr_[0].LineCount - 1);
    std::string s;
    g.GetCellLine(g.Col(), g.Row(), s, g.CurLine);
    setText(platform::qt::ToQString(s));
    // A limit of 0 means none; 32767 is QLineEdit's own default.
    setMaxLength(g.GetEditLimit() > 0 ? g.GetEditLimit() : 32767);
}

// A key goes to the grid's key handling first, then its character to the filter below. The line
// edit sees it only if neither took it.
void TMLInplaceEdit::keyPressEvent(QKeyEvent* Event) {
    const bool drop = vcl::FilterKeyEvent(
        Event, [this](vcl::WORD& k, vcl::TShiftState s) { grid_->EditKeyDown(k, s); },
        [this](char& k) {
            // The grid already used the key press, so the character belonging to it must not be
            // typed as well.
            if (grid_->keyConsumed_) {
                k = 0;
                return;
            }
            const size_t line = static_cast<size_t>(std::clamp(grid_->CurLine, 0, kMaxCellLines - 1));
            if (grid_->atr_[0].KeyMask[line] == TKeyMask::mkExtNumeric && k != vcl::VK_BACK &&
                std::string_view("0123456789+-,. ").find(k) == std::string_view::npos)
                k = 0;
        });
    if (!drop && !grid_->keyConsumed_) QLineEdit::keyPressEvent(Event);
    // The key may have moved the focus to another control, which would leave the editor standing
    // open. With no focus widget at all the application itself lost the focus, and the editor
    // stays.
    if (!hasFocus() && isVisible() && QApplication::focusWidget() != nullptr) hide();
}

void TMLInplaceEdit::keyReleaseEvent(QKeyEvent* Event) {
    // The release of a key that the grid took is swallowed too, so the line edit does not see half
    // a key stroke.
    if (grid_->keyConsumed_) return;
    QLineEdit::keyReleaseEvent(Event);
}

void TMLInplaceEdit::focusOutEvent(QFocusEvent* Event) {
    QLineEdit::focusOutEvent(Event);
    grid_->EditorFocusLost(Event->reason());
}

// ---- TExtGrid3 ------------------------------------------------------------------------

TExtGrid3::TExtGrid3(QWidget* Parent) : TCellLineGrid(Parent) {
    Color = Sys(this, QPalette::Button);
    DefaultCellColor = Sys(this, QPalette::Base);
    FixedColor = Sys(this, QPalette::Button);
    SelClrFcsB = SelClrNFcsB = Sys(this, QPalette::Highlight);
    SelClrFcsF = SelClrNFcsF = Sys(this, QPalette::HighlightedText);
    SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine | vcl::goEditing |
               vcl::goAlwaysShowEditor | vcl::goThumbTracking);
    // Each record's purpose is its index; GetCellAtr leaves colours, pens and fonts out for
    // purpose 2.
    for (int i = 0; i < 3; ++i) atr_[static_cast<size_t>(i)].Purpose = static_cast<std::uint8_t>(i);
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* o, QWidget* n) { FocusChanged(o, n); });
    MakePanels();
    // Watching the whole application lets eventFilter see presses on other controls, which never
    // reach the grid.
    qApp->installEventFilter(this);
}

TExtGrid3::~TExtGrid3() {
    // The editor's going takes the focus away while the grid is half gone.
    QObject::disconnect(focusWatch_);
    delete editor_.data();  // before it could report its focus lost to a grid half gone
    qApp->removeEventFilter(this);
    // The combo box may outlive the grid, and the handlers put on it refer to the grid, so its own
    // ones go back.
    RestoreWinCtrl();
    // The panels sit on the grid's parent, which may be deleting its children now.
    for (Panel& pn : panels_)
        if (pn.panel && pn.panel->parentWidget() != this) {
            // Hidden at once because deleteLater waits for the event loop, and the panel would
            // stay on the parent until then.
            pn.panel->hide();
            pn.panel->deleteLater();
        }
}

void TExtGrid3::SetColCount(int Value) {
    vcl::TStringGrid::SetColCount(Value);
    // A new count changes the range of the native scroll bar, which the panel's bar has to follow.
    UpdateExScrollBar(0);
}

void TExtGrid3::SetRowCount(int Value) {
    vcl::TStringGrid::SetRowCount(Value);
    UpdateExScrollBar(1);
}

void TExtGrid3::SetSelMarker(TMarkKind Value) {
    if (Value == selMarker_) return;
    selMarker_ = Value;
    RepaintCell(0, Row());
}

int TExtGrid3::LineTop(double LinePos) const {
    // Line positions may be fractions: with a font 16 pixels high a line takes 18, so position 1.5
    // starts at 27.
    return static_cast<int>(std::nearbyint((ZeroHeight(font()) + 2) * LinePos));
}

int TExtGrid3::EditorHeight(int LineHeight) const {
    const int h0 = ZeroHeight(font());
    // With a font 16 pixels high the editor is 18 pixels high for a single line and 53 for a line
    // of three.
    return LineHeight > 1 ? h0 * LineHeight + 5 : h0 + 2;
}

// Resets a record to the defaults before the handler sees it, so nothing is carried over from the
// cell it described before. Without Full the colours, pens and fonts keep their old values, which
// spares navigation and hit tests that work.
void TExtGrid3::InitCellAtr(TCellAtr& Atr, int ACol, int ARow, bool Full) {
    const bool fixed = Fixed(ACol, ARow);
    Atr.Fixed = fixed ? 1 : 0;
    Atr.CanSelect = true;
    Atr.LineCount = 1;
    Atr.KeepFromBottom = true;
    for (size_t i = 0; i < kMaxCellLines; ++i) {
        Atr.EditKind[i] = 0;
        Atr.LineHeight[i] = 1;
        Atr.EditColor[i] = Sys(this, QPalette::Base);
        Atr.MaxLength[i] = 0;
        Atr.KeyMask[i] = TKeyMask::mkDefault;
        Atr.UserText[i].clear();
        Atr.Align[i] = 0;
        Atr.LinePos[i] = static_cast<double>(i);
    }
    if (!Full) return;
    const QColor fontColor = palette().color(QPalette::Text);
    for (QColor& c : Atr.TextColor) c = fontColor;
    Atr.CustomDraw = true;
    Atr.CellColor = fixed ? FixedColor : DefaultCellColor;
    // The pens and fonts are the record's own: their properties change, they stay.
    const QColor line = fixed ? QColor(Qt::black) : Color == QColor(192, 192, 192) ? QColor(Qt::gray) : QColor(192, 192, 192);
    Atr.RightPen.setColor(line);
    Atr.RightPen.setStyle(Qt::SolidLine);
    Atr.RightPen.setWidth(GridLineWidth);
    Atr.BottomPen.setColor(line);
    Atr.BottomPen.setStyle(Qt::SolidLine);
    Atr.BottomPen.setWidth(GridLineWidth);
    for (QPen& p : Atr.ExtraPens) {
        p.setColor(DefaultCellColor);
        p.setStyle(Qt::SolidLine);
        p.setWidth(GridLineWidth);
    }
    for (QFont& f : Atr.Fonts) f = font();
}

// Defaults come first, then the handler's changes, then the rules no handler can override: between
// one and kMaxCellLines lines, and for Fixed 1 black solid lines and no selection. Fixed 2 is
// painted as a heading too but keeps the handler's pens and its CanSelect.
void TExtGrid3::GetCellAtr(int ACol, int ARow, TCellAtr& Atr) {
    InitCellAtr(Atr, ACol, ARow, Atr.Purpose != 2);
    if (OnSetCellAtr) OnSetCellAtr(this, ACol, ARow, Atr);
    Atr.LineCount = std::clamp(Atr.LineCount, 1, kMaxCellLines);
    if (Atr.Fixed == 1) {
        Atr.RightPen.setColor(Qt::black);
        Atr.RightPen.setStyle(Qt::SolidLine);
        Atr.BottomPen.setColor(Qt::black);
        Atr.BottomPen.setStyle(Qt::SolidLine);
        Atr.CanSelect = false;
    }
}

void TExtGrid3::GetCellLine(int ACol, int ARow, std::string& S, int Line) {
    S = CellLineOf(Cells(ACol, ARow), Line);
}

void TExtGrid3::SetCellLine(int ACol, int ARow, const std::string& S, int Line) {
    SetCellText(ACol, ARow, WithCellLine(Cells(ACol, ARow), S, Line));
}

void TExtGrid3::SetCellText(int ACol, int ARow, const std::string& S) {
    if (ChangedOnly && Cells(ACol, ARow) == S) return;
    // The old value is put back rather than false, since this may run inside another internal
    // update that has to stay marked.
    const bool was = internal_;
    internal_ = true;
    SetCells(ACol, ARow, S);
    internal_ = was;
}

int TExtGrid3::GetEditLimit() const {
    return atr_[0].MaxLength[static_cast<size_t>(std::clamp(CurLine, 0, kMaxCellLines - 1))];
}

// Asks the handler, then the limits, then the cell's own attributes. On success atr_[0] already
// describes the new cell, although the grid has yet to move there.
bool TExtGrid3::SelectCell(int ACol, int ARow) {
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    if (!can) return false;
    if (!WithinMax(ACol, ARow) || Fixed(ACol, ARow)) return false;
    GetCellAtr(ACol, ARow, atr_[0]);
    if (!atr_[0].CanSelect) {
        // The refused cell has overwritten atr_[0], so it is filled again for the cell that stays
        // current.
        GetCellAtr(Col(), Row(), atr_[0]);
        return false;
    }
    CurLine = std::min(CurLine, atr_[0].LineCount - 1);
    if (ARow != Row() && selMarker_ != mkNone) {
        suppressMarker_ = true;
        RepaintCell(0, Row());
        suppressMarker_ = false;
        if (ARow >= TopRow()) RepaintCell(0, ARow);
    }
    return true;
}

void TExtGrid3::RepaintCell(int ACol, int ARow) {
    const QRect r = CellRect(ACol, ARow);
    // Widened by the grid line, which is drawn just past the cell's right and bottom edges.
    if (!r.isEmpty()) viewport()->update(r.adjusted(0, 0, GridLineWidth, GridLineWidth));
}

// A snapshot of the grid's state for NavigateKey, which decides on a move without touching the
// grid. Cells are looked at through the callback alone.
TNavGrid TExtGrid3::NavGrid() {
    TNavGrid g;
    g.ColCount = ColCount();
    g.RowCount = RowCount();
    g.FixedCols = FixedCols;
    g.FixedRows = FixedRows;
    g.ColMax = colMax_;
    g.RowMax = rowMax_;
    g.Col = Col();
    g.Row = Row();
    g.CurLine = CurLine;
    g.VisibleRowCount = VisibleRowCount();
    g.Tabs = Options() & vcl::goTabs;
    g.ReturnDir = ReturnDir;
    g.MoveOptions = MoveOptions;
    g.SrchMoveVrt = SrchMoveVrt;
    g.SrchMoveHrz = SrchMoveHrz;
    g.CellAtr = [this](int c, int r, TCellAtr& a) {
        // Works on a copy, so looking at many cells on the way leaves the grid's own records as
        // they were.
        a = atr_[2];
        a.Purpose = 2;
        GetCellAtr(c, r, a);
    };
    return g;
}

// Handles a key from the inline editor or the combo box. The order decides who gets it: the form's
// handler, Shift+Enter, OnReturn, OnEscape, then navigation. A key taken here is set to 0, and
// keyConsumed_ stays set so that its character and its release are dropped too.
void TExtGrid3::EditKeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    keyConsumed_ = false;
    if (OnEditKeyDown) OnEditKeyDown(this, Key, Shift);
    // A handler that sets the key to 0 has dealt with it, so the grid must not act on it as well.
    if (Key == 0) {
        keyConsumed_ = true;
        return;
    }
    auto consume = [&] {
        Key = 0;
        keyConsumed_ = true;
    };
    vcl::TComboBox* const win = winCtrl_ && winCtrl_->isVisible() ? winCtrl_.data() : nullptr;
    // Shift+Enter switches between the whole text selected and nothing selected, in whichever of
    // the two editors is showing.
    if (Key == vcl::VK_RETURN && (Shift & vcl::ssShift)) {
        if (win) {
            if (win->SelLength() == win->TextLength()) {
                win->SetSelStart(win->TextLength());
                win->SetSelLength(0);
            } else {
                win->SetSelStart(0);
                win->SetSelLength(win->TextLength());
            }
        } else if (editor_) {
            if (editor_->selectedText() == editor_->text() && !editor_->text().isEmpty())
                editor_->deselect();
            else
                editor_->selectAll();
        }
        consume();
        return;
    }
    // With a handler set, Enter belongs to the form and never reaches the navigation below.
    if (Key == vcl::VK_RETURN && OnReturn) {
        consume();
        OnReturn(this);
        return;
    }
    if (Key == vcl::VK_ESCAPE && OnEscape) {
        consume();
        // The line is left first, so OnCRLOut has run by the time OnEscape is called.
        LeaveCellLine();
        OnEscape(this);
        return;
    }
    // Whether Left or Right count as a move: the caret at that end with nothing
    // selected, or all or nothing of the text there; a drop-down list always is.
    bool atEdge = false;
    if (win) {
        const bool list = !win->isEditable();
        const int len = win->TextLength();
        const int sel = win->SelLength();
        const int start = win->SelStart();
        // In "1234" Right counts as a move with the caret at 4 but not at 2, where it just moves
        // the caret.
        atEdge = list || len == 0 || sel == len ||
                 (sel == 0 && ((Key == vcl::VK_LEFT && start == 0) || (Key == vcl::VK_RIGHT && start == len)));
    } else if (editor_) {
        const int len = static_cast<int>(editor_->text().size());
        const int sel = static_cast<int>(editor_->selectedText().size());
        const int caret = editor_->cursorPosition();
        atEdge = len == 0 || sel == len ||
                 (sel == 0 && ((Key == vcl::VK_LEFT && caret == 0) || (Key == vcl::VK_RIGHT && caret == len)));
    }
    const TNavResult r = NavigateKey(NavGrid(), memory_, Key, Shift, atEdge);
    switch (r.What) {
        case TNavResult::Kind::None:
            return;
        case TNavResult::Kind::Move:
            consume();
            MoveToCellLine(r.Col, r.Row, r.Line);
            return;
        // The line is left here, before CurLine changes. The -1 then tells MoveToCellLine neither
        // to leave again nor to choose another line.
        case TNavResult::Kind::Sideways:
            LeaveCellLine();
            CurLine = r.Line;
            consume();
            MoveToCellLine(r.Col, r.Row, -1);
            return;
        // The key is not consumed: the editor is set on the same line again and the key still goes
        // on to it.
        case TNavResult::Kind::PutBack:
            MoveToCellLine(Col(), Row(), CurLine);
            return;
    }
}

// Moves to a cell and puts the editor on a line of it. A Line of 0 or more leaves the old line and
// becomes the current one; -1 keeps CurLine as the caller set it.
void TExtGrid3::MoveToCellLine(int ACol, int ARow, int Line) {
    if (Line >= 0) {
        if (!(winCtrl_ && winCtrl_->isVisible())) LeaveCellLine();
        CurLine = Line;
    }
    HideWinCtrl();
    // Staying in the same cell counts as moved, since the line within it may have changed.
    // Otherwise SelectCell has to agree before the cell moves.
    const bool moved = (ACol == Col() && ARow == Row()) || (SelectCell(ACol, ARow) && MoveCell(ACol, ARow));
    if (!moved) return;
    GetCellAtr(Col(), Row(), atr_[0]);
    CurLine = std::clamp(CurLine, 0, atr_[0].LineCount - 1);
    if (!(Options() & vcl::goEditing)) return;
    if (!editor_) editor_ = new TMLInplaceEdit(this);
    {
        // Showing and filling the editor can shift the focus; while marked as internal that
        // neither enters nor leaves a line.
        const bool was = internal_;
        internal_ = true;
        editor_->setFont(font());
        editor_->show();
        editor_->UpdateContents();
        internal_ = was;
    }
    // The placement enters the line outside the internal update.
    editor_->BoundsChanged();
}

void TExtGrid3::ShowEditor(const QString& Typed) {
    if (!(Options() & vcl::goEditing) || Fixed(Col(), Row())) return;
    // Filled anew because UpdateContents and BoundsChanged take the line's position, height and
    // length limit from it.
    GetCellAtr(Col(), Row(), atr_[0]);
    if (!editor_) editor_ = new TMLInplaceEdit(this);
    editor_->setFont(font());
    editor_->UpdateContents();
    if (!Typed.isEmpty() && !editor_->isReadOnly()) editor_->setText(Typed);
    editor_->show();
    editor_->BoundsChanged();
}

void TExtGrid3::HideEditor(bool) {
    if (!editor_ || !editor_->isVisible()) return;
    // Asked before hiding, since a hidden widget has already lost the focus.
    const bool focused = editor_->hasFocus();
    editor_->hide();
    // The grid keeps the focus the editor had, as the form's active control.
    if (focused) setFocus();
}

void TExtGrid3::SetEditText(int ACol, int ARow, const std::string& Value) {
    // Text is taken for the current cell alone, and not while a press is choosing another one.
    if (ACol != Col() || ARow != Row() || leftDown_) return;
    // Value is a single line, while the grid stores the text of the whole cell, so the line is put
    // in among the others first.
    const std::string text = JoinCellLines(Cells(ACol, ARow), Value, CurLine, atr_[0].LineCount);
    Modified = true;
    const bool was = internal_;
    internal_ = true;
    vcl::TStringGrid::SetEditText(ACol, ARow, text);
    internal_ = was;
}

// Gives the combo box its own handlers back and lets go of it. This must come before another box
// is taken on, as there is room for one set of saved handlers only.
void TExtGrid3::RestoreWinCtrl() {
    if (!winCtrl_) return;
    winCtrl_->OnKeyDown = savedKeyDown_;
    winCtrl_->OnChange = savedChange_;
    winCtrl_->OnExit = savedExit_;
    winCtrl_ = nullptr;
    savedKeyDown_ = nullptr;
    savedChange_ = savedExit_ = nullptr;
}

void TExtGrid3::HideWinCtrl() {
    if (!winCtrl_) return;
    const bool was = internal_;
    // If hiding makes the box report its exit, WinCtrlExit runs with internal_ set and does not
    // leave the line a second time.
    internal_ = true;
    winCtrl_->hide();
    internal_ = was;
}

// Starts editing a line once the editor is placed. Edit kind 1 asks the form for a combo box, kind
// 0 uses the inline editor, as does kind 1 when the form gives no box, and kind 2 can be read but
// not edited. Under an internal update or a held left button it just records the position.
void TExtGrid3::EnterCellLine(int ACol, int ARow, int Line) {
    if (UpdateLock > 0) return;
    const size_t li = static_cast<size_t>(std::clamp(Line, 0, kMaxCellLines - 1));
    if (!internal_ && !Fixed(ACol, ARow) && !leftDown_) {
        const TCellAtr& atr = atr_[0];
        RestoreWinCtrl();
        if (atr.EditKind[li] == 1 && OnSetWinCtrl) {
            QRect rect = CellRect(ACol, ARow);
            rect.setLeft(rect.left() + 1);
            rect.setTop(rect.top() + LineTop(atr.LinePos[li]));
            bool textSet = true;
            vcl::TComboBox* win = nullptr;
            OnSetWinCtrl(this, ACol, ARow, Line, win, rect, textSet);
            if (win) {
                // SetText below may fire the box's change handler, which by then is the grid's;
                // marked as internal, that does not write the text back to the cell.
                internal_ = true;
                win->hide();
                // The form's own handlers are kept, and the grid's call them after their own work.
                savedKeyDown_ = win->OnKeyDown;
                savedChange_ = win->OnChange;
                savedExit_ = win->OnExit;
                win->OnKeyDown = [this](QWidget* s, vcl::WORD& k, vcl::TShiftState sh) { WinCtrlKeyDown(s, k, sh); };
                win->OnChange = [this](QWidget* s) { WinCtrlChange(s); };
                win->OnExit = [this](QWidget* s) { WinCtrlExit(s); };
                winCtrl_ = win;
                QWidget* parent = win->parentWidget();
                // The box may sit on any parent in the window, so the position goes from the
                // viewport to the window and from there to that parent.
                const QPoint at = parent ? viewport()->mapTo(parent->window(), rect.topLeft()) : rect.topLeft();
                win->move(parent ? parent->mapFrom(parent->window(), at) : at);
                if (textSet) {
                    std::string s;
                    GetCellLine(ACol, ARow, s, Line);
                    win->SetText(s);
                }
                // This branch is entered only with internal_ false, so that is the value to go
                // back to.
                internal_ = false;
                // A box for a cell scrolled out of view is prepared but not shown, as it would
                // otherwise cover other controls.
                const bool visible = ACol >= LeftCol() && ACol < LeftCol() + VisibleColCount() && ARow >= TopRow() &&
                                     ARow < TopRow() + VisibleRowCount();
                if (visible) {
                    win->show();
                    win->raise();
                    win->update();
                    win->setFocus();  // a control that cannot take the focus just stays unfocused
                    // Hidden once the control has the focus, so that the focus does not
                    // pass through the grid on its way.
                    if (editor_) editor_->hide();
                }
                if (OnCRLIn) OnCRLIn(this, ACol, ARow, Line);
                crlIn_ = winCtrlPos_ = Pos{ACol, ARow, Line};
            }
        }
        if (editor_) editor_->setReadOnly(!(atr.CanSelect && atr.EditKind[li] != 2));
        if ((atr.EditKind[li] == 0 || (atr.EditKind[li] == 1 && !winCtrl_)) && editor_ && editor_->isVisible()) {
            winCtrlPos_ = Pos{};
            editor_->selectAll();
            QPalette pal = editor_->palette();
            pal.setColor(QPalette::Base, atr.EditColor[li]);
            editor_->setPalette(pal);
            if (!editor_->hasFocus()) editor_->setFocus();
            const Pos here{ACol, ARow, Line};
            // With SameCRLInCtrl set, placing the editor again on the line already entered does
            // not repeat OnCRLIn. Without it, each placement reports the line.
            if (!(here == crlIn_) || !SameCRLInCtrl) {
                // Text composed by an input method does not come as plain key presses and would
                // get past the numeric key filter, so input methods are off for such lines.
                editor_->setAttribute(Qt::WA_InputMethodEnabled, atr.KeyMask[li] != TKeyMask::mkExtNumeric);
                if (OnCRLIn && editor_->hasFocus()) OnCRLIn(this, ACol, ARow, Line);
                crlIn_ = here;
                Modified = false;
            }
        }
    }
    // Recorded on internal placements too, so LeaveCellLine reports the line where the editor was
    // last put.
    entered_ = Pos{ACol, ARow, Line};
}

// Reports the end of editing on the line entered last. It does nothing when no line has been
// entered or during an internal update, so callers need not check first.
void TExtGrid3::LeaveCellLine() {
    if (crlIn_.line < 0 || Fixed(crlIn_.col, crlIn_.row) || internal_ || !(editor_ || winCtrl_)) return;
    // A record of its own, because atr_[0] may already describe the cell being moved to.
    TCellAtr atr;
    atr.Purpose = 2;
    GetCellAtr(entered_.col, entered_.row, atr);
    const bool editable = entered_.line >= 0 && atr.EditKind[static_cast<size_t>(std::min(entered_.line, 3))] != 2;
    if (OnCRLOut && editable) OnCRLOut(this, entered_.col, entered_.row, entered_.line);
    // Forgetting the line makes a second call do nothing and lets a return to the same line report
    // OnCRLIn again.
    if (SameCRLInCtrl) crlIn_ = winCtrlPos_ = Pos{};
}

// Walks up the parents, so that a child inside the combo box, such as its edit field, also counts
// as the grid's.
bool TExtGrid3::Ours(const QWidget* W) const {
    for (; W; W = W->parentWidget())
        if (W == this || W == editor_ || W == winCtrl_) return true;
    return false;
}

void TExtGrid3::FocusChanged(QWidget* Old, QWidget* Now) {
    // No widget taking the focus is the window losing it, not another control.
    if (!Now || !Ours(Old) || Ours(Now)) return;
    // The line is left while its editor is still showing; the hiding after it is internal, so the
    // line is not reported twice.
    LeaveCellLine();
    const bool was = internal_;
    internal_ = true;
    if (Old == editor_ && editor_) editor_->hide();
    if (winCtrl_ && Ours(Old) && Old != this && Old != editor_) winCtrl_->hide();
    internal_ = was;
}

void TExtGrid3::EditorFocusLost(Qt::FocusReason Reason) {
    // A press into the grid takes the focus from the editor: the line is left before the
    // press places the editor anew. The focus going to another control is FocusChanged's;
    // the grid taking it otherwise hands it straight back to the editor on the same line.
    if (!editor_ || QApplication::focusWidget() != this || Reason != Qt::MouseFocusReason) return;
    LeaveCellLine();
    const bool was = internal_;
    internal_ = true;
    editor_->hide();
    internal_ = was;
}

// A press on a control that takes no focus, such as some buttons, would not leave the line by way
// of the focus, so it is left here. Presses on the grid, its editors, its scroll-bar panels, the
// window's own surface or another window do not count, and the event itself always goes on.
bool TExtGrid3::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress && !SaveCRLOutAtClick && Watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(Watched);
        if (!Ours(w) && w != window() && !(panels_[0].panel && panels_[0].panel->isAncestorOf(w)) &&
            !(panels_[1].panel && panels_[1].panel->isAncestorOf(w)) && window()->isAncestorOf(w))
            LeaveCellLine();
    }
    return vcl::TStringGrid::eventFilter(Watched, Event);
}

void TExtGrid3::WinCtrlKeyDown(QWidget* Sender, vcl::WORD& Key, vcl::TShiftState Shift) {
    // The grid comes first, so the form's own handler sees a key of 0 when the grid has used it.
    EditKeyDown(Key, Shift);
    if (savedKeyDown_) savedKeyDown_(Sender, Key, Shift);
}

void TExtGrid3::WinCtrlChange(QWidget* Sender) {
    if (!internal_ && winCtrl_) {
        const std::string text = winCtrl_->Text();
        // Keeps the inline editor behind the box on the same text; setText does not emit
        // textEdited, so the cell is written just once, by the next call.
        if (editor_) editor_->setText(platform::qt::ToQString(text));
        SetEditText(Col(), Row(), text);
    }
    if (savedChange_) savedChange_(Sender);
}

void TExtGrid3::WinCtrlExit(QWidget* Sender) {
    // Copied first because a handler run by LeaveCellLine may bring about RestoreWinCtrl, which
    // clears savedExit_.
    vcl::TNotifyHandler saved = savedExit_;
    if (winCtrl_ && winCtrl_->isVisible()) LeaveCellLine();
    HideWinCtrl();
    if (saved) saved(Sender);
}

void TExtGrid3::ClickCell(int ACol, int ARow) {
    PostCellClick(ACol, ARow, RightButtonClick ? Qt::RightButton : Qt::LeftButton);
}

// Finds the column along row 0 and the row along column 0, skipping those scrolled away. A grid
// line belongs to the cell on its left or above it. Outside the cells the result is false, with -1
// for whichever of the two was not found.
bool TExtGrid3::CellAt(const QPoint& At, int& ACol, int& ARow) const {
    ACol = ARow = -1;
    for (int c = 0; c < ColCount(); ++c) {
        if (c >= FixedCols && c < LeftCol()) continue;
        const QRect r = CellRect(c, FixedRows < RowCount() ? 0 : 0);
        if (r.isEmpty()) continue;
        if (At.x() >= r.left() && At.x() < r.left() + r.width() + GridLineWidth) ACol = c;
    }
    for (int rw = 0; rw < RowCount(); ++rw) {
        if (rw >= FixedRows && rw < TopRow()) continue;
        const QRect r = CellRect(0, rw);
        if (r.isEmpty()) continue;
        if (At.y() >= r.top() && At.y() < r.top() + r.height() + GridLineWidth) ARow = rw;
    }
    return ACol >= 0 && ARow >= 0;
}

void TExtGrid3::mousePressEvent(QMouseEvent* Event) {
    // While this is set, lines are not entered and edited text is not stored, so a press can
    // choose a cell before editing starts in it.
    if (Event->button() == Qt::LeftButton) leftDown_ = true;
    // The grid takes the focus from its own editor too, as a press does; the editor
    // then reports losing it and the line is left.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    int c, r;
    const QPoint at = Event->position().toPoint();
    if (!CellAt(at, c, r)) return;
    // The platform's move first; the line is then chosen in the cell it made current.
    if (!(c == Col() && r == Row()) && !(SelectCell(c, r) && MoveCell(c, r))) return;
    TCellAtr& atr = atr_[2];
    atr.Purpose = 2;
    GetCellAtr(c, r, atr);
    if (!atr.CanSelect) return;
    const int y = at.y() - CellRect(c, r).top();
    int line = -1;
    for (int i = 0; i < atr.LineCount && line < 0; ++i)
        if (atr.Editable(i) && y >= LineTop(atr.LinePos[static_cast<size_t>(i)]) &&
            y < LineTop(atr.LinePos[static_cast<size_t>(i)] + 1))
            line = i;
    if (line < 0) {
        const int unit = std::max(1, LineTop(1));
        const int b = std::min(y / unit, atr.LineCount - 1);
        for (int i = b; i >= 0 && line < 0; --i)
            if (atr.Editable(i)) line = i;
        for (int i = b + 1; i < atr.LineCount && line < 0; ++i)
            if (atr.Editable(i)) line = i;
    }
    if (line < 0) return;
    CurLine = line;
    memory_ = TLineMemory{line, atr.LineCount - 1 - line};
    if (editor_ && (Options() & vcl::goEditing)) {
        editor_->UpdateContents();
        editor_->BoundsChanged();
    }
}

void TExtGrid3::mouseReleaseEvent(QMouseEvent* Event) {
    const bool wasDown = leftDown_;
    // Cleared before the editor is shown, since EnterCellLine would otherwise still take the
    // button as held and not enter the line.
    if (Event->button() == Qt::LeftButton) leftDown_ = false;
    // The editor follows the cell chosen by the press once the button is up.
    if (wasDown && (Options() & vcl::goEditing) && (Options() & vcl::goAlwaysShowEditor)) ShowEditor();
}

void TExtGrid3::mouseDoubleClickEvent(QMouseEvent* Event) {
    // Qt sends a double click in place of the second press, so without this the second click would
    // choose no line.
    mousePressEvent(Event);
}

void TExtGrid3::keyPressEvent(QKeyEvent* Event) {
    // In editing mode all navigation is the editor's; the grid's own keys move only
    // whole rows.
    if (Options() & vcl::goRowSelect) {
        vcl::TStringGrid::keyPressEvent(Event);
        return;
    }
    // The key is passed on to the editor, whose handling brings it back through EditKeyDown, so
    // typing and navigation work even when the grid itself has the focus.
    if (Options() & vcl::goEditing) {
        ShowEditor();
        if (editor_ && editor_->isVisible()) QCoreApplication::sendEvent(editor_, Event);
        return;
    }
    // Goes past the string grid's own handling, so its keys for moving between cells have no
    // effect here.
    QAbstractScrollArea::keyPressEvent(Event);
}

void TExtGrid3::focusInEvent(QFocusEvent* Event) {
    vcl::TStringGrid::focusInEvent(Event);
    GetCellAtr(Col(), Row(), atr_[0]);
    // Showing the editor also hands it the focus, so the grid keeps the focus itself only where
    // the line cannot be edited.
    if ((Options() & vcl::goEditing) && (Options() & vcl::goAlwaysShowEditor)) ShowEditor();
}

void TExtGrid3::focusOutEvent(QFocusEvent* Event) {
    vcl::TStringGrid::focusOutEvent(Event);
    // The selection has other colours without the focus, so the cells have to be drawn again.
    viewport()->update();
}

void TExtGrid3::resizeEvent(QResizeEvent* Event) {
    vcl::TStringGrid::resizeEvent(Event);
    LayoutExScrollBars();
    // Laid out once more from the event loop, when the resizing now under way is finished.
    QTimer::singleShot(0, this, [this] { LayoutExScrollBars(); });
}

void TExtGrid3::scrollContentsBy(int dx, int dy) {
    vcl::TStringGrid::scrollContentsBy(dx, dy);
    if (editor_ && editor_->isVisible()) {
        // The editor just follows its cell here; marked as internal, scrolling does not enter the
        // line again.
        const bool was = internal_;
        internal_ = true;
        editor_->BoundsChanged();
        internal_ = was;
    }
    UpdateExScrollBar(0);
    UpdateExScrollBar(1);
}

void TExtGrid3::paintEvent(QPaintEvent*) {
    // Handlers called while drawing may bring about another paint, which must not start inside
    // this one.
    if (painting_) return;
    painting_ = true;
    if (editor_ && editor_->isVisible() && !editor_->hasFocus() && hasFocus()) editor_->hide();
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), Color);
    for (int r = 0; r < RowCount(); ++r) {
        // Rows between the fixed ones and the top row are scrolled away; the columns below are
        // skipped in the same way.
        if (r >= FixedRows && r < TopRow()) continue;
        for (int c = 0; c < ColCount(); ++c) {
            if (c >= FixedCols && c < LeftCol()) continue;
            const QRect cell = CellRect(c, r);
            if (cell.isEmpty() || cell.left() > viewport()->width() || cell.top() > viewport()->height()) continue;
            DrawCell(p, c, r, cell);
        }
    }
    painting_ = false;
}

void TExtGrid3::DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) {
    if (DefaultDrawing) {
        // PaintCell reads the attributes from this record, so it has to be filled for the cell
        // first.
        GetCellAtr(Col, Row, atr_[1]);
        if (atr_[1].CustomDraw) PaintCell(Painter, Col, Row, Rect, IsCellSelected(Col, Row));
    }
    // The platform's own cell painting is only the form's OnDrawCell here.
    const bool saved = DefaultDrawing;
    DefaultDrawing = false;
    vcl::TStringGrid::DrawCell(Painter, Col, Row, Rect);
    DefaultDrawing = saved;
}

void TExtGrid3::PaintCell(QPainter& p, int ACol, int ARow, const QRect& Rect, bool Selected) {
    const TCellAtr& a = atr_[1];
    // The cell's right and bottom edges as the grid lines take them: one past the cell.
    const int right = Rect.left() + Rect.width();
    const int bottom = Rect.top() + Rect.height();
    // The grid counts as focused while its editor or combo box has the focus, or the selection
    // would change colour as soon as editing began.
    const bool focused = hasFocus() || Ours(QApplication::focusWidget());
    bool highlight = false;
    p.save();
    if (a.Fixed == 1 || a.Fixed == 2) {
        p.fillRect(Rect, FixedColor);
        // Light lines at the left and top and dark ones at the right and bottom make the heading
        // look raised.
        if (Ctl3D) {
            p.setPen(Sys(this, QPalette::Light));
            p.drawLine(Rect.left(), bottom - 1, Rect.left(), Rect.top());
            p.drawLine(Rect.left(), Rect.top(), right - 1, Rect.top());
            p.setPen(Sys(this, QPalette::Dark));
            p.drawLine(right - 1, Rect.top() + 1, right - 1, bottom - 1);
            p.drawLine(right - 1, bottom - 1, Rect.left() + 1, bottom - 1);
        }
        if (selMarker_ != mkNone && ACol == 0 && !suppressMarker_ && (ARow == Row() || Selected) && ARow >= FixedRows)
            DrawMarkerInRect(Rect.adjusted(0, 1, 0, 0), 3, selMarker_, p);
    } else {
        // With an editor always showing no cell is highlighted. Otherwise a single selected cell
        // in a focused grid needs goDrawFocusSelected, while ranges, whole rows and an unfocused
        // grid do without it.
        highlight = Selected && !(Options() & vcl::goAlwaysShowEditor) &&
                    ((Options() & (vcl::goRangeSelect | vcl::goRowSelect)) || !focused || (Options() & vcl::goDrawFocusSelected));
        p.fillRect(Rect, highlight ? (focused ? SelClrFcsB : SelClrNFcsB) : a.CellColor);
    }
    p.setPen(a.RightPen);
    p.drawLine(right, Rect.top(), right, bottom);
    p.setPen(a.BottomPen);
    p.drawLine(Rect.left(), bottom, right, bottom);
    const QRect text = Rect.adjusted(2, 0, -2, 0);
    for (int i = 0; i < a.LineCount; ++i) {
        const size_t li = static_cast<size_t>(i);
        p.setFont(a.Fonts[li]);
        const QColor c = highlight ? (focused ? SelClrFcsF : SelClrNFcsF) : a.TextColor[li];
        p.setPen(c);
        std::string s;
        GetCellLine(ACol, ARow, s, i);
        QRect r = text;
        // Just the top moves down while the bottom stays that of the cell, so a wrapped text can
        // use all the room below its first line.
        r.setTop(Rect.top() + LineTop(a.LinePos[li]) + 2);
        p.setClipRect(Rect);
        p.drawText(r, LineTextFlags(a.LineHeight[li], a.Align[li]), platform::qt::ToQString(s));
    }
    p.restore();
}

// ---- Own scroll-bar panels -------------------------------------------------------------

namespace {

// A black arrow with a bar at its tip, pointing to the start (left or up) or the end.
QIcon JumpGlyph(int size, bool vertical, bool toEnd) {
    QPixmap on(size, size);
    on.fill(Qt::transparent);
    QPixmap off = on;
    auto draw = [&](QPixmap& pm, const QColor& c, int shift) {
        QPainter p(&pm);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const int m = size / 2;
        QPolygon arrow;
        if (!vertical)
            arrow = toEnd ? QPolygon({QPoint(m - 2, m - 4), QPoint(m + 2, m), QPoint(m - 2, m + 4)})
                          : QPolygon({QPoint(m + 2, m - 4), QPoint(m - 2, m), QPoint(m + 2, m + 4)});
        else
            arrow = toEnd ? QPolygon({QPoint(m - 4, m - 2), QPoint(m, m + 2), QPoint(m + 4, m - 2)})
                          : QPolygon({QPoint(m - 4, m + 2), QPoint(m, m - 2), QPoint(m + 4, m + 2)});
        arrow.translate(shift, shift);
        p.drawPolygon(arrow);
        // At a size of 16 the middle is 8, which puts the bar at 11 for the end and at 4 for the
        // start.
        const int bar = toEnd ? m + 3 : m - 4;
        if (!vertical)
            p.drawRect(bar + shift, m - 4 + shift, 1, 9);
        else
            p.drawRect(m - 4 + shift, bar + shift, 9, 1);
    };
    draw(on, Qt::black, 0);
    // The disabled look is a white copy one pixel down and right with the gray one drawn over it,
    // which makes the arrow seem engraved.
    draw(off, Qt::white, 1);
    draw(off, Qt::gray, 0);
    QIcon icon(on);
    icon.addPixmap(off, QIcon::Disabled);
    return icon;
}

}  // namespace

void TExtGrid3::MakePanels() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int i = 0; i < 2; ++i) {
        const bool vertical = i == 1;
        Panel& pn = panels_[static_cast<size_t>(i)];
        // The panels are placed on the grid's parent, not in its viewport, so they neither scroll
        // with the cells nor get painted over. Without a parent the grid holds them itself.
        pn.panel = new QWidget(parentWidget() ? parentWidget() : this);
        pn.panel->setFocusPolicy(Qt::NoFocus);
        pn.panel->resize(vertical ? bar : 112, vertical ? 112 : bar);
        pn.bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, pn.panel);
        pn.bar->setFocusPolicy(Qt::NoFocus);
        pn.first = new QToolButton(pn.panel);
        pn.last = new QToolButton(pn.panel);
        for (QToolButton* b : {pn.first, pn.last}) {
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->resize(bar - 1, bar - 1);
            b->setIcon(JumpGlyph(bar - 1, vertical, b == pn.last));
        }
        QScrollBar* native = vertical ? verticalScrollBar() : horizontalScrollBar();
        QObject::connect(pn.bar, &QScrollBar::valueChanged, pn.panel, [this, native, i](int v) {
            native->setValue(v);
            // The native bar may settle on another value than the one asked for, so the panel's
            // bar takes that over. Setting an equal value emits nothing, which ends the exchange.
            panels_[static_cast<size_t>(i)].bar->setValue(native->value());
        });
        QObject::connect(pn.first, &QToolButton::clicked, pn.panel, [native] { native->triggerAction(QAbstractSlider::SliderToMinimum); });
        QObject::connect(pn.last, &QToolButton::clicked, pn.panel, [native] { native->triggerAction(QAbstractSlider::SliderToMaximum); });
        pn.panel->hide();
    }
}

void TExtGrid3::ResetScrollBar(Qt::Orientation Bar) {
    QScrollBar* native = Bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    native->hide();
    native->show();
}

void TExtGrid3::UpdateScrollBar(Qt::Orientation Bar) {
    QScrollBar* native = Bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    native->setEnabled(native->minimum() != native->maximum());
    native->show();
}

void TExtGrid3::SetExScrollBar(bool Value) {
    exScrollBar_ = Value;
    // The scroll style at this moment decides which panels LayoutExScrollBars shows.
    savedScrollBars_ = ScrollBars();
    LayoutExScrollBars();
}

void TExtGrid3::LayoutExScrollBars() {
    // A resize can come before the panels are made.
    if (!panels_[0].panel) return;
    QWidget* parent = parentWidget();
    if (!exScrollBar_ || !parent) {
        for (Panel& pn : panels_) pn.panel->hide();
        return;
    }
    // The grid may have been moved to another parent since. Changing a widget's parent hides it,
    // and the layout below shows it again.
    for (Panel& pn : panels_)
        if (pn.panel->parentWidget() != parent) pn.panel->setParent(parent);
    const bool horz = savedScrollBars_ == vcl::TScrollStyle::ssHorizontal || savedScrollBars_ == vcl::TScrollStyle::ssBoth;
    const bool vert = savedScrollBars_ == vcl::TScrollStyle::ssVertical || savedScrollBars_ == vcl::TScrollStyle::ssBoth;
    const QPoint o = mapTo(parent, QPoint(0, 0));
    const int barH = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Puts the buttons at both ends and the bar between them. With buttons of 15 pixels a length
    // of 300 places them at 0 and 285 and leaves 270 for the bar.
    auto layout = [&](Panel& pn, bool vertical, int x, int y, int length) {
        const int b = barH - 1;
        pn.panel->setGeometry(x, y, vertical ? barH : length, vertical ? length : barH);
        if (!vertical) {
            pn.first->move(0, 1);
            pn.last->move(length - b, 1);
            pn.bar->setGeometry(b, 0, std::max(0, length - 2 * b), barH);
        } else {
            pn.first->move(1, 0);
            pn.last->move(1, length - b);
            pn.bar->setGeometry(0, b, barH, std::max(0, length - 2 * b));
        }
        pn.panel->show();
        pn.panel->raise();
    };
    if (horz)
        layout(panels_[0], false, o.x(), o.y() + height() - 4 - barH, width() - 4 - (vert ? barH : 0));
    else
        panels_[0].panel->hide();
    // When both panels are shown, each is shorter by the thickness of a bar, so they do not
    // overlap in the corner.
    if (vert)
        layout(panels_[1], true, o.x() + width() - barH - 4, o.y(), height() - 4 - (horz ? barH : 0));
    else
        panels_[1].panel->hide();
    UpdateExScrollBar(0);
    UpdateExScrollBar(1);
}

// Copies range, value and enabled state from the native bar to the panel. A hidden panel is
// skipped, because LayoutExScrollBars refreshes it after showing it.
void TExtGrid3::UpdateExScrollBar(int Which) {
    Panel& pn = panels_[static_cast<size_t>(Which)];
    if (!pn.panel || !pn.panel->isVisible()) return;
    const QScrollBar* native = Which == 1 ? verticalScrollBar() : horizontalScrollBar();
    const bool enabled = native->maximum() != native->minimum();
    // Without the blocker setting range and value would run the valueChanged handler and push
    // half-updated values back into the native bar.
    const QSignalBlocker block(pn.bar);
    pn.bar->setRange(native->minimum(), native->maximum());
    pn.bar->setValue(native->value());
    pn.bar->setSingleStep(1);
    pn.bar->setPageStep(1);
    pn.panel->setEnabled(enabled);
    for (QWidget* w : {static_cast<QWidget*>(pn.bar), static_cast<QWidget*>(pn.first), static_cast<QWidget*>(pn.last)})
        w->setEnabled(enabled);
}

// ---- Cursors ---------------------------------------------------------------------------

namespace {

struct MoveCursors {
    int row = LoadCustomCursor("ROWMOVE");
    int col = LoadCustomCursor("COLMOVE");
};

const MoveCursors& Cursors() {
    // Both cursors are loaded together at the first request and kept until the program ends, so
    // later calls return the same numbers.
    static const MoveCursors cursors;
    return cursors;
}

}  // namespace

int CursorRowMove() {
    return Cursors().row;
}

int CursorColMove() {
    return Cursors().col;
}
