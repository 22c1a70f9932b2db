// Image files: BMP, Sun raster and icon, JPEG, PNG, TIFF, GIF and JPEG 2000, against the
// pixels the reference programs decode (ImageMagick, netpbm, libtiff's tools, OpenJPEG's
// tools, djpeg), and hand-made BMP bytes for the faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/imagefile.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string Folder() { return TestFolderPath(); }

bool Shell(const std::string& command) { return std::system(("( " + command + " ) >/dev/null 2>&1").c_str()) == 0; }

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

// The picture every image test starts from: 7 x 5 pixels (odd, so rows are padded), each
// a colour of its own, as a binary PPM.
std::string SourcePpm(int maxval = 255) {
    const std::string path = Folder() + "/source" + std::to_string(maxval) + ".ppm";
    std::string bytes = "P6\n7 5\n" + std::to_string(maxval) + "\n";
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const int rgb[3] = {x * 36, y * 60, 255 - x * 20 - y * 10};
            for (int v : rgb) {
                const int scaled = v * maxval / 255;
                if (maxval > 255) bytes.push_back(static_cast<char>(scaled >> 8));
                bytes.push_back(static_cast<char>(scaled & 0xFF));
            }
        }
    TestFile("source" + std::to_string(maxval) + ".ppm", bytes);
    return path;
}

// The reference decode: red, green, blue rows from the top.
Bytes Reference(const std::string& file) {
    const std::string out = file + ".rgb";
    if (!Shell("convert '" + file + "' -depth 8 'rgb:" + out + "'")) return {};
    return ReadAll(out);
}

Bytes Pixels(const Cwbmp& bmp) {
    Bytes out;
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x) {
            unsigned char rgb[3];
            bmp.GetPixelRGB(x, bmp.GetHeight() - 1 - y, rgb);
            out.insert(out.end(), rgb, rgb + 3);
        }
    return out;
}

int MaxDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return 1000;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

struct Made {
    const char* name;
    const char* options;  // convert options before the output
    const char* output;   // prefix:name of the written file
    int tolerance;
};

void ExpectSameAsReference(const std::vector<Made>& cases, int (*load)(Cwbmp*, const std::string&)) {
    ASSERT_TRUE(Shell("command -v convert")) << "ImageMagick (install-deps test)";
    const std::string source = SourcePpm();
    for (const Made& m : cases) {
        std::string output = m.output;
        const std::size_t colon = output.find(':');
        const std::string file = Folder() + "/" + (colon == std::string::npos ? output : output.substr(colon + 1));
        const std::string target = colon == std::string::npos ? file : output.substr(0, colon + 1) + file;
        ASSERT_TRUE(Shell("convert '" + source + "' " + m.options + " '" + target + "'")) << m.name;
        const Bytes reference = Reference(file);
        ASSERT_FALSE(reference.empty()) << m.name;
        Cwbmp bmp;
        ASSERT_EQ(load(&bmp, file), 0) << m.name << " " << Message();
        EXPECT_EQ(bmp.GetWidth(), 7) << m.name;
        EXPECT_EQ(bmp.GetHeight(), 5) << m.name;
        EXPECT_LE(MaxDifference(Pixels(bmp), reference), m.tolerance) << m.name;
    }
}

TEST(ImageFiles, BmpVariantsMatchTheReferenceDecode) {
    ExpectSameAsReference(
        {
            {"24 bits", "-type TrueColor", "bmp3:v24.bmp", 0},
            {"8 bits", "-type Palette", "bmp3:v8.bmp", 0},
            {"RLE8", "-type Palette -compress RLE", "bmp3:rle8.bmp", 0},
            {"bit fields 565 (V5 header)", "-define bmp:subtype=RGB565", "bmp:f565.bmp", 8},
            {"bit fields 555 (V5 header)", "-define bmp:subtype=RGB555", "bmp:f555.bmp", 8},
            {"V5 header, 24 bits", "-type TrueColor", "bmp:v5.bmp", 0},
            {"V5 palette", "-type Palette", "bmp:v5p.bmp", 0},
            {"1 bit", "-monochrome", "bmp3:mono.bmp", 0},
        },
        [](Cwbmp* bmp, const std::string& path) { return bmp->LoadBmpFile(path.c_str(), 0, nullptr); });
}

