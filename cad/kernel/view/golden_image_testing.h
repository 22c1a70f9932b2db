// Test helper (header only): a 32-bit top-down DIB against a golden PNG of the folder's
// testdata. VT_UPDATE_GOLDEN=1 writes the image anew (look at it before committing it); a
// mismatch leaves the image drawn beside the build as "<name>_got.png".
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/fonts/face_testing.h"
#include "platform/gdi/png_testing.h"

namespace cad::kernel::view::testing {

inline void ExpectMatchesGolden(const void* bits, int width, int height, const std::string& name) {
    ASSERT_EQ(platform::fonts::testing::FaceSubstitutions(), "") << name;
    const platform::gdi::testing::RgbImage got = platform::gdi::testing::FromBgrx(bits, width, height);
    const std::string golden = std::string(VT_TESTDATA_DIR) + "/" + name + ".png";
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::gdi::testing::WritePng(golden, got));
    }
    platform::gdi::testing::RgbImage want;
    ASSERT_TRUE(platform::gdi::testing::ReadPng(golden, &want));
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    int differ = 0;
    for (std::size_t i = 0; i < got.rgb.size(); i += 3)
        differ += got.rgb[i] != want.rgb[i] || got.rgb[i + 1] != want.rgb[i + 1] || got.rgb[i + 2] != want.rgb[i + 2];
    EXPECT_EQ(differ, 0) << name;
    if (differ) platform::gdi::testing::WritePng(std::string(VT_BINARY_DIR) + "/" + name + "_got.png", got);
}

}  // namespace cad::kernel::view::testing
