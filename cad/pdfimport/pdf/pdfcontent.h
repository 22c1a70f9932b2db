// The tokenizer of decoded content held in memory: operands and operators one by one,
// each literal string (with its parentheses) and each hexadecimal string (with its angle
// brackets) as one whole token. No nesting levels, no reference folding.
#pragma once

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
