// cressel-check: prints the hash check's result for each file named, as the photo checker
// would get it ("PATH<TAB>RESULT"): boards (".svg") through JACIC_SVG_CheckHashValue, any
// other file through CresselValue. Paths are taken as the terminal gives them (UTF-8).
#include <cstdio>
#include <string>

#include "desktop/photoauth/cressel/cressel.h"
#include "platform/text/text.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cressel-check FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::string path = platform::text::Utf8ToCp932(argv[i]);
        std::string lower;
        for (char c : path) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        bool board = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".svg") == 0;
        std::int32_t result =
            board ? JACIC_SVG_CheckHashValue(path.c_str()) : CresselValue(path.c_str());
        std::printf("%s\t%d\n", argv[i], static_cast<int>(result));
    }
    return 0;
}
