#include "desktop/photocheck/ext_grid2.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "desktop/common/controls/ext_grid3.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/screen_cursors.h"

namespace ExtGrid2 {

namespace {

size_t LineIndex(int Line) {
    return static_cast<size_t>(std::clamp(Line, 0, kMaxCellLines - 1));
}

}  // namespace

// ---- TMLInplaceEdit -------------------------------------------------------------------

TMLInplaceEdit::TMLInplaceEdit(TExtGrid2* Grid) : QLineEdit(Grid->viewport()), grid_(Grid) {
    setFrame(false);
    QObject::connect(this, &QLineEdit::textEdited, this,
                     [this] { grid_->SetEditText(grid_->Col(), grid_->Row(), platform::qt::FromQString(text())); });
}

void TMLInplaceEdit::keyPressEvent(QKeyEvent* Event) {
    consumed_ = false;
    const bool drop = vcl::FilterKeyEvent(
        Event,
        [this](vcl::WORD& k, vcl::TShiftState s) {
            grid_->EditKeyDown(k, s);
            consumed_ = k == 0;
        },
        [this](char& k) {
            if (consumed_) k = 0;
        });
    if (!drop && !consumed_) QLineEdit::keyPressEvent(Event);
}

void TMLInplaceEdit::focusOutEvent(QFocusEvent* Event) {
    QLineEdit::focusOutEvent(Event);
    // A popup menu of the editor takes the focus only for a while.
    if (Event->reason() != Qt::PopupFocusReason) grid_->EditorLostFocus();
}

// ---- TExtGrid2 ------------------------------------------------------------------------

TExtGrid2::TExtGrid2(QWidget* Parent) : TCellLineGrid(Parent) {
    windowColor_ = palette().color(QPalette::Base);
    fixedColor_ = palette().color(QPalette::Button);
    DefaultCellColor = windowColor_;
    SetColor(palette().color(QPalette::Button));
    SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine | vcl::goEditing |
               vcl::goAlwaysShowEditor | vcl::goThumbTracking);
    viewport()->setMouseTracking(true);
}

TExtGrid2::~TExtGrid2() {
    // The editor goes while the grid is whole; its going reports no line left.
    internal_ = true;
    delete editor_.data();
}

void TExtGrid2::SetColor(const QColor& Value) {
    color_ = Value;
    // The base paints the area around the cells in the grid's base colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Value);
    setPalette(pal);
    viewport()->update();
}

int TExtGrid2::LineUnit() const {
    return QFontMetrics(font()).height() + 2;
}

void TExtGrid2::InitCellAtr(TCellAtr& Atr, int ACol, int ARow) {
    Atr.Name.clear();
    Atr.LineCount = 1;
    for (size_t i = 0; i < kMaxCellLines; ++i) {
        Atr.LineHeight[i] = 1;
        Atr.BkColor[i] = windowColor_;
        Atr.FontColor[i] = palette().color(QPalette::Text);
        Atr.EditLimit[i] = 0;
        Atr.Tag[i] = 0;
        Atr.Text[i].clear();
        Atr.Alignment[i] = 0;
        Atr.Position[i] = static_cast<double>(i);
        Atr.Font[i] = font();
    }
    Atr.CellColor = Fixed(ACol, ARow) ? fixedColor_ : DefaultCellColor;
    Atr.DrawLines = true;
}

void TExtGrid2::GetCellAtr(int ACol, int ARow, TCellAtr& Atr) {
    InitCellAtr(Atr, ACol, ARow);
    if (OnSetCellAtr) OnSetCellAtr(this, ACol, ARow, Atr);
    Atr.LineCount = std::clamp(Atr.LineCount, 1, kMaxCellLines);
}

std::string TExtGrid2::LineText(int ACol, int ARow, int Line) const {
    return CellLineOf(Cells(ACol, ARow), Line);
}

void TExtGrid2::SetLineText(int ACol, int ARow, const std::string& Text, int Line) {
    if (Line < 0 || Line >= kMaxCellLines) return;
    const std::string cell = WithCellLine(Cells(ACol, ARow), Text, Line);
    if (WriteAlways || cell != Cells(ACol, ARow)) SetCells(ACol, ARow, cell);
}

