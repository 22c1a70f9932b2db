/*
 * Builds, edits, picks, clips and streams a figure made of a vertex chain, either open or closed
 * into a ring. Construction, copying and reading feed their points through AddPoint, which drops
 * repeats and grows the stored bounds; operations that move vertices rebuild those bounds through
 * UpdateBounds. For clipping, MarkRegionCrossing has to run first: it leaves its result in Flags,
 * which ClipInside and ClipOutside read. HitTest leaves the picked segment in MarkIndex. Writing
 * and reading keep one order: common part, points, brush, end marks.
 */
#include "cad/wexformat/model/wex_polyline.h"

#include <algorithm>
#include <cmath>

#include "cad/wexformat/model/wex_bitmaps.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"
#include "cad/wexformat/model/wex_survey.h"

namespace tallis {

namespace {

// Works on its own copy, so the caller's properties stay unchanged, and returns it so that a
// constructor can normalize in its initializer list, before the base class takes the values.
TDataProps Normalized(TDataProps Props) {
    NormalizeDataProps(Props, 9);
    return Props;
}

// No edge is counted from the last point back to the first, so a region must repeat its first
// point at the end: a square comes as 5 points and gives 4 edges. Cutting Count to the span's size
// keeps Points[j + 1] in range for the callers' loops. With no points the result is -1 and those
// loops do not run.
int EdgeCount(std::span<const TCood> Points, int Count) {
    return std::min<int>(Count, static_cast<int>(Points.size())) - 1;
}

}  // namespace

TWexPolyline::TWexPolyline(const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points,
                           std::unique_ptr<platform::vcl::TBrush>& Brush, std::uint8_t BrushFlag)
    : TWexPolyline(NoNormalize{}, Normalized(Props), PolyKind, Points, Brush, BrushFlag) {}

TWexPolyline::TWexPolyline(const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points)
    : TWexData(Normalized(Props)), PolyKind(PolyKind) {
    Kind = ftPolyline;
    // SetUp takes the brush by reference to its owner, so an empty owner stands in for "no brush".
    std::unique_ptr<platform::vcl::TBrush> none;
    SetUp(Points, none, 0);
}

// Skips Normalized, so values that the public constructors would adjust survive; Clone relies on
// this through CreateFromList.
TWexPolyline::TWexPolyline(NoNormalize, const TDataProps& Props, std::uint8_t PolyKind,
                           std::span<const TCood> Points, std::unique_ptr<platform::vcl::TBrush>& Brush,
                           std::uint8_t BrushFlag)
    : TWexData(Props), PolyKind(PolyKind) {
    Kind = ftPolyline;
    SetUp(Points, Brush, BrushFlag);
}

std::unique_ptr<TWexPolyline> TWexPolyline::CreateFromList(const TDataProps& Props, std::uint8_t PolyKind,
                                                           std::span<const TCood> Points,
                                                           std::unique_ptr<platform::vcl::TBrush>& Brush,
                                                           std::uint8_t BrushFlag) {
    // The constructor is protected, so std::make_unique could not reach it.
    return std::unique_ptr<TWexPolyline>(new TWexPolyline(NoNormalize{}, Props, PolyKind, Points, Brush, BrushFlag));
}

std::unique_ptr<TWexPolyline> TWexPolyline::CreateFromList(const TDataProps& Props, std::uint8_t PolyKind,
                                                           std::span<const TWexSurvey* const> SurveyPoints,
                                                           std::unique_ptr<platform::vcl::TBrush>& Brush,
                                                           std::uint8_t BrushFlag) {
    std::vector<TCood> points;
    points.reserve(SurveyPoints.size());
    // Null entries are passed over, so the figure may have fewer vertices than the list has
    // entries.
    for (const TWexSurvey* point : SurveyPoints)
        if (point) points.push_back(point->GetPoint(1));
    return CreateFromList(Props, PolyKind, points, Brush, BrushFlag);
}

// PolyKind must already be set, because AddPoint, the orientation step and SetBrush each branch on
// it.
void TWexPolyline::SetUp(std::span<const TCood> Points, std::unique_ptr<platform::vcl::TBrush>& Brush,
                         std::uint8_t BrushFlag) {
    for (const TCood& p : Points) AddPoint(p, -1);
    // Done after the points are in, when a closing point equal to the first has already been
    // dropped and the ring holds each corner once.
    if (PolyKind == kPolyClosed) OrientPolyline(Vertices);
    MarkIndex = {-1, -1, -1, -1};
    SetBrush(Brush);
    // Has to follow SetBrush, which sets the member to 0 for a closed polygon.
    this->BrushFlag = BrushFlag;
}

// Compares P with the neighbours it would get, so that no zero-length segment arises. Appending
// checks the last vertex and, for a closed polygon, the first one too, since the closing segment
// joins them. Inserting checks the vertex at Index and the one before it. An Index equal to the
// count appends.
int TWexPolyline::AddPoint(const TCood& P, int Index) {
    const int n = GetPointCount();
    if (Index < 0 || Index >= n) {
        if (n > 0 && (SameCood(P, Vertices.back()) || (PolyKind == kPolyClosed && SameCood(P, Vertices.front()))))
            return -1;
        Vertices.push_back(P);
        Index = n;
    } else {
        // For Index 0 the vertex before is the last one.
        const TCood& before = Vertices[static_cast<std::size_t>(Index == 0 ? n - 1 : Index - 1)];
        if (SameCood(P, Vertices[static_cast<std::size_t>(Index)]) || SameCood(P, before)) return -1;
        Vertices.insert(Vertices.begin() + Index, P);
    }
    // The box only grows here, and the first vertex starts it afresh, so an emptied figure that is
    // refilled gets a new box.
    ExtendBox(P, Bounds, n == 0);
    return Index;
}

TCood TWexPolyline::GetPoint(int Index) const {
    const int n = GetPointCount();
    // One wrap in either direction: with 4 vertices, 4 gives vertex 0 and -1 gives vertex 3, while
    // 8 and -5 are still out of range after it and give the default point. An empty figure gives
    // the default point for any index.
    if (Index >= n) Index -= n;
    if (Index < 0) Index += n;
    if (Index < 0 || Index >= n) return TCood{};
    return Vertices[static_cast<std::size_t>(Index)];
}

// A closed polygon has one more segment, from the last vertex back to the first. An empty open
// polyline gives -1, so callers must loop with "less than" and not index by it.
int TWexPolyline::GetSegmentCount() const {
    return PolyKind == kPolyClosed ? GetPointCount() : GetPointCount() - 1;
}

void TWexPolyline::SetMarkIndex(int Which, int Index) const {
    // HitTest passes hit + 1, which can equal the count; it becomes vertex 0, the end of a closing
    // segment. A value of -1, meaning no mark, passes through unchanged.
    if (Index >= GetPointCount()) Index = 0;
    // Which runs from 1 to 4 for slots 0 to 3; other values also land in slot 3.
    const int slot = Which >= 1 && Which <= 3 ? Which - 1 : 3;
    MarkIndex[static_cast<std::size_t>(slot)] = Index;
}

void TWexPolyline::SetBrush(std::unique_ptr<platform::vcl::TBrush>& Brush) {
    // Returning before anything is touched leaves ownership with the caller.
    if (PolyKind != kPolyClosed) return;
    // The old brush, its grey copy and the flag go together, even when the new brush is empty, so
    // passing an empty owner clears the fill.
    this->Brush.reset();
    GreyBitmap.reset();
    BrushFlag = 0;
    if (!Brush) return;
    this->Brush = std::move(Brush);
    if (const platform::vcl::TBitmap* bitmap = this->Brush->Bitmap()) {
        // The grey version is made on a separate bitmap, so the brush keeps its colours for
        // writing and cloning.
        GreyBitmap = std::make_unique<platform::vcl::TBitmap>();
        GreyBitmap->Assign(const_cast<platform::vcl::TBitmap*>(bitmap));
        GreyscaleBitmap(*GreyBitmap);
    }
}

void TWexPolyline::ReversePoints() {
    // A closed polygon is left alone, because reversing it would undo the clockwise order set up
    // at construction.
    if (PolyKind != kPolyClosed) std::reverse(Vertices.begin(), Vertices.end());
}

TCood TWexPolyline::GetBoxCentre() const {
    TCood c;
    if (Vertices.empty()) return c;
    std::vector<double> xs, ys;
    for (const TCood& v : Vertices) {
        xs.push_back(v.X);
        ys.push_back(v.Y);
    }
    ArraysBoxCentre(xs, ys, c);
    return c;
}

// The ring is copied and its first vertex repeated at the end before it goes to PolygonCentroid.
// The absolute value makes the area independent of the direction of the vertices: the square from
// (0,0) to (10,10) gives 100 and the centre (5,5).
double TWexPolyline::GetCentroid(TCood& P) const {
    if (PolyKind == kPolyClosed && GetPointCount() > 2) {
        std::vector<TCood> ring = Vertices;
        ring.push_back(Vertices.front());
        return std::fabs(PolygonCentroid(ring, static_cast<int>(ring.size()), P));
    }
    P = GetBoxCentre();
    return 0;
}

// The copy goes through CreateFromList, so its properties are not normalized a second time. It
// gets its own brush and a BrushFlag of 0, hence a clone of a filled polygon is written with brush
// code 1 even if the source is written with 2.
void TWexPolyline::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    std::unique_ptr<platform::vcl::TBrush> brush;
    if (Brush) brush = CopyBrush(Brush.get(), false);
    auto copy = CreateFromList(props, PolyKind, Vertices, brush, 0);
    // Restored after construction, since SetUp resets the marks to -1.
    for (int i = 0; i < 4; ++i) copy->SetMarkIndex(i + 1, MarkIndex[static_cast<std::size_t>(i)]);
    copy->Arrows = Arrows;
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

// Finds the first segment, in vertex order, that Point touches, and records its two ends as marks.
// With vertices (0,0), (10,0), (10,10), the point (10.2,5) at tolerance 0.5 hits segment 1 and
// gives marks 1 and 2. Figures of fewer than two vertices are not picked.
bool TWexPolyline::HitTest(const TCood& Point, double Tolerance) const {
    const int n = GetPointCount();
    if (Deleted() || n <= 1) return false;
    int hit = -1;
    // The loop below compares Point with the end of each segment only, so the first vertex needs
    // its own test.
    if (SameCood(Point, Vertices[0])) {
        hit = 0;
    } else {
        // PolyKind serves as a number from here on. A kind not below the vertex count leaves no
        // segment to test.
        if (PolyKind >= n) return false;
        // For three vertices an open polyline (kind 1) tests segments 0 and 1, and a closed one
        // (kind 0) also tests 2, where the remainder brings the end back to vertex 0.
        for (int i = 0; i <= n - 1 - PolyKind && hit < 0; ++i) {
            const TCood& a = Vertices[static_cast<std::size_t>(i)];
            const TCood& b = Vertices[static_cast<std::size_t>((i + 1) % n)];
            if (SameCood(Point, b))
                hit = i + 1;
            else if (IsNearSegment(Point, a, b, Tolerance))
                hit = i;
        }
        if (hit < 0) return false;
    }
    // In this state the pick is a second one: it goes to marks 3 and 4, keeps marks 1 and 2, and
    // is refused on the index already held in mark 1.
    if (State == 1) {
        if (hit == MarkIndex[0]) return false;
        SetMarkIndex(3, hit);
        SetMarkIndex(4, hit + 1);
    } else {
        SetMarkIndex(1, hit);
        SetMarkIndex(2, hit + 1);
    }
    return true;
}

// The answer rests on the vertices alone, and a figure without vertices counts as inside.
bool TWexPolyline::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    return std::all_of(Vertices.begin(), Vertices.end(),
                       [&](const TCood& v) { return PointInPolygon(v, Points, Count) != 0; });
}

