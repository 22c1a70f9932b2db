#include "cad/pdfimport/jbig2/jb2onepattern.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "cad/pdfimport/common/comerr.h"

namespace {

// The stores hold pixel i at bit i % 8 of byte i / 8: read as a little-endian word, pixel
// i + k is bit k.
static_assert(std::endian::native == std::endian::little);

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0)) --q;
    return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Narrows [first, last] to the n with lo <= base + n * step <= hi.
void ClipSteps(std::int64_t base, std::int64_t step, std::int64_t lo, std::int64_t hi, std::int64_t* first,
               std::int64_t* last) {
    if (step > 0) {
        *first = std::max(*first, CeilDiv(lo - base, step));
        *last = std::min(*last, FloorDiv(hi - base, step));
    } else if (step < 0) {
        *first = std::max(*first, CeilDiv(hi - base, step));
        *last = std::min(*last, FloorDiv(lo - base, step));
    } else if (base < lo || base > hi) {
        *last = *first - 1;
    }
}

// The grid rows [first, last] that can have cells with origins in [x0, x1] x [y0, y1] (in
// 1/256 pixel, [lx, ux] x [ly, uy]): on the lattice (vx - gx) * sy + (vy - gy) * sx is
// mg * (sx^2 + sy^2), so the box's corners bound mg. Steps of 0 put every cell on one
// origin: then every row is a candidate.
std::pair<std::int64_t, std::int64_t> GridRowsIn(const Jb2Grid& g, std::int64_t lx, std::int64_t ly, std::int64_t ux,
                                                 std::int64_t uy) {
    const std::int64_t d = g.sx * g.sx + g.sy * g.sy;
    if (d == 0) return {0, g.gh - 1};
    std::int64_t fmin = INT64_MAX, fmax = INT64_MIN;
    for (std::int64_t vx : {lx, ux})
        for (std::int64_t vy : {ly, uy}) {
            const std::int64_t f = (vx - g.gx) * g.sy + (vy - g.gy) * g.sx;
            fmin = std::min(fmin, f);
            fmax = std::max(fmax, f);
        }
    return {std::max<std::int64_t>(0, CeilDiv(fmin, d)), std::min(g.gh - 1, FloorDiv(fmax, d))};
}

// Calls row(vx, vy, n, index) in the grid's order for every grid row with cells whose
// origins lie in [x0, x1] x [y0, y1]: n such cells in a run, the first at (vx, vy) in 1/256
// pixel and at mg * gw + ng in the grid's order, the next ones (sx, -sy) apart. Returns the
// grid rows looked at.
template <typename Row>
std::int64_t ForEachGridRowIn(const Jb2Grid& g, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                              Row row) {
    if (g.gw <= 0 || g.gh <= 0 || x0 > x1 || y0 > y1) return 0;
    const std::int64_t lx = x0 * 256, ux = x1 * 256 + 255, ly = y0 * 256, uy = y1 * 256 + 255;
    const auto [mgFirst, mgLast] = GridRowsIn(g, lx, ly, ux, uy);
    for (std::int64_t mg = mgFirst; mg <= mgLast; ++mg) {
        const std::int64_t ax = g.gx + mg * g.sy, ay = g.gy + mg * g.sx;
        std::int64_t first = 0, last = g.gw - 1;
        ClipSteps(ax, g.sx, lx, ux, &first, &last);
        ClipSteps(ay, -g.sy, ly, uy, &first, &last);
        if (first <= last) row(ax + first * g.sx, ay - first * g.sy, last - first + 1, mg * g.gw + first);
    }
    return std::max<std::int64_t>(0, mgLast - mgFirst + 1);
}

