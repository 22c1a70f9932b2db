// The natural order of file names and the abbreviation of paths for display
// (CQoPathString's static operations).

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/util/path_string.h"
#include "platform/text/text.h"

namespace {

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// ---- The locale comparison of text runs ----
//
// The user's locale is Japanese. Its string comparison with case, non-spacing marks,
// symbols, kana type and width ignored is reproduced by folding each character to a sort
// weight: full-width letters and digits fold to their ASCII forms and half-width katakana
// to full-width ones, hiragana to katakana, voiced and semi-voiced kana to their plain
// kana, lower case to upper case; symbols, punctuation, blanks and combining marks weigh
// nothing. Weights order digits before Latin letters, then other alphabets, then kana in
// syllabary order, then everything else in code page 932 order, the order in which the
// Japanese locale sorts kanji.

enum WeightClass : std::uint32_t {
    kDigit = 1u << 24,
    kLatin = 2u << 24,
    kAlphabet = 3u << 24,
    kKana = 4u << 24,
    kOther = 5u << 24,
};

// Half-width katakana U+FF61-U+FF9F as full-width characters (0: a symbol or a mark).
constexpr char16_t kHalfWidthKana[] = {
    0,      0x300C, 0x300D, 0,      0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0,      0,
};
static_assert(sizeof(kHalfWidthKana) / sizeof(kHalfWidthKana[0]) == 0xFF9F - 0xFF61 + 1);

// The katakana without its voiced or semi-voiced mark.
char16_t PlainKana(char16_t u) {
    if ((u >= 0x30AC && u <= 0x30C2 && u % 2 == 0) || u == 0x30C5 || u == 0x30C7 || u == 0x30C9) {
        return static_cast<char16_t>(u - 1);
    }
    if (u >= 0x30D0 && u <= 0x30DD) {
        const int step = (u - 0x30CF) % 3;
        return static_cast<char16_t>(u - step);
    }
    if (u == 0x30F4) return 0x30A6;
    if (u >= 0x30F7 && u <= 0x30FA) return static_cast<char16_t>(u - 8);
    if (u == 0x30FE) return 0x30FD;
    return u;
}

bool IsSymbol(char16_t u) {
    if (u < 0x80) {
        return !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
    }
    return (u >= 0x80 && u <= 0xBF) || u == 0xD7 || u == 0xF7 || (u >= 0x2000 && u <= 0x2BFF) ||
           (u >= 0x3000 && u <= 0x3004) || (u >= 0x3008 && u <= 0x303F) || u == 0x309B ||
           u == 0x309C || u == 0x30FB || (u >= 0xFE30 && u <= 0xFE4F) ||
           (u >= 0xFFE0 && u <= 0xFFEE);
}

bool IsNonSpacing(char16_t u) {
    return (u >= 0x0300 && u <= 0x036F) || u == 0x3099 || u == 0x309A;
}

// The weight of one character, 0 when it weighs nothing. `code` is its CP932 code.
std::uint32_t WeightOf(char16_t u, std::uint32_t code) {
    if (u >= 0xFF01 && u <= 0xFF5E) u = static_cast<char16_t>(u - 0xFEE0);  // full width
    if (u == 0x3000) u = ' ';
    if (u >= 0xFF61 && u <= 0xFF9F) {
        const char16_t full = kHalfWidthKana[u - 0xFF61];
        if (full == 0) return 0;
        u = full;
    }
    if (u >= 0x3041 && u <= 0x3096) u = static_cast<char16_t>(u + 0x60);  // hiragana
    if (u == 0x309D || u == 0x309E) u = static_cast<char16_t>(u + 0x60);
    if (IsNonSpacing(u) || IsSymbol(u)) return 0;
    if (u >= '0' && u <= '9') return kDigit | u;
    if (u >= 'a' && u <= 'z') u = static_cast<char16_t>(u - 0x20);
    if (u >= 'A' && u <= 'Z') return kLatin | u;
    if (u >= 0x03B1 && u <= 0x03C9) u = u == 0x03C2 ? 0x03A3 : static_cast<char16_t>(u - 0x20);
    if (u >= 0x0430 && u <= 0x044F) u = static_cast<char16_t>(u - 0x20);
    if (u == 0x0451) u = 0x0401;
    if ((u >= 0x00C0 && u <= 0x024F) || (u >= 0x0391 && u <= 0x03A9) ||
        (u >= 0x0401 && u <= 0x042F)) {
        return kAlphabet | u;
    }
    u = PlainKana(u);
    if ((u >= 0x30A1 && u <= 0x30FA) || (u >= 0x30FC && u <= 0x30FF)) return kKana | u;
    return kOther | code;
}

std::vector<std::uint32_t> Weights(std::string_view run) {
    std::vector<std::uint32_t> weights;
    weights.reserve(run.size());
    for (std::size_t i = 0; i < run.size();) {
        const std::size_t n = platform::text::CharLength(run, i);
        const auto first = static_cast<unsigned char>(run[i]);
        std::uint32_t w;
        if (n == 1 && first < 0x80) {
            w = WeightOf(first, first);
        } else {
            const std::u16string u = platform::text::ToUtf16(run.substr(i, n));
            const std::uint32_t code = n == 2 ? (static_cast<std::uint32_t>(first) << 8) |
                                                    static_cast<unsigned char>(run[i + 1])
                                              : first;
            w = u.empty() ? 0 : WeightOf(u[0], code);
        }
        if (w != 0) weights.push_back(w);
        i += n;
    }
    return weights;
}

int CompareInLocale(std::string_view a, std::string_view b) {
    const std::vector<std::uint32_t> wa = Weights(a);
    const std::vector<std::uint32_t> wb = Weights(b);
    const auto order =
        std::lexicographical_compare_three_way(wa.begin(), wa.end(), wb.begin(), wb.end());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The values of two runs of decimal digits compared, however long they are.
int CompareDigitValues(std::string_view a, std::string_view b) {
    while (!a.empty() && a.front() == '0') a.remove_prefix(1);
    while (!b.empty() && b.front() == '0') b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// ---- Abbreviation ----

bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

std::size_t NextSeparator(std::string_view s, std::size_t from) {
    for (std::size_t i = from; i < s.size(); i = platform::text::CharNext(s, i)) {
        if (IsPathSeparator(s[i])) return i;
    }
    return s.size();
}

}  // namespace

int CQoPathString::SortFileToken(const char* s, int digits) {
    const char* end = SortFileToken(s, digits, nullptr);
    return static_cast<int>(end - s);
}

const char* CQoPathString::SortFileToken(const char* s, int digits, int* count) {
    int characters = 0;
    const std::string_view text(s != nullptr ? s : "");
    std::size_t i = 0;
    if (digits != 0) {
        while (i < text.size() && IsAsciiDigit(text[i])) {
            ++i;
            ++characters;
        }
    } else {
        // An ASCII digit is never a trail byte (those are 0x40 and above).
        while (i < text.size() && !IsAsciiDigit(text[i])) {
            i = platform::text::CharNext(text, i);
            ++characters;
        }
    }
    if (count != nullptr) *count = characters;
    return s != nullptr ? s + i : nullptr;
}

int CQoPathString::SortFileCompEx(const char* a, const char* b, int digits) {
    if (*a == '\0' || *b == '\0') {
        return static_cast<int>(static_cast<signed char>(*a)) -
               static_cast<int>(static_cast<signed char>(*b));
    }
    const char* restA = SortFileToken(a, digits, nullptr);
    const char* restB = SortFileToken(b, digits, nullptr);
    const std::string_view runA(a, static_cast<std::size_t>(restA - a));
    const std::string_view runB(b, static_cast<std::size_t>(restB - b));

    if (digits != 0 && !runA.empty() && !runB.empty()) {
        int r = CompareDigitValues(runA, runB);
        if (r != 0) return r;
        r = SortFileCompEx(restA, restB, 0);
        if (r != 0) return r;
        // Equal values: the shorter run's bytes decide, so 007 sorts before 7.
        const std::size_t n = std::min(runA.size(), runB.size());
        r = runA.substr(0, n).compare(runB.substr(0, n));
        if (r != 0) return r < 0 ? -1 : 1;
        // The rests in text mode were compared above and were equal.
        return platform::text::CompareIgnoreAsciiCase(a, b);
    }

    if (runA.empty() != runB.empty()) return runA.empty() ? -1 : 1;
    if (!runA.empty()) {
        // Both runs are text. They are compared whole: cut at their character counts
        // taken as bytes, a run of double-byte characters would be compared over only
        // part of its bytes, and at a split character.
        const int r = CompareInLocale(runA, runB);
        if (r != 0) return r;
    }
    const int r = SortFileCompEx(restA, restB, digits != 0 ? 0 : 1);
    if (r != 0) return r;
    return platform::text::CompareIgnoreAsciiCase(a, b);
}

int CQoPathString::SortFileCompare(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    return SortFileCompEx(a, b, 0);
}

int CQoPathString::GetMinFileName(const CStringArray& names, CString* out) {
    if (names.GetSize() == 0) return -1;
    INT_PTR best = 0;
    for (INT_PTR i = 1; i < names.GetSize(); ++i) {
        if (SortFileCompare(names[i], names[best]) < 0) best = i;
    }
    if (out != nullptr) *out = names[best];
    return static_cast<int>(best);
}

namespace {

// Equal names keep their order, as when the first smallest name is taken out again and
// again; a stable sort gives that order in n log n comparisons.
void SortStable(std::vector<CString>& names) {
    std::stable_sort(names.begin(), names.end(), [](const CString& x, const CString& y) {
        return CQoPathString::SortFileCompare(x, y) < 0;
    });
}

}  // namespace

void CQoPathString::SortFileName(CStringArray* names) {
    if (names == nullptr || names->GetSize() < 2) return;
    std::vector<CString> sorted(names->GetData(), names->GetData() + names->GetSize());
    SortStable(sorted);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        (*names)[static_cast<INT_PTR>(i)] = std::move(sorted[i]);
    }
}

void CQoPathString::SortFileName(CStringList* names) {
    if (names == nullptr || names->GetCount() < 2) return;
    std::vector<CString> sorted;
    sorted.reserve(static_cast<std::size_t>(names->GetCount()));
    for (POSITION pos = names->GetHeadPosition(); pos != nullptr;) {
        sorted.push_back(names->GetNext(pos));
    }
    SortStable(sorted);
    std::size_t i = 0;
    for (POSITION pos = names->GetHeadPosition(); pos != nullptr;) {
        names->GetNext(pos) = std::move(sorted[i++]);
    }
}

void CQoPathString::AbbreviateName(char* path, int maxLength, int withName) {
    if (path == nullptr) return;
    const std::string s(path);
    const auto len = static_cast<long>(s.size());
    if (len <= maxLength) return;

    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < s.size(); i = platform::text::CharNext(s, i)) {
        if (IsPathSeparator(s[i]) || s[i] == ':') nameStart = i + 1;
    }
    const std::string name = s.substr(nameStart);
    const auto nameLength = static_cast<long>(name.size());
    // The result is never longer than the path, so it fits where the path was.
    const auto put = [path](const std::string& text) {
        std::memcpy(path, text.c_str(), text.size() + 1);
    };
    if (maxLength < nameLength) {
        put(withName != 0 ? name : std::string());
        return;
    }

    // The end of the volume: the server and share of a network path, or the drive and
    // its first folder.
    std::size_t cur;
    const std::size_t protocol = s.find("://");
    if (protocol != std::string::npos) {
        cur = s.find('/', protocol + 3);
        if (cur == std::string::npos) cur = s.size();
    } else {
        cur = std::min<std::size_t>(2, s.size());
    }
    if (s.size() >= 2 && IsPathSeparator(s[0]) && s[1] == s[0]) cur = NextSeparator(s, cur);
    if (len - nameLength > 3 && cur < s.size()) {
        cur = NextSeparator(s, platform::text::CharNext(s, cur));
    }
    const auto volumeLength = static_cast<long>(cur);
    if (maxLength < volumeLength + nameLength + 5) {
        put(name);
        return;
    }
    while (cur < s.size() && volumeLength + 4 + static_cast<long>(s.size() - cur) > maxLength) {
        cur = NextSeparator(s, platform::text::CharNext(s, cur));
    }
    const char* ellipsis =
        static_cast<std::size_t>(volumeLength) < s.size() && s[volumeLength] == '/' ? "/..."
                                                                                    : "\\...";
    put(s.substr(0, static_cast<std::size_t>(volumeLength)) + ellipsis + s.substr(cur));
}
