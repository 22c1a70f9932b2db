/*
 * Flattens a tree of categories and fields into rows, gives field rows a need level by the rules
 * of the folder kind, and shows the rows in a two-column tree view. A builder walks the tree depth
 * first; SetRows then mirrors the list in an item model whose caption items hold the index of
 * their row. The delegate and the mouse, help and focus code go from an item back to the list
 * through that index, so model and list are replaced together. Column widths come from the
 * registry, a drag or the texts, and row heights follow from the column widths.
 */
#include "desktop/inspector/app/info_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

#include "desktop/common/settings/ext_registry.h"
#include "desktop/inspector/app/help_thread.h"
#include "desktop/inspector/checks/location_groups.h"
#include "desktop/inspector/checks/work_type_rules.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/management_info.h"
#include "platform/qt/qt_text.h"

namespace {

// Set on the caption item in column 0 alone, as the row's index in the view's list. Readers go
// through siblingAtColumn(0) first, since toInt() on a value item would give 0, which is the first
// row.
constexpr int kRowRole = Qt::UserRole;

// Null when the field has no parent or when the parent is not a category.
const TCategory* ParentCategory(const TPovField& Field) {
    return dynamic_cast<const TCategory*>(Field.GetParent());
}

// Climbs until an element has no parent. The result is null when that top element is not a
// category, so the caller tests it.
const TCategory* RootOf(const TCustomElement& Element) {
    const TCustomElement* top = &Element;
    while (top->GetParent()) top = top->GetParent();
    return dynamic_cast<const TCategory*>(top);
}

// Collects rows in pre-order: a category's row, then its children one level deeper. SetRows relies
// on this order to find each item's parent.
struct TBuilder {
    std::uint8_t Kind;
    TInfoRuleContext Context;
    std::vector<TInfoGridRow> Rows;

    // Appends one row. The level starts from Need and CheckMode, then the rules of Kind run in a
    // fixed order, and a later rule replaces the level an earlier one wrote. The row keeps a bare
    // pointer, so the field has to outlive the rows.
    void Field(const TPovField& Field, int Depth) {
        TInfoGridRow row;
        row.Depth = Depth;
        row.Field = &Field;
        row.Value = Field.GetText();
        row.HasValue = !row.Value.empty();
        const TElementAttribute* attribute = Field.Attribute;
        // A field without an attribute shows its element name and counts as Need 1 with no check
        // bits, which gives level 0.
        row.Caption = attribute ? attribute->DisplayName : Field.GetName();
        const int need = attribute ? attribute->Need : 1;
        const std::int32_t mode = attribute ? attribute->CheckMode : 0;
        const TCategory* parent = ParentCategory(Field);
        // A field whose parent is not a category is treated as if it stood in a filled one.
        const bool empty = parent && parent->IsEmpty();
        const TPovBook* book = Context.Book;
        bool needed = false;
        // Captures needed by reference and reads it when called, so it has to run again after a
        // change of needed for the row to show it.
        auto recompute = [&] { row.Level = NeedLevel(need, mode, empty, needed); };
        recompute();
        if (Kind == 1) {
            // Without a book, a field with bit 0x1 goes on to the 0x400 test. That branch writes
            // the level directly and bypasses Need: Need 2 in an empty category gets 1 there, not
            // 3.
            if ((mode & 0x1) && book) {
                needed = !IsLocationFieldFilled(*book, Field.GetName(), Field, 1);
                recompute();
            } else if (mode & 0x400) {
                row.Level = empty ? 1 : 0;
            }
            // Replaces the level from above, including the 1 of an empty category. The number is
            // compared as text: "0" gives 8, while "1234" or a missing root gives 0.
            if (mode & 0x40000) {
                const TCategory* root = RootOf(Field);
                row.Level = root && root->GetFieldValue("工事実績システム登録番号") == "0" ? 8 : 0;
            }
            // Sets needed afresh, so the location result above no longer counts once this bit is
            // present, and the recompute replaces a level written by the 0x40000 rule.
            if (mode & 0x200) {
                needed = !empty;
                recompute();
            }
            // Adds to needed, unlike the rule before it: Need 2 with bits 0x200 and 0x40 in a
            // filled category stays at 2 even when the position group reports no error.
            if ((mode & 0x40) && book) {
                needed = needed || GetPositionGroupError(*book, Field, 1) != 0;
                recompute();
            }
        } else if (Kind == 2 || Kind == 6) {
            // For drawings the bits exclude one another in the order 0x40, 0x400, 0x200. With 0x40
            // set and no book, the level from Need stands and the other two bits are not looked
            // at.
            if (mode & 0x40) {
                if (book) {
                    needed = GetPositionGroupError(*book, Field, 1) != 0;
                    recompute();
                }
            } else if (mode & 0x400) {
                row.Level = empty ? 1 : 0;
            } else if (mode & 0x200) {
                needed = !empty;
                recompute();
            }
        } else if (Kind == 4 && Context.HasReference && book) {
            // This rule does not look at CheckMode. When the reference or the book is missing,
            // needed stays false and a Need 2 field stays at 3.
            needed = !IsKshDivisionValueSet(*book, Field, Context.Reference);
            recompute();
        }
        Rows.push_back(row);
    }

