// The raster back end: GDI's pixel rules on DIB memory. Lines step like Bresenham and
// leave their last pixel out; fills take the pixels whose centres lie inside; hatches are
// 8x8 tiles from the brush origin; raster operations work on the raw pixel values of the
// format, as GDI does on DIBs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/fonts/glyphs.h"
#include "platform/gdi/device.h"

namespace platform::gdi {
namespace {

// Rows of the six hatches, top row first, bit 7 the leftmost pixel.
constexpr BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

class RasterDevice final : public Device {
public:
    explicit RasterDevice(Surface* s) : s_(s) {}
    int Width() const override { return s_->Width(); }
    int Height() const override { return s_->Height(); }
    Surface* Pixels() override { return s_; }

    void Stroke(const std::vector<POINT>& points, const StrokeStyle& style, const Ink& ink,
                const Region* clip) override {
        if (points.size() < 2) return;
        Painter paint(*s_, ink, clip);
        long phase = 0;
        const long period = Period(style);
        auto pixel = [&](int x, int y) {
            if (period == 0 || DashOn(style, phase % period)) paint.Pixel(x, y);
            ++phase;
        };
        // A solid copy of a segment that lies wholly on the surface and inside a
        // rectangular clip touches the same pixels without testing each one.
        RECT open{0, 0, 0, 0};
        const bool direct = period == 0 && paint.SolidCopy() && OpenBox(clip, &open);
        auto inside = [&](POINT a, POINT b) {
            return std::min(a.x, b.x) >= open.left && std::max(a.x, b.x) < open.right && std::min(a.y, b.y) >= open.top &&
                   std::max(a.y, b.y) < open.bottom;
        };
        for (std::size_t i = 1; i < points.size(); ++i) {
            const POINT a = points[i - 1], b = points[i];
            POINT ca, cb;
            long before, after;
            if (!Visible(a, b, &ca, &cb, &before, &after)) {
                phase += before;
                continue;
            }
            phase += before;
            if (direct && inside(ca, cb))
                WalkLine(ca, cb, [&](int x, int y) { paint.SolidPixel(x, y); });
            else
                WalkLine(ca, cb, pixel);
            phase += after;
        }
    }

    void Fill(const std::vector<std::vector<PointF>>& contours, int fillMode, const Ink& ink,
              const Region* clip) override {
        Painter paint(*s_, ink, clip);
        ScanPolygons(
            contours, fillMode,
            [&](int top, int bottom, const std::vector<Span>& spans) {
                for (int y = top; y < bottom; ++y)
                    for (const Span& sp : spans) paint.Span(y, sp.first, sp.second);
            },
            0, s_->Height(), 0, s_->Width());
    }

    void FillRegion(const Region& region, const Ink& ink) override {
        Painter paint(*s_, ink, nullptr);
        // Only the rows of the surface: a region from a file may reach any row.
        for (const Band& b : region.Bands())
            for (int y = std::max(b.top, 0); y < std::min(b.bottom, s_->Height()); ++y)
                for (const Span& sp : b.spans) paint.Span(y, sp.first, sp.second);
    }

    void Image(int x0, int y0, const Surface& src, const Blit& blit, const Ink& pattern, const Region* clip) override {
        Painter paint(*s_, pattern, nullptr);
        sameFormat_ = SameFormat(src);
        const std::uint32_t mask = s_->RawMask();
        // A source copy of 8, 24 or 32 bits in the target's own format moves the bytes, the
        // fourth byte of a pixel cleared as SetRaw leaves it.
        const int bytes = s_->BitsPerPixel() / 8;
        const bool copyBytes =
            blit.kind == BlitKind::Rop3 && blit.rop == SRCCOPY && sameFormat_ && (bytes == 1 || bytes == 3 || bytes == 4);
        for (int j = 0; j < src.Height(); ++j) {
            const int y = y0 + j;
            if (y < 0 || y >= s_->Height()) continue;
            auto row = [&](int l, int r) {
                if (copyBytes) {
                    const BYTE* from = src.Row(j) + static_cast<std::ptrdiff_t>(bytes) * (l - x0);
                    BYTE* to = s_->Row(y) + static_cast<std::ptrdiff_t>(bytes) * l;
                    std::memmove(to, from, static_cast<std::size_t>(bytes) * (r - l));
                    if (bytes == 4)
                        for (int x = l; x < r; ++x, to += 4) to[3] = 0;
                    return;
                }
                for (int x = l; x < r; ++x) {
                    const int i = x - x0;
                    BlitPixel(x, y, src, i, j, blit, paint, mask);
                }
            };
            const int l = std::max(0, x0), r = std::min(s_->Width(), x0 + src.Width());
            if (l >= r) continue;
            if (clip)
                clip->ClipSpan(y, l, r, row);
            else
                row(l, r);
        }
    }

