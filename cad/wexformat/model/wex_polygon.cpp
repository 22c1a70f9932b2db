/*
 * Answers containment questions, measures areas and centroids, normalises orientation and joins
 * boundaries, for plain point arrays and for lists of region elements. Containment and area turn a
 * region's vertices and arcs into one point list and pass it to the polygon functions, while a
 * circle element answers at once from its radius. Containment rests on a signed count of the edges
 * over and under the point. Orientation instead sends a long probe to the left of the first edge
 * and reads an odd number of crossings as counter-clockwise. Nothing is kept between calls.
 */
#include "cad/wexformat/model/wex_polygon.h"

#include <algorithm>
#include <cmath>

namespace tallis {

namespace {

// A negative Count becomes 0 and one beyond the array becomes its size, so loops may index up to
// the result without a further check.
int Used(std::span<const TCood> Points, int Count) {
    return std::clamp(Count, 0, static_cast<int>(Points.size()));
}

// The cast is not checked at run time, so ElementKind must already have ruled out a vertex and a
// circle.
const TWexRegionArc& AsArc(const TWexRegion& e) {
    return static_cast<const TWexRegionArc&>(e);
}

// The point an element leaves the boundary at: a vertex's point, an arc's second point,
// a circle's centre.
TCood ElementPoint(const TWexRegion& e) {
    switch (e.ElementKind) {
    case kRegionVertex:
        return static_cast<const TWexRegionPt&>(e).Point;
    case kRegionArc:
        return AsArc(e).EndPoint;
    default:
        return static_cast<const TWexRegionCircle&>(e).Centre;
    }
}

// The arc's points from its first to its second point in its own direction, Steps equal
// angle steps; the first point itself only with WithFirst. The last point is the arc's
// second point exactly.
void ArcPoints(const TWexRegionArc& arc, int Steps, bool WithFirst, std::vector<TCood>& out) {
    const double a0 = CoodAngle(arc.Centre, arc.StartPoint);
    const double a1 = CoodAngle(arc.Centre, arc.EndPoint);
    // The sign of the sweep carries the direction. A clockwise arc from angle pi to angle 0 gives
    // -pi, so 12 steps turn by -15 degrees each.
    const double sweep = arc.Direction == 0 ? NormalizeRadians(a1 - a0) : -NormalizeRadians(a0 - a1);
    if (WithFirst) out.push_back(arc.StartPoint);
    for (int k = 1; k < Steps; ++k) {
        TCood q;
        PolarOffset(arc.Centre, q, arc.Radius, a0 + sweep * k / Steps);
        out.push_back(q);
    }
    out.push_back(arc.EndPoint);
}

// The walk of the containment test: from the counter-clockwise start up in 199 steps
// (a clockwise arc from its end down), each angle clamped not to pass the other end.
void ContainmentArcPoints(const TWexRegionArc& arc, std::vector<TCood>& out) {
    // The arc's own first point is not put out, so the element before the arc has to supply it.
    // Angles 1 and 2 are the counter-clockwise start and end whatever the direction, which is why
    // a clockwise arc walks from end to start.
    const double start = arc.AngleAt(1);
    double end = arc.AngleAt(2);
    // An arc that passes angle 0 gets its end lifted by a full turn, so that start <= end holds
    // for the step and the clamps.
    if (end < start) end += k2Pi;
    const double step = (end - start) / 199;
    const bool up = arc.Direction == 0;
    double angle = up ? start : end;
    for (int i = 0; i < 199; ++i) {
        angle = up ? std::min(angle + step, end) : std::max(angle - step, start);
        // The last step is set rather than added up, so rounding in 198 additions cannot leave the
        // walk short of the arc's end.
        if (i == 198) angle = up ? end : start;
        TCood q;
        PolarOffset(arc.Centre, q, arc.Radius, angle);
        out.push_back(q);
        if (angle == (up ? end : start)) break;
    }
}

}  // namespace

bool PolygonWinding(const TCood& P, std::span<const TCood> Points, int Count) {
    const int n = Used(Points, Count);
    int sum = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const TCood& a = Points[static_cast<std::size_t>(i)];
        const TCood& b = Points[static_cast<std::size_t>(i) + 1];
        // The half-open range makes a vertex shared by two edges running the same way count once,
        // and leaves out vertical edges, whose range is empty.
        if (!((a.X <= P.X && P.X < b.X) || (b.X <= P.X && P.X < a.X))) continue;
        // An edge running right adds 1 when P is above it, and one running left adds 1 when P is
        // below it; otherwise 1 is taken off. In a counter-clockwise unit square, (0.5, 0.5) gets
        // 1 from the bottom and 1 from the top, sum 2; above the square the top gives -1 and the
        // sum is 0.
        sum += (P.Y - a.Y) * (b.X - a.X) > (P.X - a.X) * (b.Y - a.Y) ? 1 : -1;
    }
    return sum != 0;
}

