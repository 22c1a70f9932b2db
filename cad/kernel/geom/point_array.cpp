/*
 * Implements an array of 2D points together with static routines that work on plain point buffers:
 * searching, removing duplicates, moving, turning and scaling, bounds, and several orderings. The
 * simpler orderings compute one key per point and share SortByKey; the one around a base point
 * compares candidates pairwise, and SortPath goes from point to nearest point.
 * SortArrayLocalSearch looks for a short tour, by trying all orders for up to ten points and by
 * stepwise improvement above that. The sorting routines rewrite the caller's buffer in place, and
 * those that need scratch memory obtain it before they write.
 */
#include "cad/kernel/geom/point_array.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"

namespace {

using cad::calc::Distance;

constexpr double kFar = 1.7e308;  // the start of every nearest-candidate search

// With tol 0 the coordinates must be exactly equal; any other value leaves the decision to
// SamePoint, whatever its size.
bool Equal(const DPoint& a, const DPoint& b, int tol) {
    return tol != 0 ? cad::calc::SamePoint(a, b) : (a.x == b.x && a.y == b.y);
}

struct KeyedPoint {
    DPoint p;
    double key;
};

// Sorts the points by the key of each, computed once; ascending unless descending is set.
// 0 when the scratch records cannot be had.
template <class Key>
int SortByKey(DPoint* pts, int n, Key key, bool descending) {
    // Points with equal keys may come out in any order, since std::sort is not stable. The records
    // are allocated before pts is written, so a result of 0 leaves the points as they were.
    std::vector<KeyedPoint> recs;
    try {
        recs.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int i = 0; i < n; ++i) recs[i] = {pts[i], key(pts[i])};
    if (descending) {
        std::sort(recs.begin(), recs.end(),
                  [](const KeyedPoint& a, const KeyedPoint& b) { return a.key > b.key; });
    } else {
        std::sort(recs.begin(), recs.end(),
                  [](const KeyedPoint& a, const KeyedPoint& b) { return a.key < b.key; });
    }
    for (int i = 0; i < n; ++i) pts[i] = recs[i].p;
    return 1;
}

}  // namespace

CDPointArray::CDPointArray(const DPoint* pts, int n) {
    Append(pts, n);
}

// The base is named explicitly and starts as a fresh CObject; only the points are copied.
CDPointArray::CDPointArray(const CDPointArray& src) : CObject() {
    m_points.Copy(src.m_points);
}

CDPointArray::~CDPointArray() = default;

CDPointArray& CDPointArray::operator=(const CDPointArray& src) {
    m_points.Copy(src.m_points);
    return *this;
}

// Returns the index of the first point added, so appending 3 points to 5 gives 5. With nothing to
// add the result is -1 and the array is unchanged.
int CDPointArray::Append(const DPoint* pts, int n) {
    if (n <= 0) return -1;
    const int old = GetCount();
    const DPoint* data = m_points.GetData();
    if (data != nullptr && pts >= data && pts < data + old) {
        // Points of this array itself: growing may move the buffer they lie in.
        const std::vector<DPoint> copy(pts, pts + n);
        m_points.SetSize(old + n, -1);
        std::copy(copy.begin(), copy.end(), m_points.GetData() + old);
        return old;
    }
    m_points.SetSize(old + n, -1);
    std::copy(pts, pts + n, m_points.GetData() + old);
    return old;
}

void CDPointArray::InsertAt(int i, const CDPointArray* other) {
    if (other == nullptr) throw CInvalidArgException();
    m_points.InsertAt(i, &other->m_points);
}

// Search

int CDPointArray::Find(const DPoint* p, int start, int tol) const {
    if (start < 0) start = 0;
    const int n = GetCount();
    const DPoint* pts = m_points.GetData();
    for (int i = start; i < n; ++i) {
        if (Equal(pts[i], *p, tol)) return i;
    }
    return -1;
}

