// Fuzz target of the vendor library's JWW reader: the head into the file parameters, the
// element list into figures (curves, solids and their merge, dimensions, image
// references), the block definitions and their insertions, and the enclosed images. The
// reader either reads within the bytes or raises an error of the library's streams (which
// the exports hand to the host as a failure); anything else escapes and fails.
#include <cstddef>
#include <cstdint>

#include "cad/vendor/files/wex_file_ctrl.h"
#include "cad/vendor/files/wex_jww.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_settings.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input(data, size, ".jww");
    tallis::LibraryMode = true;
    tallis::TWexFileCtrl ctrl;
    tallis::TWexCanvas canvas;
    try {
        tallis::ReadJwwFile(ctrl, input.path(), canvas);
    } catch (const platform::vcl::Exception&) {
    }
    return 0;
}
