// The candidate pairs of a set of boxes whose x ranges, each widened by a margin, meet:
// sorted by their left edge, each box is paired only with the boxes still open at it. The
// checks that answer "does any pair qualify" use it in place of trying every pair; the
// pairs it leaves out are apart on x and fail the checks' own bounding-box test anyway.
#pragma once

#include <algorithm>
#include <numeric>
#include <vector>

namespace zucv_geometry {

struct XSpan {
    double min;
    double max;
};

// fn (a, b) for each pair of spans whose ranges meet after widening by margin; a stop
// (fn returning true) ends the sweep with true.
template <typename Fn>
bool SweepPairs(const std::vector<XSpan>& spans, double margin, Fn fn) {
    std::vector<int> order(spans.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return spans[a].min < spans[b].min; });
    std::vector<int> open;
    for (int id : order) {
        const double left = spans[id].min - 2.0 * margin;
        std::size_t kept = 0;
        for (int other : open) {
            if (spans[other].max < left) continue;
            open[kept++] = other;
            if (fn(std::min(id, other), std::max(id, other))) return true;
        }
        open.resize(kept);
        open.push_back(id);
    }
    return false;
}

}  // namespace zucv_geometry