int CDPointArray::FindArray(const DPoint* pts, int n, const DPoint* p, int tol) {
    for (int i = 0; i < n; ++i) {
        if (Equal(pts[i], *p, tol)) return i;
    }
    return -1;
}

int CDPointArray::FindNear(const DPoint* p, int start, double* dist) const {
    if (start < 0) start = 0;
    const int n = GetCount();
    // Also covers an empty array. The distance is 0 here as well, so a caller has to look at the
    // index to tell a miss from an exact hit.
    if (start >= n) {
        if (dist != nullptr) *dist = 0.0;
        return -1;
    }
    double d = 0.0;
    const int i = FindNearArray(m_points.GetData() + start, n - start, p, &d);
    if (dist != nullptr) *dist = d;
    // The search ran on the part from start on, so its index is shifted back: a hit at 2 with
    // start 3 is point 5.
    return i + start;
}

int CDPointArray::FindNearArray(const DPoint* pts, int n, const DPoint* p, double* dist) {
    int best = -1;
    double bestDist = kFar;
    for (int i = 0; i < n; ++i) {
        const double d = Distance(pts[i], *p);
        // Strictly nearer, so the first of several equally near points wins.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    if (dist != nullptr) *dist = best < 0 ? 0.0 : bestDist;
    return best;
}

// Duplicates

int CDPointArray::RemoveSame(const DPoint* p, int tol) {
    const DPoint target = *p;  // p may point into this array
    DPoint* pts = m_points.GetData();
    const int n = GetCount();
    // Survivors move down in place and keep their order; kept never passes i, so no unread point
    // is overwritten.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (!Equal(pts[i], target, tol)) pts[kept++] = pts[i];
    }
    if (kept == n) return 0;
    m_points.SetSize(kept, -1);
    return 1;
}

void CDPointArray::RemoveSameAll(int tol) {
    DPoint* pts = m_points.GetData();
    int n = GetCount();
    // The first of equal points stays, and n shrinks as the scan goes on: A B A C B becomes A B C
    // B after the first round and A B C after the second. With a tolerance, points are compared
    // with survivors only, so a point near a removed one may remain. The work grows with the
    // square of the count.
    for (int i = 0; i < n; ++i) {
        int kept = i + 1;
        for (int j = i + 1; j < n; ++j) {
            if (!Equal(pts[j], pts[i], tol)) pts[kept++] = pts[j];
        }
        n = kept;
    }
    if (n < GetCount()) m_points.SetSize(n, -1);
}

// Transforms

void CDPointArray::PrllArray(DPoint* pts, int n, const DPoint* d) {
    // d is read again for each point, so it must not lie inside pts.
    for (int i = 0; i < n; ++i) {
        pts[i].x += d->x;
        pts[i].y += d->y;
    }
}

void CDPointArray::RoteArray(DPoint* pts, int n, const DPoint* c, double a) {
    const double ca = cosd(a);
    const double sa = sind(a);
    for (int i = 0; i < n; ++i) {
        // Both offsets are taken before either coordinate is written, because the new y also needs
        // the old x. With cosine 0 and sine 1 the point (1, 0) goes to (0, 1) about the origin, so
        // a positive sine turns counter-clockwise.
        const double dx = pts[i].x - c->x;
        const double dy = pts[i].y - c->y;
        pts[i].x = c->x + ca * dx - sa * dy;
        pts[i].y = c->y + sa * dx + ca * dy;
    }
}

// Scales x and y separately, about base or about the origin when base is null. With base (1, 1)
// and f (2, 3), the point (2, 2) goes to (3, 4). As f is read for each point, it must not lie
// inside pts.
void CDPointArray::ZoomArray(DPoint* pts, int n, const DPoint* f, const DPoint* base) {
    for (int i = 0; i < n; ++i) {
        if (base != nullptr) {
            pts[i].x = base->x + (pts[i].x - base->x) * f->x;
            pts[i].y = base->y + (pts[i].y - base->y) * f->y;
        } else {
            pts[i].x *= f->x;
            pts[i].y *= f->y;
        }
    }
}

