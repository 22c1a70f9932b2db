/*
 * Checks the image file readers and writers from several sides: the ".dip" bytes through a
 * separate reader built on zlib, round trips through CQoDIB, and BMP files exchanged with
 * ImageMagick. Most tests draw a pattern into a CQoDIB, save it in a folder of their own, and
 * compare what comes back pixel by pixel or byte by byte. Damaged input is made by patching good
 * files at known offsets. The zlib build chosen for testing outlasts the call that sets it, so a
 * test that changes it has to set it back. The corpus test works on files in the source tree and
 * rewrites them only on request.
 */
#include "cad/kernel/image/dip_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "cad/kernel/image/image_testing.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/win/system/global_memory.h"

namespace {

using namespace cad::image;
using namespace cad::image::testing;
using platform::files::TestFolder;

// Copies the bytes because `at` need not be aligned. The value is taken in host order, so the
// tests expect a little-endian machine, as the file fields are.
std::uint32_t U32(const std::string& s, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// An independent reader of the ".dip" layout on zlib alone: the blocks' bytes joined.
struct DipBlocks {
    std::vector<std::string> blocks;
    // Runs parallel to `blocks`: true where the compressed length was 0.
    std::vector<bool> stored;
};
DipBlocks ReadDipWithZlib(const std::string& file) {
    DipBlocks out;
    // The first block follows the 32-byte head.
    std::size_t at = 32;
    for (std::uint32_t b = 0; b < U32(file, 20); ++b) {
        EXPECT_EQ(file.substr(at, 4), std::string("\x5A\x20\x20\x00", 4));
        std::uint32_t length = U32(file, at + 4), packed = U32(file, at + 8);
        std::string data(length, '\0');
        if (packed == 0) {
            data = file.substr(at + 12, length);
            at += 12 + length;
        } else {
            // uncompress takes the capacity here and returns the real length, which must equal the
            // length in the block head.
            uLongf produced = length;
            EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(data.data()), &produced,
                                 reinterpret_cast<const Bytef*>(file.data() + at + 12), packed),
                      Z_OK);
            EXPECT_EQ(produced, length);
            at += 12 + packed;
        }
        out.blocks.push_back(data);
        out.stored.push_back(packed == 0);
    }
    // The blocks must end exactly at the end of the file, so neither a gap nor trailing bytes go
    // unnoticed.
    EXPECT_EQ(at, file.size());
    return out;
}

// A row of 100 bytes needs no padding, so the image has 10000 bytes: the total at offset 16 is
// 1064 + 10000 = 11064, and one bits block follows the header block.
TEST(DipFile, LayoutOfAHundredSquareGreyImage) {
    TestFolder folder("dip");
    CQoDIB dib;
    ASSERT_EQ(dib.CreateNewDIB(8, 100, 100, 0), 0);
    DrawPattern(dib);
    std::string path = folder.path() + "/grey.dip";
    // With a null extension the ".dip" in the path decides the format.
    ASSERT_EQ(dib.SaveToFile(nullptr, path.c_str(), nullptr), 0);
    std::string file = ReadFile(path);
    EXPECT_EQ(file.substr(0, 16), std::string("ZDIB\0\0\0\0\0\0\0\0\0\0\0\0", 16));
    EXPECT_EQ(U32(file, 16), 11064u);
    EXPECT_EQ(U32(file, 20), 2u);
    EXPECT_EQ(file.substr(24, 8), std::string(8, '\0'));
    DipBlocks blocks = ReadDipWithZlib(file);
    ASSERT_EQ(blocks.blocks.size(), 2u);
    ASSERT_EQ(blocks.blocks[0].size(), 1064u);
    // The object's header is compared after saving, so it includes an image size that SaveToFile
    // may have filled in.
    EXPECT_EQ(blocks.blocks[0].substr(0, 40),
              std::string(reinterpret_cast<const char*>(dib.GetBitmapInfoHeader()), 40));
    EXPECT_EQ(blocks.blocks[1],
              std::string(reinterpret_cast<const char*>(dib.GetPixelBits()), 10000));
    EXPECT_FALSE(blocks.stored[1]);  // the pattern compresses

    CQoDIB back;
    ASSERT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0);
    EXPECT_EQ(back.GetWidth(), 100);
    EXPECT_EQ(back.IsMonoTone(), 1);
    EXPECT_EQ(std::memcmp(back.GetPixelBits(), dib.GetPixelBits(), 10000), 0);
}

