// Resizing, canvas growth, rotation, colour depth and warps of CQoDIB.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/dib_channels.h"
#include "cad/kernel/image/dib_rotate.h"

using cad::image::GetRawPixel;
using cad::image::PixelChannels;
using cad::image::SetRawPixel;
using platform::imaging::DibLineBytes;
using platform::imaging::kBiBitfields;
using platform::imaging::kBiRgb;

namespace {

// The cast relies on Info being laid out like a BITMAPINFO, with the colour entries or masks right
// after the header.
HBITMAP MakeSection(const CQoDIB::Info& info, std::uint8_t** bits) {
    return cad::image::NewDibSection(reinterpret_cast<const BITMAPINFO*>(&info), bits);
}

// m_crBack (or any colour) as a raw pixel of a 16, 24 or 32-bit image.
std::uint32_t DeepPixel(COLORREF colour, int bits, bool is565) {
    // A COLORREF has red in the low byte, a DIB pixel has blue there, so the channels swap ends.
    // Red 255, green 128, blue 0 becomes 0xFC00 with 565 masks, 0x7E00 with 555 and 0xFF8000 in
    // deeper images.
    unsigned r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    if (bits == 16)
        return is565 ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3) : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    return b | (g << 8) | (r << 16);
}

}  // namespace

// Swaps the finished section in as the image and takes it over from the caller. Call it last:
// DestroyDIB drops the old pixels that the transforms read from. The mapping method is carried
// across by hand, and the transparent region only on request; its member is cleared first so that
// DestroyDIB cannot reach the region. Callers set m_nModified afterwards.
void CQoDIB::ReplaceWithSection(HBITMAP section, bool keepTransparent) {
    HRGN transparent = m_hTransparentRgn;
    if (keepTransparent) m_hTransparentRgn = nullptr;
    int mapping = m_nMappingMethod;
    DestroyDIB();
    cad::image::DibSectionView view;
    cad::image::GetDibSection(section, &view);
    TakeSection(section, view);
    m_nMappingMethod = mapping;
    if (keepTransparent) m_hTransparentRgn = transparent;
}

