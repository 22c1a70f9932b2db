// Pictures from the clipboard: the bitmap layouts with their checks against the bytes,
// the measures of the pasted-item check, and the static pictures made of each format.
#include "cad/ole/container/pasted_picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cad/ole/container/testdata/cntr_host.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/metafile.h"

namespace {

using namespace cntr_paste;
using namespace platform::com;

// A DIB of the size and bit count with a full colour table below 16 bits, rows zero.
std::string MakeDib(int width, int height, int bits, std::int64_t rowBytesOverride = -1) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bits);
    const std::int64_t rowBytes = rowBytesOverride >= 0 ? rowBytesOverride : (std::int64_t{width} * bits + 31) / 32 * 4;
    const std::size_t colours = bits <= 8 ? (1u << bits) : 0;
    std::string dib(reinterpret_cast<const char*>(&h), sizeof h);
    dib.append(colours * 4, '\x7f');
    dib.append(static_cast<std::size_t>(rowBytes * std::llabs(std::int64_t{height})), '\0');
    return dib;
}

std::string FileBytes(const char* name) {
    const std::vector<std::uint8_t> bytes = cntr_testing::ReadTestFile(name);
    return std::string(bytes.begin(), bytes.end());
}

TEST(PastedPicture, DibRowsAreWholeWordsOfThePixelsBitsAtEveryDepth) {
    // Widths where a row size counted in whole bytes first would fall short below 8 bits.
    struct Case {
        int width, height, bits;
        std::int64_t rowBytes;
    };
    const Case cases[] = {{33, 3, 1, 8}, {9, 2, 4, 8}, {5, 4, 8, 8}, {30, 20, 24, 92}, {3, -2, 32, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::string dib = MakeDib(c.width, c.height, c.bits);
        DibLayout layout;
        ASSERT_TRUE(ReadDibLayout(reinterpret_cast<const std::uint8_t*>(dib.data()), dib.size(), &layout));
        EXPECT_EQ(layout.rowBytes, c.rowBytes);
        PictureMeasure m;
        ASSERT_TRUE(MeasurePicture(CF_DIB, dib, &m));
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.dataSize, c.rowBytes * c.height);
    }
}

TEST(PastedPicture, DamagedBitmapHeadersAreRefusedWithinTheirBytes) {
    std::string shortRows = MakeDib(33, 3, 1);
    shortRows.pop_back();
    std::string badBits = MakeDib(4, 4, 8);
    badBits[14] = 3;
    std::string bigHeader = MakeDib(4, 4, 24);
    bigHeader[0] = static_cast<char>(0xF0);
    bigHeader[1] = 0x7F;
    std::string tooManyColours = MakeDib(4, 4, 8);
    tooManyColours[32] = 0x01;
    tooManyColours[33] = 0x01;  // 257 colours
    // 65536 x 65536 at 32 bits: 16 GiB, far beyond 32 bits, in a few bytes.
    std::string huge = MakeDib(1, 1, 32);
    const std::int32_t side = 65536;
    std::memcpy(&huge[4], &side, 4);
    std::memcpy(&huge[8], &side, 4);
    std::string lowest = MakeDib(1, 1, 24);
    const std::int32_t minHeight = INT32_MIN;
    std::memcpy(&lowest[8], &minHeight, 4);
    const std::string cases[] = {shortRows,      badBits,         bigHeader, tooManyColours,
                                 huge,           lowest,          MakeDib(0, 4, 24), MakeDib(4, 0, 24),
                                 std::string(39, '\0')};
    for (const std::string& dib : cases) {
        DibLayout layout;
        EXPECT_FALSE(ReadDibLayout(reinterpret_cast<const std::uint8_t*>(dib.data()), dib.size(), &layout));
        PictureMeasure m;
        EXPECT_FALSE(MeasurePicture(CF_DIB, dib, &m));
        std::vector<std::uint8_t> emf;
        int cx = 0, cy = 0;
        EXPECT_FALSE(MakeStaticPicture(CF_DIB, dib, &emf, &cx, &cy));
    }
    // A BMP file whose offset of the rows leaves them short of the file.
    std::string bmp = FileBytes("magick_30x20.bmp");
    bmp[10] = static_cast<char>(bmp[10] + 4);
    DibLayout layout;
    EXPECT_FALSE(ReadBmpLayout(reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size(), &layout));
}

TEST(PastedPicture, EveryFormatBecomesAnEnhancedMetafileOfItsSize) {
    struct Case {
        CLIPFORMAT cf;
        const char* file;
        int cx, cy;
    };
    const Case cases[] = {
        {CF_BITMAP, "magick_30x20.bmp", 30 * 2540 / 96, 20 * 2540 / 96},
        {CF_DIB, "magick_30x20.dib", 30 * 2540 / 96, 20 * 2540 / 96},
        {CF_BITMAP, "magick_13x7_1bit.bmp", 13 * 2540 / 96, 7 * 2540 / 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::uint8_t> emf;
        int cx = 0, cy = 0;
        ASSERT_TRUE(MakeStaticPicture(c.cf, FileBytes(c.file), &emf, &cx, &cy));
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
        HENHMETAFILE picture = SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
        ASSERT_NE(picture, nullptr);
        if (std::strstr(c.file, "30x20")) {
            // Red 10 x 10 at the top left of blue, played back the right way up.
            platform::gdi::testing::DibDc out(30, 20);
            const RECT all{0, 0, 30, 20};
            ASSERT_TRUE(PlayEnhMetaFile(out.dc, picture, &all));
            EXPECT_EQ(out.At(2, 2), RGB(255, 0, 0));
            EXPECT_EQ(out.At(20, 15), RGB(0, 0, 255));
            EXPECT_EQ(out.At(2, 15), RGB(0, 0, 255));
        }
        DeleteEnhMetaFile(picture);
    }
    // An enhanced metafile keeps its bytes and is sized by its frame.
    const std::string drawing = FileBytes("libreoffice_drawing.emf");
    std::vector<std::uint8_t> emf;
    int cx = 0, cy = 0;
    ASSERT_TRUE(MakeStaticPicture(CF_ENHMETAFILE, drawing, &emf, &cx, &cy));
    EXPECT_TRUE(std::string(emf.begin(), emf.end()) == drawing);
    ENHMETAHEADER header;
    std::memcpy(&header, drawing.data(), sizeof header);
    EXPECT_EQ(cx, header.rclFrame.right - header.rclFrame.left);
    EXPECT_EQ(cy, header.rclFrame.bottom - header.rclFrame.top);
    EXPECT_FALSE(MakeStaticPicture(CF_ENHMETAFILE, drawing.substr(0, 60), &emf, &cx, &cy));
    EXPECT_FALSE(MakeStaticPicture(CF_TEXT, "text", &emf, &cx, &cy));
}

}  // namespace
