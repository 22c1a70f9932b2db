// The converter kernel's text functions: character-width mapping, conversion between
// code page 932 and UTF-16 or UTF-8, GUID text, the file-name cleaner, the SXF extension
// test, the two string hashes that key stored records, and the length-prefixed string
// records of the tree-structured settings files.
//
// The hashes and the string records are stored keys and stored bytes: they are computed
// exactly as written below and never change.
#pragma once

#include <cstdint>

#include "platform/com/dispatch.h"
#include "platform/mfc/mfc_string.h"

using GUID = platform::com::GUID;

// LCMapStringA's mapping flags (the user's default locale, 1041), for ConvStr.
inline constexpr std::uint32_t LCMAP_HIRAGANA = 0x00100000;
inline constexpr std::uint32_t LCMAP_KATAKANA = 0x00200000;
inline constexpr std::uint32_t LCMAP_HALFWIDTH = 0x00400000;
inline constexpr std::uint32_t LCMAP_FULLWIDTH = 0x00800000;

// The text mapped with the flags; empty when the mapping fails (no flag, an unknown flag,
// both widths or both kana).
CString ConvStr(const char* text, std::uint32_t flags);
// Half-width, without ",", and without the trailing characters that are no part of a
// number (DeleteUnNumRight).
CString ConvNumStrToHarfWidth(const char* text);

// The UTF-16 form of the CP932 text (MultiByteToWideChar). *count becomes the units it
// takes with its terminator; with a destination, *count on entry is its room in units,
// at most that many units are copied (terminator included when it fits) and *count
// becomes the units copied. Always 1.
int SJisToUtf16(const char* text, char16_t* destination, int* count);
// A new zero-terminated array (free it with delete[]).
char16_t* SJisToUtf16(const char* text);
// The UTF-8 form. Without a destination *length becomes the bytes with the terminator;
// with one, *length on entry is its room, the bytes without the terminator are copied
// (never more than the room) and *length becomes their count; the destination is not
// terminated. Always 1.
int SJisToUtf8(const char* text, char* destination, int* length);
// The same from UTF-8 to CP932; a character without a CP932 form becomes "?".
int Utf8ToSJis(const char* text, char* destination, int* length);

// UuidFromStringA: "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (either letter case, no braces)
// into the GUID: 1, else 0. A null text gives the nil GUID.
int GuidFromString(const char* text, GUID* guid);
// UuidToStringA: the lower-case text without braces; empty for null.
CString GuidToString(const GUID* guid);

// The characters file names cannot hold (\ / : , ; * ? " < > |) replaced by their
// full-width forms from the string table, then every CR LF pair removed.
CString GetValidFileName(const char* text);
// 1 for ".sfc", ".p21", ".sfz" or ".p2z" in any letter case.
int IsSXFExtension(const char* extension);

// The 64-bit key of a text. With a non-zero flag (the spread mode) a repeat of the
// previous value gives that value plus the count of repeats, so consecutive calls with
// one text give successive keys. The repeat state is process-wide and unguarded.
std::int64_t GetZuCvHash64(const char* text, int flag);
// The 32-bit key of a text.
std::uint32_t GetZuCvHash32(const char* text);

// A string record on a file descriptor: the 32-bit little-endian length n (the text's
// bytes + 1), then the text and a zero byte; with the scramble flag every text byte is
// stored rotated left by three bits. Write errors are ignored.
void BinWrite(int file, const char* text, int scramble);
// One record: empty when the length cannot be read; otherwise the bytes that follow
// (never more than the file still holds), cut at their first zero.
CString BinRead(int file, int scramble);
