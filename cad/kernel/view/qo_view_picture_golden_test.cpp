// Pictures of other programs drawn by a view, against golden images: a fax-coded scan of
// an A0 sheet at 400 dpi, a JPEG made by ImageMagick ("imagemagick_picture.jpg": convert
// -size 160x100 xc:white with a red rectangle, a blue circle and a green triangle, quality
// 90) turned by 30 degrees, and an enhanced metafile that LibreOffice exported from
// "libreoffice_drawing.svg" (soffice --headless --convert-to emf).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/kernel/image/image_io.h"
#include "cad/kernel/view/golden_image_testing.h"
#include "cad/kernel/view/qo_image_stretch.h"
#include "cad/kernel/view/qo_view.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/metafile.h"

namespace {

using cad::kernel::view::testing::ExpectMatchesGolden;
using platform::gdi::testing::DibDc;

// An A0 sheet (841 x 1189 mm) at 400 dpi, one bit a pixel, 0 black: a drawing frame, a
// title block, a grid of thin lines, diagonals and circles, as a scanned drawing shows.
class ScanPage {
public:
    static constexpr int kWidth = 13244, kHeight = 18724;
    ScanPage() : stride_((kWidth + 7) / 8), rows_(static_cast<std::size_t>(stride_) * kHeight, 0xFF) {
        const int margin = 400;
        Box(margin, margin, kWidth - margin, kHeight - margin, 24);
        Box(kWidth - margin - 5000, kHeight - margin - 2000, kWidth - margin, kHeight - margin, 16);
        for (int y = kHeight - margin - 2000; y < kHeight - margin; y += 400)
            Box(kWidth - margin - 5000, y, kWidth - margin, y + 4, 4);
        for (int x = margin + 1000; x < kWidth - margin; x += 1000) Box(x, margin, x + 3, kHeight - margin - 2200, 3);
        for (int y = margin + 1000; y < kHeight - margin - 2200; y += 1000) Box(margin, y, kWidth - margin, y + 3, 3);
        Line(margin, margin, kWidth - margin, kHeight - margin - 2200, 10);
        Line(kWidth - margin, margin, margin, kHeight - margin - 2200, 10);
        for (int r = 800; r <= 4000; r += 800) Circle(kWidth / 2, 7000, r, 8);
    }
    bool WriteG4(const std::string& path) const {
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        if (tif == nullptr) return false;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 400.0);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 400.0);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        bool ok = true;
        for (int y = 0; y < kHeight && ok; ++y)
            ok = TIFFWriteScanline(tif, const_cast<std::uint8_t*>(&rows_[static_cast<std::size_t>(y) * stride_]),
                                   static_cast<std::uint32_t>(y), 0) == 1;
        TIFFClose(tif);
        return ok;
    }

private:
    void Ink(int x, int y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        rows_[static_cast<std::size_t>(y) * stride_ + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
    void Fill(int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) Ink(x, y);
    }
    void Box(int x0, int y0, int x1, int y1, int t) {
        Fill(x0, y0, x1, y0 + t);
        Fill(x0, y1 - t, x1, y1);
        Fill(x0, y0, x0 + t, y1);
        Fill(x1 - t, y0, x1, y1);
    }
    void Line(int x0, int y0, int x1, int y1, int t) {
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) {
            const int x = x0 + static_cast<int>(static_cast<long long>(x1 - x0) * i / n);
            const int y = y0 + static_cast<int>(static_cast<long long>(y1 - y0) * i / n);
            Fill(x - t / 2, y - t / 2, x + t / 2, y + t / 2);
        }
    }
    void Circle(int cx, int cy, int r, int t) {
        for (int a = 0; a < 8 * r; ++a) {
            const double u = a * 3.14159265358979 * 2 / (8 * r);
            const int x = cx + static_cast<int>(r * std::cos(u)), y = cy + static_cast<int>(r * std::sin(u));
            Fill(x - t / 2, y - t / 2, x + t / 2, y + t / 2);
        }
    }
    int stride_;
    std::vector<std::uint8_t> rows_;
};

// A view of the device rectangle over the world area, drawing into a white image.
struct Sheet {
    CQoView view{DefaultFigServices().GetViewImages()};
    DibDc dc;
    Sheet(int width, int height, DRect area) : dc(width + 1, height + 1) {
        const RECT device{0, 0, width, height};
        EXPECT_EQ(view.SetArea(&device, &area, &area, 0), 1);
    }
    int Draw(long elem, double x, double y, double w, double h, void* picture, double angle, unsigned long flags = 0) {
        EXPECT_EQ(view.DrawBegin(dc.dc, 0), 1);
        // The picture element hands its colour 1, white here, as the transparent colour.
        const int r = view.DrawPicture(1, elem, x, y, w, h, -1, 0, flags, picture, angle, RGB(255, 255, 255), "");
        view.DrawEnd();
        return r;
    }
};