// Must be called with the same region before either clip, because both take the whole-inside
// shortcut from Flags. A deleted figure keeps its old Flags.
bool TWexPolyline::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    if (Deleted()) return false;
    Flags = ChainCrossing(Vertices, PolyKind == kPolyClosed, Points, Count);
    return Flags != 0;
}

std::uint8_t TWexPolyline::ChainCrossing(const std::vector<TCood>& Chain, bool Closed, std::span<const TCood> Points,
                                         int Count) const {
    std::size_t in = 0;
    for (const TCood& v : Chain)
        if (PointInPolygon(v, Points, Count) != 0) ++in;
    // A single inside vertex settles the matter without looking at edges: all inside is whole,
    // some inside is a crossing.
    if (in > 0) return in == Chain.size() ? kFlagWholeIn : kFlagCrosses;
    const int n = static_cast<int>(Chain.size());
    const int segments = Closed ? n : n - 1;
    const int edges = EdgeCount(Points, Count);
    // With no vertex inside, a segment can still pass right through, as (-5,5) to (15,5) does
    // through a square from (0,0) to (10,10), so each segment is tried against each edge.
    // SegmentIntersection returns 0 when the two meet.
    for (int i = 0; i < segments; ++i) {
        const TCood& a = Chain[static_cast<std::size_t>(i)];
        const TCood& b = Chain[static_cast<std::size_t>((i + 1) % n)];
        for (int j = 0; j < edges; ++j) {
            TCood q;
            if (SegmentIntersection(q, a, b, Points[j], Points[j + 1]) == 0) return kFlagCrosses;
        }
    }
    return 0;
}

