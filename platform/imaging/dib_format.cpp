/*
 * Sizes the rows of device-independent bitmaps and turns their stored pixels into colours.
 * CheckedDibSize bounds a header's fields before DibLineBytes multiplies them, while DibPixel
 * reads one pixel, with Widen stretching 16-bit colour fields to bytes. No state is kept between
 * calls, and the caller of DibPixel must pass a supported depth and a row that reaches x.
 */
#include "platform/imaging/dib_format.h"

#include <cstdlib>

namespace platform::imaging {

std::uint32_t DibLineBytes(std::int64_t width, int bits) {
    if (width <= 0 || bits <= 0) return 0;
    // Adding 31 rounds up to whole words: 10 pixels of 24 bits are 240 bits, so 271 / 32 = 8
    // words, 32 bytes.
    std::int64_t bytes = (width * bits + 31) / 32 * 4;
    return bytes > 0xFFFFFFFFll ? 0 : static_cast<std::uint32_t>(bytes);
}

bool IsDibBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

std::uint32_t PackedColourEntries(const BITMAPINFOHEADER& header) {
    if (header.biBitCount <= 8)
        return header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount);
    return (header.biCompression == kBiBitfields ? 3u : 0u) + header.biClrUsed;
}

bool CheckedDibSize(const BITMAPINFOHEADER& header, std::uint32_t* lineBytes,
                    std::uint64_t* imageBytes) {
    std::int64_t width = header.biWidth;
    // Widened first because -2^31 has no positive 32-bit counterpart; a negative height counts as
    // that many rows.
    std::int64_t rows = std::llabs(static_cast<std::int64_t>(header.biHeight));
    if (width <= 0 || rows == 0 || header.biPlanes != 1 || !IsDibBitCount(header.biBitCount))
        return false;
    if (width > kMaxImageSide || rows > kMaxImageSide) return false;
    std::uint32_t line = DibLineBytes(width, header.biBitCount);
    std::uint64_t total = std::uint64_t{line} * static_cast<std::uint64_t>(rows);
    // The total stays below 2^32, so DecodeFlashPix can store it in the 32-bit biSizeImage.
    if (line == 0 || total > static_cast<std::uint64_t>(kMaxImageBytes) - 1) return false;
    if (lineBytes) *lineBytes = line;
    if (imageBytes) *imageBytes = total;
    return true;
}

}  // namespace platform::imaging

namespace platform::imaging {
namespace {

std::uint8_t Widen(unsigned field, int fieldBits) {
    int shift = 8 - fieldBits;
    unsigned v = field << shift;
    // The fill lets a full field reach 255: of 5 bits, 31 gives 0xF8 | 7 = 255, 16 gives 0x87 and
    // 15 stays 0x78.
    if (field & (1u << (fieldBits - 1))) v |= (1u << shift) - 1;
    return static_cast<std::uint8_t>(v);
}

}  // namespace

RGBQUAD DibPixel(int bits, const RGBQUAD* colours, const std::uint32_t* masks,
                 const std::uint8_t* row, std::int64_t x) {
    RGBQUAD c{0, 0, 0, 0};
    unsigned index = 0;
    switch (bits) {
    // The leftmost pixel is the highest bit: x = 10 takes byte 1 shifted right by 5.
    case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
    case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F; break;
    case 8: index = row[x]; break;
    case 16: {
        unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        if (masks && masks[0] == 0xF800) {
            c.rgbRed = Widen((v >> 11) & 0x1F, 5);
            c.rgbGreen = Widen((v >> 5) & 0x3F, 6);
        } else {
            c.rgbRed = Widen((v >> 10) & 0x1F, 5);
            c.rgbGreen = Widen((v >> 5) & 0x1F, 5);
        }
        c.rgbBlue = Widen(v & 0x1F, 5);
        return c;
    }
    case 24:
    case 32: {
        const std::uint8_t* p = row + x * (bits / 8);
        c.rgbBlue = p[0];
        c.rgbGreen = p[1];
        c.rgbRed = p[2];
        return c;
    }
    default: return c;
    }
    // Only palette depths get here, so colours needs an entry for each index the row holds.
    c = colours[index];
    c.rgbReserved = static_cast<std::uint8_t>(index);
    return c;
}

}  // namespace platform::imaging
