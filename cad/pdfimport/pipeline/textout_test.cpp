// Text operators and the text output on small pages made here: positions, pieces,
// adjustments, render modes and vertical writing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/figure/figtext.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"

namespace {

// Builds one-page PDFs in memory, converts them and compares the resulting figures with values
// worked out by hand. TextPage turns a content string into a converted page, Texts picks the text
// figures out of its chain and Joined puts their strings into one line to compare. Other tests
// drive the operator interpreter directly to see its text state, or write the figures on to SXF
// and search the output. The Japanese locale is loaded before a conversion, and the converted page
// has to outlive the figure pointers taken from it.
const char* kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// The font is object 10 and is known to the content as /F1. An entry 10 in more is overwritten by
// it, so descendant fonts and other extra objects need other numbers. A nonzero keepBlanks
// switches the skipping of blanks off, and a space then becomes a figure of its own.
ConvertedPage TextPage(const std::string& content, const std::string& font = kHelvetica, int keepBlanks = 0,
                       std::map<int, std::string> more = {}) {
    LoadJapaneseLocale();
    more[10] = font;
    auto converter = std::make_unique<TestPageConverter>(OnePagePdf(content, "<< /Font << /F1 10 0 R >> >>", more));
    if (keepBlanks) converter->SetSkipBlanks(0);
    return ConvertWith(std::move(converter));
}

// Walks the top level of the chain, in chain order, and drops shapes of other types. It does not
// go into clips or into the members of a figure. The pointers still belong to the chain, so use
// them while the page is alive.
std::vector<const Cfigtextfixed*> Texts(const Cfigcininfo& chain) {
    std::vector<const Cfigtextfixed*> out;
    for (const Ccindata* n = chain.GetFirst(); n != nullptr; n = n->GetNext())
        if (auto* t = dynamic_cast<const Cfigtextfixed*>(chain.ShapeOf(n))) out.push_back(t);
    return out;
}

// The separator depends on whether anything has been written yet, not on the index, so an empty
// text at the front leaves no mark in the result.
std::string Joined(const std::vector<const Cfigtextfixed*>& texts) {
    std::string out;
    for (const Cfigtextfixed* t : texts) out += std::string(out.empty() ? "" : "|") + t->GetText();
    return out;
}

// Helvetica's widths of A (667) and B (667) and the space (278), in thousandths.
constexpr double kA = 6.67, kSpace = 2.78;
// The page is 100 high: figure y = 100 - y, and the box starts 0.212 of the size below.
constexpr double kDescent = 2.12;

// The last figure is compared because its place depends on the operators before it. For the TD
// case, 3 -14 TD moves from y 50 to 36 and sets the leading to 14, T* goes on to 22, and the
// figure is at 100 - 22 = 78 plus the descent. A TJ number moves by -n / 1000 of the size: after
// A, 120 gives 6.67 - 1.2 = 5.47, and -500 gives 6.67 + 5 = 11.67.
TEST(TextOperators, PositionsOfTheLastFigure) {
    struct Case {
        const char* content;
        double x, y;
    } cases[] = {
        {"BT /F1 10 Tf 10 20 Td 5 0 Td (A) Tj ET", 15, 80 + kDescent},
        // A negative size negates the moves and turns the glyphs: the same place.
        {"BT /F1 -10 Tf 10 20 Td 5 0 Td (A) Tj ET", 15, 80 - kDescent},
        {"BT /F1 10 Tf 0 50 Td 12 TL T* (A) Tj ET", 0, 62 + kDescent},
        {"BT /F1 10 Tf 0 50 Td 3 -14 TD T* (A) Tj ET", 3, 78 + kDescent},
        {"BT /F1 10 Tf 0 50 Td 14 TL (x) ' ET", 0, 64 + kDescent},
        {"BT /F1 10 Tf 1 0 0 1 30 40 Tm (A) Tj ET", 30, 60 + kDescent},
        {"BT /F1 10 Tf 0 50 Td 5 Ts (A) Tj ET", 0, 45 + kDescent},
        {"BT /F1 10 Tf 0 50 Td [(A) -500 (B)] TJ ET", kA + 5, 50 + kDescent},
        {"BT /F1 10 Tf 0 50 Td [(A) 120] TJ (B) Tj ET", kA - 1.2, 50 + kDescent},
        {"BT /F1 10 Tf 0 50 Td [() 250 (B)] TJ ET", -2.5, 50 + kDescent},
        // An empty string between takes the adjustment over once.
        {"BT /F1 10 Tf 0 50 Td [(A) -3000 () (B)] TJ ET", kA + 30, 50 + kDescent},
        {"BT /F1 10 Tf 0 50 Td [(A) -1000 () -2000 (B)] TJ ET", kA + 30, 50 + kDescent},
        {"BT /F1 10 Tf 0 50 Td 2 Tc (AB) Tj ET", kA + 2, 50 + kDescent},
        {"2 0 0 2 0 0 cm BT /F1 10 Tf 5 10 Td (A) Tj ET", 10, 80 + 2 * kDescent},
    };
    for (const Case& c : cases) {
        ConvertedPage page = TextPage(c.content);
        ASSERT_EQ(page.result, 0) << c.content;
        auto texts = Texts(page.Shapes());
        // Must stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(texts.empty()) << c.content;
        EXPECT_NEAR(texts.back()->position.x, c.x, 0.01) << c.content;
        EXPECT_NEAR(texts.back()->position.y, c.y, 0.01) << c.content;
    }
}

// An empty string in a TJ array moves the next string as pdftotext places it.
TEST(TextOperators, EmptyStringsInArraysMoveAsPdftotextReads) {
    // Both arrays should put B at the same place: 100 + 6.67 for A + 3000 / 1000 * 10 = 136.67.
    // The empty string neither adds a width nor applies the adjustment a second time.
    for (const char* array : {"[(A) -3000 (B)]", "[(A) -3000 () (B)]"}) {
        const std::string content = std::string("BT /F1 10 Tf 100 50 Td ") + array + " TJ ET";
        const std::string pdf = OnePagePdf(content, "<< /Font << /F1 10 0 R >> >>", {{10, kHelvetica}});
        const std::string path = TestFile("tj-empty.pdf", pdf);
        // Stays -1 when pdftotext does not run or its output has no word B, so the first
        // comparison then fails instead of passing on a stale value.
        double xMin = -1;
        // The gap of 30 makes B a word of its own, which is what the grep pattern relies on.
        for (const std::string& line : GeneratedNames("pdftotext -bbox '" + path + "' - | grep '>B</word>'"))
            std::sscanf(line.c_str(), " <word xMin=\"%lf\"", &xMin);
        EXPECT_NEAR(xMin, 136.67, 0.01) << array;
        ConvertedPage page = TextPage(content);
        ASSERT_EQ(page.result, 0);
        auto texts = Texts(page.Shapes());
        ASSERT_FALSE(texts.empty());
        EXPECT_NEAR(texts.back()->position.x, xMin, 0.01) << array;
    }
}

// The contents lack the size of Tf, one of the six numbers of Tm and one of the three operands of
// the double quote, or give Tj a string too many. The last one names a font that the resources do
// not have.
TEST(TextOperators, WrongOperandCountsFail) {
    // The operator fails and the page goes on: nothing is shown by the failing operator.
    for (const char* content : {"BT /F1 Tf (A) Tj ET", "BT /F1 10 Tf 1 0 0 1 5 Tm (A) Tj ET", "BT /F1 10 Tf 1 (A) \" ET",
                                "BT /F1 10 Tf (A) (B) Tj ET", "BT /F9 10 Tf ET"}) {
        ConvertedPage page = TextPage(content);
        EXPECT_EQ(page.result, 0) << content;
    }
    // Showing C proves that the operands of the failed Tj are gone. If A and B were still waiting,
    // the second Tj would find too many operands as well.
    ConvertedPage page = TextPage("BT /F1 10 Tf (A) (B) Tj (C) Tj ET");
    EXPECT_EQ(Joined(Texts(page.Shapes())), "C");
}

// With blanks skipped, the space yields no figure but still ends the piece before it, so A and B
// do not join into one text.
TEST(TextOutput, SpacesSplitPiecesAndWordSpacingMovesTheNext) {
    ConvertedPage dropped = TextPage("BT /F1 10 Tf 20 50 Td (A B) Tj ET");
    EXPECT_EQ(Joined(Texts(dropped.Shapes())), "A|B");
    // Word spacing is added after the space, not before it: the space starts at 20 + 6.67 = 26.67,
    // and B at 26.67 + 2.78 + 3 = 32.45.
    ConvertedPage kept = TextPage("BT /F1 10 Tf 20 50 Td 3 Tw (A B) Tj ET", kHelvetica, 1);
    auto texts = Texts(kept.Shapes());
    ASSERT_EQ(Joined(texts), "A| |B");
    EXPECT_NEAR(texts[1]->position.x, 20 + kA, 0.01);
    EXPECT_NEAR(texts[2]->position.x, 20 + kA + kSpace + 3, 0.01);
    // A word spacing applies to the one-byte space only, and horizontal scaling scales it.
    ConvertedPage scaled = TextPage("BT /F1 10 Tf 20 50 Td 50 Tz 4 Tw (A B) Tj ET", kHelvetica, 1);
    texts = Texts(scaled.Shapes());
    ASSERT_EQ(texts.size(), 3u);
    // Half scaling covers the glyph widths and the word spacing alike: 20 + (6.67 + 2.78 + 4) / 2
    // = 26.725.
    EXPECT_NEAR(texts[2]->position.x, 20 + (kA + kSpace + 4) / 2, 0.01);
    EXPECT_NEAR(texts[0]->widthRatio, 0.5, 0.01);
}

// The matrix is split between the fields of the figure: 2 0 0 1 leaves the height at 10 and goes
// into the width ratio, and 0 1 -1 0 becomes an angle of 90 with the ratio at 1. The descent
// depends on the font, 2.12 for Helvetica and 2.16 for Times-Roman at size 10.
TEST(TextOutput, FiguresTakeSizeScaleAngleAndDescent) {
    struct Case {
        const char* font;
        const char* content;
        double height, ratio, angle, descentBelow;
    } cases[] = {
        {kHelvetica, "BT /F1 12 Tf 0 50 Td (A) Tj ET", 12, 1, 0, 0.212 * 12},
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>", "BT /F1 10 Tf 0 50 Td (A) Tj ET", 10, 1, 0,
         2.16},
        {kHelvetica, "BT /F1 10 Tf 2 0 0 1 0 50 Tm (A) Tj ET", 10, 2, 0, 2.12},
        {kHelvetica, "BT /F1 10 Tf 0 1 -1 0 50 50 Tm (A) Tj ET", 10, 1, 90, 2.12},
    };
    for (const Case& c : cases) {
        ConvertedPage page = TextPage(c.content, c.font);
        auto texts = Texts(page.Shapes());
        ASSERT_EQ(texts.size(), 1u) << c.content;
        EXPECT_NEAR(texts[0]->height, c.height, 1e-6) << c.content;
        EXPECT_NEAR(texts[0]->widthRatio, c.ratio, 0.01 * c.ratio) << c.content;
        // Adding 360 first brings a negative angle into the positive range, so -270 would count as
        // 90.
        EXPECT_NEAR(std::fmod(texts[0]->rotation + 360, 360), c.angle, 1e-6) << c.content;
        // For turned text the descent no longer lies along y, so the distance from the baseline is
        // compared for level text.
        if (c.angle == 0) {
            EXPECT_NEAR(texts[0]->position.y - 50, c.descentBelow, 0.01) << c.content;
        }
    }
}