namespace {

// The crossing of S-E with the first polygon edge, in edge order, other than Skip; the
// edge's index or -1.
int FirstCrossing(const TCood& S, const TCood& E, std::span<const TCood> Points, int Count, int Skip, TCood& Q) {
    const int edges = EdgeCount(Points, Count);
    for (int j = 0; j < edges; ++j) {
        // A Skip of -1 matches no edge; ClipInside and ClipOutside pass the first edge found to
        // look for a second one.
        if (j == Skip) continue;
        if (SegmentIntersection(Q, S, E, Points[j], Points[j + 1]) == 0) return j;
    }
    return -1;
}

}  // namespace

void TWexPolyline::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipChainInside(Vertices, PolyKind == kPolyClosed, Points, Count, Pieces);
}

// Classifies each segment by its ends: 4 both inside, 1 leaving, 2 entering, 3 passing through, 0
// outside. Codes 2 and 3 start a new piece, while 4 and 1 extend the one in hand. Pieces are open
// even when cut from a closed polygon, and a ring that starts inside is not rejoined across its
// first vertex.
void TWexPolyline::ClipChainInside(const std::vector<TCood>& Chain, bool Closed, std::span<const TCood> Points,
                                   int Count, TWexDataList& Pieces) const {
    if (Deleted()) return;
    if (Flags & kFlagWholeIn) {
        // Clone is virtual, so the copy is of the figure's own class and not always a plain
        // polyline of Chain.
        std::unique_ptr<TWexData> copy;
        Clone(copy, true, true);
        Pieces.push_back(std::move(copy));
        return;
    }
    TDataProps props;
    GetProps(props);
    const int n = static_cast<int>(Chain.size());
    const int segments = Closed ? n : n - 1;
    TWexPolyline* piece = nullptr;
    for (int i = 0; i < segments; ++i) {
        TCood s = Chain[static_cast<std::size_t>(i)];
        TCood e = Chain[static_cast<std::size_t>((i + 1) % n)];
        const bool sIn = PointInPolygon(s, Points, Count) != 0;
        const bool eIn = PointInPolygon(e, Points, Count) != 0;
        int code = 4;
        TCood q1, q2;
        if (sIn && !eIn) {
            if (FirstCrossing(s, e, Points, Count, -1, q1) >= 0) e = q1;
            code = 1;
        } else if (!sIn && eIn) {
            if (FirstCrossing(s, e, Points, Count, -1, q1) >= 0) s = q1;
            code = 2;
        } else if (!sIn && !eIn) {
            const int first = FirstCrossing(s, e, Points, Count, -1, q1);
            if (first < 0) {
                code = 0;
            } else {
                // The second search must run along the uncut segment, so its ends are saved before
                // s moves. The crossings come in the region's edge order and may run against the
                // chain; later segments are not affected, as the next one starts outside.
                const TCood from = s, to = e;
                s = q1;
                if (FirstCrossing(from, to, Points, Count, first, q2) >= 0) e = q2;
                code = 3;
            }
        }
        if (code == 0) {
            piece = nullptr;
            continue;
        }
        if (!piece || code == 2 || code == 3) {
            const TCood start[] = {s};
            auto made = std::make_unique<TWexPolyline>(props, kPolyOpen, start);
            // Pieces owns the figure from here on; the plain pointer stays good because moving the
            // owner does not move the figure.
            piece = made.get();
            Pieces.push_back(std::move(made));
        }
        piece->AddPoint(e, -1);
    }
}