void CDPointArray::Turn() {
    DPoint* pts = m_points.GetData();
    if (pts != nullptr) std::reverse(pts, pts + GetCount());
}

void CDPointArray::Turn(const CDPointArray& src, CDPointArray* dst) {
    // Emptying dst would destroy the source when both are the same array, so that case reverses in
    // place.
    if (dst == &src) {
        dst->Turn();
        return;
    }
    // Done before the count is checked, so an empty source leaves dst empty too.
    dst->RemoveAll();
    const int n = src.GetCount();
    if (n == 0) return;
    dst->SetSize(n);
    std::reverse_copy(src.m_points.GetData(), src.m_points.GetData() + n, dst->m_points.GetData());
}

// Bounds

int CDPointArray::GetMaxRect(DRect* r) const {
    // Extends r as the caller passed it and does not reset it, so r must hold a sensible start
    // value. Without a buffer r stays untouched and the result is 0.
    const DPoint* pts = m_points.GetData();
    if (pts == nullptr) return 0;
    for (int i = 0; i < GetCount(); ++i) qoComPmnx(r, &pts[i]);
    return 1;
}

void CDPointArray::MinMaxArray(const DPoint* pts, int n, DRect* r) {
    *r = DRect{{1.0, 1.0}, {-1.0, -1.0}};
    // With n = 0 the caller gets the start rectangle back, recognizable by its Min lying above its
    // Max.
    for (int i = 0; i < n; ++i) qoComPmnx(r, &pts[i]);
}

// Orderings

int CDPointArray::SortArray(DPoint* pts, int n, double angle) {
    // Orders the points by their projection on the direction given by angle; with cosine 1 and
    // sine 0 that is plain order by x. Fewer than two points give 0, the same result as a failure.
    if (pts == nullptr || n < 2) return 0;
    const double ca = cosd(angle);
    const double sa = sind(angle);
    return SortByKey(
        pts, n, [&](const DPoint& p) { return p.x * ca + p.y * sa; }, false);
}

int CDPointArray::SortArray(DPoint* pts, int n, const DPoint* c, double start, int cw) {
    // Orders the points by their direction around c, beginning at start. The keys lie in one full
    // turn from start to end; the clockwise order uses the same keys and sorts them descending.
    if (pts == nullptr || n < 2) return 0;
    start = cad::calc::NearTurn(start);
    while (start < 0.0) start += 360.0;
    while (start > 360.0) start -= 360.0;
    const double end = start + 360.0;
    const DPoint centre = *c;
    auto key = [&](const DPoint& p) {
        const double dx = p.x - centre.x;
        const double dy = p.y - centre.y;
        // A point on the centre has no direction and is treated as lying on the start ray.
        double k = ZERO(dx) && ZERO(dy) ? start : atan2d(dy, dx);
        // Directions must fall in the one turn to be comparable: with start 90 the turn is 90 to
        // 450, and a direction of -45 corresponds to 315 in it.
        if (k < start || k > end) qoCalAngleCorrect(start, end, 0.0, &k);
        // The tolerance of radius 0 is the error distance taken as degrees.
        if (cw != 0) {
            // The start ray is both ends of the turn. The descending sort needs its points at end,
            // the ascending one at start, so that in either case they come first.
            if (ZEROANGLE(k - start, 0.0)) k = end;
        } else {
            if (ZEROANGLE(k - end, 0.0)) k = start;
        }
        return k;
    };
    return SortByKey(pts, n, key, cw != 0);
}

