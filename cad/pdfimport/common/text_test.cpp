// Strings, Japanese text and the process locale.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/wstring.h"

namespace {

// The loop variable is unsigned so that a byte such as 0x88 does not widen to a negative int,
// which %02X would print as FFFFFF88 and the four-byte piece would cut short.
std::string Hex(const std::string& bytes) {
    std::string out;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof piece, "%02X", c);
        out += piece;
    }
    return out;
}

// Takes ints because a byte above 0x7F does not fit a signed char, and a braced list of chars
// would reject it as narrowing.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Before any locale file is read the process is in code page 1252, single-byte. (ctest
// runs each test in its own process; run together, a loaded locale skips this one.)
TEST(ProcessLocale, DefaultIsCodePage1252BeforeLoading) {
    if (com_getlocale()->IsLoaded()) GTEST_SKIP() << "the locale was loaded by an earlier test of this process";
    EXPECT_EQ(com_getlocale()->GetCodePage(), 1252);
    EXPECT_EQ(com_getlocale()->GetByteMode(), 1);
    EXPECT_EQ(GetDbcsCharBytes(), 1);
    for (int b = 1; b < 256; ++b) {
        // 'A' is 0x41, a valid Shift_JIS trail byte, so a double-byte rule still in force would
        // report bytes such as 0x88 as leads. The loop starts at 1 because 0 would be the
        // terminator.
        const char text[3] = {static_cast<char>(b), 'A', '\0'};
        ASSERT_EQ(IsDbcsLeadChar(text), 0) << b;
    }
}

TEST(ProcessLocale, LoadsTheSettingsFolder) {
    const auto [loaded, details] = LoadJapaneseLocale();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(details, 1);
    Ccomlocale* locale = com_getlocale();
    EXPECT_EQ(locale->GetCodePage(), 932);
    EXPECT_EQ(locale->GetByteMode(), 2);
    EXPECT_STREQ(locale->GetCurrency(), "\\");
    EXPECT_EQ(locale->GetLocalCharset(), 128);
    EXPECT_STREQ(locale->GetFontName("wfonthmin"), "ＭＳ 明朝");
    EXPECT_STREQ(locale->GetFontName("wfontvgot"), "@ＭＳ ゴシック");
    // The sign tells the two Japanese encodings apart: 932 is Shift_JIS and -932 is EUC.
    EXPECT_EQ(locale->GetCodePageByName("EUCJP", nullptr), -932);
    char name[64];
    EXPECT_EQ(locale->GetCodePageName(949, name), 0);
    EXPECT_STREQ(name, "korean");
    // A failed lookup still writes the name buffer, so the "korean" of the call before does not
    // linger in it.
    EXPECT_EQ(locale->GetCodePageName(437, name), -200);
    EXPECT_STREQ(name, "unknown");
    EXPECT_EQ(locale->Load((BrennickSettingsFolder() + "/env/locale.prop").c_str(), 0, nullptr), 0);
    int status = 0;
    EXPECT_EQ(com_getlangid(-932, &status), 1041);
    // An unlisted code page also gets 1041, so only the status of -9999 tells this fallback from
    // the real match above.
    EXPECT_EQ(com_getlangid(437, &status), 1041);
    EXPECT_EQ(status, -9999);
}

