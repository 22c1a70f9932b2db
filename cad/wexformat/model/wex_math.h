// The bottom layer of the geometry library: the two tolerances every comparison rests on,
// angle normalisation, the rounding rules of written and shown values, swaps and sorts,
// the comma-list and expression parsers of the settings files, and a few conversions.
//
// The arithmetic is the original's: Round rounds halves to even, the library's own
// rounding routines are built on that or on 15-digit text as each says; values are
// doubles.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/wexformat/model/wex_types.h"
#include "platform/vcl/brush.h"

namespace tallis {

// The library compares against exactly these values.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kPi4 = 0.7853981633974483;
inline constexpr double k2Pi = 6.283185307179586;
inline constexpr double kPi2 = 1.5707963267948966;
inline constexpr double k3Pi2 = 4.71238898038469;

// Tolerance of values that are not coordinates.
inline constexpr double kZeroTolerance = 1e-6;

// Tolerance of coordinate differences, 0.0001 at start. One value for the process: the
// SXF reader sets it to 0 while it builds a polyline and back afterwards.
extern double CoodTolerance;

inline bool IsZero(double X) {
    return std::fabs(X) < kZeroTolerance;
}
// NaN counts as zero.
inline bool IsCoodZero(double X) {
    return std::isnan(X) || std::fabs(X) < CoodTolerance;
}
inline bool GreaterOrSame(double A, double B) {
    return IsZero(A - B) || A > B;
}
// One correction only: an angle beyond one turn stays out of range.
inline double NormalizeRadians(double A) {
    if (A >= k2Pi) return A - k2Pi;
    if (A < 0) return A + k2Pi;
    return A;
}

// Round of the run-time library: to the nearest integer, halves to even.
double RoundHalfEven(double X);

// The integer part plus or minus 1 when the absolute fraction is 0.5 or more (halves away
// from zero); saturated at the 32-bit range.
std::int32_t RoundNearestAway(double X);
// Mode 3 rounds halves to even at Digits decimals; every other mode works on the 15-digit
// fixed text of X: mode 0 rounds halves away from zero, mode 1 always rounds up in
// magnitude, modes 2 and above truncate toward zero. Values within 1e-6 of 0 give 0.
double RoundDecimal(double X, int Digits, std::uint8_t Mode);
// P = 10^N: the integer part of X/P + 0.5 (X >= 0) or X/P - 0.5, times P.
double RoundToPower(std::int8_t N, double X);
// A + B with the fractions added as integers of N decimals.
double AddDecimal(std::uint8_t N, double A, double B);

using TCoodBox = std::array<TCood, 2>;
using TCoodQuad = std::array<TCood, 4>;

// The swaps of the figure classes' Exchange.
inline void ExchangeChars(char& A, char& B) { std::swap(A, B); }
inline void ExchangeBytes(std::uint8_t& A, std::uint8_t& B) { std::swap(A, B); }
inline void ExchangeSmallInts(std::int16_t& A, std::int16_t& B) { std::swap(A, B); }
inline void ExchangeLongints(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }
inline void ExchangeSingles(float& A, float& B) { std::swap(A, B); }
inline void ExchangeDoubles(double& A, double& B) { std::swap(A, B); }
inline void ExchangeCoods(TCood& A, TCood& B) { std::swap(A, B); }
inline void ExchangeStrings(std::string& A, std::string& B) { std::swap(A, B); }
template <class T>
void ExchangePointers(T*& A, T*& B) {
    std::swap(A, B);
}
inline void ExchangeBoxes(TCoodBox& A, TCoodBox& B) { std::swap(A, B); }
inline void ExchangeQuads(TCoodQuad& A, TCoodQuad& B) { std::swap(A, B); }

// Quicksorts of elements 0 .. High, ascending, not stable (middle element as pivot).
void SortDoubles(std::vector<double>& Values, int High);
void SortCoodsByX(std::vector<TCood>& Points, int High);
void SortCoodsByY(std::vector<TCood>& Points, int High);

// The carriage returns in Text plus 1.
int CountTextLines(std::string_view Text);
// Splits at commas into Items[0 ..] (the vector grows when needed; other entries stay),
// trimming each item; at most MaxIndex + 1 items. Empty items are skipped unless
// KeepEmpty; an empty last item is never stored. The number of items stored.
int SplitCommaText(std::string_view Text, bool KeepEmpty, std::vector<std::string>& Items,
                   int MaxIndex);
// The numbers of a comma list into Values[0 ..]; a piece in double quotes becomes
// QuotedText instead. The number of values, 0 after a piece that is no number (values
// already stored stay).
int ParseValueList(std::vector<double>& Values, int MaxIndex, std::string& QuotedText,
                   bool UseExpressions, std::string_view Text);
// "Name(v1, v2, "text")": the name before the first "(" and the list inside.
int ParseCallText(std::vector<double>& Values, int MaxIndex, std::string& Name,
                  std::string_view Text, std::string& QuotedText);
// + - * / and parentheses over decimal numbers; EConvertError "計算不能です" for a text
// that is no expression, a division by zero or parentheses nested too deep.
double EvalExpression(std::string_view Text);
// How deep parentheses may nest.
inline constexpr int kExpressionMaxDepth = 256;

// ".bmp" 0, ".jpg" 1, ".tif" and ".tiff" 2, ".wmf" 3, anything else 4.
std::uint8_t GetImageKindByExt(std::string_view FileName);
// The screen's pixels per millimetre.
double PixelsPerMm();
// ToFeet: millimetres to feet (divided by 0.3048), else the other way.
void ConvertFeetCood(bool ToFeet, const TCood& Source, TCood& Target);
// The character of the 16-bit hexadecimal code in CP932; EConvertError for a text that is
// no hexadecimal number.
void UnicodeHexToAnsi(std::string_view HexText, std::string& Text);
// Whether a marker of the kind keeps the optional property (0, 1 sizes; 2, 3 bytes).
bool MarkerKindUses(std::uint8_t Property, std::uint8_t MarkerKind);
// A new white brush, given Brush's properties when there is one; SolidWhite then makes it
// a solid white brush without a bitmap. A bitmap is always the new brush's own copy.
std::unique_ptr<platform::vcl::TBrush> CopyBrush(const platform::vcl::TBrush* Brush,
                                                 bool SolidWhite);

}  // namespace tallis
