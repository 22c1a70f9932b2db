// Fuzz target of the PDF-to-SXF library's BMP reader (every depth, bit fields, long
// headers, both run-length forms): any file reads or fails without touching memory
// outside the bitmap, and a bitmap that reads is valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cad/pdfimport/common/bitmap.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile file(data, size, ".bmp");
    Cwbmp bmp;
    if (bmp.LoadBmpFile(file.path().c_str(), 1, nullptr) == 0 && !bmp.IsValid()) std::abort();
    return 0;
}
