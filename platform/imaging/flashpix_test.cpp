// FlashPix photos, hand-made by testdata/make_flashpix.py (abbreviated JPEG tiles, PhotoYCC
// uncompressed and in JPEG, with and without opacity) against what python3-pil decodes of
// them, and written by the tests' generator (flashpix_testing.h): every tile kind,
// resolutions from the largest down whatever their numbers, grey and opacity channels,
// an image object under the root, the kit's kinds and images, and damaged files.
#include "platform/imaging/flashpix.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/files/test_folder.h"
#include "platform/imaging/flashpix_testing.h"
#include "platform/imaging/image_kit.h"

namespace {

using namespace platform::imaging;
using platform::files::TestFolder;
using platform::imaging::testing::FlashPixSpec;
using platform::imaging::testing::WriteFlashPix;

// Ramps across, down and diagonally (smooth, so that JPEG keeps them closely): every
// tile differs from its neighbours.
void Pattern(int x, int y, std::uint8_t* c) {
    c[0] = static_cast<std::uint8_t>(x * 255 / 199);
    c[1] = static_cast<std::uint8_t>(y * 255 / 129);
    c[2] = static_cast<std::uint8_t>(255 - (x + y) * 255 / 329);
    c[3] = 7;  // opacity, left out
}

// Softer ramps, whose PhotoYCC stays within its bytes.
void SoftPattern(int x, int y, std::uint8_t* c) {
    c[0] = static_cast<std::uint8_t>(40 + x * 170 / 199);
    c[1] = static_cast<std::uint8_t>(60 + y * 150 / 129);
    c[2] = static_cast<std::uint8_t>(220 - (x + y) * 170 / 329);
    c[3] = 255;
}

// The soft ramps as PhotoYCC: the photo CD's conversion to RGB run backwards, rounded.
void SoftPatternYcc(int x, int y, std::uint8_t* c) {
    SoftPattern(x, y, c);
    const double r = c[0], g = c[1], b = c[2], luma = 0.299 * r + 0.587 * g + 0.114 * b;
    c[0] = static_cast<std::uint8_t>(std::lround(luma / 1.3584));
    c[1] = static_cast<std::uint8_t>(std::lround((b - luma) / 2.2179 + 156));
    c[2] = static_cast<std::uint8_t>(std::lround((r - luma) / 1.8215 + 137));
}

FlashPixSpec Spec(int compression, int channels = 3) {
    FlashPixSpec spec;
    spec.width = 200;
    spec.height = 130;
    spec.channels = channels;
    spec.resolutions = 3;
    spec.compression = compression;
    spec.pixel = Pattern;
    return spec;
}

// The channels of pixel (x, y) from the top left: (r, g, b), grey in all three.
void PixelOf(const RasterImage& image, int x, int y, int* rgb) {
    const BITMAPINFOHEADER& h = image.header;
    const std::uint32_t line = DibLineBytes(h.biWidth, h.biBitCount);
    const std::uint8_t* row = image.bits.data() + static_cast<std::size_t>(line) * (h.biHeight - 1 - y);
    if (h.biBitCount == 8) {
        rgb[0] = rgb[1] = rgb[2] = row[x];
    } else {
        rgb[0] = row[3 * x + 2], rgb[1] = row[3 * x + 1], rgb[2] = row[3 * x];
    }
}

// The largest difference of a channel from the pattern over the picture; for a lower
// resolution the pattern at the pixel it was sampled from.
int WorstDifference(const RasterImage& image, int step, int channels, void (*pattern)(int, int, std::uint8_t*)) {
    int worst = 0;
    for (int y = 0; y < image.header.biHeight; ++y)
        for (int x = 0; x < image.header.biWidth; ++x) {
            std::uint8_t c[4];
            pattern(std::min(x * step, 199), std::min(y * step, 129), c);
            int got[3];
            PixelOf(image, x, y, got);
            for (int k = 0; k < (channels <= 2 ? 1 : 3); ++k) worst = std::max(worst, std::abs(got[k] - c[k]));
        }
    return worst;
}

TEST(FlashPix, EveryTileKindDecodesAtEachResolution) {
    TestFolder folder("fpx");
    struct Case {
        const char* name;
        int compression, channels;
        bool shared, nested, photoYcc;
        int tolerance;  // JPEG loses a little, PhotoYCC's rounding a level or two
    } cases[] = {
        {"plain rgb", kFlashPixUncompressed, 3, false, false, false, 0},
        {"plain grey", kFlashPixUncompressed, 1, false, false, false, 0},
        {"plain grey and opacity", kFlashPixUncompressed, 2, false, false, false, 0},
        {"plain rgb and opacity", kFlashPixUncompressed, 4, false, true, false, 0},
        {"plain photoycc", kFlashPixUncompressed, 3, false, true, true, 2},
        {"plain photoycc and opacity", kFlashPixUncompressed, 4, false, false, true, 2},
        {"jpeg with its tables", kFlashPixJpeg, 3, false, false, false, 12},
        {"jpeg with shared tables", kFlashPixJpeg, 3, true, true, false, 12},
        {"jpeg grey with shared tables", kFlashPixJpeg, 1, true, false, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlashPixSpec spec = Spec(c.compression, c.channels);
        spec.sharedTables = c.shared;
        spec.nested = c.nested;
        spec.photoYcc = c.photoYcc;
        if (c.photoYcc) spec.pixel = SoftPatternYcc;
        const std::string path = folder.path() + "/photo.fpx";
        ASSERT_TRUE(WriteFlashPix(path, spec));
        ASSERT_TRUE(IsCompoundDocument(path));
        FlashPixDescription d;
        ASSERT_EQ(DescribeFlashPix(path, &d), kCodecOk);
        EXPECT_EQ(d.width, 200);
        EXPECT_EQ(d.height, 130);
        EXPECT_EQ(d.resolutions, 3);
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.compression, c.compression);
        // The largest first, though the file numbers it last; each half the one before.
        const int sides[3][2] = {{200, 130}, {100, 65}, {50, 33}};
        for (int r = 0; r < 3; ++r) {
            RasterImage image;
            ASSERT_EQ(DecodeFlashPix(path, r, &image), kCodecOk) << r;
            EXPECT_EQ(image.header.biWidth, sides[r][0]);
            EXPECT_EQ(image.header.biHeight, sides[r][1]);
            EXPECT_EQ(image.header.biBitCount, c.channels <= 2 ? 8 : 24);
            EXPECT_LE(WorstDifference(image, 1 << r, c.channels, c.photoYcc ? SoftPattern : Pattern), c.tolerance) << r;
        }
        RasterImage none;
        EXPECT_EQ(DecodeFlashPix(path, 3, &none), kCodecNoPage);
    }
}

// Files written to the format by another writer than the tests' and the library's:
// abbreviated JPEG tiles completed by tables 1 and 2 of the image contents, PhotoYCC
// turned into RGB in uncompressed and JPEG tiles, with and without opacity, neutral greys
// among them. The kit previews each resolution as python3-pil decodes it, within a few
// levels (PIL rounds PhotoYCC its own way).
TEST(FlashPix, HandMadeFilesPreviewAsPilDecodesThem) {
    const std::string folder = VT_TESTDATA_DIR;
    std::ifstream listed(folder + "/flashpix_expected.txt");
    ASSERT_TRUE(listed.good());
    const std::string text((std::istreambuf_iterator<char>(listed)), std::istreambuf_iterator<char>());
    std::istringstream expected(text);
    std::string line, file;
    RasterImage image;
    int blocks = 0;
    int worst = 0;
    while (std::getline(expected, line)) {
        std::istringstream fields(line);
        if (!std::isdigit(static_cast<unsigned char>(line[0]))) {
            int resolution = 0, width = 0, height = 0;
            fields >> file >> resolution >> width >> height;
            SCOPED_TRACE(file + " " + std::to_string(resolution));
            ++blocks;
            const std::string path = folder + "/" + file;
            ImageFileInfo info;
            ASSERT_TRUE(DescribeImageFile(path, &info));
            EXPECT_EQ(info.fileType, file.find("jpeg") != std::string::npos || file.find("abbreviated") == 0
                                         ? kImageTypeFlashPixJpeg
                                         : kImageTypeFlashPixPlain);
            // Its resolutions are the blocks of its name.
            std::size_t count = 0;
            for (std::size_t at = text.find(file + " "); at != std::string::npos; at = text.find(file + " ", at + 1))
                count += at == 0 || text[at - 1] == '\n';
            EXPECT_EQ(info.imageCount, static_cast<int>(count));
            const auto preview = LoadImageOfFile(path, resolution);
            ASSERT_TRUE(preview);
            image = preview->image;
            ASSERT_EQ(image.header.biWidth, width);
            ASSERT_EQ(image.header.biHeight, height);
            ASSERT_EQ(image.header.biBitCount, 24);
            continue;
        }
        int x = 0, y = 0, want[3] = {};
        fields >> x >> y >> want[0] >> want[1] >> want[2];
        int got[3];
        PixelOf(image, x, y, got);
        for (int k = 0; k < 3; ++k) {
            worst = std::max(worst, std::abs(got[k] - want[k]));
            EXPECT_LE(std::abs(got[k] - want[k]), 3) << file << " at " << x << "," << y << " channel " << k;
        }
    }
    EXPECT_EQ(blocks, 7) << "two resolutions of two files and one of three";
    RecordProperty("worst", worst);
}

TEST(FlashPix, SingleColourTilesFillTheirWholeTile) {
    TestFolder folder("fpx");
    FlashPixSpec spec = Spec(kFlashPixSingleColour);
    spec.resolutions = 1;
    const std::string path = folder.path() + "/flat.fpx";
    ASSERT_TRUE(WriteFlashPix(path, spec));
    RasterImage image;
    ASSERT_EQ(DecodeFlashPix(path, 0, &image), kCodecOk);
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 63}, {64, 0}, {199, 129}, {130, 70}}) {
        std::uint8_t c[4];
        Pattern(x / 64 * 64, y / 64 * 64, c);
        int got[3];
        PixelOf(image, x, y, got);
        EXPECT_EQ(got[0], c[0]) << x << "," << y;
        EXPECT_EQ(got[1], c[1]) << x << "," << y;
        EXPECT_EQ(got[2], c[2]) << x << "," << y;
    }
}

