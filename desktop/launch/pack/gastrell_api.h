// The interface of the pack library Gastrell: three exports looked up by name, their
// parameter record, the progress callback and the result codes. The record and the
// callback pass only between the system's own programs, so they use native pointers.
#pragma once

#include <cstdint>

// Paths are CP932 texts owned by the caller.
struct TPackParams {
    // CompressionFiles: the tag written into the pack; the readers: the tag the pack must
    // carry. NUL-terminated, at most 19 characters.
    char Name[20];
    // CompressionFiles: the list file; the readers: the pack file.
    const char* SourceFile;
    // CompressionFiles: the packing root; ExtractFiles: the output folder. Both end with a
    // separator.
    const char* Folder;
    // CompressionFiles: the pack file to write; unused otherwise.
    const char* TargetFile;
};

// Called every 102,400 counted bytes with the current entry's name, the running count
// and the operation's total, and once more at the end with an empty name. 0 cancels.
using PackProgressCallback = std::int32_t (*)(const char* Name, std::int32_t Done,
                                              std::int32_t Total, std::intptr_t User);

// Results of the three exports.
inline constexpr std::int32_t kPackOk = 0;
inline constexpr std::int32_t kPackBadMagic = 1;       // magic or caller tag mismatch
inline constexpr std::int32_t kPackOldVersion = 2;     // a version byte below 100
inline constexpr std::int32_t kPackCancelled = 3;
inline constexpr std::int32_t kPackFileMissing = 4;    // a listed file, or the pack
inline constexpr std::int32_t kPackListMissing = 5;
inline constexpr std::int32_t kPackDamaged = 6;
inline constexpr std::int32_t kPackCannotOpen = 100;   // a file cannot be created or opened

extern "C" {
using CompressionFilesProc = std::int32_t (*)(TPackParams*, PackProgressCallback, std::intptr_t);
using GetExtractFilesSizeProc = std::int32_t (*)(TPackParams*, std::int32_t*);
using ExtractFilesProc = std::int32_t (*)(TPackParams*, PackProgressCallback, std::intptr_t);
}
