// BMP, Sun raster and Sun icon files, read by the library's own code.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cad/pdfimport/common/base64.h"
#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/stdfile.h"
#include "cad/pdfimport/pdf/wlog.h"

namespace {

// Loads BMP, Sun raster and Sun icon files into a Cwbmp, with failures returned as negative codes
// and described through comerr. ReadBmp works on an open stream and measures its offsets from
// where that stream stood on entry; it expands 16 and 32 bit pixels to 24 bits, copies plain rows
// as they are, and hands run-length data to ReadRle, which picks DecodeRle8 or DecodeRle4.
// LoadBmpFile adds opening, closing and optional colour reduction. The two Sun loaders read
// one-bit images, invert the bits and store the rows from the top down. Plain BMP and Sun raster
// rows are checked against the bytes left in the file before memory is taken for them.
int ReadError(const char* tag, long value) {
    // The line recorded is this helper's own, so the tag and value are what tell one failed check
    // from another.
    comerr_set(-21, nullptr, __LINE__);
    if (tag != nullptr) comerr_addint(tag, value);
    return -21;
}

long long Position(std::FILE* file) { return std::ftell(file); }

// Measures by seeking to the end and then back, so the caller's read position is unchanged
// afterwards.
long long FileEnd(std::FILE* file) {
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end;
}

// Skips forward to an offset from the start; a smaller offset is ignored.
void SkipTo(std::FILE* file, long long start, long long offset) {
    if (start + offset > Position(file)) std::fseek(file, static_cast<long>(start + offset), SEEK_SET);
}

// Little-endian values read through the byte-order reader.
struct LittleReader {
    explicit LittleReader(const unsigned char* data, std::size_t size) {
        // Ccombinr reads big-endian words unless toggled, as the Sun raster loader uses it, so the
        // order is switched here before the first read.
        reader.ToggleOrder();
        reader.Init(data, size);
    }
    std::uint16_t U16() { return reader.ReadU16(&error); }
    std::uint32_t U32() { return reader.ReadU32(&error); }
    Ccombinr reader;
    int error = 0;
};

// A channel of a bit-field pixel: the mask's bits scaled to 0..255.
struct Channel {
    explicit Channel(std::uint32_t m) : mask(m) {
        // The count of trailing zeros is undefined for 0, so an absent channel leaves here with
        // max 0, and Of then returns 0 for it.
        if (mask == 0) return;
        shift = __builtin_ctz(mask);
        // For the 5-5-5 red mask 0x7C00 the shift is 10 and max is 31.
        max = (mask >> shift);
    }
    unsigned char Of(std::uint32_t v) const {
        if (mask == 0 || max == 0) return 0;
        // Multiplying before dividing keeps the fraction until the end: a 5 bit value of 16 gives
        // 16 * 255 / 31 = 131, and the full 31 gives exactly 255.
        return static_cast<unsigned char>(((v & mask) >> shift) * 255 / max);
    }
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
};

}  // namespace

// Returns the 14 bytes consumed, or -21 without recording an error; ReadBmp records it. The fields
// are taken one by one from a byte array, so neither struct padding nor the host's byte order
// matters. Their widths, 2 + 4 + 2 + 2 + 4, add up to the 14 bytes read, so the order and width of
// the calls must stay as they are.
int Cwbmpbitmapfileheader::Read(std::FILE* file) {
    unsigned char bytes[14];
    if (file == nullptr || std::fread(bytes, 1, 14, file) != 14) return -21;
    LittleReader r(bytes, 14);
    type = r.U16();
    size = r.U32();
    reserved1 = r.U16();
    reserved2 = r.U16();
    offBits = r.U32();
    return 14;
}

// Reads only the 40 bytes that the longer headers share, returning 40 or -21 with no error
// recorded. ReadBmp uses the size field to find what follows a longer header.
int Cwbmpbitmapinfoheader::Read(std::FILE* file) {
    unsigned char bytes[40];
    if (file == nullptr || std::fread(bytes, 1, 40, file) != 40) return -21;
    LittleReader r(bytes, 40);
    size = r.U32();
    // Width, height and resolution are signed in the file; they are read as unsigned words and
    // cast so that negative values survive.
    width = static_cast<std::int32_t>(r.U32());
    height = static_cast<std::int32_t>(r.U32());
    planes = r.U16();
    bitCount = r.U16();
    compression = r.U32();
    sizeImage = r.U32();
    xPelsPerMeter = static_cast<std::int32_t>(r.U32());
    yPelsPerMeter = static_cast<std::int32_t>(r.U32());
    clrUsed = r.U32();
    clrImportant = r.U32();
    return 40;
}

