// Shown strings decoded with fonts of each kind: ToUnicode maps, encodings with
// differences and glyph names, composite fonts by their CMap's code kind.
#include <gtest/gtest.h>

#include <string>

#include "cad/pdfimport/fonts/pdffont.h"
#include "cad/pdfimport/pipeline/fontmap.h"
#include "cad/pdfimport/pipeline/pipeline_testing.h"
#include "cad/pdfimport/pipeline/textdecode.h"

namespace {

// The page's font /F1 (object 10, with objects of more), read as the text output reads it.
struct LoadedFont {
    std::unique_ptr<TestPageConverter> converter;
    Cpdffntcom* font = nullptr;
};

// With loadFonts the embedded programs are loaded as a conversion loads them.
LoadedFont LoadFont(const std::string& font, std::map<int, std::string> more = {}, int loadFonts = 0) {
    LoadJapaneseLocale();
    more[10] = font;
    LoadedFont loaded;
    loaded.converter = std::make_unique<TestPageConverter>(OnePagePdf("", "<< /Font << /F1 10 0 R >> >>", more));
    Cpdftofig& c = *loaded.converter;
    c.SetParseType1Cff(0);
    if (c.OpenDocument("memory.pdf", "", loadFonts, 0) < 0 || c.SelectPage(1) < 0 ||
        c.ReadResources(c.GetCurrentPage()->m_resource) < 0)
        return loaded;
    int error = 0;
    loaded.font = pdftofig_getfont(&c, "/F1", &error);
    return loaded;
}

std::string ToUnicodeStream(const std::string& body) {
    return StreamObject("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n" + body +
                        "\nendcmap CMapName currentdict /CMap defineresource pop end end");
}

const char* kJapan1 = "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >>";

// A simple Type 1 font with an embedded program (objects 11 and 12), as TeX writes them:
// no /Encoding unless given.
std::string EmbeddedType1(const std::string& encoding = "") {
    return "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMMI12 " + encoding + " /FontDescriptor 11 0 R >>";
}

std::map<int, std::string> Type1Program(const std::string& program) {
    return {{11, "<< /Type /FontDescriptor /FontName /ABCDEF+CMMI12 /Flags 4 /FontFile 12 0 R >>"},
            {12, StreamObject(program)}};
}

TEST(DecodeShownString, FontsOfEachKind) {
    // The clear parts of Type 1 programs with their own encoding (TeX's period at 0x3A, the
    // comma at 0x3B, s at its ASCII code, dotlessi at 0x7B) and with the standard one; the
    // fonts are loaded as a conversion loads them.
    const std::string head = "%!PS-AdobeFont-1.0: CMMI12 003.002\n11 dict begin\n/FontName /ABCDEF+CMMI12 def\n";
    const std::string own = head + "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n"
                                   "dup 58 /period put\ndup 59 /comma put\ndup 115 /s put\ndup 123 /dotlessi put\n"
                                   "readonly def\ncurrentdict end\ncurrentfile eexec\n";
    const std::string standard = head + "/Encoding StandardEncoding def\ncurrentdict end\ncurrentfile eexec\n";
    struct Case {
        const char* name;
        std::string font;
        std::map<int, std::string> more;
        const char* operand;
        const char* text;
        int unmappable, several;
        int loadFonts = 0;
    } cases[] = {
        {"UCS-2 codes", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /UniJIS-UCS2-H /DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}}, "<00480069>",
         "Hi", 0, 0},
        {"UTF-16 codes beyond the local code", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /UniJIS-UTF16-H "
         "/DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}}, "<D83DDE000041>",
         " A", 1, 0},
        {"UTF-8 codes of one to three bytes", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /UniJIS-UTF8-H "
         "/DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}},
         "<41C3A9E4BA8CF09F9880>", "A 二 ", 1, 0},  // é and the emoji have no local character
        {"UTF-8 with a stray continuation byte", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /UniJIS-UTF8-H "
         "/DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}}, "<8041E4BA>",
         " A ", 1, 0},
        {"UTF-32 codes", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /UniJIS-UTF32-V "
         "/DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}},
         "<00004E8C000000480001F600>", "二H ", 1, 0},
        {"JIS codes", "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /H /DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light ") + kJapan1 + " >>"}},
         "<30214A382123>", "亜文。", 0, 0},
        {"Shift-JIS codes", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /90ms-RKSJ-H /DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}}, "<889F41>",
         "亜A", 0, 0},
        {"Adobe-Japan1 CIDs", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [11 0 R] >>",
         {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}}, "<00220843>",
         "A采", 0, 0},
        {"another collection", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /Identity-H /DescendantFonts [11 0 R] >>",
         {{11, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) "
               "/Supplement 2 >> >>"}},
         "<00220843>", "  ", 1, 0},
        {"Chinese codes through their code page", "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /GB-EUC-H "
         "/DescendantFonts [11 0 R] >>",
         {{11, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) "
               "/Supplement 2 >> >>"}},
         "<D6D0CEC441>", "中文A", 0, 0},
        {"ToUnicode map", "<< /Type /Font /Subtype /TrueType /BaseFont /X /ToUnicode 11 0 R >>",
         {{11, ToUnicodeStream("1 beginbfchar <41> <4E00> endbfchar 1 beginbfchar <42> <00660066> endbfchar")}}, "(ABA)",
         "一ff一", 0, 1},
        {"mapped to a character Shift-JIS lacks", "<< /Type /Font /Subtype /TrueType /BaseFont /X /ToUnicode 11 0 R >>",
         {{11, ToUnicodeStream("1 beginbfchar <41> <00E9> endbfchar")}}, "(A)", " ", 1, 0},
        {"differences with glyph names",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /uniFB01 /seven.lf "
         "/uni4E8C /Adieresis /eacute] >> >>",
         {}, "(ABCDEx)", "fi7二  x", 1, 1},
        {"WinAnsi bytes", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>", {},
         "<416E B1 D7>", "An±×", 0, 0},
        {"Symbol font", "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>", {}, "(ab)", "αβ", 0, 0},
        {"escapes of literal strings", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", {}, "(a\\(b\\)\\101)",
         "a(b)A", 0, 0},
        // An embedded Type 1 program's own encoding names the glyphs where the font names
        // no base encoding, under its /Differences; a program that names nothing, or
        // cannot be read, leaves the bytes to the standard encoding.
        {"a Type 1 program's own encoding", EmbeddedType1(), Type1Program(own), "(s:;)", "s.,", 0, 0, 1},
        {"/Differences over the program's encoding", EmbeddedType1("/Encoding << /Differences [58 /exclam] >>"),
         Type1Program(own), "(:;)", "!,", 0, 0, 1},
        {"a named base encoding over the program's", EmbeddedType1("/Encoding /StandardEncoding"), Type1Program(own),
         "(:;)", ":;", 0, 0, 1},
        {"a named base under /Differences",
         EmbeddedType1("/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /B] >>"), Type1Program(own),
         "(:A)", ":B", 0, 0, 1},
        {"a program's name without a local character", EmbeddedType1(), Type1Program(own), "({)", " ", 1, 0, 1},
        {"a code the program does not name", EmbeddedType1(), Type1Program(own), "(A)", "A", 0, 0, 1},
        {"a program of the standard encoding", EmbeddedType1(), Type1Program(standard), "(s:;)", "s:;", 0, 0, 1},
        {"a program that cannot be read", EmbeddedType1(), Type1Program("not a font program"), "(s:;)", "s:;", 0, 0, 1},
    };
    for (const Case& c : cases) {
        LoadedFont loaded = LoadFont(c.font, c.more, c.loadFonts);
        ASSERT_NE(loaded.font, nullptr) << c.name;
        Cshowntext out;
        const std::string operand = c.operand;
        ASSERT_EQ(DecodeShownString(loaded.converter.get(), operand.c_str(), static_cast<int>(operand.size()), &out,
                                    loaded.font, 0),
                  0)
            << c.name;
        EXPECT_EQ(out.text, c.text) << c.name;
        EXPECT_EQ(out.unmappable, c.unmappable) << c.name;
        EXPECT_EQ(out.several, c.several) << c.name;
    }
}

