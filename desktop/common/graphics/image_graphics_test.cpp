/*
 * Checks the TIFF preview graphic against files the tests write themselves into the TMPDIR
 * directory, with the kit's encoders or with the convert and tiffcp tools. A typical test loads a
 * file, checks what the load described, draws into a memory device and reads single pixels back.
 * IsImageLoaded tells a described image from a decoded one, so its checks are placed around the
 * draw that changes the answer. The last two tests go through the shared format register and
 * therefore call RegisterFormats first.
 */
#include "desktop/common/graphics/image_graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files/files.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/imaging/codecs.h"

namespace {

namespace imaging = platform::imaging;
using platform::gdi::testing::DibDc;

// TMPDIR must be set in the environment, since the result of getenv goes straight into a
// std::string.
std::string Temp(const std::string& name) {
    return std::string(std::getenv("TMPDIR")) + "/" + name;
}

// A 24-bit w x h image of one colour (blue, green, red bytes) written as TIFF.
std::string ColourTiff(const std::string& name, int w, int h, BYTE b, BYTE g, BYTE r) {
    imaging::RasterImage image;
    image.header = BITMAPINFOHEADER{40, w, h, 1, 24, 0, 0, 0, 0, 0, 0};
    // DIB rows are padded to a multiple of four bytes, so rows are addressed by this length and
    // not by 3 * w.
    const std::uint32_t line = imaging::DibLineBytes(w, 24);
    image.bits.assign(std::size_t{line} * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = &image.bits[std::size_t{line} * y + 3 * x];
            p[0] = b, p[1] = g, p[2] = r;
        }
    const std::string path = Temp(name);
    // The ASSERT macros need a function returning void, so a failed encode is recorded here and
    // the path is still returned.
    EXPECT_EQ(imaging::EncodeTiff({&image.header, nullptr, image.bits.data()}, path, nullptr),
              imaging::kCodecOk);
    return path;
}

// Returns the status of std::system, 0 for success. A tool that is not installed gives a non-zero
// status, which the callers assert on before they use its output.
int RunTool(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str());
}

TEST(ImagePreview, AOneImageTiffLoadsAtOnceAndDraws) {
    const std::string path = ColourTiff("red.tif", 60, 40, 0, 0, 255);
    TGraphicTIFF tiff;
    tiff.LoadFromFile(path);
    EXPECT_EQ(tiff.ImageCount(), 1);
    EXPECT_TRUE(tiff.IsImageLoaded(0));
    EXPECT_EQ(tiff.Width(), 60);
    EXPECT_EQ(tiff.Height(), 40);
    EXPECT_EQ(tiff.PixelFormatCode(), 6);
    EXPECT_TRUE(tiff.Raster());
    EXPECT_EQ(tiff.FileInfo().fileType, imaging::kImageTypeTiffLzw);
    DibDc out(30, 20);
    vcl::TCanvas canvas(out.dc);
    canvas.StretchDraw(RECT{0, 0, 30, 20}, &tiff);
    EXPECT_EQ(out.At(15, 10), RGB(255, 0, 0));
}

TEST(ImagePreview, APyramidIsDrawnFromTheLevelThatFitsAndOnlyThatLevelIsDecoded) {
    const std::string path = Temp("pyramid.tif");
    // The ptif: format writes the picture and then successive halvings as further images: 4000,
    // 2000, 1000, 500 pixels wide and so on.
    ASSERT_EQ(RunTool("convert -size 4000x3000 gradient:white-black ptif:" + path), 0);
    TGraphicTIFF tiff;
    tiff.LoadFromFile(path);
    // An assertion rather than an expectation, because the checks below rely on image 3 being
    // there.
    ASSERT_GE(tiff.ImageCount(), 4);
    EXPECT_EQ(tiff.Width(), 4000);
    EXPECT_EQ(tiff.Height(), 3000);
    for (int i = 0; i < tiff.ImageCount(); ++i) EXPECT_FALSE(tiff.IsImageLoaded(i));
    const RECT target{0, 0, 499, 374};
    EXPECT_EQ(tiff.ImageIndexFor(target), 3);
    const std::pair<RECT, int> levels[] = {{{0, 0, 4000, 3000}, 0},
                                           {{0, 0, 2000, 1500}, 0},
                                           {{0, 0, 1500, 1100}, 1},
                                           {{0, 0, 999, 749}, 2}};
    // The targets sit at the edges of the choice: 2000 x 1500, exactly half, still uses image 0,
    // while 999 x 749, just under a quarter, uses image 2. The target width labels a failing case.
    for (const auto& [rect, level] : levels)
        EXPECT_EQ(tiff.ImageIndexFor(rect), level) << rect.right;
    DibDc out(499, 374);
    vcl::TCanvas canvas(out.dc);
    canvas.StretchDraw(target, &tiff);
    // The index was asked for five times before this one draw, so the check also shows that
    // choosing an image decodes nothing.
    for (int i = 0; i < tiff.ImageCount(); ++i) EXPECT_EQ(tiff.IsImageLoaded(i), i == 3) << i;
    // The gradient runs from white at the top to black at the bottom.
    EXPECT_GT(GetGValue(out.At(250, 5)), 240);
    // Row 368 of 374 should come out near 255 * 6 / 374, about 4; the limit of 15 leaves room for
    // resampling.
    EXPECT_LT(GetGValue(out.At(250, 368)), 15);
}

