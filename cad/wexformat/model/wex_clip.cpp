/*
 * Clips a region against a closed polygon, clips a segment against a region, and splits a region
 * into triangles and circular pieces. For a polygon clip, CollectEntries gathers the polygon's
 * inside corners and its crossings with the region, ClipRegion settles the cases that need no walk
 * and sorts the rest along the polygon, and RegionClipWalk then changes between polygon and region
 * boundary at the crossings. The sort has to come before the walk, whose state is a pair of
 * positions in the sorted list. Segment clipping and triangulation stand apart from that path and
 * share just the small accessors with it.
 */
#include "cad/wexformat/model/wex_clip.h"

#include <algorithm>
#include <cmath>

namespace tallis {

namespace {

// The cast is unchecked, so ElementKind must have been tested for kRegionArc first.
const TWexRegionArc& AsArc(const TWexRegion& e) {
    return static_cast<const TWexRegionArc&>(e);
}

// An arc answers with its end, so the point of element t - 1 is where the edge or arc leading to
// element t begins. The edge loops and ClosingOnEdge rely on this.
TCood PointOf(const TWexRegion& e) {
    switch (e.ElementKind) {
    case kRegionVertex:
        return static_cast<const TWexRegionPt&>(e).Point;
    case kRegionArc:
        return AsArc(e).EndPoint;
    default:
        return static_cast<const TWexRegionCircle&>(e).Centre;
    }
}

// Judged by the first element alone; the circle branches then read region[0] and nothing after it.
bool IsCircleRegion(const TWexRegionList& r) {
    return !r.empty() && r[0]->ElementKind == kRegionCircle;
}

// Entries come out corners first, then crossings edge by edge, so they are unsorted. The rectangle
// (5,2), (5,8), (15,8), (15,2) against a square from 0 to 10 gives corners at distances 0 and 6,
// then crossings at 11, for (10,8), and 27, for (10,2).
std::vector<TClipEntry> CollectEntries(std::span<const TCood> poly, const TWexRegionList& region,
                                       bool& allInside) {
    std::vector<TClipEntry> entries;
    const std::size_t n = poly.size();
    double r = 0;
    // Stops before the last point, which repeats the first and would otherwise be entered as a
    // second corner.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (PointInRegion(poly[i], region, true)) entries.push_back({0, -1, r, false, poly[i]});
        r += CoodDistance(poly[i], poly[i + 1]);
    }
    // Has to be read before the crossings are added. Four is the number of distinct corners in a
    // closed five-point rectangle.
    allInside = entries.size() == 4;
    if (region.empty() || n == 0) return entries;
    r = 0;
    TCood e = poly[0];
    for (std::size_t g = 1; g < n; ++g) {
        const TCood s = poly[g];
        const int index = static_cast<int>(g);
        if (IsCircleRegion(region)) {
            const auto& c = static_cast<const TWexRegionCircle&>(*region[0]);
            // The clip moves its arguments onto the crossings, so it gets copies: e and s must
            // stay the ends of the polygon edge for the distances.
            TCood a = e, b = s;
            const int code = ClipSegmentToCircle(a, b, c.Centre, c.Radius);
            if (code == 1 || code == 3) entries.push_back({1, index, r + CoodDistance(e, a), false, a});
            if (code == 2 || code == 3) entries.push_back({2, index, r + CoodDistance(e, b), false, b});
        } else {
            TCood m = PointOf(*region[0]);
            for (std::size_t t = 1; t < region.size(); ++t) {
                const TWexRegion& element = *region[t];
                const int ti = static_cast<int>(t);
                if (element.ElementKind == kRegionArc) {
                    const TWexRegionArc& arc = AsArc(element);
                    TCood a = e, b = s;
                    const int code = ClipSegmentToArc(a, b, arc.Centre, arc.AngleAt(1), arc.AngleAt(2), arc.Radius);
                    const bool clockwise = arc.Direction != 0;
                    // A clockwise arc has the region on its centre's side, so entering the disc
                    // enters the region. A counter-clockwise arc bites into the region, so there
                    // entering the disc leaves it and the kinds change places.
                    const std::uint8_t startKind = clockwise ? 1 : 2, endKind = clockwise ? 2 : 1;
                    if (code == 1 || code == 3)
                        entries.push_back({startKind, ti, r + CoodDistance(e, a), false, a});
                    if (code == 2 || code == 3)
                        entries.push_back({endKind, ti, r + CoodDistance(e, b), false, b});
                    m = arc.EndPoint;
                    continue;
                }
                const TCood w = PointOf(element);
                TCood x;
                // A repeated point makes an edge without length or direction, which is passed
                // over. Otherwise the kind comes from the side of the polygon edge on which the
                // region edge ends; this tells entering from leaving because the region is
                // clockwise.
                if (!SameCood(m, w) && SegmentIntersection(x, e, s, m, w) == 0)
                    entries.push_back({static_cast<std::uint8_t>(SideOfLine(w, e, s) + 1), ti,
                                       r + CoodDistance(e, x), false, x});
                m = w;
            }
        }
        r += CoodDistance(e, s);
        e = s;
    }
    return entries;
}

// The walk of both region clips (steps 6 and 7); Inside picks the twin.
class RegionClipWalk {
public:
    // Keeps references to the region, the entries and the output, so they must outlive the walk,
    // and the entries must be sorted already and not be resized while it runs.
    RegionClipWalk(std::span<const TCood> poly, const TWexRegionList& region,
                   std::vector<TClipEntry>& entries, std::vector<TWexRegionList>& out, bool inside)
        : poly_(poly), region_(region), e_(entries), out_(out), inside_(inside) {}