// Covers the edges of the block arithmetic. 32768 bytes fill one bits block exactly; one byte more
// opens a third block of length 1; 65536 gives (65536 + 32767) >> 15 = 2 bits blocks, both full.
TEST(DipFile, BlockCountsAndStoredBlocks) {
    struct Case {
        std::uint32_t imageSize;
        std::uint32_t blocks;
        std::uint32_t lastLength;
    } cases[] = {{32768, 2, 32768}, {32769, 3, 1}, {65536, 3, 32768}, {4, 2, 4}};
    // A fixed seed gives the same bytes in each run, so whether a block is stored does not vary.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        // The header claims 1 x 1 pixels whatever the size, which works because the writer goes by
        // biSizeImage alone.
        BITMAPINFOHEADER h{40, 1, 1, 1, 8, 0, c.imageSize, 0, 0, 0, 0};
        RGBQUAD colours[256]{};
        std::vector<std::uint8_t> bits(c.imageSize);
        for (auto& b : bits) b = static_cast<std::uint8_t>(random());
        DipBlocks read = ReadDipWithZlib(DipFileBytes(h, colours, bits.data()));
        ASSERT_EQ(read.blocks.size(), c.blocks) << c.imageSize;
        EXPECT_EQ(read.blocks.back().size(), c.lastLength);
        EXPECT_FALSE(read.stored[0]);  // the header block with its zero entries shrinks
        // Random bytes do not shrink under zlib, and for the blocks of 1 and 4 bytes its own
        // framing is already longer than the data.
        EXPECT_TRUE(read.stored.back()) << "random bytes are stored";
    }
}

TEST(DipFile, EveryDepthRoundTripsThroughDipAndBmp) {
    TestFolder folder("dip");
    for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
        for (const char* name : {"/a.dip", "/a.bmp"}) {
            CQoDIB dib;
            // A width of 37 makes rows end inside a padded group: 37 bits take 8 bytes, 37 pixels
            // of 4 bits take 20, and 111 bytes of 24-bit pixels take 112. A mistake in row padding
            // would shift the pixels.
            ASSERT_EQ(dib.CreateNewDIB(bits, 37, 11, bits == 8 ? 1 : 0), 0);
            DrawPattern(dib);
            std::string path = folder.path() + name;
            ASSERT_EQ(dib.SaveToFile(nullptr, path.c_str(), nullptr), 0);
            // Character 3 of the name is the first letter of the extension, so this checks that
            // the path really chose the format.
            EXPECT_EQ(ReadFile(path).substr(0, 2), std::string(name)[3] == 'd' ? "ZD" : "BM");
            CQoDIB back;
            ASSERT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0) << bits << name;
            EXPECT_EQ(back.GetBitCount(), dib.GetBitCount());
            // The bit count alone does not tell 16-bit pixels with colour masks from those
            // without; the compression field does.
            EXPECT_EQ(back.GetBitmapInfoHeader()->biCompression,
                      dib.GetBitmapInfoHeader()->biCompression);
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 37; ++x)
                    ASSERT_EQ(CQoDIB::RGBQUADtoCOLORREF(back.GetPixel(x, y)),
                              CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(x, y)))
                        << bits << name << " " << x << "," << y;
        }
    }
}

// Goes through both directions without the library: saving falls back to BMP, while loading a
// compressed file must fail. The second half needs the library for a moment to produce that file.
TEST(DipFile, WithoutTheCompressionLibrarySavingWritesBmp) {
    TestFolder folder("dip");
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing);
    CQoDIB dib;
    dib.CreateNewDIB(4, 9, 9, 0);
    DrawPattern(dib);
    std::string path = folder.path() + "/plain.dip";
    EXPECT_EQ(dib.SaveToFile("dip", path.c_str(), nullptr), 0);
    EXPECT_EQ(ReadFile(path).substr(0, 2), "BM");
    CQoDIB back;
    // The name still says ".dip" but the content is a BMP, and the reader follows the content.
    EXPECT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0);
    EXPECT_EQ(std::memcmp(back.GetPixelBits(), dib.GetPixelBits(), dib.GetLineBytes() * 9), 0);
    // A ".dip" with a compressed block cannot be read without the library.
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete);
    std::string packed = folder.path() + "/packed.dip";
    ASSERT_EQ(dib.SaveToFile(nullptr, packed.c_str(), nullptr), 0);
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing);
    // `back` held the image from the first half. The null bits on the next line show that a failed
    // load leaves the object empty instead of keeping the old picture.
    EXPECT_EQ(back.LoadFromFile(packed.c_str(), nullptr), -1003);
    EXPECT_EQ(back.GetPixelBits(), nullptr);
    // Later tests in the same process compress again and need the complete build.
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete);
}

