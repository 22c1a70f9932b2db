// The image classes' door to the GDI layer's bitmaps: DIB sections made, read and freed.
#pragma once

#include <cstdint>

#include "platform/imaging/dib_format.h"

namespace cad::image {

// A new DIB section with the header and the colour entries (or masks) that follow it in
// `info`: biClrUsed entries (2^bits when 0) up to 8 bits, the three masks for bit fields.
// The bits are zero; *bits receives them. Null when the header is not a DIB's or the
// memory cannot be had.
HBITMAP NewDibSection(const BITMAPINFO* info, std::uint8_t** bits);

// What a DIB section holds: its header (biSizeImage filled in, biClrUsed 0), 256 colour
// entries (the unused ones zero; a bit-field section's masks in the first three), the
// three masks of a bit-field section, and its bits.
struct DibSectionView {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
    std::uint32_t masks[3]{};
    std::uint8_t* bits = nullptr;
};
// False when the handle is not a bitmap, or not a DIB section.
bool GetDibSection(HBITMAP bitmap, DibSectionView* out);
// Any bitmap (a DIB section or a device bitmap) as a new DIB section of the same size
// and bit count, owned by the caller; a device bitmap's pixels come through GetDIBits.
HBITMAP CopyToDibSection(HBITMAP bitmap);
// True when the handle is a live bitmap of any kind.
bool IsBitmap(HBITMAP bitmap);
// Frees a bitmap; false for a handle that is none.
bool DeleteBitmap(HBITMAP bitmap);
// Frees a region; false for a handle that is none (null included).
bool DeleteRegion(HRGN region);

}  // namespace cad::image
