// The kernel's own compressed image file (".dip", magic "ZDIB") and the BMP files that
// the bitmap class writes and reads.
//
// ".dip": a 32-byte head ("ZDIB", zeros, at 16 the uncompressed length 1064 + image
// size, at 20 the block count), then blocks of a 12-byte head (tag 5A 20 20 00,
// uncompressed length, compressed length or 0 for a stored block) and their bytes.
// Block 0 holds the 40-byte header and 256 colour entries, the others 32768 bytes of
// bits each, the last the rest. A block is stored when compression does not shrink it.
//
// Readers take nothing on trust: sizes come from width, height and bit count, checked
// against the file's length and the dimension cap before anything is allocated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cad/kernel/image/dib_section.h"

namespace cad::image {

// The bytes of a ".dip" file for a header (biSize 40, biSizeImage set), its 256 colour
// entries and its bits.
std::string DipFileBytes(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                         const std::uint8_t* bits);
// The bytes of a BMP file: file header, the header, `entries` colour entries, the bits
// (biSizeImage bytes).
std::string BmpFileBytes(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                         std::uint32_t entries, const std::uint8_t* bits);

// Where an image file's bytes come from: a file or, for the fuzz target, memory.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads `length` bytes at `offset`; false for a short read.
    virtual bool Read(std::uint64_t offset, void* to, std::size_t length) = 0;
};

// What a reader made of the bytes.
struct ReadImage {
    int kind = 0;  // 0 neither BMP nor ".dip", 1 BMP, 2 ".dip"
    int error = 0;  // 0, or -3, -1002, -1003, or 1 when the section could not be made
    HBITMAP section = nullptr;
    DibSectionView view;
};
// Reads a BMP or ".dip" image into a new DIB section, owned by the caller.
ReadImage ReadImageFile(ImageSource& source);

// A BMP file (only) as a new DIB section owned by the caller; null on failure with the
// codes of qoLoadDipImage in *error.
HBITMAP LoadBmpFile(const char* path, int* error);

}  // namespace cad::image

extern "C" {
// A ".dip" or BMP file as a new DIB section, owned by the caller. On failure null, with
// -2 (cannot open), -3 (neither kind, or a bad BMP), -1001 (no section for a BMP),
// -1002 (a damaged ".dip" block), -1003 (a block that does not decompress) in *error.
HBITMAP qoLoadDipImage(const char* path, int* error);
// A packed DIB in global memory as a BMP file; the path is taken up to its first byte
// 0x01. 1 when written, 0 for a null DIB or a file that cannot be written.
int qoWriteBmpFile(BITMAPINFO* dib, const char* path);
// A bitmap as a ".dip" file when the path ends in ".dip" (any case); any other path is
// created empty. 0 done, -1 no bitmap, -2 the file cannot be written.
int qoSaveDipImage(HBITMAP bitmap, const char* path);
}
