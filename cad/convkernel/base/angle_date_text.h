// The converter kernel's number and date texts: angles as degrees, minutes and seconds, the
// text base point that suits a direction, a fraction for a real number, the equality of
// two drawing scales, the recognition of date texts, Japanese era dates, and splitting a
// text at separator characters. Texts are CP932; angles are in degrees.
#pragma once

#include "cad/convkernel/base/scale.h"
#include "platform/mfc/array.h"
#include "platform/mfc/mfc_string.h"

// Degrees (sign kept), minutes and seconds of the angle as texts. With roundFirst the
// angle is first rounded to `decimals` and the seconds to 2 decimals (the seconds text
// is then their integer part); otherwise the seconds are rounded to `decimals` and
// written with that many decimals, keeping `stay` of them (decimals of 0 or less: an
// integer). Seconds that round to 60 carry into the minutes and 60 minutes into the
// degrees, away from zero; with wrap the degrees are taken modulo 360. A negative angle
// of less than one degree keeps its sign on the degree text ("-0").
void DecodeAngleDMSStr(double angle, int decimals, int stay, CString& degreeText, CString& minuteText,
                       CString& secondText, int roundFirst, int wrap);
// The three texts, each followed by its mark.
CString DecodeAngle60Str(double angle, int decimals, int stay, const char* degreeMark, const char* minuteMark,
                         const char* secondMark, int roundFirst, int wrap);
// The dialogs' form: 3 decimals that stay, marks " ﾟ ", " ' ", " \"", wrapped at 360.
CString UIFormatDMSStr(double angle);

// The codes that place a text at the end of a direction so that it lies beyond the point:
// horizontal 0 left, 1 centre, 2 right; vertical 0 bottom, 1 middle, 2 top.
void GetTextBase(double angle, int& horizontal, int& vertical);

// A fraction numerator / denominator for x: the kernel's mediant search first, then the
// continued-fraction expansion (at most 500 quotients, until exact), whose convergents
// are computed in 64 bits and whose expansion stops before a quotient or convergent
// leaves the 32-bit range. 1 when both parts are above 0.
int FindFractionEx(double x, int& numerator, int& denominator);

// 1 when first / second · 1000 of both scales agree within the tolerance; 0, with a debug
// assertion, for a null or a zero scale.
int EqualScale(const Scale* a, const Scale* b);

// The date functions work on a copy of the text in half-width characters without blanks
// and ask the date decoders.
// 1 with the outputs filled when the text is a date; 0 with them untouched otherwise.
int DecodeZuCvYMD(const char* text, int& year, int& month, int& day);
// Hyphen 0, era 1, units 2, slash 3, dot 4; -1 when unknown.
int GetZuCvDateStyle(const char* text);
// 1 when the date is written with zero-filled two-character parts.
int GetZuCvDateStrNumFigure(const char* text);
// On the text itself (blanks and full-width blanks removed, an era name dropped): 1 when
// the first digit is full-width, 0 when it is half-width, when there is none or when the
// text is no date.
int GetZuCvDateStrFullHalf(const char* text);

// The date in the Japanese era calendar: "ggyy'年'MM'月'dd'日'" with padding, else
// "ggy'年'M'月'd'日'" (the first year of an era is "元"). Empty when the date is not
// valid or lies before the first era.
CString GetWarekiString(int year, int month, int day, int padding);

// Empties `parts` and fills it with the pieces of the text between separator characters
// (any character of `separators`, double-byte characters compared whole; a trail byte is
// never a separator); empty pieces are dropped. The number of pieces.
int Split(const char* text, const char* separators, CStringArray& parts);
