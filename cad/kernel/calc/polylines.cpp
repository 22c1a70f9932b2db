/*
 * Walks the segments of a polyline through a callback and builds crossings, perpendicular feet,
 * midpoints and total length on that walk. The queries that fill arrays append in segment order
 * and return -1 from their visitor once max entries are stored, which ends the walk early.
 * Crossings go through a collector that drops points already found, since neighbouring segments
 * meet in a common corner.
 */
#include "cad/kernel/calc/polylines.h"

#include <cmath>

#include "cad/kernel/calc/checks.h"
#include "cad/kernel/calc/crossings.h"
#include "cad/kernel/calc/ellipses.h"
#include "cad/kernel/calc/offsets.h"
#include "cad/kernel/calc/points.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/calc/trig.h"

namespace {

// An open polyline of two points has one segment, which carries both the first and the last bit.
constexpr unsigned kFirstSegment = 0x10;
constexpr unsigned kLastSegment = 0x20;
constexpr unsigned kClosedSegment = 0x100;

// Walks pl with a callable taking (index, flags, segment).
template <class F>
int Walk(const DtPolyLine* pl, F& f) {
    auto thunk = [](int index, unsigned flags, const DtLine* segment, void* ctx) -> int {
        return (*static_cast<F*>(ctx))(index, flags, *segment);
    };
    return qoPolyLineLoop(pl, thunk, &f);
}

// The crossing points written so far; Add ends the walk once the array is full.
class Collector {
public:
    Collector(DPoint* out, int max) : out_(out), max_(max) {}
    // The point is stored before the count is tested, so there has to be room for one on entry; a
    // duplicate changes nothing and lets the walk go on.
    int Add(const DPoint& p) {
        if (qoFindPoint(0, &p, out_, count_) >= 0) return 0;
        out_[count_++] = p;
        return count_ >= max_ ? -1 : 0;
    }
    int count() const { return count_; }

private:
    DPoint* out_;
    int max_;
    int count_ = 0;
};

// Collects the points that crossing(segment, found) writes for each segment.
template <class Crossing>
int CollectCrossings(const DtPolyLine* pl, DPoint* out, int max, Crossing crossing) {
    if (max < 1) return 0;
    Collector collector(out, max);
    auto visit = [&](int, unsigned, const DtLine& segment) {
        // A circle or an ellipse can cross a segment twice; a line fills just the first slot.
        DPoint found[2];
        const int n = crossing(segment, found);
        for (int i = 0; i < n; ++i) {
            if (collector.Add(found[i]) < 0) return -1;
        }
        return 0;
    };
    Walk(pl, visit);
    return collector.count();
}

}  // namespace

