#include "cad/pdfimport/jbig2/jb2bitmap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "cad/pdfimport/common/comerr.h"

bool Cwjb2bytes::Allocate(std::size_t n) {
    clear();
    // calloc gives a large block as fresh pages, zero without being written.
    auto* bytes = static_cast<unsigned char*>(std::calloc(n == 0 ? 1 : n, 1));
    if (bytes == nullptr) return false;
    m_data.reset(bytes);
    m_size = n;
    return true;
}

int Cwjb2bitset::Allocate(std::int64_t bits) {
    if (!m_bytes.Allocate(static_cast<std::size_t>((bits + 7) / 8))) {
        m_count = 0;
        return -201;
    }
    m_count = static_cast<std::int64_t>(m_bytes.size());
    return 0;
}

Cwjb2bmp::Cwjb2bmp(int width, int height, Cwjb2arithdecoder* arith, Cwjb2huffmandecoder* huffman,
                   Cwjb2mmrdecoder* mmr)
    : m_arith(arith), m_huffman(huffman), m_mmr(mmr), m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
    m_stride = static_cast<int>((static_cast<std::int64_t>(m_width) + 31) / 32 * 4);
    std::int64_t pixels = static_cast<std::int64_t>(m_width) * m_height;
    if (pixels <= kMaxPixels && m_pixels.Allocate(pixels) == 0) m_allocated = 1;
}

Cwjb2bmp::~Cwjb2bmp() = default;

