/*
 * Turns curves into polylines, thins and joins vertex chains, tests them for nearness, overlap and
 * crossing, and cuts closed regions into pieces. The pairwise tests break polylines into segments
 * and leave the geometry to CZuCvDtLine, while the two self-tests sweep along x to find candidate
 * pairs. Tests that need a normalised shape work on a copy. The region code rests on ZuBind, which
 * joins two chains at a shared vertex: rings are written open with the first point repeated,
 * divided at the crossings and bound together again.
 */
#include "cad/convkernel/geometry/zucv_dt_polyline.h"

#include <cmath>
#include <vector>

#include "cad/convkernel/base/install_folders.h"
#include "cad/convkernel/geometry/zucv_dt_arc.h"
#include "cad/convkernel/geometry/zucv_dt_line.h"
#include "cad/convkernel/geometry/zucv_dt_point.h"
#include "cad/convkernel/geometry/zucv_elem.h"
#include "cad/convkernel/geometry/zucv_err_dist_keep.h"
#include "cad/kernel/geom/polyline_array.h"
#include "cad/convkernel/geometry/zucv_pair_sweep.h"
#include "cad/kernel/calc/angles.h"
#include "cad/kernel/geom/dt_rect.h"
#include "cad/kernel/geom/point_array.h"
#include "cad/kernel/geom/st_line.h"
#include "cad/convkernel/base/int_array.h"

namespace {

// Brings an angle into the turn that starts at 0. Floor, unlike truncation, also lifts negative
// angles: -30 / 360 floors to -1 and gives 330.
double Fold(double a) { return a - 360.0 * std::floor(a / 360.0); }

// Whole degrees of an arc's opening, at least 1.
int WholeDegrees(double as, double ae, bool cw) {
    // From 350 to 10 the raw difference is -340, which folds to 20 degrees anticlockwise;
    // clockwise the sign flips first and 340 remains. The cast drops fractions, so equal angles or
    // an opening below one degree reach 0 and are raised to 1.
    double span = Fold(ae) - Fold(as);
    if (cw) span = -span;
    const int n = static_cast<int>(Fold(span));
    return n == 0 ? 1 : n;
}

zucv_geometry::XSpan Span(const DtLine& l) {
    using zucv_geometry::Lower;
    using zucv_geometry::Upper;
    return {Lower(l.Start.x, l.End.x), Upper(l.Start.x, l.End.x), Lower(l.Start.y, l.End.y),
            Upper(l.Start.y, l.End.y)};
}

// All segments of a polyline.
struct Segments {
    std::vector<DtLine> lines;
    explicit Segments(const CDtPolyLine& p) {
        lines.reserve(static_cast<std::size_t>(std::max(0, p.GetCount())));
        DtLine l;
        // The walk ends at the first index GetDtLine refuses, so open and closed polylines need no
        // separate count here.
        for (int i = 0; p.GetDtLine(i, &l) != 0; ++i) lines.push_back(l);
    }
};

}  // namespace

void CZuCvDtPolyLine::ConvArc(const DtArc* arc) {
    if (arc == nullptr) return;
    const CZuCvDtArc a(*arc);
    // A full circle gets its 360 pieces outright, because its start and end angles may coincide
    // and WholeDegrees would then answer 1.
    const int n = a.IsCircle(1) ? 360 : WholeDegrees(a.As, a.Ae, a.IsCW() != 0);
    a.DividePoly(n, this);
}

void CZuCvDtPolyLine::ConvEllipse(const DtEllipse* ellipse) {
    if (ellipse == nullptr) return;
    const CZuCvDtEllipse e(*ellipse);
    const int n = qoCalElpIsFull(ellipse) ? 360 : WholeDegrees(e.As, e.Ae, (e.Condition & kDtClockwise) != 0);
    e.DividePoly(n, this);
}

void CZuCvDtPolyLine::RoadConvArc(const DtArc* arc) {
    if (arc == nullptr) return;
    const CZuCvDtArc a(*arc);
    a.DividePoly(CZuCvDtArc::GetRoadDivideCount(&a), this);
}

void CZuCvDtPolyLine::RemoveAll() {
    // Going from the back keeps the indexes still to be deleted valid.
    for (int i = GetCount() - 1; i >= 0; --i) DelPoint(i);
}

