// The bytes of an .emf file. Writing turns each mark of a metafile into the records that
// draw it again (a cosmetic pen and a polyline, a brush and a filled path, a region fill,
// a DIB stretch, a pixel, a text), in the reference device's pixels with no mapping. Reading
// plays the records on a metafile DC of the file's reference device, so a file of any
// program keeps its mapping modes; unknown records are skipped, and every length is
// checked against the bytes of its record.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_marks.h"
#include "platform/gdi/record_checks.h"
#include "platform/text/text.h"

namespace platform::gdi {
namespace {

enum : DWORD {
    kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5, kPolylineTo = 6,
    kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExt = 9, kSetWindowOrg = 10,
    kSetViewportExt = 11, kSetViewportOrg = 12, kSetBrushOrg = 13, kEof = 14,
    kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18, kSetPolyFillMode = 19, kSetRop2 = 20,
    kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kMoveTo = 27, kExcludeClipRect = 29,
    kIntersectClipRect = 30, kSaveDc = 33,
    kRestoreDc = 34, kSetWorldTransform = 35, kModifyWorldTransform = 36, kSelectObject = 37,
    kCreatePen = 38, kCreateBrush = 39, kDeleteObject = 40, kEllipse = 42, kRectangle = 43,
    kRoundRect = 44, kArc = 45, kChord = 46, kPie = 47, kLineTo = 54, kBeginPath = 59,
    kEndPath = 60, kCloseFigure = 61, kFillPath = 62, kStrokeAndFillPath = 63,
    kStrokePath = 64, kComment = 70, kFillRgn = 71, kExtSelectClipRgn = 75,
    kStretchDiBits = 81, kExtCreateFont = 82, kExtTextOutA = 83, kExtTextOutW = 84, kPolyBezier16 = 85,
    kPolygon16 = 86, kPolyline16 = 87, kPolyBezierTo16 = 88, kPolylineTo16 = 89,
    kPolyPolyline16 = 90, kPolyPolygon16 = 91, kExtCreatePen = 95,
};
constexpr DWORD kStock = 0x80000000;
// Fill outlines are written in 1/4096 of a pixel under a world transform (pixels out to
// half a million either way).
constexpr double kSubPixel = 4096;

std::int32_t SubPixel(double v) {
    return static_cast<std::int32_t>(std::lround(std::clamp(v * kSubPixel, -2147483520.0, 2147483520.0)));
}
// Our own comment: a glyph run as the drawing layer placed it. Before a text record it is
// that text's exact picture, and our reader draws it in the record's place.
constexpr char kGlyphTag[4] = {'V', 't', 'G', 'l'};
// Our own comment before the paths a fill of pieces is written as, with their count: our
// reader takes them for the one fill they were.
constexpr char kPiecesTag[4] = {'V', 't', 'P', 'c'};
// The most pieces a fill is written as, each a path of its own; a fill of more is one path.
// A wide line of a drawing has far fewer, and a fill of each dash of a long line under a
// pen far wider than its dashes (one such line makes up to 2^19 pieces) stays bounded.
constexpr std::size_t kMostPieces = std::size_t{1} << 14;
// The font of a text record: EMR_EXTCREATEFONTINDIRECTW's LogFontPanose, in bytes.
constexpr std::size_t kLogFontPanose = 320;
constexpr int kRgnCopy = 5;

class Out {
public:
    void U32(std::uint32_t v) {
        const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
        bytes.append(b, 4);
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void F64(double d) {
        std::uint64_t v;
        std::memcpy(&v, &d, 8);
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }
    void Raw(const void* p, std::size_t n) { bytes.append(static_cast<const char*>(p), n); }
    void Utf16(const std::u16string& text) {
        for (char16_t c : text) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
    }
    void Rect(const RECT& r) {
        I32(r.left);
        I32(r.top);
        I32(r.right);
        I32(r.bottom);
    }
    void Pad() {
        while (bytes.size() % 4) bytes.push_back('\0');
    }
    // Starts a record; End fills in its size.
    std::size_t Begin(DWORD type) {
        const std::size_t at = bytes.size();
        U32(type);
        U32(0);
        ++records;
        return at;
    }
    void End(std::size_t at) {
        Pad();
        const auto size = static_cast<std::uint32_t>(bytes.size() - at);
        for (int i = 0; i < 4; ++i) bytes[at + 4 + i] = static_cast<char>(size >> (8 * i));
    }
    void Record(DWORD type, std::initializer_list<std::int32_t> values) {
        const std::size_t at = Begin(type);
        for (std::int32_t v : values) I32(v);
        End(at);
    }
    std::string bytes;
    DWORD records = 0;
};

void RegionData(Out& out, const Region& region) {
    const auto rects = region.Rects();
    out.U32(32);
    out.U32(RDH_RECTANGLES);
    out.U32(static_cast<DWORD>(rects.size()));
    out.U32(static_cast<DWORD>(rects.size() * 16));
    out.Rect(region.Box());
    for (const RECT& r : rects) out.Rect(r);
}

DWORD RegionDataSize(const Region& region) { return 32 + 16 * static_cast<DWORD>(region.Rects().size()); }

// A place or a distance in pixels as a record's 32-bit number.
std::int32_t Pixels(double v) {
    return static_cast<std::int32_t>(std::lround(std::clamp(std::isnan(v) ? 0.0 : v, -1073741824.0, 1073741824.0)));
}

// The positions of a text's characters along its baseline from the first glyph's origin,
// rounded, and the pen's place after the last: a text record's spacing. Positions are held
// to 2^30 pixels either way and their differences taken in 64 bits (two of them can lie
// 2^31 apart); the origins a metafile keeps lie within 2^28, so that the spacing read back
// adds up to the same positions and is written again as it was.
std::vector<std::int32_t> TextSpacing(const GlyphRun& run, PointF end) {
    const double a = run.angle * 3.14159265358979323846 / 180;
    const double ux = std::cos(a), uy = -std::sin(a);
    const platform::fonts::GlyphPoint o = run.origins[0];
    auto along = [&](double x, double y) -> std::int64_t { return Pixels((x - o.x) * ux + (y - o.y) * uy); };
    std::vector<std::int32_t> dx(run.origins.size());
    for (std::size_t i = 0; i < dx.size(); ++i) {
        const std::int64_t next = i + 1 < dx.size() ? along(run.origins[i + 1].x, run.origins[i + 1].y) : along(end.x, end.y);
        dx[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(next - along(run.origins[i].x, run.origins[i].y),
                                                                    INT32_MIN, INT32_MAX));
    }
    return dx;
}

// Records the state every mark sets for itself, so that marks stay independent.
class MarkWriter {
public:
    MarkWriter(Out& out, const RefMetrics& ref) : out_(out), ref_(ref) {}

