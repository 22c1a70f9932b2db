/*
 * Checks the locale lookups, the scoped switches and the font choices against concrete values. The
 * fixture puts the thread's locale, the run time's locale and the multibyte code page into a known
 * Japanese state around each of its tests. The override count, the default LCID and the
 * character-set cache outlive a test, so tests compare counts with a starting value and the
 * default with whatever was set first. The font cases depend on the families that the font list
 * offers.
 */
#include "cad/kernel/util/locale_helper.h"

#include <cstring>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

namespace winlocale = platform::win::locale;
using LCID = CQoLocaleHelper::LCID;

// Every test starts and ends on a thread in its start state.
class LocaleHelperTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Goes straight to the platform instead of through CQoLocaleHelper, so it never sets the
    // default LCID. The multibyte code page is set to 932 after the locale, so GetCurrentCP
    // answers 932 while the locale itself is "C".
    static void Reset() {
        winlocale::SetThreadLocale(winlocale::kLocaleJapanese);
        winlocale::SetCLocale(winlocale::Category::All, "C");
        winlocale::SetMbcp(932);
    }
};

// 1041 and 1066 are answered by the fixed cases and the other real locales by the platform. 0x1234
// stands for an LCID the platform does not know, and "XXX" reaches 0 by way of an LCID of 0.
TEST_F(LocaleHelperTest, CodePagesOfLocales) {
    const struct {
        LCID lcid;
        int codePage;
    } cases[] = {
        {0, 0}, {1041, 932}, {1066, 1258}, {1033, 1252}, {1104, 1251}, {2052, 936}, {0x1234, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CQoLocaleHelper::GetCP(c.lcid), c.codePage) << c.lcid;
    EXPECT_EQ(CQoLocaleHelper::GetCP("JPN"), 932);
    EXPECT_EQ(CQoLocaleHelper::GetCP("XXX"), 0);
}

// Covers every row of the table plus 437 and 65001, which fall through to 0.
TEST_F(LocaleHelperTest, LocalesOfCodePages) {
    const struct {
        int codePage;
        LCID lcid;
    } cases[] = {
        {874, 1054},  {932, 1041},  {936, 2052},  {949, 1042},  {950, 1028},  {1250, 1045},
        {1251, 1104}, {1252, 1033}, {1253, 1032}, {1254, 1055}, {1255, 1037}, {1256, 14337},
        {1257, 1061}, {1258, 1066}, {437, 0},     {65001, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CQoLocaleHelper::GetLCID(c.codePage), c.lcid) << c.codePage;
}

// The row with kind 3 reaches the default branch, and the row with LCID 0 returns before the kind
// is looked at.
TEST_F(LocaleHelperTest, LanguageNames) {
    const struct {
        LCID lcid;
        int kind;
        int result;
        const char* name;
    } cases[] = {
        {1041, 0, 1, "JPN"},    {1041, 1, 1, "Japanese"},
        {1041, 2, 1, "日本語"}, {1104, 0, 1, "MNN"},
        {1033, 0, 1, "ENU"},    {1033, 2, 1, "英語 (米国)"},
        {1041, 3, 0, ""},       {0, 0, 0, ""},
        {0x1234, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // Starts with text in it, so the rows that expect an empty name prove that a failing call
        // clears the old content.
        CString name("old");
        EXPECT_EQ(CQoLocaleHelper::GetName(c.lcid, c.kind, name), c.result)
            << c.lcid << "/" << c.kind;
        EXPECT_EQ(name, c.name) << c.lcid << "/" << c.kind;
    }
    // "MNN" is the kernel's own name for 1104; in small letters it is looked up among
    // the installed locales, which call 1104 "MON".
    EXPECT_EQ(CQoLocaleHelper::GetLCID("MNN"), 1104u);
    // The exact comparison misses, and no installed locale carries the name, so the scan ends with
    // 0.
    EXPECT_EQ(CQoLocaleHelper::GetLCID("mnn"), 0u);
    EXPECT_EQ(CQoLocaleHelper::GetLCID("jpn"), 1041u);
    EXPECT_EQ(CQoLocaleHelper::GetLCID("MON"), 1104u);
    // Null is answered before any string comparison. The cast names the overload for language
    // names.
    EXPECT_EQ(CQoLocaleHelper::GetLCID(static_cast<const char*>(nullptr)), 0u);
}

TEST_F(LocaleHelperTest, ScopeOfAnotherLocale) {
    // The counter belongs to the process, so the checks compare with its value at the start and
    // not with 0.
    const int before = CQoLocaleHelper::GetReleaseCount();
    {
        // The cast matters: a plain 1041 is an int and would pick the constructor for code pages.
        CQoLocaleHelper same(static_cast<LCID>(1041));  // the thread locale already
        EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before);
    }
    {
        // The name resolves to 1033, which differs from the thread's 1041, so this object switches
        // and is counted.
        CQoLocaleHelper english("ENU");
        EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before + 1);
        EXPECT_EQ(CQoLocaleHelper::GetCurrentLCID(), 1033u);
        EXPECT_EQ(winlocale::GetThreadUILanguage(), 1033);
        // A null locale name only queries the category and changes nothing.
        EXPECT_STREQ(winlocale::SetCLocale(winlocale::Category::Ctype, nullptr),
                     "English_United States.1252");
        // Numbers keep the Japanese (full stop) category.
        EXPECT_STREQ(winlocale::SetCLocale(winlocale::Category::Numeric, nullptr),
                     "Japanese_Japan.932");
        EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 1252);
        EXPECT_EQ(CQoLocaleHelper::IsJapan(), 0);
    }
    // The destructor has set 1041 again, and with it the run time's Japanese locale, which brings
    // the code page back to 932.
    EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentLCID(), 1041u);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 932);
    EXPECT_EQ(CQoLocaleHelper::IsJapan(), 1);

    // A copy restores the same locale when it ends and is counted while it lives.
    {
        CQoLocaleHelper english("ENU");
        {
            // The copy carries the saved 1041, so two objects now restore it and the count is two
            // above the start.
            CQoLocaleHelper copy(english);
            EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before + 2);
            // The thread is already on 1033, so this object saves nothing and is not counted until
            // the assignment below gives it 1041 to restore.
            CQoLocaleHelper same(static_cast<LCID>(1033));
            same = english;  // takes over what to restore
            EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before + 3);
            CQoLocaleHelper plain(static_cast<LCID>(1033));
            // The source has nothing saved. The target gives up its 1041 and its count drops out,
            // from three above the start to two.
            same = plain;  // restores nothing any more
            EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before + 2);
        }
        // Of the three inner objects only the copy still had something to restore. It put the
        // thread back to 1041 and left the count, although the outer object is still alive.
        EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before + 1);
        EXPECT_EQ(CQoLocaleHelper::GetCurrentLCID(), 1041u);
    }
    // The outer object asks for 1041 again, which the thread already has. The setter returns
    // early, yet the count still falls.
    EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before);
}

