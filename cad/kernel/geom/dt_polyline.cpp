/*
 * Keeps a list of points with condition flags and answers geometric questions about the segments
 * between them. m_points owns the coordinates and m_head holds the count and the flags; methods
 * here that change the number of points call Sync, so that m_head.Count can be relied on
 * afterwards. Lengths, distances and on-line checks walk the segments through GetDtLine, from
 * index 0 until it returns 0, and so share its view of where a polyline ends and whether it
 * closes. Crossings with whole elements go to the calculation functions through a Record of the
 * current points.
 */
#include "cad/kernel/geom/dt_polyline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/kernel/calc/angles.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/extents.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/polylines.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/transforms.h"
#include "cad/kernel/calc/trig.h"
#include "cad/kernel/geom/dt_line.h"
#include "cad/kernel/geom/segment_distance.h"
#include "cad/kernel/geom/st_line.h"

using cad::calc::SamePoint;

namespace {

constexpr double kFar = 1.7e308;  // the start of every nearest-candidate search
// Two masks for two ways of copying a condition: SetDt keeps just these three flags, while
// operator= keeps the low 12 bits.
constexpr std::uint16_t kFlagBits = kDtPolyClosed | kDtPolyArea | kDtPolyApprox;
constexpr std::uint16_t kLow12Bits = 0x0FFF;

}  // namespace

CDtPolyLine::CDtPolyLine() noexcept : m_head{0, nullptr, 0} {}

CDtPolyLine::CDtPolyLine(const DPoint* p, int n, int closed) : m_head{0, nullptr, 0} {
    SetDt(p, n, closed);
}

// The condition must be 0 before SetDt runs, because the rectangle form only adds the closed flag
// to what is there.
CDtPolyLine::CDtPolyLine(const DRect* r) : m_head{0, nullptr, 0} {
    SetDt(r);
}

CDtPolyLine::CDtPolyLine(const CDtPolyLine& src) : m_head{0, nullptr, 0} {
    SetDt(src);
}

CDtPolyLine::CDtPolyLine(const DtPolyLine& src) : m_head{0, nullptr, 0} {
    SetDt(&src);
}

CDtPolyLine::CDtPolyLine(const DtPolyLine* src) : m_head{0, nullptr, 0} {
    SetDt(src);
}

CDtPolyLine::~CDtPolyLine() = default;

// Replaces all points; a count of 0 or less, or a null source, leaves the polyline empty. The
// condition is left to the caller.
void CDtPolyLine::CopyPoints(const DPoint* p, int n) {
    const DPoint* own = m_points;
    // The source may lie inside this polyline's own array, for instance when it comes from
    // GetDtPolyLine. RemoveAll would then destroy the points before Append reads them, so they go
    // through a copy.
    if (n > 0 && p != nullptr && own != nullptr && p >= own && p < own + m_points.GetCount()) {
        const CDPointArray copy(p, n);  // a record of its own points
        m_points.Copy(copy);
    } else {
        m_points.RemoveAll();
        if (n > 0 && p != nullptr) m_points.Append(p, n);
    }
    // The array may have moved its points, so the old address is dropped; GetDtPolyLine sets it
    // again on request.
    m_head.Points = nullptr;
    Sync();
}

void CDtPolyLine::TakePoints(const CDPointArray& pts) {
    if (&pts != &m_points) m_points.Copy(pts);
    m_head.Points = nullptr;
    Sync();
}

CDtPolyLine& CDtPolyLine::operator=(const CDtPolyLine& src) {
    if (&src == this) {
        // Self-assignment has no points to copy but still cuts the condition to its low 12 bits,
        // as a copy from another polyline does.
        m_head.Condition &= kLow12Bits;
        return *this;
    }
    TakePoints(src.m_points);
    m_head.Condition = static_cast<std::uint16_t>(src.m_head.Condition & kLow12Bits);
    return *this;
}

CDtPolyLine& CDtPolyLine::operator=(const DtPolyLine& src) {
    // src may be this object's own head, which CopyPoints rewrites, so its values are held in a
    // local record first.
    const DtPolyLine s = src;
    CopyPoints(s.Points, s.Count);
    m_head.Condition = static_cast<std::uint16_t>(s.Condition & kLow12Bits);
    return *this;
}