TEST(DecodeShownString, CodesAndErrors) {
    LoadedFont loaded = LoadFont(
        "<< /Type /Font /Subtype /Type0 /BaseFont /X /Encoding /90ms-RKSJ-H /DescendantFonts [11 0 R] >>",
        {{11, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /X ") + kJapan1 + " >>"}});
    ASSERT_NE(loaded.font, nullptr);
    Cshowntext out;
    ASSERT_EQ(DecodeShownString(loaded.converter.get(), "<41889FB1>", 10, &out, loaded.font, 0), 0);
    // One byte for ASCII and half-width kana, two for a lead byte; each with its text.
    ASSERT_EQ(out.chars.size(), 3u);
    EXPECT_EQ(out.chars[0].code, 0x41);
    EXPECT_EQ(out.chars[1].code, 0x889F);
    EXPECT_EQ(out.chars[1].codeBytes, 2);
    EXPECT_EQ(out.chars[2].textStart, 3);
    EXPECT_EQ(out.codeBytes, 4);
    EXPECT_EQ(DecodeShownString(nullptr, nullptr, 3, &out, nullptr, 0), -11);
    EXPECT_EQ(DecodeShownString(nullptr, "(a)", 3, nullptr, nullptr, 0), -11);
    EXPECT_EQ(DecodeShownString(nullptr, "abc", 3, &out, nullptr, 0), -23);
    EXPECT_EQ(DecodeShownString(nullptr, "()", 2, &out, nullptr, 0), 0);
    EXPECT_TRUE(out.text.empty());
}

TEST(DecodeShownString, FixedTables) {
    EXPECT_EQ(TexSymbolUnicode(0), 0x2D);
    EXPECT_EQ(TexSymbolUnicode(7), 0x2213);
    EXPECT_EQ(TexSymbolUnicode(64), 0);
    EXPECT_STREQ(WithoutSubsetPrefix("ABCDEF+CMSY10"), "CMSY10");
    EXPECT_EQ(GlyphNameToText(nullptr, "three.lf", nullptr), "3");
    EXPECT_EQ(GlyphNameToText(nullptr, "/uniFB03", nullptr), "ffi");
    EXPECT_EQ(GlyphNameToText(nullptr, "nosuchglyph", nullptr), "");
}

}  // namespace
