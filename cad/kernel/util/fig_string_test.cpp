#include "cad/kernel/util/fig_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Encode(const std::u16string& text, int codePage) {
    std::vector<char> buf(text.size() * 7 + 2, '\x55');
    const int n = qoSetFigStringW(buf.data(), text.c_str(), 0, -1, codePage, 0);
    EXPECT_EQ(buf[n], '\0');  // the second zero of an unlimited output
    return std::string(buf.data(), n > 0 ? n - 1 : 0);
}

std::u16string Decode(const std::string& text, int codePage, unsigned long flags = 0) {
    std::vector<char16_t> buf(text.size() + 1, u'\x5555');
    qoGetFigStringW(buf.data(), text.c_str(), 0, -1, codePage, flags);
    return std::u16string(buf.data());
}

TEST(FigString, EncodesWhatTheCodePageCannotHoldAsEscapes) {
    struct Case {
        std::u16string wide;
        int codePage;
        std::string stored;
    };
    const Case cases[] = {
        {u"Aあ\u00E9", 932, "Aあ\\U+00E9"},
        {u"Aあ\u00E9", 0, "Aあ\\U+00E9"},  // the thread's page is 932
        {u"\uE001x", 932, "\\U+E001x"},    // private use, although CP932 maps it
        {u"～－∥表", 932, "～－∥表"},
        {u"\u00A5\u301C", 932, "\\U+00A5\\U+301C"},  // one-way forms of the CP932 table
        {u"\U0001F600", 932, "\\U+D83D\\U+DE00"},
        {u"Aé~", 1258, "A\\U+00E9~"},
        {u"Aあ", 1252, "A\\U+3042"},
        {u"a\\b\\U+", 932, "a\\b\\U+"},  // ordinary backslashes stay
        {u"Aé", 28591, "A\\U+00E9"},           // a code page without a table here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.wide, c.codePage), c.stored) << c.stored;
        EXPECT_EQ(Decode(c.stored, c.codePage), c.wide) << c.stored;
    }
}

TEST(FigString, OtherCodePagesHoldWhatTheirTablesHave) {
    // Per code page: the first and the last character of its upper range, and one it lacks.
    struct Case {
        int codePage;
        std::u16string wide;
        std::string stored;
    };
    const Case cases[] = {
        {1250, u"\u20AC\u02D9\u00E9あ", "\x80\xFF\xE9\\U+3042"},
        {1251, u"\u0402\u044F\u00E9", "\x80\xFF\\U+00E9"},
        {1252, u"\u20AC\u00FF\u00E9\u0100", "\x80\xFF\xE9\\U+0100"},
        {1252, u"\u0081\u009D", "\x81\x9D"},  // Windows keeps the unassigned bytes as C1 controls
        {1253, u"\u20AC\u03CE\u00E9", "\x80\xFE\\U+00E9"},
        {874, u"\u0E01\u0E5B\u00E9", "\xA1\xFB\\U+00E9"},
        {936, u"\u20AC\u4E02\uFA29\uAC00", "\x80\x81\x40\xFE\x4F\\U+AC00"},
        {949, u"\uAC02\u8A70\u4E02", "\x81\x41\xFD\xFE\\U+4E02"},
        {950, u"\u3000\u9F98\uAC00", "\xA1\x40\xF9\xD5\\U+AC00"},
        // A trail byte 0x5C followed by U+ is a character, not an escape.
        {950, u"\u529FU+0041", "\xA5\x5CU+0041"},
        {1361, u"\uAC00\uD7A3\u8A70\u4E02", "\x88\x61\xD3\xBD\xF9\xFE\\U+4E02"},
        // 0x5C is the backslash, so escapes read back; the won sign has no byte of its own.
        {1361, u"\u00E9\u20A9\\", "\\U+00E9\\U+20A9\\"},
        {65001, std::u16string(u"\u00E9\u3042") + char16_t{0xD83D}, "\xC3\xA9\xE3\x81\x82\\U+D83D"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.wide, c.codePage), c.stored) << c.codePage;
        EXPECT_EQ(Decode(c.stored, c.codePage), c.wide) << c.codePage;
        EXPECT_EQ(qoToMBCSString(c.wide.c_str(), c.codePage, 0).str(), c.stored) << c.codePage;
        EXPECT_EQ(qoToWideString(c.stored.c_str(), c.codePage, 0), c.wide) << c.codePage;
    }
}

TEST(FigString, ResultCountsBytesUpToTheFirstZero) {
    char buf[16];
    EXPECT_EQ(qoSetFigStringW(buf, u"Aあ\u00E9", sizeof buf, -1, 932, 0), 11);
    EXPECT_STREQ(buf, "Aあ\\U+00E9");
    EXPECT_EQ(buf[11], '\0');
    EXPECT_EQ(qoSetFigStringW(buf, u"ABCDEF", sizeof buf, 3, 932, 0), 4);
    EXPECT_STREQ(buf, "ABC");
    EXPECT_EQ(qoSetFigStringW(buf, u"AB\0CD", sizeof buf, 5, 932, 0), 3);  // a zero ends early
}

TEST(FigString, LimitedOutputKeepsWhatFitsAndNeverMore) {
    std::vector<char> buf(8 + 4, 'x');
    EXPECT_EQ(qoSetFigStringW(buf.data(), u"ABCDEFGHIJ", 8, -1, 932, 0), 8);
    EXPECT_EQ(std::string(buf.data(), 8), std::string("ABCDEFG\0", 8));
    EXPECT_EQ(std::string(buf.data() + 8, 4), "xxxx");

    // An escape that does not fit ends the text; the second zero fits.
    std::vector<char> small(9 + 4, 'x');
    EXPECT_EQ(qoSetFigStringW(small.data(), u"AB\u00E9CD", 9, -1, 932, 0), 3);
    EXPECT_EQ(std::string(small.data(), 9), std::string("AB\0\0\0\0\0\0\0", 9));
    EXPECT_EQ(std::string(small.data() + 9, 4), "xxxx");

    // A double-byte character is never split.
    char two[3] = {'x', 'x', 'x'};
    EXPECT_EQ(qoSetFigStringW(two, u"あ", 2, -1, 932, 0), 1);
    EXPECT_EQ(two[0], '\0');
    EXPECT_EQ(two[2], 'x');
}