    // Recurses into subcategories in node order; a child that is neither field nor category gets
    // no row. The recursive call needs this-> because the parameter has the method's name and
    // hides it.
    void Category(const TCategory& Category, int Depth) {
        TInfoGridRow row;
        row.Depth = Depth;
        row.IsCategory = true;
        row.Caption = Category.GetName();
        Rows.push_back(row);
        for (int i = 0; i < Category.GetCount(); ++i) {
            const TCustomElement* child = Category.GetNode(i);
            if (auto* field = dynamic_cast<const TPovField*>(child))
                Field(*field, Depth + 1);
            else if (auto* category = dynamic_cast<const TCategory*>(child))
                this->Category(*category, Depth + 1);
        }
    }
};

// The height of the text wrapped into the width, as the grid draws it: whole lines of
// the font's height, and never less than the lines drawn take.
int WrappedHeight(const QFontMetrics& Metrics, const std::string& Text, int Width) {
    // Indentation, mark and margins can use up a narrow column; one line is the answer then.
    if (Width <= 0) return Metrics.height();
    // The height of 100000 just leaves room to grow downwards. The wrap flags have to match those
    // in DrawWrapped, or text would be measured with other line breaks than it is drawn with.
    const QRect bound = Metrics.boundingRect(QRect(0, 0, Width, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                             platform::qt::ToQString(Text));
    // Rounds up to whole lines and counts an empty text as one. With a font height of 15, a bound
    // of 31 gives (31 + 14) / 15 = 3 lines.
    const int lines = std::max(1, (bound.height() + Metrics.height() - 1) / Metrics.height());
    return std::max(lines * Metrics.height(), bound.height());
}

// Paints the mark cell at the right end of a field row's caption and gives every row
// the height of its wrapped caption and value.
class TMarkDelegate : public QStyledItemDelegate {
public:
    TMarkDelegate(TInfoGridView* View) : QStyledItemDelegate(View), view_(View) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const TInfoGridRow* row = RowOf(Index);
        if (!row) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        // A category's name is centred over both columns, wrapped when it is wider.
        if (row->IsCategory || Index.column() != 0) {
            DrawWrapped(Painter, Option, Index, Option.rect, row->IsCategory ? Qt::AlignHCenter : Qt::AlignLeft);
            return;
        }
        // QRect::right() is the last pixel inside, hence the + 1 for the mark cell below. With a
        // cell from 0 to 169 and a mark width of 20, the caption ends at 149 and the mark takes
        // 150 to 169.
        const int markWidth = view_->MarkWidth();
        QRect caption = Option.rect;
        caption.setRight(Option.rect.right() - markWidth);
        DrawWrapped(Painter, Option, Index, caption, Qt::AlignLeft);
        const QRect cell(Option.rect.right() - markWidth + 1, Option.rect.top(), markWidth, Option.rect.height());
        const TMark mark = MarkOf(row->Level, row->HasValue);
        Painter->fillRect(cell, mark.Background);
        Painter->setPen(Qt::gray);
        Painter->drawLine(cell.topLeft(), cell.bottomLeft());
        // The edge between header and value, which a drag moves.
        Painter->drawLine(cell.topRight(), cell.bottomRight());
        Painter->setPen(mark.Text);
        Painter->drawText(cell, Qt::AlignCenter, platform::qt::ToQString(mark.Mark));
    }

    // Both cells of a row give the same height, measured at the current column widths. It is out
    // of date as soon as a width changes, which is why ApplyHeaderWidth schedules a new layout.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QSize base = QStyledItemDelegate::sizeHint(Option, Index);
        const TInfoGridRow* row = RowOf(Index);
        if (!row) return base;
        // Category captions are drawn bold, so they are measured bold too; the regular font could
        // break lines elsewhere.
        const QFontMetrics metrics(row->IsCategory ? view_->CategoryFont() : view_->font());
        const int height = InfoRowHeight(metrics, row->Caption, view_->CaptionWidth(row->Depth, row->IsCategory),
                                         row->IsCategory ? nullptr : &row->Value, view_->ValueWidth());
        return {base.width(), height};
    }

private:
    static constexpr int kCellMargin = TInfoGridView::kCellMargin;