// The condition is replaced as a whole: other flags are lost and only the closed flag can be set.
void CDtPolyLine::SetDt(const DPoint* p, int n, int closed) {
    CopyPoints(p, n);
    m_head.Condition = closed != 0 ? kDtPolyClosed : 0;
}

void CDtPolyLine::SetDt(const DRect* r) {
    // The corners run counter-clockwise from Min, so a rectangle with Min below Max has a positive
    // GetArea.
    const DRect b = *r;
    const DPoint corners[4] = {
        {b.Min.x, b.Min.y}, {b.Max.x, b.Min.y}, {b.Max.x, b.Max.y}, {b.Min.x, b.Max.y}};
    CopyPoints(corners, 4);
    // Unlike the point form, this adds to the condition, so an area flag set earlier survives.
    m_head.Condition |= kDtPolyClosed;
}

void CDtPolyLine::SetDt(const CDtPolyLine& src) {
    if (&src != this) TakePoints(src.m_points);
    m_head.Condition = static_cast<std::uint16_t>(src.m_head.Condition & kFlagBits);
}

void CDtPolyLine::SetDt(const DtPolyLine* src) {
    const DtPolyLine s = *src;
    CopyPoints(s.Points, s.Count);
    m_head.Condition = static_cast<std::uint16_t>(s.Condition & kFlagBits);
}

// The address is refreshed on each call because the array can move its points when it changes. The
// result is the head itself, so a caller should not keep it across a change of the polyline.
const DtPolyLine* CDtPolyLine::GetDtPolyLine() const noexcept {
    m_head.Points = const_cast<DPoint*>(static_cast<const DPoint*>(m_points));
    return &m_head;
}

void CDtPolyLine::GetDt(DtPolyLine* out) const noexcept {
    *out = Record();
}

// Builds a separate head that shares the points without copying them; it is valid only until the
// array changes.
DtPolyLine CDtPolyLine::Record() const noexcept {
    return DtPolyLine{m_points.GetCount(),
                      const_cast<DPoint*>(static_cast<const DPoint*>(m_points)), m_head.Condition};
}

int CDtPolyLine::operator==(const CDtPolyLine& pl) const noexcept {
    return *this == *pl.GetDtPolyLine();
}

// Equality is exact here, unlike for CDtPoint: count, condition and the bytes of the coordinates
// must agree, so points within the error distance of each other still differ, and so do 0.0 and
// -0.0. Two empty polylines with the same condition are equal whatever their point addresses.
int CDtPolyLine::operator==(const DtPolyLine& pl) const noexcept {
    const DtPolyLine o = pl;
    if (o.Count != m_head.Count || o.Condition != m_head.Condition) return 0;
    if (o.Count <= 0) return 1;
    const DPoint* mine = m_points;
    if (mine == o.Points) return 1;
    if (mine == nullptr || o.Points == nullptr) return 0;
    return std::memcmp(mine, o.Points, sizeof(DPoint) * static_cast<std::size_t>(o.Count)) == 0 ? 1
                                                                                                : 0;
}

void CDtPolyLine::SetCount(int n) {
    m_points.SetSize(n);
    Sync();
}

int CDtPolyLine::GetPoint(int i, DPoint* out) const {
    if (i < 0 || i >= m_head.Count) return 0;
    *out = m_points[i];
    return 1;
}

void CDtPolyLine::SetPoint(int i, const DPoint* p) {
    // p may refer to one of this polyline's own points, and Add can move them, so the value is
    // taken first.
    const DPoint q = *p;
    // An index outside the list, negative ones included, appends the point instead of failing.
    if (i < 0 || i >= m_head.Count) {
        m_points.Add(q);
    } else {
        m_points[i] = q;
    }
    Sync();
}

void CDtPolyLine::InsertPoint(int i, const DPoint* p) {
    m_points.InsertAt(i, *p);
    Sync();
}

int CDtPolyLine::DelPoint(int i) {
    if (i < 0 || i >= m_points.GetCount()) return 0;
    m_points.RemoveAt(i);
    Sync();
    return 1;
}

