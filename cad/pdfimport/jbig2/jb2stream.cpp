/*
 * Builds whole-number, bit and block reads on ReadByte, so its end check covers them too; a partly
 * taken byte stays current until its last bit or AlignToByte.
 */
#include "cad/pdfimport/jbig2/jb2stream.h"

int Cwjb2streamreader::ReadBytes(unsigned char* buffer, int n) {
    for (int i = 0; i < n; ++i) buffer[i] = static_cast<unsigned char>(ReadByte());
    return n;
}

std::uint32_t Cwjb2streamreader::ReadUnsigned(int n) {
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = (value << 8) | static_cast<std::uint32_t>(ReadByte());
    return value;
}

int Cwjb2streamreader::ReadBit() {
    int before = m_byteposition;
    int bit = (ReadByte() >> m_bitposition) & 1;
    if (m_bitposition > 0) {
        // The byte stays current until its last bit is taken.
        m_byteposition = before;
        --m_bitposition;
    } else {
        m_bitposition = 7;
    }
    return bit;
}

std::uint32_t Cwjb2streamreader::ReadBits(int n) {
    std::uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = (value << 1) | static_cast<std::uint32_t>(ReadBit());
    return value;
}

void Cwjb2streamreader::AlignToByte() {
    // After 3 bits the position is 4, so 5 bits are dropped and the next byte becomes current.
    if (m_bitposition != 7) ReadBits(m_bitposition + 1);
}