    void Write(const Mark& mark) {
        // Pieces that all turn the same way under the winding rule (a wide line's) are
        // their union: each is written as a fill mark of its own, so that readers which
        // fill paths by the alternate rule whatever the mode leave no holes where they
        // overlap (and the file reads back to the marks it writes).
        if (const auto* fill = std::get_if<FillMark>(&mark.what); fill && Union(*fill)) {
            Clip(mark.clip);
            Pieces(*fill, mark.clip ? &*mark.clip : nullptr);
            return;
        }
        Clip(mark.clip);
        std::visit([&](const auto& k) { Put(k, mark.box); }, mark.what);
    }

private:
    void Clip(const std::optional<Region>& clip) {
        if (!clip && !clipped_) return;
        const std::size_t at = out_.Begin(kExtSelectClipRgn);
        if (clip) {
            out_.U32(RegionDataSize(*clip));
            out_.U32(kRgnCopy);
            RegionData(out_, *clip);
        } else {
            out_.U32(0);
            out_.U32(kRgnCopy);
        }
        out_.End(at);
        clipped_ = clip.has_value();
    }

    void Brush(const Ink& ink) {
        out_.Record(kSetRop2, {ink.rop2});
        out_.Record(kSetBrushOrg, {ink.origin.x, ink.origin.y});
        out_.Record(kSetBkMode, {ink.opaqueBackground ? OPAQUE : TRANSPARENT});
        out_.Record(kSetBkColor, {static_cast<std::int32_t>(ink.background)});
        // A pattern brush keeps its colour only: its tile is not written.
        const bool hatched = ink.hatch >= 0 && !ink.pattern;
        out_.Record(kCreateBrush, {1, static_cast<std::int32_t>(hatched ? BS_HATCHED : BS_SOLID),
                                   static_cast<std::int32_t>(ink.colour), hatched ? ink.hatch : 0});
        out_.Record(kSelectObject, {1});
    }
    void DropBrush() {
        out_.Record(kSelectObject, {static_cast<std::int32_t>(kStock | NULL_BRUSH)});
        out_.Record(kDeleteObject, {1});
    }

    void Put(const StrokeMark& k, const RECT& box) {
        out_.Record(kSetRop2, {k.ink.rop2});
        out_.Record(kSetBkMode, {TRANSPARENT});
        const std::size_t at = out_.Begin(kExtCreatePen);
        const DWORD entries = static_cast<DWORD>(k.style.dashes.size());
        out_.U32(1);
        out_.U32(0);
        out_.U32(0);
        out_.U32(0);
        out_.U32(0);
        out_.U32(PS_COSMETIC | (entries ? PS_USERSTYLE : PS_SOLID));
        out_.U32(1);
        out_.U32(BS_SOLID);
        out_.U32(k.ink.colour);
        out_.U32(0);
        out_.U32(entries);
        for (int d : k.style.dashes) out_.U32(static_cast<DWORD>(d));
        out_.End(at);
        out_.Record(kSelectObject, {1});
        const std::size_t line = out_.Begin(kPolyline);
        out_.Rect(box);
        out_.U32(static_cast<DWORD>(k.points.size()));
        for (const POINT& p : k.points) {
            out_.I32(p.x);
            out_.I32(p.y);
        }
        out_.End(line);
        out_.Record(kSelectObject, {static_cast<std::int32_t>(kStock | NULL_PEN)});
        out_.Record(kDeleteObject, {1});
    }

    void Put(const FillMark& k, const RECT& box) {
        Brush(k.ink);
        out_.Record(kSetPolyFillMode, {k.fillMode});
        Transform(1 / kSubPixel);
        Path(k.contours, box);
        Transform(1);
        DropBrush();
    }

    // A fill of pieces: each a path of its own under one brush, after our comment.
    void Pieces(const FillMark& k, const Region* clip) {
        Brush(k.ink);
        out_.Record(kSetPolyFillMode, {k.fillMode});
        Transform(1 / kSubPixel);
        const std::size_t at = out_.Begin(kComment);
        out_.U32(8);
        out_.Raw(kPiecesTag, 4);
        out_.U32(static_cast<DWORD>(k.contours.size()));
        out_.End(at);
        std::vector<std::vector<PointF>> one(1);
        for (const auto& c : k.contours) {
            one[0] = c;
            Path(one, FillBox(one, clip));
        }
        Transform(1);
        DropBrush();
    }

    // The contours as a filled path, one polyline a contour: inside a path its points stay
    // unrounded.
    void Path(const std::vector<std::vector<PointF>>& contours, const RECT& box) {
        out_.Record(kBeginPath, {});
        for (const auto& c : contours) {
            if (c.empty()) continue;
            const std::size_t at = out_.Begin(kPolyline);
            out_.Rect(box);
            out_.U32(static_cast<DWORD>(std::max<std::size_t>(c.size(), 2)));
            for (std::size_t i = 0; i < std::max<std::size_t>(c.size(), 2); ++i) {
                const PointF& p = c[std::min(i, c.size() - 1)];
                out_.I32(SubPixel(p.x));
                out_.I32(SubPixel(p.y));
            }
            out_.End(at);
            out_.Record(kCloseFigure, {});
        }
        out_.Record(kEndPath, {});
        const std::size_t fill = out_.Begin(kFillPath);
        out_.Rect(box);
        out_.End(fill);
    }