TEST(TextOutput, RenderModes) {
    // In kinds each figure is given by its number in chain order, with the contents of a clip in
    // brackets: 13 is a text, 32 a path and 33 a clip. Mode 2 gives "13 32" because the filled
    // text comes before its outline. In the first clip case the rectangle after Q stands outside
    // the brackets, because Q ended the clip.
    struct Case {
        const char* content;
        const char* kinds;
    } cases[] = {
        {"BT 0 Tr /F1 10 Tf 0 50 Td (A) Tj ET", "13"},
        {"BT 1 Tr /F1 10 Tf 0 50 Td (A) Tj ET", "32"},
        {"BT 2 Tr /F1 10 Tf 0 50 Td (A) Tj ET", "13 32"},
        {"BT 3 Tr /F1 10 Tf 0 50 Td (A) Tj ET", ""},
        // The clip of the glyphs holds what follows until Q.
        {"q BT 7 Tr /F1 10 Tf 0 50 Td (A) Tj ET 0 0 50 50 re f Q 0 0 5 5 re f", "33[32] 32"},
        {"q BT 4 Tr /F1 10 Tf 0 50 Td (A) Tj ET 0 0 50 50 re f Q", "13 33[32]"},
    };
    for (const Case& c : cases) {
        ConvertedPage page = TextPage(c.content);
        ASSERT_EQ(page.result, 0) << c.content;
        EXPECT_EQ(KindsOf(page.Shapes()), c.kinds) << c.content;
    }
    ConvertedPage clipped = TextPage("q BT 7 Tr /F1 10 Tf 0 50 Td (A) Tj ET 0 0 50 50 re f Q");
    auto* clip = ShapeAt<Cfigclip>(clipped.Shapes(), 0);
    ASSERT_NE(clip, nullptr);
    // The kinds would read the same for a clip without an outline, so the path itself is checked
    // for the glyph.
    EXPECT_GT(clip->path.GetCount(), 0);
}

