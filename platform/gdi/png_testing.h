// Test helpers (header only): 32-bit DIB rows to and from 8-bit RGB PNG files, for the
// golden images. Reads only the files these helpers write (no interlace, filter 0).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform::gdi::testing {

// Turns raw 32-bit pixels into PNG files and back, with RgbImage as the common form between the
// steps. FromBgrx builds one from DIB memory, WritePng packs it into a single compressed stream,
// and ReadPng unpacks such a file into the same tight, top-down layout. Writer and reader must
// agree on one scheme: each row is preceded by a zero filter byte, which exists in the stream but
// not in rgb.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top-down, 3 bytes a pixel
};

// Most significant byte first, as PNG stores its integers: 258 goes out as 00 00 01 02.
inline void PutBe32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

inline bool WritePng(const std::string& path, const RgbImage& image) {
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        // The row's filter byte; a 2x2 image thus packs 2 * (1 + 6) = 14 bytes.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(image.rgb.data()) + static_cast<std::size_t>(y) * image.width * 3,
                   static_cast<std::size_t>(image.width) * 3);
    }
    // In: the room for the worst case. Out: the bytes compress2 really wrote, hence the resize
    // below.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(),
                  9) != Z_OK)
        return false;
    packed.resize(size);
    std::string file = "\x89PNG\r\n\x1A\n";
    auto chunk = [&](const char* type, const std::string& data) {
        PutBe32(file, static_cast<std::uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        file += body;
        // The checksum covers type and data, but not the length before them.
        PutBe32(file, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    std::string header;
    PutBe32(header, static_cast<std::uint32_t>(image.width));
    PutBe32(header, static_cast<std::uint32_t>(image.height));
    // Depth 8, colour type 2 (RGB), then three zeros. The explicit 5 keeps those zeros, where a
    // plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", "");
    std::ofstream out(path, std::ios::binary);
    out << file;
    return static_cast<bool>(out);
}

// On false the image may be partly changed, since its size is set before the pixels are checked.
inline bool ReadPng(const std::string& path, RgbImage* image) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty and fails here.
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return false;
    std::string packed;
    std::size_t pos = 8;
    auto be32 = [&](std::size_t at) {
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(file[at])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(file[at + 2])) << 8) |
               static_cast<unsigned char>(file[at + 3]);
    };
    // Twelve bytes frame each chunk's data: length, type and checksum. IHDR with 13 bytes moves
    // pos from 8 to 33.
    while (pos + 12 <= file.size()) {
        const std::uint32_t length = be32(pos);
        if (pos + 12 + length > file.size()) return false;
        const std::string type = file.substr(pos + 4, 4);
        if (type == "IHDR") {
            image->width = static_cast<int>(be32(pos + 8));
            image->height = static_cast<int>(be32(pos + 12));
            if (file[pos + 16] != 8 || file[pos + 17] != 2) return false;
        } else if (type == "IDAT") {
            // Appended, because one zlib stream may be split over several IDAT chunks.
            packed += file.substr(pos + 8, length);
        }
        pos += 12 + length;
    }
    const std::size_t stride = static_cast<std::size_t>(image->width) * 3 + 1;
    std::vector<std::uint8_t> raw(stride * image->height);
    uLongf size = raw.size();
    // The data must unpack to exactly the size the header implies.
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK ||
        size != raw.size())
        return false;
    image->rgb.clear();
    for (int y = 0; y < image->height; ++y) {
        if (raw[y * stride] != 0) return false;
        image->rgb.insert(image->rgb.end(), raw.begin() + y * stride + 1, raw.begin() + (y + 1) * stride);
    }
    return true;
}

// The rows of a 32-bit top-down DIB (B, G, R, 0) as RGB.
inline RgbImage FromBgrx(const void* bits, int width, int height) {
    RgbImage image{width, height, {}};
    const auto* p = static_cast<const std::uint8_t*>(bits);
    image.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) {
        // Bytes 3, 2, 1, 0 become 1, 2, 3.
        image.rgb.push_back(p[4 * i + 2]);
        image.rgb.push_back(p[4 * i + 1]);
        image.rgb.push_back(p[4 * i]);
    }
    return image;
}

}  // namespace platform::gdi::testing
