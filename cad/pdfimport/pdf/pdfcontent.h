// The tokenizer of decoded content held in memory: operands and operators one by one,
// each literal string (with its parentheses) and each hexadecimal string (with its angle
// brackets) as one whole token. No nesting levels, no reference folding.
#pragma once

#include <cstring>
#include <initializer_list>

// The bytes that outside a string neither end a token nor start one of their own: a run of
// them (numbers and operators, most of any content) is a token of its own. `blank` marks
// the blanks and line ends between tokens.
struct Cpdfplainbytes {
    bool plain[256];
    bool blank[256];
    constexpr Cpdfplainbytes() : plain(), blank() {
        for (int c = 0; c < 256; ++c) plain[c] = true;
        for (const unsigned char c : {'%', '\\', '\t', ' ', '\r', '\n', '(', ')', '/', '<', '>', '[', ']', '{', '}'})
            plain[c] = false;
        for (const unsigned char c : {'\t', ' ', '\r', '\n'}) blank[c] = true;
    }
};
inline constexpr Cpdfplainbytes kPdfPlainBytes;

class Cpdfcontentread {
public:
    Cpdfcontentread();
    virtual ~Cpdfcontentread();
    Cpdfcontentread(const Cpdfcontentread&) = delete;
    Cpdfcontentread& operator=(const Cpdfcontentread&) = delete;

    // The data is not owned; the string state is kept.
    void SetData(const unsigned char* data, int length);
    // The next token (NUL-terminated, reused by the next call), an empty token at the
    // end; null when no data is set, the length is 0 or `length` is null. error: 0, -1
    // for a comment running to the end, -201 when the buffer cannot grow.
    char* GetToken(int* error, int* length);
    // The next token into `out` when it is a run of plain bytes that a blank, a line end or
    // the end of the data closes and that fits in `room` bytes with its terminator: its
    // length, the reader past it as GetToken leaves it. -1 otherwise, the reader at the
    // token, for GetToken to read.
    [[gnu::always_inline]] int GetPlainToken(char* out, int room) {
        const Cpdfplainbytes& bytes = kPdfPlainBytes;
        const unsigned char* end = m_start != nullptr ? m_start + m_length : nullptr;
        if (m_strstate != 0 || end == nullptr) return -1;
        const unsigned char* p = m_current;
        while (p < end && bytes.blank[*p]) ++p;
        m_current = p;
        const unsigned char* limit = end - p < room ? end : p + (room - 1);
        const unsigned char* q = p;
        while (q < limit && bytes.plain[*q]) ++q;
        if (q == p || (q < end && !bytes.blank[*q])) return -1;
        const int n = static_cast<int>(q - p);
        if (n <= 8 && end - p >= 8 && room > 8) {
            // A short token as one word: the bytes past it are overwritten by the terminator
            // or lie beyond it in the buffer.
            std::memcpy(out, p, 8);
        } else {
            std::memcpy(out, p, static_cast<std::size_t>(n));
        }
        out[n] = '\0';
        if (q < end && (*q == '\r' || *q == '\n')) {
            ++q;
            if (q[-1] == '\r' && q < end && *q == '\n') ++q;
        }
        m_current = q;
        return n;
    }

    // The reading position, for data that follows an operator (inline images).
    const unsigned char* GetCurrent() const { return m_current; }
    const unsigned char* GetEnd() const { return m_start != nullptr ? m_start + m_length : nullptr; }
    void SetCurrent(const unsigned char* position) { m_current = position; }

private:
    bool GrowBuffer();
    // Steps to the next CR or LF.
    void SkipComment();

    const unsigned char* m_start = nullptr;
    const unsigned char* m_current = nullptr;
    int m_length = 0;
    int m_strstate = 0;
    char* m_token = nullptr;
    int m_bufsize = 0;
};