TEST(ImageFiles, OtherKindsMatchTheReferenceDecode) {
    ExpectSameAsReference(
        {
            {"GIF", "", "gif:x.gif", 0},
            {"interlaced GIF", "-interlace GIF", "gif:xi.gif", 0},
            {"PNG palette", "-type Palette", "png8:p8.png", 0},
            {"PNG 16-bit", "-depth 16", "png48:p48.png", 0},
            {"PNG grey 4-bit", "-colorspace Gray -depth 4", "png:g4.png", 0},
            {"JPEG", "-quality 95", "jpg:x.jpg", 0},
            {"JPEG progressive", "-interlace JPEG", "jpg:xp.jpg", 0},
            {"JPEG grey", "-colorspace Gray", "jpg:g.jpg", 0},
            {"TIFF LZW", "-compress LZW", "tiff:x.tif", 0},
        },
        [](Cwbmp* bmp, const std::string& path) { return bmp->LoadFile(path.c_str(), nullptr); });
}

// An Adobe CMYK JPEG stores its inks inverted; read as stored without the marker, every
// colour would come out wrong (mostly black).
TEST(ImageFiles, AdobeCmykJpeg) {
    ASSERT_TRUE(Shell("command -v convert"));
    const std::string file = Folder() + "/cmyk.jpg";
    ASSERT_TRUE(Shell("convert '" + SourcePpm() + "' -colorspace CMYK -quality 100 '" + file + "'"));
    Cwbmp bmp;
    Cwjpginfo info;
    ASSERT_EQ(bmp.LoadJpegFile(file.c_str(), 0, &info), 0);
    EXPECT_EQ(info.colourKind, 2);
    EXPECT_EQ(info.bitCount, 32);
    EXPECT_LE(MaxDifference(Pixels(bmp), Reference(file)), 6);
    Cwbmp grey;
    Cwjpginfo greyInfo;
    ASSERT_TRUE(Shell("convert '" + SourcePpm() + "' -colorspace Gray '" + Folder() + "/grey.jpg'"));
    ASSERT_EQ(grey.LoadJpegFile((Folder() + "/grey.jpg").c_str(), 0, &greyInfo), 0);
    EXPECT_EQ(greyInfo.colourKind, 1);
    EXPECT_EQ(grey.GetGrey(), 1);
    EXPECT_EQ(grey.GetBitCount(), 24);
}

TEST(ImageFiles, PngAlphaAndPaletteDepths) {
    ASSERT_TRUE(Shell("command -v convert"));
    const std::string file = Folder() + "/alpha.png";
    ASSERT_TRUE(Shell("convert '" + SourcePpm() + "' -alpha set -channel A -fx 'i/7' +channel 'png32:" + file + "'"));
    Cwbmp alpha;
    Cwbmppnginfo info;
    info.alpha = &alpha;
    Cwbmp bmp;
    ASSERT_EQ(bmp.LoadPngFile(file.c_str(), 0, &info), 0);
    EXPECT_EQ(bmp.GetBitCount(), 24);
    ASSERT_EQ(alpha.GetBitCount(), 8);
    EXPECT_EQ(alpha.GetPixelTopDown(0, 0), 0u);
    EXPECT_GT(alpha.GetPixelTopDown(6, 0), 200u);
    const Bytes reference = Reference(file);
    EXPECT_EQ(MaxDifference(Pixels(bmp), reference), 0);

    const std::string four = Folder() + "/four.png";
    ASSERT_TRUE(Shell("convert -size 7x5 xc:red -fill blue -draw 'point 1,1' -define png:bit-depth=4 "
                      "-define png:color-type=3 '" + four + "'"));
    Cwbmp paletted;
    ASSERT_EQ(paletted.LoadPngFile(four.c_str(), 0, nullptr), 0);
    EXPECT_EQ(paletted.GetBitCount(), 4);  // a 4-bit palette image keeps its palette
    EXPECT_EQ(MaxDifference(Pixels(paletted), Reference(four)), 0);
}