TEST(ImagePreview, PagesOfAFileJoinedByTiffcpAreItsImages) {
    const std::string red = ColourTiff("page1.tif", 60, 40, 0, 0, 255);
    const std::string blue = ColourTiff("page2.tif", 60, 40, 255, 0, 0);
    const std::string both = Temp("pages.tif");
    // tiffcp keeps the order of its arguments, so the red page is image 0 and the blue one image
    // 1.
    ASSERT_EQ(RunTool("tiffcp " + red + " " + blue + " " + both), 0);
    TGraphicTIFF tiff;
    tiff.LoadFromFile(both);
    ASSERT_EQ(tiff.ImageCount(), 2);
    EXPECT_FALSE(tiff.IsImageLoaded(0));
    DibDc out(60, 40);
    vcl::TCanvas canvas(out.dc);
    canvas.StretchDraw(RECT{0, 0, 60, 40}, &tiff);
    EXPECT_EQ(out.At(30, 20), RGB(255, 0, 0));
    // A target under half the size takes the next image, as it would a smaller level.
    canvas.StretchDraw(RECT{0, 0, 10, 10}, &tiff);
    EXPECT_EQ(out.At(5, 5), RGB(0, 0, 255));
    EXPECT_TRUE(tiff.IsImageLoaded(1));
}

