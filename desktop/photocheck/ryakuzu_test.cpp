/*
 * Checks sketch maps at two levels: TRKZ is fed records directly for extents and pen widths, while
 * TGraphicRKZ is opened from files and painted. The records are text built by TRecord with the
 * PenFill and Arrow helpers, so the field order and widths there must stay those the reader
 * expects. Files keeps the written maps in a temporary directory until the test ends. The golden
 * test paints one sketch twice, with different colour mode, texts and extents settings.
 */
#include "desktop/photocheck/ryakuzu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/photocheck/figure_testing.h"

using namespace figure_testing;

namespace {

// Pen width, colour, line kind, fill flag, fill colour and fill kind.
TRecord& PenFill(TRecord& R, int Width, COLORREF Colour, int Kind, int Fill, COLORREF FillColour, int FillKind) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%2d", Width);
    R.Raw(buf).N5(static_cast<std::int32_t>(Colour));
    std::snprintf(buf, sizeof buf, "%d%2d", Kind, Fill);
    R.Raw(buf).N5(static_cast<std::int32_t>(FillColour));
    return R.Raw(std::to_string(FillKind));
}

// The style is one hexadecimal digit and the other fields are two characters padded with blanks:
// Arrow(15, 8, 25, 1) gives "F 825 1".
std::string Arrow(int Style, int Length, int Degrees, int Paint) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X%2d%2d%2d", Style, Length, Degrees, Paint);
    return buf;
}

// A sketch map of every record kind on a 200 x 150 page.
void AddSketch(vcl::TStringList& L) {
    TRecord line('L');
    // The count 2 has to equal the number of l lines added after this record; with its own two
    // points the polyline has four.
    line.Pt(10, 10).Pt(80, 10).N5(2);
    PenFill(line, 2, 0x0000C0, 1, 0, 0, 1).Raw(Arrow(15, 8, 25, 1));
    L.Add(line.Text());
    L.Add(TRecord('l').Pt(80, 60).Text());
    L.Add(TRecord('l').Pt(40, 60).Text());
    TRecord dashed('L');
    dashed.Pt(10, 80).Pt(90, 120).N5(0);
    PenFill(dashed, 1, 0x008000, 2, 0, 0, 1).Raw(Arrow(0, 0, 0, 0));
    L.Add(dashed.Text());
    TRecord circle('C');
    circle.Pt(130, 40).Len(25);
    PenFill(circle, 1, 0x800000, 1, 1, 0x80FFFF, 4);
    L.Add(circle.Text());
    TRecord arc('A');
    arc.Pt(110, 120).Pt(170, 120).Pt(140, 95);
    PenFill(arc, 1, 0x0000FF, 3, 0, 0, 1).Raw(Arrow(4, 6, 30, 0));
    L.Add(arc.Text());
    L.Add(TRecord('T').Pt(20, 140).Pt(60, 140).Len(40).Len(8).N5(0x000080).Text());
    L.Add("_ＭＳ ゴシック");
    L.Add("_現場");
}

struct Files {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "ryakuzu_test";
    Files() { std::filesystem::create_directories(dir); }
    ~Files() { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& Name, const std::string& Text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps the line ends as given.
        std::ofstream((dir / Name).string(), std::ios::binary) << Text;
        return (dir / Name).string();
    }
};

std::string Head(double W, double H) {
    // substr(1) drops the kind character that starts a TRecord and leaves the bare number.
    return "略図\r\n" + TRecord('\0').Len(W).Text().substr(1) + "\r\n" + TRecord('\0').Len(H).Text().substr(1) + "\r\n";
}

TEST(Ryakuzu, CoordinatesTruncate) {
    TRKZ map;
    TExtCanvas canvas;
    map.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
    vcl::TStringList lines;
    // Truncation goes toward zero: 199 becomes 1 and -199 becomes -1, where rounding down would
    // give -2. With 1000 as 10 and 2599 as 25, the extents are 10 - 1 = 9 wide and 25 + 1 = 26
    // high.
    lines.Add(TRecord('l').N5(199).N5(-199).Text());
    lines.Add(TRecord('l').N5(1000).N5(2599).Text());
    map.SetLines(lines, 100, 100);
    map.CalcExtents();
    EXPECT_EQ(map.OriginX, 1);
    EXPECT_EQ(map.OriginY, -1);
    EXPECT_EQ(map.ExtentWidth, 9);
    EXPECT_EQ(map.ExtentHeight, 26);
}

