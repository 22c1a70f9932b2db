/*
 * Paints the parts of a list row for item delegates: background first, then cell texts, then the
 * focus frame, each drawing over the one before. The background step returns the text colour that
 * suits what it painted, and the band may be narrower than the cell or reach beyond it.
 */
#include "desktop/inspector/app/list_row_drawing.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QWidget>

bool ListHasFocus(const QStyleOptionViewItem& Option) {
    return Option.widget && Option.widget->hasFocus();
}

QColor PaintListRowBackground(QPainter& Painter, const QStyleOptionViewItem& Option, const QRect& Band,
                              const QColor& InactiveText) {
    // The whole cell is cleared first, because the selection below may cover only part of it.
    Painter.fillRect(Option.rect, Option.palette.color(QPalette::Base));
    if (!(Option.state & QStyle::State_Selected)) return Option.palette.color(QPalette::Text);
    const QRect cellBand = Band.intersected(Option.rect);
    if (ListHasFocus(Option)) {
        Painter.fillRect(cellBand, Option.palette.color(QPalette::Active, QPalette::Highlight));
        return Option.palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    Painter.fillRect(cellBand, kInactiveSelection);
    return InactiveText;
}

void PaintListCellText(QPainter& Painter, const QStyleOptionViewItem& Option, const QRect& Cell,
                       const QString& Text, Qt::Alignment Vertical) {
    // Two pixels stay free on each side, so a cell 4 pixels wide or less shows no text.
    const QRect inner = Cell.adjusted(2, 0, -2, 0);
    if (inner.width() <= 0 || inner.height() <= 0) return;
    Painter.setFont(Option.font);
    Painter.drawText(inner, Qt::AlignLeft | Vertical | Qt::TextSingleLine,
                     Option.fontMetrics.elidedText(Text, Qt::ElideRight, inner.width()));
}

void PaintListRowFocus(QPainter& Painter, const QStyleOptionViewItem& Option, const QRect& Band) {
    if (!(Option.state & QStyle::State_HasFocus) || !ListHasFocus(Option)) return;
    QStyleOptionFocusRect frame;
    frame.rect = Band.intersected(Option.rect);
    frame.palette = Option.palette;
    // Some styles draw the focus frame only when this state is set.
    frame.state = QStyle::State_KeyboardFocusChange;
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &Painter);
}