    // The cell's background as the style draws it, then its text wrapped (also inside
    // words, as Japanese has no blanks) within the cell less the margin.
    void DrawWrapped(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                     const QRect& Rect, Qt::Alignment Horizontal) const {
        // The text is taken out of the option before the style draws, which leaves the style the
        // background and the selection. Otherwise its own text would lie under the wrapped one.
        QStyleOptionViewItem cell = Option;
        initStyleOption(&cell, Index);
        const QString text = cell.text;
        cell.text.clear();
        cell.rect = Rect;
        const QWidget* widget = Option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, Painter, widget);
        const bool selected = cell.state & QStyle::State_Selected;
        Painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->setFont(cell.font);
        Painter->drawText(Rect.adjusted(kCellMargin, kCellMargin, -kCellMargin, -kCellMargin),
                          Horizontal | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    }

    // Null for an item without the role or with an index outside the list. SetRows replaces the
    // list before it removes the old items, so for a moment an item can hold an index past the new
    // end.
    const TInfoGridRow* RowOf(const QModelIndex& Index) const {
        const QVariant at = Index.siblingAtColumn(0).data(kRowRole);
        if (!at.isValid()) return nullptr;
        const int i = at.toInt();
        if (i < 0 || i >= static_cast<int>(view_->Rows().size())) return nullptr;
        return &view_->Rows()[i];
    }

    TInfoGridView* view_;
};

}  // namespace

// Need decides first; CheckMode and the category matter for values other than 2 and 3. Need 1 with
// 0x400 in an empty category gives 1, and 0 once Needed is set. Level 8 does not come from here
// but from the builder.
std::uint8_t NeedLevel(int Need, std::int32_t CheckMode, bool CategoryEmpty, bool Needed) {
    if (Need == 2) return Needed ? 2 : 3;
    if (Need == 3) return 4;
    return (CheckMode & 0x400) && CategoryEmpty && !Needed ? 1 : 0;
}

// A value changes the colours and leaves the sign: level 0 is a white ◎ on red when empty and a
// black ◎ on yellow when filled. Level 4 is drawn by the default branch.
TMark MarkOf(std::uint8_t Level, bool HasValue) {
    const QColor white(255, 255, 255), black(0, 0, 0), yellow(255, 255, 192), pale(153, 204, 255);
    TMark mark;
    switch (Level) {
        case 0: mark = {QColor(255, 0, 0), white, "◎"}; break;
        case 1: mark = {pale, white, "◎"}; break;
        case 2: mark = {QColor(0, 128, 255), white, "○"}; break;
        case 3: mark = {pale, white, "○"}; break;
        case 8: mark = {yellow, black, "◎"}; break;
        default: mark = {yellow, black, "△"}; break;
    }
    if (HasValue) {
        mark.Background = yellow;
        mark.Text = black;
    }
    return mark;
}

