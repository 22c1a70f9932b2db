/*
 * Exercises the Type 1 reader from the bottom up: token splitting, the two decryption layers,
 * whole programs, and finally outlines compared with FreeType. Most programs are assembled in
 * memory by fontprog_testing from charstrings written as text, so a test takes the font of
 * SmallFont, alters a field and checks what the reader makes of the bytes. Installed URW fonts
 * serve as a second source, and where none can be opened the test concerned is skipped instead of
 * failing. The tests build their own readers and fonts, so they can run in any order.
 */
#include "cad/pdfimport/fonts/typeonefnt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/fonts/fontprog_testing.h"

namespace {

namespace fpt = fontprog_testing;

// Runs the reader until it reports length 0, which is the end of the data, so an empty text gives
// an empty list. The strings are built from pointer and length, so a wrong length shows up as a
// wrong token.
std::vector<std::string> Tokens(const std::string& text) {
    Ctoread reader(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::vector<std::string> tokens;
    for (int length = 0;;) {
        const char* token = reader.GetToken(nullptr, &length);
        if (length == 0) break;
        tokens.emplace_back(token, length);
    }
    return tokens;
}

// Pins down where one token stops and the next begins when no blank separates them. The later
// program tests rely on these rules, since they feed dictionaries with and without blanks around
// the brackets.
TEST(TypeOneTokens, Delimiters) {
    using V = std::vector<std::string>;
    // Braces and brackets are tokens of their own, so "/FontBBox{-1" yields three tokens. A
    // percent sign ends the token before it and takes the rest of the line, blanks included, but
    // inside parentheses it is plain text. A carriage return and line feed belong to neither
    // neighbour.
    struct Case {
        const char* text;
        V tokens;
    } cases[] = {
        {"%!PS-AdobeFont-1.0: Name\n/FontName /Nimbus def", {"%!PS-AdobeFont-1.0: Name", "/FontName", "/Nimbus", "def"}},
        {"/FontBBox{-1 -2 3 4}readonly def", {"/FontBBox", "{", "-1", "-2", "3", "4", "}", "readonly", "def"}},
        {"[0.001 0 0 0.001 0 0]", {"[", "0.001", "0", "0", "0.001", "0", "0", "]"}},
        // Strings keep blanks and nested parentheses; a line end still ends the token.
        {"/Notice (a (b) c) def", {"/Notice", "(a (b) c)", "def"}},
        {"(one\ntwo) x", {"(one", "two)", "x"}},
        {"abc%comment\r\nnext", {"abc", "%comment", "next"}},
        {"(50% off)", {"(50% off)"}},
        {"a/b", {"a", "/b"}},
        {"  \t\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(TypeOneTokens, LongTokenGrowsTheBufferAndReadBytesIsBounded) {
    // 3000 characters, one blank and four more bytes, 3005 in all, so the reads below use up the
    // data exactly.
    const std::string text = std::string(3000, 'x') + " abcd";
    Ctoread reader(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    int length = 0;
    EXPECT_EQ(std::string(reader.GetToken(nullptr, &length)), std::string(3000, 'x'));
    EXPECT_EQ(length, 3000);
    char bytes[8] = {};
    // GetToken has already consumed the blank that ended the long token, so the raw read starts at
    // "a" and not at the blank. Raw bytes that follow a token depend on this.
    EXPECT_EQ(reader.ReadBytes(bytes, 4), 0);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
    EXPECT_EQ(reader.ReadBytes(bytes, 1), -23);
}

using fontprog_testing::Encrypt;

// Makes the 512 closing zeros, spread evenly over the given number of lines. The count must divide
// 512, because the division drops the remainder: 8 lines hold 64 zeros each and total 512, while 3
// lines would hold 170 each and total 510, too few to end the encrypted part.
std::string Zeros(int lines) {
    std::string zeros;
    for (int i = 0; i < lines; ++i) zeros += std::string(512 / lines, '0') + "\n";
    return zeros;
}

// Feeds the same ciphertext as raw bytes and as hexadecimal digits and expects the same plaintext
// from both. The leading "abcd" stands for the four random bytes, which t1_readeexec leaves in
// front of its result, so the comparison includes them.
TEST(TypeOneEexec, BinaryAndHexPartsEndAtTheZeros) {
    const std::string plain = "abcd/Private 8 dict dup begin end closefile";
    const std::vector<unsigned char> cipher = Encrypt(plain, 55665);
    std::string hex;
    for (std::size_t i = 0; i < cipher.size(); ++i) {
        char two[3];
        // The width of two keeps the leading zero of small bytes: 5 becomes "05". A lone digit
        // would shift the pairing of every digit after it. The third character of the buffer holds
        // the terminating zero.
        std::snprintf(two, sizeof two, "%02x", cipher[i]);
        hex += two;
        // Breaks the digits after 16 bytes, so the 43 bytes of the plaintext give line ends after
        // bytes 16 and 32, which the reader has to pass over between digits.
        if (i % 16 == 15) hex += "\r\n";
    }
    const std::string binary(cipher.begin(), cipher.end());
    for (const std::string& part : {binary, hex}) {
        // Zeros split over lines; the cleartomark after them stays for the reader.
        const std::string data = part + "\n" + Zeros(8) + "cleartomark";
        Ctoread reader(reinterpret_cast<const unsigned char*>(data.data()), data.size());
        std::vector<unsigned char> decrypted;
        ASSERT_EQ(t1_readeexec(&reader, &decrypted), 0);
        // The line end before the zeros is part of the binary form (one byte after closefile).
        ASSERT_GE(decrypted.size(), plain.size());
        EXPECT_LE(decrypted.size(), plain.size() + 1);
        EXPECT_EQ(std::string(decrypted.begin(), decrypted.begin() + plain.size()), plain);
        int length = 0;
        // The reader must stop directly behind the zeros. If it consumed too much, the rest of the
        // clear text would be lost to the next GetToken.
        EXPECT_STREQ(reader.GetToken(nullptr, &length), "cleartomark");
    }
}

// Follows one charstring through the values of lenIV that take different paths. The ciphertext has
// 8 bytes, 4 of prefix and 4 of body: lenIV 4 leaves the body, 0 leaves all 8, and 9 asks to drop
// more than there is. With -1 the plain body goes in and comes out unchanged.
TEST(TypeOneEexec, CharstringsByLenIV) {
    const std::vector<unsigned char> body = {0x8B, 0x8B, 0x0D, 0x0E};  // 0 0 hsbw endchar
    const std::string prefix = "wxyz";
    const std::vector<unsigned char> cipher = Encrypt(prefix + std::string(body.begin(), body.end()), 4330);
    struct Case {
        int lenIV;
        std::vector<unsigned char> data, expect;
        int result;
    } cases[] = {
        {4, cipher, body, 0},
        {0, cipher, {}, 0},
        {-1, body, body, 0},
        {9, cipher, {}, -23},  // more random bytes than the charstring has
    };
    // lenIV 0 keeps every decrypted byte: the random prefix too.
    cases[1].expect.assign(prefix.begin(), prefix.end());
    cases[1].expect.insert(cases[1].expect.end(), body.begin(), body.end());
    for (const Case& c : cases) {
        Ctoread reader(c.data.data(), c.data.size());
        std::vector<unsigned char> bytes;
        ASSERT_EQ(t1_readcharstring(&reader, c.data.size(), c.lenIV, &bytes), c.result) << c.lenIV;
        if (c.result == 0) { EXPECT_EQ(bytes, c.expect) << c.lenIV; }
    }
    // Here the prefix is fine but the requested length is one byte more than the data holds, so
    // the failure comes from the data bound and not from lenIV.
    Ctoread shorter(cipher.data(), cipher.size());
    std::vector<unsigned char> bytes;
    EXPECT_EQ(t1_readcharstring(&shorter, cipher.size() + 1, 4, &bytes), -23);
}

TEST(TypeOneEexec, InstalledProgramDecryptsToItsPrivateDictionary) {
    std::ifstream file("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", std::ios::binary);
    if (!file) GTEST_SKIP() << "fonts-urw-base35";
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Ctoread reader(data.data(), data.size());
    int length = 0;
    EXPECT_EQ(std::strncmp(reader.GetToken(nullptr, &length), "%!", 2), 0);
    // Ends either at "eexec" or at the end of the data, where the length becomes 0. The assertion
    // after the loop tells the two apart, since both leave it in the same way.
    while (length > 0 && std::strcmp(reader.GetToken(nullptr, &length), "eexec") != 0) {}
    ASSERT_GT(length, 0);
    // The token reader may stop before the blanks that follow "eexec"; decryption has to begin at
    // the first encrypted byte, because each decrypted byte depends on the cipher bytes before it.
    reader.SkipWhitespace();
    std::vector<unsigned char> decrypted;
    ASSERT_EQ(t1_readeexec(&reader, &decrypted), 0);
    // Leaves out the four random bytes that t1_readeexec keeps at the front.
    const std::string text(decrypted.begin() + 4, decrypted.end());
    EXPECT_NE(text.find("/Private"), std::string::npos);
    EXPECT_NE(text.find("/CharStrings"), std::string::npos);
    EXPECT_NE(text.find("closefile"), std::string::npos);
    EXPECT_STREQ(reader.GetToken(nullptr, &length), "cleartomark");
}

// ---- The program ----

const char* const kSquare = "50 600 hsbw 0 0 rmoveto 500 0 rlineto 0 500 rlineto -500 0 rlineto closepath endchar";

// The base font of the program tests, where the order of the glyphs matters. The default glyph
// test removes the first entry and expects Aring to come before Zzz, and the forms test replaces
// entry 1, which is A. Aring and Zzz have no code in the standard encoding, and their lines differ
// in length, 10 against 20, so an outline shows which of them was drawn.
fpt::Type1Font SmallFont() {
    fpt::Type1Font f;
    f.glyphs = {{".notdef", "0 250 hsbw endchar"},
                {"A", kSquare},
                {"space", "0 250 hsbw endchar"},
                {"Aring", "0 700 hsbw 0 0 rmoveto 10 0 rlineto endchar"},
                {"Zzz", "0 700 hsbw 0 0 rmoveto 20 0 rlineto endchar"}};
    return f;
}

// Callers often pass a temporary string that is gone when the call returns, so the checks made on
// the font afterwards must not depend on the source bytes.
int Read(Ctypeonefnt* font, const std::string& bytes) {
    return font->readfrommem(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Adds up the points of all subpaths. A figure without subpaths gives 0, which is how the tests
// recognise an empty glyph.
int PointCount(const Cfigreggon& figure) {
    int n = 0;
    for (int i = 0; i < figure.path.GetCount(); ++i) n += figure.path.Sub(i)->GetCount();
    return n;
}

// Covers the three answers a code can get: its own glyph, the default glyph with notFound set, or
// -11 outside the table. A code whose name has no charstring, such as 66, still counts as found
// and draws nothing.
TEST(TypeOneProgram, StandardEncodingCodesNamesAndDefaultGlyph) {
    Ctypeonefnt font;
    ASSERT_EQ(Read(&font, fpt::BuildType1(SmallFont())), 0);
    EXPECT_STREQ(font.GetFontName().GetStr(), "/TestFont");
    EXPECT_EQ(font.GetCodeCount(), 256);
    EXPECT_EQ(font.GetFontBBox().GetMaxY(), 800.0);
    EXPECT_EQ(font.GetFontMatrix().a, 0.001);
    struct Case {
        int code, result, notFound, points;
    } cases[] = {
        {65, 0, 0, 4},   // A
        {32, 0, 0, 0},   // space: no outline
        {66, 0, 0, 0},   // B: the encoding's record, without a charstring
        {0, 0, 1, 0},    // no glyph for the code: the default glyph (.notdef, empty)
        {256, -11, 0, 0},
        {-1, -11, 0, 0},
    };
    for (const Case& c : cases) {
        Cfigreggon figure;
        // Starts at a value that is neither 0 nor 1, so the check below fails if codetopath never
        // writes it.
        int notFound = -1;
        EXPECT_EQ(font.codetopath(c.code, &figure, 0, 0, 10, 0, 1, &notFound), c.result) << c.code;
        if (c.result < 0) continue;
        EXPECT_EQ(notFound, c.notFound) << c.code;
        EXPECT_EQ(PointCount(figure), c.points) << c.code;
    }
    EXPECT_STREQ(font.GetDefaultLetter().name.GetStr(), ".notdef");
    EXPECT_EQ(font.LetterOfCode(65)->GetWidth(), 600.0);
    // Aring and Zzz are no code's glyph: dropped, and by name the default glyph.
    EXPECT_EQ(font.FindLetter("Aring"), nullptr);
    Cfigreggon figure;
    // An unknown name is no error: the result is 0 and the default glyph is drawn. As .notdef is
    // empty, the figure still has no points, and the next call on the same figure must bring
    // exactly the 4 of A.
    EXPECT_EQ(font.nametopath("Zzz", &figure, 0, 0, 10, 0, 1), 0);
    EXPECT_EQ(PointCount(figure), 0);
    EXPECT_EQ(font.nametopath("A", &figure, 0, 0, 10, 0, 1), 0);
    EXPECT_EQ(PointCount(figure), 4);
}

TEST(TypeOneProgram, DefaultGlyphIsTheFirstUnencodedCharstring) {
    fpt::Type1Font f = SmallFont();
    f.glyphs.erase(f.glyphs.begin());  // no .notdef: Aring comes first
    Ctypeonefnt font;
    ASSERT_EQ(Read(&font, fpt::BuildType1(f)), 0);
    EXPECT_STREQ(font.GetDefaultLetter().name.GetStr(), "Aring");
    Cfigreggon figure;
    // Size 1000 cancels the font matrix factor of 0.001, so charstring units come out unchanged:
    // Aring's second point lies at 10, where Zzz's would lie at 20.
    EXPECT_EQ(font.nametopath("Zzz", &figure, 0, 0, 1000, 0, 1), 0);
    EXPECT_EQ(figure.path.Sub(0)->At(1)->x, 10.0);  // Aring's line, not Zzz's
}

TEST(TypeOneProgram, EncodingArray) {
    fpt::Type1Font f = SmallFont();
    // Two codes for one glyph share it; a code beyond the declared size is passed over.
    f.encoding = "dup 65 /A put\ndup 97 /A put\ndup 200 /Aring put\ndup 300 /Zzz put\n";
    Ctypeonefnt font;
    ASSERT_EQ(Read(&font, fpt::BuildType1(f)), 0);
    EXPECT_EQ(font.GetCodeCount(), 256);
    EXPECT_EQ(font.LetterOfCode(65), font.LetterOfCode(97));
    EXPECT_EQ(PointCount(font.LetterOfCode(97)->outline), 4);
    EXPECT_EQ(PointCount(font.LetterOfCode(200)->outline), 2);
    // The space glyph has a charstring, but this array gives it no code. An explicit array
    // therefore replaces the standard encoding and does not add to it.
    EXPECT_EQ(font.LetterOfCode(32), nullptr);
    EXPECT_EQ(font.FindLetter("Zzz"), nullptr);
    // A negative code and a name without its slash make the whole program a format error, unlike
    // the code 300 above, which is merely ignored.
    for (const char* bad : {"dup -1 /A put\n", "dup 65 A put\n"}) {
        fpt::Type1Font g = SmallFont();
        g.encoding = bad;
        Ctypeonefnt refused;
        EXPECT_EQ(Read(&refused, fpt::BuildType1(g)), -23) << bad;
    }
}

// Varies one detail of the program at a time. In the accepted cases glyph A draws its line through
// subroutine 0, so its 2 points, one from the move and one from the line, also prove that the
// subroutines were read and decrypted in that form.
TEST(TypeOneProgram, FormsOfTheProgram) {
    struct Case {
        const char* what;
        void (*change)(fpt::Type1Font*);
        int result;
    } cases[] = {
        {"plain", [](fpt::Type1Font*) {}, 0},
        {"matrix without readonly", [](fpt::Type1Font* f) { f->matrix = "/FontMatrix [0.001 0 0 0.001 0 0] def"; }, 0},
        {"box without readonly", [](fpt::Type1Font* f) { f->bbox = "/FontBBox {0 -200 1000 800} def"; }, 0},
        {"box in brackets", [](fpt::Type1Font* f) { f->bbox = "/FontBBox [0 -200 1000 800] readonly def"; }, 0},
        {"box of three", [](fpt::Type1Font* f) { f->bbox = "/FontBBox {0 -200 1000} readonly def"; }, -23},
        {"matrix of five", [](fpt::Type1Font* f) { f->matrix = "/FontMatrix [0.001 0 0 0.001 0] readonly def"; },
         -23},
        {"lenIV 0", [](fpt::Type1Font* f) { f->lenIV = 0; }, 0},
        {"lenIV -1", [](fpt::Type1Font* f) { f->lenIV = -1; }, 0},
        {"hexadecimal part", [](fpt::Type1Font* f) { f->hexPart = true; }, 0},
        {"zeros on one line", [](fpt::Type1Font* f) { f->zeroLines = 1; }, 0},
        {"subrs end with noaccess def", [](fpt::Type1Font* f) { f->subrEnd = "noaccess def"; }, 0},
        {"subrs end with def", [](fpt::Type1Font* f) { f->subrEnd = "def"; }, 0},
        {"other private keys", [](fpt::Type1Font* f) { f->privateExtra = "/StdHW [38] def\n/ForceBold false def\n"; },
         0},
        {"bad charstring", [](fpt::Type1Font* f) { f->glyphs[1].second = "0 0 hsbw rlineto"; }, -200},
    };
    for (const Case& c : cases) {
        fpt::Type1Font f = SmallFont();
        f.subrs = {"0 10 rlineto return", "return"};
        f.glyphs[1].second = std::string("50 600 hsbw 0 0 rmoveto 0 callsubr ") + "endchar";
        // Has to come after the common setup, because the bad charstring case overwrites entry 1.
        // Its hsbw uses up both numbers, so rlineto finds an empty stack and the read ends with
        // -200.
        c.change(&f);
        Ctypeonefnt font;
        ASSERT_EQ(Read(&font, fpt::BuildType1(f)), c.result) << c.what;
        if (c.result < 0) continue;
        ASSERT_NE(font.LetterOfCode(65), nullptr) << c.what;
        EXPECT_EQ(PointCount(font.LetterOfCode(65)->outline), 2) << c.what;
    }
}

TEST(TypeOneProgram, DamagedPrograms) {
    const std::string good = fpt::BuildType1(SmallFont());
    // The last cut is counted from the start of this word, so 295 bytes remain after its five
    // letters, too few to reach the closing zeros.
    const std::size_t eexec = good.find("eexec");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"no header", "/FontName /X def"},
        {"ends in the dictionary", good.substr(0, good.find("/FontBBox"))},
        {"ends in the encrypted part", good.substr(0, eexec + 300)},
    };
    for (const Case& c : cases) {
        Ctypeonefnt font;
        EXPECT_EQ(Read(&font, c.bytes), -23) << c.what;
    }
    Ctypeonefnt font;
    // The message is fetched from the error module and not from the font, so it is asked for
    // directly after the failing read.
    ASSERT_EQ(Read(&font, "no font"), -23);
    Cwstring message;
    EXPECT_NE(std::string(comerr_getmessage(&message)).find("src is NOT Type1 Font"), std::string::npos);
}

// Every glyph of the encoding (and the default one) against FreeType's outline.
void ExpectSameAsFreeType(const std::string& bytes, const char* what) {
    Ctypeonefnt font;
    ASSERT_EQ(Read(&font, bytes), 0) << what;
    fpt::Face face(bytes);
    ASSERT_TRUE(face.ok()) << what;
    int compared = 0;
    // A failed assertion in here leaves the lambda and not the surrounding function, so the
    // remaining glyphs are still compared. The counter goes up only for glyphs whose FreeType
    // outline could be loaded.
    auto check = [&](const Ctoletter& letter) {
        fpt::Contours theirs;
        ASSERT_TRUE(face.OutlineOfName(letter.name.GetStr(), &theirs)) << what << " " << letter.name.GetStr();
        EXPECT_EQ(fpt::Compare(fpt::OurContours(letter.outline), theirs), "") << what << " " << letter.name.GetStr();
        ++compared;
    };
    for (int i = 0; i < font.GetLetters().GetCount(); ++i) {
        const Ctoletter& letter = *font.GetLetters().LetterAt(i);
        // FreeType answers 0 for a name the face does not have. That passes over records which the
        // encoding names but no charstring fills. Glyph 0 also answers 0, and the default glyph
        // gets its own check after the loop.
        if (FT_Get_Name_Index(face.get(), const_cast<char*>(letter.name.GetStr())) != 0) check(letter);
    }
    check(font.GetDefaultLetter());
    // The default glyph accounts for one comparison, so more than one proves that at least one
    // glyph of the encoding was compared as well.
    EXPECT_GT(compared, 1) << what;
}

TEST(TypeOneProgram, AccentsFlexAndHintReplacementAsFreeTypeDrawsThem) {
    fpt::Type1Font f;
    f.encoding = "dup 65 /A put\ndup 193 /Aacute put\ndup 194 /Acircumflex put\ndup 70 /F put\n"
                 "dup 194 /acute put\ndup 195 /circumflex put\n";
    // Subrs 0 to 3 as programs carry them: flex end, flex start, flex point, hint replacement.
    f.subrs = {"3 0 callothersubr pop pop setcurrentpoint return", "0 1 callothersubr return",
               "0 2 callothersubr return", "return", "10 vmoveto 0 0 hstem return"};
    // The last numbers of seac are standard encoding codes: 65 is A, 194 acute, 195 circumflex.
    // For Aacute the accent's origin lands at 20 + 180 - 40 = 160. In F, seven moves, each
    // followed by subroutine 2, give the flex its reference point and the six points of two
    // curves. Othersubr 3 hands back the number 4, and subroutine 4 moves by 10, so running the
    // empty subroutine 3 instead would change the outline.
    f.glyphs = {
        {".notdef", "0 250 hsbw endchar"},
        {"A", "20 620 hsbw 0 0 rmoveto 300 600 rlineto 300 -600 rlineto -80 0 rlineto -220 450 rlineto -220 -450 "
              "rlineto closepath endchar"},
        {"acute", "40 333 hsbw 100 650 rmoveto 120 100 rlineto 40 -30 rlineto -130 -90 rlineto closepath endchar"},
        {"circumflex", "30 333 hsbw 50 650 rmoveto 100 100 rlineto 100 -100 rlineto -40 0 rlineto -60 60 rlineto "
                       "-60 -60 rlineto closepath endchar"},
        // The accent sits at adx from the base; asb differs from the composite's sbx.
        {"Aacute", "20 620 hsbw 40 180 50 65 194 seac"},
        {"Acircumflex", "25 620 hsbw 30 200 60 65 195 seac"},
        // A flex through the subroutines, then a hint replacement through othersubr 3.
        {"F", "30 600 hsbw 0 0 rmoveto 1 callsubr 100 0 rmoveto 2 callsubr 50 0 rmoveto 2 callsubr 50 20 rmoveto "
              "2 callsubr 50 20 rmoveto 2 callsubr 50 0 rmoveto 2 callsubr 50 -20 rmoveto 2 callsubr 50 -20 "
              "rmoveto 2 callsubr 50 330 0 0 callsubr 0 200 rlineto 4 1 3 callothersubr pop callsubr -300 0 rlineto "
              "closepath endchar"},
    };
    ExpectSameAsFreeType(fpt::BuildType1(f), "accents and flex");
}

TEST(TypeOneProgram, InstalledFontsAsFreeTypeDrawsThem) {
    const char* names[] = {"NimbusRoman-Regular", "NimbusSans-Bold",    "NimbusMonoPS-Italic", "C059-Roman",
                           "P052-BoldItalic",     "URWBookman-Light",   "URWGothic-Demi",      "Z003-MediumItalic",
                           "StandardSymbolsPS",   "D050000L",           "NimbusSansNarrow-Oblique"};
    // Counts the fonts that could be opened. Missing ones are passed over singly, and the test is
    // skipped only if there was none at all, so a partial installation still gets checked.
    int read = 0;
    for (const char* name : names) {
        std::ifstream file(std::string("/usr/share/fonts/type1/urw-base35/") + name + ".t1", std::ios::binary);
        if (!file) continue;
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ExpectSameAsFreeType(bytes, name);
        ++read;
    }
    if (read == 0) GTEST_SKIP() << "fonts-urw-base35";
}

}  // namespace
