/*
 * Builds closed rings of region elements from drawn figures, points or other rings, and
 * transforms, clips, writes and reads them as painted areas with nested members. Drawn figures
 * pass through BuildRegionRing into Create, which copies and orients the ring and sets up the
 * brush. Clone, the clips and the record reader end in Create too, so its size check governs them
 * as well. Clipping takes two steps: MarkRegionCrossing leaves a verdict in Flags, then ClipInside
 * and ClipOutside read it, so they need the same polygon. The edge loops expect polygons whose
 * first point is repeated at the end and counted in Count.
 */
#include "cad/wexformat/model/wex_fillarea.h"

#include <cmath>
#include <utility>

#include "cad/wexformat/model/wex_bitmaps.h"
#include "cad/wexformat/model/wex_circle.h"
#include "cad/wexformat/model/wex_clip.h"
#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_ellipse.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_polyline.h"
#include "cad/wexformat/model/wex_records.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

// Brush is still null here. Create and CreateFromPoints set it before they hand the area out, and
// WriteToStream relies on that when it dereferences Brush.
TWexFillArea::TWexFillArea(const TDataProps& Props) : TWexData(Props) { Kind = ftFillArea; }

namespace {

void AddVertex(TWexRegionList& Ring, const TCood& P) { Ring.push_back(std::make_unique<TWexRegionPt>(P)); }

// Closes a ring of vertices whose last point is not its first.
void RepeatFirstVertex(TWexRegionList& Ring) {
    // An empty ring has no front or back to look at. A ring that begins or ends with an arc or a
    // circle fails one of the casts below and is left as it is.
    if (Ring.empty()) return;
    const auto* first = dynamic_cast<const TWexRegionPt*>(Ring.front().get());
    const auto* last = dynamic_cast<const TWexRegionPt*>(Ring.back().get());
    if (first && last && !SameCood(first->Point, last->Point)) AddVertex(Ring, first->Point);
}

}  // namespace

// Each figure adds its start and leaves its end to the start of the next one; the last figure
// alone adds its end as well. Lines (0,0)-(0,10) and (0,10)-(10,10) so give three vertices, not
// four. Elements are appended to Ring and counted at the end, so it must come in empty.
bool BuildRegionRing(std::span<const TWexData* const> Boundary, TWexRegionList& Ring) {
    // Set by a circle or an ellipse, which close by themselves, and exempts the ring from the size
    // test at the end.
    bool whole = false;
    for (std::size_t i = 0; i < Boundary.size(); ++i) {
        const TWexData* f = Boundary[i];
        const bool last = i + 1 == Boundary.size();
        switch (f->Kind) {
        case ftLine: {
            const auto* line = static_cast<const TWexLine*>(f);
            AddVertex(Ring, line->StartPoint);
            if (last) AddVertex(Ring, line->EndPoint);
            break;
        }
        case ftPolyline:
        // A spline is read through the polyline type, so the ring gets straight edges between its
        // stored vertices.
        case ftSpline: {
            const auto* poly = static_cast<const TWexPolyline*>(f);
            const std::size_t n = poly->Vertices.size();
            // Fewer than two vertices make no edge, and with none at all the index n - 1 below
            // would wrap round.
            if (n < 2) break;
            for (std::size_t k = 0; k + 1 < n; ++k) AddVertex(Ring, poly->Vertices[k]);
            if (last) AddVertex(Ring, poly->Vertices[n - 1]);
            // A closed polyline does not store its first point twice, so the closing edge needs it
            // again: four vertices become five elements.
            if (poly->PolyKind == kPolyClosed) AddVertex(Ring, poly->Vertices[0]);
            break;
        }
        case ftCircle: {
            const auto* circle = static_cast<const TWexCircle*>(f);
            Ring.push_back(std::make_unique<TWexRegionCircle>(circle->Centre, circle->Radius));
            whole = true;
            break;
        }
        case ftArc: {
            const auto* arc = static_cast<const TWexArc*>(f);
            const TCood start = arc->GetEndPoint(1);
            const TCood end = arc->GetEndPoint(2);
            AddVertex(Ring, start);
            // The arc element follows a vertex at its own start, so edge walks reach it without a
            // gap. Region arcs carry direction 0 or 2, hence each nonzero direction is stored as
            // 2.
            Ring.push_back(std::make_unique<TWexRegionArc>(arc->Centre, start, end, arc->Radius,
                                                           arc->Direction == 0 ? 0 : 2));
            if (last) AddVertex(Ring, end);
            break;
        }
        case ftEllipse: {
            const auto* e = static_cast<const TWexEllipse*>(f);
            // An ellipse has no region element of its own; it is replaced by a run of vertices
            // round the full turn, closed on the first of them.
            AddEllipseArcPoints(Ring, e->Centre, 2, false, e->Rotation, e->Flatness, 0, k2Pi, e->Radius);
            RepeatFirstVertex(Ring);
            whole = true;
            break;
        }
        case ftEllipseArc: {
            const auto* e = static_cast<const TWexEllipseArc*>(f);
            AddEllipseArcPoints(Ring, e->Centre, e->Direction, true, e->Rotation, e->Flatness, e->StartAngle,
                                e->EndAngle, e->Radius);
            // The vertex repeated is the front of the whole ring, which may belong to an earlier
            // figure than this arc.
            if (last) RepeatFirstVertex(Ring);
            break;
        }
        default:
            break;
        }
    }
    // Two elements enclose nothing: a single line leaves two vertices and is refused here, while a
    // lone circle passes with one element. Clearing the ring keeps a half-built outline from the
    // caller.
    if (!whole && Ring.size() <= 2) {
        Ring.clear();
        return false;
    }
    OrientRegion(Ring);
    return true;
}

