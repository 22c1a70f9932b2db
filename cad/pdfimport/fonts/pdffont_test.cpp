/*
 * Checks the PDF font readers on small documents built in memory and on PDFs written by external
 * tools. For each font the tokenizer is put at the font's value, the kind is peeked, an object of
 * the matching class is made and bound, and then the dictionary and the ToUnicode map are read, in
 * that order. All fonts of a document share its one tokenizer, so code that reads a font inside
 * another dictionary saves and restores the position. The external files are judged against what
 * pdffonts and pdftotext report, so that test needs those tools and a Python script on the
 * machine.
 */
#include "cad/pdfimport/fonts/pdffont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/fonts/fontenc.h"
#include "cad/pdfimport/fonts/tounicode.h"
#include "cad/pdfimport/fonts/widthtbl.h"
#include "cad/pdfimport/pdf/cidmap.h"
#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdfdoc_testing.h"
#include "cad/pdfimport/pdf/pdfstream.h"

namespace {

// A document of the numbered objects; object 1 is a catalog.
std::unique_ptr<TestPdfDocument> Document(std::map<int, std::string> objects) {
    // The map is taken by value, so this overwrites any object 1 a test passes; test fonts are
    // numbered from 2.
    objects[1] = "<< /Type /Catalog >>";
    auto doc = std::make_unique<TestPdfDocument>(BuildPdf(objects));
    // EXPECT and not ASSERT: a fatal assertion leaves with a plain return, which does not compile
    // in a function that returns a value.
    EXPECT_EQ(doc->Open(), 0);
    return doc;
}

// /Length counts the data alone: "program" gives 7, and the line break before endstream is not
// part of it.
std::string Stream(const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The font of object 2, of the kind its dictionary names, read; null on failure with
// the code in *result.
std::unique_ptr<Cpdffntcom> ReadFont(Cpdfbase& doc, int* result, int number = 2) {
    *result = GotoObjectValue(doc, number);
    // A negative code means there is no value to stand at, so nothing may be peeked or read.
    if (*result < 0) return nullptr;
    int objectNumber = -1;
    // Peeking leaves the tokenizer at the font's value, which is where Read below has to start.
    const int kind = PeekFontKind(&doc, &objectNumber);
    if (kind < 0) {
        *result = kind;
        return nullptr;
    }
    std::unique_ptr<Cpdffntcom> font;
    if (kind == 0) font = std::make_unique<Cpdftype0fnt>();
    else if (kind == 3) font = std::make_unique<Cpdftype3fnt>();
    else font = std::make_unique<Cpdfgenericfnt>();
    // Binding must come before Read: an unbound font answers -13, as UnboundReads shows.
    font->Bind(doc.GetInput(), &doc);
    *result = font->Read();
    // Read only remembers where the /ToUnicode value lies, so the map is loaded in a second step,
    // and only after a successful read. The caller then sees the code of this step.
    if (*result >= 0) *result = font->LoadToUnicode();
    // The move must be written out: the operand of a conditional expression is not moved
    // implicitly as a plain returned local is, and a unique_ptr cannot be copied.
    return *result < 0 ? nullptr : std::move(font);
}

// Gives null for a composite font but accepts a Type 3 font, whose class derives from
// Cpdfgenericfnt. The pointer is borrowed: the unique_ptr must outlive it.
Cpdfgenericfnt* Generic(const std::unique_ptr<Cpdffntcom>& font) { return dynamic_cast<Cpdfgenericfnt*>(font.get()); }
Cpdftype0fnt* Composite(const std::unique_ptr<Cpdffntcom>& font) { return dynamic_cast<Cpdftype0fnt*>(font.get()); }

TEST(PdfFont, KindsAndSubtypes) {
    auto doc = Document({{2, "<< /Type /Font /BaseFont /Helvetica >>"},
                         {3, "<< /Type /Font /Subtype /MMType1 /BaseFont /X >>"},
                         {4, "<< /Type /Font /Subtype /Type3 /Name /T3 /BaseFont /Ignored /FontMatrix [0.001 0 0 0.001] >>"},
                         {5, "<< /Type /Font /Subtype /Type0 /BaseFont /C /Encoding /UniJIS-UCS2-HW-V "
                             "/DescendantFonts [6 0 R 7 0 R] >>"},
                         {6, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /First /DW 1000 /DW2 [880 -1000] "
                             "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> >>"},
                         {7, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Second >>"},
                         {8, "<< /Type /Encoding >>"}});
    int result = 0;
    EXPECT_EQ(ReadFont(*doc, &result), nullptr);
    EXPECT_EQ(result, -23) << "no /Subtype";

    // /MMType1 is not among the known subtype names, so it gets code 10 and is still read as a
    // simple font. Without /Encoding its base encoding is Standard, 0.
    auto mm = ReadFont(*doc, &result, 3);
    ASSERT_NE(mm, nullptr) << result;
    EXPECT_EQ(mm->m_kind, 1);
    EXPECT_EQ(mm->m_subtype, 10);
    EXPECT_EQ(Generic(mm)->m_baseencoding, 0);

    auto t3 = ReadFont(*doc, &result, 4);
    ASSERT_NE(t3, nullptr) << result;
    EXPECT_EQ(t3->m_kind, 3);
    EXPECT_STREQ(t3->m_basefont, "T3") << "a Type 3 font is named by /Name";
    // The array holds four numbers only: a and d are the first and fourth, and e is what the
    // matrix held before reading.
    const auto* type3 = dynamic_cast<Cpdftype3fnt*>(t3.get());
    EXPECT_EQ(type3->m_fontmatrix.a, 0.001);
    EXPECT_EQ(type3->m_fontmatrix.d, 0.001);
    EXPECT_EQ(type3->m_fontmatrix.e, 0) << "elements the array lacks stay as the identity's";

    auto c = ReadFont(*doc, &result, 5);
    ASSERT_NE(c, nullptr) << result;
    // /UniJIS-UCS2-HW-V sets three things at once: Unicode codes (kind 3), vertical writing, and
    // fixed pitch.
    Cpdftype0fnt* composite = Composite(c);
    EXPECT_EQ(composite->m_kind, 0);
    EXPECT_EQ(composite->m_cmapkind, 3);
    EXPECT_EQ(composite->m_vertical, 1);
    EXPECT_EQ(composite->m_proportional, 0);
    ASSERT_NE(composite->m_descendant, nullptr);
    EXPECT_STREQ(composite->m_descendant->m_basefont, "First") << "only the first descendant";
    EXPECT_EQ(composite->m_descendant->m_subtype, 5);
    EXPECT_EQ(composite->GetDirectionalValue(0), 1000);
    // The vertical default is the second number of /DW2 [880 -1000], the advance; 880 is the
    // height of the origin.
    EXPECT_EQ(composite->GetDirectionalValue(1), -1000);
    // 128 is the Windows Shift-JIS character set, the one for Japanese.
    EXPECT_EQ(composite->GetCharset(), 128);
    int second = 0;
    EXPECT_EQ(FindKnownCidCollection(composite->m_descendant->m_cidsysinfo, &second), 5);
    EXPECT_EQ(second, 6);
    // A null info is allowed and counts as an unknown collection. The second kind must be written
    // too, or the 6 from the call before would remain.
    EXPECT_EQ(FindKnownCidCollection(nullptr, &second), 999);
    EXPECT_EQ(second, 999);

    int number = -1;
    GotoObjectValue(*doc, 6);
    // A CIDFont looked at by itself is of kind 1, the class that also serves simple fonts.
    EXPECT_EQ(PeekFontKind(doc.get(), &number), 1);
    EXPECT_EQ(number, 0) << "the tokenizer stood at the dictionary itself";
}

TEST(PdfFont, CMapNames) {
    struct Case {
        const char* name;
        int kind, vertical, proportional;
    };
    // The expected kinds are those listed at m_cmapkind. /Roman names no known encoding and no
    // direction, so it comes out as kind 0, horizontal, the result for an unknown name.
    const Case cases[] = {
        {"/90ms-RKSJ-H", 0, 0, 0},   {"/90msp-RKSJ-V", 0, 1, 1},   {"/Identity-V", 2, 1, 1},
        {"/UniJIS-UTF16-H", 3, 0, 1}, {"/EUC-V", 1, 1, 0},         {"/GB-EUC-H", 5, 0, 0},
        {"/ETenms-B5-V", 6, 1, 1},   {"/V", 4, 1, 0},
        // Names the table lacks go by the encoding they name; the proportional flag stays.
        {"/UniGB-UCS2-H", 3, 0, 7},  {"/UniKS-UTF16-V", 3, 1, 7},  {"/UniJIS-UTF32-H", 8, 0, 7},
        {"/UniJIS2004-UTF16-H", 3, 0, 7}, {"/UniCNS-UTF8-V", 7, 1, 7}, {"/KSC-EUC-H", 9, 0, 7},
        {"/Ext-RKSJ-V", 0, 1, 7},    {"/Ext-H", 4, 0, 7},          {"/Roman", 0, 0, 7},
    };
    for (const Case& c : cases) {
        // The start values make an unwritten result visible: -1 is no valid kind or direction, and
        // 7 can survive only if the lookup leaves the proportional flag alone, as the rows
        // expecting 7 demand.
        int kind = -1, vertical = -1, proportional = 7;
        LookupPredefinedCMap(c.name, &kind, &vertical, &proportional);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(vertical, c.vertical) << c.name;
        EXPECT_EQ(proportional, c.proportional) << c.name;
    }
    // Nothing is read into this font; the code kind is set by hand to see the character set alone.
    // GB-EUC gives 134, the Windows set for simplified Chinese, and Identity gives -1, since its
    // codes are glyph numbers of no character set.
    Cpdftype0fnt gb;
    gb.m_cmapkind = 5;
    EXPECT_EQ(gb.GetCharset(), 134);
    gb.m_cmapkind = 2;
    EXPECT_EQ(gb.GetCharset(), -1);
}

TEST(PdfFont, EmbeddedCMapIsParsed) {
    // A minimal vertical CMap with two-byte codes and a single CID range, whose codes 0x20 to 0x7E
    // take the CIDs from 1 upwards.
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Custom-V def /WMode 1 def\n"
        "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
        "1 begincidrange <0020> <007E> 1 endcidrange endcmap\n";
    auto doc = Document({{2, "<< /Type /Font /Subtype /Type0 /BaseFont /E /Encoding 3 0 R /DescendantFonts [4 0 R] >>"},
                         {3, Stream(cmap)},
                         {4, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /E >>"}});
    int result = 0;
    auto font = ReadFont(*doc, &result);
    ASSERT_NE(font, nullptr) << result;
    Cpdftype0fnt* composite = Composite(font);
    ASSERT_NE(composite->m_cmap, nullptr);
    // 0x41 lies 33 codes after the range start 0x20, and the range starts at CID 1, so the result
    // is 1 + 33 = 34.
    EXPECT_EQ(composite->m_cmap->Lookup(0x41, 0), 34);
    EXPECT_EQ(composite->m_cmapkind, 2) << "codes go through the CMap's own ranges";
    // The direction comes from /WMode 1 inside the stream, as the /Encoding value is a reference
    // and has no name to judge by.
    EXPECT_EQ(composite->m_vertical, 1);
    EXPECT_EQ(composite->GetCharset(), -1);
}

TEST(PdfFont, SimpleFontKeys) {
    // Objects 10 and 11 are left out on purpose, so that references to absent font programs are
    // met. The keys of object 2 are in an awkward order, with /Widths ahead of the /FirstChar it
    // depends on.
    auto doc = Document({
        {2, "<< /Widths [600 600 600] /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Times-Roman /FirstChar 65 "
            "/LastChar 67 /FontDescriptor 3 0 R /Encoding << /BaseEncoding /MacRomanEncoding "
            "/Differences [65 /A 65 /B 300 /x 255 /a /b " + std::string(200, 'n').insert(0, "/") + "] >> >>"},
        {3, "<< /Type /FontDescriptor /Flags 34 /FontName /ABCDEF+Times-Roman /Ascent 891 /Descent -216 "
            "/FontFile 9 0 R /FontFile2 10 0 R /MissingWidth 250 >>"},
        {4, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"},
        {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /Encoding << /BaseEncoding /MacRomanEncoding "
            "/Differences [32 /space /fi /Omega] >> >>"},
        {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helv /Encoding << /Differences [/A /B 32 /space /fi /Omega] >> >>"},
        {7, "<< /Type /Font /Subtype /Type1 /BaseFont /D /FontDescriptor 8 0 R >>"},
        {8, "<< /Type /FontDescriptor /FontFile 11 0 R /FontFile2 12 0 R >>"},
        {9, Stream("program")},
        {12, Stream("program 2")},
    });
    int result = 0;
    auto font = ReadFont(*doc, &result);
    ASSERT_NE(font, nullptr) << result;
    Cpdfgenericfnt* simple = Generic(font);
    // /Widths before /FirstChar still starts at /FirstChar.
    ASSERT_NE(simple->m_widths, nullptr);
    // The three widths make one run, for codes 65 to 67.
    EXPECT_EQ(simple->m_widths->GetCount(), 1);
    EXPECT_EQ(simple->m_widths->GetWidth(65), 600);
    EXPECT_EQ(simple->m_widths->GetWidth(67), 600);
    // Codes just outside the run read 0 from the table, although the descriptor has a
    // /MissingWidth of 250: the table does not apply that value itself.
    EXPECT_EQ(simple->m_widths->GetWidth(64), 0);
    EXPECT_EQ(simple->m_widths->GetWidth(68), 0);
    EXPECT_EQ(simple->m_baseencoding, 2);
    ASSERT_NE(simple->m_differences, nullptr);
    EXPECT_STREQ(simple->m_differences->FindByCode(65)->name, "A") << "the first entry of a code";
    EXPECT_EQ(simple->m_differences->FindByCode(65)->mapped, 65);
    // Codes in /Differences wrap at 256, so 300 means 300 - 256 = 44.
    EXPECT_STREQ(simple->m_differences->FindByCode(44)->name, "x");
    EXPECT_STREQ(simple->m_differences->FindByCode(255)->name, "a");
    // The name after code 255 goes on at code 0, and the one after it at code 1.
    EXPECT_STREQ(simple->m_differences->FindByCode(0)->name, "b");
    // The 200-letter name is cut to 127 characters and keeps its entry.
    EXPECT_EQ(std::string(simple->m_differences->FindByCode(1)->name), std::string(127, 'n'));
    ASSERT_NE(simple->m_descriptor, nullptr);
    EXPECT_EQ(simple->m_descriptor->m_flags, 34);
    EXPECT_EQ(simple->m_descriptor->m_descent, -216);
    EXPECT_EQ(simple->m_descriptor->m_missingwidth, 250);
    EXPECT_STREQ(simple->m_descriptor->m_fontname, "ABCDEF+Times-Roman");
    EXPECT_EQ(simple->m_descriptor->m_fontfilekind, 2) << "the later program key decides";
    EXPECT_EQ(simple->m_descriptor->m_fontfile, nullptr) << "object 10 is missing";
    // With no program found the text can be drawn through a character set, here 0, the Windows
    // ANSI set. The font of object 7 below does have its second program and gets -1.
    EXPECT_EQ(simple->GetCharset(), 0);
    EXPECT_EQ(simple->GetDirectionalValue(0), 0);

    auto truetype = ReadFont(*doc, &result, 4);
    ASSERT_NE(truetype, nullptr);
    EXPECT_EQ(Generic(truetype)->m_baseencoding, 1) << "TrueType without /Encoding";

    auto symbol = ReadFont(*doc, &result, 5);
    ASSERT_NE(symbol, nullptr);
    Cpdfgenericfnt* s = Generic(symbol);
    // The name Symbol wins over the /MacRomanEncoding the dictionary names.
    EXPECT_EQ(s->m_baseencoding, 1) << "a font named Symbol";
    EXPECT_EQ(s->m_differences->FindByCode(32)->mapped, 32);
    // WinAnsi has no fi ligature, so the mapped code is 0, which stands for no code.
    EXPECT_EQ(s->m_differences->FindByCode(33)->mapped, 0);
    // In the Symbol font's own encoding Omega sits at 87, the place of the letter W. The Latin
    // font below has the same glyph name but must get 0.
    EXPECT_EQ(s->m_differences->FindByCode(34)->mapped, 87);

    auto latin = ReadFont(*doc, &result, 6);
    ASSERT_NE(latin, nullptr);
    Cpdfgenericfnt* l = Generic(latin);
    EXPECT_EQ(l->m_baseencoding, 0);
    // This /Differences array opens with names and no number, so counting starts at code 0.
    EXPECT_STREQ(l->m_differences->FindByCode(0)->name, "A");
    EXPECT_STREQ(l->m_differences->FindByCode(1)->name, "B");
    EXPECT_EQ(l->m_differences->FindByCode(32)->mapped, 32);
    EXPECT_EQ(l->m_differences->FindByCode(33)->mapped, 0);
    EXPECT_EQ(l->m_differences->FindByCode(34)->mapped, 0);
    // The encoding map has to be left on the font's base encoding when the names are resolved,
    // because lookups by code, such as those in ShownText, use the kind it stands at.
    EXPECT_EQ(l->m_encmap->GetKind(), kEncStandard);

    auto withProgram = ReadFont(*doc, &result, 7);
    ASSERT_NE(withProgram, nullptr);
    EXPECT_EQ(Generic(withProgram)->GetCharset(), -1) << "an embedded program";

    // Loose comparison drops subset prefixes.
    auto again = ReadFont(*doc, &result);
    std::snprintf(again->m_basefont, sizeof again->m_basefont, "XYZABC+Times-Roman");
    // Only the base font name differs at this point, which is enough for the strict comparison to
    // fail.
    EXPECT_EQ(font->IsSame(again.get(), 0), 0);
    // The descriptor holds its own copy of the name and is compared as well. Loosely, both names
    // reduce to Times-Roman on either side.
    std::snprintf(Generic(again)->m_descriptor->m_fontname, 128, "XYZABC+Times-Roman");
    EXPECT_EQ(font->IsSame(again.get(), 1), 1);
    Generic(again)->m_dw = 1;
    EXPECT_EQ(font->IsSame(again.get(), 1), 0) << "/DW differs";
    EXPECT_EQ(font->IsSame(nullptr, 1), 0);
}

TEST(PdfFont, WidthArrays) {
    struct Case {
        const char* w;
        int result;
        std::vector<std::pair<int, double>> widths;
    };
    // Both forms of /W occur: a first code with a list of widths, and a first and last code with
    // one width. Where 10 to 20 and the later 15 overlap, the earlier width 500 stays. A list with
    // no code before it is an error, as is a /DW2 with only one of its two numbers. In /W2 three
    // numbers belong to a code, and the first of them, the advance, is what the table gives.
    const Case cases[] = {
        {"/W [1 [500 600] 10 20 1000]", 0, {{1, 500}, {2, 600}, {3, 0}, {10, 1000}, {20, 1000}, {21, 0}}},
        {"/W [[500] 1]", -23, {}},
        {"/W [10 20 500 15 [600]]", 0, {{15, 500}, {10, 500}}},
        {"/W 9 0 R", 0, {{7, 250}, {8, 250}}},
        {"/W2 [5 [-1000 500 880] 10 12 -900 500 880]", 0, {{5, -1000}, {10, -900}, {12, -900}, {13, 0}}},
        {"/DW2 [880]", -23, {}},
    };
    for (const Case& c : cases) {
        // The base font is itself named /W, so a value spelled like the width key stands right
        // before the real key and must not be taken for it.
        auto doc = Document({{2, std::string("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /W ") + c.w + " >>"},
                             {9, "[7 [250 250]]"}});
        int result = 0;
        auto font = ReadFont(*doc, &result);
        EXPECT_EQ(result, c.result) << c.w;
        // The failing cases end here, with their code already checked and no table to look at.
        if (font == nullptr) continue;
        // The argument is 1 for the /W2 case and picks the vertical table; the /W cases pick the
        // horizontal one.
        Cwidthtbl* table = Generic(font)->GetDirectionalWidthTable(std::string(c.w).find("W2") != std::string::npos);
        ASSERT_NE(table, nullptr) << c.w;
        for (const auto& [code, width] : c.widths) EXPECT_EQ(table->GetWidth(code), width) << c.w << " " << code;
    }
}

TEST(PdfFont, ToUnicodeValues) {
    auto doc = Document({{2, "<< /Type /Font /Subtype /Type1 /BaseFont /A /ToUnicode /Identity-H >>"},
                         {3, "<< /Type /Font /Subtype /Type1 /BaseFont /B /ToUnicode /Other >>"},
                         {4, "<< /Type /Font /Subtype /Type1 /BaseFont /C /ToUnicode 5 0 R >>"},
                         {5, Stream("1 begincodespacerange <00> <FF> endcodespacerange")},
                         {6, "<< /Type /Font /Subtype /Type1 /BaseFont /D /ToUnicode 7 0 R >>"},
                         {7, Stream("2 beginbfchar <41> <0066006C> <42> <D835DC00> endbfchar")},
                         {8, "<< /Type /Font /Subtype /Type1 /BaseFont /E /ToUnicode 99 0 R >>"},
                         {9, "<< /Type /Font /Subtype /Type1 /BaseFont /F /ToUnicode null /FontDescriptor null "
                             "/CIDSystemInfo null /CIDToGIDMap null >>"}});
    int result = 0;
    auto identity = ReadFont(*doc, &result, 2);
    ASSERT_NE(identity, nullptr);
    ASSERT_NE(identity->m_tounicode, nullptr);
    EXPECT_EQ(identity->m_tounicode->m_identity, 1);
    // An identity map answers any code with itself and holds no entries, which is why its count
    // below is 0.
    EXPECT_EQ(identity->m_tounicode->Lookup(0x1234, 0), 0x1234);
    Clongtbl codes;
    codes.Add(65);
    EXPECT_EQ(identity->AssignSubstituteCodes(codes), 0);
    EXPECT_EQ(identity->m_tounicode->GetCount(), 0) << "an identity map stays as it is";

    // Four ways to have no map without failing the font: a name that is no identity, a stream
    // without entries, a reference to an absent object, and null. Object 9 also has null for other
    // keys, which must be passed over.
    for (int object : {3, 4, 8, 9}) {
        auto none = ReadFont(*doc, &result, object);
        ASSERT_NE(none, nullptr) << object << " " << result;
        EXPECT_EQ(none->m_tounicode, nullptr) << object;
    }
    auto text = ReadFont(*doc, &result, 6);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->m_tounicode, nullptr);
    // The map keeps the number of its stream, 7, not that of the font, 6.
    EXPECT_EQ(text->m_tounicode->m_objnum, 7);
    std::u16string out;
    ASSERT_TRUE(text->m_tounicode->LookupText(0x41, &out));
    EXPECT_EQ(out, u"fl") << "a destination of two characters";
    // D835 DC00 joins to 0x10000 + (0x35 << 10) + 0 = 0x1D400.
    EXPECT_EQ(text->m_tounicode->Lookup(0x42, 0), 0x1D400) << "a surrogate pair";
}

// A font of the kind (Type1 or Type0) with the ToUnicode entries and base font name, its
// substitute codes assigned for the codes.
struct Substituted {
    // Declared before the font so that it is destroyed after it: members go in reverse order, and
    // the font is bound to this document's tokenizer.
    std::unique_ptr<TestPdfDocument> doc;
    std::unique_ptr<Cpdffntcom> font;
    // The code of the read if that failed, else that of the assignment.
    int result = 0;
};

Substituted Substitute(const char* subtype, const char* basefont, const std::string& bfchars, std::vector<int> codes) {
    Substituted out;
    // The 9 is not the true number of pairs, since the tests pass one to seven; the map reader has
    // to go by endbfchar.
    const std::string cmap = "9 beginbfchar " + bfchars + " endbfchar";
    // One dictionary serves both subtypes. A Type1 font has to get along with /DescendantFonts and
    // an /Encoding meant for composite fonts.
    out.doc = Document({{2, std::string("<< /Type /Font /Subtype /") + subtype + " /BaseFont /" + basefont +
                                " /ToUnicode 3 0 R /DescendantFonts [4 0 R] /Encoding /Identity-H >>"},
                        {3, Stream(cmap)},
                        {4, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /D >>"}});
    out.font = ReadFont(*out.doc, &out.result);
    // The font is null here and out.result holds the reason; the tests check the result before
    // they touch the font.
    if (out.font == nullptr) return out;
    Clongtbl list;
    for (int c : codes) list.Add(c);
    out.result = out.font->AssignSubstituteCodes(list);
    return out;
}

TEST(PdfFont, SubstituteCodes) {
    // Walking from the last entry: code 66 keeps "A", code 65 gets "!" and records "A".
    Substituted same = Substitute("Type1", "F", "<41> <0041> <42> <0041>", {65, 66});
    ASSERT_EQ(same.result, 0);
    Ctounicode* map = same.font->m_tounicode;
    EXPECT_EQ(map->Lookup(66, 0), 0x41);
    EXPECT_EQ(map->Lookup(65, 0), 0x21);
    // The replaced character 0x41 is recorded in the high byte, giving 0x4100. Asking for 0x41,
    // which was kept and is no substitute, gives 0.
    EXPECT_EQ(map->FindSubstitute(0x21, nullptr), 0x4100);
    EXPECT_EQ(map->FindSubstitute(0x41, nullptr), 0);
    // The flag is 1 for this Type1 font, whose characters are in code page 1252, and 0 in the
    // composite and Shift-JIS cases below.
    EXPECT_EQ(map->m_singlebyte, 1);

    // U+0001 counts as absent: a substitute without a replaced code.
    Substituted control = Substitute("Type0", "C", "<0005> <0001>", {5});
    ASSERT_EQ(control.result, 0);
    EXPECT_EQ(control.font->m_tounicode->Lookup(5, 0), 0x21);
    EXPECT_EQ(control.font->m_tounicode->m_substitutes, nullptr);
    EXPECT_EQ(control.font->m_tounicode->m_singlebyte, 0);

    Substituted vertical = Substitute("Type0", "@IPAGothic", "<0005> <0001>", {5});
    ASSERT_EQ(vertical.result, 0);
    // The leading @ of the base font name, the Windows mark of a vertical face, changes the supply
    // of substitutes: the code gets the ideograph U+4E01 where the font above got "!".
    EXPECT_EQ(vertical.font->m_tounicode->Lookup(5, 0), 0x4E01);

    // Seven codes on one value: six substitutes, "&" never among them.
    Substituted many = Substitute("Type1", "F",
                                  "<41> <0041> <42> <0041> <43> <0041> <44> <0041> <45> <0041> <46> <0041> <47> <0041>",
                                  {65, 66, 67, 68, 69, 70, 71});
    ASSERT_EQ(many.result, 0);
    std::vector<int> values;
    for (int c = 65; c <= 71; ++c) values.push_back(many.font->m_tounicode->Lookup(c, 0));
    // Code 71 comes first and keeps 0x41. Codes 70 down to 66 then take 0x21 to 0x25, and code 65
    // skips 0x26 and takes 0x27.
    EXPECT_EQ(values, (std::vector<int>{0x27, 0x25, 0x24, 0x23, 0x22, 0x21, 0x41})) << "given from the last entry";

    // A character code page 1252 lacks but Shift-JIS has: the whole font goes local.
    Substituted japanese = Substitute("Type1", "F", "<41> <3042> <00> <0041>", {65, 0, 66});
    ASSERT_EQ(japanese.result, 0);
    Ctounicode* local = japanese.font->m_tounicode;
    EXPECT_EQ(local->m_singlebyte, 0);
    EXPECT_EQ(local->Lookup(65, 0), 0x3042);
    EXPECT_EQ(local->IsZeroCodeText(0x41), 1) << "the character given to code 0";
    EXPECT_NE(local->FindRange(66), nullptr) << "a code the map lacked gets an entry";
    EXPECT_EQ(local->Lookup(66, 0), 0x21);

    // Reset must also forget the text of code 0, which is remembered apart from the entries.
    local->Reset();
    EXPECT_EQ(local->GetCount(), 0);
    EXPECT_EQ(local->IsZeroCodeText(0x41), 0);
}

// ---- Files that other programs wrote ----

struct FontLine {
    // The type holds the words of pdffonts joined by single spaces, such as "CID TrueType", and
    // uni its "yes" or "no".
    std::string name, type, uni;
    int object = 0;
};

// pdffonts' table: name, type (words), encoding, emb, sub, uni, object number.
std::vector<FontLine> PdfFonts(const std::string& path) {
    std::vector<FontLine> out;
    FILE* p = popen(("pdffonts '" + path + "' 2>/dev/null").c_str(), "r");
    // An empty list is the only sign of failure; the caller notices it when it compares the number
    // of fonts.
    if (p == nullptr) return out;
    char line[512];
    int row = 0;
    while (std::fgets(line, sizeof line, p) != nullptr) {
        // The first two rows are the column titles and the line of dashes.
        if (row++ < 2) continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // The shortest full row has eight words: name, a one-word type, encoding, emb, sub, uni,
        // object number and generation.
        if (w.size() < 8) continue;
        FontLine font;
        font.name = w[0];
        // Counted from the end, because the type can be several words and shifts the positions
        // counted from the front.
        font.object = std::stoi(w[w.size() - 2]);
        font.uni = w[w.size() - 3];
        // The last six words are the columns after the type. A row of nine words takes i = 1 and
        // 2, which gives "CID" and "TrueType".
        for (std::size_t i = 1; i + 6 < w.size(); ++i) font.type += (font.type.empty() ? "" : " ") + w[i];
        out.push_back(font);
    }
    pclose(p);
    return out;
}

std::u16string Utf8To16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned c = static_cast<unsigned char>(s[i]);
        // n is the number of bytes that follow the first one, told from the first byte's range.
        int n = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The mask keeps the payload bits of the first byte. For E3 81 82, n is 2 and the mask
        // 0x0F, so the value goes 3, 0xC1, 0x3042.
        std::uint32_t point = n == 0 ? c : c & (0x3F >> n);
        // The check against the size keeps a sequence cut off at the end from reading past the
        // string.
        for (int k = 1; k <= n && i + k < s.size(); ++k) point = point << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += static_cast<std::size_t>(n) + 1;
        if (point >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(point));
        }
    }
    return out;
}

// The characters of a text without white space, sorted: the text tool's line order and
// ours need not agree.
std::u16string Letters(std::u16string text) {
    // Everything up to 0x20 goes, including the line and page breaks that pdftotext adds, as do
    // the no-break and the ideographic space.
    text.erase(std::remove_if(text.begin(), text.end(), [](char16_t c) { return c <= 0x20 || c == 0xA0 || c == 0x3000; }),
               text.end());
    // Repeated characters stay in, so a letter lost or read twice still makes the comparison fail.
    std::sort(text.begin(), text.end());
    return text;
}

// The fonts of the current page's /Font dictionary by resource name.
class Cfontresourcereader : public Cpdfdictionary {
public:
    // Called with a resource name as the key while the tokenizer stands at that font's value.
    int ReadOtherKey(const char* key) override {
        Cpdfreadsts back;
        // Reading a font carries the shared tokenizer off into other objects. The walk over the
        // dictionary can go on only if it is put back at this value afterwards.
        m_ipdf->SaveState(&back);
        int number = 0;
        const int kind = PeekFontKind(m_parent, &number);
        std::unique_ptr<Cpdffntcom> font;
        if (kind == 0) font = std::make_unique<Cpdftype0fnt>();
        else if (kind == 3) font = std::make_unique<Cpdftype3fnt>();
        else if (kind == 1) font = std::make_unique<Cpdfgenericfnt>();
        if (font) {
            font->Bind(m_ipdf, m_parent);
            // The code is kept by name and the method still returns 0, so one unreadable font does
            // not stop the others from being read.
            m_results[key] = font->Read();
            if (m_results[key] >= 0) m_results[key] = font->LoadToUnicode();
            // The number comes from the reference that was peeked; the test uses it to pair the
            // font with its row in pdffonts' table.
            font->m_objnum = number;
            m_fonts[key] = std::move(font);
        }
        m_ipdf->RestoreState(&back);
        return 0;
    }
    std::map<std::string, std::unique_ptr<Cpdffntcom>> m_fonts;
    std::map<std::string, int> m_results;
};

// The page's decoded contents, its streams joined.
std::string PageContents(Cpdfbase& doc, Cpdfpage* page) {
    Cpdfinput* in = doc.GetInput();
    std::string out;
    // Moves the document's shared tokenizer and does not put it back, so the fonts have to be read
    // before this is called.
    in->RestoreState(page->m_contentspos);
    int error = 0;
    const int kind = doc.ValueKind(&error, nullptr, nullptr);
    // Reads the stream at the tokenizer. One that cannot be read adds only the line break.
    auto readOne = [&] {
        Cpdfstreamdat stream;
        stream.Bind(in, &doc);
        if (stream.Read() >= 0 && stream.GetData() != nullptr)
            out.append(reinterpret_cast<const char*>(stream.GetData()), static_cast<std::size_t>(stream.GetLength()));
        // The break keeps the last token of one stream from running into the first of the next.
        out += "\n";
    };
    if (kind == 2) {
        readOne();
    } else if (kind == 5) {
        Cpdfreadsts back;
        int followed = 0;
        doc.GotoArray(&back, &followed);
        // The level is noted before the opening bracket is read. The loop below runs while the
        // tokenizer is deeper than that, which ends it at the matching bracket.
        const int level = in->GetArrayLevel();
        int length = 0;
        in->GetToken(&error, &length, 0);
        while (in->GetArrayLevel() > level && in->GetNextKind() != 0) {
            if (doc.ValueKind(&error, nullptr, nullptr) == 2) {
                readOne();
            }
            const char* token = in->GetToken(&error, &length, 0);
            if (token == nullptr) break;
        }
    }
    return out;
}

// The Unicode text of every code the page shows, through the fonts: the ToUnicode map,
// or for a simple font its encoding to WinAnsi (and a replacement text).
std::u16string ShownText(const std::string& contents, std::map<std::string, std::unique_ptr<Cpdffntcom>>& fonts) {
    Cpdfcontentread tokens;
    tokens.SetData(reinterpret_cast<const unsigned char*>(contents.data()), static_cast<int>(contents.size()));
    // In a content stream the operands come before their operator, so they are collected until the
    // operator turns up.
    std::vector<std::string> operands;
    Cpdffntcom* font = nullptr;
    std::u16string out;
    auto show = [&](const std::string& token) {
        if (font == nullptr || token.empty()) return;
        // Strips the delimiters: "(AB)" has 4 characters, of which the 2 from the second on are
        // decoded.
        const std::string bytes = token[0] == '<' ? DecodeHexString(token.data() + 1, token.size() - 2)
                                                  : DecodeLiteralString(token.data() + 1, token.size() - 2);
        // Two bytes for every composite font is enough here, as the test expects the Identity code
        // kind of them.
        const bool twoBytes = font->m_kind == 0;
        // For two-byte codes i + 1 must still be inside the string, so an odd last byte is
        // dropped.
        for (std::size_t i = 0; i + (twoBytes ? 1 : 0) < bytes.size(); i += twoBytes ? 2 : 1) {
            const int code = twoBytes ? static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1])
                                      : static_cast<unsigned char>(bytes[i]);
            std::u16string text;
            // A code the map lacks falls through to the encoding; a composite font has none to
            // offer, and its code is skipped.
            if (font->m_tounicode != nullptr && font->m_tounicode->LookupText(code, &text)) {
                out += text;
                continue;
            }
            auto* simple = dynamic_cast<Cpdfgenericfnt*>(font);
            if (simple == nullptr) continue;
            int win = 0;
            const char* replacement = nullptr;
            // /Differences comes before the base encoding, which is asked only for codes without
            // an entry.
            if (simple->m_differences != nullptr && simple->m_differences->FindByCode(code) != nullptr) {
                Cfntdifent* entry = simple->m_differences->FindByCode(code);
                win = entry->mapped;
                if (win == 0) {
                    // The lookup by name needs the glyph-name kind. The base encoding is set again
                    // right after, or the next lookup by code would use the wrong column.
                    simple->m_encmap->SetKind(kEncGlyphName);
                    if (const Cfontencrow* row = simple->m_encmap->FindGlyph(entry->name)) replacement = row->replacement;
                    simple->m_encmap->SetKind(simple->m_baseencoding);
                }
            } else if (const Cfontencrow* row = simple->m_encmap->FindGlyph(code)) {
                win = row->winansi;
                replacement = row->replacement;
            }
            if (win != 0) {
                // WinAnsi equals Unicode except from 0x80 to 0x9F, which this table covers: 0x93
                // is entry 19, the opening quote U+201C. Unassigned codes hold 0, which Letters
                // removes.
                static const char16_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                                   0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
                out.push_back(win >= 0x80 && win < 0xA0 ? kHigh[win - 0x80] : static_cast<char16_t>(win));
            } else if (replacement != nullptr) {
                for (const char* r = replacement; *r != '\0'; ++r) out.push_back(static_cast<char16_t>(*r));
            }
        }
    };
    for (;;) {
        int error = 0, length = 0;
        const char* token = tokens.GetToken(&error, &length);
        // A null or empty token ends the contents.
        if (token == nullptr || length == 0) break;
        const std::string t(token, static_cast<std::size_t>(length));
        if (t == "Tf" && operands.size() >= 2) {
            // The name stands before the size and still has its slash, so the keys of the map must
            // be spelled with it. A name that is not found leaves no font, and text shown after it
            // is skipped.
            const auto found = fonts.find(operands[operands.size() - 2]);
            font = found != fonts.end() ? found->second.get() : nullptr;
        } else if (t == "Tj" || t == "'" || t == "\"") {
            // The string is the last operand even for the double-quote operator, which has two
            // numbers before it.
            if (!operands.empty()) show(operands.back());
        } else if (t == "TJ") {
            // The array arrives as separate tokens, with brackets and spacing numbers among the
            // strings. The test of the second character keeps "<<" from passing as a hex string.
            for (const std::string& o : operands)
                if (!o.empty() && (o[0] == '(' || (o[0] == '<' && o.size() > 1 && o[1] != '<'))) show(o);
        }
        // What a token is follows from its first character; anything else counts as an operator
        // and clears the operands, including the one just handled.
        const bool operand = t[0] == '/' || t[0] == '(' || t[0] == '<' || t[0] == '[' || t[0] == ']' || t[0] == '-' ||
                             t[0] == '.' || (t[0] >= '0' && t[0] <= '9');
        if (operand) operands.push_back(t);
        else operands.clear();
    }
    return out;
}

TEST(PdfFont, FilesOfOtherPrograms) {
    const std::string folder = TestFolderPath() + "/fonts";
    const std::string command = "/usr/bin/python3 '" VT_SOURCE_DIR "/testdata/make_font_pdfs.py' '" + folder + "'";
    std::vector<std::string> made;
    if (FILE* p = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p) != nullptr) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
            // The script prints the name of each file it wrote on a line of its own.
            made.push_back(name);
        }
        pclose(p);
    }
    // All four files are required, so a machine without one of the tools fails here and does not
    // pass with fewer checks.
    ASSERT_EQ(made.size(), 4u) << "ps2pdf, LibreOffice, pdftocairo and mutool all wrote their files";
    std::map<std::string, int> seen;
    for (const std::string& name : made) {
        const std::string path = folder + "/" + name;
        TestPdfFile doc;
        ASSERT_EQ(doc.OpenAll(path.c_str()), 0) << name;
        ASSERT_EQ(doc.SelectPage(1), 0) << name;
        Cpdfpage* page = doc.GetCurrentPage();
        ASSERT_NE(page->m_resource, nullptr);
        ASSERT_NE(page->m_resource->m_fontpos, nullptr);
        Cfontresourcereader fonts;
        fonts.Bind(doc.GetInput(), &doc);
        // ReadKeys starts wherever the tokenizer stands, so it must first be put at the page's
        // font dictionary.
        doc.GetInput()->RestoreState(page->m_resource->m_fontpos);
        ASSERT_EQ(fonts.ReadKeys(nullptr), 0) << name;
        const std::vector<FontLine> expected = PdfFonts(path);
        // pdffonts lists the whole document, while the map holds the fonts of page 1; the two
        // agree only if that page names every font.
        ASSERT_EQ(fonts.m_fonts.size(), expected.size()) << name;
        for (const FontLine& line : expected) {
            // Matched by object number, as a font name need not be unique within a file.
            const auto found = std::find_if(fonts.m_fonts.begin(), fonts.m_fonts.end(),
                                            [&](const auto& f) { return f.second->m_objnum == line.object; });
            ASSERT_NE(found, fonts.m_fonts.end()) << name << " " << line.name;
            EXPECT_EQ(fonts.m_results[found->first], 0) << name << " " << line.name;
            Cpdffntcom* font = found->second.get();
            EXPECT_EQ(font->m_basefont, line.name) << name;
            EXPECT_EQ(font->m_tounicode != nullptr, line.uni == "yes") << name << " " << line.name;
            ++seen[line.type];
            if (line.type == "CID TrueType" || line.type == "CID Type 0C") {
                auto* composite = dynamic_cast<Cpdftype0fnt*>(font);
                ASSERT_NE(composite, nullptr) << line.name;
                EXPECT_EQ(composite->m_cmapkind, 2) << "Identity-H";
                ASSERT_NE(composite->m_descendant, nullptr);
                EXPECT_EQ(composite->m_descendant->m_subtype, line.type == "CID TrueType" ? 5 : 4);
                ASSERT_NE(composite->m_descendant->m_descriptor, nullptr);
                EXPECT_NE(composite->m_descendant->m_descriptor->m_fontfile, nullptr);
                EXPECT_NE(composite->m_descendant->m_widths, nullptr);
                EXPECT_EQ(composite->GetCharset(), -1);
            } else {
                auto* simple = dynamic_cast<Cpdfgenericfnt*>(font);
                ASSERT_NE(simple, nullptr) << line.name;
                EXPECT_EQ(simple->m_subtype, line.type == "TrueType" ? 2 : 1) << line.name;
                // A plain "Type 1" row may be a standard font without a program; there the plus
                // sign of a subset prefix tells an embedded one. The other simple types are
                // expected to be embedded.
                const bool embedded = line.type != "Type 1" || line.name.find('+') != std::string::npos;
                EXPECT_EQ(simple->m_descriptor != nullptr && simple->m_descriptor->m_fontfile != nullptr, embedded)
                    << line.name;
                if (line.type == "Type 1C") {
                    EXPECT_EQ(simple->m_descriptor->m_fontfilekind, 3);
                    EXPECT_NE(simple->m_differences, nullptr) << "ps2pdf re-encodes through /Differences";
                }
                if (line.type == "TrueType") { EXPECT_EQ(simple->m_descriptor->m_fontfilekind, 2); }
            }
        }
        // Every code shown reads as the text tool reads it.
        const std::u16string shown = ShownText(PageContents(doc, page), fonts.m_fonts);
        std::string text;
        if (FILE* p = popen(("pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
            pclose(p);
        }
        EXPECT_EQ(Letters(shown), Letters(Utf8To16(text))) << name;
    }
    // Looking up a type never seen creates a count of 0, so these lines fail if the generated
    // files stop covering one of the four types.
    EXPECT_GT(seen["Type 1C"], 0);
    EXPECT_GT(seen["TrueType"], 0);
    EXPECT_GT(seen["CID TrueType"], 0);
    EXPECT_GT(seen["Type 1"], 0);
}

TEST(PdfFont, StandardWidthsOnlyForFontsWithout) {
    auto doc = Document({{2, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /Widths [1 2] >>"}});
    int result = 0;
    auto font = ReadFont(*doc, &result);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(SetHelveticaWidths(Generic(font)), 0);
    // Helvetica's real space is 278 wide, so a 1 shows that the call succeeded without replacing
    // the table.
    EXPECT_EQ(Generic(font)->m_widths->GetWidth(32), 1) << "the font's own widths stay";
}

// Font boxes are rectangles: given by any two opposite corners, they come out with the
// lower left first, as every other box of the document does.
TEST(PdfFont, FontBoxesAreNormalisedRectangles) {
    auto doc = Document({{2, "<< /Type /Font /Subtype /TrueType /BaseFont /A /FontDescriptor 3 0 R >>"},
                         {3, "<< /Type /FontDescriptor /FontName /A /FontBBox [1000 900 -200 -300] /Descent -300 >>"},
                         {4, "<< /Type /Font /Subtype /Type3 /Name /T /FontBBox [1000 1000 0 -100] "
                             "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << >> >>"}});
    int result = 0;
    auto simple = ReadFont(*doc, &result);
    ASSERT_NE(simple, nullptr) << result;
    ASSERT_NE(Generic(simple)->m_descriptor, nullptr);
    const double* box = Generic(simple)->m_descriptor->m_bbox;
    // Each axis is ordered by itself: 1000 and -200 become -200 and 1000, 900 and -300 become -300
    // and 900.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{-200, -300, 1000, 900}));

    auto type3 = ReadFont(*doc, &result, 4);
    ASSERT_NE(type3, nullptr) << result;
    const double* glyphBox = dynamic_cast<Cpdftype3fnt*>(type3.get())->m_fontbbox;
    EXPECT_EQ(std::vector<double>(glyphBox, glyphBox + 4), (std::vector<double>{0, -100, 1000, 1000}));
}

TEST(PdfFont, UnboundReads) {
    Cpdfgenericfnt font;
    // Without a document both steps answer -13 and do not touch a tokenizer.
    EXPECT_EQ(font.Read(), -13);
    EXPECT_EQ(font.LoadToUnicode(), -13);
    Cpdftype0fnt composite;
    EXPECT_EQ(composite.Read(), -13);
    EXPECT_EQ(composite.GetCharset(), -23) << "no CMap name was read";
    // Recording needs no dictionary. The second count for code 5 is ignored, yet it also returns
    // 0, so the return code does not tell whether the count was stored.
    EXPECT_EQ(font.RecordExpansion(5, 2), 0);
    EXPECT_EQ(font.RecordExpansion(5, 3), 0);
    EXPECT_EQ(font.GetExpansion(5), 2) << "the first count stays";
}

}  // namespace