TEST(ImageFiles, SunRasterAndIconFromNetpbm) {
    ASSERT_TRUE(Shell("command -v pnmtorast")) << "netpbm (install-deps test)";
    // Raster rows of width 9 and 17 are 2 and 4 bytes in the file; icons are written
    // 16 pixels to an item (pbmtosunicon centres a narrower picture), so they get 16 and 32.
    for (int width : {9, 17, 16, 32}) {
        std::string pbm = "P1\n" + std::to_string(width) + " 3\n";
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) pbm += ((x + y) % 3 == 0) ? "1 " : "0 ";
        const std::string source = TestFile("sun" + std::to_string(width) + ".pbm", pbm);
        const bool icon = width % 16 == 0;
        const std::string file = source + (icon ? ".icon" : ".ras");
        ASSERT_TRUE(Shell((icon ? "pbmtosunicon < '" : "pnmtorast -standard < '") + source + "' > '" + file + "'"));
        Cwbmp bmp;
        ASSERT_EQ(icon ? bmp.LoadSunIconFile(file.c_str()) : bmp.LoadSunRasterFile(file.c_str()), 0) << Message();
        ASSERT_EQ(bmp.GetWidth(), width);
        ASSERT_EQ(bmp.GetHeight(), 3);
        if (!icon) {
            // The raster file against ImageMagick's decode of it.
            EXPECT_EQ(Pixels(bmp), Reference(file)) << width;
            continue;
        }
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t expected = (x + y) % 3 == 0 ? 0 : 1;  // PBM 1 is black: palette entry 0
                ASSERT_EQ(bmp.GetPixelTopDown(x, y), expected) << width << " " << x << "," << y;
            }
    }
    Cwbmp none;
    EXPECT_EQ(none.LoadSunRasterFile(TestFile("bad.ras", std::string(32, '\0')).c_str()), -21);
}

TEST(ImageFiles, OneBitTiffG4AndLzw) {
    ASSERT_TRUE(Shell("command -v tiffcp")) << "libtiff-tools (install-deps test)";
    const std::string pbm = Folder() + "/mono.pbm", plain = Folder() + "/mono.tif";
    ASSERT_TRUE(Shell("convert '" + SourcePpm() + "' -monochrome 'pbm:" + pbm + "'"));
    ASSERT_TRUE(Shell("pnmtotiff '" + pbm + "' > '" + plain + "'"));
    const Bytes reference = Reference(plain);
    for (const char* compression : {"g4", "lzw"}) {
        const std::string file = Folder() + "/mono_" + compression + ".tif";
        ASSERT_TRUE(Shell(std::string("tiffcp -c ") + compression + " '" + plain + "' '" + file + "'"));
        Cwbmp bmp;
        Cwbmptiffinfo info;
        ASSERT_EQ(bmp.LoadTiffFile(file.c_str(), 0, &info), 0) << compression;
        EXPECT_EQ(bmp.GetBitCount(), 1);
        EXPECT_EQ(info.compression, std::string(compression) == "g4" ? 4 : 5);
        EXPECT_EQ(Pixels(bmp), reference) << compression;
    }
    Cwbmp missing;
    EXPECT_EQ(missing.LoadTiffFile((Folder() + "/none.tif").c_str(), 0, nullptr), -20);
}

// The value of a tag of a little-endian TIFF's first directory at index i (an array
// entry when the tag holds more than one), or -1.
long TiffValue(const Bytes& file, int tag, int i) {
    auto u16 = [&](std::size_t at) { return at + 2 <= file.size() ? file[at] | file[at + 1] << 8 : 0; };
    auto u32 = [&](std::size_t at) {
        return at + 4 <= file.size() ? static_cast<long>(u16(at) | static_cast<unsigned long>(u16(at + 2)) << 16) : 0L;
    };
    if (file.size() < 8 || file[0] != 'I') return -1;
    const std::size_t ifd = static_cast<std::size_t>(u32(4));
    for (int e = 0; e < u16(ifd); ++e) {
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(e);
        if (u16(entry) != tag) continue;
        const int size = u16(entry + 2) == 3 ? 2 : 4;
        const std::size_t at = u32(entry + 4) * size <= 4 ? entry + 8 : static_cast<std::size_t>(u32(entry + 8));
        return size == 2 ? u16(at + 2 * static_cast<std::size_t>(i)) : u32(at + 4 * static_cast<std::size_t>(i));
    }
    return -1;
}