int CZuCvDtPolyLine::OptimizePassCount(int n) {
    const int count = GetCount();
    if (n >= count) return 0;
    const double step = static_cast<double>(count) / n;
    std::vector<DPoint> pts;
    for (int k = 0; k <= n - 2; ++k) {
        const double at = k * step;
        const int i = static_cast<int>(at);
        DPoint a, b;
        GetPoint(i, &a);
        if (GetPoint(i + 1, &b) == 0) b = a;
        const double t = at - i;
        pts.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
    DPoint last;
    GetPoint(count - 1, &last);
    pts.push_back(last);
    SetDt(pts.data(), static_cast<int>(pts.size()), IsClose());
    return 1;
}

// Carries the move out rather than just testing it: the vertex is set, the polyline normalised,
// and the answer is whether the vertex count survived. The new shape stays even when the answer is
// 0, so a caller who may need the old one must keep a copy.
int CZuCvDtPolyLine::CanMovePass(int i, const DPoint* p) {
    const int count = GetCount();
    if (i < 0 || i >= count) {
        DebugAssert(0, "vertex index outside the polyline");
        return 0;
    }
    SetPoint(i, p);
    Normalize();
    return GetCount() == count ? 1 : 0;
}

int CZuCvDtPolyLine::IsShortLengthLine(double d) const {
    DtLine l;
    for (int i = 0; i < GetCount(); ++i)
        if (GetDtLine(i, &l) != 0 && CZuCvDtLine(l).IsShortLength(d)) return 1;
    return 0;
}

int CZuCvDtPolyLine::IsTip(const DPoint* p, double d) const {
    // A closed ring has no free ends, so vertex 0 alone stands as its tip.
    if (IsClose()) {
        DPoint first;
        if (GetPoint(0, &first) == 0) {
            DebugAssert(0, "polyline without points");
            return 0;
        }
        return CZuCvDtPoint::IsSamePoint(p, &first, d);
    }
    DPoint s, e;
    if (GetTipPoint(&s, &e) == 0) {
        DebugAssert(0, "polyline tips unreadable");
        return 0;
    }
    return (CZuCvDtPoint::IsSamePoint(p, &s, d) || CZuCvDtPoint::IsSamePoint(p, &e, d)) ? 1 : 0;
}

int CZuCvDtPolyLine::IsUpper(const DPoint* p, double d, int orEqual) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtRect box;
    GetMaxRect(&box);
    // The cheap box test comes first and spares the distance to each segment for points that are
    // clearly too far away.
    if (CZuCvElem::IsAbsoluteNoCrossRectPoint(&box, p, d)) return 0;
    const double dist = GetDistance(p, nullptr);
    // At exactly d the difference is 0, which ZEROOVER accepts and ZEROGR refuses; that is the
    // whole effect of orEqual.
    return orEqual != 0 ? ZEROOVER(d - dist) : ZEROGR(d - dist);
}

int CZuCvDtPolyLine::IsOverlap(const DtLine* l, double x) const { return CZuCvDtLine(*l).IsOverlap(this, x); }

int CZuCvDtPolyLine::IsOverlap(const CQoElem& e, double x) const { return ZuCvIsOverlapElem(*this, e, x); }

int CZuCvDtPolyLine::IsOverlap(const CDtPolyLine* p, double x) const {
    if (CZuCvElem::IsAbsoluteNoCrossPolyPoly(this, p, x)) return 0;
    const Segments mine(*this), theirs(*p);
    for (const auto& a : mine.lines)
        for (const auto& b : theirs.lines)
            if (CZuCvDtLine(a).IsOverlap(&b, x)) return 1;
    return 0;
}

int CZuCvDtPolyLine::IsCross(const DtLine* l) const {
    for (const auto& s : Segments(*this).lines)
        if (CZuCvDtLine(s).IsCross(l, 0, 0.0)) return 1;
    return 0;
}

int CZuCvDtPolyLine::IsCross(const CDtPolyLine* p) const {
    const Segments mine(*this), theirs(*p);
    for (const auto& a : mine.lines)
        for (const auto& b : theirs.lines)
            if (CZuCvDtLine(a).IsCross(&b, 0, 0.0)) return 1;
    return 0;
}

