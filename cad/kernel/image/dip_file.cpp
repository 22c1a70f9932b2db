/*
 * Turns device-independent bitmaps into BMP or ".dip" bytes and such bytes back into DIB sections.
 * Loading runs from a path through OpenSource to ReadImageFile, which picks ReadBmp or ReadDip by
 * the first bytes and never by the extension; the entry points then translate the kind and error
 * of the ReadImage into their own codes. Saving builds the whole file in a string and hands it to
 * WriteWhole, so nothing is written until the bytes are complete. Both ".dip" directions call
 * zLib_canuse before they touch the first block. A section that leaves a reader belongs to the
 * caller.
 */
#include "cad/kernel/image/dip_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/files/files.h"
#include "platform/win/system/global_memory.h"

using platform::imaging::BmpFileHeader;
using platform::imaging::CheckedDibSize;
using platform::imaging::IsDibBitCount;
using platform::imaging::kBiBitfields;
using platform::imaging::kBiRgb;
using platform::imaging::kBmpMagic;

namespace cad::image {
namespace {

// DipFileBytes counts blocks with a shift by 15, so this size and that shift must change together.
constexpr std::uint32_t kBlockBytes = 32768;
constexpr std::uint32_t kHeadBlockBytes = 1064;  // header and 256 colour entries
// Written in full, but ReadDip compares only the first byte.
constexpr std::uint8_t kBlockTag[4] = {0x5A, 0x20, 0x20, 0x00};
// zlib cannot shrink data by more than about 1032:1; a ".dip" that promises more image
// than that over its own length is damaged.
constexpr std::uint64_t kMaxInflation = 1100;

// Writes the low byte first whatever the host's byte order: 11064 (0x2B38) becomes 38 2B 00 00.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    // The last byte is widened to unsigned before its shift, because a value of 0x80 or more
    // shifted by 24 does not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Appends one block, head and payload. The third head field doubles as the flag that tells the
// reader which payload follows: 0 means the bytes stand as they are, so a compressed block must
// never carry 0 there.
void PutBlock(std::string& out, const std::uint8_t* data, std::uint32_t length) {
    // The work buffer of a block: its bound under zlib plus the 12-byte head.
    unsigned long packed = length + length / 1000 + 64;
    std::vector<std::uint8_t> buffer(packed);
    // `packed` goes in as the buffer's capacity and comes back as the compressed size, so the
    // comparison has to follow the call. A result as long as the input counts as no gain and the
    // block is stored.
    bool compressed = zLib_compress(buffer.data(), &packed, data, length) == 0 && packed < length;
    out.append(reinterpret_cast<const char*>(kBlockTag), 4);
    PutU32(out, length);
    PutU32(out, compressed ? static_cast<std::uint32_t>(packed) : 0);
    if (compressed)
        out.append(reinterpret_cast<const char*>(buffer.data()), packed);
    else
        out.append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

// `colours` must point at 256 entries even for depths without a table, since 1024 bytes are
// copied, and `bits` must hold biSizeImage bytes. Width and height are not looked at here:
// biSizeImage alone decides how much is written.
std::string DipFileBytes(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                         const std::uint8_t* bits) {
    zLib_canuse();
    std::uint32_t image = header.biSizeImage;
    std::string out;
    out.append("ZDIB", 4);
    out.append(12, '\0');
    PutU32(out, kHeadBlockBytes + image);
    // Image blocks rounded up, plus the header block: 10000 bytes give 42767 >> 15 = 1, so 2
    // blocks; 32769 bytes give 65536 >> 15 = 2, so 3.
    PutU32(out, ((image + 32767) >> 15) + 1);
    out.append(8, '\0');
    std::uint8_t head[kHeadBlockBytes];
    std::memcpy(head, &header, 40);
    std::memcpy(head + 40, colours, 1024);
    PutBlock(out, head, kHeadBlockBytes);
    // The last block takes what is left: an image of 40000 bytes is cut into 32768 and 7232.
    for (std::uint32_t at = 0; at < image; at += kBlockBytes)
        PutBlock(out, bits + at, std::min(kBlockBytes, image - at));
    return out;
}

// Needs biSize of at least 40, because biSize - 40 is unsigned and would wrap below that.
std::string BmpFileBytes(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                         std::uint32_t entries, const std::uint8_t* bits) {
    BmpFileHeader file{};
    file.bfType = kBmpMagic;
    // For 8 bits this is 14 + 40 + 4 * 256 = 1078, for 16 bits with three masks 14 + 40 + 12 = 66.
    std::uint32_t offset = 14 + header.biSize + 4 * entries;
    file.bfOffBits = offset;
    file.bfSize = offset + header.biSizeImage;
    std::string out(reinterpret_cast<const char*>(&file), 14);
    out.append(reinterpret_cast<const char*>(&header), 40);
    // Only the first 40 header bytes are at hand; a longer biSize is filled up with zeros so that
    // the colour entries start where the header length and bfOffBits say.
    out.append(header.biSize - 40, '\0');
    out.append(reinterpret_cast<const char*>(colours), 4 * entries);
    out.append(reinterpret_cast<const char*>(bits), header.biSizeImage);
    return out;
}

namespace {

// `entries` must cover the whole of bmiColors, which is copied at full size whatever the bit
// count. `view` is filled only when the section was made; a null result leaves it as it was.
HBITMAP MakeSection(const BITMAPINFOHEADER& header, const RGBQUAD* entries, DibSectionView* view) {
    CQoDIB::Info info{};
    info.bmiHeader = header;
    std::memcpy(info.bmiColors, entries, sizeof info.bmiColors);
    std::uint8_t* bits = nullptr;
    HBITMAP section = NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &bits);
    if (section) GetDibSection(section, view);
    return section;
}

// Run-length coded rows of 4 or 8 bits into stored rows; pixels that the codes place
// outside the image are dropped. False when the codes end before the end-of-bitmap code.
bool DecodeRle(const std::vector<std::uint8_t>& codes, int bits, std::int64_t width,
               std::int64_t rows, std::uint32_t line, std::uint8_t* out) {
    // The position in the stored rows, y = 0 being the first row in memory. Codes may move it past
    // the image.
    std::int64_t x = 0, y = 0;
    auto put = [&](unsigned index) {
        if (x < width && y < rows) {
            std::uint8_t* row = out + static_cast<std::uint64_t>(line) * y;
            if (bits == 8) {
                row[x] = static_cast<std::uint8_t>(index);
            } else {
                // The even pixel sits in the high half of the byte: x = 2 goes to the upper four
                // bits of byte 1, x = 3 to the lower four. The other half is kept.
                int shift = (x & 1) ? 0 : 4;
                row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & ~(0x0F << shift)) |
                                                        ((index & 0x0F) << shift));
            }
        }
        // The position advances even for a dropped pixel, so that a later code still starts from
        // the right column.
        ++x;
    };
    std::size_t i = 0;
    while (i + 1 < codes.size()) {
        unsigned count = codes[i], value = codes[i + 1];
        i += 2;
        if (count > 0) {
            // With 4 bits the value holds two pixels that alternate: count 3 and value 0x12 give
            // 1, 2, 1.
            for (unsigned k = 0; k < count; ++k)
                put(bits == 8 ? value : (k & 1 ? value & 0x0F : value >> 4));
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // move right and up
            if (i + 1 >= codes.size()) return false;
            x += codes[i];
            y += codes[i + 1];
            i += 2;
        } else {  // `value` pixels as they stand, padded to a 16-bit boundary
            // For 5 pixels, 8-bit coding reads 5 bytes and moves on by 6; 4-bit coding reads (5 +
            // 1) / 2 = 3 bytes and moves on by 4. The length check below leaves out the padding
            // byte, so codes that stop just before it still deliver their pixels.
            std::size_t bytes = bits == 8 ? value : (value + 1) / 2;
            if (i + bytes > codes.size()) return false;
            for (unsigned k = 0; k < value; ++k)
                put(bits == 8 ? codes[i + k] : (k & 1 ? codes[i + k / 2] & 0x0F : codes[i + k / 2] >> 4));
            i += (bytes + 1) & ~std::size_t{1};
        }
        // Passing the last row also ends the image successfully, so an end-of-line code after the
        // top row is enough without an end-of-bitmap code.
        if (y >= rows) return true;
    }
    return false;
}

// Kind and error are set to "bad BMP" first, so each early return reports -3; only a missing
// section changes that to 1 and only the end clears it. The sizes are checked against the source
// before the section or the code buffer is allocated.
ReadImage ReadBmp(ImageSource& source) {
    ReadImage result;
    result.kind = 1;
    result.error = -3;
    std::uint8_t fileHead[14];
    std::uint32_t headerSize = 0;
    // The upper limit is the size of headerBytes below, the lower one the part that is copied into
    // BITMAPINFOHEADER.
    if (!source.Read(0, fileHead, 14) || fileHead[0] != 'B' || fileHead[1] != 'M' ||
        !source.Read(14, &headerSize, 4) || headerSize < 40 || headerSize > 1064)
        return result;
    std::uint8_t headerBytes[1064];
    if (!source.Read(14, headerBytes, headerSize)) return result;
    BITMAPINFOHEADER header;
    std::memcpy(&header, headerBytes, 40);
    std::uint32_t line = 0;
    std::uint64_t bytes = 0;
    // Run-length coding: 8 bits with RLE8, 4 bits with RLE4, bottom-up only.
    bool rle = (header.biCompression == platform::imaging::kBiRle8 && header.biBitCount == 8) ||
               (header.biCompression == platform::imaging::kBiRle4 && header.biBitCount == 4);
    if (!IsDibBitCount(header.biBitCount) ||
        (header.biCompression != kBiRgb && header.biCompression != kBiBitfields && !rle) ||
        (rle && header.biHeight < 0) || !CheckedDibSize(header, &line, &bytes))
        return result;
    // Starts as zeros, so entries past a short colour table are black.
    RGBQUAD entries[256]{};
    std::uint64_t at = 14 + headerSize;
    if (header.biBitCount <= 8) {
        // At 8 bits with biClrUsed 16 this reads 64 bytes instead of 1024. A biClrUsed of 0, or
        // one above 2^bits, means the full table.
        std::uint32_t n = 1u << header.biBitCount;
        // A table shorter than the depth allows (biClrUsed) is read as long as it is.
        if (header.biClrUsed > 0 && header.biClrUsed < n) n = header.biClrUsed;
        if (!source.Read(at, entries, 4 * n)) return result;
    } else if (header.biCompression == kBiBitfields) {
        // A longer header holds the masks itself, at its offset 40.
        if (headerSize >= 52)
            std::memcpy(entries, headerBytes + 40, 12);
        else if (!source.Read(at, entries, 12))
            return result;
    }
    std::uint32_t offBits = GetU32(fileHead + 10);
    // Must come before the subtractions below, which are unsigned and would wrap for an offset
    // past the end.
    if (offBits > source.Size()) return result;
    std::vector<std::uint8_t> codes;
    if (rle) {
        // Each code pair gives at most 255 pixels: the codes bound the image.
        std::uint64_t available = source.Size() - offBits;
        // A loose ceiling that also holds for 4-bit rows with two pixels to a byte: 100 bytes of
        // codes let through an image of up to 51001 bytes.
        if (bytes / 2 > available * 255) return result;
        codes.resize(available);
        if (!source.Read(offBits, codes.data(), codes.size())) return result;
    } else if (source.Size() - offBits < bytes) {
        return result;
    }
    // The section gets a plain 40-byte header, since masks of a longer one are already in
    // `entries`. The compression must become "none" for run-length files, because the section
    // receives decoded rows, and the size is the computed one, not the file's.
    header.biSize = 40;
    if (rle) header.biCompression = kBiRgb;
    header.biSizeImage = static_cast<std::uint32_t>(bytes);
    result.section = MakeSection(header, entries, &result.view);
    if (!result.section) {
        result.error = 1;
        return result;
    }
    bool read = rle ? DecodeRle(codes, header.biBitCount, header.biWidth, header.biHeight, line,
                                result.view.bits)
                    : source.Read(offBits, result.view.bits, bytes);
    // The section exists by now, so a failed read has to delete it; the error is still the -3 from
    // the start.
    if (!read) {
        DeleteBitmap(result.section);
        result.section = nullptr;
        return result;
    }
    result.error = 0;
    return result;
}

// Block 0 yields the header, from which the section is made; the later blocks are unpacked
// straight into the section's bits, without a buffer for the whole image. The total length at
// offset 16 of the head is not consulted.
ReadImage ReadDip(ImageSource& source) {
    ReadImage result;
    result.kind = 2;
    result.error = -1002;
    zLib_canuse();
    std::uint8_t head[32];
    if (!source.Read(0, head, 32)) return result;
    std::uint32_t blocks = GetU32(head + 20);
    std::uint64_t at = 32;
    std::vector<std::uint8_t> packed;
    std::uint8_t block0[kHeadBlockBytes]{};
    // `image` is known only after block 0. From then on filled <= image holds, because no block
    // longer than the remaining room is accepted.
    std::uint64_t filled = 0, image = 0;
    // The way out once blocks are being read: it deletes a section that may already exist, so a
    // failed result never carries one.
    auto fail = [&](int error) {
        if (result.section) DeleteBitmap(result.section);
        result.section = nullptr;
        result.error = error;
        return result;
    };
    for (std::uint32_t b = 0; b < blocks; ++b) {
        std::uint8_t blockHead[12];
        if (!source.Read(at, blockHead, 12) || blockHead[0] != 'Z') return fail(-1002);
        at += 12;
        std::uint32_t length = GetU32(blockHead + 4);
        std::uint32_t stored = GetU32(blockHead + 8);
        std::uint64_t room = b == 0 ? kHeadBlockBytes : image - filled;
        if (length > room) return fail(-1002);
        // The section's bits may be used for b > 0 because block 0 either made the section or
        // ended the function.
        std::uint8_t* to = b == 0 ? block0 : result.view.bits + filled;
        if (stored == 0) {
            if (!source.Read(at, to, length)) return fail(-1002);
            at += length;
        } else {
            // Compared with what the source still holds before the buffer grows, so a wrong length
            // cannot ask for up to 4 GB.
            if (stored > source.Size() - std::min(source.Size(), at)) return fail(-1002);
            packed.resize(stored);
            if (!source.Read(at, packed.data(), stored)) return fail(-1002);
            at += stored;
            // In as the room at `to`, out as the bytes produced. A block that unpacks to fewer
            // bytes than its head says is refused as well.
            unsigned long produced = length;
            if (zLib_uncompress(to, &produced, packed.data(), stored) != 0 || produced != length)
                return fail(-1003);
        }
        if (b > 0) {
            filled += length;
            continue;
        }
        // A head block shorter than 1064 bytes is accepted from 40 on; block0 was zeroed, so
        // missing colour entries are black.
        if (length < 40) return fail(-1002);
        BITMAPINFOHEADER header;
        std::memcpy(&header, block0, 40);
        std::uint32_t line = 0;
        if (!CheckedDibSize(header, &line, &image)) return fail(-1002);
        // A larger size in the header wins for the moment, so that the limits below are applied to
        // it too.
        if (header.biSizeImage > image) image = header.biSizeImage;
        // By the second limit a file of 1000 bytes may announce at most 1100000 bytes of image.
        if (image > static_cast<std::uint64_t>(platform::imaging::kMaxImageBytes) - 1 ||
            image > source.Size() * kMaxInflation)
            return fail(-1002);
        header.biSize = 40;
        header.biSizeImage = static_cast<std::uint32_t>(image);
        // Sections hold rows × line bytes; a larger image size keeps its tail apart.
        result.section = MakeSection(header, reinterpret_cast<RGBQUAD*>(block0 + 40), &result.view);
        if (!result.section) return fail(1);
        // The following blocks are bounded by `image` alone, so it must not exceed what the
        // section holds.
        if (image > result.view.header.biSizeImage) return fail(-1002);
    }
    // Catches a block count of 0, which makes no section, and a count too small to fill the image.
    if (!result.section || filled != image) return fail(-1002);
    result.error = 0;
    return result;
}

// Takes over an open, non-null file and closes it. The size is measured once, at construction; if
// that fails it is 0, and a read of one byte or more is then refused.
class FileSource : public ImageSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) {
        std::fseek(file_, 0, SEEK_END);
        long end = std::ftell(file_);
        size_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    }
    ~FileSource() override { std::fclose(file_); }
    std::uint64_t Size() const override { return size_; }
    bool Read(std::uint64_t offset, void* to, std::size_t length) override {
        // Written as a subtraction after the first test because offset + length could overflow.
        if (offset > size_ || size_ - offset < length) return false;
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(to, 1, length, file_) == length;
    }