int Cwbmp::ReadBmp(std::FILE* file, Cwbmpreadinfo* info) {
    Free();
    if (file == nullptr) return ReadError("File", 0);
    // Offsets in the file header count from the bitmap's first byte, which need not be the start
    // of the stream, so the position is kept before anything is read.
    const long long start = Position(file);
    const long long end = FileEnd(file);
    Cwbmpbitmapfileheader fileHeader;
    if (fileHeader.Read(file) < 0) return ReadError(nullptr, 0);
    if (!fileHeader.IsBmp()) {
        comerr_set(-21, nullptr, __LINE__);
        comerr_addhexword("Magic", fileHeader.type);
        return -21;
    }
    Cwbmpbitmapinfoheader header;
    if (header.Read(file) < 0) return ReadError(nullptr, 0);
    Cwbmpreadinfo local;
    // Binding to a local record when the caller passes null lets the code below write without
    // testing the pointer. The record is filled before the pixels are read, so the caller has the
    // resolution even if decoding fails later.
    Cwbmpreadinfo& record = info != nullptr ? *info : local;
    record = Cwbmpreadinfo{};
    record.bitCount = header.bitCount;
    record.xPelsPerMeter = header.xPelsPerMeter;
    record.yPelsPerMeter = header.yPelsPerMeter;
    // An inch is 0.0254 m, so 2835 pixels per metre gives 72.009, rounded to 72 dpi.
    record.xDpi = static_cast<std::int32_t>(std::lround(header.xPelsPerMeter * 0.0254));
    record.yDpi = static_cast<std::int32_t>(std::lround(header.yPelsPerMeter * 0.0254));
    // What follows the information header starts after its own size (a V4 or V5 header
    // is longer than 40 bytes), not at a fixed 54.
    const long long afterHeader = 14 + std::max<long long>(40, header.size);
    // A size of 0x10000 or more is not believed, and reading then goes on straight after the 40
    // bytes.
    if (header.size > 40 && header.size < 0x10000) SkipTo(file, start, afterHeader);

    if (header.bitCount == 16 || header.bitCount == 32) {
        if (header.compression != 0 && header.compression != 3) return ReadError("Compression", static_cast<long>(header.compression));
        // These depths are stored as 24 bits, so the bitmap's own row length differs from the
        // file's; the file's is worked out separately from header.bitCount below.
        int result = SetBitCount(24);
        if (result == 0) result = SetSize(header.width, header.height);
        if (result < 0) return result;
        std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 5-5-5 without bit fields
        if (header.bitCount == 32) {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
        if (header.compression == 3) {
            unsigned char bytes[12];
            // The masks stand inside a V4/V5 header, else right after the 40 bytes.
            if (header.size > 40) std::fseek(file, static_cast<long>(start + 14 + 40), SEEK_SET);
            if (std::fread(bytes, 1, 12, file) != 12) return ReadError("Masks", 0);
            LittleReader r(bytes, 12);
            for (std::uint32_t& m : masks) m = r.U32();
        }
        // This must come after the masks are read, since they lie before the pixel data. An offset
        // that points into the part already read leaves the stream where it is.
        SkipTo(file, start, fileHeader.offBits);
        const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
        // The row size follows from the width; the image-size field may be 0 or wrong.
        const std::size_t rowBytes = bmp_linebytes(header.bitCount, m_width);
        // The rows must be in the file before the image is made for them.
        if (static_cast<long double>(rowBytes) * m_height > static_cast<long double>(end - Position(file)))
            return ReadError("Data size", static_cast<long>(rowBytes));
        result = AllocBits();
        if (result < 0) return result;
        std::vector<unsigned char> row(rowBytes);
        for (int y = 0; y < m_height; ++y) {
            if (std::fread(row.data(), 1, rowBytes, file) != rowBytes) return ReadError("Row", y);
            unsigned char* out = GetLine(y);
            for (int x = 0; x < m_width; ++x) {
                std::uint32_t v;
                if (header.bitCount == 16) {
                    // Joining the bytes by hand gives the same value on any host: the bytes 1F 7C
                    // become 0x7C1F, which is full red, no green and full blue in 5-5-5.
                    v = static_cast<std::uint32_t>(row[2 * x]) | static_cast<std::uint32_t>(row[2 * x + 1]) << 8;
                } else {
                    v = static_cast<std::uint32_t>(row[4 * x]) | static_cast<std::uint32_t>(row[4 * x + 1]) << 8 |
                        static_cast<std::uint32_t>(row[4 * x + 2]) << 16 | static_cast<std::uint32_t>(row[4 * x + 3]) << 24;
                }
                // A 24 bit pixel is held as blue, green, red, the order in which BMP files store
                // it, so plain 24 bit rows can be read directly into the bitmap further down.
                out[3 * x] = blue.Of(v);
                out[3 * x + 1] = green.Of(v);
                out[3 * x + 2] = red.Of(v);
            }
        }
        // Leaves the stream after the whole bitmap as its header states it, so a caller can go on
        // reading what follows.
        SkipTo(file, start, fileHeader.size);
        return 0;
    }

    int result = SetBitCount(header.bitCount);
    // The first failure is kept and the remaining setters are not called.
    if (result == 0) result = SetWidth(header.width);
    if (result == 0) result = SetHeight(header.height);
    if (result < 0) return result;
    if (GetTraceLog()->IsEnabled()) {
        GetTraceLog()->Print("%s(%d):widthbyte:%d\n", __FILE__, __LINE__, static_cast<int>(GetLineBytes()));
        // A disagreeing image size is only traced, not refused, because the rows are read by the
        // length computed from width and depth.
        if (header.sizeImage != 0 && header.sizeImage != GetLineBytes() * static_cast<std::size_t>(m_height))
            GetTraceLog()->Print("%s(%d):[Warn]data size error\n", __FILE__, __LINE__);
    }
    result = AllocPalette();
    if (result < 0) return result;
    // A colours-used count above the palette is clamped to the palette.
    std::uint32_t entries = header.clrUsed == 0 ? m_palettecount : std::min<std::uint32_t>(header.clrUsed, m_palettecount);
    for (std::uint32_t i = 0; i < entries; ++i) {
        unsigned char quad[4];
        if (std::fread(quad, 1, 4, file) != 4) return ReadError("Palette", static_cast<long>(i));
        // Each entry is stored as blue, green, red and an unused byte: 00 80 FF 00 becomes red FF,
        // green 80, blue 00.
        m_palette[i] = Cwbmprgb{quad[2], quad[1], quad[0]};
    }
    // Also passes over palette entries beyond the clamped count, which were not read.
    SkipTo(file, start, fileHeader.offBits);
    if (header.compression > 5) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addint("Compression", static_cast<long>(header.compression));
        return -23;
    }
    if (header.compression == 1 || header.compression == 2) {
        // Run-length coding exists for 8 bits (1) and 4 bits (2) only.
        if (header.bitCount != (header.compression == 1 ? 8 : 4))
            return ReadError("Compression", static_cast<long>(header.compression));
        // A run-length block of a few bytes may claim any size, the rest of it blank: a
        // bitmap beyond 2^28 pixels (an A0 sheet at 400 dpi is under it) is refused before
        // it is allocated, since only such blocks could make it from a small file.
        // Beyond kRunLengthFreePixels a block must also hold a byte per
        // kRunLengthPixelsPerByte pixels: an encoder that codes every row writes one per 128
        // at most, so only blocks that leave almost all of the image unwritten are refused.
        const long long left = end - Position(file);
        // The stated block size is used only if it is nonzero and fits in the file; otherwise the
        // block is taken to be everything left. With 500 bytes left, a stated 0 or 900 both give
        // 500.
        const std::size_t bytes = header.sizeImage != 0 && header.sizeImage <= left ? header.sizeImage
                                                                                   : static_cast<std::size_t>(std::max(0LL, left));
        const long long pixels = static_cast<long long>(m_width) * m_height;
        if (pixels > kMaxRunLengthPixels ||
            (pixels > kRunLengthFreePixels && pixels / kRunLengthPixelsPerByte > static_cast<long long>(bytes))) {
            comerr_set(-201, nullptr, __LINE__);
            // The count is capped because long may have only 32 bits.
            comerr_addint("Pixels", static_cast<long>(std::min<long long>(pixels, 0x7FFFFFFF)));
            return -201;
        }
        // Set before decoding, so the caller learns the coding even when the block turns out to be
        // damaged.
        record.rle = static_cast<std::int32_t>(header.compression);
        result = AllocBits();
        if (result < 0) return result;
        return ReadRle(file, bytes, static_cast<int>(header.compression));
    }
    const std::size_t rowBytes = GetLineBytes();
    if (static_cast<long double>(rowBytes) * m_height > static_cast<long double>(end - Position(file)))
        return ReadError("Data size", static_cast<long>(rowBytes));
    result = AllocBits();
    if (result < 0) return result;
    // Rows go into GetLine in the order of the file, without being turned over, and each fills
    // exactly GetLineBytes.
    for (int y = 0; y < m_height; ++y)
        if (std::fread(GetLine(y), 1, rowBytes, file) != rowBytes) return ReadError("Row", y);
    SkipTo(file, start, fileHeader.size);
    if (m_bitcount == 1) NormaliseMono();
    return 0;
}

