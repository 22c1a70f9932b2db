// For tests only: whole files as bytes, read and written through the files tools.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "desktop/common/files/file_tools.h"
#include "platform/files/files.h"

inline std::string ReadTestFile(const std::string& path) {
    vcl::TMemoryStream stream;
    LoadFileToStream(path, stream);
    return std::string(stream.Memory(), static_cast<size_t>(stream.GetSize()));
}

inline void WriteTestFile(const std::string& path, const std::string& bytes = "x") {
    ASSERT_EQ(platform::files::WriteFileAtomic(path, bytes), platform::files::FileError::Ok)
        << path;
}

// The bytes written as hex pairs ("0a1b...").
inline std::string FromTestHex(std::string_view hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}
