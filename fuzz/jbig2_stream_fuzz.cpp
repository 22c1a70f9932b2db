// Fuzz target of the JBIG2 decoder: the input is a segment stream (with or without the
// file header) decoded as a file and as the data of a PDF image between the header and
// trailer the image reader adds; the page, when there is one, is handed back. Both decode
// as for an image of 8,192 x 8,192 pixels: the image reader holds the page to the size
// its image declares, and a page of billions of pixels from a few bytes only measures
// how fast memory is filled.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/jbig2/wjbig2.h"

namespace {
constexpr std::int64_t kDeclaredPixels = std::int64_t{8192} * 8192;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    {
        Cwjbig2 front;
        front.SetMaxPagePixels(kDeclaredPixels);
        if (front.Decode(data, static_cast<int>(size)) == 0) {
            Cwbmp page;
            front.GetPageBitmap(1, &page);
        }
    }
    static const unsigned char header[13] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A, 0x01, 0, 0, 0, 1};
    static const unsigned char trailer[21] = {0, 0, 0, 3, 0x31, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0x33, 1, 0, 0, 0, 0};
    std::vector<unsigned char> file(header, header + 13);
    file.insert(file.end(), data, data + size);
    file.insert(file.end(), trailer, trailer + 21);
    Cwjbig2 front;
    front.SetTrailerStart(static_cast<int>(file.size()) - 21);
    front.SetMaxPagePixels(kDeclaredPixels);
    if (front.Decode(file.data(), static_cast<int>(file.size())) == 0) {
        Cwbmp page;
        front.GetPageBitmap(1, &page);
    }
    return 0;
}
