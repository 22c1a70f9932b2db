// Windows metafiles: the DC that records them, the records written from what it recorded,
// and the calls that copy, play and convert them. A metafile DC keeps the marks of the
// drawing layer as an enhanced one does; closing it writes each mark as 16-bit records
// (a pen and a polyline, a brush and a polygon set, a DIB stretch, a pixel), each mark
// inside its own saved state and clip rectangle. A text is a font and a text record with
// the string in the font's code page, after our comment that keeps its glyphs exactly; a
// glyph run without characters is the spans of its pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/fonts/glyphs.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_marks.h"
#include "platform/gdi/wmf_text.h"

namespace platform::gdi {
namespace {

struct WinMetafile : Object {
    WinMetafile() : Object(OBJ_METAFILE) {}
    std::string bytes;
};

std::shared_ptr<WinMetafile> LookupWinMetafile(HMETAFILE h) {
    return LookupAs<WinMetafile>(reinterpret_cast<HGDIOBJ>(h), OBJ_METAFILE);
}
HMETAFILE RegisterWinMetafile(std::string bytes) {
    auto mf = std::make_shared<WinMetafile>();
    mf->bytes = std::move(bytes);
    return reinterpret_cast<HMETAFILE>(Register(std::move(mf)));
}

// A logical coordinate or length as a record's 16-bit number (no number: 0).
std::int16_t Coord(double v) {
    return static_cast<std::int16_t>(std::lround(std::isnan(v) ? 0.0 : std::clamp(v, -32767.0, 32767.0)));
}

class Records {
public:
    void Word(int v) {
        const auto w = static_cast<std::uint16_t>(v);
        bytes_.push_back(static_cast<char>(w & 0xFF));
        bytes_.push_back(static_cast<char>(w >> 8));
    }
    void Dword(std::uint32_t v) {
        Word(static_cast<int>(v & 0xFFFF));
        Word(static_cast<int>(v >> 16));
    }
    std::size_t Begin(int function) {
        const std::size_t at = bytes_.size();
        Dword(0);
        Word(function);
        return at;
    }
    void End(std::size_t at) {
        const auto words = static_cast<std::uint32_t>((bytes_.size() - at) / 2);
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>(words >> (8 * i));
        maxRecord_ = std::max(maxRecord_, words);
    }
    void Record(int function, std::initializer_list<int> words) {
        const std::size_t at = Begin(function);
        for (int w : words) Word(w);
        End(at);
    }
    void Raw(const void* p, std::size_t n) {
        bytes_.append(static_cast<const char*>(p), n);
        if (n % 2) bytes_.push_back('\0');
    }
    std::string Finish(int objects) {
        Record(0x0000, {});
        std::string out;
        Records head;
        head.Word(1);  // a memory metafile
        head.Word(9);
        head.Word(0x0300);
        head.Dword(static_cast<std::uint32_t>((18 + bytes_.size()) / 2));
        head.Word(objects);
        head.Dword(maxRecord_);
        head.Word(0);
        return head.bytes_ + bytes_;
    }

private:
    std::string bytes_;
    std::uint32_t maxRecord_ = 0;
};

enum : int {
    kSetBkMode = 0x0102, kSetRop2 = 0x0104, kSetPolyFillMode = 0x0106,
    kSetBkColor = 0x0201, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSaveDc = 0x001E,
    kRestoreDc = 0x0127, kIntersectClipRect = 0x0416, kSelectObject = 0x012D, kDeleteObject = 0x01F0,
    kCreatePen = 0x02FA, kCreateBrush = 0x02FC, kPolyline = 0x0325, kPolyPolygon = 0x0538,
    kSetPixel = 0x041F, kStretchDib = 0x0F43, kSetTextColor = 0x0209, kSetTextAlign = 0x012E,
    kCreateFont = 0x02FB, kExtTextOut = 0x0A32,
};


// Device pixels of the metafile DC back to the logical units its records are in.
struct ToLogical {
    double sx = 1, sy = 1, ox = 0, oy = 0;
    std::int16_t X(double x) const { return Coord(ox + x * sx); }
    std::int16_t Y(double y) const { return Coord(oy + y * sy); }
    PointF At(double x, double y) const { return {ox + x * sx, oy + y * sy}; }
};

ToLogical LogicalOf(const WinWindow* w) {
    ToLogical m;
    if (!w || !w->viewportExt.cx || !w->viewportExt.cy) return m;
    m.sx = static_cast<double>(w->windowExt.cx) / w->viewportExt.cx;
    m.sy = static_cast<double>(w->windowExt.cy) / w->viewportExt.cy;
    m.ox = w->windowOrg.x - w->viewportOrg.x * m.sx;
    m.oy = w->windowOrg.y - w->viewportOrg.y * m.sy;
    return m;
}

class MarkWriter {
public:
    MarkWriter(Records& out, const ToLogical& map) : out_(out), map_(map) {}

