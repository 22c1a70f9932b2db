// A list page as the inspection program prints it, against golden images: once on the
// raster back end, once printed to PDF and rasterised by pdftoppm. VT_UPDATE_GOLDEN=1
// rewrites the images (look at them before committing).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/gdi/device.h"
#include "platform/gdi/png_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"
#include "platform/vcl/printers.h"

using namespace platform::vcl;
using platform::gdi::testing::RgbImage;

namespace {

// The raster test takes its size and resolution from this; the pdftoppm command of the PDF test
// has its own 100, which has to be changed along with it.
constexpr int kDpi = 100;

// Character-grid units: 1/10 inch across, 1/6 inch down.
void DrawListPage(TExtCanvas& c) {
    // Both tests draw this page, so a change here calls for new versions of both golden images.
    c.SetUnits(1);
    c.ResetAttributes();
    TDblPoint size;
    auto text = [&](std::vector<double> v, const std::string& s) { c.TextOut(v, size, s); };
    text({4, 2}, "エラーリスト　（検査結果）");
    text({100, 2, 2}, "1 / 1");
    const std::uint32_t patterns[] = {0xFFFFFFFF, 0xFF00FF00, 0xF0F0F0F0, 0xFE38FE38, 0xF888F888, 0xFFF0F0F0};
    for (int i = 0; i < 6; ++i)
        for (int w = 0; w < 3; ++w) {
            // Six patterns across and three pen widths, 1, 3 and 5, down. Column i starts at 4 +
            // 16 * i and is 14 units long, so the last one runs from 84 to 98.
            c.SetPen(0, 1 + 2 * w, R2_COPYPEN, patterns[i]);
            c.Line(4 + 16 * i, 4 + w, 18 + 16 * i, 4 + w);
        }
    c.SetPen(0, 1, R2_COPYPEN, 0xFFFFFFFF);
    // Eleven rules bound ten rows from 8 to 18. Row r lies between 8 + r and 9 + r, and its texts
    // are placed at 9 + r.
    for (int row = 0; row <= 10; ++row) c.Line(4, 8 + row, 100, 8 + row);
    for (int col : {4, 20, 60, 100}) c.Line(col, 8, col, 18);
    for (int row = 0; row < 10; ++row) {
        text({5, 9 + double(row)}, std::to_string(row + 1));
        text({20, 9 + double(row), 40, 1}, "ＧＲＯＵＰ情報");
        text({60, 9 + double(row), 40, 4}, "配置図");
    }
    c.SetPen(0x0000C0, 3, R2_COPYPEN, 0xFF00FF00);
    c.Circle(12, 24, 4);
    c.SetPen(0, 2, R2_COPYPEN, 0xFFFFFFFF);
    c.Arc(28, 24, 4, 0, 1.5 * std::numbers::pi);
    c.SetFill(0xC0C0C0, bsSolid);
    c.Ellipse(44, 24, 6, 3, 0.4);
    c.SetFill(0, bsClear);
    const TDblPoint bezier[] = {{54, 28}, {58, 19}, {64, 30}, {70, 20}};
    c.SetPen(0xC00000, 3, R2_COPYPEN, 0xFE38FE38);
    c.PolyBezier(bezier);
    const TDblPoint spline[] = {{74, 26}, {78, 21}, {84, 28}, {90, 22}, {96, 27}};
    c.SetPen(0, 1, R2_COPYPEN, 0xF0F0F0F0);
    c.Spline(spline);
    c.Markers = {"002001050000001002020001002"};
    c.SelectMarker(0, 0, 2, 1, 0x00A000, 0xFFFFFF);
    c.DrawMarker(10, 31);
    c.DrawMarker(16, 31);
    const std::string stacked = "12.5+0.312.5        -0.1    +0.3";
    text({24, 31, 0x90}, stacked);
    // The mode is kept on the canvas, so it is switched on for this one text and put back at once.
    c.LiterMode = 1;
    text({50, 31}, "容量 10 l");
    c.LiterMode = 0;
}

std::string Golden(const char* name) {
    return (std::filesystem::path(VT_TESTDATA_DIR) / name).string();
}

// With VT_UPDATE_GOLDEN set to any value the image is written and nothing is compared, so such a
// run passes whatever was drawn. A failed ASSERT leaves just this function, and the calling test
// goes on.
void CompareOrUpdate(const RgbImage& image, const char* name) {
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::gdi::testing::WritePng(Golden(name), image));
        return;
    }
    RgbImage golden;
    ASSERT_TRUE(platform::gdi::testing::ReadPng(Golden(name), &golden)) << name;
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    std::size_t differ = 0;
    // The size checks above make the index valid for both images. Bytes are counted, not pixels: a
    // pixel that differs in all three channels adds 3.
    for (std::size_t i = 0; i < golden.rgb.size(); ++i) differ += golden.rgb[i] != image.rgb[i];
    EXPECT_EQ(differ, 0u) << name;
}

