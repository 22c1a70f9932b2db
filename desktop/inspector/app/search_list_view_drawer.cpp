/*
 * Paints a result list cell by cell: the row background first, then in column 0 the icon and its
 * mark, then the text, and last the focus. The test for the mark comes from the owner as a
 * callback, so the drawer itself works only with row numbers.
 */
#include "desktop/inspector/app/search_list_view_drawer.h"

#include <algorithm>

#include <QPainter>
#include <QPixmap>
#include <QIcon>

#include "desktop/inspector/app/info_panels.h"
#include "desktop/inspector/app/list_row_drawing.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kTextHeight = 17;

}  // namespace

TSearchListViewDrawer::TSearchListViewDrawer(QObject* Parent, std::function<bool(int Row)> MissingMark)
    : QStyledItemDelegate(Parent), missingMark_(std::move(MissingMark)) {}

QSize TSearchListViewDrawer::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    QSize size = QStyledItemDelegate::sizeHint(Option, Index);
    // At least 18 pixels: the 16-pixel icon and the text then have one free pixel above and below.
    size.setHeight(std::max(size.height(), kTextHeight + 1));
    return size;
}

void TSearchListViewDrawer::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
    const QRect cell = Option.rect;
    Painter->save();
    const QColor text = PaintListRowBackground(*Painter, Option, cell, Qt::black);
    QRect textCell(cell.left(), cell.top() + 1, cell.width(), std::min(kTextHeight - 1, cell.height() - 1));
    if (Index.column() == 0) {
        const QRect icon(cell.left() + 2, cell.top() + (cell.height() - kIconSize) / 2, kIconSize, kIconSize);
        const QIcon picture = Index.data(Qt::DecorationRole).value<QIcon>();
        if (!picture.isNull()) picture.paint(Painter, icon);
        // Without a callback no mark is drawn. icon.bottom() - 7 is the icon's ninth pixel row, so
        // the mark starts at its lower half.
        if (missingMark_ && missingMark_(Index.row())) Painter->drawPixmap(icon.left(), icon.bottom() - 7, MissingFileOverlay());
        textCell.setLeft(icon.right() + 3);
    }
    Painter->setPen(text);
    PaintListCellText(*Painter, Option, textCell, Index.data(Qt::DisplayRole).toString(), Qt::AlignVCenter);
    PaintListRowFocus(*Painter, Option, cell);
    Painter->restore();
}
