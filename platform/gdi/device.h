// The small interface that every DC turns its calls into, in device pixels: cosmetic
// strokes, fills, blits, glyph runs and single pixels. A DC keeps all of GDI's state and
// hands the device finished geometry, colours and raster operations, so a back end only
// puts marks on its medium: the raster one on DIB memory, the recording one into a log
// beside that, the QPainter one on widgets, PDF files and printers.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/fonts/glyphs.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

// What fills and strokes paint with: a colour, or an 8x8 hatch or pattern tiled from the
// brush origin. Hatch and pattern gaps take the background colour when opaque.
struct Ink {
    COLORREF colour = 0;
    int rop2 = R2_COPYPEN;
    int hatch = -1;                       // HS_* or -1
    std::shared_ptr<const Surface> pattern;  // pattern brush, or null
    bool opaqueBackground = false;
    COLORREF background = 0xFFFFFF;
    POINT origin{0, 0};
};

// A cosmetic (one-pixel) pen: a style of on/off runs in pixels, empty for solid.
struct StrokeStyle {
    std::vector<int> dashes;
};

using platform::fonts::GlyphRun;

// The characters a glyph run draws, one a glyph, and what the text call gave beside them,
// for back ends that keep text as text (enhanced metafiles). Sizes, places and turns are
// the run's; the pen's place after the last glyph is kept, for the last one's advance.
struct RunText {
    std::u16string chars;
    LOGFONTA font{};          // as selected; height, width and escapement: the run's
    double widthPerEm = 0;    // the font's width in pixels a pixel of the run's em width
    UINT options = 0;         // ETO_CLIPPED, or 0
    RECT clipRect{};          // with ETO_CLIPPED: device pixels
    PointF end{};             // device pixels
};

// The characters of a run drawn in the font at emWidth pixels a em across, on a device of
// scaleX pixels a logical unit, ending at end. Drawing a text and playing one back make it
// alike, so that a metafile written again holds the same bytes.
inline RunText TextOfRun(std::u16string chars, const LOGFONTA& font, double scaleX, double emWidth, PointF end) {
    RunText text;
    text.chars = std::move(chars);
    text.font = font;
    if (emWidth > 0) text.widthPerEm = std::abs(static_cast<double>(font.lfWidth)) * scaleX / emWidth;
    text.end = end;
    return text;
}

// The run is clipped to the rectangle of the two device corners.
inline void ClipTextTo(RunText& text, POINT a, POINT b) {
    text.options = ETO_CLIPPED;
    text.clipRect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

enum class BlitKind { Rop3, Alpha, TransparentKey };

struct Blit {
    BlitKind kind = BlitKind::Rop3;
    DWORD rop = SRCCOPY;
    BYTE constantAlpha = 255;
    bool sourceAlpha = false;  // premultiplied alpha in the fourth byte of 32-bit sources
    COLORREF key = 0;          // transparent colour of TransparentKey
};

class Device {
public:
    virtual ~Device() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The pixel memory when the device has one (raster), for blits from it and GetPixel.
    virtual Surface* Pixels() { return nullptr; }
    // Where the dashes of a wide pen can show, before the pen's own reach around it: the
    // surface of a device with pixels. False where they can show anywhere (a painter).
    virtual bool DashArea(RECT* area) {
        *area = {0, 0, Width(), Height()};
        return Pixels() != nullptr;
    }

    // Connected one-pixel lines: each segment leaves its last pixel out, so that every
    // pixel of a polyline is touched once. The style's phase runs on across segments.
    virtual void Stroke(const std::vector<POINT>& points, const StrokeStyle& style, const Ink& ink,
                        const Region* clip) = 0;
    virtual void Fill(const std::vector<std::vector<PointF>>& contours, int fillMode, const Ink& ink,
                      const Region* clip) = 0;
    // Spans of a region (already cut to the clip).
    virtual void FillRegion(const Region& region, const Ink& ink) = 0;
    // Source pixels already stretched and converted to the destination size, placed with
    // their top left at (x, y). The pattern is the DC's brush.
    virtual void Image(int x, int y, const Surface& source, const Blit& blit, const Ink& pattern,
                       const Region* clip) = 0;
    // A recording keeps a stretch as it was asked, so that its marks follow the source and
    // not the destination's size. Asked with the width and height the kept source would
    // have and the part of the destination on the device and in the clip's box (visible):
    // false, as every device with pixels answers, where it is to be given the stretched
    // pixels by Image instead.
    virtual bool KeepsStretch(int /*width*/, int /*height*/, const RECT& /*visible*/) const { return false; }
    // The kept stretch: the source converted to the destination's format, with a column
    // for each destination column where the stretch shrinks along x and the source's own
    // columns where it does not, and rows alike, over the destination (x, y, w, h) in
    // device pixels; destination column i from the left takes column
    // (mirrorX ? w - 1 - i : i) * source.Width() / w of it, and rows alike. False, with
    // nothing kept, where the destination lies beyond what the device keeps: Image then.
    virtual bool KeepStretch(std::shared_ptr<const Surface> /*source*/, int /*x*/, int /*y*/, int /*w*/, int /*h*/,
                             bool /*mirrorX*/, bool /*mirrorY*/, const RECT& /*visible*/, const Blit& /*blit*/,
                             const Ink& /*pattern*/, const Region* /*clip*/) {
        return false;
    }
    virtual void Glyphs(const GlyphRun& run, COLORREF colour, const Region* clip) = 0;
    // A run that draws text; a back end without text of its own draws the glyphs.
    virtual void Text(const GlyphRun& run, const RunText&, COLORREF colour, const Region* clip) {
        Glyphs(run, colour, clip);
    }
    virtual void Pixel(int x, int y, COLORREF colour, int rop2, const Region* clip) = 0;
    virtual COLORREF GetPixel(int x, int y) = 0;
    // Marks are complete: a device with a batch of its own puts it on its medium.
    virtual void Flush() {}
};

// Where a device's marks can show: the surface of one with pixels, whose rows and columns
// are all it shows; none for one that keeps the whole of what it is given (a recording,
// played back anywhere, or a painter).
inline const RECT* SeenArea(Device& device, RECT* surface) {
    *surface = {0, 0, device.Width(), device.Height()};
    return device.Pixels() ? surface : nullptr;
}

// Whether pixel (x, y) of the 8x8 tile of hatch HS_* is inked (x, y taken modulo 8).
bool HatchBit(int hatch, int x, int y);

// The raster back end over a surface that the caller keeps alive.
std::unique_ptr<Device> MakeRasterDevice(Surface* surface);

}  // namespace platform::gdi
