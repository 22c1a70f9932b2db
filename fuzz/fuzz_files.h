// A fuzz input as a file, for readers that take only a path: written once per input into
// the process's temporary folder and removed with the object.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class FuzzInputFile {
public:
    FuzzInputFile(const std::uint8_t* data, std::size_t size, const char* extension) {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/fuzz-" +
                std::to_string(getpid()) + extension;
        if (FILE* f = std::fopen(path_.c_str(), "wb")) {
            if (size > 0) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    ~FuzzInputFile() { std::remove(path_.c_str()); }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;
    // A path of ASCII characters only, so the same in CP932 and on disk.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};
