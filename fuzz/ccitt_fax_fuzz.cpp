// Fuzz target of the CCITT fax decoder: the first four bytes choose the coding, the
// columns, the rows, byte alignment, the end-of-line mode and the polarity; the rest is
// the coded data. The bitmap stays within rows × stride + 1 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cad/pdfimport/fonts/wtiff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5 || size > (1u << 20)) return 0;
    Cwtiffinput in;
    in.kind = 2 + data[0] % 3;
    in.columns = 1 + ((data[1] << 4) | (data[2] >> 4)) % 4000;
    in.rows = 1 + (data[2] & 0x0F) * 16 + data[3] % 16;
    in.byteAlign = (data[0] >> 2) & 1;
    in.endOfLine = (data[0] >> 3) % 3;
    in.blackIs1 = (data[0] >> 5) & 1;
    in.data = data + 4;
    in.size = static_cast<int>(size - 4);
    Cwtiffoutput out;
    int result = wtiff_tiff2bmp(&in, &out);
    if (result >= 0) {
        if (out.data == nullptr || out.stride != (in.columns + 31) / 32 * 4 || out.size != out.stride * in.rows ||
            out.rowsDecoded < 1 || out.rowsDecoded > in.rows)
            std::abort();
        // Every byte of the bitmap can be read.
        std::uint64_t sum = 0;
        for (int i = 0; i < out.size; ++i) sum += out.data[i];
        if (sum > static_cast<std::uint64_t>(out.size) * 255) std::abort();
    } else if (out.data != nullptr) {
        std::abort();
    }
    std::free(out.data);
    return 0;
}
