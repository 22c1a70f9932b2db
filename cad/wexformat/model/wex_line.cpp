#include "cad/wexformat/model/wex_line.h"

#include <cmath>

#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_math.h"
#include "cad/wexformat/model/wex_polygon.h"
#include "cad/wexformat/model/wex_stream.h"

namespace tallis {

TArrowPair& TArrowPair::operator=(const TArrowPair& Other) {
    if (this != &Other)
        for (int i = 0; i < 2; ++i) Set(i, Other.Get(i));
    return *this;
}

const TArrowRecord* TArrowPair::Get(int Index) const {
    if (Index < 0 || Index > 1) return nullptr;
    return Marks[static_cast<std::size_t>(Index)].get();
}

void TArrowPair::Set(int Index, const TArrowRecord* Record) {
    if (Index < 0 || Index > 1) return;
    auto& mark = Marks[static_cast<std::size_t>(Index)];
    if (!Record || Record->Kind == 0) {
        mark.reset();
        return;
    }
    if (mark)
        *mark = *Record;
    else
        mark = std::make_unique<TArrowRecord>(*Record);
    NormalizeArrowRecord(*mark);
}

void TArrowPair::Write(platform::vcl::TStream* Stream) const {
    for (const auto& mark : Marks) WriteArrowRecord(Stream, mark ? *mark : TArrowRecord{});
}

void TArrowPair::Read(platform::vcl::TStream* Stream, TArrowRecord& First, TArrowRecord& Last) {
    ReadArrowRecord(Stream, First);
    ReadArrowRecord(Stream, Last);
}

bool PitchUsable(double FirstPitch, double Pitch) {
    return std::isfinite(FirstPitch) && std::isfinite(Pitch) && Pitch > 0 && FirstPitch >= 0;
}

double DivideSegmentAtPitch(const TCood& A, const TCood& B, double Length, double D, double Pitch,
                            std::vector<TCood>& Points, std::vector<TCood>* LeftPoints,
                            std::vector<TCood>* RightPoints, double Offset, std::size_t& Steps) {
    const double direction = CoodAngle(A, B);
    for (; Length > D && Steps > 0; --Steps) {
        TCood q;
        PolarFromDirection(A, B, q, D, 0);
        AddPointUnique(q, Points);
        if (LeftPoints) {
            LocalOffsetPoint(A, q, D, Offset, direction);
            AddPointUnique(q, *LeftPoints);
        }
        if (RightPoints) {
            LocalOffsetPoint(A, q, D, -Offset, direction);
            AddPointUnique(q, *RightPoints);
        }
        D += Pitch;
    }
    return D;
}

namespace {

int EdgeCount(std::span<const TCood> Points, int Count) {
    return std::min<int>(Count, static_cast<int>(Points.size())) - 1;
}

}  // namespace

// --- TWexMarker -------------------------------------------------------------------

namespace {

TDataProps MarkerProps(TDataProps Props) {
    if (Props.LineType > 7) Props.LineType = 0;
    return Props;
}

}  // namespace

TWexMarker::TWexMarker(const TDataProps& Props, double Size, double Angle, std::uint8_t ParamA,
                       std::uint8_t ParamB, const TCood& Position)
    : TWexData(MarkerProps(Props)), Position(Position) {
    Kind = ftMarker;
    SetValue(1, Size);
    SetValue(2, Angle);
    this->ParamA = MarkerKindUses(2, LineType) ? ParamA : 0;
    this->ParamB = MarkerKindUses(3, LineType) ? ParamB : 0;
}

double TWexMarker::GetValue(int N) const {
    if (N == 1) return Position.X;
    if (N == 2) return Position.Y;
    return Position.Z;
}

void TWexMarker::SetValue(int Which, double Value) {
    if (Which == 1)
        Size = MarkerKindUses(0, LineType) ? Value : 0;
    else
        Angle = MarkerKindUses(1, LineType) ? Value : 0;
}

void TWexMarker::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto copy = std::make_unique<TWexMarker>(props, Size, Angle, ParamA, ParamB, Position);
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexMarker::HitTest(const TCood& Point, double Tolerance) const {
    if (Deleted()) return false;
    return std::fabs(Point.X - Position.X) < Tolerance && std::fabs(Point.Y - Position.Y) < Tolerance;
}

bool TWexMarker::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && PointInPolygon(Position, Points, Count) != 0;
}