int Cwbmp::LoadBmpFile(const char* path, int reduce, Cwbmpreadinfo* info) {
    std::FILE* file = com_fopen(path, "rb");
    if (file == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -20;
    }
    int result = ReadBmp(file, info);
    std::fclose(file);
    // ReadBmp has recorded the cause by now; the file name is added to that error, not set as a
    // new one.
    if (result < 0) {
        comerr_addstr("Filename", path);
        return result;
    }
    // With reduction asked for, its result replaces that of the load, so a failure there is
    // reported although the image was read.
    if (reduce) result = ReduceColours(0, nullptr);
    return result;
}

int Cwbmp::ReadRle(std::FILE* file, std::size_t bytes, int compression) {
    if (compression != 1 && compression != 2) {
        comerr_set(-200, nullptr, __LINE__);
        comerr_addint("RLE", compression);
        return -200;
    }
    // The whole block is taken into memory so that the decoders can check each byte against a
    // known size. An empty block skips the read, and the decoder then fails on its first byte with
    // -23.
    std::vector<unsigned char> block(bytes);
    if (bytes > 0 && std::fread(block.data(), 1, bytes, file) != bytes) return ReadError("Size", static_cast<long>(bytes));
    return compression == 1 ? DecodeRle8(block.data(), bytes) : DecodeRle4(block.data(), bytes);
}

