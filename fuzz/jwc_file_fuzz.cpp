// Fuzz target of the JWC reader: the three header texts, the tables of text styles,
// group scales and states, the line, circle, text and point records with the string
// block, and the names. The reader either reads within the bytes or raises an error of
// the library's streams or conversions; anything else escapes and fails.
#include "cad/wexformat/files/jwc_format.h"
#include "fuzz/wex_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzVendorFile(data, size, ".jwc", [](tallis::TWexFileCtrl& Ctrl, const std::string& Path, tallis::TWexCanvas& Canvas) {
        tallis::ReadJwcFile(Ctrl, Path, Canvas);
    });
    return 0;
}
