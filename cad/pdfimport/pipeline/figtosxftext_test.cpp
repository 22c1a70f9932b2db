// Fixed texts in the SXF output: which texts are written, the font for Japanese text in a
// Western font, pieces of 256 bytes placed one after the other, slant and vertical
// writing, and the default font in the table.
#include <gtest/gtest.h>

#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/pipeline/figtosxf_testing.h"
#include "cad/pdfimport/pipeline/figtosxfshapes.h"

namespace {

// Builds one-page documents of fixed texts, writes them through the whole SXF output and reads the
// resulting feature lines back as strings. A test makes its page, adds shapes through a shared
// helper, adjusts shapes or options, and only then writes, since fonts, pieces and positions are
// settled during that write. The printable check and the font list parsers are called directly,
// without a page.
constexpr double kPt = kFigtosxfPointsPerMm;

// The page's list holds the returned shape itself, so a test may still change its pitch, faces or
// direction until the page is written. Position and height are in points, with y running down the
// page.
Cfigtextfixed* Text(Cfigs* doc, const std::string& text, double x = 100, double y = 400) {
    auto* shape = new Cfigtextfixed;
    shape->SetText(text.c_str());
    shape->SetFonts(1, "Arial", "Arial", "Arial");
    shape->height = 10;
    shape->position.Set(x, y);
    shape->layerIds.Add(1);
    doc->page.shapes.AddTail(shape->kind, shape);
    return shape;
}

// Changes the caller's options only in the background setting, so fonts and tolerances set before
// the call stay in force.
SxfTestOutput WritePlain(Cfigs* doc, Cfigtosxfopt* options) {
    options->settings.writeBackground = 0;
    return SxfWrite(doc, options);
}

// Double-byte characters are told by the Japanese locale, as in the library.
class FigToSxfText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadJapaneseLocale(); }
};

TEST_F(FigToSxfText, OnlyPrintableTextsAreWritten) {
    struct Case {
        const char* text;
        int printable;
    } cases[] = {{"", 0}, {"\t", 0}, {"\n", 0}, {"a\tb", 1}, {"図面", 1}, {"a\nb", 0}, {"\x81\x0a", 0}, {"ｱ", 1},
                   // A lead byte at the end has the terminator for its second byte.
                   {"a\x81", 0}, {"a\x81\x40", 1}};
    for (const Case& c : cases) EXPECT_EQ(figtosxf_isprintable(c.text), c.printable) << c.text;
}

TEST_F(FigToSxfText, LongTextsArePiecesPlacedOneAfterTheOther) {
    auto doc = SxfTestPage();
    Text(doc.get(), std::string(600, 'a'));
    Cfigtosxfopt options;
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0);
    const std::vector<std::string> texts = SxfLinesOf(out.lines, "TEXT");
    ASSERT_EQ(texts.size(), 3u) << out.lines;
    const std::size_t lengths[3] = {256, 256, 88};
    // The first piece starts at the text's own x, turned from points into millimetres.
    double x = 100 / kPt;
    for (int i = 0; i < 3; ++i) {
        const std::string& t = texts[static_cast<std::size_t>(i)];
        const std::size_t from = t.find("str='") + 5;
        EXPECT_EQ(t.find('\'', from) - from, lengths[i]) << i;
        // Each expected start is the sum of the widths before it. This holds because the text has
        // no character spacing, which the writer would add to the advance.
        const double textX = std::stod(t.substr(t.find("text_x=") + 7));
        EXPECT_NEAR(textX, x, 1e-5) << i;
        // The leading space keeps the search from matching a longer key that ends in the same
        // word.
        x += std::stod(t.substr(t.find(" width=") + 7));
        EXPECT_NE(t.find("b_pnt=1 direct=1"), std::string::npos);
    }
}

TEST_F(FigToSxfText, StronglyOverlappingCharactersAreTextsOfTheirOwn) {
    for (double spacing : {-5.0, -2.0}) {
        auto doc = SxfTestPage();
        Cfigtextfixed* text = Text(doc.get(), "図a面");
        // Only the double-byte pitch decides the split, and it then applies to the single-byte
        // letter too: at -5 the three characters give three features, at -2 they stay in one.
        text->pitch.doubleByte.SetPoints(spacing);
        Cfigtosxfopt options;
        const SxfTestOutput out = WritePlain(doc.get(), &options);
        ASSERT_EQ(out.result, 0);
        // Below -(10 × 30 / 100) = -3 points every character is a TEXT of its own.
        EXPECT_EQ(SxfLinesOf(out.lines, "TEXT").size(), spacing < -3 ? 3u : 1u) << spacing;
    }
}