namespace {

// Takes the bytes of a run-length block; past its end a Cwbmpexp of kind 4.
struct RleInput {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
    unsigned char Next() {
        if (at >= size) {
            comerr_set(-23, nullptr, __LINE__);
            comerr_addstr(nullptr, "Data is short");
            throw Cwbmpexp{4, static_cast<long long>(at)};
        }
        return data[at++];
    }
};

}  // namespace

// Decodes pairs of bytes until the end-of-bitmap code. That code is the only way to succeed: a
// block that stops without it makes Next throw, and the result is -23 even if all rows were
// written. The exceptions thrown here and in Next are caught below and turned into that code.
int Cwbmp::DecodeRle8(const unsigned char* data, std::size_t size) {
    if (m_bits == nullptr && AllocBits() < 0) return -201;
    // Deltas and early line ends leave pixels unwritten; clearing first makes them index 0 instead
    // of leftover memory.
    std::memset(m_bits, 0, m_bitssize);
    RleInput in{data, size};
    Cwbmpexp exception{0, 0};
    try {
        long long x = 0, y = 0;
        for (;;) {
            const unsigned char n = in.Next();
            const unsigned char value = in.Next();
            // A nonzero first byte is a run: 03 05 writes three pixels of index 5. A zero first
            // byte makes the second a code: 0 ends the line, 1 ends the bitmap, 2 moves the
            // position, and 3 or more counts literal pixels.
            if (n > 0) {
                // Writers pad odd rows with a pixel past the width: it is dropped.
                for (int k = 0; k < n; ++k, ++x)
                    if (x < m_width) SetPixelChecked(static_cast<int>(x), static_cast<int>(y), value, 0, &exception);
                continue;
            }
            if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                return 0;
            } else if (value == 2) {
                // The move is relative and goes only forward: 00 02 05 01 adds 5 to x and 1 to y.
                x += in.Next();
                y += in.Next();
            } else {
                // Bytes past the width are still taken from the input, since skipping them would
                // put the next code out of step.
                for (int k = 0; k < value; ++k, ++x) {
                    const unsigned char index = in.Next();
                    if (x < m_width) SetPixelChecked(static_cast<int>(x), static_cast<int>(y), index, 0, &exception);
                }
                // Literal data is padded to an even length: 00 03 0A 0B 0C 00 holds three pixels
                // and one filler byte.
                if (value & 1) in.Next();
            }
            // Here y may equal the height, because a line end after the last row comes before the
            // end code. With two rows, y is 2 when 00 01 is read; 3 is an error.
            if (y > m_height) throw Cwbmpexp{2, y};
        }
    } catch (const Cwbmpexp&) {
        // If Next has already recorded -23, its text about short data is kept rather than
        // overwritten.
        if (comerr_getno() != -23) comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
}

