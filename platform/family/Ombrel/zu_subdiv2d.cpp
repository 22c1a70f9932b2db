/*
 * Collects distinct points and triangulates them on request. Insert keeps m_ids and m_points in
 * step, so an identifier is also the index of its point, and initDelaunay clears both together.
 * The triangle list is built from a copy of the points with three far corners appended, and
 * nothing of the mesh is kept, so a later request does the work again.
 */
#include "platform/family/Ombrel/zu_subdiv2d.h"

#include <algorithm>
#include <cstring>

#include "platform/family/Ombrel/ombrel_delaunay.h"

void CZuSubdiv2D::initDelaunay(const ZuSubdivRect& rect) {
    // The rectangle does not limit Insert; it only widens the box from which the enclosing
    // triangle is sized.
    m_rect = rect;
    m_points.clear();
    m_ids.clear();
}

int CZuSubdiv2D::Insert(float x, float y) {
    // -0.0 and 0.0 are one position.
    if (x == 0.0f) x = 0.0f;
    if (y == 0.0f) y = 0.0f;
    std::uint32_t bx;
    std::uint32_t by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    // The key is the two bit patterns side by side, x in the upper half: (1, 0) gives
    // 0x3F80000000000000. Without the zero folding above, -0.0 would get a key of its own.
    const std::uint64_t key = (static_cast<std::uint64_t>(bx) << 32) | by;
    // emplace leaves an existing entry alone, so a repeated position answers its first index.
    const auto [it, added] = m_ids.emplace(key, static_cast<int>(m_points.size()));
    if (added) m_points.push_back(ombrel::Vec2{x, y});
    return it->second;
}

void CZuSubdiv2D::getDelaynayTriangleList(std::vector<ZuSubdivTriangle>& out) const {
    out.clear();
    const int n = static_cast<int>(m_points.size());
    if (n < 3) return;
    double minX = std::min(m_rect.left, m_rect.right);
    double maxX = std::max(m_rect.left, m_rect.right);
    double minY = std::min(m_rect.bottom, m_rect.top);
    double maxY = std::max(m_rect.bottom, m_rect.top);
    for (const ombrel::Vec2& p : m_points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // An enclosing triangle far enough out that none of its corners lies in the
    // circumcircle of a triangle between the points in practice; triangles on a corner
    // are dropped at the end.
    const double span = std::max({maxX - minX, maxY - minY, 1.0});
    const double cx = (minX + maxX) / 2.0;
    const double cy = (minY + maxY) / 2.0;
    // For points filling 0 to 100 in both axes, far is 1e8 and the lower corners lie at y = 50 -
    // 1e8. The floor of 1.0 on span keeps the triangle from collapsing when the box has no size.
    const double far = span * 1.0e6;
    std::vector<ombrel::Vec2> points = m_points;
    points.push_back({cx - far, cy - far});
    points.push_back({cx + far, cy - far});
    points.push_back({cx, cy + far});
    ombrel::IncrementalDelaunay mesh(std::move(points), {n, n + 1, n + 2});
    for (int i = 0; i < n; ++i) mesh.Insert(i);
    for (const auto& t : mesh.Triangles()) {
        if (t[0] >= n || t[1] >= n || t[2] >= n) continue;
        out.push_back(ZuSubdivTriangle{{t[0], t[1], t[2]}});
    }
}
