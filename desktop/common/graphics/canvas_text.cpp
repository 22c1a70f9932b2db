// The text half of TExtCanvas: font attributes, measuring at one reference height (256
// pixels) scaled linearly, and TextOut's alignment, distribution and condensing.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/text/text.h"

using namespace platform::vcl;

namespace {

// The bytes go unchanged into LOGFONTA::lfFaceName and on to the ANSI font calls, so the literal's
// encoding has to match the code page those calls use.
constexpr const char kFace[] = "ＭＳ 明朝";
constexpr const char kBadFlags[] = "ＥＲＲ：文字の寄せ方パラメータの指定が不正です！";

// The process's measuring surface: a memory DC with a 256-pixel font of the canvas face.
struct Measurer {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = nullptr;
    LOGFONTA lf{};
    TEXTMETRICA tm{};
    ~Measurer() {
        if (font) DeleteObject(font);
        DeleteDC(dc);
    }
    // Rebuilds the measuring font only when face, weight or italic differ from the last call.
    // Height, width ratio and angle are ignored on purpose: callers scale the 256-pixel result
    // themselves, so one font serves all sizes.
    void Use(const LOGFONTA& from) {
        if (font && lf.lfWeight == from.lfWeight && lf.lfItalic == from.lfItalic &&
            std::strncmp(lf.lfFaceName, from.lfFaceName, LF_FACESIZE) == 0)
            return;
        lf = LOGFONTA{};
        lf.lfHeight = 256;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfWeight = from.lfWeight;
        lf.lfItalic = from.lfItalic;
        std::memcpy(lf.lfFaceName, from.lfFaceName, LF_FACESIZE);
        HFONT next = CreateFontIndirectA(&lf);
        // The new font is selected before the old one is deleted, because GDI does not delete a
        // font that is still selected into a DC. The metrics and the cached advances belong to the
        // old font, so both are renewed here.
        SelectObject(dc, next);
        if (font) DeleteObject(font);
        font = next;
        GetTextMetricsA(dc, &tm);
        advances.clear();
    }
    // The advance of one character at 256 pixels; the font's hinting makes asking slow,
    // and a list repeats the same few characters thousands of times.
    double Advance(std::string_view ch) {
        // A double-byte character packs into one key, lead byte high: 0x82 0xA0 gives 0x82A0. A
        // single byte stays below 0x100, so the two kinds cannot collide. The character must not
        // be empty, since ch[0] is read either way.
        const std::uint16_t key = ch.size() == 2 ? static_cast<std::uint16_t>((static_cast<unsigned char>(ch[0]) << 8) |
                                                                            static_cast<unsigned char>(ch[1]))
                                                 : static_cast<unsigned char>(ch[0]);
        auto [it, added] = advances.try_emplace(key, 0);
        if (added) {
            const std::u16string wide = platform::text::ToUtf16(ch);
            SIZE sz{0, 0};
            GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(wide.data()), static_cast<int>(wide.size()), &sz);
            it->second = sz.cx;
        }
        return it->second;
    }
    std::unordered_map<std::uint16_t, int> advances;
};

// Never destroyed: the device contexts go before static objects would.
Measurer& Measure() {
    static Measurer* m = new Measurer;
    return *m;
}

// An empty string counts as blank too, because the search finds nothing in it.
bool Blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

// The computer's beep: the terminal bell.
void Beep() {
    std::fputc('\a', stderr);
}

}  // namespace

// Sets 10-point text: at a Resolution of 360, TextHeight becomes 50. UpdateFontHeight comes last
// because it derives the font's size from the height, factor and ratio set above it.
void TExtCanvas::ResetAttributes() {
    LogFont = LOGFONTA{};
    // The structure was zeroed just before, so copying at most LF_FACESIZE - 1 bytes leaves a
    // terminator in place.
    std::strncpy(LogFont.lfFaceName, kFace, LF_FACESIZE - 1);
    LogFont.lfCharSet = DEFAULT_CHARSET;
    FontDirty = true;
    TextHeight = Resolution * 10.0 / 72;
    HeightFactor = TextWidthFactor = 1;
    WidthRatio = 0;
    CharSpacing = 0;
    Escapement = 0;
    DefaultFlags = DefaultVAlign = 0;
    TextColor = 0;
    TextBack = clNone;
    UpdateFontHeight();
}

double TExtCanvas::GetFontSize() const {
    return Resolution ? TextHeight / Resolution * 72 : 0;
}

