/*
 * Walks byte and wide text one character at a time to convert, split, match, scan, copy, compare
 * and search it, and approximates numbers by fractions in a separate search. The byte functions
 * that step by characters take the thread's code page at the start of a call, and their positions
 * stay on character boundaries because each walk begins on one. Tokens, wildcards and scanning are
 * templates shared by both text types through a small traits struct. The converter pairs two
 * tables by entry index, so their order matters. Nothing is remembered between calls.
 */
#include "cad/kernel/util/text_utils.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

#include "cad/kernel/util/han_zen.h"
#include "platform/win/locale/locale.h"

namespace {

// The byte classes of the thread's multibyte code page, taken once per call.
class Mbcs {
public:
    // The code page is read here once, so one call classifies all its bytes by the same page. An
    // object kept across a change of page would go on using the old one.
    Mbcs() : codePage_(platform::win::locale::GetMbcp()) {}

    bool IsLead(unsigned char b) const { return platform::win::locale::IsLeadByteOf(codePage_, b); }
    bool IsTrail(unsigned char b) const {
        return platform::win::locale::IsTrailByteOf(codePage_, b);
    }
    // Bytes of the character at s[i]: 2 for a lead byte followed by a byte, else 1.
    size_t Length(std::string_view s, size_t i) const {
        // A lead byte that ends the text counts as 1, so adding the length never moves past
        // s.size(). The second byte is not tested for being a valid trail byte. i must be below
        // s.size().
        return IsLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    }

private:
    int codePage_;
};

// Where the character c (1 or 2 bytes) first occurs in s as a whole character.
size_t FindChar(const Mbcs& mb, std::string_view s, std::string_view c) {
    // The length test keeps a one-byte c from matching the first half of a double-byte character.
    // On page 932 the bytes 95 5C are one step, so a search for 5C does not stop at the second.
    for (size_t i = 0; i < s.size(); i += mb.Length(s, i))
        if (s.compare(i, c.size(), c) == 0 && mb.Length(s, i) == c.size()) return i;
    return std::string_view::npos;
}

// Where the text first occurs in s, starting at a character.
size_t FindText(const Mbcs& mb, std::string_view s, std::string_view text) {
    if (text.empty()) return 0;
    for (size_t i = 0; i < s.size(); i += mb.Length(s, i))
        if (s.compare(i, text.size(), text) == 0) return i;
    return std::string_view::npos;
}

// The code of the character at s[i] as the C run time's _mbsnextc gives it.
int CharCode(const Mbcs& mb, std::string_view s, size_t i) {
    if (i >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte goes high and the trail byte low: 95 5C gives 0x955C.
    if (mb.Length(s, i) == 2) return b << 8 | static_cast<unsigned char>(s[i + 1]);
    return b;
}

// The number in the base of the entry, read from at most `digits` characters of s (all of
// them consumed); reading stops at the first character that is not a digit of the base.
unsigned ReadNumber(std::string_view s, size_t& pos, std::uint32_t flags, unsigned digits) {
    const unsigned base = (flags & kSpecalHex) ? 16 : (flags & kSpecalDecimal) ? 10 : 8;
    const size_t end = std::min(s.size(), pos + digits);
    unsigned value = 0;
    bool reading = true;
    for (size_t i = pos; i < end && reading; ++i) {
        const char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            d = base;
        // Characters that are no digit at all were given d = base, so they stop the reading here
        // just as an 8 does in octal.
        if (d >= base)
            reading = false;
        else
            value = value * base + d;
    }
    // The position moves over the full width even when reading stopped early: "4G" with two
    // hexadecimal digits gives 4 and swallows the G. A shorter text limits the width, so pos stays
    // within s.
    pos = end;
    return value;
}

bool IsNumeric(const SpecalCharEntry& e) {
    return (e.flags & (kSpecalHex | kSpecalDecimal | kSpecalOctal)) != 0;
}

// A number read for an entry without a text of its own: its low byte, then its second.
void AppendNumberBytes(std::string& out, unsigned value) {
    // Zero bytes are left out, so a number cannot put a terminator into the text. 0x41 gives one
    // byte, 0x1FF gives FF and then 01, and 0 gives nothing. Bits above the low 16 are dropped.
    if ((value & 0xFF) != 0) out += static_cast<char>(value & 0xFF);
    if (((value >> 8) & 0xFF) != 0) out += static_cast<char>((value >> 8) & 0xFF);
}

// The digit count of the entry is a minimum width filled with zeros: 10 in two hexadecimal digits
// becomes 0A, while 300 in two decimal digits stays 300.
void AppendNumberText(std::string& out, unsigned value, const SpecalCharEntry& e) {
    char digits[32];
    const char* format = (e.flags & kSpecalHex)       ? "%0*X"
                         : (e.flags & kSpecalDecimal) ? "%0*u"
                                                      : "%0*o";
    std::snprintf(digits, sizeof digits, format, static_cast<int>(e.digits), value);
    out += digits;
}

// The counterpart is looked up by position; a table shorter than its partner gives null instead of
// a read past its end.
const SpecalCharEntry* EntryAt(const SpecalChar* table, size_t index) {
    return table != nullptr && index < table->count ? &table->entries[index] : nullptr;
}

// An empty text adds nothing, not even the escape character. That is how the escape "0"
// disappears.
void AppendReplacement(std::string& out, const SpecalChar* to, const SpecalCharEntry* e) {
    if (e == nullptr || e->text[0] == '\0') return;
    if (to->escape != 0) out += static_cast<char>(to->escape);
    out += e->text;
}

// The kernel's pair of tables: escapes and the characters they stand for.
constexpr SpecalCharEntry kEscapeEntries[] = {
    {"a", 0, 0},          {"b", 0, 0}, {"f", 0, 0}, {"n", 0, 0},  {"r", 0, 0},
    {"t", 0, 0},          {"v", 0, 0}, {"0", 0, 0}, {"\\", 0, 0}, {"o", kSpecalOctal, 3},
    {"x", kSpecalHex, 2},
};
// Each entry stands at the index of its partner above, so a change to one table needs the same
// change in the other and in both counts. The empty texts hold the places of "0", "o" and "x";
// they are skipped when this table is the source, so no character is turned into a numeric escape.
constexpr SpecalCharEntry kControlEntries[] = {
    {"\x07", 0, 0}, {"\x08", 0, 0},        {"\x0C", 0, 0},      {"\x0A", 0, 0},
    {"\x0D", 0, 0}, {"\x09", 0, 0},        {"\x0B", 0, 0},      {"", 0, 0},
    {"\\", 0, 0},   {"", kSpecalOctal, 3}, {"", kSpecalHex, 2},
};
constexpr SpecalChar kEscapeTable = {kSpecalSkipDoubleByte, 0, '\\', 11, kEscapeEntries};
// The escape of 0 sends the converter into its byte-by-byte branch when this table is the source,
// while the backslash of the table above selects the escape search.
constexpr SpecalChar kControlTable = {kSpecalSkipDoubleByte, 0, 0, 11, kControlEntries};

// ---- Shared by the byte and wide forms ----

template <class Char>
struct Units;

// Default construction builds the Mbcs member, so a Units<char> made inside a template carries the
// code page of that call.
template <>
struct Units<char> {
    Mbcs mb;
    size_t Length(std::basic_string_view<char> s, size_t i) const { return mb.Length(s, i); }
    size_t Find(std::basic_string_view<char> s, std::basic_string_view<char> c) const {
        return FindChar(mb, s, c);
    }
    size_t FindRun(std::basic_string_view<char> s, std::basic_string_view<char> run) const {
        return FindText(mb, s, run);
    }
    int Code(std::basic_string_view<char> s, size_t i) const { return CharCode(mb, s, i); }
};

template <>
struct Units<wchar_t> {
    size_t Length(std::basic_string_view<wchar_t>, size_t) const { return 1; }
    size_t Find(std::basic_string_view<wchar_t> s, std::basic_string_view<wchar_t> c) const {
        return s.find(c);
    }
    size_t FindRun(std::basic_string_view<wchar_t> s, std::basic_string_view<wchar_t> run) const {
        return s.find(run);
    }
    int Code(std::basic_string_view<wchar_t> s, size_t i) const {
        return i < s.size() ? static_cast<int>(s[i]) : 0;
    }
};

template <class Char>
const Char* Token(const Char* delimiters, const Char* text, int* length, int quotes) {
    if (text == nullptr) {
        if (length != nullptr) *length = 0;
        return nullptr;
    }
    const Units<Char> u;
    const std::basic_string_view<Char> s(text);
    // A null list means no delimiters. It is replaced by an empty view because the string_view
    // constructor would measure it like any other string.
    const std::basic_string_view<Char> d =
        delimiters != nullptr ? delimiters : std::basic_string_view<Char>();
    const Char quote = static_cast<Char>('"');
    const std::basic_string_view<Char> quoteText(&quote, 1);
    // A quote that is itself a delimiter ends the token, so it must not open a quoted part as
    // well.
    const bool quoteIsDelimiter = u.Find(d, quoteText) != std::basic_string_view<Char>::npos;
    size_t i = 0;
    while (i < s.size()) {
        const size_t n = u.Length(s, i);
        if (u.Find(d, s.substr(i, n)) != std::basic_string_view<Char>::npos) break;
        // With a comma as delimiter, the text "a,b",c is passed over from the first quote to the
        // one at offset 4, and the scan stops at offset 5. The closing quote is sought by whole
        // characters, so a trail byte is not mistaken for it.
        if (quotes && !quoteIsDelimiter && s[i] == quote) {
            size_t j = i + 1;
            while (j < s.size() && s[j] != quote) j += u.Length(s, j);
            i = j < s.size() ? j + 1 : s.size();
            continue;
        }
        i += n;
    }
    if (length != nullptr) *length = static_cast<int>(i);
    return text + i;
}

template <class Char>
int Wildcard(const Char* pattern, const Char* text) {
    // The two views lose their fronts as they match, so the whole state of the comparison is what
    // is left of each.
    const Units<Char> u;
    std::basic_string_view<Char> p = pattern != nullptr ? pattern : std::basic_string_view<Char>();
    std::basic_string_view<Char> t = text != nullptr ? text : std::basic_string_view<Char>();
    const Char star = static_cast<Char>('*');
    const Char any = static_cast<Char>('?');
    while (true) {
        if (!p.empty() && p[0] == any) {
            if (t.empty()) return 1;
            p.remove_prefix(1);
            t.remove_prefix(u.Length(t, 0));
            continue;
        }
        if (!p.empty() && p[0] == star) {
            while (!p.empty() && (p[0] == star || p[0] == any)) p.remove_prefix(1);
            if (p.empty()) return 0;
            size_t runLength = 0;
            while (runLength < p.size() && p[runLength] != star && p[runLength] != any)
                runLength += u.Length(p, runLength);
            runLength = std::min(runLength, p.size());
            const std::basic_string_view<Char> run = p.substr(0, runLength);
            // The first occurrence of the run is final. "*a" against "aba" takes the a at 0,
            // leaves "ba" and ends with 0 - 98 = -98.
            const size_t at = u.FindRun(t, run);
            if (at == std::basic_string_view<Char>::npos) return u.Code(run, 0);
            t.remove_prefix(at + run.size());
            p.remove_prefix(run.size());
            continue;
        }
        const int pc = u.Code(p, 0);
        const int tc = u.Code(t, 0);
        // The end of a view reads as code 0, so text left over gives a negative result and a
        // literal left over in the pattern a positive one.
        if (pc != tc) return pc - tc;
        // Equal codes with an empty pattern mean that both have ended, since neither view contains
        // a zero.
        if (p.empty()) return 0;
        p.remove_prefix(u.Length(p, 0));
        t.remove_prefix(u.Length(t, 0));
    }
}

// The number conversions of the scanner for each character type.
long ToLong(const char* s, char** end) {
    // strtol skips leading white space, line ends included, so a number may follow more than the
    // blanks that the format names.
    return std::strtol(s, end, 10);
}
long ToLong(const wchar_t* s, wchar_t** end) {
    return std::wcstol(s, end, 10);
}
unsigned long ToHex(const char* s, char** end) {
    return std::strtoul(s, end, 16);
}
unsigned long ToHex(const wchar_t* s, wchar_t** end) {
    return std::wcstoul(s, end, 16);
}
double ToDouble(const char* s, char** end) {
    return std::strtod(s, end);
}
double ToDouble(const wchar_t* s, wchar_t** end) {
    return std::wcstod(s, end);
}

template <class Char>
bool IsBlank(Char c) {
    return c == static_cast<Char>(' ') || c == static_cast<Char>('\t');
}

// Format and text advance side by side, and the first mismatch ends the scan with the count so
// far. An argument is taken from the list only once its conversion has succeeded, so the targets
// after a failure keep their values.
template <class Char>
int Scan(const Char* text, const Char* format, std::va_list args) {
    if (text == nullptr || format == nullptr) return -1;
    const Units<Char> u;
    const Char* t = text;
    const Char* f = format;
    int count = 0;
    while (*f != 0) {
        if (IsBlank(*f)) {
            while (IsBlank(*t)) ++t;
            // A blank in the format may match no blank at all, but at the end of the text the scan
            // stops, so in "%d %s" on "5" the string is not touched and the result is 1.
            if (*t == 0) break;
            while (IsBlank(*f)) ++f;
            continue;
        }
        if (*f != static_cast<Char>('%')) {
            if (*t != *f) break;
            ++t;
            ++f;
            continue;
        }
        Char size = 0;  // 'l' or 'h'
        const Char* c = f + 1;
        if (*c == static_cast<Char>('l') || *c == static_cast<Char>('h')) size = *c++;
        const Char kind = *c;
        // A format that ends inside a conversion stops here, before f could move past its zero.
        if (kind == 0) break;
        f = c + 1;
        if (kind == static_cast<Char>('%') && size == 0) {
            if (*t != static_cast<Char>('%')) break;
            ++t;
            continue;
        }
        Char* end = nullptr;
        if (kind == static_cast<Char>('d')) {
            const long v = ToLong(t, &end);
            if (end == t) break;
            if (size == static_cast<Char>('h'))
                *va_arg(args, short*) = static_cast<short>(v);
            else
                *va_arg(args, int*) = static_cast<int>(v);
        } else if (kind == static_cast<Char>('x')) {
            const unsigned long v = ToHex(t, &end);
            if (end == t) break;
            if (size == static_cast<Char>('h'))
                *va_arg(args, unsigned short*) = static_cast<unsigned short>(v);
            else
                *va_arg(args, unsigned*) = static_cast<unsigned>(v);
        } else if (kind == static_cast<Char>('f')) {
            const double v = ToDouble(t, &end);
            if (end == t) break;
            // Plain "%f" passes through float, so 0.1 arrives as about 0.10000000149, while "%lf"
            // keeps the full precision. The size letter must agree with the type of the caller's
            // pointer.
            if (size == static_cast<Char>('h'))
                *va_arg(args, float*) = static_cast<float>(v);
            else if (size == static_cast<Char>('l'))
                *va_arg(args, double*) = v;
            else
                *va_arg(args, double*) = static_cast<double>(static_cast<float>(v));
        } else if (kind == static_cast<Char>('s')) {
            // The token ends at the format character after "s"; a blank or TAB there
            // means either; at the end of the format it takes the rest of the text.
            const Char delimiter = *f;
            // The delimiter is not consumed here; the next round matches it as part of the format.
            // "%s=%d" on "R12=5" copies R12, passes the equals sign, reads 5 and returns 2.
            const std::basic_string_view<Char> rest(t);
            size_t n = 0;
            while (n < rest.size()) {
                const Char ch = rest[n];
                if (delimiter != 0 && (IsBlank(delimiter) ? IsBlank(ch) : ch == delimiter)) break;
                n += u.Length(rest, n);
            }
            n = std::min(n, rest.size());
            Char* out = va_arg(args, Char*);
            std::memcpy(out, t, n * sizeof(Char));
            out[n] = 0;
            // The cast only lets this branch share the assignment to t below; the text is not
            // written through it.
            end = const_cast<Char*>(t + n);
        } else {
            ++count;  // an unknown conversion counts, and takes neither text nor argument
            // Going on to the assignment below would set t to the null that end still holds.
            continue;
        }
        ++count;
        t = end;
    }
    return count >= 1 ? count : -1;
}

}  // namespace

// The escape character of the source table chooses the branch; both look up an entry in from and
// use its index in to. The result is built in a local string and assigned last, so text may point
// into out. The skip flag matters only in the branch without an escape, as the escape search steps
// by whole characters anyway.
int qoStrConvSpecalChar(const SpecalChar* from, const char* text, const SpecalChar* to,
                        CString& out) {
    std::string result;
    if (from == nullptr || to == nullptr || text == nullptr) {
        out = CString(std::move(result));
        return 1;
    }
    const Mbcs mb;
    const std::string_view s(text);
    result.reserve((s.size() / 64 + 1) * 64);
    if (from->escape != 0) {
        const char escape[2] = {static_cast<char>(from->escape), '\0'};
        size_t pos = 0;
        // pos equals s.size() after an escape that ends the text; the search in the empty rest
        // then finds nothing and the break leaves the loop.
        while (pos <= s.size()) {
            const size_t rel = FindChar(mb, s.substr(pos), std::string_view(escape, 1));
            if (rel == std::string_view::npos) {
                result.append(s, pos, std::string_view::npos);
                break;
            }
            result.append(s, pos, rel);
            size_t next = pos + rel + 1;  // after the escape character
            const SpecalCharEntry* match = nullptr;
            size_t index = 0;
            for (; index < from->count; ++index) {
                const SpecalCharEntry& e = from->entries[index];
                const size_t len = std::strlen(e.text);
                // The first matching entry wins, so a text that begins with another entry's text
                // must stand before it in the table. next is at most s.size(), which keeps compare
                // from throwing.
                if (s.compare(next, len, e.text, len) == 0 && next + len <= s.size()) {
                    match = &e;
                    break;
                }
            }
            if (match == nullptr) {  // the escape character is dropped, the next byte stays
                // The byte after the escape is not copied here but searched again from next, so
                // "\q" gives q, and an escape character at the very end gives nothing.
                pos = next;
                continue;
            }
            next += std::strlen(match->text);
            if (IsNumeric(*match)) {
                // A numeric escape yields its bytes without regard to the partner entry: "\x41"
                // and "\o101" both give A.
                AppendNumberBytes(result, ReadNumber(s, next, match->flags, match->digits));
            } else {
                AppendReplacement(result, to, EntryAt(to, index));
            }
            pos = next;
        }
    } else {
        size_t i = 0;
        while (i < s.size()) {
            const auto b = static_cast<unsigned char>(s[i]);
            // Copying the pair before any entry is tried keeps a trail byte 5C from being turned
            // into an escape. Without the flag the two bytes are matched one by one.
            if ((from->flags & kSpecalSkipDoubleByte) && mb.Length(s, i) == 2) {
                result.append(s, i, 2);
                i += 2;
                continue;
            }
            size_t index = 0;
            const SpecalCharEntry* match = nullptr;
            for (; index < from->count; ++index) {
                const SpecalCharEntry& e = from->entries[index];
                const size_t len = std::strlen(e.text);
                // Empty texts must be passed over: one would match at every position, and without
                // a number to read i would stay where it is and the loop would not end.
                if (len != 0 && s.compare(i, len, e.text, len) == 0 && i + len <= s.size()) {
                    match = &e;
                    break;
                }
            }
            if (match == nullptr) {
                result += static_cast<char>(b);
                ++i;
                continue;
            }
            i += std::strlen(match->text);
            unsigned number = 0;
            // The digits are read before the partner is looked up, so they are consumed even when
            // the other table has nothing for this entry.
            if (IsNumeric(*match)) number = ReadNumber(s, i, match->flags, match->digits);
            const SpecalCharEntry* target = EntryAt(to, index);
            // A partner with a text takes precedence, as when LF becomes a backslash and n.
            // Without one, a numeric match falls back to its bytes and a plain match disappears.
            if (target != nullptr && target->text[0] != '\0') {
                AppendReplacement(result, to, target);
                if (IsNumeric(*target)) AppendNumberText(result, number, *target);
            } else if (IsNumeric(*match)) {
                AppendNumberBytes(result, number);
            }
        }
    }
    out = CString(std::move(result));
    return 1;
}

int qoStrConvEscToNorm(const char* text, CString& out) {
    return qoStrConvSpecalChar(&kEscapeTable, text, &kControlTable, out);
}

// Numeric escapes are not restored: "\x41" becomes A in the other direction, and A stays A here.
int qoStrConvNormToEsc(const char* text, CString& out) {
    return qoStrConvSpecalChar(&kControlTable, text, &kEscapeTable, out);
}

const char* qoStrSpSkipp(const char* text) {
    if (text == nullptr) return nullptr;
    while (*text == ' ' || *text == '\t') ++text;
    return *text != '\0' ? text : nullptr;
}

const char* qoStrToken(const char* delimiters, const char* text, int* length, int quotes) {
    return Token(delimiters, text, length, quotes);
}

const wchar_t* qoStrToken(const wchar_t* delimiters, const wchar_t* text, int* length, int quotes) {
    return Token(delimiters, text, length, quotes);
}

int qoStrCompWildcard(const char* pattern, const char* text) {
    return Wildcard(pattern, text);
}

int qoStrCompWildcard(const wchar_t* pattern, const wchar_t* text) {
    return Wildcard(pattern, text);
}

int qoSscanf(const char* text, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = Scan(text, format, args);
    va_end(args);
    return n;
}

int qoSscanf(const wchar_t* text, const wchar_t* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = Scan(text, format, args);
    va_end(args);
    return n;
}

int qoBreakToNull(char* text, const char* separators) {
    if (text == nullptr || separators == nullptr) return 0;
    const Mbcs mb;
    const std::string_view seps(separators);
    int pieces = 1;
    size_t pos = 0;
    while (true) {
        // The view is measured anew from pos to the text's own terminator; the zeros written so
        // far all lie before pos.
        const std::string_view rest(text + pos);
        size_t first = std::string_view::npos;
        size_t firstLength = 1;
        for (size_t k = 0; k < seps.size(); k += mb.Length(seps, k)) {
            const std::string_view sep = seps.substr(k, mb.Length(seps, k));
            const size_t at = FindChar(mb, rest, sep);
            // npos is the largest size_t, so an absent separator loses to one that is found, and
            // the earliest in the text wins whatever the order of the list.
            if (at < first) {
                first = at;
                firstLength = sep.size();
            }
        }
        if (first == std::string_view::npos) break;
        text[pos + first] = '\0';
        pos += first + firstLength;
        // Neighbouring separators give empty pieces: "a,,b" counts 3. An empty text counts 1.
        ++pieces;
    }
    return pieces;
}

int qoNthctype(const char* text, int index) {
    if (text == nullptr || index < 0) return -1;
    const Mbcs mb;
    const std::string_view s(text);
    if (static_cast<size_t>(index) >= s.size()) return -1;
    bool afterLead = false;
    int type = 0;
    // The walk starts at 0 because the kind of a byte depends on those before it: on page 932, 5C
    // is a single byte by itself but a trail byte after 95.
    for (int i = 0; i <= index; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<size_t>(i)]);
        if (afterLead) {
            type = mb.IsTrail(b) ? 2 : -1;
            afterLead = false;
        } else {
            type = mb.IsLead(b) ? 1 : 0;
            afterLead = type == 1;
        }
    }
    return type;
}

