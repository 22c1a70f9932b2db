// Image files of any kind that Qt's image readers know (GIF, JPEG, PNG, BMP, ICO, ...),
// for the loader of the system's picture object.
#pragma once

#include <string_view>

#include "platform/imaging/codecs.h"

namespace platform::imaging {

// Decodes to a 24-bit bottom-up DIB; transparency is composed over white. 0, or a
// CodecResult.
int DecodePicture(std::string_view path, RasterImage* out);
// The same from the bytes of a file; with keepAlpha a 32-bit DIB of premultiplied
// blue, green, red and alpha instead, nothing composed.
int DecodePictureMemory(const std::uint8_t* data, std::size_t size, RasterImage* out,
                        bool keepAlpha = false);

}  // namespace platform::imaging
