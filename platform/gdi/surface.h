// Device-independent bitmap memory: 1, 4, 8, 16 (5-5-5), 24 and 32 bits per pixel, rows
// padded to 4 bytes, bottom-up unless the header's height was negative. Pixels are read
// and written as raw values of the format (palette indices below 16 bits, 0x00RRGGBB
// above, with the fourth byte of 32-bit pixels left 0 by every drawing operation) or as
// COLORREF through the colour table.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi {

class Surface {
public:
    // Memory of its own, zeroed; the palette is the 1-bpp black and white pair, or a
    // grey ramp for 4 and 8 bits, until the caller sets one.
    Surface(int width, int height, int bitsPerPixel, bool topDown = false);
    // Over memory that the caller keeps alive (a DIB section's bits or a QImage).
    Surface(int width, int height, int bitsPerPixel, int stride, bool topDown, BYTE* bits);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BitsPerPixel() const { return bpp_; }
    int Stride() const { return stride_; }
    bool TopDown() const { return topDown_; }
    BYTE* Bits() { return bits_; }
    const BYTE* Bits() const { return bits_; }
    std::size_t ByteSize() const { return static_cast<std::size_t>(stride_) * height_; }
    BYTE* Row(int y) { return bits_ + static_cast<std::ptrdiff_t>(topDown_ ? y : height_ - 1 - y) * stride_; }
    const BYTE* Row(int y) const {
        return bits_ + static_cast<std::ptrdiff_t>(topDown_ ? y : height_ - 1 - y) * stride_;
    }

    std::vector<RGBQUAD>& Palette() { return palette_; }
    const std::vector<RGBQUAD>& Palette() const { return palette_; }
    bool Indexed() const { return bpp_ <= 8; }

    std::uint32_t GetRaw(int x, int y) const;
    void SetRaw(int x, int y, std::uint32_t value);
    // Pixels [l, r) of row y, on the surface, set to one raw value as SetRaw sets each.
    void SetRawSpan(int y, int l, int r, std::uint32_t value);
    COLORREF Get(int x, int y) const { return RawToColour(GetRaw(x, y)); }
    void Set(int x, int y, COLORREF c) { SetRaw(x, y, ColourToRaw(c)); }
    // The raw value of the format nearest to a colour (palette: the closest entry, the
    // first on ties), and back.
    std::uint32_t ColourToRaw(COLORREF c) const;
    COLORREF RawToColour(std::uint32_t raw) const;
    // Bits that a raw value of this format holds.
    std::uint32_t RawMask() const;

    static int StrideOf(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

private:
    int width_, height_, bpp_, stride_;
    bool topDown_;
    // Zeroed by the allocator: a large surface (the screen's) gets its pages as it is
    // drawn on, not all at once when it is made.
    struct Free {
        void operator()(BYTE* p) const { std::free(p); }
    };
    std::unique_ptr<BYTE, Free> own_;
    BYTE* bits_;
    std::vector<RGBQUAD> palette_;
};

// The result of a binary raster operation (R2_*) on raw values.
std::uint32_t ApplyRop2(int rop2, std::uint32_t pen, std::uint32_t dest);
// The result of a ternary raster operation (the truth table of bits 16-23) on raw values.
std::uint32_t ApplyRop3(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);

}  // namespace platform::gdi
