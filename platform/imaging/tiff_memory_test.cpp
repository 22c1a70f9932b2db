/*
 * Checks the in-memory codec by round trip and by refusal: a small one-bit pattern is encoded at
 * several strip heights and compared pixel by pixel after decoding, then junk and a patched header
 * must each give their own error code. The inputs are built in the tests, so no image file is
 * needed.
 */
#include "platform/imaging/tiff_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/imaging/codecs.h"

#include <tiffio.h>

namespace platform::imaging {
namespace {

TEST(TiffMemory, GroupFourStripsReadBackPixelForPixel) {
    // 13 x 5, one bit: a set bit is white; black on a diagonal and in the last column.
    const std::uint32_t w = 13, h = 5, line = 2;
    // Starts all white, the three padding bits of each row included; the loop clears the black
    // pixels. Row 0 becomes 0x7F 0xF7, with columns 0 and 12 black.
    std::vector<std::uint8_t> rows(line * h, 0xFF);
    auto black = [&](std::uint32_t x, std::uint32_t y) { return x == y || x == w - 1; };
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            if (black(x, y)) rows[line * y + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    // Five strips, then strips of 2, 2 and 1 rows, then one exact strip; 100 exceeds the height
    // and also gives a single strip of 5 rows.
    for (std::uint32_t strip : {1u, 2u, 5u, 100u}) {
        std::string file;
        ASSERT_EQ(EncodeTiffGroup4Memory(w, h, rows.data(), strip, &file), kCodecOk);
        TiffRgba image;
        ASSERT_EQ(DecodeTiffRgbaMemory(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &image), kCodecOk);
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        EXPECT_EQ(image.compression, 4);
        EXPECT_EQ(image.bitsPerSample, 1);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x) {
                // Bottom row first.
                const std::uint32_t p = image.pixels[(h - 1 - y) * w + x];
                EXPECT_EQ(TIFFGetR(p), black(x, y) ? 0u : 255u) << strip << " " << x << "," << y;
            }
    }
}

TEST(TiffMemory, DamageAndHugePromisesAreRefused) {
    TiffRgba image;
    const std::string junk = "not a tiff at all";
    EXPECT_EQ(DecodeTiffRgbaMemory(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size(), &image),
              kCodecCannotOpen);
    // A header that promises 100000 x 100000 pixels in a few bytes.
    std::string file;
    const std::uint8_t one = 0xFF;
    ASSERT_EQ(EncodeTiffGroup4Memory(1, 1, &one, 1, &file), kCodecOk);
    const std::uint32_t huge = 100000;
    // Find the width and length entries (tags 256 and 257, type LONG or SHORT) and grow them.
    std::uint32_t ifd = 0;
    // A classic TIFF holds the offset of its first directory in bytes 4 to 7. Plain copies are
    // enough because libtiff writes in the host's byte order by default.
    std::memcpy(&ifd, file.data() + 4, 4);
    std::uint16_t entries = 0;
    std::memcpy(&entries, file.data() + ifd, 2);
    for (std::uint16_t i = 0; i < entries; ++i) {
        // Entries follow the 2-byte count, 12 bytes each: tag, type, count, then the value at byte
        // 8.
        char* e = file.data() + ifd + 2 + 12 * i;
        std::uint16_t tag = 0, type = 0;
        std::memcpy(&tag, e, 2);
        std::memcpy(&type, e + 2, 2);
        if (tag != 256 && tag != 257) continue;
        // 100000 does not fit a 16-bit SHORT, so the type becomes LONG (4), whose single value
        // still fits inside the entry.
        const std::uint16_t four = 4;
        std::memcpy(e + 2, &four, 2);
        std::memcpy(e + 8, &huge, 4);
    }
    EXPECT_EQ(DecodeTiffRgbaMemory(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), &image),
              kCodecTooLarge);
}

}  // namespace
}  // namespace platform::imaging
