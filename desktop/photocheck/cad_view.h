// The binding of the outside DXF viewer library "CadView.dll" (cad_view_api.h) and the
// checker's pen table for it. The library is loaded by name on first use; when it cannot
// be loaded, or its initialisation refuses, it is not tried again in this process and
// every wrapper answers kCadViewerMissing. When it loads, its pens, line styles and DXF
// colour and line-type tables are set up once, the pens taking the user's DXF pen table
// (registry section "DXFPEN", LoadDxfPenSettings).
//
// Process-wide; user-interface thread only. Colours are 0x00BBGGRR; widths device pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

inline constexpr int kCadViewerMissing = 1001;
inline constexpr int kCadViewerPens = 16;

// The library to load, "CadView.dll" unless a test names another file first.
std::string& CadViewerLibraryName();

// Loads and initialises the library on first use; true while it is available.
bool EnsureCadViewer();

// The pen's colour and width; on success they are remembered and the width scale goes
// back to 1.0.
int SetViewerPen(int Pen, COLORREF Colour, int Width);
// Pattern: 32 bits, most significant first; -1 solid.
int SetViewerLineStyle(int Pen, std::int32_t Pattern);
int SetViewerDxfPen(int DxfColour, int Pen);
// LineType null: entities without a line type.
int SetViewerDxfStyle(const char* LineType, int Style);
// A free figure number (-1 when the library holds no more figures).
int GetViewerFreeFigure();
// 0 when the file was opened into the figure.
int OpenViewerDxf(int Figure, const std::string& FileName);
int CloseViewerFigure(int Figure);
int GetViewerFigureExtents(int Figure, double& MinX, double& MinY, double& MaxX, double& MaxY);
int SetViewerView(int Figure, double MinX, double MinY, double MaxX, double MaxY);
int DrawViewerFigure(int Figure, HDC Dc, int Mode, int Left, int Top, int Right, int Bottom);
// Scales every pen: width max(1, round(WidthScale x its width)), and when the library
// scales line styles, the pattern max(100, round(LineStyleScale x 100)) hundredths. A
// negative WidthScale counts as 0; the current scale again changes nothing.
int SetViewerScale(double LineStyleScale, double WidthScale);

// The remembered pen table and the current width scale.
COLORREF ViewerPenColor(int Pen);
int ViewerPenWidth(int Pen);
double ViewerWidthScale();