private:
    std::FILE* file_;
    std::uint64_t size_ = 0;
};

std::unique_ptr<FileSource> OpenSource(std::string_view path) {
    std::string native = platform::files::NativePath(path);
    // An empty native path counts as a file that cannot be opened, and fopen is not tried.
    std::FILE* f = native.empty() ? nullptr : std::fopen(native.c_str(), "rb");
    return f ? std::make_unique<FileSource>(f) : nullptr;
}

bool WriteWhole(std::string_view path, const std::string& bytes) {
    return platform::files::WriteFileAtomic(path, bytes) == platform::files::FileError::Ok;
}

// Colour entries of a BMP: 2^bits up to 8 bits, the three masks of a bit-field image.
std::uint32_t BmpEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount <= 8) return 1u << h.biBitCount;
    return h.biCompression == kBiBitfields ? 3 : 0;
}

}  // namespace

ReadImage ReadImageFile(ImageSource& source) {
    std::uint8_t magic[3]{};
    // A source shorter than 3 bytes is read as far as it goes; the zeros left in `magic` match
    // neither format, and kind 0 is returned without an error.
    if (!source.Read(0, magic, std::min<std::uint64_t>(3, source.Size()))) return ReadImage{};
    if (magic[0] == 'B' && magic[1] == 'M') return ReadBmp(source);
    if (magic[0] == 'Z' && magic[1] == 'D' && magic[2] == 'I') return ReadDip(source);
    return ReadImage{};
}