TEST(TextOutput, VerticalWritingGoesDown) {
    // The -V encoding selects vertical writing. The descendant font is object 11 and has to be
    // passed to TextPage in more.
    const std::string font =
        "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /90ms-RKSJ-V /DescendantFonts [11 0 R] >>";
    const std::string descendant =
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Mincho /CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (Japan1) /Supplement 2 >> /DW 1000 >>";
    // The writing starts at figure y 100 - 90 = 10, and each ideograph advances by one size of 10,
    // which puts the three figures at 20, 30 and 40. Their x is 50 less half the size, 45.
    ConvertedPage page = TextPage("BT /F1 10 Tf 50 90 Td <889F88A0> Tj (A) Tj ET", font, 0, {{11, descendant}});
    ASSERT_EQ(page.result, 0);
    auto texts = Texts(page.Shapes());
    // The face only stands in for the font: one figure per character, each at the top of
    // its cell, half a size to the left of the writing line.
    ASSERT_EQ(Joined(texts), "亜|唖|A");
    EXPECT_EQ(texts[0]->direction, 1);
    EXPECT_NEAR(texts[0]->position.x, 45, 0.01);
    EXPECT_NEAR(texts[0]->position.y, 20, 0.01);
    EXPECT_NEAR(texts[1]->position.y, 30, 0.01);
    // The next string starts two ideographs lower; a single-byte piece stands in its cell
    // written horizontally.
    EXPECT_EQ(texts[2]->direction, 0);
    EXPECT_NEAR(texts[2]->position.x, 45, 0.01);
    EXPECT_NEAR(texts[2]->position.y, 40, 0.01);
}

}  // namespace

