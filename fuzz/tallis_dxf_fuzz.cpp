// Fuzz target of the vendor library's DXF reader: any bytes as a DXF file, through the
// header, the layer table, blocks with their insertions and dimensions, and every entity
// kind. The reader stays within the bytes, bounds what insertions place, and answers a
// code; an error of the library's streams is the one thing it may raise.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cad/vendor/files/wex_dxf.h"
#include "cad/vendor/files/wex_file_ctrl.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/tallis_dxf_fuzz_" + std::to_string(::getpid()) +
               ".dxf";
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tallis::LibraryMode = true;
    tallis::TWexFileCtrl ctrl;
    tallis::TWexCanvas canvas;
    std::int32_t result = -1;
    try {
        result = tallis::ReadDxfFile(ctrl, path, canvas);
    } catch (const platform::vcl::Exception&) {
        result = 0;
    }
    std::remove(path.c_str());
    if (result != 0 && result != 1 && result != 3) std::abort();
    return 0;
}
