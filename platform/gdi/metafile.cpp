#include "platform/gdi/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <variant>

#include "platform/gdi/dc.h"
#include "platform/gdi/metafile_marks.h"

namespace platform::gdi {
namespace {

Surface CopyOf(const Surface& s) {
    Surface copy(s.Width(), s.Height(), s.BitsPerPixel(), s.TopDown());
    std::memcpy(copy.Bits(), s.Bits(), s.ByteSize());
    copy.Palette() = s.Palette();
    return copy;
}


std::optional<Region> ClipOf(const Region* clip) {
    if (!clip) return std::nullopt;
    return *clip;
}

// A coordinate as a box side: points from a file may lie anywhere (or at no number), and
// a side is held to 2^30 either way.
LONG BoxSide(double v) {
    constexpr double kFar = 1 << 30;
    return static_cast<LONG>(std::isnan(v) ? 0.0 : std::clamp(v, -kFar, kFar));
}

RECT BoxOfPoints(const std::vector<PointF>& pts, RECT box) {
    for (const PointF& p : pts) {
        box.left = std::min<LONG>(box.left, BoxSide(std::floor(p.x)));
        box.top = std::min<LONG>(box.top, BoxSide(std::floor(p.y)));
        box.right = std::max<LONG>(box.right, BoxSide(std::ceil(p.x)) + 1);
        box.bottom = std::max<LONG>(box.bottom, BoxSide(std::ceil(p.y)) + 1);
    }
    return box;
}

constexpr RECT kNoBox{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};

RECT Clipped(RECT box, const Region& clip) {
    const RECT c = clip.Box();
    box.left = std::max(box.left, c.left);
    box.top = std::max(box.top, c.top);
    box.right = std::min(box.right, c.right);
    box.bottom = std::min(box.bottom, c.bottom);
    return box;
}

// The device of a metafile DC: it keeps the marks instead of putting them anywhere.
class MarkDevice : public Device {
public:
    MarkDevice(int width, int height) : width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // A recording is played over its frame, and without one is as large as its records
    // reach: a wide pen's dashes are made there, as a raster surface makes them on itself,
    // so that a long dashed line makes as many dashes as it shows and not one a period of
    // its whole length (a line of 786,000 pixels, each of its 65,000 dashes a fill of
    // round ends, wrote 200 MB). Segments near the device are cut into dashes whole.
    bool DashArea(RECT* area) override {
        *area = {0, 0, width_, height_};
        return true;
    }

