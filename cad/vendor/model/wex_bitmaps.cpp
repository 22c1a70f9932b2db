/*
 * Turns a bitmap grey in place, row by row, leaving the fourth byte of each pixel as it was.
 */
#include "cad/vendor/model/wex_bitmaps.h"

namespace tallis {

void GreyscaleBitmap(platform::vcl::TBitmap& B) {
    B.SetPixelFormat(platform::vcl::pf32bit);
    if (B.GetEmpty()) return;
    for (int row = 0; row < B.GetHeight(); ++row) {
        BYTE* p = B.ScanLine(row);
        for (int x = 0; x < B.GetWidth(); ++x, p += 4) {
            // The sum is an int, so 255 + 255 + 255 does not wrap.
            const BYTE grey = static_cast<BYTE>((p[0] + p[1] + p[2]) / 3);
            p[0] = p[1] = p[2] = grey;
        }
    }
}

}  // namespace tallis