    void Glyphs(const GlyphRun& run, COLORREF colour, const Region* clip) override {
        Ink ink;
        ink.colour = colour;
        Painter paint(*s_, ink, clip);
        // Only the glyphs' pixels on the surface are looked at.
        const platform::fonts::PixelBounds surface{0, 0, s_->Width(), s_->Height()};
        platform::fonts::ForEachGlyphSpan(run, [&](int y, int l, int r) { paint.Span(y, l, r); }, &surface);
    }

    void Pixel(int x, int y, COLORREF colour, int rop2, const Region* clip) override {
        Ink ink;
        ink.colour = colour;
        ink.rop2 = rop2;
        Painter paint(*s_, ink, clip);
        paint.Pixel(x, y);
    }

    COLORREF GetPixel(int x, int y) override {
        if (x < 0 || y < 0 || x >= s_->Width() || y >= s_->Height()) return CLR_INVALID;
        return s_->Get(x, y);
    }

private:
    // A segment that reaches far off the surface is cut to the surface and a margin, so
    // that the walk never steps through millions of unseen pixels; before and after count
    // the steps cut off, for the dash phase. Segments near the surface stay whole and exact.
    bool Visible(POINT a, POINT b, POINT* ca, POINT* cb, long* before, long* after) const {
        constexpr long kNear = 4096;
        const long w = s_->Width(), h = s_->Height();
        *ca = a;
        *cb = b;
        *before = *after = 0;
        auto near = [&](POINT p) { return p.x >= -kNear && p.y >= -kNear && p.x <= w + kNear && p.y <= h + kNear; };
        if (near(a) && near(b)) return true;
        const double x0 = a.x, y0 = a.y, dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
        double t0 = 0, t1 = 1;
        auto edge = [&](double p, double q) {
            if (p == 0) return q >= 0;
            const double r = q / p;
            if (p < 0) {
                if (r > t1) return false;
                t0 = std::max(t0, r);
            } else {
                if (r < t0) return false;
                t1 = std::min(t1, r);
            }
            return true;
        };
        const double lo = -2, hiX = static_cast<double>(w) + 2, hiY = static_cast<double>(h) + 2;
        const long major = static_cast<long>(std::max(std::fabs(dx), std::fabs(dy)));
        if (!edge(-dx, x0 - lo) || !edge(dx, hiX - x0) || !edge(-dy, y0 - lo) || !edge(dy, hiY - y0) || t0 >= t1) {
            *before = major;
            return false;
        }
        *ca = {static_cast<LONG>(std::lround(x0 + t0 * dx)), static_cast<LONG>(std::lround(y0 + t0 * dy))};
        if (t1 < 1) *cb = {static_cast<LONG>(std::lround(x0 + t1 * dx)), static_cast<LONG>(std::lround(y0 + t1 * dy))};
        *before = static_cast<long>(t0 * major);
        *after = major - *before - std::max(std::labs(static_cast<long>(cb->x) - ca->x), std::labs(static_cast<long>(cb->y) - ca->y));
        return true;
    }