void TExtGrid2::SetCurrentLine(int Line) {
    Line = std::clamp(Line, 0, inp_.LineCount - 1);
    if (Line == curLine_) return;
    LeaveCellLine();
    curLine_ = Line;
    if (editor_ && editor_->isVisible()) PlaceEditor();
}

bool TExtGrid2::SelectCell(int ACol, int ARow) {
    if (Fixed(ACol, ARow) || ACol >= ColCount() || ARow >= RowCount() || !WithinMax(ACol, ARow))
        return false;
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    return can;
}

bool TExtGrid2::MoveToCell(int ACol, int ARow) {
    if (ACol == Col() && ARow == Row()) return true;
    return SelectCell(ACol, ARow) && MoveSelected(ACol, ARow);
}

bool TExtGrid2::MoveSelected(int ACol, int ARow) {
    // The form was asked already; the base would ask it again.
    decltype(OnSelectCell) asked = std::exchange(OnSelectCell, nullptr);
    moving_ = true;
    const bool moved = MoveCell(ACol, ARow) && Col() == ACol && Row() == ARow;
    moving_ = false;
    OnSelectCell = std::move(asked);
    if (!moved) return false;
    GetCellAtr(Col(), Row(), inp_);
    curLine_ = std::clamp(curLine_, 0, inp_.LineCount - 1);
    return true;
}

void TExtGrid2::ClickCell(int ACol, int ARow) {
    PostCellClick(ACol, ARow, Qt::LeftButton);
}

bool TExtGrid2::GridActive() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || focus == editor_);
}

void TExtGrid2::PlaceEditor() {
    if (!(Options() & vcl::goEditing)) {
        HideEditor(true);
        if (editor_) editor_->setEnabled(false);
        return;
    }
    const QRect cell = CellRect(Col(), Row());
    if (cell.isEmpty() || Fixed(Col(), Row())) {
        HideEditor(true);
        return;
    }
    if (!editor_) editor_ = new TMLInplaceEdit(this);
    // The form may have moved the grid by Col and Row.
    GetCellAtr(Col(), Row(), inp_);
    curLine_ = std::clamp(curLine_, 0, inp_.LineCount - 1);
    const size_t line = LineIndex(curLine_);
    const int top = cell.top() + static_cast<int>(std::lround(inp_.Position[line] * LineUnit()));
    const int height = inp_.LineHeight[line] * (QFontInfo(font()).pixelSize() + 2);
    editor_->setEnabled(true);
    editor_->setFont(font());
    editor_->setGeometry(cell.left(), top, cell.width(), height);
    editor_->setText(platform::qt::ToQString(LineText(Col(), Row(), curLine_)));
    editor_->setMaxLength(inp_.EditLimit[line] > 0 ? inp_.EditLimit[line] : 32767);
    editor_->show();
    EnterCellLine(Col(), Row(), curLine_);
}

void TExtGrid2::EnterCellLine(int ACol, int ARow, int Line) {
    if (moving_ || mouseDown_ || !editor_ || !editor_->isVisible() || Fixed(ACol, ARow)) return;
    editor_->selectAll();
    QPalette pal = editor_->palette();
    pal.setColor(QPalette::Base, inp_.BkColor[LineIndex(Line)]);
    editor_->setPalette(pal);
    if (GridActive() && !editor_->hasFocus()) {
        const bool was = internal_;
        internal_ = true;
        editor_->setFocus();
        internal_ = was;
    }
    const Pos here{ACol, ARow, Line};
    if (editor_->hasFocus() && !(here == reported_)) {
        reported_ = here;
        // Without SameCRLInCtrl every entry is reported, the same line again too.
        if (!SameCRLInCtrl) reported_ = Pos{};
        if (OnCRLIn) OnCRLIn(this, ACol, ARow, Line);
    }
    entered_ = here;
}

