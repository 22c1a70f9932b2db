/*
 * Holds a bitmap as one block of rows, bottom row first and padded to four bytes, with a palette
 * for the indexed depths, and converts, turns, joins, scales and draws it. Create runs the setters
 * in order and ends with the pixel block. Operations that make new pixels, such as RotateInto and
 * Tile, fill a local result and hand its memory over through TakeOver as the last step, so a
 * failed allocation leaves the old picture in place. Errors are recorded through Fail and come
 * back as negative codes. The Windows calls at the end draw from a header cached beside the
 * pixels.
 */
#include "cad/pdfimport/common/bitmap.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "cad/pdfimport/common/comerr.h"

namespace {

// Returns the code it records, so a caller can fail in one return statement. A null tag records
// the code without a value.
int Fail(int code, const char* tag, long value) {
    comerr_set(code, nullptr, __LINE__);
    if (tag != nullptr) comerr_addint(tag, value);
    return code;
}

// Exact values only: a near-black such as 1, 1, 1 keeps a picture from becoming one bit deep.
bool IsBlackOrWhite(const Cwbmprgb& c) {
    return (c.r == 0 && c.g == 0 && c.b == 0) || (c.r == 255 && c.g == 255 && c.b == 255);
}

bool SameColour(const Cwbmprgb& a, const Cwbmprgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// y counts stored rows from the bottom. Outside the picture the colour is black, since
// GetPixelQuad starts from zeros.
Cwbmprgb ColourAt(const Cwbmp& bmp, int x, int y) {
    unsigned char rgb[3];
    bmp.GetPixelRGB(x, y, rgb);
    return Cwbmprgb{rgb[0], rgb[1], rgb[2]};
}

// The colours of one stored row.
void RowColours(const Cwbmp& bmp, int y, std::vector<Cwbmprgb>* out) {
    static_assert(sizeof(Cwbmprgb) == 3, "a colour is three bytes, as the row's triples");
    out->resize(static_cast<std::size_t>(std::max(0, bmp.GetWidth())));
    // The callee counts rows from the top, so a stored row is turned around: with 10 rows, stored
    // row 0 is row 9 from the top.
    bmp.GetRowsRGBTopDown(bmp.GetHeight() - 1 - y, 1, reinterpret_cast<unsigned char*>(out->data()));
}

// Fills total bytes from buf with copies of its first filled bytes, doubling what is
// made at each copy.
void FillByDoubling(unsigned char* buf, std::size_t filled, std::size_t total) {
    while (filled < total) {
        // Never more than is already there, so source and target do not overlap. filled must be at
        // least 1, or the loop would not advance. From 3 of 20 bytes the copies are 3, 6 and 8
        // bytes long.
        const std::size_t n = std::min(filled, total - filled);
        std::memcpy(buf + filled, buf, n);
        filled += n;
    }
}

}  // namespace

// Rounds a row up to whole 32-bit words: 33 pixels of 1 bit take 8 bytes, 5 pixels of 24 bits take
// 16. The product is formed in size_t so that a wide row does not overflow int. Depths or widths
// of zero and below give 0, which AllocBits refuses.
std::size_t bmp_linebytes(int bitCount, int width) {
    if (bitCount <= 0 || width <= 0) return 0;
    return (static_cast<std::size_t>(bitCount) * static_cast<std::size_t>(width) + 31) / 32 * 4;
}

int bmp_palettecount(int bitCount) {
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    // No palette of this size is ever allocated here: AllocPalette passes over counts above 256,
    // and IsValid and SetBitCount turn the depth down.
    case 16: return 65536;
    case 24:
    case 32: return 0;
    default: return -1;
    }
}

// Black is added first and the ink is scaled into what black leaves free. For v = 100 and k = 55
// that is 55 + 100 * 200 / 255 = 133.4, cut to 133, so the channel is 122.
int bmp_cmykchannel(int v, int k) {
    const double value = k + v * (255.0 - k) / 255.0;
    return 255 - static_cast<int>(std::min(255.0, value));
}

Cwbmp::~Cwbmp() { Free(); }

int Cwbmp::SetBitCount(int bits) {
    // The value is stored and flagged before it is tested, so a refused depth stays in the object.
    // SetWidth and SetHeight work the same way.
    m_bitcount = bits;
    m_flags |= 0x01;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return Fail(-11, "BPP", bits);
    return 0;
}

int Cwbmp::SetWidth(int w) {
    m_width = w;
    m_flags |= 0x08;
    return w <= 0 ? Fail(-11, "Width", w) : 0;
}

int Cwbmp::SetHeight(int h) {
    m_height = h;
    m_flags |= 0x10;
    return h <= 0 ? Fail(-11, "Height", h) : 0;
}

int Cwbmp::SetSize(int w, int h) {
    const int result = SetWidth(w);
    // A refused width ends the call here and the height keeps its old value.
    return result < 0 ? result : SetHeight(h);
}

// Leaves a zeroed palette of the size the depth needs. Direct-colour depths return 0 without
// touching whatever palette is there.
int Cwbmp::AllocPalette() {
    const int count = bmp_palettecount(m_bitcount);
    if (count <= 0 || count > 256) return 0;
    // A palette that is large enough is reused, so going from 256 entries to 16 only lowers the
    // count.
    if (m_palette != nullptr && m_palettecount >= static_cast<unsigned>(count)) {
        m_palettecount = static_cast<unsigned>(count);
        std::memset(m_palette, 0, sizeof(Cwbmprgb) * m_palettecount);
        return 0;
    }
    auto* palette = static_cast<Cwbmprgb*>(std::calloc(static_cast<std::size_t>(count), sizeof(Cwbmprgb)));
    if (palette == nullptr) return Fail(-201, nullptr, 0);
    // The old palette is freed only once the new one exists, so a failed allocation loses nothing.
    std::free(m_palette);
    m_palette = palette;
    m_palettecount = static_cast<unsigned>(count);
    return 0;
}

int Cwbmp::AllocBits() {
    const std::size_t row = GetLineBytes();
    if (row == 0 || m_height <= 0) return Fail(-33, "Data", 0);
    // 64-bit product, bounded: sides from a file cannot wrap the size around.
    if (row > kMaxBits / static_cast<std::size_t>(m_height)) return Fail(-201, "Height", m_height);
    const std::size_t size = row * static_cast<std::size_t>(m_height);
    // A block of the same size is cleared and kept, so pointers into it stay valid; any other size
    // moves the pixels to a new block.
    if (m_bits != nullptr && m_bitssize == size) {
        std::memset(m_bits, 0, size);
        return 0;
    }
    auto* bits = static_cast<unsigned char*>(std::calloc(size, 1));
    if (bits == nullptr) return Fail(-201, nullptr, 0);
    std::free(m_bits);
    m_bits = bits;
    m_bitssize = size;
    // m_drawbits still points at the freed block. With the header emptied, GetBitmapInfo sets both
    // again before GetDrawInfo hands them out.
    m_drawheader.clear();
    return 0;
}

// The depth must be set first, because it fixes the only count accepted: 2, 16 or 256. A count of
// 0 succeeds and changes nothing. Null entries give a black palette. The entries must not lie in
// this object's own palette, which AllocPalette clears or frees before the copy.
int Cwbmp::SetPalette(const Cwbmprgb* entries, int count) {
    if (!(m_flags & 0x01)) return Fail(-13, "BPP", 0);
    if (count == 0) return 0;
    if (count != bmp_palettecount(m_bitcount)) return Fail(-11, "NPalette", count);
    const int result = AllocPalette();
    if (result < 0) return result;
    if (entries != nullptr) std::memcpy(m_palette, entries, sizeof(Cwbmprgb) * static_cast<std::size_t>(count));
    return 0;
}

int Cwbmp::SetBits(const void* data, std::size_t size) {
    // 0x19 joins the flags of SetBitCount, SetWidth and SetHeight: the size cannot be checked
    // before the three have run.
    if ((m_flags & 0x19) != 0x19 || m_width <= 0 || m_height <= 0) return Fail(-33, "Data", 0);
    // The data must already be in the stored form, padded rows with the bottom one first, because
    // it is copied as one block.
    if (size != GetLineBytes() * static_cast<std::size_t>(m_height)) return Fail(-33, "Data", static_cast<long>(size));
    const int result = AllocBits();
    if (result < 0) return result;
    std::memcpy(m_bits, data, size);
    return 0;
}

int Cwbmp::Create(int bits, int width, int height, int paletteCount, const Cwbmprgb* palette, std::size_t bitsSize,
                  const void* data) {
    // The order counts: the palette needs the depth, and the pixels need depth, width and height.
    // The first failure skips the remaining steps. Without a palette or data the matching block is
    // allocated as zeros.
    int result = SetBitCount(bits);
    if (result == 0) result = SetWidth(width);
    if (result == 0) result = SetHeight(height);
    if (result == 0) result = palette != nullptr ? SetPalette(palette, paletteCount) : AllocPalette();
    if (result == 0) result = data != nullptr ? SetBits(data, bitsSize) : AllocBits();
    return result;
}