// Resizes to `tiles` tiles of w columns each, so the new width is w * tiles. Methods 0 and 1 let
// GDI stretch, 2 takes the nearest pixel, 3 blends four neighbours and 4 averages five points. The
// old image stays in place until the new section is complete, so a failure or a cancel leaves it
// unchanged.
int CQoDIB::DoResize(int w, int h, int method, int tiles) {
    if (!m_pBits || w <= 0 || h <= 0) return -1;
    if (tiles <= 0) tiles = 1;
    int bits = GetBitCount();
    if (method < 0 || method > 4) method = bits == 1 ? 3 : (bits <= 8 ? 2 : 4);
    // Averaging palette indexes of 4 or 8 bits would give unrelated colours, so these depths fall
    // back to the nearest pixel. One-bit images may go on, since their index is just black or
    // white.
    if ((method == 3 || method == 4) && (bits == 4 || bits == 8)) method = 2;
    Info info = m_Info;
    int oldW = GetWidth();
    std::int64_t oldRows = Rows();
    info.bmiHeader.biWidth = w * tiles;
    // The sign of the height is kept, so source and result store their rows in the same order and
    // can be walked together.
    info.bmiHeader.biHeight = m_Info.bmiHeader.biHeight < 0 ? -h : h;
    info.bmiHeader.biSizeImage = DibLineBytes(w * tiles, bits) * static_cast<std::uint32_t>(h);
    std::uint8_t* out = nullptr;
    HBITMAP section = MakeSection(info, &out);
    if (!section) return 1001;
    std::uint32_t outLine = DibLineBytes(w * tiles, bits);
    int tileW = oldW / tiles;
    if (method <= 1) {
        // GDI stretching of each tile's columns, full height, in copy mode.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, section);
        // When shrinking, BLACKONWHITE favours black pixels and WHITEONBLACK favours white ones.
        SetStretchBltMode(dc, method == 0 ? BLACKONWHITE : WHITEONBLACK);
        for (int v = 0; v < tiles; ++v) {
            if (Cancelled(100 * v / tiles)) {
                // GDI does not delete a bitmap that is still selected into a DC, so the old one
                // goes back first.
                SelectObject(dc, old);
                DeleteDC(dc);
                cad::image::DeleteBitmap(section);
                return -9999;
            }
            // StretchDIBits counts source rows from the bottom of a bottom-up DIB.
            StretchDIBits(dc, v * w, 0, w, h, v * tileW, 0, tileW, static_cast<int>(oldRows), m_pBits,
                          GetBitmapInfo(), DIB_RGB_COLORS, SRCCOPY);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
    } else {
        PixelChannels px(bits, Masks(), m_nWhiteLevel);
        // Scales from source to destination; dividing by them goes back. From 100 to 200 columns
        // sx is 2, so column 5 comes from 2.5: source column 2 with a fraction of 0.5.
        double sx = static_cast<double>(w * tiles) / oldW, sy = static_cast<double>(h) / oldRows;
        static const int kBiDx[4] = {0, 1, 0, 1}, kBiDy[4] = {0, 0, 1, 1};
        static const int kFiveDx[5] = {0, -1, 1, -1, 1}, kFiveDy[5] = {0, -1, -1, 1, 1};
        for (int r = 0; r < h; ++r) {
            if (Cancelled(100 * r / h)) {
                cad::image::DeleteBitmap(section);
                return -9999;
            }
            double t = r / sy;
            int u = static_cast<int>(t);
            double fy = t - u;
            std::uint8_t* dst = out + std::size_t{outLine} * r;
            for (int v = 0; v < tiles; ++v) {
                // Samples are held inside their own tile, so that neighbours across a seam do not
                // mix. With 100 columns and 2 tiles these are 0..49 and 50..99.
                int lo = v * tileW, hi = (v + 1) * tileW - 1;
                for (int k = 0; k < w; ++k) {
                    int col = v * w + k;
                    double s = col / sx;
                    int D = static_cast<int>(s);
                    double fx = s - D;
                    auto sample = [&](int dx, int dy, int ch) {
                        int cx = std::clamp(D + dx, lo, hi);
                        std::int64_t cy = std::clamp<std::int64_t>(u + dy, 0, oldRows - 1);
                        return px.Read(m_pBits + std::size_t{m_nLineBytes} * cy, cx, ch);
                    };
                    for (int ch = 0; ch < px.Channels(); ++ch) {
                        int levels = px.Levels(ch);
                        double value;
                        if (method == 2) {
                            value = sample(0, 0, ch);
                        } else if (method == 3) {
                            double a[4];
                            // The order is the pixel itself, its right neighbour, the one in the
                            // next stored row and the diagonal one; the weights below depend on
                            // it.
                            for (int i = 0; i < 4; ++i) a[i] = sample(kBiDx[i], kBiDy[i], ch);
                            value = ((1 - fx) * a[0] + fx * a[1]) * (1 - fy) + fy * (fx * a[3] + (1 - fx) * a[2]);
                            // Black lines of one-bit images survive the averaging.
                            if (bits == 1 && a[0] == 0) value = 0;
                        } else {
                            double a[5];
                            for (int i = 0; i < 5; ++i) a[i] = sample(kFiveDx[i], kFiveDy[i], ch);
                            // The centre weighs 1 and the four diagonal neighbours 0.2 each, 1.8
                            // together, so an even area keeps its value: five samples of 90 give
                            // 162 / 1.8 = 90.
                            value = (0.2 * (a[1] + a[2] + a[3] + a[4]) + a[0]) / 1.8;
                        }
                        // The fraction is cut off, so in a one-bit image a blend below 1 becomes
                        // black.
                        px.Write(dst, col, ch, std::clamp(static_cast<int>(value), 0, levels - 1));
                    }
                }
            }
        }
    }
    ReplaceWithSection(section, false);
    m_nModified = 0;
    return 0;
}

// Adds margins on four sides; a negative margin cuts that side off. With 10 columns, left -2 and
// right 3, the result has 11 columns: column 0 comes from old column 2, and columns 8..10 get the
// background. Returns -1 when nothing would be left.
int CQoDIB::ChangeCanpusSize(int left, int top, int right, int bottom) {
    if (!m_pBits) return -1;
    int w = GetWidth(), rows = static_cast<int>(Rows());
    int nw = w + left + right, nh = rows + top + bottom;
    if (nw <= 0 || nh <= 0) return -1;
    int bits = GetBitCount();
    Info info = m_Info;
    info.bmiHeader.biWidth = nw;
    info.bmiHeader.biHeight = m_Info.bmiHeader.biHeight < 0 ? -nh : nh;
    info.bmiHeader.biSizeImage = DibLineBytes(nw, bits) * static_cast<std::uint32_t>(nh);
    std::uint8_t* out = nullptr;
    HBITMAP section = MakeSection(info, &out);
    if (!section) return -9;
    std::uint32_t outLine = DibLineBytes(nw, bits);
    const std::uint32_t* masks = Masks();
    // The background in the image's own pixel format: the nearest palette index, or a packed
    // colour for deeper images.
    std::uint32_t fill =
        bits <= 8 ? static_cast<std::uint32_t>(GetPalleteIndex(COLORREFtoRGBQUAD(m_crBack), 1 << bits, m_Info.bmiColors))
                  : DeepPixel(m_crBack, bits, masks && masks[0] == 0xF800);
    // The side of the first stored row: the bottom of a bottom-up image.
    int firstSide = IsBottomup() ? bottom : top;
    for (int r = 0; r < nh; ++r) {
        std::uint8_t* dst = out + std::size_t{outLine} * r;
        // Both images keep the same row order, so one shift by the first stored side is enough.
        int sr = r - firstSide;
        for (int x = 0; x < nw; ++x) {
            int sx = x - left;
            bool inside = sr >= 0 && sr < rows && sx >= 0 && sx < w;
            SetRawPixel(dst, x, bits, inside ? GetRawPixel(m_pBits + std::size_t{m_nLineBytes} * sr, sx, bits) : fill);
        }
    }
    // Only sides that were cut count: left -2 gives x 2, a grown side gives 0. The y value counts
    // stored rows.
    POINT offset{std::max(0, -left), std::max(0, -firstSide)};
    ReplaceWithSection(section, false);
    // Set after the swap, so that neither DestroyDIB nor TakeSection can overwrite it.
    m_ptPartOffset = offset;
    CheckMonotone();
    m_nModified = 0;
    return 0;
}

// Packs the image's description into a RotateInput, lets RotateRows do the turning into plain
// memory, and makes the section only when the final size is known. The image is replaced at the
// very end, so every error return leaves it as it was.
int CQoDIB::DoRotate(double angle, POINT* offset) {
    if (!m_pBits) return -1;
    int bits = GetBitCount();
    cad::image::RotateInput in;
    in.width = GetWidth();
    in.rows = static_cast<int>(Rows());
    in.bits = bits;
    in.lineBytes = m_nLineBytes;
    in.pixels = m_pBits;
    in.angle = angle;
    in.pi = 3.141592653589;
    if (bits <= 8) {
        int index = GetPalleteIndex(COLORREFtoRGBQUAD(m_crBack), 1 << bits, m_Info.bmiColors);
        // RotateRows fills whole bytes, so the index is repeated across the byte: index 7 of a
        // four-bit image becomes 7 * 0x11 = 0x77, and index 1 of a one-bit image 0xFF.
        in.fillByte = static_cast<std::uint8_t>(bits == 1 ? (index ? 0xFF : 0x00) : bits == 4 ? index * 0x11 : index);
    } else {
        const std::uint32_t* masks = Masks();
        in.backgroundPixel = DeepPixel(m_crBack, bits, masks && masks[0] == 0xF800);
    }
    cad::image::RotateResult result;
    // RotateRows returns false for two reasons. If the memory could not be had, the pixels are
    // still empty; on a cancel they already have their full size.
    if (!cad::image::RotateRows(in, &result, &CQoDIB::Cancelled)) return result.pixels.empty() ? -1001 : -9999;
    Info info = m_Info;
    info.bmiHeader.biWidth = result.width;
    info.bmiHeader.biHeight = m_Info.bmiHeader.biHeight < 0 ? -result.rows : result.rows;
    info.bmiHeader.biSizeImage = static_cast<std::uint32_t>(result.pixels.size());
    std::uint8_t* out = nullptr;
    HBITMAP section = MakeSection(info, &out);
    if (!section) return -1001;
    std::memcpy(out, result.pixels.data(), result.pixels.size());
    // The left and upper extremes of the turned corners; the caller may pass null.
    if (offset) *offset = POINT{result.minX, result.maxY};
    ReplaceWithSection(section, false);
    m_nModified = 0;
    return 0;
}

// Converts the image by reading each old pixel as a colour and writing it in the new format. A
// depth of 15 is stored in 16 bits and differs only in its masks, so `bits` selects the packing
// and `stored` the pixel size. `colour` matters for 4 and 8 bits, where 0 means a grey table.
int CQoDIB::DoChangeColorDepths(int bits, int colour) {
    if (!m_pBits) return -1;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32) return -1;
    int stored = bits == 15 ? 16 : bits;
    Info info{};
    BITMAPINFOHEADER& h = info.bmiHeader;
    h.biSize = 40;
    h.biWidth = GetWidth();
    h.biHeight = GetHeight();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(stored);
    h.biCompression = bits == 15 || bits == 16 ? kBiBitfields : kBiRgb;
    h.biXPelsPerMeter = m_Info.bmiHeader.biXPelsPerMeter;
    h.biYPelsPerMeter = m_Info.bmiHeader.biYPelsPerMeter;
    std::int64_t rows = Rows();
    std::uint32_t line = DibLineBytes(h.biWidth, stored);
    h.biSizeImage = line * static_cast<std::uint32_t>(rows);
    if (bits == 1) {
        SetStdPallete(1, 0, info.bmiColors);
    } else if (bits == 4 || bits == 8) {
        SetStdPallete(bits, colour, info.bmiColors);
    } else if (bits == 15 || bits == 16) {
        // The first set is five bits per channel for 15; the second gives green a sixth bit for
        // 16.
        const std::uint32_t masks[2][3] = {{0x7C00, 0x03E0, 0x001F}, {0xF800, 0x07E0, 0x001F}};
        std::memcpy(info.bmiColors, masks[bits == 16], 12);
    }
    std::uint8_t* out = nullptr;
    HBITMAP section = MakeSection(info, &out);
    // Reported, not taken for success: the image stays as it was.
    if (!section) return -1002;
    const std::uint32_t* masks = Masks();
    int oldBits = GetBitCount();
    for (std::int64_t r = 0; r < rows; ++r) {
        if (Cancelled(static_cast<int>(100 * r / rows))) {
            cad::image::DeleteBitmap(section);
            return -9999;
        }
        const std::uint8_t* src = m_pBits + std::size_t{m_nLineBytes} * r;
        std::uint8_t* dst = out + std::size_t{line} * r;
        for (int x = 0; x < h.biWidth; ++x) {
            // The old palette or masks are resolved here, so the rest works on plain red, green
            // and blue whatever the old depth was.
            RGBQUAD c = platform::imaging::DibPixel(oldBits, m_Info.bmiColors, masks, src, x);
            int B = c.rgbBlue, G = c.rgbGreen, R = c.rgbRed;
            // The brightness, with weights that add up to 1: red 200, green 100, blue 50 gives
            // 124.5, cut to 124. In a four-bit grey image that is index 124 / 16 = 7.
            int Q = static_cast<int>(0.11 * B + 0.59 * G + 0.30 * R);
            // 254 is raised as well, so white still ends at 255 if its weighted sum falls just
            // short and is cut.
            if (Q > 253) Q = 255;
            std::uint32_t v;
            switch (bits) {
            case 1: v = Q >= m_nWhiteLevel ? 1 : 0; break;
            case 4: v = colour ? GetPalleteIndex(c, 16, info.bmiColors) : Q / 16; break;
            case 8: v = colour ? GetPalleteIndex(c, 256, info.bmiColors) : Q; break;
            case 15: v = ((R / 8) << 10) | ((G / 8) << 5) | (B / 8); break;
            case 16: v = ((R / 8) << 11) | ((G / 4) << 5) | (B / 8); break;
            default: v = B | (G << 8) | (R << 16); break;
            }
            SetRawPixel(dst, x, stored, v);
        }
    }
    int modified = m_nModified;
    // The size does not change, so the transparent region still fits and is kept, unlike in the
    // other transforms.
    ReplaceWithSection(section, true);
    m_bMonoTone = bits == 1 || ((bits == 4 || bits == 8) && colour == 0) ? 1 : 0;
    // A change of depth adds one to the count from before the swap, where resizing and rotating
    // reset it to 0.
    m_nModified = modified + 1;
    return 0;
}

