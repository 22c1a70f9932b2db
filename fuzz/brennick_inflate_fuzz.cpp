// Fuzz target of the PDF-to-SXF library's zlib wrappers: any stream inflates or fails,
// strict and lenient, within the output limit; what the collecting form gives is what
// the byte sink saw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cad/pdfimport/common/compress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int lenient = 0; lenient < 2; ++lenient) {
        std::vector<unsigned char> sunk;
        const int result = com_inflate(
            data, size,
            [](void* context, unsigned char byte) {
                auto* out = static_cast<std::vector<unsigned char>*>(context);
                if (out->size() >= (16u << 20)) return -1;
                out->push_back(byte);
                return 0;
            },
            &sunk, lenient);
        std::size_t n = 0;
        unsigned char* block = com_inflatebuffer(data, size, &n, lenient, 16u << 20);
        if (block != nullptr) {
            if (result == 0 && (n != sunk.size() || std::memcmp(block, sunk.data(), n) != 0)) std::abort();
            std::free(block);
        }
    }
    return 0;
}
