/*
 * Loads a whole text file into one buffer and hands it out line by line, writing zero bytes into
 * that buffer instead of copying lines. Read fills the buffer and goes back to its start, NextLine
 * cuts at the next line feed, and Next splits such a line into key and value. The pointers they
 * give lie in the buffer, so the next Read makes them invalid.
 */
#include "cad/pdfimport/pdf/tablelines.h"

#include <array>
#include <cstring>

#include "cad/pdfimport/common/propfile.h"
#include "cad/pdfimport/common/stdfile.h"

namespace {

// The value of each byte as a hex digit, -1 for the others.
constexpr std::array<signed char, 256> kHexDigits = [] {
    std::array<signed char, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                    : -1);
    return digits;
}();

}  // namespace

int TableDigit(char c, int base) {
    const int digit = kHexDigits[static_cast<unsigned char>(c)];
    // The -1 of a byte that is no digit is below either base and passes through; 'b' is 11, so
    // base 10 turns it into -1.
    return digit < base ? digit : -1;
}

long TableDigits(const char* text, int base, int maxDigits, const char** end) {
    long value = 0;
    const char* p = text;
    // The length test stands before the byte is read. With base 10, "12f" gives 1, then 12, and
    // stops at the f.
    for (int d; p - text < maxDigits && (d = TableDigit(*p, base)) >= 0; ++p) value = value * base + d;
    *end = p;
    return value;
}

int Ctablelines::Read(const char* path) {
    Ccomstdfile file;
    if (const int r = file.Open(path, "rb"); r < 0) return r;
    m_text.clear();
    m_text.reserve(static_cast<std::size_t>(file.Remaining()) + 1);
    char chunk[1 << 14];
    for (std::size_t n; (n = file.ReadBytes(chunk, sizeof chunk)) > 0;) m_text.append(chunk, n);
    m_text.push_back('\0');  // room to end the last line
    m_at = 0;
    // The added zero is left out of the text's end, so a last line without a feed is ended on that
    // spare byte.
    m_end = m_text.size() - 1;
    return 0;
}

char* Ctablelines::NextLine(std::size_t* length) {
    if (m_at >= m_end) return nullptr;
    char* const start = m_text.data() + m_at;
    char* const stop = m_text.data() + m_end;
    char* feed = static_cast<char*>(std::memchr(start, '\n', static_cast<std::size_t>(stop - start)));
    char* const last = feed != nullptr ? feed : stop;
    m_at = static_cast<std::size_t>(last - m_text.data()) + (feed != nullptr ? 1 : 0);
    *last = '\0';
    *length = static_cast<std::size_t>(last - start);
    return start;
}

bool Ctablelines::Next(bool trimKey) {
    std::size_t length = 0;
    while (char* const start = NextLine(&length)) {
        if (length > 0 && start[length - 1] == '\r') start[length - 1] = '\0';
        char* line = start;
        while (*line == ' ' || *line == '\t') ++line;
        if (*line == '\0' || *line == '#') continue;
        m_key = line;
        if (char* separator = std::strchr(line, '='); separator != nullptr) {
            *separator = '\0';
            m_value = separator + 1;
        } else {
            // Without a "=", the value points at the key's own terminator: empty, not null.
            m_value = line + std::strlen(line);
        }
        if (trimKey) com_trimset(m_key, " \t", 0);
        return true;
    }
    m_key = m_value = nullptr;
    return false;
}
