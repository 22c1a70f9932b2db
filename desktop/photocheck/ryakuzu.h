// Sketch-map data: a pair of text files of one base name. ".Rk0" holds the title and the
// page width and height (five-character numbers, hundredths of a drawing unit); ".Rk1"
// holds the records: L polylines (followed by their l point lines), C circles, A arcs
// through three points and T texts (followed by a font line and a text line, each
// without its first character). Coordinates are whole drawing units (the number / 100,
// truncated). TRKZ paints them on a TExtCanvas; TGraphicRKZ is their preview, opened
// through any of ".rk0", ".rk1" and ".rk2". A record with a malformed field is left out.
#pragma once

#include <memory>
#include <string>

#include "desktop/common/graphics/ext_math.h"
#include "desktop/common/settings/ext_string_list.h"
#include "desktop/photocheck/draw_parts.h"
#include "desktop/photocheck/graphic_zu.h"
#include "platform/gdi/gdi.h"
#include "platform/vcl/graphics.h"

class TExtCanvas;

class TRKZ {
public:
    TRKZ();
    virtual ~TRKZ();
    TRKZ(const TRKZ&) = delete;
    TRKZ& operator=(const TRKZ&) = delete;

    void PrepareCanvas(vcl::TCanvas* Canvas, int Mode, int Left, int Top, int Right, int Bottom);
    // Mode 1: the box is in character cells (1/10 inch by 1/6 inch).
    virtual void PrepareExtCanvas(TExtCanvas* Canvas, int Mode, int Left, int Top, int Right, int Bottom);
    void SetLines(const vcl::TStrings& Source, int Width, int Height);
    // Lines gets the ".Rk1" records; Height and Width the ".Rk0" page. No ".Rk0" (or no
    // readable ".Rk1") leaves Lines empty and the sizes 0.
    virtual void LoadFromFiles(const std::string& BaseName, vcl::TStrings& Lines, int& Height, int& Width);
    // The extensions of the head and record files.
    virtual std::string HeadExtension() const { return "Rk0"; }
    void SetFitToExtents(bool On) { FitToExtents = On; }
    void CalcExtents();
    void FitToBox();
    virtual void Draw();
    // The 1-based record.
    void DrawRecord(int Index);
    void DrawArrows(int Style, double AngleDegrees, int Paint, double Length, TDblPoint A, TDblPoint B, TDblPoint C,
                    TDblPoint D);
    // The closed box of a text of Width and Height whose baseline starts at P1 and turns
    // by Angle (radians, as the drawing plane's y runs down), in the canvas's pen and brush.
    void FillTextBox(double Angle, TDblPoint P1, double Width, double Height);
    // The pen width drawn for a record's width.
    virtual int PenWidth(int Width) const;

    vcl::TStringList Lines;
    int PageWidth = 0, PageHeight = 0;
    TExtStringList TextColors;
    double Scale = 1.0;
    bool FitToExtents = false;
    int ColorMode = 0;
    bool DrawTexts = true;
    // The fill of filled areas in black and white.
    TPartBrush OLBrush;
    int UnitMode = 0;
    int BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
    double BoxOriginX = 0, BoxOriginY = 0;
    int OriginX = 0, OriginY = 0, ExtentWidth = 0, ExtentHeight = 0;
    double OffsetX = 0, OffsetY = 0;

    TExtCanvas* Canvas() const { return FCanvas; }

protected:
    // A coordinate or length in whole drawing units: the number / 100, truncated.
    virtual int Units(const std::string& Line, int Column) const;
    // The arrow length, opening angle (degrees) and paint of an L or A record.
    virtual void ReadArrow(const std::string& Line, char Code, double& Length, double& Angle, int& Paint) const;
    // The colour mode's brush for a fill or an arrowhead.
    virtual void ApplyBrush(COLORREF Colour, vcl::TBrushStyle Style, bool Arrowhead);

    vcl::TCanvas* FOutCanvas = nullptr;

private:
    TDblPoint Point(const std::string& Line, int Column) const;
    void ApplyPen(const std::string& Line, int Column);
    void ApplyFill(const std::string& Line, int Column);
    void ApplyArrowBrush(COLORREF Colour, int Paint);
    void DrawText(int Index);
    std::string LineAt(int Index) const;

    TExtCanvas* FCanvas = nullptr;
    std::unique_ptr<TExtCanvas> FOwnCanvas;
    COLORREF FPenColor = 0;
};

class TGraphicRKZ : public TGraphicZu {
public:
    static const vcl::TGraphicClassInfo ClassInfo;
    vcl::TGraphicClass ClassType() const override { return &ClassInfo; }
    TGraphicRKZ();
    ~TGraphicRKZ() override;
    // "rk0" in the graphic registry; "rk1" and "rk2" with the picture class.
    static void RegisterFormats();

    void LoadFromFile(const std::string& FileName) override;
    void Draw(vcl::TCanvas* ACanvas, const RECT& Rect) override;
    TRKZ& Map() { return *FMap; }

protected:
    explicit TGraphicRKZ(std::unique_ptr<TRKZ> Map);
    void Changed() override;

private:
    std::unique_ptr<TRKZ> FMap;
};

// The file of the base name with the extension in any letter case ("Rk0", "rk0",
// "RK0"); the first spelling when none exists.
std::string CompanionFile(const std::string& BaseName, const std::string& Extension);
