// Fuzz target of the JPEG completeness walk (CheckJpegComplete): any bytes, as a file, are
// walked through their segments and scans to the end-of-image marker or found short. The
// walk reads front to back, so a file it finds short is short in every cut of it too,
// and one it finds whole stays whole whatever bytes follow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "platform/imaging/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::imaging;
    int whole;
    {
        FuzzInputFile file(data, size, ".jpg");
        whole = CheckJpegComplete(file.path());
    }
    if (whole != kCodecOk && whole != kCodecDamaged) std::abort();
    if (size == 0) return 0;
    if (whole == kCodecDamaged) {
        // A cut at a place the last byte chooses.
        const std::size_t cut = size * data[size - 1] / 256;
        FuzzInputFile file(data, cut, ".cut.jpg");
        if (CheckJpegComplete(file.path()) != kCodecDamaged) std::abort();
    } else {
        // Bytes after the end: a marker of a second image, a segment that claims more than
        // there is, and a start-of-image.
        std::string longer(reinterpret_cast<const char*>(data), size);
        longer += std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6);
        FuzzInputFile file(reinterpret_cast<const std::uint8_t*>(longer.data()), longer.size(), ".long.jpg");
        if (CheckJpegComplete(file.path()) != kCodecOk) std::abort();
    }
    return 0;
}