    // A line of fewer than two points draws nothing and is not kept: written, it was a
    // polyline that reads back as none.
    void Stroke(const std::vector<POINT>& points, const StrokeStyle& style, const Ink& ink,
                const Region* clip) override {
        if (points.size() < 2) return;
        std::vector<PointF> f;
        for (const POINT& p : points) f.push_back({double(p.x), double(p.y)});
        Add(StrokeMark{points, style, ink}, clip, BoxOfPoints(f, kNoBox));
    }
    void Fill(const std::vector<std::vector<PointF>>& contours, int fillMode, const Ink& ink,
              const Region* clip) override {
        Add(FillMark{contours, fillMode, ink}, clip, FillBox(contours, nullptr));
    }
    void FillRegion(const Region& region, const Ink& ink) override {
        if (region.Empty()) return;
        Add(RegionMark{region, ink}, nullptr, region.Box());
    }
    void Image(int x, int y, const Surface& source, const Blit& blit, const Ink& pattern,
               const Region* clip) override {
        RECT box{x, y, x + source.Width(), y + source.Height()};
        if (!Shown(clip, &box)) return;
        auto copy = std::make_shared<const Surface>(CopyOf(source));
        Add(ImageMark{x, y, copy, blit, pattern, source.Width(), source.Height()}, clip, box);
    }
    // A stretch is kept with its source where that is no larger than the part of it that
    // shows, and no wider than a bitmap a metafile reads back; else the pixels of the part
    // that shows are kept, fewer than the source's. Either way what is kept is no larger
    // than the source.
    bool KeepsStretch(int width, int height, const RECT& visible) const override {
        return width <= kMostMetafilePixels && height <= kMostMetafilePixels &&
               std::int64_t{width} * height <=
                   std::int64_t{visible.right - visible.left} * (visible.bottom - visible.top);
    }
    // Kept with the device's edges in its clip where it reaches past them, so that it shows
    // where the device showed it, as the pixels made where it shows do; its corners lie
    // within 2^30 pixels either way, as every place of a mark does.
    bool KeepStretch(std::shared_ptr<const Surface> source, int x, int y, int w, int h, bool mirrorX, bool mirrorY,
                     const RECT& visible, const Blit& blit, const Ink& pattern, const Region* clip) override {
        constexpr std::int64_t kFar = 1 << 30;
        if (std::abs(std::int64_t{x}) > kFar || std::abs(std::int64_t{y}) > kFar || std::int64_t{x} + w > kFar ||
            std::int64_t{y} + h > kFar)
            return false;
        std::optional<Region> cut;
        if (x < 0 || y < 0 || std::int64_t{x} + w > width_ || std::int64_t{y} + h > height_) {
            const Region device = Region::FromRect(0, 0, width_, height_);
            cut = clip ? Region::Combine(*clip, device, RGN_AND) : device;
        }
        const Region* kept = cut ? &*cut : clip;
        RECT box = visible;
        if (Shown(kept, &box)) Add(ImageMark{x, y, std::move(source), blit, pattern, w, h, mirrorX, mirrorY}, kept, box);
        return true;
    }
    void Glyphs(const GlyphRun& run, COLORREF colour, const Region* clip) override {
        GlyphRun held = Held(run);
        const RECT box = GlyphBox(held);
        Add(GlyphMark{std::move(held), colour, std::nullopt}, clip, box);
    }
    void Text(const GlyphRun& run, const RunText& text, COLORREF colour, const Region* clip) override {
        GlyphRun held = Held(run);
        const RECT box = GlyphBox(held);
        Add(GlyphMark{std::move(held), colour, text}, clip, box);
    }
    // A pixel outside its clip draws nothing and is not kept: kept, it was written, but
    // left out of the frame it could lie outside the device the file is read back on.
    void Pixel(int x, int y, COLORREF colour, int rop2, const Region* clip) override {
        if (clip && !clip->Contains(x, y)) return;
        Add(PixelMark{x, y, colour, rop2}, clip, RECT{x, y, x + 1, y + 1});
    }
    COLORREF GetPixel(int, int) override { return CLR_INVALID; }

    std::vector<Mark> marks;

private:
    // The part of an image's box that its clip shows, as its box; false where the clip
    // shows none of it: it draws nothing and is not kept. Kept with the box of its clip's
    // box, such an image was written, and read back on the device of a frame that cut its
    // clip to nothing of it, or kept whole as the stretch it was, it was lost.
    static bool Shown(const Region* clip, RECT* box) { return !clip || clip->BoxWithin(box); }
    // Glyphs are placed no farther than 2^28 pixels either way (71 km at 96 dpi, far
    // beyond any metafile's device). A text record gives its run's spacing along the
    // baseline in 32-bit numbers, which from such places neither overflow nor fail to add
    // up again when the file is read back: a place near 10^35 (a file's, under a world
    // transform) holds no pixels at all, and its text's spacing changed at every writing.
    static GlyphRun Held(GlyphRun run) {
        auto held = [](double v) {
            constexpr double kFar = 1 << 28;
            return std::isnan(v) ? 0.0 : std::clamp(v, -kFar, kFar);
        };
        for (auto& o : run.origins) {
            o.x = held(o.x);
            o.y = held(o.y);
        }
        return run;
    }
    static RECT GlyphBox(const GlyphRun& run) {
        RECT box = kNoBox;
        const double h = run.pixelHeight;
        for (const auto& o : run.origins)
            box = BoxOfPoints({{o.x - h, o.y - h}, {o.x + 2 * h, o.y + h}}, box);
        return box;
    }
    template <class T>
    void Add(T&& what, const Region* clip, RECT box) {
        if (clip) box = Clipped(box, *clip);
        marks.push_back(Mark{std::forward<T>(what), ClipOf(clip), box});
    }
    int width_, height_;
};


// What the metafile DC being recorded needs at its close.
struct Pending {
    RECT frame{};
    bool hasFrame = false;
    RefMetrics ref{};
    std::string description;
};
std::mutex& PendingLock() {
    static std::mutex m;
    return m;
}
std::map<HDC, Pending>& PendingTable() {
    static std::map<HDC, Pending> t;
    return t;
}

RefMetrics MetricsOf(HDC ref) {
    HDC screen = ref ? nullptr : GetDC(nullptr);
    HDC dc = ref ? ref : screen;
    RefMetrics m{{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)},
                 {GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE)},
                 GetDeviceCaps(dc, LOGPIXELSX)};
    if (screen) ReleaseDC(nullptr, screen);
    if (m.pixels.cx <= 0 || m.pixels.cy <= 0 || m.millimetres.cx <= 0 || m.millimetres.cy <= 0)
        m = {{1920, 1080}, {508, 286}, 96};
    return m;
}

