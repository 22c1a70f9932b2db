/*
 * Streams entries into an archive through one descriptor, keeping their central headers in memory
 * until the end. Append writes at `end_` and moves it only when the whole piece is written, while
 * WriteAt leaves it alone, which lets a finished entry patch its local header. An entry passes
 * BeginEntry, which checks the limits and notes the offset, then writes its local header and data,
 * and last copies its sizes and CRC into `central_`. Create has to come first; Finish turns
 * `central_` into the directory and closes the file.
 */
#include "platform/zip/zip_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

#include "platform/files/files.h"

namespace platform::zip {

namespace {

// The size of both `in_` and `out_`, so 700000 bytes are read as 262144, 262144 and 175712. It
// also has to fit zlib's uInt counts.
constexpr std::size_t kBufferSize = 256 * 1024;

// pread until `size` bytes or the end of the file; the count read, -1 on an error.
ssize_t ReadFull(int fd, unsigned char* buffer, std::size_t size, std::uint64_t offset) {
    // pread leaves the descriptor's own position alone, so AddFile can read the source twice, once
    // to deflate and again to store, without seeking.
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

}  // namespace

// Only closes: without Finish the file on disk has no central directory.
ArchiveWriter::~ArchiveWriter() {
    if (fd_ >= 0) ::close(fd_);
}

ZipError ArchiveWriter::Create(std::string_view path) {
    // A writer can be reused: an archive still open is closed without its directory, and the
    // entries and offset start afresh.
    if (fd_ >= 0) ::close(fd_);
    central_.clear();
    end_ = 0;
    const std::string native = files::NativePath(path);
    fd_ = native.empty() ? -1 : ::open(native.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ < 0 ? ZipError::CannotOpen : ZipError::Ok;
}

ZipError ArchiveWriter::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure too, or the loop could spin without progress.
        if (put <= 0) return ZipError::WriteFailed;
        done += static_cast<std::size_t>(put);
    }
    return ZipError::Ok;
}

ZipError ArchiveWriter::Append(const void* data, std::size_t size) {
    // Checked before writing, so a refused piece leaves the file and `end_` as they were. This
    // also keeps the 32-bit casts in Finish within range.
    if (end_ + size > kMaxSize) return ZipError::TooLarge;
    const ZipError error = WriteAt(end_, data, size);
    if (error == ZipError::Ok) end_ += size;
    return error;
}

ZipError ArchiveWriter::WriteZipHeader(const ZipHeader& header, std::string_view name) {
    const auto fixed = EncodeZipHeader(header);
    if (ZipError error = Append(fixed.data(), fixed.size()); error != ZipError::Ok) return error;
    return Append(name.data(), name.size());
}

ZipError ArchiveWriter::WriteCentralDirHeader(const CentralDirHeader& header, std::string_view name) {
    const auto fixed = EncodeCentralDirHeader(header);
    if (ZipError error = Append(fixed.data(), fixed.size()); error != ZipError::Ok) return error;
    return Append(name.data(), name.size());
}

ZipError ArchiveWriter::WriteEndCentDirHeader(const EndCentDirHeader& record) {
    const auto fixed = EncodeEndCentDirHeader(record);
    return Append(fixed.data(), fixed.size());
}

ZipError ArchiveWriter::BeginEntry(std::string_view name, const EntryStamp& stamp, ZipHeader& local) {
    // Also the answer after Finish, which resets `fd_` to -1.
    if (fd_ < 0) return ZipError::CannotOpen;
    if (central_.size() >= kMaxEntries) return ZipError::TooManyEntries;
    if (name.size() > 0xFFFF) return ZipError::BadHeader;
    local.dosTime = stamp.dosTime;
    local.dosDate = stamp.dosDate;
    local.nameLength = static_cast<std::uint16_t>(name.size());
    Central entry;
    entry.name = std::string(name);
    entry.header.externalAttributes = stamp.externalAttributes;
    if (end_ > kMaxSize) return ZipError::TooLarge;
    // The local header will start at `end_`, so BeginEntry has to run before WriteZipHeader moves
    // it.
    entry.header.localHeaderOffset = static_cast<std::uint32_t>(end_);
    central_.push_back(std::move(entry));
    return ZipError::Ok;
}

ZipError ArchiveWriter::AddEmpty(std::string_view name, const EntryStamp& stamp) {
    ZipHeader local;
    local.method = kMethodStored;
    if (ZipError error = BeginEntry(name, stamp, local); error != ZipError::Ok) return error;
    if (ZipError error = WriteZipHeader(local, name); error != ZipError::Ok) return error;
    // BeginEntry put this entry last in `central_`. The attributes and offset it set there must
    // survive the copy.
    CopyToCentralDirHeader(local, central_.back().header);
    return ZipError::Ok;
}

ZipError ArchiveWriter::WriteStored(int sourceFd, std::uint64_t size, std::uint32_t& crc) {
    crc = 0;
    in_.resize(kBufferSize);
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, size - done));
        const ssize_t got = ReadFull(sourceFd, in_.data(), want, done);
        // A short count means that the source ended before `size`; going on would leave the entry
        // shorter than its header says.
        if (got != static_cast<ssize_t>(want)) return ZipError::ReadFailed;
        crc = Crc32(crc, in_.data(), want);
        if (ZipError error = Append(in_.data(), want); error != ZipError::Ok) return error;
        done += want;
    }
    return ZipError::Ok;
}

