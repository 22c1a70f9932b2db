// Regions as y-x banded lists of rectangles, in device pixels: each band is a run of rows
// [top, bottom) holding sorted, disjoint spans [left, right). This is the form GDI keeps
// and hands out through GetRegionData.
#pragma once

#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "platform/win/types.h"

namespace platform::gdi {

struct PointF {
    double x;
    double y;
};

using Span = std::pair<int, int>;  // [left, right)

struct Band {
    int top;
    int bottom;
    std::vector<Span> spans;
};

class Region {
public:
    Region() = default;
    static Region FromRect(int left, int top, int right, int bottom);
    // The pixels whose centres lie inside the contours (fill mode ALTERNATE or WINDING).
    static Region FromPolygons(const std::vector<std::vector<PointF>>& contours, int fillMode);
    // mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b), RGN_COPY (a).
    static Region Combine(const Region& a, const Region& b, int mode);

    bool Empty() const { return bands_.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    platform::win::RECT Box() const;
    bool Contains(int x, int y) const;
    void Offset(int dx, int dy);
    std::vector<platform::win::RECT> Rects() const;
    static Region FromRects(const std::vector<platform::win::RECT>& rects);
    bool operator==(const Region& other) const;
    // The spans of row y that meet [left, right), cut to it.
    void ClipSpan(int y, int left, int right, const std::function<void(int, int)>& out) const;
    const std::vector<Band>& Bands() const { return bands_; }

private:
    friend Region LinePixels(const std::vector<platform::win::POINT>& points);
    void AppendBand(int top, int bottom, std::vector<Span> spans);
    const Band* BandAt(int y) const;
    std::vector<Band> bands_;
};

// Scan conversion shared by fills and polygon regions: calls out(top, bottom, spans) for
// each band of rows whose pixels with centres (x + 0.5, y + 0.5) inside are the same
// sorted, disjoint spans, for the rows yFirst .. yLast - 1 only (a device's rows;
// regions take +-2^20); a row without pixels is left out. A caller that keeps only the
// columns xFirst .. xLast - 1 says so, and spans are then cut to them.
constexpr int kRegionRowLimit = 1 << 20;
void ScanPolygons(const std::vector<std::vector<PointF>>& contours, int fillMode,
                  const std::function<void(int, int, const std::vector<Span>&)>& out,
                  int yFirst = -kRegionRowLimit, int yLast = kRegionRowLimit, int xFirst = INT_MIN,
                  int xLast = INT_MAX);

// The pixels of a one-pixel line from a towards b, b itself left out, stepping like
// Bresenham along the major axis.
template <class PixelFn>
void WalkLine(platform::win::POINT a, platform::win::POINT b, PixelFn&& pixel) {
    const long dx = b.x > a.x ? static_cast<long>(b.x) - a.x : static_cast<long>(a.x) - b.x;
    const long dy = b.y > a.y ? static_cast<long>(b.y) - a.y : static_cast<long>(a.y) - b.y;
    const long steps = dx > dy ? dx : dy;
    const int sx = b.x > a.x ? 1 : (b.x < a.x ? -1 : 0), sy = b.y > a.y ? 1 : (b.y < a.y ? -1 : 0);
    long x = a.x, y = a.y, err = steps / 2;
    for (long k = 0; k < steps; ++k) {
        pixel(static_cast<int>(x), static_cast<int>(y));
        if (dx >= dy) {
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        } else {
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

// The pixels a one-pixel polyline touches, as a region.
Region LinePixels(const std::vector<platform::win::POINT>& points);

}  // namespace platform::gdi
