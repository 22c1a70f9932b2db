/*
 * Takes an image figure with a turned 8-bit picture through its record and back, to show that the
 * model and the gzip codec work together. The model reaches the codec through function hooks, so a
 * file control has to exist before the figure is written. The stored bytes are searched for the
 * gzip header, and the bitmap read back is compared with the original as BMP data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cad/wexformat/files/wex_file_ctrl.h"
#include "cad/wexformat/model/wex_figures.h"
#include "cad/wexformat/model/wex_image.h"
#include "platform/vcl/picture_graphics.h"

namespace tallis {
namespace {

using platform::vcl::TBitmap;
using platform::vcl::TMemoryStream;
using platform::vcl::TPicture;

TEST(WexCompressedBitmap, TurnedEightBitImagesStoreAGzipMemberAndReadItBack) {
    // The file control puts the library's gzip codec in place for the model.
    TWexFileCtrl ctrl;
    ASSERT_TRUE(CompressedBitmapCodec().Read);
    ASSERT_TRUE(CompressedBitmapCodec().Write);
    auto picture = std::make_unique<TPicture>();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(platform::vcl::pf8bit);
    bitmap->SetSize(16, 8);
    // The 128 pixels all get different values, from 0 to 15 * 16 + 7 = 247, so swapped or shifted
    // pixels show up and nothing overflows a byte.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) bitmap->ScanLine(y)[x] = static_cast<std::uint8_t>(x * 16 + y);
    picture->TakeGraphic(std::move(bitmap));
    TImageStruct r;
    r.TopLeft = {0, 8, 0};
    r.BottomRight = {16, 0, 0};
    r.Corners = {TCood{0, 0, 0}, TCood{16, 0, 0}, TCood{16, 8, 0}, TCood{0, 8, 0}};
    r.Angle = 0.4;
    r.FileName = "p.bmp";
    auto image = TWexImage::Create(TDataProps{0, 0, 1, 1, 0, 0}, std::move(picture), r, false);
    ASSERT_TRUE(image->Bitmap);
    TMemoryStream s;
    ASSERT_TRUE(image->WriteToStream(&s, 0));
    const std::string bytes(s.Memory(), static_cast<std::size_t>(s.GetSize()));
    // The working bitmap's block: code 3 and a gzip member with the fixed header.
    EXPECT_NE(bytes.find(std::string("\x03\x1F\x8B\x08\x00", 5)), std::string::npos);
    s.SetPosition(0);
    std::int32_t max = 0;
    auto back = ReadFigureRecord(&s, ftImage, 7, max, true);
    ASSERT_NE(back, nullptr);
    const auto* b = static_cast<TWexImage*>(back.get());
    ASSERT_TRUE(b->Bitmap);
    // The record must be consumed to its last byte, with nothing that was written left unread.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(b->Bitmap->GetWidth(), image->Bitmap->GetWidth());
    ASSERT_EQ(b->Bitmap->GetHeight(), image->Bitmap->GetHeight());
    EXPECT_EQ(b->PixelFormat, image->PixelFormat);
    TMemoryStream original, read;
    image->Bitmap->SaveToStream(&original);
    b->Bitmap->SaveToStream(&read);
    // Deflate loses nothing, so the two BMP images must match byte for byte, headers and color
    // table included.
    EXPECT_EQ(std::string(read.Memory(), static_cast<std::size_t>(read.GetSize())),
              std::string(original.Memory(), static_cast<std::size_t>(original.GetSize())));
}

}  // namespace
}  // namespace tallis