// A0 is 841 x 1189 mm, and 841 / 25.4 * 200 gives the 6622 pixels of the width. The file holds one
// image, so the load decodes it at once.
TEST(ImagePreview, AOneBitGroup4ScanOfA0Size) {
    // A0 at 200 dots per inch, white with a black frame 40 pixels wide.
    const int w = 6622, h = 9362;
    imaging::RasterImage scan;
    scan.header = BITMAPINFOHEADER{
        40, w, h, 1, 1, 0, 0, imaging::DpiToPelsPerMeter(200), imaging::DpiToPelsPerMeter(200),
        0,  0};
    const std::uint32_t line = imaging::DibLineBytes(w, 1);
    scan.bits.assign(std::size_t{line} * h, 0xFF);
    // Index 0 is black and 1 is white, so the 0xFF fill above is a white sheet and clearing a bit
    // draws a black pixel.
    scan.colours = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // The leftmost pixel of a byte is its highest bit: x = 10 clears 0x80 >> 2 = 0x20 in byte 1.
    // The frame is symmetrical, so the bottom-up row order makes no difference.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 40 || y < 40 || x >= w - 40 || y >= h - 40)
                scan.bits[std::size_t{line} * y + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    const std::string path = Temp("scan.tif");
    ASSERT_EQ(
        imaging::EncodeTiff({&scan.header, scan.colours.data(), scan.bits.data()}, path, nullptr),
        imaging::kCodecOk);
    TGraphicTIFF tiff;
    tiff.LoadFromFile(path);
    EXPECT_EQ(tiff.FileInfo().fileType, imaging::kImageTypeTiffFax);
    EXPECT_EQ(tiff.PixelFormatCode(), 1);
    EXPECT_EQ(tiff.Width(), w);
    DibDc out(500, 375);
    vcl::TCanvas canvas(out.dc);
    canvas.StretchDraw(RECT{0, 0, 500, 375}, &tiff);
    EXPECT_EQ(out.At(250, 187), RGB(255, 255, 255));
    // The frame becomes 40 * 500 / 6622, about 3 pixels wide, so x = 1 lies inside it.
    EXPECT_LT(GetGValue(out.At(1, 187)), 60);  // the frame survives the reduction
    // As a bitmap: one bit per pixel at the full size.
    vcl::TBitmap bitmap;
    // Goes through TCustomGraphic::AssignToBitmap, which keeps a one-bit picture at its natural
    // size; a colour one this tall would be reduced to 4096 pixels.
    bitmap.Assign(&tiff);
    EXPECT_EQ(bitmap.PixelFormat(), vcl::pf1bit);
    EXPECT_EQ(bitmap.Width(), w);
}

TEST(ImagePreview, FilesOfOtherKindsLeaveTheGraphicEmpty) {
    vcl::TBitmap bmp;
    bmp.SetSize(4, 4);
    const std::string path = Temp("not-a-tiff.tif");
    // The name says TIFF but the bytes are a bitmap, so the refusal has to come from the content.
    bmp.SaveToFile(path);
    TGraphicTIFF tiff;
    tiff.LoadFromFile(path);
    EXPECT_TRUE(tiff.GetEmpty());
    EXPECT_EQ(tiff.ImageCount(), 0);
    TGraphicIK5 any;  // accepts no type at all
    any.LoadFromFile(ColourTiff("any.tif", 4, 4, 0, 0, 0));
    EXPECT_TRUE(any.GetEmpty());
    TGraphicTIFF other;
    EXPECT_THROW(other.Assign(&tiff), vcl::EConvertError);
}

// A JPEG file of w x h pixels, grey or colour, cut to its first `keep` bytes when given.
std::string JpegFile(const std::string& name, int w, int h, bool grey, std::size_t keep = 0) {
    imaging::RasterImage image;
    const WORD bits = grey ? 8 : 24;
    image.header = BITMAPINFOHEADER{40, w, h, 1, bits, 0, 0, 3780, 3780, 0, 0};
    const std::uint32_t line = imaging::DibLineBytes(w, bits);
    image.bits.resize(std::size_t{line} * h);
    for (std::size_t i = 0; i < image.bits.size(); ++i) image.bits[i] = static_cast<BYTE>(i * 7);
    if (grey) image.colours = imaging::GreyRamp();
    std::string bytes;
    EXPECT_EQ(imaging::EncodeJpegMemory({&image.header, image.colours.data(), image.bits.data()},
                                        80, &bytes, nullptr),
              imaging::kCodecOk);
    // keep must be below the encoded length, as resize would otherwise lengthen the file with zero
    // bytes.
    if (keep) bytes.resize(keep);
    const std::string path = Temp(name);
    EXPECT_EQ(platform::files::WriteFileAtomic(path, bytes), platform::files::FileError::Ok);
    return path;
}

// Measuring a file (the file information without a picture to fill) decodes no pixels
// where the kind allows, and gives the sides a whole load gives, zero where it fails.
TEST(ImagePreview, MeasuringAPictureFileGivesTheSidesOfItsWholeLoad) {
    TGraphicTIFF::RegisterFormats();
    const struct {
        std::string path;
        int width, height;
    } cases[] = {
        {JpegFile("colour.jpg", 64, 48, false), 64, 48},
        {JpegFile("grey.JPG", 33, 17, true), 33, 17},
        {JpegFile("cut-in-header.jpg", 64, 48, false, 100), 0, 0},
        // The decoder fills what the scan lacks: the file loads.
        {JpegFile("cut-in-scan.jpg", 300, 200, false, 2000), 300, 200},
        {ColourTiff("measured.tif", 12, 9, 0, 0, 255), 12, 9},
    };
    for (const auto& c : cases) {
        TPctProperty measured, loaded;
        vcl::TPicture picture;
        // With no picture the JPEG cases read just the header and the TIFF case its description;
        // the call after it loads the whole file. A failure leaves the sides at the zeros set when
        // the record was cleared.
        GetPictureFileInfo(c.path, nullptr, false, measured);
        GetPictureFileInfo(c.path, &picture, false, loaded);
        EXPECT_EQ(measured.Width, c.width) << c.path;
        EXPECT_EQ(measured.Height, c.height) << c.path;
        EXPECT_EQ(loaded.Width, c.width) << c.path;
        EXPECT_EQ(loaded.Height, c.height) << c.path;
        EXPECT_EQ(measured.DimensionText, loaded.DimensionText) << c.path;
        EXPECT_EQ(measured.FileSize64, loaded.FileSize64) << c.path;
    }
    TGraphicTIFF described;
    // Index 4 is the TIFF row of the table, so the order of the cases matters. LoadFromFile would
    // have decoded this single image.
    described.LoadDescriptionFromFile(cases[4].path);
    EXPECT_EQ(described.Width(), 12);
    EXPECT_EQ(described.ImageCount(), 1);
    EXPECT_FALSE(described.IsImageLoaded(0));
}

TEST(ImagePreview, TiffFilesAreShownByTheTiffKind) {
    TGraphicTIFF::RegisterFormats();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("SCAN.TIFF"), &TGraphicTIFF::ClassInfo);
    EXPECT_EQ(GraphicInfo().DescriptionOf("a.tif"), "TIFF ファイル");
    vcl::TPicture picture;
    EXPECT_EQ(LoadPictureSafe(ColourTiff("shown.tif", 8, 6, 0, 255, 0), &picture, true),
              kPictureLoaded);
    EXPECT_NE(dynamic_cast<TGraphicTIFF*>(picture.Graphic()), nullptr);
    EXPECT_TRUE(IsRasterGraphic(picture.Graphic()));
    // The picture still holds the TIFF from above; with the placeholder asked for, this call
    // replaces it with the drawn notice.
    EXPECT_EQ(LoadPictureSafe(Temp("missing.tif"), &picture, true), kPictureMissing);
}

}  // namespace