int CDPointArray::SortArray(DPoint* pts, int n, const DtPolyLine* path, int forward) {
    // Orders the points by their distance along the path. On the path (0, 0), (10, 0), (10, 5) the
    // point (10, 2) gets 10 + 2 = 12. Backward order negates the keys instead of sorting
    // descending.
    if (pts == nullptr || path == nullptr || n <= 1) return 0;
    const DPoint* vertices = path->Points;
    const int count = path->Count;
    if (vertices == nullptr || count <= 1) return 0;
    const double sign = forward != 0 ? 1.0 : -1.0;
    auto key = [&](const DPoint& p) {
        double along = 0.0;
        for (int k = 1; k < count; ++k) {
            const DtLine segment{vertices[k - 1], vertices[k]};
            // The first segment that contains the point decides, which matters where a path
            // crosses or touches itself.
            if (qoCalOnlin2(&segment, &p)) return sign * (along + Distance(vertices[k - 1], p));
            along += Distance(vertices[k - 1], vertices[k]);
        }
        // Such points sort to the end in forward order and, with the sign turned, to the front in
        // backward order.
        return sign * along;  // on no segment: the whole length
    };
    return SortByKey(pts, n, key, false);
}

int CDPointArray::SortArray(DPoint* pts, int n, const DPoint* base, int flags) {
    if (pts == nullptr || n < 2) return 0;
    const double e = qoCalErrDistGet();
    // Copied because base may point into pts, where the swaps below would change it.
    const DPoint b = *base;
    // Whether candidate c replaces the best so far.
    auto replaces = [&](const DPoint& c, const DPoint& best) {
        const double dc = Distance(b, c);
        const double db = Distance(b, best);
        // Distances closer than the error distance count as equal and go on to the tie rules. Such
        // a comparison is not transitive: 0 and 0.6e tie, 0.6e and 1.2e tie, but 0 and 1.2e do
        // not. That breaks what std::sort demands of its comparator, whereas the selection loop
        // below always ends.
        if (std::fabs(dc - db) >= e) return dc < db;
        const double cdx = c.x - b.x, cdy = c.y - b.y;
        const double bdx = best.x - b.x, bdy = best.y - b.y;
        // Bit 0x1 picks the axis for ties. Without it the smaller vertical offset from base wins,
        // then the right-hand point, or the left-hand one with 0x2. With it the smaller horizontal
        // offset wins, then the upper point, or the lower one with 0x4.
        if ((flags & 0x1) == 0) {
            if (std::fabs(c.y - best.y) >= e) return std::fabs(cdy) <= std::fabs(bdy);
            return (flags & 0x2) != 0 ? cdx <= bdx : cdx >= bdx;
        }
        if (std::fabs(c.x - best.x) >= e) return std::fabs(cdx) <= std::fabs(bdx);
        return (flags & 0x4) != 0 ? cdy <= bdy : cdy >= bdy;
    };
    for (int i = 0; i < n; ++i) {
        int best = i;
        for (int j = i + 1; j < n; ++j) {
            if (replaces(pts[j], pts[best])) best = j;
        }
        std::swap(pts[i], pts[best]);
    }
    return 1;
}

