#include "desktop/common/base/normalize_input_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture characters, as CP932 bytes: "表" 95 5C and "ソ" 83 5C end in the byte of "\";
// "亜" 88 9F has a trail byte in the lead-byte range; "ァ" 83 40 ends in the byte of "@".
constexpr const char* kHyo = "\x95\x5C";
constexpr const char* kSo = "\x83\x5C";
constexpr const char* kA = "\x88\x9F";

struct Case {
    std::string text;
    int type;
    bool wideSymbols;
    std::string want;
};

template <size_t N>
void ExpectNormalized(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.wideSymbols ? " wide" : ""));
        EXPECT_EQ(NormalizeInputText(c.text, c.type, c.wideSymbols), c.want);
    }
}

TEST(NormalizeInputText, ByDataType) {
    const Case cases[] = {
        {"１２３円", 10, true, "123"},  // narrowed digits kept, the kanji filtered out
        {"A B", 6, true, "\x81\x40"},   // the blank widened, the letters filtered out
        {"A B", 6, false, "\x81\x40"},
        {"ｶﾞｷﾞ", 12, true, "ｶﾞｷﾞ"},  // type 12 keeps half-width katakana
        {"ｶﾞｷﾞ", 4, true, "ガギ"},
        {"①", 4, true, "(1)"},
        {"①", 10, true, "1"},
        {"abc", 2, true, "ABC"},
        {"aあb", 5, true, "AあB"},
        {"a1b-", 8, true, "AB-"},
        {"x1", 0, true, "X"},  // numbers outside 1..13 filter as type 8
        {"x1", 14, true, "X"},
        {"x1", -1, true, "X"},
        {"a-b_1", 9, true, "AB_1"},
        {"1.5kg", 3, true, "1.5"},
        {"-1.5m", 7, true, "-1.5"},
        {"亜,a", 11, true, "亜,"},
        {"ｱA亜", 12, false, "ｱA亜"},
        // Full-width symbols are narrowed without the flag, and kept with it or for 13.
        {"（Ａ＋１）", 1, false, "(A+1)"},
        {"（Ａ＋１）", 1, true, "A1"},
        {"（Ａ）", 13, false, "（A）"},
        {"（Ａ）", 4, false, "(A)"},
        // Characters outside the standard set: replaced or removed.
        {"\x87\x7E", 4, true, "平成"},                  // ㍻
        {"\x87\x8A\xFA\x58", 4, true, "(株)(株)"},      // ㈱ of NEC row 13 and of the IBM rows
        {"\x87\x90", 4, true, ""},                      // ≒ of NEC row 13
        {"\xED\x40\xF0\x40", 4, true, ""},              // NEC-selected IBM row, user area
        {"\xEE\xEF\xFA\x40\xFA\x4A", 10, true, "111"},  // ⅰ (two forms) and the IBM Ⅰ
    };
    ExpectNormalized(cases);
    for (int type = -1; type <= 14; ++type) {
        EXPECT_EQ(NormalizeInputText("", type, false), "");
        EXPECT_EQ(NormalizeInputText("", type, true), "");
    }
}

// Each step judges a character by the character map, never by one byte's value.
TEST(NormalizeInputText, TrailBytesAreNeverCharacters) {
    const Case cases[] = {
        {kHyo, 1, true, ""},     // the trail 0x5C must not survive as "\"
        {kHyo, 6, true, kHyo},   // nor be widened to "￥"
        {kHyo, 6, false, kHyo},  // nor dropped as a symbol
        {std::string(kSo) + kHyo, 4, false, std::string(kSo) + kHyo},
        {"\x83\x40", 4, false, "\x83\x40"},      // ァ: trail "@" is no symbol
        {std::string(kA) + "1", 10, true, "1"},  // 9F 31 is no character
        {std::string(kA) + "1", 6, true, kA},
    };
    ExpectNormalized(cases);
}

TEST(NormalizeInputText, MaxCutsBeforeASplitCharacter) {
    const std::string twoA = std::string(kA) + kA;
    EXPECT_EQ(NormalizeInputTextMax(twoA, 6, 3, true), kA);
    // Byte 2 is the trail 0x9F, which a value test would take for a lead byte.
    EXPECT_EQ(NormalizeInputTextMax(twoA, 6, 2, true), kA);
    EXPECT_EQ(NormalizeInputTextMax(twoA, 6, 4, true), twoA);
    EXPECT_EQ(NormalizeInputTextMax(twoA, 6, 1, true), "");
    EXPECT_EQ(NormalizeInputTextMax("ａｂｃ", 2, 2, false), "AB");
}

