#include "platform/text/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace platform::text {
namespace {

// u8"" literals stay UTF-8 whatever the execution character set is.
std::string U8(std::u8string_view s) {
    return std::string(s.begin(), s.end());
}

std::string Bytes(uint16_t code) {
    if (code < 0x100) return std::string(1, static_cast<char>(code));
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string Hex(std::string_view s) {
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

bool IsTrail(int t) {
    return t >= 0x40 && t <= 0xFC && t != 0x7F;
}

std::vector<int> LeadBytes() {
    std::vector<int> leads;
    for (int b = 0; b < 256; ++b)
        if (IsLeadByte(static_cast<unsigned char>(b))) leads.push_back(b);
    return leads;
}

// glibc's iconv, for checking the static table against the converter it came from.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The output, or "" when iconv refuses the input.
    std::string operator()(std::string_view in) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in.data());
        char* dst = buf;
        size_t srcLeft = in.size(), dstLeft = sizeof buf;
        if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return {};
        return std::string(buf, dst);
    }

private:
    iconv_t cd_;
};

std::string Utf16LeBytes(char16_t u) {
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

TEST(Cp932Literals, BuildWritesNarrowLiteralsInCp932) {
    EXPECT_EQ(std::string("表"), "\x95\x5C");
    EXPECT_EQ(std::string("ソ"), "\x83\x5C");
    EXPECT_EQ(std::string("ｱ"), "\xB1");
}

TEST(Cp932Decode, SingleBytes) {
    for (int b = 0; b < 0x80; ++b)
        EXPECT_EQ(ToUtf16(std::string(1, static_cast<char>(b))), std::u16string(1, char16_t(b)))
            << b;
    for (int b = 0xA1; b <= 0xDF; ++b)  // half-width katakana
        EXPECT_EQ(ToUtf16(std::string(1, static_cast<char>(b))),
                  std::u16string(1, char16_t(0xFF61 + b - 0xA1)))
            << b;
    // Windows' own cells, which glibc leaves undefined, and a lead byte alone.
    struct Case {
        unsigned char byte;
        char16_t unicode;
    } cases[] = {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1},
                 {0xFE, 0xF8F2}, {0xFF, 0xF8F3}, {0x81, 0xFFFD}};
    for (const Case& c : cases) {
        std::string in(1, static_cast<char>(c.byte));
        EXPECT_EQ(ToUtf16(in), std::u16string(1, c.unicode)) << int(c.byte);
        if (c.unicode == 0xFFFD) continue;
        for (EncodeMode mode : {EncodeMode::BestFit, EncodeMode::Strict}) {
            EncodeResult r = FromUtf16(std::u16string(1, c.unicode), mode);
            EXPECT_EQ(r.text, in) << int(c.byte);
            EXPECT_FALSE(r.usedDefault) << int(c.byte);
        }
    }
}

TEST(Cp932Decode, OddSequences) {
    struct Case {
        std::string in;
        std::u16string out;
    } cases[] = {
        {"\x95\x5C", u"表"},
        {"\x83\x5C", u"ソ"},
        {"a\x95\x5C\\", u"a表\\"},
        {"\xB1\xB2\xDE", u"ｱｲﾞ"},
        {"\x5C\x7E", u"\\~"},           // backslash and tilde, not yen sign and overline
        {"a\x81", u"a\uFFFD"},          // lead byte at the end
        {"\x81 b", u"\uFFFD b"},        // a byte that cannot be a trail is kept
        {"\x81\x7F", u"\uFFFD\u007F"},  //
        {std::string("\x81\0", 2), std::u16string(u"\uFFFD\0", 2)},
        {"\x85\x40", u"\uFFFD"},                // a pair in an undefined row is one character
        {"\xF0\x40\xF9\xFC", u"\uE000\uE757"},  // user-defined area
    };
    Iconv toUtf8("UTF-8", "UTF-16LE");  // our UTF-8 writer against iconv's
    ASSERT_TRUE(toUtf8.ok());
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtf16(c.in), c.out) << Hex(c.in);
        std::string utf8;
        for (char16_t u : c.out) utf8 += toUtf8(Utf16LeBytes(u));
        EXPECT_EQ(ToUtf8(c.in), utf8) << Hex(c.in);
    }
}

