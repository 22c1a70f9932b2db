/*
 * Parses, trims and reformats numbers inside CP932 texts. The shared scanner ForEachChar steps by
 * whole characters, so a trail byte is not mistaken for a single-byte character. The value
 * extractors work in stages: DeletePrifixNumStr cuts the text down to its first digit, TrimPrefix
 * or TrimPrefixAngle moves digit runs measured by GetCountStrLoopNum and the permitted marks into
 * a result, and DeleteLastPeriod drops a dangling period. Full-width forms come from the string
 * table by id, in the order the replacement loops count on. Nothing is remembered between calls;
 * in-place functions work on the CString passed in.
 */
#include "cad/convkernel/base/string_helpers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "cad/convkernel/base/zucv_consts.h"
#include "platform/text/text.h"

namespace text = platform::text;

namespace {

// Searched with strchr, which also finds the terminator, so the lookups rule out '\0' first;
// otherwise a NUL byte would pass as a number character.
constexpr char kNumberChars[] = "0123456789.,";
constexpr char kNumberSignChars[] = "0123456789.+-";
constexpr unsigned kFirstWideDigitId = 16019;  // "０"; 16028 is "９"

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsNumberChar(char c) {
    return c != '\0' && std::strchr(kNumberChars, c) != nullptr;
}
// "０" (82 4F) to "９" (82 58).
bool IsWideDigitAt(std::string_view s, std::size_t i) {
    // The bound is tested first, so a lone lead byte at the end is not read past. The casts matter
    // where char is signed: 0x82 would compare as a negative number.
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x82 &&
           static_cast<unsigned char>(s[i + 1]) >= 0x4F && static_cast<unsigned char>(s[i + 1]) <= 0x58;
}
// i may be at most s.size(), since substr throws beyond it; a remainder shorter than part compares
// unequal.
bool StartsWith(std::string_view s, std::size_t i, std::string_view part) {
    return s.substr(i, part.size()) == part;
}

// The first 511 bytes of the text, terminated.
std::string Head511(const char* text) {
    if (text == nullptr) return {};
    return std::string(text, strnlen(text, 511));
}

// The character boundaries of the text: each start offset, then its length.
template <class F>
void ForEachChar(std::string_view s, F&& f) {
    // A false result of f ends the walk, which lets the searches below stop at their first hit. An
    // empty text makes no call.
    for (std::size_t i = 0; i < s.size(); i = text::CharNext(s, i))
        if (!f(i, text::CharNext(s, i) - i)) return;
}

// The start of the last single-byte character run of the text that `member` accepts.
template <class F>
std::size_t StartOfTrailingRun(std::string_view s, F&& member) {
    // Scans forward because a CP932 byte seen from the end may be a trail byte. For "12a34" with
    // digits accepted, start is 0, the "a" ends that run, and start becomes 3. A text that ends
    // outside a run gives its length, so the caller removes nothing.
    std::size_t start = 0;
    bool inRun = false;
    ForEachChar(s, [&](std::size_t i, std::size_t n) {
        const bool hit = n == 1 && member(s[i]);
        if (hit && !inRun) start = i;
        inRun = hit;
        return true;
    });
    return inRun ? start : s.size();
}

// The end of the last character that `member` accepts (0 when none does).
template <class F>
std::size_t EndOfLastMember(std::string_view s, F&& member) {
    std::size_t end = 0;
    ForEachChar(s, [&](std::size_t i, std::size_t n) {
        if (n == 1 && member(s[i])) end = i + 1;
        return true;
    });
    return end;
}

// i must be the start of a character inside the text, because s[i] is read without a bounds check.
bool IsPeriodAt(std::string_view s, std::size_t i) {
    return s[i] == '.' || StartsWith(s, i, "．");
}
bool IsCommaAt(std::string_view s, std::size_t i) {
    return s[i] == ',' || StartsWith(s, i, "，");
}

// The text of the first character at offset i.
std::string_view CharAt(std::string_view s, std::size_t i) {
    return s.substr(i, text::CharNext(s, i) - i);
}

// True when the character is one of the characters of the set text.
bool IsOneOf(std::string_view character, std::string_view set) {
    bool found = false;
    // Stopping at the first match matters: the next step would overwrite found. An empty set makes
    // no step and leaves it false.
    ForEachChar(set, [&](std::size_t i, std::size_t n) {
        found = set.substr(i, n) == character;
        return !found;
    });
    return found;
}

}  // namespace

int StrToIntA(const char* text, int base) {
    const std::string head = Head511(text);
    errno = 0;
    // Where long has 64 bits the value may lie outside int, and the cast alone would keep just its
    // low bits; the clamps turn 99999999999 into 2147483647.
    const long value = std::strtol(head.c_str(), nullptr, base);
    // A long of 32 bits saturates at its range.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double StrToFloat(const char* text) {
    const std::string head = Head511(text);
    return std::strtod(head.c_str(), nullptr);
}