// DoChangeColorDepths compares brightness with m_nWhiteLevel, so a given level is put there for
// the call and the old one is restored after it. A level of 0 or less uses the stored one. If the
// old level was not positive, the new one stays.
int CQoDIB::ToMonoChrome(int level) {
    int old = m_nWhiteLevel;
    if (level > 0) m_nWhiteLevel = level;
    int result = DoChangeColorDepths(1, 0);
    if (level > 0 && old > 0) m_nWhiteLevel = old;
    m_bMonoTone = 1;
    return result;
}

// In the grey table of 8 bits entry i is grey i, so the stored index is the brightness itself.
int CQoDIB::ToGrayScale() {
    int result = DoChangeColorDepths(8, 0);
    m_bMonoTone = 1;
    return result;
}

// Finds where the line p1-p3 crosses the line p2-p4, the diagonals when the points go round a
// quadrilateral. For (0,0), (4,0), (4,4), (0,4) den is 32 and t is 0.5, which gives (2, 2). t is
// not limited to 0..1, so the crossing may lie beyond the points. Parallel lines give (0, 0) and
// -1.
int CQoDIB::_CalcVertex(POINT p1, POINT p2, POINT p3, POINT p4, POINT* out) {
    double ax = p3.x - p1.x, ay = p3.y - p1.y, bx = p4.x - p2.x, by = p4.y - p2.y;
    double den = ax * by - ay * bx;
    if (std::fabs(den) < 1e-9) {
        if (out) *out = POINT{0, 0};
        return -1;
    }
    double t = ((p2.x - p1.x) * by - (p2.y - p1.y) * bx) / den;
    double x = p1.x + t * ax, y = p1.y + t * ay;
    auto round = [](double v) { return static_cast<LONG>(v < 0 ? v - 0.5 : v + 0.5); };
    if (out) *out = POINT{round(x), round(y)};
    return 0;
}

