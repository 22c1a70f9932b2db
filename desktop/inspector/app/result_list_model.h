// The item model of a result list: one row per TErrorListItem, column 0 the check box
// with the level icon, the other columns the row's sub-texts. While an update is open
// the views are not told of each new row; EndUpdate tells them once, so a long check
// fills the list quickly.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <vector>

class TResultRows;

class TResultListModel : public QAbstractTableModel {
public:
    TResultListModel(TResultRows& Rows, std::vector<QIcon> LevelIcons, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

    void BeginUpdate();
    void EndUpdate();
    // The rows were added or cleared: outside an update the views learn of it now.
    void RowsChanged();
    // The rows were cleared: the views start again from the rows there are then.
    void RowsCleared();

private:
    TResultRows& rows_;
    std::vector<QIcon> icons_;
    QStringList captions_;
    int shown_ = 0;  // the rows the views know of
    int updating_ = 0;
    bool reset_ = false;
};
