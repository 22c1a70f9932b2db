/*
 * Turns the text columns of figure records into numbers, and kinds and settings into values for
 * drawing. Five-character reads all end in DecodeN5: ReadN5 adds the position check and the length
 * readers divide its result by 100. Out-of-range settings, unlisted kinds and short five-character
 * fields fall back quietly, while the two digit readers leave bad text to StrToInt, which raises.
 */
#include "desktop/photocheck/draw_parts_tools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/common/graphics/ext_canvas.h"
#include "platform/vcl/picture_graphics.h"
#include "platform/vcl/rtl/convert.h"

namespace vcl = platform::vcl;

void TMeasureLine::SetOverHang(int Value) {
    if (Value >= 0) FOverHang = Value;
}

void TMeasureLine::SetClearance(int Value) {
    if (Value >= 0) FClearance = Value;
}

void TArrow::Assign(vcl::TPersistent* Source) {
    // The cast gives null for a null Source or another type, and the base class then decides what
    // happens.
    if (auto* other = dynamic_cast<TArrow*>(Source)) {
        Switch = other->Switch;
        SetStyle(other->FStyle);
        SetLength(other->FLength);
        SetAngle(other->FAngle);
        Paint = other->Paint;
        return;
    }
    vcl::TPersistent::Assign(Source);
}

void TArrow::SetStyle(int Value) {
    if (Value >= 0 && Value <= 15) FStyle = Value;
}

void TArrow::SetLength(double Value) {
    if (Value >= 0) FLength = Value;
}

void TArrow::SetAngle(double Value) {
    // Both ends are allowed. NaN fails the comparisons, so it also keeps the previous angle.
    if (Value >= 0 && Value <= std::numbers::pi) FAngle = Value;
}

std::uint32_t LineKindPattern(int LineKind) {
    switch (LineKind) {
    case 2: return 0xFF00FF00u;
    case 3: return 0xF0F0F0F0u;
    case 4: return 0xFE38FE38u;
    case 5: return 0xF888F888u;
    case 6: return 0;
    default: return 0xFFFFFFFFu;
    }
}

vcl::TBrushStyle FillKindBrush(int FillKind) {
    switch (FillKind) {
    case 2: return vcl::bsBDiagonal;
    case 3: return vcl::bsFDiagonal;
    case 4: return vcl::bsCross;
    case 5: return vcl::bsDiagCross;
    case 6: return vcl::bsHorizontal;
    case 7: return vcl::bsVertical;
    default: return vcl::bsSolid;
    }
}

std::int32_t DecodeN5(std::string_view Text) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 5; ++i) {
        const std::uint32_t c = i < Text.size() ? static_cast<unsigned char>(Text[i]) & 0x7Fu : 0u;
        // Five groups make 35 bits, so the top three bits of the first character are shifted out.
        // Missing characters still shift: 0, 0, 1 alone gives 1 << 14.
        value = (value << 7) | c;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ReadN5(std::string_view Line, int Position) {
    // substr would throw for a start beyond the end, so such positions read as 0.
    if (Position < 1 || static_cast<size_t>(Position) > Line.size()) return 0;
    return DecodeN5(Line.substr(static_cast<size_t>(Position - 1), 5));
}

int RoundHalfEven(double Value) {
    // nearbyint follows the default rounding mode, nearest with ties to even.
    return static_cast<int>(std::nearbyint(Value));
}

int ReadLengthRounded(std::string_view Line, int Position) {
    return RoundHalfEven(ReadN5(Line, Position) / 100.0);
}

double ReadLength(std::string_view Line, int Position) { return ReadN5(Line, Position) / 100.0; }

int ReadDecimal(std::string_view Line, int Column, int Width) {
    const size_t from = static_cast<size_t>(Column - 1);
    // A column past the end hands on an empty string, which fails as a non-number.
    return vcl::StrToInt(from < Line.size() ? Line.substr(from, static_cast<size_t>(Width)) : std::string_view());
}

int ReadHexDigit(std::string_view Line, int Column) {
    const size_t from = static_cast<size_t>(Column - 1);
    // The $ prefix makes StrToInt read hexadecimal: A becomes $A, which is 10.
    std::string hex = "$";
    if (from < Line.size()) hex += Line[from];
    return vcl::StrToInt(hex);
}

TBoxFit FitExtentsInBox(double BoxWidth, double BoxHeight, double BoxOriginX, double BoxOriginY, double OriginX,
                        double OriginY, double Width, double Height) {
    const double fx = Width > 0 ? BoxWidth / Width : 0;
    const double fy = Height > 0 ? BoxHeight / Height : 0;
    // With one factor 0, max picks the other. Extents 200 x 50 in a 400 x 200 box give factors 2
    // and 4, so 2 is used.
    double f = fx > 0 && fy > 0 ? std::min(fx, fy) : std::max(fx, fy);
    if (f == 0) f = 1;
    // Offsets are in figure units, before scaling, hence the division by f. In that example the
    // spare height is 100, half is 50, and 50 / 2 gives 25.
    return {f, (BoxOriginX + (BoxWidth - Width * f) / 2) / f - OriginX,
            (BoxOriginY + (BoxHeight - Height * f) / 2) / f - OriginY};
}

void DrawJpegInRect(TExtCanvas& Canvas, const RECT& Rect, vcl::TPicture* Picture) {
    if (!Canvas.OutCanvas || !Picture || !Picture->Graphic()) return;
    Canvas.OutCanvas->StretchDraw(Rect, Picture->Graphic());
}