    // Starts at a leaving crossing, so that the arc to the next entry follows at once. With a unit
    // circle and a polygon edge going up x = 0, the entries are (0,-1) entering and (0,1) leaving;
    // the outline is (0,1), the arc to (0,-1), then the chord back to (0,1).
    void Circle() {
        const auto& c = static_cast<const TWexRegionCircle&>(*region_[0]);
        const std::size_t n = e_.size();
        std::size_t start = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (e_[i].Kind == 2) {
                start = i;
                break;
            }
        std::size_t h = start;
        do {
            const TClipEntry& o = e_[h];
            current_.push_back(std::make_unique<TWexRegionPt>(o.Point));
            // Advances before the arc is built, because the arc ends at the entry after o.
            h = (h + 1) % n;
            if (o.Kind == 2)
                current_.push_back(std::make_unique<TWexRegionArc>(c.Centre, o.Point, e_[h].Point, c.Radius, 2));
        } while (h != start);
        current_.push_back(std::make_unique<TWexRegionPt>(e_[start].Point));
        out_.push_back(std::move(current_));
    }

    // Takes entries in polygon order until one where the region's boundary has to be followed
    // instead. In the rectangle example the inside walk takes (5,2), (5,8) and (10,8), follows the
    // square's right edge to (10,2), and closes at (5,2): five points, with no corner of the
    // square among them.
    void Boundary() {
        const std::size_t n = e_.size();
        std::size_t done = 0;
        while (done < n) {
            if (h_ >= n) break;  // nothing left to start from
            const TClipEntry l = e_[h_];
            current_.push_back(std::make_unique<TWexRegionPt>(l.Point));
            e_[h_].Visited = true;
            // Counts turns, not distinct entries, so the loop ends after at most n turns even when
            // FollowRegion leaves h_ where it was.
            ++done;
            // The outside walk goes through the polygon backwards, so a crossing that enters the
            // region in polygon order is the one where this walk leaves it.
            const bool walkHere = inside_ ? (l.Kind == 2 || l.Kind == 3) : l.Kind == 1;
            if (walkHere) {
                FollowRegion(l);
                continue;
            }
            ++h_;
            // The polygon is closed, so running off the end of the list leads back to the first
            // entry.
            if (h_ == n) Close(e_[0].Point);
        }
    }

private:
    // True for a crossing on element index where the region's boundary meets the polygon again and
    // the polygon's path takes over. These are the opposite kinds to those that start
    // FollowRegion.
    bool Closing(const TClipEntry& u, int index) const {
        if (u.Index != index) return false;
        return inside_ ? u.Kind == 1 : (u.Kind == 2 || u.Kind == 3);
    }

    // Wraps to 1, not 0: element 0 is the same point as the last element and would be added twice.
    std::size_t Next(std::size_t t) const { return t + 1 < region_.size() ? t + 1 : 1; }