char* qoStrncpy(char* destination, const char* source, int size) {
    if (destination == nullptr || size < 1) return destination;
    if (source == nullptr) {
        std::memset(destination, 0, static_cast<size_t>(size));
        return destination;
    }
    std::strncpy(destination, source, static_cast<size_t>(size));
    // strncpy fills the rest with zeros when the source is shorter than size, so any other last
    // byte means that the source did not fit together with its terminator.
    if (destination[size - 1] != '\0') {
        // Cut: a double-byte character that would be split is dropped whole.
        const Mbcs mb;
        bool lastIsTrail = false;
        for (int i = 0; i < size; ++i) {
            if (mb.IsLead(static_cast<unsigned char>(destination[i])) && i + 1 < size) {
                // Set when a pair ends on the last byte, and the zero then goes over its lead
                // byte. On page 932 with size 4, 41 42 95 5C is cut to 41 42, while 41 95 5C 42
                // loses just the 42. A lead byte in the last place is overwritten itself.
                lastIsTrail = i + 1 == size - 1;
                ++i;
            } else {
                lastIsTrail = false;
            }
        }
        destination[size > 1 && lastIsTrail ? size - 2 : size - 1] = '\0';
    }
    return destination;
}

void qoStrncpy(CString& out, const char* source, int length) {
    if (source == nullptr) {
        out.Empty();
        return;
    }
    if (length < 0) length = static_cast<int>(std::strlen(source));
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    // The extra byte is for the terminator, so length counts bytes of text alone.
    qoStrncpy(buffer.data(), source, length + 1);
    buffer.resize(std::strlen(buffer.c_str()));
    // Assigned only after the copy is complete, so source may point into out.
    out = CString(std::move(buffer));
}

