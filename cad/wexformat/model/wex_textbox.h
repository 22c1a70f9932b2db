// Text frames computed from character counts, never measured from a font: the extent of
// a text with its escape codes, the corners of its frame, its centre, the alignment
// point from two stored points, the spacing that fills a length, and the conversions of
// alignment codes.
//
// Character sizes and spacing are tenths of a millimetre, extents and points
// millimetres. Alignment codes 1 .. 9 follow a numeric keypad (1 bottom-left, 5 centre,
// 9 top-right) in the text's own direction. A single-byte character counts 0.5, a
// double-byte one 1.0; the pairs ^B ^b ^c ^d ^o ^u are not measured but change how the
// next character counts.
#pragma once

#include <array>
#include <string_view>

#include "cad/wexformat/model/wex_geometry.h"
#include "cad/wexformat/model/wex_types.h"

namespace tallis {

// Q0 bottom-left (the base line's start), Q1 bottom-right, Q2 top-right, Q3 top-left.
using TTextFrame = std::array<TCood, 4>;

// False for a text that begins with a zero byte. An empty text measures as one blank
// with no width. At most the first 255 bytes count.
bool MeasureText(std::string_view Text, int Height, int Width, int Spacing, bool Vertical,
                 double& ExtentX, double& ExtentY);
// The spacing that makes the text fill Length; 0 for a text without gaps.
int FitCharSpacing(std::string_view Text, int Height, int Width, double Length, bool Vertical);
// The frame of the text placed by Base and Align; untouched for a code outside 1 .. 9.
bool CalcTextBox(const TCood& Base, std::string_view Text, int Height, double Angle, int Width,
                 int Spacing, int Align, bool Vertical, TTextFrame& Frame);
void TextCentreFromAlign(const TCood& AlignPoint, int Align, TCood& Centre, double ExtentY,
                         double ExtentX, double Angle);
bool TextCentre(const TCood& Base, std::string_view Text, const TTextSeting& Setting, TCood& Centre,
                double Angle);
// The alignment point from the two stored ends of the base line (horizontal text) or of
// the side (vertical text, Angle already turned by pi/2); Size in millimetres.
void TextAlignPoint(const TCood& P, const TCood& Q, int Align, TCood& Point, bool Vertical,
                    double Size, double Angle);
// The compass direction of an alignment code, counter-clockwise from the right (0 right,
// 2 up, 4 left, 6 down); 8 the centre.
int AlignCodeToDirection(int Align);
// A file's alignment code 0 .. 9 as a keypad code; codes above 9 unchanged.
int ConvertAlignCode(int Code, bool Vertical);

}  // namespace tallis