// HasReference stays false here, so folder kind 4 gets no work-type rule through this overload.
std::vector<TInfoGridRow> InfoGridRows(const TCategory& Root, std::uint8_t FolderKind, const TPovBook* Book) {
    TInfoRuleContext context;
    context.Book = Book;
    return InfoGridRows(Root, FolderKind, context);
}

std::vector<TInfoGridRow> InfoGridRows(const TCategory& Root, std::uint8_t FolderKind, const TInfoRuleContext& Context) {
    TBuilder builder{FolderKind, Context, {}};
    builder.Category(Root, 0);
    // Rows is a member, which a plain return would copy; std::move hands the vector over.
    return std::move(builder.Rows);
}

// The 3 and the 1 make up twice kCellMargin, which DrawWrapped takes off again at top and bottom,
// so the margin and these numbers change together. A caption of 15 and a value of 45 give 45 + 3 +
// 1 = 49.
int InfoRowHeight(const QFontMetrics& Metrics, const std::string& Caption, int CaptionWidth, const std::string* Value,
                  int ValueWidth) {
    int height = WrappedHeight(Metrics, Caption, CaptionWidth) + 3;
    if (Value) height = std::max(height, WrappedHeight(Metrics, *Value, ValueWidth) + 3);
    return height + 1;
}