std::unique_ptr<TWexFillArea> TWexFillArea::CreateFromFigures(const TDataProps& Props,
                                                              std::span<const TWexData* const> Boundary,
                                                              const platform::vcl::TBrush* Brush,
                                                              const std::string& FillName, std::uint8_t FillKind,
                                                              std::uint8_t RecordFlag) {
    TWexRegionList ring;
    if (!BuildRegionRing(Boundary, ring)) throw ECreateError("閉合出来ないリージョンでペイントは作成できません");
    return Create(Props, ring, Brush, FillName, FillKind, RecordFlag);
}

std::unique_ptr<TWexFillArea> TWexFillArea::Create(const TDataProps& Props, const TWexRegionList& Boundary,
                                                   const platform::vcl::TBrush* Brush,
                                                   const std::string& FillName, std::uint8_t FillKind,
                                                   std::uint8_t RecordFlag) {
    // Orienting changes the ring, so it is done on a copy and the caller's Boundary stays as it
    // was.
    TWexRegionList ring = CloneRegionList(Boundary);
    // A circle closes by itself and is accepted alone, but it must be the first element to be
    // recognised.
    const bool valid = ring.size() > 2 || (!ring.empty() && ring.front()->ElementKind == kRegionCircle);
    if (!valid) throw ECreateError("閉合出来ないリージョンでペイントは作成できません");
    OrientRegion(ring);
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<TWexFillArea> area(new TWexFillArea(Props));
    area->Region = std::move(ring);
    area->Brush = std::make_unique<platform::vcl::TBrush>();
    if (Brush) {
        area->Brush->Style = Brush->Style;
        area->Brush->Color = Brush->Color;
        area->Brush->SetBitmap(Brush->Bitmap());
    }
    // This has to come after the copy, to override it, and before the shade step, which would
    // otherwise make a greyscale bitmap for an island.
    if (FillKind == kFillIsland) {
        area->Brush->Style = platform::vcl::bsSolid;
        area->Brush->Color = platform::vcl::clWhite;
        area->Brush->SetBitmap(nullptr);
    }
    // The shade is a bitmap of its own, so turning it grey leaves the brush's colours alone.
    if (platform::vcl::TBitmap* bitmap = area->Brush->Bitmap()) {
        area->ShadeBitmap = std::make_unique<platform::vcl::TBitmap>();
        area->ShadeBitmap->Assign(bitmap);
        GreyscaleBitmap(*area->ShadeBitmap);
    }
    area->FillName = FillName;
    area->FillKind = FillKind;
    area->RecordFlag = RecordFlag;
    return area;
}

