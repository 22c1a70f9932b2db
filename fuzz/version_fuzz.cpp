// libFuzzer target: any bytes are inspected without reading outside them, and a version
// record is taken only with its signature.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/resources/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::win::resources;
    const LibraryFile file =
        InspectLibraryImage(std::string_view(reinterpret_cast<const char*>(data), size));
    if (file.record && file.record->fixed.dwSignature != kFixedFileInfoSignature) std::abort();
    return 0;
}