namespace {

// An outside run as a piece: a line for two points, an open polyline for more.
void EmitRun(const TDataProps& Props, std::vector<TCood>& Run, TWexDataList& Pieces) {
    if (Run.size() == 2) {
        // A run that TWexLine refuses with ECreateError is dropped and clipping goes on with the
        // rest.
        try {
            Pieces.push_back(std::make_unique<TWexLine>(Props, Run[0], Run[1], nullptr, nullptr));
        } catch (const ECreateError&) {
        }
    } else if (Run.size() > 2) {
        Pieces.push_back(std::make_unique<TWexPolyline>(Props, kPolyOpen, Run));
    }
    Run.clear();
}

}  // namespace

// Collects consecutive outside stretches in run and emits it whenever the chain enters the region.
// For (-5,5), (5,5), (5,8), (15,8) against the square from (0,0) to (10,10), the runs are
// (-5,5)-(0,5) and (10,8)-(15,8), each of which becomes a line.
void TWexPolyline::ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    if (Deleted() || (Flags & kFlagWholeIn)) return;
    TDataProps props;
    GetProps(props);
    const int n = GetPointCount();
    std::vector<TCood> run;
    bool open = false;
    const auto append = [&](const TCood& a, const TCood& b) {
        // Consecutive segments share a vertex, so the start is added only when a run begins.
        if (!open) run.push_back(a);
        run.push_back(b);
        open = true;
    };
    const auto emit = [&] {
        EmitRun(props, run, Pieces);
        open = false;
    };
    for (int i = 0; i < GetSegmentCount(); ++i) {
        TCood s = Vertices[static_cast<std::size_t>(i)];
        TCood e = Vertices[static_cast<std::size_t>((i + 1) % n)];
        const bool sIn = PointInPolygon(s, Points, Count) != 0;
        const bool eIn = PointInPolygon(e, Points, Count) != 0;
        TCood q1, q2;
        if (sIn && eIn) {
            if (open) emit();
        } else if (sIn) {
            if (FirstCrossing(s, e, Points, Count, -1, q1) >= 0) s = q1;
            append(s, e);
        } else if (eIn) {
            if (FirstCrossing(s, e, Points, Count, -1, q1) >= 0) e = q1;
            append(s, e);
            emit();
        } else {
            const int first = FirstCrossing(s, e, Points, Count, -1, q1);
            if (first < 0) {
                append(s, e);
                continue;
            }
            q2 = e;
            FirstCrossing(s, e, Points, Count, first, q2);
            // Edge order says nothing about direction along the segment, so distance from e
            // decides. For (15,5) to (-5,5) across that square, the left edge may come first with
            // q1 = (0,5) and q2 = (10,5); the distances are 5 and 15, so the run ends at q2 and
            // the next begins at q1.
            const bool firstExits = CoodDistance(q1, e) >= CoodDistance(q2, e);
            const TCood exit = firstExits ? q1 : q2;
            const TCood reentry = firstExits ? q2 : q1;
            append(s, exit);
            emit();
            append(reentry, e);
        }
    }
    // Flushes the run that reaches the end of the chain; an empty run emits nothing.
    emit();
}

