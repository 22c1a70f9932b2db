// Reads zip archives of any producer, driven by the central directory: the end record is
// searched backwards from the end (a comment or trailing bytes may follow it), every entry
// is taken from its central header (sizes, CRC and method there, so entries written with
// data descriptors read whole), and each local header is only checked and skipped.
//
// - Stored (0) and deflated (8) entries are read; other methods, encrypted entries,
//   ZIP64 archives and archives split over disks are refused with their own error.
// - Data are streamed a buffer at a time: nothing is allocated by a size the archive
//   gives. An entry's data must lie before the central directory, must inflate to
//   exactly the size given, and must have the CRC given.
// - An archive whose entries share bytes (a local header named by several entries), or
//   whose entries are said to unpack to more than deflate can make of its size, is
//   refused at opening.
// - Names become CP932: UTF-8 when the entry says so (flag bit 11, or the Unicode path
//   extra field whose CRC matches the stored name), or when an archive made on Unix or
//   macOS holds a name that is valid UTF-8 beyond ASCII; otherwise the bytes are taken as
//   CP932, as a Japanese Windows stores them. "\" separates as "/" does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/zip_records.h"

namespace platform::zip {

struct Entry {
    CentralDirHeader header;
    std::string storedName;  // the name's bytes as the archive holds them
    std::string name;        // the name in CP932, separators as stored
    // The name ends with a separator (a folder entry).
    bool IsFolder() const;
};

class ArchiveReader {
public:
    ArchiveReader() = default;
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens the archive (CP932 path) and reads its central directory.
    ZipError Open(std::string_view path);
    const std::vector<Entry>& Entries() const { return entries_; }
    std::uint64_t ArchiveSize() const { return size_; }

    // Streams the entry's bytes to the sink, which returns false to stop (WriteFailed).
    // Checks the local header, the method, the inflation, the size and the CRC; bytes
    // already handed to the sink when a check fails are the caller's to throw away.
    using Sink = std::function<bool(const unsigned char* data, std::size_t size)>;
    ZipError Read(const Entry& entry, const Sink& sink) const;

    // The entry's bytes as a file at `path` (CP932): a failed entry leaves no file, and an
    // older file of that name is replaced only by a complete one (written to a temporary
    // name beside it and renamed). An existing read-only file is not replaced
    // (WriteFailed), as Windows would not open it for writing.
    ZipError ExtractToFile(const Entry& entry, std::string_view path) const;

private:
    ZipError ReadDirectory();
    // The end record, searched backwards from the end of the file.
    ZipError ReadEndCentDirHeader(EndCentDirHeader& record);
    // One central header with its name, extra and comment, from the directory's bytes at
    // `at`, which moves past it.
    ZipError ReadCentralDirHeader(const std::vector<unsigned char>& directory, std::size_t& at, Entry& entry);
    // The entry's local header, checked; where its data start.
    ZipError ReadZipHeader(const Entry& entry, std::uint64_t& dataAt) const;
    // No two entries share bytes, and what they are said to unpack to is within what
    // the archive's size allows.
    ZipError CheckExtents() const;

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t directoryStart_ = 0;
    std::vector<Entry> entries_;
};

// The entry name as a relative path with "/" separators (a folder's keeps its closing
// "/"), or nothing when it would leave the folder it is unpacked into: a name that
// begins with a separator, holds a ":" (a drive or a stream) or a NUL, or has a ".."
// component. "." components are dropped.
std::optional<std::string> SafeRelativeName(std::string_view name);

struct UnpackResult {
    ZipError error = ZipError::Ok;
    std::string failedName;          // the entry that failed, when one did
    std::vector<std::string> files;  // the files written, full CP932 paths, in archive order
};

// Calls the callback after each file is written: the entry and the path written.
using UnpackCallback = std::function<void(const Entry& entry, const std::string& path)>;

// Unpacks every entry into `folder` (an existing folder, CP932): folder entries become
// folders (an existing one counts as made), file entries files, with their parent
// folders made as needed. The whole archive is refused, before anything is written,
// when one of its names is unsafe, unless `skipUnsafeNames` is set: then only those
// entries are passed over and nothing is written for them. A folder below `folder` that
// is a symbolic link is never written through. The first failing entry ends the
// unpacking; what was written before stays. Paths are `folder` joined with the safe name
// ("/" separators).
UnpackResult Unpack(const ArchiveReader& archive, std::string_view folder,
                    const UnpackCallback& onFile = {}, bool skipUnsafeNames = false);

}  // namespace platform::zip
