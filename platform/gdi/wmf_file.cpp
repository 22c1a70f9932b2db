// Windows metafiles (.wmf) turned into enhanced ones: the records are played on a metafile
// DC of the screen whose window is the picture's logical box, so the picture fills its
// frame whatever units it was drawn in. Unknown records are skipped; every length is
// checked against the bytes of its record. A text record after our comment is drawn
// from the comment's glyphs, once.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_marks.h"
#include "platform/gdi/record_checks.h"
#include "platform/gdi/wmf_text.h"

namespace {

// A view over bytes owned by the caller, read as little-endian 16-bit words; it copies nothing, so
// the bytes must outlive it. Reading past the end through S, W or D yields 0 instead of failing,
// so a short record plays with zeros for its absent parameters.
class Words {
public:
    Words(const BYTE* p, std::size_t n) : p_(p), n_(n) {}
    // An odd last byte belongs to no word and is left out of the count.
    std::size_t Count() const { return n_ / 2; }
    // The bytes FE FF read as -2, since coordinates are signed; W gives the same bits as 65534,
    // for counts, flags and indices.
    std::int16_t S(std::size_t i) const {
        return i < Count() ? static_cast<std::int16_t>(p_[2 * i] | (p_[2 * i + 1] << 8)) : 0;
    }
    WORD W(std::size_t i) const { return static_cast<WORD>(S(i)); }
    // The low word comes first; a double word half past the end keeps its low half and gets zeros
    // above.
    DWORD D(std::size_t i) const { return W(i) | (DWORD(W(i + 1)) << 16); }
    // Unlike the readers above this checks nothing, so call Has for the range before using the
    // pointer.
    const BYTE* At(std::size_t i) const { return p_ + 2 * i; }
    // Written as a subtraction after the first test, so that a huge word count from the file
    // cannot wrap around and pass.
    bool Has(std::size_t i, std::size_t words) const { return i <= Count() && words <= Count() - i; }

private:
    const BYTE* p_;
    std::size_t n_;
};

// Plays one record at a time on a DC it does not own, keeping the file's object table and at most
// one comment waiting for its text record. It owns the GDI objects in the table and deletes those
// left when it is destroyed.
class WmfPlayer {
public:
    WmfPlayer(HDC dc, std::size_t objects) : dc_(dc), objects_(objects), used_(objects) {}
    ~WmfPlayer() {
        for (HGDIOBJ h : objects_)
            if (h) DeleteObject(h);
    }
    // Params are the record's words after its size and function.
    bool Play(WORD function, const Words& p);
    // The glyphs of a comment no text record followed.
    void Finish() {
        if (pending_) DrawPending(false);
    }
    bool sawWindow = false;

private:
    // A new object takes the lowest free slot, even one this player cannot make.
    void Keep(HGDIOBJ h) {
        for (std::size_t i = 0; i < used_.size(); ++i)
            if (!used_[i]) {
                used_[i] = true;
                objects_[i] = h;
                return;
            }
        if (h) DeleteObject(h);
    }
    // Points are stored x first, unlike the parameters of most records here. If the record is too
    // short for all of them the result is empty, never a partial list.
    std::vector<POINT> Points(const Words& p, std::size_t at, std::size_t count) const {
        if (!p.Has(at, 2 * count)) return {};
        std::vector<POINT> pts(count);
        for (std::size_t i = 0; i < count; ++i) pts[i] = {p.S(at + 2 * i), p.S(at + 2 * i + 1)};
        return pts;
    }
    void Text(const Words& p, bool extended);
    void Dib(const Words& p, bool withUsage);
    void Escape(const Words& p);
    void DrawPending(bool asText);

