/*
 * Checks the hex codec, the round trip through encoding and decoding, and the escapes that only
 * the decoder knows. The narrow Japanese literals have to be compiled to CP932 bytes, since the
 * functions take them as such.
 */
#include "platform/sxf/p21_text.h"

#include <gtest/gtest.h>

namespace platform::sxf {
namespace {

TEST(P21TextTest, HexCodec) {
    EXPECT_EQ(ToUtf16Hex("表"), "8868");
    EXPECT_EQ(ToUtf16Hex("ソA"), "30BD0041");
    EXPECT_EQ(ToUtf16Hex(std::u16string_view(u"\uFF5E")), "FF5E");
    // Covers lower case, a wrong digit, too few digits, and zero, which is a valid unit and not a
    // failure.
    const std::pair<const char*, int> units[] = {
        {"8868", 0x8868}, {"ff5e", 0xFF5E}, {"12G4", -1}, {"123", -1}, {"0000", 0}};
    for (const auto& [text, value] : units) EXPECT_EQ(ParseHexUnit(text, 0), value) << text;
    EXPECT_EQ(ParseHexUnit("AB8868", 2), 0x8868);
    // A start beyond the end must give -1 and not read past the text.
    EXPECT_EQ(ParseHexUnit("AB", 5), -1);
}

TEST(P21TextTest, StringsEncodeAndDecode) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"it's", "it''s"},
        {"a\\b", "a\\\\b"},
        {"表ソ", "\\X2\\886830BD\\X0\\"},
        {"A表B", "A\\X2\\8868\\X0\\B"},
        {"ｱｲ", "\\X2\\FF71FF72\\X0\\"},  // half-width katakana
        {"", ""},
    };
    // Each pair is run both ways, so the encoder's output is also proved readable by the decoder.
    for (const auto& [cp932, encoded] : cases) {
        EXPECT_EQ(EncodeP21String(cp932), encoded) << cp932;
        const DecodedString back = DecodeP21String(encoded);
        EXPECT_EQ(back.text, cp932) << encoded;
        EXPECT_TRUE(back.ok) << encoded;
    }
}

TEST(P21TextTest, OtherEscapesAndFaults) {
    struct Case {
        const char* content;
        const char* text;
        bool ok, usedDefault;
    };
    // In "\X2\88G8\X0\" the first unit already fails, so no unit is decoded; the digits and the
    // closing mark then come out as plain text.
    const Case cases[] = {
        {"\\X\\E9", "?", true, true},                 // é has no CP932 form
        {"\\X\\41", "A", true, false},
        {"\\S\\a", "?", true, true},                  // 0x61 + 0x80 = á
        {"\\X4\\00008868\\X0\\", "表", true, false},
        {"\\PA\\x", "x", true, false},
        {"\\X2\\8868", "表", false, false},            // not closed
        {"\\X2\\88G8\\X0\\", "88G8\\X0\\", false, false},
        {"a\\q", "a\\q", false, false},
        {"\x95\x5C", "表", true, false},               // CP932 bytes as they stand
    };
    for (const Case& c : cases) {
        const DecodedString d = DecodeP21String(c.content);
        EXPECT_EQ(d.text, c.text) << c.content;
        EXPECT_EQ(d.ok, c.ok) << c.content;
        EXPECT_EQ(d.usedDefault, c.usedDefault) << c.content;
    }
}

}  // namespace
}  // namespace platform::sxf