// Takes ownership of the block, which has to come from malloc or calloc because it will go to
// std::free. The size is stored as given, with no check against width and height.
void Cwbmp::AttachBits(unsigned char* block, std::size_t size) {
    std::free(m_bits);
    m_bits = block;
    m_bitssize = size;
    m_drawheader.clear();
}

// Hands the block to the caller, who has to release it with std::free. Depth, sides and palette
// stay, so the object describes a picture without pixels and IsValid gives 0.
unsigned char* Cwbmp::DetachBits() {
    unsigned char* bits = m_bits;
    m_bits = nullptr;
    m_bitssize = 0;
    m_drawheader.clear();
    return bits;
}

void Cwbmp::FreePalette() {
    std::free(m_palette);
    m_palette = nullptr;
    m_palettecount = 0;
}

// Returns the object to its empty state. Pointers are cleared along with the memory, so a second
// call, or the destructor afterwards, does no harm.
void Cwbmp::Free() {
    std::free(m_bits);
    FreePalette();
    m_bits = nullptr;
    m_bitssize = 0;
    m_drawheader.clear();
    m_drawbits = nullptr;
    m_flags = 0;
    m_bitcount = m_width = m_height = 0;
    m_grey = 1;
}

// Moves the other bitmap's memory here without copying a pixel and leaves the other empty. Null
// and this object itself are ignored. deleteOther is for objects made with new, such as the result
// of CropCopy.
void Cwbmp::TakeOver(Cwbmp* other, int deleteOther) {
    if (other == nullptr || other == this) return;
    Free();
    m_bitcount = other->m_bitcount;
    m_width = other->m_width;
    m_height = other->m_height;
    m_bits = other->m_bits;
    m_bitssize = other->m_bitssize;
    m_palette = other->m_palette;
    m_palettecount = other->m_palettecount;
    m_grey = other->m_grey;
    // Rebuilt from what was taken over, so SetPalette and SetBits accept the object even if the
    // other's flags were incomplete.
    m_flags = 0x01 | 0x02 | 0x08 | 0x10 | (m_palette != nullptr ? 0x04 : 0);
    // The pointers are cleared before the other's Free, which would otherwise release the memory
    // now owned here.
    other->m_bits = nullptr;
    other->m_palette = nullptr;
    other->Free();
    if (deleteOther) delete other;
}

// The old content goes first, so after a failure it is gone. A source without pixels gives a
// zeroed block, because Create gets null data. Copying an object onto itself returns early, before
// Free could destroy the source.
int Cwbmp::Copy(const Cwbmp& other) {
    if (&other == this) return 0;
    Free();
    const int result = Create(other.m_bitcount, other.m_width, other.m_height, static_cast<int>(other.m_palettecount),
                              other.m_palette, other.m_bitssize, other.m_bits);
    // Set after Create because Free has put m_grey back to 1.
    m_grey = other.m_grey;
    return result;
}

int Cwbmp::IsValid() const {
    const int count = bmp_palettecount(m_bitcount);
    if (count < 0 || count == 65536 || m_width <= 0 || m_height <= 0 || m_bits == nullptr) return 0;
    // The palette must have exactly the number of entries of the depth, which is none for 24 and
    // 32 bits.
    if (m_palettecount != static_cast<unsigned>(count)) return 0;
    return count == 0 || m_palette != nullptr ? 1 : 0;
}

// y counts stored rows, so 0 is the bottom of the picture. Rows outside it, or a bitmap without
// pixels, give null, and the pixel methods rely on that for their range check.
unsigned char* Cwbmp::GetLine(int y) const {
    if (m_bits == nullptr || y < 0 || y >= m_height) return nullptr;
    return m_bits + GetLineBytes() * static_cast<std::size_t>(y);
}

unsigned char* Cwbmp::ClearLine(int y) {
    unsigned char* line = GetLine(y);
    if (line != nullptr) std::memset(line, 0, GetLineBytes());
    return line;
}

// Gives an index for 1, 4 and 8 bits and the colour value itself for 24 and 32. Positions outside
// the picture read as 0, which cannot be told from a real 0.
std::uint32_t Cwbmp::GetPixel(int x, int y) const {
    const unsigned char* line = GetLine(y);
    if (line == nullptr || x < 0 || x >= m_width) return 0;
    std::uint32_t index = 0;
    switch (m_bitcount) {
        case 1:
            index = bmp_getpixel<1>(line, x);
            break;
        case 4:
            index = bmp_getpixel<4>(line, x);
            break;
        case 8:
            index = bmp_getpixel<8>(line, x);
            break;
        case 24:
            return bmp_getpixel<24>(line, x);
        case 32:
            return bmp_getpixel<32>(line, x);
        default:
            return 0;
    }
    // An index past the palette reads as the last entry. CompactPalette repeats this rule in its
    // clamp table, so the two must change together.
    if (m_palettecount > 0 && index >= m_palettecount) index = m_palettecount - 1;
    return index;
}

Cwbmprgb Cwbmp::IndexColour(std::uint32_t index) const {
    if (m_palettecount > 0 && index >= m_palettecount) index = m_palettecount - 1;
    if (m_palette == nullptr || m_palettecount == 0) {
        // Without a palette a 1-bit picture still shows index 1 as white; other indices come out
        // black.
        const unsigned char v = m_bitcount == 1 && index == 1 ? 255 : 0;
        return Cwbmprgb{v, v, v};
    }
    return m_palette[index];
}

// Gives blue, green, red and a zero, the order in which the pixels are stored. At 32 bits the
// stored fourth byte is not passed on.
void Cwbmp::GetPixelQuad(int x, int y, unsigned char quad[4]) const {
    quad[0] = quad[1] = quad[2] = quad[3] = 0;
    const unsigned char* line = GetLine(y);
    if (line == nullptr || x < 0 || x >= m_width) return;
    if (m_bitcount == 24 || m_bitcount == 32) {
        const unsigned char* p = line + static_cast<std::size_t>(m_bitcount / 8) * static_cast<std::size_t>(x);
        quad[0] = p[0];
        quad[1] = p[1];
        quad[2] = p[2];
        return;
    }
    if (m_bitcount != 1 && m_bitcount != 4 && m_bitcount != 8) return;
    const Cwbmprgb c = IndexColour(GetPixel(x, y));
    quad[0] = c.b;
    quad[1] = c.g;
    quad[2] = c.r;
}

void Cwbmp::GetPixelRGB(int x, int y, unsigned char rgb[3]) const {
    unsigned char quad[4];
    GetPixelQuad(x, y, quad);
    rgb[0] = quad[2];
    rgb[1] = quad[1];
    rgb[2] = quad[0];
}

namespace {

// Blue, green, red pixels of `step` bytes to red, green, blue triples. Sixteen pixels a
// pass move as whole words in straight code: in the sanitized, coverage-instrumented build
// each access is checked and each pass costs callbacks.
template <std::size_t step>
void SwapColourBytes(const unsigned char* from, std::size_t count, unsigned char* rgb) {
    static_assert(std::endian::native == std::endian::little, "bytes are taken from words low byte first");
    // Words read and written in place, of no alignment (a copy through memcpy is a call
    // that the sanitizer intercepts).
    typedef std::uint32_t Word __attribute__((aligned(1), may_alias));
    const auto load = [](const unsigned char* p) { return *reinterpret_cast<const Word*>(p); };
    const auto store = [](unsigned char* p, std::uint32_t v) { *reinterpret_cast<Word*>(p) = v; };
    const auto four = [&](const unsigned char* f, unsigned char* o) {
        // Four 3-byte pixels are exactly 12 bytes. A fourth word exists only for 4-byte pixels;
        // with 3-byte ones it could reach past the row.
        const std::uint32_t in[4] = {load(f), load(f + 4), load(f + 8), step == 4 ? load(f + 12) : 0};
        // Output byte j is the pixel's colour byte from the other end.
        const auto at = [&in](std::size_t j) -> std::uint32_t {
            // j / 3 is the pixel and j % 3 the colour. For step 4 and j = 4, p is 4 + 2 - 1 = 5,
            // the green byte of the second pixel.
            const std::size_t p = step * (j / 3) + 2 - j % 3;
            return in[p / 4] >> (8 * (p % 4)) & 0xFFu;
        };
        store(o, at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24);
        store(o + 4, at(4) | at(5) << 8 | at(6) << 16 | at(7) << 24);
        store(o + 8, at(8) | at(9) << 8 | at(10) << 16 | at(11) << 24);
    };
    std::size_t x = 0;
    for (; x + 16 <= count; x += 16, from += 16 * step, rgb += 48) {
        four(from, rgb);
        four(from + 4 * step, rgb + 12);
        four(from + 8 * step, rgb + 24);
        four(from + 12 * step, rgb + 36);
    }
    // The last pixels, fewer than sixteen, go one by one so that nothing past the row is read.
    for (; x < count; ++x, from += step, rgb += 3) {
        rgb[0] = from[2];
        rgb[1] = from[1];
        rgb[2] = from[0];
    }
}

}  // namespace

