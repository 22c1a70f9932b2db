/*
 * Loads the outside DXF viewer library on first use, binds its functions by name and passes the
 * checker's calls on to it. The wrappers go through Call, which loads the library if needed and
 * turns a missing library, a missing function or an exception into one answer. Beside the library,
 * the file remembers each pen's colour and unscaled width and the current width scale, from which
 * SetViewerScale works out the widths to send. Loading ends by filling the pen and line-type
 * tables through the same wrappers.
 */
#include "desktop/photocheck/cad_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "desktop/common/graphics/drawing_graphics.h"
#include "desktop/photocheck/cad_view_api.h"
#include "desktop/photocheck/draw_parts_tools.h"
#include "platform/win/dynlib/dynlib.h"

namespace {

namespace dynlib = platform::win::dynlib;

// Holds the module handle and the functions bound from it. The functions are valid only while the
// module is loaded, so handle and pointers are reset together.
struct TCadViewer {
    ~TCadViewer() {
        if (Module) dynlib::FreeLibrary(Module);
    }
    dynlib::ModuleHandle Module = nullptr;
    // Turns false at the first failed load or initialisation and stays so, which is what prevents
    // another attempt.
    bool Available = true;
    TCadViewInitialize Initialize = nullptr;
    TCadViewSetPenColor SetPenColor = nullptr;
    TCadViewSetLineStyle SetLineStyle = nullptr;
    TCadViewSetLineStyleScale SetLineStyleScale = nullptr;
    TCadViewSetDXFPen SetDXFPen = nullptr;
    TCadViewSetDXFStyle SetDXFStyle = nullptr;
    TCadViewSetFont SetFont = nullptr;
    TCadViewGetFreeFigNo GetFreeFigNo = nullptr;
    TCadViewOpenFile OpenRidoz = nullptr;
    TCadViewOpenFile OpenDxf = nullptr;
    TCadViewCloseFig CloseFig = nullptr;
    TCadViewGetMinMax GetFigMinMax = nullptr;
    TCadViewGetMinMax GetViewMinMax = nullptr;
    TCadViewSetViewMinMax SetViewMinMax = nullptr;
    TCadViewDraw Draw = nullptr;
    TCadViewInitializeEx InitializeEx = nullptr;
    TCadViewFlags Flags = nullptr;
};

TCadViewer& Viewer() {
    static TCadViewer viewer;
    return viewer;
}

// A pen as it was set, before scaling. Scaled widths go only to the library, so repeated scaling
// does not build up rounding errors.
struct TViewerPen {
    COLORREF Color = 0;
    int Width = 1;
};
std::array<TViewerPen, kCadViewerPens> Pens;
double WidthScale = 1.0;

template <class F>
void Bind(F& Function, const char* Name) {
    // A function the library lacks stays null, and Call tests for that at each use.
    Function = reinterpret_cast<F>(dynlib::GetProcAddress(Viewer().Module, Name));
}

// A bound function called under the floating-point guard; kCadViewerMissing when the
// library or the function is missing, or when it throws.
template <class F, class... Arguments>
int Call(F TCadViewer::*Function, Arguments... Args) {
    if (!EnsureCadViewer()) return kCadViewerMissing;
    // The function is named by member pointer and read only here, after loading. Passing its value
    // instead would hand over null on the very first call.
    F f = Viewer().*Function;
    if (!f) return kCadViewerMissing;
    return dynlib::CallOutside(kCadViewerMissing, [&] { return static_cast<int>(f(Args...)); });
}

// Rounds to the nearest integer, halves to even, and keeps the result within the range of int. The
// comparisons are negated so that a NaN also takes the first branch and gives the largest int
// instead of reaching the rounding.
int RoundClamped(double Value) {
    constexpr double kMax = std::numeric_limits<int>::max();
    if (!(Value < kMax)) return std::numeric_limits<int>::max();
    if (!(Value > -kMax)) return -std::numeric_limits<int>::max();
    return RoundHalfEven(Value);
}

// Windows colours of the pens at start: black, blue, red, magenta, green, cyan, yellow,
// navy, maroon, purple, dark green, teal, olive, grey, silver, black.
constexpr COLORREF kStartColours[kCadViewerPens] = {
    0x000000, 0xFF0000, 0x0000FF, 0xFF00FF, 0x00FF00, 0xFFFF00, 0x00FFFF, 0x800000,
    0x000080, 0x800080, 0x008000, 0x808000, 0x008080, 0x808080, 0xC0C0C0, 0x000000};
// Unsigned, so that patterns with the top bit set can be written in hexadecimal; the cast on
// passing turns 0xFFFFFFFF into -1, the solid line.
constexpr std::uint32_t kStartStyles[kCadViewerPens] = {
    0xFFFFFFFF, 0xFFFFFFFF, 0xF0F0F0F0, 0xF18FF18F, 0xF24FF24F, 0x88888888, 0xCCCCCCCC, 0xFF87FC30,
    0xFF83C1FF, 0xFF1C71FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

// The pens, line styles and DXF tables of a library that has just become available.
void StartPenTables() {
    for (int pen = 0; pen < kCadViewerPens; ++pen) SetViewerPen(pen, kStartColours[pen], 1);
    for (int pen = 0; pen < kCadViewerPens; ++pen)
        SetViewerLineStyle(pen, static_cast<std::int32_t>(kStartStyles[pen]));
    SetViewerDxfPen(-1, -1);
    for (int i = 0; i < kCadViewerPens; ++i) SetViewerDxfPen(i, i);
    SetViewerDxfPen(999, 1);
    SetViewerDxfStyle(nullptr, -1);
    const char* const types[] = {"CONTINUOUS", "DASHED", "DASHDOT", "DIVIDE", "DOT",
                                 "HIDDEN",     "BORDER", "CENTER",  "PHANTOM"};
    // Style numbers start at 1, so "CONTINUOUS" is 1 and "PHANTOM" 9; the empty name set below
    // shares style 1.
    for (int i = 0; i < 9; ++i) SetViewerDxfStyle(types[i], i + 1);
    SetViewerDxfStyle("", 1);
    LoadDxfPenSettings();
    // Replaces the start colours and widths with the user's table, shifted by one: entry 0 goes to
    // pen 1 and entry 14 to pen 15. Pen 0 is left over and takes entry 6.
    for (int i = 0; i < 15; ++i) SetViewerPen(i + 1, static_cast<COLORREF>(DxfPens[i].Color), DxfPens[i].Width);
    SetViewerPen(0, static_cast<COLORREF>(DxfPens[6].Color), DxfPens[6].Width);
}

}  // namespace

// Returns a reference so the name can be replaced, which has an effect only before the first
// EnsureCadViewer.
std::string& CadViewerLibraryName() {
    static std::string name = "CadView.dll";
    return name;
}

bool EnsureCadViewer() {
    TCadViewer& v = Viewer();
    // The wrappers called by StartPenTables come back here while loading is still under way. The
    // module is already set by then, so they pass straight through instead of loading again.
    if (v.Module) return true;
    if (!v.Available) return false;
    v.Module = dynlib::LoadLibrary(CadViewerLibraryName());
    if (!v.Module) {
        v.Available = false;
        return false;
    }
    Bind(v.Initialize, "Initialize");
    Bind(v.SetPenColor, "SetPenColor");
    Bind(v.SetLineStyle, "SetLineStyle");
    Bind(v.SetLineStyleScale, "SetLineStyleScale");
    Bind(v.SetDXFPen, "SetDXFPen");
    Bind(v.SetDXFStyle, "SetDXFStyle");
    Bind(v.SetFont, "SetFont");
    Bind(v.GetFreeFigNo, "GetFreeFigNo");
    Bind(v.OpenRidoz, "OpenRidoz");
    Bind(v.OpenDxf, "OpenDxf");
    Bind(v.CloseFig, "CloseFig");
    Bind(v.GetFigMinMax, "GetFigMinMax");
    Bind(v.GetViewMinMax, "GetViewMinMax");
    Bind(v.SetViewMinMax, "SetViewMinMax");
    Bind(v.Draw, "Draw");
    Bind(v.InitializeEx, "InitializeEx");
    Bind(v.Flags, "rwCadViewFlags");
    const TCadViewInitialize initialize = v.Initialize;
    // A missing function or an exception counts as a refusal, the same as a nonzero answer.
    const int ready = initialize ? dynlib::CallOutside(-1, [&] { return static_cast<int>(initialize(0)); }) : -1;
    if (ready != 0) {
        dynlib::FreeLibrary(v.Module);
        // Clears the handle and the bound pointers. The assignment frees nothing itself, so the
        // library has to be freed first.
        v = TCadViewer{};
        v.Available = false;
        return false;
    }
    if (const TCadViewFlags flags = v.Flags)
        dynlib::CallOutside([&] { flags(1, kCadViewDxfDefaultFont, 1); });
    StartPenTables();
    return true;
}

int SetViewerPen(int Pen, COLORREF Colour, int Width) {
    const int result = Call(&TCadViewer::SetPenColor, Pen, static_cast<std::int32_t>(Colour), Width);
    // Remembered only if the library accepted it and the number fits the table, so the table does
    // not claim a pen the library refused.
    if (result == 0 && Pen >= 0 && Pen < kCadViewerPens) {
        Pens[Pen] = {Colour, Width};
        // The pen now has its unscaled width in the library. With the scale back at 1.0, a
        // following SetViewerScale(1, 2.5) is not taken for a repeat and widens it.
        WidthScale = 1.0;
    }
    return result;
}

int SetViewerLineStyle(int Pen, std::int32_t Pattern) {
    return Call(&TCadViewer::SetLineStyle, Pen, Pattern);
}

int SetViewerDxfPen(int DxfColour, int Pen) { return Call(&TCadViewer::SetDXFPen, DxfColour, Pen); }

int SetViewerDxfStyle(const char* LineType, int Style) { return Call(&TCadViewer::SetDXFStyle, LineType, Style); }

// The answer for a missing viewer is the positive number 1001, so callers must rule that out as
// well as -1 before using it as a figure number.
int GetViewerFreeFigure() { return Call(&TCadViewer::GetFreeFigNo); }

int OpenViewerDxf(int Figure, const std::string& FileName) {
    return Call(&TCadViewer::OpenDxf, Figure, FileName.c_str());
}

int CloseViewerFigure(int Figure) { return Call(&TCadViewer::CloseFig, Figure); }

// When the viewer or the function is missing, the four values stay as the caller left them.
int GetViewerFigureExtents(int Figure, double& MinX, double& MinY, double& MaxX, double& MaxY) {
    return Call(&TCadViewer::GetFigMinMax, Figure, &MinX, &MinY, &MaxX, &MaxY);
}

int SetViewerView(int Figure, double MinX, double MinY, double MaxX, double MaxY) {
    return Call(&TCadViewer::SetViewMinMax, Figure, MinX, MinY, MaxX, MaxY);
}

int DrawViewerFigure(int Figure, HDC Dc, int Mode, int Left, int Top, int Right, int Bottom) {
    return Call(&TCadViewer::Draw, Figure, static_cast<void*>(Dc), Mode, Left, Top, Right, Bottom);
}

int SetViewerScale(double LineStyleScale, double NewWidthScale) {
    // Tested before the scale is stored; otherwise a scale would be remembered that no pen was
    // given.
    if (!EnsureCadViewer() || !Viewer().SetPenColor) return kCadViewerMissing;
    const double scale = std::max(0.0, NewWidthScale);
    if (scale == WidthScale) return 0;
    WidthScale = scale;
    const int pattern = std::max(100, RoundClamped(LineStyleScale * 100));
    for (int pen = 0; pen < kCadViewerPens; ++pen) {
        const int width = std::max(1, RoundClamped(scale * Pens[pen].Width));
        // Sent directly rather than through SetViewerPen, which would store the scaled width as
        // the pen's own and reset the scale. A pen of width 3 at scale 1.5 is sent as 4, from 4.5,
        // and still counts as 3 for the next scale.
        Call(&TCadViewer::SetPenColor, pen, static_cast<std::int32_t>(Pens[pen].Color), width);
        if (Viewer().SetLineStyleScale) Call(&TCadViewer::SetLineStyleScale, pen, pattern);
    }
    return 0;
}

COLORREF ViewerPenColor(int Pen) { return Pen >= 0 && Pen < kCadViewerPens ? Pens[Pen].Color : 0; }

// The width as set, not the scaled one; 0 for a pen number outside the table.
int ViewerPenWidth(int Pen) { return Pen >= 0 && Pen < kCadViewerPens ? Pens[Pen].Width : 0; }

double ViewerWidthScale() { return WidthScale; }
