// Pixel routines of the figures that hold bitmaps (the unit WeBitmapFilters): greyscale,
// monochrome threshold, recolouring, resampling by a mapping and rotation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/vcl/picture_graphics.h"

namespace tallis {

using platform::vcl::TBitmap;
using platform::vcl::TPixelFormat;

// Bits per pixel of the screen; conversions never have one, so the depth of the
// drawing surfaces, 32.
int ScreenBitsPerPixel();
// The bits of a stored pixel-format ordinal, its top bit ignored: device
// ScreenBitsPerPixel, 1, 4, 8, 15 and 16 bits 16, 24, every other 32.
int PixelFormatBits(std::uint8_t Format);

// Converts B to 32 bits per pixel and gives blue, green and red of every pixel their
// mean, (B + G + R) div 3.
void GreyscaleBitmap(TBitmap& B);
// For an 8-bit bitmap: pixels whose palette index is below T become foreground (index 0,
// the colour of the last such pixel in row order), the others background (index 1,
// white); B becomes 1 bit per pixel. Other depths are left alone.
void ThresholdToMonochrome(TBitmap& B, int T);
// B becomes 1 bit per pixel (converted when it is not) with the palette Colour and white:
// Colour at index 1 when Probe equals B's first palette colour, else at index 0.
void SetTwoColourPalette(TBitmap& B, COLORREF Probe, COLORREF Colour);
// For an 8-bit bitmap: every pixel whose index is not 255 gets the index of the palette
// entry nearest to Colour.
void SetNonWhiteToColour(TBitmap& B, COLORREF Colour);

// Where a destination pixel (x, y) takes its source pixel from.
using TPixelMap = std::function<void(int X, int Y, int& SourceX, int& SourceY)>;
// A new W x H bitmap of G's pixel format and palette; each pixel from G at Map (x, y)
// when that lies inside G, else Background (cut to the depth). Sizes are checked before
// anything is allocated (EInvalidGraphic).
std::unique_ptr<TBitmap> ResampleBitmap(TBitmap& G, int W, int H, const TPixelMap& Map, COLORREF Background);
// Exact quarter turns: mode 0 clockwise, 1 half a turn, 2 counter-clockwise.
std::unique_ptr<TBitmap> RotateBitmapQuarter(TBitmap& G, int Mode);
// Turned by Angle (radians, counter-clockwise as seen) about the centres.
std::unique_ptr<TBitmap> RotateBitmap(TBitmap& G, COLORREF Background, double Angle);
// T = {a, b, c, d}: destination (x, y) = (a·sx + b·sy, c·sx + d·sy) about the centres
// of the two bitmaps; each destination pixel takes the nearest source pixel.
std::unique_ptr<TBitmap> AffineBitmap(TBitmap& G, int W, int H, COLORREF Background, const std::array<double, 4>& T);

}  // namespace tallis
