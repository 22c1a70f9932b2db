/*
 * Decides whether a JPEG still matches the two check values stored inside it.
 * VerifyJpegTamperValues reads the stored values, computes fresh digests and compares the two, and
 * the first step that does not give kTamperOk ends the call with its code. The walks over the
 * photo go through a Reader, which holds a bare pointer and a size, so the caller's buffer must
 * stay alive and unchanged during the call. The stored values are gathered in one
 * TamperCheckValues that is passed through both metadata searches.
 */
#include "desktop/photoauth/cressel/jpeg_tamper_check.h"

#include <cstring>
#include <new>

#include "platform/digest/digest.h"

namespace cressel {
namespace {

// FF FF is a fill byte followed by another FF, which Marker steps over, so this value is free to
// mean that the buffer ran out.
constexpr std::uint16_t kNoMarker = 0xFFFF;
constexpr std::uint16_t kStartOfImage = 0xFFD8;
constexpr std::uint16_t kEndOfImage = 0xFFD9;
constexpr std::uint16_t kStartOfScan = 0xFFDA;
constexpr std::uint16_t kApp1 = 0xFFE1;
constexpr std::uint16_t kApp5 = 0xFFE5;

// Bounds-checked reads of the photo; positions are 64-bit so that an offset read from
// the photo can never wrap around.
class Reader {
public:
    explicit Reader(PhotoBytes photo) : p_(photo.data), n_(photo.size) {}