// A strip that fails to decode after the first row: the rest repeats the last good row
// and the read is marked truncated, unless the read is strict; a bad first row fails.
TEST(ImageFiles, OneBitTiffCutShort) {
    ASSERT_TRUE(Shell("command -v tiffcp")) << "libtiff-tools (install-deps test)";
    // Every row its own pattern, so a repeated row shows which one it is.
    const std::string pbm = TestFile("cut.pbm", std::string("P4\n7 5\n\x80\x40\x20\x10\x08"));
    const std::string plain = Folder() + "/cut.tif", lzw = Folder() + "/cut_lzw.tif";
    ASSERT_TRUE(Shell("pnmtotiff '" + pbm + "' > '" + plain + "'"));
    ASSERT_TRUE(Shell("tiffcp -c lzw -r 1 '" + plain + "' '" + lzw + "'"));
    const Bytes good = ReadAll(lzw);
    Cwbmp whole;
    ASSERT_EQ(whole.LoadTiffFile(lzw.c_str(), 0, nullptr), 0);
    for (int strip : {2, 0}) {
        Bytes bad = good;
        const long offset = TiffValue(good, 273, strip), length = TiffValue(good, 279, strip);
        ASSERT_GT(offset, 0);
        ASSERT_GT(length, 0);
        // Codes past the LZW table: the decoder refuses the strip.
        std::fill(bad.begin() + offset, bad.begin() + offset + length, 0xFF);
        const std::string file = TestFile("cut_bad.tif", std::string(bad.begin(), bad.end()));
        for (int strict : {0, 1}) {
            Cwbmp bmp;
            Cwbmptiffinfo info;
            info.strict = strict;
            const int result = bmp.LoadTiffFile(file.c_str(), 0, &info);
            EXPECT_EQ(info.rowsPerStrip, 1);
            if (strip == 0 || strict) {
                EXPECT_EQ(result, -21) << strip << " " << strict;
                continue;
            }
            ASSERT_EQ(result, 0) << Message();
            EXPECT_EQ(info.truncated, 1);
            const std::size_t row = bmp.GetLineBytes();
            for (int y = 0; y < 5; ++y) {
                const unsigned char* expected = whole.GetLineTopDown(y < 2 ? y : 1);
                EXPECT_TRUE(std::equal(expected, expected + row, bmp.GetLineTopDown(y))) << y;
            }
        }
    }
}

TEST(ImageFiles, Jpeg2000At8And12Bits) {
    ASSERT_TRUE(Shell("command -v opj_compress")) << "libopenjp2-tools (install-deps test)";
    const Bytes expected = [] {
        Bytes out;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int v : {x * 36, y * 60, 255 - x * 20 - y * 10}) out.push_back(static_cast<unsigned char>(v));
        return out;
    }();
    for (int maxval : {255, 4095}) {
        const std::string source = SourcePpm(maxval);
        for (const char* extension : {".j2k", ".jp2"}) {
            const std::string file = source + extension;
            ASSERT_TRUE(Shell("opj_compress -n 1 -i '" + source + "' -o '" + file + "'")) << file;
            Cwbmp bmp;
            int format = -1;
            ASSERT_EQ(bmp.LoadJpeg2000File(file.c_str(), 0, &format), 0) << file << " " << Message();
            EXPECT_EQ(format, std::string(extension) == ".jp2" ? 2 : 0);
            // Lossless; 12-bit samples are scaled to 8 bits, not cut to their low byte.
            EXPECT_LE(MaxDifference(Pixels(bmp), expected), 1) << file;
        }
    }
    Cwbmp bmp;
    const unsigned char jpt[] = {0x20, 0, 0, 0};
    EXPECT_EQ(bmp.DecodeJpeg2000(jpt, sizeof jpt, 0, nullptr), -33);
    EXPECT_EQ(Message(), "[33]:image processing error[Format:1]");
}

