// Test helper (header only): writes figure records column by column as the drawing
// editor stores them, a figure of every record kind, and a raster target whose picture
// is compared with a golden image (VT_UPDATE_GOLDEN=1 rewrites it).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/device.h"
#include "platform/fonts/face_testing.h"
#include "platform/gdi/png_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/rtl/strings.h"

namespace figure_testing {

namespace vcl = platform::vcl;
using platform::gdi::testing::RgbImage;

// Builds figure records as byte strings and checks drawn pictures against stored ones. A TRecord
// starts with its kind letter and each call appends the next columns, so the order of the chained
// calls is the column layout and nothing checks it. AddEveryKind puts such records into a list as
// lines, some followed by plain text lines. Target supplies a canvas over an in-memory surface,
// and its Image() is what CompareOrUpdate takes.
class TRecord {
public:
    explicit TRecord(char Code) : text_(1, Code) {}
    // Writes five base-128 digits, highest first: 300 becomes 0, 0, 0, 2, 44. Five digits hold 35
    // bits, so all 32 bits of a negative value fit too: -1 becomes 0F 7F 7F 7F 7F.
    TRecord& N5(std::int32_t Value) {
        auto v = static_cast<std::uint32_t>(Value);
        char s[5];
        for (int i = 4; i >= 0; --i) {
            s[i] = static_cast<char>(v & 0x7F);
            v >>= 7;
        }
        // The length is given because s has no terminator and small values contain zero bytes.
        text_.append(s, 5);
        return *this;
    }
    // A length in drawing units (stored in hundredths).
    TRecord& Len(double Value) { return N5(static_cast<std::int32_t>(std::lround(Value * 100))); }
    // Ten bytes, X before Y. 12.5 is stored as 1250, whose last two digits are 9 and 98.
    TRecord& Pt(double X, double Y) { return Len(X).Len(Y); }
    // Adds no padding, so the caller must pass exactly the width of the columns.
    TRecord& Raw(const std::string& S) {
        text_ += S;
        return *this;
    }
    // Attribute columns 2..30 of line records: pen width, colour, line kind, fill flag,
    // fill colour, fill kind, arrow style, length, angle, paint.
    TRecord& Attr(int Width, COLORREF Colour, int Kind = 1, int Fill = 0, COLORREF FillColour = 0xFFFFFF,
                  int FillKind = 1, int ArrowStyle = 0, int ArrowLength = 0, double ArrowAngle = 0,
                  int Paint = 0) {
        // The printf widths are minimums: a pen width of 5 gives " 5", but 100 would take three
        // characters and shift every later column. The parts add up to 2+5+3+5+2+5+5+2 = 29
        // characters.
        char buf[8];
        std::snprintf(buf, sizeof buf, "%2d", Width);
        Raw(buf).N5(static_cast<std::int32_t>(Colour));
        std::snprintf(buf, sizeof buf, "%d%2d", Kind, Fill);
        Raw(buf).N5(static_cast<std::int32_t>(FillColour));
        // One hex digit keeps the arrow style in a single column: 15 is written as F.
        std::snprintf(buf, sizeof buf, "%d%X", FillKind, ArrowStyle);
        Raw(buf).N5(ArrowLength).N5(static_cast<std::int32_t>(std::lround(ArrowAngle * 10000)));
        std::snprintf(buf, sizeof buf, "%2d", Paint);
        return Raw(buf);
    }
    // Text attributes 2..18: angle, flags, font height, colour.
    TRecord& TextAttr(double Angle, int Flags, int Height, COLORREF Colour) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", Flags);
        // The angle is stored in ten-thousandths, so 0.3 becomes 3000.
        return N5(static_cast<std::int32_t>(std::lround(Angle * 10000))).Raw(buf).N5(Height).N5(
            static_cast<std::int32_t>(Colour));
    }
    // A reference into the record: with a temporary TRecord it is valid only until the end of the
    // full expression. The text may contain zero bytes, so it must not be handled as a C string.
    const std::string& Text() const { return text_; }
    size_t Size() const { return text_.size(); }

private:
    std::string text_;
};

struct Target {
    Target(int W, int H) : surface(W, H, 32, true) {
        // Mid grey keeps pixels that the drawing never touched distinguishable from white paper.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) surface.Set(x, y, 0x808080);
        platform::gdi::DeviceDcOptions o;
        o.technology = DT_RASDISPLAY;
        o.logPixels = 96;
        // Logical and physical size both equal the surface, so one device pixel is one pixel of
        // the image.
        o.horzRes = o.physicalWidth = W;
        o.vertRes = o.physicalHeight = H;
        dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
        canvas = std::make_unique<vcl::TCanvas>(dc);
    }
    // The canvas draws through the DC and the DC on the surface, so they go in that order; the
    // surface member is destroyed after this body.
    ~Target() {
        canvas.reset();
        DeleteDC(dc);
    }
    RgbImage Image() { return platform::gdi::testing::FromBgrx(surface.Bits(), surface.Width(), surface.Height()); }
    platform::gdi::Surface surface;
    HDC dc = nullptr;
    std::unique_ptr<vcl::TCanvas> canvas;
};