// Hundredths of a millimetre to reference pixels along one axis.
double MmToPixels(double hundredths, int pixels, int millimetres) {
    return hundredths * pixels / (millimetres * 100.0);
}


// Maps reference pixels of the frame onto the target's device pixels.
struct Mapping {
    double sx, sy, ox, oy;
    double X(double x) const { return ox + x * sx; }
    double Y(double y) const { return oy + y * sy; }
    int Xi(double x) const { return DeviceRound(X(x)); }
    int Yi(double y) const { return DeviceRound(Y(y)); }
};

Region MapRegion(const Region& r, const Mapping& m) {
    std::vector<RECT> rects;
    for (const RECT& a : r.Rects()) {
        RECT b{m.Xi(a.left), m.Yi(a.top), m.Xi(a.right), m.Yi(a.bottom)};
        if (b.left > b.right) std::swap(b.left, b.right);
        if (b.top > b.bottom) std::swap(b.top, b.bottom);
        if (b.right > b.left && b.bottom > b.top) rects.push_back(b);
    }
    return Region::FromRects(rects);
}

Ink MapInk(Ink ink, const Mapping& m) {
    ink.origin = {m.Xi(ink.origin.x), m.Yi(ink.origin.y)};
    return ink;
}

// Nearest-neighbour stretch of a source to w x h, mirrored along an axis where it says
// so, of which the part of `part` x `rows` pixels from (left, top) is made: the pixels a
// kept stretch has there (Device::KeepStretch).
Surface Stretch(const Surface& s, long long w, long long h, bool mirrorX, bool mirrorY, long long left, long long top,
                int part, int rows) {
    Surface out(part, rows, s.BitsPerPixel(), s.TopDown());
    out.Palette() = s.Palette();
    for (int y = 0; y < rows; ++y) {
        const long long j = mirrorY ? h - 1 - (top + y) : top + y;
        const int sy = static_cast<int>(j * s.Height() / h);
        for (int x = 0; x < part; ++x) {
            const long long i = mirrorX ? w - 1 - (left + x) : left + x;
            out.SetRaw(x, y, s.GetRaw(static_cast<int>(i * s.Width() / w), sy));
        }
    }
    return out;
}

