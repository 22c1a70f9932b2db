/*
 * Wraps the photo and board checks in two C functions that answer with a number. A photo is opened
 * once as a trial, then read whole into memory, and the tamper check's result is mapped to the
 * returned code. A board's path is handed on unread.
 */
#include "desktop/photoauth/cressel/cressel.h"

#include <cstdio>
#include <string>

#include "desktop/photoauth/cressel/jpeg_tamper_check.h"
#include "desktop/photoauth/cressel/svg_board_check.h"
#include "platform/files/files.h"

namespace {

// Reads the whole file: 0, or the code of the step that failed.
int ReadWholeFile(const std::string& native, std::string* bytes) {
    std::FILE* file = std::fopen(native.c_str(), "rb");
    if (!file) return -203;
    int result = 0;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) != 0 || (size = std::ftell(file)) < 0 ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        result = -900;
    } else if (size == 0) {
        result = -204;
    } else {
        bytes->resize(static_cast<std::size_t>(size));
        if (std::fread(bytes->data(), 1, bytes->size(), file) != bytes->size()) result = -203;
    }
    // A failed close replaces the code set before it: a short read (-203) followed by a failed
    // close returns -206.
    if (std::fclose(file) != 0) result = -206;
    return result;
}

}  // namespace

// The library is built with hidden symbols; only these two leave it.
#define CRESSEL_EXPORT extern "C" __attribute__((visibility("default")))

CRESSEL_EXPORT std::int32_t CresselValue(const char* Path) {
    if (!Path) return -101;
    try {
        // A folder opens for reading here, not on Windows.
        if (!platform::files::FileExists(Path)) return -201;
        std::string native = platform::files::NativePath(Path);
        // A file that exists but cannot be opened ends here as -201; ReadWholeFile would give -203
        // for the same failure.
        std::FILE* probe = native.empty() ? nullptr : std::fopen(native.c_str(), "r");
        if (!probe || std::fclose(probe) != 0) return -201;
        std::string bytes;
        int result = ReadWholeFile(native, &bytes);
        if (result != 0) return result;
        return cressel::MapJpegResult(cressel::VerifyJpegTamperValues(cressel::AsPhoto(bytes)));
    } catch (...) {
        // Reached, for one, when the buffer for a very large photo cannot be allocated.
        return -900;
    }
}

CRESSEL_EXPORT std::int32_t JACIC_SVG_CheckHashValue(const char* Path) {
    if (!Path) return -101;
    return cressel::CheckSvgBoard(Path);
}
