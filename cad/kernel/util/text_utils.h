// The kernel's text functions for the small text formats of the CAD side (parameter
// files, attribute texts, drawing-file headers, NC programs): a table-driven converter
// between special characters and escapes, tokens, wildcards, a small scanner, copying
// and comparing, a search that can ignore case and character width, trailing numbers,
// and fractions.
//
// The byte-string functions work on multibyte text of the thread's C run-time code page
// (932 unless a CQoLocaleHelper changed it) and never split a double-byte character: a
// trail byte such as the 0x5C of "表" is never taken for a backslash or a delimiter. The
// wide forms take wchar_t text, one character per unit. Results report failures as the
// comments say; nothing raises.
#pragma once

#include <cstdint>

#include "platform/mfc/mfc_string.h"

// One entry of a SpecalChar table (21 bytes): its text, and how a number follows it.
#pragma pack(push, 1)
struct SpecalCharEntry {
    char text[16];        // zero-terminated
    std::uint32_t flags;  // kSpecalHex, kSpecalDecimal or kSpecalOctal: a number follows
    std::uint8_t digits;  // the digits of that number
};
#pragma pack(pop)
static_assert(sizeof(SpecalCharEntry) == 21);

inline constexpr std::uint8_t kSpecalSkipDoubleByte = 0x01;  // table flag
inline constexpr std::uint32_t kSpecalHex = 0x10;
inline constexpr std::uint32_t kSpecalDecimal = 0x20;
inline constexpr std::uint32_t kSpecalOctal = 0x40;

// One side of a character conversion; two tables convert into each other entry by entry.
struct SpecalChar {
    std::uint8_t flags;     // kSpecalSkipDoubleByte: double-byte characters pass unchanged
    std::uint8_t reserved;  // 0
    std::uint8_t escape;    // the character that starts an escape on this side, 0 for none
    std::uint8_t count;     // entries
    const SpecalCharEntry* entries;
};

// Converts the text from one side to the other, entry by entry in table order. From a side
// with an escape character: each escape whose entry matches becomes the other side's
// entry (its escape character and text; nothing for an empty text), a numeric entry reads
// its digits and gives the bytes of the value, and an escape that matches no entry gives
// the character after it. From a side without one: each byte that starts a non-empty
// entry becomes the other side's entry, with a number written in its digits when that
// entry is numeric. Always 1.
int qoStrConvSpecalChar(const SpecalChar* from, const char* text, const SpecalChar* to,
                        CString& out);
// "\a" "\b" "\f" "\n" "\r" "\t" "\v" "\\" to their characters; "\0" is dropped, "\o" with
// three octal and "\x" with two hexadecimal digits give the bytes of their value, and
// any other escape gives its second character.
int qoStrConvEscToNorm(const char* text, CString& out);
// BEL, BS, FF, LF, CR, TAB, VT and the backslash to their escapes; every other character
// stays.
int qoStrConvNormToEsc(const char* text, CString& out);

// The first character that is neither a blank nor a TAB; null for null or when only
// blanks and TABs remain.
const char* qoStrSpSkipp(const char* text);

// The first delimiter of the text, or its end; *length (may be null) := its offset. With
// quotes set, a double quote that is not a delimiter opens a part in which delimiters do
// not count, up to the matching quote (an unclosed one runs to the end).
const char* qoStrToken(const char* delimiters, const char* text, int* length, int quotes);
const wchar_t* qoStrToken(const wchar_t* delimiters, const wchar_t* text, int* length, int quotes);

// 0 when the text matches the pattern ("?" one character, "*" any run, with no
// backtracking: a run after "*" is matched at its first occurrence only). Otherwise 1 for
// a "?" at the end of the text, the first character of a run that does not occur, or the
// difference of the first characters that differ (pattern minus text).
int qoStrCompWildcard(const char* pattern, const char* text);
int qoStrCompWildcard(const wchar_t* pattern, const wchar_t* text);

// A small sscanf: "%d" "%ld" (int), "%hd" (short), "%x" "%lx" (unsigned), "%hx"
// (unsigned short), "%f" (double, rounded to float first), "%lf" (double), "%hf" (float),
// "%s" (the text up to the format character after "s", copied with its zero: the buffer
// must hold the whole token, as for sscanf), "%%"; a blank or TAB skips blanks and TABs.
// The conversions made, -1 when none.
int qoSscanf(const char* text, const char* format, ...);
int qoSscanf(const wchar_t* text, const wchar_t* format, ...);

// Puts a zero over every occurrence of any separator character; the number of pieces, 0
// for a null argument.
int qoBreakToNull(char* text, const char* separators);

// The kind of the byte at the index: 0 single byte, 1 lead byte, 2 trail byte, -1 an
// invalid trail byte or an index outside the text.
int qoNthctype(const char* text, int index);

// strncpy of at most size bytes (size at least 1) that never leaves half a double-byte
// character: a text that does not fit is cut before the character that would be split.
char* qoStrncpy(char* destination, const char* source, int size);
// The same into a string: at most length bytes of the source (a negative length: all of
// it); a null source gives an empty string.
void qoStrncpy(CString& out, const char* source, int length);

// Compares at most n bytes, single-byte letters without case; 0 when equal, else the
// difference of the first bytes that differ as signed characters.
int qoStrnicmp(const char* a, const char* b, unsigned n);
int qoStricmp(const char* a, const char* b);

// Splits trailing ASCII digits off the string: 1 with *number (may be null) their value
// ("Layer12" leaves "Layer" and 12), 0 when the string does not end in a digit.
int qoStrTailNo(CString& text, int* number);

// The byte offset of the first match of the pattern in the text, -1 when none. Without
// case sensitivity single-byte letters match either case; without exact width full-width
// and half-width forms (letters, digits, symbols, katakana) match each other.
// *matchLength (may be null) := the bytes of the text that the match covers.
int qoFindString(const char* text, const char* pattern, int caseSensitive, int exactWidth,
                 int* matchLength);

// The fraction p/q (positive integers) nearest to x by the mediant search, within the
// relative tolerance 1e-12, else 1e-8, else 1e-4: 1 with the numerator and denominator,
// 0 with them untouched (also for x below the tolerance).
int FindFraction(double x, int* numerator, int* denominator);
