// Drawing a figure into a device context: the views draw it (view/qo_fig_preview.cpp).
#include "cad/kernel/figure/qo_fig.h"
#include "platform/gdi/gdi.h"

int CQoFig::Preview(HDC dc, const platform::win::RECT* rect, int flags, CQoSyncUI* sync) {
    return m_pServices->Preview(*this, dc, rect, flags, sync);
}

// The caller owns the returned bitmap and has to delete it. A null or empty rect, or a drawing
// that reports 0, gives nullptr.
HBITMAP CQoFig::GetPreviewImage(HDC dc, const platform::win::RECT* rect, int colour) {
    if (rect == nullptr) return nullptr;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) return nullptr;
    HDC screen = dc != nullptr ? dc : GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // The bitmap is matched to the screen context because a new memory context holds a monochrome
    // bitmap, and one made compatible with it would be monochrome too.
    HBITMAP bitmap = colour != 0 ? CreateCompatibleBitmap(screen, width, height)
                                 : CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const platform::win::RECT box{0, 0, width, height};
    const int drawn = Preview(memory, &box, colour != 0 ? 1 : 0, nullptr);
    // GDI wants the bitmap out of the context before it is deleted or used elsewhere.
    SelectObject(memory, old);
    DeleteDC(memory);
    if (dc == nullptr) ReleaseDC(nullptr, screen);
    if (drawn != 0) return bitmap;
    DeleteObject(bitmap);
    return nullptr;
}