// top counts from the upper edge, and rgb must hold 3 * width * count bytes, since the rows are
// written without padding. Rows outside the picture, missing pixels and unsupported depths come
// out black.
void Cwbmp::GetRowsRGBTopDown(int top, int count, unsigned char* rgb) const {
    const std::size_t w = m_width > 0 ? static_cast<std::size_t>(m_width) : 0;
    const std::size_t stride = GetLineBytes();
    const bool known = m_bitcount == 1 || m_bitcount == 4 || m_bitcount == 8 || m_bitcount == 24 || m_bitcount == 32;
    // An index's colour from a table made once, where the pixels outnumber the indices.
    Cwbmprgb colours[256];
    const std::size_t indices = m_bitcount <= 8 && known ? std::size_t{1} << m_bitcount : 0;
    // A single row of 100 pixels at 8 bits looks its colours up directly; three such rows are 300
    // pixels and repay building the 256 entries.
    const bool table = indices > 0 && w * static_cast<std::size_t>(std::max(count, 0)) >= indices;
    for (std::size_t i = 0; table && i < indices; ++i) colours[i] = IndexColour(static_cast<std::uint32_t>(i));
    for (int row = 0; row < count; ++row, rgb += 3 * w) {
        // Computed in 64 bits so that a far-off top or row cannot overflow before the range test.
        const long long y = static_cast<long long>(m_height) - 1 - top - row;
        if (m_bits == nullptr || y < 0 || y >= m_height || !known) {
            std::memset(rgb, 0, 3 * w);
            continue;
        }
        const unsigned char* line = m_bits + stride * static_cast<std::size_t>(y);
        const auto put = [&](std::size_t x, std::uint32_t index) {
            const Cwbmprgb c = table ? colours[index] : IndexColour(index);
            rgb[3 * x] = c.r;
            rgb[3 * x + 1] = c.g;
            rgb[3 * x + 2] = c.b;
        };
        switch (m_bitcount) {
        case 24: SwapColourBytes<3>(line, w, rgb); break;
        case 32: SwapColourBytes<4>(line, w, rgb); break;
        case 8:
            for (std::size_t x = 0; x < w; ++x) put(x, line[x]);
            break;
        case 4:
            // Even pixels sit in the high half of the byte, odd ones in the low half.
            for (std::size_t x = 0; x < w; ++x) put(x, (x & 1) ? line[x >> 1] & 0x0Fu : static_cast<unsigned>(line[x >> 1]) >> 4);
            break;
        // Only 1 bit can arrive here, as unsupported depths were filled with black above. The
        // leftmost pixel is the byte's top bit.
        default:
            for (std::size_t x = 0; x < w; ++x) put(x, (static_cast<unsigned>(line[x >> 3]) >> (7 - (x & 7))) & 1u);
            break;
        }
    }
}

// A position outside the picture writes nothing and records nothing, so drawing past the edge is
// clipped silently. Only an unsupported depth is an error.
int Cwbmp::SetPixel(int x, int y, std::uint32_t value) {
    unsigned char* line = GetLine(y);
    if (line == nullptr || x < 0 || x >= m_width) return 0;
    switch (m_bitcount) {
        case 1:
            return bmp_putpixel<1>(line, x, value) ? 1 : 0;
        case 4:
            return bmp_putpixel<4>(line, x, value) ? 1 : 0;
        case 8:
            return bmp_putpixel<8>(line, x, value) ? 1 : 0;
        case 24:
            return bmp_putpixel<24>(line, x, value) ? 1 : 0;
        case 32:
            bmp_putpixel<32>(line, x, value);
            return 0;
        default:
            return Fail(-200, "BPP", m_bitcount);
    }
}

// The strict form of SetPixel: the first thing wrong, in the order x, y, value, depth, is recorded
// and returned as -23. A non-null exception pointer only asks for a throw of kind and bad value;
// the object it points to is not filled in.
int Cwbmp::SetPixelChecked(int x, int y, std::uint32_t value, int fromTop, Cwbmpexp* exception) {
    const int row = fromTop ? m_height - 1 - y : y;
    int kind = 0;
    long long bad = 0;
    if (x < 0 || x >= m_width) {
        kind = 1;
        bad = x;
    } else if (GetLine(row) == nullptr) {
        kind = 2;
        // The caller's own y is reported, not the row it was turned into. A bitmap without pixels
        // also ends here.
        bad = y;
    } else if ((m_bitcount == 1 && value > 1) || (m_bitcount == 4 && value > 15)) {
        kind = 3;
        bad = value;
    } else if (m_bitcount != 1 && m_bitcount != 4 && m_bitcount != 8 && m_bitcount != 24 && m_bitcount != 32) {
        return Fail(-23, "BPP", m_bitcount);
    }
    if (kind != 0) {
        static const char* const kTags[] = {"", "X", "Y", "Index"};
        Fail(-23, kTags[kind], static_cast<long>(bad));
        if (exception != nullptr) throw Cwbmpexp{kind, bad};
        return -23;
    }
    SetPixel(x, row, value);
    return 0;
}

// At 1 and 4 bits the value is merged into what is there, so 5 and 2 at 4 bits give 7, and bits
// are never cleared. Values too large for the depth count as 0 and leave the pixel as it was. At
// other depths the pixel is replaced.
int Cwbmp::OrPixel(int x, int y, std::uint32_t value) {
    unsigned char* line = GetLine(y);
    if (line == nullptr || x < 0 || x >= m_width) return 0;
    if (m_bitcount == 1) {
        if (value > 1) value = 0;
        line[x >> 3] = static_cast<unsigned char>(line[x >> 3] | (value << (7 - (x & 7))));
        return 1;
    }
    if (m_bitcount == 4) {
        if (value > 15) value = 0;
        line[x >> 1] = static_cast<unsigned char>(line[x >> 1] | ((x & 1) ? value : value << 4));
        return 1;
    }
    return SetPixel(x, y, value);
}

// Looks for an exact match, and the first of equal entries wins. 0 stands for entry 0 as well as
// for no match.
std::uint32_t Cwbmp::FindColour(int r, int g, int b) const {
    if (m_bitcount == 24) return bmp_rgb(r, g, b);
    for (unsigned i = 0; i < m_palettecount && m_palette != nullptr; ++i)
        if (m_palette[i].r == r && m_palette[i].g == g && m_palette[i].b == b) return i;
    return 0;
}

// Sets index 0 to black and index 1 to white, the order GetMonoOrder calls 1. Further entries
// stay, and a 24-bit picture succeeds unchanged.
int Cwbmp::SetMonoPalette() {
    if (m_bitcount == 24) return 0;
    if (m_palette == nullptr || m_palettecount < 2) return Fail(-33, "Palette", 0);
    m_palette[0] = Cwbmprgb{0, 0, 0};
    m_palette[1] = Cwbmprgb{255, 255, 255};
    return 0;
}

int Cwbmp::SetPaletteWhite(int i) {
    if (m_palette == nullptr) return Fail(-33, "Palette", 0);
    if (i < 0 || static_cast<unsigned>(i) >= m_palettecount) return Fail(-33, "Index", i);
    m_palette[i] = Cwbmprgb{255, 255, 255};
    return 0;
}

int Cwbmp::SetPaletteBlack(int i) {
    if (m_palette == nullptr) return Fail(-33, "Palette", 0);
    if (i < 0 || static_cast<unsigned>(i) >= m_palettecount) return Fail(-33, "Index", i);
    m_palette[i] = Cwbmprgb{0, 0, 0};
    return 0;
}

// 1 means black then white, 2 white then black, and 0 covers other palettes and depths.
int Cwbmp::GetMonoOrder() const {
    if (m_bitcount != 1 || m_palette == nullptr || m_palettecount < 2) return 0;
    const Cwbmprgb black{0, 0, 0}, white{255, 255, 255};
    if (SameColour(m_palette[0], black) && SameColour(m_palette[1], white)) return 1;
    if (SameColour(m_palette[0], white) && SameColour(m_palette[1], black)) return 2;
    return 0;
}

void Cwbmp::InvertBits() {
    if (m_bitcount != 1 || m_bits == nullptr) return;
    for (int y = 0; y < m_height; ++y) {
        unsigned char* line = GetLine(y);
        // Whole bytes are flipped, including any unused bits at the end of the row.
        for (std::size_t i = 0; i < GetLineBytes(); ++i) line[i] = static_cast<unsigned char>(~line[i]);
    }
}

