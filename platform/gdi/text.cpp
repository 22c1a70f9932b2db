// Fonts and text: LOGFONT on FreeType through the aliases, text out with escapement and
// vertical "@" faces, extents and metrics in whole pixels. ANSI text is read in the code
// page of the selected font's character set, as Windows reads it.
#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/fonts/fonts.h"
#include "platform/fonts/glyphs.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font_charsets.h"
#include "platform/text/codepage.h"
#include "platform/text/text.h"

namespace platform::gdi {
namespace {

constexpr double kPi = 3.14159265358979323846;

// What one font gives at one DC's scale.
struct FontSetup {
    // Borrowed from the DC's selected font, so a FontSetup is good for one call and must not be
    // kept past a change of font.
    const Font* font = nullptr;
    double em = 16;   // device pixels
    // 0 leaves the width to the font's own proportions; above 0 it is the device width of the em,
    // which Setup derives from lfWidth.
    double emWidth = 0;
    bool vertical = false;
    // In device pixels at em and emWidth; callers divide by the DC's scale to get logical units.
    platform::fonts::FaceMetrics metrics;
};

// Looks the file up once per font. The flag is set before the lookup, so a failed search is
// remembered too, and later calls answer from whether a path was stored. The "@" is dropped
// because a vertical face uses the same file as its family.
bool Resolve(Font& f) {
    if (f.resolved) return !f.file.path.empty();
    f.resolved = true;
    const char* face = f.logfont.lfFaceName;
    if (face[0] == '@') ++face;
    // The bound is one less than the array, so the read stays inside lfFaceName even when face has
    // stepped over an "@" and no terminator follows.
    const std::string name(face, strnlen(face, LF_FACESIZE - 1));
    return platform::fonts::ResolveFace(name, f.logfont.lfWeight >= FW_BOLD, f.logfont.lfItalic != 0, &f.file);
}

// Turns the DC's font into what layout and metrics need, or returns false when no font is
// selected, no file is found or the file yields no metrics. On false, *out may be partly filled
// and must not be used.
bool Setup(const Dc& dc, FontSetup* out) {
    if (!dc.state.font) return false;
    Font& f = *dc.state.font;
    if (!Resolve(f)) return false;
    out->font = &f;
    out->vertical = f.logfont.lfFaceName[0] == '@';
    const double scale = dc.ScaleY();
    const LONG h = f.logfont.lfHeight;
    // A negative height is the em; a positive one the cell (ascender plus descender).
    // In doubles: a height of INT_MIN has no int negation.
    if (h < 0)
        out->em = -static_cast<double>(h) * scale;
    else if (h > 0)
        out->em = platform::fonts::EmForCellHeight(f.file.path, f.file.faceIndex, h * scale);
    else
        out->em = 16;
    // Whole pixels and at least one: a height of -13 at a scale of 1.5 gives 19.5, which becomes
    // an em of 20. The 16 taken for a height of 0 is in device pixels already and is not scaled.
    out->em = std::max(1.0, std::round(out->em));
    platform::fonts::FaceMetrics m;
    // Measured first at the natural width, as the average width found here is what lfWidth is
    // compared with below.
    if (!platform::fonts::Metrics(f.file.path, f.file.faceIndex, out->em, 0, &m)) return false;
    out->emWidth = 0;
    // lfWidth asks for an average character width, so the em is stretched by the ratio of wanted
    // to natural average: em 20, lfWidth 6, scale 1 and a natural average of 10 give 20 * 6 / 10 =
    // 12. The sign of lfWidth is ignored.
    if (f.logfont.lfWidth != 0 && m.averageWidth > 0)
        out->emWidth = std::max(1.0, std::round(out->em * std::abs(static_cast<double>(f.logfont.lfWidth)) * dc.ScaleX() / m.averageWidth));
    // Read again at the stretched width, so that the average and maximum widths reported later fit
    // the glyphs that are drawn.
    if (out->emWidth > 0) platform::fonts::Metrics(f.file.path, f.file.faceIndex, out->em, out->emWidth, &m);
    out->metrics = m;
    return true;
}

// Full-width characters stand upright in a vertical face.
bool Turned(char16_t c) {
    // The excluded range is half-width katakana with its punctuation, which lies along the
    // baseline as Latin letters do. The test sees one UTF-16 unit, so both halves of a surrogate
    // pair, from 0xD800 up, count as full-width.
    return c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFF9F);
}

// DrawText16 walks glyphs, advances and the text with one index, so entry i of both vectors must
// belong to UTF-16 unit i.
struct Laid {
    std::vector<unsigned> glyphs;
    std::vector<int> advances;  // device pixels
};

// Advances come either from the font, with the DC's extra spacing added, or wholly from dx, in
// which case the extra spacing is left out. dx is in logical units and must hold text.size()
// entries.
Laid Layout(const Dc& dc, const FontSetup& fs, const std::u16string& text, const INT* dx) {
    Laid l;
    const auto& file = fs.font->file;
    platform::fonts::LayoutGlyphs(file.path, file.faceIndex, fs.em, fs.emWidth, text, &l.glyphs,
                                  dx ? nullptr : &l.advances);
    const double scaleX = dc.ScaleX();
    if (dx) {
        l.advances.resize(text.size());
        // Rounded entry by entry, so the glyphs keep whole-pixel steps: 7 at a scale of 1.5 is
        // 10.5 and becomes 11, and two of them take 22 pixels, not 21.
        for (std::size_t i = 0; i < text.size(); ++i) l.advances[i] = static_cast<int>(std::lround(dx[i] * scaleX));
    } else if (const int extra = static_cast<int>(std::lround(dc.state.charExtra * scaleX)); extra != 0) {
        for (int& a : l.advances) a += extra;
    }
    return l;
}

// Text inside BeginPath and EndPath: the glyph outlines, flattened, as closed figures.
// along and up are the device directions of the baseline and of the ascent.
void OutlinesIntoPath(Dc& dc, const FontSetup& fs, const GlyphRun& run, PointF along, PointF up) {
    const auto& file = fs.font->file;
    for (std::size_t i = 0; i < run.glyphs.size(); ++i) {
        std::vector<platform::fonts::OutlineContour> contours;
        // A glyph that yields no outline adds nothing to the path; its advance is already in the
        // origins of the glyphs after it.
        if (!platform::fonts::GlyphOutline(file.path, file.faceIndex, fs.em, fs.emWidth, run.glyphs[i], true,
                                           &contours, nullptr))
            continue;
        const platform::fonts::GlyphPoint o = run.origins[i];
        // Glyph coordinates grow upwards while device y grows downwards; up carries that flip
        // along with the rotation. For level text, along is (1, 0) and up is (0, -1), so the glyph
        // point (3, 10) of a glyph at (50, 100) lands on (53, 90).
        auto place = [&](platform::fonts::GlyphPoint g) {
            return PointF{o.x + along.x * g.x + up.x * g.y, o.y + along.y * g.x + up.y * g.y};
        };
        for (const auto& contour : contours) {
            // A curve segment stores no start point, so last carries the end of the previous
            // segment into FlattenBezier.
            PointF last = place(contour.start);
            PathMove(dc.path, last);
            for (const auto& seg : contour.segments) {
                const PointF end = place(seg.end);
                if (seg.curve) {
                    for (const PointF& p : FlattenBezier(last, {place(seg.c1), place(seg.c2), end})) PathLine(dc.path, p);
                } else {
                    PathLine(dc.path, end);
                }
                last = end;
            }
            // Closing here ends the figure before the next contour's PathMove, so inner contours
            // such as the hole of an "o" stay figures of their own.
            PathClose(dc.path);
        }
    }
}

// The common end of the TextOut and ExtTextOut calls. It paints the background, finds where the
// baseline starts, places the glyphs along it, and hands them to the device or, while a path is
// being recorded, to the path. rect and dx may be null; rect is in logical units.
BOOL DrawText16(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u16string& text, const INT* dx) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return 0;
    dc->Record("ExtTextOutW", {x, y, options, static_cast<long long>(text.size())});
    // Done before the font is looked at, so a call with empty text and ETO_OPAQUE still fills its
    // rectangle, a common way to paint a plain block.
    if ((options & ETO_OPAQUE) && rect) {
        const POINT a = dc->ToDevicePoint(rect->left, rect->top), b = dc->ToDevicePoint(rect->right, rect->bottom);
        Ink ink;
        ink.colour = dc->state.bkColour;
        Region r = Region::FromRect(a.x, a.y, b.x, b.y);
        if (dc->state.clip) r = Region::Combine(r, *dc->state.clip, RGN_AND);
        dc->device->FillRegion(r, ink);
    }
    FontSetup fs;
    // Empty text is a success even without a font; text that has no usable font is a failure.
    if (text.empty() || !Setup(*dc, &fs)) return text.empty() ? 1 : 0;
    const Laid laid = Layout(*dc, fs, text, dx);
    // The advances of the file's dx array can sum past an int: summed wide.
    long long total = 0;
    for (int a : laid.advances) total += a;
    const UINT align = dc->state.textAlign;
    // With TA_UPDATECP the current position replaces x and y, which are then ignored.
    PointF origin = (align & TA_UPDATECP) ? dc->ToDevice(dc->state.current.x, dc->state.current.y) : dc->ToDevice(x, y);
    // lfEscapement is in tenths of a degree, counter-clockwise. 900 gives 90 degrees, so c is 0
    // and s is 1: the baseline direction becomes (0, -1), up the screen, and the ascent direction
    // (-1, 0), to the left.
    const double angle = fs.font->logfont.lfEscapement / 10.0;
    const double c = std::cos(angle * kPi / 180), s = std::sin(angle * kPi / 180);
    // Along the baseline (device y down) and towards the ascent.
    const double ux = c, uy = -s, vx = -s, vy = -c;
    double along = 0, up = 0;
    // TA_CENTER serves as the mask since its bits (6) include that of TA_RIGHT (2); TA_LEFT is 0
    // and falls to the default. In the same way TA_BASELINE (24) below covers TA_BOTTOM (8).
    switch (align & TA_CENTER) {
        case TA_RIGHT: along = -total; break;
        case TA_CENTER: along = -total / 2.0; break;
        default: break;
    }
    // up moves from the reference point to the baseline, counted towards the ascent. With level
    // text, an ascent of 12 and TA_TOP, up is -12 and the baseline lies 12 pixels below y; with
    // TA_BOTTOM and a descent of 3 it lies 3 pixels above.
    switch (align & TA_BASELINE) {
        case TA_BASELINE: up = 0; break;
        case TA_BOTTOM: up = fs.metrics.descent; break;
        default: up = -fs.metrics.ascent; break;  // TA_TOP
    }
    // The left end of the baseline in the text's own direction, where the first glyph's origin
    // goes.
    const PointF start{origin.x + ux * along + vx * up, origin.y + uy * along + vy * up};
    // The background of the text cell itself. It is left out when ETO_OPAQUE is given, and while a
    // path is open, as text then adds outlines and paints nothing.
    if (dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE) && !dc->path.open) {
        const double a = fs.metrics.ascent, d = fs.metrics.descent;
        // A quadrilateral and not a rectangle, because it turns with the escapement: two corners
        // on the ascent side, then the two on the descent side in reverse, so that the outline
        // does not cross itself.
        std::vector<PointF> box{{start.x + vx * a, start.y + vy * a},
                                {start.x + ux * total + vx * a, start.y + uy * total + vy * a},
                                {start.x + ux * total - vx * d, start.y + uy * total - vy * d},
                                {start.x - vx * d, start.y - vy * d}};
        Ink ink;
        ink.colour = dc->state.bkColour;
        dc->device->Fill({box}, WINDING, ink, dc->Clip());
    }
    GlyphRun run;
    run.fontFile = fs.font->file.path;
    run.faceIndex = fs.font->file.faceIndex;
    run.pixelHeight = fs.em;
    run.pixelWidth = fs.emWidth;
    run.angle = angle;
    run.vertical = fs.vertical;
    run.bold = fs.font->logfont.lfWeight >= FW_BOLD;
    double pen = 0;
    // Origins stay fractional; rounding them here would make the letters of slanted text jump off
    // the baseline. The three vectors of the run grow together and share an index.
    for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
        run.glyphs.push_back(laid.glyphs[i]);
        run.origins.push_back({start.x + ux * pen, start.y + uy * pen});
        run.turned.push_back(fs.vertical && Turned(text[i]));
        pen += laid.advances[i];
    }
    if (dc->path.open) {
        OutlinesIntoPath(*dc, fs, run, {ux, uy}, {vx, vy});
        return 1;
    }
    RunText chars = TextOfRun(text, fs.font->logfont, dc->ScaleX(), fs.emWidth, {start.x + ux * total, start.y + uy * total});
    // A copy, so that ETO_CLIPPED narrows this one call and leaves the DC's own clip as it was.
    std::optional<Region> clip = dc->state.clip;
    if ((options & ETO_CLIPPED) && rect) {
        const POINT a = dc->ToDevicePoint(rect->left, rect->top), b = dc->ToDevicePoint(rect->right, rect->bottom);
        const Region r = Region::FromRect(a.x, a.y, b.x, b.y);
        clip = clip ? Region::Combine(*clip, r, RGN_AND) : r;
        // The characters that go along with the glyphs are cut by the same rectangle as the
        // glyphs.
        ClipTextTo(chars, a, b);
    }
    dc->device->Text(run, chars, dc->state.textColour, clip ? &*clip : nullptr);
    // The pen has moved along the baseline, so under an escapement both coordinates change: at 90
    // degrees a total of 30 pixels takes 30 from the device y. The result goes back to logical
    // units, rounded, as the current position is kept in whole ones.
    if (align & TA_UPDATECP) {
        const PointF end = dc->ToLogical(origin.x + ux * total, origin.y + uy * total);
        dc->state.current = {static_cast<LONG>(std::lround(end.x)), static_cast<LONG>(std::lround(end.y))};
    }
    return 1;
}

