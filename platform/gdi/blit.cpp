// Bitmaps, DIB sections and the blits with their raster operations, colour-mono
// conversion and stretch modes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"

namespace platform::gdi {

std::unique_ptr<Surface> SurfaceFromDib(const BITMAPINFO* info, const void* bits, UINT usage) {
    if (!info || !bits) return nullptr;
    // Copied out byte-wise: callers hand headers that lie at any offset of a file's bytes.
    const auto* bytes = reinterpret_cast<const unsigned char*>(info);
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    const int bpp = h.biBitCount;
    if (h.biWidth <= 0 || h.biHeight == 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return nullptr;
    if (h.biCompression != BI_RGB) return nullptr;
    const int height = std::abs(h.biHeight);
    auto s = std::make_unique<Surface>(h.biWidth, height, bpp, Surface::StrideOf(h.biWidth, bpp), h.biHeight < 0,
                                       static_cast<BYTE*>(const_cast<void*>(bits)));
    if (bpp <= 8) {
        const DWORD n = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 1u << bpp) : (1u << bpp);
        if (usage == DIB_RGB_COLORS) {
            s->Palette().resize(n);
            std::memcpy(s->Palette().data(), bytes + offsetof(BITMAPINFO, bmiColors), n * sizeof(RGBQUAD));
        }
    }
    return s;
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Bitmaps of more than 2 GB are refused, as a DIB section of that size is.
bool Fits(int width, int height, int bpp) {
    return static_cast<long long>(Surface::StrideOf(width, bpp)) * height <= (1LL << 31);
}

HBITMAP NewBitmap(std::unique_ptr<Surface> s, bool dib) {
    auto bm = std::make_shared<Bitmap>();
    bm->surface = std::move(s);
    bm->dib = dib;
    return static_cast<HBITMAP>(Register(bm));
}

bool UsesSource(DWORD rop) {
    const unsigned t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}

// The destination rectangle in device pixels, with the mirroring of negative sizes.
struct Placement {
    int x, y, w, h;
    bool flipX, flipY;
};

Placement DevicePlacement(const Dc& dc, int x, int y, int w, int h) {
    const POINT a = dc.ToDevicePoint(x, y), b = dc.ToDevicePoint(static_cast<double>(x) + w, static_cast<double>(y) + h);
    // A mirrored blit covers x + w + 1 .. x: the origin names its last column.
    const bool flipX = b.x < a.x, flipY = b.y < a.y;
    return {flipX ? b.x + 1 : a.x, flipY ? b.y + 1 : a.y, std::abs(b.x - a.x), std::abs(b.y - a.y), flipX, flipY};
}

// Source pixels stretched onto the destination size in the destination's format: a
// monochrome source takes the destination's text (0) and background (1) colours; a colour
// source onto a monochrome destination gives 1 where it holds the source DC's background
// colour. Shrinking combines the dropped pixels by the stretch mode.
// Only the visible part of the destination (device pixels) is made.
std::unique_ptr<Surface> Stretched(const Surface& src, int sx, int sy, int sw, int sh, bool srcFlipX, bool srcFlipY,
                                   const Placement& dst, const RECT& visible, const Surface& target, const Dc& destDc,
                                   COLORREF srcBk, int stretchMode, bool keepAlpha) {
    const int vw = visible.right - visible.left, vh = visible.bottom - visible.top;
    auto out = std::make_unique<Surface>(vw, vh, keepAlpha ? 32 : target.BitsPerPixel(), true);
    if (!keepAlpha) out->Palette() = target.Palette();
    const bool monoSrc = src.BitsPerPixel() == 1, monoDst = !keepAlpha && target.BitsPerPixel() == 1;
    auto colourAt = [&](int x, int y) -> COLORREF {
        if (x < 0 || y < 0 || x >= src.Width() || y >= src.Height()) return 0;
        if (monoSrc && !monoDst) return src.GetRaw(x, y) ? destDc.state.bkColour : destDc.state.textColour;
        const COLORREF c = src.Get(x, y);
        if (monoDst && !monoSrc) return c == srcBk ? 0xFFFFFF : 0;
        return c;
    };
    const bool flipX = dst.flipX != srcFlipX, flipY = dst.flipY != srcFlipY;
    // The source columns of each destination column, the same for every row.
    std::vector<int> columns(2 * static_cast<std::size_t>(vw));
    for (int i = 0; i < vw; ++i) {
        const int di = visible.left + i - dst.x;
        const int ii = flipX ? dst.w - 1 - di : di;
        const int x0 = sx + static_cast<int>(static_cast<long long>(ii) * sw / dst.w);
        int x1 = sx + static_cast<int>(static_cast<long long>(ii + 1) * sw / dst.w);
        if (x1 <= x0) x1 = x0 + 1;
        columns[2 * static_cast<std::size_t>(i)] = x0;
        columns[2 * static_cast<std::size_t>(i) + 1] = x1;
    }
    // Colour bytes onto colour bytes from within the source: read and written in place,
    // with the averages the general path makes through the colour values.
    const int srcBytes = src.BitsPerPixel() / 8, outBytes = out->BitsPerPixel() / 8;
    const bool direct = !keepAlpha && (srcBytes == 3 || srcBytes == 4) && (outBytes == 3 || outBytes == 4) &&
                        (stretchMode == HALFTONE || stretchMode == COLORONCOLOR) && sx >= 0 && sy >= 0 &&
                        sx + sw <= src.Width() && sy + sh <= src.Height();
    // A colour table is searched whole for each colour: the last answer is kept, so that a
    // picture of few colours put on a table of 256 is not searched pixel by pixel (a page
    // of 10000 x 7000 took close to a minute).
    const bool paletted = out->BitsPerPixel() <= 8;
    COLORREF lastColour = 0;
    std::uint32_t lastRaw = out->ColourToRaw(lastColour);
    for (int j = 0; j < vh; ++j) {
        const int dj = visible.top + j - dst.y;
        const int jj = flipY ? dst.h - 1 - dj : dj;
        const int y0 = sy + static_cast<int>(static_cast<long long>(jj) * sh / dst.h);
        int y1 = sy + static_cast<int>(static_cast<long long>(jj + 1) * sh / dst.h);
        if (y1 <= y0) y1 = y0 + 1;
        if (direct) {
            BYTE* to = out->Row(j);
            for (int i = 0; i < vw; ++i, to += outBytes) {
                const int x0 = columns[2 * static_cast<std::size_t>(i)], x1 = columns[2 * static_cast<std::size_t>(i) + 1];
                BYTE b, g, r;
                if (stretchMode == COLORONCOLOR || (x1 - x0 == 1 && y1 - y0 == 1)) {
                    const BYTE* p = src.Row(y0) + static_cast<std::ptrdiff_t>(srcBytes) * x0;
                    b = p[0], g = p[1], r = p[2];
                } else {
                    long sr = 0, sg = 0, sb = 0;
                    for (int y = y0; y < y1; ++y) {
                        const BYTE* p = src.Row(y) + static_cast<std::ptrdiff_t>(srcBytes) * x0;
                        for (int x = x0; x < x1; ++x, p += srcBytes) {
                            sb += p[0];
                            sg += p[1];
                            sr += p[2];
                        }
                    }
                    const long n = static_cast<long>(x1 - x0) * (y1 - y0);
                    b = static_cast<BYTE>((sb + n / 2) / n), g = static_cast<BYTE>((sg + n / 2) / n),
                    r = static_cast<BYTE>((sr + n / 2) / n);
                }
                to[0] = b, to[1] = g, to[2] = r;
                if (outBytes == 4) to[3] = 0;  // as Set leaves it
            }
            continue;
        }
        for (int i = 0; i < vw; ++i) {
            const int x0 = columns[2 * static_cast<std::size_t>(i)], x1 = columns[2 * static_cast<std::size_t>(i) + 1];
            COLORREF c;
            BYTE alpha = 0;
            if (stretchMode == COLORONCOLOR || (x1 - x0 == 1 && y1 - y0 == 1)) {
                c = colourAt(x0, y0);
                if (keepAlpha && src.BitsPerPixel() == 32 && x0 < src.Width() && y0 < src.Height() && x0 >= 0 && y0 >= 0)
                    alpha = src.Row(y0)[4 * x0 + 3];
            } else if (stretchMode == HALFTONE) {
                long r = 0, g = 0, b = 0, n = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const COLORREF q = colourAt(x, y);
                        r += GetRValue(q);
                        g += GetGValue(q);
                        b += GetBValue(q);
                        ++n;
                    }
                c = RGB(static_cast<BYTE>((r + n / 2) / n), static_cast<BYTE>((g + n / 2) / n),
                        static_cast<BYTE>((b + n / 2) / n));
            } else {
                // BLACKONWHITE keeps black (AND), WHITEONBLACK keeps white (OR).
                c = stretchMode == WHITEONBLACK ? 0 : 0xFFFFFF;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        c = stretchMode == WHITEONBLACK ? (c | colourAt(x, y)) : (c & colourAt(x, y));
            }
            if (paletted) {
                if (c != lastColour) {
                    lastColour = c;
                    lastRaw = out->ColourToRaw(c);
                }
                out->SetRaw(i, j, lastRaw);
            } else {
                out->Set(i, j, c);
            }
            if (keepAlpha) out->Row(j)[4 * i + 3] = alpha;
        }
    }
    return out;
}

// A source copy between 24- and 32-bit surfaces with nothing to stretch, mirror or
// combine moves the colour bytes row by row, the fourth byte of a 32-bit target cleared as
// drawing leaves it; beyond the source it gives black, as the general path does. A source
// that shares the target's memory is left to the general path, which reads from a copy.
bool CopyRows(const Surface& src, int sx, int sy, int sw, int sh, const Placement& place, const RECT& visible,
              Surface* target, const Region* clip, const Blit& blit) {
    if (!target || blit.kind != BlitKind::Rop3 || blit.rop != SRCCOPY) return false;
    const int from_bpp = src.BitsPerPixel(), to_bpp = target->BitsPerPixel();
    if ((from_bpp != 32 && from_bpp != 24) || (to_bpp != 32 && to_bpp != 24)) return false;
    if (place.flipX || place.flipY || sw != place.w || sh != place.h) return false;
    const BYTE *a = src.Bits(), *b = target->Bits();
    if (a < b + target->ByteSize() && b < a + src.ByteSize()) return false;
    const std::ptrdiff_t in = from_bpp / 8, out = to_bpp / 8;
    const int dx = sx - place.x, dy = sy - place.y;  // source = device + (dx, dy)
    for (int y = visible.top; y < visible.bottom; ++y) {
        const int row = y + dy;
        const BYTE* from = row >= 0 && row < src.Height() ? src.Row(row) : nullptr;
        auto* to = target->Row(y);
        auto run = [&](int l, int r) {
            // The columns that the source covers, clamped to the run.
            const int cl = from ? std::clamp(-dx, l, r) : r, cr = from ? std::clamp(src.Width() - dx, cl, r) : r;
            if (cl > l) std::memset(to + out * l, 0, static_cast<std::size_t>(out * (cl - l)));
            if (in == 4 && out == 4) {
                for (int x = cl; x < cr; ++x) {
                    std::uint32_t v;
                    std::memcpy(&v, from + 4 * static_cast<std::ptrdiff_t>(x + dx), 4);
                    v &= 0x00FFFFFFu;
                    std::memcpy(to + 4 * static_cast<std::ptrdiff_t>(x), &v, 4);
                }
            } else if (in == 3 && out == 3) {
                std::memcpy(to + 3 * static_cast<std::ptrdiff_t>(cl), from + 3 * static_cast<std::ptrdiff_t>(cl + dx),
                            3 * static_cast<std::size_t>(cr - cl));
            } else {
                for (int x = cl; x < cr; ++x) {
                    const BYTE* p = from + in * (x + dx);
                    BYTE* q = to + out * x;
                    q[0] = p[0];
                    q[1] = p[1];
                    q[2] = p[2];
                    if (out == 4) q[3] = 0;
                }
            }
            if (r > cr) std::memset(to + out * cr, 0, static_cast<std::size_t>(out * (r - cr)));
        };
        if (clip)
            clip->ClipSpan(y, visible.left, visible.right, run);
        else
            run(visible.left, visible.right);
    }
    return true;
}

// The blit path shared by BitBlt, StretchBlt, StretchDIBits, AlphaBlend and
// TransparentBlt: src may be null for pattern-only operations.
BOOL Transfer(Dc& dest, const Placement& place, const Surface* src, int sx, int sy, int sw, int sh, COLORREF srcBk,
              const Blit& blit) {
    if (place.w == 0 || place.h == 0) return 1;
    // The part of the destination on the device and in the clip: a blit far larger than
    // the device makes no pixels it cannot show.
    RECT visible{std::max(place.x, 0), std::max(place.y, 0), std::min<LONG>(place.x + place.w, dest.device->Width()),
                 std::min<LONG>(place.y + place.h, dest.device->Height())};
    if (visible.right <= visible.left || visible.bottom <= visible.top) return 1;
    // And of that, the box of the clip's pixels in it: a clip's own box can reach far past
    // the device, and a stretch kept whole or cut by that box was cut otherwise once the
    // clip came back from a file cut to the device.
    if (dest.state.clip && !dest.state.clip->BoxWithin(&visible)) return 1;
    Surface* target = dest.Pixels();
    Ink pattern;
    if (!dest.BrushInk(&pattern)) pattern = Ink{};
    if (!src) {
        Surface blank(visible.right - visible.left, visible.bottom - visible.top, target ? target->BitsPerPixel() : 32,
                      true);
        if (target) blank.Palette() = target->Palette();
        dest.device->Image(visible.left, visible.top, blank, blit, pattern, dest.Clip());
        return 1;
    }
    bool flipX = sw < 0, flipY = sh < 0;
    if (flipX) {
        sx += sw;
        sw = -sw;
    }
    if (flipY) {
        sy += sh;
        sh = -sh;
    }
    if (sw == 0 || sh == 0) return 0;
    if (!flipX && !flipY && CopyRows(*src, sx, sy, sw, sh, place, visible, target, dest.Clip(), blit)) return 1;
    Surface fallback(1, 1, 32, true);
    const Surface& format = target ? *target : fallback;
    // A recording keeps the source, made no larger than it is, with its stretch: made at
    // the destination's size, 1 x 4 pixels stretched over millions took seconds and
    // gigabytes. Shrunk by the stretch mode first where the stretch shrinks, it is then
    // stretched pixel by pixel, which gives the pixels of the whole stretch at once.
    const int keptW = std::min(place.w, sw), keptH = std::min(place.h, sh);
    if (dest.device->KeepsStretch(keptW, keptH, visible)) {
        const Placement own{0, 0, keptW, keptH, flipX, flipY};
        std::shared_ptr<const Surface> kept =
            Stretched(*src, sx, sy, sw, sh, flipX, flipY, own, RECT{0, 0, keptW, keptH}, format, dest, srcBk,
                      dest.state.stretchMode, blit.kind == BlitKind::Alpha);
        if (dest.device->KeepStretch(std::move(kept), place.x, place.y, place.w, place.h, place.flipX != flipX,
                                     place.flipY != flipY, visible, blit, pattern, dest.Clip()))
            return 1;
    }
    auto stretched = Stretched(*src, sx, sy, sw, sh, flipX, flipY, place, visible, format, dest, srcBk,
                               dest.state.stretchMode, blit.kind == BlitKind::Alpha);
    dest.device->Image(visible.left, visible.top, *stretched, blit, pattern, dest.Clip());
    return 1;
}

BOOL FromDc(HDC hdest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, const Blit& blit,
            const char* name) {
    Dc* dest = LookupDc(hdest);
    if (!dest) return 0;
    dest->Record(name, {x, y, w, h, xs, ys, ws, hs, blit.rop});
    const Placement place = DevicePlacement(*dest, x, y, w, h);
    if (blit.kind == BlitKind::Rop3 && !UsesSource(blit.rop)) return Transfer(*dest, place, nullptr, 0, 0, 0, 0, 0, blit);
    Dc* src = LookupDc(hsrc);
    if (!src || !src->Pixels()) return 0;
    const POINT a = src->ToDevicePoint(xs, ys), b = src->ToDevicePoint(xs + ws, ys + hs);
    return Transfer(*dest, place, src->Pixels(), a.x, a.y, b.x - a.x, b.y - a.y, src->state.bkColour, blit);
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
    if (width <= 0 || height <= 0 || planes != 1) return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    if (!Fits(width, height, static_cast<int>(bpp))) return nullptr;
    auto s = std::make_unique<Surface>(width, height, static_cast<int>(bpp), true);
    if (bits) {
        // Device-dependent rows are padded to 16 bits.
        const int rowBytes = ((width * static_cast<int>(bpp) + 15) / 16) * 2;
        const BYTE* p = static_cast<const BYTE*>(bits);
        for (int y = 0; y < height; ++y)
            std::memcpy(s->Row(y), p + static_cast<long>(y) * rowBytes, std::min(rowBytes, s->Stride()));
    }
    return NewBitmap(std::move(s), false);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    Dc* dc = LookupDc(hdc);
    if (!dc || width < 0 || height < 0) return nullptr;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A memory DC's compatible bitmap has the format of the bitmap in it; others the display's.
    const int bpp = dc->type == OBJ_MEMDC && dc->Pixels() ? dc->Pixels()->BitsPerPixel() : 32;
    if (!Fits(width, height, bpp)) return nullptr;
    return NewBitmap(std::make_unique<Surface>(width, height, bpp, true), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
    if (!info) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    const bool bitfields = h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32);
    if (h.biWidth <= 0 || h.biHeight == 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) ||
        (h.biCompression != BI_RGB && !bitfields))
        return nullptr;
    const long long bytes = static_cast<long long>(Surface::StrideOf(h.biWidth, bpp)) * std::abs(h.biHeight);
    if (bytes > (1LL << 31)) return nullptr;
    auto s = std::make_unique<Surface>(h.biWidth, std::abs(h.biHeight), bpp, h.biHeight < 0);
    if (bpp <= 8 && usage == DIB_RGB_COLORS) {
        const DWORD n = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 1u << bpp) : (1u << bpp);
        s->Palette().assign(info->bmiColors, info->bmiColors + n);
    }
    if (bits) *bits = s->Bits();
    HBITMAP made = NewBitmap(std::move(s), true);
    auto bm = LookupAs<Bitmap>(made, OBJ_BITMAP);
    if (bitfields) std::memcpy(bm->bitfields, info->bmiColors, 12);
    bm->pelsPerMeter[0] = h.biXPelsPerMeter;
    bm->pelsPerMeter[1] = h.biYPelsPerMeter;
    return made;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    auto bm = LookupAs<Bitmap>(bitmap, OBJ_BITMAP);
    if (!LookupDc(hdc) || !bm || !info) return 0;
    const Surface& s = *bm->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (!bits) {
        // Fill in the header, keeping a bit count the caller asked for.
        const bool asked = h.biBitCount != 0;
        h.biWidth = s.Width();
        h.biHeight = s.Height();
        h.biPlanes = 1;
        if (!asked) h.biBitCount = static_cast<WORD>(s.BitsPerPixel());
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(Surface::StrideOf(s.Width(), h.biBitCount) * s.Height());
        if (h.biBitCount <= 8 && h.biBitCount == s.BitsPerPixel() && usage == DIB_RGB_COLORS)
            std::copy(s.Palette().begin(), s.Palette().end(), info->bmiColors);
        return 1;
    }
    const int bpp = h.biBitCount;
    if (h.biWidth != s.Width() || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) return 0;
    const int height = std::abs(h.biHeight);
    if (start >= static_cast<UINT>(height)) return 0;
    lines = std::min<UINT>(lines, height - start);
    // Rows are written straight into the caller's buffer, line by line.
    const int stride = Surface::StrideOf(s.Width(), bpp);
    std::vector<RGBQUAD> palette;
    if (bpp <= 8) {
        if (bpp == s.BitsPerPixel())
            palette = s.Palette();
        else
            palette = Surface(1, 1, bpp).Palette();
        if (usage == DIB_RGB_COLORS) std::copy(palette.begin(), palette.end(), info->bmiColors);
    }
    BYTE* dst = static_cast<BYTE*>(bits);
    for (UINT k = 0; k < lines; ++k) {
        // Line numbers count from the bottom for bottom-up DIBs.
        const int line = static_cast<int>(start + k);
        const int y = h.biHeight > 0 ? height - 1 - line : line;
        Surface row(s.Width(), 1, bpp, stride, true, dst + static_cast<long>(k) * stride);
        row.Palette() = palette;
        for (int x = 0; x < s.Width(); ++x) {
            if (bpp == s.BitsPerPixel() && (bpp > 8 || palette.size() == s.Palette().size()))
                row.SetRaw(x, 0, s.GetRaw(x, y));
            else
                row.Set(x, 0, s.Get(x, y));
            if (bpp == 32 && s.BitsPerPixel() == 32) row.Row(0)[4 * x + 3] = s.Row(y)[4 * x + 3];
        }
    }
    return static_cast<int>(lines);
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    auto bm = LookupAs<Bitmap>(bitmap, OBJ_BITMAP);
    if (!bm) return 0;
    auto src = SurfaceFromDib(info, bits, usage);
    if (!src) return 0;
    Surface& s = *bm->surface;
    const int height = src->Height();
    int done = 0;
    for (UINT k = 0; k < lines && start + k < static_cast<UINT>(height); ++k, ++done) {
        const int line = static_cast<int>(start + k);
        const int y = src->TopDown() ? line : height - 1 - line;
        if (y >= s.Height()) continue;
        for (int x = 0; x < std::min(s.Width(), src->Width()); ++x) s.Set(x, y, src->Get(x, y));
    }
    return done;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* out) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !dc->Pixels() || !out) return 0;
    const auto& p = dc->Pixels()->Palette();
    UINT n = 0;
    for (; n < count && start + n < p.size(); ++n) out[n] = p[start + n];
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !dc->Pixels() || !colours) return 0;
    auto& p = dc->Pixels()->Palette();
    UINT n = 0;
    for (; n < count && start + n < p.size(); ++n) p[start + n] = colours[n];
    return n;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
    Blit blit;
    blit.rop = rop;
    return FromDc(dest, x, y, w, h, src, xs, ys, w, h, blit, "BitBlt");
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
    Blit blit;
    blit.rop = rop;
    return FromDc(dest, x, y, w, h, src, xs, ys, ws, hs, blit, "StretchBlt");
}