std::unique_ptr<TWexFillArea> TWexFillArea::CreateFromPoints(const TDataProps& Props, std::span<const TCood> Points,
                                                             platform::vcl::TBrushStyle BrushStyle,
                                                             const std::string& FillName, std::uint8_t FillKind,
                                                             std::uint8_t RecordFlag) {
    std::unique_ptr<TWexFillArea> area(new TWexFillArea(Props));
    for (const TCood& p : Points) AddVertex(area->Region, p);
    OrientRegion(area->Region);
    area->Brush = std::make_unique<platform::vcl::TBrush>();
    // An island keeps the brush as TBrush constructs it, which is solid white.
    if (FillKind != kFillIsland) {
        area->Brush->Color = static_cast<std::uint32_t>(Props.Color);
        area->Brush->Style = BrushStyle;
    }
    area->FillName = FillName;
    area->FillKind = FillKind;
    area->RecordFlag = RecordFlag;
    return area;
}

// Repeated passes are needed because Area grows: an entry that touches only a neighbour of Area
// can join once that neighbour has been taken in. Each further pass requires a join, and a join
// removes an entry, so the loop ends. Only the ring is merged; the erased entry's brush, name and
// members go with it.
void TWexFillArea::MergeNeighbours(TWexFillArea& Area, std::vector<std::unique_ptr<TWexFillArea>>& Areas) {
    bool joined = true;
    while (joined && !Areas.empty()) {
        joined = false;
        // Counting down lets the erase below shift only entries this pass has already visited.
        for (std::size_t i = Areas.size(); i-- > 0;) {
            if (MergeRegionAtEdge(Area.Region, Areas[i]->Region) == 0) continue;
            Areas.erase(Areas.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
        }
    }
}

const TWexRegion* TWexFillArea::GetRegionElement(int Index) const {
    // The sign is tested before the cast to size_t, where a negative index would turn into a huge
    // one.
    if (Index < 0 || Index >= GetRegionCount()) return nullptr;
    return Region[static_cast<std::size_t>(Index)].get();
}

TWexFillArea* TWexFillArea::GetChild(int Index) const {
    if (Index < 0 || Index >= GetChildCount()) return nullptr;
    return Members[static_cast<std::size_t>(Index)].get();
}

// Group and layer are overwritten, not merely defaulted: a member made with group 0 and layer 0
// takes 3 and 4 when added to an area that has those.
void TWexFillArea::AddChild(std::unique_ptr<TWexFillArea> Area) {
    if (!Area) return;
    Area->SetGroup(Group);
    Area->SetLayer(Layer);
    Members.push_back(std::move(Area));
}

// The pointers are borrowed; Members keeps ownership, so they hold only while the member list is
// unchanged.
std::vector<TWexData*> TWexFillArea::MemberFigures() const {
    std::vector<TWexData*> out;
    for (const auto& m : Members) out.push_back(m.get());
    return out;
}

// The copy is rebuilt through Create, which gives it its own brush and shade bitmap and throws
// ECreateError if Region has meanwhile become too short. Members are cloned with attribute and id
// whatever the two switches say; the switches govern this area alone.
void TWexFillArea::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto area = Create(props, Region, Brush.get(), FillName, FillKind, RecordFlag);
    for (const auto& m : Members) {
        std::unique_ptr<TWexData> member;
        m->Clone(member, true, true);
        // Clone hands back the base type. The cast holds because a member is a TWexFillArea and
        // its Clone makes another one.
        area->AddChild(std::unique_ptr<TWexFillArea>(static_cast<TWexFillArea*>(member.release())));
    }
    CopyIdentity(*area, WithAttribute, WithId);
    Copy = std::move(area);
}

