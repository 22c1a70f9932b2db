// ViewImages: what the views' picture drawing asks of the kernel's bitmap class (CQoDIB),
// which sits above the views with the picture element: the picture settings of the
// process, the turned copy of a bitmap and a monochrome copy. A view is made with them
// (the kernel's own, FigServices::GetViewImages, unless it is given others).
#pragma once

#include <memory>

#include "platform/gdi/gdi.h"

class ViewImages {
public:
    // A monochrome copy of a bitmap, held until it is destroyed.
    class MonoCopy {
    public:
        virtual ~MonoCopy() = default;
        virtual HBITMAP GetBitmap() const = 0;
    };

    // CQoDIB's picture settings.
    virtual COLORREF GetMono0Color() const = 0;
    virtual COLORREF GetMono1Color() const = 0;
    virtual int GetMonoStretchMode() const = 0;
    virtual int GetColorStretchMode() const = 0;
    // The bitmap turned by angle degrees on the background colour, and the offset of its
    // corner; null when it cannot be turned.
    virtual HBITMAP GetRotatedBitmap(HBITMAP bitmap, double angle, COLORREF background,
                                     POINT* offset) const = 0;
    // A monochrome copy of the bitmap at the white level; null when it cannot be made.
    virtual std::unique_ptr<MonoCopy> MakeMonoCopy(HBITMAP bitmap, int whiteLevel) const = 0;

protected:
    ViewImages() = default;
    ViewImages(const ViewImages&) = default;
    ViewImages& operator=(const ViewImages&) = default;
    ~ViewImages() = default;
};