// Paints `count` triangles into the target, three points each in src and dst. It walks the
// destination's pixels and maps each back to the source, so a stretched triangle has no gaps. This
// image is only read, apart from the progress count. Triangles with no area in the destination are
// skipped, and so are those with two equal source points.
int CQoDIB::MapTriangle(int count, const POINT* src, const POINT* dst, CQoDIB& target) {
    int bits = GetBitCount();
    // Indexes of a colour palette cannot be averaged, so such images copy the nearest pixel. In a
    // monotone one neighbouring indexes are neighbouring greys.
    int method = bits <= 8 && !m_bMonoTone ? 0 : m_nMappingMethod;
    int channels = bits <= 8 ? 1 : 3;
    int levels = bits <= 8 ? 1 << bits : 256;
    int width = GetWidth(), rows = static_cast<int>(Rows());
    double total = static_cast<double>(target.GetWidth()) * std::abs(target.GetHeight());
    static const int kBiDx[4] = {0, 1, 0, 1}, kBiDy[4] = {0, 0, 1, 1};
    static const int kFiveDx[5] = {0, -1, 1, -1, 1}, kFiveDy[5] = {0, -1, -1, 1, 1};
    auto channel = [&](const RGBQUAD& q, int ch) {
        // For palette images GetPixel returns the index in rgbReserved, and that is what gets
        // averaged and written back.
        if (bits <= 8) return static_cast<int>(q.rgbReserved);
        return static_cast<int>(ch == 0 ? q.rgbBlue : ch == 1 ? q.rgbGreen : q.rgbRed);
    };
    for (int t = 0; t < count; ++t) {
        const POINT* s = src + 3 * t;
        const POINT* d = dst + 3 * t;
        auto same = [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; };
        if (same(s[0], s[1]) || same(s[1], s[2]) || same(s[0], s[2])) continue;
        // The affine map from destination to source, by Cramer's rule.
        double det = double(d[0].x) * (d[1].y - d[2].y) - double(d[1].x) * (d[0].y - d[2].y) +
                     double(d[2].x) * (d[0].y - d[1].y);
        // det is twice the triangle's area with a sign; at zero the divisions in `solve` would
        // fail.
        if (std::fabs(det) < 1e-6) continue;
        // Finds a, b, c so that a * x + b * y + c gives v0, v1, v2 at the three destination
        // corners. With corners (0,0), (10,0), (0,10) and source columns 0, 5, 0, det is 100, a is
        // 0.5 and b and c are 0, so x = 4 reads column 2.
        auto solve = [&](double v0, double v1, double v2, double* a, double* b, double* c) {
            *a = (v0 * (d[1].y - d[2].y) - v1 * (d[0].y - d[2].y) + v2 * (d[0].y - d[1].y)) / det;
            *b = (double(d[0].x) * (v1 - v2) - double(d[1].x) * (v0 - v2) + double(d[2].x) * (v0 - v1)) / det;
            *c = (double(d[0].x) * (d[1].y * v2 - d[2].y * v1) - double(d[1].x) * (d[0].y * v2 - d[2].y * v0) +
                  double(d[2].x) * (d[0].y * v1 - d[1].y * v0)) /
                 det;
        };
        double ax, bx, cx, ay, by, cy;
        solve(s[0].x, s[1].x, s[2].x, &ax, &bx, &cx);
        solve(s[0].y, s[1].y, s[2].y, &ay, &by, &cy);
        int left = std::min({d[0].x, d[1].x, d[2].x}), right = std::max({d[0].x, d[1].x, d[2].x});
        int top = std::min({d[0].y, d[1].y, d[2].y}), bottom = std::max({d[0].y, d[1].y, d[2].y});
        // The sign tells on which side of the line a-b the point lies; zero is on the line.
        auto edge = [](POINT a, POINT b, int x, int y) {
            return double(b.x - a.x) * (y - a.y) - double(b.y - a.y) * (x - a.x);
        };
        for (int y = top; y <= bottom; ++y) {
            // Capped because pixels on shared edges are painted and counted once per triangle, so
            // the count can pass the total.
            if (Cancelled(static_cast<int>(std::min(100.0, m_nWarpCount * 100.0 / total)))) return -9999;
            for (int x = left; x <= right; ++x) {
                double e0 = edge(d[0], d[1], x, y), e1 = edge(d[1], d[2], x, y), e2 = edge(d[2], d[0], x, y);
                // Either sign is accepted, so the corners may run in either direction. Edge pixels
                // belong to the triangle, which keeps adjoining triangles free of seams.
                if (!((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))) continue;
                double sx = ax * x + bx * y + cx, sy = ay * x + by * y + cy;
                int X = static_cast<int>(sx), Y = static_cast<int>(sy);
                // The sign is tested before truncation counts: -0.4 would be cut to column 0 and
                // look valid.
                if (sx < 0 || sy < 0 || X >= width || Y >= rows) continue;
                double fx = sx - X, fy = sy - Y;
                RGBQUAD first = GetPixel(X, Y);
                RGBQUAD result = first;
                if (method == 3 || method == 4) {
                    int n = method == 3 ? 4 : 5;
                    RGBQUAD q[5];
                    for (int i = 0; i < n; ++i) {
                        int px = X + (method == 3 ? kBiDx[i] : kFiveDx[i]);
                        int py = Y + (method == 3 ? kBiDy[i] : kFiveDy[i]);
                        // A neighbour outside the image is replaced by the pixel itself, so the
                        // border does not blend with GetPixel's white.
                        q[i] = px < 0 || py < 0 || px >= width || py >= rows ? first : GetPixel(px, py);
                    }
                    int values[3] = {0, 0, 0};
                    for (int ch = 0; ch < channels; ++ch) {
                        double v;
                        if (method == 3)
                            v = ((1 - fx) * channel(q[0], ch) + fx * channel(q[1], ch)) * (1 - fy) +
                                fy * ((1 - fx) * channel(q[2], ch) + fx * channel(q[3], ch));
                        else
                            v = (0.2 * (channel(q[1], ch) + channel(q[2], ch) + channel(q[3], ch) + channel(q[4], ch)) +
                                 channel(q[0], ch)) /
                                1.8;
                        // Rounded to the nearest level here, where DoResize cuts the fraction off.
                        values[ch] = std::min(static_cast<int>(v + 0.5), levels - 1);
                    }
                    if (bits <= 8) {
                        // A black source pixel of a one-bit image stays black whatever its
                        // neighbours are, which preserves thin lines.
                        result.rgbReserved = static_cast<BYTE>(bits == 1 && first.rgbReserved == 0 ? 0 : values[0]);
                    } else {
                        result.rgbBlue = static_cast<BYTE>(values[0]);
                        result.rgbGreen = static_cast<BYTE>(values[1]);
                        result.rgbRed = static_cast<BYTE>(values[2]);
                    }
                }
                target.sSetPixel(x, y, result);
                ++m_nWarpCount;
            }
        }
    }
    return 0;
}

