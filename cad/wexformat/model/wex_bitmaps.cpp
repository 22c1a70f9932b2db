/*
 * Works on the stored values of bitmap pixels and builds recolouring, thresholding and turning on
 * them. The geometric functions share one path: each hands a mapping from destination to source to
 * Resample, which walks the new bitmap, asks the mapping for a source pixel and copies its stored
 * value unchanged, so colours are never blended and palette indices keep their meaning.
 * RotateBitmap only works out a size and a matrix and leaves the rest to AffineBitmap. Those
 * functions return a new bitmap, while the recolouring ones change their argument in place and
 * depend on reading the old palette before the format changes.
 */
#include "cad/wexformat/model/wex_bitmaps.h"

#include <cmath>
#include <limits>

#include "cad/wexformat/model/wex_data.h"
#include "platform/imaging/dib_format.h"

namespace tallis {

using platform::vcl::EInvalidGraphic;
using platform::vcl::pf1bit;
using platform::vcl::pf32bit;
using platform::vcl::pf4bit;
using platform::vcl::pf8bit;

namespace {

int BitsOfBitmap(const TBitmap& B) { return B.Header().biBitCount; }

// The stored value of pixel x of a row: a palette index up to 8 bits, else the colour
// bytes (blue, green, red and for 32 bits the fourth byte) as a little-endian number.
std::uint32_t GetPixel(const BYTE* Row, int X, int Bits) {
    switch (Bits) {
    // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 shifted right by 7 - 2 =
    // 5.
    case 1: return (Row[X >> 3] >> (7 - (X & 7))) & 1;
    // The even pixel is the high nibble: a byte 0x3A holds 3, then 10.
    case 4: return (X & 1) ? Row[X >> 1] & 0x0F : Row[X >> 1] >> 4;
    case 8: return Row[X];
    case 24: return Row[3 * X] | (Row[3 * X + 1] << 8) | (static_cast<std::uint32_t>(Row[3 * X + 2]) << 16);
    default:
        return Row[4 * X] | (Row[4 * X + 1] << 8) | (static_cast<std::uint32_t>(Row[4 * X + 2]) << 16) |
               (static_cast<std::uint32_t>(Row[4 * X + 3]) << 24);
    }
}

// Below 8 bits the byte is read, changed and written back, so the other pixels sharing it keep
// their values. V is cut to the depth.
void SetPixel(BYTE* Row, int X, int Bits, std::uint32_t V) {
    switch (Bits) {
    case 1: {
        const BYTE mask = static_cast<BYTE>(0x80 >> (X & 7));
        Row[X >> 3] = static_cast<BYTE>((V & 1) ? Row[X >> 3] | mask : Row[X >> 3] & ~mask);
        break;
    }
    case 4:
        Row[X >> 1] = static_cast<BYTE>((X & 1) ? (Row[X >> 1] & 0xF0) | (V & 0x0F) : (Row[X >> 1] & 0x0F) | ((V & 0x0F) << 4));
        break;
    case 8: Row[X] = static_cast<BYTE>(V); break;
    case 24:
        Row[3 * X] = static_cast<BYTE>(V);
        Row[3 * X + 1] = static_cast<BYTE>(V >> 8);
        Row[3 * X + 2] = static_cast<BYTE>(V >> 16);
        break;
    default:
        Row[4 * X] = static_cast<BYTE>(V);
        Row[4 * X + 1] = static_cast<BYTE>(V >> 8);
        Row[4 * X + 2] = static_cast<BYTE>(V >> 16);
        Row[4 * X + 3] = static_cast<BYTE>(V >> 24);
        break;
    }
}

// Background as a stored value of the depth: the low bits up to 16 bits; at 24 and 32
// bits its red, green and blue bytes in the order the rows keep them.
std::uint32_t BackgroundValue(COLORREF Background, int Bits) {
    switch (Bits) {
    case 1: return Background & 1;
    case 4: return Background & 0x0F;
    case 8: return Background & 0xFF;
    // A COLORREF has red in its low byte while rows start with blue, so red and blue change
    // places: pure red 0x0000FF becomes 0xFF0000, which SetPixel writes as the bytes 0, 0, 255.
    case 24: return ((Background & 0xFF) << 16) | (Background & 0xFF00) | ((Background >> 16) & 0xFF);
    default: return ((Background & 0xFF) << 16) | (Background & 0xFF00) | ((Background >> 16) & 0xFF) | (Background & 0xFF000000);
    }
}

COLORREF PaletteColour(const RGBQUAD& Q) {
    return static_cast<COLORREF>(Q.rgbRed) | (static_cast<COLORREF>(Q.rgbGreen) << 8) |
           (static_cast<COLORREF>(Q.rgbBlue) << 16);
}

// The inverse of PaletteColour. RGBQUAD begins with blue, hence the order of the shifts; the top
// byte of C is dropped.
RGBQUAD QuadOf(COLORREF C) {
    return RGBQUAD{static_cast<BYTE>((C >> 16) & 0xFF), static_cast<BYTE>((C >> 8) & 0xFF), static_cast<BYTE>(C & 0xFF), 0};
}

std::unique_ptr<TBitmap> NewLike(const TBitmap& G, int W, int H) {
    // The area is tested at four bytes a pixel whatever the real depth, in 64 bits so that the
    // product can't overflow: 30000 x 20000 would need 2,400,000,000 bytes and is refused. A
    // source with an empty side also ends here when its size is passed on by a quarter turn.
    if (W <= 0 || H <= 0 || W > platform::imaging::kMaxImageSide || H > platform::imaging::kMaxImageSide ||
        static_cast<std::int64_t>(W) * H * 4 > std::numeric_limits<std::int32_t>::max())
        throw EInvalidGraphic("画像の大きさが不正です");
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(G.PixelFormat());
    b->SetSize(W, H);
    // Copied pixels are palette indices, so the new bitmap needs the same table, 2, 16 or 256
    // entries long. Deeper formats have none.
    if (BitsOfBitmap(*b) <= 8) b->SetColours(G.Colours(), 1 << BitsOfBitmap(*b));
    return b;
}

}  // namespace

int ScreenBitsPerPixel() { return 32; }

int PixelFormatBits(std::uint8_t Format) {
    switch (Format & 0x7F) {
    case platform::vcl::pfDevice: return ScreenBitsPerPixel();
    case platform::vcl::pf1bit: return 1;
    case platform::vcl::pf4bit: return 4;
    case platform::vcl::pf8bit: return 8;
    case platform::vcl::pf15bit:
    case platform::vcl::pf16bit: return 16;
    case platform::vcl::pf24bit: return 24;
    default: return 32;
    }
}

void GreyscaleBitmap(TBitmap& B) {
    B.SetPixelFormat(pf32bit);
    // Tested after the conversion, so an empty bitmap still ends up at 32 bits.
    if (B.GetEmpty()) return;
    for (int row = 0; row < B.GetHeight(); ++row) {
        BYTE* p = B.ScanLine(row);
        for (int x = 0; x < B.GetWidth(); ++x, p += 4) {
            // The sum is an int and can reach 765 without wrapping; the division truncates, so 10,
            // 20, 31 give 61 / 3 = 20. The fourth byte of the pixel is left as it was.
            const BYTE grey = static_cast<BYTE>((p[0] + p[1] + p[2]) / 3);
            p[0] = p[1] = p[2] = grey;
        }
    }
}

void ThresholdToMonochrome(TBitmap& B, int T) {
    if (B.PixelFormat() != pf8bit || B.GetEmpty()) return;
    const int w = B.GetWidth(), h = B.GetHeight();
    // The decisions are kept aside because both the pixels and the 256-entry palette are given up
    // before the one-bit rows can be written.
    std::vector<std::uint8_t> foreground(static_cast<std::size_t>(w) * h);
    // Stays black when no index is below T; the whole picture is then index 1, white.
    COLORREF colour = 0;
    for (int y = 0; y < h; ++y) {
        const BYTE* row = B.ScanLine(y);
        for (int x = 0; x < w; ++x)
            if (row[x] < T) {
                foreground[static_cast<std::size_t>(y) * w + x] = 1;
                colour = PaletteColour(B.Colours()[row[x]]);
            }
    }
    // Every pixel is written below: the bitmap is made anew at one bit instead of having
    // its pixels converted first.
    B.SetSize(0, 0);
    B.SetPixelFormat(pf1bit);
    B.SetSize(w, h);
    const RGBQUAD palette[2] = {QuadOf(colour), QuadOf(0xFFFFFF)};
    B.SetColours(palette, 2);
    for (int y = 0; y < h; ++y) {
        BYTE* row = B.ScanLine(y);
        for (int x = 0; x < w; ++x) SetPixel(row, x, 1, foreground[static_cast<std::size_t>(y) * w + x] ? 0 : 1);
    }
}

void SetTwoColourPalette(TBitmap& B, COLORREF Probe, COLORREF Colour) {
    // Evaluated before the format change below, which can replace the palette. PaletteColour
    // leaves the top byte zero, so Probe's is masked off to match; above 8 bits there is no
    // palette and the answer is false.
    const bool probeIsFirst = BitsOfBitmap(B) <= 8 && PaletteColour(B.Colours()[0]) == (Probe & 0xFFFFFF);
    B.SetPixelFormat(pf1bit);
    RGBQUAD palette[2];
    palette[probeIsFirst ? 1 : 0] = QuadOf(Colour);
    palette[probeIsFirst ? 0 : 1] = QuadOf(0xFFFFFF);
    B.SetColours(palette, 2);
}

void SetNonWhiteToColour(TBitmap& B, COLORREF Colour) {
    if (B.PixelFormat() != pf8bit || B.GetEmpty()) return;
    int nearest = 0;
    long best = std::numeric_limits<long>::max();
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& q = B.Colours()[i];
        const long dr = q.rgbRed - static_cast<long>(Colour & 0xFF), dg = q.rgbGreen - static_cast<long>((Colour >> 8) & 0xFF),
                   db = q.rgbBlue - static_cast<long>((Colour >> 16) & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win when several entries are equally near.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // The test is on index 255 itself, not on the colour the palette gives it.
    for (int y = 0; y < B.GetHeight(); ++y) {
        BYTE* row = B.ScanLine(y);
        for (int x = 0; x < B.GetWidth(); ++x)
            if (row[x] != 255) row[x] = static_cast<BYTE>(nearest);
    }
}

namespace {

// The resampling loop, with the mapping inlined; rows of the source found once.
template <class Map>
std::unique_ptr<TBitmap> Resample(TBitmap& G, int W, int H, const Map& MapPixel, COLORREF Background) {
    // Made first because it throws on a bad size: the progress display hasn't been started then
    // and needs no closing.
    auto out = NewLike(G, W, H);
    const int bits = BitsOfBitmap(G);
    const std::uint32_t background = BackgroundValue(Background, bits);
    const int sw = G.GetWidth(), sh = G.GetHeight();
    std::vector<const BYTE*> rows(static_cast<std::size_t>(sh));
    for (int y = 0; y < sh; ++y) rows[static_cast<std::size_t>(y)] = G.ScanLine(y);
    BeginProgress("変換処理中");
    SetProgressMax(H);
    for (int y = 0; y < H; ++y) {
        BYTE* row = out->ScanLine(y);
        for (int x = 0; x < W; ++x) {
            int sx = 0, sy = 0;
            MapPixel(x, y, sx, sy);
            // Mappings may point outside the source. This test keeps rows and the pixel read
            // within bounds.
            const bool inside = sx >= 0 && sy >= 0 && sx < sw && sy < sh;
            SetPixel(row, x, bits, inside ? GetPixel(rows[static_cast<std::size_t>(sy)], sx, bits) : background);
        }
        // Progress moves in blocks of 100 rows: H = 250 steps at rows 99 and 199, and EndProgress
        // closes the remainder.
        if (y % 100 == 99) StepProgress(100);
    }
    EndProgress();
    return out;
}

}  // namespace

std::unique_ptr<TBitmap> ResampleBitmap(TBitmap& G, int W, int H, const TPixelMap& Map, COLORREF Background) {
    return Resample(G, W, H, Map, Background);
}

std::unique_ptr<TBitmap> RotateBitmapQuarter(TBitmap& G, int Mode) {
    const int w = G.GetWidth(), h = G.GetHeight();
    switch (Mode) {
    case 0:
        // Width and height change places. The source's top-left pixel (0, 0) is fetched for x = h
        // - 1, y = 0, the new top-right corner. The quarter-turn mappings stay inside the source,
        // so the background of 0 is not used.
        return Resample(G, h, w, [h](int x, int y, int& sx, int& sy) { sx = y, sy = h - 1 - x; }, 0);
    case 1:
        return Resample(G, w, h, [w, h](int x, int y, int& sx, int& sy) { sx = w - 1 - x, sy = h - 1 - y; }, 0);
    default:
        return Resample(G, h, w, [w](int x, int y, int& sx, int& sy) { sx = w - 1 - y, sy = x; }, 0);
    }
}

std::unique_ptr<TBitmap> AffineBitmap(TBitmap& G, int W, int H, COLORREF Background, const std::array<double, 4>& T) {
    // In pixel rows y runs downwards: the drawing's matrix [a b; c d] is [a -b; -c d].
    const double a = T[0], b = -T[1], c = -T[2], d = T[3];
    const double det = a * d - b * c;
    // Only an invertible matrix can be mapped back to the source. A NaN would slip through the
    // size comparison, hence the separate finiteness test.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) throw EInvalidGraphic("変換できない配置です");
    // The inverse is used because the loop runs over destination pixels: each gets exactly one
    // value and enlarging leaves no holes.
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    const double scx = G.GetWidth() / 2.0, scy = G.GetHeight() / 2.0, dcx = W / 2.0, dcy = H / 2.0;
    return Resample(
        G, W, H,
        [=](int x, int y, int& sx, int& sy) {
            // Measured from pixel centres. Doubling a width of 2 to 4, x = 3 gives u = 1.5, then
            // 0.5 * 1.5 + 1 = 1.75, source column 1.
            const double u = x + 0.5 - dcx, v = y + 0.5 - dcy;
            // floor, not a plain cast: a cast would pull -0.3 to 0 and repeat the edge pixel where
            // background belongs.
            sx = static_cast<int>(std::floor(ia * u + ib * v + scx));
            sy = static_cast<int>(std::floor(ic * u + id * v + scy));
        },
        Background);
}

std::unique_ptr<TBitmap> RotateBitmap(TBitmap& G, COLORREF Background, double Angle) {
    const double w = G.GetWidth(), h = G.GetHeight(), s = std::sin(Angle), c = std::cos(Angle);
    // The box that encloses the turned picture: 100 x 50 turned by a quarter becomes 50 x 100.
    const int nw = static_cast<int>(std::lround(std::fabs(h * s) + std::fabs(w * c)));
    const int nh = static_cast<int>(std::lround(std::fabs(h * c) + std::fabs(w * s)));
    return AffineBitmap(G, nw, nh, Background, {c, -s, s, c});
}

}  // namespace tallis