void TExtCanvas::SetWidthRatio(double ratio) {
    WidthRatio = ratio;
    UpdateFontHeight();
}

void TExtCanvas::SetAngle(double degrees) {
    SetEscapement(RoundHalfAway(degrees * 10));
}

// Brings the angle into 0 to 3599 tenths of a degree, so -900 becomes 2700 and 3600 becomes 0. Any
// nonzero angle marks the font dirty even when it has not changed.
void TExtCanvas::SetEscapement(int tenths) {
    while (tenths < 0) tenths += 3600;
    while (tenths > 3599) tenths -= 3600;
    if (tenths != Escapement || tenths > 0) FontDirty = true;
    Escapement = tenths;
    LogFont.lfEscapement = LogFont.lfOrientation = tenths;
}

// FontHeight keeps its fraction for measuring, while LogFont gets whole pixels. lfWidth is the
// width of a half-width column, half the height at ratio 1: height 40 gives 20. On OutKind 0 a
// ratio of 0 leaves lfWidth at 0, which lets GDI pick the natural width; other output kinds need
// an explicit ratio and get 1.
void TExtCanvas::UpdateFontHeight() {
    FontHeight = std::abs(TextHeight * Scale * HeightFactor);
    if (OutKind != 0 && WidthRatio == 0) WidthRatio = 1.0;
    const LONG h = static_cast<LONG>(FontHeight), w = static_cast<LONG>(FontHeight * WidthRatio / 2);
    if (h != LogFont.lfHeight || w != LogFont.lfWidth) FontDirty = true;
    LogFont.lfHeight = h;
    LogFont.lfWidth = w;
}

void TExtCanvas::ApplyFont() {
    if (FontDirty && OutCanvas && OutKind == 0) OutCanvas->SetFont(LogFont);
    FontDirty = false;
}

// Fills CharPos for unspaced, unrotated text. CharPos[b] is the end of byte b counted from 1,
// which is also the start of the next byte, and CharPos[0] holds the total width. Empty text
// leaves a single entry of 0.
void TExtCanvas::MeasureText(const std::string& text) {
    Measurer& m = Measure();
    m.Use(LogFont);
    // Scales from the 256-pixel reference: FontHeight 64 at ratio 0.5 gives k = 0.125, so an
    // advance of 256 becomes 32.
    const double k = (WidthRatio == 0 ? 1 : WidthRatio) * FontHeight / 256;
    const int len = static_cast<int>(text.size());
    CharPos.assign(static_cast<std::size_t>(len) + 1, 0.0);
    // Despite its name in the Windows headers, this bit (TMPF_FIXED_PITCH) is set for
    // variable-pitch fonts. Those are measured character by character, and a double-byte
    // character's width is shared equally by its two bytes.
    if (m.tm.tmPitchAndFamily & 1) {
        KText.SetText(text);
        int b = 1;
        for (int c = 1; c <= KText.CharCount(); ++c) {
            const std::string_view ch = KText.CharAt(c);
            const double width = k * m.Advance(ch);
            for (std::size_t i = 0; i < ch.size() && b <= len; ++i, ++b)
                CharPos[b] = CharPos[b - 1] + width / ch.size();
        }
        CharPos[0] = CharPos[len];
    } else {
        SIZE sz{0, 0};
        // In a fixed-pitch font each byte is one column, so a single measurement split evenly by
        // bytes is enough. This branch does not touch KText, so TextOut sets it itself afterwards.
        GetTextExtentPoint32A(m.dc, text.data(), len, &sz);
        const double total = k * sz.cx;
        for (int i = 1; i <= len; ++i) CharPos[i] = total * i / len;
        CharPos[0] = total;
    }
}

// Adds CharSpacing between characters but not after the last one. With spacing 5, ends at 10, 20,
// 30 become 15, 30, 40. KText and CharPos must already describe the same text of the given byte
// length.
void TExtCanvas::SpaceCharacters(int bytes) {
    const double spacing = CharSpacing * Scale;
    double shift = 0;
    int b = 1;
    const int chars = KText.CharCount();
    for (int c = 1; c <= chars; ++c) {
        const int nb = static_cast<int>(KText.CharAt(c).size());
        for (int i = 0; i < nb && b <= bytes; ++i, ++b) {
            // A character's end is where the next one starts.
            if (i == nb - 1 && c < chars) shift += spacing;
            CharPos[b] += shift;
        }
    }
    CharPos[0] = CharPos[bytes];
}

