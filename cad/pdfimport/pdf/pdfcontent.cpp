#include "cad/pdfimport/pdf/pdfcontent.h"

#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/common/comerr.h"

Cpdfcontentread::Cpdfcontentread() {
    m_token = static_cast<char*>(std::malloc(1024));
    if (m_token != nullptr) {
        m_bufsize = 1024;
        m_token[0] = '\0';
    }
}

Cpdfcontentread::~Cpdfcontentread() { std::free(m_token); }

void Cpdfcontentread::SetData(const unsigned char* data, int length) {
    m_start = data;
    m_current = data;
    m_length = length < 0 ? 0 : length;
    m_end = data != nullptr ? data + m_length : nullptr;
}

void Cpdfcontentread::SkipComment() {
    const unsigned char* end = m_start + m_length;
    while (m_current < end && *m_current != '\r' && *m_current != '\n') ++m_current;
}

bool Cpdfcontentread::GrowBuffer() {
    char* grown = static_cast<char*>(std::realloc(m_token, static_cast<std::size_t>(m_bufsize) + 1024));
    if (grown == nullptr) return false;
    m_token = grown;
    m_bufsize += 1024;
    return true;
}

namespace {

constexpr const Cpdfplainbytes& kPlain = kPdfPlainBytes;

// The bytes a literal string (state 1) and a hexadecimal string (state 2) take as they
// stand, whatever came before them: a run of them is copied whole.
struct Cstringbytes {
    bool literal[256];
    bool hex[256];
    constexpr Cstringbytes() : literal(), hex() {
        for (int c = 0; c < 256; ++c) literal[c] = hex[c] = true;
        for (const unsigned char c : {'\\', '(', ')', '\r', '\n'}) literal[c] = false;
        for (const unsigned char c : {'\\', '>', '\t', ' ', '\r', '\n', '(', '/', '<', '[', ']', '{', '}'}) hex[c] = false;
    }
};
constexpr Cstringbytes kStringBytes;

bool IsHexDelimiter(unsigned char c) {
    return c == '(' || c == '/' || c == '<' || c == '[' || c == ']' || c == '{' || c == '}';
}

}  // namespace