int CDtPolyLine::FindPoint(const DPoint* p, int start, int mode) const {
    return m_points.Find(p, start, mode);
}

// Returns 0 when there is no segment i, else 1 combined with 0x10 for the first segment and 0x20
// for the last. Three open points give 0x11, 0x21 and then 0; the same points closed give 0x11, 1
// and 0x21. Callers rely on the 0 to end their loops, and out is unwritten then.
int CDtPolyLine::GetDtLine(int i, DtLine* out) const {
    const int n = m_head.Count;
    const bool closed = IsClose() != 0;
    if (i < 0 || (!closed && i >= n - 1) || (closed && i >= n)) return 0;
    // The closing segment runs from the last point back to point 0. A single closed point has just
    // this one, without length, and it is both first and last: 0x31.
    if (closed && i == n - 1) {
        *out = DtLine{m_points[n - 1], m_points[0]};
        return 0x21 | (n == 1 ? 0x10 : 0);
    }
    *out = DtLine{m_points[i], m_points[i + 1]};
    return 1 | (i == 0 ? 0x10 : 0) | (!closed && i == n - 2 ? 0x20 : 0);
}

// A closed polyline has no tips, so it answers 0 like an empty one and writes nothing. A single
// open point is both tips.
int CDtPolyLine::GetTipPoint(DPoint* start, DPoint* end) const {
    if (IsClose() || m_head.Count <= 0) return 0;
    if (start != nullptr) *start = m_points[0];
    if (end != nullptr) *end = m_points[m_head.Count - 1];
    return 1;
}

void CDtPolyLine::GetTipTangentLine(StLine* start, StLine* end) const {
    DtLine first;
    // Without a segment there is no direction, so both results are set to zero rather than left
    // unwritten.
    if (GetDtLine(0, &first) == 0) {
        if (start != nullptr) *start = StLine{{0.0, 0.0}, 0.0};
        if (end != nullptr) *end = StLine{{0.0, 0.0}, 0.0};
        return;
    }
    if (start != nullptr) *start = StLine{first.Start, CDtLine(first).GetAngle()};
    if (end != nullptr) {
        DtLine last;
        // When closed, the last segment is the closing one and end lies on point 0 again. The
        // index is valid because the first segment was found: that needs at least one point when
        // closed and two when open.
        GetDtLine(IsClose() ? m_head.Count - 1 : m_head.Count - 2, &last);
        *end = StLine{last.End, CDtLine(last).GetAngle()};
    }
}

double CDtPolyLine::GetLength() const {
    double sum = 0.0;
    DtLine s;
    for (int i = 0; GetDtLine(i, &s) != 0; ++i) sum += CDtLine(s).GetLength();
    return sum;
}

// Tests the running sum and not each segment, since many segments below the tolerance can still
// add up to a real length. The walk stops as soon as the sum is no longer zero; a polyline without
// segments counts as zero length.
int CDtPolyLine::IsZeroLength() const {
    double sum = 0.0;
    DtLine s;
    for (int i = 0; GetDtLine(i, &s) != 0; ++i) {
        sum += CDtLine(s).GetLength();
        if (!ZERO(sum)) return 0;
    }
    return 1;
}

// Sums x times the difference of the neighbouring y values, taking the ring as closed whatever the
// flag says. The sign gives the direction: (0,0), (2,0), (2,1), (0,1) sums to 2 + 2 = 4 and gives
// 2, and the reverse order gives -2. Fewer than three points give 0.
double CDtPolyLine::GetArea() const {
    const int n = m_points.GetCount();
    const DPoint* p = m_points;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const DPoint& next = p[i + 1 < n ? i + 1 : 0];
        const DPoint& prev = p[i > 0 ? i - 1 : n - 1];
        sum += p[i].x * (next.y - prev.y);
    }
    return sum / 2.0;
}

int CDtPolyLine::GetMaxRect(DRect* r) const {
    const int n = m_points.GetCount();
    const DPoint* p = m_points;
    // Grows r without resetting it, so r keeps what it already covers and an empty polyline leaves
    // it alone.
    for (int i = 0; i < n; ++i) qoComPmnx(r, &p[i]);
    return 1;
}

