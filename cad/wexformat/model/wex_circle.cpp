/*
 * Implements the circle figure and the arc built on it: construction, hit testing, transforms,
 * clipping against a region, and stream records. Clipping takes two steps: MarkRegionCrossing
 * stores its verdict in Flags, then ClipInside or ClipOutside read Flags and append pieces, so
 * marking must come first and use the same region. Bounds is a cached box that has to be refreshed
 * whenever centre, radius or angles change. Degenerate shapes are refused by throwing
 * ECreateError, which the clipping and record-reading code catches in order to drop the shape.
 */
#include "cad/wexformat/model/wex_circle.h"

#include <algorithm>
#include <cmath>

#include "cad/wexformat/model/wex_curves.h"
#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

namespace {

TDataProps CircleProps(double Radius, TDataProps Props) {
    if (IsZero(Radius)) throw ECreateError("半径０の円は作成できません");
    NormalizeDataProps(Props, 9);
    return Props;
}

// A closed list of five points makes four edges. Count is cut to the span size so that Points[i +
// 1] stays in range; an empty list gives -1, which runs no loop.
int EdgeCount(std::span<const TCood> Points, int Count) {
    return std::min<int>(Count, static_cast<int>(Points.size())) - 1;
}

}  // namespace

// --- TWexCircle -------------------------------------------------------------------

TWexCircle::TWexCircle(const TDataProps& Props, const TCood& Centre, double Radius)
    : TWexCircle(Unchecked{}, CircleProps(Radius, Props), Centre, Radius) {}

TWexCircle::TWexCircle(Unchecked, const TDataProps& Props, const TCood& Centre, double Radius)
    : TWexData(Props), Centre(Centre), Radius(Radius) {
    Kind = ftCircle;
    CircleBox(Centre, Bounds, Radius);
}

double TWexCircle::GetValue(int N) const {
    switch (N) {
    case 1: return Centre.X;
    case 2: return Centre.Y;
    case 3: return Centre.Z;
    default: return Radius;
    }
}

void TWexCircle::UpdateBounds() {
    CircleBox(Centre, Bounds, Radius);
}

void TWexCircle::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto copy = std::make_unique<TWexCircle>(props, Centre, Radius);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexCircle::HitTest(const TCood& Point, double Tolerance) const {
    return !Deleted() && std::fabs(CoodDistance(Centre, Point) - Radius) < Tolerance;
}

bool TWexCircle::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    // Twelve rim points, 30 degrees apart, stand for the whole circle. A result other than 0
    // passes, so a point on the region's edge counts as inside.
    for (int k = 1; k <= 12; ++k) {
        TCood q;
        PolarOffset(Centre, q, Radius, NormalizeRadians(k * kPi / 6));
        if (PointInPolygon(q, Points, Count) == 0) return false;
    }
    return true;
}

bool TWexCircle::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    if (Deleted()) return false;
    if (IsInsideRegion(Points, Count)) {
        Flags = kFlagWholeIn;
        return true;
    }
    const int edges = EdgeCount(Points, Count);
    for (int i = 0; i < edges; ++i) {
        TCood a = Points[i], b = Points[i + 1];
        const int code = ClipEdge(a, b);
        if (code >= 1 && code <= 4) {
            Flags = kFlagCrosses;
            return true;
        }
    }
    Flags = 0;
    return false;
}

// The parameter Centre, the pivot, hides the member, hence this->Centre. The turn comes before the
// move, so DX and DY are not rotated.
void TWexCircle::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    if (Angle != 0) RotateCoodAbout(Centre, this->Centre, this->Centre, Angle);
    MoveCood(this->Centre, DX, DY);
    // UpdateBounds is virtual: for an arc it would run here with angles not yet turned, so TWexArc
    // refreshes the box itself once its angles are set.
    if (Kind == ftCircle) UpdateBounds();
}

void TWexCircle::Mirror(const TCood& P1, const TCood& P2, double) {
    MirrorCood(P1, P2, Centre);
    if (Kind == ftCircle) UpdateBounds();
}