#include "cad/pdfimport/pipeline/figtosxf_testing.h"

namespace {

// One page uses three fonts, so a single output shows a plain Latin text, a text read through a
// ToUnicode map and a Japanese text, together with the face names written for them.
TEST(TextOutputToSxf, TextsKeepTheWindowsFacesAndShowMissingCharactersVisibly) {
    // The map turns code 41 into U+00E9, which Shift-JIS cannot hold, and leaves 42 as B. The
    // string (AB) therefore tests a missing character right beside one that can be written.
    const std::string map = StreamObject(
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n1 begincodespacerange <00> <FF> "
        "endcodespacerange\n2 beginbfchar <41> <00E9> <42> <0042> endbfchar\nendcmap end end");
    const std::string japanese =
        "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Gothic /Encoding /90ms-RKSJ-H /DescendantFonts [12 0 R] >>";
    const std::string descendant = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Gothic /CIDSystemInfo << "
                                   "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> >>";
    LoadJapaneseLocale();
    auto converter = std::make_unique<TestPageConverter>(OnePagePdf(
        "BT /F1 10 Tf 10 80 Td (Plan) Tj /F2 10 Tf 0 -20 Td (AB) Tj /F3 12 Tf 0 -20 Td <889F8CF6> Tj ET",
        "<< /Font << /F1 10 0 R /F2 11 0 R /F3 13 0 R >> >>",
        {{10, kHelvetica},
         {11, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /ToUnicode 14 0 R >>"},
         {12, descendant},
         {13, japanese},
         {14, map}}));
    converter->SetSkipBlanks(0);
    ConvertedPage page = ConvertWith(std::move(converter));
    ASSERT_EQ(page.result, 0);
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    const SxfTestOutput out = SxfWrite(page.document.get(), &options);
    ASSERT_EQ(out.result, 0);
    // Read back, the texts are the characters of the page; a missing one shows the
    // visible stand-in, never the bytes of its UTF-16 form (FE FF 00 E9).
    const std::vector<std::string> texts = SxfLinesOf(out.lines, "TEXT");
    std::string all;
    for (const std::string& t : texts) {
        // Takes what stands between str=' and the next quote. The 5 is the length of str=' itself.
        const std::size_t from = t.find("str='") + 5;
        all += t.substr(from, t.find('\'', from) - from) + "|";
    }
    EXPECT_EQ(all, "P|l|a|n|\\X2\\3013\\X0\\|B|\\X2\\4E9C\\X0\\|\\X2\\516C\\X0\\|");
    // The file holds Shift-JIS strings and the Windows faces.
    const std::string raw = ReadFileBytes(out.path);
    // Neither FE nor FF occurs in Shift-JIS, as a first or a second byte, so the whole file can be
    // searched without hitting a proper character.
    EXPECT_EQ(raw.find('\xFE'), std::string::npos);
    EXPECT_EQ(raw.find('\xFF'), std::string::npos);
    // These literals are compared with the raw bytes of the file, so they have to compile to
    // Shift-JIS. The quotes are written as \' because the features stand inside a quoted string.
    for (const char* piece : {"\\'〓\\'", "\\'亜\\'", "text_font_feature(\\'Arial\\')",
                              "text_font_feature(\\'ＭＳ ゴシック\\')"})
        EXPECT_NE(raw.find(piece), std::string::npos) << piece;
}

}  // namespace

#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/pipeline/fontmap.h"

namespace {

// The page has no content. The font is taken from the page's resources, given its substitutes by
// hand and then shown through textoutfunc, so the resources must be read before the font is looked
// up.
TEST(TextOutput, SubstituteCodesShowTheCodesTheyReplaced) {
    LoadJapaneseLocale();
    const std::string map = StreamObject(
        "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n2 beginbfchar <41> <0041> <42> <0042> "
        "endbfchar\nendcmap");
    TestPageConverter converter(OnePagePdf("", "<< /Font << /F1 10 0 R >> >>",
                                           {{10, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /ToUnicode 11 0 R >>"},
                                            {11, map}}));
    ASSERT_GE(converter.OpenDocument("memory.pdf", "", 0, 0), 0);
    ASSERT_EQ(converter.SelectPage(1), 0);
    ASSERT_EQ(converter.ReadResources(converter.GetCurrentPage()->m_resource), 0);
    int error = 0;
    Cpdffntcom* font = pdftofig_getfont(&converter, "/F1", &error);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->m_tounicode, nullptr);
    // "A" stands for 亜 (88 9F); "B" for the one-byte "C", and is a piece of its own.
    ASSERT_EQ(font->m_tounicode->AddSubstitute(0x41, 0x889F, 0), 0);
    // A one-byte original stands in the high byte, 43 for C, with 1 as the last argument. A
    // two-byte original fills both bytes and takes 0.
    ASSERT_EQ(font->m_tounicode->AddSubstitute(0x42, 0x4300, 1), 0);
    Coperatorcnv interpreter(&converter, nullptr, 7, 1);
    ASSERT_EQ(interpreter.SelectFont("/F1"), 0);
    // No Tf operator runs here, so the size is set by hand, and the text measures are updated from
    // it before any text is put out.
    interpreter.GetState().height = 10;
    ASSERT_EQ(interpreter.UpdateTextMeasures(), 0);
    Cfigcininfo chain(1);
    // The length of 5 counts the parentheses. The two As join into one figure, while B starts
    // another because its original is a one-byte code.
    ASSERT_EQ(interpreter.textoutfunc("(AAB)", 5, &chain, 0, 0), 0);
    EXPECT_EQ(Joined(Texts(chain)), "亜亜|C");
}

}  // namespace

#include "cad/pdfimport/pdf/pdfcontent.h"

namespace {

// Looks at the interpreter before the text matrix is applied: y grows upwards and no descent is
// added. TJ moves the current point but leaves the line start alone, whereas Td, TD and T* move
// both. Tm sets both back to zero and keeps its 5 5 in the matrix, so 2 2 Td ends at 2, 2. A size
// of -10 turns 15, 20 into -15, -20.
TEST(TextOperators, TextSpacePointsAndLineStarts) {
    LoadJapaneseLocale();
    struct Case {
        const char* content;
        double x, y;          // the current text point
        double startX, startY;  // the text line start
    } cases[] = {
        {"BT /F1 10 Tf 10 20 Td 5 0 Td", 15, 20, 15, 20},
        {"BT /F1 -10 Tf 10 20 Td 5 0 Td", -15, -20, -15, -20},
        {"BT /F1 10 Tf 12 TL T*", 0, -12, 0, -12},
        {"BT /F1 -10 Tf 12 TL T*", 0, 12, 0, 12},
        {"BT /F1 10 Tf 3 -14 TD T*", 3, -28, 3, -28},
        {"BT /F1 10 Tf [(A) 120] TJ", kA - 1.2, 0, 0, 0},
        {"BT /F1 10 Tf [() 250] TJ", -2.5, 0, 0, 0},
        {"BT /F1 10 Tf [(A) -3000 ()] TJ", kA + 30, 0, 0, 0},
        {"BT /F1 10 Tf 1 0 0 1 5 5 Tm 2 2 Td", 2, 2, 2, 2},
        {"BT /F1 10 Tf 7 7 Td BT", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new converter and interpreter for each case keep the leading, matrix and points of one
        // case out of the next.
        TestPageConverter converter(OnePagePdf("", "<< /Font << /F1 10 0 R >> >>", {{10, kHelvetica}}));
        ASSERT_GE(converter.OpenDocument("memory.pdf", "", 0, 0), 0);
        ASSERT_EQ(converter.SelectPage(1), 0);
        ASSERT_EQ(converter.ReadResources(converter.GetCurrentPage()->m_resource), 0);
        Coperatorcnv interpreter(&converter, nullptr, 7, 1);
        Cfigcininfo chain(1);
        Cpdfcontentread reader;
        // Holds the bytes until InterpretContent has run, since the reader is handed a bare
        // pointer and a length.
        const std::string content = c.content;
        reader.SetData(reinterpret_cast<const unsigned char*>(content.data()), static_cast<int>(content.size()));
        ASSERT_EQ(converter.InterpretContent(&chain, &reader, &interpreter), 0) << c.content;
        EXPECT_NEAR(interpreter.GetTextPoint().x, c.x, 1e-9) << c.content;
        EXPECT_NEAR(interpreter.GetTextPoint().y, c.y, 1e-9) << c.content;
        EXPECT_NEAR(interpreter.GetTextLineStart().x, c.startX, 1e-9) << c.content;
        EXPECT_NEAR(interpreter.GetTextLineStart().y, c.startY, 1e-9) << c.content;
    }
}

}  // namespace

namespace {

TEST(TextOutputToSxf, LongStringsAreTextsOfAtMost256Bytes) {
    LoadJapaneseLocale();
    // A long string of the page becomes SXF texts of at most 256 bytes that never split
    // a double-byte character.
    std::string hex;
    // Each round adds a double-byte and a single-byte character, 3 bytes, for 450 in all. 85
    // rounds fill 255 bytes, and byte 256 would be the first half of the next 亜, so cutting simply
    // at 256 would split a character.
    for (int i = 0; i < 150; ++i) hex += "889F41";
    // At size 4 a round is 4 + 2 wide, so the line takes 900 units and fits the page width of
    // 2000. The /W range gives the single-byte characters half the default width.
    auto converter = std::make_unique<TestPageConverter>(OnePagePdf(
        "BT /F1 4 Tf 5 50 Td <" + hex + "> Tj ET", "<< /Font << /F1 10 0 R >> >>",
        {{10, "<< /Type /Font /Subtype /Type0 /BaseFont /IPAGothic /Encoding /90ms-RKSJ-H /DescendantFonts [11 0 R] >>"},
         {11, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /IPAGothic /CIDSystemInfo << /Registry (Adobe) "
              "/Ordering (Japan1) /Supplement 2 >> /DW 1000 /W [231 325 500] >>"}},
        "", "[0 0 2000 100]"));
    ConvertedPage page = ConvertWith(std::move(converter));
    ASSERT_EQ(page.result, 0);
    Cfigtosxfopt options;
    options.settings.writeBackground = 0;
    const SxfTestOutput out = SxfWrite(page.document.get(), &options);
    ASSERT_EQ(out.result, 0);
    const std::string raw = ReadFileBytes(out.path);
    std::size_t total = 0, pieces = 0;
    for (std::size_t at = raw.find("text_string_feature("); at != std::string::npos;
         at = raw.find("text_string_feature(", at + 1)) {
        const std::size_t open = raw.find("\\'", at) + 2, close = raw.find("\\'", open);
        const std::string str = raw.substr(open, close - open);
        EXPECT_LE(str.size(), 256u);
        // Steps through the text by characters, two bytes after a first byte of 81-9F or E0-FC. If
        // the text ended in such a first byte, k would pass the end by one and differ from the
        // size.
        std::size_t k = 0;
        while (k < str.size()) {
            const auto c = static_cast<unsigned char>(str[k]);
            k += (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
        }
        EXPECT_EQ(k, str.size()) << "a double-byte character is cut";
        total += str.size();
        ++pieces;
    }
    // The sum shows that no byte is lost or repeated where the string is divided.
    EXPECT_EQ(total, 450u);
    // The face's widths are the PDF's: one figure, written as two texts.
    EXPECT_EQ(pieces, 2u);
}

}  // namespace

#include "cad/pdfimport/fonts/fontprog_testing.h"
#include "cad/pdfimport/fonts/pdffont.h"

namespace {

// An embedded Type 1 program's glyphs go into their text figure as outlines; in the TeX
// symbol font a control code stands for the character of the font's table and is a text
// figure of its own, between the figures of the codes around it.
TEST(TextOutput, EmbeddedType1GlyphsAndTheTexSymbolFontsControlCodes) {
    namespace fpt = fontprog_testing;
    // The outline has a width of 600, so at size 10 each code advances by 6. The glyphs share this
    // square because the test counts outlines and does not compare their shapes.
    const char* square = "50 600 hsbw 0 0 rmoveto 500 0 rlineto 0 500 rlineto -500 0 rlineto closepath endchar";
    fpt::Type1Font program;
    // Codes 0 and 2 lie in the control range but have glyphs in the program. They are expected as
    // the text characters - and ×, the latter as the Shift-JIS bytes 81 7E.
    program.encoding = "dup 0 /minus put\ndup 2 /multiply put\ndup 65 /A put\n";
    program.glyphs = {{".notdef", "0 250 hsbw endchar"}, {"A", square}, {"minus", square}, {"multiply", square}};
    const std::string bytes = fpt::BuildType1(program);
    struct Case {
        const char* base;
        const char* shown;
        std::vector<std::string> texts;  // "" where the figure carries no text
        std::vector<int> glyphs;
    } cases[] = {
        {"ABCDEF+CMSY10", "<410241>", {"A", "\x81\x7E", "A"}, {1, 1, 1}},      // U+00D7 ×
        {"ABCDEF+CMSY10", "<00414100>", {"-", "AA", "-"}, {1, 2, 1}},          // U+002D
        {"ABCDEF+CMSY10", "<4141>", {"AA"}, {2}},
        {"ABCDEF+CMMI10", "<4141>", {"AA"}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.shown);
        std::map<int, std::string> objects;
        objects[10] = std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + c.base + " /FontDescriptor 11 0 R >>";
        objects[11] = std::string("<< /Type /FontDescriptor /FontName /") + c.base +
                      " /Flags 32 /FontBBox [0 -200 1000 800] /Descent -200 /FontFile 12 0 R >>";
        objects[12] = StreamObject(bytes);
        LoadJapaneseLocale();
        // The conversion is run step by step here instead of through ConvertWith, which takes the
        // converter over, because the font cache is examined afterwards.
        auto converter = std::make_unique<TestPageConverter>(OnePagePdf(
            std::string("BT /F1 10 Tf 0 50 Td ") + c.shown + " Tj ET", "<< /Font << /F1 10 0 R >> >>", objects));
        // Set before the document is opened and the page converted, so that it is in force when
        // the embedded program is read.
        converter->SetParseType1Cff(1);
        ASSERT_GE(converter->OpenDocument("memory.pdf", "", 1, 0), 0);
        ASSERT_EQ(converter->SelectPage(1), 0);
        ConvertedPage page;
        page.document = std::make_unique<Cfigs>(nullptr);
        ASSERT_EQ(converter->ConvertPage(page.document.get(), 0, 1, 1, nullptr), 0);
        // The cache is searched by the font's object number. Checking for a parsed program first
        // separates a font that failed to load from glyphs that failed to reach their figures.
        auto* font = dynamic_cast<Cpdfgenericfnt*>(converter->FontCacheOfRoot().Find(10));
        ASSERT_TRUE(font != nullptr && font->m_descriptor != nullptr && font->m_descriptor->m_program != nullptr);
        const std::vector<const Cfigtextfixed*> texts = Texts(page.Shapes());
        ASSERT_EQ(texts.size(), c.texts.size()) << KindsOf(page.Shapes());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i]->GetText(), c.texts[i]) << i;
            ASSERT_NE(texts[i]->members, nullptr);
            // Compares the members with one or two outlines. A case with three codes in one figure
            // would need a longer string here.
            EXPECT_EQ(KindsOf(*texts[i]->members), std::string(c.glyphs[i] == 1 ? "32" : "32 32")) << i;
            if (i > 0) {
                // The position must grow strictly, so a control code's figure stands between its
                // neighbours and not on top of them or at the end.
                EXPECT_GT(texts[i]->position.x, texts[i - 1]->position.x) << i;
            }
        }
    }
}

}  // namespace
