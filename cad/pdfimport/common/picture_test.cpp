// Date and time formats, number pictures and the sorted index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/datetime.h"
#include "cad/pdfimport/common/locale_testing.h"
#include "cad/pdfimport/common/picture.h"
#include "cad/pdfimport/common/sortidx.h"

namespace {

// The month is 1-based, and the weekday is derived from the date, so weekday tokens in a format
// cannot disagree with the day given.
Ccomtm Time(int year, int month, int day, int hour, int minute, int second) {
    Ccomtm t;
    t.year = year;
    t.mon = month;
    t.mday = day;
    t.hour = hour;
    t.min = minute;
    t.sec = second;
    t.wday = com_getweekday(year, month, day);
    return t;
}

// A row runs through both Format and FormatPicture, so the sample picture is checked against the
// same tokens as the text. A leading 0 pads with zeros and shows as 9s, a leading - pads with a
// blank and shows as Z9: March is "03" under ${0M} and " 3" under ${-M}. A caret takes two hex
// digits, so ^41 is "A".
TEST(DateTimeFormat, TokensPicturesAndFaults) {
    const Ccomtm t = Time(2010, 3, 5, 0, 30, 9);
    struct Case {
        const char* format;
        int result;
        const char* text;
        const char* picture;
    } cases[] = {
        {"${0YYY}/${0M}/${0D}", 0, "2010/03/05", "9999/99/99"},
        {"^41${YYYY}", 0, "A2010", "A" "XXXX"},
        {"${xyz}", 0, "xyz", "xyz"},
        {"${-M}|${YY}|${0S}|${-I}", 0, " 3|10|09|30", "Z9|XX|99|Z9"},
        {"${_def_mons_} ${_DEF_DWL_}", 0, "Mar Friday", "XXX XXXXXXXXX"},
        {"年${0M}月", 0, "年03月", "年99月"},
        // With the era table empty, era tokens give the year and -23.
        {"${ERA}", -23, "2010", "X"},
        {"${0ERA}", -23, "2010", "9"},
        {"${-ERA}", -23, "2010", "Z9"},
        {"${ERAN}", -23, "ERAN", "X"},
    };
    // The text is compared even where -23 is expected, because the era rows still produce output;
    // FormatPicture must return 0 for those rows too.
    for (const Case& c : cases) {
        Cwstring out, picture;
        EXPECT_EQ(com_getdatetime()->Format(&t, c.format, &out), c.result) << c.format;
        EXPECT_STREQ(out.GetStr(), c.text) << c.format;
        EXPECT_EQ(com_getdatetime()->FormatPicture(c.format, &picture), 0);
        EXPECT_STREQ(picture.GetStr(), c.picture) << c.format;
    }
    // A dollar sign without a brace, a brace left open, and a caret with one hex digit.
    for (const char* bad : {"$x", "${open", "^4"}) {
        Cwstring out;
        EXPECT_EQ(com_getdatetime()->Format(&t, bad, &out), -23) << bad;
    }
    // ${H1} counts 0 to 11, so noon gives 0 and 23 gives 11.
    for (auto [hour, expected] : {std::pair{0, "0"}, {12, "0"}, {23, "11"}}) {
        const Ccomtm h = Time(2010, 3, 5, hour, 30, 0);
        Cwstring out;
        com_getdatetime()->Format(&h, "${H1}", &out);
        EXPECT_STREQ(out.GetStr(), expected);
    }
    EXPECT_EQ(com_getweekday(2000, 1, 1), 6);
    EXPECT_EQ(com_getweekday(2010, 3, 5), 5);
    int half = 0;
    // Hour 24 wraps to 0 yet reports the second half of the day; half starts at 0 so that the 1
    // must come from the call.
    EXPECT_EQ(com_hour12(24, &half), 0);
    EXPECT_EQ(half, 1);
    EXPECT_STREQ(com_monthlong(13), "");
    Cwstring now;
    EXPECT_EQ(com_getdatetime()->FormatNowDate(&now), 0);
    EXPECT_STREQ(now.GetStr(), "");
}

struct PictureCase {
    const char* picture;
    const char* value;
    int result;
    const char* text;
};

// The base time is null, so date-time pictures that draw on it need calls of their own. Picture
// and value are printed because a failure inside the loop does not tell which row it came from.
void ExpectPictures(const std::vector<PictureCase>& cases) {
    for (const PictureCase& c : cases) {
        Cwstring out;
        EXPECT_EQ(com_formatpicture(c.value, c.picture, &out, nullptr), c.result) << c.picture << " " << c.value;
        EXPECT_EQ(std::string(out.GetStr()), c.text) << c.picture << " " << c.value;
    }
}

// Suppressed places keep their width: a comma before the first digit turns into the fill, a blank
// for Z, "*" for * and "0" for 9. A run of signs or currency symbols floats, leaving one next to
// the number, as -12 in "----9" gives "  -12". Excess decimals round half up, so 0.005 becomes
// 0.01.
TEST(NumberPictures, NumericLayout) {
    LoadJapaneseLocale();
    // The places after E include the exponent's sign: E99 holds a sign and one digit, so 5e120
    // cannot be laid out and gives -1. A negative value in a picture without a sign place also
    // gives -1, while a badly grouped picture or a value too short for its mask gives -23.
    ExpectPictures({
        {"ZZZ9", "5", 0, "   5"},
        {"ZZZ9", "0", 0, "   0"},
        {"9999", "0", 0, "0000"},
        {"ZZ,ZZ9.99", "1234.5", 0, " 1,234.50"},
        {"ZZ,ZZ9.99", "1234567", -1, ""},
        {"ZZ9.ZZ", "1.5", 0, "  1.5 "},
        {"ZZ9.99", "0.005", 0, "  0.01"},
        {"ZZ9.99", "-1.234", 0, " -1.23"},
        {"----9", "-12", 0, "  -12"},
        {"----9", "12", 0, "   12"},
        {"ZZZ9-", "-12", 0, "  12-"},
        {"ZZZ9-", "12", 0, "  12"},
        {"9999-", "-12", 0, " 012-"},
        {"ZZZ9+", "12", 0, "  12+"},
        {"99,999", "5", 0, "000005"},
        {"**,**9", "12", 0, "****12"},
        {"\\\\\\9", "12", 0, " \\12"},
        {"9999", "-1234", -1, ""},
        {"+999", "12", 0, "+012"},
        {"ZZ9", "1,000", -1, ""},
        {"ZZ9", "12a", -1, ""},
        {"ZZ9", "", 0, ""},
        {"99,9", "5", -23, ""},
        {"9.99E99", "12345", 0, "1.23E+4"},
        {"9.99E99", "-0.00012", -1, ""},
        {"-9.99E99", "-0.00012", 0, "-1.20E-4"},
        {"9.9E999", "1.5-3", 0, "1.5E-03"},
        {"9.9E99", "5e120", -1, ""},
        {"99^-^99", "1234", 0, "12-34"},
        {"99^-^99", "12", -23, ""},
    });
}

TEST(NumberPictures, WidthCentredAndDateTimeForms) {
    LoadJapaneseLocale();
    // Blanks are written only in front. C(8) with "ABC" has five to share and puts three before
    // the text; the wide character fills two of the four columns in r(4).
    ExpectPictures({
        {"X(8)", "ABC", 0, "ABC"},
        {"R(8)", "ABC", 0, "     ABC"},
        {"C(8)", "ABC", 0, "   ABC"},
        {"X(8)", "ABCDEFGHI", -23, ""},
        {"R(8)", "ABCDEFGHI", -23, ""},
        {"C(8)", "ABCDEFGHI", -23, ""},
        {"r(4)", "表", 0, "  表"},
        {"C.ZZ9", "5", 0, " 5"},
    });
    // Parts missing from the value come from the base: "2011.4" supplies year and month, and the
    // day 5 is taken from here.
    const Ccomtm base = Time(2010, 3, 5, 14, 5, 0);
    Cwstring out;
    EXPECT_EQ(com_formatpicture("2011.4", "DT.R(12).${0YYY}/${0M}/${0D}", &out, &base), 0);
    EXPECT_STREQ(out.GetStr(), "  2011/04/05");
    EXPECT_EQ(com_formatpicture("", "DT.X(3).${0YYY}", &out, &base), 0);
    EXPECT_STREQ(out.GetStr(), "2010");

    // A width form repeats its own letter, and a mask keeps its literal text without the carets.
    for (auto [picture, sample] : {std::pair{"X(8)", "XXXXXXXX"}, {"9999", "9999"}, {"99^-^99", "99-99"},
                                   {"C.X(4)", "CXXX"}, {"", ""}}) {
        Cwstring text;
        EXPECT_EQ(com_formatdatetimefield(picture, &text), 0);
        EXPECT_STREQ(text.GetStr(), sample) << picture;
    }
    Cwstring field;
    EXPECT_EQ(com_formatdatetimefield("DT.c(12).${0YYY}.${0M}", &field), 0);
    EXPECT_EQ(std::strlen(field.GetStr()), 12u);
    EXPECT_EQ(std::string(field.GetStr()).substr(0, 3), "ccc");
    EXPECT_EQ(com_formatdatetimefield("DT.x(3).${0YYY}", &field), -23);

    // A result of 0 means no usable width: a prefixed picture, a zero width or too many digits.
    EXPECT_EQ(com_parsefieldwidth("x(12)"), 12);
    EXPECT_EQ(com_parsefieldwidth("C.x(12)"), 0);
    EXPECT_EQ(com_parsefieldwidth("x(0)"), 0);
    EXPECT_EQ(com_parsefieldwidth("x(1234567)"), 0);
    EXPECT_EQ(com_picturevaluelength("ZZ,ZZ9.99"), 8);
    EXPECT_EQ(com_picturewidth("x^a^"), 1024);
    int form = 0, width = 0, decimals = 0, exponent = 0;
    EXPECT_EQ(com_checkpicture("Z,ZZ9.99E999", &form, &width, &decimals, &exponent), 0);
    EXPECT_EQ(form, 3);
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(exponent, 3);
    // A second decimal point, a group not of three digits, and a comma after the point.
    EXPECT_NE(com_checkpicture("9.9.9", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_NE(com_checkpicture("9,99,999", nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_NE(com_checkpicture("9.9,99", nullptr, nullptr, nullptr, nullptr), 0);
}

// The key lies at offset 0, where the index finds it without an accessor; payload tells records
// with equal keys apart.
struct Record {
    char key[8];
    int payload;
};

TEST(SortedIndex, FirstOfEqualKeysAndTreeShape) {
    Record records[] = {{"b", 0}, {"a", 1}, {"b", 2}, {"c", 3}, {"b", 4}, {"d", 5}, {"e", 6}, {"f", 7}};
    Ccomsortidx index;
    com_sortidx_init(&index);
    index.first = records;
    index.stride = sizeof(Record);
    index.count = 8;
    // Asserted, since the lines below read the entries that the build creates.
    ASSERT_EQ(com_sortidx_build(&index, 1), 0);
    EXPECT_EQ(index.root, 7);
    EXPECT_EQ(index.entries[7].left, 3);
    for (const Record& r : records) EXPECT_STREQ(static_cast<const Record*>(com_sortidx_find(&index, r.key))->key, r.key);
    // Key "b" is held by payloads 0, 2 and 4; the earliest in the array must be found.
    EXPECT_EQ(static_cast<const Record*>(com_sortidx_find(&index, "b"))->payload, 0);
    EXPECT_EQ(com_sortidx_find(&index, "bb"), nullptr);
    com_sortidx_free(&index);

    // Keys reached through an accessor, records at any address: here integer keys.
    std::vector<std::int64_t> numbers;
    // 7919 shares no factor with 1000, so the remainders are 0 to 999, each once, in scattered
    // order; the offset pushes the keys beyond 32 bits.
    for (int i = 0; i < 1000; ++i) numbers.push_back((i * 7919) % 1000 + 0x100000000ll);
    com_sortidx_init(&index);
    index.first = numbers.data();
    index.stride = sizeof(std::int64_t);
    index.count = static_cast<std::int32_t>(numbers.size());
    // Compared rather than subtracted, because a 64-bit difference may not fit the int result.
    index.compare = [](const void* a, const void* b, const void*) {
        const auto x = *static_cast<const std::int64_t*>(a), y = *static_cast<const std::int64_t*>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    ASSERT_EQ(com_sortidx_build(&index, 1), 0);
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t key = i + 0x100000000ll;
        const void* found = com_sortidx_find(&index, &key);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*static_cast<const std::int64_t*>(found), key);
    }
    com_sortidx_free(&index);

    com_sortidx_init(&index);
    index.first = records;
    index.stride = sizeof(Record);
    index.count = 8;
    // Rejecting every record still builds successfully, and a search of the empty index returns
    // null.
    index.accept = [](const void*) { return 0; };
    ASSERT_EQ(com_sortidx_build(&index, 0), 0);
    EXPECT_EQ(index.entrycount, 0);
    EXPECT_EQ(com_sortidx_find(&index, "a"), nullptr);
    com_sortidx_free(&index);
}

// "a" and "z" sort before and after the stored key, so the search runs off either end of the tree.
TEST(SortedIndex, SmallIndexes) {
    Record same[] = {{"k", 0}, {"k", 1}, {"k", 2}};
    for (int count = 1; count <= 3; ++count) {
        Ccomsortidx index;
        com_sortidx_init(&index);
        index.first = same;
        index.stride = sizeof(Record);
        index.count = count;
        ASSERT_EQ(com_sortidx_build(&index, 1), 0);
        EXPECT_EQ(static_cast<const Record*>(com_sortidx_find(&index, "k"))->payload, 0) << count;
        EXPECT_EQ(com_sortidx_find(&index, "a"), nullptr);
        EXPECT_EQ(com_sortidx_find(&index, "z"), nullptr);
        com_sortidx_free(&index);
    }
}

}  // namespace