void TWexPolyline::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    for (TCood& v : Vertices) {
        // Rotation comes before the move because Centre is given in the position before it.
        if (Angle != 0) RotateCoodAbout(Centre, v, v, Angle);
        MoveCood(v, DX, DY);
        v.Z = 0;
    }
    // Sets the anchor from the moved vertices: the centroid of a closed polygon, the box centre
    // otherwise.
    if (Attribute) GetCentroid(Attribute->Anchor);
    UpdateBounds();
}

// The two points define the mirror line, so the angle argument is not needed for bare vertices.
void TWexPolyline::Mirror(const TCood& P1, const TCood& P2, double) {
    for (TCood& v : Vertices) MirrorCood(P1, P2, v);
    UpdateBounds();
}

void TWexPolyline::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    for (TCood& v : Vertices) ScaleCood(v, XFactor, YFactor);
    UpdateBounds();
}

void TWexPolyline::MapPoints(const TPointMapFunc& Fn, double, double) {
    for (TCood& v : Vertices) {
        // Fn writes through its second argument, so it gets a separate copy of the old position to
        // read from.
        const TCood from = v;
        Fn(from, v);
    }
    UpdateBounds();
}

void TWexPolyline::UpdateBounds() {
    // The first vertex restarts the box, so it can shrink as well as grow. Without vertices the
    // old box stays.
    for (std::size_t i = 0; i < Vertices.size(); ++i) ExtendBox(Vertices[i], Bounds, i == 0);
}

