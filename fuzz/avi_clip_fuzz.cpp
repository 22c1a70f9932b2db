// libFuzzer target: any bytes decode without crashing, and a clip that decodes has
// frames of exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/vcl/avi_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::vcl::AviClip clip;
    if (!platform::vcl::DecodeAviClip(std::string_view(reinterpret_cast<const char*>(data), size), clip)) return 0;
    for (const auto& frame : clip.frames)
        if (frame.size() != static_cast<size_t>(clip.width) * clip.height) std::abort();
    return 0;
}
