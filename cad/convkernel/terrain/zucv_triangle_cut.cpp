#include "cad/convkernel/terrain/zucv_triangle_cut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace terrain_detail {
namespace {

double Cross(const DPoint& a, const DPoint& b, const DPoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

double Distance(const DPoint& a, const DPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

struct Box {
    double minX, minY, maxX, maxY;
};

template <class Points>
Box BoxOf(const Points& points) {
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const DPoint& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// The planar graph of the triangle's sides and the chain's parts inside it.
class Graph {
public:
    explicit Graph(double eps) : m_eps(eps) {}

    // The node at the point, a new one when none lies within eps.
    int Node(const DPoint& p) {
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            if (Distance(m_nodes[i], p) <= m_eps) return static_cast<int>(i);
        m_nodes.push_back(p);
        m_links.emplace_back();
        return static_cast<int>(m_nodes.size()) - 1;
    }

    void Link(int a, int b) {
        if (a == b || std::find(m_links[a].begin(), m_links[a].end(), b) != m_links[a].end()) return;
        m_links[a].push_back(b);
        m_links[b].push_back(a);
    }

    void Unlink(int a, int b) {
        m_links[a].erase(std::remove(m_links[a].begin(), m_links[a].end(), b), m_links[a].end());
        m_links[b].erase(std::remove(m_links[b].begin(), m_links[b].end(), a), m_links[b].end());
    }

    int Count() const { return static_cast<int>(m_nodes.size()); }
    const DPoint& At(int i) const { return m_nodes[static_cast<std::size_t>(i)]; }
    std::vector<int>& Links(int i) { return m_links[static_cast<std::size_t>(i)]; }

    // Chain parts that end in the open (a chain cut short by the tolerance) bound no
    // piece: they go, end by end.
    void DropLooseEnds() {
        std::vector<int> loose;
        for (int i = 0; i < Count(); ++i)
            if (m_links[i].size() == 1) loose.push_back(i);
        while (!loose.empty()) {
            const int i = loose.back();
            loose.pop_back();
            if (m_links[i].size() != 1) continue;
            const int j = m_links[i].front();
            Unlink(i, j);
            if (m_links[j].size() == 1) loose.push_back(j);
        }
    }

    // 1 when the segment between the nodes crosses no link away from its ends.
    bool Clear(int a, int b) const {
        const DPoint& p = m_nodes[a];
        const DPoint& q = m_nodes[b];
        for (int i = 0; i < Count(); ++i) {
            for (int j : m_links[i]) {
                if (j < i || i == a || i == b || j == a || j == b) continue;
                const DPoint& r = m_nodes[i];
                const DPoint& s = m_nodes[j];
                const double d1 = Cross(p, q, r), d2 = Cross(p, q, s), d3 = Cross(r, s, p), d4 = Cross(r, s, q);
                if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
                    return false;
            }
        }
        return true;
    }

    // A chain lying wholly inside the triangle, touching no side, is joined to the rest
    // by a link that crosses nothing, so that the piece around it is one ring.
    void BridgeIslands() {
        std::vector<char> reached(static_cast<std::size_t>(Count()), 0);
        const auto spread = [&](int from) {
            std::vector<int> stack{from};
            reached[static_cast<std::size_t>(from)] = 1;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                for (int j : m_links[i]) {
                    if (reached[static_cast<std::size_t>(j)] != 0) continue;
                    reached[static_cast<std::size_t>(j)] = 1;
                    stack.push_back(j);
                }
            }
        };
        spread(0);
        for (int island = 0; island < Count(); ++island) {
            if (reached[static_cast<std::size_t>(island)] != 0 || m_links[island].empty()) continue;
            std::vector<int> members;
            std::vector<char> mine(static_cast<std::size_t>(Count()), 0);
            std::vector<int> stack{island};
            mine[static_cast<std::size_t>(island)] = 1;
            while (!stack.empty()) {
                const int i = stack.back();
                stack.pop_back();
                members.push_back(i);
                for (int j : m_links[i]) {
                    if (mine[static_cast<std::size_t>(j)] != 0) continue;
                    mine[static_cast<std::size_t>(j)] = 1;
                    stack.push_back(j);
                }
            }
            std::vector<std::pair<double, std::pair<int, int>>> candidates;
            for (int m : members)
                for (int r = 0; r < Count(); ++r)
                    if (reached[static_cast<std::size_t>(r)] != 0 && !m_links[r].empty())
                        candidates.push_back({Distance(m_nodes[m], m_nodes[r]), {m, r}});
            std::sort(candidates.begin(), candidates.end());
            for (const auto& [length, pair] : candidates) {
                if (!Clear(pair.first, pair.second)) continue;
                Link(pair.first, pair.second);
                break;
            }
            for (int m : members) reached[static_cast<std::size_t>(m)] = 1;
        }
    }

    // The bounded faces, counter-clockwise: each link walked once in either direction,
    // turning at every node to the next link clockwise from the one it came by.
    std::vector<Ring> Faces(double minArea) {
        for (int i = 0; i < Count(); ++i) {
            const DPoint o = m_nodes[i];
            std::sort(m_links[i].begin(), m_links[i].end(), [&](int a, int b) {
                return std::atan2(m_nodes[a].y - o.y, m_nodes[a].x - o.x) <
                       std::atan2(m_nodes[b].y - o.y, m_nodes[b].x - o.x);
            });
        }
        std::vector<std::vector<char>> walked(static_cast<std::size_t>(Count()));
        for (int i = 0; i < Count(); ++i) walked[i].assign(m_links[i].size(), 0);
        std::vector<Ring> faces;
        for (int start = 0; start < Count(); ++start) {
            for (std::size_t k = 0; k < m_links[start].size(); ++k) {
                if (walked[start][k] != 0) continue;
                Ring ring;
                int from = start;
                std::size_t link = k;
                // Every step marks one directed link: the walk ends within their number.
                for (std::size_t steps = 0; steps <= 2 * LinkCount() && walked[from][link] == 0; ++steps) {
                    walked[from][link] = 1;
                    ring.push_back(m_nodes[from]);
                    const int to = m_links[from][link];
                    const std::vector<int>& around = m_links[to];
                    const auto back = std::find(around.begin(), around.end(), from) - around.begin();
                    const std::size_t next = (static_cast<std::size_t>(back) + around.size() - 1) % around.size();
                    from = to;
                    link = next;
                }
                if (ring.size() >= 3 && RingArea(ring) > minArea) faces.push_back(std::move(ring));
            }
        }
        return faces;
    }

private:
    std::size_t LinkCount() const {
        std::size_t n = 0;
        for (const auto& l : m_links) n += l.size();
        return n;
    }

    double m_eps;
    std::vector<DPoint> m_nodes;
    std::vector<std::vector<int>> m_links;
};

// The part of the segment p-q inside the triangle (sides counter-clockwise): false when
// it misses it. The ends of the part lie on the sides themselves, not beside them, so
// that they meet the chain's vertexes there.
bool Clip(const std::array<DPoint, 3>& t, const DPoint& p, const DPoint& q, DPoint& a, DPoint& b) {
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 3; ++i) {
        const DPoint& u = t[static_cast<std::size_t>(i)];
        const DPoint& v = t[static_cast<std::size_t>((i + 1) % 3)];
        const double length = Distance(u, v);
        if (length <= 0.0) return false;
        const double fp = Cross(u, v, p) / length;
        const double fq = Cross(u, v, q) / length;
        if (fp < 0 && fq < 0) return false;
        if (fp < 0) t0 = std::max(t0, fp / (fp - fq));
        if (fq < 0) t1 = std::min(t1, fp / (fp - fq));
        if (t0 > t1) return false;
    }
    a = DPoint{p.x + t0 * (q.x - p.x), p.y + t0 * (q.y - p.y)};
    b = DPoint{p.x + t1 * (q.x - p.x), p.y + t1 * (q.y - p.y)};
    return true;
}

// The point lies inside the triangle or nearer than eps to it.
bool Within(const std::array<DPoint, 3>& t, const DPoint& p, double eps) {
    for (int i = 0; i < 3; ++i) {
        const DPoint& u = t[static_cast<std::size_t>(i)];
        const DPoint& v = t[static_cast<std::size_t>((i + 1) % 3)];
        if (Cross(u, v, p) / Distance(u, v) < -eps) return false;
    }
    return true;
}

// The side (0 to 2) along which both points lie, -1 when none.
int SideOf(const std::array<DPoint, 3>& t, const DPoint& a, const DPoint& b, double eps) {
    for (int i = 0; i < 3; ++i) {
        const DPoint& u = t[static_cast<std::size_t>(i)];
        const DPoint& v = t[static_cast<std::size_t>((i + 1) % 3)];
        const double length = Distance(u, v);
        if (std::fabs(Cross(u, v, a)) / length <= eps && std::fabs(Cross(u, v, b)) / length <= eps) return i;
    }
    return -1;
}

}  // namespace

double RingArea(const Ring& ring) {
    double sum = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const DPoint& p = ring[i];
        const DPoint& q = ring[(i + 1) % ring.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum / 2.0;
}

std::vector<Ring> CutTriangleByChain(const std::array<DPoint, 3>& triangle, const std::vector<DPoint>& chain,
                                     double eps) {
    std::array<DPoint, 3> t = triangle;
    if (Cross(t[0], t[1], t[2]) < 0) std::swap(t[1], t[2]);
    if (Cross(t[0], t[1], t[2]) <= 0) return {};
    Graph graph(eps);
    for (const DPoint& corner : t) graph.Node(corner);
    const Box box = BoxOf(t);
    std::vector<std::pair<int, int>> inner;
    const std::size_t n = chain.size();
    for (std::size_t i = 0; i < n && n >= 2; ++i) {
        const DPoint& p = chain[i];
        const DPoint& q = chain[(i + 1) % n];
        // Sides whose box misses the triangle's need no clipping.
        if (std::max(p.x, q.x) < box.minX - eps || std::min(p.x, q.x) > box.maxX + eps ||
            std::max(p.y, q.y) < box.minY - eps || std::min(p.y, q.y) > box.maxY + eps)
            continue;
        // A vertex on or beside a side splits it, even where the chain only touches it.
        if (Within(t, p, eps)) graph.Node(p);
        DPoint a{}, b{};
        if (!Clip(t, p, q, a, b)) continue;
        const int na = graph.Node(a);
        const int nb = graph.Node(b);
        // A part along a side cuts nothing; its ends still split the side.
        if (na != nb && SideOf(t, a, b, eps) < 0) inner.emplace_back(na, nb);
    }
    // The sides, split at every node on them.
    for (int side = 0; side < 3; ++side) {
        const DPoint& u = t[static_cast<std::size_t>(side)];
        const DPoint& v = t[static_cast<std::size_t>((side + 1) % 3)];
        const double length = Distance(u, v);
        std::vector<std::pair<double, int>> on;
        for (int i = 0; i < graph.Count(); ++i) {
            const DPoint& p = graph.At(i);
            if (std::fabs(Cross(u, v, p)) / length > eps) continue;
            const double s = ((p.x - u.x) * (v.x - u.x) + (p.y - u.y) * (v.y - u.y)) / (length * length);
            if (s * length < -eps || (s - 1.0) * length > eps) continue;
            on.emplace_back(s, i);
        }
        std::sort(on.begin(), on.end());
        for (std::size_t k = 1; k < on.size(); ++k) graph.Link(on[k - 1].second, on[k].second);
    }
    for (const auto& [a, b] : inner) graph.Link(a, b);
    graph.DropLooseEnds();
    graph.BridgeIslands();
    return graph.Faces(eps * eps);
}

std::vector<std::array<DPoint, 3>> SplitRing(const Ring& ring) {
    std::vector<std::array<DPoint, 3>> out;
    std::vector<DPoint> left = ring;
    if (left.size() < 3) return out;
    if (RingArea(left) < 0) std::reverse(left.begin(), left.end());
    const Box box = BoxOf(left);
    // Twice the area below which three corners count as lying on a line.
    const double extent = std::max(box.maxX - box.minX, box.maxY - box.minY);
    const double flat = extent * extent * 1e-13;
    const auto inside = [&](const DPoint& a, const DPoint& b, const DPoint& c, const DPoint& p) {
        const auto same = [](const DPoint& x, const DPoint& y) { return x.x == y.x && x.y == y.y; };
        if (same(p, a) || same(p, b) || same(p, c)) return false;
        return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
    };
    while (left.size() > 3) {
        const std::size_t m = left.size();
        std::size_t ear = m;
        double widest = 0.0;
        std::size_t widestAt = m;
        for (std::size_t i = 0; i < m && ear == m; ++i) {
            const DPoint& a = left[(i + m - 1) % m];
            const DPoint& b = left[i];
            const DPoint& c = left[(i + 1) % m];
            const double area = Cross(a, b, c);
            if (area <= flat) continue;
            if (area > widest) {
                widest = area;
                widestAt = i;
            }
            bool empty = true;
            for (std::size_t j = 0; j < m && empty; ++j) {
                if (j == i || j == (i + m - 1) % m || j == (i + 1) % m) continue;
                empty = !inside(a, b, c, left[j]);
            }
            if (empty) ear = i;
        }
        // Rounding can hide every ear of a sliver: the widest convex corner goes then.
        if (ear == m) ear = widestAt;
        if (ear == m) break;
        out.push_back({left[(ear + m - 1) % m], left[ear], left[(ear + 1) % m]});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    if (left.size() == 3 && Cross(left[0], left[1], left[2]) > flat) out.push_back({left[0], left[1], left[2]});
    return out;
}

}  // namespace terrain_detail
