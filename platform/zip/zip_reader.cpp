/*
 * Opens ZIP archives, checks their structure and unpacks their entries to disk. Open has to
 * succeed first: it finds the end record, loads the central directory into entries_, decodes the
 * names to CP932 and lets CheckExtents refuse implausible sizes and shared data. Read then streams
 * one entry to a sink while checking its size and CRC; ExtractToFile and Unpack both reach it
 * through ExtractToNative. directoryStart_, set while the directory is loaded, is the limit that
 * local headers and entry data may not pass. Unpack adds the rules for names and folders.
 */
#include "platform/zip/zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <span>
#include <utility>

#include "platform/files/durable_write.h"
#include "platform/files/files.h"
#include "platform/files/path.h"
#include "platform/files/temporaries.h"
#include "platform/text/text.h"

namespace platform::zip {

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::uint16_t kUnicodePathExtra = 0x7075;
// Values of the high byte of versionMadeBy for which DecodeName considers UTF-8 names.
constexpr int kHostUnix = 3;
constexpr int kHostMac = 19;

// Reads exactly size bytes or fails; an end of file before that counts as failure, and a size of
// zero succeeds without a read. pread leaves the descriptor's position alone, so reads at
// different offsets do not disturb each other.
bool ReadAt(int fd, std::uint64_t offset, void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        // A signal that interrupts the call is no error; the same part is asked for again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// ZIP stores numbers with the low byte first: the bytes 75 70 give 0x7075. Assembling them by hand
// works for any alignment and host byte order.
std::uint16_t U16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const unsigned char* p) {
    // Each byte is widened before the shift; as a plain int, a high top byte would be shifted into
    // the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF) with at
// least one character beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view s) {
    // Stays false for plain ASCII, which gives no evidence that a name is UTF-8.
    bool beyond = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t value;
        // C0 and C1 could begin only overlong forms and are left out, as are lead bytes above F4,
        // which would pass U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            value = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            value = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            value = b & 0x07;
        } else {
            return false;
        }
        // A character cut off by the end of the string makes the whole string invalid.
        if (i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E5 B7 A5 goes from 5 to 0x177 to 0x5DE5.
            value = (value << 6) | (c & 0x3F);
        }
        // Checks what the lead byte alone cannot tell: overlong forms of three or four bytes,
        // surrogates, and F4 sequences beyond the last code point.
        if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        beyond = true;
        i += length;
    }
    return beyond;
}

// The UTF-8 name of the Unicode path extra field, when it is there and was made for the
// stored name (its CRC is the stored name's).
std::optional<std::string> UnicodePathOf(std::string_view extra, std::string_view storedName) {
    // The extra data is a chain of records, each a two-byte tag, a two-byte size and that many
    // bytes.
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(extra.data() + at);
        const std::uint16_t tag = U16(p);
        const std::uint16_t size = U16(p + 2);
        // A record said to run past the end makes the rest unreadable, so the search ends as if no
        // such field were there.
        if (at + 4 + size > extra.size()) break;
        // The payload is one version byte, four CRC bytes and the name, hence at least 5 bytes; a
        // size of 11 leaves a name of 6. A field whose CRC does not match was made for another
        // name and is passed over.
        if (tag == kUnicodePathExtra && size >= 5 && p[4] == 1 &&
            U32(p + 5) == Crc32(0, storedName.data(), storedName.size()))
            return std::string(extra.substr(at + 9, size - 5));
        at += 4 + size;
    }
    return std::nullopt;
}

// Tries the sources from the most to the least explicit: the UTF-8 flag, the Unicode path field,
// then a guess from the host system. When none applies, the stored bytes are taken to be CP932
// already.
std::string DecodeName(const CentralDirHeader& header, std::string_view stored, std::string_view extra) {
    if (header.flags & kFlagUtf8Names) return text::Utf8ToCp932(stored);
    if (std::optional<std::string> unicode = UnicodePathOf(extra, stored)) return text::Utf8ToCp932(*unicode);
    // The high byte names the system: 0x0314 shifted by 8 gives 3, kHostUnix.
    const int host = header.versionMadeBy >> 8;
    if ((host == kHostUnix || host == kHostMac) && IsUtf8BeyondAscii(stored)) return text::Utf8ToCp932(stored);
    return std::string(stored);
}