// Tells whether some vertex comes within d of a segment it does not belong to. The work is done on
// a normalised copy: the segments are read once, vertices beside short segments are set aside, and
// a sweep offers the remaining vertex and segment pairs to qualifies.
int CZuCvDtPolyLine::IsOnLinePoint(double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtPolyLine c(*this);
    c.Normalize();
    const int count = c.GetCount();
    if (count <= 0) return 0;
    const bool closed = c.IsClose() != 0;
    const int last = closed ? count - 1 : count - 2;
    std::vector<DPoint> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) c.GetPoint(i, &v[static_cast<std::size_t>(i)]);
    // Segment j as the kernel gives it (or none), and whether it is short.
    std::vector<DtLine> seg(static_cast<std::size_t>(count));
    std::vector<char> has(static_cast<std::size_t>(count), 0), shortSeg(static_cast<std::size_t>(count), 0);
    for (int j = 0; j < count; ++j) {
        has[j] = c.GetDtLine(j, &seg[j]) != 0;
        shortSeg[j] = has[j] && CZuCvDtLine(seg[j]).IsShortLength(d);
    }
    // A vertex next to a segment no longer than d is by nature within d of what lies beyond that
    // segment. Counting it would report a touch on a plain chain with one tiny step.
    const auto skipVertex = [&](int i) {
        const int prev = i == 0 ? count - 1 : i - 1;
        return (has[i] && shortSeg[i]) || (has[prev] && shortSeg[prev]);
    };
    // Two points closed: vertex 0 lies on the closing segment that runs back to it.
    if (count == 2 && closed && !skipVertex(0)) return 1;
    const auto qualifies = [&](int i, int j) {
        // Segments i and i - 1 meet at vertex i and would match at distance 0; the next line does
        // the same for vertex 0 and the closing segment.
        if (j == i || j + 1 == i) return false;
        if (i == 0 && j == count - 1) return false;
        if (!has[j] || skipVertex(i)) return false;
        const DPoint& p = v[static_cast<std::size_t>(i)];
        if (CZuCvElem::IsAbsoluteNoCrossPointLine(&p, &seg[j], d)) return false;
        // An open chain that returns to its start is not a touch: with 5 points, vertex 0 near the
        // end of segment 3 is let pass. Three points are the exception, since a return there means
        // the chain runs out and back over itself. The next test is the mirror case, the last
        // vertex at the start of segment 0.
        if (i == 0 && j == last && CZuCvDtPoint::IsSamePoint(&p, &seg[j].End, d) && count != 3) return false;
        if (i == count - 1 && j == 0 && CZuCvDtPoint::IsSamePoint(&p, &seg[j].Start, d)) return false;
        if (shortSeg[j]) return false;
        const double dist = CDtLine(seg[j]).GetDistance(&p, nullptr);
        return ZERO(dist) || ZEROUNDER(dist - d);
    };
    // Vertices as points and segments as spans, swept together: only pairs near on x.
    std::vector<zucv_geometry::XSpan> spans;
    spans.reserve(static_cast<std::size_t>(2 * count));
    for (int i = 0; i < count; ++i) spans.push_back({v[i].x, v[i].x, v[i].y, v[i].y});
    // Vertices take indexes 0 to count - 1 and segments count to 2 * count - 1, which the callback
    // uses to tell them apart. A missing segment gets an inverted span to keep its place in the
    // numbering, and qualifies refuses it through has as well.
    for (int j = 0; j < count; ++j) spans.push_back(has[j] ? Span(seg[j]) : zucv_geometry::XSpan{1e308, -1e308, 1e308, -1e308});
    // The exact test accepts distances up to d plus one slack, so the sweep reaches two slacks
    // beyond d and loses no pair the test would take.
    return zucv_geometry::SweepPairs(spans, d + 2.0 * kZuCvFineSlack,
                                     [&](int a, int b) {
                                         if (a >= count || b < count) return false;  // vertex with segment only
                                         return qualifies(a, b - count);
                                     })
               ? 1
               : 0;
}

// Finds a crossing or overlap between two segments of the same polyline, leaving out the joints
// where neighbours meet. The sweep hands over index pairs and qualifies decides which contacts are
// mere joints.
int CZuCvDtPolyLine::IsSelfCross(double d) const {
    CErrDistKeep keep(kZuCvFineSlack);
    CDtPolyLine c(*this);
    c.Normalize();
    const int count = c.GetCount();
    if (count <= 0) return 0;
    DPoint origin;
    c.GetPoint(0, &origin);
    // Moving vertex 0 to the origin keeps the coordinates small, so doubles have more digits left
    // for the differences in the crossing calculation.
    const DPoint shift{-origin.x, -origin.y};
    c.Prll(&shift);
    DPoint first;
    c.GetPoint(0, &first);
    // The segments as GetDtLine gives them, read from the points in place: a long polyline
    // would otherwise copy its points twice more on every call.
    const DPoint* v = c;
    // The point pointer v stays good only while c is left alone, so c must not be edited from here
    // on.
    const int segments = c.IsClose() ? count : count - 1;
    const auto segment = [v, count](int k) { return DtLine{v[k], v[k + 1 == count ? 0 : k + 1]}; };
    const auto qualifies = [&](int i, int j) {
        const DtLine a = segment(i), b = segment(j);
        if (CZuCvElem::IsAbsoluteNoCrossLineLine(&a, &b, d)) return false;
        DPoint x;
        const int cross = CDtLine(a).GetCrossPoint(&b, &x) > 0 ? 1 : 0;
        // This comes before the neighbour exceptions on purpose: a segment folded back over the
        // one before it shares a stretch with it, not just the joint, and counts as a
        // self-crossing.
        if (cross == 0 && CZuCvDtLine(a).IsOverlap(&b, 0.0)) return true;
        if (i == 0) {
            if (j == 1) return false;
            // The last segment may meet segment 0 at the start point, in a closed ring or in an
            // open chain that returns there within d. Any other crossing of the two counts.
            if (j == segments - 1) return cross == 1 && !CZuCvDtPoint::IsSamePoint(&first, &b.End, d);
            return cross == 1;
        }
        return cross == 1 && j != i + 1;
    };
    return zucv_geometry::SweepPathPairs(
               segments, [&](int k) { return Span(segment(k)); }, d + 2.0 * kZuCvFineSlack, qualifies)
               ? 1
               : 0;
}

// Counts the pairs of parallel segments that overlap within the error distance in force, reporting
// each to the callback if there is one. A negative reply stops the search, and the pair just
// reported is already in the count. The lines passed are local copies, valid only during the call.
int CZuCvDtPolyLine::OverlapLoopCheck(OverlapCallback callback, long user) const {
    CDtPolyLine c(*this);
    c.Normalize();
    const Segments s(c);
    int counter = 0;
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        for (std::size_t j = i + 1; j < s.lines.size(); ++j) {
            const CZuCvDtLine a(s.lines[i]);
            if (!a.IsParallel(&s.lines[j]) || !a.IsOverlap(&s.lines[j], qoCalErrDistGet())) continue;
            ++counter;
            if (callback != nullptr) {
                const DtLine first = s.lines[i], second = s.lines[j];
                if (callback(&first, &second, user) < 0) return counter;
            }
        }
    return counter;
}

