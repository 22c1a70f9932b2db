#include "desktop/common/base/kstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture characters (CP932): "表" has the trail byte 0x5C, the trail byte 0x9F of "亜"
// lies in the lead-byte range, "ｱ" is a single-byte half-width katakana, 87 40 is the
// NEC "①" and FA 40 the IBM "ⅰ".
TEST(KstringFixture, LiteralsAreCp932Bytes) {
    EXPECT_EQ(std::string("表"), "\x95\x5C");
    EXPECT_EQ(std::string("亜"), "\x88\x9F");
    EXPECT_EQ(std::string("ｱ"), "\xB1");
    EXPECT_EQ(std::string("①"), "\x87\x40");
}

struct Piece {
    std::string text;
    int start;
    int cursor;
    int len;
};

void ExpectPiece(const TKstring& k, const std::string& got, const Piece& want) {
    EXPECT_EQ(got, want.text);
    EXPECT_EQ(k.PieceStart(), want.start);
    EXPECT_EQ(k.Cursor(), want.cursor);
    EXPECT_EQ(k.PieceLen(), want.len);
}

TEST(Kstring, MapsBytesAndCharacters) {
    TKstring k;
    k.SetText("a表b");
    EXPECT_EQ(k.ByteLen(), 4);
    EXPECT_EQ(k.CharCount(), 3);
    const int byteTypes[] = {0, 1, 2, 3, 1, 0};  // positions 0..5
    for (int p = 0; p <= 5; ++p) EXPECT_EQ(k.ByteAt(p), byteTypes[p]) << p;
    const int charTypes[] = {0, 1, 2, 1, 0};  // indexes 0..4
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(k.CharTypeAt(i), charTypes[i]) << i;
    EXPECT_EQ(k.CharAt(2), "表");

    // A trail byte in the lead-byte range stays a trail byte; "1" is its own character.
    k.SetText("亜1ｱ");
    EXPECT_EQ(k.CharCount(), 3);
    EXPECT_EQ(k.ByteAt(2), kByteTrail);
    EXPECT_EQ(k.CharAt(2), "1");
    EXPECT_EQ(k.CharAt(3), "ｱ");

    // A lead byte that ends the text is one character whose trail is missing.
    k.SetText("a\x88");
    EXPECT_EQ(k.CharCount(), 2);
    EXPECT_EQ(k.ByteAt(2), kByteLead);
    EXPECT_EQ(k.CharAt(2), "\x88");
}

TEST(Kstring, MidBytesKeepsCharactersWhole) {
    struct Case {
        int pos, n;
        Piece want;
    };
    const Case cases[] = {
        {3, 1, {"表", 2, 4, 2}},  // starts on the trail byte: moves back to the lead
        {1, 2, {"a", 1, 2, 1}},   // the end would split "表"
        {2, 1, {"", 2, 2, 0}},    // the lead byte alone is never taken
        {0, 2, {"a", 1, 2, 1}},   // a start below 1 counts as 1
        {-5, 3, {"a表", 1, 4, 3}},
        {2, 100, {"表b", 2, 5, 3}},  // stops at the end
        {4, 1, {"b", 4, 5, 1}},
        {5, 1, {"", 0, 1, 0}},  // past the end: reset
        {1, 0, {"", 0, 1, 0}},  // nothing asked for: reset
        {3, 2147483647, {"表b", 2, 5, 3}},
    };
    TKstring k;
    k.SetText("a表b");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MidBytes(" << c.pos << ", " << c.n << ")");
        ExpectPiece(k, k.MidBytes(c.pos, c.n), c.want);
    }
    ExpectPiece(k, k.LeftBytes(3), {"a表", 1, 4, 3});

    // A lead byte that ends the text is left out like a split character when the piece
    // ends on it, and kept when the piece runs past the end.
    k.SetText("a\x88");
    EXPECT_EQ(k.MidBytes(1, 2), "a");
    EXPECT_EQ(k.MidBytes(1, 3), "a\x88");
}

