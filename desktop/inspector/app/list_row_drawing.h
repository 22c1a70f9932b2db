// The rows that the relation list and the search result list draw themselves: a cleared
// row, a coloured band for the selection, single-line cell texts with an end ellipsis
// and the focus frame.
#pragma once

#include <QColor>
#include <QRect>
#include <QtCore/qnamespace.h>

class QPainter;
class QString;
class QStyleOptionViewItem;

// The selection colour of a list that does not have the focus.
inline const QColor kInactiveSelection(212, 208, 200);

// The list the row belongs to has the keyboard focus.
bool ListHasFocus(const QStyleOptionViewItem& Option);

// Clears the cell with the window colour and, for a selected row, fills its part of
// Band with the highlight colour (focused list) or the inactive selection colour.
// Returns the colour for the texts: highlight text, else InactiveText for a selected
// row of an unfocused list, else the window text.
QColor PaintListRowBackground(QPainter& Painter, const QStyleOptionViewItem& Option, const QRect& Band,
                              const QColor& InactiveText);

// The text of a cell: 2 pixels in from each side, single line, cut with an ellipsis.
void PaintListCellText(QPainter& Painter, const QStyleOptionViewItem& Option, const QRect& Cell,
                       const QString& Text, Qt::Alignment Vertical);

// The focus frame round Band, for the current row of a focused list.
void PaintListRowFocus(QPainter& Painter, const QStyleOptionViewItem& Option, const QRect& Band);