// An arc widens the extents by the quadrant points it passes, also where both its ends
// lie below the centre (on a circle of radius 10 about (50, 50)).
TEST(Ryakuzu, ArcExtentsTakeTheQuadrantsTheArcPasses) {
    // The side points of the circle, x 40 and 60, lie on neither arc, so the width stays 58 - 42 =
    // 16. The first arc spans y 40 to 44, the second y 56 to 60.
    struct Case {
        int y, throughY, originY, height;
    } cases[] = {{44, 40, 40, 4}, {56, 60, 56, 4}};
    for (const Case& c : cases) {
        TRKZ map;
        TExtCanvas canvas;
        map.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
        vcl::TStringList lines;
        TRecord arc('A');
        arc.Pt(42, c.y).Pt(58, c.y).Pt(50, c.throughY);
        PenFill(arc, 1, 0, 1, 0, 0, 1).Raw(Arrow(0, 0, 0, 0));
        lines.Add(arc.Text());
        map.SetLines(lines, 100, 100);
        map.CalcExtents();
        EXPECT_EQ(map.OriginX, 42) << c.y;
        EXPECT_EQ(map.ExtentWidth, 16) << c.y;
        EXPECT_EQ(map.OriginY, c.originY) << c.y;
        EXPECT_EQ(map.ExtentHeight, c.height) << c.y;
    }
}

TEST(Ryakuzu, PenWidthsFollowTheScale) {
    Target t(20, 20);
    TRKZ map;
    map.PrepareCanvas(t.canvas.get(), 0, 0, 0, 19, 19);
    // The width grows much more slowly than the scale. The four cases fit width * (1 +
    // log10(scale)) cut to a whole number: 2 * 2 = 4, 2 * 1 = 2, 3 * 0.7 = 2.1 giving 2, and 1 * 3
    // = 3.
    struct Case {
        double scale;
        int width, want;
    } cases[] = {{10, 2, 4}, {1, 2, 2}, {0.5, 3, 2}, {100, 1, 3}};
    for (const Case& c : cases) {
        map.Scale = c.scale;
        EXPECT_EQ(map.PenWidth(c.width), c.want) << c.scale;
    }
    // Without an output canvas the canvas's own scale shrinks it further.
    TRKZ own;
    own.PrepareCanvas(nullptr, 0, 0, 0, 19, 19);
    own.Scale = 10;
    own.Canvas()->SetScale(10);
    EXPECT_EQ(own.PenWidth(2), 2);
}

TEST(Ryakuzu, OpensThroughAnyOfItsFilesAndMatchesGoldens) {
    Files files;
    vcl::TStringList sketch;
    AddSketch(sketch);
    // Only these two files exist, spelled with a capital R. The cases open "site.rk2" and
    // "site.rk0", so both the extension and its letter case have to be resolved to them.
    files.Write("site.Rk0", Head(200, 150));
    files.Write("site.Rk1", sketch.GetText());
    struct Case {
        const char* open;
        int colourMode;
        bool texts, extents;
        const char* golden;
    } cases[] = {{"site.rk2", 0, true, false, "sketch_colour.png"},
                 {"site.rk0", 2, false, true, "sketch_mono_extents.png"}};
    for (const Case& c : cases) {
        TGraphicRKZ g;
        g.LoadFromFile((files.dir / c.open).string());
        EXPECT_EQ(g.Title, "略図");
        EXPECT_EQ(g.PixelWidth(), 200);
        EXPECT_EQ(g.PixelHeight(), 150);
        ASSERT_EQ(g.Lines().Count(), sketch.Count());
        g.Map().TextColors.Add("現場=65535");
        g.ColorMode = static_cast<std::uint8_t>(c.colourMode);
        g.ShowTexts = c.texts;
        g.UseExtents = c.extents;
        Target t(300, 225);
        g.Draw(t.canvas.get(), RECT{0, 0, 300, 225});
        CompareOrUpdate(t.Image(), c.golden);
    }
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        const auto dir = std::filesystem::path(VT_SOURCE_DIR) / "../../fuzz/corpus/sketch_map";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "every_kind.rk1", std::ios::binary) << sketch.GetText();
    }
}

TEST(Ryakuzu, MissingFilesLeaveAnEmptyGraphic) {
    Files files;
    files.Write("head.Rk0", Head(100, 100));
    for (const char* name : {"none.rk0", "head.rk1"}) {
        TGraphicRKZ g;
        EXPECT_NO_THROW(g.LoadFromFile((files.dir / name).string()));
        EXPECT_TRUE(g.Empty()) << name;
    }
    // A malformed field leaves that record out of the paint.
    TGraphicRKZ g;
    files.Write("bad.Rk0", Head(100, 100));
    // The T record is also the last line, so its font and text lines are absent too.
    files.Write("bad.Rk1", "L?\r\nC\r\nT\r\n");
    g.LoadFromFile((files.dir / "bad.rk0").string());
    Target t(50, 50);
    EXPECT_NO_THROW(g.Draw(t.canvas.get(), RECT{0, 0, 50, 50}));
}

TEST(Ryakuzu, Registers) {
    TGraphicRKZ::RegisterFormats();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("a.rk0"), &TGraphicRKZ::ClassInfo);
    EXPECT_EQ(vcl::TPicture::GraphicClassOfExtension("rk2"), &TGraphicRKZ::ClassInfo);
    // The registry outlives this test, so the class is taken out again for the tests that follow.
    GraphicInfo().UnregisterClass(&TGraphicRKZ::ClassInfo);
}

}  // namespace
