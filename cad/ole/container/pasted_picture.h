// Readers of the pictures that come from the clipboard or a drop: enhanced metafiles
// (.emf files), metafile pictures (placeable .wmf files), BMP files and device-
// independent bitmaps (a BITMAPINFOHEADER, its colours or masks, then the rows). These
// bytes are outside input: every size and offset is checked against the bytes, and in
// 64-bit arithmetic, before anything is read or drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/data_object.h"

class COleClientItem;

namespace cntr_paste {

// The largest bitmap side taken.
inline constexpr std::int64_t kMaxBitmapSide = 32768;

// Where a bitmap's parts lie in its bytes.
struct DibLayout {
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows from the top
    std::uint16_t bitCount = 0;
    std::int64_t rowBytes = 0;    // ((width x bits + 31) / 32) x 4
    std::int64_t imageBytes = 0;  // rowBytes x |height|
    std::size_t headerOffset = 0;  // of the BITMAPINFOHEADER
    std::size_t bitsOffset = 0;    // of the first row
};

// A device-independent bitmap at the start of the bytes: false when the header is short,
// unknown (compressed, a bit count other than 1, 4, 8, 16, 24, 32), of no area, larger
// than kMaxBitmapSide or kMaxMediumBytes, or when its colours and rows exceed the bytes.
bool ReadDibLayout(const std::uint8_t* data, std::size_t size, DibLayout* out);
// The same behind the 14-byte file header of a BMP file, whose offset of the rows counts.
bool ReadBmpLayout(const std::uint8_t* data, std::size_t size, DibLayout* out);

// A picture measured as a pasted item's check measures it: width, height and data size.
struct PictureMeasure {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t dataSize = 0;
};
// False when the bytes are not a picture of the format (CF_METAFILEPICT, CF_BITMAP,
// CF_DIB). A bitmap's data size is its rows' bytes times its height (negative for rows
// from the top).
bool MeasurePicture(platform::com::CLIPFORMAT cf, const std::string& bytes, PictureMeasure* out);

// A static picture: the .emf bytes that draw the data of the format (CF_ENHMETAFILE,
// CF_METAFILEPICT, CF_BITMAP, CF_DIB) and their extent in HIMETRIC (a bitmap at 96 pixels
// an inch). False for anything else or bytes that do not read.
bool MakeStaticPicture(platform::com::CLIPFORMAT cf, const std::string& bytes, std::vector<std::uint8_t>* emf,
                       int* cx, int* cy);

// The first format of the data that becomes a static picture, in the order enhanced
// metafile, metafile picture, DIB, bitmap; 0 for none.
platform::com::CLIPFORMAT StaticFormatOf(const platform::com::DataObject& data);

// Makes the client item a static object of the data: its picture of the format (0: the
// data's first, as StaticFormatOf orders them) and, but for an enhanced metafile, the
// data it was made from as its presentation. False, the item unchanged, when the data
// has no such picture or its bytes do not read.
bool CreateStaticFromData(COleClientItem* pItem, const platform::com::DataObject& data, platform::com::CLIPFORMAT cf);

}  // namespace cntr_paste
