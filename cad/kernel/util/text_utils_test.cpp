#include "cad/kernel/util/text_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "cad/kernel/util/locale_helper.h"

namespace {

std::string Str(const CString& s) {
    return s.str();
}

TEST(TextUtilsTest, NormalToEscapesAndBack) {
    const struct {
        const char* normal;
        const char* escaped;
    } cases[] = {
        {"a\tb\\", "a\\tb\\\\"},
        {"\a\b\f\n\r\t\v", "\\a\\b\\f\\n\\r\\t\\v"},
        {"表", "表"},          // 95 5C: the trail byte is no backslash
        {"ソ\\n", "ソ\\\\n"},  // 83 5C, then a real backslash
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CString out("old");
        EXPECT_EQ(qoStrConvNormToEsc(c.normal, out), 1);
        EXPECT_EQ(Str(out), c.escaped) << c.normal;
        EXPECT_EQ(qoStrConvEscToNorm(c.escaped, out), 1);
        EXPECT_EQ(Str(out), c.normal) << c.escaped;
    }
}

TEST(TextUtilsTest, EscapesToCharacters) {
    const struct {
        const char* escaped;
        std::string normal;
    } cases[] = {
        {"\\x41\\o101\\0", "AA"},  // hexadecimal, octal, and "\0" adds nothing
        {"\\q", "q"},              // an unknown escape gives its second character
        {"abc\\", "abc"},          // a lone backslash at the end adds nothing
        {"\\x4", "\x04"},          // fewer digits at the end of the text
        {"\\x4G1",
         "\x04"
         "1"},            // two characters taken, read up to the first non-digit
        {"\\xZZ!", "!"},  // a value of 0 adds nothing
        {"\\\\x41", "\\x41"},
        {"表\\n", "表\n"},
    };
    for (const auto& c : cases) {
        CString out;
        qoStrConvEscToNorm(c.escaped, out);
        EXPECT_EQ(Str(out), c.normal) << c.escaped;
    }
    CString out("old");
    qoStrConvEscToNorm(nullptr, out);
    EXPECT_EQ(Str(out), "");
}

// Tables of a converter library: the characters of an attribute file and their entities,
// and tables with numbers on both sides.
TEST(TextUtilsTest, TablesOfTheirOwn) {
    const SpecalCharEntry entityEntries[] = {
        {"amp;", 0, 0}, {"quot;", 0, 0}, {"lt;", 0, 0}, {"gt;", 0, 0}};
    const SpecalCharEntry charEntries[] = {{"&", 0, 0}, {"\"", 0, 0}, {"<", 0, 0}, {">", 0, 0}};
    const SpecalChar entities = {kSpecalSkipDoubleByte, 0, '&', 4, entityEntries};
    const SpecalChar chars = {kSpecalSkipDoubleByte, 0, 0, 4, charEntries};
    CString out;
    qoStrConvSpecalChar(&chars, "a<b & \"c\">表", &entities, out);
    EXPECT_EQ(Str(out), "a&lt;b &amp; &quot;c&quot;&gt;表");
    qoStrConvSpecalChar(&entities, Str(out).c_str(), &chars, out);
    EXPECT_EQ(Str(out), "a<b & \"c\">表");

    // A number read after "%" in hexadecimal, written after "\u" in three decimal digits
    // or after "\x" in four upper-case hexadecimal ones.
    const SpecalCharEntry percent[] = {{"%", kSpecalHex, 2}, {"#", kSpecalHex, 2}};
    const SpecalCharEntry written[] = {{"u", kSpecalDecimal, 3}, {"x", kSpecalHex, 4}};
    const SpecalChar from = {0, 0, 0, 2, percent};
    const SpecalChar to = {0, 0, '\\', 2, written};
    qoStrConvSpecalChar(&from, "%41z#ff", &to, out);
    EXPECT_EQ(Str(out), "\\u065z\\x00FF");
}

TEST(TextUtilsTest, SkipBlanks) {
    const char* text = " \t a b";
    EXPECT_EQ(qoStrSpSkipp(text), text + 3);
    EXPECT_STREQ(qoStrSpSkipp("x"), "x");
    EXPECT_EQ(qoStrSpSkipp(" \t "), nullptr);
    EXPECT_EQ(qoStrSpSkipp(""), nullptr);
    EXPECT_EQ(qoStrSpSkipp(nullptr), nullptr);
}

TEST(TextUtilsTest, Tokens) {
    const struct {
        const char* delimiters;
        const char* text;
        int quotes;
        int offset;
    } cases[] = {
        {",", "ab,cd", 0, 2},
        {",", "abc", 0, 3},
        {",", "\"a,b\",c", 1, 5},
        {",", "\"a,b\",c", 0, 2},
        {",\"", "\"a,b\"", 1, 0},  // a quote that is a delimiter ends the
                                   // walk
        {",", "\"a,b", 1, 4},      // an unclosed quote runs to the end
        {"\\", "表\\x", 0, 2},     // the 5C of "表" is no delimiter
        {"表", "a表b", 0, 1},
        {"", "abc", 0, 3},
    };
    for (const auto& c : cases) {
        int length = -1;
        const char* at = qoStrToken(c.delimiters, c.text, &length, c.quotes);
        EXPECT_EQ(at, c.text + c.offset) << c.text;
        EXPECT_EQ(length, c.offset) << c.text;
    }
    int length = -1;
    const wchar_t* wide = L"\"a,b\",c";
    EXPECT_EQ(qoStrToken(L",", wide, &length, 1), wide + 5);
    EXPECT_EQ(length, 5);
}

TEST(TextUtilsTest, Wildcards) {
    const struct {
        const char* pattern;
        const char* text;
        int result;
    } cases[] = {
        {"*.txt", "a.txt", 0},
        {"*.txt", "a.txt.txt", 0 - '.'},  // no backtracking: the first ".txt" is taken
        {"a?", "a", 1},
        {"a?", "ab", 0},
        {"*", "", 0},
        {"*?", "", 0},
        {"a*c", "abc", 0},
        {"a*c", "abd", 'c'},  // the run that does not occur
        {"abc", "abd", 'c' - 'd'},
        {"ab", "abc", 0 - 'c'},
        {"?", "表", 0},  // one character of two bytes
        {"表?", "表x", 0},
        {"*表", "x表", 0},
        {"*\\", "表", '\\'},  // the trail 5C of "表" is not found
        {"", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qoStrCompWildcard(c.pattern, c.text), c.result) << c.pattern << " / " << c.text;
    EXPECT_EQ(qoStrCompWildcard(L"*.txt", L"a.txt"), 0);
    EXPECT_EQ(qoStrCompWildcard(L"*.txt", L"a.txt.txt"), 0 - L'.');
    EXPECT_EQ(qoStrCompWildcard(L"a?", L"a"), 1);
}

TEST(TextUtilsTest, ScanNumbersAndTexts) {
    int i = 0;
    double d = 0;
    char s[32] = "";
    EXPECT_EQ(qoSscanf("12 abc,3.5", "%d %s,%lf", &i, s, &d), 3);
    EXPECT_EQ(i, 12);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(d, 3.5);

    EXPECT_EQ(qoSscanf("x", "%d", &i), -1);
    EXPECT_EQ(qoSscanf("", "%d", &i), -1);
    EXPECT_EQ(qoSscanf("   ", " %d", &i), -1);
    EXPECT_EQ(qoSscanf("  42", "%d", &i), 1);
    EXPECT_EQ(i, 42);

    unsigned u = 0;
    unsigned short us = 0;
    EXPECT_EQ(qoSscanf("ff 10", "%x %hx", &u, &us), 2);
    EXPECT_EQ(u, 255u);
    EXPECT_EQ(us, 16);
    short sh = 0;
    EXPECT_EQ(qoSscanf("7 -3", "%hd %ld", &sh, &i), 2);
    EXPECT_EQ(sh, 7);
    EXPECT_EQ(i, -3);

    // "%f" goes through single precision; "%lf" keeps the double; "%hf" is a float.
    EXPECT_EQ(qoSscanf("1.1", "%f", &d), 1);
    EXPECT_EQ(d, static_cast<double>(1.1f));
    EXPECT_NE(d, 1.1);
    float f = 0;
    EXPECT_EQ(qoSscanf("2.25", "%hf", &f), 1);
    EXPECT_EQ(f, 2.25f);

    EXPECT_EQ(qoSscanf("rest of text", "%s", s), 1);  // at the end of the format: the rest
    EXPECT_STREQ(s, "rest of text");
    char t[8] = "";
    EXPECT_EQ(qoSscanf("a\tb", "%s %s", s, t), 2);  // a blank delimiter takes a TAB too
    EXPECT_STREQ(s, "a");
    EXPECT_STREQ(t, "b");
    EXPECT_EQ(qoSscanf("表\\x", "%s\\%s", s, t), 2);  // the 5C of "表" is no delimiter
    EXPECT_STREQ(s, "表");
    EXPECT_STREQ(t, "x");

    EXPECT_EQ(qoSscanf("100%", "%d%%", &i), 1);
    EXPECT_EQ(qoSscanf("5", "%q%d", &i), 2);  // an unknown conversion counts and takes nothing
    EXPECT_EQ(i, 5);
    EXPECT_EQ(qoSscanf("12,", "%d;%d", &i, &i), 1);  // a literal that differs stops

    wchar_t ws[16] = L"";
    EXPECT_EQ(qoSscanf(L"12 abc", L"%d %s", &i, ws), 2);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(std::wstring(ws), L"abc");
}

TEST(TextUtilsTest, BreakToNull) {
    char text[] = "a,b;c";
    EXPECT_EQ(qoBreakToNull(text, ",;"), 3);
    EXPECT_EQ(std::string(text, sizeof text - 1), std::string("a\0b\0c", 5));
    char dbcs[] = "表\\a";
    EXPECT_EQ(qoBreakToNull(dbcs, "\\"), 2);
    EXPECT_STREQ(dbcs, "表");
    EXPECT_STREQ(dbcs + 3, "a");
    char none[] = "abc";
    EXPECT_EQ(qoBreakToNull(none, ""), 1);
    EXPECT_EQ(qoBreakToNull(none, ","), 1);
    EXPECT_EQ(qoBreakToNull(nullptr, ","), 0);
    EXPECT_EQ(qoBreakToNull(none, nullptr), 0);
}

TEST(TextUtilsTest, ByteKinds) {
    const struct {
        const char* text;
        int index;
        int kind;
    } cases[] = {
        {"a表", 0, 0},  {"a表", 1, 1},       {"a表", 2, 2},
        {"a表", 3, -1}, {"\x81\x20", 1, -1},  // not a trail byte
        {"ｱ", 0, 0},                          // half-width katakana are single bytes
        {"a", -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qoNthctype(c.text, c.index), c.kind) << c.text << " " << c.index;
    EXPECT_EQ(qoNthctype(nullptr, 0), -1);
    // Under a single-byte code page every byte stands alone.
    CQoLocaleHelper western(1252);
    EXPECT_EQ(qoNthctype("a表", 2), 0);
}

TEST(TextUtilsTest, CopyWithoutSplitting) {
    const struct {
        const char* source;
        int size;
        const char* copied;
    } cases[] = {
        {"abcdef", 5, "abcd"}, {"abc表f", 5, "abc"},  // bytes 3 and 4 are one character
        {"abc", 5, "abc"},     {"abc", 1, ""},       {"表", 2, ""}, {"a表", 2, "a"},
    };
    for (const auto& c : cases) {
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(qoStrncpy(buffer, c.source, c.size), buffer);
        EXPECT_STREQ(buffer, c.copied) << c.source << " " << c.size;
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the size";
    }
    char padded[6];
    std::memset(padded, 'x', sizeof padded);
    qoStrncpy(padded, "ab", 5);
    EXPECT_EQ(std::string(padded, 6), std::string("ab\0\0\0x", 6));

    CString out("old");
    qoStrncpy(out, "abc表", 4);
    EXPECT_EQ(Str(out), "abc");
    qoStrncpy(out, "abc表", -1);
    EXPECT_EQ(Str(out), "abc表");
    qoStrncpy(out, "abc", 0);
    EXPECT_EQ(Str(out), "");
    out = "x";
    qoStrncpy(out, nullptr, 3);
    EXPECT_EQ(Str(out), "");
}

TEST(TextUtilsTest, CompareWithoutCase) {
    const struct {
        const char* a;
        const char* b;
        unsigned n;
        int result;
    } cases[] = {
        {"abc", "ABC", 10, 0},
        {"abc", "abd", 10, 'C' - 'D'},
        {"ab", "abc", 10, 0 - 'c'},
        {"abc", "ab", 10, 'C'},
        {"abX", "abY", 2, 0},
        {"表a", "表A", 10, 0},
        // The second byte of a double-byte character is never folded: 83 61 is not 83 41.
        {"\x83\x61", "\x83\x41", 10, 0x61 - 0x41},
        {"\x82\x81", "\x82\x60", 10, static_cast<signed char>(0x81) - 0x60},
    };
    for (const auto& c : cases) EXPECT_EQ(qoStrnicmp(c.a, c.b, c.n), c.result) << c.a << " " << c.b;
    EXPECT_EQ(qoStricmp("Layer", "LAYER"), 0);
    EXPECT_LT(qoStricmp("a", "b"), 0);
}

TEST(TextUtilsTest, TrailingNumbers) {
    const struct {
        const char* text;
        int result;
        const char* rest;
        int number;
    } cases[] = {
        {"Layer12", 1, "Layer", 12}, {"Layer", 0, "Layer", -7},         {"123", 1, "", 123},
        {"表12", 1, "表", 12},       {"L99999999999", 1, "L", INT_MAX}, {"", 0, "", -7},
    };
    for (const auto& c : cases) {
        CString text(c.text);
        int number = -7;
        EXPECT_EQ(qoStrTailNo(text, &number), c.result) << c.text;
        EXPECT_EQ(Str(text), c.rest) << c.text;
        EXPECT_EQ(number, c.number) << c.text;
    }
    CString text("a1");
    EXPECT_EQ(qoStrTailNo(text, nullptr), 1);
    EXPECT_EQ(Str(text), "a");
}

TEST(TextUtilsTest, FindWithCaseAndWidth) {
    const struct {
        const char* text;
        const char* pattern;
        int caseSensitive;
        int exactWidth;
        int offset;
        int length;
    } cases[] = {
        {"aab", "ab", 1, 0, 1, 2},    {"aab", "ab", 1, 1, 1, 2},
        {"xＡＢy", "AB", 1, 0, 1, 4}, {"xＡＢy", "AB", 1, 1, -1, 0},
        {"xＡＢy", "ab", 0, 0, 1, 4}, {"xＡＢy", "ab", 1, 0, -1, 0},
        {"ABC", "bc", 0, 1, 1, 2},    {"ABC", "bc", 1, 1, -1, 0},
        {"ガギ", "ｷﾞ", 1, 0, 2, 2},   {"ガ", "ガ", 1, 0, 0, 2},
        {"ab１２", "12", 1, 0, 2, 4}, {"表ab", "\\a", 1, 1, -1, 0},  // never from a trail byte
        {"abc", "abcd", 1, 1, -1, 0}, {"漢字かな", "かな", 1, 0, 4, 4},
        {"abc", "", 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        int length = 0;
        EXPECT_EQ(qoFindString(c.text, c.pattern, c.caseSensitive, c.exactWidth, &length), c.offset)
            << c.text << " / " << c.pattern;
        if (c.offset >= 0) {
            EXPECT_EQ(length, c.length) << c.text << " / " << c.pattern;
        }
    }
    EXPECT_EQ(qoFindString(nullptr, "a", 1, 1, nullptr), -1);
    EXPECT_EQ(qoFindString("a", nullptr, 1, 1, nullptr), -1);
    EXPECT_EQ(qoFindString("xab", "ab", 1, 0, nullptr), 1);
}

TEST(TextUtilsTest, Fractions) {
    const struct {
        double x;
        int numerator;
        int denominator;
    } cases[] = {{0.75, 3, 4}, {2.5, 5, 2}, {1.0 / 3.0, 1, 3}, {1e-6, 1, 1000000}, {7.0, 7, 1}};
    for (const auto& c : cases) {
        int p = 0, q = 0;
        EXPECT_EQ(FindFraction(c.x, &p, &q), 1) << c.x;
        EXPECT_EQ(p, c.numerator) << c.x;
        EXPECT_EQ(q, c.denominator) << c.x;
    }
    int p = 0, q = 0;
    ASSERT_EQ(FindFraction(M_PI, &p, &q), 1);
    EXPECT_LT(std::fabs(1.0 - (static_cast<double>(p) / q) / M_PI), 1e-12);
    for (const double x : {0.0, -1.0, 1e-13, std::nan("")}) {
        p = q = -5;
        EXPECT_EQ(FindFraction(x, &p, &q), 0) << x;
        EXPECT_EQ(p, -5);
        EXPECT_EQ(q, -5);
    }
}

}  // namespace
