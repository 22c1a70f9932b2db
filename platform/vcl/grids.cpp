/*
 * Shows a scrolling table of strings with a current cell and one in-place line edit. Arrow keys,
 * clicks, SetCol and SetRow end in MoveCell, which clamps the target, asks OnSelectCell and then
 * scrolls. Scrolling runs through the scroll bars: a bar's value counts columns or rows, and
 * scrollContentsBy turns it into leftCol_ and topRow_, from which painting, hit testing and cell
 * rectangles are worked out. Edited text travels from the line edit through HideEditor and
 * SetEditText into cells_. The size vectors and cells_ must keep matching dimensions, and a
 * changed size has to be followed by UpdateScrollBars.
 */
#include "platform/vcl/grids.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/qt/qt_text.h"

namespace platform::vcl {

// The in-place editor: a line edit over the cell that reports Enter, Escape and leaving.
class TStringGrid::Editor : public QLineEdit {
public:
    explicit Editor(TStringGrid* grid) : QLineEdit(grid->viewport()), grid_(grid) { setFrame(false); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            grid_->HideEditor(true);
            grid_->setFocus();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            grid_->HideEditor(false);
            grid_->setFocus();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
    // Hiding the editor can itself take the focus away; the visibility test stops that from
    // storing text that Escape has just dropped.
    void focusOutEvent(QFocusEvent* e) override {
        QLineEdit::focusOutEvent(e);
        if (isVisible()) grid_->HideEditor(true);
    }

private:
    TStringGrid* grid_;
};

// The new count is stored before ResetOrigin, which reads it. An unchanged count returns early, so
// assigning the same number leaves the scroll position and current cell alone.
TGridFixedCount& TGridFixedCount::operator=(int Value) {
    Value = std::max(Value, 0);
    if (Value == value_) return *this;
    value_ = Value;
    grid_.ResetOrigin();
    return *this;
}

TStringGrid::TStringGrid(QWidget* Parent) : QAbstractScrollArea(Parent) {
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    cells_.assign(5, std::vector<std::string>(5));
    setFocusPolicy(Qt::StrongFocus);
    UpdateScrollBars();
}

void TStringGrid::ResetOrigin() {
    HideEditor(true);
    col_ = std::clamp(static_cast<int>(FixedCols), 0, ColCount() - 1);
    row_ = std::clamp(static_cast<int>(FixedRows), 0, RowCount() - 1);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // A bar already at 0 reports no change and scrollContentsBy is not called, so the origin is
    // also set directly. Going from one fixed column to none would otherwise leave leftCol_ at 1.
    leftCol_ = FixedCols;
    topRow_ = FixedRows;
    UpdateScrollBars();
}

void TStringGrid::SetColCount(int Value) {
    Value = std::max(Value, 1);
    colWidths_.resize(static_cast<size_t>(Value), defaultColWidth_);
    for (auto& row : cells_) row.resize(static_cast<size_t>(Value));
    col_ = std::min(col_, Value - 1);
    UpdateScrollBars();
}

// New rows get as many strings as there are columns; Cells and SetCells check against ColCount()
// and then index the row without a further check.
void TStringGrid::SetRowCount(int Value) {
    Value = std::max(Value, 1);
    rowHeights_.resize(static_cast<size_t>(Value), defaultRowHeight_);
    cells_.resize(static_cast<size_t>(Value), std::vector<std::string>(colWidths_.size()));
    row_ = std::min(row_, Value - 1);
    UpdateScrollBars();
}

void TStringGrid::SetDefaultColWidth(int Value) {
    defaultColWidth_ = Value;
    std::fill(colWidths_.begin(), colWidths_.end(), Value);
    UpdateScrollBars();
}

void TStringGrid::SetDefaultRowHeight(int Value) {
    defaultRowHeight_ = Value;
    std::fill(rowHeights_.begin(), rowHeights_.end(), Value);
    UpdateScrollBars();
}

// A bad index throws std::out_of_range, a negative one included since it turns into a huge size_t.
// Cells and SetCells tolerate bad positions instead.
void TStringGrid::SetColWidth(int Col, int Width) {
    colWidths_.at(static_cast<size_t>(Col)) = Width;
    UpdateScrollBars();
}

void TStringGrid::SetRowHeight(int Row, int Height) {
    rowHeights_.at(static_cast<size_t>(Row)) = Height;
    UpdateScrollBars();
}

void TStringGrid::SetOptions(TGridOptions Value) {
    if (Value & goRowSelect) Value &= ~goAlwaysShowEditor;
    options_ = Value;
    // Without editing the open editor closes, keeping its text.
    if (!(Value & goEditing)) HideEditor(true);
    viewport()->update();
}

bool TStringGrid::IsCellSelected(int Col, int Row) const {
    if (Row != row_ || Row < FixedRows || Col < FixedCols) return false;
    return (options_ & goRowSelect) || Col == col_;
}

void TStringGrid::SetScrollBars(TScrollStyle Value) {
    scrollBars_ = Value;
    UpdateScrollBars();
}

std::string TStringGrid::Cells(int Col, int Row) const {
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount()) return {};
    return cells_[static_cast<size_t>(Row)][static_cast<size_t>(Col)];
}

void TStringGrid::SetCells(int Col, int Row, const std::string& Value) {
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount()) return;
    cells_[static_cast<size_t>(Row)][static_cast<size_t>(Col)] = Value;
    viewport()->update();
}

