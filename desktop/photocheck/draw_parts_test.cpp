// The figure-line painter: extents, fitting, attributes and colour modes, and a figure
// of every record kind painted on the raster back end against a golden image
// (VT_UPDATE_GOLDEN=1 rewrites it; look at it before committing).
#include "desktop/photocheck/draw_parts.h"

#include "desktop/photocheck/figure_testing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/vcl/picture_graphics.h"

using namespace figure_testing;

namespace {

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

// An arc through three points widens the extents by the quadrant points it passes, also
// where both its ends lie below the centre (on a circle of radius 10 about (50, 50)).
TEST(DrawParts, ArcExtentsTakeTheQuadrantsTheArcPasses) {
    struct Case {
        TDblPoint start, end, through, min, max;
    } cases[] = {{{42, 44}, {58, 44}, {50, 40}, {42, 40}, {58, 44}},
                 {{42, 56}, {58, 56}, {50, 60}, {42, 56}, {58, 60}}};
    for (const Case& c : cases) {
        TDrawParts parts;
        TExtCanvas canvas;
        parts.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
        parts.Lines.Add(TRecord('A')
                            .Attr(1, 0)
                            .Pt(c.start.X, c.start.Y)
                            .Pt(c.end.X, c.end.Y)
                            .Pt(c.through.X, c.through.Y)
                            .Text());
        TDblPoint min, max;
        parts.GetExtents(min, max);
        EXPECT_NEAR(min.X, c.min.X, 1e-9) << c.through.Y;
        EXPECT_NEAR(min.Y, c.min.Y, 1e-9) << c.through.Y;
        EXPECT_NEAR(max.X, c.max.X, 1e-9) << c.through.Y;
        EXPECT_NEAR(max.Y, c.max.Y, 1e-9) << c.through.Y;
    }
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

// A canvas can come with the spacing and width of other texts (a form drawn before the
// figure): a note's text is set without letter spacing, its width ratio untouched.
TEST(DrawParts, NoteTextHasNoLetterSpacing) {
    TDrawParts parts;
    TExtCanvas canvas;
    parts.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
    parts.Lines.Add(TRecord('N').N5(6).N5(0).Raw(" 1").N5(0).Raw("1 0").N5(0).Raw("1").Pt(50, 50).N5(3).Text());
    parts.Lines.Add(" ");
    parts.Lines.Add(" 7");
    canvas.CharSpacing = 5;
    canvas.SetWidthRatio(2);
    parts.DrawRecord(1);
    EXPECT_EQ(canvas.CharSpacing, 0);
    EXPECT_EQ(canvas.WidthRatio, 2);
}

// A picture that is not where its record names it is taken from the picture folder under
// its bare name (the folder given with a Windows separator, as the YBW viewer gives it);
// without pictures the record is a box with both diagonals.
TEST(DrawParts, PicturesComeFromThePictureFolder) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "draw_parts_pictures";
    std::filesystem::create_directories(dir / "pics");
    vcl::TBitmap red;
    red.SetSize(8, 8);
    red.Canvas()->SetBrush(0x0000FF, vcl::bsSolid);
    red.Canvas()->FillRect({0, 0, 8, 8});
    red.SaveToFile((dir / "pics" / "red.bmp").string());
    for (const bool pictures : {true, false}) {
        Target t(100, 100);
        TDrawParts parts;
        parts.PaperWidth = parts.PaperHeight = 100;
        parts.DrawPictures = pictures;
        parts.PictureFolder = dir.string() + "/pics\\";
        parts.Lines.Add(TRecord('P').Pt(10, 10).Pt(90, 90).Text());
        parts.Lines.Add(" C:\\nowhere\\red.bmp");
        parts.PrepareCanvas(t.canvas.get(), 0, 0, 0, 100, 100);
        parts.Draw();
        const RgbImage image = t.Image();
        auto at = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * image.width + x) * 3;
            return (image.rgb[i] << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2];
        };
        EXPECT_EQ(at(30, 60), pictures ? 0xFF0000 : 0xFFFFFF) << pictures;
        EXPECT_EQ(at(50, 50), pictures ? 0xFF0000 : 0x000000) << pictures;
    }
    std::filesystem::remove_all(dir);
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
