// Regions as y-x banded lists of rectangles, in device pixels: each band is a run of rows
// [top, bottom) holding sorted, disjoint spans [left, right). This is the form GDI keeps
// and hands out through GetRegionData.
#pragma once

#include <algorithm>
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
    // The pixels whose centres lie inside the contours (fill mode ALTERNATE or WINDING),
    // all of them, or those inside `within` only: the part of a region off a device's
    // surface never shows on it, and is never scanned.
    static Region FromPolygons(const std::vector<std::vector<PointF>>& contours, int fillMode,
                               const platform::win::RECT* within = nullptr);
    // mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a minus b), RGN_COPY (a).
    static Region Combine(const Region& a, const Region& b, int mode);

    bool Empty() const { return bands_.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    platform::win::RECT Box() const;
    bool Contains(int x, int y) const;
    // The box of the region's pixels within `box`, into it; false where it has none there.
    bool BoxWithin(platform::win::RECT* box) const;
    void Offset(int dx, int dy);
    std::vector<platform::win::RECT> Rects() const;
    static Region FromRects(const std::vector<platform::win::RECT>& rects);
    bool operator==(const Region& other) const;
    // The spans of row y that meet [left, right), cut to it.
    void ClipSpan(int y, int left, int right, const std::function<void(int, int)>& out) const;
    const std::vector<Band>& Bands() const { return bands_; }

private:
    friend Region LinePixels(const std::vector<platform::win::POINT>& points, const platform::win::RECT& box);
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

// The pixels of WalkLine(a, b) that lie inside [left, right) x [top, bottom), the same
// ones in the same order, found without stepping over those outside: the step at which
// the line enters the box is worked out from the Bresenham error, which after k steps
// is err0 - k * minor + m * major for the only m that keeps it in [0, major).
template <class PixelFn>
void WalkLineWithin(platform::win::POINT a, platform::win::POINT b, const platform::win::RECT& box,
                    PixelFn&& pixel) {
    if (box.left >= box.right || box.top >= box.bottom) return;
    const long long dx = b.x > a.x ? static_cast<long long>(b.x) - a.x : static_cast<long long>(a.x) - b.x;
    const long long dy = b.y > a.y ? static_cast<long long>(b.y) - a.y : static_cast<long long>(a.y) - b.y;
    const bool xMajor = dx >= dy;
    const long long major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    if (major == 0) return;
    const long long sMajor = xMajor ? (b.x > a.x ? 1 : -1) : (b.y > a.y ? 1 : -1);
    const long long sMinor = xMajor ? (b.y > a.y ? 1 : (b.y < a.y ? -1 : 0)) : (b.x > a.x ? 1 : (b.x < a.x ? -1 : 0));
    const long long majorAt = xMajor ? a.x : a.y, minorAt = xMajor ? a.y : a.x;
    const long long majorLo = xMajor ? box.left : box.top, majorHi = (xMajor ? box.right : box.bottom) - 1;
    const long long minorLo = xMajor ? box.top : box.left, minorHi = (xMajor ? box.bottom : box.right) - 1;
    const long long err0 = major / 2;
    // The minor steps taken in the first k steps.
    auto minorSteps = [&](long long k) {
        return static_cast<long long>((static_cast<__int128>(k) * minor - err0 + major - 1) / major);
    };
    // Steps 0 .. major - 1 whose major coordinate is inside the box.
    long long k0 = 0, k1 = major - 1;
    if (sMajor > 0) {
        k0 = std::max(k0, majorLo - majorAt);
        k1 = std::min(k1, majorHi - majorAt);
    } else {
        k0 = std::max(k0, majorAt - majorHi);
        k1 = std::min(k1, majorAt - majorLo);
    }
    if (k0 > k1) return;
    // Then those whose minor coordinate is: minorSteps grows with k, so each end is the
    // first step past a bound.
    long long mLo = 0, mHi = 0;
    if (sMinor > 0) {
        mLo = minorLo - minorAt;
        mHi = minorHi - minorAt;
    } else if (sMinor < 0) {
        mLo = minorAt - minorHi;
        mHi = minorAt - minorLo;
    } else {
        if (minorAt < minorLo || minorAt > minorHi) return;
        mLo = mHi = 0;
    }
    auto firstWith = [&](long long lo, long long hi, auto&& holds) {  // first k in [lo, hi] that holds, or hi + 1
        while (lo <= hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (holds(mid))
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return lo;
    };
    k0 = firstWith(k0, k1, [&](long long k) { return minorSteps(k) >= mLo; });
    k1 = firstWith(k0, k1, [&](long long k) { return minorSteps(k) > mHi; }) - 1;
    if (k0 > k1) return;
    long long m = minorSteps(k0);
    long long along = majorAt + sMajor * k0, across = minorAt + sMinor * m;
    long long err = static_cast<long long>(err0 - static_cast<__int128>(k0) * minor + static_cast<__int128>(m) * major);
    for (long long k = k0; k <= k1; ++k) {
        if (xMajor)
            pixel(static_cast<int>(along), static_cast<int>(across));
        else
            pixel(static_cast<int>(across), static_cast<int>(along));
        along += sMajor;
        err -= minor;
        if (err < 0) {
            across += sMinor;
            err += major;
        }
    }
}

// The pixels a one-pixel polyline touches inside a box, as a region.
Region LinePixels(const std::vector<platform::win::POINT>& points, const platform::win::RECT& box);

}  // namespace platform::gdi