TEST(Kstring, RightBytesDropsALeadingTrailByte) {
    struct Case {
        int n;
        Piece want;
    };
    const Case cases[] = {
        {1, {"b", 4, 5, 1}},
        {2, {"b", 4, 5, 1}},  // the first of the last two bytes is the trail
                              // 0x5C
        {3, {"表b", 2, 5, 3}},
        {4, {"a表b", 1, 5, 4}},
        {10, {"a表b", 1, 5, 4}},
        {0, {"", 0, 1, 0}},
    };
    TKstring k;
    k.SetText("a表b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ExpectPiece(k, k.RightBytes(c.n), c.want);
    }
}

TEST(Kstring, CharacterPieces) {
    TKstring k;
    k.SetText("ab表①ｱ");  // 5 characters, 7 bytes
    struct Case {
        int index, n;
        Piece want;
    };
    const Case cases[] = {
        {0, 2, {"ab", 1, 3, 2}},   {3, 1, {"表", 3, 5, 2}}, {3, 2, {"表①", 3, 7, 4}},
        {4, 100, {"①ｱ", 5, 8, 3}}, {6, 1, {"", 0, 1, 0}},   {1, 0, {"", 0, 1, 0}},
        {1, -1, {"", 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "MidChars(" << c.index << ", " << c.n << ")");
        ExpectPiece(k, k.MidChars(c.index, c.n), c.want);
    }
    EXPECT_EQ(k.LeftChars(3), "ab表");
    EXPECT_EQ(k.RightChars(2), "①ｱ");
    EXPECT_EQ(k.RightChars(9), "ab表①ｱ");
    EXPECT_EQ(k.RightChars(0), "");
    EXPECT_EQ(k.MidCharsFrom(3), "表①ｱ");
    EXPECT_EQ(k.MidCharsFrom(-1), "ab表①ｱ");

    k.SetText("");
    EXPECT_EQ(k.MidChars(0, 2), "");
    EXPECT_EQ(k.RightChars(1), "");

    k.SetText("a\x88");
    ExpectPiece(k, k.MidChars(2, 1), {"\x88", 2, 3, 1});
}

TEST(Kstring, CharacterPiecesAreExactBeyond255Bytes) {
    std::string path;
    for (int i = 0; i < 300; ++i) path += "表";
    path += "x";
    TKstring k;
    k.SetText(path);
    EXPECT_EQ(k.CharCount(), 301);
    ExpectPiece(k, k.MidChars(200, 1), {"表", 399, 401, 2});
    EXPECT_EQ(k.MidChars(301, 1), "x");
    EXPECT_EQ(k.RightChars(2), "表x");
    // The rest from a character is at most 255 characters.
    EXPECT_EQ(k.MidCharsFrom(2), path.substr(2, 255 * 2));
    EXPECT_EQ(k.MidCharsFrom(47), path.substr(92, 255 * 2));
    EXPECT_EQ(k.MidCharsFrom(48), path.substr(94));
    EXPECT_EQ(k.CharStart(301), 601);
}

TEST(Kstring, SetTextResetsThePiece) {
    TKstring k;
    k.SetText("abc");
    k.MidBytes(2, 1);
    k.SetText("xyz");
    ExpectPiece(k, "", {"", 0, 1, 0});
}

TEST(Kstring, NextNumbersReadOneAfterAnother) {
    TKstring k;
    k.SetText("$FF0000, 12, 5");  // a font description: colour, size, style
    EXPECT_EQ(k.NextHex(), 0xFF0000);
    EXPECT_EQ(k.PieceStart(), 1);
    EXPECT_EQ(k.Cursor(), 8);
    EXPECT_EQ(k.PieceLen(), 7);
    EXPECT_EQ(k.NextInteger(), 12);
    EXPECT_EQ(k.Cursor(), 12);
    EXPECT_EQ(k.NextInteger(), 5);
    EXPECT_EQ(k.Cursor(), 0);  // the end was reached

    // Columns missing at the end of a row read as 0.
    k.SetText("4,-1,0");
    const int want[] = {4, -1, 0, 0, 0};
    for (int w : want) EXPECT_EQ(k.NextInteger(), w);
    EXPECT_EQ(k.Cursor(), 0);
    EXPECT_EQ(k.NextHex(), 0);
}

TEST(Kstring, NextQuotedReadsQuotedItemsBetweenNumbers) {
    // A CSV row of the photo product: numbers bare, texts quoted, either quote.
    TKstring k;
    k.SetText("7,\"表示\",'it''s',\"say \"\"hi\"\"\",20030405,\"\"");
    EXPECT_EQ(k.NextInteger(), 7);
    EXPECT_EQ(k.NextQuoted(), "表示");  // 95 5C: the trail byte is no separator
    EXPECT_EQ(k.NextQuoted(), "it's");
    EXPECT_EQ(k.NextQuoted(), "say \"hi\"");
    EXPECT_EQ(k.NextInteger(), 20030405);
    EXPECT_EQ(k.NextQuoted(), "");
    EXPECT_EQ(k.Cursor(), 0);
    EXPECT_EQ(k.NextQuoted(), "");  // none left

    // An unclosed quote takes the rest; a text without quotes has no item.
    int pos = 1;
    std::string item;
    EXPECT_TRUE(ParseQuotedAt("x,\"open", pos, item));
    EXPECT_EQ(item, "open");
    EXPECT_EQ(pos, 0);
    pos = 1;
    EXPECT_FALSE(ParseQuotedAt("bare,12", pos, item));
    EXPECT_EQ(pos, 0);
}

TEST(Kstring, SharedInstanceIsOne) {
    TKstring& a = GetSharedKstring();
    a.SetText("shared");
    EXPECT_EQ(&GetSharedKstring(), &a);
    EXPECT_EQ(GetSharedKstring().Text(), "shared");
}

TEST(KstringNumbers, ParseNumberAt) {
    struct Case {
        const char* text;
        int pos;
        long double value;
        int posAfter;
    };
    const Case cases[] = {
        {"abc12.5x", 1, 12.5L, 8},
        {"12.", 1, 12, 3},  // the trailing decimal point is left out
        {"12.x", 1, 12, 3},
        {"1.2.3", 1, 1.2L, 4},
        {" 12, 5", 1, 12, 4},
        {" 12, 5", 4, 5, 0},
        {"-3.9", 1, -3.9L, 0},
        {"+7", 1, 7, 0},
        {"No.12", 1, 12, 0},  // a point cannot start a number
        {"1e5x", 1, 100000, 4},
        {"x-", 1, 0, 0},   // a lone sign is cut off
        {"-x5", 1, 5, 0},  // the sign alone is passed over
        {"12e", 1, 0, 0},  // an exponent without digits is cut off, number and all
        {"abc", 1, 0, 0},
        {"", 1, 0, 0},
        {"5", 0, 0, 0},  // 0: the end was reached before
        {"5", 3, 0, 0},
        {"表12", 1, 12, 0},  // the trail byte 0x5C does not stop the scan
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" from " << c.pos);
        int pos = c.pos;
        EXPECT_EQ(ParseNumberAt(c.text, pos), c.value);
        EXPECT_EQ(pos, c.posAfter);
    }
}

