/*
 * Builds drawing files as strings and checks the parsed header and sizes, the emptying of broken
 * files, the painted images and the registration. Setting the text of the line list is enough to
 * start a parse, so Load needs no file on disk.
 */
#include "desktop/photocheck/graphic_ybw.h"

#include <gtest/gtest.h>

#include <fstream>

#include "desktop/photocheck/figure_testing.h"

using namespace figure_testing;

namespace {

// A YBW file's lines: title, data number, paper size, count, figure.
std::string YbwText(const std::string& DataNo, double PaperW, double PaperH, const vcl::TStringList& Figure) {
    std::string text = "配置図\r\n" + DataNo + "\r\n";
    // TRecord starts with a code character, which the size line does not have; cutting it off puts
    // the numbers at columns 1 and 6. A width of 297.5 is written as 29750.
    text += TRecord('\0').N5(static_cast<std::int32_t>(PaperW * 100)).N5(static_cast<std::int32_t>(PaperH * 100))
                .Text()
                .substr(1) +
            "\r\n";
    text += std::to_string(Figure.Count()) + "\r\n" + Figure.GetText();
    return text;
}

void Load(TGraphicYBW& G, const std::string& Text) { G.Lines().SetText(Text); }

TEST(GraphicYBW, HeaderGivesTitleNumberAndSizes) {
    vcl::TStringList figure;
    figure.Add(TRecord('L').Attr(1, 0).Pt(10, 20).Pt(110, 70).Text());
    TGraphicYBW g;
    Load(g, YbwText("12", 297.5, 210, figure));
    EXPECT_EQ(g.Title, "配置図");
    EXPECT_EQ(g.DataNo, 12);
    EXPECT_EQ(g.Parts().PaperWidth, 297);
    EXPECT_EQ(g.Parts().PaperHeight, 210);
    // These pixel sizes hold at 96 pixels per inch: 297 and 210 units of 0.1 mm give 112 and 79,
    // and the line's box of 100 by 50 gives 37.8 and 18.9, rounded to 38 and 19.
    EXPECT_EQ(g.PixelWidth(), 112);
    EXPECT_EQ(g.PixelHeight(), 79);
    EXPECT_EQ(g.MMWidth(), 2970);
    EXPECT_EQ(g.MMHeight(), 2100);
    EXPECT_EQ(g.ExtPixelWidth(), 38);
    EXPECT_EQ(g.ExtPixelHeight(), 19);
    // The extents' 38 lies inside the paper's 112, so it is the reported width until UseExtents is
    // off.
    EXPECT_EQ(g.Width(), 38);
    g.UseExtents = false;
    EXPECT_EQ(g.Width(), 112);

    Load(g, YbwText("no", 100, 100, figure));
    EXPECT_EQ(g.DataNo, -1);

    TGraphicYBW copy;
    copy.Assign(&g);
    EXPECT_EQ(copy.Parts().Lines.GetText(), figure.GetText());
    EXPECT_EQ(copy.Parts().PaperWidth, 100);
}

TEST(GraphicYBW, BrokenFilesLoadEmpty) {
    vcl::TStringList figure;
    figure.Add(TRecord('L').Attr(1, 0).Pt(10, 20).Pt(110, 70).Text());
    for (std::string text : {YbwText("9", 100, 100, figure), std::string("t\r\n1\r\n")}) {
        TGraphicYBW g;
        if (text.size() > 20) text.replace(text.find("\r\n1\r\n"), 5, "\r\n5\r\n");  // five lines promised
        EXPECT_NO_THROW(Load(g, text));
        EXPECT_EQ(g.Parts().Lines.Count(), 0);
        EXPECT_EQ(g.PixelWidth(), 0);
    }
    TGraphicYBW g;
    // Four lines are enough to reach Parse, where the count "x" cannot be converted.
    EXPECT_NO_THROW(Load(g, "t\r\n1\r\n\r\nx\r\n"));
    EXPECT_TRUE(g.Empty());
}

TEST(GraphicYBW, PreviewsMatchTheirGoldenImages) {
    vcl::TStringList figure;
    AddEveryKind(figure);
    figure.Add(TRecord('t').TextAttr(0, 0, 6, 0x800000).Pt(120, 140).Text());
    figure.Add(" ");
    figure.Add(" fixed");
    struct Case {
        bool extents, texts;
        int colourMode;
        const char* golden;
    } cases[] = {{true, true, 0, "ybw_extents.png"}, {false, false, 1, "ybw_paper_no_texts.png"}};
    const std::string file = YbwText("3", 300, 200, figure);
    if (std::getenv("VT_UPDATE_GOLDEN")) {
        // The fuzz target's seed.
        const auto dir = std::filesystem::path(VT_SOURCE_DIR) / "../../fuzz/corpus/figure_lines";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "every_kind.ybw", std::ios::binary) << file;
    }
    for (const Case& c : cases) {
        TGraphicYBW g;
        Load(g, file);
        g.UseExtents = c.extents;
        g.ShowTexts = c.texts;
        g.ColorMode = static_cast<std::uint8_t>(c.colourMode);
        // The paper is 300 by 200 units, so without extents one unit covers about one pixel.
        Target t(300, 200);
        g.Draw(t.canvas.get(), RECT{0, 0, 300, 200});
        // Draw swaps in a shorter list when texts are hidden; the count shows that the full figure
        // came back.
        EXPECT_EQ(g.Parts().Lines.Count(), figure.Count());
        CompareOrUpdate(t.Image(), c.golden);
    }
}

}  // namespace

namespace {

TEST(GraphicYBW, RegistersItsExtension) {
    TGraphicYBW::RegisterFormats();
    EXPECT_EQ(GraphicInfo().GraphicClassOf("図面.YBW"), &TGraphicYBW::ClassInfo);
    EXPECT_EQ(GraphicInfo().DescriptionOf("a.ybw"), "Quenby CAD 図面ファイル");
    // Takes the entry out again so that it does not outlast this test.
    GraphicInfo().UnregisterClass(&TGraphicYBW::ClassInfo);
}

}  // namespace