// Calls cell(x, y) for the origins of a run of n cells from (vx, vy), (sx, -sy) apart, x and
// y as unsigned words (a negative one in two's complement). Stepping in unsigned words gives
// the same values, which the clipping keeps in range, without an overflow check a cell in
// a sanitized build.
template <typename Cell>
void ForEachCellOf(std::int64_t vx, std::int64_t vy, std::int64_t n, std::int64_t sx, std::int64_t sy, Cell cell) {
    std::uint64_t ux = static_cast<std::uint64_t>(vx), uy = static_cast<std::uint64_t>(vy);
    const std::uint64_t usx = static_cast<std::uint64_t>(sx), usy = static_cast<std::uint64_t>(sy);
    for (std::uint64_t k = static_cast<std::uint64_t>(n); k != 0; --k, ux += usx, uy -= usy)
        cell(static_cast<std::uint64_t>(static_cast<std::int64_t>(ux) >> 8),
             static_cast<std::uint64_t>(static_cast<std::int64_t>(uy) >> 8));
}

// Rows of a band: `rows` to begin with (what stays in the cache), made taller while the
// grid rows that every band looks at would outnumber the cells and the rows the whole
// region looks at: a band is passed by every grid row whose line crosses it.
std::int64_t BandRows(const Jb2Grid& g, std::int64_t w, std::int64_t h, int pw, int ph, std::int64_t rows,
                      std::int64_t cells, std::int64_t regionRows) {
    for (rows = std::max<std::int64_t>(1, rows); rows < h; rows *= 2) {
        const auto [first, last] = GridRowsIn(g, -(pw - 1) * 256, -(ph - 1) * 256, w * 256 - 1, rows * 256 - 1);
        // The band at the top stands for all: the others are its lines moved along.
        const std::int64_t perBand = std::min(g.gh, std::max<std::int64_t>(0, last - first + 1) + 1);
        if ((h + rows - 1) / rows * perBand <= 2 * (cells + regionRows) + 65536) return rows;
    }
    return h;
}

std::uint64_t LowBits(std::int64_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// The 64 pixels from bit `at` of a store that has at least 9 bytes from byte at / 8 on.
std::uint64_t BitsAt(const unsigned char* store, std::int64_t at) {
    std::uint64_t word;
    std::memcpy(&word, store + (at >> 3), 8);
    const int shift = static_cast<int>(at & 7);
    return (word >> shift) | (static_cast<std::uint64_t>(store[(at >> 3) + 8]) << (63 - shift) << 1);
}

// The `bits` pixels from bit `at` of a store of `size` bytes become (pixel & ~clear) ^ flip
// (at most 57, inside the store). A piece within two bytes is written by bytes: the next
// cell's piece often starts in the same byte, and a word written there would stall its read.
void ApplyBits(unsigned char* store, std::size_t size, std::int64_t at, std::int64_t bits, std::uint64_t clear,
               std::uint64_t flip) {
    const std::size_t byte = static_cast<std::size_t>(at >> 3);
    const int shift = static_cast<int>(at & 7);
    clear <<= shift;
    flip <<= shift;
    const std::size_t touched = static_cast<std::size_t>((shift + bits + 7) >> 3);
    if (touched > 2 && byte + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, store + byte, 8);
        word = (word & ~clear) ^ flip;
        std::memcpy(store + byte, &word, 8);
        return;
    }
    for (std::size_t k = 0; k < touched && byte + k < size; ++k) {
        const unsigned c = static_cast<unsigned>(clear >> (8 * k)) & 0xFF, f = static_cast<unsigned>(flip >> (8 * k)) & 0xFF;
        store[byte + k] = static_cast<unsigned char>((store[byte + k] & ~c) ^ f);
    }
}

