// CurvePos, the curve steppers: they turn a parametric curve into integer device points,
// for drawing it as a chain of short segments on outputs without a curve primitive.
//
// After Init, Pos holds the first point; each Next() moves to the next point and stores
// it in Pos. A chord spans at most about MaxStep device units and turns from the curve's
// direction by less than the angle whose cosine is MinCos, whatever the curve's parameter
// speed. Next() is false once the point at EndT has been delivered (Pos then stays).
#pragma once

#include <cstdint>
#include <span>

#include "desktop/common/graphics/spline.h"
#include "platform/win/types.h"

double Dot2D(double ax, double ay, double bx, double by);

class TCurvePos {
public:
    virtual ~TCurvePos() = default;

    // n probe steps over the parameter range, at least 1.
    void SetDivisions(int n);
    bool Next();

    int Divisions = 1;
    double T = 0;
    double StartT = 0;
    double EndT = 0;
    bool Finished = false;
    bool HasDerivative = false;
    int MaxStep = 40;                    // device units
    double MinCos = 0.9998476951563913;  // cos(1 degree)
    platform::win::POINT Pos = {0, 0};

protected:
    virtual double X(double t) const = 0;
    virtual double Y(double t) const = 0;
    virtual double DX(double t) const = 0;
    virtual double DY(double t) const = 0;
    virtual bool IsEnd() const = 0;

    // The end test the steppers share: T has reached or passed EndT.
    bool ParameterAtEnd() const;
    // Pos = the curve point at T, rounded to nearest (ties to even).
    void StorePosAtT();

private:
    void Advance();
};

// A cubic Bezier segment, t from 0 to 1.
class TBezierPos : public TCurvePos {
public:
    TBezierPos();
    void Init(platform::win::POINT p0, platform::win::POINT p1, platform::win::POINT p2,
              platform::win::POINT p3);

protected:
    double X(double t) const override;
    double Y(double t) const override;
    double DX(double t) const override;
    double DY(double t) const override;
    bool IsEnd() const override { return ParameterAtEnd(); }

private:
    // x(t) = ax[0] + ax[1] t + ax[2] t^2 + ax[3] t^3, and y(t) alike.
    std::int64_t ax[4] = {0, 0, 0, 0};
    std::int64_t ay[4] = {0, 0, 0, 0};
};

// An ellipse or elliptic arc with radii RX, RY, rotated by a given angle about its
// centre; the parameter is the angle in radians.
class TEllipseRdPos : public TCurvePos {
public:
    TEllipseRdPos();
    void Init(platform::win::POINT centre, int rx, int ry, double startAngle, double endAngle,
              double rotation);

protected:
    double X(double a) const override;
    double Y(double a) const override;
    double DX(double a) const override;
    double DY(double a) const override;
    bool IsEnd() const override { return ParameterAtEnd(); }

private:
    platform::win::POINT Centre = {0, 0};
    int RX = 0;
    int RY = 0;
    double SinRotation = 0;
    double CosRotation = 1;
};

// A spline through points, parameter 0 to 1; the tangent is taken from a probe step.
class TSplinePos : public TCurvePos {
public:
    TSplinePos();
    // points: at least one.
    void Init(std::span<const platform::win::POINT> points);

protected:
    double X(double t) const override { return Spline.ValueX(t); }
    double Y(double t) const override { return Spline.ValueY(t); }
    double DX(double) const override { return 1; }
    double DY(double) const override { return 1; }
    bool IsEnd() const override { return ParameterAtEnd(); }

private:
    TSpline2D Spline;
};