    void FollowRegion(const TClipEntry& l) {
        const std::size_t n = e_.size();
        if (l.Index < 0 || static_cast<std::size_t>(l.Index) >= region_.size()) {
            ++h_;
            return;
        }
        std::size_t t = static_cast<std::size_t>(l.Index);
        if (region_[t]->ElementKind == kRegionArc) {
            const TWexRegionArc& arc = AsArc(*region_[t]);
            // The piece may begin and end on one arc, so that arc is searched before the walk
            // moves on to later elements.
            for (std::size_t u = 0; u < n; ++u) {
                if (!Closing(e_[u], static_cast<int>(t))) continue;
                // Only a crossing ahead along the arc closes the piece here, for both
                // twins: one behind would take the arc the long way round.
                if (!arc.IsAfter(e_[u].Point, l.Point)) continue;
                current_.push_back(std::make_unique<TWexRegionArc>(arc.Centre, l.Point, e_[u].Point,
                                                                   arc.Radius, arc.Direction));
                ++h_;
                if (h_ >= n) Close(e_[u].Point);
                return;
            }
            // With no closing crossing ahead, the rest of the arc belongs to the piece, and the
            // walk goes on from the arc's end.
            current_.push_back(std::make_unique<TWexRegionArc>(arc.Centre, l.Point, arc.EndPoint,
                                                               arc.Radius, arc.Direction));
            t = Next(t);
        }
        // Along the region while it stays on the kept side of the polygon; at most once
        // round the boundary. A crossing on the edge ahead ends the walk there, even when
        // the edge's end lies on the kept side again (the polygon left and came back
        // through one edge); on the edge the walk starts from, only a crossing beyond L.
        // The edge L lies on counts only with the crossings beyond L.
        const TClipEntry* after = t == static_cast<std::size_t>(l.Index) ? &l : nullptr;
        for (std::size_t steps = 0; steps < region_.size(); ++steps) {
            if (region_[t]->ElementKind != kRegionArc && ClosingOnEdge(t, after) < n) break;
            if (!Keeps(*region_[t])) break;
            if (region_[t]->ElementKind == kRegionArc)
                current_.push_back(region_[t]->Clone());
            else
                current_.push_back(std::make_unique<TWexRegionPt>(PointOf(*region_[t])));
            t = Next(t);
            // The restriction to crossings beyond the start applies to the first edge alone; on
            // later edges a closing crossing counts wherever it lies.
            after = nullptr;
        }
        const std::size_t u = region_[t]->ElementKind == kRegionArc ? FirstClosing(t) : ClosingOnEdge(t, after);
        if (u >= n) return;  // no crossing closes the piece: H stays
        // An arc that is cut short is rebuilt from its own start to the crossing. A straight edge
        // needs no element here, since the crossing's point is added by Close or by the next turn
        // of Boundary.
        if (region_[t]->ElementKind == kRegionArc) {
            const TWexRegionArc& arc = AsArc(*region_[t]);
            current_.push_back(std::make_unique<TWexRegionArc>(arc.Centre, arc.StartPoint, e_[u].Point,
                                                               arc.Radius, arc.Direction));
        }
        // Back at the entry where this piece began, the outline is complete. At another entry the
        // walk continues along the polygon from there.
        if (u == start_)
            Close(e_[u].Point);
        else
            h_ = u;
    }

    std::size_t FirstClosing(std::size_t t) const {
        for (std::size_t u = 0; u < e_.size(); ++u)
            if (Closing(e_[u], static_cast<int>(t))) return u;
        return e_.size();
    }

    // The closing crossing on the straight edge that ends at element t nearest to the
    // edge's start; with After, only those farther along than it.
    std::size_t ClosingOnEdge(std::size_t t, const TClipEntry* After) const {
        const TCood from = PointOf(*region_[t > 0 ? t - 1 : region_.size() - 1]);
        const double beyond = After ? CoodDistance(from, After->Point) : -1;
        std::size_t best = e_.size();
        double bestDistance = 0;
        for (std::size_t u = 0; u < e_.size(); ++u) {
            if (!Closing(e_[u], static_cast<int>(t)) || &e_[u] == After) continue;
            const double d = CoodDistance(from, e_[u].Point);
            // The comparison is strict, so a crossing at the very place where the walk began
            // cannot close a piece of no length.
            if (After && !(d > beyond)) continue;
            if (best == e_.size() || d < bestDistance) {
                best = u;
                bestDistance = d;
            }
        }
        return best;
    }