TEST(Cp932Table, MatchesGlibcIconvBothWays) {
    Iconv decode("UTF-16LE", "CP932");
    Iconv encode("CP932", "UTF-16LE");
    ASSERT_TRUE(decode.ok() && encode.ok());
    for (int b = 0; b < 256; ++b) {
        if (IsLeadByte(static_cast<unsigned char>(b))) continue;
        if (b == 0x80 || b == 0xA0 || b >= 0xFD) continue;  // Windows' cells
        std::string in(1, static_cast<char>(b));
        std::string expected = decode(in);
        if (expected.empty()) expected = Utf16LeBytes(0xFFFD);
        std::u16string got = ToUtf16(in);
        ASSERT_EQ(got.size(), 1u) << b;
        EXPECT_EQ(Utf16LeBytes(got[0]), expected) << b;
    }
    for (int lead : LeadBytes()) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrail(trail)) continue;
            std::string in = Bytes(static_cast<uint16_t>(lead << 8 | trail));
            std::string expected = decode(in);
            if (expected.empty()) expected = Utf16LeBytes(0xFFFD);
            std::u16string got = ToUtf16(in);
            ASSERT_EQ(got.size(), 1u) << Hex(in);
            EXPECT_EQ(Utf16LeBytes(got[0]), expected) << Hex(in);
        }
    }
    const std::u16string windowsCells = u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3";
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        if ((u >= 0xD800 && u <= 0xDFFF) || windowsCells.find(char16_t(u)) != std::string::npos)
            continue;
        EncodeResult got = FromUtf16(std::u16string(1, char16_t(u)));
        std::string expected = encode(Utf16LeBytes(char16_t(u)));
        if (expected.empty()) {
            EXPECT_EQ(got.text, "?") << std::hex << u;
            EXPECT_TRUE(got.usedDefault) << std::hex << u;
        } else {
            EXPECT_EQ(got.text, expected) << std::hex << u;
            EXPECT_FALSE(got.usedDefault) << std::hex << u;
        }
    }
}

// Windows' preference among codes of one character: JIS X 0208 rows, then NEC row 13,
// then the IBM extensions FA-FC, then the NEC-selected IBM extensions ED-EE.
int WindowsRank(uint16_t code) {
    int lead = code >> 8;
    if (lead == 0x87) return 1;
    if (lead >= 0xFA) return 2;
    if (lead == 0xED || lead == 0xEE) return 3;
    return 0;
}

TEST(Cp932Encode, EveryDoubleByteCodeRoundTripsToTheFormWindowsPicks) {
    std::map<char16_t, std::vector<uint16_t>> codesOf;
    for (int lead : LeadBytes()) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrail(trail)) continue;
            uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
            std::u16string u = ToUtf16(Bytes(code));
            if (u != u"\uFFFD") codesOf[u[0]].push_back(code);
        }
    }
    ASSERT_GT(codesOf.size(), 9000u);  // JIS X 0208, NEC and IBM rows, user area
    for (const auto& [u, codes] : codesOf) {
        uint16_t best = codes[0];
        for (uint16_t c : codes)
            if (WindowsRank(c) < WindowsRank(best)) best = c;
        // Every NEC-selected IBM extension has its twin among the IBM extensions.
        if (WindowsRank(codes[0]) == 3 || WindowsRank(codes.back()) == 3) {
            EXPECT_GT(codes.size(), 1u) << std::hex << int(u);
        }
        for (EncodeMode mode : {EncodeMode::Strict, EncodeMode::BestFit}) {
            std::u16string text(1, u);
            EncodeResult r16 = FromUtf16(text, mode);
            EXPECT_EQ(Hex(r16.text), Hex(Bytes(best))) << std::hex << int(u);
            EXPECT_FALSE(r16.usedDefault) << std::hex << int(u);
            EncodeResult r8 = FromUtf8(ToUtf8(Bytes(best)), mode);
            EXPECT_EQ(Hex(r8.text), Hex(Bytes(best))) << std::hex << int(u);
            EXPECT_FALSE(r8.usedDefault) << std::hex << int(u);
        }
    }
}