TEST(KstringNumbers, IntegersAndLeadingNumbers) {
    struct IntCase {
        const char* text;
        std::int32_t value;
    };
    const IntCase ints[] = {
        {"No.12", 12},
        {"-3.9", -3},
        {"", 0},
        {"v14", 14},
        {"4294967297", 1},  // the low 32 bits of the 64-bit value
        {"-2147483649", 2147483647},
        {"1e30", 0},    // does not fit 64 bits
        {"1e5000", 0},  // beyond the floating range
    };
    for (const IntCase& c : ints) EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;

    struct FloatCase {
        const char* text;
        long double value;
    };
    const FloatCase floats[] = {
        {"1,234.5", 1234.5L},  {"1, 2", 1}, {"1,234,567", 1234567}, {"1,,2", 1}, {",5", 5},
        {"価格1,000円", 1000}, {"", 0},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(ParseLeadingFloat(c.text), c.value) << c.text;
}

TEST(KstringNumbers, ParseHexAt) {
    struct Case {
        const char* text;
        int pos;
        std::int32_t value;
        int posAfter;
    };
    const Case cases[] = {
        {"$1234567890", 1, 0x12345678, 10},  // at most 8 digits
        {"x$FF, 12", 1, 255, 5},
        {"$ff", 1, 255, 0},   // behind the digits is past the text
        {"$FFx", 1, 255, 0},  // behind the digits is the last byte
        {"$FFFFFFFF, 1", 1, -1, 10},
        {"$A, $B", 3, 11, 0},
        {"no hex", 1, 0, 1},  // no "$": position unchanged
        {"$G1", 1, 0, 1},     // no digit after "$"
        {"$1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int pos = c.pos;
        EXPECT_EQ(ParseHexAt(c.text, pos), c.value);
        EXPECT_EQ(pos, c.posAfter);
    }
}

TEST(KstringText, SearchAndReplaceCompareBytes) {
    EXPECT_EQ(PosFrom(1, "a", "aXa"), 1);
    EXPECT_EQ(PosFrom(2, "a", "aXa"), 3);
    EXPECT_EQ(PosFrom(4, "a", "aXa"), 0);
    EXPECT_EQ(PosFrom(0, "X", "aXa"), 2);
    EXPECT_EQ(PosFrom(1, "", "abc"), 0);
    EXPECT_EQ(PosFrom(1, "\\", "表"), 2);  // byte-wise: matches the trail byte

    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* want;
    };
    const Case cases[] = {
        {"aXa", "a", "aa", "aaXaa"},  // the inserted text is not searched again
        {"a\r\nb\r\n", "\r\n", "", "ab"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"abc", "z", "x", "abc"},
        {"&amp;lt;", "&amp;", "&", "&lt;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement), c.want) << c.text;
    }
    EXPECT_EQ(ReplaceFirst("aXa", "a", "b"), "bXa");
    EXPECT_EQ(ReplaceFirstFrom(2, "aXa", "a", "b"), "aXb");
    EXPECT_EQ(ReplaceFirstFrom(4, "aXa", "a", "b"), "aXa");
}

TEST(KstringText, CharactersAndBytes) {
    EXPECT_EQ(CharCount(""), 0);
    EXPECT_EQ(CharCount("a表b"), 3);
    EXPECT_EQ(CharCount("亜1"), 2);
    EXPECT_EQ(CharCount("ｱｲ"), 2);
    EXPECT_EQ(CharCount("\x87\x40\xFA\x40"), 2);
    EXPECT_EQ(CharCount("a\x88"), 2);

    const unsigned char leads[] = {0x81, 0x9F, 0xE0, 0xFC};
    const unsigned char singles[] = {0x00, 0x5C, 0x80, 0xA0, 0xA1, 0xDF, 0xFD};
    for (unsigned char b : leads) {
        EXPECT_TRUE(IsLeadByte(b)) << int{b};
        EXPECT_EQ(CharByteLength(b), 2);
    }
    for (unsigned char b : singles) {
        EXPECT_FALSE(IsLeadByte(b)) << int{b};
        EXPECT_EQ(CharByteLength(b), 1);
    }

    EXPECT_TRUE(IsDigitText("5"));
    EXPECT_FALSE(IsDigitText("a"));
    EXPECT_FALSE(IsDigitText(""));
    EXPECT_FALSE(IsDigitText(":"));
    EXPECT_FALSE(IsDigitText("９"));
    EXPECT_TRUE(IsDigitText("10"));  // byte order: "10" lies between "0" and "9"
    EXPECT_FALSE(IsDigitText("9a"));

    EXPECT_EQ(LeftText("abc", 2), "ab");
    EXPECT_EQ(LeftText("abc", 5), "abc");
    EXPECT_EQ(LeftText("abc", 0), "");
    EXPECT_EQ(RightText("abc", 2), "bc");
    EXPECT_EQ(RightText("abc", 5), "abc");
    EXPECT_EQ(RightText("abc", -1), "");
    EXPECT_EQ(RightText("  7", 2), " 7");
}

}  // namespace
