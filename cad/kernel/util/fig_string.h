// Figure text: wide text (UTF-16) stored as multibyte text of a code page, so that older
// readers of the figure file read it as plain text. A character that the code page
// cannot hold exactly is written as an escape: a backslash, "U+" and four upper-case
// hexadecimal digits of its UTF-16 code unit ("\U+00E9"); private-use characters
// (U+E000-U+F8FF) are always escaped. A backslash that the user typed before "U+" and four
// hexadecimal digits is itself written as "\U+005C", so that such a text comes back
// unchanged after decoding; any other backslash is an ordinary character.
//
// Code pages: 0 or less is the ANSI code page of the thread's locale (CQoLocaleHelper: 932
// for Japanese, 0 for a locale without one). The code pages of platform/text/codepage.h
// (932, 936, 949, 950, 1361, UTF-8 and the single-byte ANSI pages 874 and 1250-1257)
// convert through their tables. Code page 1258 is a single-byte page without conversion:
// ASCII is written as it is and everything else escaped; bytes from 0x80 read as
// U+0080-U+00FF. Any other code page (0 among them) is limited to ASCII: other characters
// are escaped, and a text with bytes from 0x80 cannot be read.
#pragma once

#include <string>

#include "platform/mfc/mfc_string.h"

// Decoding flag: escapes of U+0E00 to U+F8FF stay as they are (only those below U+0E00 and
// above U+F8FF are decoded).
inline constexpr unsigned long kFigKeepMiddleEscapes = 0x10;

extern "C" {

// Writes the first maximum characters of text (maximum < 0: all of it, up to a zero
// character) in figure text form into out. With outSize > 0 the whole buffer is cleared
// first, and a piece (one or two bytes, or a seven-byte escape) is written only when it
// and the terminating zero fit: the first piece that does not fit ends the text. With
// outSize <= 0 the buffer is taken to be large enough. A second zero follows the first
// when it fits. Returns the bytes written up to and including the first zero; 0 for an
// empty text (nothing but the clearing is written). flags are not used.
int qoSetFigStringW(char* out, const char16_t* text, int outSize, int maximum, int codePage,
                    unsigned long flags);

// Reads textBytes bytes of figure text (< 0: up to its zero) into out and decodes its
// escapes. outChars is the size of out in characters, the terminating zero included; with
// outChars <= 0, out holds textBytes + 1 characters. The buffer is cleared first. A text
// that cannot be converted, or whose characters do not fit, gives an empty result.
// Returns the characters converted from the code page (escapes not yet decoded); 0 for an
// empty text (out is then left as it was).
int qoGetFigStringW(char16_t* out, const char* text, int outChars, int textBytes, int codePage,
                    unsigned long flags);

// Decodes the escapes of the zero-terminated text in place; an escape without four
// hexadecimal digits (either case) stays text. Returns the text's length afterwards.
int qoDecodeUPlusString(char16_t* text, unsigned long flags);

}  // extern "C"

// The same conversions as string objects; -3 as the code page means the default code page
// (CQoLocaleHelper::GetDefaultCP). A null or empty text gives an empty string. Nothing is cut off,
// however many characters become escapes.
std::u16string qoToWideString(const char* text, int codePage, unsigned long flags);
// The text with its escapes decoded; the code page is not used.
std::u16string qoToWideString(const char16_t* text, int codePage, unsigned long flags);
CString qoToMBCSString(const char16_t* text, int codePage, unsigned long flags);
