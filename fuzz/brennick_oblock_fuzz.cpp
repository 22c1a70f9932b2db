// Fuzz target of the figure text's file reader: plain lines and stored blocks ("O=" with
// the text and stored lengths, then deflated and possibly obfuscated bytes) read item by
// item and as raw runs, whatever lengths the file announces. The first byte chooses
// whether the blocks are obfuscated and under which block number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cad/pdfimport/figure/figserial.h"
#include "fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const unsigned char key[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
    const std::uint8_t mode = data[0];
    FuzzInputFile file(data + 1, size - 1, ".vrd");
    Cfigiodfile reader;
    if (reader.Open(file.path().c_str()) < 0) return 0;
    reader.SetScramble(nullptr, 0, mode & 1, key, 5, (mode & 2) != 0 ? kFigHeaderBlockNumber : kFigPageBlockNumber);
    unsigned char raw[64];
    for (int items = 0; items < 100000; ++items) {
        if (reader.NextItem() < 0) break;
        if (reader.key == nullptr || reader.value == nullptr) std::abort();
        // A key that ends in "d" is followed by a raw run of the length its value gives.
        const std::size_t n = std::strlen(reader.key);
        if (n > 0 && reader.key[n - 1] == 'd') {
            const int want = std::atoi(reader.value) & 63;
            if (reader.ReadRaw(want, raw) < 0) break;
        }
    }
    return 0;
}
