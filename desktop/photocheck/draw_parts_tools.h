// The small settings and conversions of the figure-line painter: measure-line and arrow
// settings, the pen patterns and brush styles of line and fill kinds, the five-character
// numbers of the figure records read as lengths, and JPEG pictures drawn into a rectangle.
//
// A five-character number holds a signed 32-bit integer in 7-bit groups, the most
// significant first; the high bit of each character is ignored and characters missing
// at the end of a line count as 0. Lengths are the number / 100 in drawing units.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/rtl/object.h"

class TExtCanvas;
namespace platform::vcl {
class TPicture;
}

class TMeasureLine : public platform::vcl::TPersistent {
public:
    int OverHang() const { return FOverHang; }
    int Clearance() const { return FClearance; }
    // Negative values are ignored.
    void SetOverHang(int Value);
    void SetClearance(int Value);

private:
    int FOverHang = 0;
    int FClearance = 0;
};

class TArrow : public platform::vcl::TPersistent {
public:
    // Another arrow: Switch and Paint directly, the others through their setters.
    void Assign(platform::vcl::TPersistent* Source) override;

    bool Switch = false;
    bool Paint = false;
    int Style() const { return FStyle; }
    double Length() const { return FLength; }
    // Radians.
    double Angle() const { return FAngle; }
    // Values outside 0..15, below 0 and outside 0..pi keep the previous setting.
    void SetStyle(int Value);
    void SetLength(double Value);
    void SetAngle(double Value);

private:
    int FStyle = 0;
    double FLength = 0;
    double FAngle = 0;
};

// The canvas's 32-bit dash pattern of a line kind: 0 draws nothing, 0xFFFFFFFF is solid.
std::uint32_t LineKindPattern(int LineKind);
platform::vcl::TBrushStyle FillKindBrush(int FillKind);

// The five characters of Text (fewer: the missing ones are 0).
std::int32_t DecodeN5(std::string_view Text);
// The five-character number at the 1-based Position of Line.
std::int32_t ReadN5(std::string_view Line, int Position);
// The number / 100, rounded with halves to even.
int ReadLengthRounded(std::string_view Line, int Position);
double ReadLength(std::string_view Line, int Position);
// One or two decimal digits at the 1-based Column, and one hexadecimal digit; text that
// is no number raises EConvertError.
int ReadDecimal(std::string_view Line, int Column, int Width);
int ReadHexDigit(std::string_view Line, int Column);
// Rounds halves to the even neighbour.
int RoundHalfEven(double Value);

// The factor that fits extents of Width x Height into a box of BoxWidth x BoxHeight (the
// smaller of both factors, the one there is when an extent is 0, else 1) and the offsets
// that centre them in the box at BoxOrigin.
struct TBoxFit {
    double Factor, OffsetX, OffsetY;
};
TBoxFit FitExtentsInBox(double BoxWidth, double BoxHeight, double BoxOriginX, double BoxOriginY, double OriginX,
                        double OriginY, double Width, double Height);

// Draws the picture stretched over Rect (device units) of the canvas's output canvas;
// nothing without one or without a picture.
void DrawJpegInRect(TExtCanvas& Canvas, const RECT& Rect, platform::vcl::TPicture* Picture);
