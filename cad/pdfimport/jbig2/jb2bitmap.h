// Bitmaps of the JBIG2 decoder: the page, region, symbol and pattern bitmaps alike.
// Pixel (x, y) is bit x + y * width of the pixel store, bit i in byte i / 8 under the mask
// 1 << (i % 8). Pixels outside the bitmap read as 0 and are never written. The decoding
// procedures that run on a bitmap (generic, refinement, text region) are members here
// and use the decoders the bitmap borrows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/tables.h"

class Cwjb2arithdecoder;
class Cwjb2huffmandecoder;
class Cwjb2mmrdecoder;
class Cwjb2decoder;
struct Cwjb2huffmanrow;

// Zeroed bytes from calloc: the pages of a large store are made only where something is
// written, so a page the data leave blank costs no memory and no time to clear.
class Cwjb2bytes {
public:
    // n bytes, all 0; false (and empty) when they cannot be had.
    bool Allocate(std::size_t n);
    void clear() {
        m_data.reset();
        m_size = 0;
    }
    unsigned char* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    unsigned char& operator[](std::size_t i) const { return m_data[i]; }
    unsigned char* begin() const { return m_data.get(); }
    unsigned char* end() const { return m_data.get() + m_size; }

private:
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char[], Free> m_data;
    std::size_t m_size = 0;
};

class Cwjb2bitset {
public:
    Cwjb2bitset() = default;
    virtual ~Cwjb2bitset() = default;
    // All bits 0; 0, or -201 when the bytes cannot be had.
    int Allocate(std::int64_t bits);
    void Swap(Cwjb2bitset& other) {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_count, other.m_count);
    }

    Cwjb2bytes m_bytes;
    std::int64_t m_count = 0;
};

class Cwjb2bmp {
public:
    // The largest bitmap the decoder makes; a size from the data beyond it is malformed.
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 31;

    Cwjb2bmp(int width, int height, Cwjb2arithdecoder* arith, Cwjb2huffmandecoder* huffman, Cwjb2mmrdecoder* mmr);
    Cwjb2bmp(const Cwjb2bmp&) = delete;
    Cwjb2bmp& operator=(const Cwjb2bmp&) = delete;
    virtual ~Cwjb2bmp();

    // A bitmap of that size, all 0; null after recording -23 for a negative or too large
    // size, -201 when the memory cannot be had.
    static Cwjb2bmp* Make(int width, int height, Cwjb2arithdecoder* arith, Cwjb2huffmandecoder* huffman,
                          Cwjb2mmrdecoder* mmr);

    int GetPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
        std::int64_t i = x + static_cast<std::int64_t>(y) * m_width;
        return (m_pixels.m_bytes[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1;
    }
    void SetPixel(int x, int y, int value) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
        std::int64_t i = x + static_cast<std::int64_t>(y) * m_width;
        unsigned char& b = m_pixels.m_bytes[static_cast<std::size_t>(i >> 3)];
        if (value == 1)
            b = static_cast<unsigned char>(b | (1u << (i & 7)));
        else
            b = static_cast<unsigned char>(b & ~(1u << (i & 7)));
    }
    void Fill(int value);
    // Sets the store's bits [from, to), counted on across rows (pixel x of row y is bit
    // y * width + x): a run costs its bytes, not its pixels.
    void SetBitRange(std::int64_t from, std::int64_t to);
    void Combine(const Cwjb2bmp* source, int x, int y, int op);
    void CopyRow(int to, int from);
    Cwjb2bmp* Slice(int x, int width, int height) const;
    int Extend(int newHeight, int defaultPixel);
    // Bottom-up rows of the stride, pixel x at bit 7 - x % 8; null after -201.
    const unsigned char* Pack(int invert);
    // The same into `out`, GetPackedSize() bytes that are all 0 on entry: rows with no
    // pixel set are left as they are.
    void PackInto(unsigned char* out, int invert) const;
    std::int64_t GetPackedSize() const { return static_cast<std::int64_t>(m_stride) * m_height; }
    void SetSegmentNumber(int n) { m_segmentnumber = n; }
    int GetSegmentNumber() const { return m_segmentnumber; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_stride; }
    int IsAllocated() const { return m_allocated; }
    // The pixel store itself, for drawing that works on it a word at a time.
    unsigned char* PixelBytes() { return m_pixels.m_bytes.data(); }
    std::size_t PixelByteCount() const { return m_pixels.m_bytes.size(); }

