// Bitmaps: storage, pixels, palettes, depth conversions, error diffusion, geometry and
// resampling, on small golden bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"

namespace {

// A 24-bit bitmap from rows of 0xRRGGBB values given from the top.
void Make24(Cwbmp* bmp, const std::vector<std::vector<std::uint32_t>>& rows) {
    ASSERT_EQ(bmp->Create(24, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0, nullptr, 0, nullptr), 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) bmp->SetPixelTopDown(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
}

std::vector<std::vector<std::uint32_t>> Rows(const Cwbmp& bmp) {
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(bmp.GetHeight()));
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x) {
            unsigned char rgb[3];
            bmp.GetPixelRGB(x, bmp.GetHeight() - 1 - y, rgb);
            rows[static_cast<std::size_t>(y)].push_back(bmp_rgb(rgb[0], rgb[1], rgb[2]));
        }
    return rows;
}

using Grid = std::vector<std::vector<std::uint32_t>>;

TEST(Bitmaps, LayoutPixelsAndChecks) {
    EXPECT_EQ(bmp_linebytes(1, 9), 4u);
    EXPECT_EQ(bmp_linebytes(24, 5), 16u);
    EXPECT_EQ(bmp_linebytes(4, 9), 8u);
    Cwbmp bmp;
    EXPECT_EQ(bmp.SetBitCount(16), -11);
    EXPECT_EQ(bmp.Create(4, 9, 2, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(bmp.GetBitsSize(), 16u);
    EXPECT_EQ(bmp.IsValid(), 1);
    EXPECT_EQ(bmp.SetPixel(3, 1, 9), 1);
    EXPECT_EQ(bmp.SetPixel(3, 1, 16), 0);
    EXPECT_EQ(bmp.GetPixel(3, 1), 9u);
    EXPECT_EQ(bmp.GetLine(1)[1], 0x09);
    // Coordinates outside the bitmap read as 0 and write nothing.
    EXPECT_EQ(bmp.SetPixel(-1, 0, 1), 0);
    EXPECT_EQ(bmp.SetPixel(0, 2, 1), 0);
    EXPECT_EQ(bmp.GetPixel(9, 0), 0u);
    EXPECT_EQ(bmp.GetPixel(0, -3), 0u);
    Cwbmpexp exception{0, 0};
    EXPECT_THROW(bmp.SetPixelChecked(9, 0, 1, 0, &exception), Cwbmpexp);
    EXPECT_EQ(bmp.SetPixelChecked(0, 5, 1, 0, nullptr), -23);
    EXPECT_EQ(bmp.SetPixelChecked(0, 0, 17, 0, nullptr), -23);

    // Sides whose product passes 32 bits are refused, not wrapped around.
    Cwbmp huge;
    EXPECT_EQ(huge.Create(24, 70000, 70000, 0, nullptr, 0, nullptr), -201);
    Cwbmp mono;
    ASSERT_EQ(mono.Create(1, 3, 1, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(mono.SetPalette(nullptr, 3), -11);
    unsigned char quad[4];
    mono.FreePalette();
    mono.SetPixel(1, 0, 1);
    mono.GetPixelQuad(1, 0, quad);
    EXPECT_EQ(quad[0], 255);  // without a palette 1 reads as white
}

TEST(Bitmaps, MonoPalettesAndCompaction) {
    Cwbmp mono;
    ASSERT_EQ(mono.Create(1, 8, 1, 0, nullptr, 0, nullptr), 0);
    mono.GetPalette()[0] = Cwbmprgb{255, 255, 255};
    mono.GetPalette()[1] = Cwbmprgb{0, 0, 0};
    mono.SetPixel(0, 0, 1);  // black at x 0
    auto* other = new Cwbmp;
    other->Copy(mono);
    Cwbmp taken;
    ASSERT_EQ(taken.TakeOverMono(other, 1), 0);
    delete other;
    EXPECT_EQ(taken.GetMonoOrder(), 1);
    EXPECT_EQ(Rows(taken), (Grid{{0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}}));
    EXPECT_EQ(taken.GetPixel(0, 0), 0u);

    Cwbmp white;
    ASSERT_EQ(white.Create(1, 4, 1, 0, nullptr, 0, nullptr), 0);
    white.GetPalette()[0] = white.GetPalette()[1] = Cwbmprgb{255, 255, 255};
    EXPECT_EQ(white.NormaliseMono(), 1);
    EXPECT_EQ(white.GetPixel(2, 0), 1u);
    EXPECT_EQ(white.GetMonoOrder(), 1);

    // 8 bits using black and white only become 1 bit; three colours become 4 bits with the
    // palette in order of first appearance from the bottom row.
    Cwbmp eight;
    ASSERT_EQ(eight.Create(8, 3, 2, 0, nullptr, 0, nullptr), 0);
    eight.GetPalette()[7] = Cwbmprgb{255, 255, 255};
    eight.SetPixel(0, 0, 7);
    EXPECT_EQ(eight.CompactPalette(1, nullptr), 1);
    EXPECT_EQ(eight.GetBitCount(), 1);
    EXPECT_EQ(Rows(eight), (Grid{{0, 0, 0}, {0xFFFFFF, 0, 0}}));

    Cwbmp three;
    ASSERT_EQ(three.Create(8, 3, 2, 0, nullptr, 0, nullptr), 0);
    three.GetPalette()[10] = Cwbmprgb{10, 20, 30};
    three.GetPalette()[20] = Cwbmprgb{200, 0, 0};
    three.SetPixel(0, 0, 20);
    three.SetPixel(1, 0, 10);
    EXPECT_EQ(three.CompactPalette(0, nullptr), 1);
    EXPECT_EQ(three.GetBitCount(), 4);
    EXPECT_EQ(three.GetPalette()[0].r, 200);
    EXPECT_EQ(three.GetPalette()[1].b, 30);
    EXPECT_EQ(three.GetPalette()[2].r, 0);

    Cwbmp colours;
    Make24(&colours, {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFF0000}});
    EXPECT_EQ(colours.ReduceColours(0, nullptr), 0);
    EXPECT_EQ(colours.GetBitCount(), 4);
    EXPECT_EQ(Rows(colours), (Grid{{0xFF0000, 0x00FF00}, {0x0000FF, 0xFF0000}}));
    Cwbmp bw;
    Make24(&bw, {{0xFFFFFF, 0}});
    bw.ReduceColours(0, nullptr);
    EXPECT_EQ(bw.GetBitCount(), 1);
}

TEST(Bitmaps, CompactingKeepsEveryPixelOfOddWidthsAndRepeatedRows) {
    // Rows 1 to 3 are equal, widths do not fill a byte: each case keeps its colours.
    struct Case {
        int bits, width, colours, depth;
    };
    for (const Case c : {Case{8, 13, 2, 1}, Case{8, 11, 5, 4}, Case{4, 9, 2, 1}, Case{4, 17, 2, 1}}) {
        Cwbmp image;
        ASSERT_EQ(image.Create(c.bits, c.width, 5, 0, nullptr, 0, nullptr), 0);
        const int base = c.bits == 8 ? 100 : 3;
        for (int n = 0; n < c.colours; ++n) {
            const auto v = static_cast<unsigned char>(c.colours == 2 ? 255 * n : 40 * n + 7);
            image.GetPalette()[base + n] = Cwbmprgb{v, v, v};
        }
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int row = y >= 1 && y <= 3 ? 1 : y;
                image.SetPixel(x, y, static_cast<std::uint32_t>(base + (x * 7 + row * 3) % c.colours));
            }
        const Grid before = Rows(image);
        EXPECT_EQ(image.CompactPalette(0, nullptr), 1) << c.bits << "/" << c.width;
        EXPECT_EQ(image.GetBitCount(), c.depth) << c.bits << "/" << c.width;
        EXPECT_EQ(Rows(image), before) << c.bits << "/" << c.width;
    }
    // Tall narrow images: long runs of one row, broken by single rows whose colours are
    // found nowhere else, the last run reaching the bottom.
    for (const int bits : {8, 4})
        for (const int width : {1, 3, 40}) {
            Cwbmp image;
            const int height = 5000;
            ASSERT_EQ(image.Create(bits, width, height, 0, nullptr, 0, nullptr), 0);
            // Four reds from eight bits make four; black and white from four bits make one.
            for (int n = 0; n < 4; ++n)
                image.GetPalette()[2 + n] = bits == 8 ? Cwbmprgb{static_cast<unsigned char>(60 * n), 0, 0}
                                                      : Cwbmprgb{0, 0, 0};
            if (bits == 4) image.GetPalette()[3] = Cwbmprgb{255, 255, 255};
            for (int y = 0; y < height; ++y) {
                const int row = y == 0 ? 0 : y == 3000 ? 2 : y == 3001 ? 3 : 1;
                for (int x = 0; x < width; ++x) {
                    const int index = bits == 8 ? 2 + (row + x) % 4 : (row == 2 && x % 2 == 0) || row == 3 ? 3 : 2;
                    image.SetPixel(x, y, static_cast<std::uint32_t>(index));
                }
            }
            const Grid before = Rows(image);
            EXPECT_EQ(image.CompactPalette(0, nullptr), 1) << bits << "/" << width;
            EXPECT_EQ(image.GetBitCount(), bits == 8 ? 4 : 1) << bits << "/" << width;
            EXPECT_EQ(Rows(image), before) << bits << "/" << width;
        }
}

TEST(Bitmaps, GreyConversionsAndErrorDiffusion) {
    Cwbmp grey;
    Make24(&grey, {{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}});
    Cwbmp eight;
    eight.Copy(grey);
    ASSERT_EQ(eight.ConvertTo8Bit(0, 0), 0);
    EXPECT_EQ(eight.GetBitCount(), 8);
    EXPECT_EQ((std::vector<std::uint32_t>{eight.GetPixel(0, 0), eight.GetPixel(1, 0), eight.GetPixel(2, 0), eight.GetPixel(3, 0)}),
              (std::vector<std::uint32_t>{76, 149, 29, 255}));
    Cwbmp four;
    four.Copy(grey);
    ASSERT_EQ(four.ConvertTo4Bit(1, 0), 0);
    EXPECT_EQ(four.GetPixel(3, 0), 15u);
    EXPECT_EQ(four.GetPalette()[15].r, 0);  // inverted

    for (auto [colour, brightShare] : {std::pair{0xFFFFFFu, 1.0}, {0x000000u, 0.0}}) {
        Cwbmp flat;
        Make24(&flat, Grid(16, std::vector<std::uint32_t>(16, colour)));
        ASSERT_EQ(flat.ConvertToMono(), 0);
        int bright = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) bright += static_cast<int>(flat.GetPixel(x, y));
        EXPECT_EQ(bright, static_cast<int>(256 * brightShare));
    }
    Cwbmp mid;
    Make24(&mid, Grid(32, std::vector<std::uint32_t>(32, 0x808080)));
    ASSERT_EQ(mid.ConvertTo1Bit(0, 0), 0);
    int bright = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) bright += static_cast<int>(mid.GetPixel(x, y));
    EXPECT_NEAR(bright, 512, 16);
    // The diffusion is fixed: 128 is not above the threshold, so the first pixel of the
    // top row is dark and its error makes the next one bright.
    const auto top = Rows(mid)[0];
    EXPECT_EQ(top[0], 0u);
    EXPECT_EQ(top[1], 0xFFFFFFu);

    // A black-and-white 1-bit bitmap stays as it is unless forced.
    Cwbmp mono;
    ASSERT_EQ(mono.Create(1, 2, 2, 0, nullptr, 0, nullptr), 0);
    mono.SetMonoPalette();
    mono.SetPixel(0, 0, 1);
    Cwbmp same;
    same.Copy(mono);
    ASSERT_EQ(same.ConvertTo1Bit(0, 0), 0);
    EXPECT_EQ(same.IsSame(mono), 1);
    ASSERT_EQ(same.ConvertTo1Bit(1, 0), 0);
    EXPECT_EQ(same.GetPixel(0, 0), 0u);
}