// The ASSERT macros leave only this function, so a caller continues after a failure here.
inline void CompareOrUpdate(const RgbImage& image, const char* name) {
    // Comes before the update branch, so a picture drawn with substituted faces is not saved as
    // golden either.
    ASSERT_EQ(platform::fonts::testing::FaceSubstitutions(), "") << name;
    const std::string path = (std::filesystem::path(VT_TESTDATA_DIR) / name).string();
    // Only the presence of the variable counts: a value of 0 rewrites the image too.
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::gdi::testing::WritePng(path, image));
        return;
    }
    RgbImage golden;
    ASSERT_TRUE(platform::gdi::testing::ReadPng(path, &golden)) << name;
    // The sizes must agree before the loop, which indexes both pictures by the golden one's
    // length.
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    size_t differ = 0;
    // Counts colour bytes, not pixels, and with no tolerance: one pixel changed in all three
    // channels adds 3.
    for (size_t i = 0; i < golden.rgb.size(); ++i) differ += golden.rgb[i] != image.rgb[i];
    EXPECT_EQ(differ, 0u) << name;
}

// A figure of every record kind on a 200 x 150 paper.
inline void AddEveryKind(vcl::TStringList& L) {
    L.Add(TRecord('$').Raw("every kind").Text());
    L.Add(TRecord('L').Attr(1, 0xFFFFFF).Pt(0, 0).Pt(200, 0).Pt(200, 150).Pt(0, 150).Pt(0, 0).Text());
    L.Add(TRecord('L').Attr(2, 0x0000C0, 1, 0, 0, 1, 15, 6, 0.4, 1).Pt(10, 10).Pt(60, 10).Pt(60, 40).Text());
    L.Add(TRecord('L').Attr(1, 0x008000, 2).Pt(10, 20).Pt(50, 35).Text());
    L.Add(TRecord('B').Attr(1, 0, 1, 1, 0xC08040, 4).Pt(70, 10).Pt(100, 10).Pt(85, 35).Text());
    L.Add(TRecord('S').Attr(1, 0xC00000, 3, 0, 0, 1, 5, 5, 0.5, 0).Pt(110, 10).Pt(125, 30).Pt(140, 12).Pt(
                                                                                           155, 30).Text());
    L.Add(TRecord('C').Attr(1, 0).Pt(25, 65).Pt(40, 65).Text());
    L.Add(TRecord('E').Attr(1, 0x800080, 1, 1, 0x80FFFF, 1).Pt(70, 65).Len(18).Len(8).N5(5236).Text());
    L.Add(TRecord('A').Attr(1, 0x0000FF, 1, 0, 0, 1, 3, 5, 0.4, 0).Pt(100, 70).Pt(130, 70).Pt(115, 55).Text());
    L.Add(TRecord('a').Attr(1, 0x00A0A0).Pt(160, 65).Len(12).N5(0).N5(90 * 360000).Raw("R").Text());
    L.Add(TRecord('c').Attr(1, 0).Pt(20, 100).N5(4).Text());
    L.Add(TRecord('x').Attr(1, 0).Pt(35, 100).N5(4).Text());
    // Marks stand 10 units apart, from x = 60 for kind 1 to x = 120 for kind 7.
    for (int kind = 1; kind <= 7; ++kind)
        L.Add(TRecord('m').Attr(1, 0x400000).Pt(50 + 10 * kind, 100).Len(3).N5(kind).Text());
    // T, U and N are each followed by two lines that begin with a space, P by one. These belong to
    // the record above them and must stay directly below it.
    L.Add(TRecord('T').TextAttr(0, 0x00, 8, 0x000080).Pt(10, 130).Text());
    L.Add(" ＭＳ ゴシック");
    L.Add(" Ab12");
    L.Add(TRecord('U').TextAttr(0.3, 0x01, 7, 0x004000).Pt(60, 130).Len(30).Text());
    L.Add(" ");
    L.Add(" 1.5m");
    L.Add(TRecord('N').N5(6).N5(0).Raw(" 1").N5(0x0000FF).Raw("1 0").N5(0).Raw("1").Pt(150, 110).N5(3).Text());
    L.Add(" ");
    L.Add(" 7");
    L.Add(TRecord('P').Pt(170, 125).Pt(195, 145).Text());
    L.Add(" missing-picture.jpg");
}

}  // namespace figure_testing
