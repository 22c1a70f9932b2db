#include "platform/gdi/region.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform::gdi {
namespace {

constexpr int kAnd = 1, kOr = 2, kXor = 3, kDiff = 4, kCopy = 5;
constexpr int kWinding = 2;

// The spans of the boolean combination of two sorted span lists.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
    // A row where one side has nothing is the other side, when its spans are apart as the
    // combination leaves them, or nothing: regions joined from many rectangles meet
    // mostly such rows.
    auto apart = [](const std::vector<Span>& spans) {
        for (std::size_t i = 0; i < spans.size(); ++i)
            if (spans[i].first >= spans[i].second || (i > 0 && spans[i - 1].second >= spans[i].first)) return false;
        return true;
    };
    if (a.empty() && mode != kOr && mode != kXor) return {};
    if (b.empty() && mode == kAnd) return {};
    if (a.empty() && apart(b)) return b;
    if (b.empty() && apart(a)) return a;
    std::vector<int> xs;
    for (const Span& s : a) xs.insert(xs.end(), {s.first, s.second});
    for (const Span& s : b) xs.insert(xs.end(), {s.first, s.second});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    auto inside = [](const std::vector<Span>& spans, std::size_t& i, int x) {
        while (i < spans.size() && spans[i].second <= x) ++i;
        return i < spans.size() && spans[i].first <= x;
    };
    std::vector<Span> out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        const int x = xs[k];
        const bool ina = inside(a, ia, x), inb = inside(b, ib, x);
        bool on = false;
        switch (mode) {
            case kAnd: on = ina && inb; break;
            case kOr: on = ina || inb; break;
            case kXor: on = ina != inb; break;
            case kDiff: on = ina && !inb; break;
            default: on = ina; break;
        }
        if (!on) continue;
        if (!out.empty() && out.back().second == x)
            out.back().second = xs[k + 1];
        else
            out.push_back({x, xs[k + 1]});
    }
    return out;
}

}  // namespace

Region Region::FromRect(int left, int top, int right, int bottom) {
    Region r;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < right && top < bottom) r.bands_.push_back({top, bottom, {{left, right}}});
    return r;
}

void Region::AppendBand(int top, int bottom, std::vector<Span> spans) {
    if (spans.empty() || top >= bottom) return;
    if (!bands_.empty() && bands_.back().bottom == top && bands_.back().spans == spans) {
        bands_.back().bottom = bottom;
        return;
    }
    bands_.push_back({top, bottom, std::move(spans)});
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
    if (mode == kCopy) return a;
    std::vector<int> ys;
    for (const Band& band : a.bands_) ys.insert(ys.end(), {band.top, band.bottom});
    for (const Band& band : b.bands_) ys.insert(ys.end(), {band.top, band.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    std::size_t ia = 0, ib = 0;
    static const std::vector<Span> kNone;
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y = ys[k];
        while (ia < a.bands_.size() && a.bands_[ia].bottom <= y) ++ia;
        while (ib < b.bands_.size() && b.bands_[ib].bottom <= y) ++ib;
        const auto& sa = (ia < a.bands_.size() && a.bands_[ia].top <= y) ? a.bands_[ia].spans : kNone;
        const auto& sb = (ib < b.bands_.size() && b.bands_[ib].top <= y) ? b.bands_[ib].spans : kNone;
        out.AppendBand(y, ys[k + 1], CombineSpans(sa, sb, mode));
    }
    return out;
}

int Region::Kind() const {
    if (bands_.empty()) return 1;                                    // NULLREGION
    if (bands_.size() == 1 && bands_[0].spans.size() == 1) return 2;  // SIMPLEREGION
    return 3;
}

platform::win::RECT Region::Box() const {
    if (bands_.empty()) return {0, 0, 0, 0};
    int left = INT_MAX, right = INT_MIN;
    for (const Band& b : bands_) {
        left = std::min(left, b.spans.front().first);
        right = std::max(right, b.spans.back().second);
    }
    return {left, bands_.front().top, right, bands_.back().bottom};
}

const Band* Region::BandAt(int y) const {
    auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                               [](int v, const Band& b) { return v < b.bottom; });
    if (it == bands_.end() || it->top > y) return nullptr;
    return &*it;
}

