// The exported rotations of packed DIBs and bitmap handles.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cad/kernel/image/dib_channels.h"
#include "cad/kernel/image/dib_rotate.h"
#include "cad/kernel/image/image_io.h"
#include "platform/win/system/global_memory.h"

using platform::imaging::DibLineBytes;
using platform::imaging::kBiBitfields;
using platform::imaging::kBiRgb;
namespace win = platform::win;

extern "C" {

// Takes bottom-up DIBs that are uncompressed or use bit masks; all others give null. The size
// check comes before any pixel is touched. The result is a new global block that the caller
// releases with GlobalFree, and offset is written only on success.
BITMAPINFO* qoGetRotatedDIB(BITMAPINFO* dib, double angle, COLORREF background, POINT* offset) {
    if (!dib) return nullptr;
    const BITMAPINFOHEADER& h = dib->bmiHeader;
    std::uint32_t line = 0;
    if (h.biHeight < 0 || (h.biCompression != kBiRgb && h.biCompression != kBiBitfields) ||
        !platform::imaging::CheckedDibSize(h, &line, nullptr))
        return nullptr;
    std::uint32_t entries = platform::imaging::PackedColourEntries(h);
    const auto* bits = reinterpret_cast<const std::uint8_t*>(dib->bmiColors) + 4 * entries;
    cad::image::RotateInput in;
    in.width = h.biWidth;
    in.rows = h.biHeight;
    in.bits = h.biBitCount;
    in.lineBytes = line;
    in.pixels = bits;
    in.angle = angle;
    in.pi = 3.141592653589793;
    BYTE r = background & 0xFF, g = (background >> 8) & 0xFF, b = (background >> 16) & 0xFF;
    auto equals = [&](const RGBQUAD& c) { return c.rgbRed == r && c.rgbGreen == g && c.rgbBlue == b; };
    if (h.biBitCount == 1) {
        // One byte covers eight pixels, so the fill is all ones or all zeros. A background that
        // differs from entry 1 takes entry 0.
        in.fillByte = equals(dib->bmiColors[1]) ? 0xFF : 0x00;
    } else if (h.biBitCount <= 8) {
        // Only an exact colour match counts; without one the corners get entry 0.
        int index = 0;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(entries, 256); ++i)
            if (equals(dib->bmiColors[i])) {
                index = static_cast<int>(i);
                break;
            }
        // At 4 bits a byte holds two pixels, so the index is doubled up: 5 * 0x11 = 0x55.
        in.fillByte = static_cast<std::uint8_t>(h.biBitCount == 4 ? index * 0x11 : index);
    } else if (h.biBitCount == 16) {
        // Uncompressed 16-bit pixels are 5-5-5. With bit masks the red mask comes first in the
        // colour area, and one other than 0x7C00 is taken as 5-6-5. Red 255, green 128, blue 0
        // packs to 0x7E00 in the first form and 0xFC00 in the second.
        std::uint32_t redMask = 0x7C00;
        if (h.biCompression == kBiBitfields) std::memcpy(&redMask, dib->bmiColors, 4);
        in.backgroundPixel = redMask == 0x7C00 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)
                                               : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    } else {
        // DIB pixels keep blue in the low byte while a COLORREF keeps red there, so the two are
        // swapped.
        in.backgroundPixel = b | (g << 8) | (r << 16);
    }
    cad::image::RotateResult result;
    if (!cad::image::RotateRows(in, &result, nullptr)) return nullptr;
    std::size_t head = 40 + 4 * std::size_t{entries};
    auto* out = static_cast<BITMAPINFO*>(win::GlobalAlloc(win::GPTR, head + result.pixels.size()));
    if (!out) return nullptr;
    // Carries over the resolution and the colour table or masks; only the fields that rotation
    // changes are overwritten after it.
    std::memcpy(out, dib, head);
    out->bmiHeader.biWidth = result.width;
    out->bmiHeader.biHeight = result.rows;
    out->bmiHeader.biSizeImage = static_cast<DWORD>(result.pixels.size());
    std::memcpy(reinterpret_cast<std::uint8_t*>(out) + head, result.pixels.data(), result.pixels.size());
    if (offset) *offset = POINT{result.minX, result.minY};
    return out;
}

// Goes by way of two packed DIBs, each freed as soon as the next step is done, also when that step
// fails.
HBITMAP qoGetRotatedBitmap(HBITMAP bitmap, double angle, COLORREF background, POINT* offset) {
    // No palette device here: the bitmap's own colours serve.
    BITMAPINFO* dib = qoImageDDBToDIB(bitmap, 0, nullptr, 0xFFFFFFFF, 0);
    if (!dib) return nullptr;
    BITMAPINFO* turned = qoGetRotatedDIB(dib, angle, background, offset);
    win::GlobalFree(dib);
    if (!turned) return nullptr;
    HBITMAP result = qoImageDIBToDDB(turned);
    win::GlobalFree(turned);
    return result;
}

// Only quarter turns are done: the mask makes -1 into 3 and 5 into 1, and an even value gives
// null.
HBITMAP qoImageRotate90(HBITMAP bitmap, int direction) {
    direction &= 3;
    if (!bitmap || (direction & 1) == 0) return nullptr;
    BITMAPINFO* dib = qoImageDDBToDIB(bitmap, 0, nullptr, 0, 0);
    if (!dib) return nullptr;
    const BITMAPINFOHEADER h = dib->bmiHeader;
    // Depths of 1 and 4 round down to 0 and are refused below, because the copy loop moves whole
    // bytes.
    int bits = h.biBitCount / 8 * 8;
    int rows = std::abs(h.biHeight);
    if (bits < 8 || h.biWidth <= 0 || rows == 0) {
        win::GlobalFree(dib);
        return nullptr;
    }
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header = BITMAPINFOHEADER{40, rows, h.biWidth, 1, static_cast<WORD>(bits), kBiRgb, 0, 0, 0, 0, 0};
    if (bits == 8) std::memcpy(info.colours, dib->bmiColors, sizeof info.colours);
    std::uint32_t inLine = DibLineBytes(h.biWidth, h.biBitCount);
    std::uint32_t outLine = DibLineBytes(rows, bits);
    const auto* in = reinterpret_cast<const std::uint8_t*>(dib->bmiColors) + 4 * platform::imaging::PackedColourEntries(h);
    std::uint8_t* out = nullptr;
    HBITMAP result = cad::image::NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &out);
    if (result) {
        // The loop overwrites each pixel, so 0xFF remains only in the padding: 17 pixels of 8 bits
        // leave 3 such bytes in a 20-byte line.
        std::memset(out, 0xFF, std::size_t{outLine} * h.biWidth);
        int bytes = bits / 8;
        for (int i = 0; i < rows; ++i)
            for (int x = 0; x < h.biWidth; ++x) {
                // Rows count from the bottom in a bottom-up DIB, so direction 1 turns
                // counterclockwise. In a picture 3 wide and 2 high, the bottom right pixel (x = 2,
                // i = 0) goes to row 2, column 1, the top right corner.
                int row = direction == 1 ? x : h.biWidth - 1 - x;
                int col = direction == 1 ? rows - 1 - i : i;
                std::memcpy(out + std::size_t{outLine} * row + std::size_t(col) * bytes,
                            in + std::size_t{inLine} * i + std::size_t(x) * bytes, bytes);
            }
    }
    // The source pixels lie inside this block, so it can go only after the copy.
    win::GlobalFree(dib);
    return result;
}

}  // extern "C"