int PointInPolygon(const TCood& P, std::span<const TCood> Points, int Count) {
    const int n = Used(Points, Count);
    if (n == 0) return 0;
    std::vector<TCood> closed(Points.begin(), Points.begin() + n);
    if (closed.front().X != closed.back().X || closed.front().Y != closed.back().Y)
        closed.push_back(closed.front());
    // Edges are tested before the winding, because for a point on the boundary the winding result
    // depends on which side of the shape it lies.
    for (std::size_t i = 0; i + 1 < closed.size(); ++i)
        if (PointOnSegment(P, closed[i], closed[i + 1], true)) return 1;
    return PolygonWinding(P, closed, static_cast<int>(closed.size())) ? 2 : 0;
}

bool IsInOrOnPolygon(const TCood& P, std::span<const TCood> Points, int Count) {
    return PointInPolygon(P, Points, Count) != 0;
}

bool IsInsidePolygon(const TCood& P, std::span<const TCood> Points) {
    return !Points.empty() && PointInPolygon(P, Points, static_cast<int>(Points.size())) == 2;
}

bool ArcInsidePolygon(const TCood& Centre, const TCood& TestPoint, std::span<const TCood> Points,
                      int Count, double Start, double End, double Radius) {
    const int n = Used(Points, Count);
    for (int i = 0; i + 1 < n; ++i)
        if (SegmentArcCrossings(Points[static_cast<std::size_t>(i)], Points[static_cast<std::size_t>(i) + 1],
                                Centre, Start, End, Radius) != 0)
            return false;
    // When a closed outline is not crossed, the whole arc lies on one side of it, so a single
    // point of the arc decides.
    return IsInOrOnPolygon(TestPoint, Points, n);
}

bool PointInRegion(const TCood& P, const TWexRegionList& Elements, bool Strict) {
    std::vector<TCood> points;
    for (const auto& e : Elements) {
        switch (e->ElementKind) {
        case kRegionVertex:
            points.push_back(static_cast<const TWexRegionPt&>(*e).Point);
            break;
        case kRegionCircle: {
            const auto& c = static_cast<const TWexRegionCircle&>(*e);
            const double d = CoodDistance(P, c.Centre);
            // A point beyond the radius by no more than the IsZero tolerance still counts as
            // inside. Strict plays no part for a circle.
            return IsZero(d - c.Radius) || d <= c.Radius;
        }
        default:
            ContainmentArcPoints(AsArc(*e), points);
        }
    }
    if (Strict) return IsInsidePolygon(P, points);
    for (std::size_t i = 1; i < points.size(); ++i)
        if (PointOnSegment(P, points[i - 1], points[i], false)) return false;
    // Unlike the strict branch, this one adds no closing edge, so the elements have to end at the
    // point where they began.
    return PolygonWinding(P, points, static_cast<int>(points.size()));
}

double PolygonArea(std::span<const TCood> Points, bool Exact, double Scale) {
    const std::size_t n = Points.size();
    if (n < 2) return 0;
    double s = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each Y is multiplied by the X difference of its two neighbours, which sums to twice the
        // signed area: (0,0), (10,0), (10,10), (0,10) gives 0 + 0 - 100 - 100 = -200, hence 100.
        // Without the decimal rounding, a repeated last point changes nothing, as the differences
        // of the two copies add up to that of a single point.
        const double next = Points[(i + 1) % n].X, previous = Points[(i + n - 1) % n].X;
        if (Exact) {
            const double difference = AddDecimal(3, next, -previous);
            s = AddDecimal(6, s, Points[i].Y * difference);
        } else {
            s += Points[i].Y * (next - previous);
        }
    }
    return std::fabs(s / 2) / (Scale * Scale);
}

double SurveyPolygonArea(std::span<const TCood> SurveyPoints, double Scale) {
    if (SurveyPoints.size() < 3) return 0;
    return PolygonArea(SurveyPoints, true, Scale);
}

double PolygonCentroid(std::span<const TCood> Points, int Count, TCood& Centroid) {
    const int n = Used(Points, Count);
    const TCood origin;
    // Triangles with positive and negative area are averaged apart. Within one side the weights
    // share a sign, so the running sum cannot return to 0 and spoil the mean, as a mixed sum
    // could.
    double weight[2] = {0, 0};
    TCood centre[2] = {origin, origin};
    for (int i = 0; i < n; ++i) {
        const TCood& p = Points[static_cast<std::size_t>(i)];
        const TCood& q = Points[static_cast<std::size_t>((i + 1) % n)];
        // The signed area of the triangle from the origin to the edge p-q. It is 0 for a repeated
        // point, so a doubled first or last point drops out below.
        const double a = (p.X * q.Y - p.Y * q.X) / 2;
        if (a == 0) continue;
        TCood g;
        TriangleCentroid(origin, p, q, g);
        const int side = a > 0 ? 0 : 1;
        // The weight passed first belongs to the new point g and the second to the mean so far, so
        // weight[side] may only grow after this call.
        WeightedPoint(centre[side], g, centre[side], a, weight[side]);
        weight[side] += a;
    }
    const double total = std::fabs(weight[0] + weight[1]);
    TCood c = origin;
    // The two weights keep their signs here, so triangles lying outside the shape are taken off
    // again. With a total of 0 the centroid stays at the origin.
    if (total != 0) WeightedPoint(centre[0], centre[1], c = centre[0], weight[1], weight[0]);
    Centroid = c;
    return total;
}