Cwjb2bmp* Cwjb2bmp::Make(int width, int height, Cwjb2arithdecoder* arith, Cwjb2huffmandecoder* huffman,
                         Cwjb2mmrdecoder* mmr) {
    if (width < 0 || height < 0 || static_cast<std::int64_t>(width) * height > kMaxPixels) {
        comerr_set(-23, nullptr, __LINE__);
        return nullptr;
    }
    Cwjb2bmp* bitmap = new (std::nothrow) Cwjb2bmp(width, height, arith, huffman, mmr);
    if (bitmap == nullptr || !bitmap->IsAllocated()) {
        delete bitmap;
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    return bitmap;
}

void Cwjb2bmp::Fill(int value) {
    std::memset(m_pixels.m_bytes.data(), value == 1 ? 0xFF : 0x00, m_pixels.m_bytes.size());
}

namespace {

// Blank stretches of a source are compared with this a block of pixels at a time.
constexpr std::int64_t kBlankRun = 4096;
const unsigned char kBlank[kBlankRun / 8 + 1] = {};

// How many bits from bit `from` up to bit `end` of a store are 0 (bit k is bit k % 8 of
// byte k / 8).
std::int64_t BlankBits(const unsigned char* bits, std::size_t size, std::int64_t from,
                       std::int64_t end) {
    end = std::min<std::int64_t>(end, static_cast<std::int64_t>(size) * 8);
    std::int64_t at = from;
    if (at < end && (at & 7) != 0) {
        const unsigned rest = static_cast<unsigned>(bits[at >> 3]) >> (at & 7);
        if (rest != 0) return std::min<std::int64_t>(std::countr_zero(rest), end - from);
        at = (at | 7) + 1;
    }
    while (at + 64 <= end) {
        std::uint64_t word;
        std::memcpy(&word, bits + (at >> 3), 8);
        if (word != 0) return std::min<std::int64_t>(at + std::countr_zero(word), end) - from;
        at += 64;
    }
    for (; at < end; at += 8) {
        const unsigned byte = bits[at >> 3];
        if (byte != 0) return std::min<std::int64_t>(at + std::countr_zero(byte), end) - from;
    }
    return end - from;
}

}  // namespace

void Cwjb2bmp::Combine(const Cwjb2bmp* source, int x, int y, int op) {
    if (source == nullptr || op < 0 || op > 4) return;
    // Only the part of the source that lands inside this bitmap is visited.
    // In 64 bits: a placement far outside must not wrap around.
    std::int64_t i0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    std::int64_t j0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    std::int64_t i1 = std::min<std::int64_t>(source->m_width, static_cast<std::int64_t>(m_width) - x);
    std::int64_t j1 = std::min<std::int64_t>(source->m_height, static_cast<std::int64_t>(m_height) - y);
    if (i0 >= i1 || j0 >= j1) return;
    // Row by row on the bit stores: destination bits one at a time up to a byte
    // boundary, then 64 at a time, then eight at a time with the source's eight bits
    // taken from two bytes, then one at a time.
    const unsigned char* src = source->m_pixels.m_bytes.data();
    const std::size_t srcSize = source->m_pixels.m_bytes.size();
    unsigned char* dst = m_pixels.m_bytes.data();
    // OR and XOR leave the destination as it is under a blank source.
    const bool blankKeeps = op == 0 || op == 2;
    auto apply = [op](auto d, auto s2) -> decltype(d) {
        switch (op) {
            case 0: return d | s2;
            case 1: return d & s2;
            case 2: return d ^ s2;
            case 3: return ~(d ^ s2);
            default: return s2;
        }
    };
    // n bits from source bit q onto destination bit p.
    auto run = [&](std::int64_t p, std::int64_t q, std::int64_t n) {
        while (n > 0 && (p & 7) != 0) {
            unsigned s2 = (src[q >> 3] >> (q & 7)) & 1;
            unsigned d = (dst[p >> 3] >> (p & 7)) & 1;
            unsigned r = apply(d, s2) & 1;
            dst[p >> 3] =
                static_cast<unsigned char>((dst[p >> 3] & ~(1u << (p & 7))) | (r << (p & 7)));
            ++p, ++q, --n;
        }
        // The source's 64 are taken from nine bytes where it lies off a byte boundary.
        const unsigned shift = static_cast<unsigned>(q & 7);
        while (n >= 64 && static_cast<std::size_t>(q >> 3) + (shift != 0 ? 9 : 8) <= srcSize) {
            std::uint64_t s64, d64;
            std::memcpy(&s64, src + (q >> 3), 8);
            if (shift != 0)
                s64 = (s64 >> shift) |
                      (static_cast<std::uint64_t>(src[(q >> 3) + 8]) << (64 - shift));
            if (s64 == 0 && blankKeeps) {
                // A blank stretch is passed over a block at a time where the bytes under it
                // (one more for the source's phase) are all 0: sources of a billion pixels
                // are mostly blank.
                if (n >= kBlankRun && static_cast<std::size_t>(q >> 3) + sizeof kBlank <= srcSize &&
                    std::memcmp(src + (q >> 3), kBlank, sizeof kBlank) == 0) {
                    p += kBlankRun, q += kBlankRun, n -= kBlankRun;
                } else {
                    p += 64, q += 64, n -= 64;
                }
                continue;
            }
            std::memcpy(&d64, dst + (p >> 3), 8);
            // Words left as they were are not written: a fresh store's pages stay unmade.
            const std::uint64_t r64 = apply(d64, s64);
            if (r64 != d64) std::memcpy(dst + (p >> 3), &r64, 8);
            p += 64, q += 64, n -= 64;
        }
        while (n >= 8) {
            std::size_t at = static_cast<std::size_t>(q >> 3);
            unsigned word =
                src[at] | (at + 1 < srcSize ? static_cast<unsigned>(src[at + 1]) << 8 : 0u);
            unsigned s8 = (word >> (q & 7)) & 0xFF;
            unsigned char& d = dst[p >> 3];
            d = static_cast<unsigned char>(apply(d, s8));
            p += 8, q += 8, n -= 8;
        }
        while (n > 0) {
            unsigned s2 = (src[q >> 3] >> (q & 7)) & 1;
            unsigned d = (dst[p >> 3] >> (p & 7)) & 1;
            unsigned r = apply(d, s2) & 1;
            dst[p >> 3] =
                static_cast<unsigned char>((dst[p >> 3] & ~(1u << (p & 7))) | (r << (p & 7)));
            ++p, ++q, --n;
        }
    };
    const std::int64_t sw = source->m_width, columns = i1 - i0;
    // Rows as wide as both bitmaps follow one another in both stores: one run.
    if (columns == sw && columns == m_width) {
        run((y + j0) * m_width, j0 * sw, (j1 - j0) * sw);
        return;
    }
    const std::int64_t lastBit = (j1 - 1) * sw + i1;
    // Whole blank rows of the source change nothing: a narrow source of hundreds of
    // millions of rows, mostly never drawn, is passed over a word at a time. The bits
    // between the rows' columns are read too, so only where they are fewer than a word
    // (a wide source, such as a collective bitmap cut into slices, goes row by row).
    const bool skipBlankRows = blankKeeps && sw - columns < 64;
    for (std::int64_t j = j0; j < j1; ++j) {
        const std::int64_t q = j * sw + i0;
        if (skipBlankRows) {
            const std::int64_t blank = BlankBits(src, srcSize, q, lastBit);
            if (blank >= columns) {
                j += (blank - columns) / sw;
                continue;
            }
        }
        run((y + j) * m_width + x + i0, q, columns);
    }
}

void Cwjb2bmp::CopyRow(int to, int from) {
    if (to < 0 || from < 0 || to >= m_height || from >= m_height || to == from) return;
    for (int x = 0; x < m_width; ++x) SetPixel(x, to, GetPixel(x, from));
}

Cwjb2bmp* Cwjb2bmp::Slice(int x, int width, int height) const {
    Cwjb2bmp* slice = new (std::nothrow) Cwjb2bmp(width, height, m_arith, m_huffman, m_mmr);
    if (slice == nullptr || !slice->IsAllocated()) {
        delete slice;
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    // Copied row by row on the bit stores: a collective bitmap is one row of up to
    // 2^31 pixels from a few bytes of data, too many to visit one at a time.
    slice->Combine(this, -x, 0, 0);
    return slice;
}

int Cwjb2bmp::Extend(int newHeight, int defaultPixel) {
    if (newHeight <= m_height) return 0;
    if (static_cast<std::int64_t>(m_width) * newHeight > kMaxPixels) {
        comerr_set(-23, nullptr, __LINE__);
        return -23;
    }
    Cwjb2bitset grown;
    if (grown.Allocate(static_cast<std::int64_t>(m_width) * newHeight) != 0) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    // The old rows are the leading bits of the new store: rows run on without padding.
    std::int64_t oldBits = static_cast<std::int64_t>(m_width) * m_height;
    std::copy(m_pixels.m_bytes.begin(), m_pixels.m_bytes.end(), grown.m_bytes.begin());
    m_pixels.Swap(grown);
    m_height = newHeight;
    if (oldBits % 8 != 0) {
        // The last old byte may hold stray bits past the old rows.
        unsigned char& b = m_pixels.m_bytes[static_cast<std::size_t>(oldBits >> 3)];
        b = static_cast<unsigned char>(b & ((1u << (oldBits & 7)) - 1));
    }
    // The new rows' bits run on from the old.
    if (defaultPixel == 1) SetBitRange(oldBits, static_cast<std::int64_t>(m_width) * m_height);
    return 0;
}

void Cwjb2bmp::SetBitRange(std::int64_t from, std::int64_t to) {
    unsigned char* bytes = m_pixels.m_bytes.data();
    const auto set = [bytes](std::int64_t i) {
        bytes[i >> 3] = static_cast<unsigned char>(bytes[i >> 3] | (1u << (i & 7)));
    };
    for (; from < to && (from & 7) != 0; ++from) set(from);
    if (from >= to) return;
    const std::int64_t whole = (to - from) >> 3;
    std::memset(bytes + (from >> 3), 0xFF, static_cast<std::size_t>(whole));
    for (from += whole * 8; from < to; ++from) set(from);
}

namespace {

// The first byte at or after `from` that is not 0, or `size`. Blank stretches are compared
// a block at a time, which reads a never-written store without making its pages.
std::size_t NextNonZero(const unsigned char* bytes, std::size_t from, std::size_t size) {
    static const unsigned char zeros[4096] = {};
    while (from < size) {
        const std::size_t n = std::min(sizeof zeros, size - from);
        if (std::memcmp(bytes + from, zeros, n) != 0) {
            while (bytes[from] == 0) ++from;
            return from;
        }
        from += n;
    }
    return size;
}

// Whether the `count` bits from bit `from` of the store are all 1 (a row of a page of 1s).
bool AllOnes(const unsigned char* bytes, std::int64_t from, std::int64_t count) {
    static const auto ones = [] {
        std::array<unsigned char, 4096> block;
        block.fill(0xFF);
        return block;
    }();
    auto bit = [bytes](std::int64_t i) { return (bytes[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1; };
    const std::int64_t end = from + count;
    for (; from < end && (from & 7) != 0; ++from)
        if (!bit(from)) return false;
    for (; end - from >= 8;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>((end - from) / 8, ones.size()));
        if (std::memcmp(bytes + (from >> 3), ones.data(), n) != 0) return false;
        from += static_cast<std::int64_t>(n) * 8;
    }
    for (; from < end; ++from)
        if (!bit(from)) return false;
    return true;
}

}  // namespace

const unsigned char* Cwjb2bmp::Pack(int invert) {
    try {
        m_packed.assign(static_cast<std::size_t>(GetPackedSize()), 0);
    } catch (const std::bad_alloc&) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    PackInto(m_packed.data(), invert);
    return m_packed.data();
}

void Cwjb2bmp::PackInto(unsigned char* out, int invert) const {
    // The store holds pixel x of a row at bit (x % 8) of its byte, the packed row at bit
    // 7 - x % 8: eight pixels at a time are taken from the store and their order reversed.
    static const auto reversed = [] {
        std::array<unsigned char, 256> table{};
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b)) r |= 0x80 >> b;
            table[static_cast<std::size_t>(i)] = static_cast<unsigned char>(r);
        }
        return table;
    }();
    const unsigned char* bytes = m_pixels.m_bytes.data();
    const std::size_t storeSize = m_pixels.m_bytes.size();
    const std::size_t packedSize = static_cast<std::size_t>(GetPackedSize());
    if (m_width > 0 && m_height > 0 && AllOnes(bytes, 0, static_cast<std::int64_t>(m_width) * m_height)) {
        // A page of 1s only: one row, copied onto the rest in doubling runs.
        std::memset(out, 0xFF, static_cast<std::size_t>(m_width / 8));
        if (m_width % 8 != 0) out[m_width / 8] = static_cast<unsigned char>(0xFF00 >> (m_width % 8));
        for (std::size_t done = static_cast<std::size_t>(m_stride); done < packedSize;) {
            const std::size_t n = std::min(done, packedSize - done);
            std::memcpy(out + done, out, n);
            done += n;
        }
        if (invert == 1)
            for (std::size_t k = 0; k < packedSize; ++k) out[k] = static_cast<unsigned char>(~out[k]);
        return;
    }
    // Rows whose bytes in the store are all 0 stay 0 in `out`, and a blank stretch of
    // rows is stepped over at once: a large page that the data barely mark costs little.
    std::size_t nonZero = 0;
    for (std::int64_t y = 0; y < m_height && m_width > 0; ++y) {
        const std::int64_t base = y * m_width;
        const std::size_t first = static_cast<std::size_t>(base >> 3);
        const std::size_t last = std::min(storeSize, static_cast<std::size_t>((base + m_width + 7) >> 3));
        if (nonZero < first) nonZero = NextNonZero(bytes, first, storeSize);
        if (nonZero >= last) {
            // The next marked byte lies in a later row: the rows before it are blank.
            if (nonZero >= storeSize) break;
            y = std::max(y, static_cast<std::int64_t>(nonZero) * 8 / m_width - 1);
            continue;
        }
        unsigned char* row = out + static_cast<std::size_t>(m_height - 1 - y) * m_stride;
        if (AllOnes(bytes, base, m_width)) {
            // A row of 1s (a page whose default pixel is 1) is laid by bytes.
            std::memset(row, 0xFF, static_cast<std::size_t>(m_width / 8));
            if (m_width % 8 != 0) row[m_width / 8] = static_cast<unsigned char>(0xFF00 >> (m_width % 8));
            continue;
        }
        for (int x = 0; x < m_width; x += 8) {
            std::int64_t i = base + x;
            std::size_t at = static_cast<std::size_t>(i >> 3);
            unsigned word = bytes[at] | (at + 1 < storeSize ? static_cast<unsigned>(bytes[at + 1]) << 8 : 0u);
            unsigned eight = (word >> (i & 7)) & 0xFF;
            int left = m_width - x;
            if (left < 8) eight &= (1u << left) - 1;
            row[x >> 3] = reversed[eight];
        }
    }
    if (invert == 1)
        for (std::size_t k = 0; k < packedSize; ++k) out[k] = static_cast<unsigned char>(~out[k]);
}
