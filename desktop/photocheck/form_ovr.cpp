/*
 * Turns the keyword lines of a print form into calls on a canvas. DrawForm keeps the canvas in
 * FCanvas before anything else, because the pen, font and text steps draw on that pointer. For a
 * shape or text line, ReadPlacement yields the points, step and repeat count, then the style is
 * set once, then the item is drawn and moved per repeat. Parameters are found by searching the
 * line for their name, and an absent one takes the default given at the call.
 */
#include "desktop/photocheck/form_ovr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "desktop/common/base/kstring.h"
#include "desktop/common/graphics/ext_canvas.h"
#include "platform/text/text.h"
#include "platform/ui/message_sink.h"

namespace vcl = platform::vcl;

namespace {

// Form values beyond a 16-bit coordinate are no sheet's: they are held there, so that a
// damaged form cannot make the canvas walk a circle of astronomic size.
constexpr double kMaxFormValue = 32767;

// The 1-based position behind the first occurrence of the name; 0 when absent.
int ParamPos(const std::string& Line, const char* Name) {
    // For "LINE S(1,2)" and "S(" the name is found at index 5, so 5 + 2 + 1 = 8 is the 1-based
    // position of the "1".
    const std::size_t at = platform::text::FindOnCharacter(Line, Name);
    return at == std::string::npos ? 0 : static_cast<int>(at + std::strlen(Name)) + 1;
}

// Pos moves past the number read, so ReadValues gets the next number with each further call.
double NextValue(const std::string& Line, int& Pos) {
    const long double v = ParseNumberAt(Line, Pos);
    // Only NaN differs from itself. It has to go before the clamp, which would pass it through,
    // and before IntValue casts it to int.
    if (!(v == v)) return 0;
    return static_cast<double>(std::clamp<long double>(v, -kMaxFormValue, kMaxFormValue));
}

// The name's numbers; false (and the values untouched) when the name is absent.
bool ReadValues(const std::string& Line, const char* Name, double* Values, int Count) {
    // A name that is present overwrites all Count values, with 0 where a number can't be read; an
    // absent name leaves the caller's defaults standing.
    int pos = ParamPos(Line, Name);
    if (pos == 0) return false;
    for (int i = 0; i < Count; ++i) Values[i] = NextValue(Line, pos);
    return true;
}

// The name's number truncated; Default when the name is absent.
int IntValue(const std::string& Line, const char* Name, int Default) {
    double v = 0;
    // The cast can't overflow, as the value is held to 32767 either way. It cuts toward zero: 2.9
    // gives 2.
    return ReadValues(Line, Name, &v, 1) ? static_cast<int>(v) : Default;
}

void ShowFormMessage(const char* Text) {
    platform::ui::Message m;
    m.text = Text;
    m.caption = "フォーム印刷";
    m.type = platform::ui::MessageType::Warning;
    platform::ui::ShowMessage(m);
}

// GDI hands the vector's address back in the last parameter, and goes on enumerating as long as
// the result isn't 0.
int CollectFace(const LOGFONTA* Font, const TEXTMETRICA*, DWORD, std::intptr_t Names) {
    reinterpret_cast<std::vector<std::string>*>(Names)->emplace_back(Font->lfFaceName);
    return 1;
}

// The text of a CHAR line's text line: between its first and its last double quote.
std::string QuotedText(const std::string& Line) {
    // A lone quote is found by both searches at the same place and so gives an empty text. Quotes
    // in between are kept: x "a"b" y gives a"b.
    const std::size_t first = Line.find('"'), last = Line.rfind('"');
    return first == std::string::npos || last <= first ? std::string() : Line.substr(first + 1, last - first - 1);
}

}  // namespace

std::string FormFaceName(int Number) {
    switch (Number) {
        case 0: return "ＭＳ 明朝";
        case 1: return "ＭＳ ゴシック";
        case 2: return "@ＭＳ 明朝";
        case 3: return "@ＭＳ ゴシック";
        default: return {};
    }
}

std::uint32_t FormLinePattern(int Kind) {
    switch (Kind) {
        case 2: case 6: return 0xFF00FF00;
        case 3: case 7: return 0xF0F0F0F0;
        case 4: return 0xFE38FE38;
        case 5: return 0xF888F888;
        default: return 0xFFFFFFFF;
    }
}

