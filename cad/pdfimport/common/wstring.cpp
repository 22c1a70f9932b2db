/*
 * Implements a growable byte string that owns a malloc buffer, followed by free-standing helpers
 * for C strings that mostly accept null pointers. The string keeps a buffer, a length and a
 * capacity that counts the terminator, so the length stays at most capacity - 1. Setting replaces
 * the buffer when it is too small, while appending goes through GrowFor, which keeps the old text.
 * Writing directly takes two steps: GetBuffer gives the room and SetLength then fixes the length.
 * Failures come back as return codes, and failed allocations are also entered in the error record.
 */
#include "cad/pdfimport/common/wstring.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"

namespace {

// The smallest multiple of the step that is greater than n.
long long StepsFor(int step, int n) {
    // Being strictly greater than n leaves room for the terminator: with a step of 16, n = 15
    // gives 16 and n = 16 gives 32. The sum is formed in 64 bits so that it cannot overflow near
    // the largest int.
    return static_cast<long long>(step) * ((static_cast<long long>(n) + step) / step);
}

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Capacities are stored as int, so larger sizes are refused here. Memory comes from malloc because
// buffers change hands through Attach and Detach and are released with free.
char* Allocate(long long size) {
    if (size <= 0 || size > 0x7FFFFFFF) return nullptr;
    return static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
}

}  // namespace

Cwstring::~Cwstring() { std::free(m_buffer); }

// Without a buffer the result is an empty string, not null. The pointer lasts until a call that
// replaces or releases the buffer.
const char* Cwstring::GetText(int* length) const {
    if (length != nullptr) *length = m_buffer != nullptr ? m_length : 0;
    return m_buffer != nullptr ? m_buffer : "";
}

// A NUL in the first byte counts as empty even when the length is greater, which can happen
// because SetN and AppendN accept NUL bytes.
int Cwstring::IsEmpty() const { return m_buffer == nullptr || m_length == 0 || m_buffer[0] == '\0'; }

int Cwstring::ReplaceChars(const char* set, char c) {
    if (set == nullptr) return -1;
    // Writing NUL would cut the text short without changing its length.
    if (c == '\0') return -2;
    for (int i = 0; i < m_length; ++i)
        if (m_buffer[i] != '\0' && std::strchr(set, m_buffer[i]) != nullptr) m_buffer[i] = c;
    return 0;
}

// Compacts the text in place; `kept` never passes i, so no unread byte is overwritten. Removing
// "-" from "a-b-c" leaves "abc" and returns 2.
int Cwstring::RemoveChars(const char* set) {
    if (set == nullptr) return -1;
    int kept = 0, removed = 0;
    for (int i = 0; i < m_length; ++i) {
        if (m_buffer[i] != '\0' && std::strchr(set, m_buffer[i]) != nullptr) {
            ++removed;
            continue;
        }
        m_buffer[kept++] = m_buffer[i];
    }
    if (m_buffer != nullptr) m_buffer[kept] = '\0';
    m_length = kept;
    return removed;
}

// Releases the memory, whereas Empty keeps the buffer for the next text.
void Cwstring::Free() {
    std::free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_length = 0;
}

void Cwstring::Empty() {
    m_length = 0;
    if (m_buffer != nullptr) m_buffer[0] = '\0';
}

// Makes room for n more bytes and a terminator, keeping the text. With a step of 16, capacity 16
// and length 10, adding 6 bytes needs 7 free but finds 6, so the capacity becomes 32. On failure
// the old buffer and its text stay as they were.
bool Cwstring::GrowFor(int n) {
    if (m_buffer != nullptr && static_cast<long long>(m_capacity) - m_length >= static_cast<long long>(n) + 1)
        return true;
    const long long capacity = (m_buffer != nullptr ? m_capacity : 0) + StepsFor(m_growstep, n);
    char* grown = Allocate(capacity);
    if (grown == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return false;
    }
    if (m_buffer != nullptr) std::memcpy(grown, m_buffer, static_cast<std::size_t>(m_length));
    // The copy above leaves out the terminator, so it is written here, also for a first buffer.
    grown[m_buffer != nullptr ? m_length : 0] = '\0';
    if (m_buffer == nullptr) m_length = 0;
    std::free(m_buffer);
    m_buffer = grown;
    m_capacity = static_cast<int>(capacity);
    return true;
}

