// Small files for the readers' tests, in the test process's own temporary folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string TestFile(const std::string& name, const std::string& bytes) {
    const char* folder = std::getenv("TMPDIR");
    const std::string path = std::string(folder != nullptr && *folder ? folder : "/tmp") + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}