// The triangles come as a ready list of 3 * count points; the first argument has no effect.
int CQoDIB::VertexMapping3(unsigned long, int count, const POINT* src, const POINT* dst, HBITMAP target) {
    return WarpInto(target, [&](CQoDIB& into) { return MapTriangle(count, src, dst, into); });
}

// Warps a grid of nx by ny cells, given as (nx + 1) * (ny + 1) points row by row in both src and
// dst. Each cell is split into two triangles for MapTriangle. Flag 1 adds an outer ring of cells,
// so that the area between the grid and the image's edges is warped too.
int CQoDIB::VertexMapping(unsigned long flags, int nx, int ny, const POINT* src, const POINT* dst,
                          HBITMAP target) {
    if (nx <= 0 || ny <= 0 || !src || !dst) return -1;
    return WarpInto(target, [&](CQoDIB& into) {
        int cols = nx + 1, rowsOfGrid = ny + 1;
        std::vector<POINT> s(src, src + cols * rowsOfGrid), d(dst, dst + cols * rowsOfGrid);
        if (flags & 1) {
            // A ring of vertices on the image's edges around each grid.
            auto frame = [&](std::vector<POINT>& grid, int width, int height) {
                // Two more columns and rows: a grid of 3 by 2 points becomes 5 by 4, with the old
                // points in the middle.
                std::vector<POINT> framed(static_cast<std::size_t>(cols + 2) * (rowsOfGrid + 2));
                auto at = [&](int i, int j) -> POINT& { return framed[std::size_t(i) * (cols + 2) + j]; };
                for (int i = 0; i < rowsOfGrid; ++i)
                    for (int j = 0; j < cols; ++j) at(i + 1, j + 1) = grid[std::size_t(i) * cols + j];
                // A ring point lies on the image's edge level with its nearest grid point, so the
                // outer cells join the grid without a gap. The four corners are set separately
                // below.
                for (int i = 1; i <= rowsOfGrid; ++i) {
                    at(i, 0) = POINT{0, at(i, 1).y};
                    at(i, cols + 1) = POINT{width, at(i, cols).y};
                }
                for (int j = 1; j <= cols; ++j) {
                    at(0, j) = POINT{at(1, j).x, 0};
                    at(rowsOfGrid + 1, j) = POINT{at(rowsOfGrid, j).x, height};
                }
                at(0, 0) = POINT{0, 0};
                at(0, cols + 1) = POINT{width, 0};
                at(rowsOfGrid + 1, 0) = POINT{0, height};
                at(rowsOfGrid + 1, cols + 1) = POINT{width, height};
                grid = std::move(framed);
            };
            frame(s, GetWidth(), static_cast<int>(Rows()));
            frame(d, into.GetWidth(), std::abs(into.GetHeight()));
            // Raised only after both grids are framed: `frame` sees these variables by reference
            // and needs the old counts for the second grid as well.
            cols += 2;
            rowsOfGrid += 2;
        }
        for (int i = 0; i + 1 < rowsOfGrid; ++i)
            for (int j = 0; j + 1 < cols; ++j) {
                auto v = [&](const std::vector<POINT>& g, int a, int b) { return g[std::size_t(a) * cols + b]; };
                // Both triangles share the diagonal from (i, j) to (i + 1, j + 1); the source and
                // destination points must be listed in the same order.
                POINT ts[3] = {v(s, i, j), v(s, i, j + 1), v(s, i + 1, j + 1)};
                POINT td[3] = {v(d, i, j), v(d, i, j + 1), v(d, i + 1, j + 1)};
                if (MapTriangle(1, ts, td, into) == -9999) return -9999;
                POINT a = v(s, i + 1, j), b = v(s, i + 1, j + 1);
                // With its two lower source points equal, the cell is a single triangle, which is
                // already painted.
                if (a.x == b.x && a.y == b.y) continue;
                POINT us[3] = {v(s, i, j), v(s, i + 1, j + 1), v(s, i + 1, j)};
                POINT ud[3] = {v(d, i, j), v(d, i + 1, j + 1), v(d, i + 1, j)};
                if (MapTriangle(1, us, ud, into) == -9999) return -9999;
            }
        return 0;
    });
}