// A null pointer or a count of 0 or less gives empty text, which DrawText16 accepts as success.
// The text needs no terminator.
std::u16string Wide(const WCHAR* text, int count) {
    if (!text || count <= 0) return {};
    return std::u16string(text, text + count);
}

// An ANSI text call's characters: its bytes as Windows reads them, in the code page of
// the selected font's character set, with the bytes of each character.
struct AnsiText {
    std::u16string chars;
    // One entry per UTF-16 unit of chars, filled only when FromAnsi is called withLengths.
    std::vector<std::uint8_t> lengths;
};

// withLengths: the bytes of each character too, which a spacing array needs.
AnsiText FromAnsi(HDC hdc, const char* text, int count, bool withLengths = false) {
    AnsiText out;
    if (!text || count <= 0) return out;
    const Dc* dc = LookupDc(hdc);
    // A bad handle or a DC without a font falls back to DEFAULT_CHARSET, so decoding still works
    // and the failure is left to the call that uses the text.
    const BYTE charset = dc && dc->state.font ? dc->state.font->logfont.lfCharSet : BYTE{DEFAULT_CHARSET};
    out.chars = AnsiChars(CodePageOfCharset(charset), std::string_view(text, static_cast<std::size_t>(count)),
                          withLengths ? &out.lengths : nullptr);
    return out;
}

