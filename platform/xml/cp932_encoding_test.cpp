#include "platform/xml/cp932_encoding.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform::xml {
namespace {

// Every pair of a lead and a trail byte: a defined code decodes as the codec decodes it,
// an undefined one to a private-use character of its own, below the cells Windows maps
// its single bytes to (U+F8F0 on), that gives the two bytes back.
TEST(Cp932Encoding, EachUndefinedCodeHasAPrivateUseCharacterOfItsOwn) {
    std::set<std::string> kept;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!text::IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!text::IsTrailByte(static_cast<unsigned char>(trail))) continue;
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = DecodeCp932(pair);
            if (text::ToUtf8(pair) != "\xEF\xBF\xBD") {
                EXPECT_EQ(utf8, text::ToUtf8(pair)) << lead << " " << trail;
                continue;
            }
            ASSERT_EQ(utf8.size(), 3u);
            const char32_t c = (static_cast<char32_t>(utf8[0] & 0x0F) << 12) |
                               (static_cast<char32_t>(utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
            EXPECT_GE(c, 0xE758u);
            EXPECT_LT(c, 0xF8F0u);
            EXPECT_EQ(UndefinedCodeOf(c), lead << 8 | trail);
            const text::EncodeResult back = EncodeCp932(utf8);
            EXPECT_EQ(back.text, pair);
            EXPECT_FALSE(back.usedDefault);
            EXPECT_EQ(ShowUndefinedCodes(utf8), "\xEF\xBF\xBD");
            kept.insert(utf8);
        }
    }
    EXPECT_EQ(kept.size(), 1676u);
    EXPECT_EQ(UndefinedCodeOf(0xE757), 0);  // the user-defined area's last character
    EXPECT_EQ(UndefinedCodeOf(0xE758 + 1676), 0);
}

// Other texts convert as the codec converts them: single bytes, cut and broken pairs,
// and UTF-8 without the kept characters (a character without a form still tells so).
TEST(Cp932Encoding, EverythingElseConvertsAsTheCodec) {
    using namespace std::string_literals;
    for (const std::string& cp932 :
         {"abc\\~"s, "\x80\xA0\xFD\xFE\xFF"s, "\x95\x5C\x83\x5C"s, "\x85"s, "\x85\x7F"s, "a\x85<b"s, "ｱﾞ"s}) {
        EXPECT_EQ(DecodeCp932(cp932), text::ToUtf8(cp932)) << testing::PrintToString(cp932);
    }
    for (const std::string& utf8 : {"\xF0\x9F\x98\x80"s, "\xE3\x81"s, "\xEE\x9D"s, "\xEE\x80\x80"s, "\xE8\xA1\xA8"s}) {
        const text::EncodeResult expected = text::FromUtf8(utf8);
        const text::EncodeResult got = EncodeCp932(utf8);
        EXPECT_EQ(got.text, expected.text) << testing::PrintToString(utf8);
        EXPECT_EQ(got.usedDefault, expected.usedDefault) << testing::PrintToString(utf8);
    }
    const text::EncodeResult mixed = EncodeCp932(DecodeCp932("\x85\x40") + "\xF0\x9F\x98\x80" + DecodeCp932("表"));
    EXPECT_EQ(mixed.text, "\x85\x40?表");
    EXPECT_TRUE(mixed.usedDefault);
}

}  // namespace
}  // namespace platform::xml
