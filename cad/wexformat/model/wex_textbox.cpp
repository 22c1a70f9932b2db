/*
 * Weighs a text's bytes into character and gap units, and turns these into extents, frame corners,
 * a centre or a fitting spacing. CountUnits feeds both MeasureText and FitCharSpacing, so the two
 * agree on a text's length; CalcTextBox and TextCentre go through MeasureText and return its false
 * before writing a result. TextAlignPoint works from two stored points and needs no text. The
 * placing functions write their output only for alignment codes 1 to 9, so a file's own code has
 * to pass ConvertAlignCode first. No state is kept between calls.
 */
#include "cad/wexformat/model/wex_textbox.h"

#include <algorithm>

#include "platform/text/text.h"

namespace tallis {

namespace {

// The units and gaps of a text, in single precision as the original counts them.
struct TextUnits {
    float units = 0;
    // Gaps between characters only; none is counted after the last one.
    float gaps = 0;
};

bool IsEscapeLetter(char c) {
    return c == 'B' || c == 'b' || c == 'c' || c == 'd' || c == 'o' || c == 'u';
}

// Each character adds its weight to units and the current gap to gaps. Branches of ^B and ^b that
// set no gap keep the earlier one: "A^bB" gives units 0.5 + 0.25 = 0.75 and gaps 0.5 + 0.5 - 0.5 =
// 0.5.
TextUnits CountUnits(std::string_view text) {
    // The cut is made in bytes and can split a double-byte character; its lead byte is then still
    // weighed as a double-byte one.
    text = text.substr(0, std::min<std::size_t>(text.size(), 255));
    TextUnits r;
    bool previousDouble = false;
    float gap = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char escape = 0;
        if (text[i] == '^' && i + 1 < text.size() && IsEscapeLetter(text[i + 1])) {
            escape = text[i + 1];
            i += 2;
            if (i >= text.size()) break;  // an escape with nothing after it
        }
        const bool isDouble = platform::text::IsLeadByte(text[i]);
        switch (escape) {
        case 'B':
            if (previousDouble) {
                if (isDouble) r.units += 0.25f;
            } else if (isDouble) {
                r.units += 0.625f;
                gap = 0.5f;
            } else {
                r.units += 0.125f;
            }
            break;
        case 'b':
            // After a double-byte character a single-byte one adds no units here, yet the
            // inherited gap is still added below.
            if (previousDouble) {
                if (isDouble) r.units += 0.5f;
            } else if (isDouble) {
                r.units += 1.0f;
                gap = 0.5f;
            } else {
                r.units += 0.25f;
            }
            break;
        case 'c':
        case 'd':
        case 'u':
            r.units += 0.5f;
            gap = 0.5f;
            break;
        // ^o lands here too: its two bytes are skipped and the next character counts as usual.
        default:
            r.units += isDouble ? 1.0f : 0.5f;
            gap = isDouble ? 1.0f : 0.5f;
        }
        r.gaps += gap;
        previousDouble = isDouble;
        // A lead byte in the last position advances by one, so i never passes the end.
        i += isDouble ? std::min<std::size_t>(2, text.size() - i) : 1;
    }
    r.gaps -= gap;
    return r;
}

}  // namespace

bool MeasureText(std::string_view Text, int Height, int Width, int Spacing, bool Vertical,
                 double& ExtentX, double& ExtentY) {
    // The extents stay unwritten on this path, so callers must test the result before using them.
    if (!Text.empty() && Text[0] == '\0') return false;
    const bool empty = Text.empty();
    const TextUnits u = CountUnits(empty ? std::string_view(" ") : Text);
    const double along = empty ? 0 : Width / 10.0 * u.units + Spacing / 10.0 * u.gaps;
    // Vertical text runs along the character height, so Height scales the units and Width becomes
    // the breadth of the column.
    if (Vertical) {
        ExtentX = Width / 10.0;
        ExtentY = empty ? 0 : Height / 10.0 * u.units + Spacing / 10.0 * u.gaps;
    } else {
        ExtentX = along;
        ExtentY = Height / 10.0;
    }
    return true;
}

