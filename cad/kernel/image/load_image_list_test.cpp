#include <gtest/gtest.h>

#include <vector>

#include "cad/kernel/image/image_testing.h"
#include "cad/kernel/util/drawing_helpers.h"
#include "platform/gdi/image_list.h"

namespace {

using namespace cad::image::testing;
namespace res = platform::win::resources;

// With the 12-pixel message font the strip is cut as it stands: three 16 x 16 images, and
// pure red, not the caller's colour, is what the mask leaves out.
TEST(LoadImageList, ABitmapResourceCutIntoImagesMaskedByPureRed) {
    platform::files::TestFolder folder("imagelist");
    CQoDIB strip;
    ASSERT_EQ(strip.CreateNewDIB(24, 48, 16, 0), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            strip.sSetPixel(x, y, CQoDIB::COLORREFtoRGBQUAD(x % 16 == 0 ? RGB(255, 0, 0) : RGB(0, 0, 8 * (x / 16 + 1))));
    ASSERT_EQ(strip.SaveToFile("bmp", (folder.path() + "/strip.bmp").c_str(), nullptr), 0);
    WriteFile(folder.path() + "/Images.txt", "@BITMAP\tSTRIP\tstrip.bmp\n");
    const res::ModuleHandle module = res::LoadLibraryEx(folder.path() + "/Images.dll", res::LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    const res::ModuleHandle saved = res::CurrentResourceHandle();
    res::SetCurrentResourceHandle(module);

    ASSERT_EQ(qoMessageFontHeight(), 12);
    HIMAGELIST list = qoLoadImageList("STRIP", 16, 3, RGB(0, 0, 8));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 2, &info));
    EXPECT_EQ(info.rcImage.left, 32);
    ASSERT_NE(info.hbmMask, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    EXPECT_EQ(GetPixel(dc, 32, 3), RGB(255, 255, 255));  // the red column is left out
    EXPECT_EQ(GetPixel(dc, 33, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 3), RGB(0, 0, 0));  // the caller's colour is kept
    SelectObject(dc, info.hbmImage);
    EXPECT_EQ(GetPixel(dc, 33, 3), RGB(0, 0, 24));
    EXPECT_EQ(GetPixel(dc, 32, 3), RGB(0, 0, 0));  // masked pixels are black
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_Destroy(list);

    EXPECT_EQ(qoLoadImageList("STRIP", 0, 3, 0), nullptr);
    EXPECT_EQ(qoLoadImageList("MISSING", 16, 3, 0), nullptr);
    res::SetCurrentResourceHandle(saved);
}

}  // namespace