// lpDx of an ANSI call counts bytes: a double-byte character takes the sum of its bytes'
// entries, so that there is one entry per UTF-16 unit (the second unit of a character
// outside the BMP none). The sum is taken wide and held to an int: a file's entries can
// be anything.
std::vector<INT> WideDx(const std::vector<std::uint8_t>& lengths, UINT count, const INT* dx) {
    std::vector<INT> out;
    if (!dx) return out;
    out.reserve(lengths.size());
    // Walks the bytes of the call across characters. For lengths {1, 2} and dx {5, 4, 4} the
    // result is {5, 8}. The test against count keeps the reads inside dx if the lengths should add
    // up to more.
    std::size_t at = 0;
    for (const std::uint8_t n : lengths) {
        long long v = 0;
        for (std::size_t k = 0; k < n && at < count; ++k) v += dx[at++];
        out.push_back(static_cast<INT>(std::clamp<long long>(v, INT_MIN, INT_MAX)));
    }
    return out;
}

// Width is the sum of the advances with the DC's extra spacing; height comes from the font alone,
// so empty text measures 0 wide and a full line high. Escapement plays no part.
BOOL Extent16(HDC hdc, const std::u16string& text, SIZE* out) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !out) return 0;
    FontSetup fs;
    if (!Setup(*dc, &fs)) return 0;
    const Laid laid = Layout(*dc, fs, text, nullptr);
    // Advances of a huge font can sum past an int: summed wide, the extent held in range.
    long long total = 0;
    for (int a : laid.advances) total += a;
    // Clamped while still a double, since converting a value out of range to LONG would not be
    // defined.
    const double cx = std::clamp(static_cast<double>(total) / dc->ScaleX(), -2147483647.0, 2147483647.0);
    out->cx = static_cast<LONG>(std::lround(cx));
    out->cy = static_cast<LONG>(std::lround((fs.metrics.ascent + fs.metrics.descent) / dc->ScaleY()));
    return 1;
}

