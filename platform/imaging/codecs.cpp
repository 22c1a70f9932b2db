/*
 * Converts resolutions, turns stored DIB rows into RGB bytes, and makes and recognises the 8-bit
 * grey palette. The functions work on their arguments alone and share no state.
 */
#include "platform/imaging/codecs.h"

#include <cstdlib>
#include <cstring>

namespace platform::imaging {

std::int32_t DpiToPelsPerMeter(double dpi) {
    // The cast drops the fraction: 96 dpi is 3779.53 and gives 3779.
    return static_cast<std::int32_t>(dpi * 39.37007874015748);
}

void DibRowToRgb(const DibView& dib, std::int64_t row, std::uint8_t* rgb) {
    const BITMAPINFOHEADER& h = *dib.header;
    std::uint32_t line = DibLineBytes(h.biWidth, h.biBitCount);
    const std::uint8_t* src = dib.bits + static_cast<std::uint64_t>(line) * row;
    // A bit-field image keeps its channel masks where others keep the palette, so colours is read
    // as masks here.
    const std::uint32_t* masks = h.biCompression == kBiBitfields
                                     ? reinterpret_cast<const std::uint32_t*>(dib.colours)
                                     : nullptr;
    for (std::int64_t x = 0; x < h.biWidth; ++x) {
        RGBQUAD c = DibPixel(h.biBitCount, dib.colours, masks, src, x);
        rgb[3 * x] = c.rgbRed;
        rgb[3 * x + 1] = c.rgbGreen;
        rgb[3 * x + 2] = c.rgbBlue;
    }
}

std::vector<RGBQUAD> GreyRamp() {
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i) {
        auto v = static_cast<std::uint8_t>(i);
        table[i] = RGBQUAD{v, v, v, 0};
    }
    return table;
}

bool IsGreyRamp(const DibView& dib) {
    const BITMAPINFOHEADER& h = *dib.header;
    if (h.biBitCount != 8 || !dib.colours) return false;
    // A biClrUsed of 0 means all 256 entries; a shorter palette is refused even if its entries
    // match.
    std::uint32_t n = h.biClrUsed ? h.biClrUsed : 256;
    if (n != 256) return false;
    for (unsigned i = 0; i < 256; ++i) {
        const RGBQUAD& c = dib.colours[i];
        if (c.rgbRed != i || c.rgbGreen != i || c.rgbBlue != i) return false;
    }
    return true;
}

}  // namespace platform::imaging
