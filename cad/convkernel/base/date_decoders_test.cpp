#include "cad/convkernel/base/date_decoders.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "cad/convkernel/base/angle_date_text.h"
#include "cad/convkernel/base/number_set.h"

namespace {

TEST(DateDecoders, TheRegistryAsksTheFiveDecodersInOrder) {
    const auto& list = *GetDateDecoderList();
    ASSERT_EQ(list.GetCount(), 5);
    const std::type_info* expected[] = {&typeid(CZuCvWarekiDateDecoder), &typeid(CZuCvADDateDecoder),
                                        &typeid(CZuCvSlashDateDecoder), &typeid(CZuCvDotDateDecoder),
                                        &typeid(CZuCvHyphenDateDecoder)};
    int i = 0;
    for (POSITION p = list.GetHeadPosition(); p != nullptr; ++i) EXPECT_EQ(typeid(*list.GetNext(p)), *expected[i]) << i;
}

TEST(DateDecoders, DecodesEveryNotation) {
    const struct {
        const char* text;
        int decoded;
        int year, month, day;
        int style;
        int zeroFill;
    } cases[] = {
        {"令和2年4月1日", 1, 2020, 4, 1, 1, 0},
        {"令和元年5月1日", 1, 2019, 5, 1, 1, 0},
        {"平成31年04月30日", 1, 2019, 4, 30, 1, 1},
        {"昭和64年1月7日", 1, 1989, 1, 7, 1, 0},
        {"明治1年1月1日", 1, 1868, 1, 1, 1, 0},
        {"2020年4月1日", 1, 2020, 4, 1, 2, 0},
        {"2020年4月01日", 1, 2020, 4, 1, 2, 1},
        {"2020/04/01", 1, 2020, 4, 1, 3, 1},
        {"2020/4/1", 1, 2020, 4, 1, 3, 0},
        {"2020.4.1", 1, 2020, 4, 1, 4, 0},
        {"2020-4-1", 1, 2020, 4, 1, 0, 0},
        {"2020-04-1", 1, 2020, 4, 1, 0, 1},
        {"/4/1", 0, 0, 0, 0, 3, 0},         // no year: the slash decoder takes it and fails
        {"2020年4月", 0, 0, 0, 0, 2, 0},   // no 日
        {"2020年4月日", 0, 0, 0, 0, 2, 0},  // an empty day
        {"20200401", 0, 0, 0, 0, -1, 0},
        {"", 0, 0, 0, 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ZuCvDateRecord date{-1, -1, -1};
        EXPECT_EQ(DecodeDateText(c.text, &date), c.decoded);
        if (c.decoded) {
            EXPECT_EQ(date.year, c.year);
            EXPECT_EQ(date.month, c.month);
            EXPECT_EQ(date.day, c.day);
        } else {
            EXPECT_EQ(date.year, -1);
        }
        EXPECT_EQ(GetDateTextStyle(c.text), c.style);
        EXPECT_EQ(IsDateTextZeroFill(c.text), c.zeroFill);
    }
}

TEST(DateDecoders, EraNames) {
    EXPECT_EQ(HasDateTextEraName("令和2年4月1日"), 1);
    EXPECT_EQ(HasDateTextEraName("2020年4月1日"), 0);
    EXPECT_STREQ(ReplaceDateTextEraName("令和2年（令和）", "R"), "R2年（R）");
    EXPECT_STREQ(ReplaceDateTextEraName("2020年", "R"), "2020年");
    // The era list is the system's: newest first, 令和 from 2019.
    CZuCvEraInfo eras;
    CStringArray names, years;
    ASSERT_NE(eras.GetEraAllInfo(names, years), 0);
    ASSERT_EQ(names.GetSize(), 5);
    EXPECT_STREQ(names.GetAt(0), "令和");
    EXPECT_STREQ(years.GetAt(0), "2019");
    EXPECT_STREQ(names.GetAt(4), "明治");
    EXPECT_STREQ(eras.GetNewestEra(), "令和");
}

TEST(DateDecoders, MonthLengths) {
    const struct {
        int year, month, days;
    } cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2024, 2, 29}, {2023, 2, 28}, {2023, 4, 30},
                 {2023, 12, 31}, {2023, 13, 0}, {2023, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(GetMaxDay(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(DateTexts, FullWidthAndBlanksAreFolded) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(DecodeZuCvYMD("令和　２年 ４月１日", y, m, d), 1);
    EXPECT_EQ(y, 2020);
    EXPECT_EQ(m, 4);
    EXPECT_EQ(d, 1);
    y = -7;
    EXPECT_EQ(DecodeZuCvYMD("２０２０年４月", y, m, d), 0);
    EXPECT_EQ(y, -7);
    EXPECT_EQ(GetZuCvDateStyle("２０２０／０４／０１"), 3);
    EXPECT_EQ(GetZuCvDateStrNumFigure("２０２０／０４／０１"), 1);
    EXPECT_EQ(GetZuCvDateStrNumFigure("２０２０／４／１"), 0);

    EXPECT_EQ(GetZuCvDateStrFullHalf("令和２年４月１日"), 1);
    EXPECT_EQ(GetZuCvDateStrFullHalf("令和2年4月1日"), 0);
    EXPECT_EQ(GetZuCvDateStrFullHalf("２０２０/4/1"), 1);
    EXPECT_EQ(GetZuCvDateStrFullHalf("年月日"), 0);
    EXPECT_EQ(GetZuCvDateStrFullHalf("１２３"), 0);  // no date
}

TEST(DateTexts, EraDatesOfTheCalendar) {
    const struct {
        int y, m, d, padding;
        const char* expected;
    } cases[] = {
        {2020, 4, 1, 1, "令和02年04月01日"}, {2020, 4, 1, 0, "令和2年4月1日"},
        {2019, 5, 1, 0, "令和元年5月1日"},   {2019, 4, 30, 0, "平成31年4月30日"},
        {1989, 1, 7, 1, "昭和64年01月07日"},
        // Before the first era, and no date at all: the newest era with the year "##".
        {1867, 12, 31, 0, "令和##年12月31日"}, {2023, 2, 30, 1, "令和##年02月30日"}, {1867, 1, 2, 1, "令和##年01月02日"},
    };
    for (const auto& c : cases) EXPECT_STREQ(GetWarekiString(c.y, c.m, c.d, c.padding), c.expected) << c.expected;
    // What it writes, the decoders read back.
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(DecodeZuCvYMD(GetWarekiString(2019, 5, 1, 0), y, m, d), 1);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20190501);
}

TEST(NumberSets, SetsByNumber) {
    CZuCvNumberSetList list;
    const POSITION five = list.AddData(5, 1);
    const POSITION seven = list.AddData(7, 2);
    EXPECT_EQ(list.AddData(5, 3), five);
    ASSERT_EQ(list.GetCount(), 2);
    POSITION p = list.GetHeadPosition();
    CZuCvNumberSet* first = list.GetNext(p);
    EXPECT_EQ(first->GetNo(), 5);
    ASSERT_EQ(first->GetSize(), 2);
    EXPECT_EQ(first->GetInt(1), 3);
    EXPECT_EQ(first->Find(3), 1);
    EXPECT_EQ(first->Find(9), -1);
    EXPECT_EQ(list.GetNext(p)->GetNo(), 7);
    EXPECT_EQ(list.Find(7), seven);
    EXPECT_EQ(list.Find(5, seven), nullptr);  // searching from after the only set of 5
    EXPECT_EQ(CZuCvNumberSet().GetNo(), -1);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(NumberSets, BoundedSearch) {
    CIntArray values;
    values.Add(4);
    values.Add(8);
    values.Add(8);
    EXPECT_EQ(values.Find(8), 1);
    EXPECT_EQ(values.Find(8, 2, 2), 2);
    EXPECT_EQ(values.Find(4, 2, 1), -1);
    EXPECT_EQ(values.Find(4, 0, 3), 0);                           // found before the bad index
    EXPECT_THROW(values.Find(9, 0, 3), CInvalidArgException);  // the last index is outside
}

}  // namespace
