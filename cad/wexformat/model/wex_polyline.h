// The polyline figure: an open chain of segments with end marks, or a closed polygon,
// stored clockwise, with a fill brush.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "cad/wexformat/model/wex_line.h"
#include "platform/vcl/brush.h"

namespace tallis {

inline constexpr std::uint8_t kPolyClosed = 0;
inline constexpr std::uint8_t kPolyOpen = 1;
// Bit 7 of the common flag byte: the two end marks follow the brush.
inline constexpr std::uint8_t kFlagArrowsFollow = 0x80;

class TWexSurvey;

class TWexPolyline : public TWexData {
public:
    // Repeated points are dropped as AddPoint drops them; a closed polygon is made
    // clockwise. Brush is taken only by a closed polygon; an open polyline leaves it with
    // the caller.
    TWexPolyline(const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points,
                 std::unique_ptr<platform::vcl::TBrush>& Brush, std::uint8_t BrushFlag);
    TWexPolyline(const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points);
    // As the constructor, but the properties are taken as they are.
    static std::unique_ptr<TWexPolyline> CreateFromList(const TDataProps& Props, std::uint8_t PolyKind,
                                                        std::span<const TCood> Points,
                                                        std::unique_ptr<platform::vcl::TBrush>& Brush,
                                                        std::uint8_t BrushFlag);
    // The same through survey points: the vertices are their positions on the paper, in
    // the order given.
    static std::unique_ptr<TWexPolyline> CreateFromList(const TDataProps& Props, std::uint8_t PolyKind,
                                                        std::span<const TWexSurvey* const> SurveyPoints,
                                                        std::unique_ptr<platform::vcl::TBrush>& Brush,
                                                        std::uint8_t BrushFlag);

    // Appends P (Index outside the vertices) or inserts it before vertex Index; -1 when P
    // repeats its neighbour and was not taken.
    int AddPoint(const TCood& P, int Index);
    int GetPointCount() const { return static_cast<int>(Vertices.size()); }
    // An index at or beyond the count is reduced by it once, a negative one increased once.
    TCood GetPoint(int Index) const;
    int GetLastPoint() const { return GetPointCount() - 1; }
    int GetSegmentCount() const;
    void SetMarkIndex(int Which, int Index) const;
    const TArrowRecord* GetArrow(int Index) const { return Arrows.Get(Index); }
    void SetArrow(int Index, const TArrowRecord* Record) { Arrows.Set(Index, Record); }
    // Nothing for an open polyline (Brush stays the caller's); a closed polygon takes it.
    void SetBrush(std::unique_ptr<platform::vcl::TBrush>& Brush);
    void ReversePoints();
    TCood GetBoxCentre() const;
    // The area and its centroid for a closed polygon of more than two vertices; else 0 and
    // the box centre.
    double GetCentroid(TCood& P) const;
    const platform::vcl::TBrush* GetBrush() const { return Brush.get(); }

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
    void UpdateBounds() override;

    std::uint8_t PolyKind = kPolyOpen;
    std::vector<TCood> Vertices;
    mutable std::array<std::int32_t, 4> MarkIndex{-1, -1, -1, -1};  // set by HitTest
    TBoundsRect Bounds;
    std::uint8_t BrushFlag = 0;
    TArrowPair Arrows;

protected:
    // The operations over a chain of points that the spline shares, over its curve
    // points: the crossing flags, the inside pieces (Closed: with the segment back to the
    // first point) and the walk at a pitch (no closing segment).
    std::uint8_t ChainCrossing(const std::vector<TCood>& Chain, bool Closed, std::span<const TCood> Points,
                               int Count) const;
    void ClipChainInside(const std::vector<TCood>& Chain, bool Closed, std::span<const TCood> Points, int Count,
                         TWexDataList& Pieces) const;
    static double DivideChainAtPitch(const std::vector<TCood>& Chain, std::vector<TCood>& Points,
                                     std::vector<TCood>* LeftPoints, double FirstPitch, double Pitch,
                                     std::vector<TCood>* RightPoints, double Offset);
    struct NoNormalize {};
    TWexPolyline(NoNormalize, const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points,
                 std::unique_ptr<platform::vcl::TBrush>& Brush, std::uint8_t BrushFlag);

private:
    void SetUp(std::span<const TCood> Points, std::unique_ptr<platform::vcl::TBrush>& Brush,
               std::uint8_t BrushFlag);
    std::unique_ptr<platform::vcl::TBrush> Brush;
    std::unique_ptr<platform::vcl::TBitmap> GreyBitmap;

public:
    const platform::vcl::TBitmap* GetGreyBitmap() const { return GreyBitmap.get(); }
};

// The polyline's class part after the common part (FlagByte bit 7 says whether end marks
// follow). Counts beyond the bytes that remain are refused before anything is allocated.
std::unique_ptr<TWexPolyline> ReadPolylineRecord(platform::vcl::TStream* Stream, const TDataProps& Props,
                                                 std::uint8_t FlagByte);

// The points of a polyline record: the kind, the count and the vertices, bounded by what
// remains of the stream. The spline's record starts the same way.
void ReadPolylinePoints(platform::vcl::TStream* Stream, std::uint8_t& PolyKind, std::vector<TCood>& Points);
void WritePolylinePoints(platform::vcl::TStream* Stream, std::uint8_t PolyKind, const std::vector<TCood>& Points);
// A vertex count the record cannot hold raises EWexFormatError; called before any byte
// of the record is written.
void CheckPolylinePointCount(std::size_t Count);

}  // namespace tallis
