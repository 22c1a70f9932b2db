// Further shape kinds: the polygon, the rounded box, the open and the closed spline with
// the spline computation, the arrow-head record and the check of paper names.
#pragma once

#include <cstdint>

#include "cad/pdfimport/figure/figshapes.h"

class Cfigpolygon : public Cfigpolyline {
public:
    Cfigpolygon() { kind = kFigPolygon; }
    ~Cfigpolygon() override = default;
    // Filled from the first point by its fill rule, which the drawing keeps (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    int ContainsPoint(const Cwbpos& point, double tolerance) const override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;

    // 0 even-odd, any other value non-zero winding. Not written to the figure text.
    std::int32_t fillRule = 0;
};

class Cfigrbox : public Cfigbox {
public:
    Cfigrbox() { kind = kFigRbox; }
    ~Cfigrbox() override = default;
    // The box rounded by the corner size (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    // The box's scale, then the corner size times the x factor, cut towards zero.
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    // The box with each corner a cubic segment half the corner size long on each side.
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    std::int32_t cornerSize = 7;
};

// The curve passes through the points of the point list.
class Cfigospline : public Cfigpolyline {
public:
    Cfigospline() { kind = kFigOspline; }
    ~Cfigospline() override = default;
    // Drawn as the polyline of its curve points (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    Cfigcom* Clone() const override;
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
};

class Cfigcspline : public Cfigpolygon {
public:
    Cfigcspline() { kind = kFigCspline; }
    ~Cfigcspline() override = default;
    // Drawn as the polygon of its closed curve's points (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;

    Cfigcom* Clone() const override;
    int ToPath(Cfigregline* target, Cwdtattr* attributes, int reserved, int clearFirst) const override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
};

// Arrow-head settings of a line in the older record forms.
class Cfigarrow {
public:
    virtual ~Cfigarrow() = default;
    std::int32_t kind;
    std::int32_t filled;
    double length;
    double width;
    double angle;
};

// Curve points through the points: 0; -1 for 200 points or more, -2 for more than 50
// coincident points (nothing added then). Coincident points are left out of the curve.
int fig_splinepoints(const Cwbposlist& points, Cwbposlist* out);
// 0 when the name is a row of the fixed paper table (letter case counts), else 1.
int fig_checkpapername(const char* name);
