// Fuzz target of the vendor library's DXF reader: any bytes as a DXF file, through the
// header, the layer table, blocks with their insertions and dimensions, and every entity
// kind. The reader stays within the bytes, bounds what insertions place, and answers
// one of its codes; an error of the library's streams is the one thing it may raise.
#include <cstdlib>

#include "cad/wexformat/files/wex_dxf.h"
#include "fuzz/wex_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzVendorFile(data, size, ".dxf",
                   [](tallis::TWexFileCtrl& Ctrl, const std::string& Path, tallis::TWexCanvas& Canvas) {
                       const std::int32_t result = tallis::ReadDxfFile(Ctrl, Path, Canvas);
                       if (result != 0 && result != 1 && result != 3) std::abort();
                   });
    return 0;
}
