// Fuzz target of the JWC reader: the three header texts, the tables of text styles,
// group scales and states, the line, circle, text and point records with the string
// block, and the names. The bytes are the file, read once as a drawing and once in
// browse reading. The reader either reads within the bytes or raises an error of the
// library's streams or conversions; anything else escapes and fails.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cad/vendor/files/jwc_format.h"
#include "cad/vendor/files/wex_file_ctrl.h"
#include "cad/vendor/model/wex_canvas.h"
#include "cad/vendor/model/wex_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp ? tmp : "/tmp") + "/jwc_file_fuzz_" + std::to_string(::getpid()) + ".jwc";
    }();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    tallis::LibraryMode = true;
    for (const bool browse : {false, true}) {
        tallis::TWexFileCtrl ctrl;
        ctrl.isForBrows = browse;
        tallis::TWexCanvas canvas;
        try {
            tallis::ReadJwcFile(ctrl, path, canvas);
        } catch (const platform::vcl::Exception&) {
        }
    }
    std::remove(path.c_str());
    return 0;
}