// A readable ".dip" is decoded too, but its section is deleted and the answer is -3. *error is
// written only on failure.
HBITMAP LoadBmpFile(const char* path, int* error) {
    auto source = path ? OpenSource(path) : nullptr;
    int code = -2;
    if (source) {
        ReadImage read = ReadImageFile(*source);
        if (read.kind == 1 && read.error == 0) return read.section;
        if (read.section) DeleteBitmap(read.section);
        code = read.kind == 1 && read.error == 1 ? -1001 : (read.kind == 1 ? read.error : -3);
    }
    if (error) *error = code;
    return nullptr;
}

}  // namespace cad::image

using namespace cad::image;

// `ext`, given without a dot, overrides the path's extension. Returns 0 when written, -1 without
// bits, header or path, and -2 when the file cannot be written.
int CQoDIB::SaveToFile(const char* ext, const char* path, const char*) {
    if (!m_pBits || m_Info.bmiHeader.biSize == 0 || !path) return -1;
    std::string_view p(path);
    std::string extension;
    if (ext) {
        extension = ext;
    } else if (auto dot = p.rfind('.'); dot != std::string_view::npos) {
        extension = p.substr(dot + 1);
    }
    // Setting bit 0x20 turns capital letters into small ones, so "DIP" and "Dip" count as well.
    bool dip = extension.size() == 3 && (extension[0] | 0x20) == 'd' &&
               (extension[1] | 0x20) == 'i' && (extension[2] | 0x20) == 'p';
    BITMAPINFOHEADER& h = m_Info.bmiHeader;
    std::string bytes;
    if (!m_hBitmap && m_hDIB) {
        // A packed DIB is written whole, as BMP, whatever the extension.
        std::size_t size = platform::win::GlobalSize(m_hDIB);
        if (size < 40) return -1;
        auto* block = static_cast<const char*>(platform::win::GlobalLock(m_hDIB));
        BmpFileHeader file{kBmpMagic, static_cast<std::uint32_t>(size + 14), 0, 0,
                           static_cast<std::uint32_t>(14 + 40 + 4 * platform::imaging::PackedColourEntries(h))};
        bytes.assign(reinterpret_cast<const char*>(&file), 14);
        bytes.append(block, size);
        platform::win::GlobalUnlock(m_hDIB);
    } else {
        // `h` refers to the object's own header, so the computed size stays in the object after
        // saving.
        if (h.biSizeImage == 0) h.biSizeImage = m_nLineBytes * static_cast<std::uint32_t>(Rows());
        // Without a usable library the file becomes a BMP even under a ".dip" name; loading copes,
        // as it goes by the first bytes.
        if (dip && zLib_canuse())
            bytes = DipFileBytes(h, m_Info.bmiColors, m_pBits);
        else
            bytes = BmpFileBytes(h, m_Info.bmiColors, BmpEntries(h), m_pBits);
    }
    return WriteWhole(p, bytes) ? 0 : -2;
}

