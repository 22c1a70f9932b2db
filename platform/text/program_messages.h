// What the small command-line programs (sxf-features, dxf-info, jww-info, pdf-to-sxf,
// cressel-check) say to their user, in one form and in Japanese: the help, a fault in the
// arguments, and a fault of the input as
//
//   <program>: <file>: <place>: <what>      (": <place>" left out when there is none)
//
// on standard error. Texts of the program are CP932 and turned into the terminal's UTF-8
// here; file names are written as the user gave them (they arrive as terminal text).
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace platform::text {

// The exit codes of the small programs.
inline constexpr int kExitWhole = 0;   // the input was read whole
inline constexpr int kExitFaults = 1;  // read with faults (what was read is printed), or not at all
inline constexpr int kExitUsage = 2;   // the arguments are wrong

struct ProgramText {
    const char* name;   // the program's name, "dxf-info"
    const char* usage;  // CP932, after "使い方: ": "dxf-info ファイル"
    const char* help;   // CP932: what it reads and prints and its exit codes, line by line
};

// One line of CP932 text on the stream, as UTF-8.
inline void PrintLine(std::FILE* out, std::string_view cp932) {
    std::fprintf(out, "%s\n", ToUtf8(cp932).c_str());
}

// The usage line and the help on standard output; kExitWhole.
inline int PrintHelp(const ProgramText& program) {
    PrintLine(stdout, std::string("使い方: ") + program.usage);
    PrintLine(stdout, program.help);
    return kExitWhole;
}

// "<program>: <what>" (when what is given), the usage line and where the help is, on
// standard error; kExitUsage.
inline int UsageFault(const ProgramText& program, std::string_view what = {}) {
    if (!what.empty()) PrintLine(stderr, std::string(program.name) + ": " + std::string(what));
    PrintLine(stderr, std::string("使い方: ") + program.usage);
    PrintLine(stderr, std::string("詳しくは ") + program.name + " --help を見てください");
    return kExitUsage;
}

// The start of a program's main: answers "--help" (or "-h") alone, an option other than
// `known`, and a number of other arguments other than `count` (or, with `orMore`, fewer
// than `count`). -1 when the arguments are right and the program goes on; else the exit
// code.
inline int CheckArguments(const ProgramText& program, int argc, char** argv, int count,
                          const char* known = nullptr, bool orMore = false) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return PrintHelp(program);
    int others = 0;
    for (int i = 1; i < argc; ++i) {
        if (known != nullptr && std::strcmp(argv[i], known) == 0) continue;
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return UsageFault(program, std::string("オプション ") + argv[i] + " はありません");
        ++others;
    }
    return others == count || (orMore && others > count) ? -1 : UsageFault(program);
}

// A fault of the input on standard error, after what standard output holds so far.
// `file` is terminal text, `place` and `what` CP932.
inline void ReportFault(const ProgramText& program, std::string_view file, std::string_view place,
                        std::string_view what) {
    std::fflush(stdout);
    std::string line = std::string(program.name) + ": " + std::string(file) + ": ";
    if (!place.empty()) line += ToUtf8(place) + ": ";
    line += ToUtf8(what);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A folder named where a file is read is said as a fault of that name: true then, and the
// program ends with kExitFaults (or goes on to its next file). `file` is terminal text.
inline bool ReportIfFolder(const ProgramText& program, const char* file) {
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(file), error)) return false;
    ReportFault(program, file, "", "ファイルではなくフォルダです");
    return true;
}

}  // namespace platform::text
