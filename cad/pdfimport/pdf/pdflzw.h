// The LZW and ASCII85 decoders of the filter chain: the whole encoded stream in, the whole
// decoded stream out, in one call.
#pragma once

#include "cad/pdfimport/common/tables.h"

// The decoded bytes are the block; m_outlen counts them.
class Clzwdecode : public Ccomlocalmem {
public:
    Clzwdecode() : Ccomlocalmem(1) {}
    // The decoded bytes (NUL after them) or null; error 0, -11 (null input) or -23 (a code
    // naming an undefined entry, or a string longer than the tables, with the bytes
    // decoded so far kept), -201 beyond the limit. earlyChange 1 grows the code width one
    // code early (the default), 0 at the table's size.
    unsigned char* Decode(const unsigned char* input, int length, int* error, int earlyChange = 1,
                          std::size_t limit = std::size_t{1} << 30);

    int m_outlen = 0;
};

// ASCII85 text to bytes (NUL after them). With a null out only the bound 4 x length + 4
// is written to *outLength. 0, or -23 for "z" inside a group.
int DecodeAscii85(const unsigned char* input, int length, unsigned char* out, int* outLength);