extern "C" {

int qoPolyLineLoop(const DtPolyLine* pl, qoPolyLineLoopCallback callback, void* ctx) noexcept {
    const int n = pl->Count;
    const DPoint* pts = pl->Points;
    if (n < 2) return 0;
    const bool closed = (pl->Condition & kDtPolyClosed) != 0;
    const int segments = closed ? n : n - 1;
    int result = 0;
    for (int i = 0; i < segments; ++i) {
        unsigned flags = closed ? kClosedSegment : 0;
        if (i == 0) flags |= kFirstSegment;
        if (i == segments - 1) flags |= kLastSegment;
        // The closing segment runs from the last point to the first: three closed points give 0-1,
        // 1-2 and 2-0.
        const DtLine segment{pts[i], pts[i + 1 == n ? 0 : i + 1]};
        result = callback(i, flags, &segment, ctx);
        // Only a negative result stops the walk; otherwise the last callback's value is returned.
        if (result < 0) return result;
    }
    return result;
}

int qoFindPoint(int start, const DPoint* p, const DPoint* array, int count) noexcept {
    for (int i = start < 0 ? 0 : start; i < count; ++i) {
        if (ZERO(std::hypot(array[i].x - p->x, array[i].y - p->y))) return i;
    }
    return -1;
}

int qoCalCrossPolyLineL(const DtPolyLine* pl, const DtLine* l, DPoint* out, int max) noexcept {
    return CollectCrossings(pl, out, max, [l](const DtLine& segment, DPoint found[2]) {
        return qoCalIns2l(&segment, l, &found[0]) == 0 ? 1 : 0;
    });
}

int qoCalCrossPolyLineSL(const DtPolyLine* pl, const StLine* sl, DPoint* out, int max) noexcept {
    const StLine s = *sl;
    // A second point one unit along the angle turns position and angle into the two-point form
    // that the crossing routine takes.
    const DtLine line{s.Pos, {s.Pos.x + cosd(s.Angle), s.Pos.y + sind(s.Angle)}};
    return CollectCrossings(pl, out, max, [&line](const DtLine& segment, DPoint found[2]) {
        // Here 0 means no crossing, and a hit is then held against the segment because the other
        // line is unbounded.
        if (qoCalIns2lext(&line, &segment, &found[0]) == 0) return 0;
        return qoCalPointOnSegment(&segment.Start, &segment.End, &found[0]) == 0 ? 1 : 0;
    });
}

int qoCalCrossPolyLineA(const DtPolyLine* pl, const DtArc* c, DPoint* out, int max) noexcept {
    return CollectCrossings(pl, out, max, [c](const DtLine& segment, DPoint found[2]) {
        int n = 0;
        qoCalInslc(&segment, c, found, &n);
        return n;
    });
}

int qoCalCrossPolyLineE(const DtPolyLine* pl, const DtEllipse* e, DPoint* out, int max) noexcept {
    DtEllipse n;
    qoEllipseConvLS(e, &n);
    return CollectCrossings(pl, out, max, [&n](const DtLine& segment, DPoint found[2]) {
        int k = 0;
        qoCalInsle(&segment, &n, found, &k);
        return k;
    });
}

int qoCalCrossPolyLineP(const DtPolyLine* pl, const DtPolyLine* other, DPoint* out,
                        int max) noexcept {
    if (max < 1) return 0;
    int count = 0;
    auto visit = [&](int, unsigned, const DtLine& segment) {
        // Each call sees only the free tail of the array, so duplicates are dropped within one
        // segment of pl, not across its segments.
        count += qoCalCrossPolyLineL(other, &segment, out + count, max - count);
        return count >= max ? -1 : 0;
    };
    Walk(pl, visit);
    return count;
}

int qoCalOnLinePolyLine(const DtPolyLine* pl, int onSegmentOnly, const DPoint* p, DPoint* feet,
                        double* dists, int max) noexcept {
    if (max < 1) return 0;
    int count = 0;
    auto visit = [&](int, unsigned, const DtLine& segment) {
        // The foot is written before it is known to count; when it is rejected, count stays and
        // the next segment overwrites the slot.
        const int r = qoCalPerln(&segment, p, &feet[count], &dists[count]);
        if (r < 0) {
            // A segment too short for a perpendicular offers its Start instead, but r stays -1, so
            // onSegmentOnly still leaves it out.
            feet[count] = segment.Start;
            dists[count] = cad::calc::Distance(*p, segment.Start);
        }
        if (onSegmentOnly != 0 && r != 0) return 0;
        return ++count >= max ? -1 : 0;
    };
    Walk(pl, visit);
    return count;
}

int qoCalMiddlePolyLine(const DtPolyLine* pl, DPoint* out, int max) noexcept {
    if (max < 1) return 0;
    int count = 0;
    auto visit = [&](int, unsigned, const DtLine& segment) {
        out[count] = DPoint{(segment.Start.x + segment.End.x) / 2.0,
                            (segment.Start.y + segment.End.y) / 2.0};
        return ++count >= max ? -1 : 0;
    };
    Walk(pl, visit);
    return count;
}

double qoCalGetLengthPolyLine(const DtPolyLine* pl) noexcept {
    double length = 0.0;
    // A closed polyline adds its closing segment, and fewer than two points give 0.
    auto visit = [&](int, unsigned, const DtLine& segment) {
        length += std::hypot(segment.End.x - segment.Start.x, segment.End.y - segment.Start.y);
        return 0;
    };
    Walk(pl, visit);
    return length;
}

}  // extern "C"
