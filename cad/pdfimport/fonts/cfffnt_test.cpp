/*
 * Checks the CFF reader by building small font programs in memory, reading them with Ccfffnt and
 * comparing result codes, points, widths and lookups with worked values. SmallFont is the common
 * starting point: most tests change one part of it, have BuildCff turn it into bytes and hand
 * these to Read. RunGlyph does this for a single charstring put in place of the glyph A. The last
 * tests instead compare outlines with FreeType's, on a built program, on installed fonts and on
 * subsets taken from a PDF. Those that need outside fonts or tools skip when they find nothing to
 * compare.
 */
#include "cad/pdfimport/fonts/cfffnt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/file_testing.h"
#include "cad/pdfimport/fonts/fontprog_testing.h"

namespace {

namespace fpt = fontprog_testing;

// Charset format 0 of the string identifiers of glyphs 1, 2, ...
std::string Charset0(const std::vector<int>& sids) {
    // The leading zero byte is the format number. Glyph 0 has no entry in a charset, so the list
    // must be one shorter than the font's charstrings: five identifiers go with SmallFont's six
    // glyphs.
    std::string out(1, '\0');
    for (int sid : sids) out += fpt::Card(static_cast<std::uint32_t>(sid), 2);
    return out;
}

// .notdef, space, A, B, acute, circumflex.
fpt::CffFont SmallFont() {
    // The order ties everything together: the n-th identifier names charstring n, so 34 (A)
    // belongs to charStrings[2], which other tests overwrite. Encoding 0 is the predefined
    // standard encoding, where acute is code 194 and circumflex 195.
    fpt::CffFont f;
    f.charsetBytes = Charset0({1, 34, 35, 125, 126});
    f.encoding = 0;
    f.privateDict = fpt::DictInt(300) + "\x14" + fpt::DictInt(500) + "\x15";  // defaultWidthX, nominalWidthX
    // The second and third strings carry a width operand in front: -250 before endchar and 100
    // before the two operands of rmoveto. The others have none and so take the default width.
    f.charStrings = {"endchar",
                     "-250 endchar",
                     "100 0 0 rmoveto 500 0 rlineto 0 600 rlineto -500 0 rlineto endchar",
                     "0 0 rmoveto 400 hlineto 300 vlineto endchar",
                     "100 650 rmoveto 120 100 rlineto 40 -30 rlineto endchar",
                     "50 650 rmoveto 100 100 rlineto 100 -100 rlineto endchar"};
    return f;
}

// The length goes along explicitly because font programs contain zero bytes; taking the data as a
// C string would cut it short.
int Read(Ccfffnt* font, const std::string& bytes) {
    return font->readfrommem(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The starting move counts as a point and closing a contour adds none, so A with one move and
// three lines gives 4.
int PointCount(const Cfigreggon& figure) {
    int n = 0;
    for (int i = 0; i < figure.path.GetCount(); ++i) n += figure.path.Sub(i)->GetCount();
    return n;
}

// A glyph of one Type 2 charstring, with the small font's widths.
struct Glyph {
    int result;
    std::vector<std::vector<double>> points;  // flag, x, y
    double width;
};

// The text replaces glyph 2, which the charset names A, so the outcome can be fetched by name. The
// result is that of reading the whole program: an error in one charstring comes back from
// readfrommem. On failure it returns before points and width are filled, so tests of failures look
// at the result alone.
Glyph RunGlyph(const std::string& text) {
    fpt::CffFont f = SmallFont();
    f.charStrings[2] = text;
    Ccfffnt font;
    Glyph g;
    g.result = Read(&font, fpt::BuildCff(f));
    const Ctoletter* a = font.FindName("A");
    if (g.result < 0 || a == nullptr) return g;
    for (int i = 0; i < a->outline.path.GetCount(); ++i) {
        const Cwbflagposlist* l = a->outline.path.Sub(i);
        // The flags in the expected values follow from this: 6 starts a contour, 2 is the end of a
        // line, and 4 marks a curve's points, its two control points as well as its end.
        for (int j = 0; j < l->GetCount(); ++j) g.points.push_back({double(l->At(j)->flag), l->At(j)->x, l->At(j)->y});
    }
    g.width = a->GetWidth();
    return g;
}

TEST(CffProgram, StructuresCodesAndNames) {
    Ccfffnt font;
    ASSERT_EQ(Read(&font, fpt::BuildCff(SmallFont())), 0);
    EXPECT_STREQ(font.GetFontName().GetStr(), "TestCFF");
    EXPECT_EQ(font.GetGlyphCount(), 6);
    EXPECT_EQ(font.GetDefaultWidthX(), 300.0);
    EXPECT_EQ(font.GetNominalWidthX(), 500.0);
    EXPECT_EQ(font.GetFontMatrix().a, 0.001);
    struct Case {
        // 67 is C in the standard encoding, but the font has no such glyph, and 0 encodes nothing.
        // Both draw the empty glyph 0, and codetopath still returns 0: only notFound tells the
        // difference.
        int code, notFound, points;
    } cases[] = {{65, 0, 4}, {66, 0, 3}, {32, 0, 0}, {194, 0, 3}, {67, 1, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        Cfigreggon figure;
        int notFound = -1;
        ASSERT_EQ(font.codetopath(c.code, &figure, 0, 0, 10, 0, 1, &notFound), 0);
        EXPECT_EQ(notFound, c.notFound) << c.code;
        EXPECT_EQ(PointCount(figure), c.points) << c.code;
    }
    // Widths: an operand before the first stem or move, else defaultWidthX.
    EXPECT_EQ(font.FindName("A")->GetWidth(), 600.0);
    // A stored width is relative to nominalWidthX: -250 + 500 = 250 here and 100 + 500 = 600 for
    // A. B stores none and gets defaultWidthX as it is, with nothing added.
    EXPECT_EQ(font.FindName("space")->GetWidth(), 250.0);
    EXPECT_EQ(font.FindName("B")->GetWidth(), 300.0);
    Cfigreggon figure;
    EXPECT_EQ(font.nametopath("nothing", &figure, 0, 0, 10, 0, 1), 0);
    EXPECT_EQ(figure.path.GetCount(), 0);
}

TEST(CffProgram, Type2Operators) {
    using P = std::vector<std::vector<double>>;
    // Operands are relative steps, the expected points absolute. For hvcurveto the first curve
    // uses 1, (2, 3), 4 and ends at (3, 7); the second starts vertically with 5, goes on by (6, 7)
    // to (9, 19) and ends 8 across and 9 up at (17, 28). In hhcurveto the extra first operand 5 is
    // the vertical part of the first step. The thirteenth operand of flex, 50, is its depth and
    // adds no point. No text has an endchar, and each must still read with result 0.
    struct Case {
        const char* text;
        P points;
    } cases[] = {
        {"10 20 rmoveto 5 6 7 8 rlineto", {{6, 10, 20}, {2, 15, 26}, {2, 22, 34}}},
        {"0 0 rmoveto 1 2 3 hlineto", {{6, 0, 0}, {2, 1, 0}, {2, 1, 2}, {2, 4, 2}}},
        {"0 0 rmoveto 1 2 3 vlineto", {{6, 0, 0}, {2, 0, 1}, {2, 2, 1}, {2, 2, 4}}},
        {"0 0 rmoveto 5 1 2 3 4 hhcurveto", {{6, 0, 0}, {4, 1, 5}, {4, 3, 8}, {4, 7, 8}}},
        {"0 0 rmoveto 5 1 2 3 4 vvcurveto", {{6, 0, 0}, {4, 5, 1}, {4, 7, 4}, {4, 7, 8}}},
        // hvcurveto: horizontal start, then vertical; the odd last value ends the last curve.
        {"0 0 rmoveto 1 2 3 4 5 6 7 8 9 hvcurveto",
         {{6, 0, 0}, {4, 1, 0}, {4, 3, 3}, {4, 3, 7}, {4, 3, 12}, {4, 9, 19}, {4, 17, 28}}},
        {"0 0 rmoveto 1 2 3 4 vhcurveto", {{6, 0, 0}, {4, 0, 1}, {4, 2, 4}, {4, 6, 4}}},
        {"0 0 rmoveto 1 1 1 1 1 1 5 5 rcurveline", {{6, 0, 0}, {4, 1, 1}, {4, 2, 2}, {4, 3, 3}, {2, 8, 8}}},
        {"0 0 rmoveto 5 5 1 1 1 1 1 1 rlinecurve", {{6, 0, 0}, {2, 5, 5}, {4, 6, 6}, {4, 7, 7}, {4, 8, 8}}},
        // hflex ends at the y where it started.
        {"0 0 rmoveto 10 10 5 10 10 10 10 hflex",
         {{6, 0, 0}, {4, 10, 0}, {4, 20, 5}, {4, 30, 5}, {4, 40, 5}, {4, 50, 0}, {4, 60, 0}}},
        {"0 0 rmoveto 1 2 3 4 5 6 7 8 9 10 11 12 50 flex",
         {{6, 0, 0}, {4, 1, 2}, {4, 4, 6}, {4, 9, 12}, {4, 16, 20}, {4, 25, 30}, {4, 36, 42}}},
        {"0 0 rmoveto 1 1 1 1 1 1 1 1 1 hflex1",
         {{6, 0, 0}, {4, 1, 1}, {4, 2, 2}, {4, 3, 2}, {4, 4, 2}, {4, 5, 3}, {4, 6, 0}}},
        // flex1 ends on the start's y when it runs wider than high.
        {"0 0 rmoveto 10 1 10 1 10 0 10 -1 10 -1 10 flex1",
         {{6, 0, 0}, {4, 10, 1}, {4, 20, 2}, {4, 30, 2}, {4, 40, 1}, {4, 50, 0}, {4, 60, 0}}},
        // The 16.16 form: 0x0001 and 0x8000 are 1.5.
        {"1.5 0 rmoveto", {{6, 1.5, 0}}},
        {"7 2 div 0 rmoveto", {{6, 3.5, 0}}},
    };
    // Points are compared exactly, without a tolerance. That works because the values are whole
    // numbers or halves, which a double holds without rounding.
    for (const Case& c : cases) {
        const Glyph g = RunGlyph(c.text);
        EXPECT_EQ(g.result, 0) << c.text;
        EXPECT_EQ(g.points, c.points) << c.text;
    }
}

TEST(CffProgram, WidthAndHintMasks) {
    // Three operands of rmoveto: the bottom one is the width, over nominalWidthX.
    EXPECT_EQ(RunGlyph("100 10 20 rmoveto").width, 600.0);
    // Two operands are just what rmoveto takes, so none is left over for a width.
    EXPECT_EQ(RunGlyph("10 20 rmoveto").width, 300.0);
    // Stem hints take pairs, so an odd count before hstem means the first operand is the width.
    // The later rmoveto must not look for a width again.
    EXPECT_EQ(RunGlyph("-20 10 20 hstem 10 20 rmoveto").width, -20 + 500.0);
    // Two hstem pairs and an implicit vertical pair: one mask byte (0x0B would be a
    // number if it were not skipped); nine hints: two bytes.
    EXPECT_EQ(RunGlyph("0 10 20 10 hstem 0 10 hintmask xff 5 5 rmoveto").points,
              (std::vector<std::vector<double>>{{6, 5, 5}}));
    // Nine pairs need (9 + 7) / 8 = 2 mask bytes. If just the first were skipped, 0x80 would be
    // read as the number 128 - 139 = -11.
    EXPECT_EQ(RunGlyph("0 1 2 1 4 1 6 1 8 1 10 1 12 1 14 1 16 1 hstemhm hintmask xff x80 5 5 rmoveto").points,
              (std::vector<std::vector<double>>{{6, 5, 5}}));
    // Two horizontal pairs and one vertical make three hints, hence one mask byte. cntrmask has to
    // skip it as hintmask does, since 0x30 would otherwise be read as a number.
    EXPECT_EQ(RunGlyph("0 1 2 1 hstemhm 4 1 vstemhm cntrmask x30 5 5 rmoveto 1 1 rlineto").points,
              (std::vector<std::vector<double>>{{6, 5, 5}, {2, 6, 6}}));
}

TEST(CffProgram, Failures) {
    // Drawing a line with no operands and no starting move has a result of its own, -200. A
    // division by zero, an unknown operator and a subroutine number outside the font's lists all
    // give -23.
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"rlineto", -200},
        {"0 0 rmoveto 1 0 div", -23},
        {"0 0 rmoveto x02", -23},            // no operator 2
        {"0 0 rmoveto 1 2 x0c x05", -23},    // nor 12 5
        {"0 callsubr", -23},                 // no local subroutines
        {"0 callgsubr", -23},
    };
    for (const Case& c : cases) EXPECT_EQ(RunGlyph(c.text).result, c.result) << c.text;
    Ccfffnt font;
    // comerr_getmessage is not told which font is meant, so the read whose message is wanted comes
    // directly before it. The text must name the offending operator byte, here 2.
    Cwstring message;
    ASSERT_EQ(Read(&font, fpt::BuildCff([] {
                  fpt::CffFont f = SmallFont();
                  f.charStrings[2] = "0 0 rmoveto x02";
                  return f;
              }())),
              -23);
    EXPECT_NE(std::string(comerr_getmessage(&message)).find("unsupported command byte:2"), std::string::npos);
}

TEST(CffProgram, Subroutines) {
    fpt::CffFont f = SmallFont();
    // Biased numbers: local 0 is -107; global 0 is -107.
    f.localSubrs = {fpt::EncodeType2("10 0 rlineto return"), fpt::EncodeType2("-106 callsubr")};
    f.globalSubrs = {fpt::EncodeType2("0 10 rlineto -107 callsubr return")};
    // With fewer than 1240 subroutines the bias is 107, so -107 means entry 0 and -106 entry 1.
    // After the move, local 0 draws to (10, 0); global 0 draws to (10, 10) and calls local 0,
    // which draws to (20, 10). That makes 4 points and shows that a global subroutine can reach
    // the local ones.
    f.charStrings[2] = "0 0 rmoveto -107 callsubr -107 callgsubr endchar";
    Ccfffnt font;
    ASSERT_EQ(Read(&font, fpt::BuildCff(f)), 0);
    EXPECT_EQ(PointCount(font.FindName("A")->outline), 4);
    // A subroutine that calls itself ends at the nesting bound.
    f.charStrings[2] = "0 0 rmoveto -106 callsubr";
    // -106 + 107 = 1 is the entry that holds this very call, so the recursion has no end of its
    // own, and the read has to fail rather than exhaust the program's stack.
    Ccfffnt looping;
    EXPECT_EQ(Read(&looping, fpt::BuildCff(f)), -23);
}

TEST(CffProgram, EncodingsAndCharsets) {
    // WinAnsi as the PDF font's base encoding: 146 is quoteright, 128 has no glyph.
    fpt::CffFont f = SmallFont();
    // Identifier 8 is quoteright, which takes the place of circumflex as the last glyph.
    f.charsetBytes = Charset0({1, 34, 35, 125, 8});
    Ccfffnt font;
    // 0 changes nothing and returns the kind in force, which is -1 until one has been set. The
    // base encoding is chosen before the font is read.
    EXPECT_EQ(font.SetBaseEncoding(0), -1);
    EXPECT_EQ(font.SetBaseEncoding(1), 1);
    ASSERT_EQ(Read(&font, fpt::BuildCff(f)), 0);
    EXPECT_EQ(font.FindCode(146), font.FindName("quoteright"));
    // The standard encoding, which the program itself asks for, has quoteright at 39, while
    // WinAnsi has quotesingle there. Finding nothing at 39 therefore shows that the base encoding
    // replaced the program's own instead of adding to it.
    EXPECT_EQ(font.FindCode(39), nullptr);
    Cfigreggon figure;
    int notFound = 0;
    EXPECT_EQ(font.codetopath(128, &figure, 0, 0, 10, 0, 1, &notFound), 0);
    EXPECT_EQ(notFound, 1);

    // Codes go to glyphs 1, 2, 3 in order. Format 0 lists them, so 0x41 in second place is glyph
    // 2, the A with 4 points. Format 1 has ranges of a first code and the number that follow: 0x40
    // with 2 more covers 64 to 66, and 65 is again glyph 2. Range 0xFE with 1 more ends at 255,
    // the last possible code, whereas 0xFF with 1 more would need 256. Six codes are too many for
    // the five glyphs after glyph 0. The strings are given with their lengths because they contain
    // zero bytes.
    struct Case {
        const char* what;
        std::string encoding;
        int result;
        int code65Points;
    } cases[] = {
        {"format 0", std::string("\x00\x03\x20\x41\x42", 5), 0, 4},
        {"format 1", std::string("\x01\x01\x40\x02", 4), 0, 4},
        {"format 1 up to 255", std::string("\x01\x02\x20\x01\xFE\x01", 6), 0, 0},
        {"format 1 reaching 256", std::string("\x01\x02\x20\x01\xFF\x01", 6), -23, 0},
        {"more codes than glyphs", std::string("\x00\x06\x20\x41\x42\x43\x44\x45", 8), -23, 0},
        {"supplements", std::string("\x80\x01\x20", 3), -23, 0},
        {"format 2", std::string("\x02\x00", 2), -23, 0},
    };
    for (const Case& c : cases) {
        fpt::CffFont g = SmallFont();
        // 0 would select the predefined standard encoding, so it is replaced along with supplying
        // the custom bytes.
        g.encoding = -1;
        g.encodingBytes = c.encoding;
        Ccfffnt coded;
        ASSERT_EQ(Read(&coded, fpt::BuildCff(g)), c.result) << c.what;
        if (c.result < 0) continue;
        Cfigreggon placed;
        // notFound may be null when the caller does not care whether the default glyph was drawn.
        coded.codetopath(65, &placed, 0, 0, 10, 0, 1, nullptr);
        EXPECT_EQ(PointCount(placed), c.code65Points) << c.what;
    }

    // The predefined ISOAdobe charset with 100 charstrings: all 228 records, outlines for
    // glyphs up to 99 only.
    fpt::CffFont iso = SmallFont();
    // Charset 0 is the predefined ISOAdobe one, identifiers 1 to 228 in order, so no charset bytes
    // are needed. It gives more names than this font has charstrings.
    iso.charset = 0;
    iso.charsetBytes.clear();
    iso.charStrings.assign(100, "0 0 rmoveto 10 0 rlineto endchar");
    Ccfffnt predefined;
    ASSERT_EQ(Read(&predefined, fpt::BuildCff(iso)), 0);
    EXPECT_EQ(predefined.GetLetters().GetCount(), 228);
    // The letters leave out glyph 0, so letter i is glyph i + 1. Letter 98 is glyph 99, the last
    // of the 100 charstrings; letter 99 has a name but no outline; letter 33 is glyph 34, the A.
    EXPECT_EQ(PointCount(predefined.GetLetters().LetterAt(98)->outline), 2);
    EXPECT_EQ(predefined.GetLetters().LetterAt(99)->outline.path.GetCount(), 0);
    EXPECT_STREQ(predefined.GetLetters().LetterAt(33)->name.GetStr(), "A");
}

TEST(CffProgram, DamagedPrograms) {
    // Each case makes one change to a good font. The range case starts at identifier 1 with 9
    // more, 10 names for 5 glyphs. The repeated 34 would put two glyphs under one name. The
    // private size 0x7FFFFFF0 is so near the 32-bit limit that adding an offset to it could
    // overflow, so a bounds check must not rely on that sum. A Private DICT of size 0 is no error.
    struct Case {
        const char* what;
        void (*change)(fpt::CffFont*);
        int result;
    } cases[] = {
        {"two fonts", [](fpt::CffFont* f) { f->names.push_back("Second"); }, -23},
        {"charset format 3", [](fpt::CffFont* f) { f->charsetBytes = "\x03"; }, -23},
        {"range beyond the glyphs", [](fpt::CffFont* f) { f->charsetBytes = std::string("\x01\x00\x01\x09", 4); }, -23},
        {"two glyphs of one name", [](fpt::CffFont* f) { f->charsetBytes = Charset0({1, 34, 34, 125, 126}); }, -23},
        {"private size 0", [](fpt::CffFont* f) { f->writePrivate = false; }, 0},
        {"private beyond the font", [](fpt::CffFont* f) { f->privateSizeGiven = 0x7FFFFFF0; }, -23},
        {"charstring type 3", [](fpt::CffFont* f) { f->top = fpt::DictInt(3) + "\x0c\x06"; }, -23},
    };
    for (const Case& c : cases) {
        fpt::CffFont f = SmallFont();
        c.change(&f);
        Ccfffnt font;
        EXPECT_EQ(Read(&font, fpt::BuildCff(f)), c.result) << c.what;
        // Without a Private DICT the default width is 0, not SmallFont's 300. The braces keep the
        // macro's own if and else apart from this if.
        if (c.result == 0) { EXPECT_EQ(font.GetDefaultWidthX(), 0.0) << c.what; }
    }
    const std::string good = fpt::BuildCff(SmallFont());
    // The cuts fall near the start and just before the end. Just the sign is checked, because the
    // error code may depend on which structure runs out of data first.
    for (std::size_t cut : {std::size_t(2), std::size_t(10), good.size() - 20}) {
        Ccfffnt font;
        EXPECT_LT(Read(&font, good.substr(0, cut)), 0) << cut;
    }
    Ccfffnt font;
    EXPECT_EQ(Read(&font, "\x01\x00\x04\x04"), -23);
}

TEST(CffProgram, CidKeyedProgramsAnswerByCid) {
    // In a CID-keyed program the charset holds CIDs instead of name identifiers. They are out of
    // order here (100, 2000, 3), so the lookup cannot rely on glyph order.
    fpt::CffFont f;
    f.cid = true;
    f.charsetBytes = Charset0({100, 2000, 3});
    f.charStrings = {"endchar", "0 0 rmoveto 10 0 rlineto endchar", "0 0 rmoveto 5 5 rlineto 5 -5 rlineto endchar",
                     "-107 callsubr endchar"};
    // The glyphs' local subroutines are those of their Font DICT.
    f.fontSubrs = {fpt::EncodeType2("0 0 rmoveto 0 7 rlineto return")};
    Ccfffnt font;
    ASSERT_EQ(Read(&font, fpt::BuildCff(f)), 0);
    EXPECT_TRUE(font.IsCidKeyed());
    struct Case {
        // The glyph for CID 3 has no drawing operators of its own: both of its points come from
        // subroutine 0 of its Font DICT. 65 would be A in the standard encoding, but here it is
        // just a CID that no glyph has.
        int cid, notFound, points;
    } cases[] = {{100, 0, 2}, {2000, 0, 3}, {3, 0, 2}, {65, 1, 0}};
    for (const Case& c : cases) {
        Cfigreggon figure;
        int notFound = -1;
        ASSERT_EQ(font.codetopath(c.cid, &figure, 0, 0, 10, 0, 1, &notFound), 0);
        EXPECT_EQ(notFound, c.notFound) << c.cid;
        EXPECT_EQ(PointCount(figure), c.points) << c.cid;
    }
    // The glyphs have no names, so looking one up gives null and drawing by name falls back to the
    // empty glyph 0.
    EXPECT_EQ(font.FindName("A"), nullptr);
    Cfigreggon figure;
    EXPECT_EQ(font.nametopath("A", &figure, 0, 0, 10, 0, 1), 0);
    EXPECT_EQ(figure.path.GetCount(), 0);

    // Without a charset of its own (the Top DICT's default 0) the glyphs take the
    // predefined ISOAdobe names, not CIDs read from the header's bytes.
    f.charsetBytes.clear();
    f.charset = 0;
    f.charStrings = {"endchar", "0 0 rmoveto 10 0 rlineto endchar"};
    Ccfffnt named;
    ASSERT_EQ(Read(&named, fpt::BuildCff(f)), 0);
    Cfigreggon space;
    EXPECT_EQ(named.nametopath("space", &space, 0, 0, 10, 0, 1), 0);
    EXPECT_EQ(PointCount(space), 2);
    int notFound = 0;
    Cfigreggon byCode;
    // Glyph 1 has identifier 1, yet code 1 is not found: the identifier served as the name space
    // and did not become a CID as well.
    EXPECT_EQ(named.codetopath(1, &byCode, 0, 0, 10, 0, 1, &notFound), 0);
    EXPECT_EQ(notFound, 1);
}

// Every named glyph against FreeType's outline of the same program.
void ExpectSameAsFreeType(const std::string& face, const std::string& cff, const char* what) {
    Ccfffnt font;
    ASSERT_EQ(Read(&font, cff), 0) << what;
    fpt::Face theirs(face);
    ASSERT_TRUE(theirs.ok()) << what;
    int compared = 0;
    // A failed ASSERT inside the lambda leaves just the lambda, so the loop goes on and that glyph
    // stays uncounted.
    auto check = [&](const Ctoletter& letter, FT_UInt glyph) {
        fpt::Contours outline;
        ASSERT_TRUE(theirs.Outline(glyph, &outline)) << what << " " << letter.name.GetStr();
        EXPECT_EQ(fpt::Compare(fpt::OurContours(letter.outline), outline), "") << what << " " << letter.name.GetStr();
        ++compared;
    };
    check(font.GetDefaultLetter(), 0);
    // Glyph 0 is not among the letters and is checked separately above. Both limits are needed
    // because a predefined charset can give more letters than there are glyphs, and a letter
    // without a charstring has nothing to compare.
    for (int i = 0; i + 1 < font.GetGlyphCount() && i < font.GetLetters().GetCount(); ++i)
        check(*font.GetLetters().LetterAt(i), static_cast<FT_UInt>(i + 1));
    // Catches glyphs that were left out, for example when there are fewer letters than glyphs,
    // which the loop would otherwise pass over silently.
    EXPECT_EQ(compared, font.GetGlyphCount()) << what;
}

TEST(CffProgram, AccentsFlexAndSubroutinesAsFreeTypeDrawsThem) {
    fpt::CffFont f = SmallFont();
    // 171 and 172 name glyphs 6 and 7, so their charstrings must be appended in this same order.
    // Their endchar takes four operands: the accent's shift, then the base and accent characters
    // as standard codes, 65 for A and 194 or 195 for the accent.
    f.charsetBytes = Charset0({1, 34, 35, 125, 126, 171, 172});
    f.localSubrs = {fpt::EncodeType2("10 0 rlineto return")};
    f.globalSubrs = {fpt::EncodeType2("0 10 rlineto -107 callsubr return")};
    f.charStrings.push_back("100 200 0 65 194 endchar");  // Aacute: A, acute moved by (200, 0), a width
    f.charStrings.push_back("-40 30 65 195 endchar");      // Acircumflex, width from defaultWidthX
    // Two horizontal pairs and the implied vertical pair make three hints, so the mask is one
    // byte, 0xE0, with its top three bits set.
    f.charStrings[3] = "0 10 20 10 hstemhm 0 10 hintmask xe0 0 0 rmoveto -107 callgsubr 100 0 0 50 100 0 0 -50 "
                       "100 0 0 -50 100 0 50 flex 10 10 5 10 10 10 10 hflex 10 1 10 1 10 0 10 -1 10 -1 10 flex1 "
                       "1 2 3 4 5 6 7 8 9 hflex1 -300 -200 rlineto endchar";
    const std::string cff = fpt::BuildCff(f);
    ExpectSameAsFreeType(cff, cff, "accents, flex and subroutines");
}

TEST(CffProgram, InstalledFontsAsFreeTypeDrawsThem) {
    const char* names[] = {"NimbusRoman-Regular", "NimbusSans-Bold",   "NimbusMonoPS-Italic", "C059-BdIta",
                           "P052-Roman",          "URWBookman-Demi",   "URWGothic-BookOblique", "Z003-MediumItalic",
                           "StandardSymbolsPS",   "D050000L",          "NimbusSansNarrow-Regular"};
    int read = 0;
    for (const char* name : names) {
        std::ifstream file(std::string("/usr/share/fonts/opentype/urw-base35/") + name + ".otf", std::ios::binary);
        // A font that is not installed is passed over, so the test covers whichever of the list
        // are there. It skips only when none could be opened, rather than pass without having
        // compared anything.
        if (!file) continue;
        const std::string otf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::string cff = fpt::CffTable(otf);
        ASSERT_FALSE(cff.empty()) << name;
        // FreeType gets the complete OpenType file, while the reader gets just the CFF table cut
        // out of it.
        ExpectSameAsFreeType(otf, cff, name);
        ++read;
    }
    if (read == 0) GTEST_SKIP() << "fonts-urw-base35";
}

// The Type 1C subsets Ghostscript embeds in a PDF (re-encoded, with a custom charset).
TEST(CffProgram, EmbeddedSubsetsAsFreeTypeDrawsThem) {
    const std::string folder = TestFolderPath() + "/cff_pdfs";
    const std::string make = "/usr/bin/python3 '" VT_TESTDATA_DIR "/make_font_pdfs.py' '" + folder + "' > /dev/null";
    // A failing script fails the test here; an empty list of programs further down merely skips
    // it.
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::vector<std::string> programs;
    const std::string extract = "/usr/bin/python3 '" VT_TESTDATA_DIR "/extract_font_programs.py' '" + folder + "' '" +
                                folder + "/ps2pdf.pdf'";
    // The script's output is taken as file names, one per line and relative to the folder. If the
    // pipe cannot be opened, the list stays empty and the test skips.
    if (FILE* p = popen(extract.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, p) != nullptr) {
            std::string name(line);
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
            // Keeps the CFF programs and drops other lines of the output. The line ending has to
            // be stripped first, or the comparison with the suffix would not match.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cff") == 0) programs.push_back(name);
        }
        pclose(p);
    }
    if (programs.empty()) GTEST_SKIP() << "no ps2pdf";
    for (const std::string& name : programs) {
        std::ifstream file(folder + "/" + name, std::ios::binary);
        const std::string cff((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ExpectSameAsFreeType(cff, cff, name.c_str());
    }
}

}  // namespace
