// The dimension figures: the base (two measured points, the text and its box, and a
// value-only dimension) and the linear, angle, radius, arc-length, area and leader
// dimensions with their drawn parts. The kind index 0 .. 10 is held in LineType + 1.
#pragma once

#include <vector>

#include "cad/wexformat/model/wex_data.h"
#include "cad/wexformat/model/wex_textbox.h"

namespace tallis {

enum TDimKindIndex : std::uint8_t {
    dkValue = 0,
    dkVertical = 1,
    dkHorizontal = 2,
    dkAligned = 3,
    dkAngle = 4,
    dkRadius = 5,
    dkDiameter = 6,
    dkArcLength = 7,
    dkFree = 8,
    dkArea = 9,
    dkLeader = 10,
};

struct TDimBaseStruct {
    TCood FirstPoint;   // the centre for angle and arc-length dimensions
    TCood SecondPoint;
    double Direction = 0;  // measuring direction; the swept angle of an arc length
    std::string DimText;
    TCood TextPosition;
    double TextAngle = 0;
    TTextSeting TextSetting;  // a pen byte of 0: the text is not shown
};

// An extension line; its points count only while Has is not 0.
struct TDimExtLine {
    std::uint8_t Has = 0;
    TCood Start;
    TCood End;
};

struct TLinearDimPart {
    TCood DimLineStart, DimLineEnd;
    TDimExtLine Ext1, Ext2;
    TCood Arrow1Point, Arrow2Point;
    TArrowRecord EndMark;
    std::uint8_t ArrowFlag = 0;
};

struct TAnglerDimPart {
    TCood ArcCentre;
    double ArcRadius = 0, StartAngle = 0, EndAngle = 0;
    TDimExtLine Ext1, Ext2;
    TCood Arrow1Point, Arrow2Point;
    TArrowRecord EndMark;
    std::uint8_t ArrowFlag = 0;
};

struct TRadiusDimPart {
    TCood DimLineStart, DimLineEnd;
    TDimExtLine Ext;
    TCood Arrow1Point;
    TArrowRecord EndMark;
    TCood Arrow2Point;
    TArrowRecord SecondEndMark;
};

struct TCircularDimPart {
    double ArcRadius = 0, StartAngle = 0, EndAngle = 0;
    TDimExtLine Ext1, Ext2;
    TCood Arrow1Point, Arrow2Point;
    TArrowRecord EndMark;
    std::uint8_t ArrowFlag = 0;
};

struct TAreaDimPart {
    std::uint8_t AreaShape = 0;  // 0 rectangle, 1 triangle by base and height, 2 by three sides
    double SideA = 0, SideB = 0, SideC = 0;
    std::uint8_t AreaByte = 0;
    std::int32_t AreaNumber = 0;
};

struct TLabelDimPart {
    TCood LeaderStart, LeaderEnd;
    TDimExtLine Ext;
    TCood ArrowPoint;
    TArrowRecord EndMark;
    std::uint8_t ArrowFlag = 0;
};

inline constexpr std::size_t kMaxAreaDimPoints = 0xFFFF;

class TWexDim : public TWexData {
public:
    TWexDim(const TDataProps& Props, std::uint8_t KindIndex, const TDimBaseStruct& Base);

    // The kind index; 255 for a LineType outside the kinds.
    std::uint8_t GetDimKind() const;
    bool HasTextSetting() const { return Base.TextSetting.Base.Pen != 0; }
    std::int32_t GetTextColor() const { return Base.TextSetting.Base.Color; }
    void GetDimText(std::string& Text) const { Text = Base.DimText; }
    void UpdateTextBox();

    // The (first) end mark; none for dimensions without one.
    virtual TArrowRecord* EndMarkRef() { return nullptr; }
    virtual void GetEndMark(TArrowRecord&) const {}
    virtual void SetEndMark(const TArrowRecord&) {}
    // The value the dimension shows; not finite when its points are not.
    virtual double GetMeasuredValue() const;
    // Flags 4 the text box, 8 the dimension line or arc, 1 and 2 the extension lines.
    virtual bool HitTestParts(const TCood& Point, double Tolerance);
    virtual bool HitTestDimLine(const TCood& Point, double Tolerance) const;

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
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;