void TWexPolyline::ExtendBounds(TBoundsRect& Rect, bool First) const {
    UniteBox(Bounds, Rect, First);
}

void TWexPolyline::Assign(const TWexData& Source) {
    // Without this test, clearing Vertices below would empty the source as well.
    if (&Source == this) return;
    TWexData::Assign(Source);
    const auto& p = static_cast<const TWexPolyline&>(Source);
    Vertices.clear();
    // Set before the points are added, since AddPoint applies the closed rule by it.
    PolyKind = p.PolyKind;
    for (const TCood& v : p.Vertices) AddPoint(v, -1);
    if (!p.Brush) {
        Brush.reset();
    } else if (!Brush) {
        Brush = CopyBrush(p.Brush.get(), false);
    } else {
        Brush->Assign(const_cast<platform::vcl::TBrush*>(p.Brush.get()));
    }
    MarkIndex = {-1, -1, -1, -1};
    Arrows = p.Arrows;
}

// Two open polylines match in either direction. The end points fix the order, then the inner
// vertices are compared: for 4 vertices in reverse, 1 goes with 2 and 2 with 1. Closed polygons
// and empty figures are never reported as the same.
bool TWexPolyline::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    if (!TWexData::SameAs(Other, Mode, CheckWidth, CheckLineType)) return false;
    const auto& p = static_cast<const TWexPolyline&>(Other);
    const int n = GetPointCount();
    if (n != p.GetPointCount() || n == 0) return false;
    if (PolyKind == kPolyClosed || p.PolyKind == kPolyClosed) return false;
    const int order = SameSegment(Vertices.front(), Vertices.back(), p.Vertices.front(), p.Vertices.back());
    if (order == 0) return false;
    for (int i = 1; i < n - 1; ++i) {
        const TCood& other = p.Vertices[static_cast<std::size_t>(order == 1 ? i : n - 1 - i)];
        if (!SameCood(Vertices[static_cast<std::size_t>(i)], other)) return false;
    }
    return true;
}

void CheckPolylinePointCount(std::size_t Count) {
    // The count is stored in 16 bits, so 65536 vertices would be written as 0 without this check.
    if (Count > 0xFFFF) throw EWexFormatError("頂点の数が多すぎます");
}

void WritePolylinePoints(platform::vcl::TStream* Stream, std::uint8_t PolyKind, const std::vector<TCood>& Points) {
    WriteByte(Stream, PolyKind);
    WriteWord(Stream, static_cast<std::uint16_t>(Points.size()));
    for (const TCood& v : Points) WriteCood(Stream, v);
}

bool TWexPolyline::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    CheckPolylinePointCount(Vertices.size());
    // The flag tells the reader that end marks follow, so it must agree with the last write below.
    // A closed polygon does not store its marks.
    const std::uint8_t flags = PolyKind == kPolyOpen && Arrows.Any() ? kFlagArrowsFollow : 0;
    if (!TWexData::WriteToStream(Stream, flags)) return false;
    WritePolylinePoints(Stream, PolyKind, Vertices);
    // 0 means no brush follows; 1 and 2 both announce one, and 2 also carries a nonzero BrushFlag.
    WriteByte(Stream, !Brush ? 0 : (BrushFlag != 0 ? 2 : 1));
    if (Brush) WriteBrush(Stream, *Brush);
    if (flags & kFlagArrowsFollow) Arrows.Write(Stream);
    return true;
}