void TWexCircle::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    ScaleCood(Centre, XFactor, YFactor);
    // The figure stays a circle, so the radius follows XFactor alone: Scale(2, 3) on centre (5,
    // 5), radius 2 gives centre (10, 15), radius 4.
    Radius *= XFactor;
    if (Kind == ftCircle) UpdateBounds();
}

// Collects the angles where the region's edges enter and leave the circle, pairs them into starts
// and finishes, then builds the arcs. The pairing holds for corners listed clockwise with Y
// upwards; the reverse order would swap entry and exit and give the complementary arcs.
void TWexCircle::ClipRectangle(std::span<const TCood> Points, int Count, bool Inside, TWexDataList& Pieces) const {
    if (Deleted()) return;
    if (Flags & kFlagWholeIn) {
        if (Inside) {
            std::unique_ptr<TWexData> copy;
            Clone(copy, true, true);
            Pieces.push_back(std::move(copy));
        }
        return;
    }
    const int edges = std::min(4, EdgeCount(Points, Count));
    struct Cut {
        int code;
        double entry, exit;
    };
    std::vector<Cut> cuts;
    int ends = 0;
    for (int i = 0; i < edges; ++i) {
        TCood a = Points[i], b = Points[i + 1];
        const int code = ClipEdge(a, b);
        if (code < 1 || code > 3) continue;
        // After trimming, a is where the edge enters the circle and b where it leaves. Code 1 has
        // a true entry only, code 2 a true exit only, code 3 both, so ends counts real rim points.
        cuts.push_back({code, PieceAngle(a), PieceAngle(b)});
        ends += code == 3 ? 2 : 1;
    }
    const int p = ends / 2;
    if (p == 0) return;
    std::vector<double> starts(static_cast<std::size_t>(p)), finishes(static_cast<std::size_t>(p));
    // k is the piece being filled. An inside piece starts on one edge and finishes at the exit of
    // an earlier one, so a start met before any finish belongs to the last slot, p - 1. Centre (5,
    // 5), radius 6 in a 10 by 10 square gives four code 3 edges, ends 8 and p 4: the first entry
    // goes to starts[3], the first exit to finishes[0], the second entry to starts[0].
    int k = 0;
    bool started = false;
    const auto next = [&] {
        if (++k == p) k = 0;
    };
    for (const Cut& c : cuts) {
        // The angles of the inside pieces run from an entry to an exit, those of the
        // outside pieces from an exit to an entry.
        const int enters = Inside ? 1 : 2;
        const double open = Inside ? c.entry : c.exit;
        const double close = Inside ? c.exit : c.entry;
        if (c.code == 3) {
            if (Inside) {
                if (started) {
                    starts[k] = open;
                    next();
                } else {
                    started = true;
                    starts[p - 1] = open;
                }
                finishes[k] = close;
            } else {
                // An outside arc bulges over a single edge here, from that edge's exit round to
                // its own entry, so both ends go into the same slot.
                starts[k] = open;
                finishes[k] = close;
                next();
            }
        } else if (c.code == enters) {
            if (started) {
                starts[k] = open;
                next();
            } else {
                starts[p - 1] = open;
            }
        } else {
            // A finish does not advance k, since its start either comes with a later edge or
            // already sits in slot p - 1.
            finishes[k] = close;
            started = true;
        }
    }
    for (int i = 0; i < p; ++i) {
        try {
            Pieces.push_back(MakePiece(starts[i], finishes[i]));
        } catch (const ECreateError&) {
        }
    }
}

int TWexCircle::ClipEdge(TCood& A, TCood& B) const {
    return ClipSegmentToCircle(A, B, Centre, Radius);
}

double TWexCircle::PieceAngle(const TCood& Q) const {
    return CoodAngle(Centre, Q);
}

// Pieces are plain arcs with direction 0 and no arrows, and unlike the uncut copy they do not go
// through CopyIdentity.
std::unique_ptr<TWexData> TWexCircle::MakePiece(double Start, double End) const {
    TDataProps props;
    GetProps(props);
    return std::make_unique<TWexArc>(props, Centre, Radius, Start, End, 0, nullptr, nullptr);
}

