#include "cad/kernel/image/dib_section.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

// Until the GDI layer's bitmaps are linked in, sections are kept in a table of our own.
struct HBITMAP__ {
    cad::image::DibSectionView view;
    std::vector<std::uint8_t> storage;
};

namespace cad::image {
namespace {

struct Table {
    std::mutex mutex;
    std::unordered_set<HBITMAP> live;
};
Table& Sections() {
    static Table* table = new Table;
    return *table;
}

}  // namespace

HBITMAP NewDibSection(const BITMAPINFO* info, std::uint8_t** bits) {
    if (!info) return nullptr;
    std::uint32_t line = 0;
    std::uint64_t bytes = 0;
    if (!platform::imaging::CheckedDibSize(info->bmiHeader, &line, &bytes)) return nullptr;
    auto section = std::unique_ptr<HBITMAP__>(new (std::nothrow) HBITMAP__);
    if (!section) return nullptr;
    try {
        section->storage.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    DibSectionView& v = section->view;
    v.header = info->bmiHeader;
    v.header.biSize = 40;
    v.header.biSizeImage = static_cast<std::uint32_t>(bytes);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount <= 8) {
        std::uint32_t n = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
        if (n > 256) n = 256;
        std::memcpy(v.colours, info->bmiColors, n * sizeof(RGBQUAD));
    } else if (h.biCompression == platform::imaging::kBiBitfields) {
        std::memcpy(v.masks, info->bmiColors, sizeof v.masks);
        std::memcpy(v.colours, v.masks, sizeof v.masks);
    }
    v.bits = section->storage.data();
    if (bits) *bits = v.bits;
    Table& t = Sections();
    std::lock_guard lock(t.mutex);
    HBITMAP handle = section.release();
    t.live.insert(handle);
    return handle;
}

bool GetDibSection(HBITMAP bitmap, DibSectionView* out) {
    Table& t = Sections();
    std::lock_guard lock(t.mutex);
    if (!t.live.count(bitmap)) return false;
    if (out) *out = bitmap->view;
    return true;
}

bool IsBitmap(HBITMAP bitmap) {
    Table& t = Sections();
    std::lock_guard lock(t.mutex);
    return t.live.count(bitmap) != 0;
}

bool DeleteBitmap(HBITMAP bitmap) {
    Table& t = Sections();
    std::lock_guard lock(t.mutex);
    if (!t.live.erase(bitmap)) return false;
    delete bitmap;
    return true;
}

bool DeleteRegion(HRGN region) {
    // No region is made before the GDI layer's regions are linked in.
    return region != nullptr && false;
}

}  // namespace cad::image
