// Small files for the readers' tests, in the test process's own scratch folder.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The folder below $TMPDIR that belongs to this test process: ctest runs the tests of one
// program in parallel processes, which must not write and read the same file names. It is
// made empty on first use and removed at exit.
inline const std::string& TestFolderPath() {
    struct Folder {
        std::string path;
        Folder() {
            const char* tmp = std::getenv("TMPDIR");
            path = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/brennick-" + std::to_string(getpid());
            std::error_code error;
            std::filesystem::remove_all(path, error);
            std::filesystem::create_directories(path, error);
        }
        ~Folder() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static const Folder folder;
    return folder.path;
}

inline std::string TestFile(const std::string& name, const std::string& bytes) {
    const std::string path = TestFolderPath() + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}
