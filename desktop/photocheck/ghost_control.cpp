/*
 * Puts a widget over one grid cell, loads the cell's text into it and writes the text back when
 * the cell or line is left. FollowGrid checks the grid's current cell and passes it to ShowAt,
 * which records it in col_, row_ and line_ before Place positions, fills and focuses the control.
 * StoreText writes to the cell those three fields name, so the moving methods call it while the
 * control is still visible and before they change the fields. MoveToLine ends with the control
 * hidden and OnHidden raised; the control comes back when FollowGrid or ShowAt is called again.
 */
#include "desktop/photocheck/ghost_control.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/photocheck/ext_grid2.h"
#include "platform/qt/qt_text.h"
#include "platform/vcl/rtl/convert.h"
#include "platform/vcl/rtl/text_functions.h"

namespace {

// Whether the focus rests in the widget or one of its children.
bool Holds(const QWidget* Widget, const QWidget* Focus) {
    return Widget && Focus && (Widget == Focus || Widget->isAncestorOf(Focus));
}

// List must have at least one entry, which IsHaunted checks first. Text that is no number reads as
// 0, so "1", "x", "3" lists 0, 1 and 3; -1 covers all values just in the first place.
bool Listed(const vcl::TStringList& List, int Value) {
    if (vcl::StrToIntDef(List[0], 0) == -1) return true;
    for (int i = 0; i < List.Count(); ++i)
        if (vcl::StrToIntDef(List[i], 0) == Value) return true;
    return false;
}

}  // namespace

TGhostControl::TGhostControl(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}

void TGhostControl::SetWinControl(QWidget* Value) {
    control_ = Value;
    if (Value) Value->hide();
}

int TGhostControl::GridKind() const {
    if (dynamic_cast<ExtGrid2::TExtGrid2*>(grid_.data())) return 2;
    if (dynamic_cast<TExtGrid3*>(grid_.data())) return 3;
    return 0;
}

// A cell is haunted where a listed row crosses a listed column, so one empty list means no cell at
// all.
bool TGhostControl::IsHaunted(int ACol, int ARow) const {
    if (HauntCols.Count() == 0 || HauntRows.Count() == 0) return false;
    return Listed(HauntRows, ARow) && Listed(HauntCols, ACol);
}

void TGhostControl::ShowAt(int ACol, int ARow, int Line) {
    if (!IsHaunted(ACol, ARow)) {
        HideOverlay();
        return;
    }
    col_ = ACol;
    row_ = ARow;
    // The inner max keeps the upper bound at 0 or more even when NumLines is 0, as std::clamp
    // needs; with NumLines 2 a Line of 5 becomes 1.
    line_ = std::clamp(Line, 0, std::max(0, NumLines - 1));
    if (grid_) {
        leftCol_ = grid_->LeftCol();
        topRow_ = grid_->TopRow();
    }
    Place(col_, row_, line_);
}

void TGhostControl::FollowGrid() {
    if (!grid_) return;
    const int c = grid_->Col();
    const int r = grid_->Row();
    const QRect cell = grid_->CellRect(c, r);
    // A cell cut off at the viewport's edge counts as out of view.
    const bool inView = !cell.isEmpty() && grid_->viewport()->rect().contains(cell);
    QWidget* focus = QApplication::focusWidget();
    // No focus widget at all also counts as active; focus in some other widget hides the control,
    // so that Place does not pull the focus back.
    const bool active = !focus || Holds(grid_, focus) || Holds(control_, focus);
    const bool wasShown = control_ && control_->isVisible();
    // Must run before ShowAt overwrites col_ and row_. While the grid is still on the same cell
    // nothing is written back.
    if (wasShown && !(c == col_ && r == row_)) StoreText();
    if (IsHaunted(c, r) && inView && active) {
        int line = 0;
        if (auto* g2 = dynamic_cast<ExtGrid2::TExtGrid2*>(grid_.data()))
            line = g2->CurrentLine();
        else if (auto* g3 = dynamic_cast<TExtGrid3*>(grid_.data()))
            line = g3->CurLine;
        ShowAt(c, r, line);
        return;
    }
    // Worked out before Hide, because hiding a focused widget makes Qt move the focus on.
    const bool hadFocus = Holds(control_, focus);
    Hide();
    // The grid gets its editor back with the focus that the control had.
    if (hadFocus && vcl::CanFocus(grid_)) grid_->setFocus();
    if (OnHidden) OnHidden(this);
}