int CDPointArray::SortPath(DPoint* pts, int n, long* tags) {
    // Starts at pts[0] and repeatedly goes to the nearest unused point; tags, if given, travel
    // with their points. Earlier choices are not revised, so the path need not be the shortest.
    if (pts == nullptr || n <= 0) return 0;
    std::vector<DPoint> src;
    std::vector<long> srcTags;
    std::vector<char> used;
    try {
        // The output overwrites pts while the search still needs the original points, hence the
        // copies. They are made before anything is written, so running out of memory changes
        // nothing.
        src.assign(pts, pts + n);
        if (tags != nullptr) srcTags.assign(tags, tags + n);
        used.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const double e = qoCalErrDistGet();
    // The nudges are at most a tenth of the error distance, so they matter only between nearly
    // equal distances. For four neighbours at distance 1 with c = 0.001 the values are right
    // 0.999, left 0.9995, above 1.0005 and below 1.001.
    const double c = e / 10.0;
    int current = 0;
    for (int out = 0; out < n; ++out) {
        pts[out] = src[current];
        if (tags != nullptr) tags[out] = srcTags[current];
        used[current] = 1;
        const DPoint& from = src[current];
        double best = kFar;
        int next = -1;
        for (int j = 0; j < n; ++j) {
            if (used[j]) continue;
            const DPoint& p = src[j];
            double d = Distance(p, from);
            // Small nudges order equally distant points: row right, row left, others,
            // column above or level, column below.
            if (std::fabs(p.x - from.x) < e) d += p.y < from.y ? c : c / 2.0;
            if (std::fabs(p.y - from.y) < e) d -= p.x < from.x ? c / 2.0 : c;
            if (d < best) {
                best = d;
                next = j;
            }
        }
        // No point is left after the last one has been placed.
        if (next < 0) break;
        current = next;
    }
    return 1;
}

namespace {

// The exhaustive search over every order of up to ten points.
class ExactTour {
public:
    // All distances are computed once, because the search reads them again and again. The tables
    // have room for ten points, so n must not exceed 10.
    ExactTour(const DPoint* pts, int n, bool closed, CQoSyncUI* ui)
        : m_n(n), m_closed(closed), m_ui(ui), m_e(qoCalErrDistGet()) {
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) m_d[a][b] = Distance(pts[a], pts[b]);
        }
    }

    // Every order that begins with the point first; false when cancelled.
    bool Enumerate(int first) {
        // The used marks are reset, but the best order and its length carry over, so several calls
        // with different first points compete for one result.
        std::fill(std::begin(m_used), std::end(m_used), false);
        m_order[0] = first;
        m_used[first] = true;
        return Visit(1, 0.0);
    }

    // False when the search was cancelled before any order was complete; Best then holds nothing
    // usable.
    bool Found() const { return m_found; }
    const int* Best() const { return m_best; }

private:
    // Extends the order one position at a time and takes each choice back afterwards. There is no
    // pruning: ten points from a fixed start mean 9! = 362,880 orders, and ten possible starts
    // mean 3,628,800.
    bool Visit(int depth, double length) {
        if (depth == m_n) {
            const double total = m_closed ? length + m_d[m_order[m_n - 1]][m_order[0]] : length;
            // A new order must be shorter by more than the error distance. The order 0, 1, 2, ...
            // is visited first when starting from 0, so points that are already well ordered stay
            // as they are.
            if (total < m_bestLength - m_e) {
                m_bestLength = total;
                std::copy(m_order, m_order + m_n, m_best);
                m_found = true;
            }
            return true;
        }
        // With at most ten points the poll below happens at i = 0 alone, so once for each first
        // point; a start that has begun runs to its end.
        for (int i = 0; i < m_n; ++i) {
            // Polled sparingly: before every tenth candidate at the first level.
            if (depth == 1 && i % 10 == 0 && m_ui != nullptr && m_ui->IsCancel()) return false;
            if (m_used[i]) continue;
            m_used[i] = true;
            m_order[depth] = i;
            const bool goOn = Visit(depth + 1, length + m_d[m_order[depth - 1]][i]);
            m_used[i] = false;
            if (!goOn) return false;
        }
        return true;
    }

    int m_n;
    bool m_closed;
    CQoSyncUI* m_ui;
    double m_e;
    double m_d[10][10];
    bool m_used[10];
    int m_order[10];
    int m_best[10];
    double m_bestLength = kFar;
    bool m_found = false;
};

// The local search on a closed tour of more than ten points.
class LocalTour {
public:
    // Keeps the pointer and no copy, so pts must stay unchanged until the search is over.
    LocalTour(const DPoint* pts, int n, CQoSyncUI* ui)
        : m_pts(pts), m_n(n), m_ui(ui), m_e(qoCalErrDistGet()), m_tour(n) {}

    const std::vector<int>& Tour() const { return m_tour; }
    // Takes tour positions, not point indices, and positions past the end wrap around.
    double D(int a, int b) const { return Distance(m_pts[At(a)], m_pts[At(b)]); }