void TExtGrid2::LeaveCellLine() {
    if (entered_.line < 0 || Fixed(entered_.col, entered_.row) || moving_ || !editor_) return;
    // A line is left once; entering it again is reported again.
    const Pos left = entered_;
    entered_ = reported_ = Pos{};
    if (OnCRLOut) OnCRLOut(this, left.col, left.row, left.line);
}

void TExtGrid2::EditorLostFocus() {
    if (internal_ || !editor_) return;
    LeaveCellLine();
    editor_->hide();
}

void TExtGrid2::ShowEditor(const QString& Typed) {
    if (!(Options() & vcl::goEditing) || Fixed(Col(), Row())) return;
    GetCellAtr(Col(), Row(), inp_);
    curLine_ = std::clamp(curLine_, 0, inp_.LineCount - 1);
    PlaceEditor();
    // A character typed on the grid opens the editor with it, in place of the line.
    if (!Typed.isEmpty() && editor_ && editor_->isVisible()) {
        editor_->setText(Typed.left(editor_->maxLength()));
        SetEditText(Col(), Row(), platform::qt::FromQString(editor_->text()));
    }
}

void TExtGrid2::HideEditor(bool) {
    if (!editor_ || !editor_->isVisible()) return;
    // Hiding a focused editor would hand the focus to the next control of the form.
    const bool was = internal_;
    internal_ = true;
    if (editor_->hasFocus()) setFocus();
    editor_->hide();
    internal_ = was;
}

void TExtGrid2::SetEditText(int ACol, int ARow, const std::string& Value) {
    if (ACol != Col() || ARow != Row()) return;
    Modified = true;
    vcl::TStringGrid::SetEditText(ACol, ARow, JoinCellLines(Cells(ACol, ARow), Value, curLine_, inp_.LineCount));
}

bool TExtGrid2::MoveRows(int Delta, int Line) {
    const int row = Row() + Delta;
    if (!SelectCell(Col(), row)) return false;
    LeaveCellLine();
    if (!MoveSelected(Col(), row)) return false;
    if (Line >= 0) curLine_ = std::clamp(Line, 0, inp_.LineCount - 1);
    return true;
}

bool TExtGrid2::MoveColumn(int Delta) {
    const int col = Col() + Delta;
    if (!SelectCell(col, Row())) return false;
    LeaveCellLine();
    return MoveSelected(col, Row());
}

void TExtGrid2::GridKeyDown(vcl::WORD& Key, vcl::TShiftState) {
    if (Key == vcl::VK_ESCAPE && OnEscape) {
        Key = 0;
        OnEscape(this);
        return;
    }
    if (Key != vcl::VK_RETURN || ReturnRight) return;
    Key = 0;
    LeaveCellLine();
    if (OnReturn) OnReturn(this);
    if (!ReturnMove) return;
    // The next line, then the first line of the next column, then of the first data
    // column of the next row; the last cell stays.
    if (curLine_ + 1 < inp_.LineCount) {
        curLine_ += 1;
    } else {
        const int line = curLine_;
        curLine_ = 0;
        if (!(SelectCell(Col() + 1, Row()) && MoveSelected(Col() + 1, Row())) &&
            !(SelectCell(FixedCols, Row() + 1) && MoveSelected(FixedCols, Row() + 1))) {
            curLine_ = line;
            return;
        }
    }
    PlaceEditor();
}