void TStringGrid::SetCol(int Value) {
    MoveCell(Value, row_);
}

void TStringGrid::SetRow(int Value) {
    MoveCell(col_, Value);
}

// The target is clamped first: with one fixed column, Left in column 1 asks for 0, gets 1 and
// returns true without calling OnSelectCell. The handler is asked before anything changes, and
// leaving the flag untouched allows the move.
bool TStringGrid::MoveCell(int Col, int Row) {
    Col = std::clamp(Col, static_cast<int>(FixedCols), ColCount() - 1);
    Row = std::clamp(Row, static_cast<int>(FixedRows), RowCount() - 1);
    if (Col == col_ && Row == row_) return true;
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, Col, Row, can);
    if (!can) return false;
    if (EditorMode()) HideEditor(true);
    col_ = Col;
    row_ = Row;
    ScrollIntoView(Col, Row);
    viewport()->update();
    return true;
}

// Sets the bars, whose change comes back through scrollContentsBy. With one fixed column, leftCol_
// 1 and four equal columns visible, column 9 sets the bar to 9 - 1 - 4 + 1 = 5, so leftCol_
// becomes 6 and column 9 is the last one shown.
void TStringGrid::ScrollIntoView(int Col, int Row) {
    if (Col >= FixedCols) {
        if (Col < leftCol_) horizontalScrollBar()->setValue(Col - FixedCols);
        else if (Col >= leftCol_ + VisibleColCount()) horizontalScrollBar()->setValue(Col - FixedCols - VisibleColCount() + 1);
    }
    if (Row >= FixedRows) {
        if (Row < topRow_) verticalScrollBar()->setValue(Row - FixedRows);
        else if (Row >= topRow_ + VisibleRowCount()) verticalScrollBar()->setValue(Row - FixedRows - VisibleRowCount() + 1);
    }
}

// Sums sizes in paint order: the fixed cells, then those from the first shown one. With one fixed
// row, rows 20 high and a line of 1, row 1 at the top starts at y 20 + 1 = 21.
QRect TStringGrid::CellRect(int Col, int Row) const {
    auto offset = [](int index, int fixed, int first, auto size, int line) -> int {
        int at = 0;
        for (int i = 0; i < fixed; ++i) {
            if (i == index) return at;
            at += size(i) + line;
        }
        // Covers negative indexes and cells scrolled off before the first shown one; the -1
        // becomes an empty rectangle below.
        if (index < first) return -1;
        for (int i = first; i < index; ++i) at += size(i) + line;
        return at;
    };
    const int x = offset(Col, FixedCols, leftCol_, [this](int c) { return ColWidths(c); }, GridLineWidth);
    const int y = offset(Row, FixedRows, topRow_, [this](int r) { return RowHeights(r); }, GridLineWidth);
    if (x < 0 || y < 0 || Col >= ColCount() || Row >= RowCount()) return {};
    return QRect(x, y, ColWidths(Col), RowHeights(Row));
}

void TStringGrid::SetEditorMode(bool Value) {
    if (Value)
        ShowEditor();
    else if (EditorMode())
        HideEditor(true);
}

