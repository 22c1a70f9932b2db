// The converter kernel's text functions on numbers in texts: the numeric value of a
// dimension or angle text, thousands separators, full-width digits and signs, base-128
// number fields, unique names, and a few small conversions.
//
// Texts are CP932. "Character" is a single-byte or double-byte character; a double-byte
// character is never split, and its trail byte is never taken for a single-byte one. The
// number characters are "0123456789.,", the number and sign characters "0123456789.+-".
// Functions that change a text in place return what the comment says.
#pragma once

#include "platform/mfc/list.h"
#include "platform/mfc/mfc_string.h"

// The leading integer of the text (at most 511 bytes looked at) by strtol's rules in the
// base, within the 32-bit range; 0 when there is no digit.
int StrToIntA(const char* text, int base);
// The leading real number (at most 511 bytes) by strtod's rules; 0 when there is none.
double StrToFloat(const char* text);
// The value in the radix (2 to 36, lower-case letters; other than 10 a negative value is
// written as its 32-bit pattern). With count > 0 the last count characters, zero-padded
// to count digits when the radix is not 10.
CString IntToStr(int value, int radix, int count);
// "%f".
CString FloatToStr(double value);

// The 32-bit integer coded by the five characters from the offset, seven bits each,
// first character highest; the text must hold them (CInvalidArgException otherwise).
int nFrom128(const CString& text, int offset);
// nFrom128 / 1000.0: fields kept in thousandths.
double dFrom128(const CString& text, int offset);

// 1 when the text is not empty and every character is an ASCII digit or one of the
// single-byte characters of `extra`.
int IsNumberStr(const char* text, const char* extra);
CString MakeSpace(int count);
// Removes every blank, full-width blank and tab.
void DeleteWhiteSpace(CString& text);
// Every ESC "_" (the line break inside stored texts) becomes CR LF; 1.
int ReplaceSpecialCR(CString& text);
// "０" to "９" become "0" to "9"; the number replaced.
int ReplaceWideToHalfStr(CString& text);
// The same, then "＋", "－", "．", "，" become "+", "-", ".", ","; the number replaced.
int ReplaceWideToHalfStrEx(CString& text);
// Inserts "," every three places left of the first "." (after a leading "-"); the
// number inserted. The characters themselves are not looked at.
int SetSeparateStr(CString& text);
// Remove the leading (trailing) run of number characters; the bytes removed.
int DeleteNumLeft(CString& text);
int DeleteNumRight(CString& text);
// Remove everything before the first (after the last) number character; the bytes removed.
int DeleteUnNumLeft(CString& text);
int DeleteUnNumRight(CString& text);
// Keeps only the number and sign characters, then drops one leading "."; the new length.
int ExtractNumOperator(CString& text);
// Removes a last "." when no "." or "．" stands before it.
void DeleteLastPeriod(CString& text);
// The bytes of the leading run of ASCII and full-width digits, after an optional "-" or
// "－" (whose bytes count).
int GetCountStrLoopNum(const char* text);
// 1 when every "," from the first one on is followed by three ASCII digits and then by
// no fourth digit, checked at the first comma and every four places after it.
int IsValidSeparate(const char* text);
// A number text with well-placed separators becomes half-width without them: 1;
// otherwise the text is unchanged: 0.
int TrimSeparate(CString& text);
// Cuts the text to its first number: the part before an "=" or "＝" (from the second
// character on) goes, then everything before the first digit (ASCII, and full-width
// with withWide), keeping a "-" (with withWide also "－") just before it when keepSign.
// 0 with an empty text when there is no digit, else 1.
int DeletePrifixNumStr(CString& text, int withWide, int keepSign);
// The numeric value of a dimension text ("L=1,234.5m" gives "1,234.5"): signed digit
// runs with separators and one period, full-width forms kept. 1.
int TrimPrefix(CString& text);
// The degree, minute and second part of an angle text ("12°34'56.7\"" stays; "45°30.5'"
// gives "45°30": minutes take no decimals). 1.
int TrimPrefixAngle(CString& text);
// Pads the two number texts with blanks so that their decimal points line up; a text
// without "." counts the unit text of the index (mm, cm, m; with withUnit) as its tail.
void AdjustDecimalPoint(CString& a, CString& b, int unitIndex, int withUnit);
// Makes the text differ from every string of the list by appending "(1)", "(2)", ...:
// 1 when it changed the text, 0 when it was unique already.
int GetUniqueStr(const CStringList& list, CString& text);