// Returns the new length. Null empties the string and returns -1; a failed allocation returns -201
// and keeps the old text.
int Cwstring::Set(const char* text) {
    if (text == nullptr) {
        Empty();
        return -1;
    }
    const std::size_t size = std::strlen(text);
    if (size > 0x7FFFFFF0u) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    const int n = static_cast<int>(size);
    if (m_buffer == nullptr || m_capacity < n + 1) {
        const long long capacity = StepsFor(m_growstep, n);
        char* fresh = Allocate(capacity);
        if (fresh == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return -201;
        }
        // The copy is made before the old buffer is freed, and the branch below uses memmove, so
        // `text` may point into this string's own buffer.
        std::memcpy(fresh, text, size + 1);
        std::free(m_buffer);
        m_buffer = fresh;
        m_capacity = static_cast<int>(capacity);
    } else {
        std::memmove(m_buffer, text, size + 1);
    }
    m_length = n;
    return n;
}

// Takes exactly n bytes, NULs included. A failed allocation returns 0, the same value as for n <=
// 0, but leaves the old text and an error record.
int Cwstring::SetN(const char* bytes, int n) {
    if (bytes == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        comerr_addstr("Str", nullptr);
        return -11;
    }
    if (n <= 0) {
        Empty();
        return 0;
    }
    if (m_buffer == nullptr || m_capacity < n + 1) {
        const long long capacity = StepsFor(m_growstep, n);
        char* fresh = Allocate(capacity);
        if (fresh == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return 0;
        }
        std::memcpy(fresh, bytes, static_cast<std::size_t>(n));
        std::free(m_buffer);
        m_buffer = fresh;
        m_capacity = static_cast<int>(capacity);
    } else {
        std::memmove(m_buffer, bytes, static_cast<std::size_t>(n));
    }
    m_buffer[n] = '\0';
    m_length = n;
    return n;
}

int Cwstring::Append(const char* text) {
    if (com_isempty(text)) return 0;
    const std::size_t size = std::strlen(text);
    if (size > 0x7FFFFFF0u) return -1;
    const int n = static_cast<int>(size);
    // Decided before growing, because it also selects the result: 0 when the text fitted, the new
    // length when the buffer had to grow, and -1 on failure.
    const bool fits = m_buffer != nullptr && static_cast<long long>(m_capacity) - m_length >= n + 1;
    if (!fits && !GrowFor(n)) return -1;
    std::memcpy(m_buffer + m_length, text, size + 1);
    m_length += n;
    return fits ? 0 : m_length;
}

// Appends up to the first NUL or n bytes, whichever comes first, and returns the current length
// whether or not something was added.
int Cwstring::AppendMax(const char* text, int n) {
    if (text != nullptr && n > 0) AppendN(text, com_strnlen(text, n));
    return m_length;
}

// Returns the new length, or 0 when n is not positive or growing failed. AppendNumber relies on a
// failure not exceeding the earlier length.
int Cwstring::AppendN(const char* bytes, int n) {
    if (bytes == nullptr) return -1;
    if (n <= 0) return 0;
    if (!GrowFor(n)) return 0;
    std::memmove(m_buffer + m_length, bytes, static_cast<std::size_t>(n));
    m_length += n;
    m_buffer[m_length] = '\0';
    return m_length;
}

// `count` is the length of the whole run including `first`. With '<', 4 and '-' the result is
// "<---", or "---<" when fillFirst is set. A count of 1 or less still appends `first`.
int Cwstring::AppendRepeat(char first, int count, char fill, int fillFirst) {
    std::string run;
    if (count <= 1) {
        run.assign(1, first);
    } else if (fillFirst) {
        run.assign(static_cast<std::size_t>(count - 1), fill);
        run.push_back(first);
    } else {
        run.assign(1, first);
        run.append(static_cast<std::size_t>(count - 1), fill);
    }
    return AppendN(run.data(), static_cast<int>(run.size()));
}

// Appends to the existing text. Numbers longer than the width are not cut.
int Cwstring::FormatInt(long value, int width, char pad, int padLeft) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%ld", value);
    std::string text = digits;
    const int length = static_cast<int>(text.size());
    if (width > length) {
        const std::string pads(static_cast<std::size_t>(width - length), pad);
        if (!padLeft) {
            text += pads;
        } else if (pad == '0' && value < 0) {
            // Zeros go between the sign and the digits: -5 with width 4 becomes "-005", not
            // "00-5".
            text = "-" + pads + text.substr(1);
        } else {
            text = pads + text;
        }
    }
    return AppendN(text.data(), static_cast<int>(text.size()));
}

