#include "platform/imaging/image_kit.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::imaging;

// A one-bit image of w x h (black at index 0), all white but for the black pixels given.
RasterImage OneBit(int w, int h, std::initializer_list<std::pair<int, int>> black) {
    RasterImage image;
    image.header = BITMAPINFOHEADER{40, w, h, 1, 1, 0, 0, 0, 0, 0, 0};
    const std::uint32_t line = DibLineBytes(w, 1);
    image.bits.assign(std::size_t{line} * h, 0xFF);
    image.colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    for (auto [x, y] : black)
        image.bits[std::size_t{line} * (h - 1 - y) + x / 8] &= ~(0x80 >> (x % 8));
    return image;
}

TEST(ImageKit, ReductionAveragesOneBitPixelsToGrey) {
    // 16 x 4 reduced to 2 x 1: the left block has 8 of 32 pixels black, the right none.
    RasterImage image =
        OneBit(16, 4, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}});
    RasterImage reduced = ReduceImage(image, 2, 1);
    ASSERT_EQ(reduced.header.biBitCount, 8);
    EXPECT_EQ(reduced.bits[0], 191);  // 24 white of 32
    EXPECT_EQ(reduced.bits[1], 255);
    // Blocks that straddle bytes: 13 x 1 into 3 columns of 4, 4 and 5 pixels.
    RasterImage odd = OneBit(13, 1, {{3, 0}, {4, 0}, {12, 0}});
    RasterImage r = ReduceImage(odd, 3, 1);
    EXPECT_EQ(r.bits[0], 191);
    EXPECT_EQ(r.bits[1], 191);
    EXPECT_EQ(r.bits[2], 204);
    EXPECT_TRUE(ReduceImage(odd, 14, 1).bits.empty());  // no enlarging
}

TEST(ImageKit, ReductionOfColourImagesAveragesEachChannel) {
    RasterImage image;
    image.header = BITMAPINFOHEADER{40, 2, 1, 1, 24, 0, 0, 0, 0, 0, 0};
    image.bits = {0, 0, 255, 255, 0, 0, 0, 0};  // red, blue (stored blue, green, red)
    RasterImage r = ReduceImage(image, 1, 1);
    ASSERT_EQ(r.header.biBitCount, 24);
    EXPECT_EQ(r.bits[0], 128);
    EXPECT_EQ(r.bits[1], 0);
    EXPECT_EQ(r.bits[2], 128);
}

TEST(ImageKit, FilesOtherThanTiffAreNotDescribed) {
    ImageFileInfo info;
    EXPECT_FALSE(DescribeImageFile("/nonexistent.tif", &info));
    EXPECT_EQ(LoadImageOfFile("/nonexistent.tif", 0), nullptr);
}

}  // namespace
