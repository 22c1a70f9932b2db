// The hatch: a ring of region elements filled with families of parallel lines or with a
// grid of a symbol's lines, the lines it generates, its islands and its stream record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_region.h"

namespace tallis {

// How a hatch's lines are made. Entry i of a line kind is a family of lines through base
// point i at angle i, spacing i apart, drawn with pen i. Symbol kinds: base point 0 is the
// grid origin, base point 1 the symbol's scale (X, Y), spacings 0 and 1 the grid steps
// along angles 1 and 2, angle 0 turns the symbol.
struct THatchStruct {
    std::uint8_t Kind = wex_1Line;
    std::uint16_t LineCount = 0;
    std::array<TCood, 4> BasePoints{};
    std::array<double, 4> Spacings{};
    std::array<double, 4> Angles{};
    std::array<std::uint8_t, 4> Widths{};
    std::array<std::uint8_t, 4> LineTypes{};
    std::array<std::int32_t, 4> Colors{};
};

bool IsSymbolHatchKind(std::uint8_t Kind);
// "wex_1Line" ... "wex_ExtSymbol"; "" for an unknown kind.
const char* HatchPatternIdent(std::uint8_t Kind);
// The pattern line count an older record implies by its kind.
std::uint16_t ImpliedHatchLineCount(std::uint8_t Kind);

// The symbol a symbol hatch repeats: its extent at scale 1 and angle 0 and its figures
// around its own origin. Generation scales and turns the figures in place.
struct THatchSymbols {
    TBoundsRect Extent;
    TWexDataList Figures;
};

class TWexHatch : public TWexData {
public:
    // ECreateError unless the ring has more than two elements or is a circle. An empty
    // name becomes the kind's identifier; the lines are generated.
    static std::unique_ptr<TWexHatch> Create(const TDataProps& Props, const TWexRegionList& Boundary,
                                             const THatchStruct& Pattern, const std::string& PatternName);
    static std::unique_ptr<TWexHatch> CreateFromFigures(const TDataProps& Props,
                                                        std::span<const TWexData* const> Boundary,
                                                        const THatchStruct& Pattern, const std::string& PatternName);
    // Generates a symbol hatch from Symbols; without symbols only the pattern is stored.
    static std::unique_ptr<TWexHatch> CreateFromSymbols(const TDataProps& Props, const TWexRegionList& Boundary,
                                                        THatchSymbols* Symbols, const THatchStruct& Pattern,
                                                        const std::string& PatternName);
    // Takes the figures as the generated list, as stored.
    static std::unique_ptr<TWexHatch> CreateWithFigures(const TDataProps& Props, const TWexRegionList& Boundary,
                                                        TWexDataList Figures, const THatchStruct& Pattern,
                                                        const std::string& PatternName);

    std::uint8_t GetPatternKind() const { return Pattern.Kind; }
    std::uint16_t GetPatternLineCount() const { return Pattern.LineCount; }
    void GetPatternBasePoint(int Index, TCood& Point) const;
    double GetPatternSpacing(int Index) const;
    double GetPatternAngle(int Index) const;
    // Symbol kinds read the pen of generated figure Index (0 when there is none).
    std::uint8_t GetPatternLineWidth(int Index) const;
    std::uint8_t GetPatternLineType(int Index) const;
    std::int32_t GetPatternLineColor(int Index) const;

    int GetHatchLineCount() const { return static_cast<int>(Generated.size()); }
    TWexData* GetHatchLine(int Index) const;
    void ClearHatchLines() { Generated.clear(); }
    int GetRegionCount() const { return static_cast<int>(Region.size()); }
    const TWexRegion* GetRegionElement(int Index) const;
    double GetAreaCentroid(TCood& Centroid) const;
    int GetChildCount() const { return static_cast<int>(Members.size()); }
    TWexData* GetChild(int Index) const;
    // Gives the member this hatch's group and layer; ignores none.
    void AddChild(std::unique_ptr<TWexData> Figure);
    void SetPattern(const THatchStruct& Value, THatchSymbols* Symbols, const std::string& Name);

    // Regenerates the lines of a line kind; a symbol kind keeps what it has.
    void GenerateHatchLines();
    void GenerateSymbolHatch(const std::string& Name, const THatchStruct& Value, THatchSymbols& Symbols);

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    // The pattern turns and moves with the ring, so a later regeneration keeps the angle.
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    // Pieces are new hatches of the same pattern, without islands.
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    THatchStruct Pattern;
    TWexRegionList Region;
    TWexDataList Generated;
    std::string PatternName;
    TWexDataList Members;

protected:
    std::vector<TWexData*> GeneratedLines() const override;
    std::vector<TWexData*> MemberFigures() const override;

private:
    explicit TWexHatch(const TDataProps& Props);
    static std::unique_ptr<TWexHatch> WithRing(const TDataProps& Props, const TWexRegionList& Boundary);
    void GenerateFamily(const TCood& Base, double Spacing, double Angle, bool Staggered, std::uint8_t Width,
                        std::uint8_t LineType, std::int32_t Color);
    void AddLine(const TCood& P1, const TCood& P2, const TDataProps& Props);
    void AddBrickSegment(const TCood& P1, const TCood& P2, const TCood& Base, double Angle, const TDataProps& Props);
};

// "ftMarker" ... "ftOleObj": the identifiers the hatch record names its generated kinds by.
const char* FeatureTypeIdent(std::uint8_t Kind);
// The kind of an identifier; -1 for none.
int FeatureTypeOfIdent(const std::string& Ident);

// The class part of a hatch after its common record, generated figures and members
// included. None when the ring cannot make a hatch (the record is still read whole).
std::unique_ptr<TWexHatch> ReadHatchRecord(platform::vcl::TStream* Stream, const TCommonRecord& Common,
                                           int FormatVersion, std::int32_t& MaxAttributeNumber);

}  // namespace tallis
