/*
 * Checks the code page 932 width and kana conversions on two levels: functions that take one
 * character code, and MapString, which takes whole strings. Codes become bytes through Char, and
 * ToUtf16 then turns those into Unicode, so that most expected values can be stated as Unicode
 * text or arithmetic instead of a second copy of the code page table. Forward and backward
 * conversions are run against each other where a pair is reversible. The two levels pair some
 * ASCII characters differently, so an expected value from one does not carry over to the other.
 */
#include "platform/text/width.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/text.h"

namespace platform::text {
namespace {

// The bytes of a character code in text order, lead byte first: 0x8260 gives 0x82 0x60, while a
// value below 0x100 stays one byte, without a zero lead byte.
std::string Char(unsigned c) {
    if (c < 0x100) return std::string(1, static_cast<char>(c));
    return {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
}

// The half-width katakana block and its full-width partners, checked through the code
// page table: the partners are typed here as Unicode text in the order of the block.
TEST(WidthTables, HalfWidthKanaPairWithTheirUnicodeFullWidthForms) {
    const std::u16string expected =
        u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
        u"ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    std::u16string got;
    for (unsigned b = 0xA1; b <= 0xDF; ++b) {
        // Byte and code point run in step through the block: 0xB6 is 0x15 past 0xA1, and so
        // U+FF76.
        EXPECT_EQ(ToUtf16(Char(b))[0], 0xFF61 + (b - 0xA1)) << b;
        got += ToUtf16(Char(ToFullWidthChar(b)));
    }
    EXPECT_EQ(got, expected);
}

TEST(WidthTables, VoicedKanaCombineAsUnicodeComposesThem) {
    const std::u16string voicedBases = u"ｳｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎ";
    const std::u16string voiced = u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ";
    const std::string bases = Utf16ToCp932(voicedBases);
    // Each half-width kana is one byte and each voiced kana one UTF-16 unit, so index i names the
    // same pair in both strings. Unequal sizes would shift or overrun that pairing, hence the
    // assertion before the loop.
    ASSERT_EQ(bases.size(), voiced.size());
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const auto base = static_cast<unsigned char>(bases[i]);
        const unsigned c = CombineVoiced(base, 0xDE);
        EXPECT_EQ(ToUtf16(Char(c)), voiced.substr(i, 1)) << i;
        // The way back takes two calls, since one code cannot carry two bytes: "ガ" gives 0xB6 here
        // and its mark 0xDE from VoicedMarkOf.
        EXPECT_EQ(ToSingleByteChar(c), base);
        EXPECT_EQ(VoicedMarkOf(c), 0xDE);
    }
    // These five bases also stand in the list above, so the mark alone decides the result: 0xCA
    // gives "バ" with 0xDE and "パ" with 0xDF.
    const std::string semi = Utf16ToCp932(u"ﾊﾋﾌﾍﾎ");
    const std::u16string semiVoiced = u"パピプペポ";
    for (std::size_t i = 0; i < semi.size(); ++i) {
        const unsigned c = CombineVoiced(static_cast<unsigned char>(semi[i]), 0xDF);
        EXPECT_EQ(ToUtf16(Char(c)), semiVoiced.substr(i, 1)) << i;
        EXPECT_EQ(VoicedMarkOf(c), 0xDF);
    }
    // Kana without a voiced form, and marks after a non-kana.
    EXPECT_EQ(CombineVoiced(0xB1, 0xDE), 0u);  // ｱﾞ
    EXPECT_EQ(CombineVoiced(0xB6, 0xDF), 0u);  // ｶﾟ
    EXPECT_EQ(CombineVoiced('A', 0xDE), 0u);
    EXPECT_EQ(VoicedMarkOf(0x834A), 0);  // カ
}

TEST(WidthTables, JisPairsOfAsciiAndTheirInverse) {
    struct Case {
        char ascii;
        const char* full;
    };
    // The plain literals must hold code page 932 bytes, as they are compared byte for byte with
    // what Char builds.
    const Case cases[] = {
        {' ', "　"}, {'A', "Ａ"},  {'z', "ｚ"}, {'0', "０"}, {'!', "！"}, {'"', "”"},
        {'\'', "’"}, {'\\', "￥"}, {'~', "￣"}, {'`', "｀"}, {'-', "－"}, {'|', "｜"},
    };
    for (const Case& c : cases) {
        const auto b = static_cast<unsigned char>(c.ascii);
        EXPECT_EQ(Char(ToFullWidthChar(b)), c.full) << c.ascii;
    }
    for (unsigned b = 0; b < 0x100; ++b) {
        const unsigned f = ToFullWidthChar(b);
        // An unchanged value means the byte has no full-width partner. For the others the round
        // trip also proves that no two bytes share one.
        if (f == b) continue;
        EXPECT_EQ(ToSingleByteChar(f), b) << b;
    }
    // Without a partner the value comes back unchanged.
    for (unsigned c : {0x09u, 0x7Fu, 0x80u, 0xA0u, 0xFDu, 0x889Fu, 0x82A0u, 0x838Eu, 0x8395u}) {
        // Single bytes are tried for widening and double-byte codes for narrowing. Among the
        // latter, "ヮ" (0x838E) and "ヵ" (0x8395) are katakana, yet the half-width block has no form
        // for them.
        EXPECT_EQ(c < 0x100 ? ToFullWidthChar(c) : ToSingleByteChar(c), c) << c;
    }
    EXPECT_EQ(ToSingleByteChar(0x815F), 0x815Fu);  // ＼ is no JIS partner of the backslash
}

TEST(WidthTables, HiraganaAndKatakanaLieU0060Apart) {
    for (unsigned c = 0x829F; c <= 0x82F1; ++c) {
        const unsigned k = ToKatakanaChar(c);
        ASSERT_TRUE(IsFullWidthKatakanaChar(k)) << c;
        // The distance is checked in Unicode because it is not constant in code page 932: 0x7F is
        // no trail byte, so "み" (0x82DD) goes to 0x837E but "む" (0x82DE) to 0x8380.
        EXPECT_EQ(ToUtf16(Char(k))[0], ToUtf16(Char(c))[0] + 0x60) << c;
        EXPECT_EQ(ToHiraganaChar(k), c);
    }
    for (unsigned c : {0x8394u, 0x8395u, 0x8396u, 0x889Fu, 0x8260u}) {
        EXPECT_EQ(ToHiraganaChar(c), c) << c;
        EXPECT_EQ(ToKatakanaChar(c), c) << c;
    }
}

TEST(WidthTables, Classification) {
    struct Case {
        const char* ch;
        bool hira, kata, kanji1, kanji2, letter, digit, symbol;
    };
    // Each row sets one flag, so a character that falls into a second class fails too. The long
    // vowel mark "ー" counts as a symbol, not as katakana.
    const Case cases[] = {
        {"ぁ", true, false, false, false, false, false, false},
        {"ん", true, false, false, false, false, false, false},
        {"ァ", false, true, false, false, false, false, false},
        {"ヶ", false, true, false, false, false, false, false},
        {"亜", false, false, true, false, false, false, false},
        {"腕", false, false, true, false, false, false, false},
        {"弌", false, false, false, true, false, false, false},
        {"熙", false, false, false, true, false, false, false},
        {"Ｚ", false, false, false, false, true, false, false},
        {"ａ", false, false, false, false, true, false, false},
        {"９", false, false, false, false, false, true, false},
        {"、", false, false, false, false, false, false, true},
        {"ー", false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        const std::string s = c.ch;
        // Without the casts a signed char would extend its sign, and the trail byte's upper bits
        // would overwrite the lead byte.
        const unsigned code =
            (static_cast<unsigned char>(s[0]) << 8) | static_cast<unsigned char>(s[1]);
        EXPECT_EQ(IsHiraganaChar(code), c.hira) << c.ch;
        EXPECT_EQ(IsFullWidthKatakanaChar(code), c.kata) << c.ch;
        EXPECT_EQ(IsKanjiLevel1Char(code), c.kanji1) << c.ch;
        EXPECT_EQ(IsKanjiLevel2Char(code), c.kanji2) << c.ch;
        EXPECT_EQ(IsFullWidthLetterChar(code), c.letter) << c.ch;
        EXPECT_EQ(IsFullWidthDigitChar(code), c.digit) << c.ch;
        EXPECT_EQ(IsFullWidthSymbolChar(code), c.symbol) << c.ch;
    }
    // Both codes lie numerically inside their range, so comparing with its ends alone would accept
    // them.
    EXPECT_FALSE(IsFullWidthKatakanaChar(0x837F));
    EXPECT_FALSE(IsKanjiLevel2Char(0xA0A0));  // 0xA0 is no lead byte
    EXPECT_TRUE(IsFullWidthSpaceChar(0x8140));
}

TEST(MapString, AsciiWidensToTheUnicodeFullWidthForms) {
    // The space is left to the checks below: its partner U+3000 lies outside the run that starts
    // at U+FF01.
    for (unsigned b = 0x21; b <= 0x7E; ++b) {
        const auto mapped = MapString(Char(b), kMapFullWidth);
        ASSERT_TRUE(mapped.has_value());
        EXPECT_EQ(ToUtf16(*mapped), std::u16string(1, char16_t(0xFF01 + b - 0x21))) << b;
        EXPECT_EQ(MapString(*mapped, kMapHalfWidth), Char(b)) << b;
    }
    EXPECT_EQ(MapString(" ", kMapFullWidth), "　");
    EXPECT_EQ(MapString("　", kMapHalfWidth), " ");
    // The NEC-selected copy of ＂ narrows like the IBM one.
    EXPECT_EQ(MapString("\xEE\xFC", kMapHalfWidth), "\"");
}

TEST(MapString, Cases) {
    struct Case {
        const char* in;
        std::uint32_t flags;
        const char* out;
    };
    // "ｱﾞ" has no voiced form, so its mark widens on its own to "゛". "”" and "￥" stay as they are
    // when narrowed, although ToSingleByteChar has partners for them. In "\x81 A" the space cannot
    // be a trail byte, so 0x81 is copied alone and the space widens.
    const Case cases[] = {
        {"ｶﾞｷﾞﾊﾟｳﾞｱﾞ", kMapFullWidth, "ガギパヴア゛"},
        {"ガギパヴアッー。", kMapHalfWidth, "ｶﾞｷﾞﾊﾟｳﾞｱｯｰ｡"},
        {"がぱ漢", kMapKatakana | kMapHalfWidth, "ｶﾞﾊﾟ漢"},
        {"ｶﾞﾊﾟ漢", kMapHiragana | kMapFullWidth, "がぱ漢"},
        {"ｶﾞ", kMapHiragana, "ｶﾞ"},  // no width change asked: the half-width kana stay
        {"がヴ", kMapKatakana, "ガヴ"},
        {"ガヴ", kMapHiragana, "がヴ"},
        {"表ソ\\", kMapHalfWidth, "表ｿ\\"},  // trail bytes 0x5C are no backslashes
        {"ヰヱヮヵ”￥", kMapHalfWidth, "ヰヱヮヵ”￥"},
        {"A\x81", kMapFullWidth, "Ａ\x81"},  // a lead byte at the end is copied
        {"\x81 A", kMapFullWidth, "\x81　Ａ"},
        {"", kMapFullWidth, ""},
    };
    for (const Case& c : cases) {
        // Comparing optionals keeps an empty result apart from a refusal: empty input has to give
        // an empty string, not nothing.
        EXPECT_EQ(MapString(c.in, c.flags), std::optional<std::string>(c.out)) << c.in;
    }
}

TEST(MapString, RefusesFlagsItCannotHonour) {
    // The last value joins a valid flag with a foreign bit: one usable flag does not make the rest
    // acceptable.
    for (std::uint32_t flags :
         {0u, kMapHalfWidth | kMapFullWidth, kMapHiragana | kMapKatakana, kMapFullWidth | 0x100u}) {
        EXPECT_FALSE(MapString("abc", flags).has_value()) << flags;
    }
}

}  // namespace
}  // namespace platform::text
