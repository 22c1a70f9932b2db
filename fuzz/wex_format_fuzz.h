// The frame the vendor library's file readers are fuzzed in: each read of the input file
// runs in a library session (no message box, no dialog) on a fresh file control and
// container, once as a drawing and once in browse reading; only the library's own errors
// are caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/model/wex_canvas.h"
#include "cad/wexformat/model/wex_settings.h"
#include "fuzz/fuzz_files.h"

template <class Read>
void FuzzVendorFile(const std::uint8_t* Data, std::size_t Size, const char* Extension, Read&& ReadFile) {
    const FuzzInputFile file(Data, Size, Extension);
    tallis::LibraryMode = true;
    for (const bool browse : {false, true}) {
        tallis::TWexFileCtrl ctrl;
        ctrl.isForBrows = browse;
        tallis::TWexCanvas canvas;
        try {
            ReadFile(ctrl, file.path(), canvas);
        } catch (const platform::vcl::Exception&) {
        }
    }
}