// Removes vertices that follow a kept vertex within d, while both end points stay where they are.
// Returns 1 if something was deleted; if a point cannot be read, nothing is deleted and the answer
// is 0.
int CZuCvDtPolyLine::OptimizeShortLengthLine(double d) {
    CErrDistKeep keep(kZuCvFineSlack);
    if (GetCount() < 2) return 0;
    const bool closed = IsClose() != 0;
    DPoint p0;
    GetPoint(0, &p0);
    // Repeating the first point lets the closing segment be checked like the others. The copy is
    // taken off again at the end, so each way out below this line has to pass that step.
    if (closed) AddPoint(&p0);
    int result = 0;
    bool readable = true;
    const int count = GetCount();
    std::vector<int> marked;
    bool lastClose = false;
    DPoint ref = p0;
    for (int i = 1; i < count; ++i) {
        DPoint p;
        if (GetPoint(i, &p) == 0) {
            readable = false;
            break;
        }
        // Each point is compared with the last kept one, not with its direct predecessor, so small
        // steps add up. With d = 0.5 and points at 0, 0.4, 0.8 and 5 along x, 0.4 is marked but
        // 0.8 stays and becomes the new reference.
        if (CZuCvDtPoint::IsSamePoint(&p, &ref, d)) {
            if (i == count - 1) {
                lastClose = true;
            } else {
                marked.push_back(i);
            }
        } else {
            ref = p;
        }
    }
    if (readable) {
        // Marked indexes rise, so deleting in reverse leaves the lower ones correct.
        for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
            DelPoint(*it);
            result = 1;
        }
        if (lastClose) {
            DPoint lastPoint;
            GetPoint(GetCount() - 1, &lastPoint);
            // When the last point is too close, the points before it give way instead: from 0, 5
            // and 5.3 with d = 0.5 the 5 goes and 5.3 stays. Vertex 0 is never reached by this
            // loop.
            for (int n = GetCount() - 2; n > 0; --n) {
                DPoint p;
                GetPoint(n, &p);
                if (!CZuCvDtPoint::IsSamePoint(&p, &lastPoint, d)) break;
                DelPoint(n);
                result = 1;
            }
        }
    }
    if (closed) DelPoint(GetCount() - 1);
    return readable ? result : 0;
}

int CZuCvDtPolyLine::GetSegmentLine(const CDtPolyLine& p, const CList<double, double>& widths,
                                    CList<DtLine, const DtLine&>& out) const {
    const auto segments = [](const CDtPolyLine& pl) {
        std::vector<CZuCvDtLine> lines;
        const int n = pl.GetCount();
        // A closed polyline of two points would run back over its single segment and yield each
        // result twice, so it counts as one segment.
        const int m = (pl.IsClose() && n > 2) ? n : n - 1;
        for (int i = 0; i < m; ++i) {
            DPoint a, b;
            pl.GetPoint(i, &a);
            pl.GetPoint((i + 1) % n, &b);
            lines.emplace_back(&a, &b);
        }
        return lines;
    };
    int total = 0;
    const auto mine = segments(*this), theirs = segments(p);
    // The connecting segments are horizontal, so both lines need some height and a shared y range;
    // parallel pairs are passed over too.
    for (const auto& a : mine)
        for (const auto& b : theirs)
            if (!a.IsParallel(&b) && !a.IsHorizon() && !b.IsHorizon() && a.IsVerticalOverlap(&b))
                total += a.GetSegmentLine(b, widths, out);
    return total;
}

// ---- Regions ----

void CZuCvDtPolyLine::GetStatusPointCount(const CDPointArray& points, int& inside, int& outside, int& on) const {
    inside = outside = on = 0;
    for (int i = 0; i < points.GetCount(); ++i) {
        const DPoint p = points[i];
        // The border is asked first, so a point on it counts as on whatever IsInSide would say.
        if (IsOnLine(&p)) {
            ++on;
        } else if (IsInSide(&p)) {
            ++inside;
        } else {
            ++outside;
        }
    }
}

int CZuCvDtPolyLine::GetInsidePoints(const CDPointArray& points, int onCounts, CIntArray& indexes) const {
    indexes.RemoveAll();
    for (int i = 0; i < points.GetCount(); ++i) {
        const DPoint p = points[i];
        if (IsOnLine(&p) ? onCounts != 0 : IsInSide(&p) != 0) indexes.Add(i);
    }
    return static_cast<int>(indexes.GetSize());
}

// Looks at the vertices alone: between two of them an edge may still leave a concave region. A
// polyline without points passes, as 0 of 0 vertices are inside.
int CZuCvDtPolyLine::IsInSidePolyVertex(const CDtPolyLine& p, int onCounts) const {
    CDPointArray vertices;
    for (int i = 0; i < p.GetCount(); ++i) {
        DPoint v;
        p.GetPoint(i, &v);
        vertices.Add(v);
    }
    CIntArray indexes;
    return GetInsidePoints(vertices, onCounts, indexes) == vertices.GetCount() ? 1 : 0;
}

