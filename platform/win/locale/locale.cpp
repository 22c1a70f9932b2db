#include "platform/win/locale/locale.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/text/text.h"

namespace platform::win::locale {
namespace {

struct Locale {
    LCID lcid;
    const char* abbreviation;  // LOCALE_SABBREVLANGNAME
    const char* english;       // LOCALE_SENGLANGUAGE
    const char* localized;     // LOCALE_SLANGUAGE of a Japanese UI
    int ansiCodePage;
    const char* cLanguage;  // the language and country of the C run time's locale names
    const char* cCountry;
};

// Japanese first: it is the user default. The C run time's names are those of its
// English language and country names.
constexpr Locale kLocales[] = {
    {0x0411, "JPN", "Japanese", "日本語", 932, "Japanese", "Japan"},
    {0x0409, "ENU", "English", "英語 (米国)", 1252, "English", "United States"},
    {0x041E, "THA", "Thai", "タイ語", 874, "Thai", "Thailand"},
    {0x0804, "CHS", "Chinese", "中国語 (中華人民共和国)", 936, "Chinese (Simplified)",
     "People's Republic of China"},
    {0x0412, "KOR", "Korean", "韓国語", 949, "Korean", "Korea"},
    {0x0404, "CHT", "Chinese", "中国語 (台湾)", 950, "Chinese (Traditional)", "Taiwan"},
    {0x0415, "PLK", "Polish", "ポーランド語", 1250, "Polish", "Poland"},
    {0x0419, "RUS", "Russian", "ロシア語", 1251, "Russian", "Russia"},
    {0x0450, "MON", "Mongolian", "モンゴル語", 1251, "Mongolian", "Mongolia"},
    {0x0408, "ELL", "Greek", "ギリシャ語", 1253, "Greek", "Greece"},
    {0x041F, "TRK", "Turkish", "トルコ語", 1254, "Turkish", "Turkey"},
    {0x040D, "HEB", "Hebrew", "ヘブライ語", 1255, "Hebrew", "Israel"},
    {0x3801, "ARU", "Arabic", "アラビア語 (アラブ首長国連邦)", 1256, "Arabic", "U.A.E."},
    {0x0425, "ETI", "Estonian", "エストニア語", 1257, "Estonian", "Estonia"},
    {0x042A, "VIT", "Vietnamese", "ベトナム語", 1258, "Vietnamese", "Viet Nam"},
    {0x0407, "DEU", "German", "ドイツ語 (ドイツ)", 1252, "German", "Germany"},
    {0x040C, "FRA", "French", "フランス語 (フランス)", 1252, "French", "France"},
};

const Locale& UserDefault() {
    return kLocales[0];
}

const Locale* FindLocale(LCID lcid) {
    if (lcid == kLocaleNeutral || lcid == kLocaleUserDefault || lcid == kLocaleSystemDefault)
        return &UserDefault();
    for (const Locale& l : kLocales)
        if (l.lcid == lcid) return &l;
    return nullptr;
}

bool KnownCodePage(int codePage) {
    for (const Locale& l : kLocales)
        if (l.ansiCodePage == codePage) return true;
    return false;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return text::CompareIgnoreAsciiCase(a, b) == 0;
}

std::string CName(const Locale& l, int codePage) {
    return std::string(l.cLanguage) + "_" + l.cCountry + "." + std::to_string(codePage);
}

// The code page of a C locale name: the number after its first ".", 0 for "C".
int CodePageOfName(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return 0;
    int cp = 0;
    std::from_chars(name.data() + dot + 1, name.data() + name.size(), cp);
    return cp;
}

// The locale whose "Language_Country" starts the name.
const Locale* LocaleOfName(std::string_view name) {
    const std::string_view head = name.substr(0, name.find('.'));
    for (const Locale& l : kLocales) {
        const std::string lc = std::string(l.cLanguage) + "_" + l.cCountry;
        if (EqualsIgnoreCase(head, lc)) return &l;
    }
    return nullptr;
}

constexpr int kCategoryCount = 6;  // All and the five categories 1 to 5
constexpr std::array<const char*, kCategoryCount> kCategoryNames = {
    "LC_ALL", "LC_COLLATE", "LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME"};

struct ThreadState {
    LCID threadLocale = kLocaleJapanese;
    std::uint16_t uiLanguage = static_cast<std::uint16_t>(kLocaleJapanese);
    std::array<std::string, kCategoryCount> names{"C", "C", "C", "C", "C", "C"};  // [0] unused
    std::string answer;  // the text that SetCLocale last returned
    int mbcp = 932;
};

ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

// The full name that a setlocale argument stands for, or "" when it stands for none.
std::string ResolveName(const ThreadState& s, std::string_view name) {
    if (name == "C") return "C";
    if (name.empty()) return CName(UserDefault(), UserDefault().ansiCodePage);
    if (name.front() == '.') {
        int cp = 0;
        const auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), cp);
        if (ec != std::errc() || end != name.data() + name.size() || !KnownCodePage(cp)) return {};
        const Locale* current = LocaleOfName(s.names[static_cast<int>(Category::Ctype)]);
        return CName(current != nullptr ? *current : UserDefault(), cp);
    }
    for (const Locale& l : kLocales)
        if (EqualsIgnoreCase(name, l.abbreviation) || EqualsIgnoreCase(name, l.english))
            return CName(l, l.ansiCodePage);
    if (const Locale* l = LocaleOfName(name)) {
        const bool hasCodePage = name.find('.') != std::string_view::npos;
        const int cp = hasCodePage ? CodePageOfName(name) : l->ansiCodePage;
        if (!KnownCodePage(cp)) return {};
        return CName(*l, cp);
    }
    return {};
}