    // Tells whether a region element lies wholly on the side being kept. Points on the polygon's
    // boundary count as inside, so the inside walk takes them and the outside walk does not.
    bool Keeps(const TWexRegion& element) const {
        const int count = static_cast<int>(poly_.size());
        if (element.ElementKind == kRegionArc) {
            const TWexRegionArc& arc = AsArc(element);
            const bool in = ArcInsidePolygon(arc.Centre, arc.StartPoint, poly_, count, arc.AngleAt(1),
                                             arc.AngleAt(2), arc.Radius);
            if (inside_) return in;
            // Outside: no crossing with the polygon and the arc not in or on it.
            for (int i = 0; i + 1 < count; ++i)
                if (SegmentArcCrossings(poly_[static_cast<std::size_t>(i)], poly_[static_cast<std::size_t>(i) + 1],
                                        arc.Centre, arc.AngleAt(1), arc.AngleAt(2), arc.Radius) != 0)
                    return false;
            // Without a crossing the whole arc lies on one side of the polygon, so its start point
            // decides for all of it.
            return !IsInOrOnPolygon(arc.StartPoint, poly_, count);
        }
        const bool inOrOn = IsInOrOnPolygon(PointOf(element), poly_, count);
        return inside_ ? inOrOn : !inOrOn;
    }

    // Finishes the current outline and looks for the start of another. The U-shaped region cut by
    // a band across both arms gets its second piece this way.
    void Close(const TCood& p) {
        current_.push_back(std::make_unique<TWexRegionPt>(p));
        out_.push_back(std::move(current_));
        current_.clear();
        // Entries up to start_ have been visited already, so the search begins after it. If none
        // is left, Boundary has made at least n turns and stops.
        for (std::size_t i = start_ + 1; i < e_.size(); ++i)
            if (!e_[i].Visited) {
                start_ = h_ = i;
                return;
            }
    }

    std::span<const TCood> poly_;
    const TWexRegionList& region_;
    std::vector<TClipEntry>& e_;
    std::vector<TWexRegionList>& out_;
    bool inside_;
    // Positions in e_: where the current piece began, and the entry to take next.
    std::size_t start_ = 0, h_ = 0;
    TWexRegionList current_;
};

void ClipRegion(std::span<const TCood> poly, std::vector<TWexRegionList>& out, const TWexRegionList& region,
                bool inside) {
    bool allInside = false;
    std::vector<TClipEntry> entries = CollectEntries(poly, region, allInside);
    if (entries.empty()) {
        // No corner inside and no crossing: the region lies wholly inside the polygon or
        // wholly apart from it, and is kept whole on its own side.
        if (region.empty()) return;
        // Nothing crosses, so one point of the region stands for the whole of it; for a circle
        // that point is the centre.
        const int at = PointInPolygon(PointOf(*region[0]), poly, static_cast<int>(poly.size()));
        if (inside ? at == 2 : at == 0) out.push_back(CloneRegionList(region));
        return;
    }
    if (allInside && entries.size() == 4) {
        // Outside a polygon that lies wholly within the region is a region with a hole,
        // which an element list cannot hold: the region stays whole rather than being
        // replaced by the polygon.
        if (!inside) {
            out.push_back(CloneRegionList(region));
            return;
        }
        // The region's part inside the polygon is the polygon itself. Its repeated last point is
        // copied too, which keeps the new outline closed.
        TWexRegionList whole;
        for (const TCood& p : poly) whole.push_back(std::make_unique<TWexRegionPt>(p));
        out.push_back(std::move(whole));
        return;
    }
    // Descending order makes the outside walk run against the polygon's direction. For the
    // rectangle example it starts at (10,2), follows the square round through (10,0), (0,0),
    // (0,10) and (10,10) to (10,8), then returns by (5,8) and (5,2), leaving an area of 70.
    std::sort(entries.begin(), entries.end(), [inside](const TClipEntry& a, const TClipEntry& b) {
        return inside ? a.Distance < b.Distance : a.Distance > b.Distance;
    });
    RegionClipWalk walk(poly, region, entries, out, inside);
    if (IsCircleRegion(region))
        walk.Circle();
    else
        walk.Boundary();
}

}  // namespace

void ClipRegionInPolygon(std::span<const TCood> Polygon, std::vector<TWexRegionList>& Out,
                         const TWexRegionList& Region) {
    ClipRegion(Polygon, Out, Region, true);
}

void ClipRegionOutPolygon(std::span<const TCood> Polygon, std::vector<TWexRegionList>& Out,
                          const TWexRegionList& Region) {
    ClipRegion(Polygon, Out, Region, false);
}

