// Where a list of points lies against a polygon (figtosxf_containment): each point by the
// even-odd ray to its right, on an edge within the tolerance, and never on a corner.
//
// The edges sit in a grid of rows over the heights of the points and columns over their
// widths. A point tests only the edges that pass within the margin of its cell; any other
// edge lies wholly left of the cell, where it neither touches the point nor crosses its
// ray, or wholly right of it, where it crosses the ray exactly when the point's height
// lies in its span. Those are counted: once for the cell when the edge spans the heights
// of all the row's points, and by the heights of its ends otherwise. So a point's work
// follows the edges near it, however many edges share its height. Every test made is the
// one a pass over all edges would make, so the answers are the same.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace {

using Point = Cfigtosxfcalcpoint;

constexpr double kTolerance = 0.00001;

double ZeroNear(double v) { return std::fabs(v) <= 0.00001 ? 0.0 : v; }

// The point within the tolerance of the edge from a to b.
bool OnEdge(const Point& a, const Point& b, const Point& p, double margin) {
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
    const bool near = !finite || (p.x >= std::min(a.x, b.x) - margin && p.x <= std::max(a.x, b.x) + margin &&
                                  p.y >= std::min(a.y, b.y) - margin && p.y <= std::max(a.y, b.y) + margin);
    if (!near) return false;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= kTolerance;
}