bool TWexMarker::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    const int status = Deleted() ? 0 : PointInPolygon(Position, Points, Count);
    Flags = status != 0 ? kFlagWholeIn : 0;
    return status != 0;
}

void TWexMarker::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    if (Angle != 0) RotateCoodAbout(Centre, Position, Position, Angle);
    MoveCood(Position, DX, DY);
}

void TWexMarker::Mirror(const TCood& P1, const TCood& P2, double) {
    MirrorCood(P1, P2, Position);
}

void TWexMarker::Scale(double XFactor, double YFactor) {
    if (XFactor != 1 || YFactor != 1) ScaleCood(Position, XFactor, YFactor);
}

void TWexMarker::ClipInside(std::span<const TCood>, int, TWexDataList& Pieces) const {
    if (Deleted()) return;
    std::unique_ptr<TWexData> copy;
    Clone(copy, true, true);
    Pieces.push_back(std::move(copy));
}

void TWexMarker::ExtendBounds(TBoundsRect& Rect, bool First) const {
    ExtendBox(Position, Rect, First);
}

void TWexMarker::MapPoints(const TPointMapFunc& Fn, double, double Angle) {
    const TCood from = Position;
    Fn(from, Position);
    SetValue(2, Angle);
}

void TWexMarker::Assign(const TWexData& Source) {
    TWexData::Assign(Source);
    const auto& m = static_cast<const TWexMarker&>(Source);
    Size = m.Size;
    Angle = m.Angle;
    ParamA = m.ParamA;
    ParamB = m.ParamB;
    Position = m.Position;
}

bool TWexMarker::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    return TWexData::SameAs(Other, Mode, CheckWidth, CheckLineType) &&
           SameCood(Position, static_cast<const TWexMarker&>(Other).Position);
}

bool TWexMarker::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    WriteCood(Stream, Position);
    WriteDouble(Stream, Size);
    WriteDouble(Stream, Angle);
    WriteByte(Stream, ParamA);
    WriteByte(Stream, ParamB);
    return true;
}

void TWexMarker::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& m = static_cast<TWexMarker&>(Other);
    std::swap(Position, m.Position);
    std::swap(Size, m.Size);
    std::swap(Angle, m.Angle);
    std::swap(ParamA, m.ParamA);
    std::swap(ParamB, m.ParamB);
}

std::unique_ptr<TWexMarker> ReadMarkerRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    TCood position;
    ReadCood(Stream, position, false);
    const double size = ReadDouble(Stream);
    const double angle = ReadDouble(Stream);
    const std::uint8_t a = ReadByte(Stream);
    const std::uint8_t b = ReadByte(Stream);
    return std::make_unique<TWexMarker>(Props, size, angle, a, b, position);
}

// --- TWexLine ---------------------------------------------------------------------

namespace {

TDataProps LineProps(const TCood& StartPoint, const TCood& EndPoint, TDataProps Props) {
    if (IsZero(StartPoint.X - EndPoint.X) && IsZero(StartPoint.Y - EndPoint.Y))
        throw ECreateError("長さ０の線は作成できません");
    NormalizeDataProps(Props, 10);
    return Props;
}

}  // namespace

TWexLine::TWexLine(const TDataProps& Props, const TCood& StartPoint, const TCood& EndPoint,
                   const TArrowRecord* StartArrow, const TArrowRecord* EndArrow)
    : TWexData(LineProps(StartPoint, EndPoint, Props)), StartPoint(StartPoint), EndPoint(EndPoint) {
    Kind = ftLine;
    SetArrow(0, StartArrow);
    SetArrow(1, EndArrow);
}

double TWexLine::GetValue(int N) const {
    switch (N) {
    case 1: return StartPoint.X;
    case 2: return StartPoint.Y;
    case 3: return StartPoint.Z;
    case 4: return EndPoint.X;
    case 5: return EndPoint.Y;
    default: return EndPoint.Z;
    }
}

double TWexLine::GetLength() const {
    return CoodDistance(StartPoint, EndPoint);
}

void TWexLine::SetArrow(int Index, const TArrowRecord* Record) {
    if (LineType == 10) return;
    Arrows.Set(Index, Record);
}

double TWexLine::GetDirection(bool Reverse) const {
    return Reverse ? CoodAngle(EndPoint, StartPoint) : CoodAngle(StartPoint, EndPoint);
}

