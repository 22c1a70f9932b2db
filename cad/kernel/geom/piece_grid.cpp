/*
 * Sorts widened bounding boxes into the cells of a uniform grid and answers which of them meet a
 * query box. The constructor sizes the cells, counts the entries per cell and fills one flat
 * array; Candidates then reads the cells under the query and tests each box found there exactly.
 * Boxes that cover many cells live in a separate list. Queries mark visited pieces in shared
 * mutable members, so two threads must not query one grid at the same time.
 */
#include "cad/kernel/geom/piece_grid.h"

#include <algorithm>
#include <cmath>

namespace cad::geom {

namespace {

constexpr int kMaxCellsPerBox = 64;

// Boxes that merely touch along an edge or corner count as meeting.
bool Meets(const DRect& a, const DRect& b) {
    return a.Min.x <= b.Max.x && b.Min.x <= a.Max.x && a.Min.y <= b.Max.y && b.Min.y <= a.Max.y;
}

}  // namespace

PieceGrid::PieceGrid(std::vector<DRect> boxes, double tol) : m_boxes(std::move(boxes)) {
    DRect all{{1.7e308, 1.7e308}, {-1.7e308, -1.7e308}};
    for (DRect& b : m_boxes) {
        // The stored boxes are widened themselves, so Box returns the widened ones and the query
        // box needs no tolerance.
        b.Min.x -= tol;
        b.Min.y -= tol;
        b.Max.x += tol;
        b.Max.y += tol;
        all.Min.x = std::min(all.Min.x, b.Min.x);
        all.Min.y = std::min(all.Min.y, b.Min.y);
        all.Max.x = std::max(all.Max.x, b.Max.x);
        all.Max.y = std::max(all.Max.y, b.Max.y);
    }
    m_seen.assign(m_boxes.size(), 0);
    if (m_boxes.empty()) return;
    m_origin = all.Min;
    // The floor keeps the cell size above zero when all boxes lie on one line or point.
    const double w = std::max(all.Max.x - all.Min.x, 1e-9);
    const double h = std::max(all.Max.y - all.Min.y, 1e-9);
    const double n = static_cast<double>(m_boxes.size());
    // Aims at about one cell per box: 100 boxes over 200 by 50 give a cell of 10 and a grid of 20
    // by 5. The second term limits a long thin set to roughly 4096 cells along its longer side.
    m_cell = std::max(std::sqrt(w * h / n), std::max(w, h) / 4096.0);
    m_nx = std::max(1, static_cast<int>(std::ceil(w / m_cell)));
    m_ny = std::max(1, static_cast<int>(std::ceil(h / m_cell)));
    // Two passes (count, then fill) into one flat array: no allocation per cell.
    const std::size_t cells = static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny);
    // Counts go one slot ahead of their cell, so the running sum below turns them into start
    // positions: counts 2, 0, 1 become 0, 2, 2, 3.
    m_start.assign(cells + 1, 0);
    std::vector<int> range(m_boxes.size() * 4);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        int* r = &range[i * 4];
        CellRange(m_boxes[i], &r[0], &r[1], &r[2], &r[3]);
        // A box over 8 by 8 cells is still entered; one over 9 by 8 goes to m_large.
        if ((r[2] - r[0] + 1) * (r[3] - r[1] + 1) > kMaxCellsPerBox) {
            m_large.push_back(static_cast<int>(i));
            // CellRange clamps to 0 or more, so -1 cannot be a real column and tells the second
            // pass to skip the box.
            r[0] = -1;
            continue;
        }
        for (int y = r[1]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[2]; ++x) ++m_start[static_cast<std::size_t>(y) * m_nx + x + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    m_entries.resize(static_cast<std::size_t>(m_start[cells]));
    // A moving write position per cell; m_start itself must stay as it is for the queries.
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    // Ascending i leaves each cell's entries ascending, which the single-cell shortcut in
    // Candidates relies on.
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const int* r = &range[i * 4];
        if (r[0] < 0) continue;
        for (int y = r[1]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[2]; ++x)
                m_entries[static_cast<std::size_t>(fill[static_cast<std::size_t>(y) * m_nx + x]++)] =
                    static_cast<int>(i);
    }
}

// Clamping sends anything outside the grid to a border cell, so a distant query still reads valid
// cells and Meets rejects what does not fit.
void PieceGrid::CellRange(const DRect& box, int* x0, int* y0, int* x1, int* y1) const {
    auto clampX = [this](double v) {
        return std::clamp(static_cast<int>(std::floor((v - m_origin.x) / m_cell)), 0, m_nx - 1);
    };
    auto clampY = [this](double v) {
        return std::clamp(static_cast<int>(std::floor((v - m_origin.y) / m_cell)), 0, m_ny - 1);
    };
    *x0 = clampX(box.Min.x);
    *x1 = clampX(box.Max.x);
    *y0 = clampY(box.Min.y);
    *y1 = clampY(box.Max.y);
}

void PieceGrid::Candidates(const DRect& box, std::vector<int>* out) const {
    out->clear();
    if (m_boxes.empty()) return;
    // A new stamp makes all earlier marks stale without clearing m_seen. When the counter wraps to
    // 0 the marks are cleared, or old ones could match again.
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    auto offer = [&](int i) {
        if (m_seen[static_cast<std::size_t>(i)] == m_stamp) return;
        m_seen[static_cast<std::size_t>(i)] = m_stamp;
        if (Meets(box, m_boxes[static_cast<std::size_t>(i)])) out->push_back(i);
    };
    for (int i : m_large) offer(i);
    int x0, y0, x1, y1;
    CellRange(box, &x0, &y0, &x1, &y1);
    if (m_large.empty() && x0 == x1 && y0 == y1) {
        // One cell holds each piece once and in ascending order: no deduplication needed.
        const std::size_t c = static_cast<std::size_t>(y0) * m_nx + x0;
        for (int e = m_start[c]; e < m_start[c + 1]; ++e) {
            const int i = m_entries[static_cast<std::size_t>(e)];
            if (Meets(box, m_boxes[static_cast<std::size_t>(i)])) out->push_back(i);
        }
        return;
    }
    // When the query covers more cells than there are pieces, testing the pieces directly is less
    // work.
    if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<long>(m_boxes.size())) {
        for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i) offer(i);
    } else {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(y) * m_nx + x;
                for (int e = m_start[c]; e < m_start[c + 1]; ++e)
                    offer(m_entries[static_cast<std::size_t>(e)]);
            }
        }
    }
    // Pieces were gathered by cell and with the large ones first, so the order has to be restored.
    std::sort(out->begin(), out->end());
}

}  // namespace cad::geom