// A written JPEG carries the density it was asked for; djpeg reads it back.
TEST(ImageFiles, WrittenJpegDensity) {
    Cwbmp bmp;
    ASSERT_EQ(bmp.Create(24, 640, 480, 0, nullptr, 0, nullptr), 0);
    const std::string file = Folder() + "/written.jpg";
    ASSERT_EQ(bmp.SaveJpegFile(file.c_str(), 80, 0, nullptr), 0);
    const Bytes bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
    EXPECT_EQ(bytes[13], 2);                       // dots per centimetre
    EXPECT_EQ(bytes[14] << 8 | bytes[15], 6);      // 640 / 100
    EXPECT_EQ(bytes[16] << 8 | bytes[17], 4);      // 480 / 100
    Cwjpginfo info;
    info.xResolution = info.yResolution = 300;
    ASSERT_EQ(bmp.SaveJpegFile(file.c_str(), 80, 1, &info), 0);
    Cwbmp back;
    Cwjpginfo read;
    ASSERT_EQ(back.LoadJpegFile(file.c_str(), 0, &read), 0);
    EXPECT_EQ(read.densityUnit, 1);
    EXPECT_EQ(read.xResolution, 300);
    EXPECT_EQ(read.colourKind, 1);
    ASSERT_TRUE(Shell("command -v djpeg")) << "libjpeg-turbo-progs (install-deps test)";
    EXPECT_TRUE(Shell("djpeg -outfile '" + file + ".ppm' '" + file + "'"));
    EXPECT_EQ(ReadAll(file + ".ppm").size(), 640u * 480u + 15u);  // one grey component
    Cwbmp empty;
    EXPECT_EQ(empty.SaveJpegFile(file.c_str(), 80, 0, nullptr), -33);
}

// The rows the encoder takes from each depth are the pixels' colours: the file is the one
// written from a 24-bit copy made pixel by pixel. A picture taller than the rows converted
// at once keeps every row in its place.
TEST(ImageFiles, WrittenJpegRowsOfEveryDepth) {
    const auto jpegOf = [](const Cwbmp& bmp, const std::string& name) {
        const std::string file = Folder() + "/" + name + ".jpg";
        EXPECT_EQ(const_cast<Cwbmp&>(bmp).SaveJpegFile(file.c_str(), 90, 0, nullptr), 0) << name;
        return ReadAll(file);
    };
    std::uint32_t seed = 7;
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        Cwbmp bmp, copy;
        ASSERT_EQ(bmp.Create(bits, 37, 21, 0, nullptr, 0, nullptr), 0);
        for (int k = 0; k < bmp.GetPaletteCount(); ++k)
            bmp.GetPalette()[k] = Cwbmprgb{static_cast<unsigned char>(k * 13), static_cast<unsigned char>(200 - k), 40};
        for (std::size_t k = 0; k < bmp.GetBitsSize(); ++k)
            bmp.GetBits()[k] = static_cast<unsigned char>((seed = seed * 69069u + 1) >> 24);
        ASSERT_EQ(copy.Create(24, 37, 21, 0, nullptr, 0, nullptr), 0);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 37; ++x) {
                unsigned char rgb[3];
                bmp.GetPixelRGB(x, y, rgb);
                copy.SetPixel(x, y, bmp_rgb(rgb[0], rgb[1], rgb[2]));
            }
        const Bytes written = jpegOf(bmp, "depth" + std::to_string(bits));
        ASSERT_GT(written.size(), 100u);
        EXPECT_EQ(written, jpegOf(copy, "depth-copy" + std::to_string(bits)));
    }
    // One pixel wide, bands of 16 rows in colours of their own.
    constexpr int kHeight = 65000;  // under the format's 65500
    Cwbmp tall;
    ASSERT_EQ(tall.Create(24, 1, kHeight, 0, nullptr, 0, nullptr), 0);
    const auto band = [](int y) { return static_cast<unsigned>(y / 16) * 2654435761u; };
    for (int y = 0; y < kHeight; ++y) tall.SetPixelTopDown(0, y, bmp_rgb(band(y) >> 24, band(y) >> 16, band(y) >> 8));
    const std::string file = Folder() + "/tall.jpg";
    ASSERT_EQ(tall.SaveJpegFile(file.c_str(), 100, 0, nullptr), 0);
    Cwbmp back;
    ASSERT_EQ(back.LoadJpegFile(file.c_str(), 0, nullptr), 0);
    ASSERT_EQ(back.GetHeight(), kHeight);
    int worst = 0;
    for (int y = 0; y < kHeight; ++y) {
        unsigned char rgb[3];
        back.GetPixelRGB(0, kHeight - 1 - y, rgb);
        const unsigned want[3] = {(band(y) >> 24) & 0xFF, (band(y) >> 16) & 0xFF, (band(y) >> 8) & 0xFF};
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(static_cast<int>(rgb[k]) - static_cast<int>(want[k])));
    }
    EXPECT_LE(worst, 24);
}