void TStringGrid::ShowEditor(const QString& Typed) {
    if (!(options_ & goEditing) || col_ < FixedCols || row_ < FixedRows) return;
    // Scrolling has to come before CellRect, which gives an empty rectangle for a cell scrolled
    // off to the left or top.
    ScrollIntoView(col_, row_);
    if (!editor_) editor_ = new Editor(this);
    std::string text = Cells(col_, row_);
    if (OnGetEditText) OnGetEditText(this, col_, row_, text);
    // The edited cell is remembered apart from the current one, since col_ and row_ may change
    // before the text is stored.
    editCol_ = col_;
    editRow_ = row_;
    editor_->setGeometry(CellRect(col_, row_));
    editor_->setFont(font());
    editor_->setText(Typed.isEmpty() ? platform::qt::ToQString(text) : Typed);
    editor_->show();
    editor_->setFocus();
    if (Typed.isEmpty()) editor_->selectAll();
}

// With no visible editor this does nothing, so callers need not check first. The line edit is
// hidden before the text is stored, so OnSetEditText runs with EditorMode() already false.
void TStringGrid::HideEditor(bool Keep) {
    if (!editor_ || !editor_->isVisible()) return;
    const std::string value = platform::qt::FromQString(editor_->text());
    editor_->hide();
    if (Keep) SetEditText(editCol_, editRow_, value);
    viewport()->update();
}

// The cell is written first, so the handler can already read the new text through Cells.
void TStringGrid::SetEditText(int Col, int Row, const std::string& Value) {
    SetCells(Col, Row, Value);
    if (OnSetEditText) OnSetEditText(this, Col, Row, Value);
}

// Handled keys return without the base class, which would scroll the view by itself on arrow keys.
// Page keys still reach it and scroll without moving the current cell.
void TStringGrid::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
        case Qt::Key_Left:
            MoveCell(col_ - 1, row_);
            return;
        case Qt::Key_Right:
            MoveCell(col_ + 1, row_);
            return;
        case Qt::Key_Up:
            MoveCell(col_, row_ - 1);
            return;
        case Qt::Key_Down:
            MoveCell(col_, row_ + 1);
            return;
        case Qt::Key_Home:
            MoveCell(FixedCols, row_);
            return;
        case Qt::Key_End:
            MoveCell(ColCount() - 1, row_);
            return;
        case Qt::Key_F2:
            ShowEditor();
            return;
        default:
            break;
    }
    // A typed character starts the editor with it.
    const QString typed = Event->text();
    // Enter, Tab and Backspace carry control characters as their text and fail isPrint; Ctrl and
    // Alt combinations stay free for shortcuts.
    if ((options_ & goEditing) && !typed.isEmpty() && typed.at(0).isPrint() &&
        !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        ShowEditor(typed);
        return;
    }
    QAbstractScrollArea::keyPressEvent(Event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
    mousePressEvent(Event);
    ShowEditor();
}

// A cell counts only if its grid line fits too. With 200 pixels and columns of 40, the fixed
// column leaves 159, three more leave 36 and a fourth would give -5, so the result is 3.
int TStringGrid::VisibleColCount() const {
    int room = ClientWidth();
    for (int c = 0; c < FixedCols && c < ColCount(); ++c) room -= ColWidths(c) + GridLineWidth;
    int n = 0;
    for (int c = leftCol_; c < ColCount(); ++c) {
        room -= ColWidths(c) + GridLineWidth;
        if (room < 0) break;
        ++n;
    }
    return std::max(1, n);
}

int TStringGrid::VisibleRowCount() const {
    int room = ClientHeight();
    for (int r = 0; r < FixedRows && r < RowCount(); ++r) room -= RowHeights(r) + GridLineWidth;
    int n = 0;
    for (int r = topRow_; r < RowCount(); ++r) {
        room -= RowHeights(r) + GridLineWidth;
        if (room < 0) break;
        ++n;
    }
    return std::max(1, n);
}

// The ranges are set even for a bar that is switched off, since ScrollIntoView works through it.
// Ten columns, one fixed and three visible, give a maximum of 9 - 3 = 6, so leftCol_ reaches 7 and
// columns 7 to 9 show.
void TStringGrid::UpdateScrollBars() {
    const bool h = scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth;
    const bool v = scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int scrollCols = ColCount() - FixedCols;
    const int scrollRows = RowCount() - FixedRows;
    horizontalScrollBar()->setRange(0, std::max(0, scrollCols - VisibleColCount()));
    verticalScrollBar()->setRange(0, std::max(0, scrollRows - VisibleRowCount()));
    viewport()->update();
}

void TStringGrid::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

