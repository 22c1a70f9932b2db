// Where a benchmark run puts its scratch files: under TMPDIR (or /tmp when it is unset or
// empty), named by the benchmark and the process, so that runs side by side do not meet.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace vtbench {

// "<TMPDIR>/<stem>-<pid><suffix>".
inline std::string ScratchPath(std::string_view stem, std::string_view suffix = {}) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
    path += '/';
    path += stem;
    path += '-';
    path += std::to_string(getpid());
    path += suffix;
    return path;
}

// The same path, made as a folder (with its parents) if it is not there yet.
inline std::string ScratchFolder(std::string_view stem) {
    std::string folder = ScratchPath(stem);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace vtbench
