#include "cad/pdfimport/jbig2/jb2bitmap.h"

#include <algorithm>
#include <new>

#include "cad/pdfimport/common/comerr.h"

int Cwjb2bitset::Allocate(std::int64_t bits) {
    try {
        m_bytes.assign(static_cast<std::size_t>((bits + 7) / 8), 0);
    } catch (const std::bad_alloc&) {
        m_bytes.clear();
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
    std::fill(m_pixels.m_bytes.begin(), m_pixels.m_bytes.end(), value == 1 ? 0xFF : 0x00);
}

void Cwjb2bmp::Combine(const Cwjb2bmp* source, int x, int y, int op) {
    if (source == nullptr || op < 0 || op > 4) return;
    // Only the part of the source that lands inside this bitmap is visited.
    // In 64 bits: a placement far outside must not wrap around.
    std::int64_t i0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    std::int64_t j0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    std::int64_t i1 = std::min<std::int64_t>(source->m_width, static_cast<std::int64_t>(m_width) - x);
    std::int64_t j1 = std::min<std::int64_t>(source->m_height, static_cast<std::int64_t>(m_height) - y);
    if (i0 >= i1 || j0 >= j1) return;
    for (int j = static_cast<int>(j0); j < j1; ++j) {
        for (int i = static_cast<int>(i0); i < i1; ++i) {
            int s = source->GetPixel(i, j);
            int d = GetPixel(x + i, y + j);
            int r = d;
            switch (op) {
                case 0: r = d | s; break;
                case 1: r = d & s; break;
                case 2: r = d ^ s; break;
                case 3: r = (d == s) ? 1 : 0; break;
                case 4: r = s; break;
            }
            if (r != d) SetPixel(x + i, y + j, r);
        }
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
    for (int j = 0; j < slice->m_height; ++j)
        for (int i = 0; i < slice->m_width; ++i)
            if (GetPixel(x + i, j)) slice->SetPixel(i, j, 1);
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
    std::swap(m_pixels, grown);
    int oldHeight = m_height;
    m_height = newHeight;
    if (oldBits % 8 != 0) {
        // The last old byte may hold stray bits past the old rows.
        unsigned char& b = m_pixels.m_bytes[static_cast<std::size_t>(oldBits >> 3)];
        b = static_cast<unsigned char>(b & ((1u << (oldBits & 7)) - 1));
    }
    if (defaultPixel == 1)
        for (int y = oldHeight; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) SetPixel(x, y, 1);
    return 0;
}

const unsigned char* Cwjb2bmp::Pack(int invert) {
    try {
        m_packed.assign(static_cast<std::size_t>(GetPackedSize()), 0);
    } catch (const std::bad_alloc&) {
        comerr_set(-201, nullptr, __LINE__);
        return nullptr;
    }
    for (int y = 0; y < m_height; ++y) {
        unsigned char* row = m_packed.data() + static_cast<std::size_t>(m_height - 1 - y) * m_stride;
        for (int x = 0; x < m_width; ++x)
            if (GetPixel(x, y)) row[x >> 3] = static_cast<unsigned char>(row[x >> 3] | (0x80u >> (x & 7)));
    }
    if (invert == 1)
        for (unsigned char& b : m_packed) b = static_cast<unsigned char>(~b);
    return m_packed.data();
}
