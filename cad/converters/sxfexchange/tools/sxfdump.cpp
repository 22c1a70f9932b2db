// sxfdump [-p] [-e] [-m] [-i] [-a N] [--sfc|--p21] FILE: the callback stream of reading an SXF file
// through the exchange. -p asks for the pieces of every feature, -e for end markers, -m for
// the members of composite curves and symbols, -i prints feature ids, -a N aborts once N
// records were reported. Exit status 1 when the file does not open or read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/converters/sxfexchange/tools/sxf_dump.h"

int main(int argc, char** argv) {
    cad::sxfexchange::dump::DumpOptions options;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-p") {
            options.featureAnswer |= kQoSxfWantPieces;
        } else if (a == "-e") {
            options.featureAnswer |= kQoSxfWantEndMarker;
        } else if (a == "-m") {
            options.assemblyAnswer |= kQoSxfWantMembers;
        } else if (a == "-i") {
            options.ids = true;
        } else if (a == "-a" && i + 1 < argc) {
            options.abortAfter = std::atoi(argv[++i]);
        } else if (a == "--sfc") {
            options.mode = 1;
        } else if (a == "--p21") {
            options.mode = 2;
        } else {
            path = argv[i];
        }
    }
    if (path == nullptr) {
        std::fprintf(stderr, "usage: sxfdump [-p] [-e] [-m] [-i] [-a N] [--sfc|--p21] FILE\n");
        return 2;
    }
    const std::string out = cad::sxfexchange::dump::DumpSxfFile(path, options);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return out.find("\nread 1 ") != std::string::npos || out.rfind("read 1 ", 0) == 0 ? 0 : 1;
}
