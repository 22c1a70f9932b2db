#include "cad/kernel/util/han_zen.h"

#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/util/locale_helper.h"

namespace {

std::string Code(int code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

TEST(HanToZen, TableByIndex) {
    std::string printable;
    for (int i = 33; i <= 126; ++i) printable += Code(qoHanToZen(i, nullptr, nullptr));
    EXPECT_EQ(printable,
              "！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠"
              "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿　"
              "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～");
    std::string kana;
    for (int i = 161; i <= 223; ++i) kana += Code(qoHanToZen(i, nullptr, nullptr));
    EXPECT_EQ(kana,
              "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
              "ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜");
    for (int i : {0, 9, 32, 127, 128, 160, 224, 255, -1, 257, 300}) {
        EXPECT_EQ(qoHanToZen(i, nullptr, nullptr), 0x8140) << i;
    }
    char high = 1, low = 1;
    EXPECT_EQ(qoHanToZen(65, &high, &low), 0x8260);
    EXPECT_EQ(static_cast<unsigned char>(high), 0x82);
    EXPECT_EQ(static_cast<unsigned char>(low), 0x60);
    EXPECT_EQ(qoHanToZen(256, &high, &low), 0);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(low, 0);
}

TEST(HanToZen, StringConversionCases) {
    struct Case {
        const char* in;
        int toFull;
        unsigned long classes;
        const char* out;
        int count;
    };
    const Case cases[] = {
        {"ＡＢＣ１２３ガ", 0, 15, "ABC123ｶﾞ", 7},
        {"ｶﾞ", 1, 8, "ガ", 1},
        {"Ａ１", 0, 1, "A１", 1},
        {"Ａ１！ガ　", 0, 2, "Ａ1！ガ　", 1},
        {"Ａ１！ガ　", 0, 4, "Ａ１!ガ ", 2},
        {"Ａ１！ガ　", 0, 8, "Ａ１！ｶﾞ　", 1},
        {"漢字ひらがなカナ", 0, 15, "漢字ひらがなｶﾅ", 2},
        {"ｶﾞ漢A", 1, 0, "ｶﾞ漢A", 0},
        {"ＡＢ", 0, 0, "ＡＢ", 0},
        {"ABC", 1, 1, "ＡＢＣ", 3},
        {"a1!", 1, 2, "a１!", 1},
        {"a1!", 1, 4, "a1！", 1},
        {"a b", 1, 8, "a　b", 1},
        {"ﾊﾟﾋﾟｳﾞｱﾞ", 1, 8, "パピヴア゛", 5},
        {"ﾊﾟ", 1, 4, "ﾊﾟ", 0},
        {"ヵヶヮヰ", 0, 15, "ヵヶヮヰ", 0},
        {"ー", 0, 4, "ｰ", 1},
        {"ー", 0, 8, "ー", 0},
        {"表\\", 1, 4, "表￥", 1},  // the 5C of 表 is no backslash
        {"ソ表", 0, 15, "ｿ表", 1},
        {"\x81 A", 1, 1, " Ａ", 1},  // a lead byte before a non-trail is dropped
        {"A\x81", 1, 1, "Ａ", 1},
        {"\x80\xA0\xFD\t", 1, 15, "\x80\xA0\xFD\t", 0},  // no full-width partners
        {"ＡＢ", 1, 15, "ＡＢ", 0},  // double-byte characters stay towards full width
        {"AB", 0, 15, "AB", 0},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        EXPECT_EQ(qoStrHanToZen(s, c.toFull, c.classes), c.count) << c.in;
        EXPECT_EQ(s.str(), c.out) << c.in;
    }
}

TEST(HanToZen, SingleCharacters) {
    char out[3] = {'x', 'x', 'x'};
    EXPECT_EQ(qoStrHanCharGet("パ", 8, out), 1);
    EXPECT_STREQ(out, "ﾊﾟ");
    EXPECT_EQ(qoStrHanCharGet("パ", 7, out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(qoStrHanCharGet("亜", 15, out), 0);
    EXPECT_EQ(qoStrHanCharGet("A", 15, out), 0);  // not a double-byte character
    EXPECT_EQ(qoStrHanCharGet("　", 4, out), 1);
    EXPECT_STREQ(out, " ");

    EXPECT_EQ(qoStrZenCharGet("ﾎﾟX", 8, out), 2);
    EXPECT_STREQ(out, "ポ");
    EXPECT_EQ(qoStrZenCharGet("ﾎﾟ", 4, out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(qoStrZenCharGet("ﾎX", 8, out), 1);
    EXPECT_STREQ(out, "ホ");
    EXPECT_EQ(qoStrZenCharGet("7", 2, out), 1);
    EXPECT_STREQ(out, "７");
    EXPECT_EQ(qoStrZenCharGet("7", 13, out), 0);
    EXPECT_EQ(qoStrZenCharGet("", 15, out), 0);
}

TEST(HanToZen, HiraganaAndKatakana) {
    struct Case {
        const char* in;
        int toKata;
        const char* out;
        int count;
    };
    const Case cases[] = {
        {"あいう漢", 1, "アイウ漢", 3},
        {"がぱゐんー", 1, "ガパヰンー", 4},
        {"アイウヴ漢", 0, "あいうヴ漢", 3},
        {"ｱあ", 0, "ｱあ", 0},
        {"ソ\\", 0, "そ\\", 1},
        {"あ\x82", 1, "ア", 1},
    };
    for (const Case& c : cases) {
        CString s(c.in);
        EXPECT_EQ(qoStrHiraToKata(s, c.toKata), c.count) << c.in;
        EXPECT_EQ(s.str(), c.out) << c.in;
    }
}

// The conversions are the code page 932 functions of the C run time: under another
// multibyte code page the text is walked by that page's lead bytes and nothing changes.
TEST(HanToZen, OtherCodePagesConvertNothing) {
    struct Case {
        int codePage;
        const char* in;
        int toFull;
        unsigned long classes;
    };
    const Case cases[] = {
        {936, "\xB0\xA1\x41", 1, 15},  // GBK: a lead byte and its trail, not the kana ｰ and ｡
        {936, "\x82\x60", 0, 15},      // GBK, though CP932 reads "Ａ"
        {1252, "\x82\x60", 0, 15},     // no lead bytes at all
        {1252, "a1!", 1, 15},
    };
    for (const Case& c : cases) {
        const CQoLocaleHelper scope(c.codePage);
        CString s(c.in);
        EXPECT_EQ(qoStrHanToZen(s, c.toFull, c.classes), 0) << c.codePage << " " << c.in;
        EXPECT_EQ(s.str(), c.in) << c.codePage;
    }
    const CQoLocaleHelper western(1252);
    CString kana("\x82\xA0");  // あ in code page 932
    EXPECT_EQ(qoStrHiraToKata(kana, 1), 0);
    EXPECT_EQ(kana.str(), "\x82\xA0");
    char out[3] = {'x', 'x', 'x'};
    EXPECT_EQ(qoStrHanCharGet("\x82\x60", 15, out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(qoStrZenCharGet("A", 15, out), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
