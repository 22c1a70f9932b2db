// TrueType runs of CQoVFont: each run's LOGFONT, the font cache and the measured advance.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include <vector>

#include "cad/kernel/font/qo_vfont.h"
#include "cad/kernel/geom/dt_polyline.h"
#include "cad/kernel/util/locale_helper.h"

namespace {

constexpr char kGdtFace[] = "qoSymbolGDT";
// Stands in for tmAscent / tmHeight in OutlineRun when the DC gives no text metrics.
constexpr double kDefaultAscentRatio = 0.859;

// The whole part is signed and the fraction is not, so the fraction is added for negatives too:
// -1.25 is held as value -2 and fract 49152, giving -2 + 0.75.
double FromFixed(const FIXED& f) {
    return f.value + f.fract / 65536.0;
}

DPoint FromPointFx(const POINTFX& p) {
    return {FromFixed(p.x), FromFixed(p.y)};
}

// The 0 returned stops the enumeration at the first font and comes back as the result of
// EnumFontFamiliesExA, which GetLogFont reads as "found".
int FirstMatch(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, std::intptr_t user) {
    *reinterpret_cast<LOGFONTA*>(user) = *lf;
    return 0;
}

// 2^30 fits a 32-bit LONG with a factor of two to spare and is exact as a double.
constexpr double kMaxFontUnits = double(1 << 30);
// A font is made at most this many times as wide as it is high: a damaged file's width
// (hundreds of millions of units on a text a few units high) is held there, so that the
// font and every measure of it stay in range.
constexpr double kMaxWidthPerHeight = 64.0;

// A font size in whole units; false for one that a font's integer fields cannot hold (or
// no number): a file's text sizes and scale can be anything, and such a size makes no font.
bool FontUnits(double v, LONG* out) {
    const double t = std::trunc(v);
    // Written as a negated <= so that NaN, which fails every comparison, is refused along with the
    // infinities and the oversized values.
    if (!(std::fabs(t) <= kMaxFontUnits)) return false;
    *out = static_cast<LONG>(t);
    return true;
}

// A font's width in whole units, its sign kept, held within kMaxWidthPerHeight times the
// height and the integer range; 0 (no font) for no number.
LONG BoundedWidth(double v, LONG height) {
    // Tested first because std::clamp would pass NaN through, and casting that to LONG is
    // undefined.
    if (std::isnan(v)) return 0;
    // Height 10 gives a bound of 640, so a width of 100000 becomes 640 and -100000 becomes -640. A
    // height of 0 gives a width of 0.
    const double bound = std::min(kMaxFontUnits, kMaxWidthPerHeight * std::fabs(static_cast<double>(height)));
    return static_cast<LONG>(std::trunc(std::clamp(v, -bound, bound)));
}

// Device units for the DC's integer fields (the spacing between characters), held in range.
int DeviceUnits(double v) {
    // Too large a value goes to plus or minus 2^30 by its sign, infinities included; NaN becomes
    // 0, no extra spacing.
    if (!(std::fabs(v) <= kMaxFontUnits)) return std::isnan(v) ? 0 : (v < 0 ? -(1 << 30) : 1 << 30);
    return static_cast<int>(std::trunc(v));
}

// An angle in tenths of a degree; one beyond the integers is folded into a turn first.
LONG Tenths(double angle) {
    double tenths = angle * 10.0;
    // The fold is made on the degrees: 1e9 degrees would be 1e10 tenths, but leaves 280 degrees in
    // the turn and so 2800. Infinities and NaN become 0.
    if (!(std::fabs(tenths) < 2147483647.0)) tenths = std::isfinite(angle) ? std::fmod(angle, 360.0) * 10.0 : 0.0;
    return static_cast<LONG>(tenths);
}

// The screen DC unless the caller gave one; released with the holder.
struct MeasureDC {
    HDC dc;
    bool own;
    // GetDC can fail, so dc may be null even here; both users that draw or measure test it first.
    explicit MeasureDC(HDC given) : dc(given ? given : GetDC(nullptr)), own(!given) {}
    ~MeasureDC() {
        if (own && dc) ReleaseDC(nullptr, dc);
    }
};

}  // namespace