// Judges each segment by its middle point, which is reliable only if no segment of p passes
// through this border between its ends. GetCuttedArea meets this by dividing at the crossings
// first. Success is returned at the segment that carries bit 0x20.
int CZuCvDtPolyLine::IsInSidePoly(const CDtPolyLine& p, int onCounts) const {
    DtLine l;
    int flags = 0;
    for (int i = 0; (flags = p.GetDtLine(i, &l)) != 0; ++i) {
        const DPoint mid = CDtLine(l).GetMiddlePoint();
        if (IsOnLine(&mid)) {
            if (onCounts == 0) return 0;
        } else if (!IsInSide(&mid)) {
            return 0;
        }
        if (flags & 0x20) return 1;
    }
    return 0;  // no segment: nothing lies inside
}

int CZuCvDtPolyLine::IsOnlineAllPoints(const CDPointArray& points) const {
    for (int i = 0; i < points.GetCount(); ++i) {
        const DPoint p = points[i];
        if (!IsOnLine(&p)) return 0;
    }
    return 1;
}

int CZuCvDtPolyLine::IsZuOnLine(const CDtLine& l) const {
    DtLine s;
    int flags = 0;
    for (int i = 0; (flags = GetDtLine(i, &s)) != 0; ++i) {
        const CDtLine seg(s);
        // Both ends must lie on one and the same segment. With collinear segments from 0 to 5 and
        // 5 to 10, a line from 3 to 7 gets 0.
        if (seg.IsOnLine(&l.Start, 0) && seg.IsOnLine(&l.End, 0)) return 1;
        if (flags & 0x20) break;
    }
    return 0;
}

int CZuCvDtPolyLine::IsZuOnLine(const CDtPolyLine& p) const {
    DtLine s;
    int flags = 0;
    for (int i = 0; (flags = p.GetDtLine(i, &s)) != 0; ++i) {
        if (!IsZuOnLine(CDtLine(s))) return 0;
        if (flags & 0x20) return 1;
    }
    return 0;  // no segment to lie on anything
}

int CZuCvDtPolyLine::IsOverlapLine(const CStLine& st) const {
    for (const auto& l : Segments(*this).lines)
        if (st.IsOnLine(&l.Start) && st.IsOnLine(&l.End)) return 1;
    return 0;
}

int CZuCvDtPolyLine::IsCrossPenetrate(const CStLine& st) const {
    int seen = 0;
    for (int i = 0; i < GetCount(); ++i) {
        DPoint v;
        GetPoint(i, &v);
        const int side = st.Position(&v);
        // Vertices on the line are passed over without forgetting the last side seen. Touching it
        // and turning back is therefore no penetration, while arriving from one side and leaving
        // on the other is one, even through a vertex on the line.
        if (side == 0) continue;
        if (seen != 0 && side != seen) return 1;
        seen = side;
    }
    return 0;
}

int CZuCvDtPolyLine::IsCrossPenetrate(const DtLine& l) const {
    const int count = GetCount();
    if (count <= 0) return 0;
    const int n = IsClose() ? count : count - 1;
    const CStLine carrier(&l);
    for (int i = 0; i < n; ++i) {
        // Three vertices in a row are taken because l may pass exactly through the middle one; two
        // would then show a single side and miss the passage.
        DPoint t[3];
        for (int k = 0; k < 3; ++k) GetPoint((i + k) % count, &t[k]);
        const CZuCvDtPolyLine chain(t, 3, 0);
        CDPointArray crossings;
        chain.GetCrossPoint(&l, &crossings);
        for (int c = 0; c < crossings.GetCount(); ++c) {
            const DPoint x = crossings[c];
            // A crossing at an end of l means that l stops at the polyline there, which is a touch
            // and not a passage.
            if (CDtPoint::Compare(&x, &l.Start) || CDtPoint::Compare(&x, &l.End)) continue;
            if (chain.IsCrossPenetrate(carrier)) return 1;
        }
    }
    return 0;
}

int CZuCvDtPolyLine::IsCrossPenetrate(const CDtPolyLine& p) const {
    for (int i = 0; i < p.GetCount(); ++i) {
        DtLine l;
        if (p.GetDtLine(i, &l) == 0) {
            // The last index of an open polyline has no segment, so only other failures are worth
            // the diagnostic.
            if (i < p.GetCount() - 1 || p.IsClose()) DebugAssert(0, "segment unreadable");
            continue;
        }
        if (IsCrossPenetrate(l)) return 1;
    }
    return 0;
}

int CZuCvDtPolyLine::FindReverse(const DPoint& point, int flag) {
    for (int i = GetCount() - 1; i >= 0; --i) {
        DPoint v;
        GetPoint(i, &v);
        if (flag != 0 ? CDtPoint::Compare(&v, &point) != 0 : (v.x == point.x && v.y == point.y)) return i;
    }
    return -1;
}

