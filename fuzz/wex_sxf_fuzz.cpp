// Fuzz target of the vendor library's SXF reader: tables, composite curves, definitions
// and their placements, the sheet and the attribute ties, over the SXF engine. The first
// byte chooses the mode (even SFC, odd P21), the rest is the file. The reader either reads
// or answers 1; an error of the library's streams may pass; anything else escapes and fails.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_sxf.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/wex_sxf_fuzz_" + std::to_string(::getpid());
    }();
    const bool p21 = data[0] & 1;
    const std::string path = folder + (p21 ? ".p21" : ".sfc");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    tallis::LibraryMode = true;
    tallis::TWexFileCtrl ctrl;
    tallis::TWexCanvas canvas;
    try {
        tallis::ReadSxfFile(ctrl, path, canvas, 2, p21 ? tallis::fkP21 : tallis::fkSfc);
    } catch (const platform::vcl::Exception&) {
    }
    std::remove(path.c_str());
    return 0;
}
