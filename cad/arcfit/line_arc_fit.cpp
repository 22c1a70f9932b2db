/*
 * Turns a row of points into line and circular-arc segments, and samples ellipses into such rows.
 * The fitter is greedy: from the current start it finds how far one line reaches and how far one
 * arc reaches, writes the arc only if it gets further, and starts again at the end of what it
 * wrote. Segments are fixed-size byte records in a movable global block, written by SegmentWriter
 * and decoded by QoadReadSegment, so the offsets in the two must stay in step. Angles in the
 * interfaces and records are in degrees. The extern "C" functions mostly forward to the others,
 * but the three-point circle that the fitter depends on is computed among them.
 */
#include "cad/arcfit/line_arc_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using platform::win::GHND;
using platform::win::GlobalAlloc;
using platform::win::GlobalFree;
using platform::win::GlobalLock;
using platform::win::GlobalReAlloc;
using platform::win::GlobalUnlock;
using platform::win::GPTR;
using platform::win::HGLOBAL;

constexpr double kDegree = 0.017453292519943295;
constexpr double kRadian = 57.29577951308232;
constexpr double kPi = 3.141592653589793;
// More steps than any drawing needs: a bound for absurd radius-to-tolerance ratios.
constexpr double kMaxSteps = 100000.0;

struct Point {
    double x, y;
};

// The angle of the direction (dx, dy) in [0, 360); 0 for no direction.
double DirectionAngle(double dy, double dx) {
    if (dx == 0.0 && dy == 0.0) return 0.0;
    double a = std::atan2(dy, dx) * kRadian;
    // atan2 answers from -180 to 180, so straight down, -90, becomes 270.
    if (a < 0.0) a += 360.0;
    return a;
}

double Distance(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// 0 when the arc from `first` through `middle` to `last` turns counter-clockwise about
// the centre, 1 when clockwise.
std::int32_t ArcDirection(const Point& first, const Point& centre, const Point& last, const Point& middle) {
    const double f = DirectionAngle(first.y - centre.y, first.x - centre.x);
    const double m = DirectionAngle(middle.y - centre.y, middle.x - centre.x);
    const double l = DirectionAngle(last.y - centre.y, last.x - centre.x);
    // Three equal directions tell nothing about the turn and count as counter-clockwise.
    if (std::fabs(f - m) < 1e-6 && std::fabs(m - l) < 1e-6) return 0;
    // Angles 10, 50, 100 add up (90 = 40 + 50), and rising means counter-clockwise. For 350, 10,
    // 30 the sum is 360 against 320, so the arc passes through 0 and the falling numbers still
    // mean counter-clockwise.
    const bool between = std::fabs(std::fabs(l - f) - (std::fabs(m - f) + std::fabs(m - l))) < 1e-6;
    // Off the numeric way between them the answer turns over, also when first and last
    // angle are one (a whole turn).
    const bool ccw = between ? f < l : !(f < l);
    return ccw ? 0 : 1;
}

// Appends records to a list it only borrows. A list that already has a block is continued after
// its last record. The count rises only once a record is fully copied, so a failed append leaves
// the earlier records readable.
class SegmentWriter {
public:
    SegmentWriter(QoadSegmentList& list, std::int32_t initialCapacity) : list_(list) {
        if (list_.block == nullptr) {
            list_.reserved = std::max<std::int32_t>(initialCapacity, 1);
            list_.block = GlobalAlloc(GHND, static_cast<std::size_t>(list_.reserved) * kQoadSegmentBytes);
            // The constructor cannot report the failure; Append does so at the first write,
            // because the block is still null.
            if (list_.block == nullptr) list_.reserved = 0;
        }
    }

    bool Line(const Point& a, const Point& b) {
        // Zeroed first, because a line's fields end at byte 36 while an arc's run to byte 48; the
        // rest of a line record is thus zero.
        unsigned char bytes[kQoadSegmentBytes] = {};
        Put(bytes, 0, kQoadLineSegment);
        Put(bytes, 4, a.x);
        Put(bytes, 12, a.y);
        Put(bytes, 20, b.x);
        Put(bytes, 28, b.y);
        return Append(bytes);
    }

    bool Arc(std::int32_t direction, const Point& centre, double radius, double first, double last) {
        unsigned char bytes[kQoadSegmentBytes] = {};
        Put(bytes, 0, kQoadArcSegment);
        Put(bytes, 4, direction);
        Put(bytes, 8, centre.x);
        Put(bytes, 16, centre.y);
        Put(bytes, 24, radius);
        Put(bytes, 32, first);
        Put(bytes, 40, last);
        return Append(bytes);
    }

private:
    template <class T>
    static void Put(unsigned char* bytes, int at, T value) {
        // Copied bytewise because a line's doubles start at offset 4 and so are not aligned for
        // direct access.
        std::memcpy(bytes + at, &value, sizeof value);
    }

    bool Append(const unsigned char* bytes) {
        if (list_.block == nullptr) return false;
        if (list_.count >= list_.reserved) {
            const std::int32_t grown = list_.reserved + 10;
            // Kept in a separate variable: when reallocation fails the old block is still valid
            // and must stay in the list.
            HGLOBAL block = GlobalReAlloc(list_.block, static_cast<std::size_t>(grown) * kQoadSegmentBytes, GHND);
            if (block == nullptr) return false;
            list_.block = block;
            list_.reserved = grown;
        }
        // The block is movable, so its address is fetched after any growth and used only until the
        // unlock.
        auto* base = static_cast<unsigned char*>(GlobalLock(list_.block));
        if (base == nullptr) return false;
        std::memcpy(base + static_cast<std::size_t>(list_.count) * kQoadSegmentBytes, bytes, kQoadSegmentBytes);
        GlobalUnlock(list_.block);
        ++list_.count;
        return true;
    }

    QoadSegmentList& list_;
};

}  // namespace