int Cwbmp::TakeOverMono(Cwbmp* other, int order) {
    // Tested before the takeover, so a bad order leaves both bitmaps as they were.
    if (order < 0 || order > 2) return Fail(-200, "MonoOrder", order);
    // With null or this very object nothing moves, and the order below is applied to the bitmap
    // already held here.
    TakeOver(other, 0);
    const int current = GetMonoOrder();
    if (order == 0 || current == 0 || current == order) return 0;
    // Swapping the two entries and flipping the bits cancel out: a black pixel of index 0 becomes
    // index 1, which is now black.
    std::swap(m_palette[0], m_palette[1]);
    InvertBits();
    return 0;
}

// When both entries are the same black or white, the picture is uniform whatever its bits say. It
// gets the usual black and white palette, with the bits filled to show the same colour. Returns 1
// only if it did this.
int Cwbmp::NormaliseMono() {
    if (m_bitcount != 1 || m_palette == nullptr || m_palettecount < 2) return 0;
    const Cwbmprgb black{0, 0, 0}, white{255, 255, 255};
    const bool bothWhite = SameColour(m_palette[0], white) && SameColour(m_palette[1], white);
    const bool bothBlack = SameColour(m_palette[0], black) && SameColour(m_palette[1], black);
    if (!bothWhite && !bothBlack) return 0;
    m_palette[0] = black;
    m_palette[1] = white;
    for (int y = 0; y < m_height; ++y) std::memset(GetLine(y), bothWhite ? 0xFF : 0x00, GetLineBytes());
    return 1;
}

bool Cwbmp::CollectColours(int limit, std::vector<Cwbmprgb>* colours) const {
    colours->clear();
    // A colour is looked up as a 24-bit value; the list keeps their first-appearance order.
    std::vector<std::uint32_t> seen;
    // One flag for each possible 24-bit colour makes a look-up constant in time, at the cost of
    // about 2 MB while the call runs.
    std::vector<bool> known(1u << 24, false);
    // Scanning starts at the bottom row, so the first colour in the list is that of the lower left
    // pixel.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const Cwbmprgb c = ColourAt(*this, x, y);
            const std::uint32_t key = bmp_rgb(c.r, c.g, c.b);
            if (known[key]) continue;
            // Gives up at the first colour beyond the limit, with the list emptied, so a
            // photograph is rejected after a few pixels. A limit of 0 or less means none.
            if (limit > 0 && static_cast<int>(colours->size()) >= limit) {
                colours->clear();
                return false;
            }
            known[key] = true;
            colours->push_back(c);
        }
    return true;
}

// The result is a new object that the caller must delete, and null if it cannot be made. This
// bitmap stays as it is.
Cwbmp* Cwbmp::ConvertTo24Bit() const {
    auto result = std::make_unique<Cwbmp>();
    if (result->Create(24, m_width, m_height, 0, nullptr, 0, nullptr) < 0) return nullptr;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            const Cwbmprgb c = ColourAt(*this, x, y);
            result->SetPixel(x, y, bmp_rgb(c.r, c.g, c.b));
        }
    result->m_grey = m_grey;
    return result.release();
}

namespace {

// A palette bitmap of `bits` holding the colours of the source, in order of appearance.
int MakePaletted(const Cwbmp& source, int bits, int limit, bool blackWhite, Cwbmp* target) {
    std::vector<Cwbmprgb> colours;
    // 0 means the colours do not fit, as distinct from the negative code for a failed allocation.
    if (!source.CollectColours(limit, &colours)) return 0;
    if (blackWhite) {
        for (const Cwbmprgb& c : colours)
            if (!IsBlackOrWhite(c)) return 0;
        // The fixed order makes index 1 white whichever colour appeared first, even if only one of
        // the two occurs.
        colours = {Cwbmprgb{0, 0, 0}, Cwbmprgb{255, 255, 255}};
    }
    Cwbmp result;
    if (result.Create(bits, source.GetWidth(), source.GetHeight(), 0, nullptr, 0, nullptr) < 0) return -201;
    std::copy(colours.begin(), colours.end(), result.GetPalette());
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x) {
            const Cwbmprgb c = ColourAt(source, x, y);
            // The search always finds a match, because the list was collected from these same
            // pixels.
            for (std::size_t i = 0; i < colours.size(); ++i)
                if (SameColour(colours[i], c)) {
                    result.SetPixel(x, y, static_cast<std::uint32_t>(i));
                    break;
                }
        }
    // The source has been read completely by now, so the target may be the source itself.
    target->TakeOver(&result, 0);
    return 1;
}

}  // namespace

int Cwbmp::MakeMono(Cwbmp* target) const {
    if (m_bitcount == 1 || target == nullptr) return 0;
    return MakePaletted(*this, 1, 2, true, target);
}

int Cwbmp::MakePalette4(Cwbmp* target) const {
    if (m_bitcount <= 4 || target == nullptr) return 0;
    return MakePaletted(*this, 4, 16, false, target);
}

int Cwbmp::MakePalette8(Cwbmp* target) const {
    if (m_bitcount <= 8 || target == nullptr) return 0;
    return MakePaletted(*this, 8, 256, false, target);
}

// Lowers a 4- or 8-bit picture to the smallest depth that holds the indices in use and renumbers
// them. Returns 1 when a smaller picture was made, 0 when there was nothing to gain, in which case
// target stays untouched, and a negative code on failure. With a null target the picture replaces
// itself.
int Cwbmp::CompactPalette(int order, Cwbmp* target) {
    if (m_bitcount != 4 && m_bitcount != 8) return 0;
    // Scanned and written a row at a time, a row equal to the one before taken over whole:
    // a sheet-sized image has hundreds of millions of pixels, mostly in blank rows.
    const int w = m_width;
    const std::size_t lineBytes = GetLineBytes();
    const std::uint32_t last = m_palettecount > 0 ? m_palettecount - 1 : 255;
    unsigned char clamp[256];
    // The same limit as in GetPixel, so an index beyond the palette is counted and written as the
    // last entry.
    for (std::uint32_t i = 0; i < 256; ++i) clamp[i] = static_cast<unsigned char>(std::min(i, last));
    std::vector<unsigned char> row(static_cast<std::size_t>(w));
    const auto readRow = [&](const unsigned char* line) {
        if (m_bitcount == 8) {
            for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = clamp[line[x]];
        } else {
            for (int x = 0; x < w; ++x)
                row[static_cast<std::size_t>(x)] = clamp[(x & 1) ? line[x >> 1] & 0x0F : line[x >> 1] >> 4];
        }
    };
    const auto line = [&](int y) { return m_bits + lineBytes * static_cast<std::size_t>(y); };
    // How many rows from y on equal the row before. Rows y to y + n - 1 all equal row
    // y - 1 exactly when the n rows from y equal the n from y - 1, so a run is measured
    // in blocks of rows that double: a tall narrow image is millions of blank rows.
    const int maxBlock = static_cast<int>(std::max<std::size_t>(1, (std::size_t{1} << 20) / lineBytes));
    const auto sameRun = [&](int y) {
        if (y == 0 || std::memcmp(line(y), line(y - 1), lineBytes) != 0) return 0;
        int n = 1;
        // The block doubles after a match and halves after a mismatch, and the run ends when a
        // single row differs. With five equal rows followed by another, n goes 1, 2, 4; blocks of
        // 4 and 2 fail, one row matches for n = 5, and then blocks of 2 and 1 fail.
        for (int k = 1; k > 0 && y + n < m_height;) {
            k = std::min(k, m_height - y - n);
            if (std::memcmp(line(y + n), line(y + n - 1), lineBytes * static_cast<std::size_t>(k)) == 0) {
                n += k;
                k = std::min(2 * k, maxBlock);
            } else {
                k /= 2;
            }
        }
        return n;
    };
    // mapping leads from old index to new, with -1 for not yet seen; order_of leads back.
    std::vector<int> mapping(256, -1);
    std::vector<int> order_of;
    bool blackWhite = true;
    for (int y = 0; y < m_height;) {
        // A repeated row cannot bring a new index, so skipping it loses nothing.
        if (const int n = sameRun(y)) {
            y += n;
            continue;
        }
        readRow(line(y++));
        for (const unsigned char index : row) {
            if (mapping[index] >= 0) continue;
            mapping[index] = static_cast<int>(order_of.size());
            order_of.push_back(static_cast<int>(index));
            // Without a palette the colours are unknown, which rules out one bit.
            if (m_palette == nullptr || !IsBlackOrWhite(m_palette[index])) blackWhite = false;
        }
    }
    const int used = static_cast<int>(order_of.size());
    // Indices are counted, not colours: two used entries of the same black plus a white one make
    // three and need 4 bits. A 4-bit picture can therefore only go down to 1, as 16 indices at
    // most are in use.
    const int depth = used <= 2 && blackWhite ? 1 : (used <= 16 ? 4 : 8);
    if (depth >= m_bitcount) return 0;
    Cwbmp result;
    if (result.Create(depth, m_width, m_height, 0, nullptr, 0, nullptr) < 0) return -201;
    for (int n = 0; n < used && m_palette != nullptr; ++n) result.GetPalette()[n] = m_palette[order_of[static_cast<std::size_t>(n)]];
    const std::size_t outBytes = result.GetLineBytes();
    // The new pixels are or-ed into their bytes below, so the rows have to start as zeros.
    std::memset(result.m_bits, 0, outBytes * static_cast<std::size_t>(m_height));
    const auto outLine = [&](int y) { return result.m_bits + outBytes * static_cast<std::size_t>(y); };
    for (int y = 0; y < m_height;) {
        if (const int n = sameRun(y)) {
            // The row before is copied with the copies made so far, doubling each time.
            FillByDoubling(outLine(y - 1), outBytes, outBytes * static_cast<std::size_t>(n + 1));
            y += n;
            continue;
        }
        unsigned char* out = outLine(y);
        readRow(line(y++));
        for (int x = 0; x < w; ++x) {
            // Never -1: the first pass saw each distinct row that is read here.
            const auto value = static_cast<unsigned>(mapping[row[static_cast<std::size_t>(x)]]);
            if (depth == 1)
                out[x >> 3] |= static_cast<unsigned char>(value << (7 - (x & 7)));
            else
                out[x >> 1] |= static_cast<unsigned char>((x & 1) ? value : value << 4);
        }
    }
    Cwbmp* into = target != nullptr ? target : this;
    // The palette stands in order of appearance, so white may come first; TakeOverMono turns it
    // round if the caller asked for the other order. Order 0 keeps it as found.
    if (depth == 1 && (order == 1 || order == 2)) {
        const int taken = into->TakeOverMono(&result, order);
        if (taken < 0) return taken;
    } else {
        if (order < 0 || order > 2) return Fail(-200, "MonoOrder", order);
        into->TakeOver(&result, 0);
    }
    return 1;
}

