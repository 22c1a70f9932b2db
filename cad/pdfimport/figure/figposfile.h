// The positional figure file: every object as a fixed sequence of values and text lines
// without keys, in an order that depends on the file's version. The writer always writes
// the newest layout; the reader takes every version from 4.1 on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class Ccomlength;
class Cfigs;
class Cfigropt;
class Cfigwopt;

// The whole file in memory with a reading position: values separated by white space,
// whole lines and raw bytes. Every read is bounded by what remains.
class Cfigposin {
public:
    // Files larger than this are refused as damaged.
    static constexpr long kMaxFile = 256l << 20;
    // Longest value word and text line taken.
    static constexpr std::size_t kMaxWord = 1023;
    static constexpr std::size_t kMaxLine = 1 << 20;

    // 0, -20 when the file cannot be opened, -21 when it is too large or cannot be read.
    int Load(const char* path);
    void LoadText(const std::string& text) {
        m_data = text;
        m_position = 0;
    }
    // The next value; false at the end or for a value longer than max.
    bool Word(std::string* out, std::size_t max = kMaxWord);
    bool Int(int* out);
    bool Long(long* out);
    bool Real(double* out);
    // A number with an optional unit suffix.
    bool Length(Ccomlength* out);
    // The rest of the current line without its line end; false at the end of the data
    // or for a line longer than max.
    bool Line(std::string* out, std::size_t max = kMaxLine);
    void SkipLine();
    // n raw bytes at the position; null when fewer remain.
    const unsigned char* Raw(std::size_t n);
    std::size_t Remaining() const { return m_data.size() - m_position; }
    std::size_t Position() const { return m_position; }
    void Seek(std::size_t position) { m_position = position < m_data.size() ? position : m_data.size(); }
    std::size_t Size() const { return m_data.size(); }
    bool AtEnd() const { return m_position >= m_data.size(); }

    std::string name;
    int version = 521;

private:
    void SkipBlanks();
    std::string m_data;
    std::size_t m_position = 0;
};

// -21 recorded with the detail "Filename" (the file's name).
int fig_posfault(const Cfigposin& in, int line);

class Cfigtcom;
// The line of a text's three font names, each ended by "|", into their fields; longer
// names are cut at a character boundary to the field. 0, or the fault of fig_posfault.
int fig_readfacenames(Cfigposin& in, Cfigtcom* t);