// The image mark's source stretched over [x0, x1) x [y0, y1) of the device, made where it
// meets the device and the clip only, as a blit is: a file's sizes can ask for a stretch of
// any size (one beyond 2^24 pixels overflowed the surface's sizes, and one of millions of
// pixels took seconds to make for a small device). A device that keeps stretches keeps one
// that enlarges, with the source as it is.
void ImageStretched(Device& device, const ImageMark& k, long long x0, long long y0, long long x1, long long y1,
                    const Ink& pattern, const Region* c) {
    const Surface& source = *k.source;
    const long long w = x1 - x0, h = y1 - y0;
    if (w == source.Width() && h == source.Height() && !k.mirrorX && !k.mirrorY) {
        device.Image(static_cast<int>(x0), static_cast<int>(y0), source, k.blit, pattern, c);
        return;
    }
    long long l = std::max<long long>(x0, 0), t = std::max<long long>(y0, 0);
    long long r = std::min<long long>(x1, device.Width()), b = std::min<long long>(y1, device.Height());
    if (c) {
        const RECT box = c->Box();
        l = std::max<long long>(l, box.left);
        t = std::max<long long>(t, box.top);
        r = std::min<long long>(r, box.right);
        b = std::min<long long>(b, box.bottom);
    }
    if (l >= r || t >= b) return;
    const RECT visible{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
    if (w >= source.Width() && h >= source.Height() && w <= INT32_MAX && h <= INT32_MAX &&
        device.KeepsStretch(source.Width(), source.Height(), visible) &&
        device.KeepStretch(k.source, static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(w),
                           static_cast<int>(h), k.mirrorX, k.mirrorY, visible, k.blit, pattern, c))
        return;
    device.Image(visible.left, visible.top,
                 Stretch(source, w, h, k.mirrorX, k.mirrorY, l - x0, t - y0, static_cast<int>(r - l),
                         static_cast<int>(b - t)),
                 k.blit, pattern, c);
}

void Play(const Mark& mark, const Mapping& m, Device& device, const Region* targetClip) {
    std::optional<Region> clip;
    if (mark.clip) clip = MapRegion(*mark.clip, m);
    if (targetClip) clip = clip ? Region::Combine(*clip, *targetClip, RGN_AND) : *targetClip;
    const Region* c = clip ? &*clip : nullptr;
    if (c && c->Empty()) return;
    const auto unit = std::abs(m.sx) < 1.5 && std::abs(m.sy) < 1.5;
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, StrokeMark>) {
                std::vector<POINT> pts;
                for (const POINT& p : k.points) pts.push_back({m.Xi(p.x), m.Yi(p.y)});
                device.Stroke(pts, k.style, MapInk(k.ink, m), c);
            } else if constexpr (std::is_same_v<K, FillMark>) {
                auto contours = k.contours;
                for (auto& contour : contours)
                    for (PointF& p : contour) p = {m.X(p.x), m.Y(p.y)};
                device.Fill(contours, k.fillMode, MapInk(k.ink, m), c);
            } else if constexpr (std::is_same_v<K, RegionMark>) {
                Region r = MapRegion(k.region, m);
                if (c) r = Region::Combine(r, *c, RGN_AND);
                if (!r.Empty()) device.FillRegion(r, MapInk(k.ink, m));
            } else if constexpr (std::is_same_v<K, ImageMark>) {
                long long x0 = m.Xi(k.x), y0 = m.Yi(k.y);
                long long x1 = m.Xi(static_cast<double>(k.x) + k.width), y1 = m.Yi(static_cast<double>(k.y) + k.height);
                if (x1 < x0) std::swap(x0, x1);
                if (y1 < y0) std::swap(y0, y1);
                if (x1 <= x0 || y1 <= y0) return;
                ImageStretched(device, k, x0, y0, x1, y1, MapInk(k.pattern, m), c);
            } else if constexpr (std::is_same_v<K, GlyphMark>) {
                GlyphRun run = k.run;
                run.pixelHeight *= std::abs(m.sy);
                run.pixelWidth *= std::abs(m.sx);
                for (auto& o : run.origins) o = {m.X(o.x), m.Y(o.y)};
                if (run.pixelHeight < 1) return;
                if (!k.text) {
                    device.Glyphs(run, k.colour, c);
                    return;
                }
                RunText text = *k.text;
                text.end = {m.X(text.end.x), m.Y(text.end.y)};
                const RECT& r = text.clipRect;
                text.clipRect = {std::min(m.Xi(r.left), m.Xi(r.right)), std::min(m.Yi(r.top), m.Yi(r.bottom)),
                                 std::max(m.Xi(r.left), m.Xi(r.right)), std::max(m.Yi(r.top), m.Yi(r.bottom))};
                device.Text(run, text, k.colour, c);
            } else if constexpr (std::is_same_v<K, PixelMark>) {
                if (unit) {
                    device.Pixel(m.Xi(k.x), m.Yi(k.y), k.colour, k.rop2, c);
                } else {
                    Region r = MapRegion(Region::FromRect(k.x, k.y, k.x + 1, k.y + 1), m);
                    if (c) r = Region::Combine(r, *c, RGN_AND);
                    Ink ink;
                    ink.colour = k.colour;
                    ink.rop2 = k.rop2;
                    if (!r.Empty()) device.FillRegion(r, ink);
                }
            }
        },
        mark.what);
}

