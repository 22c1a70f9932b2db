/*
 * Computes the MD5 digest of a buffer or string, as 16 raw bytes or as 32 uppercase hexadecimal
 * digits. OpenSSL is tried first. If it cannot deliver, Init, Update and Final run the built-in
 * algorithm in that order, with Transform working through each block of 64 bytes. Both ways write
 * the same digest array in the object, so a returned pointer shows the newest result and lives
 * only as long as the object.
 */
#include "cad/kernel/util/md5.h"

#include <openssl/evp.h>

#include <cstring>

namespace {

// n must lie between 1 and 31, as a shift by 32 is undefined. The table of shifts stays within 4
// to 23.
constexpr std::uint32_t Rotate(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// Assembles the value byte by byte, so the result does not depend on the processor's byte order or
// on alignment. The bytes 01 02 03 04 give 0x04030201.
std::uint32_t LoadLe(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void StoreLe(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// The per-step shifts and the sine constants, floor(abs(sin(i + 1)) * 2^32).
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

MD5::MD5() : m_context{}, m_digest{}, m_text{} {
    Init();
}

// The buffer needs no clearing: the number of valid bytes in it is derived from the bit count,
// which is 0 here.
void MD5::Init() {
    m_context.state[0] = 0x67452301;
    m_context.state[1] = 0xefcdab89;
    m_context.state[2] = 0x98badcfe;
    m_context.state[3] = 0x10325476;
    m_context.count[0] = m_context.count[1] = 0;
}

void MD5::Transform(const unsigned char block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLe(block + 4 * i);
    std::uint32_t a = m_context.state[0], b = m_context.state[1], c = m_context.state[2],
                  d = m_context.state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // The mask takes the index modulo 16, so each round reads all sixteen words once in
            // its own order. Here step 16 reads word 1 and step 17 reads word 6.
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        // The old d is kept until a takes it over at the end. The sum must still use the old a,
        // and f was computed before any of the four values moved.
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotate(a + f + kSine[i] + x[g], kShift[i]);
        a = t;
    }
    // Adds to the state from the previous block, which chains the blocks together. Overflow wraps
    // at 32 bits, as the algorithm requires.
    m_context.state[0] += a;
    m_context.state[1] += b;
    m_context.state[2] += c;
    m_context.state[3] += d;
}

void MD5::Update(const unsigned char* data, std::uint64_t length) {
    std::uint64_t bits =
        (static_cast<std::uint64_t>(m_context.count[1]) << 32) | m_context.count[0];
    // Bytes waiting in the buffer, read before the new length is added. A count of 80 bits means
    // 10 bytes are waiting and 54 more complete the block.
    std::size_t used = static_cast<std::size_t>((bits >> 3) & 63);
    bits += length << 3;
    m_context.count[0] = static_cast<std::uint32_t>(bits);
    m_context.count[1] = static_cast<std::uint32_t>(bits >> 32);
    if (used > 0) {
        const std::size_t take = 64 - used;
        // Too little to complete a block: the bytes are only appended, and no transform runs.
        if (length < take) {
            std::memcpy(m_context.buffer + used, data, static_cast<std::size_t>(length));
            return;
        }
        std::memcpy(m_context.buffer + used, data, take);
        Transform(m_context.buffer);
        data += take;
        length -= take;
    }
    // Whole blocks are read directly from the input. The remaining 0 to 63 bytes go to the start
    // of the buffer, where the next call expects them.
    for (; length >= 64; data += 64, length -= 64) Transform(data);
    std::memcpy(m_context.buffer, data, static_cast<std::size_t>(length));
}

void MD5::Final() {
    unsigned char bits[8];
    // Saved before padding, because Update counts the padding bytes as well.
    StoreLe(bits, m_context.count[0]);
    StoreLe(bits + 4, m_context.count[1]);
    // Pad with 0x80 and zeros to 56 bytes of the last block, then the bit count.
    static const unsigned char kPadding[64] = {0x80};
    const std::size_t used = (m_context.count[0] >> 3) & 63;
    // With 3 bytes waiting, 53 bytes of padding reach 56. With 60 waiting, the length no longer
    // fits, so 60 bytes lead to 56 in a further block.
    Update(kPadding, used < 56 ? 56 - used : 120 - used);
    // These 8 bytes complete the block, so Update runs the last transform and the state is final.
    Update(bits, 8);
    for (int i = 0; i < 4; ++i) StoreLe(m_digest + 4 * i, m_context.state[i]);
}

const unsigned char* MD5::GetMD5Code(const void* data, int length) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A length of 0 or less means that data is a zero-terminated string to be measured.
    const std::size_t n =
        length > 0 ? static_cast<std::size_t>(length) : std::strlen(static_cast<const char*>(data));
    // OpenSSL's digest runs on the processor's own instructions; the built-in one stands in
    // where the library offers no MD5 (a FIPS-only configuration).
    static EVP_MD* const kOpenSsl = EVP_MD_fetch(nullptr, "MD5", nullptr);
    // On success the digest is already in place. On failure the built-in path computes it anew and
    // overwrites the array.
    if (kOpenSsl != nullptr && EVP_Digest(bytes, n, m_digest, nullptr, kOpenSsl, nullptr) == 1) {
        return m_digest;
    }
    Init();
    Update(bytes, n);
    Final();
    return m_digest;
}

const char* MD5::GetMD5String(const void* data, int length) {
    static const char kHex[] = "0123456789ABCDEF";
    GetMD5Code(data, length);
    for (int i = 0; i < 16; ++i) {
        // The high half of each byte comes first, so 0xA7 is written as "A7".
        m_text[2 * i] = kHex[m_digest[i] >> 4];
        m_text[2 * i + 1] = kHex[m_digest[i] & 15];
    }
    m_text[32] = '\0';
    return m_text;
}
