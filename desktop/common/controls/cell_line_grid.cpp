/*
 * Clamps the selection limits of a grid with multi-line cells and picks the Qt flags for drawing a
 * line.
 */
#include "desktop/common/controls/cell_line_grid.h"

#include <algorithm>

void TCellLineGrid::SetColMax(int Value) {
    // The inner max keeps clamp's upper bound from falling below its lower one.
    colMax_ = std::clamp(Value, -1, std::max(-1, ColCount() - FixedCols));
}

void TCellLineGrid::SetRowMax(int Value) {
    rowMax_ = std::clamp(Value, -1, std::max(-1, RowCount() - FixedRows));
}

int TCellLineGrid::LineTextFlags(int LineHeight, int Alignment) {
    if (LineHeight > 1) return Qt::AlignTop | Qt::TextWordWrap | Qt::AlignLeft;
    return Qt::AlignTop | Qt::TextSingleLine |
           (Alignment == 2   ? Qt::AlignHCenter
            : Alignment == 1 ? Qt::AlignRight
                             : Qt::AlignLeft);
}