    // Generic region decoding into this bitmap (all 0): 0 or a negative error. The
    // arithmetic decoder is prepared by the caller; mmrLength -1: the data end with EOFB.
    int DecodeGeneric(int mmr, int gbTemplate, int typicalPrediction, int skip, const Cwjb2bmp* skipBitmap,
                      const short* atx, const short* aty, int mmrLength);
    // Refinement of the reference into this bitmap (all 0) with the refinement statistics.
    int DecodeRefinement(int grTemplate, const Cwjb2bmp* reference, int dx, int dy, const short* atx,
                         const short* aty);
    // Text region decoding (see symbol dictionaries and text regions) into this bitmap
    // (all 0): 0 or -23.
    struct TextRegionParams {
        int huffman = 0;
        int refine = 0;
        int instances = 0;
        int logStrips = 0;
        int symbolCount = 0;
        const Cwjb2huffmanrow* symbolCodes = nullptr;
        int symbolCodeLength = 0;
        Cwjb2bmp* const* symbols = nullptr;
        int defaultPixel = 0;
        int op = 0;
        int transposed = 0;
        int corner = 0;
        int sOffset = 0;
        const Cwjb2huffmanrow* tableFS = nullptr;
        const Cwjb2huffmanrow* tableDS = nullptr;
        const Cwjb2huffmanrow* tableDT = nullptr;
        const Cwjb2huffmanrow* tableRDW = nullptr;
        const Cwjb2huffmanrow* tableRDH = nullptr;
        const Cwjb2huffmanrow* tableRDX = nullptr;
        const Cwjb2huffmanrow* tableRDY = nullptr;
        const Cwjb2huffmanrow* tableRSize = nullptr;
        int refTemplate = 0;
        const short* ratx = nullptr;
        const short* raty = nullptr;
        Cwjb2decoder* decoder = nullptr;
    };
    int DecodeTextRegion(const TextRegionParams& p);

    Cwjb2arithdecoder* m_arith;
    Cwjb2huffmandecoder* m_huffman;
    Cwjb2mmrdecoder* m_mmr;

private:
    int DecodeGenericArith(int gbTemplate, int typicalPrediction, int skip, const Cwjb2bmp* skipBitmap,
                           const short* atx, const short* aty);
    int DecodeGenericMmr(int mmrLength);
    // Sets the pixels of row y that are 1 among the first count of a row of one value
    // per pixel.
    void StoreRow(const std::uint16_t* row, int y, int count);

    int m_width;
    int m_height;
    int m_stride;
    int m_segmentnumber = 0;
    int m_allocated = 0;
    Cwjb2bitset m_pixels;
    std::vector<unsigned char> m_packed;
};

// The refinement context of pixel (x, y) of the target against the reference placed at
// (dx, dy), in the bit layout the retained statistics depend on.
unsigned Jb2RefinementContext(int grTemplate, const Cwjb2bmp& target, const Cwjb2bmp& reference, int x, int y,
                              int dx, int dy, const short* atx, const short* aty);

// The pixel cursor that contexts are built with: one per neighbourhood row.
class Cwjb2bmppos {
public:
    Cwjb2bmppos() = default;
    virtual ~Cwjb2bmppos() = default;
    void Bind(const Cwjb2bmp* bitmap) {
        m_bitmap = bitmap;
        m_width = bitmap->GetWidth();
        m_height = bitmap->GetHeight();
    }
    void SetPosition(int x, int y) {
        m_x = x;
        m_y = y;
    }
    int NextPixel() {
        if (m_y < 0 || m_y >= m_height || m_x >= m_width) return 0;
        if (m_x < 0) {
            ++m_x;
            return 0;
        }
        return m_bitmap->GetPixel(m_x++, m_y);
    }

    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    const Cwjb2bmp* m_bitmap = nullptr;
};

// An owning table of bitmaps (region results, symbols): the pointer itself is stored and
// deleted with the table.
class Cwjb2bmptbl : public Cptrtbl {
public:
    Cwjb2bmptbl() : Cptrtbl(1) {}
    ~Cwjb2bmptbl() override { RemoveAll(); }
    void* CopyItem(void* item) override { return item; }
    void DeleteItem(void* item) override { delete static_cast<Cwjb2bmp*>(item); }
    Cwjb2bmp* Bitmap(int i) const { return static_cast<Cwjb2bmp*>(ItemAt(i)); }
};
