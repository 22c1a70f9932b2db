// Pixel access, pen marks, colour helpers and the standard colour tables of CQoDIB.
#include <cmath>
#include <cstring>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/dib_channels.h"

using platform::imaging::DibPixel;

RGBQUAD CQoDIB::GetPixel(int x, int y) {
    const BITMAPINFOHEADER& h = m_Info.bmiHeader;
    // Outside the image, and without pixels, the answer is white with rgbReserved 255, so
    // neighbour scans need no edge checks of their own. On 1 and 4 bit images 255 is no valid
    // index.
    if (!m_pBits || x < 0 || y < 0 || x >= h.biWidth || y >= Rows())
        return RGBQUAD{0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t* row = m_pBits + std::size_t{m_nLineBytes} * StoredRow(y);
    return DibPixel(h.biBitCount, m_Info.bmiColors, Masks(), row, x);
}

// Up to 8 bits rgbReserved is the table index to write and the colour is ignored, so callers look
// the index up with GetPalleteIndex first. Gives -1 without pixels, -2 outside the image, and does
// not touch m_nModified.
int CQoDIB::sSetPixel(int x, int y, RGBQUAD colour) {
    if (!m_pBits) return -1;
    const BITMAPINFOHEADER& h = m_Info.bmiHeader;
    if (x < 0 || y < 0 || x >= h.biWidth || y >= Rows()) return -2;
    std::uint8_t* row = m_pBits + std::size_t{m_nLineBytes} * StoredRow(y);
    switch (h.biBitCount) {
    case 1: cad::image::SetRawPixel(row, x, 1, colour.rgbReserved ? 1 : 0); break;
    case 4:
    case 8: cad::image::SetRawPixel(row, x, h.biBitCount, colour.rgbReserved); break;
    case 16: {
        const std::uint32_t* masks = Masks();
        unsigned v;
        // A red mask of 0xF800 means 5-6-5 bits, otherwise 5-5-5 is written. Red 255, green 128,
        // blue 0 becomes 0xF800 | 0x0400 = 0xFC00 in the first and 0x7C00 | 0x0200 = 0x7E00 in the
        // second.
        if (masks && masks[0] == 0xF800)
            v = ((colour.rgbRed >> 3) << 11) | ((colour.rgbGreen >> 2) << 5) | (colour.rgbBlue >> 3);
        else
            v = ((colour.rgbRed >> 3) << 10) | ((colour.rgbGreen >> 3) << 5) | (colour.rgbBlue >> 3);
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
    }
    case 24:
    case 32: {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * (h.biBitCount / 8);
        p[0] = colour.rgbBlue;
        p[1] = colour.rgbGreen;
        p[2] = colour.rgbRed;
        if (h.biBitCount == 32) p[3] = 0;
        break;
    }
    default: break;
    }
    return 0;
}

// The low word of pen is the width n, the high word the shape. Pixels outside the image are
// skipped one by one, so a pen may overhang the edge.
int CQoDIB::SetPixel(int x, int y, RGBQUAD colour, int pen) {
    int bits = m_Info.bmiHeader.biBitCount;
    if (bits >= 1 && bits <= 8)
        colour.rgbReserved =
            static_cast<std::uint8_t>(GetPalleteIndex(colour, 1 << bits, m_Info.bmiColors));
    int n = pen & 0xFFFF;
    int shape = (pen >> 16) & 0xFFFF;
    // Squares and discs reach e pixels each way, with one more to the upper left when n is even: n
    // = 3 gives e = 1 and offsets -1 to 1, n = 4 gives e = 1, odd = 1 and offsets -2 to 1.
    int e = (n - 1) / 2;
    int odd = n == 2 * e + 2 ? 1 : 0;
    bool wrote = false;
    auto put = [&](int cx, int cy) {
        if (sSetPixel(cx, cy, colour) == 0) wrote = true;
    };
    switch (shape) {
    case 1:
        for (int row = y - e - odd; row <= y + e; ++row) {
            int i = row - y;
            int left = e * e - i * i;
            // The 0.1 keeps an exact root from being cut to the next lower number. Width 5 has e =
            // 2 and rows of r = 0, 1, 2, 1, 0, that is 1, 3, 5, 3 and 1 pixels.
            int r = left > 0 ? static_cast<int>(std::sqrt(static_cast<double>(left)) + 0.1) : 0;
            for (int col = x - odd - r; col <= x + r; ++col) put(col, row);
        }
        break;
    case 2:
        for (int k = 0; k < n; ++k) put(x + e - k, y - e + k);
        break;
    case 3:
        for (int k = 0; k < n; ++k) put(x - e + k, y - e + k);
        break;
    case 4:
        for (int k = 0; k < n; ++k) put(x - e + k, y);
        break;
    case 5:
        for (int k = 0; k < n; ++k) put(x, y - e + k);
        break;
    default:
        for (int row = y - e - odd; row <= y + e; ++row)
            for (int col = x - e - odd; col <= x + e; ++col) put(col, row);
        break;
    }
    ++m_nModified;
    if (shape >= 2 && shape <= 5) return -1;
    return wrote ? 0 : -1;
}

int CQoDIB::GetPixel1(int x, int row) {
    // row is the stored row, not y counted from the top, and nothing is checked. The leftmost
    // pixel is the highest bit: x = 10 is byte 1, bit 5.
    return (m_pBits[std::size_t{m_nLineBytes} * row + (x >> 3)] >> (7 - (x & 7))) & 1;
}

int CQoDIB::SetPixel1(int x, int row, int on) {
    std::uint8_t& byte = m_pBits[std::size_t{m_nLineBytes} * row + (x >> 3)];
    std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    if (on)
        byte |= bit;
    else
        byte &= static_cast<std::uint8_t>(~bit);
    ++m_nModified;
    return 0;
}

RGBQUAD CQoDIB::COLORREFtoRGBQUAD(COLORREF c) {
    // COLORREF has red in its low byte, RGBQUAD starts with blue. The top byte travels in
    // rgbReserved, so converting there and back loses nothing.
    return RGBQUAD{static_cast<BYTE>((c >> 16) & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                   static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 24) & 0xFF)};
}