    // The turn of a contour as the file holds it, to 1/4096 of a pixel: a contour whose
    // turn that rounding loses or flips is then judged alike when the file is read back
    // and written again (judged on the unrounded points, a path of one fill came back
    // written as seventy).
    static double Turn(const std::vector<PointF>& c) {
        double area = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const PointF& a = c[i];
            const PointF& b = c[(i + 1) % c.size()];
            area += double(SubPixel(a.x)) * SubPixel(b.y) - double(SubPixel(b.x)) * SubPixel(a.y);
        }
        return area;
    }
    static bool Union(const FillMark& k) {
        if (k.fillMode != WINDING || k.ink.rop2 != R2_COPYPEN || k.contours.size() < 2 ||
            k.contours.size() > kMostPieces)
            return false;
        int sign = 0;
        for (const auto& c : k.contours) {
            const double t = Turn(c);
            if (t == 0) continue;
            const int s = t > 0 ? 1 : -1;
            if (sign && s != sign) return false;
            sign = s;
        }
        return true;
    }

    void Transform(double scale) {
        const std::size_t at = out_.Begin(kSetWorldTransform);
        for (float f : {float(scale), 0.0f, 0.0f, float(scale), 0.0f, 0.0f}) out_.F32(f);
        out_.End(at);
    }

    void Put(const RegionMark& k, const RECT& box) {
        Brush(k.ink);
        const std::size_t at = out_.Begin(kFillRgn);
        out_.Rect(box);
        out_.U32(RegionDataSize(k.region));
        out_.U32(1);
        RegionData(out_, k.region);
        out_.End(at);
        DropBrush();
    }

    void Put(const ImageMark& k, const RECT& box) {
        Brush(k.pattern);
        out_.Record(kSetRop2, {R2_COPYPEN});
        const Surface& s = *k.source;
        const DWORD palette = s.Indexed() ? static_cast<DWORD>(s.Palette().size()) : 0;
        const DWORD bmi = 40 + 4 * palette;
        const DWORD bits = static_cast<DWORD>(s.ByteSize());
        const std::size_t at = out_.Begin(kStretchDiBits);
        // The whole source over the destination, as the mark keeps it.
        const RECT to = k.Destination();
        out_.Rect(box);
        out_.I32(to.left);
        out_.I32(to.top);
        out_.I32(0);
        out_.I32(0);
        out_.I32(s.Width());
        out_.I32(s.Height());
        out_.U32(80);
        out_.U32(bmi);
        out_.U32(80 + bmi);
        out_.U32(bits);
        out_.U32(DIB_RGB_COLORS);
        // Blends and colour keys are written as plain copies.
        out_.U32(k.blit.kind == BlitKind::Rop3 ? k.blit.rop : SRCCOPY);
        out_.I32(to.right - to.left);
        out_.I32(to.bottom - to.top);
        out_.U32(40);
        out_.I32(s.Width());
        out_.I32(s.TopDown() ? -s.Height() : s.Height());
        out_.U32(1 | (static_cast<DWORD>(s.BitsPerPixel()) << 16));
        out_.U32(BI_RGB);
        out_.U32(bits);
        out_.U32(0);
        out_.U32(0);
        out_.U32(palette);
        out_.U32(0);
        for (const RGBQUAD& q : s.Palette()) out_.Raw(&q, 4);
        out_.Raw(s.Bits(), bits);
        out_.End(at);
        DropBrush();
    }

    // A run with its characters is a text record other readers draw, with its font and
    // spacing; our glyph comment just before it keeps the exact picture for our reader.
    void Put(const GlyphMark& k, const RECT& box) {
        const bool text = k.text && !k.run.glyphs.empty() && k.text->chars.size() == k.run.glyphs.size() &&
                          k.run.origins.size() == k.run.glyphs.size();
        if (!text) {
            GlyphComment(k);
            return;
        }
        out_.Record(kSetTextColor, {static_cast<std::int32_t>(k.colour)});
        out_.Record(kSetTextAlign, {TA_BASELINE});
        out_.Record(kSetBkMode, {TRANSPARENT});
        Font(k.run, *k.text);
        out_.Record(kSelectObject, {1});
        GlyphComment(k);
        TextRecord(k.run, *k.text, box);
        out_.Record(kSelectObject, {static_cast<std::int32_t>(kStock | SYSTEM_FONT)});
        out_.Record(kDeleteObject, {1});
    }

    // EMR_EXTCREATEFONTINDIRECTW of object 1: the selected font at the run's size and turn.
    void Font(const GlyphRun& run, const RunText& t) {
        const std::size_t at = out_.Begin(kExtCreateFont);
        out_.U32(1);
        const LOGFONTA& f = t.font;
        const std::int32_t escapement = Pixels(std::fmod(run.angle * 10, 3600.0));
        out_.I32(-std::max(1, Pixels(run.pixelHeight)));
        out_.I32(t.widthPerEm > 0 && run.pixelWidth > 0 ? std::max(1, Pixels(t.widthPerEm * run.pixelWidth)) : 0);
        out_.I32(escapement);
        out_.I32(escapement);
        out_.I32(f.lfWeight);
        const BYTE bytes[8] = {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                               f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily};
        out_.Raw(bytes, 8);
        std::u16string face = platform::text::ToUtf16(std::string_view(f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE)));
        face.resize(LF_FACESIZE - 1);
        face.push_back(u'\0');
        out_.Utf16(face);
        // Full name, style, version, sizes, vendor, culture and PANOSE: none.
        out_.bytes.append(kLogFontPanose - 92, '\0');
        out_.End(at);
    }

