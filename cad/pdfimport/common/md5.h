// The library's own incremental MD5 (RFC 1321), for the AES initialisation vectors.
#pragma once

#include <cstdint>

class Ccommd5 {
public:
    Ccommd5() { Init(); }
    virtual ~Ccommd5() = default;
    void Init();
    void Update(const void* bytes, std::int32_t count);
    // The 16 raw digest bytes, valid until the next Final or the object's end. Final does
    // not restart: a second message needs Init.
    const unsigned char* Final();

private:
    void Transform(const unsigned char* block);

    std::uint32_t m_state[4];
    std::uint32_t m_countLow = 0;
    std::uint32_t m_countHigh = 0;
    unsigned char m_block[64];
    std::int32_t m_fill = 0;
    unsigned char m_digest[16];
};
