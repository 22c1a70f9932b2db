#include "cad/kernel/geom/piece_grid.h"

#include <algorithm>
#include <cmath>

namespace cad::geom {

namespace {

constexpr int kMaxCellsPerBox = 64;

bool Meets(const DRect& a, const DRect& b) {
    return a.Min.x <= b.Max.x && b.Min.x <= a.Max.x && a.Min.y <= b.Max.y && b.Min.y <= a.Max.y;
}

}  // namespace

PieceGrid::PieceGrid(std::vector<DRect> boxes, double tol) : m_boxes(std::move(boxes)) {
    DRect all{{1.7e308, 1.7e308}, {-1.7e308, -1.7e308}};
    for (DRect& b : m_boxes) {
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
    const double w = std::max(all.Max.x - all.Min.x, 1e-9);
    const double h = std::max(all.Max.y - all.Min.y, 1e-9);
    const double n = static_cast<double>(m_boxes.size());
    m_cell = std::max(std::sqrt(w * h / n), std::max(w, h) / 4096.0);
    m_nx = std::max(1, static_cast<int>(std::ceil(w / m_cell)));
    m_ny = std::max(1, static_cast<int>(std::ceil(h / m_cell)));
    m_cells.resize(static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny));
    for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i) {
        int x0, y0, x1, y1;
        CellRange(m_boxes[static_cast<std::size_t>(i)], &x0, &y0, &x1, &y1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerBox) {
            m_large.push_back(i);
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_cells[static_cast<std::size_t>(y) * m_nx + x].push_back(i);
    }
}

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
    if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<long>(m_boxes.size())) {
        for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i) offer(i);
    } else {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (int i : m_cells[static_cast<std::size_t>(y) * m_nx + x]) offer(i);
    }
    std::sort(out->begin(), out->end());
}

}  // namespace cad::geom
