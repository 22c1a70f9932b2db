// Fuzz target of the reader of the old vendor drawing generation: the fixed header, the
// survey settings, the twelve counted sections of figure records and the bookmarks.
// Missing images are skipped without asking. The reader either reads within the bytes
// or raises an error of the library's streams or conversions (which the exports hand to
// the host as a failure); anything else escapes and fails.
#include "cad/wexformat/files/wex_old_format.h"
#include "fuzz/wex_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzVendorFile(data, size, ".wex", [](tallis::TWexFileCtrl& Ctrl, const std::string& Path, tallis::TWexCanvas& Canvas) {
        tallis::ReadOldWexFile(Ctrl, Path, Canvas, 2);
    });
    return 0;
}
