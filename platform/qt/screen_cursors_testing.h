// For tests only: the bytes of small .cur files, so that cursors can be loaded without
// shipping image files. Each image is a 1-bit bitmap (a header of 40 bytes, a black and
// white palette, the colour rows and then the transparency rows, bottom-up, each row
// padded to 4 bytes), with no transparent pixel.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform::qt::testing {

struct CursorImage {
    int width;  // 1 to 256
    int height;
    int hotX;
    int hotY;
};

inline void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

inline std::vector<unsigned char> CursorImageBytes(const CursorImage& image) {
    const std::uint32_t stride = (image.width + 31) / 32 * 4;
    const std::uint32_t rows = stride * image.height;
    std::vector<unsigned char> out;
    PutLe(out, 40, 4);  // BITMAPINFOHEADER
    PutLe(out, image.width, 4);
    PutLe(out, image.height * 2, 4);  // the colour and the transparency rows
    PutLe(out, 1, 2);                 // planes
    PutLe(out, 1, 2);                 // bits per pixel
    PutLe(out, 0, 4);                 // BI_RGB
    PutLe(out, rows * 2, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 2, 4);  // colours used
    PutLe(out, 0, 4);
    PutLe(out, 0x000000, 4);  // palette: black, white
    PutLe(out, 0xFFFFFF, 4);
    for (std::uint32_t i = 0; i < rows; ++i) out.push_back(0xAA);  // stripes
    out.insert(out.end(), rows, 0x00);                             // all opaque
    return out;
}

// A cursor file with the images in the order given.
inline std::vector<unsigned char> CurFileBytes(std::initializer_list<CursorImage> images) {
    std::vector<unsigned char> out;
    PutLe(out, 0, 2);
    PutLe(out, 2, 2);  // a cursor
    PutLe(out, static_cast<std::uint32_t>(images.size()), 2);
    std::vector<unsigned char> data;
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const CursorImage& image : images) {
        const std::vector<unsigned char> bytes = CursorImageBytes(image);
        out.push_back(static_cast<unsigned char>(image.width & 0xFF));  // 256 is 0
        out.push_back(static_cast<unsigned char>(image.height & 0xFF));
        out.push_back(2);  // colours
        out.push_back(0);
        PutLe(out, image.hotX, 2);
        PutLe(out, image.hotY, 2);
        PutLe(out, static_cast<std::uint32_t>(bytes.size()), 4);
        PutLe(out, offset, 4);
        offset += static_cast<std::uint32_t>(bytes.size());
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace platform::qt::testing