TEST(CwstringOps, AppendSetAndNumbers) {
    Cwstring s;
    // Null is reported with -1, yet the string stays usable and empty.
    EXPECT_EQ(s.Set(nullptr), -1);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Append(""), 0);
    EXPECT_EQ(s.Append("abc"), 3);   // grew: the new length
    EXPECT_EQ(s.Append("de"), 0);    // fitted into the free capacity
    EXPECT_STREQ(s.GetStr(), "abcde");
    EXPECT_EQ(s.GetCapacity(), 32);

    // With left set, the padding goes in front, otherwise behind: 7 in width 3 gives 007 or 700.
    // Zeros in front go between sign and digits (-0042), blanks before the sign. A number wider
    // than the field is not cut.
    struct Case {
        long value;
        int width;
        char pad;
        int left;
        const char* expected;
    } cases[] = {{7, 3, '0', 1, "007"}, {7, 3, '0', 0, "700"}, {-42, 5, '0', 1, "-0042"}, {-42, 5, ' ', 1, "  -42"},
                 {12345, 3, '0', 1, "12345"}};
    for (const Case& c : cases) {
        Cwstring n;
        n.FormatInt(c.value, c.width, c.pad, c.left);
        EXPECT_STREQ(n.GetStr(), c.expected);
    }
    // The width covers the sign and the filling goes behind the digits: -5 in width 4 becomes
    // -500. The prefix and suffix are not counted, and a nonzero sign flag writes the plus.
    struct NumberCase {
        long value;
        int width;
        int sign;
        char fill;
        const char* expected;
    } numbers[] = {{-5, 4, 0, '0', "<-500>"}, {7, 0, 1, ' ', "<+7>"}, {12345, 3, 0, ' ', "<12345>"}, {0, 3, 0, ' ', "<0  >"}};
    for (const NumberCase& c : numbers) {
        Cwstring n;
        EXPECT_EQ(n.AppendNumber(c.value, c.width, "<", ">", c.sign, c.fill), 0);
        EXPECT_STREQ(n.GetStr(), c.expected);
    }
    char buffer[320];
    // Trailing zeros and a bare decimal point are dropped. The last two values differ from 0 and
    // 123456.789 only in the seventh decimal, which must not appear, nor may an exponent.
    for (auto [value, text] : {std::pair{2.5, "2.5"}, {3.0, "3"}, {-0.5, "-0.5"}, {100.0, "100"}, {0.125, "0.125"},
                               {1e-7, "0"}, {123456.7890001, "123456.789"}})
        EXPECT_STREQ(com_ftoa(value, buffer), text) << value;
}

TEST(CwstringOps, TrimAndReplaceKeepDoubleByteCharacters) {
    LoadJapaneseLocale();
    Cwstring s;
    s.Set("  表 \t\r\n");
    s.Trim();
    EXPECT_STREQ(s.GetStr(), "表");
    // "ソ" ends in 0x5C: trimming backslashes must not take its trail byte.
    s.Set("ソ");
    s.TrimRight('\\');
    EXPECT_STREQ(s.GetStr(), "ソ");
    // The bytes are 95 5C, 5C, 95 5C. Only the middle 5C is a backslash; a bytewise replace would
    // damage both characters around it.
    s.ReplaceAll("表\\表", "\\", "/");
    EXPECT_STREQ(s.GetStr(), "表/表");
    char text[] = "a\r\n\n";
    // Only line feeds are taken off the end, and the result is their number; the carriage return
    // stops the removal.
    EXPECT_EQ(com_chomp(text), 2);
    EXPECT_STREQ(text, "a\r");
}

