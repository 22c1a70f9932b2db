// Image lists: a row of images of one size, each with a mask, as the common controls keep
// them for toolbars and tree views. Images are added from strips of bitmaps; a mask colour
// marks the pixels that the mask leaves transparent. The list owns copies of what it is
// given; ImageList_Destroy frees it.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/resources/modules.h"

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

// Creation flags: a mask kept beside the images, and the colour depth.
enum : UINT {
    ILC_MASK = 0x1, ILC_COLOR = 0, ILC_COLOR4 = 0x4, ILC_COLOR8 = 0x8, ILC_COLOR16 = 0x10,
    ILC_COLOR24 = 0x18, ILC_COLOR32 = 0x20
};
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
// LoadImage flags the image lists take.
enum : UINT { LR_DEFAULTCOLOR = 0, LR_CREATEDIBSECTION = 0x2000 };

struct IMAGEINFO {
    HBITMAP hbmImage;  // the list's image strip, owned by the list
    HBITMAP hbmMask;   // its 1-bit mask (1 transparent), null without ILC_MASK
    int Unused1;
    int Unused2;
    RECT rcImage;      // the image's place in the strip
};

// Null for a size of 0 or less.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Cuts the bitmap into images of the list's width (its height taken from the top) and
// appends them; pixels of the mask colour (CLR_NONE: none) become transparent in the mask
// and black in the image. The index of the first new image, -1 when nothing could be read.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);
// A list of the bitmap resource's images of width cx, their height the bitmap's, with a
// mask from the mask colour. Only IMAGE_BITMAP loads; null when the resource is missing.
HIMAGELIST ImageList_LoadImageA(platform::win::resources::ModuleHandle module, const char* name,
                                int cx, int grow, COLORREF mask, UINT type, UINT flags);
