// For tests only: the surroundings of a start from a medium. A scratch folder holds the
// user's own temporary, runtime and config folders (so the work folder, named mutexes,
// window titles and the registry are the test's alone), a log that the stand-in program
// writes to, and helpers for fixture files and packs.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop/launch/pack/gastrell_api.h"
#include "platform/files/test_folder.h"

namespace launchtest {

namespace fs = std::filesystem;

inline void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of a built program or library, runnable.
inline void CopyProgram(const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all, fs::perm_options::add);
}

// The files directly in a folder and below it, relative, sorted.
inline std::vector<std::string> TreeOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        names.push_back(fs::relative(it->path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Waits up to `seconds` for the condition.
template <class Condition>
bool WaitFor(Condition condition, int seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// One line of the stand-in program's log: its file, its current folder, its arguments.
struct StubRun {
    std::string program;
    std::string folder;
    std::vector<std::string> arguments;
};

class LaunchEnvironment {
public:
    explicit LaunchEnvironment(const char* tag)
        : folder_(tag),
          root(folder_.path() + "/"),
          tmp_("TMPDIR", (root + "tmp").c_str()),
          runtime_("XDG_RUNTIME_DIR", (root + "run").c_str()),
          config_("XDG_CONFIG_HOME", (root + "config").c_str()),
          log_("VT_STUB_LOG", (root + "stub.log").c_str()) {
        for (const char* sub : {"tmp", "run", "config"}) fs::create_directories(root + sub);
        chmod((root + "tmp").c_str(), 0700);
    }

    std::vector<StubRun> StubRuns() const {
        std::vector<StubRun> runs;
        std::istringstream lines(ReadFile(root + "stub.log"));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::size_t start = 0;
            for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
                fields.push_back(line.substr(start, tab - start));
            fields.push_back(line.substr(start));
            runs.push_back({fields[0], fields[1], {fields.begin() + 2, fields.end()}});
        }
        return runs;
    }

private:
    platform::files::TestFolder folder_;

public:
    const std::string root;

private:
    platform::files::ScopedEnv tmp_, runtime_, config_, log_;
};

}  // namespace launchtest
