// Fuzz target of the picture classes' readers: the same bytes as a BMP bitmap and as a
// JPEG image. Any bytes read without a crash or undefined behaviour, failing with
// EInvalidGraphic at worst, and a picture that reads has rows for all of its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/imaging/codecs.h"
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

// Pictures of more than a million pixels are left to the picture tests: a run-length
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

// The same for JPEG images that the reader would decode: a frame of 19728 x 66 pixels in
// 700 bytes is a picture that its bytes can rightly hold, and it took seconds under the
// sanitizers to decode and copy. Frames the reader refuses at once are read here.
bool SmallJpeg(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 2; at + 9 <= size && data[at] == 0xFF;) {
        const std::uint8_t marker = data[at + 1];
        const std::size_t length = std::size_t{data[at + 2]} << 8 | data[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const std::int64_t height = std::int64_t{data[at + 5]} << 8 | data[at + 6];
            const std::int64_t width = std::int64_t{data[at + 7]} << 8 | data[at + 8];
            const std::uint64_t pixels = static_cast<std::uint64_t>(width * height);
            const std::uint64_t bytes = platform::imaging::DibLineBytes(width, 24) * static_cast<std::uint64_t>(height);
            return pixels <= (std::uint64_t{1} << 20) || !platform::imaging::CanHoldPixels(size, pixels) ||
                   bytes >= static_cast<std::uint64_t>(platform::imaging::kMaxImageBytes);
        }
        at += 2 + length;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (SmallBitmap(data, size)) Read<platform::vcl::TBitmap>(data, size);
    if (SmallJpeg(data, size)) Read<platform::vcl::TJPEGImage>(data, size);
    return 0;
}