    HDC dc_;
    std::vector<HGDIOBJ> objects_;
    // Kept apart from objects_ because a null object there may still be an occupied slot.
    std::vector<bool> used_;
    // Our comment, drawn with the text record that follows it (or alone).
    std::optional<platform::gdi::WmfGlyphText> pending_;
};

void WmfPlayer::Escape(const Words& p) {
    // Word 0 is the escape's number, word 1 its length in bytes, and the data starts at word 2. An
    // odd length is rounded up: 5 bytes need 3 words.
    const std::size_t bytes = p.W(1);
    if (p.W(0) != platform::gdi::kWmfComment || !p.Has(2, (bytes + 1) / 2)) return;
    platform::gdi::WmfGlyphText text;
    if (platform::gdi::ReadWmfGlyphComment(p.At(2), bytes, &text)) pending_ = std::move(text);
}

// The comment's run, from the records' logical units into the DC's pixels: as the text of
// the record after it (its characters, spacing and clip), or alone.
void WmfPlayer::DrawPending(bool asText) {
    // Requires pending_ to be set. It is emptied before anything can return early, so the same
    // glyphs are never drawn twice.
    platform::gdi::WmfGlyphText t = std::move(*pending_);
    pending_.reset();
    platform::gdi::Dc* dc = platform::gdi::LookupDc(dc_);
    if (!dc || !dc->device) return;
    platform::gdi::GlyphRun& run = t.run;
    for (auto& o : run.origins) {
        const platform::gdi::PointF d = dc->ToDevice(o.x, o.y);
        o = {d.x, d.y};
    }
    const double a = run.angle * 3.14159265358979323846 / 180;
    run.pixelHeight *= dc->ScaleY();
    // The factor is the length of a unit step along the baseline after scaling. At angle 0 it is
    // the horizontal scale alone; at 90 degrees with scales 2 and 3 the width grows by 3.
    run.pixelWidth *= std::hypot(std::cos(a) * dc->ScaleX(), std::sin(a) * dc->ScaleY());
    // Held to the largest metafile, so that no glyph is rendered larger.
    run.pixelHeight = std::min(run.pixelHeight, double(1 << 14));
    run.pixelWidth = std::min(run.pixelWidth, double(1 << 14));
    // Phrased as a negation so that a height that is not a number is dropped too, along with
    // heights below one pixel.
    if (!(run.pixelHeight >= 1)) return;
    // The text form needs the logfont of the selected font; without one only the glyphs are drawn.
    if (!asText || !dc->state.font) {
        dc->device->Glyphs(run, t.colour, dc->Clip());
        return;
    }
    platform::gdi::RunText text = platform::gdi::TextOfRun(std::move(t.chars), dc->state.font->logfont, dc->ScaleX(),
                                                           run.pixelWidth, dc->ToDevice(t.end.x, t.end.y));
    // The clip corners are still in logical units at this point, so they are mapped here, as the
    // origins and the end point were above.
    if (t.options & ETO_CLIPPED)
        platform::gdi::ClipTextTo(text, dc->ToDevicePoint(t.clip[0].x, t.clip[0].y),
                                  dc->ToDevicePoint(t.clip[1].x, t.clip[1].y));
    dc->device->Text(run, text, t.colour, dc->Clip());
}

void WmfPlayer::Text(const Words& p, bool extended) {
    // The plain form is a count, the string padded to whole words, then y and x. For 5 characters
    // the string fills words 1 to 3, y is word 4 and x is word 5, hence the check for words + 2.
    if (!extended) {
        const std::size_t n = static_cast<WORD>(p.S(0));
        const std::size_t words = (n + 1) / 2;
        if (!p.Has(1, words + 2)) return;
        TextOutA(dc_, p.S(2 + words), p.S(1 + words), reinterpret_cast<const char*>(p.At(1)),
                 static_cast<int>(n));
        return;
    }
    const int y = p.S(0), x = p.S(1);
    const std::size_t n = p.W(2);
    const UINT options = p.W(3);
    std::size_t at = 4;
    // The rectangle is present in the record only when one of these two flags is set, so the flags
    // decide whether the string starts at word 4 or 8.
    RECT rect{};
    const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
    if (hasRect) {
        rect = {p.S(4), p.S(5), p.S(6), p.S(7)};
        at = 8;
    }
    const std::size_t words = (n + 1) / 2;
    if (!p.Has(at, words)) return;
    std::vector<INT> dx;
    // Spacing is optional, one word per character after the padded string. If it is not there in
    // full, dx stays empty and the font's own advances are used.
    if (p.Has(at + words, n))
        for (std::size_t i = 0; i < n; ++i) dx.push_back(p.S(at + words + i));
    // Other option bits from the record are masked off, so the string is always taken as
    // characters and not as glyph indices.
    ExtTextOutA(dc_, x, y, options & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rect : nullptr,
                reinterpret_cast<const char*>(p.At(at)), static_cast<UINT>(n), dx.empty() ? nullptr : dx.data());
}

// META_STRETCHDIB and META_DIBSTRETCHBLT: a raster operation, sizes, then a packed DIB.
void WmfPlayer::Dib(const Words& p, bool withUsage) {
    // The raster operation takes words 0 and 1; only the form with a usage word has word 2, which
    // moves everything after it by one.
    const std::size_t base = withUsage ? 3 : 2;
    // Eight words of sizes and positions, then 20 words for the 40-byte bitmap header. Passing
    // this also keeps the subtraction for bytes from wrapping.
    if (!p.Has(base, 8 + 20)) return;
    const DWORD rop = p.D(0);
    const UINT usage = withUsage && p.W(2) == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS;
    const int hs = p.S(base), ws = p.S(base + 1), ys = p.S(base + 2), xs = p.S(base + 3);
    const int h = p.S(base + 4), w = p.S(base + 5), y = p.S(base + 6), x = p.S(base + 7);
    const std::size_t dib = base + 8;
    const std::size_t bytes = 2 * (p.Count() - dib);
    BITMAPINFOHEADER info;
    // Copied out because the record's bytes need not be aligned for the structure.
    std::memcpy(&info, p.At(dib), sizeof info);
    // A negative height means rows stored top down, so its size is tested; widening to 64 bits
    // first keeps the lowest 32-bit value from overflowing in abs. These limits also keep the row
    // arithmetic below within int.
    if (info.biSize < 40 || info.biSize > bytes || info.biPlanes != 1 || info.biWidth <= 0 ||
        info.biWidth > 1 << 15 || info.biHeight == 0 || std::abs(std::int64_t(info.biHeight)) > 1 << 15)
        return;
    const int bpp = info.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return;
    if (info.biCompression != BI_RGB) return;
    // A zero colour count means the full table, 2 entries for 1 bit per pixel. With 4-byte entries
    // and a 40-byte header the bits then start at 48. The sums are 64-bit, so an enormous count
    // fails the comparison with bytes instead of wrapping.
    const std::uint64_t colours = bpp <= 8 ? (info.biClrUsed ? info.biClrUsed : 1u << bpp) : 0;
    const std::uint64_t bitsAt = info.biSize + colours * (usage == DIB_PAL_COLORS ? 2 : 4);
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which take 16 bytes.
    const std::uint64_t need = static_cast<std::uint64_t>(((info.biWidth * bpp + 31) / 32) * 4) *
                               static_cast<std::uint64_t>(std::abs(info.biHeight));
    if (bitsAt > bytes || need > bytes - bitsAt) return;
    // Bounds the destination area in logical units; the product is taken in 64 bits.
    if (std::abs(std::int64_t(w)) * std::abs(std::int64_t(h)) > 1 << 26) return;
    // The source lies within the bitmap.
    if (std::abs(ws) > info.biWidth || std::abs(hs) > std::abs(info.biHeight) || std::abs(xs) > info.biWidth ||
        std::abs(ys) > std::abs(info.biHeight))
        return;
    // Header and colour table move to 32-bit storage to give BITMAPINFO its alignment; the pixel
    // bits stay in the record.
    std::vector<std::uint32_t> header((bitsAt + 3) / 4 + 1);
    std::memcpy(header.data(), p.At(dib), bitsAt);
    StretchDIBits(dc_, x, y, w, h, xs, ys, ws, hs, p.At(dib) + bitsAt,
                  reinterpret_cast<const BITMAPINFO*>(header.data()), usage, rop);
}

// Returns false only for the end record. Parameters are mostly stored in reverse of the GDI call,
// last argument first, which is why the indices below run downwards.
bool WmfPlayer::Play(WORD function, const Words& p) {
    auto s = [&](std::size_t i) { return static_cast<int>(p.S(i)); };
    // Waiting glyphs are drawn before any other record acts, so they use the DC state that held
    // when the comment was read, and a second comment cannot overwrite the first.
    if (pending_ && function != 0x0A32) Finish();
    switch (function) {
        case 0x0000: return false;
        case 0x0102: SetBkMode(dc_, s(0)); break;
        case 0x0104: SetROP2(dc_, s(0)); break;
        case 0x0106: SetPolyFillMode(dc_, s(0)); break;
        case 0x012E: SetTextAlign(dc_, p.W(0)); break;
        case 0x0201: SetBkColor(dc_, p.D(0)); break;
        case 0x0209: SetTextColor(dc_, p.D(0)); break;
        case 0x020B: SetWindowOrgEx(dc_, s(1), s(0), nullptr); break;
        case 0x020C:
            // An extent with a zero side is ignored and the earlier window stays in force.
            if (p.S(0) && p.S(1)) {
                SetWindowExtEx(dc_, s(1), s(0), nullptr);
                sawWindow = true;
            }
            break;
        case 0x0213: LineTo(dc_, s(1), s(0)); break;
        case 0x0415: ExcludeClipRect(dc_, s(3), s(2), s(1), s(0)); break;
        case 0x0416: IntersectClipRect(dc_, s(3), s(2), s(1), s(0)); break;
        case 0x0214: MoveToEx(dc_, s(1), s(0), nullptr); break;
        case 0x0418: Ellipse(dc_, s(3), s(2), s(1), s(0)); break;
        case 0x041B: Rectangle(dc_, s(3), s(2), s(1), s(0)); break;
        case 0x061C: RoundRect(dc_, s(5), s(4), s(3), s(2), s(1), s(0)); break;
        case 0x041F: SetPixelV(dc_, s(3), s(2), p.D(0)); break;
        case 0x0817: Arc(dc_, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0)); break;
        case 0x081A: Pie(dc_, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0)); break;
        case 0x0830: Chord(dc_, s(7), s(6), s(5), s(4), s(3), s(2), s(1), s(0)); break;
        case 0x0324:
        case 0x0325: {
            const auto pts = Points(p, 1, static_cast<WORD>(p.S(0)));
            // Also catches the empty list that Points gives for a record too short for its count.
            if (pts.size() < 2) break;
            if (function == 0x0324)
                Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
            else
                Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
            break;
        }
        case 0x0538: {
            const std::size_t polygons = p.W(0);
            if (!p.Has(1, polygons)) break;
            std::vector<INT> counts(polygons);
            std::size_t total = 0;
            // All the counts come before all the points: for polygons of 3 and 4 points, words 1
            // and 2 hold the counts and the 7 points start at word 3.
            for (std::size_t i = 0; i < polygons; ++i) total += counts[i] = p.W(1 + i);
            const auto pts = Points(p, 1 + polygons, total);
            if (!pts.empty()) PolyPolygon(dc_, pts.data(), counts.data(), static_cast<int>(polygons));
            break;
        }
        case 0x0521: Text(p, false); break;
        case 0x0A32:
            // The comment stands in for this record, whose own string is then not played; drawing
            // both would double the text.
            if (pending_)
                DrawPending(true);
            else
                Text(p, true);
            break;
        case 0x0626: Escape(p); break;
        case 0x0F43: Dib(p, true); break;
        case 0x0B41: Dib(p, false); break;
        case 0x001E: SaveDC(dc_); break;
        // The value is read signed: negative ones count back from the latest save, -1 being the
        // latest itself.
        case 0x0127: RestoreDC(dc_, s(0)); break;
        case 0x012D:
            // A slot without an object leaves the current selection unchanged.
            if (p.W(0) < objects_.size() && objects_[p.W(0)]) SelectObject(dc_, objects_[p.W(0)]);
            break;
        case 0x01F0:
            if (p.W(0) < objects_.size()) {
                if (objects_[p.W(0)]) DeleteObject(objects_[p.W(0)]);
                objects_[p.W(0)] = nullptr;
                // The slot is freed even if it held no object, so the next creation reuses it and
                // the numbering stays in step.
                used_[p.W(0)] = false;
            }
            break;
        case 0x02FA: {
            const LOGPEN pen{p.W(0), {s(1), s(2)}, p.D(3)};
            Keep(CreatePenIndirect(&pen));
            break;
        }
        case 0x02FC: {
            const UINT style = p.W(0);
            const LOGBRUSH brush{style, p.D(1), p.W(3)};
            // For pattern styles GDI takes the hatch field as a handle or pointer, which a word
            // from a file cannot be, so those only occupy a slot.
            Keep(style == BS_SOLID || style == BS_HATCHED || style == BS_NULL ? CreateBrushIndirect(&brush)
                                                                               : nullptr);
            break;
        }
        case 0x02FB: {
            LOGFONTA font{};
            // Five words of measures and eight single bytes make 9 words; the face name is
            // whatever follows. A shorter record still takes its slot.
            if (!p.Has(0, 9)) {
                Keep(nullptr);
                break;
            }
            font.lfHeight = s(0);
            font.lfWidth = s(1);
            font.lfEscapement = s(2);
            font.lfOrientation = s(3);
            font.lfWeight = s(4);
            const BYTE* b = p.At(5);
            font.lfItalic = b[0];
            font.lfUnderline = b[1];
            font.lfStrikeOut = b[2];
            font.lfCharSet = b[3];
            font.lfOutPrecision = b[4];
            font.lfClipPrecision = b[5];
            font.lfQuality = b[6];
            font.lfPitchAndFamily = b[7];
            const std::size_t room = 2 * (p.Count() - 9);
            // At most 31 bytes are copied into the zeroed structure, so the name always ends in a
            // zero.
            std::memcpy(font.lfFaceName, p.At(9), std::min<std::size_t>(room, LF_FACESIZE - 1));
            Keep(CreateFontIndirectA(&font));
            break;
        }
        // Palettes, pattern brushes and regions take a slot, as they would have.
        case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF: Keep(nullptr); break;
        default: break;
    }
    return true;
}

}  // namespace

