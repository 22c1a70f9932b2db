// Base64 of byte buffers with the standard alphabet (A-Z, a-z, 0-9, "+", "/") and "="
// padding, written as one zero-terminated line without line breaks.
#pragma once

extern "C" {

// Encodes length bytes of source (a negative length: up to its terminating zero) into
// destination, which needs room for 4 * ceil(length / 3) + 1 characters. Returns the number
// of characters written before the terminating zero; an empty input writes nothing and
// returns 0.
int B64_Encode(int length, const char* source, char* destination);

// Decodes the zero-terminated text into destination, which needs room for the decoded bytes
// and a terminating zero (at most 3 * ceil(strlen(source) / 4) + 1 bytes). Returns the
// number of bytes decoded (padding adds none). A text of one to three characters short of
// a last group of four decodes as if it were padded. A character outside the alphabet, "="
// anywhere but at the end of the last group, or a last group of one character gives -1
// with destination holding only the terminating zero.
int B64_Decode(const char* source, char* destination);

}  // extern "C"
