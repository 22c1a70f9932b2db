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

// The smaller and the larger of two values; like fmin and fmax they pass over a NaN, so a
// span keeps its other end, but they are inlined: a sweep takes millions of them.
inline double Lower(double a, double b) { return (b < a || a != a) ? b : a; }
inline double Upper(double a, double b) { return (b > a || a != a) ? b : a; }

namespace sweep_detail {

inline bool Meet(const XSpan& a, const XSpan& b, double gap) {
    return a.max >= b.min - gap && b.max >= a.min - gap && a.ymax >= b.ymin - gap && b.ymax >= a.ymin - gap;
}

// The box of both; passing over a NaN, it still holds every span that can meet.
inline XSpan Join(const XSpan& a, const XSpan& b) {
    return {Lower(a.min, b.min), Upper(a.max, b.max), Lower(a.ymin, b.ymin), Upper(a.ymax, b.ymax)};
}

// fn (a, b) for each pair of the n items whose boxes (boxAt (k)) meet, for items that follow
// one another along a path: neighbours have tight boxes, so a tree of the items' boxes,
// split in halves, finds the pairs without sorting, trying only the subtrees that meet.
template <typename BoxAt, typename Fn>
bool TreePairs(int n, BoxAt boxAt, double gap, Fn fn) {
    if (n < 2) return false;
    struct Node {
        XSpan box;
        int lo, hi;        // the items [lo, hi)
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
        XSpan box;
        if (left < 0) {
            box = boxAt(lo);
            for (int i = lo + 1; i < hi; ++i) box = Join(box, boxAt(i));
        } else {
            box = Join(nodes[static_cast<std::size_t>(left)].box, nodes[static_cast<std::size_t>(right)].box);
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
        for (int i = a.lo; i < a.hi; ++i) {
            const XSpan bi = boxAt(i);
            for (int j = (&a == &b ? i + 1 : b.lo); j < b.hi; ++j)
                if (Meet(bi, boxAt(j), gap) && fn(std::min(i, j), std::max(i, j))) return true;
        }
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
        if (!Meet(a.box, b.box, gap)) continue;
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

// A run of spans whose left and right edges both never fall (or both never rise) along the
// run: taken in that order, its spans are sorted on x at both edges.
struct Chain {
    XSpan box;
    int lo, hi;  // the spans [lo, hi)
    bool falling;
    int Size() const { return hi - lo; }
    int At(int p) const { return falling ? hi - 1 - p : lo + p; }  // the p-th span from the left
};

}  // namespace sweep_detail

// The same pairs as SweepPairs, for the n spans (spanAt (k)) of boxes that follow one another
// along a path (the segments of a polyline). The path is cut into runs sorted on x (a
// segment's neighbours run on in x except where the path turns back); within a run and
// between two runs the pairs are found by walking both in x order, and only the runs whose
// boxes meet, found by a tree of the runs' boxes, are tried against each other.
template <typename SpanAt, typename Fn>
bool SweepPathPairs(int n, SpanAt spanAt, double margin, Fn fn) {
    using sweep_detail::Chain;
    using sweep_detail::Meet;
    if (n < 2) return false;
    const double gap = 2.0 * margin;
    std::vector<Chain> chains;
    {
        XSpan prev = spanAt(0);
        Chain c{prev, 0, 1, false};
        int dir = 0;  // +1 rising, -1 falling, 0 not known yet (all spans alike so far)
        for (int k = 1; k < n; ++k) {
            const XSpan s = spanAt(k);
            const bool up = s.min >= prev.min && s.max >= prev.max;
            const bool down = s.min <= prev.min && s.max <= prev.max;
            if (dir == 0 && up != down) dir = up ? 1 : -1;
            if ((dir >= 0 && up) || (dir <= 0 && down)) {
                c.box = sweep_detail::Join(c.box, s);
                c.hi = k + 1;
            } else {
                c.falling = dir < 0;
                chains.push_back(c);
                c = Chain{s, k, k + 1, false};
                dir = 0;
            }
            prev = s;
        }
        c.falling = dir < 0;
        chains.push_back(c);
    }
    const auto report = [&](int a, int b) { return fn(std::min(a, b), std::max(a, b)); };
    // Within a run: the spans after p in x order, until one starts beyond p's right edge.
    for (const Chain& c : chains) {
        for (int p = 0; p + 1 < c.Size(); ++p) {
            const int i = c.At(p);
            const XSpan a = spanAt(i);
            for (int q = p + 1; q < c.Size(); ++q) {
                const int j = c.At(q);
                const XSpan b = spanAt(j);
                if (!(a.max >= b.min - gap)) break;
                if (Meet(a, b, gap) && report(i, j)) return true;
            }
        }
    }
    // Between two runs: both walked from the left; for each span of the first, the spans of
    // the second that meet it on x are a window that only moves right.
    const auto across = [&](const Chain& ca, const Chain& cb) {
        const XSpan& boxB = cb.box;
        // The first span of ca that reaches boxB's left edge.
        int lo = 0, hi = ca.Size();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (spanAt(ca.At(mid)).max >= boxB.min - gap) hi = mid; else lo = mid + 1;
        }
        int window = -1;
        for (int p = lo; p < ca.Size(); ++p) {
            const int i = ca.At(p);
            const XSpan a = spanAt(i);
            if (!(boxB.max >= a.min - gap)) break;
            if (window < 0) {
                int wlo = 0, whi = cb.Size();
                while (wlo < whi) {
                    const int mid = wlo + (whi - wlo) / 2;
                    if (spanAt(cb.At(mid)).max >= a.min - gap) whi = mid; else wlo = mid + 1;
                }
                window = wlo;
            }
            while (window < cb.Size() && !(spanAt(cb.At(window)).max >= a.min - gap)) ++window;
            for (int q = window; q < cb.Size(); ++q) {
                const int j = cb.At(q);
                const XSpan b = spanAt(j);
                if (!(a.max >= b.min - gap)) break;
                if (Meet(a, b, gap) && report(i, j)) return true;
            }
        }
        return false;
    };
    return sweep_detail::TreePairs(
        static_cast<int>(chains.size()), [&](int k) { return chains[static_cast<std::size_t>(k)].box; }, gap,
        [&](int a, int b) { return across(chains[static_cast<std::size_t>(a)], chains[static_cast<std::size_t>(b)]); });
}

}  // namespace zucv_geometry
