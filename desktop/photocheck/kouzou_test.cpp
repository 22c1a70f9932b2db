/*
 * Checks the reading, scaling and drawing of structure drawings kept as a pair of text files, a
 * Kz0 head and a Kz1 list of records. The helpers build both texts in the columns the loader
 * expects, and a scratch folder holds them for the length of a test. From there the tests go
 * through TKOZ for extents, pen widths and form lookup, and through TGraphicKOZ for a picture
 * compared with a stored image and for registration by file extension.
 */
#include "desktop/photocheck/kouzou.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/common/graphics/ext_canvas.h"
#include "desktop/photocheck/figure_testing.h"

using namespace figure_testing;

namespace {

struct Files {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kouzou_test";
    Files() { std::filesystem::create_directories(dir / "Koz/Prt/Frm"); }
    ~Files() { std::filesystem::remove_all(dir); }
    void Write(const std::string& Name, const std::string& Text) {
        // The temporary stream closes at the end of the statement, so the text is complete on disk
        // before a loader opens the file. Binary mode keeps the CR LF pairs as given.
        std::ofstream((dir / Name).string(), std::ios::binary) << Text;
    }
    std::string Path(const std::string& Name) const { return (dir / Name).string(); }
};

std::string Head(int W, int H, const std::string& Paper, const std::string& Form) {
    // N5 needs a record, so one with a dummy letter is made and substr(1) drops that letter again,
    // leaving the bare number column. Width comes before height here, the reverse of the h, w
    // arguments of LoadFromFiles.
    return "構造図\r\n" + TRecord('\0').N5(W).Text().substr(1) + "\r\n" + TRecord('\0').N5(H).Text().substr(1) +
           "\r\n-\r\n" + Paper + "\r\n" + Form + "\r\n";
}

// Pen and fill columns: width, colour, line kind, fill flag, fill colour, fill kind.
std::string PenFill(int Width, COLORREF Colour, int Kind, int Fill, COLORREF FillColour, int FillKind) {
    char buf[8];
    std::string s;
    std::snprintf(buf, sizeof buf, "%2d", Width);
    s = buf + TRecord('\0').N5(static_cast<std::int32_t>(Colour)).Text().substr(1);
    std::snprintf(buf, sizeof buf, "%d%2d", Kind, Fill);
    return s + buf + TRecord('\0').N5(static_cast<std::int32_t>(FillColour)).Text().substr(1) +
           std::to_string(FillKind);
}

TEST(Kouzou, CoordinatesRoundHalvesToEvenAndPensScalePlainly) {
    TKOZ drawing;
    TExtCanvas canvas;
    drawing.PrepareExtCanvas(&canvas, 0, 0, 0, 100, 100);
    vcl::TStringList lines;
    lines.Add(TRecord('l').N5(150).N5(250).Text());
    lines.Add(TRecord('l').N5(351).N5(-250).Text());
    drawing.SetLines(lines, 100, 100);
    drawing.CalcExtents();
    // Points are rounded before the extents are taken: x 1.5 and 3.51 become 2 and 4, so origin 2
    // and width 2; y 2.5 and -2.5 become 2 and -2, so origin -2 and height 4.
    EXPECT_EQ(drawing.OriginX, 2);
    EXPECT_EQ(drawing.OriginY, -2);
    EXPECT_EQ(drawing.ExtentWidth, 2);
    EXPECT_EQ(drawing.ExtentHeight, 4);

    // The unrounded widths are 7.5, 4.5, 30 and 1.5, so the halves again go to the even neighbour.
    const std::pair<double, int> cases[] = {{2.5, 8}, {1.5, 4}, {10, 30}, {0.5, 2}};
    for (auto [scale, want] : cases) {
        drawing.Scale = scale;
        EXPECT_EQ(drawing.PenWidth(3), want) << scale;
    }
}

TEST(Kouzou, FormFallsBackToTheDefaultForm) {
    Files files;
    files.Write("Koz/Prt/Frm/X9900001.Dat", "0000A4\r\nform\r\n");
    files.Write("Koz/Prt/Frm/B0100001.Dat", "0000A3\r\n");
    // The form file is the form name plus 1.Dat. There is no Q1234561.Dat, so this head has to end
    // up with X990000.
    files.Write("d.Kz0", Head(2970, 2100, "9", "Q123456"));
    files.Write("d.Kz1", "$\r\n");
    TKOZ drawing;
    drawing.FormFolder = files.dir.string() + "/";
    vcl::TStringList lines;
    int h = 0, w = 0;
    drawing.LoadFromFiles(files.Path("d"), lines, h, w);
    EXPECT_EQ(drawing.FormName, "X990000");
    EXPECT_EQ(drawing.FormLines.Count(), 2);
    EXPECT_EQ(drawing.PaperCode, 9);
    EXPECT_EQ(w, 2970);
    EXPECT_EQ(h, 2100);
    EXPECT_EQ(lines.Count(), 1);

    files.Write("e.Kz0", Head(100, 100, "9", "B010000"));
    files.Write("e.Kz1", "$\r\n");
    drawing.LoadFromFiles(files.Path("e"), lines, h, w);
    EXPECT_EQ(drawing.FormName, "B010000");
    EXPECT_EQ(drawing.FormLines[0], "0000A3");

    // A paper code that is no number leaves the drawing empty.
    files.Write("f.Kz0", Head(100, 100, "x", "B010000"));
    files.Write("f.Kz1", "$\r\n");
    drawing.LoadFromFiles(files.Path("f"), lines, h, w);
    // Both lines and w still hold the results of drawing e at this point, so the zeros show that a
    // failed load clears them.
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_EQ(w, 0);
}

TEST(Kouzou, PreviewMatchesItsGoldenImage) {
    Files files;
    vcl::TStringList records;
    // Arrow length a whole number at 44, angle at 49, paint at 51.
    records.Add(TRecord('L').Pt(10, 10).Pt(80, 10).N5(1).Text() + PenFill(2, 0x0000C0, 1, 0, 0, 1) + "F" +
                TRecord('\0').N5(6).Text().substr(1) + "30 1");
    records.Add(TRecord('l').Pt(80, 60).Text());
    records.Add(TRecord('C').Pt(130, 40).Len(25).Text() + PenFill(1, 0x800000, 1, 1, 0x80FFFF, 1));
    records.Add(TRecord('A').Pt(110, 120).Pt(170, 120).Pt(140, 95).Text() + PenFill(1, 0x0000FF, 1, 0, 0, 1) +
                "C" + TRecord('\0').N5(6).Text().substr(1) + "30- 1");
    records.Add(TRecord('T').Pt(20, 140).Pt(60, 130).Len(40).Len(8).N5(0x000080).Text());
    records.Add("_ＭＳ ゴシック");
    records.Add("_構造");
    files.Write("s.Kz0", Head(200, 150, "12", "X990000"));
    files.Write("s.Kz1", records.GetText());
    struct Case {
        int colourMode;
        const char* golden;
    } cases[] = {{0, "structure_colour.png"}, {2, "structure_mono.png"}};
    for (const Case& c : cases) {
        TGraphicKOZ g;
        g.LoadFromFile(files.Path("s.kz2"));
        EXPECT_EQ(g.Title, "構造図");
        EXPECT_EQ(g.DataNo, 12);
        EXPECT_EQ(g.PixelWidth(), 200);
        ASSERT_EQ(g.Lines().Count(), records.Count());
        g.ColorMode = static_cast<std::uint8_t>(c.colourMode);
        g.UseExtents = false;
        Target t(300, 225);
        g.Draw(t.canvas.get(), RECT{0, 0, 300, 225});
        CompareOrUpdate(t.Image(), c.golden);
    }
}

TEST(Kouzou, Registers) {
    TGraphicKOZ::RegisterFormats();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("a.KZ0"), &TGraphicKOZ::ClassInfo);
    EXPECT_EQ(vcl::TPicture::GraphicClassOfExtension("kz1"), &TGraphicKOZ::ClassInfo);
    // Takes the class out of GraphicInfo again so that later tests in the same process do not find
    // it registered.
    GraphicInfo().UnregisterClass(&TGraphicKOZ::ClassInfo);
}

}  // namespace
