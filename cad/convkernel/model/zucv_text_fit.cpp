// Text metrics and fitting of CZuCvCadUtils: a text described by a box to fill turned
// into the kernel's character width, spacing, alignment and base point.
#include <cmath>
#include <cstring>
#include <string>

#include "cad/convkernel/base/scale_layout.h"
#include "cad/convkernel/base/slope_math.h"
#include "cad/convkernel/model/zucv_cad_utils.h"
#include "cad/kernel/calc/dtb_record.h"
#include "cad/kernel/calc/tolerance.h"
#include "cad/kernel/dtb/qo_arrange_param.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/figure/qo_font_style.h"
#include "cad/kernel/geom/dt_line.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// A null text counts as empty, so callers need only test for 0 bytes.
int ByteLength(const char* text) {
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

// With bit 7 of the code only the first quarter of the text's bytes takes part.
std::string FittedPart(int code, const char* text) {
    std::string s(text != nullptr ? text : "");
    // The division drops the remainder: 16 bytes keep 4, but fewer than four bytes keep none. The
    // fitting code must therefore cope with an empty part of a text that is not empty.
    if ((code & 0x80) != 0) s.resize(s.size() / 4);
    return s;
}

// Moves p along the text direction by d on paper, unscaled into the sheet.
void MoveAlong(DPoint& p, double slope, double d, double sx, double sy) {
    // Each axis is divided by its own zoom, so neither may be 0. With slope 0 and sx 0.5, a paper
    // distance of 15 moves x by 30.
    p.x += std::cos(slope * kDegree) * d / sx;
    p.y += std::sin(slope * kDegree) * d / sy;
}

// A spread text is centred in its box: the code's horizontal alignment becomes 1 and the
// base point moves from the box's end to its middle.
int CentreSpread(int code, const ChrInfo& info, DPoint& base, double width, double sx, double sy) {
    // Reads Hbase, so SetBases must have run for this code. Only the returned code carries the new
    // alignment (0x06 becomes 0x05); the caller has to run SetBases again to bring it into info.
    if (info.Attr.Hbase == 0) MoveAlong(base, info.Slope, width / 2, sx, sy);
    if (info.Attr.Hbase == 2) MoveAlong(base, info.Slope, -width / 2, sx, sy);
    return (code & ~0x3) | 0x1;
}

// From the box's left end to the point the alignment names.
void MoveToAlignment(DPoint& base, const ChrInfo& info, double width, double sx, double sy) {
    if (info.Attr.Hbase == 1) MoveAlong(base, info.Slope, width / 2, sx, sy);
    if (info.Attr.Hbase == 2) MoveAlong(base, info.Slope, width, sx, sy);
}

void SetBases(ChrInfo& info, int code, int vertical) {
    std::uint8_t first = 0, second = 0;
    CZuCvCadUtils::GetTextOffset(code, first, second, vertical);
    info.Attr.Vbase = first;
    info.Attr.Hbase = second;
}

// Null when the figure, its style control or the style itself is missing; callers test for it
// before using the style.
CQoFontStyle* FontStyleOf(CQoFig* fig, const ChrInfo& info) {
    if (fig == nullptr || fig->GetFontStyleCtrl() == nullptr) return nullptr;
    return fig->GetFontStyleCtrl()->GetStyle(static_cast<std::uint16_t>(info.Attr.FontNo));
}

}  // namespace

// Counts characters by stepping with CharNext, so a double-byte character counts once: five
// characters may take eight bytes.
int CZuCvCadUtils::KLen(const char* text) {
    if (text == nullptr) return 0;
    int count = 0;
    const std::string_view s(text);
    for (std::size_t i = 0; i < s.size(); i = platform::text::CharNext(s, i)) ++count;
    return count;
}

double CZuCvCadUtils::GetTextWidth(CQoFig*, const ChrInfo& info, const char* text) {
    const int bytes = ByteLength(text);
    if (bytes == 0) return 0.0;
    // Width is per byte and Space per gap between characters. Eight bytes in five characters with
    // Width 2 and Space 1 give 8 * 2 + 4 * 1 = 20. An empty text has returned already, otherwise
    // it would count -1 gaps.
    return bytes * info.Width + (KLen(text) - 1) * info.Space;
}