    void Write(const Mark& mark) {
        const bool clipped = mark.clip.has_value();
        if (clipped) {
            // The clip's box: metafiles of this kind take rectangles.
            const RECT c = mark.clip->Box();
            out_.Record(kSaveDc, {});
            out_.Record(kIntersectClipRect, {map_.Y(c.bottom), map_.X(c.right), map_.Y(c.top), map_.X(c.left)});
        }
        std::visit([&](const auto& k) { Put(k); }, mark.what);
        if (clipped) out_.Record(kRestoreDc, {-1});
    }

private:
    void Colour(COLORREF c) {
        out_.Word(static_cast<int>(c & 0xFFFF));
        out_.Word(static_cast<int>((c >> 16) & 0xFF));
    }
    // Objects 0 (pen) and 1 (brush), selected; Drop deletes both.
    void Objects(int penStyle, COLORREF penColour, UINT brushStyle, COLORREF brushColour, int hatch) {
        std::size_t at = out_.Begin(kCreatePen);
        out_.Word(penStyle);
        out_.Word(0);
        out_.Word(0);
        Colour(penColour);
        out_.End(at);
        at = out_.Begin(kCreateBrush);
        out_.Word(static_cast<int>(brushStyle));
        Colour(brushColour);
        out_.Word(hatch);
        out_.End(at);
        out_.Record(kSelectObject, {0});
        out_.Record(kSelectObject, {1});
    }
    void Drop() {
        out_.Record(kDeleteObject, {0});
        out_.Record(kDeleteObject, {1});
    }
    void Background(const Ink& ink) {
        out_.Record(kSetRop2, {ink.rop2});
        out_.Record(kSetBkMode, {ink.opaqueBackground ? OPAQUE : TRANSPARENT});
        const std::size_t at = out_.Begin(kSetBkColor);
        Colour(ink.background);
        out_.End(at);
    }
    void Polygons(const std::vector<std::vector<PointF>>& polygons) {
        std::size_t total = 0;
        for (const auto& p : polygons) total += p.size();
        if (polygons.empty() || total == 0) return;
        const std::size_t at = out_.Begin(kPolyPolygon);
        out_.Word(static_cast<int>(polygons.size()));
        for (const auto& p : polygons) out_.Word(static_cast<int>(p.size()));
        for (const auto& p : polygons)
            for (const PointF& q : p) {
                out_.Word(map_.X(q.x));
                out_.Word(map_.Y(q.y));
            }
        out_.End(at);
    }
    // Fills with a null pen, in batches that the record's 16-bit counts can hold.
    void FillPolygons(const std::vector<std::vector<PointF>>& polygons, int fillMode, const Ink& ink) {
        Background(ink);
        out_.Record(kSetPolyFillMode, {fillMode});
        const bool hatched = ink.hatch >= 0 && !ink.pattern;
        Objects(PS_NULL, 0, hatched ? BS_HATCHED : BS_SOLID, ink.colour, hatched ? ink.hatch : 0);
        std::vector<std::vector<PointF>> batch;
        std::size_t points = 0;
        for (const auto& p : polygons) {
            if (p.size() > 16000) continue;
            if (points + p.size() > 16000 || batch.size() >= 4000) {
                Polygons(batch);
                batch.clear();
                points = 0;
            }
            batch.push_back(p);
            points += p.size();
        }
        Polygons(batch);
        Drop();
    }

