// The candidate pairs of a set of boxes that meet when each is widened by a margin: sorted
// by their left edge, each box is paired only with the boxes still open at it whose y
// ranges meet its own. The
// checks that answer "does any pair qualify" use it in place of trying every pair; the
// pairs it leaves out are apart on x and fail the checks' own bounding-box test anyway.
#pragma once

#include <algorithm>
#include <utility>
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

// The same pairs as SweepPairs, for boxes that follow one another along a path (the
// segments of a polyline): runs of neighbours have tight boxes, so a tree of the runs'
// boxes, split in halves, finds the pairs without sorting, trying only the runs that meet.
template <typename Fn>
bool SweepPathPairs(const std::vector<XSpan>& spans, double margin, Fn fn) {
    const int n = static_cast<int>(spans.size());
    if (n < 2) return false;
    const double gap = 2.0 * margin;
    const auto meet = [gap](const XSpan& a, const XSpan& b) {
        return a.max >= b.min - gap && b.max >= a.min - gap && a.ymax >= b.ymin - gap && b.ymax >= a.ymin - gap;
    };
    struct Node {
        XSpan box;
        int lo, hi;        // the spans [lo, hi)
        int left, right;   // children, -1 at a leaf
    };
    constexpr int kLeaf = 8;
    std::vector<Node> nodes;
    nodes.reserve(static_cast<std::size_t>(2 * (n / kLeaf + 1)));
    // Built children first, with an explicit stack: a path of a million segments is deep.
    struct Build {
        int lo, hi;
        bool expanded;  // its halves are built: join them
    };
    std::vector<Build> pending;
    pending.reserve(128);
    pending.push_back({0, n, false});
    const auto add = [&](int lo, int hi, int left, int right) {
        XSpan box = spans[static_cast<std::size_t>(lo)];
        if (left < 0) {
            for (int i = lo + 1; i < hi; ++i) {
                const XSpan& s = spans[static_cast<std::size_t>(i)];
                box = {std::min(box.min, s.min), std::max(box.max, s.max), std::min(box.ymin, s.ymin),
                       std::max(box.ymax, s.ymax)};
            }
        } else {
            const XSpan& a = nodes[static_cast<std::size_t>(left)].box;
            const XSpan& b = nodes[static_cast<std::size_t>(right)].box;
            box = {std::min(a.min, b.min), std::max(a.max, b.max), std::min(a.ymin, b.ymin), std::max(a.ymax, b.ymax)};
        }
        nodes.push_back({box, lo, hi, left, right});
        return static_cast<int>(nodes.size()) - 1;
    };
    std::vector<int> results;  // node indices of finished subtrees, as a stack
    results.reserve(64);
    while (!pending.empty()) {
        Build b = pending.back();
        pending.pop_back();
        if (b.hi - b.lo <= kLeaf) {
            results.push_back(add(b.lo, b.hi, -1, -1));
        } else if (!b.expanded) {
            const int mid = b.lo + (b.hi - b.lo) / 2;
            pending.push_back({b.lo, b.hi, true});
            pending.push_back({mid, b.hi, false});
            pending.push_back({b.lo, mid, false});
        } else {
            const int right = results.back();
            results.pop_back();
            const int left = results.back();
            results.pop_back();
            results.push_back(add(b.lo, b.hi, left, right));
        }
    }
    const int root = results.back();
    const auto leafPairs = [&](const Node& a, const Node& b) {
        for (int i = a.lo; i < a.hi; ++i)
            for (int j = (&a == &b ? i + 1 : b.lo); j < b.hi; ++j)
                if (meet(spans[static_cast<std::size_t>(i)], spans[static_cast<std::size_t>(j)]) &&
                    fn(std::min(i, j), std::max(i, j)))
                    return true;
        return false;
    };
    std::vector<std::pair<int, int>> stack;
    stack.reserve(256);
    stack.push_back({root, root});
    while (!stack.empty()) {
        const auto [ia, ib] = stack.back();
        stack.pop_back();
        const Node& a = nodes[static_cast<std::size_t>(ia)];
        const Node& b = nodes[static_cast<std::size_t>(ib)];
        if (ia == ib) {
            if (a.left < 0) {
                if (leafPairs(a, a)) return true;
            } else {
                stack.push_back({a.right, a.right});
                stack.push_back({a.left, a.right});
                stack.push_back({a.left, a.left});
            }
            continue;
        }
        if (!meet(a.box, b.box)) continue;
        if (a.left < 0 && b.left < 0) {
            if (leafPairs(a, b)) return true;
        } else if (b.left < 0 || (a.left >= 0 && a.hi - a.lo >= b.hi - b.lo)) {
            stack.push_back({a.right, ib});
            stack.push_back({a.left, ib});
        } else {
            stack.push_back({ia, b.right});
            stack.push_back({ia, b.left});
        }
    }
    return false;
}

}  // namespace zucv_geometry