    std::uint64_t size() const { return n_; }
    // Comparing count with n_ - pos, instead of adding pos and count, keeps a huge value from
    // wrapping past the test; pos <= n_ must come first, or the subtraction itself would wrap.
    // With n_ = 100 and pos 98, a count of 2 passes and 3 fails.
    bool Within(std::uint64_t pos, std::uint64_t count) const {
        return pos <= n_ && count <= n_ - pos;
    }
    // Big-endian unless told otherwise; 0 when the value would end beyond the buffer.
    std::uint16_t U16(std::uint64_t pos, bool big = true) const {
        if (!Within(pos, 2)) return 0;
        return big ? static_cast<std::uint16_t>(p_[pos] << 8 | p_[pos + 1])
                   : static_cast<std::uint16_t>(p_[pos + 1] << 8 | p_[pos]);
    }
    std::uint32_t U32(std::uint64_t pos, bool big) const {
        if (!Within(pos, 4)) return 0;
        std::uint32_t hi = U16(pos, big), lo = U16(pos + 2, big);
        // hi is the pair that stands first, so little-endian order swaps the halves: bytes 78 56
        // 34 12 give hi 0x5678 and lo 0x1234, hence 0x12345678.
        return big ? hi << 16 | lo : lo << 16 | hi;
    }
    bool Equals(std::uint64_t pos, const void* bytes, std::size_t count) const {
        return Within(pos, count) && std::memcmp(p_ + pos, bytes, count) == 0;
    }
    // Does no bounds check of its own: callers establish the range with Within first or pass the
    // whole buffer. The view points into the photo and must not outlive it.
    std::string_view Bytes(std::uint64_t pos, std::uint64_t count) const {
        return {reinterpret_cast<const char*>(p_ + pos), static_cast<std::size_t>(count)};
    }
    // The marker at pos after fill bytes; pos is left on it. kNoMarker at the end.
    std::uint16_t Marker(std::uint64_t& pos) const {
        // FF FF E5 first reads as 0xFFFF, moves on one byte and then gives 0xFFE5. A pair that is
        // no marker is returned as it stands, and the callers turn it down.
        while (Within(pos, 2)) {
            std::uint16_t value = U16(pos);
            if (value != 0xFFFF) return value;
            ++pos;
        }
        return kNoMarker;
    }
    // The position of the segment after the one whose marker stands at pos.
    std::uint64_t NextSegment(std::uint64_t pos) const { return pos + 2 + U16(pos + 2); }

private:
    const std::uint8_t* p_;
    std::uint64_t n_;
};

bool InRange(std::uint16_t m, std::uint16_t low, std::uint16_t high) {
    return m >= low && m <= high;
}

// The start-of-image marker must come first (after fill bytes); the walk begins after it.
bool FindStartOfImage(const Reader& r, std::uint64_t* after) {
    std::uint64_t pos = 0;
    if (r.Marker(pos) != kStartOfImage) return false;
    *after = pos + 2;
    return true;
}

// ---- Metadata segments ----

// Walks from pos to the next APP5: kTamperOk with pos on its marker, kNoMetadata when the
// image part begins, kBrokenJpeg for anything else.
int FindNextApp5(const Reader& r, std::uint64_t& pos) {
    for (;;) {
        std::uint16_t m = r.Marker(pos);
        if (m == kApp5) return kTamperOk;
        // In neither list are 0xFFD8, 0xFFD9 and kNoMarker, so a second start of image, an early
        // end of image and the end of the buffer all give kBrokenJpeg.
        bool passed = InRange(m, 0xFFC1, 0xFFC3) || InRange(m, 0xFFC5, 0xFFD7) || m == 0xFFDC ||
                      InRange(m, 0xFFDE, 0xFFE4) || InRange(m, 0xFFE6, 0xFFFE);
        if (passed) {
            // The length field counts its own two bytes but not the marker: a marker at 2 with
            // length 16 leads to 20. A length of 0 still moves pos on by 2, so the walk comes to
            // an end.
            pos = r.NextSegment(pos);
            if (pos > r.size()) return kBrokenJpeg;
            continue;
        }
        if (m == 0xFFC0 || m == 0xFFC4 || m == kStartOfScan || m == 0xFFDB || m == 0xFFDD)
            return kNoMetadata;
        return kBrokenJpeg;
    }
}

// The index-th zero-terminated text of a list: kTamperOk, kMetadataUnusable when the
// list ends before it, kValueMalformed when it is not terminated.
int NthText(std::string_view list, std::size_t index, std::string_view* text) {
    // For the list "a", zero, "b", zero, index 1 gives pos 2 and end 3, hence "b"; index 2 finds
    // pos 4 at the end of the list. Two zeros in a row make an empty text, which counts as an
    // entry.
    std::size_t pos = 0;
    for (std::size_t k = 0;; ++k) {
        if (pos >= list.size()) return kMetadataUnusable;
        std::size_t end = list.find('\0', pos);
        if (end == std::string_view::npos) return k < index ? kMetadataUnusable : kValueMalformed;
        if (k == index) {
            *text = list.substr(pos, end - pos);
            return kTamperOk;
        }
        pos = end + 1;
    }
}

int LookUpItem(std::string_view names, std::string_view values, std::uint16_t count,
               std::string_view item, std::optional<std::string>* stored) {
    std::size_t pos = 0;
    // The position of a name picks its value: name i belongs to text i of the other list. The
    // first match decides, even when its value turns out malformed.
    for (std::uint16_t i = 0; i < count; ++i) {
        if (pos >= names.size()) return kMetadataUnusable;
        std::size_t end = names.find('\0', pos);
        if (end == std::string_view::npos) return kMetadataUnusable;
        if (names.substr(pos, end - pos) == item) {
            std::string_view value;
            int result = NthText(values, i, &value);
            if (result != kTamperOk) return result;
            // 64 is the length of a SHA-256 digest in hexadecimal; the characters themselves are
            // not checked here.
            if (value.size() != 64) return kValueMalformed;
            *stored = std::string(value);
            return kTamperOk;
        }
        pos = end + 1;
    }
    return kValuesMissing;
}

// The records of one segment from pos: the names (kind 1) and values (kind 18) lists of
// this segment, then the two items.
int ParseRecords(const Reader& r, std::uint64_t pos, std::uint16_t count,
                 TamperCheckValues* values) {
    std::optional<std::string_view> names, texts;
    while (!names || !texts) {
        if (!r.Within(pos, 4)) return kMetadataUnusable;
        std::uint16_t kind = r.U16(pos);
        std::uint16_t size = r.U16(pos + 2);
        // The size counts itself: below 2 there is no record, and the payload must lie
        // within the photo.
        if (size < 2 || !r.Within(pos + 4, size - 2u)) return kMetadataUnusable;
        std::string_view payload = r.Bytes(pos + 4, size - 2u);
        // The size leaves out the two bytes of the kind: size 10 means 8 payload bytes, with the
        // next record 12 bytes on. As size is at least 2 here, pos grows by 4 or more and the loop
        // ends.
        pos += 2u + size;
        if (kind == 1 || kind == 18) {
            auto& list = kind == 1 ? names : texts;
            if (list) return kMetadataUnusable;
            list = payload;
        }
    }
    // An image value held from an earlier segment is kept. A missing or malformed item does not
    // stop the parsing: the other item is still taken, and kValuesMissing lets a later segment
    // supply the rest.
    if (!values->image) {
        int result = LookUpItem(*names, *texts, count, kImageItemName, &values->image);
        if (result != kTamperOk && result != kValuesMissing && result != kValueMalformed)
            return result;
    }
    int result = LookUpItem(*names, *texts, count, kDateItemName, &values->date);
    if (result != kTamperOk && result != kValuesMissing && result != kValueMalformed) return result;
    return values->image && values->date ? kTamperOk : kValuesMissing;
}

int SearchMetadata(const Reader& r, std::uint64_t start, const char (&identifier)[6],
                   std::uint16_t version, TamperCheckValues* values) {
    std::optional<std::uint16_t> lastContinuation;
    // Keeps the code of the latest segment that was found but did not serve, and it goes ahead of
    // the walk's own code. A photo whose only APP5 has another identifier therefore gives
    // kMetadataUnusable, not kNoMetadata.
    int outcome = kTamperOk;
    std::uint64_t pos = start;
    for (;;) {
        int walk = FindNextApp5(r, pos);
        if (walk != kTamperOk) return outcome != kTamperOk ? outcome : walk;
        std::uint64_t m = pos;
        // Moved on before the checks below, so that their continue goes to the following segment
        // instead of finding this one again.
        pos = r.NextSegment(m);
        if (r.size() <= 5 || m + 4 >= r.size()) return kNoBufferOrTooShort;
        if (!r.Equals(m + 4, identifier, 6)) {
            outcome = kMetadataUnusable;
            continue;
        }
        std::uint64_t base = m + 10;
        if (!r.Equals(base, "MM", 2)) continue;
        if (r.U16(base + 2) != version) {
            outcome = kMetadataUnusable;
            continue;
        }
        std::uint16_t sequence = r.U16(base + 4);
        // After a header with continuation 2, a sequence of 2 or 3 passes, while 1 ends the
        // search.
        if (lastContinuation && sequence < *lastContinuation) return kMetadataUnusable;
        std::uint16_t continuation = r.U16(base + 6);
        lastContinuation = continuation;
        std::uint16_t dataOffset = r.U16(base + 8);
        std::uint64_t countPos = base + dataOffset;
        std::uint16_t count = r.U16(countPos);
        // The fields from MM through the data offset fill 10 bytes, so a smaller offset would
        // point back into them. At countPos stand the 2-byte count and an 8-byte field, of which
        // S-JIS and its zero are compared; the records follow at countPos + 10.
        bool usable = dataOffset >= 10 && r.Within(countPos, 2) && count != 0 &&
                      r.Within(countPos + 2, 8) && r.Equals(countPos + 2, "S-JIS", 6);
        if (usable) {
            outcome = ParseRecords(r, countPos + 10, count, values);
            // A continuation of 0 marks the last segment, so its outcome is final; otherwise the
            // search goes on and values keeps what was found.
            if (outcome == kTamperOk || continuation == 0) return outcome;
        } else if (continuation == 0) {
            return kMetadataUnusable;
        }
    }
}

// ---- Exif date ----

struct ExifDate {
    std::optional<std::string> original;   // DateTimeOriginal
    std::optional<std::string> subSecond;  // SubSecTimeOriginal
};

int ReadExifValues(const Reader& r, std::uint64_t m, ExifDate* date) {
    if (r.U16(m) != kApp1) return kNotExif;
    static const char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (!r.Equals(m + 4, kExif, 6)) return kNotExif;
    std::uint64_t base = m + 10;
    // Anything but MM is read as little-endian. The 42 after it confirms the choice, since in the
    // wrong byte order it would read as 0x2A00.
    bool big = r.Equals(base, "MM", 2);
    if (r.U16(base + 2, big) != 42) return kNotExif;
    std::uint64_t ifd0 = base + r.U32(base + 4, big);
    std::uint16_t entries = r.U16(ifd0, big);
    if (entries == 0) return kBrokenJpeg;
    std::optional<std::uint64_t> exifIfd;
    for (std::uint16_t i = 0; i < entries && !exifIfd; ++i) {
        // After the 2-byte entry count, an entry takes 12 bytes: tag at 0, type at 2, count at 4,
        // value or offset at 8. Entry 2 thus stands at ifd0 + 26. Offsets count from base, not
        // from the start of the photo.
        std::uint64_t e = ifd0 + 2 + 12ull * i;
        if (!r.Within(e, 12)) return kBrokenJpeg;
        if (r.U16(e, big) == 0x8769) exifIfd = base + r.U32(e + 8, big);
    }
    if (!exifIfd) return kBrokenJpeg;
    entries = r.U16(*exifIfd, big);
    for (std::uint16_t i = 0; i < entries; ++i) {
        std::uint64_t e = *exifIfd + 2 + 12ull * i;
        if (!r.Within(e, 12)) return kBrokenJpeg;
        std::uint16_t tag = r.U16(e, big);
        std::uint32_t count = r.U32(e + 4, big);
        // 20 bytes are the 19 characters of a date such as 2024:05:01 10:20:30 and their zero. The
        // first one found is kept, also across APP1 segments, because the caller passes the same
        // date again.
        if (tag == 0x9003 && !date->original) {
            if (count > 20) return kBrokenJpeg;
            std::uint64_t at = base + r.U32(e + 8, big);
            if (!r.Within(at, count)) return kBrokenJpeg;
            date->original = std::string(r.Bytes(at, count));
        } else if (tag == 0x9291 && !date->subSecond) {
            // Up to four bytes stand in the entry's own value field.
            std::uint64_t at = count <= 4 ? e + 8 : base + r.U32(e + 8, big);
            if (!r.Within(at, count)) return kBrokenJpeg;
            date->subSecond = std::string(r.Bytes(at, count));
        }
        if (date->original && date->subSecond) return kTamperOk;
    }
    // Also reached with one text or none found, so the caller has to look at date itself.
    return kTamperOk;
}

}  // namespace

int ReadTamperCheckValues(PhotoBytes photo, TamperCheckValues* values) {
    Reader r(photo);
    std::uint64_t start = 0;
    if (!FindStartOfImage(r, &start)) return kBrokenJpeg;
    int first = SearchMetadata(r, start, {'D', 'C', 'P', 'M', 'I', 0}, 0x0110, values);
    // kNoMetadata and kBrokenJpeg are final here: an APP5 with the other identifier would have
    // made the first search give kMetadataUnusable.
    if (first != kMetadataUnusable && first != kValuesMissing) return first;
    int second = SearchMetadata(r, start, {'R', 'M', 'E', 'T', 'A', 0}, 0x0100, values);
    if (second == kTamperOk) return kTamperOk;
    // A photo with only the first kind of segment also makes the second search give
    // kMetadataUnusable, so the first code tells more.
    if (second == kNoMetadata || second == kMetadataUnusable) return first;
    return second;
}

int ExtractScanData(PhotoBytes photo, std::string_view* scanData) {
    Reader r(photo);
    std::uint64_t pos = 0;
    if (!FindStartOfImage(r, &pos)) return kBrokenJpeg;
    for (;;) {
        std::uint16_t m = r.Marker(pos);
        // Unlike in FindNextApp5, the frame header and the tables are stepped over too, since this
        // walk has to reach the scan itself.
        if (InRange(m, 0xFFC0, 0xFFD7) || InRange(m, 0xFFDB, 0xFFFE)) {
            pos = r.NextSegment(pos);
            if (pos > r.size()) return kBrokenJpeg;
            continue;
        }
        if (m != kStartOfScan) return kBrokenJpeg;
        std::string_view bytes = r.Bytes(0, r.size());
        static const char kEnd[2] = {'\xFF', '\xD9'};
        // With the scan marker at 600 and FF D9 found at 5000, the view takes 4402 bytes, 600
        // through 5001. Later scans of the same image fall inside it.
        std::size_t end = bytes.find(std::string_view(kEnd, 2), static_cast<std::size_t>(pos + 2));
        if (end == std::string_view::npos) return kBrokenJpeg;
        *scanData =
            bytes.substr(static_cast<std::size_t>(pos), end + 2 - static_cast<std::size_t>(pos));
        return kTamperOk;
    }
}

int ReadExifDateText(PhotoBytes photo, std::string* dateText) {
    Reader r(photo);
    std::uint64_t pos = 0;
    if (!FindStartOfImage(r, &pos) || pos > r.size()) return kBrokenJpeg;
    if (pos == r.size()) return kNoDateTimeOriginal;
    ExifDate date;
    int result = kTamperOk;
    for (;;) {
        std::uint16_t m = r.Marker(pos);
        if (m == kApp1) {
            // APP1 also carries other data such as XMP, so a segment that is broken or not Exif
            // does not end the walk; result keeps the code of the latest APP1.
            result = ReadExifValues(r, pos, &date);
            if (result != kTamperOk && result != kBrokenJpeg && result != kNotExif &&
                result != kNoDateTimeOriginal)
                return result;
            pos = r.NextSegment(pos);
            if ((date.original && date.subSecond) || pos >= r.size()) {
                if (!date.original) return kNoDateTimeOriginal;
                break;
            }
            continue;
        }
        if (m == kStartOfImage) {
            pos += 2;
            continue;
        }
        bool passed = InRange(m, 0xFFC1, 0xFFC3) || InRange(m, 0xFFC5, 0xFFD7) || m == 0xFFDC ||
                      InRange(m, 0xFFDE, 0xFFE0) || InRange(m, 0xFFE2, 0xFFFE);
        if (passed) {
            pos = r.NextSegment(pos);
            if (pos <= r.size()) continue;
        } else if (m == 0xFFC0 || m == 0xFFC4 || m == kStartOfScan || m == 0xFFDB || m == 0xFFDD) {
            // The image part reached with a date in hand is a success. result is set afresh
            // because a non-Exif APP1 after the Exif one has left kNotExif in it.
            if (!date.original) return kNoDateTimeOriginal;
            result = kTamperOk;
            break;
        }
        // A broken structure.
        return date.original ? kBrokenJpeg : kNoDateTimeOriginal;
    }
    // Other than kTamperOk only when the photo ended right after an APP1 that was broken or not
    // Exif.
    if (result != kTamperOk) return result;
    *dateText = *date.original;
    if (date.subSecond && !date.subSecond->empty()) *dateText += *date.subSecond;
    return kTamperOk;
}

int ComputePhotoDigests(PhotoBytes photo, std::string* imageDigest, std::string* dateDigest) {
    std::string_view scan;
    // The scan goes first, so damage there is reported ahead of a missing date. If the date then
    // fails, *imageDigest has already been written.
    int result = ExtractScanData(photo, &scan);
    if (result != kTamperOk) return result;
    *imageDigest = platform::digest::Sha256Hex(scan);
    std::string date;
    result = ReadExifDateText(photo, &date);
    if (result != kTamperOk) return result;
    *dateDigest = platform::digest::Sha256Hex(date);
    if (imageDigest->empty() || dateDigest->empty()) return kOutOfMemory;
    return kTamperOk;
}

int CompareDigests(const TamperCheckValues& stored, std::string_view imageDigest,
                   std::string_view dateDigest) {
    // A single absent value counts as a difference of that item: a matching image value without a
    // date value gives kDateDiffers.
    if (!stored.image && !stored.date) return kValuesMissing;
    // Byte for byte: a value in upper-case hexadecimal differs.
    bool imageSame = stored.image && *stored.image == imageDigest;
    bool dateSame = stored.date && *stored.date == dateDigest;
    if (imageSame && dateSame) return kTamperOk;
    if (dateSame) return kImageDiffers;
    if (imageSame) return kDateDiffers;
    return kBothDiffer;
}

int VerifyJpegTamperValues(PhotoBytes photo, std::string* imageDigest, std::string* dateDigest) {
    if (!photo.data) return kNoBufferOrTooShort;
    if (photo.size == 0) return kEmptyBuffer;
    try {
        TamperCheckValues stored;
        int result = ReadTamperCheckValues(photo, &stored);
        if (result != kTamperOk) return result;
        std::string image, date;
        result = ComputePhotoDigests(photo, &image, &date);
        if (result != kTamperOk) return result;
        result = CompareDigests(stored, image, date);
        // On other codes the caller's strings keep what they held.
        if (result == kTamperOk) {
            if (imageDigest) *imageDigest = std::move(image);
            if (dateDigest) *dateDigest = std::move(date);
        }
        return result;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

}  // namespace cressel
