// The fax decoder against libtiff: pictures coded by libtiff's fax encoders (T.4 one- and
// two-dimensional, with and without fill bits, and T.6) decode to the bitmap libtiff
// reads back from the same file.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/fonts/wtiff.h"

namespace {

// A picture of runs of every length class, top row first, one byte per pixel (1 black).
std::vector<unsigned char> Picture(int w, int h) {
    std::vector<unsigned char> p(static_cast<std::size_t>(w) * h, 0);
    unsigned seed = 7;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            bool band = (x / (1 + y % 37)) % 2 == 0 && y % 5 != 0;
            bool wide = x > w / 2 && x < w / 2 + 2000 && y % 11 < 4;
            bool speck = ((seed >> 16) & 0x3F) == 0;
            p[static_cast<std::size_t>(y) * w + x] = (band || wide || speck) ? 1 : 0;
        }
    return p;
}

struct Coded {
    std::vector<unsigned char> data;  // the strip as stored
    std::vector<unsigned char> rows;  // libtiff's decoding, one byte per pixel
};

// Writes the picture with the compression and options, then reads the raw strip and
// libtiff's own decoding of it.
Coded CodeWithLibtiff(const std::vector<unsigned char>& picture, int w, int h, int compression, std::uint32_t options) {
    std::string path = TestFolderPath() + "/fax.tif";
    TIFF* out = TIFFOpen(path.c_str(), "w");
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, h);
    TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_CCITTFAX3) TIFFSetField(out, TIFFTAG_GROUP3OPTIONS, options);
    std::vector<unsigned char> line(static_cast<std::size_t>((w + 7) / 8));
    for (int y = 0; y < h; ++y) {
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < w; ++x)
            if (picture[static_cast<std::size_t>(y) * w + x]) line[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
        TIFFWriteScanline(out, line.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(out);
    Coded coded;
    TIFF* in = TIFFOpen(path.c_str(), "r");
    tmsize_t size = TIFFRawStripSize(in, 0);
    coded.data.resize(static_cast<std::size_t>(size));
    TIFFReadRawStrip(in, 0, coded.data.data(), size);
    coded.rows.assign(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        TIFFReadScanline(in, line.data(), static_cast<std::uint32_t>(y), 0);
        for (int x = 0; x < w; ++x) coded.rows[static_cast<std::size_t>(y) * w + x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
    }
    TIFFClose(in);
    return coded;
}

// Our bitmap (bottom-up, padded) as one byte per pixel, top row first, 1 black.
std::vector<unsigned char> Pixels(const Cwtiffoutput& out, int blackIs1) {
    std::vector<unsigned char> p(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = out.data + static_cast<std::size_t>(out.height - 1 - y) * out.stride;
        for (int x = 0; x < out.width; ++x) {
            int bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
            p[static_cast<std::size_t>(y) * out.width + x] = static_cast<unsigned char>(blackIs1 ? bit : 1 - bit);
        }
    }
    return p;
}

struct FaxCase {
    const char* name;
    int compression;
    std::uint32_t options;
    int kind;
    int byteAlign;
    int endOfLine;
};

TEST(Wtiff, DecodesWhatLibtiffCodes) {
    const FaxCase cases[] = {
        {"g3 1d", COMPRESSION_CCITTFAX3, 0, 3, 0, 1},
        {"g3 1d, no end-of-line given", COMPRESSION_CCITTFAX3, 0, 3, 0, 0},
        {"g3 1d fill", COMPRESSION_CCITTFAX3, GROUP3OPT_FILLBITS, 3, 1, 1},
        {"g3 2d", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING, 2, 0, 1},
        {"g3 2d fill", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING | GROUP3OPT_FILLBITS, 2, 1, 0},
        {"g4", COMPRESSION_CCITTFAX4, 0, 4, 0, 0},
        {"g4, end-of-line false", COMPRESSION_CCITTFAX4, 0, 4, 0, 2},
    };
    // 8161 columns: a stride of more than 1024 bytes.
    for (int w : {10, 1728, 8161}) {
        const int h = w == 8161 ? 12 : 61;
        std::vector<unsigned char> picture = Picture(w, h);
        for (const FaxCase& c : cases) {
            Coded coded = CodeWithLibtiff(picture, w, h, c.compression, c.options);
            ASSERT_EQ(coded.rows, picture) << c.name;
            for (int blackIs1 : {1, 0}) {
                Cwtiffinput in;
                in.kind = c.kind;
                in.columns = w;
                in.rows = h;
                in.size = static_cast<int>(coded.data.size());
                in.data = coded.data.data();
                in.byteAlign = c.byteAlign;
                in.endOfLine = c.endOfLine;
                in.blackIs1 = blackIs1;
                Cwtiffoutput out;
                ASSERT_EQ(wtiff_tiff2bmp(&in, &out), 0) << c.name << " width " << w;
                EXPECT_EQ(out.stride, (w + 31) / 32 * 4);
                EXPECT_EQ(out.size, out.stride * h);
                EXPECT_EQ(Pixels(out, blackIs1), coded.rows) << c.name << " width " << w;
                // The bits past the last column are 0 either way.
                if (w % 8) {
                    EXPECT_EQ(out.data[w / 8] & (0xFF >> (w % 8)), 0) << c.name;
                }
                std::free(out.data);
            }
        }
    }
}

// Rows without end-of-line codes when the codes were asked for explicitly: no retry.
// The data cut short keep the rows they hold.
TEST(Wtiff, EndOfLineModesAndShortData) {
    const int w = 300, h = 40;
    std::vector<unsigned char> picture = Picture(w, h);
    Coded g4 = CodeWithLibtiff(picture, w, h, COMPRESSION_CCITTFAX4, 0);
    Coded g3 = CodeWithLibtiff(picture, w, h, COMPRESSION_CCITTFAX3, 0);
    Cwtiffinput in;
    in.kind = 3;
    in.columns = w;
    in.rows = h;
    in.data = g3.data.data();
    in.size = static_cast<int>(g3.data.size());
    Cwtiffoutput out;
    // T.4 rows begin with end-of-line codes: read as rows without them they fail.
    in.endOfLine = 2;
    EXPECT_EQ(wtiff_tiff2bmp(&in, &out), -9);
    EXPECT_EQ(out.data, nullptr);

    in.kind = 4;
    in.endOfLine = 0;
    in.data = g4.data.data();
    in.size = static_cast<int>(g4.data.size()) / 2;
    int result = wtiff_tiff2bmp(&in, &out);
    EXPECT_EQ(result, 1);
    ASSERT_NE(out.data, nullptr);
    EXPECT_GT(out.rowsDecoded, 0);
    EXPECT_LT(out.rowsDecoded, h);
    std::vector<unsigned char> got = Pixels(out, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            ASSERT_EQ(got[i], y < out.rowsDecoded ? picture[i] : 0) << x << "," << y;
        }
    std::free(out.data);

    for (int kind : {1, 5}) {
        in.kind = kind;
        EXPECT_EQ(wtiff_tiff2bmp(&in, &out), -9);
    }
    // Sizes beyond the cap are refused before anything is allocated.
    in.kind = 4;
    in.columns = 1 << 30;
    in.rows = 1 << 20;
    EXPECT_EQ(wtiff_tiff2bmp(&in, &out), -9);
}

// Damaged data at every offset: no crash, and a result of the documented set.
TEST(Wtiff, DamagedDataNeverReadsOutside) {
    const int w = 64, h = 16;
    Coded g4 = CodeWithLibtiff(Picture(w, h), w, h, COMPRESSION_CCITTFAX4, 0);
    for (std::size_t n = 1; n < g4.data.size(); ++n) {
        std::vector<unsigned char> damaged(g4.data.begin(), g4.data.begin() + static_cast<std::ptrdiff_t>(n));
        damaged.back() ^= 0x5A;
        for (int kind : {2, 3, 4}) {
            Cwtiffinput in;
            in.kind = kind;
            in.columns = w;
            in.rows = h;
            in.size = static_cast<int>(damaged.size());
            in.data = damaged.data();
            Cwtiffoutput out;
            int result = wtiff_tiff2bmp(&in, &out);
            EXPECT_TRUE(result == 0 || result == 1 || result == -9) << n;
            std::free(out.data);
        }
    }
}

}  // namespace
