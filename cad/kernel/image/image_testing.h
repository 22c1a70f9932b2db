// For tests only: outside image tools run on scratch files, and small image helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "cad/kernel/image/dib.h"
#include "platform/files/test_folder.h"
#include "platform/imaging/codecs.h"

namespace cad::image::testing {

// Runs a shell command of the outside tools (ImageMagick, libtiff's tools, Ghostscript,
// exiftool, potrace); true when it exits with 0.
inline bool RunTool(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}
// The standard output of a command.
inline std::string Output(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline RGBQUAD Quad(int r, int g, int b, int reserved = 0) {
    return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r),
                   static_cast<BYTE>(reserved)};
}

// The colour at picture (x, y) of a decoded image (grey or 24-bit, bottom-up).
inline RGBQUAD DecodedPixel(const platform::imaging::RasterImage& image, int x, int y) {
    const BITMAPINFOHEADER& h = image.header;
    std::uint32_t line = platform::imaging::DibLineBytes(h.biWidth, h.biBitCount);
    const std::uint8_t* row = image.bits.data() + std::size_t{line} * (h.biHeight - 1 - y);
    RGBQUAD c = platform::imaging::DibPixel(h.biBitCount, image.colours.data(), nullptr, row, x);
    c.rgbReserved = 0;
    return c;
}

// A test pattern: a diagonal of black, a red and a blue block on white, and a grey ramp
// in the last row, drawn with sSetPixel so every depth gets its nearest colours.
inline void DrawPattern(CQoDIB& dib) {
    int w = dib.GetWidth(), h = std::abs(dib.GetHeight());
    int bits = dib.GetBitCount();
    auto put = [&](int x, int y, RGBQUAD c) {
        if (bits <= 8)
            c.rgbReserved = static_cast<BYTE>(
                CQoDIB::GetPalleteIndex(c, 1 << bits, dib.GetBitmapInfo()->bmiColors));
        dib.sSetPixel(x, y, c);
    };
    for (int i = 0; i < std::min(w, h); ++i) put(i, i, Quad(0, 0, 0));
    for (int y = 1; y < h / 2; ++y)
        for (int x = w / 2; x < w - 1; ++x) put(x, y, Quad(255, 0, 0));
    for (int y = h / 2; y < h - 1; ++y)
        for (int x = 0; x < w / 3; ++x) put(x, y, Quad(0, 0, 255));
    for (int x = 0; x < w; ++x) put(x, h - 1, Quad(x * 255 / w, x * 255 / w, x * 255 / w));
}

}  // namespace cad::image::testing

namespace cad::image::testing {

// An A0 sheet (841 x 1189 mm) scanned at 400 dpi into a one-bit CCITT group 4 TIFF by
// Ghostscript: a grid of 4-point lines and a circle. False when Ghostscript fails.
inline bool MakeA0Scan(const std::string& folder, const std::string& tiff) {
    std::string ps = folder + "/plan.ps";
    WriteFile(ps,
              "%!PS\n<< /PageSize [2384 3370] >> setpagedevice\n4 setlinewidth\n"
              "0 1 28 { /i exch def 100 i 80 mul add 100 moveto 100 i 80 mul add 3200 lineto stroke } for\n"
              "0 1 38 { /i exch def 100 100 i 80 mul add moveto 2300 100 i 80 mul add lineto stroke } for\n"
              "12 setlinewidth 1200 1700 600 0 360 arc stroke\nshowpage\n");
    return RunTool("gs -q -dNOPAUSE -dBATCH -sDEVICE=tiffg4 -r400 -sOutputFile=" + tiff + " " + ps);
}

}  // namespace cad::image::testing

namespace cad::image::testing {

// Compares an image with its golden BMP in testdata/golden: header and every stored row.
// With VT_UPDATE_GOLDENS set the golden is written instead (then look at it before
// committing it).
inline void ExpectGolden(CQoDIB& dib, const std::string& name) {
    std::string path = std::string(VT_TESTDATA_DIR) + "/golden/" + name + ".bmp";
    if (std::getenv("VT_UPDATE_GOLDENS")) {
        ASSERT_EQ(dib.SaveToFile("bmp", path.c_str(), nullptr), 0) << name;
        return;
    }
    CQoDIB golden;
    ASSERT_EQ(golden.LoadFromFile(path.c_str(), nullptr), 0) << name;
    ASSERT_NE(golden.GetPixelBits(), nullptr) << "no golden " << path;
    EXPECT_EQ(golden.GetWidth(), dib.GetWidth()) << name;
    EXPECT_EQ(golden.GetHeight(), dib.GetHeight()) << name;
    EXPECT_EQ(golden.GetBitCount(), dib.GetBitCount()) << name;
    if (golden.GetWidth() != dib.GetWidth() || golden.GetHeight() != dib.GetHeight() ||
        golden.GetBitCount() != dib.GetBitCount())
        return;
    int differing = 0;
    for (int y = 0; y < std::abs(dib.GetHeight()); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            differing += CQoDIB::RGBQUADtoCOLORREF(golden.GetPixel(x, y)) !=
                         CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(x, y));
    EXPECT_EQ(differing, 0) << name;
}

// A photo-like test picture: colour gradients with a dark circle and thin lines, so that
// resampling and rotation show in every channel.
inline void DrawScene(CQoDIB& dib) {
    int w = dib.GetWidth(), h = std::abs(dib.GetHeight());
    int bits = dib.GetBitCount();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r = 255 * x / std::max(w - 1, 1), g = 255 * y / std::max(h - 1, 1), b = 128;
            int dx = x - w / 2, dy = y - h / 2;
            if (dx * dx + dy * dy < (h / 4) * (h / 4)) r = g = b = 30;
            if (x % 9 == 0 || y == h / 3) r = g = b = 0;
            RGBQUAD c = Quad(r, g, b);
            if (bits <= 8)
                c.rgbReserved = static_cast<BYTE>(
                    CQoDIB::GetPalleteIndex(c, 1 << bits, dib.GetBitmapInfo()->bmiColors));
            dib.sSetPixel(x, y, c);
        }
}

}  // namespace cad::image::testing
