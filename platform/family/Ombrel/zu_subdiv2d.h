// CZuSubdiv2D: the product family's two-dimensional Delaunay subdivision. Points are
// collected by Insert, which answers one identifier per distinct float position (the
// same identifier again for a repeated position); the triangulation of the distinct
// points is made when the triangle list is asked for. Identifiers are the zero-based
// order in which the positions were first inserted, and the triangles use them, so no
// corner of the enclosing construction ever appears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/family/Ombrel/ombrel_predicates.h"

// The rectangle of the subdivision in the window convention: top is the larger y.
struct ZuSubdivRect {
    int left;
    int top;
    int right;
    int bottom;
};

struct ZuSubdivTriangle {
    int v[3];
};

class CZuSubdiv2D {
public:
    CZuSubdiv2D() = default;
    ~CZuSubdiv2D() = default;
    CZuSubdiv2D(const CZuSubdiv2D&) = delete;
    CZuSubdiv2D& operator=(const CZuSubdiv2D&) = delete;

    // Starts over with no points inside the rectangle.
    void initDelaunay(const ZuSubdivRect& rect);
    // The vertex identifier of the position.
    int Insert(float x, float y);
    // Fills `out` (emptied first) with the Delaunay triangles of the distinct points, in
    // the order of an incremental insertion in identifier order.
    void getDelaynayTriangleList(std::vector<ZuSubdivTriangle>& out) const;

private:
    struct KeyHash {
        std::size_t operator()(std::uint64_t k) const { return std::hash<std::uint64_t>()(k * 0x9E3779B97F4A7C15ull); }
    };
    ZuSubdivRect m_rect{0, 0, 0, 0};
    std::vector<ombrel::Vec2> m_points;
    std::unordered_map<std::uint64_t, int, KeyHash> m_ids;
};