// Takes over the growth step as well as the text. A source without a buffer releases this one too;
// a failed allocation leaves this string unchanged.
int Cwstring::Copy(const Cwstring& other) {
    if (&other == this) return 0;
    if (other.m_buffer == nullptr) {
        Free();
        m_growstep = other.m_growstep;
        return 0;
    }
    char* fresh = Allocate(other.m_capacity);
    if (fresh == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    std::memcpy(fresh, other.m_buffer, static_cast<std::size_t>(other.m_length) + 1);
    std::free(m_buffer);
    m_buffer = fresh;
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    m_growstep = other.m_growstep;
    return 0;
}

// Puts `source` with its replacements into this string; the string's earlier content is not
// searched. The result is built separately first, so `source` may be this string's own text.
int Cwstring::ReplaceAll(const char* source, const char* find, const char* replacement) {
    if (source == nullptr) {
        Free();
        return 0;
    }
    if (com_isempty(find)) {
        const std::string copy = source;
        return Set(copy.c_str()) < 0 ? -201 : 0;
    }
    const char* with = replacement != nullptr ? replacement : "";
    const std::size_t findLength = std::strlen(find);
    std::string result;
    const char* p = source;
    while (*p != '\0') {
        if (std::strncmp(p, find, findLength) == 0) {
            result += with;
            // The search continues after the match and does not look at the replacement: "aaa"
            // with "aa" replaced by "b" gives "ba".
            p += findLength;
            continue;
        }
        // Advancing by whole characters keeps a match from starting on the second byte of a
        // double-byte character.
        const int width = com_mbcharlen(p);
        result.append(p, static_cast<std::size_t>(width));
        p += width;
    }
    return Set(result.c_str()) < 0 ? -201 : 0;
}

void Cwstring::TrimRight(char c) {
    if (m_buffer == nullptr) return;
    // Walk by characters: the run of trimmable single bytes must reach the end.
    int keep = 0;
    // The second byte of a double-byte character can equal a trimmable one, and that shows only
    // when reading from the front. `keep` is the end of the last character that must stay: "ab c
    // " gives 4.
    int i = 0;
    while (i < m_length && m_buffer[i] != '\0') {
        const char* p = m_buffer + i;
        int width = com_mbcharlen(p);
        // A double-byte character cut off at the end must not carry `keep` past the length.
        if (i + width > m_length) width = m_length - i;
        const bool single = width == 1 && !IsHalfWidthKana(p);
        const bool trimmable = single && (c == '\0' ? IsBlank(*p) : *p == c);
        i += width;
        if (!trimmable) keep = i;
    }
    m_length = keep;
    m_buffer[keep] = '\0';
}

// A `c` of NUL stands for tab, line feed, carriage return and space, as in TrimRight.
void Cwstring::TrimLeft(char c) {
    if (m_buffer == nullptr) return;
    int skip = 0;
    while (skip < m_length && (c == '\0' ? IsBlank(m_buffer[skip]) : m_buffer[skip] == c)) ++skip;
    if (skip == 0) return;
    // The extra byte moves the terminator along with the text.
    std::memmove(m_buffer, m_buffer + skip, static_cast<std::size_t>(m_length - skip) + 1);
    m_length -= skip;
}

void Cwstring::Trim() {
    if (!HasText()) return;
    // Trimming the right end first leaves fewer bytes for TrimLeft to move.
    TrimRight('\0');
    TrimLeft('\0');
}

// Takes ownership, so the buffer must come from malloc. It must hold length + 1 bytes and already
// be terminated, as no terminator is written here. Null empties the string and returns -1.
int Cwstring::Attach(char* buffer, int length) {
    if (buffer == nullptr) {
        Empty();
        return -1;
    }
    std::free(m_buffer);
    m_buffer = buffer;
    m_length = length;
    m_capacity = length + 1;
    return length;
}

// Passes the buffer to the caller, who must release it with free; the result is null if there was
// none. The string can be used again afterwards.
char* Cwstring::Detach(int* length, int* capacity) {
    char* buffer = m_buffer;
    if (length != nullptr) *length = m_length;
    if (capacity != nullptr) *capacity = m_capacity;
    m_buffer = nullptr;
    m_length = 0;
    m_capacity = 0;
    return buffer;
}

int Cwstring::SetLength(int n) {
    if (m_buffer == nullptr) return 0;
    // Zero or less means measuring the text up to its terminator, so this does not empty the
    // string. Larger values are held to capacity - 1.
    if (n <= 0) n = com_strnlen(m_buffer, m_capacity - 1);
    if (n > m_capacity - 1) n = m_capacity - 1;
    m_length = n;
    m_buffer[n] = '\0';
    return n;
}

// Returns room for n bytes and a terminator. The previous text is dropped, and the length stays 0
// until SetLength is called after writing.
char* Cwstring::GetBuffer(int n) {
    if (n < 0) return nullptr;
    if (m_buffer == nullptr || m_capacity < n + 1) {
        const long long capacity = StepsFor(m_growstep, n);
        char* fresh = Allocate(capacity);
        if (fresh == nullptr) {
            comerr_set(-201, nullptr, __LINE__);
            return nullptr;
        }
        std::free(m_buffer);
        m_buffer = fresh;
        m_capacity = static_cast<int>(capacity);
    }
    m_length = 0;
    m_buffer[0] = '\0';
    return m_buffer;
}

int Cwstring::AppendNumber(long value, int width, const char* prefix, const char* suffix,
                           int forceSign, char fill) {
    std::string text = prefix != nullptr ? prefix : "";
    std::string number = std::to_string(value);
    if (forceSign && value >= 0) number.insert(number.begin(), '+');
    text += number;
    // The width covers the number with its sign but not the prefix or suffix, and the fill follows
    // the digits: 7 with width 3, fill '.', prefix "(" and suffix ")" gives "(7..)".
    if (width != 0 && width > static_cast<int>(number.size()))
        text.append(static_cast<std::size_t>(width) - number.size(), fill);
    if (suffix != nullptr) text += suffix;
    if (text.empty()) return 0;
    const int before = m_length;
    if (AppendN(text.data(), static_cast<int>(text.size())) <= before) return -201;
    return 0;
}

// ---- C-string helpers ----

char* com_strdup(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    // The copy comes from malloc and is released with com_strfree.
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy == nullptr) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    std::memcpy(copy, text, size);
    return copy;
}

