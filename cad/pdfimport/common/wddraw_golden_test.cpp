// A page drawn by the engine: boxes, a dashed polyline, a filled path, horizontal and
// vertical Japanese text and a JPEG picture, on the raster back end against a golden
// image (VT_UPDATE_GOLDEN=1 writes it), and the same calls on the recording back end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/wdimage.h"
#include "cad/pdfimport/common/wdtattr.h"
#include "platform/fonts/face_testing.h"
#include "platform/gdi/dib_dc_testing.h"
#include "platform/gdi/png_testing.h"
#include "platform/gdi/recording.h"

namespace {

// Copies at most the field's size less the terminator, as strlcpy does, so a longer name is cut
// and not written past the array.
void Face(Cwdtattr::FaceRequest* request, const char* face) {
    com_strlcpy(request->face, sizeof request->face, face);
    request->charset = 128;
}

// Draws the page on hdc; every call returns 0.
void DrawPage(HDC hdc, const std::string& jpeg) {
    LoadJapaneseLocale();
    Cwdgbl globals;
    Cwddim dimension;
    Cwddraw draw;
    // The engine is handed the addresses of two locals. They are declared before it, so they are
    // destroyed after it.
    draw.SetGlobals(&globals);
    draw.SetDimension(&dimension);

    Cwdattr box;
    box.fillKind = -2;
    box.fillColour[0] = 180;
    box.fillColour[1] = 210;
    box.fillColour[2] = 255;
    EXPECT_EQ(draw.DrawBox(box, hdc, Cwbrect(10, 10, 90, 50)), 0);
    box.cornerRadius = 6;
    // The radius set above is what turns this second box into a RoundRect in the recorded list;
    // the first, without one, is a Rectangle.
    box.fillKind = -1;
    EXPECT_EQ(draw.DrawBox(box, hdc, Cwbrect(20, 20, 40, 20)), 0);

    Cwdcomattr dashed;
    dashed.lineKind = 1;
    dashed.penWidth = 0.2;
    dashed.endCap = 3;
    dashed.penColour[2] = 200;
    Cwbposlist line;
    for (auto [x, y] : {std::pair{10.0, 100.0}, {150.0, 100.0}, {150.0, 150.0}}) line.AddPoint(x, y);
    EXPECT_EQ(draw.DrawPolyline(dashed, hdc, line), 0);

    Cwdcomattr filled;
    filled.fillKind = -2;
    filled.fillColour[0] = 220;
    filled.penVisible = 0;
    Cwbflagposlist sub;
    // Flag 6 starts a figure, 2 draws a line and 4 is a Bezier point, so the three 4s form one
    // curve that ends at (20, 200). FillPath adds the line back to (20, 220).
    for (auto [flag, x, y] : {std::tuple{6, 20.0, 220.0}, {2, 120.0, 220.0}, {4, 120.0, 170.0}, {4, 70.0, 160.0}, {4, 20.0, 200.0}})
        sub.AddPoint(flag, x, y);
    Cwbflagposlistlist path;
    path.AddItem(&sub);
    EXPECT_EQ(draw.FillPath(filled, hdc, path), 0);

    Cwdglobalfont cache;
    Cwdtattr text(&cache);
    Face(&text.singleByte, "ＭＳ ゴシック");
    Face(&text.doubleByte, "ＭＳ ゴシック");
    Face(&text.halfWidth, "ＭＳ ゴシック");
    text.height = 16;
    EXPECT_EQ(draw.DrawText(text, hdc, Cwdtpos(170, 40), "図面ABC"), 0);
    // The same attributes are reused, so face and height carry over and only the direction
    // changes.
    text.direction = 1;
    EXPECT_EQ(draw.DrawText(text, hdc, Cwdtpos(295, 30), "縦書き"), 0);

    Cwimage image;
    EXPECT_EQ(image.Load(jpeg.c_str(), 10, 0, 0), 0);
    Cwdattr frame;
    // Fit mode 1 keeps the rectangle as given: the 40 × 30 picture fills 80 × 60, twice its size.
    // The default attributes have a visible pen, which gives the last Rectangle in the recorded
    // list.
    EXPECT_EQ(draw.DrawImage(frame, hdc, &image, Cwbrect(170, 120, 80, 60), 1, nullptr), 0);
}

// The factors keep the channels within a byte across the picture: red ends at 39 × 6 = 234 and
// green at 29 × 8 = 232.
std::string GradientJpeg() {
    Cwbmp bmp;
    bmp.Create(24, 40, 30, 0, nullptr, 0, nullptr);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) bmp.SetPixel(x, y, bmp_rgb(x * 6, y * 8, 128));
    const std::string path = TestFolderPath() + "/gradient.jpg";
    bmp.SaveJpegFile(path.c_str(), 95, 0, nullptr);
    return path;
}

