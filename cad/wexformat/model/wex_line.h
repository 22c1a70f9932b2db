// The marker and line figures, the end-mark pair that lines, polylines and arcs own, and
// the stream records of both classes.
#pragma once

#include <array>
#include <memory>

#include "cad/wexformat/model/wex_data.h"

namespace tallis {

// Bytes of the class part of a record after the common part.
inline constexpr int kMarkerRecordSize = 24 + 8 + 8 + 1 + 1;
inline constexpr int kArrowRecordSize = 1 + 8 + 8;
inline constexpr int kLineRecordSize = 24 + 24 + 2 * kArrowRecordSize;
static_assert(kMarkerRecordSize == 42);
static_assert(kArrowRecordSize == 17);
static_assert(kLineRecordSize == 82);

// A figure's two end marks (index 0 at the first end, 1 at the last), each owned or absent.
class TArrowPair {
public:
    TArrowPair() = default;
    TArrowPair(const TArrowPair& Other) { *this = Other; }
    TArrowPair& operator=(const TArrowPair& Other);

    const TArrowRecord* Get(int Index) const;
    // Indices 0 and 1 only; a record of Kind 0 or none releases the mark, any other is
    // copied into the pair's own record and normalised.
    void Set(int Index, const TArrowRecord* Record);
    void Clear() { Marks[0].reset(), Marks[1].reset(); }
    bool Any() const { return Marks[0] || Marks[1]; }
    void Swap(TArrowPair& Other) { Marks.swap(Other.Marks); }
    void SwapEnds() { std::swap(Marks[0], Marks[1]); }
    // Two 17-byte records, all zero for an absent mark.
    void Write(platform::vcl::TStream* Stream) const;
    static void Read(platform::vcl::TStream* Stream, TArrowRecord& First, TArrowRecord& Last);

private:
    std::array<std::unique_ptr<TArrowRecord>, 2> Marks;
};

// Points along a straight segment from A towards B as the line and the polyline walk
// them: D is the distance of the first point from A; each point, and its Offset to the
// left and right when those lists are given, is appended unless it repeats the list's
// last point. Answers the D of the next point. Each step spends one of Steps; none left
// ends the walk, so that a figure's walk stays bounded whatever pitch a file gives.
double DivideSegmentAtPitch(const TCood& A, const TCood& B, double Length, double D, double Pitch,
                            std::vector<TCood>& Points, std::vector<TCood>* LeftPoints,
                            std::vector<TCood>* RightPoints, double Offset, std::size_t& Steps);
// The most points one figure's DivideAtPitch gives, whatever a file's pitch asks for.
inline constexpr std::size_t kMaxPitchPoints = 100000;
// Whether a pitch (and first pitch) can be walked: finite, Pitch above 0, First not negative.
bool PitchUsable(double FirstPitch, double Pitch);

class TWexMarker : public TWexData {
public:
    // The marker kind is the LineType, 0 .. 7 (above becomes 0); values the kind does
    // not carry become 0.
    TWexMarker(const TDataProps& Props, double Size, double Angle, std::uint8_t ParamA,
               std::uint8_t ParamB, const TCood& Position);

    double GetValue(int N) const;
    TCood GetPosition() const { return Position; }
    // 1 Size, any other Angle; 0 when the kind does not carry it.
    void SetValue(int Which, double Value);

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

    void Assign(const TWexData& Source) override;
    bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    TCood Position;
    double Size = 0;
    double Angle = 0;
    std::uint8_t ParamA = 0;
    std::uint8_t ParamB = 0;
};

class TWexLine : public TWexData {
public:
    // ECreateError "長さ０の線は作成できません" when both the X and the Y difference of the
    // ends are below 1e-6. A line of LineType 10 holds no end marks.
    TWexLine(const TDataProps& Props, const TCood& StartPoint, const TCood& EndPoint,
             const TArrowRecord* StartArrow, const TArrowRecord* EndArrow);

    double GetValue(int N) const;
    // 1 StartPoint, any other EndPoint.
    TCood GetEndPoint(int Which) const { return Which == 1 ? StartPoint : EndPoint; }
    double GetLength() const;
    const TArrowRecord* GetArrow(int Index) const { return Arrows.Get(Index); }
    // Nothing for an index above 1 or for LineType 10.
    void SetArrow(int Index, const TArrowRecord* Record);
    double GetDirection(bool Reverse) const;

    void ScaleMarkedEnds(double XFactor, double YFactor) override;
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

    void Assign(const TWexData& Source) override;
    bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;
    double DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                         double Pitch, std::vector<TCood>* RightPoints, double Offset) override;

    TCood StartPoint;
    TCood EndPoint;
    TArrowPair Arrows;

private:
    // The crossing points with the polygon's edges (code 0), in edge order.
    std::vector<TCood> Crossings(std::span<const TCood> Points, int Count) const;
};

// The class parts of the records, after the common part; the figure, or none when the
// record describes a degenerate line (the record is read whole either way).
std::unique_ptr<TWexMarker> ReadMarkerRecord(platform::vcl::TStream* Stream, const TDataProps& Props);
std::unique_ptr<TWexLine> ReadLineRecord(platform::vcl::TStream* Stream, const TDataProps& Props);

}  // namespace tallis