// Returns -1 when a and b are less than 0.001 apart, leaving foot untouched and the distance 0; 1
// when the foot lies beyond the ends of ab; otherwise 0.
std::int32_t qoadPerpendicularFoot(const double a[2], const double b[2], const double p[2], double foot[2],
                                   double* distance) {
    if (distance) *distance = 0.0;
    const double bx = b[0] - a[0], by = b[1] - a[1];
    const double length2 = bx * bx + by * by;
    if (length2 < 0.000001) return -1;
    // For a = (0,0), b = (10,0), p = (4,3), t is -30 / 100 = -0.3, which gives distance 10 * 0.3 =
    // 3 and foot (4,0).
    const double t = ((p[0] - a[0]) * by - (p[1] - a[1]) * bx) / length2;
    if (distance) *distance = std::sqrt(length2) * std::fabs(t);
    const double fx = p[0] - by * t;
    const double fy = p[1] + bx * t;
    foot[0] = fx;
    foot[1] = fy;
    // The vectors from the foot to a and b point opposite ways when it lies between them: foot
    // (4,0) gives 4 * -6 = -24, so 0, while foot (12,0) gives 12 * 2 = 24, so 1.
    const double dot = (fx - a[0]) * (fx - b[0]) + (fy - a[1]) * (fy - b[1]);
    return dot > 0.000001 ? 1 : 0;
}

