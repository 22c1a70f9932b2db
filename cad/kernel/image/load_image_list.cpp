// qoLoadImageList: the image list of a bitmap resource, its images grown with the user's
// message font. It lives with the raster images, which resize the strip.
#include <cstdlib>

#include "cad/kernel/image/dib.h"
#include "cad/kernel/util/drawing_helpers.h"
#include "platform/gdi/image_decode.h"
#include "platform/gdi/image_list.h"

namespace {

namespace res = platform::win::resources;

// The module whose resources hold the bitmap: the class library's current resource
// source first, then its list of library modules in order.
res::ModuleHandle ModuleWithBitmap(const char* name) {
    const char* type = res::MakeIntResource(res::RT_BITMAP);
    res::ModuleHandle current = res::CurrentResourceHandle();
    if (current && res::HasResource(current, name, type)) return current;
    for (res::ModuleHandle module : res::ExtensionModuleOrder())
        if (module && res::HasResource(module, name, type)) return module;
    return current;
}

// The images enlarged by height / 12 (the height minus 12 plus 12 times the scale) into
// a list of their depth; null when nothing grows or a step fails.
HIMAGELIST GrownList(res::ModuleHandle module, const char* name, int count, COLORREF mask, int fontHeight) {
    if (count <= 0) return nullptr;
    res::ImageHandle image = res::LoadImage(module, name, res::IMAGE_BITMAP, 0, 0, 0);
    HBITMAP bitmap = image ? DecodeImageBitmap(image) : nullptr;
    res::DeleteImage(image);
    if (!bitmap) return nullptr;
    CQoDIB dib;
    HIMAGELIST list = nullptr;
    if (dib.AttachBitmap(bitmap, 1) == 0 && (dib.GetBitCount() > 8 || dib.DoChangeColorDepths(24, 0) == 0)) {
        const int oldWidth = dib.GetWidth() / count;
        const int oldHeight = std::abs(dib.GetHeight());
        const double scale = fontHeight / 12.0;
        const int width = static_cast<int>(oldWidth * scale);
        const int height = static_cast<int>(oldHeight - 12 + 12 * scale);
        if ((width > oldWidth || height > oldHeight) && dib.DoResize(width, height, 3, count) == 0) {
            const int bits = dib.GetBitCount();
            const UINT depth = bits == 4 ? ILC_COLOR4 : bits == 8 ? ILC_COLOR8 : bits == 16 ? ILC_COLOR16
                             : bits == 32 ? ILC_COLOR32 : ILC_COLOR24;
            list = ImageList_Create(width, height, depth | ILC_MASK, count, 1);
            if (list && ImageList_AddMasked(list, dib.GetBitmapHandle(), mask) < 0) {
                ImageList_Destroy(list);
                list = nullptr;
            }
        }
    }
    dib.DestroyDIB();
    DeleteObject(bitmap);
    return list;
}

}  // namespace

extern "C" HIMAGELIST qoLoadImageList(const char* name, int width, int count, COLORREF mask) {
    res::ModuleHandle module = ModuleWithBitmap(name);
    const int fontHeight = qoMessageFontHeight();
    HIMAGELIST list = fontHeight > 12 ? GrownList(module, name, count, mask, fontHeight) : nullptr;
    if (list) return list;
    if (width <= 0) return nullptr;
    return ImageList_LoadImageA(module, name, width, 3, RGB(255, 0, 0), res::IMAGE_BITMAP, LR_DEFAULTCOLOR);
}
