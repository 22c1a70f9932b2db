// The functions of the outside DXF viewer library "CadView.dll" that the checker binds by
// name, with the arguments it passes. Every function answers 0 on success; file names
// are zero-terminated CP932 paths owned by the caller; a device context is the platform
// layer's HDC. A figure number names one drawing held inside the library.
#pragma once

#include <cstdint>

extern "C" {
// 0: the library is ready.
typedef std::int32_t (*TCadViewInitialize)(std::int32_t Options);
// Colour 0x00BBGGRR, width in device pixels.
typedef std::int32_t (*TCadViewSetPenColor)(std::int32_t Pen, std::int32_t Colour, std::int32_t Width);
// 32-bit dash pattern, most significant bit first; -1 solid.
typedef std::int32_t (*TCadViewSetLineStyle)(std::int32_t Pen, std::int32_t Pattern);
// Pattern length in hundredths of its natural length.
typedef std::int32_t (*TCadViewSetLineStyleScale)(std::int32_t Pen, std::int32_t Scale);
typedef std::int32_t (*TCadViewSetDXFPen)(std::int32_t DxfColour, std::int32_t Pen);
// Name null: the style of entities without a line type.
typedef std::int32_t (*TCadViewSetDXFStyle)(const char* LineType, std::int32_t Style);
typedef std::int32_t (*TCadViewSetFont)(const char* Face);
// A free figure number, -1 when none is free.
typedef std::int32_t (*TCadViewGetFreeFigNo)();
typedef std::int32_t (*TCadViewOpenFile)(std::int32_t Figure, const char* FileName);
typedef std::int32_t (*TCadViewCloseFig)(std::int32_t Figure);
typedef std::int32_t (*TCadViewGetMinMax)(std::int32_t Figure, double* MinX, double* MinY, double* MaxX,
                                          double* MaxY);
typedef std::int32_t (*TCadViewSetViewMinMax)(std::int32_t Figure, double MinX, double MinY, double MaxX,
                                              double MaxY);
typedef std::int32_t (*TCadViewDraw)(std::int32_t Figure, void* Dc, std::int32_t Mode, std::int32_t Left,
                                     std::int32_t Top, std::int32_t Right, std::int32_t Bottom);
typedef std::int32_t (*TCadViewInitializeEx)(std::int32_t Options, const char* Folder);
// Write true: the flag takes Value; the answer is the flag's value before the call.
typedef std::int32_t (*TCadViewFlags)(std::int32_t Write, std::int32_t Flag, std::int32_t Value);
}

// Flag of rwCadViewFlags: texts without a font of their own use the library's default.
inline constexpr std::int32_t kCadViewDxfDefaultFont = 119;
