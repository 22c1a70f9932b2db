// The bitmap class as the views' picture drawing sees it (ViewImages): the process's
// picture settings of CQoDIB, its turned copies and its monochrome copies. The kernel's services hand it down.
#pragma once

#include "cad/kernel/view/view_images.h"

class DibViewImages final : public ViewImages {
public:
    constexpr DibViewImages() = default;
    COLORREF GetMono0Color() const override;
    COLORREF GetMono1Color() const override;
    int GetMonoStretchMode() const override;
    int GetColorStretchMode() const override;
    HBITMAP GetRotatedBitmap(HBITMAP bitmap, double angle, COLORREF background, POINT* offset) const override;
    std::unique_ptr<MonoCopy> MakeMonoCopy(HBITMAP bitmap, int whiteLevel) const override;
};