// Gathers the crossings, adds the segment's ends that lie inside, sorts the points by X and takes
// them in pairs. Without straight-edge crossings counted properly at the vertices, the pairs would
// slip by one and gaps would come out as pieces.
int ClipSegmentByRegion(const TCood& P1, const TCood& P2, const TWexRegionList& Region,
                        std::vector<TSegmentPiece>& Out) {
    if (Region.empty()) return 0;
    const bool in1 = PointInRegion(P1, Region, true);
    const bool in2 = PointInRegion(P2, Region, true);
    std::vector<TCood> points;
    if (IsCircleRegion(Region)) {
        const auto& c = static_cast<const TWexRegionCircle&>(*Region[0]);
        TCood a = P1, b = P2;
        // Anything but two crossings is ignored, so a line that merely touches the circle does not
        // divide the segment.
        if (LineCircleIntersection(a, b, c.Centre, c.Radius) == 2) {
            points.push_back(a);
            points.push_back(b);
        }
    } else {
        TCood e = PointOf(*Region[0]);
        TCood previous = e;  // the start of the edge before the current one
        // lastAtVertex says that the edge just handled was met at its end; firstAtStart says that
        // the first edge was met at its start, which matters again when the boundary closes.
        bool lastAtVertex = false, firstAtStart = false;
        for (std::size_t t = 1; t < Region.size(); ++t) {
            const TWexRegion& element = *Region[t];
            if (element.ElementKind == kRegionArc) {
                const TWexRegionArc& arc = AsArc(element);
                TCood a = P1, b = P2;
                const int found = LineArcIntersection(a, b, arc.Centre, arc.AngleAt(1), arc.AngleAt(2), arc.Radius);
                if (found >= 1) points.push_back(a);
                if (found == 2) points.push_back(b);
                previous = e;
                e = arc.EndPoint;
                lastAtVertex = false;
                continue;
            }
            const TCood w = PointOf(element);
            TCood x;
            if (SegmentIntersection(x, P1, P2, e, w) == 0) {
                const bool atStart = SameCood(x, e);
                if (points.empty() && t == 1 && atStart) firstAtStart = true;
                // Both edges at a vertex report the same point, so the second report is never
                // added, and the first is removed if the segment only touches. For the diagonal
                // from (-5,-5) to (15,15) at the square's corner (10,10), the neighbours (0,10)
                // and (10,0) give 200 and -200: opposite signs, so one crossing stays.
                if (atStart && lastAtVertex && !points.empty() && SameCood(points.back(), e)) {
                    // The segment meets the vertex between two edges: one crossing when the
                    // edges lie on either side of it, none when it only touches there.
                    const double side1 = (P2.X - P1.X) * (previous.Y - P1.Y) - (P2.Y - P1.Y) * (previous.X - P1.X);
                    const double side2 = (P2.X - P1.X) * (w.Y - P1.Y) - (P2.Y - P1.Y) * (w.X - P1.X);
                    if (!((side1 < 0 && side2 > 0) || (side1 > 0 && side2 < 0))) points.pop_back();
                } else {
                    points.push_back(x);
                }
                lastAtVertex = SameCood(x, w);
            } else {
                lastAtVertex = false;
            }
            previous = e;
            e = w;
        }
        // The vertex where a closed boundary ends and begins: met by the last edge and,
        // as its start, by the first.
        const TCood start = PointOf(*Region[0]);
        // The loop compares neighbouring edges, so it cannot pair the last edge with the first.
        // The diagonal collects (0,0), (10,10), (0,0) here, and needs just one of the two equal
        // points.
        if (lastAtVertex && firstAtStart && points.size() >= 2 && SameCood(points.back(), start) &&
            SameCood(points.front(), start) && SameCood(e, start) && Region.size() >= 3) {
            const TCood after = PointOf(*Region[1]);
            const double side1 = (P2.X - P1.X) * (previous.Y - P1.Y) - (P2.Y - P1.Y) * (previous.X - P1.X);
            const double side2 = (P2.X - P1.X) * (after.Y - P1.Y) - (P2.Y - P1.Y) * (after.X - P1.X);
            // One of the pair always goes; the other goes as well when both neighbours lie on the
            // same side, or when one lies on the line.
            points.pop_back();
            if (!((side1 < 0 && side2 > 0) || (side1 > 0 && side2 < 0))) points.erase(points.begin());
        }
    }
    // With no crossing the segment lies wholly in or wholly out, so both ends must be inside for
    // it to be kept.
    if (points.empty()) {
        if (in1 && in2) {
            Out.push_back({P1, P2});
            return 1;
        }
        return 0;
    }
    // An inside end bounds a piece just as a crossing does: from (5,5) to (15,5) the points are
    // (10,5) and (5,5), giving one piece.
    if (in1) points.push_back(P1);
    if (in2) points.push_back(P2);
    // Pieces therefore run towards larger X, whatever the direction from P1 to P2.
    SortCoodsByX(points, static_cast<int>(points.size()) - 1);
    // Each pair is one stretch inside and the gap to the next pair lies outside. Across the
    // U-shaped region at Y = 6 the points 0, 3, 7, 10 give 0 to 3 and 7 to 10.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) Out.push_back({points[i], points[i + 1]});
    return 1;
}