// Returns 1 when a font of that face and charset is installed and copies its description to font,
// which may be null for a mere existence test. A charset of 0 means "derive it from the current
// code page and the face".
int CQoVFont::GetLogFont(const char* face, LOGFONTA* font, int charset) {
    if (!face || !*face) return 0;
    LOGFONTA filter{};
    // filter starts zeroed, so copying at most LF_FACESIZE - 1 bytes leaves a longer name cut but
    // still terminated.
    std::strncpy(filter.lfFaceName, face, LF_FACESIZE - 1);
    filter.lfCharSet = static_cast<BYTE>(
        charset != 0 ? charset : CQoLocaleHelper::GetCharSet(CQoLocaleHelper::GetCurrentCP(), face));
    LOGFONTA found{};
    MeasureDC dc(nullptr);
    const int more = EnumFontFamiliesExA(dc.dc, &filter, FirstMatch, reinterpret_cast<std::intptr_t>(&found), 0);
    // The empty name covers an enumeration that ended without FirstMatch having stored anything.
    if (more != 0 || found.lfFaceName[0] == 0) return 0;
    if (font) *font = found;
    return 1;
}

// Returns an index into m_fonts, making the font on first use, or -1 if GDI refuses. The key is
// every byte of the LOGFONTA, including those behind the face name's terminator, so callers must
// start from a zeroed structure or equal fonts would be made twice. Runs keep the bare handle, so
// a cached font must outlive the runs that use it.
int CQoVFont::FindFont(const LOGFONTA& lf) {
    for (std::size_t k = 0; k < m_fonts.size(); ++k)
        if (std::memcmp(&m_fonts[k].LogFont, &lf, sizeof lf) == 0) return static_cast<int>(k);
    const HFONT font = CreateFontIndirectA(&lf);
    if (!font) return -1;
    m_fonts.push_back({lf, font});
    return static_cast<int>(m_fonts.size()) - 1;
}