// Style is written on every path, also when the result is false; ApplyLineStyle relies on this and
// ignores the result.
bool FormFillStyle(int Kind, vcl::TBrushStyle& Style) {
    switch (Kind) {
        case 0: Style = vcl::bsSolid; return true;
        case 2: Style = vcl::bsBDiagonal; return true;
        case 3: Style = vcl::bsFDiagonal; return true;
        case 4: Style = vcl::bsCross; return true;
        case 5: Style = vcl::bsDiagCross; return true;
        case 6: Style = vcl::bsHorizontal; return true;
        case 7: Style = vcl::bsVertical; return true;
        default: Style = vcl::bsClear; return false;
    }
}

COLORREF FormShade(COLORREF FormColor, int Shade) {
    if (Shade > 1) return 0xFFFFFF;
    if (FormColor == kNoFormColor) return Shade == 1 ? 0x808080 : 0;
    if (Shade != 1) return FormColor;
    // Lightened once: each component halfway to 256.
    COLORREF c = 0;
    // For 0x20 this gives (0x20 + 0x100) / 2 = 0x90, and 0xFF stays 0xFF, so a component never
    // spills into its neighbour.
    for (int shift = 0; shift < 24; shift += 8)
        c |= static_cast<COLORREF>(((((FormColor >> shift) & 0xFF) + 256) / 2) & 0xFF) << shift;
    return c;
}

TFormOvr::TFormOvr() {
    HDC screen = GetDC(nullptr);
    LOGFONTA filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    // A face can be reported once per character set, so FontNames may hold duplicates; it is only
    // searched, so they do no harm.
    EnumFontFamiliesExA(screen, &filter, &CollectFace, reinterpret_cast<std::intptr_t>(&FontNames), 0);
    ReleaseDC(nullptr, screen);
}

bool TFormOvr::Draw(const vcl::TStrings& Lines, TExtCanvas* Canvas) { return DrawForm(Lines, Canvas, {}); }

bool TFormOvr::ReadPlacement(const std::string& Line, TFormPlacement& Points, int& Count) const {
    double s[2] = {0, 0}, e[2] = {0, 0}, step[2] = {0, 0};
    if (!ReadValues(Line, "S(", s, 2) || !ReadValues(Line, "E(", e, 2)) return false;
    Points = {s[0], s[1], e[0], e[1], 0, 0};
    Count = 1;
    // "RT" counts only together with "RS(". Without a step the copies would fall on one another,
    // so the item is drawn once.
    if (ReadValues(Line, "RS(", step, 2)) {
        Points.DX = step[0];
        Points.DY = step[1];
        Count = IntValue(Line, "RT", 1);
    }
    if (Count == 0) Count = 1;
    // "RT999999999" arrives here as 32767 from the number clamp and leaves as 1000.
    Count = std::min(Count, kMaxFormRepeat);
    return true;
}

void TFormOvr::ApplyLineStyle(const std::string& Line) {
    if (!FCanvas) return;
    const COLORREF colour = FormShade(FormColor, IntValue(Line, "DG", -1));
    const int width = IntValue(Line, "W", 1);
    FCanvas->SetPen(colour, width, R2_COPYPEN, FormLinePattern(IntValue(Line, "LK", 1)));
    vcl::TBrushStyle style;
    // Without "NK" the kind is -1, which gives bsClear: shapes are outlines unless the form asks
    // for a fill.
    FormFillStyle(IntValue(Line, "NK", -1), style);
    FCanvas->SetFill(colour, style);
}

int TFormOvr::ApplyCharFont(const std::string& Line, const std::string& FaceName) {
    if (!FCanvas) return 0;
    const int vertical = IntValue(Line, "SD", 0) == 1 ? 1 : 0;
    std::string face = FormFaceName(IntValue(Line, "CS", 0) + 2 * IntValue(Line, "SD", 0));
    if (!FaceName.empty()) {
        face = FaceName;
        // The "@" face is taken only when installed; otherwise the plain face is kept and still
        // turned by 270 degrees.
        if (vertical && std::find(FontNames.begin(), FontNames.end(), "@" + FaceName) != FontNames.end())
            face = "@" + FaceName;
    }
    LOGFONTA& font = FCanvas->LogFont;
    // Zeroing first and copying at most LF_FACESIZE - 1 bytes keeps the name terminated, however
    // long it is.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    // CD0 gives 400, CD1 gives 700 and CD5 would give 1900, which is held to 1000.
    font.lfWeight = std::clamp(IntValue(Line, "CD", 0) * 300 + 400, 0, 1000);
    FCanvas->FontDirty = true;
    FCanvas->SetAngle(vertical ? 270 : 0);
    FCanvas->TextHeight = FCanvas->Resolution * (IntValue(Line, "CK", 32) / 32.0 * 10) / 72;
    // The character shape: width ratio and spacing, the spacing in points as the size.
    static constexpr std::pair<double, double> kShapes[] = {{1, 0}, {1, 2}, {2, 0.5}, {2, 0}, {1, 0.5}, {0.5, 0}};
    const int shape = IntValue(Line, "SZ", 0);
    // Any number outside 0 to 5, negative ones too, takes half width with 2 points of spacing.
    const auto [ratio, spacing] = shape >= 0 && shape <= 5 ? kShapes[shape] : std::pair<double, double>{0.5, 2};
    FCanvas->SetWidthRatio(ratio);
    FCanvas->CharSpacing = FCanvas->Resolution * spacing / 72;
    return vertical;
}

