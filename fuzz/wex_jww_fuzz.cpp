// Fuzz target of the vendor library's JWW reader: the head into the file parameters, the
// element list into figures (curves, solids and their merge, dimensions, image
// references), the block definitions and their insertions, and the enclosed images. The
// reader either reads within the bytes or raises an error of the library's streams (which
// the exports hand to the host as a failure); anything else escapes and fails.
#include <cstddef>
#include <cstdint>

#include "cad/wexformat/files/wex_jww.h"
#include "fuzz/wex_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzVendorFile(data, size, ".jww", [](tallis::TWexFileCtrl& Ctrl, const std::string& Path, tallis::TWexCanvas& Canvas) {
        tallis::ReadJwwFile(Ctrl, Path, Canvas);
    });
    return 0;
}
