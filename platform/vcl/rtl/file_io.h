// Whole-file reads and writes for the run-time library's text files, on CP932 paths
// through platform/files (UTF-8 on disk, names found without regard to letter case).
// Errors are Windows error codes (2 file not found, 3 path not found, 5 access denied,
// 112 disk full, ...), as the Windows run-time reports them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::vcl {

// True when the path names an existing file (not a folder).
bool FileExists(const std::string& FileName);

// How a whole-file read or write ended.
enum class FileResult { Ok, OpenFailed, ReadFailed, WriteFailed };

// Reads the whole file into Bytes: OpenFailed when it cannot be opened (missing, a
// folder, no permission), ReadFailed when reading fails.
FileResult ReadFileBytes(const std::string& FileName, std::string& Bytes, std::uint32_t& Error);

// Writes Bytes as the whole file through a temporary file renamed into place, so that a
// failed write leaves the old file as it was. A read-only file is refused as Windows
// refuses it. OpenFailed when the file cannot be created or replaced, WriteFailed when
// the bytes do not fit on the disk.
FileResult WriteFileBytes(const std::string& FileName, std::string_view Bytes,
                          std::uint32_t& Error);

// A short text for an error code of the functions above.
std::string FileErrorText(std::uint32_t Error);

}  // namespace platform::vcl
