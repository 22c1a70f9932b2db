// Base64 of the figure text: the common coder with an alphabet and pad character of the
// figure text's own. Both are file content and never change.
#pragma once

#include <cstddef>

#include "cad/pdfimport/common/base64.h"
#include "cad/pdfimport/common/wstring.h"

class Cfigbase64encode : public Cbase64encode {
public:
    Cfigbase64encode();
};

class Cfigbase64decode : public Cbase64decode {
public:
    Cfigbase64decode();
};

// The characters written (terminated in output), or a negative code.
long fig_base64encode(const unsigned char* bytes, std::size_t length, char* output, std::size_t capacity);
// The bytes decoded, at most capacity (more is -23, recorded).
long fig_base64decode(const char* text, std::size_t length, unsigned char* output, std::size_t capacity);
// Decodes the string into an output of size bytes and answers size; an empty string
// fills the output with zeros. A decoding error (-23 also for text that holds more than
// size bytes) is returned unchanged.
long fig_base64decodestring(const Cwstring& text, unsigned char* output, std::size_t size);