TEST_F(LocaleHelperTest, ScopeOfAnotherCodePage) {
    const int before = CQoLocaleHelper::GetReleaseCount();
    {
        // An int argument selects the code-page constructor. 932 is current already, so nothing is
        // saved or counted.
        CQoLocaleHelper same(932);
        EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before);
    }
    {
        CQoLocaleHelper western(1252);
        EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before + 1);
        EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 1252);
        EXPECT_EQ(CQoLocaleHelper::IsJapan(), 0);
        char text[16];
        // Formatting and parsing both follow the numeric category, which the switch to 1252 puts
        // back to Japanese.
        std::snprintf(text, sizeof text, "%.2f", 1234.5);
        EXPECT_STREQ(text, "1234.50");  // still a full stop
        EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
    }
    EXPECT_EQ(CQoLocaleHelper::GetReleaseCount(), before);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 932);
}

// A code page the run time cannot take leaves everything as it was, the multibyte code
// page above all: it must not fall to that of the old locale ("C": single bytes).
TEST_F(LocaleHelperTest, UnknownCodePageChangesNothing) {
    // The return value is the previous code page whether or not the switch succeeded, so the
    // following checks are needed to see that nothing moved.
    EXPECT_EQ(CQoLocaleHelper::SetCurrentCP(12345), 932);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 932);
    // Still "C", because the non-zero multibyte code page answered every query and the locale name
    // was never needed.
    EXPECT_STREQ(winlocale::SetCLocale(winlocale::Category::All, nullptr), "C");
    // 0 and negative values are turned away before the run time is asked.
    EXPECT_EQ(CQoLocaleHelper::SetCurrentCP(0), 932);
    EXPECT_EQ(CQoLocaleHelper::SetCurrentCP(-5), 932);
}

