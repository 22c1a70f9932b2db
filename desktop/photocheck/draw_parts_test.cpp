// The figure-line painter: extents, fitting, attributes and colour modes, and a figure
// of every record kind painted on the raster back end against a golden image
// (VT_UPDATE_GOLDEN=1 rewrites it; look at it before committing).
#include "desktop/photocheck/draw_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/gdi/device.h"
#include "platform/gdi/png_testing.h"
#include "platform/gdi/recording.h"
#include "platform/gdi/surface.h"

namespace vcl = platform::vcl;
using platform::gdi::testing::RgbImage;

namespace {

// Writes figure records column by column, as the drawing editor stores them.
class TRecord {
public:
    explicit TRecord(char Code) : text_(1, Code) {}
    TRecord& N5(std::int32_t Value) {
        auto v = static_cast<std::uint32_t>(Value);
        char s[5];
        for (int i = 4; i >= 0; --i) {
            s[i] = static_cast<char>(v & 0x7F);
            v >>= 7;
        }
        text_.append(s, 5);
        return *this;
    }
    // A length in drawing units (stored in hundredths).
    TRecord& Len(double Value) { return N5(static_cast<std::int32_t>(std::lround(Value * 100))); }
    TRecord& Pt(double X, double Y) { return Len(X).Len(Y); }
    TRecord& Raw(const std::string& S) {
        text_ += S;
        return *this;
    }
    // Attribute columns 2..30 of line records: pen width, colour, line kind, fill flag,
    // fill colour, fill kind, arrow style, length, angle, paint.
    TRecord& Attr(int Width, COLORREF Colour, int Kind = 1, int Fill = 0, COLORREF FillColour = 0xFFFFFF,
                  int FillKind = 1, int ArrowStyle = 0, int ArrowLength = 0, double ArrowAngle = 0,
                  int Paint = 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%2d", Width);
        Raw(buf).N5(static_cast<std::int32_t>(Colour));
        std::snprintf(buf, sizeof buf, "%d%2d", Kind, Fill);
        Raw(buf).N5(static_cast<std::int32_t>(FillColour));
        std::snprintf(buf, sizeof buf, "%d%X", FillKind, ArrowStyle);
        Raw(buf).N5(ArrowLength).N5(static_cast<std::int32_t>(std::lround(ArrowAngle * 10000)));
        std::snprintf(buf, sizeof buf, "%2d", Paint);
        return Raw(buf);
    }
    // Text attributes 2..18: angle, flags, font height, colour.
    TRecord& TextAttr(double Angle, int Flags, int Height, COLORREF Colour) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X", Flags);
        return N5(static_cast<std::int32_t>(std::lround(Angle * 10000))).Raw(buf).N5(Height).N5(
            static_cast<std::int32_t>(Colour));
    }
    const std::string& Text() const { return text_; }
    size_t Size() const { return text_.size(); }

private:
    std::string text_;
};

struct Target {
    Target(int W, int H) : surface(W, H, 32, true) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) surface.Set(x, y, 0x808080);
        platform::gdi::DeviceDcOptions o;
        o.technology = DT_RASDISPLAY;
        o.logPixels = 96;
        o.horzRes = o.physicalWidth = W;
        o.vertRes = o.physicalHeight = H;
        dc = platform::gdi::CreateDeviceDC(platform::gdi::MakeRasterDevice(&surface), o);
        canvas = std::make_unique<vcl::TCanvas>(dc);
    }
    ~Target() {
        canvas.reset();
        DeleteDC(dc);
    }
    RgbImage Image() { return platform::gdi::testing::FromBgrx(surface.Bits(), surface.Width(), surface.Height()); }
    platform::gdi::Surface surface;
    HDC dc = nullptr;
    std::unique_ptr<vcl::TCanvas> canvas;
};

void CompareOrUpdate(const RgbImage& image, const char* name) {
    const std::string path = (std::filesystem::path(VT_TESTDATA_DIR) / name).string();
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::gdi::testing::WritePng(path, image));
        return;
    }
    RgbImage golden;
    ASSERT_TRUE(platform::gdi::testing::ReadPng(path, &golden)) << name;
    ASSERT_EQ(golden.width, image.width);
    ASSERT_EQ(golden.height, image.height);
    size_t differ = 0;
    for (size_t i = 0; i < golden.rgb.size(); ++i) differ += golden.rgb[i] != image.rgb[i];
    EXPECT_EQ(differ, 0u) << name;
}

