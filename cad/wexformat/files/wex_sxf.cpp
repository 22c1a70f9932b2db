#include "cad/wexformat/files/wex_sxf.h"

#include <cmath>
#include <numbers>

#include "cad/wexformat/model/wex_math.h"

namespace tallis {

std::uint8_t SxfLineTypeToWex(int Code, const std::uint8_t* UserTypes, int UserCount) {
    switch (Code) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: case 6: case 12: case 13: case 14: case 15: return 7;
    case 7: return 2;
    case 8: case 10: return 6;
    case 9: case 11: return 8;
    default: break;
    }
    if (Code >= 17 && UserTypes && Code - 17 < UserCount) return UserTypes[Code - 17];
    // Codes 0 and 16 name no drawn line type: continuous.
    return 1;
}

int WexLineTypeToSxf(std::uint8_t LineType) {
    switch (LineType) {
    case 0: case 2: return 7;
    case 3: return 2;
    case 4: return 3;
    case 5: return 10;
    case 6: return 4;
    case 7: return 12;
    case 8: return 5;
    default: return 1;
    }
}

std::uint8_t SxfWidthToWex(int Code) {
    return Code >= 1 && Code <= 6 ? static_cast<std::uint8_t>(Code) : 1;
}

TArrowRecord SxfArrowToEndMark(int Code, int Flag, double Size) {
    TArrowRecord mark;
    mark.Kind = Flag != 0 ? static_cast<std::uint8_t>(Code) : 0;
    const double s = Size > 0 ? Size : 1;
    if (Code == 1 || Code == 6 || Code == 9 || Code == 11) {
        mark.Size = s * 7.6;
    } else if (Code == 8) {
        mark.Size = s * 3.5355;
    } else {
        mark.Size = s * 2.5;
    }
    mark.Angle = (Code == 8 || Code == 10) ? std::numbers::pi / 4 : 0.165149;
    return mark;
}

double EndMarkToSxfArrowSize(const TArrowRecord& Mark) {
    switch (Mark.Kind) {
    case 1: case 6: case 9: case 11: return Mark.Size / 7.6;
    case 8: return Mark.Size / 3.5355;
    default: return Mark.Size / 2.5;
    }
}

void EndMarkToSxfArrowCode(std::uint8_t Kind, int& Code, int& Flag) {
    Code = Kind;
    Flag = Kind != 0 ? 1 : 0;
}

TCood SxfToWexPoint(const TCood& Origin, double X, double Y, double Sx, double Sy, double Angle) {
    double x = X * Sx, y = Y * Sy;
    if (Angle != 0) {
        const double c = std::cos(Angle), s = std::sin(Angle);
        const double rx = x * c - y * s;
        y = x * s + y * c;
        x = rx;
    }
    return TCood{x + Origin.X, y + Origin.Y, 0};
}

std::int32_t SxfCharSize(bool Vertical, const std::string& Text, double S, double W, double H) {
    const int n = static_cast<int>(Text.size());
    if (n == 0) return static_cast<std::int32_t>(RoundHalfEven(H * 10));
    if (Vertical) return static_cast<std::int32_t>(RoundHalfEven(10 * (H - (n - 1) * S / 2) / n));
    return 2 * static_cast<std::int32_t>(RoundHalfEven(10 * (W - (n - 1) * S / 2) / n));
}

void SxfTextToTextSetting(const std::string& Text, int Direct, TTextSeting& Setting, double Height, double Width,
                          double Spacing, double Sx, double Sy) {
    const bool vertical = Direct == 2;
    const double w = Width * Sx, h = Height * Sy, sp = Spacing * (vertical ? Sy : Sx);
    if (!vertical) {
        Setting.Base.Height = static_cast<std::int32_t>(RoundHalfEven(h * 10));
    } else {
        Setting.Base.Width = static_cast<std::int32_t>(RoundHalfEven(w * 10));
    }
    Setting.Base.Spacing = static_cast<std::int32_t>(RoundHalfEven(sp * 10));
    (vertical ? Setting.Base.Height : Setting.Base.Width) = SxfCharSize(vertical, Text, sp, w, h);
    Setting.Vertical = vertical ? 1 : 0;
}

double TextBoxSideLength(bool Vertical, const TTextFrame& Box) {
    const TCood& a = Box[0];
    const TCood& b = Vertical ? Box[3] : Box[1];
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

}  // namespace tallis