// The old image is dropped first, so after any failure the object is empty. A file of neither kind
// also returns 0, with no image loaded: callers have to look at the bits, not only at the result.
// A missing section is 1001 here, positive, unlike the -1001 of the functions below.
int CQoDIB::LoadFromFile(const char* path, const char*) {
    DestroyDIB();
    auto source = path ? OpenSource(path) : nullptr;
    if (!source) return -2;
    ReadImage read = ReadImageFile(*source);
    m_nModified = 0;
    if (read.kind == 0) return 0;
    if (read.error == 1) return 1001;
    if (read.error != 0) return read.error;
    TakeSection(read.section, read.view);
    int bits = read.view.header.biBitCount;
    if (bits == 1) {
        m_bMonoTone = 1;
    } else if (bits == 4 || bits == 8) {
        // A table counts as monotone when each used entry is a grey; biClrUsed 0 means 2^bits
        // entries, and the loop stops at 256 whatever the header says.
        int n = read.view.header.biClrUsed ? static_cast<int>(read.view.header.biClrUsed) : 1 << bits;
        m_bMonoTone = 1;
        for (int i = 0; i < n && i < 256; ++i) {
            const RGBQUAD& c = m_Info.bmiColors[i];
            if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue) m_bMonoTone = 0;
        }
    } else {
        m_bMonoTone = 0;
    }
    return 0;
}