TEST(ShiftJisEuc, SingleCharacters) {
    LoadJapaneseLocale();
    // The first case is the first cell of row 16. Each lead byte covers two rows, so the seven
    // leads 81 to 87 hold rows 1 to 14 and 88 holds 15 and 16; trail 9F begins the second of them.
    // EUC adds A0 to row and cell: B0 A1.
    struct Case {
        std::string sjis;
        std::string euc;
        int kind;
    } cases[] = {
        {Bytes({0x88, 0x9F}), Bytes({0xB0, 0xA1}), 2},
        {Bytes({0x81, 0x40}), Bytes({0xA1, 0xA1}), 2},
        {Bytes({0xB1}), Bytes({0x8E, 0xB1}), 3},
        {"A", "A", 1},
        // User-defined characters: lead 0xF0 to the EUC user area, the others to 0xFFFE.
        {Bytes({0xF0, 0x40}), Bytes({0xFF, 0xA1}), 2},
        {Bytes({0xF1, 0x40}), Bytes({0xFF, 0xFE}), 2},
        // IBM extensions: the NEC-selected equivalent (髙 is 0xEEE0 there, 﨑 0xED95),
        // a JIS character where there is one (￢), the geta mark for an empty cell.
        {Bytes({0xFB, 0xFC}), Bytes({0xFC, 0xE2}), 2},
        {Bytes({0xFA, 0xB1}), Bytes({0xF9, 0xF5}), 2},
        {Bytes({0xFA, 0x54}), Bytes({0xA2, 0xCC}), 2},
        {Bytes({0xFC, 0x50}), Bytes({0xA2, 0xAE}), 2},
    };
    for (const Case& c : cases) {
        char out[2];
        const int kind = SjisCharToEuc(out, c.sjis.c_str());
        EXPECT_EQ(kind, c.kind) << Hex(c.sjis);
        // Kind 3, half-width katakana, is one byte in Shift_JIS but two in EUC, where 8E precedes
        // it. Only kind 1 therefore leaves a single byte in out.
        EXPECT_EQ(Hex(std::string(out, kind == 1 ? 1 : 2)), Hex(c.euc)) << Hex(c.sjis);
    }
    // Just the first four cases are turned back. Below them the mapping is not one to one, since
    // many user-defined characters share FF FE.
    for (int i = 0; i < 4; ++i) {
        char back[2];
        const int kind = EucCharToSjis(back, cases[i].euc.c_str());
        EXPECT_EQ(Hex(std::string(back, kind == 2 ? 2 : 1)), Hex(cases[i].sjis));
    }
    char buffer[64];
    // The results are byte counts without the terminator: 1 + 2 + 2 in EUC, and 1 + 2 + 1 on the
    // way back. The second half of the buffer takes the output, so source and target do not
    // overlap.
    EXPECT_EQ(SjisToEuc("a表ｱ", buffer), 5);
    EXPECT_EQ(Hex(buffer), "61C9BD8EB1");
    EXPECT_EQ(EucToSjis(buffer, buffer + 32), 4);
    EXPECT_STREQ(buffer + 32, "a表ｱ");
    // A lead byte before the terminator is a byte of its own.
    EXPECT_EQ(com_issjislead("\x88"), 0);
}

// Every cell of the JIS X 0208 grid: the arithmetic agrees with iconv's EUC-JP where
// iconv defines the cell, and the two directions invert each other everywhere.
TEST(ShiftJisEuc, WholeJisGridAgainstIconv) {
    LoadJapaneseLocale();
    iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int compared = 0;
    for (int row = 0xA1; row <= 0xFE; ++row)
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            const char euc[3] = {static_cast<char>(row), static_cast<char>(cell), 0};
            char sjis[2];
            // The 94 rows fill the Shift_JIS leads 81 to 9F and then E0 to EF, so the conversion
            // has to jump the gap after row 62.
            ASSERT_EQ(EucCharToSjis(sjis, euc), 2);
            char again[2];
            const char sjisText[3] = {sjis[0], sjis[1], 0};
            ASSERT_EQ(SjisCharToEuc(again, sjisText), 2);
            ASSERT_EQ(Hex(std::string(again, 2)), Hex(std::string(euc, 2)));
            // iconv takes a non-const input and advances both pointers and both counts, so every
            // cell needs fresh ones.
            char in[2] = {euc[0], euc[1]};
            char out[8];
            char* inp = in;
            char* outp = out;
            std::size_t inLeft = 2, outLeft = sizeof out;
            // Puts the descriptor back into its initial state, so that a cell refused earlier
            // cannot affect this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A cell iconv does not define is left out of the comparison only; its round trip has
            // been checked above.
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) continue;
            ASSERT_EQ(Hex(std::string(out, outp)), Hex(std::string(sjis, 2))) << Hex(std::string(euc, 2));
            ++compared;
        }
    iconv_close(cd);
    // Without this floor, an iconv that refused every cell would let the test pass with nothing
    // compared.
    EXPECT_GT(compared, 6800);
}