// A figure of every record kind on a 200 x 150 paper.
void AddEveryKind(vcl::TStringList& L) {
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
    for (int kind = 1; kind <= 7; ++kind)
        L.Add(TRecord('m').Attr(1, 0x400000).Pt(50 + 10 * kind, 100).Len(3).N5(kind).Text());
    L.Add(TRecord('T').TextAttr(0, 0x00, 8, 0x000080).Pt(10, 130).Text());
    L.Add("\xEF\xBC\xAD\xEF\xBC\xB3");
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

std::unique_ptr<TDrawParts> Figure() {
    auto parts = std::make_unique<TDrawParts>();
    AddEveryKind(parts->Lines);
    parts->PaperWidth = 200;
    parts->PaperHeight = 150;
    return parts;
}

TEST(DrawParts, EveryKindMatchesItsGoldenImage) {
    struct Case {
        int colorMode;
        bool texts, extents;
        const char* golden;
    } cases[] = {{0, true, false, "figure_colour.png"},
                 {1, true, false, "figure_grey.png"},
                 {2, false, false, "figure_mono_boxes.png"},
                 {3, true, true, "figure_mode3_extents.png"}};
    for (const Case& c : cases) {
        Target t(400, 300);
        auto parts = Figure();
        parts->ColorMode = c.colorMode;
        parts->DrawTexts = c.texts;
        parts->DrawPictures = c.colorMode != 2;
        parts->FitToExtents = c.extents;
        parts->TextColors.Add("Ab12=65535");
        parts->PrepareCanvas(t.canvas.get(), 0, 0, 0, 400, 300);
        parts->Draw();
        CompareOrUpdate(t.Image(), c.golden);
    }
}

TEST(DrawParts, WhiteFrameFirstIsLeftOutOfTheExtents) {
    TDrawParts parts;
    TExtCanvas canvas;
    parts.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
    const std::string frame = TRecord('L').Attr(1, 0xFFFFFF).Pt(0, 0).Pt(200, 150).Text();
    const std::string line = TRecord('L').Attr(1, 0).Pt(10, 20).Pt(30, 40).Text();
    ASSERT_LE(frame.size(), 51u);
    TDblPoint min, max;
    parts.Lines.Add(frame);
    parts.Lines.Add(line);
    parts.GetExtents(min, max);
    EXPECT_EQ(min.X, 10);
    EXPECT_EQ(min.Y, 20);
    EXPECT_EQ(max.X, 30);
    EXPECT_EQ(max.Y, 40);

    parts.Lines.Clear();
    parts.Lines.Add(line);
    parts.Lines.Add(frame);
    parts.DrawLines.Clear();
    parts.GetExtents(min, max);
    EXPECT_EQ(min.X, 0);
    EXPECT_EQ(max.X, 200);
    EXPECT_EQ(max.Y, 150);

    parts.Lines.Clear();
    parts.DrawLines.Clear();
    parts.GetExtents(min, max);
    EXPECT_EQ(min.X, 0);
    EXPECT_EQ(max.Y, 0);
}

TEST(DrawParts, FittingUsesTheSmallerFactorAndCentres) {
    // A zero extent makes the figure's own extents count: a level line has no height.
    const std::string level = TRecord('L').Attr(1, 0).Pt(0, 10).Pt(100, 10).Text();
    const std::string dot = TRecord('c').Attr(1, 0).Pt(5, 5).N5(2).Text();
    struct Case {
        std::string figure;
        double width, height, scale, offsetX, offsetY;
    } cases[] = {{dot, 200, 50, 2, 0, 25}, {level, 0, 0, 4, 0, 15}, {dot, 0, 0, 1, 195, 95}};
    for (const Case& c : cases) {
        TDrawParts parts;
        TExtCanvas canvas;
        parts.Lines.Add(c.figure);
        parts.PrepareExtCanvas(&canvas, 0, 0, 0, 400, 200);
        parts.ExtentWidth = c.width;
        parts.ExtentHeight = c.height;
        parts.Scale = 1;
        parts.FitToBox();
        EXPECT_DOUBLE_EQ(canvas.Scale, c.scale) << c.width;
        EXPECT_DOUBLE_EQ(parts.OffsetX, c.offsetX) << c.width;
        EXPECT_DOUBLE_EQ(parts.OffsetY, c.offsetY) << c.width;
    }
}

TEST(DrawParts, GroupLinesWithoutHandlerAreReportedNotDrawn) {
    TDrawParts parts;
    TExtCanvas canvas;
    parts.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
    parts.PaperWidth = parts.PaperHeight = 100;
    parts.Scale = 2;
    parts.Lines.Add(TRecord('F').N5(7).N5(3).Len(40.5).Len(30).Len(10).Len(2.5).Text());
    std::vector<std::tuple<int, int, TFigureFrame>> frames;
    parts.OnGroupFrame = [&](TDrawParts*, int no, const TFigureFrame& f, int sub) { frames.emplace_back(no, sub, f); };
    parts.Draw();
    ASSERT_EQ(parts.DrawLines.Count(), 1);
    ASSERT_EQ(frames.size(), 1u);
    const auto& [no, sub, f] = frames[0];
    EXPECT_EQ(no, 7);
    EXPECT_EQ(sub, 3);
    // Rounded with halves to even, then divided by the user scale; corners ordered.
    EXPECT_EQ(f.Left, 5);
    EXPECT_EQ(f.Top, 1);
    EXPECT_EQ(f.Right, 20);
    EXPECT_EQ(f.Bottom, 15);

    parts.OnExpandGroup = [](TDrawParts*, int, const TFigureFrame&, vcl::TStringList* dest, int) {
        dest->Add("$ group");
    };
    parts.ExpandLines(parts.DrawLines);
    ASSERT_EQ(parts.DrawLines.Count(), 1);
    EXPECT_EQ(parts.DrawLines[0], "$ group");
}

TEST(DrawParts, ColourModesAndAttributes) {
    TDrawParts parts;
    TExtCanvas canvas;
    parts.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
    parts.ColorMode = 2;
    parts.ApplyAttributes(TRecord('L').Attr(3, 0x123456, 2, 1, 0x00FF00, 4, 1, 5, 0.3, 1).Text());
    EXPECT_EQ(canvas.PenColor, 0u);
    EXPECT_EQ(canvas.PenPattern, 0xFF00FF00u);
    EXPECT_EQ(parts.Pen.Style, vcl::psDash);
    EXPECT_EQ(parts.Pen.Width, 3);
    EXPECT_EQ(canvas.FillColor, 0xFFFFFFu);
    EXPECT_EQ(canvas.FillStyle, vcl::bsSolid);
    parts.SetPenStyle(0xFFFFFF, 1, R2_COPYPEN, 0);
    EXPECT_EQ(canvas.PenColor, 0xFFFFFFu);
    EXPECT_EQ(parts.Pen.Style, vcl::psClear);

    parts.ColorMode = 3;
    parts.SetBrushColor(0x00FF00, vcl::bsSolid);
    EXPECT_EQ(canvas.FillColor, 0x808080u);
    parts.SetBrushColor(0x00FF00, vcl::bsCross);
    EXPECT_EQ(canvas.FillColor, 0xFFFFFFu);
    EXPECT_EQ(canvas.FillStyle, vcl::bsSolid);
    parts.SetBrushColor(0x00FF00, vcl::bsClear);
    EXPECT_EQ(canvas.FillStyle, vcl::bsClear);

    parts.ColorMode = 1;
    EXPECT_EQ(TDrawParts::ToGrey(0x20FF40), 0x8F8F8Fu);
    parts.ApplyAttributes(TRecord('L').Attr(1, 0x0000FF, 6, 0, 0x00FF00, 4, 5, 8, 0.5, 0).Text());
    EXPECT_EQ(canvas.PenColor, 0x7F7F7Fu);
    EXPECT_EQ(canvas.PenPattern, 0u);
    EXPECT_EQ(canvas.FillStyle, vcl::bsClear);
    EXPECT_EQ(parts.Arrow.Style(), 5);
    EXPECT_TRUE(parts.Arrow.Switch);
    EXPECT_EQ(parts.Arrow.Length(), 8);
    EXPECT_FALSE(parts.Arrow.Paint);
    // Out of range: the last arrow settings stay.
    parts.ApplyAttributes(TRecord('L').Attr(1, 0, 1, 0, 0, 1, 0, -3, 3.5, 0).Text());
    EXPECT_EQ(parts.Arrow.Style(), 0);
    EXPECT_FALSE(parts.Arrow.Switch);
    EXPECT_EQ(parts.Arrow.Length(), 8);
    EXPECT_DOUBLE_EQ(parts.Arrow.Angle(), 0.5);

    parts.ApplyAttributes(TRecord('T').TextAttr(0.25, 0x21, 9, 0x0000FF).Text());
    EXPECT_DOUBLE_EQ(parts.TextAngle, 0.25);
    EXPECT_EQ(parts.TextFlags, 0x21);
    EXPECT_EQ(parts.Font.Height, -9);
    EXPECT_EQ(parts.Font.Color, 0u);
}

TEST(DrawParts, MalformedRecordsAndLongLinesDrawWhatParses) {
    Target t(120, 120);
    TDrawParts parts;
    parts.PaperWidth = parts.PaperHeight = 120;
    std::string bad = TRecord('L').Attr(1, 0).Pt(5, 5).Pt(100, 100).Text();
    bad[1] = '?';  // no decimal pen width
    parts.Lines.Add(bad);
    TRecord zigzag('L');
    zigzag.Attr(1, 0x0000FF);
    for (int i = 0; i < 3000; ++i) zigzag.Pt(10 + i * 0.03, i % 2 ? 60 : 70);
    parts.Lines.Add(zigzag.Text());
    parts.Lines.Add("T");  // a text record whose continuation lines are missing
    parts.PrepareCanvas(t.canvas.get(), 0, 0, 0, 120, 120);
    EXPECT_NO_THROW(parts.Draw());
    TDblPoint min, max;
    EXPECT_NO_THROW(parts.GetExtents(min, max));
    const RgbImage image = t.Image();
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * image.width + x) * 3;
        return (image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2];
    };
    // The long line reaches its far end; the malformed diagonal is not drawn.
    int red = 0;
    for (int y = 55; y < 75; ++y) red += at(99, y) == 0xFF0000;
    EXPECT_GT(red, 0);
    EXPECT_EQ(at(50, 50), 0xFFFFFF);
}

}  // namespace