    void Put(const StrokeMark& k) {
        Background(k.ink);
        out_.Record(kSetBkMode, {TRANSPARENT});
        Objects(k.style.dashes.empty() ? PS_SOLID : PS_DASH, k.ink.colour, BS_NULL, 0, 0);
        // A record holds at most 16000 points; long lines go on in the next.
        for (std::size_t first = 0; first + 1 < k.points.size(); first += 15999) {
            const std::size_t n = std::min<std::size_t>(16000, k.points.size() - first);
            const std::size_t at = out_.Begin(kPolyline);
            out_.Word(static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                out_.Word(map_.X(k.points[first + i].x));
                out_.Word(map_.Y(k.points[first + i].y));
            }
            out_.End(at);
        }
        Drop();
    }

    void Put(const FillMark& k) {
        std::vector<std::vector<PointF>> polygons;
        for (const auto& c : k.contours)
            if (c.size() >= 2) polygons.push_back(c);
        FillPolygons(polygons, k.fillMode, k.ink);
    }

    static std::vector<PointF> Box(const RECT& r) {
        return {{double(r.left), double(r.top)}, {double(r.right), double(r.top)},
                {double(r.right), double(r.bottom)}, {double(r.left), double(r.bottom)}};
    }

    void Put(const RegionMark& k) {
        std::vector<std::vector<PointF>> polygons;
        for (const RECT& r : k.region.Rects()) polygons.push_back(Box(r));
        FillPolygons(polygons, ALTERNATE, k.ink);
    }

    // A run with its characters is text, in pieces of as many glyphs as a comment holds.
    void Put(const GlyphMark& k) {
        const std::size_t n = k.run.glyphs.size(), each = WmfGlyphsPerComment(k.run);
        if (k.text && n > 0 && each > 0 && k.text->chars.size() == n && k.run.origins.size() == n) {
            for (std::size_t from = 0; from < n; from += each) Text(k, from, std::min(n, from + each));
            return;
        }
        Spans(k);
    }

