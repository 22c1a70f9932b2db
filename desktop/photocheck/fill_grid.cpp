#include "desktop/photocheck/fill_grid.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <vector>

#include "desktop/common/controls/ext_grid3.h"
#include "desktop/common/controls/form_control.h"

// Watches the grid's client area: lets the grid paint, then paints the fill over what
// it left empty, within the same paint; follows the presses that start a drag.
class TFillGrid::ViewportWatch : public QObject {
public:
    explicit ViewportWatch(TFillGrid* Owner) : owner_(Owner) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        switch (Event->type()) {
            case QEvent::Paint: {
                if (painting_) return false;
                painting_ = true;
                QCoreApplication::sendEvent(Watched, Event);
                painting_ = false;
                if (!owner_->moving_ && owner_->grid_) {
                    QPainter p(owner_->grid_->viewport());
                    owner_->DrawFillCells(p);
                }
                return true;
            }
            case QEvent::MouseButtonPress:
                owner_->MousePressed(static_cast<QMouseEvent*>(Event)->position().toPoint());
                return false;
            case QEvent::MouseButtonRelease:
                owner_->MouseReleased();
                return false;
            default:
                return false;
        }
    }

private:
    TFillGrid* owner_;
    bool painting_ = false;
};

namespace {

// The grid's rows (columns) taken in turn after the last one, starting again after the
// fixed ones at the end; those without height are passed over. 0 when none has any.
class Repeat {
public:
    Repeat(int First, int Count, std::function<int(int)> Size) : first_(First), count_(Count), size_(std::move(Size)) {
        at_ = Count - 1;
    }
    int Next() {
        for (int tries = 0; tries < count_; ++tries) {
            at_ = at_ + 1 >= count_ ? first_ : at_ + 1;
            if (at_ < 0 || at_ >= count_) return 0;
            if (const int s = size_(at_); s > 0) return s;
        }
        return 0;
    }

private:
    int first_;
    int count_;
    std::function<int(int)> size_;
    int at_;
};

// One band of shown cells: its index, where it starts and its extent.
struct Band {
    int index;
    int at;
    int size;
};

QColor FixedColorOf(const vcl::TStringGrid& Grid) {
    if (auto* g3 = dynamic_cast<const TExtGrid3*>(&Grid)) return g3->FixedColor;
    return Grid.palette().color(QPalette::Button);
}

}  // namespace

TFillGrid::TFillGrid(vcl::TComponent* AOwner)
    : TCustomHookMessage(AOwner), watch_(std::make_unique<ViewportWatch>(this)) {
    lineColor_ = QApplication::palette().color(QPalette::Button);
    // The desktop's window metrics; the forms are all of 96 pixels per inch.
    scrollWidth_ = ReadWindowMetric("ScrollWidth", vcl::Screen()->PixelsPerInch());
}

TFillGrid::~TFillGrid() {
    if (grid_) grid_->viewport()->removeEventFilter(watch_.get());
}

void TFillGrid::SetStringGrid(vcl::TStringGrid* Value) {
    if (Value == grid_) return;
    if (grid_) {
        grid_->viewport()->removeEventFilter(watch_.get());
        grid_->viewport()->update();
    }
    moving_ = false;
    grid_ = Value;
    HookControl(Value);
    if (Value) Value->viewport()->installEventFilter(watch_.get());
    Repaint();
}

void TFillGrid::ControlRemoved() {
    grid_ = nullptr;
    moving_ = false;
}

void TFillGrid::SetCellColor(const QColor& Value) {
    cellColor_ = Value;
    Repaint();
}

void TFillGrid::SetLineColor(const QColor& Value) {
    lineColor_ = Value;
    Repaint();
}

void TFillGrid::SetFixedCols(int Value) {
    fixedCols_ = Value;
    Repaint();
}

void TFillGrid::SetDefaultColWidth(int Value) {
    defaultColWidth_ = Value;
    Repaint();
}

void TFillGrid::SetDefaultRowHeight(int Value) {
    defaultRowHeight_ = Value;
    Repaint();
}

void TFillGrid::Repaint() {
    if (grid_) grid_->viewport()->update();
}

vcl::LRESULT TFillGrid::HookWndProc(vcl::TMessage& Message, bool&) {
    // Painting happens only within a paint of the grid: the request becomes one.
    if (Message.Msg == WM_FILLCELLS && !moving_) Repaint();
    return 0;
}

void TFillGrid::MousePressed(const QPoint& At) {
    if (!grid_) return;
    int c, r;
    if (!grid_->MouseToCell(At, c, r)) return;
    const vcl::TGridOptions o = grid_->Options();
    if (((o & vcl::goRowMoving) && c < grid_->FixedCols) || ((o & vcl::goColMoving) && r < grid_->FixedRows)) {
        moving_ = true;
        Repaint();
    }
}

void TFillGrid::MouseReleased() {
    if (!moving_) return;
    moving_ = false;
    Repaint();
}

void TFillGrid::PaintBlankCell(QPainter& p, const QRect& c) const {
    const int right = c.left() + c.width();
    const int bottom = c.top() + c.height();
    p.fillRect(c, cellColor_);
    p.setPen(lineColor_);
    p.drawLine(c.left(), bottom, right, bottom);
    p.drawLine(right, bottom, right, c.top());
}

