// For tests only: a program that stands in for the inspection program and the installer.
// It appends one line to the file named by VT_STUB_LOG: its own file name, its current
// folder and its arguments, separated by tabs; then it ends with the exit code 0.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* log = std::getenv("VT_STUB_LOG");
    if (!log) return 0;
    std::FILE* out = std::fopen(log, "a");
    if (!out) return 1;
    char folder[PATH_MAX] = "";
    if (!getcwd(folder, sizeof folder)) folder[0] = '\0';
    std::fprintf(out, "%s\t%s", argv[0], folder);
    for (int i = 1; i < argc; ++i) std::fprintf(out, "\t%s", argv[i]);
    std::fprintf(out, "\n");
    std::fclose(out);
    return 0;
}