void TExtCanvas::TextInRect(double x1, double y1, double x2, double y2, const std::string& text, double flags,
                            double line, double lines) {
    const double values[4] = {x1, y1 + (y2 - y1) * (2 * line - 1) / lines / 2, x2 - x1, flags};
    TDblPoint size;
    TextOut(values, size, text);
}

// The values are x, y, then optionally flags; width and flags; or width, angle and flags. The
// flags always come last. The text is measured, fitted to its box, recorded for GetCharPos and
// then drawn, and the font state changed on the way is put back at the end.
void TExtCanvas::TextOut(std::span<const double> values, TDblPoint& size, const std::string& original) {
    size = {0, 0};
    LastOriginX = LastOriginY = 0;
    LastEscapement = 0;
    // Stays -1 when the call returns before any layout is recorded.
    LastVAlign = -1;
    const int nv = static_cast<int>(values.size());
    if (nv < 2 || (nv - 1) % 5 == 0) return;
    int flags;
    // A negative width is a multiple of the text's natural width, so -1 means as measured; zero or
    // more is a length to be scaled by LengthFactor.
    double width = -TextWidthFactor;
    const double savedRatio = WidthRatio;
    const int savedEscapement = Escapement;
    const double savedHeight = TextHeight;
    if (nv >= 3) {
        flags = RoundHalfAway(values[nv - 1]);
        if (nv >= 4) width = values[2];
        if (nv == 5) SetAngle(values[3]);
    } else {
        flags = DefaultFlags | (DefaultVAlign << 4);
    }
    std::string text = original;
    // Bits used below: 0-1 horizontal alignment, 2-3 distribution, 4-6 vertical alignment, 0x80
    // stacked parts, 0x100 keep ratio and angle, 0x200 lay out without drawing. Anything above
    // 0x7FF replaces the text with the error message.
    if (flags & ~0x7FF) {
        text = kBadFlags;
        // The error text is laid out by the value's other bits, but as one text: it has no
        // parts to stack.
        flags &= 0x7FF & ~0x80;
        Beep();
    }
    if (LiterMode)
        for (std::size_t i = 0; i < text.size(); ++i) {
            // The second byte of a double-byte character can have the same value as 'l', so it is
            // skipped rather than blanked. The blanks keep their column for the shape DrawLiter
            // puts there.
            if (platform::text::IsLeadByte(static_cast<unsigned char>(text[i]))) ++i;
            else if (text[i] == 'l') text[i] = ' ';
        }
    std::string measuring = text, lower, upper;
    bool stacked = false;
    if (flags & 0x80) {
        // The string holds four parts of equal byte length: measuring, main, lower and upper.
        // Twelve bytes give three each; bytes beyond a multiple of four are dropped. Equal lengths
        // let all drawn parts share one list of advances.
        const std::size_t n = text.size() / 4;
        measuring = text.substr(0, n);
        const std::string main = text.substr(n, n);
        lower = text.substr(2 * n, n);
        upper = text.substr(3 * n, n);
        // Without the two small texts the main text is laid out alone, in the columns of
        // the measuring text all the same.
        stacked = !(Blank(lower) && Blank(upper));
        text = main;
    }
    // Every exit after the angle may have changed must go through here. The height always returns
    // to its old value; with 0x100 the width ratio and angle reached by this call stay in force
    // for later text.
    auto restore = [&] {
        TextHeight = savedHeight;
        if (!(flags & 0x100)) {
            WidthRatio = savedRatio;
            SetEscapement(savedEscapement);
        }
        UpdateFontHeight();
    };
    if (text.empty() || FontHeight == 0) {
        restore();
        return;
    }
    MeasureText(measuring);
    const int bytes = static_cast<int>(measuring.size());
    // Needed even after MeasureText, which leaves KText alone for fixed-pitch fonts.
    KText.SetText(measuring);
    const int chars = std::max(1, KText.CharCount());
    if (CharSpacing != 0) SpaceCharacters(bytes);
    const double natural = CharPos[0];
    const int align = flags & 3, dist = (flags >> 2) & 3, vAlign = (flags >> 4) & 7;
    double originX = values[0] * FactorX, originY = values[1] * FactorY;
    double charGap = 0, byteGap = 0, boxW = natural;
    bool condensed = false;
    const bool plain = width == -1 && (flags & 15) == 0 && !stacked && !LiterMode && CharSpacing == 0;
    if (!plain) {
        // The anchor is the left end, the middle or the right end of the box; a box
        // narrower than the text condenses it, a wider one spreads it when asked to.
        double W, s0 = 0;
        if (width >= 0) {
            W = width * LengthFactor;
            if (dist == 0) {
                // With an explicit width and no distribution, x is the left end of the box and the
                // text is aligned inside it. For W = 100, natural 60 and align 1, s0 is 50 and s
                // becomes 30 - 50 = -20, so the text starts 20 to the right of x.
                s0 = align * W / 2;
                if (W > natural) W = natural;
            }
        } else {
            W = -width * natural;
        }
        const double gap = W - natural;
        if (gap >= 0) {
            // A lone character has no gaps to widen, so it is centred in the spare room. This case
            // also keeps the divisors below from reaching zero.
            if (chars == 1) s0 += gap / 2;
            else if (dist == 0) charGap = gap / (chars - 1);
            else {
                // The distribution decides the margins: 1 gives none, 2 half a gap at each end, 3
                // a whole gap. Four characters with 60 to spare get gaps of 20, 15 or 12 and
                // margins of 0, 7.5 or 12.
                charGap = gap / (chars + dist - 2);
                s0 = (dist - 1) * charGap / 2;
            }
        } else {
            // The shortage is taken evenly from each byte, so a double-byte character gives up
            // twice as much as a single one: 100 squeezed to 80 over 10 bytes is -2 per byte.
            byteGap = gap / bytes;
            condensed = true;
        }
        boxW = W;
        double s = align * W / 2 - s0;
        double sx = s, sy = 0;
        // Moves the origin back along the slanted baseline. Y grows downwards while the angle
        // turns counterclockwise, so x is reduced but y increased: at 90 degrees, s = 30 starts
        // the text 30 lower.
        if (s != 0 && Escapement != 0) {
            const double a = Escapement * std::numbers::pi / 1800;
            sx = s * std::cos(a);
            sy = s * std::sin(a);
        }
        originX -= sx;
        originY += sy;
    }
    // Positions with the gaps; the advances are differences of rounded positions.
    std::vector<double> pos(static_cast<std::size_t>(bytes) + 1, 0.0);
    {
        double shift = 0;
        int b = 1;
        for (int c = 1; c <= KText.CharCount(); ++c) {
            const int nb = static_cast<int>(KText.CharAt(c).size());
            for (int i = 0; i < nb && b <= bytes; ++i, ++b) {
                shift += byteGap;
                if (i == nb - 1) shift += charGap;
                pos[b] = CharPos[b] + shift;
            }
        }
        for (int i = 1; i <= bytes; ++i) CharPos[i] = pos[i];
        // The loop also adds a gap after the last character, which is not part of the text's
        // width: ends of 15, 30, 45 with gaps of 5 give a total of 40.
        CharPos[0] = bytes ? pos[bytes] - (charGap > 0 ? charGap : 0) : 0;
    }
    (void)boxW;
    // Rounding positions rather than widths keeps errors from adding up: characters 10.4 wide end
    // at 10.4, 20.8 and 31.2, giving advances of 10, 11 and 10.
    std::vector<INT> advances(static_cast<std::size_t>(bytes));
    for (int i = 0; i < bytes; ++i) {
        const double end = i == bytes - 1 ? CharPos[0] : CharPos[i + 1];
        const double begin = i == 0 ? 0 : CharPos[i];
        // Positions come from a file's values and may lie anywhere: the difference is
        // taken in 64 bits and held to what an advance can hold.
        const std::int64_t advance = std::int64_t{RoundHalfAway(end)} - RoundHalfAway(begin);
        advances[i] = static_cast<INT>(std::clamp<std::int64_t>(advance, INT32_MIN, INT32_MAX));
    }
    size = {CharPos[0] / FactorX, FontHeight / FactorY};
    // GetCharPos and DrawLiter work from these copies, because restore() may put the angle back
    // before a caller asks for a position.
    LastOriginX = originX;
    LastOriginY = originY;
    LastEscapement = Escapement;
    LastVAlign = vAlign;
    if (!(flags & 0x200)) {
        if (condensed && natural > 0) {
            // The advances are already narrowed; this narrows the glyphs to match, so 100 squeezed
            // to 80 multiplies the ratio by 0.8.
            WidthRatio = (WidthRatio == 0 ? 1 : WidthRatio) * boxW / natural;
            UpdateFontHeight();
        }
        // Reads LogFont and the font state at the time of each call, so the small texts use the
        // halved font set up before them, with the main text's advances.
        auto draw = [&](const std::string& t, double ox, double oy) {
            HDC dc = Dc();
            if (OutKind != 0 && writer_) {
                writer_->Text(ox, oy, t, LogFont, vAlign, plain ? std::span<const int>() : std::span<const int>(advances),
                              TextColor);
                return;
            }
            if (!dc) return;
            // The font has to be set before the metrics are read for middle alignment.
            ApplyFont();
            UINT ta = TA_BOTTOM;
            if (vAlign == 1) ta = TA_BASELINE;
            else if (vAlign == 3) ta = TA_TOP;
            else if (vAlign == 2) {
                ta = TA_BASELINE;
                TEXTMETRICA tm{};
                GetTextMetricsA(dc, &tm);
                // Distance from the middle line down to the baseline: ascent 40 and descent 8 give
                // 20 - 2 = 18. It is applied at right angles to the text, hence the sine on x and
                // cosine on y.
                const double d = tm.tmAscent / 2.0 - tm.tmDescent / 4.0;
                const double a = Escapement * std::numbers::pi / 1800;
                ox += d * std::sin(a);
                oy += d * std::cos(a);
            }
            SetTextAlign(dc, ta);
            SetTextColor(dc, TextColor);
            if (TextBack != clNone) {
                SetBkMode(dc, OPAQUE);
                SetBkColor(dc, TextBack);
            } else {
                SetBkMode(dc, TRANSPARENT);
            }
            // The draw call reads one advance per byte, so the count must not exceed the list.
            const int n = static_cast<int>(std::min(t.size(), advances.size()));
            ExtTextOutA(dc, RoundHalfAway(ox), RoundHalfAway(oy), TextBack != clNone ? UINT(ETO_OPAQUE) : 0u, nullptr,
                        t.data(), static_cast<UINT>(n), advances.data());
        };
        draw(text, originX, originY);
        if (LiterMode) DrawLiter(original, vAlign);
        if (stacked) {
            const double a = Escapement * std::numbers::pi / 1800;
            // The offset down to the lower text is worked out while the font still has the main
            // text's size. For top alignment at height 40 it is 20, so the lower text fills the
            // bottom half and the upper one the top half.
            double down = 0;
            if (vAlign == 1 || vAlign == 2) {
                if (OutKind != 0) down = LogFont.lfHeight * (vAlign == 1 ? 0.05625 : 0.25);
                else if (HDC dc = Dc()) {
                    ApplyFont();
                    TEXTMETRICA tm{};
                    GetTextMetricsA(dc, &tm);
                    down = tm.tmDescent;
                }
            } else if (vAlign == 3) {
                down = FontHeight / 2;
            }
            double ox = originX + down * std::sin(a), oy = originY + down * std::cos(a);
            // Half the height with twice the ratio leaves the column width unchanged, so the small
            // texts stay in the main text's columns.
            TextHeight /= 2;
            WidthRatio = (WidthRatio == 0 ? 1 : WidthRatio) * 2;
            UpdateFontHeight();
            if (FontHeight > 0) {
                if (!Blank(lower)) draw(lower, ox, oy);
                ox -= FontHeight * std::sin(a);
                oy -= FontHeight * std::cos(a);
                if (!Blank(upper)) draw(upper, ox, oy);
            }
        }
    }
    restore();
}