void TExtGrid2::EditKeyDown(vcl::WORD& Key, vcl::TShiftState Shift) {
    if (OnEditKeyDown) OnEditKeyDown(this, Key, Shift);
    if (Key == 0 || !editor_) return;
    const Pos before{Col(), Row(), curLine_};
    const bool ctrl = Shift & vcl::ssCtrl;
    const bool shiftOnly = Shift == vcl::ssShift;
    const int len = static_cast<int>(editor_->text().size());
    bool moved = false;
    switch (Key) {
        case vcl::VK_RETURN:
            if (shiftOnly) {
                if (editor_->hasSelectedText() || editor_->cursorPosition() != len)
                    editor_->selectAll();
                else
                    editor_->deselect();
                Key = 0;
                return;
            }
            if (ReturnRight) {
                moved = MoveColumn(1);
                Key = 0;
                break;
            }
            GridKeyDown(Key, Shift);
            return;
        case vcl::VK_ESCAPE:
            GridKeyDown(Key, Shift);
            return;
        case vcl::VK_UP:
            if (ctrl)
                moved = MoveRows(-1, -1);
            else if (curLine_ > 0) {
                SetCurrentLine(curLine_ - 1);
            } else
                moved = MoveRows(-1, kMaxCellLines - 1);
            Key = 0;
            break;
        case vcl::VK_DOWN:
            if (ctrl)
                moved = MoveRows(1, -1);
            else if (curLine_ + 1 < inp_.LineCount)
                SetCurrentLine(curLine_ + 1);
            else
                moved = MoveRows(1, 0);
            Key = 0;
            break;
        case vcl::VK_LEFT:
        case vcl::VK_RIGHT: {
            const bool right = Key == vcl::VK_RIGHT;
            // As in every grid that always shows its editor, an arrow at that end of
            // the text (or over all of it) moves to the neighbouring cell.
            const int start = editor_->hasSelectedText() ? editor_->selectionStart() : editor_->cursorPosition();
            const int end = editor_->hasSelectedText() ? start + static_cast<int>(editor_->selectedText().size()) : start;
            const bool atEdge = right ? (start == 0 || end == start) && end == len : start == 0 && (end == 0 || end == len);
            if (!ctrl && !((Options() & vcl::goAlwaysShowEditor) && atEdge)) return;
            moved = MoveColumn(right ? 1 : -1);
            Key = 0;
            break;
        }
        default:
            return;
    }
    if (moved && !(before == Pos{Col(), Row(), curLine_})) PlaceEditor();
    if (editor_ && editor_->isVisible() && !editor_->hasFocus() && QApplication::focusWidget()) {
        const bool was = internal_;
        internal_ = true;
        editor_->hide();
        internal_ = was;
    }
}

void TExtGrid2::keyPressEvent(QKeyEvent* Event) {
    vcl::WORD key = vcl::VirtualKeyOf(Event);
    const vcl::TShiftState shift = vcl::ShiftStateOf(Event);
    GridKeyDown(key, shift);
    if (key == 0) return;
    // The editor, when it is shown, takes the keys meant for it.
    if ((Options() & vcl::goEditing) && (Options() & vcl::goAlwaysShowEditor)) {
        ShowEditor();
        if (editor_ && editor_->isVisible()) {
            QCoreApplication::sendEvent(editor_, Event);
            return;
        }
    }
    switch (key) {
        case vcl::VK_LEFT:
        case vcl::VK_RIGHT:
            MoveColumn(key == vcl::VK_RIGHT ? 1 : -1);
            return;
        case vcl::VK_UP:
        case vcl::VK_DOWN:
            MoveRows(key == vcl::VK_DOWN ? 1 : -1, -1);
            return;
        default:
            vcl::TStringGrid::keyPressEvent(Event);
    }
}

void TExtGrid2::mousePressEvent(QMouseEvent* Event) {
    int c, r;
    if (Event->button() != Qt::LeftButton || !MouseToCell(Event->position().toPoint(), c, r)) return;
    mouseDown_ = true;
    // The grid takes the focus from its editor, which leaves the line.
    if (editor_ && editor_->hasFocus()) setFocus(Qt::MouseFocusReason);
    if (c != Col() || r != Row()) {
        if (SelectCell(c, r)) MoveSelected(c, r);
        return;
    }
    if (!(Options() & vcl::goEditing) || Fixed(c, r)) return;
    // The line whose band, from its position one text line down, holds the pointer.
    const int y = Event->position().toPoint().y() - CellRect(c, r).top();
    const int unit = LineUnit();
    for (int i = 0; i < inp_.LineCount; ++i) {
        const double pos = inp_.Position[static_cast<size_t>(i)];
        if (y >= pos * unit && y < (pos + 1) * unit) {
            SetCurrentLine(i);
            break;
        }
    }
}