// The kit tells FlashPix files by their first tile's compression, counts their
// resolutions as its images and decodes each.
TEST(FlashPix, TheKitDescribesAndLoadsItsResolutions) {
    TestFolder folder("fpx");
    const std::pair<int, int> kinds[] = {{kFlashPixUncompressed, kImageTypeFlashPixPlain},
                                         {kFlashPixSingleColour, kImageTypeFlashPixSingleColour},
                                         {kFlashPixJpeg, kImageTypeFlashPixJpeg}};
    for (const auto& [compression, kind] : kinds) {
        const std::string path = folder.path() + "/kit.fpx";
        ASSERT_TRUE(WriteFlashPix(path, Spec(compression)));
        ImageFileInfo info;
        ASSERT_TRUE(DescribeImageFile(path, &info));
        EXPECT_EQ(info.fileType, kind);
        EXPECT_EQ(info.imageCount, 3);
        EXPECT_EQ(info.width, 200);
        EXPECT_EQ(info.bitsPerPixel, 24);
        const auto second = LoadImageOfFile(path, 1);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->image.header.biWidth, 100);
        EXPECT_FALSE(LoadImageOfFile(path, 3));
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A damaged file is refused as damaged, never decoded in part: the kit then knows it
// as it knows an undecodable photo.
TEST(FlashPix, DamagedFilesAreRefused) {
    TestFolder folder("fpx");
    const std::string good = folder.path() + "/good.fpx";
    FlashPixSpec jpeg = Spec(kFlashPixJpeg);
    jpeg.sharedTables = true;
    ASSERT_TRUE(WriteFlashPix(good, jpeg));
    const std::string bytes = ReadAll(good);
    // A header value of the largest resolution ("Resolution 0002"), found by its sides.
    const std::string sides("\x24\x00\x00\x00\xC8\x00\x00\x00\x82\x00\x00\x00", 12);
    const std::size_t header = bytes.find(sides);
    ASSERT_NE(header, std::string::npos);
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string b = bytes;
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
        return b;
    };
    const std::size_t firstTile = header + 36;
    // The frame header of the first JPEG tile claiming 2000 x 2000 pixels.
    std::string bigTile = bytes;
    const std::size_t frame = bigTile.find(std::string("\xFF\xC0\x00\x11\x08", 5));
    ASSERT_NE(frame, std::string::npos);
    bigTile.replace(frame + 5, 4, std::string("\x07\xD0\x07\xD0", 4));
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    } cases[] = {
        {"cut short", bytes.substr(0, bytes.size() / 2), kCodecDamaged},
        {"not a compound document", "FlashPix?" + std::string(600, 'x'), kCodecDamaged},
        {"a tile count that does not fit the sides", patched(header + 12, 5), kCodecDamaged},
        {"sides beyond any reader's", patched(header + 4, 1u << 20), kCodecTooLarge},
        {"a tile beyond its stream", patched(firstTile, 0x7FFFFFF0), kCodecDamaged},
        {"a compression of no kind", patched(firstTile + 8, 9), kCodecDamaged},
        {"a table that is not there", patched(firstTile + 12, 5u << 24), kCodecDamaged},
        {"no channels", patched(header + 24, 0), kCodecDamaged},
        {"channels its JPEG tiles do not have", patched(header + 24, 4), kCodecDamaged},
        {"a JPEG tile larger than its tile", bigTile, kCodecDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + "/bad.fpx";
        std::ofstream(path, std::ios::binary) << c.bytes;
        FlashPixDescription d;
        RasterImage image;
        const int described = DescribeFlashPix(path, &d);
        const int decoded = DecodeFlashPix(path, 0, &image);
        EXPECT_EQ(described == kCodecOk ? decoded : described, c.result);
        ImageFileInfo info;
        EXPECT_FALSE(DescribeImageFile(path, &info) && LoadImageOfFile(path, 0));
    }
    FlashPixDescription d;
    EXPECT_EQ(DescribeFlashPix(folder.path() + "/none.fpx", &d), kCodecCannotOpen);
}

}  // namespace