// Lays b over a from the last vertex of a that equals b's first, then appends what extends beyond
// an open a. With a = A B C D and b = C D E F, C is found at 2, D matches and E and F are added.
// If b ends earlier, a is unchanged and the answer is still 1. A mismatch gives 0 before anything
// was appended.
int CZuCvDtPolyLine::ZuBindFor(CDtPolyLine& a, const CDtPolyLine& b) {
    if (b.GetCount() <= 0) return 0;
    DPoint b0;
    b.GetPoint(0, &b0);
    CZuCvDtPolyLine finder(a);
    int k = finder.FindReverse(b0, 1);
    if (k < 0) return 0;
    for (int j = 1; j < b.GetCount(); ++j) {
        ++k;
        if (k >= a.GetCount()) {
            if (!a.IsClose()) {
                for (; j < b.GetCount(); ++j) {
                    DPoint v;
                    b.GetPoint(j, &v);
                    a.AddPoint(&v);
                }
                return 1;
            }
            // Round to vertex 0 of the ring, one vertex of b stepped over.
            k = -1;
            continue;
        }
        DPoint va, vb;
        a.GetPoint(k, &va);
        b.GetPoint(j, &vb);
        if (!CDtPoint::Compare(&va, &vb)) return 0;
    }
    return 1;
}

// Tries p behind this chain, then this chain behind p, and unless noTurn is set both again with p
// reversed. A B C and D C join on the reversed try to A B C D. The attempts run on copies, so a
// failure leaves this polyline as it was. After the swapped order the result starts with p's
// vertices.
int CZuCvDtPolyLine::ZuBind(const CDtPolyLine& p, int noTurn) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        CDtPolyLine a(*this), b(p);
        if (attempt == 1) {
            if (noTurn != 0) return 0;
            b.Turn();
        }
        if (ZuBindFor(a, b)) {
            SetDt(a);
            return 1;
        }
        CDtPolyLine a2(*this), b2(b);
        if (ZuBindFor(b2, a2)) {
            SetDt(b2);
            return 1;
        }
    }
    return 0;
}

int CZuCvDtPolyLine::ZuGetSelfCrossPoint(const DPoint* points, int n, int closed, CDPointArray& out) {
    out.RemoveAll();
    if (n < 4) return 0;
    const auto record = [&](const DtLine& first, const DtLine& second) {
        DPoint x;
        const CDtLine a(first);
        if (a.GetCrossPoint(&second, &x) <= 0) {
            if (!CDtPoint::Compare(&first.End, &second.End)) return;
            x = first.End;
        }
        const auto same = [&](const DPoint& q) { return ZERO(x.x - q.x) && ZERO(x.y - q.y); };
        // A contact at a segment's start is left to the segment before, which ends there;
        // otherwise one vertex lying on another segment would be listed twice.
        if (same(first.Start) || same(second.Start)) return;
        out.Add(x);
    };
    // Neighbours share a vertex and are left out. With n = 5 this gives the segment pairs 0-2, 0-3
    // and 1-3, and a closed chain adds its closing segment against 1 and 2.
    for (int k = 0; k <= n - 4; ++k)
        for (int j = k + 2; j <= n - 2; ++j) record({points[k], points[k + 1]}, {points[j], points[j + 1]});
    if (closed != 0)
        for (int j = 1; j <= n - 3; ++j) record({points[n - 1], points[0]}, {points[j], points[j + 1]});
    return out.GetCount();
}

int CZuCvDtPolyLine::SubDivTriangle(const DPoint& p, CDtPolyLine& first, CDtPolyLine& second) {
    DPoint v0, vl;
    const int count = GetCount();
    GetPoint(0, &v0);
    GetPoint(count - 1, &vl);
    const bool closedTriangle = IsClose() && count == 3;
    const bool openTriangle = !IsClose() && count == 4 && CDtPoint::Compare(&v0, &vl);
    if ((!closedTriangle && !openTriangle) || !IsOnLine(&p) || FindPoint(&p, 0, 1) >= 0) return 0;
    if (openTriangle) {
        DelPoint(3);
        SetClose(1);
    }
    const int s = FindNearLine(&p, 0, nullptr, nullptr);
    if (s < 0 || s > 2) return 0;
    // Moving the first vertex to the end lowers each side's index by one, and these turns bring
    // the side that holds p to index 1, opposite vertex 0. For (0,0), (4,0), (0,3) and p = (2,0),
    // s is 0 and two turns give (0,3), (0,0), (4,0). This polyline stays turned afterwards.
    const int turns = s == 0 ? 2 : s - 1;
    for (int t = 0; t < turns; ++t) {
        DPoint head;
        GetPoint(0, &head);
        DelPoint(0);
        AddPoint(&head);
    }
    DPoint v[3];
    for (int i = 0; i < 3; ++i) GetPoint(i, &v[i]);
    // The cut runs from vertex 0 to p. The second piece is listed against the turning sense of the
    // first.
    const DPoint a[3] = {v[0], v[1], p}, b[3] = {v[0], v[2], p};
    first.SetDt(a, 3, 1);
    second.SetDt(b, 3, 1);
    return 1;
}

// Each point splits the first triangle whose border holds it: one half takes the old place and the
// other goes to the end of the array. Points at a corner of the original, or on no border, are
// passed over, so k usable points give k + 1 triangles.
int CZuCvDtPolyLine::SubDivTriangle(const CDPointArray& points, CDtPolyLineArray& triangles) {
    triangles.RemoveAll();
    triangles.AddDt(*this);
    for (int k = 0; k < points.GetCount(); ++k) {
        const DPoint& p = points[k];
        if (FindPoint(&p, 0, 1) >= 0) continue;
        for (int t = 0; t < triangles.GetCount(); ++t) {
            CDtPolyLine* triangle = triangles.GetPolyLine(t);
            if (triangle == nullptr || !triangle->IsOnLine(&p)) continue;
            CZuCvDtPolyLine work(*triangle);
            CDtPolyLine first, second;
            if (work.SubDivTriangle(p, first, second) == 0) {
                DebugAssert(0, "a triangle that cannot be split at the point (given twice?)");
            } else {
                *triangle = first;
                triangles.AddDt(second);
            }
            break;
        }
    }
    return 1;
}