// write may accept fewer bytes than offered, so the loop goes on from where it stopped. A result
// of zero counts as failure; otherwise the loop could run forever.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Read hands out data before it can verify the CRC, so both ways of writing here must be able to
// discard what was written: a replacement is simply not committed, and a new file is unlinked.
ZipError ExtractToNative(const ArchiveReader& archive, const Entry& entry, const std::string& native) {
    struct stat existing {};
    const bool replacing = ::stat(native.c_str(), &existing) == 0;
    // Refuses a folder or a file without write permission before any data is unpacked.
    if (replacing && (S_ISDIR(existing.st_mode) || ::access(native.c_str(), W_OK) != 0)) return ZipError::WriteFailed;
    const auto unpack = [&](int fd) {
        // A failed write makes the sink return false, which Read reports as WriteFailed.
        return archive.Read(entry, [fd](const unsigned char* data, std::size_t size) { return WriteAll(fd, data, size); });
    };
    if (replacing) {
        // A file that is there already is replaced only by a complete one, keeping its
        // permissions.
        files::DurableWrite file;
        // The mask keeps the permission, set-id and sticky bits. fchmod then sets them exactly,
        // since the umask does not apply to it.
        if (file.Open(native, existing.st_mode & 07777) != 0) return ZipError::WriteFailed;
        ::fchmod(file.Descriptor(), existing.st_mode & 07777);
        ZipError error = unpack(file.Descriptor());
        // Commit runs only after the size and CRC were found right.
        if (error == ZipError::Ok && file.Commit() != 0) error = ZipError::WriteFailed;
        return error;
    }
    // A new file is written in place, and removed again when its entry fails or a signal
    // ends the process.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // O_EXCL makes the open fail if something has appeared under the name since the stat, or if a
    // link with no target stands there, which stat reports as absent.
    if (fd < 0) return ZipError::WriteFailed;
    const files::WatchedTemporary watch(native);
    ZipError error = unpack(fd);
    // close can report a write error that came late, so it counts as well, but it does not hide an
    // earlier error.
    if (::close(fd) != 0 && error == ZipError::Ok) error = ZipError::WriteFailed;
    if (error != ZipError::Ok) ::unlink(native.c_str());
    return error;
}

}  // namespace

bool Entry::IsFolder() const {
    // Goes by the decoded name alone; the attributes in the header play no part.
    return files::HasTrailingSeparator(name);
}

ArchiveReader::~ArchiveReader() {
    if (fd_ >= 0) ::close(fd_);
}

// Can be called again on the same reader: the former archive is closed and its entries dropped
// first, so references into the old entry list must not be kept. After a failure the descriptor,
// if one was opened, stays until the next Open or the destructor.
ZipError ArchiveReader::Open(std::string_view path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    entries_.clear();
    size_ = 0;
    const std::string native = files::NativePath(path);
    if (native.empty()) return ZipError::CannotOpen;
    fd_ = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Only a regular file is accepted, because the search for the end record and the later checks
    // rest on its size.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return ZipError::CannotOpen;
    size_ = static_cast<std::uint64_t>(st.st_size);
    const ZipError error = ReadDirectory();
    // A directory that fails halfway leaves no entries, not a partial list.
    if (error != ZipError::Ok) entries_.clear();
    return error;
}

