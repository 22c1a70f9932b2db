// Base64 (RFC 4648, with padding and without line breaks) over bytes that come and go
// through two operations, with the decoder's strict rules; flag bits counted from the
// most significant end, and values read in a chosen byte order.
#pragma once

#include <cstddef>
#include <cstdint>

// The memory form's context: input, its length, output and the output's capacity (the
// decoder never writes past it).
struct Cbase64mem {
    const unsigned char* input;
    std::size_t length;
    unsigned char* output;
    std::size_t capacity;
};

class Cbase64 {
public:
    Cbase64() = default;
    virtual ~Cbase64() = default;
    // 1 with a byte, 0 at the end, negative to stop with that code.
    virtual int GetByte(void* context, std::size_t index, unsigned char* out);

protected:
    const char* m_alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char m_padding = '=';
};

class Cbase64encode : public Cbase64 {
public:
    // value is the sextet, -1 for padding; negative stops.
    virtual int PutChar(void* context, std::size_t index, int value, char character);
    long Encode(void* context);
    long EncodeMem(const unsigned char* input, std::size_t length, char* output, std::size_t capacity);
    long EncodeString(const unsigned char* input, std::size_t length, char* output, std::size_t capacity);
    static std::size_t EncodedSize(std::size_t length) { return length / 3 * 4 + 4; }
};

class Cbase64decode : public Cbase64 {
public:
    virtual int PutByte(void* context, std::size_t index, unsigned char byte);
    // The bytes written, or -23 recorded ("Data", "Pad" or "Mode"; also when the output's
    // capacity is reached).
    long Decode(void* context);
    long DecodeMem(const unsigned char* input, std::size_t length, unsigned char* output, std::size_t capacity);
    long DecodeString(const unsigned char* input, std::size_t length, unsigned char* output, std::size_t capacity);
};

// A flag word whose bit 0 is the most significant.
class Ccombit32 {
public:
    virtual ~Ccombit32() = default;
    std::uint32_t Get() const { return m_value; }
    void Set(std::uint32_t value) { m_value = value; }
    int SetBit(int n, int on);
    int GetBit(int n) const { return (m_value >> (31 - (n & 31))) & 1; }

private:
    std::uint32_t m_value = 0;
};

// Values out of a buffer: a fresh object reads big-endian data; ToggleOrder for
// little-endian data.
class Ccombyteorder2 {
public:
    Ccombyteorder2();
    virtual ~Ccombyteorder2() = default;
    void ToggleOrder() { m_swap = !m_swap; }
    void FixOrder(void* pointer, std::size_t length) const;

protected:
    int m_hostLittle;
    int m_swap;
};

class Ccombinr : public Ccombyteorder2 {
public:
    void Init(const void* pointer, std::size_t size);
    // 0, or -200 recorded with "Data size" when fewer bytes are left.
    int Read(std::size_t count, void* destination, int reorder);
    std::uint16_t ReadU16(int* error);
    std::uint32_t ReadU32(int* error);
    int ReadBytes(std::size_t count, void* destination) { return Read(count, destination, 0); }
    std::size_t GetRemaining() const { return m_left; }

private:
    const unsigned char* m_start = nullptr;
    std::size_t m_left = 0;
    const unsigned char* m_position = nullptr;
};

void com_reversebytes(void* pointer, std::size_t length);
// Two bytes as first * 256 + second, one byte as itself, else 0 (length 0: the text's).
unsigned com_mbcodevalue(const char* text, std::size_t length);

// Colours as greys of 16 or 256 levels (luma weights 19595, 38470, 7471 of 65536).
class Ccomrgb {
public:
    virtual ~Ccomrgb() = default;
    void SetGray16(int level, int invert);
    int ToGray16(int red, int green, int blue, int invert);
    int SetGray256(int value, int invert);
    int ToGray256(int red, int green, int blue, int invert);

    int red = 0;
    int green = 0;
    int blue = 0;
};
