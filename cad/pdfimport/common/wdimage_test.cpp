// The image holder and the drawing of images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/imagefile.h"
#include "cad/pdfimport/common/wdimage.h"
#include "cad/pdfimport/common/recording_testing.h"
#include "platform/gdi/recording.h"

namespace {

std::string Message() {
    Cwstring out;
    return comerr_getmessage(&out);
}

std::string Folder() { return TestFolderPath(); }

// A small picture written as a JPEG for the holder to read.
std::string PictureFile(int width, int height) {
    Cwbmp bmp;
    bmp.Create(24, width, height, 0, nullptr, 0, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bmp.SetPixel(x, y, x < width / 2 ? 0xFFFFFF : 0x000000);
    const std::string path = Folder() + "/picture.jpg";
    bmp.SaveJpegFile(path.c_str(), 95, 0, nullptr);
    return path;
}

TEST(ImageDrawing, FitModes) {
    struct Case {
        int mode;
        Cwbrect rectangle;
        double x, y, w, h;
    } cases[] = {
        {6, {0, 0, 100, 100}, 0, 25, 100, 50},
        {2, {0, 0, 100, 100}, 0, 0, 100, 50},
        {4, {0, 0, 100, 100}, 0, 50, 100, 50},
        {0, {5, 5, 10, 10}, 5, 5, 200, 100},
        {1, {0, 0, 30, 40}, 0, 0, 30, 40},
        {9, {0, 0, 400, 100}, 200, 0, 200, 100},
    };
    for (const Case& c : cases) {
        Cwbrect r;
        FitImageRect(c.mode, 200, 100, c.rectangle, &r, 0);
        EXPECT_DOUBLE_EQ(r.x, c.x) << c.mode;
        EXPECT_DOUBLE_EQ(r.y, c.y) << c.mode;
        EXPECT_DOUBLE_EQ(r.width, c.w) << c.mode;
        EXPECT_DOUBLE_EQ(r.height, c.h) << c.mode;
    }
    Cwbrect mirrored;
    FitImageRect(1, 200, 100, Cwbrect(100, 0, -100, 50), &mirrored, 1);
    EXPECT_DOUBLE_EQ(mirrored.x, 100);
    EXPECT_DOUBLE_EQ(mirrored.width, -100);
}

TEST(ImageDrawing, Holder) {
    Cwimage image;
    ASSERT_EQ(image.Load(PictureFile(4, 2).c_str(), 10, 0, 0), 0);
    int w = 0, h = 0;
    ASSERT_EQ(image.GetSize(&w, &h), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(image.Load("", 10, 0, 0), 0);  // an empty path keeps the picture
    EXPECT_EQ(image.IsLoaded(), 1);
    ASSERT_EQ(image.Load(PictureFile(4, 2).c_str(), 10, 0, 1), 0);
    EXPECT_EQ(image.GetBitmap()->GetBitCount(), 1);

    EXPECT_EQ(image.Load("/nonexistent/drawing.emf", 7, 0, 0), 0);
    EXPECT_EQ(image.GetKind(), 7);
    EXPECT_EQ(image.IsLoaded(), 0);
    EXPECT_EQ(image.Load("picture.xyz", 3, 0, 0), 0);
    EXPECT_EQ(image.GetKind(), 3);
    EXPECT_EQ(image.IsLoaded(), 0);
    EXPECT_EQ(Message(), "[9999]:Unknown error[Image:3]");
    EXPECT_EQ(image.Load("/nonexistent/x.jpg", 10, 0, 0), -20);
    EXPECT_EQ(image.GetKind(), 0);

    if (std::system("command -v opj_compress >/dev/null 2>&1") == 0) {
        const std::string ppm = TestFile("grey.ppm", std::string("P6\n8 8\n255\n") + std::string(192, '\x80'));
        const std::string j2k = ppm + ".j2k";
        ASSERT_EQ(std::system(("opj_compress -n 1 -i '" + ppm + "' -o '" + j2k + "' >/dev/null 2>&1").c_str()), 0);
        Cwimage j2;
        ASSERT_EQ(j2.Load(j2k.c_str(), 14, 0, 1), 0);
        EXPECT_EQ(j2.GetBitmap()->GetBitCount(), 1);  // diffused to black and white
    }
}

TEST(ImageDrawing, DrawsFittedWithFrameAndMask) {
    RecordingDc dc;
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw draw;
    draw.SetGlobals(&globals);
    draw.SetDimension(&dimension);
    Cwimage image;
    ASSERT_EQ(image.Load(PictureFile(4, 2).c_str(), 10, 0, 0), 0);
    Cwdattr attributes;
    ASSERT_EQ(draw.DrawImage(attributes, dc.dc, &image, Cwbrect(0, 0, 10, 10), 6, nullptr), 0);
    auto stretches = dc.Calls("StretchDIBits");
    ASSERT_EQ(stretches.size(), 1u);
    // 5 x 2.5 units fitted into 10 x 10: the top at 2.5 snaps to the device pixel 3.
    EXPECT_EQ(stretches[0].args, (std::vector<long long>{0, 30, 100, 50, 0, 0, 4, 2, SRCCOPY}));
    ASSERT_EQ(dc.Calls("Rectangle").size(), 1u);
    EXPECT_EQ(GetMapMode(dc.dc), MM_TEXT);

    // Through a mask: first the 1-bit mask with SRCAND, then the picture.
    Cwbmp* mask = new Cwbmp;
    mask->Create(24, 4, 2, 0, nullptr, 0, nullptr);
    mask->SetPixel(0, 0, 0xFFFFFF);
    image.SetMask(mask);
    platform::gdi::ClearRecordedCalls(dc.dc);
    attributes.penVisible = 0;
    ASSERT_EQ(draw.DrawImage(attributes, dc.dc, &image, Cwbrect(0, 0, 60, 60), 1, nullptr), 0);
    stretches = dc.Calls("StretchDIBits");
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_EQ(stretches[0].args.back(), static_cast<long long>(SRCAND));
    EXPECT_EQ(stretches[1].args[6], 100);  // split at a sixth of the 600 device units
    EXPECT_TRUE(dc.Calls("Rectangle").empty());

    Cwbmp bits, cut;
    ASSERT_EQ(SplitMaskedImage(&bits, *mask, *image.GetBitmap(), &cut, 4, 2), 0);
    EXPECT_EQ(bits.GetBitCount(), 1);
    EXPECT_EQ(bits.GetPixel(0, 0), 1u);
    EXPECT_EQ(cut.GetPixel(0, 0), 0u);
    EXPECT_EQ(draw.DrawImage(attributes, nullptr, &image, Cwbrect(0, 0, 1, 1), 1, nullptr), -200);
}

// A bitmap sized from the figure is capped: beyond the cap, or below one pixel, nothing is
// allocated and the picture is drawn as it is, as after any failed resample or split.
TEST(ImageDrawing, DeviceSizedBitmapsAreCapped) {
    RecordingDc dc;
    Cwddraw draw;
    Cwdgbl globals;
    draw.SetGlobals(&globals);
    Cwimage image;
    ASSERT_EQ(image.Load(PictureFile(4, 2).c_str(), 10, 0, 0), 0);
    Cwdimageopt options;
    options.resampleToDevice = 1;
    Cwdattr attributes;
    attributes.penVisible = 0;
    const struct {
        double size;
        long long sourceWidth;
    } cases[] = {{1e6, 4}, {0.5, 4}, {8, 8}};  // beyond the cap, below a pixel: as it is
    for (const auto& c : cases) {
        platform::gdi::ClearRecordedCalls(dc.dc);
        EXPECT_EQ(draw.DrawImage(attributes, dc.dc, &image, Cwbrect(0, 0, c.size, c.size / 2), 1, &options), 0)
            << c.size;
        const auto stretches = dc.Calls("StretchDIBits");
        ASSERT_EQ(stretches.size(), 1u) << c.size;
        EXPECT_EQ(stretches[0].args[6], c.sourceWidth) << c.size;
    }

    // A mask too small to split at a sixth of the device size: the picture unmasked.
    globals.scale = 1;
    Cwbmp* mask = new Cwbmp;
    mask->Create(24, 4, 2, 0, nullptr, 0, nullptr);
    image.SetMask(mask);
    platform::gdi::ClearRecordedCalls(dc.dc);
    EXPECT_EQ(draw.DrawImage(attributes, dc.dc, &image, Cwbrect(0, 0, 4, 4), 1, nullptr), 0);
    const auto stretches = dc.Calls("StretchDIBits");
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].args.back(), static_cast<long long>(SRCCOPY));
    EXPECT_EQ(stretches[0].args[6], 4);
}

TEST(ImageDrawing, ClippedToThePrintablePage) {
    RecordingDc dc;
    Cwddraw draw;
    Cwdgbl globals;
    draw.SetGlobals(&globals);
    Cwimage image;
    ASSERT_EQ(image.Load(PictureFile(4, 2).c_str(), 10, 0, 0), 0);
    Cwdattr attributes;
    EXPECT_EQ(draw.DrawImageClipped(attributes, dc.dc, &image, Cwbrect(1e6, 0, 10, 10), 1, nullptr), 0);
    EXPECT_TRUE(dc.Calls("StretchDIBits").empty());
    EXPECT_TRUE(dc.Calls("Rectangle").empty());  // not even the frame
    {
        // The same for a picture drawn through its mask.
        Cwimage masked;
        ASSERT_EQ(masked.Load(PictureFile(4, 2).c_str(), 10, 0, 0), 0);
        Cwbmp* mask = new Cwbmp;
        mask->Create(24, 4, 2, 0, nullptr, 0, nullptr);
        masked.SetMask(mask);
        EXPECT_EQ(draw.DrawImageClipped(attributes, dc.dc, &masked, Cwbrect(1e6, 0, 10, 10), 1, nullptr), 0);
        EXPECT_TRUE(dc.Calls("StretchDIBits").empty());
        EXPECT_TRUE(dc.Calls("Rectangle").empty());
    }
    // Half off the page's left edge: the visible half of the source is drawn.
    ASSERT_EQ(draw.DrawImageClipped(attributes, dc.dc, &image, Cwbrect(-4, 0, 8, 4), 1, nullptr), 0);
    const auto stretches = dc.Calls("StretchDIBits");
    ASSERT_EQ(stretches.size(), 1u);
    EXPECT_EQ(stretches[0].args[0], 0);   // from the page's left edge
    EXPECT_EQ(stretches[0].args[4], 2);   // source from its third column
    EXPECT_EQ(stretches[0].args[6], 2);   // two source columns
}

// Whole on the page, 7 source columns across 100 device units (a step of 1/7 that does
// not add up to 100 exactly): the source stays within its 7 columns and the destination
// within its 100 units.
TEST(ImageDrawing, ClippedPictureKeepsToItsColumns) {
    RecordingDc dc;
    Cwddraw draw;
    Cwdgbl globals;
    draw.SetGlobals(&globals);
    Cwdattr attributes;
    Cwimage seven;
    ASSERT_EQ(seven.Load(PictureFile(7, 2).c_str(), 10, 0, 0), 0);
    ASSERT_EQ(draw.DrawImageClipped(attributes, dc.dc, &seven, Cwbrect(1, 0, 10, 10), 1, nullptr), 0);
    const auto whole = dc.Calls("StretchDIBits");
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].args[0], 10);
    EXPECT_EQ(whole[0].args[2], 100);
    EXPECT_EQ(whole[0].args[4], 0);
    EXPECT_EQ(whole[0].args[6], 7);
}

}  // namespace
