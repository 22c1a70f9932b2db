// Fuzz target of Base64: any text decodes within the room its length promises, and any
// bytes encoded decode back to themselves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cad/kernel/util/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<char> decoded(3 * ((std::strlen(text.c_str()) + 3) / 4) + 1);
    B64_Decode(text.c_str(), decoded.data());
    std::vector<char> encoded(4 * ((size + 2) / 3) + 1);
    const int n = B64_Encode(static_cast<int>(size), text.data(), encoded.data());
    std::vector<char> back(3 * ((static_cast<size_t>(n) + 3) / 4) + 1);
    if (B64_Decode(encoded.data(), back.data()) != static_cast<int>(size) ||
        std::memcmp(back.data(), data, size) != 0)
        std::abort();
    return 0;
}