// The edge from a to b crosses the ray from the point to the right.
bool Crosses(const Point& a, const Point& b, const Point& p) {
    return (a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
}

// A point that is tested at all: one at no finite height, or at +inf or NaN across, meets
// no edge and crosses none.
bool Tested(const Point& p) { return std::isfinite(p.y) && p.x < std::numeric_limits<double>::infinity(); }

std::size_t FloorPowerOfTwo(std::size_t v) {
    std::size_t p = 1;
    while (p <= v / 2) p *= 2;
    return p;
}

// Equal parts of a range; a value's part grows with the value, the ends clamped.
struct Axis {
    double low = 0.0, step = 0.0;
    std::size_t count = 1;

    void Set(double lowest, double highest, std::size_t parts) {
        low = lowest;
        count = std::max<std::size_t>(parts, 1);
        step = (highest - lowest) / static_cast<double>(count);
        if (!(step > 0.0) || !std::isfinite(step)) step = 0.0, count = 1;
    }
    std::size_t At(double v) const {
        if (step == 0.0) return 0;
        const double r = (v - low) / step;
        if (!(r >= 0.0)) return 0;
        if (r >= static_cast<double>(count)) return count - 1;
        return std::min(static_cast<std::size_t>(r), count - 1);
    }
};

// Parities of a prefix of bits, each flipped in place (a Fenwick tree over XOR).
class PrefixParity {
public:
    explicit PrefixParity(std::size_t size) : m_bits(size + 1, 0) {}
    void Flip(std::size_t at) {
        for (std::size_t i = at + 1; i < m_bits.size(); i += i & (~i + 1)) m_bits[i] ^= 1;
    }
    // The parity of the bits before `end`.
    unsigned char Before(std::size_t end) const {
        unsigned char parity = 0;
        for (std::size_t i = end; i > 0; i -= i & (~i + 1)) parity ^= m_bits[i];
        return parity;
    }

private:
    std::vector<unsigned char> m_bits;
};

class ContainmentGrid {
public:
    ContainmentGrid(const std::vector<Point>& polygon, const std::vector<Point>& points);
    // Inside the polygon (even-odd) or on its edge within the tolerance, and no corner.
    bool Inside(std::size_t k) const;

private:
    enum Kind : unsigned char {
        kNone,    // nothing of it can meet a point: no finite corner, no crossing place
        kCorner,  // only its corner: the edge's crossing place is NaN
        kPlain,   // finite, its products within range: placed in the grid
        kExact,   // to infinity, or so large that its products overflow: tested by every point of its rows
    };
    // An edge whose end lies among a row's heights, right of the cells before `column`:
    // it crosses the rays of those points whose height lies in [low, high).
    struct Reach {
        std::size_t column;
        double low, high;
    };

    const Point& CornerOf(std::size_t i) const { return m_polygon[i]; }
    const Point& OtherEndOf(std::size_t i) const { return m_polygon[i == 0 ? m_n - 1 : i - 1]; }
    bool RowHolds(std::size_t r) const { return m_rowLow[r] <= m_rowHigh[r]; }
    // The rows an item's heights reach within the margin, or false for none.
    bool RowsOf(std::size_t i, std::size_t* first, std::size_t* last) const;
    double RowSpans(std::size_t rows) const;
    double CellSpans(std::size_t rows, std::size_t columns) const;
    // cell(cell, item) for every cell a plain edge or a corner passes within the margin,
    // and right(row, item, column, spans) for each row where the edge lies wholly right of
    // the cells before `column`; `spans` when it spans the heights of all the row's points.
    template <typename Cell, typename Right>
    void ForEachPlacement(Cell cell, Right right) const;
    void CountReaches(std::vector<std::vector<Reach>> reaches);

    const std::vector<Point>& m_polygon;
    const std::vector<Point>& m_points;
    std::size_t m_n = 0;
    double m_margin = 0.0;
    std::vector<Kind> m_kinds;
    std::vector<double> m_low, m_high;  // an item's heights, for the plain and exact ones
    double m_yLow = 0.0, m_yHigh = 0.0;  // the heights of the tested points
    bool m_anyAcross = false;            // a tested point at a finite width
    double m_xLow = 0.0, m_xHigh = 0.0;  // and their widths
    Axis m_rows, m_columns;
    std::vector<double> m_rowLow, m_rowHigh;  // the heights of the points of each row
    std::vector<std::size_t> m_cellStart;
    std::vector<std::uint32_t> m_cellItems;
    std::vector<unsigned char> m_cellParity;  // edges wholly right of the cell spanning its row
    std::vector<std::size_t> m_rowStart;
    std::vector<std::uint32_t> m_rowItems;  // the exact edges of each row
    std::vector<unsigned char> m_pointParity;  // the counted crossings of each point
};

ContainmentGrid::ContainmentGrid(const std::vector<Point>& polygon, const std::vector<Point>& points)
    : m_polygon(polygon), m_points(points), m_n(polygon.size()) {
    const std::size_t m = points.size();
    double largest = 0.0;
    for (const std::vector<Point>* list : {&polygon, &points})
        for (const Point& p : *list)
            for (double v : {p.x, p.y})
                if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
    // Wider than the tolerance by more than rounding can move a computed distance or a
    // crossing's place.
    m_margin = 2 * kTolerance + 1e-12 * largest;
    m_pointParity.assign(m, 0);
    if (m_n < 3) return;  // no polygon: every point is outside
    m_kinds.assign(m_n, kNone);
    m_low.assign(m_n, 0.0);
    m_high.assign(m_n, 0.0);
    for (std::size_t i = 0; i < m_n; ++i) {
        const Point& a = CornerOf(i);
        const Point& b = OtherEndOf(i);
        const bool corner = std::isfinite(a.x) && std::isfinite(a.y);
        // From a corner at no finite height, or to one at NaN, the crossing's place is NaN.
        if (!std::isfinite(a.y) || std::isnan(b.y)) {
            m_kinds[i] = corner ? kCorner : kNone;
            m_low[i] = m_high[i] = a.y;
            continue;
        }
        const bool plain = std::isfinite(a.x) && std::isfinite(b.x) && std::fabs(b.x - a.x) * std::fabs(b.y - a.y) <= 1e300;
        m_kinds[i] = plain ? kPlain : kExact;
        m_low[i] = std::min(a.y, b.y);
        m_high[i] = std::max(a.y, b.y);
    }
    // The rows and columns cover the points that are tested.
    bool any = false;
    for (const Point& p : points) {
        if (!Tested(p)) continue;
        m_yLow = any ? std::min(m_yLow, p.y) : p.y;
        m_yHigh = any ? std::max(m_yHigh, p.y) : p.y;
        any = true;
        if (std::isfinite(p.x)) {
            m_xLow = m_anyAcross ? std::min(m_xLow, p.x) : p.x;
            m_xHigh = m_anyAcross ? std::max(m_xHigh, p.x) : p.x;
            m_anyAcross = true;
        }
    }
    if (!any) return;
    // As many rows and columns as the places they make stay a few per corner and point.
    const std::size_t items = m_n + m;
    const std::size_t largestCount = FloorPowerOfTwo(std::min<std::size_t>(items, std::size_t{1} << 20));
    const double placementBudget = 8.0 * static_cast<double>(items) + 65536.0;
    const std::size_t cellBudget = 4 * items + 64;
    m_rows.Set(m_yLow, m_yHigh, largestCount);
    while (m_rows.count > 1 && 2 * RowSpans(m_rows.count) > placementBudget / 2)
        m_rows.Set(m_yLow, m_yHigh, m_rows.count / 2);
    const std::size_t rows = m_rows.count;
    m_columns.Set(m_xLow, m_xHigh, m_anyAcross ? std::min(largestCount, FloorPowerOfTwo(cellBudget / rows)) : 1);
    while (m_columns.count > 1 && CellSpans(rows, m_columns.count) > placementBudget / 2)
        m_columns.Set(m_xLow, m_xHigh, m_columns.count / 2);
    const std::size_t columns = m_columns.count;

    m_rowLow.assign(rows, std::numeric_limits<double>::infinity());
    m_rowHigh.assign(rows, -std::numeric_limits<double>::infinity());
    for (const Point& p : points) {
        if (!Tested(p)) continue;
        const std::size_t r = m_rows.At(p.y);
        m_rowLow[r] = std::min(m_rowLow[r], p.y);
        m_rowHigh[r] = std::max(m_rowHigh[r], p.y);
    }
    // The cells' edges, counted and then placed.
    const std::size_t cells = rows * columns;
    m_cellStart.assign(cells + 1, 0);
    std::vector<unsigned char> rightOf((columns + 1) * rows, 0);
    std::vector<std::vector<Reach>> reaches(rows);
    ForEachPlacement([&](std::size_t cell, std::size_t) { ++m_cellStart[cell + 1]; },
                     [&](std::size_t r, std::size_t i, std::size_t column, bool spans) {
                         if (spans) {
                             rightOf[r * (columns + 1)] ^= 1;
                             rightOf[r * (columns + 1) + column] ^= 1;
                         } else {
                             reaches[r].push_back({column, m_low[i], m_high[i]});
                         }
                     });
    std::partial_sum(m_cellStart.begin(), m_cellStart.end(), m_cellStart.begin());
    m_cellItems.resize(m_cellStart[cells]);
    std::vector<std::size_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    ForEachPlacement([&](std::size_t cell, std::size_t i) { m_cellItems[fill[cell]++] = static_cast<std::uint32_t>(i); },
                     [](std::size_t, std::size_t, std::size_t, bool) {});
    m_cellParity.resize(cells);
    for (std::size_t r = 0; r < rows; ++r) {
        unsigned char parity = 0;
        for (std::size_t c = 0; c < columns; ++c) m_cellParity[r * columns + c] = parity ^= rightOf[r * (columns + 1) + c];
    }
    // The exact edges of each row.
    m_rowStart.assign(rows + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::size_t> at(m_rowStart.begin(), m_rowStart.end() - 1);
        for (std::size_t i = 0; i < m_n; ++i) {
            std::size_t first = 0, last = 0;
            if (m_kinds[i] != kExact || !RowsOf(i, &first, &last)) continue;
            for (std::size_t r = first; r <= last; ++r) {
                if (!RowHolds(r)) continue;
                if (pass == 0)
                    ++m_rowStart[r + 1];
                else
                    m_rowItems[at[r]++] = static_cast<std::uint32_t>(i);
            }
        }
        if (pass == 0) {
            std::partial_sum(m_rowStart.begin(), m_rowStart.end(), m_rowStart.begin());
            m_rowItems.resize(m_rowStart[rows]);
        }
    }
    CountReaches(std::move(reaches));
}

bool ContainmentGrid::RowsOf(std::size_t i, std::size_t* first, std::size_t* last) const {
    const double low = m_low[i] - m_margin, high = m_high[i] + m_margin;
    if (high < m_yLow || low > m_yHigh) return false;
    *first = m_rows.At(low);
    *last = m_rows.At(high);
    return true;
}

double ContainmentGrid::RowSpans(std::size_t rows) const {
    Axis axis;
    axis.Set(m_yLow, m_yHigh, rows);
    double total = 0.0;
    for (std::size_t i = 0; i < m_n; ++i)
        if (m_kinds[i] != kNone && m_high[i] + m_margin >= m_yLow && m_low[i] - m_margin <= m_yHigh)
            total += static_cast<double>(axis.At(m_high[i] + m_margin) - axis.At(m_low[i] - m_margin) + 1);
    return total;
}

double ContainmentGrid::CellSpans(std::size_t rows, std::size_t columns) const {
    Axis across, down;
    across.Set(m_xLow, m_xHigh, columns);
    down.Set(m_yLow, m_yHigh, rows);
    // Beyond a cell a row, what the columns add: an edge's own columns, and in each of its
    // rows those of the margin on both sides.
    const double widening = across.step > 0.0 ? 2 * m_margin / across.step : 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < m_n; ++i) {
        if (m_kinds[i] != kPlain && m_kinds[i] != kCorner) continue;
        if (m_high[i] + m_margin < m_yLow || m_low[i] - m_margin > m_yHigh) continue;
        const Point& a = CornerOf(i);
        const Point& b = m_kinds[i] == kPlain ? OtherEndOf(i) : a;
        const double spanRows = static_cast<double>(down.At(m_high[i] + m_margin) - down.At(m_low[i] - m_margin) + 1);
        const double spanColumns = static_cast<double>(across.At(std::max(a.x, b.x) + m_margin) -
                                                       across.At(std::min(a.x, b.x) - m_margin) + 1);
        total += spanColumns + spanRows * widening;
    }
    return total;
}