    // EMR_EXTTEXTOUTW: the characters from the first glyph's origin on the baseline.
    void TextRecord(const GlyphRun& run, const RunText& t, const RECT& box) {
        const std::size_t at = out_.Begin(kExtTextOutW);
        out_.Rect(RECT{box.left, box.top, box.right - 1, box.bottom - 1});
        out_.U32(GM_COMPATIBLE);
        out_.F32(static_cast<float>(100.0 * ref_.millimetres.cx / std::max(1, ref_.pixels.cx)));
        out_.F32(static_cast<float>(100.0 * ref_.millimetres.cy / std::max(1, ref_.pixels.cy)));
        const auto chars = static_cast<DWORD>(t.chars.size());
        const DWORD offString = 76, offDx = offString + (2 * chars + 3) / 4 * 4;
        out_.I32(Pixels(run.origins[0].x));
        out_.I32(Pixels(run.origins[0].y));
        out_.U32(chars);
        out_.U32(offString);
        const bool clipped = t.options & ETO_CLIPPED;
        out_.U32(clipped ? static_cast<std::uint32_t>(ETO_CLIPPED) : 0u);
        out_.Rect(clipped ? t.clipRect : RECT{0, 0, -1, -1});
        out_.U32(offDx);
        out_.Utf16(t.chars);
        out_.Pad();
        for (std::int32_t d : TextSpacing(run, t.end)) out_.I32(d);
        out_.End(at);
    }

    void GlyphComment(const GlyphMark& k) {
        const GlyphRun& r = k.run;
        const std::size_t at = out_.Begin(kComment);
        const std::size_t sizeAt = out_.bytes.size();
        out_.U32(0);
        out_.Raw(kGlyphTag, 4);
        out_.U32(k.colour);
        out_.U32(static_cast<DWORD>(r.faceIndex));
        out_.F64(r.pixelHeight);
        out_.F64(r.pixelWidth);
        out_.F64(r.angle);
        out_.U32((r.vertical ? 1 : 0) | (r.bold ? 2 : 0));
        out_.U32(static_cast<DWORD>(r.fontFile.size()));
        out_.Raw(r.fontFile.data(), r.fontFile.size());
        out_.U32(static_cast<DWORD>(r.glyphs.size()));
        for (std::size_t i = 0; i < r.glyphs.size(); ++i) {
            out_.U32(r.glyphs[i]);
            const platform::fonts::GlyphPoint o = i < r.origins.size() ? r.origins[i] : platform::fonts::GlyphPoint{0, 0};
            out_.F64(o.x);
            out_.F64(o.y);
            out_.U32(i < r.turned.size() && r.turned[i] ? 1 : 0);
        }
        const auto size = static_cast<std::uint32_t>(out_.bytes.size() - sizeAt - 4);
        for (int i = 0; i < 4; ++i) out_.bytes[sizeAt + i] = static_cast<char>(size >> (8 * i));
        out_.End(at);
    }

    void Put(const PixelMark& k, const RECT&) {
        out_.Record(kSetRop2, {k.rop2});
        out_.Record(kSetPixelV, {k.x, k.y, static_cast<std::int32_t>(k.colour)});
    }

