// The circle and arc figures. Angles are radians, counter-clockwise from the X axis,
// kept in 0 .. 2*pi.
#pragma once

#include "cad/wexformat/model/wex_line.h"

namespace tallis {

inline constexpr int kCircleRecordSize = 24 + 8;
inline constexpr int kArcRecordSize = 24 + 8 + 8 + 8 + 1 + 2 * kArrowRecordSize;
static_assert(kCircleRecordSize == 32);
static_assert(kArcRecordSize == 83);

class TWexCircle : public TWexData {
public:
    // ECreateError "半径０の円は作成できません" for a radius within 1e-6 of 0.
    TWexCircle(const TDataProps& Props, const TCood& Centre, double Radius);

    double GetValue(int N) const;
    TCood GetCenter() const { return Centre; }

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    // The region is taken as a rectangle: the first four edges of a closed list of five.
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ExtendBounds(TBoundsRect& Rect, bool First) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

    void Assign(const TWexData& Source) override;
    bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;
    void UpdateBounds() override;

    TCood Centre;
    double Radius = 0;
    TBoundsRect Bounds;

protected:
    // For the classes built on the circle, which check their own arguments first.
    struct Unchecked {};
    TWexCircle(Unchecked, const TDataProps& Props, const TCood& Centre, double Radius);
    // What the rectangle clip and the region test ask of the curve: the clip of an edge
    // (the codes of ClipSegmentToCircle), the angle of a point on the curve as its pieces
    // store it, and a piece between two such angles.
    virtual int ClipEdge(TCood& A, TCood& B) const;
    virtual double PieceAngle(const TCood& Q) const;
    virtual std::unique_ptr<TWexData> MakePiece(double Start, double End) const;

private:
    void ClipRectangle(std::span<const TCood> Points, int Count, bool Inside, TWexDataList& Pieces) const;
};

// The pieces between the angles, taken relative to Start and sorted: the first and the
// second, the third and the fourth and so on, each turned back by Start and handed to
// Make. A lone last angle makes nothing.
void PairAnglesFrom(std::vector<double> Angles, double Start, const std::function<void(double, double)>& Make);

class TWexArc : public TWexCircle {
public:
    // ECreateError "半径０又は挟角０の円弧は作成できません" when the radius or EndAngle -
    // StartAngle (as given) is within 1e-6 of 0. Direction 0 draws from StartAngle to
    // EndAngle, any other value the other way.
    TWexArc(const TDataProps& Props, const TCood& Centre, double Radius, double StartAngle, double EndAngle,
            std::uint8_t Direction, const TArrowRecord* StartArrow, const TArrowRecord* EndArrow);

    // 1 the point at StartAngle, any other the point at EndAngle.
    TCood GetAnglePoint(int Which) const;
    // 1 the first end in drawing direction, any other the last.
    TCood GetEndPoint(int Which) const;
    const TArrowRecord* GetArrow(int Index) const { return Arrows.Get(Index); }
    void SetArrow(int Index, const TArrowRecord* Record) { Arrows.Set(Index, Record); }
    void Reverse();
    double GetSweep() const;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

    void Assign(const TWexData& Source) override;
    bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;
    double DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                         double Pitch, std::vector<TCood>* RightPoints, double Offset) override;
    void UpdateBounds() override;

    double StartAngle = 0;
    double EndAngle = 0;
    TArrowPair Arrows;
    std::uint8_t Direction = 0;

private:
    void ClipByAngles(std::span<const TCood> Points, int Count, bool Inside, TWexDataList& Pieces) const;
};

// The class parts after the common part; none for a degenerate circle or arc (the record
// is still read whole).
std::unique_ptr<TWexCircle> ReadCircleRecord(platform::vcl::TStream* Stream, const TDataProps& Props);
std::unique_ptr<TWexArc> ReadArcRecord(platform::vcl::TStream* Stream, const TDataProps& Props);

}  // namespace tallis
