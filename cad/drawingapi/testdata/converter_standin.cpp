// Stands in for the family's outside converter programs, which do not exist here: it
// appends its arguments, one a line, to the file named by YARROW_STANDIN_LOG and exits
// with YARROW_STANDIN_EXIT (0 by default). Unless YARROW_STANDIN_NO_OUTPUT is set it
// writes its output: as the RK0 converter the RKZ beside its one argument, as the
// DXF/DWG converter (four arguments) the destination, its second. Outside a test (no
// YARROW_STANDIN_LOG) it converts nothing and fails, as no converter is installed.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* log = std::getenv("YARROW_STANDIN_LOG");
    if (log == nullptr) return 1;
    if (FILE* f = std::fopen(log, "a")) {
        for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
    }
    const char* exitCode = std::getenv("YARROW_STANDIN_EXIT");
    const int status = exitCode != nullptr ? std::atoi(exitCode) : 0;
    if (argc < 2 || std::getenv("YARROW_STANDIN_NO_OUTPUT") != nullptr) return status;
    std::string output;
    if (argc == 5) {
        output = argv[2];
    } else {
        output = argv[1];
        const std::size_t dot = output.rfind('.');
        output = (dot == std::string::npos ? output : output.substr(0, dot)) + ".RKZ";
    }
    if (FILE* f = std::fopen(output.c_str(), "wb")) {
        std::fputs(argv[1], f);
        std::fclose(f);
    }
    return status;
}
