// TCellLineGrid: what the string grids of cells of up to four text lines share (the
// desktop programs' TExtGrid3 and the checker's TExtGrid2): the limits of the cells that
// can be selected, the fixed-cell test, a cell line's position and how a line's text is
// laid out. User-interface thread only.
#pragma once

#include "platform/vcl/grids.h"

class TCellLineGrid : public platform::vcl::TStringGrid {
public:
    using platform::vcl::TStringGrid::TStringGrid;

    // -1 for no limit; else the last column (row) that can be selected, clamped to the
    // non-fixed columns (rows) the grid has.
    int ColMax() const { return colMax_; }
    void SetColMax(int Value);
    int RowMax() const { return rowMax_; }
    void SetRowMax(int Value);

protected:
    // A line of a cell; -1 for none.
    struct Pos {
        int col = -1, row = -1, line = -1;
        bool operator==(const Pos&) const = default;
    };

    bool Fixed(int ACol, int ARow) const { return ACol < FixedCols || ARow < FixedRows; }
    // Within ColMax and RowMax.
    bool WithinMax(int ACol, int ARow) const {
        return !(colMax_ >= 0 && ACol > colMax_) && !(rowMax_ >= 0 && ARow > rowMax_);
    }
    // The text flags of a line LineHeight text lines high: a higher line wraps from the
    // left, a line of one is one line aligned by Alignment (0 left, 1 right, 2 centred).
    static int LineTextFlags(int LineHeight, int Alignment);

    int colMax_ = -1;
    int rowMax_ = -1;
};