// Splits a number into the 16.16 form of FIXED, where the fraction is counted upwards from the
// floor: -1.25 is -81920, which gives value -2 and fract 0xC000, that is -2 + 0.75.
FIXED ToFixed(double v) {
    const long f = std::lround(v * 65536.0);
    return {static_cast<WORD>(f & 0xFFFF), static_cast<std::int16_t>(f >> 16)};
}

// The outline records of GGO_BEZIER: per contour a header, then runs of lines
// (TT_PRIM_LINE) and of cubic triples (TT_PRIM_CSPLINE).
std::vector<unsigned char> BezierRecords(const std::vector<platform::fonts::OutlineContour>& contours) {
    std::vector<unsigned char> out;
    auto put = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto fx = [](platform::fonts::GlyphPoint p) { return POINTFX{ToFixed(p.x), ToFixed(p.y)}; };
    for (const auto& contour : contours) {
        // An offset and not a pointer, because the vector may move its memory as records are
        // appended.
        const std::size_t head = out.size();
        // The size field starts as 0 and is filled in once the contour's records are known.
        TTPOLYGONHEADER h{0, TT_POLYGON_TYPE, fx(contour.start)};
        put(&h, sizeof h);
        const auto& segs = contour.segments;
        // The step is left to the inner loop, which takes at least one segment since the first one
        // matches its own kind. Neighbours of one kind share a record: two lines and then a curve
        // make a line record of 2 points and a spline record of 3.
        for (std::size_t i = 0; i < segs.size();) {
            const bool curve = segs[i].curve;
            std::vector<POINTFX> pts;
            for (; i < segs.size() && segs[i].curve == curve; ++i) {
                if (curve) {
                    pts.push_back(fx(segs[i].c1));
                    pts.push_back(fx(segs[i].c2));
                }
                pts.push_back(fx(segs[i].end));
            }
            const WORD kind = curve ? TT_PRIM_CSPLINE : TT_PRIM_LINE;
            // Counts points, not segments, so a run of curves has three per segment.
            const WORD count = static_cast<WORD>(pts.size());
            put(&kind, sizeof kind);
            put(&count, sizeof count);
            put(pts.data(), pts.size() * sizeof(POINTFX));
        }
        // The size covers the header and the contour's curve records, so a reader can step from
        // one contour to the next. It is the header's first field, hence the copy to head, and
        // memcpy is used because the byte vector promises no alignment there.
        const DWORD cb = static_cast<DWORD>(out.size() - head);
        std::memcpy(out.data() + head, &cb, sizeof cb);
    }
    return out;
}

}  // namespace

UINT CodePageOfCharset(BYTE charset) {
    switch (charset) {
        case ANSI_CHARSET: return 1252;
        // 0 is no code page but a mark for AnsiChars and AnsiBytes: the byte is itself the
        // character code.
        case SYMBOL_CHARSET: return 0;
        case MAC_CHARSET: return 10000;
        case SHIFTJIS_CHARSET: return 932;
        case HANGUL_CHARSET: return 949;
        case JOHAB_CHARSET: return 1361;
        case GB2312_CHARSET: return 936;
        case CHINESEBIG5_CHARSET: return 950;
        case GREEK_CHARSET: return 1253;
        case TURKISH_CHARSET: return 1254;
        case VIETNAMESE_CHARSET: return 1258;
        case HEBREW_CHARSET: return 1255;
        case ARABIC_CHARSET: return 1256;
        case BALTIC_CHARSET: return 1257;
        case RUSSIAN_CHARSET: return 1251;
        case THAI_CHARSET: return 874;
        case EASTEUROPE_CHARSET: return 1250;
        default: return 932;  // DEFAULT_CHARSET, OEM_CHARSET and any other: the system's code page
    }
}