void TExtGrid2::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !mouseDown_) return;
    mouseDown_ = false;
    if ((Options() & vcl::goEditing) && (Options() & vcl::goAlwaysShowEditor)) {
        setFocus();
        ShowEditor();
    }
}

void TExtGrid2::mouseMoveEvent(QMouseEvent* Event) {
    int c, r;
    int cursor = -1;
    if (MouseToCell(Event->position().toPoint(), c, r)) {
        if (c < FixedCols && r >= FixedRows && (Options() & vcl::goRowMoving)) cursor = CursorRowMove();
        if (r < FixedRows && c >= FixedCols && (Options() & vcl::goColMoving)) cursor = CursorColMove();
    }
    // The program's move cursors (0 when it carries none).
    if (cursor > 0)
        viewport()->setCursor(platform::qt::ScreenCursor(cursor));
    else
        viewport()->unsetCursor();
}

void TExtGrid2::focusInEvent(QFocusEvent* Event) {
    vcl::TStringGrid::focusInEvent(Event);
    // After a press the editor comes with the release.
    if (internal_ || mouseDown_ || Event->reason() == Qt::MouseFocusReason) return;
    if ((Options() & vcl::goEditing) && (Options() & vcl::goAlwaysShowEditor)) ShowEditor();
}

void TExtGrid2::scrollContentsBy(int dx, int dy) {
    // A hidden or disabled form takes no focus: the grid is no tab stop while it scrolls.
    QWidget* form = window();
    const Qt::FocusPolicy policy = focusPolicy();
    const bool quiet = !form->isVisible() || !form->isEnabled();
    if (quiet) setFocusPolicy(Qt::FocusPolicy(policy & ~Qt::TabFocus));
    vcl::TStringGrid::scrollContentsBy(dx, dy);
    if (editor_ && editor_->isVisible()) {
        // The editor follows its cell; the line is not entered anew.
        moving_ = true;
        PlaceEditor();
        moving_ = false;
    }
    if (quiet) setFocusPolicy(policy);
}

void TExtGrid2::paintEvent(QPaintEvent* Event) {
    if (CellRepaint) {
        const QRect cell = CellRect(Col(), Row());
        if (!cell.isEmpty()) {
            QPainter p(viewport());
            DrawCell(p, Col(), Row(), cell);
        }
    }
    vcl::TStringGrid::paintEvent(Event);
}

void TExtGrid2::DrawCell(QPainter& Painter, int ACol, int ARow, const QRect& Rect) {
    GetCellAtr(ACol, ARow, draw_);
    const TCellAtr& a = draw_;
    if (a.DrawLines) {
        const bool focused = GridActive();
        const bool selected = IsCellSelected(ACol, ARow) && !Fixed(ACol, ARow) &&
                              !(Options() & vcl::goAlwaysShowEditor) &&
                              ((Options() & (vcl::goRangeSelect | vcl::goRowSelect)) || !focused ||
                               (Options() & vcl::goDrawFocusSelected));
        Painter.save();
        Painter.fillRect(Rect, selected ? palette().color(QPalette::Highlight) : a.CellColor);
        Painter.setClipRect(Rect);
        const int unit = LineUnit();
        for (int i = 0; i < a.LineCount; ++i) {
            const size_t li = static_cast<size_t>(i);
            Painter.setFont(a.Font[li]);
            Painter.setPen(selected ? palette().color(QPalette::HighlightedText) : a.FontColor[li]);
            const int top = Rect.top() + static_cast<int>(std::lround(a.Position[li] * unit)) + 2;
            const QRect line(Rect.left() + 2, top, Rect.width() - 4, std::max(1, a.LineHeight[li] * unit - 2));
            Painter.drawText(line, LineTextFlags(a.LineHeight[li], a.Alignment[li]),
                             platform::qt::ToQString(LineText(ACol, ARow, i)));
        }
        Painter.restore();
    }
    if (OnDrawCell) {
        Painter.save();
        OnDrawCell(this, ACol, ARow, Rect, Painter);
        Painter.restore();
    }
}

}  // namespace ExtGrid2