// Among the open polylines with one tip at p, picks the one whose other tip is nearest to q; on
// equal distances the earlier entry wins. The pointer refers to the entry inside list, and is null
// when none fits.
CDtPolyLine* CZuCvDtPolyLine::FindPolyTipPointWithOtherTipNearer(const CDtPolyLineArray& list, const DPoint& p,
                                                                 const DPoint& q) {
    CDtPolyLine* best = nullptr;
    double nearest = 0.0;
    for (int i = 0; i < list.GetCount(); ++i) {
        CDtPolyLine* c = list.GetPolyLine(i);
        if (c == nullptr || c->IsClose() || c->GetCount() == 0) continue;
        DPoint head, tail;
        c->GetPoint(0, &head);
        c->GetPoint(c->GetCount() - 1, &tail);
        const DPoint* other = nullptr;
        if (CDtPoint::Compare(&head, &p)) other = &tail;
        else if (CDtPoint::Compare(&tail, &p)) other = &head;
        if (other == nullptr) continue;
        const double d = CDtPoint(*other).GetDistance(&q);
        if (best == nullptr || d < nearest) {
            best = c;
            nearest = d;
        }
    }
    return best;
}

namespace {

// A closed ring written out: open, with its first point repeated at the end.
bool ExplicitRing(CDtPolyLine& p) {
    // Refuses two points or fewer, open chains whose ends differ, and rings without area. All
    // checks come before the first change, so a refused polyline keeps its form.
    if (p.GetCount() <= 2) return false;
    DPoint a, b;
    p.GetPoint(0, &a);
    p.GetPoint(p.GetCount() - 1, &b);
    const bool same = CDtPoint::Compare(&a, &b) != 0;
    if (!p.IsClose() && !same) return false;
    if (ZERO(p.GetArea())) return false;
    if (p.IsClose()) {
        p.SetClose(0);
        if (!same) p.AddPoint(&a);
    }
    return true;
}

CDPointArray PointsOf(const CDtPolyLine& p) {
    CDPointArray out;
    DPoint q;
    for (int i = 0; p.GetPoint(i, &q) != 0; ++i) out.Add(q);
    return out;
}

// A ring whose last point repeats the first, started again at its vertex p.
void RestartAt(CDtPolyLine& ring, const DPoint& p) {
    // n leaves out the repeated point, and the modulo writes the new start again at the end: A B C
    // A restarted at B becomes B C A B. If p is no vertex, the ring stays as it is.
    CDPointArray points = PointsOf(ring);
    const int n = points.GetCount() - 1;
    int j = 0;
    while (j < n && CDtPoint::Compare(&points[j], &p) == 0) ++j;
    if (j >= n) return;
    CDtPolyLine restarted;
    restarted.SetCondition(ring.GetCondition());
    for (int k = 0; k <= n; ++k) restarted.AddPoint(&points[(j + k) % n]);
    ring = restarted;
}

}  // namespace

// Builds one ring around the area between two regions: along outer, over a bridge to the inner
// vertex nearest its first point, round inner, and back over the same bridge. It needs outer with
// its first point repeated at the end, because ZuBind extends the chain there.
int CZuCvDtPolyLine::GetClosedAreaBetweenINOUT(const CDtPolyLine& inner, const CDtPolyLine& outer, CDtPolyLine& result) {
    CDtPolyLine in(inner);
    CZuCvDtPolyLine out(outer);
    CDPointArray crossing;
    in.GetCrossPoint(out, &crossing);
    if (crossing.GetCount() > 0) {
        DebugAssert(0, "a ring between regions that cross");
        return 0;
    }
    DPoint o0;
    if (out.GetPoint(0, &o0) == 0) return 0;
    const CDPointArray innerPoints = PointsOf(in);
    const int k = innerPoints.FindNear(&o0, 0, nullptr);
    if (k < 0) return 0;
    const DPoint near = innerPoints.GetAt(k);
    CDtPolyLine path;
    path.AddPoint(&o0);
    path.AddPoint(&near);
    // Taken before the bridge is bound, as the area of the extended chain would no longer give
    // outer's direction.
    const double outerArea = out.GetArea();
    if (out.ZuBind(path, 0) == 0) {
        DebugAssert(0, "the path into the inner region does not join");
        return 0;
    }
    RestartAt(in, near);
    in.Normalize();
    // The inner ring must run against the outer one so that its area is subtracted: 100 outside
    // and 16 inside leave 84, and the bridge, passed both ways, adds nothing.
    if ((outerArea > 0) == (in.GetArea() > 0)) in.Turn();
    const int joined = out.ZuBind(in, 0);
    path.Turn();
    if (joined == 0 || out.ZuBind(path, 0) == 0) {
        DebugAssert(0, "the ring between regions does not join");
        return 0;
    }
    result = out;
    return 1;
}