void com_strfree(char* text) { std::free(text); }

// The destination needs n + 1 bytes.
void com_memcpyz(char* destination, const char* source, std::size_t n) {
    std::memcpy(destination, source, n);
    destination[n] = '\0';
}

// `size` is the whole destination including the terminator, and the result is the number of bytes
// copied, not the source length as in BSD strlcpy: "abcdef" with size 4 gives "abc" and 3.
int com_strlcpy(char* destination, int size, const char* source) {
    if (destination == nullptr || source == nullptr || size <= 0) return 0;
    if (size < 2) {
        destination[0] = '\0';
        return 0;
    }
    const int n = com_strnlen(source, size - 1);
    std::memcpy(destination, source, static_cast<std::size_t>(n));
    destination[n] = '\0';
    return n;
}

// Here n counts text bytes alone, so the destination needs n + 1. Unlike strncpy it terminates
// each copy and does not pad.
void com_strncpy(char* destination, const char* source, int n) {
    if (destination == nullptr) return;
    if (n <= 0 || source == nullptr) {
        destination[0] = '\0';
        return;
    }
    const int length = com_strnlen(source, n);
    std::memcpy(destination, source, static_cast<std::size_t>(length));
    destination[length] = '\0';
}

int com_strcpy(char* destination, const char* source) {
    if (destination == nullptr || source == nullptr) return 0;
    const std::size_t n = std::strlen(source);
    // memmove lets the two ranges overlap, for example when shifting text within one buffer.
    std::memmove(destination, source, n + 1);
    return static_cast<int>(n);
}

int com_strnlen(const char* text, int n) {
    if (text == nullptr || n <= 0) return 0;
    const void* end = std::memchr(text, '\0', static_cast<std::size_t>(n));
    return end != nullptr ? static_cast<int>(static_cast<const char*>(end) - text) : n;
}

