// Fuzz target of CFF programs: the structures, charsets, encodings (the program's own and
// a PDF base encoding) and every charstring through the Type 2 and Type 1 interpreters,
// then every code placed.
#include <cstddef>
#include <cstdint>

#include "cad/pdfimport/fonts/cfffnt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 24) return 0;
    for (const int base : {0, 1}) {
        Ccfffnt font;
        font.SetBaseEncoding(base);
        if (font.readfrommem(data, static_cast<int>(size)) < 0) continue;
        for (int code = 0; code < 300; ++code) {
            Cfigreggon figure;
            int notFound = 0;
            font.codetopath(code, &figure, 10, 20, 12, 45, 1, &notFound);
        }
        Cfigreggon figure;
        font.nametopath("A", &figure, 0, 0, 12, 0, 1);
    }
    return 0;
}
