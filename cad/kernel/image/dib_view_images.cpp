/*
 * Answers the views' picture requests by passing them to CQoDIB and qoGetRotatedBitmap. The object
 * has no fields, so the settings are asked for anew at each call; a monochrome copy is kept by the
 * object returned.
 */
#include "cad/kernel/image/dib_view_images.h"

#include <memory>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/image_io.h"

namespace {

// The copy holds the bitmap class's object, whose bitmap it hands out.
class DibMonoCopy final : public ViewImages::MonoCopy {
public:
    explicit DibMonoCopy(std::unique_ptr<CQoDIB> dib) : m_pDib(std::move(dib)) {}
    HBITMAP GetBitmap() const override { return m_pDib->GetBitmapHandle(); }

private:
    std::unique_ptr<CQoDIB> m_pDib;
};

}  // namespace

COLORREF DibViewImages::GetMono0Color() const { return CQoDIB::GetPropMono0Color(); }

COLORREF DibViewImages::GetMono1Color() const { return CQoDIB::GetPropMono1Color(); }

int DibViewImages::GetMonoStretchMode() const { return CQoDIB::GetPropMonoStretchMode(); }

int DibViewImages::GetColorStretchMode() const { return CQoDIB::GetPropColorStretchMode(); }

HBITMAP DibViewImages::GetRotatedBitmap(HBITMAP bitmap, double angle, COLORREF background,
                                        POINT* offset) const {
    return qoGetRotatedBitmap(bitmap, angle, background, offset);
}

std::unique_ptr<ViewImages::MonoCopy> DibViewImages::MakeMonoCopy(HBITMAP bitmap, int whiteLevel) const {
    auto copy = std::make_unique<CQoDIB>();
    // The two calls signal success differently, 1 from AttachBitmap and 0 from ToMonoChrome, and
    // || keeps the conversion from running after a failed attach. On either failure the new CQoDIB
    // is destroyed.
    if (copy->AttachBitmap(bitmap, 1) != 1 || copy->ToMonoChrome(whiteLevel) != 0) return nullptr;
    return std::make_unique<DibMonoCopy>(std::move(copy));
}
