/*
 * Gives libtiff a byte buffer in place of a file, through the callbacks that TIFFClientOpen takes.
 * One MemoryFile is the handle passed to the callbacks and carries the position between them;
 * decoding sets its read side, encoding its write side. Both functions keep that object alive
 * until the TIFF is closed, and fill the caller's output only once everything has succeeded.
 */
#include "platform/imaging/tiff_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/imaging/codecs.h"
#include "platform/imaging/tiff_library.h"

namespace platform::imaging {
namespace {

// A byte buffer that libtiff reads or writes as a file.
struct MemoryFile {
    const std::uint8_t* data = nullptr;  // reading
    std::string* out = nullptr;          // writing
    std::size_t size = 0;
    // May stand past the end: Read then returns 0, and Write fills the gap.
    std::uint64_t position = 0;
};

// Copies what is left when fewer than n bytes remain: with size 10 and position 8, a request for 4
// gives 2 and moves the position to 10.
tmsize_t Read(thandle_t h, void* buffer, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->data || n < 0 || f->position >= f->size) return 0;
    const std::size_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), f->size - f->position);
    std::memcpy(buffer, f->data + f->position, count);
    f->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t Write(thandle_t h, void* buffer, tmsize_t n) {
    auto* f = static_cast<MemoryFile*>(h);
    if (!f->out || n < 0) return -1;
    const std::uint64_t end = f->position + static_cast<std::uint64_t>(n);
    // Grows only past the end, since libtiff also goes back to overwrite bytes such as the
    // header's directory offset. New bytes start as zero: 2 bytes written at position 12 of an
    // 8-byte buffer make it 14 long, with 8 to 11 left zero.
    if (end > f->out->size()) f->out->resize(end);
    std::memcpy(f->out->data() + f->position, buffer, static_cast<std::size_t>(n));
    f->position = end;
    f->size = f->out->size();
    return n;
}

toff_t Seek(thandle_t h, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    std::uint64_t base = whence == SEEK_CUR ? f->position : whence == SEEK_END ? f->size : 0;
    // toff_t is unsigned, so a step back arrives as a wrapped value and the sum wraps round to the
    // right place.
    f->position = base + offset;
    return f->position;
}

// MemoryFile only points at its buffer, so there is nothing to release.
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<MemoryFile*>(h)->size; }
// 0 means no mapping, which leaves libtiff to go through Read.
int Map(thandle_t, void**, toff_t*) { return 0; }
void Unmap(thandle_t, void*, toff_t) {}

// Null as well when libtiff cannot be loaded.
TIFF* OpenMemory(MemoryFile* f, const char* mode) {
    if (LoadTiffLibrary() == nullptr) return nullptr;
    // "m": never map, the buffer is not a file.
    return Tiff().ClientOpen("memory", mode, f, Read, Write, Seek, Close, Size, Map, Unmap);
}

}  // namespace

int DecodeTiffRgbaMemory(const std::uint8_t* data, std::size_t size, TiffRgba* out) {
    // Declared before tif so that it is destroyed after it: closing still calls back with this
    // handle.
    MemoryFile f{data, nullptr, size, 0};
    TiffFile tif(OpenMemory(&f, "rm"));
    if (!tif) return kCodecCannotOpen;
    TiffRgba r;
    Tiff().GetField(tif.get(), TIFFTAG_IMAGEWIDTH, &r.width);
    Tiff().GetField(tif.get(), TIFFTAG_IMAGELENGTH, &r.height);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &r.compression);
    Tiff().GetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &r.bitsPerSample);
    // A missing tag leaves its field at 0, so it is caught here too.
    if (r.width == 0 || r.height == 0) return kCodecDamaged;
    const std::uint64_t pixels = std::uint64_t{r.width} * r.height;
    // Checked before the resize, so that a few bytes promising a huge image allocate nothing for
    // its pixels.
    if (r.width > kMaxImageSide || r.height > kMaxImageSide || !CanHoldPixels(size, pixels)) return kCodecTooLarge;
    r.pixels.resize(static_cast<std::size_t>(pixels));
    // Stop at the first error: a damaged strip fails instead of leaving a half image.
    if (!Tiff().ReadRGBAImageOriented(tif.get(), r.width, r.height, r.pixels.data(), ORIENTATION_BOTLEFT, 1))
        return kCodecDamaged;
    *out = std::move(r);
    return kCodecOk;
}

int EncodeTiffGroup4Memory(std::uint32_t width, std::uint32_t height, const std::uint8_t* rows,
                           std::uint32_t rowsPerStrip, std::string* out) {
    std::string bytes;
    MemoryFile f{nullptr, &bytes, 0, 0};
    TiffFile tif(OpenMemory(&f, "wm"));
    if (!tif) return kCodecCannotOpen;
    // With 0 the loop below would never advance.
    rowsPerStrip = std::max<std::uint32_t>(1, rowsPerStrip);
    Tiff().SetField(tif.get(), TIFFTAG_IMAGEWIDTH, width);
    Tiff().SetField(tif.get(), TIFFTAG_IMAGELENGTH, height);
    Tiff().SetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    Tiff().SetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
    Tiff().SetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 1);
    Tiff().SetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    Tiff().SetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    Tiff().SetField(tif.get(), TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    const std::size_t line = (std::size_t{width} + 7) / 8;
    // Height 5 in strips of 2 gives strips 0, 1 and 2, starting at rows 0, 2 and 4 with 2, 2 and 1
    // rows.
    for (std::uint32_t first = 0, s = 0; first < height; first += rowsPerStrip, ++s) {
        const std::uint32_t n = std::min(rowsPerStrip, height - first);
        // libtiff takes the rows as writable but leaves them as they are with this coder.
        auto* strip = const_cast<std::uint8_t*>(rows + line * first);
        if (Tiff().WriteEncodedStrip(tif.get(), s, strip, static_cast<tmsize_t>(line * n)) < 0) return kCodecCannotWrite;
    }
    // Must come before the move: closing sends the last bytes through Write into this string.
    tif.reset();  // writes the directory
    *out = std::move(bytes);
    return kCodecOk;
}

}  // namespace platform::imaging