    // The box that drawing may touch: the surface, cut to the clip when that is one
    // rectangle. False for a clip of more than one rectangle.
    bool OpenBox(const Region* clip, RECT* out) const {
        *out = {0, 0, s_->Width(), s_->Height()};
        if (!clip) return true;
        const int kind = clip->Kind();
        if (kind == NULLREGION) {
            *out = {0, 0, 0, 0};
            return true;
        }
        if (kind != SIMPLEREGION) return false;
        const RECT c = clip->Box();
        out->left = std::max(out->left, c.left);
        out->top = std::max(out->top, c.top);
        out->right = std::min(out->right, c.right);
        out->bottom = std::min(out->bottom, c.bottom);
        return true;
    }

    static long Period(const StrokeStyle& style) {
        long p = 0;
        for (int d : style.dashes) p += std::max(d, 0);
        return p;
    }
    static bool DashOn(const StrokeStyle& style, long pos) {
        bool on = true;
        for (int d : style.dashes) {
            if (pos < d) return on;
            pos -= d;
            on = !on;
        }
        return on;
    }

    // Puts ink on the surface through the clip and the raster operation.
    class Painter {
    public:
        Painter(Surface& s, const Ink& ink, const Region* clip)
            : s_(s), ink_(ink), clip_(clip), mask_(s.RawMask()), pen_(s.ColourToRaw(ink.colour)),
              back_(s.ColourToRaw(ink.background)),
              solid32_(ink.rop2 == R2_COPYPEN && ink.hatch < 0 && !ink.pattern && s.BitsPerPixel() == 32),
              constant_(ink.hatch < 0 && !ink.pattern &&
                        (ink.rop2 == R2_COPYPEN || ink.rop2 == R2_WHITE || ink.rop2 == R2_BLACK)),
              constantRaw_(ApplyRop2(ink.rop2, pen_, 0) & mask_),
              solidBytes_{static_cast<BYTE>(pen_), static_cast<BYTE>(pen_ >> 8), static_cast<BYTE>(pen_ >> 16), 0} {}

        void Pixel(int x, int y) {
            if (x < 0 || y < 0 || x >= s_.Width() || y >= s_.Height()) return;
            if (clip_ && !clip_->Contains(x, y)) return;
            Put(x, y);
        }
        void Span(int y, int l, int r) {
            if (y < 0 || y >= s_.Height()) return;
            l = std::max(l, 0);
            r = std::min(r, s_.Width());
            if (l >= r) return;
            if (clip_)
                clip_->ClipSpan(y, l, r, [&](int a, int b) { Run(y, a, b); });
            else
                Run(y, l, r);
        }
        // Whether ink is a plain copy of one colour onto 32 bits, which SolidPixel writes.
        bool SolidCopy() const { return solid32_; }
        // A pixel known to lie on the surface and inside the clip, of a solid copy.
        void SolidPixel(int x, int y) { Solid(s_.Row(y) + 4 * static_cast<std::ptrdiff_t>(x)); }
        // The raw value the brush gives at a pixel; false where a transparent gap is.
        bool BrushAt(int x, int y, std::uint32_t* out) const {
            if (ink_.pattern) {
                const Surface& p = *ink_.pattern;
                const int px = ((x - ink_.origin.x) % p.Width() + p.Width()) % p.Width();
                const int py = ((y - ink_.origin.y) % p.Height() + p.Height()) % p.Height();
                *out = s_.ColourToRaw(p.Get(px, py));
                return true;
            }
            if (ink_.hatch >= 0 && ink_.hatch < 6) {
                const int hx = (x - ink_.origin.x) & 7, hy = (y - ink_.origin.y) & 7;
                if (HatchBit(ink_.hatch, hx, hy)) {
                    *out = pen_;
                    return true;
                }
                if (!ink_.opaqueBackground) return false;
                *out = back_;
                return true;
            }
            *out = pen_;
            return true;
        }