void TGhostControl::HideOverlay() {
    Hide();
    if (OnHidden) OnHidden(this);
}

// Raises no event, unlike HideOverlay, so callers can finish their own steps before OnHidden runs.
void TGhostControl::Hide() {
    if (control_) control_->hide();
}

int TGhostControl::LineStep() const {
    if (auto* g2 = dynamic_cast<ExtGrid2::TExtGrid2*>(grid_.data())) return g2->LineUnit();
    if (auto* g3 = dynamic_cast<TExtGrid3*>(grid_.data())) return g3->LineTop(1.0);
    return grid_ ? QFontMetrics(grid_->font()).height() + 2 : 0;
}

void TGhostControl::Place(int ACol, int ARow, int Line) {
    // When a condition fails nothing is hidden and no event is raised. A control must already be
    // set for OnGCGetWC to be asked.
    if (ACol < 0 || ARow < 0 || Line < 0 || !Enabled || NumLines <= 0 || !grid_ || !control_) return;
    // A cell scrolled out of view is not placed.
    const QRect cell = grid_->CellRect(ACol, ARow);
    if (cell.isEmpty()) return;
    QWidget* viewport = grid_->viewport();
    QWidget* ctl = control_;
    // The handler gets the present control and may replace it for this cell. Hide comes before
    // SetWinControl because it acts on control_; a null answer leaves no control to show.
    if (OnGCGetWC) {
        OnGCGetWC(this, ctl);
        if (ctl != control_) {
            Hide();  // the control given up
            SetWinControl(ctl);
        }
        if (!ctl) return;
    }
    // The cell's corner, as the grid draws it inside its frame, in the control's parent.
    const QPoint global = viewport->mapToGlobal(cell.topLeft() + QPoint(0, LineStep() * Line));
    const QPoint at = ctl->parentWidget() ? ctl->parentWidget()->mapFromGlobal(global) : global;
    ctl->setGeometry(at.x(), at.y(), cell.width(), ctl->height());
    ctl->show();
    SetControlText(CellText(ACol, ARow, Line));
    ctl->raise();
    QWidget* focus = TextControl();
    if (focus && focus->isVisible() && vcl::CanFocus(focus)) {
        // Selecting the whole text lets the first typed character replace it. It also makes
        // CaretAtEnd false for a non-empty text, so the first plain arrow key drops the selection
        // instead of leaving the cell.
        focus->setFocus();
        if (auto* combo = dynamic_cast<QComboBox*>(focus)) {
            if (QLineEdit* edit = combo->lineEdit()) edit->setSelection(0, static_cast<int>(edit->text().size()));
        } else if (auto* edit = dynamic_cast<QLineEdit*>(focus)) {
            edit->selectAll();
        }
    }
    if (OnEmerged) OnEmerged(this);
}

QWidget* TGhostControl::TextControl() const {
    QWidget* focus = nullptr;
    // focus goes in as null, so a handler that leaves it alone falls through to the focus control
    // and then to the overlay.
    if (OnGCSetFC) OnGCSetFC(const_cast<TGhostControl*>(this), focus);
    if (!focus) focus = focusControl_;
    if (!focus && control_) {
        focus = control_;
        // An edit or a combo box is one control; a panel hands over to its first child.
        if (!dynamic_cast<QLineEdit*>(focus) && !dynamic_cast<QComboBox*>(focus))
            for (QObject* child : control_->children())
                if (child->isWidgetType()) {
                    focus = static_cast<QWidget*>(child);
                    break;
                }
    }
    return focus;
}