// Returns 0 whether or not anything was reduced. If nothing was, a given target is not written,
// and this bitmap remains the only copy of the picture.
int Cwbmp::ReduceColours(int order, Cwbmp* target) {
    if (m_bitcount == 1) return 0;
    if (m_bitcount == 4 || m_bitcount == 8) {
        const int result = CompactPalette(order, target);
        return result < 0 ? result : 0;
    }
    Cwbmp reduced;
    // Tried from the smallest depth up, and the first that holds the colours is kept. The copies
    // are lossless, since each fails rather than merge colours.
    if (MakeMono(&reduced) == 1 || MakePalette4(&reduced) == 1 || MakePalette8(&reduced) == 1) {
        (target != nullptr ? target : this)->TakeOver(&reduced, 0);
        return 0;
    }
    // More than 256 colours: a 32-bit picture still drops its fourth byte, while a 24-bit one
    // stays as it is.
    if (m_bitcount == 32) {
        Cwbmp* wide = ConvertTo24Bit();
        if (wide == nullptr) return -201;
        (target != nullptr ? target : this)->TakeOver(wide, 1);
    }
    return 0;
}

// Error diffusion in a zigzag: a pixel's rounding error goes 7/16 to the next pixel in scan
// direction and 3/16, 5/16 and 1/16 to the row below. Index 1 is white in the result's palette, so
// invert swaps which index bright pixels get.
int Cwbmp::DiffuseFrom(const Cwbmp& source, int invert) {
    Cwbmp result;
    if (result.Create(1, source.m_width, source.m_height, 0, nullptr, 0, nullptr) < 0) return -201;
    result.SetMonoPalette();
    const int bright = invert ? 0 : 1;
    const int dark = invert ? 1 : 0;
    const int w = source.m_width;
    // Errors for the next row, in sixteenths, with one slot more than there are pixels because the
    // position shifts by one between the two scan directions.
    std::vector<int> slots(static_cast<std::size_t>(w) + 1, 0);
    bool leftToRight = true;
    std::vector<Cwbmprgb> colours;
    // Stored rows run upwards, so counting down starts at the top of the picture.
    for (int y = source.m_height - 1; y >= 0; --y, leftToRight = !leftToRight) {
        RowColours(source, y, &colours);
        int carry = 0, previous = 0, twoBack = 0;
        int lastSlot = 0;
        for (int step = 0; step < w; ++step) {
            const int x = leftToRight ? step : w - 1 - step;
            // A left-to-right row leaves the sum for pixel x in slot x + 1, where the next row,
            // going back, reads it; that row leaves its sum for x in slot x.
            const int slot = leftToRight ? x : x + 1;
            const Cwbmprgb& c = colours[static_cast<std::size_t>(x)];
            const int luma = static_cast<int>(0.299 * c.r + 0.587 * c.g + 0.114 * c.b + 0.5);
            // Adding 8 before the shift rounds the sixteenths to the nearest whole. After a 200
            // drawn bright, the error is -55 and the carry -385, so a following 200 with an empty
            // slot counts as 200 - 24 = 176.
            const int v = ((slots[static_cast<std::size_t>(slot)] + carry + 8) >> 4) + luma;
            int error = 0;
            int pixel = dark;
            // Values pushed outside 0 to 255 pass on no error, which keeps it from building up
            // over large light or dark areas.
            if (v >= 256) {
                pixel = bright;
            } else if (v < 0) {
                pixel = dark;
            } else if (v > 128) {
                pixel = bright;
                error = v - 255;
            } else {
                error = v;
            }
            result.SetPixel(x, y, static_cast<std::uint32_t>(pixel));
            const int d = twoBack + 5 * previous;
            // The slot was read for this pixel just above, so it can now take the sum for the next
            // row: 3 shares of this error, 5 of the one before and 1 of the one before that.
            slots[static_cast<std::size_t>(slot)] = 3 * error + d;
            twoBack = previous;
            previous = error;
            carry = 7 * error;
            lastSlot = slot;
        }
        // The slot beyond the last pixel, in the scan direction, takes the final share.
        const int next = leftToRight ? lastSlot + 1 : lastSlot - 1;
        if (w > 0 && next >= 0 && next <= w) slots[static_cast<std::size_t>(next)] = twoBack + 5 * previous;
    }
    TakeOver(&result, 0);
    return 0;
}

int Cwbmp::ConvertTo1Bit(int invert, int force) {
    if (m_bits == nullptr) return Fail(-33, "Data", 0);
    // Already black and white: nothing to do unless inversion or a fresh pass is asked for. With
    // invert such a picture comes out exactly reversed, because pure black and white leave no
    // error to spread.
    if (!invert && !force && m_bitcount == 1 && GetMonoOrder() != 0) return 0;
    Cwbmp copy;
    const int result = copy.Copy(*this);
    if (result < 0) return result;
    return DiffuseFrom(copy, invert);
}

// Builds a grey picture of 256 levels at 8 bits or 16 levels at 4 bits. The indices depend on
// brightness alone; invert only reverses the palette.
int Cwbmp::Grey8From(const Cwbmp& source, int invert, int levels) {
    Cwbmp result;
    const int bits = levels == 256 ? 8 : 4;
    if (result.Create(bits, source.m_width, source.m_height, 0, nullptr, 0, nullptr) < 0) return -201;
    for (int i = 0; i < levels; ++i) {
        // Steps of 17 spread 16 levels over the full range, as 15 * 17 is 255.
        const int v = levels == 256 ? i : 17 * i;
        const auto c = static_cast<unsigned char>(invert ? 255 - v : v);
        result.GetPalette()[i] = Cwbmprgb{c, c, c};
    }
    for (int y = 0; y < source.m_height; ++y)
        for (int x = 0; x < source.m_width; ++x) {
            unsigned char rgb[3];
            source.GetPixelRGB(x, y, rgb);
            const std::uint32_t sum = 19595u * rgb[0] + 38470u * rgb[1] + 7471u * rgb[2];
            // Pure red sums to 4996725: shifted by 16 that is grey 76, shifted by 20 it is level
            // 4, shown as 68.
            result.SetPixel(x, y, levels == 256 ? sum >> 16 : sum >> 20);
        }
    TakeOver(&result, 0);
    return 0;
}

