// Fuzz target of the PDF-to-SXF library's Sun raster and Sun icon readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cad/pdfimport/common/bitmap.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInputFile file(data, size, ".sun");
    Cwbmp raster;
    if (raster.LoadSunRasterFile(file.path().c_str()) == 0 && !raster.IsValid()) std::abort();
    Cwbmp icon;
    if (icon.LoadSunIconFile(file.path().c_str()) == 0 && !icon.IsValid()) std::abort();
    return 0;
}
