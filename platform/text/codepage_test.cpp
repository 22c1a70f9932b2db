// Code pages other than CP932 as Windows converts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/codepage.h"

namespace {

TEST(CodePages, Windows1252KeepsItsUnassignedBytes) {
    struct Case {
        const char* bytes;
        std::u16string wide;
    } cases[] = {
        {"A\x80\x99", u"A\u20AC\u2122"},
        // Windows keeps these five as C1 controls even with MB_ERR_INVALID_CHARS.
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"\xE9\xFF", u"\u00E9\u00FF"},
    };
    for (const Case& c : cases) {
        WCHAR out[16] = {};
        const int n = MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS | MB_PRECOMPOSED, c.bytes,
                                          static_cast<int>(std::char_traits<char>::length(c.bytes)), out, 16);
        EXPECT_EQ(std::u16string(out, static_cast<std::size_t>(n)), c.wide) << c.bytes;
    }
}

TEST(CodePages, StrictUtf8RefusesIllFormedBytesAndLengthsFollowWindows) {
    WCHAR out[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3\xA9\xF0\x9F\x98\x80", 7, out, 8), 4);
    EXPECT_EQ(std::u16string(out, 4), u"a\u00E9\U0001F600");
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3", 2, out, 8), 2);
    EXPECT_EQ(out[1], u'\xFFFD');
    // -1 takes the terminator; 0 units asks for the size; a short buffer fails.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, out, 2), 0);
    EXPECT_EQ(MultiByteToWideChar(28591, 0, "a", 1, out, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x88\x9F", 2, out, 8), 1);
    EXPECT_EQ(out[0], u'\u4E9C');
}

TEST(CodePages, ChineseAndKoreanDoubleByteCodePages) {
    struct Case {
        int page;
        const char* bytes;
        std::u16string wide;
    } cases[] = {
        {936, "\xD6\xD0" "a", u"\u4E2D" u"a"},  // GBK
        {950, "\xA4\xA4", u"\u4E2D"},    // Big5
        {949, "\xB0\xA1", u"\uAC00"},    // Unified Hangul
        {1361, "\x88\x61", u"\uAC00"},   // Johab
    };
    for (const Case& c : cases) {
        std::u16string out;
        ASSERT_TRUE(platform::text::DecodeCodePage(c.page, c.bytes, true, &out)) << c.page;
        EXPECT_EQ(out, c.wide) << c.page;
    }
    // A lead byte without its trail: refused when strict, the replacement character otherwise.
    std::u16string out;
    EXPECT_FALSE(platform::text::DecodeCodePage(950, "a\xA4", true, &out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(platform::text::DecodeCodePage(950, "a\xA4", false, &out));
    EXPECT_EQ(out, u"a\uFFFD");
    // A pair the page leaves undefined, which glibc's reader of 949 steps past before it
    // refuses the byte after it (the end of the text, once, was read past): each byte is
    // the replacement character, as Python's cp949 reads it, and the next one stays.
    for (const std::string tail : {"", "b"}) {
        ASSERT_TRUE(platform::text::DecodeCodePage(949, "a\xA2\xE8" + tail, false, &out)) << tail;
        EXPECT_EQ(out, u"a\uFFFD\uFFFD" + std::u16string(tail.begin(), tail.end())) << tail;
        EXPECT_FALSE(platform::text::DecodeCodePage(949, "a\xA2\xE8" + tail, true, &out)) << tail;
    }
}

// Each byte of a single-byte page is one character, as Windows reads them: the iconv
// reader of 1255 held the last letter back (lost at the end of a text) and joined a
// letter with the mark after it into one presentation form, which then had no bytes.
TEST(CodePages, SingleBytePagesReadEachByteAlone) {
    struct Case {
        int page;
        const char* bytes;
        std::u16string wide;
    } cases[] = {
        {1255, "\xF9\xEC\xE5\xED", u"\u05E9\u05DC\u05D5\u05DD"},  // Python's cp1255
        {1255, "\xF9\xD1", u"\u05E9\u05C1"},
        {1251, "\xD7\xE5", u"\u0427\u0435"},
        {874, "\xA1\xE8", u"\u0E01\u0E48"},
    };
    for (const Case& c : cases) {
        std::u16string out;
        ASSERT_TRUE(platform::text::DecodeCodePage(c.page, c.bytes, true, &out)) << c.page;
        EXPECT_EQ(out, c.wide) << c.page;
        platform::text::CodePageEncoder encoder(c.page);
        std::string back, piece;
        for (const char16_t ch : c.wide) {
            ASSERT_TRUE(encoder.Encode(ch, &piece)) << c.page;
            back += piece;
        }
        EXPECT_EQ(back, c.bytes) << c.page;
    }
    // A byte the page leaves undefined: refused when strict, the replacement character
    // otherwise; a character only iconv's joining gave has no bytes.
    std::u16string out;
    EXPECT_FALSE(platform::text::DecodeCodePage(1255, "a\xFF", true, &out));
    ASSERT_TRUE(platform::text::DecodeCodePage(1255, "a\xFF", false, &out));
    EXPECT_EQ(out, u"a\uFFFD");
    platform::text::CodePageEncoder hebrew(1255);
    std::string piece;
    EXPECT_FALSE(hebrew.Encode(u'\uFB2A', &piece));
}

// The bytes each unit's character was read from, as the decoder paired them: what an
// ANSI text call's spacing (one entry a byte) is summed by.
TEST(CodePages, LengthsFollowTheDecodersPairs) {
    struct Case {
        int page;
        std::string bytes;
        std::u16string wide;
        std::vector<std::uint8_t> lengths;
    } cases[] = {
        {936, "\xD6\xD0" "a\x81", u"\u4E2D" u"a\uFFFD", {2, 1, 1}},
        {949, "\xA2\xE8" "b", u"\uFFFD\uFFFD" u"b", {1, 1, 1}},
        {932, "\x88\x9F" "\x81!\xB1", u"\u4E9C\uFFFD!\uFF71", {2, 1, 1, 1}},
        {65001, "\xF0\x9F\x98\x80\xC3", u"\U0001F600\uFFFD", {4, 0, 1}},
        {1252, "\xE9\x80", u"\u00E9\u20AC", {1, 1}},
        {1258, "\xC3\xD2", u"\u0102\u0309", {1, 1}},
        {10000, "\x8E\xA5", u"\u00E9\u2022", {1, 1}},
    };
    for (const Case& c : cases) {
        std::u16string out;
        std::vector<std::uint8_t> lengths;
        ASSERT_TRUE(platform::text::DecodeCodePage(c.page, c.bytes, false, &out, &lengths)) << c.page;
        EXPECT_EQ(out, c.wide) << c.page;
        EXPECT_EQ(lengths, c.lengths) << c.page;
    }
    std::u16string out;
    std::vector<std::uint8_t> lengths{9};
    EXPECT_FALSE(platform::text::DecodeCodePage(936, "\x81", true, &out, &lengths));
    EXPECT_TRUE(lengths.empty());
}

}  // namespace
