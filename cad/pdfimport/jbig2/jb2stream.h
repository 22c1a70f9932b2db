// The byte and bit reader of the JBIG2 decoder over a buffer the caller keeps alive.
// Bits come most significant first; a byte read after some bits returns the partly read
// byte. Reads at or past the end give 0 and set the overrun flag, which the segment loop
// turns into -23, so damaged data never reads outside the buffer.
#pragma once

#include <cstdint>

class Cwjb2streamreader {
public:
    Cwjb2streamreader() = default;
    virtual ~Cwjb2streamreader() = default;

    void Init(const unsigned char* data, int length) {
        m_data = data;
        m_length = data != nullptr && length > 0 ? length : 0;
        m_byteposition = 0;
        m_bitposition = 7;
        m_overrun = 0;
    }
    int ReadByte() {
        if (m_byteposition >= m_length || m_byteposition < 0) {
            m_overrun = 1;
            return 0;
        }
        return m_data[m_byteposition++];
    }
    int ReadSignedByte() { return static_cast<signed char>(ReadByte()); }
    int ReadBytes(unsigned char* buffer, int n);
    // n bytes big-endian (n at most 4), as an unsigned 32-bit value.
    std::uint32_t ReadUnsigned(int n);
    int ReadInt32() { return static_cast<std::int32_t>(ReadUnsigned(4)); }
    int ReadBit();
    std::uint32_t ReadBits(int n);
    void AlignToByte();
    void Seek(int n) { m_byteposition += n; }
    void SetPosition(int position) { m_byteposition = position; }
    int AtEnd() const { return m_byteposition >= m_length; }

    int GetPosition() const { return m_byteposition; }
    int GetLength() const { return m_length; }
    // Bytes from the position to the end; 0 when past it.
    int Remaining() const { return m_byteposition < m_length ? m_length - m_byteposition : 0; }
    const unsigned char* GetData() const { return m_data; }
    int HasOverrun() const { return m_overrun || m_byteposition > m_length || m_byteposition < 0; }
    void SetOverrun() { m_overrun = 1; }

private:
    const unsigned char* m_data = nullptr;
    int m_bitposition = 7;
    int m_byteposition = 0;
    int m_length = 0;
    int m_overrun = 0;
};