// A binary PPM (P6) as pdftoppm writes it.
bool ReadPpm(const std::string& path, RgbImage* image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> image->width >> image->height >> maxValue;
    // Takes the single white-space byte after the maximum value; left in place, it would shift the
    // pixels by one byte.
    in.get();
    if (magic != "P6" || maxValue != 255 || image->width <= 0 || image->height <= 0) return false;
    image->rgb.resize(static_cast<std::size_t>(image->width) * image->height * 3);
    in.read(reinterpret_cast<char*>(image->rgb.data()), static_cast<std::streamsize>(image->rgb.size()));
    return static_cast<bool>(in);
}

}  // namespace

TEST(ListPage, RasterBackEndMatchesItsGoldenImage) {
    // A4 landscape in tenths of a millimetre, 254 to the inch: 2970 * 100 / 254 rounds to 1169
    // pixels and 2100 * 100 / 254 to 827.
    const int w = static_cast<int>(std::lround(2970 * kDpi / 254.0)), h = static_cast<int>(std::lround(2100 * kDpi / 254.0));
    platform::gdi::Surface surface(w, h, 32, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) surface.Set(x, y, 0xFFFFFF);
    platform::gdi::DeviceDcOptions o;
    o.technology = DT_RASPRINTER;
    o.logPixels = kDpi;
    o.horzRes = o.physicalWidth = w;
    o.vertRes = o.physicalHeight = h;
    HDC dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
    {
        // The block ends both canvases before DeleteDC removes the context they draw on.
        TCanvas canvas(dc);
        TExtCanvas ext;
        ext.State = 2;
        ext.SetOutputCanvas(&canvas);
        DrawListPage(ext);
        ext.EndPrint();
    }
    DeleteDC(dc);
    CompareOrUpdate(platform::gdi::testing::FromBgrx(surface.Bits(), w, h), "list_page_raster.png");
}

TEST(ListPage, PdfPrintMatchesItsGoldenImage) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "list_page_pdf";
    std::filesystem::create_directories(dir);
    const std::string pdf = (dir / "page.pdf").string();
    Printer().OutputFile = pdf;
    DEVMODEA& mode = Printer().DevMode();
    mode.dmPrintQuality = 300;
    // The flag marks dmPrintQuality as valid. The printer object is shared, so the flag and the
    // output file are reset after printing.
    mode.dmFields |= DM_PRINTQUALITY;
    {
        TExtCanvas ext;
        ext.BeginPrint(0x44);
        DrawListPage(ext);
        ext.EndPrint();
    }
    mode.dmFields &= ~DWORD{DM_PRINTQUALITY};
    Printer().OutputFile.clear();
    const std::string ppm = (dir / "page").string();
    // With -singlefile the output name gets no page number, which is why page.ppm is read below.
    ASSERT_EQ(std::system(("pdftoppm -r 100 -singlefile '" + pdf + "' '" + ppm + "'").c_str()), 0);
    RgbImage image;
    ASSERT_TRUE(ReadPpm(ppm + ".ppm", &image));
    CompareOrUpdate(image, "list_page_pdf.png");
    // Not reached when an ASSERT above fails, so the PDF then stays in the temporary directory for
    // inspection.
    std::filesystem::remove_all(dir);
}
