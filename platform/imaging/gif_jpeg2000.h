// GIF images over giflib and JPEG 2000 images over OpenJPEG 2, decoded from memory into
// 8-bit samples, rows from the top. Damaged data gives a result code, never a crash. Each
// library is loaded with the first image of its kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::imaging {

// The first image of a GIF file through its colour map: red, green, blue per pixel.
struct GifImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
// kCodecOk, kCodecDamaged or kCodecTooLarge (codecs.h); kCodecCannotOpen when the
// library cannot be loaded, as for JPEG 2000.
int DecodeGifMemory(const std::uint8_t* data, std::size_t size, GifImage* out);

enum class Jpeg2000Format { Codestream, Jp2 };

// The components of a JPEG 2000 image, each sample scaled from its precision to 0..255
// (a signed component is shifted to unsigned first), interleaved per pixel.
struct Jpeg2000Image {
    int width = 0;
    int height = 0;
    int components = 0;
    bool sameSampling = true;  // every component has component 0's size and precision
    std::vector<std::uint8_t> samples;
};
int DecodeJpeg2000Memory(const std::uint8_t* data, std::size_t size, Jpeg2000Format format, Jpeg2000Image* out);

}  // namespace platform::imaging
