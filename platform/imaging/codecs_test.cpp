#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/kill_testing.h"
#include "platform/files/test_folder.h"
#include "platform/imaging/codecs.h"
#include "platform/imaging/picture/picture.h"
#include "platform/threads/test_processor_time.h"

namespace {

using namespace platform::imaging;

// How a test file is laid out; the pixels are a pattern of the file's row and column.
struct Layout {
    std::uint32_t width = 0, height = 0;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    std::uint32_t rowsPerStrip = 0;  // 0: one strip
    std::uint32_t tile = 0;          // tiles of tile x tile instead of strips
};

std::uint8_t Red(std::uint32_t x, std::uint32_t row) { return static_cast<std::uint8_t>(x * 7 + row); }
std::uint8_t Green(std::uint32_t /*x*/, std::uint32_t row) { return static_cast<std::uint8_t>(row * 3); }
std::uint8_t Blue(std::uint32_t x, std::uint32_t row) { return static_cast<std::uint8_t>(x ^ row); }

void WriteRgb(const std::string& path, const Layout& l) {
    TIFFSetErrorHandler(nullptr);
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ORIENTATION, l.orientation);
    auto pixel = [](std::uint8_t* p, std::uint32_t x, std::uint32_t row) {
        p[0] = Red(x, row);
        p[1] = Green(x, row);
        p[2] = Blue(x, row);
    };
    if (l.tile) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, l.tile);
        TIFFSetField(t, TIFFTAG_TILELENGTH, l.tile);
        std::vector<std::uint8_t> tile(std::size_t{l.tile} * l.tile * 3, 0);
        for (std::uint32_t ty = 0; ty < l.height; ty += l.tile)
            for (std::uint32_t tx = 0; tx < l.width; tx += l.tile) {
                for (std::uint32_t y = 0; y < l.tile; ++y)
                    for (std::uint32_t x = 0; x < l.tile; ++x)
                        pixel(&tile[(std::size_t{y} * l.tile + x) * 3], tx + x, ty + y);
                ASSERT_GE(TIFFWriteTile(t, tile.data(), tx, ty, 0, 0), 0);
            }
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip ? l.rowsPerStrip : l.height);
        std::vector<std::uint8_t> row(std::size_t{l.width} * 3);
        for (std::uint32_t y = 0; y < l.height; ++y) {
            for (std::uint32_t x = 0; x < l.width; ++x) pixel(&row[std::size_t{x} * 3], x, y);
            ASSERT_GE(TIFFWriteScanline(t, row.data(), y, 0), 0);
        }
    }
    TIFFClose(t);
}

// A header of any size with the first strip's bytes only: every other strip is empty.
void WriteHeader(const std::string& path, std::uint32_t width, std::uint32_t height,
                 std::uint16_t bits, std::uint16_t samples, std::uint16_t compression,
                 std::uint32_t rowsPerStrip) {
    TIFFSetErrorHandler(nullptr);
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    std::uint8_t bytes[16] = {0x80, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ASSERT_GE(TIFFWriteRawStrip(t, 0, bytes, sizeof bytes), 0);
    TIFFClose(t);
}

// Small files that promise huge images are answered from their directory at once: the
// sizes are 64-bit products held to the bound of every bitmap (a 65536 x 65536 grey image
// wrapped to 0 bytes, and its first row was written at 0xffff0000), and strips that the
// file does not hold are damage found before anything is allocated (such files cost
// seconds and gigabytes before they were found damaged, or threw std::bad_alloc). So is
// a pixel of more samples than any picture shown here has: libtiff decodes them a strip
// at a time.
TEST(Tiff, HugeHeadersOfSmallFilesAreAnsweredAtOnce) {
    platform::files::TestFolder folder("tiff");
    struct Case {
        const char* name;
        std::uint32_t width, height;
        std::uint16_t bits, samples, compression;
        std::uint32_t rowsPerStrip;
        int expected;
    } cases[] = {
        {"grey wrapping to 0", 65536, 65536, 8, 1, COMPRESSION_NONE, 65536, kCodecTooLarge},
        {"64 GiB of colour", 131072, 131072, 8, 3, COMPRESSION_LZW, 16, kCodecTooLarge},
        {"uncompressed strip too short", 60000, 60000, 8, 1, COMPRESSION_NONE, 60000, kCodecDamaged},
        {"empty one-bit strips", 131072, 131072, 1, 1, COMPRESSION_CCITTFAX4, 64, kCodecDamaged},
        {"empty colour strips", 30000, 30000, 8, 3, COMPRESSION_LZW, 8, kCodecDamaged},
        {"one colour strip beyond the conversion", 30000, 30000, 8, 3, COMPRESSION_LZW, 30000,
         kCodecTooLarge},
        {"1101 samples a pixel", 61708, 8, 8, 1101, COMPRESSION_LZW, 8, kCodecTooLarge},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path() + "/huge.tif";
        WriteHeader(path, c.width, c.height, c.bits, c.samples, c.compression, c.rowsPerStrip);
        const double start = platform::threads::ProcessorSeconds();
        RasterImage image;
        EXPECT_EQ(DecodeTiff(path, 0, &image, nullptr), c.expected) << c.name;
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0) << c.name;
        EXPECT_TRUE(image.bits.empty()) << c.name;
    }
}

