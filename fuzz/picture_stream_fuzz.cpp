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

// Bitmaps of more than a million pixels are left to the picture tests: a run-length
// bitmap of a kilobyte can rightly hold 2.5 million pixels of background, which cost
// seconds under the sanitizers to make, fill and copy, whatever else the bytes hold.
bool SmallBitmap(const std::uint8_t* data, std::size_t size) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M') return true;
    auto le32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
                                         std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24);
    };
    const std::int64_t width = le32(18), height = le32(22);
    return std::llabs(width) * std::llabs(height) <= (std::int64_t{1} << 20);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (SmallBitmap(data, size)) Read<platform::vcl::TBitmap>(data, size);
    Read<platform::vcl::TJPEGImage>(data, size);
    return 0;
}