ZipError ArchiveReader::ReadEndCentDirHeader(EndCentDirHeader& end) {
    if (size_ < kEndRecordSize) return ZipError::NotAnArchive;
    // The end record lies in the last 22 + 65535 bytes (its comment is at most 65535).
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(size_, kEndRecordSize + 0xFFFF));
    const std::uint64_t tailStart = size_ - tailSize;
    std::vector<unsigned char> tail(tailSize);
    if (!ReadAt(fd_, tailStart, tail.data(), tailSize)) return ZipError::Truncated;
    std::optional<std::uint64_t> endAt;
    // Searches backwards from the last place a whole record fits. The decrement inside the
    // condition lets an unsigned index reach 0: a tail of exactly one record tests only position
    // 0.
    for (std::size_t at = tailSize - kEndRecordSize + 1; at-- > 0;) {
        if (U32(&tail[at]) != kEndRecordSignature) continue;
        end = DecodeEndCentDirHeader(&tail[at]);
        // A directory at offset 100 with 50 bytes fits an end record at 150 but not one at 140.
        // Fields of all ones are exempt from the test, so that a Zip64 archive is reported as such
        // below and not as no archive.
        const std::uint64_t position = tailStart + at;
        // A signature inside data or a comment: its directory must lie before it.
        if (static_cast<std::uint64_t>(end.centralDirectoryOffset) + end.centralDirectorySize > position &&
            end.centralDirectoryOffset != 0xFFFFFFFFu && end.centralDirectorySize != 0xFFFFFFFFu)
            continue;
        endAt = position;
        break;
    }
    if (!endAt) return ZipError::NotAnArchive;
    // The Zip64 locator, when there is one, stands directly before the end record; its signature
    // is enough to recognise it.
    if (*endAt >= kZip64EndLocatorSize) {
        unsigned char locator[4];
        if (ReadAt(fd_, *endAt - kZip64EndLocatorSize, locator, 4) && U32(locator) == kZip64EndLocatorSignature)
            return ZipError::Zip64;
    }
    // All ones in a field means that the real value is in the Zip64 records, which are not read
    // here.
    if (end.entriesOnDisk == 0xFFFF || end.totalEntries == 0xFFFF || end.centralDirectorySize == 0xFFFFFFFFu ||
        end.centralDirectoryOffset == 0xFFFFFFFFu)
        return ZipError::Zip64;
    if (end.diskNumber != 0 || end.centralDirectoryDisk != 0 || end.entriesOnDisk != end.totalEntries)
        return ZipError::MultiDisk;
    // An entry takes at least its fixed header, so a count that cannot fit is refused before
    // memory is reserved for it.
    if (static_cast<std::uint64_t>(end.totalEntries) * kCentralHeaderSize > end.centralDirectorySize)
        return ZipError::BadHeader;
    return ZipError::Ok;
}

// Moves at past the whole record, but only on success, so the caller's loop finds the next header
// there.
ZipError ArchiveReader::ReadCentralDirHeader(const std::vector<unsigned char>& directory, std::size_t& at,
                                             Entry& entry) {
    if (at + kCentralHeaderSize > directory.size()) return ZipError::Truncated;
    entry.header = DecodeCentralDirHeader(&directory[at]);
    const CentralDirHeader& h = entry.header;
    if (h.signature != kCentralHeaderSignature) return ZipError::BadHeader;
    // The sum is formed in size_t; it is checked against the directory before the name and extra
    // data are touched.
    const std::size_t variable = std::size_t{h.nameLength} + h.extraLength + h.commentLength;
    if (at + kCentralHeaderSize + variable > directory.size()) return ZipError::Truncated;
    if (h.compressedSize == 0xFFFFFFFFu || h.uncompressedSize == 0xFFFFFFFFu || h.localHeaderOffset == 0xFFFFFFFFu ||
        h.diskNumberStart == 0xFFFF)
        return ZipError::Zip64;
    const char* name = reinterpret_cast<const char*>(&directory[at + kCentralHeaderSize]);
    // The raw bytes are kept beside the decoded name because the CRC in the Unicode path field is
    // taken over them.
    entry.storedName.assign(name, h.nameLength);
    entry.name = DecodeName(h, entry.storedName, std::string_view(name + h.nameLength, h.extraLength));
    at += kCentralHeaderSize + variable;
    return ZipError::Ok;
}

ZipError ArchiveReader::ReadDirectory() {
    EndCentDirHeader end;
    if (ZipError error = ReadEndCentDirHeader(end); error != ZipError::Ok) return error;
    directoryStart_ = end.centralDirectoryOffset;
    // The end record was accepted only with its directory lying before it, so this allocation
    // cannot exceed the size of the file.
    std::vector<unsigned char> directory(end.centralDirectorySize);
    // For an archive without entries the size can be zero; the read then succeeds at once and the
    // entry list stays empty.
    if (!ReadAt(fd_, directoryStart_, directory.data(), directory.size())) return ZipError::Truncated;
    entries_.reserve(end.totalEntries);
    std::size_t at = 0;
    for (unsigned i = 0; i < end.totalEntries; ++i) {
        Entry entry;
        if (ZipError error = ReadCentralDirHeader(directory, at, entry); error != ZipError::Ok) return error;
        entries_.push_back(std::move(entry));
    }
    // Comes last because it needs the complete list of entries and directoryStart_.
    return CheckExtents();
}

