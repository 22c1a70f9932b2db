// The spline figure: defining points held as a polyline, and the curve computed from them
// (an interpolating cubic spline, a quadratic B-spline, a chain of cubic Bezier pieces or
// a clothoid between two points).
#pragma once

#include "cad/wexformat/model/wex_polyline.h"

namespace tallis {

enum TSplineKind : std::uint8_t { skCubic = 0, skQuadratic = 1, skBezier = 2, skClothoid = 3 };

// The most points one curve gets, whatever pitch a file asks for: the sampling step is
// widened until the curve fits.
inline constexpr std::size_t kMaxCurvePoints = 100000;

// What the SXF writer needs of a clothoid.
struct TClothoidParams {
    double Parameter = 0;
    double StartLength = 0;
    double EndLength = 0;
    TCood Origin;
    double Angle = 0;  // degrees
};

class TWexSpline : public TWexPolyline {
public:
    TWexSpline(const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points, double Pitch,
               std::uint8_t SplineKind);
    // Direction 0 gives the clothoid from its end: the points and radii are exchanged and
    // A negated. The second point becomes the computed end of the clothoid.
    static std::unique_ptr<TWexSpline> CreateClothoid(const TDataProps& Props, const TCood& P1, const TCood& P2,
                                                      double A, double R1, double R2, double Pitch,
                                                      std::uint8_t Direction);
    // With points: their spline, computed; without: no defining points and no curve.
    static std::unique_ptr<TWexSpline> CreateEmpty(const TDataProps& Props, std::uint8_t SplineKind, double Pitch,
                                                   const std::vector<TCood>* Points, std::uint8_t PolyKind);

    int GetCurvePointCount() const { return static_cast<int>(CurvePoints.size()); }
    TCood GetCurvePoint(int Index) const;
    void Recompute();
    void ComputeClothoid();
    // True when A is not positive.
    bool GetClothoidParams(double Scale, TClothoidParams& Params) const;

    void Clone(std::unique_ptr<TWexData>& Copy, bool WithAttribute, bool WithId) const override;
    bool HitTest(const TCood& Point, double Tolerance) const override;
    bool MarkRegionCrossing(std::span<const TCood> Points, int Count) override;
    void RotateMove(const TCood& Centre, double DX, double DY, double Angle) override;
    void Mirror(const TCood& P1, const TCood& P2, double LineAngle) override;
    void Scale(double XFactor, double YFactor) override;
    void ClipInside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void ClipOutside(std::span<const TCood> Points, int Count, TWexDataList& Pieces) const override;
    void MapPoints(const TPointMapFunc& Fn, double RadiusFactor, double Angle) override;

    void Assign(const TWexData& Source) override;
    bool WriteToStream(platform::vcl::TStream* Stream, std::uint8_t InitialFlags) const override;
    void Exchange(TWexData& Other) override;
    double DivideAtPitch(std::vector<TCood>& Points, std::vector<TCood>* LeftPoints, double FirstPitch,
                         double Pitch, std::vector<TCood>* RightPoints, double Offset) override;

    std::vector<TCood> CurvePoints;
    double Pitch = 1;
    std::uint8_t SplineKind = skCubic;
    std::uint8_t Direction = 1;
    double A = 0;
    double R1 = 0;
    double R2 = 0;

private:
    struct Empty {};
    TWexSpline(Empty, const TDataProps& Props, std::uint8_t PolyKind, std::span<const TCood> Points, double Pitch,
               std::uint8_t SplineKind);
    void AddCurvePoint(const TCood& P);
    void ComputeCubicSpline();
    void ComputeBSpline();
    void Refresh();
    // Sign, lengths, start and end points and rotation of the clothoid; false when its
    // values cannot make a curve (a radius, parameter or pitch not usable, or no length).
    struct ClothoidFrame {
        double Sign = 1, A2 = 0, L1 = 0, L2 = 0, R = 0, Rotation = 0;
        TCood C1, C2;
    };
    bool ClothoidSetup(ClothoidFrame& Frame) const;
};

// The class part after the common part; a clothoid record with fewer than two points
// gives no figure.
std::unique_ptr<TWexSpline> ReadSplineRecord(platform::vcl::TStream* Stream, const TDataProps& Props);

}  // namespace tallis
