// Cutting regions: a region clipped inside or outside a closed polygon (the trim and cut
// of filled areas and hatches against a selection rectangle), a segment clipped to a
// region (the visible pieces of a hatch line), and a region split into triangles and
// circular pieces.
//
// The region is clockwise (OrientRegion); the polygon is closed (its last point repeats
// its first). Every walk is bounded by the sizes of its inputs, so each call ends.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_region.h"

namespace tallis {

// A region clip's working record.
struct TClipEntry {
    // 0 a polygon corner inside the region; 1 the polygon enters the region; 2 and 3 it
    // leaves it.
    std::uint8_t Kind = 0;
    int Index = -1;  // the region element whose boundary was crossed; -1 for a corner
    double Distance = 0;  // along the polygon from its first point
    bool Visited = false;
    TCood Point;
};

// Appends the regions that Region and the polygon have in common.
void ClipRegionInPolygon(std::span<const TCood> Polygon, std::vector<TWexRegionList>& Out,
                         const TWexRegionList& Region);
// Appends the parts of Region that lie outside the polygon.
void ClipRegionOutPolygon(std::span<const TCood> Polygon, std::vector<TWexRegionList>& Out,
                          const TWexRegionList& Region);

struct TSegmentPiece {
    TCood Start;
    TCood End;
};
// Appends the pieces of the segment inside the region; 1 when any was appended. The
// crossings of arcs and circles are those of the segment's whole line.
int ClipSegmentByRegion(const TCood& P1, const TCood& P2, const TWexRegionList& Region,
                        std::vector<TSegmentPiece>& Out);

// Kind 0: a triangle (previous vertex, vertex, next vertex, next vertex again). Kind 101:
// a circular piece: centre, (radius, 1, 0), (0, start angle, 0), then (2*pi, 100, 0) for
// a whole circle or (sweep, 5, 0) for an arc.
struct TTrianglePiece {
    std::uint8_t Kind = 0;
    std::array<TCood, 4> Points{};
};
// 1 when the region was split completely, 0 when no ear could be found (a
// counter-clockwise outline); pieces already appended stay.
int TriangulateRegion(const TWexRegionList& Region, std::vector<TTrianglePiece>& Out);

}  // namespace tallis