// The name is also the registry section, so grids of one name share a stored header width. Model
// and delegate are children of the view, which deletes them.
TInfoGridView::TInfoGridView(QWidget* Parent, const std::string& Name) : QTreeView(Parent) {
    setObjectName(platform::qt::ToQString(Name));
    registry_ = std::make_unique<TExtRegistry>(nullptr);
    registry_->SetSection(Name);
    Model = new QStandardItemModel(0, 2, this);
    setModel(Model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setUniformRowHeights(false);
    setItemDelegate(new TMarkDelegate(this));
    setColumnWidth(0, kDefaultHeaderWidth);
    // Without tracking, move events arrive just while a button is held, and the cursor could not
    // change over a separator.
    setMouseTracking(true);
}

// Defined here because the header merely declares TExtRegistry, and unique_ptr needs the complete
// type to delete it.
TInfoGridView::~TInfoGridView() = default;

int TInfoGridView::HeaderWidth() const {
    return columnWidth(0);
}

int TInfoGridView::MarkWidth() const {
    return QFontMetrics(font()).height() + 6;
}

// A decorated root shifts depth 0 by one step as well: with an indentation of 20, depth 1 starts
// at 40.
int TInfoGridView::Indent(int Depth) const {
    return indentation() * (Depth + (rootIsDecorated() ? 1 : 0));
}

// Has to agree with the room paint leaves for the text. A field with a header of 170, a mark of 20
// and an indent of 40 gets 170 - 20 - 40 - 4 = 106.
int TInfoGridView::CaptionWidth(int Depth, bool IsCategory) const {
    // A category's row spans both columns; a field's caption leaves room for the mark.
    const int row = IsCategory ? columnWidth(0) + columnWidth(1) : columnWidth(0) - MarkWidth();
    return row - Indent(Depth) - 2 * kCellMargin;
}

int TInfoGridView::ValueWidth() const {
    return columnWidth(1) - 2 * kCellMargin;
}

QFont TInfoGridView::CategoryFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

// Adds up what CaptionWidth takes off, plus one spare pixel. Categories are skipped because their
// names span both columns.
int TInfoGridView::FittingHeaderWidth() const {
    const QFontMetrics metrics(font());
    int widest = kDefaultHeaderWidth;
    for (const TInfoGridRow& row : rows_) {
        if (row.IsCategory) continue;
        const int width = Indent(row.Depth) + metrics.horizontalAdvance(platform::qt::ToQString(row.Caption)) +
                          2 * kCellMargin + MarkWidth() + 1;
        widest = std::max(widest, width);
    }
    return widest;
}

// A long value counts at most as kFittedValueChars characters: at 12 pixels a character, one of 27
// asks for 240 + 4 + 1 = 245, not 329.
int TInfoGridView::FittingValueWidth() const {
    const QFontMetrics metrics(font());
    const int longest = kFittedValueChars * metrics.horizontalAdvance(QChar(0x3042));
    int widest = kMinValueWidth;
    for (const TInfoGridRow& row : rows_)
        if (!row.IsCategory)
            widest = std::max(widest, std::min(longest, metrics.horizontalAdvance(platform::qt::ToQString(row.Value))) +
                                          2 * kCellMargin + 1);
    return widest;
}

int TInfoGridView::FittingWidth() const {
    // The scroll bar is counted even while hidden, so that the columns still fit once it appears.
    return FittingHeaderWidth() + FittingValueWidth() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

// Reads wantedHeader_ without changing it, so a header squeezed by a narrow grid gets its width
// back later. For a fitted header with a viewport of 400, a wanted width of 300 and values fitting
// in 150, the limit is min(340, max(170, 200, 250)) = 250.
void TInfoGridView::ApplyHeaderWidth() {
    int widest = viewport()->width() - kMinValueWidth;
    // A header fitted to the captions leaves the values their own width when the grid has
    // room for both, and at least half of a narrow grid, where its longer captions wrap.
    // A width the user chose holds as far as the minimum value.
    if (headerFitted_)
        widest = std::min(widest, std::max({kDefaultHeaderWidth, viewport()->width() / 2,
                                            viewport()->width() - FittingValueWidth()}));
    // std::clamp needs a lower bound no greater than the upper one, hence the inner max. At a
    // viewport of 120 the columns become 84 and 60, together wider than the viewport.
    const int width = std::clamp(wantedHeader_, kMinHeaderWidth, std::max(kMinHeaderWidth, widest));
    setColumnWidth(0, width);
    setColumnWidth(1, std::max(kMinValueWidth, viewport()->width() - width));
    scheduleDelayedItemsLayout();
}

// Expects the order InfoGridRows gives: a category before its children, and no level skipped,
// since a skipped level would leave a null parent. The rows are copied but the fields they point
// to are not, so those have to live as long as the grid holds the rows.
void TInfoGridView::SetRows(const std::vector<TInfoGridRow>& Rows, std::uint8_t FolderKind) {
    rows_ = Rows;
    folderKind_ = FolderKind;
    Model->removeRows(0, Model->rowCount());
    std::vector<QStandardItem*> parents = {Model->invisibleRootItem()};
    // A root without children carries a message only: one grey row that takes no focus.
    const bool messageOnly = rows_.size() == 1 && rows_.front().IsCategory;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TInfoGridRow& row = rows_[i];
        // Cuts the stack back so that its last entry is the parent: with the root item, A and A's
        // child B on it, a row of depth 1 drops B and hangs under A.
        parents.resize(row.Depth + 1);
        auto* caption = new QStandardItem(platform::qt::ToQString(row.Caption));
        caption->setData(static_cast<int>(i), kRowRole);
        auto* value = new QStandardItem(platform::qt::ToQString(row.Value));
        if (row.IsCategory) {
            QFont bold = font();
            bold.setBold(true);
            caption->setFont(bold);
            caption->setTextAlignment(Qt::AlignCenter);
        }
        if (messageOnly) {
            for (QStandardItem* item : {caption, value}) {
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(palette().color(QPalette::Button));
                item->setForeground(palette().color(QPalette::WindowText));
            }
        }
        // What the cell cannot show whole is shown under the mouse.
        caption->setToolTip(caption->text());
        value->setToolTip(value->text());
        parents.back()->appendRow({caption, value});
        if (row.IsCategory) {
            // Has to follow appendRow, since the item has no row number before. The invisible
            // root's index is invalid, which stands for the top level.
            setFirstColumnSpanned(caption->row(), parents.back()->index(), true);
            parents.push_back(caption);
        }
    }
    ApplyColours();
    expandAll();
    // The width the user dragged to, else one that shows the longest caption on one line.
    const int stored = registry_->ReadInteger("HeaderWidth", -1);
    // A negative result means that no width is stored, and then the captions decide. A stored
    // width below the minimum is raised to it.
    wantedHeader_ = std::max(kMinHeaderWidth, stored >= 0 ? stored : FittingHeaderWidth());
    headerFitted_ = stored < 0;
    // A hidden grid may not have its final viewport size yet, so the wanted width is set without
    // limits; resizeEvent applies them later.
    if (isVisible())
        ApplyHeaderWidth();
    else
        setColumnWidth(0, wantedHeader_);
    // Makes the first field row current and stops there.
    for (std::size_t i = 0; i < rows_.size() && !messageOnly; ++i) {
        if (rows_[i].IsCategory) continue;
        const QModelIndexList found =
            Model->match(Model->index(0, 0), kRowRole, static_cast<int>(i), 1, Qt::MatchRecursive | Qt::MatchExactly);
        if (!found.isEmpty()) {
            // With these signals blocked the view's currentChanged does not run, so help is asked
            // for once, by the call at the end.
            QSignalBlocker quiet(selectionModel());
            setCurrentIndex(found.first());
        }
        break;
    }
    scrollToTop();
    RequestSelectedHelp();
}

// Walks the items with a stack; the order does not matter, as cells are coloured independently. A
// message-only grid keeps the grey from SetRows, and a field's value cell keeps its background.
void TInfoGridView::ApplyColours() {
    if (rows_.size() == 1 && rows_.front().IsCategory) return;
    std::vector<QStandardItem*> pending = {Model->invisibleRootItem()};
    while (!pending.empty()) {
        QStandardItem* parent = pending.back();
        pending.pop_back();
        for (int r = 0; r < parent->rowCount(); ++r) {
            QStandardItem* caption = parent->child(r, 0);
            QStandardItem* value = parent->child(r, 1);
            const int at = caption->data(kRowRole).toInt();
            const bool category = at >= 0 && at < static_cast<int>(rows_.size()) && rows_[at].IsCategory;
            caption->setBackground(category ? category_ : header_);
            if (category && value) value->setBackground(category_);
            if (caption->hasChildren()) pending.push_back(caption);
        }
    }
}

// The colours are kept in members, so rows set later take them too.
void TInfoGridView::SetColours(const QColor& Category, const QColor& Header) {
    category_ = Category;
    header_ = Header;
    ApplyColours();
}

// These values repeat the initial ones of category_ and header_ in the class, and the two places
// have to agree.
void TInfoGridView::RestoreColours() {
    SetColours(QColor(170, 193, 255), QColor(230, 242, 255));
}

// The header's edge is tried first and counts over the full height, also on category rows and
// below the last row. With the edge at 170 and a mark of 20, x = 173 gives 0, x = 148 gives 20 and
// x = 100 gives -1.
int TInfoGridView::SeparatorAt(const QPoint& At) const {
    const int edge = header()->sectionViewportPosition(1);
    if (std::abs(At.x() - edge) <= kSeparatorReach) return 0;
    // A field row's mark cell moves with the header's right edge, so its left edge
    // drags it as well; a category row has no mark cell.
    const QModelIndex index = indexAt(At);
    if (!index.isValid()) return -1;
    const int at = index.siblingAtColumn(0).data(kRowRole).toInt();
    if (at < 0 || at >= static_cast<int>(rows_.size()) || rows_[at].IsCategory) return -1;
    return std::abs(At.x() - (edge - MarkWidth())) <= kSeparatorReach ? MarkWidth() : -1;
}

void TInfoGridView::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        const int offset = SeparatorAt(Event->position().toPoint());
        // The base class does not see this press, so the row under the mouse is not selected. From
        // here on the width is the user's, which lifts the limits for a fitted header.
        if (offset >= 0) {
            dragging_ = true;
            dragOffset_ = offset;
            headerFitted_ = false;
            return;
        }
    }
    QTreeView::mousePressEvent(Event);
}

