// CQoNumString: a CString that writes numbers (decimal places, trimmed trailing zeros, a
// fixed width before the point, degrees-minutes-seconds) and reads them back from what a
// user typed, where every number may be an expression:
//
//   conditional  logical [ "?" logical ":" logical ]
//   logical      comparison { ("&&" | "||") comparison }             1 or 0
//   comparison   additive { op additive }   op: = == != <> >< >= <= > <  (1 or 0; the
//                equalities within 1e-8, >= and <= with 1e-8 of slack, > and < exact)
//   additive     multiplicative { ("+" | "-") multiplicative }
//   multiplicative primary { ("*" | "/") primary }                  x / 0 gives 0
//   primary      "-" primary | "+" primary | "(" conditional ")" | number | function
//   number       decimal real with exponent, 0x hexadecimal, or degrees-minutes-seconds
//                12:30' or 12ﾟ30'36" (minutes need the apostrophe, seconds the quote)
//   function     abs acos asin atan atan2(v,h) cos hypot pai sin sqrt tan floor ceil
//                min max mod range(x,low,high); names in any letter case, angles in
//                degrees; pai takes no parentheses
//
// Blanks and tabs may stand between tokens. Errors: 1001 syntax, 1003 a function name
// that is not known; the offset of the offending token is kept for GetErrorIndex.
//
// The evaluator's state (error index and the counts of the last evaluation) is kept per
// thread: GetErrorIndex answers for the last evaluation made on the calling thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/mfc/mfc_string.h"

class CQoNumString : public CString {
public:
    static constexpr int kErrorSyntax = 1001;
    static constexpr int kErrorUnknownFunction = 1003;

    // Defaults: integer width 0, 3 decimal places, minimum decimals -1.
    CQoNumString() = default;
    CQoNumString(int places, int minimum, int width);
    CQoNumString(const CString& s) : CString(s) {}  // NOLINT: implicit, as the library
    CQoNumString(char ch, int repeat) : CString(ch, repeat) {}
    CQoNumString(const char* s, int length) : CString(s, length) {}
    CQoNumString(const char* s) : CString(s) {}  // NOLINT
    CQoNumString(const unsigned char* s);        // NOLINT
    CQoNumString(const char16_t* s);             // NOLINT: converted to CP932
    CQoNumString(const wchar_t* s);              // NOLINT: converted to CP932
    CQoNumString(const CQoNumString& other) = default;

    // Text and all three format fields.
    CQoNumString& operator=(const CQoNumString& other) = default;
    // Text only.
    CString operator=(const CString& s);
    CString operator=(const char* s);
    // Through SetNum.
    CString operator=(int value);
    CString operator=(double value);
    CString operator=(float value);

    void SetDoubleFormat(int places, int minimum);
    void SetDoubleFormat(int places, int minimum, int width);
    // Null outputs are skipped.
    void GetDoubleFormat(int* places, int* minimum) const;
    void GetDoubleFormat(int* places, int* minimum, int* width) const;

    // The values written with "%d" (reals by the format fields), joined by the separator
    // and one blank.
    void SetNum(const int* values, int count, char separator);
    void SetNum(int value);
    void SetNum(const double* values, int count, char separator);
    void SetNum(double value);

    // Reads up to `count` values from the fields of the text cut at any of the separator
    // characters (none: one field), each evaluated as an expression; an empty field gives
    // 0. Integers are the values truncated toward zero; text left in a field is ignored.
    // The result is the number of values stored: 0 on an error for the integers.
    int GetNum(int* values, int count, const char* separators) const;
    // As above; with separators, a field can hold several values ("1 2,3" gives 1, 2, 3).
    // -1 on an error.
    int GetNum(double* values, int count, const char* separators) const;
    // One value of the whole text; 0 when it is empty or cannot be evaluated.
    int GetInt() const;
    double GetDouble() const;

    // Evaluates every field and writes the results back by the format fields, keeping the
    // separators and a blank that began a field. The number of fields, or 0 (text
    // unchanged) on an error or for an empty text. `operationCount`, when given, receives
    // the number of functions and of + - * / operations in the fields evaluated, which
    // tells whether the input held any calculation.
    int Compute(const char* separators, int* operationCount = nullptr);

    // -1 when the last evaluation succeeded. Otherwise its error offset in this text, and
    // in *length the length of the offending token: the number of double-byte
    // characters of a double-byte run, a run of letters and digits, or the run up to a
    // letter, digit, blank, comma or the end.
    int GetErrorIndex(int* length = nullptr) const;

    // Rounds half away from zero to `places` decimals (negative: to tens, hundreds, ...);
    // |places| above 9 returns the value unchanged.
    static double DoubleRounds(double value, int places);
    // Degrees, minutes and seconds: -0.51 gives -0:30'36" .
    static void DoubleToString60(double value, CString& out);

private:
    // One real by the format fields.
    void DoubleToString(double value, CString& out) const;

    int m_nIntegerWidth = 0;
    int m_nDecimalPlaces = 3;
    int m_nMinimumDecimals = -1;
};