int CDtPolyLine::FindNearLine(const DPoint* p, int start, double* dist, DtLine* link) const {
    if (start < 0) return -1;
    const DPoint q = *p;
    double best = kFar;
    int found = -1;
    DtLine bestLink{};
    DtLine s;
    for (int i = start; GetDtLine(i, &s) != 0; ++i) {
        // A segment too short for a perpendicular measures to its start.
        DtLine l{q, s.Start};
        const double d = CDtLine(s).GetDistance(&q, &l);
        // Only a strictly smaller distance wins, so of equally near segments the first one is
        // reported.
        if (d < best) {
            best = d;
            found = i;
            bestLink = l;
        }
    }
    // When no segment was looked at, dist and link stay unwritten and the result is -1.
    if (found >= 0) {
        if (dist != nullptr) *dist = best;
        if (link != nullptr) *link = bestLink;
    }
    return found;
}

int CDtPolyLine::Perln(const DPoint* p, DPoint* foot, double* dist) const {
    DtLine l;
    // The link runs from the point to the polyline, so its End is the foot. Where the
    // perpendicular misses the nearest segment, that is the segment's nearer end.
    if (FindNearLine(p, 0, dist, &l) >= 0 && foot != nullptr) *foot = l.End;
    return 0;
}

double CDtPolyLine::GetDistance(const DPoint* p, DtLine* link) const {
    const DPoint q = *p;
    // The join is preset to run to the segment's start, because the distance call leaves it
    // unwritten for a segment shorter than 1e-4.
    return cad::geom::LeastSegmentDistance(*this, kFar, link, [&q](const DtLine& s, DtLine* j) {
        *j = DtLine{q, s.Start};
        return CDtLine(s).GetDistance(&q, j);
    });
}

double CDtPolyLine::GetDistance(const DtLine* l, DtLine* link) const {
    return cad::geom::LeastSegmentDistance(*this, kFar, link, [l](const DtLine& s, DtLine* j) {
        return CDtLine(s).GetDistance(l, j);
    });
}

double CDtPolyLine::GetDistance(const DtArc* a, DtLine* link) const {
    return cad::geom::LeastSegmentDistance(*this, kFar, link, [a](const DtLine& s, DtLine* j) {
        return CDtLine(s).GetDistance(a, j);
    });
}

double CDtPolyLine::GetDistance(const DtEllipse* el, DtLine* link) const {
    return cad::geom::LeastSegmentDistance(*this, 0.0, link, [el](const DtLine& s, DtLine* j) {
        return CDtLine(s).GetDistance(el, j);
    });
}

double CDtPolyLine::GetDistance(const CDtPolyLine& pl, DtLine* link) const {
    DtLine probe;
    // The order of the two checks matters: a polyline without segments answers kFar even when pl
    // has none either, and only then does a pl without segments answer -1. Left to the walk, the
    // -1 of each segment would look like a distance.
    if (GetDtLine(0, &probe) == 0) return kFar;
    if (pl.GetDtLine(0, &probe) == 0) return -1.0;
    return cad::geom::LeastSegmentDistance(*this, kFar, link, [&pl](const DtLine& s, DtLine* j) {
        return CDtLine(s).GetDistance(pl, j);
    });
}

int CDtPolyLine::IsOnLine(const DPoint* p) const {
    DtLine s;
    for (int i = 0; GetDtLine(i, &s) != 0; ++i) {
        if (CDtLine(s).IsOnLine(p, 0)) return 1;
    }
    return 0;
}

// Expects the crossings of the 3 degree line through p and tells by parity whether p is inside.
// For a square from 0 to 10 and p = (5, 5), one crossing lies before p, which is odd, so inside;
// for (15, 5) both lie before it, so outside. An odd total cannot be paired into entries and exits
// and answers 0.
int cad::geom::InsideByCrossings(const DPoint* p, CDPointArray* crossings) {
    const int n = crossings->GetCount();
    if (n <= 0 || n % 2 != 0) return 0;
    // x grows along a 3 degree line, so sorting in that direction lets the loop below stop at the
    // first crossing not left of p.
    crossings->Sort(3.0);
    // A crossing within the error distance of p is not counted as lying before it.
    const double limit = p->x - qoCalErrDistGet();
    int k = 0;
    while (k < n && (*crossings)[k].x <= limit) ++k;
    return k % 2;
}

