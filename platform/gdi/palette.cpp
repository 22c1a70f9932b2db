// Logical palettes. The devices here are true-colour: a palette is kept with its entries
// and selected into a DC, but realizing it maps nothing.
#include <algorithm>

#include "platform/gdi/dc.h"

using namespace platform::gdi;

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // 0x300 is the version that LOGPALETTE requires; a palette without entries is refused too.
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
    auto p = std::make_shared<Palette>();
    // The entries are copied, so the caller may free its structure afterwards.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return static_cast<HPALETTE>(Register(p));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
    auto p = LookupAs<Palette>(palette, OBJ_PAL);
    if (!p) return 0;
    const auto size = static_cast<UINT>(p->entries.size());
    // Without a buffer the call is a size query, whatever start and count say.
    if (out == nullptr) return size;
    // Must precede the subtraction, which is unsigned and would wrap. With 20 entries, start 16
    // and count 10 copy 4.
    if (start >= size) return 0;
    const UINT n = std::min(count, size - start);
    std::copy_n(p->entries.begin() + start, n, out);
    return n;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    Dc* dc = LookupDc(hdc);
    if (dc == nullptr || !LookupAs<Palette>(palette, OBJ_PAL)) return nullptr;
    HPALETTE old = dc->state.palette != nullptr ? dc->state.palette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // The default palette is stored as null, which the line above turns back into the stock
    // handle.
    dc->state.palette = palette == GetStockObject(DEFAULT_PALETTE) ? nullptr : palette;
    return old;
}

UINT RealizePalette(HDC hdc) { return LookupDc(hdc) != nullptr ? 0 : static_cast<UINT>(GDI_ERROR); }