// Gives the start of the byte at a zero-based index in the last text laid out, in the caller's
// units. Index 0 is the origin itself, since CharPos[0] holds the total width; an index out of
// range is treated as 0.
TDblPoint TExtCanvas::GetCharPos(int index) const {
    // Positions are per byte: a bound by characters would lose every position after a
    // double-byte character.
    if (index < 0 || index >= static_cast<int>(CharPos.size()) || index > KText.ByteLen()) index = 0;
    const double d = index == 0 ? 0 : CharPos[index];
    double x = LastOriginX + d, y = LastOriginY;
    if (LastEscapement != 0) {
        const double a = LastEscapement * std::numbers::pi / 1800;
        x = LastOriginX + d * std::cos(a);
        y = LastOriginY - d * std::sin(a);
    }
    return {x / FactorX, y / FactorY};
}

namespace {

// One start point and twenty cubic segments of three points each, as PolyBezier expects. The last
// point repeats the first, closing the outline. X runs from 0 to 310 and y from 0 at the top to
// 660 at the baseline.
constexpr POINT kLiter[61] = {
    {90, 580}, {75, 595}, {55, 615}, {45, 620}, {30, 628}, {20, 630}, {0, 630}, {25, 615}, {50, 585}, {85, 530},
    {85, 380}, {100, 300}, {135, 170}, {170, 50}, {230, 0}, {265, 0}, {275, 0}, {290, 10}, {295, 20}, {300, 30},
    {310, 50}, {310, 80}, {310, 200}, {245, 390}, {150, 530}, {150, 570}, {170, 590}, {190, 590}, {220, 590},
    {250, 560}, {270, 510}, {273, 510}, {280, 517}, {280, 520}, {280, 540}, {270, 580}, {250, 610}, {225, 650},
    {195, 660}, {170, 660}, {140, 660}, {100, 630}, {90, 580}, {90, 580}, {90, 580}, {150, 450}, {210, 380},
    {275, 170}, {275, 70}, {275, 60}, {265, 50}, {255, 50}, {245, 50}, {220, 90}, {200, 160}, {165, 270},
    {150, 370}, {150, 450}, {150, 450}, {150, 450}, {90, 580}};

}  // namespace