int qoStrnicmp(const char* a, const char* b, unsigned n) {
    const Mbcs mb;
    bool aTrail = false;  // the byte of a at k is the second of a double-byte character
    bool bTrail = false;
    for (unsigned k = 0; k < n; ++k) {
        const auto ua = static_cast<unsigned char>(a[k]);
        const auto ub = static_cast<unsigned char>(b[k]);
        // The end of a returns here. If b ends first, its zero differs from the byte of a and the
        // comparison below returns, so neither string is read past its terminator. Both pointers
        // must be valid unless n is 0.
        if (ua == 0) return 0 - static_cast<signed char>(ub);
        // The two results describe the byte at k, so they must be taken before aTrail and bTrail
        // move on to the next byte.
        const bool aDouble = aTrail || mb.IsLead(ua);
        const bool bSingle = !bTrail && !mb.IsLead(ub);
        aTrail = !aTrail && mb.IsLead(ua);
        bTrail = ub != 0 && !bTrail && mb.IsLead(ub);
        char ca = static_cast<char>(ua);
        char cb = static_cast<char>(ub);
        // Only single-byte letters are folded, to upper case; a trail byte with the value of a
        // letter is compared as it is. "ab" against "AC" gives 66 - 67 = -1.
        if (!aDouble) {
            if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
            if (bSingle && cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
        }
        if (ca != cb) return static_cast<signed char>(ca) - static_cast<signed char>(cb);
    }
    return 0;
}

int qoStricmp(const char* a, const char* b) {
    return qoStrnicmp(a, b, static_cast<unsigned>(INT_MAX));
}

int qoStrTailNo(CString& text, int* number) {
    const Mbcs mb;
    const std::string& s = text.str();
    // The byte kinds from the start, so that a digit inside a double-byte character is
    // never taken.
    std::string kinds(s.size(), 's');
    for (size_t i = 0; i < s.size(); i += mb.Length(s, i))
        if (mb.Length(s, i) == 2) kinds[i] = kinds[i + 1] = 'd';
    size_t start = s.size();
    while (start > 0 && kinds[start - 1] == 's' && s[start - 1] >= '0' && s[start - 1] <= '9')
        --start;
    if (start == s.size()) return 0;
    long long value = 0;
    // Clamping after each digit makes a long run give INT_MAX and keeps the product within long
    // long. Leading zeros are lost: "A007" leaves "A" and 7.
    for (size_t i = start; i < s.size(); ++i)
        value = std::min<long long>(value * 10 + (s[i] - '0'), INT_MAX);
    if (number != nullptr) *number = static_cast<int>(value);
    text = CString(s.substr(0, start));
    return 1;
}

int qoFindString(const char* text, const char* pattern, int caseSensitive, int exactWidth,
                 int* matchLength) {
    if (text == nullptr || pattern == nullptr) return -1;
    const Mbcs mb;
    const std::string_view t(text);
    // qoStrnicmp begins without knowledge of earlier bytes, so both pointers must stand at the
    // start of a character.
    auto equal = [caseSensitive](const char* a, const char* b, size_t n) {
        return caseSensitive ? std::memcmp(a, b, n) == 0
                             : qoStrnicmp(a, b, static_cast<unsigned>(n)) == 0;
    };
    if (exactWidth) {
        const std::string_view p(pattern);
        // The second condition lets an empty pattern match an empty text at offset 0.
        for (size_t i = 0; i < t.size() || (i == 0 && p.empty()); i += mb.Length(t, i)) {
            if (t.size() - i < p.size()) break;
            if (equal(t.data() + i, p.data(), p.size())) {
                if (matchLength != nullptr) *matchLength = static_cast<int>(p.size());
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The pattern is converted once, and the double-byte characters of the text are converted one
    // at a time below, so the text itself stays unchanged and its offsets remain valid.
    CString half(pattern);
    qoStrHanToZen(half, 0, 15);
    const std::string& p = half.str();
    for (size_t start = 0; start < t.size(); start += mb.Length(t, start)) {
        size_t k = 0;
        size_t i = start;
        while (k < p.size() && i < t.size()) {
            char piece[3] = {t[i], '\0', '\0'};
            size_t pieceLength = 1;
            const size_t n = mb.Length(t, i);
            if (n == 2) {
                if (qoStrHanCharGet(t.data() + i, 15, piece) == 1) {
                    pieceLength = std::strlen(piece);
                } else {
                    piece[0] = t[i];
                    piece[1] = t[i + 1];
                    pieceLength = 2;
                }
            }
            // The size test comes first because it keeps the comparison inside p when a piece is
            // longer than what is left of the pattern.
            if (k + pieceLength > p.size() || !equal(piece, p.data() + k, pieceLength)) break;
            k += pieceLength;
            i += n;
        }
        if (k == p.size()) {
            // Counted in bytes of the text, not of the pattern: a full-width AB found for the
            // pattern "AB" covers 4 bytes.
            if (matchLength != nullptr) *matchLength = static_cast<int>(i - start);
            return static_cast<int>(start);
        }
    }
    return -1;
}

int FindFraction(double x, int* numerator, int* denominator) {
    // Each looser tolerance starts again from the full interval, and only after the tighter one
    // gave no result.
    for (const double tolerance : {1e-12, 1e-8, 1e-4}) {
        if (!(x >= tolerance)) continue;  // zero, negative, tiny or NaN
        // The bounds are 0/1 and 1/0, the latter standing for infinity, so any positive finite x
        // lies between them. lq is at least 1 throughout, so q below cannot become zero.
        long long lp = 0, lq = 1, rp = 1, rq = 0;
        // A whole number n is reached on the nth step, so this limit also bounds how far large
        // values are followed.
        for (int step = 0; step < 1000001; ++step) {
            // The mediant replaces one bound per step: for 0.75 the values are 1/1, 1/2, 2/3 and
            // then 3/4, which fits. The sums are long long so that they can exceed INT_MAX and be
            // tested.
            const long long p = lp + rp;
            const long long q = lq + rq;
            if (p > INT_MAX || q > INT_MAX) break;  // no int fraction is closer
            const double value = static_cast<double>(p) / static_cast<double>(q);
            if (std::fabs(1.0 - value / x) < tolerance) {
                if (numerator != nullptr) *numerator = static_cast<int>(p);
                if (denominator != nullptr) *denominator = static_cast<int>(q);
                return 1;
            }
            if (value < x) {
                lp = p;
                lq = q;
            } else {
                rp = p;
                rq = q;
            }
        }
    }
    return 0;
}