int CDtPolyLine::IsInSide(const DPoint* p) const {
    if (!IsClose() && !IsArea()) return 0;
    CDPointArray pts;
    // The angle must agree with the direction InsideByCrossings sorts in. At 3 degrees the line
    // does not run along horizontal or vertical edges.
    GetCrossPoint(p, 3.0, &pts);
    return cad::geom::InsideByCrossings(p, &pts);
}

// Returns the index of the point where the path turns by more than angle or where neighbouring
// lengths differ by more than ratio, looking from segment start onwards; a limit of 0 or less is
// not applied. For a square and an angle of 45, starting at 0, the answer is 1.
int CDtPolyLine::FindCorner(double angle, double ratio, int start) const {
    DtLine s;
    if (GetDtLine(start, &s) == 0) return -1;
    double a = CDtLine(s).GetAngle();
    double len = CDtLine(s).GetLength();
    // Whether the step from the segment (a, len) to next exceeds a limit.
    auto exceeds = [&](const DtLine& next) {
        const CDtLine c(next);
        const double ca = c.GetAngle();
        const double cl = c.GetLength();
        if (angle > 0.0 && std::fabs(qoCaAngleSub(a, ca)) > angle) return true;
        // Each segment becomes the reference for the next one, so a gentle curve made of small
        // turns yields no corner, however far it turns in total.
        a = ca;
        // Both quotients are tried so that a jump to a shorter segment counts like one to a
        // longer: 10 then 2, or 2 then 10, exceeds a ratio of 3.
        if (ratio > 0.0 && (len / cl > ratio || cl / len > ratio)) return true;
        len = cl;
        return false;
    };
    const int n = m_head.Count;
    for (int c = start + 1; c < n && GetDtLine(c, &s) != 0; ++c) {
        if (exceeds(s)) return c;
    }
    if (!IsClose()) return -1;
    const DPoint p0 = m_points[0];
    const DtLine first{p0, n > 1 ? m_points[1] : p0};
    // When closed, the last step leads back into the first segment. A corner there is at point 0
    // but is reported as n, which keeps it apart from a start index.
    return exceeds(first) ? n : -1;
}

int CDtPolyLine::GetCrossPoint(const DtLine* l, DPoint* out, int max) const {
    const DtPolyLine r = Record();
    return qoCalCrossPolyLineL(&r, l, out, max);
}

int CDtPolyLine::GetCrossPoint(const DtArc* a, DPoint* out, int max) const {
    const DtPolyLine r = Record();
    return qoCalCrossPolyLineA(&r, a, out, max);
}

int CDtPolyLine::GetCrossPoint(const DtEllipse* el, DPoint* out, int max) const {
    const DtPolyLine r = Record();
    return qoCalCrossPolyLineE(&r, el, out, max);
}

int CDtPolyLine::GetCrossPoint(const DtPolyLine* pl, DPoint* out, int max) const {
    const DtPolyLine r = Record();
    return qoCalCrossPolyLineP(&r, pl, out, max);
}

int CDtPolyLine::GetCrossPoint(const CDtPolyLine& pl, DPoint* out, int max) const {
    const DtPolyLine other = pl.Record();
    return GetCrossPoint(&other, out, max);
}

namespace {

// Sizes out to capacity, lets find write at most that many points and cuts out to them.
template <class Find>
int CrossInto(CDPointArray* out, int capacity, Find find) {
    if (capacity <= 0) {
        out->RemoveAll();
        return 0;
    }
    out->SetSize(capacity);
    const int n = find(static_cast<DPoint*>(*out), capacity);
    out->SetSize(n);
    return n;
}

}  // namespace

int CDtPolyLine::GetCrossPoint(const DtLine* l, CDPointArray* out) const {
    // A straight line crosses a segment at most once and there are at most Count segments, so this
    // capacity suffices. The arc and ellipse forms allow two crossings for each segment.
    return CrossInto(out, m_head.Count,
                     [&](DPoint* buf, int max) { return GetCrossPoint(l, buf, max); });
}