TEST_F(LocaleHelperTest, CurrentCodePageFromTheLocaleName) {
    // Without a multibyte code page the number of the locale name answers; "C" is first
    // replaced by the user default.
    winlocale::SetMbcp(0);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 932);
    EXPECT_STREQ(winlocale::SetCLocale(winlocale::Category::All, nullptr), "Japanese_Japan.932");
    // The multibyte code page is cleared again after the switch, so that the answer 1251 has to
    // come from the locale's name.
    winlocale::SetCLocale(winlocale::Category::All, "RUS");
    winlocale::SetMbcp(0);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 1251);
}

// An earlier test in the same process may have set the default already, so the expected value is
// read back instead of being assumed to be 1033.
TEST_F(LocaleHelperTest, DefaultLocaleIsTheFirstOneSet) {
    CQoLocaleHelper::SetCurrentLCID(1033);
    const LCID first = CQoLocaleHelper::GetDefaultLCID();
    EXPECT_NE(first, 0u);
    CQoLocaleHelper::SetCurrentLCID(1042);
    // Leaves the thread on 1041, which is the previous value that the final call with 0 has to
    // report.
    CQoLocaleHelper::SetCurrentLCID(1041);
    EXPECT_EQ(CQoLocaleHelper::GetDefaultLCID(), first);
    EXPECT_EQ(CQoLocaleHelper::GetDefaultCP(), CQoLocaleHelper::GetCP(first));
    EXPECT_EQ(CQoLocaleHelper::SetCurrentLCID(0), 1041u);  // 0 changes nothing
}

// The run time moves to English and 1252 while the thread's LCID stays 1041.
TEST_F(LocaleHelperTest, InitThreadLocaleLeavesTheThreadLocale) {
    EXPECT_EQ(CQoLocaleHelper::InitThreadLocale(1033), 0);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentLCID(), 1041u);
    EXPECT_STREQ(winlocale::SetCLocale(winlocale::Category::Ctype, nullptr),
                 "English_United States.1252");
    EXPECT_EQ(winlocale::GetMbcp(), 1252);
    // An LCID without a name skips the run-time switch, so 1252 from the first call remains. The
    // result is 0 either way.
    EXPECT_EQ(CQoLocaleHelper::InitThreadLocale(0x1234), 0);  // unknown: nothing happens
    EXPECT_EQ(winlocale::GetMbcp(), 1252);
}

TEST_F(LocaleHelperTest, SwitchesStayOnTheirThread) {
    LCID seen = 0;
    // The object is built and destroyed inside the new thread. Joining before the checks makes it
    // valid to read the value written there without a lock, and the main thread must still be on
    // 1041 and 932.
    std::thread([&] {
        CQoLocaleHelper korean("KOR");
        seen = CQoLocaleHelper::GetCurrentLCID();
    }).join();
    EXPECT_EQ(seen, 1042u);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentLCID(), 1041u);
    EXPECT_EQ(CQoLocaleHelper::GetCurrentCP(), 932);
}