// The w pixels from bit `at` of a store of `size` bytes become (pixel & ~clear) ^ flip, for
// rows of words of pixels (one word more than they fill; null for none): a word of the
// store at a time.
void ApplyRow(unsigned char* store, std::size_t size, std::int64_t at, std::int64_t w, const std::uint64_t* clearRow,
              const std::uint64_t* flipRow) {
    // The row's 64 pixels from pixel t, t > -64; those before pixel 0 are 0.
    auto rowBits = [](const std::uint64_t* row, std::int64_t t) -> std::uint64_t {
        if (row == nullptr) return 0;
        if (t < 0) return row[0] << -t;
        const std::size_t k = static_cast<std::size_t>(t >> 6);
        const int shift = static_cast<int>(t & 63);
        return (row[k] >> shift) | (row[k + 1] << (63 - shift) << 1);
    };
    for (std::int64_t q = at >> 6; q <= (at + w - 1) >> 6; ++q) {
        const std::int64_t t = 64 * q - at;
        const std::int64_t from = std::max<std::int64_t>(0, -t), to = std::min<std::int64_t>(64, w - t);
        const std::uint64_t inside = LowBits(to) & ~LowBits(from);
        const std::uint64_t c = rowBits(clearRow, t) & inside, f = rowBits(flipRow, t) & inside;
        if ((c | f) == 0) continue;
        const std::size_t byte = static_cast<std::size_t>(q) * 8;
        if (byte + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, store + byte, 8);
            word = (word & ~c) ^ f;
            std::memcpy(store + byte, &word, 8);
        } else {
            for (std::size_t k = 0; byte + k < size; ++k)
                store[byte + k] = static_cast<unsigned char>((store[byte + k] & ~(c >> (8 * k))) ^ (f >> (8 * k)));
        }
    }
}

