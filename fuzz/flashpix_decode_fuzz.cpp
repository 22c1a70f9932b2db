// Fuzz target of the FlashPix reader: any bytes as a file are described and their two
// largest resolutions decoded without a crash, a leak, an exception or undefined
// behaviour, and a resolution that decodes has the sides and rows its header gives.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "platform/imaging/dib_format.h"
#include "platform/imaging/flashpix.h"

namespace {

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::imaging;
    // libgsf says what it finds wrong on the standard error: not a fault here.
    static const GLogFunc previous = g_log_set_default_handler(Quiet, nullptr);
    (void)previous;
    FuzzInputFile file(data, size, ".fpx");
    FlashPixDescription description;
    if (DescribeFlashPix(file.path(), &description) != kCodecOk) return 0;
    for (int resolution = 0; resolution < 2 && resolution < description.resolutions; ++resolution) {
        RasterImage image;
        if (DecodeFlashPix(file.path(), resolution, &image) != kCodecOk) continue;
        const BITMAPINFOHEADER& h = image.header;
        const std::uint64_t line = DibLineBytes(h.biWidth, h.biBitCount);
        if (line == 0 || h.biHeight <= 0 || image.bits.size() != line * static_cast<std::uint64_t>(h.biHeight) ||
            (resolution == 0 && (h.biWidth != description.width || h.biHeight != description.height)))
            std::abort();
    }
    return 0;
}
