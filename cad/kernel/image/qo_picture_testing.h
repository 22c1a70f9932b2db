// For tests only: figures with pictures, bitmaps drawn pixel by pixel and image files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cad/kernel/dtb/dtb_record_object.h"
#include "cad/kernel/dtb/extra_data.h"
#include "cad/kernel/dtb/qo_dtb_ctrl.h"
#include "cad/kernel/figure/qo_fig.h"
#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/image/qo_picture.h"
#include "cad/kernel/image/qo_picture_internal.h"

namespace cad::image::testing {

// A bitmap of the bit count, white, with the pixels that `black` (x, y from the top)
// names in black; the caller owns it.
template <class Black>
HBITMAP MakeBitmap(int width, int height, int bits, Black black) {
    CQoDIB dib;
    if (dib.CreateNewDIB(bits, width, height, 1) != 0) return nullptr;
    // Black; a one-bit image's index 0 (the reserved byte names the index).
    const RGBQUAD ink{0, 0, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (black(x, y)) dib.sSetPixel(x, y, ink);
    return static_cast<HBITMAP>(dib.Detach());
}
inline HBITMAP MakeBitmap(int width, int height, int bits) {
    return MakeBitmap(width, height, bits, [](int, int) { return false; });
}

// Writes the bitmap as an image file of the path's extension; false when that fails.
inline bool SaveBitmap(HBITMAP bitmap, const std::string& path) {
    tImageSaveInfo info{};
    return qoImageSave(path.c_str(), bitmap, &info) == 0;
}

// The number of a picture's image entry in the figure, the entry and its length.
inline _PictureExtraHeader* Entry(CQoFig& fig, int no, std::uint32_t* length = nullptr) {
    CQoExtraDataVariable var;
    if (CQoPicture::GetExtraData(&fig, &var) == 0) return nullptr;
    std::uint32_t size = 0;
    void* data = var.GetData(static_cast<std::uint32_t>(no), &size);
    if (length != nullptr) *length = size;
    return static_cast<_PictureExtraHeader*>(data);
}

// A picture placed at (x, y) with the size, alone.
inline void Place(CQoPicture& pic, double x, double y, double width, double height) {
    _PictureInfo* info = pic.GetInfo();
    info->Pos = {x, y};
    info->Width = width;
    info->Height = height;
}

}  // namespace cad::image::testing