// The offset is 14 + 40 plus the colour entries: none for 24 and 32 bits, three masks of 4 bytes
// for 16 bits (66), 256 entries for 8 bits (1078) and two for 1 bit (62).
TEST(DipFile, BmpLayoutAndOffsetsOfTheBits) {
    TestFolder folder("dip");
    struct Case {
        int bits;
        std::uint32_t offset;
    } cases[] = {{32, 54}, {16, 66}, {24, 54}, {8, 1078}, {1, 62}};
    for (const Case& c : cases) {
        CQoDIB dib;
        dib.CreateNewDIB(c.bits, 3, 2, 0);
        std::string path = folder.path() + "/o.bmp";
        ASSERT_EQ(dib.SaveToFile("bmp", path.c_str(), nullptr), 0);
        std::string file = ReadFile(path);
        EXPECT_EQ(U32(file, 10), c.offset) << c.bits;
        // The field at offset 2 is the length of the whole file.
        EXPECT_EQ(U32(file, 2), file.size());
        EXPECT_EQ(file.size(), c.offset + dib.GetLineBytes() * 2);
    }
    // A 1 x 1 one-bit image: image size of 4 bytes.
    CQoDIB tiny;
    // A path without an extension also gives a BMP. The single pixel takes one bit, but its row is
    // padded to 4 bytes.
    tiny.CreateNewDIB(1, 1, 1, 0);
    std::string path = folder.path() + "/tiny";
    EXPECT_EQ(tiny.SaveToFile(nullptr, path.c_str(), nullptr), 0);
    EXPECT_EQ(ReadFile(path).size(), 14u + 40 + 8 + 4);
}