TEST(DrawingGolden, PageOnTheRasterBackEnd) {
    // Ends the test before anything is drawn when a face is substituted, since other glyphs would
    // make the comparison meaningless.
    ASSERT_EQ(platform::fonts::testing::FaceSubstitutions(), "");
    platform::fonts::InstallFontAliases();
    platform::gdi::testing::DibDc page(320, 240);
    DrawPage(page.dc, GradientJpeg());
    const auto shot = platform::gdi::testing::FromBgrx(page.bits, page.width, page.height);
    const std::string golden = std::string(VT_TESTDATA_DIR) + "/golden_page.png";
    // With the variable set nothing is compared: the run passes once the file is written, whatever
    // the page looks like.
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::gdi::testing::WritePng(golden, shot));
        return;
    }
    platform::gdi::testing::RgbImage expected;
    ASSERT_TRUE(platform::gdi::testing::ReadPng(golden, &expected)) << golden;
    // The sizes must match before the loop, which indexes both images with offsets taken from the
    // shot alone.
    ASSERT_EQ(expected.width, shot.width);
    ASSERT_EQ(expected.height, shot.height);
    // Within a small tolerance: JPEG decoding and anti-aliased glyph edges may differ by a
    // few levels between library builds.
    int differing = 0;
    for (std::size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
        int worst = 0;
        // A pixel is judged by its worst channel: differences of 10, 45 and 3 give 45 and count it
        // once.
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(shot.rgb[i + k] - expected.rgb[i + k]));
        if (worst > 40) ++differing;
    }
    // Up to 100 of the 76800 pixels may differ.
    EXPECT_LE(differing, 100);
}

TEST(DrawingGolden, SameCallsOnTheRecordingBackEnd) {
    HDC dc = platform::gdi::CreateRecordingDC({320, 240, OBJ_MEMDC, DT_RASDISPLAY});
    DrawPage(dc, GradientJpeg());
    std::vector<std::string> drawing;
    // Keeps the order of the calls and drops names outside the list, such as LineTo, so the test
    // fixes the sequence of shapes and not each GDI call.
    for (const auto& call : platform::gdi::RecordedCalls(dc))
        for (const char* name : {"Rectangle", "RoundRect", "Polyline", "PolyBezierTo", "StrokeAndFillPath", "ExtTextOutW",
                                 "StretchDIBits"})
            if (call.name == name) drawing.push_back(call.name);
    DeleteDC(dc);
    // Text is one ExtTextOutW per character: five for the horizontal string and three for the
    // vertical one.
    EXPECT_EQ(drawing, (std::vector<std::string>{"Rectangle", "RoundRect", "Polyline", "PolyBezierTo", "StrokeAndFillPath",
                                                 "ExtTextOutW", "ExtTextOutW", "ExtTextOutW", "ExtTextOutW", "ExtTextOutW",
                                                 "ExtTextOutW", "ExtTextOutW", "ExtTextOutW", "StretchDIBits", "Rectangle"}));
}

}  // namespace