std::vector<BYTE> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ViewPictureGolden, AnA0ScanAt400DpiInG4) {
    const std::string path = std::string(VT_BINARY_DIR) + "/a0_scan_g4.tif";
    {
        ScanPage page;
        ASSERT_TRUE(page.WriteG4(path));
    }
    tImageLoadInfo info{};
    HBITMAP scan = qoImageLoad(path.c_str(), &info);
    std::remove(path.c_str());
    ASSERT_NE(scan, nullptr) << info.result;
    BITMAP bm{};
    ASSERT_NE(GetObjectA(scan, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, ScanPage::kWidth);
    EXPECT_EQ(bm.bmBitsPixel, 1);

    // The whole sheet in millimetres, 300 x 420 pixels.
    Sheet whole(300, 420, {{0, 0}, {300 * 1189.0 / 420, 1189}});
    ASSERT_EQ(whole.Draw(1, 0, 0, 841, 1189, scan, 0), 1);
    EXPECT_NE(whole.view.GetImageStretch()->Find(0x10000, QoStretchSourceKey(scan)), nullptr)
        << "drawn from the quarter-size copy";
    ExpectMatchesGolden(whole.dc.bits, whole.dc.width, whole.dc.height, "picture_a0_scan");

    // The title block's corner at about 2.9 pixels a millimetre: only the visible part of
    // the quarter copy is stretched.
    Sheet corner(200, 150, {{771, 10}, {841, 62.5}});
    ASSERT_EQ(corner.Draw(1, 0, 0, 841, 1189, scan, 0), 1);
    const tStrectchImage* entry = corner.view.GetImageStretch()->Find(1, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_LT(entry->rcSrc.right - entry->rcSrc.left, 1000) << "the visible part, not the whole quarter copy";
    ExpectMatchesGolden(corner.dc.bits, corner.dc.width, corner.dc.height, "picture_a0_scan_corner");
    DeleteObject(scan);
}

TEST(ViewPictureGolden, ARotatedJpeg) {
    tImageLoadInfo info{};
    HBITMAP jpeg = qoImageLoad((std::string(VT_TESTDATA_DIR) + "/imagemagick_picture.jpg").c_str(), &info);
    ASSERT_NE(jpeg, nullptr) << info.result;
    Sheet sheet(240, 200, {{0, 0}, {240, 200}});
    ASSERT_EQ(sheet.Draw(1, 120, 100, 160, 100, jpeg, 30, 1 | 4), 1);
    ExpectMatchesGolden(sheet.dc.bits, sheet.dc.width, sheet.dc.height, "picture_rotated_jpeg");
    // Turned at twice the size, the cached image stays at most 1.4 times the source.
    Sheet large(480, 400, {{0, 0}, {240, 200}});
    ASSERT_EQ(large.Draw(1, 120, 100, 160, 100, jpeg, 30, 1 | 4), 1);
    const tStrectchImage* entry = large.view.GetImageStretch()->Find(1, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Size.cx, 224);
    EXPECT_EQ(entry->Angle, 3000);
    ExpectMatchesGolden(large.dc.bits, large.dc.width, large.dc.height, "picture_rotated_jpeg_large");
    DeleteObject(jpeg);
}

TEST(ViewPictureGolden, AnEmfExportedByLibreOffice) {
    const std::vector<BYTE> bytes = ReadFile(std::string(VT_TESTDATA_DIR) + "/libreoffice_drawing.emf");
    ASSERT_FALSE(bytes.empty());
    HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    ASSERT_NE(emf, nullptr);
    Sheet sheet(320, 200, {{0, 0}, {80, 50}});
    ASSERT_EQ(sheet.Draw(1, 0, 0, 80, 50, emf, 0), 1);
    ExpectMatchesGolden(sheet.dc.bits, sheet.dc.width, sheet.dc.height, "picture_libreoffice_emf");
    // Turned, the device's world transform turns the metafile's drawing.
    Sheet turned(320, 260, {{-50, -40}, {90, 73.75}});
    ASSERT_EQ(turned.Draw(1, 20, 15, 80, 50, emf, 25, 1 | 4), 1);
    ExpectMatchesGolden(turned.dc.bits, turned.dc.width, turned.dc.height, "picture_libreoffice_emf_turned");
    DeleteEnhMetaFile(emf);
}
