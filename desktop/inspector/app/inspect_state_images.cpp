/*
 * Loads the picture library at run time, asks its export for the list of state pictures and turns
 * their PNG bytes into icons. Every request goes through one static record that holds the module
 * handle until the process ends; a missing module or export gives a null list and so an empty
 * vector.
 */
#include "desktop/inspector/app/inspect_state_images.h"

#include <QPixmap>

#include "platform/family/Images/inspect_state_images.h"
#include "platform/win/dynlib/dynlib.h"

namespace dynlib = platform::win::dynlib;

namespace {

using GetImagesFunction = const InspectStateImageList* (*)();

struct ImageLibrary {
    dynlib::ModuleHandle handle = nullptr;
    GetImagesFunction getImages = nullptr;
    int loads = 0;

    ~ImageLibrary() {
        if (handle) dynlib::FreeLibrary(handle);
    }
    bool Load() {
        if (handle) return true;
        handle = dynlib::LoadLibrary("Vettore/BIN/Images.dll");
        if (!handle) return false;
        ++loads;
        // The handle stays set when the export is not found, so later calls return true without a
        // new lookup; the caller therefore tests getImages too.
        getImages = reinterpret_cast<GetImagesFunction>(dynlib::GetProcAddress(handle, "GetInspectStateImages"));
        return true;
    }
};

ImageLibrary& Library() {
    static ImageLibrary library;
    return library;
}

}  // namespace

const InspectStateImageList* GetInspectStateImageList() {
    ImageLibrary& library = Library();
    if (!library.Load() || !library.getImages) return nullptr;
    return dynlib::CallOutside(static_cast<const InspectStateImageList*>(nullptr), library.getImages);
}

std::vector<QIcon> InspectStateIcons() {
    std::vector<QIcon> icons;
    const InspectStateImageList* list = GetInspectStateImageList();
    if (!list || list->Count <= 0 || !list->Images) return icons;
    for (int i = 0; i < list->Count; ++i) {
        QPixmap pixmap;
        // Data that cannot be decoded leaves a null pixmap but still adds an entry, so an icon's
        // index stays its state number.
        pixmap.loadFromData(list->Images[i].Png, list->Images[i].PngSize, "PNG");
        icons.emplace_back(pixmap);
    }
    return icons;
}

int InspectStateImageLoadCount() { return Library().loads; }
