/*
 * Checks how the images, shadings, tiling patterns, soft masks, forms and glyph boxes of a PDF
 * page turn into figure shapes. A page test writes its PDF objects as strings keyed by object
 * number, joins them to a content stream with OnePagePdf, converts the result with ConvertOnePage
 * and reads the shapes back by index, so the order of the shapes is part of what is checked. Where
 * a finished page would not show a rule, a test calls the converter, the operator interpreter or
 * ShearBitmap directly. Shapes and bitmaps read from a page are not deleted here, and the page is
 * kept alive while they are read. The form test also runs pdftotext, which has to be installed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figinsfile.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/figure/figole.h"
#include "cad/pdfimport/figure/figtransp.h"
#include "cad/pdfimport/pdf/pdfpattern.h"
#include "cad/pdfimport/pdf/pdfxobjimg.h"
#include "cad/pdfimport/pipeline/pdfimage.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "platform/text/text.h"

namespace {

TEST(ImageOperators, ImagesArePlacedByTheMatrix) {
    const std::string samples(2 * 2 * 3, '\xFF');
    std::map<int, std::string> more = {
        {10, StreamObject(samples, "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                                   "/BitsPerComponent 8")}};
    // The same image is drawn twice, each time between its own q and Q, so the second matrix
    // starts from the page's and not from the first one.
    ConvertedPage page = ConvertOnePage(
        OnePagePdf("q 100 0 0 50 50 20 cm /Im1 Do Q q 0.1 0 0 0.1 0 0 cm /Im1 Do Q", "<< /XObject << /Im1 10 0 R >> >>",
                   more));
    ASSERT_EQ(page.result, 0);
    auto* image = ShapeAt<Cfiginsfile>(page.Shapes(), 0);
    ASSERT_NE(image, nullptr);
    EXPECT_DOUBLE_EQ(image->rect.x, 50);
    // PDF measures y upwards and the figure downwards. The image's top lies at 20 + 50 = 70 on a
    // page 100 high, so the rectangle starts at 100 - 70 = 30.
    EXPECT_DOUBLE_EQ(image->rect.y, 100 - 70);
    EXPECT_DOUBLE_EQ(image->rect.width, 100);
    EXPECT_DOUBLE_EQ(image->rect.height, 50);
    ASSERT_NE(image->picture.GetBitmap(), nullptr);
    EXPECT_EQ(image->picture.GetBitmap()->GetBitCount(), 24);
    auto* small = ShapeAt<Cfiginsfile>(page.Shapes(), 1);
    ASSERT_NE(small, nullptr);
    EXPECT_DOUBLE_EQ(small->rect.width, 0.3);  // widened to the least side
}

// Images 0 to 20 hold 4 * 2 = 8 bytes and are kept by the converter. Image 21 holds 4 * 1024 =
// 4096 bytes, the first size that is no longer kept. That makes 21 images to keep with room for
// 20.
TEST(ImageOperators, SmallImagesAreKeptForThePageUpToTwenty) {
    std::map<int, std::string> more;
    std::string xobjects, content;
    for (int i = 0; i < 22; ++i) {
        // Image 21 holds exactly 4096 decoded bytes: handed to the caller, not kept.
        const int height = i == 21 ? 1024 : 2;
        more[10 + i] = StreamObject(std::string(4 * height, '\x40'), "/Subtype /Image /Width 4 /Height " +
                                                                         std::to_string(height) +
                                                                         " /ColorSpace /DeviceGray /BitsPerComponent 8");
        xobjects += "/I" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
    }
    // GetXObject looks names up in the resources that were read, so the document is opened, its
    // page selected and the page's resources read before the first call.
    TestPageConverter converter(OnePagePdf("", "<< /XObject << " + xobjects + ">> >>", more));
    ASSERT_GT(converter.OpenDocument("memory.pdf", "", 0, 0), 0);
    ASSERT_EQ(converter.SelectPage(1), 0);
    ASSERT_EQ(converter.ReadResources(converter.GetCurrentPage()->m_resource), 0);
    int kind = 0, owned = 0, error = 0;
    for (int i = 0; i < 21; ++i) {
        // An owned value of 0 means the converter keeps the image, so the pointer returned here
        // must not be deleted.
        converter.GetXObject(("/I" + std::to_string(i)).c_str(), &kind, &owned, &error);
        EXPECT_EQ(owned, 0) << i;
    }
    // The 21st kept image let the first go.
    EXPECT_EQ(converter.XObjects().Find("/I0")->object, nullptr);
    // Only the oldest image went. The entry for /I0 is still found by name above, but its object
    // pointer is null.
    EXPECT_NE(converter.XObjects().Find("/I1")->object, nullptr);
    void* big = converter.GetXObject("/I21", &kind, &owned, &error);
    ASSERT_NE(big, nullptr);
    // An owned value of 1 hands the object to the caller, which is why the test deletes it, cast
    // back to its real type because GetXObject returns a void pointer.
    EXPECT_EQ(owned, 1);
    delete static_cast<Cpdfxobjimg*>(big);
    // A name absent from the resources gives a null pointer and its reason in the error argument,
    // so callers have to look at both.
    EXPECT_EQ(converter.GetXObject("/Nope", &kind, &owned, &error), nullptr);
    EXPECT_EQ(error, -11);
}

TEST(ImageOperators, InlineImagesReadBothKeyFormsDecodeAndEmbeddedEI) {
    // The literals are split after \x10 because a hex escape takes every hex digit that follows:
    // "\x10EI" would read as \x10E and then I. Keep the split when changing the sample bytes.
    struct Case {
        std::string content;
        // Depth of the resulting bitmap, not of the PDF samples: three 16-bit samples give a
        // 24-bit pixel made of their high bytes, so 1234 5678 9ABC becomes 12569A.
        int bits;
        unsigned first;  // palette index or packed colour of the top left pixel
    } cases[] = {
        // Data holding "EI" without white space on both sides is read to its real end.
        {"q 10 0 0 10 0 0 cm BI /W 4 /H 1 /CS /G /BPC 8 ID \x10" "EI\x40\nEI Q", 8, 0x10},
        {"q 10 0 0 10 0 0 cm BI /Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 ID \x10" "EI\x40\nEI Q", 8,
         0x10},
        // /Decode [1 0] inverts the gray samples.
        {"q 10 0 0 10 0 0 cm BI /W 4 /H 1 /CS /G /BPC 8 /D [1 0] ID \x10" "EI\x40\nEI Q", 8, 0xEF},
        // Sixteen bits a sample become eight.
        {std::string("q 10 0 0 10 0 0 cm BI /W 1 /H 1 /CS /RGB /BPC 16 ID \x12\x34\x56\x78\x9A\xBC\nEI Q"), 24, 0x12569A},
        {"q 10 0 0 10 0 0 cm BI /W 4 /H 1 /CS /G /BPC 4 ID \x12\x34\nEI Q", 4, 1},
    };
    for (const Case& c : cases) {
        ConvertedPage page = ConvertOnePage(OnePagePdf(c.content));
        ASSERT_EQ(page.result, 0);
        auto* image = ShapeAt<Cfiginsfile>(page.Shapes(), 0);
        ASSERT_NE(image, nullptr) << c.content;
        Cwbmp* b = image->picture.GetBitmap();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetBitCount(), c.bits) << c.content;
        // For the gray cases this is the stored index. /Decode [1 0] turns 0x10 into 255 - 16 =
        // 239, or 0xEF, and at four bits the first pixel is the high half of 0x12, which is 1.
        EXPECT_EQ(b->GetPixelTopDown(0, 0), c.first) << c.content;
        // A single shape also shows that reading went on behind the real EI. Had the data ended
        // too early, its last bytes would have been taken for operators.
        EXPECT_EQ(page.Shapes().GetCount(), 1) << c.content;
    }
    // Gray palettes: 0, 16, ... 240 for four bits.
    ConvertedPage page = ConvertOnePage(OnePagePdf(cases[4].content));
    Cwbmp* b = ShapeAt<Cfiginsfile>(page.Shapes(), 0)->picture.GetBitmap();
    EXPECT_EQ(b->GetPalette()[15].r, 240);
}

// The mask byte 0x0F is 00001111, so the four left samples are 0 and take the fill colour while
// the four right ones leave the page as it is.
TEST(ImageOperators, StencilMasksPaintTheFillColour) {
    ConvertedPage page = ConvertOnePage(OnePagePdf("1 0 0 rg q 8 0 0 1 0 0 cm BI /W 8 /H 1 /IM true ID \x0F\nEI Q"));
    ASSERT_EQ(page.result, 0);
    ASSERT_EQ(page.Shapes().GetCount(), 2);
    // The order of the pair matters. SRCAND first blackens the pixels to be painted and keeps the
    // others, then SRCPAINT ors the ink in. The other way round, the AND would wipe out the ink.
    auto* mask = ShapeAt<Cfiginsfile>(page.Shapes(), 0);
    auto* paint = ShapeAt<Cfiginsfile>(page.Shapes(), 1);
    EXPECT_EQ(mask->rop, static_cast<std::uint32_t>(SRCAND));
    EXPECT_EQ(paint->rop, static_cast<std::uint32_t>(SRCPAINT));
    Cwbmp* ink = paint->picture.GetBitmap();
    ASSERT_NE(ink, nullptr);
    // Samples 0 paint: the left four pixels carry the red ink.
    EXPECT_EQ(ink->GetPixelTopDown(0, 0), 1u);
    EXPECT_EQ(ink->GetPixelTopDown(7, 0), 0u);
    EXPECT_EQ(ink->GetPalette()[1].r, 255);
    EXPECT_EQ(ink->GetPalette()[1].g, 0);
}

TEST(ImageOperators, MaskedImages) {
    // The length is given because the data holds zero bytes; without it the string would end after
    // the first byte.
    const std::string rgb("\xFF\x00\x00\x00\xFF\x00", 6);  // red, green
    std::map<int, std::string> more = {
        {10, StreamObject(rgb, "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                               "/SMask 11 0 R")},
        {11, StreamObject(std::string("\x00\xFF", 2), "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray "
                                                       "/BitsPerComponent 8 /Matte [0 0 1]")},
        {12, StreamObject(rgb, "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                               "/Mask [255 255 0 0 0 0]")},
        {13, StreamObject(rgb, "/Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                               "/Mask 14 0 R")},
        {14, StreamObject(std::string("\x40", 1), "/Subtype /Image /Width 2 /Height 1 /ImageMask true")},
    };
    // Three images make four shapes: /S gives one, /K a pair and /M one. The indexes used below
    // follow from that order.
    ConvertedPage page = ConvertOnePage(OnePagePdf("q 20 0 0 10 0 0 cm /S Do /K Do /M Do Q",
                                                   "<< /XObject << /S 10 0 R /K 12 0 R /M 13 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    ASSERT_EQ(page.Shapes().GetCount(), 4);
    // Soft mask with a matte: alpha 0 gives the matte colour, 255 the image's own.
    auto* soft = ShapeAt<Cfiginsfile>(page.Shapes(), 0);
    EXPECT_EQ(soft->maskMode, 5);
    ASSERT_NE(soft->picture.GetMask(), nullptr);
    // The soft mask's samples are 00 and FF. The left pixel is fully transparent and turns from
    // red to the matte's blue, the right one is opaque and stays green.
    EXPECT_EQ(soft->picture.GetBitmap()->GetPixelTopDown(0, 0), 0x0000FFu);
    EXPECT_EQ(soft->picture.GetBitmap()->GetPixelTopDown(1, 0), 0x00FF00u);
    // Colour key: the mask shape first, then the image with its keyed pixel black.
    auto* keyMask = ShapeAt<Cfiginsfile>(page.Shapes(), 1);
    auto* keyed = ShapeAt<Cfiginsfile>(page.Shapes(), 2);
    EXPECT_EQ(keyMask->rop, static_cast<std::uint32_t>(SRCAND));
    // The key ranges 255-255, 0-0 and 0-0 match pure red only, so the left pixel is masked out and
    // the green one stays.
    EXPECT_EQ(keyMask->maskMode, 4);
    EXPECT_EQ(keyed->rop, static_cast<std::uint32_t>(SRCPAINT));
    // Black is needed here because the image is ored onto the page: a zero pixel changes nothing,
    // whereas the original red would show through where the key hides it.
    EXPECT_EQ(keyed->picture.GetBitmap()->GetPixelTopDown(0, 0), 0u);
    EXPECT_EQ(keyed->picture.GetBitmap()->GetPixelTopDown(1, 0), 0x00FF00u);
    // An explicit mask image: one shape carrying the mask and the mask image.
    auto* masked = ShapeAt<Cfiginsfile>(page.Shapes(), 3);
    // The mask byte 0x40 starts with the bits 01. In an explicit mask 0 paints and 1 hides, so the
    // left pixel is the visible one.
    EXPECT_EQ(masked->maskMode, 1);
    EXPECT_EQ(masked->rop, static_cast<std::uint32_t>(SRCPAINT));
    EXPECT_NE(masked->picture.GetMask(), nullptr);
    EXPECT_NE(masked->picture.GetExtraBitmap(), nullptr);
}

TEST(ImageOperators, JpegDataAndIndexedSamples) {
    Cwbmp red;
    ASSERT_EQ(red.Create(24, 4, 2, 0, nullptr, 0, nullptr), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) red.SetPixel(x, y, bmp_rgb(255, 0, 0));
    // The JPEG data is made by the bitmap class itself and read back from the test folder, so no
    // sample file has to be supplied.
    const std::string path = TestFolderPath() + "/red.jpg";
    ASSERT_EQ(red.SaveJpegFile(path.c_str(), 95, 0, nullptr), 0);
    std::map<int, std::string> more = {
        {10, StreamObject(ReadFileBytes(path), "/Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
                                               "/BitsPerComponent 8 /Filter /DCTDecode")},
        // Two-entry palette: index 1 is blue.
        {11, StreamObject(std::string("\x40", 1), "/Subtype /Image /Width 2 /Height 1 /BitsPerComponent 1 "
                                                  "/ColorSpace [/Indexed /DeviceRGB 1 <FF000000 00FF>]")},
    };
    ConvertedPage page = ConvertOnePage(OnePagePdf("q 40 0 0 20 0 0 cm /J Do /X Do Q",
                                                   "<< /XObject << /J 10 0 R /X 11 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    ASSERT_EQ(page.Shapes().GetCount(), 2);
    auto* jpeg = ShapeAt<Cfiginsfile>(page.Shapes(), 0);
    EXPECT_EQ(jpeg->picture.GetKind(), 10);
    unsigned char rgb[3];
    jpeg->picture.GetBitmap()->GetPixelRGB(1, 1, rgb);
    // JPEG loses a little, so the red is checked within bounds instead of as exactly 255, 0, 0.
    EXPECT_GT(rgb[0], 240);
    EXPECT_LT(rgb[1], 16);
    auto* indexed = ShapeAt<Cfiginsfile>(page.Shapes(), 1);
    Cwbmp* b = indexed->picture.GetBitmap();
    ASSERT_EQ(b->GetBitCount(), 1);
    // The byte 0x40 starts with the bits 01, which gives index 0 on the left and index 1 on the
    // right. The palette string reads as FF0000 and 0000FF once its white space is dropped, so
    // these are red and blue.
    EXPECT_EQ(b->GetPixelTopDown(0, 0), 0u);
    EXPECT_EQ(b->GetPixelTopDown(1, 0), 1u);
    EXPECT_EQ(b->GetPalette()[1].b, 255);
    EXPECT_EQ(b->GetPalette()[0].r, 255);
}

TEST(ImageOperators, LargeImagesAreCutIntoBands) {
    // The limit lies at 4096 * 4096 = 2^24 pixels: that size is cut, and one column less is not. A
    // band count of 0 stands for a picture left whole.
    for (auto [w, h, bands] : {std::tuple{4096, 4096, 2}, {4095, 4096, 0}}) {
        Cfiginsfile figure;
        auto* bitmap = new Cwbmp;
        ASSERT_EQ(bitmap->Create(1, w, h, 0, nullptr, 0, nullptr), 0);
        // The bitmap is allocated here and never deleted by the test; from this call on it belongs
        // to the picture.
        figure.picture.SetBitmap(bitmap, 4);
        figure.rect.Set(0, 0, w, h);
        TestPageConverter converter(OnePagePdf(""));
        Coperatorcnv interpreter(&converter, nullptr, 7, 1);
        // The result is 0 whether or not the picture is cut, so only the members list tells the
        // two apart.
        ASSERT_EQ(interpreter.SplitLargeImage(&figure), 0);
        if (bands == 0) {
            EXPECT_EQ(figure.members, nullptr);
            continue;
        }
        ASSERT_NE(figure.members, nullptr);
        ASSERT_EQ(figure.members->GetCount(), bands);
        auto* first = ShapeAt<Cfiginsfile>(*figure.members, 0);
        auto* second = ShapeAt<Cfiginsfile>(*figure.members, 1);
        // The bands add up to 2058 + 2048 = 4106 rows for a picture of 4096. The rectangle has one
        // unit per pixel and the second band starts at 2048, so the first reaches ten rows into
        // it.
        EXPECT_EQ(first->picture.GetBitmap()->GetHeight(), 2058);
        EXPECT_EQ(second->picture.GetBitmap()->GetHeight(), 2048);
        EXPECT_DOUBLE_EQ(second->rect.y, 2048);
        // Once cut, the figure no longer has a bitmap of its own; the pixels are found in its
        // members alone.
        EXPECT_EQ(figure.picture.GetBitmap(), nullptr);
    }
}

// A sheared picture pixel by pixel as the placement reads: each source pixel to its point,
// the gap from the previous one along x and then y in colours stepped between the two.
void ShearedByPixels(const Cwbmp& source, const Cpdfmatrix& m, Cwbmp* out) {
    // This is the slow but plain reference for ShearBitmap. Its truncations and its order of
    // writing are part of the expected result, so a change in rounding here has to go with one
    // there.
    const int W = source.GetWidth(), H = source.GetHeight();
    double sx = 1.0 / W, sy = 1.0 / H;
    // Gives the smallest x and y and the largest x and y of a w by h rectangle after the matrix,
    // from its four corners. The extreme start values make the first corner replace all four.
    auto bounds = [&m](double w, double h, double* box) {
        box[0] = box[1] = 1e300, box[2] = box[3] = -1e300;
        for (const auto& [x0, y0] : {std::pair{0.0, 0.0}, {0.0, h}, {w, h}, {w, 0.0}}) {
            double x = x0, y = y0;
            m.TransformPoint(&x, &y);
            box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
        }
    };
    double box[4];
    bounds(sx, sy, box);
    // Scales the steps so that one source pixel's box after the matrix is one unit wide and high.
    // For 23 x 17 pixels under {1, 0.3, 0, 1, 0, 0}, sx becomes 1 and sy (1/17) / (0.3/23 + 1/17),
    // about 0.8185. The whole box is then about 23 by 0.3 * 23 + 13.91 = 20.81, which gives 20
    // rows.
    sx /= box[2] - box[0], sy /= box[3] - box[1];
    bounds(W * sx, H * sy, box);
    const int nw = static_cast<int>(box[2] - box[0]), nh = static_cast<int>(box[3] - box[1]);
    // Moves the box's corner to the origin. With the matrix moved by 7.3 the smallest x is 7.3 and
    // the offset is -7, so the translation hardly affects the outcome.
    const int offX = static_cast<int>(-box[0]), offY = static_cast<int>(-box[1]);
    // The palette is taken over unchanged, so that at 8 bits and below equal indexes mean equal
    // colours when the two results are compared.
    out->Create(source.GetBitCount(), nw, nh, source.GetPaletteCount(), source.GetPalette(), 0,
                nullptr);
    const bool rgb = source.GetBitCount() == 24;
    const std::uint32_t white = rgb ? 0xFFFFFF : source.FindWhite();
    // Pixels that no source pixel or gap reaches, such as the corners left open by the shear, keep
    // this white.
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) out->SetPixelTopDown(x, y, white);
    for (int i = 0; i < H; ++i) {
        int px = 0, py = 0;
        std::uint32_t previous = 0;
        // Starts afresh for each source row, so a gap is filled between neighbours in a row but
        // never from the end of one row to the start of the next.
        bool placed = false;
        for (int j = 0; j < W; ++j) {
            double x = j * sx, y = i * sy;
            m.TransformPoint(&x, &y);
            // Truncates before adding the offset, which differs for negative points: -0.5 with an
            // offset of 3 gives 3, while truncating the sum 2.5 would give 2.
            const int tx = static_cast<int>(x) + offX, ty = static_cast<int>(y) + offY;
            // The size was cut down to whole pixels, so points at the far edge can fall outside.
            // They are skipped without touching px, py and previous, and the next gap starts from
            // the last pixel really placed.
            if (tx < 0 || ty < 0 || tx >= nw || ty >= nh) continue;
            const std::uint32_t value = source.GetPixelTopDown(j, i);
            // A diagonal step of one pixel each way counts as touching and gets no filling; only a
            // jump of two or more along an axis does.
            if (placed && (std::abs(tx - px) > 1 || std::abs(ty - py) > 1)) {
                const int n = std::abs(tx - px) + std::abs(ty - py);
                int k = 0;
                // Gives the colour of the next gap pixel. The counter k is shared by both loops
                // below and runs from 1 to n, so the last gap pixel already has the new pixel's
                // colour.
                auto mix = [&]() {
                    ++k;
                    // An index cannot be blended, as the number between two indexes may name an
                    // unrelated colour. At every depth other than 24 bits the gap takes the new
                    // pixel's value whole.
                    if (!rgb) return value;
                    std::uint32_t c = 0;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        const int a = (previous >> shift) & 0xFF, b = (value >> shift) & 0xFF;
                        // Multiplies before dividing to keep the steps even: from 0 to 100 with n
                        // = 5 the channel runs 20, 40, 60, 80, 100.
                        c |= static_cast<std::uint32_t>(std::clamp(a + (b - a) * k / n, 0, 255))
                             << shift;
                    }
                    return c;
                };
                // The walk begins on the previous pixel itself, which is overwritten with the
                // first step. From (2,3) to (4,6), n is 5: this loop writes (2,3) and (3,3), the
                // next one (4,3), (4,4) and (4,5), and the new pixel then lands on (4,6).
                for (int gx = px; gx != tx; gx += tx > px ? 1 : -1)
                    out->SetPixelTopDown(gx, py, mix());
                for (int gy = py; gy != ty; gy += ty > py ? 1 : -1)
                    out->SetPixelTopDown(tx, gy, mix());
            }
            out->SetPixelTopDown(tx, ty, value);
            px = tx, py = ty, previous = value;
            placed = true;
        }
    }
}

// Every depth under mild, steep, flipping and moved shears gives the pixels of the
// placement pixel by pixel (the gaps are written straight into the rows, their colours
// stepped without a division per pixel).
TEST(ShearedImages, MatchTheirPixelByPixelPlacement) {
    const double matrices[][6] = {{1, 0.3, 0, 1, 0, 0},
                                  {1, 0, -0.7, 1, 0, 0},
                                  {0.2, 9, 1, -0.1, 0, 0},
                                  {-1, 0.5, 2, 1, 0, 0},
                                  {1.3, 0.4, 0.1, -0.9, 7.3, -2.1}};
    for (int bits : {1, 4, 8, 24, 32}) {
        Cwbmprgb palette[256];
        for (int k = 0; k < 256; ++k) {
            // The first two bytes of an entry add up to 255, so no entry is pure white. The
            // background at these depths is therefore whichever entry FindWhite picks.
            const auto v = static_cast<unsigned char>(k == 0 ? 255 : k * 15 % 256);
            palette[k] = {v, static_cast<unsigned char>(255 - v), v};
        }
        const bool indexed = bits <= 8;
        Cwbmp source;
        // At 23 pixels a row the 1-bit and 4-bit rows end inside a byte, which brings the handling
        // of partly filled bytes into the test.
        ASSERT_EQ(source.Create(bits, 23, 17, indexed ? 1 << bits : 0, indexed ? palette : nullptr,
                                0, nullptr),
                  0);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const std::uint32_t v = static_cast<std::uint32_t>(x * 37 + y * 101 + x * y);
                // Without a palette, v is multiplied by a large odd number modulo 2^32, so all
                // channels vary between neighbours and blending errors show. With one, v is
                // reduced to a valid index: x = 1, y = 0 gives 37, which is 5 at four bits.
                source.SetPixelTopDown(x, y,
                                       !indexed
                                           ? v * 2654435761u & (bits == 24 ? 0xFFFFFF : 0xFFFFFFFF)
                                           : v % (bits == 1   ? 2
                                                  : bits == 4 ? 16
                                                              : 256));
            }
        for (const auto& values : matrices) {
            Cpdfmatrix m;
            m.Set(values);
            Cwbmp sheared;
            // ShearBitmap changes its bitmap in place, so it works on a copy. The source is needed
            // again for the reference and for the next matrix.
            ASSERT_EQ(sheared.Copy(source), 0);
            ASSERT_EQ(ShearBitmap(&sheared, m), 0);
            Cwbmp expected;
            ShearedByPixels(source, m, &expected);
            // The sizes have to agree before the pixels are compared, since the loops run over the
            // reference's size and read both bitmaps.
            ASSERT_EQ(sheared.GetWidth(), expected.GetWidth()) << bits;
            ASSERT_EQ(sheared.GetHeight(), expected.GetHeight()) << bits;
            // Counting the differences gives one message for each depth and matrix instead of one
            // for every wrong pixel.
            int differ = 0;
            for (int y = 0; y < expected.GetHeight(); ++y)
                for (int x = 0; x < expected.GetWidth(); ++x)
                    differ += sheared.GetPixelTopDown(x, y) != expected.GetPixelTopDown(x, y);
            EXPECT_EQ(differ, 0) << bits << " bits, matrix " << values[0] << " " << values[1] << " "
                                 << values[2];
        }
    }
}

// A picture is sheared at its own size however large its box (enlarging it adds no
// detail), and a page shears at most 2^26 pixels: each 2 x 2048 picture below shears into
// 2,049 x 2,048 pixels, fifteen of them fit and the sixteenth keeps its form.
TEST(ShearedImages, AtTheirOwnSizeWithinThePagesBudget) {
    std::string content = "q 100 10 2800 2800 0 0 cm BI /W 4 /H 2 /CS /G /BPC 8 ID " + std::string(8, '\x80') + " EI Q\n";
    // A row of two 1-bit pixels fills one byte, hence 2048 bytes of data. The shear makes a
    // pixel's box 1/2 + 1/2048 wide, and scaling that to one unit gives a full width of about
    // 1.998 + 2048, cut to 2049.
    for (int i = 0; i < 16; ++i)
        content += "q 1 0 1 1 " + std::to_string(i) + " 0 cm BI /W 2 /H 2048 /CS /G /BPC 1 ID " +
                   std::string(2048, '\x80') + " EI Q\n";
    // The large media box gives the first picture, nearly 2900 units wide, room on the page.
    ConvertedPage page = ConvertOnePage(OnePagePdf(content, "<< >>", {}, "", "[0 0 5000 5000]"));
    ASSERT_EQ(page.result, 0);
    ASSERT_EQ(page.Shapes().GetCount(), 17);
    auto sizeOf = [&](int i) {
        const Cwbmp* bitmap = ShapeAt<Cfiginsfile>(page.Shapes(), i)->picture.GetBitmap();
        return std::pair{bitmap->GetWidth(), bitmap->GetHeight()};
    };
    EXPECT_LE(sizeOf(0).first * sizeOf(0).second, 16);  // in a box of nearly an A0 sheet
    // One result takes 2049 * 2048 = 4,196,352 pixels and fifteen take 62,945,280. That leaves
    // 4,163,584 of the 67,108,864 allowed, too few for another; the 16 pixels at most of the first
    // picture do not change this.
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(sizeOf(i), (std::pair{2049, 2048})) << i;
    // Running out of the budget is not an error: the page still converts and the last picture is
    // present, unsheared.
    EXPECT_EQ(sizeOf(16), (std::pair{2, 2048}));
}

TEST(ShadingFills, AxialBandsAndOtherTypes) {
    std::map<int, std::string> more = {
        {10, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function 11 0 R /Extend [true true] >>"},
        {11, "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>"},
        {12, "<< /ShadingType 4 /ColorSpace /DeviceRGB >>"},
    };
    ConvertedPage page = ConvertOnePage(
        OnePagePdf("/Sh sh /Other sh", "<< /Shading << /Sh 10 0 R /Other 12 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    // The type 4 shading leaves no shape and does not make the page fail, so the axial one stands
    // alone.
    ASSERT_EQ(page.Shapes().GetCount(), 1);
    auto* paint = ShapeAt<Cfigshadingpaint>(page.Shapes(), 0);
    ASSERT_NE(paint, nullptr);
    // A colour step about every 0.4 units along 100: many bands of vertical stripes.
    EXPECT_GT(paint->paintMembers.GetCount(), 50);
    auto* firstBand = ShapeAt<Cfigreggon>(paint->paintMembers, 0);
    ASSERT_NE(firstBand, nullptr);
    EXPECT_EQ(firstBand->fill.kind, -2);
    EXPECT_DOUBLE_EQ(firstBand->pen.width, 2.0);
    // The first band takes the start of the function, C0, which is black.
    EXPECT_EQ(firstBand->fill.colour.red, 0);
    // The first stripe is closed against the box behind it.
    EXPECT_EQ(firstBand->path.Sub(0)->GetCount(), 5);
}

TEST(ShadingFills, RadialRingsAndShadingPatterns) {
    std::map<int, std::string> more = {
        {10, "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 20] /Function 11 0 R >>"},
        {11, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>"},
        {12, "<< /PatternType 2 /Shading 10 0 R >>"},
    };
    // The shading is used twice, painted directly by sh and then as a pattern filling a rectangle.
    // The first gives shape 0, the second shapes 1 and 2.
    ConvertedPage page = ConvertOnePage(OnePagePdf("/Sh sh /Pattern cs /P0 scn 0 0 100 100 re f",
                                                   "<< /Shading << /Sh 10 0 R >> /Pattern << /P0 12 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    EXPECT_EQ(KindsOf(page.Shapes()).substr(0, 2), "60");
    auto* rings = ShapeAt<Cfigshadingpaint>(page.Shapes(), 0);
    ASSERT_NE(rings, nullptr);
    EXPECT_GT(rings->paintMembers.GetCount(), 10);
    EXPECT_EQ(ShapeAt<Cfigcom>(rings->paintMembers, 0)->kind, kFigEllipse);
    // Under a turned and stretched matrix the rings are polygons through the matrix.
    ConvertedPage turned = ConvertOnePage(OnePagePdf("q 0.866 0.5 -0.5 0.866 0 0 cm /Sh sh Q",
                                                     "<< /Shading << /Sh 10 0 R >> >>", more));
    ASSERT_EQ(turned.result, 0);
    auto* polygons = ShapeAt<Cfigshadingpaint>(turned.Shapes(), 0);
    ASSERT_NE(polygons, nullptr);
    ASSERT_GT(polygons->paintMembers.GetCount(), 3);
    auto* polygon = ShapeAt<Cfigreggon>(polygons->paintMembers, 2);
    ASSERT_NE(polygon, nullptr);
    // A ring is four Bezier quarters of three points each after a start point: 4 * 3 + 1 = 13.
    // Points 0, 3, 6, 9 and 12 lie on the circle and the others are control points, so only those
    // five are measured.
    EXPECT_EQ(polygon->path.Sub(0)->GetCount(), 13);
    // A turned circle: its quarter points lie at one distance from the turned centre.
    const double cx = 0.866 * 50 - 0.5 * 50, cy = 100 - (0.5 * 50 + 0.866 * 50);
    std::vector<double> distances;
    for (int i : {0, 3, 6, 9, 12}) {
        int f = 0;
        double x = 0, y = 0;
        polygon->path.Sub(0)->GetPoint(i, &f, &x, &y);
        EXPECT_EQ(f, i == 0 ? 6 : 4);
        distances.push_back(std::hypot(x - cx, y - cy));
    }
    // The matrix's two columns have equal lengths and stand at right angles, so a circle stays a
    // circle and the distances must agree.
    for (double d : distances) EXPECT_NEAR(d, distances[0], 1e-3);
    // The filled path: its polygon, then a clip of the path holding the shading.
    auto* clip = ShapeAt<Cfigclip>(page.Shapes(), 2);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->clipMembers.GetCount(), 1);
}

// Extended before its start, a shading that narrows to a point paints the rings wider
// than its first circle in the start colour: the start circle's radius decides, not the end's.
TEST(ShadingFills, ARadialExtendedBeforeItsStartGrowsPastTheFirstCircle) {
    std::map<int, std::string> more = {
        {10, "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 20 50 50 0] /Function 11 0 R "
             "/Extend [true false] >>"},
        {11, "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>"},
    };
    // The radius is 20 * (1 - s) along the shading, so it grows as s falls below 0: at s = -1 it
    // is 40. Only the first /Extend flag is set, and that is the side that grows.
    ConvertedPage page = ConvertOnePage(OnePagePdf("/Sh sh", "<< /Shading << /Sh 10 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    auto* rings = ShapeAt<Cfigshadingpaint>(page.Shapes(), 0);
    ASSERT_NE(rings, nullptr);
    int wider = 0;
    for (const Ccindata* n = rings->paintMembers.GetFirst(); n != nullptr; n = n->GetNext()) {
        auto* ring = dynamic_cast<const Cfigellipse*>(rings->paintMembers.ShapeOf(n));
        ASSERT_NE(ring, nullptr);
        // The half unit above 20 keeps the first circle itself out of the count.
        if (ring->radii.x > 20.5) {
            ++wider;
            EXPECT_EQ(ring->pen.colour.red, 255);
            EXPECT_EQ(ring->pen.colour.blue, 0);
        }
    }
    // Without this the colour checks would pass unseen if no ring were wider, as they run only for
    // such rings.
    EXPECT_GT(wider, 0);
}

TEST(PatternFills, TilingPatternsBecomeBitmapFillsAndZeroStepsAreRefused) {
    std::map<int, std::string> more = {
        {10, StreamObject("0 0 5 5 re f", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                          "/YStep 10 /Resources << >>")},
        {11, StreamObject("0 0 5 5 re f", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 0 "
                                          "/YStep 10 /Resources << >>")},
    };
    ConvertedPage page = ConvertOnePage(OnePagePdf("/Pattern cs /P0 scn 0 0 50 50 re f /P1 scn 0 0 50 50 re f",
                                                   "<< /Pattern << /P0 10 0 R /P1 11 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    auto* filled = ShapeAt<Cfigreggon>(page.Shapes(), 0);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->fill.kind, -3);
    ASSERT_NE(filled->fill.pattern, nullptr);
    EXPECT_EQ(filled->fill.pattern->GetWidth(), 10);
    EXPECT_EQ(filled->fill.pattern->GetHeight(), 10);
    // The tile is drawn: its lower left quarter is the black square, the rest white.
    unsigned char ink[3], paper[3];
    // GetPixelRGB counts rows from the bottom, unlike GetPixelTopDown, so (1, 1) lies in the
    // tile's lower left quarter.
    filled->fill.pattern->GetPixelRGB(1, 1, ink);
    filled->fill.pattern->GetPixelRGB(8, 8, paper);
    EXPECT_EQ(ink[0] + ink[1] + ink[2], 0);
    EXPECT_EQ(paper[0] + paper[1] + paper[2], 3 * 255);
    // A zero step has no tile: the pattern is refused rather than divided by zero.
    Cpdftilepattern zero;
    zero.m_xstep = 0;
    zero.m_ystep = 10;
    double sx = 0, sy = 0;
    EXPECT_EQ(page.converter->GetTileScale(&zero, nullptr, &sx, &sy), -23);
    // A huge tile is drawn at a coarser resolution: at most 4096 pixels a side.
    std::map<int, std::string> huge = {
        {10, StreamObject("0 0 5 5 re f", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 100000 8] "
                                          "/XStep 100000 /YStep 8 /Resources << >>")}};
    ConvertedPage big = ConvertOnePage(
        OnePagePdf("/Pattern cs /P0 scn 0 0 50 50 re f", "<< /Pattern << /P0 10 0 R >> >>", huge));
    ASSERT_EQ(big.result, 0);
    auto* bigFill = ShapeAt<Cfigreggon>(big.Shapes(), 0);
    ASSERT_NE(bigFill->fill.pattern, nullptr);
    EXPECT_LE(bigFill->fill.pattern->GetWidth(), 4096);
    // The scale is in page units per pixel: 100000 units over 4096 pixels give about 24.41.
    EXPECT_NEAR(bigFill->fill.pattern->GetScaleX(), 100000.0 / 4096, 1e-6);
    // A tile that fills with itself, twice, stops at once.
    std::map<int, std::string> selfish = {
        {10, StreamObject("/Pattern cs /A scn 0 0 5 5 re f /B scn 0 0 5 5 re f",
                          "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                          "/Resources << /Pattern << /A 10 0 R /B 10 0 R >> >>")}};
    // Both names in the tile's resources lead back to the tile. Followed without a check, each
    // level would start two more, so the work would double with every level as well as never end.
    ConvertedPage looped = ConvertOnePage(
        OnePagePdf("/Pattern cs /P0 scn 0 0 50 50 re f", "<< /Pattern << /P0 10 0 R >> >>", selfish));
    EXPECT_EQ(looped.result, 0);
    EXPECT_EQ(ShapeAt<Cfigreggon>(looped.Shapes(), 0)->fill.kind, -3);
    Cpdftilepattern wide;
    // A step well below the limit keeps one unit per pixel.
    wide.m_xstep = wide.m_ystep = 100;
    ASSERT_EQ(page.converter->GetTileScale(&wide, nullptr, &sx, &sy), 0);
    EXPECT_DOUBLE_EQ(sx, 1.0);
}

// A tile taller than its step is cut to its first stored rows, the bottom of its box, where
// the cells drawn after it would cover the rest (pdftoppm paints this fill black);
// the top rows serve only where the bottom ones are blank.
TEST(PatternFills, ATileCutToItsStepKeepsTheBottomOfItsBox) {
    struct Case {
        const char* cell;
        // Expected red and green values. A green of 0 or a red of 0 is enough to tell black, red,
        // green and the white paper apart in these two cells.
        int red, green;
    } cases[] = {
        {"0 0 10 10 re f 1 0 0 rg 0 10 10 10 re f", 0, 0},  // black below, red above: black
        {"0 1 0 rg 0 10 10 10 re f", 0, 255},                // white below: the green top
    };
    for (const Case& c : cases) {
        std::map<int, std::string> more = {
            {10, StreamObject(c.cell, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 20] /XStep 10 "
                                      "/YStep 10 /Resources << >>")}};
        // The box is 20 high and the step 10, so half of the cell has to go. The tile's height of
        // 10 below shows the cut, and the colour tells which half was kept.
        ConvertedPage page = ConvertOnePage(
            OnePagePdf("/Pattern cs /P0 scn 0 0 50 50 re f", "<< /Pattern << /P0 10 0 R >> >>", more));
        ASSERT_EQ(page.result, 0) << c.cell;
        const Cwbmp* tile = ShapeAt<Cfigreggon>(page.Shapes(), 0)->fill.pattern;
        ASSERT_NE(tile, nullptr) << c.cell;
        ASSERT_EQ(tile->GetHeight(), 10) << c.cell;
        // Reads rows 1, 5 and 9 in the middle column, so a tile holding parts of both halves would
        // fail too.
        for (int y = 1; y < 10; y += 4) {
            unsigned char rgb[3];
            tile->GetPixelRGB(5, y, rgb);
            EXPECT_EQ(rgb[0], c.red) << c.cell << " row " << y;
            EXPECT_EQ(rgb[1], c.green) << c.cell << " row " << y;
        }
    }
}

// An uncoloured tile takes the components given before its name, through the pattern
// space's underlying space, as its ink; the rest of the tile stays white.
TEST(PatternFills, AnUncolouredTileIsInkedWithTheComponentsGiven) {
    std::map<int, std::string> more = {
        {10, StreamObject("0 0 5 5 re f", "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                                          "/YStep 10 /Resources << >>")},
    };
    ConvertedPage page = ConvertOnePage(
        OnePagePdf("/CS0 cs 1 0.5 0 /P0 scn 0 0 50 50 re f",
                   "<< /ColorSpace << /CS0 [/Pattern /DeviceRGB] >> /Pattern << /P0 10 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    auto* filled = ShapeAt<Cfigreggon>(page.Shapes(), 0);
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->fill.kind, -3);
    EXPECT_EQ(filled->fill.colour.red, 255);
    // The component 0.5 gives 127.5 of 255, which is cut down and not rounded up to 128.
    EXPECT_EQ(filled->fill.colour.green, 127);
    EXPECT_EQ(filled->fill.colour.blue, 0);
    const auto* tile = filled->fill.pattern;
    ASSERT_NE(tile, nullptr);
    // One bit is enough because an uncoloured tile has just two colours, its ink and the white
    // paper.
    EXPECT_EQ(tile->GetBitCount(), 1);
    unsigned char ink[3], paper[3];
    tile->GetPixelRGB(1, 1, ink);
    tile->GetPixelRGB(8, 8, paper);
    EXPECT_EQ((std::vector<int>{ink[0], ink[1], ink[2]}), (std::vector<int>{255, 127, 0}));
    EXPECT_EQ((std::vector<int>{paper[0], paper[1], paper[2]}), (std::vector<int>{255, 255, 255}));
}

// A tile drawn at three pixels a unit, to keep the pixels of its image, is cut to its step
// in pixels: 30 wide for a step of 10, not 10, which would keep a third of the cell.
TEST(PatternFills, AFinerTileIsCutToItsStepInPixels) {
    std::map<int, std::string> more = {
        {10, StreamObject("q 12 0 0 10 0 0 cm /Im Do Q", "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 12 10] "
                                                         "/XStep 10 /YStep 10 /Resources << /XObject << /Im 11 0 R >> >>")},
        {11, StreamObject(std::string(30 * 10, '\x40'), "/Subtype /Image /Width 30 /Height 10 /ColorSpace /DeviceGray "
                                                        "/BitsPerComponent 8")},
    };
    // The image has 30 samples across 12 units, 2.5 a unit, and the tile is drawn at three. The
    // box is then 36 pixels wide, and the cut to the step leaves 30.
    ConvertedPage page = ConvertOnePage(
        OnePagePdf("/Pattern cs /P0 scn 0 0 50 50 re f", "<< /Pattern << /P0 10 0 R >> >>", more));
    ASSERT_EQ(page.result, 0);
    const auto* tile = ShapeAt<Cfigreggon>(page.Shapes(), 0)->fill.pattern;
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetWidth(), 30);
    // Down the tile, ten samples meet ten units, so this side stays at one pixel a unit; the two
    // directions are scaled separately.
    EXPECT_EQ(tile->GetHeight(), 10);
    EXPECT_NEAR(tile->GetScaleX(), 1.0 / 3, 1e-9);
}

TEST(Transparency, PartialAlphaMakesSiblingsAndOpaqueValuesEndThem) {
    const std::string resources =
        "<< /ExtGState << /Half << /ca 0.5 /CA 0.5 >> /FillOnly << /ca 0.5 /CA 1 /BM /Normal >> /NoFill << /ca 0 /CA 1 "
        ">> /Opaque << /ca 1 /CA 1 >> >> >>";
    // /Half is set again before the second rectangle and must start a sibling, not a shape nested
    // in the first. /NoFill directly follows /FillOnly and replaces it before anything is drawn.
    ConvertedPage page = ConvertOnePage(OnePagePdf(
        "/Half gs 0 0 1 1 re f /Half gs 0 0 2 2 re f /Opaque gs 0 0 3 3 re f /FillOnly gs /NoFill gs 0 0 4 4 re f",
        resources));
    ASSERT_EQ(page.result, 0);
    // The bracketed kinds are the members of the shape before them: each half-transparent
    // rectangle sits in a Cfigtransparent, and the last two stand free.
    EXPECT_EQ(KindsOf(page.Shapes()), "51[32] 51[32] 32 32");
    EXPECT_EQ(ShapeAt<Cfigtransparent>(page.Shapes(), 0)->opacity, 50);
    // A fill alpha of 0 makes no transparent shape. The rectangle stays in the chain with its fill
    // kind changed.
    EXPECT_EQ(ShapeAt<Cfigreggon>(page.Shapes(), 3)->fill.kind, -1);
    ConvertedPage marked = ConvertOnePage(OnePagePdf("/Half gs /A BMC 0 0 1 1 re f EMC 0 0 2 2 re f", resources));
    // The alpha set before the marked content reaches only the rectangle inside it; after EMC the
    // second one is plain although no gs came between.
    EXPECT_EQ(KindsOf(marked.Shapes()), "51[32] 32");
    // An unknown graphics state name changes nothing, and the rectangle is drawn as usual.
    ConvertedPage unknown = ConvertOnePage(OnePagePdf("/Nope gs 0 0 1 1 re f", resources));
    EXPECT_EQ(KindsOf(unknown.Shapes()), "32");
}

TEST(Transparency, UniformSoftMaskGivesItsOpacity) {
    std::map<int, std::string> more = {
        {10, StreamObject("/A gs 1 g 0 0 10 10 re f", "/Subtype /Form /BBox [0 0 10 10] /Group << /S /Transparency >> "
                                                       "/Resources << /ExtGState << /A << /ca 0.4 /CA 0.4 >> >> >>")},
    };
    // The group paints white at alpha 0.4 over its whole box, so its luminosity is 0.4 everywhere.
    // A single number, the opacity of 40, then replaces the mask bitmap.
    ConvertedPage page = ConvertOnePage(OnePagePdf(
        "/M gs 0 0 5 5 re f", "<< /ExtGState << /M << /SMask << /S /Luminosity /G 10 0 R >> >> >> >>", more));
    ASSERT_EQ(page.result, 0);
    EXPECT_EQ(KindsOf(page.Shapes()), "51[32]");
    auto* t = ShapeAt<Cfigtransparent>(page.Shapes(), 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->opacity, 40);
    EXPECT_EQ(t->maskBitmap, nullptr);

    // Two grays: a mask bitmap of the group's box widened to whole units, at its place.
    more[10] = StreamObject("1 g 0 0 5 10 re f 0.5 g 5 0 5 10 re f", "/Subtype /Form /BBox [0 0 10 10]");
    ConvertedPage masked = ConvertOnePage(OnePagePdf(
        "/M gs 0 0 5 5 re f", "<< /ExtGState << /M << /SMask << /S /Luminosity /G 10 0 R >> >> >> >>", more));
    ASSERT_EQ(masked.result, 0);
    auto* m = ShapeAt<Cfigtransparent>(masked.Shapes(), 0);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->maskBitmap, nullptr);
    EXPECT_EQ(m->maskBitmap->GetBitCount(), 8);
    // The group's box of 10 x 10 gets one unit more on each side, from -1 to 11, which makes 12.
    EXPECT_EQ(m->maskBitmap->GetWidth(), 12);
    EXPECT_EQ(m->maskBitmap->GetHeight(), 12);
    EXPECT_DOUBLE_EQ(m->maskOrigin.x, -1);
    // The origin is the top left corner: the widened box's top is 11 in PDF units, hence 100 - 11
    // = 89 from the top of the page.
    EXPECT_DOUBLE_EQ(m->maskOrigin.y, 100 - 11);
    EXPECT_EQ(m->luminosity, 1);
}

// The texts of a chain and of the clips in it, in order.
void CollectTexts(const Cfigcininfo& chain, std::vector<std::string>* out) {
    // Goes down into clips alone, so text held by other kinds of shapes is not found. The order of
    // the chain is kept, which the comparison with pdftotext depends on.
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext()) {
        const Cfigcom* s = chain.ShapeOf(n);
        if (auto* t = dynamic_cast<const Cfigtextfixed*>(s)) out->push_back(t->GetText());
        if (auto* clip = dynamic_cast<const Cfigclip*>(s)) CollectTexts(clip->clipMembers, out);
    }
}

// A form draws with the page's CID maps: an Identity-H Adobe-Japan1 font without ToUnicode
// shows its Japanese text in the form as on the page, as pdftotext reads both.
TEST(FormXObjects, TextInAFormFindsThePagesCidMaps) {
    LoadJapaneseLocale();
    std::map<int, std::string> more;
    // The font has neither a ToUnicode map nor an embedded file, so the character collection named
    // in /CIDSystemInfo is the way from its codes to characters.
    more[5] = "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Gothic /Encoding /Identity-H /DescendantFonts [6 0 R] >>";
    more[6] = "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /MS-Gothic /CIDSystemInfo << /Registry (Adobe) "
              "/Ordering (Japan1) /Supplement 2 >> /FontDescriptor 7 0 R /DW 1000 >>";
    more[7] = "<< /Type /FontDescriptor /FontName /MS-Gothic /Flags 4 /FontBBox [0 -141 1000 859] /ItalicAngle 0 "
              "/Ascent 859 /Descent -141 /CapHeight 700 /StemV 80 >>";
    // あ and い are CIDs 843 and 845, A and B 34 and 35.
    more[10] = StreamObject("BT /F1 12 Tf 10 20 Td <034B034D> Tj ET BT /F1 12 Tf 10 40 Td <00220023> Tj ET",
                            "/Subtype /Form /BBox [0 0 200 100] /Resources << /Font << /F1 5 0 R >> >>");
    // The page shows its own text before the form, so the expected order is the page's あい, then
    // the form's あい and AB. The hex codes are the CIDs themselves: 0x34B is 843 and 0x22 is 34.
    const std::string pdf = OnePagePdf("BT /F1 12 Tf 10 70 Td <034B034D> Tj ET /Fm1 Do",
                                       "<< /Font << /F1 5 0 R >> /XObject << /Fm1 10 0 R >> >>", more);
    // pdftotext reads a file, so the same bytes that are converted in memory are also written to
    // disk.
    const std::string path = TestFile("form-japan1.pdf", pdf);
    ConvertedPage page = ConvertOnePage(pdf);
    ASSERT_EQ(page.result, 0);
    std::vector<std::string> texts;
    CollectTexts(page.Shapes(), &texts);
    std::string all;
    for (const std::string& t : texts) all += t;
    std::string shown;
    for (const std::string& line : GeneratedNames("pdftotext -raw '" + path + "' -")) shown += line;
    // pdftotext ends a page with a form feed; the text is cut there and turned from UTF-8 into
    // code page 932 for the comparison with the shapes' texts.
    shown = platform::text::Utf8ToCp932(shown.substr(0, shown.find('\f')));
    // Checks the tool's output first, so that a missing pdftotext fails here instead of letting
    // two empty strings pass as equal.
    EXPECT_EQ(shown, "あいあいAB");
    EXPECT_EQ(all, shown);

    // A tiling pattern's tile draws the same text with the same maps.
    more[11] = StreamObject("BT /F1 30 Tf 2 8 Td <034B> Tj ET",
                            "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 40 40] /XStep 40 /YStep 40 "
                            "/Resources << /Font << /F1 5 0 R >> >>");
    ConvertedPage tiled = ConvertOnePage(
        OnePagePdf("/Pattern cs /P0 scn 0 0 80 80 re f", "<< /Pattern << /P0 11 0 R >> >>", more));
    ASSERT_EQ(tiled.result, 0);
    auto* filled = ShapeAt<Cfigreggon>(tiled.Shapes(), 0);
    ASSERT_NE(filled, nullptr);
    ASSERT_NE(filled->fill.pattern, nullptr);
    int inked = 0;
    for (int y = 0; y < filled->fill.pattern->GetHeight(); ++y)
        for (int x = 0; x < filled->fill.pattern->GetWidth(); ++x) {
            unsigned char rgb[3];
            filled->fill.pattern->GetPixelRGB(x, y, rgb);
            // A pixel counts as inked when its channels average below 128. A tile whose text was
            // not found would stay white and count 0.
            inked += rgb[0] + rgb[1] + rgb[2] < 3 * 128;
        }
    EXPECT_GT(inked, 20);
}

TEST(GlyphMetrics, BoxesOfD0AndD1) {
    // Three operators leave two boxes: d1 takes six operands, and the last one has three.
    ConvertedPage page = ConvertOnePage(OnePagePdf("1000 0 0 0 750 700 d1 500 0 d0 1 2 3 d1"));
    ASSERT_EQ(page.result, 0);
    ASSERT_EQ(page.Shapes().GetCount(), 2);
    auto* box = ShapeAt<Cfigbox>(page.Shapes(), 0);
    // The box comes from the last four operands of d1, 0 0 750 700, and not from its advance width
    // of 1000.
    EXPECT_DOUBLE_EQ(box->rect.width, 750);
    EXPECT_DOUBLE_EQ(box->rect.height, 700);
    // d0 gives an advance and no bounding box, so its 500 does not turn up as a width.
    EXPECT_DOUBLE_EQ(ShapeAt<Cfigbox>(page.Shapes(), 1)->rect.width, 0);
}

}  // namespace
