// The candidate pairs of a set of boxes that meet when each is widened by a margin: sorted
// by their left edge, each box is paired only with the boxes still open at it whose y
// ranges meet its own. The
// checks that answer "does any pair qualify" use it in place of trying every pair; the
// pairs it leaves out are apart on x and fail the checks' own bounding-box test anyway.
#pragma once

#include <algorithm>
#include <vector>

namespace zucv_geometry {

struct XSpan {
    double min;
    double max;
    double ymin;
    double ymax;
};

// fn (a, b) for each pair of spans whose ranges meet after widening by margin; a stop
// (fn returning true) ends the sweep with true.
template <typename Fn>
bool SweepPairs(const std::vector<XSpan>& spans, double margin, Fn fn) {
    struct Item {
        XSpan span;
        int id;
    };
    std::vector<Item> order(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) order[i] = {spans[i], static_cast<int>(i)};
    std::sort(order.begin(), order.end(), [](const Item& a, const Item& b) { return a.span.min < b.span.min; });
    const double gap = 2.0 * margin;
    std::vector<Item> open;
    for (const Item& item : order) {
        const XSpan& s = item.span;
        const double left = s.min - gap;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < open.size(); ++k) {
            const Item other = open[k];
            if (other.span.max < left) continue;
            open[kept++] = other;
            if (other.span.ymax < s.ymin - gap || s.ymax < other.span.ymin - gap) continue;
            if (fn(std::min(item.id, other.id), std::max(item.id, other.id))) return true;
        }
        open.resize(kept);
        open.push_back(item);
    }
    return false;
}

}  // namespace zucv_geometry
