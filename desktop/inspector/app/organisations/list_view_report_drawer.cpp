/*
 * Paints a report row into an off-screen image and copies the finished image to the list view in
 * one step. Draw is the entry point: it sets ItemRect, Item and Canvas, then runs the background,
 * the images, the caption and the sub-items in that order. Those steps read the three fields, so
 * they depend on being run from Draw. The background step also picks the pen colour in which the
 * text after it is written.
 */
#include "desktop/inspector/app/organisations/list_view_report_drawer.h"

#include <QPainter>

#include "platform/qt/qt_text.h"

unsigned TCustomListViewReportDrawer::GetDrawState() {
    unsigned flags = 0;
    const bool focused = ListView->hasFocus();
    // Selected gives 1 in a focused list and 3 (selected plus inactive) in one without focus; the
    // focused row of a focused list adds 0x10, which makes 0x11 when it is also selected.
    if (Item->Selected()) flags |= focused ? kDrawSelected : kDrawSelected | kDrawInactive;
    if (ListView->DropTarget() == Item) flags |= kDrawSelected;
    if (focused && ListView->ItemFocused() == Item) flags |= kDrawFocused;
    return flags;
}

void TCustomListViewReportDrawer::DrawBackground(const QRect& Rect, unsigned Flags) {
    const QPalette& pal = ListView->palette();
    if (Flags & kDrawSelected) {
        if (Flags & kDrawInactive) {
            Canvas->fillRect(Rect, pal.color(QPalette::Midlight));
            Canvas->setPen(pal.color(QPalette::Text));
        } else {
            Canvas->fillRect(Rect, pal.color(QPalette::Highlight));
            Canvas->setPen(pal.color(QPalette::HighlightedText));
        }
    }
    if (Flags & kDrawFocused) {
        // The text drawn later uses the current pen, so the dotted one must not stay set.
        const QPen keep = Canvas->pen();
        Canvas->setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        Canvas->drawRect(Rect.adjusted(0, 0, -1, -1));
        Canvas->setPen(keep);
    }
}

QRect TCustomListViewReportDrawer::GetColumnRect(int Column) const {
    int left;
    int right;
    if (Column == 0) {
        left = ListView->SmallImages ? ListView->SmallImages->Width() + 2 : 2;
        if (ListView->StateImages) left += ListView->StateImages->Width();
        left += 2;
        right = ListView->ColumnWidth(0) - 1;
    } else {
        // With widths 250 and 85, column 1 gets left 4 + 250 + 2 = 256 and right 256 + 85 - 6 =
        // 335, which is the column's own right edge.
        left = 4;
        for (int c = 0; c < Column; ++c) left += ListView->ColumnWidth(c);
        left += 2;
        right = left + ListView->ColumnWidth(Column) - 6;
    }
    return QRect(left, 1, right - left, 14);  // top 1, bottom 15, right edge exclusive
}

void TCustomListViewReportDrawer::DrawText(const std::string& Text, const QRect& Rect) {
    const QString text = platform::qt::ToQString(Text);
    const QString shown = Canvas->fontMetrics().elidedText(text, Qt::ElideRight, Rect.width());
    Canvas->drawText(Rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void TCustomListViewReportDrawer::DrawSubItem(int Index) {
    // Sub-item 0 belongs to column 1, as column 0 holds the caption; a sub-item without a column
    // is skipped.
    if (Index < 0 || Index >= Item->SubItemCount() || Index + 1 >= ListView->ColumnCount()) return;
    DrawText(Item->SubItem(Index), GetColumnRect(Index + 1));
}

void TCustomListViewReportDrawer::DrawImages() {
    const QColor highlight = ListView->palette().color(QPalette::Highlight);
    int x = 2;
    if (const vcl::TImageList* state = ListView->StateImages) {
        // The state image index is not kept per row: the desktop lists show none.
        x = state->Width() + 2;
    }
    if (const vcl::TImageList* small = ListView->SmallImages) {
        const int y = (ItemRect.height() - small->Height()) / 2;
        small->Draw(*Canvas, x, y, Item->ImageIndex, Item->Selected(), highlight);
    }
}

void TCustomListViewReportDrawer::Draw(vcl::TListItem* Row) {
    ItemRect = Row->DisplayRect(vcl::TDisplayCode::drBounds);
    if (ItemRect.isEmpty()) return;
    QImage bitmap(ItemRect.size(), QImage::Format_RGB32);
    QPainter painter(&bitmap);
    painter.setFont(ListView->font());
    Item = Row;
    Canvas = &painter;
    const QPalette& pal = ListView->palette();
    // A new QImage holds undefined pixels, so the whole row is filled first.
    painter.fillRect(QRect(QPoint(0, 0), ItemRect.size()), pal.color(QPalette::Base));
    painter.setPen(QPen(pal.color(QPalette::Text), 1, Qt::SolidLine));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const unsigned flags = GetDrawState();
    QRect label = Row->DisplayRect(vcl::TDisplayCode::drLabel);
    // Moves the label from list coordinates into those of the image, whose origin is the row's top
    // left corner.
    label = QRect(label.left() - ItemRect.left(), label.top() - ItemRect.top(), ItemRect.width(), ItemRect.height());
    DrawBackground(label, flags);
    DrawImages();
    DrawText(Row->Caption(), GetColumnRect(0));
    for (int i = 0; i < Row->SubItemCount(); ++i) DrawSubItem(i);

    // Painting must end before the image is read.
    painter.end();
    Canvas = nullptr;
    if (QPainter* target = ListView->Canvas()) target->drawImage(ItemRect.topLeft(), bitmap);
    Item = nullptr;
}