// Follows the same codes and end rule as DecodeRle8, but each data byte carries two pixels, the
// high half first, and counts are in pixels, not bytes.
int Cwbmp::DecodeRle4(const unsigned char* data, std::size_t size) {
    if (m_bits == nullptr && AllocBits() < 0) return -201;
    std::memset(m_bits, 0, m_bitssize);
    RleInput in{data, size};
    Cwbmpexp exception{0, 0};
    try {
        long long x = 0, y = 0;
        for (;;) {
            const unsigned char n = in.Next();
            const unsigned char value = in.Next();
            if (n > 0) {
                for (int k = 0; k < n; ++k) {
                    // A run alternates the two halves: 05 12 writes 1, 2, 1, 2, 1.
                    const unsigned nibble = (k & 1) ? value & 0x0F : value >> 4;
                    if (x < m_width) SetPixelChecked(static_cast<int>(x), static_cast<int>(y), nibble, 0, &exception);
                    ++x;
                }
                continue;
            }
            if (value == 0) {
                x = 0;
                ++y;
            } else if (value == 1) {
                return 0;
            } else if (value == 2) {
                x += in.Next();
                y += in.Next();
            } else {
                const int bytes = (value + 1) / 2;
                unsigned char current = 0;
                for (int k = 0; k < value; ++k, ++x) {
                    // A new byte is taken on even pixels only; the odd pixel uses the low half of
                    // the same byte.
                    if ((k & 1) == 0) current = in.Next();
                    const unsigned nibble = (k & 1) ? current & 0x0F : current >> 4;
                    if (x < m_width) SetPixelChecked(static_cast<int>(x), static_cast<int>(y), nibble, 0, &exception);
                }
                // The padding depends on the number of bytes, not pixels. Five pixels take 3 bytes
                // and so one filler; three pixels take 2 bytes and none.
                if (bytes & 1) in.Next();
            }
            if (y > m_height) throw Cwbmpexp{2, y};
        }
    } catch (const Cwbmpexp&) {
        if (comerr_getno() != -23) comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
}

int Cwbmp::LoadSunRasterFile(const char* path) {
    Free();
    std::FILE* file = com_fopen(path, "rb");
    if (file == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -20;
    }
    // Closes the file on each return below, including those through fail.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    auto fail = [&](const char* tag, long value) {
        ReadError(tag, value);
        comerr_addstr("Filename", path);
        return -21;
    };
    unsigned char bytes[32];
    if (std::fread(bytes, 1, 32, file) != 32) return fail("Header", 0);
    Ccombinr reader;  // big-endian words
    reader.Init(bytes, 32);
    std::uint32_t words[8];
    int error = 0;
    for (std::uint32_t& w : words) w = reader.ReadU32(&error);
    // The eight words are the magic number, width, height, depth, data length, type, map type and
    // map length; the checks below use them by index.
    if (words[0] != 0x59A66A95u) return fail("Magic", static_cast<long>(words[0]));
    if (words[5] != 1 || words[3] != 1) return fail("Depth", static_cast<long>(words[3]));
    // Both sizes are cast to int below, so values above its range are refused along with 0.
    if (words[1] == 0 || words[2] == 0 || words[1] > 0x7FFFFFFF || words[2] > 0x7FFFFFFF) return fail("Size", 0);
    // The colour map is passed over, since the palette comes from SetMonoPalette. Seeking past the
    // end of a file can succeed; the bytes left are then negative and the size check below refuses
    // the file.
    if (words[7] > 0 && std::fseek(file, static_cast<long>(words[7]), SEEK_CUR) != 0) return fail("Map", 0);
    const int width = static_cast<int>(words[1]), height = static_cast<int>(words[2]);
    std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    // Sun raster rows are padded to 16 bits: a width of 20 needs 3 bytes and takes 4 in the file.
    rowBytes += rowBytes & 1;
    const long long left = FileEnd(file) - Position(file);
    if (static_cast<long double>(rowBytes) * height > static_cast<long double>(left)) return fail("Data size", 0);
    const int made = Create(1, width, height, 0, nullptr, 0, nullptr);
    if (made < 0) return made;
    SetMonoPalette();
    std::vector<unsigned char> row(rowBytes);
    // The file's rows and the bitmap's may be padded differently, so only the shorter length is
    // copied, while the full file row is still read.
    const std::size_t copy = std::min(rowBytes, GetLineBytes());
    for (int y = 0; y < height; ++y) {
        if (std::fread(row.data(), 1, rowBytes, file) != rowBytes) return fail("Row", y);
        unsigned char* out = GetLineTopDown(y);
        // Set bits become clear and clear bits set, F0 turning into 0F. The icon loader does the
        // same, and both rely on SetMonoPalette for the colours, so the two steps belong together.
        for (std::size_t i = 0; i < copy; ++i) out[i] = static_cast<unsigned char>(~row[i]);
    }
    return 0;
}

