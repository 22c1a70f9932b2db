/*
 * Stores and fetches pixels of 1, 4, 8, 16, 24 or 32 bits and converts between colours and raw
 * pixel values. A raw value is a palette index up to 8 bits, 5-5-5 at 16 and 0xRRGGBB above.
 * ColourToRaw and RawToColour cross between it and COLORREF, while GetRaw and SetRaw move it out
 * of and into a row's bytes. The raster operations combine raw values bit by bit without knowing
 * the depth, so their results can carry bits that no pixel holds.
 */
#include "platform/gdi/surface.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace platform::gdi {
namespace {

std::vector<RGBQUAD> DefaultPalette(int bpp) {
    std::vector<RGBQUAD> p;
    if (bpp > 8) return p;
    const int n = 1 << bpp;
    for (int i = 0; i < n; ++i) {
        // An even grey ramp: at 4 bits the step is 255 / 15 = 17, giving 0, 17, 34 up to 255. The
        // test for n == 1 keeps a depth of 0 from dividing by zero.
        const BYTE v = static_cast<BYTE>(n == 1 ? 0 : i * 255 / (n - 1));
        p.push_back({v, v, v, 0});
    }
    return p;
}

// Fails as a vector of that size would.
BYTE* ZeroedBytes(std::size_t size) {
    // At least one byte is asked for, as calloc may answer a size of 0 with null, which would pass
    // for a failure. The block has to be released with free.
    void* p = std::calloc(std::max<std::size_t>(1, size), 1);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<BYTE*>(p);
}

}  // namespace

// Members are initialised in the order the class declares them, so stride_ must be declared before
// own_, and own_ before bits_.
Surface::Surface(int width, int height, int bitsPerPixel, bool topDown)
    : width_(width), height_(height), bpp_(bitsPerPixel), stride_(StrideOf(width, bitsPerPixel)),
      topDown_(topDown),
      own_(ZeroedBytes(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height))),
      bits_(own_.get()),
      palette_(DefaultPalette(bitsPerPixel)) {}

// Draws into the caller's memory, which is neither cleared nor copied here and must outlive the
// surface.
Surface::Surface(int width, int height, int bitsPerPixel, int stride, bool topDown, BYTE* bits)
    : width_(width), height_(height), bpp_(bitsPerPixel), stride_(stride), topDown_(topDown), bits_(bits),
      palette_(DefaultPalette(bitsPerPixel)) {}

// The bits of a raw value that count at this depth: a complement such as ~0u comes down to 0x7FFF
// at 16 bits.
std::uint32_t Surface::RawMask() const {
    switch (bpp_) {
        case 1: return 1;
        case 4: return 0xF;
        case 8: return 0xFF;
        case 16: return 0x7FFF;
        default: return 0xFFFFFF;
    }
}

std::uint32_t Surface::GetRaw(int x, int y) const {
    const BYTE* row = Row(y);
    switch (bpp_) {
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4: return (x & 1) ? row[x >> 1] & 0xF : row[x >> 1] >> 4;
        case 8: return row[x];
        case 16: return (row[2 * x] | (row[2 * x + 1] << 8)) & 0x7FFF;
        case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
        default: {
            const BYTE* p = row + 4 * x;
            return p[0] | (p[1] << 8) | (p[2] << 16);
        }
    }
}

// Bits of v beyond the depth are dropped, and below 8 bits the neighbours sharing the byte are
// kept.
void Surface::SetRaw(int x, int y, std::uint32_t v) {
    BYTE* row = Row(y);
    switch (bpp_) {
        case 1: {
            const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            row[x >> 3] = (v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            break;
        }
        case 4:
            if (x & 1)
                row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0xF0) | (v & 0xF));
            else
                row[x >> 1] = static_cast<BYTE>((row[x >> 1] & 0x0F) | ((v & 0xF) << 4));
            break;
        case 8: row[x] = static_cast<BYTE>(v); break;
        case 16:
            row[2 * x] = static_cast<BYTE>(v);
            row[2 * x + 1] = static_cast<BYTE>((v >> 8) & 0x7F);
            break;
        case 24:
            row[3 * x] = static_cast<BYTE>(v);
            row[3 * x + 1] = static_cast<BYTE>(v >> 8);
            row[3 * x + 2] = static_cast<BYTE>(v >> 16);
            break;
        default: {
            BYTE* p = row + 4 * x;
            p[0] = static_cast<BYTE>(v);
            p[1] = static_cast<BYTE>(v >> 8);
            p[2] = static_cast<BYTE>(v >> 16);
            p[3] = 0;  // drawing leaves the fourth byte 0, as GDI does
        }
    }
}