    private:
        void Run(int y, int l, int r) {
            if (solid32_) {
                BYTE* p = s_.Row(y) + 4 * l;
                for (int x = l; x < r; ++x, p += 4) Solid(p);
                return;
            }
            // Ink that gives every pixel one value, whatever was there: written as a run.
            if (constant_) {
                s_.SetRawSpan(y, l, r, constantRaw_);
                return;
            }
            for (int x = l; x < r; ++x) Put(x, y);
        }
        // A solid pen copied onto 32 bits: what the raster operation would give, written
        // straight in.
        void Solid(BYTE* p) const { std::memcpy(p, solidBytes_, 4); }
        void Put(int x, int y) {
            if (solid32_) {
                Solid(s_.Row(y) + 4 * static_cast<std::ptrdiff_t>(x));
                return;
            }
            std::uint32_t ink;
            if (!BrushAt(x, y, &ink)) return;
            const std::uint32_t d = s_.GetRaw(x, y);
            s_.SetRaw(x, y, ApplyRop2(ink_.rop2, ink, d) & mask_);
        }
        Surface& s_;
        const Ink& ink_;
        const Region* clip_;
        std::uint32_t mask_, pen_, back_;
        bool solid32_, constant_;
        std::uint32_t constantRaw_;
        BYTE solidBytes_[4];
    };

    void BlitPixel(int x, int y, const Surface& src, int i, int j, const Blit& blit, Painter& pattern,
                   std::uint32_t mask) {
        const COLORREF sc = src.Get(i, j);
        switch (blit.kind) {
            case BlitKind::TransparentKey:
                if ((sc & 0xFFFFFF) == (blit.key & 0xFFFFFF)) return;
                s_->SetRaw(x, y, s_->ColourToRaw(sc));
                return;
            case BlitKind::Alpha: {
                const COLORREF dc = s_->Get(x, y);
                const int ca = blit.constantAlpha;
                int sa = 255;
                if (blit.sourceAlpha && src.BitsPerPixel() == 32) sa = src.Row(j)[4 * i + 3];
                auto mix = [&](int sv, int dv) {
                    // source over: premultiplied source scaled by the constant alpha
                    const int s = sv * ca / 255;
                    const int a = sa * ca / 255;
                    return static_cast<BYTE>(std::min(255, s + dv * (255 - a) / 255));
                };
                s_->SetRaw(x, y,
                           s_->ColourToRaw(RGB(mix(GetRValue(sc), GetRValue(dc)), mix(GetGValue(sc), GetGValue(dc)),
                                               mix(GetBValue(sc), GetBValue(dc)))));
                return;
            }
            case BlitKind::Rop3: {
                std::uint32_t p = 0;
                const unsigned table = (blit.rop >> 16) & 0xFF;
                const bool usesPattern = ((table >> 4) & 0xF) != (table & 0xF);
                if (usesPattern && !pattern.BrushAt(x, y, &p)) p = s_->GetRaw(x, y);
                const std::uint32_t s = sameFormat_ ? src.GetRaw(i, j) : s_->ColourToRaw(sc);
                const std::uint32_t d = s_->GetRaw(x, y);
                s_->SetRaw(x, y, ApplyRop3(blit.rop, p, s, d) & mask);
                return;
            }
        }
    }

    // Raw values carry over unchanged between surfaces of one format and colour table.
    bool SameFormat(const Surface& src) const {
        if (src.BitsPerPixel() != s_->BitsPerPixel()) return false;
        const auto &a = src.Palette(), &b = s_->Palette();
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k].rgbRed != b[k].rgbRed || a[k].rgbGreen != b[k].rgbGreen || a[k].rgbBlue != b[k].rgbBlue)
                return false;
        return true;
    }

    Surface* s_;
    bool sameFormat_ = false;
};

}  // namespace

bool HatchBit(int hatch, int x, int y) {
    if (hatch < 0 || hatch > 5) return false;
    return (kHatch[hatch][y & 7] >> (7 - (x & 7))) & 1;
}

std::unique_ptr<Device> MakeRasterDevice(Surface* surface) {
    return std::make_unique<RasterDevice>(surface);
}

}  // namespace platform::gdi