TEST(Bitmaps, RotateCropAppend) {
    Cwbmp source;
    Make24(&source, {{1, 2, 3}, {4, 5, 6}});
    Cwbmp turned;
    ASSERT_EQ(turned.Rotate90(&source), 0);
    EXPECT_EQ(Rows(turned), (Grid{{3, 6}, {2, 5}, {1, 4}}));
    Cwbmp back;
    ASSERT_EQ(back.Rotate270(&turned), 0);
    EXPECT_EQ(back.IsSame(source), 1);
    Cwbmp half;
    ASSERT_EQ(half.Rotate180(&source), 0);
    EXPECT_EQ(Rows(half), (Grid{{6, 5, 4}, {3, 2, 1}}));
    Cwbmp inPlace;
    inPlace.Copy(source);
    inPlace.Rotate270(nullptr);
    EXPECT_EQ(Rows(inPlace), (Grid{{4, 1}, {5, 2}, {6, 3}}));

    Cwbmp crop;
    crop.Copy(source);
    EXPECT_EQ(crop.Crop(0, 0, 3, 2), 0);
    EXPECT_EQ(crop.IsSame(source), 1);
    EXPECT_EQ(crop.Crop(1, 0, 0, 1), -33);
    EXPECT_EQ(crop.Crop(-1, 0, 1, 1), -33);
    EXPECT_EQ(crop.Crop(1, 1, 2, 1), 0);
    EXPECT_EQ(Rows(crop), (Grid{{5, 6}}));
    std::unique_ptr<Cwbmp> rows(source.ExtractRows(1, 1));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(Rows(*rows), (Grid{{4, 5, 6}}));
    EXPECT_EQ(source.ExtractRows(1, 2), nullptr);

    Cwbmp below;
    below.Copy(source);
    Cwbmp extra;
    Make24(&extra, {{7, 8, 9}});
    EXPECT_EQ(below.AppendBelow(extra), 1);
    EXPECT_EQ(Rows(below), (Grid{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    // Stacked at once, the first at the bottom, the bitmap itself among them: the rows
    // AppendBelow gives one by one.
    Cwbmp stacked;
    stacked.Copy(source);
    Cwbmp top;
    Make24(&top, {{0, 10, 0}});
    EXPECT_EQ(stacked.StackRows({&extra, &stacked, &top}), 1);
    EXPECT_EQ(Rows(stacked), (Grid{{0, 10, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    Cwbmp narrowRows;
    Make24(&narrowRows, {{1, 2}});
    EXPECT_EQ(stacked.StackRows({&stacked, &narrowRows}), 0);  // widths differ
    EXPECT_EQ(Rows(stacked), (Grid{{0, 10, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    Cwbmp right;
    right.Copy(source);
    Cwbmp column;
    Make24(&column, {{10}, {11}});
    EXPECT_EQ(right.AppendRight(column), 1);
    EXPECT_EQ(Rows(right), (Grid{{1, 2, 3, 10}, {4, 5, 6, 11}}));
    Cwbmp narrow;
    Make24(&narrow, {{1}});
    EXPECT_EQ(right.AppendRight(narrow), 0);  // heights differ

    // 1-bit rows of odd widths go pixel by pixel.
    Cwbmp a, b;
    ASSERT_EQ(a.Create(1, 3, 1, 0, nullptr, 0, nullptr), 0);
    ASSERT_EQ(b.Create(1, 2, 1, 0, nullptr, 0, nullptr), 0);
    a.SetMonoPalette();
    b.SetMonoPalette();
    a.SetPixel(2, 0, 1);
    b.SetPixel(1, 0, 1);
    EXPECT_EQ(a.AppendRight(b), 1);
    EXPECT_EQ(Rows(a), (Grid{{0, 0, 0xFFFFFF, 0, 0xFFFFFF}}));
}

// A tile repeated from the top left, cut where the size ends: by whole bytes (24-bit),
// and pixel by pixel for 1-bit rows that end inside a byte.
TEST(Bitmaps, TilesRepeatFromTheTopLeft) {
    Cwbmp tile;
    Make24(&tile, {{1, 2}, {3, 4}});
    Cwbmp tiled;
    ASSERT_EQ(tiled.Tile(tile, 5, 3), 0);
    EXPECT_EQ(Rows(tiled), (Grid{{1, 2, 1, 2, 1}, {3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}}));
    ASSERT_EQ(tiled.Tile(tile, 1, 1), 0);
    EXPECT_EQ(Rows(tiled), (Grid{{1}}));

    Cwbmp mono;
    ASSERT_EQ(mono.Create(1, 3, 2, 0, nullptr, 0, nullptr), 0);
    mono.SetMonoPalette();
    mono.SetPixelTopDown(0, 0, 1);
    mono.SetPixelTopDown(2, 1, 1);
    ASSERT_EQ(tiled.Tile(mono, 7, 3), 0);
    ASSERT_EQ(tiled.GetBitCount(), 1);
    constexpr std::uint32_t W = 0xFFFFFF;
    EXPECT_EQ(Rows(tiled), (Grid{{W, 0, 0, W, 0, 0, W}, {0, 0, W, 0, 0, W, 0}, {W, 0, 0, W, 0, 0, W}}));

    EXPECT_EQ(tiled.Tile(tile, 0, 3), -11);
    EXPECT_EQ(tiled.Tile(Cwbmp(), 2, 2), -11);
}

// A tile of every depth, its pixels from a fixed sequence and the padding of its rows
// dirty, laid over boxes that end inside a tile, inside a byte, or are a single pixel wide
// or tall: the picture holds the same bytes as one set pixel by pixel.
TEST(Bitmaps, TilesMatchThePatternAtEveryPixel) {
    struct Case {
        int bits, tileW, tileH;
    };
    const Case tiles[] = {{1, 3, 2}, {1, 8, 1}, {1, 13, 3}, {4, 1, 2}, {4, 3, 3}, {4, 2, 1},
                          {8, 3, 2}, {24, 2, 3}, {24, 5, 1}, {32, 3, 2}};
    const std::pair<int, int> boxes[] = {{1, 1}, {1, 40}, {40, 1}, {2, 2}, {7, 5}, {12, 6}, {29, 17}, {64, 9}};
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (const Case& c : tiles) {
        Cwbmp tile;
        ASSERT_EQ(tile.Create(c.bits, c.tileW, c.tileH, 0, nullptr, 0, nullptr), 0);
        for (int i = 0; i < tile.GetPaletteCount(); ++i)
            tile.GetPalette()[i] = Cwbmprgb{static_cast<unsigned char>(i), static_cast<unsigned char>(3 * i), 7};
        for (int y = 0; y < c.tileH; ++y) {
            unsigned char* line = tile.GetLine(y);
            for (std::size_t k = 0; k < tile.GetLineBytes(); ++k) line[k] = static_cast<unsigned char>(next());
        }
        for (const auto& [w, h] : boxes) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, tile " << c.tileW << "x" << c.tileH << ", box " << w
                                            << "x" << h);
            Cwbmp tiled, expected;
            ASSERT_EQ(tiled.Tile(tile, w, h), 0);
            ASSERT_EQ(expected.Create(c.bits, w, h, tile.GetPaletteCount(), tile.GetPalette(), 0, nullptr), 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    expected.SetPixelTopDown(x, y, tile.GetPixelTopDown(x % c.tileW, y % c.tileH));
            EXPECT_EQ(tiled.IsSame(expected), 1);
        }
    }
}

// Rows as colour triples, for every depth, a palette index past the palette's end and a
// one-bit bitmap without a palette, read all at once and a row at a time (fewer pixels
// than a palette's indices): the same colours as the pixel reader, zeros for a row
// outside.
TEST(Bitmaps, RowsAsColoursMatchThePixels) {
    std::vector<Cwbmp> bitmaps(7);
    const int depths[] = {1, 4, 8, 24, 32, 1, 8};
    std::uint32_t seed = 99;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        Cwbmp& bmp = bitmaps[i];
        // The last: an 8-bit row over a 16-entry palette (rows of 74 four-bit pixels are as
        // long as rows of 37 bytes). 37 pixels: colour rows go in passes of several pixels.
        if (i == 6) {
            ASSERT_EQ(bmp.Create(4, 74, 8, 0, nullptr, 0, nullptr), 0);
            ASSERT_EQ(bmp.SetBitCount(8), 0);
            ASSERT_EQ(bmp.SetWidth(37), 0);
        } else {
            ASSERT_EQ(bmp.Create(depths[i], 37, 8, 0, nullptr, 0, nullptr), 0);
        }
        for (int k = 0; k < bmp.GetPaletteCount(); ++k)
            bmp.GetPalette()[k] = Cwbmprgb{static_cast<unsigned char>(255 - k), static_cast<unsigned char>(k), 9};
        unsigned char* bits = bmp.GetBits();
        for (std::size_t k = 0; k < bmp.GetBitsSize(); ++k) bits[k] = static_cast<unsigned char>((seed = seed * 69069u + 1) >> 24);
    }
    bitmaps[5].FreePalette();  // black and white by the index alone
    for (const Cwbmp& bmp : bitmaps) {
        SCOPED_TRACE(bmp.GetBitCount());
        const int w = bmp.GetWidth(), h = bmp.GetHeight();
        std::vector<unsigned char> rows(3 * static_cast<std::size_t>(w) * (h + 2), 0xAA), expected(rows.size(), 0);
        bmp.GetRowsRGBTopDown(-1, h + 2, rows.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp.GetPixelRGB(x, h - 1 - y, &expected[3 * (static_cast<std::size_t>(y + 1) * w + x)]);
        EXPECT_EQ(rows, expected);
        std::fill(rows.begin(), rows.end(), 0xAA);
        for (int y = -1; y <= h; ++y) bmp.GetRowsRGBTopDown(y, 1, &rows[3 * static_cast<std::size_t>(y + 1) * w]);
        EXPECT_EQ(rows, expected);
    }
}

// Standard bilinear: the sample at or left of the point and the next one, so that a
// ramp stays a ramp (no shift by one pixel in the left half, no seam in the middle).
TEST(Bitmaps, Resampling) {
    Cwbmp ramp;
    Make24(&ramp, {{0x000000, 0x646464, 0xC8C8C8, 0xFAFAFA}});
    Cwbmp wide;
    ASSERT_EQ(wide.ResampleBilinear(ramp, 8, 1), 0);
    std::vector<int> reds;
    const Grid rows = Rows(wide);
    for (std::uint32_t v : rows[0]) reds.push_back(static_cast<int>(v >> 16));
    EXPECT_EQ(reds, (std::vector<int>{0, 50, 100, 150, 200, 225, 250, 250}));

    Cwbmp one;
    Make24(&one, {{0x123456}});
    Cwbmp nine;
    ASSERT_EQ(nine.ResampleBilinear(one, 3, 3), 0);
    EXPECT_EQ(Rows(nine), Grid(3, std::vector<std::uint32_t>(3, 0x123456)));
    Cwbmp copy;
    ASSERT_EQ(copy.ResampleBilinear(ramp, 4, 1), 0);
    EXPECT_EQ(copy.IsSame(ramp), 1);
    EXPECT_EQ(copy.ResampleBilinear(ramp, 0, 1), -11);

    Cwbmp average;
    ASSERT_EQ(average.ResampleAreaAverage(ramp, 2, 1), 0);
    EXPECT_EQ(Rows(average), (Grid{{0x323232, 0xE1E1E1}}));
    Cwbmp inPlace;
    inPlace.Copy(ramp);
    ASSERT_EQ(inPlace.ReplaceByConverted(2, 2), 0);
    EXPECT_EQ(inPlace.GetWidth(), 2);
    EXPECT_EQ(inPlace.GetHeight(), 2);
}

// Enlarged, shrunk and stretched one way, a picture (palette or colour) gets at every
// pixel the mix of its four samples computed point by point.
TEST(Bitmaps, ResamplingMatchesEachPointsMix) {
    Cwbmprgb palette[16];
    for (int k = 0; k < 16; ++k)
        palette[k] = {static_cast<unsigned char>(k * 17), static_cast<unsigned char>(255 - k * 13),
                      static_cast<unsigned char>(k * k)};
    const int sizes[][4] = {
        {7, 5, 31, 23}, {31, 23, 7, 5}, {9, 4, 9, 17}, {13, 11, 40, 3}, {1, 1, 6, 2}};
    for (int bits : {4, 24}) {
        for (const auto& size : sizes) {
            const int sw = size[0], sh = size[1], w = size[2], h = size[3];
            Cwbmp source;
            ASSERT_EQ(source.Create(bits, sw, sh, bits == 4 ? 16 : 0, bits == 4 ? palette : nullptr,
                                    0, nullptr),
                      0);
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) {
                    const std::uint32_t v =
                        static_cast<std::uint32_t>(x * 37 + y * 101 + x * y) * 2654435761u;
                    source.SetPixel(x, y, bits == 4 ? v >> 28 : v & 0xFFFFFF);
                }
            Cwbmp out;
            ASSERT_EQ(out.ResampleBilinear(source, w, h), 0);
            ASSERT_EQ(out.GetBitCount(), 24);
            int differ = 0;
            for (int i = 0; i < h; ++i)
                for (int j = 0; j < w; ++j) {
                    const double y = i / (static_cast<double>(h) / sh),
                                 x = j / (static_cast<double>(w) / sw);
                    const int y0 = std::min(static_cast<int>(y), sh - 1),
                              x0 = std::min(static_cast<int>(x), sw - 1);
                    const int y1 = std::min(y0 + 1, sh - 1), x1 = std::min(x0 + 1, sw - 1);
                    const double fy = y - static_cast<int>(y), fx = x - static_cast<int>(x);
                    unsigned char a[3], b[3], c[3], d[3], got[3];
                    source.GetPixelRGB(x0, y0, a), source.GetPixelRGB(x1, y0, b);
                    source.GetPixelRGB(x0, y1, c), source.GetPixelRGB(x1, y1, d);
                    out.GetPixelRGB(j, i, got);
                    for (int k = 0; k < 3; ++k) {
                        const double v = fy * ((1 - fx) * c[k] + fx * d[k]) +
                                         (1 - fy) * ((1 - fx) * a[k] + fx * b[k]);
                        differ += got[k] != std::min(255, static_cast<int>(v));
                    }
                }
            EXPECT_EQ(differ, 0) << bits << " bits, " << sw << "x" << sh << " to " << w << "x" << h;
        }
    }
}

TEST(Bitmaps, DeviceHeader) {
    Cwbmp bmp;
    EXPECT_EQ(bmp.GetBitmapInfo(), nullptr);
    ASSERT_EQ(bmp.Create(4, 5, 3, 0, nullptr, 0, nullptr), 0);
    bmp.GetPalette()[1] = Cwbmprgb{1, 2, 3};
    const auto* h = static_cast<const unsigned char*>(bmp.GetBitmapInfo());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h[0], 40);
    EXPECT_EQ(h[4], 5);
    EXPECT_EQ(h[8], 3);
    EXPECT_EQ(h[14], 4);
    EXPECT_EQ(h[20], 12);  // 3 rows of 4 bytes
    EXPECT_EQ(h[32], 16);
    EXPECT_EQ(h[44], 3);   // entry 1 as blue, green, red
    EXPECT_EQ(h[46], 1);
    EXPECT_EQ(bmp.GetDrawInfo().second, bmp.GetBits());
}

}  // namespace

namespace {

// The device bitmap holds the picture's pixels.
TEST(Bitmaps, DeviceBitmap) {
    Cwbmp bmp;
    ASSERT_EQ(bmp.Create(24, 3, 2, 0, nullptr, 0, nullptr), 0);
    bmp.SetPixelTopDown(2, 0, 0x123456);
    HBITMAP bitmap = bmp.CreateDDB();
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0x12, 0x34, 0x56));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    Cwbmp empty;
    EXPECT_EQ(empty.CreateDDB(), nullptr);
}

// The logical palette holds the palette's colours in red, green, blue order; a bitmap of
// palette colours still reaches the device through it.
TEST(Bitmaps, LogicalPaletteAndPaletteDeviceBitmap) {
    Cwbmp bmp;
    const Cwbmprgb colours[16] = {{0, 0, 0}, {10, 20, 30}, {200, 100, 50}};
    ASSERT_EQ(bmp.Create(4, 2, 1, 16, colours, 0, nullptr), 0);
    bmp.SetPixel(0, 0, 2);
    bmp.SetPixel(1, 0, 1);
    HPALETTE palette = bmp.CreatePalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetObjectType(palette), static_cast<DWORD>(OBJ_PAL));
    WORD count = 0;
    EXPECT_EQ(GetObjectA(palette, sizeof count, &count), static_cast<int>(sizeof count));
    EXPECT_EQ(count, 16);
    PALETTEENTRY entries[3] = {};
    ASSERT_EQ(GetPaletteEntries(palette, 1, 3, entries), 3u);
    EXPECT_EQ((std::vector<int>{entries[0].peRed, entries[0].peGreen, entries[0].peBlue, entries[0].peFlags,
                                entries[1].peRed, entries[1].peGreen, entries[1].peBlue}),
              (std::vector<int>{10, 20, 30, 0, 200, 100, 50}));
    EXPECT_EQ(DeleteObject(palette), 1);

    HBITMAP bitmap = bmp.CreateDDB();
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(200, 100, 50));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(10, 20, 30));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    Cwbmp direct;
    ASSERT_EQ(direct.Create(24, 1, 1, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(direct.CreatePalette(), nullptr);  // a 24-bit bitmap has no palette
}

}  // namespace