TEST(NormalizeInputTextSteps, Symbols) {
    const std::string symbols = "!#$%&()*+,./:;<=>?@[\\]^_`{|}~";
    const std::string wide = SymbolsToWide(symbols);
    EXPECT_EQ(wide, "！＃＄％＆（）＊＋，．／：；＜＝＞？＠［￥］＾＿｀｛｜｝￣");
    EXPECT_EQ(SymbolsToWide("\\~ "), "\x81\x8F\x81\x50\x81\x40");  // ￥ ￣ and the wide blank
    EXPECT_EQ(WideAlnumSymbolsToNarrow(wide), symbols);
    EXPECT_EQ(WideAlnumToNarrow(wide), wide);
    EXPECT_EQ(SymbolsDropWideBlank(symbols + " a"),
              "\x81\x40"
              "a");
    // The double quote, the apostrophe and the hyphen are not among the symbols.
    EXPECT_EQ(SymbolsToWide("\"'-"), "\"'-");
    EXPECT_EQ(SymbolsDropWideBlank("\"'-"), "\"'-");
    // The wide blank is not narrowed.
    EXPECT_EQ(WideAlnumSymbolsToNarrow("\x81\x40"), "\x81\x40");
}

TEST(NormalizeInputTextSteps, WideAlnum) {
    EXPECT_EQ(WideAlnumToNarrow("０９ＡＺａｚ"), "09AZaz");
    EXPECT_EQ(WideAlnumToNarrow("ぁ－"), "ぁ－");  // 82 9F and 81 7C stay
}

TEST(NormalizeInputTextSteps, NarrowKanaToWide) {
    const std::pair<const char*, const char*> cases[] = {
        {"ｳﾞｶﾞﾄﾞﾊﾞﾊﾟﾎﾟ", "ヴガドバパポ"},
        {"ｱﾞ", "ア゛"},  // a mark that joins nothing is converted alone
        {"ｻﾟ", "サ\x81\x8B"},
        {"ﾞ", "゛"},
        {"ﾟ", "\x81\x8B"},  // the lone semi-voiced mark becomes the degree sign
        {"ﾊﾞﾟ", "バ\x81\x8B"},
        {"ｰｦｧｨｩｪｫｬｭｮｯ", "ーヲァィゥェォャュョッ"},
        {"｡｢｣､･", "。「」、・"},
        {"ｱｲｳｴｵﾝ", "アイウエオン"},
        {"ｶ", "カ"},  // a kana at the end
        {"aｶ表", "aカ表"},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(NarrowKanaToWide(text), want) << want;
}

TEST(NormalizeInputTextSteps, NonStandardCharacters) {
    const std::pair<const char*, const char*> replaced[] = {
        {"\x87\x40", "(1)"}, {"\x87\x53", "(20)"}, {"\x87\x54", "1"},    {"\x87\x5D", "10"},
        {"\x87\x5F", "mm"},  {"\x87\x6E", "P"},    {"\x87\x75", "m2"},   {"\x87\x80", "\""},
        {"\x87\x84", "TEL"}, {"\x87\x85", "(上)"}, {"\x87\x8F", "昭和"}, {"\xEE\xF8", "10"},
        {"\xFA\x49", "10"},  {"\xFA\x53", "10"},   {"\xFA\x59", "No."},  {"\xFA\x5A", "TEL"},
    };
    for (const auto& [text, want] : replaced) {
        EXPECT_EQ(ReplaceNonStandardChars(text), want) << want;
    }
    EXPECT_EQ(ReplaceNonStandardChars("a\x87\x5E"
                                      "b"),
              "a\x87\x5E"
              "b");  // 875E: no entry

    EXPECT_EQ(DropNonStandardChars("\x85\x40"
                                   "a\x88\x9E"
                                   "b\x88\x9F"),
              "ab\x88\x9F");
    EXPECT_EQ(DropNonStandardChars("\xEA\xA4\xED\x40\xFC\x4B"), "\xEA\xA4");
}

TEST(NormalizeInputTextSteps, ExtractUpperAlnum) {
    EXPECT_EQ(ExtractUpperAlnum("d0pl_001z-2.p21"), "D0PL_001Z2P21");
    EXPECT_EQ(ExtractUpperAlnum(std::string("a") + kHyo + "b"), "AB");
}

}  // namespace