bool Region::BoxWithin(platform::win::RECT* box) const {
    const Region within =
        Combine(*this, FromRect(box->left, box->top, box->right, box->bottom), kAnd);
    if (within.Empty()) return false;
    *box = within.Box();
    return true;
}

bool Region::Contains(int x, int y) const {
    const Band* b = BandAt(y);
    if (!b) return false;
    for (const Span& s : b->spans)
        if (s.first <= x && x < s.second) return true;
    return false;
}

void Region::ClipSpan(int y, int left, int right, const std::function<void(int, int)>& out) const {
    const Band* b = BandAt(y);
    if (!b) return;
    for (const Span& s : b->spans) {
        if (s.first >= right) break;
        const int l = std::max(left, s.first), r = std::min(right, s.second);
        if (l < r) out(l, r);
    }
}

void Region::Offset(int dx, int dy) {
    for (Band& b : bands_) {
        b.top += dy;
        b.bottom += dy;
        for (Span& s : b.spans) {
            s.first += dx;
            s.second += dx;
        }
    }
}

std::vector<platform::win::RECT> Region::Rects() const {
    std::vector<platform::win::RECT> out;
    for (const Band& b : bands_)
        for (const Span& s : b.spans) out.push_back({s.first, b.top, s.second, b.bottom});
    return out;
}

Region Region::FromRects(const std::vector<platform::win::RECT>& rects) {
    // Rectangles in a region's own order (rows of one height from the top, each row's
    // apart from the left), as a region hands them out and a mask's runs come, are its
    // bands as they stand: only spans that touch and rows alike are joined.
    bool banded = true;
    for (std::size_t i = 0; i < rects.size() && banded; ++i) {
        const auto& r = rects[i];
        banded = r.left < r.right && r.top < r.bottom &&
                 (i == 0 || r.top >= rects[i - 1].bottom ||
                  (r.top == rects[i - 1].top && r.bottom == rects[i - 1].bottom && r.left >= rects[i - 1].right));
    }
    if (banded) {
        Region out;
        for (std::size_t i = 0; i < rects.size();) {
            const int top = rects[i].top, bottom = rects[i].bottom;
            std::vector<Span> spans;
            for (; i < rects.size() && rects[i].top == top && rects[i].bottom == bottom; ++i) {
                if (!spans.empty() && spans.back().second == rects[i].left)
                    spans.back().second = rects[i].right;
                else
                    spans.push_back({rects[i].left, rects[i].right});
            }
            out.AppendBand(top, bottom, std::move(spans));
        }
        return out;
    }
    // Joined in pairs, then pairs of pairs: one at a time, each rectangle copied the whole
    // region so far (36,000 rectangles of a clip region took 20 s). A union is the same
    // region in any order, and Combine keeps it in its one banded form.
    std::vector<Region> parts;
    parts.reserve(rects.size());
    for (const auto& r : rects) parts.push_back(FromRect(r.left, r.top, r.right, r.bottom));
    if (parts.empty()) return Region();
    while (parts.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < parts.size(); i += 2)
            parts[kept++] = i + 1 < parts.size() ? Combine(parts[i], parts[i + 1], kOr) : std::move(parts[i]);
        parts.resize(kept);
    }
    return std::move(parts.front());
}

bool Region::operator==(const Region& other) const {
    if (bands_.size() != other.bands_.size()) return false;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const Band &a = bands_[i], &b = other.bands_[i];
        if (a.top != b.top || a.bottom != b.bottom || a.spans != b.spans) return false;
    }
    return true;
}

