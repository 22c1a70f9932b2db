// Fuzz target of the TIFF codec: any bytes as a file are described and decoded (first
// page and second) without a crash, a leak, an exception or undefined behaviour, and an
// image that decodes has the rows its header gives.
#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "platform/imaging/codecs.h"

namespace {

// Whether to decode the page (from 0): when its bitmap would take 64 MiB at most, or
// when its header is beyond the codec's bounds (refused before anything is allocated).
// Pages in between are only slow and costly to decode here; the codec tests hold them.
bool DecodeHere(const std::string& path, int page) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return true;
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 1, bits = 1, photometric = PHOTOMETRIC_MINISWHITE;
    const bool there = TIFFSetDirectory(tif, static_cast<tdir_t>(page)) != 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    const bool tiled = TIFFIsTiled(tif) != 0;
    TIFFClose(tif);
    if (!there) return page == 0;
    const std::int64_t side = platform::imaging::kMaxImageSide;
    if (width > side || height > side) return true;
    // The codec's depths: one-bit and 8-bit grey strips as they are, all else 24 bits
    // through a 32-bit conversion.
    const bool grey = samples == 1 && !tiled &&
                      ((bits == 1 && photometric <= PHOTOMETRIC_MINISBLACK) ||
                       (bits == 8 && photometric == PHOTOMETRIC_MINISBLACK));
    const std::uint64_t line = platform::imaging::DibLineBytes(width, grey ? bits : 24);
    const std::uint64_t bitmap = line * height;
    if (line == 0 || bitmap >= static_cast<std::uint64_t>(platform::imaging::kMaxImageBytes)) return true;
    return (grey ? bitmap : std::uint64_t{width} * height * 4) <= (std::uint64_t{64} << 20);
}

void CheckDecoded(int result, const platform::imaging::RasterImage& image) {
    if (result != platform::imaging::kCodecOk) return;
    const BITMAPINFOHEADER& h = image.header;
    const std::uint64_t line = platform::imaging::DibLineBytes(h.biWidth, h.biBitCount);
    if (line == 0 || h.biHeight <= 0 ||
        image.bits.size() != line * static_cast<std::uint64_t>(h.biHeight) ||
        image.bits.size() != h.biSizeImage)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::imaging;
    FuzzInputFile file(data, size, ".tif");
    TiffDescription description;
    DescribeTiff(file.path(), &description);
    for (int page = 0; page < 2; ++page) {
        if (!DecodeHere(file.path(), page)) continue;
        RasterImage image;
        int pages = 0;
        CheckDecoded(DecodeTiff(file.path(), page + 1, &image, &pages), image);
    }
    return 0;
}