int CZuCvCadUtils::CalcTextWidth(CQoFig*, ChrInfo& info, const char* text, double width, int) {
    const int bytes = ByteLength(text);
    const int chars = KLen(text);
    const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    // The natural width is half the height for each byte. With Height 10, "ABCD" takes 20: a
    // target of 30 spreads 10 over three gaps, a target of 12 narrows each byte by 8 / 4, from 5
    // to 3.
    const double a = single(info.Height * 0.5 * bytes);
    // A text that already fits returns with Width and Space as the caller left them.
    if (ZERO(a - width) != 0) return 1;
    if (a < width) {
        info.Width = single(info.Height * 0.5);
        info.Space = chars >= 2 ? single((width - a) / (chars - 1)) : 0.0;
    } else {
        info.Space = 0.0;
        info.Width = single(info.Height * 0.5) - single((a - width) / bytes);
    }
    return 1;
}

void CZuCvCadUtils::GetTextOffset(int code, std::uint8_t& first, std::uint8_t& second, int vertical) {
    // Bits 4 to 6 count from 1, and 0 means the same as 1; values above 3 are held at 2. So 0x10
    // gives 0, 0x30 gives 2 and 0x70 gives 2 as well.
    int v = (code >> 4) & 7;
    if (v != 0) v -= 1;
    if (v > 2) v = 2;
    const int h = code & 3;
    if (vertical == 0) {
        first = static_cast<std::uint8_t>(v);
        second = static_cast<std::uint8_t>(h);
    } else {
        second = static_cast<std::uint8_t>(v);
        // Vertical writing swaps the two results and mirrors the horizontal one: 0x32 gives first
        // 0 and second 2. The low bits must not be 3 here, since 2 - 3 does not fit the unsigned
        // result; the fitting methods turn 3 into 0 beforehand.
        first = static_cast<std::uint8_t>(2 - h);
    }
}

// Measures the text on the screen with a font 64 units high and returns its width per byte as a
// share of the line height, so the result can be multiplied by any text height. On a return of 0
// the ratio is left untouched.
int CZuCvCadUtils::GetDetailTextRatio(const char* text, const char* face, int flags, double& ratio) {
    const int bytes = ByteLength(text);
    if (bytes == 0) return 0;
    LOGFONTA lf{};
    lf.lfHeight = 64;
    lf.lfItalic = (flags & 1) != 0 ? 1 : 0;
    lf.lfUnderline = (flags & 2) != 0 ? 1 : 0;
    lf.lfStrikeOut = (flags & 4) != 0 ? 1 : 0;
    LOGFONTA gui{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui) != 0) lf.lfCharSet = gui.lfCharSet;
    lf.lfOutPrecision = 2;
    // The face name has room for 32 bytes; copying at most 31 into the zeroed structure keeps the
    // terminator.
    if (face != nullptr) std::strncpy(lf.lfFaceName, face, 31);
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return 0;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only sizes the rectangle and draws nothing. A rectangle 128 wide and 64 high for
    // four bytes gives 128 / 4 / 64 = 0.5.
    const int height = DrawTextA(dc, text, bytes, &r, DT_CALCRECT | DT_SINGLELINE);
    // The font has to be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    if (height <= 0) return 0;
    ratio = static_cast<double>(r.right - r.left) / bytes / height;
    return 1;
}

