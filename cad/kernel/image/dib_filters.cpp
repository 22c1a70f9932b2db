// Filters, edge detection, growth, inversion, thinning and flood fill of CQoDIB.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/dib_channels.h"

using cad::image::PixelChannels;

namespace {

// A failed allocation becomes false here, so each caller can return its own negative code instead
// of letting bad_alloc out.
bool TryAssign(std::vector<std::uint8_t>& v, std::size_t n) {
    try {
        v.assign(n, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Grey(const RGBQUAD& c) {
    return c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue;
}

// The point operations 4, 5 and 6 on one value of L levels; truncated and clamped.
int PointValue(int type, int a, double f, int c, int levels) {
    // The ends are settled before f is used: DoDifference leaves f at 0 when a is 0, and type 6
    // would divide by it.
    if (a == 0) return 0;
    if (a > 100) return levels - 1;
    // With a = 75 and 256 levels f is about 2.414: type 4 scales 100 to 241; type 5 scales about
    // the middle level 128 and takes 100 to 60; type 6 is a gamma curve and lifts 64 to 144.
    double v;
    if (type == 4)
        v = f * c;
    else if (type == 5)
        v = f * c - levels * (f - 1) / 2;
    else
        v = std::pow(static_cast<double>(c) / levels, 1 / f) * levels;
    // tan(pi / 4) comes out a hair below 1: the tolerance keeps f x c at c for a = 50.
    int r = static_cast<int>(v + (v >= 0 ? 1e-9 : -1e-9));
    return std::clamp(r, 0, levels - 1);
}

}  // namespace

// The type picks the operation: 0 median, 1 mean, 2 and 3 directional differences, 4 to 6 tone
// curves, 20 and 21 reversal of the rows or columns, 50 random noise. Pixels are read from the
// image and written to a work copy that replaces it only at the end, so a cancelled run leaves the
// picture as it was.
int CQoDIB::DoDifference(int type, int a) {
    if (type == 50) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        if (a < 1 || a > 99) a = 3;
    }
    BITMAPINFOHEADER& h = m_Info.bmiHeader;
    if (h.biSizeImage == 0 || !m_pBits) return -1;
    int bits = h.biBitCount;
    // The filters and curves do arithmetic on raw indices or table entries as grey values, so one
    // coloured entry refuses the image. All 1 << bits entries are tested, whatever biClrUsed says.
    if ((bits == 4 || bits == 8) && type != 20 && type != 21 && type != 50) {
        for (int i = 0; i < (1 << bits); ++i)
            if (!Grey(m_Info.bmiColors[i])) return -2;
    }
    bool point = type == 4 || type == 5 || type == 6;
    if (bits == 1 && point) return -2;
    std::int64_t rows = Rows();
    std::size_t size = std::size_t{m_nLineBytes} * rows;
    std::vector<std::uint8_t> work;
    if (!TryAssign(work, size)) return -1009;
    // The copy starts as the full image because the 3 x 3 operations never write the outermost
    // pixels; these and the row padding must come back unchanged.
    std::memcpy(work.data(), m_pBits, size);
    double f = 0;
    if (point && a > 0) {
        // Maps a from 0 to 100 onto a slope: 50 gives tan(45 degrees) = 1, which changes nothing,
        // 75 gives about 2.414, 25 about 0.414.
        f = std::tan(a / 100.0 * M_PI / 2);
        if (std::fabs(f) <= 1e-7) f = 1;
    }
    // On palette images a curve changes the colour table alone; the stored indices stay, and the
    // progress callback is not called.
    if (point && (bits == 4 || bits == 8)) {
        int n = h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << bits;
        for (int i = 0; i < n && i < 256; ++i) {
            RGBQUAD& c = m_Info.bmiColors[i];
            c.rgbBlue = static_cast<BYTE>(PointValue(type, a, f, c.rgbBlue, 256));
            c.rgbGreen = static_cast<BYTE>(PointValue(type, a, f, c.rgbGreen, 256));
            c.rgbRed = static_cast<BYTE>(PointValue(type, a, f, c.rgbRed, 256));
        }
        // The section's own table follows the private one.
        if (m_hBitmap) {
            // SetDIBColorTable acts on the section selected into the device context, and the old
            // bitmap goes back in before the context is deleted.
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, m_hBitmap);
            SetDIBColorTable(dc, 0, static_cast<UINT>(std::min(n, 256)), m_Info.bmiColors);
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        return 0;
    }
    PixelChannels px(bits, Masks(), m_nWhiteLevel);
    int channels = px.Channels();
    std::int64_t width = h.biWidth;
    // These types need no neighbours, so they cover the whole image; the others stop one pixel
    // short of each edge.
    bool single = point || type == 20 || type == 21;
    // Cells 0..8: (dx, dy) with dy in stored rows.
    static const int kDx[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
    // Cell k is 3 * (dx + 1) + (dy + 1): 0 to 2 are the left column, 4 is the pixel itself, 6 to 8
    // the right column.
    static const int kDy[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    std::int64_t firstRow = single ? 0 : 1, lastRow = single ? rows - 1 : rows - 2;
    std::int64_t firstCol = single ? 0 : 1, lastCol = single ? width - 1 : width - 2;
    for (std::int64_t r = firstRow; r <= lastRow; ++r) {
        if (Cancelled(static_cast<int>(100 * r / rows))) return -9999;
        // The clamping keeps the row pointers inside the image on the first and last row, which
        // only the single-pixel types visit.
        const std::uint8_t* rowsOf[3] = {
            m_pBits + m_nLineBytes * std::max<std::int64_t>(r - 1, 0),
            m_pBits + m_nLineBytes * r,
            m_pBits + m_nLineBytes * std::min<std::int64_t>(r + 1, rows - 1)};
        if (type == 20) {
            std::memcpy(work.data() + m_nLineBytes * (rows - 1 - r), rowsOf[1], m_nLineBytes);
            continue;
        }
        std::uint8_t* out = work.data() + m_nLineBytes * r;
        for (std::int64_t x = firstCol; x <= lastCol; ++x) {
            for (int ch = 0; ch < channels; ++ch) {
                int levels = px.Levels(ch);
                int c[9];
                // Reading all nine cells here would step outside the row at x = 0 and x = width -
                // 1.
                if (single) {
                    c[4] = px.Read(rowsOf[1], x, ch);
                } else {
                    for (int k = 0; k < 9; ++k) c[k] = px.Read(rowsOf[1 + kDy[k]], x + kDx[k], ch);
                }
                int v = c[4];
                std::int64_t target = x;
                switch (type) {
                case 0: {
                    int sorted[9];
                    std::copy(c, c + 9, sorted);
                    // The fifth smallest of nine is the median. It is taken per channel, so the
                    // result can be a colour that none of the nine pixels had; on a one-bit image
                    // it is a majority vote.
                    std::nth_element(sorted, sorted + 4, sorted + 9);
                    v = sorted[4];
                    break;
                }
                case 1: v = (c[0] + c[1] + c[2] + c[3] + c[4] + c[5] + c[6] + c[7] + c[8]) / 9; break;
                case 2:
                case 3: {
                    // Left column and the stored row before, minus right column and the stored row
                    // after. A flat area gives 0. With 200 in the left column and 50 elsewhere s
                    // is 450, clamped to 255; mirrored it is -450, which type 2 also shows as 255
                    // and type 3 as 0.
                    int s = c[0] + c[1] + c[2] + c[3] - c[5] - c[6] - c[7] - c[8];
                    if (type == 2) s = std::abs(s);
                    v = std::clamp(s, 0, levels - 1);
                    break;
                }
                case 4:
                case 5:
                case 6: v = PointValue(type, a, f, c[4], levels); break;
                case 21: target = width - 1 - x; break;
                case 50:
                    // The draw is made per channel, so about a percent of the channel values are
                    // replaced, not a percent of whole pixels.
                    if (std::rand() % 100 < a) v = std::rand() % levels;
                    break;
                default: break;
                }
                px.Write(out, target, ch, v);
            }
        }
    }
    std::memcpy(m_pBits, work.data(), size);
    return 0;
}

namespace {

// One byte per pixel of a one-bit image: 255 set, 0 clear; and back.
void Unpack(const std::uint8_t* bits, std::uint32_t line, std::int64_t width, std::int64_t rows,
            std::uint8_t* plane) {
    for (std::int64_t r = 0; r < rows; ++r)
        for (std::int64_t x = 0; x < width; ++x)
            plane[r * width + x] = (bits[line * r + (x >> 3)] >> (7 - (x & 7))) & 1 ? 255 : 0;
}
void Pack(const std::uint8_t* plane, std::uint32_t line, std::int64_t width, std::int64_t rows,
          std::uint8_t* bits) {
    for (std::int64_t r = 0; r < rows; ++r)
        for (std::int64_t x = 0; x < width; ++x) {
            auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            // Only bits inside the width are touched, so the padding of a row survives; any
            // non-zero plane byte counts as set.
            std::uint8_t& b = bits[line * r + (x >> 3)];
            if (plane[r * width + x])
                b |= bit;
            else
                b &= static_cast<std::uint8_t>(~bit);
        }
}

}  // namespace

// Applies a Laplacian, eight times the pixel minus its neighbours, and draws strong responses as
// clear bits on a set background. The outermost pixels keep their values.
int CQoDIB::DoEdgeDetect() {
    if (!m_pBits || GetBitCount() != 1) return -1;
    std::int64_t width = GetWidth(), rows = Rows();
    std::vector<std::uint8_t> in, out;
    if (!TryAssign(in, width * rows) || !TryAssign(out, width * rows)) return -1001;
    Unpack(m_pBits, m_nLineBytes, width, rows, in.data());
    out = in;
    for (std::int64_t r = 1; r + 1 < rows; ++r) {
        if (Cancelled(static_cast<int>(100 * r / rows))) return -9999;
        for (std::int64_t x = 1; x + 1 < width; ++x) {
            const std::uint8_t* p = &in[r * width + x];
            int sum = p[-1] + p[1] + p[-width - 1] + p[-width] + p[-width + 1] + p[width - 1] +
                      p[width] + p[width + 1];
            int s = 8 * p[0] - sum;
            // Each neighbour that differs from the pixel adds 255 to the size of s. Two give 510,
            // d = 127 and 128 left; three give 765, d = 191 and 64 left. At a white level of 128 a
            // pixel therefore turns black from three differing neighbours on.
            int d = std::min(std::abs(s * 250 / 1000), 255);
            out[r * width + x] = 255 - d >= m_nWhiteLevel ? 255 : 0;
        }
    }
    Pack(out.data(), m_nLineBytes, width, rows, m_pBits);
    ++m_nModified;
    return 0;
}

// Grows the clear (black) areas: a set pixel stays only if the three neighbours in the row before,
// the three in the row after, or both side neighbours are set. Decisions read the unpacked input,
// so one call grows an area by one pixel at most.
int CQoDIB::DoExpansion() {
    if (!m_pBits || GetBitCount() != 1) return -1;
    std::int64_t width = GetWidth(), rows = Rows();
    std::vector<std::uint8_t> in;
    if (!TryAssign(in, width * rows)) return -1001;
    Unpack(m_pBits, m_nLineBytes, width, rows, in.data());
    std::vector<std::uint8_t> out = in;
    for (std::int64_t r = 1; r + 1 < rows; ++r) {
        if (Cancelled(static_cast<int>(100 * r / rows))) return -9999;
        for (std::int64_t x = 1; x + 1 < width; ++x) {
            const std::uint8_t* p = &in[r * width + x];
            if (!p[0]) continue;
            bool below = p[-width - 1] && p[-width] && p[-width + 1];
            bool sides = p[-1] && p[1];
            bool above = p[width - 1] && p[width] && p[width + 1];
            if (!(below || sides || above)) out[r * width + x] = 0;
        }
    }
    Pack(out.data(), m_nLineBytes, width, rows, m_pBits);
    ++m_nModified;
    return 0;
}

// Works in place on whole stored rows, padding included, so a cancel leaves the rows done so far
// inverted. Palette images get inverted indices while their colour table stays.
int CQoDIB::DoReverseData() {
    if (!m_pBits) return 0;
    std::int64_t rows = Rows();
    for (std::int64_t r = 0; r < rows; ++r) {
        if (Cancelled(static_cast<int>(100 * r / rows))) return -9999;
        std::uint8_t* row = m_pBits + m_nLineBytes * r;
        for (std::uint32_t i = 0; i < m_nLineBytes; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
    }
    return 0;
}

// Type 1 runs _DoHilditch; any other type runs the Zhang-Suen scheme below, which peels the black
// shapes in pairs of sub-passes until a pair deletes nothing. The image is written only after
// that.
int CQoDIB::DoThinning(int type) {
    if (!m_pBits || GetBitCount() != 1) return -1;
    if (type == 1) return _DoHilditch();
    std::int64_t width = GetWidth(), rows = Rows();
    // Foreground (black, clear bits) is 1 in the plane; outside the image is background.
    std::vector<std::uint8_t> plane, copy;
    if (!TryAssign(plane, width * rows) || !TryAssign(copy, width * rows)) return -9;
    Unpack(m_pBits, m_nLineBytes, width, rows, plane.data());
    for (auto& v : plane) v = v ? 0 : 1;
    auto at = [&](std::int64_t x, std::int64_t r) -> int {
        return x < 0 || r < 0 || x >= width || r >= rows ? 0 : copy[r * width + x];
    };
    int finished = 0;
    bool deleted = true;
    while (deleted) {
        deleted = false;
        for (int sub = 1; sub <= 2; ++sub) {
            // Every test of a sub-pass reads this snapshot while deletions go to plane, so the
            // result does not depend on the scan order.
            copy = plane;
            for (std::int64_t r = 0; r < rows; ++r) {
                // The number of sub-passes is unknown beforehand: each counts as 5 percent, so the
                // value passes 100 after twenty of them.
                if (Cancelled(static_cast<int>((100 * finished + 100 * r / rows) / 20))) return -9999;
                for (std::int64_t x = 0; x < width; ++x) {
                    if (!copy[r * width + x]) continue;
                    int p[10];
                    p[2] = at(x, r - 1);
                    p[3] = at(x + 1, r - 1);
                    p[4] = at(x + 1, r);
                    p[5] = at(x + 1, r + 1);
                    p[6] = at(x, r + 1);
                    p[7] = at(x - 1, r + 1);
                    p[8] = at(x - 1, r);
                    p[9] = at(x - 1, r - 1);
                    int b = p[2] + p[3] + p[4] + p[5] + p[6] + p[7] + p[8] + p[9];
                    int changes = 0;
                    // Counts the steps from 0 to 1 around the ring p2 to p9 and back to p2.
                    // Exactly one means the black neighbours form a single run, so deleting the
                    // pixel cannot split them.
                    for (int k = 2; k <= 9; ++k) changes += !p[k] && p[k == 9 ? 2 : k + 1];
                    // At least two neighbours keeps the ends of lines; at most six keeps pixels
                    // that are almost enclosed.
                    bool ok = b >= 2 && b <= 6 && changes == 1;
                    // The first sub-pass takes pixels open towards x + 1 or r + 1, or open on both
                    // opposite sides; the second is its mirror image. Deleting from all sides at
                    // once would erase a line two pixels wide.
                    if (sub == 1)
                        ok = ok && p[2] * p[4] * p[6] == 0 && p[4] * p[6] * p[8] == 0;
                    else
                        ok = ok && p[2] * p[4] * p[8] == 0 && p[2] * p[6] * p[8] == 0;
                    if (ok) {
                        plane[r * width + x] = 0;
                        deleted = true;
                    }
                }
            }
            ++finished;
        }
    }
    for (auto& v : plane) v = v ? 0 : 255;
    Pack(plane.data(), m_nLineBytes, width, rows, m_pBits);
    ++m_nModified;
    return 0;
}

// Counts the separate 4-connected branches around a pixel from x[1] to x[8], odd indices being the
// direct neighbours; x[0] is not read. A mark of -1 counts as present. Only x[1] set gives 1; x[1]
// and x[5] give 2, so removing the pixel would cut a line; all eight give 0.
int CQoDIB::connect4(int* x) {
    int b[10];
    for (int i = 1; i <= 8; ++i) b[i] = x[i] == 1 || x[i] == -1 ? 1 : 0;
    b[9] = b[1];
    int sum = 0;
    for (int k = 1; k <= 7; k += 2) sum += b[k] * (1 - b[k + 1] * b[k + 2]);
    return sum;
}

int CQoDIB::_DoHilditch() {
    std::int64_t width = GetWidth(), rows = Rows();
    std::vector<std::uint8_t> plane;
    if (!TryAssign(plane, width * rows)) return -1001;
    Unpack(m_pBits, m_nLineBytes, width, rows, plane.data());
    for (auto& v : plane) v = v ? 0 : 1;
    // Neighbours x1..x8; outside the image counts as 1; a mark 2 reads as -1.
    static const int kDx[9] = {0, 0, -1, -1, -1, 0, 1, 1, 1};
    static const int kDy[9] = {0, 1, 1, 0, -1, -1, -1, 0, 1};
    auto value = [&](std::int64_t x, std::int64_t r) -> int {
        // Unlike in DoThinning, a shape touching the image edge is not eroded from that side.
        if (x < 0 || r < 0 || x >= width || r >= rows) return 1;
        int v = plane[r * width + x];
        return v == 2 ? -1 : v;
    };
    for (int pass = 0;; ++pass) {
        bool marked = false;
        for (std::int64_t r = 0; r < rows; ++r) {
            if (Cancelled(static_cast<int>((100 * pass + 100 * r / rows) / 20))) return -9999;
            for (std::int64_t x = 0; x < width; ++x) {
                if (plane[r * width + x] != 1) continue;
                int n[9];
                n[0] = 1;
                for (int i = 1; i <= 8; ++i) n[i] = value(x + kDx[i], r + kDy[i]);
                if (n[1] && n[3] && n[5] && n[7]) continue;  // an interior pixel
                int total = 0, ones = 0;
                for (int i = 1; i <= 8; ++i) {
                    total += std::abs(n[i]);
                    ones += n[i] == 1;
                }
                // Fewer than two neighbours means a line end or a lone pixel, which stays. With
                // ones at 0 all remaining neighbours are already marked in this pass, so the pixel
                // is kept or a small blob would vanish whole.
                if (total < 2 || ones == 0 || connect4(n) != 1) continue;
                bool keepsConnection = true;
                // Treats each neighbour marked in this pass as gone, one at a time, and demands
                // that the pixel still be removable. Otherwise both sides of a two-pixel line
                // could go in the same pass.
                for (int i = 1; i <= 8 && keepsConnection; ++i) {
                    if (n[i] != -1) continue;
                    n[i] = 0;
                    keepsConnection = connect4(n) == 1;
                    n[i] = -1;
                }
                if (!keepsConnection) continue;
                plane[r * width + x] = 2;
                marked = true;
            }
        }
        // Marks become background only after the full scan, so that tests within a pass can tell
        // fresh deletions from old background.
        for (auto& v : plane)
            if (v == 2) v = 0;
        if (!marked) break;
    }
    for (auto& v : plane) v = v == 1 ? 0 : 255;
    Pack(plane.data(), m_nLineBytes, width, rows, m_pBits);
    ++m_nModified;
    return 0;
}

int CQoDIB::DoPaintFill(int x, int y, RGBQUAD colour) {
    // The fill reports whether it ran: -1 for a point outside or no image.
    if (!m_pBits || x < 0 || y < 0 || x >= GetWidth() || y >= Rows()) return -1;
    int bits = GetBitCount();
    RGBQUAD paint = colour;
    if (bits <= 8)
        paint.rgbReserved = static_cast<BYTE>(GetPalleteIndex(colour, 1 << bits, m_Info.bmiColors));
    // A surface fill, 4-connected as GDI's: every pixel joined to (x, y) that has its
    // colour. Rows are filled span by span from a stack of seeds.
    const COLORREF target = RGBQUADtoCOLORREF(GetPixel(x, y));
    auto matches = [&](int px, int py) { return RGBQUADtoCOLORREF(GetPixel(px, py)) == target; };
    // The area is first collected here and painted at the end; painting on the way would change
    // the colours that matches reads.
    std::vector<std::uint8_t> done(static_cast<std::size_t>(GetWidth()) * Rows(), 0);
    std::vector<std::pair<int, int>> seeds{{x, y}};
    int width = GetWidth(), rows = static_cast<int>(Rows());
    while (!seeds.empty()) {
        auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // A pixel can be seeded from more than one span, so it may have been filled since it was
        // pushed.
        if (done[std::size_t{static_cast<unsigned>(sy)} * width + sx] || !matches(sx, sy)) continue;
        int left = sx, right = sx;
        while (left > 0 && !done[std::size_t(sy) * width + left - 1] && matches(left - 1, sy)) --left;
        while (right + 1 < width && !done[std::size_t(sy) * width + right + 1] && matches(right + 1, sy)) ++right;
        for (int i = left; i <= right; ++i) done[std::size_t(sy) * width + i] = 1;
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= rows) continue;
            // One seed for each run of matching pixels beside the span.
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                bool m = !done[std::size_t(ny) * width + i] && matches(i, ny);
                // With a span from 2 to 8 and matches at 2 to 4 and 7 to 8, seeds go in at 2 and
                // 7. A run that reaches beyond the span is completed when its seed is popped.
                if (m && !inRun) seeds.emplace_back(i, ny);
                inRun = m;
            }
        }
    }
    for (int py = 0; py < rows; ++py)
        for (int px = 0; px < width; ++px)
            if (done[std::size_t(py) * width + px]) sSetPixel(px, py, paint);
    return 0;
}