template <typename Cell, typename Right>
void ContainmentGrid::ForEachPlacement(Cell cell, Right right) const {
    if (!m_anyAcross) return;
    const std::size_t columns = m_columns.count;
    for (std::size_t i = 0; i < m_n; ++i) {
        if (m_kinds[i] != kPlain && m_kinds[i] != kCorner) continue;
        std::size_t first = 0, last = 0;
        if (!RowsOf(i, &first, &last)) continue;
        const Point& a = CornerOf(i);
        // A corner alone is placed as an edge from it to itself.
        const Point& b = m_kinds[i] == kPlain ? OtherEndOf(i) : a;
        const double low = m_kinds[i] == kPlain ? m_low[i] : a.y, high = m_kinds[i] == kPlain ? m_high[i] : a.y;
        // The width at a height, with the products and quotient of the crossing's own test.
        auto across = [&](double y) {
            if (y == a.y) return a.x;
            if (y == b.y) return b.x;
            return (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x;
        };
        for (std::size_t r = first; r <= last; ++r) {
            if (!RowHolds(r)) continue;
            const double y0 = std::max(low, m_rowLow[r] - m_margin), y1 = std::min(high, m_rowHigh[r] + m_margin);
            if (!(y0 <= y1)) continue;  // no point of the row near, none in its span
            double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
            if (a.y != b.y) {
                const double u = across(y0), v = across(y1);
                x0 = std::min(u, v), x1 = std::max(u, v);
            }
            x0 -= m_margin;
            x1 += m_margin;
            if (x1 < m_xLow) continue;  // left of every point: it neither meets nor crosses one
            const std::size_t from = x0 > m_xHigh ? columns : m_columns.At(x0);
            // Right of the cells before `from`: there it crosses each ray whose height it spans.
            if (from > 0 && low != high) right(r, i, from, low <= m_rowLow[r] && high > m_rowHigh[r]);
            if (from == columns) continue;
            for (std::size_t c = from, to = m_columns.At(x1); c <= to; ++c) cell(r * columns + c, i);
        }
    }
}

void ContainmentGrid::CountReaches(std::vector<std::vector<Reach>> reaches) {
    const std::size_t rows = m_rows.count;
    std::vector<std::vector<std::size_t>> byRow(rows);
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        const Point& p = m_points[k];
        if (Tested(p) && std::isfinite(p.x)) byRow[m_rows.At(p.y)].push_back(k);
    }
    // Per row, the points from the right: the reaches past each point's column are in the
    // trees, which count those whose low, and those whose high, is at most its height.
    for (std::size_t r = 0; r < rows; ++r) {
        std::vector<Reach>& row = reaches[r];
        if (row.empty() || byRow[r].empty()) continue;
        std::vector<double> lows, highs;
        for (const Reach& reach : row) lows.push_back(reach.low), highs.push_back(reach.high);
        std::sort(lows.begin(), lows.end());
        std::sort(highs.begin(), highs.end());
        // A reach's place in each sorted list; equal values take places of their own.
        std::vector<std::size_t> lowAt(row.size()), highAt(row.size());
        {
            std::vector<std::size_t> order(row.size());
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return row[x].low < row[y].low; });
            for (std::size_t k = 0; k < order.size(); ++k) lowAt[order[k]] = k;
            std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return row[x].high < row[y].high; });
            for (std::size_t k = 0; k < order.size(); ++k) highAt[order[k]] = k;
        }
        std::vector<std::size_t> byColumn(row.size());
        std::iota(byColumn.begin(), byColumn.end(), 0);
        std::sort(byColumn.begin(), byColumn.end(), [&](std::size_t x, std::size_t y) { return row[x].column > row[y].column; });
        std::vector<std::size_t>& points = byRow[r];
        std::vector<std::size_t> columnOf(points.size());
        for (std::size_t k = 0; k < points.size(); ++k) columnOf[k] = m_columns.At(m_points[points[k]].x);
        std::vector<std::size_t> order(points.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return columnOf[x] > columnOf[y]; });
        PrefixParity lowTree(row.size()), highTree(row.size());
        std::size_t next = 0;
        for (std::size_t k : order) {
            while (next < byColumn.size() && row[byColumn[next]].column > columnOf[k]) {
                lowTree.Flip(lowAt[byColumn[next]]);
                highTree.Flip(highAt[byColumn[next]]);
                ++next;
            }
            const double y = m_points[points[k]].y;
            const std::size_t lowCount = static_cast<std::size_t>(std::upper_bound(lows.begin(), lows.end(), y) - lows.begin());
            const std::size_t highCount =
                static_cast<std::size_t>(std::upper_bound(highs.begin(), highs.end(), y) - highs.begin());
            m_pointParity[points[k]] ^= lowTree.Before(lowCount) ^ highTree.Before(highCount);
        }
    }
    // A point at -inf across lies left of every plain edge: it crosses those whose span
    // holds its height.
    std::vector<double> lows, highs;
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        const Point& p = m_points[k];
        if (!Tested(p) || std::isfinite(p.x)) continue;
        if (lows.empty()) {
            for (std::size_t i = 0; i < m_n; ++i)
                if (m_kinds[i] == kPlain && m_low[i] != m_high[i]) lows.push_back(m_low[i]), highs.push_back(m_high[i]);
            std::sort(lows.begin(), lows.end());
            std::sort(highs.begin(), highs.end());
            if (lows.empty()) break;
        }
        const auto below = [&](const std::vector<double>& values) {
            return static_cast<std::size_t>(std::upper_bound(values.begin(), values.end(), p.y) - values.begin());
        };
        m_pointParity[k] ^= static_cast<unsigned char>((below(lows) - below(highs)) & 1);
    }
}

