// Fuzz target of the installed-face index's reading of a font file: the collection
// header, each face's table directory, its OS/2 flags and its name records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cad/converters/pdf/font_face_to_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> entries;
    ParseFontFaces(data, size, "fuzz.ttf", 1041, entries);
    for (const std::string& e : entries) {
        // Every entry has its family, the line feed and the five fields after it.
        if (e.find('\n') == std::string::npos || e.empty() || e.back() != ';') std::abort();
    }
    return 0;
}