TEST(ImageFiles, KindsByExtension) {
    Cwbmpext table;
    table.SetDefaults();
    int error = 0;
    EXPECT_EQ(table.GetKindByExtension("a/b.JPEG", &error), 2);
    EXPECT_EQ(table.GetKindByExtension("scan.g4", &error), 3);
    EXPECT_EQ(table.GetKindByExtension("icon.sic", &error), 6);
    table.GetKindByExtension("x.xyz", &error);
    EXPECT_EQ(error, -11);
    EXPECT_EQ(table.GetKindByName("photo.Png"), 4);
    Cwbmp bmp;
    EXPECT_EQ(bmp.LoadFile("picture.xyz", nullptr), -9999);
    EXPECT_EQ(Message(), "[9999]:Unknown error[Unknown image file type][Filename:picture.xyz]");
}

// ---- Hand-made BMP files for the faults ----

void Put16(std::string& s, int v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& s, long long v) {
    for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

struct BmpSpec {
    int bits = 8;
    int width = 2;
    int height = 2;
    int compression = 0;
    int headerSize = 40;
    long long clrUsed = 0;
    long long sizeImage = 0;
    std::vector<std::uint32_t> palette;   // 0x00RRGGBB
    std::vector<std::uint32_t> masks;     // inside a long header, or after a short one
    int gap = 0;                          // bytes between the palette and the pixels
    std::string pixels;
    const char* magic = "BM";
};

std::string MakeBmp(const BmpSpec& b) {
    std::string info;
    Put32(info, b.headerSize);
    Put32(info, b.width);
    Put32(info, b.height);
    Put16(info, 1);
    Put16(info, b.bits);
    Put32(info, b.compression);
    Put32(info, b.sizeImage);
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, b.clrUsed);
    Put32(info, 0);
    std::string extra;
    for (std::uint32_t m : b.masks) Put32(extra, m);
    if (b.headerSize > 40) {
        info += extra;
        info.resize(static_cast<std::size_t>(b.headerSize), '\0');
        extra.clear();
    }
    std::string palette;
    for (std::uint32_t c : b.palette) {
        palette.push_back(static_cast<char>(c & 0xFF));
        palette.push_back(static_cast<char>((c >> 8) & 0xFF));
        palette.push_back(static_cast<char>((c >> 16) & 0xFF));
        palette.push_back('\0');
    }
    const std::size_t offset = 14 + info.size() + extra.size() + palette.size() + static_cast<std::size_t>(b.gap);
    std::string file = b.magic;
    Put32(file, static_cast<long long>(offset + b.pixels.size()));
    Put32(file, 0);
    Put32(file, static_cast<long long>(offset));
    return file + info + extra + palette + std::string(static_cast<std::size_t>(b.gap), '\x77') + b.pixels;
}

int LoadBytes(Cwbmp* bmp, const std::string& name, const std::string& bytes) {
    return bmp->LoadBmpFile(TestFile(name, bytes).c_str(), 0, nullptr);
}

