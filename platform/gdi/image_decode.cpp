/*
 * Turns the stored file bytes of an image into GDI bitmaps that the caller then owns. Both entry
 * points find where a DIB lies in the bytes and hand it to SectionFromDib, which checks header,
 * colours and pixel rows against the size and copies them into a new DIB section. GetIconInfo
 * first picks a directory entry, then sends the colour rows and a 1-bit mask DIB built in memory
 * through that same path. Its output structure is filled only once both bitmaps exist.
 */
#include "platform/gdi/image_decode.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace resources = platform::win::resources;

namespace {

constexpr std::int64_t kMaxSide = 1 << 17;

std::uint32_t Read32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Rows are padded to whole 32-bit words: 9 pixels of 4 bits are 36 bits, and (36 + 31) / 32 * 4
// gives 8 bytes.
std::int64_t LineBytes(std::int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

// A DIB section from a header at `dib` (of `size` bytes: header, colours, bits), with
// `rows` rows of the header's width; null when the bytes are short or the header is not
// one a DIB may have. `rows` differs from the header's height for icon entries.
HBITMAP SectionFromDib(const std::uint8_t* dib, std::size_t size, std::int64_t rows, std::size_t bitsOffset,
                       bool bitsGiven) {
    if (size < 40) return nullptr;
    const std::uint32_t headerSize = Read32(dib);
    if (headerSize < 40 || headerSize > size) return nullptr;
    BITMAPINFOHEADER h{};
    std::memcpy(&h, dib, 40);
    // Only the first 40 bytes of a longer header are kept, so the masks or colours in `info` start
    // at 40.
    h.biSize = 40;
    const int bits = h.biBitCount;
    if (h.biPlanes != 1 || h.biWidth <= 0 || h.biWidth > kMaxSide || rows == 0 || std::llabs(rows) > kMaxSide)
        return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
    const bool bitfields = h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32);
    if (h.biCompression != BI_RGB && !bitfields) return nullptr;
    // A count of 0, or one not below the full table, means the full table: at 4 bits 5 stays 5,
    // while 0 and 300 become 16.
    std::uint32_t colours = bits <= 8 ? (h.biClrUsed && h.biClrUsed < (1u << bits) ? h.biClrUsed : 1u << bits) : 0;
    std::vector<std::uint8_t> info(40 + 4 * 256, 0);
    std::size_t at = headerSize;
    if (bitfields) {
        // The masks follow a 40-byte header; longer headers hold them inside.
        if (40 + 12 > size) return nullptr;
        std::memcpy(info.data() + 40, dib + 40, 12);
        if (headerSize == 40) at += 12;
    }
    if (colours) {
        if (at + std::size_t{4} * colours > size) return nullptr;
        std::memcpy(info.data() + 40, dib + at, 4 * colours);
        at += 4 * colours;
    }
    h.biHeight = static_cast<LONG>(rows);
    h.biClrUsed = colours;
    h.biSizeImage = 0;
    std::memcpy(info.data(), &h, 40);
    if (bitsGiven) at = bitsOffset;
    const std::int64_t image = LineBytes(h.biWidth, bits) * std::llabs(rows);
    // `at` is compared first, because size - at is unsigned and would wrap if the pixels started
    // past the end.
    if (at > size || static_cast<std::int64_t>(size - at) < image) return nullptr;
    void* pixels = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                    &pixels, nullptr, 0);
    if (!made || !pixels) {
        if (made) DeleteObject(made);
        return nullptr;
    }
    // The section has the source's row padding and row order, so one copy does for the whole
    // picture and nothing is flipped.
    std::memcpy(pixels, dib + at, static_cast<std::size_t>(image));
    return made;
}

// Sizes and hot spot come from the directory, `bits` from the picture's own header. The hot spot
// is used for cursors only.
struct IconEntry {
    int width, height, bits;
    std::uint16_t hotX, hotY;
    std::uint32_t bytes, offset;
};

}  // namespace

HBITMAP DecodeImageBitmap(resources::ImageHandle image) {
    if (!image || image->type != resources::IMAGE_BITMAP) return nullptr;
    const std::vector<unsigned char>& b = image->bytes;
    if (b.size() < 14 + 40 || b[0] != 'B' || b[1] != 'M') return nullptr;
    const std::uint32_t bitsOffset = Read32(&b[10]);
    const std::uint8_t* dib = b.data() + 14;
    const std::size_t size = b.size() - 14;
    // Read as signed: a negative height marks a top-down picture and is passed on with its sign.
    std::int64_t height = static_cast<std::int32_t>(Read32(dib + 8));
    // The offset counts from the start of the file, but SectionFromDib counts from the DIB, 14
    // bytes later; this check keeps the subtraction from wrapping.
    if (bitsOffset < 14 + 40) return nullptr;
    return SectionFromDib(dib, size, height, bitsOffset - 14, true);
}

