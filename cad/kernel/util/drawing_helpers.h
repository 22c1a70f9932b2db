// Small GDI helpers of the kernel for the user interface and printing: a shaded fill
// for headers and bars, saving and restoring a screen area under a temporary drawing,
// and a stretched copy that leaves the destination where the source has a transparent
// colour. Rectangles are device pixels; colours COLORREF.
#pragma once

#include "platform/gdi/gdi.h"

struct HIMAGELIST__;

extern "C" {

// Along x (vertical 0) or y: the last sixth of the extent in the colour, then bands that
// darken quadratically towards the left or top edge, the last strip black. 1.
int qoDrawShading(HDC dc, const RECT* rect, int vertical, COLORREF colour);
// A bitmap compatible with the screen holding the screen area; null when it cannot be made.
HBITMAP qoSaveBMP(const RECT* rect);
// Draws the bitmap back at the area and deletes it in any case; 1 when it was drawn.
int qoRestoreBMP(HBITMAP bitmap, const RECT* rect);
// A tool-tip box for the text at (x + 4, y + 22) on the screen (font null: the icon-title
// font), moved left and up to stay on the screen. With `out` only the box is given and
// nothing drawn. 1; 0 for a null text.
int qoNaviDrawTips(HFONT font, int x, int y, const char* text, RECT* out);
// The source rectangle stretched into the destination one, where the source is not the
// transparent colour. Metafiles, devices without bitmap copies and printers get a plain
// stretched copy: a printer takes the masked copy only when the host's profile says
// "PrintUseMaskBlt" (section "MGR-UserProperty") is nonzero, and no host application
// object, hence no profile, exists in this process. The result of the last copy; 0 when
// the source holds no bitmap.
int qoTransparentBlt(HDC dest, int dx, int dy, int dw, int dh, HDC source, int sx, int sy, int sw, int sh,
                     unsigned transparent);

// The image list of a bitmap resource (found through the class library's resource
// modules) cut into images `width` wide, the mask from pure red. With a message font
// above 12 pixels the images grow by its height / 12 into a list masked by `mask` (built
// with the raster images; this display's message font is 12 pixels). Null when the
// resource is missing or the width is 0 or less.
HIMAGELIST__* qoLoadImageList(const char* name, int width, int count, COLORREF mask);

}  // extern "C"

// The height in pixels of the message font of the desktop's non-client metrics: 9 points
// at 96 dpi.
inline int qoMessageFontHeight() {
    return 12;
}