TEST(BmpFaults, HeadersPalettesAndMasks) {
    // Colours-used above the palette is clamped: the 2 entries of a 1-bit file are read.
    BmpSpec mono;
    mono.bits = 1;
    mono.clrUsed = 300;
    mono.palette = {0x000000, 0xFF0000};
    mono.pixels = std::string("\x80\0\0\0\x40\0\0\0", 8);
    Cwbmp bmp;
    ASSERT_EQ(LoadBytes(&bmp, "clamp.bmp", MakeBmp(mono)), 0);
    EXPECT_EQ(bmp.GetPixel(0, 0), 1u);
    EXPECT_EQ(bmp.GetPalette()[1].r, 255);

    // A gap between the palette and the pixels is skipped.
    BmpSpec gap = mono;
    gap.clrUsed = 0;
    gap.gap = 10;
    ASSERT_EQ(LoadBytes(&bmp, "gap.bmp", MakeBmp(gap)), 0);
    EXPECT_EQ(bmp.GetPixel(1, 1), 1u);

    // White twice: all white with the palette black, white.
    BmpSpec white = mono;
    white.palette = {0xFFFFFF, 0xFFFFFF};
    ASSERT_EQ(LoadBytes(&bmp, "white.bmp", MakeBmp(white)), 0);
    EXPECT_EQ(bmp.GetMonoOrder(), 1);
    EXPECT_EQ(bmp.GetPixel(0, 1), 1u);

    // The palette of a V4 or V5 header starts after its 108 or 124 bytes, not at offset 54.
    unsigned char rgb[3];
    for (int size : {108, 124}) {
        BmpSpec v5;
        v5.headerSize = size;
        v5.bits = 8;
        v5.palette = std::vector<std::uint32_t>(256, 0);
        v5.palette[1] = 0x123456;
        v5.pixels = std::string("\x01\x00\0\0\x00\x01\0\0", 8);
        ASSERT_EQ(LoadBytes(&bmp, "v5.bmp", MakeBmp(v5)), 0);
        EXPECT_EQ(bmp.GetPalette()[1].g, 0x34);
        bmp.GetPixelRGB(0, 0, rgb);
        EXPECT_EQ(rgb[0], 0x12);
    }

    // 16 bits: the channels follow the masks (5-6-5 and 5-5-5), rows follow the width even
    // when the image-size field says something else.
    struct Bits16 {
        std::vector<std::uint32_t> masks;
        int pixel;
        int r, g, b;
    } cases[] = {{{0xF800, 0x07E0, 0x001F}, 0xFFE0, 255, 255, 0},
                 {{0x7C00, 0x03E0, 0x001F}, 0x03E0, 0, 255, 0},
                 {{0x7C00, 0x03E0, 0x001F}, 0x7C1F, 255, 0, 255}};
    for (const Bits16& c : cases) {
        BmpSpec sixteen;
        sixteen.bits = 16;
        sixteen.width = 1;
        sixteen.height = 2;
        sixteen.compression = 3;
        sixteen.masks = c.masks;
        sixteen.sizeImage = 999;
        std::string pixels;
        Put16(pixels, c.pixel);
        Put16(pixels, 0);
        Put16(pixels, 0);
        Put16(pixels, 0);
        sixteen.pixels = pixels;
        ASSERT_EQ(LoadBytes(&bmp, "sixteen.bmp", MakeBmp(sixteen)), 0) << Message();
        bmp.GetPixelRGB(0, 0, rgb);
        EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{c.r, c.g, c.b})) << std::hex << c.pixel;
    }
    // Two rows of half a billion 32-bit pixels in a file of a few bytes: refused for the
    // rows' size before the image is made (it failed reading a row after making 4 GB).
    BmpSpec wideRows;
    wideRows.bits = 32;
    wideRows.width = 500000000;
    wideRows.height = 2;
    wideRows.pixels = std::string(16, '\0');
    EXPECT_EQ(LoadBytes(&bmp, "widerows.bmp", MakeBmp(wideRows)), -21);
    EXPECT_NE(Message().find("[Data size:"), std::string::npos) << Message();

    BmpSpec topDown = mono;
    topDown.height = -2;
    EXPECT_EQ(LoadBytes(&bmp, "topdown.bmp", MakeBmp(topDown)), -11);
    BmpSpec magic = mono;
    magic.magic = "BA";
    EXPECT_EQ(LoadBytes(&bmp, "magic.bmp", MakeBmp(magic)), -21);
    EXPECT_NE(Message().find("[Magic:0x4142]"), std::string::npos);
    BmpSpec huge = mono;
    huge.width = 0x7FFFFFFF;
    huge.height = 0x7FFFFFFF;
    EXPECT_LT(LoadBytes(&bmp, "huge.bmp", MakeBmp(huge)), 0);
}

