// The imaging kit of the scan previews: image files described without decoding their
// pixels, one image of a multi-image file decoded on request, and a decoded image drawn
// stretched into a rectangle of a DC. The kit knows TIFF files, whose pages and
// reduced-resolution levels are its images, numbered from 0 in file order, and FlashPix
// files, whose resolutions are its images from the largest (0) down.
//
// A large reduction is averaged over the source pixels (a one-bit scan becomes grey), so
// thin lines stay visible; the reduced pixels are kept for the next draw at the same size.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/imaging/codecs.h"

namespace platform::imaging {

// File-type codes: TIFF files 8 to 13 by the compression of their first image.
enum ImageFileType : int {
    kImageTypeUnknown = 0,
    kImageTypeTiffPlain = 8,
    kImageTypeTiffFax = 9,  // CCITT run lengths, group 3 or 4
    kImageTypeTiffLzw = 10,
    kImageTypeTiffJpeg = 11,
    kImageTypeTiffDeflate = 12,
    kImageTypeTiffOther = 13,
    // FlashPix files 16 to 18 by the compression of the first tile of their largest
    // resolution: none, a single colour, JPEG.
    kImageTypeFlashPixPlain = 16,
    kImageTypeFlashPixSingleColour = 17,
    kImageTypeFlashPixJpeg = 18,
};

struct ImageFileInfo {
    int bitsPerPixel = 0;
    int width = 0;
    int height = 0;
    int fileType = kImageTypeUnknown;
    int imageCount = 0;
};

// False when the file cannot be opened, is of no kind the kit knows or is damaged.
bool DescribeImageFile(std::string_view path, ImageFileInfo* info);

struct KitImage {
    RasterImage image;
    RasterImage reduced;  // the last reduction made for drawing
};

// Image `index` of the file, decoded; null when it cannot be.
std::unique_ptr<KitImage> LoadImageOfFile(std::string_view path, int index);

// Draws the image stretched over rect (logical units of hdc).
bool DrawKitImage(HDC hdc, KitImage& image, const RECT& rect);

// The image reduced to width x height by averaging (both at most the source's sides):
// 8-bit grey for one-bit and grey sources, 24-bit otherwise.
RasterImage ReduceImage(const RasterImage& source, int width, int height);

}  // namespace platform::imaging