// Gives the run its font or marks it kRunNoFont, then fits or measures it. The run must be
// m_runs.back(): for class 3 in a fitted or vertical text, SplitProportionalRun replaces that last
// element, after which the reference is dead and must not be touched.
void CQoVFont::MakeTrueTypeRun(VlData& run) {
    const VfParam& p = *m_pParam;
    const unsigned cls = run.Flags & kRunClass;
    // In a wide run, byte 1 is the high byte of the first 16-bit unit, so 0xE0 there selects
    // U+E000 to U+E0FF: the bytes 41 E0 are U+E041.
    const bool gdt = (run.Flags & kRunGdt) != 0 || (run.Flags & kRunWide && run.pText &&
                                                     (static_cast<unsigned char>(run.pText[1]) == 0xE0));
    // Class 2 is a full-width character. A font's width is the average character's, about half of
    // such a cell, so a width of 10 at scale 2 asks for 10 units, not 20.
    const double f = cls == 2 ? 0.5 : 1.0;
    const bool vertical = (p.Flags & kVertical) != 0;
    double angle = (vertical && (p.Flags & kRefAngle)) ? p.RefAngle : p.Slope;
    if (vertical && (p.Style & kVerticalFont)) angle -= 90.0;
    // Mirroring comes last so that it also turns the vertical font's quarter turn: slope 0 becomes
    // -90 and then 450 degrees, which is 90.
    if (p.Flags & kMirrored) angle = 360.0 - angle;

    LOGFONTA lf{};
    LONG height = 0, width = 0;
    if (!FontUnits(gdt ? 1.3 * run.Height * m_dScale : m_dScale * run.Height, &height) ||
        !FontUnits(gdt ? 3.0 * run.Width * m_dScale * f : m_dScale * run.Width * f, &width)) {
        run.Flags |= kRunNoFont;
        return;
    }
    // A negative lfHeight asks for the character height; a positive one would mean the cell
    // height, internal leading included.
    lf.lfHeight = -height;
    lf.lfWidth = BoundedWidth(width, height);
    if (gdt) {
        lf.lfCharSet = 2;  // SYMBOL_CHARSET
        std::strncpy(lf.lfFaceName, kGdtFace, LF_FACESIZE - 1);
        // No symbol font ships with the kernel: without the face the run stays without font.
        if (!GetLogFont(kGdtFace, nullptr, 2)) {
            run.Flags |= kRunNoFont;
            return;
        }
    } else {
        lf.lfCharSet = p.CharSet;
        std::strncpy(lf.lfFaceName, p.FaceName, LF_FACESIZE - 1);
    }
    // In GDI's compatible graphics mode the two angles have to be equal.
    lf.lfEscapement = lf.lfOrientation = Tenths(angle);
    lf.lfWeight = (p.Style & kBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (p.Style & kItalic) ? 1 : 0;
    lf.lfUnderline = (p.Style & kUnderline) ? 1 : 0;
    lf.lfStrikeOut = (p.Style & kStrikeOut) ? 1 : 0;
    // GDI reads a zero height or width as "choose a default", which would draw text of an
    // unrelated size. Sizes below one unit end here: height 0.4 at scale 1 truncates to 0.
    if (lf.lfHeight == 0 || lf.lfWidth == 0) {
        run.Flags |= kRunNoFont;
        return;
    }
    int index = FindFont(lf);
    if (index < 0) {
        run.Flags |= kRunNoFont;
        return;
    }
    run.hFont = m_fonts[index].hFont;

    MeasureDC dc(p.hDC);
    // Without a DC the run keeps its font, but its width is not fitted and dAdvance stays as it
    // came.
    if (!dc.dc) return;
    const HGDIOBJ old = SelectObject(dc.dc, run.hFont);
    // Measures count units from the unit `from`, in bytes or 16-bit units by kRunWide, and returns
    // text units. It uses whatever font is selected in the DC, so a new font must be selected
    // before the next call. The fallback reads lf when called and thus follows a fitted width: 5
    // units of width 20 at scale 2 give 50.
    auto measure = [&](int from, int count) {
        SIZE size{};
        BOOL ok;
        if (run.Flags & kRunWide)
            ok = GetTextExtentPoint32W(dc.dc, reinterpret_cast<const WCHAR*>(run.pText) + from, count, &size);
        else
            ok = GetTextExtentPoint32A(dc.dc, run.pText + from, count, &size);
        // A failed measurement counts the units times the LOGFONT width, in doubles: the
        // product of a bounded width and a long run still passes an int.
        return ok ? size.cx / m_dScale : count * static_cast<double>(lf.lfWidth) / m_dScale;
    };
    const bool lastOfLine = (run.Flags & kRunLineEnd) != 0 && !(run.Flags & kRunGdt);
    if (p.Flags & (kFitted | kVertical)) {
        // In class 3 Width belongs to one unit, so 4 units of 10 want 40; in the other classes it
        // is the target for the whole run.
        const double wanted = cls == 3 ? run.nUnits * run.Width : run.Width;
        const double measured = measure(0, run.nUnits);
        if (measured > 0.0 && std::fabs(measured - wanted) > 1e-9) {
            double factor = wanted / measured;
            if (vertical && (p.Style & kItalic) && cls == 2) factor *= 0.87;
            // If 40 is wanted and 50 measured, the factor is 0.8 and a width of 20 becomes 16.
            lf.lfWidth = BoundedWidth(lf.lfWidth * factor, height);
            // When the fitted width falls to 0 or its font cannot be made, the first font stays in
            // the run and in the DC.
            if (lf.lfWidth != 0 && (index = FindFont(lf)) >= 0) {
                run.hFont = m_fonts[index].hFont;
                SelectObject(dc.dc, run.hFont);
            }
        }
        if (cls == 3) {
            // Font widths are whole units, so the fitted run may still miss its target. The
            // remaining ratio is spread over the characters: 40 wanted and 38.4 reached gives
            // about 1.042.
            const double again = measure(0, run.nUnits);
            const double ratio = again > 0.0 ? wanted / again : 1.0;
            SplitProportionalRun(ratio, measure);
        }
    } else {
        // GDI adds this spacing after every character, the last one too, and includes it in the
        // extent. Three characters of 10 with Space 2 measure 36; at a line end the trailing gap
        // is taken off, leaving 34.
        SetTextCharacterExtra(dc.dc, DeviceUnits(m_dScale * run.Space));
        run.dAdvance = measure(0, run.nUnits) - (lastOfLine ? run.Space : 0.0);
        // The DC may be the caller's, so the spacing must not stay behind.
        SetTextCharacterExtra(dc.dc, 0);
    }
    SelectObject(dc.dc, old);
}

// Replaces the last run by one run per character, each with its own position and advance. The
// pieces collect in a local vector because measure still reads the original run inside m_runs;
// m_runs may change only after the last call to measure. ratio corrects what the fitted font's
// whole-unit width left over.
void CQoVFont::SplitProportionalRun(double ratio, const std::function<double(int, int)>& measure) {
    // A copy, since the element itself is removed before the function ends.
    const VlData run = m_runs.back();
    const VfParam& p = *m_pParam;
    const bool wide = (run.Flags & kRunWide) != 0;
    const bool japanese = p.CodePage == 932 || (p.CodePage == 0 && CQoLocaleHelper::GetCurrentCP() == 932);
    const bool lastOfLine = (run.Flags & kRunLineEnd) != 0 && !(run.Flags & kRunGdt);
    std::vector<std::uint8_t> lengths;
    // lengths holds, for each 16-bit unit of chars, the number of bytes it came from.
    const std::u16string chars = RunChars(run, TextCodePage(p), &lengths);
    std::vector<VlData> pieces;
    double x = run.Pos.x;
    int from = 0;  // in the run's units: bytes, or 16-bit units
    for (std::size_t k = 0; k < chars.size() && from < run.nUnits;) {
        const char16_t ch = chars[k];
        int units = 1;
        bool full;
        std::size_t next = k + 1;
        if (wide) {
            // A surrogate pair is one character of two units and must stay in one piece; half of
            // it would have no glyph.
            if (ch >= 0xD800 && ch <= 0xDBFF && next < chars.size() && chars[next] >= 0xDC00 && chars[next] <= 0xDFFF) {
                units = 2;
                ++next;
            }
            full = units == 2 || (ch > 0x20FF && !(ch >= 0xFF61 && ch <= 0xFF91));
        } else {
            // At least 1, so that from moves on even for a unit with no bytes of its own.
            units = std::max<int>(1, lengths[k]);
            // The second unit of a character beyond the 16-bit range came from no byte.
            while (next < lengths.size() && lengths[next] == 0) ++next;
            full = units >= 2;
        }
        // Keeps the last piece from reaching past the end of the run's text.
        units = std::min(units, run.nUnits - from);
        // The ideographic space U+3000 counts as a full space only under code page 932; elsewhere
        // it gets the half-space flag, like U+0020.
        const bool fullSpace = ch == 0x3000 && japanese;
        const bool space = ch == 0x20 || ch == 0x3000;
        VlData piece = run;
        // The line-end flag is cleared on every piece and given back to the last one after the
        // loop; otherwise each character would pass for the end of the line.
        piece.Flags = (run.Flags & ~(kRunClass | kRunLineEnd | kRunHalfSpace | kRunFullSpace)) | (full ? 2u : 1u) |
                      (space ? (fullSpace ? kRunFullSpace : kRunHalfSpace) : 0u);
        piece.Pos.x = x;
        // pText counts bytes, so an offset in 16-bit units is doubled.
        piece.pText = run.pText + (wide ? 2 * from : from);
        piece.nUnits = units;
        piece.nChars = 1;
        // The character's own share of the fitted run; its width stays the text's, which
        // the run's texts are written again with.
        piece.dAdvance = measure(from, units) * ratio + run.Space;
        pieces.push_back(piece);
        // With a measured 9.6, a ratio of 40 / 38.4 and Space 2, the advance is 12, and the next
        // character starts 12 further along x.
        x += piece.dAdvance;
        from += units;
        k = next;
    }
    // A run that yields no characters stays in m_runs unchanged.
    if (pieces.empty()) return;
    if (run.Flags & kRunLineEnd) pieces.back().Flags |= kRunLineEnd;
    // The line's last character has no gap after it, as in the unfitted branch of MakeTrueTypeRun.
    if (lastOfLine) pieces.back().dAdvance -= run.Space;
    m_runs.pop_back();
    m_runs.insert(m_runs.end(), pieces.begin(), pieces.end());
}

// Turns a flattened GDI path into closed polylines, one per figure. Every point is taken as a
// vertex, so curves must have been flattened before. GDI's y runs down and the elements' y runs
// up, hence the sign change.
void CQoVFont::MakePolyLine(const POINT* points, const BYTE* types, int count) {
    std::vector<DPoint> current;
    auto emit = [&]() {
        // The closed flag implies the last side, so a repeated start point would add a side of
        // zero length. The coordinates come from integers, which makes the exact comparison
        // reliable.
        if (current.size() >= 2 && current.back().x == current.front().x && current.back().y == current.front().y)
            current.pop_back();
        if (current.size() >= 2) {
            CDtPolyLine poly(current.data(), static_cast<int>(current.size()), 1);
            poly.Normalize();
            const DtPolyLine* d = poly.GetDtPolyLine();
            if (d && d->Count >= 2) AddVfDataPolyLine(d->Points, d->Count, kDtPolyClosed, kDtElemPolyLineFirst);
        }
        current.clear();
    };
    for (int k = 0; k < count; ++k) {
        // PT_CLOSEFIGURE is a bit set on top of the point's kind and has to be masked off before
        // comparing.
        const BYTE kind = types[k] & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) emit();
        current.push_back({static_cast<double>(points[k].x), -static_cast<double>(points[k].y)});
        if (types[k] & PT_CLOSEFIGURE) emit();
    }
    // Takes the last figure when no close flag ended it; after a closed one current is empty and
    // nothing is added.
    emit();
}