int CDtPolyLine::GetCrossPoint(const DtArc* a, CDPointArray* out) const {
    return CrossInto(out, 2 * m_head.Count,
                     [&](DPoint* buf, int max) { return GetCrossPoint(a, buf, max); });
}

int CDtPolyLine::GetCrossPoint(const DtEllipse* el, CDPointArray* out) const {
    return CrossInto(out, 2 * m_head.Count,
                     [&](DPoint* buf, int max) { return GetCrossPoint(el, buf, max); });
}

int CDtPolyLine::GetCrossPoint(const DtPolyLine* pl, CDPointArray* out) const {
    // Two polylines can cross far more often than twice per point: when the first
    // capacity fills up, the search runs again with a larger one, so no crossing is lost.
    const DtPolyLine other = *pl;
    int capacity = 2 * std::max(m_head.Count, other.Count);
    for (;;) {
        if (capacity <= 0) {
            out->RemoveAll();
            return 0;
        }
        const int n = CrossInto(
            out, capacity, [&](DPoint* buf, int max) { return GetCrossPoint(&other, buf, max); });
        // Only a result below the capacity proves that the search was not cut short: 8 found with
        // room for 8 leads to a second run with room for 16.
        if (n < capacity) return n;
        capacity *= 2;
    }
}

int CDtPolyLine::GetCrossPoint(const CDtPolyLine& pl, CDPointArray* out) const {
    const DtPolyLine other = pl.Record();
    return GetCrossPoint(&other, out);
}

// Finds where the infinite line through p crosses the segments; the length of 100 only fixes the
// guide's direction. Crossings come in segment order, and one at a shared corner can be listed for
// both segments.
int CDtPolyLine::GetCrossPoint(const DPoint* p, double angle, CDPointArray* out) const {
    out->RemoveAll();
    CDtLine guide;
    guide.SetDt(p, angle, 100.0);
    DtLine s;
    for (int i = 0; GetDtLine(i, &s) != 0; ++i) {
        DPoint x;
        // The intersection is taken on the extended lines first, so the second test drops points
        // beyond the ends of the segment.
        if (qoCalIns2lext(&guide, &s, &x) && CDtLine(s).IsOnLine(&x, 0)) out->Add(x);
    }
    return out->GetCount();
}

int CDtPolyLine::GetCrossPoint(const StLine* l, CDPointArray* out) const {
    const StLine s = *l;
    return GetCrossPoint(&s.Pos, s.Angle, out);
}

int CDtPolyLine::GetSelfCrossPoint(CDPointArray* out) const {
    return GetSelfCrossPoint(m_points, m_points.GetCount(), IsClose(), out);
}

// Pairs each segment with the later ones that do not adjoin it, since neighbours share an end
// anyway. The path (0,0), (2,2), (2,0), (0,2) yields (1, 1) from its segments 0 and 2. With fewer
// than four points no two segments are apart, not even when closed.
int CDtPolyLine::GetSelfCrossPoint(const DPoint* p, int n, int closed, CDPointArray* out) {
    out->RemoveAll();
    if (n < 4) return 0;
    out->SetSize(0, n);
    // Segment (a, b) against the segments k = from .. to; the crossing must differ from a
    // and from the start of segment k.
    auto against = [&](const DPoint& a, const DPoint& b, int from, int to) {
        const CDtLine si(&a, &b);
        for (int k = from; k <= to; ++k) {
            const DtLine sk{p[k], p[k + 1]};
            DPoint x;
            // Leaving out the start of either segment means that a crossing on a corner is
            // reported by the segment ending there and not again by the one starting there.
            if (si.GetCrossPoint(&sk, &x, nullptr) == 1 && !SamePoint(x, a) &&
                !SamePoint(x, p[k])) {
                out->Add(x);
            }
        }
    };
    for (int i = 0; i <= n - 4; ++i) against(p[i], p[i + 1], i + 2, n - 2);
    // The closing segment adjoins segment 0 and segment n - 2, so only 1 to n - 3 are tried.
    if (closed != 0) against(p[n - 1], p[0], 1, n - 3);
    return out->GetCount();
}

