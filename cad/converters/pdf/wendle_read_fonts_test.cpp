/*
 * Feeds small hand-written PDF objects and content streams to the PDF reader and checks what comes
 * out: the font table, the decoded strings and the character records placed in a figure. A fixture
 * holds the figure, the converter and the input buffers; building it indexes the objects and loads
 * the page fonts, and only then can content be interpreted. Drawing tests run a content stream and
 * read the records back from the figure's database, while the decoding tests call the decoder
 * directly. Expected positions are written in PDF units and scaled to millimetres, and expected
 * Japanese text is in Shift-JIS bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/converters/pdf/wendle.h"
#include "cad/converters/pdf/wendle_testing.h"
#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/font/qo_vfont_rec.h"

namespace {

using wendle::testing::PdfBuilder;

// Millimetres per PDF unit of 1/72 inch, so 100 units are about 35.28 mm.
constexpr double kMm = 25.4 / 72;

// One character record as read back from the figure. The base point is in millimetres, so the
// tests multiply their PDF coordinates by kMm before comparing.
struct Text {
    DPoint base{};
    ChrInfo info{};
    int style = 0;
    std::string text;
};

// A reader over the objects, with the font resources "/F1" = object 5 (and "/F2" = 6
// when given) loaded for a page of a PDF.
struct Reader {
    // The text has a header and objects but no cross-reference table or trailer, so the objects
    // have to be found from the bytes themselves. Indexing comes before LoadPDFFonts, because the
    // font list carries just object numbers.
    explicit Reader(const std::string& objects, bool second = false) : pdf("%PDF-1.5\n" + objects) {
        w.m_pReadFig = &f.fig;
        w.m_nDocKind = CQoWendle::kDocPDF;
        w.IndexPDFData(pdf.data(), pdf.size());
        w.PrepareReadAttributes();
        // With these arguments the tests expect plain scaling: the point (100, 200) in PDF units
        // lands at (100 * kMm, 200 * kMm).
        w.SetupPageTransform(1.0, 0.0);
        std::vector<_PDFLABELTOOBJNO> list(second ? 2 : 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Builds "/F1", "/F2" with a closing zero; the single digit limits this scheme to nine
            // fonts. The arrays are not deleted here: the list goes to ClearLabelList once the
            // fonts are loaded.
            list[i].Name = new char[4]{'/', 'F', static_cast<char>('1' + i), 0};
            list[i].ObjNo = static_cast<std::uint32_t>(5 + i);
        }
        w.LoadPDFFonts(list);
        CQoWendle::ClearLabelList(list);
    }
    ~Reader() {
        // Runs while pdf and text still exist, since members are destroyed after this body.
        w.ClearPDFFonts();
        w.CloseMeasureDocument();
        w.ReleasePDFFile();
    }
    // at() throws when no font was loaded, so tests that may get an empty table assert its size
    // first.
    const _PDFFONTINFO& Font(std::size_t i = 0) { return w.m_PageFonts.at(i); }
    // Copies the content into a member so that the pointers given to the interpreter stay valid
    // after the call; another Run replaces that buffer. Text state and records from an earlier Run
    // are not reset here.
    int Run(const std::string& content) {
        text = content;
        return w.InterpretContent(nullptr, text.data(), text.data() + text.size(), 0);
    }
    std::vector<Text> Texts() {
        std::vector<Text> out;
        // Record numbers start at 1, so the count itself is the last valid number. The results
        // keep record order, which lets tests index them in the order the texts were shown.
        for (long no = 1; no <= f.Ctrl()->GetRecordCount(f.Dtb()); ++no) {
            CQoDtbRecord rec;
            // The type is looked at only after a successful read; unreadable records and other
            // element types are skipped, not reported.
            if (f.Ctrl()->Read(f.Dtb(), static_cast<std::uint32_t>(no), &rec) < 0 || rec.GetEtype() != kEtypeChar) continue;
            Text t;
            rec.GetDtChar(&t.base, &t.info, &t.style);
            CString s;
            rec.GetDtCharString(s);
            t.text = s.str();
            out.push_back(t);
        }
        return out;
    }
    // Declared before w, so it is destroyed after it: w keeps a pointer to f.fig.
    wendle::testing::Figure f;
    CQoWendle w;
    std::string pdf;
    std::string text;
};

// Wraps a body as an indirect object of generation 0; Obj(9, "<<>>") gives "9 0 obj", "<<>>" and
// "endobj" on three lines.
std::string Obj(int no, const std::string& body) { return std::to_string(no) + " 0 obj\n" + body + "\nendobj\n"; }

// Has no /Widths and no descriptor, so the 667-unit widths the tests count on cannot come from
// this object.
const std::string kHelvetica = Obj(5, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");

TEST(WendleReadFonts, FontTableEntries) {
    struct Case {
        const char* name;
        std::string objects;
        const char* fontName;
        const char* styleName;
        int codePage;
        // Not a plain copy of the descriptor's /Flags. In the bold italic case 160 is 0x20 + 0x80,
        // yet 0x80 is expected to go, because the table uses that bit for vertical writing, as the
        // CMap case shows. Weight 700 adds 0x40000 and the angle -12 adds 0x40.
        std::uint32_t flags;
        const char* encoding;
    } cases[] = {
        // A subset tag is dropped; the Japanese face comes from the ASCII name.
        {"Japanese CID font",
         Obj(5, "<</Type /Font /Subtype /Type0 /BaseFont /ABCDEF+MS-Mincho /Encoding /Identity-H /DescendantFonts [7 0 R]>>") +
             Obj(7, "<</Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+MS-Mincho /CIDSystemInfo <</Registry (Adobe) "
                    "/Ordering (Japan1) /Supplement 2>> /FontDescriptor 8 0 R>>") +
             Obj(8, "<</Type /FontDescriptor /Flags 6 /ItalicAngle 0 /Descent -120>>"),
         "MS-Mincho", "ＭＳ 明朝", 932, 6, "Identity-H"},
        {"bold italic by weight and angle",
         Obj(5, "<</Type /Font /Subtype /TrueType /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R>>") +
             Obj(8, "<</Type /FontDescriptor /Flags 160 /FontWeight 700 /ItalicAngle -12>>"),
         "Helvetica", "Helvetica BI", 1252, 32 | 0x40 | 0x40000, "WinAnsiEncoding"},
        // Glyph names of the encoding object give the code page.
        {"Turkish differences",
         Obj(5, "<</Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding 9 0 R>>") +
             Obj(9, "<</Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [208 /Scedilla]>>"),
         "Times-Roman", "Times-Roman", 1254, 0, "WinAnsiEncoding"},
        {"vertical CMap", Obj(5, "<</Type /Font /Subtype /Type0 /BaseFont /MS-Gothic /Encoding /90ms-RKSJ-V>>"), "MS-Gothic",
         "ＭＳ ゴシック", 932, 0x80, "90ms-RKSJ-V"},
        // Escaped bytes of the name, and the style suffix after a comma cut.
        {"escaped name", Obj(5, "<</Type /Font /Subtype /TrueType /BaseFont /Times#20New,Bold /Encoding /WinAnsiEncoding>>"),
         "Times New", "Times New", 1252, 0, "WinAnsiEncoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.objects);
        // Stops the case here, since Font() would throw on an empty table.
        ASSERT_EQ(r.w.m_PageFonts.size(), 1u);
        const _PDFFONTINFO& f = r.Font();
        EXPECT_EQ(f.Label, "/F1");
        EXPECT_EQ(f.FontName, c.fontName);
        EXPECT_EQ(f.StyleName, c.styleName);
        EXPECT_EQ(f.CodePage, c.codePage);
        EXPECT_EQ(f.Flags, c.flags);
        EXPECT_EQ(f.EncodingName, c.encoding);
        // No content has run, so no Tf operator has set a size yet.
        EXPECT_DOUBLE_EQ(f.Size, 1.0);
    }
    // A missing font object gives no entry.
    Reader missing(Obj(9, "<<>>"));
    // The list asks for object 5 while the data holds only object 9.
    EXPECT_TRUE(missing.w.m_PageFonts.empty());
}

TEST(WendleReadFonts, ToUnicodeRanges) {
    // Covers both forms of bfrange. With one target the range stays whole and counts up, so 0x12
    // maps to 0x3042 + 2 = 0x3044; with an array each code gets an entry of its own. A bfchar line
    // becomes a range whose first and last codes are equal.
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CMapType 2 def\n"
        "2 beginbfchar\n<0003> <0041>\n<8000> <9AD8>\nendbfchar\n"
        "2 beginbfrange\n<0010> <0012> <3042>\n<0020> <0022> [<0061> <0062> <0063>]\nendbfrange\n"
        "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    Reader r(Obj(5, "<</Type /Font /Subtype /Type0 /BaseFont /Foo /Encoding /Identity-H /ToUnicode 9 0 R>>") +
             PdfBuilder().Stream(9, "", cmap));
    ASSERT_EQ(r.w.m_PageFonts.size(), 1u);
    std::vector<std::vector<std::uint32_t>> ranges;
    // Flattened to plain numbers so that one comparison checks content and order: the bfchar
    // entries come first, then the ranges, as in the CMap.
    for (const _PDFFONTUNICODEMAP& m : r.Font().Map) ranges.push_back({m.First, m.Last, m.Unicode});
    const std::vector<std::vector<std::uint32_t>> expected = {
        {3, 3, 0x41}, {0x8000, 0x8000, 0x9AD8}, {0x10, 0x12, 0x3042}, {0x20, 0x20, 0x61}, {0x21, 0x21, 0x62}, {0x22, 0x22, 0x63}};
    EXPECT_EQ(ranges, expected);
    // Ghostscript's literal strings carry the two-byte codes, escaped or not.
    r.w.m_nProducerKind = 1999;
    const std::string literal = "(\\000\\003\\x00\x10)";
    EXPECT_EQ(r.w.DecodePDFString(literal.data(), literal.data() + literal.size(), &r.Font()), "A\x82\xA0");
    r.w.m_nProducerKind = 0;
    // Codes through the ranges, codes above 0x7FFF included.
    const std::string hex = "<000300100012800000210099>";
    // Traced by code: 0003 is A, 0010 is 82 A0, 0012 is 82 A2, 8000 is 8D 82 and 0021 is b. 0099
    // has no mapping and comes through as its two raw bytes, which need the explicit length
    // because the first is zero. The literal is split before "b" since the hex escape would
    // otherwise swallow it.
    EXPECT_EQ(r.w.DecodePDFString(hex.data(), hex.data() + hex.size(), &r.Font()),
              std::string("A\x82\xA0\x82\xA2\x8D\x82" "b") + std::string("\x00\x99", 2));
}

TEST(WendleReadFonts, DecodeStrings) {
    struct Case {
        const char* name;
        std::string operand;
        std::string text;
    } cases[] = {
        {"literal", "(abc) ", "abc"},
        {"escapes and octal", "(a\\(b\\)\\101)", "a(b)A"},
        // A trail byte 0x5C is not an escape.
        {"Shift-JIS literal", "(\x95\x5C\x8E\xA6)", "\x95\x5C\x8E\xA6"},
        {"TJ array with kerning", "[(AB) -250 (CD)]", "ABCD"},
        {"UTF-16 literal", std::string("(\xFE\xFF\x00" "A\x30\x42)", 7), "A\x82\xA0"},
        {"UTF-16 hex", "<FEFF00413042>", "A\x82\xA0"},
        {"hex bytes", "<414243>", "ABC"},
        {"ends at a name", "(ab) /F1", "ab"},
    };
    Reader r(kHelvetica);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No font is passed, so no ToUnicode map takes part. Text marked by FE FF is converted
        // from UTF-16 to Shift-JIS: 3042 becomes 82 A0. Kerning numbers in an array add no
        // characters, not even a space.
        EXPECT_EQ(r.w.DecodePDFString(c.operand.data(), c.operand.data() + c.operand.size(), nullptr), c.text);
    }
}

TEST(WendleReadFonts, TextElementsAtTheTextPosition) {
    // Helvetica's A and B are 667 units wide: "AB" at 10 is 13.34 units.
    const double ab = 13.34;
    struct Case {
        const char* name;
        std::string content;
        // An empty list means no record may be created, as for blank text. A TJ array yields one
        // record for its joined strings. Its number is subtracted in thousandths of the size, so
        // -1000 at size 10 adds 10 units and the next text starts at 100 + 13.34 + 10 = 123.34.
        std::vector<std::pair<std::string, DPoint>> texts;  // in PDF units
        // In degrees: the matrix 0 1 -1 0 turns the writing direction to point up the page, hence
        // 90.
        double slope;
    } cases[] = {
        {"one text", "BT /F1 10 Tf 100 200 Td (AB) Tj ET", {{"AB", {100, 200}}}, 0},
        // Each text moves the text position past itself.
        {"two texts", "BT /F1 10 Tf 100 200 Td (AB) Tj (AB) Tj ET", {{"AB", {100, 200}}, {"AB", {100 + ab, 200}}}, 0},
        {"kerning of TJ", "BT /F1 10 Tf 100 200 Td [(A) -1000 (B)] TJ (AB) Tj ET",
         {{"AB", {100, 200}}, {"AB", {100 + ab + 10, 200}}}, 0},
        // A move is relative to the start of the line, not to where the text ended.
        {"move after a text", "BT /F1 10 Tf 100 200 Td (AB) Tj 0 -14 Td (AB) Tj ET", {{"AB", {100, 200}}, {"AB", {100, 186}}}, 0},
        {"next line", "BT /F1 10 Tf 14 TL 100 200 Td (AB) Tj T* (AB) Tj ET", {{"AB", {100, 200}}, {"AB", {100, 186}}}, 0},
        {"text matrix turned", "BT /F1 10 Tf 0 1 -1 0 50 60 Tm (AB) Tj ET", {{"AB", {50, 60}}}, 90},
        {"blank text", "BT /F1 10 Tf 100 200 Td ( ) Tj ET", {}, 0},
        {"unknown font falls back to the first", "BT /F9 10 Tf 100 200 Td (AB) Tj ET", {{"AB", {100, 200}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh reader for each case, so neither records nor text state carry over.
        Reader r(kHelvetica);
        r.Run(c.content);
        const std::vector<Text> texts = r.Texts();
        // Must be fatal, because the loop indexes the expected list by the actual count.
        ASSERT_EQ(texts.size(), c.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.texts[i].first);
            EXPECT_NEAR(texts[i].base.x, c.texts[i].second.x * kMm, 1e-3);
            EXPECT_NEAR(texts[i].base.y, c.texts[i].second.y * kMm, 1e-3);
            EXPECT_NEAR(texts[i].info.Height, 10 * kMm, 1e-6);
            EXPECT_NEAR(texts[i].info.Slope, c.slope, 1e-6);
        }
    }
}

TEST(WendleReadFonts, VerticalTextMovesDown) {
    Reader r(Obj(5, "<</Type /Font /Subtype /Type0 /BaseFont /MS-Gothic /Encoding /90ms-RKSJ-V>>"));
    r.Run("BT /F1 10 Tf 100 200 Td (AB) Tj (AB) Tj ET");
    const std::vector<Text> texts = r.Texts();
    ASSERT_EQ(texts.size(), 2u);
    // Bit 1 of the option marks vertical writing on the record.
    EXPECT_NE(texts[0].info.Attr.Option & 1, 0);
    EXPECT_NEAR(texts[1].base.x, 100 * kMm, 1e-6);
    // Only the direction is checked, not the distance: the second text keeps its x and starts
    // lower.
    EXPECT_LT(texts[1].base.y, texts[0].base.y);
}

TEST(WendleReadFonts, TextWidthFollowsThePdfWidth) {
    Reader r(kHelvetica);
    r.Run("BT /F1 10 Tf 100 200 Td (AB) Tj ET");
    const std::vector<Text> texts = r.Texts();
    ASSERT_EQ(texts.size(), 1u);
    // Lays the record out with the figure's own font styles, because the style number stored in
    // the record refers to them.
    CQoRecVFont layout(r.f.fig.GetFontStyleCtrl());
    DtbRecChar data{};
    data.Base = texts[0].base;
    data.Info = texts[0].info;
    data.StyleNo = static_cast<std::uint16_t>(texts[0].style);
    DRect area{};
    ASSERT_NE(layout.MakeData(&data, texts[0].text.c_str(), 0.0, 1, 0), 0);
    ASSERT_NE(layout.GetArea(&area, nullptr), 0);
    // Allows 1% of the width, about 0.047 mm on 4.706 mm.
    EXPECT_NEAR(area.Max.x - area.Min.x, 13.34 * kMm, 0.01 * 13.34 * kMm);
}

TEST(WendleReadFonts, BaselineOptionAndDocumentKinds) {
    const std::string font = Obj(5, "<</Type /Font /Subtype /TrueType /BaseFont /Helvetica /Encoding /WinAnsiEncoding /FontDescriptor 8 0 R>>") +
                             Obj(8, "<</Type /FontDescriptor /Flags 32 /Descent -200>>");
    {
        // s = 2 x -200 + 432 = 32: a 10-unit text drops by 0.32 units.
        Reader r(font);
        // Set after the fonts are loaded, so the option has to take effect while the text is
        // interpreted.
        r.w.ReadFontBaseLine = 1;
        r.Run("BT /F1 10 Tf 100 200 Td (AB) Tj ET");
        ASSERT_EQ(r.Texts().size(), 1u);
        EXPECT_NEAR(r.Texts()[0].base.y, (200 - 0.32) * kMm, 1e-6);
    }
    struct Case {
        const char* name;
        int kind;
        int readText;
        std::size_t texts;
    } cases[] = {
        {"PDF", CQoWendle::kDocPDF, 1, 1},
        {"PDF content", CQoWendle::kDocContent, 1, 1},
        {"PostScript", CQoWendle::kDocPostScript, 1, 0},
        {"ReadText off", CQoWendle::kDocPDF, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(font);
        // The reader has already loaded its fonts as a PDF; changing the kind now affects just the
        // interpretation of the content.
        r.w.m_nDocKind = c.kind;
        r.w.ReadText = c.readText;
        r.Run("BT /F1 10 Tf 100 200 Td (AB) Tj ET");
        EXPECT_EQ(r.Texts().size(), c.texts);
    }
}

// Font and size are set once, in the first BT block, and must survive ET as well as the q ... Q
// pair for the last block to draw at all as expected. The spacing of 2 counts after both
// characters, so the second text starts at 100 + 13.34 + 4 = 117.34 units.
TEST(WendleReadFonts, TextStateTravelsWithTheGraphicsState) {
    Reader r(kHelvetica);
    // The spacing set inside q ... Q is gone after Q: the second text starts 13.34 + 2 x 2
    // units after the first, not 13.34 + 2 x 5.
    r.Run("BT /F1 10 Tf 2 Tc ET q BT 5 Tc ET Q BT 100 200 Td (AB) Tj (AB) Tj ET");
    const std::vector<Text> texts = r.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[1].base.x, (100 + 13.34 + 4) * kMm, 1e-3);
}

}  // namespace