int Cwbmp::ConvertTo8Bit(int invert, int force) {
    if (m_bits == nullptr) return Fail(-33, "Data", 0);
    // Such a two-colour picture stays at 1 bit, so success does not mean the depth is now 8.
    if (!invert && !force && m_bitcount == 1 && m_palette != nullptr &&
        ((m_palette[0].r == 255 && m_palette[1].r == 0) || (m_palette[0].r == 0 && m_palette[1].r == 255)))
        return 0;
    Cwbmp copy;
    const int result = copy.Copy(*this);
    return result < 0 ? result : Grey8From(copy, invert, 256);
}

int Cwbmp::ConvertTo4Bit(int invert, int force) {
    if (m_bits == nullptr) return Fail(-33, "Data", 0);
    if (!invert && !force && m_bitcount == 1 && m_palette != nullptr &&
        ((m_palette[0].r == 255 && m_palette[1].r == 0) || (m_palette[0].r == 0 && m_palette[1].r == 255)))
        return 0;
    Cwbmp copy;
    const int result = copy.Copy(*this);
    return result < 0 ? result : Grey8From(copy, invert, 16);
}

// quarter 1 and 3 swap the sides, 2 keeps them. Stored rows run upwards, so quarter 1 is a
// counter-clockwise turn on screen: in a picture 3 wide and 2 high the lower right pixel (2, 0)
// goes to (1, 2), the upper right of the result.
int Cwbmp::RotateInto(const Cwbmp& source, int quarter) {
    Cwbmp result;
    const int w = quarter == 2 ? source.m_width : source.m_height;
    const int h = quarter == 2 ? source.m_height : source.m_width;
    const int made = result.Create(source.m_bitcount, w, h, static_cast<int>(source.m_palettecount), source.m_palette, 0, nullptr);
    if (made < 0) return made;
    if (source.m_bitcount == 24 || source.m_bitcount == 32) {
        // Colour pixels are moved as bytes, without the per-pixel look-ups (an index goes
        // through the palette's range, so indexed pictures keep the per-pixel way), in
        // square tiles, which keep the rows read and the columns written in the cache.
        const std::size_t stride = result.GetLineBytes();
        constexpr int kTile = 64;
        auto turn = [&](auto pixelBytes) {
            // The byte count arrives as a type, so it is a constant inside and the copy of a pixel
            // has a fixed size.
            constexpr std::size_t n = decltype(pixelBytes)::value;
            for (int j0 = 0; j0 < source.m_height; j0 += kTile)
                for (int i0 = 0; i0 < source.m_width; i0 += kTile)
                    for (int j = j0; j < std::min(j0 + kTile, source.m_height); ++j) {
                        const unsigned char* from = source.GetLine(j);
                        for (int i = i0; i < std::min(i0 + kTile, source.m_width); ++i) {
                            int x, y;
                            switch (quarter) {
                            case 1: x = source.m_height - 1 - j, y = i; break;
                            case 2: x = source.m_width - 1 - i, y = source.m_height - 1 - j; break;
                            default: x = j, y = source.m_width - 1 - i; break;
                            }
                            std::memcpy(result.m_bits + stride * static_cast<std::size_t>(y) + n * static_cast<std::size_t>(x),
                                        from + n * static_cast<std::size_t>(i), n);
                        }
                    }
        };
        if (source.m_bitcount == 24) turn(std::integral_constant<std::size_t, 3>{});
        else turn(std::integral_constant<std::size_t, 4>{});
        result.m_grey = source.m_grey;
        TakeOver(&result, 0);
        return 0;
    }
    // Indexed pixels may share a byte, so they are read and written one at a time.
    for (int j = 0; j < source.m_height; ++j)
        for (int i = 0; i < source.m_width; ++i) {
            const std::uint32_t v = source.GetPixel(i, j);
            switch (quarter) {
            case 1: result.SetPixel(source.m_height - 1 - j, i, v); break;   // (j', i') = (h-1-j, i)
            case 2: result.SetPixel(source.m_width - 1 - i, source.m_height - 1 - j, v); break;
            default: result.SetPixel(j, source.m_width - 1 - i, v); break;
            }
        }
    result.m_grey = source.m_grey;
    TakeOver(&result, 0);
    return 0;
}

// A null source means this bitmap, turned by way of a copy. Passing this bitmap explicitly is an
// error.
int Cwbmp::Rotate(const Cwbmp* source, int quarter) {
    if (source == this) return Fail(-11, "Source", 0);
    if (source != nullptr) return RotateInto(*source, quarter);
    Cwbmp copy;
    const int result = copy.Copy(*this);
    return result < 0 ? result : RotateInto(copy, quarter);
}

int Cwbmp::Rotate90(const Cwbmp* source) { return Rotate(source, 1); }

int Cwbmp::Rotate180(const Cwbmp* source) { return Rotate(source, 2); }

int Cwbmp::Rotate270(const Cwbmp* source) { return Rotate(source, 3); }

// y counts from the top. The new bitmap belongs to the caller. A range outside the picture gives
// null without an error being recorded, so Crop does its own check and recording.
Cwbmp* Cwbmp::ExtractRows(int y, int h) const {
    if (y < 0 || h <= 0 || static_cast<long long>(y) + h > m_height || m_bits == nullptr) return nullptr;
    auto result = std::make_unique<Cwbmp>();
    if (result->Create(m_bitcount, m_width, h, static_cast<int>(m_palettecount), m_palette, 0, nullptr) < 0) return nullptr;
    for (int r = 0; r < h; ++r) std::memcpy(result->GetLineTopDown(r), GetLineTopDown(y + r), GetLineBytes());
    result->m_grey = m_grey;
    return result.release();
}

Cwbmp* Cwbmp::CropCopy(int x, int y, int w, int h) const {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || static_cast<long long>(x) + w > m_width ||
        static_cast<long long>(y) + h > m_height || m_bits == nullptr)
        return nullptr;
    // Full-width pieces can be copied by whole rows. Narrower ones go pixel by pixel, since at 1
    // or 4 bits the left edge may fall inside a byte.
    if (w == m_width) return ExtractRows(y, h);
    auto result = std::make_unique<Cwbmp>();
    if (result->Create(m_bitcount, w, h, static_cast<int>(m_palettecount), m_palette, 0, nullptr) < 0) return nullptr;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) result->SetPixelTopDown(c, r, GetPixelTopDown(x + c, y + r));
    result->m_grey = m_grey;
    return result.release();
}

int Cwbmp::Crop(int x, int y, int w, int h) {
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || static_cast<long long>(x) + w > m_width ||
        static_cast<long long>(y) + h > m_height) {
        comerr_set(-33, nullptr, __LINE__);
        comerr_addint("X", x);
        comerr_addint("Y", y);
        comerr_addint("W", w);
        comerr_addint("H", h);
        return -33;
    }
    // The whole picture was asked for, so the pixel block stays where it is.
    if (x == 0 && y == 0 && w == m_width && h == m_height) return 0;
    Cwbmp* cropped = CropCopy(x, y, w, h);
    if (cropped == nullptr) return Fail(-201, nullptr, 0);
    TakeOver(cropped, 1);
    return 0;
}

namespace {

// Entries must agree in order as well as in colour, because the joining methods copy indices
// without translating them.
bool SamePalette(const Cwbmp& a, const Cwbmp& b) {
    if (a.GetPaletteCount() != b.GetPaletteCount()) return false;
    if (a.GetPaletteCount() == 0) return true;
    return std::memcmp(a.GetPalette(), b.GetPalette(), sizeof(Cwbmprgb) * static_cast<std::size_t>(a.GetPaletteCount())) == 0;
}

}  // namespace

// Returns 1 when joined and 0 when depth, width or palette differ or pixels are missing; that case
// is not recorded as an error and changes nothing.
int Cwbmp::AppendBelow(const Cwbmp& other) {
    if (other.m_bitcount != m_bitcount || other.m_width != m_width || !SamePalette(*this, other) || m_bits == nullptr ||
        other.m_bits == nullptr)
        return 0;
    Cwbmp result;
    if (result.Create(m_bitcount, m_width, m_height + other.m_height, static_cast<int>(m_palettecount), m_palette, 0,
                      nullptr) < 0)
        return -201;
    // Rows are stored bottom-up: the other's block first puts it below.
    std::memcpy(result.m_bits, other.m_bits, other.m_bitssize);
    // Equal width and depth give equal row lengths, so this bitmap's rows follow the other's
    // without a gap.
    std::memcpy(result.m_bits + other.m_bitssize, m_bits, m_bitssize);
    result.m_grey = m_grey;
    TakeOver(&result, 0);
    return 1;
}

