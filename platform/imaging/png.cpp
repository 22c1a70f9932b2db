// PNG over libpng's simplified interface, which catches the library's own long jumps
// and reports a failure instead.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/files/files.h"
#include "platform/imaging/codecs.h"

namespace platform::imaging {
namespace {

// True when every chunk of the file lies within it. libpng takes the room a chunk's
// length asks for before it reads the chunk: a text chunk of a small file that claimed
// 1.5 GB cost seconds before the end of the file was found.
bool ChunksInFile(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    std::uint64_t at = 8;  // after the signature
    while (at + 8 <= size) {
        unsigned char head[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
        const std::uint64_t length = (std::uint64_t{head[0]} << 24) | (std::uint64_t{head[1]} << 16) |
                                     (std::uint64_t{head[2]} << 8) | head[3];
        if (length + 12 > size - at) return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return true;
        at += length + 12;
    }
    return true;  // libpng answers for a file cut short between chunks
}

}  // namespace

int DecodePng(std::string_view path, RasterImage* out) {
    std::string native = platform::files::NativePath(path);
    if (native.empty() || !platform::files::FileExists(path)) return kCodecCannotOpen;
    if (!ChunksInFile(native)) return kCodecDamaged;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, native.c_str())) {
        png_image_free(&png);
        return kCodecDamaged;
    }
    if (png.width > kMaxImageSide || png.height > kMaxImageSide) {
        png_image_free(&png);
        return kCodecTooLarge;
    }
    // Colour and alpha keep their colours; transparency is composed over white, as a
    // picture is shown on a white sheet.
    bool grey = (png.format & PNG_FORMAT_FLAG_COLOR) == 0 &&
                (png.format & PNG_FORMAT_FLAG_ALPHA) == 0;
    png.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
    RasterImage image;
    BITMAPINFOHEADER& h = image.header;
    h.biSize = 40;
    h.biWidth = static_cast<std::int32_t>(png.width);
    h.biHeight = static_cast<std::int32_t>(png.height);
    h.biPlanes = 1;
    h.biBitCount = grey ? 8 : 24;
    // The sizes in 64 bits and the whole bitmap within the bound of every reader.
    std::uint32_t line = 0;
    std::uint64_t total = 0;
    if (!CheckedDibSize(h, &line, &total)) {
        png_image_free(&png);
        return kCodecTooLarge;
    }
    h.biSizeImage = static_cast<std::uint32_t>(total);
    try {
        image.bits.assign(h.biSizeImage, 0);
    } catch (const std::bad_alloc&) {
        // No exception leaves the codec: memory that cannot be had is a size too large.
        png_image_free(&png);
        return kCodecTooLarge;
    }
    if (grey) image.colours = GreyRamp();
    png_color white{255, 255, 255};
    // A negative row stride puts the bottom row first in the buffer: a DIB's order.
    if (!png_image_finish_read(&png, &white, image.bits.data(), -static_cast<png_int_32>(line),
                               nullptr)) {
        png_image_free(&png);
        return kCodecDamaged;
    }
    *out = std::move(image);
    return kCodecOk;
}

int EncodePng(const DibView& dib, std::string_view path, std::string* message) {
    std::uint32_t line = 0;
    if (!dib.header || !dib.bits || !CheckedDibSize(*dib.header, &line, nullptr))
        return kCodecBadDib;
    const BITMAPINFOHEADER& h = *dib.header;
    std::int64_t rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
    bool grey = IsGreyRamp(dib);
    std::size_t stride = static_cast<std::size_t>(h.biWidth) * (grey ? 1 : 3);
    std::vector<std::uint8_t> pixels(stride * rows);
    for (std::int64_t y = 0; y < rows; ++y) {
        std::int64_t stored = h.biHeight > 0 ? rows - 1 - y : y;
        if (grey)
            std::memcpy(pixels.data() + stride * y,
                        dib.bits + static_cast<std::uint64_t>(line) * stored, stride);
        else
            DibRowToRgb(dib, stored, pixels.data() + stride * y);
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(h.biWidth);
    png.height = static_cast<png_uint_32>(rows);
    png.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        if (message) *message = png.message;
        return kCodecCannotWrite;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) {
        if (message) *message = png.message;
        return kCodecCannotWrite;
    }
    bytes.resize(size);
    if (platform::files::WriteFileAtomic(path, bytes) != platform::files::FileError::Ok) {
        if (message) *message = "cannot write the file";
        return kCodecCannotWrite;
    }
    return kCodecOk;
}

}  // namespace platform::imaging
