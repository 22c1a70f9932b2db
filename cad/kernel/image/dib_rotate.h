// Rotation of DIB rows by any angle with nearest sampling, shared by CQoDIB::DoRotate and
// qoGetRotatedDIB, which differ only in the value of pi and in how the background is
// found.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/types.h"

namespace cad::image {

struct RotateInput {
    int width = 0;
    int rows = 0;
    int bits = 0;
    std::uint32_t lineBytes = 0;
    const std::uint8_t* pixels = nullptr;
    double angle = 0;
    double pi = 3.141592653589;
    // Every byte of a palette image starts as this; deeper pixels outside the source get
    // `backgroundPixel` in their own layout.
    std::uint8_t fillByte = 0;
    std::uint32_t backgroundPixel = 0;
};

struct RotateResult {
    int width = 0;
    int rows = 0;
    std::uint32_t lineBytes = 0;
    std::vector<std::uint8_t> pixels;
    // The turned corners (0, 0), (w, 0), (0, -H), (w, -H), truncated.
    int minX = 0, minY = 0, maxY = 0;
};

// The turned image; false when the progress callback cancels (`cancelled` is asked
// before each row with the percent) or the memory cannot be had.
bool RotateRows(const RotateInput& in, RotateResult* out, bool (*cancelled)(int percent));

}  // namespace cad::image
