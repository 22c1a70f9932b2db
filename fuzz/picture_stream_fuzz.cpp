// Fuzz target of the picture classes' readers: the same bytes as a BMP bitmap and as a
// JPEG image. Any bytes read without a crash or undefined behaviour, failing with
// EInvalidGraphic at worst, and a picture that reads has rows for all of its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/imaging/dib_format.h"
#include "platform/vcl/picture_graphics.h"

namespace {

template <class Graphic>
void Read(const std::uint8_t* data, std::size_t size) {
    platform::vcl::TMemoryStream stream;
    stream.WriteBuffer(data, static_cast<std::int64_t>(size));
    stream.SetPosition(0);
    Graphic graphic;
    try {
        graphic.LoadFromStream(&stream);
    } catch (const platform::vcl::EInvalidGraphic&) {
        return;
    }
    if (graphic.Empty()) return;
    platform::vcl::TBitmap bitmap;
    bitmap.Assign(&graphic);
    if (bitmap.Width() != graphic.Width() || bitmap.Height() != graphic.Height()) std::abort();
    const std::uint32_t line =
        platform::imaging::DibLineBytes(bitmap.Width(), bitmap.Header().biBitCount);
    volatile std::uint8_t sum = 0;
    for (int y = 0; y < bitmap.Height(); y += 64) sum = sum + bitmap.ScanLine(y)[line - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Read<platform::vcl::TBitmap>(data, size);
    Read<platform::vcl::TJPEGImage>(data, size);
    return 0;
}
