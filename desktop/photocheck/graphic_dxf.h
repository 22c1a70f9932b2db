// The DXF preview: TGraphicDXF is a drawing graphic of the drawing view library and owns a
// TGraphicDXF_CadView, which shows the same file through the outside DXF viewer library
// (cad_view.h). The "CompMode" switch of the DXF pen settings picks which of the two
// draws and measures; it is off unless the user turned it on.
//
// The viewer library holds a limited number of figures: when a load finds none free, the
// least recently used other viewer graphic gives its figure back and opens its file again
// when it is next drawn. The list of viewer graphics is per process. Sizes: pixels, and
// hundredths of a drawing unit for the physical size. User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/graphics/drawing_graphics.h"

class TGraphicDXF_CadView : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicDXF_CadView();
    ~TGraphicDXF_CadView() override;

    // None: the figure is closed and the graphic empty. Another viewer graphic: its sizes,
    // file name and transparency (the figure is opened again at the first draw).
    void Assign(vcl::TPersistent* Source) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override { return FFileName.empty(); }
    // A file the viewer cannot open leaves the graphic empty.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string&) override {}
    void LoadFromStream(vcl::TStream*) override {}
    void SaveToStream(vcl::TStream*) override {}

    int FigNo() const { return FFigNo; }
    const std::string& FileName() const { return FFileName; }
    // The figure's extents; false without a figure or when the viewer refuses.
    bool GetExtents(double& MinX, double& MinY, double& MaxX, double& MaxY) const;

private:
    void Reset();
    void MoveToEnd();

    int FFigNo = -1;
    std::string FFileName;
    HDC FDc = nullptr;
    bool FDisplay = true;
};

// The living viewer graphics, least recently used first.
const std::vector<TGraphicDXF_CadView*>& CadViewGraphics();

class TGraphicDXF : public TGraphicGHT {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicDXF();
    ~TGraphicDXF() override;
    // "dxf" in the graphic registry.
    static void RegisterFormats();

    void Assign(vcl::TPersistent* Source) override;
    // The drawing view library loads the file, and the viewer too unless the file is a
    // cloud placeholder. With "CompMode" on the sizes are those the viewer measured.
    void LoadFromFile(const std::string& FileName) override;
    void LoadFromStream(vcl::TStream* Stream) override;
    void SaveToFile(const std::string& FileName) override;
    void SaveToStream(vcl::TStream* Stream) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    // The graphic of the switch's choice is empty.
    bool GetEmpty() const override;
    bool BkReverse() const override { return true; }
    // With "CompMode" on, the viewer figure's extents.
    bool GetExtent(double& X0, double& Y0, double& X1, double& Y1) override;

    TGraphicDXF_CadView& CadView() { return *FCadView; }

private:
    static bool CompMode();

    std::unique_ptr<TGraphicDXF_CadView> FCadView;
};