    Out& out_;
    const RefMetrics& ref_;
    bool clipped_ = false;
};

std::string WriteFile(const EnhMetafile& emf) {
    Out out;
    std::u16string description;
    if (!emf.description.empty()) description = platform::text::ToUtf16(emf.description);
    const std::size_t header = out.Begin(EMR_HEADER);
    out.Rect(emf.bounds);
    out.Rect(emf.frame);
    out.U32(ENHMETA_SIGNATURE);
    out.U32(0x10000);
    out.U32(0);  // bytes, records and handles: filled in at the end
    out.U32(0);
    out.U32(2);
    out.U32(static_cast<DWORD>(description.size()));
    out.U32(description.empty() ? 0 : 88);
    out.U32(0);
    out.I32(emf.ref.pixels.cx);
    out.I32(emf.ref.pixels.cy);
    out.I32(emf.ref.millimetres.cx);
    out.I32(emf.ref.millimetres.cy);
    out.Utf16(description);
    out.End(header);
    out.Record(kSetBkMode, {TRANSPARENT});
    MarkWriter writer(out, emf.ref);
    for (const Mark& mark : *emf.marks) writer.Write(mark);
    out.Record(kEof, {0, 16, 20});
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(48, static_cast<std::uint32_t>(out.bytes.size()));
    put(52, out.records);
    return std::move(out.bytes);
}

// Bounded reads of one record's bytes.
class In {
public:
    In(const BYTE* p, std::size_t n) : p_(p), n_(n) {}
    std::size_t Size() const { return n_; }
    bool Has(std::size_t at, std::size_t n) const { return at <= n_ && n <= n_ - at; }
    std::uint32_t U32(std::size_t at) const {
        if (!Has(at, 4)) return 0;
        return p_[at] | (p_[at + 1] << 8) | (p_[at + 2] << 16) | (std::uint32_t(p_[at + 3]) << 24);
    }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::int16_t I16(std::size_t at) const {
        if (!Has(at, 2)) return 0;
        return static_cast<std::int16_t>(p_[at] | (p_[at + 1] << 8));
    }
    float F32(std::size_t at) const {
        const std::uint32_t v = U32(at);
        float f;
        std::memcpy(&f, &v, 4);
        return std::isfinite(f) ? f : 0.0f;
    }
    double F64(std::size_t at) const {
        const std::uint64_t v = U32(at) | (std::uint64_t(U32(at + 4)) << 32);
        double d;
        std::memcpy(&d, &v, 8);
        return std::isfinite(d) ? d : 0.0;
    }
    const BYTE* At(std::size_t at) const { return p_ + at; }
    // n characters of UTF-16LE; none when the record is shorter.
    std::u16string Utf16(std::size_t at, std::size_t n) const {
        if (n > n_ / 2 || !Has(at, 2 * n)) return {};
        std::u16string text(n, u'\0');
        for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char16_t>(p_[at + 2 * i] | (p_[at + 2 * i + 1] << 8));
        return text;
    }

private:
    const BYTE* p_;
    std::size_t n_;
};

// Plays the records of a file on a metafile DC.
class Player {
public:
    Player(HDC dc, std::size_t handles) : dc_(dc), objects_(handles) {}
    ~Player() {
        for (HGDIOBJ h : objects_)
            if (h) DeleteObject(h);
    }
    // False at the end of the file.
    bool Play(DWORD type, const In& r);
    // Draws a glyph run still waiting for its text record, and the pieces of a fill read.
    void Finish();

private:
    HGDIOBJ Object(DWORD index) const {
        if (index & kStock) return GetStockObject(static_cast<int>(index & ~kStock));
        return index < objects_.size() ? objects_[index] : nullptr;
    }
    void Keep(DWORD index, HGDIOBJ h) {
        if (index == 0 || index >= objects_.size() || !h) {
            if (h) DeleteObject(h);
            return;
        }
        if (objects_[index]) DeleteObject(objects_[index]);
        objects_[index] = h;
    }
    // count points from offset at, 32-bit or 16-bit each; empty when they overrun.
    std::vector<POINT> Points(const In& r, std::size_t at, DWORD count, bool small) const {
        const std::size_t each = small ? 4 : 8;
        if (!r.Has(at, static_cast<std::size_t>(count) * each)) return {};
        std::vector<POINT> pts(count);
        for (DWORD i = 0; i < count; ++i) {
            const std::size_t o = at + i * each;
            pts[i] = small ? POINT{r.I16(o), r.I16(o + 2)} : POINT{r.I32(o), r.I32(o + 4)};
        }
        return pts;
    }
    void Poly(DWORD type, const In& r, bool small);
    void PolyPoly(DWORD type, const In& r, bool small);
    void Text(const In& r, bool wide);
    void Glyphs(const In& r);
    void OwnText(const In& r);
    // Draws a glyph run still waiting for its text record.
    void FinishRun();
    void FillPiece();
    void FinishPieces();
    void Bits(const In& r);
    HRGN RegionAt(const In& r, std::size_t at, DWORD size) const {
        if (size < 32 || !r.Has(at, size)) return nullptr;
        const DWORD count = r.U32(at + 8);
        if (count > (size - 32) / 16) return nullptr;
        return ExtCreateRegion(nullptr, size, reinterpret_cast<const RGNDATA*>(r.At(at)));
    }