bool ContainmentGrid::Inside(std::size_t k) const {
    const Point& p = m_points[k];
    if (m_n < 3 || !Tested(p)) return false;
    bool in = m_pointParity[k] != 0, onEdge = false;
    // The full tests of one edge; true when its corner is the point.
    const auto test = [&](std::size_t i, bool edge) {
        const Point& a = CornerOf(i);
        if (a.IsEqual(p)) return true;
        if (!edge || onEdge) return false;
        const Point& b = OtherEndOf(i);
        if (OnEdge(a, b, p, m_margin)) onEdge = true;
        if (Crosses(a, b, p)) in = !in;
        return false;
    };
    const std::size_t r = m_rows.At(p.y);
    if (std::isfinite(p.x)) {
        const std::size_t cell = r * m_columns.count + m_columns.At(p.x);
        in ^= m_cellParity[cell] != 0;
        for (std::size_t at = m_cellStart[cell]; at < m_cellStart[cell + 1]; ++at)
            if (test(m_cellItems[at], m_kinds[m_cellItems[at]] == kPlain)) return false;
    }
    for (std::size_t at = m_rowStart[r]; at < m_rowStart[r + 1]; ++at)
        if (test(m_rowItems[at], true)) return false;
    return onEdge || in;
}

}  // namespace

