// The OLE shape (a box standing for an embedded object) and the shading paint (a box that
// owns the shapes painting a PDF shading).
#pragma once

#include "cad/pdfimport/figure/figshapes.h"

class Cfigole : public Cfigbox {
public:
    Cfigole() { kind = kFigOle; }
    ~Cfigole() override = default;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;
    int DrawGrips(HDC hdc, const Cdrawopt* options) override { return Cfigbox::DrawBody(hdc, options); }
    virtual int Reserved1() { return 0; }
    virtual int Reserved2() { return 0; }

    std::int32_t objectNumber = 0;
    std::int32_t lockSize = 1;
};

class Cfigshadingpaint : public Cfigbox {
public:
    Cfigshadingpaint() { kind = kFigShadingPaint; }
    ~Cfigshadingpaint() override = default;
    void Move(double dx, double dy) override;
    void Scale(double originX, double originY, double factorX, double factorY, int flag) override;
    void Rotate(double angle, double centreX, double centreY) override;
    int CopyTo(Cfigcom* target, const Cfigcopytoopt* options) const override;
    Cfigcom* Clone() const override;
    void Clear() override;
    // Painted by its members through the document's drawing (nothing without a document
    // in the context; -11 without device or draw context); the box itself draws nothing
    // (figdraw.cpp).
    int DrawBody(HDC hdc, const Cdrawopt* options) override;
    int DrawGrips(HDC, const Cdrawopt*) override { return 0; }
    // The "SP=" block of the figure text (figblock.cpp).
    int WriteBlock(Cfigwopt* options, Cfigserialw* output) override;
    int ReadKeyword(Cfigiodfile* reader, Cfigropt* options) override;

    Cfigcininfo paintMembers{1};
};