namespace {

// Every point of an element, the centres included.
template <typename Fn>
void ForEachRingPoint(TWexRegionList& Ring, Fn&& Visit) {
    for (auto& e : Ring) {
        if (auto* pt = dynamic_cast<TWexRegionPt*>(e.get())) {
            Visit(pt->Point);
        } else if (auto* c = dynamic_cast<TWexRegionCircle*>(e.get())) {
            Visit(c->Centre);
        } else if (auto* a = dynamic_cast<TWexRegionArc*>(e.get())) {
            Visit(a->Centre);
            Visit(a->StartPoint);
            Visit(a->EndPoint);
        }
    }
}

}  // namespace

// Turning comes before moving, with Angle in radians. Point (2,2) turned by a quarter about the
// origin is (-2,2), and a DX of 100 then puts it at (98,2).
void RotateMoveRing(TWexRegionList& Ring, const TCood& Centre, double DX, double DY, double Angle) {
    ForEachRingPoint(Ring, [&](TCood& P) {
        if (Angle != 0) {
            // P is both the source and the target of the turn, so the source is passed as a copy.
            const TCood from = P;
            RotateCoodAbout(Centre, from, P, Angle);
        }
        MoveCood(P, DX, DY);
    });
}

void MirrorRing(TWexRegionList& Ring, const TCood& P1, const TCood& P2) {
    ForEachRingPoint(Ring, [&](TCood& P) { MirrorCood(P1, P2, P); });
    // A reflection reverses the sense of travel while start and end keep their roles, so the
    // direction has to flip or the arc would bulge to the other side of its chord.
    for (auto& e : Ring)
        if (auto* a = dynamic_cast<TWexRegionArc*>(e.get())) a->Direction = a->Direction == 0 ? 2 : 0;
}

void ScaleRing(TWexRegionList& Ring, double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    ForEachRingPoint(Ring, [&](TCood& P) { ScaleCood(P, XFactor, YFactor); });
    for (auto& e : Ring) {
        // A circle stays a circle under unequal factors: with 2 and 3, radius 2 becomes 4 while a
        // centre Y of 2 becomes 6.
        if (auto* c = dynamic_cast<TWexRegionCircle*>(e.get())) c->Radius *= XFactor;
        if (auto* a = dynamic_cast<TWexRegionArc*>(e.get())) a->Radius *= XFactor;
    }
}

// First is handed on until an element has actually contributed; an element of unknown type is
// skipped without using it up. An empty ring leaves Rect untouched.
void ExtendRingBounds(const TWexRegionList& Ring, TBoundsRect& Rect, bool First) {
    bool first = First;
    for (const auto& e : Ring) {
        if (const auto* pt = dynamic_cast<const TWexRegionPt*>(e.get())) {
            ExtendBox(pt->Point, Rect, first);
        } else {
            TBoundsRect box;
            if (const auto* c = dynamic_cast<const TWexRegionCircle*>(e.get()))
                CircleBox(c->Centre, box, c->Radius);
            else if (const auto* a = dynamic_cast<const TWexRegionArc*>(e.get()))
                ArcBox(a->Centre, box, a->AngleAt(1), a->AngleAt(2), a->Radius);
            else
                continue;
            UniteBox(box, Rect, first);
        }
        first = false;
    }
}