TEST(Cp932Encode, FormsWindowsPicks) {
    struct Case {
        char16_t unicode;
        const char* cp932;
    } cases[] = {
        {u'\\', "\x5C"},         {u'~', "\x7E"},
        {u'\u2170', "\xFA\x40"},  // small roman numeral one: IBM form, not EE EF
        {u'\u7E8A', "\xFA\x5C"},  // IBM form, not ED 40; its trail byte is 0x5C
        {u'\u2252', "\x81\xE0"},  // JIS row 2, not NEC row 13's 87 90
        {u'\u2235', "\x81\xE6"},  // not 87 9A nor FA 5B
        {u'\uFFE2', "\x81\xCA"},  // not sign: not EE F9 nor FA 54
        {u'\u2160', "\x87\x54"},  // roman numeral one: NEC row 13, not FA 4A
        {u'\u2116', "\x87\x82"},  // numero sign: not FA 59
        {u'\uFFE4', "\xFA\x55"},  // broken bar: not EE FA
        {u'\uFF5E', "\x81\x60"}, {u'\u2225', "\x81\x61"},
        {u'\uFF0D', "\x81\x7C"}, {u'\u8868', "\x95\x5C"},
        {u'\u30BD', "\x83\x5C"}, {u'\uFF71', "\xB1"},
        {u'\uE000', "\xF0\x40"},
    };
    for (const Case& c : cases) {
        std::u16string text(1, c.unicode);
        EncodeResult r = FromUtf16(text, EncodeMode::Strict);
        EXPECT_EQ(Hex(r.text), Hex(c.cp932)) << std::hex << int(c.unicode);
        EXPECT_FALSE(r.usedDefault);
    }
}

TEST(Cp932Encode, OneWayFormsAreBestFitOnly) {
    struct Case {
        char16_t unicode;
        const char* cp932;
    } cases[] = {
        {u'\u00A5', "\x5C"},     {u'\u203E', "\x7E"},     {u'\u2016', "\x81\x61"},
        {u'\u2212', "\x81\x7C"}, {u'\u301C', "\x81\x60"}, {u'\u00A2', "\x81\x91"},
        {u'\u00A3', "\x81\x92"}, {u'\u00AC', "\x81\xCA"}, {u'\u2014', "\x81\x5C"},
    };
    for (const Case& c : cases) {
        std::u16string text = u"a" + std::u16string(1, c.unicode) + u"b";
        EncodeResult best = FromUtf16(text, EncodeMode::BestFit);
        EXPECT_EQ(Hex(best.text), Hex(std::string("a") + c.cp932 + "b"))
            << std::hex << int(c.unicode);
        EXPECT_FALSE(best.usedDefault);
        EncodeResult strict = FromUtf16(text, EncodeMode::Strict);
        EXPECT_EQ(strict.text, "a?b") << std::hex << int(c.unicode);
        EXPECT_TRUE(strict.usedDefault);
    }
    EncodeResult r = FromUtf8(U8(u8"¥100−5"), EncodeMode::Strict, '*');
    EXPECT_EQ(r.text, "*100*5");
    EXPECT_TRUE(r.usedDefault);
    EXPECT_EQ(Utf8ToCp932(U8(u8"¥100−5")),
              "\\100\x81\x7C"
              "5");
}

TEST(Cp932Encode, CharactersWithoutAFormBecomeTheDefault) {
    struct Case {
        std::u16string in;
        std::string out;
        bool usedDefault;
    } cases[] = {
        {u"表ソｱ\\~", "\x95\x5C\x83\x5C\xB1\\~", false},
        {u"a€b", "a?b", true},
        {u"\u0100\u4E02", "??", true},
        {u"x😀y", "x?y", true},  // a pair is one character: one default
        {u"\U0002000B", "?", true},
        {u"a\xD83D", "a?", true},  // lone surrogates
        {u"\xDE00z", "?z", true},
        {u"\xDE00\xD83D", "??", true},
        {u"", "", false},
    };
    for (const Case& c : cases) {
        for (EncodeMode mode : {EncodeMode::BestFit, EncodeMode::Strict}) {
            EncodeResult r = FromUtf16(c.in, mode);
            EXPECT_EQ(Hex(r.text), Hex(c.out));
            EXPECT_EQ(r.usedDefault, c.usedDefault) << Hex(c.out);
        }
    }
    EncodeResult star = FromUtf16(u"a€", EncodeMode::BestFit, '*');
    EXPECT_EQ(star.text, "a*");
    EXPECT_TRUE(star.usedDefault);
    EXPECT_EQ(Utf16ToCp932(u"€表"), "?\x95\x5C");
}