std::int32_t qoadSampleEllipseArc(double a, double b, const double centre[2], double rotation, double tolerance,
                                  double from, double to, QoadPointList* out) {
    if (out == nullptr) return 0;
    // Frees the previous points, so the list must have been initialised before the call, and every
    // later failure leaves it empty.
    qoadFreePointList(out);
    // The larger radius always lies along the rotation direction, whichever argument it came in.
    const double larger = std::max(a, b);
    const double smaller = std::min(a, b);
    double steps = 72.0;
    if (tolerance > 0.0) {
        // The tolerance acts as the spacing along a circle of the larger radius: radius 10 and
        // tolerance 1 give trunc(63.83) = 63 steps. With no positive tolerance there are 72 steps
        // of 5 degrees.
        steps = std::trunc((2.0 * kPi * larger + 0.999) / tolerance);
        if (!(steps >= 1.0)) steps = 8.0;  // also NaN
        steps = std::min(steps, kMaxSteps);
    }
    const int n = static_cast<int>(steps);
    const double step = 360.0 / n;
    const bool whole = to - from == 360.0;
    int capacity = n + 1;
    if (!whole) {
        const double range = to - from;
        const double needed = range > 0.0 ? std::ceil(range / step) + 1.0 : 1.0;
        // Tested as a double before the cast to int, so a huge or infinite range is refused
        // instead of overflowing.
        if (!(needed <= kMaxSteps + 1.0)) return 0;
        capacity = std::max(capacity, static_cast<int>(needed) + 1);
    }
    auto* pairs = static_cast<double*>(GlobalAlloc(GPTR, static_cast<std::size_t>(capacity) * 2 * sizeof(double)));
    if (pairs == nullptr) return 0;
    const double cr = std::cos(rotation * kDegree), sr = std::sin(rotation * kDegree);
    int count = 0;
    auto put = [&](double angle) {
        const double ca = std::cos(angle * kDegree), sa = std::sin(angle * kDegree);
        pairs[2 * count] = centre[0] + larger * ca * cr - smaller * sa * sr;
        pairs[2 * count + 1] = centre[1] + larger * ca * sr + smaller * sa * cr;
        ++count;
    };
    if (whole) {
        // The closing point is copied from the first instead of computed at the end angle, so the
        // ring closes exactly.
        for (int i = 0; i < n; ++i) put(from + i * step);
        pairs[2 * count] = pairs[0];
        pairs[2 * count + 1] = pairs[1];
        ++count;
    } else {
        for (int i = 0; count < capacity; ++i) {
            double angle = from + i * step;
            // The last sample is pulled back onto the end angle: 0 to 12 in steps of 5 gives 0, 5,
            // 10, 12. If the end is below the start, the first sample is already pulled there and
            // is the only one.
            if (angle - to >= 1e-6) angle = to;
            put(angle);
            if (angle >= to - 1e-6) break;
        }
    }
    out->count = count;
    out->capacity = capacity;
    out->points = pairs;
    return 1;
}

// Releases the points but not the list structure, and resets it so that a second call finds
// nothing to free.
void qoadFreePointList(QoadPointList* list) {
    if (list == nullptr) return;
    if (list->points) GlobalFree(list->points);
    list->count = 0;
    list->capacity = 0;
    list->points = nullptr;
}