bool RingInsidePolygon(const TWexRegionList& Ring, std::span<const TCood> Points, int Count) {
    const auto onCurve = [&](const TCood& C, double R, double From, double Sweep) {
        // Starting at 1 leaves out the start angle. On a full circle step 12 lands there anyway;
        // on an arc it lands on the end.
        for (int k = 1; k <= 12; ++k) {
            const double a = From + k * Sweep / 12;
            const TCood p{C.X + R * std::cos(a), C.Y + R * std::sin(a), 0};
            if (!IsInOrOnPolygon(p, Points, Count)) return false;
        }
        return true;
    };
    for (const auto& e : Ring) {
        if (const auto* pt = dynamic_cast<const TWexRegionPt*>(e.get())) {
            if (!IsInOrOnPolygon(pt->Point, Points, Count)) return false;
        } else if (const auto* c = dynamic_cast<const TWexRegionCircle*>(e.get())) {
            if (!onCurve(c->Centre, c->Radius, 0, k2Pi)) return false;
        } else if (const auto* a = dynamic_cast<const TWexRegionArc*>(e.get())) {
            const double start = a->AngleAt(1);
            double end = a->AngleAt(2);
            // The sweep must run forward. From 3π/2 to π/2 the end becomes 5π/2, a sweep of π,
            // where the plain difference would be -π and sample the other half.
            if (end < start) end += k2Pi;
            if (!onCurve(a->Centre, a->Radius, start, end - start)) return false;
        }
    }
    return true;
}

bool RingCrossesPolygon(const TWexRegionList& Ring, std::span<const TCood> Points, int Count) {
    // Catches a polygon lying wholly within the ring, where no edges meet. The last point is left
    // out because it repeats the first.
    for (int i = 0; i + 1 < Count; ++i)
        if (PointInRegion(Points[static_cast<std::size_t>(i)], Ring, true)) return true;
    if (!Ring.empty()) {
        if (const auto* c = dynamic_cast<const TWexRegionCircle*>(Ring.front().get())) {
            for (int j = 0; j + 1 < Count; ++j) {
                // The ends go in as local copies, so the polygon itself is left as it was.
                TCood a = Points[static_cast<std::size_t>(j)], b = Points[static_cast<std::size_t>(j) + 1];
                const int code = ClipSegmentToCircle(a, b, c->Centre, c->Radius);
                if (code >= 1 && code <= 4) return true;
            }
            // A circle at the front is taken as the whole ring, so the edge walk below is not
            // needed.
            return false;
        }
    }
    bool started = false;
    TCood previous;
    for (const auto& e : Ring) {
        if (const auto* pt = dynamic_cast<const TWexRegionPt*>(e.get())) {
            // Repeated points, such as an arc's end followed by the vertex at the same place, make
            // no edge to test.
            if (started && !SameCood(pt->Point, previous)) {
                for (int j = 0; j + 1 < Count; ++j) {
                    TCood q;
                    // A result of 0 means the segments meet, the reverse of the arc test below,
                    // where 0 means no crossing.
                    if (SegmentIntersection(q, previous, pt->Point, Points[static_cast<std::size_t>(j)],
                                            Points[static_cast<std::size_t>(j) + 1]) == 0)
                        return true;
                }
            }
            previous = pt->Point;
            started = true;
        } else if (const auto* a = dynamic_cast<const TWexRegionArc*>(e.get())) {
            for (int j = 0; j + 1 < Count; ++j)
                if (SegmentArcCrossings(Points[static_cast<std::size_t>(j)], Points[static_cast<std::size_t>(j) + 1],
                                        a->Centre, a->AngleAt(1), a->AngleAt(2), a->Radius) != 0)
                    return true;
            previous = a->EndPoint;
            started = true;
        }
    }
    return false;
}

bool TWexFillArea::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && RingInsidePolygon(Region, Points, Count);
}

// The inside test comes first because a polygon that encloses the ring need not cross it. A
// deleted figure returns before Flags is written and so keeps its old value.
bool MarkRingCrossing(TWexData& Figure, const TWexRegionList& Ring, std::span<const TCood> Points, int Count) {
    if (Figure.Deleted()) return false;
    if (RingInsidePolygon(Ring, Points, Count)) {
        Figure.Flags = kFlagWholeIn;
        return true;
    }
    Figure.Flags = kFlagCrosses;
    if (RingCrossesPolygon(Ring, Points, Count)) return true;
    Figure.Flags = 0;
    return false;
}