TEST_F(FigToSxfText, JapaneseInAWesternFontTakesTheJapaneseFont) {
    auto doc = SxfTestPage();
    Text(doc.get(), "図面A");
    Text(doc.get(), "plan", 100, 500)->SetItalic(1);
    Cfigtextfixed* vertical = Text(doc.get(), "縦", 300, 300);
    vertical->direction = 1;
    vertical->SetFonts(1, "IPAGothic", "IPAGothic", "IPAGothic");
    Cfigtosxfopt options;
    // Only a listed face is replaced, and only in a text with a double-byte character. So the
    // first text changes font, "plan" keeps Arial, and the vertical text keeps its unlisted face.
    options.settings.westernFonts.AddString("Arial");
    options.settings.westernFontName = "ＭＳ 明朝";
    options.settings.defaultFontName = "ＭＳ ゴシック";
    const SxfTestOutput out = WritePlain(doc.get(), &options);
    ASSERT_EQ(out.result, 0);
    // The fonts in their order: the Japanese face, the default, Arial, IPAGothic.
    const std::vector<std::string> fonts = SxfLinesOf(out.lines, "table 7");
    ASSERT_EQ(fonts.size(), 4u) << out.lines;
    EXPECT_EQ(fonts[0], "table 7 name='\\X2\\FF2DFF33\\X0\\ \\X2\\660E671D\\X0\\'" ) << fonts[0];
    const std::vector<std::string> texts = SxfLinesOf(out.lines, "TEXT");
    ASSERT_EQ(texts.size(), 3u);
    // Font numbers count from 1 in table order. The first text registers its own face and then the
    // default, which pushes Arial to 3.
    EXPECT_NE(texts[0].find("font=1 "), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("font=3 "), std::string::npos) << texts[1];
    EXPECT_NE(texts[1].find("slant=15"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("b_pnt=7 direct=2"), std::string::npos) << texts[2];
    // Without rotation a vertical text runs at -90 degrees, so moving it by minus its height of 10
    // points raises the start.
    EXPECT_NEAR(std::stod(texts[2].substr(texts[2].find("text_y=") + 7)), 297 - 300 / kPt + 10 / kPt, 1e-5)
        << "a vertical text starts a character height higher";
}

TEST_F(FigToSxfText, FontListLinesSplitAtTheirTabs) {
    struct Case {
        const char* line;
        int result;
        const char* source;
        const char* replacement;
        int style;
    } cases[] = {
        {"Ryumin\tＭＳ 明朝\t", 0, "Ryumin", "ＭＳ 明朝", 1},
        {"Foo\tBar\tbi", 0, "Foo", "Bar", 4},
        {"A\tB\tC\ti", 0, "A\tB", "C", 3},  // the last two tabs split
        {"Foo\tBar", -23, nullptr, nullptr, 0},
        {"Foo\tBar\tX", -23, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        Cbrennickrfontlist list;
        EXPECT_EQ(list.AddLine(c.line), c.result) << c.line;
        // Rejected lines carry null names, so the loop must go on before a string is built from
        // one.
        if (c.result != 0) continue;
        Cwstring name(c.source);
        int style = 0;
        // The lookup overwrites the name it is given with the replacement, which the next check
        // reads from the same variable.
        EXPECT_EQ(list.Find(&name, &style), 1) << c.line;
        EXPECT_STREQ(name.GetStr(), c.replacement) << c.line;
        EXPECT_EQ(style, c.style) << c.line;
    }
    Cbrennickchfontstylelist styles;
    EXPECT_EQ(styles.AddLine("-Bold\tB"), 0);
    EXPECT_EQ(styles.AddLine("-Italic"), -23);
    EXPECT_EQ(styles.AddLine("-x\tQ"), -23);
    // The two rejected lines, one without a tab and one with an unknown style letter, leave no
    // entry behind.
    EXPECT_EQ(styles.GetCount(), 1);
}

}  // namespace