    // Glyphs from to to of the run: the font at the run's size and turn, our comment, and
    // the text record from the first glyph's origin on the baseline.
    void Text(const GlyphMark& k, std::size_t from, std::size_t to) {
        const GlyphRun& run = k.run;
        const RunText& t = *k.text;
        WmfGlyphText piece;
        piece.colour = k.colour;
        piece.run = run;
        piece.run.glyphs.assign(run.glyphs.begin() + from, run.glyphs.begin() + to);
        piece.run.origins.clear();
        for (std::size_t i = from; i < to; ++i) {
            const PointF o = map_.At(run.origins[i].x, run.origins[i].y);
            piece.run.origins.push_back({o.x, o.y});
        }
        if (run.turned.size() >= to) piece.run.turned.assign(run.turned.begin() + from, run.turned.begin() + to);
        else piece.run.turned.clear();
        // Sizes across and along the baseline in logical units.
        const double a = run.angle * 3.14159265358979323846 / 180;
        const double ux = std::cos(a), uy = -std::sin(a);
        const double along = std::hypot(ux * map_.sx, uy * map_.sy), across = std::abs(map_.sy);
        piece.run.pixelHeight = run.pixelHeight * across;
        piece.run.pixelWidth = run.pixelWidth * along;
        piece.chars = t.chars.substr(from, to - from);
        const PointF end = to < run.origins.size() ? PointF{run.origins[to].x, run.origins[to].y} : t.end;
        piece.end = map_.At(end.x, end.y);
        piece.options = t.options & ETO_CLIPPED;
        piece.clip[0] = map_.At(t.clipRect.left, t.clipRect.top);
        piece.clip[1] = map_.At(t.clipRect.right, t.clipRect.bottom);
        const std::string comment = WmfGlyphComment(piece);

        std::size_t at = out_.Begin(kSetTextColor);
        Colour(k.colour);
        out_.End(at);
        out_.Record(kSetTextAlign, {TA_BASELINE});
        out_.Record(kSetBkMode, {TRANSPARENT});
        // A y axis turned over in the logical units turns the escapement the other way.
        const double turn = map_.sx * map_.sy < 0 ? -run.angle : run.angle;
        const int escapement = Coord(std::fmod(turn * 10, 3600.0));
        const LOGFONTA& f = t.font;
        at = out_.Begin(kCreateFont);
        out_.Word(-std::max<int>(1, Coord(piece.run.pixelHeight)));
        out_.Word(t.widthPerEm > 0 && run.pixelWidth > 0 ? std::max<int>(1, Coord(t.widthPerEm * piece.run.pixelWidth)) : 0);
        out_.Word(escapement);
        out_.Word(escapement);
        out_.Word(static_cast<int>(f.lfWeight));
        const BYTE bytes[8] = {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                               f.lfOutPrecision, f.lfClipPrecision, f.lfQuality, f.lfPitchAndFamily};
        out_.Raw(bytes, 8);
        char face[LF_FACESIZE] = {};
        std::memcpy(face, f.lfFaceName, strnlen(f.lfFaceName, LF_FACESIZE - 1));
        out_.Raw(face, LF_FACESIZE);
        out_.End(at);
        out_.Record(kSelectObject, {0});

        at = out_.Begin(kWmfEscape);
        out_.Word(kWmfComment);
        out_.Word(static_cast<int>(comment.size()));
        out_.Raw(comment.data(), comment.size());
        out_.End(at);

        // The string in the font's code page, each character's spacing on its first byte.
        std::vector<std::uint8_t> lengths;
        const std::string string = AnsiBytes(CodePageOfCharset(f.lfCharSet), piece.chars, &lengths);
        at = out_.Begin(kExtTextOut);
        const platform::fonts::GlyphPoint& o = piece.run.origins[0];
        out_.Word(Coord(o.y));
        out_.Word(Coord(o.x));
        out_.Word(static_cast<int>(string.size()));
        out_.Word(static_cast<int>(piece.options));
        if (piece.options) {
            out_.Word(Coord(std::min(piece.clip[0].x, piece.clip[1].x)));
            out_.Word(Coord(std::min(piece.clip[0].y, piece.clip[1].y)));
            out_.Word(Coord(std::max(piece.clip[0].x, piece.clip[1].x)));
            out_.Word(Coord(std::max(piece.clip[0].y, piece.clip[1].y)));
        }
        out_.Raw(string.data(), string.size());
        // Each character's place along the baseline from the first, in whole logical units:
        // the spacing between them sums to the places.
        const PointF first{run.origins[from].x, run.origins[from].y};
        auto place = [&](PointF p) {
            const double d = ((p.x - first.x) * ux + (p.y - first.y) * uy) * along;
            return std::lround(std::isnan(d) ? 0.0 : std::clamp(d, -1e9, 1e9));
        };
        long last = 0;
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            const std::size_t g = from + i + 1;
            const long next = place(g < to ? PointF{run.origins[g].x, run.origins[g].y} : end);
            out_.Word(Coord(static_cast<double>(next - last)));
            for (std::uint8_t b = 1; b < lengths[i]; ++b) out_.Word(0);
            last = next;
        }
        out_.End(at);
        out_.Record(kDeleteObject, {0});
    }

    void Spans(const GlyphMark& k) {
        std::vector<std::vector<PointF>> polygons;
        platform::fonts::ForEachGlyphSpan(k.run, [&](int y, int left, int right) {
            polygons.push_back(Box(RECT{left, y, right, y + 1}));
        });
        Ink ink;
        ink.colour = k.colour;
        FillPolygons(polygons, ALTERNATE, ink);
    }

    void Put(const PixelMark& k) {
        out_.Record(kSetRop2, {k.rop2});
        const std::size_t at = out_.Begin(kSetPixel);
        Colour(k.colour);
        out_.Word(map_.Y(k.y));
        out_.Word(map_.X(k.x));
        out_.End(at);
    }