void PairAnglesFrom(std::vector<double> Angles, double Start, const std::function<void(double, double)>& Make) {
    // Measuring from Start puts the angles in the order they are met along the arc, even past
    // angle 0. With Start 3*pi/2, the angles 3*pi/2 and pi/4 become 0 and 3*pi/4 and pair into a
    // piece from 3*pi/2 to pi/4; sorted as they stand they would come out reversed.
    for (double& a : Angles) a = NormalizeRadians(a - Start);
    if (!Angles.empty()) SortDoubles(Angles, static_cast<int>(Angles.size()) - 1);
    for (std::size_t i = 0; i + 1 < Angles.size(); i += 2) {
        try {
            Make(NormalizeRadians(Angles[i] + Start), NormalizeRadians(Angles[i + 1] + Start));
        } catch (const ECreateError&) {
        }
    }
}

void TWexCircle::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipRectangle(Points, Count, true, Pieces);
}

void TWexCircle::ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipRectangle(Points, Count, false, Pieces);
}

void TWexCircle::ExtendBounds(TBoundsRect& Rect, bool First) const {
    UniteBox(Bounds, Rect, First);
}

void TWexCircle::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double) {
    // Fn may still read its source while writing Centre, so the source is a separate copy.
    // RadiusFactor has to match the scaling Fn applies, as it is not derived from the points.
    const TCood from = Centre;
    Fn(from, Centre);
    Radius *= RadiusFactor;
    UpdateBounds();
}

void TWexCircle::Assign(const TWexData& Source) {
    TWexData::Assign(Source);
    const auto& c = static_cast<const TWexCircle&>(Source);
    Centre = c.Centre;
    Radius = c.Radius;
    Bounds = c.Bounds;
}

bool TWexCircle::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    if (!TWexData::SameAs(Other, Mode, CheckWidth, CheckLineType)) return false;
    const auto& c = static_cast<const TWexCircle&>(Other);
    return IsZero(Radius - c.Radius) && SameCood(Centre, c.Centre);
}

bool TWexCircle::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    // ReadCircleRecord reads in this order; three doubles of centre and one of radius make the 32
    // bytes of kCircleRecordSize.
    WriteCood(Stream, Centre);
    WriteDouble(Stream, Radius);
    return true;
}

void TWexCircle::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& c = static_cast<TWexCircle&>(Other);
    std::swap(Centre, c.Centre);
    std::swap(Radius, c.Radius);
    std::swap(Bounds, c.Bounds);
}

std::unique_ptr<TWexCircle> ReadCircleRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    TCood centre;
    ReadCood(Stream, centre, false);
    const double radius = ReadDouble(Stream);
    try {
        return std::make_unique<TWexCircle>(Props, centre, radius);
    } catch (const ECreateError&) {
        return nullptr;
    }
}

// --- TWexArc ----------------------------------------------------------------------

namespace {

TDataProps ArcProps(double Radius, double StartAngle, double EndAngle, TDataProps Props) {
    // Tests the angles as given, before the constructor normalises them. So 0 to 2*pi passes as a
    // full turn although both ends are then stored as 0, while 1 to 1.0000005 is refused.
    if (IsZero(EndAngle - StartAngle) || IsZero(Radius))
        throw ECreateError("半径０又は挟角０の円弧は作成できません");
    NormalizeDataProps(Props, 9);
    return Props;
}

// Whether angle A lies on the arc from Start counter-clockwise to End.
bool OnArc(double A, double Start, double End) {
    // Both ends count as on the arc. When Start is not below End the arc runs through angle 0:
    // from 3*pi/2 to pi/2, angle 0 passes by A <= End and pi fails both tests. Equal angles accept
    // every A, which suits a stored full turn.
    if (Start < End) return Start <= A && A <= End;
    return A >= Start || A <= End;
}

}  // namespace

