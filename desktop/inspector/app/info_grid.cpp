#include "desktop/inspector/app/info_grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "desktop/inspector/checks/location_groups.h"
#include "desktop/inspector/model/edition/element_properties.h"
#include "desktop/inspector/model/management_info.h"
#include "platform/qt/qt_text.h"

namespace {

constexpr int kRowRole = Qt::UserRole;

const TCategory* ParentCategory(const TPovField& Field) {
    return dynamic_cast<const TCategory*>(Field.GetParent());
}

const TCategory* RootOf(const TCustomElement& Element) {
    const TCustomElement* top = &Element;
    while (top->GetParent()) top = top->GetParent();
    return dynamic_cast<const TCategory*>(top);
}

struct TBuilder {
    std::uint8_t Kind;
    const TPovBook* Book;
    std::vector<TInfoGridRow> Rows;

    void Field(const TPovField& Field, int Depth) {
        TInfoGridRow row;
        row.Depth = Depth;
        row.Field = &Field;
        row.Value = Field.GetText();
        row.HasValue = !row.Value.empty();
        const TElementAttribute* attribute = Field.Attribute;
        row.Caption = attribute ? attribute->DisplayName : Field.GetName();
        const int need = attribute ? attribute->Need : 1;
        const std::int32_t mode = attribute ? attribute->CheckMode : 0;
        const TCategory* parent = ParentCategory(Field);
        const bool empty = parent && parent->IsEmpty();
        bool needed = false;
        row.Level = NeedLevel(need, mode, empty, needed);
        if (Kind == 1) {
            if ((mode & 0x1) && Book) {
                needed = !IsLocationFieldFilled(*Book, Field.GetName(), Field, 1);
                row.Level = NeedLevel(need, mode, empty, needed);
            } else if (mode & 0x400) {
                row.Level = empty ? 1 : 0;
            }
            if (mode & 0x40000) {
                const TCategory* root = RootOf(Field);
                row.Level = root && root->GetFieldValue("工事実績システム登録番号") == "0" ? 8 : 0;
            }
            if (mode & 0x200) {
                needed = !empty;
                row.Level = NeedLevel(need, mode, empty, needed);
            }
            if ((mode & 0x40) && Book) {
                needed = needed || GetPositionGroupError(*Book, Field, 1) != 0;
                row.Level = NeedLevel(need, mode, empty, needed);
            }
        }
        Rows.push_back(row);
    }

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

// Paints the mark cell at the right end of a field row's caption.
class TMarkDelegate : public QStyledItemDelegate {
public:
    TMarkDelegate(TInfoGridView* View) : QStyledItemDelegate(View), view_(View) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const int at = Index.siblingAtColumn(0).data(kRowRole).toInt();
        if (Index.column() != 0 || at < 0 || at >= static_cast<int>(view_->Rows().size()) ||
            view_->Rows()[at].IsCategory) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        const TInfoGridRow& row = view_->Rows()[at];
        const int markWidth = Option.fontMetrics.height() + 6;
        QStyleOptionViewItem caption = Option;
        caption.rect.setRight(Option.rect.right() - markWidth);
        QStyledItemDelegate::paint(Painter, caption, Index);
        const QRect cell(Option.rect.right() - markWidth + 1, Option.rect.top(), markWidth, Option.rect.height());
        const TMark mark = MarkOf(row.Level, row.HasValue);
        Painter->fillRect(cell, mark.Background);
        Painter->setPen(Qt::gray);
        Painter->drawLine(cell.topLeft(), cell.bottomLeft());
        Painter->setPen(mark.Text);
        Painter->drawText(cell, Qt::AlignCenter, platform::qt::ToQString(mark.Mark));
    }

private:
    TInfoGridView* view_;
};

}  // namespace

std::uint8_t NeedLevel(int Need, std::int32_t CheckMode, bool CategoryEmpty, bool Needed) {
    if (Need == 2) return Needed ? 2 : 3;
    if (Need == 3) return 4;
    return (CheckMode & 0x400) && CategoryEmpty && !Needed ? 1 : 0;
}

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

std::vector<TInfoGridRow> InfoGridRows(const TCategory& Root, std::uint8_t FolderKind, const TPovBook* Book) {
    TBuilder builder{FolderKind, Book, {}};
    builder.Category(Root, 0);
    return std::move(builder.Rows);
}

TInfoGridView::TInfoGridView(QWidget* Parent) : QTreeView(Parent) {
    Model = new QStandardItemModel(0, 2, this);
    setModel(Model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setUniformRowHeights(false);
    setItemDelegate(new TMarkDelegate(this));
    setColumnWidth(0, 170);
}

void TInfoGridView::SetRows(const std::vector<TInfoGridRow>& Rows) {
    rows_ = Rows;
    Model->removeRows(0, Model->rowCount());
    std::vector<QStandardItem*> parents = {Model->invisibleRootItem()};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TInfoGridRow& row = rows_[i];
        parents.resize(row.Depth + 1);
        auto* caption = new QStandardItem(platform::qt::ToQString(row.Caption));
        caption->setData(static_cast<int>(i), kRowRole);
        auto* value = new QStandardItem(platform::qt::ToQString(row.Value));
        if (row.IsCategory) {
            QFont bold = font();
            bold.setBold(true);
            caption->setFont(bold);
            caption->setBackground(QColor(170, 193, 255));
            value->setBackground(QColor(170, 193, 255));
        } else {
            caption->setBackground(QColor(230, 242, 255));
        }
        parents.back()->appendRow({caption, value});
        if (row.IsCategory) parents.push_back(caption);
    }
    expandAll();
}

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
