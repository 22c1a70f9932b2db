// TIFF images held in memory, over libtiff: any TIFF read as RGBA pixels, and one-bit
// images written with CCITT group 4 in strips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::imaging {

struct TiffRgba {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t compression = 1;    // tag 259
    std::uint16_t bitsPerSample = 1;  // tag 258
    // libtiff's packed pixels (TIFFGetR/G/B/A), bottom row first.
    std::vector<std::uint32_t> pixels;
};

// The first image of the bytes. kCodecCannotOpen when libtiff cannot open them,
// kCodecTooLarge for sides beyond kMaxImageSide or more pixels than the bytes can hold,
// kCodecDamaged when reading stops at an error.
int DecodeTiffRgbaMemory(const std::uint8_t* data, std::size_t size, TiffRgba* out);

// Rows top row first, (width + 7) / 8 bytes each, the most significant bit leftmost, a
// set bit white (photometric interpretation 1, black is zero). Strips of rowsPerStrip
// rows (the last one shorter), one encoded-strip write each. The whole file into *out.
// kCodecCannotOpen when libtiff cannot make the stream, kCodecCannotWrite when a strip
// fails.
int EncodeTiffGroup4Memory(std::uint32_t width, std::uint32_t height, const std::uint8_t* rows,
                           std::uint32_t rowsPerStrip, std::string* out);

}  // namespace platform::imaging