// Puts the points in the order in which the polyline passes them. Points that lie on no segment
// are dropped from pts.
void CDtPolyLine::SortOnLineArray(CDPointArray* pts) const {
    CDPointArray work(*pts);
    pts->RemoveAll();
    CDPointArray on;
    DtLine s;
    for (int i = 0; work.GetCount() > 0 && GetDtLine(i, &s) != 0; ++i) {
        const CDtLine seg(s);
        on.RemoveAll();
        for (int k = 0; k < work.GetCount();) {
            const DPoint q = work[k];
            if (seg.IsOnLine(&q, 0)) {
                on.Add(q);
                // Taking the point out of work assigns a point on a shared corner to the earlier
                // segment only. k stays, because the next point has moved into its place.
                work.RemoveAt(k);
            } else {
                ++k;
            }
        }
        if (on.GetCount() == 0) continue;
        on.Sort(seg.GetAngle());
        pts->Append(on);
    }
}

// Both walks below keep their points in place in one forward pass: a curve made from a
// file's points can have millions, and taking them out one by one moved the rest each time
// (a spline of collinear samples took seconds).
void CDtPolyLine::Normalize() {
    Sync();
    if (m_head.Count >= 2) {
        // A point the same as the last one kept goes.
        int kept = 0;
        // Comparing with the last kept point, not the direct neighbour, stops small steps from
        // adding up unnoticed. With an error distance of 0.000001, of x = 0, 0.0000006 and
        // 0.0000012 the second goes and the third stays.
        for (int i = 1; i < m_head.Count; ++i)
            if (!SamePoint(m_points[i], m_points[kept])) m_points[++kept] = m_points[i];
        m_points.SetSize(kept + 1);
        Sync();
    }
    // On a closed polyline a last point equal to the first would make a closing segment without
    // length.
    if (IsClose() && m_head.Count >= 2 && SamePoint(m_points[m_head.Count - 1], m_points[0])) {
        m_points.RemoveAt(m_head.Count - 1);
        Sync();
    }
}

// Removes middle points of straight runs. mode goes to IsOnLine: with 0 the point must lie between
// its neighbours, with 1 anywhere on their infinite line. In (0,0), (5,0), (3,0) the path turns
// back at (5, 0), so that point stays with 0 and goes with 1.
void CDtPolyLine::Bind(int mode) {
    Sync();
    if (m_head.Count < 3) return;
    auto between = [&](int a, int mid, int b) {
        const CDtLine seg(&m_points[a], &m_points[b]);
        return seg.IsOnLine(&m_points[mid], mode) != 0;
    };
    // A middle point on the line from the last point kept to the one after it goes; the
    // next point then becomes the middle one.
    int kept = 0, mid = 1;
    for (int next = 2; next < m_head.Count; ++next) {
        // kept stays below mid, so writing in place never overwrites a point still to be read.
        // From (0,0), (1,0), (2,0), (2,2) the second point is dropped and (2, 0) is kept.
        if (!between(kept, mid, next)) m_points[++kept] = m_points[mid];
        mid = next;
    }
    // The loop decides on a middle point only once its successor is known, so the final point is
    // still pending here and is always kept.
    m_points[++kept] = m_points[mid];
    m_points.SetSize(kept + 1);
    Sync();
    if (IsClose() && m_head.Count >= 3) {
        const int n = m_head.Count;
        // Across the closing, the last point and then point 0 are middle points too. The count is
        // read again for the second test because the first may have removed a point.
        if (between(n - 2, n - 1, 0)) {
            m_points.RemoveAt(n - 1);
            Sync();
        }
        if (m_head.Count >= 2 && between(m_head.Count - 1, 0, 1)) {
            m_points.RemoveAt(0);
            Sync();
        }
    }
}

int CDtPolyLine::BindLine() {
    const int before = m_points.GetCount();
    Bind(0);
    return m_head.Count < before ? 1 : 0;
}

void CDtPolyLine::Turn() {
    const int n = m_points.GetCount();
    DPoint* p = m_points;
    if (n < 2) return;
    if (IsClose()) {
        // A closed polyline keeps its starting point: 0, 1, 2, 3 becomes 0, 3, 2, 1. An open one
        // is reversed as a whole, so its tips change places.
        std::reverse(p + 1, p + n);
    } else {
        std::reverse(p, p + n);
    }
}