    void NearestNeighbour() {
        std::vector<char> used(static_cast<std::size_t>(m_n), 0);
        m_tour[0] = 0;
        used[0] = 1;
        for (int pos = 1; pos < m_n; ++pos) {
            const DPoint& from = m_pts[m_tour[pos - 1]];
            double best = kFar;
            int next = -1;
            for (int j = 0; j < m_n; ++j) {
                if (used[j]) continue;
                const double d = Distance(from, m_pts[j]);
                // A later point must be nearer by more than the error distance, so near ties go to
                // the lower index.
                if (d < best - m_e) {
                    best = d;
                    next = j;
                }
            }
            m_tour[pos] = next;
            used[next] = 1;
        }
    }

    // 2-opt passes, then segment moves when 2-opt finds nothing, until neither improves
    // or ui asks to stop.
    void Improve() {
        // s carries the position where the next scan begins from one pass to the next. Each
        // accepted change shortens the tour by more than the error distance, so the loop cannot
        // return to an earlier tour and comes to an end.
        int s = 0;
        for (;;) {
            int found = TwoOpt(s);
            if (found < 0) return;
            // After any success 2-opt runs again; segment moves are tried only once a full 2-opt
            // scan finds nothing.
            if (found > 0) continue;
            found = SegmentMove(s);
            if (found <= 0) return;
        }
    }

private:
    // The scans run past m_n instead of wrapping their own counters; the remainder maps a position
    // back and requires it not to be negative.
    int At(int pos) const { return m_tour[static_cast<std::size_t>(pos % m_n)]; }
    int& Slot(int pos) { return m_tour[static_cast<std::size_t>(pos % m_n)]; }
    bool Cancelled(int i) const { return i % 50 == 0 && m_ui != nullptr && m_ui->IsCancel(); }

    // The first improving exchange from position s on is applied: 1; nothing: 0;
    // cancelled: -1.
    int TwoOpt(int& s) {
        for (int i = s; i < s + m_n; ++i) {
            if (Cancelled(i)) return -1;
            // The range leaves out edges that share a point with the edge i to i+1, for which an
            // exchange changes nothing.
            for (int j = i + 2; j <= i + m_n - 2; ++j) {
                // Replaces the edges i to i+1 and j to j+1 by i to j and i+1 to j+1; the other
                // edges keep their length, so four distances give the whole change.
                const double delta = D(i, j) + D(i + 1, j + 1) - D(i, i + 1) - D(j, j + 1);
                if (delta < -m_e) {
                    // Reversing positions i+1 to j carries out the exchange: with i = 0 and j = 3
                    // the tour 0 1 2 3 4 becomes 0 3 2 1 4.
                    for (int a = i + 1, b = j; a < b; ++a, --b) std::swap(Slot(a), Slot(b));
                    s = (i + 1) % m_n;
                    return 1;
                }
            }
        }
        return 0;
    }

    int SegmentMove(int& s) {
        // Takes one to three points after position i out of the tour and puts them between j and
        // j+1. With i = 0, len 2 and j = 4, the tour 0 1 2 3 4 5 becomes 0 3 4 2 1 5 reversed or 0
        // 3 4 1 2 5 straight. In either case three edges go and three new ones come.
        for (int i = s; i < s + m_n; ++i) {
            if (Cancelled(i)) return -1;
            for (int len = 1; len <= 3; ++len) {
                for (int j = i + len + 1; j <= i + m_n - 2; ++j) {
                    const double old = D(i, i + 1) + D(i + len, i + len + 1) + D(j, j + 1);
                    const double reversed = D(i, i + len + 1) + D(j, i + len) + D(i + 1, j + 1);
                    if (reversed - old < -m_e) {
                        Move(i, len, j, true);
                        s = (i + 1) % m_n;
                        return 1;
                    }
                    // A single point reads the same both ways, so only longer segments need the
                    // second test.
                    if (len > 1) {
                        const double straight = D(i, i + len + 1) + D(j, i + 1) + D(i + len, j + 1);
                        if (straight - old < -m_e) {
                            Move(i, len, j, false);
                            s = (i + 1) % m_n;
                            return 1;
                        }
                    }
                }
            }
        }
        return 0;
    }

