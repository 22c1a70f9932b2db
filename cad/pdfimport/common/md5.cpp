/*
 * Computes a 16-byte MD5 digest from data that may arrive in pieces of any size. Update runs whole
 * 64-byte blocks through Transform and keeps the rest, 0 to 63 bytes, in m_block with m_fill as
 * its length. Final pads through the same Update and writes out the state, so the order is Init,
 * the Updates, then Final once.
 */
#include "cad/pdfimport/common/md5.h"

#include <cstring>

namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// n must lie in 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
std::uint32_t Rotate(std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

}  // namespace

void Ccommd5::Init() {
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_countLow = m_countHigh = 0;
    std::memset(m_block, 0, sizeof m_block);
    m_fill = 0;
}

void Ccommd5::Transform(const unsigned char* block) {
    std::uint32_t x[16];
    // Words are built byte by byte, low byte first, so the byte order of the machine does not
    // matter.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[4 * i]) | static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Must be computed before the registers move on, because it needs the old a and b.
        const std::uint32_t next = b + Rotate(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void Ccommd5::Update(const void* bytes, std::int32_t count) {
    if (count <= 0 || bytes == nullptr) return;
    const auto* p = static_cast<const unsigned char*>(bytes);
    // The count is in bits over two words: the three bits this shift drops are added to the high
    // word below. 536870912 bytes give 0 here and 1 there.
    const std::uint32_t bits = static_cast<std::uint32_t>(count) << 3;
    m_countLow += bits;
    // An unsigned sum smaller than what was added has wrapped, so one is carried.
    if (m_countLow < bits) ++m_countHigh;
    m_countHigh += static_cast<std::uint32_t>(count) >> 29;
    std::int32_t n = count;
    if (m_fill > 0) {
        const std::int32_t take = n < 64 - m_fill ? n : 64 - m_fill;
        std::memcpy(m_block + m_fill, p, static_cast<std::size_t>(take));
        m_fill += take;
        p += take;
        n -= take;
        if (m_fill < 64) return;
        Transform(m_block);
        m_fill = 0;
    }
    for (; n >= 64; n -= 64, p += 64) Transform(p);
    std::memcpy(m_block, p, static_cast<std::size_t>(n));
    m_fill = n;
}

const unsigned char* Ccommd5::Final() {
    unsigned char length[8];
    // Saved before the padding, which Update counts as well.
    for (int i = 0; i < 4; ++i) {
        length[i] = static_cast<unsigned char>(m_countLow >> (8 * i));
        length[4 + i] = static_cast<unsigned char>(m_countHigh >> (8 * i));
    }
    const std::uint32_t low = m_countLow, high = m_countHigh;
    static const unsigned char kPadding[64] = {0x80};
    // Pads to 56 bytes past a block boundary, leaving 8 for the length: a fill of 3 takes 53
    // bytes, a fill of 60 takes 60 and spills into a second block. The largest pad is 64, at a
    // fill of 56, which is the size of kPadding.
    const std::int32_t pad = m_fill < 56 ? 56 - m_fill : 120 - m_fill;
    Update(kPadding, pad);
    Update(length, 8);
    // Takes padding and length back out of the count.
    m_countLow = low;
    m_countHigh = high;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_digest[4 * i + j] = static_cast<unsigned char>(m_state[i] >> (8 * j));
    m_fill = 0;
    return m_digest;
}