// Runs a warp into a target bitmap and then makes that target this image. The old pixels are the
// source of the warp, so they are dropped only after `map` has finished. A null target gets a new
// compatible bitmap, which is deleted again on failure or cancel; a bitmap passed in stays with
// its caller in those cases.
int CQoDIB::WarpInto(HBITMAP target, const std::function<int(CQoDIB&)>& map) {
    if (!m_pBits) return -1;
    bool created = false;
    if (!target) {
        target = CreateCompatibleDIB(0, 0);
        if (!target) return -1;
        created = true;
    }
    CQoDIB into;
    if (into.AttachBitmap(target, 0) != 1 || into.GetWidth() <= 0 || into.GetHeight() == 0) {
        if (created) cad::image::DeleteBitmap(target);
        return -1;
    }
    // MapTriangle adds to this count over all triangles of one warp, so it starts from 0 here and
    // not there.
    m_nWarpCount = 0;
    int result = map(into);
    m_nWarpCount = 0;
    m_nProgressBase = 0;
    m_nProgressPart = 0;
    if (result == -9999) {
        // The wrapper lets go of the target before the bitmap itself is deleted.
        into.DestroyDIB();
        if (created) cad::image::DeleteBitmap(target);
        return -9999;
    }
    // The target may have been copied into a section of its own by the attach.
    bool ownsCopy = into.IsCopyed();
    HBITMAP taken = static_cast<HBITMAP>(into.Detach());
    int mapping = m_nMappingMethod;
    DestroyDIB();
    cad::image::DibSectionView view;
    cad::image::GetDibSection(taken, &view);
    TakeSection(taken, view);
    // A bitmap created here or copied by the attach belongs to this image. A section passed in and
    // used directly remains the caller's, who must keep it alive while the image uses it.
    m_bCopyed = created || ownsCopy ? 1 : 0;
    m_nMappingMethod = mapping;
    CheckMonotone();
    m_nModified = 0;
    return 0;
}