// The first piece becomes the bottom of the picture. This bitmap only gives the depth, width and
// palette to match; its own pixels are kept only if it is in the list, which is allowed because
// the result is taken over last.
int Cwbmp::StackRows(const std::vector<const Cwbmp*>& bottomUp) {
    long long height = 0;
    for (const Cwbmp* piece : bottomUp) {
        if (piece == nullptr || piece->m_bitcount != m_bitcount || piece->m_width != m_width ||
            !SamePalette(*this, *piece) || piece->m_bits == nullptr)
            return 0;
        height += piece->m_height;
    }
    if (bottomUp.empty() || height > INT_MAX) return 0;
    Cwbmp result;
    if (result.Create(m_bitcount, m_width, static_cast<int>(height), static_cast<int>(m_palettecount), m_palette, 0,
                      nullptr) < 0)
        return -201;
    // Rows are stored bottom-up: the blocks one after another.
    std::size_t at = 0;
    for (const Cwbmp* piece : bottomUp) {
        // AttachBits can leave a block whose size does not fit its height, so the copy is held
        // within both blocks.
        const std::size_t bytes = std::min(result.GetLineBytes() * static_cast<std::size_t>(piece->m_height),
                                           std::min(piece->m_bitssize, result.m_bitssize - at));
        std::memcpy(result.m_bits + at, piece->m_bits, bytes);
        // Moves on by the piece's full height even if fewer bytes were copied, so later pieces
        // keep their rows.
        at += result.GetLineBytes() * static_cast<std::size_t>(piece->m_height);
    }
    result.m_grey = m_grey;
    TakeOver(&result, 0);
    return 1;
}

int Cwbmp::AppendRight(const Cwbmp& other) {
    if (other.m_bitcount != m_bitcount || other.m_height != m_height || !SamePalette(*this, other) ||
        m_bits == nullptr || other.m_bits == nullptr)
        return 0;
    Cwbmp result;
    if (result.Create(m_bitcount, m_width + other.m_width, m_height, static_cast<int>(m_palettecount), m_palette, 0,
                      nullptr) < 0)
        return -201;
    const std::size_t exact = static_cast<std::size_t>(m_bitcount) * static_cast<std::size_t>(m_width);
    for (int y = 0; y < m_height; ++y) {
        // A 1-bit picture 16 pixels wide ends on a byte and takes the fast way; one 10 pixels wide
        // does not, and the other's pixels have to be shifted into place.
        if (exact % 8 == 0) {
            // Whole bytes: this row, the other's pixel bytes, zero padding (calloc'ed).
            const std::size_t head = exact / 8;
            const std::size_t tail = std::min((static_cast<std::size_t>(m_bitcount) * other.m_width + 7) / 8,
                                              result.GetLineBytes() - head);
            std::memcpy(result.GetLine(y), GetLine(y), head);
            std::memcpy(result.GetLine(y) + head, other.GetLine(y), tail);
        } else {
            for (int x = 0; x < m_width; ++x) result.SetPixel(x, y, GetPixel(x, y));
            for (int x = 0; x < other.m_width; ++x) result.SetPixel(m_width + x, y, other.GetPixel(x, y));
        }
    }
    result.m_grey = m_grey;
    TakeOver(&result, 0);
    return 1;
}

// Covers the given size with the tile, starting at the upper left corner and cutting it off at the
// right and lower edges. The depth and palette are the tile's.
int Cwbmp::Tile(const Cwbmp& tile, int width, int height) {
    if (tile.m_bits == nullptr || tile.m_width <= 0 || tile.m_height <= 0) return Fail(-11, "Tile", 0);
    if (width <= 0 || height <= 0) return Fail(-11, "Size", width <= 0 ? width : height);
    Cwbmp result;
    if (result.Create(tile.m_bitcount, width, height, static_cast<int>(tile.m_palettecount), tile.m_palette, 0,
                      nullptr) < 0)
        return -201;
    // The first band of rows repeats the tile across, the rest repeats the band downward,
    // both by doubling what is made (each copy a whole number of tiles). Across, the tile's
    // row is copied as bytes; a tile row that does not end on a byte is first laid out
    // eight times, which does.
    const std::size_t bits = static_cast<std::size_t>(tile.m_bitcount);
    const std::size_t rowBits = bits * static_cast<std::size_t>(width);
    const std::size_t rowBytes = (rowBits + 7) / 8;
    const std::size_t tileBits = bits * static_cast<std::size_t>(tile.m_width);
    const int band = std::min(height, tile.m_height);
    for (int y = 0; y < band; ++y) {
        unsigned char* row = result.GetLineTopDown(y);
        const unsigned char* from = tile.GetLineTopDown(y);
        std::size_t filled = 0;
        if (tileBits % 8 == 0) {
            filled = std::min(tileBits / 8, rowBytes);
            std::memcpy(row, from, filled);
        } else {
            // One or four bits a pixel: eight tiles, or the whole row if that is less.
            const std::size_t n = std::min(static_cast<std::size_t>(width), 8 * static_cast<std::size_t>(tile.m_width));
            const std::size_t perByte = 8 / bits;
            const unsigned mask = (1u << bits) - 1;
            for (std::size_t x = 0, t = 0; x < n; ++x, t = t + 1 == static_cast<std::size_t>(tile.m_width) ? 0 : t + 1) {
                // Pixels count from the top of the byte: at 4 bits an odd t gives a shift of 0,
                // the low half.
                const unsigned shift = static_cast<unsigned>(8 - bits * (t % perByte + 1));
                const unsigned value = (static_cast<unsigned>(from[t / perByte]) >> shift) & mask;
                row[x / perByte] = static_cast<unsigned char>(row[x / perByte] |
                                                             value << (8 - bits * (x % perByte + 1)));
            }
            // Eight tiles of tileBits bits are exactly tileBits bytes: a 1-bit tile 3 pixels wide
            // fills 24 bits, or 3 bytes.
            filled = n == static_cast<std::size_t>(width) ? rowBytes : tileBits;
        }
        FillByDoubling(row, filled, rowBytes);
        // The last byte's bits beyond the width stay clear, as in a row set pixel by pixel.
        if (rowBits % 8 != 0) row[rowBytes - 1] = static_cast<unsigned char>(row[rowBytes - 1] & (0xFF00u >> (rowBits % 8)));
    }
    // Rows are stored bottom-up, so the top rows made so far are one block at the end, and
    // the rows below them the block in front of it.
    const std::size_t stride = result.GetLineBytes();
    const std::size_t rows = static_cast<std::size_t>(height);
    for (std::size_t made = static_cast<std::size_t>(band); made < rows;) {
        // With 10 rows and a band of 3, the first copy puts stored rows 7 to 9 at 4 to 6 and the
        // second puts rows 6 to 9 at 0 to 3. A copy is never longer than what is made, so the
        // blocks do not overlap.
        const std::size_t n = std::min(made, rows - made);
        std::memcpy(result.m_bits + stride * (rows - made - n), result.m_bits + stride * (rows - n), stride * n);
        made += n;
    }
    result.m_grey = tile.m_grey;
    TakeOver(&result, 0);
    return 0;
}

int Cwbmp::ResampleBilinear(const Cwbmp& source, int w, int h) {
    if (source.m_bits == nullptr || w <= 0 || h <= 0) return Fail(-11, "Size", w);
    // The copy made there is another object, so the call comes back here once and then runs
    // through.
    if (&source == this) return ReplaceByConverted(w, h);
    // With equal sizes the source is copied at its own depth; a real change of size gives 24 bits.
    if (w == source.m_width && h == source.m_height) return Copy(source);
    Cwbmp result;
    if (result.Create(24, w, h, 0, nullptr, 0, nullptr) < 0) return -201;
    const double kx = static_cast<double>(w) / source.m_width;
    const double ky = static_cast<double>(h) / source.m_height;
    // Each column's two samples (clamped at the edge) and weight, found once for all rows.
    struct Column {
        std::size_t x0, x1;
        double fx;
    };
    std::vector<Column> columns(static_cast<std::size_t>(w));
    for (int j = 0; j < w; ++j) {
        // Enlarging 100 columns to 200 makes kx 2, so column 5 lies at 2.5 and takes half each of
        // source columns 2 and 3.
        const double x = j / kx;
        const int xi = static_cast<int>(x);
        const int x0 = std::min(xi, source.m_width - 1);
        const int x1 = x0 + 1 < source.m_width ? x0 + 1 : x0;
        columns[static_cast<std::size_t>(j)] = {static_cast<std::size_t>(x0),
                                                static_cast<std::size_t>(x1), x - xi};
    }
    std::vector<Cwbmprgb> row0(static_cast<std::size_t>(source.m_width)), row1(row0.size());
    // Enlarging visits the same source rows several times in succession, so they are converted
    // again only when the number changes.
    int loaded0 = -1, loaded1 = -1;
    for (int i = 0; i < h; ++i) {
        const double y = i / ky;
        const int yi = static_cast<int>(y);
        const double fy = y - yi;
        // The sample left of and below the point, and the next one (clamped at the edge).
        const int y0 = std::min(yi, source.m_height - 1);
        const int y1 = y0 + 1 < source.m_height ? y0 + 1 : y0;
        if (y0 != loaded0) RowColours(source, loaded0 = y0, &row0);
        if (y1 != loaded1) RowColours(source, loaded1 = y1, &row1);
        unsigned char* out = result.GetLine(i);
        for (const Column& column : columns) {
            const double fx = column.fx;
            const Cwbmprgb& a = row0[column.x0];
            const Cwbmprgb& b = row0[column.x1];
            const Cwbmprgb& c = row1[column.x0];
            const Cwbmprgb& d = row1[column.x1];
            auto mix = [&](unsigned char pa, unsigned char pb, unsigned char pc, unsigned char pd) {
                // fy weighs the next row against the nearer one and fx does so for columns. The
                // result is cut, not rounded, to a whole value.
                const double v = fy * ((1 - fx) * pc + fx * pd) + (1 - fy) * ((1 - fx) * pa + fx * pb);
                return static_cast<unsigned char>(std::min(255, static_cast<int>(v)));
            };
            out[0] = mix(a.b, b.b, c.b, d.b);
            out[1] = mix(a.g, b.g, c.g, d.g);
            out[2] = mix(a.r, b.r, c.r, d.r);
            out += 3;
        }
    }
    TakeOver(&result, 0);
    return 0;
}