// Solves MeasureText's length formula for Spacing. "ABC" has units 1.5 and gaps 1.0; at Width 20
// and Length 2 the result is (2 - 3) / 1.0 * 10 = -10, a negative spacing that draws the
// characters together.
int FitCharSpacing(std::string_view Text, int Height, int Width, double Length, bool Vertical) {
    const TextUnits u = CountUnits(Text);
    if (u.gaps == 0) return 0;
    const double size = Vertical ? Height : Width;
    return static_cast<int>(RoundHalfEven((Length - u.units * size / 10) / u.gaps * 10));
}

bool CalcTextBox(const TCood& Base, std::string_view Text, int Height, double Angle, int Width,
                 int Spacing, int Align, bool Vertical, TTextFrame& Frame) {
    double ex = 0, ey = 0;
    if (!MeasureText(Text, Height, Width, Spacing, Vertical, ex, ey)) return false;
    TCood& q0 = Frame[0];
    TCood& q1 = Frame[1];
    TCood& q2 = Frame[2];
    TCood& q3 = Frame[3];
    // Needs q0 set. q3 must come before q2, which is stepped off from it.
    auto fromQ0 = [&] {
        PolarOffset(q0, q1, ex, Angle);
        PolarOffset(q0, q3, ey, Angle + kPi2);
        PolarOffset(q3, q2, ex, Angle);
    };
    // Needs q2 set and goes round the frame by q3, q0 and q1, each taken from the corner before.
    auto fromQ2 = [&] {
        PolarOffset(q2, q3, ex, Angle + kPi);
        PolarOffset(q3, q0, ey, Angle + k3Pi2);
        PolarOffset(q0, q1, ex, Angle);
    };
    switch (Align) {
    case 1:
        q0 = Base;
        fromQ0();
        break;
    // Base is the middle or the right end of the bottom edge. With ex 2.5, Base.X 1 and angle 0,
    // code 2 puts q1.X at 2.25 and q0.X at -0.25; fromQ0 then computes q1 again.
    case 2:
    case 3:
        if (Align == 2)
            PolarOffset(Base, q1, ex / 2, Angle);
        else
            q1 = Base;
        PolarOffset(q1, q0, ex, Angle + kPi);
        fromQ0();
        break;
    case 4:
    case 7:
        if (Align == 4)
            PolarOffset(Base, q3, ey / 2, Angle + kPi2);
        else
            q3 = Base;
        PolarOffset(q3, q0, ey, Angle + k3Pi2);
        fromQ0();
        break;
    case 5: {
        TCood half;
        PolarOffset(Base, half, ex / 2, Angle);
        PolarOffset(half, q2, ey / 2, Angle + kPi2);
        fromQ2();
        break;
    }
    case 6:
        PolarOffset(Base, q2, ey / 2, Angle + kPi2);
        fromQ2();
        break;
    case 8:
        PolarOffset(Base, q2, ex / 2, Angle);
        fromQ2();
        break;
    case 9:
        q2 = Base;
        fromQ2();
        break;
    default:
        break;
    }
    return true;
}

// Steps half an extent towards the middle in each direction where the alignment point lies off it.
// ExtentY comes before ExtentX, the reverse of MeasureText; both are doubles, so swapped arguments
// would compile unnoticed.
void TextCentreFromAlign(const TCood& A, int Align, TCood& Centre, double ExtentY, double ExtentX,
                         double Angle) {
    const double w2 = ExtentX / 2, h2 = ExtentY / 2;
    switch (Align) {
    case 1:
        LocalOffsetPoint(A, Centre, w2, h2, Angle);
        break;
    case 2:
        PolarOffset(A, Centre, h2, Angle + kPi2);
        break;
    case 3:
        LocalOffsetPoint(A, Centre, -w2, h2, Angle);
        break;
    case 4:
        PolarOffset(A, Centre, w2, Angle);
        break;
    case 5:
        Centre = A;
        break;
    case 6:
        PolarOffset(A, Centre, -w2, Angle);
        break;
    case 7:
        LocalOffsetPoint(A, Centre, w2, -h2, Angle);
        break;
    case 8:
        LocalOffsetPoint(A, Centre, 0, -h2, Angle);
        break;
    case 9:
        LocalOffsetPoint(A, Centre, -w2, -h2, Angle);
        break;
    default:
        break;
    }
}

