// FlashPix photos: an OLE compound document whose image object holds its picture at
// several resolutions, each a storage "Resolution nnnn" with the streams "Subimage 0000
// Header" (sides, tile sides, channels and the table of tiles) and "Subimage 0000 Data"
// (the tiles), each behind a stream header of 28 bytes. A tile is uncompressed (its
// channels interleaved), of a single colour (held in its entry) or a JPEG stream of the
// channels, abbreviated ones completed by table n of the property set "\005Image
// Contents" (property 0x03nn0001). The image object is the root storage or the first
// storage under it that holds that property set. A resolution's colour (property
// 0x02nn0002) that names PhotoYCC turns its channels into RGB as the photo CD does; any
// other colour is grey (one or two channels) or RGB (three or four).
//
// The resolutions are numbered here from the largest (0) down, whatever their numbers in
// the file: each must be no larger than the one before.
#pragma once

#include <string_view>

#include "platform/imaging/codecs.h"

namespace platform::imaging {

// Tile compressions, as a tile's entry names them.
enum FlashPixCompression : int {
    kFlashPixUncompressed = 0,
    kFlashPixSingleColour = 1,
    kFlashPixJpeg = 2,
};

struct FlashPixDescription {
    int width = 0;        // of the largest resolution
    int height = 0;
    int channels = 0;     // 1 grey, 2 grey and opacity, 3 colour, 4 colour and opacity
    int compression = 0;  // of the first tile of the largest resolution
    int resolutions = 0;
};

// True when the file starts as a compound document does.
bool IsCompoundDocument(std::string_view path);

// What the file holds, read from its resolutions' headers without decoding a tile:
// kCodecCannotOpen, kCodecDamaged for anything that is not a FlashPix image as above
// (tables that do not fit their streams, sides that do not fit their tiles, resolutions
// out of order), kCodecTooLarge for sides beyond kMaxImageSide or more pixels than the
// file can hold.
int DescribeFlashPix(std::string_view path, FlashPixDescription* out);

// Resolution `resolution` (0 the largest) decoded: 8-bit grey (opacity left out) or
// 24-bit colour, bottom-up. kCodecNoPage for a resolution the file does not have.
int DecodeFlashPix(std::string_view path, int resolution, RasterImage* out);

}  // namespace platform::imaging
