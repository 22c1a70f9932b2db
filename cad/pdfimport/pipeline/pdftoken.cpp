/*
 * Cuts PDF text into words, numbers and references, translates the "#" escapes of names, and
 * searches and fills sorted tables of integers. The three readers work on a local copy of the
 * caller's cursor and write it back on success and on -23, so that repeated calls walk through a
 * text; after -11 the cursor has not moved. Both name converters ask the locale for its code page
 * at each call, so their result depends on the locale loaded by then. Search and insertion compare
 * with the end items first and then share one halving loop, which needs a table already sorted by
 * the same comparison.
 */
#include "cad/pdfimport/pipeline/pdftoken.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cad/pdfimport/common/comerr.h"
#include "cad/pdfimport/common/jap.h"
#include "cad/pdfimport/common/locale.h"

namespace {

bool IsTokenSpace(unsigned char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Moves the caller's pointer through the reference. The terminator matches none of the three
// characters, so the loop cannot run past the end of the text. TAB and FF are not skipped here.
void SkipLineEndsAndBlanks(const char*& p) {
    while (*p == '\n' || *p == '\r' || *p == ' ') ++p;
}

int Fail23() {
    comerr_set(-23, nullptr, __LINE__);
    return -23;
}

}  // namespace

// Length decides before content, so this is no alphabetical order: "zz" is below "obj" because it
// is shorter. Only the token is trimmed; a blank in the keyword counts as part of it.
int CompareToken(const char* token, const char* keyword) {
    if (token == nullptr || keyword == nullptr) return 0;
    std::size_t begin = 0, end = std::strlen(token);
    while (begin < end && IsTokenSpace(static_cast<unsigned char>(token[begin]))) ++begin;
    while (end > begin && IsTokenSpace(static_cast<unsigned char>(token[end - 1]))) --end;
    const std::size_t n = end - begin, k = std::strlen(keyword);
    if (n < k) return -1;
    if (n > k) return 1;
    const int c = std::memcmp(token + begin, keyword, n);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int ReadWord(const char** cursor, char* buffer, int size) {
    if (cursor == nullptr || *cursor == nullptr || buffer == nullptr || size <= 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const char* p = *cursor;
    SkipLineEndsAndBlanks(p);
    int n = 0;
    while (*p != '\0') {
        // Room for one more character and the terminator is checked before the next character is
        // looked at. With size 4, "abc" at the end of the text fits, while "abc " fails at the
        // blank (3 + 2 > 4).
        if (n + 2 > size) {
            *cursor = p;
            buffer[0] = '\0';
            return Fail23();
        }
        const char c = *p++;
        // The pointer is already behind the delimiter here, so the next call starts after it. At
        // the end of the text the loop stops without stepping over the terminator.
        if (c == '\n' || c == '\r' || c == ' ') break;
        buffer[n++] = c;
    }
    buffer[n] = '\0';
    *cursor = p;
    return n;
}

// Collects digits and single blanks until the second blank shows whether an "R" follows. Unlike
// ReadWord, it leaves the cursor on the character that ended a number, and on failure the buffer
// keeps what was read so far.
int ReadRefToken(const char** cursor, char* buffer, int size) {
    if (cursor == nullptr || *cursor == nullptr || buffer == nullptr || size <= 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const char* p = *cursor;
    SkipLineEndsAndBlanks(p);
    int n = 0, blanks = 0;
    for (;;) {
        const char c = *p;
        if (c == '\0' || c == '\n' || c == '\t' || c == '\f' || c == '\r') {
            buffer[n] = '\0';
            *cursor = p;
            return 0;
        }
        if (!(c >= '0' && c <= '9') && c != ' ' && c != 'R') {
            buffer[n] = '\0';
            *cursor = p;
            return Fail23();
        }
        // Three bytes must be free because the branch below may write a blank, "R" and the
        // terminator in one pass.
        if (n + 3 > size) {
            buffer[n] = '\0';
            *cursor = p;
            return Fail23();
        }
        if (c == ' ') {
            ++blanks;
            if (blanks == 2 && p[1] == 'R') {
                buffer[n++] = ' ';
                buffer[n++] = 'R';
                buffer[n] = '\0';
                *cursor = p + 2;
                return 1;
            }
            // A blank stays in the token only when a digit follows. In "12 0 obj" the second blank
            // is followed by "o", so the token is "12 0" and the cursor rests on that blank.
            if (!(p[1] >= '0' && p[1] <= '9')) {
                buffer[n] = '\0';
                *cursor = p;
                return 0;
            }
        }
        buffer[n++] = c;
        ++p;
    }
}

// Reads ahead as if a reference "n g R" were coming and remembers the first blank. If no "R"
// follows the second blank, the item is cut at the first one and the cursor goes back there, so
// the text read ahead is given again by the next calls.
int ReadNumberOrRef(const char** cursor, char* buffer, int size) {
    if (cursor == nullptr || *cursor == nullptr || buffer == nullptr || size <= 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const char* p = *cursor;
    SkipLineEndsAndBlanks(p);
    if (*p == '\0') {
        buffer[0] = '\0';
        *cursor = p;
        return 0;
    }
    int n = 0, blanks = 0, firstBlank = -1;
    const char* firstBlankAt = nullptr;
    for (;;) {
        // One character is stored now, and "R" and the terminator may follow it in the same pass,
        // hence three free bytes.
        if (size < n + 3) {
            buffer[n] = '\0';
            *cursor = p;
            return Fail23();
        }
        const char c = *p++;
        buffer[n++] = c;
        if (c == ' ') {
            ++blanks;
            if (blanks == 1) {
                firstBlank = n - 1;
                firstBlankAt = p - 1;
            } else if (blanks == 2) {
                if (*p == 'R') {
                    buffer[n] = 'R';
                    buffer[n + 1] = '\0';
                    *cursor = p + 1;
                    return n;
                }
                // For "7 8 null" the buffer holds "7 8 " here; it is cut to "7", and the next call
                // starts at the blank before "8".
                buffer[firstBlank] = '\0';
                *cursor = firstBlankAt;
                return firstBlank;
            }
        }
        const char next = *p;
        // Looks at the following character, after the current one has been stored. That lets a
        // name begin with "/", while a "/" further on ends the item, as in "/DCTDecode/A85".
        if (next == '\0' || next == '\n' || next == '\r' || next == '/') {
            if (blanks == 1) {
                buffer[firstBlank] = '\0';
                *cursor = firstBlankAt;
                return firstBlank;
            }
            buffer[n] = '\0';
            *cursor = p;
            return n;
        }
    }
}

int DecodeNameEscapes(const char* name, char* out, int size) {
    if (name == nullptr || out == nullptr || size <= 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    const int codePage = com_getlocale()->GetCodePage();
    const std::size_t length = std::strlen(name);
    if (codePage != 932 && codePage != -932) {
        // Copied unchanged; callers size their next step by the length, so it is given.
        if (length + 1 > static_cast<std::size_t>(size)) return Fail23();
        std::memcpy(out, name, length + 1);
        return static_cast<int>(length);
    }
    std::string decoded;
    decoded.reserve(length);
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p != '#') {
            decoded += *p;
            continue;
        }
        // A "#" at the very end of the name has no digits and is dropped.
        if (p[1] == '\0') break;
        const char digits[3] = {p[1], p[2], '\0'};
        // The conversion stops at the first character that is no hex digit, yet both places are
        // consumed: "#4G" gives the single byte 0x04.
        decoded += static_cast<char>(std::strtol(digits, nullptr, 16));
        // With one character after "#", a step of two would land on the terminator and the loop's
        // own step would pass it.
        if (p[2] == '\0') break;
        p += 2;
    }
    if (codePage == -932) {
        // The decoded bytes may hold a NUL from "#00": convert the text up to it, as the
        // conversion of a C text does.
        decoded = SjisToEucString(decoded.c_str());
    }
    if (decoded.size() + 1 > static_cast<std::size_t>(size)) return Fail23();
    std::memcpy(out, decoded.data(), decoded.size());
    out[decoded.size()] = '\0';
    // Counts a NUL decoded from "#00" under code page 932, so it can be greater than the strlen of
    // the result.
    return static_cast<int>(decoded.size());
}

int EncodeNameEscapes(const char* name, char* out, int size, int escapeAll) {
    if (name == nullptr || out == nullptr || size <= 0) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    std::string source = name;
    if (com_getlocale()->GetCodePage() == -932) source = EucToSjisString(name);
    std::string encoded;
    for (unsigned char c : source) {
        // Tested before escapeAll, so blanks are dropped in that mode too.
        if (c == ' ') continue;
        // Bytes outside ASCII and the escape character itself must be escaped, or a
        // reader would take "#" for the start of an escape.
        if (escapeAll || c >= 0x80 || c == '#') {
            char piece[4];
            std::snprintf(piece, sizeof piece, "#%02x", c);
            encoded += piece;
        } else {
            encoded += static_cast<char>(c);
        }
    }
    // An empty name leaves the output buffer as it was, without even a terminator. A name of
    // blanks alone does write an empty text.
    if (!source.empty()) {
        if (encoded.size() + 1 > static_cast<std::size_t>(size)) return Fail23();
        std::memcpy(out, encoded.data(), encoded.size());
        out[encoded.size()] = '\0';
    }
    // The length of the name as passed in, not of the encoded text: "A B" gives 3 with "AB" in the
    // buffer.
    return static_cast<int>(std::strlen(name));
}

// Compares instead of subtracting, since a difference of two far apart values could overflow.
int CompareInts(Clongval a, Clongval b) { return a == b ? 0 : (a < b ? -1 : 1); }

namespace {

// The halving search of both operations: the index of an equal item (found 1), or the
// final probe (found 0). The key lies within the first and last items.
int Halve(const Clongtbl* table, Clongval key, Ccomparefunc compare, int* found, int* status) {
    // Items before low are below the key, and the item at high is never below it. So the loop ends
    // on the first item not below the key, unless it meets an equal one earlier.
    int low = 0, high = table->GetCount() - 1;
    *found = 0;
    *status = 0;
    while (high > low) {
        // Rounds down and so stays below high, which makes the range shrink in both branches.
        const int middle = low + (high - low) / 2;
        Clongval item = 0;
        if ((*status = table->GetAt(middle, &item)) < 0) return middle;
        const int c = compare(key, item);
        if (c == 0) {
            *found = 1;
            return middle;
        }
        if (c > 0) low = middle + 1;
        else high = middle;
    }
    Clongval item = 0;
    if ((*status = table->GetAt(low, &item)) < 0) return low;
    if (compare(key, item) == 0) *found = 1;
    return low;
}

}  // namespace

// Gives the item stored in the table, which under a caller's comparison may differ from the key. A
// result of 0 may also be a stored 0, so found is what tells them apart. Among equal items the
// index is the one the halving meets first, not the start of the run.
Clongval SearchSortedTable(const Clongtbl* table, Clongval key, Ccomparefunc compare, int* found, int* index) {
    if (found != nullptr) *found = 0;
    if (index != nullptr) *index = -1;
    if (table == nullptr) return 0;
    if (compare == nullptr) compare = CompareInts;
    const int count = table->GetCount();
    if (count <= 0) return 0;
    Clongval first = 0, last = 0;
    if (table->GetAt(0, &first) < 0 || table->GetAt(count - 1, &last) < 0) return 0;
    // Halve relies on the key lying between the end items, so keys outside are answered here.
    if (compare(key, first) < 0 || compare(key, last) > 0) return 0;
    int hit = 0, status = 0;
    const int at = Halve(table, key, compare, &hit, &status);
    if (status < 0 || !hit) return 0;
    Clongval item = 0;
    table->GetAt(at, &item);
    if (found != nullptr) *found = 1;
    if (index != nullptr) *index = at;
    return item;
}

int InsertSortedTable(Clongtbl* table, Clongval item, Ccomparefunc compare, int unique) {
    if (table == nullptr) {
        comerr_set(-11, nullptr, __LINE__);
        return -11;
    }
    if (compare == nullptr) compare = CompareInts;
    const int count = table->GetCount();
    if (count == 0) return table->Add(item);
    Clongval first = 0, last = 0;
    int status = table->GetAt(0, &first);
    if (status < 0) return status;
    if ((status = table->GetAt(count - 1, &last)) < 0) return status;
    // Items beyond either end are placed without a search, which also sets up the range Halve
    // needs.
    if (compare(item, first) < 0) return table->InsertAt(0, item);
    if (compare(item, last) > 0) return table->Add(item);
    int found = 0;
    int at = Halve(table, item, compare, &found, &status);
    if (status < 0) return status;
    if (found) {
        if (unique) return 1;
        // After the last of the run of equal items.
        Clongval next = 0;
        while (at + 1 < count && table->GetAt(at + 1, &next) >= 0 && compare(item, next) == 0) ++at;
        return table->InsertAt(at + 1, item);
    }
    // The probe is the first item above the new one: for 4 in {1, 3, 5} the search ends at index
    // 2, and inserting there gives {1, 3, 4, 5}.
    Clongval probe = 0;
    if ((status = table->GetAt(at, &probe)) < 0) return status;
    return table->InsertAt(compare(item, probe) < 0 ? at : at + 1, item);
}
