// The filled area: a closed ring of region elements painted with a brush, with member
// areas (islands) of its own, and its stream record.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_region.h"
#include "platform/vcl/brush.h"
#include "platform/vcl/picture_graphics.h"

namespace tallis {

inline constexpr std::uint8_t kFillOrdinary = 0;
inline constexpr std::uint8_t kFillSecond = 1;
inline constexpr std::uint8_t kFillIsland = 2;

class TWexFillArea : public TWexData {
public:
    // The ring is a copy of Boundary's elements, made clockwise. ECreateError for a ring
    // of fewer than three elements that is not a circle. An island's brush is always
    // solid white without bitmap; otherwise the brush is a copy of Brush (white when none).
    static std::unique_ptr<TWexFillArea> Create(const TDataProps& Props, const TWexRegionList& Boundary,
                                                const platform::vcl::TBrush* Brush,
                                                const std::string& FillName, std::uint8_t FillKind,
                                                std::uint8_t RecordFlag);

    // The ring built from boundary figures (BuildRegionRing), else as Create.
    static std::unique_ptr<TWexFillArea> CreateFromFigures(const TDataProps& Props,
                                                           std::span<const TWexData* const> Boundary,
                                                           const platform::vcl::TBrush* Brush,
                                                           const std::string& FillName, std::uint8_t FillKind,
                                                           std::uint8_t RecordFlag);

    // One vertex per point, made clockwise, without any check; a new brush of Props'
    // colour and BrushStyle (solid white for an island), no shade bitmap.
    static std::unique_ptr<TWexFillArea> CreateFromPoints(const TDataProps& Props, std::span<const TCood> Points,
                                                          platform::vcl::TBrushStyle BrushStyle,
                                                          const std::string& FillName, std::uint8_t FillKind,
                                                          std::uint8_t RecordFlag);
    // Joins to Area every entry of Areas whose ring shares an edge with Area's, freeing it,
    // pass after pass from the last entry until a pass joins nothing.
    static void MergeNeighbours(TWexFillArea& Area, std::vector<std::unique_ptr<TWexFillArea>>& Areas);

    int GetRegionCount() const { return static_cast<int>(Region.size()); }
    const TWexRegion* GetRegionElement(int Index) const;
    int GetChildCount() const { return static_cast<int>(Members.size()); }
    TWexFillArea* GetChild(int Index) const;
    // Gives the member this area's group and layer; ignores none.
    void AddChild(std::unique_ptr<TWexFillArea> Area);
    // The ring's enclosed area; Centroid its centroid.
    double GetAreaCentroid(TCood& Centroid) const;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    // Strictly inside the ring (a point on a polygonal outline is outside); Tolerance unused.
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    // Leaves 4 (inside), 8 (crossing) or 0 (outside) in Flags, which the clips read.
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    // The pieces carry no islands.
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    // An arc's centre is found again from its mapped ends and its new radius.
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    TWexRegionList Region;
    std::unique_ptr<platform::vcl::TBrush> Brush;
    // A greyscale copy of the brush's bitmap, or none.
    std::unique_ptr<platform::vcl::TBitmap> ShadeBitmap;
    std::string FillName;
    std::vector<std::unique_ptr<TWexFillArea>> Members;
    std::uint8_t FillKind = kFillOrdinary;
    std::uint8_t RecordFlag = 0;

protected:
    std::vector<TWexData*> MemberFigures() const override;

private:
    explicit TWexFillArea(const TDataProps& Props);
};

// A clockwise ring from boundary figures taken in order: lines, polylines, splines (their
// defining points), circles, arcs, ellipses and elliptic arcs; other kinds add nothing.
// False, and Ring empty, unless a circle or an ellipse was met or the ring has more than
// two elements. Whether the figures really close is not checked.
bool BuildRegionRing(std::span<const TWexData* const> Boundary, TWexRegionList& Ring);

// The operations on a ring that the filled area and the hatch share. Each point of every
// element is turned about Centre by Angle (when not 0), then moved.
void RotateMoveRing(TWexRegionList& Ring, const TCood& Centre, double DX, double DY, double Angle);
// Reflected about the line P1 P2; an arc runs the other way round.
void MirrorRing(TWexRegionList& Ring, const TCood& P1, const TCood& P2);
// Every vertex, and 12 points along each circle and arc, in or on the polygon.
bool RingInsidePolygon(const TWexRegionList& Ring, std::span<const TCood> Points, int Count);
// Whether the ring and the polygon's edges cross, or a polygon point lies inside the ring.
bool RingCrossesPolygon(const TWexRegionList& Ring, std::span<const TCood> Points, int Count);
// Nothing for factors 1 and 1; radii follow the X factor.
void ScaleRing(TWexRegionList& Ring, double XFactor, double YFactor);
// The first element sets Rect when First, every other one widens it.
void ExtendRingBounds(const TWexRegionList& Ring, TBoundsRect& Rect, bool First);

// Each vertex and centre replaced by Fn of it; an arc's radius times RadiusFactor and its
// centre found again from its mapped ends.
void MapRing(TWexRegionList& Ring, const TPointMapFunc& Fn, double RadiusFactor);
// Every Z of the ring 0: areas and hatches keep flat outlines.
void FlattenRing(TWexRegionList& Ring);
// The crossing verdict of a ring figure left in its Flags: 4 inside, 8 crossing, 0 outside.
bool MarkRingCrossing(TWexData& Figure, const TWexRegionList& Ring, std::span<const TCood> Points, int Count);

// The line-type byte of the common record: the fill kind folded into the line type.
std::uint8_t EncodeFillLineType(std::uint8_t LineType, std::uint8_t FillKind);
// The reverse: the fill kind and the line type (above 9 becomes 0) of a stored byte.
void DecodeFillLineType(std::uint8_t Byte, std::uint8_t& FillKind, std::uint8_t& LineType);

// The class part of a filled area after its common record, members included. None when
// the ring cannot make an area (the record is still read whole). Each member count is
// checked against the bytes that remain before anything is read for it.
std::unique_ptr<TWexFillArea> ReadFillAreaRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                                 int FormatVersion, std::int32_t& MaxAttributeNumber);

}  // namespace tallis