BOOL GetIconInfo(resources::ImageHandle image, ICONINFO* out) {
    if (!image || !out) return 0;
    if (image->type != resources::IMAGE_ICON && image->type != resources::IMAGE_CURSOR) return 0;
    const std::vector<unsigned char>& b = image->bytes;
    if (b.size() < 6 || Read16(&b[0]) != 0) return 0;
    const bool cursor = Read16(&b[2]) == 2;
    const std::size_t count = Read16(&b[4]);
    if (6 + 16 * count > b.size()) return 0;
    const int wantWidth = image->cx > 0 ? image->cx : 32;
    const int wantHeight = image->cy > 0 ? image->cy : 32;
    const IconEntry* best = nullptr;
    std::vector<IconEntry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = &b[6 + 16 * i];
        // One byte cannot hold 256, so a side of 0 stands for it.
        IconEntry entry{e[0] ? e[0] : 256, e[1] ? e[1] : 256, 0, Read16(e + 4), Read16(e + 6), Read32(e + 8),
                        Read32(e + 12)};
        // Testing the offset first keeps the subtraction from wrapping, and the 40-byte minimum
        // lets the lines below read the picture's header.
        if (entry.offset > b.size() || entry.bytes > b.size() - entry.offset || entry.bytes < 40) continue;
        if (std::memcmp(&b[entry.offset], "\x89PNG", 4) == 0) continue;
        entry.bits = Read16(&b[entry.offset + 14]);
        entries.push_back(entry);
    }
    // Areas are compared in 64 bits: for 20 x 20 asked (400), 16 x 16 is 144 away and 32 x 32 is
    // 624, so the smaller one wins.
    auto distance = [&](const IconEntry& e) {
        return std::llabs(static_cast<std::int64_t>(e.width) * e.height - std::int64_t{wantWidth} * wantHeight);
    };
    // `best` points into `entries`, which must not grow from here on. On a tie in both area and
    // depth the earlier entry stays.
    for (const IconEntry& e : entries)
        if (!best || distance(e) < distance(*best) || (distance(e) == distance(*best) && e.bits > best->bits)) best = &e;
    if (!best) return 0;

    const std::uint8_t* dib = &b[best->offset];
    const std::size_t size = best->bytes;
    const std::int64_t stored = static_cast<std::int32_t>(Read32(dib + 8));
    const std::int64_t rows = stored / 2;  // colour rows; the mask rows follow
    if (rows <= 0) return 0;
    HBITMAP colour = SectionFromDib(dib, size, rows, 0, false);
    if (!colour) return 0;
    // Where the colour rows end the mask begins: a 1-bit DIB of the same size and two
    // colours, black (draw) and white (keep).
    BITMAPINFOHEADER h{};
    std::memcpy(&h, dib, 40);
    const std::uint32_t headerSize = Read32(dib);
    const int bits = h.biBitCount;
    // Colours must be counted as SectionFromDib counts them, or the mask is read from the wrong
    // place. A 16 x 16 entry of 4 bits with 16 colours has its mask at 40 + 64 + 8 * 16 = 232.
    std::uint32_t colours = bits <= 8 ? (h.biClrUsed && h.biClrUsed < (1u << bits) ? h.biClrUsed : 1u << bits) : 0;
    std::size_t maskAt = headerSize + 4 * colours + static_cast<std::size_t>(LineBytes(h.biWidth, bits) * rows);
    if (h.biCompression == BI_BITFIELDS && headerSize == 40) maskAt += 12;
    const std::int64_t maskBytes = LineBytes(h.biWidth, 1) * rows;
    std::vector<std::uint8_t> mask(40 + 8 + static_cast<std::size_t>(maskBytes), 0);
    BITMAPINFOHEADER m{40, h.biWidth, static_cast<LONG>(rows), 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    std::memcpy(mask.data(), &m, 40);
    const std::uint8_t palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(mask.data() + 40, palette, 8);
    // A short entry without its mask draws every pixel.
    if (maskAt <= size && static_cast<std::int64_t>(size - maskAt) >= maskBytes)
        std::memcpy(mask.data() + 48, dib + maskAt, static_cast<std::size_t>(maskBytes));
    HBITMAP maskBitmap = SectionFromDib(mask.data(), mask.size(), rows, 48, true);
    // The colour bitmap has not reached the caller yet, so it has to be freed here.
    if (!maskBitmap) {
        DeleteObject(colour);
        return 0;
    }
    out->fIcon = cursor ? 0 : 1;
    out->xHotspot = cursor ? best->hotX : static_cast<DWORD>(h.biWidth / 2);
    out->yHotspot = cursor ? best->hotY : static_cast<DWORD>(rows / 2);
    out->hbmMask = maskBitmap;
    out->hbmColor = colour;
    return 1;
}