CString IntToStr(int value, int radix, int count) {
    if (radix < 2 || radix > 36) radix = 10;
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string digits;
    const bool negative = radix == 10 && value < 0;
    // Negating in unsigned arithmetic also works for INT_MIN, whose positive counterpart does not
    // fit an int: the result is 2147483648.
    std::uint32_t v = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    // The body runs at least once, so 0 becomes "0" and not an empty text.
    do {
        digits.insert(digits.begin(), kDigits[v % static_cast<std::uint32_t>(radix)]);
        v /= static_cast<std::uint32_t>(radix);
    } while (v != 0);
    if (negative) digits.insert(digits.begin(), '-');
    if (count > 0) {
        const std::size_t n = static_cast<std::size_t>(count);
        if (radix != 10 && digits.size() < n) digits.insert(0, n - digits.size(), '0');
        // The cut is made at the front and a minus sign counts as a character: -123 with count 2
        // gives "23".
        if (digits.size() > n) digits.erase(0, digits.size() - n);
    }
    return CString(std::move(digits));
}

CString FloatToStr(double value) {
    CString s;
    s.Format("%f", value);
    return s;
}

// Five groups make 35 bits, so the top three bits of the first group are shifted out of the
// unsigned value. The groups 0, 0, 0, 7, 104 give 7 * 128 + 104 = 1000.
int nFrom128(const CString& text, int offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 5; ++i)
        value = (value << 7) + (static_cast<unsigned char>(text.GetAt(offset + i)) & 0x7Fu);
    return static_cast<int>(value);
}

double dFrom128(const CString& text, int offset) {
    return nFrom128(text, offset) / 1000.0;
}

int IsNumberStr(const char* text, const char* extra) {
    const std::string_view s = text != nullptr ? text : "";
    const std::string_view more = extra != nullptr ? extra : "";
    if (s.empty()) return 0;
    bool all = true;
    ForEachChar(s, [&](std::size_t i, std::size_t n) {
        // A double-byte character fails on n == 1 before `more` is consulted, so full-width
        // characters in it have no effect.
        all = n == 1 && (IsAsciiDigit(s[i]) || IsOneOf(s.substr(i, 1), more));
        return all;
    });
    return all ? 1 : 0;
}

CString MakeSpace(int count) {
    return CString(' ', count);
}

void DeleteWhiteSpace(CString& text) {
    text.Remove(' ');
    text.Remove('\t');
    text.Replace("　", "");
}

int ReplaceSpecialCR(CString& text) {
    // The hex escape ends at "_", which is no hex digit, so the pattern is the two bytes ESC and
    // "_".
    text.Replace("\x1B_", "\r\n");
    return 1;
}

int ReplaceWideToHalfStr(CString& text) {
    int replaced = 0;
    for (unsigned d = 0; d < 10; ++d) {
        const char half[2] = {static_cast<char>('0' + d), '\0'};
        replaced += text.Replace(ZuCvString(kFirstWideDigitId + d), half);
    }
    return replaced;
}

int ReplaceWideToHalfStrEx(CString& text) {
    int replaced = ReplaceWideToHalfStr(text);
    // "＋", "－", "．", "，" (16018 down to 16015).
    const char* kHalf[] = {"+", "-", ".", ","};
    // The order of kHalf must follow the descending ids; i = 0 pairs 16018 with "+".
    for (unsigned i = 0; i < 4; ++i) replaced += text.Replace(ZuCvString(16018 - i), kHalf[i]);
    return replaced;
}

int SetSeparateStr(CString& text) {
    const int dot = text.Find('.');
    const int n = dot >= 0 ? dot : text.GetLength();
    const int s = n > 0 && text.GetLength() > 0 && text.GetAt(0) == '-' ? 1 : 0;
    int inserted = 0;
    // Works from right to left, so the places still to come are not shifted by the commas already
    // put in. For "1234567.89" n is 7: commas go in at 4 and then at 1. The 4 in the condition
    // demands a digit left of the comma, and s keeps one from following the minus: "-123" gives 4
    // - 1 - 4 < 0.
    for (int k = 0; n - s - 3 * k - 4 >= 0; ++k) {
        text.Insert(n - 3 * k - 3, ',');
        ++inserted;
    }
    return inserted;
}

// Reading bytes is enough here: the run holds single-byte characters alone and stops at the first
// lead byte, so no trail byte is reached.
int DeleteNumLeft(CString& text) {
    int n = 0;
    while (n < text.GetLength() && IsNumberChar(text.GetAt(n))) ++n;
    text.Delete(0, n);
    return n;
}

