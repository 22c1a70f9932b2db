/*
 * Builds small BMP, icon and cursor files byte by byte and decodes them. The Put helpers append
 * little-endian fields, DibOf4Bits and IconFile assemble pictures from them, and ImageOf wraps the
 * bytes as a loaded image whose address serves as the handle. Both tests check good files first,
 * then cut or patch the bytes and expect null or 0.
 */
#include "platform/gdi/image_decode.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/dib_dc_testing.h"

namespace resources = platform::win::resources;

namespace {

void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void PutHeader(std::vector<unsigned char>& b, int width, int height, int bits, std::uint32_t colours) {
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(bits));
    // Compression, image size and both resolutions stay 0; the colour count and the number of
    // important colours follow.
    for (std::uint32_t v : {0u, 0u, 0u, 0u, colours, 0u}) Put32(b, v);
}

// A 4 x 2 picture of 4 bits: the bottom row red, green, blue, white; the top row black.
std::vector<unsigned char> DibOf4Bits(int storedHeight) {
    std::vector<unsigned char> b;
    // Five of the 16 possible colours are declared, so the table takes 20 bytes and the pixels
    // start 60 bytes into the DIB.
    PutHeader(b, 4, storedHeight, 4, 5);
    // Written low byte first, 0xFF0000 becomes 00 00 FF 00: blue, green, red and a spare byte, the
    // order of a DIB colour table.
    const std::uint32_t colours[5] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // 0x00RRGGBB
    for (std::uint32_t c : colours) Put32(b, c);
    // The high half of a byte is the left pixel, so 0x12 0x34 holds the indices 1, 2, 3, 4; two
    // zero bytes pad the row to four.
    for (unsigned char v : {0x12, 0x34, 0, 0}) b.push_back(v);  // bottom row
    for (unsigned char v : {0x00, 0x00, 0, 0}) b.push_back(v);  // top row
    return b;
}

resources::Image ImageOf(std::uint32_t type, std::vector<unsigned char> bytes, int cx = 0, int cy = 0) {
    resources::Image image;
    image.type = type;
    image.cx = cx;
    image.cy = cy;
    image.bytes = std::move(bytes);
    return image;
}

using platform::gdi::testing::BitmapPixel;

