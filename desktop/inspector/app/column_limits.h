// Column limits of the program's list views: a column whose edge the user drags keeps to
// its least and greatest width, as a list-view column of the class library does.
#pragma once

#include <functional>

class QTreeView;

struct TColumnLimits {
    int MinWidth = 0;
    int MaxWidth = 0;  // 0: no greatest width
};

// From now on every width the view's column takes (dragged or set) is kept inside the
// limits that LimitsOf gives for the column at that moment.
void KeepColumnLimits(QTreeView& View, std::function<TColumnLimits(int Column)> LimitsOf);
// A width inside the limits.
int LimitedColumnWidth(int Width, const TColumnLimits& Limits);
