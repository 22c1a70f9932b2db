// Type 1 font programs: the token reader over the program's bytes (also the byte reader
// of CFF programs), the encrypted part with its decryption, and the program itself read
// into glyph outlines. The program bytes are outside input; every read is bounded by the
// data length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cad/pdfimport/fonts/tonefnt.h"

class Ctoread {
public:
    Ctoread(const unsigned char* data, std::size_t length);
    Ctoread(const Ctoread&) = delete;
    Ctoread& operator=(const Ctoread&) = delete;
    virtual ~Ctoread() = default;

    // The next token, zero-terminated, and its length; length 0 at the end of the data.
    // A comment comes as one token beginning with "%".
    const char* GetToken(int* error, int* length);
    // Copies the next n bytes and advances; -23 when fewer remain.
    int ReadBytes(void* destination, std::size_t n);
    // Skips one byte (the blank before a charstring); -23 at the end.
    int SkipByte();
    void SkipWhitespace();
    // Moves to the position, at most to the end of the data.
    void SetPosition(std::size_t position);
    std::size_t GetPosition() const { return m_position; }
    std::size_t GetRemaining() const { return m_length - m_position; }

    // Big-endian unsigned numbers of 1 to 4 bytes; another size or too few bytes records
    // -200 and gives 0 (error, when given, gets -200).
    std::uint32_t ReadNumber(int size, int* error = nullptr);
    std::uint32_t ReadByte(int* error = nullptr) { return ReadNumber(1, error); }
    std::uint32_t ReadCard16(int* error = nullptr) { return ReadNumber(2, error); }
    // To an offset from the start; beyond the data -11.
    int Seek(std::size_t offset);
    void SetMark() { m_mark = static_cast<long long>(m_position); }
    void ReturnToMark() {
        if (m_mark >= 0) m_position = static_cast<std::size_t>(m_mark);
        m_mark = -1;
    }
    std::size_t GetLength() const { return m_length; }
    const unsigned char* GetData() const { return m_data; }

private:
    const unsigned char* m_data;
    std::size_t m_position = 0;
    std::size_t m_length;
    int m_stringMode = 0;
    long long m_mark = -1;
    std::vector<char> m_token;
};

// The published decryption of the format, in place, from the key (55665 for the
// encrypted part, 4330 for charstrings and subroutines).
void t1_decrypt(unsigned char* bytes, std::size_t count, std::uint16_t key);

// Reads the encrypted part from the reader's position: the bytes up to the 512th "0" of
// the trailing run of zeros (line ends inside the run do not break it) or the end of the
// data, without the zeros; a part written in hexadecimal digits is turned into bytes
// first. The result is decrypted, its first four bytes still in place. 0 or -201.
int t1_readeexec(Ctoread* reader, std::vector<unsigned char>* decrypted);

// The bytes of one charstring or subroutine of length bytes at the reader's position:
// decrypted with 4330 and without their first lenIV bytes; lenIV -1 marks charstrings
// stored without encryption, taken as they are. -23 when the data or the charstring is
// shorter than asked, -201.
int t1_readcharstring(Ctoread* reader, std::size_t length, int lenIV, std::vector<unsigned char>* bytes);

// A Type 1 font program: glyph records for the codes of its encoding (sorted by name in
// the glyph table), each with the outline of its charstring.
class Ctypeonefnt : public Ctonefntcom {
public:
    Ctypeonefnt() = default;
    ~Ctypeonefnt() override = default;

    // 0, -23 format error, -201 memory, -200 charstring stack underflow.
    int readfrommem(const unsigned char* data, int length) override;
    // The clear part alone, up to "eexec": the font dictionary with the encoding and its
    // glyph records, no outlines. 0, -23, -201.
    int ReadClearPart(const unsigned char* data, int length);
    // -11 for a code outside the code table.
    int codetopath(int code, Cfigreggon* figure, double x, double y, double size, double angle, double hscale,
                   int* notFound) override;
    int nametopath(const char* name, Cfigreggon* figure, double x, double y, double size, double angle,
                   double hscale) override;

    int GetCodeCount() const { return m_codeCount; }
    int GetLenIV() const { return m_lenIV; }
    // The glyph of a code (null when the encoding names none) and of a name (null when no
    // code names it).
    const Ctoletter* LetterOfCode(int code) const;
    const Ctoletter* FindLetter(const char* name) const;

protected:
    int ComposeAccented(Cfigreggon* outline, int baseCode, int accentCode, double dx, double dy) override;

private:
    using KeyReader = int (Ctypeonefnt::*)(Ctoread*);
    struct Key {
        const char* name;
        KeyReader reader;
    };
    int Read(const unsigned char* data, int length, bool encrypted);
    int ReadDictionary(Ctoread* reader, const Key* keys);
    int ReadEncrypted(Ctoread* reader);
    int SkipFontInfo(Ctoread* reader);
    int ReadFontBBox(Ctoread* reader);
    int ReadEncoding(Ctoread* reader);
    int ReadFontMatrix(Ctoread* reader);
    int ReadFontName(Ctoread* reader);
    int ReadSubrs(Ctoread* reader);
    int SkipOtherSubrs(Ctoread* reader);
    int ReadLenIV(Ctoread* reader);
    int ReadCharStrings(Ctoread* reader);
    // One charstring or subroutine after its length token: up to the marker, one byte
    // skipped, then the bytes as token text.
    int ReadProgram(Ctoread* reader, const char* const* markers, Cwstring* text);
    // The glyph record of a name, made and inserted by name when new (an existing record
    // is answered instead). Null on memory failure.
    Ctoletter* LetterForName(const char* name);
    int FindIndex(const char* name, int* insertAt) const;

    std::int32_t m_codeCount = 0;
    std::vector<Ctoletter*> m_codes;
    std::int32_t m_lenIV = 4;
    // Every charstring by name, in order of appearance: accented glyphs take their parts
    // from here, whether the encoding names the parts or not.
    std::vector<std::pair<std::string, std::string>> m_programs;
    std::map<std::string, std::size_t> m_programIndex;
};