TEST(ImageDecode, BmpFile) {
    std::vector<unsigned char> dib = DibOf4Bits(2);
    std::vector<unsigned char> file = {'B', 'M'};
    Put32(file, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(file, 0);
    // The pixels follow the file header, the DIB header and five colours: 74 bytes from the start
    // of the file, 60 from the start of the DIB.
    Put32(file, 14 + 40 + 20);
    file.insert(file.end(), dib.begin(), dib.end());
    resources::Image image = ImageOf(resources::IMAGE_BITMAP, file);
    HBITMAP bitmap = DecodeImageBitmap(&image);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 4);
    // The first stored row is the bottom one, so the coloured pixels are at y = 1.
    EXPECT_EQ(BitmapPixel(bitmap, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(BitmapPixel(bitmap, 2, 1), RGB(0, 0, 255));
    EXPECT_EQ(BitmapPixel(bitmap, 3, 1), RGB(255, 255, 255));
    EXPECT_EQ(BitmapPixel(bitmap, 1, 0), RGB(0, 0, 0));
    DeleteObject(bitmap);

    // Damaged files decode to nothing.
    struct Case {
        const char* what;
        // Where `value` is written; 0 means that the file is only cut to `keep` bytes.
        std::size_t offset;
        std::uint32_t value;
        std::size_t keep;
    } cases[] = {
        {"short bits", 0, 0, file.size() - 1},
        {"bits offset past the end", 10, 1000, file.size()},
        {"huge width", 18, 0x7FFFFFFF, file.size()},
        {"zero height", 22, 0, file.size()},
        {"bit count 3", 28, 3, file.size()},
        {"RLE", 30, 2, file.size()},
        {"header size past the end", 14, 5000, file.size()},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bad(file.begin(), file.begin() + static_cast<long>(c.keep));
        if (c.offset) {
            // The bit count has two bytes; a four-byte write at 28 would run into the compression
            // field at 30.
            if (c.offset == 28) bad[28] = static_cast<unsigned char>(c.value), bad[29] = 0;
            else std::memcpy(&bad[c.offset], &c.value, 4);
        }
        resources::Image damaged = ImageOf(resources::IMAGE_BITMAP, bad);
        EXPECT_EQ(DecodeImageBitmap(&damaged), nullptr) << c.what;
    }
    // The bytes are a good BMP, so only the image type can cause the null.
    resources::Image icon = ImageOf(resources::IMAGE_ICON, file);
    EXPECT_EQ(DecodeImageBitmap(&icon), nullptr);
}

// An icon or cursor file with entries of the given sizes, each a 4-bit picture whose
// mask keeps the right half of the bottom row.
std::vector<unsigned char> IconFile(int type, const std::vector<int>& sides) {
    std::vector<std::vector<unsigned char>> pictures;
    for (int side : sides) {
        std::vector<unsigned char> b;
        // The doubled height counts the colour rows and the mask rows together, which GetIconInfo
        // halves again.
        PutHeader(b, side, side * 2, 4, 16);
        // Index 1 is red and 2 is green. Filling side 16 with 0x11 and other sides with 0x22 makes
        // the colour show which entry was chosen.
        for (int i = 0; i < 16; ++i) Put32(b, i == 1 ? 0xFF0000u : i == 2 ? 0x00FF00u : 0);
        const int line = (side * 4 + 31) / 32 * 4;
        for (int y = 0; y < side; ++y)
            for (int i = 0; i < line; ++i) b.push_back(side == 16 ? 0x11 : 0x22);
        const int maskLine = (side + 31) / 32 * 4;
        // Row 0 is the bottom row; 0x0F in its first byte sets the mask bits of pixels 4 to 7, and
        // the other bits stay clear.
        for (int y = 0; y < side; ++y)
            for (int i = 0; i < maskLine; ++i) b.push_back(y == 0 && i == 0 ? 0x0F : 0x00);
        pictures.push_back(b);
    }
    std::vector<unsigned char> file;
    Put16(file, 0);
    Put16(file, static_cast<std::uint16_t>(type));
    Put16(file, static_cast<std::uint16_t>(sides.size()));
    // Pictures follow the directory: for sides 16 and 32 the first lies at 6 + 32 = 38 and, being
    // 296 bytes long, puts the second at 334.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // The directory has one byte for a side, so the sides passed in must stay below 256.
        file.push_back(static_cast<unsigned char>(sides[i]));
        file.push_back(static_cast<unsigned char>(sides[i]));
        file.push_back(16);
        file.push_back(0);
        Put16(file, type == 2 ? 3 : 1);   // hot spot x, or planes
        Put16(file, type == 2 ? 5 : 4);   // hot spot y, or bits
        Put32(file, static_cast<std::uint32_t>(pictures[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(pictures[i].size());
    }
    for (const auto& p : pictures) file.insert(file.end(), p.begin(), p.end());
    return file;
}

TEST(ImageDecode, IconsAndCursors) {
    struct Case {
        std::uint32_t type;
        int cx;
        int expectedSide;
        COLORREF colour;
    } cases[] = {
        {resources::IMAGE_ICON, 0, 32, RGB(0, 255, 0)},   // 32 x 32 when no size is asked
        {resources::IMAGE_ICON, 16, 16, RGB(255, 0, 0)},
        {resources::IMAGE_ICON, 20, 16, RGB(255, 0, 0)},
        {resources::IMAGE_CURSOR, 48, 32, RGB(0, 255, 0)},
    };
    // The file holds both sizes each time. With 48 asked (2304 pixels), 32 x 32 is 1280 away and
    // 16 x 16 is 2048, so the larger one wins.
    for (const Case& c : cases) {
        resources::Image image =
            ImageOf(c.type, IconFile(c.type == resources::IMAGE_CURSOR ? 2 : 1, {16, 32}), c.cx, c.cx);
        ICONINFO info{};
        ASSERT_EQ(GetIconInfo(&image, &info), 1) << c.cx;
        BITMAP colour{}, mask{};
        GetObjectA(info.hbmColor, sizeof colour, &colour);
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(colour.bmWidth, c.expectedSide) << c.cx;
        EXPECT_EQ(colour.bmHeight, c.expectedSide) << c.cx;
        // The mask has the height of the picture shown, not the doubled height of the stored
        // header.
        EXPECT_EQ(mask.bmHeight, c.expectedSide) << c.cx;
        EXPECT_EQ(mask.bmBitsPixel, 1);
        EXPECT_EQ(BitmapPixel(info.hbmColor, 0, 0), c.colour) << c.cx;
        // Bits 4-7 of the bottom row's first mask byte keep the screen.
        const int bottom = c.expectedSide - 1;
        EXPECT_EQ(BitmapPixel(info.hbmMask, 0, bottom), RGB(0, 0, 0)) << c.cx;
        EXPECT_EQ(BitmapPixel(info.hbmMask, 5, bottom), RGB(255, 255, 255)) << c.cx;
        if (c.type == resources::IMAGE_CURSOR) {
            EXPECT_EQ(info.fIcon, 0);
            EXPECT_EQ(info.xHotspot, 3u);
            EXPECT_EQ(info.yHotspot, 5u);
        } else {
            EXPECT_EQ(info.fIcon, 1);
            EXPECT_EQ(info.xHotspot, static_cast<DWORD>(c.expectedSide / 2));
        }
        // GetIconInfo leaves both bitmaps to its caller, so each round frees its own.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }

    std::vector<unsigned char> file = IconFile(1, {16});
    struct Bad {
        const char* what;
        // The whole file has 318 bytes. 4 bytes do not hold the 6-byte head, 10 end before the
        // first entry does at 22, and with 30 the entry's 296-byte picture does not fit, so it is
        // skipped and none is left.
        std::size_t keep;
    } bad[] = {{"no directory", 4}, {"entries past the end", 10}, {"picture cut", 30}};
    for (const Bad& b : bad) {
        resources::Image image = ImageOf(resources::IMAGE_ICON, {file.begin(), file.begin() + static_cast<long>(b.keep)});
        ICONINFO info{};
        EXPECT_EQ(GetIconInfo(&image, &info), 0) << b.what;
    }
    std::vector<unsigned char> png = file;
    // With one entry the picture starts at 6 + 16 = 22. Marked as PNG it is passed over, and no
    // other entry remains.
    std::memcpy(&png[22], "\x89PNG", 4);
    resources::Image image = ImageOf(resources::IMAGE_ICON, png);
    ICONINFO info{};
    EXPECT_EQ(GetIconInfo(&image, &info), 0);
}

}  // namespace