// Decodes bytes to UTF-16. lengths may be null; otherwise it receives the number of source bytes
// behind each unit, which WideDx uses to regroup spacing.
std::u16string AnsiChars(UINT codePage, std::string_view bytes, std::vector<std::uint8_t>* lengths) {
    std::u16string chars;
    if (codePage == 0) {
        chars.assign(bytes.begin(), bytes.end());
        // Where char is signed, a byte such as 0xE9 widens to 0xFFE9; the mask brings it back to
        // 0x00E9.
        for (char16_t& c : chars) c &= 0xFF;
        if (lengths) lengths->assign(bytes.size(), 1);
        return chars;
    }
    // A page iconv cannot read here is read as the system's.
    if (!platform::text::DecodeCodePage(static_cast<int>(codePage), bytes, false, &chars, lengths))
        platform::text::DecodeCodePage(932, bytes, false, &chars, lengths);
    return chars;
}

// The way back from AnsiChars, one UTF-16 unit at a time, so that lengths can tell how many bytes
// each unit became. Characters that the page lacks come out as "?".
std::string AnsiBytes(UINT codePage, std::u16string_view chars, std::vector<std::uint8_t>* lengths) {
    std::string bytes, piece;
    if (lengths) lengths->clear();
    // For code page 0 the encoder is built but not consulted; the loop takes that case first.
    platform::text::CodePageEncoder encoder(codePage == 0 ? 1252 : static_cast<int>(codePage));
    for (const char16_t c : chars) {
        if (codePage == 0) {
            piece.assign(1, c < 0x100 ? static_cast<char>(c) : '?');
        } else if (!encoder.Known()) {
            piece = platform::text::FromUtf16(std::u16string_view(&c, 1)).text;
        } else if (!encoder.Encode(c, &piece)) {
            piece = "?";
        }
        bytes += piece;
        if (lengths) lengths->push_back(static_cast<std::uint8_t>(piece.size()));
    }
    return bytes;
}

}  // namespace platform::gdi

using namespace platform::gdi;