// The deltas are ignored because bar units are cells, not pixels; an open editor is moved along
// with its cell.
void TStringGrid::scrollContentsBy(int, int) {
    leftCol_ = FixedCols + horizontalScrollBar()->value();
    topRow_ = FixedRows + verticalScrollBar()->value();
    if (EditorMode()) editor_->setGeometry(CellRect(editCol_, editRow_));
    viewport()->update();
}

bool TStringGrid::MouseToCell(const QPoint& At, int& Col, int& Row) const {
    auto find = [](int at, int fixed, int first, int count, auto size, int line) {
        int x = 0;
        // Each call advances x, so cells must be tried in paint order. Grid line pixels match
        // nothing: with columns of 40, x 40 is no cell and 41 starts the next.
        auto hit = [&](int i) {
            const bool in = at >= x && at < x + size(i);
            x += size(i) + line;
            return in;
        };
        for (int i = 0; i < fixed && i < count; ++i)
            if (hit(i)) return i;
        for (int i = first; i < count; ++i)
            if (hit(i)) return i;
        return -1;
    };
    Col = find(At.x(), FixedCols, leftCol_, ColCount(), [this](int c) { return ColWidths(c); }, GridLineWidth);
    Row = find(At.y(), FixedRows, topRow_, RowCount(), [this](int r) { return RowHeights(r); }, GridLineWidth);
    if (Col < 0 || Row < 0) Col = Row = -1;
    return Col >= 0;
}

// The events are queued and handled later by the event loop, which takes ownership of both. The
// top-left pixel lies inside the cell by MouseToCell's test, and the release lists no button as
// still held.
void TStringGrid::PostCellClick(int Col, int Row, Qt::MouseButton Button) {
    if (Col < FixedCols || Row < FixedRows) {
        Col = col_;
        Row = row_;
    }
    const QRect r = CellRect(Col, Row);
    if (r.isEmpty()) return;
    const QPointF at(r.topLeft());
    const QPointF global = viewport()->mapToGlobal(at);
    QCoreApplication::postEvent(viewport(), new QMouseEvent(QEvent::MouseButtonPress, at, global, Button, Button, Qt::NoModifier));
    QCoreApplication::postEvent(viewport(),
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global, Button, Qt::NoButton, Qt::NoModifier));
}

void TStringGrid::mousePressEvent(QMouseEvent* Event) {
    int col, row;
    if (!MouseToCell(Event->position().toPoint(), col, row) || col < FixedCols || row < FixedRows) return;
    MoveCell(col, row);
}

void TStringGrid::DrawCell(QPainter& Painter, int Col, int Row, const QRect& Rect) {
    if (DefaultDrawing)
        Painter.drawText(Rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         platform::qt::ToQString(Cells(Col, Row)));
    if (OnDrawCell) OnDrawCell(this, Col, Row, Rect, Painter);
}

void TStringGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    // Lists the fixed cells, then those from the origin on, the same walk as in CellRect and
    // MouseToCell; the three must change together.
    std::vector<int> cols, rows;
    for (int c = 0; c < FixedCols && c < ColCount(); ++c) cols.push_back(c);
    for (int c = leftCol_; c < ColCount(); ++c) cols.push_back(c);
    for (int r = 0; r < FixedRows && r < RowCount(); ++r) rows.push_back(r);
    for (int r = topRow_; r < RowCount(); ++r) rows.push_back(r);
    int y = 0;
    for (int r : rows) {
        if (y > viewport()->height()) break;
        int x = 0;
        for (int c : cols) {
            if (x > viewport()->width()) break;
            const QRect cell(x, y, ColWidths(c), RowHeights(r));
            const bool fixed = c < FixedCols || r < FixedRows;
            if (fixed) p.fillRect(cell, palette().color(QPalette::Button));
            const bool selected = IsCellSelected(c, r);
            if (selected) p.fillRect(cell, palette().color(QPalette::Highlight));
            p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
            DrawCell(p, c, r, cell);
            p.setPen(palette().color(QPalette::Mid));
            // QRect::right() is the last pixel inside, so a cell at 0 of width 40 has its line at
            // x 40, in the gap that a GridLineWidth of 1 leaves before the next cell at 41.
            p.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, cell.bottom() + 1);
            p.drawLine(cell.left(), cell.bottom() + 1, cell.right() + 1, cell.bottom() + 1);
            x += ColWidths(c) + GridLineWidth;
        }
        y += RowHeights(r) + GridLineWidth;
    }
}

}  // namespace platform::vcl