TWexArc::TWexArc(const TDataProps& Props, const TCood& Centre, double Radius, double StartAngle, double EndAngle,
                 std::uint8_t Direction, const TArrowRecord* StartArrow, const TArrowRecord* EndArrow)
    : TWexCircle(Unchecked{}, ArcProps(Radius, StartAngle, EndAngle, Props), Centre, Radius),
      StartAngle(NormalizeRadians(StartAngle)),
      EndAngle(NormalizeRadians(EndAngle)),
      Direction(Direction) {
    Kind = ftArc;
    SetArrow(0, StartArrow);
    SetArrow(1, EndArrow);
    ArcBox(Centre, Bounds, this->StartAngle, this->EndAngle, Radius);
}

TCood TWexArc::GetAnglePoint(int Which) const {
    TCood q;
    PolarOffset(Centre, q, Radius, Which == 1 ? StartAngle : EndAngle);
    return q;
}

TCood TWexArc::GetEndPoint(int Which) const {
    const bool atStart = (Which == 1) == (Direction == 0);
    return GetAnglePoint(atStart ? 1 : 2);
}

void TWexArc::Reverse() {
    Direction = Direction == 0 ? 2 : 0;
    Arrows.SwapEnds();
}

double TWexArc::GetSweep() const {
    return NormalizeRadians(EndAngle - StartAngle);
}

void TWexArc::UpdateBounds() {
    ArcBox(Centre, Bounds, StartAngle, EndAngle, Radius);
}

void TWexArc::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    std::unique_ptr<TWexArc> copy;
    try {
        copy = std::make_unique<TWexArc>(props, Centre, Radius, StartAngle, EndAngle, Direction, Arrows.Get(0),
                                         Arrows.Get(1));
    } catch (const ECreateError&) {
        // A full turn is stored with both angles 0; its copy is made the same way.
        copy = std::make_unique<TWexArc>(props, Centre, Radius, StartAngle, StartAngle + k2Pi, Direction,
                                         Arrows.Get(0), Arrows.Get(1));
    }
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexArc::HitTest(const TCood& Point, double Tolerance) const {
    if (Deleted() || std::fabs(CoodDistance(Centre, Point) - Radius) >= Tolerance) return false;
    return OnArc(CoodAngle(Centre, Point), StartAngle, EndAngle);
}

bool TWexArc::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    if (Deleted()) return false;
    TCood mid;
    ArcMidPoint(Centre, mid, Radius, StartAngle, EndAngle);
    return ArcInsidePolygon(Centre, mid, Points, Count, StartAngle, EndAngle, Radius);
}

bool TWexArc::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    Flags = 0;
    if (Deleted()) return false;
    // PointInPolygon returns 0 outside, 1 on the edge and 2 inside, so the sum s + e separates the
    // cases below. crossing counts edges that are cut, not points: an edge cut twice adds one.
    const int s = PointInPolygon(GetAnglePoint(1), Points, Count);
    const int e = PointInPolygon(GetAnglePoint(2), Points, Count);
    const int edges = EdgeCount(Points, Count);
    int crossing = 0;
    for (int i = 0; i < edges; ++i) {
        TCood a = Points[i], b = Points[i + 1];
        const int code = ClipSegmentToArc(a, b, Centre, StartAngle, EndAngle, Radius);
        if (code >= 1 && code <= 3) ++crossing;
    }
    // Results: 0 nothing inside, 7 the whole arc inside, 8 crossed with both ends out, 9 start in,
    // 10 end in, 11 both ends in with an outside stretch between. An end lying on an edge can
    // itself be counted as a crossing, so the limits are higher in the cases with such ends.
    switch (s + e) {
    case 0:
        if (crossing > 0) Flags = 8;
        break;
    case 1:
        if (crossing > 1) Flags = s == 1 ? 9 : 10;
        break;
    case 2:
        if (s == 2) {
            Flags = 9;
        } else if (e == 2) {
            Flags = 10;
        } else if (crossing > 2) {
            Flags = 11;
        } else {
            // Both ends are on the edge with no further cuts, so the arc lies on one side and its
            // middle tells which.
            TCood mid;
            ArcMidPoint(Centre, mid, Radius, StartAngle, EndAngle);
            Flags = PointInPolygon(mid, Points, Count) != 0 ? 7 : 0;
        }
        break;
    case 3:
        if (crossing <= 1)
            Flags = 7;
        else if (crossing % 2 == 1)
            Flags = 11;
        else
            Flags = s == 2 ? 9 : 10;
        break;
    default:
        Flags = crossing > 0 ? 11 : 7;
        break;
    }
    return Flags != 0;
}

