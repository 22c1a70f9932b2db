// TFormOvr: draws a print form, the printed frame of a sheet, onto a TExtCanvas under a
// drawing. A form is a list of keyword lines: "LINE", "BOX " (with its blank), "CRCL"
// and "CHAR" (followed by its text line, the text between its first and last double
// quote); any other line is a comment. Parameters stand behind the keyword as a name
// directly followed by numbers, each name taken at its first occurrence in the line:
// "S(" x, y and "E(" x, y (start and end, required), "RS(" dx, dy and "RT" n (repeat
// n times, each time both points moved by the step), and the pen, fill and font
// parameters described with ApplyLineStyle and ApplyCharFont. Coordinates are in the
// canvas's current unit, which the caller sets.
//
// Malformed numbers read as 0; a CHAR line without its text line draws nothing; a repeat
// count is held to kMaxFormRepeat. User-interface thread only (it shows message boxes).
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/rtl/strings.h"

class TExtCanvas;

// The colour that stands for none.
inline constexpr COLORREF kNoFormColor = 0x1FFFFFFF;
inline constexpr int kMaxFormRepeat = 1000;

struct TFormPlacement {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double DX = 0, DY = 0;
};

class TFormOvr {
public:
    // Fills FontNames with the installed faces.
    TFormOvr();

    // DrawForm without a face name.
    bool Draw(const platform::vcl::TStrings& Lines, TExtCanvas* Canvas);
    // False, after a message box, when the form is empty or a line lacks its start or
    // end point (the lines before it stay drawn); false without a canvas.
    bool DrawForm(const platform::vcl::TStrings& Lines, TExtCanvas* Canvas, const std::string& FaceName);
    // The points, the step and the repeat count (at least 1); false when "S(" or "E(" is
    // missing.
    bool ReadPlacement(const std::string& Line, TFormPlacement& Points, int& Count) const;
    // Face ("CS", "SD"), angle, height ("CK", n / 32 x 10 points), width ratio and spacing
    // ("SZ", the spacing in points) and weight ("CD") of a CHAR line on the canvas of the
    // current drawing; 1 for vertical writing, else 0. A face name given here replaces
    // the form's faces.
    int ApplyCharFont(const std::string& Line, const std::string& FaceName);
    // Pen ("LK" line kind, "W" width, "DG" shade) and fill ("NK") of a LINE, BOX or CRCL
    // line.
    void ApplyLineStyle(const std::string& Line);

    // The colour of lines and texts; kNoFormColor: none (the shades are black, grey and
    // white).
    COLORREF FormColor = 0;
    std::vector<std::string> FontNames;

private:
    void DrawText(const std::string& Line, const std::string& Text, const TFormPlacement& Points, int Count,
                  const std::string& FaceName);

    TExtCanvas* FCanvas = nullptr;
};

// The face of a CHAR line's CS + 2 x SD: "ＭＳ 明朝", "ＭＳ ゴシック" and their vertical
// "@" faces; empty for any other sum.
std::string FormFaceName(int Number);
// The dash pattern of a line kind.
std::uint32_t FormLinePattern(int Kind);
// The fill style of "NK"; false for no fill.
bool FormFillStyle(int Kind, platform::vcl::TBrushStyle& Style);
// The colour of a shade "DG" (-1: not given) for the form colour.
COLORREF FormShade(COLORREF FormColor, int Shade);