double RegionAreaCentroid(const TWexRegionList& Elements, TCood& Centroid) {
    std::vector<TCood> points;
    for (const auto& e : Elements) {
        switch (e->ElementKind) {
        case kRegionVertex:
            points.push_back(static_cast<const TWexRegionPt&>(*e).Point);
            break;
        case kRegionCircle: {
            const auto& c = static_cast<const TWexRegionCircle&>(*e);
            Centroid = c.Centre;
            return 3.1415926535897932385 * c.Radius * c.Radius;
        }
        default:
            // The arc's first point usually repeats the vertex before it; the zero-area triangle
            // this makes is skipped by PolygonCentroid.
            ArcPoints(AsArc(*e), 12, true, points);
        }
    }
    return PolygonCentroid(points, static_cast<int>(points.size()), Centroid);
}

void ArraysBoxCentre(std::span<const double> Xs, std::span<const double> Ys, TCood& Centre) {
    // An empty array leaves its coordinate as TCood{} sets it. The two arrays are handled apart
    // and may differ in length.
    Centre = TCood{};
    if (!Xs.empty()) {
        const auto [lo, hi] = std::minmax_element(Xs.begin(), Xs.end());
        Centre.X = (*lo + *hi) / 2;
    }
    if (!Ys.empty()) {
        const auto [lo, hi] = std::minmax_element(Ys.begin(), Ys.end());
        Centre.Y = (*lo + *hi) / 2;
    }
}

namespace {

// The probe from the middle of the first edge, 9999 units to its left.
void ProbeFromEdge(const TCood& a, const TCood& b, TCood& from, TCood& to) {
    MidCood(a, b, from);
    // Left of the travel direction lies the interior of a counter-clockwise shape, so there the
    // probe crosses the boundary once more than it re-enters. It must reach past the shape, which
    // has to stay within its length.
    PolarOffset(from, to, kOrientationProbe, NormalizeRadians(CoodAngle(from, b) + kPi2));
}

int CountPointCrossings(const TCood& from, const TCood& to, std::span<const TCood> points,
                        std::size_t start, TCood running) {
    int count = 0;
    for (std::size_t i = start; i <= points.size(); ++i) {
        // The closing edge back to the first point comes last.
        const TCood& b = points[i % points.size()];
        // Zero-length edges are passed over; the closing edge is one when the list already repeats
        // its first point.
        if (SameCood(running, b)) continue;
        TCood x;
        if (SegmentIntersection(x, from, to, running, b) == 0) ++count;
        running = b;
    }
    return count;
}

// Whether the closed point list runs counter-clockwise: an odd number of crossings.
bool PointsCounterClockwise(std::span<const TCood> points) {
    if (points.size() < 2) return false;
    TCood from, to;
    ProbeFromEdge(points[0], points[1], from, to);
    // Counting starts with the edge after points[1], since the probe begins on the first edge
    // itself. For (0,0), (10,0), (10,10), (0,10) it runs from (5,0) upward and meets only the top
    // edge: 1, odd.
    return CountPointCrossings(from, to, points, 2, points[1]) % 2 == 1;
}

bool RegionCounterClockwise(const TWexRegionList& e) {
    if (e.size() < 2 || e[0]->ElementKind == kRegionCircle) return false;
    TCood from, to, running;
    if (e[1]->ElementKind == kRegionArc) {
        const TWexRegionArc& arc = AsArc(*e[1]);
        ArcMidPoint(arc.Centre, from, arc.Radius, arc.AngleAt(1), arc.AngleAt(2));
        to = arc.Centre;
        // The centre lies to the left of a counter-clockwise arc and to the right of a clockwise
        // one, so the negative length keeps the probe on the left in both cases.
        PointAlong(from, to, arc.Direction == 0 ? kOrientationProbe : -kOrientationProbe);
        running = arc.EndPoint;
    } else {
        running = ElementPoint(*e[1]);
        ProbeFromEdge(ElementPoint(*e[0]), running, from, to);
    }
    int count = 0;
    // No closing edge is added here, so the region's last element has to lead back to its first
    // point.
    for (std::size_t i = 2; i < e.size(); ++i) {
        if (e[i]->ElementKind == kRegionArc) {
            const TWexRegionArc& arc = AsArc(*e[i]);
            count += SegmentArcCrossings(from, to, arc.Centre, arc.AngleAt(1), arc.AngleAt(2), arc.Radius);
            running = arc.EndPoint;
            continue;
        }
        const TCood b = ElementPoint(*e[i]);
        if (SameCood(running, b)) continue;
        TCood x;
        if (SegmentIntersection(x, from, to, running, b) == 0) ++count;
        running = b;
    }
    return count % 2 == 1;
}

}  // namespace