ZipError ArchiveReader::CheckExtents() const {
    // Deflate gives at most 1032 bytes for one (a match of 258 bytes coded in no fewer
    // than 2 bits) and stored data one for one, so entries said to hold more than 1032
    // times the whole archive cannot be its data, whatever their producer.
    constexpr std::uint64_t kMaxRatio = 1032;
    // The sizes have 32 bits and there are fewer than 65535 entries, so the 64-bit sum cannot
    // overflow.
    std::uint64_t declared = 0;
    for (const Entry& entry : entries_) declared += entry.header.uncompressedSize;
    // The division rounds down: an archive of 1000 bytes may declare up to 1033031 bytes in all.
    if (declared / kMaxRatio > size_) return ZipError::TooMuchData;
    // Each entry's local header and data, which no other entry's may share: one header
    // named by many entries would be unpacked once for each.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
    extents.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        const std::uint64_t start = entry.header.localHeaderOffset;
        std::uint64_t dataAt = 0, end = start + kLocalHeaderSize;
        // A header that does not read, or data said to run into the directory, are
        // refused when the entry is read; here such an entry holds its fixed part.
        if (ReadZipHeader(entry, dataAt) == ZipError::Ok && dataAt + entry.header.compressedSize <= directoryStart_)
            end = std::max(end, dataAt + entry.header.compressedSize);
        extents.emplace_back(start, end);
    }
    // Once sorted by start, an extent overlaps an earlier one exactly when it starts before the
    // furthest end reached so far.
    std::sort(extents.begin(), extents.end());
    std::uint64_t reached = 0;
    for (std::size_t i = 0; i < extents.size(); ++i) {
        // Extents 0 to 100 and 100 to 180 pass, since touching is allowed; 0 to 100 and 60 to 120
        // do not. Two entries with the same header offset fail too, as an extent is never empty.
        if (i > 0 && extents[i].first < reached) return ZipError::OverlappingData;
        reached = std::max(reached, extents[i].second);
    }
    return ZipError::Ok;
}

// The local header is read for its signature and its two lengths, which are needed to find the
// data; sizes, method and CRC come from the central directory.
ZipError ArchiveReader::ReadZipHeader(const Entry& entry, std::uint64_t& dataAt) const {
    const std::uint64_t headerAt = entry.header.localHeaderOffset;
    if (headerAt + kLocalHeaderSize > directoryStart_) return ZipError::Truncated;
    unsigned char fixed[kLocalHeaderSize];
    if (!ReadAt(fd_, headerAt, fixed, sizeof fixed)) return ZipError::Truncated;
    const ZipHeader local = DecodeZipHeader(fixed);
    if (local.signature != kLocalHeaderSignature) return ZipError::BadHeader;
    // With a name of 5 bytes and 4 bytes of extra data, the data begin 9 bytes after the fixed
    // part.
    dataAt = headerAt + kLocalHeaderSize + local.nameLength + local.extraLength;
    return ZipError::Ok;
}

