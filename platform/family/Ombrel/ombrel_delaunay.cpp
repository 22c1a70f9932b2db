/*
 * Builds a Delaunay triangulation one point at a time, by the Bowyer-Watson method. The
 * constructor gets all points and a first triangle that has to enclose the others. Insert finds
 * the triangle that holds a point, removes the connected triangles whose circumcircle test takes
 * the point in, and fans new ones from the point to the border of the hole. Removed triangles stay
 * in the list, marked dead, until Compact drops them and renumbers the rest. A coarse grid
 * remembers a triangle for each cell, which gives Locate a start close to its goal.
 */
#include "platform/family/Ombrel/ombrel_delaunay.h"

#include <algorithm>
#include <cmath>

namespace ombrel {

IncrementalDelaunay::IncrementalDelaunay(std::vector<Vec2> points, const std::array<int, 3>& first)
    : m_pts(std::move(points)) {
    m_tris.push_back(Tri{first, {-1, -1, -1}, 0, true});
    m_alive = 1;
    // New triangles keep the turn of the first, whichever way round it is. Multiplying an Orient2D
    // result by m_turn therefore makes the inner side of an edge positive in both cases.
    m_turn = Orient2D(m_pts[first[0]], m_pts[first[1]], m_pts[first[2]]);
    double minX = m_pts[first[0]].x;
    double maxX = minX;
    double minY = m_pts[first[0]].y;
    double maxY = minY;
    for (int i : first) {
        minX = std::min(minX, m_pts[i].x);
        maxX = std::max(maxX, m_pts[i].x);
        minY = std::min(minY, m_pts[i].y);
        maxY = std::max(maxY, m_pts[i].y);
    }
    // The points lie in the middle of the enclosing triangle; a grid over the box of all
    // points but the corners keeps the cells small.
    const int inner = static_cast<int>(m_pts.size()) - 3;
    if (inner > 0) {
        minX = maxX = m_pts[0].x;
        minY = maxY = m_pts[0].y;
        for (int i = 0; i < static_cast<int>(m_pts.size()); ++i) {
            if (i == first[0] || i == first[1] || i == first[2]) continue;
            minX = std::min(minX, m_pts[i].x);
            maxX = std::max(maxX, m_pts[i].x);
            minY = std::min(minY, m_pts[i].y);
            maxY = std::max(maxY, m_pts[i].y);
        }
    }
    // Aims at about four points to a cell: 400 inner points give a side of 10, so 100 cells.
    m_gridSide = std::max(1, static_cast<int>(std::sqrt(std::max(inner, 1) / 4.0)));
    m_minX = minX;
    m_minY = minY;
    const double extent = std::max(maxX - minX, maxY - minY);
    // The longer side sets the size, so the cells are square. When the box has no extent, 1 avoids
    // a division by zero.
    m_cell = extent > 0.0 ? extent / m_gridSide : 1.0;
    if (!(m_cell > 0.0) || !std::isfinite(m_cell)) m_cell = 1.0;
    m_grid.assign(static_cast<std::size_t>(m_gridSide) * m_gridSide, 0);
}

// Points outside the box, such as the enclosing corners, go to a border cell. The cell only
// suggests where to start, so a poor one costs a longer walk and not a wrong answer.
int IncrementalDelaunay::GridCell(const Vec2& p) const {
    int gx = static_cast<int>((p.x - m_minX) / m_cell);
    int gy = static_cast<int>((p.y - m_minY) / m_cell);
    gx = std::clamp(gx, 0, m_gridSide - 1);
    gy = std::clamp(gy, 0, m_gridSide - 1);
    return gy * m_gridSide + gx;
}

// A visibility walk; in a Delaunay triangulation it reaches the point from any start.
int IncrementalDelaunay::Locate(int p) const {
    const Vec2& q = m_pts[p];
    int t = m_grid[GridCell(q)];
    // The remembered triangle may have been removed since; then the walk starts at the newest one,
    // or else at the last live one.
    if (t < 0 || t >= static_cast<int>(m_tris.size()) || !m_tris[t].alive) t = m_last;
    if (!m_tris[t].alive) {
        for (t = static_cast<int>(m_tris.size()) - 1; t >= 0 && !m_tris[t].alive; --t) {
        }
    }
    // Starting the edge tests at a rotating edge keeps the walk from circling.
    const std::size_t limit = m_tris.size() * 3 + 3;
    for (std::size_t steps = 0; steps <= limit; ++steps) {
        const Tri& tri = m_tris[t];
        int next = -2;
        for (int j = 0; j < 3; ++j) {
            const int k = static_cast<int>((j + steps) % 3);
            const Vec2& a = m_pts[tri.v[(k + 1) % 3]];
            const Vec2& b = m_pts[tri.v[(k + 2) % 3]];
            // Side k lies opposite corner k. A negative product puts the point beyond that side,
            // so the walk crosses it; a point exactly on the side counts as inside.
            if (Orient2D(a, b, q) * m_turn < 0) {
                next = tri.n[k];
                break;
            }
        }
        // -2 means that no side was crossed, so the point is in this triangle. -1 is a side
        // without a neighbour: the point lies outside the first triangle.
        if (next == -2) return t;
        if (next < 0) return -1;
        t = next;
    }
    return -1;
}

// Answers 1 when the point was added, and 0 when it was not located or falls on a corner of the
// triangle that holds it; the triangulation is then unchanged.
int IncrementalDelaunay::Insert(int p) {
    const int start = Locate(p);
    if (start < 0) return 0;
    const Vec2& q = m_pts[p];
    for (int v : m_tris[start].v) {
        if (m_pts[v].x == q.x && m_pts[v].y == q.y) return 0;
    }
    // A new stamp makes all earlier marks stale at once, without a pass over the list.
    ++m_stamp;
    m_cavity.clear();
    m_stack.clear();
    m_stack.push_back(start);
    m_tris[start].mark = m_stamp;
    while (!m_stack.empty()) {
        const int t = m_stack.back();
        m_stack.pop_back();
        m_cavity.push_back(t);
        for (int nb : m_tris[t].n) {
            if (nb < 0 || m_tris[nb].mark == m_stamp) continue;
            const Tri& o = m_tris[nb];
            if (InOrOnCircumcircle(m_pts[o.v[0]], m_pts[o.v[1]], m_pts[o.v[2]], q)) {
                m_tris[nb].mark = m_stamp;
                m_stack.push_back(nb);
            }
        }
    }
    // The sort fixes the order in which new triangles are made, whatever order the search found
    // the old ones in.
    std::sort(m_cavity.begin(), m_cavity.end(), std::greater<int>());
    // Cavity members carry the stamp; neighbours outside it never do, as only members
    // were stamped.
    m_startAt.clear();
    m_endAt.clear();
    const int firstNew = static_cast<int>(m_tris.size());
    static constexpr int kEdgeOrder[3] = {2, 0, 1};  // (first,second), (second,third), (third,first)
    for (int t : m_cavity) {
        for (int k : kEdgeOrder) {
            const int nb = m_tris[t].n[k];
            // A side between two cavity triangles lies inside the hole and vanishes; only border
            // sides get a new triangle.
            if (nb >= 0 && m_tris[nb].mark == m_stamp) continue;
            const int a = m_tris[t].v[(k + 1) % 3];
            const int b = m_tris[t].v[(k + 2) % 3];
            const int id = static_cast<int>(m_tris.size());
            // The point is the third corner, so the outside neighbour lies across side 2. Sides 0
            // and 1 are joined below, once all the new triangles exist.
            m_tris.push_back(Tri{{a, b, p}, {-1, -1, nb}, 0, true});
            if (nb >= 0) {
                // This reference is taken after push_back, which may move the list and leave older
                // references dangling.
                Tri& o = m_tris[nb];
                for (int j = 0; j < 3; ++j) {
                    if (o.n[j] == t) o.n[j] = id;
                }
            }
            m_startAt.emplace_back(a, id);
            m_endAt.emplace_back(b, id);
        }
    }
    std::sort(m_startAt.begin(), m_startAt.end());
    std::sort(m_endAt.begin(), m_endAt.end());
    auto find = [](const std::vector<std::pair<int, int>>& list, int v) {
        // -1 sorts before every triangle number, so the search lands on the first entry for v.
        auto it = std::lower_bound(list.begin(), list.end(), std::make_pair(v, -1));
        return it != list.end() && it->first == v ? it->second : -1;
    };
    for (int id = firstNew; id < static_cast<int>(m_tris.size()); ++id) {
        Tri& tri = m_tris[id];
        // A hole with the border a, b, c gets (a,b,p), (b,c,p) and (c,a,p). The first finds the
        // triangle that starts at b across its side b-p, and the one that ends at a across p-a.
        tri.n[0] = find(m_startAt, tri.v[1]);  // across (second, p)
        tri.n[1] = find(m_endAt, tri.v[0]);    // across (p, first)
        m_grid[GridCell(m_pts[tri.v[0]])] = id;
    }
    for (int t : m_cavity) m_tris[t].alive = false;
    const int created = static_cast<int>(m_tris.size()) - firstNew;
    // A point that removes just the triangle around it makes three new ones, a gain of two.
    m_alive += created - static_cast<int>(m_cavity.size());
    m_dead += static_cast<int>(m_cavity.size());
    m_last = static_cast<int>(m_tris.size()) - 1;
    m_grid[GridCell(q)] = m_last;
    // Compacting only when more than half of a long list is dead spreads the cost of the pass over
    // many insertions.
    if (m_dead > 1024 && m_dead > m_alive) Compact();
    return 1;
}

// Drops removed triangles; the live ones keep their order.
void IncrementalDelaunay::Compact() {
    // Maps old triangle numbers to new ones. Links, grid cells and m_last all hold such numbers
    // and have to be translated together.
    std::vector<int> map(m_tris.size(), -1);
    int next = 0;
    for (std::size_t i = 0; i < m_tris.size(); ++i) {
        if (m_tris[i].alive) map[i] = next++;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_tris.size(); ++i) {
        if (!m_tris[i].alive) continue;
        Tri tri = m_tris[i];
        // Insert has already pointed the neighbours of a hole at the new triangles, so a live
        // triangle links only to live ones.
        for (int& nb : tri.n) nb = nb >= 0 ? map[nb] : -1;
        tri.mark = 0;
        // out never runs ahead of i, so only entries already dealt with are overwritten.
        m_tris[out++] = tri;
    }
    m_tris.resize(out);
    // With all marks at 0 the stamp can start again, as the next Insert uses 1.
    m_stamp = 0;
    m_dead = 0;
    // A cell whose triangle was dropped becomes -1, and Locate then falls back on m_last.
    for (int& cell : m_grid) cell = cell >= 0 && cell < static_cast<int>(map.size()) ? map[cell] : -1;
    m_last = m_last >= 0 && m_last < static_cast<int>(map.size()) ? map[m_last] : -1;
    if (m_last < 0) m_last = static_cast<int>(m_tris.size()) - 1;
}

// The numbers index the points given to the constructor. Triangles that touch the three enclosing
// corners are included.
std::vector<std::array<int, 3>> IncrementalDelaunay::Triangles() const {
    std::vector<std::array<int, 3>> out;
    out.reserve(static_cast<std::size_t>(m_alive));
    for (const Tri& tri : m_tris) {
        if (tri.alive) out.push_back(tri.v);
    }
    return out;
}

}  // namespace ombrel