// Answers for the identity matrix and for GGO_METRICS or GGO_BEZIER, hinted or not; other requests
// get GDI_ERROR. Metrics are written before the buffer is checked, so a size query fills them as
// well.
DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                       const MAT2* matrix) {
    constexpr DWORD kError = static_cast<DWORD>(GDI_ERROR);
    Dc* dc = LookupDc(hdc);
    if (!dc || !matrix) return kError;
    const MAT2& m = *matrix;
    const bool identity = m.eM11.value == 1 && m.eM11.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0 &&
                          m.eM12.value == 0 && m.eM12.fract == 0 && m.eM21.value == 0 && m.eM21.fract == 0;
    // GGO_UNHINTED is a flag on top of the format and is taken off before comparing. Other flags
    // stay in and make the request fail.
    const UINT kind = format & ~GGO_UNHINTED;
    if (!identity || (kind != GGO_METRICS && kind != GGO_BEZIER)) return kError;
    FontSetup fs;
    if (!Setup(*dc, &fs)) return kError;
    const auto& file = fs.font->file;
    const unsigned glyph = platform::fonts::GlyphIndex(file.path, file.faceIndex, ch);
    std::vector<platform::fonts::OutlineContour> contours;
    platform::fonts::GlyphOutlineInfo info;
    if (!platform::fonts::GlyphOutline(file.path, file.faceIndex, fs.em, fs.emWidth, glyph,
                                       (format & GGO_UNHINTED) == 0, &contours, &info))
        return kError;
    if (metrics) {
        // A glyph without contours, such as a space, reports a box of 1 by 1 while keeping its
        // advance.
        const bool blank = contours.empty();
        metrics->gmBlackBoxX = blank ? 1 : static_cast<UINT>(std::max(1.0, std::ceil(info.right - info.left)));
        metrics->gmBlackBoxY = blank ? 1 : static_cast<UINT>(std::max(1.0, std::ceil(info.top - info.bottom)));
        metrics->gmptGlyphOrigin = {static_cast<LONG>(std::floor(info.left)), static_cast<LONG>(std::ceil(info.top))};
        metrics->gmCellIncX = static_cast<std::int16_t>(std::lround(info.advance));
        metrics->gmCellIncY = 0;
    }
    if (kind == GGO_METRICS) return 0;
    const std::vector<unsigned char> records = BezierRecords(contours);
    // A size query: the caller asks once for the byte count, then calls again with a buffer. One
    // that is too small fails below instead of receiving cut records.
    if (size == 0 || !buffer) return static_cast<DWORD>(records.size());
    if (size < records.size()) return kError;
    std::memcpy(buffer, records.data(), records.size());
    return static_cast<DWORD>(records.size());
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
    if (!lf) return nullptr;
    auto f = std::make_shared<Font>();
    f->logfont = *lf;
    // The caller's array may be filled to its last byte; later code reads the name as a terminated
    // string. The font file is not looked for here but at first use, in Resolve.
    f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(Register(f));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf) return nullptr;
    LOGFONTA a;
    // The A and W structures have the same layout up to the face name, so the fields before it are
    // copied as one block.
    std::memcpy(&a, lf, offsetof(LOGFONTA, lfFaceName));
    std::u16string face;
    for (int i = 0; i < LF_FACESIZE && lf->lfFaceName[i]; ++i) face.push_back(lf->lfFaceName[i]);
    const std::string cp = platform::text::Utf16ToCp932(face);
    std::memset(a.lfFaceName, 0, sizeof a.lfFaceName);
    // At most LF_FACESIZE - 1 bytes over a cleared array, which leaves the terminator in place.
    // The limit counts bytes, and a Japanese character takes two of them.
    std::memcpy(a.lfFaceName, cp.data(), std::min<std::size_t>(cp.size(), LF_FACESIZE - 1));
    return CreateFontIndirectA(&a);
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count) {
    return DrawText16(hdc, x, y, 0, nullptr, FromAnsi(hdc, text, count).chars, nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* text, int count) {
    return DrawText16(hdc, x, y, 0, nullptr, Wide(text, count), nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx) {
    // A count past an int is no text a record or a caller can hold.
    const AnsiText ansi = FromAnsi(hdc, text, count > INT_MAX ? 0 : static_cast<int>(count), dx != nullptr);
    const std::vector<INT> wdx = WideDx(ansi.lengths, count, dx);
    // For empty text the converted array is empty too; DrawText16 returns before it would read it.
    return DrawText16(hdc, x, y, options, rect, ansi.chars, dx ? wdx.data() : nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count, const INT* dx) {
    // A count above INT_MAX turns negative in the cast, and Wide makes empty text of that.
    return DrawText16(hdc, x, y, options, rect, Wide(text, static_cast<int>(count)), dx);
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* out) {
    return Extent16(hdc, FromAnsi(hdc, text, count).chars, out);
}

BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* out) {
    return Extent16(hdc, Wide(text, count), out);
}

int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
    if (!text || !rect) return 0;
    // A negative count means that the text is terminated.
    if (count < 0) count = static_cast<int>(std::strlen(text));
    SIZE extent{};
    TEXTMETRICA tm{};
    // Measured before either use, so without a usable font the call returns 0 with rect unchanged
    // and nothing drawn.
    if (!GetTextExtentPoint32A(hdc, text, count, &extent) || !GetTextMetricsA(hdc, &tm)) return 0;
    // Measuring only: the left and top edges stay, the other two are set from the extent, and no
    // text is drawn.
    if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left + extent.cx;
        rect->bottom = rect->top + tm.tmHeight;
        return tm.tmHeight;
    }
    return TextOutA(hdc, rect->left, rect->top, text, count) ? tm.tmHeight : 0;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !tm) return 0;
    FontSetup fs;
    if (!Setup(*dc, &fs)) return 0;
    const auto& m = fs.metrics;
    const double sy = dc->ScaleY(), sx = dc->ScaleX();
    std::memset(tm, 0, sizeof *tm);
    tm->tmAscent = static_cast<LONG>(std::lround(m.ascent / sy));
    tm->tmDescent = static_cast<LONG>(std::lround(m.descent / sy));
    // The sum of the rounded parts, so that height equals ascent plus descent exactly. With 11 and
    // 5 pixels at a scale of 1.5 the parts round to 7 and 3 and the height is 10, where rounding
    // 16 / 1.5 would give 11.
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = static_cast<LONG>(std::lround(m.internalLeading / sy));
    tm->tmExternalLeading = static_cast<LONG>(std::lround(m.externalLeading / sy));
    tm->tmAveCharWidth = static_cast<LONG>(std::lround(m.averageWidth / sx));
    tm->tmMaxCharWidth = static_cast<LONG>(std::lround(m.maxWidth / sx));
    // A weight of 0 in a LOGFONT means "don't care" and is reported as normal.
    tm->tmWeight = fs.font->logfont.lfWeight ? fs.font->logfont.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc->logPixels;
    // These four character codes are fixed values, not read from the font file.
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = fs.font->logfont.lfItalic;
    tm->tmUnderlined = fs.font->logfont.lfUnderline;
    tm->tmStruckOut = fs.font->logfont.lfStrikeOut;
    // Bit 0 set means variable pitch; bit 2 a TrueType outline font.
    tm->tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : 1) | 4);
    tm->tmCharSet = fs.font->logfont.lfCharSet;
    return 1;
}