// Returns a new metafile that the caller owns, or null if the header is not 9 words of type 1 or 2
// or no DC could be made. Without positive extents in picture, no frame is given.
HENHMETAFILE WinMetaFileToEnhanced(UINT size, const BYTE* data, HDC ref, const WinMetaFilePicture* picture) {
    if (!data || size < 18) return nullptr;
    const Words file(data, size);
    const WORD type = file.W(0), headerWords = file.W(1);
    if ((type != 1 && type != 2) || headerWords != 9) return nullptr;
    RECT frame{0, 0, 0, 0};
    if (picture && picture->xExt > 0 && picture->yExt > 0) frame = {0, 0, picture->xExt, picture->yExt};
    HDC dc = CreateEnhMetaFileA(ref, nullptr, frame.right ? &frame : nullptr, nullptr);
    if (!dc) return nullptr;
    if (picture && picture->box.right != picture->box.left && picture->box.bottom != picture->box.top) {
        // The box of a placeable file maps onto the whole frame.
        const int w = MulDiv(frame.right, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, HORZSIZE) * 100);
        const int h = MulDiv(frame.bottom, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE) * 100);
        // The mode must come first, since extents set in a fixed mapping mode are ignored. This is
        // only the starting mapping: window records in the file can replace it.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowOrgEx(dc, picture->box.left, picture->box.top, nullptr);
        SetWindowExtEx(dc, picture->box.right - picture->box.left, picture->box.bottom - picture->box.top, nullptr);
        SetViewportExtEx(dc, w, h, nullptr);
    }
    platform::gdi::PlayWinMetaFileRecords(dc, size, data);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    // Keeps a copy of the whole source, header included, with the new metafile, so it does not
    // depend on the caller's buffer.
    if (const auto made = platform::gdi::LookupMetafile(emf))
        made->winRecords = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    return emf;
}

