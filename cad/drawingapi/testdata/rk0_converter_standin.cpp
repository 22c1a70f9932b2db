// Stands in for the family's RK0 converter program: appends its arguments, one a line,
// to the file named by YARROW_STANDIN_LOG, and writes the RKZ beside its argument unless
// YARROW_STANDIN_NO_OUTPUT is set.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (const char* log = std::getenv("YARROW_STANDIN_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
            std::fclose(f);
        }
    }
    if (argc < 2 || std::getenv("YARROW_STANDIN_NO_OUTPUT") != nullptr) return 0;
    std::string rkz = argv[1];
    const std::size_t dot = rkz.rfind('.');
    rkz = (dot == std::string::npos ? rkz : rkz.substr(0, dot)) + ".RKZ";
    if (FILE* f = std::fopen(rkz.c_str(), "wb")) std::fclose(f);
    return 0;
}
