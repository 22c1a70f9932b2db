// TCanvas: a drawing surface over a device context, owning the pen, brush and font it
// selects into it. Colours are COLORREF; clNone draws nothing.
#pragma once

#include "platform/gdi/gdi.h"

namespace platform::vcl {

class TGraphic;

constexpr COLORREF clNone = 0x1FFFFFFF;
constexpr COLORREF clBlack = 0x000000;
constexpr COLORREF clWhite = 0xFFFFFF;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TCanvas {
public:
    // The canvas does not own dc; it deselects its objects when it goes or is re-bound.
    explicit TCanvas(HDC dc = nullptr);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Handle() const { return dc_; }
    void SetHandle(HDC dc);

    // width in logical units (0 and 1 are one pixel); mode an R2_* raster operation.
    void SetPen(COLORREF colour, int width, TPenStyle style, int mode = R2_COPYPEN);
    void SetBrush(COLORREF colour, TBrushStyle style);
    void SetFont(const LOGFONTA& font);
    COLORREF PenColor() const { return penColour_; }
    int PenWidth() const { return penWidth_; }
    TPenStyle PenStyle() const { return penStyle_; }
    int PenMode() const { return penMode_; }
    COLORREF BrushColor() const { return brushColour_; }
    TBrushStyle BrushStyle() const { return brushStyle_; }
    const LOGFONTA& Font() const { return font_; }
    // The font's pixels per inch: the device's LOGPIXELSY unless set.
    int FontPixelsPerInch() const;
    void SetFontPixelsPerInch(int ppi) { fontPpi_ = ppi; }

    // A graphic at its own size with its top left at (X, Y), or stretched over Rect.
    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const RECT& Rect, TGraphic* Graphic);
    // Fills with the brush (nothing for a clear brush); right and bottom excluded.
    void FillRect(const RECT& Rect);

private:
    void Release();
    HDC dc_ = nullptr;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HFONT hfont_ = nullptr;
    HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr, oldFont_ = nullptr;
    COLORREF penColour_ = 0, brushColour_ = 0xFFFFFF;
    int penWidth_ = 1, penMode_ = R2_COPYPEN, fontPpi_ = 0;
    TPenStyle penStyle_ = psSolid;
    TBrushStyle brushStyle_ = bsSolid;
    LOGFONTA font_{};
};

}  // namespace platform::vcl
