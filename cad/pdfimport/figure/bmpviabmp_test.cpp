/*
 * Checks that images loaded through a temporary BMP come out as the BMP reader's own bitmap and
 * that no temporary file stays behind. The helpers build small grey PNGs in memory, write inputs
 * into the test folder and count leftovers in the private temporary folder. The tests then cover
 * the bytes SaveBmpFile writes, the round trip for black-and-white and deeper images, and the
 * codes and messages of failed loads.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/pdfimport/common/bitmap.h"
#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "platform/files/user_folders.h"

namespace {

// The length counts the data alone, while the CRC covers type and data together, so a 13-byte IHDR
// states 13 but is summed over 17 bytes. type must have at least four characters.
std::string Chunk(const char* type, const std::string& data) {
    std::string out;
    const std::uint32_t n = static_cast<std::uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(n >> s & 0xFF);
    const std::string body = std::string(type, 4) + data;
    out += body;
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(crc >> s & 0xFF);
    return out;
}

// A grey PNG of the given bit depth; rows of packed samples.
std::string Png(int width, int depth, const std::vector<std::string>& rows) {
    std::string ihdr;
    for (std::uint32_t v : {std::uint32_t(width), std::uint32_t(rows.size())})
        for (int s = 24; s >= 0; s -= 8) ihdr += static_cast<char>(v >> s & 0xFF);
    ihdr += static_cast<char>(depth);
    // The length 4 is passed because the text is all zero bytes; without it the string would end
    // at the first one and IHDR would be four bytes short.
    ihdr += std::string("\0\0\0\0", 4);
    std::string raw;
    // PNG puts a filter byte before each row; 0 means the samples are stored unfiltered.
    for (const std::string& row : rows) raw += '\0' + row;
    // compress needs room for the worst case and then sets size to the bytes really used, so only
    // that much goes into IDAT.
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", ihdr) +
           Chunk("IDAT", std::string(reinterpret_cast<char*>(packed.data()), size)) + Chunk("IEND", "");
}

std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = TestFolderPath() + "/" + name;
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before a reader opens its path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The temporary files of the normalised loading left in the private folder.
int LeftOvers() {
    int n = 0;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range and the count 0
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(platform::files::PrivateTempFolder(), error))
        if (entry.path().extension() == ".vrd") ++n;
    return n;
}

TEST(BitmapThroughBmp, FileLayout) {
    Cwbmp bitmap;
    ASSERT_EQ(bitmap.Create(24, 3, 2, 0, nullptr, 0, nullptr), 0);
    bitmap.SetPixel(0, 0, bmp_rgb(1, 2, 3));
    const std::string path = TestFolderPath() + "/layout.bmp";
    ASSERT_EQ(bitmap.SaveBmpFile(path.c_str()), 0);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 14 + 40 header bytes, two rows of 9 bytes padded to 12, the bottom row first.
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The low byte of the file size, 54 + 24 = 78; the offset of the pixels is at byte 10, the
    // info header's size at 14 and the bit count at 28.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 54);
    EXPECT_EQ(static_cast<unsigned char>(bytes[14]), 40);
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);
    // Pixel (0, 0) comes first among the pixel bytes, so y = 0 is the bottom row, and its colour
    // 1, 2, 3 is stored blue first.
    EXPECT_EQ(bytes.substr(54, 3), std::string("\x03\x02\x01", 3));
    Cwbmp back;
    ASSERT_EQ(back.LoadBmpFile(path.c_str(), 0, nullptr), 0);
    EXPECT_TRUE(back.IsSame(bitmap));
    Cwbmp empty;
    // The missing pixels are reported before the path is opened, so layout.bmp is not truncated.
    EXPECT_EQ(empty.SaveBmpFile(path.c_str()), -33);
}

TEST(BitmapThroughBmp, BlackAndWhiteStaysAndColourGoesThroughBmp) {
    // Leftovers are compared with this count, not with 0, so that files already in the folder do
    // not disturb the test.
    const int before = LeftOvers();
    Cwbmp mono;
    ASSERT_EQ(mono.LoadPngViaBmp(Write("mono.png", Png(8, 1, {"\xF0", "\x0F"})).c_str()), 0);
    EXPECT_EQ(mono.GetBitCount(), 1);

    // A 24-bit JPEG ends as the BMP reader's bitmap of the same pixels.
    Cwbmp colour;
    ASSERT_EQ(colour.Create(24, 16, 8, 0, nullptr, 0, nullptr), 0);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y) colour.SetPixel(x, y, bmp_rgb(x * 16, y * 32, 200));
    const std::string jpeg = TestFolderPath() + "/colour.jpg";
    ASSERT_EQ(colour.SaveJpegFile(jpeg.c_str(), 90, 0, nullptr), 0);
    Cwbmp direct;
    // JPEG is lossy, so the reference is what the JPEG reader decodes, not the colours set above;
    // saving and loading it by hand repeats the trip LoadJpegViaBmp makes.
    ASSERT_EQ(direct.LoadJpegFile(jpeg.c_str(), 0, nullptr), 0);
    const std::string bmp = TestFolderPath() + "/direct.bmp";
    ASSERT_EQ(direct.SaveBmpFile(bmp.c_str()), 0);
    Cwbmp expected;
    ASSERT_EQ(expected.LoadBmpFile(bmp.c_str(), 0, nullptr), 0);
    Cwbmp normalised;
    ASSERT_EQ(normalised.LoadJpegViaBmp(jpeg.c_str()), 0);
    EXPECT_TRUE(normalised.IsSame(expected));
    // The same through the BMP and PNG readers.
    Cwbmp fromBmp;
    ASSERT_EQ(fromBmp.LoadBmpViaBmp(bmp.c_str()), 0);
    EXPECT_TRUE(fromBmp.IsSame(expected));
    Cwbmp grey;
    ASSERT_EQ(grey.LoadPngViaBmp(Write("grey.png", Png(2, 8, {"\x10\x80"})).c_str()), 0);
    EXPECT_EQ(grey.GetWidth(), 2);
    EXPECT_EQ(LeftOvers(), before);
}

TEST(BitmapThroughBmp, Failures) {
    const std::string missing = TestFolderPath() + "/missing.png";
    // The first three loaders fail on opening the file, the TIFF one on its own existence check;
    // both ways record -20 with the path.
    for (int (Cwbmp::*load)(const char*) :
         {&Cwbmp::LoadPngViaBmp, &Cwbmp::LoadJpegViaBmp, &Cwbmp::LoadBmpViaBmp, &Cwbmp::LoadTiffViaBmp}) {
        Cwbmp bitmap;
        EXPECT_EQ((bitmap.*load)(missing.c_str()), -20);
        Cwstring message;
        EXPECT_NE(std::string(comerr_getmessage(&message)).find(missing), std::string::npos);
    }
    // A file of another format: the reader's error, and no file left behind.
    const int before = LeftOvers();
    Cwbmp bitmap;
    // The PNG reader's error is returned before the temporary file is created.
    EXPECT_LT(bitmap.LoadPngViaBmp(Write("notpng.png", "not an image").c_str()), 0);
    EXPECT_EQ(LeftOvers(), before);
}

}  // namespace