UINT GetOutlineTextMetricsA(HDC hdc, UINT size, OUTLINETEXTMETRICA* out) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return 0;
    FontSetup fs;
    if (!Setup(*dc, &fs)) return 0;
    constexpr UINT need = sizeof(OUTLINETEXTMETRICA);
    // The size query comes after Setup, so a DC without a usable font gets 0 here and not a size.
    if (out == nullptr || size == 0) return need;
    if (size < need || !GetTextMetricsA(hdc, &out->otmTextMetrics)) return 0;
    // Saved because the memset that follows clears the whole structure, including the part just
    // filled. After it, fields not set below, such as the offsets of the name strings, stay 0.
    const TEXTMETRICA tm = out->otmTextMetrics;
    std::memset(out, 0, need);
    out->otmSize = need;
    out->otmTextMetrics = tm;
    out->otmEMSquare = static_cast<UINT>(fs.metrics.unitsPerEm > 0 ? fs.metrics.unitsPerEm : 2048);
    out->otmAscent = out->otmMacAscent = tm.tmAscent;
    // Outline metrics count upwards from the baseline, so the descent, positive in TEXTMETRIC, is
    // negated here and in the font box.
    out->otmDescent = out->otmMacDescent = -tm.tmDescent;
    out->otmLineGap = out->otmMacLineGap = static_cast<UINT>(tm.tmExternalLeading);
    out->otmsCharSlopeRise = 1;
    out->otmfsSelection = (tm.tmItalic ? 1u : 0u) | (tm.tmWeight >= FW_BOLD ? 0x20u : 0u);
    out->otmrcFontBox = RECT{0, tm.tmAscent, tm.tmMaxCharWidth, -tm.tmDescent};
    out->otmusMinimumPPEM = 1;
    return need;
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, INT* out) {
    Dc* dc = LookupDc(hdc);
    // The range is inclusive, so out must hold last - first + 1 entries. The cap of 0xFFFF also
    // keeps the loop's counter from wrapping past last.
    if (!dc || !out || last < first || last > 0xFFFF) return 0;
    FontSetup fs;
    if (!Setup(*dc, &fs)) return 0;
    const auto& file = fs.font->file;
    for (UINT c = first; c <= last; ++c) {
        const unsigned g = platform::fonts::GlyphIndex(file.path, file.faceIndex, c);
        out[c - first] = static_cast<INT>(
            std::lround(platform::fonts::Advance(file.path, file.faceIndex, fs.em, fs.emWidth, g) / dc->ScaleX()));
    }
    return 1;
}

// Gives the name that the font was created with, including an "@", and not the name of the file's
// face. The result counts the terminator: "Arial" into a buffer of 4 stores "Ari" and returns 4,
// and a null out returns 6.
int GetTextFaceA(HDC hdc, int size, char* out) {
    Dc* dc = LookupDc(hdc);
    if (!dc || !dc->state.font) return 0;
    const char* face = dc->state.font->logfont.lfFaceName;
    const int n = static_cast<int>(strnlen(face, LF_FACESIZE));
    if (!out) return n + 1;
    if (size <= 0) return 0;
    const int copy = std::min(n, size - 1);
    std::memcpy(out, face, copy);
    out[copy] = 0;
    return copy + 1;
}

namespace {

// A family's average width at the em of 2048 that enumeration reports, in design units
// of that em; read once per font file.
UINT AverageWidthAt2048(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, UINT> widths;
    // Held during the measuring too, so two threads do not measure one file twice. A width of 0 is
    // stored like any other and is not tried again.
    std::lock_guard<std::mutex> lock(mutex);
    const auto known = widths.find(path);
    if (known != widths.end()) return known->second;
    const int average = platform::fonts::AverageCharWidth(path, 2048);
    const UINT width = average > 0 ? static_cast<UINT>(average) : 0;
    widths.emplace(path, width);
    return width;
}

}  // namespace

namespace platform::gdi {

std::vector<BYTE> FamilyCharSets(const platform::fonts::FamilyInfo& family) {
    using namespace platform::fonts;
    if (family.symbol) return {SYMBOL_CHARSET};
    static constexpr std::pair<std::uint32_t, BYTE> kSets[] = {
        {kScriptLatin, ANSI_CHARSET},
        {kScriptCentralEuropean, EASTEUROPE_CHARSET},
        {kScriptCyrillic, RUSSIAN_CHARSET},
        {kScriptGreek, GREEK_CHARSET},
        {kScriptTurkish, TURKISH_CHARSET},
        {kScriptHebrew, HEBREW_CHARSET},
        {kScriptArabic, ARABIC_CHARSET},
        {kScriptBaltic, BALTIC_CHARSET},
        {kScriptVietnamese, VIETNAMESE_CHARSET},
        {kScriptThai, THAI_CHARSET},
        {kScriptJapanese, SHIFTJIS_CHARSET},
        {kScriptSimplifiedChinese, GB2312_CHARSET},
        {kScriptKorean, HANGUL_CHARSET},
        {kScriptTraditionalChinese, CHINESEBIG5_CHARSET},
    };
    // The family's main set comes first and is there even when no script bit is set. The loop
    // skips it to avoid a duplicate: a Japanese family with Latin and Cyrillic bits gives
    // SHIFTJIS, ANSI, RUSSIAN.
    std::vector<BYTE> sets{family.japanese ? BYTE{SHIFTJIS_CHARSET} : BYTE{ANSI_CHARSET}};
    for (const auto& [script, set] : kSets)
        if ((family.scripts & script) != 0 && set != sets.front()) sets.push_back(set);
    return sets;
}

}  // namespace platform::gdi

