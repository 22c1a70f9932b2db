/*
 * Saves, loads and converts small bitmaps through the exported qo functions, then checks return
 * codes, header fields and pixels. The ImageIo tests share a scratch folder and the process-wide
 * build switches of the wrapper libraries and zlib, which TearDown puts back. A test that takes a
 * wrapper library away calls qoImageCanHandle with a null name before it expects the change to
 * show. Several tests run ImageMagick, tiffcp, Ghostscript or exiftool to make input or to read a
 * result independently, so those tools must be installed.
 */
#include "cad/kernel/image/image_io.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cad/kernel/image/dip_file.h"
#include "cad/kernel/image/image_libraries.h"
#include "cad/kernel/image/image_testing.h"
#include "cad/kernel/util/zlib_binding.h"
#include "platform/files/files.h"
#include "platform/win/system/global_memory.h"

namespace {

using namespace cad::image;
using namespace cad::image::testing;
using platform::files::TestFolder;

// Every wrapper library back as it was after each test.
class ImageIo : public ::testing::Test {
protected:
    // gtest runs this even after a failed ASSERT, so a test that stops early cannot leave a
    // library missing for the next one. The builds go back first and the null-name call comes
    // last, so that the next use binds against complete libraries.
    void TearDown() override {
        for (const char* lib : {"LibJPEG.DLL", "LibTIFF.DLL", "LibPNG.DLL"})
            SetImageLibraryBuildForTesting(lib, ImageLibraryBuild::Complete);
        cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Complete);
        qoImageCanHandle(nullptr, nullptr);
    }
    TestFolder folder_{"imageio"};
    std::string Path(const char* name) const { return folder_.path() + "/" + name; }
};