TEST(ShiftJisEuc, UserDefinedRanges) {
    LoadJapaneseLocale();
    EXPECT_EQ(IsSjisEudc("\xF0\x40"), 1);
    EXPECT_EQ(IsSjisEudc("\xF9\xFC"), 1);
    // 7F is never a Shift_JIS trail byte, so it is refused even under a user-defined lead. FA lies
    // just past the last such lead, F9.
    EXPECT_EQ(IsSjisEudc("\xF9\x7F"), 0);
    EXPECT_EQ(IsSjisEudc("\xFA\x40"), 0);
    EXPECT_EQ(IsEucEudc("\xFF\xA1"), 1);
    EXPECT_EQ(IsEudcChar("\xF5\x80"), 1);
    EXPECT_EQ(com_getlocale()->IsEudc(936, 0xA140), 1);
    EXPECT_EQ(com_getlocale()->IsEudc(950, 0xC87E), 1);
    EXPECT_EQ(com_getlocale()->IsEudc(949, 0xFEA1), 1);
    // The range depends on the code page. B0 A1 is an ordinary Hangul syllable in 949, although
    // its trail byte equals that of the user-defined FE A1 above.
    EXPECT_EQ(com_getlocale()->IsEudc(949, 0xB0A1), 0);
}

TEST(JapaneseText, WalkersAndRuns) {
    LoadJapaneseLocale();
    // In bytes this is 95 5C 83 5C 61: characters start at offsets 0, 2 and 4, and both trail
    // bytes look like backslashes.
    const char* text = "表ソa";
    EXPECT_EQ(IsMbCharStart(text, text), 1);
    EXPECT_EQ(IsInsideMbChar(text, text + 1), 1);
    EXPECT_EQ(IsMbCharStart(text, text + 2), 1);
    EXPECT_EQ(IsInsideMbChar(text, text + 4), 0);
    EXPECT_EQ(LastCharKind("aｱ"), 3);
    EXPECT_EQ(LastCharKind("a表"), 2);
    EXPECT_EQ(LastCharBytes("a表"), 2);
    EXPECT_EQ(LastCharKind(""), 0);
    // The bytes 95 5C 5C end in a real backslash, while the final 5C of 83 5C belongs to its
    // character.
    EXPECT_EQ(EndsWithChar("表\\", "\\", 0), 1);
    EXPECT_EQ(EndsWithChar("ソ", "\\", 0), 0);
    EXPECT_EQ(com_mbstartswith("ABC表", "ab", 1), 1);
    // "ソ" is 83 5C: a search for "\x" must not start on its trail byte.
    EXPECT_EQ(com_mbstrstr("ソx", "\\x", 0), nullptr);
    const char* hay = "表\\x";
    EXPECT_EQ(com_mbstrstr(hay, "\\x", 0), hay + 2);

    Cwjap jap;
    // One character class after another, so each SplitRun call returns the next run: full-width,
    // half-width katakana, ASCII, user-defined. These kinds, 1 to 4, are numbered differently from
    // the results of SjisCharToEuc.
    jap.SetSjis("表示ｱｲabc\xF0\x40");
    int kind = 0, count = 0, width = 0;
    EXPECT_STREQ(jap.SplitRun(&kind, &count, &width, 1), "表示");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(jap.SplitRun(&kind, &count, &width, 1), "ｱｲ");
    EXPECT_EQ(kind, 2);
    EXPECT_STREQ(jap.SplitRun(&kind, &count, &width, 1), "abc");
    EXPECT_EQ(kind, 3);
    jap.SplitRun(&kind, &count, &width, 1);
    EXPECT_EQ(kind, 4);
    // Null marks the end of the text, which is how a caller's loop knows to stop.
    EXPECT_EQ(jap.SplitRun(&kind, &count, &width, 1), nullptr);

    Cwjap euc;
    euc.SetSjis("表ｱ");
    EXPECT_EQ(Hex(euc.GetAsEuc(nullptr)), "C9BD8EB1");
    // The object is reused on purpose: the EUC text must replace what SetSjis stored, including
    // any result converted from it.
    euc.SetEuc("\xC9\xBD\x8E\xB1");
    EXPECT_STREQ(euc.GetAsSjis(nullptr), "表ｱ");
}

}  // namespace
