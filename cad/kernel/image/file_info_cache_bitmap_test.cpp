/*
 * Checks the round trip of a bitmap through the thumbnail catalog. A patterned picture is stored
 * under a file entry, the catalog is closed and reopened, and the entry is found again and
 * compared pixel by pixel. A null bitmap and a cache that was never opened must give their error
 * codes.
 */
#include "cad/kernel/util/file_info_cache.h"

#include <gtest/gtest.h>

#include "cad/kernel/image/image_testing.h"

namespace {

using namespace cad::image::testing;

TEST(FileInfoCacheBitmap, ABitmapGoesInCompressedAndComesBackWithItsPixels) {
    CQoFileInfoCache::DeleteCatalogFile();
    CQoFileInfoCache cache;
    ASSERT_EQ(cache.Open(1, 1), 0);
    ASSERT_GT(cache.AddFileEntry("/w/thumb.sfc"), 0);
    CQoDIB dib;
    // The height comes first: 24 rows of 48 pixels, as the size checks after reading confirm.
    ASSERT_EQ(dib.CreateNewDIB(24, 48, 24, 0), 0);
    DrawPattern(dib);
    ASSERT_EQ(cache.AddInfoEntry("Bitmap", dib.GetBitmapHandle()), 0);
    EXPECT_EQ(cache.pGetInfoLink()->flags, 0x11u);  // the pattern compresses
    EXPECT_EQ(cache.AddInfoEntry("None", static_cast<HBITMAP>(nullptr)), -10);
    cache.Close();

    ASSERT_EQ(cache.Open(0, 1), 0);
    ASSERT_GT(cache.FindFileEntry("/w/thumb.sfc"), 0);
    ASSERT_GT(cache.FindInfoEntry("Bitmap"), 0);
    HBITMAP back = nullptr;
    ASSERT_EQ(cache.ReadInfo(&back), 0);
    ASSERT_NE(back, nullptr);
    CQoDIB read;
    read.AttachBitmap(back, 0);
    ASSERT_EQ(read.GetWidth(), 48);
    ASSERT_EQ(read.GetHeight(), 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(CQoDIB::RGBQUADtoCOLORREF(read.GetPixel(x, y)),
                      CQoDIB::RGBQUADtoCOLORREF(dib.GetPixel(x, y)))
                << x << "," << y;
    read.DestroyDIB();
    DeleteObject(back);
    cache.Close();
    // No current entry: the read result, and no bitmap.
    CQoFileInfoCache closed;
    // Starts from a non-null value, so that the null found afterwards proves ReadInfo cleared it.
    back = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(closed.ReadInfo(&back), -2);
    EXPECT_EQ(back, nullptr);
    CQoFileInfoCache::DeleteCatalogFile();
}

}  // namespace
