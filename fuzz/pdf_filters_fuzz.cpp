// Fuzz target of the PDF stream decoders and the content tokenizer: the first bytes
// choose the predictor's colours, bits and columns, the rest is the encoded data given to
// LZW (both early-change settings), ASCII85, RunLength, both predictors and the content
// tokenizer. Each decoder stays inside its output bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/pdfimport/pdf/pdfcontent.h"
#include "cad/pdfimport/pdf/pdflzw.h"
#include "cad/pdfimport/pdf/pdfstream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int colors = 1 + data[0] % 4;
    const int bits = (const int[]){1, 2, 4, 8, 16, 3}[data[1] % 6];
    const int columns = 1 + data[2] % 40;
    const auto* body = data + 3;
    const int n = static_cast<int>(size - 3);
    for (int early : {0, 1}) {
        Clzwdecode lzw;
        int error = 0;
        lzw.Decode(body, n, &error, early, 1u << 22);
        if (lzw.m_outlen < 0 || static_cast<std::size_t>(lzw.m_outlen) > (1u << 22) + 4096) std::abort();
    }
    int bound = 0;
    DecodeAscii85(body, n, nullptr, &bound);
    std::vector<unsigned char> out(static_cast<std::size_t>(bound));
    int length = 0;
    DecodeAscii85(body, n, out.data(), &length);
    if (length > bound - 1) std::abort();
    unsigned char* runs = nullptr;
    std::int64_t runLength = 0;
    if (RunLengthDecode(body, n, 1u << 22, &runs, &runLength) == 0) std::free(runs);
    for (int png = 0; png < 2; ++png) {
        auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(n) + 4));
        std::memcpy(copy, body, static_cast<std::size_t>(n));
        std::int64_t predicted = n;
        png ? ApplyPngPredictors(&copy, &predicted, colors, bits, columns) : ApplyTiffPredictor(&copy, &predicted, colors, bits, columns);
        if (predicted > n) std::abort();
        std::free(copy);
    }
    Cpdfcontentread reader;
    reader.SetData(body, n);
    for (int guard = 0; guard <= n + 1; ++guard) {
        int error = 0, tokenLength = 0;
        const char* token = reader.GetToken(&error, &tokenLength);
        if (token == nullptr || tokenLength == 0) break;
    }
    return 0;
}