bool TextCentre(const TCood& Base, std::string_view Text, const TTextSeting& Setting, TCood& Centre,
                double Angle) {
    double ex = 0, ey = 0;
    if (!MeasureText(Text, Setting.Base.Height, Setting.Base.Width, Setting.Base.Spacing,
                     Setting.Vertical != 0, ex, ey))
        return false;
    TextCentreFromAlign(Base, Setting.Alignment, Centre, ey, ex, Angle);
    return true;
}

void TextAlignPoint(const TCood& P, const TCood& Q, int Align, TCood& Point, bool Vertical,
                    double Size, double Angle) {
    const double d = CoodDistance(P, Q);
    const double up = NormalizeRadians(Angle + kPi2);
    if (!Vertical) {
        switch (Align) {
        case 1: Point = P; break;
        case 2: MidCood(P, Q, Point); break;
        case 3: Point = Q; break;
        case 4: PolarOffset(P, Point, Size / 2, up); break;
        case 5: LocalOffsetPoint(P, Point, d / 2, Size / 2, Angle); break;
        case 6: PolarOffset(Q, Point, Size / 2, up); break;
        case 7: PolarOffset(P, Point, Size, up); break;
        case 8: LocalOffsetPoint(P, Point, d / 2, Size, Angle); break;
        case 9: PolarOffset(Q, Point, Size, up); break;
        default: break;
        }
        return;
    }
    // For vertical text P is the top end, Q the bottom one, and Size runs across the column along
    // Angle. With P (0, 4), Q (0, 0), Size 1 and Angle 0, code 5 gives (0.5, 2) and code 9 gives
    // (1, 4).
    switch (Align) {
    case 1: Point = Q; break;
    case 2: PolarOffset(Q, Point, Size / 2, Angle); break;
    case 3: PolarOffset(Q, Point, Size, Angle); break;
    case 4: MidCood(P, Q, Point); break;
    case 5: LocalOffsetPoint(Q, Point, Size / 2, d / 2, Angle); break;
    case 6: LocalOffsetPoint(Q, Point, Size, d / 2, Angle); break;
    case 7: Point = P; break;
    case 8: PolarOffset(P, Point, Size / 2, Angle); break;
    case 9: PolarOffset(P, Point, Size, Angle); break;
    default: break;
    }
}

// Directions are 45 degrees apart. A code outside 1 .. 9 returns 8 just as code 5 does, so the
// result cannot tell it from the centre.
int AlignCodeToDirection(int Align) {
    switch (Align) {
    case 6: return 0;
    case 9: return 1;
    case 8: return 2;
    case 7: return 3;
    case 4: return 4;
    case 1: return 5;
    case 2: return 6;
    case 3: return 7;
    default: return 8;
    }
}

int ConvertAlignCode(int Code, bool Vertical) {
    // File codes 1 to 8 go counter-clockwise round the frame, from the bottom-left for horizontal
    // and the top-left for vertical text; 9 is the centre and 0 repeats 1. Code 3 thus becomes 3,
    // or 1 when vertical.
    static constexpr int kHorizontal[10] = {1, 1, 2, 3, 6, 9, 8, 7, 4, 5};
    static constexpr int kVertical[10] = {7, 7, 4, 1, 2, 3, 6, 9, 8, 5};
    if (Code < 0 || Code > 9) return Code;
    return Vertical ? kVertical[Code] : kHorizontal[Code];
}

}  // namespace tallis
