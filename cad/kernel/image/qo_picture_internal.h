// What the picture's source files share among themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cad/kernel/image/qo_picture.h"

namespace cad::image::picture {

// A work file of the picture's own in the kernel's temporary folder: stem, a random part
// and the extension, made new with mode 0600 so that no other file is ever taken for it
// (two pictures, two processes or another user never meet on one name). Deleted when the
// object goes.
class WorkFile {
public:
    WorkFile(const char* stem, const char* extension);
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;
    ~WorkFile();

    bool IsOpen() const { return !m_strPath.empty(); }
    // CP932.
    const std::string& GetPath() const { return m_strPath; }
    // The bytes as the whole file; false when they cannot be written.
    bool Write(const void* data, std::size_t size);

private:
    std::string m_strPath;
    int m_fd = -1;
};

// The whole file, at most `limit` bytes; false when it cannot be read or is longer.
bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes, std::uint64_t limit);

// The image on the clipboard in a format (kPictureBmp, kPictureWmf, kPictureEmf) as a
// new handle: a DIB section or an enhanced metafile; null when the clipboard has none or
// no application runs. *width and *height get the extent a metafile picture gives.
HGDIOBJ ReadClipboardImage(int format, int* width, int* height);

// The two colour entries of a one-bit bitmap; false for other bitmaps.
bool GetMonoColours(HBITMAP bitmap, RGBQUAD colours[2]);
bool SetMonoColours(HBITMAP bitmap, COLORREF colour0, COLORREF colour1);
// Width, height and bits per pixel of a bitmap; false for a handle that is none.
bool GetBitmapSize(HGDIOBJ image, int* width, int* height, int* bits);

// The picture of the record with its figure's layers; false when none attaches.
bool AttachPicture(CQoPicture& pic, CQoDtbRecord* rec);
// The same, placed by the parameter (null: as stored) on its layer: the record's, or the
// one the parameter forces; *scale that layer's scale. A placement of nested parts
// without a forced layer has its position divided by the scale first.
bool PlacePicture(CQoPicture& pic, CQoDtbRecord* rec, const ArrangeParam* param, int* layer, DPoint* scale);

// A point that raster snapping offers: in the record's coordinates (divided by the layer
// scale), its distance from the pick, and whether it is a corner of the image.
struct SnapPoint {
    DPoint Point;
    double Dist;
    bool Corner;
};
// The points of the image's lines near the pick (thinned and traced in a window of
// CQoDIB's navigation size around the pick pixel): at most 50, nearest first, then the
// image's corners within the window. scale: the layer scale the picture's position takes;
// pick in the same space; limit > 0 drops points farther than it.
std::vector<SnapPoint> GetRasterSnapPoints(const CQoPicture& pic, HBITMAP bitmap, const DPoint& scale,
                                           const DPoint& pick, double limit);

}  // namespace cad::image::picture
