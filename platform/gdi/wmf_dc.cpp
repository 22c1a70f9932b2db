// Windows metafiles: the DC that records them, the records written from what it recorded,
// and the calls that copy, play and convert them. A metafile DC keeps the marks of the
// drawing layer as an enhanced one does; closing it writes each mark as 16-bit records
// (a pen and a polyline, a brush and a polygon set, a DIB stretch, a pixel), glyph runs as
// the spans of their pixels, each mark inside its own saved state and clip rectangle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/fonts/glyphs.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_marks.h"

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

std::int16_t Coord(double v) { return static_cast<std::int16_t>(std::clamp(std::lround(v), -32767l, 32767l)); }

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
    kSetPixel = 0x041F, kStretchDib = 0x0F43,
};

// Device pixels of the metafile DC back to the logical units its records are in.
struct ToLogical {
    double sx = 1, sy = 1, ox = 0, oy = 0;
    std::int16_t X(double x) const { return Coord(ox + x * sx); }
    std::int16_t Y(double y) const { return Coord(oy + y * sy); }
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

    void Put(const GlyphMark& k) {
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
        BITMAPINFOHEADER h{40, s.Width(), s.TopDown() ? -s.Height() : s.Height(), 1,
                           static_cast<WORD>(s.BitsPerPixel()), BI_RGB, static_cast<DWORD>(s.ByteSize()), 0, 0,
                           palette, 0};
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
        out_.Raw(s.Bits(), s.ByteSize());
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