int EnumFontFamiliesExA(HDC hdc, const LOGFONTA* filter, FONTENUMPROCA proc, std::intptr_t lParam, DWORD) {
    if (!LookupDc(hdc) || !proc) return 0;
    std::string wanted;
    if (filter) wanted.assign(filter->lfFaceName, strnlen(filter->lfFaceName, LF_FACESIZE));
    const BYTE charset = filter ? filter->lfCharSet : BYTE{DEFAULT_CHARSET};
    // The return value when the callback is not called at all; after that, the callback's last
    // answer.
    int last = 1;
    // The faces of one family: its own, and for a Japanese family the vertical "@" face,
    // each under the character sets the family serves (all of them, or the one asked for);
    // false when the callback stopped the enumeration.
    const auto report = [&](const platform::fonts::FamilyInfo& family) {
        const std::vector<BYTE> sets = platform::gdi::FamilyCharSets(family);
        // vertical doubles as the length of the "@" prefix: the wanted name must be longer than
        // the family's by that much, and is compared from that position.
        for (int vertical = 0; vertical < (family.japanese ? 2 : 1); ++vertical) {
            // A face asked for by name is compared without building every name.
            if (!wanted.empty() && (wanted.size() != family.family.size() + vertical ||
                                    (vertical && wanted[0] != '@') ||
                                    wanted.compare(vertical, std::string::npos, family.family) != 0))
                continue;
            const std::string name = (vertical ? "@" : "") + family.family;
            // The name and its terminator must fit lfFaceName; the zeroed structure supplies the
            // terminator after the copy.
            if (name.size() >= LF_FACESIZE) continue;
            for (const BYTE set : sets) {
                if (charset != DEFAULT_CHARSET && charset != set) continue;
                ENUMLOGFONTEXA elf{};
                LOGFONTA& lf = elf.elfLogFont;
                lf.lfHeight = 16;
                lf.lfWeight = FW_NORMAL;
                lf.lfCharSet = set;
                lf.lfPitchAndFamily = family.fixedPitch ? 1 : 2;
                std::memcpy(lf.lfFaceName, name.data(), name.size());
                std::memcpy(elf.elfFullName, name.data(), name.size());
                std::memcpy(elf.elfStyle, "Regular", 7);
                NEWTEXTMETRICA tm{};
                tm.tmHeight = 16;
                tm.tmCharSet = set;
                // The two pitch fields use opposite signs: lfPitchAndFamily is 1 for fixed and 2
                // for variable pitch, while bit 0 here is set for variable pitch. A fixed family
                // thus reports 1 and 4, a variable one 2 and 5.
                tm.tmPitchAndFamily = static_cast<BYTE>((family.fixedPitch ? 0 : 1) | 4);
                tm.ntmSizeEM = 2048;
                tm.ntmAvgWidth = AverageWidthAt2048(family.path);
                // lf is the first member of elf, so a callback may cast the pointer to
                // ENUMLOGFONTEXA to reach the full name and style. Both structures live on this
                // stack frame and must be copied to be kept.
                last = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
                if (last == 0) return false;
            }
        }
        return true;
    };
    if (wanted.empty()) {
        const auto families = platform::fonts::SharedFamilies();
        for (const auto& family : *families)
            if (!report(family)) return 0;
        return last;
    }
    // A face asked for by name is looked up alone: the family of that name, and after an
    // "@" the family whose vertical face it is, reported in the list's order (by name) as
    // a walk would meet them.
    std::shared_ptr<const platform::fonts::FamilyInfo> found[2] = {
        platform::fonts::FindFamily(wanted),
        wanted[0] == '@' ? platform::fonts::FindFamily(std::string_view(wanted).substr(1)) : nullptr};
    // Needed only when a family's own name begins with "@" and another family has the same name
    // without it. report still checks the exact name, so a lookup does not widen what is
    // enumerated.
    if (found[0] && found[1] && found[1]->family < found[0]->family) std::swap(found[0], found[1]);
    for (const auto& family : found)
        if (family && !report(*family)) return 0;
    return last;
}

int EnumFontFamiliesA(HDC hdc, const char* family, FONTENUMPROCA proc, std::intptr_t lParam) {
    LOGFONTA filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    // A null family leaves the name empty, which enumerates the whole list; a long name is cut to
    // fit with its terminator.
    if (family != nullptr) std::snprintf(filter.lfFaceName, LF_FACESIZE, "%s", family);
    return EnumFontFamiliesExA(hdc, &filter, proc, lParam, 0);
}

int AddFontResourceExA(const char* file, DWORD flags, void*) {
    // Only private fonts: fonts for the whole system are not ours to add.
    if (!file || !(flags & FR_PRIVATE)) return 0;
    // Fonts resolved earlier keep the file they found, as Resolve looks once, so a private file
    // should be added before the fonts that use it are first drawn or measured.
    return platform::fonts::AddPrivateFontFile(platform::text::ToUtf8(file));
}

BOOL RemoveFontResourceExA(const char* file, DWORD flags, void*) {
    if (!file || !(flags & FR_PRIVATE)) return 0;
    return platform::fonts::RemovePrivateFontFile(platform::text::ToUtf8(file)) ? 1 : 0;
}