void TFillGrid::PaintFixedCell(QPainter& p, const QRect& c) const {
    const int left = c.left();
    const int top = c.top();
    const int right = c.left() + c.width();
    const int bottom = c.top() + c.height();
    p.fillRect(c, FixedColorOf(*grid_));
    p.setPen(Qt::black);
    p.drawLine(left - 1, bottom, right, bottom);
    p.drawLine(right, bottom, right, top);
    p.setPen(Qt::white);
    p.drawLine(left, bottom - 1, left, top);
    p.drawLine(left, top, right - 1, top);
    p.setPen(grid_->palette().color(QPalette::Dark));
    p.drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
    p.drawLine(right - 1, bottom - 1, right - 1, top + 1);
}

void TFillGrid::DrawFillCells(QPainter& Canvas) {
    if (!grid_) return;
    const vcl::TStringGrid& g = *grid_;
    const int line = g.GridLineWidth;
    // The room beside the fixed rows and columns, within the frame and the bars.
    int fixedHeight = 0;
    for (int r = 0; r < g.FixedRows && r < g.RowCount(); ++r) fixedHeight += g.RowHeights(r) + (r > 0 ? line : 0);
    int fixedWidth = 0;
    for (int c = 0; c < fixedCols_ && c < g.ColCount(); ++c) fixedWidth += g.ColWidths(c) + (c > 0 ? line : 0);
    const int frame = 2 * g.frameWidth();
    const bool hbar = g.horizontalScrollBar()->isVisible();
    const bool vbar = g.verticalScrollBar()->isVisible();
    const int limitY = fixedHeight + (g.height() - fixedHeight - (hbar ? scrollWidth_ : 0) - frame);
    const int limitX = fixedWidth + (g.width() - fixedWidth - (vbar ? scrollWidth_ : 0) - frame);

    // The shown columns and rows: the fixed ones, the fully visible ones and one more
    // that is cut by the edge.
    // A row (column) whose cells are shown, to measure columns (rows) by.
    const int anyRow = g.FixedRows > 0 ? 0 : g.TopRow();
    const int anyCol = g.FixedCols > 0 ? 0 : g.LeftCol();
    auto shown = [&](int fixed, int first, int visible, int count, auto cellAt, int limit) {
        std::vector<Band> bands;
        for (int i = 0; i < fixed && i < count; ++i) bands.push_back(cellAt(i));
        int last = std::min(count - 1, first + visible - 1);
        for (int i = first; i <= last; ++i) bands.push_back(cellAt(i));
        if (last + 1 < count && !bands.empty() && bands.back().at + bands.back().size < limit)
            bands.push_back(cellAt(last + 1));
        return bands;
    };
    const std::vector<Band> cols = shown(
        g.FixedCols, g.LeftCol(), g.VisibleColCount(), g.ColCount(),
        [&](int c) { return Band{c, g.CellRect(c, anyRow).left(), g.ColWidths(c)}; }, limitX);
    const std::vector<Band> rows = shown(
        g.FixedRows, g.TopRow(), g.VisibleRowCount(), g.RowCount(),
        [&](int r) { return Band{r, g.CellRect(anyCol, r).top(), g.RowHeights(r)}; }, limitY);
    const bool lastRowShown = g.TopRow() + g.VisibleRowCount() >= g.RowCount();
    const bool lastColShown = g.LeftCol() + g.VisibleColCount() >= g.ColCount();
    const int firstFillY = lastRowShown ? g.CellRect(anyCol, g.RowCount() - 1).top() + g.RowHeights(g.RowCount() - 1) + line : limitY;
    const int firstFillX = lastColShown ? g.CellRect(g.ColCount() - 1, anyRow).left() + g.ColWidths(g.ColCount() - 1) + line : limitX;

    Canvas.save();
    // Blank rows below the last row, each in the columns shown, one above another.
    auto blankRows = [&](auto paintRow) {
        Repeat heights(g.FixedRows, g.RowCount(), [&](int r) { return g.RowHeights(r); });
        for (int y = firstFillY; y < limitY;) {
            const int h = defaultRowHeight_ >= 1 ? defaultRowHeight_ : heights.Next();
            if (h <= 0) break;
            paintRow(y, h);
            y += h + line;
        }
    };
    if (lastRowShown)
        blankRows([&](int y, int h) {
            for (const Band& c : cols) {
                const QRect cell(c.at, y, c.size, h);
                if (c.index < fixedCols_)
                    PaintFixedCell(Canvas, cell);
                else
                    PaintBlankCell(Canvas, cell);
            }
        });
    // Blank columns right of the last column, beside the rows shown and the blank rows.
    if (lastColShown) {
        Repeat widths(fixedCols_, g.ColCount(), [&](int c) { return g.ColWidths(c); });
        for (int x = firstFillX; x < limitX;) {
            const int w = defaultColWidth_ >= 1 ? defaultColWidth_ : widths.Next();
            if (w <= 0) break;
            for (const Band& r : rows) {
                const QRect cell(x, r.at, w, r.size);
                if (r.index < g.FixedRows)
                    PaintFixedCell(Canvas, cell);
                else
                    PaintBlankCell(Canvas, cell);
            }
            if (lastRowShown) blankRows([&](int y, int h) { PaintBlankCell(Canvas, QRect(x, y, w, h)); });
            x += w + line;
        }
    }
    Canvas.restore();
}