std::vector<bool> figtosxf_insidepoints(const std::vector<Cfigtosxfcalcpoint>& polygon,
                                        const std::vector<Cfigtosxfcalcpoint>& points) {
    std::vector<Cfigtosxfcalcpoint> zeroed;
    zeroed.reserve(points.size());
    for (const Cfigtosxfcalcpoint& q : points) zeroed.emplace_back(ZeroNear(q.x), ZeroNear(q.y));
    const ContainmentGrid grid(polygon, zeroed);
    std::vector<bool> inside(zeroed.size());
    for (std::size_t k = 0; k < zeroed.size(); ++k) inside[k] = grid.Inside(k);
    return inside;
}

int figtosxf_containment(const std::vector<Cfigtosxfcalcpoint>& polygon,
                         const std::vector<Cfigtosxfcalcpoint>& points) {
    int inside = 0, outside = 0;
    for (const bool in : figtosxf_insidepoints(polygon, points)) {
        if (in)
            ++inside;
        else
            ++outside;
    }
    if (outside == 0) return inside > 0 ? 1 : 4;
    if (inside == 0) return 2;
    const bool in = static_cast<double>(inside) / outside * 100 > 8.5;
    const bool out = static_cast<double>(outside) / inside * 100 > 8.5;
    return in && out ? 3 : in ? 1 : 2;
}
