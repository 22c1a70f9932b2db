// The reference scene on the raster back end against its golden image. VT_UPDATE_GOLDEN=1
// writes the image anew (look at it before committing it).
#include <gtest/gtest.h>

#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/reference_scene_testing.h"
#include "platform/gdi/dib_dc_testing.h"

namespace {

using cad::kernel::view::testing::DrawReferenceScene;
using cad::kernel::view::testing::kSceneHeight;
using cad::kernel::view::testing::kSceneWidth;
using platform::gdi::testing::DibDc;

TEST(ReferenceScene, RasterBackEndMatchesTheGoldenImage) {
    DibDc d(kSceneWidth, kSceneHeight);
    CQoGdi gdi;
    ASSERT_EQ(gdi.Begin(d.dc, 0), 1);
    DrawReferenceScene(gdi, d.dc);
    gdi.End();
    cad::kernel::view::testing::ExpectMatchesGolden(d.bits, kSceneWidth, kSceneHeight, "reference_scene");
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
