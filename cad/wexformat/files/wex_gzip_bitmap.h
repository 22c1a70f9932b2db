// Bitmaps stored as one gzip member holding a BMP file image, as drawing files keep
// their pictures.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/streams.h"

namespace tallis {

// Decompresses the gzip member at the stream's position and loads the BMP image it
// holds. The stream may be read beyond the member's end: formats that need the position
// after it store it themselves. A damaged member raises EWexFormatError, a damaged image
// EInvalidGraphic.
std::unique_ptr<platform::vcl::TBitmap> ReadGzipBitmap(platform::vcl::TStream* Stream);

// Appends the bitmap as one gzip member: the header 1F 8B 08 00 00000000 00 0B (no
// flags, no time, system 11), raw deflate at the default level, the CRC-32 and the
// length modulo 2^32 little-endian. The number of bytes appended.
std::int64_t WriteGzipBitmap(platform::vcl::TStream* Stream, platform::vcl::TBitmap& Bitmap);

}  // namespace tallis