    // The points after the segment i+1 .. i+len up to position j move up by len
    // positions; the segment follows them, reversed or in its own order.
    void Move(int i, int len, int j, bool reverse) {
        // The segment is saved first because the shift overwrites its slots. The shift runs
        // upward, so each position is read before something is written to it.
        int segment[3];
        for (int k = 0; k < len; ++k) segment[k] = At(i + 1 + k);
        for (int p = i + len + 1; p <= j; ++p) Slot(p - len) = At(p);
        for (int k = 0; k < len; ++k) {
            Slot(j - len + 1 + k) = reverse ? segment[len - 1 - k] : segment[k];
        }
    }

    // Borrowed from the caller, not owned.
    const DPoint* m_pts;
    int m_n;
    CQoSyncUI* m_ui;
    double m_e;
    std::vector<int> m_tour;  // point index at each tour position
};

// Writes the points in the given order.
void Rearrange(DPoint* pts, const std::vector<DPoint>& src, const int* order, int n) {
    // src must be a separate copy, since writing pts[k] could otherwise destroy a point still to
    // be read.
    for (int k = 0; k < n; ++k) pts[k] = src[static_cast<std::size_t>(order[k])];
}

}  // namespace

int CDPointArray::SortArrayLocalSearch(DPoint* pts, int n, int type, CQoSyncUI* ui) {
    // Checked before the pointer, so an empty request succeeds even with pts null.
    if (n <= 1) return 1;
    if (pts == nullptr) return 0;
    // Type 2 asks for an open path, whose ends are not joined; any other type is treated as a
    // closed tour.
    const bool open = type == 2;
    std::vector<DPoint> src;
    try {
        src.assign(pts, pts + n);
        if (n <= 10) {
            ExactTour search(pts, n, !open, ui);
            if (open) {
                // An open path may begin at any point, so all starts are tried. A closed tour has
                // the same length from wherever it is read, so starting at point 0 is enough.
                for (int first = 0; first < n; ++first) {
                    if (!search.Enumerate(first)) break;
                }
            } else {
                search.Enumerate(0);
            }
            // After an early cancel there may be no complete order, and pts then keeps its
            // original one.
            if (search.Found()) Rearrange(pts, src, search.Best(), n);
        } else {
            LocalTour search(pts, n, ui);
            search.NearestNeighbour();
            search.Improve();
            std::vector<int> tour = search.Tour();
            if (type == 1) {
                // Rotated so that the point that was first comes first again.
                int k = 0;
                while (k < n && !cad::calc::SamePoint(src[tour[k]], src[0])) ++k;
                // The rotation is needed because the exchanges wrap around the end and can move
                // point 0 away from position 0.
                if (k < n) std::rotate(tour.begin(), tour.begin() + k, tour.end());
            } else if (open) {
                // Cut at the longest edge; the closing edge is the first candidate and a
                // later edge replaces it only when strictly longer.
                double longest = Distance(src[tour[n - 1]], src[tour[0]]);
                int cut = n - 1;
                for (int k = 0; k < n - 1; ++k) {
                    const double d = Distance(src[tour[k]], src[tour[k + 1]]);
                    if (d > longest) {
                        longest = d;
                        cut = k;
                    }
                }
                // The point after the cut comes first and the point before it last: cut 4 brings
                // position 5 to the front. The closing edge has cut n - 1, which gives a shift of
                // 0 and leaves the tour as it is.
                std::rotate(tour.begin(), tour.begin() + (cut + 1) % n, tour.end());
            }
            Rearrange(pts, src, tour.data(), n);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // A cancelled search reports 0 even though pts may already hold the best order found so far,
    // so 0 does not mean that the points are unchanged.
    return ui != nullptr && ui->IsCancel() ? 0 : 1;
}
