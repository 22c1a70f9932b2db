/*
 * Builds a flat, multi-column list on QTreeWidget, with an image list and items whose column 0 is
 * the caption and whose later columns are the sub-items. AddItem creates the rows as TListItem,
 * and the accessors cast the tree's items back on that basis. Selection changes, by mouse or by
 * code, pass through SelectionChanged to OnSelectItem, except while ClearItems runs. Painting goes
 * row by row through drawRow, where handlers may choose the image or take over the drawing.
 */
#include "platform/vcl/listview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "platform/qt/qt_text.h"

namespace platform::vcl {

using platform::qt::FromQString;
using platform::qt::ToQString;

// ---- TImageList ----

int TImageList::Add(const QPixmap& Image) {
    // Each stored image has exactly the list's size, stretched without regard to its proportions
    // if need be; the returned index is its position.
    images_.push_back(Image.size() == QSize(width_, height_)
                          ? Image
                          : Image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

void TImageList::Draw(QPainter& Canvas, int X, int Y, int Index, bool Selected, const QColor& Highlight) const {
    if (Index < 0 || Index >= Count()) return;
    if (!Selected) {
        Canvas.drawPixmap(X, Y, images_[Index]);
        return;
    }
    QImage blended = images_[Index].toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&blended);
    // SourceAtop keeps the image's own alpha, so the half-strength highlight tints its opaque
    // pixels and leaves transparent ones clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    QColor half = Highlight;
    half.setAlpha(128);
    p.fillRect(blended.rect(), half);
    p.end();
    Canvas.drawImage(X, Y, blended);
}

// ---- TListItem ----

std::string TListItem::Caption() const {
    return FromQString(text(0));
}

void TListItem::SetCaption(const std::string& Value) {
    setText(0, ToQString(Value));
}

// Counts columns from 1 up to the first one without the mark AddSubItem sets, so an empty string
// still counts. With two sub-items, columns 1 and 2 carry it and the next goes to column 3.
int TListItem::SubItemCount() const {
    int n = 0;
    while (n + 1 < columnCount() && !data(n + 1, Qt::UserRole).isNull()) ++n;
    return n;
}

std::string TListItem::SubItem(int Index) const {
    return FromQString(text(Index + 1));
}

void TListItem::AddSubItem(const std::string& Value) {
    const int column = SubItemCount() + 1;
    setText(column, ToQString(Value));
    setData(column, Qt::UserRole, true);  // marks the sub-item as present, empty or not
}

int TListItem::Index() const {
    return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TListItem*>(this)) : -1;
}

// In single selection the old row is cleared first, so at most one row stays selected and
// OnSelectItem hears of the deselection before the selection.
void TListItem::SetSelected(bool Value) {
    if (Value && treeWidget() && treeWidget()->selectionMode() == QAbstractItemView::SingleSelection)
        treeWidget()->clearSelection();
    setSelected(Value);
}

bool TListItem::Focused() const {
    return treeWidget() && treeWidget()->currentItem() == this;
}

// NoUpdate moves the focus without touching the selection. Passing false clears the focus only
// when this item holds it.
void TListItem::SetFocused(bool Value) {
    QTreeWidget* tree = treeWidget();
    if (!tree) return;
    const QModelIndex index = tree->indexFromItem(this);
    if (Value) {
        tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else if (Focused()) {
        tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void TListItem::MakeVisible() {
    if (treeWidget()) treeWidget()->scrollToItem(this);
}

QRect TListItem::DisplayRect(TDisplayCode Code) const {
    auto* view = ListView();
    if (!view) return {};
    QRect bounds = view->visualItemRect(this);
    int width = 0;
    for (int c = 0; c < view->ColumnCount(); ++c) width += view->ColumnWidth(c);
    bounds.setLeft(-view->horizontalScrollBar()->value());
    // setLeft moves only the left edge and so alters the width, which is why the width is set
    // after it.
    bounds.setWidth(width);
    if (Code == TDisplayCode::drBounds) return bounds;
    // With state and small images 16 wide, no scrolling and a first column of 100, the icon starts
    // at 2 + 16 = 18 and the label at 18 + 16 + 2 = 36, which leaves the label 64 wide.
    int imageLeft = bounds.left() + 2;
    if (view->StateImages) imageLeft += view->StateImages->Width();
    const int imageWidth = view->SmallImages ? view->SmallImages->Width() : 0;
    if (Code == TDisplayCode::drIcon) return {imageLeft, bounds.top(), imageWidth, bounds.height()};
    const int labelLeft = imageLeft + imageWidth + (imageWidth ? 2 : 0);
    return {labelLeft, bounds.top(), bounds.left() + view->ColumnWidth(0) - labelLeft, bounds.height()};
}

TListView* TListItem::ListView() const {
    return dynamic_cast<TListView*>(treeWidget());
}

// ---- TListView ----

TListView::TListView(QWidget* Parent) : QTreeWidget(Parent) {
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Qt measures one row and uses its height for all; AddItem and SetRowHeight keep the size
    // hints equal to match.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { SelectionChanged(s, d); });
}

void TListView::AddColumn(const std::string& Caption, int Width) {
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, ToQString(Caption));
    header()->setSectionResizeMode(column, QHeaderView::Fixed);
    setColumnWidth(column, Width);
}

// The tree owns the item once it is added, so the pointer lasts only until the item is deleted or
// the list cleared.
TListItem* TListView::AddItem() {
    auto* item = new TListItem;
    item->setSizeHint(0, QSize(0, rowHeight_));
    addTopLevelItem(item);
    return item;
}

void TListView::ClearItems() {
    clearing_ = true;
    clear();
    clearing_ = false;
}

// Calls nest: only the outermost pair switches repainting, and an EndUpdate without a matching
// begin is ignored.
void TListView::BeginUpdate() {
    if (updateDepth_++ == 0) setUpdatesEnabled(false);
}

void TListView::EndUpdate() {
    if (updateDepth_ > 0 && --updateDepth_ == 0) setUpdatesEnabled(true);
}

TListItem* TListView::Selected() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : static_cast<TListItem*>(items.front());
}

TListItem* TListView::ItemFocused() const {
    return static_cast<TListItem*>(currentItem());
}

TListItem* TListView::GetItemAt(int X, int Y) const {
    return static_cast<TListItem*>(itemAt(X, Y));
}

void TListView::SetRowHeight(int Value) {
    rowHeight_ = Value;
    for (int i = 0; i < ItemCount(); ++i) Item(i)->setSizeHint(0, QSize(0, Value));
}

// OnGetImageIndex runs on each paint of a row, before the drawing handler. canvas_ points at the
// painter only while OnCustomDrawItem runs, and a handler that clears the flag leaves the whole
// row to itself.
void TListView::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    auto* item = static_cast<TListItem*>(itemFromIndex(Index));
    auto* self = const_cast<TListView*>(this);
    if (OnGetImageIndex) OnGetImageIndex(self, item);
    bool defaultDraw = true;
    if (OnCustomDrawItem) {
        TCustomDrawState state = 0;
        if (item->Selected()) state |= cdsSelected;
        if (item->Focused()) state |= cdsFocused;
        canvas_ = Painter;
        OnCustomDrawItem(self, item, state, defaultDraw);
        canvas_ = nullptr;
    }
    if (!defaultDraw) return;
    if (SmallImages && item->ImageIndex >= 0 && item->ImageIndex < SmallImages->Count())
        item->setIcon(0, QIcon(SmallImages->Image(item->ImageIndex)));
    QTreeWidget::drawRow(Painter, Option, Index);
}

void TListView::mousePressEvent(QMouseEvent* Event) {
    // A click on no row removes the selection but, as in the class library, the focused
    // row stays focused.
    // (Qt would clear the selection only on the release, after OnMouseDown.)
    pressedOffRow_ = itemAt(Event->position().toPoint()) == nullptr;
    if (pressedOffRow_) {
        clearSelection();
        setFocus(Qt::MouseFocusReason);
    } else {
        QTreeWidget::mousePressEvent(Event);
    }
    // Called after the selection has been updated, so the handler sees the new state.
    if (OnMouseDown) {
        TShiftState shift = 0;
        if (Event->modifiers() & Qt::ShiftModifier) shift |= ssShift;
        if (Event->modifiers() & Qt::AltModifier) shift |= ssAlt;
        if (Event->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
        const QPoint at = Event->position().toPoint();
        OnMouseDown(this, Event->button(), shift, at.x(), at.y());
    }
}

void TListView::mouseReleaseEvent(QMouseEvent* Event) {
    // Qt was not given the press, so the matching release is withheld too.
    if (pressedOffRow_) {
        pressedOffRow_ = false;
        return;
    }
    QTreeWidget::mouseReleaseEvent(Event);
}

// A selected row of three columns yields three indexes; only that of column 0 is reported, giving
// one call per row, deselected rows first.
void TListView::SelectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected) {
    if (clearing_ || !OnSelectItem) return;
    auto fire = [this](const QItemSelection& range, bool on) {
        for (const QModelIndex& index : range.indexes()) {
            if (index.column() != 0) continue;
            OnSelectItem(this, static_cast<TListItem*>(itemFromIndex(index)), on);
        }
    };
    fire(Deselected, false);
    fire(Selected, true);
}

}  // namespace platform::vcl