TEST(Utf8ToCp932, MalformedUtf8BecomesTheDefault) {
    struct Case {
        std::string in;
        std::string out;
        bool usedDefault;
    } cases[] = {
        {U8(u8"表ソｱ\\~"), "\x95\x5C\x83\x5C\xB1\\~", false},
        {U8(u8"x😀y"), "x?y", true},  // outside the BMP: one default
        {"\x80", "?", true},         // lone continuation byte
        {"\xE3\x81", "?", true},     // truncated at the end
        {"\xE3\x81"
         "A",
         "?A", true},  // truncated: the next byte is read again
        {"\xE3\x81\xE3\x81\x82", "?\x82\xA0", true},
        {"\xC0\xAF", "??", true},            // overlong "/"
        {"\xE0\x80\xAF", "???", true},       // overlong
        {"\xED\xA0\x80", "???", true},       // encoded surrogate
        {"\xF4\x90\x80\x80", "????", true},  // above U+10FFFF
        {"\xF0\x9F\x98", "?", true},
        {"\xFF\xFE", "??", true},
        {std::string("a\0b", 3), std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        EncodeResult r = FromUtf8(c.in);
        EXPECT_EQ(Hex(r.text), Hex(c.out)) << Hex(c.in);
        EXPECT_EQ(r.usedDefault, c.usedDefault) << Hex(c.in);
    }
}

TEST(Cp932Codec, MixedTextRoundTrips) {
    const std::string cp932 = "C:\\図面\\表ソ能.SFC ｱｲｳ ①Ⅰ㈱ ～－∥ abc\x80\xA0\xFD";
    std::u16string utf16 = ToUtf16(cp932);
    EXPECT_EQ(utf16, u"C:\\図面\\表ソ能.SFC ｱｲｳ ①Ⅰ㈱ ～－∥ abc\u0080\uF8F0\uF8F1");
    EncodeResult back = FromUtf16(utf16, EncodeMode::Strict);
    EXPECT_EQ(Hex(back.text), Hex(cp932));
    EXPECT_FALSE(back.usedDefault);
    EncodeResult back8 = FromUtf8(ToUtf8(cp932), EncodeMode::Strict);
    EXPECT_EQ(Hex(back8.text), Hex(cp932));
    EXPECT_FALSE(back8.usedDefault);
}

TEST(AsciiCase, ChangesOnlySingleByteLetters) {
    struct Case {
        std::string in, upper, lower;
    } cases[] = {
        {"abc-XYZ_09", "ABC-XYZ_09", "abc-xyz_09"},
        {"ヂa", "ヂA", "ヂa"},     // 83 61: the trail 'a' stays
        {"アB", "アB", "アb"},     // 83 41: the trail 'A' stays
        {"ａＢ", "ａＢ", "ａＢ"},  // full-width letters are not changed
        {"表x\\y", "表X\\Y", "表x\\y"},
        {"ｱa", "ｱA", "ｱa"},           // half-width katakana is one byte
        {"a\x83", "A\x83", "a\x83"},  // lead byte at the end
        {"\x81"
         "a",
         "\x81"
         "a",
         "\x81"
         "a"},  // a lead before 'a' makes it a trail
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(ToUpperAscii(c.in)), Hex(c.upper)) << Hex(c.in);
        EXPECT_EQ(Hex(ToLowerAscii(c.in)), Hex(c.lower)) << Hex(c.in);
    }
}

