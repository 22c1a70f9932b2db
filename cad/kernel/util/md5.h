// The MD5 digest of a buffer (RFC 1321), as 16 bytes or as 32 upper-case hexadecimal
// characters. Results point into the object and stay valid until its next computation.
#pragma once

#include <cstdint>

#include "platform/mfc/object.h"

class MD5 : public CObject {
public:
    MD5();
    ~MD5() override = default;

    // The digest of length bytes of data; a length of 0 or less means up to the data's
    // terminating zero.
    const unsigned char* GetMD5Code(const void* data, int length);
    // The same digest as text, two characters per byte in byte order ("%02X").
    const char* GetMD5String(const void* data, int length);

private:
    struct Context {
        std::uint32_t state[4];
        std::uint32_t count[2];  // bits processed, low word first
        unsigned char buffer[64];
    };

    void Init();
    void Update(const unsigned char* data, std::uint64_t length);
    void Final();
    void Transform(const unsigned char block[64]);

    Context m_context;
    unsigned char m_digest[16];
    char m_text[33];
};