TEST(DipFile, OtherFilesAndMissingFiles) {
    TestFolder folder("dip");
    std::string gif = folder.path() + "/a.gif";
    WriteFile(gif, "GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    CQoDIB dib;
    dib.CreateNewDIB(8, 2, 2, 0);
    // An unknown format is no error for LoadFromFile; it returns 0 and leaves no image, and the 2
    // x 2 image from before is gone. qoLoadDipImage answers the same file with -3.
    EXPECT_EQ(dib.LoadFromFile(gif.c_str(), nullptr), 0);
    EXPECT_EQ(dib.GetPixelBits(), nullptr);
    int error = 0;
    EXPECT_EQ(qoLoadDipImage(gif.c_str(), &error), nullptr);
    EXPECT_EQ(error, -3);
    std::string missing = folder.path() + "/none.dip";
    EXPECT_EQ(dib.LoadFromFile(missing.c_str(), nullptr), -2);
    EXPECT_EQ(qoLoadDipImage(missing.c_str(), &error), nullptr);
    EXPECT_EQ(error, -2);
    CQoDIB empty;
    // An object without an image is refused before anything is written, so the GIF path is not
    // overwritten.
    EXPECT_EQ(empty.SaveToFile(nullptr, gif.c_str(), nullptr), -1);
}

// Damaged files: the readers check the header against the file before they allocate.
TEST(DipFile, DamagedFilesAreRefused) {
    TestFolder folder("dip");
    CQoDIB dib;
    dib.CreateNewDIB(24, 40, 30, 0);
    DrawPattern(dib);
    std::string bmpPath = folder.path() + "/good.bmp", dipPath = folder.path() + "/good.dip";
    dib.SaveToFile(nullptr, bmpPath.c_str(), nullptr);
    dib.SaveToFile(nullptr, dipPath.c_str(), nullptr);
    const std::string bmp = ReadFile(bmpPath), dip = ReadFile(dipPath);
    // Takes the string by value, so the good file stays intact for the next case. Offsets in the
    // BMP: 10 bits offset, 14 header size, 18 width, 22 height, 28 bit count, 30 compression. In
    // the ".dip": 20 block count, 32 tag of block 0, 36 its length, 44 the start of its compressed
    // bytes.
    auto patch = [](std::string s, std::size_t at, std::uint32_t v) {
        std::memcpy(s.data() + at, &v, 4);
        return s;
    };
    // The ".dip" head block of a 1-bit image whose header claims huge sides.
    auto dipWithHeader = [](BITMAPINFOHEADER h) {
        RGBQUAD colours[256]{};
        std::uint8_t bits[4]{};
        std::string s = DipFileBytes(h, colours, bits);
        return s;
    };
    // The good image has rows of 120 bytes and 3600 bytes in all. A height of 5000 would need
    // 600000 bytes, which the file does not have; a block of 1065 bytes exceeds the 1064 of block
    // 0; one block leaves the 3600 bytes unfilled, and nine run into the end of the file. The
    // damaged stream keeps its block head intact, so it gets as far as zlib and fails with -1003
    // instead of -1002.
    struct Case {
        const char* what;
        std::string bytes;
        int error;
    } cases[] = {
        {"bmp header size 12", patch(bmp, 14, 12), -3},
        {"bmp header size 2000", patch(bmp, 14, 2000), -3},
        {"bmp bit count 3", patch(bmp, 28, 0x00000003 | (0 << 16)) , -3},
        {"bmp width 0", patch(bmp, 18, 0), -3},
        {"bmp huge width", patch(bmp, 18, 0x7FFFFFFF), -3},
        {"bmp height beyond the file", patch(bmp, 22, 5000), -3},
        {"bmp run-length coding on 24 bits", patch(bmp, 30, 1), -3},
        {"bmp bits offset past the end", patch(bmp, 10, 0xFFFFFF00), -3},
        {"bmp truncated", bmp.substr(0, bmp.size() - 1), -3},
        {"bmp only the file header", bmp.substr(0, 14), -3},
        {"dip truncated block", dip.substr(0, dip.size() - 3), -1002},
        {"dip bad tag", patch(dip, 32, 0x0020205B), -1002},
        {"dip block longer than its room", patch(dip, 36, 1065), -1002},
        {"dip more blocks than bits", patch(dip, 20, 9), -1002},
        {"dip fewer blocks than bits", patch(dip, 20, 1), -1002},
        {"dip huge sides", dipWithHeader({40, 100000, 100000, 1, 24, 0, 4, 0, 0, 0, 0}), -1002},
        {"dip zero width", dipWithHeader({40, 0, 1, 1, 8, 0, 4, 0, 0, 0, 0}), -1002},
        {"dip corrupt stream", patch(dip, 44 + 20, 0xDEADBEEF), -1003},
    };
    // Each file goes through both loaders, which must agree on the code. The path has no
    // extension, since only the content counts.
    for (const Case& c : cases) {
        std::string path = folder.path() + "/bad";
        WriteFile(path, c.bytes);
        CQoDIB back;
        EXPECT_EQ(back.LoadFromFile(path.c_str(), nullptr), c.error) << c.what;
        EXPECT_EQ(back.GetPixelBits(), nullptr) << c.what;
        int error = 0;
        EXPECT_EQ(qoLoadDipImage(path.c_str(), &error), nullptr) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(DipFile, QoSaveDipImageAndQoWriteBmpFile) {
    TestFolder folder("dip");
    CQoDIB dib;
    dib.CreateNewDIB(16, 20, 10, 0);
    DrawPattern(dib);
    // Capital letters, to show that the extension is compared without regard to case.
    std::string path = folder.path() + "/b.DIP";
    EXPECT_EQ(qoSaveDipImage(dib.GetBitmapHandle(), path.c_str()), 0);
    int error = 0;
    HBITMAP back = qoLoadDipImage(path.c_str(), &error);
    ASSERT_NE(back, nullptr);
    CQoDIB read;
    read.AttachBitmap(back, 0);
    // Samples along the image: x runs to 19 and x / 2 to 9, the last row.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(CQoDIB::RGBQUADtoCOLORREF(read.GetPixel(x, x / 2)),
                  CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(x, x / 2)));
    // `read` lets go of the bitmap before the test, which owns what qoLoadDipImage returned,
    // deletes it.
    read.DestroyDIB();
    DeleteBitmap(back);
    // Any other extension: the file is made, empty.
    std::string other = folder.path() + "/b.bmp";
    // The result is 0 although no picture is saved; the empty file below is what the function
    // promises for other extensions.
    EXPECT_EQ(qoSaveDipImage(dib.GetBitmapHandle(), other.c_str()), 0);
    EXPECT_EQ(ReadFile(other), "");
    EXPECT_EQ(qoSaveDipImage(nullptr, path.c_str()), -1);

    // A packed DIB as BMP, the path cut at its first byte 0x01.
    platform::win::HGLOBAL block = platform::win::GlobalAlloc(platform::win::GPTR, 40 + 4 * 2 + 4);
    // GPTR memory is fixed, so the handle is also the address. The block holds a 40-byte header,
    // two colour entries and one 4-byte row, 52 bytes together.
    auto* info = static_cast<BITMAPINFO*>(block);
    info->bmiHeader = BITMAPINFOHEADER{40, 1, 1, 1, 1, 0, 4, 0, 0, 0, 0};
    std::string target = folder.path() + "/p.bmp";
    // Both the cut at 0x01 and the plain name are tested: the file must appear under `target`,
    // without the tail.
    EXPECT_EQ(qoWriteBmpFile(info, (target + "\x01options").c_str()), 1);
    std::string file = ReadFile(target);
    EXPECT_EQ(file.size(), 14u + 52);
    EXPECT_EQ(U32(file, 10), 14u + 40 + 8);
    EXPECT_EQ(qoWriteBmpFile(nullptr, target.c_str()), 0);
    platform::win::GlobalFree(block);
}

// 24-bit bitmaps: the payload is the 1064-byte header area and the rows, each rounded up
// to 4 bytes, in two blocks that an outside reader joins back. A row of 100 pixels is
// already 300 bytes, a multiple of 4, and gets no further padding: rounding it up to 304
// would store 400 bytes from past the end of the pixels.
TEST(DipFile, TrueColourBitmapsSaveTheirRowsInTwoBlocks) {
    struct Case {
        int width;
        std::uint32_t rowBytes;
    } cases[] = {{100, 300}, {101, 304}};
    TestFolder folder("dip");
    for (const Case& c : cases) {
        CQoDIB dib;
        ASSERT_EQ(dib.CreateNewDIB(24, c.width, 100, 0), 0);
        DrawPattern(dib);
        std::string path = folder.path() + "/true.dip";
        ASSERT_EQ(qoSaveDipImage(dib.GetBitmapHandle(), path.c_str()), 0);
        std::string file = ReadFile(path);
        // 30000 and 30400 bytes, both below 32768, so one bits block is enough in either case.
        const std::uint32_t imageSize = c.rowBytes * 100;
        EXPECT_EQ(U32(file, 16), imageSize + 1064u) << c.width;
        EXPECT_EQ(U32(file, 20), 2u);
        DipBlocks blocks = ReadDipWithZlib(file);
        ASSERT_EQ(blocks.blocks.size(), 2u);
        ASSERT_EQ(blocks.blocks[0].size(), 1064u);
        BITMAPINFOHEADER header;
        std::memcpy(&header, blocks.blocks[0].data(), 40);
        EXPECT_EQ(header.biWidth, c.width);
        EXPECT_EQ(header.biHeight, 100);
        EXPECT_EQ(header.biBitCount, 24);
        EXPECT_EQ(header.biSizeImage, imageSize);
        EXPECT_EQ(blocks.blocks[0].substr(40), std::string(1024, '\0'));  // no colour table
        // Compared inside EXPECT_TRUE so that a failure does not print two strings of about 30000
        // bytes.
        EXPECT_TRUE(blocks.blocks[1] ==
                    std::string(reinterpret_cast<const char*>(dib.GetPixelBits()), imageSize))
            << c.width;
    }
}

// BMP files of every depth from ImageMagick load with the pixels ImageMagick sees in them.
TEST(DipFile, ImageMagickBmpsLoadWithTheirPixels) {
    TestFolder folder("dip");
    const std::string dir = folder.path();
    // Two sources: a gradient with many colours for the deep formats and the 8-bit palette, and a
    // small picture with few colours that fits 1 and 4 bits. The off-centre point would reveal a
    // mirrored image.
    ASSERT_TRUE(RunTool("convert -size 40x20 gradient:red-blue -fill black -draw 'point 1,1' " + dir +
                    "/grad.png"));
    ASSERT_TRUE(RunTool("convert -size 13x7 xc:white -fill black -draw 'point 1,1' -fill red -draw "
                    "'point 5,2' -fill blue -draw 'rectangle 8,3 12,6' " + dir + "/few.png"));
    struct Case {
        const char* name;
        const char* source;
        const char* options;
        int bits;
        int tolerance;  // 5-bit fields expand differently from one program to the next
    } cases[] = {
        {"b1", "few", "-type bilevel BMP3:", 1, 0},
        {"b4", "few", "-type palette BMP3:", 4, 0},
        {"b8", "grad", "-type palette BMP3:", 8, 0},  // RLE8 by default
        {"b8plain", "grad", "-type palette -compress none BMP3:", 8, 0},
        {"b555", "grad", "-type truecolor -define bmp:subtype=RGB555 ", 16, 8},
        {"b565", "grad", "-type truecolor -define bmp:subtype=RGB565 ", 16, 8},
        {"b24", "grad", "-type truecolor BMP3:", 24, 0},
        {"b24v5", "grad", "-type truecolor ", 24, 0},
        {"b32", "grad", "-type truecoloralpha -define bmp:subtype=ARGB8888 ", 32, 0},
    };
    // ImageMagick reads its own BMP back into a PNG, and that PNG is the reference. Colours lost
    // when the BMP was made are missing on both sides and do not count as errors of our reader.
    for (const Case& c : cases) {
        std::string bmp = dir + "/" + c.name + ".bmp", png = dir + "/" + c.name + ".png";
        ASSERT_TRUE(RunTool(std::string("convert ") + dir + "/" + c.source + ".png " + c.options + bmp));
        ASSERT_TRUE(RunTool("convert " + bmp + " -type truecolor PNG24:" + png));
        CQoDIB dib;
        ASSERT_EQ(dib.LoadFromFile(bmp.c_str(), nullptr), 0) << c.name;
        EXPECT_EQ(dib.GetBitCount(), c.bits) << c.name;
        platform::imaging::RasterImage expected;
        ASSERT_EQ(platform::imaging::DecodePng(png, &expected), 0);
        ASSERT_EQ(dib.GetWidth(), expected.header.biWidth);
        ASSERT_EQ(dib.GetHeight(), expected.header.biHeight);
        int worst = 0;
        for (int y = 0; y < dib.GetHeight(); ++y)
            for (int x = 0; x < dib.GetWidth(); ++x) {
                RGBQUAD a = dib.GetPixel(x, y), b = DecodedPixel(expected, x, y);
                // Keeps the largest difference in any one channel, which is then held against the
                // tolerance of the case.
                worst = std::max({worst, std::abs(a.rgbRed - b.rgbRed),
                                  std::abs(a.rgbGreen - b.rgbGreen), std::abs(a.rgbBlue - b.rgbBlue)});
            }
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
    // Top-down: the 24-bit rows in the other order under a negative height.
    std::string file = ReadFile(dir + "/b24.bmp");
    std::int32_t w = 40, h = 20;
    // (40 * 24 + 31) / 32 * 4 = 30 * 4 = 120 bytes a row.
    std::uint32_t line = (w * 24 + 31) / 32 * 4, off = U32(file, 10);
    std::string flipped = file;
    // Row 0 receives row 19 and so on; the source is the untouched `file`, because `flipped` is
    // overwritten as the loop goes.
    for (int r = 0; r < h; ++r)
        flipped.replace(off + r * line, line, file.substr(off + (h - 1 - r) * line, line));
    std::int32_t negative = -h;
    // The height is the third field of the header: 14 + 8 = 22.
    std::memcpy(flipped.data() + 22, &negative, 4);
    WriteFile(dir + "/down.bmp", flipped);
    CQoDIB up, down;
    ASSERT_EQ(up.LoadFromFile((dir + "/b24.bmp").c_str(), nullptr), 0);
    ASSERT_EQ(down.LoadFromFile((dir + "/down.bmp").c_str(), nullptr), 0);
    EXPECT_EQ(down.IsBottomup(), 0);
    // Equal coordinates must give equal pixels although the rows lie in opposite order in memory.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(CQoDIB::RGBQUADtoCOLORREF(up.GetPixel(x, y)),
                      CQoDIB::RGBQUADtoCOLORREF(down.GetPixel(x, y)));
}

// BMP files that we write are read by ImageMagick as the same picture.
TEST(DipFile, OurBmpsReadTheSameInImageMagick) {
    TestFolder folder("dip");
    const std::string dir = folder.path();
    for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
        CQoDIB dib;
        dib.CreateNewDIB(bits, 23, 9, bits == 4 ? 1 : 0);
        DrawPattern(dib);
        std::string bmp = dir + "/ours.bmp", png = dir + "/ours.png", seen = dir + "/seen.png";
        // Any extension other than "dip" selects BMP, so the capitals make no difference.
        ASSERT_EQ(dib.SaveToFile("BMP", bmp.c_str(), nullptr), 0);
        EXPECT_EQ(Output("identify -format '%w %h' " + bmp), "23 9") << bits;
        // The reference PNG is encoded directly from the object's memory, without going through
        // the BMP file, so a fault in the BMP writer cannot hide in both pictures.
        platform::imaging::DibView view{dib.GetBitmapInfoHeader(), dib.GetBitmapInfo()->bmiColors,
                                        dib.GetPixelBits()};
        ASSERT_EQ(platform::imaging::EncodePng(view, png, nullptr), 0);
        // 5-bit fields: ImageMagick scales them by 255 / 31, we fill the low bits.
        std::string fuzz = bits == 15 || bits == 16 ? "-fuzz 3% " : "";
        // The fourth byte of 32-bit pixels is unused, as in Windows, not an alpha channel.
        ASSERT_TRUE(RunTool("convert " + bmp + " -alpha off PNG24:" + seen));
        // The AE metric is the number of differing pixels. ImageMagick prints it to the error
        // stream, hence 2>&1, and "0" means the same picture.
        EXPECT_EQ(Output("compare -metric AE " + fuzz + seen + " " + png + " null: 2>&1"), "0")
            << bits;
    }
}

}  // namespace

