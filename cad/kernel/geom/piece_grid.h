// A uniform grid over the bounding boxes of a chain's pieces, so that the crossing searches
// look only at pieces whose boxes meet (instead of at every piece). Candidates come back in
// ascending piece order, so a search over them visits pieces in the same order as a plain
// loop would.
#pragma once

#include <vector>

#include "cad/kernel/calc/records.h"

namespace cad::geom {

class PieceGrid {
public:
    // boxes[i] is the box of piece i; tol widens every box on all sides.
    PieceGrid(std::vector<DRect> boxes, double tol);

    // The pieces whose boxes meet the box, ascending, into out (emptied first).
    void Candidates(const DRect& box, std::vector<int>* out) const;
    const DRect& Box(int i) const { return m_boxes[static_cast<std::size_t>(i)]; }
    int Size() const { return static_cast<int>(m_boxes.size()); }

private:
    void CellRange(const DRect& box, int* x0, int* y0, int* x1, int* y1) const;

    std::vector<DRect> m_boxes;
    DPoint m_origin{};
    double m_cell = 1.0;
    int m_nx = 1;
    int m_ny = 1;
    // The pieces of cell c are m_entries[m_start[c] .. m_start[c + 1]).
    std::vector<int> m_start;
    std::vector<int> m_entries;
    // Pieces whose boxes span too many cells are kept apart and always offered.
    std::vector<int> m_large;
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_stamp = 0;
};

}  // namespace cad::geom