    void Put(const ImageMark& k) {
        const Surface& s = *k.source;
        out_.Record(kSetRop2, {R2_COPYPEN});
        const DWORD palette = s.Indexed() ? static_cast<DWORD>(s.Palette().size()) : 0;
        // The rows bottom-up under a positive height, each padded to 4 bytes, whatever the
        // surface's order and stride: libwmf reads a top-down DIB (a negative height) past
        // the end of its record and draws nothing.
        const std::size_t row = static_cast<std::size_t>(Surface::StrideOf(s.Width(), s.BitsPerPixel()));
        BITMAPINFOHEADER h{40, s.Width(), s.Height(), 1, static_cast<WORD>(s.BitsPerPixel()), BI_RGB,
                           static_cast<DWORD>(row * s.Height()), 0, 0, palette, 0};
        const std::size_t at = out_.Begin(kStretchDib);
        out_.Dword(k.blit.kind == BlitKind::Rop3 ? k.blit.rop : SRCCOPY);
        out_.Word(DIB_RGB_COLORS);
        out_.Word(s.Height());
        out_.Word(s.Width());
        out_.Word(0);
        out_.Word(0);
        const RECT to = k.Destination();
        const int x0 = map_.X(to.left), y0 = map_.Y(to.top);
        out_.Word(map_.Y(to.bottom) - y0);
        out_.Word(map_.X(to.right) - x0);
        out_.Word(y0);
        out_.Word(x0);
        out_.Raw(&h, sizeof h);
        for (const RGBQUAD& q : s.Palette()) out_.Raw(&q, 4);
        for (int y = s.Height() - 1; y >= 0; --y) out_.Raw(s.Row(y), row);
        out_.End(at);
    }

    Records& out_;
    ToLogical map_;
};

}  // namespace

std::string WriteWinMetafile(const EnhMetafile& emf, const WinWindow* window) {
    Records out;
    if (window) {
        // The window the DC was given: readers size the picture by it, whatever is drawn.
        out.Record(kSetWindowOrg, {Coord(window->windowOrg.y), Coord(window->windowOrg.x)});
        out.Record(kSetWindowExt, {Coord(window->windowExt.cy), Coord(window->windowExt.cx)});
    } else {
        // The window says what the picture covers, from the origin, so that the records keep
        // their places; on a DC in MM_TEXT the extent changes nothing.
        const RECT b = emf.bounds;
        out.Record(kSetWindowOrg, {0, 0});
        out.Record(kSetWindowExt, {Coord(std::max<LONG>(1, b.bottom + 1)), Coord(std::max<LONG>(1, b.right + 1))});
    }
    const ToLogical map = LogicalOf(window);
    MarkWriter writer(out, map);
    for (const Mark& mark : *emf.marks) {
        const auto* image = std::get_if<ImageMark>(&mark.what);
        // A stretch kept whole whose destination 16-bit places cannot hold is written
        // where it shows.
        if (image) {
            const RECT to = image->Destination();
            const auto word = [](double v) { return std::abs(v) <= 32767; };
            if (!word(map.ox + to.left * map.sx) || !word(map.ox + to.right * map.sx) ||
                !word(map.oy + to.top * map.sy) || !word(map.oy + to.bottom * map.sy)) {
                const Mark shown = ImageWhereItShows(mark);
                image = std::get_if<ImageMark>(&shown.what);
                if (image->source->ByteSize() + 200 <= 0x7FFFFFFFu) writer.Write(shown);
                continue;
            }
        }
        // Images larger than a record can say are left out.
        if (image && image->source->ByteSize() + 200 > 0x7FFFFFFFu) continue;
        writer.Write(mark);
    }
    return out.Finish(2);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HDC CreateMetaFileA(const char* fileName) {
    const bool toFile = fileName && *fileName;
    if (toFile && !StartMetafileFile(fileName)) return nullptr;
    HDC screen = GetDC(nullptr);
    const RefMetrics ref{{GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)},
                         {GetDeviceCaps(screen, HORZSIZE), GetDeviceCaps(screen, VERTSIZE)},
                         GetDeviceCaps(screen, LOGPIXELSX)};
    ReleaseDC(nullptr, screen);
    HDC dc = CreateMetafileDc(ref, nullptr, {}, OBJ_METADC);
    if (dc && toFile) RememberMetafileFile(dc, fileName);
    return dc;
}