std::string TGhostControl::CellText(int ACol, int ARow, int Line) const {
    if (!grid_) return {};
    if (NumLines != 1) {
        if (auto* g2 = dynamic_cast<ExtGrid2::TExtGrid2*>(grid_.data())) return g2->LineText(ACol, ARow, Line);
        if (auto* g3 = dynamic_cast<TExtGrid3*>(grid_.data())) {
            std::string s;
            g3->GetCellLine(ACol, ARow, s, Line);
            return s;
        }
    }
    return grid_->Cells(ACol, ARow);
}

void TGhostControl::SetCellText(int ACol, int ARow, const std::string& Text, int Line) {
    if (!grid_) return;
    if (NumLines != 1) {
        if (auto* g2 = dynamic_cast<ExtGrid2::TExtGrid2*>(grid_.data())) return g2->SetLineText(ACol, ARow, Text, Line);
        if (auto* g3 = dynamic_cast<TExtGrid3*>(grid_.data())) return g3->SetCellLine(ACol, ARow, Text, Line);
    }
    grid_->SetCells(ACol, ARow, Text);
}

std::string TGhostControl::ControlText() const {
    std::string text;
    if (OnGCGetText) {
        OnGCGetText(const_cast<TGhostControl*>(this), text);
        return text;
    }
    // Children of a panel are not searched here as in TextControl, so a panel needs a focus
    // control or the text handlers.
    QWidget* w = focusControl_ ? focusControl_.data() : control_.data();
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) return platform::qt::FromQString(edit->text());
    if (auto* combo = dynamic_cast<QComboBox*>(w)) return platform::qt::FromQString(combo->currentText());
    return text;
}

void TGhostControl::SetControlText(const std::string& Text) {
    if (OnGCSetText) {
        OnGCSetText(this, Text);
        return;
    }
    QWidget* w = focusControl_ ? focusControl_.data() : control_.data();
    if (auto* edit = dynamic_cast<QLineEdit*>(w)) {
        edit->setText(platform::qt::ToQString(Text));
    } else if (auto* combo = dynamic_cast<QComboBox*>(w)) {
        // A fixed list can only select an entry it has: for other text findText gives -1, which
        // leaves no entry selected.
        if (combo->isEditable())
            combo->setEditText(platform::qt::ToQString(Text));
        else
            combo->setCurrentIndex(combo->findText(platform::qt::ToQString(Text)));
    }
}

void TGhostControl::StoreText() {
    // A hidden control may hold the text of an earlier cell, so it is not written.
    if (col_ < 0 || row_ < 0 || !control_ || !control_->isVisible()) return;
    SetCellText(col_, row_, vcl::Trim(ControlText()), line_);
}

void TGhostControl::MoveTo(int ACol, int ARow) {
    MoveToLine(ACol, ARow, line_);
}

void TGhostControl::MoveToLine(int ACol, int ARow, int Line) {
    // What was typed belongs to the line being left.
    StoreText();
    Hide();
    line_ = Line;
    col_ = ACol;
    row_ = ARow;
    if (grid_) {
        if (auto* g2 = dynamic_cast<ExtGrid2::TExtGrid2*>(grid_.data())) {
            g2->MoveToCell(ACol, ARow);
            g2->SetCurrentLine(line_);
            g2->setFocus();
        } else if (auto* g3 = dynamic_cast<TExtGrid3*>(grid_.data())) {
            g3->MoveToCellLine(ACol, ARow, line_);
            g3->setFocus();
        } else {
            // A plain grid has no current line, so the line asked for is dropped.
            line_ = 0;
            grid_->MoveCell(ACol, ARow);
        }
    }
    if (OnHidden) OnHidden(this);
}

// True means that the arrow key may leave the cell.
bool TGhostControl::CaretAtEnd(bool Right) const {
    QWidget* w = TextControl();
    QLineEdit* edit = dynamic_cast<QLineEdit*>(w);
    if (auto* combo = dynamic_cast<QComboBox*>(w)) {
        edit = combo->lineEdit();
        if (!edit) return true;  // a drop-down list has no caret
    }
    if (!edit) return true;
    if (edit->hasSelectedText()) return false;
    return edit->cursorPosition() == (Right ? static_cast<int>(edit->text().size()) : 0);
}