BOOL MaskBlt(HDC hdest, int x, int y, int w, int h, HDC hsrc, int xs, int ys, HBITMAP mask, int xm, int ym, DWORD rop4) {
    Dc* dest = LookupDc(hdest);
    if (!dest) return 0;
    const DWORD fore = rop4 & 0x00FFFFFF, back = ((rop4 >> 8) & 0x00FF0000) | (rop4 & 0xFFFF);
    if (!mask) return BitBlt(hdest, x, y, w, h, hsrc, xs, ys, fore);
    auto m = LookupAs<Bitmap>(mask, OBJ_BITMAP);
    if (!m || m->surface->BitsPerPixel() != 1) return 0;
    dest->Record("MaskBlt", {x, y, w, h, xs, ys, xm, ym, rop4});
    const Placement place = DevicePlacement(*dest, x, y, w, h);
    // Where the mask holds 1 the foreground operation applies, elsewhere the background one.
    // The runs of ones of all rows are joined at once: joined a row at a time, each row
    // copied the region so far (a striped mask of 2000 x 2000 took 3 s).
    std::vector<RECT> runs;
    const int j0 = std::max(0, -place.y), j1 = std::min(place.h, dest->device->Height() - place.y);
    const int i0 = std::max(0, -place.x), i1 = std::min(place.w, dest->device->Width() - place.x);
    for (int j = j0; j < j1; ++j) {
        for (int i = i0; i < i1; ++i) {
            const int mx = xm + i, my = ym + j;
            const bool on = mx >= 0 && my >= 0 && mx < m->surface->Width() && my < m->surface->Height() &&
                            m->surface->GetRaw(mx, my);
            if (!on) continue;
            if (!runs.empty() && runs.back().top == place.y + j && runs.back().right == place.x + i)
                ++runs.back().right;
            else
                runs.push_back({place.x + i, place.y + j, place.x + i + 1, place.y + j + 1});
        }
    }
    const Region ones = Region::FromRects(runs);
    const std::optional<Region> saved = dest->state.clip;
    const Region whole = Region::FromRect(0, 0, dest->device->Width(), dest->device->Height());
    const Region base = saved ? *saved : whole;
    Dc* src = LookupDc(hsrc);
    const POINT a = src ? src->ToDevicePoint(xs, ys) : POINT{0, 0};
    auto pass = [&](const Region& area, DWORD rop) {
        dest->state.clip = area;
        Blit blit;
        blit.rop = rop;
        if (UsesSource(rop) && (!src || !src->Pixels())) return;
        Transfer(*dest, place, UsesSource(rop) ? src->Pixels() : nullptr, a.x, a.y, place.w, place.h,
                 src ? src->state.bkColour : 0, blit);
    };
    pass(Region::Combine(base, ones, RGN_AND), fore);
    pass(Region::Combine(base, ones, RGN_DIFF), back);
    dest->state.clip = saved;
    return 1;
}