TEST(FigString, EmptyTextWritesOnlyTheClearing) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(qoSetFigStringW(buf, u"", 4, -1, 932, 0), 0);
    EXPECT_EQ(std::string(buf, 4), std::string(4, '\0'));
    EXPECT_EQ(qoSetFigStringW(buf, u"ABC", 4, 0, 932, 0), 0);
    char16_t wide[2] = {u'x', u'x'};
    EXPECT_EQ(qoGetFigStringW(wide, "", 2, -1, 932, 0), 0);
    EXPECT_EQ(wide[0], u'x');
}

TEST(FigString, DecodingEscapes) {
    struct Case {
        std::u16string in;
        unsigned long flags;
        std::u16string out;
    };
    const Case cases[] = {
        {u"\\U+3042", kFigKeepMiddleEscapes, u"\\U+3042"},
        {u"\\U+3042", 0, u"あ"},
        {u"\\U+00E9\\U+F900\\U+0DFF", kFigKeepMiddleEscapes, u"é\uF900\u0DFF"},
        {u"\\U+E001", kFigKeepMiddleEscapes, u"\\U+E001"},
        {u"\\U+12G4", 0, u"\\U+12G4"},
        {u"\\U+00e9", 0, u"é"},
        {u"\\U+12", 0, u"\\U+12"},
        {u"\\U+\\U+0041", 0, u"\\U+A"},
        {u"\\\\U+0041", 0, u"\\A"},
        {u"\\u+0041\\U0041", 0, u"\\u+0041\\U0041"},
        {u"\\U+005CU+0041", 0, u"\\U+0041"},  // the search goes on after the new character
    };
    for (const Case& c : cases) {
        std::u16string s = c.in;
        EXPECT_EQ(qoDecodeUPlusString(s.data(), c.flags), static_cast<int>(c.out.size()));
        EXPECT_EQ(std::u16string(s.c_str()), c.out);
        EXPECT_EQ(qoToWideString(c.in.c_str(), 0, c.flags), c.out);
    }
}

TEST(FigString, TypedBackslashUPlusComesBackUnchanged) {
    const std::u16string typed = u"C:\\U+0041\\dir \\U+00e9 \\U+3042 \\U+12 \\\\U+FFFF";
    for (unsigned long flags : {0ul, kFigKeepMiddleEscapes}) {
        const CString stored = qoToMBCSString(typed.c_str(), 932, 0);
        EXPECT_NE(stored.str().find("\\U+005CU+0041"), std::string::npos) << stored.str();
        EXPECT_EQ(qoToWideString(stored.GetString(), 932, flags), typed);
        EXPECT_EQ(Decode(Encode(typed, 932), 932, flags), typed);
    }
}

TEST(FigString, ReadingIntoTheCallersBuffer) {
    // Eight characters need nine places; a smaller buffer gives an empty result.
    std::vector<char16_t> buf(9 + 2, u'x');
    EXPECT_EQ(qoGetFigStringW(buf.data(), "ABCDEFGH", 9, -1, 932, 0), 8);
    EXPECT_EQ(std::u16string(buf.data()), u"ABCDEFGH");
    std::fill(buf.begin(), buf.end(), u'x');
    EXPECT_EQ(qoGetFigStringW(buf.data(), "ABCDEFGH", 8, -1, 932, 0), 0);
    EXPECT_EQ(std::u16string(buf.data(), 8), std::u16string(8, u'\0'));
    EXPECT_EQ(buf[8], u'x');
    // A byte count reads part of the text; the result counts before decoding.
    EXPECT_EQ(qoGetFigStringW(buf.data(), "ABCDEF", 0, 3, 932, 0), 3);
    EXPECT_EQ(std::u16string(buf.data()), u"ABC");
    EXPECT_EQ(qoGetFigStringW(buf.data(), "x\\U+3042", 11, -1, 932, 0), 8);
    EXPECT_EQ(std::u16string(buf.data()), u"xあ");
    // Code page 1258 reads high bytes as U+0080-U+00FF; a page without a table cannot
    // read them.
    EXPECT_EQ(Decode("\xE9\x80", 1258), u"\u00E9\u0080");
    EXPECT_EQ(Decode("A\xE9", 28591), u"");
}

TEST(FigString, StringObjects) {
    EXPECT_EQ(qoToWideString(static_cast<const char*>(nullptr), 932, 0), u"");
    EXPECT_EQ(qoToWideString("", 932, 0), u"");
    EXPECT_EQ(qoToWideString("表\\U+00E9", -3, 0), u"表é");
    EXPECT_EQ(qoToMBCSString(u"表é", -3, 0).str(), "表\\U+00E9");
    EXPECT_TRUE(qoToMBCSString(u"", 932, 0).IsEmpty());
    // A long text of escapes is kept whole: 3000 characters become 21000 bytes.
    const std::u16string many(3000, u'\u00E9');
    const CString stored = qoToMBCSString(many.c_str(), 932, 0);
    EXPECT_EQ(stored.GetLength(), 21000);
    EXPECT_EQ(qoToWideString(stored.GetString(), 932, 0), many);
}

}  // namespace
