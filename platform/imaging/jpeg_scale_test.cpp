#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/imaging/codecs.h"

namespace {

using platform::imaging::DecodeJpeg;
using platform::imaging::RasterImage;

// 100 x 60, red at the top going to blue at the bottom, written by ImageMagick.
const std::string kGradient = std::string(VT_TESTDATA_DIR) + "/gradient_100x60.jpg";

TEST(JpegScale, DecodesAtEachFractionWithSidesRoundedUp) {
    struct Case {
        int denominator, width, height;
    } cases[] = {{1, 100, 60}, {2, 50, 30}, {4, 25, 15}, {8, 13, 8}, {3, 100, 60}, {0, 100, 60}};
    for (const Case& c : cases) {
        RasterImage image;
        ASSERT_EQ(DecodeJpeg(kGradient, &image, c.denominator), platform::imaging::kCodecOk);
        EXPECT_EQ(image.header.biWidth, c.width) << c.denominator;
        EXPECT_EQ(image.header.biHeight, c.height) << c.denominator;
        EXPECT_EQ(image.bits.size(), image.header.biSizeImage);
        // Bottom-up rows: the first stored row is the blue bottom, the last the red top.
        const std::uint8_t* bottom = image.bits.data();
        const std::uint8_t* top =
            image.bits.data() + image.bits.size() - image.bits.size() / c.height;
        EXPECT_GT(bottom[0], 150) << "blue at the bottom, scale 1/" << c.denominator;
        EXPECT_GT(top[2], 150) << "red at the top, scale 1/" << c.denominator;
    }
}

TEST(JpegScale, ReadsTheSidesFromTheHeader) {
    int width = 0, height = 0;
    ASSERT_EQ(platform::imaging::ReadJpegSize(kGradient, &width, &height),
              platform::imaging::kCodecOk);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(platform::imaging::ReadJpegSize(std::string(VT_TESTDATA_DIR) + "/none.jpg", &width,
                                              &height),
              platform::imaging::kCodecCannotOpen);
    // A file that is no JPEG.
    EXPECT_EQ(
        platform::imaging::ReadJpegSize(std::string(VT_SOURCE_DIR) + "/codecs.h", &width, &height),
        platform::imaging::kCodecDamaged);
}

// The header read stops before the pixels but answers as the decoder would.
TEST(JpegScale, TheHeaderReadGivesTheDecodersHeaderAndResult) {
    RasterImage decoded;
    ASSERT_EQ(DecodeJpeg(kGradient, &decoded), platform::imaging::kCodecOk);
    BITMAPINFOHEADER header{};
    ASSERT_EQ(platform::imaging::ReadJpegHeader(kGradient, &header), platform::imaging::kCodecOk);
    EXPECT_EQ(std::memcmp(&header, &decoded.header, sizeof header), 0);

    const std::string none = std::string(VT_TESTDATA_DIR) + "/none.jpg";
    const std::string notJpeg = std::string(VT_SOURCE_DIR) + "/codecs.h";
    for (const std::string& path : {none, notJpeg}) {
        EXPECT_EQ(platform::imaging::ReadJpegHeader(path, &header), DecodeJpeg(path, &decoded)) << path;
    }
}

}  // namespace