void TWexArc::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    TWexCircle::RotateMove(Centre, DX, DY, Angle);
    if (Angle != 0) {
        StartAngle = NormalizeRadians(StartAngle + Angle);
        EndAngle = NormalizeRadians(EndAngle + Angle);
    }
    UpdateBounds();
}

void TWexArc::Mirror(const TCood& P1, const TCood& P2, double LineAngle) {
    TWexCircle::Mirror(P1, P2, LineAngle);
    // Reflection turns angle a into 2 * LineAngle - a and reverses the sense of rotation, so the
    // two are swapped to keep the arc counter-clockwise from StartAngle. About the X axis, 0 to
    // pi/2 becomes 3*pi/2 to 0.
    StartAngle = NormalizeRadians(2 * LineAngle - StartAngle);
    EndAngle = NormalizeRadians(2 * LineAngle - EndAngle);
    std::swap(StartAngle, EndAngle);
    UpdateBounds();
}

void TWexArc::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    TWexCircle::Scale(XFactor, YFactor);
    UpdateBounds();
}

void TWexArc::ClipByAngles(std::span<const TCood> Points, int Count, bool Inside, TWexDataList& Pieces) const {
    if (Deleted()) return;
    if (Flags & kFlagWholeIn) {
        if (Inside) {
            std::unique_ptr<TWexData> copy;
            Clone(copy, true, true);
            Pieces.push_back(std::move(copy));
        }
        return;
    }
    // Collects the arc's own ends on the wanted side plus the crossings, to be paired in order
    // along the arc. Centre (9, 5), radius 2, from 0 to pi meets the edge x = 10 at pi/3: inside
    // collects pi and pi/3, giving pi/3 to pi; outside collects 0 and pi/3, giving 0 to pi/3.
    std::vector<double> angles;
    if (((Flags & kFlagStartIn) != 0) == Inside) angles.push_back(StartAngle);
    if (((Flags & kFlagEndIn) != 0) == Inside) angles.push_back(EndAngle);
    const auto add = [&](const TCood& q) {
        const double a = CoodAngle(Centre, q);
        // An end on the region's edge was already decided by Flags; adding it again as a crossing
        // would shift the pairs after it.
        if (!IsZero(a - StartAngle) && !IsZero(a - EndAngle)) angles.push_back(a);
    };
    const int edges = EdgeCount(Points, Count);
    for (int i = 0; i < edges; ++i) {
        TCood a = Points[i], b = Points[i + 1];
        const int code = ClipSegmentToArc(a, b, Centre, StartAngle, EndAngle, Radius);
        if (code == 1 || code == 3) add(a);
        if (code == 2 || code == 3) add(b);
    }
    PairAnglesFrom(std::move(angles), StartAngle,
                   [&](double S, double E) { Pieces.push_back(TWexCircle::MakePiece(S, E)); });
}

void TWexArc::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipByAngles(Points, Count, true, Pieces);
}

void TWexArc::ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    ClipByAngles(Points, Count, false, Pieces);
}

void TWexArc::MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double) {
    TCood p1, p2, c;
    // The ends are taken first, since GetAnglePoint depends on the radius and centre changed
    // below. The new angles are measured from the centre that ArcCentreFromEnds leaves in c.
    Fn(GetAnglePoint(1), p1);
    Fn(GetAnglePoint(2), p2);
    Fn(Centre, c);
    Radius *= RadiusFactor;
    if (Direction != 0) std::swap(p1, p2);
    ArcCentreFromEnds(p1, p2, c, Radius);
    Centre = c;
    StartAngle = CoodAngle(Centre, p1);
    EndAngle = CoodAngle(Centre, p2);
    UpdateBounds();
}