void TWexLine::ScaleMarkedEnds(double XFactor, double YFactor) {
    if (Flags & 1) {
        StartPoint.X *= XFactor;
        StartPoint.Y *= YFactor;
    }
    if (Flags & 2) {
        EndPoint.X *= XFactor;
        EndPoint.Y *= YFactor;
    }
}

void TWexLine::Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const {
    TDataProps props;
    GetProps(props);
    auto copy = std::make_unique<TWexLine>(props, StartPoint, EndPoint, Arrows.Get(0), Arrows.Get(1));
    CopyIdentity(*copy, WithAttribute, WithId);
    Copy = std::move(copy);
}

bool TWexLine::HitTest(const TCood& Point, double Tolerance) const {
    if (Deleted()) return false;
    if (SameCood(Point, StartPoint) || SameCood(Point, EndPoint)) return true;
    return IsNearSegment(Point, StartPoint, EndPoint, Tolerance);
}

bool TWexLine::IsInsideRegion(std::span<const TCood> Points, int Count) const {
    return !Deleted() && PointInPolygon(StartPoint, Points, Count) != 0 &&
           PointInPolygon(EndPoint, Points, Count) != 0;
}

bool TWexLine::MarkRegionCrossing(std::span<const TCood> Points, int Count) {
    Flags = 0;
    if (Deleted()) return false;
    const int s = PointInPolygon(StartPoint, Points, Count);
    const int e = PointInPolygon(EndPoint, Points, Count);
    const int edges = EdgeCount(Points, Count);
    switch (s + e) {
    case 0:
        for (int i = 0; i < edges; ++i) {
            TCood q;
            if (SegmentIntersection(q, StartPoint, EndPoint, Points[i], Points[i + 1]) == 0) {
                Flags = 8;
                break;
            }
        }
        break;
    case 1: {
        int crossings = 0;
        for (int i = 0; i < edges && crossings < 2; ++i) {
            TCood q;
            const int code = SegmentIntersection(q, StartPoint, EndPoint, Points[i], Points[i + 1]);
            if (code == 0 || code == 4) ++crossings;
        }
        if (crossings >= 2) Flags = s == 1 ? 9 : 10;
        break;
    }
    case 2:
        Flags = s == 1 && e == 1 ? 7 : (s == 2 ? 9 : 10);
        break;
    default:
        Flags = 7;
        break;
    }
    return Flags != 0;
}

std::vector<TCood> TWexLine::Crossings(std::span<const TCood> Points, int Count) const {
    std::vector<TCood> found;
    const int edges = EdgeCount(Points, Count);
    for (int i = 0; i < edges; ++i) {
        TCood q;
        if (SegmentIntersection(q, StartPoint, EndPoint, Points[i], Points[i + 1]) == 0) found.push_back(q);
    }
    return found;
}

void TWexLine::ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    if (Deleted()) return;
    std::unique_ptr<TWexData> copy;
    Clone(copy, true, true);
    auto& piece = static_cast<TWexLine&>(*copy);
    Pieces.push_back(std::move(copy));
    if (Flags & kFlagWholeIn) return;
    const std::vector<TCood> found = Crossings(Points, Count);
    std::size_t next = 0;
    if (!(Flags & kFlagStartIn)) {
        for (; next < found.size(); ++next) {
            if (!SameCood(found[next], piece.StartPoint) && !SameCood(found[next], piece.EndPoint)) {
                piece.StartPoint = found[next++];
                piece.Arrows.Set(0, nullptr);
                break;
            }
        }
    }
    if (!(Flags & kFlagEndIn)) {
        for (; next < found.size(); ++next) {
            if (!SameCood(found[next], piece.StartPoint) && !SameCood(found[next], piece.EndPoint)) {
                piece.EndPoint = found[next];
                piece.Arrows.Set(1, nullptr);
                break;
            }
        }
    }
}