HMETAFILE CloseMetaFile(HDC hdc) {
    const std::string file = TakeMetafileFile(hdc);
    // A window set in a scalable map mode is what the records are drawn in.
    std::optional<WinWindow> window;
    if (const Dc* dc = LookupDc(hdc); dc && dc->type == OBJ_METADC &&
        (dc->state.mapMode == MM_ISOTROPIC || dc->state.mapMode == MM_ANISOTROPIC)) {
        const DcState& s = dc->state;
        window = WinWindow{s.windowOrg, s.viewportOrg, s.windowExt, s.viewportExt};
    }
    auto marks = CloseMetafileDc(hdc, OBJ_METADC);
    if (!marks) return nullptr;
    HMETAFILE mf = RegisterWinMetafile(WriteWinMetafile(*marks, window ? &*window : nullptr));
    if (!file.empty() && !WriteWinMetafileFile(mf, file.c_str())) {
        DeleteMetaFile(mf);
        return nullptr;
    }
    return mf;
}

BOOL PlayMetaFile(HDC hdc, HMETAFILE h) {
    auto mf = LookupWinMetafile(h);
    if (!mf || !LookupDc(hdc)) return 0;
    const int saved = SaveDC(hdc);
    const BOOL ok = PlayWinMetaFileRecords(hdc, static_cast<UINT>(mf->bytes.size()),
                                           reinterpret_cast<const BYTE*>(mf->bytes.data()));
    RestoreDC(hdc, saved);
    return ok;
}

UINT GetMetaFileBitsEx(HMETAFILE h, UINT size, void* data) {
    auto mf = LookupWinMetafile(h);
    if (!mf) return 0;
    if (!data) return static_cast<UINT>(mf->bytes.size());
    if (size < mf->bytes.size()) return 0;
    std::memcpy(data, mf->bytes.data(), mf->bytes.size());
    return static_cast<UINT>(mf->bytes.size());
}

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
    if (!data || size < 18) return nullptr;
    const WORD type = static_cast<WORD>(data[0] | (data[1] << 8)), words = static_cast<WORD>(data[2] | (data[3] << 8));
    if ((type != 1 && type != 2) || words != 9) return nullptr;
    return RegisterWinMetafile(std::string(reinterpret_cast<const char*>(data), size));
}

HMETAFILE CopyMetaFileA(HMETAFILE h, const char* fileName) {
    auto mf = LookupWinMetafile(h);
    if (!mf) return nullptr;
    if (fileName && *fileName && !WriteWinMetafileFile(h, fileName)) return nullptr;
    return RegisterWinMetafile(mf->bytes);
}

BOOL DeleteMetaFile(HMETAFILE h) {
    if (!LookupWinMetafile(h)) return 0;
    Unregister(reinterpret_cast<HGDIOBJ>(h));
    return 1;
}

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* pict) {
    if (pict && (pict->mm == MM_ISOTROPIC || pict->mm == MM_ANISOTROPIC) && pict->xExt > 0 && pict->yExt > 0) {
        const WinMetaFilePicture picture{pict->xExt, pict->yExt, RECT{0, 0, 0, 0}};
        return WinMetaFileToEnhanced(size, data, ref, &picture);
    }
    return WinMetaFileToEnhanced(size, data, ref, nullptr);
}

UINT GetWinMetaFileBits(HENHMETAFILE h, UINT size, BYTE* data, INT, HDC) {
    auto emf = LookupMetafile(h);
    if (!emf) return 0;
    // A metafile made from a Windows one gives that one back, record for record.
    const std::string bytes = emf->winRecords ? *emf->winRecords : WriteWinMetafile(*emf);
    if (!data) return static_cast<UINT>(bytes.size());
    if (size < bytes.size()) return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    return static_cast<UINT>(bytes.size());
}