// Draws the outline at each single-byte 'l' of the text as it was before blanking. It depends on
// the positions TextOut has just recorded, so it must run after layout and before the font state
// is restored.
void TExtCanvas::DrawLiter(const std::string& text, int vAlign) {
    HDC dc = Dc();
    TEXTMETRICA tm{};
    if (dc && OutKind == 0) {
        ApplyFont();
        GetTextMetricsA(dc, &tm);
    } else {
        // The measuring font's metrics will do here, as they are used only as fractions of
        // tmHeight.
        tm = Measure().tm;
    }
    if (tm.tmHeight == 0) return;
    // Height of the shape above the baseline: ascent 220 and descent 36 in a 256 cell at
    // FontHeight 64 give 184 / 256 * 64 = 46.
    const double H = std::trunc(double(tm.tmAscent - tm.tmDescent) / tm.tmHeight * FontHeight);
    const double Wg = std::trunc((WidthRatio == 0 ? 1 : WidthRatio) * FontHeight / 2);
    // F is the distance from the anchor down to the baseline, and stays 0 for baseline alignment.
    // The middle case must agree with the shift made in TextOut's draw, or the shapes would sit
    // off the surrounding text.
    double F = 0;
    if (vAlign == 0) F = -double(tm.tmDescent) / tm.tmHeight * FontHeight;
    else if (vAlign == 2) F = FontHeight * (tm.tmAscent - tm.tmDescent / 2.0) / 2 / tm.tmHeight;
    else if (vAlign == 3) F = FontHeight * tm.tmAscent / tm.tmHeight;
    // k leaves 13% of the column free on either side. The angle is negated because y grows
    // downwards.
    const double k = 0.13, a = -Escapement * std::numbers::pi / 1800;
    const COLORREF savedPen = PenColor, savedFill = FillColor;
    const int savedWidth = PenWidth;
    const std::uint32_t savedPattern = PenPattern;
    const TBrushStyle savedStyle = FillStyle;
    SetPen(TextColor, 0, R2_COPYPEN, 0);
    SetFill(TextColor, bsSolid);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (platform::text::IsLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] != 'l') continue;
        const TDblPoint p = GetCharPos(static_cast<int>(i));
        const double px = p.X * FactorX, py = p.Y * FactorY;
        std::vector<TDblPoint> pts(61);
        for (int j = 0; j < 61; ++j) {
            // In a column 100 wide, table x 0 lands at 13 and 310 at 87.
            const double bx = Wg * k + kLiter[j].x * (1 - 2 * k) * Wg / 310;
            const double by = F + kLiter[j].y * H / 660 - H;
            const double rx = bx * std::cos(a) - by * std::sin(a), ry = bx * std::sin(a) + by * std::cos(a);
            // Rotation is done in device units and only then divided by the factors, since unequal
            // factors would otherwise skew the shape.
            pts[j] = {(px + rx) / FactorX, (py + ry) / FactorY};
        }
        PolyBezier(pts);
    }
    SetPen(savedPen, savedWidth, R2_COPYPEN, savedPattern);
    SetFill(savedFill, savedStyle);
}
