// Fuzz target of the PNG codec: any bytes as a file decode without a crash, a leak, an
// exception or undefined behaviour, and an image that decodes has the rows its header
// gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "platform/imaging/codecs.h"

namespace {

// Whether to decode: when the bitmap would take 64 MiB at most, or when the header is
// beyond the codec's bounds (refused before anything is allocated). Headers in between
// are only slow and costly to decode here; the codec tests hold them.
bool DecodeHere(const std::uint8_t* data, std::size_t size) {
    if (size < 26) return true;
    auto be32 = [&](std::size_t at) {
        return (std::uint64_t{data[at]} << 24) | (std::uint64_t{data[at + 1]} << 16) |
               (std::uint64_t{data[at + 2]} << 8) | data[at + 3];
    };
    // The sides, bit depth and colour type stand in the header chunk from byte 16.
    const std::uint64_t width = be32(16), height = be32(20);
    const std::int64_t side = platform::imaging::kMaxImageSide;
    if (width > static_cast<std::uint64_t>(side) || height > static_cast<std::uint64_t>(side)) return true;
    // Grey and palette images may decode to 8 bits, all others to 24.
    const bool mayBeGrey = data[25] == 0 || data[25] == 3;
    const std::uint64_t least = platform::imaging::DibLineBytes(static_cast<std::int64_t>(width), mayBeGrey ? 8 : 24) * height;
    if (least >= static_cast<std::uint64_t>(platform::imaging::kMaxImageBytes)) return true;
    return width * height * 4 <= (std::uint64_t{64} << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::imaging;
    if (!DecodeHere(data, size)) return 0;
    FuzzInputFile file(data, size, ".png");
    RasterImage image;
    if (DecodePng(file.path(), &image) != kCodecOk) return 0;
    const BITMAPINFOHEADER& h = image.header;
    const std::uint64_t line = DibLineBytes(h.biWidth, h.biBitCount);
    if (line == 0 || h.biHeight <= 0 || image.bits.size() != line * static_cast<std::uint64_t>(h.biHeight))
        std::abort();
    return 0;
}