// The rows pin down how a name is read: letter case is ignored, a "!3" after the extension is
// dropped, the last extension decides ("a.jpg.txt" is unknown), and a bare "tiff" counts as an
// extension. ".DIB" answers 1 where "b.bmp" answers 3 with the same code 10, which agrees with the
// 900 that saving to a.dib gives in SaveRefusalsAndMissingEntries.
TEST_F(ImageIo, FormatsByExtension) {
    struct Case {
        const char* name;
        int bits, code;
    } cases[] = {
        {"photo.JPEG!3", 3, 20}, {"a.jpg", 3, 20}, {"scan.tif!2", 3, 30}, {"x.TIFF", 3, 30},
        {"p.png", 3, 40},        {".DIB", 1, 10},  {"b.bmp", 3, 10},      {"z.Dip", 3, 91},
        {"tiff", 3, 30},         {"a.gif", 0, 0},  {"a.jpg.txt", 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the 0 expected for an unknown extension must have been written by
        // the call.
        int code = -1;
        EXPECT_EQ(qoImageCanHandle(c.name, &code), c.bits) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    int code = 7;
    EXPECT_EQ(qoImageCanHandle("", &code), 0);
    EXPECT_EQ(code, 7);  // untouched
    EXPECT_EQ(qoImageCanHandle("a.png", nullptr), 3);

    // A missing library makes its format unknown; after it comes back it is tried again.
    SetImageLibraryBuildForTesting("LibJPEG.DLL", ImageLibraryBuild::Missing);
    // A format that has already been bound stays bound, so the switch shows only after this call.
    // The way back needs no such call: the next question simply tries the library again.
    qoImageCanHandle(nullptr, nullptr);
    EXPECT_EQ(qoImageCanHandle("photo.JPEG!3", &code), 0);
    EXPECT_EQ(code, 0);
    SetImageLibraryBuildForTesting("LibJPEG.DLL", ImageLibraryBuild::Complete);
    EXPECT_EQ(qoImageCanHandle("photo.JPEG!3", &code), 3);
    // No null-name call follows here; the zlib switch is expected to show at the very next
    // question.
    cad::util::SetZlibBuildForTesting(cad::util::ZlibBuild::Missing);
    EXPECT_EQ(qoImageCanHandle("z.dip", &code), 0);
    EXPECT_EQ(code, 0);
}

// The default 31 x 17 size is odd on purpose of padding: a 24-bit row has 93 bytes of pixels in a
// 96-byte line, so code that mixes up the two shears the picture. Detach hands the bitmap to the
// caller, who deletes it.
HBITMAP Pattern(int bits, int w = 31, int h = 17) {
    CQoDIB dib;
    dib.CreateNewDIB(bits, w, h, 0);
    DrawPattern(dib);
    return static_cast<HBITMAP>(dib.Detach());
}

TEST_F(ImageIo, EveryFormatSavesAndLoadsBack) {
    struct Case {
        const char* name;
        int format;
        double tolerance;  // mean difference of a channel; JPEG is lossy
    } cases[] = {{"a.bmp", 10, 0}, {"a.png", 40, 0}, {"a.tif", 30, 0}, {"a.jpg", 20, 12},
                 {"a.dip", 91, 0}};
    HBITMAP source = Pattern(24);
    CQoDIB original;
    original.AttachBitmap(source, 0);
    for (const Case& c : cases) {
        // The -1 values cannot pass for a real answer, so the checks on format below hold only if
        // the calls fill it in from the file name.
        tImageSaveInfo save{-1, -1};
        EXPECT_EQ(qoImageSave(Path(c.name).c_str(), source, &save), 0) << c.name;
        EXPECT_EQ(save.format, c.format);
        tImageLoadInfo load{-1, 0, 0, -1};
        HBITMAP back = qoImageLoad(Path(c.name).c_str(), &load);
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(load.format, c.format);
        EXPECT_EQ(load.result, 0);
        CQoDIB read;
        read.AttachBitmap(back, 0);
        ASSERT_EQ(read.GetWidth(), 31);
        // Only the size of the height is checked, since its sign tells the row order and may
        // differ between loaders.
        ASSERT_EQ(std::abs(read.GetHeight()), 17);
        // Sums absolute differences over 31 * 17 * 3 = 1581 channel values. No term is negative,
        // so a tolerance of 0 demands that every value match, while 12 lets a JPEG differ by 18972
        // in total.
        double sum = 0;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 31; ++x) {
                RGBQUAD a = read.GetPixel(x, y), b = original.GetPixel(x, y);
                sum += std::abs(a.rgbRed - b.rgbRed) + std::abs(a.rgbGreen - b.rgbGreen) +
                       std::abs(a.rgbBlue - b.rgbBlue);
            }
        EXPECT_LE(sum / (31 * 17 * 3), c.tolerance) << c.name;
        // An attached bitmap outlives DestroyDIB, so the handle still has to be deleted, and only
        // after the object has let go of it.
        read.DestroyDIB();
        DeleteBitmap(back);
    }
    original.DestroyDIB();
    DeleteBitmap(source);
}

// Tells the refusals apart: 900 when no saver or loader can be had for the format, 800 for a null
// bitmap, 1006 when the target folder does not exist. The last is tried with both PNG and BMP, as
// only PNG goes through a wrapper library.
TEST_F(ImageIo, SaveRefusalsAndMissingEntries) {
    HBITMAP source = Pattern(8);
    tImageSaveInfo info{};
    EXPECT_EQ(qoImageSave(Path("a.dib").c_str(), source, &info), 900);
    EXPECT_EQ(info.result, 900);
    EXPECT_FALSE(platform::files::FileExists(Path("a.dib")));
    EXPECT_EQ(qoImageSave(Path("a.png").c_str(), nullptr, &info), 800);
    EXPECT_EQ(qoImageSave(Path("none/a.png").c_str(), source, &info), 1006);
    EXPECT_EQ(qoImageSave(Path("none/a.bmp").c_str(), source, &info), 1006);
    // This build still gives a handle but answers null for each entry, so it reaches the failure
    // after loading; the Missing build further down fails at loading itself. Both must end in the
    // same 900.
    SetImageLibraryBuildForTesting("LibPNG.DLL", ImageLibraryBuild::WithoutEntries);
    qoImageCanHandle(nullptr, nullptr);
    EXPECT_EQ(qoImageSave(Path("a.png").c_str(), source, &info), 900);
    tImageLoadInfo load{};
    WriteFile(Path("b.png"), "not read");
    EXPECT_EQ(qoImageLoad(Path("b.png").c_str(), &load), nullptr);
    EXPECT_EQ(load.result, 900);
    SetImageLibraryBuildForTesting("LibPNG.DLL", ImageLibraryBuild::Missing);
    qoImageCanHandle(nullptr, nullptr);
    EXPECT_EQ(qoImageSave(Path("a.png").c_str(), source, &info), 900);
    EXPECT_EQ(qoImageLoad(Path("b.png").c_str(), &load), nullptr);
    EXPECT_EQ(load.result, 900);
    EXPECT_EQ(load.format, 0);
    DeleteBitmap(source);
}

// A damaged file of each kind: the decoder's error comes back as 900, not as a crash.
TEST_F(ImageIo, DecoderErrorsGive900) {
    HBITMAP source = Pattern(24);
    for (const char* name : {"d.jpg", "d.png", "d.tif"}) {
        ASSERT_EQ(qoImageSave(Path(name).c_str(), source, nullptr), 0);
        // Eight bytes span the whole PNG signature and the whole TIFF header, so the file still
        // passes as its kind and the damage is met only while decoding.
        std::string bytes = ReadFile(Path(name));
        // Keep the signature, spoil what follows it.
        for (std::size_t i = 8; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
        WriteFile(Path(name), bytes);
        tImageLoadInfo info{};
        EXPECT_EQ(qoImageLoad(Path(name).c_str(), &info), nullptr) << name;
        EXPECT_EQ(info.result, 900) << name;
    }
    tImageLoadInfo info{};
    EXPECT_EQ(qoImageLoad(Path("missing.jpg").c_str(), &info), nullptr);
    EXPECT_NE(info.result, 0);
    DeleteBitmap(source);
}

// Pages count from 1, and page 0 takes the first one. The differing widths, 20 and 30, show which
// page was really decoded.
TEST_F(ImageIo, TiffPagesByNumber) {
    // Two pages of different sizes joined by tiffcp.
    ASSERT_TRUE(RunTool("convert -size 20x10 xc:white -fill black -draw 'point 1,1' " + Path("p1.tif")));
    ASSERT_TRUE(RunTool("convert -size 30x15 xc:red " + Path("p2.tif")));
    ASSERT_TRUE(RunTool("tiffcp " + Path("p1.tif") + " " + Path("p2.tif") + " " + Path("scan.tif")));
    struct Case {
        std::string path;
        int page;
        int width;  // 0: no page
        int pages;
    } cases[] = {
        {Path("scan.tif"), 0, 20, 2},
        {Path("scan.tif"), 2, 30, 2},
        {Path("scan.tif!2"), 0, 30, 2},
        {Path("scan.tif!1"), 2, 20, 2},  // the path's own page wins
        {Path("scan.tif!5"), 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The page asked for goes in here; the page count and the result start at -1 so that stale
        // values cannot satisfy the checks.
        tImageLoadInfo info{0, c.page, -1, -1};
        HBITMAP bitmap = qoImageLoad(c.path.c_str(), &info);
        if (c.width == 0) {
            EXPECT_EQ(bitmap, nullptr);
            EXPECT_EQ(info.result, 4) << c.path;
            continue;
        }
        ASSERT_NE(bitmap, nullptr) << c.path;
        EXPECT_EQ(info.pageCount, c.pages);
        DibSectionView view;
        GetDibSection(bitmap, &view);
        EXPECT_EQ(view.header.biWidth, c.width) << c.path << " " << c.page;
        DeleteBitmap(bitmap);
    }
}

TEST_F(ImageIo, GroupFourScanOfAnA0Sheet) {
    ASSERT_TRUE(MakeA0Scan(folder_.path(), Path("a0.tif")));
    tImageLoadInfo info{};
    HBITMAP bitmap = qoImageLoad(Path("a0.tif").c_str(), &info);
    ASSERT_NE(bitmap, nullptr);
    CQoDIB scan;
    scan.AttachBitmap(bitmap, 0);
    EXPECT_EQ(scan.GetBitCount(), 1);
    // The page is 2384 x 3370 points, and 400 / 72 pixels a point makes that 13244.4 x 18722.2,
    // cut to whole pixels. The density is 400 / 0.0254 = 15748 pixels per metre.
    EXPECT_EQ(scan.GetWidth(), 13244);
    EXPECT_EQ(scan.GetHeight(), 18722);
    EXPECT_EQ(scan.GetBitmapInfoHeader()->biXPelsPerMeter, 15748);  // 400 dpi
    EXPECT_EQ(scan.IsMonoTone(), 1);
    // Black (index 0) on the grid lines, white between them: the vertical line i at
    // x = 100 + 80 i points, 400 / 72 pixels a point; y counts from the top.
    auto px = [](double points) { return static_cast<int>(points * 400 / 72); };
    int bottomRow = 18722 - 1 - px(540);  // between two horizontal lines
    EXPECT_EQ(scan.GetPixel(px(180), bottomRow).rgbReserved, 0);
    EXPECT_EQ(scan.GetPixel(px(220), bottomRow).rgbReserved, 1);
    scan.DestroyDIB();
    DeleteBitmap(bitmap);
}

// Checks that four-channel JPEG data comes back as ordinary RGB; the margin of 12 allows for lossy
// coding and the trip through CMYK.
TEST_F(ImageIo, CmykJpegAndJfifDensity) {
    ASSERT_TRUE(RunTool("convert -size 16x8 xc:'rgb(200,30,40)' -colorspace CMYK -density 150 -units PixelsPerInch " +
                        Path("cmyk.jpg")));
    tImageLoadInfo info{};
    HBITMAP bitmap = qoImageLoad(Path("cmyk.jpg").c_str(), &info);
    ASSERT_NE(bitmap, nullptr);
    CQoDIB dib;
    dib.AttachBitmap(bitmap, 0);
    RGBQUAD c = dib.GetPixel(5, 5);
    EXPECT_NEAR(c.rgbRed, 200, 12);
    EXPECT_NEAR(c.rgbGreen, 30, 12);
    EXPECT_NEAR(c.rgbBlue, 40, 12);
    dib.DestroyDIB();

    // "DPI=" reaches the DIB (300 dpi: 11811 pixels per metre) and the file's density.
    BITMAPINFO* packed = qoImageDDBToDIB(bitmap, 0, nullptr, 0xFFFFFFFF, 300);
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->bmiHeader.biXPelsPerMeter, 11811);
    EXPECT_EQ(packed->bmiHeader.biYPelsPerMeter, 11811);
    platform::win::GlobalFree(packed);
    std::string plan = Path("plan.jpg");
    // Options belong to the call and not to the file name, so exiftool finds the result under the
    // plain path.
    EXPECT_EQ(qoImageSave((plan + "!DPI=300").c_str(), bitmap, nullptr), 0);
    EXPECT_EQ(Output("exiftool -s3 -XResolution -YResolution -ResolutionUnit " + plan), "300\n300\ninches\n");
    // The option is read whatever its letter case, after a space and up to the comma. The space
    // matters to C++ as well: a hex escape swallows all hex digits that follow, so "\x01d" would
    // be the single byte 0x1D.
    EXPECT_EQ(qoImageSave((plan + "\x01 dpi=72,other").c_str(), bitmap, nullptr), 0);
    EXPECT_EQ(Output("exiftool -s3 -XResolution " + plan), "72\n");
    DeleteBitmap(bitmap);
}

TEST_F(ImageIo, PackedDibConversions) {
    HBITMAP pattern = Pattern(8);
    // The second argument picks the compression: 0 gives plain rows and 1 and 2 the run-length
    // codes tested below. Other values such as 3 are refused with null.
    EXPECT_EQ(qoImageDDBToDIB(pattern, 3, nullptr, 0, 0), nullptr);
    DeleteObject(pattern);
    struct Case {
        int bits;
        unsigned flags;
        int outBits;
    } cases[] = {{8, 24, 24}, {4, 24, 24}, {15, 24, 24}, {16, 24, 24}, {32, 24, 24},
                 {1, 24, 1},  {8, 0x10018, 8}, {24, 24, 24}, {8, 0, 8}};
    for (const Case& c : cases) {
        CQoDIB dib;
        dib.CreateNewDIB(c.bits, 5, 3, 0);
        dib.sSetPixel(1, 0, Quad(0, 0, 0, 0));  // black in the top row
        HBITMAP bitmap = dib.GetBitmapHandle();
        BITMAPINFO* packed = qoImageDDBToDIB(bitmap, 0, nullptr, c.flags, 0);
        ASSERT_NE(packed, nullptr) << c.bits;
        EXPECT_EQ(packed->bmiHeader.biBitCount, c.outBits) << c.bits << " " << c.flags;
        EXPECT_EQ(packed->bmiHeader.biCompression, 0u);
        // Only converted pictures have this layout; a DIB that was 24-bit already is left out of
        // the check. There is no colour table, so pixels start right after the 40-byte header, and
        // bytes 3 to 5 are the black pixel at x = 1.
        if (c.outBits == 24 && c.bits != 24) {
            // Rows from the top of the picture, bytes red, green, blue.
            const auto* rgb = reinterpret_cast<const std::uint8_t*>(packed) + 40;
            EXPECT_EQ(rgb[3] | rgb[4] | rgb[5], 0) << c.bits;
            EXPECT_EQ(rgb[0], 255);
            EXPECT_EQ(packed->bmiHeader.biHeight, 3);
        }
        // And back: a section with the packed DIB's pixels.
        HBITMAP back = qoImageDIBToDDB(packed);
        ASSERT_NE(back, nullptr);
        CQoDIB read;
        read.AttachBitmap(back, 0);
        EXPECT_EQ(read.GetBitCount(), c.outBits);
        read.DestroyDIB();
        DeleteBitmap(back);
        platform::win::GlobalFree(packed);
    }
    EXPECT_EQ(qoImageDIBToDDB(nullptr), nullptr);
    // A block shorter than its header says is refused.
    auto* small = static_cast<BITMAPINFO*>(platform::win::GlobalAlloc(platform::win::GPTR, 48));
    small->bmiHeader = BITMAPINFOHEADER{40, 100, 100, 1, 24, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(qoImageDIBToDDB(small), nullptr);
    platform::win::GlobalFree(small);
}

// Compressions 1 and 2 are the Windows codes BI_RLE8 and BI_RLE4. A run's length is one byte, so
// the 300-pixel width makes a long even stretch need more than one run.
TEST_F(ImageIo, RunLengthCodedDibsReadBack) {
    struct Case {
        int bits, compression;
    } cases[] = {{8, 1}, {4, 2}};
    for (const Case& c : cases) {
        CQoDIB dib;
        dib.CreateNewDIB(c.bits, 300, 7, 1);  // runs longer than 255 pixels too
        DrawScene(dib);
        BITMAPINFO* packed = qoImageDDBToDIB(dib.GetBitmapHandle(), c.compression, nullptr, 0, 0);
        ASSERT_NE(packed, nullptr);
        EXPECT_EQ(packed->bmiHeader.biCompression, static_cast<unsigned>(c.compression));
        // The bound is the unpacked size: 300 * 7 = 2100 bytes at 8 bits, and 152 * 7 = 1064 at 4
        // bits, where a row of 150 bytes is padded to 152.
        EXPECT_LT(packed->bmiHeader.biSizeImage, dib.GetLineBytes() * 7);
        std::string path = Path("rle.bmp");
        ASSERT_EQ(qoWriteBmpFile(packed, path.c_str()), 1);
        platform::win::GlobalFree(packed);
        CQoDIB back;
        ASSERT_EQ(back.LoadFromFile(path.c_str(), nullptr), 0) << c.bits;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(back.GetPixel(x, y).rgbReserved, dib.GetPixel(x, y).rgbReserved) << c.bits;
        // ImageMagick reads the codes as the same picture.
        platform::imaging::DibView view{dib.GetBitmapInfoHeader(), dib.GetBitmapInfo()->bmiColors,
                                        dib.GetPixelBits()};
        ASSERT_EQ(platform::imaging::EncodePng(view, Path("rle.png"), nullptr), 0);
        // The AE metric counts differing pixels. compare prints it on the error stream, which is
        // why that is joined to the output.
        EXPECT_EQ(Output("compare -metric AE " + path + " " + Path("rle.png") + " null: 2>&1"), "0");
    }
    CQoDIB deep;
    deep.CreateNewDIB(24, 4, 4, 0);
    // Run-length codes hold palette indices, so a 24-bit picture has no such form and null comes
    // back.
    EXPECT_EQ(qoImageDDBToDIB(deep.GetBitmapHandle(), 1, nullptr, 0, 0), nullptr);
    EXPECT_EQ(qoImageDDBToDIB(deep.GetBitmapHandle(), 2, nullptr, 0, 0), nullptr);
}

// The result carries red in bits 16 to 23 and blue in the low byte, the reverse of a COLORREF. The
// table is not a plain shift by three, which would turn 1 into 8 and 30 into 240.
TEST(QoRgb555ToRgb, FieldsExpandThroughTheTable) {
    EXPECT_EQ(qoRgb555ToRgb(0), 0u);
    EXPECT_EQ(qoRgb555ToRgb(0x7FFF), 0xFFFFFFu & 0xFFFFFF);
    EXPECT_EQ(qoRgb555ToRgb(0x0421), 0x101010u);                // 1, 1, 1 -> 16, 16, 16, 0
    EXPECT_EQ(qoRgb555ToRgb(0x0001), 16u);                      // blue 1 -> 16
    EXPECT_EQ(qoRgb555ToRgb(0x001E), 248u);                     // blue 30 -> 248
    EXPECT_EQ(qoRgb555ToRgb(0x0020), 16u << 8);                 // green 1
    EXPECT_EQ(qoRgb555ToRgb(0x7C00), 255u << 16);               // red 31 -> 255
}

// GIF is unknown to qoImageCanHandle but loads through this function. The bad file keeps a valid
// GIF signature, so its failure comes from the contents, and a missing file gives null too.
TEST(QoLoadPicture, ReadsAnyKindThePictureLoaderKnows) {
    TestFolder folder("picture");
    std::string gif = folder.path() + "/a.gif";
    ASSERT_TRUE(RunTool("convert -size 7x5 xc:blue " + gif));
    HBITMAP bitmap = qoLoadPicture(gif.c_str());
    ASSERT_NE(bitmap, nullptr);
    CQoDIB dib;
    dib.AttachBitmap(bitmap, 0);
    EXPECT_EQ(dib.GetWidth(), 7);
    EXPECT_EQ(dib.GetPixel(3, 3).rgbBlue, 255);
    EXPECT_EQ(dib.GetPixel(3, 3).rgbRed, 0);
    dib.DestroyDIB();
    DeleteBitmap(bitmap);
    WriteFile(folder.path() + "/bad.gif", "GIF89a garbage");
    EXPECT_EQ(qoLoadPicture((folder.path() + "/bad.gif").c_str()), nullptr);
    EXPECT_EQ(qoLoadPicture((folder.path() + "/none.gif").c_str()), nullptr);
}

}  // namespace