// Checks the header itself, as it can be called with any DC. True means the header was accepted,
// even if the records broke off early.
bool platform::gdi::PlayWinMetaFileRecords(HDC dc, UINT size, const BYTE* data) {
    if (!data || size < 18) return false;
    const Words file(data, size);
    const WORD type = file.W(0), headerWords = file.W(1);
    if ((type != 1 && type != 2) || headerWords != 9) return false;
    // Word 6 is the file's object count; at least one slot is made even when it says 0.
    WmfPlayer player(dc, std::max<WORD>(file.W(6), 1));
    std::size_t at = 9;
    const char* limit = reinterpret_cast<const char*>(data) + size;
    while (file.Has(at, 3)) {
        const DWORD words = file.D(at);
        // The size counts the record's own three leading words. Less than 3 would leave the loop
        // in place or misaligned, so playing stops there. A record of 5 words at word 9 has its
        // function at 11, parameters at 12 and 13, and the next record at 14.
        if (words < 3 || !file.Has(at, words)) break;
        // libUEMF checks the record's own sizes first; one that fails is skipped, as a
        // record we do not know would be.
        const WORD function = file.W(at + 2);
        // The end record skips the check so that it always reaches Play and stops the loop.
        const bool safe = function == 0 || WmfRecordSafe(reinterpret_cast<const char*>(file.At(at)), limit);
        const Words params(file.At(at + 3), 2 * (words - 3));
        if (safe && !player.Play(function, params)) break;
        at += words;
    }
    // Needed when the records run out right after a comment, with no later record to draw it.
    player.Finish();
    return true;
}

// Reads the 22-byte header in front of an ordinary metafile and turns its box into a frame size,
// then hands on the rest. Null if the checksum, units or box are unusable.
HENHMETAFILE ReadPlaceableMetaFile(UINT size, const BYTE* data) {
    if (!data || size < 22) return nullptr;
    const Words head(data, 22);
    if (head.D(0) != 0x9AC6CDD7u) return nullptr;
    // The checksum is the exclusive or of the header's first ten words.
    WORD sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= head.W(i);
    const int inch = head.W(7);
    const RECT box{head.S(3), head.S(4), head.S(5), head.S(6)};
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (sum != head.W(10) || inch <= 0 || w == 0 || h == 0) return nullptr;
    // Box units become hundredths of a millimetre: 1440 units at 1440 per inch give 2540. The
    // frame takes absolute sizes while box keeps its signs, so a reversed box still mirrors the
    // picture through the window extents.
    WinMetaFilePicture picture{MulDiv(std::abs(w), 2540, inch), MulDiv(std::abs(h), 2540, inch), box};
    return WinMetaFileToEnhanced(size - 22, data + 22, nullptr, &picture);
}
