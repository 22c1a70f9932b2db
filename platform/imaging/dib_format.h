// The stored layouts of device-independent bitmaps: the BMP file header, the 40-byte
// bitmap header and the colour entries, as Windows lays them out, and the size rules of
// the rows and colour tables that every reader and writer of DIB bytes shares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/types.h"

// The bitmap records (BITMAPINFOHEADER, RGBQUAD, BITMAPINFO) are the GDI layer's.
#include "platform/gdi/gdi.h"

namespace platform::imaging {

struct VT_PACKED BmpFileHeader {
    WORD bfType;  // "BM"
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
static_assert(sizeof(BmpFileHeader) == 14);
static_assert(offsetof(BmpFileHeader, bfOffBits) == 10);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(offsetof(BITMAPINFOHEADER, biSizeImage) == 20);
static_assert(offsetof(BITMAPINFO, bmiColors) == 40);

constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiRle8 = 1;
constexpr DWORD kBiRle4 = 2;
constexpr DWORD kBiBitfields = 3;
constexpr WORD kBmpMagic = 0x4D42;  // "BM"

}  // namespace platform::imaging

namespace platform::imaging {


// Bytes of one stored row: whole 32-bit words. 0 when width or bits are not positive or
// the row would not fit in 32 bits.
std::uint32_t DibLineBytes(std::int64_t width, int bits);

// True for the bit counts a DIB may have: 1, 4, 8, 16, 24, 32.
bool IsDibBitCount(int bits);

// Colour entries of a packed DIB after its 40-byte header: biClrUsed (2^bits when 0) up
// to 8 bits; above, 3 masks for bit fields plus biClrUsed.
std::uint32_t PackedColourEntries(const BITMAPINFOHEADER& header);

// The largest side and pixel count that a reader accepts, so that a header cannot ask
// for more memory than any real image needs (A0 at 1200 dpi is about 40000 x 56000).
constexpr std::int64_t kMaxImageSide = 1 << 17;
constexpr std::int64_t kMaxImageBytes = std::int64_t{1} << 32;

// Checks a header read from outside bytes: width > 0, height != 0, one plane, a DIB bit
// count, each side within kMaxImageSide and the rows within kMaxImageBytes. On success
// gives the line bytes and the bytes of all rows, computed without overflow.
bool CheckedDibSize(const BITMAPINFOHEADER& header, std::uint32_t* lineBytes,
                    std::uint64_t* imageBytes);

}  // namespace platform::imaging

namespace platform::imaging {


// The colour of pixel x of a stored row. Palette depths give the entry with rgbReserved
// = the index; 16 bits expand each 5-bit field by three places, filling the low bits
// with ones when the field's top bit is set (green by two places in 5-6-5, which the
// first mask 0xF800 marks); 24 and 32 bits give their blue, green, red bytes with
// rgbReserved 0. `masks` are the three bit-field masks or null for plain 5-5-5.
RGBQUAD DibPixel(int bits, const RGBQUAD* colours, const std::uint32_t* masks,
                 const std::uint8_t* row, std::int64_t x);

}  // namespace platform::imaging