// The sink receives blocks before the size and CRC of the whole are known, so its caller must
// discard them unless the result is Ok. Each block lives in a reused buffer and must be used or
// copied within the call.
ZipError ArchiveReader::Read(const Entry& entry, const Sink& sink) const {
    const CentralDirHeader& h = entry.header;
    if (fd_ < 0) return ZipError::CannotOpen;
    if (h.flags & kFlagEncrypted) return ZipError::Encrypted;
    if (h.method != kMethodStored && h.method != kMethodDeflated) return ZipError::UnsupportedMethod;
    std::uint64_t dataAt = 0;
    if (ZipError error = ReadZipHeader(entry, dataAt); error != ZipError::Ok) return error;
    const std::uint64_t dataEnd = dataAt + h.compressedSize;
    // Data may not run into the central directory.
    if (dataEnd > directoryStart_) return ZipError::Truncated;
    if (h.method == kMethodStored && h.compressedSize != h.uncompressedSize) return ZipError::SizeMismatch;

    // The buffers stay with the thread: a small entry costs no fresh allocation.
    static thread_local std::vector<unsigned char> inBuffer, outBuffer;
    // Because calls on one thread share these buffers, a sink must not start another Read on the
    // same thread; it would overwrite input still waiting here.
    if (inBuffer.size() < kBufferSize) inBuffer.resize(kBufferSize);
    if (outBuffer.size() < kBufferSize) outBuffer.resize(kBufferSize);
    const std::span<unsigned char> in(inBuffer.data(),
                                      static_cast<std::size_t>(std::min<std::uint64_t>(kBufferSize, h.compressedSize)));
    std::uint32_t crc = 0;
    std::uint64_t produced = 0;
    std::uint64_t readAt = dataAt;
    if (h.method == kMethodStored) {
        while (readAt < dataEnd) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), dataEnd - readAt));
            if (!ReadAt(fd_, readAt, in.data(), want)) return ZipError::Truncated;
            readAt += want;
            crc = Crc32(crc, in.data(), want);
            if (!sink(in.data(), want)) return ZipError::WriteFailed;
        }
        // The sizes were compared before the loop, so the loop has delivered exactly this many
        // bytes.
        produced = h.uncompressedSize;
    } else {
        // The zeroed allocator fields make zlib use its own memory functions.
        z_stream stream{};
        // A negative window size selects raw deflate data, which is how ZIP stores it, without
        // zlib's header and checksum.
        if (inflateInit2(&stream, -15) != Z_OK) return ZipError::BadData;
        const std::span<unsigned char> out(outBuffer.data(), kBufferSize);
        ZipError result = ZipError::Ok;
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            // Refills only when inflate has taken all input, since the read overwrites the buffer.
            if (stream.avail_in == 0) {
                if (readAt == dataEnd) {
                    result = ZipError::BadData;  // the data end before the deflated stream does
                    break;
                }
                const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(in.size(), dataEnd - readAt));
                if (!ReadAt(fd_, readAt, in.data(), want)) {
                    result = ZipError::Truncated;
                    break;
                }
                readAt += want;
                stream.next_in = in.data();
                stream.avail_in = static_cast<uInt>(want);
            }
            // The whole output buffer is offered each turn, because the previous block has already
            // gone to the sink.
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&stream, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                result = ZipError::BadData;
                break;
            }
            const std::size_t got = out.size() - stream.avail_out;
            // Tested before the sink is called, so it never receives more than the declared size,
            // however far the stream would expand.
            if (produced + got > h.uncompressedSize) {
                result = ZipError::SizeMismatch;
                break;
            }
            produced += got;
            crc = Crc32(crc, out.data(), got);
            // inflate may take input without giving output; the sink is not called for an empty
            // block.
            if (got > 0 && !sink(out.data(), got)) {
                result = ZipError::WriteFailed;
                break;
            }
        }
        // Errors in the loop use break and not return, so that zlib's memory is released here on
        // each path.
        inflateEnd(&stream);
        if (result != ZipError::Ok) return result;
    }
    // Catches a stream that ended properly but gave less than declared; giving more was stopped in
    // the loop.
    if (produced != h.uncompressedSize) return ZipError::SizeMismatch;
    if (crc != h.crc32) return ZipError::CrcMismatch;
    return ZipError::Ok;
}

// Takes the path as given and makes no folders: the one that is to hold the file must exist.
ZipError ArchiveReader::ExtractToFile(const Entry& entry, std::string_view path) const {
    const std::string native = files::NativePath(path);
    if (native.empty()) return ZipError::WriteFailed;
    return ExtractToNative(*this, entry, native);
}

// Gives nullopt for a refused name and an empty string for one that reduces to the output folder
// itself; Unpack treats the two differently.
std::optional<std::string> SafeRelativeName(std::string_view name) {
    // System calls end a path at the first NUL, so the file made would have a different name from
    // the one checked.
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string normal = files::NormalizeSeparators(name);
    if (!normal.empty() && normal[0] == '/') return std::nullopt;
    // A colon is refused wherever it stands, so both C:x and a:b are turned down.
    if (text::FindOnCharacter(normal, ":") != std::string::npos) return std::nullopt;
    std::string out;
    for (std::size_t at = 0; at < normal.size();) {
        std::size_t slash = normal.find('/', at);
        const bool last = slash == std::string::npos;
        if (last) slash = normal.size();
        const std::string_view part = std::string_view(normal).substr(at, slash - at);
        // Refused and not resolved: even a/../b, which would stay inside the folder, is turned
        // down.
        if (part == "..") return std::nullopt;
        // Empty and single-dot parts vanish, while a final slash survives to mark a folder:
        // a//./b/ becomes a/b/.
        if (!part.empty() && part != ".") {
            out.append(part);
            if (!last) out += '/';
        }
        at = slash + 1;
    }
    return out;
}