    TDimBaseStruct Base;
    TTextFrame Box{};

protected:
    bool BoxHit(const TCood& Point) const;
    bool BoxInside(std::span<const TCood> Points, int Count) const;
    // The class part's points, turned, mirrored, scaled or mapped with the base's.
    virtual std::vector<TCood*> PartPoints() { return {}; }
    virtual void WritePart(platform::vcl::TStream*) const {}
    // The part of the class's own drawing that the point is on: 8 the dimension line or
    // arc, 1 and 2 the extension lines, 0 none.
    virtual std::uint8_t HitPart(const TCood&, double) const { return 0; }
    TDataProps DimProps() const;
};

// The dimensions with a class part: Part holds it whole.
template <class TPart>
class TWexPartDim : public TWexDim {
public:
    TWexPartDim(const TDataProps& Props, std::uint8_t KindIndex, const TDimBaseStruct& Base, const TPart& Part)
        : TWexDim(Props, KindIndex, Base), Part(Part) {}
    void Assign(const TWexData& Source) override {
        TWexDim::Assign(Source);
        Part = static_cast<const TWexPartDim&>(Source).Part;
    }
    void Exchange(TWexData& Other) override {
        TWexDim::Exchange(Other);
        std::swap(Part, static_cast<TWexPartDim&>(Other).Part);
    }
    TPart Part;
};

class TWexLinearDim : public TWexPartDim<TLinearDimPart> {
public:
    using TWexPartDim::TWexPartDim;
    TArrowRecord* EndMarkRef() override { return &Part.EndMark; }
    void GetEndMark(TArrowRecord& Mark) const override { Mark = Part.EndMark; }
    void SetEndMark(const TArrowRecord& Mark) override { Part.EndMark = Mark; }
    bool HitTestDimLine(const TCood& Point, double Tolerance) const override;
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;

protected:
    std::vector<TCood*> PartPoints() override;
    void WritePart(platform::vcl::TStream* Stream) const override;
    std::uint8_t HitPart(const TCood& Point, double Tolerance) const override;
};

class TWexAnglerDim : public TWexPartDim<TAnglerDimPart> {
public:
    using TWexPartDim::TWexPartDim;
    TArrowRecord* EndMarkRef() override { return &Part.EndMark; }
    void GetEndMark(TArrowRecord& Mark) const override { Mark = Part.EndMark; }
    void SetEndMark(const TArrowRecord& Mark) override { Part.EndMark = Mark; }
    double GetMeasuredValue() const override;
    bool HitTestDimLine(const TCood& Point, double Tolerance) const override;
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

protected:
    std::vector<TCood*> PartPoints() override;
    void WritePart(platform::vcl::TStream* Stream) const override;
    std::uint8_t HitPart(const TCood& Point, double Tolerance) const override;
};

class TWexRadiusDim : public TWexPartDim<TRadiusDimPart> {
public:
    using TWexPartDim::TWexPartDim;
    TArrowRecord* EndMarkRef() override { return &Part.EndMark; }
    void GetEndMark(TArrowRecord& Mark) const override { Mark = Part.EndMark; }
    // The second mark follows while it is in use.
    void SetEndMark(const TArrowRecord& Mark) override;
    double GetMeasuredValue() const override;
    bool HitTestDimLine(const TCood& Point, double Tolerance) const override;
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;

protected:
    std::vector<TCood*> PartPoints() override;
    void WritePart(platform::vcl::TStream* Stream) const override;
    std::uint8_t HitPart(const TCood& Point, double Tolerance) const override;
};

class TWexCircularDim : public TWexPartDim<TCircularDimPart> {
public:
    using TWexPartDim::TWexPartDim;
    TArrowRecord* EndMarkRef() override { return &Part.EndMark; }
    void GetEndMark(TArrowRecord& Mark) const override { Mark = Part.EndMark; }
    void SetEndMark(const TArrowRecord& Mark) override { Part.EndMark = Mark; }
    double GetMeasuredValue() const override;
    bool HitTestDimLine(const TCood& Point, double Tolerance) const override;
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

protected:
    std::vector<TCood*> PartPoints() override;
    void WritePart(platform::vcl::TStream* Stream) const override;
    std::uint8_t HitPart(const TCood& Point, double Tolerance) const override;
};

class TWexAreaDim : public TWexPartDim<TAreaDimPart> {
public:
    // At most kMaxAreaDimPoints boundary points are kept.
    TWexAreaDim(const TDataProps& Props, std::uint8_t KindIndex, const TDimBaseStruct& Base,
                std::span<const TCood> Boundary, const TAreaDimPart& Part);
    int GetBoundaryPointCount() const { return static_cast<int>(Boundary.size()); }
    // One wrap each way.
    void GetBoundaryPoint(int I, TCood& P) const;
    double GetMeasuredValue() const override;
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Assign(const TWexData& Source) override;
    void Exchange(TWexData& Other) override;

    std::vector<TCood> Boundary;

protected:
    std::vector<TCood*> PartPoints() override;
    void WritePart(platform::vcl::TStream* Stream) const override;
    std::uint8_t HitPart(const TCood& Point, double Tolerance) const override;
};

class TWexLabelDim : public TWexPartDim<TLabelDimPart> {
public:
    TWexLabelDim(const TDataProps& Props, std::uint8_t KindIndex, const TDimBaseStruct& Base,
                 const TLabelDimPart& Part);
    TArrowRecord* EndMarkRef() override { return &Part.EndMark; }
    void GetEndMark(TArrowRecord& Mark) const override { Mark = Part.EndMark; }
    void SetEndMark(const TArrowRecord& Mark) override { Part.EndMark = Mark; }
    bool HitTestDimLine(const TCood& Point, double Tolerance) const override;
    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;
    void Assign(const TWexData& Source) override;
    void Exchange(TWexData& Other) override;

    double LeaderAngle = 0;  // derived, never stored

protected:
    std::vector<TCood*> PartPoints() override;
    void WritePart(platform::vcl::TStream* Stream) const override;
    std::uint8_t HitPart(const TCood& Point, double Tolerance) const override;
};

// The class part after the common part, by the kind index in the record's LineType; none
// (and no part read) for an index beyond the kinds. Boundary counts beyond the bytes that
// remain are refused.
std::unique_ptr<TWexDim> ReadDimRecord(platform::vcl::TStream* Stream, const TDataProps& Props);

}  // namespace tallis