void TFormOvr::DrawText(const std::string& Line, const std::string& Text, const TFormPlacement& Points, int Count,
                        const std::string& FaceName) {
    const int v = ApplyCharFont(Line, FaceName);
    // From here a runs along the writing direction and b across it; vertical writing swaps the
    // roles of x and y.
    const double startA = v ? Points.Y1 : Points.X1, endA = v ? Points.Y2 : Points.X2;
    const double midB = v ? (Points.X1 + Points.X2) / 2 : (Points.Y1 + Points.Y2) / 2;
    const double length = std::abs(endA - startA) * (v ? 10.0 / 6 : 1);
    const int placement = IntValue(Line, "SS", 0);
    int code = placement;
    double boxWidth = -1;
    if (placement == 3) {
        code = v ? 13 : 9;
        boxWidth = length;
    } else if (placement == 4) {
        code = 5;
        boxWidth = length;
    }
    // The low two bits choose the anchor: 1 the middle, 2 the end, otherwise the start. The boxed
    // codes 5, 9 and 13 all end in 1, so boxed texts are centred.
    const int anchorKind = code & 3;
    double a = anchorKind == 1 ? (startA + endA) / 2 : anchorKind == 2 ? endA : startA;
    double b = midB;
    const double flags = code + 32;
    for (int i = 0; i < Count; ++i) {
        const double x = v ? b : a, y = v ? a : b;
        TDblPoint size;
        if (boxWidth >= 0) {
            const double values[] = {x, y, boxWidth, flags};
            FCanvas->TextOut(values, size, Text);
        } else {
            const double values[] = {x, y, flags};
            FCanvas->TextOut(values, size, Text);
        }
        // The step is given in sheet x and y, so it is swapped for vertical writing just as the
        // points were.
        a += v ? Points.DY : Points.DX;
        b += v ? Points.DX : Points.DY;
    }
}

bool TFormOvr::DrawForm(const vcl::TStrings& Lines, TExtCanvas* Canvas, const std::string& FaceName) {
    FCanvas = Canvas;
    if (!FCanvas) return false;
    if (FormColor != kNoFormColor) {
        FCanvas->TextColor = FormColor;
        FCanvas->TextBack = vcl::clNone;
    }
    const int n = Lines.Count();
    for (int i = 0; i < n; ++i) {
        const std::string line = Lines[i];
        // Exactly four characters are compared, so "BOXS(" is a comment, and a shorter or empty
        // line matches nothing.
        const std::string kind = line.substr(0, 4);
        const bool shape = kind == "LINE" || kind == "BOX " || kind == "CRCL";
        if (!shape && kind != "CHAR") continue;
        TFormPlacement p;
        int count = 1;
        if (!ReadPlacement(line, p, count)) {
            ShowFormMessage("印刷フォーム情報が異常です。");
            return false;
        }
        if (kind == "CHAR") {
            // The text line follows; a CHAR line that ends the form has none.
            if (i + 1 >= n) break;
            // Stepping i here consumes the text line, so it is never read as a keyword line
            // itself.
            DrawText(line, QuotedText(Lines[++i]), p, count, FaceName);
            continue;
        }
        ApplyLineStyle(line);
        for (int k = 0; k < count; ++k) {
            if (kind == "LINE") FCanvas->Line(p.X1, p.Y1, p.X2, p.Y2);
            else if (kind == "BOX ") FCanvas->Rectangle(p.X1, p.Y1, p.X2, p.Y2);
            else FCanvas->CircleOnDiameter(p.X1, p.Y1, p.X2, p.Y2);
            p.X1 += p.DX;
            p.Y1 += p.DY;
            p.X2 += p.DX;
            p.Y2 += p.DY;
        }
    }
    // Only a form without lines is reported here; one made of comments alone draws nothing and
    // succeeds.
    if (n == 0) {
        ShowFormMessage("印刷フォームファイルが見つかりません。");
        return false;
    }
    return true;
}