COLORREF CQoDIB::RGBQUADtoCOLORREF(RGBQUAD q) {
    return static_cast<COLORREF>(q.rgbRed) | (static_cast<COLORREF>(q.rgbGreen) << 8) |
           (static_cast<COLORREF>(q.rgbBlue) << 16) | (static_cast<COLORREF>(q.rgbReserved) << 24);
}

int CQoDIB::GetPalleteIndex(RGBQUAD colour, int n, const RGBQUAD* table) {
    if (n <= 0) return -1;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < n; ++i) {
        long dr = table[i].rgbRed - colour.rgbRed;
        long dg = table[i].rgbGreen - colour.rgbGreen;
        long db = table[i].rgbBlue - colour.rgbBlue;
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when two entries are equally near.
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

namespace {

RGBQUAD Rgb(int r, int g, int b) {
    return RGBQUAD{static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r), 0};
}

// Index bits 0, 1 and 2 switch red, green and blue on at the given level.
RGBQUAD BitColour(int index, int level) {
    return Rgb(index & 1 ? level : 0, index & 2 ? level : 0, index & 4 ? level : 0);
}

}  // namespace

int CQoDIB::SetStdPallete(int bits, int colour, RGBQUAD* table) {
    if (bits != 1 && bits != 4 && bits != 8) return -1;
    int n = 1 << bits;
    std::memset(table, 0, sizeof(RGBQUAD) * n);
    if (bits == 1) {
        table[0] = Rgb(0, 0, 0);
        table[1] = Rgb(255, 255, 255);
    } else if (colour == 0) {
        for (int i = 0; i < n; ++i) {
            // 4-bit greys run 0, 31, 47 up to 255; the formula would give 15 for entry 0, so black
            // is set apart.
            int v = bits == 8 ? i : (i == 0 ? 0 : 16 * i + 15);
            table[i] = Rgb(v, v, v);
        }
    } else if (bits == 4) {
        // Entry 8 has none of the low three bits set and would come out black, so it is replaced
        // below by light grey.
        for (int i = 0; i < 16; ++i) table[i] = BitColour(i, i < 8 ? 128 : 255);
        table[7] = Rgb(128, 128, 128);
        table[8] = Rgb(192, 192, 192);
    } else {
        for (int i = 0; i <= 6; ++i) table[i] = BitColour(i, 128);
        for (int i = 249; i <= 255; ++i) table[i] = BitColour(i, 255);
        table[7] = Rgb(192, 192, 192);
        table[8] = Rgb(192, 220, 192);
        table[9] = Rgb(240, 202, 166);
        // For example, i = 100 gives red 1 * 65, green 4 * 32 and blue 4 * 32, that is (65, 128,
        // 128).
        for (int i = 10; i <= 245; ++i) table[i] = Rgb((i / 64) * 65, ((i / 8) % 8) * 32, (i % 8) * 32);
        table[246] = Rgb(240, 251, 255);
        table[247] = Rgb(164, 160, 160);
        table[248] = Rgb(128, 128, 128);
    }
    return n;
}
