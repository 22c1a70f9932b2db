// The drawing previews: CAD drawings shown as pictures over the drawing view library's
// figure slots. TGraphicGHT (the system's GHT drawings) is the base of TGraphicQVX,
// TGraphicCAD and TGraphicPov, which takes over all their extensions and is the kind the
// previews get. A graphic holds a slot from its load until it is reset or destroyed;
// when the library hands out no slot, the least recently loaded or drawn graphic that
// holds one gives it up and loads its file again when it is next drawn.
//
// The library's display options are process-wide; so are the list of living drawing
// graphics (DrawingGraphics), QvxWhiteFill and PreviewBackColor. User-interface thread
// only. Drawing sizes are millimetres; FMMWidth/FMMHeight hold hundredths of one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/common/graphics/preview_graphic.h"

class TGraphicGHT : public TCustomGraphic {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    // Binds the drawing library, applies the "DXFPEN" options and joins DrawingGraphics.
    TGraphicGHT();
    // Closes the slot and leaves DrawingGraphics.
    ~TGraphicGHT() override;
    static void RegisterFormats();

    // No source: reset. A drawing graphic: its file, sizes and options without the slot
    // or the physical size, so the copy loads its file at its first draw. Else
    // EConvertError.
    void Assign(vcl::TPersistent* Source) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    bool GetEmpty() const override { return FFileName.empty(); }
    // Loads into a slot and measures the drawing; a file the library cannot load leaves
    // the graphic empty.
    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string&) override {}
    void LoadFromStream(vcl::TStream*) override {}
    void SaveToStream(vcl::TStream*) override {}
    void SetFillTexts(const std::vector<std::pair<std::string, int>>& Texts) override;

    virtual void DrawFigure(vcl::TCanvas* ACanvas, const RECT& Rect);
    virtual bool BkReverse() const { return false; }
    // The drawing's two corners in millimetres.
    virtual bool GetExtent(double& X0, double& Y0, double& X1, double& Y1);
    void SetPenWidthDetail(bool Value);

    int FigNo() const { return FFigNo; }
    // What the library's read of the last file loaded left out of the drawing
    // (GcdllGetReadFaults), kept also when the load failed.
    int ReadFaults() const { return FReadFaults; }
    const std::string& FileName() const { return FFileName; }
    int BkColorIndex() const { return FBkColorIndex; }
    bool PenWidthDetail() const { return FPenWidthDetail; }

protected:
    void Reset();
    // Makes this the most recently used drawing graphic.
    void MoveToEnd();

    int FBkColorIndex = -1;
    std::string FFileName;
    bool FMatching = true;
    bool FPenWidthDetail = false;
    int FFigNo = -1;
    int FReadFaults = -2;  // kReadFaultsUntold
};

class TGraphicQVX : public TGraphicGHT {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    static void RegisterFormats();
    // Both run with the library's white-fill option set to QvxWhiteFill.
    void LoadFromFile(const std::string& FileName) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    bool BkReverse() const override { return true; }
};

class TGraphicCAD : public TGraphicGHT {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    static void RegisterFormats();
    bool BkReverse() const override { return true; }
};

class TGraphicPov : public TGraphicGHT {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicPov();
    // Removes the rows of the GHT, QVX and CAD kinds, then registers every drawing
    // extension for this kind.
    static void RegisterFormats();

    // On PreviewBackColor, with background reversal and the paper frame.
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    void DrawFigure(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    bool BkReverse() const override { return true; }
    // The paper area.
    bool GetExtent(double& X0, double& Y0, double& X1, double& Y1) override;

    int SetBkColor(COLORREF Colour);
    void SetBkReverseMode(int Mode);
    void SetDrawBack(bool Value);
    void SetFrameDraw(bool Value);
    bool GetPaperSize(double& X0, double& Y0, double& X1, double& Y1);
    bool GetElemMinMax(double& X0, double& Y0, double& X1, double& Y1);
    bool CadToClient(std::int32_t& Column, std::int32_t& Row, double X, double Y);

    bool FrameDraw() const { return FFrameDraw; }
    bool DrawBack() const { return FDrawBack; }

private:
    bool FFrameDraw = false;
    bool FDrawBack = false;
};

// The living drawing graphics of any kind, least recently loaded or drawn first.
const std::vector<TGraphicGHT*>& DrawingGraphics();

// One per process, like the library's options they feed, and shared by every preview
// window: set them from the user-interface thread only.
// The white-fill option that TGraphicQVX gives the library while it loads and draws.
extern bool QvxWhiteFill;
// The background of TGraphicPov previews (0x00BBGGRR), 0 at start.
extern COLORREF PreviewBackColor;

struct TDxfPenSettings {
    std::uint8_t CompMode = 0;
    std::uint8_t DrawOrder = 0;
    std::uint8_t MonoTone = 0;
    std::uint8_t FillElem = 0;
    std::uint8_t PenWidth = 0;
    std::uint8_t WidthDetail = 1;
    std::uint8_t LayDrawMode = 0;
};
struct TDxfPen {
    std::int32_t Color;
    std::int32_t Width;
};
// The DXF pens (colour 0x00BBGGRR, width) and display options: one table per process,
// filled anew by LoadDxfPenSettings whenever a drawing graphic or a CAD viewer is made,
// and read by all of them. User-interface thread only.
extern TDxfPenSettings DxfPenSettings;
extern std::array<TDxfPen, 15> DxfPens;

// Reads the pens of the registry section "DXFPEN" under "Software\Corlatt", then
// ApplyDxfPenOptions. A colour that is no number in "$" hexadecimal takes its default.
void LoadDxfPenSettings();
// Reads the display options of "DXFPEN" and gives them to the drawing library.
void ApplyDxfPenOptions();