// Converts the contours of a GetGlyphOutline buffer to cubic Bezier chains: one start point, then
// three points per segment, whatever the source record was. ox and oy place the glyph's origin,
// with oy counted downwards.
void CQoVFont::TTAnalizeTTPolygon(const unsigned char* data, DWORD size, double ox, double oy) {
    DWORD at = 0;
    while (at + sizeof(TTPOLYGONHEADER) <= size) {
        TTPOLYGONHEADER head;
        // Copied out because the byte buffer promises no alignment for the structure.
        std::memcpy(&head, data + at, sizeof head);
        // cb covers the header and its curves. One smaller than the header could keep at from
        // advancing and loop forever; one larger than the rest would read past the buffer.
        // Contours already added stay.
        if (head.dwType != TT_POLYGON_TYPE || head.cb < sizeof head || head.cb > size - at) return;
        const DWORD end = at + head.cb;
        std::vector<DPoint> pts{FromPointFx(head.pfxStart)};
        DWORD k = at + sizeof head;
        while (k + 4 <= end) {
            WORD kind, count;
            std::memcpy(&kind, data + k, 2);
            std::memcpy(&count, data + k + 2, 2);
            k += 4;
            // A record that overruns its contour ends the reading, but the segments gathered so
            // far are still closed and added.
            if (k + static_cast<DWORD>(count) * sizeof(POINTFX) > end) break;
            std::vector<DPoint> rec(count);
            for (WORD i = 0; i < count; ++i) {
                POINTFX p;
                std::memcpy(&p, data + k + i * sizeof p, sizeof p);
                rec[i] = FromPointFx(p);
            }
            k += static_cast<DWORD>(count) * sizeof(POINTFX);
            if (kind == TT_PRIM_LINE) {
                for (const DPoint& q : rec) {
                    const DPoint from = pts.back();
                    // A straight side as a cubic: its control points coincide with its two ends.
                    pts.insert(pts.end(), {from, q, q});
                }
            } else if (kind == TT_PRIM_QSPLINE) {
                // Implied on-curve points halfway between off-curve ones; the last is on the curve.
                for (WORD i = 0; i + 1 < count; ++i) {
                    // Each quadratic a, b, c is raised to a cubic with control points two thirds
                    // of the way from each end to b. For (0,0), (3,3), (6,0) they are (2,2) and
                    // (4,2). A record of three points gives two curves, the first ending halfway
                    // between the two off-curve points.
                    const DPoint a = pts.back(), b = rec[i];
                    const DPoint c = i + 2 == count ? rec[i + 1]
                                                    : DPoint{(rec[i].x + rec[i + 1].x) / 2, (rec[i].y + rec[i + 1].y) / 2};
                    pts.insert(pts.end(), {{a.x + 2.0 / 3.0 * (b.x - a.x), a.y + 2.0 / 3.0 * (b.y - a.y)},
                                           {c.x + 2.0 / 3.0 * (b.x - c.x), c.y + 2.0 / 3.0 * (b.y - c.y)},
                                           c});
                }
            } else if (kind == TT_PRIM_CSPLINE) {
                // Cubic records come in threes; an incomplete group at the end is ignored.
                for (WORD i = 0; i + 2 < count; i += 3) pts.insert(pts.end(), {rec[i], rec[i + 1], rec[i + 2]});
            }
        }
        std::uint16_t condition = 0;
        // TrueType contours are closed by implication, so the missing side is added as one more
        // segment; condition is 1 just in that case.
        if (pts.back().x != pts.front().x || pts.back().y != pts.front().y) {
            const DPoint from = pts.back(), to = pts.front();
            pts.insert(pts.end(), {from, to, to});
            condition = 1;
        }
        // A start point without any segment draws nothing and is dropped.
        if (pts.size() > 3) {
            // The glyph's y already runs up while oy runs down, so oy is subtracted: y 30 with oy
            // 100 gives -70.
            for (DPoint& q : pts) q = {q.x + ox, q.y - oy};
            AddVfDataPolyLine(pts.data(), static_cast<int>(pts.size()), condition, kBezierHead);
        }
        at = end;
    }
}

