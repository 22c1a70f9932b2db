// Fuzz target of Type 1 programs: the reading layer (the tokens up to "eexec", the
// encrypted part and the charstrings in it, "RD" after a length), then the whole program
// read into outlines through the charstring interpreter, and every code placed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/pdfimport/fonts/typeonefnt.h"

namespace {

void ReadLayer(const std::uint8_t* data, std::size_t size) {
    Ctoread reader(data, size);
    int length = 0;
    const char* token = nullptr;
    do {
        token = reader.GetToken(nullptr, &length);
        if (static_cast<std::size_t>(length) != std::strlen(token) && std::memchr(token, 0, length) == nullptr) std::abort();
    } while (length > 0 && std::strcmp(token, "eexec") != 0);
    reader.SkipWhitespace();
    std::vector<unsigned char> plain;
    if (t1_readeexec(&reader, &plain) < 0) return;
    Ctoread inner(plain.data(), plain.size());
    long previous = -1;
    for (;;) {
        token = inner.GetToken(nullptr, &length);
        if (length == 0) break;
        if (std::strcmp(token, "RD") == 0 && previous >= 0 && inner.SkipByte() == 0) {
            std::vector<unsigned char> bytes;
            for (int lenIV : {-1, 0, 4})
                if (t1_readcharstring(&inner, static_cast<std::size_t>(previous), lenIV, &bytes) == 0) break;
        }
        char* end = nullptr;
        previous = std::strtol(token, &end, 10);
        if (*end != '\0' || previous < 0) previous = -1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadLayer(data, size);
    Ctypeonefnt font;
    if (font.readfrommem(data, static_cast<int>(size)) < 0) return 0;
    for (int code = 0; code < 257; ++code) {
        Cfigreggon figure;
        int notFound = 0;
        font.codetopath(code, &figure, 10, 20, 12, 30, 1, &notFound);
    }
    Cfigreggon figure;
    font.nametopath("A", &figure, 0, 0, 12, 0, 1);
    return 0;
}
