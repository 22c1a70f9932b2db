// The display settings' pen-width table checks and the replacement of title-block
// keywords in texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cad/kernel/view/qo_draw_testing.h"
#include "platform/win/system/user_session.h"

namespace {

using cad::kernel::view::testing::DrawTestFig;

TEST(DispPenWidthTable, ValidityAndItsErrorCodes) {
    unsigned long error = 99;
    EXPECT_EQ(CQoViewCtrl::IsValidDspPenWidthTbl(CQoViewCtrl::GetDspPenWidthTbl(), &error), 1);
    EXPECT_EQ(error, 0u);

    DspPenWidth table[16];
    std::memcpy(table, CQoViewCtrl::GetDspPenWidthTbl(), sizeof table);
    table[1].dMaxWidth = table[0].dMaxWidth;  // the second entry in use repeats the first
    EXPECT_EQ(CQoViewCtrl::IsValidDspPenWidthTbl(table, &error), 0);
    EXPECT_EQ(error, 3u);
    table[1].dMaxWidth = 0.1;  // narrower than the one before it
    EXPECT_EQ(CQoViewCtrl::IsValidDspPenWidthTbl(table, &error), 0);
    EXPECT_EQ(error, 3u);

    for (DspPenWidth& e : table) e.bUse = 0;
    table[6].bUse = 1;
    EXPECT_EQ(CQoViewCtrl::IsValidDspPenWidthTbl(table, &error), 0);
    EXPECT_EQ(error, 2u);
    // The last entry in use is free: a catch-all of width 0 after wider ones is valid.
    table[2] = {1, 1, 0.5};
    table[6] = {4, 1, 0.0};
    EXPECT_EQ(CQoViewCtrl::IsValidDspPenWidthTbl(table, &error), 1);
    EXPECT_EQ(CQoViewCtrl::IsValidDspPenWidthTbl(nullptr, &error), 0);
    EXPECT_EQ(error, 1u);
    EXPECT_EQ(CQoViewCtrl::SetDspPenWidthTbl(nullptr), 0);
}

TEST(Keywords, TableEntriesAndTheEndEntry) {
    const char* keyword = nullptr;
    const char* label = nullptr;
    EXPECT_EQ(CQoViewCtrl::GetKeyword(0, &keyword, &label), 2);
    EXPECT_STREQ(keyword, "M%");
    EXPECT_STREQ(label, "図面名称");
    EXPECT_EQ(CQoViewCtrl::GetKeyword(19, &keyword, &label), 6);
    EXPECT_STREQ(keyword, "TODAY%");
    EXPECT_STREQ(label, "現在日");
    EXPECT_EQ(CQoViewCtrl::GetKeyword(30, &keyword, &label), 3);
    EXPECT_STREQ(keyword, "FD%");
    EXPECT_STREQ(label, "フォルダ名");
    EXPECT_EQ(CQoViewCtrl::GetKeyword(31, &keyword, &label), 0);
    EXPECT_EQ(keyword, nullptr);
    keyword = "untouched";
    EXPECT_EQ(CQoViewCtrl::GetKeyword(32, &keyword, &label), -1);
    EXPECT_EQ(CQoViewCtrl::GetKeyword(-1, &keyword, &label), -1);
    EXPECT_STREQ(keyword, "untouched");
}

class KeywordReplacement : public ::testing::Test {
protected:
    void SetUp() override {
        FigInfo& info = *fig.figInt.RefFigInfo();
        std::strcpy(info.FigrName, "平面図");
        std::strcpy(info.FigrNumber, "A-12");
        std::strcpy(info.Designer, "設計者");
        std::strcpy(info.Note[0], "備考その一");
        info.Note[2][0] = 0;
        info.ScaleNumerator = 1;
        info.ScaleDenominator = 50;
        info.Unit = 1.0;
        info.AccessLog[0].Time = {2009, 3, 4, 5, 10, 20, 30, 0};
        info.AccessLog[1].Time = {2024, 11, 1, 25, 8, 9, 10, 0};
        fig.SetPath("C:\\zu\\表.sfc");
    }
    std::string Replace(const char* text, int keep = 1, double unit = 0.0, int* count = nullptr) {
        CString out;
        const int n = CQoViewCtrl::ReplaceKeyword(text, &out, &fig, keep, unit);
        if (count != nullptr) *count = n;
        return out.str();
    }
    DrawTestFig fig;
};

TEST_F(KeywordReplacement, KeywordsTakeTheFiguresValues) {
    struct Case {
        const char* text;
        int keep;
        double unit;
        const char* want;
        int count;
    };
    const Case cases[] = {
        {"No.%U%", 1, 0, "No.A-12", 1},
        {"100%", 1, 0, "100%", 0},
        {"表示 No.5", 1, 0, "表示 No.5", 0},  // no keyword at all
        {"%%M%", 1, 0, "%平面図", 1},
        {"%M% / %D% / %R1%", 1, 0, "平面図 / 設計者 / 備考その一", 3},
        {"[%R3%]", 1, 0, "[%R3%]", 1},  // no value: kept on screen
        {"[%R3%]", 0, 0, "[]", 1},      // and dropped on paper
        {"%CDATE%", 1, 0, "2009/03/05", 1},
        {"%CL%", 1, 0, "2009年3月5日", 1},
        {"%CY%-%CM%-%CD%", 1, 0, "2009-3-5", 3},
        {"%UDATE% %ES% %EL%", 1, 0, "2024/11/25 2024/11/25 2024年11月25日", 3},
        {"1/%SD% (%SN%)", 1, 0, "1/50 (1)", 2},
        {"%UNIT%", 1, -100, "%UNIT%", 1},
        {"%UNIT%", 0, -100, "%UNIT%", 1},
        {"%UNIT%", 1, 0, "mm", 1},
        {"%UNIT%", 1, 1000, "m", 1},
        {"%UNIT%", 1, 2.5, "%UNIT%", 1},
        {"%UNIT%", 0, 2.5, "", 1},
        // The folder's separator and the file name's last character share the byte 0x5C.
        {"%FD%|%FN%|%F%", 1, 0, "C:\\zu\\|表|表.sfc", 3},
        {"%X% 50%", 1, 0, "%X% 50%", 0},
    };
    for (const Case& c : cases) {
        int count = -1;
        EXPECT_EQ(Replace(c.text, c.keep, c.unit, &count), c.want) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

// A UTF-16 text holds no narrow keyword: it comes back whole, zero bytes and all, up to
// and with its zero unit.
TEST_F(KeywordReplacement, AWideTextComesBackWhole) {
    const char wide[] = "\xFF\xFE" "%\0" "M\0" "%\0" "\0\0";
    int count = -1;
    EXPECT_EQ(Replace(wide, 1, 0, &count), std::string(wide, sizeof wide - 1));
    EXPECT_EQ(count, 0);
}

TEST_F(KeywordReplacement, MissingDatesAndPathsHaveNoValue) {
    FigInfo& info = *fig.figInt.RefFigInfo();
    info.AccessLog[0].Time = {2009, 0, 0, 5, 0, 0, 0, 0};
    info.AccessLog[1].Time = {};
    EXPECT_EQ(Replace("%CY%/%CM%/%CD%"), "2009/%CM%/5");
    EXPECT_EQ(Replace("%CDATE%"), "2009/00/05");  // only the year is needed
    EXPECT_EQ(Replace("%CS%|%CL%", 0), "|");      // these need the whole date
    EXPECT_EQ(Replace("%UDATE%", 0), "");
    fig.SetPath("");
    EXPECT_EQ(Replace("%F%|%FN%|%FD%"), "%F%|%FN%|%FD%");
    EXPECT_EQ(Replace("%F%|%FN%|%FD%", 0), "||");
    fig.SetPath("C:\\a\\pack.zip|inner.sfc");
    EXPECT_EQ(Replace("%F%"), "inner.sfc");
}

// The current date and time take fixed forms, never the C library's locale.
TEST_F(KeywordReplacement, TodayAndTimeHaveFixedForms) {
    auto forms = [](const platform::win::SYSTEMTIME& t) {
        char text[64];
        std::snprintf(text, sizeof text, "%d/%02d/%02d %02d:%02d:%02d %d-%d-%d", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond, t.wYear, t.wMonth, t.wDay);
        return std::string(text);
    };
    platform::win::SYSTEMTIME before{}, after{};
    platform::win::GetLocalTime(&before);
    const std::string got = Replace("%TODAY% %NT% %NY%-%NM%-%ND%");
    platform::win::GetLocalTime(&after);
    EXPECT_TRUE(got == forms(before) || got == forms(after)) << got;
}

int g_hookCalls = 0;
int CountingHook(const char* text, CString* out, CQoFig*, int, double) {
    ++g_hookCalls;
    *out = CString("hooked:") + text;
    return 7;
}

TEST_F(KeywordReplacement, AHostHookReplacesTheWholeReplacement) {
    CString out;
    CQoViewCtrl::SetReplaceKeywordFunc(CountingHook);
    EXPECT_EQ(CQoViewCtrl::ReplaceKeyword("%M%", &out, &fig, 1, 0), 7);
    EXPECT_EQ(out.str(), "hooked:%M%");
    EXPECT_EQ(g_hookCalls, 1);
    // The kernel's own function set as the hook is not called through itself.
    CQoViewCtrl::SetReplaceKeywordFunc(&CQoViewCtrl::ReplaceKeyword);
    EXPECT_EQ(CQoViewCtrl::ReplaceKeyword("%M%", &out, &fig, 1, 0), 1);
    EXPECT_EQ(out.str(), "平面図");
    CQoViewCtrl::SetReplaceKeywordFunc(nullptr);
    // Without a figure the text stays as it is.
    EXPECT_EQ(CQoViewCtrl::ReplaceKeyword("%M%", &out, nullptr, 1, 0), 0);
    EXPECT_EQ(out.str(), "%M%");
}

}  // namespace
