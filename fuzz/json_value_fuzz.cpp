// Fuzz target of the data-bank client's JSON reader: any bytes read without reading
// outside them, and a value that reads, written and read again, writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "cad/convkernel/bindings/json_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* first = reinterpret_cast<const char*>(data);
    JsonValue value;
    try {
        if (!ParseJson(first, first + size, value).empty()) return 0;
    } catch (const std::overflow_error&) {
        return 0;  // a number beyond the doubles
    }
    const std::string text = value.Serialize();
    JsonValue again;
    if (!ParseJson(text.data(), text.data() + text.size(), again).empty()) std::abort();
    if (again.Serialize() != text) std::abort();
    return 0;
}
