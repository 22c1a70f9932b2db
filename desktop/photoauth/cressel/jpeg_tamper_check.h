// The tamper check of one digital construction photo held whole in memory: the two
// values stored in its metadata segment (APP5, "DCPMI" or "RMETA") against the SHA-256
// digests of its scan data and of its shooting date (Exif DateTimeOriginal and
// SubSecTimeOriginal). Every offset, length and count of the photo is checked against
// the buffer before it is read. No state outlives a call; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cressel {

// Internal result codes; the exported functions map them.
enum TamperCode : int {
    kTamperOk = 0,
    kImageDiffers = -1,
    kDateDiffers = -2,
    kBothDiffer = -3,
    kNoBufferOrTooShort = -101,
    kEmptyBuffer = -204,
    kBrokenJpeg = -301,
    kNoMetadata = -303,
    kMetadataUnusable = -304,
    kValuesMissing = -305,
    kNotExif = -306,
    kNoDateTimeOriginal = -307,
    kValueMalformed = -308,
    kOutOfMemory = -900,
};

// A photo: bytes and their count; null data means no buffer.
struct PhotoBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

inline PhotoBytes AsPhoto(std::string_view bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The stored values: each absent or exactly 64 characters.
struct TamperCheckValues {
    std::optional<std::string> image;
    std::optional<std::string> date;
};

// Reads the stored values, computes both digests and compares them. With kTamperOk and
// the outs given, they receive the two computed digests.
int VerifyJpegTamperValues(PhotoBytes photo, std::string* imageDigest = nullptr,
                           std::string* dateDigest = nullptr);

int ReadTamperCheckValues(PhotoBytes photo, TamperCheckValues* values);
int ComputePhotoDigests(PhotoBytes photo, std::string* imageDigest, std::string* dateDigest);
// The DateTimeOriginal bytes as counted (with their zero), followed by the
// SubSecTimeOriginal bytes when there are any.
int ReadExifDateText(PhotoBytes photo, std::string* dateText);
// From the first start-of-scan marker through the first end-of-image marker after it.
int ExtractScanData(PhotoBytes photo, std::string_view* scanData);
int CompareDigests(const TamperCheckValues& stored, std::string_view imageDigest,
                   std::string_view dateDigest);

// The item names of the metadata segment (CP932).
inline constexpr char kImageItemName[] = "改ざんチェック値（画像）";
inline constexpr char kDateItemName[] = "改ざんチェック値（撮影日時）";

}  // namespace cressel