HBITMAP qoLoadDipImage(const char* path, int* error) {
    auto source = path ? OpenSource(path) : nullptr;
    int code = -2;
    if (source) {
        ReadImage read = ReadImageFile(*source);
        if (read.kind == 0) {
            code = -3;
        } else if (read.error == 0) {
            return read.section;
        } else if (read.error == 1) {
            // No section: the BMP branch says so; the ".dip" branch answers null alone.
            if (read.kind == 2) return nullptr;
            code = -1001;
        } else {
            code = read.error;
        }
    }
    if (error) *error = code;
    return nullptr;
}

// `dib` must be the start of a global memory block, because the length to write comes from that
// block and not from the header.
int qoWriteBmpFile(BITMAPINFO* dib, const char* path) {
    if (!dib || !path) return 0;
    platform::win::HGLOBAL handle = platform::win::GlobalHandle(dib);
    std::size_t size = platform::win::GlobalSize(handle);
    if (size < 40) return 0;
    std::string_view p(path);
    // Without a 0x01 byte find gives npos, and the path stays whole.
    p = p.substr(0, p.find('\x01'));
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    std::uint32_t entries = platform::imaging::PackedColourEntries(h);
    BmpFileHeader file{kBmpMagic, static_cast<std::uint32_t>(size + 14), 0, 0,
                       h.biSize + 4 * entries + 14};
    std::string bytes(reinterpret_cast<const char*>(&file), 14);
    bytes.append(reinterpret_cast<const char*>(dib), size);
    return WriteWhole(p, bytes) ? 1 : 0;
}