Region Region::FromPolygons(const std::vector<std::vector<PointF>>& contours, int fillMode,
                            const platform::win::RECT* within) {
    Region out;
    auto band = [&](int top, int bottom, const std::vector<Span>& spans) { out.AppendBand(top, bottom, spans); };
    if (within == nullptr) {
        ScanPolygons(contours, fillMode, band);
    } else if (within->left < within->right && within->top < within->bottom) {
        // Held to the rows regions take, as the whole region is.
        ScanPolygons(contours, fillMode, band, std::max<int>(within->top, -kRegionRowLimit),
                     std::min<int>(within->bottom, kRegionRowLimit), within->left, within->right);
    }
    return out;
}

Region LinePixels(const std::vector<platform::win::POINT>& points, const platform::win::RECT& box) {
    // Runs of pixels next to each other in a row, as the walk makes them: a flat line
    // across a wide surface is a few runs to sort, not a pixel each.
    struct Run {
        int y, left, right;  // [left, right)
        bool operator<(const Run& o) const { return y != o.y ? y < o.y : left < o.left; }
    };
    std::vector<Run> runs;
    for (std::size_t i = 1; i < points.size(); ++i)
        WalkLineWithin(points[i - 1], points[i], box, [&](int x, int y) {
            if (!runs.empty() && runs.back().y == y) {
                Run& last = runs.back();
                if (x == last.right) {
                    ++last.right;
                    return;
                }
                if (x == last.left - 1) {
                    --last.left;
                    return;
                }
            }
            runs.push_back({y, x, x + 1});
        });
    std::sort(runs.begin(), runs.end());
    Region out;
    std::size_t i = 0;
    while (i < runs.size()) {
        const int y = runs[i].y;
        std::vector<Span> row;
        for (; i < runs.size() && runs[i].y == y; ++i) {
            if (!row.empty() && runs[i].left <= row.back().second)
                row.back().second = std::max(row.back().second, runs[i].right);
            else
                row.push_back({runs[i].left, runs[i].right});
        }
        out.AppendBand(y, y + 1, std::move(row));
    }
    return out;
}

namespace {

// Sorts a range that is nearly in order by moving each item back to its place, and gives
// up (false, the range still a permutation of itself) after `moves` moves.
template <typename It, typename Less>
bool SortNearlySorted(It first, It last, std::size_t moves, Less less) {
    for (It i = first; i != last; ++i) {
        auto item = std::move(*i);
        It j = i;
        for (; j != first && less(item, *(j - 1)); --j) {
            if (moves-- == 0) {
                *j = std::move(item);
                return false;
            }
            *j = std::move(*(j - 1));
        }
        *j = std::move(item);
    }
    return true;
}

}  // namespace