int DeleteNumRight(CString& text) {
    const std::string& s = text.str();
    const std::size_t start = StartOfTrailingRun(s, IsNumberChar);
    // Counted before the cut, because s may refer to the text's own storage.
    const int removed = static_cast<int>(s.size() - start);
    text.Truncate(static_cast<int>(start));
    return removed;
}

int DeleteUnNumLeft(CString& text) {
    const std::string& s = text.str();
    // Stays at the full length when there is no number character, and the whole text is then
    // deleted.
    std::size_t first = s.size();
    ForEachChar(s, [&](std::size_t i, std::size_t n) {
        if (n == 1 && IsNumberChar(s[i])) {
            first = i;
            return false;
        }
        return true;
    });
    text.Delete(0, static_cast<int>(first));
    return static_cast<int>(first);
}

int DeleteUnNumRight(CString& text) {
    const std::string& s = text.str();
    const std::size_t end = EndOfLastMember(s, IsNumberChar);
    const int removed = static_cast<int>(s.size() - end);
    text.Truncate(static_cast<int>(end));
    return removed;
}

int ExtractNumOperator(CString& text) {
    std::string kept;
    // Bytes can be read one by one because the set lies below 0x40, where CP932 trail bytes begin.
    // The comma is not in the set, so "1,234" becomes "1234".
    for (char c : text.str())
        if (c != '\0' && std::strchr(kNumberSignChars, c) != nullptr) kept += c;
    if (!kept.empty() && kept[0] == '.') kept.erase(0, 1);
    text = CString(std::move(kept));
    return text.GetLength();
}

void DeleteLastPeriod(CString& text) {
    const std::string& s = text.str();
    if (s.empty() || s.back() != '.') return;
    // The last byte is a character of its own: "." cannot be a trail byte.
    const std::string_view before(s.data(), s.size() - 1);
    bool period = false;
    // Stops at the first earlier period, so "1.2." keeps its last one while "1." becomes "1".
    ForEachChar(before, [&](std::size_t i, std::size_t) {
        period = IsPeriodAt(before, i);
        return !period;
    });
    if (!period) text.Truncate(text.GetLength() - 1);
}

// The sign counts even without a digit after it: "-" gives 1 and "－" gives 2. An ASCII digit adds
// one byte and a full-width digit two, so the result can be used directly as a substring length.
int GetCountStrLoopNum(const char* text) {
    const std::string_view s = text != nullptr ? text : "";
    std::size_t i = 0;
    if (StartsWith(s, 0, "-"))
        i = 1;
    else if (StartsWith(s, 0, "－"))
        i = 2;
    while (i < s.size()) {
        if (IsAsciiDigit(s[i]) && text::CharLength(s, i) == 1)
            i += 1;
        else if (IsWideDigitAt(s, i))
            i += 2;
        else
            break;
    }
    return static_cast<int>(i);
}

int IsValidSeparate(const char* text) {
    const std::string_view s = text != nullptr ? text : "";
    std::size_t p = text::FindOnCharacter(s, ",");
    if (p == std::string_view::npos) return 1;
    // For "12,345,678" p is 2 and then 6, and 10 ends the loop. The character at the later places
    // is not compared with a comma; what is checked is the three digits after it.
    for (; p < s.size(); p += 4) {
        if (s.size() - p - 1 < 3) return 0;
        for (std::size_t k = 1; k <= 3; ++k)
            if (!IsAsciiDigit(s[p + k])) return 0;
        // Rejects an overlong group: in "1,2345" the "5" stands where the next separator would be.
        if (p + 4 < s.size() && IsAsciiDigit(s[p + 4])) return 0;
    }
    return 1;
}

int TrimSeparate(CString& text) {
    // All changes go to a copy, so a refused text keeps its full-width characters and commas.
    CString copy = text;
    ReplaceWideToHalfStrEx(copy);
    const int dot = copy.Find('.');
    const CString integer = dot >= 0 ? copy.Left(dot) : copy;
    CString decimals = dot >= 0 ? copy.Mid(dot + 1) : CString();
    // Groups behind the point are counted from the point outward, so the reversed text fits the
    // same check: "234,567" becomes "765,432" and passes, "5,67" becomes "76,5" and fails.
    decimals.MakeReverse();
    if (!IsValidSeparate(integer) || !IsValidSeparate(decimals)) return 0;
    copy.Remove(',');
    text = copy;
    return 1;
}