// Adds the run's glyphs as unflattened Bezier outlines, then its underline and strike-out bars.
// The caller must have selected the run's font and set the character spacing in the DC, since the
// extents that move the origin depend on both. ox and oy are the cell top in device units, y down.
void CQoVFont::OutlineRun(HDC dc, const VlData& run, double ox, double oy) {
    TEXTMETRICA tm{};
    const double ratio = GetTextMetricsA(dc, &tm) && tm.tmHeight > 0
                             ? static_cast<double>(tm.tmAscent) / tm.tmHeight
                             : kDefaultAscentRatio;
    const double topX = ox, topY = -oy;  // the cell top, y up
    // From the cell top down to the baseline, across the baseline.
    const double drop = ratio * run.Height * m_dScale;
    // Glyph outlines are relative to the baseline, text positions to the cell top. With ratio 0.8,
    // height 10 and scale 2 the drop is 16, straight down when the slope is 0.
    ox += drop * m_dSin;
    oy += drop * m_dCos;
    const std::u16string units = RunChars(run, TextCodePage(*m_pParam));
    // FIXED lists the fraction before the whole part, so {0, 1} is 1.0.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    std::vector<unsigned char> buffer;
    double advance = 0.0;
    for (const char16_t unit : units) {
        UINT ch = unit;
        // Full-width parentheses are drawn with the ASCII glyphs, and U+E041 to U+E0FE map to the
        // codes 0x41 to 0xFE.
        if (ch == 0xFF08) ch = '(';
        else if (ch == 0xFF09) ch = ')';
        else if (ch >= 0xE041 && ch <= 0xE0FE) ch -= 0xE000;
        GLYPHMETRICS gm{};
        const DWORD format = GGO_BEZIER | GGO_UNHINTED;
        // Without a buffer the call returns the size needed; it is 0 for a character without ink,
        // such as a space.
        const DWORD need = GetGlyphOutlineW(dc, ch, format, &gm, 0, nullptr, &identity);
        // A failed outline skips the character; the origin still moves on.
        if (need != static_cast<DWORD>(GDI_ERROR) && need > 0) {
            buffer.resize(need);
            if (GetGlyphOutlineW(dc, ch, format, &gm, need, buffer.data(), &identity) == need)
                TTAnalizeTTPolygon(buffer.data(), need, ox, oy);
        }
        const WCHAR w = unit;
        SIZE size{};
        GetTextExtentPoint32W(dc, &w, 1, &size);
        ox += size.cx * m_dCos;
        oy -= size.cx * m_dSin;
        advance += size.cx;
    }
    // Underline and strike-out as closed bars of 5 % of the height, along the baseline.
    const double tmHeight = tm.tmHeight > 0 ? tm.tmHeight : run.Height * m_dScale;
    const double thick = 0.05 * run.Height * m_dScale;
    // below is the distance from the cell top to the bar's lower edge, measured across the text;
    // the bar is thick units high from there towards the top and as long as the summed advances.
    auto bar = [&](double below) {
        const double ux = m_dCos, uy = m_dSin, nx = -m_dSin, ny = m_dCos;
        const DPoint a{topX - nx * below, topY - ny * below};
        const DPoint box[4] = {a,
                               {a.x + ux * advance, a.y + uy * advance},
                               {a.x + ux * advance + nx * thick, a.y + uy * advance + ny * thick},
                               {a.x + nx * thick, a.y + ny * thick}};
        AddVfDataPolyLine(box, 4, kDtPolyClosed, kDtElemPolyLineFirst);
    };
    // The underline's lower edge lies on the cell's bottom.
    if (m_pParam->Style & kUnderline) bar(tmHeight);
    // Half the thickness is added to centre the bar: with a cell of 40 and a thickness of 2 it
    // spans 21 to 19 below the top.
    if (m_pParam->Style & kStrikeOut) bar(tmHeight / 2.0 + thick / 2.0);
}

