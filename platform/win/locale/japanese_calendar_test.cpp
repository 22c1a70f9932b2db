#include "platform/win/locale/japanese_calendar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/text/std_regex.h"
#include "platform/text/text.h"

namespace platform::win::locale {
namespace {

std::string Format(int year, int month, int day, std::uint32_t flags, const char* picture) {
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    char out[64] = {};
    const int n = GetDateFormatA(kLocaleJapanese, flags, &date, picture, out, sizeof out);
    return n > 0 ? std::string(out) : std::string("(failed)");
}

std::string Era(int year, int month, int day) {
    return Format(year, month, day, DATE_USE_ALT_CALENDAR, "ggyy");
}

// One segment of glibc's era list: a span of dates and the era year at its start.
struct GlibcSegment {
    std::string name;  // CP932
    int offset;
    int start[3];
    int end[3];  // year 0: open to the future
};

// The era lines of glibc's ja_JP locale source ("direction:offset:start:end:name:format").
std::vector<GlibcSegment> GlibcEras() {
    std::ifstream in("/usr/share/i18n/locales/ja_JP");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<GlibcSegment> segments;
    const std::regex line(R"re("\+:(\d+):(-?\d+)//(\d+)//(\d+):([^:]+):((?:<U[0-9A-F]{4}>)+):)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::u16string name;
        const std::string units = m[6];
        for (std::size_t at = 0; at + 7 <= units.size(); at += 7)
            name += static_cast<char16_t>(std::stoi(units.substr(at + 2, 4), nullptr, 16));
        GlibcSegment segment{text::Utf16ToCp932(name), std::stoi(m[1]), {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])}, {}};
        const std::string end = m[5];
        if (end != "+*" && end != "-*")
            std::sscanf(end.c_str(), "%d//%d//%d", &segment.end[0], &segment.end[1], &segment.end[2]);
        segments.push_back(segment);
    }
    return segments;
}

TEST(JapaneseCalendar, EraBoundariesAgreeWithGlibcsJapaneseLocale) {
    const std::vector<GlibcSegment> segments = GlibcEras();
    ASSERT_GE(segments.size(), 9u) << "the era lines of /usr/share/i18n/locales/ja_JP (package locales)";
    int checked = 0;
    for (const GlibcSegment& s : segments) {
        // glibc's last two segments are the Western years (西暦, 紀元前): no era.
        if (s.start[0] < 1868) continue;
        SCOPED_TRACE(std::to_string(s.start[0]) + "-" + std::to_string(s.start[1]) + "-" + std::to_string(s.start[2]));
        char year[8];
        std::snprintf(year, sizeof year, "%02d", s.offset);
        EXPECT_EQ(Era(s.start[0], s.start[1], s.start[2]), s.name + year);
        const int endYear = s.end[0] != 0 ? s.end[0] : 2100;
        const int endOffset = s.offset + endYear - s.start[0];
        const int endMonth = s.end[0] != 0 ? s.end[1] : 12;
        const int endDay = s.end[0] != 0 ? s.end[2] : 31;
        std::snprintf(year, sizeof year, "%02d", endOffset);
        EXPECT_EQ(Era(endYear, endMonth, endDay), s.name + year);
        ++checked;
    }
    EXPECT_EQ(checked, 9);
    // Before 1873 glibc counts Western years; the Meiji era itself began in 1868.
    EXPECT_EQ(Era(1868, 1, 1), "明治01");
    EXPECT_EQ(Era(1867, 12, 31), "(failed)");
}

TEST(JapaneseCalendar, PicturesOfTheDateFormatter) {
    const struct {
        int y, m, d;
        std::uint32_t flags;
        const char* picture;
        const char* expected;
    } cases[] = {
        {2020, 4, 1, DATE_USE_ALT_CALENDAR, "ggyy'年'MM'月'dd'日'", "令和02年04月01日"},
        {2020, 4, 1, DATE_USE_ALT_CALENDAR, "ggy'年'M'月'd'日'", "令和2年4月1日"},
        {2019, 5, 1, DATE_USE_ALT_CALENDAR, "ggy'年'M'月'd'日'", "令和元年5月1日"},
        {2019, 5, 1, DATE_USE_ALT_CALENDAR, "ggy年", "令和元年"},
        {2019, 5, 1, DATE_USE_ALT_CALENDAR, "ggyy'年'", "令和01年"},
        {2019, 5, 1, DATE_USE_ALT_CALENDAR, "gg y", "令和 1"},
        {2019, 4, 30, DATE_USE_ALT_CALENDAR, "ggy'年'", "平成31年"},
        {1989, 1, 7, DATE_USE_ALT_CALENDAR, nullptr, "昭和 64/01/07"},
        {2024, 2, 29, 0, "yyyy/MM/dd ddd dddd MMMM", "2024/02/29 木 木曜日 2月"},
        {2024, 2, 29, DATE_LONGDATE, nullptr, "2024年2月29日"},
        {2005, 3, 7, 0, "y yy 'it''s' g", "5 05 it's "},
        {2023, 2, 29, 0, "yyyy", "(failed)"},
        {2023, 13, 1, 0, "yyyy", "(failed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture ? c.picture : "(default)");
        EXPECT_EQ(Format(c.y, c.m, c.d, c.flags, c.picture), c.expected);
    }
}

TEST(JapaneseCalendar, RoomAndLength) {
    SYSTEMTIME date{};
    date.wYear = 2020;
    date.wMonth = 4;
    date.wDay = 1;
    EXPECT_EQ(GetDateFormatA(kLocaleUserDefault, DATE_USE_ALT_CALENDAR, &date, "ggy", nullptr, 0), 6);
    char small[5];
    EXPECT_EQ(GetDateFormatA(kLocaleUserDefault, DATE_USE_ALT_CALENDAR, &date, "ggy", small, sizeof small), 0);
    EXPECT_EQ(GetDateFormatA(0x0409, 0, &date, "yyyy", small, sizeof small), 0);
}

int Collect(const char16_t* text, CALID, const char16_t*, std::intptr_t param) {
    reinterpret_cast<std::vector<std::string>*>(param)->push_back(text::Utf16ToCp932(text));
    return 1;
}

TEST(JapaneseCalendar, EnumeratesTheErasNewestFirst) {
    std::vector<std::string> names;
    std::vector<std::string> years;
    ASSERT_TRUE(EnumCalendarInfoExEx(Collect, u"ja-JP", CAL_JAPAN, nullptr, CAL_SERASTRING,
                                     reinterpret_cast<std::intptr_t>(&names)));
    ASSERT_TRUE(EnumCalendarInfoExEx(Collect, u"JA-jp", CAL_JAPAN, nullptr, CAL_IYEAROFFSETRANGE,
                                     reinterpret_cast<std::intptr_t>(&years)));
    EXPECT_EQ(names, (std::vector<std::string>{"令和", "平成", "昭和", "大正", "明治"}));
    EXPECT_EQ(years, (std::vector<std::string>{"2019", "1989", "1926", "1912", "1868"}));
    EXPECT_FALSE(EnumCalendarInfoExEx(Collect, u"en-US", CAL_JAPAN, nullptr, CAL_SERASTRING,
                                      reinterpret_cast<std::intptr_t>(&names)));
    EXPECT_FALSE(EnumCalendarInfoExEx(Collect, u"ja-JP", CAL_GREGORIAN, nullptr, CAL_SERASTRING,
                                      reinterpret_cast<std::intptr_t>(&names)));
}

}  // namespace
}  // namespace platform::win::locale