// A bitmap's rows each on their own bytes with room to read a word past the row's end.
class Jb2PaddedRows {
public:
    Jb2PaddedRows(const Cwjb2bmp& bitmap, bool complement) : m_stride((bitmap.GetWidth() + 7) / 8 + 9) {
        m_bytes.assign(static_cast<std::size_t>(m_stride) * bitmap.GetHeight(), 0);
        for (int j = 0; j < bitmap.GetHeight(); ++j)
            for (int i = 0; i < bitmap.GetWidth(); ++i)
                if ((bitmap.GetPixel(i, j) == 1) != complement)
                    m_bytes[static_cast<std::size_t>(j) * m_stride + i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    }
    const unsigned char* Row(int j) const { return m_bytes.data() + static_cast<std::size_t>(j) * m_stride; }

private:
    std::size_t m_stride;
    std::vector<unsigned char> m_bytes;
};

// Region rows a band at a time: a turned grid's cells step from row to row, so the cells
// that reach a band are taken (in the grid's order) while its rows stay in the cache.
template <typename Band>
void ForEachBand(std::int64_t height, std::int64_t rows, Band band) {
    for (std::int64_t y0 = 0; y0 < height; y0 += rows) band(y0, std::min(height, y0 + rows));
}

// Draws every cell of the region's reach in order, a pattern row at a time in pieces of 56
// pixels. A cell on the origin of the one before it repeats it under OR, AND and REPLACE.
void DrawCells(Cwjb2bmp* region, unsigned char* store, std::size_t size, const Cwjb2bmp& pattern, const Jb2Grid& grid,
               int op, std::int64_t bandRows) {
    const std::int64_t w = region->GetWidth(), h = region->GetHeight();
    const int pw = pattern.GetWidth(), ph = pattern.GetHeight();
    // What each piece of 56 pixels of a pattern row clears and flips under the operator;
    // a cell cut by the region's left or right edge shifts and cuts it.
    const std::int64_t pieces = (pw + 55) / 56;
    std::vector<std::uint64_t> clears(static_cast<std::size_t>(pieces * ph)), flips(clears.size());
    const Jb2PaddedRows rows(pattern, false);
    for (int j = 0; j < ph; ++j)
        for (std::int64_t piece = 0; piece < pieces; ++piece) {
            const std::uint64_t box = LowBits(std::min<std::int64_t>(56, pw - piece * 56));
            const std::uint64_t s = BitsAt(rows.Row(j), piece * 56) & box;
            std::uint64_t& clear = clears[static_cast<std::size_t>(j * pieces + piece)];
            std::uint64_t& flip = flips[static_cast<std::size_t>(j * pieces + piece)];
            switch (op) {
                case 0: clear = flip = s; break;
                case 1: clear = box & ~s, flip = 0; break;
                case 2: clear = 0, flip = s; break;
                case 3: clear = 0, flip = box & ~s; break;
                default: clear = box, flip = s; break;
            }
        }
    const bool idempotent = op == 0 || op == 1 || op == 4;
    ForEachBand(h, bandRows, [&](std::int64_t y0, std::int64_t y1) {
        ForEachGridRowIn(grid, -(pw - 1), y0 - (ph - 1), w - 1, y1 - 1, [&](std::int64_t vx, std::int64_t vy, std::int64_t n, std::int64_t) {
            std::int64_t lastX = INT64_MIN, lastY = INT64_MIN;
            for (; n > 0; --n, vx += grid.sx, vy -= grid.sy) {
                const std::int64_t x = vx >> 8, y = vy >> 8;
                if (idempotent && x == lastX && y == lastY) continue;
                lastX = x, lastY = y;
                const std::int64_t i0 = std::max<std::int64_t>(0, -x), i1 = std::min<std::int64_t>(pw, w - x);
                const std::int64_t j0 = std::max<std::int64_t>(0, y0 - y), j1 = std::min<std::int64_t>(ph, y1 - y);
                for (std::int64_t i = i0, bits = 0; i < i1; i += bits) {
                    const std::int64_t piece = i / 56;
                    const int shift = static_cast<int>(i % 56);
                    bits = std::min<std::int64_t>(56 - shift, i1 - i);
                    std::int64_t at = (y + j0) * w + x + i;
                    for (std::int64_t j = j0; j < j1; ++j, at += w) {
                        const std::size_t k = static_cast<std::size_t>(j * pieces + piece);
                        ApplyBits(store, size, at, bits, (clears[k] >> shift) & LowBits(bits),
                                  (flips[k] >> shift) & LowBits(bits));
                    }
                }
            }
        });
    });
}

// OR, AND, XOR and XNOR from a mask of origins: a bit a cell, set under OR and AND and
// flipped under XOR and XNOR (two cells on one origin cancel). A cell's XNOR is XOR with
// the pattern's complement over its box and its AND clears the complement's pixels, so
// the mask is laid for every 1 of the pattern (OR, XOR) or of its complement (AND, XNOR),
// a region row at a time, and the row then set, flipped or cleared by what it collected.
// The mask of a band of rows holds the origins of the cells that reach it, from the
// pattern's size less one above and to the left of it.
int LayMask(Cwjb2bmp* region, unsigned char* store, std::size_t size, const std::vector<std::pair<int, int>>& pixels,
            int pw, int ph, const Jb2Grid& grid, int op, std::int64_t bandRows) {
    const std::int64_t w = region->GetWidth(), h = region->GetHeight();
    const std::int64_t maskWidth = w + pw - 1;
    Cwjb2bytes mask;
    const std::size_t maskBytes = static_cast<std::size_t>((maskWidth * (bandRows + ph - 1) + 7) / 8 + 16);
    if (!mask.Allocate(maskBytes)) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
    unsigned char* bits = mask.data();
    const bool flips = op == 2 || op == 3;
    const std::size_t words = static_cast<std::size_t>((w + 63) / 64);
    std::vector<std::uint64_t> row(words + 2, 0);
    ForEachBand(h, bandRows, [&](std::int64_t y0, std::int64_t y1) {
        const std::int64_t top = y0 - (ph - 1);
        if (y0 > 0) std::memset(bits, 0, maskBytes);
        const std::int64_t sx = grid.sx, sy = grid.sy, left = pw - 1;
        ForEachGridRowIn(grid, -left, top, w - 1, y1 - 1, [=](std::int64_t vx, std::int64_t vy, std::int64_t n, std::int64_t) {
            const std::uint64_t width = static_cast<std::uint64_t>(maskWidth);
            const std::uint64_t shift = static_cast<std::uint64_t>(left) - static_cast<std::uint64_t>(top) * width;
            auto cells = [&](auto mark) {
                ForEachCellOf(vx, vy, n, sx, sy, [&](std::uint64_t x, std::uint64_t y) {
                    const std::uint64_t at = y * width + x + shift;
                    mark(bits[at >> 3], static_cast<unsigned char>(1u << (at & 7)));
                });
            };
            if (flips)
                cells([](unsigned char& b, unsigned char bit) { b ^= bit; });
            else
                cells([](unsigned char& b, unsigned char bit) { b |= bit; });
        });
        for (std::int64_t y = y0; y < y1; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (const auto& [i, j] : pixels) {
                // Pixel (i, j) of every cell with its origin at (x - i, y - j).
                const std::int64_t from = (y - j - top) * maskWidth + pw - 1 - i;
                if (flips)
                    for (std::size_t k = 0; k < words; ++k) row[k] ^= BitsAt(bits, from + 64 * static_cast<std::int64_t>(k));
                else
                    for (std::size_t k = 0; k < words; ++k) row[k] |= BitsAt(bits, from + 64 * static_cast<std::int64_t>(k));
            }
            ApplyRow(store, size, y * w, w, flips ? nullptr : row.data(), op == 1 ? nullptr : row.data());
        }
    });
    return 0;
}

// out[i] = the largest of the `width` values in[i .. i + k - 1] for i in [0, n - k], where
// each of the n values is a row of `width` (1 for plain values): the running maxima within
// blocks of k, from each block's start and from its end, meet in every window.
void WindowMax(const std::uint64_t* in, std::int64_t n, std::int64_t k, std::int64_t width, std::uint64_t* out,
               std::vector<std::uint64_t>& fromStart, std::vector<std::uint64_t>& fromEnd) {
    const std::size_t stride = static_cast<std::size_t>(width);
    if (k <= 8) {
        // A short window is taken whole.
        const std::size_t count = static_cast<std::size_t>(n - k + 1) * stride;
        std::copy(in, in + count, out);
        for (std::int64_t d = 1; d < k; ++d) {
            const std::uint64_t* from = in + static_cast<std::size_t>(d) * stride;
            for (std::size_t c = 0; c < count; ++c) out[c] = std::max(out[c], from[c]);
        }
        return;
    }
    fromStart.resize(static_cast<std::size_t>(n) * stride);
    fromEnd.resize(static_cast<std::size_t>(n) * stride);
    auto at = [stride](std::int64_t i) { return static_cast<std::size_t>(i) * stride; };
    for (std::int64_t b = 0; b < n; b += k) {
        const std::int64_t e = std::min(n, b + k);
        std::copy(in + at(b), in + at(b) + stride, fromStart.begin() + static_cast<std::ptrdiff_t>(at(b)));
        for (std::int64_t i = b + 1; i < e; ++i)
            for (std::size_t c = 0; c < stride; ++c) fromStart[at(i) + c] = std::max(fromStart[at(i - 1) + c], in[at(i) + c]);
        std::copy(in + at(e - 1), in + at(e - 1) + stride, fromEnd.begin() + static_cast<std::ptrdiff_t>(at(e - 1)));
        for (std::int64_t i = e - 2; i >= b; --i)
            for (std::size_t c = 0; c < stride; ++c) fromEnd[at(i) + c] = std::max(fromEnd[at(i + 1) + c], in[at(i) + c]);
    }
    for (std::int64_t i = 0; i + k <= n; ++i)
        for (std::size_t c = 0; c < stride; ++c) out[at(i) + c] = std::max(fromEnd[at(i) + c], fromStart[at(i + k - 1) + c]);
}

// REPLACE by the last cell over each pixel, a tile of the region at a time: every origin of
// the tile's reach holds its last cell's place in the grid's order (above 16 bits that keep
// the origin's x and y modulo 256), the largest in each pixel's window of origins is its
// last cell, and the pixel takes that cell's pattern pixel.
void DrawLastCells(unsigned char* store, std::size_t size, std::int64_t w, std::int64_t h, const Cwjb2bmp& pattern,
                   const Jb2Grid& grid, std::int64_t side) {
    const int pw = pattern.GetWidth(), ph = pattern.GetHeight();
    const Jb2PaddedRows rows(pattern, false);
    std::vector<std::uint64_t> origins, across, last, fromStart, fromEnd;
    const std::size_t words = static_cast<std::size_t>((side + 63) / 64) + 2;
    std::vector<std::uint64_t> covered(words), value(words);
    for (std::int64_t y0 = 0; y0 < h; y0 += side)
        for (std::int64_t x0 = 0; x0 < w; x0 += side) {
            const std::int64_t tw = std::min(side, w - x0), th = std::min(side, h - y0);
            const std::int64_t left = x0 - (pw - 1), top = y0 - (ph - 1);
            const std::int64_t ow = tw + pw - 1, oh = th + ph - 1;
            // A tile no cell reaches keeps its pixels.
            bool reached = false;
            ForEachGridRowIn(grid, left, top, x0 + tw - 1, y0 + th - 1,
                             [&](std::int64_t, std::int64_t, std::int64_t, std::int64_t) { reached = true; });
            if (!reached) continue;
            origins.assign(static_cast<std::size_t>(ow * oh), 0);
            const std::int64_t sx = grid.sx, sy = grid.sy;
            std::uint64_t* const at = origins.data();
            const std::uint64_t width = static_cast<std::uint64_t>(ow);
            const std::uint64_t base = static_cast<std::uint64_t>(top) * width + static_cast<std::uint64_t>(left);
            ForEachGridRowIn(grid, left, top, x0 + tw - 1, y0 + th - 1,
                             [=](std::int64_t vx, std::int64_t vy, std::int64_t n, std::int64_t index) {
                                 std::uint64_t key = static_cast<std::uint64_t>(index + 1) << 16;
                                 ForEachCellOf(vx, vy, n, sx, sy, [&](std::uint64_t x, std::uint64_t y) {
                                     at[y * width - base + x] = key | (x & 255) << 8 | (y & 255);
                                     key += std::uint64_t{1} << 16;
                                 });
                             });
            across.resize(static_cast<std::size_t>(oh * tw));
            for (std::int64_t r = 0; r < oh; ++r)
                WindowMax(origins.data() + r * ow, ow, pw, 1, across.data() + r * tw, fromStart, fromEnd);
            last.resize(static_cast<std::size_t>(th * tw));
            WindowMax(across.data(), oh, ph, tw, last.data(), fromStart, fromEnd);
            for (std::int64_t t = 0; t < th; ++t) {
                const std::uint64_t* cells = last.data() + t * tw;
                // A word of pixels at a time, gathered in registers.
                for (std::int64_t q = 0; q * 64 < tw; ++q) {
                    std::uint64_t cover = 0, ones = 0;
                    for (std::int64_t c = q * 64; c < std::min(tw, q * 64 + 64); ++c) {
                        const std::uint64_t v = cells[c];
                        if (v == 0) continue;
                        const std::int64_t i = (x0 + c - static_cast<std::int64_t>((v >> 8) & 255)) & 255;
                        const std::int64_t j = (y0 + t - static_cast<std::int64_t>(v & 255)) & 255;
                        const std::uint64_t on = (rows.Row(static_cast<int>(j))[i >> 3] >> (i & 7)) & 1;
                        cover |= std::uint64_t{1} << (c & 63);
                        ones |= on << (c & 63);
                    }
                    covered[static_cast<std::size_t>(q)] = cover;
                    value[static_cast<std::size_t>(q)] = ones;
                }
                ApplyRow(store, size, (y0 + t) * w + x0, tw, covered.data(), value.data());
            }
        }
}

int DrawOnePattern(Cwjb2bmp* region, const Cwjb2bmp& pattern, const Jb2Grid& grid, int op, Jb2OnePatternWay way,
                   std::int64_t bandBits) {
    const std::int64_t w = region->GetWidth(), h = region->GetHeight();
    const int pw = pattern.GetWidth(), ph = pattern.GetHeight();
    if (w == 0 || h == 0 || pw == 0 || ph == 0 || op < 0 || op > 4) return 0;
    unsigned char* store = region->PixelBytes();
    const std::size_t size = region->PixelByteCount();
    // A pattern of one value replaces what its cells cover by that value, in any order: as
    // AND with 0s, as OR with 1s.
    if (op == 4) {
        int ones = 0;
        for (int j = 0; j < ph; ++j)
            for (int i = 0; i < pw; ++i) ones += pattern.GetPixel(i, j);
        if (ones == 0) op = 1;
        if (ones == pw * ph) op = 0;
    }
    std::int64_t cells = 0;
    const std::int64_t regionRows = ForEachGridRowIn(grid, -(pw - 1), -(ph - 1), w - 1, h - 1,
                                                     [&](std::int64_t, std::int64_t, std::int64_t n, std::int64_t) { cells += n; });
    if (op != 4 && way != Jb2OnePatternWay::kCells) {
        const bool complement = op == 1 || op == 3;
        std::vector<std::pair<int, int>> pixels;
        for (int j = 0; j < ph; ++j)
            for (int i = 0; i < pw; ++i)
                if ((pattern.GetPixel(i, j) == 1) != complement) pixels.emplace_back(i, j);
        // No pixel to lay (a blank pattern under OR or XOR, a full one under AND or XNOR):
        // the cells change nothing.
        if (pixels.empty()) return 0;
        // A band's mask: at least the pattern's height, so that the rows above it are no
        // more than its own.
        const std::int64_t maskWidth = w + pw - 1;
        const std::int64_t bandRows =
            BandRows(grid, w, h, pw, ph, std::max<std::int64_t>(ph, bandBits / maskWidth), cells, regionRows);
        const std::int64_t maskBits = maskWidth * (bandRows + ph - 1);
        // In word operations: a cell's pieces take a few each, a mask bit one, a band's
        // mask is cleared, and the mask's rows take two for each pixel laid.
        const std::int64_t cellCost = cells * ph * ((pw + 55) / 56) * 4;
        const std::int64_t maskCost = cells + (h + bandRows - 1) / bandRows * maskBits / 32 +
                                      h * (static_cast<std::int64_t>(pixels.size()) * ((w + 63) / 64) * 2 + (w + 55) / 56 * 4);
        const bool maskFits = maskBits <= 2 * w * h + (std::int64_t{1} << 24);
        if (way == Jb2OnePatternWay::kMask || (way == Jb2OnePatternWay::kCheaper && maskFits && maskCost < cellCost))
            return LayMask(region, store, size, pixels, pw, ph, grid, op, bandRows);
    }
    if (op == 4 && way != Jb2OnePatternWay::kCells) {
        // Tiles of about bandBits / 16 pixels; each looks at its reach of origins and at
        // the grid rows that cross it.
        std::int64_t side = 8;
        while (side < 256 && side * side * 64 <= bandBits) side *= 2;
        const std::int64_t tiles = ((w + side - 1) / side) * ((h + side - 1) / side);
        const auto [first, last] = GridRowsIn(grid, -(pw - 1) * 256, -(ph - 1) * 256, side * 256 - 1, side * 256 - 1);
        const std::int64_t perTile = std::min(grid.gh, std::max<std::int64_t>(0, last - first + 1) + 1);
        const std::int64_t tileCost =
            tiles * ((std::min(side, w) + pw - 1) * (std::min(side, h) + ph - 1) * 12 + perTile * 40) + cells * 8;
        const std::int64_t cellCost = cells * (40 + ph * ((pw + 55) / 56) * 25);
        if (way == Jb2OnePatternWay::kLastCell || (way == Jb2OnePatternWay::kCheaper && tileCost < cellCost)) {
            DrawLastCells(store, size, w, h, pattern, grid, side);
            return 0;
        }
    }
    DrawCells(region, store, size, pattern, grid, op, BandRows(grid, w, h, pw, ph, bandBits / w, cells, regionRows));
    return 0;
}

}  // namespace

int Jb2DrawOnePattern(Cwjb2bmp* region, const Cwjb2bmp& pattern, const Jb2Grid& grid, int op, Jb2OnePatternWay way,
                      std::int64_t bandBits) {
    try {
        return DrawOnePattern(region, pattern, grid, op, way, bandBits);
    } catch (const std::bad_alloc&) {
        comerr_set(-201, nullptr, __LINE__);
        return -201;
    }
}
