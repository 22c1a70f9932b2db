/*
 * Turns the three fixed zip records into little-endian bytes and back, one field at a time through
 * a small write cursor and a small read cursor, so neither struct padding nor the machine's byte
 * order matters. The order of the cursor calls is the layout itself: an encoder and its decoder
 * must list the same fields in the same order and widths. The rest is independent helpers without
 * shared state: the CRC through zlib, DOS dates and times, and the error messages.
 */
#include "platform/zip/zip_records.h"

#include <zlib.h>

namespace platform::zip {

namespace {

// Write cursor over a caller's buffer. It checks no bounds, so the widths of a chain of calls must
// add up to the buffer's size. Calls return the cursor itself, which lets a chain run on a
// temporary.
class Out {
public:
    explicit Out(std::uint8_t* bytes) : at_(bytes) {}
    Out& u16(std::uint16_t v) {
        *at_++ = static_cast<std::uint8_t>(v);
        *at_++ = static_cast<std::uint8_t>(v >> 8);
        return *this;
    }
    Out& u32(std::uint32_t v) {
        // 0x04034B50 comes out as 50 4B 03 04, the "PK" that opens a local header.
        for (int i = 0; i < 4; ++i) *at_++ = static_cast<std::uint8_t>(v >> (8 * i));
        return *this;
    }

private:
    std::uint8_t* at_;
};

// Read cursor, the counterpart of Out. It checks no bounds, and reading moves it on, so a field
// skipped or swapped shifts or mixes up those after it.
class In {
public:
    explicit In(const std::uint8_t* bytes) : at_(bytes) {}
    std::uint16_t u16() {
        const std::uint16_t v = static_cast<std::uint16_t>(at_[0] | (at_[1] << 8));
        at_ += 2;
        return v;
    }
    std::uint32_t u32() {
        // Widened before the shift: as a plain int, a top byte of 0x80 or more moved up by 24
        // would reach the sign bit.
        const std::uint32_t v = static_cast<std::uint32_t>(at_[0]) | (static_cast<std::uint32_t>(at_[1]) << 8) |
                                (static_cast<std::uint32_t>(at_[2]) << 16) |
                                (static_cast<std::uint32_t>(at_[3]) << 24);
        at_ += 4;
        return v;
    }

private:
    const std::uint8_t* at_;
};

}  // namespace

// 4 + 5 * 2 + 3 * 4 + 2 * 2 = 30 bytes. The name and the extra field are only counted here; their
// bytes follow the record.
std::array<std::uint8_t, kLocalHeaderSize> EncodeZipHeader(const ZipHeader& h) {
    std::array<std::uint8_t, kLocalHeaderSize> bytes{};
    Out(bytes.data())
        .u32(h.signature).u16(h.versionNeeded).u16(h.flags).u16(h.method).u16(h.dosTime)
        .u16(h.dosDate).u32(h.crc32).u32(h.compressedSize).u32(h.uncompressedSize)
        .u16(h.nameLength).u16(h.extraLength);
    return bytes;
}

// 4 + 6 * 2 + 3 * 4 + 5 * 2 + 2 * 4 = 46 bytes, with the local header's offset last, at 42.
std::array<std::uint8_t, kCentralHeaderSize> EncodeCentralDirHeader(const CentralDirHeader& h) {
    std::array<std::uint8_t, kCentralHeaderSize> bytes{};
    Out(bytes.data())
        .u32(h.signature).u16(h.versionMadeBy).u16(h.versionNeeded).u16(h.flags).u16(h.method)
        .u16(h.dosTime).u16(h.dosDate).u32(h.crc32).u32(h.compressedSize)
        .u32(h.uncompressedSize).u16(h.nameLength).u16(h.extraLength).u16(h.commentLength)
        .u16(h.diskNumberStart).u16(h.internalAttributes).u32(h.externalAttributes)
        .u32(h.localHeaderOffset);
    return bytes;
}

// 4 + 4 * 2 + 2 * 4 + 2 = 22 bytes.
std::array<std::uint8_t, kEndRecordSize> EncodeEndCentDirHeader(const EndCentDirHeader& r) {
    std::array<std::uint8_t, kEndRecordSize> bytes{};
    Out(bytes.data())
        .u32(r.signature).u16(r.diskNumber).u16(r.centralDirectoryDisk).u16(r.entriesOnDisk)
        .u16(r.totalEntries).u32(r.centralDirectorySize).u32(r.centralDirectoryOffset)
        .u16(r.commentLength);
    return bytes;
}

ZipHeader DecodeZipHeader(const std::uint8_t* bytes) {
    In in(bytes);
    ZipHeader h;
    h.signature = in.u32();
    h.versionNeeded = in.u16();
    h.flags = in.u16();
    h.method = in.u16();
    h.dosTime = in.u16();
    h.dosDate = in.u16();
    h.crc32 = in.u32();
    h.compressedSize = in.u32();
    h.uncompressedSize = in.u32();
    h.nameLength = in.u16();
    h.extraLength = in.u16();
    return h;
}

// Unlike the local header, this one has versionMadeBy before versionNeeded, so the fields they
// share lie 2 bytes further on: the CRC is at 16 here and at 14 there.
CentralDirHeader DecodeCentralDirHeader(const std::uint8_t* bytes) {
    In in(bytes);
    CentralDirHeader h;
    h.signature = in.u32();
    h.versionMadeBy = in.u16();
    h.versionNeeded = in.u16();
    h.flags = in.u16();
    h.method = in.u16();
    h.dosTime = in.u16();
    h.dosDate = in.u16();
    h.crc32 = in.u32();
    h.compressedSize = in.u32();
    h.uncompressedSize = in.u32();
    h.nameLength = in.u16();
    h.extraLength = in.u16();
    h.commentLength = in.u16();
    h.diskNumberStart = in.u16();
    h.internalAttributes = in.u16();
    h.externalAttributes = in.u32();
    h.localHeaderOffset = in.u32();
    return h;
}

EndCentDirHeader DecodeEndCentDirHeader(const std::uint8_t* bytes) {
    In in(bytes);
    EndCentDirHeader r;
    r.signature = in.u32();
    r.diskNumber = in.u16();
    r.centralDirectoryDisk = in.u16();
    r.entriesOnDisk = in.u16();
    r.totalEntries = in.u16();
    r.centralDirectorySize = in.u32();
    r.centralDirectoryOffset = in.u32();
    r.commentLength = in.u16();
    return r;
}

// The signature is left alone, since the two records have different ones.
void CopyToCentralDirHeader(const ZipHeader& local, CentralDirHeader& central) {
    central.versionNeeded = local.versionNeeded;
    central.flags = local.flags;
    central.method = local.method;
    central.dosTime = local.dosTime;
    central.dosDate = local.dosDate;
    central.crc32 = local.crc32;
    central.compressedSize = local.compressedSize;
    central.uncompressedSize = local.uncompressedSize;
    central.nameLength = local.nameLength;
    // A central extra field of another length needs this count set again after the copy.
    central.extraLength = local.extraLength;
}

// zlib's crc32 does its inversions inside, so a result can be passed back in as `crc` for the next
// bytes. With size 0 zlib is not called and `crc` comes back unchanged, whatever `data` is.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const Bytef*>(data);
    // zlib takes at most a uInt at a time.
    while (size > 0) {
        // Pieces of at most 1 GiB: 2.5 GiB goes in as 1, 1 and 0.5.
        const uInt part = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = static_cast<std::uint32_t>(::crc32(crc, bytes, part));
        bytes += part;
        size -= part;
    }
    return crc;
}

