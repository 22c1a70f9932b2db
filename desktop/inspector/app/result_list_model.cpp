/*
 * Serves the rows of a TResultRows to Qt views and tells them when rows appear or vanish. shown_
 * is the row count last announced, which can differ from rows_.GetCount() while an update is open,
 * so cell access is bounded by the smaller of the two. Whoever changes the rows calls RowsChanged
 * or RowsCleared afterwards, and the outermost EndUpdate announces what piled up in between.
 */
#include "desktop/inspector/app/result_list_model.h"

#include <algorithm>

#include "desktop/inspector/app/result_rows.h"
#include "platform/qt/qt_text.h"

using platform::qt::ToQString;

TResultListModel::TResultListModel(TResultRows& Rows, std::vector<QIcon> LevelIcons, QObject* Parent)
    : QAbstractTableModel(Parent), rows_(Rows), icons_(std::move(LevelIcons)) {
    for (const auto& caption : rows_.Captions()) captions_.append(ToQString(caption));
    shown_ = rows_.GetCount();
}

int TResultListModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : shown_; }

int TResultListModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant TResultListModel::data(const QModelIndex& Index, int Role) const {
    // After a clear inside an open update shown_ may still be 100 while no row is left; the
    // smaller count keeps such an index away from GetItem, which throws on it.
    if (!Index.isValid() || Index.row() >= std::min(shown_, rows_.GetCount())) return {};
    const TErrorListItem& item = rows_.GetItem(Index.row());
    if (Index.column() == 0) {
        if (Role == Qt::CheckStateRole) return item.Checked ? Qt::Checked : Qt::Unchecked;
        if (Role == Qt::DecorationRole && item.ImageIndex >= 0 &&
            item.ImageIndex < static_cast<int>(icons_.size())) {
            return icons_[item.ImageIndex];
        }
        return {};
    }
    if (Role != Qt::DisplayRole) return {};
    // Column 0 has no sub-text, so column 1 shows SubItems[0], the row number.
    const std::size_t sub = Index.column() - 1;
    return sub < item.SubItems.size() ? ToQString(item.SubItems[sub]) : QString();
}

bool TResultListModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (!Index.isValid() || Index.column() != 0 || Role != Qt::CheckStateRole ||
        Index.row() >= std::min(shown_, rows_.GetCount())) {
        return false;
    }
    rows_.GetItem(Index.row()).Checked = Value.toInt() == Qt::Checked;
    emit dataChanged(Index, Index, {Qt::CheckStateRole});
    return true;
}

QVariant TResultListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= captions_.size()) {
        return {};
    }
    return captions_[Section];
}

Qt::ItemFlags TResultListModel::flags(const QModelIndex& Index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void TResultListModel::BeginUpdate() { ++updating_; }

void TResultListModel::EndUpdate() {
    // Of nested updates only the outermost end announces; an end without a begin does nothing.
    if (updating_ > 0 && --updating_ == 0) RowsChanged();
}

void TResultListModel::RowsChanged() {
    if (updating_ > 0) return;
    const int count = rows_.GetCount();
    // Rows cleared and refilled from 5 to 8 in one update must reset: an insert of rows 5 to 7
    // would leave the views believing that rows 0 to 4 are unchanged.
    if (reset_ || count < shown_) {
        beginResetModel();
        shown_ = count;
        reset_ = false;
        endResetModel();
    } else if (count > shown_) {
        beginInsertRows({}, shown_, count - 1);
        shown_ = count;
        endInsertRows();
    }
}

void TResultListModel::RowsCleared() {
    reset_ = true;
    RowsChanged();
}