bool TWexFillArea::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    return MarkRingCrossing(*this, Region, Points, Count);
}

namespace {

// Each piece takes this area's properties, brush, name, kind and flag. CopyIdentity and AddChild
// are not called, so neither this area's identity nor its members pass to the pieces.
void AddClippedAreas(const TWexFillArea& Area, const std::vector<TWexRegionList>& Rings, TWexDataList& Pieces) {
    TDataProps props;
    Area.GetProps(props);
    for (const TWexRegionList& ring : Rings) {
        // A sliver the clip leaves without area is no figure.
        try {
            Pieces.push_back(
                TWexFillArea::Create(props, ring, Area.Brush.get(), Area.FillName, Area.FillKind, Area.RecordFlag));
        } catch (const ECreateError&) {
        }
    }
}

}  // namespace

void TWexFillArea::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    if (Deleted()) return;
    // A whole area is cloned rather than clipped, which is how its members survive. Any other
    // verdict goes to the clip.
    if (Flags == kFlagWholeIn) {
        std::unique_ptr<TWexData> copy;
        Clone(copy, true, true);
        Pieces.push_back(std::move(copy));
        return;
    }
    std::vector<TWexRegionList> rings;
    // Count must lie between 0 and the size of Points, as first requires.
    ClipRegionInPolygon(Points.first(static_cast<std::size_t>(Count)), rings, Region);
    AddClippedAreas(*this, rings, Pieces);
}

void TWexFillArea::ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    // With the verdict at 0 the clip still runs, and an area clear of the polygon comes back as
    // one piece.
    if (Deleted() || Flags == kFlagWholeIn) return;
    std::vector<TWexRegionList> rings;
    ClipRegionOutPolygon(Points.first(static_cast<std::size_t>(Count)), rings, Region);
    AddClippedAreas(*this, rings, Pieces);
}

double TWexFillArea::GetAreaCentroid(TCood& Centroid) const { return RegionAreaCentroid(Region, Centroid); }

bool TWexFillArea::HitTest(const TCood& Point, double) const {
    return !Deleted() && PointInRegion(Point, Region, true);
}

void TWexFillArea::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    RotateMoveRing(Region, Centre, DX, DY, Angle);
    for (auto& m : Members) m->RotateMove(Centre, DX, DY, Angle);
    // The anchor is set afresh from the turned ring instead of being turned itself, so this must
    // follow the change to Region.
    if (Attribute) GetAreaCentroid(Attribute->Anchor);
}

// LineAngle serves only to be handed down; the ring is reflected from the two points alone.
void TWexFillArea::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    MirrorRing(Region, P1, P2);
    for (auto& m : Members) m->Mirror(P1, P2, LineAngle);
}

void TWexFillArea::Scale(double XFactor, double YFactor) {
    ScaleRing(Region, XFactor, YFactor);
    for (auto& m : Members) m->Scale(XFactor, YFactor);
}

// Members are not consulted; the outline of this area alone gives the bounds.
void TWexFillArea::ExtendBounds(TBoundsRect& Rect, bool First) const { ExtendRingBounds(Region, Rect, First); }