void TGhostControl::CaretToEnd(bool Right) {
    QWidget* w = TextControl();
    QLineEdit* edit = dynamic_cast<QLineEdit*>(w);
    if (auto* combo = dynamic_cast<QComboBox*>(w)) edit = combo->lineEdit();
    if (edit) edit->setCursorPosition(Right ? static_cast<int>(edit->text().size()) : 0);
}

// A key set to 0 has been used here; a key left as it was is for the control to handle.
void TGhostControl::KeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    if (!grid_) return;
    vcl::TStringGrid& g = *grid_;
    const int lastLine = std::max(0, NumLines - 1);
    // Return is handled before the Shift and Alt test, so it moves with those held as well.
    if (Key == vcl::VK_RETURN && ReturnMoves) {
        Key = 0;
        if (line_ >= lastLine) {
            // With 4 columns and one fixed column, cell 3,1 goes on to 1,2. The last cell moves to
            // itself, which still stores its text.
            if (col_ + 1 < g.ColCount())
                MoveToLine(col_ + 1, row_, 0);
            else if (row_ + 1 < g.RowCount())
                MoveToLine(g.FixedCols, row_ + 1, 0);
            else
                MoveToLine(col_, row_, 0);
        } else {
            // Stored under the old line_ first; Place then loads the next line without a grid
            // move.
            StoreText();
            ++line_;
            Place(col_, row_, line_);
        }
        return;
    }
    // Compared as whole sets: Shift alone or Alt alone leaves the key to the control, while Ctrl
    // with Shift goes on.
    if (Shift == vcl::ssShift || Shift == vcl::ssAlt) return;
    if (auto* combo = dynamic_cast<vcl::TComboBox*>(control_.data()); combo && combo->DroppedDown()) return;
    switch (Key) {
        case vcl::VK_UP:
            if (!UpMoves) return;
            if (line_ > 0) {
                StoreText();
                --line_;
                Place(col_, row_, line_);
            } else if (row_ > g.FixedRows) {
                // Going up, the cell above opens on its last line. In the first data row the key
                // is used up without a move.
                MoveToLine(col_, row_ - 1, lastLine);
            }
            break;
        case vcl::VK_DOWN:
            if (!DownMoves) return;
            if (line_ < lastLine) {
                StoreText();
                ++line_;
                Place(col_, row_, line_);
            } else if (row_ + 1 < g.RowCount()) {
                MoveToLine(col_, row_ + 1, 0);
            }
            break;
        case vcl::VK_NEXT:
        case vcl::VK_PRIOR: {
            const bool down = Key == vcl::VK_NEXT;
            if (down ? row_ >= g.RowCount() - 1 : row_ <= g.FixedRows) return;
            const int page = g.VisibleRowCount();
            const int fixed = g.FixedRows;
            const int lastTop = std::max(fixed, g.RowCount() - page);
            // With 40 rows, 1 fixed and 8 visible, Page Down from top row 1 gives top 9, and 32 is
            // the limit. The max above keeps the bounds in order when all rows fit.
            const int top = std::clamp(g.TopRow() + (down ? page : -page), fixed, lastTop);
            // The value is counted from the first data row, so top 9 becomes 8.
            g.verticalScrollBar()->setValue(top - fixed);
            MoveTo(col_, std::clamp(row_ + (down ? page : -page), fixed, g.RowCount() - 1));
            break;
        }
        case vcl::VK_LEFT:
        case vcl::VK_RIGHT: {
            const bool right = Key == vcl::VK_RIGHT;
            if (right ? !RightMoves || col_ >= g.ColCount() - 1 : !LeftMoves || col_ <= g.FixedCols) return;
            if ((Shift & vcl::ssCtrl) || CaretAtEnd(right))
                MoveTo(col_ + (right ? 1 : -1), row_);
            else
                CaretToEnd(right);
            break;
        }
        default:
            return;
    }
    Key = 0;
}
