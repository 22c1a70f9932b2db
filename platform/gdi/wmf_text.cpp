/*
 * Packs a glyph run with its characters, colour, pen end and clip into the bytes of one metafile
 * comment, and unpacks them again. Writer and Reader handle the fields in the same order, low byte
 * first, so a change on one side needs the same change on the other and in the two size constants.
 * WmfGlyphsPerComment sets the limit that WmfGlyphComment enforces, so a longer run has to be
 * split by it first.
 */
#include "platform/gdi/wmf_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform::gdi {
namespace {

constexpr char kTag[4] = {'V', 't', 'G', 'w'};

class Writer {
public:
    void Raw(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
    }
    void U16(std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    // Stores the double's own bits, low half first, so a coordinate comes back exactly.
    void F64(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        U32(static_cast<std::uint32_t>(u));
        U32(static_cast<std::uint32_t>(u >> 32));
    }
    void Point(PointF p) {
        F64(p.x);
        F64(p.y);
    }
    std::string bytes;
};

// Bounded reads: a read past the end sets ok false and gives 0.
class Reader {
public:
    Reader(const BYTE* p, std::size_t n) : p_(p), n_(n) {}
    bool ok = true;
    // Subtracting keeps a huge n from overflowing a sum; at_ never passes n_, because Take moves
    // it only after this test.
    bool Has(std::size_t n) const { return ok && n <= n_ - at_; }
    const BYTE* Take(std::size_t n) {
        if (!Has(n)) {
            ok = false;
            return nullptr;
        }
        const BYTE* q = p_ + at_;
        at_ += n;
        return q;
    }
    std::uint32_t U32() {
        const BYTE* q = Take(4);
        return q ? q[0] | q[1] << 8 | q[2] << 16 | std::uint32_t(q[3]) << 24 : 0;
    }
    std::uint16_t U16() {
        const BYTE* q = Take(2);
        return q ? static_cast<std::uint16_t>(q[0] | q[1] << 8) : 0;
    }
    double F64() {
        const std::uint64_t low = U32(), high = U32();
        const std::uint64_t u = low | high << 32;
        double v;
        std::memcpy(&v, &u, 8);
        // Infinity or NaN fails the whole read just as missing bytes do, and ok stays false from
        // then on.
        if (!std::isfinite(v)) ok = false;
        return ok ? v : 0;
    }
    PointF Point() {
        const double x = F64();
        return {x, F64()};
    }

private:
    const BYTE* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// Per glyph: its index, origin, turn and character; around them the tag, colour, face,
// sizes, turn, flags, the path's length, the count, the end, the options and the clip.
constexpr std::size_t kPerGlyph = 4 + 16 + 1 + 2;
constexpr std::size_t kAround = 4 + 4 + 4 + 24 + 4 + 4 + 4 + 16 + 4 + 32;

}  // namespace

std::size_t WmfGlyphsPerComment(const GlyphRun& run) {
    if (run.fontFile.size() + kAround > kWmfEscapeData) return 0;
    // A 35-byte path leaves room for (65535 - 100 - 35) / 23 = 2843 glyphs, so the cap of 2000
    // decides; the path lowers the count only beyond 19435 bytes.
    return std::min<std::size_t>(2000, (kWmfEscapeData - kAround - run.fontFile.size()) / kPerGlyph);
}

std::string WmfGlyphComment(const WmfGlyphText& t) {
    const GlyphRun& r = t.run;
    const std::size_t n = r.glyphs.size();
    if (r.origins.size() != n || t.chars.size() != n || n > WmfGlyphsPerComment(r)) return {};
    Writer w;
    w.Raw(kTag, 4);
    w.U32(t.colour);
    w.U32(static_cast<std::uint32_t>(r.faceIndex));
    w.F64(r.pixelHeight);
    w.F64(r.pixelWidth);
    w.F64(r.angle);
    w.U32((r.vertical ? 1 : 0) | (r.bold ? 2 : 0));
    w.U32(static_cast<std::uint32_t>(r.fontFile.size()));
    w.Raw(r.fontFile.data(), r.fontFile.size());
    w.U32(static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.U32(r.glyphs[i]);
        w.Point({r.origins[i].x, r.origins[i].y});
        // turned may be shorter than glyphs; a glyph without an entry is written as not turned.
        w.bytes.push_back(i < r.turned.size() && r.turned[i] ? 1 : 0);
        w.U16(t.chars[i]);
    }
    w.Point(t.end);
    w.U32(t.options);
    w.Point(t.clip[0]);
    w.Point(t.clip[1]);
    return std::move(w.bytes);
}

bool ReadWmfGlyphComment(const BYTE* data, std::size_t size, WmfGlyphText* out) {
    Reader r(data, size);
    const BYTE* tag = r.Take(4);
    if (!tag || std::memcmp(tag, kTag, 4) != 0) return false;
    WmfGlyphText t;
    t.colour = r.U32();
    t.run.faceIndex = static_cast<int>(r.U32());
    t.run.pixelHeight = r.F64();
    t.run.pixelWidth = r.F64();
    t.run.angle = r.F64();
    const std::uint32_t flags = r.U32();
    t.run.vertical = flags & 1;
    t.run.bold = flags & 2;
    const std::uint32_t path = r.U32();
    if (const BYTE* p = r.Take(path)) t.run.fontFile.assign(reinterpret_cast<const char*>(p), path);
    const std::uint32_t n = r.U32();
    // Tests the room for all glyphs before the loop, so a false count fails here instead of
    // growing the vectors; 1000 glyphs need 23000 bytes.
    if (!r.Has(static_cast<std::size_t>(n) * kPerGlyph)) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
        t.run.glyphs.push_back(r.U32());
        const PointF o = r.Point();
        t.run.origins.push_back({o.x, o.y});
        // Take gives null here after an origin that is not finite, although the bytes were counted
        // above.
        const BYTE* turned = r.Take(1);
        t.run.turned.push_back(turned && *turned != 0);
        t.chars.push_back(static_cast<char16_t>(r.U16()));
    }
    t.end = r.Point();
    t.options = r.U32() & ETO_CLIPPED;
    t.clip[0] = r.Point();
    t.clip[1] = r.Point();
    // Failed reads are judged here once, since they gave 0 and let the parse run on. A width of 0
    // passes, a height of 0 does not, and *out stays untouched on failure.
    if (!r.ok || n == 0 || !(t.run.pixelHeight > 0) || t.run.pixelWidth < 0) return false;
    *out = std::move(t);
    return true;
}

}  // namespace platform::gdi