void MapRing(TWexRegionList& Ring, const TPointMapFunc& Fn, double RadiusFactor) {
    for (auto& e : Ring) {
        if (auto* pt = dynamic_cast<TWexRegionPt*>(e.get())) {
            const TCood from = pt->Point;
            Fn(from, pt->Point);
        } else if (auto* c = dynamic_cast<TWexRegionCircle*>(e.get())) {
            const TCood from = c->Centre;
            Fn(from, c->Centre);
        } else if (auto* a = dynamic_cast<TWexRegionArc*>(e.get())) {
            // Source copies are needed because Fn writes its result into the very point it maps.
            const TCood centre = a->Centre, start = a->StartPoint, end = a->EndPoint;
            Fn(centre, a->Centre);
            Fn(start, a->StartPoint);
            Fn(end, a->EndPoint);
            a->Radius *= RadiusFactor;
            // Two circles of one radius pass through the same two ends, one on each side of the
            // chord. The order of the ends tells them apart, so an arc of direction 0 passes them
            // swapped.
            if (a->Direction == 0)
                ArcCentreFromEnds(a->EndPoint, a->StartPoint, a->Centre, a->Radius);
            else
                ArcCentreFromEnds(a->StartPoint, a->EndPoint, a->Centre, a->Radius);
        }
    }
}

void FlattenRing(TWexRegionList& Ring) {
    for (auto& e : Ring) {
        if (auto* pt = dynamic_cast<TWexRegionPt*>(e.get())) pt->Point.Z = 0;
        if (auto* c = dynamic_cast<TWexRegionCircle*>(e.get())) c->Centre.Z = 0;
        if (auto* a = dynamic_cast<TWexRegionArc*>(e.get())) a->Centre.Z = a->StartPoint.Z = a->EndPoint.Z = 0;
    }
}

void TWexFillArea::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) {
    MapRing(Region, Fn, RadiusFactor);
    for (auto& m : Members) m->MapPoints(Fn, RadiusFactor, Angle);
    if (Attribute) {
        const TCood from = Attribute->Anchor;
        // Here the anchor goes through Fn like any other point; it is not reset to the centroid as
        // in RotateMove.
        Fn(from, Attribute->Anchor);
    }
}

// The subtraction wraps in eight bits. Line type 1 becomes 1 - 127 = 130 for the second kind and 1
// - 63 = 194 for an island. Ordinary types hold 0 to 128, the second kind 129 to 192 and islands
// 193 to 255, so a line type of 64 or more would run into a neighbouring range.
std::uint8_t EncodeFillLineType(std::uint8_t LineType, std::uint8_t FillKind) {
    if (FillKind == kFillSecond) return static_cast<std::uint8_t>(LineType - 127);
    if (FillKind == kFillIsland) return static_cast<std::uint8_t>(LineType - 63);
    return LineType;
}

void DecodeFillLineType(std::uint8_t Byte, std::uint8_t& FillKind, std::uint8_t& LineType) {
    if (Byte < 129) {
        FillKind = kFillOrdinary;
        LineType = Byte;
    } else if (Byte <= 192) {
        FillKind = kFillSecond;
        // Adding 127 undoes the subtraction modulo 256: 130 + 127 = 257, stored as 1.
        LineType = static_cast<std::uint8_t>(Byte + 127);
    } else {
        FillKind = kFillIsland;
        LineType = static_cast<std::uint8_t>(Byte + 63);
    }
    if (LineType > 9) LineType = 0;
}

bool TWexFillArea::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const {
    // The counts are stored in 16 bits. Testing them before the first write means a refusal leaves
    // no partial record of this area in the stream.
    if (Region.size() > 0xFFFF || Members.size() > 0xFFFF || FillName.size() > kWordStringMaxText)
        throw EWexFormatError("塗りつぶしの要素が多すぎます");
    // The mask drops bits 0, 1 and 7 of what the caller passed; bit 7 is then set from RecordFlag
    // alone.
    std::uint8_t flags = InitialFlags & 0x7C;
    if (RecordFlag != 0) flags |= 0x80;
    if (!WriteCommonPart(Stream, flags, EncodeFillLineType(LineType, FillKind))) return false;
    WriteWord(Stream, static_cast<std::uint16_t>(Region.size()));
    for (const auto& e : Region) e->WriteToStream(Stream);
    WriteBrush(Stream, *Brush);
    WriteWordString(Stream, FillName);
    // A deleted member writes nothing, so the count covers only the members written.
    std::uint16_t live = 0;
    for (const auto& m : Members) live += m->Deleted() ? 0 : 1;
    WriteWord(Stream, live);
    for (const auto& m : Members) m->WriteToStream(Stream, 0);
    return true;
}

