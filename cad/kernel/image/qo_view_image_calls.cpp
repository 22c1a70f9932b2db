// The views draw pictures with the bitmap class's settings and copies through a table of
// calls (they sit below it); the image layer installs it here when the kernel library
// loads.
#include <memory>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/image/image_io.h"
#include "cad/kernel/view/qo_view_image_calls.h"

namespace {

void* MonoCopy(HBITMAP bitmap, int whiteLevel, HBITMAP* image) {
    auto copy = std::make_unique<CQoDIB>();
    if (copy->AttachBitmap(bitmap, 1) != 1 || copy->ToMonoChrome(whiteLevel) != 0) return nullptr;
    *image = copy->GetBitmapHandle();
    return copy.release();
}

const ViewImageCalls kViewImageCalls = {
    &CQoDIB::GetPropMono0Color,
    &CQoDIB::GetPropMono1Color,
    &CQoDIB::GetPropMonoStretchMode,
    &CQoDIB::GetPropColorStretchMode,
    &qoGetRotatedBitmap,
    &MonoCopy,
    [](void* copy) { delete static_cast<CQoDIB*>(copy); },
};

const bool g_installed = [] {
    SetViewImageCalls(&kViewImageCalls);
    return true;
}();

}  // namespace
