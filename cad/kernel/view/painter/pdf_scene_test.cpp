// The reference scene drawn through the QPainter back end into a PDF and rasterised by
// pdftoppm agrees with the raster back end's image within a small tolerance.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "cad/kernel/view/reference_scene_testing.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/png_testing.h"
#include "platform/qt/painter_device.h"

namespace {

using cad::kernel::view::testing::DrawReferenceScene;
using cad::kernel::view::testing::kSceneHeight;
using cad::kernel::view::testing::kSceneWidth;
using platform::gdi::testing::RgbImage;

// A binary PPM as pdftoppm writes it.
bool ReadPpm(const std::string& path, RgbImage* image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image->width >> image->height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || image->width <= 0 || image->height <= 0) return false;
    image->rgb.resize(static_cast<std::size_t>(image->width) * image->height * 3);
    in.read(reinterpret_cast<char*>(image->rgb.data()), static_cast<std::streamsize>(image->rgb.size()));
    return static_cast<bool>(in);
}

TEST(PdfScene, PainterBackEndMatchesTheRasterBackEnd) {
    const std::string dir = std::string(VT_BINARY_DIR) + "/pdf_scene";
    std::system(("mkdir -p '" + dir + "'").c_str());
    const std::string pdf = dir + "/scene.pdf";
    {
        // One point per device pixel: 72 dpi.
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(kSceneWidth, kSceneHeight), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // A display DC, so the layer makes the same choices as on the raster back end (a
        // printer would fill opaque where the display blends).
        HDC dc = platform::qt::CreatePainterDC(&painter, kSceneWidth, kSceneHeight, 72, DT_RASDISPLAY, OBJ_DC);
        ASSERT_NE(dc, nullptr);
        CQoGdi gdi;
        ASSERT_EQ(gdi.Begin(dc, 0), 1);
        DrawReferenceScene(gdi, dc);
        gdi.End();
        DeleteDC(dc);
    }
    const std::string base = dir + "/scene";
    ASSERT_EQ(std::system(("pdftoppm -r 72 -singlefile '" + pdf + "' '" + base + "'").c_str()), 0);
    RgbImage pdfImage;
    ASSERT_TRUE(ReadPpm(base + ".ppm", &pdfImage));
    ASSERT_EQ(pdfImage.width, kSceneWidth);
    ASSERT_EQ(pdfImage.height, kSceneHeight);

    platform::gdi::testing::DibDc d(kSceneWidth, kSceneHeight);
    CQoGdi gdi;
    gdi.Begin(d.dc, 0);
    DrawReferenceScene(gdi, d.dc);
    gdi.End();
    const RgbImage raster = platform::gdi::testing::FromBgrx(d.bits, kSceneWidth, kSceneHeight);

    // Each pixel is ink or paper (every channel above 200); pdftoppm smooths edges, so a
    // pixel agrees when the PDF has the same kind of pixel at it or one pixel beside it, and
    // an ink pixel's colour must be near one of those.
    auto at = [](const RgbImage& im, int x, int y, int c) {
        return static_cast<int>(im.rgb[(static_cast<std::size_t>(y) * im.width + x) * 3 + c]);
    };
    auto paper = [&](const RgbImage& im, int x, int y) {
        return at(im, x, y, 0) > 200 && at(im, x, y, 1) > 200 && at(im, x, y, 2) > 200;
    };
    auto same = [&](int x, int y, int px, int py) {
        if (px < 0 || py < 0 || px >= kSceneWidth || py >= kSceneHeight) return false;
        if (paper(raster, x, y)) return paper(pdfImage, px, py);
        if (paper(pdfImage, px, py)) return false;
        for (int c = 0; c < 3; ++c)
            if (std::abs(at(raster, x, y, c) - at(pdfImage, px, py, c)) > 160) return false;
        return true;
    };
    int differ = 0, inked = 0;
    for (int y = 0; y < kSceneHeight; ++y)
        for (int x = 0; x < kSceneWidth; ++x) {
            if (!paper(raster, x, y)) ++inked;
            bool ok = false;
            for (int dy = -1; dy <= 1 && !ok; ++dy)
                for (int dx = -1; dx <= 1 && !ok; ++dx) ok = same(x, y, x + dx, y + dy);
            differ += !ok;
        }
    RecordProperty("differing_pixels", differ);
    std::printf("differing pixels: %d of %d inked\n", differ, inked);
    EXPECT_GT(inked, 20000);
    EXPECT_LT(differ, inked / 50);  // under 2% of the inked pixels
    if (differ >= inked / 50) platform::gdi::testing::WritePng(dir + "/raster.png", raster);
}

}  // namespace
