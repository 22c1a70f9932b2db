#include "platform/win/locale/locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace platform::win::locale {
namespace {

// Each test starts and ends with the thread's state of a fresh start.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        SetThreadLocale(kLocaleJapanese);
        SetThreadUILanguage(static_cast<std::uint16_t>(kLocaleJapanese));
        SetCLocale(Category::All, "C");
        SetMbcp(932);
    }
};

TEST_F(LocaleTest, AJapaneseSystem) {
    EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0411u);
    EXPECT_EQ(GetACP(), 932);
    EXPECT_EQ(GetOEMCP(), 932);
    EXPECT_EQ(GetThreadLocale(), 0x0411u);
    EXPECT_EQ(GetMbcp(), 932);  // the ANSI code page from the start, as the run time sets it
    EXPECT_STREQ(SetCLocale(Category::All, nullptr), "C");
}

TEST_F(LocaleTest, LocaleInformation) {
    const struct {
        LCID lcid;
        LocaleInfo kind;
        const char* text;  // null: none
    } cases[] = {
        {0x0411, LocaleInfo::AbbreviatedLanguageName, "JPN"},
        {0x0411, LocaleInfo::EnglishLanguageName, "Japanese"},
        {0x0411, LocaleInfo::LocalizedLanguageName, "日本語"},
        {0x0411, LocaleInfo::DefaultAnsiCodePage, "932"},
        {kLocaleUserDefault, LocaleInfo::AbbreviatedLanguageName, "JPN"},
        {kLocaleSystemDefault, LocaleInfo::DefaultAnsiCodePage, "932"},
        {0x0409, LocaleInfo::AbbreviatedLanguageName, "ENU"},
        {0x0409, LocaleInfo::DefaultAnsiCodePage, "1252"},
        {0x0450, LocaleInfo::AbbreviatedLanguageName, "MON"},
        {0x0450, LocaleInfo::DefaultAnsiCodePage, "1251"},
        {0x0419, LocaleInfo::EnglishLanguageName, "Russian"},
        {0x0804, LocaleInfo::DefaultAnsiCodePage, "936"},
        {0x3801, LocaleInfo::DefaultAnsiCodePage, "1256"},
        {0x1234, LocaleInfo::AbbreviatedLanguageName, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> text = GetLocaleInfo(c.lcid, c.kind);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value()) << std::hex << c.lcid;
        } else {
            EXPECT_EQ(text.value_or("(none)"), c.text) << std::hex << c.lcid;
        }
    }
    const std::vector<std::string> locales = EnumSystemLocales();
    ASSERT_FALSE(locales.empty());
    EXPECT_EQ(locales.front(), "00000411");
    EXPECT_THAT(locales, ::testing::Contains("00000450"));
}

TEST_F(LocaleTest, ThreadLocaleAndUiLanguagePerThread) {
    EXPECT_TRUE(SetThreadLocale(0x0409));
    EXPECT_FALSE(SetThreadLocale(0x1234));  // unknown: nothing changes
    EXPECT_EQ(GetThreadLocale(), 0x0409u);
    EXPECT_EQ(SetThreadUILanguage(0x0409), 0x0409);
    EXPECT_EQ(SetThreadUILanguage(0x1234), 0);
    EXPECT_EQ(GetThreadUILanguage(), 0x0409);
    SetCLocale(Category::All, "ENU");
    SetMbcp(kMbcpLocale);

    LCID other = 0;
    int otherMbcp = 0;
    std::string otherName;
    std::thread([&] {
        other = GetThreadLocale();
        otherMbcp = GetMbcp();
        otherName = SetCLocale(Category::All, nullptr);
    }).join();
    EXPECT_EQ(other, 0x0411u);
    EXPECT_EQ(otherMbcp, 932);
    EXPECT_EQ(otherName, "C");
    EXPECT_EQ(GetMbcp(), 1252);
}

TEST_F(LocaleTest, CRunTimeLocaleNames) {
    const struct {
        Category category;
        const char* name;
        const char* result;  // null: refused
    } cases[] = {
        {Category::All, "JPN", "Japanese_Japan.932"},
        {Category::All, "", "Japanese_Japan.932"},
        {Category::All, ".1252", "Japanese_Japan.1252"},  // keeps the language
        {Category::All, "english", "English_United States.1252"},
        {Category::All, ".932", "English_United States.932"},
        {Category::All, "Russian_Russia.1251", "Russian_Russia.1251"},
        {Category::All, "russian_russia", "Russian_Russia.1251"},
        {Category::All, "Klingon", nullptr},
        {Category::All, ".12345", nullptr},
        {Category::All, ".12a", nullptr},
        {Category::All, "Japanese_Japan.437", nullptr},
        {Category::All, "C", "C"},
        {Category::All, ".1251", "Japanese_Japan.1251"},  // from "C": the user default's language
    };
    for (const auto& c : cases) {
        const std::string before = SetCLocale(Category::All, nullptr);
        const char* result = SetCLocale(c.category, c.name);
        if (c.result == nullptr) {
            EXPECT_EQ(result, nullptr) << c.name;
            EXPECT_EQ(SetCLocale(Category::All, nullptr), before) << c.name;
        } else {
            EXPECT_STREQ(result, c.result) << c.name;
        }
    }
}

TEST_F(LocaleTest, CategoriesThatDifferGiveTheCompositeName) {
    SetCLocale(Category::All, "ENU");
    EXPECT_STREQ(SetCLocale(Category::Numeric, "JPN"), "Japanese_Japan.932");
    EXPECT_STREQ(SetCLocale(Category::All, nullptr),
                 "LC_COLLATE=English_United States.1252;LC_CTYPE=English_United States.1252;"
                 "LC_MONETARY=English_United States.1252;LC_NUMERIC=Japanese_Japan.932;"
                 "LC_TIME=English_United States.1252");
    EXPECT_STREQ(SetCLocale(Category::Ctype, nullptr), "English_United States.1252");
}

TEST_F(LocaleTest, MultibyteCodePage) {
    SetCLocale(Category::All, "CHT");
    EXPECT_EQ(SetMbcp(kMbcpLocale), 0);
    EXPECT_EQ(GetMbcp(), 950);
    EXPECT_EQ(SetMbcp(12345), -1);
    EXPECT_EQ(GetMbcp(), 950);
    EXPECT_EQ(SetMbcp(kMbcpAnsi), 0);
    EXPECT_EQ(GetMbcp(), 932);
    SetCLocale(Category::All, "C");
    EXPECT_EQ(SetMbcp(kMbcpLocale), 0);
    EXPECT_EQ(GetMbcp(), 0);  // single-byte text
    EXPECT_FALSE(IsMbcsLeadByte(0x81));
}

TEST_F(LocaleTest, LeadBytesByCodePage) {
    const struct {
        int codePage;
        unsigned char byte;
        bool lead;
    } cases[] = {
        {932, 0x81, true},   {932, 0x9F, true}, {932, 0xA1, false}, {932, 0xDF, false},
        {932, 0xE0, true},   {932, 0xFC, true}, {932, 0xFD, false}, {932, 0x5C, false},
        {936, 0x81, true},   {936, 0xFE, true}, {949, 0xA1, true},  {950, 0x80, false},
        {1252, 0x81, false}, {0, 0x81, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLeadByteOf(c.codePage, c.byte), c.lead) << c.codePage << " " << int(c.byte);
    EXPECT_TRUE(IsMbcsLeadByte(0x95));  // the thread's page, 932
}

}  // namespace
}  // namespace platform::win::locale
