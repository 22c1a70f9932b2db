// Full-width and half-width forms of code page 932 text by character class, and hiragana
// and katakana, on the code page's multibyte character functions (platform/text/width.h).
//
// Class bits:
//   1  letters
//   2  digits
//   4  symbols; towards half width also the full-width space
//   8  katakana; towards full width also the space and every other single byte that is
//      neither punctuation, control, letter nor digit (half-width kana and marks)
// A half-width katakana with a voiced or semi-voiced mark is two bytes ("ｶﾞ"), its
// full-width form one character ("ガ").
// As the C run time's functions, they work with the thread's multibyte code page: under a
// page other than 932 a text is walked by that page's lead bytes and no character has a
// partner, so nothing but a half-width kana with its mark converts.
#pragma once

#include "platform/mfc/mfc_string.h"

extern "C" {

// The full-width code of a single byte by the kernel's own table (index 0 to 256; others
// are taken as 0). Bytes without a printable partner, and the grave accent, give the
// ideographic space 0x8140; index 256 gives 0. high and low (each may be null) receive
// the code's two bytes.
int qoHanToZen(int index, char* high, char* low);

// The half-width form of the double-byte character at character, when its class is asked:
// 1 with out (3 bytes) holding one byte, or a kana and its voiced mark, and a zero; else 0
// with out empty. Hiragana and kanji never convert.
int qoStrHanCharGet(const char* character, unsigned long classes, char* out);

// The full-width form of the single byte at character (and of a following "ﾞ" or "ﾟ" with
// class 8): 2 when the mark was taken too, 1 for the byte alone, 0 when nothing converts
// (out empty). out holds 3 bytes.
int qoStrZenCharGet(const char* character, unsigned long classes, char* out);

}  // extern "C"

// Converts the text towards full width (toFull != 0) or half width for the classes; with
// classes 0 nothing changes. A lead byte without a trail byte is dropped and the byte
// after it copied. Returns the number of characters converted.
int qoStrHanToZen(CString& text, int toFull, unsigned long classes);

// Hiragana to katakana (toKata != 0) or katakana to hiragana; a lead byte without a trail
// byte is dropped and the byte after it kept. Returns the number of characters converted.
int qoStrHiraToKata(CString& text, int toKata);