void OrientRegion(TWexRegionList& Elements) {
    // The size check also keeps the range between the first and last elements valid for the
    // reversal.
    if (!RegionCounterClockwise(Elements) || Elements.size() < 3) return;
    std::reverse(Elements.begin() + 1, Elements.end() - 1);
    // Reversing the list alone would leave each arc running against its neighbours, so its own
    // ends and direction are swapped too.
    for (std::size_t i = 1; i + 1 < Elements.size(); ++i)
        if (Elements[i]->ElementKind == kRegionArc) static_cast<TWexRegionArc&>(*Elements[i]).Reverse();
}

void OrientPolyline(std::vector<TCood>& Points) {
    // The orientation test is false below two points, so begin() + 1 is valid here.
    if (PointsCounterClockwise(Points)) std::reverse(Points.begin() + 1, Points.end());
}

int SurveyPolygonOrientation(std::span<const TCood> SurveyPoints) {
    return PointsCounterClockwise(SurveyPoints) ? 0 : 2;
}

int MergeRegionAtEdge(TWexRegionList& Target, const TWexRegionList& Source) {
    const auto firstArc = std::find_if(Source.begin(), Source.end(),
                                       [](const auto& e) { return e->ElementKind == kRegionArc; });
    // An arc in Source takes precedence: only the first one is used, Source's other elements are
    // ignored, and without a matching point the vertices are not tried.
    if (firstArc != Source.end()) {
        const TWexRegionArc& arc = AsArc(**firstArc);
        for (std::size_t i = 0; i < Target.size(); ++i) {
            if (Target[i]->ElementKind == kRegionCircle) continue;
            if (SameCood(ElementPoint(*Target[i]), arc.StartPoint)) {
                Target.insert(Target.begin() + static_cast<std::ptrdiff_t>(i) + 1, arc.Clone());
                return 1;
            }
        }
        return 0;
    }
    std::vector<TCood> s;
    for (const auto& e : Source)
        if (e->ElementKind == kRegionVertex) s.push_back(ElementPoint(*e));
    // A closed source is taken without its repeated last point.
    if (s.size() >= 2 && SameCood(s.front(), s.back())) s.pop_back();
    const std::size_t n = s.size();
    if (n < 3) return 0;
    auto at = [&](std::size_t j) -> const TCood& { return s[j % n]; };
    // Builds new vertices, wrapping past the end of s, so Source keeps its own elements.
    auto copies = [&](std::size_t from, std::size_t count) {
        TWexRegionList out;
        for (std::size_t k = 0; k < count; ++k) out.push_back(std::make_unique<TWexRegionPt>(at(from + k)));
        return out;
    };
    for (std::size_t i = 0; i + 1 < Target.size(); ++i) {
        // The edge checked is the straight one from element i to i + 1, hence the second must be a
        // vertex; the first may be an arc, which supplies its end point.
        if (Target[i + 1]->ElementKind != kRegionVertex || Target[i]->ElementKind == kRegionCircle) continue;
        const TCood v = ElementPoint(*Target[i]), w = ElementPoint(*Target[i + 1]);
        for (std::size_t j = 0; j < n; ++j) {
            if (!SameCood(s[j], v)) continue;
            // Source runs along the edge in the same direction: its remaining n - 2 points, from
            // the one after w round to the one before v, go behind w.
            if (SameCood(at(j + 1), w)) {
                TWexRegionList inserted = copies(j + 2, n - 2);
                Target.insert(Target.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                              std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
                return 1;
            }
            // Source runs against the edge, as neighbours of equal orientation do: its remaining
            // points go between v and w. Adding n - 1 instead of subtracting 1 keeps the unsigned
            // index from wrapping at j = 0.
            if (SameCood(at(j + n - 1), w)) {
                TWexRegionList inserted = copies(j + 1, n - 2);
                Target.insert(Target.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
                return 1;
            }
        }
    }
    return 0;
}

void AddPointUnique(const TCood& P, std::vector<TCood>& Points) {
    // Only the last point is compared, so a point equal to an earlier one is still appended.
    if (!Points.empty() && IsZero(CoodDistance(Points.back(), P))) return;
    Points.push_back(P);
}

}  // namespace tallis
