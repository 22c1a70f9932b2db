// Japanese multi-byte helpers: counting characters in the process's code, one character
// of a JIS form as EUC-JP or Shift-JIS, and the two-byte start test.
#pragma once

// Characters up to the terminator; a lead byte whose second byte is the terminator counts
// as one character and ends the walk.
int CountMbChars(const char* text);
// Display columns: 2 for a double-byte character, 1 for a half-width katakana and any
// other byte; 0 for no text. A lead byte before the terminator counts 1 and ends the walk.
int fig_textcolumns(const char* text);
// Types: 0 nothing, 1 a single byte, 2 JIS X 0208 in two 7-bit bytes, 3 half-width
// katakana in 8 bits, 4 in 7 bits. out (3 bytes at least) gets the terminated EUC-JP form;
// the bytes taken from the input, -1 (and an empty out) for another type.
int JisCharToEuc(const unsigned char* input, int type, char* out);
// The same, out holding the Shift-JIS form.
int JisCharToSjis(const unsigned char* input, int type, char* out);
// 1 when the first byte has its top bit set and a second byte follows.
int IsTwoByteStart(const char* text);