// The row with code page 0 relies on the multibyte code page 932 that the fixture sets.
TEST_F(LocaleHelperTest, CharacterSetsAndFaces) {
    const struct {
        int codePage;
        int charSet;
        const char* fixed;
        const char* proportional;
    } cases[] = {
        {932, 128, "ＭＳ ゴシック", "ＭＳ Ｐゴシック"},
        {936, 134, "SimSun", "SimSun"},
        {950, 136, "MingLiu", "New MingLiu"},
        {1258, 163, "Courier New", "Arial"},
        {1252, 1, "MS Gothic", "MS Gothic"},
        {0, 128, "ＭＳ ゴシック", "ＭＳ Ｐゴシック"},  // the current code page, 932
    };
    // One call passes a face without "@" and the other passes null. Both must yield the horizontal
    // form.
    for (const auto& c : cases) {
        EXPECT_EQ(CQoLocaleHelper::GetCharSet(c.codePage, nullptr), c.charSet) << c.codePage;
        EXPECT_STREQ(CQoLocaleHelper::GetFixedWidthFont(c.codePage, "Face"), c.fixed) << c.codePage;
        EXPECT_STREQ(CQoLocaleHelper::GetProportionalFont(c.codePage, nullptr), c.proportional)
            << c.codePage;
    }
    // A vertical face asks for the vertical form.
    EXPECT_STREQ(CQoLocaleHelper::GetFixedWidthFont(932, "@Any"), "@ＭＳ ゴシック");
    EXPECT_STREQ(CQoLocaleHelper::GetProportionalFont(932, "@Any"), "@ＭＳ Ｐゴシック");
    // The fallback face is stored without "@", so a vertical request returns it unchanged.
    EXPECT_STREQ(CQoLocaleHelper::GetFixedWidthFont(1252, "@Any"), "MS Gothic");
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(932, "ＭＳ ゴシック"), 128);
    // The row for other code pages has character set 1, so the answer comes without a look at the
    // font list.
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(1252, "Arial"), 1);
    // A face that the font list does not have in the set: 1, and that answer is kept.
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(932, "NoSuchFace"), 1);
    // Differs from the line before only in letter case, so the stored answer serves it.
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(932, "nosuchface"), 1);
    // A Chinese family is found in its own set, also when it serves Japanese too; a family
    // without Chinese is not.
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(936, "Noto Serif CJK SC"), 134);
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(950, "Noto Serif CJK TC"), 136);
    // The same face was asked for under 936 before. The code page is part of the cache key, so 932
    // gets its own check and its own answer.
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(932, "Noto Serif CJK SC"), 128);
    EXPECT_EQ(CQoLocaleHelper::GetCharSet(936, "IPAGothic"), 1);
}

// Needs no fixture, because each call names its code page and none depends on the thread's current
// one.
TEST(LocaleHelper, CreateSubFont) {
    // Starts from ANSI_CHARSET, so finding SHIFTJIS_CHARSET later shows that the set was really
    // changed. The height and weight are unusual enough to show that they were carried over.
    auto description = [](const char* face, BYTE pitch) {
        LOGFONTA lf{};
        lf.lfHeight = -20;
        lf.lfWeight = 700;
        lf.lfCharSet = ANSI_CHARSET;
        lf.lfPitchAndFamily = pitch;
        std::strcpy(lf.lfFaceName, face);
        return lf;
    };
    struct Case {
        const char* face;
        BYTE pitch;
        const char* expected;
    } cases[] = {
        {"ＭＳ 明朝", FIXED_PITCH, "ＭＳ 明朝"},              // has a Japanese family: kept
        {"NoSuchFace", VARIABLE_PITCH, "ＭＳ Ｐゴシック"},   // replaced by the code page's faces
        {"NoSuchFace", FIXED_PITCH, "ＭＳ ゴシック"},
        {"@NoSuchFace", DEFAULT_PITCH, "@ＭＳ ゴシック"},
    };
    // In the last row the pitch is neither variable nor fixed, which leads to the fixed-width
    // face, and the "@" of the missing face carries over to its replacement.
    for (const Case& c : cases) {
        LOGFONTA lf = description(c.face, c.pitch);
        HFONT font = CreateFontIndirectA(&lf);
        HFONT sub = CQoLocaleHelper::CreateSubFont(932, font);
        // Stops the test on null, since the checks below read the font.
        ASSERT_NE(sub, nullptr) << c.face;
        LOGFONTA got{};
        ASSERT_EQ(GetObjectA(sub, sizeof got, &got), static_cast<int>(sizeof got));
        EXPECT_EQ(got.lfCharSet, SHIFTJIS_CHARSET) << c.face;
        EXPECT_STREQ(got.lfFaceName, c.expected) << c.face;
        EXPECT_EQ(got.lfHeight, -20);
        EXPECT_EQ(got.lfWeight, 700);
        // Both fonts belong to the test: CreateSubFont neither takes over the one it is given nor
        // keeps the one it returns.
        DeleteObject(sub);
        DeleteObject(font);
    }
    LOGFONTA lf = description("Arial", VARIABLE_PITCH);
    HFONT font = CreateFontIndirectA(&lf);
    EXPECT_EQ(CQoLocaleHelper::CreateSubFont(0, font), nullptr);
    EXPECT_EQ(CQoLocaleHelper::CreateSubFont(932, nullptr), nullptr);
    DeleteObject(font);
    // The handle was deleted just above, so its description can no longer be read and the result
    // is null.
    EXPECT_EQ(CQoLocaleHelper::CreateSubFont(932, font), nullptr);  // no longer readable
}

}  // namespace