// A bitmap that is not a DIB section is copied into one first, and that copy is deleted after the
// file is written.
int qoSaveDipImage(HBITMAP bitmap, const char* path) {
    DibSectionView view;
    HBITMAP copy = nullptr;
    if (!GetDibSection(bitmap, &view)) {
        copy = CopyToDibSection(bitmap);
        if (!copy || !GetDibSection(copy, &view)) return -1;
    }
    std::string_view p(path ? path : "");
    auto dot = p.rfind('.');
    std::string extension(dot == std::string_view::npos ? "" : p.substr(dot));
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // Stays empty for any extension but ".dip", which is what creates the empty file.
    std::string bytes;
    if (extension == ".dip") {
        BITMAPINFOHEADER h = view.header;
        // The row length times the number of rows; the height is negative for top-down images,
        // hence std::abs.
        if (h.biSizeImage == 0)
            h.biSizeImage = platform::imaging::DibLineBytes(h.biWidth, h.biBitCount) *
                            static_cast<std::uint32_t>(std::abs(h.biHeight));
        // DipFileBytes copies 256 entries, so a full zeroed table is passed and only the part the
        // depth uses is filled: 8 bytes for 1 bit, 1024 for 8 bits, 12 for three masks.
        RGBQUAD colours[256]{};
        if (h.biBitCount <= 8)
            std::memcpy(colours, view.colours, 4u << h.biBitCount);
        else if (h.biCompression == kBiBitfields)
            std::memcpy(colours, view.masks, 12);
        bytes = DipFileBytes(h, colours, view.bits);
    }
    bool written = WriteWhole(p, bytes);
    if (copy) DeleteBitmap(copy);
    return written ? 0 : -2;
}
