/*
 * Keeps a GDI device context supplied with the pen, brush and font the caller chooses, remembering
 * the settings while no context is bound and putting the context's first objects back before its
 * own are deleted.
 */
#include "platform/vcl/graphics.h"

namespace platform::vcl {

TCanvas::TCanvas(HDC dc) {
    SetHandle(dc);
}

TCanvas::~TCanvas() {
    Release();
}

// Deselects before it deletes, because a pen or brush must not be deleted while selected into a
// context; the old dc therefore has to be still valid here.
void TCanvas::Release() {
    if (dc_) {
        if (oldPen_) SelectObject(dc_, oldPen_);
        if (oldBrush_) SelectObject(dc_, oldBrush_);
        if (oldFont_) SelectObject(dc_, oldFont_);
    }
    oldPen_ = oldBrush_ = oldFont_ = nullptr;
    if (pen_) DeleteObject(pen_);
    if (brush_) DeleteObject(brush_);
    if (hfont_) DeleteObject(hfont_);
    pen_ = nullptr;
    brush_ = nullptr;
    hfont_ = nullptr;
}

void TCanvas::SetHandle(HDC dc) {
    Release();
    dc_ = dc;
    if (!dc_) return;
    SetPen(penColour_, penWidth_, penStyle_, penMode_);
    SetBrush(brushColour_, brushStyle_);
}

void TCanvas::SetPen(COLORREF colour, int width, TPenStyle style, int mode) {
    penColour_ = colour;
    penWidth_ = width;
    penStyle_ = style;
    penMode_ = mode;
    if (!dc_) return;
    static constexpr int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    const int s = colour == clNone ? int(PS_NULL) : kStyles[style];
    HPEN next = CreatePen(s, width, colour == clNone ? 0 : colour);
    HGDIOBJ old = SelectObject(dc_, next);
    // Only the first pen displaced is kept for Release; later ones are this canvas's own and are
    // deleted below.
    if (!oldPen_) oldPen_ = old;
    if (pen_) DeleteObject(pen_);
    pen_ = next;
    SetROP2(dc_, mode);
}

void TCanvas::SetBrush(COLORREF colour, TBrushStyle style) {
    brushColour_ = colour;
    brushStyle_ = style;
    if (!dc_) return;
    HBRUSH next;
    // The hatch constants start at 0 in the same order as the enum from bsHorizontal on, so
    // bsCross, 6, gives 6 - 2 = 4, which is HS_CROSS.
    if (style == bsClear || colour == clNone)
        next = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    else if (style == bsSolid)
        next = CreateSolidBrush(colour);
    else
        next = CreateHatchBrush(style - bsHorizontal, colour);
    HGDIOBJ old = SelectObject(dc_, next);
    if (!oldBrush_) oldBrush_ = old;
    if (brush_) DeleteObject(brush_);
    brush_ = next;
}

void TCanvas::SetFont(const LOGFONTA& font) {
    font_ = font;
    if (!dc_) return;
    HFONT next = CreateFontIndirectA(&font);
    HGDIOBJ old = SelectObject(dc_, next);
    if (!oldFont_) oldFont_ = old;
    if (hfont_) DeleteObject(hfont_);
    hfont_ = next;
}

int TCanvas::FontPixelsPerInch() const {
    if (fontPpi_ > 0) return fontPpi_;
    return dc_ ? GetDeviceCaps(dc_, LOGPIXELSY) : 96;
}

}  // namespace platform::vcl