    HDC dc_;
    std::vector<HGDIOBJ> objects_;
    // Our glyph comment, drawn with the text record that follows it (or alone).
    struct Run {
        GlyphRun run;
        COLORREF colour;
    };
    std::optional<Run> pending_;
    // The paths of a fill of pieces after our comment, gathered into the one fill they
    // are: the pieces still to come, and the contours so far.
    struct Pieces {
        DWORD left;
        std::vector<std::vector<PointF>> contours;
    };
    std::optional<Pieces> pieces_;
};

void Player::Poly(DWORD type, const In& r, bool small) {
    const DWORD count = r.U32(24);
    const auto pts = Points(r, 28, count, small);
    if (pts.empty()) return;
    const int n = static_cast<int>(pts.size());
    switch (type) {
        case kPolyBezier: case kPolyBezier16: PolyBezier(dc_, pts.data(), count); break;
        case kPolygon: case kPolygon16: Polygon(dc_, pts.data(), n); break;
        case kPolyline: case kPolyline16: Polyline(dc_, pts.data(), n); break;
        case kPolyBezierTo: case kPolyBezierTo16: PolyBezierTo(dc_, pts.data(), count); break;
        default: PolylineTo(dc_, pts.data(), count); break;
    }
}

void Player::PolyPoly(DWORD type, const In& r, bool small) {
    const DWORD figures = r.U32(24), total = r.U32(28);
    if (!r.Has(32, static_cast<std::size_t>(figures) * 4)) return;
    std::vector<DWORD> counts(figures);
    std::size_t sum = 0;
    for (DWORD i = 0; i < figures; ++i) sum += counts[i] = r.U32(32 + 4 * i);
    if (sum != total) return;
    const auto pts = Points(r, 32 + 4 * static_cast<std::size_t>(figures), total, small);
    if (pts.empty()) return;
    if (type == kPolyPolyline || type == kPolyPolyline16) {
        PolyPolyline(dc_, pts.data(), counts.data(), figures);
    } else {
        std::vector<INT> ints(counts.begin(), counts.end());
        PolyPolygon(dc_, pts.data(), ints.data(), static_cast<int>(figures));
    }
}

// EMR_EXTTEXTOUTA and W: bounds, graphics mode, scales, then an EMRTEXT.
void Player::Text(const In& r, bool wide) {
    const std::size_t t = 36;
    const POINT ref{r.I32(t), r.I32(t + 4)};
    const DWORD chars = r.U32(t + 8), offString = r.U32(t + 12), options = r.U32(t + 16);
    const RECT rect{r.I32(t + 20), r.I32(t + 24), r.I32(t + 28), r.I32(t + 32)};
    const DWORD offDx = r.U32(t + 36);
    if (!r.Has(offString, static_cast<std::size_t>(chars) * (wide ? 2 : 1))) return;
    std::vector<INT> dx;
    if (offDx && r.Has(offDx, static_cast<std::size_t>(chars) * 4))
        for (DWORD i = 0; i < chars; ++i) dx.push_back(r.I32(offDx + 4 * i));
    const UINT kept = options & (ETO_OPAQUE | ETO_CLIPPED);
    if (!wide) {
        ExtTextOutA(dc_, ref.x, ref.y, kept, &rect, reinterpret_cast<const char*>(r.At(offString)),
                    chars, dx.empty() ? nullptr : dx.data());
        return;
    }
    const std::u16string text = r.Utf16(offString, chars);
    ExtTextOutW(dc_, ref.x, ref.y, kept, &rect, text.data(), chars, dx.empty() ? nullptr : dx.data());
}

// Our glyph comment: the run goes to the metafile's device as it was recorded, once the
// next record shows whether it is a text's.
void Player::Glyphs(const In& r) {
    GlyphRun run;
    std::size_t at = 16;
    const COLORREF colour = r.U32(at);
    run.faceIndex = static_cast<int>(r.U32(at + 4));
    run.pixelHeight = r.F64(at + 8);
    run.pixelWidth = r.F64(at + 16);
    run.angle = r.F64(at + 24);
    const DWORD flags = r.U32(at + 32);
    run.vertical = flags & 1;
    run.bold = flags & 2;
    const DWORD nameLength = r.U32(at + 36);
    at += 40;
    if (!r.Has(at, nameLength)) return;
    run.fontFile.assign(reinterpret_cast<const char*>(r.At(at)), nameLength);
    at += nameLength;
    const DWORD count = r.U32(at);
    at += 4;
    if (!r.Has(at, static_cast<std::size_t>(count) * 24)) return;
    for (DWORD i = 0; i < count; ++i, at += 24) {
        run.glyphs.push_back(r.U32(at));
        run.origins.push_back({r.F64(at + 4), r.F64(at + 12)});
        run.turned.push_back(r.U32(at + 20) != 0);
    }
    if (run.pixelHeight <= 0) return;
    // Held to the largest metafile, so that no glyph is rendered larger.
    run.pixelHeight = std::min(run.pixelHeight, double(1 << 14));
    run.pixelWidth = std::clamp(run.pixelWidth, -double(1 << 14), double(1 << 14));
    pending_ = Run{std::move(run), colour};
}

// A piece's path, filled: its contours join the fill's.
void Player::FillPiece() {
    Dc* dc = LookupDc(dc_);
    if (dc && dc->path.done) {
        auto figures = dc->path.Figures();
        pieces_->contours.insert(pieces_->contours.end(), std::make_move_iterator(figures.begin()),
                                 std::make_move_iterator(figures.end()));
        dc->path.Clear();
    }
    if (--pieces_->left == 0) FinishPieces();
}

// The fill of the pieces, as FillPath fills each.
void Player::FinishPieces() {
    Pieces p = std::move(*pieces_);
    pieces_.reset();
    Dc* dc = LookupDc(dc_);
    Ink ink;
    if (!p.contours.empty() && dc && dc->device && dc->BrushInk(&ink))
        dc->device->Fill(p.contours, dc->state.fillMode, ink, dc->Clip());
}

void Player::Finish() {
    if (pieces_) FinishPieces();
    FinishRun();
}

void Player::FinishRun() {
    if (!pending_) return;
    Dc* dc = LookupDc(dc_);
    if (dc && dc->device) dc->device->Glyphs(pending_->run, pending_->colour, dc->Clip());
    pending_.reset();
}

// The text record after our glyph comment: the comment's run is its picture, and the
// record gives its characters, so that the text is written again when the metafile is.
void Player::OwnText(const In& r) {
    Dc* dc = LookupDc(dc_);
    const std::size_t t = 36;
    const DWORD chars = r.U32(t + 8), offString = r.U32(t + 12), options = r.U32(t + 16), offDx = r.U32(t + 36);
    const Run run = std::move(*pending_);
    pending_.reset();
    if (!dc || !dc->device) return;
    const GlyphRun& g = run.run;
    if (!dc->state.font || chars != g.glyphs.size() || chars != g.origins.size() || chars == 0 ||
        !r.Has(offString, 2ull * chars) || !r.Has(offDx, 4ull * chars)) {
        dc->device->Glyphs(g, run.colour, dc->Clip());
        return;
    }
    // The spacing runs along the run's baseline from its first glyph.
    double advance = 0;
    for (DWORD i = 0; i < chars; ++i) advance += r.I32(offDx + 4 * i);
    advance *= dc->ScaleX();
    const double a = g.angle * 3.14159265358979323846 / 180;
    RunText text = TextOfRun(r.Utf16(offString, chars), dc->state.font->logfont, dc->ScaleX(), g.pixelWidth,
                             {g.origins[0].x + std::cos(a) * advance, g.origins[0].y - std::sin(a) * advance});
    if (options & ETO_CLIPPED)
        ClipTextTo(text, dc->ToDevicePoint(r.I32(t + 20), r.I32(t + 24)), dc->ToDevicePoint(r.I32(t + 28), r.I32(t + 32)));
    dc->device->Text(g, text, run.colour, dc->Clip());
}

bool SourceInside(std::int64_t width, std::int64_t height, std::int64_t x, std::int64_t y, std::int64_t w,
                  std::int64_t h) {
    height = std::abs(height);
    return std::abs(w) <= width && std::abs(h) <= height && std::abs(x) <= width && std::abs(y) <= height;
}

void Player::Bits(const In& r) {
    const DWORD offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
    if (cbBmi < 40 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return;
    BITMAPINFOHEADER h;
    std::memcpy(&h, r.At(offBmi), sizeof h);
    if (h.biWidth <= 0 || h.biWidth > kMostMetafilePixels || h.biHeight == 0 ||
        std::abs(std::int64_t(h.biHeight)) > kMostMetafilePixels || h.biPlanes != 1)
        return;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return;
    const std::uint64_t need = static_cast<std::uint64_t>(Surface::StrideOf(h.biWidth, bpp)) *
                               static_cast<std::uint64_t>(std::abs(h.biHeight));
    if (need > cbBits) return;
    // The source lies within the bitmap, and the placement is stretched to its size while
    // it is recorded: both are bounded.
    if (!SourceInside(h.biWidth, h.biHeight, r.I32(32), r.I32(36), r.I32(40), r.I32(44))) return;
    if (std::abs(std::int64_t(r.I32(72))) * std::abs(std::int64_t(r.I32(76))) > 1 << 26) return;
    const DWORD colours = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << bpp) : 0;
    const std::uint64_t masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
    if (static_cast<std::uint64_t>(h.biSize) + masks + 4ull * colours > cbBmi || h.biSize < 40) return;
    // The info is copied so that it is aligned and complete.
    std::vector<std::uint32_t> info((cbBmi + 3) / 4 + 1);
    std::memcpy(info.data(), r.At(offBmi), cbBmi);
    StretchDIBits(dc_, r.I32(24), r.I32(28), r.I32(72), r.I32(76), r.I32(32), r.I32(36), r.I32(40),
                  r.I32(44), r.At(offBits), reinterpret_cast<const BITMAPINFO*>(info.data()),
                  r.U32(64) == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS, r.U32(68));
}

bool Player::Play(DWORD type, const In& r) {
    auto i = [&](std::size_t at) { return r.I32(at); };
    if (pending_ && type != kExtTextOutW) FinishRun();
    // The pieces' paths are all the fill has.
    if (pieces_ && type != kBeginPath && type != kPolyline && type != kCloseFigure && type != kEndPath &&
        type != kFillPath)
        FinishPieces();
    switch (type) {
        case kEof: return false;
        case kPolyBezier: case kPolygon: case kPolyline: case kPolyBezierTo: case kPolylineTo:
            Poly(type, r, false);
            break;
        case kPolyBezier16: case kPolygon16: case kPolyline16: case kPolyBezierTo16:
        case kPolylineTo16:
            Poly(type, r, true);
            break;
        case kPolyPolyline: case kPolyPolygon: PolyPoly(type, r, false); break;
        case kPolyPolyline16: case kPolyPolygon16: PolyPoly(type, r, true); break;
        case kSetWindowExt: SetWindowExtEx(dc_, i(8), i(12), nullptr); break;
        case kSetWindowOrg: SetWindowOrgEx(dc_, i(8), i(12), nullptr); break;
        case kSetViewportExt: SetViewportExtEx(dc_, i(8), i(12), nullptr); break;
        case kSetViewportOrg: SetViewportOrgEx(dc_, i(8), i(12), nullptr); break;
        case kSetBrushOrg: SetBrushOrgEx(dc_, i(8), i(12), nullptr); break;
        case kSetPixelV: SetPixelV(dc_, i(8), i(12), r.U32(16)); break;
        case kSetMapMode: SetMapMode(dc_, i(8)); break;
        case kSetBkMode: SetBkMode(dc_, i(8)); break;
        case kSetPolyFillMode: SetPolyFillMode(dc_, i(8)); break;
        case kSetRop2: SetROP2(dc_, i(8)); break;
        case kSetTextAlign: SetTextAlign(dc_, r.U32(8)); break;
        case kSetTextColor: SetTextColor(dc_, r.U32(8)); break;
        case kSetBkColor: SetBkColor(dc_, r.U32(8)); break;
        case kMoveTo: MoveToEx(dc_, i(8), i(12), nullptr); break;
        case kExcludeClipRect: ExcludeClipRect(dc_, i(8), i(12), i(16), i(20)); break;
        case kIntersectClipRect: IntersectClipRect(dc_, i(8), i(12), i(16), i(20)); break;
        case kSaveDc: SaveDC(dc_); break;
        case kRestoreDc: RestoreDC(dc_, i(8)); break;
        case kSetWorldTransform:
        case kModifyWorldTransform: {
            const XFORM xf{r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28)};
            SetGraphicsMode(dc_, GM_ADVANCED);
            if (type == kSetWorldTransform)
                SetWorldTransform(dc_, &xf);
            else
                ModifyWorldTransform(dc_, &xf, r.U32(32));
            break;
        }
        case kSelectObject:
            if (HGDIOBJ h = Object(r.U32(8))) SelectObject(dc_, h);
            break;
        case kDeleteObject: {
            const DWORD index = r.U32(8);
            if (index && index < objects_.size() && objects_[index]) {
                DeleteObject(objects_[index]);
                objects_[index] = nullptr;
            }
            break;
        }
        case kCreatePen: {
            const LOGPEN pen{r.U32(12), {i(16), i(20)}, r.U32(24)};
            Keep(r.U32(8), CreatePenIndirect(&pen));
            break;
        }
        case kExtCreatePen: {
            const DWORD entries = r.U32(48);
            if (!r.Has(52, static_cast<std::size_t>(entries) * 4)) break;
            std::vector<DWORD> styles(entries);
            for (DWORD k = 0; k < entries; ++k) styles[k] = r.U32(52 + 4 * k);
            const LOGBRUSH brush{r.U32(36), r.U32(40), r.U32(44)};
            Keep(r.U32(8), ExtCreatePen(r.U32(28), r.U32(32), &brush, entries,
                                        entries ? styles.data() : nullptr));
            break;
        }
        case kCreateBrush: {
            const UINT style = r.U32(12);
            // Pattern brushes come in records of their own; here only solid, hatched, null.
            if (style != BS_SOLID && style != BS_HATCHED && style != BS_NULL) break;
            const LOGBRUSH brush{style, r.U32(16), r.U32(20)};
            Keep(r.U32(8), CreateBrushIndirect(&brush));
            break;
        }
        case kExtCreateFont: {
            if (r.Size() < 12 + sizeof(LOGFONTW)) break;
            LOGFONTW font;
            std::memcpy(&font, r.At(12), sizeof font);
            font.lfFaceName[LF_FACESIZE - 1] = 0;
            Keep(r.U32(8), CreateFontIndirectW(&font));
            break;
        }
        case kEllipse: Ellipse(dc_, i(8), i(12), i(16), i(20)); break;
        case kRectangle: Rectangle(dc_, i(8), i(12), i(16), i(20)); break;
        case kRoundRect: RoundRect(dc_, i(8), i(12), i(16), i(20), i(24), i(28)); break;
        case kArc: Arc(dc_, i(8), i(12), i(16), i(20), i(24), i(28), i(32), i(36)); break;
        case kChord: Chord(dc_, i(8), i(12), i(16), i(20), i(24), i(28), i(32), i(36)); break;
        case kPie: Pie(dc_, i(8), i(12), i(16), i(20), i(24), i(28), i(32), i(36)); break;
        case kLineTo: LineTo(dc_, i(8), i(12)); break;
        case kBeginPath: BeginPath(dc_); break;
        case kEndPath: EndPath(dc_); break;
        case kCloseFigure: CloseFigure(dc_); break;
        case kFillPath:
            if (pieces_)
                FillPiece();
            else
                FillPath(dc_);
            break;
        case kStrokeAndFillPath: StrokeAndFillPath(dc_); break;
        case kStrokePath: StrokePath(dc_); break;
        case kComment:
            if (r.Has(12, 4) && std::memcmp(r.At(12), kGlyphTag, 4) == 0) Glyphs(r);
            if (r.Has(12, 8) && std::memcmp(r.At(12), kPiecesTag, 4) == 0 && r.U32(16) > 0)
                pieces_ = Pieces{r.U32(16), {}};
            break;
        case kFillRgn: {
            const auto brush = static_cast<HBRUSH>(Object(r.U32(28)));
            if (HRGN rgn = RegionAt(r, 32, r.U32(24))) {
                if (brush) FillRgn(dc_, rgn, brush);
                DeleteObject(rgn);
            }
            break;
        }
        case kExtSelectClipRgn: {
            const DWORD size = r.U32(8);
            const int mode = i(12);
            if (size == 0) {
                if (mode == kRgnCopy) SelectClipRgn(dc_, nullptr);
            } else if (HRGN rgn = RegionAt(r, 16, size)) {
                ExtSelectClipRgn(dc_, rgn, mode);
                DeleteObject(rgn);
            }
            break;
        }
        case kStretchDiBits: Bits(r); break;
        case kExtTextOutA: Text(r, false); break;
        case kExtTextOutW:
            if (pending_)
                OwnText(r);
            else
                Text(r, true);
            break;
        default: break;  // records that draw nothing we keep, or that we do not know
    }
    return true;
}