// Cuts this region with the ring cut and appends the parts inside it, or outside it if outside is
// set; pieces is not cleared. The stretches of the cut ring that run through this region become
// cutters for the other overload, whose regions are then sorted by side. Returns 0 if either
// polyline is no proper ring, they touch at one point only or nothing gets divided.
int CZuCvDtPolyLine::GetCuttedArea(const CDtPolyLine& cut, CDtPolyLineArray& pieces, int outside) const {
    CZuCvDtPolyLine r(*this);
    CDtPolyLine s(cut);
    if (!ExplicitRing(r) || !ExplicitRing(s)) return 0;
    CDPointArray x;
    r.GetCrossPoint(s, &x);
    x.RemoveSameAll(1);
    if (x.GetCount() == 0) {
        if (outside == 0) {
            pieces.AddDt(s);
        } else {
            CDtPolyLine ring;
            if (GetClosedAreaBetweenINOUT(s, r, ring) != 0) pieces.AddDt(ring);
        }
        return 1;
    }
    if (x.GetCount() == 1) return 0;
    DPoint s0;
    s.GetPoint(0, &s0);
    // If the cut ring started inside, the stretch around its start would be broken into two
    // cutters that each reach the border at one end only. It is restarted at its first vertex on
    // or outside the border.
    if (IsInSide(&s0) != 0 && IsOnLine(&s0) == 0) {
        DPoint q;
        for (int i = 1; s.GetPoint(i, &q) != 0; ++i) {
            if (IsOnLine(&q) != 0 || IsInSide(&q) == 0) {
                RestartAt(s, q);
                break;
            }
        }
    }
    // The loop consumes s from the front, so the crossings must come in their order along s.
    x.Sort(s.GetDtPolyLine(), 1);
    std::vector<CDtPolyLine> cutters;
    for (int i = 0; i < x.GetCount(); ++i) {
        const DPoint p = x.GetAt(i);
        CDtPolyLine before, after;
        s.Divide(&p, &before, &after);
        // A crossing at the very end leaves nothing behind it; s is then kept whole and examined
        // after the loop.
        if (after.GetCount() == 0 || ZEROUNDER(after.GetLength())) continue;
        after.Normalize();
        s = after;
        if (IsInSidePoly(before, 0) != 0) cutters.push_back(before);
    }
    if (s.GetCount() > 1 && IsInSidePoly(s, 0) != 0) cutters.push_back(s);
    if (cutters.empty()) return 0;
    std::vector<CDtPolyLine> regions;
    if (r.GetCuttedArea(cutters, regions) == 0) return 0;
    const CZuCvDtPolyLine cutter(cut);
    for (const CDtPolyLine& region : regions) {
        // Border contact has to count here, since each region is partly bounded by the cut ring
        // itself.
        const bool in = cutter.IsInSidePoly(region, 1) != 0;
        if (in == (outside == 0)) pieces.AddDt(region);
    }
    return 1;
}

// Starts with this ring as the only piece and lets each cutter split the first piece it meets in
// exactly two points. pieces is cleared first, and when the answer is 0 it still holds the
// undivided ring.
int CZuCvDtPolyLine::GetCuttedArea(const std::vector<CDtPolyLine>& cutters, std::vector<CDtPolyLine>& pieces) const {
    pieces.clear();
    pieces.push_back(*this);
    for (const CDtPolyLine& given : cutters) {
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            CDPointArray two;
            pieces[k].GetCrossPoint(given, &two);
            two.RemoveSameAll(1);
            if (two.GetCount() != 2) continue;
            two.Sort(pieces[k].GetDtPolyLine(), 1);
            CDtPolyLine c(given);
            DPoint c0;
            c.GetPoint(0, &c0);
            const DPoint first = two.GetAt(0), second = two.GetAt(1);
            // The cutter must start at the first crossing along the piece, so that it continues
            // where head ends.
            if (CDtPoint::Compare(&c0, &first) == 0) c.Turn();
            CDtPolyLine head, rest, middle, tail;
            pieces[k].Divide(&first, &head, &rest);
            rest.Normalize();
            if (rest.Divide(&second, &middle, &tail) == 0) {
                DebugAssert(0, "a region that does not divide at the cutter's second point");
                break;
            }
            CZuCvDtPolyLine joinedHead(head);
            if (joinedHead.GetCount() == 0) {
                joinedHead = CZuCvDtPolyLine(c);
            } else {
                joinedHead.ZuBind(c, 0);
            }
            // The piece falls into head, middle and tail, and the cutter replaces middle in one
            // result and closes middle in the other. The square from (0,0) to (4,4), cut from
            // (2,0) to (2,4), gives two halves of area 8. For the second, ZuBind must be free to
            // turn the cutter, as middle ends where c ends.
            joinedHead.ZuBind(tail, 0);
            CZuCvDtPolyLine joinedMiddle(middle);
            joinedMiddle.ZuBind(c, 0);
            pieces[k] = joinedHead;
            pieces.push_back(joinedMiddle);
            break;
        }
    }
    return pieces.size() > 1 ? 1 : 0;
}