int CDtPolyLine::Append(const CDtPolyLine& q) {
    if (IsClose() || q.IsClose()) return 0;
    Sync();
    const CDPointArray* src = &q.m_points;
    CDPointArray self;
    // Appending a polyline to itself needs a copy, since the steps below change the very array
    // they would read from.
    if (&q == this) {
        self.Copy(m_points);
        src = &self;
    }
    // A joint common to both is kept once: (0,0), (1,0) followed by (1,0), (2,0) gives three
    // points.
    if (m_head.Count > 0 && src->GetCount() > 0 &&
        SamePoint(m_points[m_head.Count - 1], (*src)[0])) {
        m_points.RemoveAt(m_head.Count - 1);
    }
    if (src->GetCount() > 0) m_points.Append(*src);
    Sync();
    return 1;
}

// Cuts the path to len measured from its start. A length within the tolerance of zero removes all
// points, and one beyond the whole length changes nothing; both answer 1.
int CDtPolyLine::Shorten(double len) {
    if (ZERO(len)) {
        SetCount(0);
        return 1;
    }
    double remaining = len;
    DtLine s;
    for (int i = 0; GetDtLine(i, &s) != 0; ++i) {
        CDtLine seg(s);
        const double l = seg.GetLength();
        if (ZERO(remaining - l) || l > remaining) {
            // For (0,0), (4,0), (4,4) and a length of 6, the first segment uses up 4 and the
            // second is cut to 2, ending at (4, 2). When the rest equals the segment's length, its
            // end is used as it is.
            if (!ZERO(remaining - l)) seg.SetLength(remaining, 0);
            // Points 0 .. i and the (shortened) end of segment i; for the closing segment of
            // a closed polyline that end is a new last point.
            SetCount(i + 1);
            m_points.Add(seg.End);
            Sync();
            return 1;
        }
        remaining -= l;
    }
    return 1;
}

// This and the transforms below change coordinates in place and never the number of points, so
// they need no Sync.
void CDtPolyLine::Prll(const DPoint* d) {
    m_points.Prll(d);
}

CDtPolyLine& CDtPolyLine::operator+=(const DPoint& d) {
    m_points.Prll(&d);
    return *this;
}

CDtPolyLine& CDtPolyLine::operator-=(const DPoint& d) {
    const DPoint m{-d.x, -d.y};
    m_points.Prll(&m);
    return *this;
}

void CDtPolyLine::Move(double angle, double dist) {
    // The angle is in degrees: 90 and a distance of 2 give a shift of 2 along y.
    const DPoint d{cosd(angle) * dist, sind(angle) * dist};
    m_points.Prll(&d);
}

void CDtPolyLine::Rote(const DPoint* c, double angle) {
    m_points.Rote(c, angle);
}

void CDtPolyLine::Zoom(const DPoint* f, const DPoint* c) {
    m_points.Zoom(f, c);
}

CDtPolyLine& CDtPolyLine::operator*=(double s) {
    const DPoint f{s, s};
    m_points.Zoom(&f, nullptr);
    return *this;
}

CDtPolyLine& CDtPolyLine::operator/=(double s) {
    const DPoint f{1.0 / s, 1.0 / s};
    m_points.Zoom(&f, nullptr);
    return *this;
}

CDtPolyLine& CDtPolyLine::operator*=(DPoint f) {
    m_points.Zoom(&f, nullptr);
    return *this;
}

CDtPolyLine& CDtPolyLine::operator/=(DPoint f) {
    const DPoint g{1.0 / f.x, 1.0 / f.y};
    m_points.Zoom(&g, nullptr);
    return *this;
}

void CDtPolyLine::Mirr(const DtLine* l) {
    // The axis is copied so that it stays fixed while the points are rewritten.
    const DtLine axis = *l;
    const int n = m_points.GetCount();
    DPoint* p = m_points;
    for (int i = 0; i < n; ++i) qoMirrDtPoint(&axis, &p[i]);
}

void CDtPolyLine::Mirr(const StLine* l) {
    DtLine axis;
    // The length of 100 only gives the axis a second point; the mirroring is on the infinite line
    // through it.
    CStLine(l).GetDt(100.0, &axis);
    Mirr(&axis);
}