// Bytes compare as signed values, so those from 0x80 up sort before ASCII, the reverse of strncmp:
// 0x82 against 'A' gives -126 - 65 = -191.
int com_strncmp(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        const auto ca = static_cast<signed char>(a[i]);
        const auto cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

int com_strnicmp(const char* a, const char* b, int n) {
    if (a == nullptr || b == nullptr) return 1;
    // Both texts must have at least n bytes, so "ab" and "ab" with n = 3 count as different.
    if (com_strnlen(a, n) < n || com_strnlen(b, n) < n) return 1;
    return strncasecmp(a, b, static_cast<std::size_t>(n));
}

int com_stricmp(const char* a, const char* b) {
    // Two nulls are equal, and a null sorts before a text.
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int com_namecmp(const char* a, const char* b) { return com_stricmp(a, b); }

const char* com_stristr(const char* text, const char* find) {
    if (text == nullptr || find == nullptr) return nullptr;
    const std::size_t n = std::strlen(find);
    for (const char* p = text;; ++p) {
        // Comparing before the end test lets an empty `find` match at once, even in an empty text.
        if (strncasecmp(p, find, n) == 0) return p;
        if (*p == '\0') return nullptr;
    }
}

const char* com_strchr(const char* text, int c) { return text != nullptr ? std::strchr(text, c) : nullptr; }
const char* com_strrchr(const char* text, int c) { return text != nullptr ? std::strrchr(text, c) : nullptr; }
const char* com_strstr(const char* text, const char* find) {
    return text != nullptr && find != nullptr ? std::strstr(text, find) : nullptr;
}

long com_hextol(const char* text) { return text != nullptr ? std::strtol(text, nullptr, 16) : 0; }

void com_chartostr(char c, char* out) {
    out[0] = c;
    out[1] = '\0';
}

// Splits at the first `c` by overwriting it, so both parts point into `text`: "a=b=c" at '=' gives
// "a" and "b=c" and returns 1.
int com_splitat(char* text, char** parts, char c) {
    if (text == nullptr) {
        comerr_set(-23, nullptr, __LINE__);
        comerr_addstr("String", nullptr);
        return -23;
    }
    char* at = std::strchr(text, c);
    parts[0] = text;
    // strchr finds the terminator when `c` is NUL, and the part after it would lie outside the
    // text. In both cases the second part becomes the empty string at the end, and the result is
    // 0.
    if (at == nullptr || c == '\0') {
        parts[1] = text + std::strlen(text);
        return 0;
    }
    *at = '\0';
    parts[1] = at + 1;
    return 1;
}

void com_getbe16(const unsigned char* bytes, std::uint16_t* value) {
    *value = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void com_putbe16(std::uint16_t value, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(value >> 8);
    bytes[1] = static_cast<unsigned char>(value);
}

const wchar_t* com_emptywstr() { return L""; }

// Writes at most six decimals without trailing zeros: 1.5 gives "1.5" and 100 gives "100". The
// buffer needs 320 bytes, since the largest doubles have 309 digits before the point.
char* com_ftoa(double value, char* buffer) {
    // to_chars is independent of the C locale: the point is always ".".
    char* end = std::to_chars(buffer, buffer + 319, value, std::chars_format::fixed, 6).ptr;
    *end = '\0';
    // Zeros are removed only behind a point, which also stops the loop, so the zeros of 100
    // survive.
    if (std::strchr(buffer, '.') != nullptr) {
        while (end > buffer && end[-1] == '0') *--end = '\0';
        if (end > buffer && end[-1] == '.') *--end = '\0';
    }
    return buffer;
}

// Removes at most two characters, enough for one CR LF pair; of three line feeds one remains.
// `length` must be the actual length of the text.
int com_chompn(char* text, int length) {
    if (text == nullptr || length <= 0 || *text == '\0') return 0;
    int removed = 0;
    while (removed < 2 && length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) {
        text[--length] = '\0';
        ++removed;
    }
    return removed;
}

int com_chomp(char* text) {
    return text != nullptr ? com_chompn(text, static_cast<int>(std::strlen(text))) : 0;
}

int com_replacechar(char* text, char from, char to) {
    if (text == nullptr) return 0;
    int count = 0;
    for (char* p = text; *p != '\0'; ++p)
        if (*p == from) {
            *p = to;
            ++count;
        }
    return count;
}

double com_strtod(const char* text, const char** end) {
    // Preset so that `end` equals `text` when no number is found, even after blanks or a sign were
    // skipped.
    if (end != nullptr) *end = text;
    if (text == nullptr) return 0.0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes neither blanks nor a plus sign, and never looks at the locale.
    double value = 0.0;
    const char* last = p + std::strlen(p);
    const auto result = std::from_chars(p, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0.0;
    if (end != nullptr) *end = result.ptr;
    return negative ? -value : value;
}

// Reads base 10. Without digits `end` is `text`, and values out of range give the limits of long,
// as strtol does.
long com_strtol(const char* text, const char** end) {
    if (text == nullptr) {
        if (end != nullptr) *end = text;
        return 0;
    }
    char* stop = nullptr;
    const long value = std::strtol(text, &stop, 10);
    if (end != nullptr) *end = stop;
    return value;
}