void Surface::SetRawSpan(int y, int l, int r, std::uint32_t v) {
    // Also keeps a reversed span from becoming a huge size_t in the memset calls.
    if (l >= r) return;
    BYTE* row = Row(y);
    if (bpp_ == 8) {
        std::memset(row + l, static_cast<BYTE>(v), static_cast<std::size_t>(r - l));
        return;
    }
    if (bpp_ == 1) {
        // The pixels up to a byte boundary one by one, whole bytes between, then the rest.
        while (l < r && (l & 7) != 0) SetRaw(l++, y, v);
        // For l = 5, r = 30 the loop above sets 5 to 7, two whole bytes cover 8 to 23, and the
        // last loop sets 24 to 29.
        const int bytes = (r - l) >> 3;
        if (bytes > 0) std::memset(row + (l >> 3), (v & 1) ? 0xFF : 0x00, static_cast<std::size_t>(bytes));
        l += bytes << 3;
    }
    for (int x = l; x < r; ++x) SetRaw(x, y, v);
}

std::uint32_t Surface::ColourToRaw(COLORREF c) const {
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (bpp_ == 16) return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    if (bpp_ > 16) return (r << 16) | (g << 8) | b;
    int best = 0, bestDistance = INT_MAX;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const RGBQUAD& q = palette_[i];
        const int d = (q.rgbRed - r) * (q.rgbRed - r) + (q.rgbGreen - g) * (q.rgbGreen - g) +
                      (q.rgbBlue - b) * (q.rgbBlue - b);
        // The strict comparison gives equal distances to the lowest index. Pure red on the 4-bit
        // grey ramp picks entry 5 (grey 85), at distance 43350.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<std::uint32_t>(best);
}

COLORREF Surface::RawToColour(std::uint32_t raw) const {
    if (bpp_ == 16) {
        // Repeating the top bits at the bottom makes 31 come out as 255, not 248; a channel of 200
        // is stored as 25 and returns as 206.
        auto expand = [](std::uint32_t v) { return static_cast<BYTE>((v << 3) | (v >> 2)); };
        return RGB(expand((raw >> 10) & 31), expand((raw >> 5) & 31), expand(raw & 31));
    }
    if (bpp_ > 16) return RGB(static_cast<BYTE>(raw >> 16), static_cast<BYTE>(raw >> 8), static_cast<BYTE>(raw));
    if (raw >= palette_.size()) return 0;
    const RGBQUAD& q = palette_[raw];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

std::uint32_t ApplyRop2(int rop2, std::uint32_t p, std::uint32_t d) {
    switch (rop2) {
        case R2_BLACK: return 0;
        case R2_NOTMERGEPEN: return ~(p | d);
        case R2_MASKNOTPEN: return ~p & d;
        case R2_NOTCOPYPEN: return ~p;
        case R2_MASKPENNOT: return p & ~d;
        case R2_NOT: return ~d;
        case R2_XORPEN: return p ^ d;
        case R2_NOTMASKPEN: return ~(p & d);
        case R2_MASKPEN: return p & d;
        case R2_NOTXORPEN: return ~(p ^ d);
        case R2_NOP: return d;
        case R2_MERGENOTPEN: return ~p | d;
        case R2_MERGEPENNOT: return p | ~d;
        case R2_MERGEPEN: return p | d;
        case R2_WHITE: return ~0u;
        default: return p;  // R2_COPYPEN
    }
}

std::uint32_t ApplyRop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    // Bits 16 to 23 of the code are a truth table with one bit for each combination of p, s and d.
    // The cases below are shortcuts that equal what the loop would give.
    const unsigned table = (rop >> 16) & 0xFF;
    switch (table) {
        case 0xCC: return s;
        case 0xF0: return p;
        case 0x00: return 0;
        case 0xFF: return ~0u;
        case 0x66: return s ^ d;
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0x5A: return p ^ d;
        case 0x55: return ~d;
        case 0x33: return ~s;
        default: break;
    }
    std::uint32_t out = 0;
    // Table 0x88, for example, has bits 3 and 7 set: (~p & s & d) | (p & s & d), which is s & d.
    for (unsigned i = 0; i < 8; ++i) {
        if (!((table >> i) & 1)) continue;
        // minterm i: pattern bit 2, source bit 1, destination bit 0
        const std::uint32_t mp = (i & 4) ? p : ~p, ms = (i & 2) ? s : ~s, md = (i & 1) ? d : ~d;
        out |= mp & ms & md;
    }
    return out;
}

}  // namespace platform::gdi
