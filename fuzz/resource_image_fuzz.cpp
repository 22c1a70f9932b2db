// Fuzz target of the bitmap, icon and cursor decoders of loaded images: the first byte
// picks the image type and the size asked for, the rest are the file's bytes. Anything
// decoded is released again.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    platform::win::resources::Image image;
    image.type = data[0] % 3;
    image.cx = image.cy = (data[0] >> 2) % 4 * 16;
    image.bytes.assign(data + 1, data + size);
    if (HBITMAP bitmap = DecodeImageBitmap(&image)) DeleteObject(bitmap);
    ICONINFO info{};
    if (GetIconInfo(&image, &info)) {
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    return 0;
}