void TInfoGridView::mouseMoveEvent(QMouseEvent* Event) {
    const int x = Event->position().toPoint().x();
    if (dragging_) {
        // Turns the mouse position into a width: a drag of the mark's edge with a mark of 20 gives
        // 240 + 20 = 260 at x = 240. Subtracting the section's position allows for horizontal
        // scrolling.
        wantedHeader_ = std::max(kMinHeaderWidth, x + dragOffset_ - header()->sectionViewportPosition(0));
        ApplyHeaderWidth();
        return;
    }
    viewport()->setCursor(SeparatorAt(Event->position().toPoint()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    QTreeView::mouseMoveEvent(Event);
}

void TInfoGridView::mouseReleaseEvent(QMouseEvent* Event) {
    if (dragging_) {
        // The limited column width then replaces the wanted one, so after a drag beyond the limit
        // the header does not grow when the grid widens.
        dragging_ = false;
        // The width dragged to is kept for every grid of this name.
        wantedHeader_ = columnWidth(0);
        if (isVisible()) registry_->WriteInteger("HeaderWidth", columnWidth(0));
        return;
    }
    QTreeView::mouseReleaseEvent(Event);
}

void TInfoGridView::resizeEvent(QResizeEvent* Event) {
    QTreeView::resizeEvent(Event);
    // Narrower than the value column's minimum leaves, the header gives way; it comes
    // back to its width as the grid widens again.
    ApplyHeaderWidth();
}

// Rows without a field, such as categories, ask for nothing.
void TInfoGridView::RequestHelp(const QModelIndex& Index) {
    if (!Index.isValid()) return;
    const int at = Index.siblingAtColumn(0).data(kRowRole).toInt();
    if (at < 0 || at >= static_cast<int>(rows_.size()) || !rows_[at].Field) return;
    const TPovField& field = *rows_[at].Field;
    RequestElementHelp(field.GetName(), folderKind_, field.IndexInfo);
}

void TInfoGridView::RequestSelectedHelp() {
    if (isVisible()) RequestHelp(currentIndex());
}

void TInfoGridView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    QTreeView::currentChanged(Current, Previous);
    // A hidden grid's selection is not the one the user sees.
    if (isVisible()) RequestHelp(Current);
}

// Focus can return while the current row stays the same, and currentChanged does not run then.
void TInfoGridView::focusInEvent(QFocusEvent* Event) {
    QTreeView::focusInEvent(Event);
    RequestHelp(currentIndex());
}

// Rows set while the grid was hidden asked for no help; it is made up for here, where isVisible()
// is already true.
void TInfoGridView::showEvent(QShowEvent* Event) {
    QTreeView::showEvent(Event);
    RequestSelectedHelp();
}

// Searches from the end, so of several rows for one field the last is taken. A null Field matches
// nothing, although category rows hold null too. Setting the current index runs currentChanged,
// which asks for help when the grid is shown.
bool TInfoGridView::FocusField(const TPovField* Field) {
    for (std::size_t i = rows_.size(); i-- > 0;) {
        if (rows_[i].Field != Field || !Field) continue;
        const QModelIndexList found =
            Model->match(Model->index(0, 0), kRowRole, static_cast<int>(i), 1, Qt::MatchRecursive | Qt::MatchExactly);
        if (found.isEmpty()) return false;
        setCurrentIndex(found.first());
        scrollTo(found.first());
        return true;
    }
    return false;
}
