// Image samples of a PDF image into bitmaps: raw samples by colour space and depth, JPEG
// and JPEG 2000 data, one-bit fax and JBIG2 bitmaps, the palettes of indexed spaces, and
// the resampling of sheared images.
#pragma once

#include <cstddef>
#include <string>

class Cpdfxobjimg;
class Cpdfcscom;
class Cpdfmatrix;
class Cwbmp;

// The image's data as a bitmap; *kind 10 for JPEG data, 4 for others. 0, -23 for a
// layout the data does not fill or an unsupported depth, -201.
int DecodeImageBitmap(Cpdfxobjimg* image, Cwbmp* bitmap, int* kind);
// The palette of an indexed space into the bitmap (hival + 1 entries).
int SetIndexedPalette(const Cpdfcscom* space, Cwbmp* bitmap);
// The bitmap drawn through the matrix (no translation) into the bounds of its image, at
// the bitmap's own resolution, white where the image does not reach. A shear of no size,
// or of more than 2^26 pixels, leaves the bitmap as it is.
int ShearBitmap(Cwbmp* bitmap, const Cpdfmatrix& m);
// The pixels ShearBitmap makes of the bitmap; 0 when it leaves the bitmap as it is.
long long ShearedPixels(const Cwbmp& bitmap, const Cpdfmatrix& m);
// What the page says of an image left out because its samples pass the decode limit:
// its name (or "インライン画像"), its size in pixels and in bytes, and the limit (CP932).
std::string LargeImageNotice(const char* name, const Cpdfxobjimg& image, std::size_t limit);
