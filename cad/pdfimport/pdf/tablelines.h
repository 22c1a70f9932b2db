// The settings tables the reader loads at start (the Unicode tables, the font metric
// file, the CID maps): read whole into memory and split into lines there.
#pragma once

#include <cstddef>
#include <string>

// Lines split as Ccomkeyvalfile splits them: the line feed, then one carriage return
// dropped; leading blanks and tabs skipped; empty and "#" lines skipped; the key ends at
// the first "=", the value is the rest (empty without one). A table has thousands of
// lines, which that reader reads a byte at a time.
// A byte's value as a digit of base 10 or 16; -1 for any other byte.
int TableDigit(char c, int base);
// The value of the run of plain digits at text in base 10 or 16, at most maxDigits of them
// (few enough for a long), *end past the last. The tables' numbers are such runs by the
// thousand: a loader tells from what follows whether strtol would read the same, and asks
// strtol otherwise.
long TableDigits(const char* text, int base, int maxDigits, const char** end);

class Ctablelines {
public:
    // 0, or the code of the file's open (recorded).
    int Read(const char* path);
    // The next line as it stands but for its line feed, ended there (its bytes in
    // length: a line can hold a zero byte); null at the end.
    char* NextLine(std::size_t* length);
    // False at the end. The key is trimmed of blanks and tabs on both sides when asked:
    // keys that are compared need it, numbers read from a key do not.
    bool Next(bool trimKey);
    const char* Key() const { return m_key; }
    const char* Value() const { return m_value; }
    // The bytes after the line read last (for bounding announced counts).
    long long Remaining() const { return static_cast<long long>(m_end - m_at); }

private:
    std::string m_text;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    char* m_key = nullptr;
    char* m_value = nullptr;
};
