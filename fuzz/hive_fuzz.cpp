// Fuzz target of the registry hive text: any bytes read, and a hive written and read
// again writes the same text (no key moves or vanishes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/registry/hive_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::win::registry;
    const KeyNode hive = ReadHiveText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = WriteHiveText(hive);
    if (WriteHiveText(ReadHiveText(text)) != text) std::abort();
    return 0;
}