// Draws the runs that MakeTrueTypeRun gave a font into m_elems, in run order, and stores in nElem
// how many elements each one added. Returns 0 without a DC or when a path cannot be read; elements
// added before the failure remain.
int CQoVFont::MakeTrueTypeGlyphs() {
    const VfParam& p = *m_pParam;
    MeasureDC dc(p.hDC);
    if (!dc.dc) return 0;
    const HPEN pen = CreatePen(PS_SOLID, 1, 0x0000FF);
    const HGDIOBJ oldPen = SelectObject(dc.dc, pen);
    // With an opaque background GDI would put the character cell's box into the path along with
    // the glyph.
    const int oldMode = SetBkMode(dc.dc, TRANSPARENT);
    int result = 1;
    for (VlData& run : m_runs) {
        const std::size_t before = m_elems.size();
        // Both bits of 0x300 have to be set; one alone does not make a separator.
        if ((run.Flags & kRunGdt) && (run.Flags & 0x300) == 0x300) {
            // A frame separator: its ink box as a closed outline.
            DPoint box[4];
            for (int i = 0; i < 4; ++i) box[i] = {run.ptInk[i].x * m_dScale, run.ptInk[i].y * m_dScale};
            AddVfDataPolyLine(box, 4, kDtPolyClosed, kDtElemPolyLineFirst);
            run.nElem = static_cast<int>(m_elems.size() - before);
            continue;
        }
        // Runs marked kRunNoFont end here and add no elements.
        if (!run.hFont) continue;
        // The text calls take integer positions, so the origin starts on a whole device unit; y is
        // negated for the DC.
        double ox = std::trunc(run.Pos.x * m_dScale), oy = std::trunc(-run.Pos.y * m_dScale);
        if ((run.Flags & (kRunWide | kRunGdt | kRunLineEnd)) == (kRunWide | kRunGdt | kRunLineEnd)) {
            const double dx = run.ptCell[1].x - run.ptCell[0].x, dy = run.ptCell[1].y - run.ptCell[0].y;
            const double len = std::hypot(dx, dy);
            if (len > 0.0) {
                // Shifts the origin by half the spacing along the cell's edge from corner 0 to
                // corner 1. For an edge (3,4), Space 2 and scale 10 the shift is 6 in x and -8 in
                // y.
                ox += p.Space / 2.0 * dx / len * m_dScale;
                oy -= p.Space / 2.0 * dy / len * m_dScale;
            }
        }
        const HGDIOBJ oldFont = SelectObject(dc.dc, run.hFont);
        // Makes each measured extent below include the gap to the next character. It has to be
        // reset on both ways out of this run.
        SetTextCharacterExtra(dc.dc, DeviceUnits(m_dScale * p.Space));
        const bool wide = (run.Flags & kRunWide) != 0;
        if (p.Flags & kOutlines) {
            OutlineRun(dc.dc, run, ox, oy);
            SetTextCharacterExtra(dc.dc, 0);
            SelectObject(dc.dc, oldFont);
            run.nElem = static_cast<int>(m_elems.size() - before);
            continue;
        }
        // A narrow run's characters are the bytes its code page pairs (the text call reads
        // them in the font's).
        std::vector<std::uint8_t> lengths;
        const std::u16string chars = RunChars(run, TextCodePage(p), &lengths);
        std::size_t next = 0;
        for (int k = 0; k < run.nUnits;) {
            int units = 1;
            WCHAR unit = 0;
            if (wide) {
                unit = chars[static_cast<std::size_t>(k)];
                if (unit >= 0xE041 && unit <= 0xE0FE) unit = static_cast<WCHAR>(unit - 0xE000);
            } else {
                // The second unit of a character outside the BMP came from no byte.
                while (next < lengths.size() && lengths[next] == 0) ++next;
                // When the lengths run out, units stays 1 and the loop still advances.
                if (next < lengths.size()) units = lengths[next++];
            }
            // Drops any path still open or left in the DC before a new one is begun.
            AbortPath(dc.dc);
            BeginPath(dc.dc);
            const int x = static_cast<int>(ox), y = static_cast<int>(oy);
            if (wide) ExtTextOutW(dc.dc, x, y, ETO_CLIPPED, nullptr, &unit, 1, nullptr);
            else TextOutA(dc.dc, x, y, run.pText + k, units);
            EndPath(dc.dc);
            // MakePolyLine knows no curves, so the path is reduced to straight lines first.
            FlattenPath(dc.dc);
            // Asks for the number of points only. A space leaves none and just moves the origin.
            const int n = GetPath(dc.dc, nullptr, nullptr, 0);
            if (n > 0) {
                std::vector<POINT> points(n);
                std::vector<BYTE> types(n);
                if (GetPath(dc.dc, points.data(), types.data(), n) != n) {
                    // Leaves only the character loop: the spacing and font are still restored
                    // below before the run loop ends too.
                    result = 0;
                    break;
                }
                MakePolyLine(points.data(), types.data(), n);
            }
            SIZE size{};
            if (wide) GetTextExtentPoint32W(dc.dc, &unit, 1, &size);
            else GetTextExtentPoint32A(dc.dc, run.pText + k, units, &size);
            // Each step is cut to whole device units: an extent of 11 at cosine 0.866 moves x by
            // 9.
            ox += std::trunc(size.cx * m_dCos);
            oy -= std::trunc(size.cx * m_dSin);
            k += units;
        }
        AbortPath(dc.dc);
        SetTextCharacterExtra(dc.dc, 0);
        SelectObject(dc.dc, oldFont);
        run.nElem = static_cast<int>(m_elems.size() - before);
        if (!result) break;
    }
    SetBkMode(dc.dc, oldMode);
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc.dc, oldPen);
    DeleteObject(pen);
    return result;
}