// Reference pixels of the frame onto device pixels through a turn or shear.
struct Affine {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, ox = 0, oy = 0;
    PointF At(double x, double y) const { return {ox + m11 * x + m21 * y, oy + m12 * x + m22 * y}; }
    POINT Rounded(double x, double y) const {
        const PointF p = At(x, y);
        return {DeviceRound(p.x), DeviceRound(p.y)};
    }
    // The device box of a box of reference pixels.
    RECT Box(const RECT& r) const {
        const PointF c[4] = {At(r.left, r.top), At(r.right, r.top), At(r.right, r.bottom), At(r.left, r.bottom)};
        RECT out{DeviceRound(c[0].x), DeviceRound(c[0].y), DeviceRound(c[0].x), DeviceRound(c[0].y)};
        for (const PointF& p : c) {
            out.left = std::min<LONG>(out.left, DeviceRound(p.x));
            out.top = std::min<LONG>(out.top, DeviceRound(p.y));
            out.right = std::max<LONG>(out.right, DeviceRound(p.x));
            out.bottom = std::max<LONG>(out.bottom, DeviceRound(p.y));
        }
        return out;
    }
};

// A mark through a turning transform: lines, outlines, regions, clips, pixels and glyph
// runs turn with it; images are stretched into the box around their turned place, unturned.
void PlayTurned(const Mark& mark, const Affine& t, Device& device, const Region* targetClip) {
    auto turned = [&](const Region& r) {
        std::vector<std::vector<PointF>> contours;
        for (const RECT& b : r.Rects())
            contours.push_back({t.At(b.left, b.top), t.At(b.right, b.top), t.At(b.right, b.bottom), t.At(b.left, b.bottom)});
        return contours;
    };
    std::optional<Region> clip;
    RECT surface;
    if (mark.clip) clip = Region::FromPolygons(turned(*mark.clip), WINDING, SeenArea(device, &surface));
    if (targetClip) clip = clip ? Region::Combine(*clip, *targetClip, RGN_AND) : *targetClip;
    const Region* c = clip ? &*clip : nullptr;
    if (c && c->Empty()) return;
    auto ink = [&](Ink i) {
        i.origin = t.Rounded(i.origin.x, i.origin.y);
        return i;
    };
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, StrokeMark>) {
                std::vector<POINT> pts;
                for (const POINT& p : k.points) pts.push_back(t.Rounded(p.x, p.y));
                device.Stroke(pts, k.style, ink(k.ink), c);
            } else if constexpr (std::is_same_v<K, FillMark>) {
                auto contours = k.contours;
                for (auto& contour : contours)
                    for (PointF& p : contour) p = t.At(p.x, p.y);
                device.Fill(contours, k.fillMode, ink(k.ink), c);
            } else if constexpr (std::is_same_v<K, RegionMark>) {
                device.Fill(turned(k.region), WINDING, ink(k.ink), c);
            } else if constexpr (std::is_same_v<K, ImageMark>) {
                const RECT b = t.Box(RECT{k.x, k.y, k.x + k.width, k.y + k.height});
                if (b.right <= b.left || b.bottom <= b.top) return;
                ImageStretched(device, k, b.left, b.top, b.right, b.bottom, ink(k.pattern), c);
            } else if constexpr (std::is_same_v<K, GlyphMark>) {
                GlyphRun run = k.run;
                const double sx = std::hypot(t.m11, t.m12), sy = std::hypot(t.m21, t.m22);
                run.pixelHeight *= sy;
                run.pixelWidth *= sx;
                // Device y runs down: a counter-clockwise turn has a negative m12.
                run.angle += std::atan2(-t.m12, t.m11) * 180 / 3.14159265358979323846;
                for (auto& o : run.origins) {
                    const PointF p = t.At(o.x, o.y);
                    o = {p.x, p.y};
                }
                if (run.pixelHeight < 1) return;
                if (!k.text) {
                    device.Glyphs(run, k.colour, c);
                    return;
                }
                // A turned clip rectangle is no rectangle: the mark's clip keeps it.
                RunText text = *k.text;
                text.end = t.At(text.end.x, text.end.y);
                text.options &= ~static_cast<UINT>(ETO_CLIPPED);
                device.Text(run, text, k.colour, c);
            } else if constexpr (std::is_same_v<K, PixelMark>) {
                const POINT p = t.Rounded(k.x, k.y);
                device.Pixel(p.x, p.y, k.colour, k.rop2, c);
            }
        },
        mark.what);
}

}  // namespace