// Returns 0 for missing input, fewer than two points or a failed write; segments written before
// the failure stay in the output list.
std::int32_t qoadFitArcsToPoints(std::int32_t mode, double tolerance, QoadPointList* points, void*,
                                 QoadSegmentList* out) {
    if (points == nullptr || out == nullptr || points->points == nullptr || points->count < 2) return 0;
    const int n = points->count;
    auto P = [&](int i) { return Point{points->points[2 * i], points->points[2 * i + 1]}; };
    SegmentWriter writer(*out, n / 2);
    const double t = tolerance;
    int s = 0;
    // Each pass moves s forward by at least one point, since a line to the next point is always
    // possible. The next segment starts at the point where the last one ended, so the pieces join.
    while (s < n - 1) {
        // The longest run of points that a line from P(s) serves.
        const Point ps = P(s);
        const double a0 = DirectionAngle(P(s + 1).y - ps.y, P(s + 1).x - ps.x);
        int lineEnd = s + 1;
        if (s + 1 < n - 1) {
            double largest = 0.0;
            int exact = -1;
            for (int e = s + 2;; ++e) {
                const Point pe = P(e);
                const double a[2] = {ps.x, ps.y}, b[2] = {pe.x, pe.y};
                bool far = false;
                for (int k = s + 1; k < e; ++k) {
                    const Point pk = P(k);
                    const double p[2] = {pk.x, pk.y};
                    double foot[2], d = 0.0;
                    qoadPerpendicularFoot(a, b, p, foot, &d);
                    // Carried over from one end point to the next, so it holds the largest
                    // distance seen for this start.
                    largest = std::max(largest, d);
                    if (d >= 0.5 * t) {
                        far = true;
                        break;
                    }
                }
                // Keeps a straight run from swallowing the beginning of a curve. With tolerance 1
                // and points (0,0), (1,0), (2,0), (3,0), (4,0.1), the last is well within
                // tolerance, yet the line ends at (3,0). It comes before the test of "far" so that
                // the straight run wins there too.
                if (exact >= 0 && largest >= 1e-6) {
                    lineEnd = exact;
                    break;
                }
                if (far) {
                    lineEnd = e - 1;
                    break;
                }
                if (std::fabs(DirectionAngle(pe.y - ps.y, pe.x - ps.x) - a0) < 1e-6) exact = e;
                if (e == n - 1) {
                    lineEnd = e;
                    break;
                }
            }
        }
        // Any mode but 0 yields lines only.
        if (mode != 0) {
            if (!writer.Line(ps, P(lineEnd))) return 0;
            s = lineEnd;
            continue;
        }
        // The longest run that one circular arc from P(s) serves.
        int arcEnd = -1;
        Point arcCentre{};
        double arcRadius = 0.0;
        double polyLength = Distance(ps, P(s + 1));
        for (int e = s + 2; e <= n - 1; ++e) {
            // Added before the circle is computed, so ends skipped because they make no circle
            // still count towards the length.
            polyLength += Distance(P(e - 1), P(e));
            const double first[2] = {ps.x, ps.y}, middle[2] = {P(s + 1).x, P(s + 1).y}, last[2] = {P(e).x, P(e).y};
            double centre[2], r, angles[2];
            // Points that are not numbers make no circle either.
            if (qoCalArc3pCenter(first, middle, last, centre, &r, angles) != 0 || !std::isfinite(r)) continue;
            const Point c{centre[0], centre[1]};
            auto off = [&](const Point& q) { return std::fabs(Distance(q, c) - r); };
            auto mid = [&](const Point& p, const Point& q) { return Point{(p.x + q.x) / 2, (p.y + q.y) / 2}; };
            bool fits = true;
            // A coarse limit for the chord midpoints: a third of the polyline's length so far, but
            // at least ten tolerances.
            const double chordLimit = std::max(polyLength / 3.0, 10.0 * t);
            for (int k = s + 1; k < e && fits; ++k) {
                if (off(P(k)) > t || off(mid(P(k - 1), P(k))) > chordLimit) fits = false;
            }
            // Three points always lie on their own circle, so the vertex test proves nothing here
            // and the midpoints decide. The corner (0,0), (10,0), (10,10) has radius 7.07 about
            // (5,5); the midpoint (5,0) is 2.07 off, so with tolerance 0.1 it stays two lines.
            if (fits && e == s + 2) {
                fits = off(mid(ps, P(s + 1))) <= 1.75 * t && off(mid(P(s + 1), P(e))) <= 1.75 * t;
            }
            // The first end that does not fit stops the search, whereas one that makes no circle
            // is merely passed over.
            if (!fits) break;
            arcEnd = e;
            arcCentre = c;
            arcRadius = r;
        }
        // A tie goes to the line, and arcEnd is still -1 if no arc fitted. Radii that are nearly
        // zero or enormous also fall back to the line.
        if (arcEnd <= lineEnd || arcRadius < 1e-6 || arcRadius > 999999999.0) {
            if (!writer.Line(ps, P(lineEnd))) return 0;
            s = lineEnd;
            continue;
        }
        const Point pe = P(arcEnd);
        const std::int32_t direction = ArcDirection(ps, arcCentre, pe, P(s + (arcEnd - s) / 2));
        // The angles are taken anew in travel order, because those from qoCalArc3pCenter are
        // swapped for clockwise turns; the direction is stored beside them.
        const double first = DirectionAngle(ps.y - arcCentre.y, ps.x - arcCentre.x);
        const double last = DirectionAngle(pe.y - arcCentre.y, pe.x - arcCentre.x);
        if (!writer.Arc(direction, arcCentre, arcRadius, first, last)) return 0;
        s = arcEnd;
    }
    return 1;
}

QoadSegmentList* qoadNewSegmentList() {
    // GPTR zeroes the memory, so the list starts with a null block, which tells SegmentWriter to
    // allocate one. The result is null if the allocation fails.
    auto* list = static_cast<QoadSegmentList*>(GlobalAlloc(GPTR, sizeof(QoadSegmentList)));
    return list;
}

void qoadFreeSegmentList(QoadSegmentList* list) {
    if (list == nullptr) return;
    // The block goes first because its handle is stored in the list freed next.
    if (list->block) GlobalFree(list->block);
    GlobalFree(list);
}

