// The management-information grid: one row per category and per field of an
// information root, read-only; each field row's header ends in a mark cell whose mark
// and colours tell whether the field is required, conditionally required or optional,
// and whether it holds a value. InfoGridRows builds the rows as plain data; TInfoGridView
// shows them in a two-column tree view with the mark cell painted by its delegate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QTreeView>

class QStandardItemModel;
class TCategory;
class TPovBook;
class TPovField;

struct TMark {
    QColor Background;
    QColor Text;
    const char* Mark;
};

// The need level from the element's Need and CheckMode: 0 required, 1 required in an
// empty category, 2/3 conditionally required with the condition met or not, 4 optional.
std::uint8_t NeedLevel(int Need, std::int32_t CheckMode, bool CategoryEmpty, bool Needed);
// The mark of a level; a field with a value takes the optional colours.
TMark MarkOf(std::uint8_t Level, bool HasValue);

struct TInfoGridRow {
    int Depth = 0;
    bool IsCategory = false;
    std::string Caption;
    std::string Value;
    std::uint8_t Level = 0;
    bool HasValue = false;
    const TPovField* Field = nullptr;
};

// The rows of the root in child order, with the construction-information rules applied
// when FolderKind is 1. Book: the edition for the location and position groups (may be
// null: those two rules are then left out).
std::vector<TInfoGridRow> InfoGridRows(const TCategory& Root, std::uint8_t FolderKind, const TPovBook* Book);

class TInfoGridView : public QTreeView {
public:
    explicit TInfoGridView(QWidget* Parent = nullptr);

    void SetRows(const std::vector<TInfoGridRow>& Rows);
    const std::vector<TInfoGridRow>& Rows() const { return rows_; }
    // Focuses the row of the field; false when it has none.
    bool FocusField(const TPovField* Field);

    QStandardItemModel* Model = nullptr;

private:
    std::vector<TInfoGridRow> rows_;
};