void ScanPolygons(const std::vector<std::vector<PointF>>& contours, int fillMode,
                  const std::function<void(int, int, const std::vector<Span>&)>& out, int yFirst,
                  int yLast, int xFirst, int xLast) {
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double ymin = INFINITY, ymax = -INFINITY;
    for (const auto& c : contours) {
        const std::size_t n = c.size();
        if (n < 2) continue;
        for (std::size_t i = 0; i < n; ++i) {
            PointF a = c[i], b = c[(i + 1) % n];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
            if (a.y == b.y) continue;
            int dir = 1;
            if (a.y > b.y) {
                std::swap(a, b);
                dir = -1;
            }
            // An edge wholly above or below the rows scanned crosses none of them: a
            // large outline keeps only the few edges that reach the rows.
            if (b.y < static_cast<double>(yFirst) - 1.0 || a.y > static_cast<double>(yLast) + 1.0) continue;
            edges.push_back({a.x, a.y, b.x, b.y, dir});
            ymin = std::min(ymin, a.y);
            ymax = std::max(ymax, b.y);
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Rows whose centre y + 0.5 lies in [y0, y1) of an edge cross it.
    // Rows outside the range are never visited, however far the contours reach.
    const int yStart = static_cast<int>(std::ceil(std::max(ymin, static_cast<double>(yFirst)) - 0.5));
    const int yEnd = static_cast<int>(std::ceil(std::min(ymax, static_cast<double>(yLast)) - 0.5));
    // The edges crossing the row with their crossings, in the order of the crossings: the
    // next row's order differs in a few places, so that many edges a row cost a pass each
    // row and not a sort (a wide dashed line over a picture is thousands of small pieces).
    using Crossing = std::pair<double, const Edge*>;
    std::vector<Crossing> active;
    const auto byX = [](const Crossing& a, const Crossing& b) { return a.first < b.first; };
    std::vector<std::pair<double, int>> xs;
    std::vector<Span> spans;
    std::size_t next = 0;
    for (int y = yStart, rows = 1; y < yEnd; y += rows) {
        const double cy = y + 0.5;
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [cy](const Crossing& a) { return a.second->y1 <= cy; }),
                     active.end());
        const std::size_t kept = active.size();
        for (; next < edges.size() && edges[next].y0 <= cy; ++next)
            if (edges[next].y1 > cy) active.push_back({0.0, &edges[next]});
        for (auto& [x, e] : active) {
            const double t = (cy - e->y0) / (e->y1 - e->y0);
            x = e->x0 + t * (e->x1 - e->x0);
        }
        const auto arrived = active.begin() + static_cast<std::ptrdiff_t>(kept);
        if (!SortNearlySorted(active.begin(), arrived, 8 * kept + 64, byX))
            std::sort(active.begin(), arrived, byX);
        std::sort(arrived, active.end(), byX);
        std::inplace_merge(active.begin(), arrived, active.end(), byX);
        // The rows below have this row's crossings while every edge is upright and none
        // starts or ends: a tall box is one band, not a call a row.
        rows = 1;
        if (std::all_of(active.begin(), active.end(),
                        [](const Crossing& a) { return a.second->x0 == a.second->x1; })) {
            double until = next < edges.size() ? edges[next].y0 : INFINITY;
            for (const auto& a : active) until = std::min(until, a.second->y1);
            rows =
                static_cast<int>(std::ceil(std::min(until, static_cast<double>(yEnd)) - 0.5)) - y;
            rows = std::max(rows, 1);
        }
        // Crossings left of the columns kept all act at their first, and those right of
        // them at their end: only the ones between are taken, in their order (a wide
        // outline over a small surface has thousands a row, nearly all far off).
        xs.clear();
        int leftWinding = 0;
        std::size_t left = 0, right = 0;
        for (const auto& [x, e] : active) {
            if (x < xFirst) {
                leftWinding += e->dir;
                ++left;
            } else if (x >= xLast) {
                ++right;
            } else {
                xs.push_back({x, e->dir});
            }
        }
        if (left + xs.size() + right < 2) continue;
        if (left > 0) xs.insert(xs.begin(), {static_cast<double>(xFirst), leftWinding});
        if (right > 0) xs.push_back({static_cast<double>(xLast), 0});
        int winding = 0;
        std::size_t crossed = 0;
        spans.clear();
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            winding += xs[i].second;
            crossed += i == 0 && left > 0 ? left : 1;
            const bool inside = fillMode == kWinding ? winding != 0 : crossed % 2 == 1;
            if (!inside) continue;
            // Far-off crossings are held to +-2^30, where no device reaches.
            const int l = static_cast<int>(std::ceil(std::clamp(xs[i].first, -1e9, 1e9) - 0.5));
            const int r = static_cast<int>(std::ceil(std::clamp(xs[i + 1].first, -1e9, 1e9) - 0.5));
            if (l >= r) continue;
            if (!spans.empty() && l <= spans.back().second)
                spans.back().second = std::max(spans.back().second, r);
            else
                spans.push_back({l, r});
        }
        if (!spans.empty()) out(y, y + rows, spans);
    }
}

}  // namespace platform::gdi