int Cwbmp::LoadSunIconFile(const char* path) {
    Free();
    std::FILE* file = com_fopen(path, "r");
    if (file == nullptr) {
        comerr_set(-20, nullptr, __LINE__);
        comerr_addstr("Filename", path);
        return -20;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, std::fclose);
    auto fail = [&](const char* tag, long value) {
        ReadError(tag, value);
        comerr_addstr("Filename", path);
        return -21;
    };
    std::vector<std::string> words;
    char line[1024];
    // Collects the comment opener and five name=value words, which may be spread over several
    // lines. Commas count as separators, so "Width=64," yields "Width=64".
    while (words.size() < 6) {
        if (std::fgets(line, sizeof line, file) == nullptr) return fail("Header", static_cast<long>(words.size()));
        for (char* token = std::strtok(line, " \t\r\n,"); token != nullptr && words.size() < 6;
             token = std::strtok(nullptr, " \t\r\n,"))
            words.emplace_back(token);
    }
    long values[5];
    for (int i = 0; i < 5; ++i) {
        // Word 0 is the comment opener, hence the + 1. Only the text after the equals sign is used
        // and the names are not compared, so the order of the fields decides their meaning: index
        // 1 is the width, 2 the height, 3 the depth.
        const std::size_t eq = words[static_cast<std::size_t>(i) + 1].find('=');
        if (eq == std::string::npos) return fail("Header", i);
        values[i] = std::strtol(words[static_cast<std::size_t>(i) + 1].c_str() + eq + 1, nullptr, 10);
    }
    // The rest of the comment: "*", then "/", then the line's end.
    int c;
    // These three loops also stop at the end of the file; the first item read below then fails and
    // reports it.
    while ((c = std::fgetc(file)) != EOF && c != '*') {
    }
    while ((c = std::fgetc(file)) != EOF && c != '/') {
    }
    while ((c = std::fgetc(file)) != EOF && c != '\n') {
    }
    const long width = values[1], height = values[2];
    if (values[3] != 1) return fail("Depth", values[3]);
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return fail("Size", width);
    const int made = Create(1, static_cast<int>(width), static_cast<int>(height), 0, nullptr, 0, nullptr);
    if (made < 0) return made;
    SetMonoPalette();
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    unsigned short item = 0;
    // Starting at 2 marks the item as used up, so the first byte of the image reads a new one.
    int usedBytes = 2;
    for (int y = 0; y < height; ++y) {
        unsigned char* out = GetLineTopDown(y);
        for (std::size_t i = 0; i < rowBytes; ++i) {
            if (usedBytes == 2) {
                long value = 0;
                // The %li form accepts hexadecimal with 0x as well as decimal. The suppressed
                // %*[,] swallows a following comma and is not counted, so a last item without a
                // comma still returns 1.
                if (std::fscanf(file, "%li%*[,]", &value) != 1) return fail("Item", y);
                item = static_cast<unsigned short>(value);
                usedBytes = 0;
            }
            // The high byte of an item comes first: 0x8001 gives 80 and then 01, stored inverted
            // as 7F and FE. A row 32 pixels wide therefore uses two items.
            const unsigned char byte = usedBytes == 0 ? static_cast<unsigned char>(item >> 8) : static_cast<unsigned char>(item);
            ++usedBytes;
            out[i] = static_cast<unsigned char>(~byte);
        }
    }
    return 0;
}