int DeletePrifixNumStr(CString& text, int withWide, int keepSign) {
    const std::string s = text.str();
    std::size_t from = 0;
    // The first equals sign ends the search even at offset 0, where it leaves from at 0. In
    // "3=-4.5" from is 1, so the "3" is not found as the first digit.
    ForEachChar(s, [&](std::size_t i, std::size_t) {
        if (s[i] == '=' || StartsWith(s, i, "＝")) {
            if (i >= 1) from = i;
            return false;
        }
        return true;
    });
    std::size_t digit = std::string::npos;
    ForEachChar(std::string_view(s).substr(from), [&](std::size_t i, std::size_t n) {
        const std::size_t at = from + i;
        if ((n == 1 && IsAsciiDigit(s[at])) || (withWide && IsWideDigitAt(s, at))) {
            digit = at;
            return false;
        }
        return true;
    });
    if (digit == std::string::npos) {
        text.Empty();
        return 0;
    }
    std::size_t start = digit;
    // The test against from ensures that a character precedes the digit within the searched part,
    // so CharPrev does not step back past the equals sign.
    if (keepSign && start > from) {
        const std::size_t before = text::CharPrev(s, start);
        const std::string_view sign = CharAt(s, before);
        if (sign == "-" || (withWide && sign == "－")) start = before;
    }
    text.Delete(0, static_cast<int>(start));
    return 1;
}

// After the prefix is cut, "1,234.5m" is taken as "1", ",", "234", ".", "5"; the "m" is the last
// character and ends the loop. A second period ends it too, so "-1.2.3" gives "-1.2". Without a
// digit the text is already empty and stays so.
int TrimPrefix(CString& text) {
    DeletePrifixNumStr(text, 1, 1);
    std::string rest = text.str();
    std::string result;
    bool periodAllowed = true;
    for (;;) {
        const std::size_t run = static_cast<std::size_t>(GetCountStrLoopNum(rest.c_str()));
        result += rest.substr(0, run);
        rest.erase(0, run);
        if (rest.empty()) break;
        const std::size_t n = text::CharNext(rest, 0);
        if (n >= rest.size()) break;  // the last character of the text stays out
        // Commas are taken without checking their grouping, and full-width ones are kept as they
        // are.
        if (IsCommaAt(rest, 0)) {
        } else if (IsPeriodAt(rest, 0) && periodAllowed) {
            periodAllowed = false;
        } else {
            break;
        }
        result += rest.substr(0, n);
        rest.erase(0, n);
    }
    text = CString(std::move(result));
    DeleteLastPeriod(text);
    return 1;
}

int TrimPrefixAngle(CString& text) {
    DeletePrifixNumStr(text, 1, 0);
    std::string rest = text.str();
    std::string result;
    bool periodAllowed = true;
    // mark counts the angle marks taken so far and selects the set that the next one must belong
    // to, so marks are accepted in their fixed order and the third ends the loop. While mark is 1
    // a period is refused: "45°30.5'" stops after "30".
    for (int mark = 0; mark < 3;) {
        const std::size_t run = static_cast<std::size_t>(GetCountStrLoopNum(rest.c_str()));
        result += rest.substr(0, run);
        rest.erase(0, run);
        if (rest.empty()) break;
        const std::string_view next = CharAt(rest, 0);
        if (IsOneOf(next, ZuCvString(16010 + static_cast<unsigned>(mark)))) {
            ++mark;
        } else if (IsPeriodAt(rest, 0) && periodAllowed && mark != 1) {
            periodAllowed = false;
        } else {
            break;
        }
        // next is a view into rest, so it must be copied before the erase changes those bytes.
        result += next;
        rest.erase(0, next.size());
    }
    text = CString(std::move(result));
    DeleteLastPeriod(text);
    return 1;
}

void AdjustDecimalPoint(CString& a, CString& b, int unitIndex, int withUnit) {
    int u = 0;
    if (withUnit) {
        if (unitIndex < 0 || unitIndex > 2) unitIndex = 0;
        u = GetGlobalStrCls()->GetZUCV_UNITSTR(unitIndex).GetLength();
    }
    // The tail is measured from the point to the end, point included: 2 for "2.5".
    auto tail = [u](const CString& s) {
        const int dot = s.Find('.');
        return dot >= 0 ? s.GetLength() - dot : u;
    };
    const int d = tail(a) - tail(b);
    if (d > 0)
        b += MakeSpace(d);
    else
        a += MakeSpace(-d);
    // With equal tails, filling the shorter text on the left lines the points up. "1" and "2.5"
    // with the unit "m" have tails 1 and 2: "1 " results first, then " 1 ".
    if (a.GetLength() <= b.GetLength())
        a = MakeSpace(b.GetLength() - a.GetLength()) + a;
    else
        b = MakeSpace(a.GetLength() - b.GetLength()) + b;
}

int GetUniqueStr(const CStringList& list, CString& text) {
    for (int n = 0;; ++n) {
        CString candidate = text;
        // Built from the untouched text, so suffixes do not pile up: after "A" and "A(1)" comes
        // "A(2)". The list is finite, so a free number is found.
        if (n > 0) candidate.Format("%s(%d)", text.GetString(), n);
        bool taken = false;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr && !taken;)
            taken = list.GetNext(pos) == candidate;
        if (taken) continue;
        if (n == 0) return 0;
        text = candidate;
        return 1;
    }
}
