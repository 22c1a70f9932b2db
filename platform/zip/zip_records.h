// The records of a zip archive as the system writes them, and what both the writer and
// the reader share: the fixed parts of the local header, the central-directory header
// and the end record (little-endian, field by field, no gaps), the zip standard's CRC-32,
// DOS dates and times, and the errors of the archive layer with their messages.
//
// Sizes and offsets are 32-bit: the system refuses ZIP64 archives, files and archives of
// 4 GiB or more, and more than 65535 entries, rather than write or read them wrongly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::zip {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
inline constexpr std::uint32_t kZip64EndLocatorSignature = 0x07064B50;

inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64EndLocatorSize = 20;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflated = 8;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagUtf8Names = 0x0800;

// The version the system writes as "made by" and "needed": 2.0, made on MS-DOS.
inline constexpr std::uint16_t kVersion20 = 20;

// The largest size, offset and entry count the 32-bit and 16-bit fields hold.
inline constexpr std::uint64_t kMaxSize = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMaxEntries = 0xFFFFu;

struct ZipHeader {
    std::uint32_t signature = kLocalHeaderSignature;
    std::uint16_t versionNeeded = kVersion20;
    std::uint16_t flags = 0;
    std::uint16_t method = kMethodStored;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
};

struct CentralDirHeader {
    std::uint32_t signature = kCentralHeaderSignature;
    std::uint16_t versionMadeBy = kVersion20;
    std::uint16_t versionNeeded = kVersion20;
    std::uint16_t flags = 0;
    std::uint16_t method = kMethodStored;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t uncompressedSize = 0;
    std::uint16_t nameLength = 0;
    std::uint16_t extraLength = 0;
    std::uint16_t commentLength = 0;
    std::uint16_t diskNumberStart = 0;
    std::uint16_t internalAttributes = 0;
    std::uint32_t externalAttributes = 0;
    std::uint32_t localHeaderOffset = 0;
};

struct EndCentDirHeader {
    std::uint32_t signature = kEndRecordSignature;
    std::uint16_t diskNumber = 0;
    std::uint16_t centralDirectoryDisk = 0;
    std::uint16_t entriesOnDisk = 0;
    std::uint16_t totalEntries = 0;
    std::uint32_t centralDirectorySize = 0;
    std::uint32_t centralDirectoryOffset = 0;
    std::uint16_t commentLength = 0;
};

std::array<std::uint8_t, kLocalHeaderSize> EncodeZipHeader(const ZipHeader& header);
std::array<std::uint8_t, kCentralHeaderSize> EncodeCentralDirHeader(const CentralDirHeader& header);
std::array<std::uint8_t, kEndRecordSize> EncodeEndCentDirHeader(const EndCentDirHeader& record);

// The fixed part from `bytes` (which hold at least the record's size); the signature is
// read as it stands, the caller compares it.
ZipHeader DecodeZipHeader(const std::uint8_t* bytes);
CentralDirHeader DecodeCentralDirHeader(const std::uint8_t* bytes);
EndCentDirHeader DecodeEndCentDirHeader(const std::uint8_t* bytes);

// The central header that goes with a local header: every field they share copied, the
// rest (made by, comment, disk, attributes, offset) as the central header has them.
void CopyToCentralDirHeader(const ZipHeader& local, CentralDirHeader& central);

// The zip standard's CRC-32 (reflected polynomial 0xEDB88320) of the bytes, continued
// from `crc` (0 for the first bytes).
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

// DOS date ((year - 1980) << 9 | month << 5 | day) and time (hour << 11 | minute << 5 |
// second / 2), in 16 bits as the fields hold them (a year outside 1980 to 2107 wraps, as
// the shifts do).
std::uint16_t DosDate(int year, int month, int day);
std::uint16_t DosTime(int hour, int minute, int second);

enum class ZipError {
    Ok,
    CannotOpen,         // the archive or a source cannot be opened
    NotAnArchive,       // no end record, or its central directory is not where it says
    Zip64,              // a ZIP64 archive or entry
    MultiDisk,          // an archive split over several disks
    Truncated,          // the file ends inside a record or an entry's data
    BadHeader,          // a record with a wrong signature or fields that contradict it
    Encrypted,          // an encrypted entry
    UnsupportedMethod,  // a compression method other than stored and deflated
    BadData,            // the deflated data do not inflate
    CrcMismatch,        // the bytes do not have the CRC the archive gives
    SizeMismatch,       // the bytes are not as many as the archive gives
    UnsafeName,         // an entry that would land outside the output folder
    OverlappingData,    // two entries whose headers and data share bytes of the archive
    TooMuchData,        // entries said to unpack to more than any archive of its size can hold
    TooLarge,           // a file or an archive of 4 GiB or more
    TooManyEntries,     // more than 65535 entries
    ReadFailed,         // a read from a source failed
    WriteFailed,        // a write failed (disk full, no permission)
    FolderFailed,       // a folder could not be created
    DeflateFailed,      // the deflater failed; the entry was stored instead
};

// A Japanese message for the error (CP932), for the user's eyes.
std::string ZipErrorMessage(ZipError error);

}  // namespace platform::zip