ZipError ArchiveWriter::WriteDeflated(int sourceFd, std::uint64_t size, std::uint32_t& crc,
                                      std::uint64_t& written, bool& fits) {
    crc = 0;
    written = 0;
    fits = false;
    z_stream stream{};
    // Negative window bits select raw deflate, without the zlib header and checksum that a zip
    // entry does not carry.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return ZipError::DeflateFailed;
    in_.resize(kBufferSize);
    out_.resize(kBufferSize);
    ZipError result = ZipError::Ok;
    std::uint64_t done = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // The buffer is refilled only when zlib has used it up, because next_in points into it.
        if (stream.avail_in == 0 && done < size) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, size - done));
            const ssize_t got = ReadFull(sourceFd, in_.data(), want, done);
            if (got != static_cast<ssize_t>(want)) {
                result = ZipError::ReadFailed;
                break;
            }
            crc = Crc32(crc, in_.data(), want);
            done += want;
            stream.next_in = in_.data();
            stream.avail_in = static_cast<uInt>(want);
        }
        stream.next_out = out_.data();
        stream.avail_out = static_cast<uInt>(out_.size());
        // Z_FINISH starts once the last piece has been read and is repeated until Z_STREAM_END, as
        // the remaining output may need more than one buffer.
        rc = deflate(&stream, done == size ? Z_FINISH : Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            result = ZipError::DeflateFailed;
            break;
        }
        // Tested before the append, so the deflated bytes in the archive stay below `size`. "abc"
        // gives 5 bytes against 3 and stops here with `fits` false and the result Ok.
        const std::size_t produced = out_.size() - stream.avail_out;
        // Not shorter than the file: the entry is stored instead.
        if (written + produced >= size) break;
        if (ZipError error = Append(out_.data(), produced); error != ZipError::Ok) {
            result = error;
            break;
        }
        written += produced;
        if (rc == Z_STREAM_END) fits = true;
    }
    deflateEnd(&stream);
    return result;
}

ZipError ArchiveWriter::AddFile(std::string_view name, const EntryStamp& stamp, int sourceFd,
                                std::uint64_t size) {
    if (size == 0) return AddEmpty(name, stamp);
    // Comes before the cast to 32 bits and before BeginEntry, so a refused file adds nothing to
    // `central_`.
    if (size >= kMaxSize) return ZipError::TooLarge;
    ZipHeader local;
    local.method = kMethodDeflated;
    local.uncompressedSize = static_cast<std::uint32_t>(size);
    if (ZipError error = BeginEntry(name, stamp, local); error != ZipError::Ok) return error;
    const std::uint64_t headerAt = end_;
    local.crc32 = 0xFFFFFFFFu;
    if (ZipError error = WriteZipHeader(local, name); error != ZipError::Ok) return error;
    const std::uint64_t dataAt = end_;

    std::uint32_t crc = 0;
    std::uint64_t written = 0;
    bool fits = false;
    ZipError result = WriteDeflated(sourceFd, size, crc, written, fits);
    // A deflater failure falls through to storing, since the source can still be read; read and
    // write errors end the entry.
    if (result != ZipError::Ok && result != ZipError::DeflateFailed) return result;
    if (fits) {
        local.compressedSize = static_cast<std::uint32_t>(written);
    } else {
        // Back to the start of the data: the stored bytes replace what was deflated.
        end_ = dataAt;
        // Moving `end_` back makes Append overwrite the deflated bytes; the cut removes them from
        // the file as well. WriteStored then computes the CRC anew, because the deflate pass may
        // have stopped partway.
        if (::ftruncate(fd_, static_cast<off_t>(dataAt)) != 0) return ZipError::WriteFailed;
        if (ZipError error = WriteStored(sourceFd, size, crc); error != ZipError::Ok) return error;
        local.method = kMethodStored;
        local.compressedSize = static_cast<std::uint32_t>(size);
    }
    local.crc32 = crc;
    const auto patched = EncodeZipHeader(local);
    // Only the fixed part is rewritten, through WriteAt, so the name behind it and `end_` stay
    // untouched.
    if (ZipError error = WriteAt(headerAt, patched.data(), patched.size()); error != ZipError::Ok)
        return error;
    CopyToCentralDirHeader(local, central_.back().header);
    // Still DeflateFailed when the deflater failed, although the entry is complete as stored.
    return result;
}

ZipError ArchiveWriter::Finish() {
    if (fd_ < 0) return ZipError::CannotOpen;
    // Taken before the loop, as each header moves `end_`. With local entries of 32 and 36 bytes
    // the directory starts at 68.
    const std::uint64_t directoryAt = end_;
    for (const Central& entry : central_)
        if (ZipError error = WriteCentralDirHeader(entry.header, entry.name); error != ZipError::Ok) return error;
    EndCentDirHeader record;
    record.entriesOnDisk = static_cast<std::uint16_t>(central_.size());
    record.totalEntries = record.entriesOnDisk;
    record.centralDirectorySize = static_cast<std::uint32_t>(end_ - directoryAt);
    record.centralDirectoryOffset = static_cast<std::uint32_t>(directoryAt);
    if (ZipError error = WriteEndCentDirHeader(record); error != ZipError::Ok) return error;
    // A delayed write error can surface at close, so its result counts. `fd_` is reset even then,
    // which keeps the destructor from closing the number again.
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? ZipError::Ok : ZipError::WriteFailed;
}

}  // namespace platform::zip