void TWexArc::Assign(const TWexData& Source) {
    TWexCircle::Assign(Source);
    const auto& a = static_cast<const TWexArc&>(Source);
    StartAngle = a.StartAngle;
    EndAngle = a.EndAngle;
    Arrows = a.Arrows;
}

bool TWexArc::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    if (!TWexCircle::SameAs(Other, Mode, CheckWidth, CheckLineType)) return false;
    const auto& a = static_cast<const TWexArc&>(Other);
    return IsZero(StartAngle - a.StartAngle) && IsZero(EndAngle - a.EndAngle);
}

bool TWexArc::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    WriteCood(Stream, Centre);
    WriteDouble(Stream, Radius);
    WriteDouble(Stream, StartAngle);
    WriteDouble(Stream, EndAngle);
    // Stored as 0 or 1; ReadArcRecord turns a nonzero byte back into 2, the value Reverse also
    // uses.
    WriteByte(Stream, Direction == 0 ? 0 : 1);
    Arrows.Write(Stream);
    return true;
}

void TWexArc::Exchange(TWexData& Other) {
    TWexCircle::Exchange(Other);
    auto& a = static_cast<TWexArc&>(Other);
    std::swap(StartAngle, a.StartAngle);
    std::swap(EndAngle, a.EndAngle);
    Arrows.Swap(a.Arrows);
    std::swap(Direction, a.Direction);
}

double TWexArc::DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                              double Pitch, std::vector<TCood>* RightPoints, double Offset) {
    const double sweep = GetSweep();
    if (!PitchUsable(FirstPitch, Pitch)) return ArcLength(Radius, sweep);
    const double step = ArcLengthToAngle(Radius, Pitch);
    double walked = ArcLengthToAngle(Radius, FirstPitch == 0 ? Pitch : FirstPitch);
    const double from = Direction == 0 ? StartAngle : EndAngle;
    const double turn = Direction == 0 ? 1 : -1;
    // walked is the angle covered since the first drawn end. The step limit bounds the loop when
    // the pitch is tiny. Radius 1, sweep pi and a pitch just over pi/4 give points near pi/4, pi/2
    // and 3*pi/4 and return about pi/4.
    for (std::size_t steps = kMaxPitchPoints; walked < sweep && steps > 0; --steps) {
        const double a = NormalizeRadians(from + turn * walked);
        TCood q;
        PolarOffset(Centre, q, Radius, a);
        AddPointUnique(q, Points);
        if (LeftPoints) {
            PolarOffset(Centre, q, Radius - Offset, a);
            AddPointUnique(q, *LeftPoints);
        }
        if (RightPoints) {
            PolarOffset(Centre, q, Radius + Offset, a);
            AddPointUnique(q, *RightPoints);
        }
        walked += step;
    }
    const double left = ArcLength(Radius, sweep - (walked - step));
    return IsCoodZero(left) ? 0 : left;
}

std::unique_ptr<TWexArc> ReadArcRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    TCood centre;
    ReadCood(Stream, centre, false);
    const double radius = ReadDouble(Stream);
    const double start = ReadDouble(Stream);
    double end = ReadDouble(Stream);
    const std::uint8_t direction = ReadByte(Stream) != 0 ? 2 : 0;
    TArrowRecord a0, a1;
    TArrowPair::Read(Stream, a0, a1);
    // An arc made as a full turn is stored with two equal angles; it is read back as the
    // same full turn rather than dropped as an arc of no sweep.
    if (IsZero(end - start)) end = start + k2Pi;
    // With equal angles widened to a full turn, ArcProps has only a zero radius left to refuse.
    try {
        return std::make_unique<TWexArc>(Props, centre, radius, start, end, direction, &a0, &a1);
    } catch (const ECreateError&) {
        return nullptr;
    }
}

}  // namespace tallis