// Other must be a TWexFillArea, since the cast is unchecked. A field added to the class has to be
// swapped here too, or it would stay behind with the old object.
void TWexFillArea::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& a = static_cast<TWexFillArea&>(Other);
    std::swap(Region, a.Region);
    std::swap(Brush, a.Brush);
    std::swap(ShadeBitmap, a.ShadeBitmap);
    std::swap(FillName, a.FillName);
    std::swap(Members, a.Members);
    std::swap(FillKind, a.FillKind);
    std::swap(RecordFlag, a.RecordFlag);
}

namespace {

// Members of members are islands in islands; a deeper nesting than this is a damaged file,
// refused before it can exhaust the stack.
constexpr int kMaxMemberDepth = 32;

// Reads in the order WriteToStream writes: region, brush, name, members. FormatVersion matters
// only for the members' common records.
std::unique_ptr<TWexFillArea> ReadFillArea(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                           int FormatVersion, std::int32_t& MaxAttributeNumber, int Depth) {
    // The outermost area has depth 0, so 33 levels can be read and the 34th is refused.
    if (Depth > kMaxMemberDepth) throw EWexFormatError("塗りつぶしの入れ子が深すぎます");
    TDataProps props = Common.Props;
    std::uint8_t fillKind = 0;
    // The byte is passed by value, which allows the same field to receive the decoded line type.
    DecodeFillLineType(props.LineType, fillKind, props.LineType);
    const std::uint8_t recordFlag = (Common.FlagByte & 0x80) ? 1 : 0;
    TWexRegionList ring;
    ReadRegionList(Stream, ReadWord(Stream), ring);
    // The area keeps a flat outline.
    FlattenRing(ring);
    std::unique_ptr<platform::vcl::TBrush> brush = ReadBrush(Stream);
    std::string name;
    ReadWordString(Stream, name);
    std::unique_ptr<TWexFillArea> area;
    try {
        // A ring Create refuses leaves area null, but reading goes on: the members' bytes must
        // still be consumed, or the next record would start in the wrong place.
        area = TWexFillArea::Create(props, ring, brush.get(), name, fillKind, recordFlag);
    } catch (const ECreateError&) {
    }
    const std::uint16_t members = ReadWord(Stream);
    // A member takes at least its common part (9 bytes), two counts, a brush and a name.
    constexpr std::int64_t kSmallestMember = 9 + 2 + 6 + 2 + 2;
    // The smallest member takes 21 bytes, so with 41 bytes left the division gives 1 and a count
    // of 2 is refused before any member is read.
    if (members > RemainingBytes(Stream) / kSmallestMember) throw EWexFormatError("塗りつぶしの子の数が不正です");
    for (std::uint16_t i = 0; i < members; ++i) {
        TCommonRecord common;
        ReadCommonRecord(Stream, FormatVersion, common, MaxAttributeNumber);
        std::unique_ptr<TWexFillArea> member = ReadFillArea(Stream, common, FormatVersion, MaxAttributeNumber, Depth + 1);
        if (area && member) {
            // The common record is applied first, so the group and layer AddChild sets from the
            // parent are the ones that stay.
            ApplyCommonRecord(*member, common);
            area->AddChild(std::move(member));
        }
    }
    return area;
}

}  // namespace

// Starts the nesting count at 0. Common records are applied to the members only; applying Common
// to the returned area is left to the caller.
std::unique_ptr<TWexFillArea> ReadFillAreaRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                                 int FormatVersion, std::int32_t& MaxAttributeNumber) {
    return ReadFillArea(Stream, Common, FormatVersion, MaxAttributeNumber, 0);
}

}  // namespace tallis