bool QoadReadSegment(const QoadSegmentList* list, std::int32_t i, QoadSegment* out) {
    // On failure the output is left as it was.
    if (list == nullptr || out == nullptr || i < 0 || i >= list->count || list->block == nullptr) return false;
    const auto* base = static_cast<const unsigned char*>(GlobalLock(list->block));
    if (base == nullptr) return false;
    const unsigned char* bytes = base + static_cast<std::size_t>(i) * kQoadSegmentBytes;
    auto get = [bytes](int at, auto& value) { std::memcpy(&value, bytes + at, sizeof value); };
    *out = QoadSegment{};
    get(0, out->type);
    // Every type other than a line is decoded as an arc.
    if (out->type == kQoadLineSegment) {
        get(4, out->startX);
        get(12, out->startY);
        get(20, out->endX);
        get(28, out->endY);
    } else {
        get(4, out->direction);
        get(8, out->centerX);
        get(16, out->centerY);
        get(24, out->radius);
        get(32, out->startAngle);
        get(40, out->endAngle);
    }
    GlobalUnlock(list->block);
    return true;
}

extern "C" {

double qoadSinDeg(double angle) {
    return std::sin(angle * kDegree);
}

double qoadCosDeg(double angle) {
    return std::cos(angle * kDegree);
}

double qoadCalcAngle(double dy, double dx) {
    return DirectionAngle(dy, dx);
}

// Returns 1 without touching the outputs when the points are nearly in line. For (1,0), (0,1),
// (-1,0) cross is 2, the centre (0,0), the radius 1 and the angles 0 and 180.
std::int32_t qoCalArc3pCenter(const double first[2], const double middle[2], const double last[2],
                              double centre[2], double* radius, double angles[2]) {
    const double ax = middle[0] - first[0], ay = middle[1] - first[1];
    const double bx = last[0] - first[0], by = last[1] - first[1];
    const double cross = ax * by - ay * bx;
    if (std::fabs(cross) < 1e-6) return 1;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    const double ux = (by * a2 - ay * b2) / (2.0 * cross);
    const double uy = (ax * b2 - bx * a2) / (2.0 * cross);
    centre[0] = first[0] + ux;
    centre[1] = first[1] + uy;
    *radius = std::hypot(ux, uy);
    const double a = DirectionAngle(first[1] - centre[1], first[0] - centre[0]);
    const double b = DirectionAngle(last[1] - centre[1], last[0] - centre[0]);
    // Points turning counter-clockwise lie on the arc that runs counter-clockwise from the
    // first to the last; turning clockwise, the way round from the last passes the middle.
    angles[0] = cross > 0 ? a : b;
    angles[1] = cross > 0 ? b : a;
    return 0;
}

std::int32_t qoadProjectPoint(const double a[2], const double b[2], const double p[2], double foot[2],
                              double* distance) {
    return qoadPerpendicularFoot(a, b, p, foot, distance);
}

// The step goes in as the tolerance, so it is a spacing along the curve and not an angle.
std::int32_t qoadSampleEllipse(double r1, double r2, const double centre[2], double rotation, double step,
                               double start, double end, QoadPointTable* table) {
    return qoadSampleEllipseArc(r1, r2, centre, rotation, step, start, end, table);
}

QoadPieceTable* qoadCreatePieceTable() {
    return qoadNewSegmentList();
}

// Frees the table itself as well, so the pointer must not be used again; qoadClearPointTable only
// empties its table.
void qoadFreePieceTable(QoadPieceTable* table) {
    qoadFreeSegmentList(table);
}

void qoadClearPointTable(QoadPointTable* table) {
    qoadFreePointList(table);
}

// The centre is the second argument and the middle point the last, so the order is not that along
// the arc.
std::int32_t qoadArcDirection(const double first[2], const double centre[2], const double last[2],
                              const double middle[2]) {
    return ArcDirection({first[0], first[1]}, {centre[0], centre[1]}, {last[0], last[1]}, {middle[0], middle[1]});
}

std::int32_t qoadFitLinesArcs(std::int32_t option, double tolerance, QoadPointTable* points, QoadPieceTable* pieces) {
    return qoadFitArcsToPoints(option, tolerance, points, nullptr, pieces);
}

}  // extern "C"
