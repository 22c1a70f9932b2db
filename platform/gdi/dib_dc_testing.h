// Test helpers (header only, so nothing of it ships): a memory DC over a 32-bit top-down DIB section, and reading its pixels;
// fonts.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::gdi::testing {

// The colour of a pixel of a bitmap, read through a memory DC of its own.
inline COLORREF BitmapPixel(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

struct DibDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    int width = 0, height = 0, bpp = 32;

    DibDc(int w, int h, int bitsPerPixel = 32, COLORREF fill = 0xFFFFFF, const std::vector<RGBQUAD>& palette = {});
    ~DibDc();
    DibDc(const DibDc&) = delete;
    DibDc& operator=(const DibDc&) = delete;
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // Rows of '#' (the colour ink) and '.' (anything else) over a box, for readable tables.
    std::string Picture(int left, int top, int right, int bottom, COLORREF ink) const;
    int Count(COLORREF colour) const;
};

inline DibDc::DibDc(int w, int h, int bitsPerPixel, COLORREF fill, const std::vector<RGBQUAD>& palette)
    : width(w), height(h), bpp(bitsPerPixel) {
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = -h;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    bi->bmiHeader.biCompression = BI_RGB;
    if (!palette.empty()) {
        bi->bmiHeader.biClrUsed = static_cast<DWORD>(palette.size());
        std::memcpy(bi->bmiColors, palette.data(), palette.size() * sizeof(RGBQUAD));
    } else if (bitsPerPixel <= 8) {
        // A grey ramp from black to white.
        const int n = 1 << bitsPerPixel;
        for (int i = 0; i < n; ++i) {
            const BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
            bi->bmiColors[i] = {v, v, v, 0};
        }
    }
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

inline DibDc::~DibDc() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

inline std::string DibDc::Picture(int left, int top, int right, int bottom, COLORREF ink) const {
    std::string out;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) out += At(x, y) == ink ? '#' : '.';
        out += '\n';
    }
    return out;
}

inline int DibDc::Count(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += At(x, y) == colour;
    return n;
}

// A font of the face (CP932) at a LOGFONT height, escapement and weight, in a character set.
inline HFONT TestFont(const char* face, LONG height, BYTE charset, LONG escapement = 0, LONG weight = FW_NORMAL,
                      LONG width = 0) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = weight;
    lf.lfCharSet = charset;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

}  // namespace platform::gdi::testing