int StretchDIBits(HDC hdest, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
    Dc* dest = LookupDc(hdest);
    if (!dest) return 0;
    auto src = SurfaceFromDib(info, bits, usage);
    if (!src) return 0;
    dest->Record("StretchDIBits", {x, y, w, h, xs, ys, ws, hs, rop});
    // Source coordinates of a bottom-up DIB count from its bottom row.
    const int top = src->TopDown() ? ys : src->Height() - ys - hs;
    Blit blit;
    blit.rop = rop;
    if (!Transfer(*dest, DevicePlacement(*dest, x, y, w, h), src.get(), xs, top, ws, hs, 0xFFFFFF, blit)) return 0;
    return std::abs(hs);
}

BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
    if (bf.BlendOp != AC_SRC_OVER || w < 0 || h < 0 || ws < 0 || hs < 0) return 0;
    Blit blit;
    blit.kind = BlitKind::Alpha;
    blit.constantAlpha = bf.SourceConstantAlpha;
    blit.sourceAlpha = (bf.AlphaFormat & AC_SRC_ALPHA) != 0;
    return FromDc(dest, x, y, w, h, src, xs, ys, ws, hs, blit, "AlphaBlend");
}

BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT key) {
    if (w < 0 || h < 0 || ws < 0 || hs < 0) return 0;
    Blit blit;
    blit.kind = BlitKind::TransparentKey;
    blit.key = key & 0xFFFFFF;
    return FromDc(dest, x, y, w, h, src, xs, ys, ws, hs, blit, "TransparentBlt");
}
