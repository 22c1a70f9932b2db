// Fuzz target of the pictures read through Qt's image readers, in any format Qt knows
// (BMP, GIF, PNG, JPEG, ICO, PBM, XPM, ...): any bytes decode, composed over white and
// with their alpha kept, without a crash, a leak or undefined behaviour, and a picture
// that decodes has the rows its size gives. Decoding is bounded by what the bytes can
// hold, so that a small file promising a huge picture is answered at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/imaging/picture/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::imaging;
    for (bool keepAlpha : {false, true}) {
        RasterImage image;
        if (DecodePictureMemory(data, size, &image, keepAlpha) != kCodecOk) continue;
        const BITMAPINFOHEADER& h = image.header;
        const std::uint64_t line = DibLineBytes(h.biWidth, h.biBitCount);
        if (line == 0 || h.biHeight <= 0 || h.biBitCount != (keepAlpha ? 32 : 24) ||
            image.bits.size() != line * static_cast<std::uint64_t>(h.biHeight))
            std::abort();
    }
    return 0;
}
