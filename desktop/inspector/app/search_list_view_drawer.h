// TSearchListViewDrawer: draws the rows of the file search's result list: the caption
// after the file's icon, the mark of a file not on the media read over the icon it had
// when it was read, and the file name and binder in their columns.
#pragma once

#include <functional>

#include <QStyledItemDelegate>

class TSearchListViewDrawer : public QStyledItemDelegate {
public:
    // MissingMark tells whether the row's file is missing but has a remembered icon.
    TSearchListViewDrawer(QObject* Parent, std::function<bool(int Row)> MissingMark);

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    std::function<bool(int Row)> missingMark_;
};
