// The pictures of images that LoadImage loaded (platform/win/resources keeps their file
// bytes): a bitmap as a DIB section, an icon or cursor as the colour and mask bitmaps
// that GetIconInfo gives.
//
// Bitmaps: BMP files with a 40-byte or longer header, 1 to 32 bits, plain or bit fields.
// Icons and cursors: the directory entry that fits the size asked for best (the nearest
// in area, then the deepest), stored as a DIB of doubled height (colour rows, then the
// 1-bit mask); entries stored as PNG are passed over. Counts, offsets and sizes are
// checked against the bytes before anything is made.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/resources/modules.h"

struct ICONINFO {
    BOOL fIcon;  // 1 for an icon, 0 for a cursor
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;   // 1 bit: 1 keeps the screen, 0 takes the colour
    HBITMAP hbmColor;  // a DIB section of the entry's bit count
};

// A new DIB section of an IMAGE_BITMAP image, owned by the caller; null for another type
// or bytes that do not decode.
HBITMAP DecodeImageBitmap(platform::win::resources::ImageHandle image);
// The colour and mask bitmaps of an IMAGE_ICON or IMAGE_CURSOR image, owned by the
// caller. The size asked for is the image's cx and cy, 32 x 32 when they are 0. The
// hot spot of an icon is its centre. False when nothing decodes.
BOOL GetIconInfo(platform::win::resources::ImageHandle image, ICONINFO* info);