void CZuCvCadUtils::GetTextWidOffset(CQoFig* fig, int code, int fit, double width, DPoint& base, ChrInfo& info,
                                     const char* text, const ArrangeParam& place) {
    info.Width = info.Height * 0.5;
    CQoFontStyle* style = FontStyleOf(fig, info);
    // Without a style only Width has been set; the bases, spacing and base point stay as they
    // were.
    if (style == nullptr) return;
    // The fitting below works in paper lengths, and with unequal zooms the paper length of the box
    // depends on its slope, so it is converted along a line from the base point.
    if (place.Zoom.x != 1.0 || place.Zoom.y != 1.0) {
        CDtLine line;
        line.SetDt(&base, info.Slope, width);
        width = GetScaleToLayoutLength(&line, place.Zoom, place.Pos, place.Angle);
    }
    const double sx = place.Zoom.x, sy = place.Zoom.y;
    if (style->IsVariablePitch() != 0) {
        double ratio = 0.0;
        // If measuring fails, the half-height width set above stays.
        if (GetDetailTextRatio(text, style->GetFaceName(), 0, ratio) != 0) info.Width = info.Height * ratio;
    }
    if ((info.Attr.Option & 1) != 0) {
        GetTextHeiOffset(fig, code, fit, width, base, info, text, place);
        return;
    }
    const std::string part = FittedPart(code, text);
    if ((code & 3) == 3) code &= ~3;
    const int mode = (code >> 2) & 3;
    // The moves of the base point below read Hbase, so the bases are set before any fitting; they
    // are set again at the end because a spread text changes its alignment.
    SetBases(info, code, 0);
    if (fit == 0) return;
    const double half = info.Height * 0.5;
    // n is how many half-height bytes the box holds, 30 / 2 = 15 for Height 4. The small addend
    // keeps a quotient just under a whole number from being cut to the one below.
    const int n = static_cast<int>(ExMt_fnd45(width / half, 1) + 0.0000001);
    const int bytes = static_cast<int>(part.size());
    if (mode != 0) {
        if (ZEROGR(info.Height) != 0) code = CentreSpread(code, info, base, width, sx, sy);
        if (n >= bytes) {
            const int k = KLen(part.c_str());
            // The free width is shared by the gaps between characters: ten single bytes of 2 in 30
            // leave 10 for nine gaps. Mode 1 uses that 10 / 9, mode 2 10 / 10, leaving half a gap
            // at each end, and mode 3 10 / 11, leaving a whole one.
            const double spread = bytes > 1 && width > 0 && k > 1 ? (width - bytes * half) / (k - 1) : 0.0;
            if (mode == 1) info.Space = spread;
            // Nothing to spread (an empty text, or a first quarter of none) spreads by 0,
            // not by 0 / 0.
            if (mode == 2) info.Space = k > 0 ? (k - 1) * spread / k : 0.0;
            if (mode == 3) info.Space = (k - 1) * spread / (k + 1);
        } else if (bytes > 0) {
            info.Width = width / bytes;
        }
    } else if (ZEROGR(info.Height) != 0) {
        if (n < bytes && bytes > 0) info.Width = width / bytes;
        MoveToAlignment(base, info, width, sx, sy);
    }
    SetBases(info, code, 0);
}

// Fits a text written vertically: each character takes a full Height along the box, and a text
// that is too long shrinks Height rather than Width.
void CZuCvCadUtils::GetTextHeiOffset(CQoFig* fig, int code, int fit, double width, DPoint& base, ChrInfo& info,
                                     const char* text, const ArrangeParam& place) {
    const std::string part = FittedPart(code, text);
    if ((code & 3) == 3) code &= ~3;
    const int mode = (code >> 2) & 3;
    SetBases(info, code, 0);
    const CQoFontStyle* style = FontStyleOf(fig, info);
    const bool verticalStyle = style != nullptr && style->IsVertical() != 0;
    const int bytes = static_cast<int>(part.size());
    const int k = verticalStyle ? bytes : KLen(part.c_str());
    if (verticalStyle) info.Width = info.Height;
    const double sx = place.Zoom.x, sy = place.Zoom.y;
    if (fit != 0) {
        const int n = static_cast<int>(ExMt_fnd45(width / info.Height, 1) + 0.0000001);
        if (mode != 0) {
            if (ZEROGR(info.Height) != 0) code = CentreSpread(code, info, base, width, sx, sy);
            if (k <= n) {
                const double rest = width - k * info.Height;
                // Three characters of Height 4 in 30 leave 18, which is 9 for each of two gaps.
                // One character or none has no gap and spreads by 0.
                const double spread = ZEROGR(k - 1.0) != 0 ? rest / (k - 1) : 0.0;
                if (mode == 1) info.Space = spread;
                if (mode == 2) info.Space = bytes > 0 ? spread * (bytes - 1) / bytes : 0.0;
                if (mode == 3) info.Space = spread * (bytes - 1) / (bytes + 1);
            } else if (ZEROGR(k) != 0) {
                info.Height = width / k;
            }
        } else if (ZEROGR(info.Height) != 0) {
            if (k > n && k >= 1) info.Height = width / k;
            MoveToAlignment(base, info, width, sx, sy);
        }
    }
    // Only now are the bases read the vertical way; the moves above needed the horizontal reading.
    SetBases(info, code, 1);
    // Added last, since the moves above run along the slope as given. Each call adds another 90
    // degrees, so an info already turned must not be passed in again.
    if ((info.Attr.Option & 1) != 0) info.Slope += 90.0;
}
