// Fuzz target of the vendor drawing file reader: the header with its tables of groups,
// layers, text styles and survey settings, the count table, the figure records of every
// kind and the trailer. The bytes are the file; linked databases are not followed. The
// reader either reads within the bytes or raises an error of the library's streams
// (which the exports hand to the host as a failure); anything else escapes and fails.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/files/wex_format.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/wex_file_fuzz_" + std::to_string(::getpid()) + ".wex";
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tallis::LibraryMode = true;
    tallis::TWexFileCtrl ctrl;
    tallis::TWexCanvas canvas;
    try {
        tallis::ReadWexFile(ctrl, path, canvas, 2);
    } catch (const platform::vcl::Exception&) {
    }
    std::remove(path.c_str());
    return 0;
}
