// Writes a zip archive entry by entry, as the system's archives are laid out: a local
// header (version 20, flags 0) with the name and the data, no data descriptor; then one
// central header per entry in the same order (made by version 20, the caller's DOS
// attributes) and the end record. Names are stored as the caller gives them (CP932 with
// the separators the caller chose); the UTF-8 flag is never set.
//
// A file's data are deflated (raw deflate, zlib's default level, window bits -15, memory
// level 8, default strategy) while they are read, a buffer at a time; when the deflated
// form is not shorter than the file, the entry is rewritten as stored. The local header
// is written first with the CRC 0xFFFFFFFF and patched in place when the data are done.
// Memory stays bounded whatever the size of a file.
//
// Nothing is written that the 32-bit fields cannot hold: a file of 4 GiB or more, an
// archive that would reach 4 GiB and a 65536th entry give TooLarge or TooManyEntries and
// leave the archive incomplete. The caller writes to a temporary file and moves a
// finished archive into place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/zip_records.h"

namespace platform::zip {

struct EntryStamp {
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t externalAttributes = 0;  // Windows' file attribute bits
};

class ArchiveWriter {
public:
    ArchiveWriter() = default;
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Creates or truncates the archive file (CP932 path).
    ZipError Create(std::string_view path);

    // An entry without data: a folder (its name ends with a separator) or an empty file:
    // method 0, CRC 0, both sizes 0.
    ZipError AddEmpty(std::string_view name, const EntryStamp& stamp);

    // A file of `size` bytes read from the descriptor's start. A file that no longer
    // holds `size` bytes gives ReadFailed. DeflateFailed means the entry was stored
    // because the deflater failed; the archive is still sound and may be finished.
    ZipError AddFile(std::string_view name, const EntryStamp& stamp, int sourceFd,
                     std::uint64_t size);

    // Writes the central directory and the end record and closes the file.
    ZipError Finish();

    std::size_t EntryCount() const { return central_.size(); }

private:
    struct Central {
        CentralDirHeader header;
        std::string name;
    };
    ZipError BeginEntry(std::string_view name, const EntryStamp& stamp, ZipHeader& local);
    // The records with their names, appended at the end of the archive.
    ZipError WriteZipHeader(const ZipHeader& header, std::string_view name);
    ZipError WriteCentralDirHeader(const CentralDirHeader& header, std::string_view name);
    ZipError WriteEndCentDirHeader(const EndCentDirHeader& record);
    ZipError WriteAt(std::uint64_t offset, const void* data, std::size_t size);
    ZipError Append(const void* data, std::size_t size);
    ZipError WriteStored(int sourceFd, std::uint64_t size, std::uint32_t& crc);
    // Deflates into the archive; `fits` false when the result would not be shorter.
    ZipError WriteDeflated(int sourceFd, std::uint64_t size, std::uint32_t& crc,
                           std::uint64_t& written, bool& fits);

    int fd_ = -1;
    std::uint64_t end_ = 0;
    std::vector<Central> central_;
    std::vector<unsigned char> in_;
    std::vector<unsigned char> out_;
};

}  // namespace platform::zip