Mark ImageWhereItShows(const Mark& mark) {
    const auto* k = std::get_if<ImageMark>(&mark.what);
    const RECT& b = mark.box;
    if (!k || b.right <= b.left || b.bottom <= b.top) return mark;
    auto shown = std::make_shared<const Surface>(Stretch(*k->source, k->width, k->height, k->mirrorX, k->mirrorY,
                                                         b.left - k->x, b.top - k->y, b.right - b.left, b.bottom - b.top));
    return Mark{ImageMark{b.left, b.top, shown, k->blit, k->pattern, b.right - b.left, b.bottom - b.top}, mark.clip, b};
}

RECT FillBox(const std::vector<std::vector<PointF>>& contours, const Region* clip) {
    RECT box = kNoBox;
    for (const auto& c : contours) box = BoxOfPoints(c, box);
    return clip ? Clipped(box, *clip) : box;
}

std::shared_ptr<EnhMetafile> LookupMetafile(HENHMETAFILE h) {
    return LookupAs<EnhMetafile>(reinterpret_cast<HGDIOBJ>(h), OBJ_ENHMETAFILE);
}

HENHMETAFILE RegisterMetafile(std::shared_ptr<EnhMetafile> emf) {
    return reinterpret_cast<HENHMETAFILE>(Register(std::move(emf)));
}

}  // namespace platform::gdi

using namespace platform::gdi;

HDC platform::gdi::CreateMetafileDc(const RefMetrics& ref, const RECT* frame, std::string description, int kind) {
    Pending p;
    p.ref = ref;
    p.description = std::move(description);
    // Without a frame: as far as the records can reach (a Windows metafile's 16-bit
    // coordinates), so that nothing drawn inside them is cut off.
    int width = kind == OBJ_METADC ? 32767 : 1 << 14, height = width;
    if (frame && frame->right > frame->left && frame->bottom > frame->top) {
        p.frame = *frame;
        p.hasFrame = true;
        width = std::max(
            1, DeviceRound(MmToPixels(frame->right, p.ref.pixels.cx, p.ref.millimetres.cx)));
        height = std::max(
            1, DeviceRound(MmToPixels(frame->bottom, p.ref.pixels.cy, p.ref.millimetres.cy)));
        // A frame is held to the widest picture a metafile reads back: a stretch is
        // recorded cut to the device, and one cut to a wider frame was written as a bitmap
        // its reading drops. An outline under an inverting operation makes a clip of the
        // device's size too, one band a row, and a frame of kilometres gave one of ten
        // million rows.
        width = std::min(width, kMostMetafilePixels);
        height = std::min(height, kMostMetafilePixels);
    }
    HDC dc = CreateDeviceDC(std::make_unique<MarkDevice>(width, height),
                            DeviceDcOptions{kind, kind == OBJ_METADC ? DT_METAFILE : DT_RASDISPLAY, p.ref.logPixels,
                                            p.ref.pixels.cx, p.ref.pixels.cy, 0, 0, 0, 0});
    if (!dc) return nullptr;
    std::lock_guard lock(PendingLock());
    PendingTable()[dc] = std::move(p);
    return dc;
}