// Cuts ears off the polygon of vertices until fewer than three remain, then adds the circular
// pieces. Each ear removes one vertex, so n vertices give n - 2 triangles: two for a square.
int TriangulateRegion(const TWexRegionList& Region, std::vector<TTrianglePiece>& Out) {
    if (IsCircleRegion(Region)) {
        const auto& c = static_cast<const TWexRegionCircle&>(*Region[0]);
        Out.push_back({101, {c.Centre, MakeCood(c.Radius, 1, 0), MakeCood(0, 0, 0), MakeCood(k2Pi, 100, 0)}});
        return 1;
    }
    std::vector<TCood> v;
    std::vector<const TWexRegionArc*> arcs;
    for (std::size_t i = 0; i < Region.size(); ++i) {
        const TWexRegion& e = *Region[i];
        if (e.ElementKind == kRegionArc) {
            arcs.push_back(&AsArc(e));
            continue;
        }
        const TCood p = PointOf(e);
        if (i > 0 && SameCood(PointOf(*Region[i - 1]), p)) continue;
        v.push_back(p);
    }
    // A closed outline ends on its first point; left in, that corner would count twice and form an
    // empty triangle.
    if (v.size() >= 2 && SameCood(v.front(), v.back())) v.pop_back();
    if (!v.empty()) {
        // The leftmost corner of a simple outline is never reflex, so the search opens at a likely
        // ear.
        const auto leftmost = std::min_element(v.begin(), v.end(),
                                               [](const TCood& a, const TCood& b) { return a.X < b.X; });
        std::rotate(v.begin(), leftmost, v.end());
    }
    // Strictly on one side of the directed edge (a, b): the sign of the cross product.
    auto side = [](const TCood& a, const TCood& b, const TCood& p) {
        const double cross = (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
        return cross > 0 ? 1 : cross < 0 ? -1 : 0;
    };
    std::size_t cursor = 0, failures = 0;
    while (v.size() >= 3) {
        const std::size_t n = v.size();
        cursor %= n;
        const TCood& prev = v[(cursor + n - 1) % n];
        const TCood& vertex = v[cursor];
        const TCood& next = v[(cursor + 1) % n];
        // The angle test assumes a clockwise outline. For a counter-clockwise square it fails at
        // all four corners, and the function returns 0.
        bool ear = AngleBetween(vertex, prev, next) <= kPi;
        if (ear) {
            const int s1 = side(prev, vertex, next);
            for (std::size_t k = 0; k < n && ear; ++k) {
                if (k == cursor || k == (cursor + n - 1) % n || k == (cursor + 1) % n) continue;
                const TCood& p = v[k];
                const int a = side(prev, vertex, p), b = side(vertex, next, p), c = side(next, prev, p);
                // A vertex blocks the ear when it lies strictly within the triangle, on the same
                // side of all three edges. One on an edge does not block, and a flat triangle (s1
                // of 0) is cut without this test.
                if (s1 != 0 && a == s1 && b == s1 && c == s1) ear = false;
            }
        }
        if (ear) {
            // Has to come before the erase: prev, vertex and next are references into v, and the
            // erase shifts what they refer to.
            Out.push_back({0, {prev, vertex, next, next}});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(cursor));
            failures = 0;
            continue;
        }
        ++cursor;
        // An ear resets the count, so this means a full round of the remaining vertices without
        // one. The circular pieces have not been appended at this point.
        if (++failures > v.size()) return 0;
    }
    for (const TWexRegionArc* arc : arcs) {
        // Direction 0 is counter-clockwise, a bite out of the region, and adds no piece.
        if (arc->Direction == 0) continue;
        const double start = arc->AngleAt(1);
        Out.push_back({101,
                       {arc->Centre, MakeCood(arc->Radius, 1, 0), MakeCood(0, start, 0),
                        MakeCood(NormalizeRadians(arc->AngleAt(2) - start), 5, 0)}});
    }
    return 1;
}

}  // namespace tallis