// A PNG file of a header and one byte of rows, whose sides are within each reader's bound.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    auto be32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
    };
    std::string chunk = "IHDR";
    be32(chunk, width);
    be32(chunk, height);
    chunk += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    std::string out = "\x89PNG\r\n\x1a\n";
    auto put = [&](const std::string& typeAndData) {
        be32(out, static_cast<std::uint32_t>(typeAndData.size() - 4));
        out += typeAndData;
        be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                                                   static_cast<uInt>(typeAndData.size()))));
    };
    put(chunk);
    put(std::string("IDAT\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 13));  // one zero byte
    put("IEND");
    return out;
}

// The PNG reader computed its size in 32 bits as well: 131072 x 131072 x 3 bytes wrapped
// to 0, and the rows were written into an empty buffer.
TEST(Png, HugeHeadersAreRefusedBeforeAnyAllocation) {
    platform::files::TestFolder folder("png");
    const std::string path = folder.path() + "/huge.png";
    std::ofstream(path, std::ios::binary) << PngHeader(131072, 131072);
    RasterImage image;
    EXPECT_EQ(DecodePng(path, &image), kCodecTooLarge);
    EXPECT_TRUE(image.bits.empty());

    // A chunk longer than the file is damage found before libpng takes the room it asks
    // for (a text chunk of a kilobyte's file claimed 1.5 GB).
    BITMAPINFOHEADER h{40, 8, 8, 1, 24, 0, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> rows(std::size_t{DibLineBytes(8, 24)} * 8, 0x80);
    std::string message;
    const std::string good = folder.path() + "/good.png";
    ASSERT_EQ(EncodePng(DibView{&h, nullptr, rows.data()}, good, &message), kCodecOk);
    ASSERT_EQ(DecodePng(good, &image), kCodecOk);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    bytes.insert(33, std::string("\x5D\x00\x00\x00iTXtabc", 11));
    std::ofstream(path, std::ios::binary) << bytes;
    RasterImage claimed;
    EXPECT_EQ(DecodePng(path, &claimed), kCodecDamaged);
    EXPECT_TRUE(claimed.bits.empty());
}

// The JPEG reader computed its size in 32 bits as well: 43691 x 32768 x 3 bytes wrapped
// to 128 KiB, and the rows were written far past them. And libjpeg decodes the rows a
// file lacks as grey: a file of a kilobyte promising 4000 x 4000 pixels cost the
// decoding of them all (1.2 billion pixels took seconds before the bitmap filled).
TEST(Jpeg, SidesBeyondTheBitmapOrTheBytesAreRefused) {
    BITMAPINFOHEADER h{40, 8, 8, 1, 24, 0, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> rows(std::size_t{DibLineBytes(8, 24)} * 8, 0x80);
    std::string small, message;
    ASSERT_EQ(EncodeJpegMemory(DibView{&h, nullptr, rows.data()}, 90, &small, &message), kCodecOk);
    // Comments of 120 KB make a file that could hold the wrapping picture.
    std::string padded = small;
    for (int i = 0; i < 2; ++i) padded.insert(2, "\xFF\xFE\xEA\x62" + std::string(60000, 'c'));
    struct Case {
        std::string jpeg;
        int width, height, expected;
    } cases[] = {{padded, 43691, 32768, kCodecTooLarge}, {small, 4000, 4000, kCodecDamaged}, {small, 1000, 1000, kCodecOk}};
    for (Case& c : cases) {
        const std::size_t frame = c.jpeg.find("\xFF\xC0");
        ASSERT_NE(frame, std::string::npos);
        for (auto [at, value] : {std::pair{5, c.height}, std::pair{7, c.width}}) {
            c.jpeg[frame + at] = static_cast<char>(value >> 8);
            c.jpeg[frame + at + 1] = static_cast<char>(value);
        }
        RasterImage image;
        EXPECT_EQ(DecodeJpegMemory(reinterpret_cast<const std::uint8_t*>(c.jpeg.data()), c.jpeg.size(), &image),
                  c.expected)
            << c.width;
        EXPECT_EQ(image.bits.empty(), c.expected != kCodecOk) << c.width;
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Photos ImageMagick writes, whole and cut: a file whose data end before the end-of-image
// marker is told, whatever its scans, and an end-of-image marker inside a segment (an Exif
// thumbnail's) or bytes after the end are no cut.
TEST(Jpeg, AFileWhoseDataEndBeforeItsEndOfImageIsDamage) {
    platform::files::TestFolder folder("jpeg-complete");
    const std::string dir = folder.path() + "/";
    for (const char* options : {"", "-interlace JPEG "}) {
        const std::string name = std::string(*options ? "progressive" : "baseline") + ".jpg";
        ASSERT_EQ(std::system(("convert -size 320x240 -seed 7 plasma:fractal " + std::string(options) + "-quality 90 '" +
                               dir + name + "'").c_str()),
                  0);
    }
    const std::string baseline = ReadBytes(dir + "baseline.jpg"), progressive = ReadBytes(dir + "progressive.jpg");
    ASSERT_GT(baseline.size(), 20000u);
    ASSERT_EQ(baseline.substr(baseline.size() - 2), "\xFF\xD9");
    // An APP1 segment that holds a whole small JPEG, as an Exif thumbnail does.
    std::string thumbnail;
    {
        BITMAPINFOHEADER h{40, 8, 8, 1, 24, 0, 0, 0, 0, 0, 0};
        std::vector<std::uint8_t> rows(std::size_t{DibLineBytes(8, 24)} * 8, 0x40);
        std::string message;
        ASSERT_EQ(EncodeJpegMemory(DibView{&h, nullptr, rows.data()}, 90, &thumbnail, &message), kCodecOk);
    }
    const std::string body = std::string("Exif\0\0", 6) + thumbnail;
    std::string app1 = "\xFF\xE1";
    app1 += static_cast<char>((body.size() + 2) >> 8);
    app1 += static_cast<char>(body.size() + 2);
    app1 += body;
    const std::string withThumbnail = baseline.substr(0, 2) + app1 + baseline.substr(2);
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
    } cases[] = {
        {"whole", baseline, kCodecOk},
        {"bytes after its end", baseline + "trailing bytes", kCodecOk},
        {"cut at 2000 bytes", baseline.substr(0, 2000), kCodecDamaged},
        {"only its end-of-image marker missing", baseline.substr(0, baseline.size() - 2), kCodecDamaged},
        {"progressive, whole", progressive, kCodecOk},
        {"progressive, cut in its scans", progressive.substr(0, progressive.size() / 2), kCodecDamaged},
        {"a thumbnail, whole", withThumbnail, kCodecOk},
        {"a thumbnail, cut after it", withThumbnail.substr(0, app1.size() + 3000), kCodecDamaged},
        {"a start-of-image alone", "\xFF\xD8", kCodecDamaged},
        {"no start-of-image", baseline.substr(2), kCodecDamaged},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "case.jpg";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(CheckJpegComplete(path), c.expected) << c.name;
    }
    EXPECT_EQ(CheckJpegComplete(dir + "none.jpg"), kCodecCannotOpen);
}

// A 24-bit bitmap file of w x h with `rows` rows of pixels present.
std::string Bmp(std::int32_t width, std::int32_t height, std::uint32_t rows) {
    auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
    };
    const std::uint32_t line = DibLineBytes(width, 24);
    std::string out = "BM";
    le(out, 54 + line * rows, 4);
    le(out, 0, 4);
    le(out, 54, 4);
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) le(out, v, 4);
    le(out, 1, 2);
    le(out, 24, 2);
    for (int i = 0; i < 6; ++i) le(out, 0, 4);
    for (std::uint32_t i = 0; i < line * rows; ++i) out += static_cast<char>(i * 7);
    return out;
}

// Pictures read through Qt are bounded by what their bytes can hold: an uncompressed
// bitmap needs all its rows (Qt decoded the missing ones as blank: 143 bytes gave 8 x
// 120,000 pixels), and nothing holds more than 16384 pixels a byte.
TEST(Picture, AHeaderPromisingMoreThanTheBytesHoldIsDamage) {
    struct Case {
        const char* name;
        std::string bytes;
        int expected;
    } cases[] = {
        {"every row", Bmp(8, 6, 6), kCodecOk},
        {"every row top-down", Bmp(8, -6, 6), kCodecOk},
        {"a row short", Bmp(8, 6, 5), kCodecDamaged},
        {"8 x 120,000 in 143 bytes", Bmp(8, 120000, 3).substr(0, 143), kCodecDamaged},
        {"top-down 8 x 120,000 in 143 bytes", Bmp(8, -120000, 3).substr(0, 143), kCodecDamaged},
    };
    for (const Case& c : cases) {
        RasterImage image;
        const double start = platform::threads::ProcessorSeconds();
        EXPECT_EQ(DecodePictureMemory(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), &image),
                  c.expected)
            << c.name;
        EXPECT_LT(platform::threads::ProcessorSeconds() - start, 1.0) << c.name;
        if (c.expected == kCodecOk) {
            EXPECT_EQ(image.header.biHeight, 6);
            EXPECT_EQ(image.bits.size(), std::size_t{DibLineBytes(8, 24)} * 6);
        }
    }
}

// Colour images are converted a run of strips or tiles at a time into the bottom-up
// bitmap, whichever row the file stores first.
TEST(Tiff, ColourImagesReadRunByRunInEveryOrientation) {
    platform::files::TestFolder folder("tiff");
    const Layout layouts[] = {
        {1200, 1000, ORIENTATION_TOPLEFT, 2, 0},  // runs of 436 strips
        {1200, 1000, ORIENTATION_BOTLEFT, 3, 0},
        {40, 30, ORIENTATION_TOPLEFT, 0, 0},  // one strip
        {40, 30, ORIENTATION_BOTLEFT, 0, 0},
        {1100, 1000, ORIENTATION_TOPLEFT, 0, 16},  // tiles reaching past the edges
        {40, 40, ORIENTATION_BOTLEFT, 0, 16},
    };
    for (const Layout& l : layouts) {
        const std::string path = folder.path() + "/rgb.tif";
        WriteRgb(path, l);
        RasterImage image;
        ASSERT_EQ(DecodeTiff(path, 0, &image, nullptr), kCodecOk) << l.width << " " << l.tile;
        ASSERT_EQ(image.header.biBitCount, 24);
        ASSERT_EQ(image.header.biHeight, static_cast<std::int32_t>(l.height));
        const std::uint32_t line = DibLineBytes(l.width, 24);
        ASSERT_EQ(image.bits.size(), std::size_t{line} * l.height);
        int wrong = 0;
        for (std::uint32_t stored = 0; stored < l.height; ++stored) {
            // The bitmap's bottom row is the file's last row when its first is the top.
            const std::uint32_t row = l.orientation == ORIENTATION_TOPLEFT ? l.height - 1 - stored : stored;
            const std::uint8_t* p = image.bits.data() + std::size_t{line} * stored;
            for (std::uint32_t x = 0; x < l.width; ++x, p += 3)
                wrong += p[0] != Blue(x, row) || p[1] != Green(x, row) || p[2] != Red(x, row);
        }
        EXPECT_EQ(wrong, 0) << l.width << "x" << l.height << " orientation " << l.orientation
                            << " tile " << l.tile;
    }
}

// Killed in the middle of its write, the TIFF writer leaves the old file whole.
TEST(Tiff, KilledInItsWriteLeavesTheOldFileWhole) {
    platform::files::TestFolder folder("tiff-kill");
    const std::string path = folder.path() + "/plan.tif";
    std::ofstream(path) << "the picture that was there before";
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 64;
    header.biHeight = 64;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::vector<std::uint8_t> bits(std::size_t{DibLineBytes(64, 24)} * 64, 0x80);
    const DibView dib{&header, nullptr, bits.data()};
    const platform::files::KilledWrite killed =
        platform::files::KillInItsCommit([&] { EncodeTiff(dib, path, nullptr); });
    ASSERT_TRUE(killed.killed);
    EXPECT_GT(killed.tempSize, 0);
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the picture that was there before");
}

}  // namespace