char* Cpdfcontentread::GetToken(int* error, int* lengthOut) {
    if (error != nullptr) *error = 0;
    if (m_start == nullptr || m_length == 0 || lengthOut == nullptr) return nullptr;
    *lengthOut = 0;
    if (m_token == nullptr && !GrowBuffer()) {
        comerr_set(-201, nullptr, __LINE__);
        if (error != nullptr) *error = -201;
        return nullptr;
    }
    const unsigned char* end = m_start + m_length;
    int n = 0, depth = 0;
    bool escaped = false;
    auto put = [&](unsigned char c) { m_token[n++] = static_cast<char>(c); };
    if (m_strstate == 0) {
        // Most tokens are a number or an operator after blanks: the blanks skipped, the
        // run copied, and a blank, a line end or the end of the data closes it as the loop
        // below would.
        const unsigned char* p = m_current;
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
        m_current = p;
        if (p < end && kPlain.plain[*p]) {
            // As far as the buffer has room for the run and its terminator.
            const unsigned char* limit = end - p < m_bufsize - 1 ? end : p + (m_bufsize - 1);
            const unsigned char* q = p;
            while (q < limit && kPlain.plain[*q]) ++q;
            n = static_cast<int>(q - p);
            std::memcpy(m_token, p, static_cast<std::size_t>(n));
            m_current = q;
            if (q == end || *q == ' ' || *q == '\t' || *q == '\r' || *q == '\n') {
                if (q < end && *q != ' ' && *q != '\t') {
                    m_current = q + 1;
                    if (*q == '\r' && m_current < end && *m_current == '\n') ++m_current;
                }
                m_token[n] = '\0';
                *lengthOut = n;
                return m_token;
            }
        }
    }
    while (m_current < end) {
        if (n >= m_bufsize - 1 && !GrowBuffer()) {
            comerr_set(-201, nullptr, __LINE__);
            if (error != nullptr) *error = -201;
            return nullptr;
        }
        const unsigned char c = *m_current;
        // A run of bytes that the state takes as they stand goes onto the token at once.
        const bool* ordinary =
            m_strstate == 0 ? kPlain.plain : (m_strstate == 1 ? kStringBytes.literal : kStringBytes.hex);
        if (ordinary[c]) {
            const unsigned char* q = m_current + 1;
            while (q < end && ordinary[*q]) ++q;
            const int run = static_cast<int>(q - m_current);
            while (m_bufsize < n + run + 1) {
                if (!GrowBuffer()) {
                    comerr_set(-201, nullptr, __LINE__);
                    if (error != nullptr) *error = -201;
                    return nullptr;
                }
            }
            std::memcpy(m_token + n, m_current, static_cast<std::size_t>(run));
            n += run;
            m_current = q;
            escaped = false;
            continue;
        }
        if (m_strstate == 0 && c == '%') {
            SkipComment();
            escaped = false;
            if (m_current >= end) {
                if (error != nullptr) *error = -1;
                break;
            }
            continue;
        }
        const bool wasEscaped = escaped;
        if (c != '\\') escaped = false;
        if (m_strstate == 1) {
            if (c == '\r' || c == '\n') {
                if (wasEscaped) put(c);
                else put('\n');
                ++m_current;
                if (c == '\r' && m_current < end && *m_current == '\n') {
                    if (wasEscaped) put('\n');
                    ++m_current;
                }
                continue;
            }
            ++m_current;
            if (c == '\\') {
                escaped = !wasEscaped;
                put(c);
            } else if (c == '(' && !wasEscaped) {
                ++depth;
                put(c);
            } else if (c == ')' && !wasEscaped) {
                put(c);
                if (depth > 0) {
                    --depth;
                } else {
                    m_strstate = 0;
                    break;
                }
            } else {
                put(c);
            }
            continue;
        }
        // States 0 and 2.
        if (c == '\t' || c == ' ') {
            if (m_strstate == 2) {
                put(c);
                ++m_current;
                continue;
            }
            if (n > 0) break;
            ++m_current;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++m_current;
            if (c == '\r' && m_current < end && *m_current == '\n') ++m_current;
            if (wasEscaped) {
                if (n > 0) --n;  // the backslash is taken off again
                continue;
            }
            if (m_strstate == 2) continue;
            if (n > 0) break;
            continue;
        }
        if (c == '\\') {
            escaped = !wasEscaped;
            put(c);
            ++m_current;
            continue;
        }
        // A delimiter inside a hexadecimal string ends its token as it does outside one.
        if (m_strstate == 2 && !IsHexDelimiter(c)) {
            put(c);
            ++m_current;
            if (c == '>') {
                m_strstate = 0;
                break;
            }
            continue;
        }
        if (c == '(') {
            // The string starts with the next token, which takes its opening parenthesis
            // as every string does.
            if (n > 0) break;
            depth = 0;
            m_strstate = 1;
            put(c);
            ++m_current;
            continue;
        }
        if (c == ')') {
            put(c);
            ++m_current;
            continue;
        }
        if (c == '/') {
            if (n > 0) break;
            put(c);
            ++m_current;
            continue;
        }
        if (c == '<') {
            if (n > 0) {
                m_strstate = 2;
                break;
            }
            ++m_current;
            if (m_current < end && *m_current == '<') {
                ++m_current;
                put('<');
                put('<');
                m_strstate = 0;
                break;
            }
            m_strstate = 2;
            put('<');
            continue;
        }
        if (c == '>') {
            if (n > 0) break;
            ++m_current;
            put('>');
            if (m_current < end && *m_current == '>') {
                ++m_current;
                put('>');
            }
            break;
        }
        if (c == '[' || c == ']' || c == '{' || c == '}') {
            if (n > 0) break;
            put(c);
            ++m_current;
            break;
        }
        put(c);
        ++m_current;
    }
    m_token[n] = '\0';
    *lengthOut = n;
    return m_token;
}
