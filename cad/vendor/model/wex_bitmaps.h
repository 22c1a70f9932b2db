// Pixel routines of the figures that hold bitmaps.
#pragma once

#include "platform/vcl/picture_graphics.h"

namespace tallis {

// Converts B to 32 bits per pixel and gives blue, green and red of every pixel their
// mean, (B + G + R) div 3.
void GreyscaleBitmap(platform::vcl::TBitmap& B);

}  // namespace tallis
