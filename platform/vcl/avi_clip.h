// AVI clips as the animation control plays them: one video stream of uncompressed
// (8-bit with palette, 24-bit or 32-bit) or RLE8 frames, no sound. Decoding needs no Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::vcl {

struct AviClip {
    int width = 0;
    int height = 0;
    // Microseconds per frame.
    std::uint32_t frameTime = 0;
    // Each frame as width * height pixels 0xAARRGGBB, top row first.
    std::vector<std::vector<std::uint32_t>> frames;
};

// Decodes the clip; false (and the clip emptied) when the bytes are no AVI of that kind,
// a chunk or a count runs past the bytes, or the size is beyond 4096 x 4096. RLE8 frames
// paint over the frame before them, as their skips and ends of line leave pixels
// unchanged.
bool DecodeAviClip(std::string_view Bytes, AviClip& Clip);
// The file's bytes decoded; false for a file that cannot be read.
bool LoadAviClip(const std::string& FileName, AviClip& Clip);

}  // namespace platform::vcl