TEST(BmpFaults, RunLengthBlocks) {
    BmpSpec rle8;
    rle8.compression = 1;
    rle8.width = 4;
    rle8.palette = std::vector<std::uint32_t>(256, 0);
    // Row 0: 3 x index 5, end of line; row 1: absolute 1 2 3 (padded), end of bitmap.
    rle8.pixels = std::string("\x03\x05\x00\x00\x00\x03\x01\x02\x03\x00\x00\x01", 12);
    rle8.sizeImage = static_cast<long long>(rle8.pixels.size());
    Cwbmp bmp;
    ASSERT_EQ(LoadBytes(&bmp, "rle8.bmp", MakeBmp(rle8)), 0) << Message();
    EXPECT_EQ((std::vector<std::uint32_t>{bmp.GetPixel(0, 0), bmp.GetPixel(2, 0), bmp.GetPixel(3, 0)}),
              (std::vector<std::uint32_t>{5, 5, 0}));
    EXPECT_EQ((std::vector<std::uint32_t>{bmp.GetPixel(0, 1), bmp.GetPixel(1, 1), bmp.GetPixel(2, 1)}),
              (std::vector<std::uint32_t>{1, 2, 3}));
    // A few bytes claiming a bitmap of gigabytes, the rest blank: refused before any
    // allocation, at once.
    BmpSpec vast = rle8;
    vast.width = 65536;
    vast.height = 65536;
    vast.pixels = std::string("\x00\x01", 2);
    vast.sizeImage = 2;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadBytes(&bmp, "rle8vast.bmp", MakeBmp(vast)), -201);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    // Run-length coding of another depth than its own is refused.
    for (const int bits : {1, 4, 24}) {
        BmpSpec other = rle8;
        other.bits = bits;
        other.palette.resize(bits == 24 ? 0 : (1u << bits));
        EXPECT_EQ(LoadBytes(&bmp, "rle8other.bmp", MakeBmp(other)), -21) << bits;
    }
    // Above 2^24 pixels the block must hold a byte per 4096 of them: 8192 x 4096 from a
    // few bytes is refused, the same image coded row by row as encoders write it reads.
    BmpSpec sparse = rle8;
    sparse.width = 8192;
    sparse.height = 4096;
    sparse.pixels = std::string("\x00\x00\x00\x00\x00\x01", 6);
    sparse.sizeImage = 6;
    EXPECT_EQ(LoadBytes(&bmp, "rle8sparse.bmp", MakeBmp(sparse)), -201);
    BmpSpec coded = sparse;
    coded.pixels.clear();
    for (int y = 0; y < coded.height; ++y) {
        for (int k = 0; k < 32; ++k) coded.pixels += std::string("\xff\x05", 2);
        coded.pixels += std::string(y + 1 < coded.height ? "\x00\x00" : "\x00\x01", 2);
    }
    coded.sizeImage = static_cast<long long>(coded.pixels.size());
    ASSERT_EQ(LoadBytes(&bmp, "rle8coded.bmp", MakeBmp(coded)), 0) << Message();
    EXPECT_EQ(bmp.GetPixel(8159, 4095), 5u);
    EXPECT_EQ(bmp.GetPixel(8160, 0), 0u);
    // Without the end-of-bitmap escape the block runs out: -23.
    BmpSpec cut = rle8;
    cut.pixels.resize(cut.pixels.size() - 2);
    cut.sizeImage = static_cast<long long>(cut.pixels.size());
    EXPECT_EQ(LoadBytes(&bmp, "rle8cut.bmp", MakeBmp(cut)), -23);
    // A run past the width drops the pixels beyond it (writers pad odd rows so); a row
    // past the height is refused.
    BmpSpec wide = rle8;
    wide.pixels = std::string("\x09\x05\x00\x01", 4);
    wide.sizeImage = 4;
    EXPECT_EQ(LoadBytes(&bmp, "rle8wide.bmp", MakeBmp(wide)), 0);
    EXPECT_EQ(bmp.GetPixel(3, 0), 5u);
    BmpSpec tall = rle8;
    tall.pixels = std::string("\x00\x00\x00\x00\x01\x05\x00\x01", 8);
    tall.sizeImage = 8;
    EXPECT_EQ(LoadBytes(&bmp, "rle8tall.bmp", MakeBmp(tall)), -23);

    BmpSpec rle4;
    rle4.bits = 4;
    rle4.compression = 2;
    rle4.width = 5;
    rle4.height = 1;
    rle4.palette = std::vector<std::uint32_t>(16, 0);
    // 5 nibbles alternating 1 and 2, then end of bitmap.
    rle4.pixels = std::string("\x05\x12\x00\x01", 4);
    rle4.sizeImage = 4;
    ASSERT_EQ(LoadBytes(&bmp, "rle4.bmp", MakeBmp(rle4)), 0) << Message();
    EXPECT_EQ((std::vector<std::uint32_t>{bmp.GetPixel(0, 0), bmp.GetPixel(1, 0), bmp.GetPixel(4, 0)}),
              (std::vector<std::uint32_t>{1, 2, 1}));
}

}  // namespace
