/*
 * Makes, reads and frees GDI DIB sections for the image classes. NewDibSection checks the size a
 * header asks for before GDI allocates anything, and GetDibSection copies out the description of
 * an existing section. CopyToDibSection builds on both: a section is duplicated byte for byte,
 * while a device bitmap gets a new header and is converted by GDI. The delete functions check the
 * handle's type first, so a wrong handle gives false.
 */
#include "cad/kernel/image/dib_section.h"

#include <cstdlib>
#include <cstring>

namespace cad::image {

HBITMAP NewDibSection(const BITMAPINFO* info, std::uint8_t** bits) {
    if (!info) return nullptr;
    std::uint32_t line = 0;
    std::uint64_t bytes = 0;
    if (!platform::imaging::CheckedDibSize(info->bmiHeader, &line, &bytes)) return nullptr;
    void* memory = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (!section) return nullptr;
    std::memset(memory, 0, bytes);
    if (bits) *bits = static_cast<std::uint8_t*>(memory);
    return section;
}

bool GetDibSection(HBITMAP bitmap, DibSectionView* out) {
    if (!IsBitmap(bitmap)) return false;
    DIBSECTION ds{};
    // GetObject fills a whole DIBSECTION only for a DIB section; a device bitmap yields the
    // smaller BITMAP, so the returned size tells them apart.
    if (GetObjectA(bitmap, sizeof ds, &ds) != static_cast<int>(sizeof ds)) return false;
    if (!out) return true;
    *out = DibSectionView{};
    out->header = ds.dsBmih;
    out->header.biClrUsed = 0;
    out->bits = static_cast<std::uint8_t*>(ds.dsBm.bmBits);
    if (ds.dsBmih.biBitCount <= 8) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        GetDIBColorTable(dc, 0, 256, out->colours);
        // The bitmap has to leave the DC before the DC is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
    } else if (ds.dsBmih.biCompression == BI_BITFIELDS) {
        std::memcpy(out->masks, ds.dsBitfields, sizeof out->masks);
        // The masks also go where the colour entries start, so that header and colours together
        // can serve as a BITMAPINFO in CopyToDibSection.
        std::memcpy(out->colours, ds.dsBitfields, sizeof out->masks);
    }
    return true;
}

HBITMAP CopyToDibSection(HBITMAP bitmap) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    DibSectionView view;
    if (GetDibSection(bitmap, &view)) {
        info.header = view.header;
        std::memcpy(info.colours, view.colours, sizeof info.colours);
        std::uint8_t* bits = nullptr;
        HBITMAP copy = NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &bits);
        if (copy) std::memcpy(bits, view.bits, view.header.biSizeImage);
        return copy;
    }
    BITMAP bm{};
    if (!IsBitmap(bitmap) || GetObjectA(bitmap, sizeof bm, &bm) == 0) return nullptr;
    BITMAPINFOHEADER& h = info.header;
    h.biSize = 40;
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);
    h.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    // The first call fills in the colour table of a palette bitmap.
    GetDIBits(dc, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    std::uint8_t* bits = nullptr;
    HBITMAP copy = NewDibSection(reinterpret_cast<BITMAPINFO*>(&info), &bits);
    if (copy && GetDIBits(dc, bitmap, 0, static_cast<UINT>(std::abs(h.biHeight)), bits,
                          reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS) == 0) {
        // Nobody else holds the new section yet, so a failed conversion has to free it here.
        DeleteObject(copy);
        copy = nullptr;
    }
    DeleteDC(dc);
    return copy;
}

bool IsBitmap(HBITMAP bitmap) {
    return bitmap && GetObjectType(bitmap) == OBJ_BITMAP;
}

bool DeleteBitmap(HBITMAP bitmap) {
    return IsBitmap(bitmap) && DeleteObject(bitmap);
}

bool DeleteRegion(HRGN region) {
    return region && GetObjectType(region) == OBJ_REGION && DeleteObject(region);
}

}  // namespace cad::image