// Stops at the first entry that fails. Files unpacked before it stay on disk and are listed in the
// result, next to the error and the name that failed.
UnpackResult Unpack(const ArchiveReader& archive, std::string_view folder, const UnpackCallback& onFile,
                    bool skipUnsafeNames) {
    UnpackResult result;
    // All names are checked before anything is written, so one refused name stops the archive
    // before its first file. The list runs parallel to the entries; an empty slot marks an entry
    // to skip.
    std::vector<std::optional<std::string>> names;
    names.reserve(archive.Entries().size());
    for (const Entry& entry : archive.Entries()) {
        names.push_back(SafeRelativeName(entry.name));
        if (!names.back() && !skipUnsafeNames) {
            result.error = ZipError::UnsafeName;
            result.failedName = entry.name;
            return result;
        }
    }
    const std::string root = files::NativePath(folder);
    struct stat st {};
    // The output folder has to exist already. stat follows links, so the folder itself may be one,
    // unlike the levels below it.
    if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        result.error = ZipError::FolderFailed;
        return result;
    }
    // The disk folder of each folder below the root met so far ("" is the root).
    std::map<std::string, std::string> folders{{"", root}};
    auto makeFolder = [&](const std::string& relative) -> const std::string* {
        if (auto found = folders.find(relative); found != folders.end()) return &found->second;
        std::string native = files::NativePath(files::JoinPath(folder, relative));
        struct stat info {};
        // lstat looks at the link itself, not at its target. If another process makes the folder
        // first, mkdir reports EEXIST, and the second lstat checks that what now stands there is a
        // real folder.
        if (::lstat(native.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return nullptr;  // a link or a file in the way
        } else if (::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST) {
            return nullptr;
        } else if (::lstat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return nullptr;
        }
        // A map keeps its elements in place, so pointers handed out stay valid as more folders are
        // added.
        return &folders.emplace(relative, std::move(native)).first->second;
    };
    // Every level from the root down, so that no level is a link.
    auto makeFolders = [&](const std::string& relative) -> const std::string* {
        const std::string* made = &folders[""];
        // For a/b it makes a, then a/b. An empty path skips the loop and gives the root.
        for (std::size_t at = 0; at <= relative.size() && !relative.empty();) {
            std::size_t slash = relative.find('/', at);
            if (slash == std::string::npos) slash = relative.size();
            made = makeFolder(relative.substr(0, slash));
            if (!made) return nullptr;
            at = slash + 1;
        }
        return made;
    };

    const std::vector<Entry>& entries = archive.Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // Reached only with skipUnsafeNames; otherwise a refused name has already ended the call.
        if (!names[i]) continue;  // an unsafe name, passed over
        std::string relative = *names[i];
        if (relative.empty()) continue;  // the output folder itself
        if (files::HasTrailingSeparator(relative)) {
            // The slash is taken off because the cache holds folders without it.
            relative.pop_back();
            if (!makeFolders(relative)) {
                result.error = ZipError::FolderFailed;
                result.failedName = entry.name;
                return result;
            }
            continue;
        }
        const std::size_t slash = relative.rfind('/');
        // Parents are made from the file's own name, since an archive need not list its folders:
        // a/b.txt needs a, and b.txt needs only the root.
        const std::string* parent = makeFolders(slash == std::string::npos ? std::string() : relative.substr(0, slash));
        if (!parent) {
            result.error = ZipError::FolderFailed;
            result.failedName = entry.name;
            return result;
        }
        // The file name as written: a new file needs no scan of its folder.
        const std::string native =
            *parent + "/" + text::ToUtf8(slash == std::string::npos ? relative : relative.substr(slash + 1));
        // When two entries have the same name, the second finds the file of the first and replaces
        // it.
        const ZipError error = ExtractToNative(archive, entry, native);
        if (error != ZipError::Ok) {
            result.error = error;
            result.failedName = entry.name;
            return result;
        }
        result.files.push_back(files::JoinPath(folder, relative));
        // Called only after the file is complete and closed; an empty callback is allowed.
        if (onFile) onFile(entry, result.files.back());
    }
    return result;
}

}  // namespace platform::zip
