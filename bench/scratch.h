// Where a benchmark run puts its scratch files: under TMPDIR (or /tmp when it is unset or
// empty), named by the benchmark and the process, so that runs side by side do not meet.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The folders made by ScratchFolder, removed with all they hold when the process that
// made them ends normally: a benchmark run must not leave hundreds of megabytes behind.
// Kept through atexit rather than a static with a destructor, which would make the compiler
// declare __dso_handle before a header of the platform layer declares it.
struct ScratchFolders {
    pid_t owner = getpid();
    std::vector<std::string> folders;

    static ScratchFolders& Instance() {
        static ScratchFolders* all = [] {
            auto* made = new ScratchFolders;
            std::atexit([] {
                ScratchFolders& kept = Instance();
                // A forked child that exits leaves its parent's folders alone.
                if (getpid() != kept.owner) return;
                for (const std::string& f : kept.folders) {
                    std::error_code ignored;
                    std::filesystem::remove_all(f, ignored);
                }
            });
            return made;
        }();
        return *all;
    }
    static void Add(const std::string& folder) {
        ScratchFolders& all = Instance();
        for (const std::string& f : all.folders)
            if (f == folder) return;
        all.folders.push_back(folder);
    }
};

// The same path, made as a folder (with its parents) if it is not there yet, and removed
// when the process ends.
inline std::string ScratchFolder(std::string_view stem) {
    std::string folder = ScratchPath(stem);
    std::filesystem::create_directories(folder);
    ScratchFolders::Add(folder);
    return folder;
}

}  // namespace vtbench