namespace {

// The fuzz corpus of the readers: our own writers' BMP and ".dip" files of every depth,
// and an ImageMagick run-length coded BMP. Each reads back; VT_UPDATE_GOLDENS writes them.
TEST(DipFile, FuzzCorpusReadsBack) {
    const std::string corpus = std::string(VT_SOURCE_DIR) + "/../../../fuzz/corpus/image_file";
    // When the variable is set, the files are written first and then read back like any others;
    // otherwise the test only reads, and ImageMagick is not needed.
    const bool update = std::getenv("VT_UPDATE_GOLDENS") != nullptr;
    int files = 0;
    for (int bits : {1, 4, 8, 15, 16, 24, 32}) {
        for (const char* ext : {"bmp", "dip"}) {
            std::string path = corpus + "/seed_" + std::to_string(bits) + "." + ext;
            if (update) {
                CQoDIB dib;
                dib.CreateNewDIB(bits, 9, 5, bits == 8 ? 1 : 0);
                DrawPattern(dib);
                ASSERT_EQ(dib.SaveToFile(ext, path.c_str(), nullptr), 0);
            }
            CQoDIB back;
            EXPECT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0) << path;
            EXPECT_EQ(back.GetWidth(), 9) << path;
            ++files;
        }
    }
    std::string rle = corpus + "/seed_rle8.bmp";
    if (update) {
        ASSERT_TRUE(RunTool("convert -size 40x20 gradient:red-blue -type palette BMP3:" + rle));
    }
    CQoDIB back;
    EXPECT_EQ(back.LoadFromFile(rle.c_str(), nullptr), 0);
    EXPECT_EQ(back.GetWidth(), 40);
    // Byte 30 is the low byte of the compression field, and 1 stands for 8-bit run-length coding.
    // Without this check an uncompressed file would pass and leave DecodeRle out of the corpus.
    EXPECT_EQ(ReadFile(rle)[30], 1);  // run-length coded
    // Seven depths in two formats; the run-length file is not counted.
    EXPECT_EQ(files, 14);
}

}  // namespace