void TWexLine::ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const {
    if (Deleted() || (Flags & kFlagWholeIn)) return;
    const std::vector<TCood> found = Crossings(Points, Count);
    std::unique_ptr<TWexData> copy;
    Clone(copy, true, true);
    auto& first = static_cast<TWexLine&>(*copy);
    Pieces.push_back(std::move(copy));
    if (Flags == kFlagCrosses) {
        if (found.size() < 2) return;
        std::unique_ptr<TWexData> other;
        Clone(other, true, true);
        auto& second = static_cast<TWexLine&>(*other);
        Pieces.push_back(std::move(other));
        const bool nearFirst = CoodDistance(StartPoint, found[0]) < CoodDistance(StartPoint, found[1]);
        first.EndPoint = nearFirst ? found[0] : found[1];
        second.StartPoint = nearFirst ? found[1] : found[0];
        first.Arrows.Set(1, nullptr);
        second.Arrows.Set(0, nullptr);
        return;
    }
    if (Flags & kFlagStartIn) {
        for (const TCood& q : found) {
            if (!SameCood(q, first.StartPoint)) {
                first.StartPoint = q;
                first.Arrows.Set(0, nullptr);
                break;
            }
        }
        return;
    }
    for (const TCood& q : found) {
        if (!SameCood(q, first.EndPoint)) {
            first.EndPoint = q;
            first.Arrows.Set(1, nullptr);
            break;
        }
    }
}

void TWexLine::RotateMove(const TCood& Centre, double DX, double DY, double Angle) {
    for (TCood* p : {&StartPoint, &EndPoint}) {
        if (Angle != 0) RotateCoodAbout(Centre, *p, *p, Angle);
        MoveCood(*p, DX, DY);
    }
}

void TWexLine::Mirror(const TCood& P1, const TCood& P2, double) {
    MirrorCood(P1, P2, StartPoint);
    MirrorCood(P1, P2, EndPoint);
}

void TWexLine::Scale(double XFactor, double YFactor) {
    if (XFactor == 1 && YFactor == 1) return;
    ScaleCood(StartPoint, XFactor, YFactor);
    ScaleCood(EndPoint, XFactor, YFactor);
}

void TWexLine::ExtendBounds(TBoundsRect& Rect, bool First) const {
    ExtendBox(StartPoint, Rect, First);
    ExtendBox(EndPoint, Rect, false);
}

void TWexLine::MapPoints(const TPointMapFunc& Fn, double, double) {
    const TCood s = StartPoint, e = EndPoint;
    Fn(s, StartPoint);
    Fn(e, EndPoint);
}

void TWexLine::Assign(const TWexData& Source) {
    TWexData::Assign(Source);
    const auto& l = static_cast<const TWexLine&>(Source);
    StartPoint = l.StartPoint;
    EndPoint = l.EndPoint;
    Arrows = l.Arrows;
}

bool TWexLine::SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const {
    if (!TWexData::SameAs(Other, Mode, CheckWidth, CheckLineType)) return false;
    const auto& l = static_cast<const TWexLine&>(Other);
    return SameSegment(StartPoint, EndPoint, l.StartPoint, l.EndPoint) != 0;
}

bool TWexLine::WriteToStream(platform::vcl::TStream* Stream, std::uint8_t) const {
    if (!TWexData::WriteToStream(Stream, 0)) return false;
    WriteCood(Stream, StartPoint);
    WriteCood(Stream, EndPoint);
    Arrows.Write(Stream);
    return true;
}

void TWexLine::Exchange(TWexData& Other) {
    TWexData::Exchange(Other);
    auto& l = static_cast<TWexLine&>(Other);
    std::swap(StartPoint, l.StartPoint);
    std::swap(EndPoint, l.EndPoint);
    Arrows.Swap(l.Arrows);
}

double TWexLine::DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                               double Pitch, std::vector<TCood>* RightPoints, double Offset) {
    double length = GetLength();
    // A pitch that cannot be walked (from a file) divides nothing rather than looping.
    if (!PitchUsable(FirstPitch, Pitch)) return length;
    const double d0 = FirstPitch == 0 ? Pitch : FirstPitch;
    if (IsCoodZero(length - d0)) length = d0;
    std::size_t steps = kMaxPitchPoints;
    const double d = DivideSegmentAtPitch(StartPoint, EndPoint, length, d0, Pitch, Points, LeftPoints,
                                          RightPoints, Offset, steps);
    const double left = length - (d - Pitch);
    return IsCoodZero(left) ? 0 : left;
}

std::unique_ptr<TWexLine> ReadLineRecord(platform::vcl::TStream* Stream, const TDataProps& Props) {
    TCood s, e;
    ReadCood(Stream, s, false);
    ReadCood(Stream, e, false);
    TArrowRecord a0, a1;
    TArrowPair::Read(Stream, a0, a1);
    try {
        return std::make_unique<TWexLine>(Props, s, e, &a0, &a1);
    } catch (const ECreateError&) {
        return nullptr;
    }
}

}  // namespace tallis
