// Loading and saving images by file extension, and the converters between bitmap
// handles and packed DIBs in global memory.
//
// Format codes: BMP and DIB 10 (DIB load only), JPEG 20, TIFF 30, PNG 40, ".dip" 91;
// 0 for a format that is unknown or whose library is missing. Result codes: 0 done, 800
// no packed DIB from the bitmap, 900 format not handled, entry missing or the decoder
// failed, 1006 the file could not be written, or the value a library's load entry gave.
// Paths are CP932 text of any length. A load path "name.tif!n" picks TIFF page n; a
// save path carries options after a byte 0x01 or, without one, after the first "!":
// "DPI=n" (any case) sets the resolution.
#pragma once

#include <cstdint>

#include "cad/kernel/image/dib_section.h"

extern "C" {

struct tImageLoadInfo {
    std::int32_t format;     // out
    std::int32_t page;       // in: the TIFF page, used when > 0
    std::int32_t pageCount;  // out, TIFF only
    std::int32_t result;     // out
};
static_assert(sizeof(tImageLoadInfo) == 16);

struct tImageSaveInfo {
    std::int32_t format;  // out
    std::int32_t result;  // out
};
static_assert(sizeof(tImageSaveInfo) == 8);

// Result bits: 1 loadable, 2 savable; *code the format code. A null or empty name frees
// the wrapper libraries and gives 0.
int qoImageCanHandle(const char* name, int* code);
// The caller owns the bitmap; null on failure, with info's result saying why.
HBITMAP qoImageLoad(const char* path, tImageLoadInfo* info);
int qoImageSave(const char* path, HBITMAP bitmap, tImageSaveInfo* info);

// A packed DIB in fixed global memory (free with GlobalFree) of the bitmap: its own bit
// count, compression 0 plain, 1 RLE8 (8-bit bitmaps), 2 RLE4 (4-bit bitmaps); bit fields
// and any other mismatch give null. `dpi` > 0 sets
// both resolutions. flags: bit 16 keeps an 8-bit grey-ramp DIB as it is; low 16 bits 24
// turn 4, 8, 16 and 32-bit results into 24 bits with rows from the top of the picture
// down (the header keeps its positive height) and bytes red, green, blue.
BITMAPINFO* qoImageDDBToDIB(HBITMAP bitmap, int compression, void* palette, unsigned flags,
                            int dpi);
// A new DIB section from a packed DIB (header, colour entries, bits); null for a null
// DIB, one whose header is not a DIB's, or one shorter than it says.
HBITMAP qoImageDIBToDDB(BITMAPINFO* dib);
// An image file of any kind that the picture loader reads, as a new DIB section owned by
// the caller; null when it cannot be read.
HBITMAP qoLoadPicture(const char* path);

// A packed DIB turned by `angle` degrees around its origin with nearest sampling, in
// fixed global memory (free with GlobalFree); the corners take `background`. *offset
// receives the smallest turned x and y of the corners. Null for a top-down DIB, a
// compression other than plain or bit fields, or no memory.
BITMAPINFO* qoGetRotatedDIB(BITMAPINFO* dib, double angle, COLORREF background, POINT* offset);
// The same for a bitmap handle: a new DIB section owned by the caller, or null.
HBITMAP qoGetRotatedBitmap(HBITMAP bitmap, double angle, COLORREF background, POINT* offset);
// A new DIB section turned by a quarter: direction 1 counter-clockwise, 3 clockwise (the
// low two bits count). Null for an even direction, an empty or missing bitmap, and for
// 1 and 4-bit bitmaps.
HBITMAP qoImageRotate90(HBITMAP bitmap, int direction);

// A 5-5-5 pixel as a colour with blue in the lowest byte, then green, then red: field
// value k gives 0 for k = 0, else min(255, 8 x (k + 1)).
std::uint32_t qoRgb555ToRgb(unsigned short pixel);

}  // extern "C"