int Cwbmp::ReplaceByConverted(int w, int h) {
    Cwbmp copy;
    const int result = copy.Copy(*this);
    return result < 0 ? result : ResampleBilinear(copy, w, h);
}

// Each target pixel is the mean of the source area it covers, with partly covered pixels counted
// by their share. Unlike ResampleBilinear it refuses this bitmap as its own source. Equal sizes
// give a plain copy at the source's depth.
int Cwbmp::ResampleAreaAverage(const Cwbmp& source, int w, int h) {
    if (source.m_bits == nullptr || w <= 0 || h <= 0 || &source == this) return Fail(-11, "Size", w);
    if (w == source.m_width && h == source.m_height) return Copy(source);
    Cwbmp result;
    if (result.Create(24, w, h, 0, nullptr, 0, nullptr) < 0) return -201;
    const double sx = static_cast<double>(source.m_width) / w;
    const double sy = static_cast<double>(source.m_height) / h;
    std::vector<std::vector<Cwbmprgb>> rows;
    for (int i = 0; i < h; ++i) {
        // The limit at the source height keeps a rounding error in the product from reaching past
        // the last row.
        const double top = i * sy, bottom = std::min<double>(source.m_height, (i + 1) * sy);
        const int firstRow = static_cast<int>(top);
        rows.clear();
        // The source rows under one target row are converted once and then shared by its columns.
        for (int y = firstRow; y < bottom && y < source.m_height; ++y) {
            rows.emplace_back();
            RowColours(source, y, &rows.back());
        }
        for (int j = 0; j < w; ++j) {
            const double left = j * sx, right = std::min<double>(source.m_width, (j + 1) * sx);
            double sum[3] = {0, 0, 0};
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const int y = firstRow + static_cast<int>(r);
                const double wy = std::min<double>(y + 1, bottom) - std::max<double>(y, top);
                for (int x = static_cast<int>(left); x < right && x < source.m_width; ++x) {
                    // From 3 columns to 2, sx is 1.5: the first target takes column 0 whole and
                    // half of column 1, the second the other half and column 2.
                    const double wx = std::min<double>(x + 1, right) - std::max<double>(x, left);
                    const Cwbmprgb& c = rows[r][static_cast<std::size_t>(x)];
                    sum[0] += c.b * wx * wy;
                    sum[1] += c.g * wx * wy;
                    sum[2] += c.r * wx * wy;
                }
            }
            unsigned char* out = result.GetLine(i) + 3 * j;
            // Dividing by the covered area turns the weighted sum into a mean.
            for (int k = 0; k < 3; ++k) out[k] = static_cast<unsigned char>(std::min(255, static_cast<int>(sum[k] / (sx * sy))));
        }
    }
    TakeOver(&result, 0);
    return 0;
}

// Compares storage, not looks: the same picture with its palette in another order differs, and so
// do rows whose padding differs. m_grey is not compared.
int Cwbmp::IsSame(const Cwbmp& other) const {
    if (m_bitcount != other.m_bitcount || m_width != other.m_width || m_height != other.m_height ||
        m_palettecount != other.m_palettecount || m_bitssize != other.m_bitssize)
        return 0;
    if (m_palettecount > 0 && (m_palette == nullptr) != (other.m_palette == nullptr)) return 0;
    if (m_palettecount > 0 && m_palette != nullptr &&
        std::memcmp(m_palette, other.m_palette, sizeof(Cwbmprgb) * m_palettecount) != 0)
        return 0;
    if ((m_bits == nullptr) != (other.m_bits == nullptr)) return 0;
    return m_bits == nullptr || std::memcmp(m_bits, other.m_bits, m_bitssize) == 0 ? 1 : 0;
}

// Colours are compared, not indices, so two palette entries of the same colour still count as one.
// colour is written only when the answer is 1.
int Cwbmp::IsSingleColour(std::uint32_t* colour) const {
    if (m_bits == nullptr) return 0;
    const Cwbmprgb first = ColourAt(*this, 0, 0);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            if (!SameColour(ColourAt(*this, x, y), first)) return 0;
    if (colour != nullptr) *colour = bmp_rgb(first.r, first.g, first.b);
    return 1;
}

// Builds the Windows header and colour table once and returns the stored one on later calls. The
// memory belongs to this object, so the pointer must not be used after the pixel block has been
// replaced or freed.
const void* Cwbmp::GetBitmapInfo() {
    if (m_bits == nullptr) {
        Fail(-33, "Data", 0);
        return nullptr;
    }
    if (!m_drawheader.empty()) return m_drawheader.data();
    m_drawheader.assign(40 + 4 * static_cast<std::size_t>(m_palettecount), 0);
    unsigned char* h = m_drawheader.data();
    // Written low byte first, as the header requires on any host.
    auto put32 = [](unsigned char* p, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
    };
    put32(h, 40);
    put32(h + 4, static_cast<std::uint32_t>(m_width));
    // A positive height tells Windows that the rows run from the bottom up, as they are stored
    // here.
    put32(h + 8, static_cast<std::uint32_t>(m_height));
    h[12] = 1;
    h[14] = static_cast<unsigned char>(m_bitcount);
    put32(h + 20, static_cast<std::uint32_t>(m_bitssize));
    put32(h + 32, m_palettecount);
    // Table entries are four bytes in the order blue, green, red; the fourth stays 0.
    for (unsigned i = 0; i < m_palettecount; ++i) {
        h[40 + 4 * i] = m_palette[i].b;
        h[41 + 4 * i] = m_palette[i].g;
        h[42 + 4 * i] = m_palette[i].r;
    }
    m_drawbits = m_bits;
    return m_drawheader.data();
}

std::pair<const void*, const unsigned char*> Cwbmp::GetDrawInfo() {
    // Has to come first, because building the header is what sets m_drawbits.
    const void* header = GetBitmapInfo();
    return {header, header != nullptr ? m_drawbits : nullptr};
}

// The handle belongs to the caller, who has to release it with DeleteObject.
HPALETTE Cwbmp::CreatePalette() const {
    if (m_palette == nullptr || m_palettecount == 0 || m_palettecount > 0xFFFF) return nullptr;
    // LOGPALETTE declares a single entry, so the size is counted from where the entries begin.
    std::vector<unsigned char> block(offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * m_palettecount);
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(m_palettecount);
    for (unsigned i = 0; i < m_palettecount; ++i)
        logical->palPalEntry[i] = PALETTEENTRY{m_palette[i].r, m_palette[i].g, m_palette[i].b, 0};
    return ::CreatePalette(logical);
}

// Gives a bitmap handle with its own copy of the pixels, made as a DIB section, so it outlives
// this object. The caller has to release it with DeleteObject.
HBITMAP Cwbmp::CreateDDB() {
    const auto* info = static_cast<const BITMAPINFO*>(GetBitmapInfo());
    if (info == nullptr) return nullptr;
    HDC screen = GetDC(nullptr);
    HPALETTE palette = m_palettecount > 0 ? CreatePalette() : nullptr;
    HPALETTE previous = nullptr;
    if (screen != nullptr && palette != nullptr) {
        previous = SelectPalette(screen, palette, 0);
        RealizePalette(screen);
    }
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The old palette goes back in first, as a palette should not be deleted while it is selected
    // into a device context.
    if (previous != nullptr) SelectPalette(screen, previous, 0);
    if (palette != nullptr) DeleteObject(palette);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    // The section was made from this bitmap's header and has the same row layout, so the block is
    // copied whole.
    if (bitmap != nullptr && bits != nullptr) std::memcpy(bits, m_bits, m_bitssize);
    return bitmap;
}