HDC CreateEnhMetaFileA(HDC ref, const char* fileName, const RECT* frame, const char* description) {
    if (ref && !LookupDc(ref)) return nullptr;
    const bool toFile = fileName && *fileName;
    if (toFile && !StartMetafileFile(fileName)) return nullptr;
    std::string text;
    if (description) {
        // Two texts, each ended by a zero, and a closing zero.
        const char* second = description + std::strlen(description) + 1;
        text.assign(description, second + std::strlen(second) + 1);
        text.push_back('\0');
    }
    HDC dc = CreateMetafileDc(MetricsOf(ref), frame, std::move(text));
    if (dc && toFile) RememberMetafileFile(dc, fileName);
    return dc;
}

std::shared_ptr<EnhMetafile> platform::gdi::CloseMetafileDc(HDC hdc, int kind) {
    Dc* dc = LookupDc(hdc);
    if (!dc || dc->type != kind) return nullptr;
    Pending p;
    {
        std::lock_guard lock(PendingLock());
        auto it = PendingTable().find(hdc);
        if (it == PendingTable().end()) return nullptr;
        p = std::move(it->second);
        PendingTable().erase(it);
    }
    auto* device = static_cast<MarkDevice*>(dc->device.get());
    auto emf = std::make_shared<EnhMetafile>();
    RECT box = kNoBox;
    for (const Mark& mark : device->marks) {
        if (mark.box.right <= mark.box.left || mark.box.bottom <= mark.box.top) continue;
        box.left = std::min(box.left, mark.box.left);
        box.top = std::min(box.top, mark.box.top);
        box.right = std::max(box.right, mark.box.right);
        box.bottom = std::max(box.bottom, mark.box.bottom);
    }
    if (box.right <= box.left) box = {0, 0, 0, 0};
    emf->bounds = {box.left, box.top, box.right - 1, box.bottom - 1};
    emf->ref = p.ref;
    emf->description = std::move(p.description);
    if (p.hasFrame) {
        emf->frame = p.frame;
    } else {
        // The nearest hundredth of a millimetre, or the next one outwards where that one
        // gives a device pixel inside the marks: the device the frame gives when the file
        // is read back holds every mark (where a hundredth is more than a pixel, the
        // nearest one left the pixels at the right edge off that device).
        auto mm = [](LONG v, int pixels, int millimetres, bool up) {
            const std::int64_t n = std::int64_t{v} * millimetres * 100;
            const std::int64_t below = n / pixels - (n % pixels != 0 && n < 0 ? 1 : 0);
            std::int64_t q = 2 * (n - below * pixels) >= pixels ? below + 1 : below;
            const int back = DeviceRound(MmToPixels(static_cast<double>(q), pixels, millimetres));
            if (up ? back < v : back > v) q = up && below * pixels < n ? below + 1 : below;
            return static_cast<LONG>(std::clamp<std::int64_t>(q, INT32_MIN, INT32_MAX));
        };
        emf->frame = {mm(box.left, p.ref.pixels.cx, p.ref.millimetres.cx, false),
                      mm(box.top, p.ref.pixels.cy, p.ref.millimetres.cy, false),
                      mm(box.right, p.ref.pixels.cx, p.ref.millimetres.cx, true),
                      mm(box.bottom, p.ref.pixels.cy, p.ref.millimetres.cy, true)};
    }
    emf->marks = std::make_shared<const std::vector<Mark>>(std::move(device->marks));
    Unregister(hdc);
    return emf;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
    const std::string file = TakeMetafileFile(hdc);
    auto emf = CloseMetafileDc(hdc, OBJ_ENHMETADC);
    if (!emf) return nullptr;
    HENHMETAFILE h = RegisterMetafile(std::move(emf));
    if (!file.empty() && !WriteEnhMetafileFile(h, file.c_str())) {
        DeleteEnhMetaFile(h);
        return nullptr;
    }
    return h;
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE h, const RECT* rect) {
    Dc* dc = LookupDc(hdc);
    auto emf = LookupMetafile(h);
    if (!dc || !emf || !rect || !dc->device) return 0;
    const RefMetrics& r = emf->ref;
    const double fx0 = MmToPixels(emf->frame.left, r.pixels.cx, r.millimetres.cx);
    const double fy0 = MmToPixels(emf->frame.top, r.pixels.cy, r.millimetres.cy);
    const double fx1 = MmToPixels(emf->frame.right, r.pixels.cx, r.millimetres.cx);
    const double fy1 = MmToPixels(emf->frame.bottom, r.pixels.cy, r.millimetres.cy);
    if (fx1 <= fx0 || fy1 <= fy0) return 1;
    const PointF a = dc->ToDevice(rect->left, rect->top);
    const PointF b = dc->ToDevice(rect->right, rect->bottom);
    // A world transform that turns or shears the rectangle maps every mark through it.
    const PointF right = dc->ToDevice(rect->right, rect->top), down = dc->ToDevice(rect->left, rect->bottom);
    if (std::abs(right.y - a.y) > 1e-6 || std::abs(down.x - a.x) > 1e-6) {
        Affine t;
        t.m11 = (right.x - a.x) / (fx1 - fx0);
        t.m12 = (right.y - a.y) / (fx1 - fx0);
        t.m21 = (down.x - a.x) / (fy1 - fy0);
        t.m22 = (down.y - a.y) / (fy1 - fy0);
        t.ox = a.x - fx0 * t.m11 - fy0 * t.m21;
        t.oy = a.y - fx0 * t.m12 - fy0 * t.m22;
        for (const Mark& mark : *emf->marks) PlayTurned(mark, t, *dc->device, dc->Clip());
        dc->device->Flush();
        return 1;
    }
    Mapping m;
    m.sx = (b.x - a.x) / (fx1 - fx0);
    m.sy = (b.y - a.y) / (fy1 - fy0);
    m.ox = a.x - fx0 * m.sx;
    m.oy = a.y - fy0 * m.sy;
    for (const Mark& mark : *emf->marks) Play(mark, m, *dc->device, dc->Clip());
    dc->device->Flush();
    return 1;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE h, UINT size, ENHMETAHEADER* header) {
    auto emf = LookupMetafile(h);
    if (!emf) return 0;
    if (!header) return sizeof(ENHMETAHEADER);
    if (size < sizeof(ENHMETAHEADER)) return 0;
    ENHMETAHEADER out{};
    out.iType = EMR_HEADER;
    out.nSize = sizeof(ENHMETAHEADER);
    out.rclBounds = emf->bounds;
    out.rclFrame = emf->frame;
    out.dSignature = ENHMETA_SIGNATURE;
    out.nVersion = 0x10000;
    out.nRecords = static_cast<DWORD>(emf->marks->size()) + 2;
    out.nDescription = static_cast<DWORD>(emf->description.size());
    out.offDescription = emf->description.empty() ? 0 : sizeof(ENHMETAHEADER);
    out.nBytes = sizeof(ENHMETAHEADER) + out.nDescription * 2;
    out.szlDevice = emf->ref.pixels;
    out.szlMillimeters = emf->ref.millimetres;
    *header = out;
    return sizeof(ENHMETAHEADER);
}

UINT GetEnhMetaFileDescriptionA(HENHMETAFILE h, UINT size, char* buffer) {
    auto emf = LookupMetafile(h);
    if (!emf) return GDI_ERROR;
    const UINT n = static_cast<UINT>(emf->description.size());
    if (!buffer) return n;
    const UINT copied = std::min(n, size);
    std::memcpy(buffer, emf->description.data(), copied);
    return copied;
}

HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE h, const char* fileName) {
    auto emf = LookupMetafile(h);
    if (!emf) return nullptr;
    if (fileName && *fileName && !WriteEnhMetafileFile(h, fileName)) return nullptr;
    auto copy = std::make_shared<EnhMetafile>(*emf);
    return RegisterMetafile(std::move(copy));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE h) {
    if (!LookupMetafile(h)) return 0;
    Unregister(reinterpret_cast<HGDIOBJ>(h));
    return 1;
}

int EnhMetaFileMarkCount(HENHMETAFILE h) {
    auto emf = LookupMetafile(h);
    return emf ? static_cast<int>(emf->marks->size()) : 0;
}