TEST(AsciiCase, CompareIgnoresCaseOfSingleByteLettersOnly) {
    struct Case {
        std::string a, b;
        int sign;
    } cases[] = {
        {"Abc", "aBC", 0},
        {"abc", "abd", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {"_", "A", -1},  // folded to lower case: '_' < 'a'
        {"表X", "表x", 0},
        {"ヂ", "ア", 1},  // trails 0x61 and 0x41 differ
        {"ヂZ", "アz", 1},
        {"\x81",
         "\x81"
         "a",
         -1},
        {"ｱA", "ｱa", 0},
        {"ａ", "Ａ", 1},  // full-width: 82 81 vs 82 60
    };
    for (const Case& c : cases) {
        int got = CompareIgnoreAsciiCase(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << Hex(c.a) << "vs " << Hex(c.b);
        int back = CompareIgnoreAsciiCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << Hex(c.b) << "vs " << Hex(c.a);
        // The same order as the lowered texts compared byte for byte, which sorts rely on.
        const int lowered = ToLowerAscii(c.a).compare(ToLowerAscii(c.b));
        EXPECT_EQ((lowered > 0) - (lowered < 0), c.sign) << Hex(c.a) << "vs " << Hex(c.b);
    }
}

// Long texts are compared eight ASCII bytes at a time: a difference or a case at each
// place of a block, a double-byte character across a block's end, and a trail byte
// that is an ASCII letter after it decide as byte by byte.
TEST(AsciiCase, CompareOfLongTextsAgreesAtEveryPlace) {
    const std::string base = "abcdefghijklmnopqrstuvwx";  // three blocks of eight
    for (size_t i = 0; i < base.size(); ++i) {
        std::string upper = base;
        upper[i] = static_cast<char>(upper[i] - 32);
        EXPECT_EQ(CompareIgnoreAsciiCase(base, upper), 0) << i;
        std::string later = base;
        later[i] = static_cast<char>(later[i] + 1);
        EXPECT_LT(CompareIgnoreAsciiCase(base, later), 0) << i;
        EXPECT_GT(CompareIgnoreAsciiCase(later, upper), 0) << i;
        std::string under = base;
        under[i] = '_';  // between the upper- and the lower-case letters
        EXPECT_LT(CompareIgnoreAsciiCase(under, upper), 0) << i;
    }
    // ア (83 41) and ヂ (83 61) across the end of the first block: their trail bytes are
    // not folded, wherever the block ends.
    for (size_t at = 5; at < 10; ++at) {
        const std::string prefix(at, 'x');
        EXPECT_LT(CompareIgnoreAsciiCase(prefix + "ア" + "abcdefgh", prefix + "ヂ" + "abcdefgh"), 0)
            << at;
        EXPECT_EQ(CompareIgnoreAsciiCase(prefix + "ア" + "ABCDEFGH", prefix + "ア" + "abcdefgh"), 0)
            << at;
    }
    // After a double-byte character the next block starts on its trail byte.
    EXPECT_GT(CompareIgnoreAsciiCase("\x83" "aBCDEFGHIJ", "\x83" "ABCDEFGHIJ"), 0);
    EXPECT_LT(CompareIgnoreAsciiCase(std::string(16, 'a'), std::string(17, 'A')), 0);
}

TEST(CharSteps, NextAndPrevAreLeadByteAware) {
    struct Case {
        std::string s;
        std::vector<size_t> starts;  // every character start, in order
    } cases[] = {
        {"a表\\", {0, 1, 3}},         {"表ソ", {0, 2}},
        {"\x81\x81\x81", {0, 2}},  // the last lead byte stands alone
        {"ｱ\x95\x5C\x5C", {0, 1, 3}}, {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> forward;
        for (size_t i = 0; i < c.s.size(); i = CharNext(c.s, i)) forward.push_back(i);
        EXPECT_EQ(forward, c.starts) << Hex(c.s);
        std::vector<size_t> backward;
        for (size_t i = c.s.size(); i > 0;) {
            size_t prev = CharPrev(c.s, i);
            ASSERT_LT(prev, i) << Hex(c.s);
            backward.insert(backward.begin(), i = prev);
        }
        EXPECT_EQ(backward, c.starts) << Hex(c.s);
    }
    EXPECT_EQ(CharNext("a", 1), 1u);
    EXPECT_EQ(CharPrev("a", 0), 0u);
}

}  // namespace
}  // namespace platform::text

TEST(Cp932Search, FindOnCharacterNeverMatchesFromATrailByte) {
    using platform::text::FindOnCharacter;
    constexpr auto npos = std::string_view::npos;
    // "表" is 95 5C: its trail byte is no backslash, and "ソ" (83 5C) followed by "A"
    // holds the bytes of "\A" without holding that text.
    EXPECT_EQ(FindOnCharacter("表", "\\"), npos);
    EXPECT_EQ(FindOnCharacter("ソA", "\\A"), npos);
    EXPECT_EQ(FindOnCharacter("a\\表\\", "\\"), 1u);
    EXPECT_EQ(FindOnCharacter("写真表", "表"), 4u);
    EXPECT_EQ(FindOnCharacter("abc", ""), npos);
    EXPECT_EQ(FindOnCharacter("ab", "abc"), npos);
}

// The OEM code page is 932 like the ANSI one: Japanese text passes unchanged.
TEST(TextOem, CharToOemKeepsCodePage932Bytes) {
    const std::string text = "表ソ\\x";
    std::string out(text.size(), '\0');
    platform::text::CharToOemBuff(text.data(), out.data(), text.size());
    EXPECT_EQ(out, text);
}
