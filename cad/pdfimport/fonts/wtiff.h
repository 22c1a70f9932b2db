// CCITT fax decoding (T.4 one- and two-dimensional, T.6) into a one-bit bitmap laid out
// like a device-independent bitmap: rows padded to 32 bits, the bottom row first, the
// first pixel of a row in the most significant bit. The run and mode codes are read by
// the same fax code reader as JBIG2's MMR regions.
#pragma once

#include <cstdint>

struct Cwtiffinput {
    // 2: T.4 two-dimensional (PDF K > 0), 3: T.4 one-dimensional (K = 0), 4: T.6 (K < 0).
    std::int32_t kind = 0;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t size = 0;
    const unsigned char* data = nullptr;
    // 1: each coded row begins on a byte boundary.
    std::int32_t byteAlign = 0;
    // 0 not given, 1 rows begin with an end-of-line code, 2 rows have none.
    std::int32_t endOfLine = 0;
    // 1: a black pixel is a 1 bit; 0: a white pixel is (the PDF default). Pad bits are 0.
    std::int32_t blackIs1 = 1;
};

struct Cwtiffoutput {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;
    std::int32_t size = 0;
    // malloc'ed, rows × stride + 1 bytes; the caller frees it with free.
    unsigned char* data = nullptr;
    // Rows decoded from the data; the rest of a short image stay white.
    std::int32_t rowsDecoded = 0;
};

// The largest bitmap the decoder makes.
constexpr std::int64_t kWtiffMaxBytes = std::int64_t{1} << 28;

// 0 with the output filled; 1 when the data ended before the last row (the rows decoded
// are kept, the others white); -1 when the decoder cannot be set up; -9 when nothing
// can be decoded (kind not 2, 3 or 4, sizes out of range, no row decoded).
int wtiff_tiff2bmp(const Cwtiffinput* input, Cwtiffoutput* output);