// Owners are swapped, not copied, so each brush stays paired with its grey bitmap and flag. Other
// must be a polyline.
void TWexPolyline::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& p = static_cast<TWexPolyline&>(Other);
    std::swap(PolyKind, p.PolyKind);
    std::swap(Vertices, p.Vertices);
    std::swap(MarkIndex, p.MarkIndex);
    std::swap(Bounds, p.Bounds);
    std::swap(Brush, p.Brush);
    std::swap(BrushFlag, p.BrushFlag);
    std::swap(GreyBitmap, p.GreyBitmap);
    Arrows.Swap(p.Arrows);
}

double TWexPolyline::DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints,
                                   double FirstPitch, double Pitch, std::vector<TCood>* RightPoints,
                                   double Offset) {
    return DivideChainAtPitch(Vertices, Points, LeftPoints, FirstPitch, Pitch, RightPoints, Offset);
}

// Places points at a steady pitch along the chain, carrying the distance across corners, and
// returns the stretch left after the last point. With segments of 4 and 4 and a pitch of 3, the
// first point lies at 3; the next is due at 6, which is 2 into the second segment. The one after
// is due at 9, 1 beyond the end, so 3 - 1 = 2 is left.
double TWexPolyline::DivideChainAtPitch(const std::vector<TCood>& Chain, std::vector<TCood>& Points,
                                        std::vector<TCood>* LeftPoints, double FirstPitch, double Pitch,
                                        std::vector<TCood>* RightPoints, double Offset) {
    double total = 0;
    for (std::size_t i = 1; i < Chain.size(); ++i) total += CoodDistance(Chain[i - 1], Chain[i]);
    // An unusable pitch adds no points and returns the full length.
    if (!PitchUsable(FirstPitch, Pitch)) return total;
    // D is the next point's distance from the start of the segment in hand.
    double d = FirstPitch == 0 ? Pitch : FirstPitch;
    // Declared outside the loop so that one limit covers the chain; a tiny pitch would otherwise
    // ask for an enormous number of points.
    std::size_t steps = kMaxPitchPoints;
    for (std::size_t i = 1; i < Chain.size(); ++i) {
        const double length = CoodDistance(Chain[i - 1], Chain[i]);
        double l = length;
        // A point due at the very end is matched exactly, so that rounding does not place it just
        // past the chain.
        if (i + 1 == Chain.size() && IsCoodZero(l - d)) l = d;
        d = DivideSegmentAtPitch(Chain[i - 1], Chain[i], l, d, Pitch, Points, LeftPoints, RightPoints, Offset,
                                 steps);
        d -= length;
    }
    // d is now the next point's distance beyond the end.
    const double left = Pitch - d;
    return IsCoodZero(left) ? 0 : left;
}

void ReadPolylinePoints(platform::vcl::TStream* Stream, std::uint8_t& PolyKind, std::vector<TCood>& Points) {
    PolyKind = ReadByte(Stream);
    const std::uint16_t count = ReadWord(Stream);
    // Each vertex takes 24 bytes. Checking the announced count against the bytes left keeps a
    // short stream from causing a large resize.
    if (static_cast<std::int64_t>(count) * 24 > RemainingBytes(Stream))
        throw EWexFormatError("頂点の数が不正です");
    Points.resize(count);
    for (TCood& p : Points) ReadCood(Stream, p, false);
}

// Reads the whole record before making the figure, so a stream that ends early throws without
// leaving a partial one. An open polyline does not take the brush, which is then freed on return.
std::unique_ptr<TWexPolyline> ReadPolylineRecord(platform::vcl::TStream* Stream, const TDataProps& Props,
                                                 std::uint8_t FlagByte) {
    std::uint8_t kind = 0;
    std::vector<TCood> points;
    ReadPolylinePoints(Stream, kind, points);
    const std::uint8_t brushCode = ReadByte(Stream);
    std::unique_ptr<platform::vcl::TBrush> brush;
    if (brushCode != 0) brush = ReadBrush(Stream);
    // When bit 7 is clear these keep their defaults and are still passed to SetArrow.
    TArrowRecord a0, a1;
    if (FlagByte & kFlagArrowsFollow) TArrowPair::Read(Stream, a0, a1);
    auto figure = std::make_unique<TWexPolyline>(Props, kind, points, brush, brushCode == 2 ? 1 : 0);
    figure->SetArrow(0, &a0);
    figure->SetArrow(1, &a1);
    return figure;
}

}  // namespace tallis
