// The management-information grid: one row per category and per field of an
// information root, read-only; each field row's header ends in a mark cell whose mark
// and colours tell whether the field is required, conditionally required or optional,
// and whether it holds a value. InfoGridRows builds the rows as plain data; TInfoGridView
// shows them in a two-column tree view with the mark cell painted by its delegate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QFontMetrics>
#include <QTreeView>

class QStandardItemModel;
class TCategory;
class TExtRegistry;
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

// What the rule pass needs beside the root: the edition (may be null: the group rules are
// then left out) and, for meetings, the category whose "管理区分" decides which work-type
// fields are required (only when HasReference).
struct TInfoRuleContext {
    const TPovBook* Book = nullptr;
    bool HasReference = false;
    const TCategory* Reference = nullptr;
};

// The rows of the root in child order, with the rules of the folder kind applied: 1 the
// construction information, 2 and 6 drawings, 4 meetings.
std::vector<TInfoGridRow> InfoGridRows(const TCategory& Root, std::uint8_t FolderKind, const TPovBook* Book);
std::vector<TInfoGridRow> InfoGridRows(const TCategory& Root, std::uint8_t FolderKind, const TInfoRuleContext& Context);

// Each row's height: the larger of its wrapped caption and (field rows) its wrapped
// value, each font height × lines + 3, plus 1.
int InfoRowHeight(const QFontMetrics& Metrics, const std::string& Caption, int CaptionWidth, const std::string* Value,
                  int ValueWidth);

class TInfoGridView : public QTreeView {
public:
    // Name: the registry section of its settings ("HeaderWidth").
    explicit TInfoGridView(QWidget* Parent = nullptr, const std::string& Name = "InfoGrid");
    ~TInfoGridView() override;

    // The rows; FolderKind is the property kind the element help is asked for (0: none).
    void SetRows(const std::vector<TInfoGridRow>& Rows, std::uint8_t FolderKind = 0);
    const std::vector<TInfoGridRow>& Rows() const { return rows_; }
    // Focuses the row of the field; false when it has none.
    bool FocusField(const TPovField* Field);
    // While the grid is shown, the element help is asked for its selected field, as on
    // every change of its selection: the assistant follows the selection the user sees.
    void RequestSelectedHelp();
    // The category and header colours, changed for original-file information and back.
    void SetColours(const QColor& Category, const QColor& Header);
    void RestoreColours();
    int HeaderWidth() const;
    // The mark cell's width: the font height + 6.
    int MarkWidth() const;
    // Where a row of that depth starts in the first column: the tree's indentation.
    int Indent(int Depth) const;
    // The widths the texts of a row are wrapped into: a field's caption (its header less
    // the indentation, the mark cell and the margins), a category's name (both columns)
    // and a value (the value column less the margins).
    int CaptionWidth(int Depth, bool IsCategory) const;
    int ValueWidth() const;
    QFont CategoryFont() const;
    // The header width that shows the longest field caption on one line, at least the
    // default width. Without a width the user dragged to, the header takes it as far as
    // the values keep their fitting width beside it, else down to half the grid, and never
    // so far that the value column gets less than its minimum width.
    int FittingHeaderWidth() const;
    // The value column's width that shows every value of up to kFittedValueChars
    // full-width characters on one line; longer values wrap in it.
    int FittingValueWidth() const;
    // The grid's width that shows the fitting header and the fitting value column.
    int FittingWidth() const;

    // For meetings: the category whose "管理区分" decides the work-type fields.
    std::function<const TCategory*()> OnGetReferenceCategory;

    QStandardItemModel* Model = nullptr;
    static constexpr int kDefaultHeaderWidth = 170;
    static constexpr int kMinHeaderWidth = 84;
    static constexpr int kMinValueWidth = 60;
    static constexpr int kCellMargin = 2;
    static constexpr int kFittedValueChars = 20;
    // How far from the edge between header and value a press starts a drag.
    static constexpr int kSeparatorReach = 4;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void focusInEvent(QFocusEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void ApplyColours();
    void RequestHelp(const QModelIndex& Index);
    // What a press there drags: 0 on the edge between header and value, the mark cell's
    // width on the edge between a field's caption and its mark, -1 elsewhere.
    int SeparatorAt(const QPoint& At) const;
    // The wanted header width within what the viewport leaves the value column.
    void ApplyHeaderWidth();

    std::vector<TInfoGridRow> rows_;
    std::unique_ptr<TExtRegistry> registry_;
    std::uint8_t folderKind_ = 0;
    QColor category_{170, 193, 255};
    QColor header_{230, 242, 255};
    bool dragging_ = false;
    int dragOffset_ = 0;  // from the edge dragged to the header's right edge
    bool headerFitted_ = false;  // the header width is the captions' fitting width
    int wantedHeader_ = kDefaultHeaderWidth;
};