HENHMETAFILE ReadFile(const BYTE* data, std::size_t size) {
    const In file(data, size);
    if (size < 88 || file.U32(0) != EMR_HEADER || file.U32(40) != ENHMETA_SIGNATURE) return nullptr;
    const DWORD headerSize = file.U32(4);
    if (headerSize < 88 || headerSize > size || headerSize % 4) return nullptr;
    RefMetrics ref{{file.I32(72), file.I32(76)}, {file.I32(80), file.I32(84)}, 96};
    if (ref.pixels.cx <= 0 || ref.pixels.cy <= 0 || ref.millimetres.cx <= 0 || ref.millimetres.cy <= 0 ||
        ref.pixels.cx > 1 << 20 || ref.pixels.cy > 1 << 20 ||
        ref.millimetres.cx / ref.pixels.cx >= kMostMillimetresPerPixel ||
        ref.millimetres.cy / ref.pixels.cy >= kMostMillimetresPerPixel)
        ref = {{1920, 1080}, {508, 286}, 96};
    ref.logPixels = std::max(1, static_cast<int>(std::lround(ref.pixels.cx * 25.4 / ref.millimetres.cx)));
    const RECT frame{file.I32(24), file.I32(28), file.I32(32), file.I32(36)};
    std::string description;
    const DWORD chars = file.U32(60), offset = file.U32(64);
    if (chars && offset >= 88 && file.Has(offset, static_cast<std::size_t>(chars) * 2) &&
        offset + 2ull * chars <= headerSize) {
        description = platform::text::Utf16ToCp932(file.Utf16(offset, chars));
    }
    HDC dc = CreateMetafileDc(ref, &frame, std::move(description));
    if (!dc) return nullptr;
    {
        Player player(dc, std::max<std::size_t>(file.U32(56) & 0xFFFF, 1) + 1);
        std::size_t at = headerSize;
        std::vector<std::uint32_t> aligned;
        while (file.Has(at, 8)) {
            const DWORD type = file.U32(at), length = file.U32(at + 4);
            if (length < 8 || length % 4 || !file.Has(at, length)) break;
            // libUEMF checks each record's own sizes, counts and offsets first; one that
            // fails is skipped, as a record we do not know would be.
            aligned.assign(length / 4, 0);
            std::memcpy(aligned.data(), data + at, length);
            const bool safe = type == kEof || EmfRecordSafe(reinterpret_cast<const char*>(aligned.data()));
            if (safe && !player.Play(type, In(data + at, length))) break;
            at += length;
        }
        player.Finish();
    }
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    // The header's bounds are the picture's, as the file gives them.
    const RECT bounds{file.I32(8), file.I32(12), file.I32(16), file.I32(20)};
    if (emf && bounds.right >= bounds.left && bounds.bottom >= bounds.top) LookupMetafile(emf)->bounds = bounds;
    return emf;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

UINT GetEnhMetaFileBits(HENHMETAFILE h, UINT size, BYTE* data) {
    auto emf = LookupMetafile(h);
    if (!emf) return 0;
    const std::string bytes = WriteFile(*emf);
    if (!data) return static_cast<UINT>(bytes.size());
    if (size < bytes.size()) return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    return static_cast<UINT>(bytes.size());
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
    if (!data) return nullptr;
    return ReadFile(data, size);
}
