// The ellipse and elliptic arc figures: a circle whose second semi-axis is Radius *
// Flatness, turned by Rotation about its centre.
#pragma once

#include "cad/wexformat/model/wex_circle.h"

namespace tallis {

inline constexpr int kEllipseRecordSize = 24 + 8 + 8 + 8;
inline constexpr int kEllipseArcRecordSize = kEllipseRecordSize + 8 + 8;
static_assert(kEllipseRecordSize == 48);
static_assert(kEllipseArcRecordSize == 64);

class TWexEllipse : public TWexCircle {
public:
    // ECreateError "半径０又はプロポーション<=0の楕円は作成できません" for a radius within
    // 1e-6 of 0 or a flatness not above 0. Rotation is kept as given.
    TWexEllipse(const TDataProps& Props, const TCood& Centre, double Radius, double Flatness, double Rotation);
    static std::unique_ptr<TWexEllipse> CreateFromCircle(const TWexCircle& Circle);

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

    void Assign(const TWexData& Source) override;
    bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;
    void UpdateBounds() override;

    double Flatness = 1;
    double Rotation = 0;

protected:
    TWexEllipse(Unchecked, const TDataProps& Props, const TCood& Centre, double Radius, double Flatness,
                double Rotation);
    int ClipEdge(TCood& A, TCood& B) const override;
    double PieceAngle(const TCood& Q) const override;
    std::unique_ptr<TWexData> MakePiece(double Start, double End) const override;
    void WriteEllipsePart(platform::vcl::TStream* Stream) const;
};

class TWexEllipseArc : public TWexEllipse {
public:
    // ECreateError "半径０又は挟角０又はプロポーション<=0のだ円弧は作成できません" for a zero
    // sweep (as given), a zero radius or a flatness not above 0. The angles are direction
    // angles from the Rotation axis, kept as given.
    TWexEllipseArc(const TDataProps& Props, const TCood& Centre, double Radius, double Flatness, double Rotation,
                   double StartAngle, double EndAngle, std::uint8_t Direction);
    static std::unique_ptr<TWexEllipseArc> CreateFromArc(const TWexArc& Arc);

    // The absolute direction of the start (1) or the end (any other).
    double GetAbsAngle(int Which) const;
    TCood GetAnglePoint(int Which) const;
    TCood GetEndPoint(int Which) const;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool IsInsideRegion(std::span<const TCood> Points, int Count) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;

    void Assign(const TWexData& Source) override;
    bool SameAs(const TWexData& Other, int Mode, bool CheckWidth, bool CheckLineType) const override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;
    void UpdateBounds() override;

    double StartAngle = 0;
    double EndAngle = 0;
    std::uint8_t Direction = 0;  // not stored in files

private:
    void ClipByAngles(std::span<const TCood> Points, int Count, bool Inside, TWexDataList& Pieces) const;
};

std::unique_ptr<TWexEllipse> ReadEllipseRecord(platform::vcl::TStream* Stream, const TDataProps& Props);
std::unique_ptr<TWexEllipseArc> ReadEllipseArcRecord(platform::vcl::TStream* Stream, const TDataProps& Props);

// The ellipse or the elliptic arc that a circle or an arc becomes when stretched about
// (0, 0) by XFactor along X and YFactor along Y (both above 0): an angle of the circle is
// the ellipse's parameter there. With the figure's group, layer, line type, width and
// colour; none for any other figure. The constructors' ECreateError passes through.
std::unique_ptr<TWexData> StretchCircle(const TWexData& Figure, double XFactor, double YFactor);

}  // namespace tallis
