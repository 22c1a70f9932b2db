// The reference scene on the raster back end against its golden image. VT_UPDATE_GOLDEN=1
// writes the image anew (look at it before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/kernel/view/reference_scene_testing.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/png_testing.h"

namespace {

using cad::kernel::view::testing::DrawReferenceScene;
using cad::kernel::view::testing::kSceneHeight;
using cad::kernel::view::testing::kSceneWidth;
using platform::gdi::testing::DibDc;
using platform::gdi::testing::RgbImage;

TEST(ReferenceScene, RasterBackEndMatchesTheGoldenImage) {
    DibDc d(kSceneWidth, kSceneHeight);
    CQoGdi gdi;
    ASSERT_EQ(gdi.Begin(d.dc, 0), 1);
    DrawReferenceScene(gdi, d.dc);
    gdi.End();
    const RgbImage got = platform::gdi::testing::FromBgrx(d.bits, kSceneWidth, kSceneHeight);
    const std::string golden = std::string(VT_TESTDATA_DIR) + "/reference_scene.png";
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::gdi::testing::WritePng(golden, got));
    }
    RgbImage want;
    ASSERT_TRUE(platform::gdi::testing::ReadPng(golden, &want));
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    int differ = 0;
    for (std::size_t i = 0; i < got.rgb.size(); i += 3)
        differ += got.rgb[i] != want.rgb[i] || got.rgb[i + 1] != want.rgb[i + 1] || got.rgb[i + 2] != want.rgb[i + 2];
    EXPECT_EQ(differ, 0);
    if (differ) platform::gdi::testing::WritePng(std::string(VT_BINARY_DIR) + "/reference_scene_got.png", got);
    // The XOR polyline drawn twice left the background: the row it ran along is paper.
    for (int x = 541; x < 630; ++x) EXPECT_EQ(d.At(x, 20), 0xFFFFFFu) << x;
    // The hole shows with ALTERNATE and is filled with WINDING.
    EXPECT_EQ(d.At(310, 285), 0xFFFFFFu);
    EXPECT_EQ(d.At(410, 285), 0x008000u);
    // Transparency 128 of blue over white and over the black stripe.
    EXPECT_EQ(d.At(540, 300), RGB(128, 128, 255));
    EXPECT_EQ(d.At(540, 250), RGB(0, 0, 127));
}

}  // namespace