// 2024-02-29 gives 44 << 9 | 2 << 5 | 29 = 0x585D. Month and day are not checked; a month above 15
// would spill into the year's bits.
std::uint16_t DosDate(int year, int month, int day) {
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds are halved to fit 5 bits, so odd ones are lost: 13:45:31 gives 0x6DAF, which reads back
// as 13:45:30.
std::uint16_t DosTime(int hour, int minute, int second) {
    return static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

std::string ZipErrorMessage(ZipError error) {
    // No default case, so that a compiler can warn when a new error has no message.
    switch (error) {
    case ZipError::Ok: return "";
    case ZipError::CannotOpen: return "ファイルを開けません。";
    case ZipError::NotAnArchive: return "ZIP 書庫ではないか、終了レコードが見つかりません。";
    case ZipError::Zip64: return "ZIP64 形式の書庫には対応していません。";
    case ZipError::MultiDisk: return "複数に分割された ZIP 書庫には対応していません。";
    case ZipError::Truncated: return "ZIP 書庫が途中で切れています。";
    case ZipError::BadHeader: return "ZIP 書庫のヘッダーが壊れています。";
    case ZipError::Encrypted: return "暗号化された ZIP 書庫には対応していません。";
    case ZipError::UnsupportedMethod: return "対応していない圧縮方式のファイルが含まれています。";
    case ZipError::BadData: return "圧縮されたデータが壊れています。";
    case ZipError::CrcMismatch: return "展開したデータの CRC が一致しません。";
    case ZipError::SizeMismatch: return "展開したデータの大きさが書庫の記録と一致しません。";
    case ZipError::UnsafeName: return "出力フォルダの外を指す名前のファイルが含まれています。";
    case ZipError::OverlappingData: return "ZIP 書庫の中でファイルのデータが重なっています。";
    case ZipError::TooMuchData: return "ZIP 書庫に記録された展開後の大きさが、書庫の大きさに対して大きすぎます。";
    case ZipError::TooLarge: return "4GB 以上のファイルや書庫は扱えません。";
    case ZipError::TooManyEntries: return "65535 個を超えるファイルは一つの書庫に入れられません。";
    case ZipError::ReadFailed: return "ファイルを読み込めません。";
    case ZipError::WriteFailed: return "ファイルを書き込めません。";
    case ZipError::FolderFailed: return "フォルダを作成できません。";
    case ZipError::DeflateFailed: return "圧縮に失敗したため、無圧縮で格納しました。";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

}  // namespace platform::zip