const char* QueryName(ThreadState& s, Category category) {
    if (category != Category::All) return s.names[static_cast<int>(category)].c_str();
    bool same = true;
    for (int c = 2; c < kCategoryCount; ++c) same = same && s.names[c] == s.names[1];
    if (same) {
        s.answer = s.names[1];
    } else {
        s.answer.clear();
        for (int c = 1; c < kCategoryCount; ++c) {
            if (c > 1) s.answer += ';';
            s.answer += kCategoryNames[c];
            s.answer += '=';
            s.answer += s.names[c];
        }
    }
    return s.answer.c_str();
}

}  // namespace

LCID GetUserDefaultLCID() {
    return UserDefault().lcid;
}
LCID GetSystemDefaultLCID() {
    return UserDefault().lcid;
}
int GetACP() {
    return 932;
}
int GetOEMCP() {
    return 932;
}

LCID GetThreadLocale() {
    return State().threadLocale;
}

bool SetThreadLocale(LCID lcid) {
    const Locale* l = FindLocale(lcid);
    if (l == nullptr) return false;
    State().threadLocale = l->lcid;
    return true;
}

std::uint16_t GetThreadUILanguage() {
    return State().uiLanguage;
}

std::uint16_t SetThreadUILanguage(std::uint16_t language) {
    const Locale* l = FindLocale(language);
    if (l == nullptr) return 0;
    State().uiLanguage = static_cast<std::uint16_t>(l->lcid);
    return State().uiLanguage;
}

std::optional<std::string> GetLocaleInfo(LCID lcid, LocaleInfo kind) {
    const Locale* l = FindLocale(lcid);
    if (l == nullptr) return std::nullopt;
    switch (kind) {
        case LocaleInfo::LocalizedLanguageName:
            return std::string(l->localized);
        case LocaleInfo::AbbreviatedLanguageName:
            return std::string(l->abbreviation);
        case LocaleInfo::EnglishLanguageName:
            return std::string(l->english);
        case LocaleInfo::DefaultAnsiCodePage:
            return std::to_string(l->ansiCodePage);
    }
    return std::nullopt;
}

std::vector<std::string> EnumSystemLocales() {
    std::vector<std::string> out;
    out.reserve(std::size(kLocales));
    for (const Locale& l : kLocales) {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(l.lcid));
        out.emplace_back(hex);
    }
    return out;
}

const char* SetCLocale(Category category, const char* name) {
    ThreadState& s = State();
    const int c = static_cast<int>(category);
    if (c < 0 || c >= kCategoryCount) return nullptr;
    if (name == nullptr) return QueryName(s, category);
    const std::string full = ResolveName(s, name);
    if (full.empty()) return nullptr;
    if (category == Category::All) {
        for (int i = 1; i < kCategoryCount; ++i) s.names[i] = full;
    } else {
        s.names[c] = full;
    }
    return QueryName(s, category);
}

int GetMbcp() {
    return State().mbcp;
}

int SetMbcp(int codePage) {
    ThreadState& s = State();
    if (codePage == kMbcpLocale) {
        s.mbcp = CodePageOfName(s.names[static_cast<int>(Category::Ctype)]);
        return 0;
    }
    if (codePage == kMbcpAnsi) codePage = GetACP();
    if (codePage != 0 && !KnownCodePage(codePage)) return -1;
    s.mbcp = codePage;
    return 0;
}

bool IsLeadByteOf(int codePage, unsigned char byte) {
    switch (codePage) {
        case 932:
            return text::IsLeadByte(byte);
        case 936:
        case 949:
        case 950:
            return byte >= 0x81 && byte <= 0xFE;
        default:
            return false;
    }
}

bool IsTrailByteOf(int codePage, unsigned char byte) {
    if (byte < 0x40 || byte == 0x7F) return false;
    return codePage == 932 ? byte <= 0xFC : byte <= 0xFE;
}

}  // namespace platform::win::locale
