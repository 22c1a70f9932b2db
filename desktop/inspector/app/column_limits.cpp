/*
 * Corrects a tree view's column width after each resize to the limits asked for at that moment.
 */
#include "desktop/inspector/app/column_limits.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

int LimitedColumnWidth(int Width, const TColumnLimits& Limits) {
    int limited = std::max(Width, Limits.MinWidth);
    // The maximum is applied last, so it wins over a larger minimum.
    if (Limits.MaxWidth > 0) limited = std::min(limited, Limits.MaxWidth);
    return limited;
}

void KeepColumnLimits(QTreeView& View, std::function<TColumnLimits(int Column)> LimitsOf) {
    QTreeView* view = &View;
    QObject::connect(View.header(), &QHeaderView::sectionResized, view,
                     [view, LimitsOf = std::move(LimitsOf)](int Column, int, int Width) {
                         const int limited = LimitedColumnWidth(Width, LimitsOf(Column));
                         // Setting the width emits sectionResized again; that second pass finds
                         // the width unchanged and stops.
                         if (limited != Width) view->setColumnWidth(Column, limited);
                     });
}
