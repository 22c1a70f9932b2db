// Fuzz target of the vendor library's JWW reader: the head into the file parameters, the
// element list into figures (curves, solids and their merge, dimensions, image
// references), the block definitions and their insertions, and the enclosed images. The
// reader either reads within the bytes or raises an error of the library's streams (which
// the exports hand to the host as a failure); anything else escapes and fails.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cad/vendor/files/wex_file_ctrl.h"
#include "cad/vendor/files/wex_jww.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/wex_jww_fuzz_" + std::to_string(::getpid()) + ".jww";
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tallis::LibraryMode = true;
    tallis::TWexFileCtrl ctrl;
    tallis::TWexCanvas canvas;
    try {
        tallis::ReadJwwFile(ctrl, path, canvas);
    } catch (const platform::vcl::Exception&) {
    }
    std::remove(path.c_str());
    return 0;
}
