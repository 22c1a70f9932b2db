// The reading layer of Type 1 font programs: the token reader over the program's bytes
// and the encrypted part with its decryption. The program bytes are outside input; every
// read is bounded by the data length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    std::size_t GetLength() const { return m_length; }
    const unsigned char* GetData() const { return m_data; }

private:
    const unsigned char* m_data;
    std::size_t m_position = 0;
    std::size_t m_length;
    int m_stringMode = 0;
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
